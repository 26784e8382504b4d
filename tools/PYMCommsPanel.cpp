#include "tools/PYMCommsPanel.h"

PYMCommsPanel* gCommsPanel = nullptr;

PYMCommsPanel::PYMCommsPanel()
{
    defaultWidth = 0;
}

PYMCommsPanel::~PYMCommsPanel() = default;

void PYMCommsPanel::Create()
{
    CreateWindow("Communications", "Error creating comms panel dialog!", /*sizable=*/false, 250);
}
