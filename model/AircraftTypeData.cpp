/*
 * Turns one line of the type data file into a type code and its row. The carriage return is cut
 * before splitting, as it would otherwise stick to the last field, the SRS category. The first
 * field becomes the key, and numbers are narrowed to 16 bits.
 */
#include "model/AircraftTypeData.h"

#include <vector>

#include "util/Text.h"

std::optional<std::pair<std::string, AircraftTypeInfo>> ParseAircraftTypeLine(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.starts_with("version="))
        return std::nullopt;
    std::vector<std::string> fields;
    SplitByChars(line, fields, 0, "\t");
    if (fields.size() != 9)
        return std::nullopt;
    AircraftTypeInfo info;
    info.manufacturer = fields[1];
    info.model = fields[2];
    info.engines = static_cast<int16_t>(AtoI(fields[3]));
    info.engineType = fields[4];
    info.weightClass = fields[5];
    info.climbRate = static_cast<int16_t>(AtoI(fields[6]));
    info.descentRate = static_cast<int16_t>(AtoI(fields[7]));
    info.srsCategory = fields[8];
    return std::make_pair(fields[0], std::move(info));
}
