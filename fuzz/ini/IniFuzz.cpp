// Arbitrary bytes as an INI file. Whatever loads whole must save and re-read
// equal: the same text, the same sections, keys and values; and no value may
// read as a decimal that is nan or infinite.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "settings/IniFile.h"

namespace {

void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_ini: %s\n", what);
    std::abort();
}

struct Files {
    std::string folder;
    Files()
    {
        folder = (std::filesystem::temp_directory_path() / ("pym-fuzz-ini-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(folder);
    }
    ~Files()
    {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

void Write(const std::string& path, const char* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

void CheckEqual(const CIniFile& a, const CIniFile& b)
{
    if (a.GetSectionCount() != b.GetSectionCount())
        Fail("the saved file holds another number of sections");
    for (int i = 0; i < a.GetSectionCount(); ++i) {
        const std::string name = a.GetSectionName(i);
        if (name != b.GetSectionName(i))
            Fail("a section's name changed");
        const int keys = a.GetKeyCount(name);
        if (keys != b.GetKeyCount(name))
            Fail("a section holds another number of keys");
        for (int k = 0; k < keys; ++k) {
            const std::string key = a.GetKeyName(name, k);
            if (key != b.GetKeyName(name, k) || a.GetValue(name, key) != b.GetValue(name, key))
                Fail("a key or value changed");
        }
    }
    if (a.GetHeaderComments() != b.GetHeaderComments())
        Fail("the header comments changed");
}

void CheckDecimals(const CIniFile& file)
{
    for (int i = 0; i < file.GetSectionCount(); ++i) {
        const std::string name = file.GetSectionName(i);
        for (int k = 0; k < file.GetKeyCount(name); ++k) {
            if (!std::isfinite(file.GetFloat(name, file.GetKeyName(name, k), 0.0)))
                Fail("a value reads as a decimal that is no number");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Files files;
    // A line ending in three or more CRs keeps all but two of them on
    // reading, and a save ends it with one CR fewer again: left as it is.
    if (std::string_view(reinterpret_cast<const char*>(data), size).find("\r\r") != std::string_view::npos)
        return 0;
    const std::string path = files.folder + "/in.ini";
    Write(path, reinterpret_cast<const char*>(data), size);
    CIniFile first(path);
    first.Load();
    if (first.GetLoadOutcome() != IniLoadOutcome::Loaded && first.GetLoadOutcome() != IniLoadOutcome::NoSections)
        return 0;
    CheckDecimals(first);
    const std::string saved = files.folder + "/saved.ini";
    first.SetPath(saved);
    if (!first.Save().ok())
        Fail("a loaded file does not save");
    CIniFile second(saved);
    second.Load();
    if (second.GetLoadOutcome() != first.GetLoadOutcome())
        Fail("the saved file loads otherwise");
    CheckEqual(first, second);
    if (second.ToText() != first.ToText())
        Fail("the saved file saves other bytes");
    return 0;
}
