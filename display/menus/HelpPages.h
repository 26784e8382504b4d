#pragma once
// The program's help pages and its about text, shared by the launcher's and
// the display windows' Help menus (command ids 181, 170, 117, 182, 171, 118).

#include <optional>
#include <string>

// The web address of a Help item; nothing for another command id.
std::optional<std::string> HelpPageAddress(int commandId);
// The about box's caption and text.
inline constexpr const char* kAboutCaption = "About PYM";
std::string AboutText();
