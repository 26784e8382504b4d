/*
 * Holds the connect form's data rules apart from any window. Entries are read from the profile,
 * edited by the dialog, then pass through CutConnectEntries, CheckConnectEntries and
 * StoreConnectEntries in that order, after which StartConnecting acts on the managers. For the
 * server list, ConnectServerChoices builds the sorted names and ConnectServerSelection finds an
 * index in that same sequence. The profile is passed in as a parameter, while StartConnecting
 * works on the global display and network managers.
 */
#include "display/dialogs/ConnectForm.h"

#include <algorithm>

#include "display/PYMDisplayManager.h"
#include "net/PYMNetworkManager.h"
#include "settings/PYMProfile.h"
#include "util/Text.h"

namespace {

// The stored server that asks the network's locator for a server; it is in
// no downloaded list, so the dialog offers it itself when it is stored.
constexpr const char* kAutomaticServer = "AUTOMATIC";

// Must match the number of names in ConnectFacilityNames; an index beyond it is not stored.
constexpr int kFacilityCount = 7;

std::string Cut(std::string text, size_t length)
{
    // Lengths count bytes. The dialog hands over code page 1252 text with one byte per character,
    // so a cut cannot split one.
    if (text.size() > length)
        text.resize(length);
    return text;
}

bool FitsField(const std::string& text, size_t length)
{
    // The limit itself is allowed: a callsign of 10 characters passes and one of 11 is refused.
    return !text.empty() && text.size() <= length;
}

}  // namespace

const std::vector<std::string>& ConnectFacilityNames()
{
    // The position is the stored value, so 3 means Ground. Inserting or reordering names would
    // change the meaning of profiles already saved.
    static const std::vector<std::string> names{"Observer", "Flight Service Station", "Clearance/Delivery", "Ground",
                                                "Tower",    "Approach/Departure",     "Center"};
    return names;
}

const std::vector<std::string>& ConnectRatingNames()
{
    // Positions are stored plus one, so Controller1 at index 4 is saved as 5. New names can only
    // go at the end without shifting saved ratings.
    static const std::vector<std::string> names{"Observer",    "Student1",    "Student2",    "Student3",
                                                "Controller1", "Controller2", "Controller3", "Instructor1",
                                                "Instructor2", "Instructor3", "Supervisor",  "Administrator"};
    return names;
}

ConnectEntries ReadConnectEntries(PYMProfile& profile)
{
    ConnectEntries entries;
    entries.callsign = profile.GetString("Callsign");
    entries.realName = profile.GetString("RealName");
    entries.facility = profile.GetInt("Facility");
    entries.rating = profile.GetInt("Rating");
    entries.cid = profile.GetString("CID");
    entries.password = profile.GetString("Password");
    entries.server = profile.GetString("Server");
    return entries;
}

ConnectEntries CutConnectEntries(ConnectEntries entries)
{
    // Callsign and password are left whole so that CheckConnectEntries can refuse them; a silently
    // shortened password would simply be a different one. A name of 60 characters is cut to 49 and
    // then passes, so after this step name and member id can fail only by being empty.
    entries.realName = Cut(std::move(entries.realName), kMaxConnectRealName);
    entries.cid = Cut(std::move(entries.cid), kMaxConnectCid);
    entries.server = Cut(std::move(entries.server), kMaxConnectServer);
    return entries;
}

std::optional<ConnectProblem> CheckConnectEntries(const ConnectEntries& entries)
{
    // The first failure returns, so the user sees one message at a time. Facility, rating and
    // server are not checked here.
    if (!FitsField(entries.callsign, kMaxConnectCallsign))
        return ConnectProblem{ConnectField::Callsign,
                              "Invalid callsign. It is either empty or too long. This field is required."};
    if (!FitsField(entries.realName, kMaxConnectRealName))
        return ConnectProblem{ConnectField::RealName,
                              "Invalid name. It is either empty or too long. This field is required."};
    if (!FitsField(entries.cid, kMaxConnectCid))
        return ConnectProblem{ConnectField::Cid, "Invalid CID. It is either empty or too long. This field is required."};
    if (!FitsField(entries.password, kMaxConnectPassword))
        return ConnectProblem{ConnectField::Password,
                              "Invalid password. It is either empty or too long. This field is required."};
    return std::nullopt;
}

void StoreConnectEntries(PYMProfile& profile, const ConnectEntries& entries)
{
    // No selection in the facility list means "leave it as it is".
    bool storeFacility = entries.facility >= 0 && entries.facility < kFacilityCount;
    // The old values must be read before the writes below, or the comparison would find no
    // difference.
    ConnectEntries stored = ReadConnectEntries(profile);
    // The facility counts as a change only when it is going to be stored; otherwise the -1 of an
    // empty selection would mark the profile modified for nothing.
    bool changed = stored.callsign != entries.callsign || stored.realName != entries.realName ||
                   (storeFacility && stored.facility != entries.facility) || stored.rating != entries.rating ||
                   stored.cid != entries.cid || stored.password != entries.password || stored.server != entries.server;
    if (changed)
        profile.SetModified(true);
    // The values are written even when nothing changed; only the modified mark depends on the
    // comparison.
    profile.SetString("Callsign", entries.callsign);
    profile.SetString("RealName", entries.realName);
    if (storeFacility)
        profile.SetInt("Facility", entries.facility);
    profile.SetInt("Rating", entries.rating);
    profile.SetString("CID", entries.cid);
    // The settings store keeps the password in the system's secret store.
    profile.SetString("Password", entries.password);
    profile.SetString("Server", entries.server);
}

std::vector<std::string> ConnectServerChoices(std::vector<std::string> idents, const std::string& stored)
{
    // Only this one stored value is added; another stored server that is not in the list stays
    // out, and ConnectServerSelection then falls back to the first entry.
    if (stored == kAutomaticServer && std::find(idents.begin(), idents.end(), stored) == idents.end())
        idents.push_back(stored);
    // Sorted after the addition, so that it takes its place among the others: usa-west and Canada
    // with AUTOMATIC stored give AUTOMATIC, Canada, usa-west. Names that differ only in case keep
    // their order.
    std::stable_sort(idents.begin(), idents.end(),
                     [](const std::string& a, const std::string& b) { return ToLower(a) < ToLower(b); });
    return idents;
}

int ConnectServerSelection(const std::vector<std::string>& choices, const std::string& stored)
{
    if (choices.empty())
        return -1;
    // Both sides are lowered, so a stored "canada" finds "Canada" at index 1 of that example.
    std::string wanted = ToLower(stored);
    for (size_t i = 0; i < choices.size(); ++i) {
        if (ToLower(choices[i]) == wanted)
            return static_cast<int>(i);
    }
    // An unknown or empty stored name selects the first server, so a list with entries does not
    // open without a selection.
    return 0;
}

void StartConnecting()
{
    // Happens even when there is no network manager and no connection can follow.
    if (gDisplayManager != nullptr)
        gDisplayManager->ClearSeeAll();
    if (gNetworkManager == nullptr)
        return;
    // The toggles are called only when a request is pending, and both run before Connect, so that
    // the new session does not start with an old request still set.
    if (gNetworkManager->IsBreakRequested())
        gNetworkManager->ToggleBreakRequest(false);
    if (gNetworkManager->IsHelpRequested())
        gNetworkManager->ToggleHelpRequest(false, "");
    gNetworkManager->Connect();
}
