// The files PYM keeps or reads in the data folder, and the check that keeps
// a file the user names for a log or an export off them, whichever way the
// path takes to the file.
#include <filesystem>

#include <gtest/gtest.h>

#include "settings/OwnFiles.h"
#include "settings/PYMProfile.h"
#include "tests/settings/SettingsTestSupport.h"

namespace {

namespace fs = std::filesystem;

class OwnFiles : public test::SettingsTest {
protected:
    OwnFiles()
    {
        fs::create_directory(dir.File("sub"));
        fs::create_directory(dir.File("elsewhere"));
        WriteFile("PYM.ini", "[:META]\nVersion=4\n[TWR]\nPOFFile=facility.pof\nAliasFile=aliases.txt\n"
                             "DisplayCount=2\nDisplaySectorFile1=eddf.sct2\nDisplaySectorFile2=" +
                                 dir.File("elsewhere/far.sct2") + "\nDisplaySectorFile3=third.sct2\n");
        EXPECT_TRUE(profile.LoadSessionProfile("TWR"));
        gProfile = &profile;
    }
    ~OwnFiles() override { gProfile = nullptr; }

    PYMProfile profile;
};

TEST_F(OwnFiles, AFileTheUserNamesIsRefusedWhereverItsPathLeadsToOneOfPyms)
{
    fs::create_directory_symlink(dir.path(), dir.File("sub/back"));
    fs::create_symlink("PYM.ini", dir.File("settings-link"));
    fs::create_symlink(dir.File("elsewhere/far.sct2"), dir.File("far-link.sct2"));
    const std::string kept = "PYM keeps or reads this file";
    const std::string temporary = "PYM keeps names like this one for its temporary files";
    const struct {
        std::string path;  // in the data folder
        std::string refusal;  // empty: the file is the user's to write
    } rows[] = {
        {"PYM.ini", kept},
        {"./PYM.ini", kept},
        {"sub/../PYM.ini", kept},
        {"sub/back/PYM.ini", kept},
        {"settings-link", kept},
        {"servers.txt", kept},
        {"myservers.txt", kept},
        {"PYM_sector_parse_results.txt", kept},
        {"aircraft_info.dat", kept},
        {"facility.pof", kept},
        {"aliases.txt", kept},
        {"eddf.sct2", kept},
        {"far-link.sct2", kept},
        {"elsewhere/far.sct2", kept},
        {".radio.txt.pym-tmp-AbC123", temporary},
        {"sub/.PYM.ini.pym-tmp-Zz0099", temporary},
        {"pym.ini", ""},
        {"third.sct2", ""},
        {"radio.txt", ""},
        {"radio.txt.tmp-AbC123", ""},
        {"missing-folder/PYM.ini", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        const std::string path = dir.File(row.path);
        Status status = CheckUserNamedFile(path);
        if (row.refusal.empty()) {
            EXPECT_TRUE(status.ok()) << status.error();
        } else {
            ASSERT_FALSE(status.ok());
            EXPECT_EQ(status.error(), "Cannot write " + path + ": " + row.refusal + ". Choose another name.");
        }
    }

    // The log's name: a plain file name that is none of PYM's.
    EXPECT_EQ(LogFilePath(dir.path(), "radio.txt").value(), dir.File("radio.txt"));
    EXPECT_EQ(LogFilePath(dir.path(), "PYM.ini").error(),
              "Cannot write " + dir.File("PYM.ini") + ": " + kept + ". Choose another name.");
    EXPECT_EQ(LogFilePath(dir.path(), "../PYM.ini").error(),
              "Must specify a plain file name; the log is saved in the data folder.");
}

}  // namespace
