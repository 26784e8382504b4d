#pragma once
// What the chat manager and its conversations ask of the rest of the program:
// the network, the main display's interpreter and message lines, the alias
// expander, the controller and aircraft databases, the controller list's
// unread marks and group slots, settings, sounds, files and the screen. The
// program's answer is ProgramChatHost; tests hand in a recording fake. With
// it the chat logic takes no window and is tested from tables.

#include <functional>
#include <optional>
#include <string>

#include "util/Result.h"

// A chat window's outer rectangle in screen pixels.
struct ChatPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // A free place chosen for a window without a stored one: the window
    // takes its free place anew when it is first shown.
    bool free = false;
    bool operator==(const ChatPlacement&) const = default;
};

class ChatHost {
public:
    virtual ~ChatHost() = default;

    // ---- Network ----
    virtual bool IsConnected() = 0;
    // False when the text could not go (the network manager says why).
    virtual bool SendTextMessage(const std::string& to, const std::string& text) = 0;
    virtual void RequestAtis(const std::string& callsign) = 0;

    // ---- Main display ----
    // Runs a line through the main display's command interpreter (aliases
    // not expanded, not recorded in its history).
    virtual void ProcessCommand(const std::string& text) = 0;
    virtual void ShowInfo(const std::string& text) = 0;
    virtual void ShowError(const std::string& text) = 0;
    // The radio history's server line, and its override line of a sender.
    virtual void ShowServerMessage(const std::string& text) = 0;
    virtual void ShowOverrideMessage(const std::string& sender, const std::string& text) = 0;
    virtual void RefreshMenus() = 0;
    // The radio-selected (ASEL) aircraft; empty when none.
    virtual std::string ASELCallsign() = 0;
    // A free place beside the main display window for a window of that
    // size, clear of the other windows; nothing without a main display.
    virtual std::optional<ChatPlacement> FreePlace(int width, int height) = 0;
    // Whether (x + 15, y + 15) lies on a monitor.
    virtual bool IsPointOnMonitor(int x, int y) = 0;

    // ---- Alias language ----
    // False when the expansion fails (an alias loop).
    virtual bool ExpandAliases(const std::string& text, std::string& output) = 0;
    virtual std::string AliasSubjectCallsign() = 0;
    virtual void SetAliasSubjectCallsign(const std::string& callsign) = 0;

    // ---- Traffic and controllers ----
    virtual bool IsKnownController(const std::string& callsign) = 0;
    // A controller's or pilot's real name; nothing when the callsign is not
    // known as that (an empty name when known without one).
    virtual std::optional<std::string> ControllerRealName(const std::string& callsign) = 0;
    virtual std::optional<std::string> PilotRealName(const std::string& callsign) = 0;
    // The callsign of the controller holding the sector ID; empty when nobody does.
    virtual std::string CallsignOfSectorId(const std::string& sectorId) = 0;

    // ---- Controller list: unread marks and group slots ----
    virtual void MarkUnread(const std::string& name) = 0;
    virtual void ClearUnread(const std::string& name) = 0;
    virtual void ClearAllUnread() = 0;
    virtual void AddChatGroup(const std::string& name) = 0;
    virtual void RemoveChat(const std::string& name) = 0;
    virtual void RebuildControllerList() = 0;

    // ---- Settings, time, sounds, files ----
    virtual bool GetBool(const std::string& key) = 0;
    virtual std::string OwnCallsign() = 0;
    // "HH:MM:SS" in UTC.
    virtual std::string CurrentUtcTime() = 0;
    // The sound of a string setting ("SoundChatMsg"); with interrupt false a
    // sound in progress is kept.
    virtual void PlaySound(const std::string& settingKey, bool interrupt) = 0;
    virtual std::string DataFolder() = 0;
    // Writes the text as a Windows text file in place of the old one, which
    // stays whole when the write fails; the error names the file and why.
    virtual Status WriteTextFile(const std::string& path, const std::string& text) = 0;

    // ---- Event loop ----
    // Runs the task once the handler that is running has returned.
    virtual void Defer(std::function<void()> task) = 0;
};
