#pragma once
// The radio history: the message panel over the foot of the main display's
// scope that keeps every line the program shows the controller (radio text,
// the controllers' channel, guard, broadcasts, the user's own transmissions,
// server and override messages, information and errors). It wraps the newest
// lines into the panel's rows, scrolls back, enlarges to an overlay, flashes
// its border on a new message, copies and saves the history.
//
// This half holds the lines and every rule about them and takes no window:
// the drawing half (RadioHistoryPainter.cpp) reads the viewport, lays the
// panel out through Layout and draws what this half prepared. The window
// side reaches the rest of the program through RadioHistoryHost.
//
// User-interface thread only; it has no lock.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class FrameHash;
struct DisplayFonts;

// The kinds of line; each carries its colour, prefix, flash and reveal rule.
enum class RadioHistoryLineKind : int {
    PrimaryRadio = 0,  // "%s: %s" on the primary frequency
    OtherRadio = 1,    // "%s on %.3f: %s"
    OwnRadio = 2,      // the user's own radio text
    AtcChannel = 3,    // "[ATC] %s: %s"
    Broadcast = 4,     // "[BROADCAST] %s: %s"
    Wallop = 5,        // "[WALLOP] %s: %s"
    Error = 6,         // "Error: " added by AddLine
    Info = 7,          // as it stands
    Server = 8,        // "Server: " added by AddLine
    OwnPrivate = 9,    // "[PRIVATE] me->to: %s"
    Guard = 10,        // "[GUARD] %s: %s"
    Override = 11,     // "[OVERRIDE] " added by AddLine
};

using RadioHistoryColor = std::array<uint8_t, 3>;

// The drawing colour of a kind; nothing for a kind outside the table (such a
// row keeps whatever colour was current).
std::optional<RadioHistoryColor> RadioHistoryKindColor(RadioHistoryLineKind kind);

// What the history needs of the window side and the rest of the program.
class RadioHistoryHost {
public:
    virtual ~RadioHistoryHost() = default;
    // Turns the panel's layer on when the user has switched it off.
    virtual void RevealRadioHistory() = 0;
    // The comms panel's primary frequency in kHz; 0 when none.
    virtual int PrimaryFrequency() = 0;
    // Plays the sound that the string setting names.
    virtual void PlaySettingSound(const std::string& settingKey, bool interrupt) = 0;
    // Puts the text on the clipboard; false when the clipboard cannot be opened.
    virtual bool CopyTextToClipboard(const std::string& text) = 0;
};

class PYMDisplayRadioHistory {
public:
    // The panel's rectangle in the GL window's pixels, origin bottom left.
    struct Panel {
        int left = 7;
        int top = 0;
        int right = 0;
        int bottom = 7;
    };
    enum class BorderState { Idle, Flashing, ScrolledBack, Overlay };

    // The host is borrowed and must outlive the history.
    explicit PYMDisplayRadioHistory(RadioHistoryHost& host);
    virtual ~PYMDisplayRadioHistory() = default;
    PYMDisplayRadioHistory(const PYMDisplayRadioHistory&) = delete;
    PYMDisplayRadioHistory& operator=(const PYMDisplayRadioHistory&) = delete;

    // ---- Adding lines ----

    // The one entry point: prefix, flash, timestamp, store, rewrap, reveal.
    void AddLine(std::string text, RadioHistoryLineKind kind);
    // Received radio text on a frequency in kHz, in the form the frequency
    // selects (controllers' channel, guard, primary, other), sound first.
    void AddRadioMessage(const std::string& sender, int frequency, const std::string& text);
    // "[WALLOP] %s: %s" or "[BROADCAST] %s: %s", sound first.
    void AddBroadcast(const std::string& sender, bool wallop, const std::string& text);
    // Echoes what the user sent: prefix by kind, the own callsign (and
    // "->" recipient for a private message), the text. No sound.
    void AddOwnText(const std::string& text, const std::string& recipient, RadioHistoryLineKind kind);

    // ---- Layout and drawing ----

    // Lays the panel out for a viewport; with relayout the rows are rewrapped
    // to the panel's width. Remembers the viewport for later relayouts.
    void Layout(int viewportWidth, int viewportHeight, bool relayout);
    // Layout with the last viewport and relayout (overlay or size changed).
    void Relayout();
    // Lays out and draws the panel in the current GL context, whose viewport
    // is the GL window (RadioHistoryPainter.cpp), the rows in the display's
    // font of that id ("Courier New" 12) as quads from its text images.
    void Draw(bool relayout, const DisplayFonts& fonts, int font);

    // The border's state now (the flash blinks at 1 Hz from StartClock).
    BorderState GetBorderState(int64_t nowMs) const;
    // What Draw would show now, added to a frame's hash (the viewport is the
    // display's part of the hash).
    void AddFrameKey(FrameHash& hash, int64_t nowMs) const;
    static RadioHistoryColor BorderColor(BorderState state);
    static constexpr RadioHistoryColor kBackground = {0, 0, 0};
    static constexpr uint8_t kBackgroundAlpha = 170;
    // Rows are drawn from this point up, this far apart; characters are this wide.
    static constexpr int kRowX = 12;
    static constexpr int kRowY = 12;
    static constexpr int kRowStep = 14;
    static constexpr int kCharWidth = 7;
    // A drawn row is cut to this many characters; a formatted line to 1023.
    static constexpr size_t kMaxRowLength = 1024;
    static constexpr size_t kMaxFormattedLength = 1023;

    // The panel's top edge for the scope's overlays; -1 with the overlay on.
    int GetTopEdge() const;
    // The top edge of the panel at its own size, also while the overlay is
    // on (GL pixels from the bottom).
    int GetDockedTopEdge() const;

    // ---- User operations ----

    void PageOlder();
    void PageNewer();
    void ScrollToNewest();
    void ToggleOverlay();
    void ClearFlash() { m_flash = false; }
    // Ctrl+Up / Ctrl+Down: "RadioHistorySize" one more, at most 50, or one
    // less, at least 3; marks the profile modified and relays the panel out.
    void ChangeSize(int step);
    // A click at (x, y), y from the bottom: inside the panel (edges included)
    // clears the flash and answers true.
    bool HitTest(int x, int y);
    // Every line, oldest first, each followed by CR LF; nothing without lines.
    void CopyToClipboard();
    // Writes the same text to the file; the outcome as an information or
    // error line.
    void SaveLog(const std::string& path);

    // ---- State, for the painter and tests ----

    const std::vector<std::string>& Lines() const { return m_lines; }
    const std::vector<RadioHistoryLineKind>& Kinds() const { return m_kinds; }
    // The wrapped rows on the panel, bottom row first, with their kinds.
    const std::vector<std::string>& Rows() const { return m_rows; }
    const std::vector<RadioHistoryLineKind>& RowKinds() const { return m_rowKinds; }
    int GetScrollBack() const { return m_scrollBack; }
    bool IsOverlay() const { return m_overlay; }
    bool IsFlashing() const { return m_flash; }
    int GetLinesShown() const { return m_linesShown; }
    int GetRowCapacity() const { return m_rowCapacity; }
    int GetWrapWidth() const { return m_wrapWidth; }
    const Panel& GetPanel() const { return m_panel; }
    // The text that copying and saving produce.
    std::string HistoryText() const;

    // Wraps one line into rows of at most maxWidth pixels at charWidth a
    // character: words are never split, continuation rows start with two blanks.
    static std::vector<std::string> WrapLine(const std::string& line, int charWidth, int maxWidth);

private:
    void Rewrap();
    void ShowError(const std::string& text);

    RadioHistoryHost& m_host;
    std::vector<std::string> m_lines;
    std::vector<std::string> m_rows;
    std::vector<RadioHistoryLineKind> m_kinds;
    std::vector<RadioHistoryLineKind> m_rowKinds;
    int m_scrollBack = 0;
    bool m_overlay = false;
    int m_linesShown = 1;
    int m_rowCapacity = 0;
    int m_wrapWidth = 0;
    Panel m_panel;
    bool m_flash = false;
    int m_viewportWidth = 0;
    int m_viewportHeight = 0;
};
