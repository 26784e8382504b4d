/*
 * Builds the rows of the controller list from the controller database, the unread marks and the
 * chat group slots. SetUnread, EnterChatGroup and ComputeRows enter names through Entry, which
 * drops an old name when the table is full. ComputeRows gathers controllers, then other
 * correspondents, then groups, sorts them and puts in the headings. unreadChat holds the marks and
 * entered the age of each name, so the two are filled and erased together. Rows are rebuilt from
 * scratch, so a changed mark or fold shows after the next ComputeRows.
 */
#include "tools/ControllerListRows.h"

#include <algorithm>
#include <limits>

#include "model/ModelSettings.h"
#include "model/PYMController.h"
#include "model/PYMControllerDB.h"
#include "tools/PYMChatManager.h"
#include "util/Text.h"

namespace {

struct SuffixCategory {
    const char* suffix;
    int32_t category;
};

// In the order they are tried.
constexpr SuffixCategory kSuffixes[] = {
    {"CTR", kCenterCategory}, {"APP", kApproachCategory}, {"DEP", kDepartureCategory},
    {"TWR", kTowerCategory},  {"GND", kGroundCategory},   {"DEL", kDeliveryCategory},
    {"FSS", kFlightServiceCategory},
};

// Indexed by category minus one, so the order must follow the category numbers.
constexpr const char* kHeadings[] = {"Controllers", "Center", "Approach", "Departure", "Tower", "Ground",
                                     "Clearance Delivery", "Flight Service", "ATIS", "Observers",
                                     "Pilots/Out of Range", "Chat Groups"};

// Facilities count from 0 and ratings from 1: facility 4 is "TWR", rating 4 is "S3".
constexpr const char* kFacilityNames[] = {"OBS", "FSS", "DEL", "GND", "TWR", "APP/DEP", "CTR"};
constexpr const char* kRatingNames[] = {"OBS", "S1", "S2", "S3", "C1", "C2", "C3", "I1", "I2", "I3", "SUP", "ADM"};

bool EndsWith(const std::string& text, const char* suffix)
{
    const std::string tail(suffix);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Bounded(std::string text)
{
    if (text.size() > kMaxInfoFieldLength)
        text.resize(kMaxInfoFieldLength);
    return text;
}

std::string MegahertzText(int32_t kilohertz)
{
    return FormatFixed(static_cast<double>(kilohertz) / 1000.0, 3);
}

bool IsGroupName(const std::string& name)
{
    return !name.empty() && name.front() == ':';
}

PYMChatManager* Chats()
{
    return gChatManager;
}

bool IsActiveChat(const std::string& name)
{
    return Chats() != nullptr && Chats()->IsActiveChat(name);
}

}  // namespace

std::string ControllerListHeading(int32_t category)
{
    if (category < kControllersCategory || category > kChatGroupsCategory)
        return {};
    return kHeadings[category - 1];
}

// Callsigns under three characters cannot hold a suffix and count as observers. With alphaSort the
// matched suffixes and ATIS share one category, so a tower and a center sort together by name;
// observers stay apart.
int32_t ControllerCategory(const std::string& callsign, bool alphaSort)
{
    if (callsign.size() < 3)
        return kObserversCategory;
    for (const SuffixCategory& entry : kSuffixes) {
        if (EndsWith(callsign, entry.suffix))
            return alphaSort ? kControllersCategory : entry.category;
    }
    if (EndsWith(callsign, "ATIS"))
        return alphaSort ? kControllersCategory : kAtisCategory;
    return kObserversCategory;
}

std::string FacilityName(int32_t facility)
{
    if (facility < 0 || facility >= static_cast<int32_t>(std::size(kFacilityNames)))
        return "?";
    return kFacilityNames[facility];
}

std::string RatingName(int32_t rating)
{
    if (rating < 1 || rating > static_cast<int32_t>(std::size(kRatingNames)))
        return "?";
    return kRatingNames[rating - 1];
}

// The radio name's line is left out when empty, while the GetInfo2 line is kept even if blank.
// Each text is cut on its own, so one long field cannot crowd out the others.
std::string ControllerInfoText(const std::string& callsign, const PYMController& controller, bool helpRequest,
                               const std::string& helpMessage)
{
    std::string text = Bounded(callsign) + " (" + FacilityName(controller.GetFacility()) + ") " +
                       MegahertzText(controller.GetFrequency()) + "\r\n";
    text += Bounded(controller.GetRealName()) + " (" + RatingName(controller.GetRating()) + ")\r\n";
    const std::string radioName = Bounded(controller.GetRadioName());
    if (!radioName.empty())
        text += radioName + "\r\n";
    text += Bounded(controller.GetInfo2()) + "\r\n";
    text += "Vis Range: " + FormatInt(controller.GetVisRange()) + "\r\n";
    if (helpRequest)
        text += "Help: " + (helpMessage.empty() ? std::string("No message.") : Bounded(helpMessage));
    return text;
}

ControllerMenu BuildControllerMenu(std::vector<std::string> groupNames, int32_t rating)
{
    ControllerMenu menu;
    // Sorting before the cut means that the names last in order are dropped, not the last ones
    // handed in.
    std::sort(groupNames.begin(), groupNames.end());
    if (groupNames.size() > kMaxMenuGroups)
        groupNames.resize(kMaxMenuGroups);
    menu.groups = std::move(groupNames);
    // Rating 11 is "SUP" and 12 is "ADM", the top two of kRatingNames.
    menu.supervisorItems = rating >= 11;
    return menu;
}

ControllerMenuChoice ChooseControllerMenuItem(const ControllerMenu& menu, int id, const std::string& callsign,
                                              bool knownWithSectorId)
{
    ControllerMenuChoice choice;
    // Group ids run on from kControllerMenuFirstGroup in the order of menu.groups, so the menu
    // passed here must be the one that was shown: the third group has the first id plus 2.
    if (id >= kControllerMenuFirstGroup && id < kControllerMenuFirstGroup + static_cast<int>(menu.groups.size())) {
        choice.addToGroup = menu.groups[static_cast<size_t>(id - kControllerMenuFirstGroup)];
        return choice;
    }
    switch (id) {
    case kControllerMenuRequestAtis: choice.commands = {".atis " + callsign}; break;
    case kControllerMenuOpenChat: choice.commands = {".chat " + callsign}; break;
    case kControllerMenuRequestVersion:
        if (menu.supervisorItems)
            choice.commands = {".ver " + callsign};
        break;
    case kControllerMenuShowLocation:
        if (knownWithSectorId)
            choice.commands = {".showloc " + callsign};
        break;
    case kControllerMenuRequestInf:
        if (menu.supervisorItems)
            choice.commands = {".inf " + callsign, ".msg SERVER IP " + callsign};
        break;
    default: break;
    }
    return choice;
}

ControllerListRows::ControllerListRows() : chatGroupSlots(kChatGroupSlots)
{
    for (int32_t category = kControllersCategory; category <= kChatGroupsCategory; ++category)
        categoryOpen[category] = true;
}

// Returns the name's mark, entering it as read when new. Room is made before the insertion, so the
// new name cannot be chosen as the victim. nextEntry rises with each entry, and looking up a known
// name does not renew its age.
bool& ControllerListRows::Entry(const std::string& name)
{
    auto found = unreadChat.find(name);
    if (found != unreadChat.end())
        return found->second;
    if (unreadChat.size() >= kMaxNames)
        DropOldestName();
    entered[name] = nextEntry++;
    return unreadChat[name];
}

bool ControllerListRows::IsDroppable(const std::string& name, bool unread) const
{
    if (unread || IsGroupName(name))
        return false;
    // An open private window or queued messages hold a read name, by the same test that
    // ComputeRows uses to show it.
    return Chats() == nullptr || (!Chats()->HasPrivateWindow(name) && !Chats()->HasQueuedMessages(name));
}

// With A entered first and unread, then B and C, both read and without window or queue, B goes.
// Were all three unread, A would go. Groups are never chosen, so a table of nothing but groups
// grows past kMaxNames.
void ControllerListRows::DropOldestName()
{
    // The oldest that shows nothing; failing that, the oldest that is no group.
    std::string oldest;
    std::string oldestShown;
    uint64_t oldestAt = std::numeric_limits<uint64_t>::max();
    uint64_t oldestShownAt = std::numeric_limits<uint64_t>::max();
    for (const auto& [name, unread] : unreadChat) {
        const uint64_t at = entered[name];
        if (IsDroppable(name, unread)) {
            if (at < oldestAt) {
                oldestAt = at;
                oldest = name;
            }
        } else if (!IsGroupName(name) && at < oldestShownAt) {
            oldestShownAt = at;
            oldestShown = name;
        }
    }
    // The victim is a local copy of the name and not the map's own key, so it is still valid for
    // the second erase.
    const std::string& victim = oldestAt != std::numeric_limits<uint64_t>::max() ? oldest : oldestShown;
    if (victim.empty())
        return;
    unreadChat.erase(victim);
    entered.erase(victim);
}

void ControllerListRows::SetUnread(const std::string& name, bool unread)
{
    Entry(name) = unread;
}

void ControllerListRows::SetAllRead()
{
    for (auto& entry : unreadChat)
        entry.second = false;
}

bool ControllerListRows::IsUnread(const std::string& name) const
{
    auto found = unreadChat.find(name);
    return found != unreadChat.end() && found->second;
}

bool ControllerListRows::HasUnreadChat() const
{
    return std::any_of(unreadChat.begin(), unreadChat.end(), [](const auto& entry) { return entry.second; });
}

// The group takes the lowest free slot, whose index plus one is its number in the list. With no
// slot free it is still entered and listed, but without a number.
void ControllerListRows::EnterChatGroup(const std::string& name)
{
    Entry(name) = false;
    // A name already in a slot is not looked for: it takes another.
    for (std::string& slot : chatGroupSlots) {
        if (slot.empty()) {
            slot = name;
            return;
        }
    }
}

void ControllerListRows::ForgetChat(const std::string& name)
{
    unreadChat.erase(name);
    entered.erase(name);
    if (!IsGroupName(name))
        return;
    for (std::string& slot : chatGroupSlots) {
        if (slot == name) {
            // The slot is emptied in place and later ones do not move up, so other groups keep
            // their numbers: after slot 2 of 3 is freed, the next group takes 2.
            slot.clear();
            return;
        }
    }
}

std::string ControllerListRows::GetChatGroupName(int n) const
{
    if (n < 1 || n > kChatGroupSlots)
        return {};
    return chatGroupSlots[static_cast<size_t>(n - 1)];
}

void ControllerListRows::ToggleCategory(int32_t category)
{
    // A category without an entry counts as open, so its first toggle folds it.
    categoryOpen[category] = !IsCategoryOpen(category);
}

bool ControllerListRows::IsCategoryOpen(int32_t category) const
{
    auto found = categoryOpen.find(category);
    return found == categoryOpen.end() || found->second;
}

std::string ControllerListRows::InfoText(const std::string& callsign)
{
    if (gControllerDB == nullptr)
        return {};
    const PYMController* controller = gControllerDB->FindController(callsign);
    if (controller == nullptr)
        return {};
    return ControllerInfoText(callsign, *controller, gControllerDB->IsRequestingHelp(callsign),
                              gControllerDB->GetHelpMessage(callsign));
}

void ControllerListRows::ComputeRows(bool alphaSort, bool pofOnly)
{
    rows.clear();
    if (gControllerDB != nullptr) {
        for (auto it = gControllerDB->Begin(); !gControllerDB->IsEnd(it); ++it) {
            const PYMController* controller = it->second.get();
            if (controller == nullptr)
                continue;
            const std::string& callsign = it->first;
            // Entering the callsign here lets a chat outlive its controller: once the database
            // drops the callsign, the second loop can still find the name. The mark is copied
            // because a later Entry call may erase it.
            const bool unread = Entry(callsign);
            // An unread message overrides the position file filter, so the row it marks stays in
            // sight.
            if (pofOnly && !unread && !gControllerDB->IsInPositionFile(callsign, controller->GetFrequency()))
                continue;
            ControllerListRow row;
            row.idText = controller->GetSectorId();
            row.nameText = callsign;
            row.frequencyText = MegahertzText(controller->GetFrequency());
            row.unread = unread;
            row.busy = controller->IsBusy();
            row.activeChat = IsActiveChat(callsign);
            row.helpRequest = gControllerDB->IsRequestingHelp(callsign);
            row.category = ControllerCategory(callsign, alphaSort);
            rows.push_back(std::move(row));
        }
    }
    for (const auto& [name, unread] : unreadChat) {
        if (name == kIncomingChatLog || IsGroupName(name))
            continue;
        // Controllers in the database had their turn above; those left out by pofOnly must not
        // come back as pilots.
        if (gControllerDB != nullptr && gControllerDB->FindController(name) != nullptr)
            continue;
        if (!unread && (Chats() == nullptr || (!Chats()->HasPrivateWindow(name) && !Chats()->HasQueuedMessages(name))))
            continue;
        ControllerListRow row;
        row.nameText = name;
        row.unread = unread;
        row.activeChat = IsActiveChat(name);
        row.category = kPilotsCategory;
        rows.push_back(std::move(row));
    }
    for (const auto& [name, unread] : unreadChat) {
        if (!IsGroupName(name))
            continue;
        ControllerListRow row;
        std::string bare = name;
        // Every colon goes, not just the leading one: ":A:B" becomes "[AB]".
        bare.erase(std::remove(bare.begin(), bare.end(), ':'), bare.end());
        row.nameText = "[" + bare + "]";
        for (size_t slot = 0; slot < chatGroupSlots.size(); ++slot) {
            if (chatGroupSlots[slot] == name) {
                row.idText = FormatInt(static_cast<int64_t>(slot + 1));
                break;
            }
        }
        row.unread = unread;
        row.activeChat = IsActiveChat(name);
        row.isGroup = true;
        row.category = kChatGroupsCategory;
        rows.push_back(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const ControllerListRow& a, const ControllerListRow& b) {
        // Category comes first because the loop below starts a heading at each change of category;
        // unsorted rows would repeat headings.
        if (a.category != b.category)
            return a.category < b.category;
        return a.nameText < b.nameText;
    });
    // Without headings the rows are finished here, so a folded category still shows in full.
    if (!SettingBool("EnableCLSeparators"))
        return;
    std::vector<ControllerListRow> withHeadings;
    withHeadings.reserve(rows.size() + kChatGroupsCategory);
    // 0 is no category, so the first row gets a heading; categories without rows get none.
    int32_t current = 0;
    for (ControllerListRow& row : rows) {
        if (row.category != current) {
            current = row.category;
            ControllerListRow heading;
            heading.nameText = ControllerListHeading(current);
            heading.isHeading = true;
            heading.category = current;
            withHeadings.push_back(std::move(heading));
        }
        // A folded category keeps its heading, unread chats and help requests.
        if (!IsCategoryOpen(row.category) && !row.unread && !row.helpRequest)
            continue;
        withHeadings.push_back(std::move(row));
    }
    rows = std::move(withHeadings);
}
