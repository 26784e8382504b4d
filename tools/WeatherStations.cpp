/*
 * Keeps the latest decoded METAR per station, with one map for each item of the report. The map
 * monitored gives a station's standing: true puts it on the list, false means it was only asked
 * for once, and no entry means neither. Requests leave through the network manager, and answers
 * arrive later through OnMetar, which fills the maps and redraws through ShowList and ShowReport.
 * Stations off the list wait in unmonitoredOrder, oldest first, and lose their data once the queue
 * exceeds kMaxUnmonitored.
 */
#include "tools/WeatherStations.h"

#include <algorithm>
#include <cctype>

#include "net/PYMNetworkManager.h"
#include "platform/Clock.h"
#include "settings/PYMProfile.h"
#include "tools/MetarDecoder.h"
#include "util/DisplayServices.h"
#include "util/Text.h"

namespace {

// Reads without inserting, unlike operator[], so it works in const methods and a query for an
// unknown station does not grow the map.
template <typename Value>
Value Lookup(const std::map<std::string, Value>& map, const std::string& key, Value fallback)
{
    auto found = map.find(key);
    return found != map.end() ? found->second : fallback;
}

// Without a network manager the request is dropped silently.
void AskForMetar(const std::string& station)
{
    if (gNetworkManager != nullptr)
        gNetworkManager->RequestMetar(station);
}

}  // namespace

// Replaces the whole list with the given stations. It sends no requests itself; the reports come
// with a later refresh.
void WeatherStations::SetStations(const std::vector<std::string>& stations)
{
    monitored.clear();
    rawMetar.clear();
    observationTime.clear();
    windText.clear();
    altimeter.clear();
    // Zero makes the next RefreshAll due as soon as there is a connection.
    lastRefresh = 0;
    selectedStation.clear();
    unmonitoredOrder.clear();

    size_t taken = 0;
    for (const std::string& station : stations) {
        if (taken == kMaxMonitored) {
            // A hand-edited profile may list more; the rest stay unmonitored.
            Display().ShowError("Already monitoring the maximum number of weather stations.");
            break;
        }
        // A repeated name is skipped and does not use up a place.
        if (monitored.count(station) != 0)
            continue;
        monitored[station] = true;
        ++taken;
        for (auto* texts : {&rawMetar, &observationTime, &windText, &altimeter, &visibility, &clouds, &weather,
                            &temperature, &dewPoint})
            texts->emplace(station, std::string());
    }
    // What earlier sessions left of other stations is kept, bounded like any
    // other unmonitored station's data.
    for (const auto* keys : {&changed, &windKnown, &altimeterHpa}) {
        // NoteUnmonitored may erase entries of the map being walked. The walk survives because the
        // current station has just gone to the back of the queue and the one evicted comes from
        // the front. The map windKnown stands in for the wind numbers, which OnMetar stores along
        // with it.
        for (const auto& entry : *keys) {
            if (monitored.count(entry.first) == 0)
                NoteUnmonitored(entry.first);
        }
    }
    for (const auto* keys : {&visibility, &clouds, &weather, &temperature, &dewPoint}) {
        for (const auto& entry : *keys) {
            if (monitored.count(entry.first) == 0)
                NoteUnmonitored(entry.first);
        }
    }
    RefreshList();
}

// Text that fails IsStationText is refused without a word; a character other than a letter or
// digit also brings an error message.
bool WeatherStations::AcceptTypedStation(const std::string& text)
{
    if (!IsStationText(text))
        return false;
    for (char c : text) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // above 127 can have.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            Display().ShowError(ToUpper(text) + " is no weather station.");
            return false;
        }
    }
    return true;
}

// Handles three cases: a listed station leaves the list, one asked for once is promoted to it, and
// an unknown one is added and requested. The bound is tested before anything changes, so a refusal
// leaves the state as it was.
void WeatherStations::ToggleStation(const std::string& text)
{
    if (!AcceptTypedStation(text))
        return;
    const std::string station = ToUpper(text);
    auto found = monitored.find(station);
    const bool isMonitored = found != monitored.end() && found->second;
    // A station asked for once counts against the bound as well when it joins the list.
    if (!isMonitored && MonitoredCount() >= kMaxMonitored) {
        Display().ShowError("Already monitoring the maximum number of weather stations.");
        return;
    }
    if (isMonitored) {
        monitored.erase(found);
        EraseTexts(station);
        // The wind numbers, the changed mark and the hPa flag stay.
        NoteUnmonitored(station);
    } else if (found != monitored.end()) {
        // Its data, if any, came with the one-off request.
        found->second = true;
        // Must leave the queue on joining the list, or later arrivals would evict its data while
        // it is being shown.
        ForgetOrder(station);
    } else {
        monitored[station] = true;
        ForgetOrder(station);
        // A station taken off by RemoveStation may still have its texts. The emplace call keeps
        // those until the new report arrives and adds blanks only where there are none.
        for (auto* texts :
             {&observationTime, &windText, &altimeter, &visibility, &clouds, &weather, &temperature, &dewPoint})
            texts->emplace(station, std::string());
        AskForMetar(station);
    }
    RefreshList();
    SaveStations();
    Display().RebuildButtonBar();
}

// Unlike ToggleStation, this keeps the texts of a listed station. For a station asked for only
// once it erases them.
void WeatherStations::RemoveStation(const std::string& text)
{
    if (!IsStationText(text))
        return;
    const std::string station = ToUpper(text);
    auto found = monitored.find(station);
    if (found == monitored.end())
        return;
    const bool wasMonitored = found->second;
    monitored.erase(found);
    if (wasMonitored) {
        // The data stays, so "$metar" still reads it.
        SaveStations();
        Display().RebuildButtonBar();
        RefreshList();
    } else {
        EraseTexts(station);
    }
    // Queued in both cases, since wind numbers and flags may remain even where the texts were
    // erased.
    NoteUnmonitored(station);
}

// Empties the report box and selects the station before asking, so the RefreshList call in OnMetar
// puts the answer into the box.
void WeatherStations::RequestMetar(const std::string& text)
{
    if (!AcceptTypedStation(text))
        return;
    ShowReport({});
    const std::string station = ToUpper(text);
    selectedStation = station;
    auto found = monitored.find(station);
    if (found == monitored.end()) {
        // The false entry keeps the station off the list but lets RefreshAll ask for it again.
        monitored[station] = false;
        NoteUnmonitored(station);
    } else if (!found->second) {
        // Asking again moves the station to the newest end of the queue, which delays its
        // eviction.
        NoteUnmonitored(station);
    }
    // The report shows in the text box when it arrives.
    AskForMetar(station);
}

// Asks only when connected and more than kRefreshSeconds have passed; force skips both conditions.
// Either way the waiting time starts again.
void WeatherStations::RefreshAll(bool force)
{
    const int64_t now = WallSeconds();
    const bool connected = gNetworkManager != nullptr && gNetworkManager->IsConnected();
    const bool due = connected && now - lastRefresh > kRefreshSeconds;
    if (!due && !force)
        return;
    lastRefresh = now;
    // One-off stations too, whatever their value.
    for (const auto& entry : monitored)
        AskForMetar(entry.first);
}

// Stores a received report under the station it names. A text that cannot be decoded changes no
// data, though the list is still redrawn.
void WeatherStations::OnMetar(const std::string& text)
{
    const std::string upper = ToUpper(text);
    const MetarReport report = ParseMetar(upper);
    if (report.IsDecoded()) {
        const std::string& station = report.station;
        auto time = observationTime.find(station);
        // The first report of a station never counts as a change.
        if (time != observationTime.end() && !time->second.empty() && time->second != report.observationTime)
            changed[station] = true;
        rawMetar[station] = upper;
        observationTime[station] = report.observationTime;
        windText[station] = report.windText;
        windDirection[station] = report.windDirection;
        windVariableTo[station] = report.windVariableTo;
        windSpeed[station] = report.windSpeed;
        windGust[station] = report.windGust;
        windKnown[station] = report.windKnown;
        altimeter[station] = report.altimeter;
        visibility[station] = report.visibility;
        clouds[station] = report.clouds;
        weather[station] = report.weather;
        temperature[station] = report.temperature;
        dewPoint[station] = report.dewPoint;
        altimeterHpa[station] = report.altimeterHpa;
        // Kept for any station the report names, without monitoring it.
        if (!Lookup(monitored, station, false))
            NoteUnmonitored(station);
    }
    RefreshList();
}

// Leaves the box alone when there is no report and does not change the selection, so the next
// RefreshList goes back to the selected station's report.
void WeatherStations::ShowMetarText(const std::string& station)
{
    auto found = rawMetar.find(station);
    if (found != rawMetar.end())
        ShowReport(found->second);
}

// Unlike ShowMetarText, this blanks the box when the station has no report.
void WeatherStations::SelectStation(const std::string& station)
{
    selectedStation = station;
    ShowReport(Lookup(rawMetar, station, std::string()));
}

// Like the getters below, takes the name in any case and returns an empty or neutral value for
// text that is no station name.
std::string WeatherStations::GetMetar(const std::string& station) const
{
    return IsStationText(station) ? Lookup(rawMetar, ToUpper(station), std::string()) : std::string();
}

std::string WeatherStations::GetAltimeter(const std::string& station) const
{
    return IsStationText(station) ? Lookup(altimeter, ToUpper(station), std::string()) : std::string();
}

bool WeatherStations::IsAltimeterHpa(const std::string& station) const
{
    return IsStationText(station) && Lookup(altimeterHpa, ToUpper(station), false);
}

std::string WeatherStations::GetWindText(const std::string& station) const
{
    return IsStationText(station) ? Lookup(windText, ToUpper(station), std::string()) : std::string();
}

// A result of -1 means that no direction is held.
int WeatherStations::GetWindDirection(const std::string& station) const
{
    return IsStationText(station) ? Lookup(windDirection, ToUpper(station), -1) : -1;
}

int WeatherStations::GetWindVariableTo(const std::string& station) const
{
    return IsStationText(station) ? Lookup(windVariableTo, ToUpper(station), -1) : -1;
}

// Zero is also the result for an unknown station; IsWindKnown tells the two apart.
int WeatherStations::GetWindSpeed(const std::string& station) const
{
    return IsStationText(station) ? Lookup(windSpeed, ToUpper(station), 0) : 0;
}

int WeatherStations::GetWindGust(const std::string& station) const
{
    return IsStationText(station) ? Lookup(windGust, ToUpper(station), 0) : 0;
}

bool WeatherStations::IsWindKnown(const std::string& station) const
{
    return IsStationText(station) && Lookup(windKnown, ToUpper(station), false);
}

std::string WeatherStations::GetObservationTime(const std::string& station) const
{
    return IsStationText(station) ? Lookup(observationTime, ToUpper(station), std::string()) : std::string();
}

std::string WeatherStations::GetVisibility(const std::string& station) const
{
    return IsStationText(station) ? Lookup(visibility, ToUpper(station), std::string()) : std::string();
}

std::string WeatherStations::GetWeather(const std::string& station) const
{
    return IsStationText(station) ? Lookup(weather, ToUpper(station), std::string()) : std::string();
}

std::string WeatherStations::GetClouds(const std::string& station) const
{
    return IsStationText(station) ? Lookup(clouds, ToUpper(station), std::string()) : std::string();
}

std::string WeatherStations::GetTemperature(const std::string& station) const
{
    return IsStationText(station) ? Lookup(temperature, ToUpper(station), std::string()) : std::string();
}

std::string WeatherStations::GetDewPoint(const std::string& station) const
{
    return IsStationText(station) ? Lookup(dewPoint, ToUpper(station), std::string()) : std::string();
}

// The blank texts given to newly listed stations count as no observation.
bool WeatherStations::HasObservation(const std::string& station) const
{
    return !Lookup(observationTime, ToUpper(station), std::string()).empty();
}

bool WeatherStations::IsChanged(const std::string& station) const
{
    return Lookup(changed, station, false);
}

// Only listed stations, in the byte order of the map's keys.
std::vector<std::string> WeatherStations::GetStations() const
{
    std::vector<std::string> stations;
    for (const auto& entry : monitored) {
        if (entry.second)
            stations.push_back(entry.first);
    }
    return stations;
}

// Includes the stations asked for once, unlike GetStations.
std::vector<std::string> WeatherStations::GetKnownStations() const
{
    std::vector<std::string> stations;
    for (const auto& entry : monitored)
        stations.push_back(entry.first);
    return stations;
}

// Gives a wind only when a report is held and its wind was known, so the fallback numbers of the
// getters do not pass for a measurement.
std::optional<ObservedWind> WeatherStations::GetObservedWind(const std::string& station) const
{
    if (!HasObservation(station) || !IsWindKnown(station))
        return std::nullopt;
    return ObservedWind{GetWindDirection(station), GetWindVariableTo(station), GetWindSpeed(station),
                        GetWindGust(station)};
}

// Builds one line per listed station with a tab before each column, for example
// "\tEDDM\t1550Z\tQ1013\t24015".
void WeatherStations::RefreshList()
{
    listLines.clear();
    for (const auto& entry : monitored) {
        if (!entry.second)
            continue;
        const std::string& station = entry.first;
        const std::string& time = observationTime[station];
        std::string line = "\t" + station;
        // Without the day: "121550Z" shows as "1550Z".
        line += "\t" + (time.size() < 3 ? time : time.substr(2));
        line += "\t" + altimeter[station];
        // A reference, so the shortened text replaces the stored one: after "24015KT" has been
        // listed, GetWindText returns "24015".
        std::string& wind = windText[station];
        wind = ReplaceAll(std::move(wind), "KT", "");
        line += "\t" + wind;
        listLines.push_back(std::move(line));
    }
    ShowList(listLines);
    // Shown again on each rebuild, so a report that has just arrived for the selected station
    // appears without another click.
    if (!selectedStation.empty())
        ShowReport(Lookup(rawMetar, selectedStation, std::string()));
}

// Counts only the true entries; stations asked for once take no place on the list.
size_t WeatherStations::MonitoredCount() const
{
    return static_cast<size_t>(
        std::count_if(monitored.begin(), monitored.end(), [](const auto& entry) { return entry.second; }));
}

void WeatherStations::SaveStations()
{
    // Not a change the user must be asked to save.
    if (gProfile != nullptr)
        gProfile->SetStringList("WxStations", GetStations());
}

// Covers the nine text maps only. Wind numbers and flags stay, which is why callers also queue the
// station with NoteUnmonitored.
void WeatherStations::EraseTexts(const std::string& station)
{
    for (auto* texts : {&rawMetar, &observationTime, &windText, &altimeter, &visibility, &clouds, &weather,
                        &temperature, &dewPoint})
        texts->erase(station);
}

void WeatherStations::EraseAll(const std::string& station)
{
    EraseTexts(station);
    for (auto* numbers : {&windDirection, &windVariableTo, &windSpeed, &windGust})
        numbers->erase(station);
    for (auto* flags : {&changed, &windKnown, &altimeterHpa})
        flags->erase(station);
    auto found = monitored.find(station);
    // A listed station keeps its entry; only the mark of a one-off request goes.
    if (found != monitored.end() && !found->second)
        monitored.erase(found);
}

// Puts the station at the newest end and evicts from the oldest. If the bound were 2, noting A, B
// and A again would leave B, A, and noting C would then drop B.
void WeatherStations::NoteUnmonitored(const std::string& station)
{
    ForgetOrder(station);
    unmonitoredOrder.push_back(station);
    while (unmonitoredOrder.size() > kMaxUnmonitored) {
        // Copied, because pop_front destroys the string that front refers to.
        const std::string oldest = unmonitoredOrder.front();
        unmonitoredOrder.pop_front();
        EraseAll(oldest);
    }
}

void WeatherStations::ForgetOrder(const std::string& station)
{
    // One search is enough, since NoteUnmonitored removes a name before adding it and so keeps it
    // from appearing twice.
    auto found = std::find(unmonitoredOrder.begin(), unmonitoredOrder.end(), station);
    if (found != unmonitoredOrder.end())
        unmonitoredOrder.erase(found);
}
