#pragma once
// What the frame tick sets going, apart from the window that counts the
// ticks: the network, the redraws, the timed sweeps of the databases and the
// tool windows. The running program does the work through the managers; a
// test hands in a recorder to see which calls a tick makes and in what order.

class FrameTickWork {
public:
    virtual ~FrameTickWork() = default;

    // Reconnect, own position, one poll of the session socket.
    virtual void NetworkTick() = 0;
    virtual bool Has3DDisplay() = 0;
    // Every display, or the 3D displays only.
    virtual void RedrawAll(bool threeDOnly) = 0;
    // The strip animation.
    virtual void StripBayTick() = 0;
    // The METARs that are old (not forced).
    virtual void WeatherRefresh() = 0;
    virtual void ControllerTick() = 0;
    virtual void AircraftTick() = 0;
    virtual void AircraftListRefresh() = 0;
    // Whether the ticks between the tenth ones have work now: a 3D display
    // draws on every second one, a moving strip on every one. While they
    // have none, the frame timer runs them in a row after a tenth tick and
    // sleeps until the next tenth.
    virtual bool NeedsEveryTick() { return true; }
};

// The work of the running program, through the managers that exist.
FrameTickWork& ProgramFrameTickWork();

// One tick of the counter (0 to 9 before the tick): the network, the full
// redraw and the sweeps on every tenth tick, the 3D displays also on every
// second one, the strip bay on every tick. Returns the counter after it.
int RunFrameTickWork(int counter, FrameTickWork& work);
