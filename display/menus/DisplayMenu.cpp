/*
 * Fits a menu bar to its kind of display and keeps it in step with the program's state. A trim
 * function has to run once on the full menu, since the one for secondary displays finds separators
 * and whole menus by position. UpdateDisplayMenu can then run after any change: it looks most
 * items up by command id and passes over absent ones, so the same refresh serves both kinds of
 * menu. ColorProfileOfMenuItem is the way back, reading from an item's text the name that
 * UpdateColorProfileMenu put there.
 */
#include "display/menus/DisplayMenu.h"

#include <algorithm>
#include <vector>

#include <wx/frame.h>
#include <wx/menu.h>

#include "display/PYMDisplay.h"
#include "display/SessionSeams.h"
#include "platform/Text.h"
#include "resources/Resources.h"
#include "scope/PYMDisplayScope.h"
#include "settings/DisplaySettings.h"
#include "settings/PYMProfile.h"
#include "tools/PYMToolManagers.h"

namespace {

constexpr int kModifyCurrentColorProfile = 40062;
constexpr int kQuicklook = 40074;
constexpr int kFiltersActive = 40068;
constexpr int kConnect = 106;
constexpr int kDisconnect = 107;
constexpr int kCloseWindow = 153;
constexpr int kIncomingChatLog = 40063;
// The longest colour-profile name an item gives back.
constexpr size_t kMaxProfileNameLength = 259;

struct RadarModeItem {
    int mode;
    int commandId;
};
// The same pairs as in DisplayCommands.cpp, which turns the id into the mode; the mark would land
// on the wrong item if the two differed.
constexpr RadarModeItem kRadarModeItems[] = {{1, 242}, {2, 128},   {3, 130},   {4, 129},   {5, 131},  {6, 241},
                                             {7, 127}, {8, 40049}, {9, 40047}, {10, 40048}, {11, 40070}};

// Searches the submenus as well; null when a trim has removed the item, so callers test the
// result.
wxMenuItem* FindCommandItem(wxMenuBar& menuBar, int command)
{
    return menuBar.FindItem(MenuIdOfCommand(command));
}

void CheckCommand(wxMenuBar& menuBar, int command, bool checked)
{
    // wx allows Check only on checkable items, so others are passed over like missing ones.
    if (wxMenuItem* item = FindCommandItem(menuBar, command); item != nullptr && item->IsCheckable())
        item->Check(checked);
}

void EnableCommand(wxMenuBar& menuBar, int command, bool enabled)
{
    if (wxMenuItem* item = FindCommandItem(menuBar, command))
        item->Enable(enabled);
}

void DestroyCommandItem(wxMenuBar& menuBar, int command)
{
    // The item is destroyed through the menu that holds it, which may be a submenu.
    if (wxMenuItem* item = FindCommandItem(menuBar, command))
        item->GetMenu()->Destroy(item);
}

// A menu caption shows '&' as an access-key mark; a name's own '&' is doubled.
wxString ItemLabelOfName(const std::string& name)
{
    // The name "A&B" becomes "A&&B". GetItemLabelText turns that back, which
    // ColorProfileOfMenuItem relies on.
    wxString label = platform::FromCp1252(name);
    label.Replace("&", "&&");
    return label;
}

const wxString& ModifyCurrentLabel()
{
    // Building and comparing the item share this text; if they differed, HoldsProfileItems would
    // fail and each refresh would rebuild the submenu.
    static const wxString label("&Modify Current...");
    return label;
}

// Whether the submenu already holds these names, in order, then the
// separator and "Modify Current...".
bool HoldsProfileItems(const wxMenu& submenu, const std::vector<std::string>& names)
{
    const wxMenuItemList& items = submenu.GetMenuItems();
    // Three names need five items: ids 2000 to 2002, the separator and "Modify Current...". With
    // the count settled first, each position in the loop falls into one of its three cases.
    if (items.size() != names.size() + 2)
        return false;
    size_t position = 0;
    for (const wxMenuItem* item : items) {
        if (position < names.size()) {
            if (item->GetId() != kFirstColorProfileItem + static_cast<int>(position) ||
                item->GetItemLabel() != ItemLabelOfName(names[position]))
                return false;
        } else if (position == names.size()) {
            if (!item->IsSeparator())
                return false;
        } else if (item->GetId() != MenuIdOfCommand(kModifyCurrentColorProfile) ||
                   item->GetItemLabel() != ModifyCurrentLabel()) {
            return false;
        }
        ++position;
    }
    return true;
}

void UpdateColorProfileMenu(wxMenuBar& menuBar, const std::string& current)
{
    // The submenu is found by place, as the second item of the second menu; if it moves, this
    // lookup must move with it.
    wxMenu* settingsMenu = menuBar.GetMenuCount() > 1 ? menuBar.GetMenu(1) : nullptr;
    if (settingsMenu == nullptr || settingsMenu->GetMenuItemCount() < 2)
        return;
    wxMenuItem* holder = settingsMenu->FindItemByPosition(1);
    if (holder == nullptr || !holder->IsSubMenu())
        return;
    wxMenu* submenu = holder->GetSubMenu();
    std::vector<std::string> names;
    if (gProfile != nullptr)
        gProfile->GetColorProfileNames(names);
    // The place in the sorted list is the offset of the item's id, so the check, the rebuild and
    // the marking must all use this order. Without a profile the list is empty, and only the
    // separator and "Modify Current..." remain.
    std::sort(names.begin(), names.end());
    // The items are made anew only when the names changed, so that choosing
    // a profile (which refreshes the menus) never deletes the item chosen.
    if (!HoldsProfileItems(*submenu, names)) {
        while (submenu->GetMenuItemCount() > 0)
            submenu->Destroy(submenu->FindItemByPosition(0));
        for (size_t i = 0; i < names.size(); ++i)
            submenu->AppendCheckItem(kFirstColorProfileItem + static_cast<int>(i), ItemLabelOfName(names[i]));
        submenu->AppendSeparator();
        submenu->Append(MenuIdOfCommand(kModifyCurrentColorProfile), ModifyCurrentLabel());
    }
    // Marks are set even when the items were kept, as choosing a profile changes only the current
    // name. With "Blue" and "Red", choosing "Red" clears 2000 and checks 2001.
    for (size_t i = 0; i < names.size(); ++i) {
        if (wxMenuItem* item = submenu->FindItem(kFirstColorProfileItem + static_cast<int>(i)))
            item->Check(names[i] == current);
    }
    holder->SetItemLabel("Color &Profile");
}

}  // namespace

void TrimMainDisplayMenu(wxMenuBar& menuBar)
{
    DestroyCommandItem(menuBar, kCloseWindow);
}

void TrimSecondaryDisplayMenu(wxMenuBar& menuBar)
{
    // Removal by id comes first, because the steps by position below count on the separators
    // having moved to their places.
    for (int command : {106, 107, 125, 123, 124, 108, 110, 109, 111, 113, 150})
        DestroyCommandItem(menuBar, command);
    // What is left of the separators of File (three at position 2) and the
    // one of Settings (position 3); then the Help and Tools menus.
    if (wxMenu* file = menuBar.GetMenu(0); file != nullptr) {
        // Each removal moves the next separator to position 2, so the index stays the same. The
        // count test spares the first two items and ends the loop on a shorter menu.
        for (int i = 0; i < 3 && file->GetMenuItemCount() > 2; ++i)
            file->Destroy(file->FindItemByPosition(2));
    }
    if (wxMenu* settingsMenu = menuBar.GetMenu(1); settingsMenu != nullptr && settingsMenu->GetMenuItemCount() > 3)
        settingsMenu->Destroy(settingsMenu->FindItemByPosition(3));
    // Menu 4 goes before menu 3, as removing 3 first would shift the other into its place. Remove
    // only detaches a menu and hands it to the caller, hence the delete.
    if (menuBar.GetMenuCount() > 4)
        delete menuBar.Remove(4);
    if (menuBar.GetMenuCount() > 3)
        delete menuBar.Remove(3);
}

void UpdateDisplayMenu(PYMDisplay& display)
{
    PYMDisplayScope* scope = display.GetScope();
    if (display.GetWindow() == nullptr || scope == nullptr)
        return;
    wxMenuBar* menuBar = display.GetWindow()->GetMenuBar();
    if (menuBar == nullptr)
        return;
    const uint32_t toggles = scope->GetDisplayToggles();
    for (const DisplayToggles::MenuItem& layer : DisplayToggles::MenuItems())
        CheckCommand(*menuBar, layer.commandId, (toggles & layer.bit) != 0);
    CheckCommand(*menuBar, kQuicklook, scope->IsQuicklookOn());
    for (const RadarModeItem& mode : kRadarModeItems)
        CheckCommand(*menuBar, mode.commandId, mode.mode == scope->GetRadarMode());
    CheckCommand(*menuBar, kFiltersActive, scope->AreFiltersActive());
    // Secondary displays have lost these items. A tool window that does not exist counts as
    // hidden.
    if (display.IsMain()) {
        const struct {
            int command;
            const PYMToolWindow* tool;
        } tools[] = {{146, gCommsPanel},   {147, gAircraftList}, {148, gControllerList},
                     {149, gWeatherPanel}, {232, gFlightStripBay}, {243, gSELCALPanel}};
        for (const auto& tool : tools)
            CheckCommand(*menuBar, tool.command, tool.tool != nullptr && tool.tool->IsVisible());
        CheckCommand(*menuBar, kIncomingChatLog, gChatManager != nullptr && gChatManager->IsIncomingLogVisible());
        const bool connected = SeamIsConnected();
        EnableCommand(*menuBar, kConnect, !connected);
        EnableCommand(*menuBar, kDisconnect, connected);
    }
    UpdateColorProfileMenu(*menuBar, display.GetColorProfileName());
}

std::optional<std::string> ColorProfileOfMenuItem(const PYMDisplay& display, int id)
{
    // The submenu can hold items above the last usable id; they are refused here.
    if (id < kFirstColorProfileItem || id > kLastColorProfileItem || display.GetWindow() == nullptr)
        return std::nullopt;
    wxMenuBar* menuBar = display.GetWindow()->GetMenuBar();
    wxMenuItem* item = menuBar != nullptr ? menuBar->FindItem(id) : nullptr;
    if (item == nullptr)
        return std::nullopt;
    std::string name = platform::ToCp1252(item->GetItemLabelText());
    // The limit counts bytes of code page 1252, one for each character, so the cut comes after the
    // conversion.
    if (name.size() > kMaxProfileNameLength)
        name.resize(kMaxProfileNameLength);
    return name;
}
