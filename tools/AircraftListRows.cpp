/*
 * Turns the aircraft database into finished rows in one rebuild: it collects candidates, sorts
 * them so that each section lies in one run, inserts headings while dropping the rows of folded
 * sections, then gives out letters. Tick decides when that is due, and ToggleSection asks for it
 * at once. Rows and the letter lookup are rebuilt together, so a letter means what the last
 * rebuild gave it. LoadFields changes only the airport sets; the list follows at the next rebuild.
 */
#include "tools/AircraftListRows.h"

#include <algorithm>
#include <cstdio>

#include "model/ModelSettings.h"
#include "model/PYMAircraftDB.h"
#include "platform/Clock.h"
#include "util/DebugFlags.h"
#include "util/Text.h"

namespace {

// Inclusive: at a ground speed of 50 an aircraft can still be a departure, at 51 it cannot,
// however near the field it is.
constexpr int32_t kAirborneSpeed = 50;
constexpr double kDepartureRadius = 5.0;
constexpr double kArrivalMinimum = 3.0;
constexpr size_t kSummaryLength = 1023;

const char* HeadingText(int32_t section)
{
    switch (section) {
    case kRequestListSection: return "Request List";
    case kArrivalsSection: return "Arrivals";
    case kDeparturesSection: return "Departures";
    }
    return "";
}

std::string FourDigits(int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d", value);
    return buffer;
}

// Requests first (oldest first), then departures by callsign, then arrivals
// by distance.
bool ListsBefore(const AircraftListRow& a, const AircraftListRow& b)
{
    // The order must keep each section in one run, because Refresh inserts a heading wherever the
    // section changes and would otherwise repeat it.
    if ((a.requestTime != 0) != (b.requestTime != 0))
        return a.requestTime != 0;
    if (a.requestTime != 0)
        return a.requestTime < b.requestTime;
    if (a.isArrival != b.isArrival)
        return !a.isArrival;
    if (!a.isArrival)
        return a.callsign < b.callsign;
    return a.distance < b.distance;
}

// The letter after a row's: A..Z, 1..9, 0, then blanks.
char NextLetter(char letter)
{
    if (letter >= 'A' && letter < 'Z')
        return static_cast<char>(letter + 1);
    if (letter == 'Z')
        return '1';
    if (letter >= '1' && letter < '9')
        return static_cast<char>(letter + 1);
    if (letter == '9')
        return '0';
    return ' ';
}

}  // namespace

AircraftListRowTexts RowTexts(const AircraftListRow& row, int64_t now)
{
    AircraftListRowTexts texts;
    texts.letter = row.letter;
    texts.callsign = row.callsign;
    texts.airport = row.airport;
    if (row.requestTime != 0) {
        texts.kind = "R";
        // A clock set back would make the wait negative, so it stops at zero; a wait of 125
        // seconds shows as 2:05.
        const int64_t waited = std::max<int64_t>(0, now - row.requestTime);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%01d:%02d", static_cast<int>(waited / 60), static_cast<int>(waited % 60));
        texts.last = buffer;
    } else if (row.isArrival) {
        texts.kind = "A";
        texts.last = FormatInt(row.distance);
    } else {
        texts.kind = "D";
        if (row.squawk != 0)
            texts.last = FourDigits(row.squawk);
    }
    return texts;
}

std::string SummaryCruiseText(const std::string& cruise)
{
    std::string text = cruise.size() > 3 ? cruise.substr(0, cruise.size() - 2) : cruise;
    // Padded with zeros, as the design means "%03s", not with blanks.
    if (text.size() < 3)
        text.insert(0, 3 - text.size(), '0');
    return text;
}

AircraftListRows::AircraftListRows()
{
    for (int32_t section = 0; section <= 3; ++section)
        sectionOpen[section] = true;
}

void AircraftListRows::LoadFields()
{
    arrivalFields.clear();
    departureFields.clear();
    for (const std::string& airport : SettingList("ArrivalFields"))
        arrivalFields.insert(airport);
    for (const std::string& airport : SettingList("DepartureFields"))
        departureFields.insert(airport);
}

void AircraftListRows::Tick()
{
    // Three seconds after the last refresh nothing happens without requests, but with one waiting
    // the list is rebuilt, so its waiting time keeps moving.
    const int64_t waited = WallSeconds() - lastRefresh;
    const bool requests = gAircraftDB != nullptr && gAircraftDB->HasRequests();
    if (waited >= kRefreshSeconds || (requests && waited >= kRequestRefreshSeconds))
        Refresh();
}

void AircraftListRows::Refresh()
{
    // Stamped before the early returns, so a refresh that is skipped also counts and Tick waits
    // the full interval before it tries again.
    lastRefresh = WallSeconds();
    // The debug switch empties the list on screen and rebuilds nothing.
    if ((DebugFlags() & kDebugEmptyAircraftList) != 0) {
        EmptyList();
        return;
    }
    if (!CanRebuild())
        return;
    // Only from here on are the old rows and letters gone; after the returns above,
    // GetCallsignForLetter still answers from the last rebuild.
    letterToCallsign.clear();
    rows.clear();

    if (gAircraftDB != nullptr) {
        const PYMAircraftDB& db = *gAircraftDB;
        for (auto it = db.Begin(); !db.IsEnd(it); ++it) {
            const std::string& callsign = it->first;
            const FlightPlan plan = db.GetFlightPlan(callsign);
            const int64_t requestTime = db.GetRequestTime(callsign);
            const bool arrivalField = IsArrivalField(plan.destination);
            const bool departureField = IsDepartureField(plan.departure);
            if (!arrivalField && !departureField && requestTime == 0)
                continue;

            // A request gets a row of its own besides the one below, so an aircraft waiting at a
            // departure field is listed twice, with a letter for each row while both sections are
            // open.
            if (requestTime != 0) {
                AircraftListRow request;
                request.callsign = callsign;
                request.requestTime = requestTime;
                request.section = kRequestListSection;
                rows.push_back(request);
            }

            AircraftListRow row;
            row.callsign = callsign;
            row.squawk = db.GetAssignedSquawk(callsign);
            bool departure = false;
            // Departure is decided first and wins: a slow aircraft within 5 of its departure field
            // is not listed as an arrival, even when its destination is an arrival field too. A
            // negative distance fails the test.
            if (it->second->GetGroundSpeed() <= kAirborneSpeed) {
                const double distance = db.GetDepartureDistance(callsign);
                departure = departureField && distance >= 0.0 && distance <= kDepartureRadius;
            }
            if (departure) {
                row.section = kDeparturesSection;
                row.airport = plan.departure;
                rows.push_back(row);
            } else if (arrivalField) {
                // Unknown (-1) and close-in arrivals are left out.
                const double distance = db.GetDestinationDistance(callsign);
                if (distance >= kArrivalMinimum) {
                    row.section = kArrivalsSection;
                    row.isArrival = true;
                    row.airport = plan.destination;
                    // Cut, not rounded: 12.8 is kept as 12 and so ties with 12.2 in the sort.
                    row.distance = static_cast<int32_t>(distance);
                    rows.push_back(row);
                }
            }
        }
    }

    // A stable sort keeps callsign order among equal keys.
    std::stable_sort(rows.begin(), rows.end(), ListsBefore);

    std::vector<AircraftListRow> shown;
    int32_t lastSection = 0;
    for (const AircraftListRow& row : rows) {
        if (row.section != lastSection) {
            AircraftListRow heading;
            heading.isHeading = true;
            heading.callsign = HeadingText(row.section);
            heading.section = row.section;
            shown.push_back(heading);
            lastSection = row.section;
        }
        // The heading is already in by now, so a folded section still shows it, while a section
        // without rows has none.
        if (IsSectionOpen(row.section))
            shown.push_back(row);
    }
    rows = std::move(shown);

    // Letters go out after folding, so they run on over the rows that are left and shift when a
    // section is folded or unfolded.
    char letter = 'A';
    for (AircraftListRow& row : rows) {
        if (row.isHeading)
            continue;
        row.letter = std::string(1, letter);
        // Rows beyond the 36th share the blank, which names the last of them.
        letterToCallsign[row.letter] = row.callsign;
        letter = NextLetter(letter);
    }
    RowsChanged();
}

std::string AircraftListRows::GetCallsignForLetter(const std::string& text) const
{
    auto found = letterToCallsign.find(ToUpper(text));
    return found != letterToCallsign.end() ? found->second : std::string();
}

void AircraftListRows::ToggleSection(int32_t section)
{
    sectionOpen[section] = !IsSectionOpen(section);
    // While CanRebuild refuses, the fold is only remembered, and the next rebuild applies it.
    Refresh();
}

bool AircraftListRows::IsSectionOpen(int32_t section) const
{
    // A section without an entry counts as open, so its first toggle folds it.
    auto found = sectionOpen.find(section);
    return found == sectionOpen.end() || found->second;
}

std::string AircraftListRows::SummaryText(const std::string& callsign)
{
    if (gAircraftDB == nullptr)
        return {};
    const PYMAircraft* target = gAircraftDB->FindAircraft(callsign);
    if (target == nullptr)
        return {};
    const FlightPlan plan = gAircraftDB->GetFlightPlan(callsign);
    const int assigned = gAircraftDB->GetAssignedSquawk(callsign);
    const int reported = target->GetSquawk();
    std::string code = FourDigits(assigned);
    // The reported code is added only where it differs: assigned 4521 and reported 2000 give both,
    // equal codes give one.
    if (assigned != reported)
        code += "  " + FourDigits(reported);
    std::string text = callsign + "  " + plan.aircraftType + "  " + code + "\r\n" +
                       (plan.departure.empty() ? "????" : plan.departure) + " - " +
                       (plan.destination.empty() ? "????" : plan.destination) + "  " +
                       SummaryCruiseText(plan.cruiseAltitude) + "\r\n" + plan.RouteWithoutMark();
    // The route stands last, so an overlong one loses its tail first.
    if (text.size() > kSummaryLength)
        text.resize(kSummaryLength);
    return text;
}
