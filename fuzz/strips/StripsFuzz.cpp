// Strip pushes received by a logged-in client into its strip bay: the input
// is what follows "#PC<controller>:<me>:CCP:ST:" on the wire. Every strip the
// bay then holds is pushed back to the controller, and that line, received
// again, must give a strip with the same notes (a ':', which the wire cannot
// carry inside a note, goes as a blank).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/LoggedInClient.h"
#include "model/FlightPlan.h"
#include "tools/strips/FlightStrip.h"
#include "tools/strips/StripBay.h"
#include "tools/strips/StripBayHost.h"
#include "tools/strips/StripDrawList.h"

namespace {

constexpr const char* kController = "LON_CTR";
// The server's own limit makes longer pushes shorten their notes.
constexpr size_t kUnshortenedLine = 900;

class Host : public StripBayHost {
public:
    FlightPlan GetFlightPlan(const std::string&) override { return FlightPlan::Placeholder(); }
    bool HasFiledFlightPlan(const std::string&) override { return true; }
    int GetTargetNumber(const std::string&) override { return 0; }
    int GetAssignedSquawk(const std::string&) override { return 0; }
    int GetTemporaryAltitude(const std::string&) override { return 0; }
    std::string GetScratchpad(const std::string&) override { return {}; }
    bool IsArrivalField(const std::string&) override { return false; }
    bool IsDepartureField(const std::string&) override { return false; }
    bool GetBool(const std::string&) override { return false; }
    uint32_t GetColor(const std::string&) override { return 0; }
    void SetModified(bool) override {}
    bool IsValidAtc() override { return true; }
    void RequestFlightPlan(const std::string&) override {}
    void SendStripPush(const std::string& callsign, const std::string& receiver, int type,
                       const std::vector<std::string>& annotations) override
    {
        gNetworkManager->SendStripPush(callsign, receiver, type, annotations);
    }
    std::vector<std::string> GetControllerList() override { return {kController}; }
    bool IsKnownController(const std::string& callsign) override { return callsign == kController; }
    void ShowInfo(const std::string& text) override { fuzz::CheckText(text); }
    void ShowError(const std::string& text) override { fuzz::CheckText(text); }
    std::string GetASELCallsign() override { return {}; }
    void SelectAircraft(const std::string&) override {}
    void ShowFlightPlan(const std::string&, bool) override {}
};

class View : public StripBayView {
public:
    void Render(bool) override {}
    void SetCursor(StripCursor) override {}
    std::optional<std::string> EditAnnotationText(const std::string&) override { return std::nullopt; }
    int ChooseFromContextMenu(const StripContextMenu&) override { return 0; }
};

class Measure : public StripTextMeasure {
public:
    int TextWidth(StripFont, const std::string& text) const override { return static_cast<int>(text.size()) * 7; }
    int TextHeight(StripFont) const override { return 12; }
};

// A note as the wire carries it: no ':' and no control byte inside.
std::string OnTheWire(const std::string& note)
{
    std::string out = note;
    for (char& c : out)
        if (c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return out;
}

struct World {
    fuzz::LoggedInClient client;
    Host host;
    View view;
    StripBay bay{host, view};
    std::vector<PushedStrip> received;
    World()
    {
        client.tools.stripPushed = [this](const std::string& callsign, int type, const std::vector<std::string>& notes) {
            received.push_back({type, callsign, notes});
            bay.OnStripPushed({type, callsign, notes});
        };
        client.keepSent = true;
        client.Deliver(std::string("%") + kController + ":19700:4:50:5:51.4:-0.4:0");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World* world = new World();
    World& w = *world;
    w.client.EnsureLoggedIn();
    fuzz::CheckPasswordFor(std::string_view(reinterpret_cast<const char*>(data), size));
    w.bay.ClearAll(true);
    w.received.clear();
    w.client.Deliver(std::string("#PC") + kController + ":" + fuzz::kCallsign + ":CCP:ST:" +
                     std::string(reinterpret_cast<const char*>(data), size));
    Measure measure;
    w.bay.SetClientSize(400, 300);
    (void)w.bay.Layout(measure);

    // The strips as they are now; pushing one on must bring the same back.
    // A bay may hold two strips of one flight (a copy), so each is pushed
    // as itself, not found again by its callsign.
    struct Held {
        decltype(w.bay.GetSlots().begin()->first) id;
        std::string callsign;
        std::vector<std::string> notes;
    };
    std::vector<Held> strips;
    for (const auto& [id, slot] : w.bay.GetSlots())
        if (!slot.isSeparator && strips.size() < 3)
            strips.push_back({id, slot.strip->GetCallsign(), slot.strip->GetAnnotations()});
    const std::string outgoing = std::string("#PC") + fuzz::kCallsign + ":" + kController + ":";
    for (const auto& [id, callsign, notes] : strips) {
        const auto slot = w.bay.GetSlots().find(id);
        if (slot == w.bay.GetSlots().end() || slot->second.strip->GetCallsign() != callsign ||
            slot->second.strip->GetAnnotations() != notes)
            continue;  // changed by a strip received back before
        w.client.sent.clear();
        w.bay.PushStrip(callsign, kController, slot->second.strip.get());
        w.client.Settle();
        std::string line;
        for (const std::string& sent : w.client.sent)
            if (sent.compare(0, outgoing.size(), outgoing) == 0)
                line = sent;
        if (line.empty())
            continue;  // refused aloud: the strip cannot go to this controller
        w.received.clear();
        w.client.Deliver(std::string("#PC") + kController + ":" + fuzz::kCallsign + ":" +
                         line.substr(outgoing.size()));
        if (!w.client.manager->session().IsLoginComplete())
            break;
        if (w.received.size() != 1 || w.received[0].callsign != callsign)
            fuzz::Fail("a strip pushed on does not come back as that strip: " + callsign);
        if (line.size() >= kUnshortenedLine)
            continue;
        std::vector<std::string> expected;
        for (const std::string& note : notes)
            expected.push_back(OnTheWire(note));
        std::vector<std::string> back = w.received[0].annotations;
        back.resize(expected.size());
        for (std::string& note : back)
            note = OnTheWire(note);
        if (back != expected)
            fuzz::Fail("a strip pushed on comes back with other notes: " + line);
    }
    return 0;
}
