/*
 * Lays out a row of status buttons along the top of a view and handles clicks on them. Nothing is
 * painted here: each button adds shapes to a draw list, which Layout returns to its caller. Layout
 * lets the buttons draw one after another at a running x and records the width each took; HitTest
 * walks the same widths to find the button under a click, so it answers for the last layout. The
 * buttons read what they show from the services at every draw. Coordinates grow upwards, so a
 * larger y is higher on the screen.
 */
#include "display/ButtonBar.h"

#include <cassert>
#include <cstdio>

#include "util/Format.h"
#include "util/FrameHash.h"
#include "util/Geometry.h"
#include "util/Text.h"

namespace {

constexpr int kHeight = PYMDisplayButtonBar::kHeight;
// The three text rows of a button, from the top.
constexpr int kLine1 = kHeight - 13;
constexpr int kLine2 = kHeight - 26;
constexpr int kLine3 = kHeight - 39;
// Centred texts assume this width of a character of font 2.
constexpr int kCharWidth = 7;
constexpr int kCountdownFont = 4;

constexpr BarColor kBackground{0, 0, 0, 170};
constexpr BarColor kBorder{0, 0, 180};
constexpr BarColor kWhite{235, 235, 235};
constexpr BarColor kBrightWhite{255, 255, 255};
constexpr BarColor kGrey{120, 120, 120};
constexpr BarColor kLightGrey{180, 180, 180};
constexpr BarColor kGreen{0, 180, 0};
constexpr BarColor kDarkGreen{0, 90, 0};
constexpr BarColor kRed{255, 0, 0};
constexpr BarColor kDarkRed{120, 0, 0};
constexpr BarColor kYellow{255, 255, 0};

// Both edges count as inside, so a click on the border line of a box still hits it.
bool Inside(int px, int py, int x1, int y1, int x2, int y2)
{
    return px >= x1 && px <= x2 && py >= y1 && py <= y2;
}

// Takes red, green and blue from the first three bytes; alpha stays at the default of BarColor.
BarColor FromColorRef(uint32_t color)
{
    const auto bytes = ColorToBytes(color);
    return {bytes[0], bytes[1], bytes[2]};
}

}  // namespace

// ---- Draw list ----

void ButtonBarDrawList::FillRect(int x1, int y1, int x2, int y2, BarColor color)
{
    shapes.push_back({BarShape::Kind::FilledRect, color, {{x1, y1}, {x2, y2}}, {}, 0});
}

void ButtonBarDrawList::OutlineRect(int x1, int y1, int x2, int y2, BarColor color)
{
    // The corners go round the rectangle in order, since an outline joins neighbouring points; two
    // opposite corners, as FillRect stores them, would not do.
    Outline({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}, color);
}

void ButtonBarDrawList::Outline(std::vector<std::pair<int, int>> points, BarColor color)
{
    shapes.push_back({BarShape::Kind::Outline, color, std::move(points), {}, 0});
}

void ButtonBarDrawList::Line(int x1, int y1, int x2, int y2, BarColor color)
{
    shapes.push_back({BarShape::Kind::Line, color, {{x1, y1}, {x2, y2}}, {}, 0});
}

void ButtonBarDrawList::Text(int x, int y, std::string text, BarColor color, int font)
{
    // The single point is the position of the text. Only this kind carries a text and a font; the
    // other kinds leave them empty and 0.
    shapes.push_back({BarShape::Kind::Text, color, {{x, y}}, std::move(text), font});
}

// ---- The base of the buttons ----

ButtonBarServices& PYMDisplayButton::Services() const
{
    return bar.Services();
}

// Stores the position as well as drawing the frame. CenteredX, the rest of a button's Draw and the
// later OnClick all measure from x and y, so a button that is shown must call this before it
// places anything else.
void PYMDisplayButton::DrawFrame(int atX, int atY, ButtonBarDrawList& list)
{
    x = atX;
    y = atY;
    list.FillRect(x, y, x + width, y + kHeight, kBackground);
    // The top edge ends at x + width + 1, one pixel past the button's width; Layout counts that
    // extra pixel too.
    list.Outline({{x + width + 1, y + kHeight}, {x, y + kHeight}, {x, y}, {x + width, y}}, kBorder);
}

// Estimates the text width from its length in bytes instead of measuring it. For the 13 characters
// of "SET PRIM FREQ" on a button 100 wide, 13 * 7 / 2 is 45, so the text starts at x + 50 - 45 = x
// + 5. A text wider than the button starts left of it.
int PYMDisplayButton::CenteredX(const std::string& text) const
{
    return x + width / 2 - static_cast<int>(text.size()) * kCharWidth / 2;
}

// ---- The buttons ----

// Shown while a conflict alert is pending; a click silences it.
class PYMDisplayButtonSilenceCA final : public PYMDisplayButton {
public:
    explicit PYMDisplayButtonSilenceCA(PYMDisplayButtonBar& bar) : PYMDisplayButton(bar, 130) {}

    // As in every button, the result is the width taken, or 0 when the button is hidden. A hidden
    // button adds no shapes and leaves no gap, and HitTest skips it.
    int Draw(int atX, int atY, ButtonBarDrawList& list) override
    {
        if (!Services().IsAlertPending())
            return 0;
        DrawFrame(atX, atY, list);
        const std::string alert = "CONFLICT ALERT!";
        list.Text(CenteredX(alert) + 1, y + 26, alert, bar.InFirstHalfSecond() ? kRed : kDarkRed);
        const std::string silence = "CLICK TO SILENCE";
        list.Text(CenteredX(silence) + 1, y + 10, silence, kWhite);
        return width;
    }

    void OnClick(int, int) override
    {
        // Asked again because the click is matched against the last layout, and the alert may have
        // ended since then.
        if (Services().IsAlertPending())
            Services().SilenceAlert();
    }
};

// Handoff offers, messages (never lit), chat and requests.
class PYMDisplayButtonReminderLights final : public PYMDisplayButton {
public:
    explicit PYMDisplayButtonReminderLights(PYMDisplayButtonBar& bar) : PYMDisplayButton(bar, 43) {}

    int Draw(int atX, int atY, ButtonBarDrawList& list) override
    {
        if (!Services().GetBool("DispBtnReminders"))
            return 0;
        DrawFrame(atX, atY, list);
        // The lamps are lit in the second half of each second, opposite to the bright phase of the
        // conflict alert. The fills are added before the outlines and letters, so that drawing in
        // list order leaves those on top.
        if (!bar.InFirstHalfSecond()) {
            if (Services().AnyHandoffOffer())
                list.FillRect(x + 5, y + 25, x + 19, y + 39, FromColorRef(Services().HandoffColor()));
            if (Services().HasUnreadChat())
                list.FillRect(x + 5, y + 5, x + 19, y + 19, BarColor{90, 172, 255});
            if (Services().HasRequests())
                list.FillRect(x + 25, y + 5, x + 39, y + 19, BarColor{230, 0, 0});
        }
        list.OutlineRect(x + 4, y + 24, x + 20, y + 39, kGrey);
        list.OutlineRect(x + 24, y + 24, x + 40, y + 39, kGrey);
        list.OutlineRect(x + 4, y + 4, x + 20, y + 19, kGrey);
        list.OutlineRect(x + 24, y + 4, x + 40, y + 19, kGrey);
        list.Text(x + 9, y + 28, "H", kWhite);
        list.Text(x + 29, y + 28, "M", kWhite);
        list.Text(x + 9, y + 8, "C", kWhite);
        list.Text(x + 29, y + 8, "R", kWhite);
        return width;
    }

    // Does nothing, but HitTest still returns true for a click here, as the button was hit.
    void OnClick(int, int) override {}
};

// UTC time, own callsign and primary frequency; a click shows or hides the comms panel.
class PYMDisplayButtonClock final : public PYMDisplayButton {
public:
    explicit PYMDisplayButtonClock(PYMDisplayButtonBar& bar) : PYMDisplayButton(bar, 100) {}

    int Draw(int atX, int atY, ButtonBarDrawList& list) override
    {
        ButtonBarServices& services = Services();
        if (!services.GetBool("DispBtnClock"))
            return 0;
        DrawFrame(atX, atY, list);
        const std::string time = services.UtcTimeText();
        list.Text(CenteredX(time), y + kLine1, time,
                  services.IsBreakRequested() ? BarColor{235, 51, 153} : kWhite);

        const std::string callsign = services.GetString("Callsign");
        BarColor callsignColor = kWhite;
        // The help colour holds for half of each second only. In the other half the next test
        // decides, so a user who both requests help and rejects messages sees the callsign
        // alternate between orange and red.
        if (services.IsHelpRequested() && bar.InFirstHalfSecond())
            callsignColor = {255, 140, 60};
        else if (services.IsRejectingMessages())
            callsignColor = {235, 0, 0};
        list.Text(CenteredX(callsign), y + kLine2, callsign, callsignColor);

        // The frequency is an integer in thousandths, so 121500 shows as 121.500; 0 means that
        // none is set and gives the prompt instead.
        const int primary = services.PrimaryFrequency();
        const std::string frequency = primary != 0 ? FormatFixed(primary / 1000.0, 3) : "SET PRIM FREQ";
        list.Text(CenteredX(frequency) - 1, y + kLine3, frequency, kRed);
        return width;
    }

    void OnClick(int, int) override
    {
        // The panel changes first, so the menus are refreshed from its new state.
        Services().ToggleCommsPanel();
        Services().RefreshMenus();
    }
};

// The main scope's altitude filters.
class PYMDisplayButtonFilterToggle final : public PYMDisplayButton {
public:
    explicit PYMDisplayButtonFilterToggle(PYMDisplayButtonBar& bar) : PYMDisplayButton(bar, 73) {}

    int Draw(int atX, int atY, ButtonBarDrawList& list) override
    {
        if (!Services().GetBool("DispBtnFilters"))
            return 0;
        DrawFrame(atX, atY, list);
        list.Text(x + 10, y + 26, "FILTERS:", kWhite);
        if (Services().AreFiltersActive())
            list.Text(x + 30, y + 10, "ON", kGreen);
        else
            list.Text(x + 27, y + 10, "OFF", kRed);
        return width;
    }

    void OnClick(int, int) override
    {
        // Toggled before the menu update, which then finds the new state. The button itself needs
        // no update, as it asks for the state at its next draw.
        Services().ToggleFilters();
        Services().UpdateMainMenu();
    }
};

// The main scope's quicklook.
class PYMDisplayButtonQuicklook final : public PYMDisplayButton {
public:
    explicit PYMDisplayButtonQuicklook(PYMDisplayButtonBar& bar) : PYMDisplayButton(bar, 40) {}

    int Draw(int atX, int atY, ButtonBarDrawList& list) override
    {
        if (!Services().GetBool("DispBtnQuicklook"))
            return 0;
        DrawFrame(atX, atY, list);
        list.Text(x + 11, y + 26, "QL:", kWhite);
        if (Services().IsQuicklookOn())
            list.Text(x + 13, y + 10, "ON", kGreen);
        else
            list.Text(x + 10, y + 10, "OFF", kRed);
        return width;
    }

    void OnClick(int, int) override
    {
        Services().ToggleQuicklook();
        Services().UpdateMainMenu();
    }
};

// A two- or three-minute countdown.
class PYMDisplayButtonTimer final : public PYMDisplayButton {
public:
    explicit PYMDisplayButtonTimer(PYMDisplayButtonBar& bar) : PYMDisplayButton(bar, 86) {}

    int Draw(int atX, int atY, ButtonBarDrawList& list) override
    {
        ButtonBarServices& services = Services();
        if (!services.GetBool("DispBtnTimer"))
            return 0;
        DrawFrame(atX, atY, list);
        // Idle: shows the two choices. OnClick tests these same rectangles, so a change to one of
        // them must be made in both places.
        if (endTime == 0) {
            list.OutlineRect(x + 6, y + 6, x + 40, y + 37, kGreen);
            list.OutlineRect(x + 46, y + 6, x + 80, y + 37, kGreen);
            list.Text(x + 21, y + 24, "2", kWhite);
            list.Text(x + 13, y + 11, "min", kWhite);
            list.Text(x + 61, y + 24, "3", kWhite);
            list.Text(x + 53, y + 11, "min", kWhite);
            return width;
        }
        int64_t remaining = endTime - services.ElapsedMs();
        // The end is noticed only while drawing. Clearing endTime at once makes the message and
        // the sound come a single time; this draw still shows 0:00, and the next one returns to
        // the two choices.
        if (remaining < 0) {
            endTime = 0;
            services.ShowInfo("Countdown timer has expired.");
            services.PlaySettingSound("SoundReminder");
            remaining = 0;
        }
        // Whole seconds are cut off, not rounded: 119999 ms left gives 119 and shows as 1:59. The
        // last 999 ms therefore show as 0:00 before the countdown expires.
        const int seconds = static_cast<int>(remaining / 1000);
        char text[32];
        std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
        // The larger countdown font does not have the fixed character width that CenteredX
        // assumes, so the text is measured.
        const BarTextSize size = services.MeasureText(text, kCountdownFont);
        list.Text(x + width / 2 - size.width / 2, y + 10, text, kYellow, kCountdownFont);
        return width;
    }

    void OnClick(int clickX, int clickY) override
    {
        // A click anywhere on the button stops a running countdown. It returns here so that the
        // same click cannot also start a new one.
        if (endTime != 0) {
            endTime = 0;
            return;
        }
        // One second more than two minutes makes up for the cut-off seconds. Started at 5000, the
        // countdown ends at 126000; a draw at 5100 has 120900 ms left and shows 2:00, where an
        // exact two minutes would already show 1:59. The three-minute choice adds the same second.
        if (Inside(clickX, clickY, x + 6, y + 6, x + 40, y + 37))
            endTime = Services().ElapsedMs() + 121000;
        else if (Inside(clickX, clickY, x + 46, y + 6, x + 80, y + 37))
            endTime = Services().ElapsedMs() + 181000;
    }

private:
    // When the countdown ends, in ElapsedMs; 0 while idle.
    int64_t endTime = 0;
};

// The last ruler reading of the main scope; a click clears it.
class PYMDisplayButtonRuler final : public PYMDisplayButton {
public:
    explicit PYMDisplayButtonRuler(PYMDisplayButtonBar& bar) : PYMDisplayButton(bar, 86) {}

    int Draw(int atX, int atY, ButtonBarDrawList& list) override
    {
        if (!Services().GetBool("DispBtnRuler"))
            return 0;
        int heading = 0;
        double distance = 0.0;
        Services().GetRulerData(heading, distance);
        // A distance of exactly 0 stands for no reading. The button then takes no room, and those
        // after it move left.
        if (distance == 0.0)
            return 0;
        DrawFrame(atX, atY, list);
        list.Text(x + 8, y + kLine1, "Ruler Data", kWhite);
        char headings[32];
        // Shows the heading and its opposite, each padded to three digits: 90 gives H:090-270.
        // Above 180 the sum passes 360, which is why it is normalized.
        std::snprintf(headings, sizeof headings, "H:%03d-%03d", heading,
                      static_cast<int>(NormalizeHeading(heading + 180)));
        list.Text(CenteredX(headings), y + kLine2, headings, kYellow);
        const std::string range = "D:" + FormatFixed(distance, 1);
        list.Text(CenteredX(range), y + kLine3, range, kYellow);
        return width;
    }

    // Writes the zero distance that Draw takes as no reading, so the button disappears at the next
    // layout.
    void OnClick(int, int) override { Services().SetRulerData(0, 0.0); }
};

// One receiving frequency of the comms panel.
class PYMDisplayButtonFreq final : public PYMDisplayButton {
public:
    PYMDisplayButtonFreq(PYMDisplayButtonBar& bar, int row) : PYMDisplayButton(bar, 89), row(row) {}

    int Draw(int atX, int atY, ButtonBarDrawList& list) override
    {
        ButtonBarServices& services = Services();
        if (!services.GetBool("DispBtnFreqs"))
            return 0;
        DrawFrame(atX, atY, list);
        // The row number is part of the setting's name, so each button reads its own entry, and a
        // changed frequency shows without rebuilding the buttons.
        const int frequency = services.GetInt("CommsEntryFreq" + FormatInt(row));
        list.Text(x + 9, y + 27, FormatFixed(frequency / 1000.0, 3), BarColor{235, 235, 0});
        list.Text(x + 6, y + 9, "TXT ONLY", kLightGrey);
        // The RX lamp is always lit, because buttons are made only for the rows that ReceiveRows
        // lists; the TX lamp depends on the row's transmit box at each draw.
        list.FillRect(x + 67, y + 5, x + 85, y + 19, kDarkGreen);
        if (services.IsTransmitChecked(row))
            list.FillRect(x + 67, y + 25, x + 85, y + 39, kDarkGreen);
        list.OutlineRect(x + 66, y + 24, x + 86, y + 39, kGrey);
        list.OutlineRect(x + 66, y + 4, x + 86, y + 19, kGrey);
        list.Text(x + 69, y + 28, "TX", kWhite);
        list.Text(x + 69, y + 8, "RX", kWhite);
        return width;
    }

    void OnClick(int, int) override {}

private:
    int row;
};

// One monitored weather station: wind and altimeter, and its report below on a click.
class PYMDisplayButtonWX final : public PYMDisplayButton {
public:
    PYMDisplayButtonWX(PYMDisplayButtonBar& bar, std::string station)
        : PYMDisplayButton(bar, 100), station(std::move(station))
    {
    }

    int Draw(int atX, int atY, ButtonBarDrawList& list) override
    {
        ButtonBarServices& services = Services();
        if (!services.GetBool("DispBtnWXStations"))
            return 0;
        DrawFrame(atX, atY, list);
        const std::string title = station + " WX";
        list.Text(CenteredX(title), y + kLine1, title, kWhite);

        // A changed report blinks between bright white and green, and stays green once the changed
        // flags are cleared.
        const BarColor color =
            services.IsMetarChanged(station) && bar.InFirstHalfSecond() ? kBrightWhite : kGreen;
        const std::string windText = services.GetWindText(station);
        const std::string wind = "Wind " + (windText.empty() ? std::string("-----") : windText);
        list.Text(CenteredX(wind), y + kLine2, wind, color);
        const std::string altimeterText = services.GetAltimeter(station);
        const std::string altimeter = std::string(services.IsAltimeterHpa(station) ? "QNH" : "Alt") + " " +
                                      (altimeterText.empty() ? std::string("----") : altimeterText);
        list.Text(CenteredX(altimeter), y + kLine3, altimeter, color);

        // The shown station is compared by name, so at most one station's report is open at a time
        // and it stays open when the buttons are rebuilt.
        if (PYMDisplayButtonBar::ShownMetarStation() == station) {
            const std::string metar = services.GetMetar(station);
            if (!metar.empty())
                DrawMetarBox(metar, list);
        }
        return width;
    }

    void OnClick(int, int) override
    {
        ButtonBarServices& services = Services();
        std::string& shown = PYMDisplayButtonBar::ShownMetarStation();
        // The order of the tests decides what a click means. Alt removes the station whatever its
        // state. A changed report is only acknowledged, so it takes a second click to open it.
        // After that, clicks open and close the report in turn.
        if (services.IsAltDown())
            services.RemoveWeatherStation(station);
        else if (services.IsMetarChanged(station))
            services.ClearMetarChangedFlags();
        else if (shown == station)
            shown.clear();
        else {
            services.ShowMetarText(station);
            shown = station;
        }
    }

private:
    // Hangs the report below the button, centred on it, then shifts it sideways to fit the
    // viewport. The box lies outside the area that HitTest accepts, so clicks on it are not taken
    // by the bar.
    void DrawMetarBox(const std::string& metar, ButtonBarDrawList& list) const
    {
        const BarTextSize size = Services().MeasureText(metar, 2);
        // The text gets a margin of 4 on both sides. With x = 50, a button 100 wide and a text 300
        // wide, the box runs from 50 - 100 - 4 = -54 to 254.
        int boxLeft = x - (size.width - width) / 2 - 4;
        int boxRight = boxLeft + size.width + 8;
        const int boxBottom = y - size.height - 11;
        const int boxTop = y - 7;
        const int viewportWidth = bar.ViewportWidth();
        // Moves both edges by the same amount, which keeps the box's width and leaves a gap of 4.
        // In a viewport 800 wide, a box from 596 to 904 moves by 108, to 488 and 796.
        if (boxRight > viewportWidth) {
            boxLeft -= boxRight - (viewportWidth - 4);
            boxRight = viewportWidth - 4;
        }
        // Comes after the right-hand correction, so a box too wide for the viewport keeps its
        // beginning in view and runs off on the right. The box from -54 to 254 becomes 4 to 312,
        // still 308 wide.
        if (boxLeft < 0) {
            boxRight += -boxLeft + 4;
            boxLeft = 4;
        }
        list.FillRect(boxLeft, boxBottom, boxRight, boxTop, kBackground);
        list.OutlineRect(boxLeft, boxBottom, boxRight, boxTop, kBorder);
        // Two lines side by side make a connector two pixels wide from the button down to the box.
        list.Line(x + width / 2, y, x + width / 2, y - 7, kBorder);
        list.Line(x + width / 2 + 1, y, x + width / 2 + 1, y - 7, kBorder);
        list.Text(boxLeft + 4, boxBottom + 4, metar, kGreen);
    }

    std::string station;
};

// ---- The bar ----

PYMDisplayButtonBar::PYMDisplayButtonBar(ButtonBarServices& services) : services(services)
{
    // The order here is the order on screen from left to right. The alert button comes first, so
    // its appearance pushes all the others to the right.
    fixedButtons.push_back(std::make_unique<PYMDisplayButtonSilenceCA>(*this));
    fixedButtons.push_back(std::make_unique<PYMDisplayButtonReminderLights>(*this));
    fixedButtons.push_back(std::make_unique<PYMDisplayButtonClock>(*this));
    fixedButtons.push_back(std::make_unique<PYMDisplayButtonFilterToggle>(*this));
    fixedButtons.push_back(std::make_unique<PYMDisplayButtonQuicklook>(*this));
    fixedButtons.push_back(std::make_unique<PYMDisplayButtonTimer>(*this));
    fixedButtons.push_back(std::make_unique<PYMDisplayButtonRuler>(*this));
    // Layout writes the widths by index, so this list must be as long as the list of buttons.
    // Zeros keep the buttons from being hit before the first layout.
    fixedWidths.assign(fixedButtons.size(), 0);
}

PYMDisplayButtonBar::~PYMDisplayButtonBar() = default;

std::string& PYMDisplayButtonBar::ShownMetarStation()
{
    // One value for the whole program, not one for each bar: opening a report in one bar also
    // opens it in any other bar that shows the station.
    static std::string station;
    return station;
}

bool PYMDisplayButtonBar::InFirstHalfSecond() const
{
    // Everything that blinks uses this one clock and so stays in step: 12300 ms is in the first
    // half, 12700 ms is not.
    return services.ElapsedMs() % 1000 < 500;
}

void PYMDisplayButtonBar::RebuildDynamicButtons()
{
    // A rebuild destroys the dynamic buttons, and one of them may be running its OnClick right
    // now, with its own station text handed to a service. The request is only noted, and HitTest
    // carries it out after the click.
    if (inClick) {
        rebuildPending = true;
        return;
    }
    dynamicButtons.clear();
    for (int row : services.ReceiveRows())
        dynamicButtons.push_back(std::make_unique<PYMDisplayButtonFreq>(*this, row));
    for (const std::string& station : services.WeatherStations())
        dynamicButtons.push_back(std::make_unique<PYMDisplayButtonWX>(*this, station));
    // The new buttons have no position yet; width 0 keeps clicks off them until the next layout.
    dynamicWidths.assign(dynamicButtons.size(), 0);
}

// Feeds each shape in list order, with every field that it holds, so a change of colour, position,
// text or order changes what is hashed. A field added to BarShape must be added here too, or a
// change in it goes unnoticed.
void ButtonBarDrawList::AddTo(FrameHash& hash) const
{
    for (const BarShape& shape : shapes) {
        hash.Add(static_cast<int>(shape.kind));
        hash.Add(static_cast<unsigned>(shape.color.r << 24 | shape.color.g << 16 | shape.color.b << 8 | shape.color.a));
        // The number of points goes in before the points, which marks where they end and the text
        // begins.
        hash.Add(static_cast<uint64_t>(shape.points.size()));
        for (const auto& [x, y] : shape.points) {
            hash.Add(x);
            hash.Add(y);
        }
        hash.Add(std::string_view(shape.text));
        hash.Add(shape.font);
    }
}

ButtonBarDrawList PYMDisplayButtonBar::Layout(int width, int height)
{
    ButtonBarDrawList list;
    // Stored before the buttons draw, because the weather report box needs the viewport's width to
    // stay inside it.
    viewportWidth = width;
    int x = kMargin;
    const int y = height - kHeight - kMargin;
    auto place = [&](std::vector<std::unique_ptr<PYMDisplayButton>>& buttons, std::vector<int>& widths) {
        for (size_t i = 0; i < buttons.size(); ++i) {
            const int drawn = buttons[i]->Draw(x, y, list);
            // The recorded width includes the frame's extra pixel: a button 100 wide counts as
            // 101, and the next one starts at x + 101 + kSpacing. HitTest must step by the same
            // sum, or clicks would drift off the buttons.
            widths[i] = drawn != 0 ? drawn + 1 : 0;
            if (drawn != 0)
                x += drawn + 1 + kSpacing;
        }
    };
    place(fixedButtons, fixedWidths);
    place(dynamicButtons, dynamicWidths);
    left = kMargin;
    bottom = y;
    top = y + kHeight;
    // Takes back the spacing added after the last button, so that the bar ends with its frame.
    right = x - kSpacing;
    return list;
}

bool PYMDisplayButtonBar::HitTest(int x, int y)
{
    // A quick test against the whole bar; the gaps between buttons pass it and are sorted out
    // below.
    if (x < left || x > right || y < bottom || y > top)
        return false;
    // Shared by both searches: the dynamic buttons continue from where the fixed ones ended, as
    // they do in Layout.
    int c = left;
    auto find = [&](std::vector<std::unique_ptr<PYMDisplayButton>>& buttons,
                    const std::vector<int>& widths) -> PYMDisplayButton* {
        for (size_t i = 0; i < buttons.size(); ++i) {
            const int d = widths[i];
            // A hidden button got no spacing in Layout either, so it must not move c.
            if (d == 0)
                continue;
            if (x >= c && x <= c + d - 1)
                return buttons[i].get();
            c += d + kSpacing;
        }
        return nullptr;
    };
    PYMDisplayButton* hit = find(fixedButtons, fixedWidths);
    if (hit == nullptr)
        hit = find(dynamicButtons, dynamicWidths);
    if (hit == nullptr)
        return false;
    // From here until OnClick returns, RebuildDynamicButtons only notes the request, which keeps
    // the button that was hit alive.
    inClick = true;
    hit->OnClick(x, y);
    inClick = false;
    // Done after inClick is cleared, or the call would merely note the request again. The button
    // that hit points to may be gone afterwards, so it must not be used below.
    if (rebuildPending) {
        rebuildPending = false;
        RebuildDynamicButtons();
    }
    return true;
}
