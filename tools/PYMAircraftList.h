#pragma once
// The arrivals and departures list with the request list. For now a shell: the window
// exists and shows, and every operation does the least.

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
    void LoadFields() {}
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
};

extern PYMAircraftList* gAircraftList;
