#pragma once
// A count of the changes that no display can see in its own state: a user's
// key, click or choice in any window, a window shown, moved or resized, work
// handed over from another thread. Each frame's key includes it, so that a
// display draws again after any of them (display/FrameInputFilter.h counts
// the toolkit's events). Code that changes what a display shows without such
// an event calls NoteFrameInputChanged.

#include <cstdint>

uint64_t FrameInputGeneration();
void NoteFrameInputChanged();
