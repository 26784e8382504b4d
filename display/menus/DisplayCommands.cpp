/*
 * Turns a command id into an action on a display window. RunDisplayCommand first lets
 * RunDisplayMenuCommand look for a menu row in kCommands and then try the id as a layer item; it
 * turns to the accelerator-only rows when both decline. A row's function gets the receiving
 * display and the id, so one function can serve a range of ids. Each function picks its own
 * target: the receiving display, the one active last, the main one or a program-wide object.
 * Several of them also mark the profile as modified, so that the change counts as unsaved.
 */
#include "display/menus/DisplayCommands.h"

#include <wx/frame.h>

#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/ProgramState.h"
#include "display/RadioHistory.h"
#include "display/SectorFileDialog.h"
#include "display/SessionSeams.h"
#include "display/WindowActions.h"
#include "display/dialogs/ConnectDialog.h"
#include "display/dialogs/SettingsDialogCommands.h"
#include "display/menus/DisplayMenu.h"
#include "display/menus/HelpPages.h"
#include "model/PYMAircraftDB.h"
#include "net/PYMNetworkManager.h"
#include "scope/PYMDisplayScope.h"
#include "settings/DisplaySettings.h"
#include "settings/PYMProfile.h"
#include "tools/PYMToolManagers.h"
#include "util/MessageBox.h"

namespace {

// Whether a command comes from the menu or only from the accelerator keys;
// the menu's are asked first.
enum class Reach { Menu, AcceleratorOnly };

// A row covers the ids first to last, both included: {40024, 40041} hands eighteen ids to
// Bookmark, which works out the rest from the id. The dispatchers call run untested, so it must
// not be null.
struct CommandRow {
    int first;  // the ids first to last (one id: both the same)
    int last;
    Reach reach;
    void (*run)(PYMDisplay& self, int id);
};

// ---- Which display a command acts on ----

PYMDisplay* LastActiveDisplay()
{
    // Null without a display manager, so callers test the result before they use it.
    return gDisplayManager != nullptr ? gDisplayManager->GetLastActiveDisplay() : nullptr;
}

PYMDisplayScope* LastActiveScope()
{
    PYMDisplay* display = LastActiveDisplay();
    return display != nullptr ? display->GetScope() : nullptr;
}

// Flips a switch of the last active display's scope; its title and menu
// show the switch.
void ToggleOnLastActive(void (PYMDisplayScope::*toggle)())
{
    // The display is looked up once, so that the switch, the title and the menu belong to the same
    // one. Without a scope there is no switch to flip and nothing to refresh.
    PYMDisplay* display = LastActiveDisplay();
    if (display == nullptr || display->GetScope() == nullptr)
        return;
    (display->GetScope()->*toggle)();
    display->UpdateTitle();
    display->UpdateMenu();
}

// Never returns null: without a manager or a main display the receiving display stands in, which
// is why callers use the result untested. The scope or radio history behind it can still be
// missing.
PYMDisplay* MainDisplay(PYMDisplay& self)
{
    PYMDisplay* main = gDisplayManager != nullptr ? gDisplayManager->GetMainDisplay() : nullptr;
    return main != nullptr ? main : &self;
}

void MarkModified()
{
    if (gProfile != nullptr)
        gProfile->SetModified(true);
}

// The count in the value map tells a key that was never stored from one stored as false. Only a
// missing key or a missing profile gives the fallback, so a stored false wins over a fallback of
// true.
bool ProfileBool(const std::string& key, bool fallback)
{
    if (gProfile == nullptr || gProfile->BoolValues().count(key) == 0)
        return fallback;
    return gProfile->GetBool(key);
}

// ---- File ----

void NewWindow(PYMDisplay& self, int)
{
    if (gDisplayManager != nullptr)
        gDisplayManager->CloneDisplay(&self);
    MarkModified();
}

void OpenSector(PYMDisplay& self, int)
{
    const std::string path = ChooseSectorFile(self.GetWindow());
    PYMDisplayScope* scope = self.GetScope();
    // An empty path or a display without a scope ends the command before anything is closed,
    // loaded or marked.
    if (path.empty() || scope == nullptr)
        return;
    scope->CloseDiagramsDialog();
    if (gDisplayManager != nullptr)
        gDisplayManager->RedrawAll(false);
    scope->LoadSectorFile(path, true);
    // The server hears of the new position at once.
    if (SeamIsConnected() && gNetworkManager != nullptr)
        gNetworkManager->SendAtcPosition();
    MarkModified();
}

void Connect(PYMDisplay& self, int)
{
    RunConnectDialog(self.GetWindow());
}

void Disconnect(PYMDisplay& self, int)
{
    // The setting counts as true when it was never stored, so such a profile still asks. It is
    // tested before the question, so nothing is shown when it is false.
    if (ProfileBool("PromptDisconnect", true) && !ConfirmDisconnect(self.GetWindow()))
        return;
    SeamDisconnect();
    ForgetNetworkTraffic();
}

void OpenSessionProfile(PYMDisplay& self, int)
{
    // The flag is raised before the call, so that it already stands while the shutdown runs, and
    // is taken back when Shutdown returns false.
    ReopenLauncher = true;
    if (!self.Shutdown(false))
        ReopenLauncher = false;
}

void SaveSessionProfile(PYMDisplay&, int)
{
    // The store takes the layout of the open displays through GetLayout.
    if (gProfile != nullptr)
        gProfile->SaveSessionProfile();
}

void SaveSessionProfileAs(PYMDisplay& self, int)
{
    if (gProfile != nullptr)
        gProfile->ShowSaveProfileAsDialog(static_cast<wxWindow*>(self.GetWindow()));
}

void Exit(PYMDisplay& self, int)
{
    // Cleared first, so that a request raised earlier cannot bring the launcher back after this
    // exit.
    ReopenLauncher = false;
    self.Shutdown(true);
}

void CloseWindow(PYMDisplay& self, int)
{
    self.QueueCloseWindow();
    MarkModified();
}

// ---- Settings ----

struct RadarModeItem {
    int mode;
    int commandId;
};
// The ids do not follow the order of the modes, so the pairs have to be looked up: 128 is mode 2,
// 129 is mode 4 and 130 is mode 3. DisplayMenu.cpp holds the same pairs for its check marks; a
// change here must be made there too, or the menu marks another item than the one chosen.
constexpr RadarModeItem kRadarModeItems[] = {{1, 242}, {2, 128},   {3, 130},   {4, 129},   {5, 131},  {6, 241},
                                             {7, 127}, {8, 40049}, {9, 40047}, {10, 40048}, {11, 40070}};

void SetRadarMode(PYMDisplay& self, int id)
{
    for (const RadarModeItem& item : kRadarModeItems) {
        // Without a scope each row is skipped, so nothing is changed or marked as modified. Id
        // 40047 passes eight rows and stops at mode 9.
        if (item.commandId != id || self.GetScope() == nullptr)
            continue;
        self.GetScope()->SetRadarMode(item.mode);
        self.UpdateMenu();
        if (gDisplayManager != nullptr)
            gDisplayManager->UpdateCursors();
        MarkModified();
        return;
    }
}

void ChooseColorProfile(PYMDisplay& self, int id)
{
    // The id tells only which item was chosen, so the profile's name is read back from the item's
    // text. The string is the function's own and outlives a rebuild of the submenu.
    std::optional<std::string> name = ColorProfileOfMenuItem(self, id);
    if (!name)
        return;
    self.SetColorProfile(*name);
    MarkModified();
}

void ToggleFiltersOfLastActive(PYMDisplay&, int)
{
    ToggleOnLastActive(&PYMDisplayScope::ToggleFilters);
}

void OpenSettingsDialog(PYMDisplay& self, int id)
{
    RunSettingsDialogCommand(self, id);
}

// ---- View ----

void ToggleRadioHistory(PYMDisplay& self, int id)
{
    // Only the main display has a radio history; no change to save.
    PYMDisplay* main = MainDisplay(self);
    if (main->GetScope() == nullptr)
        return;
    main->GetScope()->ToggleLayer(id);
    main->UpdateMenu();
}

// Serves the menu item 40074 and so acts on the display whose menu was used. The accelerator's id
// 40056 goes to ToggleQuicklookOfLastActive instead, because accelerator commands arrive at the
// main display whichever one the user works in.
void ToggleQuicklookOfThis(PYMDisplay& self, int)
{
    if (self.GetScope() == nullptr)
        return;
    self.GetScope()->ToggleQuicklook();
    self.UpdateTitle();
    self.UpdateMenu();
}

void OpenDiagrams(PYMDisplay&, int id)
{
    // The layer command opens the scope's Diagrams dialog; nothing to save.
    if (PYMDisplayScope* scope = LastActiveScope())
        scope->ToggleLayer(id);
}

// ---- Tools (main display only) ----

PYMToolWindow* ToolWindowOfCommand(int id)
{
    // The ids match the tools table in UpdateDisplayMenu, which sets the check marks; a new tool
    // needs an entry in both and a row in kCommands. The result is also null while the tool window
    // does not exist.
    switch (id) {
    case 232: return gFlightStripBay;
    case 148: return gControllerList;
    case 147: return gAircraftList;
    case 146: return gCommsPanel;
    case 149: return gWeatherPanel;
    case 243: return gSELCALPanel;
    default: return nullptr;
    }
}

void RefreshAllMenus()
{
    if (gDisplayManager != nullptr)
        gDisplayManager->RefreshMenus();
}

void ToggleToolWindow(PYMDisplay&, int id)
{
    if (PYMToolWindow* tool = ToolWindowOfCommand(id))
        tool->ToggleVisible();
    // Done even when no tool was found: a check item flips its own mark when clicked, so the mark
    // has to be set again from the real state.
    RefreshAllMenus();
}

void ToggleIncomingChatLog(PYMDisplay&, int)
{
    if (gChatManager != nullptr)
        gChatManager->ShowIncomingLog();
    RefreshAllMenus();
}

// ---- Help (main display only) ----

void OpenHelpItem(PYMDisplay& self, int id)
{
    // Only a failure is shown; an id without a page counts as success.
    if (Status opened = OpenHelpPage(id); !opened)
        self.ShowError(opened.error());
}

void ShowAbout(PYMDisplay& self, int)
{
    ShowMessageBox({AboutText(), kAboutCaption, MessageButtons::Ok, MessageIcon::Information, self.GetWindow()});
}

// ---- Accelerator-only commands ----

void ClearRadioHistoryFlash(PYMDisplay& self, int)
{
    if (PYMDisplayRadioHistory* history = MainDisplay(self)->GetRadioHistory())
        history->ClearFlash();
}

void Declutter(PYMDisplay&, int)
{
    if (PYMDisplayScope* scope = LastActiveScope())
        scope->Declutter();
    // See-all goes whether or not a display was ever activated.
    if (gDisplayManager != nullptr)
        gDisplayManager->ClearSeeAll();
}

void ToggleSeparationRings(PYMDisplay&, int)
{
    if (PYMDisplayScope* scope = LastActiveScope())
        scope->ToggleSeparationRings();
}

void SilenceConflictAlert(PYMDisplay&, int)
{
    if (gAircraftDB != nullptr && gAircraftDB->IsAlertPending())
        gAircraftDB->SilenceAlert();
}

void InsertPrefix(PYMDisplay& self, int id)
{
    // The rows send 40008 to 40019, 40044 and 40053 here, the same ids that kPrefixCommands lists.
    // An id missing from that list would insert nothing.
    if (std::optional<std::string> prefix = CommandPrefixOf(id))
        MainDisplay(self)->InsertCommandPrefix(*prefix);
}

void Zoom(PYMDisplay&, int id)
{
    PYMDisplayScope* scope = LastActiveScope();
    if (scope == nullptr)
        return;
    // 40020 and 40021 zoom in, 40022 and 40023 zoom out, and the odd id of each pair asks for the
    // Ctrl step. So 40023 makes ctrlStep true, fails the test against 40021 and ends in
    // ZoomOut(true).
    const bool ctrlStep = id == 40021 || id == 40023;
    if (id <= 40021)
        scope->ZoomIn(ctrlStep);
    else
        scope->ZoomOut(ctrlStep);
}

void Bookmark(PYMDisplay& self, int id)
{
    // Even ids save bookmark 1 to 9, odd ids recall it.
    const int n = (id - 40024) / 2 + 1;
    // 40024 saves 1, and 40025 recalls 1 because 1 / 2 is 0 in whole numbers; 40041 gives 17 / 2 +
    // 1 = 9 and recalls it. The bounds of the table row keep n within 1 to 9.
    if ((id - 40024) % 2 == 0)
        MainDisplay(self)->SaveBookmark(n);
    else
        MainDisplay(self)->RecallBookmark(n);
}

void RecallPreviousView(PYMDisplay& self, int)
{
    // Bookmark never works out the number 0, so the numbered keys neither save nor recall this
    // view.
    MainDisplay(self)->RecallBookmark(0);
}

void ToggleQuicklookOfLastActive(PYMDisplay&, int)
{
    ToggleOnLastActive(&PYMDisplayScope::ToggleQuicklook);
}

// FindRow takes the first row that fits, so ranges of the same reach must not overlap. The rows
// for 145 and 150 are asked before ToggleLayerItem, which keeps Diagrams and the radio history
// from marking the profile as modified. An accelerator that gives a menu id needs no row of its
// own, because the menu row answers for it.
constexpr CommandRow kCommands[] = {
    // File
    {121, 121, Reach::Menu, NewWindow},
    {122, 122, Reach::Menu, OpenSector},
    {106, 106, Reach::Menu, Connect},
    {107, 107, Reach::Menu, Disconnect},
    {125, 125, Reach::Menu, OpenSessionProfile},
    {123, 123, Reach::Menu, SaveSessionProfile},
    {124, 124, Reach::Menu, SaveSessionProfileAs},
    {108, 108, Reach::Menu, Exit},
    {153, 153, Reach::Menu, CloseWindow},
    // Settings
    {242, 242, Reach::Menu, SetRadarMode},
    {127, 131, Reach::Menu, SetRadarMode},
    {241, 241, Reach::Menu, SetRadarMode},
    {40047, 40049, Reach::Menu, SetRadarMode},
    {40070, 40070, Reach::Menu, SetRadarMode},
    // A thirty-first profile and beyond get ids above 2029, which do nothing.
    {kFirstColorProfileItem, kLastColorProfileItem, Reach::Menu, ChooseColorProfile},
    {40062, 40062, Reach::Menu, OpenSettingsDialog},
    {40068, 40068, Reach::Menu, ToggleFiltersOfLastActive},
    {40069, 40069, Reach::Menu, OpenSettingsDialog},
    {109, 111, Reach::Menu, OpenSettingsDialog},
    // View; the other layer items follow the table.
    {150, 150, Reach::Menu, ToggleRadioHistory},
    {40074, 40074, Reach::Menu, ToggleQuicklookOfThis},
    {145, 145, Reach::Menu, OpenDiagrams},
    // Tools
    {232, 232, Reach::Menu, ToggleToolWindow},
    {146, 149, Reach::Menu, ToggleToolWindow},
    {243, 243, Reach::Menu, ToggleToolWindow},
    {40063, 40063, Reach::Menu, ToggleIncomingChatLog},
    // Help
    {181, 182, Reach::Menu, OpenHelpItem},
    {170, 171, Reach::Menu, OpenHelpItem},
    {117, 117, Reach::Menu, OpenHelpItem},
    {118, 118, Reach::Menu, ShowAbout},
    // The accelerator keys' own commands
    {40003, 40003, Reach::AcceleratorOnly, ClearRadioHistoryFlash},
    {40004, 40004, Reach::AcceleratorOnly, Declutter},
    {40005, 40005, Reach::AcceleratorOnly, ToggleFiltersOfLastActive},
    {40006, 40006, Reach::AcceleratorOnly, ToggleSeparationRings},
    {40007, 40007, Reach::AcceleratorOnly, SilenceConflictAlert},
    {40008, 40019, Reach::AcceleratorOnly, InsertPrefix},
    {40044, 40044, Reach::AcceleratorOnly, InsertPrefix},
    {40053, 40053, Reach::AcceleratorOnly, InsertPrefix},
    {40020, 40023, Reach::AcceleratorOnly, Zoom},
    {40024, 40041, Reach::AcceleratorOnly, Bookmark},
    {40043, 40043, Reach::AcceleratorOnly, RecallPreviousView},
    {40056, 40056, Reach::AcceleratorOnly, ToggleQuicklookOfLastActive},
};

// Both ends of a range count, and the reach must match too, so an accelerator-only id is not taken
// for a menu command. The pointer stays valid for the whole run, since the table is static; it is
// null when no row fits.
const CommandRow* FindRow(int id, Reach reach)
{
    for (const CommandRow& row : kCommands) {
        if (row.reach == reach && id >= row.first && id <= row.last)
            return &row;
    }
    return nullptr;
}

// The layer items of the View menu: saved with the profile, on the display
// activated last.
bool ToggleLayerItem(int id)
{
    // A zero bit means that the id is no layer item, and the caller may look further.
    if (DisplayToggles::BitForCommand(id) == 0)
        return false;
    // The profile is marked and the id counts as handled even when no display was active; only the
    // flip itself needs a scope.
    MarkModified();
    PYMDisplay* display = LastActiveDisplay();
    if (display != nullptr && display->GetScope() != nullptr) {
        display->GetScope()->ToggleLayer(id);
        display->UpdateMenu();
    }
    return true;
}

struct PrefixCommand {
    int commandId;
    const char* prefix;
};

// The trailing blank belongs to the inserted text. An id added here also needs an accelerator row
// in kCommands, or it never reaches InsertPrefix.
constexpr PrefixCommand kPrefixCommands[] = {
    {40008, ".QP "}, {40009, ".AN "}, {40010, ".QD "}, {40011, ".QT "}, {40012, ".QX "},
    {40013, ".QZ "}, {40014, ".SS "}, {40015, ".QU "}, {40016, ".WX "}, {40017, ".OW "},
    {40018, ".QQ "}, {40019, ".QB "}, {40044, ".QS "}, {40053, ".QR "},
};

}  // namespace

bool RunDisplayMenuCommand(PYMDisplay& display, int id)
{
    if (const CommandRow* row = FindRow(id, Reach::Menu)) {
        row->run(display, id);
        return true;
    }
    // No row fitted, so the layer items decide the answer; false leaves the id to the caller.
    return ToggleLayerItem(id);
}

void RunDisplayCommand(PYMDisplay& display, int id)
{
    if (RunDisplayMenuCommand(display, id))
        return;
    if (const CommandRow* row = FindRow(id, Reach::AcceleratorOnly))
        row->run(display, id);
}

std::optional<std::string> CommandPrefixOf(int id)
{
    for (const PrefixCommand& command : kPrefixCommands) {
        if (command.commandId == id)
            return std::string(command.prefix);
    }
    return std::nullopt;
}
