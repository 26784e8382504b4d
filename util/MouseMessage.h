#pragma once
// One mouse message as the display windows hand it to their scope: the
// buttons and keys held when it happened, and the point in the client pixels
// of the display's GL window, x to the right and y down. The scope, its
// target manager and its sticky notes all read clicks in this form.

#include <cstdint>

namespace MouseFlags {
// The bits of MouseMessage::flags.
constexpr uint32_t LeftButton = 0x01;
constexpr uint32_t RightButton = 0x02;
constexpr uint32_t Shift = 0x04;
constexpr uint32_t Control = 0x08;
constexpr uint32_t MiddleButton = 0x10;
constexpr uint32_t Alt = 0x20;
}  // namespace MouseFlags

struct MouseMessage {
    uint32_t flags = 0;
    int x = 0;
    int y = 0;

    bool Has(uint32_t flag) const { return (flags & flag) != 0; }
    bool operator==(const MouseMessage&) const = default;
};
