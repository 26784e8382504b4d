// Exports one session profile, and then every session profile, from a
// settings file of 20,000 sections (half session profiles, half colour
// profiles), as the export dialog does on the user-interface thread. Reports
// min / median / max of 7 runs against the goal; a miss says "over goal" and
// does not fail the run.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/DataFolder.h"
#include "settings/ProfileTransfer.h"
#include "util/Files.h"
#include "util/MessageBox.h"

namespace {

using Clock = std::chrono::steady_clock;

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

template <typename F>
std::vector<double> Measure(F&& work)
{
    std::vector<double> seconds;
    for (int run = 0; run < kRuns; ++run) {
        auto start = Clock::now();
        work();
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds;
}

void Report(const char* what, const std::vector<double>& seconds)
{
    double median = seconds[seconds.size() / 2];
    std::printf("%-34s min %8.1f ms  median %8.1f ms  max %8.1f ms  goal %.0f ms%s\n", what, seconds.front() * 1000,
                median * 1000, seconds.back() * 1000, kGoalSeconds * 1000, median > kGoalSeconds ? "  over goal" : "");
}

}  // namespace

int main()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pym-bench-export-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = pattern;
    SetDataFolder(folder);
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
    Report("export one session profile", Measure([&] {
               (void)SubmitExport(TransferKind::SessionProfiles, {"Profile 10000"}, "one", feedback);
           }));
    Report("export all 10,000 session profiles",
           Measure([&] { (void)SubmitExport(TransferKind::SessionProfiles, every, "all", feedback); }));
    std::filesystem::remove_all(folder);
    return 0;
}
