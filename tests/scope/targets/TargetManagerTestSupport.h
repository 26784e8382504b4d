#pragma once
// A scope without a window on the model's fixture: the aircraft and
// controller databases, a settings store with the tag settings, and a scope
// of 800 by 600 pixels at 0.001 degrees per pixel around 0N 0E, so that one
// nautical mile is 16.7 pixels. A recording builder keeps the record of every
// target of the last frame.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scope/PYMDisplayScope.h"
#include "scope/targets/PYMTargetManager.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/scope/ScopeTestSupport.h"

namespace test {

// Keeps a copy of each record; draws one point so that the target counts as
// drawn (none for a hidden target), and returns a 48 by 33 tag 20 pixels
// right of the target (y up).
class RecordingBuilder : public PYMTargetBuilder {
public:
    TagRect Build(PYMTargetRecord& target, const TargetBuildContext& context, TargetDrawList& list) override
    {
        records[target.callsign] = target;
        order.push_back(target.callsign);
        if (target.hideTarget && !target.seeAll)
            return kEmptyTagRect;
        WindowPoint p = context.ToPixel(target.x, target.y);
        list.BeginShape(TargetPrimitive::Points, {});
        list.Vertex(p.x, p.y, 0.98);
        return {p.x + 20, p.y + 33, p.x + 68, p.y};
    }
    std::map<std::string, PYMTargetRecord> records;
    std::vector<std::string> order;
};

class TargetManagerTest : public ModelTest {
protected:
    TargetManagerTest()
    {
        profile.SetInt("TagPosition", 6);
        profile.SetInt("LeaderLength", 10);
        profile.SetInt("HistoryCount", 5);
        profile.SetInt("VectorLength", 3);
        DisplaySettings settings;
        settings.centerLon = 0.0;
        settings.centerLat = 0.0;
        settings.ringLon = 0.0;
        settings.ringLat = 0.0;
        settings.zoom = 0.06;
        settings.mode = 1;
        settings.sectorFile.clear();
        scope = std::make_unique<PYMDisplayScope>(&host, settings);
        scope->RelayoutView();
    }
    ~TargetManagerTest() override { scope.reset(); }

    PYMTargetManager& Manager() { return *scope->GetTargetManager(); }
    // Replaces the mode's builder by the recorder.
    RecordingBuilder& Record()
    {
        auto builder = std::make_unique<RecordingBuilder>();
        recorder = builder.get();
        Manager().SetBuilder(std::move(builder));
        return *recorder;
    }
    // One frame's walk; the recorder forgets the frame before.
    void Frame()
    {
        if (recorder != nullptr) {
            recorder->records.clear();
            recorder->order.clear();
        }
        list.Clear();
        Manager().LayOutTargets(list);
    }
    const PYMTargetRecord& RecordOf(const std::string& callsign)
    {
        EXPECT_EQ(recorder->records.count(callsign), 1u) << callsign << " was not built";
        return recorder->records[callsign];
    }
    bool Built(const std::string& callsign) const { return recorder->records.count(callsign) != 0; }

    // The client pixel (y down) of an aircraft's target.
    WindowPoint ClientPixelOf(const std::string& callsign) const
    {
        GeoPoint p = db().FindAircraft(callsign)->GetPosition(0.0, 0.0);
        return scope->WorldToWindowTopDown(p.x, p.y);
    }
    MouseMessage ClickOn(const std::string& callsign, int dx = 0, int dy = 0, uint32_t flags = 0) const
    {
        WindowPoint p = ClientPixelOf(callsign);
        return MouseMessage{flags, p.x + dx, p.y + dy};
    }
    // Moves the scope's mouse to a client pixel.
    void MoveMouse(int x, int y) { scope->OnMouseMove(MouseMessage{0, x, y}); }

    const PYMAircraftDB& db() const { return *aircraftDB; }
    using ModelTest::db;

    FakeScopeHost host;
    std::unique_ptr<PYMDisplayScope> scope;
    RecordingBuilder* recorder = nullptr;
    TargetDrawList list;
};

}  // namespace test
