#pragma once
// PYMProfile is the one settings store: the loaded session profile in five
// typed maps keyed by setting name, the colour profiles, the VFR codes, the
// unsaved-changes flag and the INI file object of PYM.ini. It loads session
// profiles, saves, deletes and upgrades the settings file, and keeps the
// network password in the system's secret store instead of PYM.ini.
//
// Threads: the store belongs to the user-interface thread and has no lock.
// Worker threads (server list, version check) never call it, not even a
// getter (getters insert missing keys): the user-interface thread copies what
// they need before it starts them (see CopySoundSettings in Sounds.h).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/DisplaySettings.h"
#include "settings/IniFile.h"

class PYMProfile {
public:
    using ColorProfile = std::map<std::string, uint32_t>;

    // Does not read the file; ReadIniFile does.
    PYMProfile();
    virtual ~PYMProfile();
    PYMProfile(const PYMProfile&) = delete;
    PYMProfile& operator=(const PYMProfile&) = delete;

    // Typed getters: an absent key is added with the type's empty value
    // (false, 0, 0.0, "", empty list), which is returned.
    bool GetBool(const std::string& key);
    int32_t GetInt(const std::string& key);
    float GetFloat(const std::string& key);
    std::string GetString(const std::string& key);
    std::vector<std::string> GetStringList(const std::string& key);

    // Typed setters: add or replace; they neither set the modified flag nor
    // write the file.
    void SetBool(const std::string& key, bool value);
    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, std::string value);
    void SetStringList(const std::string& key, std::vector<std::string> value);

    // Sets the unsaved-changes flag and has every display rebuild its menus.
    void SetModified(bool modified);
    bool IsModified() const { return modified; }

    std::string GetSessionProfileName() const { return sessionProfileName; }
    std::string GetLastError() const { return lastError; }
    void SetLastError(std::string text) { lastError = std::move(text); }
    std::vector<std::string> GetObsoleteKeys() const { return obsoleteKeys; }
    // Names of the file's sections that do not begin with ':', in file order.
    void GetSessionProfileNames(std::vector<std::string>& names) const;
    // Whether the file holds a section of that name, ignoring case.
    bool HasSessionProfile(const std::string& name) const;

    // Rebuilds the VFR code set from the list "VFRCodes".
    void ParseVFRCodes();
    bool IsVFRCode(int16_t code) const;

    // Reads PYM.ini again as it stands (no upgrade, no write, no box) and
    // loads the named section into the typed maps: every catalogue key,
    // absent ones at their defaults, "DisplayCount" brought into 1..16, the
    // password from the secret store (or from the file while the store has
    // not taken it). False with GetLastError() holding the reason.
    bool LoadSessionProfile(const std::string& name);
    // The record of display n (from 1) from the typed maps: the one reader
    // of the display keys. A key the store lacks gives its catalogue default
    // and is not added.
    DisplaySettings GetDisplayLayout(int display) const;

    // Colour profiles. Names are compared without regard to case (the INI
    // file folds the case of section names, so two profiles whose names
    // differ only in case would share one section).
    // White when no profile has the name; a key the profile lacks gives the
    // default colour (a key the default table lacks is added there as black).
    uint32_t GetColor(const std::string& profileName, const std::string& key);
    // The colour a display window draws with: GetColor of its profile, or,
    // when no profile has the name (a file without ":CP:Default", a profile
    // deleted elsewhere), of "Default", which displays fall back to, and
    // without that either the default colour table.
    uint32_t GetDisplayColor(const std::string& profileName, const std::string& key);
    // Creates the profile and key as needed; touches no flag.
    void SetColor(const std::string& profileName, const std::string& key, uint32_t color);
    // Every profile name in byte order.
    void GetColorProfileNames(std::vector<std::string>& names) const;
    bool HasColorProfile(const std::string& name) const;
    // "New Color Profile" (then " (2)" ...) with the default colours; returns its name.
    std::string NewColorProfile();
    // "Copy of " + source (then " (2)" ...); returns its name.
    std::string CopyColorProfile(const std::string& source);
    // Moves the colours, the displays and every session profile's references
    // to the new name; removes the old section from the file object.
    void RenameColorProfile(const std::string& oldName, const std::string& newName);
    // References become "Default"; the section leaves the file object.
    void DeleteColorProfile(const std::string& name);
    const ColorProfile& GetDefaultColors() const { return defaultColors; }

    // Reads PYM.ini at start-up and after import and merge: brings an older
    // format up to date (telling the user), moves clear-text passwords to the
    // secret store and builds the colour profiles. The result of the read.
    bool ReadIniFile();
    // Saves the loaded profile, the window layout and all colour profiles.
    // The profile "Default" opens the Save As dialog instead. Failures are
    // shown in an "Error" box; true when the file was written.
    bool SaveSessionProfile();
    // Makes the name the loaded profile's and saves; an empty name is refused.
    bool SaveSessionProfileAs(std::string name);
    // Runs the "Save Profile As" dialog (installed by the windows, see
    // SaveProfileAs.h) with owner, a wxWindow* or nullptr.
    void ShowSaveProfileAsDialog(void* owner);
    // Removes the section and writes the file; failures in an "Error" box
    // owned by owner. Whether the profile may go is the caller's decision.
    bool DeleteSessionProfile(std::string name, void* owner = nullptr);
    // Converts the file object from version 1 to 3, writes it and tells the user.
    void UpgradeIniFile(int version);

    // PYM.ini through other file objects (import, merge): reads the file into
    // `file` (emptied first) as ReadIniFile does, without the colour profiles.
    bool ReadSettingsFile(CIniFile& file);
    // Writes `file` over PYM.ini: refused when that object's read of the file
    // stopped part-way or failed; a file made from nothing is marked ":META"
    // "Version" 4, one read from disk keeps its version; readable by the
    // owner only; passwords go to the secret store when it takes them.
    // Failures in an "Error" box.
    bool WriteSettingsFile(CIniFile& file, void* owner);

    // The network password of a session profile, kept in the secret store.
    // When the store cannot take it, the user is told once (with the store's
    // reason) and it lives only until exit; false then. An empty password
    // leaves the store.
    bool RememberPassword(const std::string& profileName, const std::string& password);
    std::string RecallPassword(const std::string& profileName);
    void ForgetPassword(const std::string& profileName);

    CIniFile& GetIniFile() { return *ini; }
    const CIniFile& GetIniFile() const { return *ini; }

    // The typed maps, for tests and the settings dialogs.
    const std::map<std::string, bool>& BoolValues() const { return boolValues; }
    const std::map<std::string, int32_t>& IntValues() const { return intValues; }
    const std::map<std::string, float>& FloatValues() const { return floatValues; }
    const std::map<std::string, std::string>& StringValues() const { return stringValues; }
    const std::map<std::string, std::vector<std::string>>& ListValues() const { return listValues; }
    const std::map<std::string, ColorProfile>& ColorProfiles() const { return colorProfiles; }

protected:
    std::unique_ptr<CIniFile> ini;
    std::string sessionProfileName;
    std::string lastError;
    bool modified = false;
    std::vector<std::string> obsoleteKeys;
    std::map<int16_t, bool> vfrCodes;
    std::map<std::string, bool> boolValues;
    std::map<std::string, int32_t> intValues;
    std::map<std::string, float> floatValues;
    std::map<std::string, std::string> stringValues;
    std::map<std::string, std::vector<std::string>> listValues;
    std::map<std::string, ColorProfile> colorProfiles;
    ColorProfile defaultColors;

private:
    std::map<std::string, ColorProfile>::iterator FindColorProfile(const std::string& name);
    std::map<std::string, ColorProfile>::const_iterator FindColorProfile(const std::string& name) const;
    std::string FreeColorProfileName(const std::string& base) const;
    // SaveSessionProfile into the section of the loaded profile's name,
    // which first takes every key of the section carriedFrom when that is
    // another one (a save under a new name).
    bool SaveLoadedProfile(const std::string& carriedFrom);
    void ReplaceColorProfileReferences(const std::string& oldName, const std::string& newName);
    void ReadColorProfiles();
    // Moves "Password" keys of session sections to the secret store: each
    // leaves the file object once the store has taken it. True when the file
    // object changed.
    bool MovePasswordsToSecretStore(CIniFile& file);
    void WarnPasswordNotSaved(const std::string& reason);

    // Passwords that the secret store could not keep, by folded profile name.
    std::map<std::string, std::string> unsavedPasswords;
    bool passwordWarningShown = false;
};

// The settings store of the process; created first at start-up, deleted at exit.
extern PYMProfile* gProfile;
