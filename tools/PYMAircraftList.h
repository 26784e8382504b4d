#pragma once
// The arrivals and departures list with the request list. For now a shell: the window
// exists and shows, and every operation does the least.

#include <set>
#include <string>
#include <vector>

#include "tools/PYMToolWindow.h"

class PYMAircraftList : public PYMToolWindow {
public:
    PYMAircraftList();
    ~PYMAircraftList() override;

    // Makes the window anew (shown later with Show); on failure
    // "Error creating aircraft list dialog!".
    void Create();
    // Reads "ArrivalFields" and "DepartureFields".
    void LoadFields();
    // Whether the airport is one of those fields (compared exactly).
    bool IsArrivalField(const std::string& airport) const { return arrivalFields.count(airport) != 0; }
    bool IsDepartureField(const std::string& airport) const { return departureFields.count(airport) != 0; }
    // Rebuilds the rows from the aircraft database.
    void Refresh() {}
    // Makes the callsign the selected flight and shows its summary.
    void ShowFlight(const std::string& callsign) { (void)callsign; }
    // The callsign of the row with that letter or digit (upper-cased); empty when none.
    std::string GetCallsignForLetter(const std::string& text) const
    {
        (void)text;
        return {};
    }

private:
    std::set<std::string> arrivalFields;
    std::set<std::string> departureFields;
};

extern PYMAircraftList* gAircraftList;
