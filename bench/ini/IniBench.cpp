// Reads and writes a 2 MB settings file with CIniFile and compares the times
// with a plain read of the same file's bytes and a plain write of the same
// bytes (temporary file, rename). Both ratios must stay below 10.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "settings/IniFile.h"
#include "util/Files.h"
#include "util/Text.h"

namespace {

using Clock = std::chrono::steady_clock;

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

template <typename F>
double BestSeconds(int runs, F&& work)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main()
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "pym-bench-ini";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "PYM.ini").string();
    const std::string copyPath = (folder / "copy.ini").string();
    if (!WriteTextFileAtomic(path, MakeSettingsText()).ok()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    const int runs = 10;
    size_t lines = 0;
    double rawRead = BestSeconds(runs, [&] { (void)ReadFileBytes(path); });
    double plainRead = BestSeconds(runs, [&] { lines = ReadTextLines(path)->size(); });
    double iniRead = BestSeconds(runs, [&] {
        CIniFile ini(path);
        ini.Load();
    });
    std::string bytes = *ReadFileBytes(path);
    double plainWrite = BestSeconds(runs, [&] { (void)WriteTextFileAtomic(copyPath, bytes); });
    CIniFile loaded(path);
    loaded.Load();
    loaded.SetPath(copyPath);
    double iniWrite = BestSeconds(runs, [&] { (void)loaded.Save(); });

    double readRatio = iniRead / rawRead;
    double writeRatio = iniWrite / plainWrite;
    std::printf("file: %zu bytes, %zu lines, %d sections (best of %d runs)\n", bytes.size(), lines,
                loaded.GetSectionCount(), runs);
    std::printf("plain read, bytes only       %8.3f ms\n", rawRead * 1000);
    std::printf("plain read, split into lines %8.3f ms\n", plainRead * 1000);
    std::printf("CIniFile::Load               %8.3f ms   ratio to the plain read %.2f (limit 10)\n", iniRead * 1000,
                readRatio);
    std::printf("plain write of the same bytes %7.3f ms\n", plainWrite * 1000);
    std::printf("CIniFile::Save               %8.3f ms   ratio to the plain write %.2f (limit 10)\n",
                iniWrite * 1000, writeRatio);
    std::filesystem::remove_all(folder);
    return readRatio < 10.0 && writeRatio < 10.0 ? 0 : 1;
}
