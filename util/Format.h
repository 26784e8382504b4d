#pragma once
// The program's fixed text forms: altitudes, coordinates, clock time, aircraft
// type parts, key names, and the colour byte order.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Below the transition level the altitude rounded up to hundreds ("%d"),
// from it on "FL%d" of altitude / 100.
std::string FormatAltitude(int altitude, int transitionLevel);
// "N47.30.45.000" / "W122.15.00.000"; seconds are rounded to milliseconds
// first, so 60 seconds or 60 minutes never appear.
std::string FormatCoordinate(double value, bool isLatitude);
// The current UTC time of day as "HH:MM:SS".
std::string CurrentUtcTimeText();

// "H/B744/F" -> "B744".
std::string AircraftTypeCode(std::string_view type);
// "H/B744/F" -> "F": the equipment suffix.
std::string AircraftTypeForTag(std::string_view type);

// The display name of a virtual-key code ("Left Shift", "F5").
std::string VirtualKeyName(int virtualKey);

// Colours are 0x00BBGGRR; the byte form is red, green, blue.
std::array<uint8_t, 3> ColorToBytes(uint32_t color);
uint32_t BytesToColor(const std::array<uint8_t, 3>& bytes);
