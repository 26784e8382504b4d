#include "platform/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <wx/stdpaths.h>

namespace {
std::string& DataFolderCell()
{
    static std::string folder;
    return folder;
}
}  // namespace

namespace platform {

std::optional<std::string> DefaultDataFolder()
{
    // wxStandardPaths needs a wxApp only for the application name; the
    // documents folder comes from XDG or the home directory.
    wxString documents = wxStandardPaths::Get().GetDocumentsDir();
    if (documents.empty()) {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0')
            return std::nullopt;
        documents = wxString::FromUTF8(home);
    }
    std::string folder(documents.utf8_str());
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder + "/PYM";
}

bool EnsureFolder(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return true;
    std::filesystem::create_directories(path, error);
    return !error && std::filesystem::is_directory(path, error);
}

}  // namespace platform

const std::string& DataFolder()
{
    return DataFolderCell();
}

void SetDataFolder(std::string folder)
{
    DataFolderCell() = std::move(folder);
}

std::string DataFilePath(const std::string& name)
{
    if (!name.empty() && name.front() == '/')
        return name;
    return DataFolderCell() + "/" + name;
}
