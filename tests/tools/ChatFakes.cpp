/*
 * Stands in for the program around the chat logic, answering from maps the tests fill and
 * recording calls as text lines. FakeChatWorld builds a real chat manager over this host and hands
 * it a factory, so each window the manager makes is a counted fake. Deferred tasks wait until a
 * test calls RunDeferred.
 */
#include "tests/tools/ChatFakes.h"

namespace test {

namespace {

// Counts itself among the living windows.
class CountedChatView : public FakeChatView {
public:
    explicit CountedChatView(std::shared_ptr<int> alive) : m_alive(std::move(alive)) { ++*m_alive; }
    ~CountedChatView() override { --*m_alive; }

private:
    // Shared with the world, so a view can still count itself out after the world's own pointer is
    // gone.
    std::shared_ptr<int> m_alive;
};

}  // namespace

bool FakeChatHost::ExpandAliases(const std::string& text, std::string& output)
{
    // Recorded before the failure check, so a failed expansion also shows the subject it ran
    // under.
    Add("expand|" + text + "|" + aliasSubject);
    if (text.find("LOOP") != std::string::npos)
        return false;
    auto alias = aliases.find(text);
    // A text without an alias comes back as it was, as the alias language leaves it.
    output = alias != aliases.end() ? alias->second : text;
    return true;
}

std::optional<std::string> FakeChatHost::ControllerRealName(const std::string& callsign)
{
    // A controller stored with an empty name is still found; only an absent one gives nullopt.
    auto found = controllers.find(callsign);
    if (found == controllers.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> FakeChatHost::PilotRealName(const std::string& callsign)
{
    auto found = pilots.find(callsign);
    if (found == pilots.end())
        return std::nullopt;
    return found->second;
}

std::string FakeChatHost::CallsignOfSectorId(const std::string& sectorId)
{
    auto found = sectors.find(sectorId);
    return found == sectors.end() ? std::string() : found->second;
}

bool FakeChatHost::GetBool(const std::string& key)
{
    auto found = settings.find(key);
    return found != settings.end() && found->second;
}

Status FakeChatHost::WriteTextFile(const std::string& path, const std::string& text)
{
    // The path alone decides the failure, and nothing is stored then.
    if (path.find("unwritable") != std::string::npos)
        return Error{"Cannot write " + path + ": No space left on device"};
    files[path] = text;
    return Status::Ok();
}

void FakeChatHost::RunDeferred()
{
    while (!deferred.empty()) {
        // Taken off the queue before it runs, so a task may defer another, which this same loop
        // then runs.
        std::function<void()> task = std::move(deferred.front());
        deferred.pop_front();
        task();
    }
}

std::vector<std::string> FakeChatHost::Take()
{
    std::vector<std::string> taken;
    taken.swap(lines);
    return taken;
}

FakeChatWorld::FakeChatWorld()
{
    // The factory captures this, so the world must stay at its address while the manager lives.
    manager = std::make_unique<PYMChatManager>(host, [this](ChatConversation& conversation,
                                                             const ChatPlacement& placement) {
        created.emplace_back(conversation.GetPartyName(), placement);
        auto view = std::make_unique<CountedChatView>(alive);
        view->placement = placement;
        return std::unique_ptr<ChatView>(std::move(view));
    });
}

FakeChatView* FakeChatWorld::View(const std::string& name) const
{
    ChatConversation* window = manager->FindWindow(name);
    return window != nullptr ? dynamic_cast<FakeChatView*>(&window->View()) : nullptr;
}

}  // namespace test
