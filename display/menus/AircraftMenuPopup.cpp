/*
 * Opens the context menus on a display, after a delay or at once, and carries out the choice.
 * Arming stores the title and point in globals and starts the display's one-shot timer; when it
 * fires, the title decides between the sticky-note hook and the aircraft menu. The aircraft path
 * gathers facts, turns the item tree into a toolkit menu, waits for the choice and hands its id
 * back with the same facts. Windows and panels are reached through a target object made for that
 * one call.
 */
#include "display/menus/AircraftMenuPopup.h"

#include <map>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/ProgramState.h"
#include "display/TextEntry.h"
#include "platform/Text.h"
#include "tools/PYMToolManagers.h"
#include "tools/WindowHelpers.h"

// One set of values serves the timers of all displays, so a firing timer reads what the latest
// arming stored.
std::string PopupMenuTitle;
int popupPointX = 0;
int popupPointY = 0;
// Read only when the title is the sticky-note title; arming for an aircraft leaves the old value
// in place.
int64_t popupNoteId = 0;

namespace {

// The menu opens this far above the click, as it always has.
constexpr int kMenuRaise = 38;

// Created on first use, so the hook can be set or read regardless of the order in which static
// objects are initialised.
StickyNoteMenuOpener& NoteMenuOpener()
{
    static StickyNoteMenuOpener opener;
    return opener;
}

AircraftTextEntryOpener& TextEntryOpener()
{
    static AircraftTextEntryOpener opener;
    return opener;
}

// One timer per display, found again by the display's number; the display
// it was armed for must still hold that number when it fires.
class PopupTimer final : public wxTimer {
public:
    explicit PopupTimer(int number) : m_number(number) {}
    void Arm(PYMDisplay& display)
    {
        // The pointer is only compared, never followed, so it may outlast the display. The
        // comparison catches a number that has passed to another display during the delay.
        m_display = &display;
        StartOnce(kPopupDelayMs);
    }
    bool IsFor(const PYMDisplay& display) const { return m_display == &display; }
    void Notify() override
    {
        PYMDisplay* display = gDisplayManager != nullptr ? gDisplayManager->GetDisplayByNumber(m_number) : nullptr;
        if (display != nullptr && display == m_display)
            PopupMenuTimerProc(*display);
    }

private:
    int m_number;
    PYMDisplay* m_display = nullptr;
};

// Entries are kept once made, so a display that later takes over a number reuses its timer.
std::map<int, std::unique_ptr<PopupTimer>>& Timers()
{
    static std::map<int, std::unique_ptr<PopupTimer>> timers;
    return timers;
}

int NumberOf(const PYMDisplay& display)
{
    // Without a manager each display maps to 0 and shares that timer, which opens nothing if the
    // manager is still absent when it fires.
    return gDisplayManager != nullptr ? gDisplayManager->GetDisplayNumber(&display) : 0;
}

// The windows the menu's items act on directly, for one display.
class DisplayMenuTarget final : public AircraftMenuTarget {
public:
    explicit DisplayMenuTarget(PYMDisplay& display) : m_display(display) {}

    void RunCommand(const std::string& text) override
    {
        m_display.ProcessCommand(text, /*expandAliases=*/false, /*addToHistory=*/false);
    }
    bool HasSelcal(const std::string& callsign) override
    {
        return gSELCALPanel != nullptr && gSELCALPanel->HasSelcal(callsign);
    }
    void SendSelcal(const std::string& callsign) override
    {
        if (gSELCALPanel != nullptr)
            gSELCALPanel->SendSelcal(callsign);
    }
    void AddStrip(const std::string& callsign) override
    {
        if (gFlightStripBay != nullptr)
            gFlightStripBay->AddStrip(callsign);
    }
    void RequestMetar(const std::string& station) override
    {
        if (gWeatherPanel == nullptr)
            return;
        gWeatherPanel->RequestMetar(station);
        gWeatherPanel->Show();
    }
    void ShowControllerInfo(const std::string& callsign) override
    {
        if (gControllerList != nullptr)
            gControllerList->ShowInfo(callsign);
    }
    void EditScratchpad(const std::string& callsign, const std::string& text) override
    {
        if (TextEntryOpener())
            TextEntryOpener()(m_display, AircraftTextEntry::Scratchpad, callsign, text);
    }
    void EditAnchor(const std::string& callsign) override
    {
        if (TextEntryOpener())
            TextEntryOpener()(m_display, AircraftTextEntry::Anchor, callsign, "");
    }

private:
    PYMDisplay& m_display;
};

// Calls itself for submenus, so the item tree may be nested to any depth.
void AppendItems(wxMenu& menu, const std::vector<AircraftMenuItem>& items)
{
    for (const AircraftMenuItem& item : items) {
        // Columns exist only where the toolkit has them; elsewhere the break does nothing.
        if (item.columnBreak)
            menu.Break();
        switch (item.kind) {
        case AircraftMenuItem::Kind::Separator: menu.AppendSeparator(); break;
        case AircraftMenuItem::Kind::Submenu: {
            // A plain new is right here: AppendSubMenu passes ownership to the parent menu, which
            // deletes the submenu with itself.
            auto* submenu = new wxMenu();
            AppendItems(*submenu, item.items);
            menu.AppendSubMenu(submenu, platform::FromCp1252(item.caption));
            break;
        }
        case AircraftMenuItem::Kind::Command: {
            // Id 0 is not allowed in a menu: the disabled placeholder gets one of its own.
            const int id = item.id != kMenuNone ? item.id : wxWindow::NewControlId();
            wxMenuItem* added = menu.Append(id, platform::FromCp1252(item.caption));
            added->Enable(item.enabled);
            break;
        }
        }
    }
}

}  // namespace

// Replaces the earlier hook. An empty function disconnects it, as the hook is tested before each
// call.
void SetStickyNoteMenuOpener(StickyNoteMenuOpener opener)
{
    NoteMenuOpener() = std::move(opener);
}

void SetAircraftTextEntryOpener(AircraftTextEntryOpener opener)
{
    TextEntryOpener() = std::move(opener);
}

namespace {

// Both kinds of menu share one timer per display: arming again restarts it.
void ArmPopupTimer(PYMDisplay& display, int x, int y, const std::string& title)
{
    PopupMenuTitle = title;
    popupPointX = x;
    popupPointY = y;
    const int number = NumberOf(display);
    // The first arming for a number creates an empty entry, which is filled just below; later
    // armings find the existing timer and restart its delay.
    std::unique_ptr<PopupTimer>& timer = Timers()[number];
    if (!timer)
        timer = std::make_unique<PopupTimer>(number);
    timer->Arm(display);
}

}  // namespace

void ArmAircraftMenuTimer(PYMDisplay& display, int x, int y, const std::string& callsign)
{
    ArmPopupTimer(display, x, y, callsign);
}

void ArmStickyNoteMenuTimer(PYMDisplay& display, int x, int y, int64_t noteId)
{
    popupNoteId = noteId;
    ArmPopupTimer(display, x, y, kStickyNoteMenuTitle);
}

void StopPopupTimer(const PYMDisplay& display)
{
    // Goes by the stored display rather than by number, so it works even if the manager no longer
    // knows the display.
    for (auto& [number, timer] : Timers()) {
        if (timer->IsFor(display))
            timer->Stop();
    }
}

bool IsPopupTimerArmed(const PYMDisplay& display)
{
    auto found = Timers().find(NumberOf(display));
    return found != Timers().end() && found->second->IsRunning();
}

void PopupMenuTimerProc(PYMDisplay& display)
{
    auto found = Timers().find(NumberOf(display));
    // Cancels a delay still running when this is called other than by the timer, so the menu does
    // not open a second time.
    if (found != Timers().end())
        found->second->Stop();
    // A right drag or a right double-click came after the click: no menu.
    if (RightButtonDragState != 0) {
        // The mark is used up here; left set, it would also suppress the menu of the next click.
        RightButtonDragState = 0;
        PopupMenuTitle.clear();
        return;
    }
    // The title doubles as the kind of menu: this one text means a note, and other titles are
    // taken as callsigns.
    if (PopupMenuTitle == kStickyNoteMenuTitle) {
        if (NoteMenuOpener())
            NoteMenuOpener()(display, popupPointX, popupPointY, popupNoteId);
        return;
    }
    ShowAircraftMenu(display, popupPointX, popupPointY, PopupMenuTitle);
}

std::unique_ptr<wxMenu> CreateAircraftPopupMenu(const std::vector<AircraftMenuItem>& items, const std::string& title)
{
    auto menu = std::make_unique<wxMenu>();
    AppendItems(*menu, items);
    InsertMenuTitle(*menu, title);
    return menu;
}

void ShowAircraftMenu(PYMDisplay& display, int x, int y, const std::string& callsign)
{
    // When called from the timer, callsign refers to PopupMenuTitle itself and this assigns it to
    // itself. The facts hold their own copy, so a title changed while the menu is open does not
    // redirect the choice to another aircraft.
    PopupMenuTitle = callsign;
    RightButtonDragState = 0;
    // Must exist before the facts are gathered, because they ask it whether the aircraft has
    // SELCAL.
    DisplayMenuTarget target(display);
    const AircraftMenuFacts facts = GatherAircraftMenuFacts(callsign, target);
    wxFrame* window = display.GetWindow();
    if (window == nullptr)
        return;
    // The menu and its submenus go together when it goes out of scope.
    std::unique_ptr<wxMenu> menu = CreateAircraftPopupMenu(BuildAircraftMenu(facts), PopupMenuTitle);
    // The raise is applied in screen coordinates, before the conversion: a click at y 400 opens
    // the menu at 362.
    const wxPoint at = window->ScreenToClient(wxPoint(x, y - kMenuRaise));
    // Waits until the menu closes. Dismissing it without a choice returns wxID_NONE, which is
    // passed on below as kMenuNone and does nothing.
    const int chosen = window->GetPopupMenuSelectionFromUser(*menu, at);
    // The menu is destroyed before the choice is carried out, so a dialog opened by the item does
    // not run with the menu still alive.
    menu.reset();
    CarryOutAircraftMenuChoice(chosen == wxID_NONE ? kMenuNone : chosen, facts, target);
}
