// The facility's own files: the position file (first byte even) and the
// aircraft type data file (odd). Both read the same with CR LF line ends as
// with LF ones; a position file's errors name lines of the file, and the
// squawk range of every position hands out only codes of that range; a type
// row holds no tab.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "model/AircraftTypeData.h"
#include "model/PYMAircraftDB.h"
#include "model/PositionFile.h"
#include "platform/DataFolder.h"
#include "settings/PYMProfile.h"

namespace {

// Kept as one static object, because the data folder, the display services and gProfile set here
// refer to its members for as long as inputs run.
struct World {
    fuzz::TempFolder folder{"facility"};
    fuzz::SilentDisplay display;
    PYMProfile profile;
    World()
    {
        SetDataFolder(folder.path);
        SetDisplayServices(&display);
        gProfile = &profile;
    }
};

// Puts a CR before every LF, so "a\nb" becomes "a\r\nb". A CR already there would be doubled, so
// callers pass only text without any.
std::string WithCrLf(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

bool SameEntry(const PositionEntry& a, const PositionEntry& b)
{
    return a.name == b.name && a.radioName == b.radioName && a.frequency == b.frequency && a.sectorId == b.sectorId &&
           a.positionId == b.positionId && a.callsignPrefix == b.callsignPrefix &&
           a.callsignSuffix == b.callsignSuffix && a.extra1 == b.extra1 && a.extra2 == b.extra2 &&
           a.squawkLow == b.squawkLow && a.squawkHigh == b.squawkHigh && a.namesSectorId == b.namesSectorId;
}

// Codes are decimal numbers whose digits must each be 0 to 7. The limit of 7777 covers the
// thousands digit and the remainders test the other three: 1280 fails on its tens digit 8, 1277
// passes.
bool IsOctalCode(int code)
{
    return code >= 0 && code <= 7777 && code % 10 < 8 && code / 10 % 10 < 8 && code / 100 % 10 < 8;
}

// Asks for a code in both assignment modes and holds it to the entry's range. A result of 0 counts
// as no code and is accepted.
void CheckSquawks(PYMAircraftDB& aircraft, const PositionEntry& entry, World& world)
{
    // A low end of 0 is raised to 1, and a high end of 0 or beyond 7777 counts as 7777, so 0-0
    // allows 1 to 7777. With a low end above the high one no code can fit, and only 0 passes.
    const int low = std::max<int>(entry.squawkLow, 1);
    const int high = entry.squawkHigh == 0 || entry.squawkHigh > 7777 ? 7777 : entry.squawkHigh;
    for (bool randomly : {false, true}) {
        world.profile.SetBool("AssignSquawksRandomly", randomly);
        const int code = aircraft.AssignSquawk(entry.squawkLow, entry.squawkHigh);
        if (code != 0 && (!IsOctalCode(code) || code < low || code > high))
            fuzz::Fail("a position's squawk range handed out " + std::to_string(code) + " for " +
                 std::to_string(entry.squawkLow) + "-" + std::to_string(entry.squawkHigh));
    }
}

void CheckPositionFile(std::string_view text, World& world)
{
    const PositionFileContents contents = ParsePositionFile(text);
    std::vector<std::string_view> lines;
    // Running while start equals the size gives the empty line after a final LF: "a\n" yields "a"
    // and "", and empty text yields one empty line. An error may name such a line.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    for (const PositionFileError& error : contents.errors) {
        // Line numbers count from 1. The bounds are tested first, so the index below never leaves
        // the vector.
        if (error.lineNumber < 1 || error.lineNumber > static_cast<int>(lines.size()) ||
            lines[static_cast<size_t>(error.lineNumber - 1)] != error.lineText)
            fuzz::Fail("an error names a line the file does not hold there");
    }
    // Text with a CR of its own is not compared, as adding more would change its content and not
    // just its line ends.
    if (text.find('\r') == std::string_view::npos) {
        const PositionFileContents crlf = ParsePositionFile(WithCrLf(text));
        // Equal counts are needed before the loop below uses one index for both lists.
        if (crlf.entries.size() != contents.entries.size() || crlf.errors.size() != contents.errors.size())
            fuzz::Fail("the file reads otherwise with CR LF line ends");
        for (size_t i = 0; i < crlf.entries.size(); ++i)
            if (!SameEntry(crlf.entries[i], contents.entries[i]))
                fuzz::Fail("an entry reads otherwise with CR LF line ends");
    }
    PYMAircraftDB aircraft;
    // One database serves at most the first eight entries, which bounds the work for a file with
    // many positions.
    for (size_t i = 0; i < contents.entries.size() && i < 8; ++i)
        CheckSquawks(aircraft, contents.entries[i], world);
}

// Writes the text as the type data file and reads it into a new database, so no rows of an earlier
// load remain. The table is returned by value and outlives that database.
AircraftTypeTable LoadTypes(World& world, std::string_view text)
{
    {
        std::ofstream file(world.folder.path + "/aircraft_info.dat", std::ios::binary | std::ios::trunc);
        file << text;
    }
    PYMAircraftDB aircraft;
    (void)aircraft.LoadAircraftInfo();
    return aircraft.GetTypeTable();
}

bool SameRow(const AircraftTypeInfo& a, const AircraftTypeInfo& b)
{
    return a.manufacturer == b.manufacturer && a.model == b.model && a.engines == b.engines &&
           a.engineType == b.engineType && a.weightClass == b.weightClass && a.climbRate == b.climbRate &&
           a.descentRate == b.descentRate && a.srsCategory == b.srsCategory;
}

void CheckTypeData(std::string_view text, World& world)
{
    const AircraftTypeTable table = LoadTypes(world, text);
    for (const auto& [code, row] : table) {
        for (const std::string* field : {&code, &row.manufacturer, &row.model, &row.engineType, &row.weightClass,
                                         &row.srsCategory})
            if (field->find('\t') != std::string::npos)
                fuzz::Fail("a type row holds a tab");
    }
    if (text.find('\r') != std::string_view::npos)
        return;
    const AircraftTypeTable crlf = LoadTypes(world, WithCrLf(text));
    // The loop below watches only the end of the first table, so a shorter second one must be
    // caught here.
    if (crlf.size() != table.size())
        fuzz::Fail("the type data reads otherwise with CR LF line ends");
    // Walks both tables in step, comparing the keys here because SameRow looks at the rows alone.
    for (auto a = table.begin(), b = crlf.begin(); a != table.end(); ++a, ++b)
        if (a->first != b->first || !SameRow(a->second, b->second))
            fuzz::Fail("a type row reads otherwise with CR LF line ends");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    // Empty input has no byte to choose by, and size - 1 would wrap around.
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Only the lowest bit chooses: a first byte of 0x50 goes to the position file, 0x51 to the
    // type data.
    if ((data[0] & 1) == 0)
        CheckPositionFile(text, world);
    else
        CheckTypeData(text, world);
    return 0;
}
