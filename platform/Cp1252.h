#pragma once
// The Unicode code point of each Windows-1252 byte, for the text converters
// and for the build step that bakes the bitmap fonts. Header only and free of
// wx, so that a build-time tool can use it without linking the platform layer.

namespace platform {

// Unicode code points of the bytes 0x80 to 0x9F; 0 marks the five bytes that
// Windows-1252 leaves undefined (they map to the C1 control of the same value).
inline constexpr char32_t kCp1252HighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

constexpr char32_t Cp1252CodePoint(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F) {
        char32_t mapped = kCp1252HighControls[byte - 0x80];
        return mapped != 0 ? mapped : byte;
    }
    return byte;
}

}  // namespace platform
