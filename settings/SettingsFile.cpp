/*
 * Guards PYM.ini against writes that would lose data and words the boxes that explain a failed
 * read. Both the write check and the failure text work from the load outcome kept in the file
 * object, then from the format version, where an unreadable value blocks writing just as a broken
 * line does. The rest sorts section names into kinds, remembers the last profile in the registry
 * and builds the starter file, which is filled in memory before it is saved.
 */
#include "settings/SettingsFile.h"

#include <cerrno>
#include <sys/stat.h>

#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "settings/OwnFiles.h"
#include "util/MessageBox.h"
#include "util/Text.h"

std::string SettingsFilePath()
{
    return DataFilePath(kSettingsFileName);
}

namespace {

bool FileExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::string FileName(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Status CheckReadComplete(const CIniFile& file)
{
    switch (file.GetLoadOutcome()) {
    case IniLoadOutcome::Loaded:
        if (!SettingsFileVersion(file))
            return Error{FileName(file.GetPath()) +
                         " was not written, because PYM cannot read its format version (the value of \"Version\" "
                         "in the section [:META] is not a whole number). Correct the file, then start PYM again."};
        return Status::Ok();
    case IniLoadOutcome::NoSections:
        return Status::Ok();
    case IniLoadOutcome::NotLoaded:
    case IniLoadOutcome::Missing:
        // Nothing was read, so nothing may stand on disk now.
        if (!FileExists(file.GetPath()))
            return Status::Ok();
        // A file that has appeared since the load, or one that was never loaded, goes on to the
        // refusal below.
        break;
    case IniLoadOutcome::Unreadable:
    case IniLoadOutcome::BadLine:
        break;
    }
    std::string name = FileName(file.GetPath());
    return Error{name + " was not written, because PYM could not read all of it (the file could not be opened, "
                        "or one of its lines does not begin with a printable character). Writing it now would lose "
                        "the profiles that were not read. Correct the file, then start PYM again."};
}

namespace {

// What a line that the reader refused begins with, in words.
std::string DescribeFirstCharacter(const std::string& line)
{
    // front() needs at least one character; ReadFailureMessage returns before this call when the
    // bad line is empty.
    unsigned char first = static_cast<unsigned char>(line.front());
    // Tested on three bytes before the single-byte cases, or the mark would be reported as
    // character code 239.
    if (line.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return "a UTF-8 byte-order mark (save the file without one)";
    // The tab is also below 0x20, so it must be tested before the control characters to get its
    // own wording.
    if (first == '\t')
        return "a tab (character code 9)";
    if (first < 0x20 || first == 0x7F)
        return "a control character (character code " + FormatInt(first) + ")";
    return "a character outside plain ASCII (character code " + FormatInt(first) + ")";
}

// The line as the box shows it: control characters made visible, and cut
// where a box would grow too wide.
std::string VisibleLine(const std::string& line)
{
    constexpr size_t kMaxShown = 80;
    std::string shown;
    // The limit counts characters read, not characters shown: 80 tabs become 400 characters, and a
    // line of 81 gets the dots after its first 80.
    for (size_t i = 0; i < line.size() && i < kMaxShown; ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '\t')
            shown += "<TAB>";
        else if (c < 0x20 || c == 0x7F)
            shown += "<" + FormatInt(c) + ">";
        else
            shown += line[i];
    }
    if (line.size() > kMaxShown)
        shown += "...";
    return shown;
}

}  // namespace

std::string ReadFailureMessage(const CIniFile& file, ReadFailureAction action)
{
    // What failed, what to do once the file is put right, and what was left
    // undone, in the order of ReadFailureAction.
    struct Wording {
        const char* heading;
        const char* again;
        const char* undone;  // after a file that could not be read at all
    };
    static const Wording kWordings[] = {
        {"Could not read INI file!", "start PYM again. Until then PYM writes nothing into the file.", nullptr},
        {"Could not read and/or parse PYM.ini", "load the profile again.", nullptr},
        {"Could not read INI file!", "import the profiles again. Nothing was imported.", "Nothing was imported."},
        {"Could not read INI file!", "merge again. Nothing was merged.", "Nothing was merged."},
    };
    // The enum value is the row index, with no range check: a new ReadFailureAction needs its row
    // in the same place. Import has the value 2 and picks the third row.
    const Wording& wording = kWordings[static_cast<int>(action)];
    std::string text = wording.heading;
    const IniLoadOutcome outcome = file.GetLoadOutcome();
    if ((outcome == IniLoadOutcome::Missing || outcome == IniLoadOutcome::Unreadable) &&
        !file.GetReadError().empty()) {
        text += "\n\n" + file.GetReadError();
        return wording.undone != nullptr ? text + "\n\n" + wording.undone : text;
    }
    if (outcome == IniLoadOutcome::NoSections)
        return text + "\n\n" + file.GetPath() +
               " holds no profile: the file is empty or holds only comments. PYM offers the session profile "
               "\"Default\" and writes the file when you save a profile.";
    if (outcome == IniLoadOutcome::Loaded && !SettingsFileVersion(file))
        return text + "\n\nThe format version of " + file.GetPath() + " cannot be read: \"Version=" +
               VisibleLine(file.GetValue(":META", "Version")) +
               "\" in the section [:META] is not a whole number. PYM cannot tell which format the file has.\n\n"
               "Correct the version (4 for a file of this PYM), then " + wording.again;
    // Only a bad line goes further. An empty text stops here with the heading alone, which keeps
    // the front() calls below valid.
    if (outcome != IniLoadOutcome::BadLine || file.GetBadLineText().empty())
        return text;
    const std::string& line = file.GetBadLineText();
    const std::string where = "\n\nLine " + FormatInt(file.GetBadLineNumber()) + " of " + file.GetPath();
    const unsigned char first = static_cast<unsigned char>(line.front());
    // A line starting with 'A' (0x41) is handled here; one starting with a tab (9) or with 0xE4
    // goes on to the wording about its first character.
    if (first >= 0x20 && first <= 0x7E) {
        // The line begins well, so the fault is a CR inside it.
        return text + where +
               " holds a carriage return (character code 13) that does not end the line. Each line must end with "
               "CR LF or LF; a file whose lines end with CR alone must be converted first:\n\n" +
               VisibleLine(line) + "\n\nCorrect the line ends, then " + wording.again;
    }
    return text + where + " begins with " + DescribeFirstCharacter(line) +
           ". Each line must begin with a letter, digit, blank or punctuation mark of plain ASCII:\n\n" +
           VisibleLine(line) + "\n\nCorrect or remove that line, then " + wording.again;
}

std::optional<int> SettingsFileVersion(const CIniFile& file)
{
    if (file.FindSection(":META") < 0)
        return 1;
    // Only a whole number: atoi would read "1e1" as 1 and convert a current
    // file as the oldest kind.
    return WholeAtoI(file.GetValue(":META", "Version", "1"));
}

void MarkCurrentVersion(CIniFile& file)
{
    // An unreadable version is the user's to correct; no write takes it.
    const std::optional<int> version = SettingsFileVersion(file);
    // A higher version stays as it is: 3 becomes 4, while 5 is not lowered.
    if (!version || *version >= kSettingsFileVersion)
        return;
    if (file.FindSection(":META") < 0)
        file.AddSection(":META");
    file.SetInt(":META", "Version", kSettingsFileVersion);
}

bool IsSessionSection(const std::string& name)
{
    // The empty test comes first because front() on an empty string is undefined; an unnamed
    // section counts as a session profile.
    return name.empty() || name.front() != ':';
}

bool IsColorProfileSection(const std::string& name)
{
    // Case counts here: ":cp:Night" is no colour profile, and since it begins with ':' it is no
    // session profile either.
    return name.compare(0, 4, ":CP:") == 0;
}

bool IsFirstOfItsName(const CIniFile& file, int index)
{
    // With "Night" at index 0 and "NIGHT" at index 1, the lookup for index 1 returns 0, so the
    // result is false.
    return file.FindSection(file.GetSectionName(index)) == index;
}

std::optional<std::string> ReadLastProfile()
{
    auto value = platform::ReadRegistryString("", "LastProfile");
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

void WriteLastProfile(const std::string& name)
{
    // A registry that cannot be written only loses the preselection.
    platform::WriteRegistryString("", "LastProfile", name);
}

void ShowErrorBox(const std::string& text, void* owner)
{
    MessageBoxRequest request;
    request.text = text;
    request.caption = "Error";
    request.buttons = MessageButtons::Ok;
    request.icon = MessageIcon::Error;
    request.owner = owner;
    ShowMessageBox(request);
}

bool CreateStarterSettingsFile(const std::map<std::string, uint32_t>& defaultColors)
{
    std::string path = SettingsFilePath();
    struct stat info {};
    // errno is read only after stat has failed, and only ENOENT lets the file be created: after
    // another error, such as a folder that may not be searched, a file may still be there.
    if (::stat(path.c_str(), &info) == 0 || errno != ENOENT)
        return false;
    CIniFile starter(path);
    starter.SetFileAccess(FileAccess::OwnerOnly);
    AddStarterProfiles(starter, defaultColors);
    return starter.Save().ok();
}

void AddStarterProfiles(CIniFile& file, const std::map<std::string, uint32_t>& defaultColors)
{
    file.SetInt(":META", "Version", kSettingsFileVersion);
    // The profile's keys take their defaults when it is first loaded and are
    // written with its first save.
    file.AddSection("Default");
    // A colour of 0x80000000 or above reaches SetInt as a negative number. An empty map writes no
    // colours at all.
    for (const auto& [key, color] : defaultColors)
        file.SetInt(":CP:Default", key, static_cast<int>(color));
}
