/*
 * Converts, splits, joins, replaces and checks 8-bit text without consulting the process locale.
 * Case changes and blank tests compare against fixed ASCII characters, integers are read by a
 * hand-written scanner, and doubles are read under an explicit "C" locale. AtoI and WholeAtoI
 * share that scanner and differ in what they accept after the digits, while FiniteAtoF filters
 * what AtoF reads.
 */
#include "util/Text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <clocale>
#include <cstdlib>
#include <locale.h>

#include <re2/re2.h>

namespace {

// Bytes outside a-z, including those above 127, pass through unchanged.
char UpperByte(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char LowerByte(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Created on the first call and kept for the life of the process, so later conversions reuse it.
locale_t CLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

std::string ToUpper(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = UpperByte(c);
    return result;
}

std::string ToLower(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = LowerByte(c);
    return result;
}

void SplitByChars(std::string_view text, std::vector<std::string>& pieces, int maxPieces, std::string_view delimiters)
{
    pieces.clear();
    // With no delimiters the whole text is one piece, and an empty text gives none.
    if (delimiters.empty()) {
        if (!text.empty())
            pieces.emplace_back(text);
        return;
    }
    size_t position = 0;
    while (position < text.size()) {
        position = text.find_first_not_of(delimiters, position);
        if (position == std::string_view::npos)
            return;
        // One slot is left, so it takes everything from here: "a b c" split at spaces with
        // maxPieces 2 gives "a" and "b c". Delimiters before this piece were already skipped;
        // trailing ones stay in it.
        if (maxPieces > 0 && pieces.size() == static_cast<size_t>(maxPieces - 1)) {
            pieces.emplace_back(text.substr(position));
            return;
        }
        size_t end = text.find_first_of(delimiters, position);
        if (end == std::string_view::npos)
            end = text.size();
        pieces.emplace_back(text.substr(position, end - position));
        position = end;
    }
}

// Unlike SplitByChars, this adds to pieces without clearing it. "a,,b" at "," returns 2 and
// appends "a", "" and "b", or just "a" and "b" without keepEmpty. The result counts delimiters,
// not pieces.
int SplitByString(std::string_view text, std::string_view delimiter, std::vector<std::string>& pieces, bool keepEmpty)
{
    if (text.empty() || delimiter.empty())
        return 0;
    std::vector<size_t> positions;
    for (size_t found = text.find(delimiter); found != std::string_view::npos;
         found = text.find(delimiter, found + delimiter.size())) {
        positions.push_back(found);
    }
    if (positions.empty())
        return 0;
    size_t start = 0;
    auto append = [&](size_t from, size_t to) {
        if (to > from || keepEmpty)
            pieces.emplace_back(text.substr(from, to - from));
    };
    for (size_t found : positions) {
        append(start, found);
        start = found + delimiter.size();
    }
    append(start, text.size());
    return static_cast<int>(positions.size());
}

std::string JoinStrings(const std::vector<std::string>& items, std::string_view separator)
{
    std::string result;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            result += separator;
        result += items[i];
    }
    return result;
}

std::string ReplaceAll(std::string text, std::string_view search, std::string_view replacement)
{
    if (search.empty())
        return text;
    // A replacement that holds the search text would be found again for ever:
    // replace each occurrence of the given text once, left to right.
    if (replacement.find(search) != std::string_view::npos) {
        // The search runs over the untouched input while the output grows apart from it, so
        // inserted text is never searched: "aba" with "a" -> "aa" gives "aabaa".
        std::string result;
        size_t from = 0;
        for (size_t found = text.find(search); found != std::string::npos; found = text.find(search, from)) {
            result.append(text, from, found - from);
            result += replacement;
            from = found + search.size();
        }
        result.append(text, from, std::string::npos);
        return result;
    }
    // Text before a replaced occurrence held no occurrence, so the next search
    // may start just before the replacement instead of at the very start.
    size_t from = 0;
    for (size_t found = text.find(search, from); found != std::string::npos; found = text.find(search, from)) {
        text.replace(found, search.size(), replacement);
        // A new occurrence can begin at most search.size() - 1 bytes before the replacement. In "a
        // b" with "  " -> " ", the first hit at 1 sets from to 0, and the next search finds the
        // pair that the replacement formed with the following space. The test keeps the unsigned
        // subtraction from wrapping near the start.
        from = found >= search.size() - 1 ? found - (search.size() - 1) : 0;
    }
    return text;
}

bool RegexFullMatch(std::string_view text, const std::string& pattern, int maxLength)
{
    // A negative maxLength counts as 0, which lets only an empty text through.
    if (text.size() > static_cast<size_t>(maxLength < 0 ? 0 : maxLength))
        return false;
    RE2::Options options;
    // A pattern that does not compile is reported by the false result alone, not in RE2's log.
    options.set_log_errors(false);
    RE2 regex(pattern, options);
    if (!regex.ok())
        return false;
    return RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), regex);
}

namespace {

// An integer as atoi reads it, and where its reading stopped.
struct ScannedInt {
    int32_t value = 0;
    bool hasDigits = false;
    size_t end = 0;  // the first byte after the digits
};

// Skips blanks, takes one optional sign, then reads digits up to the first other byte. Without
// digits the value is 0 and hasDigits is false, which lets callers tell "abc" from "0".
ScannedInt ScanInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t firstDigit = i;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap is one above INT32_MAX so that -2147483648 survives the negation below; a
        // positive number at the cap is brought down to 2147483647 by the final clamp. Capping at
        // each digit also keeps the 64-bit value from overflowing on long input.
        if (value > int64_t(INT32_MAX) + 1)
            value = int64_t(INT32_MAX) + 1;  // clamp; more digits change nothing
    }
    if (negative)
        value = -value;
    ScannedInt scanned;
    scanned.value = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    scanned.hasDigits = i > firstDigit;
    scanned.end = i;
    return scanned;
}

}  // namespace

int32_t AtoI(std::string_view text)
{
    return ScanInt(text).value;
}

std::optional<int32_t> WholeAtoI(std::string_view text)
{
    const ScannedInt scanned = ScanInt(text);
    if (!scanned.hasDigits)
        return std::nullopt;
    // Trailing blanks are allowed, so "12 " gives 12 while "12x" gives nothing.
    for (size_t i = scanned.end; i < text.size(); ++i) {
        if (!IsCSpace(text[i]))
            return std::nullopt;
    }
    return scanned.value;
}

double AtoF(std::string_view text)
{
    // strtod_l needs a terminating zero, which a string_view does not promise.
    std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, CLocale());
}

// Text without a number still yields 0.0, not nothing; "1e999" overflows to infinity and yields
// nothing.
std::optional<double> FiniteAtoF(std::string_view text)
{
    const double value = AtoF(text);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string FormatInt(int64_t value)
{
    // The longest 64-bit value takes 20 characters with its sign, so the conversion always fits.
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;
    return std::string(buffer, end);
}

std::string FormatFixed(double value, int decimals)
{
    // The largest double has 309 digits before the point, so six decimals fit easily; a decimals
    // count too large for the buffer ends in the "0" below.
    char buffer[512];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return "0";
    return std::string(buffer, end);
}

std::string Trim(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    // Narrower than IsCSpace: vertical tabs and form feeds are kept.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

bool IsCommandSafeCallsign(std::string_view callsign)
{
    if (callsign.empty())
        return false;
    for (unsigned char c : callsign) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

std::string ReplaceChar(std::string text, char from, char to)
{
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

std::string RemoveAll(std::string text, std::string_view tag)
{
    if (tag.empty())
        return text;
    // The search resumes at the cut and never steps back, so a tag formed by joining the two sides
    // stays: removing "ab" from "aabb" leaves "ab", where ReplaceAll with an empty replacement
    // would leave nothing.
    for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at))
        text.erase(at, tag.size());
    return text;
}
