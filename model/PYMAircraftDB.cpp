/*
 * Owns the radar targets and the control state kept per callsign, and keeps the lookup table,
 * target numbers and conflict rows in step with them. A position report creates or updates a
 * target, then refreshes its conflict row, airport distances, landing test and nearest visibility
 * centre, in that order. Tick extrapolates silent targets and removes those that stay silent. The
 * lookup table and the rows hold raw pointers into the two maps, so removal must clear them before
 * the entries they point to go. State entries outlive their targets and are erased only by Clear.
 */
#include "model/PYMAircraftDB.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <utility>

#include "model/ConflictMath.h"
#include "model/ModelNetwork.h"
#include "model/ModelSettings.h"
#include "platform/Clock.h"
#include "settings/Sounds.h"
#include "util/DisplayServices.h"
#include "util/Text.h"
#include "util/ToolServices.h"

PYMAircraftDB* gAircraftDB = nullptr;

namespace {

// Three-digit numbers only: ResolveTargetNumber relies on this when it tests for a text of three
// characters. 0 lies outside the range and stands for no number.
constexpr uint16_t kFirstTargetNumber = 100;
constexpr uint16_t kLastTargetNumber = 999;
constexpr int kTargetNumberCount = kLastTargetNumber - kFirstTargetNumber + 1;
constexpr int64_t kSweepInterval = 5;
constexpr int64_t kSilenceLimit = 15;
constexpr int64_t kReminderInterval = 30;
// Nautical miles, matching the airport distances, which are degrees times 60.
constexpr double kLandedDistance = 3.0;
constexpr int32_t kLandedSpeed = 50;

// Whether an unsilenced conflict alert sounds, for the sound helpers, which
// may ask from worker threads; it mirrors the database's flag.
std::atomic<bool> g_alertSounding{false};

}  // namespace

// The number table has a slot for each value from 0 to 999, so a target number indexes it
// directly; slots below 100 stay empty. The sweep timer starts at the present time, which puts the
// first sweep one interval later.
PYMAircraftDB::PYMAircraftDB()
    : numbersInUse(kLastTargetNumber + 1),
      lastSweepTime(WallSeconds()),
      random(static_cast<std::minstd_rand::result_type>(WallSeconds()))
{
    ResetStatistics();
    // The sound helpers play no one-shot sound over a sounding conflict alert.
    SetAlertPendingQuery([] { return g_alertSounding.load(); });
}

PYMAircraftDB::~PYMAircraftDB()
{
    // Nothing may reach a deleted database through the global.
    if (gAircraftDB == this)
        gAircraftDB = nullptr;
    // The installed query captures no database and stays callable after this one is gone, so a
    // flag left set would go on holding back one-shot sounds.
    if (alertPending)
        g_alertSounding.store(false);
}

// The plain flag and its atomic mirror must change together, so changes go through here.
void PYMAircraftDB::SetAlertPending(bool pending)
{
    alertPending = pending;
    g_alertSounding.store(pending);
}

// ---- Per-callsign state ----

const PYMAircraftDB::CallsignState* PYMAircraftDB::FindState(const std::string& callsign) const
{
    // lastFound caches the previous hit, with end() meaning nothing cached. Even this const search
    // moves it, so concurrent lookups would race. A miss leaves the cache where it was.
    if (lastFound != states.end()) {
        if (lastFound->first == callsign)
            return &lastFound->second;
        // The target manager asks in callsign order: the next entry is the
        // one asked for after the first question about each aircraft.
        auto next = std::next(lastFound);
        if (next != states.end() && next->first == callsign) {
            lastFound = next;
            return &next->second;
        }
    }
    auto it = states.find(callsign);
    if (it == states.end())
        return nullptr;
    lastFound = it;
    return &it->second;
}

PYMAircraftDB::CallsignState* PYMAircraftDB::FindState(const std::string& callsign)
{
    // The entry is the database's own; only the search is const.
    return const_cast<CallsignState*>(std::as_const(*this).FindState(callsign));
}

// Unlike FindState, this creates a default entry when the callsign has none, so use it only where
// an entry is wanted.
PYMAircraftDB::CallsignState& PYMAircraftDB::State(const std::string& callsign)
{
    return states[callsign];
}

std::string PYMAircraftDB::Me() const
{
    return SettingString("Callsign");
}

bool PYMAircraftDB::IsMe(const std::string& callsign) const
{
    // An empty own callsign (none configured) never makes an untracked
    // aircraft "mine".
    return !callsign.empty() && callsign == Me();
}

bool PYMAircraftDB::OwnedByMe(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr && state->hasOwner && IsMe(state->owner);
}

// ---- Intake ----

void PYMAircraftDB::OnPositionReport(const std::string& callsign, const PositionReport& report, bool tilde)
{
    // Rejected before anything is stored, so such a callsign never gets a target, a number or a
    // state entry.
    if (callsign.empty() || callsign.size() > kMaxCallsignLength)
        return;

    int32_t radarFloor = SettingInt("RadarFloor");
    // A floor of 0 or less switches the test off.
    bool below = radarFloor > 0 && report.altitude < radarFloor;
    ConflictSettings settings = ReadConflictSettings();

    // One look-up finds the target and its state; the steps below share them.
    Tracked* found = tracked.Find(callsign);
    PYMAircraft* target = nullptr;
    CallsignState* state = nullptr;
    if (found == nullptr) {
        seenSet.insert(callsign);
        // The table entry and the conflict row both point at what the maps own, so the target and
        // its state must exist before either is made.
        auto [it, inserted] = aircraft.emplace(callsign, std::make_unique<PYMAircraft>(callsign));
        target = it->second.get();
        // A new target has nothing to extrapolate from, so its first report is taken in full even
        // below the radar floor.
        target->Update(report, /*coast=*/false, tilde);

        // This may be an entry left by an earlier appearance, hence the explicit resets below.
        // pickedCode is not among them, so a code picked earlier is still known.
        state = &State(callsign);
        tracked.Insert(callsign, Tracked{target, state});
        state->targetNumber = NewTargetNumber(callsign);
        state->plan = FlightPlan::Placeholder();
        // An owner entry with an empty name: the aircraft is untracked, and IsMe rejects the empty
        // name, so OwnedByMe stays false.
        state->hasOwner = true;
        state->owner.clear();
        state->handoffTarget.clear();
        state->scratchpad.clear();
        state->voiceType = VoiceTypeNone;
        state->temporaryAltitude = 0;
        state->inConflict = false;
        state->conflictPartner.clear();
        // Negative means not known yet; CheckLanding ignores it, so a target without a located
        // destination cannot count as landed.
        state->destinationDistance = -1.0;
        state->departureDistance = -1.0;
        // The row stores the address of the callsign, so it gets the map's own key and not the
        // caller's string, which may not live as long.
        InsertConflictRow(it->first, *target, *state);

        // Asked once per appearance, since later reports take the other branch. An aircraft that
        // was removed and comes back is asked about again.
        Network().RequestFlightPlan(callsign);
        Network().RequestRealName(callsign);
        Network().SendWhoHas(callsign);
        Network().RequestPlaneInfo(callsign);
        Tools().RefreshAircraftList();
        state->modelInfo = ModelInfo{};
    } else {
        target = found->target;
        state = found->state;
        bool mine = state->hasOwner && !settings.me.empty() && state->owner == settings.me;
        // My own track below the floor is moved by dead reckoning and the reported values are
        // dropped; other targets take the report as it is.
        target->Update(report, /*coast=*/mine && below, tilde);
    }

    // Must precede the row refresh, which reads belowFloor to decide whether the row takes part.
    // Likewise the airport distances are updated before CheckLanding reads the destination
    // distance.
    state->belowFloor = below;
    RefreshConflictRow(*target, *state);
    CheckConflicts(*target, *state, settings);
    UpdateAirportDistances(*target, *state);
    CheckLanding(callsign, *state, report);
    // The landing rule may have called out to the network; the state entry
    // stays where it is (entries are only erased by Clear).
    UpdateNearestVisCenter(*state, report);
    // Stored last, so during the steps above the entry still holds the code of the previous
    // report.
    state->reportedCode = report.squawk;
}

void PYMAircraftDB::CheckLanding(const std::string& callsign, const CallsignState& state,
                                 const PositionReport& report)
{
    // Landed means less than 3 miles from the destination and slower than 50: 2.4 miles at 40
    // passes, 2.4 miles at 60 does not.
    double distance = state.destinationDistance;
    if (distance < 0.0 || distance >= kLandedDistance || report.groundSpeed >= kLandedSpeed)
        return;
    if (OwnedByMe(callsign))
        DropTrack(callsign, Me());
    // Separation links go whoever owns the track; only the drop above depends on ownership.
    Display().RemoveSepLinksAll(callsign);
}

void PYMAircraftDB::UpdateNearestVisCenter(CallsignState& state, const PositionReport& report)
{
    double scale = SafeLongitudeScale();
    // Remains as nearestDistance when all four centres read (0, 0), which stands for an unset
    // centre. The distance is kept in degrees, without the factor 60 used for airports.
    double best = 361.0;
    GeoPoint bestCentre;
    for (int index = 0; index < 4; ++index) {
        GeoPoint centre = Display().MainScopeVisibilityCenter(index);
        if (index == 0)
            bestCentre = centre;  // without any centre the bearing is taken towards centre 0
        if (centre.x == 0.0 && centre.y == 0.0)
            continue;
        double distance = ScaledDistance(report.longitude, report.latitude, centre.x, centre.y, scale);
        if (distance < best) {
            best = distance;
            bestCentre = centre;
        }
    }
    state.nearestBearing = BearingBetween(report.longitude * scale, report.latitude, bestCentre.x * scale,
                                          bestCentre.y, /*useScale=*/false);
    state.nearestDistance = best;
}

uint16_t PYMAircraftDB::NewTargetNumber(const std::string& callsign)
{
    // Without this test a full table would run through both loops in vain. Callers get 0 and the
    // target goes without a number.
    if (numbersUsed >= kTargetNumberCount)
        return 0;
    int number = 0;
    bool found = false;
    // The draw of the old C library generator: 0..32767 spread over 100..999.
    for (int attempt = 0; attempt < 4 * kTargetNumberCount && !found; ++attempt) {
        int draw = static_cast<int>(random() % 32768);
        // A draw of 0 gives 100, 16384 gives 100 + 449 = 549, and only 32767 gives 999.
        number = kFirstTargetNumber + draw * (kTargetNumberCount - 1) / 32767;
        found = numbersInUse[number].empty();
    }
    // With nearly every number taken the draw may keep missing; the next
    // free number after the last draw ends it.
    for (int step = 0; step < kTargetNumberCount && !found; ++step) {
        // Wraps from 999 to 100, so 900 steps visit each number once.
        number = number >= kLastTargetNumber ? kFirstTargetNumber : number + 1;
        found = numbersInUse[number].empty();
    }
    if (!found)
        return 0;
    numbersInUse[number] = callsign;
    ++numbersUsed;
    return static_cast<uint16_t>(number);
}

// ---- Sweep, removal, clearing ----

void PYMAircraftDB::Tick()
{
    int64_t now = WallSeconds();
    if (now - lastSweepTime > kSweepInterval) {
        lastSweepTime = now;
        SweepStale();
    }
    // The reminder timer moves only when a reminder is given, so switching the setting on after a
    // long pause brings one at the next tick.
    if (SettingBool("RequestListReminder") && now - lastReminderTime > kReminderInterval) {
        lastReminderTime = now;
        RemindRequestList();
    }
}

void PYMAircraftDB::SweepStale()
{
    int64_t now = WallSeconds();
    // Removal is put off until the loop ends, because erasing from the map inside it would
    // invalidate the iteration. The callsigns are copies, since the keys die with their entries.
    std::vector<std::string> removal;
    for (const auto& [callsign, target] : aircraft) {
        // Exactly 15 seconds of silence still counts as current.
        if (now - target->GetLastUpdateTime() <= kSilenceLimit)
            continue;
        // The first overdue sweep makes a target coast; if the next one finds it still silent, it
        // is removed. My own tracks are extrapolated at each sweep and stay.
        if (!target->IsCoasting() || OwnedByMe(callsign)) {
            // Leaves the update time alone, so the target remains overdue until a report arrives.
            target->DeadReckon();
            // The row holds a copy of the position and must follow each move.
            if (const CallsignState* state = FindState(callsign))
                RefreshConflictRow(*target, *state);
        } else {
            removal.push_back(callsign);
        }
    }
    for (const std::string& callsign : removal)
        RemoveAircraft(callsign, /*keepIfMine=*/true);
    if (!removal.empty())
        Tools().RefreshAircraftList();
}

void PYMAircraftDB::RemoveAircraft(const std::string& callsign, bool keepIfMine)
{
    if (keepIfMine && OwnedByMe(callsign))
        return;

    auto it = aircraft.find(callsign);
    bool hadTarget = it != aircraft.end();
    CallsignState* state = FindState(callsign);
    if (hadTarget) {
        // The row is freed while the state still knows its index, and the table entry goes before
        // the target it points to.
        if (state != nullptr)
            EraseConflictRow(*state);
        tracked.Erase(callsign);
        aircraft.erase(it);
    }
    // The control state goes with the target, and also when a stale entry
    // exists without one, so that nothing of it outlives the aircraft.
    if (state != nullptr) {
        // The slot is released only if it still names this callsign; otherwise another aircraft's
        // number would be freed and numbersUsed would go wrong.
        if (state->targetNumber != 0 && numbersInUse[state->targetNumber] == callsign) {
            numbersInUse[state->targetNumber].clear();
            --numbersUsed;
        }
        state->targetNumber = 0;
        state->plan.reset();
        state->hasOwner = false;
        state->owner.clear();
        state->handoffTarget.clear();
        state->handoffOffer.clear();
        state->reportedCode = 0;
        state->assignedCode = 0;
        state->voiceType = VoiceTypeNone;
        state->temporaryAltitude = 0;
        state->scratchpad.clear();
        state->inConflict = false;
        state->conflictPartner.clear();
        state->pointout = false;
        state->modelInfo.reset();
    }
    requestList.erase(callsign);

    if (hadTarget) {
        // Bulk clearing passes keepIfMine as false, which also skips the list refresh for each
        // aircraft; Clear refreshes once at the end.
        if (keepIfMine)
            Tools().RefreshAircraftList();
        Tools().OnAircraftRemoved(callsign);
    }
}

void PYMAircraftDB::Clear()
{
    // RemoveAircraft erases from the map and uses the callsign afterwards, so it needs copies that
    // survive the erase.
    std::vector<std::string> callsigns;
    callsigns.reserve(aircraft.size());
    for (const auto& entry : aircraft)
        callsigns.push_back(entry.first);
    for (const std::string& callsign : callsigns)
        RemoveAircraft(callsign, /*keepIfMine=*/false);
    aircraft.clear();
    tracked.Clear();
    // Rows point at state entries, so they are emptied before the states below are erased.
    conflictRows.clear();
    rowAltitudes.clear();
    rowTakesPart.clear();
    conflictGrid.Clear();

    // Only the codes this client picked survive: they tell an aircraft that
    // comes back which code it was given.
    lastFound = states.end();
    // The cached iterator was reset first, because erasing its entry would leave it dangling.
    // Erase returns the next entry, so only the keeping path advances by itself.
    for (auto it = states.begin(); it != states.end();) {
        int16_t picked = it->second.pickedCode;
        if (picked == 0) {
            it = states.erase(it);
            continue;
        }
        // Assigning a fresh state resets the fields in one go; the picked code is then put back.
        it->second = CallsignState{};
        it->second.pickedCode = picked;
        ++it;
    }
    requestList.clear();
    // The strings are emptied but the table keeps its size, because numbers index it directly.
    std::fill(numbersInUse.begin(), numbersInUse.end(), std::string());
    numbersUsed = 0;
    Tools().RefreshAircraftList();
}

// ---- Lookups ----

PYMAircraft* PYMAircraftDB::FindAircraft(const std::string& callsign) const
{
    const Tracked* found = tracked.Find(callsign);
    return found != nullptr ? found->target : nullptr;
}

PYMAircraftDB::TargetFacts PYMAircraftDB::GetTargetFacts(const std::string& callsign) const
{
    // A callsign without state reads as a fresh one: its fields are the
    // getters' defaults.
    static const CallsignState absent;
    const CallsignState* found = FindState(callsign);
    const CallsignState& state = found != nullptr ? *found : absent;
    // Filled by position, so this order must match the members of TargetFacts. Several neighbours
    // at the end are flags, and swapping two of them would still compile.
    return {state.plan ? *state.plan : FlightPlanOf(callsign),
            state.scratchpad,
            state.weightClass,
            state.owner,
            state.handoffTarget,
            state.temporaryAltitude,
            state.targetNumber,
            state.voiceType,
            state.assignedCode,
            state.pickedCode,
            state.nearestBearing,
            state.nearestDistance,
            state.departureDistance,
            state.pointout,
            state.heavy,
            state.inConflict,
            !state.handoffOffer.empty(),
            state.belowFloor};
}

uint16_t PYMAircraftDB::GetTargetNumber(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr ? state->targetNumber : 0;
}

// Turns a typed target number into the callsign that holds it. Any other text comes back
// unchanged, so callers can pass callsigns too: 012 is below 100 and is returned as typed.
std::string PYMAircraftDB::ResolveTargetNumber(const std::string& text) const
{
    if (text.size() != 3)
        return text;
    int number = AtoI(text);
    // The range is tested before the table is indexed.
    if (number < kFirstTargetNumber || number > kLastTargetNumber || numbersInUse[number].empty())
        return text;
    return numbersInUse[number];
}

std::vector<std::string> PYMAircraftDB::MatchCallsigns(const std::string& text) const
{
    std::string upper = ToUpper(text);
    std::vector<std::string> matches;
    for (const auto& entry : aircraft) {
        const std::string& callsign = entry.first;
        // An exact match wins alone and discards partial ones already collected: N12 gives just
        // N12 even when N123 is present. Empty text is contained in every callsign, so it matches
        // all targets.
        if (callsign == upper)
            return {callsign};
        if (callsign.find(upper) != std::string::npos)
            matches.push_back(callsign);
    }
    return matches;
}

double PYMAircraftDB::GetDestinationDistance(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    // 0.0 means there is no state entry, while a state whose distance is not known yet answers
    // -1.0.
    return state != nullptr ? state->destinationDistance : 0.0;
}

double PYMAircraftDB::GetDepartureDistance(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr ? state->departureDistance : 0.0;
}

double PYMAircraftDB::GetNearestVisCenterBearing(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr ? state->nearestBearing : 45.0;
}

double PYMAircraftDB::GetNearestVisCenterDistance(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr ? state->nearestDistance : 1.0;
}

bool PYMAircraftDB::IsBelowRadarFloor(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr && state->belowFloor;
}

void PYMAircraftDB::UpdateAirportDistances(const std::string& callsign)
{
    const PYMAircraft* target = FindAircraft(callsign);
    CallsignState* state = FindState(callsign);
    if (target != nullptr && state != nullptr)
        UpdateAirportDistances(*target, *state);
}

void PYMAircraftDB::UpdateAirportDistances(const PYMAircraft& target, CallsignState& state)
{
    if (!state.plan)
        return;
    const FlightPlan& plan = *state.plan;
    // The placeholder plan ends here with both airports empty. An airport that cannot be found
    // likewise leaves the earlier distance in place.
    if (plan.departure.empty() && plan.destination.empty())
        return;
    GeoPoint origin = Display().MainScopeSceneOrigin();
    // Shifted by the scene origin so that the target is measured in the same coordinates as the
    // scope's named points.
    GeoPoint position = target.GetPosition(origin.x, origin.y);
    double scale = LongitudeScale();
    if (!plan.departure.empty()) {
        if (std::optional<GeoPoint> airport = Display().MainScopeFindNamedPoint(plan.departure))
            state.departureDistance = 60.0 * ScaledDistance(airport->x, airport->y, position.x, position.y, scale);
    }
    if (!plan.destination.empty()) {
        if (std::optional<GeoPoint> airport = Display().MainScopeFindNamedPoint(plan.destination))
            state.destinationDistance = 60.0 * ScaledDistance(airport->x, airport->y, position.x, position.y, scale);
    }
}

// ---- Conflict rows ----

namespace {

// Rounds up to whole blocks: if a block were 8 rows, 9 rows would give 16, 8 would give 8 and 0
// would give 0.
size_t WholeBlocks(size_t rows)
{
    return (rows + PYMAircraftDB::kConflictBlock - 1) / PYMAircraftDB::kConflictBlock * PYMAircraftDB::kConflictBlock;
}

}  // namespace

void PYMAircraftDB::InsertConflictRow(const std::string& callsign, PYMAircraft& target, CallsignState& state)
{
    // The index in the state is the link from a target to its row. RefreshConflictRow finds the
    // row through it, so it is set before that call.
    state.conflictRow = static_cast<int>(conflictRows.size());
    conflictRows.push_back({});
    conflictRows.back().state = &state;
    conflictRows.back().callsign = &callsign;
    size_t padded = WholeBlocks(conflictRows.size());
    if (rowAltitudes.size() < padded) {
        // The two arrays run parallel to the rows but are padded to whole blocks; zero in
        // rowTakesPart keeps the padding out of the check.
        rowAltitudes.resize(padded, 0);
        rowTakesPart.resize(padded, 0);
    }
    RefreshConflictRow(target, state);
}

// Keeps the rows dense by moving the last one into the gap. Erasing row 1 of 0 to 4 copies row 4
// to 1, points its state at 1, renumbers it in the grid and clears slot 4.
void PYMAircraftDB::EraseConflictRow(CallsignState& state)
{
    int index = state.conflictRow;
    if (index < 0 || index >= static_cast<int>(conflictRows.size()))
        return;
    int last = static_cast<int>(conflictRows.size()) - 1;
    // Done before Renumber, so that the moved row does not take a number still in use in the grid.
    conflictGrid.Remove(index);
    if (index != last) {
        conflictRows[index] = conflictRows[last];
        rowAltitudes[index] = rowAltitudes[last];
        rowTakesPart[index] = rowTakesPart[last];
        conflictRows[index].state->conflictRow = index;
        conflictGrid.Renumber(last, index);
    }
    conflictRows.pop_back();
    // The freed slot stays in its block as a row that takes no part.
    rowAltitudes[last] = 0;
    rowTakesPart[last] = 0;
    size_t padded = WholeBlocks(conflictRows.size());
    rowAltitudes.resize(padded);
    rowTakesPart.resize(padded);
    // Marks the state as having no row, so a second erase or a refresh does nothing.
    state.conflictRow = -1;
}

void PYMAircraftDB::RefreshConflictRow(const PYMAircraft& target, const CallsignState& state)
{
    int index = state.conflictRow;
    if (index < 0 || index >= static_cast<int>(conflictRows.size()))
        return;
    ConflictRow& row = conflictRows[index];
    rowAltitudes[index] = ClampedAltitude(target.GetAltitude());
    // Rows below the floor, slower than 50 or with transponder mode S stay in place but are
    // flagged out.
    rowTakesPart[index] = !state.belowFloor && target.GetGroundSpeed() >= 50 && target.GetTransponderMode() != 'S';
    // Continues the last altitude change by one more step: 10000 after 9500 predicts 10500.
    // Doubling in 64 bits avoids overflow before the clamp.
    row.predictedAltitude =
        ClampedAltitude(2 * static_cast<int64_t>(target.GetAltitude()) - target.GetPreviousAltitude());
    GeoPoint position = target.GetPosition(0.0, 0.0);
    row.x = position.x;
    row.y = position.y;
    // Placed only after the altitude and flag above are set, since the grid is given both.
    if (conflictSearch == ConflictSearch::Grid)
        conflictGrid.Place(index, row.x, row.y, rowAltitudes[index], rowTakesPart[index] != 0);
    // The same 5-second step as in DeadReckon. Here dx is stored without the division by the
    // longitude scale, so offsetX is not in the units of row.x.
    auto [dx, dy] = OffsetByBearing(target.GetGroundSpeed() / 3600.0 / 60.0 * 5.0, target.GetTrack());
    row.offsetX = dx;
    row.offsetY = dy;
    row.squawk = target.GetSquawk();
}
