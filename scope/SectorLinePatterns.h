#pragma once
// The line patterns of the sector file parser, compiled once for the process
// for Latin-1 text, and matched as unanchored partial matches (each pattern
// carries its own "^"). Kept apart from the parser so that tests and the fuzz
// target can hold the fast matching against the patterns' plain captures.

#include <string_view>

enum class LinePattern {
    ColorDefine,   // name, value
    SectionHeader, // name
    Navaid,        // [VOR] and [NDB]: name, frequency, latitude, longitude
    Fix,           // name, latitude, longitude
    Airport,       // name, frequency, latitude, longitude, optional class letter
    Runway,        // name 1, name 2, heading 1, heading 2, four coordinates
    Segment,       // boundaries and airways: name, four ends
    DiagramFirst,  // [SID]/[STAR]: 26-character name column, four ends, optional colour
    DiagramNext,   // [SID]/[STAR] continuation: four ends, optional colour
    Geo,           // four ends, optional colour
    RegionFirst,   // colour, latitude, longitude
    RegionNext,    // latitude, longitude
    Label,         // quoted text, latitude, longitude, colour
};

// The captured groups, from 1; a group that took no part in the match is empty.
struct LineFields {
    std::string_view group[9];
    std::string_view operator[](int index) const { return group[index]; }
};

// Matches the line against the pattern and fills the groups. Lines of the
// patterns that are a row of fields (nearly every line of a file) and labels
// are first split by hand, which is several times faster and gives the same
// groups; colour definitions, headers and every line that the split does not
// match go to RE2, which captures up to four groups in its one-pass engine and
// reads the fields after those from the text that follows.
bool MatchLinePattern(LinePattern pattern, std::string_view text, LineFields& fields);

// The same match with every group captured by RE2 itself; slower, for
// checking the fast path.
bool MatchLinePatternFully(LinePattern pattern, std::string_view text, LineFields& fields);
