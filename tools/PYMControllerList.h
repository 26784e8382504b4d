#pragma once
// The controller list, "Controllers & Chat": the controllers on the network
// by category, the chat parties and chat groups, each row marked for unread
// chat, an active chat, a busy controller or an open help request; the
// clicked controller's details in the information pane below; a
// double-click opens a chat window, the context menu runs dot commands on
// the main display. What it lists is ControllerListRows'; this is the
// window. One object for the process (gControllerList); its window is made
// anew at each profile load, with both buttons up.

#include <cstdint>
#include <string>

#include "tools/ControllerListRows.h"
#include "tools/PYMToolWindow.h"

class ControllerListBox;
class wxCommandEvent;
class wxContextMenuEvent;
class wxMouseEvent;
class wxTextCtrl;
class wxToggleButton;

class PYMControllerList : public PYMToolWindow, public ControllerListRows {
public:
    PYMControllerList();
    ~PYMControllerList() override;

    // Makes the window anew (shown later with Show); on failure
    // "Error creating controller list dialog!".
    void Create();
    // The buttons along the top, the information pane along the foot, the
    // list between; nothing while rolled up or without a window.
    void OnLayout() override;
    // Recomputes the rows and brings the list to their count, keeping its
    // scroll position; with the debug flag 4 the list is left empty.
    void Rebuild();
    // Fills the information pane for the callsign; empties it for a
    // callsign the controller database does not know.
    void ShowInfo(const std::string& callsign);

    // The chat manager's marks; each rebuilds the list.
    void MarkUnread(const std::string& name);
    void ClearUnread(const std::string& name);
    void ClearAllUnread();
    // A group window opened (':' + name): it takes the first free slot.
    void AddChatGroup(const std::string& name);
    // A chat window closed: its name and slot go.
    void RemoveChat(const std::string& name);

    // The rows as the user clicks them: a click at a point of the row
    // (pixels from its corner), a double-click, and the context menu at a
    // screen point. An index outside the rows does nothing.
    void OnRowClicked(size_t row, int x, int y);
    void OnRowDoubleClicked(size_t row);
    void ShowContextMenu(int screenX, int screenY, size_t row);

    std::string GetShownCallsign() const { return shownCallsign; }
    wxWindow* GetList() const;
    wxTextCtrl* GetInfoPane() const { return infoPane; }
    wxToggleButton* GetAlphaSortButton() const { return alphaSort; }
    wxToggleButton* GetPofOnlyButton() const { return pofOnly; }
    // The title of the context menu opened last: its callsign.
    static const std::string& GetMenuTitle();

private:
    bool HasControls() const
    {
        return window != nullptr && list != nullptr && infoPane != nullptr && alphaSort != nullptr && pofOnly != nullptr;
    }
    void OnSelect(wxCommandEvent& event);
    void OnListLeftDown(wxMouseEvent& event);
    void OnDoubleClick(wxCommandEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    // A choice of the context menu for the callsign.
    void RunMenuChoice(const ControllerMenu& menu, int id, const std::string& callsign);

    ControllerListBox* list = nullptr;
    wxTextCtrl* infoPane = nullptr;
    wxToggleButton* alphaSort = nullptr;
    wxToggleButton* pofOnly = nullptr;
    std::string shownCallsign;
    // The last press on the list, to tell the second press of a double-click.
    int lastPressItem = -1;
    int64_t lastPressTime = 0;
};

extern PYMControllerList* gControllerList;
