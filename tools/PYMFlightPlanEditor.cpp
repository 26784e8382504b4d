#include "tools/PYMFlightPlanEditor.h"

PYMFlightPlanEditor* gFlightPlanEditor = nullptr;

PYMFlightPlanEditor::PYMFlightPlanEditor()
{
    defaultWidth = 0;
}

PYMFlightPlanEditor::~PYMFlightPlanEditor() = default;

void PYMFlightPlanEditor::Create()
{
    CreateWindow("Flight Strip", "Error creating flight plan dialog!", /*sizable=*/false, 300);
}
