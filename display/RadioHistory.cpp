/*
 * Keeps the radio log as a list of finished lines and turns part of it into the rows of the panel.
 * The Add methods format messages and meet in AddLine, which stores the line with its kind and
 * updates the flash. Rewrap then builds the rows for the current width, capacity and scroll
 * position, the first two of which come from Layout. Paging moves m_scrollBack, the number of
 * newest lines left out below the panel, and wraps again. Copying and saving use the stored lines,
 * not the rows.
 */
#include "display/RadioHistory.h"

#include <algorithm>

#include "display/ProgramState.h"
#include "platform/Clock.h"
#include "settings/PYMProfile.h"
#include "util/AtomicFile.h"
#include "util/Format.h"
#include "util/FrameHash.h"
#include "util/Text.h"

namespace {

enum class FlashEffect { None, Sets, Clears };

// How AddLine treats a kind: the prefix put before its text, the effect on the flash, and whether
// the host is asked to reveal the history. A kind without a row is still stored, with none of
// these.
struct KindRow {
    RadioHistoryLineKind kind;
    const char* prefix;  // added by AddLine
    RadioHistoryColor color;
    FlashEffect flash;
    bool reveals;
};

constexpr KindRow kKinds[] = {
    {RadioHistoryLineKind::PrimaryRadio, "", {220, 220, 220}, FlashEffect::Sets, true},
    {RadioHistoryLineKind::OtherRadio, "", {170, 170, 170}, FlashEffect::None, true},
    {RadioHistoryLineKind::OwnRadio, "", {0, 255, 255}, FlashEffect::Clears, true},
    {RadioHistoryLineKind::AtcChannel, "", {0, 210, 0}, FlashEffect::None, true},
    {RadioHistoryLineKind::Broadcast, "", {255, 255, 0}, FlashEffect::None, true},
    {RadioHistoryLineKind::Wallop, "", {255, 165, 0}, FlashEffect::None, true},
    {RadioHistoryLineKind::Error, "Error: ", {255, 0, 0}, FlashEffect::None, true},
    {RadioHistoryLineKind::Info, "", {255, 255, 0}, FlashEffect::None, false},
    {RadioHistoryLineKind::Server, "Server: ", {255, 255, 0}, FlashEffect::None, true},
    {RadioHistoryLineKind::OwnPrivate, "", {0, 255, 255}, FlashEffect::None, false},
    {RadioHistoryLineKind::Guard, "", {255, 0, 0}, FlashEffect::Sets, true},
    {RadioHistoryLineKind::Override, "[OVERRIDE] ", {255, 0, 0}, FlashEffect::Sets, true},
};

const KindRow* FindKind(RadioHistoryLineKind kind)
{
    for (const KindRow& row : kKinds) {
        if (row.kind == kind)
            return &row;
    }
    return nullptr;
}

// Frequencies in kHz with a form of their own.
constexpr int kAtcChannel = 149999;
constexpr int kGuard = 121500;

constexpr int kMinRows = 3;
constexpr int kMaxRows = 50;

// The settings the history reads, at their catalogue defaults when the store
// lacks them (the store adds missing keys as false or 0).
bool SettingBool(const char* key, bool fallback)
{
    if (gProfile == nullptr || gProfile->BoolValues().count(key) == 0)
        return fallback;
    return gProfile->GetBool(key);
}

int SettingInt(const char* key, int fallback)
{
    if (gProfile == nullptr || gProfile->IntValues().count(key) == 0)
        return fallback;
    return gProfile->GetInt(key);
}

std::string OwnCallsign()
{
    return gProfile != nullptr ? gProfile->GetString("Callsign") : std::string();
}

// Limits the text before AddLine puts the kind's prefix and the timestamp in front of it, so a
// stored line can be longer than this limit.
std::string CutFormatted(std::string line)
{
    if (line.size() > PYMDisplayRadioHistory::kMaxFormattedLength)
        line.resize(PYMDisplayRadioHistory::kMaxFormattedLength);
    return line;
}

}  // namespace

std::optional<RadioHistoryColor> RadioHistoryKindColor(RadioHistoryLineKind kind)
{
    const KindRow* row = FindKind(kind);
    if (row == nullptr)
        return std::nullopt;
    return row->color;
}

PYMDisplayRadioHistory::PYMDisplayRadioHistory(RadioHistoryHost& host)
    : m_host(host), m_rowCapacity(SettingInt("RadioHistorySize", 5))
{
}

void PYMDisplayRadioHistory::AddLine(std::string text, RadioHistoryLineKind kind)
{
    const KindRow* row = FindKind(kind);
    if (row != nullptr) {
        text = row->prefix + text;
        if (row->flash == FlashEffect::Sets)
            m_flash = true;
        else if (row->flash == FlashEffect::Clears)
            m_flash = false;
    }
    if (SettingBool("ShowTimestamps", true))
        text = "[" + CurrentUtcTimeText() + "] " + text;
    // The enlarged history shows the new line at once: nothing to flash for.
    if (m_overlay && m_scrollBack == 0)
        m_flash = false;
    m_lines.push_back(std::move(text));
    // m_kinds runs parallel to m_lines: entry n of one belongs to entry n of the other, and Rewrap
    // relies on it.
    m_kinds.push_back(kind);
    // Scrolled back, the rows on the panel stay where they are.
    if (m_scrollBack != 0)
        ++m_scrollBack;
    else
        Rewrap();
    if (row != nullptr && row->reveals)
        m_host.RevealRadioHistory();
}

void PYMDisplayRadioHistory::AddRadioMessage(const std::string& sender, int frequency, const std::string& text)
{
    std::string line;
    RadioHistoryLineKind kind;
    std::string sound = "SoundRadioMsg";
    bool interrupt = true;
    // The order of these tests matters: the ATC channel and guard keep their own form even when
    // the primary frequency is the same number.
    if (frequency == kAtcChannel) {
        line = "[ATC] " + sender + ": " + text;
        kind = RadioHistoryLineKind::AtcChannel;
        sound = "SoundATCMsg";
    } else if (frequency == kGuard) {
        line = "[GUARD] " + sender + ": " + text;
        kind = RadioHistoryLineKind::Guard;
        sound = "SoundGuardMsg";
    } else if (frequency == m_host.PrimaryFrequency()) {
        line = sender + ": " + text;
        kind = RadioHistoryLineKind::PrimaryRadio;
    } else {
        line = sender + " on " + FormatFixed(frequency / 1000.0, 3) + ": " + text;
        kind = RadioHistoryLineKind::OtherRadio;
        interrupt = false;
    }
    m_host.PlaySettingSound(sound, interrupt);
    AddLine(CutFormatted(std::move(line)), kind);
}

void PYMDisplayRadioHistory::AddBroadcast(const std::string& sender, bool wallop, const std::string& text)
{
    m_host.PlaySettingSound("SoundBcastMsg", /*interrupt=*/wallop);
    std::string line = (wallop ? "[WALLOP] " : "[BROADCAST] ") + sender + ": " + text;
    AddLine(CutFormatted(std::move(line)), wallop ? RadioHistoryLineKind::Wallop : RadioHistoryLineKind::Broadcast);
}

void PYMDisplayRadioHistory::AddOwnText(const std::string& text, const std::string& recipient,
                                        RadioHistoryLineKind kind)
{
    std::string prefix;
    switch (kind) {
    case RadioHistoryLineKind::AtcChannel: prefix = "[ATC] "; break;
    case RadioHistoryLineKind::Broadcast: prefix = "[BROADCAST] "; break;
    case RadioHistoryLineKind::Wallop: prefix = "[WALLOP] "; break;
    case RadioHistoryLineKind::OwnPrivate: prefix = "[PRIVATE] "; break;
    default: break;
    }
    std::string speaker = OwnCallsign();
    if (kind == RadioHistoryLineKind::OwnPrivate)
        speaker += "->" + recipient;
    // A private text from ABC to XYZ gives "[PRIVATE] ABC->XYZ: text", while an ordinary radio
    // text has no prefix.
    AddLine(CutFormatted(prefix + speaker + ": " + text), kind);
}

// Sets the panel's edges and row capacity from the viewport, with y growing upward from the lower
// edge. Without relayout the rows stay as they were last wrapped, even if the width or capacity
// has changed.
void PYMDisplayRadioHistory::Layout(int viewportWidth, int viewportHeight, bool relayout)
{
    m_viewportWidth = viewportWidth;
    m_viewportHeight = viewportHeight;
    m_panel.left = 7;
    m_panel.right = viewportWidth - 8;
    m_panel.bottom = 7;
    if (m_overlay) {
        m_rowCapacity = (viewportHeight - 64) / kRowStep;
        m_panel.top = viewportHeight - 57;
    } else {
        // As stored: a size of 0 or less (an edited file) leaves an empty panel.
        m_rowCapacity = SettingInt("RadioHistorySize", 5);
        m_panel.top = GetDockedTopEdge();
    }
    if (relayout) {
        // For a viewport 1000 wide the edges are 7 and 992, which leaves 992 - 7 - 10 = 975 to
        // wrap in.
        m_wrapWidth = m_panel.right - m_panel.left - 10;
        Rewrap();
    }
}

void PYMDisplayRadioHistory::Relayout()
{
    Layout(m_viewportWidth, m_viewportHeight, true);
}

// Hashes the border's state in place of the time itself, so the key changes when the border blinks
// but not with every passing millisecond.
void PYMDisplayRadioHistory::AddFrameKey(FrameHash& hash, int64_t nowMs) const
{
    hash.Add(static_cast<int>(GetBorderState(nowMs)));
    hash.Add(m_overlay);
    hash.Add(m_scrollBack);
    hash.Add(m_linesShown);
    hash.Add(m_panel.left);
    hash.Add(m_panel.top);
    hash.Add(m_panel.right);
    hash.Add(m_panel.bottom);
    hash.Add(static_cast<uint64_t>(m_rows.size()));
    for (size_t i = 0; i < m_rows.size(); ++i) {
        hash.Add(std::string_view(m_rows[i]));
        hash.Add(static_cast<int>(m_rowKinds[i]));
    }
}

PYMDisplayRadioHistory::BorderState PYMDisplayRadioHistory::GetBorderState(int64_t nowMs) const
{
    // Lit during the second half of every second counted from program start.
    int64_t phase = (((nowMs - StartClock) % 1000) + 1000) % 1000;
    // The second modulo above brings a time before the start into range: -300 gives 700, which is
    // lit. In the dark half the border falls through to the scroll, overlay or idle state.
    if (m_flash && SettingBool("FlashOnNewMessage", true) && phase / 500 == 1)
        return BorderState::Flashing;
    if (m_scrollBack != 0)
        return BorderState::ScrolledBack;
    if (m_overlay)
        return BorderState::Overlay;
    return BorderState::Idle;
}

RadioHistoryColor PYMDisplayRadioHistory::BorderColor(BorderState state)
{
    switch (state) {
    case BorderState::Flashing: return {255, 255, 255};
    case BorderState::ScrolledBack: return {255, 0, 0};
    case BorderState::Overlay: return {0, 210, 0};
    case BorderState::Idle: break;
    }
    return {60, 60, 60};
}

int PYMDisplayRadioHistory::GetTopEdge() const
{
    return m_overlay ? -1 : m_panel.top;
}

int PYMDisplayRadioHistory::GetDockedTopEdge() const
{
    return 7 + 5 + kRowStep * SettingInt("RadioHistorySize", 5);
}

void PYMDisplayRadioHistory::PageOlder()
{
    int count = static_cast<int>(m_lines.size());
    // Moves by the lines that were shown whole and stops at the oldest line: with 8 one-row lines
    // and 5 rows, the scroll position goes 0, 5, 7.
    m_scrollBack += m_linesShown;
    if (count == 0 || m_scrollBack >= count)
        m_scrollBack = std::max(0, count - 1);
    Rewrap();
}

void PYMDisplayRadioHistory::PageNewer()
{
    m_scrollBack -= m_linesShown;
    // Reaching the newest line also ends the flash. From 3 lines back with 5 shown the result is
    // -2, which is set to 0.
    if (m_scrollBack < 1) {
        m_scrollBack = 0;
        m_flash = false;
    }
    Rewrap();
}

void PYMDisplayRadioHistory::ScrollToNewest()
{
    m_flash = false;
    if (m_scrollBack != 0) {
        m_scrollBack = 0;
        Rewrap();
    }
}

void PYMDisplayRadioHistory::ToggleOverlay()
{
    m_overlay = !m_overlay;
    Relayout();
}

void PYMDisplayRadioHistory::ChangeSize(int step)
{
    if (gProfile == nullptr)
        return;
    // The sum is clamped, not the step: a stored size of 0 with a step of 1 becomes 3, not 1.
    int rows = std::clamp(SettingInt("RadioHistorySize", 5) + step, kMinRows, kMaxRows);
    // Stored before Relayout, which reads the setting back. While the history is enlarged its
    // capacity comes from the viewport, so the new size shows only once it is docked again.
    gProfile->SetInt("RadioHistorySize", rows);
    gProfile->SetModified(true);
    Relayout();
}

// Not a plain test: a hit inside the panel, edges included, also ends the flash.
bool PYMDisplayRadioHistory::HitTest(int x, int y)
{
    if (x < m_panel.left || x > m_panel.right || y < m_panel.bottom || y > m_panel.top)
        return false;
    m_flash = false;
    return true;
}

std::string PYMDisplayRadioHistory::HistoryText() const
{
    std::string text;
    for (const std::string& line : m_lines)
        text += line + "\r\n";
    return text;
}

void PYMDisplayRadioHistory::CopyToClipboard()
{
    if (m_lines.empty())
        return;
    // A clipboard that cannot be opened is passed over in silence.
    (void)m_host.CopyTextToClipboard(HistoryText());
}

// Both outcomes of the write are reported as new lines in the history. They are added after the
// text was put together, so they are not in that file.
void PYMDisplayRadioHistory::SaveLog(const std::string& path)
{
    if (m_lines.empty()) {
        ShowError("No history to save!");
        return;
    }
    // Through a temporary file: a failed write leaves the old log whole.
    if (Status written = WriteTextFileAtomic(path, HistoryText()); written)
        AddLine("Radio log saved.", RadioHistoryLineKind::Info);
    else
        ShowError("Error saving radio log to specified file. " + written.error());
}

void PYMDisplayRadioHistory::ShowError(const std::string& text)
{
    m_host.PlaySettingSound("SoundError", /*interrupt=*/false);
    AddLine(text, RadioHistoryLineKind::Error);
}

// Fills m_rows from the bottom row up, starting m_scrollBack lines before the newest and going
// towards older ones. The last line taken is added with all its pieces, so m_rows can hold more
// rows than the capacity.
void PYMDisplayRadioHistory::Rewrap()
{
    m_rows.clear();
    m_rowKinds.clear();
    int count = static_cast<int>(m_lines.size());
    if (count == 0)
        return;
    if (m_scrollBack >= count)
        m_scrollBack = 0;
    int shown = 0;
    int capacity = m_rowCapacity;
    // Only as many lines as the panel has rows are looked at.
    for (int i = m_scrollBack; i < m_scrollBack + capacity && i < count; ++i) {
        size_t index = static_cast<size_t>(count - 1 - i);
        std::vector<std::string> pieces = WrapLine(m_lines[index], kCharWidth, m_wrapWidth);
        // Counts only lines that fit whole, since paging moves by this number. With a capacity of
        // 5 and lines of two rows each, two are counted. The third, cut at the top, then starts
        // the next page at the bottom.
        if (static_cast<size_t>(capacity) >= pieces.size() + m_rows.size())
            ++shown;
        // Bottom row first: the line's last piece lowest, its first piece on top.
        for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
            m_rows.push_back(std::move(*piece));
            m_rowKinds.push_back(m_kinds[index]);
        }
        if (m_rows.size() >= static_cast<size_t>(capacity))
            break;
    }
    // At least 1, or paging would stand still at a line taller than the panel.
    m_linesShown = shown > 0 ? shown : 1;
}

// Breaks only between words and measures a row as its characters times charWidth. A word wider
// than maxWidth is not split but keeps a row to itself, and an empty line gives no rows.
std::vector<std::string> PYMDisplayRadioHistory::WrapLine(const std::string& line, int charWidth, int maxWidth)
{
    std::vector<std::string> rows;
    if (line.empty())
        return rows;
    // Each pair of blanks becomes one, in a single pass from the start.
    std::string halved;
    halved.reserve(line.size());
    for (size_t i = 0; i < line.size();) {
        // Four blanks in a row come out as two, not one, since the output is not looked at again.
        if (line[i] == ' ' && i + 1 < line.size() && line[i + 1] == ' ') {
            halved += ' ';
            i += 2;
        } else {
            halved += line[i++];
        }
    }
    std::vector<std::string> words;
    SplitByChars(halved, words, 0, " ");
    if (words.empty()) {
        // With no words to place, the line is kept as it came, in a single row.
        rows.push_back(line);
        return rows;
    }
    std::string row = words.front();
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        long room = static_cast<long>(maxWidth) - static_cast<long>(row.size()) * charWidth;
        // The + 1 is the blank before the word. With charWidth 8 and maxWidth 80, "hello" leaves
        // 40 and "abc" needs 32, so it joins the row. Then 8 are left, and "world", needing 48,
        // starts a new row.
        if (room >= static_cast<long>(word.size() + 1) * charWidth) {
            row += ' ';
            row += word;
        } else {
            rows.push_back(std::move(row));
            // The two blanks of indent count towards the row's width when the next words are
            // tried.
            row = "  " + word;
        }
    }
    rows.push_back(std::move(row));
    return rows;
}
