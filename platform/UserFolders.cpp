#include "platform/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string HomeFolder()
{
    std::string home = Environment("HOME");
    if (!home.empty())
        return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// A folder that this user owns and nobody else may enter or change.
bool IsPrivateFolder(const std::string& path, bool followLinks)
{
    struct stat info {};
    int result = followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    return result == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

std::string StripTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Makes the folder with mode 0700, or takes it when it is already this
// user's own folder (no link), closing it again if it was opened up.
bool MakePrivateFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    // A folder of ours that a different umask or a user opened up.
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return false;
    return IsPrivateFolder(folder, /*followLinks=*/false);
}

// The folder a line of user-dirs.dirs names for key, as xdg-user-dirs writes
// it: KEY="$HOME/path" or KEY="/path", backslashes escaping the next
// character. Nothing for another key, a comment or any other form.
std::optional<std::string> UserDirOf(const std::string& line, const std::string& key, const std::string& home)
{
    const std::string start = key + "=\"";
    if (line.compare(0, start.size(), start) != 0 || line.size() < start.size() + 1 || line.back() != '"')
        return std::nullopt;
    std::string value;
    for (size_t i = start.size(); i + 1 < line.size(); ++i) {
        if (line[i] == '\\' && i + 2 < line.size())
            ++i;
        value += line[i];
    }
    if (value.compare(0, 6, "$HOME/") == 0 || value == "$HOME")
        return StripTrailingSlashes(home + value.substr(5));
    if (!value.empty() && value.front() == '/')
        return StripTrailingSlashes(value);
    return std::nullopt;
}

}  // namespace

namespace platform {

std::string ConfigFolder()
{
    // The XDG base-directory rules ignore a relative path in the variable.
    std::string config = Environment("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/')
        return StripTrailingSlashes(config);
    return StripTrailingSlashes(HomeFolder()) + "/.config";
}

std::optional<std::string> DocumentsFolder()
{
    const std::string home = StripTrailingSlashes(HomeFolder());
    if (home.empty())
        return std::nullopt;
    std::optional<std::string> named;
    std::ifstream dirs(ConfigFolder() + "/user-dirs.dirs");
    for (std::string line; std::getline(dirs, line);) {
        // The last line for the key counts, as for the shell that reads the file.
        if (std::optional<std::string> folder = UserDirOf(line, "XDG_DOCUMENTS_DIR", home))
            named = folder;
    }
    if (named)
        return named;
    struct stat info {};
    const std::string documents = home + "/Documents";
    if (::stat(documents.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return documents;
    return home;
}

std::optional<std::string> RuntimeFolder()
{
    std::string runtime = Environment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && runtime.front() == '/' && IsPrivateFolder(runtime, /*followLinks=*/true))
        return StripTrailingSlashes(runtime);

    // Never the shared temporary folder: another user can take our name
    // there before one start and give it up before the next, and two starts
    // that pick two folders both run. The user's own cache folder is the
    // same place at every start, and nobody else can take or plant it.
    std::string cache = Environment("XDG_CACHE_HOME");
    if (cache.empty() || cache.front() != '/') {
        std::string home = StripTrailingSlashes(HomeFolder());
        // Without a home there is no cache folder, rather than one in "/".
        if (home.empty() || home.front() != '/')
            return std::nullopt;
        cache = home + "/.cache";
    }
    cache = StripTrailingSlashes(cache);
    if (::mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    std::string folder = cache + "/PYM";
    if (MakePrivateFolder(folder))
        return folder;
    return std::nullopt;
}

}  // namespace platform
