// Reading and saving the settings file, deleting session profiles, the
// upgrade on read, and the passwords that live in the secret store.
#include "settings/PYMProfile.h"

#include "platform/SecretStore.h"
#include "settings/KeyCatalogue.h"
#include "settings/ProfileUpgrade.h"
#include "settings/SaveProfileAs.h"
#include "settings/SettingsFile.h"
#include "util/AtomicFile.h"
#include "util/DisplayServices.h"
#include "util/MessageBox.h"
#include "util/Text.h"
#include "util/ToolServices.h"

namespace {

void ShowUpgradeMessage(const std::string& message)
{
    MessageBoxRequest request;
    request.text = message;
    request.caption = "INI File Updated";
    request.buttons = MessageButtons::Ok;
    request.icon = MessageIcon::Information;
    ShowMessageBox(request);
}

std::string PasswordAccount(const std::string& profileName)
{
    // Section names fold case, so "TWR" and "twr" are one profile.
    return "profile:" + CIniFile::FoldCase(profileName);
}

}  // namespace

bool PYMProfile::ReadSettingsFile(CIniFile& file)
{
    file.Clear();
    if (!file.Load()) {
        // A file without a profile offers what a first start does, and is
        // written only when the user saves; the caller says why.
        if (file.GetLoadOutcome() == IniLoadOutcome::NoSections)
            AddStarterProfiles(file, defaultColors);
        return false;
    }
    // A version that cannot be read leaves the file as it is (the caller says why).
    const std::optional<int> version = SettingsFileVersion(file);
    if (!version)
        return false;
    std::string message;
    bool changed = false;
    if (*version < kSettingsFileVersion) {
        message = ConvertSettingsFile(file, *version, defaultColors);
        MarkCurrentVersion(file);
        changed = true;
    }
    if (MovePasswordsToSecretStore(file))
        changed = true;
    // The file on disk changes with the conversion, never a success box for a
    // write that failed (the next read converts again).
    if (changed && WriteSettingsFile(file, nullptr) && !message.empty())
        ShowUpgradeMessage(message);
    return true;
}

bool PYMProfile::ReadIniFile()
{
    // No save runs now; a temporary file beside PYM.ini is what a save killed
    // halfway left behind.
    RemoveStaleTemporaryFiles(ini->GetPath());
    bool loaded = ReadSettingsFile(*ini);
    ReadColorProfiles();
    return loaded;
}

void PYMProfile::UpgradeIniFile(int version)
{
    std::string message = ConvertSettingsFile(*ini, version, defaultColors);
    MarkCurrentVersion(*ini);
    if (WriteSettingsFile(*ini, nullptr) && !message.empty())
        ShowUpgradeMessage(message);
}

bool PYMProfile::WriteSettingsFile(CIniFile& file, void* owner)
{
    Status complete = CheckReadComplete(file);
    if (!complete) {
        ShowErrorBox(complete.error(), owner);
        return false;
    }
    MovePasswordsToSecretStore(file);
    // A file made from nothing is current; without the mark the next read
    // would take it for version 1 and convert it. What was read from a file of
    // an older version (PYM.ini replaced while PYM ran) keeps its version, so
    // that the next start converts it, telling the user.
    if (file.GetLoadOutcome() != IniLoadOutcome::Loaded)
        MarkCurrentVersion(file);
    file.SetFileAccess(FileAccess::OwnerOnly);
    Status saved = file.Save();
    if (!saved) {
        ShowErrorBox("The settings were not saved. " + saved.error(), owner);
        return false;
    }
    return true;
}

bool PYMProfile::SaveSessionProfile()
{
    return SaveLoadedProfile(sessionProfileName);
}

bool PYMProfile::SaveLoadedProfile(const std::string& carriedFrom)
{
    void* owner = Display().GetMainWindow();
    if (sessionProfileName == "Default") {
        ShowSaveProfileAsDialog(owner);
        return false;
    }
    // Refused before anything changes in memory.
    Status complete = CheckReadComplete(*ini);
    if (!complete) {
        ShowErrorBox(complete.error(), owner);
        return false;
    }
    const std::string section = sessionProfileName;
    CIniFile& file = *ini;

    // A profile saved under a new name takes every key of the one it was
    // loaded from, also those that the store does not hold (the client
    // identity, the web hosts): without them it could not connect. The
    // password is not among them: it goes to the secret store below.
    if (CIniFile::FoldCase(carriedFrom) != CIniFile::FoldCase(section)) {
        for (int k = 0; k < file.GetKeyCount(carriedFrom); ++k) {
            const std::string key = file.GetKeyName(carriedFrom, k);
            if (CIniFile::FoldCase(key) != "password")
                file.SetValue(section, key, file.GetValue(carriedFrom, key), true);
        }
    }

    for (const auto& [key, value] : boolValues)
        file.SetBool(section, key, value);
    for (const auto& [key, value] : intValues)
        file.SetInt(section, key, value);
    for (const auto& [key, value] : floatValues)
        file.SetFloat(section, key, value);
    for (const auto& [key, value] : stringValues) {
        if (CIniFile::FoldCase(key) != "password")
            file.SetValue(section, key, value, true);
    }
    for (const auto& [key, value] : listValues)
        file.SetValue(section, key, JoinStrings(value, "|"), true);

    struct ToolKeys {
        ToolWindow window;
        const char* prefix;
        bool hasHeight;
    };
    const ToolKeys tools[] = {
        {ToolWindow::CommsPanel, "CommsPanel", false},     {ToolWindow::WeatherPanel, "WeatherPanel", true},
        {ToolWindow::ControllerList, "ControllerList", true}, {ToolWindow::AircraftList, "AircraftList", true},
        {ToolWindow::FlightPlanEditor, "FlightStrip", false}, {ToolWindow::StripBay, "StripBay", true},
        {ToolWindow::SELCALPanel, "SELCALPanel", true},
    };
    for (const ToolKeys& tool : tools) {
        auto placement = Tools().GetToolWindowPlacement(tool.window);
        if (!placement)
            continue;
        std::string prefix = tool.prefix;
        file.SetBool(section, prefix + "Visible", placement->visible);
        // Without keys the window gets its free place when it is first
        // shown after the next load; the store's defaults would put it over
        // the main display.
        if (!placement->placed) {
            for (const char* key : {"LocX", "LocY", "Height"})
                file.DeleteKey(section, prefix + key);
            continue;
        }
        file.SetInt(section, prefix + "LocX", placement->left);
        file.SetInt(section, prefix + "LocY", placement->top);
        if (tool.hasHeight)
            file.SetInt(section, prefix + "Height", placement->height);
    }
    if (auto chatLog = Tools().IsIncomingChatLogVisible())
        file.SetBool(section, "ChatLogVisible", *chatLog);

    if (auto layout = Display().GetLayout()) {
        file.SetInt(section, "DisplayCount", static_cast<int>(layout->size()));
        int display = 0;
        for (const DisplaySettings& record : *layout) {
            ++display;
            auto key = [display](const char* format) { return SettingsKeyCatalogue::DisplayKey(format, display); };
            if (!record.minimized) {
                file.SetInt(section, key("DisplayLocX%d"), record.left);
                file.SetInt(section, key("DisplayLocY%d"), record.top);
                file.SetInt(section, key("DisplayWidth%d"), record.width);
                file.SetInt(section, key("DisplayHeight%d"), record.height);
                file.SetBool(section, key("DisplayMaximized%d"), record.maximized);
            }
            file.SetFloat(section, key("DisplayCenterLon%d"), record.centerLon);
            file.SetFloat(section, key("DisplayCenterLat%d"), record.centerLat);
            file.SetFloat(section, key("DisplayRingLon%d"), record.ringLon);
            file.SetFloat(section, key("DisplayRingLat%d"), record.ringLat);
            file.SetFloat(section, key("DisplayZoom%d"), record.zoom);
            file.SetInt(section, key("DisplayMode%d"), record.mode);
            file.SetValue(section, key("DisplaySectorFile%d"), record.sectorFile, true);
            file.SetInt(section, key("DisplayToggles%d"), record.toggles);
            file.SetValue(section, key("VisibleSIDs%d"), JoinStrings(record.visibleSIDs, "|"), true);
            file.SetValue(section, key("VisibleSTARs%d"), JoinStrings(record.visibleSTARs, "|"), true);
            file.SetValue(section, key("VisibleFixes%d"), JoinStrings(record.visibleFixes, "|"), true);
            file.SetValue(section, key("VisibleVORs%d"), JoinStrings(record.visibleVORs, "|"), true);
            file.SetValue(section, key("VisibleNDBs%d"), JoinStrings(record.visibleNDBs, "|"), true);
            file.SetValue(section, key("VisibleAirports%d"), JoinStrings(record.visibleAirports, "|"), true);
            file.SetValue(section, key("VisibleCenterlines%d"), JoinStrings(record.visibleCenterlines, "|"), true);
            file.SetValue(section, key("VisibleAirways%d"), JoinStrings(record.visibleAirways, "|"), true);
            file.SetValue(section, key("ColorProfile%d"), record.colorProfile, true);
            file.SetInt(section, key("AirspaceFloor%d"), record.airspaceFloor);
            file.SetInt(section, key("AirspaceCeiling%d"), record.airspaceCeiling);
            file.SetBool(section, key("ShowTargetsAboveCeiling%d"), record.showTargetsAboveCeiling);
            file.SetBool(section, key("ShowTagsAboveCeiling%d"), record.showTagsAboveCeiling);
            file.SetBool(section, key("ShowTargetsBelowFloor%d"), record.showTargetsBelowFloor);
            file.SetBool(section, key("ShowTagsBelowFloor%d"), record.showTagsBelowFloor);
            file.SetFloat(section, key("DisplayCameraLon%d"), record.cameraLon);
            file.SetFloat(section, key("DisplayCameraLat%d"), record.cameraLat);
            file.SetInt(section, key("DisplayCameraAlt%d"), record.cameraAlt);
            file.SetInt(section, key("DisplayTerrainAlt%d"), record.terrainAlt);
        }
    }

    for (int column = 0; column <= 1; ++column) {
        if (auto separators = Tools().GetStripSeparatorTexts(column))
            file.SetValue(section, "StripBaySeparators" + FormatInt(column), JoinStrings(*separators, "|"), true);
    }

    for (const auto& [name, colors] : colorProfiles) {
        std::string colorSection = ":CP:" + name;
        for (const auto& [key, color] : colors)
            file.SetInt(colorSection, key, static_cast<int32_t>(color));
    }

    // The password goes to the secret store, never into the file; one that
    // the file holds leaves it only once the store has taken the password.
    auto password = stringValues.find("Password");
    if (password != stringValues.end() && RememberPassword(section, password->second))
        file.DeleteKey(section, "Password");

    if (!WriteSettingsFile(file, owner))
        return false;
    WriteLastProfile(section);
    modified = false;
    Display().RefreshMenus();
    Display().ShowInfo("Session profile saved.");
    return true;
}

bool PYMProfile::SaveSessionProfileAs(std::string name)
{
    if (name.empty()) {
        Display().ShowError("Invalid session profile name.");
        return false;
    }
    const std::string loadedFrom = sessionProfileName;
    sessionProfileName = std::move(name);
    bool saved = SaveLoadedProfile(loadedFrom);
    Display().UpdateTitles();
    return saved;
}

void PYMProfile::ShowSaveProfileAsDialog(void* owner)
{
    const SaveProfileAsDialogRunner& runner = GetSaveProfileAsDialogRunner();
    if (runner)
        runner(owner);
}

bool PYMProfile::DeleteSessionProfile(std::string name, void* owner)
{
    Status complete = CheckReadComplete(*ini);
    if (!complete) {
        ShowErrorBox(complete.error(), owner);
        return false;
    }
    ini->DeleteSection(name);
    if (!WriteSettingsFile(*ini, owner))
        return false;
    if (!HasSessionProfile(name))
        ForgetPassword(name);
    return true;
}

bool PYMProfile::MovePasswordsToSecretStore(CIniFile& file)
{
    bool changed = false;
    for (int i = 0; i < file.GetSectionCount(); ++i) {
        std::string section = file.GetSectionName(i);
        // A section hidden by an earlier one of its name has no account of
        // its own; its lines stay as they are.
        if (!IsSessionSection(section) || !IsFirstOfItsName(file, i) || file.FindKey(i, "Password") < 0)
            continue;
        // The store refused this profile's password before in this session;
        // the one the session holds (perhaps newer) must not give way to the
        // file's.
        if (unsavedPasswords.count(PasswordAccount(section)) != 0)
            continue;
        std::string password = file.GetValue(section, "Password", "");
        // Until the store holds it, the file is the only place the password
        // survives the session.
        if (!password.empty() && !RememberPassword(section, password))
            continue;
        file.DeleteKey(section, "Password");
        changed = true;
    }
    return changed;
}

bool PYMProfile::RememberPassword(const std::string& profileName, const std::string& password)
{
    std::string account = PasswordAccount(profileName);
    platform::SecretStore& store = platform::Secrets();
    if (password.empty()) {
        unsavedPasswords.erase(account);
        // Nothing to protect when this fails.
        (void)store.Remove(account);
        return true;
    }
    platform::SecretError error = store.Store(account, password);
    if (!error) {
        unsavedPasswords.erase(account);
        return true;
    }
    unsavedPasswords[account] = password;
    WarnPasswordNotSaved(*error);
    return false;
}

std::string PYMProfile::RecallPassword(const std::string& profileName)
{
    std::string account = PasswordAccount(profileName);
    auto unsaved = unsavedPasswords.find(account);
    if (unsaved != unsavedPasswords.end())
        return unsaved->second;
    // One that the secret store has not taken yet is still in the file.
    if (ini->FindKey(ini->FindSection(profileName), "Password") >= 0)
        return ini->GetValue(profileName, "Password");
    return platform::Secrets().Lookup(account).value_or(std::string());
}

void PYMProfile::ForgetPassword(const std::string& profileName)
{
    std::string account = PasswordAccount(profileName);
    unsavedPasswords.erase(account);
    (void)platform::Secrets().Remove(account);
}

void PYMProfile::WarnPasswordNotSaved(const std::string& reason)
{
    if (passwordWarningShown)
        return;
    passwordWarningShown = true;
    MessageBoxRequest request;
    request.text = "PYM keeps your password in the system's secret store (such as GNOME Keyring or KWallet) "
                   "rather than in PYM.ini, but the secret store could not take it:\n\n" +
                   reason +
                   "\n\nA password that PYM.ini holds stays there until a secret store takes it. A password you "
                   "enter is kept only until PYM exits; you will have to enter it again next time.";
    request.caption = "Password Not Saved";
    request.buttons = MessageButtons::Ok;
    request.icon = MessageIcon::Warning;
    ShowMessageBox(request);
}
