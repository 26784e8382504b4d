// The files PYM keeps or reads in the data folder, and the check that keeps
// a file the user names for a log or an export off them, whichever way the
// path takes to the file.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/mount.h>

#include <gtest/gtest.h>

#include "settings/OwnFiles.h"
#include "settings/PYMProfile.h"
#include "tests/settings/SettingsTestSupport.h"

namespace {

namespace fs = std::filesystem;

const std::string kKept = "PYM keeps or reads this file";
const std::string kTemporary = "PYM keeps names like this one for its temporary files";

// Every file that a profile names is one PYM reads, of the loaded profile
// and of the other one alike: sounds, the CA file (trimmed, as the web
// services read it) and the sector, alias and position files.
class OwnFiles : public test::SettingsTest {
protected:
    OwnFiles()
    {
        fs::create_directory(dir.File("sub"));
        fs::create_directory(dir.File("elsewhere"));
        WriteFile("PYM.ini", "[:META]\nVersion=4\n[TWR]\nPOFFile=facility.pof\nAliasFile=aliases.txt\n"
                             "SoundChatMsg=chime.wav\nWebCAFile=ca.pem\n"
                             "DisplayCount=2\nDisplaySectorFile1=eddf.sct2\nDisplaySectorFile2=" +
                                 dir.File("elsewhere/far.sct2") +
                                 "\nDisplaySectorFile3=third.sct2\n"
                                 "[APP]\nPOFFile=app.pof\nAliasFile=app-aliases.txt\nSoundConflict=alarm.wav\n"
                                 "WebCAFile= app-ca.pem \nDisplaySectorFile1=app.sct2\n");
    }
    ~OwnFiles() override { gProfile = nullptr; }

    // The store as the launcher has it (the file read, no profile loaded), or
    // with the profile loaded.
    void UseStore(const char* loaded)
    {
        gProfile = nullptr;
        profile = std::make_unique<PYMProfile>();
        ASSERT_TRUE(profile->ReadIniFile());
        if (loaded != nullptr)
            ASSERT_TRUE(profile->LoadSessionProfile(loaded));
        gProfile = profile.get();
    }

    // Each path (in the data folder) with the refusal it gets after "Cannot
    // write PATH: "; an empty one is the user's to write.
    struct Row {
        std::string path;
        std::string refusal;
    };
    void ExpectRows(const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.path);
            const std::string path = dir.File(row.path);
            Status status = CheckUserNamedFile(path);
            if (row.refusal.empty())
                EXPECT_TRUE(status.ok()) << status.error();
            else
                EXPECT_EQ(status.ok() ? "written" : status.error(),
                          "Cannot write " + path + ": " + row.refusal + ". Choose another name.");
        }
    }

    std::unique_ptr<PYMProfile> profile;
};

TEST_F(OwnFiles, AFileTheUserNamesIsRefusedWhereverItsPathLeadsToOneOfPyms)
{
    fs::create_directory_symlink(dir.path(), dir.File("sub/back"));
    fs::create_symlink("PYM.ini", dir.File("settings-link"));
    fs::create_symlink(dir.File("elsewhere/far.sct2"), dir.File("far-link.sct2"));
    // Another name of the same file on the disk.
    dir.Write("eddf.sct2", "[INFO]\r\n");
    fs::create_hard_link(dir.File("eddf.sct2"), dir.File("eddf-copy.sct2"));
    fs::create_hard_link(dir.File("PYM.ini"), dir.File("sub/settings.ini"));
    const std::vector<Row> rows = {
        {"PYM.ini", kKept},
        {"./PYM.ini", kKept},
        {"sub/../PYM.ini", kKept},
        {"sub/back/PYM.ini", kKept},
        {"settings-link", kKept},
        {"sub/settings.ini", kKept},
        {"servers.txt", kKept},
        {"myservers.txt", kKept},
        {"PYM_sector_parse_results.txt", kKept},
        {"aircraft_info.dat", kKept},
        {"facility.pof", kKept},
        {"aliases.txt", kKept},
        {"chime.wav", kKept},
        {"ca.pem", kKept},
        {"eddf.sct2", kKept},
        {"eddf-copy.sct2", kKept},
        {"far-link.sct2", kKept},
        {"elsewhere/far.sct2", kKept},
        {"app.pof", kKept},
        {"app-aliases.txt", kKept},
        {"alarm.wav", kKept},
        {"app-ca.pem", kKept},
        {"app.sct2", kKept},
        {".radio.txt.pym-tmp-AbC123", kTemporary},
        {"sub/.PYM.ini.pym-tmp-Zz0099", kTemporary},
        {"pym.ini", ""},
        {"third.sct2", ""},
        {"radio.txt", ""},
        {"radio.txt.tmp-AbC123", ""},
        {"missing-folder/PYM.ini", ""},
    };
    // In the launcher (an export), and with either profile loaded.
    for (const char* loaded : {static_cast<const char*>(nullptr), "TWR", "APP"}) {
        SCOPED_TRACE(loaded != nullptr ? std::string(loaded) + " loaded" : "none loaded");
        ASSERT_NO_FATAL_FAILURE(UseStore(loaded));
        ExpectRows(rows);
    }

    // The loaded profile's files as they stand, before a save.
    profile->SetString("AliasFile", "renamed.txt");
    ExpectRows({{"renamed.txt", kKept}});

    // A file opened during the session, which no profile names, while it is open.
    const int display = 0;
    SetFileInUse(&display, "opened.sct2");
    ExpectRows({{"opened.sct2", kKept}});
    SetFileInUse(&display, "next.sct2");
    ExpectRows({{"opened.sct2", ""}, {"next.sct2", kKept}});
    ForgetFilesInUse(&display);
    ExpectRows({{"next.sct2", ""}});

    // The log's name: a plain file name that is none of PYM's.
    EXPECT_EQ(LogFilePath(dir.path(), "radio.txt").value(), dir.File("radio.txt"));
    EXPECT_EQ(LogFilePath(dir.path(), "PYM.ini").error(),
              "Cannot write " + dir.File("PYM.ini") + ": " + kKept + ". Choose another name.");
    EXPECT_EQ(LogFilePath(dir.path(), "../PYM.ini").error(),
              "Must specify a plain file name; the log is saved in the data folder.");
}

// Unmounts on leaving, before the folders go.
struct BindMount {
    std::string target;
    ~BindMount() { ::umount2(target.c_str(), MNT_DETACH); }
};

// The data folder reached through a bind mount gives its files a second
// name that no link resolves: a profile that names the sector file there
// keeps it, and a file it names there that does not exist yet, from a log.
TEST_F(OwnFiles, AFileProfileNamesThroughABindMountIsRefused)
{
    test::TempDir bind;
    if (::mount(dir.path().c_str(), bind.path().c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "mount --bind is refused here (" << std::strerror(errno) << "); the hard links of the "
                     << "table above give a file a second name too";
    BindMount mounted{bind.path()};
    WriteFile("lists.sct2", "[INFO]\n");
    WriteFile("PYM.ini", "[:META]\nVersion=4\n[TWR]\nDisplayCount=2\nDisplaySectorFile1=" + bind.File("lists.sct2") +
                             "\nDisplaySectorFile2=" + bind.File("new.sct2") + "\n");
    ASSERT_NO_FATAL_FAILURE(UseStore("TWR"));
    ExpectRows({{"lists.sct2", kKept}, {"new.sct2", kKept}, {"radio.txt", ""}});
}

}  // namespace
