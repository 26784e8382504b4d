/*
 * Builds whole clients inside a test process and steps them against a peer process until an
 * expected result shows up. ManagerWorld owns one client's profile, databases and manager and
 * publishes them through process-wide pointers, so the world activated last is the one the program
 * code sees. Calls into the windows become text lines that a test compares or takes. Waiting means
 * ticking: TickUntil polls a condition between ticks, and SentLines and Deliver build on it with a
 * numbered text whose arrival proves that the lines before it were handled.
 */
#include "tests/net/ManagerWorld.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "model/ModelNetwork.h"
#include "net/ZOLTSession.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "util/Geometry.h"
#include "util/Text.h"

namespace test {

namespace {

std::string Join(const std::vector<std::string>& items)
{
    return JoinStrings(items, ",");
}

}  // namespace

// An index outside 0 to 3 gives a default GeoPoint, the same value that unset entries of centres
// hold.
GeoPoint RecordingDisplay::MainScopeVisibilityCenter(int index)
{
    return index >= 0 && index < 4 ? centres[index] : GeoPoint{};
}

void RecordingDisplay::AddBroadcast(const std::string& sender, BroadcastKind kind, const std::string& text)
{
    Add(std::string(kind == BroadcastKind::Wallop ? "wallop|" : "broadcast|") + sender + "|" + text);
}

void RecordingDisplay::AddRadioMessage(const std::string& sender, int frequency, const std::string& text)
{
    Add("radio|" + sender + "|" + FormatInt(frequency) + "|" + text);
}

void RecordingDisplay::RecenterMainScope(GeoPoint geographic)
{
    Add("recenter|" + FormatFixed(geographic.x, 2) + "," + FormatFixed(geographic.y, 2));
}

std::vector<std::string> RecordingDisplay::Take()
{
    std::vector<std::string> taken;
    taken.swap(lines);
    return taken;
}

std::vector<std::string> RecordingDisplay::Texts(const std::string& kind) const
{
    std::vector<std::string> texts;
    for (const std::string& line : lines) {
        // The bar belongs to the prefix, so "info" does not match a longer kind that starts alike;
        // "info|Connected." gives "Connected."
        if (line.rfind(kind + "|", 0) == 0)
            texts.push_back(line.substr(kind.size() + 1));
    }
    return texts;
}

bool RecordingDisplay::Has(const std::string& line) const
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void RecordingTools::PushStrip(const std::string& callsign, const std::string& controller)
{
    Add("pushstrip|" + callsign + "|" + controller);
    // An empty std::function throws when called, so the check keeps the callback optional.
    if (pushStrip)
        pushStrip(callsign, controller);
}

void RecordingTools::OnStripPushed(const std::string& callsign, int stripType, const std::vector<std::string>& notes)
{
    Add("strip|" + callsign + "|" + FormatInt(stripType) + "|" + Join(notes));
    if (stripPushed)
        stripPushed(callsign, stripType, notes);
}

void RecordingTools::OnTextMessage(const std::string& sender, const std::string& text)
{
    Add("chat|" + sender + "|" + text);
}

bool RecordingTools::ExpandAliases(const std::string& line, std::string& output)
{
    // Returns before output is touched, so a failed expansion leaves the caller's text as it was.
    if (line.find("LOOP") != std::string::npos)
        return false;
    std::vector<std::string> words;
    SplitByChars(line, words, 0, " ");
    std::string expanded;
    for (const std::string& word : words) {
        // Looked up as a whole word and just once: an alias inside an expansion stays as it is.
        auto alias = aliases.find(word);
        if (!expanded.empty())
            expanded += ' ';
        expanded += alias != aliases.end() ? alias->second : word;
    }
    // "$myrw" stands for the asking pilot's runway here, to show whose values the expansion saw.
    output = ReplaceAll(expanded, "$myrw", "RWY-" + aliasSubject);
    return true;
}

// Keeps the history too, so a test can see a subject that was set and then replaced.
void RecordingTools::SetAliasSubjectCallsign(const std::string& callsign)
{
    aliasSubject = callsign;
    aliasSubjects.push_back(callsign);
}

std::vector<std::string> RecordingTools::Take()
{
    std::vector<std::string> taken;
    taken.swap(lines);
    return taken;
}

bool RecordingTools::Has(const std::string& line) const
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

ManagerWorld::ManagerWorld(const std::string& ownCallsign) : callsign(ownCallsign)
{
    // With centres[0] below, these values feed the position line the tests expect,
    // %EDDF_APP:18500:5:150:5:50.000000:8.500000:0.
    profile.SetString("Callsign", callsign);
    profile.SetString("RealName", "Jane Doe");
    profile.SetString("CID", "1234567");
    profile.SetString("Password", "secret");
    profile.SetInt("Rating", 5);
    profile.SetInt("Facility", 5);
    profile.SetInt("VisRange", 150);
    profile.SetInt("TransLevel", 18000);
    profile.SetBool("UseSounds", false);
    display.centres[0] = {8.5, 50.0};
    // The databases and the manager are built below with the profile and the seams already
    // published; their own pointers are still null in this first call.
    Activate();
    controllers = std::make_unique<PYMControllerDB>();
    aircraft = std::make_unique<PYMAircraftDB>();
    manager = std::make_unique<PYMNetworkManager>();
    Activate();
}

// Activates first because another world may be current while this one's members are destroyed. The
// manager goes before the databases, and the pointers are cleared so that they do not dangle; a
// world still alive must activate itself again.
ManagerWorld::~ManagerWorld()
{
    Activate();
    manager.reset();
    aircraft.reset();
    controllers.reset();
    gAircraftDB = nullptr;
    gControllerDB = nullptr;
    gProfile = nullptr;
    SetDisplayServices(nullptr);
    SetToolServices(nullptr);
    SetModelNetwork(nullptr);
}

void ManagerWorld::Activate()
{
    gProfile = &profile;
    gAircraftDB = aircraft.get();
    gControllerDB = controllers.get();
    SetDisplayServices(&display);
    SetToolServices(&tools);
    SetModelNetwork(manager.get());
    gNetworkManager = manager.get();
}

void ManagerWorld::Tick()
{
    Activate();
    manager->OnTick();
}

// A failed ASSERT leaves only this function, so a caller notices through its next wait. The rating
// is read here, so a test that wants another one sets it before this call.
void ManagerWorld::ConnectTo(const PeerProcess& peer)
{
    Activate();
    manager->SetServerPort(static_cast<uint16_t>(peer.port()));
    ASSERT_TRUE(manager->session()
                    .SetAtcLogin(peer.host(), static_cast<uint16_t>(peer.port()), "1234567", "token.abc",
                                 {callsign, "Jane Doe", profile.GetInt("Rating")})
                    .ok());
    ASSERT_TRUE(manager->session().Connect());
}

ManagerTest::ManagerTest()
{
    SetDataFolder(dir.path());
    platform::SetRegistryFileForTesting(dir.File("registry.cfg"));
    // The handler captures this fixture, so the destructor has to remove it before boxes goes
    // away.
    SetMessageBoxHandler([this](const MessageBoxRequest& request) {
        boxes.push_back(request);
        return MessageAnswer::Ok;
    });
}

ManagerTest::~ManagerTest()
{
    SetMessageBoxHandler({});
    platform::SetRegistryFileForTesting("");
    SetDataFolder("");
}

bool TickUntil(const std::vector<ManagerWorld*>& worlds, const std::function<bool()>& done,
               std::chrono::milliseconds deadline)
{
    return WaitFor(
        [&] {
            // done() runs with the last world of the list active.
            for (ManagerWorld* world : worlds)
                world->Tick();
            return done();
        },
        deadline);
}

// Searches the peer's whole log, so an event from earlier in the test matches at once; the
// connection number in it keeps logins apart.
bool TickUntilEvent(const std::vector<ManagerWorld*>& worlds, const PeerProcess& peer, const std::string& event,
                    std::chrono::milliseconds deadline)
{
    return TickUntil(
        worlds,
        [&] {
            const std::vector<std::string> events = peer.Events();
            return std::find(events.begin(), events.end(), event) != events.end();
        },
        deadline);
}

// Lines already logged count as seen, so they stay out of the first step.
SentLines::SentLines(ManagerWorld& world, PeerProcess& peer, int conn)
    : m_world(world), m_peer(peer), m_conn(conn), m_seen(ReceivedLines(peer, conn).size())
{
}

// With m_seen at 5 and two lines A and B before the mark, the mark sits at index 7: the step is A
// and B, and m_seen becomes 8, past the mark.
std::vector<std::string> SentLines::Take()
{
    const std::string text = "step " + std::to_string(++m_marks);
    // What the tick sends by itself at this time belongs to this step.
    m_world.Tick();
    m_world.manager->SendTextMessage("SERVER", text);
    const std::string mark = "#TM" + m_world.callsign + ":SERVER:" + text;
    std::vector<std::string> lines;
    const bool arrived = TickUntil({&m_world}, [&] {
        lines = ReceivedLines(m_peer, m_conn);
        return std::find(lines.begin() + static_cast<long>(std::min(m_seen, lines.size())), lines.end(), mark) !=
               lines.end();
    });
    EXPECT_TRUE(arrived) << "the mark " << mark << " did not arrive";
    // m_seen stays put, so the lines of a failed step turn up in the next one.
    if (!arrived)
        return {};
    auto begin = lines.begin() + static_cast<long>(m_seen);
    auto end = std::find(begin, lines.end(), mark);
    std::vector<std::string> step(begin, end);
    m_seen = static_cast<size_t>(end - lines.begin()) + 1;
    return step;
}

bool Deliver(ManagerWorld& world, PeerProcess& peer, int conn, const std::string& line)
{
    // Shared by all calls in the process, so a sentinel text does not repeat, whichever world gets
    // it.
    static int sentinels = 0;
    const std::string text = "sentinel " + std::to_string(++sentinels);
    const std::string chat = "chat|SERVER|" + text;
    if (!peer.Send(conn, line) || !peer.Send(conn, "#TMSERVER:" + world.callsign + ":" + text))
        return false;
    const bool arrived = TickUntil({&world}, [&] { return world.tools.Has(chat); });
    EXPECT_TRUE(arrived) << "nothing came back after " << line;
    auto& lines = world.tools.lines;
    lines.erase(std::remove(lines.begin(), lines.end(), chat), lines.end());
    return arrived;
}

std::string TestLoopbackAddress()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const size_t hash = std::hash<std::string>{}(std::string("manager.") + info->test_suite_name() + "." + info->name());
    return "127.1." + std::to_string(1 + hash % 250) + "." + std::to_string(1 + (hash / 250) % 250);
}

std::unique_ptr<PeerProcess> StartPeer(PeerProcess::Options options)
{
    if (options.host == "127.0.0.1")
        options.host = TestLoopbackAddress();
    auto started = PeerProcess::Start(options);
    if (!started) {
        ADD_FAILURE() << started.error();
        return nullptr;
    }
    return std::move(started.value());
}

std::vector<std::string> ReceivedLines(const PeerProcess& peer, int conn)
{
    // The closing blank keeps connection 1 from matching the lines of connection 10.
    const std::string prefix = "RECV " + std::to_string(conn) + " ";
    std::vector<std::string> received;
    for (const std::string& event : peer.Events()) {
        if (event.rfind(prefix, 0) == 0)
            received.push_back(event.substr(prefix.size()));
    }
    return received;
}

}  // namespace test
