#pragma once
// The controller list without the window: the rows it shows (every
// controller of the controller database by category of its callsign's
// suffix, the chat parties that are no controllers, the chat groups, with a
// heading above each category), the unread marks of chats, the nine
// numbered chat-group slots, the folded categories, the information text
// of a controller and the context menu's items and commands. The list's
// window derives from it and draws the rows.
//
// User-interface thread only; reads the controller database
// (gControllerDB), the chat manager (gChatManager) and the settings store.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class PYMController;

enum ControllerListCategory : int32_t {
    kControllersCategory = 1,  // every controller position, with "Alpha Sort"
    kCenterCategory = 2,
    kApproachCategory = 3,
    kDepartureCategory = 4,
    kTowerCategory = 5,
    kGroundCategory = 6,
    kDeliveryCategory = 7,
    kFlightServiceCategory = 8,
    kAtisCategory = 9,
    kObserversCategory = 10,
    kPilotsCategory = 11,      // chat parties the controller database does not know
    kChatGroupsCategory = 12,
};

struct ControllerListRow {
    std::string idText;         // sector ID; a group's slot number
    std::string nameText;       // callsign, chat name, "[group]" or the heading
    std::string frequencyText;  // "%.3f" MHz of a controller
    bool unread = false;
    bool busy = false;
    bool activeChat = false;
    bool isGroup = false;
    bool helpRequest = false;
    bool isHeading = false;
    int32_t category = 0;
};

// The heading text of a category; empty for another number.
std::string ControllerListHeading(int32_t category);
// The category of a controller's callsign: by its last three characters
// (CTR, APP, DEP, TWR, GND, DEL, FSS) or four ("ATIS"), exactly and
// case-sensitively; with alphaSort those positions share category 1.
int32_t ControllerCategory(const std::string& callsign, bool alphaSort);

// The names of facility numbers 0 to 6 and ratings 1 to 12; "?" outside them.
std::string FacilityName(int32_t facility);
std::string RatingName(int32_t rating);
// The information pane's text of a controller: callsign, facility,
// frequency; real name and rating; radio name; the second field of the
// real-name reply; the visibility range; the help request. Lines end in
// CR LF. Each text from the network is cut to kMaxInfoFieldLength.
inline constexpr size_t kMaxInfoFieldLength = 64;
std::string ControllerInfoText(const std::string& callsign, const PYMController& controller, bool helpRequest,
                               const std::string& helpMessage);

// The context menu of a controller row.
enum ControllerMenuId : int {
    kControllerMenuRequestAtis = 501,
    kControllerMenuOpenChat = 502,
    kControllerMenuRequestVersion = 504,
    kControllerMenuShowLocation = 505,
    kControllerMenuRequestInf = 16,
    kControllerMenuFirstGroup = 551,
};
// At most this many chat groups are offered under "Add to Group".
inline constexpr size_t kMaxMenuGroups = 5;
struct ControllerMenu {
    // The chat manager's group names without their ':', sorted, at most five;
    // item i has the id kControllerMenuFirstGroup + i and the caption "[" + name + "]".
    std::vector<std::string> groups;
    // "Request Version" and "Request INF" under a separator, for the
    // supervisor ratings (11 and above).
    bool supervisorItems = false;
};
ControllerMenu BuildControllerMenu(std::vector<std::string> groupNames, int32_t rating);
// What a choice of the menu does for the callsign: the dot commands to run
// on the main display, in order, and the group (without ':') to add the
// callsign to. ".showloc" only for a controller the database knows with a
// sector ID.
struct ControllerMenuChoice {
    std::vector<std::string> commands;
    std::string addToGroup;
};
ControllerMenuChoice ChooseControllerMenuItem(const ControllerMenu& menu, int id, const std::string& callsign,
                                              bool knownWithSectorId);

class ControllerListRows {
public:
    // The chat names, controllers and groups whose unread marks are kept.
    // Names come from the network, so the table is bounded: beyond this
    // many, the name entered longest ago that shows nothing (no unread
    // mark, no chat window, no group) goes first.
    static constexpr size_t kMaxNames = 1000;
    static constexpr int kChatGroupSlots = 9;
    static constexpr const char* kIncomingChatLog = "Incoming Chat Log";

    ControllerListRows();
    virtual ~ControllerListRows() = default;

    // Recomputes the rows from the controller database and the chats.
    // alphaSort: the "Alpha Sort" button; pofOnly: the "POF Only" button.
    void ComputeRows(bool alphaSort, bool pofOnly);
    const std::vector<ControllerListRow>& GetRows() const { return rows; }

    // The unread marks, as the chat manager sets them.
    void SetUnread(const std::string& name, bool unread);
    void SetAllRead();
    bool IsUnread(const std::string& name) const;
    bool HasUnreadChat() const;
    // A group window opened: the name (':' + name) takes the first empty
    // slot (nothing when all nine are taken).
    void EnterChatGroup(const std::string& name);
    // A chat window closed: the name leaves the table, and a group its slot.
    void ForgetChat(const std::string& name);
    // The group name in slot n (1 to 9); empty for an empty slot or another n.
    std::string GetChatGroupName(int n) const;

    void ToggleCategory(int32_t category);
    bool IsCategoryOpen(int32_t category) const;

    // The information text of a controller the database knows; empty for
    // another callsign.
    static std::string InfoText(const std::string& callsign);
    size_t NameCount() const { return unreadChat.size(); }

private:
    // Enters a name (unread false) when it is new; returns its entry.
    bool& Entry(const std::string& name);
    // Whether dropping the name loses nothing the list shows.
    bool IsDroppable(const std::string& name, bool unread) const;
    void DropOldestName();

    std::vector<ControllerListRow> rows;
    std::map<std::string, bool> unreadChat;
    // When each name was entered, to find the oldest.
    std::map<std::string, uint64_t> entered;
    uint64_t nextEntry = 0;
    std::vector<std::string> chatGroupSlots;
    std::map<int32_t, bool> categoryOpen;
};
