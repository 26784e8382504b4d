#pragma once
// The comms panel: the tool window (caption "Communications") with the
// position's twelve frequencies, the PRIM, TX and RX boxes of each and the
// entry editor. The boxes and their rules live in CommsPanelModel; the
// window shows them and hands its clicks there. One panel exists for the
// whole process; its window is made anew at each profile load.

#include <map>
#include <string>
#include <vector>

#include "tools/CommsPanelModel.h"
#include "tools/PYMToolWindow.h"

class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxTextCtrl;

class PYMCommsPanel : public PYMToolWindow {
public:
    PYMCommsPanel();
    ~PYMCommsPanel() override;

    // Makes the window anew (shown later with Show); on failure
    // "Error creating comms panel dialog!".
    void Create();
    // At each profile load after Create: every box unticked, no primary,
    // the names on the buttons, the editor collapsed.
    void Init();
    // The program ends or another profile opens: the queries see no row
    // until the next Init.
    void ClearRowTables();

    int GetPrimaryFrequency() const { return model.GetPrimaryFrequency(); }
    std::vector<int> GetReceiveFrequencies() const { return model.GetReceiveFrequencies(); }
    std::vector<int> GetTransmitFrequencies() const { return model.GetTransmitFrequencies(); }
    std::vector<int> GetReceiveRows() const { return model.GetReceiveRows(); }
    int CountReceiveRows() const { return model.CountReceiveRows(); }
    bool IsTransmitChecked(int row) const { return model.IsTransmitChecked(row); }
    bool IsReceiveChecked(int row) const { return model.IsReceiveChecked(row); }
    bool IsCommsFrequency(int frequency) const { return model.IsCommsFrequency(frequency); }
    const CommsPanelModel& GetModel() const { return model; }

    // The editor: a row's entry loaded and shown; the selected entry checked
    // and stored ("Save Changes", Enter); the editor shown or collapsed.
    void SelectEntry(int row);
    void SaveEntry();
    void ShowEditor(bool open);
    // The names on the twelve buttons from the profile.
    void LoadEntryNames();
    // Keeps the client area at the height the editor's state asks for,
    // also when the window manager's frame turns out other than assumed.
    void OnLayout() override;

private:
    enum class Box { Primary, Transmit, Receive };
    struct Row {
        wxCheckBox* primary = nullptr;
        wxButton* name = nullptr;
        wxCheckBox* transmit = nullptr;
        wxCheckBox* receive = nullptr;
    };

    void FindControls();
    void OnBox(wxCommandEvent& event);
    void OnNameButton(wxCommandEvent& event);
    // The boxes and the editor's enabled state as the model has them.
    void ShowBoxes();
    void UpdateEditorEnabled();
    // The client height with the editor open (the whole panel) or collapsed
    // (below the twelfth entry), from the controls' places.
    int WantedClientHeight() const;
    // Gives the window that client height; where the editor opens, where
    // the panel has room.
    void FitHeight(bool editorToggled);

    CommsPanelModel model;
    // Control id -> row, per kind of control.
    std::map<int, int> primaryRows;
    std::map<int, int> nameRows;
    std::map<int, int> transmitRows;
    std::map<int, int> receiveRows;
    std::vector<Row> rows;
    wxTextCtrl* nameEdit = nullptr;
    wxTextCtrl* frequencyEdit = nullptr;
    wxButton* saveButton = nullptr;
    wxButton* clearButton = nullptr;
    // The client height with the editor open, as the window was made.
    int openClientHeight = 0;
};

extern PYMCommsPanel* gCommsPanel;
