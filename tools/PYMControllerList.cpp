/*
 * Shows controllers and chats as an owner-drawn list with foldable headings, two toggle buttons
 * above it and an info pane below. The list box holds only a row count and paints from GetRows, so
 * a change is recorded first and Rebuild then computes the rows and sets the count. Row numbers
 * and references into the rows hold only until the next Rebuild. Mouse events are turned into a
 * row and a place within it, then handed to the click, double-click and menu methods. Chats go on
 * to gChatManager and menu commands to the main display.
 */
#include "tools/PYMControllerList.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/time.h>
#include <wx/utils.h>

#include "model/ModelSettings.h"
#include "model/PYMController.h"
#include "model/PYMControllerDB.h"
#include "platform/Text.h"
#include "tools/FoldingListBox.h"
#include "tools/PYMChatManager.h"
#include "tools/WindowHelpers.h"
#include "util/DebugFlags.h"
#include "util/DisplayServices.h"

PYMControllerList* gControllerList = nullptr;

namespace {

constexpr int kMargin = 3;
constexpr int kAlphaSortId = 1115;
constexpr int kPofOnlyId = 1116;
constexpr int kListId = 1022;
constexpr int kInfoPaneId = 1094;
constexpr int kInfoPaneLines = 6;
// Menus open this far above the click.
constexpr int kMenuLift = 38;

const wxColour kUnreadBackground(153, 204, 255);
const wxColour kActiveChatBackground(224, 224, 224);
const wxColour kHelpText(255, 140, 60);
const wxColour kBusyText(255, 51, 153);

// Where a row's texts stand, in pixels from its left edge.
constexpr int kIdX = 3;
// Drawing does not cut a text at its column: the id has 25 pixels (28 - 3) and the name 87 (115 -
// 28) before the next text begins.
constexpr int kNameX = 28;
constexpr int kFrequencyX = 115;

// Holds the callsign of the menu opened last, for GetMenuTitle; empty until the first one opens.
std::string& MenuTitle()
{
    static std::string title;
    return title;
}

// The pane's lines end in CR LF in the design; the toolkit wants LF.
std::string WithPlainLineEnds(std::string text)
{
    // Each pass removes one CR and searches again from the start, so "A\r\nB" becomes "A\nB" and
    // "\r\r\n" loses both its CRs. A CR with no LF after it stays.
    size_t cr;
    while ((cr = text.find("\r\n")) != std::string::npos)
        text.erase(cr, 1);
    return text;
}

}  // namespace

// The owner-drawn list of the rows.
class ControllerListBox final : public FoldingListBox {
public:
    ControllerListBox(wxWindow* parent, PYMControllerList& owner) : FoldingListBox(parent, kListId), m_owner(owner)
    {
    }

protected:
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override
    {
        const std::vector<ControllerListRow>& rows = m_owner.GetRows();
        wxColour colour = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
        // The toolkit paints by the item count it was last given, so the index is tested against
        // the rows instead of being trusted. The order of the tests below sets the rank: unread
        // wins over an open chat, and that over a heading.
        if (n < rows.size()) {
            const ControllerListRow& row = rows[n];
            if (row.unread)
                colour = kUnreadBackground;
            else if (row.activeChat)
                colour = kActiveChatBackground;
            else if (row.isHeading)
                colour = HeadingBackground();
        }
        FillRow(dc, rect, colour);
    }

    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override
    {
        const std::vector<ControllerListRow>& rows = m_owner.GetRows();
        if (n >= rows.size())
            return;
        const ControllerListRow& row = rows[n];
        // A help request wins over busy when a row has both.
        wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
        if (row.helpRequest)
            text = kHelpText;
        else if (row.busy)
            text = kBusyText;
        StartRow(dc, text);
        const int top = rect.y + 1;
        if (row.isHeading) {
            DrawHeading(dc, rect, row.nameText, n, m_owner.IsCategoryOpen(row.category));
        } else {
            dc.DrawText(platform::FromCp1252(row.idText), rect.x + kIdX, top);
            dc.DrawText(platform::FromCp1252(row.nameText), rect.x + kNameX, top);
            dc.DrawText(platform::FromCp1252(row.frequencyText), rect.x + kFrequencyX, top);
        }
        // Comes last so that what it draws lies over the row's texts.
        DrawFocus(dc, rect, n);
    }

private:
    PYMControllerList& m_owner;
};

PYMControllerList::PYMControllerList()
{
    defaultWidth = 212;
}

PYMControllerList::~PYMControllerList() = default;

void PYMControllerList::Create()
{
    // Cleared before the window is made, so that after a failed creation no pointer leads to an
    // earlier window's controls.
    list = nullptr;
    infoPane = nullptr;
    alphaSort = nullptr;
    pofOnly = nullptr;
    if (!CreateWindow("Controllers & Chat", "Error creating controller list dialog!", /*sizable=*/true, 300))
        return;
    // The font goes first: the controls made below take it over from the window, and GetCharHeight
    // measures it for the pane. A character height of 15 makes the pane 6 * 15 + 8 = 98 high.
    window->SetFont(ToolWindowFont());
    alphaSort = new wxToggleButton(window, kAlphaSortId, "Alpha Sort");
    pofOnly = new wxToggleButton(window, kPofOnlyId, "POF Only");
    list = new ControllerListBox(window, *this);
    infoPane = new wxTextCtrl(window, kInfoPaneId, wxEmptyString, wxDefaultPosition,
                              wxSize(-1, kInfoPaneLines * window->GetCharHeight() + 8),
                              wxTE_MULTILINE | wxTE_READONLY | wxBORDER_SUNKEN);
    // The handler needs no state from the event, as Rebuild reads both buttons itself.
    for (wxToggleButton* button : {alphaSort, pofOnly})
        button->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { Rebuild(); });
    list->Bind(wxEVT_LISTBOX, &PYMControllerList::OnSelect, this);
    list->Bind(wxEVT_LEFT_DOWN, &PYMControllerList::OnListLeftDown, this);
    list->Bind(wxEVT_LISTBOX_DCLICK, &PYMControllerList::OnDoubleClick, this);
    list->Bind(wxEVT_CONTEXT_MENU, &PYMControllerList::OnContextMenu, this);
    OnLayout();
    Rebuild();
}

wxWindow* PYMControllerList::GetList() const
{
    return list;
}

const std::string& PYMControllerList::GetMenuTitle()
{
    return MenuTitle();
}

void PYMControllerList::OnLayout()
{
    if (!HasControls() || rolledUp)
        return;
    const wxSize client = window->GetClientSize();
    // The 9 is three margins: left, between the buttons and right. A client width of 212 gives two
    // buttons of 101, the second at x 107; the odd pixel is left over at the right.
    const int buttonWidth = std::max(0, (client.x - 9) / 2);
    const int buttonHeight = alphaSort->GetSize().y;
    alphaSort->SetSize(kMargin, kMargin, buttonWidth, buttonHeight);
    pofOnly->SetSize(2 * kMargin + buttonWidth, kMargin, buttonWidth, buttonHeight);
    const int width = std::max(0, client.x - 2 * kMargin);
    const int paneHeight = infoPane->GetSize().y;
    infoPane->SetSize(kMargin, client.y - kMargin - paneHeight, width, paneHeight);
    // The pane keeps its height and the list takes what remains; the 12 is four margins. With a
    // client height of 300, buttons of 24 and a pane of 98, the list starts at 30 and is 166 high,
    // ending 3 above the pane at 199. A window too low for this gives a height of 0, not a
    // negative one.
    list->SetSize(kMargin, buttonHeight + 2 * kMargin, width, std::max(0, client.y - paneHeight - buttonHeight - 12));
    list->Refresh(false);
}

void PYMControllerList::Rebuild()
{
    // With this flag the list shows nothing, but the rows computed earlier are kept, so GetRows
    // need not be empty.
    if ((DebugFlags() & kDebugEmptyControllerList) != 0) {
        if (list != nullptr)
            list->SetItemCount(0);
        return;
    }
    // The rows are computed even without a window; both options then count as off.
    ComputeRows(alphaSort != nullptr && alphaSort->GetValue(), pofOnly != nullptr && pofOnly->GetValue());
    if (!HasControls())
        return;
    // Only the count changes, so the scroll position stays.
    list->SetItemCount(GetRows().size());
    list->Refresh(true);
}

void PYMControllerList::ShowInfo(const std::string& callsign)
{
    // Remembered even when there is no pane to show the text in.
    shownCallsign = callsign;
    if (infoPane != nullptr)
        infoPane->ChangeValue(platform::FromCp1252(WithPlainLineEnds(InfoText(callsign))));
}

void PYMControllerList::MarkUnread(const std::string& name)
{
    // The state changes before Rebuild, which computes the rows from it; the chat and unread
    // methods below keep the same order.
    SetUnread(name, true);
    Rebuild();
}

void PYMControllerList::ClearUnread(const std::string& name)
{
    SetUnread(name, false);
    Rebuild();
}

void PYMControllerList::ClearAllUnread()
{
    SetAllRead();
    Rebuild();
}

void PYMControllerList::AddChatGroup(const std::string& name)
{
    EnterChatGroup(name);
    Rebuild();
}

void PYMControllerList::RemoveChat(const std::string& name)
{
    ForgetChat(name);
    Rebuild();
}

void PYMControllerList::OnRowClicked(size_t row, int x, int y)
{
    if (row >= GetRows().size())
        return;
    const ControllerListRow& clicked = GetRows()[row];
    if (clicked.isHeading) {
        // The point is relative to the row's own top left corner, not the list's. A click on a
        // heading outside its box changes nothing here, while a double-click folds it anywhere on
        // the row.
        if (FoldingListBox::InFoldBox(x, y)) {
            ToggleCategory(clicked.category);
            Rebuild();
        }
        return;
    }
    ShowInfo(clicked.nameText);
}

void PYMControllerList::OnRowDoubleClicked(size_t row)
{
    if (row >= GetRows().size())
        return;
    const ControllerListRow& clicked = GetRows()[row];
    if (clicked.isHeading) {
        ToggleCategory(clicked.category);
        Rebuild();
        // Rebuild has replaced the rows, so the reference to the clicked one must not be used from
        // here on.
        return;
    }
    // A copy, so that the name survives a change of the rows while the chat opens. For "[ops]" the
    // three characters after the first are kept, giving ":ops"; the size test keeps the
    // subtraction from going below zero.
    std::string name = clicked.nameText;
    // "[ops]" is the window of ':ops'.
    if (clicked.isGroup && name.size() >= 2)
        name = ":" + name.substr(1, name.size() - 2);
    if (gChatManager != nullptr)
        gChatManager->OpenChatWindow(name, "", /*activate=*/true);
}

void PYMControllerList::ShowContextMenu(int screenX, int screenY, size_t row)
{
    if (row >= GetRows().size() || GetRows()[row].isGroup || GetRows()[row].isHeading || window == nullptr)
        return;
    // Copied because events run while the menu is open, and a Rebuild among them would replace the
    // row.
    const std::string callsign = GetRows()[row].nameText;
    MenuTitle() = callsign;
    // The group names are taken once. An item's id is kControllerMenuFirstGroup plus its index in
    // this list, so RunMenuChoice must be given this same menu to turn the id back into a name.
    const ControllerMenu menu =
        BuildControllerMenu(gChatManager != nullptr ? gChatManager->GetGroupNames() : std::vector<std::string>(),
                            SettingInt("Rating"));
    auto* groups = new wxMenu();
    for (size_t i = 0; i < menu.groups.size(); ++i)
        groups->Append(kControllerMenuFirstGroup + static_cast<int>(i), platform::FromCp1252("[" + menu.groups[i] + "]"));
    wxMenu popup;
    popup.Append(kControllerMenuRequestAtis, "Request ATIS");
    popup.Append(kControllerMenuOpenChat, "Open Chat");
    // The popup takes ownership of the submenu and deletes it when it goes out of scope.
    wxMenuItem* addToGroup = popup.AppendSubMenu(groups, "Add to Group");
    addToGroup->Enable(!menu.groups.empty());
    popup.Append(kControllerMenuShowLocation, "Show Location");
    if (menu.supervisorItems) {
        popup.AppendSeparator();
        popup.Append(kControllerMenuRequestVersion, "Request Version");
        popup.Append(kControllerMenuRequestInf, "Request INF");
    }
    InsertMenuTitle(popup, callsign);
    wxWindow* owner = list != nullptr ? static_cast<wxWindow*>(list) : window;
    // The point is lifted in screen coordinates and then converted for the owner: a click at
    // screen y 400 opens the menu at 362. A menu closed without a choice returns wxID_NONE, which
    // is passed on like any other id.
    const int chosen =
        owner->GetPopupMenuSelectionFromUser(popup, owner->ScreenToClient(wxPoint(screenX, screenY - kMenuLift)));
    RunMenuChoice(menu, chosen, callsign);
}

void PYMControllerList::RunMenuChoice(const ControllerMenu& menu, int id, const std::string& callsign)
{
    bool knownWithSectorId = false;
    if (gControllerDB != nullptr) {
        // Looked up after the menu has closed, as the controller may have gone in the meantime; an
        // unknown one counts as having no sector id.
        const PYMController* controller = gControllerDB->FindController(callsign);
        knownWithSectorId = controller != nullptr && !controller->GetSectorId().empty();
    }
    const ControllerMenuChoice choice = ChooseControllerMenuItem(menu, id, callsign, knownWithSectorId);
    if (!choice.addToGroup.empty() && gChatManager != nullptr)
        gChatManager->AddGroupMember(choice.addToGroup, callsign);
    for (const std::string& command : choice.commands)
        Display().RunMainDisplayCommand(command);
}

void PYMControllerList::OnSelect(wxCommandEvent& event)
{
    const int item = event.GetInt();
    if (item < 0 || list == nullptr)
        return;
    // The selection event names the row but not the place, so the mouse is asked. In list
    // coordinates, y 70 on a row whose top is at 54 becomes 16, as OnRowClicked expects.
    const wxPoint point = list->ScreenToClient(wxGetMousePosition());
    OnRowClicked(static_cast<size_t>(item), point.x, point.y - list->ItemTop(static_cast<size_t>(item)));
}

void PYMControllerList::OnListLeftDown(wxMouseEvent& event)
{
    // The list tells of a click only when the selection changes; a click on
    // the selected row (a heading's box a second time) is taken here.
    // The second press of a double-click is the double-click's.
    event.Skip();
    if (list == nullptr)
        return;
    const int item = list->ItemAt(event.GetPosition());
    const int64_t now = wxGetLocalTimeMillis().GetValue();
    // Two presses on one row within the system's double-click time make a pair. Where the toolkit
    // does not know that time it gives -1, and no press counts as a second one.
    const bool secondPress = item == lastPressItem && now - lastPressTime <= wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
    // Noted before the return below, so that a press which only selects a row still counts as the
    // first of a pair.
    lastPressItem = item;
    lastPressTime = now;
    // The list has not handled this press yet, so GetSelection is still the old row. A press on
    // another row therefore stops here and comes through OnSelect, and is not handled twice.
    if (item < 0 || item != list->GetSelection() || secondPress)
        return;
    OnRowClicked(static_cast<size_t>(item), event.GetX(), event.GetY() - list->ItemTop(static_cast<size_t>(item)));
}

void PYMControllerList::OnDoubleClick(wxCommandEvent& event)
{
    if (event.GetInt() >= 0)
        OnRowDoubleClicked(static_cast<size_t>(event.GetInt()));
}

void PYMControllerList::OnContextMenu(wxContextMenuEvent& event)
{
    if (list == nullptr)
        return;
    wxPoint screen = event.GetPosition();
    // A menu asked for by the keyboard carries no position, so the row under the mouse is used.
    if (screen == wxDefaultPosition)
        screen = wxGetMousePosition();
    const int item = list->ItemAt(list->ScreenToClient(screen));
    if (item >= 0)
        ShowContextMenu(screen.x, screen.y, static_cast<size_t>(item));
}
