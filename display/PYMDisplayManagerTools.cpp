// The display manager's answers to the tool windows: command text run on the
// main display, the aircraft menu of a list row, and routes on the main scope.
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/menus/AircraftMenuPopup.h"

void PYMDisplayManager::RunMainDisplayCommand(const std::string& text)
{
    if (m_mainDisplay != nullptr)
        m_mainDisplay->ProcessCommand(text, /*expandAliases=*/false, /*addToHistory=*/false);
}

void PYMDisplayManager::ShowAircraftMenu(const std::string& callsign, int screenX, int screenY)
{
    if (m_mainDisplay != nullptr)
        ::ShowAircraftMenu(*m_mainDisplay, screenX, screenY, callsign);
}

void PYMDisplayManager::PlotRouteOnMainScope(const std::string& text, bool showPoints)
{
    // The scope that stands in for the radar scope draws no routes; the
    // scope's own PlotRoute takes this over.
    (void)text;
    (void)showPoints;
}
