#include "platform/Registry.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/fileconf.h>

#include "platform/DataFolder.h"
#include "platform/Text.h"
#include "platform/UserFolders.h"

namespace {

std::mutex g_mutex;
std::string g_testFile;

bool Exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// Older versions let the toolkit choose the file: ~/.pym/PYM.conf.
void MoveLegacyFile(const std::string& file)
{
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
        return;
    const std::string legacyFolder = std::string(home) + "/.pym";
    const std::string legacy = legacyFolder + "/PYM.conf";
    if (Exists(file) || !Exists(legacy))
        return;
    std::error_code error;
    std::filesystem::rename(legacy, file, error);
    if (error) {
        // Another file system: copy, then remove the old one.
        if (!std::filesystem::copy_file(legacy, file, error))
            return;
        std::filesystem::remove(legacy, error);
    }
    // Only when nothing else lies there.
    ::rmdir(legacyFolder.c_str());
}

std::unique_ptr<wxFileConfig> OpenConfig()
{
    std::string file = g_testFile;
    if (file.empty()) {
        file = platform::DefaultRegistryFile();
        // The toolkit writes its file into a folder that it does not make
        // itself; without it nothing would ever be saved on a new machine.
        platform::EnsureFolder(FolderOf(file));
        MoveLegacyFile(file);
    }
    // The path is absolute: nothing for the toolkit to look up (which would
    // also need an application object).
    return std::make_unique<wxFileConfig>("PYM", "Tollmere", wxString::FromUTF8(file), wxEmptyString,
                                          wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_RELATIVE_PATH);
}

wxString PathOf(const std::string& subkey, const std::string& name)
{
    wxString path = "/";
    if (!subkey.empty())
        path += platform::FromCp1252(subkey) + "/";
    // '/' separates groups in wxConfig; keep names flat.
    wxString leaf = platform::FromCp1252(name);
    leaf.Replace("/", "_");
    return path + leaf;
}

}  // namespace

namespace platform {

std::optional<std::string> ReadRegistryString(const std::string& subkey, const std::string& name)
{
    std::lock_guard lock(g_mutex);
    auto config = OpenConfig();
    wxString value;
    if (!config->Read(PathOf(subkey, name), &value))
        return std::nullopt;
    return ToCp1252(value);
}

bool WriteRegistryString(const std::string& subkey, const std::string& name, const std::string& value)
{
    std::lock_guard lock(g_mutex);
    auto config = OpenConfig();
    if (!config->Write(PathOf(subkey, name), FromCp1252(value)))
        return false;
    return config->Flush();
}

bool DeleteRegistryValue(const std::string& subkey, const std::string& name)
{
    std::lock_guard lock(g_mutex);
    auto config = OpenConfig();
    if (!config->DeleteEntry(PathOf(subkey, name), false))
        return false;
    return config->Flush();
}

std::map<std::string, std::string> ReadRegistryValues(const std::string& subkey)
{
    std::lock_guard lock(g_mutex);
    auto config = OpenConfig();
    std::map<std::string, std::string> values;
    wxString group = "/" + FromCp1252(subkey);
    if (!config->HasGroup(group))
        return values;
    config->SetPath(group);
    wxString name;
    long cookie = 0;
    for (bool more = config->GetFirstEntry(name, cookie); more; more = config->GetNextEntry(name, cookie)) {
        wxString value;
        if (config->Read(name, &value))
            values[ToCp1252(name)] = ToCp1252(value);
    }
    return values;
}

std::string DefaultRegistryFile()
{
    return ConfigFolder() + "/PYM/PYM.conf";
}

void SetRegistryFileForTesting(const std::string& path)
{
    std::lock_guard lock(g_mutex);
    g_testFile = path;
}

}  // namespace platform
