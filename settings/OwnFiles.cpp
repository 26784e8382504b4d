#include "settings/OwnFiles.h"

#include <filesystem>

#include "platform/DataFolder.h"
#include "settings/KeyCatalogue.h"
#include "settings/PYMProfile.h"
#include "util/AtomicFile.h"

namespace {

// The file a write to path replaces, as one name. A path whose folder does
// not exist is taken as it stands: nothing can be written there.
std::string WrittenFile(const std::string& path)
{
    Result<std::string> canonical = CanonicalWriteTarget(path);
    return canonical ? canonical.value() : std::filesystem::path(path).lexically_normal().string();
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<std::string> PymDataFiles()
{
    std::vector<std::string> files;
    for (const char* name : {kSettingsFileName, kUserServerFileName, kServerCacheFileName, kSectorReportFileName,
                             kAircraftInfoFileName})
        files.push_back(DataFilePath(name));
    if (gProfile == nullptr)
        return files;
    // The maps as the profile load filled them; the getters would add keys.
    const auto& strings = gProfile->StringValues();
    auto named = [&](const std::string& key) {
        auto found = strings.find(key);
        if (found != strings.end() && !found->second.empty())
            files.push_back(DataFilePath(found->second));
    };
    named("POFFile");
    named("AliasFile");
    auto count = gProfile->IntValues().find("DisplayCount");
    const int displays = count != gProfile->IntValues().end() ? ClampDisplayCount(count->second) : 0;
    for (int display = 1; display <= displays; ++display)
        named(SettingsKeyCatalogue::DisplayKey("DisplaySectorFile%d", display));
    return files;
}

Status CheckUserNamedFile(const std::string& path)
{
    const std::string written = WrittenFile(path);
    if (IsTemporaryFileName(NameOf(written)))
        return Error{"Cannot write " + path + ": PYM keeps names like this one for its temporary files. "
                                              "Choose another name."};
    for (const std::string& file : PymDataFiles()) {
        if (WrittenFile(file) == written)
            return Error{"Cannot write " + path + ": PYM keeps or reads this file. Choose another name."};
    }
    return Status::Ok();
}

Result<std::string> LogFilePath(const std::string& dataFolder, const std::string& name)
{
    const bool plain = !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
                       name.find("..") == std::string::npos;
    if (!plain)
        return Error{"Must specify a plain file name; the log is saved in the data folder."};
    const std::string path = dataFolder + "/" + name;
    if (Status free = CheckUserNamedFile(path); !free)
        return Error{free.error()};
    return path;
}
