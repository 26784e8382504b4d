/*
 * Pins the exact texts made from altitudes, coordinates, aircraft types, key codes and the UTC
 * clock, along with the byte order of colours. Most tests run a table of inputs and expected
 * results, and a failing table row prints its input. Only the clock check depends on outside
 * state, which it replaces with a manual clock.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "util/Format.h"

namespace {

TEST(Format, AltitudeAroundTheTransitionLevel)
{
    // Below the given level, altitudes round up to hundreds and never show less than 100, so 120
    // gives 200. From 18000 on the remainder is dropped: 18050 is FL180.
    const std::pair<int, const char*> rows[] = {
        {0, "100"}, {50, "100"}, {120, "200"}, {17999, "18000"}, {18000, "FL180"}, {18050, "FL180"}, {35000, "FL350"},
    };
    for (auto [altitude, text] : rows)
        EXPECT_EQ(FormatAltitude(altitude, 18000), text) << altitude;
}

TEST(Format, CoordinateTexts)
{
    struct Row {
        double value;
        bool latitude;
        const char* text;
    };
    // The fraction is split by sixties: 0.5125 degrees are 30.75 minutes, and 0.75 minutes are 45
    // seconds. The sign only picks the letter, and degrees take at least two digits.
    const Row rows[] = {
        {47.5125, true, "N47.30.45.000"},
        {-122.25, false, "W122.15.00.000"},
        {0.0, true, "N00.00.00.000"},
        {-0.5, true, "S00.30.00.000"},
        {8.5, false, "E08.30.00.000"},
        // 59.9999999 seconds rounds to the next minute, never "60.000".
        {10.0 + 59.0 / 60.0 + 59.99999999 / 3600.0, true, "N11.00.00.000"},
        {1.0 - 1e-12, false, "E01.00.00.000"},
        // 59.9996 seconds round to 60.000: carried into the minute, and 59
        // minutes carried into the degree.
        {51.0 + 59.0 / 60.0 + 59.9996 / 3600.0, true, "N52.00.00.000"},
        {-(179.0 + 59.9994 / 3600.0), false, "W179.00.59.999"},
        {-(179.0 + 59.9996 / 3600.0), false, "W179.01.00.000"},
        {std::nan(""), true, "S00.00.00.000"},  // no number is not ">= 0"
    };
    for (const auto& row : rows)
        EXPECT_EQ(FormatCoordinate(row.value, row.latitude), row.text) << row.value;
}

TEST(Format, AircraftTypeParts)
{
    struct Row {
        const char* type;
        const char* code;
        const char* suffix;
    };
    // A single letter before the first slash is a prefix, so "T/B744" has no suffix, whereas
    // "B738/L" has one. A leading slash stays in the code.
    const Row rows[] = {
        {"H/B744/F", "B744", "F"}, {"B738/L", "B738", "L"}, {"B738", "B738", ""}, {"T/B744", "B744", ""},
        {"B744/", "B744", ""},     {"C1", "C1", ""},       {"/B744", "/B744", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(AircraftTypeCode(row.type), row.code) << row.type;
        EXPECT_EQ(AircraftTypeForTag(row.type), row.suffix) << row.type;
    }
}

TEST(Format, KeyNames)
{
    EXPECT_EQ(VirtualKeyName(19), "Pause");
    EXPECT_EQ(VirtualKeyName(160), "Left Shift");
    EXPECT_EQ(VirtualKeyName(165), "Right Alt");
    EXPECT_EQ(VirtualKeyName(0x70), "F1");
    EXPECT_EQ(VirtualKeyName('A'), "A");
    EXPECT_EQ(VirtualKeyName(0x21), "Page Up");
    EXPECT_EQ(VirtualKeyName(0x65), "Num 5");
}

TEST(Format, ColoursAndClock)
{
    auto bytes = ColorToBytes(0x00336699);
    EXPECT_EQ(bytes[0], 0x99);
    EXPECT_EQ(bytes[1], 0x66);
    EXPECT_EQ(bytes[2], 0x33);
    EXPECT_EQ(BytesToColor(bytes), 0x00336699u);

    // The time of day is the remainder after whole days of 86400 seconds: 80000 seconds here, or
    // 22 hours, 13 minutes and 20 seconds.
    test::ScopedManualClock clock;
    clock.clock().AdvanceSeconds(0);
    // 1700000000 is 22:13:20 UTC.
    EXPECT_EQ(CurrentUtcTimeText(), "22:13:20");
}

}  // namespace
