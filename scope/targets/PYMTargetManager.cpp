// The target manager's frame: the walk over the aircraft database that fills
// one record per aircraft, the automatic data-block rules and filters, the
// dragged tag, and the hand-over to the builder and the painter.
#include "scope/targets/PYMTargetManager.h"

#include <algorithm>
#include <vector>

#include "model/PYMAircraft.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMController.h"
#include "model/PYMControllerDB.h"
#include "platform/Clock.h"
#include "scope/PYMDisplayScope.h"
#include "scope/targets/TargetDrawListHash.h"
#include "scope/targets/TargetPainter.h"
#include "scope/targets/TargetRecordRules.h"
#include "settings/PYMProfile.h"
#include "util/Format.h"
#include "util/FrameHash.h"
#include "util/Text.h"
#include "util/ToolServices.h"

namespace {

// The blink phase counts from the program's start: the first scope made.
int64_t ProgramStartMs()
{
    static const int64_t start = MonotonicMs();
    return start;
}

int BuilderModeOf(int mode)
{
    return mode >= 1 && mode <= 11 ? mode : 5;
}

bool AircraftExists(const std::string& callsign)
{
    return gAircraftDB != nullptr && gAircraftDB->FindAircraft(callsign) != nullptr;
}

std::string ProfileString(const char* key)
{
    return gProfile != nullptr ? gProfile->GetString(key) : std::string();
}

// The position ID of the controller holding a sector ID; "??" when none.
std::string PositionIdOfSector(const std::string& sectorId)
{
    if (gControllerDB == nullptr)
        return "??";
    std::string callsign = gControllerDB->FindCallsignBySectorId(sectorId);
    const PYMController* controller = callsign.empty() ? nullptr : gControllerDB->FindController(callsign);
    return PYMController::GetPositionIdOrUnknown(controller);
}

}  // namespace

// What every record of a frame shares, read once before the walk, and what
// the walk learns once for many records.
struct TargetFrameFacts {
    TargetSettings* settings = nullptr;
    int radarMode = 1;
    std::string me;
    std::string myPositionId;
    bool seeAll = false;
    bool realisticTags = false;
    std::vector<std::string> departureFields;
    bool quicklook = false;
    bool filtersActive = true;
    int floor = 0;
    int ceiling = 0;
    bool showTargetsAboveCeiling = true;
    bool showTagsAboveCeiling = true;
    bool showTargetsBelowFloor = true;
    bool showTagsBelowFloor = true;
    std::string asel;
    double magneticVariation = 0.0;
    GeoPoint origin;
    int16_t blinkPhase = 1;
    int32_t vectorLength = 0;
    uint32_t positionSymbolColor = 0;
    uint32_t targetSymbolColor = 0;
    uint32_t primaryTargetColor = 0;
    uint32_t historyTrailColor = 0;
    uint32_t vectorLineColor = 0;
    // How many aircraft report each code, by the code's 16 bits, counted up
    // to 2: a code that two share marks both.
    const std::vector<uint8_t>* squawkReports = nullptr;
    // The owners met so far in the walk and their controllers (null: not on
    // the network). A few controllers own most targets, and the controller
    // database does not change while the targets are laid out.
    struct Owner {
        std::string callsign;
        const PYMController* controller;
    };
    std::vector<Owner> owners;

    bool IsShared(int16_t squawk) const { return (*squawkReports)[static_cast<uint16_t>(squawk)] > 1; }
    const PYMController* ControllerOf(const std::string& owner)
    {
        for (const Owner& known : owners) {
            if (known.callsign == owner)
                return known.controller;
        }
        const PYMController* controller = gControllerDB != nullptr ? gControllerDB->FindController(owner) : nullptr;
        owners.push_back({owner, controller});
        return controller;
    }
};

PYMTargetManager::PYMTargetManager(ScopeHost* display, PYMDisplayScope* scope, int radarMode)
    : display(display), scope(scope), builderMode(BuilderModeOf(radarMode)), builder(CreateTargetBuilder(radarMode))
{
    ProgramStartMs();
}

PYMTargetManager::~PYMTargetManager()
{
    DropPreparedFrame();
}

void PYMTargetManager::SetRadarMode(int mode)
{
    builderMode = BuilderModeOf(mode);
    builder = CreateTargetBuilder(mode);
    ++layoutGeneration;
}

// ---- Per-callsign state ----

const std::vector<PYMTargetManager::TargetState*>& PYMTargetManager::AllStates()
{
    // Entries are never removed and their nodes never move: the same count
    // holds the same states.
    if (allStates.size() != states.size()) {
        allStates.clear();
        for (auto& entry : states)
            allStates.push_back(&entry.second);
    }
    return allStates;
}

const PYMTargetManager::TargetState* PYMTargetManager::FindState(const std::string& callsign) const
{
    auto found = states.find(callsign);
    return found != states.end() ? &found->second : nullptr;
}

int PYMTargetManager::TagPositionOf(TargetState& state)
{
    if (state.tagPosition == 0) {
        int position = gProfile != nullptr ? gProfile->GetInt("TagPosition") : 6;
        state.tagPosition = position >= 1 && position <= 9 ? position : 6;
    }
    return state.tagPosition;
}

int16_t PYMTargetManager::LeaderLengthOf(TargetState& state)
{
    if (!state.leaderLength)
        state.leaderLength = static_cast<int16_t>(gProfile != nullptr ? gProfile->GetInt("LeaderLength") : 0);
    return *state.leaderLength;
}

int PYMTargetManager::GetTagPosition(const std::string& callsign)
{
    return TagPositionOf(State(callsign));
}

int16_t PYMTargetManager::GetLeaderLength(const std::string& callsign)
{
    return LeaderLengthOf(State(callsign));
}

TagRect PYMTargetManager::GetTagRect(const std::string& callsign) const
{
    const TargetState* state = FindState(callsign);
    return state != nullptr ? state->tagRect : kEmptyTagRect;
}

bool PYMTargetManager::HasExtendedDataBlock(const std::string& callsign) const
{
    const TargetState* state = FindState(callsign);
    return state != nullptr && state->extendedDataBlock;
}

bool PYMTargetManager::WasDrawn(const std::string& callsign) const
{
    const TargetState* state = FindState(callsign);
    return state != nullptr && state->drawn;
}

bool PYMTargetManager::HasFullDataBlock(const std::string& callsign) const
{
    const TargetState* state = FindState(callsign);
    return state != nullptr && state->fullDataBlock;
}

void PYMTargetManager::ShowFullDataBlock(const std::string& callsign)
{
    std::string upper = ToUpper(callsign);
    if (!AircraftExists(upper))
        return;
    TargetState& state = State(upper);
    state.fullDataBlock = true;
    state.forcedDataBlock = true;
}

void PYMTargetManager::ToggleFullDataBlock(const std::string& callsign)
{
    std::string upper = ToUpper(callsign);
    if (!AircraftExists(upper))
        return;
    TargetState& state = State(upper);
    state.fullDataBlock = !state.fullDataBlock;
    state.forcedDataBlock = state.fullDataBlock;
    if (!state.fullDataBlock)
        gAircraftDB->ClearPointout(upper);
}

void PYMTargetManager::Declutter()
{
    for (auto& [callsign, state] : states) {
        state.fullDataBlock = false;
        state.forcedDataBlock = false;
    }
    if (gAircraftDB != nullptr)
        gAircraftDB->ClearAllPointouts();
}

bool PYMTargetManager::ToggleSeparationRings()
{
    showSeparationRings = !showSeparationRings;
    return showSeparationRings;
}

// ---- The frame ----

namespace {

// The frame's list and the painter's storage, kept so that they are reused.
// Frames are laid out and drawn one at a time on the user-interface thread,
// so the target managers of every display share them.
struct FrameStorage {
    TargetDrawList list;
    TargetPaintBuffers buffers;
    // The manager whose prepared frame the list holds; null when none waits.
    const PYMTargetManager* preparedBy = nullptr;
};

FrameStorage& SharedFrameStorage()
{
    static FrameStorage storage;
    return storage;
}

}  // namespace

void PYMTargetManager::DrawTargets(bool onlyChange)
{
    FrameStorage& frame = SharedFrameStorage();
    const TileMask* changed = onlyChange ? PreparedChange() : nullptr;
    if (frame.preparedBy != this) {
        WalkFrame();
        Summarize(kept, nullptr);
    }
    frame.preparedBy = nullptr;
    if (scope == nullptr)
        return;
    const DisplayFonts fonts = scope->GetFonts();
    std::span<const uint8_t> paint;
    if (changed != nullptr) {
        // Only the targets whose box touches a changed tile, and of those the
        // items that do; the others' pixels are on the screen already.
        paintItems.assign(kept.ItemCount(), 0);
        const TextReach& reach = layoutReach;
        for (const TargetItems& target : walkItems) {
            if (!changed->Touches(target.state->laidBox))
                continue;
            for (uint32_t item = target.first; item < target.last; ++item) {
                PixelBox box;
                paintItems[item] = !ItemBox(kept, item, reach, box) || changed->Touches(box) ? 1 : 0;
            }
        }
        paint = paintItems;
    }
    // The 3D view's aircraft models come from the scope's model list.
    unsigned modelList = scope->GetRadarMode() == 6 ? scope->GetAircraftModelList() : 0;
    PaintTargetDrawList(kept, fonts, modelList, &frame.buffers, &scope->GetTargetStamps(),
                        &scope->GetTargetTextLayers(), paint, changed);
    KeepDrawnSummaries();
}

void PYMTargetManager::PrepareFrame(FrameHash& hash)
{
    WalkFrame();
    SharedFrameStorage().preparedBy = this;
    Summarize(kept, &hash);
}

void PYMTargetManager::WalkFrame()
{
    FrameStorage& frame = SharedFrameStorage();
    frame.list.Clear();
    LayOutTargets(frame.list);
    // The walk's items become those kept; the list takes the storage of
    // the ones before, for the next walk of any display.
    std::swap(kept, frame.list);
    keptWalk = walks;
}

const TileMask* PYMTargetManager::PreparedChange() const
{
    if (SharedFrameStorage().preparedBy != this || !changeKnown)
        return nullptr;
    // Past about two thirds of the view, the tiles cost more than they save.
    if (change.MarkedCount() * 3 > change.TileCount() * 2)
        return nullptr;
    return &change;
}

void PYMTargetManager::Summarize(const TargetDrawList& list, FrameHash* hash)
{
    walkSummarized = false;
    changeKnown = false;
    if (scope == nullptr)
        return;
    const ScopeView& view = scope->GetView();
    const int width = view.viewportWidth;
    const int height = view.viewportHeight;
    const bool flat = scope->GetRadarMode() != 6;
    // The walk's targets must hold the whole list, in order; a 3D list is
    // hashed whole and has no boxes.
    size_t covered = 0;
    for (const TargetItems& target : walkItems)
        covered = target.first == covered ? target.last : list.ItemCount() + 1;
    if (!flat || covered != list.ItemCount()) {
        if (hash != nullptr)
            AddTargetListToHash(*hash, list, width, height, flat);
        return;
    }
    const TextReach& reach = layoutReach;
    bool known = true;
    for (const TargetItems& target : walkItems) {
        TargetState& state = *target.state;
        // A layout taken over keeps the hash and box of its items.
        if (target.laid) {
            // A target with nothing in view adds nothing: a report far
            // outside the view leaves the frame as it was.
            state.laidHash = TargetItemsHash(list, target.first, target.last, width, height);
            state.laidBox = {};
            state.boxKnown = true;
            for (uint32_t item = target.first; item < target.last && state.boxKnown; ++item) {
                PixelBox box;
                state.boxKnown = ItemBox(list, item, reach, box);
                state.laidBox.Add(box);
            }
        }
        known = known && state.boxKnown;
        if (hash != nullptr && state.laidHash != 0)
            hash->Add(state.laidHash);
        state.walk = walks;
    }
    walkSummarized = known;
    if (!known || !drawnKnown)
        return;
    change.Reset(width, height);
    for (TargetState* state : AllStates()) {
        const bool laid = state->walk == walks;
        const uint64_t now = laid ? state->laidHash : 0;
        if (now == state->drawnHash)
            continue;
        change.Mark(state->drawnBox);
        if (laid)
            change.Mark(state->laidBox);
    }
    changeKnown = true;
}

void PYMTargetManager::KeepDrawnSummaries()
{
    drawnKnown = walkSummarized;
    changeKnown = false;
    for (TargetState* state : AllStates()) {
        const bool laid = state->walk == walks && drawnKnown;
        state->drawnHash = laid ? state->laidHash : 0;
        state->drawnBox = laid ? state->laidBox : PixelBox{};
    }
}

void PYMTargetManager::DropPreparedFrame()
{
    FrameStorage& frame = SharedFrameStorage();
    if (frame.preparedBy == this)
        frame.preparedBy = nullptr;
}

void PYMTargetManager::MoveDraggedTag()
{
    if (draggedTag.empty() || gAircraftDB == nullptr)
        return;
    const PYMAircraft* aircraft = gAircraftDB->FindAircraft(draggedTag);
    if (aircraft == nullptr)
        return;
    GeoPoint origin = scope->GetSceneOrigin();
    GeoPoint position = aircraft->GetPosition(origin.x, origin.y);
    WindowPoint target = scope->WorldToWindowTopDown(position.x, position.y);
    WindowPoint mouse = scope->GetMousePixel();
    double distance = ScaledDistance(target.x, target.y, mouse.x, mouse.y, 1.0);
    TargetState& state = State(draggedTag);
    if (distance >= 4.0) {
        // Window y counts down; the bearing wants north up.
        double bearing = BearingBetween(target.x, -target.y, mouse.x, -mouse.y, false);
        state.tagPosition = TagDirectionForBearing(bearing);
    }
    state.leaderLength = static_cast<int16_t>(DraggedLeaderLength(distance, dragOffset, scope->GetRadarMode()));
}

void PYMTargetManager::LayOutTargets(TargetDrawList& list)
{
    walkItems.clear();
    ++walks;
    if (gAircraftDB == nullptr || scope == nullptr)
        return;
    PYMAircraftDB& database = *gAircraftDB;
    // Without aircraft there is nothing to lay out; the facts of a frame,
    // read from the settings, are left unread (a disconnected program lays
    // out every display ten times a second).
    if (database.Count() == 0) {
        for (auto& entry : states)
            entry.second.drawn = false;
        if (database.IsAlertPending())
            database.SilenceAlert();
        return;
    }
    MoveDraggedTag();

    // Settings changed since the last walk, or the colour profile, leave no
    // layout to take over.
    std::string colorProfile = display != nullptr ? display->GetColorProfileName() : std::string("Default");
    if (colorProfile != settingsSource.ColorProfile() || !settings.StillHolds()) {
        settingsSource = ProfileTargetSettings(std::move(colorProfile));
        settings.Forget();
        ++layoutGeneration;
    }
    TargetFrameFacts facts;
    facts.settings = &settings;
    facts.radarMode = scope->GetRadarMode();
    facts.me = ProfileString("Callsign");
    if (gControllerDB != nullptr && !facts.me.empty())
        facts.myPositionId = gControllerDB->ComputePositionId(facts.me, Tools().PrimaryFrequency());
    facts.seeAll = display != nullptr && display->IsSeeAll();
    facts.realisticTags = UsesRealisticTags(facts.seeAll, facts.radarMode, settings);
    facts.departureFields = settings.StringList("DepartureFields");
    facts.quicklook = scope->IsQuicklookOn();
    facts.filtersActive = scope->AreFiltersActive();
    facts.floor = scope->GetAirspaceFloor();
    facts.ceiling = scope->GetAirspaceCeiling();
    facts.showTargetsAboveCeiling = scope->GetShowTargetsAboveCeiling();
    facts.showTagsAboveCeiling = scope->GetShowTagsAboveCeiling();
    facts.showTargetsBelowFloor = scope->GetShowTargetsBelowFloor();
    facts.showTagsBelowFloor = scope->GetShowTagsBelowFloor();
    facts.asel = display != nullptr ? display->ASELCallsign() : std::string();
    facts.magneticVariation = scope->GetMagneticVariation();
    facts.origin = scope->GetSceneOrigin();
    // The builders' clock counts from the start, as the blink phase does: a
    // record's phase then tells the half second a builder's clock is in.
    const int64_t sinceStartMs = MonotonicMs() - ProgramStartMs();
    facts.blinkPhase = static_cast<int16_t>(BlinkPhase(sinceStartMs));
    facts.vectorLength = settings.Int("VectorLength");
    facts.positionSymbolColor = settings.Color("ColorPositionSymbol");
    facts.targetSymbolColor = settings.Color("ColorTargetSymbol");
    facts.primaryTargetColor = settings.Color("ColorPrimaryTarget");
    facts.historyTrailColor = settings.Color("ColorHistoryTrail");
    facts.vectorLineColor = settings.Color("ColorVectorLine");
    // Counted afresh every walk: reports change codes between frames. One
    // slot per possible code is cheaper to clear than a hash map to fill.
    squawkReports.assign(1u << 16, 0);
    walkAircraft.clear();
    for (auto it = database.Begin(); !database.IsEnd(it); ++it) {
        uint8_t& reports = squawkReports[static_cast<uint16_t>(it->second->GetSquawk())];
        reports = static_cast<uint8_t>(std::min(reports + 1, 2));
        walkAircraft.emplace_back(&it->first, it->second.get());
    }
    facts.squawkReports = &squawkReports;

    TargetBuildContext context;
    context.view = scope->GetView();
    context.longitudeScale = LongitudeScale();
    context.radarMode = facts.radarMode;
    context.separationRings = showSeparationRings;
    context.clockMs = sinceStartMs;
    context.settings = &settings;
    context.database = &database;
    context.conflictAlertPending = database.IsAlertPending();
    // A layout's pixels depend on the view and the scale: the view is
    // compared field by field (0 and -0 lead to the same pixels, a NaN never
    // matches), so that any change of it, present or future field, takes a
    // new key.
    if (viewKey == 0 || !(context.view == keyView) || context.longitudeScale != keyLongitudeScale) {
        ++viewKey;
        keyView = context.view;
        keyLongitudeScale = context.longitudeScale;
    }
    if (facts.radarMode == 6) {
        context.terrainAltitudeFeet = scope->GetTerrainAltitude();
        context.viewProjection = scope->ViewProjection3D();
    }

    // What every layout of this walk is made from besides its record; the
    // boxes of a layout taken over hold for the fonts they were told with.
    TextReach reach(scope->GetFonts());
    if (!(reach == layoutReach)) {
        layoutReach = reach;
        ++layoutGeneration;
    }
    FrameHash walkKey;
    walkKey.Add(layoutGeneration);
    walkKey.Add(facts.radarMode);
    walkKey.Add(viewKey);
    walkKey.Add(context.separationRings);
    walkKey.Add(context.conflictAlertPending);
    // The 3D view's layouts depend on its camera: laid out every time.
    const bool takeOver = facts.radarMode != 6 && keptWalk != 0 && keptWalk + 1 == walks;

    // Both maps are in callsign order, so one pass through the states finds
    // (or makes) each aircraft's entry and passes the entries of aircraft
    // that have gone, which drew nothing.
    bool myTrackInConflict = false;
    auto cursor = states.begin();
    for (const auto& [key, aircraft] : walkAircraft) {
        const std::string& callsign = *key;
        for (; cursor != states.end() && cursor->first < callsign; ++cursor)
            cursor->second.drawn = false;
        if (cursor == states.end() || cursor->first != callsign)
            cursor = states.emplace_hint(cursor, callsign, TargetState{});
        TargetState& state = cursor->second;
        ++cursor;
        state.drawn = false;
        if (!FillRecord(*aircraft, state, facts, record))
            continue;
        if (record.inConflict && record.trackedByMe)
            myTrackInConflict = true;
        uint64_t layoutKey = 0;
        if (facts.radarMode != 6) {
            FrameHash recordKey = walkKey;
            recordKey.Add(TargetRecordKey(record));
            layoutKey = recordKey.Value() | 1u;  // never 0, which takes nothing over
        }
        const auto first = static_cast<uint32_t>(list.ItemCount());
        const bool laid = !takeOver || layoutKey != state.layoutKey || state.layoutWalk != keptWalk ||
                          state.walk != keptWalk || !state.boxKnown ||
                          (state.readRequests && state.requested != (database.GetRequestTime(callsign) != 0));
        if (!laid) {
            // Laid out as before: the items, tag, hash and box are those of
            // the last walk.
            list.AppendItems(kept, state.layoutFirst, state.layoutLast);
        } else {
            context.readRequests = false;
            state.tagRect = builder != nullptr ? builder->Build(record, context, list) : kEmptyTagRect;
            state.layoutKey = layoutKey;
            state.readRequests = context.readRequests;
            state.requested = context.readRequests && database.GetRequestTime(callsign) != 0;
            state.boxKnown = false;
        }
        const auto last = static_cast<uint32_t>(list.ItemCount());
        state.layoutWalk = walks;
        state.layoutFirst = first;
        state.layoutLast = last;
        state.drawn = last > first;
        if (state.drawn)
            walkItems.push_back({&state, first, last, laid});
    }
    for (; cursor != states.end(); ++cursor)
        cursor->second.drawn = false;

    if (!myTrackInConflict && database.IsAlertPending())
        database.SilenceAlert();
}

bool PYMTargetManager::FillRecord(const PYMAircraft& aircraft, TargetState& state, TargetFrameFacts& facts,
                                  PYMTargetRecord& r)
{
    PYMAircraftDB& database = *gAircraftDB;
    TargetSettings& settings = *facts.settings;
    const std::string& callsign = aircraft.GetCallsign();
    const PYMAircraftDB::TargetFacts known = database.GetTargetFacts(callsign);
    const FlightPlan& plan = known.plan;

    r.callsign = callsign;
    GeoPoint position = aircraft.GetPosition(facts.origin.x, facts.origin.y);
    r.x = position.x;
    r.y = position.y;
    r.history.clear();
    for (const GeoPoint& point : aircraft.GetHistory(0.0, 0.0)) {
        if (point.x == 0.0 && point.y == 0.0)
            continue;
        r.history.push_back({point.x + facts.origin.x, point.y + facts.origin.y});
    }
    r.altitude = aircraft.GetAltitude();
    r.temporaryAltitude = known.temporaryAltitude;
    r.previousAltitude = aircraft.GetPreviousAltitude();
    r.groundSpeed = aircraft.GetGroundSpeed();
    r.track = aircraft.GetTrack();
    r.heading = aircraft.GetHeading();
    r.pitch = aircraft.GetPitch();
    r.bank = aircraft.GetBank();
    r.tagPosition = TagPositionOf(state);
    r.leaderLength = LeaderLengthOf(state);
    r.targetNumber = static_cast<int16_t>(known.targetNumber);
    r.voiceType = known.voiceType;
    r.cruiseAltitude = AtoI(plan.cruiseAltitude);
    r.tildeReport = aircraft.IsTildeReport();
    r.blinkPhase = facts.blinkPhase;
    r.departure = plan.departure;
    r.destination = plan.destination;
    r.typeCode = plan.typeCode.substr(0, 4);
    r.tagAircraftType = AircraftTypeForTag(plan.aircraftType);
    r.squawk = aircraft.GetSquawk();
    r.transponderMode = aircraft.GetTransponderMode();
    r.vectorLength = facts.vectorLength;
    r.scratchpad = known.scratchpad;
    if (r.scratchpad.empty() && facts.radarMode != 11)
        r.scratchpad = r.destination;
    r.duplicateSquawk = facts.IsShared(r.squawk);
    r.assignedSquawk = known.assignedSquawk;
    r.vfr = plan.flightRules == 'V' || plan.flightRules == 'S' || plan.flightRules == 'D';
    r.selected = !facts.asel.empty() && callsign == facts.asel;
    r.visCenterBearing = known.nearestVisCenterBearing + facts.magneticVariation;
    r.visCenterDistance = known.nearestVisCenterDistance;
    r.pointoutPending = known.pointoutPending;

    bool codeMatches = r.squawk == r.assignedSquawk && r.assignedSquawk != 0;
    bool limited = facts.realisticTags && !codeMatches;
    if (limited) {
        r.heavy = false;
        r.weightClass.clear();
    } else {
        r.heavy = known.heavy;
        r.weightClass = known.weightClass;
    }
    r.extendedDataBlock = state.extendedDataBlock;

    // A code this client picked, newly squawked by a moving aircraft, shows
    // its full data block.
    r.fullDataBlock = false;
    if (r.assignedSquawk != 0) {
        if (r.squawk != state.lastSquawk && r.squawk == r.assignedSquawk &&
            known.pickedSquawk != 0 && known.pickedSquawk == r.squawk && r.groundSpeed >= 50) {
            r.fullDataBlock = true;
            state.fullDataBlock = true;
        }
        state.lastSquawk = r.squawk;
    }
    r.inConflict = known.inConflict;

    // Ownership.
    const std::string& owner = known.owner;
    r.trackedByMe = false;
    r.handoffOffered = false;
    r.coasting = false;
    r.ownerSectorId.clear();
    r.ownerPositionId.clear();
    r.handoffSectorId.clear();
    r.handoffPositionId.clear();
    const PYMController* controller = owner.empty() ? nullptr : facts.ControllerOf(owner);
    bool mine = !owner.empty() && owner == facts.me;
    if (controller != nullptr) {
        r.ownerSectorId = controller->GetSectorId();
        r.ownerPositionId = PYMController::GetPositionIdOrUnknown(controller);
        if (r.ownerPositionId.empty())
            r.ownerPositionId = "??";
        r.handoffOffered = known.handoffOffered;
    } else if (mine) {
        r.trackedByMe = true;
        r.ownerSectorId = "--";
        r.ownerPositionId = facts.myPositionId;
        r.coasting = aircraft.IsCoasting();
        r.handoffSectorId = known.handoffTarget;
        if (!r.handoffSectorId.empty())
            r.handoffPositionId = PositionIdOfSector(r.handoffSectorId);
    }
    if (r.trackedByMe)
        state.forcedDataBlock = false;

    if (known.belowRadarFloor && !r.trackedByMe && !facts.seeAll)
        return false;

    if (limited) {
        r.fullDataBlock = false;
    } else {
        if (mine)
            state.fullDataBlock = true;
        r.fullDataBlock = state.fullDataBlock || r.handoffOffered;
        // Departures: an aircraft that starts its take-off roll within 3 NM of
        // one of the listed fields shows its full data block.
        if (!state.fast)
            state.fast = r.groundSpeed >= 40;
        if (!r.fullDataBlock && r.groundSpeed >= 50 && !*state.fast) {
            double distance = known.departureDistance;
            bool listed = std::find(facts.departureFields.begin(), facts.departureFields.end(), r.departure) !=
                          facts.departureFields.end();
            if (listed && distance >= 0.0 && distance < 3.0) {
                r.fullDataBlock = true;
                state.forcedDataBlock = true;
                state.fullDataBlock = true;
            }
            state.fast = true;
        }
        if (r.fullDataBlock && r.groundSpeed >= 40)
            state.fast = true;
        if (r.groundSpeed < 40)
            state.fast = false;
        if (facts.quicklook)
            r.fullDataBlock = true;
    }

    // The altitude band.
    bool handoffPending = !r.handoffSectorId.empty() || r.handoffOffered;
    bool below = facts.floor != 0 && r.altitude < facts.floor;
    bool above = facts.ceiling != 0 && r.altitude > facts.ceiling;
    r.filtered = false;
    r.hideTarget = false;
    r.hideTag = false;
    if (below || above) {
        bool exempt = (r.fullDataBlock && state.forcedDataBlock) || r.trackedByMe || handoffPending ||
                      r.pointoutPending || !facts.filtersActive;
        if (!exempt) {
            r.filtered = true;
            r.hideTarget = below ? !facts.showTargetsBelowFloor : !facts.showTargetsAboveCeiling;
            r.hideTag = below ? !facts.showTagsBelowFloor : !facts.showTagsAboveCeiling;
            state.forcedDataBlock = false;
            state.fullDataBlock = false;
        }
    }

    r.positionSymbolColor = facts.positionSymbolColor;
    r.targetSymbolColor = facts.targetSymbolColor;
    r.primaryTargetColor = facts.primaryTargetColor;
    r.historyTrailColor = facts.historyTrailColor;
    r.vectorLineColor = facts.vectorLineColor;
    DataBlockColorFacts colour;
    colour.handoffPending = handoffPending;
    colour.squawk = r.squawk;
    colour.inConflict = r.inConflict;
    colour.coasting = r.coasting;
    colour.selected = r.selected;
    colour.limitedByRealisticTags = limited;
    colour.tildeReport = r.tildeReport;
    colour.filtered = r.filtered;
    colour.fullDataBlock = r.fullDataBlock;
    colour.trackedByMe = r.trackedByMe;
    colour.radarMode = facts.radarMode;
    r.dataBlockColor = ChooseDataBlockColor(colour, settings);

    r.seeAll = facts.seeAll;
    r.hasAnchor = scope->GetAnchor(callsign, r.anchor);
    if (!r.hasAnchor)
        r.anchor = ScopeAnchor{};
    if (facts.radarMode == 6) {
        r.x = scope->Correct3DLongitude(r.x);
        for (GeoPoint& point : r.history)
            point.x = scope->Correct3DLongitude(point.x);
    }
    return true;
}
