/*
 * Builds the profile lists and carries out the delete, export, import and merge that a user asks
 * for. Each Submit function checks the choices first, then works on a CIniFile in memory and
 * writes it once near the end, so a refusal before that write leaves the files as they were.
 * Export loads the settings file, strips it down and saves it under another path. Import and merge
 * copy keys into a fresh reading of the settings file and have the PYMProfile write it. After a
 * successful write they call ReadIniFile, so that the profile takes up what the file now holds.
 */
#include "settings/ProfileTransfer.h"

#include <algorithm>
#include <unordered_set>

#include "platform/DataFolder.h"
#include "settings/IniFile.h"
#include "settings/KeyCatalogue.h"
#include "settings/OwnFiles.h"
#include "settings/PYMProfile.h"
#include "settings/SettingsFile.h"
#include "util/MessageBox.h"
#include "util/Text.h"

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The callback is optional, and calling an empty std::function would throw, so it is tested first.
void ShowStatus(const TransferFeedback& feedback, const std::string& text)
{
    if (feedback.showStatus)
        feedback.showStatus(text);
}

void Confirm(const TransferFeedback& feedback, const std::string& caption, const std::string& text)
{
    MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.buttons = MessageButtons::Ok;
    request.icon = MessageIcon::Information;
    request.owner = feedback.owner;
    ShowMessageBox(request);
}

// Both ends count: a prefix with 0 and 11 gives twelve keys, ending in 0 to 11. A last below first
// gives an empty list.
std::vector<std::string> Numbered(std::string_view prefix, int first, int last)
{
    std::vector<std::string> keys;
    for (int i = first; i <= last; ++i)
        keys.push_back(std::string(prefix) + FormatInt(i));
    return keys;
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

std::vector<std::string> ProfileListNames(const PYMProfile& profile, IncludeDefault includeDefault, TransferKind kind)
{
    std::vector<std::string> names;
    if (kind == TransferKind::ColorProfiles)
        profile.GetColorProfileNames(names);
    else
        profile.GetSessionProfileNames(names);
    // This applies to both kinds, so a colour profile called "Default" is dropped as well. The
    // comparison is exact, and "default" stays in the list.
    if (includeDefault == IncludeDefault::No)
        names.erase(std::remove(names.begin(), names.end(), "Default"), names.end());
    return names;
}

std::optional<int> ProfileListSelection(const std::vector<std::string>& entries,
                                        const std::optional<std::string>& lastProfile)
{
    // An empty list has no first entry, so it gets no selection rather than index 0.
    if (!lastProfile)
        return entries.empty() ? std::nullopt : std::optional<int>(0);
    // The loop runs on after a match so that the last one wins: for entries A, B, A and last
    // profile A the result is 2. A last profile that is no longer listed leaves the selection
    // empty and does not fall back to the first entry.
    std::optional<int> selection;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == *lastProfile)
            selection = static_cast<int>(i);
    }
    return selection;
}

// The checks run from the list to the selection: a list of one entry is refused even when nothing
// is selected, and "Default" is refused before the user is asked to confirm. False therefore
// covers a refusal, a missing selection, a declined question and a deletion that the profile
// reports as failed.
bool DeleteSelectedSessionProfile(PYMProfile& profile, int listedCount, const std::optional<std::string>& selected,
                                  void* owner)
{
    if (listedCount == 1) {
        ShowErrorBox("You cannot delete the last session profile!", owner);
        return false;
    }
    // No selection is no error here, so it ends without a box.
    if (!selected)
        return false;
    if (*selected == "Default") {
        MessageBoxRequest request;
        request.text = "The default session profile cannot be deleted.";
        request.caption = "Error";
        request.icon = MessageIcon::Warning;
        request.owner = owner;
        ShowMessageBox(request);
        return false;
    }
    if (!AskYesNoDefaultNo(
            "Are you sure you want to delete the selected session profile? This action cannot be undone.",
            "Confirm Delete", owner))
        return false;
    return profile.DeleteSessionProfile(*selected, owner);
}

TransferOutcome SubmitExport(TransferKind kind, const std::vector<std::string>& selected, const std::string& fileName,
                             const TransferFeedback& feedback)
{
    if (selected.empty()) {
        ShowErrorBox("You must select at least one profile to export.", feedback.owner);
        return TransferOutcome::Refused;
    }
    // The pattern wants at least one character, so an empty name fails too. A slash or a space
    // also fails, which keeps fileName from adding a folder to the paths built from it below. This
    // check must therefore stay ahead of them.
    if (!RegexFullMatch(fileName, "^[\\w\\.]+$", 128)) {
        ShowErrorBox("Invalid export file name. It must consist of only letters, numbers, underscores and periods. "
                     "Maximum length is 128 characters.",
                     feedback.owner);
        return TransferOutcome::FileNameRefused;
    }
    // Only the typed name is raised to upper case, as the extension is added here: "pym" and "Pym"
    // both become "PYM.ini" and are refused.
    if (ToUpper(fileName) + ".ini" == "PYM.ini") {
        ShowErrorBox("Invalid export file name. You cannot overwrite the standard INI file. Please choose another name.",
                     feedback.owner);
        return TransferOutcome::FileNameRefused;
    }
    // Nor any other file that PYM keeps or reads (an alias file named "*.ini").
    if (Status free = CheckUserNamedFile(DataFilePath(fileName + ".ini")); !free) {
        ShowErrorBox("Invalid export file name. " + free.error(), feedback.owner);
        return TransferOutcome::FileNameRefused;
    }

    ShowStatus(feedback, "Exporting profiles ...");
    CIniFile file(SettingsFilePath());
    // An unreadable settings file exports what could be read (possibly nothing).
    file.Load();
    // The path changes only after the load. From here on the object holds the settings but saves
    // to the export file; without this step, Save would write the stripped-down content over the
    // settings file.
    file.SetPath(DataFilePath(fileName + ".ini"));

    // A set, because the filter below looks a name up for every section of the file.
    const std::unordered_set<std::string> chosen(selected.begin(), selected.end());
    // The filter answers true for a section that is to go. For session profiles that is each
    // section whose full name was not chosen, which also removes colour profiles and other
    // sections. For colour profiles the names in the list lack the ":CP:" prefix, so its four
    // characters are cut off before the lookup: ":CP:Night" is kept when "Night" was chosen. The
    // test for a colour section comes first, so that substr is applied only to names with the
    // prefix.
    file.DeleteSectionsWhere([&](const std::string& name) {
        if (kind == TransferKind::SessionProfiles)
            return chosen.count(name) == 0;
        return !IsColorProfileSection(name) || chosen.count(name.substr(4)) == 0;
    });
    static const char* const kPersonalKeys[] = {
        "CID", "RealName", "Password", "Rating", "OutputVolumeHDST", "OutputVolumeSPKR", "InputSquelch",
        "AudioInputDevice", "AudioOutputHeadsetDevice", "AudioOutputSpeakerDevice",
    };
    for (int i = 0; i < file.GetSectionCount(); ++i) {
        std::string name = file.GetSectionName(i);
        // These keys are removed for both kinds of export; the steps after the next check concern
        // session profiles only.
        for (const char* key : kPersonalKeys)
            file.DeleteKey(name, key);
        if (kind != TransferKind::SessionProfiles)
            continue;
        // An export of session profiles carries no colour sections, so a reference to one would
        // name a profile that the file lacks. Each display is pointed at "Default" instead: a
        // DisplayCount of 3 resets ColorProfile1 to ColorProfile3. A missing count is read as 1.
        int displays = ClampDisplayCount(file.GetInt(name, "DisplayCount", 1));
        for (int display = 1; display <= displays; ++display)
            file.SetValue(name, SettingsKeyCatalogue::DisplayKey("ColorProfile%d", display), "Default", true);
    }

    // The access has to be set before Save for it to apply to the file that Save writes.
    file.SetFileAccess(FileAccess::OwnerOnly);
    Status saved = file.Save();
    if (!saved) {
        ShowStatus(feedback, "Export failed.");
        ShowErrorBox("The profiles were not exported. " + saved.error(), feedback.owner);
        return TransferOutcome::Refused;
    }
    ShowStatus(feedback, "Export complete.");
    Confirm(feedback, "Export Complete",
            "The selected profiles have been exported to:\r\n\r\n" + DataFolder() + "/" + fileName + ".ini");
    return TransferOutcome::Done;
}

// Callers get either a source they can read from or nothing, and in the second case the box has
// already been shown. They only have to set their status line and stop.
std::optional<CIniFile> ReadTransferSource(const std::string& path, ReadFailureAction action, void* owner)
{
    CIniFile source(path);
    // A file without a section was read whole: it has nothing to offer.
    if (!source.Load() && source.GetLoadOutcome() != IniLoadOutcome::NoSections) {
        ShowErrorBox(ReadFailureMessage(source, action), owner);
        return std::nullopt;
    }
    return source;
}

// Colour names are returned without ":CP:", and SubmitImport puts the prefix back. "Default" is
// left out for session profiles only, so a section ":CP:Default" is offered as "Default".
std::vector<std::string> ImportListNames(const CIniFile& source, TransferKind kind)
{
    std::vector<std::string> names;
    for (int i = 0; i < source.GetSectionCount(); ++i) {
        std::string name = source.GetSectionName(i);
        if (kind == TransferKind::ColorProfiles) {
            if (IsColorProfileSection(name))
                names.push_back(name.substr(4));
        } else if (name != "Default" && IsSessionSection(name)) {
            names.push_back(name);
        }
    }
    return names;
}

TransferOutcome SubmitImport(PYMProfile& profile, TransferKind kind, const std::string& sourcePath,
                             const std::vector<std::string>& selected, const TransferFeedback& feedback)
{
    if (selected.empty()) {
        ShowErrorBox("You must select at least one session profile to import.", feedback.owner);
        return TransferOutcome::Refused;
    }
    ShowStatus(feedback, "Importing profiles ...");
    // The source is read before the settings, so an unreadable file ends the import before
    // anything is changed.
    const std::optional<CIniFile> read = ReadTransferSource(sourcePath, ReadFailureAction::Import, feedback.owner);
    if (!read) {
        ShowStatus(feedback, "Import failed.");
        return TransferOutcome::Refused;
    }
    const CIniFile& source = *read;
    CIniFile settings(SettingsFilePath());
    profile.ReadSettingsFile(settings);

    // With this prefix one loop serves both kinds: the user's "Night" stands for section
    // ":CP:Night" or for section "Night".
    const std::string prefix = kind == TransferKind::ColorProfiles ? ":CP:" : "";
    const std::vector<std::string> obsolete = profile.GetObsoleteKeys();
    // Passwords wait here until the settings have been written. Storing them at once would leave a
    // secret behind for a profile that a failed write never created.
    std::vector<std::pair<std::string, std::string>> passwords;
    for (const std::string& name : selected) {
        const std::string sourceSection = prefix + name;
        // The first free name is taken: with "Tower" and "Tower (2)" already present, a new
        // "Tower" becomes "Tower (3)". Since the section is added to settings straight away, later
        // names in the same import are checked against it too.
        std::string target = name;
        // Numbers go on past 100 rather than overwrite a profile.
        for (int number = 2; settings.FindSection(prefix + target) >= 0; ++number)
            target = name + " (" + FormatInt(number) + ")";
        const std::string targetSection = prefix + target;
        settings.AddSection(targetSection);
        int keys = source.GetKeyCount(sourceSection);
        for (int k = 0; k < keys; ++k) {
            std::string key = source.GetKeyName(sourceSection, k);
            std::string value = source.GetValue(sourceSection, key, "");
            // Obsolete keys are matched by exact spelling and skipped for session profiles only;
            // colour profiles keep every key except a password.
            if (kind == TransferKind::SessionProfiles && Contains(obsolete, key))
                continue;
            // A password goes to the secret store, never into PYM.ini; a colour
            // profile has none to keep.
            if (CIniFile::FoldCase(key) == "password") {
                // The password is kept under target, not name, so that it belongs to the profile
                // as it was renamed and not to an existing one of the original name.
                if (kind == TransferKind::SessionProfiles)
                    passwords.emplace_back(target, value);
                continue;
            }
            settings.SetValue(targetSection, key, value, true);
        }
    }
    if (!profile.WriteSettingsFile(settings, feedback.owner)) {
        ShowStatus(feedback, "Import failed.");
        return TransferOutcome::Refused;
    }
    for (const auto& [target, password] : passwords)
        profile.RememberPassword(target, password);
    profile.ReadIniFile();
    ShowStatus(feedback, "Import complete.");
    Confirm(feedback, "Import Complete", "The selected profiles have been imported.");
    return TransferOutcome::Done;
}

// The lists are built once, on the first call, and live until the program ends, so callers may
// hold on to the reference. A new group needs a list and a case here and also a place in kOrder of
// MergeKeys.
const std::vector<std::string>& MergeGroupKeys(MergeGroup group)
{
    static const std::vector<std::string> stripColors = {"ColorStripArrivals", "ColorStripDepartures",
                                                         "ColorStripLocal",    "ColorStripOverflights",
                                                         "ColorStripSeparators", "ColorStripVFR"};
    // Concat keeps the order of its parts: all twelve frequencies come first, then all twelve
    // names.
    static const std::vector<std::string> comms =
        Concat({Numbered("CommsEntryFreq", 0, 11), Numbered("CommsEntryName", 0, 11)});
    static const std::vector<std::string> sounds = {
        "SoundATCMsg",  "SoundBcastMsg",   "SoundChatMsg",    "SoundConflict",   "SoundConnect",
        "SoundDisconnect", "SoundError",   "SoundGuardMsg",   "SoundHandoffAcc", "SoundHandoffReq",
        "SoundPointout", "SoundRadioMsg",  "SoundReminder",   "SoundStripReceived"};
    static const std::vector<std::string> sector = {"DisplaySectorFile1", "DisplayCenterLon1", "DisplayCenterLat1",
                                                    "DisplayZoom1"};
    static const std::vector<std::string> viewMenu = {"DisplayToggles1"};
    static const std::vector<std::string> visible = {"VisibleSIDs1",     "VisibleSTARs1",       "VisibleAirports1",
                                                     "VisibleAirways1",  "VisibleCenterlines1", "VisibleFixes1",
                                                     "VisibleNDBs1",     "VisibleVORs1"};
    // Five keys for each of the bookmarks 1 to 9 make 45 keys.
    static const std::vector<std::string> bookmarks =
        Concat({Numbered("BookmarkLon", 1, 9), Numbered("BookmarkLat", 1, 9), Numbered("BookmarkRingLon", 1, 9),
                Numbered("BookmarkRingLat", 1, 9), Numbered("BookmarkZoom", 1, 9)});
    static const std::vector<std::string> camera = {"DisplayCameraAlt1", "DisplayTerrainAlt1", "DisplayCameraLon1",
                                                    "DisplayCameraLat1"};
    static const std::vector<std::string> hotkeys = {"PTTKey", "ASELKey", "CSELKey"};
    switch (group) {
    case MergeGroup::FlightStripColors: return stripColors;
    case MergeGroup::CommsPanelEntries: return comms;
    case MergeGroup::Sounds: return sounds;
    case MergeGroup::SectorFileAndCenter: return sector;
    case MergeGroup::ViewMenuSelections: return viewMenu;
    case MergeGroup::VisibleSectorItems: return visible;
    case MergeGroup::Bookmarks: return bookmarks;
    case MergeGroup::CameraLocation3D: return camera;
    case MergeGroup::Hotkeys: return hotkeys;
    }
    // Reached only by a value outside the enumerators; the function has to return a reference to
    // something.
    return hotkeys;
}

std::vector<std::string> MergeKeys(const std::set<MergeGroup>& groups)
{
    // A std::set would yield the groups in the order of the enumerators, so the copying order is
    // fixed here instead. For Sounds and Hotkeys together, the three hotkeys come first, although
    // Sounds is declared earlier. A group left out of this table would be passed over without a
    // message.
    static const MergeGroup kOrder[] = {
        MergeGroup::CameraLocation3D,    MergeGroup::Bookmarks,          MergeGroup::FlightStripColors,
        MergeGroup::CommsPanelEntries,   MergeGroup::Hotkeys,            MergeGroup::SectorFileAndCenter,
        MergeGroup::VisibleSectorItems,  MergeGroup::Sounds,             MergeGroup::ViewMenuSelections,
    };
    std::vector<std::string> keys;
    for (MergeGroup group : kOrder) {
        if (groups.count(group) != 0) {
            const auto& groupKeys = MergeGroupKeys(group);
            keys.insert(keys.end(), groupKeys.begin(), groupKeys.end());
        }
    }
    return keys;
}

// Session profiles only, and "Default" is not offered as a source.
std::vector<std::string> MergeSourceNames(const CIniFile& source)
{
    return ImportListNames(source, TransferKind::SessionProfiles);
}

std::vector<std::string> MergeTargetNames(const PYMProfile& profile)
{
    return ProfileListNames(profile, IncludeDefault::No, TransferKind::SessionProfiles);
}

TransferOutcome SubmitMerge(PYMProfile& profile, const std::string& sourcePath,
                            const std::optional<std::string>& sourceName, const std::optional<std::string>& targetName,
                            const std::set<MergeGroup>& groups, const TransferFeedback& feedback)
{
    // The three checks go in the order source, target, groups, and stop at the first one that
    // fails, so the user sees one box at a time.
    if (!sourceName) {
        ShowErrorBox("You must select a profile to merge settings from.", feedback.owner);
        return TransferOutcome::Refused;
    }
    if (!targetName) {
        ShowErrorBox("You must select a profile to merge the settings into.", feedback.owner);
        return TransferOutcome::Refused;
    }
    if (groups.empty()) {
        ShowErrorBox("You must select at least one section to merge.", feedback.owner);
        return TransferOutcome::Refused;
    }
    ShowStatus(feedback, "Merging session profiles ...");
    // Merging within PYM.ini takes the file as the settings are read from it.
    const bool withinSettings = sourcePath == SettingsFilePath();
    // Stays empty until one of two paths fills it: the read of another file just below, or the
    // copy of the settings further down.
    std::optional<CIniFile> source;
    if (!withinSettings) {
        source = ReadTransferSource(sourcePath, ReadFailureAction::Merge, feedback.owner);
        if (!source) {
            ShowStatus(feedback, "Merge failed.");
            return TransferOutcome::Refused;
        }
    }
    CIniFile settings(SettingsFilePath());
    profile.ReadSettingsFile(settings);
    // This takes a copy after the settings are read and before the first key is changed. The loop
    // below thus reads from an unchanged source while it writes to settings.
    if (withinSettings)
        source = settings;

    int sourceSection = source->FindSection(*sourceName);
    for (const std::string& key : MergeKeys(groups)) {
        // A key the source lacks keeps the target's value.
        if (source->FindKey(sourceSection, key) < 0)
            continue;
        // Only keys of the chosen groups are written, so everything else in the target profile
        // keeps its value. The key is overwritten in place, without a question to the user.
        settings.SetValue(*targetName, key, source->GetValue(*sourceName, key, ""), true);
    }
    // Up to this point only the copy in memory has changed, so a failed write returns without
    // reloading the profile.
    if (!profile.WriteSettingsFile(settings, feedback.owner)) {
        ShowStatus(feedback, "Merge failed.");
        return TransferOutcome::Refused;
    }
    profile.ReadIniFile();
    ShowStatus(feedback, "Merge complete.");
    Confirm(feedback, "Merge Complete", "Profile merge complete.");
    return TransferOutcome::Done;
}
