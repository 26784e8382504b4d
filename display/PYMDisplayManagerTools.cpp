// The display manager's answers to the tool windows: command text run on the
// main display, the aircraft menu of a list row, and routes on the main scope.
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/menus/AircraftMenuPopup.h"
#include "scope/PYMDisplayScope.h"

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
    if (PYMDisplayScope* scope = GetMainScope())
        scope->PlotRoute(text, showPoints);
}
