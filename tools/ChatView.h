#pragma once
// What a chat conversation asks of its window: the transcript, the title, the
// member list, showing and placing. PYMChatWindow is the program's window;
// tests use a recording fake.

#include <optional>
#include <string>
#include <vector>

#include "tools/ChatHost.h"

// One row of a group window's member list.
struct ChatMemberRow {
    std::string callsign;
    bool online = false;  // the controller database knows the callsign
    bool operator==(const ChatMemberRow&) const = default;
};

class ChatView {
public:
    virtual ~ChatView() = default;

    // Whether the window exists (its dialog could be made).
    virtual bool HasWindow() const = 0;
    // Adds a line at the end of the transcript and scrolls it into view.
    virtual void AppendLine(const std::string& line) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // The member list, sorted.
    virtual void ShowMembers(const std::vector<ChatMemberRow>& rows) = 0;
    // Shows without activating, unrolled; hides.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;
    virtual void Activate() = 0;
    virtual void ScrollToEnd() = 0;
    // Whether the window is the active window of the desktop.
    virtual bool IsForeground() const = 0;
    // Flashes the caption (asks for the user's attention) until turned off.
    virtual void SetFlash(bool on) = 0;
    // Moves without resizing.
    virtual void Move(int x, int y) = 0;
    // The outer rectangle, with the full height while rolled up.
    virtual std::optional<ChatPlacement> GetPlacement() const = 0;
    // Puts the text on the clipboard.
    virtual void CopyText(const std::string& text) = 0;
};
