/*
 * Records what dot-commands do, so that tests can compare it as plain lines of text. The fake
 * scopes, displays and host write their calls into one shared log, which keeps the order of calls
 * across windows, while own-text echoes go to the client's display lines. The fixture wires a
 * command processor to these fakes and can connect two clients to a loopback peer. A row test
 * fills in placeholders, runs the command, then takes packets, history and calls; each taking
 * empties its record, so the next row starts from nothing.
 */
#include "tests/display/commands/CommandTestSupport.h"

#include <algorithm>

#include "model/PYMController.h"
#include "net/PYMNetworkManager.h"
#include "util/Text.h"

namespace test {

namespace {

std::string Number(double value)
{
    // A fixed number of decimals keeps expected lines stable: the scope's default centre is logged
    // as 1.50,-2.50.
    return FormatFixed(value, 2);
}

std::string Point(GeoPoint point)
{
    return Number(point.x) + "," + Number(point.y);
}

}  // namespace

void CallLog::Add(const std::string& who, const std::string& operation, const Lines& arguments)
{
    // ShowFiledRoute for BAW1 with points on display 1 becomes scope1|ShowFiledRoute|BAW1|points.
    // A call without arguments ends after the operation, as in host|ClearStrips.
    std::string line = who + "|" + operation;
    for (const std::string& argument : arguments)
        line += "|" + argument;
    m_lines.push_back(line);
}

Lines CallLog::Take()
{
    // The swap hands over the lines and leaves the log empty, so each call is reported by one Take
    // only.
    Lines taken;
    taken.swap(m_lines);
    return taken;
}

void FakeScope::ShowFiledRoute(const std::string& callsign, bool showPoints)
{
    Add("ShowFiledRoute", {callsign, showPoints ? "points" : "route"});
}

void FakeScope::ShowLocationMarker(const std::string& label, GeoPoint position, int rangeNm)
{
    Add("ShowLocationMarker", {label, Point(position), std::to_string(rangeNm)});
}

bool FakeScope::FindNamedPoint(const std::string& name, GeoPoint& position, int& kind)
{
    // Logged before the lookup, so a name that is not found still leaves a record. In that case
    // position and kind keep the caller's values.
    Add("FindNamedPoint", {name});
    auto found = namedPoints.find(name);
    if (found == namedPoints.end())
        return false;
    position = found->second;
    kind = 0;
    return true;
}

void FakeScope::ToggleShownItems(const std::string& names, int kind, bool addOnly)
{
    Add("ToggleShownItems", {names, std::to_string(kind), addOnly ? "add" : "toggle"});
}

void FakeScope::SetVisibilityCenterByName(int index, const std::string& name)
{
    Add("SetVisibilityCenterByName", {std::to_string(index), name});
}

void FakeScope::ClearVisibilityCenters(bool report)
{
    Add("ClearVisibilityCenters", {report ? "report" : "quiet"});
}

void FakeScope::SetAnchor(const std::string& callsign, const std::string& pointName, GeoPoint position)
{
    Add("SetAnchor", {callsign, pointName, Point(position)});
}

bool FakeScope::AddSeparationLink(const std::string& callsign1, const std::string& callsign2)
{
    Add("AddSeparationLink", {callsign1, callsign2});
    // The link succeeds only if both callsigns are in targets, which a test has to fill
    // beforehand; the call is logged either way.
    return targets.count(callsign1) != 0 && targets.count(callsign2) != 0;
}

void FakeScope::SetSpotView(const std::string& callsign, bool locked)
{
    Add("SetSpotView", {callsign, locked ? "locked" : "free"});
}

void FakeScope::AddStickyNote(GeoPoint position, const std::string& text)
{
    Add("AddStickyNote", {Point(position), text});
}

FakeDisplay::FakeDisplay(int number, CallLog& log)
    : scope("scope" + std::to_string(number), log), m_name("display" + std::to_string(number)), m_log(log)
{
}

void FakeDisplay::ShowBearingDistance(const std::string& from, const std::string& to)
{
    m_log.Add(m_name, "ShowBearingDistance", {from, to});
}

CommandTarget* FakeHost::GetDisplayByNumber(int number)
{
    // A number without a display gives null, and find, unlike the index operator, adds no entry
    // for it.
    auto found = displays.find(number);
    return found != displays.end() ? found->second : nullptr;
}

void FakeHost::ToggleSeeAll()
{
    seeAll = !seeAll;
    Add("ToggleSeeAll");
}

void FakeHost::SetLastFlightPlanRequest(const std::string& callsign)
{
    // Stored in the world's display, so code that reads the request from there sees what the
    // command set.
    m_world.display.lastFlightPlanRequest = callsign;
    Add("SetLastFlightPlanRequest", {callsign});
}

void FakeHost::AddOwnText(const std::string& text, const std::string& recipient, OwnTextKind kind)
{
    // As the radio history shows the user's own text.
    std::string prefix;
    switch (kind) {
    case OwnTextKind::AtcChannel: prefix = "[ATC] "; break;
    case OwnTextKind::Broadcast: prefix = "[BROADCAST] "; break;
    case OwnTextKind::Wallop: prefix = "[WALLOP] "; break;
    case OwnTextKind::Private: prefix = "[PRIVATE] "; break;
    case OwnTextKind::Radio: break;
    }
    std::string speaker = m_world.profile.GetString("Callsign");
    // Only private text names its recipient. With the callsign EDDF_APP, a private "hello" to BAW1
    // is stored as own|[PRIVATE] EDDF_APP->BAW1: hello, and TakeHistory later strips the part up
    // to the first bar.
    if (kind == OwnTextKind::Private)
        speaker += "->" + recipient;
    m_world.display.lines.push_back("own|" + prefix + speaker + ": " + text);
}

void FakeHost::HideFlightPlanEditor()
{
    // The editor's callsign is left as it was; only the visibility changes.
    editorVisible = false;
    Add("HideFlightPlanEditor");
}

void FakeHost::ShowFlightPlanEditor(const std::string& callsign)
{
    editorCallsign = callsign;
    editorVisible = true;
    Add("ShowFlightPlanEditor", {callsign});
}

void FakeHost::AddStrip(const std::string& callsign)
{
    strips.insert(callsign);
    Add("AddStrip", {callsign});
}

void FakeHost::AddStripSeparator(const std::string& label, int column)
{
    Add("AddStripSeparator", {label, std::to_string(column)});
}

void FakeHost::ClearStrips()
{
    strips.clear();
    Add("ClearStrips");
}

bool FakeHost::DeleteStrip(const std::string& callsign)
{
    // The log keeps the callsign as passed, so baw1 is logged in lower case while the strip BAW1
    // is the one removed.
    Add("DeleteStrip", {callsign});
    // The strip bay finds strips by the upper-cased callsign.
    return strips.erase(ToUpper(callsign)) != 0;
}

void FakeHost::PushStrip(const std::string& callsign, const std::string& controller)
{
    Add("PushStrip", {callsign, controller});
    // What the strip bay sends for a strip without annotations.
    m_world.manager->SendStripPush(callsign, controller, 1, {});
}

bool FakeHost::OpenInBrowser(const std::string& address)
{
    // The attempt is logged even when browserStarts is false, so a test can check both the address
    // and how the command handles the failure.
    Add("OpenInBrowser", {address});
    return browserStarts;
}

CommandsTest::CommandsTest()
{
    // The order matters: the host keeps a reference to this world, and the processor is built on
    // the host. The host's display map holds plain pointers; the fixture owns the displays.
    me = std::make_unique<ManagerWorld>("EDDF_APP");
    me->profile.SetInt("Rating", 5);
    display1 = std::make_unique<FakeDisplay>(1, log);
    display2 = std::make_unique<FakeDisplay>(2, log);
    host = std::make_unique<FakeHost>(*me, log);
    host->displays = {{1, display1.get()}, {2, display2.get()}};
    processor = std::make_unique<CommandProcessor>(*host);
}

CommandsTest::~CommandsTest()
{
    // The recorder was built from the client and the peer, so it goes before both. The peer,
    // declared first among the fixture's members, is destroyed after the clients. In offline tests
    // sent and other are null and their resets do nothing.
    sent.reset();
    other.reset();
    me.reset();
}

void CommandsTest::ConnectBoth()
{
    peer = StartPeer();
    ASSERT_TRUE(peer);
    other = std::make_unique<ManagerWorld>("EDDF_TWR");
    other->tools.primary = 119900;
    me->ConnectTo(*peer);
    // Waiting for the first login before connecting the second client fixes the numbering:
    // EDDF_APP is 1 and EDDF_TWR is 2.
    ASSERT_TRUE(TickUntilEvent({me.get()}, *peer, "LOGIN 1 EDDF_APP"));
    other->ConnectTo(*peer);
    ASSERT_TRUE(TickUntilEvent({me.get(), other.get()}, *peer, "LOGIN 2 EDDF_TWR"));
    ASSERT_TRUE(Settle([&] { return me->manager->IsValidAtc() && other->manager->IsValidAtc(); }));
    me->Activate();
    me->manager->SendAtcPosition();
    other->Activate();
    other->manager->SendAtcPosition();
    ASSERT_TRUE(Settle([&] {
        return me->controllers->FindController("EDDF_TWR") != nullptr &&
               other->controllers->FindController("EDDF_APP") != nullptr;
    }));
    // Each sector ID is read from the other client's controller list, so this has to follow the
    // wait until both see each other.
    otherSector = me->controllers->FindController("EDDF_TWR")->GetSectorId();
    mySector = other->controllers->FindController("EDDF_APP")->GetSectorId();
    ASSERT_FALSE(otherSector.empty());

    // A fatal assertion inside a helper only returns from that helper; the wrapper makes it end
    // this setup too.
    ASSERT_NO_FATAL_FAILURE(AddTarget("@N:BAW1:1200:1:50.03:8.57:5000:250:0:0"));
    ASSERT_NO_FATAL_FAILURE(AddTarget("@N:BAW2:2000:1:50.10:8.70:6000:260:0:0"));
    ASSERT_NO_FATAL_FAILURE(AddTarget("@N:DLH3:3000:1:50.20:8.80:7000:270:0:0"));
    // The track is started as EDDF_TWR, and the wait then looks at EDDF_APP, since its view of the
    // owner is what the commands work with.
    other->Activate();
    other->aircraft->StartTrack("DLH3");
    ASSERT_TRUE(Settle([&] { return me->aircraft->GetOwner("DLH3") == "EDDF_TWR"; }));

    // Recording starts after the setup, and whatever is already held is thrown away. Otherwise the
    // first command would be compared with leftovers of logins, targets and tracking.
    sent = std::make_unique<SentLines>(*me, *peer, 1);
    sent->Take();
    me->Activate();
    TakeHistory();
    me->display.lines.clear();
    me->tools.Take();
    other->display.lines.clear();
    log.Take();
}

void CommandsTest::AddTarget(const std::string& line)
{
    // Skips the three characters of "@N:" and reads up to the next colon. In @N:BAW1:1200 that
    // colon is at index 7, so 4 characters remain: BAW1.
    const std::string callsign = line.substr(3, line.find(':', 3) - 3);
    ASSERT_TRUE(peer->Send(0, line));
    ASSERT_TRUE(Settle([&] { return me->aircraft->AircraftExists(callsign) && other->aircraft->AircraftExists(callsign); }));
}

void CommandsTest::Run(const std::string& text, bool expandAliases, bool addToHistory)
{
    // The other client may have been active last, so EDDF_APP is made active before every command.
    me->Activate();
    processor->ProcessCommand(*display1, text, expandAliases, addToHistory);
}

Lines CommandsTest::TakePackets()
{
    // Without a connection there is no recorder, and the result is simply empty, which lets the
    // same row checks run offline.
    return sent ? sent->Take() : Lines{};
}

Lines CommandsTest::TakeHistory()
{
    Lines history;
    for (const std::string& line : me->display.Take()) {
        // Only the first bar separates kind from text, so bars inside a message survive. Lines of
        // kinds other than info, own and error are dropped.
        const size_t bar = line.find('|');
        const std::string kind = line.substr(0, bar);
        const std::string text = line.substr(bar + 1);
        if (kind == "info" || kind == "own")
            history.push_back(text);
        else if (kind == "error")
            history.push_back("Error: " + text);
    }
    return history;
}

std::string CommandsTest::Fill(const std::string& text)
{
    std::string filled = ReplaceAll(text, "{B}", otherSector);
    // For {#BAW1} the closing brace is at index 6, so 4 characters from index 2 give the callsign
    // and all 7 are replaced by the number. Each replacement removes one opening mark, which ends
    // the loop; every mark needs its closing brace.
    for (size_t open = filled.find("{#"); open != std::string::npos; open = filled.find("{#")) {
        const size_t close = filled.find('}', open);
        const std::string callsign = filled.substr(open + 2, close - open - 2);
        filled.replace(open, close - open + 1, std::to_string(me->aircraft->GetTargetNumber(callsign)));
    }
    return filled;
}

Lines CommandsTest::Fill(const Lines& lines)
{
    Lines filled;
    for (const std::string& line : lines)
        filled.push_back(Fill(line));
    return filled;
}

bool CommandsTest::Settle(const std::function<bool()>& done)
{
    // Offline there is only one client to tick.
    std::vector<ManagerWorld*> worlds{me.get()};
    if (other)
        worlds.push_back(other.get());
    return TickUntil(worlds, done);
}

void CommandsTest::RunRows(const std::vector<CommandRow>& rows, RowCondition condition)
{
    for (const CommandRow& row : rows) {
        // Filled in just before the run, so target numbers are those of that moment. Effects of
        // earlier rows remain, which makes the order of rows part of the test.
        const std::string text = Fill(row.text);
        SCOPED_TRACE(std::string(row.note) + ": " + text);
        Run(text);
        // Waiting before the records are taken lets replies that arrive during the ticks count
        // towards this row instead of the next one.
        if (row.condition && condition == RowCondition::AwaitedBefore) {
            EXPECT_TRUE(Settle(row.condition));
        }
        // These checks do not stop the loop, so all three records are emptied even after a
        // mismatch and the next row is judged on its own.
        EXPECT_EQ(TakePackets(), Fill(row.packets));
        EXPECT_EQ(TakeHistory(), Fill(row.history));
        EXPECT_EQ(TakeCalls(), Fill(row.calls));
        // Asked once without waiting, so it suits effects that are already complete when the
        // command returns.
        if (row.condition && condition == RowCondition::HoldsAfter) {
            EXPECT_TRUE(row.condition());
        }
    }
}

}  // namespace test
