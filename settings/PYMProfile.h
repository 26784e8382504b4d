#pragma once
// PYMProfile is the one settings store: the loaded session profile in five
// typed maps keyed by setting name, the colour profiles, the VFR codes, the
// unsaved-changes flag and the INI file object of PYM.ini.
//
// It belongs to the user-interface thread and has no lock: worker threads get
// copies of the values they need before they start.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "settings/IniFile.h"

class PYMProfile {
public:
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
    bool HasSessionProfile(const std::string& name) const;

    // Rebuilds the VFR code set from the list "VFRCodes".
    void ParseVFRCodes();
    bool IsVFRCode(int16_t code) const;

    CIniFile& GetIniFile() { return *ini; }
    const CIniFile& GetIniFile() const { return *ini; }

    // The typed maps, for saving and tests.
    const std::map<std::string, bool>& BoolValues() const { return boolValues; }
    const std::map<std::string, int32_t>& IntValues() const { return intValues; }
    const std::map<std::string, float>& FloatValues() const { return floatValues; }
    const std::map<std::string, std::string>& StringValues() const { return stringValues; }
    const std::map<std::string, std::vector<std::string>>& ListValues() const { return listValues; }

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
    std::map<std::string, std::map<std::string, uint32_t>> colorProfiles;
    std::map<std::string, uint32_t> defaultColors;
};

// The settings store of the process; created first at start-up, deleted at exit.
extern PYMProfile* gProfile;
