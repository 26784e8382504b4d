// Arbitrary bytes as a file of colour profiles to import. Every profile the
// import list shows is imported; exporting them all and importing that file
// into a fresh PYM.ini must give every profile the same colours again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "settings/IniFile.h"
#include "settings/PYMProfile.h"
#include "settings/ProfileTransfer.h"
#include "settings/SettingsFile.h"
#include "util/MessageBox.h"

namespace {

constexpr const char* kBaseSettings = "[Default]\r\nCallsign=EDDF_APP\r\nDisplayCount=1\r\n[:CP:Default]\r\n";

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

struct Folder {
    fuzz::TempFolder folder{"colors"};
    std::string path = folder.path;
    fuzz::SilentDisplay display;
    Folder()
    {
        SetDataFolder(path);
        platform::SetRegistryFileForTesting(path + "/registry.cfg");
        SetDisplayServices(&display);
        SetMessageBoxHandler([](const MessageBoxRequest&) { return MessageAnswer::Ok; });
    }
};

using Colors = std::map<std::string, std::map<std::string, uint32_t>>;

// Imports every colour profile of the file into a fresh PYM.ini; the colours
// of every profile then.
Colors Import(const std::string& path)
{
    Write(SettingsFilePath(), kBaseSettings);
    PYMProfile profile;
    gProfile = &profile;
    profile.ReadIniFile();
    CIniFile source(path);
    source.Load();
    const std::vector<std::string> names = ImportListNames(source, TransferKind::ColorProfiles);
    if (!names.empty())
        SubmitImport(profile, TransferKind::ColorProfiles, path, names, {});
    Colors colors;
    std::vector<std::string> all;
    profile.GetColorProfileNames(all);
    for (const std::string& name : all)
        for (const auto& [key, fallback] : profile.GetDefaultColors())
            colors[name][key] = profile.GetColor(name, key);
    gProfile = nullptr;
    return colors;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Folder folder;
    const std::string sourcePath = folder.path + "/colors.ini";
    // The profiles every PYM.ini has stay; the imported ones go out and come back.
    static const Colors builtIn = [&] {
        Write(sourcePath, "");
        return Import(sourcePath);
    }();
    Write(sourcePath, std::string(reinterpret_cast<const char*>(data), size));
    Colors imported = Import(sourcePath);
    for (const auto& [name, colors] : builtIn)
        imported.erase(name);
    std::vector<std::string> names;
    for (const auto& [name, colors] : imported)
        names.push_back(name);
    if (names.empty())
        return 0;
    // The export reads PYM.ini as the import left it.
    if (SubmitExport(TransferKind::ColorProfiles, names, "fuzz_colors", {}) != TransferOutcome::Done)
        fuzz::Fail("the imported colour profiles do not export");
    Colors again = Import(DataFilePath("fuzz_colors.ini"));
    for (const auto& [name, colors] : builtIn)
        again.erase(name);
    if (again != imported) {
        for (const auto& [name, colors] : imported)
            for (const auto& [key, color] : colors)
                if (again.count(name) == 0 || again[name][key] != color)
                    std::fprintf(stderr, "profile \"%s\" key %s: %u, then %s\n", name.c_str(), key.c_str(), color,
                                 again.count(name) == 0 ? "missing" : std::to_string(again[name][key]).c_str());
        for (const auto& [name, colors] : again)
            if (imported.count(name) == 0)
                std::fprintf(stderr, "profile \"%s\" only after the round trip\n", name.c_str());
        fuzz::Fail("the exported colour profiles import with other colours");
    }
    return 0;
}
