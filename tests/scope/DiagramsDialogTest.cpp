// The Diagrams dialog against a fake scope, under Xvfb. The program runs alone
// on its X server, since it checks which window has the keyboard focus.

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/xrc/xmlres.h>

#include "platform/Text.h"
#include "scope/DiagramsDialog.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OnScreen.h"

namespace {

using Names = std::vector<std::string>;

class FakeHost : public DiagramsHost {
public:
    const Names& GetSIDNames() const override { return sidNames; }
    const Names& GetSTARNames() const override { return starNames; }
    const Names& GetShownDiagrams(ShownList list) const override
    {
        return list == ShownList::SIDs ? shownSIDs : shownSTARs;
    }
    void ApplyDiagramSelection(ShownList list, Names names) override
    {
        (list == ShownList::SIDs ? shownSIDs : shownSTARs) = std::move(names);
        ++rebuilds;
    }
    void MarkProfileModified() override { ++modified; }
    void DiagramsDialogClosed() override
    {
        ++closed;
        // Without this reset the next Open would activate a dialog that is already closed, and
        // TearDown would close it a second time.
        dialog = nullptr;
    }

    // What the scope does for menu command 145.
    void Open(wxWindow* owner)
    {
        if (dialog != nullptr)
            dialog->Activate();
        else
            dialog = DiagramsDialog::Open(owner, *this);
    }

    // The literal is split after \xC9 because a hex escape takes in every hex digit that follows,
    // and the c of "cole" is one.
    Names sidNames{"KBOS Rwy 4R", "KBOS \xC9" "cole", "KBOS Rwy 22L"};
    Names starNames{"ROBUC3", "OOSHN4"};
    // The second name has no entry in sidNames, so no list item can stand for it; it shows what
    // the dialog does with a shown diagram that the sector lacks.
    Names shownSIDs{"KBOS Rwy 22L", "NOT IN SECTOR"};
    Names shownSTARs;
    DiagramsDialog* dialog = nullptr;
    int rebuilds = 0;
    int modified = 0;
    int closed = 0;
};

// wx's warnings and errors (a bad resource, say), which would otherwise wait
// in a message box at exit.
class RecordingLog : public wxLog {
public:
    std::vector<std::string> messages;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        // wx numbers its levels from the most severe upwards, so this keeps fatal errors, errors
        // and warnings and drops plain messages.
        if (level <= wxLOG_Warning)
            messages.push_back(message.ToStdString());
    }
};

class DiagramsDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        previousLog = wxLog::SetActiveTarget(&log);
        owner = new wxFrame(nullptr, wxID_ANY, "Display", wxPoint(20, 20), wxSize(300, 200));
        owner->Show();
    }
    void TearDown() override
    {
        // A dialog still open is closed first, while its owner and the host that hears of the
        // closing both exist.
        if (host.dialog != nullptr)
            host.dialog->CloseDialog();
        owner->Destroy();
        // Destroy on a frame only queues its deletion; running the events carries it out while the
        // recording log is still in place.
        test::RunPendingEvents();
        // The log is a member of the fixture, so wx must get its former target back before the
        // fixture goes.
        wxLog::SetActiveTarget(previousLog);
        // The streamed operand is evaluated only when the expectation fails, so front() is not
        // called on an empty vector.
        EXPECT_TRUE(log.messages.empty()) << log.messages.front();
    }

    // The lookup goes by resource name and dereferences the host's dialog, so a dialog must be
    // open.
    wxListBox* List(const char* name) const { return XRCCTRL(*host.dialog, name, wxListBox); }

    // A click on an item as the list reports it: the selection flips, then
    // the list's selection event.
    void ClickItem(wxListBox* list, int index)
    {
        // Selecting from code sends no event in wx, which is why the event is built and sent by
        // hand after the flip.
        list->SetSelection(index, !list->IsSelected(index));
        wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
        event.SetEventObject(list);
        event.SetInt(index);
        list->GetEventHandler()->ProcessEvent(event);
    }

    RecordingLog log;
    wxLog* previousLog = nullptr;
    wxFrame* owner = nullptr;
    FakeHost host;
};

TEST_F(DiagramsDialogTest, ListsTheSectorsDiagramsWithTheShownOnesSelected)
{
    // The dialog is opened by a click of the user's: a window manager gives
    // the keyboard to a new window that comes after the user's last input.
    ASSERT_TRUE(test::WaitUntilOnScreen(owner));
    // The position is read back from the frame because a window manager may place it elsewhere
    // than asked.
    const wxPoint inside = owner->GetScreenRect().GetPosition() + wxPoint(100, 100);
    ASSERT_TRUE(test::SendInput("mousemove " + std::to_string(inside.x) + " " + std::to_string(inside.y) + " click 1"));
    host.Open(owner);
    ASSERT_NE(host.dialog, nullptr);
    EXPECT_TRUE(host.dialog->IsShown());
    EXPECT_EQ(host.dialog->GetTitle(), "Diagrams");
    EXPECT_FALSE(host.dialog->IsModal());
    wxListBox* sids = List("SIDList");
    wxListBox* stars = List("STARList");
    ASSERT_EQ(sids->GetCount(), 3u);
    EXPECT_EQ(sids->GetString(1), platform::FromCp1252("KBOS \xC9" "cole"));
    EXPECT_EQ(stars->GetCount(), 2u);
    EXPECT_EQ(stars->GetString(0), "ROBUC3");
    wxArrayInt selected;
    sids->GetSelections(selected);
    ASSERT_EQ(selected.size(), 1u);
    // Item 2 is "KBOS Rwy 22L"; the other shown name matches no item and selects nothing.
    EXPECT_EQ(selected[0], 2);
    EXPECT_EQ(stars->GetSelections(selected), 0);
    EXPECT_EQ(host.rebuilds, 0) << "opening changes nothing";
    EXPECT_EQ(host.modified, 0);
    // Focus comes with a later event from the X server, so the test has to pump for it.
    EXPECT_TRUE(test::PumpUntil([sids] { return wxWindow::FindFocus() == sids; }));
}

TEST_F(DiagramsDialogTest, SelectionChangesShowTheSelectedInListOrderAndMarkTheProfile)
{
    host.Open(owner);
    ASSERT_NE(host.dialog, nullptr);
    // Item 2 is selected from the start, so this click leaves items 1 and 2 selected, and "NOT IN
    // SECTOR" drops out of the shown list.
    ClickItem(List("SIDList"), 1);
    EXPECT_EQ(host.shownSIDs, (Names{"KBOS \xC9" "cole", "KBOS Rwy 22L"}))
        << "the selection replaces the list, sector bytes kept";
    EXPECT_EQ(host.modified, 1);
    ClickItem(List("SIDList"), 2);
    EXPECT_EQ(host.shownSIDs, (Names{"KBOS \xC9" "cole"}));
    ClickItem(List("STARList"), 1);
    // The lower item is clicked first, so the result below shows list order and not click order.
    ClickItem(List("STARList"), 0);
    EXPECT_EQ(host.shownSTARs, (Names{"ROBUC3", "OOSHN4"}));
    EXPECT_EQ(host.shownSIDs, (Names{"KBOS \xC9" "cole"})) << "the other list untouched";
    EXPECT_EQ(host.modified, 4);
    EXPECT_EQ(host.rebuilds, 4);
}

TEST_F(DiagramsDialogTest, ClearButtonsEmptyTheirListAndMarkOnlyWhenSomethingWasShown)
{
    host.Open(owner);
    ASSERT_NE(host.dialog, nullptr);
    test::Click(XRCCTRL(*host.dialog, "ClearSIDs", wxButton));
    EXPECT_TRUE(host.shownSIDs.empty());
    wxArrayInt selected;
    EXPECT_EQ(List("SIDList")->GetSelections(selected), 0);
    EXPECT_EQ(host.modified, 1);
    test::Click(XRCCTRL(*host.dialog, "ClearSTARs", wxButton));
    EXPECT_EQ(host.modified, 1) << "no STAR was shown";
    // Clearing the empty STAR list is still applied to the host, hence two rebuilds but one
    // profile mark.
    EXPECT_EQ(host.rebuilds, 2);
}

TEST_F(DiagramsDialogTest, OpeningTwiceActivatesTheOpenDialogAndEscapeClosesIt)
{
    host.Open(owner);
    DiagramsDialog* first = host.dialog;
    ASSERT_NE(first, nullptr);
    host.Open(owner);
    EXPECT_EQ(host.dialog, first);
    EXPECT_EQ(host.closed, 0);

    // Escape pressed in a list reaches the dialog's key hook.
    wxListBox* sids = List("SIDList");
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(sids);
    sids->GetEventHandler()->ProcessEvent(escape);
    EXPECT_TRUE(test::PumpUntil([this] { return host.dialog == nullptr; }));
    EXPECT_EQ(host.closed, 1);
    test::RunPendingEvents();
    EXPECT_EQ(host.closed, 1) << "told once";

    host.Open(owner);
    ASSERT_NE(host.dialog, nullptr);
    host.dialog->Close();  // the close box
    // Close tells the host before it returns, so nothing is pumped here.
    EXPECT_EQ(host.dialog, nullptr);
    EXPECT_EQ(host.closed, 2);
}

// The owner window goes first (the display closes): the host still hears of it.
TEST_F(DiagramsDialogTest, DialogDestroyedWithItsOwnerTellsTheHost)
{
    host.Open(owner);
    ASSERT_NE(host.dialog, nullptr);
    owner->Destroy();
    // The old frame is on its way to deletion; a new one gives TearDown a live owner to destroy.
    owner = new wxFrame(nullptr, wxID_ANY, "Display");
    EXPECT_TRUE(test::PumpUntil([this] { return host.dialog == nullptr; }));
    EXPECT_EQ(host.closed, 1);
}

}  // namespace
