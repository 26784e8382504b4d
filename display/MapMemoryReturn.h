#pragma once
// When a display hands the memory the renderer freed back to the system. A
// map drawn anew is binned whole by the software renderer, which frees it
// once drawn; the pages go back on the first frame after that which does
// not draw the map anew (the view has come to rest), so that a run of zoom
// steps reuses them instead of faulting them in again on every step.

class MapMemoryReturn {
public:
    // After each frame, whether it drew the whole map: whether to return the
    // freed memory now.
    bool AfterFrame(bool drewMapAnew)
    {
        if (drewMapAnew) {
            pending = true;
            return false;
        }
        bool returnNow = pending;
        pending = false;
        return returnNow;
    }

private:
    bool pending = false;
};
