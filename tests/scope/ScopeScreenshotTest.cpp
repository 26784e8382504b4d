// Pictures of a scope holding the generated 3 MB extended sector, with
// traffic tools on it, at three zooms and with the map layers on and off;
// left in the build folder for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <wx/image.h>

#include "model/PYMAircraftDB.h"
#include "scope/PYMDisplayScope.h"
#include "tests/scope/GlScopeHost.h"
#include "tests/scope/ScopeTestSupport.h"
#include "tests/support/SectorFixture.h"

namespace {

using namespace test;

// Builds one scope on an offscreen GL host, gives it traffic, a separation link, an anchor and
// mouse input, then photographs it four times. Each shot sets zoom, centre and layers on that same
// scope, so layer state carries over from one shot to the next. The captured pixels go through
// CountLit, which only proves that something was drawn, and SavePicture, which writes the PNG. The
// aircraft database is a local reached through a global pointer, so teardown order matters at the
// end.
constexpr int kWidth = 1000;
constexpr int kHeight = 700;

bool SavePicture(const std::vector<uint8_t>& rgb, const std::string& name)
{
    wxImage image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The captured rows run bottom to top while wxImage counts from the top, so image row
            // 0 reads buffer row 699. Without the flip the picture would be upside down. The
            // buffer must hold kWidth * kHeight * 3 bytes, 2,100,000 here.
            size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 3;
            image.SetRGB(x, y, rgb[i], rgb[i + 1], rgb[i + 2]);
        }
    }
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler());
    std::filesystem::path path = std::filesystem::path(PYM_BUILD_DIR) / name;
    return image.SaveFile(path.string(), wxBITMAP_TYPE_PNG);
}

int CountLit(const std::vector<uint8_t>& rgb)
{
    int n = 0;
    // A pixel counts when its three channels OR'ed together exceed 16: (17, 0, 0) is lit, (16, 0,
    // 0) is not, but (16, 1, 0) is, since the OR gives 17.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        n += (rgb[i] | rgb[i + 1] | rgb[i + 2]) > 16 ? 1 : 0;
    return n;
}

class ScopeScreenshotTest : public ScopeTest {};

TEST_F(ScopeScreenshotTest, ThreeZoomsWithLayersOnAndOff)
{
    ASSERT_TRUE(WriteSectorFixture(dir.File("terminal.sct2"), {3 * 1024 * 1024}));
    const GeoPoint centre{kSectorFixtureCentreLongitude, kSectorFixtureCentreLatitude};
    profile.SetInt("VisRange", 40);
    PYMAircraftDB aircraft;
    gAircraftDB = &aircraft;
    auto add = [&aircraft](const std::string& callsign, double lon, double lat, int speed, double heading) {
        PositionReport report;
        report.longitude = lon;
        report.latitude = lat;
        report.altitude = 8000;
        report.groundSpeed = speed;
        report.heading = heading;
        aircraft.OnPositionReport(callsign, report, false);
    };
    add("AAL123", centre.x - 0.4, centre.y + 0.1, 280, 100);
    add("UAL456", centre.x + 0.3, centre.y + 0.25, 300, 230);
    add("DAL789", centre.x + 0.1, centre.y - 0.3, 250, 10);

    GlScopeHost host(kWidth, kHeight, 30, 30);
    ASSERT_TRUE(host.IsUsable());
    host.radioHistoryTop = 0;
    DisplaySettings settings;
    settings.sectorFile = dir.File("terminal.sct2");
    settings.centerLon = centre.x;
    settings.centerLat = centre.y;
    settings.zoom = 0.5;
    // The three bits that the shots switch, 0x2000000, 0x4000000 and 0x2, are all set in this
    // mask.
    settings.toggles = 0x3FCC40E | 0x1 | 0x80 | 0x10000 | 0x20000 | 0x4000000 | 0x8000000 | 0x800 | 0x1000;
    auto scope = std::make_unique<PYMDisplayScope>(&host, settings);
    host.Attach(scope.get());
    ASSERT_FALSE(scope->GetSectorData().regions.empty());
    ASSERT_FALSE(scope->GetSectorData().labels.empty());

    // The tools of a busy minute.
    scope->AddSeparationLink("AAL123", "UAL456");
    scope->ShowClosestApproach("AAL123", "UAL456");
    ScopeAnchor anchor;
    anchor.callsign = "DAL789";
    anchor.position = {0.05, 0.15};
    scope->SetAnchor(anchor);
    scope->SetVisibilityCenter(1, {centre.x + 0.5, centre.y - 0.2});
    scope->RelayoutView();
    scope->OnMouseMove(At(300, 500));
    scope->OnLButtonDblClk(At(300, 500));
    scope->OnMouseMove(At(420, 430));

    struct Shot {
        const char* name;
        double zoom;
        // Bits that must be off in this shot; 0 asks for all three switched layers on.
        uint32_t toggleOff;
    } shots[] = {
        {"scope-wide.png", 0.5, 0},
        {"scope-terminal.png", 0.1, 0},
        {"scope-airport.png", 0.012, 0},
        {"scope-terminal-layers-off.png", 0.1, 0x2000000 | 0x4000000 | 0x2},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        scope->SetZoom(shot.zoom);
        scope->SetCenter({0.0, 0.0});
        for (int id : {40050, 40051, 144}) {
            uint32_t bit = id == 40050 ? 0x2000000u : id == 40051 ? 0x4000000u : 0x2u;
            bool wantOn = (shot.toggleOff & bit) == 0;
            // ToggleLayer flips a layer, so it is called only when the current state differs from
            // the wanted one. Calling it regardless would undo the state left by the shot before.
            if (((scope->GetDisplayToggles() & bit) != 0) != wantOn)
                scope->ToggleLayer(id);
        }
        std::vector<uint8_t> rgb = host.Capture(true);
        EXPECT_GT(CountLit(rgb), 500);
        EXPECT_TRUE(SavePicture(rgb, shot.name));
    }
    // The host drops its pointer before the scope dies, and the context is made current first
    // because GL calls during destruction need one. The global is cleared last, before the local
    // database goes out of scope.
    host.Attach(nullptr);
    host.MakeCurrent();
    scope.reset();
    gAircraftDB = nullptr;
}

}  // namespace
