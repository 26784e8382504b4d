/*
 * Lets tests drive the strip bay without a window, a network or a font. The bay asks the host for
 * flight data, which comes from maps the test fills, and the requests it makes are written as text
 * lines that Take hands over and clears. Each render goes to the view, which lays the bay out
 * again at once if a bay is attached. The editor and the menu call functions the test supplies,
 * and these run inside the bay's own call, so they can change the bay while it waits.
 */
#pragma once
// Fakes for the strip bay's logic: a host made of maps that records what the
// bay asks it to do, a view that lays the bay out on every render (so hit
// tests see fresh bounds) and answers the editor and the menu from the test,
// and a text measure of fixed widths.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/strips/StripBay.h"
#include "tools/strips/StripBayHost.h"

namespace test {

// "PYM Terminal" 7 pixels a character, 11 high; the label font 18 and 37.
class FixedMeasure : public StripTextMeasure {
public:
    // Width depends on the length alone, so expected positions can be worked out by hand: "ARR" is
    // 3 * 18 = 54 wide as a label and 21 in the other font.
    int TextWidth(StripFont font, const std::string& text) const override
    {
        return (font == StripFont::Label ? 18 : 7) * static_cast<int>(text.size());
    }
    int TextHeight(StripFont font) const override { return font == StripFont::Label ? 37 : 11; }
};

class FakeStripHost : public StripBayHost {
public:
    // A callsign without an entry still yields a usable plan, so a strip can be drawn for it.
    // HasFiledFlightPlan is what tells the two cases apart.
    FlightPlan GetFlightPlan(const std::string& callsign) override
    {
        auto found = plans.find(callsign);
        return found != plans.end() ? found->second : FlightPlan::Placeholder();
    }
    bool HasFiledFlightPlan(const std::string& callsign) override { return plans.count(callsign) != 0; }
    int GetTargetNumber(const std::string& callsign) override { return Value(targetNumbers, callsign); }
    int GetAssignedSquawk(const std::string& callsign) override { return Value(squawks, callsign); }
    int GetTemporaryAltitude(const std::string& callsign) override { return Value(temporaryAltitudes, callsign); }
    std::string GetScratchpad(const std::string& callsign) override
    {
        auto found = scratchpads.find(callsign);
        return found != scratchpads.end() ? found->second : std::string();
    }
    bool IsArrivalField(const std::string& airport) override { return arrivalFields.count(airport) != 0; }
    bool IsDepartureField(const std::string& airport) override { return departureFields.count(airport) != 0; }
    // A key that was not set reads as false, and the lookup adds it to the map.
    bool GetBool(const std::string& key) override { return bools[key]; }
    uint32_t GetColor(const std::string& key) override { return colors.count(key) != 0 ? colors[key] : 0x808080; }
    // Kept as a plain flag and not written to the calls, so Take does not reset it. Tests that
    // watch it set it to false themselves.
    void SetModified(bool flag) override { modified = flag; }
    bool IsValidAtc() override { return validAtc; }
    void RequestFlightPlan(const std::string& callsign) override { calls.push_back("plan request|" + callsign); }
    void SendStripPush(const std::string& callsign, const std::string& receiver, int type,
                       const std::vector<std::string>& annotations) override
    {
        // Each annotation adds a bar even when it is empty, so an empty list and a list of nine
        // empty texts give different lines.
        std::string line = "push|" + callsign + "|" + receiver + "|" + std::to_string(type);
        for (const std::string& note : annotations)
            line += "|" + note;
        calls.push_back(line);
    }
    std::vector<std::string> GetControllerList() override { return controllerList; }
    bool IsKnownController(const std::string& callsign) override { return knownControllers.count(callsign) != 0; }
    void ShowInfo(const std::string& text) override { calls.push_back("info|" + text); }
    void ShowError(const std::string& text) override { calls.push_back("error|" + text); }
    std::string GetASELCallsign() override { return asel; }
    void SelectAircraft(const std::string& callsign) override { calls.push_back("select|" + callsign); }
    void ShowFlightPlan(const std::string& callsign, bool activate) override
    {
        calls.push_back(std::string(activate ? "edit plan|" : "show plan|") + callsign);
    }

    // Every call so far, forgotten.
    std::vector<std::string> Take()
    {
        // Swapping with an empty list leaves nothing behind, so the next Take shows only what
        // happened since this one.
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    std::map<std::string, FlightPlan> plans;
    std::map<std::string, int> targetNumbers;
    std::map<std::string, int> squawks;
    std::map<std::string, int> temporaryAltitudes;
    std::map<std::string, std::string> scratchpads;
    std::set<std::string> arrivalFields;
    std::set<std::string> departureFields;
    std::map<std::string, bool> bools;
    std::map<std::string, uint32_t> colors;
    bool modified = false;
    bool validAtc = true;
    std::vector<std::string> controllerList;
    std::set<std::string> knownControllers;
    std::string asel;
    std::vector<std::string> calls;

private:
    // Missing keys give 0. The map is const, so find is used; the index operator would insert.
    static int Value(const std::map<std::string, int>& values, const std::string& key)
    {
        auto found = values.find(key);
        return found != values.end() ? found->second : 0;
    }
};

class FakeStripView : public StripBayView {
public:
    void Render(bool resized) override
    {
        ++renders;
        resizedRenders += resized ? 1 : 0;
        // The strips' bounds are set during layout. Without a fresh one here, a mouse test would
        // hit them where they stood before the last change.
        if (bay != nullptr)
            lastLayout = bay->Layout(measure);
    }
    void SetCursor(StripCursor shown) override { cursor = shown; }
    std::optional<std::string> EditAnnotationText(const std::string& text) override
    {
        editorTexts.push_back(text);
        // With no editor set the answer is an empty optional, which is distinct from an empty
        // text.
        return editor ? editor(text) : std::nullopt;
    }
    int ChooseFromContextMenu(const StripContextMenu& menu) override
    {
        // The menu is stored before the chooser runs, so a test can inspect it whatever the answer
        // was.
        menus.push_back(menu);
        return chooser ? chooser(menu) : 0;
    }

    // Not owned. It stays null until a test sets it, and a test that calls Layout itself can leave
    // it so.
    StripBay* bay = nullptr;
    FixedMeasure measure;
    StripDrawList lastLayout;
    int renders = 0;
    int resizedRenders = 0;
    StripCursor cursor = StripCursor::Arrow;
    std::vector<std::string> editorTexts;
    std::function<std::optional<std::string>(const std::string&)> editor;
    std::vector<StripContextMenu> menus;
    // Returns the command number. It runs while the bay is still inside its mouse handler.
    std::function<int(const StripContextMenu&)> chooser;
};

}  // namespace test
