#pragma once
// What the Connect dialog moves between its fields and the session profile,
// and its rules, without a window: the facility and rating names, the field
// checks with their messages, storing the entries (the profile is marked
// modified only when something changed), the server to select, and the
// start of the connection through the network manager.

#include <optional>
#include <string>
#include <vector>

class PYMProfile;

// The dialog's entries. facility and rating are as stored: facility is the
// list index (0 to 6, -1 when nothing is selected), rating the index + 1.
struct ConnectEntries {
    std::string callsign;
    std::string realName;
    int facility = 0;
    int rating = 1;
    std::string cid;
    std::string password;
    std::string server;
};

enum class ConnectField { Callsign, RealName, Cid, Password };

struct ConnectProblem {
    ConnectField field;
    std::string message;
};

// The facility list, index = the stored "Facility", and the rating list,
// index + 1 = the stored "Rating".
const std::vector<std::string>& ConnectFacilityNames();
const std::vector<std::string>& ConnectRatingNames();

// The longest entries a field takes: a longer callsign or password is
// refused with its message; a longer name or member id is cut.
inline constexpr size_t kMaxConnectCallsign = 10;
inline constexpr size_t kMaxConnectRealName = 49;
inline constexpr size_t kMaxConnectCid = 11;
inline constexpr size_t kMaxConnectPassword = 49;
inline constexpr size_t kMaxConnectServer = 49;

// The stored values.
ConnectEntries ReadConnectEntries(PYMProfile& profile);
// The entries as the fields hand them over: name, member id and server cut
// to their lengths; callsign and password as typed.
ConnectEntries CutConnectEntries(ConnectEntries entries);
// The first field that is empty or too long, in the order callsign, name,
// member id, password; nothing when all are fine.
std::optional<ConnectProblem> CheckConnectEntries(const ConnectEntries& entries);
// Stores the entries, marking the profile modified when any differs from the
// stored value. A facility outside 0 to 6 (no selection) is not stored.
void StoreConnectEntries(PYMProfile& profile, const ConnectEntries& entries);

// The server list as the dialog shows it: the idents, plus "AUTOMATIC" when
// that is the stored server, sorted as the list sorts (ignoring case).
std::vector<std::string> ConnectServerChoices(std::vector<std::string> idents, const std::string& stored);
// The index to select: the stored server (ignoring case), else the first; -1 for an empty list.
int ConnectServerSelection(const std::vector<std::string>& choices, const std::string& stored);

// After storing: clears the see-all switch, cancels a pending break or help
// request and has the network manager connect with the stored values.
void StartConnecting();
