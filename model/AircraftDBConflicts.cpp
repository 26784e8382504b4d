// Conflict alert of the aircraft database.

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "model/ConflictMath.h"
#include "model/ModelSettings.h"
#include "model/PYMAircraftDB.h"
#include "settings/Sounds.h"

namespace {

constexpr int32_t kMinimumSpeed = 50;

// Clear in one dimension: far enough apart, or not closer than the floor of
// 15 % of the minimum and moving apart.
bool IsClear(double now, double predicted, double minimum)
{
    return (now >= minimum || predicted > now) && !(now < 0.15 * minimum);
}

// Marks the rows that take part and whose altitude is closer to own than the
// vertical minimum V: |d| < V exactly when d + V - 1, taken modulo 2^32, is
// below 2V - 1 (|d| stays under 2^31 and V under 10^9). Without branches, in
// blocks of a fixed size and with arrays that never overlap, the compiler
// turns the inner loop into vector instructions.
void MarkVerticallyClose(const int32_t* __restrict altitudes, const uint8_t* __restrict takesPart,
                         uint8_t* __restrict close, size_t blocks, int32_t own, uint32_t bias, uint32_t window)
{
    constexpr size_t kBlock = PYMAircraftDB::kConflictBlock;
    for (size_t block = 0; block < blocks; ++block) {
        const int32_t* blockAltitudes = altitudes + block * kBlock;
        const uint8_t* blockTakesPart = takesPart + block * kBlock;
        uint8_t* blockClose = close + block * kBlock;
        for (size_t i = 0; i < kBlock; ++i) {
            uint32_t shifted = static_cast<uint32_t>(blockAltitudes[i]) - static_cast<uint32_t>(own) + bias;
            blockClose[i] = static_cast<uint8_t>((shifted < window) & blockTakesPart[i]);
        }
    }
}

}  // namespace

template <typename Consider>
void PYMAircraftDB::ConsiderEveryRow(int32_t altitude, uint32_t bias, uint32_t window, Consider&& consider)
{
    const size_t padded = rowAltitudes.size();  // a whole number of blocks; unused rows take no part
    closeRows.assign(padded, 0);
    MarkVerticallyClose(rowAltitudes.data(), rowTakesPart.data(), closeRows.data(), padded / kConflictBlock, altitude,
                        bias, window);
    for (size_t word = 0; word < padded; word += 8) {
        uint64_t chunk;
        std::memcpy(&chunk, closeRows.data() + word, sizeof chunk);
        if (chunk == 0)
            continue;
        for (size_t j = word; j < word + 8; ++j) {
            if (closeRows[j] != 0)
                consider(static_cast<int>(j));
        }
    }
}

void PYMAircraftDB::SetConflictSearch(ConflictSearch search)
{
    conflictSearch = search;
    // A grid starts empty and is filled at the next check.
    conflictGrid = ConflictGrid{};
}

PYMAircraftDB::ConflictSettings PYMAircraftDB::ReadConflictSettings() const
{
    ConflictSettings settings;
    settings.caFloor = SettingInt("CAFloor");
    settings.vertical = static_cast<int64_t>(SettingInt("CAVerticalMin") * 0.9);
    settings.lateral = SettingInt("CALateralMin");
    settings.me = Me();
    return settings;
}

void PYMAircraftDB::CheckConflicts(const std::string& callsign)
{
    const PYMAircraft* target = FindAircraft(callsign);
    CallsignState* state = FindState(callsign);
    if (target != nullptr && state != nullptr)
        CheckConflicts(*target, *state, ReadConflictSettings());
}

void PYMAircraftDB::CheckConflicts(const PYMAircraft& a, CallsignState& state, const ConflictSettings& settings)
{
    bool takesPart = !state.belowFloor && a.GetGroundSpeed() >= kMinimumSpeed && a.GetAltitude() >= settings.caFloor &&
                     a.GetTransponderMode() != 'S';
    if (!takesPart) {
        state.inConflict = false;
        state.conflictPartner.clear();
        return;
    }

    const double lateral = settings.lateral;
    const double scale = SafeLongitudeScale();
    GeoPoint position = a.GetPosition(0.0, 0.0);
    auto [offsetX, offsetY] = OffsetByBearing(a.GetGroundSpeed() / 3600.0 / 60.0 * 5.0, a.GetTrack());
    const double predictedX = position.x + offsetX / scale;
    const double predictedY = position.y + offsetY;
    const int64_t altitude = ClampedAltitude(a.GetAltitude());
    const int64_t predictedAltitude = ClampedAltitude(2 * static_cast<int64_t>(a.GetAltitude()) - a.GetPreviousAltitude());
    // Pairs certainly farther apart than the lateral minimum need no square
    // root; the margin keeps rounding from ever deciding a pair here.
    const double farSquared = lateral > 0.0 ? lateral * lateral / 3600.0 * (1.0 + 1e-9) : 0.0;
    int aIsVfr = -1;  // asked only once a close pair is found
    const ConflictRow* partner = nullptr;

    // At the vertical minimum or beyond a pair is always vertically clear, and
    // with either minimum at 0 or less every pair is clear. So only rows closer
    // than the vertical minimum are looked at.
    const int64_t vertical = std::min<int64_t>(settings.vertical, kAltitudeLimit);
    const uint32_t bias = static_cast<uint32_t>(vertical - 1);
    const uint32_t window = static_cast<uint32_t>(2 * vertical - 1);
    // The rules for one row closer than the vertical minimum.
    auto consider = [&](int i) {
        if (i == state.conflictRow)
            return;
        const ConflictRow& b = conflictRows[i];
        int64_t dv = std::llabs(static_cast<int64_t>(rowAltitudes[i]) - altitude);
        int64_t dvp = std::llabs(static_cast<int64_t>(b.predictedAltitude) - predictedAltitude);
        if (IsClear(static_cast<double>(dv), static_cast<double>(dvp), static_cast<double>(vertical)))
            return;
        double dx = (b.x - position.x) * scale;
        double dy = b.y - position.y;
        if (dx * dx + dy * dy > farSquared)
            return;
        double dl = 60.0 * ScaledDistance(b.x, b.y, position.x, position.y, scale);
        double dlp = 60.0 * ScaledDistance(b.x + b.offsetX / scale, b.y + b.offsetY, predictedX, predictedY, scale);
        if (IsClear(dl, dlp, lateral))
            return;
        if (aIsVfr < 0)
            aIsVfr = SettingIsVfrCode(a.GetSquawk()) ? 1 : 0;
        if (aIsVfr == 1 && SettingIsVfrCode(b.squawk))
            return;
        // The rows are in no order; the partner is the first in callsign order.
        if (partner == nullptr || *b.callsign < *partner->callsign)
            partner = &b;
    };

    if (vertical > 0 && lateral > 0.0) {
        bool nearOnly = false;
        if (conflictSearch == ConflictSearch::Grid) {
            if (conflictGrid.Configure(lateral, scale)) {
                for (size_t i = 0; i < conflictRows.size(); ++i)
                    conflictGrid.Place(static_cast<int>(i), conflictRows[i].x, conflictRows[i].y, rowAltitudes[i],
                                       rowTakesPart[i] != 0);
            }
            // The nine cells around the target hold every row within the
            // lateral minimum (and so every possible partner). The grid's
            // entries carry altitude and participation, so that a neighbour
            // far apart in altitude costs no look at its row.
            nearOnly = conflictGrid.ForEachNear(position.x, position.y, [&](const ConflictGrid::Entry& entry) {
                uint32_t shifted = static_cast<uint32_t>(entry.altitude) - static_cast<uint32_t>(altitude) + bias;
                if (entry.takesPart && shifted < window)
                    consider(entry.row);
            });
        }
        if (!nearOnly)
            ConsiderEveryRow(static_cast<int32_t>(altitude), bias, window, consider);
    }

    if (partner == nullptr) {
        state.inConflict = false;
        state.conflictPartner.clear();
        return;
    }
    bool mine = state.hasOwner && !settings.me.empty() && state.owner == settings.me;
    if (mine && !state.inConflict) {
        std::string sound = SettingString("SoundConflict");
        if (!sound.empty()) {
            ++counters.conflictsDetected;
            PlaySoundLoop(sound);
            SetAlertPending(true);
        }
    }
    state.inConflict = true;
    state.conflictPartner = *partner->callsign;
}

bool PYMAircraftDB::IsInConflict(const std::string& callsign) const
{
    const CallsignState* found = FindState(callsign);
    return found != nullptr && found->inConflict;
}

std::string PYMAircraftDB::GetConflictPartner(const std::string& callsign) const
{
    const CallsignState* found = FindState(callsign);
    return found != nullptr ? found->conflictPartner : std::string();
}

void PYMAircraftDB::SilenceAlert()
{
    StopSounds();
    SetAlertPending(false);
}
