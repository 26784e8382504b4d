#include "tools/PYMSELCALPanel.h"

PYMSELCALPanel* gSELCALPanel = nullptr;

PYMSELCALPanel::PYMSELCALPanel()
{
    defaultWidth = 148;
}

PYMSELCALPanel::~PYMSELCALPanel() = default;

void PYMSELCALPanel::Create()
{
    CreateWindow("SELCAL Panel", "Error creating SELCAL Panel dialog!", /*sizable=*/true, 200);
}
