/*
 * One process-wide string holds the data folder, and file paths are built from its value at the
 * time of the call, so a path made earlier does not follow a later change.
 */
#include "platform/DataFolder.h"

#include <filesystem>
#include <system_error>

#include "platform/UserFolders.h"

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
    std::optional<std::string> documents = DocumentsFolder();
    if (!documents)
        return std::nullopt;
    // A documents folder of "/" is dropped first, giving "/PYM" instead of "//PYM".
    return (*documents == "/" ? "" : *documents) + "/PYM";
}

bool EnsureFolder(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return true;
    std::filesystem::create_directories(path, error);
    // The error-code overloads report failure through error instead of throwing.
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
