#pragma once
// The main display's button bar: a row of small status buttons over the top
// left of the scope (conflict alert, reminder lights, clock, filters,
// quicklook, countdown timer, ruler reading, one button per receiving
// frequency and one per monitored weather station). Each frame the bar lays
// its buttons out into a plain list of shapes and texts (ButtonBarDrawList)
// that one GL painter draws; a left click is routed to the button under it.
//
// No window: what the buttons show and do comes through ButtonBarServices,
// which the main display implements and tests fake. User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FrameHash;

// A colour of the bar, bytes red, green, blue, alpha.
struct BarColor {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
    bool operator==(const BarColor&) const = default;
};

// One item to draw, in viewport pixels (origin bottom-left, y up).
struct BarShape {
    enum class Kind {
        FilledRect,  // (x1, y1) to (x2, y2)
        Outline,     // closed line through the points
        Line,        // open line through the points
        Text,        // text at raster position (x1, y1) in font
    };
    Kind kind = Kind::FilledRect;
    BarColor color;
    std::vector<std::pair<int, int>> points;
    std::string text;
    int font = 2;
};

struct ButtonBarDrawList {
    std::vector<BarShape> shapes;

    void FillRect(int x1, int y1, int x2, int y2, BarColor color);
    // The rectangle's edges as a closed line.
    void OutlineRect(int x1, int y1, int x2, int y2, BarColor color);
    void Outline(std::vector<std::pair<int, int>> points, BarColor color);
    void Line(int x1, int y1, int x2, int y2, BarColor color);
    void Text(int x, int y, std::string text, BarColor color, int font = 2);
    // Everything the list draws, added to a frame's hash.
    void AddTo(FrameHash& hash) const;
};

struct BarTextSize {
    int width = 0;
    int height = 0;
};

// What the buttons read and act on: the settings, the traffic model, the
// network switches, the comms panel, the main scope, the weather panel, the
// clock and the fonts.
class ButtonBarServices {
public:
    virtual ~ButtonBarServices() = default;

    // Milliseconds since the program started: blink phases and the countdown.
    virtual int64_t ElapsedMs() = 0;
    // The UTC time of day, "HH:MM:SS".
    virtual std::string UtcTimeText() = 0;
    virtual bool GetBool(const std::string& key) = 0;
    virtual int GetInt(const std::string& key) = 0;
    virtual std::string GetString(const std::string& key) = 0;
    // "ColorHandoff" of the main display's colour profile, 0x00BBGGRR.
    virtual uint32_t HandoffColor() = 0;
    // Whether Alt is held now.
    virtual bool IsAltDown() = 0;
    // The size of a text in one of the main display's fonts.
    virtual BarTextSize MeasureText(const std::string& text, int font) = 0;
    virtual void ShowInfo(const std::string& text) = 0;
    // Plays the sound file named by the setting.
    virtual void PlaySettingSound(const std::string& key) = 0;

    // Traffic and controllers.
    virtual bool IsAlertPending() = 0;
    virtual void SilenceAlert() = 0;
    virtual bool AnyHandoffOffer() = 0;
    virtual bool HasRequests() = 0;
    virtual bool HasUnreadChat() = 0;

    // The user's network switches.
    virtual bool IsBreakRequested() = 0;
    virtual bool IsHelpRequested() = 0;
    // All private messages, or those of pilots, refused.
    virtual bool IsRejectingMessages() = 0;

    // Comms panel: frequencies in kHz (0 for no primary), rows 0 to 11.
    virtual int PrimaryFrequency() = 0;
    virtual std::vector<int> ReceiveRows() = 0;
    virtual bool IsTransmitChecked(int row) = 0;
    virtual void ToggleCommsPanel() = 0;
    // Every display's menus.
    virtual void RefreshMenus() = 0;

    // The main scope, and the main display's menu check marks.
    virtual bool AreFiltersActive() = 0;
    virtual void ToggleFilters() = 0;
    virtual bool IsQuicklookOn() = 0;
    virtual void ToggleQuicklook() = 0;
    virtual void GetRulerData(int& heading, double& distance) = 0;
    virtual void SetRulerData(int heading, double distance) = 0;
    virtual void UpdateMainMenu() = 0;

    // Weather panel.
    virtual std::vector<std::string> WeatherStations() = 0;
    virtual std::string GetMetar(const std::string& station) = 0;
    virtual std::string GetWindText(const std::string& station) = 0;
    virtual std::string GetAltimeter(const std::string& station) = 0;
    virtual bool IsAltimeterHpa(const std::string& station) = 0;
    virtual bool IsMetarChanged(const std::string& station) = 0;
    virtual void RemoveWeatherStation(const std::string& station) = 0;
    virtual void ClearMetarChangedFlags() = 0;
    virtual void ShowMetarText(const std::string& station) = 0;
};

class PYMDisplayButtonBar;

// One button. Draw lays the button out with its lower-left corner at (x, y)
// and returns its width, 0 when it is hidden this frame.
class PYMDisplayButton {
public:
    PYMDisplayButton(PYMDisplayButtonBar& bar, int width) : bar(bar), width(width) {}
    virtual ~PYMDisplayButton() = default;
    PYMDisplayButton(const PYMDisplayButton&) = delete;
    PYMDisplayButton& operator=(const PYMDisplayButton&) = delete;

    virtual int Draw(int x, int y, ButtonBarDrawList& list) = 0;
    // A left click at (x, y) in viewport pixels on this button.
    virtual void OnClick(int x, int y) = 0;

protected:
    ButtonBarServices& Services() const;
    // Stores the corner, fills the button's rectangle and outlines it.
    void DrawFrame(int atX, int atY, ButtonBarDrawList& list);
    // The text centred on the button, 7 pixels a character of font 2.
    int CenteredX(const std::string& text) const;

    int x = 0;
    int y = 0;
    PYMDisplayButtonBar& bar;
    const int width;
};

class PYMDisplayButtonBar {
public:
    static constexpr int kHeight = 43;
    static constexpr int kMargin = 4;
    static constexpr int kSpacing = 7;

    // Makes the seven fixed buttons; the frequency and weather buttons come
    // with the first RebuildDynamicButtons. Keeps the services without owning them.
    explicit PYMDisplayButtonBar(ButtonBarServices& services);
    virtual ~PYMDisplayButtonBar();
    PYMDisplayButtonBar(const PYMDisplayButtonBar&) = delete;
    PYMDisplayButtonBar& operator=(const PYMDisplayButtonBar&) = delete;

    // One frequency button per receiving row, then one weather button per station.
    void RebuildDynamicButtons();
    // Lays out every button for a viewport; the clickable rectangle and the
    // widths that clicks use are those of the last layout.
    ButtonBarDrawList Layout(int viewportWidth, int viewportHeight);
    // A left press at (x, y) in viewport pixels (y up): true when a button took it.
    bool HitTest(int x, int y);
    int GetHeight() const { return kHeight; }

    ButtonBarServices& Services() const { return services; }
    int ViewportWidth() const { return viewportWidth; }

    // The clickable rectangle of the last layout.
    int Left() const { return left; }
    int Right() const { return right; }
    int Top() const { return top; }
    int Bottom() const { return bottom; }

    // The weather station whose report shows under its button; empty when
    // none. Process-wide: it outlives rebuilds and the bar.
    static std::string& ShownMetarStation();

    // The blink phases: the first half of every second since the start.
    bool InFirstHalfSecond() const;

private:
    ButtonBarServices& services;
    int viewportWidth = 0;
    int left = kMargin;
    int top = 0;
    int right = kMargin;
    int bottom = 0;
    std::vector<std::unique_ptr<PYMDisplayButton>> fixedButtons;
    std::vector<std::unique_ptr<PYMDisplayButton>> dynamicButtons;
    std::vector<int> fixedWidths;
    std::vector<int> dynamicWidths;
    // A rebuild asked for from inside a click (a weather station removed)
    // waits until the click has returned, so that no button is deleted
    // while it runs.
    bool inClick = false;
    bool rebuildPending = false;
};
