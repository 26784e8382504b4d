// Squawk code assignment and code queries of the aircraft database.

#include <algorithm>

#include "model/ModelSettings.h"
#include "model/PYMAircraftDB.h"
#include "util/DisplayServices.h"

namespace {

constexpr int kHighestCode = 7477;
constexpr int kCodeSlots = 10000;
const char* const kNoFreeCode = "All squawk codes in the configured range are taken.";

// The smallest code from code on whose four digits are all octal (0 to 7):
// the first digit 8 or 9 from the left is carried into the digit above it.
// Counting up from 1077 gives 1100 next, from 1777 2000.
int NextOctalCode(int code)
{
    for (;;) {
        int place = 1000;
        int carry = 0;
        for (; place >= 1; place /= 10) {
            if ((code / place) % 10 > 7) {
                carry = place * 10;
                break;
            }
        }
        if (carry == 0)
            return code;
        code = (code / carry + 1) * carry;
    }
}

}  // namespace

std::vector<bool> PYMAircraftDB::CodesInUse() const
{
    std::vector<bool> inUse(kCodeSlots, false);
    for (const auto& entry : states) {
        const CallsignState& state = entry.second;
        if (state.reportedCode > 0 && state.reportedCode < kCodeSlots)
            inUse[state.reportedCode] = true;
        if (state.assignedCode > 0 && state.assignedCode < kCodeSlots)
            inUse[state.assignedCode] = true;
    }
    return inUse;
}

bool PYMAircraftDB::IsUsableCode(int code, const std::vector<bool>& inUse) const
{
    // A code the profile lists as a VFR code would mark the aircraft as VFR;
    // it is never handed out.
    return !inUse[code] && !SettingIsVfrCode(static_cast<int16_t>(code));
}

int16_t PYMAircraftDB::AssignSquawk(int16_t lowCode, int16_t highCode)
{
    int low = lowCode;
    int high = highCode;
    if (high > kHighestCode || high == 0)
        high = kHighestCode;
    if (low < 1)
        low = 1;
    if (high < low) {
        Display().ShowError("Invalid squawk code range.");
        return 0;
    }
    if (SettingBool("AssignSquawksRandomly"))
        return PickRandomSquawk(static_cast<int16_t>(low), static_cast<int16_t>(high));

    std::vector<bool> inUse = CodesInUse();
    int start = low;
    if (lastSequentialCode > 0 && lastSequentialCode >= low && lastSequentialCode < high)
        start = lastSequentialCode + 1;
    int code = start;
    bool wrapped = false;
    for (;;) {
        code = NextOctalCode(code);
        if (code > high) {
            if (wrapped)
                break;
            wrapped = true;
            code = low;
            continue;
        }
        if (IsUsableCode(code, inUse)) {
            lastSequentialCode = static_cast<int16_t>(code);
            return lastSequentialCode;
        }
        ++code;
    }
    Display().ShowError(kNoFreeCode);
    return 0;
}

int16_t PYMAircraftDB::PickRandomSquawk(int16_t lowCode, int16_t highCode)
{
    // Clamped as AssignSquawk clamps, so that 0 (no code) is never picked.
    int low = std::max<int>(lowCode, 1);
    int high = highCode == 0 ? kHighestCode : std::min<int>(highCode, kHighestCode);
    std::vector<bool> inUse = CodesInUse();
    std::vector<int16_t> free;
    for (int code = NextOctalCode(low); code <= high; code = NextOctalCode(code + 1)) {
        if (IsUsableCode(code, inUse))
            free.push_back(static_cast<int16_t>(code));
    }
    if (free.empty()) {
        Display().ShowError(kNoFreeCode);
        return 0;
    }
    if (free.size() == 1)
        return free.front();
    std::uniform_int_distribution<size_t> pick(0, free.size() - 1);
    return free[pick(random)];
}

int16_t PYMAircraftDB::GetAssignedSquawk(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr ? state->assignedCode : 0;
}

int16_t PYMAircraftDB::GetReportedSquawk(const std::string& callsign) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr ? state->reportedCode : 0;
}

std::string PYMAircraftDB::FindCallsignBySquawk(int16_t code) const
{
    for (const auto& entry : aircraft) {
        const CallsignState* state = FindState(entry.first);
        if (state != nullptr && state->reportedCode == code)
            return entry.first;
    }
    return {};
}

bool PYMAircraftDB::IsAutoAssignedSquawk(const std::string& callsign, int16_t code) const
{
    const CallsignState* state = FindState(callsign);
    return state != nullptr && state->pickedCode != 0 && state->pickedCode == code;
}
