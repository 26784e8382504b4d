#pragma once
// The position file (".pof"): one controller position of the facility per
// line, fields separated by ':', ';' starting a comment. A controller matches
// a line when its frequency and the parts of its callsign before the first
// and after the last '_' equal the line's.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PositionEntry {
    std::string name;
    std::string radioName;  // the name when the file says "-"
    int32_t frequency = 0;  // kHz
    std::string sectorId;
    std::string positionId;
    std::string callsignPrefix;
    std::string callsignSuffix;
    std::string extra1;
    std::string extra2;
    int16_t squawkLow = 1000;
    int16_t squawkHigh = 6777;
    // Whether the line had a sector ID field (at least four fields).
    bool namesSectorId = false;
};

// A line of the file that cannot be used; it is left out of the entries.
struct PositionFileError {
    int32_t lineNumber = 0;  // 1 for the first line
    std::string lineText;    // without its line end
    std::string message;
};

struct PositionFileContents {
    std::vector<PositionEntry> entries;  // in file order
    std::vector<PositionFileError> errors;
};

// Reads the file's text: lines beginning with ';', lines without ':' and
// lines of fewer than two fields are skipped quietly; a line whose frequency
// cannot be converted is left out with an error. LF and CR LF line ends are
// both accepted.
PositionFileContents ParsePositionFile(std::string_view text);

// MHz text to kHz the way the file has always been read: single precision,
// 0.0005 added, times 1000, truncated ("118.2" and "118.200" agree). Text
// that is no number reads as 0; nothing for a value that is not finite or
// whose kHz do not fit an int32_t ("1e10", "nan", "inf").
std::optional<int32_t> PositionFrequencyKhz(std::string_view megahertz);

// The upper-cased callsign's part before its first '_' (empty without one)
// and after its last '_' (empty without one or when nothing follows it).
struct CallsignParts {
    std::string prefix;
    std::string suffix;
};
CallsignParts SplitCallsign(std::string_view callsign);

bool EntryMatches(const PositionEntry& entry, const CallsignParts& parts, int32_t frequency);
