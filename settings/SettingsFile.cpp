#include "settings/SettingsFile.h"

#include <cerrno>
#include <sys/stat.h>

#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "util/MessageBox.h"

std::string SettingsFilePath()
{
    return DataFilePath("PYM.ini");
}

namespace {

bool FileExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::string FileName(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Status CheckReadComplete(const CIniFile& file)
{
    switch (file.GetLoadOutcome()) {
    case IniLoadOutcome::Loaded:
    case IniLoadOutcome::NoSections:
        return Status::Ok();
    case IniLoadOutcome::NotLoaded:
    case IniLoadOutcome::Missing:
        // Nothing was read, so nothing may stand on disk now.
        if (!FileExists(file.GetPath()))
            return Status::Ok();
        break;
    case IniLoadOutcome::Unreadable:
    case IniLoadOutcome::BadLine:
        break;
    }
    std::string name = FileName(file.GetPath());
    return Error{name + " was not written, because PYM could not read all of it (the file could not be opened, "
                        "or one of its lines does not begin with a printable character). Writing it now would lose "
                        "the profiles that were not read. Correct the file, then start PYM again."};
}

int SettingsFileVersion(const CIniFile& file)
{
    if (file.FindSection(":META") < 0)
        return 1;
    return file.GetInt(":META", "Version", 1);
}

bool IsSessionSection(const std::string& name)
{
    return name.empty() || name.front() != ':';
}

bool IsColorProfileSection(const std::string& name)
{
    return name.compare(0, 4, ":CP:") == 0;
}

bool IsFirstOfItsName(const CIniFile& file, int index)
{
    return file.FindSection(file.GetSectionName(index)) == index;
}

std::optional<std::string> ReadLastProfile()
{
    auto value = platform::ReadRegistryString("", "LastProfile");
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

void WriteLastProfile(const std::string& name)
{
    // A registry that cannot be written only loses the preselection.
    platform::WriteRegistryString("", "LastProfile", name);
}

void ShowErrorBox(const std::string& text, void* owner)
{
    MessageBoxRequest request;
    request.text = text;
    request.caption = "Error";
    request.buttons = MessageButtons::Ok;
    request.icon = MessageIcon::Error;
    request.owner = owner;
    ShowMessageBox(request);
}

bool CreateStarterSettingsFile(const std::map<std::string, uint32_t>& defaultColors)
{
    std::string path = SettingsFilePath();
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 || errno != ENOENT)
        return false;
    CIniFile starter(path);
    starter.SetFileAccess(FileAccess::OwnerOnly);
    starter.SetInt(":META", "Version", kSettingsFileVersion);
    // The profile's keys take their defaults when it is first loaded and are
    // written with its first save.
    starter.AddSection("Default");
    for (const auto& [key, color] : defaultColors)
        starter.SetInt(":CP:Default", key, static_cast<int>(color));
    return starter.Save().ok();
}
