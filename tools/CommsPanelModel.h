#pragma once
// What the comms panel holds and decides, without its window: the PRIM, TX
// and RX boxes of the twelve rows with the rules that tie them together, the
// queries the rest of the program makes (primary, receive and transmit
// frequencies), and the entry editor's checks. The twelve entries themselves
// ("CommsEntryFreq0".."11", "CommsEntryName0".."11") live in the loaded
// session profile and are read at every call; the boxes are never stored.
// The panel's window shows these boxes and hands its clicks here.
//
// The clicks report through the display manager (the error line "No
// frequency specified.", button bar, scope cursors) and send the own
// position through the network manager. User-interface thread only.

#include <optional>
#include <string>
#include <vector>

class PYMProfile;

// The boxes of one row as the panel shows them.
struct CommsRowBoxes {
    bool primary = false;
    bool transmit = false;
    bool receive = false;
    bool transmitEnabled = true;
    bool receiveEnabled = true;
    bool operator==(const CommsRowBoxes&) const = default;
};

// The editor's fields of one entry.
struct CommsEntryText {
    std::string name;
    std::string frequency;  // "%07.3f" of MHz
};

// A refused entry: the field to select (1084 name, 1085 frequency) and the box's text.
struct CommsEntryError {
    int field = 0;
    std::string text;
};

class CommsPanelModel {
public:
    static constexpr int kRows = 12;
    static constexpr int kNameField = 1084;
    static constexpr int kFrequencyField = 1085;
    // The longest texts the editor takes.
    static constexpr size_t kMaxNameLength = 12;
    static constexpr size_t kMaxFrequencyLength = 7;

    // Reads the entries from gProfile at every call.
    CommsPanelModel() = default;

    // Every profile load: no box ticked, every box enabled, no primary, and
    // the rows answer the queries again.
    void Init();
    // The program ends or another profile opens: the queries see no row.
    void ClearRowTables();

    // A click that has just set the row's box to checked.
    void OnPrimaryClicked(int row, bool checked);
    void OnTransmitClicked(int row, bool checked);
    void OnReceiveClicked(int row, bool checked);

    const CommsRowBoxes& Boxes(int row) const;

    // kHz of the primary entry; 0 when none.
    int GetPrimaryFrequency() const { return primaryFrequency; }
    // The ticked RX rows' frequencies in row order, then 121500 and 149999.
    std::vector<int> GetReceiveFrequencies() const;
    // The ticked TX rows' frequencies in row order.
    std::vector<int> GetTransmitFrequencies() const;
    std::vector<int> GetReceiveRows() const;
    int CountReceiveRows() const;
    bool IsTransmitChecked(int row) const;
    bool IsReceiveChecked(int row) const;
    bool IsCommsFrequency(int frequency) const;

    // The entry's stored values.
    static int EntryFrequency(int row);
    static std::string EntryName(int row);
    // What a row's button shows: the name, or "-----" for none.
    static std::string ButtonText(int row);
    // kHz as the editor shows them: "%07.3f" of MHz ("000.000" for 0).
    static std::string FormatFrequency(int kHz);

    // The editor: selects the entry and gives its texts.
    CommsEntryText SelectEntry(int row);
    int GetSelectedRow() const { return selectedRow; }
    // The fields, "Save Changes" and "Clear" may be used: the selected
    // entry is not in use for receiving.
    bool IsEditorEnabled() const;
    // Whether the editor strip is shown; the window keeps it up to date.
    bool IsEditorOpen() const { return editorOpen; }
    void SetEditorOpen(bool open) { editorOpen = open; }
    // Checks and stores the selected entry (texts cut to their longest) and
    // marks the profile modified; the error of the first refused field
    // otherwise. Nothing is stored while the editor is closed.
    std::optional<CommsEntryError> SaveEntry(std::string name, std::string frequency);

private:
    bool IsRow(int row) const { return rowsBuilt && row >= 0 && row < kRows; }
    bool RequireFrequency(int row);
    void AfterPrimaryChange();

    int primaryFrequency = 0;
    int selectedRow = 0;
    bool editorOpen = true;
    bool rowsBuilt = false;
    CommsRowBoxes boxes[kRows];
};
