#pragma once
// Moving profiles between PYM.ini and other INI files, and the profile lists
// the launcher and the transfer dialogs show. Export writes chosen session or
// colour profiles to a new file in the data folder, import copies chosen
// profiles of a file into PYM.ini, and merge copies chosen groups of settings
// from one session profile into another. The dialogs gather the user's
// choices and call the Submit functions, which refuse with an "Error" box,
// do the work and confirm with a box; nothing here takes a window.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "settings/SettingsFile.h"

class PYMProfile;

enum class TransferKind { SessionProfiles = 1, ColorProfiles = 2 };
enum class IncludeDefault { No, Yes };

// The names a profile list shows: session profiles (in file order) or colour
// profiles (in byte order), without "Default" (exact case) unless included.
std::vector<std::string> ProfileListNames(const PYMProfile& profile, IncludeDefault includeDefault, TransferKind kind);
// The entry a launcher list selects, given its entries in list order and the
// registry's last profile: the last entry equal to it byte for byte, nothing
// when none is; without a last profile the first entry.
std::optional<int> ProfileListSelection(const std::vector<std::string>& entries,
                                        const std::optional<std::string>& lastProfile);

// The launcher's delete: refuses the last listed profile ("You cannot delete
// the last session profile!") and "Default", asks before it deletes. True when
// the profile was deleted.
bool DeleteSelectedSessionProfile(PYMProfile& profile, int listedCount, const std::optional<std::string>& selected,
                                  void* owner);

// What a dialog does after its button.
enum class TransferOutcome {
    Done,             // the work ran: the dialog ends
    Refused,          // a box said why: the dialog stays open
    FileNameRefused,  // the export file name was refused: select it for editing
};

struct TransferFeedback {
    void* owner = nullptr;                               // owner of the boxes (a wxWindow*)
    std::function<void(const std::string&)> showStatus;  // the dialog's status line
};

// Export: the names picked in the list and the file name typed (no extension).
TransferOutcome SubmitExport(TransferKind kind, const std::vector<std::string>& selected, const std::string& fileName,
                             const TransferFeedback& feedback);

// Reads the INI file at path whole, for an import or a merge. A file that
// could not be read to its end (missing, not a regular file, a line that
// stopped the read) is refused with an "Error" box saying why: the profiles
// before that line would pass for the whole file, and those after it were lost.
std::optional<CIniFile> ReadTransferSource(const std::string& path, ReadFailureAction action, void* owner);

// Import: the profiles of sourcePath that the list shows.
std::vector<std::string> ImportListNames(const CIniFile& source, TransferKind kind);
TransferOutcome SubmitImport(PYMProfile& profile, TransferKind kind, const std::string& sourcePath,
                             const std::vector<std::string>& selected, const TransferFeedback& feedback);

// Merge: the groups of keys of the nine check boxes.
enum class MergeGroup {
    FlightStripColors,
    CommsPanelEntries,
    Sounds,
    SectorFileAndCenter,
    ViewMenuSelections,
    VisibleSectorItems,
    Bookmarks,
    CameraLocation3D,
    Hotkeys,
};
const std::vector<std::string>& MergeGroupKeys(MergeGroup group);
// The keys of the chosen groups in the order merge copies them.
std::vector<std::string> MergeKeys(const std::set<MergeGroup>& groups);
std::vector<std::string> MergeSourceNames(const CIniFile& source);
std::vector<std::string> MergeTargetNames(const PYMProfile& profile);
TransferOutcome SubmitMerge(PYMProfile& profile, const std::string& sourcePath,
                            const std::optional<std::string>& sourceName, const std::optional<std::string>& targetName,
                            const std::set<MergeGroup>& groups, const TransferFeedback& feedback);
