// Two clients on the loopback peer, each with its own comms panel, chat
// windows and controller list, under Xvfb, alone on the X server: the comms
// panel's PRIM box sets the frequency that the next "%" packet carries, radio
// text goes out on the transmit frequency and shows only where it is
// received, and private and group messages typed into the chat windows with
// the real keyboard reach the other client's windows. Pictures of the comms
// panel and a chat window are left in the build folder for a person to look
// at, and read back where text must be.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "model/PYMController.h"
#include "net/PYMNetworkManager.h"
#include "platform/Text.h"
#include "tests/net/ManagerWorld.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/ScreenPictures.h"
#include "tools/ChatConversation.h"
#include "tools/ChatMemberList.h"
#include "tools/PYMChatManager.h"
#include "tools/PYMChatWindow.h"
#include "tools/PYMCommsPanel.h"
#include "tools/PYMControllerList.h"
#include "tools/PYMToolServices.h"
#include "tools/PYMToolWindow.h"

namespace {


using Lines = std::vector<std::string>;

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Pixels darker than mid-grey in a rectangle of the screen: text.
int DarkPixels(const wxImage& shot, const wxRect& area)
{
    int count = 0;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y) {
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x) {
            if (x >= 0 && y >= 0 && x < shot.GetWidth() && y < shot.GetHeight())
                count += shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y) < 300 ? 1 : 0;
        }
    }
    return count;
}

// One client program: its settings, databases and network manager (the
// world), and its real comms panel, controller list and chat manager with
// their windows. Activate() points the program's globals here.
class ChatClient {
public:
    explicit ChatClient(const std::string& callsign) : world(callsign)
    {
        world.profile.SetBool("ShowTimestamps", false);
        world.profile.SetBool("FlashOnNewChat", true);
        world.profile.SetString("CommsEntryName0", "FRANKFURT");
        world.profile.SetInt("CommsEntryFreq0", 118500);
        world.profile.SetString("CommsEntryName1", "TOWER");
        world.profile.SetInt("CommsEntryFreq1", 119900);
        Activate();
        chat = std::make_unique<PYMChatManager>();
        Activate();
        panel.Create();
        panel.Init();
    }
    ~ChatClient()
    {
        Activate();
        chat->CloseAll();
        chat.reset();
        gChatManager = nullptr;
        gCommsPanel = nullptr;
        gControllerList = nullptr;
    }

    void Activate()
    {
        world.Activate();
        SetToolServices(&tools);
        gChatManager = chat.get();
        gCommsPanel = &panel;
        gControllerList = &list;
    }

    void Tick()
    {
        Activate();
        world.manager->OnTick();
    }

    PYMChatWindow& Window(const std::string& name)
    {
        ChatConversation* conversation = chat->FindWindow(name);
        EXPECT_NE(conversation, nullptr) << name;
        return dynamic_cast<PYMChatWindow&>(conversation->View());
    }

    Lines Transcript(const std::string& name)
    {
        Lines lines;
        wxString text = Window(name).GetTranscript()->GetValue();
        for (const wxString& line : wxSplit(text, '\n', '\0'))
            lines.push_back(platform::ToCp1252(line));
        return lines;
    }

    test::ManagerWorld world;
    PYMToolServices tools;
    PYMControllerList list;
    PYMCommsPanel panel;
    std::unique_ptr<PYMChatManager> chat;
};

class ChatGuiTest : public test::ManagerTest {
protected:
    void SetUpClients()
    {
        peer = test::StartPeer();
        ASSERT_TRUE(peer);
        a = std::make_unique<ChatClient>("EDDF_APP");
        b = std::make_unique<ChatClient>("EDDF_TWR");
        a->world.ConnectTo(*peer);
        ASSERT_TRUE(Settle([&] { return Logged("LOGIN 1 EDDF_APP"); }));
        b->world.ConnectTo(*peer);
        ASSERT_TRUE(Settle([&] { return Logged("LOGIN 2 EDDF_TWR"); }));
        ASSERT_TRUE(Settle([&] { return a->world.manager->IsValidAtc() && b->world.manager->IsValidAtc(); }));
        for (ChatClient* client : {a.get(), b.get()}) {
            client->Activate();
            client->world.manager->SendAtcPosition();
        }
        ASSERT_TRUE(Settle([&] {
            return a->world.controllers->FindController("EDDF_TWR") != nullptr &&
                   b->world.controllers->FindController("EDDF_APP") != nullptr;
        }));
    }

    bool Logged(const std::string& event) const
    {
        Lines events = peer->Events();
        return std::find(events.begin(), events.end(), event) != events.end();
    }

    // The first line the peer received from a connection after `after`
    // lines that begins with the prefix; empty when none.
    std::string Received(int conn, const std::string& prefix, size_t after) const
    {
        Lines lines = test::ReceivedLines(*peer, conn);
        for (size_t i = after; i < lines.size(); ++i) {
            if (lines[i].rfind(prefix, 0) == 0)
                return lines[i];
        }
        return {};
    }

    // Both clients tick, and the windows get their events, until done.
    bool Settle(const std::function<bool()>& done, std::chrono::milliseconds limit = test::kWaitDeadline)
    {
        return test::PumpUntil(
            [&] {
                for (ChatClient* client : {a.get(), b.get()}) {
                    if (client != nullptr)
                        client->Tick();
                }
                return done();
            },
            limit);
    }

    // A real click on a control's centre, once its window stands where it
    // stays: a place read before is the one the window had before the window
    // manager placed it.
    void Click(wxWindow* control)
    {
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(test::WaitUntilOnScreen(control));
        ASSERT_TRUE(test::PumpUntil([] { return PYMToolWindow::AllAtRest(); }));
        test::SyncWithXServer();
        wxRect rect = control->GetScreenRect();
        wxPoint centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
        EXPECT_TRUE(test::SendInput("mousemove --sync " + std::to_string(centre.x) + " " + std::to_string(centre.y) +
                                    " click 1"));
    }

    // Typed with the real keyboard into the window of that title, once it is
    // on the screen, then Enter. The window's client must be the active one:
    // both clients' windows live in this process, on the globals of the
    // client activated last.
    void Type(PYMChatWindow& window, const std::string& title, const std::string& text)
    {
        ASSERT_TRUE(test::WaitUntilOnScreen(window.GetHwnd()));
        const std::string find = "$(xdotool search --onlyvisible --name " + Quoted(title) + " | head -1)";
        EXPECT_TRUE(test::SendInput("windowfocus --sync " + find + " type --delay 5 " + Quoted(text)));
        EXPECT_TRUE(test::SendInput("key --delay 5 Return"));
    }

    static wxCheckBox* Box(PYMCommsPanel& panel, const char* kind, int row)
    {
        return wxDynamicCast(panel.GetHwnd()->FindWindow(wxXmlResource::GetXRCID(wxString(kind) << row)), wxCheckBox);
    }

    std::unique_ptr<test::PeerProcess> peer;
    std::unique_ptr<ChatClient> a;
    std::unique_ptr<ChatClient> b;
};

TEST_F(ChatGuiTest, TwoClientsExchangeFrequencyTextPrivateAndGroupMessages)
{
    ASSERT_NO_FATAL_FAILURE(SetUpClients());
    a->Activate();
    a->panel.MoveResize(10, 10, 0);
    a->panel.Show();
    b->Activate();
    b->panel.MoveResize(10, 520, 0);
    b->panel.Show();
    ASSERT_TRUE(test::WaitUntilOnScreen(a->panel.GetHwnd()));
    ASSERT_TRUE(test::WaitUntilOnScreen(b->panel.GetHwnd()));

    // A's PRIM box on FRANKFURT: the next position packet carries 118.500.
    size_t before = test::ReceivedLines(*peer, 1).size();
    a->Activate();
    Click(Box(a->panel, "CommsPrim", 0));
    EXPECT_TRUE(Box(a->panel, "CommsPrim", 0)->GetValue());
    EXPECT_TRUE(Box(a->panel, "CommsTransmit", 0)->GetValue());
    EXPECT_FALSE(Box(a->panel, "CommsTransmit", 0)->IsEnabled());
    EXPECT_EQ(a->panel.GetPrimaryFrequency(), 118500);
    ASSERT_TRUE(Settle([&] { return !Received(1, "%EDDF_APP:", before).empty(); }));
    EXPECT_EQ(Received(1, "%EDDF_APP:", before).rfind("%EDDF_APP:18500:", 0), 0u) << Received(1, "%", before);
    // B hears of it.
    ASSERT_TRUE(Settle([&] { return b->world.controllers->FindController("EDDF_APP")->GetFrequency() == 118500; }));

    // B listens on FRANKFURT; A's radio text reaches it, TOWER's does not.
    b->Activate();
    Click(Box(b->panel, "CommsReceive", 0));
    EXPECT_EQ(b->panel.GetReceiveFrequencies(), (std::vector<int>{118500, 121500, 149999}));
    a->Activate();
    a->world.manager->SendRadioText("BAW1 descend FL100");
    ASSERT_TRUE(Settle([&] { return b->world.display.Has("radio|EDDF_APP|118500|BAW1 descend FL100"); }));
    // B transmits on TOWER (ticking TX ticks RX): A does not listen there.
    b->Activate();
    Click(Box(b->panel, "CommsTransmit", 1));
    EXPECT_TRUE(Box(b->panel, "CommsReceive", 1)->GetValue());
    b->world.manager->SendRadioText("tower text");
    a->Activate();
    a->world.manager->SendRadioText("second call");
    ASSERT_TRUE(Settle([&] { return b->world.display.Has("radio|EDDF_APP|118500|second call"); }));
    EXPECT_TRUE(a->world.display.Texts("radio").empty()) << "A listens on 118.500 only";

    // A unticks PRIM: no primary, and the next packet says so.
    before = test::ReceivedLines(*peer, 1).size();
    a->Activate();
    Click(Box(a->panel, "CommsPrim", 0));
    EXPECT_EQ(a->panel.GetPrimaryFrequency(), 0);
    EXPECT_TRUE(Box(a->panel, "CommsTransmit", 0)->IsEnabled());
    ASSERT_TRUE(Settle([&] { return !Received(1, "%EDDF_APP:", before).empty(); }));
    EXPECT_EQ(Received(1, "%EDDF_APP:", before).rfind("%EDDF_APP:99998:", 0), 0u);
    a->Activate();
    Click(Box(a->panel, "CommsPrim", 0));

    // A private message typed into A's window.
    a->Activate();
    a->chat->OpenChatWindow("EDDF_TWR", "", true);
    a->Window("EDDF_TWR").Move(400, 10);
    Type(a->Window("EDDF_TWR"), "Private Chat: EDDF_TWR", "hello tower");
    EXPECT_EQ(a->Transcript("EDDF_TWR"), (Lines{"EDDF_APP: hello tower"}));
    // B has no window yet: queued and marked unread.
    ASSERT_TRUE(Settle([&] { return b->chat->HasQueuedMessages("EDDF_APP"); }));
    EXPECT_TRUE(b->list.IsUnread("EDDF_APP"));
    b->Activate();
    b->chat->OpenChatWindow("EDDF_APP", "", true);
    b->Window("EDDF_APP").Move(900, 520);
    EXPECT_EQ(b->Transcript("EDDF_APP"), (Lines{"EDDF_APP: hello tower"}));
    EXPECT_FALSE(b->list.IsUnread("EDDF_APP"));
    Type(b->Window("EDDF_APP"), "Private Chat: EDDF_APP", "go ahead");
    ASSERT_TRUE(Settle([&] { return a->Transcript("EDDF_TWR").size() == 2; }));
    EXPECT_EQ(a->Transcript("EDDF_TWR"), (Lines{"EDDF_APP: hello tower", "EDDF_TWR: go ahead"}));

    // Up in A's input line recalls what A sent.
    a->Activate();
    EXPECT_TRUE(a->Window("EDDF_TWR").OnInputKey(WXK_UP, false));
    EXPECT_EQ(a->Window("EDDF_TWR").GetInput()->GetValue(), "hello tower");
    a->Window("EDDF_TWR").GetInput()->ChangeValue("");

    // A group: B by its sector ID. A's text reaches B's private window and
    // B's own group of A.
    a->Activate();
    const std::string sectorOfB = a->world.controllers->FindController("EDDF_TWR")->GetSectorId();
    ASSERT_FALSE(sectorOfB.empty());
    a->chat->OpenChatWindow(":FEEDER", sectorOfB, true);
    a->Window(":FEEDER").Move(400, 260);
    EXPECT_EQ(a->chat->FindWindow(":FEEDER")->GetMembers(), (Lines{"EDDF_TWR"}));
    b->Activate();
    b->chat->OpenChatWindow(":FEEDER", "EDDF_APP", false);
    a->Activate();
    Type(a->Window(":FEEDER"), "Group Chat: FEEDER", "all stations standby");
    ASSERT_TRUE(Settle([&] { return b->Transcript("EDDF_APP").size() == 3; }));
    EXPECT_EQ(b->Transcript("EDDF_APP").back(), "EDDF_APP: all stations standby");
    EXPECT_EQ(b->Transcript(":FEEDER"), (Lines{"EDDF_APP: all stations standby"}));
    EXPECT_EQ(a->Transcript(":FEEDER"), (Lines{"EDDF_APP: all stations standby"}));
    const auto& rows = a->Window(":FEEDER").GetMemberList()->GetRows();
    EXPECT_EQ(rows, (std::vector<ChatMemberRow>{{"EDDF_TWR", true}}));

    // The pictures: A's comms panel with its primary entry, and the chat windows.
    a->Activate();
    EXPECT_TRUE(Box(a->panel, "CommsPrim", 0)->GetValue());
    ASSERT_TRUE(test::DrawAnew(a->panel.GetHwnd()));
    ASSERT_TRUE(test::DrawAnew(a->Window("EDDF_TWR").GetHwnd()));
    wxImage shot = test::ScreenPicture(PYM_BUILD_DIR, "comms-panel-and-chat.png");
    ASSERT_TRUE(shot.IsOk());
    wxTextCtrl* transcript = a->Window("EDDF_TWR").GetTranscript();
    wxRect text = transcript->GetScreenRect();
    EXPECT_GT(DarkPixels(shot, wxRect(text.x + 2, text.y + 2, text.width / 2, 14)), 20) << "the first line's text";
    EXPECT_EQ(DarkPixels(shot, wxRect(text.x + 2, text.GetBottom() - 16, text.width - 24, 12)), 0)
        << "nothing below the two lines";
    wxWindow* name = a->panel.GetHwnd()->FindWindow(XRCID("CommsName0"));
    EXPECT_GT(DarkPixels(shot, name->GetScreenRect()), 20) << "FRANKFURT on its button";
    wxWindow* empty = a->panel.GetHwnd()->FindWindow(XRCID("CommsName5"));
    EXPECT_EQ(static_cast<wxButton*>(empty)->GetLabel(), "-----");
}

// The panel takes its layout from its controls and their texts, whatever
// font the desktop gives: every control lies whole inside the window and
// none overlaps another, collapsed (down to the twelfth entry) and with the
// editor open (down to its buttons).
TEST_F(ChatGuiTest, TheCommsPanelShowsEveryControlWhole)
{
    ChatClient client("EDDF_APP");
    client.Activate();
    PYMCommsPanel& panel = client.panel;
    panel.MoveResize(10, 10, 0);
    panel.Show();
    wxWindow* window = panel.GetHwnd();
    ASSERT_TRUE(test::PumpUntil([&] { return window->IsShownOnScreen(); }));
    // What lies outside the window or over another control; empty when
    // every shown control lies whole. A window manager may still resize the
    // window after it is on the screen, and the toolkit then lays it out
    // again: the layout is looked at once it holds.
    auto problems = [window] {
        std::string found;
        const wxRect client(wxPoint(0, 0), window->GetClientSize());
        std::vector<std::pair<wxString, wxRect>> shown;
        std::vector<wxWindow*> pending(window->GetChildren().begin(), window->GetChildren().end());
        while (!pending.empty()) {
            wxWindow* control = pending.back();
            pending.pop_back();
            if (!control->GetChildren().empty()) {
                pending.insert(pending.end(), control->GetChildren().begin(), control->GetChildren().end());
                continue;
            }
            if (!control->IsShown())
                continue;  // the collapsed editor
            const wxRect rect(window->ScreenToClient(control->GetScreenPosition()), control->GetSize());
            if (!client.Contains(rect))
                found += (control->GetName() + " at " + std::to_string(rect.x) + "," + std::to_string(rect.y) + " " +
                          std::to_string(rect.width) + "x" + std::to_string(rect.height) + "; ")
                             .ToStdString();
            for (const auto& [name, other] : shown) {
                if (rect.Intersects(other))
                    found += (control->GetName() + " overlaps " + name + "; ").ToStdString();
            }
            shown.emplace_back(control->GetName(), rect);
        }
        if (shown.size() < 52u)
            found += "only " + std::to_string(shown.size()) + " controls shown, not the headings and the twelve rows";
        return found;
    };
    auto expectWhole = [&](const char* state) {
        SCOPED_TRACE(state);
        // The verdict is the last look the wait took: a window manager that
        // moves the window between two looks makes a second one read half a move.
        std::string last;
        test::PumpUntil([&] {
            last = problems();
            return last.empty();
        });
        EXPECT_EQ(last, "");
    };
    expectWhole("collapsed");

    // While the toolkit maps a window again (once it knows the frame, for a
    // window of a fixed size) it passes through a size of a pixel or two,
    // outside the size hints: the panel keeps its own width after that. Its
    // width is the one it has once the program has seen its frame.
    ASSERT_TRUE(test::PumpUntil([&] { return !panel.IsSettling(); }));
    const wxSize whole = window->GetSize();
    window->SetSizeHints(-1, -1, -1, -1);
    window->SetClientSize(1, 1);
    window->SetSize(whole);
    EXPECT_EQ(window->GetSize().x, whole.x);
    expectWhole("after a passing size of a pixel");

    Click(window->FindWindow(XRCID("CommsName11")));
    ASSERT_TRUE(test::PumpUntil([&] { return window->FindWindow(XRCID("CommsCancel"))->GetScreenRect().GetBottom() <
                                             window->GetScreenRect().GetBottom(); }));
    expectWhole("with the editor");
    test::ScreenPicture(PYM_BUILD_DIR, "comms-panel-editor.png");

    // Enter in the editor saves, through the default button it shows again.
    EXPECT_TRUE(test::Shell("xdotool search --onlyvisible --name Communications windowfocus --sync type --delay 5 "
                      "KARLSRUHE"));
    EXPECT_TRUE(test::Shell("xdotool key --delay 5 Tab ctrl+a"));
    EXPECT_TRUE(test::Shell("xdotool type --delay 5 126.000"));
    EXPECT_TRUE(test::Shell("xdotool key Return"));
    EXPECT_TRUE(test::PumpUntil([&] { return client.world.profile.GetInt("CommsEntryFreq11") == 126000; }));
    EXPECT_EQ(client.world.profile.GetString("CommsEntryName11"), "KARLSRUHE");
}

TEST_F(ChatGuiTest, TheCommsPanelEditorOpensOnANameAndStoresWhatIsValid)
{
    ChatClient client("EDDF_APP");
    client.Activate();
    PYMCommsPanel& panel = client.panel;
    panel.MoveResize(10, 10, 0);
    panel.Show();
    ASSERT_TRUE(test::WaitUntilOnScreen(panel.GetHwnd()));
    auto* name = static_cast<wxTextCtrl*>(panel.GetHwnd()->FindWindow(XRCID("CommsEditName")));
    auto* frequency = static_cast<wxTextCtrl*>(panel.GetHwnd()->FindWindow(XRCID("CommsEditFrequency")));
    auto* save = panel.GetHwnd()->FindWindow(XRCID("CommsSave"));
    const int collapsed = panel.GetWindowRect().height;
    EXPECT_FALSE(name->IsShownOnScreen()) << "the editor is collapsed";

    // A click on an empty entry's name opens the editor with its values.
    Click(panel.GetHwnd()->FindWindow(XRCID("CommsName4")));
    EXPECT_TRUE(test::PumpUntil([&] {
        return panel.GetWindowRect().height > collapsed && name->GetRect().GetBottom() < panel.GetHwnd()->GetClientSize().y;
    }));
    EXPECT_GT(panel.GetWindowRect().height, collapsed);
    EXPECT_LT(name->GetRect().GetBottom(), panel.GetHwnd()->GetClientSize().y);
    EXPECT_EQ(frequency->GetValue(), "000.000");

    // A refused frequency: a box, the editor stays open, nothing stored.
    name->ChangeValue("LANGEN");
    frequency->ChangeValue("218.000");
    Click(save);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text.rfind("Invalid frequency.", 0), 0u);
    EXPECT_EQ(client.world.profile.GetInt("CommsEntryFreq4"), 0);
    EXPECT_GT(panel.GetWindowRect().height, collapsed);

    // A good one: stored, the button named, the editor collapsed.
    frequency->ChangeValue("127.500");
    Click(save);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(client.world.profile.GetInt("CommsEntryFreq4"), 127500);
    EXPECT_EQ(client.world.profile.GetString("CommsEntryName4"), "LANGEN");
    EXPECT_TRUE(client.world.profile.IsModified());
    EXPECT_EQ(static_cast<wxButton*>(panel.GetHwnd()->FindWindow(XRCID("CommsName4")))->GetLabel(), "LANGEN");
    EXPECT_TRUE(test::PumpUntil([&] { return panel.GetWindowRect().height == collapsed; }));
    EXPECT_EQ(panel.GetWindowRect().height, collapsed);

    // An entry that is received cannot be edited.
    Click(Box(panel, "CommsReceive", 4));
    Click(panel.GetHwnd()->FindWindow(XRCID("CommsName4")));
    EXPECT_FALSE(name->IsEnabled());
    EXPECT_FALSE(save->IsEnabled());
}

}  // namespace
