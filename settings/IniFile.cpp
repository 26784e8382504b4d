/*
 * Reads an INI file into sections of key lines, looks up and changes values regardless of ASCII
 * case, and writes the whole back as text. Keys and values are not separate strings: each entry
 * holds an offset and lengths into one shared text, m_text, which loading fills and changes append
 * to. Sections and keys are found through hash slots that hold positions, so whatever shifts
 * positions must rebuild the slots. Replaced or deleted key lines stay in the text as counted
 * waste until compaction. A change reaches the disk only through Save.
 */
#include "settings/IniFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "util/Files.h"
#include "util/Text.h"

namespace {

// Folds A-Z alone, whatever the locale. It has to agree with the folding in FoldedHash, or names
// that are equal here would land on different hashes and not be found.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A hash of the name with A-Z folded to a-z, eight bytes at a time: in each
// byte below 0x80, adding 0x3F reaches the top bit from 'A' on and adding
// 0x25 from '[' on, so the two sums differ there exactly for A-Z.
uint64_t FoldedHash(std::string_view name)
{
    // Multiplying kOnes by a byte value repeats that value in all eight bytes.
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    // The length goes into the seed because a short last word is padded with zero bytes, which
    // alone would not tell a name from the same name with a zero byte after it.
    uint64_t hash = 0x9E3779B97F4A7C15ull ^ name.size();
    for (size_t at = 0; at < name.size(); at += 8) {
        uint64_t word = 0;
        size_t count = std::min<size_t>(8, name.size() - at);
        if (count == 8) {
            std::memcpy(&word, name.data() + at, 8);
        } else {
            for (size_t i = 0; i < count; ++i)
                word |= static_cast<uint64_t>(static_cast<unsigned char>(name[at + i])) << (8 * i);
        }
        uint64_t low = word & kLow7;
        // 'A' is 0x41: the sums are 0x80 and 0x66, so the top bits differ, and 0x80 >> 2 is the
        // 0x20 that makes it 'a'. For '@' neither sum reaches 0x80, for '[' both do. With kLow7
        // applied first, no byte sum exceeds 0xBE, so nothing carries into the next byte; ~word
        // leaves out bytes from 0x80 up.
        uint64_t upper = ((low + kOnes * 0x3F) ^ (low + kOnes * 0x25)) & ~word & (kOnes * 0x80);
        word |= upper >> 2;
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
        // Multiplication carries only upward, and the slot search uses the lowest bits, so the
        // high bits are folded back down.
        hash ^= hash >> 31;
    }
    return hash;
}

bool EqualFolded(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

// A line end inside a name or value would end its line in the file and start
// another one there: a new key, or a new section.
bool HasLineEnd(std::string_view text)
{
    for (char c : text) {
        if (c == '\r' || c == '\n')
            return true;
    }
    return false;
}

// The characters that give a line its meaning: the first of them decides.
struct LineMarks {
    // Indexed by unsigned char: a plain char may be negative for bytes from 0x80 up.
    bool is[256];
    constexpr LineMarks() : is{}
    {
        is[static_cast<unsigned char>(';')] = true;
        is[static_cast<unsigned char>('#')] = true;
        is[static_cast<unsigned char>('[')] = true;
        is[static_cast<unsigned char>('=')] = true;
    }
};
constexpr LineMarks kLineMarks;

// Open-addressed slots holding position + 1 (0: free), a power of two in
// size. Finds the position whose hash and name match, or -1.
template <typename NameAt>
int FindInSlots(const std::vector<uint32_t>& slots, uint64_t hash, std::string_view name, NameAt nameAt)
{
    // An empty table has no valid mask, since size() - 1 would wrap.
    if (slots.empty())
        return -1;
    const size_t mask = slots.size() - 1;
    // Ends at a free slot at the latest. SlotCountFor keeps at least half the slots free, so there
    // is one.
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        uint32_t slot = slots[at];
        if (slot == 0)
            return -1;
        auto [slotHash, slotName] = nameAt(slot - 1);
        // The hashes are compared first, so the names are read only when the hashes agree.
        if (slotHash == hash && EqualFolded(slotName, name))
            return static_cast<int>(slot - 1);
    }
}

// Puts position into the first free slot of its hash (the caller knows the
// name is not there yet and that a free slot exists).
void PutInSlots(std::vector<uint32_t>& slots, uint64_t hash, size_t position)
{
    const size_t mask = slots.size() - 1;
    size_t at = hash & mask;
    while (slots[at] != 0)
        at = (at + 1) & mask;
    slots[at] = static_cast<uint32_t>(position + 1);
}

// The slot count for this many names: at least twice as many, a power of two.
size_t SlotCountFor(size_t names)
{
    // Up to 8 names get 16 slots, 9 names get 32.
    size_t count = 16;
    while (count < names * 2)
        count *= 2;
    return count;
}

// A text-mode write turns every LF into CR LF, also one inside a name or
// comment; keys and values hold none.
void AppendWithLineEnds(std::string& out, std::string_view part)
{
    if (std::memchr(part.data(), '\n', part.size()) == nullptr) {
        out.append(part);
        return;
    }
    for (char ch : part) {
        if (ch == '\n')
            out += '\r';
        out += ch;
    }
}

// Mirrors AppendWithLineEnds: one more byte for each LF. ToText reserves its buffer by this, so
// the two should change together.
size_t SizeWithLineEnds(std::string_view part)
{
    return part.size() + static_cast<size_t>(std::count(part.begin(), part.end(), '\n'));
}

}  // namespace

CIniFile::CIniFile(std::string path) : m_path(std::move(path)) {}

CIniFile::~CIniFile() = default;

// A memberwise copy is enough because entries refer to m_text by offset, not by pointer, and so
// fit the copied text as well.
CIniFile::CIniFile(const CIniFile& other) = default;

CIniFile& CIniFile::operator=(const CIniFile& other) = default;

// The path stays, so the same object can load again.
void CIniFile::Clear()
{
    m_sections.clear();
    m_sectionNames.clear();
    m_sectionHashes.clear();
    m_headerComments.clear();
    m_sectionSlots.clear();
    m_text.clear();
    m_unusedText = 0;
    m_loadOutcome = IniLoadOutcome::NotLoaded;
    m_badLineNumber = 0;
    m_badLineText.clear();
    m_readError.clear();
}

std::string CIniFile::FoldCase(std::string_view name)
{
    return ToLower(name);
}

// Adds to what the object already holds; call Clear first for a fresh read. After a bad line the
// sections and keys read before it remain, though the result is false.
bool CIniFile::Load()
{
    m_badLineNumber = 0;
    m_badLineText.clear();
    m_readError.clear();
    auto bytes = ReadFileBytes(m_path);
    if (!bytes) {
        struct stat info {};
        // Only ENOENT counts as missing. Any other failure of stat, such as a directory that may
        // not be searched, is reported as unreadable, so that a file which may exist is not taken
        // for absent.
        bool exists = ::stat(m_path.c_str(), &info) == 0 || errno != ENOENT;
        m_loadOutcome = exists ? IniLoadOutcome::Unreadable : IniLoadOutcome::Missing;
        m_readError = bytes.error();
        return false;
    }
    // The file's bytes become the store of its keys and values, which then
    // point at their lines.
    size_t start = m_text.size();
    // Appending leaves the offsets of earlier entries valid, as the old text keeps its place at
    // the front.
    if (m_text.empty())
        m_text = std::move(bytes.value());
    else
        m_text.append(bytes.value());
    // Fixed before the loop: a repeated key makes ParseLine append to m_text, and those added
    // bytes must not be read as further lines of the file.
    const size_t end = m_text.size();
    // Key lines go to the first section of the current name; before the
    // first header that is "", which a key line creates if need be.
    int current = FindSection("");
    bool currentUsable = true;
    int lineNumber = 0;
    while (start < end) {
        ++lineNumber;
        // Fetched anew for each line, because an append in ParseLine may have moved the buffer.
        const char* data = m_text.data();
        const void* found = std::memchr(data + start, '\n', end - start);
        size_t lineEnd = found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - data) : end;
        size_t next = found != nullptr ? lineEnd + 1 : end;
        std::string_view line(data + start, lineEnd - start);
        // The CR of a CR LF pair goes first (as a text-mode read drops it),
        // then one more trailing CR.
        if (found != nullptr && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        size_t lineOffset = start;
        start = next;
        if (line.empty())
            continue;
        unsigned char first = static_cast<unsigned char>(line.front());
        // A CR inside a line: the file's lines end in CR alone (an old Mac
        // editor's), which would read as one line and lose all but its first
        // section on the next save; such a file is not read.
        const bool carriageReturn = line.find('\r') != std::string_view::npos;
        // The first character must be printable ASCII. A line starting with a tab fails, as does a
        // UTF-8 byte order mark, whose first byte 0xEF is printed as -17. Later characters are
        // tested only for CR.
        if (first < 0x20 || first > 0x7E || carriageReturn) {
            if (carriageReturn && first >= 0x20 && first <= 0x7E)
                first = '\r';
            std::printf("Failing on char %d\n", static_cast<int>(static_cast<signed char>(first)));
            std::fflush(stdout);
            m_loadOutcome = IniLoadOutcome::BadLine;
            m_badLineNumber = lineNumber;
            m_badLineText = std::string(line);
            return false;
        }
        ParseLine(line, lineOffset, current, currentUsable);
    }
    // Done once all lines are in, since each added or replaced key makes the runs of its section
    // stale.
    for (Section& section : m_sections) {
        if (!section.runsValid)
            FindRuns(section);
    }
    // An empty file or one with comments alone ends here; a key line before any header does not,
    // as it creates the section "".
    if (m_sections.empty()) {
        m_loadOutcome = IniLoadOutcome::NoSections;
        return false;
    }
    m_loadOutcome = IniLoadOutcome::Loaded;
    return true;
}

// The first mark decides, so "a=b;c" is a key with the value "b;c", while ";a=b" is a comment.
// Nothing is trimmed: "a = b" gives the key "a " and the value " b".
void CIniFile::ParseLine(std::string_view line, size_t lineOffset, int& current, bool& currentUsable)
{
    size_t mark = 0;
    while (mark < line.size() && !kLineMarks.is[static_cast<unsigned char>(line[mark])])
        ++mark;
    // A line without a mark is dropped and will be absent from the next save.
    if (mark == line.size())
        return;
    switch (line[mark]) {
    case '[': {
        // The last bracket closes the name: "[a]b]" names the section "a]b". Without one after the
        // opening bracket the line is ignored, and the current section stays.
        size_t close = line.rfind(']');
        if (close == std::string_view::npos || close <= mark)
            return;
        std::string_view name = line.substr(mark + 1, close - mark - 1);
        uint64_t hash = FoldedHash(name);
        AddSectionWithHash(name, hash);
        // Looked up rather than taken from AddSectionWithHash, because a repeated header adds a
        // second section while the slots keep the first. The keys below it join the first, and the
        // second stays without keys.
        current = FindInSlots(m_sectionSlots, hash, name, [this](size_t index) {
            return std::pair<uint64_t, std::string_view>(m_sectionHashes[index], m_sectionNames[index]);
        });
        currentUsable = !HasLineEnd(name);
        return;
    }
    case '=': {
        std::string_view key = line.substr(0, mark);
        std::string_view value = line.substr(mark + 1);
        if (!currentUsable || HasLineEnd(key) || HasLineEnd(value))
            return;
        if (current < 0)
            current = AddSection("");
        Section& section = m_sections[current];
        uint64_t hash = FoldedHash(key);
        int existing = FindKey(section, key, hash);
        if (existing >= 0) {
            // A later line of a key gives the value; the first spelling of
            // the key stays.
            Entry& entry = section.entries[existing];
            m_unusedText += entry.keyLength + 1 + entry.valueLength;
            // For a shorter value the unsigned difference wraps, and the addition wraps back: from
            // 5 bytes to 3 the sum drops by 2.
            section.keyLineBytes += value.size() - entry.valueLength;
            // The key is stored again with the value, as ToText copies whole key lines.
            // CompactText is not called here, because Load is still reading m_text by offset.
            entry.offset = StoreKeyLine(KeyOf(entry), value);
            entry.valueLength = value.size();
            section.runsValid = false;
            return;
        }
        // A new key is not copied: the entry points at its line in the loaded text, which already
        // has the form key=value.
        AddEntry(section, Entry{lineOffset, key.size(), value.size(), hash});
        return;
    }
    default: {
        std::string_view comment = line.substr(mark + 1);
        // Only the text after the mark is kept, so a '#' comment is written back with ';'.
        // Comments before the first section belong to the file. When sections exist from an
        // earlier load but none is current, the comment is dropped.
        if (m_sections.empty())
            AddHeaderComment(comment);
        else if (current >= 0)
            AddSectionComment(current, comment);
        return;
    }
    }
}

template <typename Take>
void CIniFile::ForEachRun(const Section& section, Take&& take) const
{
    // Key lines read from a file with CR LF ends lie in m_text as they are
    // written, one after the other.
    const std::vector<Entry>& entries = section.entries;
    // A key line of 5 bytes at offset 10 ends at 15; if the next entry starts at 17 with CR LF
    // between, both form one run. Lines that ended in LF alone do not join and give a run each.
    for (size_t k = 0; k < entries.size();) {
        size_t runStart = entries[k].offset;
        size_t runEnd = runStart + entries[k].keyLength + 1 + entries[k].valueLength;
        size_t next = k + 1;
        while (next < entries.size() && entries[next].offset == runEnd + 2 && m_text[runEnd] == '\r' &&
               m_text[runEnd + 1] == '\n') {
            runEnd = entries[next].offset + entries[next].keyLength + 1 + entries[next].valueLength;
            ++next;
        }
        take(Run{runStart, runEnd - runStart});
        k = next;
    }
}

void CIniFile::FindRuns(Section& section)
{
    section.runs.clear();
    ForEachRun(section, [&section](const Run& run) { section.runs.push_back(run); });
    section.runsValid = true;
}

std::string CIniFile::ToText() const
{
    // The size first, so that the text is built in one piece.
    size_t size = 0;
    // One byte for ';' and two for CR LF; the sums here follow the writing below piece by piece.
    for (const std::string& comment : m_headerComments)
        size += 1 + SizeWithLineEnds(comment) + 2;
    if (!m_headerComments.empty())
        size += 2;
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const Section& section = m_sections[i];
        size += 1 + SizeWithLineEnds(m_sectionNames[i]) + 1 + 2;
        for (const std::string& comment : section.comments)
            size += 1 + SizeWithLineEnds(comment) + 2;
        // keyLineBytes already counts the CR LF of each key line; the 2 is the blank line after
        // the section.
        size += section.keyLineBytes + 2;
    }

    std::string text;
    text.reserve(size);
    for (const std::string& comment : m_headerComments) {
        text += ';';
        AppendWithLineEnds(text, comment);
        text += "\r\n";
    }
    if (!m_headerComments.empty())
        text += "\r\n";
    auto appendRun = [this, &text](const Run& run) {
        text.append(m_text, run.offset, run.length);
        text += "\r\n";
    };
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const Section& section = m_sections[i];
        text += '[';
        AppendWithLineEnds(text, m_sectionNames[i]);
        text += "]\r\n";
        // A section's comments all come before its keys, wherever they stood among them in the
        // file read.
        for (const std::string& comment : section.comments) {
            text += ';';
            AppendWithLineEnds(text, comment);
            text += "\r\n";
        }
        // This method is const and does not store the runs, so a section changed since the last
        // FindRuns has them worked out on the way.
        if (section.runsValid) {
            for (const Run& run : section.runs)
                appendRun(run);
        } else {
            ForEachRun(section, appendRun);
        }
        text += "\r\n";
    }
    return text;
}

// Replaces the whole content with what is in memory, so skipped lines and the original places of
// comments are not kept.
Status CIniFile::Save() const
{
    return WriteTextFileAtomic(m_path, ToText(), m_access);
}

// Gives the first section of that name, or -1.
int CIniFile::FindSection(std::string_view name) const
{
    return FindInSlots(m_sectionSlots, FoldedHash(name), name, [this](size_t index) {
        return std::pair<uint64_t, std::string_view>(m_sectionHashes[index], m_sectionNames[index]);
    });
}

int CIniFile::AddSection(std::string_view name)
{
    return AddSectionWithHash(name, FoldedHash(name));
}

// Names, hashes and sections are parallel vectors and must grow and shrink together. For a name
// already present the new index is still returned, though FindSection keeps giving the first.
int CIniFile::AddSectionWithHash(std::string_view name, uint64_t hash)
{
    m_sections.emplace_back();
    m_sectionNames.emplace_back(name);
    m_sectionHashes.push_back(hash);
    int index = static_cast<int>(m_sections.size()) - 1;
    // The table grows before more than half of it is used, which the searches rely on to end. The
    // rebuild includes the section just added.
    if (m_sectionSlots.size() < SlotCountFor(m_sections.size())) {
        RebuildSectionIndex();
        return index;
    }
    auto nameAt = [this](size_t position) {
        return std::pair<uint64_t, std::string_view>(m_sectionHashes[position], m_sectionNames[position]);
    };
    if (FindInSlots(m_sectionSlots, hash, name, nameAt) < 0)  // keeps the first of a name
        PutInSlots(m_sectionSlots, hash, static_cast<size_t>(index));
    return index;
}

std::string CIniFile::GetSectionName(int index) const
{
    if (index < 0 || index >= GetSectionCount())
        return {};
    return m_sectionNames[index];
}

void CIniFile::RebuildSectionIndex()
{
    m_sectionSlots.assign(SlotCountFor(m_sectionNames.size()), 0);
    auto nameAt = [this](size_t position) {
        return std::pair<uint64_t, std::string_view>(m_sectionHashes[position], m_sectionNames[position]);
    };
    // Going in index order lets the first of several equal names take the slot.
    for (size_t i = 0; i < m_sectionNames.size(); ++i) {
        if (FindInSlots(m_sectionSlots, m_sectionHashes[i], m_sectionNames[i], nameAt) < 0)
            PutInSlots(m_sectionSlots, m_sectionHashes[i], i);
    }
}

bool CIniFile::DeleteSection(std::string_view name)
{
    return DeleteSectionAt(FindSection(name));
}

bool CIniFile::DeleteSectionAt(int index)
{
    if (index < 0 || index >= GetSectionCount())
        return false;
    for (const Entry& entry : m_sections[index].entries)
        m_unusedText += entry.keyLength + 1 + entry.valueLength;
    m_sections.erase(m_sections.begin() + index);
    m_sectionNames.erase(m_sectionNames.begin() + index);
    m_sectionHashes.erase(m_sectionHashes.begin() + index);
    // The sections behind the erased one moved down by one, so the stored positions are stale. If
    // the erased section was the first of a repeated name, the next of that name is now the one
    // found.
    RebuildSectionIndex();
    CompactText();
    return true;
}

// Moves the kept sections forward in order and rebuilds the slots once, rather than once for each
// deletion. The callback runs while the vectors are partly moved, so it must not use this object.
void CIniFile::DeleteSectionsWhere(const std::function<bool(const std::string& name)>& remove)
{
    size_t kept = 0;
    for (size_t i = 0; i < m_sections.size(); ++i) {
        if (remove(m_sectionNames[i])) {
            for (const Entry& entry : m_sections[i].entries)
                m_unusedText += entry.keyLength + 1 + entry.valueLength;
            continue;
        }
        // Skips moving an element onto itself, which could empty it.
        if (kept != i) {
            m_sections[kept] = std::move(m_sections[i]);
            m_sectionNames[kept] = std::move(m_sectionNames[i]);
            m_sectionHashes[kept] = m_sectionHashes[i];
        }
        ++kept;
    }
    m_sections.resize(kept);
    m_sectionNames.resize(kept);
    m_sectionHashes.resize(kept);
    RebuildSectionIndex();
    CompactText();
}

int CIniFile::FindKey(const Section& section, std::string_view key, uint64_t hash) const
{
    return FindInSlots(section.slots, hash, key, [this, &section](size_t position) {
        const Entry& entry = section.entries[position];
        return std::pair<uint64_t, std::string_view>(entry.hash, KeyOf(entry));
    });
}

// Accepts the -1 of a failed FindSection, so callers can chain the two lookups and test only the
// key's result.
int CIniFile::FindKey(int sectionIndex, std::string_view key) const
{
    if (sectionIndex < 0 || sectionIndex >= GetSectionCount())
        return -1;
    return FindKey(m_sections[sectionIndex], key, FoldedHash(key));
}

// The key must not be in the section yet, as nothing here looks for it. The entry is pushed first
// so that ReindexKeys covers it too.
void CIniFile::AddEntry(Section& section, const Entry& entry)
{
    section.entries.push_back(entry);
    section.keyLineBytes += entry.keyLength + 1 + entry.valueLength + 2;
    section.runsValid = false;
    if (section.slots.size() < SlotCountFor(section.entries.size()))
        ReindexKeys(section);
    else
        PutInSlots(section.slots, entry.hash, section.entries.size() - 1);
}

void CIniFile::ReindexKeys(Section& section)
{
    section.slots.assign(SlotCountFor(section.entries.size()), 0);
    // No search for duplicates is needed, since a section holds each key once. The stored hashes
    // spare reading the names.
    for (size_t k = 0; k < section.entries.size(); ++k)
        PutInSlots(section.slots, section.entries[k].hash, k);
}

size_t CIniFile::StoreKeyLine(std::string_view key, std::string_view value)
{
    // Built apart first: the parts may be views of m_text, which may move.
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    line.append(key).append(1, '=').append(value);
    size_t offset = m_text.size();
    // No line end is added, so a stored line forms a run of its own until CompactText lays the
    // lines out afresh.
    m_text += line;
    return offset;
}

void CIniFile::CompactText()
{
    // Unused text is dropped once it outweighs the rest, so that changing
    // values over and over keeps the store within twice its content.
    if (m_unusedText < 4096 || m_unusedText * 2 < m_text.size())
        return;
    std::string compact;
    compact.reserve(m_text.size() - m_unusedText);
    for (Section& section : m_sections) {
        for (Entry& entry : section.entries) {
            size_t offset = compact.size();
            // Reads from the old text, which therefore has to stay whole until every entry has its
            // new offset.
            compact.append(m_text, entry.offset, entry.keyLength + 1 + entry.valueLength);
            compact += "\r\n";  // so that each section is one run for ToText
            entry.offset = offset;
        }
    }
    m_text = std::move(compact);
    m_unusedText = 0;
    for (Section& section : m_sections)
        FindRuns(section);
}

int CIniFile::GetKeyCount(std::string_view section) const
{
    int index = FindSection(section);
    return index < 0 ? 0 : static_cast<int>(m_sections[index].entries.size());
}

std::string CIniFile::GetKeyName(std::string_view section, int keyIndex) const
{
    int index = FindSection(section);
    if (index < 0 || keyIndex < 0 || keyIndex >= static_cast<int>(m_sections[index].entries.size()))
        return {};
    return std::string(KeyOf(m_sections[index].entries[keyIndex]));
}

// Returns a copy, which stays valid when a later change moves or compacts m_text.
std::string CIniFile::GetValue(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    int index = FindSection(section);
    int keyIndex = FindKey(index, key);
    if (keyIndex < 0)
        return std::string(defaultValue);
    return std::string(ValueOf(m_sections[index].entries[keyIndex]));
}

int CIniFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const
{
    int index = FindSection(section);
    int keyIndex = FindKey(index, key);
    if (keyIndex < 0)
        return defaultValue;
    // The default also stands in for a value that is present but does not convert.
    return WholeAtoI(ValueOf(m_sections[index].entries[keyIndex])).value_or(defaultValue);
}

double CIniFile::GetFloat(std::string_view section, std::string_view key, double defaultValue) const
{
    // A missing key sends the default through text and back, so the result carries the precision
    // that FormatFixed writes.
    return FiniteAtoF(GetValue(section, key, FormatFixed(defaultValue))).value_or(defaultValue);
}

bool CIniFile::GetBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    // As an integer key: "yes" or "true" is no number, and reads as the default.
    return GetInt(section, key, defaultValue ? 1 : 0) != 0;
}

bool CIniFile::SetValue(std::string_view section, std::string_view key, std::string_view value, bool create)
{
    // Checked before anything is added, so a refused call leaves no new section behind.
    if (HasLineEnd(section) || HasLineEnd(key) || HasLineEnd(value))
        return false;
    int index = FindSection(section);
    if (index < 0) {
        if (!create)
            return false;
        index = AddSection(section);
    }
    Section& target = m_sections[index];
    uint64_t hash = FoldedHash(key);
    int existing = FindKey(target, key, hash);
    if (existing >= 0) {
        Entry& entry = target.entries[existing];
        // Setting the same value again returns early and adds no waste to the text.
        if (ValueOf(entry) == value)
            return true;
        m_unusedText += entry.keyLength + 1 + entry.valueLength;
        target.keyLineBytes += value.size() - entry.valueLength;
        entry.offset = StoreKeyLine(KeyOf(entry), value);
        entry.valueLength = value.size();
        target.runsValid = false;
        // Comes last, because it gives all entries new offsets and counts on m_unusedText being up
        // to date.
        CompactText();
        return true;
    }
    if (!create)
        return false;
    AddEntry(target, Entry{StoreKeyLine(key, value), key.size(), value.size(), hash});
    return true;
}

bool CIniFile::SetInt(std::string_view section, std::string_view key, int value)
{
    return SetValue(section, key, FormatInt(value), true);
}

bool CIniFile::SetFloat(std::string_view section, std::string_view key, double value)
{
    return SetValue(section, key, FormatFixed(value), true);
}

bool CIniFile::SetBool(std::string_view section, std::string_view key, bool value)
{
    return SetInt(section, key, value ? 1 : 0);
}

bool CIniFile::DeleteKey(std::string_view section, std::string_view key)
{
    int index = FindSection(section);
    int keyIndex = FindKey(index, key);
    if (keyIndex < 0)
        return false;
    Section& target = m_sections[index];
    const Entry& entry = target.entries[keyIndex];
    m_unusedText += entry.keyLength + 1 + entry.valueLength;
    // The counts are taken before the erase, after which the entry reference no longer refers to
    // this key.
    target.keyLineBytes -= entry.keyLength + 1 + entry.valueLength + 2;
    target.runsValid = false;
    target.entries.erase(target.entries.begin() + keyIndex);
    // Later keys moved down by one. Merely freeing the one slot would also cut the probe chains
    // that run across it.
    ReindexKeys(target);
    CompactText();
    return true;
}

void CIniFile::AddHeaderComment(std::string_view text)
{
    m_headerComments.emplace_back(text);
}

bool CIniFile::AddSectionComment(std::string_view section, std::string_view text)
{
    return AddSectionComment(FindSection(section), text);
}

bool CIniFile::AddSectionComment(int sectionIndex, std::string_view text)
{
    if (sectionIndex < 0 || sectionIndex >= GetSectionCount())
        return false;
    // Comments live in strings of their own, so neither the key text nor its runs are affected.
    m_sections[sectionIndex].comments.emplace_back(text);
    return true;
}

std::vector<std::string> CIniFile::GetSectionComments(int sectionIndex) const
{
    if (sectionIndex < 0 || sectionIndex >= GetSectionCount())
        return {};
    return m_sections[sectionIndex].comments;
}
