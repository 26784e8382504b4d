#pragma once
// The desktop's per-user folders (XDG base directories and user folders): the
// documents folder that holds the data folder, and for the files that are not
// the user's data the program's own settings outside PYM.ini and the run-time
// files that guard the single instance.

#include <optional>
#include <string>

namespace platform {

// $XDG_CONFIG_HOME when it is an absolute path, otherwise ~/.config.
std::string ConfigFolder();

// The documents folder as xdg-user-dirs has it: the XDG_DOCUMENTS_DIR line of
// user-dirs.dirs in the config folder ("$HOME/..." or an absolute path); without
// one there ~/Documents when it is a folder (xdg-user-dirs' own default),
// otherwise the home folder. Nothing without a home folder.
std::optional<std::string> DocumentsFolder();

// A folder for run-time files that only this user can enter:
// $XDG_RUNTIME_DIR when it is set, the user's own and closed to everyone
// else; otherwise "PYM" in the user's cache folder ($XDG_CACHE_HOME or
// ~/.cache), made with mode 0700. Never in the shared temporary folder, so
// that what other users do there cannot move it between two starts.
// Nothing when neither can be had.
std::optional<std::string> RuntimeFolder();

}  // namespace platform
