#pragma once
// The conversions that bring a settings file of format version 1, 2 or 3 to
// the current format 4: colours kept in each session profile become shared
// colour profiles (1), the oceanic-track colour splits into west and east (2),
// and the two filter switches become four per display (2 and 3).

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CIniFile;

// A colour profile that the version-1 conversion adds, keys in writing order.
struct BuiltInColorProfile {
    std::string name;
    std::vector<std::pair<std::string, uint32_t>> colors;
};
// "Park Air", "STARS R13", "STARS R14" and "TAAATS".
const std::vector<BuiltInColorProfile>& BuiltInColorProfiles();

// Converts the file object in memory from the given version (below 4; 0 and
// below convert nothing). Returns the text that tells the user, empty when
// there is nothing to tell. Writes neither ":META" nor the disk.
std::string ConvertSettingsFile(CIniFile& file, int version, const std::map<std::string, uint32_t>& defaultColors);
