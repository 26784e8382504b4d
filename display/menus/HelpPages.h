#pragma once
// The program's help pages and its about text, shared by the launcher's and
// the display windows' Help menus (command ids 181, 170, 117, 182, 171, 118)
// and the settings sheet's Help button. The pages ship with the program and
// open from the local disk; only the network's forum is a web address.

#include <optional>
#include <string>

#include "util/Result.h"

// The documentation index, which the Help menu's "Documentation" and "PYM Web
// Site" items, the about box and the settings sheet's Help button name.
inline constexpr int kDocumentationCommand = 117;

// Where the pages lie for a program in the folder: "help" beside the program
// (the build tree), else "../share/pym/help" from it (an installed program);
// "help" beside it when neither holds the documentation index, so that a
// missing page is reported where it was looked for.
std::string FindHelpFolder(const std::string& programFolder);
// The same for the running program.
std::string HelpFolder();

// A page's file in the help folder as a file address, or the forum's web
// address; nothing for another command id.
std::optional<std::string> HelpPageAddress(int commandId, const std::string& helpFolder = HelpFolder());
// Opens the item's page in the browser; the error to show when its file is
// missing or no browser starts.
Status OpenHelpPage(int commandId, const std::string& helpFolder = HelpFolder());

// The about box's caption and text.
inline constexpr const char* kAboutCaption = "About PYM";
std::string AboutText();
