#pragma once
// The chat logic's host in the running program: the network manager, the
// display manager's outputs and main display, the alias expander, the
// controller and aircraft databases, the controller list, the settings
// store, sounds and files, each reached through its global when it exists.

#include "tools/ChatHost.h"

class ProgramChatHost : public ChatHost {
public:
    bool IsConnected() override;
    bool SendTextMessage(const std::string& to, const std::string& text) override;
    void RequestAtis(const std::string& callsign) override;
    void ProcessCommand(const std::string& text) override;
    void ShowInfo(const std::string& text) override;
    void ShowError(const std::string& text) override;
    void ShowServerMessage(const std::string& text) override;
    void ShowOverrideMessage(const std::string& sender, const std::string& text) override;
    void RefreshMenus() override;
    std::string ASELCallsign() override;
    std::optional<ChatPlacement> FreePlace(int width, int height) override;
    bool IsPointOnMonitor(int x, int y) override;
    bool ExpandAliases(const std::string& text, std::string& output) override;
    std::string AliasSubjectCallsign() override;
    void SetAliasSubjectCallsign(const std::string& callsign) override;
    bool IsKnownController(const std::string& callsign) override;
    std::optional<std::string> ControllerRealName(const std::string& callsign) override;
    std::optional<std::string> PilotRealName(const std::string& callsign) override;
    std::string CallsignOfSectorId(const std::string& sectorId) override;
    void MarkUnread(const std::string& name) override;
    void ClearUnread(const std::string& name) override;
    void ClearAllUnread() override;
    void AddChatGroup(const std::string& name) override;
    void RemoveChat(const std::string& name) override;
    void RebuildControllerList() override;
    bool GetBool(const std::string& key) override;
    std::string OwnCallsign() override;
    std::string CurrentUtcTime() override;
    void PlaySound(const std::string& settingKey, bool interrupt) override;
    std::string DataFolder() override;
    Status WriteTextFile(const std::string& path, const std::string& text) override;
    void Defer(std::function<void()> task) override;
};
