#pragma once
// The arrivals and departures list: the request list, the departures and
// the arrivals in foldable sections, each row with its selection letter,
// and the summary of the clicked flight below. A click shows the summary
// (with Alt: adds a strip), a double-click opens the flight plan editor, a
// right click the aircraft's context menu. What it lists is
// AircraftListRows'; this is the window. One object for the process
// (gAircraftList); its window is made anew at each profile load.

#include <string>

#include "tools/AircraftListRows.h"
#include "tools/PYMToolWindow.h"

class AircraftListBox;
class wxCommandEvent;
class wxContextMenuEvent;
class wxTextCtrl;

class PYMAircraftList : public PYMToolWindow, public AircraftListRows {
public:
    PYMAircraftList();
    ~PYMAircraftList() override;

    // Makes the window anew (shown later with Show); on failure
    // "Error creating aircraft list dialog!".
    void Create();
    // The summary pane along the foot, the list above it; nothing while rolled up.
    void OnLayout() override;
    // Makes the callsign the shown flight and fills the summary pane.
    void ShowFlight(const std::string& callsign);

    // The list's rows as the user clicks them: a click (alt: Alt held) at a
    // point of the row (pixels from its corner), a double-click, and the
    // context menu at a screen point.
    void OnRowClicked(size_t row, int x, int y, bool alt);
    void OnRowDoubleClicked(size_t row);
    void OnRowContextMenu(size_t row, int screenX, int screenY);

    wxWindow* GetList() const;
    wxTextCtrl* GetSummaryPane() const { return summary; }

protected:
    // A rolled-up list keeps its rows until it is unrolled.
    bool CanRebuild() const override { return !rolledUp; }
    void RowsChanged() override;
    void EmptyList() override;

private:
    bool HasControls() const { return window != nullptr && list != nullptr; }
    void OnSelect(wxCommandEvent& event);
    void OnDoubleClick(wxCommandEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    AircraftListBox* list = nullptr;
    wxTextCtrl* summary = nullptr;
};

extern PYMAircraftList* gAircraftList;
