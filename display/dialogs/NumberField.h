#pragma once
// A number that a settings dialog shows in a read-only box beside up and
// down arrows: its range, its step, and the larger step it takes once an
// arrow has been held for three seconds. The value changes only by the
// arrows (or the arrow keys), never by typing.

#include <string>

struct NumberField {
    const char* key;  // the setting it edits
    int minimum;
    int maximum;
    int step = 1;
    // The step after the arrow has been held kHeldStepAfterMs; 0: no change.
    int heldStep = 0;
};

inline constexpr int kHeldStepAfterMs = 3000;

// The value brought into the field's range.
int ClampToField(const NumberField& field, int value);
// One press (or repeat) of an arrow: direction +1 or -1, heldMs how long the
// arrow has been held. Stops at the ends of the range.
int StepField(const NumberField& field, int value, int direction, int heldMs);
// How the box shows the value: plain digits, no thousands separators.
std::string FieldText(int value);
