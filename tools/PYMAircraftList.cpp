#include "tools/PYMAircraftList.h"

#include "settings/PYMProfile.h"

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

void PYMAircraftList::LoadFields()
{
    arrivalFields.clear();
    departureFields.clear();
    if (gProfile == nullptr)
        return;
    for (const std::string& field : gProfile->GetStringList("ArrivalFields"))
        arrivalFields.insert(field);
    for (const std::string& field : gProfile->GetStringList("DepartureFields"))
        departureFields.insert(field);
}
