#pragma once
// One chat window's logic, without its window: a private conversation with a
// correspondent, a group of controllers (':' and the group's name) or the
// "Incoming Chat Log". It keeps the members, the transcript (lines joined by
// CR LF, as a saved log holds them) and the input line's recall buffer,
// reads typed lines (plain text goes out as text messages, a few dot commands
// are the window's own, the interpreter's words go to the main display, other
// dot words are tried as aliases) and tells its window what to show through
// ChatView. Only the chat manager creates conversations. User-interface
// thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/ChatView.h"
#include "util/CommandHistory.h"

class ChatHost;
class PYMChatManager;

// The reserved name of the window that receives a copy of every message.
inline constexpr const char* kIncomingChatLog = "Incoming Chat Log";

class ChatConversation {
public:
    // Keeps the host and the manager without owning them.
    ChatConversation(ChatHost& host, PYMChatManager& manager, std::string name);
    ~ChatConversation();
    ChatConversation(const ChatConversation&) = delete;
    ChatConversation& operator=(const ChatConversation&) = delete;

    // Takes the window; builds the title and the member list, and with show
    // shows it and replays the correspondent's queued messages.
    void Open(std::unique_ptr<ChatView> window, bool show);
    ChatView& View() { return *view; }
    const ChatView& View() const { return *view; }

    const std::string& GetPartyName() const { return partyName; }
    bool IsGroup() const { return groupFlag; }
    bool IsIncomingLog() const { return partyName == kIncomingChatLog; }
    bool IsPrivate() const { return !groupFlag && !IsIncomingLog(); }

    // "[HH:MM:SS] " (with "ShowTimestamps"), the sender, ": " and the text.
    void AddMessage(const std::string& sender, const std::string& text);
    // Adds a line at the end of the transcript.
    void AppendText(const std::string& line);
    const std::string& GetTranscript() const { return transcript; }

    // Adds or removes the callsigns (sector IDs of one or two characters
    // stand for the controller holding them) of a group window.
    void AddOrRemoveMembers(bool add, const std::string& memberText);
    bool IsMember(const std::string& callsign) const;
    // The members in their (sorted) order.
    std::vector<std::string> GetMembers() const;

    void UpdateTitle();
    void RefreshMembers();

    // A typed line (Enter: both flags true) or a line built by the window
    // (both false).
    void ProcessInput(std::string text, bool expandAliases, bool addToHistory);
    // Writes the transcript as a Windows text file.
    void SaveLog(const std::string& path);
    // The whole transcript to the clipboard.
    void CopyTranscript();
    // The transcript was double-clicked: a private window asks for its
    // correspondent's ATIS.
    void OnTranscriptDoubleClick();

    // The close box: the "Incoming Chat Log" only hides; another window
    // closes and goes once the running handler has returned.
    void RequestClose();

    // The window became the active one: unread marks cleared, recorded as the
    // last active chat window, flashing stopped.
    void OnActivated();

    PYMCommandHistory& GetHistory() { return history; }

private:
    void ProcessDotCommand(const std::string& text, bool expandAliases);
    void RequestOwnAtis();
    // The log clears every mark (with "ChatLogClickClearMsgFlag"), another
    // window its own name's and, in a group, each member's.
    void ClearUnreadMarks();
    void ExpandAlias(const std::string& text);
    void SendMessage(const std::string& text);
    // "[time] name: text" of a queued message, the time left out without "ShowTimestamps".
    std::string QueuedLine(const std::string& name, const std::string& receivedAt, const std::string& text) const;

    ChatHost& host;
    PYMChatManager& manager;
    std::string partyName;
    // Callsign (upper case) -> member; a private window holds its correspondent.
    std::map<std::string, bool> members;
    PYMCommandHistory history;
    bool groupFlag = false;
    std::string transcript;
    std::unique_ptr<ChatView> view;
};

// The interpreter's command words that a chat window hands to the main
// display, in the order they are compared.
bool IsInterpreterWordForChat(const std::string& lowerCaseWord);
