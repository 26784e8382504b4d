#pragma once
// The arrivals and departures list without the window: which aircraft it
// lists under "Request List", "Departures" and "Arrivals", in what order,
// the selection letters, the folded sections, the texts of a row's columns
// and the three-line summary of a flight. The list's window derives from it
// and draws the rows.
//
// User-interface thread only; reads the aircraft database (gAircraftDB) and
// the settings store.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

enum AircraftListSection : int32_t {
    kRequestListSection = 1,
    kArrivalsSection = 2,
    kDeparturesSection = 3,
};

struct AircraftListRow {
    bool isArrival = false;
    std::string callsign;  // the heading text on a heading row
    std::string airport;   // destination of an arrival, departure airport of a departure
    int32_t distance = 0;  // nautical miles to the destination (arrivals), truncated
    int32_t squawk = 0;    // the assigned code; 0 = none
    int64_t requestTime = 0;  // seconds; request rows only
    std::string letter;    // one character
    bool isHeading = false;
    int32_t section = 0;
};

// The texts a row shows at its five places (letter, callsign, kind,
// airport, last column), at a time now in seconds.
struct AircraftListRowTexts {
    std::string letter;
    std::string callsign;
    std::string kind;
    std::string airport;
    std::string last;
};
AircraftListRowTexts RowTexts(const AircraftListRow& row, int64_t now);

// The cruise altitude as the summary shows it: longer than three characters
// loses its last two, then right-aligned to three with zeros ("35000" 350,
// "5000" 050, "FL350" FL3, "" 000).
std::string SummaryCruiseText(const std::string& cruise);

class AircraftListRows {
public:
    // At most this many rows get a letter of their own (A-Z, 1-9, 0).
    static constexpr int kLetteredRows = 36;
    static constexpr int64_t kRefreshSeconds = 5;
    static constexpr int64_t kRequestRefreshSeconds = 1;

    AircraftListRows();
    virtual ~AircraftListRows() = default;

    // Reads the airports of "ArrivalFields" and "DepartureFields".
    void LoadFields();
    // Rebuilds the rows and letters from the aircraft database; while the
    // debug flag 8 is set it only empties the window's list.
    void Refresh();
    // Refresh when 5 s have passed, or 1 s while the request list is not empty.
    void Tick();
    // The callsign of the row with that letter (upper-cased); empty when none.
    std::string GetCallsignForLetter(const std::string& text) const;
    bool IsArrivalField(const std::string& airport) const { return arrivalFields.count(airport) != 0; }
    bool IsDepartureField(const std::string& airport) const { return departureFields.count(airport) != 0; }
    // Folds or unfolds a section and refreshes.
    void ToggleSection(int32_t section);
    bool IsSectionOpen(int32_t section) const;
    // The flight's summary: callsign, type and code; route airports and
    // cruise; route. Empty when the callsign has no target.
    static std::string SummaryText(const std::string& callsign);

    const std::vector<AircraftListRow>& GetRows() const { return rows; }
    std::string GetShownCallsign() const { return shownCallsign; }

protected:
    // Whether a refresh may rebuild now (not while the window is rolled up).
    virtual bool CanRebuild() const { return true; }
    // The rows changed; the window brings its list to their count.
    virtual void RowsChanged() {}
    // The window's list shows no row (the rows themselves stay).
    virtual void EmptyList() {}

    std::string shownCallsign;

private:
    std::vector<AircraftListRow> rows;
    int64_t lastRefresh = 0;
    std::set<std::string> arrivalFields;
    std::set<std::string> departureFields;
    std::map<std::string, std::string> letterToCallsign;
    std::map<int32_t, bool> sectionOpen;
};
