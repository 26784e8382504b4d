#pragma once
// A recording chat host and chat window for the chat logic's tests: every
// call that leaves the chat logic becomes a "kind|..." line, and the
// windows keep what they were told to show.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tools/ChatConversation.h"
#include "tools/ChatHost.h"
#include "tools/ChatView.h"
#include "tools/PYMChatManager.h"

namespace test {

class FakeChatHost : public ChatHost {
public:
    bool IsConnected() override { return connected; }
    bool SendTextMessage(const std::string& to, const std::string& text) override
    {
        Add("send|" + to + "|" + text);
        return text.size() <= longestText;
    }
    void RequestAtis(const std::string& callsign) override { Add("atis|" + callsign); }
    void ProcessCommand(const std::string& text) override { Add("command|" + text); }
    void ShowInfo(const std::string& text) override { Add("info|" + text); }
    void ShowError(const std::string& text) override { Add("error|" + text); }
    void ShowServerMessage(const std::string& text) override { Add("server|" + text); }
    void ShowOverrideMessage(const std::string& sender, const std::string& text) override
    {
        Add("override|" + sender + "|" + text);
    }
    void RefreshMenus() override { Add("menus"); }
    std::string ASELCallsign() override { return asel; }
    std::optional<ChatPlacement> FreePlace(int width, int height) override
    {
        if (!freeCorner)
            return std::nullopt;
        return ChatPlacement{freeCorner->x, freeCorner->y, width, height};
    }
    bool IsPointOnMonitor(int x, int y) override { return x >= 0 && y >= 0 && x < 1600 && y < 1000; }
    bool ExpandAliases(const std::string& text, std::string& output) override;
    std::string AliasSubjectCallsign() override { return aliasSubject; }
    void SetAliasSubjectCallsign(const std::string& callsign) override
    {
        aliasSubject = callsign;
        Add("subject|" + callsign);
    }
    bool IsKnownController(const std::string& callsign) override { return controllers.count(callsign) != 0; }
    std::optional<std::string> ControllerRealName(const std::string& callsign) override;
    std::optional<std::string> PilotRealName(const std::string& callsign) override;
    std::string CallsignOfSectorId(const std::string& sectorId) override;
    void MarkUnread(const std::string& name) override { unread.insert(name); }
    void ClearUnread(const std::string& name) override { unread.erase(name); }
    void ClearAllUnread() override { unread.clear(); }
    void AddChatGroup(const std::string& name) override { Add("addgroup|" + name); }
    void RemoveChat(const std::string& name) override { Add("removechat|" + name); }
    void RebuildControllerList() override { Add("rebuildlist"); }
    bool GetBool(const std::string& key) override;
    std::string OwnCallsign() override { return "EDDF_APP"; }
    std::string CurrentUtcTime() override { return time; }
    void PlaySound(const std::string& settingKey, bool interrupt) override
    {
        Add("sound|" + settingKey + (interrupt ? "|interrupt" : "|keep"));
    }
    std::string DataFolder() override { return dataFolder; }
    Status WriteTextFile(const std::string& path, const std::string& text) override;
    void Defer(std::function<void()> task) override { deferred.push_back(std::move(task)); }

    // Runs the deferred tasks, as the event loop would once a handler returns.
    void RunDeferred();
    // Every line so far, forgetting them.
    std::vector<std::string> Take();

    bool connected = true;
    // Longer texts do not go, as one network line would not hold them.
    size_t longestText = 1000000;
    std::string asel;
    std::string aliasSubject = "NOBODY";
    std::string time = "12:34:56";
    // The corner of the free place beside the main display; none without one.
    std::optional<ChatPlacement> freeCorner = ChatPlacement{200, 100, 0, 0};
    std::string dataFolder = "/data";
    // Controller callsign -> real name; pilot callsign -> real name; sector ID -> callsign.
    std::map<std::string, std::string> controllers;
    std::map<std::string, std::string> pilots;
    std::map<std::string, std::string> sectors;
    // Whole-line aliases; a text holding "LOOP" fails.
    std::map<std::string, std::string> aliases;
    std::map<std::string, bool> settings{{"ShowTimestamps", true}, {"FlashOnNewChat", true}};
    std::set<std::string> unread;
    std::map<std::string, std::string> files;
    std::vector<std::string> lines;
    std::deque<std::function<void()>> deferred;

private:
    void Add(std::string line) { lines.push_back(std::move(line)); }
};

// What a chat window was told; the foreground flag is the test's to set.
class FakeChatView : public ChatView {
public:
    bool HasWindow() const override { return true; }
    void AppendLine(const std::string& line) override { transcript.push_back(line); }
    void SetTitle(const std::string& text) override { title = text; }
    void ShowMembers(const std::vector<ChatMemberRow>& rows) override { members = rows; }
    void Show() override { visible = true; }
    void Hide() override { visible = false; }
    bool IsVisible() const override { return visible; }
    void Activate() override { ++activations; }
    void ScrollToEnd() override { ++scrolls; }
    bool IsForeground() const override { return foreground; }
    void SetFlash(bool on) override { flashing = on; }
    void Move(int x, int y) override
    {
        placement.x = x;
        placement.y = y;
    }
    std::optional<ChatPlacement> GetPlacement() const override { return placement; }
    void CopyText(const std::string& text) override { clipboard = text; }

    ChatPlacement placement;
    std::vector<std::string> transcript;
    std::string title;
    std::vector<ChatMemberRow> members;
    bool visible = false;
    bool foreground = false;
    bool flashing = false;
    int activations = 0;
    int scrolls = 0;
    std::string clipboard;
};

// A manager over a fake host whose windows are FakeChatViews.
class FakeChatWorld {
public:
    FakeChatWorld();
    // The fake window of a conversation; null when it has none.
    FakeChatView* View(const std::string& name) const;
    ChatConversation* Window(const std::string& name) const { return manager->FindWindow(name); }

    FakeChatHost host;
    // Every window made, with its placement at creation, in order.
    std::vector<std::pair<std::string, ChatPlacement>> created;
    // How many windows are alive (made and not yet deleted).
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    std::unique_ptr<PYMChatManager> manager;
};

}  // namespace test
