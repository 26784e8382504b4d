#pragma once
// The alias expander. It holds no state of its own (the alias table is the
// language's); for now a shell that checks the alias file can be read and
// expands a line to itself.

#include <string>

class PYMAliasParser {
public:
    // Remembers the path and reloads the alias table; false for an empty path
    // or a file that cannot be read.
    bool LoadAliasFile(const std::string& path);
    // Writes the expanded line; false when the expansion budget runs out.
    bool Expand(const std::string& line, std::string& output);
};

extern PYMAliasParser* gAliasParser;
