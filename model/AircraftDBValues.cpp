// Flight plans and coordination values of the aircraft database.

#include <algorithm>

#include "model/ModelNetwork.h"
#include "model/ModelSettings.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "platform/Clock.h"
#include "settings/Sounds.h"
#include "util/DisplayServices.h"
#include "util/Text.h"
#include "util/ToolServices.h"

namespace {

// A ground speed must be above this to count as flying; exactly 50 still counts as on the ground.
constexpr int32_t kAirborneSpeed = 50;
constexpr double kDepartureRadius = 5.0;
// Seconds after connecting during which automatic strips arrive without a sound; at exactly 10 it
// is still silent.
constexpr int64_t kStripSoundDelay = 10;

bool Contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// The copy stays as it is when the stored plan is replaced later, unlike the reference
// FlightPlanOf returns.
FlightPlan PYMAircraftDB::GetFlightPlan(const std::string& callsign) const
{
    return FlightPlanOf(callsign);
}

// Refers to the stored plan itself, or to one placeholder shared by all callsigns without a plan.
// Don't hold the reference across a call that may store a plan.
const FlightPlan& PYMAircraftDB::FlightPlanOf(const std::string& callsign) const
{
    static const FlightPlan placeholder = FlightPlan::Placeholder();
    const CallsignState* state = FindState(callsign);
    return state != nullptr && state->plan ? *state->plan : placeholder;
}

// A stored plan marked noPlan counts as not filed.
bool PYMAircraftDB::HasFiledFlightPlan(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr && state->plan && !state->plan->noPlan;
}

void PYMAircraftDB::StorePlan(const std::string& callsign, const FlightPlan& plan)
{
    State(callsign).plan = plan;
}

// Starting point for the amending methods. Without a stored plan it gives a default FlightPlan
// rather than the placeholder, so no placeholder text can end up in an amendment that is sent.
FlightPlan PYMAircraftDB::StoredPlanOrEmpty(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr && state->plan ? *state->plan : FlightPlan{};
}

// Reloads only when the editor shows this callsign, so a change to one aircraft never replaces
// another's plan on screen.
void PYMAircraftDB::ReloadEditorIfShowing(const std::string& callsign)
{
    if (Tools().FlightPlanEditorCallsign() == callsign)
        Tools().ShowFlightPlanInEditor(callsign);
}

void PYMAircraftDB::OnFlightPlan(const std::string& callsign, FlightPlan plan)
{
    // The lower-case copy serves only the search; the stored remarks keep their case. The first
    // match in the order v, r, t wins, so "/t/ /v/" means voice.
    std::string remarks = ToLower(plan.remarks);
    int32_t voiceType = -1;
    if (remarks.find("/v/") != std::string::npos)
        voiceType = VoiceTypeVoice;
    else if (remarks.find("/r/") != std::string::npos)
        voiceType = VoiceTypeReceiveOnly;
    else if (remarks.find("/t/") != std::string::npos)
        voiceType = VoiceTypeTextOnly;
    // Remarks without a tag leave the known voice type alone.
    if (voiceType >= 0)
        State(callsign).voiceType = voiceType;

    plan.route = ReplaceChar(std::move(plan.route), '\t', ' ');
    plan.remarks = ReplaceChar(std::move(plan.remarks), '\t', ' ');
    plan.noPlan = false;
    // Stored before the editor and tools are told, so that a lookup by callsign finds the new
    // plan.
    StorePlan(callsign, plan);

    ReloadEditorIfShowing(callsign);
    if (AircraftExists(callsign))
        Tools().OnFlightPlanRemarks(callsign, plan.remarks);

    CallsignState& state = State(callsign);
    // Reset first, so that a change from a heavy type to one not in the table leaves no old class
    // behind.
    state.heavy = false;
    state.weightClass.clear();
    auto row = typeTable.find(plan.typeCode);
    if (row != typeTable.end()) {
        state.weightClass = row->second.weightClass;
        state.heavy = state.weightClass == "H";
    }

    AddAutomaticStrip(callsign, plan);
}

// Adds a strip for an aircraft that is in the traffic and has none yet. A flying one is judged by
// its destination, one on the ground by its departure field and its distance from it.
void PYMAircraftDB::AddAutomaticStrip(const std::string& callsign, const FlightPlan& plan)
{
    bool arrivals = SettingBool("AutoAddStripsArr");
    bool departures = SettingBool("AutoAddStripsDep");
    if (!arrivals && !departures)
        return;
    const PYMAircraft* target = FindAircraft(callsign);
    if (target == nullptr || Tools().HasStrip(callsign))
        return;
    std::string key = plan.departure + " " + plan.destination;
    // One automatic strip per departure and destination: after "KJFK KBOS" a deleted strip does
    // not return when the same plan arrives again, but a new destination allows another. The key
    // is kept only when a strip is added, so an aircraft not wanted yet is tried again with its
    // next plan.
    if (State(callsign).autoStripKey == key)
        return;

    bool wanted = false;
    if (target->GetGroundSpeed() > kAirborneSpeed) {
        wanted = arrivals && Contains(SettingList("ArrivalFields"), plan.destination);
    } else if (departures) {
        // The distance is read right after this update, so it must come first. A negative distance
        // is turned down below.
        UpdateAirportDistances(callsign);
        double distance = GetDepartureDistance(callsign);
        wanted = Contains(SettingList("DepartureFields"), plan.departure) && distance >= 0.0 &&
                 distance <= kDepartureRadius;
    }
    if (!wanted)
        return;
    Tools().AddStrip(callsign);
    State(callsign).autoStripKey = key;
    if (WallSeconds() - Network().GetConnectTime() > kStripSoundDelay)
        PlaySettingSound("SoundStripReceived", /*interrupt=*/false);
}

// Replaces the whole plan. It is stored only after the send succeeds, so a refusal leaves the
// earlier plan in place.
void PYMAircraftDB::AmendFlightPlan(const std::string& callsign, FlightPlan plan)
{
    if (!CheckControl(callsign))
        return;
    plan.noPlan = false;
    if (!Network().SendAmendedFlightPlan(callsign, plan))
        return;
    StorePlan(callsign, plan);
    amendedSet.insert(callsign);
    // "FL350" typed into the cruise altitude is 35000 ft, not 0.
    Network().SendFinalAltitude(callsign, CruiseAltitudeFeet(plan.cruiseAltitude));
}

void PYMAircraftDB::AssignCruiseAltitude(const std::string& callsign, int32_t altitude)
{
    if (!CheckControl(callsign))
        return;
    FlightPlan plan = StoredPlanOrEmpty(callsign);
    plan.noPlan = false;
    plan.cruiseAltitude = FormatInt(altitude);
    // The leading "+" marks an amended plan: "DCT" becomes "+DCT". A plan already marked keeps its
    // route, so the marks do not pile up.
    if (!plan.IsAmended())
        plan.route = "+" + plan.route;
    if (!Network().SendAmendedFlightPlan(callsign, plan))
        return;
    ++counters.cruiseAltitudesAssigned;
    StorePlan(callsign, plan);
    Network().SendFinalAltitude(callsign, altitude);
    ReloadEditorIfShowing(callsign);
}

void PYMAircraftDB::AmendRoute(const std::string& callsign, const std::string& route)
{
    if (!CheckControl(callsign))
        return;
    FlightPlan plan = StoredPlanOrEmpty(callsign);
    plan.noPlan = false;
    // The new text replaces the old route with its mark, so "+" is always added here: "DCT:ABC"
    // becomes "+DCT ABC".
    plan.route = "+" + ReplaceChar(route, ':', ' ');
    if (!Network().SendAmendedFlightPlan(callsign, plan))
        return;
    amendedSet.insert(callsign);
    StorePlan(callsign, plan);
    ReloadEditorIfShowing(callsign);
}

void PYMAircraftDB::AmendRemarks(const std::string& callsign, const std::string& remarks)
{
    if (!CheckControl(callsign))
        return;
    FlightPlan plan = StoredPlanOrEmpty(callsign);
    plan.noPlan = false;
    if (!plan.IsAmended())
        plan.route = "+" + plan.route;
    plan.remarks = ReplaceChar(remarks, ':', ' ');
    if (!Network().SendAmendedFlightPlan(callsign, plan))
        return;
    amendedSet.insert(callsign);
    StorePlan(callsign, plan);
    ReloadEditorIfShowing(callsign);
}

// My own change needs control and is sent before it is kept; another controller's is only
// recorded. The editor refresh runs even after a refusal and then shows the unchanged state.
void PYMAircraftDB::SetScratchpad(const std::string& callsign, const std::string& from, const std::string& text,
                                  bool refreshEditor)
{
    if (IsMe(from)) {
        if (CheckControl(callsign)) {
            // A ':' would split the packet's fields; what others see is what I keep.
            const std::string value = ReplaceChar(text, ':', ' ');
            ++counters.scratchpadsAssigned;
            Network().SendScratchpad(callsign, value);
            State(callsign).scratchpad = value;
        }
    } else {
        State(callsign).scratchpad = text;
    }
    if (refreshEditor)
        ReloadEditorIfShowing(callsign);
}

std::string PYMAircraftDB::GetScratchpad(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr ? state->scratchpad : std::string();
}

// A refused change of my own returns before the value is kept. Values from others are stored
// without a control check and not sent on.
void PYMAircraftDB::SetTemporaryAltitude(const std::string& callsign, const std::string& from, int32_t altitude)
{
    if (IsMe(from)) {
        if (!CheckControl(callsign))
            return;
        ++counters.tempAltitudesAssigned;
        Network().SendTempAltitude(callsign, altitude);
    }
    State(callsign).temporaryAltitude = altitude;
}

// Zero also stands for an unknown callsign.
int32_t PYMAircraftDB::GetTemporaryAltitude(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr ? state->temporaryAltitude : 0;
}

// Codes from others are recorded and shown, never sent. For my own, -1 asks for a free code to be
// picked, and other values are used as given.
void PYMAircraftDB::SetBeaconCode(const std::string& callsign, const std::string& from, int16_t code)
{
    if (!IsMe(from)) {
        State(callsign).assignedCode = code;
        if (Tools().FlightPlanEditorCallsign() == callsign)
            Tools().SetEditorSquawk(code);
        return;
    }
    // No control check here: the command line checks before it calls, and
    // other callers set codes without one.
    if (code == -1) {
        // Keeps its default limits when there is no controller database.
        SquawkRange range;
        if (gControllerDB != nullptr)
            range = gControllerDB->GetSquawkRange(Me(), Tools().PrimaryFrequency());
        code = AssignSquawk(range.low, range.high);
        // Zero means no code was found: nothing is stored, sent or counted.
        if (code == 0)
            return;
        State(callsign).assignedCode = code;
        State(callsign).pickedCode = code;
    } else {
        State(callsign).assignedCode = code;
    }
    Tools().ShowFlightInAircraftList(callsign);
    Network().SendBeaconCode(callsign, code);
    ++counters.squawksAssigned;
}

void PYMAircraftDB::SetVoiceType(const std::string& callsign, const std::string& from, int32_t type)
{
    // A refused change sends nothing, the voice-type broadcast included; the
    // type is still kept here in every case.
    if (IsMe(from) && CheckControl(callsign)) {
        std::string letter = VoiceTypeLetter(type);
        const CallsignState* state = FindState(callsign);
        // Without a filed plan the remarks are left alone, since AmendRemarks would otherwise send
        // a plan made of little but the tag.
        if (state != nullptr && state->plan && !state->plan->noPlan) {
            // A copy, because AmendRemarks overwrites the stored plan. Old tags are removed in
            // both cases before the new one goes in front: with letter "t", "/v/ RMK" becomes "/t/
            // RMK".
            std::string rest = state->plan->remarks;
            for (const char* tag : {"/v/", "/V/", "/r/", "/R/", "/t/", "/T/"})
                rest = RemoveAll(std::move(rest), tag);
            // Without a letter (type 0) the tag is "//".
            AmendRemarks(callsign, "/" + letter + "/" + rest);
        }
        if (!letter.empty())
            Network().SendVoiceType(callsign, letter);
    }
    State(callsign).voiceType = type;
}

int32_t PYMAircraftDB::GetVoiceType(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr ? state->voiceType : VoiceTypeNone;
}

// False as well when the plan's type is not in the type table.
bool PYMAircraftDB::IsHeavy(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr && state->heavy;
}

std::string PYMAircraftDB::GetWeightClass(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr ? state->weightClass : std::string();
}
