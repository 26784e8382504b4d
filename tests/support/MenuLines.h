#pragma once
// A menu's items as a user would read them, for the GUI tests that compare
// whole menus with a list of lines.

#include <string>
#include <vector>

#include <wx/menu.h>

#include "platform/Text.h"

namespace test {

// Every item as it shows: "Caption", "Caption [x]" when ticked, "Caption
// (off)" when greyed, "Caption >" for a submenu, "-" for a separator.
inline std::vector<std::string> MenuLines(const wxMenu& menu)
{
    std::vector<std::string> lines;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) {
            lines.push_back("-");
            continue;
        }
        std::string text = platform::ToCp1252(item->GetItemLabelText());
        if (item->IsSubMenu()) {
            lines.push_back(text + " >");
            continue;
        }
        if (item->IsCheckable() && item->IsChecked())
            text += " [x]";
        if (!item->IsEnabled())
            text += " (off)";
        lines.push_back(text);
    }
    return lines;
}

}  // namespace test
