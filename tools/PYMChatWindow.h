#pragma once
// The window of one chat conversation (caption "Group Chat" until the title
// is set): the transcript, a group's member list and the input line. It
// shows what its ChatConversation tells it and hands it the user's keys,
// clicks and activation. The conversation owns the window.

#include <memory>
#include <string>
#include <vector>

#include "tools/ChatView.h"
#include "tools/PYMToolWindow.h"

class ChatConversation;
class ChatMemberList;
class wxActivateEvent;
class wxContextMenuEvent;
class wxFocusEvent;
class wxKeyEvent;
class wxMouseEvent;
class wxTextCtrl;

class PYMChatWindow : public PYMToolWindow, public ChatView {
public:
    // Menu commands of the member list's popup menu.
    static constexpr int kRemoveFromGroup = 701;
    static constexpr int kPrivateChat = 502;
    // The longest input line read.
    static constexpr size_t kMaxInputLength = 1022;

    // Makes the dialog at the placement, hidden; on failure "Error creating
    // chat dialog!" and no window. The conversation is borrowed.
    PYMChatWindow(ChatConversation& conversation, const ChatPlacement& placement);
    ~PYMChatWindow() override;

    // ChatView.
    bool HasWindow() const override { return window != nullptr; }
    void AppendLine(const std::string& line) override;
    void SetTitle(const std::string& title) override;
    void ShowMembers(const std::vector<ChatMemberRow>& rows) override;
    void Show() override;
    void Hide() override;
    bool IsVisible() const override;
    void Activate() override;
    void ScrollToEnd() override;
    bool IsForeground() const override;
    void SetFlash(bool on) override;
    void Move(int x, int y) override;
    std::optional<ChatPlacement> GetPlacement() const override;
    void CopyText(const std::string& text) override;

    void OnLayout() override;

    // For tests: the controls (null when absent) and the flashing state.
    wxTextCtrl* GetTranscript() const { return transcript; }
    wxTextCtrl* GetInput() const { return input; }
    ChatMemberList* GetMemberList() const { return memberList; }
    bool IsFlashing() const { return flashing; }
    // A key pressed in the input line (wx key code, with Ctrl); true when
    // the window handled it.
    bool OnInputKey(int keyCode, bool controlDown);
    // The member list's popup command for the callsign.
    void RunMemberCommand(int command, const std::string& callsign);

protected:
    void OnCloseRequest() override;
    // Escape acts only in the input line.
    bool OnEscapeKey() override { return false; }
    bool TakesTypedText() const override { return true; }

private:
    void BindControls();
    void UnbindControls();
    // Calls connect(control, event type, handler) for each event the window
    // takes from its controls, so that binding and unbinding name the same.
    template <typename Connect>
    void ForEachControlEvent(const Connect& connect);
    void OnInputKeyDown(wxKeyEvent& event);
    void OnInputChar(wxKeyEvent& event);
    void OnTranscriptKey(wxKeyEvent& event);
    void OnTranscriptLeftUp(wxMouseEvent& event);
    void OnTranscriptDoubleClick(wxMouseEvent& event);
    void OnMembersContextMenu(wxContextMenuEvent& event);
    void OnMembersFocus(wxFocusEvent& event);
    void OnActivateEvent(wxActivateEvent& event);
    std::string InputText() const;

    ChatConversation& conversation;
    wxTextCtrl* transcript = nullptr;
    wxTextCtrl* input = nullptr;
    ChatMemberList* memberList = nullptr;
    bool flashing = false;
};

// The program's chat windows, for the chat manager.
std::unique_ptr<ChatView> MakeChatWindow(ChatConversation& conversation, const ChatPlacement& placement);
