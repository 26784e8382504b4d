/*
 * Clamps a number to its field's range and moves it by one arrow press.
 */
#include "display/dialogs/NumberField.h"

#include <algorithm>

#include "util/Text.h"

int ClampToField(const NumberField& field, int value)
{
    return std::clamp(value, field.minimum, field.maximum);
}

int StepField(const NumberField& field, int value, int direction, int heldMs)
{
    // With step 1, heldStep 10 and maximum 100, 95 becomes 96 at 2999 ms, but 100 at 3000 ms,
    // clamped from 105.
    int step = field.heldStep != 0 && heldMs >= kHeldStepAfterMs ? field.heldStep : field.step;
    // Sums in 64 bits: a range near the int limits must not wrap.
    long long next = static_cast<long long>(ClampToField(field, value)) + static_cast<long long>(direction) * step;
    return static_cast<int>(std::clamp<long long>(next, field.minimum, field.maximum));
}

std::string FieldText(int value)
{
    return FormatInt(value);
}
