#pragma once
// The per-user store of the few values the program keeps outside PYM.ini:
// the last session profile and chat-window placements. On Linux it is a
// wxFileConfig under vendor "Tollmere", application "PYM", in the desktop's
// configuration folder.

#include <map>
#include <optional>
#include <string>

namespace platform {

// Values of the top level (subkey empty) or of a named subkey.
std::optional<std::string> ReadRegistryString(const std::string& subkey, const std::string& name);
bool WriteRegistryString(const std::string& subkey, const std::string& name, const std::string& value);
bool DeleteRegistryValue(const std::string& subkey, const std::string& name);
// All values of a subkey, by name.
std::map<std::string, std::string> ReadRegistryValues(const std::string& subkey);

// ConfigFolder()/PYM/PYM.conf. A file that older versions kept in ~/.pym
// moves there when the store is first opened without one.
std::string DefaultRegistryFile();

// Tests keep their values in a file of their own; empty restores the default.
void SetRegistryFileForTesting(const std::string& path);

}  // namespace platform
