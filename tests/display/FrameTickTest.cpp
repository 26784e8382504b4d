// What one frame tick sets going, and in which order, over a full turn of
// the counter: with and without a 3D display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/FrameTick.h"

namespace {

using Calls = std::vector<std::string>;

// Checks which work a frame tick calls, and in which order, by standing in for the real work with
// an object that only notes names. The test keeps the counter: it passes it to RunFrameTickWork
// and hands the result to the next call, while the calls pile up in one list that is compared
// whole. An extra, absent or misplaced call therefore fails the comparison.
class RecordedWork : public FrameTickWork {
public:
    explicit RecordedWork(bool has3D) : m_has3D(has3D) {}
    void NetworkTick() override { calls.push_back("network"); }
    bool Has3DDisplay() override
    {
        // The question is recorded as well, so the lists also fix when it is asked: after the
        // network on a tenth tick, and before any redraw.
        calls.push_back("has3D");
        return m_has3D;
    }
    // Two names, because a tenth tick must draw everything once and not add a 3D redraw to it.
    void RedrawAll(bool threeDOnly) override { calls.push_back(threeDOnly ? "redraw3D" : "redraw"); }
    void StripBayTick() override { calls.push_back("stripBay"); }
    void WeatherRefresh() override { calls.push_back("weather"); }
    void ControllerTick() override { calls.push_back("controllers"); }
    void AircraftTick() override { calls.push_back("aircraft"); }
    void AircraftListRefresh() override { calls.push_back("aircraftList"); }

    Calls calls;

private:
    bool m_has3D;
};

const Calls kQuietTick = {"has3D", "stripBay"};
const Calls k3DTick = {"has3D", "redraw3D", "stripBay"};
const Calls kTenthTick = {"network",     "has3D",    "redraw",      "stripBay", "weather",
                          "controllers", "aircraft", "aircraftList"};

TEST(FrameTickTest, EachTickOfATurnCallsItsWorkInOrder)
{
    struct Row {
        bool has3D;
        std::vector<Calls> ticks;  // ticks 1 to 10
        const char* note;
    } rows[] = {
        {false,
         {kQuietTick, kQuietTick, kQuietTick, kQuietTick, kQuietTick, kQuietTick, kQuietTick, kQuietTick, kQuietTick,
          kTenthTick},
         "2D only: everything but the strip bay waits for the tenth tick"},
        {true,
         {kQuietTick, k3DTick, kQuietTick, k3DTick, kQuietTick, k3DTick, kQuietTick, k3DTick, kQuietTick, kTenthTick},
         "a 3D display is drawn on every second tick as well"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        RecordedWork work(row.has3D);
        int counter = 0;
        for (int tick = 1; tick <= 10; ++tick) {
            SCOPED_TRACE("tick " + std::to_string(tick));
            // The record grows with every call, so it is emptied to hold a single tick.
            work.calls.clear();
            counter = RunFrameTickWork(counter, work);
            EXPECT_EQ(work.calls, row.ticks[static_cast<size_t>(tick - 1)]);
            // Tick 4 passes in 3 and gets back 4; tick 10 passes in 9 and gets back 0.
            EXPECT_EQ(counter, tick == 10 ? 0 : tick);
        }
        // The next turn starts again at tick 1.
        work.calls.clear();
        EXPECT_EQ(RunFrameTickWork(counter, work), 1);
        EXPECT_EQ(work.calls, kQuietTick);
    }
}

}  // namespace
