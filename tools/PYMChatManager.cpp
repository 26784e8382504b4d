/*
 * Routes each incoming text to the chat windows that should show it, and holds it in a queue per
 * sender when neither a private window nor a group takes it. Windows live in two maps keyed by
 * name, and a leading colon decides which map applies. A closing window first has its placement
 * saved, then leaves its map, is hidden and waits in a retired list that a deferred call empties,
 * so a handler still running inside it keeps a live object. The two queue maps share the same keys
 * and must be changed together.
 */
#include "tools/PYMChatManager.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Registry.h"
#include "tools/ChatConversation.h"
#include "tools/ChatView.h"
#include "util/Text.h"

PYMChatManager* gChatManager = nullptr;

namespace {

constexpr const char* kPlacementSubkey = "ChatWindows";
constexpr const char* kServerSender = "SERVER";
// A controller's text that begins so overrides: it also shows in the radio history.
constexpr std::string_view kOverridePrefix = "***";
constexpr int kFallbackCorner = 15;
constexpr int kCascadeStep = 50;

bool IsGroupName(const std::string& name)
{
    return !name.empty() && name[0] == ':';
}

// The five fields of a placement value, or nothing for any other form.
std::optional<std::vector<std::string>> PlacementFields(const std::string& value)
{
    std::vector<std::string> fields;
    SplitByChars(value, fields, 0, ",");
    if (fields.size() != 5)
        return std::nullopt;
    return fields;
}

}  // namespace

PYMChatManager::PYMChatManager(ChatHost& host, ViewFactory factory) : host(host), factory(std::move(factory))
{
    RemoveStalePlacements();
}

PYMChatManager::~PYMChatManager() = default;

// Names are gathered first and deleted in a second pass, so the values are not altered while they
// are walked. An entry exactly 2,592,000 seconds old stays, one second more removes it. Values
// without five fields are left alone, and the log's entry is kept whatever its age.
void PYMChatManager::RemoveStalePlacements()
{
    const int64_t now = WallSeconds();
    std::vector<std::string> stale;
    for (const auto& [name, value] : platform::ReadRegistryValues(kPlacementSubkey)) {
        std::optional<std::vector<std::string>> fields = PlacementFields(value);
        if (fields && now - AtoI((*fields)[0]) > kStalePlacementSeconds)
            stale.push_back(name);
    }
    for (const std::string& name : stale) {
        if (name != kIncomingChatLog)
            platform::DeleteRegistryValue(kPlacementSubkey, name);
    }
}

ChatConversation* PYMChatManager::FindWindow(const std::string& name) const
{
    // Keys compare exactly, case included. Incoming senders are upper-cased before they get here,
    // so a private window receives messages only if it was opened under the upper-case name.
    const auto& windows = IsGroupName(name) ? groupWindows : privateWindows;
    auto found = windows.find(name);
    return found == windows.end() ? nullptr : found->second.get();
}

void PYMChatManager::Deliver(ChatConversation& window, const std::string& sender, const std::string& text,
                             const std::string& unreadName)
{
    window.AddMessage(sender, text);
    // A window in the foreground needs neither mark nor flash. An empty unreadName, as passed for
    // the log, suppresses the mark but still allows the flash.
    if (window.View().IsForeground())
        return;
    if (!unreadName.empty())
        host.MarkUnread(unreadName);
    if (host.GetBool("FlashOnNewChat"))
        window.View().SetFlash(true);
}

void PYMChatManager::OnTextMessage(const std::string& from, const std::string& text)
{
    const std::string sender = ToUpper(from);
    if (sender == kServerSender) {
        host.ShowServerMessage(text);
        return;
    }
    bool delivered = false;
    // The log sits among the private windows, so its name is excluded here; it gets its copy
    // further down.
    if (ChatConversation* window = FindWindow(sender); window != nullptr && sender != kIncomingChatLog) {
        Deliver(*window, sender, text, sender);
        delivered = true;
    }
    // A sender who belongs to two groups appears in both, besides the private window. The unread
    // mark goes to the group's name, not to the sender.
    for (const auto& [name, window] : groupWindows) {
        if (!window->IsMember(sender))
            continue;
        Deliver(*window, sender, text, name);
        delivered = true;
    }
    // This comes before the log's copy on purpose: text seen only in the log still counts as
    // undelivered and waits for a private window.
    if (!delivered)
        Queue(sender, text);
    if (ChatConversation* log = FindWindow(kIncomingChatLog))
        Deliver(*log, sender, text, /*unreadName=*/"");

    // A text shorter than the prefix compares unequal, so substr never starts past its end.
    // "***Hold" from a known controller is shown as "Hold".
    if (text.compare(0, kOverridePrefix.size(), kOverridePrefix) == 0 && host.IsKnownController(sender)) {
        host.ShowOverrideMessage(sender, text.substr(kOverridePrefix.size()));
        host.PlaySound("SoundATCMsg", /*interrupt=*/true);
    } else {
        host.PlaySound("SoundChatMsg", /*interrupt=*/false);
    }
}

void PYMChatManager::Queue(const std::string& sender, const std::string& text)
{
    // Only a new sender can push another out. With 50 senders queued, the 51st removes the one
    // with the lowest activity number; the 50 already present just go on adding.
    if (queuedMessages.count(sender) == 0 && queuedMessages.size() >= kMaxQueuedSenders) {
        auto quietest = std::min_element(queueActivity.begin(), queueActivity.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
        // A copy is needed, because erasing the entry destroys the key while the name is still
        // used below.
        const std::string dropped = quietest->first;
        queuedMessages.erase(dropped);
        queueActivity.erase(quietest);
        // With a private window open under that name, the unread mark may stand for text in the
        // window, so it stays.
        if (!HasPrivateWindow(dropped))
            host.ClearUnread(dropped);
    }
    std::vector<QueuedMessage>& queue = queuedMessages[sender];
    queue.push_back({host.CurrentUtcTime(), text});
    // The new message is already in, so a full queue holds 101 here and loses its first 1.
    if (queue.size() > kMaxQueuedPerSender)
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(queue.size() - kMaxQueuedPerSender));
    // A counter, not a clock, gives each arrival a distinct rank even within the same second.
    queueActivity[sender] = ++queueSequence;
    host.MarkUnread(sender);
}

ChatConversation* PYMChatManager::Create(const std::string& name, bool group, bool activate)
{
    ChatPlacement placement{kFallbackCorner, kFallbackCorner, kDefaultWidth, group ? kGroupHeight : kPrivateHeight};
    // Without a stored place on the screen, the window opens beside the main
    // display, clear of the others (its corner would cover the menu).
    if (!LoadWindowPlacement(name, placement) || !host.IsPointOnMonitor(placement.x, placement.y)) {
        // A stored place that is off the monitors still supplies its width and height here; only
        // its corner is replaced.
        if (std::optional<ChatPlacement> free = host.FreePlace(placement.width, placement.height)) {
            placement.x = free->x;
            placement.y = free->y;
            placement.free = true;
        } else {
            // The corner must be set again, since a loaded placement may have overwritten it with
            // coordinates off the screen.
            placement.x = kFallbackCorner;
            placement.y = kFallbackCorner;
        }
    }
    auto window = std::make_unique<ChatConversation>(host, *this, name);
    // The raw pointer is taken before ownership moves into the map. The window is registered
    // before Open runs, so a lookup by name during opening already finds it.
    ChatConversation* created = window.get();
    (group ? groupWindows : privateWindows)[name] = std::move(window);
    created->Open(factory(*created, placement), activate);
    // Opened to be typed in: it takes the keyboard once on the screen.
    if (activate)
        created->View().Activate();
    return created;
}

void PYMChatManager::OpenChatWindow(const std::string& name, const std::string& members, bool activate)
{
    const bool group = IsGroupName(name);
    ChatConversation* window = FindWindow(name);
    if (window != nullptr) {
        if (activate) {
            window->View().Show();
            window->View().Activate();
            window->View().ScrollToEnd();
        }
    } else {
        window = Create(name, group, activate);
        if (activate) {
            lastActiveName = name;
            if (!group)
                host.ClearUnread(name);
        }
        if (group)
            host.AddChatGroup(name);
    }
    // Members are added to a group that was already open as well as to a new one; for a private
    // name the list is ignored.
    if (group && !members.empty())
        window->AddOrRemoveMembers(true, members);
}

void PYMChatManager::OnWindowClosed(const std::string& name)
{
    auto& windows = IsGroupName(name) ? groupWindows : privateWindows;
    auto found = windows.find(name);
    if (found == windows.end())
        return;
    // Saving finds the window through its map, so it must come before the entry is erased.
    SaveWindowPlacement(name);
    std::unique_ptr<ChatConversation> window = std::move(found->second);
    windows.erase(found);
    if (lastActiveName == name)
        lastActiveName.clear();
    host.RemoveChat(name);
    Retire(std::move(window));
}

void PYMChatManager::Retire(std::unique_ptr<ChatConversation> window)
{
    window->View().Hide();
    retired.push_back(std::move(window));
    // One pending flush covers all windows retired before it runs.
    if (flushQueued)
        return;
    flushQueued = true;
    // The weak pointer is tested before the manager is touched, so a call that runs after its
    // destruction does nothing.
    host.Defer([this, alive = std::weak_ptr<int>(aliveToken)] {
        if (!alive.expired())
            FlushRetired();
    });
}

void PYMChatManager::FlushRetired()
{
    flushQueued = false;
    // The windows are destroyed at the end of this function, from a local list. Should a
    // destructor retire another window, that one lands in the emptied member list and, with the
    // flag already cleared, schedules its own flush.
    std::vector<std::unique_ptr<ChatConversation>> doomed;
    doomed.swap(retired);
}

void PYMChatManager::CloseAll()
{
    for (auto* windows : {&groupWindows, &privateWindows}) {
        for (auto& [name, window] : *windows) {
            SaveWindowPlacement(name);
            // The entry stays in the map with a null pointer until the clear below; erasing it
            // here would invalidate the loop's iterator.
            Retire(std::move(window));
        }
        windows->clear();
    }
    queuedMessages.clear();
    queueActivity.clear();
    lastActiveName.clear();
}

void PYMChatManager::SetLastActive(const std::string& name)
{
    lastActiveName = name;
}

void PYMChatManager::ActivateLastWindow()
{
    if (ChatConversation* window = FindWindow(lastActiveName); window != nullptr && !lastActiveName.empty())
        window->View().Activate();
}

void PYMChatManager::CascadeWindows()
{
    // The offset runs on across both maps: after two groups, the first private window goes to
    // 150,150.
    int offset = kCascadeStep;
    for (const auto* windows : {&groupWindows, &privateWindows}) {
        for (const auto& [name, window] : *windows) {
            window->View().Move(offset, offset);
            offset += kCascadeStep;
        }
    }
}

void PYMChatManager::ShowIncomingLog()
{
    ChatConversation* log = FindWindow(kIncomingChatLog);
    if (log == nullptr)
        return;
    if (log->View().IsVisible())
        log->View().Hide();
    else
        log->View().Show();
    // The scroll also runs when the log has just been hidden. Without an open log nothing happens,
    // as none is created here.
    log->View().ScrollToEnd();
}

bool PYMChatManager::IsIncomingLogVisible() const
{
    ChatConversation* log = FindWindow(kIncomingChatLog);
    return log != nullptr && log->View().IsVisible();
}

void PYMChatManager::RefreshGroupMembers()
{
    for (const auto& [name, window] : groupWindows)
        window->RefreshMembers();
}

void PYMChatManager::UpdatePrivateTitle(const std::string& callsign)
{
    if (ChatConversation* window = FindWindow(callsign); window != nullptr && !IsGroupName(callsign))
        window->UpdateTitle();
}

void PYMChatManager::AddGroupMember(const std::string& groupName, const std::string& memberText)
{
    if (ChatConversation* window = FindWindow(":" + groupName))
        window->AddOrRemoveMembers(true, memberText);
}

std::vector<std::string> PYMChatManager::GetGroupNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : groupWindows)
        names.push_back(entry.first.substr(1));
    return names;
}

std::vector<QueuedMessage> PYMChatManager::TakeQueuedMessages(const std::string& callsign)
{
    auto found = queuedMessages.find(callsign);
    if (found == queuedMessages.end())
        return {};
    // The messages are moved out before the entry that holds them is erased. A second call finds
    // no entry and returns an empty list without touching the unread mark.
    std::vector<QueuedMessage> messages = std::move(found->second);
    queuedMessages.erase(found);
    queueActivity.erase(callsign);
    host.ClearUnread(callsign);
    return messages;
}

bool PYMChatManager::HasPrivateWindow(const std::string& name) const
{
    return privateWindows.count(name) != 0;
}

bool PYMChatManager::HasQueuedMessages(const std::string& callsign) const
{
    return queuedMessages.count(callsign) != 0;
}

bool PYMChatManager::IsActiveChat(const std::string& name) const
{
    if (name == lastActiveName)
        return true;
    // Membership counts only for a single name against an active group: a different group name is
    // never a match, nor is another callsign while a private window is the active one.
    if (IsGroupName(name) || !IsGroupName(lastActiveName))
        return false;
    ChatConversation* group = FindWindow(lastActiveName);
    return group != nullptr && group->IsMember(name);
}

void PYMChatManager::SaveWindowPlacement(const std::string& name)
{
    ChatConversation* window = FindWindow(name);
    if (window == nullptr)
        return;
    std::optional<ChatPlacement> placement = window->View().GetPlacement();
    if (!placement)
        return;
    // Seconds since 1970 as the 32-bit value the entries have always held.
    const auto written = static_cast<int32_t>(WallSeconds());
    // The time must stay first, where the pruning at start reads it; loading takes fields 1 to 4.
    // A private window might give "1700000000,50,50,486,203".
    const std::string value = FormatInt(written) + "," + FormatInt(placement->x) + "," + FormatInt(placement->y) +
                              "," + FormatInt(placement->width) + "," + FormatInt(placement->height);
    platform::WriteRegistryString(kPlacementSubkey, name, value);
}

bool PYMChatManager::LoadWindowPlacement(const std::string& name, ChatPlacement& placement) const
{
    // On failure the caller's placement is left untouched, which lets Create keep its default
    // size. Loading does not renew the stored time; only saving does.
    std::optional<std::string> value = platform::ReadRegistryString(kPlacementSubkey, name);
    if (!value)
        return false;
    std::optional<std::vector<std::string>> fields = PlacementFields(*value);
    if (!fields)
        return false;
    placement = {AtoI((*fields)[1]), AtoI((*fields)[2]), AtoI((*fields)[3]), AtoI((*fields)[4])};
    return true;
}
