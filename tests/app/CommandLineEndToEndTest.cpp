// Commands typed into the running program: a session loaded through the
// launcher with a generated sector on two displays, keys typed over the main
// display as the toolkit delivers them, and Enter. What a user would see is
// checked: the scope's view and shown items (read back from GL), the strip
// bay's strips, the radio history's lines, and after a login through the
// Connect dialog the exact packets the loopback server receives. A picture
// of the connected display is left in the build folder; it runs alone so
// that no other window covers it.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/image.h>

#include "display/CommandHistory.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/RadioHistory.h"
#include "model/PYMAircraftDB.h"
#include "net/PYMNetworkManager.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "scope/PYMDisplayScope.h"
#include "scope/PYMStickyBuilder.h"
#include "settings/PYMProfile.h"
#include "tests/app/SessionTestSupport.h"
#include "tests/display/KeyInput.h"
#include "tests/display/DisplayFrames.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/SectorFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/ChatConversation.h"
#include "tools/PYMChatManager.h"
#include "tools/PYMChatWindow.h"
#include "tools/PYMFlightPlanEditor.h"
#include "tools/PYMFlightStripBay.h"
#include "util/DebugFlags.h"

namespace {

using Strings = std::vector<std::string>;
// A fix of the generated sector (the first of its [FIXES]).
constexpr const char* kFix = "BABAB";

class CommandLineEndToEndTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::StartLoopbackNetwork("127.3.0.2", network));
        peer = network.peer.get();

        test::UseTestFolders(dir, secrets);
        ASSERT_FALSE(secrets.Store("profile:eddf_app", "secret"));
        ASSERT_TRUE(WriteSectorFixture(dir.File("terminal.sct2"), {300 * 1024}));
        network.WriteServerFile(dir);
        dir.Write("aliases.txt", ".hi Hello $1\r\n");
        std::string display;
        for (int n : {1, 2}) {
            const std::string k = std::to_string(n);
            // The fix layer is off, so a fix shows only when a command asks for it.
            display += "DisplaySectorFile" + k + "=" + dir.File("terminal.sct2") + "\r\nDisplayCenterLon" + k +
                       "=8.0\r\nDisplayCenterLat" + k + "=47.0\r\nDisplayZoom" + k + "=0.15\r\nDisplayToggles" +
                       k + "=" + std::to_string(0x8000 | 0x100000) + "\r\n";
        }
        dir.Write("PYM.ini",
                  "[:META]\r\nVersion=4\r\n[Default]\r\nCallsign=TEST\r\n"
                  "[EDDF_APP]\r\nCallsign=EDDF_APP\r\nRealName=Jane Doe\r\nCID=1234567\r\nRating=5\r\n"
                  "Facility=5\r\nServer=TEST-PEER\r\nUseSounds=0\r\nShowTimestamps=0\r\nControllerListVisible=0\r\n"
                  "AliasFile=aliases.txt\r\n" + network.WebHostLines() +
                      "DisplayCount=2\r\n"
                      "DisplayLocX1=10\r\nDisplayLocY1=10\r\nDisplayWidth1=900\r\nDisplayHeight1=600\r\n"
                      "DisplayLocX2=920\r\nDisplayLocY2=10\r\nDisplayWidth2=500\r\nDisplayHeight2=400\r\n" +
                      display);
        ASSERT_TRUE(platform::WriteRegistryString("", "LastProfile", "EDDF_APP"));

        ASSERT_NO_FATAL_FAILURE(test::OpenLauncher(&network));
        main = test::LoadSessionFromLauncher();
        ASSERT_NE(main, nullptr);
        second = gDisplayManager->GetDisplayByNumber(2);
        ASSERT_NE(second, nullptr);
        ASSERT_FALSE(main->GetScope()->GetSectorName().empty());
        ASSERT_NO_FATAL_FAILURE(test::AwaitServerList());
        ASSERT_TRUE(test::WaitUntilOnScreen(main->GetWindow()));
        ASSERT_TRUE(test::WaitUntilOnScreen(second->GetWindow()));
    }

    void TearDown() override { test::EndSession(); }

    // Types the line over the main display's scope and presses Enter, as a
    // user does; returns the radio-history lines the command added.
    Strings Enter(const std::string& line)
    {
        const size_t before = History().size();
        test::EnterCommand(*main, line);
        std::string collapsed = line;
        for (size_t at = collapsed.find("  "); at != std::string::npos; at = collapsed.find("  "))
            collapsed.erase(at, 1);
        EXPECT_EQ(main->GetCommandHistory()->Entries().at(1), collapsed) << "recorded, blanks collapsed";
        const Strings& lines = History();
        return Strings(lines.begin() + static_cast<long>(std::min(before, lines.size())), lines.end());
    }

    const Strings& History() const { return main->GetRadioHistory()->Lines(); }

    GeoPoint NamedPoint(const std::string& name)
    {
        GeoPoint point;
        int kind = 0;
        EXPECT_TRUE(main->GetScope()->FindNamedPoint(name, point, kind)) << name;
        return point;
    }

    // Lit pixels of the main scope's frame in a block around the view centre,
    // drawn alone and read back before any swap. The default fix colour is
    // dark, so any channel above the black background counts.
    int LitAroundCentre()
    {
        main->Render(true, 0);
        EXPECT_TRUE(main->MakeCurrent());
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        main->GetScope()->Paint(true);
        glFinish();
        const wxSize size = main->GetGLWindow()->GetClientSize();
        const int width = 80;
        const int height = 40;
        std::vector<uint8_t> rgb(static_cast<size_t>(width * height * 3));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(size.x / 2 - width / 2, size.y / 2 - height / 2, width, height, GL_RGB, GL_UNSIGNED_BYTE,
                     rgb.data());
        int lit = 0;
        for (size_t i = 0; i < rgb.size(); i += 3)
            lit += (rgb[i] > 20 || rgb[i + 1] > 20 || rgb[i + 2] > 20) ? 1 : 0;
        return lit;
    }

    bool PeerReceived(const std::string& packet) const
    {
        const Strings events = peer->Events();
        return std::find(events.begin(), events.end(), "RECV 1 " + packet) != events.end();
    }

    // File > Connect... with the stored entries, and the login on the loopback server.
    void Connect()
    {
        test::ConnectThroughDialog(*main);
        ASSERT_TRUE(test::PumpUntil([&] { return gNetworkManager->IsConnected() && gNetworkManager->IsValidAtc(); }))
            << ::testing::PrintToString(peer->Events());
    }

    void Picture(const std::string& name)
    {
        shot = test::ScreenPicture(PYM_BUILD_DIR, name);
        ASSERT_TRUE(shot.IsOk());
    }

    // Pixels of the picture in a canvas rectangle (GL pixel space, y up) that
    // have the colour.
    int PictureCount(wxWindow& canvas, int left, int bottom, int width, int height, const RadioHistoryColor& colour)
    {
        const wxPoint origin = canvas.ClientToScreen(wxPoint(0, 0));
        const int canvasHeight = canvas.GetClientSize().y;
        int count = 0;
        for (int y = bottom; y < bottom + height; ++y) {
            for (int x = left; x < left + width; ++x) {
                const wxPoint at(origin.x + x, origin.y + canvasHeight - 1 - y);
                if (at.x < 0 || at.y < 0 || at.x >= shot.GetWidth() || at.y >= shot.GetHeight())
                    continue;
                if (shot.GetRed(at.x, at.y) == colour[0] && shot.GetGreen(at.x, at.y) == colour[1] &&
                    shot.GetBlue(at.x, at.y) == colour[2])
                    ++count;
            }
        }
        return count;
    }

    test::TempDir dir;
    platform::MemorySecretStore secrets;
    test::ScriptedMessageBoxes boxes;
    test::LoopbackNetwork network;
    test::PeerProcess* peer = nullptr;
    PYMDisplay* main = nullptr;
    PYMDisplay* second = nullptr;
    wxImage shot;
};

// Scope and view commands change what the display that runs them shows; an
// unknown name changes nothing; "/2" runs a command on display 2.
TEST_F(CommandLineEndToEndTest, ScopeCommandsChangeTheView)
{
    PYMDisplayScope* scope = main->GetScope();
    EXPECT_DOUBLE_EQ(gDisplayManager->MainScopeMagneticVariation(), 2.0) << "the sector's variation";

    EXPECT_EQ(Enter(".center " + std::string(kFix)), Strings{});
    const GeoPoint fix = NamedPoint(kFix);
    EXPECT_DOUBLE_EQ(scope->GetCenter().x, fix.x);
    EXPECT_DOUBLE_EQ(scope->GetCenter().y, fix.y);
    const int before = LitAroundCentre();
    EXPECT_EQ(Enter(".ff babab"), Strings{});
    EXPECT_EQ(scope->GetShownFixes(), Strings{kFix});
    const int shown = LitAroundCentre();
    EXPECT_GT(shown, before + 20) << "the fix and its label are drawn at the centre";
    Enter(".ff BABAB");
    EXPECT_EQ(scope->GetShownFixes(), Strings{}) << "typed again, it goes";
    EXPECT_EQ(LitAroundCentre(), before);

    // ".vis" with an unknown name: its line, and the centre stays.
    const GeoPoint centre1 = scope->GetVisibilityCenter(0);
    EXPECT_EQ(Enter(".vis NOWHERE"), Strings{"Error: Fix, airport or navaid not found: NOWHERE"});
    EXPECT_DOUBLE_EQ(scope->GetVisibilityCenter(0).x, centre1.x);
    EXPECT_DOUBLE_EQ(scope->GetVisibilityCenter(0).y, centre1.y);
    EXPECT_EQ(Enter(".vis lsab"), Strings{"Visibility center 1 reset."});
    GeoPoint airport = NamedPoint("LSAB");
    scope->FromSceneCoords(airport);
    EXPECT_NEAR(scope->GetVisibilityCenter(0).x, airport.x, 1e-9);
    EXPECT_NEAR(scope->GetVisibilityCenter(0).y, airport.y, 1e-9);

    EXPECT_EQ(Enter(".center NOWHERE"), Strings{"Error: Fix, airport or navaid not found."});
    EXPECT_DOUBLE_EQ(scope->GetCenter().x, fix.x);

    // Routed to display 2: its view moves, the main display's stays.
    const GeoPoint mainCentre = scope->GetCenter();
    EXPECT_EQ(Enter(".center /2 LSAA"), Strings{});
    const GeoPoint lsaa = NamedPoint("LSAA");
    EXPECT_DOUBLE_EQ(second->GetScope()->GetCenter().x, lsaa.x);
    EXPECT_DOUBLE_EQ(second->GetScope()->GetCenter().y, lsaa.y);
    EXPECT_DOUBLE_EQ(scope->GetCenter().x, mainCentre.x);
    EXPECT_EQ(Enter(".center /9 LSAA"), Strings{"Error: Specified display does not exist."});
}

// Strip commands reach the strip bay; an unknown word shows nothing; an alias
// runs its expansion; text for the network needs a connection.
TEST_F(CommandLineEndToEndTest, StripAliasAndUnknownCommands)
{
    ASSERT_NE(gFlightStripBay, nullptr);
    EXPECT_EQ(Enter(".strip dlh123"), Strings{});
    EXPECT_TRUE(gFlightStripBay->HasStrip("DLH123"));
    EXPECT_EQ(Enter(".sep ARR|DEP"), Strings{});
    EXPECT_EQ(gFlightStripBay->GetSeparatorTexts(0).size(), 2u);
    EXPECT_EQ(Enter(".delstrip baw9"), Strings{"Error: Flight strip not found for specified callsign."});
    Enter(".strip BAW9");
    EXPECT_EQ(Enter(".delstrip baw9"), Strings{});
    EXPECT_FALSE(gFlightStripBay->HasStrip("BAW9"));
    EXPECT_EQ(Enter(".nostrips"), Strings{});
    EXPECT_FALSE(gFlightStripBay->HasStrip("DLH123"));
    EXPECT_EQ(gFlightStripBay->GetSeparatorTexts(0).size(), 2u) << "separators stay";
    EXPECT_EQ(Enter(".strip"), Strings{"Error: Must specify callsign."});

    // A word that is neither a command nor an alias: recorded, and said so.
    EXPECT_EQ(Enter(".nosuchword a b"), Strings{"Error: Unknown command: .nosuchword"});
    // ".hi" is an alias of the file: its expansion is radio text.
    EXPECT_EQ(Enter(".hi DLH1"), Strings{"Error: Not connected."});
    EXPECT_EQ(Enter("/hello"), Strings{"Error: Not connected."});
    EXPECT_EQ(Enter(".QP  /2"), Strings{"Error: Must specify callsign."}) << "routed, and short of an argument";
}

// Chat commands open the chat windows of the running program, and a chat
// window hands the interpreter's words to the main display.
TEST_F(CommandLineEndToEndTest, ChatCommandsOpenChatWindowsThatReachTheMainDisplay)
{
    EXPECT_EQ(Enter(".chat eddf_twr"), Strings{});
    ChatConversation* chat = gChatManager->FindWindow("EDDF_TWR");
    ASSERT_NE(chat, nullptr);
    auto& window = dynamic_cast<PYMChatWindow&>(chat->View());
    EXPECT_TRUE(window.IsVisible());
    EXPECT_EQ(window.GetHwnd()->GetLabel(), "Private Chat: EDDF_TWR");

    EXPECT_EQ(Enter(".group north EDDF_TWR  EDDF_CTR"), Strings{});
    ChatConversation* group = gChatManager->FindWindow(":NORTH");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetMembers(), (Strings{"EDDF_CTR", "EDDF_TWR"}));

    // Typed in the chat window: the interpreter's word runs on the main display.
    const size_t before = History().size();
    chat->ProcessInput(".wx ksea", /*expandAliases=*/true, /*addToHistory=*/true);
    chat->ProcessInput("hello", /*expandAliases=*/true, /*addToHistory=*/true);
    test::Settle();
    EXPECT_EQ(Strings(History().begin() + static_cast<long>(before), History().end()),
              (Strings{"Error: Not connected.", "Error: Not connected."}));

    gProfile->SetModified(false);
    EXPECT_EQ(Enter(".setatis Information Alpha"), Strings{"Your ATIS has been updated."});
    EXPECT_TRUE(gProfile->IsModified());
}

// Utility commands, the bearing-distance readout and typed sticky notes
// through the command line of the running program.
TEST_F(CommandLineEndToEndTest, UtilityCommandsNotesAndReadout)
{
    EXPECT_EQ(Enter(".log radio.txt"), Strings{"Radio log saved."});
    EXPECT_TRUE(std::filesystem::exists(dir.File("radio.txt")));
    EXPECT_EQ(Enter(".log ../radio.txt"),
              Strings{"Error: Must specify a plain file name; the log is saved in the data folder."});
    EXPECT_EQ(Enter(".openurl file:///etc/passwd"), Strings{"Error: Only http and https addresses can be opened."});
    EXPECT_EQ(Enter(".reloadaliases"), Strings{"Alias file aliases.txt reloaded."});
    EXPECT_EQ(Enter(".splist RW25 RW07"), Strings{"Your scratchpad presets have been updated."});
    EXPECT_EQ(gProfile->GetStringList("ScratchpadPresets"), (Strings{"RW25", "RW07"}));
    EXPECT_EQ(Enter(".resetstats"), Strings{"Statistics counters reset."});
    EXPECT_EQ(Enter(".typeinfo"), Strings{"Error: Must specify aircraft type code."});
    EXPECT_EQ(Enter(".debug 2"), Strings{});
    EXPECT_EQ(DebugFlags(), 2);
    Enter(".debug off");
    EXPECT_EQ(DebugFlags(), 0);

    const Strings readout = Enter(".rsb babab lsab");
    ASSERT_EQ(readout.size(), 1u);
    EXPECT_EQ(readout[0].rfind("Heading: ", 0), 0u) << readout[0];
    EXPECT_NE(readout[0].find(" - Distance: "), std::string::npos) << readout[0];
    EXPECT_EQ(Enter(".rsb NOWHERE LSAB"), Strings{"Error: Could not find point: NOWHERE."});

    const StickyNoteSet& notes = main->GetScope()->GetStickyBuilder()->GetNotes();
    EXPECT_EQ(Enter(".sticky RWY 25 CLOSED"), Strings{});
    ASSERT_EQ(notes.Notes().size(), 1u);
    EXPECT_EQ(notes.Notes().begin()->second.text, "RWY 25 CLOSED");
    EXPECT_EQ(notes.Notes().begin()->second.position, main->GetScope()->GetCenter()) << "at the view centre";
    EXPECT_EQ(Enter(".nostickies"), Strings{});
    EXPECT_TRUE(notes.Empty());

    // The chat windows cascade after the displays: the first to 50,50.
    EXPECT_EQ(Enter(".chat eddf_twr"), Strings{});
    ChatConversation* chat = gChatManager->FindWindow("EDDF_TWR");
    ASSERT_NE(chat, nullptr);
    chat->View().Move(400, 300);
    EXPECT_EQ(Enter(".cascade"), Strings{});
    // Under a window manager the moves are requests; the places come back later.
    EXPECT_TRUE(test::PumpUntil([&] {
        const std::optional<ChatPlacement> chatPlace = chat->View().GetPlacement();
        return main->GetWindow()->GetPosition() == wxPoint(0, 0) &&
               second->GetWindow()->GetPosition() == wxPoint(50, 50) && chatPlace &&
               wxPoint(chatPlace->x, chatPlace->y) == wxPoint(50, 50);
    }));
    EXPECT_EQ(main->GetWindow()->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(second->GetWindow()->GetPosition(), wxPoint(50, 50));
    const std::optional<ChatPlacement> placed = chat->View().GetPlacement();
    ASSERT_TRUE(placed);
    EXPECT_EQ(wxPoint(placed->x, placed->y), wxPoint(50, 50));
}

// After a login through the Connect dialog, a track command reaches the
// server as its exact packet and the controllers' channel echoes; the
// picture shows the display with what the commands changed.
TEST_F(CommandLineEndToEndTest, TrackCommandReachesTheServer)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(peer->Send(1, "@N:BAW1:1200:1:47.02:8.05:5000:250:0:0"));
    ASSERT_TRUE(test::PumpUntil([&] { return gAircraftDB->AircraftExists("BAW1"); }));

    EXPECT_EQ(Enter(".qt baw1"), Strings{});
    EXPECT_TRUE(test::PumpUntil([&] { return PeerReceived("$CQEDDF_APP:@94835:IT:BAW1"); }))
        << ::testing::PrintToString(peer->Events());
    EXPECT_TRUE(test::PumpUntil([&] { return gAircraftDB->GetOwner("BAW1") == "EDDF_APP"; }));

    // ".ss" asks the server for the plan and shows it in the program's
    // editor; ".am" amends the route of the plan the editor shows.
    Enter(".ss baw1");
    EXPECT_TRUE(test::PumpUntil([&] { return PeerReceived("$CQEDDF_APP:SERVER:FP:BAW1"); }));
    EXPECT_EQ(gFlightPlanEditor->GetCallsign(), "BAW1");
    EXPECT_TRUE(gFlightPlanEditor->IsVisible());
    Enter(".am rte DCT EDDF");
    EXPECT_TRUE(test::PumpUntil([&] {
        for (const std::string& event : peer->Events()) {
            if (event.rfind("RECV 1 $AMEDDF_APP:SERVER:BAW1:", 0) == 0 && event.ends_with(":+DCT EDDF"))
                return true;
        }
        return false;
    })) << ::testing::PrintToString(peer->Events());

    EXPECT_EQ(Enter("/release BAW1 when ready"), Strings{"[ATC] EDDF_APP: release BAW1 when ready"});
    EXPECT_TRUE(test::PumpUntil([&] { return PeerReceived("#TMEDDF_APP:@49999:release BAW1 when ready"); }))
        << ::testing::PrintToString(peer->Events());

    // What the picture shows comes from typed commands only: the view on
    // LSAA, range rings round it, three airports and a visibility centre.
    Enter(".center LSAA");
    Enter(".rings LSAA");
    Enter(".fa LSAA LSAB LSAC");
    Enter(".vis LSAA");
    main->SetCommandLineText(".qx 45");
    ASSERT_TRUE(test::DrawOnScreen(*main));
    ASSERT_TRUE(test::DrawAnew(main->GetCommandLine()));
    ASSERT_NO_FATAL_FAILURE(Picture("commands-screenshot.png"));
    // The newest line of the radio history, at its foot, in the information
    // colour; the controllers' channel echo above it in its own.
    wxGLCanvas& canvas = *main->GetGLWindow();
    const int panelBottom = 7;
    EXPECT_GT(PictureCount(canvas, 12, panelBottom + 2, 300, 14, *RadioHistoryKindColor(RadioHistoryLineKind::Info)),
              40);
    EXPECT_GT(PictureCount(canvas, 12, panelBottom + 2, 600, 14 * 6,
                           *RadioHistoryKindColor(RadioHistoryLineKind::AtcChannel)),
              40);
}

}  // namespace
