// The import and merge dialogs on files of 20,000 and 100,000 small session
// profiles (some 75 bytes each), as the launcher's Tools menu opens them: the
// file read whole, then the dialog with its list filled; and the import's
// Select All and Select None on the full list. Each must be over in a
// moment and grow with the file, not with its square. Goals: the 100,000
// profiles' import dialog under 3 s, and for the dialog and Select All at
// most 2.5 times the time per profile of the 20,000 (a square would give 5
// times). Under xvfb-run when there is no X display.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include <wx/listbox.h>
#include <wx/xrc/xmlres.h>

#include "app/ProfileTransferDialogs.h"
#include "bench/common/BenchSupport.h"
#include "bench/common/WindowBench.h"
#include "platform/DataFolder.h"
#include "settings/PYMProfile.h"
#include "util/AtomicFile.h"

namespace {

constexpr int kCounts[] = {20000, 100000};
constexpr double kGoalSeconds = 3.0;
constexpr double kGoalGrowth = 2.5;

std::string ProfilesText(int count)
{
    std::string text = "[:META]\nVersion=4\n";
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(i);
        text += "[Sector " + number + " TWR]\nCallsign=S" + number + "_TWR\nDisplayCount=1\nVisRange=40\nCID=1\n";
    }
    return text;
}

// How many entries the dialog's list holds, as a check that it listed them all.
unsigned Listed(wxDialog& dialog, const char* list)
{
    return dynamic_cast<wxListBox*>(dialog.FindWindow(list))->GetCount();
}

void Press(wxDialog& dialog, const char* button)
{
    wxCommandEvent event(wxEVT_BUTTON, XRCID(button));
    dialog.ProcessWindowEvent(event);
}

// The median seconds per profile of each measure, by file size.
struct Growth {
    double perProfile[2] = {0.0, 0.0};
    void Add(int size, const bench::Summary& summary) { perProfile[size] = summary.median / kCounts[size]; }
    void Report(const std::string& what) const
    {
        if (perProfile[0] > 0.0)
            bench::ReportGoal(what + ", time per profile at 100,000 against 20,000", perProfile[1] / perProfile[0],
                              kGoalGrowth, "times");
    }
};

int Run()
{
    bench::TempFolder folder("transfer");
    SetDataFolder(folder.path());
    if (!WriteTextFileAtomic(DataFilePath("PYM.ini"), "[:META]\nVersion=4\n[Default]\n").ok())
        return 1;
    PYMProfile profile;
    profile.ReadIniFile();
    bool broken = false;
    auto check = [&broken](const char* what, unsigned got, int expected) {
        if (got != static_cast<unsigned>(expected)) {
            std::fprintf(stderr, "%s: %u of %d profiles\n", what, got, expected);
            broken = true;
        }
    };
    Growth importGrowth;
    Growth selectGrowth;
    for (int size = 0; size < 2; ++size) {
        const int count = kCounts[size];
        const std::string path = folder.File("profiles" + std::to_string(count) + ".ini");
        if (!WriteTextFileAtomic(path, ProfilesText(count)).ok())
            return 1;
        std::printf("%d profiles, %ju bytes\n", count, static_cast<uintmax_t>(std::filesystem::file_size(path)));
        const std::string profiles = ", " + std::to_string(count) + " profiles";
        auto read = [&path] { return ReadTransferSource(path, ReadFailureAction::Import, nullptr); };

        const bench::Summary import = bench::TimeRuns(bench::kMinimumRuns, [&] {
            const std::optional<CIniFile> source = read();
            ImportProfilesDialog dialog(nullptr, profile, TransferKind::SessionProfiles, source.value_or(CIniFile()));
            check("import dialog", Listed(dialog, "ProfileList"), count);
        });
        bench::PrintSummary("import dialog" + profiles, import, 1000.0, "ms");
        importGrowth.Add(size, import);
        if (size == 1)
            bench::ReportGoal("import dialog" + profiles + ", median", import.median * 1000.0, kGoalSeconds * 1000.0,
                              "ms");

        const std::optional<CIniFile> source = read();
        ImportProfilesDialog dialog(nullptr, profile, TransferKind::SessionProfiles, source.value_or(CIniFile()));
        auto* list = dynamic_cast<wxListBox*>(dialog.FindWindow("ProfileList"));
        wxArrayInt selected;
        const bench::Summary all = bench::TimeRuns(bench::kMinimumRuns, [&] {
            Press(dialog, "SelectAll");
            check("select all", static_cast<unsigned>(list->GetSelections(selected)), count);
            Press(dialog, "SelectNone");
            check("select none", static_cast<unsigned>(count - list->GetSelections(selected)), count);
        });
        bench::PrintSummary("select all and none" + profiles, all, 1000.0, "ms");
        selectGrowth.Add(size, all);

        const bench::Summary merge = bench::TimeRuns(bench::kMinimumRuns, [&] {
            const std::optional<CIniFile> mergeSource = read();
            MergeProfilesDialog mergeDialog(nullptr, profile, mergeSource.value_or(CIniFile()));
            check("merge dialog", Listed(mergeDialog, "SourceList"), count);
        });
        bench::PrintSummary("merge dialog" + profiles, merge, 1000.0, "ms");
    }
    importGrowth.Report("import dialog");
    selectGrowth.Report("select all and none");
    return broken ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWithWindows(argc, argv, "bench_transfer", "1280x1024x24", Run);
}
