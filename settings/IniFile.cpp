#include "settings/IniFile.h"

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

#include "util/Text.h"

CIniFile::CIniFile(std::string path) : m_path(std::move(path)) {}

CIniFile::~CIniFile() = default;

CIniFile::CIniFile(const CIniFile& other) = default;

CIniFile& CIniFile::operator=(const CIniFile& other) = default;

void CIniFile::Clear()
{
    m_sections.clear();
    m_sectionNames.clear();
    m_headerComments.clear();
    m_sectionIndex.clear();
    m_loadOutcome = IniLoadOutcome::NotLoaded;
    m_badLineNumber = 0;
    m_badLineText.clear();
}

std::string CIniFile::FoldCase(std::string_view name)
{
    return ToLower(name);
}

bool CIniFile::Load()
{
    m_badLineNumber = 0;
    m_badLineText.clear();
    auto bytes = ReadFileBytes(m_path);
    if (!bytes) {
        struct stat info {};
        bool exists = ::stat(m_path.c_str(), &info) == 0 || errno != ENOENT;
        m_loadOutcome = exists ? IniLoadOutcome::Unreadable : IniLoadOutcome::Missing;
        return false;
    }
    const std::string& text = *bytes;
    std::string currentSection;
    size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        ++lineNumber;
        size_t end = text.find('\n', start);
        size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        // The CR of a CR LF pair goes first (as a text-mode read drops it),
        // then one more trailing CR.
        if (next == end + 1 && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        start = next;
        if (line.empty())
            continue;
        unsigned char first = static_cast<unsigned char>(line.front());
        if (first < 0x20 || first > 0x7E) {
            std::printf("Failing on char %d\n", static_cast<int>(static_cast<signed char>(first)));
            std::fflush(stdout);
            m_loadOutcome = IniLoadOutcome::BadLine;
            m_badLineNumber = lineNumber;
            m_badLineText = std::string(line);
            return false;
        }
        ParseLine(line, currentSection);
    }
    if (m_sections.empty()) {
        m_loadOutcome = IniLoadOutcome::NoSections;
        return false;
    }
    m_loadOutcome = IniLoadOutcome::Loaded;
    return true;
}

void CIniFile::ParseLine(std::string_view line, std::string& currentSection)
{
    size_t mark = line.find_first_of(";#[=");
    if (mark == std::string_view::npos)
        return;
    switch (line[mark]) {
    case '[': {
        size_t close = line.rfind(']');
        if (close == std::string_view::npos || close <= mark)
            return;
        std::string name(line.substr(mark + 1, close - mark - 1));
        AddSection(name);
        currentSection = std::move(name);
        return;
    }
    case '=':
        SetValue(currentSection, line.substr(0, mark), line.substr(mark + 1), true);
        return;
    default: {
        std::string_view comment = line.substr(mark + 1);
        if (m_sections.empty())
            AddHeaderComment(comment);
        else
            AddSectionComment(currentSection, comment);
        return;
    }
    }
}

namespace {

// A text-mode write turns every LF into CR LF, also one inside a value.
void AppendLine(std::string& out, std::string_view a, std::string_view b = {}, std::string_view c = {})
{
    for (std::string_view part : {a, b, c}) {
        for (char ch : part) {
            if (ch == '\n')
                out += '\r';
            out += ch;
        }
    }
    out += "\r\n";
}

}  // namespace

std::string CIniFile::ToText() const
{
    std::string text;
    for (const std::string& comment : m_headerComments)
        AppendLine(text, ";", comment);
    if (!m_headerComments.empty())
        text += "\r\n";
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const Section& section = m_sections[i];
        AppendLine(text, "[", m_sectionNames[i], "]");
        for (const std::string& comment : section.comments)
            AppendLine(text, ";", comment);
        for (size_t k = 0; k < section.keys.size(); ++k)
            AppendLine(text, section.keys[k], "=", section.values[k]);
        text += "\r\n";
    }
    return text;
}

Status CIniFile::Save() const
{
    return WriteTextFileAtomic(m_path, ToText(), m_access);
}

int CIniFile::FindSection(std::string_view name) const
{
    auto found = m_sectionIndex.find(FoldCase(name));
    return found == m_sectionIndex.end() ? -1 : found->second;
}

int CIniFile::AddSection(std::string_view name)
{
    m_sections.emplace_back();
    m_sectionNames.emplace_back(name);
    int index = static_cast<int>(m_sections.size()) - 1;
    m_sectionIndex.emplace(FoldCase(name), index);  // keeps the first of a name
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
    m_sectionIndex.clear();
    for (size_t i = 0; i < m_sectionNames.size(); ++i)
        m_sectionIndex.emplace(FoldCase(m_sectionNames[i]), static_cast<int>(i));
}

bool CIniFile::DeleteSection(std::string_view name)
{
    return DeleteSectionAt(FindSection(name));
}

bool CIniFile::DeleteSectionAt(int index)
{
    if (index < 0 || index >= GetSectionCount())
        return false;
    m_sections.erase(m_sections.begin() + index);
    m_sectionNames.erase(m_sectionNames.begin() + index);
    RebuildSectionIndex();
    return true;
}

void CIniFile::DeleteSectionsWhere(const std::function<bool(const std::string& name)>& remove)
{
    size_t kept = 0;
    for (size_t i = 0; i < m_sections.size(); ++i) {
        if (remove(m_sectionNames[i]))
            continue;
        if (kept != i) {
            m_sections[kept] = std::move(m_sections[i]);
            m_sectionNames[kept] = std::move(m_sectionNames[i]);
        }
        ++kept;
    }
    m_sections.resize(kept);
    m_sectionNames.resize(kept);
    RebuildSectionIndex();
}

int CIniFile::FindKey(int sectionIndex, std::string_view key) const
{
    if (sectionIndex < 0 || sectionIndex >= GetSectionCount())
        return -1;
    const Section& section = m_sections[sectionIndex];
    auto found = section.keyIndex.find(FoldCase(key));
    return found == section.keyIndex.end() ? -1 : found->second;
}

int CIniFile::GetKeyCount(std::string_view section) const
{
    int index = FindSection(section);
    return index < 0 ? 0 : static_cast<int>(m_sections[index].keys.size());
}

std::string CIniFile::GetKeyName(std::string_view section, int keyIndex) const
{
    int index = FindSection(section);
    if (index < 0 || keyIndex < 0 || keyIndex >= static_cast<int>(m_sections[index].keys.size()))
        return {};
    return m_sections[index].keys[keyIndex];
}

std::string CIniFile::GetValue(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    int index = FindSection(section);
    int keyIndex = FindKey(index, key);
    if (keyIndex < 0)
        return std::string(defaultValue);
    return m_sections[index].values[keyIndex];
}

int CIniFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const
{
    return AtoI(GetValue(section, key, FormatInt(defaultValue)));
}

double CIniFile::GetFloat(std::string_view section, std::string_view key, double defaultValue) const
{
    return AtoF(GetValue(section, key, FormatFixed(defaultValue)));
}

bool CIniFile::GetBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    return GetInt(section, key, defaultValue ? 1 : 0) != 0;
}

namespace {

// A line end inside a name or value would end its line in the file and start
// another one there: a new key, or a new section.
bool HasLineEnd(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

bool CIniFile::SetValue(std::string_view section, std::string_view key, std::string_view value, bool create)
{
    if (HasLineEnd(section) || HasLineEnd(key) || HasLineEnd(value))
        return false;
    int index = FindSection(section);
    if (index < 0) {
        if (!create)
            return false;
        index = AddSection(section);
    }
    Section& target = m_sections[index];
    std::string folded = FoldCase(key);
    auto found = target.keyIndex.find(folded);
    if (found != target.keyIndex.end()) {
        target.values[found->second] = std::string(value);
        return true;
    }
    if (!create)
        return false;
    target.keyIndex.emplace(std::move(folded), static_cast<int>(target.keys.size()));
    target.keys.emplace_back(key);
    target.values.emplace_back(value);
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
    target.keys.erase(target.keys.begin() + keyIndex);
    target.values.erase(target.values.begin() + keyIndex);
    target.keyIndex.clear();
    for (size_t k = 0; k < target.keys.size(); ++k)
        target.keyIndex.emplace(FoldCase(target.keys[k]), static_cast<int>(k));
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
    m_sections[sectionIndex].comments.emplace_back(text);
    return true;
}

std::vector<std::string> CIniFile::GetSectionComments(int sectionIndex) const
{
    if (sectionIndex < 0 || sectionIndex >= GetSectionCount())
        return {};
    return m_sections[sectionIndex].comments;
}
