/*
 * Turns the text of a position file into entries and decides which entry a controller matches.
 * ParsePositionFile splits each line into fields and has the frequency converted to whole kHz; a
 * line that fails there becomes an error and reading goes on. For a look-up, SplitCallsign yields
 * the parts that EntryMatches compares together with the frequency.
 */
#include "model/PositionFile.h"

#include <cmath>
#include <limits>

#include "util/Text.h"

std::optional<int32_t> PositionFrequencyKhz(std::string_view megahertz)
{
    // Converting a value that the target type cannot hold is undefined, so
    // both conversions are guarded; a NaN fails every comparison.
    double read = AtoF(megahertz);
    if (!(std::fabs(read) <= std::numeric_limits<float>::max()))
        return std::nullopt;
    float value = static_cast<float>(read);
    // Half a kHz is added so that the truncation below rounds a positive frequency to the nearest
    // kHz: 118.2 becomes about 118.2005, then about 118200.5, and ends as 118200.
    value = value + 0.0005f;
    value = value * 1000.0f;
    // Both bounds are exact as floats; the upper one is one more than an int32_t can hold, so it
    // is excluded.
    if (!(value >= -2147483648.0f && value < 2147483648.0f))
        return std::nullopt;
    return static_cast<int32_t>(value);
}

CallsignParts SplitCallsign(std::string_view callsign)
{
    std::string upper = ToUpper(callsign);
    CallsignParts parts;
    // What lies between the first and last '_' is dropped: "abc_n_app" gives ABC and APP, the same
    // parts as "ABC_APP".
    size_t first = upper.find('_');
    if (first == std::string::npos)
        return parts;
    parts.prefix = upper.substr(0, first);
    size_t last = upper.rfind('_');
    if (last + 1 < upper.size())
        parts.suffix = upper.substr(last + 1);
    return parts;
}

bool EntryMatches(const PositionEntry& entry, const CallsignParts& parts, int32_t frequency)
{
    // The parts arrive in upper case, so an entry whose prefix or suffix has lower-case letters
    // matches no callsign.
    return entry.frequency == frequency && entry.callsignPrefix == parts.prefix &&
           entry.callsignSuffix == parts.suffix;
}

namespace {

// The entry of a line's fields; nothing when its frequency cannot be used.
std::optional<PositionEntry> EntryFromFields(const std::vector<std::string>& fields)
{
    auto field = [&](size_t index) -> const std::string& {
        static const std::string empty;
        return index < fields.size() ? fields[index] : empty;
    };
    PositionEntry entry;
    entry.name = field(0);
    entry.radioName = field(1) == "-" ? field(0) : field(1);
    if (fields.size() > 2) {
        std::optional<int32_t> frequency = PositionFrequencyKhz(field(2));
        if (!frequency)
            return std::nullopt;
        entry.frequency = *frequency;
    }
    entry.sectorId = field(3);
    entry.positionId = field(4);
    entry.callsignPrefix = field(5);
    entry.callsignSuffix = field(6);
    entry.extra1 = field(7);
    entry.extra2 = field(8);
    entry.squawkLow = fields.size() > 9 ? static_cast<int16_t>(AtoI(field(9))) : 1000;
    entry.squawkHigh = fields.size() > 10 ? static_cast<int16_t>(AtoI(field(10))) : 6777;
    entry.namesSectorId = fields.size() >= 4;
    return entry;
}

}  // namespace

PositionFileContents ParsePositionFile(std::string_view text)
{
    PositionFileContents contents;
    size_t start = 0;
    int32_t lineNumber = 0;
    while (start < text.size()) {
        // Counted before any line is skipped, so an error gives the line's true place in the file.
        ++lineNumber;
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == ';' || line.find(':') == std::string_view::npos)
            continue;
        std::vector<std::string> fields;
        // Empty fields must stay, since a field's position gives its meaning: in "A:B::X" the X is
        // field 3, the sector ID.
        SplitByString(line, ":", fields, /*keepEmpty=*/true);
        if (fields.size() < 2)
            continue;
        if (std::optional<PositionEntry> entry = EntryFromFields(fields)) {
            contents.entries.push_back(std::move(*entry));
            continue;
        }
        // fields[2] exists here, because only a third field can make EntryFromFields fail.
        std::string message = "the frequency \"" + fields[2] + "\" is not a usable frequency; line skipped";
        contents.errors.push_back(PositionFileError{lineNumber, std::string(line), std::move(message)});
    }
    return contents;
}
