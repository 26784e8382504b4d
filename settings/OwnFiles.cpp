#include "settings/OwnFiles.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sys/stat.h>

#include "platform/DataFolder.h"
#include "settings/KeyCatalogue.h"
#include "settings/PYMProfile.h"
#include "settings/SettingsFile.h"
#include "util/AtomicFile.h"
#include "util/Text.h"

namespace {

namespace fs = std::filesystem;

struct DiskId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const DiskId&) const = default;
};

std::optional<DiskId> DiskIdOf(const fs::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return DiskId{info.st_dev, info.st_ino};
}

// The file a write to a path replaces, known three ways so that a second
// name of it (a hard link, its folder reached through a bind mount) is the
// same file: its one name, links, "." and ".." resolved (a path whose folder
// does not exist is taken as it stands: nothing can be written there); the
// file on the disk, where it exists; and its folder on the disk with its name
// there, which holds also for a file not made yet.
struct WrittenFile {
    std::string name;
    std::optional<DiskId> file;
    std::optional<DiskId> folder;
    std::string nameInFolder;

    explicit WrittenFile(const std::string& path)
    {
        Result<std::string> canonical = CanonicalWriteTarget(path);
        name = canonical ? canonical.value() : fs::path(path).lexically_normal().string();
        Result<std::string> target = ResolveWriteTarget(path);
        const fs::path resolved = target ? target.value() : path;
        file = DiskIdOf(resolved);
        folder = DiskIdOf(resolved.has_parent_path() ? resolved.parent_path() : fs::path("."));
        nameInFolder = resolved.filename().string();
    }

    bool IsSameFile(const WrittenFile& other) const
    {
        return name == other.name || (file && file == other.file) ||
               (folder && folder == other.folder && nameInFolder == other.nameInFolder);
    }
};

std::mutex filesInUseLock;
std::map<const void*, std::string> filesInUse;

}  // namespace

void SetFileInUse(const void* user, const std::string& path)
{
    std::lock_guard<std::mutex> hold(filesInUseLock);
    if (path.empty())
        filesInUse.erase(user);
    else
        filesInUse[user] = path;
}

void ForgetFilesInUse(const void* user)
{
    SetFileInUse(user, std::string());
}

std::vector<std::string> PymDataFiles()
{
    std::set<std::string> files;
    for (const char* name : {kSettingsFileName, kUserServerFileName, kServerCacheFileName, kSectorReportFileName,
                             kAircraftInfoFileName})
        files.insert(DataFilePath(name));
    {
        std::lock_guard<std::mutex> hold(filesInUseLock);
        for (const auto& [user, path] : filesInUse)
            files.insert(DataFilePath(path));
    }
    if (gProfile == nullptr)
        return {files.begin(), files.end()};
    // A name as PYM reads it: as it stands, the CA file's trimmed.
    auto named = [&](const std::string& key, const std::string& value) {
        const std::string name = key == kWebCAFileKey ? Trim(value) : value;
        if (!name.empty())
            files.insert(DataFilePath(name));
    };
    // The loaded profile as it stands, changes since its save included; the
    // maps as the load filled them: the getters would add keys.
    const auto& strings = gProfile->StringValues();
    auto count = gProfile->IntValues().find("DisplayCount");
    const int displays = count != gProfile->IntValues().end() ? ClampDisplayCount(count->second) : 0;
    for (const std::string& key : SettingsKeyCatalogue::FileKeys(displays)) {
        if (auto found = strings.find(key); found != strings.end())
            named(key, found->second);
    }
    // Every profile of the file, loaded or not: an export runs from the
    // launcher, where none is, and a log must not replace the files of the
    // profile loaded next. Profiles of one display count share their keys.
    const CIniFile& file = gProfile->GetIniFile();
    std::map<int, std::vector<std::string>> keysByCount;
    for (int index = 0; index < file.GetSectionCount(); ++index) {
        const std::string section = file.GetSectionName(index);
        if (!IsSessionSection(section) || !IsFirstOfItsName(file, index))
            continue;
        const int sectionDisplays = ClampDisplayCount(file.GetInt(section, "DisplayCount", 1));
        auto keys = keysByCount.find(sectionDisplays);
        if (keys == keysByCount.end())
            keys = keysByCount.emplace(sectionDisplays, SettingsKeyCatalogue::FileKeys(sectionDisplays)).first;
        for (const std::string& key : keys->second)
            named(key, file.GetValue(section, key));
    }
    return {files.begin(), files.end()};
}

Status CheckUserNamedFile(const std::string& path)
{
    const WrittenFile written(path);
    if (IsTemporaryFileName(fs::path(written.name).filename().string()))
        return Error{"Cannot write " + path + ": PYM keeps names like this one for its temporary files. "
                                              "Choose another name."};
    for (const std::string& file : PymDataFiles()) {
        if (written.IsSameFile(WrittenFile(file)))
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
