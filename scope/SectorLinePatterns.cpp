#include "scope/SectorLinePatterns.h"

#include <algorithm>
#include <cassert>

#include <re2/re2.h>

namespace {

RE2::Options Latin1()
{
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_log_errors(false);
    return options;
}

// In the order of LinePattern. Latin-1, so that names and labels with bytes
// above 127 match.
struct Patterns {
    RE2 pattern[13] = {
        {R"(^(?i)#define\s+(\S+)\s+(.+))", Latin1()},
        {R"(^\[(.+)\]$)", Latin1()},
        {R"(^(\S+)\s+(\S+)\s+(\S+)\s+(\S+))", Latin1()},
        {R"(^(\S+)\s+(\S+)\s+(\S+))", Latin1()},
        {R"(^(\S+)\s+(\S+)\s+(\S+)\s+(\S+)(?:\s+([A-Z]))?)", Latin1()},
        {R"(^(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+))", Latin1()},
        {R"(^(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+))", Latin1()},
        {R"(^(.{26})\s*(\S+)\s+(\S+)\s+(\S+)\s+(\S+)(?:\s+(\S+))?)", Latin1()},
        {R"(^\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)(?:\s+(\S+))?)", Latin1()},
        {R"(^(\S+)\s+(\S+)\s+(\S+)\s+(\S+)(?:\s+(\S+))?)", Latin1()},
        {R"(^(\S+)\s+(\S+)\s+(\S+))", Latin1()},
        {R"(^\s+(\S+)\s+(\S+))", Latin1()},
        {R"re(^"(.+)"\s+(\S+)\s+(\S+)\s+(\S+))re", Latin1()},
    };
};

const RE2& Compiled(LinePattern which)
{
    // Compiled once for the process; RE2 objects may be shared between threads.
    static const Patterns patterns;
    const RE2& regex = patterns.pattern[static_cast<int>(which)];
    assert(regex.ok() && "a sector line pattern does not compile");
    return regex;
}

// RE2's \s: blank, tab, LF, form feed, CR. Everything else is \S.
bool IsPatternSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

size_t SkipSpace(std::string_view text, size_t position)
{
    while (position < text.size() && IsPatternSpace(text[position]))
        ++position;
    return position;
}

size_t SkipField(std::string_view text, size_t position)
{
    while (position < text.size() && !IsPatternSpace(text[position]))
        ++position;
    return position;
}

re2::StringPiece Piece(std::string_view text)
{
    return re2::StringPiece(text.data(), text.size());
}

std::string_view View(const re2::StringPiece& piece)
{
    return piece.data() == nullptr ? std::string_view() : std::string_view(piece.data(), piece.size());
}

// The one-pass engine handles no more than $0 to $4.
constexpr int kDirectGroups = 4;

// Up to maxFields fields from position on into group[first], group[first+1],
// ...; returns how many there were.
int ReadFields(std::string_view text, size_t position, int maxFields, LineFields& fields, int first)
{
    int count = 0;
    while (count < maxFields) {
        position = SkipSpace(text, position);
        if (position == text.size())
            break;
        size_t end = SkipField(text, position);
        fields.group[first + count] = text.substr(position, end - position);
        ++count;
        position = end;
    }
    return count;
}

// "^"(.+)"\s+(\S+)\s+(\S+)\s+(\S+)": the greedy text group ends at the last
// quote after which white space and three fields follow (and before which
// there is no line feed, which '.' does not take).
bool MatchLabel(std::string_view text, LineFields& fields)
{
    if (text.size() < 3 || text.front() != '"')
        return false;
    size_t lineFeed = text.find('\n');
    for (size_t quote = text.rfind('"'); quote != std::string_view::npos && quote >= 2;
         quote = text.rfind('"', quote - 1)) {
        if (lineFeed != std::string_view::npos && quote > lineFeed)
            continue;
        size_t after = quote + 1;
        if (after == text.size() || !IsPatternSpace(text[after]))
            continue;
        if (ReadFields(text, after, 3, fields, 2) == 3) {
            fields.group[1] = text.substr(1, quote - 1);
            return true;
        }
        fields = LineFields{};
    }
    return false;
}

// The patterns that are only a row of fields, matched without the regex
// engine: "^(\S+)\s+(\S+)..." holds exactly when the line starts with a field
// and has enough of them, and its groups are the fields in order, since a
// maximal field is the only split that lets the white space after it match.
// False means "not matched here"; the caller then asks RE2.
bool MatchFieldRow(LinePattern which, std::string_view text, LineFields& fields)
{
    if (text.empty())
        return false;
    bool leadingSpace = IsPatternSpace(text.front());
    auto row = [&](size_t from, int required, int optional, int first) {
        return ReadFields(text, from, required + optional, fields, first) >= required;
    };
    switch (which) {
    case LinePattern::Navaid:
        return !leadingSpace && row(0, 4, 0, 1);
    case LinePattern::Fix:
    case LinePattern::RegionFirst:
        return !leadingSpace && row(0, 3, 0, 1);
    case LinePattern::Airport: {
        if (leadingSpace || !row(0, 4, 1, 1))
            return false;
        // "(?:\s+([A-Z]))?": only the first character of a fifth field, and
        // only an upper-case letter.
        std::string_view fifth = fields.group[5];
        fields.group[5] = !fifth.empty() && fifth.front() >= 'A' && fifth.front() <= 'Z' ? fifth.substr(0, 1)
                                                                                          : std::string_view();
        return true;
    }
    case LinePattern::Runway:
        return !leadingSpace && row(0, 8, 0, 1);
    case LinePattern::Segment:
        return !leadingSpace && row(0, 5, 0, 1);
    case LinePattern::Geo:
        return !leadingSpace && row(0, 4, 1, 1);
    case LinePattern::DiagramNext:
        return leadingSpace && row(0, 4, 1, 1);
    case LinePattern::RegionNext:
        return leadingSpace && row(0, 2, 0, 1);
    case LinePattern::DiagramFirst:
        // "(.{26})": any 26 characters but a line feed, then the fields.
        if (text.size() < 26 || text.substr(0, 26).find('\n') != std::string_view::npos)
            return false;
        fields.group[1] = text.substr(0, 26);
        return row(26, 4, 1, 2);
    case LinePattern::Label:
        return MatchLabel(text, fields);
    case LinePattern::ColorDefine:
    case LinePattern::SectionHeader:
        return false;
    }
    return false;
}

}  // namespace

bool MatchLinePattern(LinePattern which, std::string_view text, LineFields& fields)
{
    fields = LineFields{};
    if (MatchFieldRow(which, text, fields))
        return true;
    fields = LineFields{};
    const RE2& regex = Compiled(which);
    int groups = regex.NumberOfCapturingGroups();
    int direct = std::min(groups, kDirectGroups);
    re2::StringPiece pieces[kDirectGroups + 1];
    if (!regex.Match(Piece(text), 0, text.size(), RE2::UNANCHORED, pieces, direct + 1))
        return false;
    for (int i = 1; i <= direct; ++i)
        fields.group[i] = View(pieces[i]);
    if (groups <= direct)
        return true;

    // Every group after the fourth is a field of its own, so after the
    // (maximal) fourth field the text holds it as white space and a field.
    size_t position = static_cast<size_t>(pieces[direct].data() + pieces[direct].size() - text.data());
    if (which == LinePattern::Airport) {
        size_t start = SkipSpace(text, position);
        if (start > position && start < text.size() && text[start] >= 'A' && text[start] <= 'Z')
            fields.group[5] = text.substr(start, 1);
        return true;
    }
    for (int i = direct + 1; i <= groups; ++i) {
        size_t start = SkipSpace(text, position);
        if (start == position || start == text.size())
            break;  // an optional last field that is absent
        position = SkipField(text, start);
        fields.group[i] = text.substr(start, position - start);
    }
    return true;
}

bool MatchLinePatternFully(LinePattern which, std::string_view text, LineFields& fields)
{
    fields = LineFields{};
    const RE2& regex = Compiled(which);
    int groups = regex.NumberOfCapturingGroups();
    re2::StringPiece pieces[9];
    assert(groups < 9 && "a sector line pattern has more groups than LineFields keeps");
    if (!regex.Match(Piece(text), 0, text.size(), RE2::UNANCHORED, pieces, groups + 1))
        return false;
    for (int i = 1; i <= groups; ++i)
        fields.group[i] = View(pieces[i]);
    return true;
}
