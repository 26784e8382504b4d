#include "tools/PYMAircraftList.h"

PYMAircraftList* gAircraftList = nullptr;

PYMAircraftList::PYMAircraftList()
{
    defaultWidth = 212;
}

PYMAircraftList::~PYMAircraftList() = default;

void PYMAircraftList::Create()
{
    CreateWindow("Arrivals & Departures", "Error creating aircraft list dialog!", /*sizable=*/true, 300);
}
