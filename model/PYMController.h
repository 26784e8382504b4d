#pragma once
// One controller on the network, as its "%" reports and the real-name reply
// describe it, with the identifiers the position file gives it: the sector ID
// by which the user addresses it, the position ID shown for it and the
// spoken radio name.

#include <cstdint>
#include <string>

#include "model/PositionReport.h"
#include "util/Geometry.h"

// The facility number of a "%" report.
enum ControllerFacility : int32_t {
    FacilityObserver = 0,
    FacilityFss = 1,
    FacilityDelivery = 2,
    FacilityGround = 3,
    FacilityTower = 4,
    FacilityApproach = 5,  // approach and departure
    FacilityCenter = 6,
};

// The rating number: 1 OBS, 2 S1, 3 S2, 4 S3, 5 C1, 6 C2, 7 C3, 8 I1, 9 I2,
// 10 I3, 11 SUP, 12 ADM.
enum ControllerRating : int32_t {
    RatingObserver = 1,
    RatingS1 = 2,
    RatingS2 = 3,
    RatingS3 = 4,
    RatingC1 = 5,
    RatingC2 = 6,
    RatingC3 = 7,
    RatingI1 = 8,
    RatingI2 = 9,
    RatingI3 = 10,
    RatingSupervisor = 11,
    RatingAdministrator = 12,
};

class PYMController {
public:
    static constexpr int32_t kNoFrequency = 199998;

    explicit PYMController(std::string callsign);
    virtual ~PYMController();

    // Back to a fresh controller of that callsign: no frequency, facility 0,
    // range 0, rating 1, not busy.
    void Init(std::string callsign);
    // Takes a report (its altitude is not kept) and stamps the time.
    void Update(const ATCPositionReport& report);

    const std::string& GetCallsign() const { return callsign; }
    int32_t GetFrequency() const { return frequency; }
    int32_t GetFacility() const { return facility; }
    int32_t GetVisRange() const { return visRange; }
    int32_t GetRating() const { return rating; }
    int64_t GetLastUpdate() const { return lastUpdate; }
    std::string GetSectorId() const { return sectorId; }
    std::string GetPositionId() const { return positionId; }
    std::string GetRealName() const { return realName; }
    std::string GetInfo2() const { return info2; }
    std::string GetRadioName() const { return radioName; }
    bool IsBusy() const { return busy; }
    GeoPoint GetPosition(double dx, double dy) const { return {longitude + dx, latitude + dy}; }
    // The controller's position ID, or "??" for no controller.
    static std::string GetPositionIdOrUnknown(const PYMController* controller);

    void SetSectorId(std::string id) { sectorId = std::move(id); }
    void SetPositionId(std::string id) { positionId = std::move(id); }
    void SetRadioName(std::string name) { radioName = std::move(name); }
    void SetRealName(std::string name) { realName = std::move(name); }
    void SetInfo2(std::string text) { info2 = std::move(text); }
    void SetBusy(bool on) { busy = on; }

private:
    std::string callsign;
    int32_t frequency = kNoFrequency;
    int32_t facility = 0;
    int32_t visRange = 0;
    int32_t rating = RatingObserver;
    double longitude = 0.0;
    double latitude = 0.0;
    std::string sectorId;
    std::string positionId;
    std::string realName;
    std::string info2;
    std::string radioName;
    int64_t lastUpdate = 0;
    bool busy = false;
};
