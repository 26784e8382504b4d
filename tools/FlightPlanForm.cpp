/*
 * Holds the editable text of one aircraft's flight plan, scratchpad and code, and passes changes
 * on to the aircraft database. ShowPlan fills the fields and clears three dirty flags; EditField
 * sets the flag of the group it touches, and AmendPlan sends just the groups whose flag is set.
 * AssignSquawk works apart from that and sends a code at once. Fields may hold more text than is
 * sent, since lengths and ':' are dealt with on the way out. The virtual hooks tell a derived
 * class when the form changed something itself.
 */
#include "tools/FlightPlanForm.h"

#include <cstdio>

#include "model/ModelSettings.h"
#include "model/PYMAircraftDB.h"
#include "util/DisplayServices.h"
#include "util/Format.h"
#include "util/Text.h"

namespace {

std::string FourDigits(int16_t code)
{
    // The padding keeps leading zeros, so 21 becomes "0021". Sixteen bytes hold any int16_t, even
    // "-32768".
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d", static_cast<int>(code));
    return buffer;
}

// Position of a rules letter in kFlightRulesItems. 'V' has no case of its own: it shares index 1
// with every unknown letter.
int RulesIndex(int32_t rules)
{
    switch (rules) {
    case 'I': return 0;
    case 'S': return 2;
    case 'D': return 3;
    }
    return 1;
}

// The rules letter of the list's text: its first character.
int32_t RulesLetter(int index)
{
    // EditField stores whatever number it is given, so the range is checked before indexing. Index
    // 2 gives "SVFR" and thus 'S'; an index outside the list counts as 'I'.
    const char first = index >= 0 && index <= 3 ? kFlightRulesItems[index][0] : 'I';
    switch (first) {
    case 'V':
    case 'S':
    case 'D': return first;
    }
    return 'I';
}

std::string Cut(const std::string& text, size_t length)
{
    return text.size() > length ? text.substr(0, length) : text;
}

// ':' separates the fields of the packets these texts go into.
std::string PacketSafe(std::string text)
{
    return ReplaceChar(std::move(text), ':', ' ');
}

std::string OneLine(std::string text)
{
    return ReplaceChar(ReplaceChar(std::move(text), '\r', ' '), '\n', ' ');
}

std::string OctalDigits(const std::string& text)
{
    // Other characters are dropped wherever they stand, not just at the end: "1289" leaves "12"
    // and "4-5 21" leaves "4521".
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '7')
            digits += c;
    }
    return digits;
}

}  // namespace

// Stops at the first character that is no octal digit or after four digits: "45x1" gives 45 and
// "12345" gives 1234. The result is at most 7777, which fits the int16_t the callers cast it to.
int SquawkFieldValue(const std::string& text)
{
    int value = 0;
    size_t read = 0;
    for (char c : text) {
        if (c < '0' || c > '7' || read == FlightPlanForm::kSquawkLength)
            break;
        value = value * 10 + (c - '0');
        ++read;
    }
    return value;
}

void FlightPlanForm::ShowPlan(const std::string& shownCallsign)
{
    callsign = shownCallsign;
    // Without a database the form still loads, with the placeholder plan, an empty scratchpad and
    // code "0000".
    const FlightPlan plan = gAircraftDB != nullptr ? gAircraftDB->GetFlightPlan(callsign) : FlightPlan::Placeholder();
    type = plan.aircraftType;
    flightRulesIndex = RulesIndex(plan.flightRules);
    departure = plan.departure;
    destination = plan.destination;
    alternate = plan.alternate;
    cruiseAltitude = plan.cruiseAltitude;
    scratchpad = gAircraftDB != nullptr ? gAircraftDB->GetScratchpad(callsign) : std::string();
    squawk = FourDigits(gAircraftDB != nullptr ? gAircraftDB->GetAssignedSquawk(callsign) : 0);
    remarks = plan.remarks;

    const PYMAircraft* target = gAircraftDB != nullptr ? gAircraftDB->FindAircraft(callsign) : nullptr;
    std::string name = target != nullptr ? target->GetRealName() : std::string();
    if (name.empty())
        name = "Name unknown";
    title = "Flight Plan - " + callsign + " (" + name + ")";
    // The amended mark is not the user's to edit: it is shown in the title.
    if (plan.IsAmended())
        title += " - Amended";
    // The field holds the route without its mark; AmendPlan puts a '+' in front when it sends.
    route = plan.RouteWithoutMark();

    planDirty = false;
    squawkDirty = false;
    scratchpadDirty = false;
    // Called once the fields, title and flags are all set, so an override that reads them back
    // sees the loaded state.
    FieldsLoaded();
    SetAssignSquawkEnabled(true);
}

void FlightPlanForm::SetSquawk(int code)
{
    if (squawkDirty)
        return;
    // squawkDirty stays false, so a later AmendPlan does not send this code out again.
    squawk = FourDigits(static_cast<int16_t>(code));
    SquawkFieldChanged();
}

void FlightPlanForm::EditField(PlanField field, const std::string& text)
{
    switch (field) {
    case PlanField::Type: type = ToUpper(text); break;
    // Takes the item index as text while GetField returns the item's name: "2" goes in, "SVFR"
    // comes out.
    case PlanField::FlightRules: flightRulesIndex = AtoI(text); break;
    case PlanField::Departure: departure = ToUpper(text); break;
    case PlanField::Destination: destination = ToUpper(text); break;
    case PlanField::Alternate: alternate = ToUpper(text); break;
    case PlanField::CruiseAltitude: cruiseAltitude = ToUpper(text); break;
    // The route and the remarks are one line each, however they are typed or pasted.
    case PlanField::Route: route = ToUpper(OneLine(text)); break;
    case PlanField::Remarks: remarks = OneLine(text); break;
    // Scratchpad and code have their own flags and return early; falling through would set
    // planDirty and make AmendPlan send the whole plan for them.
    case PlanField::Scratchpad:
        scratchpad = text;
        scratchpadDirty = true;
        SetAssignSquawkEnabled(false);
        return;
    case PlanField::Squawk:
        squawk = OctalDigits(text);
        // "Assign Squawk" stays enabled: it assigns the typed code.
        squawkDirty = true;
        return;
    }
    planDirty = true;
    SetAssignSquawkEnabled(false);
}

std::string FlightPlanForm::GetField(PlanField field) const
{
    switch (field) {
    case PlanField::Type: return type;
    case PlanField::FlightRules: return kFlightRulesItems[flightRulesIndex >= 0 && flightRulesIndex <= 3 ? flightRulesIndex : 0];
    case PlanField::Departure: return departure;
    case PlanField::Destination: return destination;
    case PlanField::Alternate: return alternate;
    case PlanField::CruiseAltitude: return cruiseAltitude;
    case PlanField::Scratchpad: return scratchpad;
    case PlanField::Squawk: return squawk;
    case PlanField::Route: return route;
    case PlanField::Remarks: return remarks;
    }
    return {};
}

size_t FlightPlanForm::FieldLength(PlanField field)
{
    switch (field) {
    case PlanField::Type: return kTypeLength;
    case PlanField::Departure:
    case PlanField::Destination:
    case PlanField::Alternate: return kAirportLength;
    case PlanField::CruiseAltitude: return kCruiseLength;
    case PlanField::Scratchpad: return kScratchpadLength;
    case PlanField::Squawk: return kSquawkLength;
    case PlanField::Route:
    case PlanField::Remarks: return kLongTextLength;
    case PlanField::FlightRules: break;
    }
    // As a length for Cut, npos leaves the text whole.
    return std::string::npos;
}

std::string FlightPlanForm::Read(PlanField field) const
{
    return Cut(GetField(field), FieldLength(field));
}

void FlightPlanForm::AmendPlan()
{
    if (gAircraftDB == nullptr || !gAircraftDB->CheckControl(callsign))
        return;
    const std::string me = SettingString("Callsign");
    bool reload = false;
    if (planDirty) {
        // Starts from the database's current plan, so whatever the form has no field for is kept.
        FlightPlan plan = gAircraftDB->GetFlightPlan(callsign);
        plan.noPlan = false;
        plan.aircraftType = PacketSafe(Read(PlanField::Type));
        plan.typeCode = AircraftTypeCode(plan.aircraftType);
        plan.flightRules = RulesLetter(flightRulesIndex);
        plan.departure = PacketSafe(Read(PlanField::Departure));
        plan.destination = PacketSafe(Read(PlanField::Destination));
        plan.alternate = PacketSafe(Read(PlanField::Alternate));
        plan.cruiseAltitude = PacketSafe(Read(PlanField::CruiseAltitude));
        plan.remarks = PacketSafe(Read(PlanField::Remarks));
        // The mark is added after the cut, so a full field of 1023 characters goes out as 1024.
        plan.route = PacketSafe("+" + Read(PlanField::Route));
        gAircraftDB->AmendFlightPlan(callsign, plan);
        planDirty = false;
        reload = true;
    }
    if (scratchpadDirty) {
        // Like the plan's texts: a ':' would split the packet's fields.
        gAircraftDB->SetScratchpad(callsign, me, PacketSafe(Read(PlanField::Scratchpad)), /*refreshEditor=*/false);
        scratchpadDirty = false;
        reload = true;
    }
    if (squawkDirty) {
        // The database stores and sends the code; it goes out once.
        gAircraftDB->SetBeaconCode(callsign, me, static_cast<int16_t>(SquawkFieldValue(Read(PlanField::Squawk))));
        squawkDirty = false;
    }
    SetAssignSquawkEnabled(true);
    // Reloading must come last: ShowPlan overwrites the fields and clears all three flags, so a
    // typed code not yet sent would be lost. A change of the code alone needs no reload.
    if (reload)
        ShowPlan(callsign);
}

void FlightPlanForm::AssignSquawk()
{
    if (gAircraftDB == nullptr || !gAircraftDB->CheckControl(callsign))
        return;
    // -1 stands for no typed code and leaves the choice to the database. A typed field without
    // digits gives 0 instead.
    const int16_t code = squawkDirty ? static_cast<int16_t>(SquawkFieldValue(Read(PlanField::Squawk))) : -1;
    gAircraftDB->SetBeaconCode(callsign, SettingString("Callsign"), code);
    // Read back because the database may have picked the code. With the flag cleared, SetSquawk
    // can update the field again.
    squawk = FourDigits(gAircraftDB->GetAssignedSquawk(callsign));
    squawkDirty = false;
    SquawkFieldChanged();
}

std::string FlightPlanForm::PlotText() const
{
    // Uses the fields as they stand, unsaved edits included. The longest result is 4 + 1 + 999 + 1
    // + 4 = 1009 characters, within kPlotLength.
    std::string text =
        Cut(departure, kAirportLength) + " " + Cut(route, kPlotRouteLength) + " " + Cut(destination, kAirportLength);
    return Cut(text, kPlotLength);
}

void FlightPlanForm::Plot() const
{
    Display().PlotRouteOnMainScope(PlotText(), /*showPoints=*/false);
}

void FlightPlanForm::SetAssignSquawkEnabled(bool enabled)
{
    // The hook runs on a real change only, so repeated edits do not notify the window each time.
    if (assignSquawkEnabled == enabled)
        return;
    assignSquawkEnabled = enabled;
    AssignSquawkEnabledChanged();
}
