#pragma once
// The aircraft context menu on screen and the popup timer. A right click on
// a target arms a 250 ms timer on its display; when it fires and no right
// drag or right double-click came meanwhile, the menu opens at the click.
// The arrivals and departures list opens the menu at once for one of its rows.
//
// User-interface thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/menus/AircraftMenu.h"

class PYMDisplay;
class wxMenu;

// The title of the menu the timer opens: the clicked callsign, or
// "Sticky Note" (kStickyNoteMenuTitle) for a note's menu.
extern std::string PopupMenuTitle;
// The screen point of the click.
extern int popupPointX;
extern int popupPointY;
// The clicked sticky note.
extern int64_t popupNoteId;

inline constexpr int kPopupDelayMs = 250;

// Arms the display's popup timer for an aircraft (target clicks). A second
// arming before the timer fires restarts it and replaces the title.
void ArmAircraftMenuTimer(PYMDisplay& display, int x, int y, const std::string& callsign);
// Arms the same timer for a sticky note's menu (title "Sticky Note"), so that
// whichever right click came last opens its menu, and only that one.
void ArmStickyNoteMenuTimer(PYMDisplay& display, int x, int y, int64_t noteId);
// A display that is going: its timer opens nothing.
void StopPopupTimer(const PYMDisplay& display);
// What the timer does when it fires on the display.
void PopupMenuTimerProc(PYMDisplay& display);
// Whether the display's popup timer is armed.
bool IsPopupTimerArmed(const PYMDisplay& display);

// Builds, shows and carries out the aircraft menu at a screen point.
void ShowAircraftMenu(PYMDisplay& display, int x, int y, const std::string& callsign);

// The menu of the items, with the title at the top.
std::unique_ptr<wxMenu> CreateAircraftPopupMenu(const std::vector<AircraftMenuItem>& items, const std::string& title);

// The sticky-note menu and the text-entry dialog belong to the display
// (InstallContextMenuHooks connects them at start-up); without them the
// timer opens no note menu and the scratchpad and anchor items open nothing.
using StickyNoteMenuOpener = std::function<void(PYMDisplay& display, int x, int y, int64_t noteId)>;
enum class AircraftTextEntry { Scratchpad, Anchor };
using AircraftTextEntryOpener =
    std::function<void(PYMDisplay& display, AircraftTextEntry mode, const std::string& callsign, const std::string& text)>;
void SetStickyNoteMenuOpener(StickyNoteMenuOpener opener);
void SetAircraftTextEntryOpener(AircraftTextEntryOpener opener);
// Connects the display's note menu and its text-entry box to both hooks.
void InstallContextMenuHooks();
