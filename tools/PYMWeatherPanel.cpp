/*
 * Connects the weather station logic to a tool window with a sorted list and a report box. Create
 * builds the controls, then RefreshList, inherited from WeatherStations, sends its results back
 * through ShowList and ShowReport. User events go the other way: a line is turned back into a
 * station name, which is passed to SelectStation, RequestMetar or the context menu. The station
 * data belongs to the base class, so it does not depend on the controls.
 */
#include "tools/PYMWeatherPanel.h"

#include <algorithm>

#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "platform/Text.h"
#include "tools/TabbedListBox.h"
#include "tools/WindowHelpers.h"
#include "util/DisplayServices.h"

PYMWeatherPanel* gWeatherPanel = nullptr;

namespace {

constexpr int kMargin = 3;
constexpr int kListId = 1106;
constexpr int kReportId = 1094;
constexpr int kRemoveStation = 601;
constexpr int kRequestMetar = 602;
// The report box shows this many lines of text.
constexpr int kReportLines = 4;
// Menus open this far above the pointer, as the other context menus do.
constexpr int kMenuRaise = 38;

}  // namespace

PYMWeatherPanel::PYMWeatherPanel()
{
    defaultWidth = 212;
}

PYMWeatherPanel::~PYMWeatherPanel() = default;

void PYMWeatherPanel::Create()
{
    // Cleared first, so that after a failed creation HasControls is false and nothing reaches for
    // the controls of an earlier window.
    list = nullptr;
    reportBox = nullptr;
    if (!CreateWindow("Weather Panel", "Error creating weather panel dialog!", /*sizable=*/true, 200))
        return;
    // Set before the controls are made, because the report box height below is measured in this
    // font.
    window->SetFont(ToolWindowFont());
    // Columns: station, time, altimeter, wind.
    list = new TabbedListBox(window, kListId, {3, 30, 60, 83}, /*sorted=*/true);
    reportBox = new wxTextCtrl(window, kReportId, wxEmptyString, wxDefaultPosition,
                               wxSize(-1, kReportLines * window->GetCharHeight() + 8),
                               wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP | wxBORDER_SUNKEN);
    list->Bind(wxEVT_LISTBOX, &PYMWeatherPanel::OnSelect, this);
    list->Bind(wxEVT_LISTBOX_DCLICK, &PYMWeatherPanel::OnDoubleClick, this);
    list->Bind(wxEVT_CONTEXT_MENU, &PYMWeatherPanel::OnContextMenu, this);
    OnLayout();
    // A window made anew shows what the stations hold.
    RefreshList();
}

void PYMWeatherPanel::OnLayout()
{
    if (!HasControls() || rolledUp)
        return;
    const wxSize client = window->GetClientSize();
    // A window narrower than its margins gives width 0, not a negative size.
    const int width = std::max(0, client.x - 2 * kMargin);
    const int reportHeight = reportBox->GetSize().y;
    // With a client height of 200 and a report height of 70, the report starts at 127 and the list
    // runs from 3 to 124, leaving a gap of 3.
    const int reportTop = client.y - kMargin - reportHeight;
    reportBox->SetSize(kMargin, reportTop, width, reportHeight);
    list->SetSize(kMargin, kMargin, width, std::max(0, reportTop - kMargin - kMargin));
}

void PYMWeatherPanel::ShowList(const std::vector<std::string>& lines)
{
    if (HasControls())
        list->SetLines(lines);
}

void PYMWeatherPanel::ShowReport(const std::string& text)
{
    if (HasControls())
        reportBox->ChangeValue(platform::FromCp1252(text));
}

// The line "\tEDDM\t1550Z" gives "EDDM". A line number out of range reads as an empty text and so
// gives an empty name.
std::string PYMWeatherPanel::StationOfLine(int line) const
{
    const std::string text = list->GetLine(static_cast<size_t>(line));
    return text.size() > 1 ? text.substr(1, 4) : std::string();
}

void PYMWeatherPanel::OnSelect(wxCommandEvent& event)
{
    if (event.GetInt() >= 0)
        SelectStation(StationOfLine(event.GetInt()));
}

// Asks the network for a new report, whereas a single click only shows the one already held.
void PYMWeatherPanel::OnDoubleClick(wxCommandEvent& event)
{
    if (event.GetInt() >= 0)
        RequestMetar(StationOfLine(event.GetInt()));
}

void PYMWeatherPanel::OnContextMenu(wxContextMenuEvent& event)
{
    wxPoint screen = event.GetPosition();
    // From the keyboard the event carries no point: the menu goes to the pointer.
    if (screen == wxDefaultPosition)
        screen = wxGetMousePosition();
    const int line = list->LineAt(list->ScreenToClient(screen));
    if (line < 0)
        return;
    ShowContextMenu(screen.x, screen.y, StationOfLine(line));
}

std::unique_ptr<wxMenu> PYMWeatherPanel::CreateContextMenu(const std::string& station)
{
    auto menu = std::make_unique<wxMenu>();
    menu->Append(kRemoveStation, "Remove Station");
    menu->Append(kRequestMetar, "Request METAR");
    InsertMenuTitle(*menu, station);
    return menu;
}

// For EDDM the choices give ".QD EDDM" and ".WX EDDM". A dismissed menu returns an id that matches
// neither case, hence the empty result.
std::string PYMWeatherPanel::ContextMenuCommand(int id, const std::string& station)
{
    switch (id) {
    case kRemoveStation: return ".QD " + station;
    case kRequestMetar: return ".WX " + station;
    }
    return {};
}

void PYMWeatherPanel::ShowContextMenu(int screenX, int screenY, const std::string& station)
{
    if (window == nullptr)
        return;
    std::unique_ptr<wxMenu> menu = CreateContextMenu(station);
    // Returns only once the menu has closed, so the local menu object outlives its use.
    const int chosen =
        window->GetPopupMenuSelectionFromUser(*menu, window->ScreenToClient(wxPoint(screenX, screenY - kMenuRaise)));
    const std::string command = ContextMenuCommand(chosen, station);
    if (!command.empty())
        Display().RunMainDisplayCommand(command);
}
