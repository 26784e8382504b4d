#include "display/dialogs/SettingsDialogCommands.h"

#include <wx/frame.h>

#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/dialogs/ColorProfileDialogs.h"
#include "display/dialogs/FiltersDialog.h"
#include "display/dialogs/GeneralSettingsSheet.h"
#include "display/dialogs/SoundsDialog.h"

namespace {

void OpenGeneralSettings(PYMDisplay& display)
{
    // The sheet belongs to the main display, whichever display's menu opened it.
    wxWindow* owner = gDisplayManager != nullptr ? gDisplayManager->GetMainFrame() : nullptr;
    RunGeneralSettingsSheet(owner != nullptr ? owner : display.GetWindow());
}

void OpenColorProfiles(PYMDisplay& display)
{
    RunColorProfilesDialog(display.GetWindow());
}

void OpenSounds(PYMDisplay& display)
{
    RunSoundsDialog(display.GetWindow());
}

void EditCurrentColorProfile(PYMDisplay& display)
{
    RunModifyColorProfileDialog(display.GetWindow(), display.GetColorProfileName());
}

void ConfigureFilters(PYMDisplay&)
{
    // The filters of the display activated last; nothing without one.
    PYMDisplay* target = gDisplayManager != nullptr ? gDisplayManager->GetLastActiveDisplay() : nullptr;
    if (target == nullptr || target->GetScope() == nullptr)
        return;
    RunFiltersDialog(target->GetWindow(), *target->GetScope());
}

struct SettingsDialogCommand {
    int command;
    void (*open)(PYMDisplay& display);
};

constexpr SettingsDialogCommand kCommands[] = {
    {109, OpenGeneralSettings},        // Settings > General...
    {110, OpenColorProfiles},          // Settings > Color Profiles...
    {111, OpenSounds},                 // Settings > Sounds...
    {40062, EditCurrentColorProfile},  // Settings > Color Profile > Edit...
    {40069, ConfigureFilters},         // Settings > Filters > Configure...
};

}  // namespace

bool RunSettingsDialogCommand(PYMDisplay& display, int command)
{
    for (const SettingsDialogCommand& row : kCommands) {
        if (row.command == command) {
            row.open(display);
            return true;
        }
    }
    return false;
}
