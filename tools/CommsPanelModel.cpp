/*
 * Turns clicks on the primary, transmit and receive boxes into a consistent set of ticks and
 * answers frequency queries from them. The ticks live in memory, while entries are fetched from
 * the profile on each call; primaryFrequency alone is a copy, taken when the box is ticked. Init
 * must run before clicks or tick queries have any effect, as IsRow refuses rows until then. An
 * accepted click settles the boxes first and calls the display or network manager afterwards.
 * SaveEntry checks both fields before it writes either.
 */
#include "tools/CommsPanelModel.h"

#include <cmath>

#include "net/PYMNetworkManager.h"
#include "settings/PYMProfile.h"
#include "util/DisplayServices.h"
#include "util/Text.h"

namespace {

// The guard frequency and the controllers' channel are always received.
constexpr int kGuardFrequency = 121500;
constexpr int kAtcChannel = 149999;

std::string Key(const char* prefix, int row)
{
    return prefix + FormatInt(row);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Letters, digits, '_', '-' and blanks (the name rule "^[\w \-]+$").
bool IsValidName(const std::string& name)
{
    for (char c : name) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && !IsDigit(c) && c != '_' && c != '-' && c != ' ')
            return false;
    }
    return true;
}

// "000.000", or a 1 and two digits, a point and three digits.
bool IsValidFrequency(const std::string& text)
{
    if (text == "000.000")
        return true;
    if (text.size() != 7 || text[0] != '1' || text[3] != '.')
        return false;
    for (size_t i : {1, 2, 4, 5, 6}) {
        if (!IsDigit(text[i]))
            return false;
    }
    return true;
}

}  // namespace

void CommsPanelModel::Init()
{
    for (CommsRowBoxes& row : boxes)
        row = CommsRowBoxes{};
    primaryFrequency = 0;
    rowsBuilt = true;
}

void CommsPanelModel::ClearRowTables()
{
    // Lowering the flag is enough: IsRow then fails for each row, while the boxes keep their last
    // values until Init.
    rowsBuilt = false;
}

const CommsRowBoxes& CommsPanelModel::Boxes(int row) const
{
    static const CommsRowBoxes none;
    return row >= 0 && row < kRows ? boxes[row] : none;
}

int CommsPanelModel::EntryFrequency(int row)
{
    return gProfile != nullptr ? gProfile->GetInt(Key("CommsEntryFreq", row)) : 0;
}

std::string CommsPanelModel::EntryName(int row)
{
    return gProfile != nullptr ? gProfile->GetString(Key("CommsEntryName", row)) : std::string();
}

std::string CommsPanelModel::ButtonText(int row)
{
    std::string name = EntryName(row);
    return name.empty() ? "-----" : name;
}

std::string CommsPanelModel::FormatFrequency(int kHz)
{
    std::string text = FormatFixed(kHz / 1000.0, 3);
    bool negative = !text.empty() && text[0] == '-';
    std::string digits = negative ? text.substr(1) : text;
    // The sign takes one of the seven places, so negative digits are padded to six: 5000 gives
    // "5.000" and then "005.000", -5000 gives "-05.000".
    const size_t width = negative ? 6 : 7;
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

bool CommsPanelModel::RequireFrequency(int row)
{
    if (EntryFrequency(row) != 0)
        return true;
    Display().ShowError("No frequency specified.");
    return false;
}

void CommsPanelModel::OnPrimaryClicked(int row, bool checked)
{
    if (!IsRow(row))
        return;
    CommsRowBoxes& boxesOfRow = boxes[row];
    if (checked) {
        if (!RequireFrequency(row)) {
            // The refused tick is taken back before other rows are touched, so an earlier primary
            // row and its frequency stand.
            boxesOfRow.primary = false;
            return;
        }
        for (int other = 0; other < kRows; ++other) {
            if (other == row)
                continue;
            // At most one row is primary: the old one loses that tick and has its transmit and
            // receive boxes unlocked, but those two stay ticked.
            boxes[other].primary = false;
            boxes[other].transmitEnabled = true;
            boxes[other].receiveEnabled = true;
        }
        // The primary entry always receives and transmits.
        boxesOfRow = CommsRowBoxes{true, true, true, false, false};
        primaryFrequency = EntryFrequency(row);
        Display().RebuildButtonBar();
    } else {
        // Transmit and receive stay ticked and merely become clickable again, so the row is still
        // received after it stops being primary.
        boxesOfRow.primary = false;
        boxesOfRow.transmitEnabled = true;
        boxesOfRow.receiveEnabled = true;
        primaryFrequency = 0;
    }
    AfterPrimaryChange();
}

void CommsPanelModel::AfterPrimaryChange()
{
    // The letter cursors depend on the position the primary frequency matches.
    Display().UpdateCursors();
    if (gNetworkManager != nullptr)
        gNetworkManager->SendAtcPosition();
}

void CommsPanelModel::OnTransmitClicked(int row, bool checked)
{
    if (!IsRow(row) || !boxes[row].transmitEnabled)
        return;
    if (!RequireFrequency(row)) {
        boxes[row].transmit = false;
        return;
    }
    boxes[row].transmit = checked;
    // Transmitting implies receiving.
    if (checked)
        boxes[row].receive = true;
    Display().RebuildButtonBar();
}

void CommsPanelModel::OnReceiveClicked(int row, bool checked)
{
    if (!IsRow(row) || !boxes[row].receiveEnabled)
        return;
    if (!RequireFrequency(row)) {
        boxes[row].receive = false;
        return;
    }
    boxes[row].receive = checked;
    // The counterpart of the rule in OnTransmitClicked: a row that stops receiving stops
    // transmitting too.
    if (!checked)
        boxes[row].transmit = false;
    Display().RebuildButtonBar();
}

std::vector<int> CommsPanelModel::GetReceiveRows() const
{
    std::vector<int> rows;
    for (int row = 0; row < kRows; ++row) {
        if (IsReceiveChecked(row))
            rows.push_back(row);
    }
    return rows;
}

std::vector<int> CommsPanelModel::GetReceiveFrequencies() const
{
    std::vector<int> frequencies;
    for (int row : GetReceiveRows())
        frequencies.push_back(EntryFrequency(row));
    // Added whether or not a row is ticked, so the list is never empty; CountReceiveRows leaves
    // these two out.
    frequencies.push_back(kGuardFrequency);
    frequencies.push_back(kAtcChannel);
    return frequencies;
}

std::vector<int> CommsPanelModel::GetTransmitFrequencies() const
{
    std::vector<int> frequencies;
    for (int row = 0; row < kRows; ++row) {
        if (IsTransmitChecked(row))
            frequencies.push_back(EntryFrequency(row));
    }
    return frequencies;
}

int CommsPanelModel::CountReceiveRows() const
{
    return static_cast<int>(GetReceiveRows().size());
}

bool CommsPanelModel::IsTransmitChecked(int row) const
{
    return IsRow(row) && boxes[row].transmit;
}

bool CommsPanelModel::IsReceiveChecked(int row) const
{
    return IsRow(row) && boxes[row].receive;
}

bool CommsPanelModel::IsCommsFrequency(int frequency) const
{
    for (int row = 0; row < kRows; ++row) {
        // Compares the stored entries, ticked or not, and does not depend on Init; 0 matches as
        // soon as one entry has no frequency.
        if (EntryFrequency(row) == frequency)
            return true;
    }
    return false;
}

CommsEntryText CommsPanelModel::SelectEntry(int row)
{
    if (row < 0 || row >= kRows)
        return {};
    selectedRow = row;
    return {EntryName(row), FormatFrequency(EntryFrequency(row))};
}

bool CommsPanelModel::IsEditorEnabled() const
{
    return !boxes[selectedRow].receive;
}

std::optional<CommsEntryError> CommsPanelModel::SaveEntry(std::string name, std::string frequency)
{
    // The caller gets the same answer here as after a successful save, although nothing was
    // stored.
    if (!editorOpen || gProfile == nullptr)
        return std::nullopt;
    // Cutting comes before checking, so an overlong text is judged and stored by its first part:
    // "118.3000" becomes "118.300" and passes.
    if (name.size() > kMaxNameLength)
        name.resize(kMaxNameLength);
    if (frequency.size() > kMaxFrequencyLength)
        frequency.resize(kMaxFrequencyLength);
    if (!name.empty() && !IsValidName(name))
        return CommsEntryError{kNameField,
                               "Invalid name. It must consist of only letters, numbers, underscores, dashes, and "
                               "spaces. Maximum length is 12 characters."};
    if (!IsValidFrequency(frequency))
        return CommsEntryError{kFrequencyField,
                               "Invalid frequency. It must contain 3 digits followed by a decimal point, followed "
                               "by 3 digits. The first digit must be a 1."};
    // The parsed number can lie just below the typed one, and trunc would then lose a whole kHz,
    // so half a kHz is added first: "118.300" becomes 118.3005, times 1000 is 118300.5, stored as
    // 118300.
    const int kHz = static_cast<int>(std::trunc((AtoF(frequency) + 0.0005) * 1000.0));
    // Several entries may be without a frequency, so "000.000" skips the duplicate check. The
    // selected row is left out of it so that an entry can be saved again unchanged.
    if (frequency != "000.000") {
        for (int row = 0; row < kRows; ++row) {
            if (row != selectedRow && EntryFrequency(row) == kHz)
                return CommsEntryError{kFrequencyField,
                                       "The frequency you have entered is already assigned to another entry."};
        }
    }
    gProfile->SetString(Key("CommsEntryName", selectedRow), name);
    gProfile->SetInt(Key("CommsEntryFreq", selectedRow), kHz);
    gProfile->SetModified(true);
    return std::nullopt;
}
