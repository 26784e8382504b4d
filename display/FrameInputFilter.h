#pragma once
// Counts the toolkit's events that may change what a display shows into the
// frame inputs (util/FrameInputs.h): whatever the user does in any window,
// and work that other threads hand over. Events that come by themselves
// (idle time, timers, paints, menu and button states brought up to date)
// are not counted, so that a program nobody touches draws nothing new.

#include <memory>

class wxEventFilter;

// Installs the filter for the life of the object.
class FrameInputFilter {
public:
    FrameInputFilter();
    ~FrameInputFilter();
    FrameInputFilter(const FrameInputFilter&) = delete;
    FrameInputFilter& operator=(const FrameInputFilter&) = delete;

private:
    std::unique_ptr<wxEventFilter> m_filter;
};
