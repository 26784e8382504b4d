/*
 * Turns altitudes, coordinates, times, aircraft types, keys and colours into fixed forms, with no
 * state of its own. Altitude rounding comes from the geometry helpers, the time from the platform
 * clock, and key names not listed here from the platform's keyboard layout.
 */
#include "util/Format.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/Clock.h"
#include "platform/Keys.h"
#include "util/Geometry.h"
#include "util/Text.h"

std::string FormatAltitude(int altitude, int transitionLevel)
{
    // Rounds up below the level but cuts off from it on: with a level of 18000, 17001 gives 17100
    // and 18050 gives FL180.
    if (altitude < transitionLevel)
        return FormatInt(static_cast<int64_t>(RoundUpToHundreds(altitude)));
    return "FL" + FormatInt(altitude / 100);
}

std::string FormatCoordinate(double value, bool isLatitude)
{
    const char* letter = isLatitude ? (value >= 0.0 ? "N" : "S") : (value >= 0.0 ? "E" : "W");
    double absolute = std::fabs(value);
    if (!std::isfinite(absolute) || absolute > 1e9)
        absolute = 0.0;  // no coordinate; keeps the millisecond count inside 64 bits
    // Round to whole milliseconds first and carry, so 59.9996 seconds reads as
    // the next minute and never as "60.000".
    long long totalMs = std::llround(absolute * 3600000.0);
    // 47.5125 degrees is 171045000 ms: 47 degrees, 30 minutes and 45000 ms, printed as 45.000.
    long long degrees = totalMs / 3600000;
    long long minutes = (totalMs / 60000) % 60;
    long long milliseconds = totalMs % 60000;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%02lld.%02lld.%02lld.%03lld", letter, degrees, minutes,
                  milliseconds / 1000, milliseconds % 1000);
    return std::string(buffer).substr(0, 29);
}

std::string CurrentUtcTimeText()
{
    std::time_t now = static_cast<std::time_t>(WallSeconds());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", parts.tm_hour, parts.tm_min, parts.tm_sec);
    return buffer;
}

std::string AircraftTypeCode(std::string_view type)
{
    // Returning short texts whole also guarantees that rest[1] exists below.
    if (type.size() <= 2)
        return std::string(type);
    std::string_view rest = type;
    if (rest[1] == '/')
        rest.remove_prefix(2);
    size_t slash = rest.find('/');
    // A slash in first place is not a separator here, as cutting there would leave an empty code.
    if (slash != std::string_view::npos && slash != 0)
        rest = rest.substr(0, slash);
    return std::string(rest);
}

std::string AircraftTypeForTag(std::string_view type)
{
    // Up to four characters give no suffix even with a slash: "B7/F" yields an empty text.
    if (type.size() <= 4)
        return {};
    std::string_view rest = type;
    if (rest[1] == '/')
        rest.remove_prefix(2);
    size_t slash = rest.find('/');
    // Only the first slash after the prefix counts, so "B744/F/X" gives "F/X"; with nothing before
    // or after it the result is empty.
    if (slash == std::string_view::npos || slash == 0 || slash + 1 >= rest.size())
        return {};
    return std::string(rest.substr(slash + 1));
}

std::string VirtualKeyName(int virtualKey)
{
    switch (virtualKey) {
    case 19: return "Pause";
    case 160: return "Left Shift";
    case 161: return "Right Shift";
    case 162: return "Left Ctrl";
    case 163: return "Right Ctrl";
    case 164: return "Left Alt";
    case 165: return "Right Alt";
    default: return platform::VirtualKeyLayoutName(virtualKey);
    }
}

std::array<uint8_t, 3> ColorToBytes(uint32_t color)
{
    // 0x00102030 gives {0x30, 0x20, 0x10}. The top byte is dropped, and BytesToColor leaves it 0.
    return {static_cast<uint8_t>(color & 0xFF), static_cast<uint8_t>((color >> 8) & 0xFF),
            static_cast<uint8_t>((color >> 16) & 0xFF)};
}

uint32_t BytesToColor(const std::array<uint8_t, 3>& bytes)
{
    return bytes[0] + bytes[1] * 256u + bytes[2] * 65536u;
}
