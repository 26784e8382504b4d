// Arbitrary bytes as a file of profiles to import and merge from, then an
// export of everything PYM.ini holds. Whatever the file holds, PYM.ini must
// still load afterwards with every imported profile in it, no password of the
// file may show in a box or a status line, none may stay a password of
// PYM.ini while the secret store takes them, and none may go into the
// exported file. The first
// byte says whether the secret store is available.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "settings/IniFile.h"
#include "settings/PYMProfile.h"
#include "settings/ProfileTransfer.h"
#include "settings/SettingsFile.h"
#include "util/DisplayServices.h"
#include "util/MessageBox.h"

namespace {

constexpr const char* kBaseSettings =
    "[Default]\r\nCallsign=EDDF_APP\r\nCID=1234567\r\nDisplayCount=1\r\n"
    "[EDDF]\r\nCallsign=EDDF_TWR\r\nDisplaySectorFile1=eddf.sct2\r\nDisplayCount=1\r\n"
    "[:CP:Default]\r\nBackground=0\r\n";

std::vector<std::string> gPasswords;
std::vector<std::string> gTexts;

void Fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz_profile: %s\n", what.c_str());
    std::abort();
}

class Display : public DisplayServices {
public:
    void ShowInfo(std::string text) override { gTexts.push_back(std::move(text)); }
    void ShowError(std::string text) override { gTexts.push_back(std::move(text)); }
    void ShowServer(std::string text) override { gTexts.push_back(std::move(text)); }
    void ShowOverride(std::string text) override { gTexts.push_back(std::move(text)); }
};

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Passwords short enough to turn up by chance in other text are not looked
// for in messages, nor one the file holds elsewhere than as a password.
void CheckNoPassword(const std::string& text, const std::string& input, const char* where)
{
    for (const std::string& password : gPasswords) {
        if (password.size() < 6 || text.find(password) == std::string::npos)
            continue;
        size_t inInput = 0;
        for (size_t at = input.find(password); at != std::string::npos; at = input.find(password, at + 1))
            ++inInput;
        size_t asPassword = 0;
        for (const std::string& other : gPasswords)
            asPassword += other.find(password) != std::string::npos ? 1 : 0;
        if (inInput <= asPassword)
            Fail(std::string("a password of the imported file shows in ") + where + ": " + password);
    }
}

// No section of the file keeps a password of the imported file under the key.
void CheckNoPasswordKey(const std::string& path, const char* where)
{
    CIniFile file(path);
    file.Load();
    for (int i = 0; i < file.GetSectionCount(); ++i) {
        const std::string section = file.GetSectionName(i);
        for (int k = 0; k < file.GetKeyCount(section); ++k) {
            const std::string key = file.GetKeyName(section, k);
            if (CIniFile::FoldCase(key) != "password")
                continue;
            for (const std::string& password : gPasswords)
                if (!password.empty() && file.GetValue(section, key) == password)
                    Fail(std::string("a password of the imported file is kept in ") + where + ": " + password);
        }
    }
}

struct Folder {
    std::string path;
    Display display;
    Folder()
    {
        path = (std::filesystem::temp_directory_path() / ("pym-fuzz-profile-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(path);
        SetDataFolder(path);
        platform::SetRegistryFileForTesting(path + "/registry.cfg");
        SetDisplayServices(&display);
        SetMessageBoxHandler([](const MessageBoxRequest& request) {
            gTexts.push_back(request.caption + "|" + request.text);
            return MessageAnswer::Ok;
        });
    }
    ~Folder()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Folder folder;
    if (size == 0)
        return 0;
    platform::MemorySecretStore secrets((data[0] & 1) != 0);
    platform::SetSecretStore(&secrets);
    gTexts.clear();
    gPasswords.clear();
    const std::string sourcePath = folder.path + "/source.ini";
    Write(sourcePath, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    Write(SettingsFilePath(), kBaseSettings);

    CIniFile source(sourcePath);
    source.Load();
    for (int i = 0; i < source.GetSectionCount(); ++i) {
        const std::string section = source.GetSectionName(i);
        for (int k = 0; k < source.GetKeyCount(section); ++k) {
            const std::string key = source.GetKeyName(section, k);
            if (CIniFile::FoldCase(key) == "password")
                gPasswords.push_back(source.GetValue(section, key));
        }
    }

    PYMProfile profile;
    gProfile = &profile;
    profile.ReadIniFile();
    TransferFeedback feedback;
    feedback.showStatus = [](const std::string& text) { gTexts.push_back(text); };
    const std::vector<std::string> sessions = ImportListNames(source, TransferKind::SessionProfiles);
    const std::vector<std::string> colors = ImportListNames(source, TransferKind::ColorProfiles);
    if (!sessions.empty())
        SubmitImport(profile, TransferKind::SessionProfiles, sourcePath, sessions, feedback);
    if (!colors.empty())
        SubmitImport(profile, TransferKind::ColorProfiles, sourcePath, colors, feedback);
    if (!sessions.empty()) {
        std::set<MergeGroup> all;
        for (int group = 0; group <= static_cast<int>(MergeGroup::Hotkeys); ++group)
            all.insert(static_cast<MergeGroup>(group));
        SubmitMerge(profile, sourcePath, sessions.front(), std::string("EDDF"), all, feedback);
    }

    CIniFile settings(SettingsFilePath());
    settings.Load();
    if (settings.GetLoadOutcome() != IniLoadOutcome::Loaded)
        Fail("PYM.ini does not load after the import");
    for (const std::string& name : sessions)
        if (settings.FindSection(name) < 0)
            Fail("an imported session profile is not in PYM.ini: " + name);
    for (const std::string& name : colors)
        if (settings.FindSection(":CP:" + name) < 0)
            Fail("an imported colour profile is not in PYM.ini: " + name);
    if ((data[0] & 1) != 0)
        CheckNoPasswordKey(SettingsFilePath(), "PYM.ini");

    std::vector<std::string> allSessions;
    profile.GetSessionProfileNames(allSessions);
    if (!allSessions.empty()) {
        SubmitExport(TransferKind::SessionProfiles, allSessions, "fuzz_export", feedback);
        CheckNoPasswordKey(DataFilePath("fuzz_export.ini"), "the exported file");
    }
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (const std::string& text : gTexts)
        CheckNoPassword(text, input, "a message");
    gProfile = nullptr;
    platform::SetSecretStore(nullptr);
    return 0;
}
