#pragma once
// The chat manager: the private and group chat windows and the incoming chat
// log. For now a shell that only remembers whether the incoming chat log is
// shown.

#include <string>

class PYMChatManager {
public:
    PYMChatManager();
    virtual ~PYMChatManager();

    // Opens the chat window of that name (created when needed), shown when asked.
    void OpenChatWindow(const std::string& name, const std::string& second, bool show);
    bool IsIncomingLogVisible() const { return m_incomingLogVisible; }
    void OnTextMessage(const std::string& sender, const std::string& text);
    void UpdatePrivateTitle(const std::string& callsign) { (void)callsign; }
    void RefreshGroupMembers() {}
    // Brings up the chat window the user activated last, when there is one.
    void ActivateLastWindow() {}
    // Closes every chat window when the session ends.
    void CloseAllChatWindows();

private:
    bool m_incomingLogVisible = false;
};

extern PYMChatManager* gChatManager;
