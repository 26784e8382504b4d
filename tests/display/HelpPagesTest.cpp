// The help pages without a window: where they are found from the program's
// folder, the file each Help item opens, and what a missing page or browser
// says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "display/WindowActions.h"
#include "display/menus/HelpPages.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Builds small trees of help pages in a temporary folder and checks which folder is chosen, which
// address goes to the browser and which error comes back. Folders are made first because a file
// stream does not create them, and the stream closes at the end of its statement, so the page is
// on disk on return.
void WriteFile(const std::string& path)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "<html></html>";
}

TEST(HelpPages, FoundBesideTheProgramElseInTheInstalledTree)
{
    test::TempDir dir;
    WriteFile(dir.File("build/help/index.html"));
    WriteFile(dir.File("usr/share/pym/help/index.html"));
    WriteFile(dir.File("both/bin/help/index.html"));
    WriteFile(dir.File("both/share/pym/help/index.html"));
    WriteFile(dir.File("partial/bin/help/quick_start_guide.html"));
    // The program's folder exists but has no help folder in it, so the pages are reached through
    // share, next to bin.
    fs::create_directories(dir.File("usr/bin"));
    struct Row {
        std::string program;
        std::string expected;
        const char* note;
    };
    const Row rows[] = {
        {"build", "build/help", "the build tree"},
        {"usr/bin", "usr/share/pym/help", "an installed program"},
        {"both/bin", "both/bin/help", "beside the program wins"},
        {"partial/bin", "partial/bin/help", "a folder without the index: looked for beside"},
        {"nowhere", "nowhere/help", "none at all: looked for beside"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(FindHelpFolder(dir.File(row.program)), dir.File(row.expected));
    }
}

TEST(HelpPages, ItemsOpenTheirFilesAndSayWhatIsMissing)
{
    test::TempDir dir;
    // A blank and a letter beyond ASCII (UTF-8 on disk) in the folder's name.
    const std::string help = dir.File("my pages \xC3\xBC");
    for (const char* page : {"index.html", "quick_start_guide.html", "command_reference.html"})
        WriteFile(help + "/" + page);
    std::vector<std::string> opened;
    bool browserStarts = true;
    // Takes the browser's place: it notes the address even when it reports a failed start, which
    // the last part relies on.
    SetWebBrowserOpener([&](const std::string& address) {
        opened.push_back(address);
        return browserStarts;
    });

    struct Row {
        int command;
        std::string page;
    };
    // 117 and 171 share the index. The row without a page stands for the item that opens a web
    // address and needs no file.
    const Row rows[] = {{181, "quick_start_guide.html"}, {170, "command_reference.html"},
                        {117, "index.html"},             {171, "index.html"},
                        {182, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        opened.clear();
        Status status = OpenHelpPage(row.command, help);
        EXPECT_TRUE(status.ok()) << status.error();
        ASSERT_EQ(opened.size(), 1u);
        if (row.page.empty()) {
            EXPECT_EQ(opened[0], "https://forums.vatsim.net/c/11");
            continue;
        }
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix.
        EXPECT_EQ(opened[0].rfind("file:///", 0), 0u);
        // The blank becomes %20 and each of the two UTF-8 bytes of the letter its own escape.
        EXPECT_NE(opened[0].find("/my%20pages%20%C3%BC/" + row.page), std::string::npos) << opened[0];
        EXPECT_EQ(test::FileOfAddress(opened[0]), help + "/" + row.page);
    }
    EXPECT_EQ(HelpPageAddress(118, help), std::nullopt) << "About is no page";

    opened.clear();
    fs::remove(help + "/command_reference.html");
    Status missing = OpenHelpPage(170, help);
    ASSERT_FALSE(missing.ok());
    // The message carries the letter as the single byte FC, while the path on disk has the two
    // bytes C3 BC.
    EXPECT_EQ(missing.error(), "The help page " + dir.File("my pages \xFC") + "/command_reference.html is missing.");
    // A missing page is noticed before any browser is asked.
    EXPECT_TRUE(opened.empty());

    browserStarts = false;
    Status noBrowser = OpenHelpPage(181, help);
    ASSERT_FALSE(noBrowser.ok());
    // The list was empty before this call, so its first entry is the address just tried.
    EXPECT_EQ(noBrowser.error(), "No web browser could be started for " + opened.at(0) + ".");
    // The opener refers to locals of this test and must not outlive them.
    SetWebBrowserOpener(nullptr);
}

}  // namespace
