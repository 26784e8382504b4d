#pragma once
// Shared rules for the settings file PYM.ini: where it lies, when a file
// object may be written back over it, the registry value of the last profile,
// and the "Error" box that reports a refused or failed write.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "settings/IniFile.h"
#include "util/Result.h"

// The current format version, kept in ":META" "Version".
inline constexpr int kSettingsFileVersion = 4;

// DataFolder()/PYM.ini
std::string SettingsFilePath();

// A file object may be written back over the file it was read from only when
// its last read took in everything the file held (or there was no file) and
// its format version can be read: a read that failed or stopped at a bad
// line would otherwise lose the profiles it did not reach, and a file of a
// version PYM cannot tell may be of a format it does not know.
Status CheckReadComplete(const CIniFile& file);

// What a box says when an INI file could not be read whole: "Could not read
// INI file!" ("Could not read and/or parse PYM.ini" for a profile load), then
// why: the reason it could not be opened or read (a missing file, one that is
// not a regular file), or which line stopped the read, what it begins with
// and the line itself, so that the user can correct it, or which version
// could not be read, or that the file holds no profile at all; then what to
// do and what was left undone. Start-up and a profile load show it for
// PYM.ini, the import and merge for the file they were to read.
enum class ReadFailureAction { StartPym, LoadProfile, Import, Merge };
std::string ReadFailureMessage(const CIniFile& file, ReadFailureAction action = ReadFailureAction::StartPym);

// The version that ":META" "Version" gives; 1 without either. Nothing when
// the value is not wholly a number ("1e1", "3.5"): such a file is one PYM
// cannot read, never one to convert as an old one.
std::optional<int> SettingsFileVersion(const CIniFile& file);
// Sets ":META" "Version" to the current version when it is below it.
void MarkCurrentVersion(CIniFile& file);

// Section kinds: session profiles are the sections whose names do not begin
// with ':'; colour profiles begin with exactly ":CP:".
bool IsSessionSection(const std::string& name);
bool IsColorProfileSection(const std::string& name);
// False for a section that an earlier one of the same name (ignoring case)
// hides from every lookup by name.
bool IsFirstOfItsName(const CIniFile& file, int index);

// The registry value "LastProfile": the session profile loaded or saved last.
std::optional<std::string> ReadLastProfile();
void WriteLastProfile(const std::string& name);

// A message box with caption "Error" and the error icon.
void ShowErrorBox(const std::string& text, void* owner);

// A new machine has no PYM.ini, and a launcher without a single profile leaves
// the user nothing to open. When no file exists at all (not when one exists
// but cannot be read), this writes a current-version file holding the starter
// profiles (AddStarterProfiles). False when a file exists already or the
// write failed.
bool CreateStarterSettingsFile(const std::map<std::string, uint32_t>& defaultColors);
// Adds to the file object what a first start offers: the current version,
// the session profile "Default" and the colour profile "Default" with the
// built-in colours. Also for a file that holds no profile, in memory only.
void AddStarterProfiles(CIniFile& file, const std::map<std::string, uint32_t>& defaultColors);
