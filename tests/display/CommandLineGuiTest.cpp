// The command line and the radio history in the real windows under Xvfb:
// function keys and selection keys typed over any display, a selection key
// that is the right Ctrl key, the radio-history keys and a click on the
// panel, the panel revealing itself for an error, the hand-over of typed
// text to the command runner, a target click completing a typed command,
// and the panel's pixels.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "display/CommandHistory.h"
#include "display/CommandRunner.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/RadioHistory.h"
#include "resources/Resources.h"
#include "scope/PYMDisplayScope.h"
#include "settings/PYMProfile.h"
#include "tests/display/DisplayFrames.h"
#include "tests/display/DisplayTestFixture.h"
#include "tests/display/GlTestSupport.h"
#include "tests/display/KeyInput.h"
#include "tests/support/GuiTestSupport.h"

namespace {

using test::Press;
using test::Release;
using test::Settle;
using test::Type;

// Keeps what reaches the command runner.
class RecordingRunner : public CommandRunner {
public:
    struct Run {
        PYMDisplay* display;
        std::string text;
        bool expandAliases;
        bool addToHistory;
    };
    void ProcessCommand(PYMDisplay& display, std::string text, bool expandAliases, bool addToHistory) override
    {
        runs.push_back({&display, text, expandAliases, addToHistory});
    }
    std::vector<Run> runs;
};

class CommandLineGuiTest : public test::DisplayWindowsTest {
protected:
    void SetUp() override
    {
        DisplayWindowsTest::SetUp();
        profile->SetInt("RadioHistorySize", 5);
        profile->SetInt("ASELKey", 107);
        profile->SetInt("CSELKey", 220);
        main = Open(10, 10, 600, 420);
        second = Open(620, 10, 400, 300);
        ASSERT_NE(second, nullptr);
        gDisplayManager->StopFrameTimer();
        main->Render(true, 1);
        history = main->GetRadioHistory();
        ASSERT_NE(history, nullptr);
    }
    void TearDown() override
    {
        SetCommandRunner(nullptr);
        DisplayWindowsTest::TearDown();
    }

    std::string NewestHistoryLine() const { return main->GetCommandHistory()->Entries().at(1); }
    wxMenuItem* RadioHistoryItem() const
    {
        return main->GetWindow()->GetMenuBar()->FindItem(MenuIdOfCommand(150));
    }

    PYMDisplay* main = nullptr;
    PYMDisplay* second = nullptr;
    PYMDisplayRadioHistory* history = nullptr;
};

TEST_F(CommandLineGuiTest, FunctionAndSelectionKeysWorkOverAnyDisplay)
{
    EXPECT_EQ(second->GetRadioHistory(), nullptr);
    wxWindow* scope = second->GetGLWindow();
    gDisplayManager->SetASELCallsign("DLH1");

    Type(scope, "typed");
    Press(scope, WXK_F4);
    Settle();
    EXPECT_EQ(main->GetCommandLineText(), ".QX ") << "the prefix replaces what was typed";
    Type(scope, "45");
    Settle();
    EXPECT_EQ(main->GetCommandLineText(), ".QX 45");
    Press(scope, WXK_NUMPAD_ADD, '+');
    Settle();
    EXPECT_EQ(main->GetCommandLineText(), "") << "the ASEL key's '+' is not typed";
    ASSERT_EQ(main->GetCommandHistory()->Entries().size(), 2u);
    EXPECT_EQ(NewestHistoryLine(), ".QX 45 DLH1") << "the typed command ran with the selected callsign";

    struct Row {
        int key;
        int modifiers;
        const char* prefix;
    } rows[] = {{WXK_F1, wxMOD_NONE, ".QP "},  {WXK_F1, wxMOD_SHIFT, ".AN "}, {WXK_F2, wxMOD_NONE, ".QD "},
                {WXK_F6, wxMOD_CONTROL, ".QR "}, {WXK_INSERT, wxMOD_NONE, ".QS "}, {WXK_F9, wxMOD_NONE, ".QB "}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.prefix);
        main->SetCommandLineText("");
        Press(scope, row.key, WXK_NONE, row.modifiers);
        Settle();
        EXPECT_EQ(main->GetCommandLineText(), row.prefix);
    }
    // Typed in the line itself as well.
    main->SetCommandLineText("x");
    Press(main->GetCommandLine(), WXK_F3);
    Settle();
    EXPECT_EQ(main->GetCommandLineText(), ".QT ");

    // The CSEL key with nothing typed: its error, and no '\' in the line.
    main->SetCommandLineText("");
    Press(scope, '\\', '\\');
    Settle();
    EXPECT_EQ(main->GetCommandLineText(), "");
    EXPECT_EQ(history->Lines().back(),
              "Error: Invalid parameter. Enter either the sectorID or single-digit chat group index.");

    // The ASEL key set to the right Ctrl key: the left one is not it.
    profile->SetInt("ASELKey", 163);
    Type(scope, ".qd 45");
    Press(scope, WXK_CONTROL, WXK_NONE, wxMOD_CONTROL, 0xFFE3);
    Release(scope, WXK_CONTROL, 0xFFE3);
    Settle();
    EXPECT_EQ(main->GetCommandLineText(), ".qd 45");
    Press(scope, WXK_CONTROL, WXK_NONE, wxMOD_NONE, 0xFFE4);
    Release(scope, WXK_CONTROL, 0xFFE4);
    Settle();
    EXPECT_EQ(main->GetCommandLineText(), "");
    EXPECT_EQ(NewestHistoryLine(), ".qd 45 DLH1");
}

TEST_F(CommandLineGuiTest, EnterHandsTheLineToTheCommandRunner)
{
    RecordingRunner runner;
    SetCommandRunner(&runner);
    Type(second->GetGLWindow(), ".qd  45");
    Press(second->GetGLWindow(), WXK_RETURN, WXK_RETURN);
    Settle();
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs[0].display, main);
    EXPECT_EQ(runner.runs[0].text, ".qd  45");
    EXPECT_TRUE(runner.runs[0].expandAliases);
    EXPECT_TRUE(runner.runs[0].addToHistory);
    EXPECT_EQ(main->GetCommandLineText(), "");
}

// A click on a target with a dot command typed runs it, completed with the
// callsign, on the display that was clicked; a callsign that cannot be part
// of a command is refused with a line.
TEST_F(CommandLineGuiTest, TargetClickCompletesTheTypedCommand)
{
    RecordingRunner runner;
    SetCommandRunner(&runner);
    main->SetCommandLineText(".QX 45");
    second->OnAircraftClicked("DLH1");
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs[0].display, second);
    EXPECT_EQ(runner.runs[0].text, ".QX 45 DLH1");
    EXPECT_EQ(main->GetCommandLineText(), "");

    main->SetCommandLineText(".QX 45");
    main->OnAircraftClicked("DLH:1");
    EXPECT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(main->GetCommandLineText(), ".QX 45");
    EXPECT_EQ(history->Kinds().back(), RadioHistoryLineKind::Error);

    main->SetCommandLineText("hello");
    main->OnAircraftClicked("DLH1");
    EXPECT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(main->GetCommandLineText(), "hello");
}

// The modifier keys held (on the real keyboard) when a target is clicked
// choose what the click does: Ctrl+Shift asks for a traffic advisory, refused
// without a selected aircraft or for the selected one itself.
TEST_F(CommandLineGuiTest, TargetClickWithModifiersActsByTheKeysHeld)
{
    RecordingRunner runner;
    SetCommandRunner(&runner);
    main->SetCommandLineText(".QX 45");
    wxUIActionSimulator keys;
    keys.KeyDown(WXK_CONTROL);
    keys.KeyDown(WXK_SHIFT);
    Settle();
    ASSERT_TRUE(test::PumpUntil([] { return wxGetKeyState(WXK_CONTROL) && wxGetKeyState(WXK_SHIFT); }));
    main->OnAircraftClicked("DLH1");
    gDisplayManager->SetASELCallsign("DLH1");
    main->OnAircraftClicked("DLH1");
    keys.KeyUp(WXK_SHIFT);
    keys.KeyUp(WXK_CONTROL);
    Settle();
    ASSERT_TRUE(test::PumpUntil([] { return !wxGetKeyState(WXK_CONTROL) && !wxGetKeyState(WXK_SHIFT); }));
    EXPECT_TRUE(runner.runs.empty()) << "no command is completed with keys held";
    EXPECT_EQ(main->GetCommandLineText(), ".QX 45");
    std::vector<std::string> lines = history->Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[lines.size() - 2].find("No aircraft selected."), std::string::npos);
    EXPECT_NE(lines.back().find("Must click a different aircraft than the one that is radio selected."),
              std::string::npos);
}

TEST_F(CommandLineGuiTest, RadioHistoryKeysScrollEnlargeClearAndHide)
{
    wxWindow* scope = main->GetGLWindow();
    for (int i = 1; i <= 20; ++i)
        gDisplayManager->ShowInfo("line " + std::to_string(i));
    main->Render(true, 1);
    Press(scope, WXK_PAGEUP);
    Settle();
    EXPECT_EQ(history->GetScrollBack(), 5);
    EXPECT_EQ(history->Rows().front(), "line 15");
    Press(scope, WXK_PAGEDOWN);
    Settle();
    EXPECT_EQ(history->GetScrollBack(), 0);
    Press(scope, WXK_PAGEUP);
    Press(scope, WXK_END, WXK_NONE, wxMOD_CONTROL);
    Settle();
    EXPECT_EQ(history->GetScrollBack(), 0);

    Press(scope, WXK_TAB, WXK_TAB, wxMOD_CONTROL);
    Settle();
    EXPECT_TRUE(history->IsOverlay());
    EXPECT_EQ(history->GetTopEdge(), -1);
    Press(scope, WXK_TAB, WXK_TAB, wxMOD_CONTROL);
    Settle();
    EXPECT_FALSE(history->IsOverlay());

    gDisplayManager->AddRadioMessage("DLH1", 121500, "mayday");
    EXPECT_EQ(history->Lines().back(), "[GUARD] DLH1: mayday");
    EXPECT_TRUE(history->IsFlashing());
    Press(scope, WXK_SPACE, ' ', wxMOD_CONTROL);
    Settle();
    EXPECT_FALSE(history->IsFlashing());
    EXPECT_EQ(main->GetCommandLineText(), "") << "Ctrl+Space types nothing";

    // Ctrl+T hides the panel; an information line leaves it hidden, an error shows it.
    Press(scope, 'T', 't', wxMOD_CONTROL);
    Settle();
    EXPECT_EQ(main->GetScope()->GetDisplayToggles() & DisplayToggles::RadioHistory, 0u);
    EXPECT_FALSE(RadioHistoryItem()->IsChecked());
    gDisplayManager->ShowInfo("quiet");
    EXPECT_EQ(main->GetScope()->GetDisplayToggles() & DisplayToggles::RadioHistory, 0u);
    gDisplayManager->ShowError("loud");
    EXPECT_NE(main->GetScope()->GetDisplayToggles() & DisplayToggles::RadioHistory, 0u);
    EXPECT_TRUE(RadioHistoryItem()->IsChecked());
}

// A left click on the panel clears the flash; above the panel it leaves the
// flash alone (it goes to the scope, whose targets and notes take clicks
// once they exist).
TEST_F(CommandLineGuiTest, ClickOnThePanelClearsTheFlashInsteadOfReachingTheScope)
{
    gDisplayManager->AddRadioMessage("DLH1", 121500, "mayday");
    main->Render(true, 1);
    wxGLCanvas* canvas = main->GetGLWindow();
    int height = canvas->GetClientSize().y;
    auto click = [&](int x, int yFromBottom) {
        wxMouseEvent event(wxEVT_LEFT_DOWN);
        event.m_x = x;
        event.m_y = height - yFromBottom;
        event.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(event);
    };
    click(100, history->GetPanel().top + 5);
    EXPECT_TRUE(history->IsFlashing());
    click(100, history->GetPanel().top);
    EXPECT_FALSE(history->IsFlashing());
}

// The panel as drawn: black at alpha 170 over the scope, a dark grey border,
// each row in its kind's colour, and a byte outside the font's glyphs as '?'.
TEST_F(CommandLineGuiTest, PanelIsDrawnWithItsColours)
{
    profile->SetInt("RadioHistorySize", 3);
    history->AddLine("??", RadioHistoryLineKind::Info);
    history->AddLine("\x01\x02", RadioHistoryLineKind::Info);
    history->AddLine("MAYDAY", RadioHistoryLineKind::Error);
    // The GL context needs the canvas on the screen, which a window manager
    // may map well after the window was shown.
    ASSERT_TRUE(test::DrawOnScreen(*main));
    ASSERT_TRUE(main->MakeCurrent());
    wxSize size = main->GetGLWindow()->GetClientSize();
    glViewport(0, 0, size.x, size.y);
    glClearColor(1, 1, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    history->Draw(true, main->GetScope()->GetFonts(), 3);
    glFinish();
    EXPECT_EQ(history->GetPanel().top, 7 + 5 + 14 * 3);

    auto pixel = [](int x, int y) {
        uint8_t rgb[3] = {0, 0, 0};
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return std::vector<int>{rgb[0], rgb[1], rgb[2]};
    };
    auto near = [](const std::vector<int>& colour, int r, int g, int b) {
        return std::abs(colour[0] - r) <= 2 && std::abs(colour[1] - g) <= 2 && std::abs(colour[2] - b) <= 2;
    };
    std::vector<int> inside = pixel(size.x - 30, 9);
    EXPECT_TRUE(near(inside, 85, 85, 85)) << inside[0] << "," << inside[1] << "," << inside[2];
    // A line on a pixel edge lights the pixel on one side of it.
    const std::vector<int> grey{60, 60, 60};
    EXPECT_TRUE(pixel(7, 30) == grey || pixel(6, 30) == grey) << "left edge";
    EXPECT_TRUE(pixel(300, 54) == grey || pixel(300, 53) == grey) << "top edge";
    EXPECT_TRUE(pixel(300, 7) == grey || pixel(300, 6) == grey) << "bottom edge";
    EXPECT_EQ(pixel(300, 60), (std::vector<int>{255, 255, 255})) << "the scope above the panel";

    // The newest row (the error) at the foot in red; lit pixels only in its colour.
    int red = 0;
    for (int y = 9; y < 24; ++y) {
        for (int x = 12; x < 120; ++x) {
            std::vector<int> colour = pixel(x, y);
            if (near(colour, 85, 85, 85))
                continue;
            ++red;
            EXPECT_EQ(colour, (std::vector<int>{255, 0, 0})) << x << "," << y;
        }
    }
    EXPECT_GT(red, 30);
    // The control bytes of the middle row draw exactly as the "??" above it.
    std::vector<uint8_t> questions = test::ReadBlock(12, 38, 30, 13);
    std::vector<uint8_t> controls = test::ReadBlock(12, 24, 30, 13);
    EXPECT_GT(test::Count(questions), 10);
    EXPECT_EQ(controls, questions);
}

}  // namespace
