// Conflict alert of the aircraft database.

#include <cstdlib>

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

}  // namespace

void PYMAircraftDB::CheckConflicts(const std::string& callsign)
{
    auto found = aircraft.find(callsign);
    if (found == aircraft.end())
        return;
    const PYMAircraft& a = *found->second;
    CallsignState& state = State(callsign);

    bool takesPart = !state.belowFloor && a.GetGroundSpeed() >= kMinimumSpeed &&
                     a.GetAltitude() >= SettingInt("CAFloor") && a.GetTransponderMode() != 'S';
    if (!takesPart) {
        state.inConflict = false;
        state.conflictPartner.clear();
        return;
    }

    const int64_t vertical = static_cast<int64_t>(SettingInt("CAVerticalMin") * 0.9);
    const double lateral = SettingInt("CALateralMin");
    const double scale = SafeLongitudeScale();

    GeoPoint position = a.GetPosition(0.0, 0.0);
    auto [offsetX, offsetY] = OffsetByBearing(a.GetGroundSpeed() / 3600.0 / 60.0 * 5.0, a.GetTrack());
    const double predictedX = position.x + offsetX / scale;
    const double predictedY = position.y + offsetY;
    const int64_t altitude = a.GetAltitude();
    const int64_t predictedAltitude = 2 * altitude - a.GetPreviousAltitude();
    // Whether A squawks a VFR code, asked only once a close pair is found.
    int aIsVfr = -1;

    for (const ConflictRow& b : conflictRows) {
        if (!b.takesPart || b.aircraft == &a)
            continue;
        int64_t dv = std::llabs(b.altitude - altitude);
        int64_t dvp = std::llabs(b.predictedAltitude - predictedAltitude);
        if (IsClear(static_cast<double>(dv), static_cast<double>(dvp), static_cast<double>(vertical)))
            continue;
        double dl = 60.0 * ScaledDistance(b.x, b.y, position.x, position.y, scale);
        double dlp = 60.0 * ScaledDistance(b.x + b.offsetX / scale, b.y + b.offsetY, predictedX, predictedY, scale);
        if (IsClear(dl, dlp, lateral))
            continue;
        if (aIsVfr < 0)
            aIsVfr = SettingIsVfrCode(a.GetSquawk()) ? 1 : 0;
        if (aIsVfr == 1 && SettingIsVfrCode(b.squawk))
            continue;

        if (OwnedByMe(callsign) && !state.inConflict) {
            std::string sound = SettingString("SoundConflict");
            if (!sound.empty()) {
                ++counters.conflictsDetected;
                PlaySoundLoop(sound);
                alertPending = true;
            }
        }
        state.inConflict = true;
        state.conflictPartner = *b.callsign;
        return;
    }
    state.inConflict = false;
    state.conflictPartner.clear();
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
    alertPending = false;
}
