// The controller list as a window under Xvfb, alone on the X server, for a
// client logged in to the loopback peer: the controllers the peer reports
// by category under their headings, a pilot's unread chat, a busy
// controller and a help request in their colours, the information pane of
// a clicked row, a category folded and unfolded at its box, a double-click
// that opens a chat, the context menu chosen from with the keyboard, the
// buttons, and the list brought to a smaller count. A picture of the
// screen is left in the build folder for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/vlbox.h>

#include "model/PYMController.h"
#include "model/PYMControllerDB.h"
#include "platform/Text.h"
#include "tests/net/ManagerWorld.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ScreenPictures.h"
#include "tools/ChatConversation.h"
#include "tools/ChatView.h"
#include "tools/PYMChatManager.h"
#include "tools/PYMControllerList.h"
#include "tools/PYMToolServices.h"
#include "util/DebugFlags.h"

namespace {

using test::SendInput;
using test::When;

using Lines = std::vector<std::string>;

// What the list asks of the main display, recorded.
class ListDisplay : public test::RecordingDisplay {
public:
    void RunMainDisplayCommand(const std::string& text) override { lines.push_back("command|" + text); }
};

// A row as the list shows it: "== heading ==" or "id|name|freq".
Lines Shown(const PYMControllerList& list)
{
    Lines lines;
    for (const ControllerListRow& row : list.GetRows())
        lines.push_back(row.isHeading ? "== " + row.nameText + " =="
                                      : row.idText + "|" + row.nameText + "|" + row.frequencyText);
    return lines;
}

class ControllerListGuiTest : public test::ManagerTest {
protected:
    ControllerListGuiTest() : world("EDDF_APP")
    {
        peer = test::StartPeer();
        world.profile.SetBool("EnableCLSeparators", true);
        world.profile.SetBool("ShowTimestamps", false);
        world.profile.SetInt("Rating", 5);
        Activate();
        chat = std::make_unique<PYMChatManager>();
        Activate();
    }
    ~ControllerListGuiTest() override
    {
        Activate();
        chat->CloseAll();
        list.DestroyWindow();
        chat.reset();
        gChatManager = nullptr;
        gControllerList = nullptr;
        SetToolServices(nullptr);
        SetDisplayServices(nullptr);
        test::RunPendingEvents();
    }

    // The program's globals on this client, with the real tool windows'
    // services, so that the controller database's changes reach the list.
    void Activate()
    {
        world.Activate();
        SetToolServices(&tools);
        SetDisplayServices(&display);
        gChatManager = chat.get();
        gControllerList = &list;
    }

    bool TickUntil(const std::function<bool()>& done)
    {
        return test::PumpUntil(
            [&] {
                Activate();
                world.manager->OnTick();
                return done();
            });
    }

    void Connect()
    {
        ASSERT_TRUE(peer);
        world.ConnectTo(*peer);
        ASSERT_TRUE(TickUntil([&] { return world.manager->IsValidAtc(); }));
    }

    void Open()
    {
        list.Create();
        ASSERT_NE(list.GetHwnd(), nullptr);
        list.MoveResize(40, 40, 420);
        list.Show();
        EXPECT_TRUE(test::WaitUntilOnScreen(list.GetHwnd()));
    }

    wxVListBox& ListBox() const { return *static_cast<wxVListBox*>(list.GetList()); }

    // The index of the row with that name text; fails the test when none.
    size_t RowOf(const std::string& name) const
    {
        const std::vector<ControllerListRow>& rows = list.GetRows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].nameText == name)
                return i;
        }
        ADD_FAILURE() << "no row " << name;
        return rows.size();
    }

    // The mouse to a screen point and a click of a button ("1" left, "3"
    // right; "--repeat 2 --delay 80 1" for a double-click). A click on the
    // spot of the one before first waits out the toolkit's double-click
    // time, so that two clicks stay two clicks.
    static void ClickAt(const wxPoint& at, const std::string& button = "1")
    {
        static wxPoint lastAt(-100, -100);
        static std::chrono::steady_clock::time_point lastTime;
        const int doubleClickMs = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
        const auto doubleClick = std::chrono::milliseconds((doubleClickMs > 0 ? doubleClickMs : 500) + 100);
        if (std::abs(at.x - lastAt.x) <= 5 && std::abs(at.y - lastAt.y) <= 5)
            test::PumpUntil([&] { return std::chrono::steady_clock::now() - lastTime > doubleClick; });
        EXPECT_TRUE(SendInput("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y)));
        EXPECT_TRUE(SendInput("click " + button));
        lastAt = at;
        lastTime = std::chrono::steady_clock::now();
    }

    // A click at a point of the list's row.
    void ClickRow(size_t row, int x, int y, const std::string& button = "1")
    {
        const wxRect rect = ListBox().GetItemRect(row);
        ClickAt(ListBox().ClientToScreen(wxPoint(rect.x + x, rect.y + y)), button);
    }

    // Pixels of a row of the list in the picture that have the colour.
    int CountInRow(const wxImage& shot, size_t row, const wxColour& colour) const
    {
        int count = 0;
        ForEachInRow(shot, row, [&](const wxColour& at) { count += at == colour; });
        return count;
    }

    // The row's text pixels, those that differ from its background, that
    // were drawn in the colour: a smoothed edge lies between the background
    // and the text's colour, so each pixel goes to the text colour whose line
    // from the background passes nearest it. How many pixels a font fills
    // wholly depends on the font; which colour the strokes have does not.
    int TextInRow(const wxImage& shot, size_t row, const wxColour& colour) const
    {
        std::map<unsigned long, int> seen;
        ForEachInRow(shot, row, [&](const wxColour& at) { ++seen[at.GetRGB()]; });
        unsigned long background = 0;
        int most = 0;
        for (const auto& [rgb, count] : seen) {
            if (count > most) {
                most = count;
                background = rgb;
            }
        }
        wxColour back;
        back.SetRGB(static_cast<wxUint32>(background));
        const std::vector<wxColour> texts = {wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT),
                                             wxColour(255, 140, 60), wxColour(255, 51, 153)};
        const auto offLine = [&](const wxColour& at, const wxColour& text) {
            const double line[3] = {double(text.Red() - back.Red()), double(text.Green() - back.Green()),
                                    double(text.Blue() - back.Blue())};
            const double point[3] = {double(at.Red() - back.Red()), double(at.Green() - back.Green()),
                                     double(at.Blue() - back.Blue())};
            const double length = line[0] * line[0] + line[1] * line[1] + line[2] * line[2];
            const double along =
                length > 0 ? std::clamp((point[0] * line[0] + point[1] * line[1] + point[2] * line[2]) / length, 0.0, 1.0)
                           : 0.0;
            double off = 0;
            for (int i = 0; i < 3; ++i)
                off += (point[i] - along * line[i]) * (point[i] - along * line[i]);
            return off;
        };
        int count = 0;
        ForEachInRow(shot, row, [&](const wxColour& at) {
            const int away = std::abs(at.Red() - back.Red()) + std::abs(at.Green() - back.Green()) +
                             std::abs(at.Blue() - back.Blue());
            if (away < 60)
                return;
            const wxColour* nearest = &texts.front();
            for (const wxColour& text : texts) {
                if (offLine(at, text) < offLine(at, *nearest))
                    nearest = &text;
            }
            count += *nearest == colour;
        });
        return count;
    }

    template <typename Each>
    void ForEachInRow(const wxImage& shot, size_t row, Each each) const
    {
        const wxRect rect = ListBox().GetItemRect(row);
        for (int y = rect.GetTop(); y <= rect.GetBottom(); ++y) {
            for (int x = rect.GetLeft(); x <= rect.GetRight(); ++x) {
                const wxPoint at = ListBox().ClientToScreen(wxPoint(x, y));
                each(wxColour(shot.GetRed(at.x, at.y), shot.GetGreen(at.x, at.y), shot.GetBlue(at.x, at.y)));
            }
        }
    }

    std::unique_ptr<test::PeerProcess> peer;
    test::ManagerWorld world;
    PYMToolServices tools;
    ListDisplay display;
    PYMControllerList list;
    std::unique_ptr<PYMChatManager> chat;
};

TEST_F(ControllerListGuiTest, ShowsThePeersControllersByCategoryAndActsOnClicks)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const char* line : {"%EDDF_N_APP:20800:5:50:5:50.03:8.57:0", "%EDDF_TWR:19900:4:30:3:50.03:8.57:0",
                             "%EDDF_ATIS:18020:4:30:1:50.03:8.57:0", "%OBS1:99998:0:30:1:50.03:8.57:0",
                             "%LON_CTR:27500:6:300:7:51.5:-0.1:0"})
        ASSERT_TRUE(peer->Send(1, line));
    ASSERT_TRUE(TickUntil([&] { return world.controllers->Count() == 5; }));
    ASSERT_TRUE(peer->Send(1, "#PCEDDF_TWR:EDDF_APP:CCP:BY"));
    ASSERT_TRUE(peer->Send(1, "#PCLON_CTR:EDDF_APP:CCP:HLP:radar out"));
    ASSERT_TRUE(peer->Send(1, "#TMBAW1:EDDF_APP:request descent"));
    ASSERT_TRUE(TickUntil([&] {
        return world.controllers->IsRequestingHelp("LON_CTR") && list.IsUnread("BAW1") &&
               world.controllers->FindController("EDDF_TWR")->IsBusy();
    }));

    const auto sector = [&](const char* callsign) {
        return world.controllers->FindController(callsign)->GetSectorId();
    };
    EXPECT_EQ(Shown(list), (Lines{
                               "== Center ==",
                               sector("LON_CTR") + "|LON_CTR|127.500",
                               "== Approach ==",
                               sector("EDDF_N_APP") + "|EDDF_N_APP|120.800",
                               "== Tower ==",
                               sector("EDDF_TWR") + "|EDDF_TWR|119.900",
                               "== ATIS ==",
                               sector("EDDF_ATIS") + "|EDDF_ATIS|118.020",
                               "== Observers ==",
                               sector("OBS1") + "|OBS1|199.998",
                               "== Pilots/Out of Range ==",
                               "|BAW1|",
                           }));
    EXPECT_EQ(ListBox().GetItemCount(), list.GetRows().size());

    // What a user sees: headings grey, the unread chat blue, the help request
    // in orange and the busy controller in pink.
    ASSERT_TRUE(test::DrawAnew(list.GetHwnd()));
    const wxImage shot = test::ScreenPicture(PYM_BUILD_DIR, "controller-list.png");
    ASSERT_TRUE(shot.IsOk());
    EXPECT_GT(CountInRow(shot, RowOf("Tower"), wxColour(210, 210, 210)), 200);
    EXPECT_GT(CountInRow(shot, RowOf("BAW1"), wxColour(153, 204, 255)), 200);
    const wxColour help(255, 140, 60);
    const wxColour busy(255, 51, 153);
    const wxColour plain = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    for (const auto& [name, colour] :
         std::vector<std::pair<std::string, wxColour>>{{"LON_CTR", help}, {"EDDF_TWR", busy}, {"EDDF_N_APP", plain}}) {
        const int text = TextInRow(shot, RowOf(name), colour);
        EXPECT_GT(text, 40) << name;
        for (const wxColour& other : {help, busy, plain}) {
            if (other != colour)
                EXPECT_LT(TextInRow(shot, RowOf(name), other), text / 10) << name;
        }
    }

    // A click on a controller fills the pane.
    ClickRow(RowOf("LON_CTR"), 60, 6);
    EXPECT_EQ(list.GetShownCallsign(), "LON_CTR");
    EXPECT_EQ(platform::ToCp1252(list.GetInfoPane()->GetValue()),
              "LON_CTR (CTR) 127.500\n (C3)\nLON_CTR\n\nVis Range: 300\nHelp: radar out");

    // The Tower heading's box folds the category and unfolds it again; a
    // click beside the box only selects the heading.
    ClickRow(RowOf("Tower"), 60, 6);
    EXPECT_TRUE(list.IsCategoryOpen(kTowerCategory));
    ClickRow(RowOf("Tower"), 9, 7);
    EXPECT_FALSE(list.IsCategoryOpen(kTowerCategory));
    EXPECT_EQ(Shown(list)[5], "== ATIS ==") << "the tower's row is hidden";
    ClickRow(RowOf("Tower"), 9, 7);
    EXPECT_TRUE(list.IsCategoryOpen(kTowerCategory));
    EXPECT_EQ(Shown(list)[5], sector("EDDF_TWR") + "|EDDF_TWR|119.900");

    // The context menu of a controller: "Open Chat" chosen with the keyboard
    // runs ".chat" on the main display.
    // The pointer leaves the menu first, so that no item is chosen under it;
    // the keys follow once the menu has seen it go.
    test::MenuWatch menus;
    When choose([&] { return menus.IsOpen() && PYMControllerList::GetMenuTitle() == "EDDF_TWR"; },
                [] {
                    EXPECT_TRUE(SendInput("mousemove 1200 900"));
                    EXPECT_TRUE(SendInput("key Down Down Return"));
                },
                [] { SendInput("key Escape"); });
    ClickRow(RowOf("EDDF_TWR"), 60, 6, "3");
    EXPECT_TRUE(test::PumpUntil([&] { return display.Has("command|.chat EDDF_TWR"); }))
        << ::testing::PrintToString(display.lines);
    EXPECT_EQ(PYMControllerList::GetMenuTitle(), "EDDF_TWR");

    // A double-click on the pilot opens the chat window and reads the message.
    ClickRow(RowOf("BAW1"), 60, 6, "--repeat 2 --delay 80 1");
    EXPECT_TRUE(test::PumpUntil([&] { return chat->FindWindow("BAW1") != nullptr; }));
    EXPECT_FALSE(list.IsUnread("BAW1"));
    EXPECT_EQ(Shown(list).back(), "|BAW1|") << "still listed: its window is open";
    chat->FindWindow("BAW1")->View().Move(700, 500);

    // "Alpha Sort" with the real mouse: the positions under one heading.
    wxToggleButton* alpha = list.GetAlphaSortButton();
    ClickAt(alpha->ClientToScreen(wxPoint(alpha->GetSize().x / 2, alpha->GetSize().y / 2)));
    EXPECT_TRUE(test::PumpUntil([&] { return alpha->GetValue(); }));
    EXPECT_EQ(Shown(list)[0], "== Controllers ==");
    EXPECT_EQ(Shown(list)[1], sector("EDDF_ATIS") + "|EDDF_ATIS|118.020");

    // The controllers leave: the list shrinks to the pilot's two rows.
    world.controllers->Clear();
    EXPECT_EQ(Shown(list), (Lines{"== Pilots/Out of Range ==", "|BAW1|"}));
    EXPECT_EQ(ListBox().GetItemCount(), 2u);
    list.ShowInfo("LON_CTR");
    EXPECT_EQ(list.GetInfoPane()->GetValue(), "") << "an unknown callsign empties the pane";

    // The ".debug" flag 4 leaves the list empty.
    SetDebugFlags(kDebugEmptyControllerList);
    list.Rebuild();
    EXPECT_EQ(ListBox().GetItemCount(), 0u);
    SetDebugFlags(0);
    list.Rebuild();
    EXPECT_EQ(ListBox().GetItemCount(), 2u);
}

}  // namespace
