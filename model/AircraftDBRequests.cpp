// Request list, reminders and statistics of the aircraft database.

#include <algorithm>
#include <cstdio>

#include "model/ModelNetwork.h"
#include "model/PYMAircraftDB.h"
#include "platform/Clock.h"
#include "settings/Sounds.h"
#include "util/DisplayServices.h"
#include "util/Text.h"
#include "util/ToolServices.h"

void PYMAircraftDB::ToggleRequest(const std::string& callsign)
{
    auto it = requestList.find(callsign);
    if (it != requestList.end()) {
        requestList.erase(it);
        Display().ShowInfo(callsign + " removed from request list.");
    } else {
        int64_t now = WallSeconds();
        requestList[callsign] = now;
        // The first reminder comes a full interval after the first request.
        if (requestList.size() == 1)
            lastReminderTime = now;
        Display().ShowInfo(callsign + " added to request list.");
    }
    Tools().RefreshAircraftList();
}

int64_t PYMAircraftDB::GetRequestTime(const std::string& callsign) const
{
    auto it = requestList.find(callsign);
    return it != requestList.end() ? it->second : 0;
}

bool PYMAircraftDB::RequestTimeLess(const std::string& a, const std::string& b) const
{
    return GetRequestTime(a) < GetRequestTime(b);
}

bool RequestTimeLess(const std::string& a, const std::string& b)
{
    return gAircraftDB != nullptr && gAircraftDB->RequestTimeLess(a, b);
}

void PYMAircraftDB::RemindRequestList()
{
    if (requestList.empty())
        return;
    std::vector<std::string> callsigns;
    for (const auto& entry : requestList)
        callsigns.push_back(entry.first);
    std::stable_sort(callsigns.begin(), callsigns.end(),
                     [this](const std::string& a, const std::string& b) { return RequestTimeLess(a, b); });
    Display().ShowInfo("Callsigns on request list: " + JoinStrings(callsigns, ", "));
    PlaySettingSound("SoundReminder", /*interrupt=*/false);
}

void PYMAircraftDB::ShowStatistics()
{
    auto show = [](const char* format, long long value) {
        char line[50];
        std::snprintf(line, sizeof line, format, value);
        Display().ShowInfo(line);
    };
    int32_t seconds = Network().GetConnectedSeconds();
    char connected[50];
    std::snprintf(connected, sizeof connected, "Time connected: %02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60,
                  seconds % 60);

    Display().ShowInfo("-------------------------");
    Display().ShowInfo("Statistics:");
    Display().ShowInfo(connected);
    show("Aircraft Seen: %lld", static_cast<long long>(seenSet.size()));
    show("Aircraft Tracked: %lld", static_cast<long long>(trackedSet.size()));
    show("Flight Plans Amended: %lld", static_cast<long long>(amendedSet.size()));
    show("Handoffs Initiated: %lld", counters.handoffsInitiated);
    show("Handoffs Accepted: %lld", counters.handoffsAccepted);
    show("Handoffs Refused: %lld", counters.handoffsRefused);
    show("Squawks Assigned: %lld", counters.squawksAssigned);
    show("Cruise Alts Assigned: %lld", counters.cruiseAltitudesAssigned);
    show("Temp Alts Assigned: %lld", counters.tempAltitudesAssigned);
    show("Scratchpads Assigned: %lld", counters.scratchpadsAssigned);
    show("Conflicts Detected: %lld", counters.conflictsDetected);
    Display().ShowInfo("-------------------------");
}

void PYMAircraftDB::ResetStatistics()
{
    seenSet.clear();
    trackedSet.clear();
    amendedSet.clear();
    counters = Counters{};
    Network().ResetConnectedTime();
}
