#pragma once
// Text utilities on 8-bit text. Case functions change only A-Z and a-z;
// number conversions ignore the process locale, so a decimal comma never
// enters a file or a packet.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);

// Splits at any character of delimiters; runs of delimiters never give empty
// pieces. With maxPieces > 0 the last piece takes the rest of the text,
// delimiters included. The list is cleared first.
void SplitByChars(std::string_view text, std::vector<std::string>& pieces, int maxPieces, std::string_view delimiters);

// Appends the pieces of text around each occurrence of delimiter; returns the
// number of occurrences. A text without the delimiter appends nothing.
int SplitByString(std::string_view text, std::string_view delimiter, std::vector<std::string>& pieces,
                  bool keepEmpty);

std::string JoinStrings(const std::vector<std::string>& items, std::string_view separator);

// Replaces the first occurrence again and again until none remains (so "   "
// with "  " -> " " ends as " "). A replacement that holds the search text would
// never end; then each occurrence of the given text is replaced once instead.
std::string ReplaceAll(std::string text, std::string_view search, std::string_view replacement);

// Whether the pattern matches anywhere in the text (unanchored); false for a
// text longer than maxLength or a pattern that does not compile.
bool RegexFullMatch(std::string_view text, const std::string& pattern, int maxLength);

// atoi as the 32-bit Windows C library reads it: leading blanks, a sign,
// digits as far as they go, 0 without digits, clamped to the 32-bit range.
int32_t AtoI(std::string_view text);
// AtoI of a number from a file that must be wholly an integer: nothing when
// anything but blanks follows the digits ("1e9", "250nm", "1.5") or there are
// none. A number beyond the 32-bit range is clamped as AtoI clamps it.
std::optional<int32_t> WholeAtoI(std::string_view text);
// atof in the "C" locale: leading blanks, then the longest number; 0.0 without one.
double AtoF(std::string_view text);
// AtoF of a number from outside (a file, a packet): nothing when it reads as
// nan or an infinity, whether written so or beyond the range of a double.
std::optional<double> FiniteAtoF(std::string_view text);
// "%d" and "%f" (six decimals) in the "C" locale.
std::string FormatInt(int64_t value);
std::string FormatFixed(double value, int decimals = 6);
// Every `from` byte replaced by `to` (':' in a text bound for a packet field).
std::string ReplaceChar(std::string text, char from, char to);
// Every occurrence of tag removed, left to right, one pass.
std::string RemoveAll(std::string text, std::string_view tag);
// Removes spaces, tabs, CR and LF at both ends.
std::string Trim(std::string_view text);
// Whether a callsign from the network may become one word of a command's
// text: not empty, and only letters, digits, '_' and '-'.
bool IsCommandSafeCallsign(std::string_view callsign);
