/*
 * Builds the aircraft context menu as plain data and carries out the item chosen from it. A
 * snapshot of track state, controllers, presets and rating is gathered first, the item tree is
 * built from it, and the chosen id is resolved against the same snapshot. It has to be the same
 * one, because a controller or preset id is only a base plus a position in the snapshot's lists.
 * An id yields command texts, run in order through the target, or none, and is then tried as a
 * direct action. Building and carrying out share one text builder and one length test.
 */
#include "display/menus/AircraftMenu.h"

#include <cstdio>

#include "model/ModelSettings.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMController.h"
#include "model/PYMControllerDB.h"
#include "net/PYMNetworkManager.h"
#include "util/DisplayServices.h"

namespace {

constexpr int kAltitudeItems = 60;
// The id ranges depend on this limit: handoff items use 301 to 400 and pointouts begin at 401, so
// a 101st controller in the handoff submenu would carry the id of the first pointout.
constexpr size_t kMaxControllers = 100;
constexpr size_t kMaxPresets = 50;
constexpr int kSupervisorRating = 11;

// The items that run commands ending in the callsign, and their words.
struct CallsignCommand {
    int id;
    // Ends in a space, because the callsign is appended to it directly.
    const char* prefix;
};
// One row per id: the lookup does not stop at the first match, so a second row with the same id
// would make its item run both commands.
const CallsignCommand kCallsignCommands[] = {
    {kMenuToggleFdb, ".QP "},          {kMenuAssignSquawk, ".QB "},     {kMenuTrack, ".QT "},
    {kMenuDropTrack, ".QX "},          {kMenuClearTempAlt, ".QQ "},     {kMenuEditFlightPlan, ".SS "},
    {kMenuShowRoute, ".QU "},          {kMenuClearScratchpad, ".QS "},  {kMenuVoiceFull, ".qb v "},
    {kMenuVoiceText, ".qb t "},        {kMenuVoiceReceive, ".qb r "},   {kMenuClearAnchor, ".AN "},
    {kMenuOpenChat, ".chat "},         {kMenuShowName, ".showname "},   {kMenuAircraftInfo, ".acinfo "},
    {kMenuContactMe, ".contactme "},   {kMenuRequestComFreq, ".com? "}, {kMenuToggleGhost, ".ghost "},
};

// One text over the limit fails the whole list, so an item with two commands is offered or refused
// as a unit. An empty list passes.
bool Fits(const std::vector<std::string>& commands)
{
    for (const std::string& text : commands) {
        if (text.size() > kMaxMenuCommandLength)
            return false;
    }
    return true;
}

// The altitude goes before the callsign: 50 hundreds for ABC123 with the word .QQ gives ".QQ 50
// ABC123".
std::string AltitudeCommand(const char* word, int hundreds, const std::string& callsign)
{
    char number[16];
    std::snprintf(number, sizeof number, "%d", hundreds);
    return std::string(word) + " " + number + " " + callsign;
}

// The texts are built here only to measure them and are then dropped; they are built again from
// the same facts when the item is chosen. The id must therefore be final before this call, as it
// decides whether the item is greyed.
AircraftMenuItem Command(const std::string& caption, int id, const AircraftMenuFacts& facts)
{
    AircraftMenuItem item;
    item.caption = caption;
    item.id = id;
    // Items that act directly have no text and are always offered.
    item.enabled = Fits(AircraftMenuCommands(id, facts));
    return item;
}

AircraftMenuItem Separator()
{
    AircraftMenuItem item;
    item.kind = AircraftMenuItem::Kind::Separator;
    return item;
}

AircraftMenuItem Submenu(const std::string& caption, std::vector<AircraftMenuItem> items)
{
    AircraftMenuItem item;
    item.kind = AircraftMenuItem::Kind::Submenu;
    item.caption = caption;
    item.items = std::move(items);
    return item;
}

// 1,000 to 60,000 in three columns of twenty.
AircraftMenuItem AltitudeSubmenu(const std::string& caption, int base, const AircraftMenuFacts& facts)
{
    std::vector<AircraftMenuItem> items;
    for (int i = 1; i <= kAltitudeItems; ++i) {
        AircraftMenuItem item = Command(std::to_string(i) + ",000", base + i, facts);
        item.columnBreak = i == 21 || i == 41;
        items.push_back(std::move(item));
    }
    return Submenu(caption, std::move(items));
}

// The first controller gets base + 1, because the base itself is not an item of the submenu;
// ControllerOf undoes this offset. Controllers past the limit are left out even when the facts
// were not trimmed beforehand.
AircraftMenuItem ControllerSubmenu(const std::string& caption, int base, const AircraftMenuFacts& facts)
{
    std::vector<AircraftMenuItem> items;
    for (size_t k = 0; k < facts.controllers.size() && k < kMaxControllers; ++k)
        items.push_back(Command(facts.controllers[k], base + static_cast<int>(k) + 1, facts));
    if (items.empty()) {
        // The placeholder keeps the submenu from being empty. It has to be disabled by hand, since
        // an id without command text passes the length test and would come out enabled.
        AircraftMenuItem none = Command("No Radar Controllers", kMenuNone, facts);
        none.enabled = false;
        items.push_back(std::move(none));
    }
    return Submenu(caption, std::move(items));
}

AircraftMenuItem ScratchpadItem(const AircraftMenuFacts& facts)
{
    // Without presets the entry is a plain item that opens the text entry. With presets it becomes
    // a submenu, where the same id moves to "Custom..." and the first preset gets id 1101.
    if (facts.presets.empty())
        return Command("Set Scratchpad", kMenuSetScratchpad, facts);
    std::vector<AircraftMenuItem> items{Command("Custom...", kMenuSetScratchpad, facts), Separator()};
    for (size_t k = 0; k < facts.presets.size() && k < kMaxPresets; ++k)
        items.push_back(Command(facts.presets[k], kMenuPresetBase + static_cast<int>(k) + 1, facts));
    return Submenu("Set Scratchpad", std::move(items));
}

// The flight plan is read when the item is chosen, not when the menu is built, so a plan amended
// while the menu was open counts. With no database the plan is empty and the user gets the same
// message as for an airport that was not filed.
void RequestWeather(const AircraftMenuFacts& facts, bool departure, AircraftMenuTarget& target)
{
    const FlightPlan plan = gAircraftDB != nullptr ? gAircraftDB->GetFlightPlan(facts.callsign) : FlightPlan{};
    const std::string& airport = departure ? plan.departure : plan.destination;
    if (airport.empty()) {
        Display().ShowError(departure ? "No departure airport filed." : "No destination airport filed.");
        return;
    }
    // Unlike the weather commands, no connection is required.
    target.RequestMetar(airport);
    Display().ShowInfo("METAR requested for " + airport + ".");
    Display().RefreshMenus();
}

void Handoff(const AircraftMenuFacts& facts, const std::string& controller, AircraftMenuTarget& target)
{
    // The menu holds only the controller's name, so the record is looked up again for its sector
    // id. A controller who has left the database since the menu was built ends the handoff here,
    // without a message.
    const PYMController* record = gControllerDB != nullptr ? gControllerDB->FindController(controller) : nullptr;
    if (record == nullptr || gAircraftDB == nullptr)
        return;
    gAircraftDB->InitiateHandoff(facts.callsign, record->GetSectorId());
    target.ShowControllerInfo(controller);
}

void Pointout(const AircraftMenuFacts& facts, const std::string& controller)
{
    // This is tested only on choosing, so the Pointout submenu is offered to observers too and
    // answers them with the error.
    if (gNetworkManager == nullptr || !gNetworkManager->IsValidAtc()) {
        Display().ShowError("Observers cannot send pointouts.");
        return;
    }
    gNetworkManager->SendPointOut(facts.callsign, controller);
    Display().ShowInfo("Pointout sent: " + controller + "->" + facts.callsign);
}

// The controller of a submenu id; empty for an id beyond the list.
std::string ControllerOf(int id, int base, const AircraftMenuFacts& facts)
{
    // Id 301 with base 300 gives index 0. An id at or below the base turns into a huge unsigned
    // index, which the size test rejects as well.
    const size_t index = static_cast<size_t>(id - base - 1);
    return index < facts.controllers.size() ? facts.controllers[index] : std::string();
}

}  // namespace

// Takes the snapshot that the build and the later choice both work from. A missing database leaves
// its facts at their defaults: not mine, not offered, no controllers.
AircraftMenuFacts GatherAircraftMenuFacts(const std::string& callsign, AircraftMenuTarget& target)
{
    AircraftMenuFacts facts;
    facts.callsign = callsign;
    const std::string me = SettingString("Callsign");
    if (gAircraftDB != nullptr) {
        // Without the test for an empty own callsign, an aircraft with an empty owner would
        // compare equal and count as mine.
        facts.mine = !me.empty() && gAircraftDB->GetOwner(callsign) == me;
        facts.offered = gAircraftDB->HasHandoffOffer(callsign);
        // Set whoever tracks the aircraft, which is why the builder reads it only together with
        // mine.
        facts.handingOff = !gAircraftDB->GetHandoffTarget(callsign).empty();
    }
    if (gControllerDB != nullptr)
        facts.controllers = gControllerDB->GetControllerList(ControllerListFilter::WithoutGroundAndDelivery);
    // Both lists are cut to the sizes their id ranges can hold, so each remaining entry has an id
    // of its own.
    if (facts.controllers.size() > kMaxControllers)
        facts.controllers.resize(kMaxControllers);
    facts.presets = SettingList("ScratchpadPresets");
    if (facts.presets.size() > kMaxPresets)
        facts.presets.resize(kMaxPresets);
    facts.rating = SettingInt("Rating");
    facts.hasSelcal = target.HasSelcal(callsign);
    return facts;
}

// The order of the calls is the order on screen. Nothing is looked up here: the same facts give
// the same menu.
std::vector<AircraftMenuItem> BuildAircraftMenu(const AircraftMenuFacts& facts)
{
    std::vector<AircraftMenuItem> menu;
    menu.push_back(Command("Toggle FDB", kMenuToggleFdb, facts));
    menu.push_back(Command("Assign Squawk", kMenuAssignSquawk, facts));
    // The next three conditions exclude each other, so at most one item carries kMenuTrack. All
    // three send the same ".QT" text; only the caption changes with the track state.
    if (!facts.mine && !facts.offered)
        menu.push_back(Command("Start Track", kMenuTrack, facts));
    if (!facts.mine && facts.offered)
        menu.push_back(Command("Accept Handoff", kMenuTrack, facts));
    if (facts.mine && facts.handingOff)
        menu.push_back(Command("Cancel Handoff", kMenuTrack, facts));
    // While a handoff is under way, Cancel Handoff takes the place of both of these items.
    if (facts.mine && !facts.handingOff) {
        menu.push_back(ControllerSubmenu("Handoff", kMenuHandoffBase, facts));
        menu.push_back(Command("Drop Track", kMenuDropTrack, facts));
    }
    menu.push_back(ControllerSubmenu("Pointout", kMenuPointoutBase, facts));
    // Shares its id with Drop Track, so both send ".QX" with the callsign.
    if (facts.offered)
        menu.push_back(Command("Refuse Handoff", kMenuDropTrack, facts));
    menu.push_back(Separator());
    menu.push_back(AltitudeSubmenu("Temp Alt", kMenuTempAltBase, facts));
    menu.push_back(Command("Clear Temp Alt", kMenuClearTempAlt, facts));
    menu.push_back(AltitudeSubmenu("Cruise Alt", kMenuCruiseAltBase, facts));
    menu.push_back(Command("Edit Flight Plan", kMenuEditFlightPlan, facts));
    menu.push_back(Command("Show Route", kMenuShowRoute, facts));
    menu.push_back(ScratchpadItem(facts));
    menu.push_back(Command("Clear Scratchpad", kMenuClearScratchpad, facts));
    menu.push_back(Separator());
    menu.push_back(Submenu("Set Voice Type", {Command("Full Voice", kMenuVoiceFull, facts),
                                              Command("Text Only", kMenuVoiceText, facts),
                                              Command("Receive Voice", kMenuVoiceReceive, facts)}));
    menu.push_back(Command("Add Flight Strip", kMenuAddStrip, facts));
    menu.push_back(Command("Toggle Reminder", kMenuToggleReminder, facts));
    menu.push_back(Submenu("Get Weather", {Command("Departure", kMenuWeatherDeparture, facts),
                                           Command("Destination", kMenuWeatherDestination, facts)}));
    menu.push_back(Command("Set Anchor...", kMenuSetAnchor, facts));
    menu.push_back(Command("Clear Anchor", kMenuClearAnchor, facts));
    menu.push_back(Command("Open Chat", kMenuOpenChat, facts));
    menu.push_back(Command("Show Name", kMenuShowName, facts));
    menu.push_back(Command("Aircraft Info", kMenuAircraftInfo, facts));
    if (facts.hasSelcal)
        menu.push_back(Command("Send SELCAL", kMenuSendSelcal, facts));
    menu.push_back(Command("Send Contact Me", kMenuContactMe, facts));
    // By rating alone: the supervisor commands check their restriction again.
    if (facts.rating >= kSupervisorRating) {
        menu.push_back(Separator());
        menu.push_back(Command("Request INF", kMenuRequestInf, facts));
        menu.push_back(Command("Request COM Freq", kMenuRequestComFreq, facts));
        menu.push_back(Command("Toggle Ghost", kMenuToggleGhost, facts));
    }
    return menu;
}

// The texts come back whatever their length; the callers apply Fits. Apart from the two texts of
// Request INF, an id gives at most one, since the ranges below do not overlap the ids of the
// table.
std::vector<std::string> AircraftMenuCommands(int id, const AircraftMenuFacts& facts)
{
    const std::string& callsign = facts.callsign;
    std::vector<std::string> commands;
    for (const CallsignCommand& row : kCallsignCommands) {
        if (row.id == id)
            commands.push_back(row.prefix + callsign);
    }
    if (id == kMenuRequestInf)
        commands = {".inf " + callsign, ".msg SERVER IP " + callsign};
    // The item 1,000 gives 10, which ".qq" and ".qz" read as hundreds of feet.
    if (id > kMenuTempAltBase && id <= kMenuTempAltBase + kAltitudeItems)
        commands.push_back(AltitudeCommand(".QQ", (id - kMenuTempAltBase) * 10, callsign));
    if (id > kMenuCruiseAltBase && id <= kMenuCruiseAltBase + kAltitudeItems)
        commands.push_back(AltitudeCommand(".QZ", (id - kMenuCruiseAltBase) * 10, callsign));
    // Id 1103 gives index 2, the third preset. For ids at or below the base the subtraction wraps
    // to a large value, so the index means something only together with the test on the id.
    const size_t preset = static_cast<size_t>(id - kMenuPresetBase - 1);
    if (id > kMenuPresetBase && preset < facts.presets.size() && preset < kMaxPresets)
        commands.push_back(".QS " + facts.presets[preset] + " " + callsign);
    return commands;
}

// Command texts come first, then the single direct items, then the two controller ranges. An id
// that matches none of them does nothing, as does a preset id beyond the list.
void CarryOutAircraftMenuChoice(int id, const AircraftMenuFacts& facts, AircraftMenuTarget& target)
{
    if (id == kMenuNone)
        return;
    std::vector<std::string> commands = AircraftMenuCommands(id, facts);
    if (!commands.empty()) {
        // A command cut short could act on another aircraft: refused whole.
        if (!Fits(commands))
            return;
        for (const std::string& text : commands)
            target.RunCommand(text);
        return;
    }
    const std::string& callsign = facts.callsign;
    switch (id) {
    case kMenuAddStrip: target.AddStrip(callsign); return;
    case kMenuToggleReminder:
        if (gAircraftDB != nullptr)
            gAircraftDB->ToggleRequest(callsign);
        return;
    case kMenuSendSelcal: target.SendSelcal(callsign); return;
    case kMenuWeatherDeparture: RequestWeather(facts, /*departure=*/true, target); return;
    case kMenuWeatherDestination: RequestWeather(facts, /*departure=*/false, target); return;
    case kMenuSetScratchpad:
        target.EditScratchpad(callsign, gAircraftDB != nullptr ? gAircraftDB->GetScratchpad(callsign) : std::string());
        return;
    case kMenuSetAnchor: target.EditAnchor(callsign); return;
    }
    // The upper bound is inclusive: 400 is the hundredth handoff item, although it is also the
    // base of the pointouts, whose own range starts above it.
    if (id > kMenuHandoffBase && id <= kMenuHandoffBase + static_cast<int>(kMaxControllers)) {
        const std::string controller = ControllerOf(id, kMenuHandoffBase, facts);
        if (!controller.empty())
            Handoff(facts, controller, target);
    } else if (id > kMenuPointoutBase && id <= kMenuPointoutBase + static_cast<int>(kMaxControllers)) {
        const std::string controller = ControllerOf(id, kMenuPointoutBase, facts);
        if (!controller.empty())
            Pointout(facts, controller);
    }
}
