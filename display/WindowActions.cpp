/*
 * Cascades the program's windows, skipping those that do not exist, and opens web addresses
 * through a replaceable opener or, without one, the default browser.
 */
#include "display/WindowActions.h"

#include <wx/utils.h>

#include "display/PYMDisplayManager.h"
#include "platform/Text.h"
#include "tools/PYMToolManagers.h"

void CascadeAllWindows()
{
    if (gDisplayManager != nullptr)
        gDisplayManager->Cascade();
    if (gChatManager != nullptr)
        gChatManager->CascadeWindows();
    // Filled from the globals at each call and so not static: a window made or closed since the
    // last cascade is seen as it is now.
    const struct {
        PYMToolWindow* window;
        int at;
    } places[] = {
        {gCommsPanel, 50},     {gFlightPlanEditor, 100}, {gAircraftList, 150}, {gWeatherPanel, 200},
        {gControllerList, 250}, {gFlightStripBay, 300},  {gSELCALPanel, 350},
    };
    for (const auto& place : places) {
        if (place.window != nullptr)
            place.window->Move(place.at, place.at);
    }
}

namespace {

// A function-local static is built at first use, so it is ready even for a caller that runs during
// static initialization.
std::function<bool(const std::string&)>& BrowserOpener()
{
    static std::function<bool(const std::string&)> opener;
    return opener;
}

}  // namespace

bool OpenInWebBrowser(const std::string& address)
{
    if (BrowserOpener())
        return BrowserOpener()(address);
    // The browser gets the address as one argument; no shell reads it.
    return wxLaunchDefaultBrowser(platform::FromCp1252(address));
}

void SetWebBrowserOpener(std::function<bool(const std::string& address)> opener)
{
    BrowserOpener() = std::move(opener);
}
