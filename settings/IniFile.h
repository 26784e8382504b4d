#pragma once
// CIniFile holds one INI file in memory and reads and writes it: sections in
// brackets, key=value lines, ';' and '#' comments, no quoting or trimming.
// Names are compared without regard to the case of A-Z; key order, repeated
// section headers and comments are kept as the file had them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "util/AtomicFile.h"
#include "util/Result.h"

// How the last Load went. Only Loaded and NoSections mean that everything the
// file held is in memory; Missing means there was nothing to read.
enum class IniLoadOutcome {
    NotLoaded,     // nothing read since construction or Clear
    Loaded,        // the whole file was read and holds a section
    Missing,       // there is no file at the path
    Unreadable,    // the file exists but could not be read
    BadLine,       // stopped at a line whose first character is not printable, or that holds a CR
    NoSections,    // read to the end, but the file holds no section
};

class CIniFile {
public:
    explicit CIniFile(std::string path = {});
    virtual ~CIniFile();
    CIniFile(const CIniFile& other);
    CIniFile& operator=(const CIniFile& other);

    void SetPath(std::string path) { m_path = std::move(path); }
    const std::string& GetPath() const { return m_path; }
    void Clear();

    // Reads the file, adding to what is in memory. False when it cannot be
    // opened, stops at a bad line ("Failing on char %d" on standard output),
    // or holds no section.
    bool Load();
    IniLoadOutcome GetLoadOutcome() const { return m_loadOutcome; }
    // The line at which the last Load stopped (BadLine): its number, counted
    // from 1 over every line of the file, and its text without the line end.
    int GetBadLineNumber() const { return m_badLineNumber; }
    const std::string& GetBadLineText() const { return m_badLineText; }
    // Why the last Load could not read the file (Missing, Unreadable): the
    // path and the reason, such as "<path> is not a regular file".
    const std::string& GetReadError() const { return m_readError; }
    // Writes the whole content with CR LF line ends through a temporary file
    // and a rename, so a failed write leaves the old file whole; the failure
    // comes back as the error.
    Status Save() const;
    // Files of settings are written readable by their owner only.
    void SetFileAccess(FileAccess access) { m_access = access; }
    // The bytes Save writes.
    std::string ToText() const;

    int FindSection(std::string_view name) const;
    int AddSection(std::string_view name);
    int GetSectionCount() const { return static_cast<int>(m_sections.size()); }
    std::string GetSectionName(int index) const;
    bool DeleteSection(std::string_view name);
    // Removes the section at that index (one of several of the same name).
    bool DeleteSectionAt(int index);
    // Removes every section for which remove(name) is true, in one pass over
    // the file (deleting many sections one by one rebuilds the index each time).
    void DeleteSectionsWhere(const std::function<bool(const std::string& name)>& remove);

    int FindKey(int sectionIndex, std::string_view key) const;
    int GetKeyCount(std::string_view section) const;
    std::string GetKeyName(std::string_view section, int index) const;
    std::string GetValue(std::string_view section, std::string_view key, std::string_view defaultValue = {}) const;
    // A value that is not wholly an integer ("1e9", "250nm", empty) reads as
    // the default, as an absent one does; one beyond 32 bits is clamped.
    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    // A value that is no finite number (nan, inf, beyond the range of a
    // double) reads as the default, as an absent one does.
    double GetFloat(std::string_view section, std::string_view key, double defaultValue) const;
    // A number other than 0 is true; anything that is not wholly an integer
    // ("yes", "true") reads as the default, as GetInt reads it.
    bool GetBool(std::string_view section, std::string_view key, bool defaultValue) const;
    // False, storing nothing, when the section, key or value holds a CR or LF:
    // the file has no way to keep a line end inside a line.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value, bool create = true);
    bool SetInt(std::string_view section, std::string_view key, int value);
    bool SetFloat(std::string_view section, std::string_view key, double value);
    bool SetBool(std::string_view section, std::string_view key, bool value);
    bool DeleteKey(std::string_view section, std::string_view key);

    void AddHeaderComment(std::string_view text);
    bool AddSectionComment(std::string_view section, std::string_view text);
    bool AddSectionComment(int sectionIndex, std::string_view text);
    const std::vector<std::string>& GetHeaderComments() const { return m_headerComments; }
    std::vector<std::string> GetSectionComments(int sectionIndex) const;

    // Lower-cases A-Z only.
    static std::string FoldCase(std::string_view name);

private:
    // A key line as kept: the key, '=' and the value side by side in m_text.
    struct Entry {
        size_t offset = 0;
        size_t keyLength = 0;
        size_t valueLength = 0;
        uint64_t hash = 0;  // of the folded key
    };
    // Bytes of m_text that hold key lines exactly as ToText writes them, one
    // after the other, without the last line's CR LF.
    struct Run {
        size_t offset = 0;
        size_t length = 0;
    };
    struct Section {
        std::vector<Entry> entries;
        std::vector<std::string> comments;
        // Entry positions by folded key, open-addressed: position + 1, or 0
        // for a free slot; empty, or a power of two at least twice the entries.
        std::vector<uint32_t> slots;
        size_t keyLineBytes = 0;  // the key lines as ToText writes them, CR LF included
        // The entries as runs, found after a load; a change drops them.
        std::vector<Run> runs;
        bool runsValid = false;
    };

    std::string_view KeyOf(const Entry& entry) const { return {m_text.data() + entry.offset, entry.keyLength}; }
    std::string_view ValueOf(const Entry& entry) const
    {
        return {m_text.data() + entry.offset + entry.keyLength + 1, entry.valueLength};
    }
    int FindKey(const Section& section, std::string_view key, uint64_t hash) const;
    void AddEntry(Section& section, const Entry& entry);
    void ReindexKeys(Section& section);
    // Keeps "key=value" in m_text and returns where it starts.
    size_t StoreKeyLine(std::string_view key, std::string_view value);
    void CompactText();
    // Hands take each run of the section's entries, as m_text holds them.
    template <typename Take>
    void ForEachRun(const Section& section, Take&& take) const;
    void FindRuns(Section& section);
    int AddSectionWithHash(std::string_view name, uint64_t hash);
    void ParseLine(std::string_view line, size_t lineOffset, int& currentSection, bool& currentSectionUsable);
    void RebuildSectionIndex();

    std::string m_path;
    FileAccess m_access = FileAccess::Normal;
    std::vector<Section> m_sections;
    std::vector<std::string> m_sectionNames;
    std::vector<uint64_t> m_sectionHashes;  // of the folded names
    std::vector<std::string> m_headerComments;
    // Index of the first section of each folded name, open-addressed like a
    // section's keys.
    std::vector<uint32_t> m_sectionSlots;
    // The keys and values of every section; the file's own bytes after a load.
    std::string m_text;
    size_t m_unusedText = 0;  // bytes of m_text that no entry uses any more
    IniLoadOutcome m_loadOutcome = IniLoadOutcome::NotLoaded;
    int m_badLineNumber = 0;
    std::string m_badLineText;
    std::string m_readError;
};
