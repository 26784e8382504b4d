#pragma once
// Conversion between the program's 8-bit Windows-1252 text and wx strings.
// Inside the program all text stays Windows-1252 in std::string; only the
// window boundary converts.

#include <string>
#include <string_view>

class wxString;

namespace platform {

wxString FromCp1252(std::string_view text);
// Characters that Windows-1252 cannot hold become '?'.
std::string ToCp1252(const wxString& text);

// UTF-8 from and to Windows-1252, for files and libraries that speak UTF-8.
std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view text);

}  // namespace platform
