/*
 * Keeps the latest report of one controller, each update replacing the previous values and
 * stamping the wall-clock time.
 */
#include "model/PYMController.h"

#include "platform/Clock.h"

PYMController::PYMController(std::string callsignText)
{
    Init(std::move(callsignText));
}

PYMController::~PYMController() = default;

void PYMController::Init(std::string callsignText)
{
    // Coordinates, identifiers, names and lastUpdate keep their values when Init is called again.
    callsign = std::move(callsignText);
    frequency = kNoFrequency;
    facility = 0;
    visRange = 0;
    rating = RatingObserver;
    busy = false;
}

void PYMController::Update(const ATCPositionReport& report)
{
    lastUpdate = WallSeconds();
    longitude = report.longitude;
    latitude = report.latitude;
    frequency = report.frequency;
    facility = report.facility;
    visRange = report.visRange;
    rating = report.rating;
}

std::string PYMController::GetPositionIdOrUnknown(const PYMController* controller)
{
    return controller != nullptr ? controller->positionId : "??";
}
