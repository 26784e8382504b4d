#pragma once
// The chat manager owns every chat window: one private window per
// correspondent, the group windows (':' and the group's name) and the
// "Incoming Chat Log" that receives a copy of every message. It routes each
// received text message, keeps the messages of a correspondent without a
// window until one is opened, remembers the chat window activated last, and
// keeps each window's placement in the registry stand-in (subkey
// "ChatWindows") between runs, pruning entries older than 30 days at start.
//
// The logic takes no window: its windows are ChatViews made by a factory,
// and it reaches the rest of the program through a ChatHost. One manager
// exists for the process. User-interface thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/ChatHost.h"

class ChatConversation;
class ChatView;

// A message that arrived for a correspondent without a window.
struct QueuedMessage {
    std::string receivedAt;  // UTC, "HH:MM:SS"
    std::string text;
    bool operator==(const QueuedMessage&) const = default;
};

class PYMChatManager {
public:
    // Makes the window of a conversation at the placement; it is shown later
    // by the conversation when asked.
    using ViewFactory = std::function<std::unique_ptr<ChatView>(ChatConversation&, const ChatPlacement&)>;

    // A correspondent without a window keeps at most this many messages (the
    // oldest go first), and at most this many correspondents keep messages
    // (the one silent longest goes first): a flood of messages never grows
    // without end.
    static constexpr size_t kMaxQueuedPerSender = 100;
    static constexpr size_t kMaxQueuedSenders = 50;
    // Placements not written for longer than this go at start.
    static constexpr int64_t kStalePlacementSeconds = 2'592'000;
    static constexpr int kDefaultWidth = 486;
    static constexpr int kPrivateHeight = 203;
    static constexpr int kGroupHeight = 350;

    // The program's manager: its host and windows.
    PYMChatManager();
    // Keeps the host without owning it. Both constructors remove the stale
    // placements from the registry.
    PYMChatManager(ChatHost& host, ViewFactory factory);
    virtual ~PYMChatManager();
    PYMChatManager(const PYMChatManager&) = delete;
    PYMChatManager& operator=(const PYMChatManager&) = delete;

    // A received text message (private text, or a line of a controller's ATIS).
    void OnTextMessage(const std::string& from, const std::string& text);
    // Opens or raises the private window of a callsign or the group window
    // of ':' + name; a group window takes the member list text.
    void OpenChatWindow(const std::string& name, const std::string& members, bool activate);
    // The user closes a window (close box, ".x"): its placement is saved and
    // it leaves the maps and the controller list at once; it is deleted once
    // the handler that is running has returned.
    void OnWindowClosed(const std::string& name);
    // Every window: placement saved and closed; queues and the last active
    // window forgotten (exit, another profile).
    void CloseAll();

    void SetLastActive(const std::string& name);
    void ActivateLastWindow();
    // Group windows, then private windows, to 50,50, 100,100 and so on.
    void CascadeWindows();
    // Shows or hides the "Incoming Chat Log", scrolled to its end.
    void ShowIncomingLog();
    bool IsIncomingLogVisible() const;
    // Every group window redraws its members (controllers came or went).
    void RefreshGroupMembers();
    void UpdatePrivateTitle(const std::string& callsign);
    // Adds members to the group window of that name (without its colon) when it exists.
    void AddGroupMember(const std::string& groupName, const std::string& memberText);
    // The group names without their colon, in key order.
    std::vector<std::string> GetGroupNames() const;

    // The callsign's queued messages, handed over once: the queue and the
    // unread mark go.
    std::vector<QueuedMessage> TakeQueuedMessages(const std::string& callsign);
    bool HasPrivateWindow(const std::string& name) const;
    bool HasQueuedMessages(const std::string& callsign) const;
    // The name is the last active chat window, or a member of it when that is a group.
    bool IsActiveChat(const std::string& name) const;

    // The registry value of a window ("time,x,y,width,height").
    void SaveWindowPlacement(const std::string& name);
    bool LoadWindowPlacement(const std::string& name, ChatPlacement& placement) const;

    // The window of that name; null when none.
    ChatConversation* FindWindow(const std::string& name) const;
    std::string GetLastActiveName() const { return lastActiveName; }

private:
    void RemoveStalePlacements();
    ChatConversation* Create(const std::string& name, bool group, bool activate);
    void Deliver(ChatConversation& window, const std::string& sender, const std::string& text,
                 const std::string& unreadName);
    void Queue(const std::string& sender, const std::string& text);
    // Keeps a window that is going until the running handler has returned.
    void Retire(std::unique_ptr<ChatConversation> window);
    void FlushRetired();

    ChatHost& host;
    ViewFactory factory;
    std::map<std::string, std::unique_ptr<ChatConversation>> privateWindows;
    std::map<std::string, std::unique_ptr<ChatConversation>> groupWindows;
    std::map<std::string, std::vector<QueuedMessage>> queuedMessages;
    // When each queue last grew, to find the one silent longest.
    std::map<std::string, uint64_t> queueActivity;
    uint64_t queueSequence = 0;
    std::string lastActiveName;
    std::vector<std::unique_ptr<ChatConversation>> retired;
    bool flushQueued = false;
    // A deferred flush finds the manager gone once this has gone.
    std::shared_ptr<int> aliveToken = std::make_shared<int>(0);
};

extern PYMChatManager* gChatManager;
