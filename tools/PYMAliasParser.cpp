#include "tools/PYMAliasParser.h"

#include <fstream>

#include "platform/DataFolder.h"

PYMAliasParser* gAliasParser = nullptr;

bool PYMAliasParser::LoadAliasFile(const std::string& path)
{
    if (path.empty())
        return false;
    std::ifstream file(DataFilePath(path), std::ios::binary);
    return file.good();
}

bool PYMAliasParser::Expand(const std::string& line, std::string& output)
{
    output = line;
    return true;
}
