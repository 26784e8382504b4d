#pragma once
// The files PYM keeps or reads in the data folder, and the check that keeps
// the files the user names for PYM to write (a log, an exported profile) off
// them: a log written over PYM.ini would cost every profile.

#include <string>
#include <vector>

#include "util/Result.h"

// PYM's own files in the data folder.
inline constexpr const char* kSettingsFileName = "PYM.ini";
inline constexpr const char* kUserServerFileName = "myservers.txt";
inline constexpr const char* kServerCacheFileName = "servers.txt";
inline constexpr const char* kSectorReportFileName = "PYM_sector_parse_results.txt";
inline constexpr const char* kAircraftInfoFileName = "aircraft_info.dat";

// Every file PYM keeps or reads: the files above, and each file that a
// session profile in PYM.ini names (SettingsKeyCatalogue::FileKeys: sounds,
// the CA file, the sector, alias and position files), whether it is loaded or
// not, and those the loaded profile names since it changed. Each once.
std::vector<std::string> PymDataFiles();

// A file that something of PYM's has open (a display's sector file, opened by
// the user during the session) counts among PymDataFiles from the moment it is
// read, whether a profile names it yet or not; SetFileInUse(user, "") or
// ForgetFilesInUse when the user lets it go.
void SetFileInUse(const void* user, const std::string& path);
void ForgetFilesInUse(const void* user);

// Refuses a file that the user names for PYM to write when it is one of
// PymDataFiles or has the name of a temporary file; the error says why. Two
// paths are one file when they lead to one name (links, "." and ".."
// resolved), to one file on the disk (device and inode: a hard link, a bind
// mount), or to one name in one folder (the file need not exist yet).
Status CheckUserNamedFile(const std::string& path);

// Where a log that the user names by command is written: the data folder and
// the name, which must be a plain file name (no folder part, no way up and
// out of the folder) and not name one of PYM's files (CheckUserNamedFile);
// otherwise an error text that says so.
Result<std::string> LogFilePath(const std::string& dataFolder, const std::string& name);
