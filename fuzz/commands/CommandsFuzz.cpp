// Typed lines (one a line) through the dot-command interpreter of a
// logged-in client, with aliases on. Whatever is typed, every line the client
// sends is one line a server takes, and the login password shows in no text
// the user gets.
#include <cstdint>
#include <string>
#include <string_view>

#include "display/commands/CommandProcessor.h"
#include "display/commands/CommandTarget.h"
#include "fuzz/support/LoggedInClient.h"

namespace {

// Stands in for a radar display. Drawing commands end here without effect, while the few methods
// with a result give fixed answers, so commands that depend on one can carry on.
class NullScope : public CommandScope {
public:
    void ShowFiledRoute(const std::string&, bool) override {}
    void MarkNamedPoint(const std::string&) override {}
    void ShowLocationMarker(const std::string&, GeoPoint, int) override {}
    void SetRangeRingCenterByName(const std::string&) override {}
    void CenterOnNamedPoint(const std::string&) override {}
    // One known name lets typed lines reach both outcomes: EDDF fills position and kind, and any
    // other name returns false with both left as the caller had them.
    bool FindNamedPoint(const std::string& name, GeoPoint& position, int& kind) override
    {
        if (name != "EDDF")
            return false;
        // Longitude comes first here, the reverse of the order in the kTraffic lines, where the
        // same place reads 50.03:8.57.
        position = {8.57, 50.03};
        kind = 0;
        return true;
    }
    GeoPoint GetCenter() override { return {8.5, 50.0}; }
    GeoPoint GetSceneOrigin() override { return {}; }
    void ToggleShownItems(const std::string&, int, bool) override {}
    void ClearShownItems(int) override {}
    void ToggleDiagram(const std::string&) override {}
    void ClearDiagrams() override {}
    void SetVisibilityCenterByName(int, const std::string&) override {}
    void ClearVisibilityCenters(bool) override {}
    void ShowVisibilityCenters() override {}
    void Declutter() override {}
    void ToggleSeparationRings() override {}
    void ToggleFilters() override {}
    void ToggleQuicklook() override {}
    void ToggleFullDataBlock(const std::string&) override {}
    void SetAnchor(const std::string&, const std::string&, GeoPoint) override {}
    bool AddSeparationLink(const std::string&, const std::string&) override { return true; }
    void ClearSeparationLinks() override {}
    void Set3DAltitude(int) override {}
    void SetTerrainAltitude(int) override {}
    void Set3DCenter(const std::string&) override {}
    void SetSpotView(const std::string&, bool) override {}
    void ReloadSector() override {}
    // A note's text is something the user gets to see, so it goes through the text check instead
    // of being dropped.
    void AddStickyNote(GeoPoint, const std::string& text) override { fuzz::CheckText(text); }
    void RemoveAllStickyNotes() override {}
};

// Hands out a pointer to its own scope member, which stays valid just as long as the target
// itself.
class NullTarget : public CommandTarget {
public:
    CommandScope* GetScope() override { return &scope; }
    void ShowBearingDistance(const std::string&, const std::string&) override {}
    NullScope scope;
};

// The windows the commands drive, doing nothing; no file is written and no
// browser started.
class NullHost : public CommandHost {
public:
    // Display 1 is the only one there is; any other number gives null, so commands that name a
    // display also meet the case of a missing one.
    CommandTarget* GetDisplayByNumber(int number) override { return number == 1 ? &display : nullptr; }
    // The same callsign as the pilot in kTraffic, so commands on the selected aircraft find one
    // with a plan.
    std::string GetASELCallsign() override { return "BAW1"; }
    void ToggleSeeAll() override {}
    void RemoveAnchorAll(const std::string&) override {}
    void SetLastFlightPlanRequest(const std::string&) override {}
    void ActivateMainWindow() override {}
    void AddToCommandHistory(const std::string&) override {}
    // Text and recipient are joined so that one check covers both.
    void AddOwnText(const std::string& text, const std::string& recipient, OwnTextKind) override
    {
        fuzz::CheckText(text + recipient);
    }
    void ToggleWeatherStation(const std::string&) override {}
    void RequestMetar(const std::string&) override {}
    void ShowWeatherPanel() override {}
    void OpenChatWindow(const std::string&, const std::string&, bool) override {}
    void HideFlightPlanEditor() override {}
    void ShowFlightPlanEditor(const std::string&) override {}
    std::string GetFlightPlanEditorCallsign() override { return {}; }
    bool IsFlightPlanEditorVisible() override { return false; }
    void AddStrip(const std::string&) override {}
    void AddStripSeparator(const std::string&, int) override {}
    void ClearStrips() override {}
    bool DeleteStrip(const std::string&) override { return false; }
    void PushStrip(const std::string&, const std::string&) override {}
    void ShowControllerInfo(const std::string&) override {}
    void CopyRadioHistory() override {}
    void SaveRadioLog(const std::string&) override {}
    void ClearRadioFlash() override {}
    void CascadeWindows() override {}
    bool OpenInBrowser(const std::string&) override { return true; }
    NullTarget display;
};

// Traffic the commands can work on: a pilot with a plan and a controller.
constexpr std::string_view kTraffic =
    "@N:BAW1:1200:1:50.03:8.57:5000:250:0:0\r\n"
    "$FPBAW1:*A:I:B744/H:450:EGLL:1000:1000:FL350:EDDF:1:0:2:0:EDDM:/V/:DVR UL9 KONAN\r\n"
    "%EDDF_TWR:19700:4:50:5:50.03:8.57:0\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built on the first input and kept for the whole process. The traffic is delivered only that
    // once, so later inputs work on whatever the earlier ones left in the model.
    static fuzz::LoggedInClient* client = [] {
        auto* made = new fuzz::LoggedInClient();
        made->Deliver(kTraffic);
        return made;
    }();
    // The host is shared between inputs, while the processor below is made anew, so nothing held
    // in the processor carries over to the next input.
    static NullHost host;
    // An earlier input may have ended the login, which is why this comes before any line is run.
    client->EnsureLoggedIn();
    CommandProcessor processor(host);
    std::string_view lines(reinterpret_cast<const char*>(data), size);
    // Has to see the whole input, so it comes before the loop, which shortens lines until nothing
    // is left.
    fuzz::CheckPasswordFor(lines);
    while (!lines.empty()) {
        const size_t end = lines.find('\n');
        const std::string line(lines.substr(0, end));
        // A last line without a line feed ends the loop with an empty view. For "a\nb" the lines
        // are "a" and "b", and an empty line in between is passed on as an empty command.
        lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
        processor.ProcessCommand(host.display, line, true, true);
        // Once a line has ended the login, the rest would run outside the logged-in state this
        // test is about, so they are dropped.
        if (!client->manager->session().IsLoginComplete())
            break;
    }
    // Reached after the break as well, so a line that ended the login is settled like any other.
    client->Settle();
    return 0;
}
