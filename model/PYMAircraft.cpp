/*
 * Keeps one target's state current from two sources: a report replaces the measured values, while
 * dead reckoning moves only the position. Both push the old position into the trail ring before
 * they change it. Update stamps the time even when it coasts, but a direct DeadReckon call does
 * not, so the silence goes on counting.
 */
#include "model/PYMAircraft.h"

#include <algorithm>
#include <cstdint>

#include <cmath>

#include "platform/Clock.h"
#include "model/ModelSettings.h"

double SafeLongitudeScale()
{
    double scale = LongitudeScale();
    return scale == 0.0 || !std::isfinite(scale) ? 1.0 : scale;
}

PYMAircraft::PYMAircraft(std::string callsignText) : callsign(std::move(callsignText)) {}

PYMAircraft::~PYMAircraft() = default;

PYMAircraft::History PYMAircraft::GetHistory(double dx, double dy) const
{
    // Newest first: the ring from its newest slot to the end, then from the start.
    History shifted;
    // With newestHistory at 7, wrap is 3: slots 7 to 9 fill places 0 to 2, and slots 0 to 6 fill
    // places 3 to 9.
    const int wrap = kHistorySize - newestHistory;
    for (int i = 0; i < wrap; ++i)
        shifted[i] = {history[newestHistory + i].x + dx, history[newestHistory + i].y + dy};
    for (int i = wrap; i < kHistorySize; ++i)
        shifted[i] = {history[i - wrap].x + dx, history[i - wrap].y + dy};
    return shifted;
}

void PYMAircraft::ShiftHistory()
{
    // A ring: the oldest slot takes the newest point, nothing moves.
    newestHistory = (newestHistory + kHistorySize - 1) % kHistorySize;
    history[newestHistory] = position;
}

void PYMAircraft::Update(const PositionReport& report, bool coast, bool tilde)
{
    lastUpdateTime = WallSeconds();
    coasting = coast;
    tildeReport = tilde;
    if (coast) {
        DeadReckon();
        return;
    }

    ShiftHistory();
    // (0, 0) means no earlier position, so there is no line to take a bearing from and the
    // reported heading serves as the track. An unchanged position keeps the old track.
    if (position.x == 0.0 && position.y == 0.0) {
        track = report.heading;
    } else if (report.longitude != position.x || report.latitude != position.y) {
        double scale = LongitudeScale();
        track = BearingBetween(position.x * scale, position.y, report.longitude * scale, report.latitude,
                               /*useScale=*/false);
    }
    position = {report.longitude, report.latitude};

    int32_t newAltitude = report.altitude;
    int32_t transitionLevel = SettingInt("TransLevel");
    if (newAltitude >= transitionLevel) {
        // Both come from the pilot's client: the sum stays within the range.
        const int64_t corrected = int64_t(newAltitude) + report.pressureDifference;
        newAltitude = static_cast<int32_t>(std::clamp<int64_t>(corrected, INT32_MIN, INT32_MAX));
    }
    previousAltitude = altitude;
    altitude = newAltitude;

    groundSpeed = report.groundSpeed;
    pitch = report.pitch;
    bank = report.bank;
    heading = report.heading;
    squawk = report.squawk;
    transponderMode = report.transponderMode;

    if (!reported)
        previousAltitude = altitude;
    reported = true;
}

void PYMAircraft::DeadReckon()
{
    coasting = true;
    // Without a usable track or speed the target stays put but still counts as coasting.
    if (track < 0.0 || track > 360.0 || groundSpeed < 1 || groundSpeed > 10000)
        return;
    // Knots to degrees of arc in 5 seconds: 360 / 3600 / 60 * 5 is about 0.0083.
    double distance = groundSpeed / 3600.0 / 60.0 * 5.0;
    auto [dx, dy] = OffsetByBearing(distance, track);
    ShiftHistory();
    position.x += dx / SafeLongitudeScale();
    position.y += dy;
}
