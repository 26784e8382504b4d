// Exports one session profile, and then every session profile, from a
// settings file of 20,000 sections (half session profiles, half colour
// profiles), as the export dialog does on the user-interface thread. Reports
// min / median / max of 7 runs against the goal.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/BenchSupport.h"
#include "platform/DataFolder.h"
#include "settings/ProfileTransfer.h"
#include "util/AtomicFile.h"
#include "util/MessageBox.h"

namespace {

constexpr int kSections = 20000;
constexpr int kRuns = 7;
// The dialog waits for the export: it must feel immediate.
constexpr double kGoalSeconds = 0.5;

std::string MakeSettingsText()
{
    std::string text = "[:META]\nVersion=4\n";
    for (int i = 0; i < kSections; ++i) {
        std::string number = std::to_string(i);
        if (i % 2 == 0) {
            text += "[Profile " + number + "]\nCallsign=P" + number + "\nCID=1234567\nDisplayCount=2\n";
            for (int key = 0; key < 20; ++key)
                text += "Setting" + std::to_string(key) + "=" + std::to_string(key * i) + "\n";
        } else {
            text += "[:CP:Colours " + number + "]\n";
            for (int key = 0; key < 35; ++key)
                text += "ColorKey" + std::to_string(key) + "=" + std::to_string(key * 65793) + "\n";
        }
    }
    return text;
}

}  // namespace

int main()
{
    bench::TempFolder folder("export");
    SetDataFolder(folder.path());
    // The export confirms with a box; nobody is there to answer it.
    SetMessageBoxHandler([](const MessageBoxRequest&) { return MessageAnswer::Ok; });
    if (!WriteTextFileAtomic(DataFilePath("PYM.ini"), MakeSettingsText()).ok()) {
        std::fprintf(stderr, "cannot write %s\n", DataFilePath("PYM.ini").c_str());
        return 1;
    }
    std::vector<std::string> every;
    for (int i = 0; i < kSections; i += 2)
        every.push_back("Profile " + std::to_string(i));

    std::printf("settings file: %d sections, %ju bytes\n", kSections,
                static_cast<uintmax_t>(std::filesystem::file_size(DataFilePath("PYM.ini"))));
    TransferFeedback feedback;
    const auto one = bench::TimeRuns(bench::kMinimumRuns, [&] {
        (void)SubmitExport(TransferKind::SessionProfiles, {"Profile 10000"}, "one", feedback);
    });
    bench::PrintSummary("export one session profile", one, 1000.0, "ms");
    bench::ReportGoal("export one session profile, median", one.median * 1000.0, kGoalSeconds * 1000.0, "ms");
    const auto all = bench::TimeRuns(bench::kMinimumRuns, [&] {
        (void)SubmitExport(TransferKind::SessionProfiles, every, "all", feedback);
    });
    bench::PrintSummary("export all 10,000 session profiles", all, 1000.0, "ms");
    bench::ReportGoal("export all session profiles, median", all.median * 1000.0, kGoalSeconds * 1000.0, "ms");
    return 0;
}
