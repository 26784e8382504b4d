#pragma once
// One radar target: the aircraft of one pilot callsign with its last reported
// position, a trail of the ten positions before it, altitude, speed, track,
// attitude and transponder, and whether its position is being extrapolated.
// The aircraft database creates, feeds and deletes it; the windows read it.

#include <array>
#include <cstdint>
#include <string>

#include "model/PositionReport.h"
#include "util/Geometry.h"

// Aligned to a cache line: the values a report writes then share the first
// two lines (see the members' order), so that a report to one of thousands of
// targets touches three lines of it, the trail's newest slot included.
class alignas(64) PYMAircraft {
public:
    static constexpr int kHistorySize = 10;
    using History = std::array<GeoPoint, kHistorySize>;

    explicit PYMAircraft(std::string callsign);
    virtual ~PYMAircraft();

    // Takes one report. With coast set the report's values are ignored and the
    // target is dead-reckoned one step instead (my own tracks below the radar
    // floor); tilde marks a report that came in a "~" line.
    void Update(const PositionReport& report, bool coast, bool tilde);
    // One 5-second extrapolation along the track at the ground speed.
    void DeadReckon();

    void SetRealName(std::string name) { realName = std::move(name); }
    std::string GetRealName() const { return realName; }

    const std::string& GetCallsign() const { return callsign; }
    // The position plus an offset (pass a scope's scene origin, or 0, 0).
    GeoPoint GetPosition(double dx, double dy) const { return {position.x + dx, position.y + dy}; }
    // The ten earlier positions, newest first, each plus the offset; points
    // never filled are (0, 0) before the offset.
    History GetHistory(double dx, double dy) const;
    int32_t GetAltitude() const { return altitude; }
    int32_t GetPreviousAltitude() const { return previousAltitude; }
    int32_t GetGroundSpeed() const { return groundSpeed; }
    double GetTrack() const { return track; }
    double GetPitch() const { return pitch; }
    double GetBank() const { return bank; }
    double GetHeading() const { return heading; }
    int32_t GetTransponderMode() const { return transponderMode; }
    int16_t GetSquawk() const { return squawk; }
    int64_t GetLastUpdateTime() const { return lastUpdateTime; }
    bool IsCoasting() const { return coasting; }
    bool IsTildeReport() const { return tildeReport; }

private:
    void ShiftHistory();

    // What every report reads or writes comes first, before the trail.
    std::string callsign;
    GeoPoint position;
    int newestHistory = 0;
    int32_t altitude = 0;
    int32_t previousAltitude = 0;
    int32_t groundSpeed = 0;
    int32_t transponderMode = 'S';
    double track = 0.0;
    double pitch = 0.0;
    double bank = 0.0;
    double heading = 0.0;
    int64_t lastUpdateTime = 0;
    int16_t squawk = 0;
    bool coasting = false;
    bool tildeReport = false;
    // Whether a report has been taken yet (the first one sets the previous
    // altitude equal to the altitude).
    bool reported = false;
    History history{};  // a ring, its newest point at newestHistory
    std::string realName;
};

// The longitude scale, or 1.0 where it is 0 or not finite, for the places
// that divide by it.
double SafeLongitudeScale();
