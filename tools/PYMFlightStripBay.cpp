#include "tools/PYMFlightStripBay.h"

PYMFlightStripBay* gFlightStripBay = nullptr;

PYMFlightStripBay::PYMFlightStripBay()
{
    defaultWidth = 212;
}

PYMFlightStripBay::~PYMFlightStripBay() = default;

void PYMFlightStripBay::Create()
{
    CreateWindow("Flight Strip Bay", "Error creating flight strip bay dialog!", /*sizable=*/true, 400);
}
