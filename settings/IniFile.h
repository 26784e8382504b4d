#pragma once
// CIniFile holds one INI file in memory and reads and writes it: sections in
// brackets, key=value lines, ';' and '#' comments, no quoting or trimming.
// Names are compared without regard to the case of A-Z; key order, repeated
// section headers and comments are kept as the file had them.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "util/Files.h"
#include "util/Result.h"

// How the last Load went. Only Loaded and NoSections mean that everything the
// file held is in memory; Missing means there was nothing to read.
enum class IniLoadOutcome {
    NotLoaded,     // nothing read since construction or Clear
    Loaded,        // the whole file was read and holds a section
    Missing,       // there is no file at the path
    Unreadable,    // the file exists but could not be read
    BadLine,       // stopped at a line whose first character is not printable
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
    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    double GetFloat(std::string_view section, std::string_view key, double defaultValue) const;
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
    struct Section {
        std::vector<std::string> keys;
        std::vector<std::string> values;
        std::vector<std::string> comments;
        std::unordered_map<std::string, int> keyIndex;  // folded key -> position
    };

    void ParseLine(std::string_view line, std::string& currentSection);
    void RebuildSectionIndex();

    std::string m_path;
    FileAccess m_access = FileAccess::Normal;
    std::vector<Section> m_sections;
    std::vector<std::string> m_sectionNames;
    std::vector<std::string> m_headerComments;
    // Folded section name -> index of the first section of that name.
    std::unordered_map<std::string, int> m_sectionIndex;
    IniLoadOutcome m_loadOutcome = IniLoadOutcome::NotLoaded;
    int m_badLineNumber = 0;
    std::string m_badLineText;
};
