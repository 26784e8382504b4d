#pragma once
// The data folder: where PYM.ini, sounds, server lists and reports live.
// It is set once at start-up, before any manager exists; tests point it at a
// temporary directory.

#include <optional>
#include <string>

namespace platform {

// The folder "PYM" in the user's documents folder (DocumentsFolder), or
// nothing when there is no home folder.
std::optional<std::string> DefaultDataFolder();

// Makes the folder and its parents when missing; false when that fails.
bool EnsureFolder(const std::string& path);

}  // namespace platform

// The program-wide data folder (empty until set).
const std::string& DataFolder();
void SetDataFolder(std::string folder);

// A file name taken relative to the data folder; a name that is already an
// absolute path is returned as it stands.
std::string DataFilePath(const std::string& name);
