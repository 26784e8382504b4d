#pragma once
// The traffic picture and the coordination state of every pilot callsign:
// the targets fed by position reports, their target numbers and flight plans,
// ownership, handoffs and pointouts, coordination values, squawk assignment,
// conflict alert, the request list, statistics, and the aircraft type data
// and model information.
//
// One instance for the life of the program (gAircraftDB); user-interface
// thread only. Members are keyed by the callsign exactly as received or typed.
// "Me" is the settings string "Callsign"; operations that take a sender treat
// me as the user's own change (control check, counting, sending through the
// network) and anyone else as a received value, stored without checks.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/AircraftTypeData.h"
#include "model/ConflictGrid.h"
#include "model/FlightPlan.h"
#include "model/PYMAircraft.h"
#include "model/PositionReport.h"
#include "model/TargetIndex.h"
#include "util/Result.h"

class PYMAircraftDB {
public:
    using AircraftMap = std::map<std::string, std::unique_ptr<PYMAircraft>>;
    // Callsigns are kept to this length, as the network carries them.
    static constexpr size_t kMaxCallsignLength = 31;

    PYMAircraftDB();
    virtual ~PYMAircraftDB();
    PYMAircraftDB(const PYMAircraftDB&) = delete;
    PYMAircraftDB& operator=(const PYMAircraftDB&) = delete;

    // ---- Position intake, sweep and lookups ----

    // A pilot's "@" (tilde false) or "~" (tilde true) report, while connected.
    // Reports of callsigns longer than 31 characters are dropped.
    void OnPositionReport(const std::string& callsign, const PositionReport& report, bool tilde);
    // From every tenth frame tick: the sweep of silent targets when more than
    // 5 s passed since the last, and the request-list reminder.
    void Tick();
    // Deletes the target and the callsign's control state; with keepIfMine a
    // target I track stays.
    void RemoveAircraft(const std::string& callsign, bool keepIfMine);
    // Removes every target and all per-callsign state (picked codes, the
    // statistics and the type data stay).
    void Clear();
    // The connection ended (disconnect, failure or kill): nothing of the old
    // traffic picture may outlive it. The same as Clear.
    void OnConnectionEnded() { Clear(); }

    PYMAircraft* FindAircraft(const std::string& callsign) const;
    bool AircraftExists(const std::string& callsign) const { return aircraft.count(callsign) != 0; }
    AircraftMap::const_iterator Begin() const { return aircraft.begin(); }
    bool IsEnd(AircraftMap::const_iterator it) const { return it == aircraft.end(); }
    size_t Count() const { return aircraft.size(); }

    // 100 to 999; 0 when the callsign has none (all 900 were in use).
    uint16_t GetTargetNumber(const std::string& callsign) const;
    // A three-character text whose number is a target number in use gives
    // that target's callsign; any other text comes back unchanged.
    std::string ResolveTargetNumber(const std::string& text) const;
    // The callsigns containing the upper-cased text, in callsign order; an
    // exact match alone when there is one.
    std::vector<std::string> MatchCallsigns(const std::string& text) const;
    // Nautical miles to the filed airports; -1 when not computed for a
    // target, 0 for a callsign that never had one (as if an entry of 0 were
    // made for it, without making one: a lookup creates no aircraft state).
    double GetDestinationDistance(const std::string& callsign) const;
    double GetDepartureDistance(const std::string& callsign) const;
    // Towards the nearest visibility centre of the main scope: bearing in
    // degrees (45 when not computed) and distance in degrees of latitude on
    // the scope's plane (1.0 when not computed).
    double GetNearestVisCenterBearing(const std::string& callsign) const;
    double GetNearestVisCenterDistance(const std::string& callsign) const;
    bool IsBelowRadarFloor(const std::string& callsign) const;
    void UpdateAirportDistances(const std::string& callsign);

    // What the target manager reads of one callsign in every frame, found
    // with one search instead of one per getter; each field holds what its
    // getter gives (for a callsign without state, the getters' defaults).
    // The references point into the database and last until it next changes.
    struct TargetFacts {
        const FlightPlan& plan;        // FlightPlanOf
        const std::string& scratchpad;
        const std::string& weightClass;
        const std::string& owner;
        const std::string& handoffTarget;
        int32_t temporaryAltitude;
        uint16_t targetNumber;
        int32_t voiceType;
        int16_t assignedSquawk;
        int16_t pickedSquawk;          // IsAutoAssignedSquawk(code): code != 0 and code == pickedSquawk
        double nearestVisCenterBearing;
        double nearestVisCenterDistance;
        double departureDistance;
        bool pointoutPending;
        bool heavy;
        bool inConflict;
        bool handoffOffered;           // HasHandoffOffer
        bool belowRadarFloor;
    };
    TargetFacts GetTargetFacts(const std::string& callsign) const;

    // ---- Ownership, handoffs and pointouts ----

    // Whether I may change the callsign's values; otherwise an error line
    // ("Invalid control.", "Aircraft not found.", "Not your control.").
    bool CheckControl(const std::string& callsign);
    // Starts a track, accepts an offer, or takes back my pending handoff.
    void StartTrack(const std::string& callsign);
    void InitiateHandoff(const std::string& callsign, const std::string& sectorId);
    void HandoffAllTracks(const std::string& sectorId);
    // from = me: drops my track or refuses an offer; anyone else: a received "DR".
    void DropTrack(const std::string& callsign, const std::string& from);
    void QuickLook(const std::string& controller);

    void OnTrackedBy(const std::string& callsign, const std::string& controller);
    void OnHandoffAccepted(const std::string& callsign, const std::string& acceptor);
    void OnHandoffRefused(const std::string& callsign, const std::string& from);
    void OnHandoffRequest(const std::string& callsign, const std::string& from);
    void OnPointout(const std::string& callsign, const std::string& from);
    void OnWhoHas(const std::string& callsign, const std::string& asker);
    void OnDepartureListPush(const std::string& callsign, const std::string& from);
    // A controller left: its tracks become untracked and its offers are withdrawn.
    void ReleaseControllerTracks(const std::string& controller);

    std::string GetOwner(const std::string& callsign) const;
    std::string GetHandoffTarget(const std::string& callsign) const;
    bool HasHandoffOffer(const std::string& callsign) const;
    // The controller offering the callsign to me; empty when none.
    std::string GetHandoffOffer(const std::string& callsign) const;
    bool AnyHandoffOffer() const;
    bool IsPointoutPending(const std::string& callsign) const;
    void ClearPointout(const std::string& callsign);
    void ClearAllPointouts();

    // ---- Flight plans and coordination values ----

    // A copy of the stored plan, or the placeholder.
    FlightPlan GetFlightPlan(const std::string& callsign) const;
    // The stored plan or the placeholder itself, for readers of every
    // target in every frame; valid until the database next changes.
    const FlightPlan& FlightPlanOf(const std::string& callsign) const;
    bool HasFiledFlightPlan(const std::string& callsign) const;
    // A plan received from the network.
    void OnFlightPlan(const std::string& callsign, FlightPlan plan);
    void AmendFlightPlan(const std::string& callsign, FlightPlan plan);
    void AssignCruiseAltitude(const std::string& callsign, int32_t altitude);
    void AmendRoute(const std::string& callsign, const std::string& route);
    void AmendRemarks(const std::string& callsign, const std::string& remarks);
    void SetScratchpad(const std::string& callsign, const std::string& from, const std::string& text,
                       bool refreshEditor);
    std::string GetScratchpad(const std::string& callsign) const;
    void SetTemporaryAltitude(const std::string& callsign, const std::string& from, int32_t altitude);
    int32_t GetTemporaryAltitude(const std::string& callsign) const;
    // Code -1 from me picks a free code of my position's range.
    void SetBeaconCode(const std::string& callsign, const std::string& from, int16_t code);
    void SetVoiceType(const std::string& callsign, const std::string& from, int32_t type);
    int32_t GetVoiceType(const std::string& callsign) const;
    bool IsHeavy(const std::string& callsign) const;
    std::string GetWeightClass(const std::string& callsign) const;

    // ---- Squawk codes ----

    // A free code of the range, sequential or random by "AssignSquawksRandomly";
    // 0 after an error line when there is none.
    int16_t AssignSquawk(int16_t low, int16_t high);
    int16_t PickRandomSquawk(int16_t low, int16_t high);
    int16_t GetAssignedSquawk(const std::string& callsign) const;
    int16_t GetReportedSquawk(const std::string& callsign) const;
    std::string FindCallsignBySquawk(int16_t code) const;
    bool IsAutoAssignedSquawk(const std::string& callsign, int16_t code) const;
    int16_t GetLastSequentialSquawk() const { return lastSequentialCode; }

    // ---- Conflict alert ----

    void CheckConflicts(const std::string& callsign);
    bool IsInConflict(const std::string& callsign) const;
    // The aircraft the callsign conflicts with; empty when none.
    std::string GetConflictPartner(const std::string& callsign) const;
    bool IsAlertPending() const { return alertPending; }
    // Stops every sound and clears the pending alert.
    void SilenceAlert();
    // How a report's conflict check finds the traffic near it: through the
    // grid of the lateral minimum, or by a look at every target. Both give
    // the same results; tests and benchmarks hold the grid against the scan.
    enum class ConflictSearch { Grid, Scan };
    void SetConflictSearch(ConflictSearch search);

    // ---- Request list and statistics ----

    void ToggleRequest(const std::string& callsign);
    int64_t GetRequestTime(const std::string& callsign) const;
    bool HasRequests() const { return !requestList.empty(); }
    void RemindRequestList();
    // Whether a was put on the request list before b (absent counts as 0).
    bool RequestTimeLess(const std::string& a, const std::string& b) const;
    void ShowStatistics();
    void ResetStatistics();

    // ---- Type data and model information ----

    // Loads "aircraft_info.dat" of the data folder. When it cannot be read
    // (missing, not a regular file) the table is kept and the error says why.
    Status LoadAircraftInfo();
    // The pilot client's answer to the plane-information request, as key and
    // value pairs ("EQUIPMENT", "AIRLINE", "LIVERY"; others ignored).
    void OnModelInfo(const std::string& callsign, const std::vector<std::pair<std::string, std::string>>& pairs);
    // Asks once more for every target whose model information has not come.
    void RequestMissingModelInfo();
    void ShowTypeInfo(const std::string& text, bool byCallsign);
    void ShowModelInfo(const std::string& callsign);
    const AircraftTypeTable& GetTypeTable() const { return typeTable; }
    std::optional<ModelInfo> GetModelInfo(const std::string& callsign) const;

    // Rows of the conflict check's first pass are kept in blocks of this many.
    static constexpr size_t kConflictBlock = 16;

    // The eight statistics counters.
    struct Counters {
        int32_t handoffsInitiated = 0;
        int32_t handoffsAccepted = 0;
        int32_t handoffsRefused = 0;
        int32_t scratchpadsAssigned = 0;
        int32_t squawksAssigned = 0;
        int32_t tempAltitudesAssigned = 0;
        int32_t cruiseAltitudesAssigned = 0;
        int32_t conflictsDetected = 0;
    };
    const Counters& GetCounters() const { return counters; }

private:
    // Everything kept per callsign. A field "present" flag marks entries whose
    // existence matters; the rest read as their defaults when absent. What
    // every position report reads or writes comes first, within two or three
    // cache lines, then the plan, whose presence and airports every report
    // also reads.
    struct CallsignState {
        bool hasOwner = false;
        bool belowFloor = false;
        bool inConflict = false;
        int16_t reportedCode = 0;
        int conflictRow = -1;  // index into the conflict rows while it has a target
        // 0 until the callsign gets a target, which sets both to -1.
        double destinationDistance = 0.0;
        double departureDistance = 0.0;
        double nearestBearing = 45.0;
        double nearestDistance = 1.0;
        std::string owner;
        std::string conflictPartner;
        std::optional<FlightPlan> plan;
        std::string handoffTarget;  // sector ID I am handing it off to
        std::string handoffOffer;   // controller offering it to me
        int16_t assignedCode = 0;
        int16_t pickedCode = 0;
        int32_t voiceType = VoiceTypeNone;
        int32_t temporaryAltitude = 0;
        std::string scratchpad;
        std::string autoStripKey;
        std::optional<ModelInfo> modelInfo;
        bool heavy = false;
        std::string weightClass;
        bool pointout = false;
        uint16_t targetNumber = 0;
    };

    // What the conflict check reads of every target, in arrays in no
    // particular order (a removal moves the last row into the gap). The first
    // pass of a check reads only the altitudes and participation flags, so
    // that a report's pass over all traffic stays in cache and needs no
    // branch; the other values are read for the few vertically close pairs.
    // A row fills one cache line, so that a report's refresh writes one.
    struct alignas(64) ConflictRow {
        CallsignState* state;
        const std::string* callsign;
        double x;
        double y;
        double offsetX;  // 5-second move, before division by the longitude scale
        double offsetY;
        int32_t predictedAltitude;  // the last climb or descent repeated once
        int16_t squawk;
    };
    // The settings a report's checks read, read once per report.
    struct ConflictSettings {
        int32_t caFloor;
        int64_t vertical;
        double lateral;
        std::string me;
    };

    const CallsignState* FindState(const std::string& callsign) const;
    CallsignState* FindState(const std::string& callsign);
    CallsignState& State(const std::string& callsign);
    bool IsMe(const std::string& callsign) const;
    std::string Me() const;
    bool OwnedByMe(const std::string& callsign) const;

    uint16_t NewTargetNumber(const std::string& callsign);
    void SweepStale();
    void UpdateNearestVisCenter(CallsignState& state, const PositionReport& report);
    void CheckLanding(const std::string& callsign, const CallsignState& state, const PositionReport& report);
    void UpdateAirportDistances(const PYMAircraft& target, CallsignState& state);
    ConflictSettings ReadConflictSettings() const;
    void CheckConflicts(const PYMAircraft& target, CallsignState& state, const ConflictSettings& settings);
    // Offers consider(row) each row that takes part and whose altitude is
    // within the vertical window, by a look at every row.
    template <typename Consider>
    void ConsiderEveryRow(int32_t altitude, uint32_t bias, uint32_t window, Consider&& consider);

    void InsertConflictRow(const std::string& callsign, PYMAircraft& target, CallsignState& state);
    void RefreshConflictRow(const PYMAircraft& target, const CallsignState& state);
    void EraseConflictRow(CallsignState& state);

    void StorePlan(const std::string& callsign, const FlightPlan& plan);
    FlightPlan StoredPlanOrEmpty(const std::string& callsign) const;
    void ReloadEditorIfShowing(const std::string& callsign);
    void AddAutomaticStrip(const std::string& callsign, const FlightPlan& plan);
    std::vector<bool> CodesInUse() const;
    void SetAlertPending(bool pending);
    bool IsUsableCode(int code, const std::vector<bool>& inUse) const;

    AircraftMap aircraft;
    std::map<std::string, CallsignState> states;
    // Each target and its state by callsign: a report finds both in one hash
    // look-up, where the ordered maps take a dozen dependent steps each at
    // thousands of targets. An entry comes and goes with its target; the
    // state it points to outlives the target (only Clear erases states, after
    // removing every target).
    struct Tracked {
        PYMAircraft* target = nullptr;
        CallsignState* state = nullptr;
    };
    TargetIndex<Tracked> tracked;
    // The entry FindState found last (end: none): the target manager asks a
    // dozen facts of one callsign in a row every frame, and the callsigns in
    // order. Entries are erased only by Clear, which forgets it.
    mutable std::map<std::string, CallsignState>::const_iterator lastFound = states.end();
    std::vector<std::string> numbersInUse;  // index = target number, empty = free
    int numbersUsed = 0;
    std::vector<ConflictRow> conflictRows;
    std::vector<int32_t> rowAltitudes;  // altitudes clamped to +-1e9 ft, so differences fit 32 bits
    std::vector<uint8_t> rowTakesPart;  // reported above the radar floor, 50 kt or more, not on standby
    std::vector<uint8_t> closeRows;     // scratch space of the conflict check
    ConflictGrid conflictGrid;          // the rows by place, kept while the grid is in use
    ConflictSearch conflictSearch = ConflictSearch::Grid;
    int64_t lastSweepTime = 0;
    bool alertPending = false;
    std::map<std::string, int64_t> requestList;
    int64_t lastReminderTime = 0;
    int16_t lastSequentialCode = 0;
    AircraftTypeTable typeTable;
    std::set<std::string> seenSet;
    std::set<std::string> trackedSet;
    std::set<std::string> amendedSet;
    Counters counters;
    // Draws in 0..32767, the range the target-number and squawk draws assume.
    std::minstd_rand random;
};

// The database of the process; the destructor of the installed one resets it to null.
extern PYMAircraftDB* gAircraftDB;

// Request-list order for sorting callsigns: a before b when a was put on the
// list earlier (reads gAircraftDB; false without one).
bool RequestTimeLess(const std::string& a, const std::string& b);
