#include "platform/Registry.h"

#include <memory>
#include <mutex>

#include <wx/fileconf.h>
#include <wx/filename.h>

#include "platform/DataFolder.h"

#include "platform/Text.h"

namespace {

std::mutex g_mutex;
std::string g_testFile;

std::unique_ptr<wxFileConfig> OpenConfig()
{
    if (!g_testFile.empty()) {
        return std::make_unique<wxFileConfig>("PYM", "Tollmere", wxString::FromUTF8(g_testFile), wxEmptyString,
                                              wxCONFIG_USE_LOCAL_FILE);
    }
    // The toolkit writes its file into a folder of the user's that it does not
    // make itself; without it nothing would ever be saved on a new machine.
    static const bool folderReady = platform::EnsureFolder(
        wxFileName(wxFileConfig::GetLocalFileName("PYM", wxCONFIG_USE_SUBDIR)).GetPath().utf8_string());
    (void)folderReady;
    return std::make_unique<wxFileConfig>("PYM", "Tollmere", wxEmptyString, wxEmptyString,
                                          wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_SUBDIR);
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

void SetRegistryFileForTesting(const std::string& path)
{
    std::lock_guard lock(g_mutex);
    g_testFile = path;
}

}  // namespace platform
