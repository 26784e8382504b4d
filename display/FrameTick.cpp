/*
 * Decides which periodic work a frame tick does and, for the running program, passes it to the
 * global managers, skipping those that do not exist. RunFrameTickWork() holds the schedule and
 * sees the work only through the FrameTickWork interface. The caller keeps the counter and must
 * pass the returned value into the next tick.
 */
#include "display/FrameTick.h"

#include "display/PYMDisplayManager.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "net/PYMNetworkManager.h"
#include "tools/PYMToolManagers.h"

namespace {

class ProgramWork : public FrameTickWork {
public:
    void NetworkTick() override
    {
        if (gNetworkManager != nullptr)
            gNetworkManager->OnTick();
    }
    bool Has3DDisplay() override { return gDisplayManager != nullptr && gDisplayManager->Has3DDisplay(); }
    void RedrawAll(bool threeDOnly) override
    {
        if (gDisplayManager != nullptr)
            gDisplayManager->RedrawAll(threeDOnly);
    }
    void StripBayTick() override
    {
        if (gFlightStripBay != nullptr)
            gFlightStripBay->Tick();
    }
    void WeatherRefresh() override
    {
        if (gWeatherPanel != nullptr)
            gWeatherPanel->RefreshAll(false);
    }
    void ControllerTick() override
    {
        if (gControllerDB != nullptr)
            gControllerDB->Tick();
    }
    void AircraftTick() override
    {
        if (gAircraftDB != nullptr)
            gAircraftDB->Tick();
    }
    bool NeedsEveryTick() override
    {
        // A busy strip bay counts as well as a 3D display, because its animation advances on every
        // tick.
        return Has3DDisplay() || (gFlightStripBay != nullptr && gFlightStripBay->GetBay().IsBusy());
    }
    void AircraftListRefresh() override
    {
        // The list rebuilds itself when its time has come.
        if (gAircraftList != nullptr)
            gAircraftList->Tick();
    }
};

}  // namespace

FrameTickWork& ProgramFrameTickWork()
{
    static ProgramWork work;
    return work;
}

int RunFrameTickWork(int counter, FrameTickWork& work)
{
    // Counted up before the tests, so a counter of 9 becomes 10, runs the full set and returns 0,
    // while 1 becomes 2 and redraws only 3D displays.
    ++counter;
    bool tenth = counter % 10 == 0;
    // Network input first, so that what was read is drawn in the same tick.
    if (tenth)
        work.NetworkTick();
    bool has3D = work.Has3DDisplay();
    // The full redraw already includes the 3D displays, so the else keeps them from being drawn
    // twice on a tenth tick.
    if (tenth)
        work.RedrawAll(false);
    else if (has3D && counter % 2 == 0)
        work.RedrawAll(true);
    work.StripBayTick();
    if (tenth) {
        work.WeatherRefresh();
        work.ControllerTick();
        work.AircraftTick();
        work.AircraftListRefresh();
    }
    return counter >= 10 ? 0 : counter;
}
