#pragma once
// The aircraft context menu without a window: which items it holds for the
// aircraft's track state, the user's rating, the controllers online and the
// scratchpad presets, and what a chosen item does. Most items build dot-
// command text and hand it to the command processor; the controller
// submenus, the weather, strip, reminder and SELCAL items and the two
// text-entry items act through AircraftMenuTarget. The popup
// (AircraftMenuPopup.h) turns the items into a menu and the choice back into
// an id.
//
// User-interface thread only. Reads the aircraft and controller databases,
// the network manager and the settings store.

#include <string>
#include <vector>

// Item ids; ids of the submenus' items count from these bases.
enum AircraftMenuId : int {
    kMenuNone = 0,
    kMenuToggleFdb = 1,
    kMenuAssignSquawk = 2,
    kMenuTrack = 3,          // start track, accept or cancel a handoff
    kMenuDropTrack = 4,      // drop track or refuse a handoff
    kMenuEditFlightPlan = 5,
    kMenuShowRoute = 6,
    kMenuSetScratchpad = 7,  // also "Custom..."
    kMenuClearScratchpad = 8,
    kMenuAddStrip = 9,
    kMenuToggleReminder = 10,
    kMenuSetAnchor = 11,
    kMenuClearAnchor = 12,
    kMenuShowName = 13,
    kMenuSendSelcal = 14,
    kMenuContactMe = 15,
    kMenuRequestInf = 16,
    kMenuRequestComFreq = 17,
    kMenuOpenChat = 18,
    kMenuAircraftInfo = 19,
    kMenuToggleGhost = 20,
    kMenuWeatherDeparture = 50,
    kMenuWeatherDestination = 51,
    kMenuVoiceFull = 60,
    kMenuVoiceText = 61,
    kMenuVoiceReceive = 62,
    kMenuClearTempAlt = 100,
    kMenuTempAltBase = 100,     // 101..160
    kMenuCruiseAltBase = 200,   // 201..260
    kMenuHandoffBase = 300,     // 301..400
    kMenuPointoutBase = 400,    // 401..500
    kMenuPresetBase = 1100,     // 1101..1150
};

// What the menu is built from.
struct AircraftMenuFacts {
    std::string callsign;
    bool mine = false;        // tracked by me (a non-empty own callsign)
    bool offered = false;     // another controller offers it to me
    bool handingOff = false;  // I am handing it off
    std::vector<std::string> controllers;  // radar controllers, at most 100
    std::vector<std::string> presets;      // scratchpad presets, at most 50
    int rating = 0;
    bool hasSelcal = false;
};

// One item: a command with its id, a separator, or a submenu with items.
struct AircraftMenuItem {
    enum class Kind { Command, Separator, Submenu };
    Kind kind = Kind::Command;
    std::string caption;
    int id = kMenuNone;
    bool enabled = true;
    // The item starts a new column of its submenu.
    bool columnBreak = false;
    std::vector<AircraftMenuItem> items;
};

// The windows a chosen item acts on directly.
class AircraftMenuTarget {
public:
    virtual ~AircraftMenuTarget() = default;
    // Runs command text on the menu's display, unrecorded and unexpanded.
    virtual void RunCommand(const std::string& text) = 0;
    virtual bool HasSelcal(const std::string& callsign) = 0;
    virtual void SendSelcal(const std::string& callsign) = 0;
    virtual void AddStrip(const std::string& callsign) = 0;
    // Asks for the station's METAR and shows the weather panel.
    virtual void RequestMetar(const std::string& station) = 0;
    virtual void ShowControllerInfo(const std::string& callsign) = 0;
    // The text-entry dialog for the aircraft's scratchpad (with its current
    // text) or anchor.
    virtual void EditScratchpad(const std::string& callsign, const std::string& text) = 0;
    virtual void EditAnchor(const std::string& callsign) = 0;
};

// A command text of the menu is at most this long; an item whose text would
// be longer is refused (greyed), never cut short.
inline constexpr size_t kMaxMenuCommandLength = 49;

// The facts of the callsign as the databases and settings hold them now.
AircraftMenuFacts GatherAircraftMenuFacts(const std::string& callsign, AircraftMenuTarget& target);
// The main popup's items in order, with their submenus.
std::vector<AircraftMenuItem> BuildAircraftMenu(const AircraftMenuFacts& facts);
// The command texts of an id, in order; empty for an id that acts directly,
// is unknown, or whose text would be too long.
std::vector<std::string> AircraftMenuCommands(int id, const AircraftMenuFacts& facts);
// Carries out the chosen id (0: nothing).
void CarryOutAircraftMenuChoice(int id, const AircraftMenuFacts& facts, AircraftMenuTarget& target);
