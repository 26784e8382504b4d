// The display manager's answers to the tool windows: the aircraft menu of a
// list row, and routes on the main scope.
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/menus/AircraftMenuPopup.h"
#include "scope/PYMDisplayScope.h"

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
