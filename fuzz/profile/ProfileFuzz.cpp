// Arbitrary bytes as a file of profiles to import and merge from, then an
// export of everything PYM.ini holds. Whatever the file holds, PYM.ini must
// still load afterwards with every imported profile in it (none when the file
// stops at a bad line, as it is then refused whole), each of its
// session profiles must load with no decimal setting that is nan or
// infinite, no password of the
// file may show in a box or a status line, none may stay a password of
// PYM.ini while the secret store takes them, and none may go into the
// exported file. The first
// byte says whether the secret store is available.
#include <unistd.h>

#include <cmath>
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

// The file's passwords: the values of every Password key in any section.
std::vector<std::string> PasswordsOf(const std::string& path)
{
    std::vector<std::string> passwords;
    CIniFile source(path);
    source.Load();
    for (int i = 0; i < source.GetSectionCount(); ++i) {
        const std::string section = source.GetSectionName(i);
        for (int k = 0; k < source.GetKeyCount(section); ++k) {
            const std::string key = source.GetKeyName(section, k);
            if (CIniFile::FoldCase(key) == "password")
                passwords.push_back(source.GetValue(section, key));
        }
    }
    return passwords;
}

std::vector<std::string> SectionsOf(const std::string& path)
{
    CIniFile file(path);
    file.Load();
    std::vector<std::string> names;
    for (int i = 0; i < file.GetSectionCount(); ++i)
        names.push_back(file.GetSectionName(i));
    return names;
}

size_t CountIn(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

size_t CountIn(const std::vector<std::string>& texts, const std::string& part)
{
    size_t count = 0;
    for (const std::string& text : texts)
        count += CountIn(text, part);
    return count;
}

std::vector<std::string> Exercise(bool secretStore, const std::string& bytes, bool check);

// Passwords short enough to turn up by chance in other text are not looked
// for in messages, nor one the file holds elsewhere than as a password. A
// password the program's own wording holds (the fuzzer copies words from the
// messages) is told apart by running the same file with that password's
// letters changed: wording stays, a shown password goes.
void CheckNoPassword(bool secretStore, const std::string& input)
{
    const std::vector<std::string> texts = gTexts;
    const std::vector<std::string> passwords = gPasswords;
    for (const std::string& password : passwords) {
        const size_t shown = CountIn(texts, password);
        if (password.size() < 6 || shown == 0)
            continue;
        size_t asPassword = 0;
        for (const std::string& other : passwords)
            asPassword += other.find(password) != std::string::npos ? 1 : 0;
        if (CountIn(input, password) > asPassword)
            continue;
        std::string changed = input;
        const std::string other(password.size(), password[0] == 'x' ? 'y' : 'x');
        for (size_t at = changed.find(password); at != std::string::npos; at = changed.find(password, at + other.size()))
            changed.replace(at, password.size(), other);
        if (CountIn(Exercise(secretStore, changed, false), password) < shown)
            Fail("a password of the imported file shows in a message: " + password);
    }
}

// No section of the file keeps a password of the imported file under the key.
void CheckNoPasswordKey(const std::string& path, const char* where)
{
    for (const std::string& kept : PasswordsOf(path))
        for (const std::string& password : gPasswords)
            if (!password.empty() && kept == password)
                Fail(std::string("a password of the imported file is kept in ") + where + ": " + password);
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

// Imports, merges and exports the file once on a fresh PYM.ini; returns the
// texts shown. With check, the files written are checked as it goes.
std::vector<std::string> Exercise(bool secretStore, const std::string& bytes, bool check)
{
    static Folder folder;
    platform::MemorySecretStore secrets(secretStore);
    platform::SetSecretStore(&secrets);
    gTexts.clear();
    const std::string sourcePath = folder.path + "/source.ini";
    Write(sourcePath, bytes);
    Write(SettingsFilePath(), kBaseSettings);
    if (check)
        gPasswords = PasswordsOf(sourcePath);

    PYMProfile profile;
    gProfile = &profile;
    profile.ReadIniFile();
    const std::vector<std::string> before = check ? SectionsOf(SettingsFilePath()) : std::vector<std::string>();
    TransferFeedback feedback;
    feedback.showStatus = [](const std::string& text) { gTexts.push_back(text); };
    CIniFile source(sourcePath);
    source.Load();
    // A file that stops at a bad line is refused whole, though the sections
    // before that line can be listed.
    const bool readWhole = source.GetLoadOutcome() == IniLoadOutcome::Loaded;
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

    if (check) {
        CIniFile settings(SettingsFilePath());
        settings.Load();
        if (settings.GetLoadOutcome() != IniLoadOutcome::Loaded)
            Fail("PYM.ini does not load after the import");
        if (readWhole) {
            for (const std::string& name : sessions)
                if (settings.FindSection(name) < 0)
                    Fail("an imported session profile is not in PYM.ini: " + name);
            for (const std::string& name : colors)
                if (settings.FindSection(":CP:" + name) < 0)
                    Fail("an imported colour profile is not in PYM.ini: " + name);
        } else if (SectionsOf(SettingsFilePath()) != before) {
            Fail("a file that could not be read whole changed the profiles of PYM.ini");
        }
        if (secretStore)
            CheckNoPasswordKey(SettingsFilePath(), "PYM.ini");
        std::vector<std::string> loadable;
        profile.GetSessionProfileNames(loadable);
        for (const std::string& name : loadable) {
            if (!profile.LoadSessionProfile(name))
                continue;
            for (const auto& [key, value] : profile.FloatValues())
                if (!std::isfinite(value))
                    Fail("a decimal setting of " + name + " loads as no number: " + key);
        }
    }

    std::vector<std::string> allSessions;
    profile.GetSessionProfileNames(allSessions);
    if (!allSessions.empty()) {
        SubmitExport(TransferKind::SessionProfiles, allSessions, "fuzz_export", feedback);
        if (check)
            CheckNoPasswordKey(DataFilePath("fuzz_export.ini"), "the exported file");
    }
    gProfile = nullptr;
    platform::SetSecretStore(nullptr);
    return gTexts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool secretStore = (data[0] & 1) != 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    Exercise(secretStore, input, true);
    CheckNoPassword(secretStore, input);
    return 0;
}
