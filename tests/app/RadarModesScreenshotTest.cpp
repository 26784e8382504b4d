// Every 2D radar mode over the same traffic the whole way in: a session loaded
// through the launcher with a generated sector, File > Connect... to the
// loopback server, which relays 57 pilots' reports (seven each, so that every
// target has a trail) and flight plans, and another controller, LON_CTR, who
// tracks a third of them and offers me one. I track another third, hand one
// off, and one of mine is in conflict; there are an emergency, a radio
// failure, an ident, a standby, a VFR flight, one without a flight plan. The
// display's Radar Mode menu then switches it through the modes; a picture of
// each is left in the build folder, and its pixels are checked where the
// symbols, returns and data blocks of the mode must be, in the mode's
// colours. TAAATS, meant for a light background, is shown with a colour
// profile that has one. It runs alone so that no other window covers the
// display.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/image.h>

#include "display/PYMDisplay.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMController.h"
#include "model/PYMControllerDB.h"
#include "net/PYMNetworkManager.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "resources/Resources.h"
#include "scope/PYMDisplayScope.h"
#include "scope/targets/PYMTargetManager.h"
#include "tests/app/SessionTestSupport.h"
#include "tests/display/DisplayFrames.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/SectorFixture.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr const char* kOther = "LON_CTR";
constexpr int kColumns = 8;
constexpr int kRows = 7;
constexpr int kGridPilots = kColumns * kRows;
// Pilots with a part of their own; the last one flies 4 NM south of the
// conflict pilot at its level and is not on the grid.
constexpr int kEmergency = 10;       // LON_CTR's, 7700
constexpr int kRadioFailure = 14;    // nobody's, 7600
constexpr int kIdent = 21;           // mine
constexpr int kStandby = 23;         // nobody's
constexpr int kVfr = 26;             // nobody's, VFR plan and code 1200
constexpr int kHandedOff = 30;       // mine, handed to LON_CTR
constexpr int kOffered = 31;         // LON_CTR's, offered to me
constexpr int kConflict = 33;        // mine
constexpr int kNoPlan = 41;          // nobody's
constexpr int kScratchpad = 42;      // mine, scratchpad and temporary altitude
constexpr int kPartner = kGridPilots;
constexpr int kPilots = kGridPilots + 1;

using test::ColourRef;
using test::CountIn;
using test::Rgb;
constexpr Rgb kSymbol{255, 255, 255};
constexpr Rgb kPosition{0, 255, 255};
constexpr Rgb kPrimary{255, 128, 0};
constexpr Rgb kTrail{160, 160, 160};
constexpr Rgb kTracked{0, 255, 0};
constexpr Rgb kUntracked{255, 255, 0};
constexpr Rgb kLimited{120, 170, 255};
constexpr Rgb kDanger{255, 0, 0};
constexpr Rgb kHandoff{200, 100, 255};
constexpr Rgb kVector{255, 200, 150};
constexpr Rgb kLight{140, 150, 160};
// The fixed colours of the Park Air and TAAATS modes.
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kPaleGreen{200, 255, 200};
constexpr Rgb kDarkBlue{0, 0, 188};


std::string Callsign(int i) { return test::PilotCallsign(i); }
std::string Hex(const std::string& bytes) { return test::HexBytes(bytes); }

bool IsMine(int i)
{
    return i < kGridPilots && i % 3 == 0;
}
bool IsOthers(int i)
{
    return i < kGridPilots && i % 3 == 1;
}

// The grid: 15 NM between columns and 9.5 NM between rows around the
// sector's centre; every report 0.6 NM further east.
constexpr double kDegreesPerNmEast = 1.0 / (60.0 * 0.68200);  // cos 47 degrees
double LatitudeOf(int i)
{
    if (i == kPartner)
        return LatitudeOf(kConflict) - 4.0 / 60.0;
    return kSectorFixtureCentreLatitude + ((kRows - 1) / 2.0 - i / kColumns + 0.1) * 9.5 / 60.0;
}
double LongitudeOf(int i, int round)
{
    if (i == kPartner)
        return LongitudeOf(kConflict, round);
    return kSectorFixtureCentreLongitude + ((i % kColumns) - (kColumns - 1) / 2.0 - 0.2) * 15.0 * kDegreesPerNmEast +
           round * 0.6 * kDegreesPerNmEast;
}
int AltitudeOf(int i, int round)
{
    if (i == kPartner)
        return AltitudeOf(kConflict, round);
    int base = 4000 + (i * 1700) % 30000;
    int climb = i % 4 == 0 ? 300 : i % 4 == 1 ? -300 : 0;
    return base + round * climb;
}

int SpeedOf(int i)
{
    return i == kPartner ? SpeedOf(kConflict) : 250 + (i * 37) % 200;
}

std::string Report(int i, int round)
{
    char mode = i == kIdent ? 'Y' : i == kStandby ? 'S' : 'N';
    int squawk = i == kEmergency ? 7700 : i == kRadioFailure ? 7600 : i == kVfr ? 1200 : 2001 + i;
    char line[160];
    std::snprintf(line, sizeof line, "@%c:%s:%04d:1:%.6f:%.6f:%d:%d:0:0", mode, Callsign(i).c_str(), squawk,
                  LatitudeOf(i), LongitudeOf(i, round), AltitudeOf(i, round), SpeedOf(i));
    return line;
}

std::string Reports(int round)
{
    std::string bytes;
    for (int i = 0; i < kPilots; ++i)
        bytes += Report(i, round) + "\r\n";
    return bytes;
}

std::string FlightPlan(int i)
{
    static const char* const kTypes[] = {"B738", "A320", "H/B744/L", "E145", "DH8D", "H/A388/L", "CRJ9"};
    const char* rules = i == kVfr ? "V" : "I";
    const char* type = i == kVfr ? "C172" : kTypes[i % 7];
    const char* voice = i == 45 ? "/t/" : "/v/";
    char line[200];
    std::snprintf(line, sizeof line, "$FP%s:*A:%s:%s:420:EDDF:1200:0:FL%03d:%s:1:10:3:0:EDDS:%s:DCT", Callsign(i).c_str(),
                  rules, type, 240 + (i % 8) * 20, i % 2 == 0 ? "EDDM" : "LSZH", voice);
    return line;
}

wxImage Picture(const std::string& name)
{
    return test::ScreenPicture(PYM_BUILD_DIR, name);
}

struct Mode {
    int command;  // of the Radar Mode menu
    int number;
    const char* name;
};

class RadarModesScreenshotTest : public ::testing::Test {
protected:
    void TearDown() override { test::EndSession(); }

    PYMTargetManager* Manager() const { return display->GetScope()->GetTargetManager(); }
    wxPoint Screen(int x, int y) const { return display->GetGLWindow()->ClientToScreen(wxPoint(x, y)); }
    wxPoint ScreenOfTarget(int i) const
    {
        PYMDisplayScope* scope = display->GetScope();
        GeoPoint origin = scope->GetSceneOrigin();
        GeoPoint position = gAircraftDB->FindAircraft(Callsign(i))->GetPosition(origin.x, origin.y);
        WindowPoint p = scope->WorldToWindowTopDown(position.x, position.y);
        return Screen(p.x, p.y);
    }
    // The screen box of the target's tag rectangle; empty when it has none.
    wxRect ScreenOfTag(int i) const
    {
        TagRect rect = Manager()->GetTagRect(Callsign(i));
        if (rect.IsEmpty())
            return wxRect();
        int height = display->GetScope()->GetViewportSize().height;
        wxPoint topLeft = Screen(rect.left, height - rect.top);
        return wxRect(topLeft.x, topLeft.y, rect.right - rect.left + 1, rect.top - rect.bottom + 1);
    }
    // A frame of what the test did so far, on the screen.
    void Frames() { ASSERT_TRUE(test::DrawOnScreen(*display)); }
    void Menu(int command)
    {
        wxCommandEvent event(wxEVT_MENU, MenuIdOfCommand(command));
        display->GetWindow()->GetEventHandler()->ProcessEvent(event);
    }

    // The callsigns of the pilots that fail a check, for the failure message.
    static std::string Failing(const std::function<bool(int)>& which, const std::function<bool(int)>& passes)
    {
        std::string failing;
        for (int i = 0; i < kPilots; ++i) {
            if (which(i) && !passes(i))
                failing += Callsign(i) + " ";
        }
        return failing;
    }
    // No two tag rectangles of the picture overlap: each data block reads.
    void ExpectTagsApart(const char* mode) const
    {
        for (int i = 0; i < kPilots; ++i) {
            wxRect a = ScreenOfTag(i);
            if (a.IsEmpty())
                continue;
            for (int j = i + 1; j < kPilots; ++j) {
                wxRect b = ScreenOfTag(j);
                EXPECT_FALSE(!b.IsEmpty() && a.Intersects(b)) << mode << ": tags of " << Callsign(i) << " and "
                                                              << Callsign(j) << " overlap";
            }
        }
    }

    PYMDisplay* display = nullptr;
    platform::MemorySecretStore secrets;
};

// Targets whose tags never blink nor change colour: not the emergency, the
// handoffs, the conflict pair, the standby.
bool Ordinary(int i)
{
    return i != kEmergency && i != kRadioFailure && i != kHandedOff && i != kOffered && i != kConflict &&
           i != kPartner && i != kStandby && i != kIdent;
}

TEST_F(RadarModesScreenshotTest, EveryModeOverTheSameTraffic)
{
    test::LoopbackNetwork network;
    ASSERT_NO_FATAL_FAILURE(test::StartLoopbackNetwork("127.3.0.4", network));
    test::PeerProcess& peer = *network.peer;

    test::TempDir dir;
    test::UseTestFolders(dir, secrets);
    ASSERT_FALSE(secrets.Store("profile:eddf_app", "secret"));
    ASSERT_TRUE(WriteSectorFixture(dir.File("traffic.sct2"), {1024 * 1024}));
    network.WriteServerFile(dir);
    auto targetColours = [](Rgb background) {
        return "ColorBackground=" + ColourRef(background) + "\r\nColorTargetSymbol=" + ColourRef(kSymbol) +
               "\r\nColorPositionSymbol=" + ColourRef(kPosition) + "\r\nColorPrimaryTarget=" + ColourRef(kPrimary) +
               "\r\nColorHistoryTrail=" + ColourRef(kTrail) + "\r\nColorTracked=" + ColourRef(kTracked) +
               "\r\nColorUntracked=" + ColourRef(kUntracked) + "\r\nColorLDB=" + ColourRef(kLimited) +
               "\r\nColorEmergency=" + ColourRef(kDanger) + "\r\nColorConflict=" + ColourRef(kDanger) +
               "\r\nColorHandoff=" + ColourRef(kHandoff) + "\r\nColorVectorLine=" + ColourRef(kVector) + "\r\n";
    };
    // The light profile keeps the map in a grey that none of the TAAATS
    // colours is near.
    std::string lightMap;
    for (const char* key : {"ColorRangeRings", "ColorVOR", "ColorNDB", "ColorFix", "ColorAirport", "ColorHighAirway",
                            "ColorLowAirway", "ColorARTCCBound", "ColorLowBound", "ColorHighBound", "ColorRunway",
                            "ColorCenterlines", "ColorSID", "ColorSTAR"})
        lightMap += std::string(key) + "=" + ColourRef({95, 100, 105}) + "\r\n";
    dir.Write("PYM.ini",
              "[:META]\r\nVersion=4\r\n[Default]\r\nCallsign=TEST\r\n"
              "[:CP:Default]\r\n" + targetColours(kBlack) +
              "[:CP:Light]\r\n" + targetColours(kLight) + lightMap +
              "[EDDF_APP]\r\nCallsign=EDDF_APP\r\nRealName=Jane Doe\r\nCID=1234567\r\nRating=5\r\nFacility=5\r\n"
              "Server=TEST-PEER\r\nUseSounds=0\r\nControllerListVisible=0\r\nUseDangerColors=1\r\n"
              "UseHandoffColor=1\r\nHistoryCount=5\r\nTagPosition=6\r\nLeaderLength=10\r\nCALateralMin=5\r\n"
              "CAVerticalMin=1000\r\nVectorLength=2\r\nTransLevel=18000\r\n"
              + network.WebHostLines() +
              "DisplayCount=1\r\nDisplayLocX1=10\r\nDisplayLocY1=10\r\nDisplayWidth1=1400\r\nDisplayHeight1=900\r\n"
              "DisplayMode1=1\r\nDisplayZoom1=0.1\r\nDisplayCenterLon1=8.0\r\nDisplayCenterLat1=47.0\r\n"
              "DisplaySectorFile1=" + dir.File("traffic.sct2") + "\r\n");
    ASSERT_TRUE(platform::WriteRegistryString("", "LastProfile", "EDDF_APP"));
    test::ScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(test::OpenLauncher(&network));
    display = test::LoadSessionFromLauncher();
    ASSERT_NE(display, nullptr);
    ASSERT_NO_FATAL_FAILURE(test::AwaitServerList());
    test::ConnectThroughDialog(*display);
    ASSERT_TRUE(test::PumpUntil([] { return gNetworkManager->IsConnected(); }));

    // LON_CTR, the pilots' first reports line by line (so that the server
    // counts them as clients elsewhere) and their plans, then five more
    // rounds of reports in one piece each.
    ASSERT_TRUE(peer.Send(1, "%LON_CTR:27500:6:300:5:47.0:8.0:0"));
    for (int i = 0; i < kPilots; ++i)
        ASSERT_TRUE(peer.Send(1, Report(i, 0)));
    for (int i = 0; i < kPilots; ++i) {
        if (i != kNoPlan) {
            ASSERT_TRUE(peer.Send(1, FlightPlan(i)));
        }
    }
    const std::string last = Callsign(kPilots - 1);
    auto sendRound = [&](int round) {
        ASSERT_TRUE(peer.Command("RAW 1 " + Hex(Reports(round))));
        double longitude = LongitudeOf(kPilots - 1, round);
        ASSERT_TRUE(test::PumpUntil([&] {
            const PYMAircraft* aircraft = gAircraftDB->FindAircraft(last);
            return aircraft != nullptr && std::abs(aircraft->GetPosition(0, 0).x - longitude) < 1e-6;
        })) << round;
    };
    for (int round = 1; round < 6; ++round)
        sendRound(round);
    ASSERT_EQ(gAircraftDB->Count(), static_cast<size_t>(kPilots));
    ASSERT_TRUE(test::PumpUntil([] { return gAircraftDB->HasFiledFlightPlan(Callsign(kPilots - 1)); }));

    // Tracks: mine, LON_CTR's, the offer to me and my handoff to LON_CTR.
    for (int i = 0; i < kGridPilots; ++i) {
        if (IsOthers(i)) {
            ASSERT_TRUE(peer.Send(1, "#PCLON_CTR:@94835:CCP:IT:" + Callsign(i)));
        }
    }
    // A track can start once the server has said who owns the aircraft;
    // until then the call does nothing.
    ASSERT_TRUE(test::PumpUntil([&] {
        bool all = true;
        for (int i = 0; i < kGridPilots; ++i) {
            if (!IsMine(i) || gAircraftDB->GetOwner(Callsign(i)) == "EDDF_APP")
                continue;
            gAircraftDB->StartTrack(Callsign(i));
            all = all && gAircraftDB->GetOwner(Callsign(i)) == "EDDF_APP";
        }
        return all;
    }));
    ASSERT_TRUE(test::PumpUntil([&] {
        return gAircraftDB->GetOwner(Callsign(kEmergency)) == kOther && gAircraftDB->GetOwner(Callsign(55)) == kOther;
    }));
    ASSERT_TRUE(peer.Send(1, "$HOLON_CTR:EDDF_APP:" + Callsign(kOffered)));
    const PYMController* other = gControllerDB->FindController(kOther);
    ASSERT_NE(other, nullptr);
    gAircraftDB->InitiateHandoff(Callsign(kHandedOff), other->GetSectorId());
    gAircraftDB->SetScratchpad(Callsign(kScratchpad), "EDDF_APP", "R25", false);
    gAircraftDB->SetTemporaryAltitude(Callsign(kScratchpad), "EDDF_APP", 5000);
    ASSERT_TRUE(test::PumpUntil([&] { return gAircraftDB->HasHandoffOffer(Callsign(kOffered)); }));
    ASSERT_FALSE(gAircraftDB->GetHandoffTarget(Callsign(kHandedOff)).empty());
    // One more round, so that the pair's conflict is found with both tracked.
    sendRound(6);
    ASSERT_TRUE(test::PumpUntil([&] { return gAircraftDB->IsInConflict(Callsign(kConflict)); }));
    display->GetWindow()->Raise();
    Frames();

    const Mode modes[] = {{242, 1, "simple"}, {40049, 8, "psr"},  {130, 3, "arts"},      {40070, 11, "stars"},
                          {128, 2, "tower"},  {127, 7, "ground"}, {131, 5, "pym"},       {129, 4, "dsr"},
                          {40047, 9, "park-air"}, {40048, 10, "taaats"}};
    const auto all = [](int i) { return i >= 0; };
    const auto ordinary = [](int i) { return Ordinary(i); };
    const auto ordinaryFull = [](int i) { return Ordinary(i) && IsMine(i); };
    const auto ordinaryLimited = [](int i) { return Ordinary(i) && !IsMine(i); };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        if (mode.number == 10)
            display->SetColorProfile("Light");
        Menu(mode.command);
        ASSERT_EQ(display->GetScope()->GetRadarMode(), mode.number);
        Frames();
        wxImage picture = Picture(std::string("radar-mode-") + mode.name + ".png");
        ASSERT_TRUE(picture.IsOk());
        ExpectTagsApart(mode.name);
        auto near = [&](int i, int half, Rgb colour) {
            wxPoint p = ScreenOfTarget(i);
            return CountIn(picture, wxRect(p.x - half, p.y - half, 2 * half + 1, 2 * half + 1), colour);
        };
        auto tagHolds = [&](int i, Rgb colour, int least) {
            wxRect tag = ScreenOfTag(i);
            return !tag.IsEmpty() && CountIn(picture, tag, colour) >= least;
        };
        // The two lines of a limited block beside the target, which has no
        // tag rectangle in these modes.
        auto besideHolds = [&](int i, Rgb colour) {
            wxPoint p = ScreenOfTarget(i);
            return ScreenOfTag(i).IsEmpty() && CountIn(picture, wxRect(p.x + 7, p.y - 16, 30, 26), colour) >= 20;
        };

        switch (mode.number) {
        case 1:  // Simple: symbol, leader and callsign tag in the tracked or untracked colour.
        case 2:  // Tower: the same colours for every block, three lines.
        case 7:  // Ground: two lines, never the limited colour.
            EXPECT_EQ(Failing(ordinary, [&](int i) { return near(i, 4, kSymbol) > 0; }), "");
            EXPECT_EQ(Failing(ordinaryFull, [&](int i) { return tagHolds(i, kTracked, 20); }), "");
            EXPECT_EQ(Failing(ordinaryLimited, [&](int i) { return tagHolds(i, kUntracked, 20); }), "");
            EXPECT_EQ(Failing(all, [&](int i) { return !tagHolds(i, kLimited, 1); }), "");
            break;
        case 8:  // PSR: primary returns only.
            EXPECT_EQ(Failing(all, [&](int i) { return near(i, 5, kPrimary) > 0; }), "");
            EXPECT_EQ(Failing(all, [&](int i) { return ScreenOfTag(i).IsEmpty(); }), "");
            break;
        case 3:  // ARTS: full blocks for mine, limited blocks on the right for the rest.
            EXPECT_EQ(Failing(ordinary, [&](int i) { return near(i, 4, kSymbol) > 0; }), "");
            EXPECT_EQ(Failing(ordinaryFull, [&](int i) { return tagHolds(i, kTracked, 40); }), "");
            EXPECT_EQ(Failing(ordinaryLimited, [&](int i) { return tagHolds(i, kLimited, 15); }), "");
            EXPECT_TRUE(ScreenOfTag(kStandby).IsEmpty()) << "a standby has no data block";
            EXPECT_GT(near(kConflict, 60, kDanger), 30) << "the conflict ring ";
            break;
        case 11:  // STARS: the return and its primary bar, the position letter.
            EXPECT_EQ(Failing(all, [&](int i) { return near(i, 4, kSymbol) > 2; }), "");
            EXPECT_EQ(Failing(ordinary, [&](int i) { return near(i, 16, kPrimary) > 4; }), "");
            EXPECT_EQ(Failing(ordinaryFull, [&](int i) { return near(i, 10, kPosition) > 3; }), "");
            EXPECT_EQ(Failing(ordinaryFull, [&](int i) { return tagHolds(i, kTracked, 40); }), "");
            EXPECT_EQ(Failing(ordinaryLimited, [&](int i) { return tagHolds(i, kLimited, 10); }), "");
            EXPECT_GT(CountIn(picture, ScreenOfTag(kEmergency), kDanger), 10) << "the emergency's block";
            break;
        case 5:  // PYM: my full blocks and vectors; the others' limited blocks beside them, unclickable.
        case 4:  // DSR: the same blocks, my diamonds.
            EXPECT_EQ(Failing(ordinary, [&](int i) { return near(i, 4, mode.number == 5 ? kSymbol : kPrimary) > 0; }), "");
            EXPECT_EQ(Failing(ordinaryFull, [&](int i) { return tagHolds(i, kTracked, 40); }), "");
            EXPECT_EQ(Failing(ordinaryLimited, [&](int i) { return besideHolds(i, kLimited); }), "");
            if (mode.number == 5) {
                // My vector runs 2 NM (20 pixels) east.
                EXPECT_EQ(Failing(ordinaryFull,
                                      [&](int i) {
                                          wxPoint p = ScreenOfTarget(i);
                                          return CountIn(picture, wxRect(p.x + 8, p.y - 1, 12, 3), kVector) > 5;
                                      }), "");
            } else {
                EXPECT_EQ(Failing(ordinaryFull, [&](int i) { return near(i, 4, kSymbol) > 6; }), "");
            }
            if (mode.number == 4) {
                // It pulses between the emergency colour and a third of it.
                EXPECT_TRUE(tagHolds(kEmergency, kDanger, 40) || tagHolds(kEmergency, {84, 0, 0}, 40))
                    << "the emergency's forced full block";
            } else {
                EXPECT_TRUE(besideHolds(kEmergency, kDanger)) << "the emergency's limited block";
            }
            break;
        case 9:  // Park Air: yellow returns, white symbols and tags, red for the emergency.
            EXPECT_EQ(Failing(all, [&](int i) { return near(i, 14, kYellow) > 5; }), "");
            EXPECT_EQ(Failing(ordinary, [&](int i) { return near(i, 5, kWhite) > 4; }), "");
            EXPECT_EQ(Failing(ordinaryFull, [&](int i) { return tagHolds(i, kWhite, 30); }), "");
            EXPECT_EQ(Failing(ordinaryLimited, [&](int i) { return ScreenOfTag(i).IsEmpty(); }), "");
            EXPECT_EQ(Failing(ordinaryLimited,
                                  [&](int i) {
                                      wxPoint p = ScreenOfTarget(i);
                                      return CountIn(picture, wxRect(p.x + 20, p.y - 20, 50, 32), kWhite) > 20;
                                  }), "");
            break;
        case 10:  // TAAATS on light: my tracks pale green, LON_CTR's dark blue, the rest black.
            EXPECT_EQ(Failing([](int i) { return Ordinary(i) && IsMine(i); },
                                  [&](int i) { return near(i, 6, kPaleGreen) > 10 && tagHolds(i, kPaleGreen, 40); }), "");
            EXPECT_EQ(Failing([](int i) { return Ordinary(i) && IsOthers(i); },
                                  [&](int i) { return near(i, 6, kDarkBlue) > 10 && tagHolds(i, kDarkBlue, 30); }), "");
            EXPECT_EQ(Failing([](int i) { return Ordinary(i) && !IsMine(i) && !IsOthers(i); },
                                  [&](int i) { return near(i, 6, kBlack) > 10 && tagHolds(i, kBlack, 20); }), "");
            {
                // The alert box sits above the rectangle's 24 pixels.
                wxRect tag = ScreenOfTag(kEmergency);
                ASSERT_FALSE(tag.IsEmpty());
                wxRect box(tag.GetLeft() + 49, tag.GetBottom() - 34, 28, 12);
                EXPECT_GT(CountIn(picture, box, kYellow), 150) << "EMRG on its yellow box";
                EXPECT_GT(CountIn(picture, box, kDanger), 15) << "in red";
            }
            break;
        default: FAIL() << mode.number;
        }
    }
    display->SetColorProfile("Default");
}

}  // namespace
