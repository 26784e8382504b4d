// Reads and writes a 2 MB settings file with CIniFile and compares the times
// with plain work on the same bytes. Goals: a load (with the destruction of
// what it built, as a profile reload does it) under 5 times a plain read split
// into lines; the text that a save writes built in under 3 times a copy of
// the same bytes. The whole save against a plain write (temporary file,
// rename) is printed too. Each measure runs alternately with its baselines
// on warm data; the load average stands beside every figure.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/common/BenchSupport.h"
#include "settings/IniFile.h"
#include "util/AtomicFile.h"
#include "util/Files.h"
#include "util/Text.h"

namespace {

// Session profiles of about 270 keys each, colour profiles and comments,
// until the text passes 2 MB.
std::string MakeSettingsText()
{
    std::string text = ";PYM settings\n\n";
    int profile = 0;
    while (text.size() < 2 * 1024 * 1024) {
        ++profile;
        text += "[Profile " + FormatInt(profile) + "]\n";
        text += ";a comment of the profile\n";
        for (int key = 0; key < 270; ++key) {
            text += "SettingKeyNumber" + FormatInt(key) + "=";
            text += key % 3 == 0 ? "EGLL|EGKK|EGSS|EGLC" : FormatInt(key * 12345);
            text += "\n";
        }
        text += "\n[:CP:Colours " + FormatInt(profile) + "]\n";
        for (int key = 0; key < 35; ++key)
            text += "ColorKey" + FormatInt(key) + "=" + FormatInt(key * 65793) + "\n";
        text += "\n";
    }
    return text;
}

}  // namespace

int main()
{
    bench::TempFolder folder("ini");
    const std::string path = folder.File("PYM.ini");
    const std::string copyPath = folder.File("copy.ini");
    if (!WriteTextFileAtomic(path, MakeSettingsText()).ok()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    const int runs = 10;
    // Each measure alternates with its baselines, run by run, all warmed up
    // first: a baseline timed apart, on a machine in another state (cold
    // pages, an allocator that has just given its memory back), flatters
    // or shames the measure beside it.
    size_t lines = 0;
    std::vector<bench::Summary> reads = bench::TimeAlternating(
        runs, {[&] { (void)ReadFileBytes(path); }, [&] { lines = ReadTextLines(path)->size(); }, [&] {
                   CIniFile ini(path);
                   ini.Load();
               }});
    const bench::Summary& rawRead = reads[0];
    const bench::Summary& plainRead = reads[1];
    const bench::Summary& iniRead = reads[2];
    const std::string bytes = *ReadFileBytes(path);
    CIniFile loaded(path);
    loaded.Load();
    loaded.SetPath(copyPath);
    size_t copied = 0;
    size_t built = 0;
    std::vector<bench::Summary> texts = bench::TimeAlternating(runs, {[&] {
                                                                           std::string copy(bytes);
                                                                           copied += copy.size();
                                                                       },
                                                                       [&] { built += loaded.ToText().size(); }});
    const bench::Summary& plainCopy = texts[0];
    const bench::Summary& iniText = texts[1];
    std::vector<bench::Summary> writes = bench::TimeAlternating(
        runs, {[&] { (void)WriteTextFileAtomic(copyPath, bytes); }, [&] { (void)loaded.Save(); }});
    const bench::Summary& plainWrite = writes[0];
    const bench::Summary& iniWrite = writes[1];
    if (copied == 0 || built == 0 || loaded.ToText() != bytes) {
        std::fprintf(stderr, "the saved text differs from the file\n");
        return 1;
    }

    std::printf("file: %zu bytes, %zu lines, %d sections\n", bytes.size(), lines, loaded.GetSectionCount());
    bench::PrintSummary("plain read, bytes only", rawRead, 1000, "ms");
    bench::PrintSummary("plain read, split into lines", plainRead, 1000, "ms");
    bench::PrintSummary("CIniFile::Load and destruction", iniRead, 1000, "ms");
    bench::PrintSummary("copy of the same bytes", plainCopy, 1000, "ms");
    bench::PrintSummary("CIniFile::ToText", iniText, 1000, "ms");
    bench::PrintSummary("plain write of the same bytes", plainWrite, 1000, "ms");
    bench::PrintSummary("CIniFile::Save", iniWrite, 1000, "ms");
    bench::ReportGoal("CIniFile::Load / plain read split into lines, median", iniRead.median / plainRead.median, 5.0,
                      "");
    bench::ReportGoal("CIniFile::ToText / copy of the same bytes, median", iniText.median / plainCopy.median, 3.0, "");
    std::printf("CIniFile::Save / plain write, median: %.2f%s\n", iniWrite.median / plainWrite.median,
                bench::LoadNote().c_str());
    return 0;
}
