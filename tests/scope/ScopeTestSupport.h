#pragma once
// A display that a scope can live in without a window: it records what the
// scope asks of it, has no GL context (so nothing is drawn), and can name
// another scope as the main one. With the fixture come a settings
// store, a data folder, a recorder of the message outputs and message boxes.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/DataFolder.h"
#include "scope/PYMDisplayScope.h"
#include "settings/PYMProfile.h"
#include "tests/support/TestSupport.h"
#include "util/DisplayServices.h"
#include "util/MessageBox.h"

namespace test {

class FakeScopeHost : public ScopeHost {
public:
    void RequestRender(bool relayout) override { renders.push_back(relayout); }
    void UpdateMenu() override { ++menuUpdates; }
    void UpdateTitle() override { ++titleUpdates; }
    bool IsMain() const override { return isMain; }
    std::string GetColorProfileName() const override { return colourProfile; }
    bool MakeCurrent() override { return false; }
    void SwapBuffers() override {}
    ClientSize GetClientSize() const override { return client; }
    unsigned GetFontListBase(int) const override { return 0; }
    const BitmapFontLists* GetFontLists(int) const override { return nullptr; }
    TextImages* GetTextImages(int) const override { return nullptr; }
    int MeasureTextWidth(const std::string&, int) const override { return 0; }
    std::optional<int> RadioHistoryTopEdge() const override { return std::nullopt; }
    bool SetClipboardText(const std::string& text) override
    {
        if (clipboardOpens)
            clipboard = text;
        return clipboardOpens;
    }
    void SetCursor(ScopeCursorKind cursor) override { cursors.push_back(cursor); }
    void* MessageBoxOwner() const override { return nullptr; }
    PYMDisplayScope* MainScope() const override { return mainScope; }
    std::string ASELCallsign() const override { return asel; }
    PYMDisplayScope* DraggedNoteScope() const override { return dragged; }
    void SetDraggedNoteScope(PYMDisplayScope* scope) override { dragged = scope; }
    std::string MainCommandLineText() const override { return commandLine; }
    void SetMainCommandLineText(const std::string& text) override { commandLine = text; }
    void AddToMainCommandHistory(const std::string& text) override { history.push_back(text); }
    void ArmStickyNoteMenu(int x, int y, int64_t noteId) override
    {
        noteMenus.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(noteId));
    }
    void SetASELCallsign(const std::string& callsign) override { asel = callsign; }
    bool IsSeeAll() const override { return seeAll; }
    void OnAircraftClicked(const std::string& callsign) override { clicked.push_back(callsign); }
    void ArmAircraftMenu(int x, int y, const std::string& callsign) override
    {
        menus.push_back(callsign + " " + std::to_string(x) + "," + std::to_string(y));
    }

    bool isMain = true;
    std::string colourProfile = "Default";
    ClientSize client{800, 600};
    PYMDisplayScope* mainScope = nullptr;
    PYMDisplayScope* dragged = nullptr;
    std::string asel;
    std::string commandLine;
    std::vector<std::string> history;
    std::vector<std::string> noteMenus;
    bool seeAll = false;
    std::vector<std::string> clicked;  // OnAircraftClicked
    std::vector<std::string> menus;    // ArmAircraftMenu: "callsign x,y"
    bool clipboardOpens = true;
    std::string clipboard;
    std::vector<bool> renders;
    std::vector<ScopeCursorKind> cursors;
    int menuUpdates = 0;
    int titleUpdates = 0;
};

// A filled square of one colour, the half-width from its centre in scene
// degrees, put in place of a layer's geometry.
inline void SetSquareLayer(PYMDisplayScope& scope, GeographyLayer layer, GeoPoint centre, double halfWidth,
                           ColourBytes colour, double depth = 0.5)
{
    const GeoPoint corners[4] = {{centre.x - halfWidth, centre.y - halfWidth},
                                 {centre.x + halfWidth, centre.y - halfWidth},
                                 {centre.x + halfWidth, centre.y + halfWidth},
                                 {centre.x - halfWidth, centre.y + halfWidth}};
    GeographyLayout layout;
    layout.regions.push_back({corners, depth, colour});
    scope.SetLayerLayoutForTesting(layer, std::move(layout));
}

// A mouse event at a client pixel with no button or key held.
inline MouseMessage At(int x, int y, uint32_t flags = 0)
{
    return MouseMessage{flags, x, y};
}

// A sector around 40 N 74 W whose names overlap across kinds.
inline constexpr const char* kScopeSector =
    "[INFO]\n"
    "Scope Test\nTST_CTR\nKTST\nN040.00.00.000\nW074.00.00.000\n60\n45\n-13\n1\n\n"
    "[VOR]\n"
    "DUO 113.100 N040.30.00.000 W074.00.00.000\n"
    "VFX 114.000 N040.10.00.000 W074.10.00.000\n"
    "[NDB]\n"
    "FXN 350 N039.50.00.000 W073.50.00.000\n"
    "ONLY 360 N039.40.00.000 W073.40.00.000\n"
    "[FIXES]\n"
    "VFX N041.00.00.000 W075.00.00.000\n"
    "FXN N041.10.00.000 W075.10.00.000\n"
    "ALPHA N040.20.00.000 W073.40.00.000\n"
    "BRAVO N040.30.00.000 W073.30.00.000\n"
    "[AIRPORT]\n"
    "DUO 118.000 N040.40.00.000 W074.20.00.000 C\n"
    "KTST 118.500 N040.00.00.000 W074.00.00.000 C\n"
    "KDST 119.000 N040.50.00.000 W073.20.00.000 C\n";

// Another sector with the same fixes around 41 N 75 W.
inline constexpr const char* kOtherSector =
    "[INFO]\n"
    "Other Sector\nOTH_CTR\nKOTH\nN041.00.00.000\nW075.00.00.000\n60\n45\n0\n1\n\n"
    "[FIXES]\n"
    "ALPHA N040.20.00.000 W073.40.00.000\n";

class ScopeTest : public ::testing::Test {
protected:
    ScopeTest()
    {
        SetDataFolder(dir.path());
        gProfile = &profile;
        SetDisplayServices(&messages);
        SetMessageBoxHandler([this](const MessageBoxRequest& request) {
            boxes.push_back(request);
            return MessageAnswer::Ok;
        });
        dir.Write("scope.sct", kScopeSector);
        dir.Write("other.sct", kOtherSector);
        SetLongitudeScale(1.0);
    }
    ~ScopeTest() override
    {
        SetMessageBoxHandler(nullptr);
        SetDisplayServices(nullptr);
        gProfile = nullptr;
        SetLongitudeScale(1.0);
    }

    // A display record centred on the sector centre at 1 NM per pixel.
    DisplaySettings Settings(const std::string& sectorFile = "scope.sct") const
    {
        DisplaySettings s;
        s.centerLon = -74.0;
        s.centerLat = 40.0;
        s.ringLon = 0.0;
        s.ringLat = 0.0;
        s.zoom = 1.0;
        s.sectorFile = sectorFile.empty() ? std::string() : dir.File(sectorFile);
        return s;
    }

    std::vector<std::string> Lines(MessageKind kind) const
    {
        std::vector<std::string> texts;
        for (const MessageLine& line : messages.Lines()) {
            if (line.kind == kind)
                texts.push_back(line.text);
        }
        return texts;
    }

    TempDir dir;
    PYMProfile profile;
    RecordingDisplayServices messages;
    std::vector<MessageBoxRequest> boxes;
    ScopedManualClock clock;
};

}  // namespace test
