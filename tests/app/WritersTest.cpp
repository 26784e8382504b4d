// Every place that writes a user's file, each through the action the user
// takes, in one table: the settings saved with File > Save, an exported
// profile, the radio and chat logs of ".log", the sector file report, the
// server-list cache and the crash dump. Each row is checked for the same
// facts: a file the user may not write is refused with the reason and left
// alone, a replaced file keeps its mode, a symbolic link is followed and
// kept, a full disk leaves the old file whole and is said, and a temporary
// that a kill left goes at the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

#include "app/AppShell.h"
#include "display/PYMDisplay.h"
#include "display/PYMDisplayManager.h"
#include "display/RadioHistory.h"
#include "net/PYMNetworkManager.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "resources/Resources.h"
#include "settings/ProfileTransfer.h"
#include "tests/app/ChildProcess.h"
#include "tests/app/SessionTestSupport.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/HttpService.h"
#include "tests/support/TestSupport.h"
#include "tools/ChatConversation.h"
#include "tools/PYMChatManager.h"
#include "tools/PYMToolManagers.h"
#include "util/AtomicFile.h"
#include "util/DisplayServices.h"

namespace {

namespace fs = std::filesystem;

// What a replaced file's mode becomes: the old one, or the owner's only (the
// settings, exported profiles and the crash dump, which may hold secrets).
enum class Rights { Kept, OwnerOnly };
// Whether a symbolic link at the file's name is followed, or (the crash dump
// in a current folder that may be shared) refused.
enum class Links { Followed, Refused };
// Which start removes the file's temporaries: the program's, or the crash
// dump's, which every start of the program installs in its current folder.
enum class NextStart { Program, CrashDump };

class WritersTest;

struct Writer {
    const char* note;
    std::string file;  // its name in the data folder
    Rights rights;
    Links links;
    // What tells the user that the file was saved; null where nothing does.
    const char* saidSaved;
    // Does what the user does; returns what the user was told besides the
    // radio history and the message boxes.
    std::function<std::string(WritersTest&)> write;
    NextStart start = NextStart::Program;
};

// The text every row's file holds before the user's action.
constexpr const char* kOldText = "old text\r\n";
// A full disk: more than any file's old text, less than its new one.
constexpr uint64_t kDiskRoom = 160;

class WritersTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto started = test::HttpService::Start();
        ASSERT_TRUE(started) << started.error();
        web = std::move(started.value());
        test::UseTestFolders(dir, secrets);
        fs::copy_file(test::FixturePath("scope/fixtures/basic.sct"), dir.File("basic.sct"));
        // The files the profile reads; the alias file has a name an export could take.
        dir.Write("aliases.ini", ".hi Hello\r\n");
        dir.Write("facility.pof", "Langen Radar:Langen:120.800:AR:R:EDDF:APP\r\n");
        dir.Write("PYM.ini", "[:META]\r\nVersion=4\r\n[Default]\r\nCallsign=TEST\r\n"
                             "[EDDF_TWR]\r\nCallsign=EDDF_TWR\r\nShowTimestamps=0\r\nUseSounds=0\r\n"
                             "ControllerListVisible=0\r\nWebStatusHost=" +
                                 web->BaseUrl() +
                                 "\r\nArrivalFields=EDDF\r\nDepartureFields=EDDF|EDDM\r\nDisplayCount=1\r\n"
                                 "AliasFile=aliases.ini\r\nPOFFile=facility.pof\r\nSoundChatMsg=chime.wav\r\n"
                                 "WebCAFile=ca.pem\r\n"
                                 "DisplayLocX1=10\r\nDisplayLocY1=10\r\nDisplayWidth1=640\r\nDisplayHeight1=480\r\n"
                                 "DisplaySectorFile1=" +
                                 dir.File("basic.sct") +
                                 "\r\n"
                                 // A profile not loaded: its files are PYM's as well.
                                 "[EDDM_APP]\r\nCallsign=EDDM_APP\r\nAliasFile=app_aliases.ini\r\n"
                                 "POFFile=app.pof\r\nDisplaySectorFile1=app.sct\r\n");
        ASSERT_TRUE(platform::WriteRegistryString("", "LastProfile", "EDDF_TWR"));
        ASSERT_NO_FATAL_FAILURE(test::OpenLauncher());
        // Worker results wait in the manager until a test runs them.
        gNetworkManager->SetUiTaskPoster({});
        main = test::LoadSessionFromLauncher();
        ASSERT_NE(main, nullptr);
        FinishDownloads();
        // Enough to say that every log is longer than the full disk's room.
        for (int line = 0; line < 4; ++line)
            Display().ShowInfo("A line that makes the radio log longer than the room on the disk");
        gChatManager->OpenChatWindow("EDDF_GND", "", false);
        for (int line = 0; line < 4; ++line)
            gChatManager->OnTextMessage("EDDF_GND", "A message that makes the chat log longer than the room");
        ASSERT_NE(gChatManager->FindWindow("EDDF_GND"), nullptr);
        boxes.asked.clear();
    }

    void TearDown() override { test::EndSession(); }

    // ".log NAME" typed into the main command line, and into the chat window.
    void LogRadio(const std::string& name) { main->ProcessCommand(".log " + name, true, true); }
    static void LogChat(const std::string& name)
    {
        gChatManager->FindWindow("EDDF_GND")->ProcessInput(".log " + name, true, true);
    }

    void FinishDownloads()
    {
        gNetworkManager->WaitForWorkers();
        gNetworkManager->RunPostedTasks();
    }

    // Runs the user's action: what it told the user in the radio history,
    // in message boxes and otherwise, one line each.
    std::string Told(const Writer& writer)
    {
        const size_t lines = main->GetRadioHistory()->Lines().size();
        const size_t asked = boxes.asked.size();
        std::string told = writer.write(*this);
        const std::vector<std::string>& history = main->GetRadioHistory()->Lines();
        for (size_t i = lines; i < history.size(); ++i)
            told += history[i] + "\n";
        for (size_t i = asked; i < boxes.asked.size(); ++i)
            told += boxes.asked[i].text + "\n";
        return told;
    }

    static const std::vector<Writer>& Writers()
    {
        static const std::vector<Writer> writers = {
            {"an exported profile", "export.ini", Rights::OwnerOnly, Links::Followed, "have been exported",
             [](WritersTest&) {
                 std::string status;
                 (void)SubmitExport(TransferKind::SessionProfiles, {"EDDF_TWR"}, "export",
                                    {nullptr, [&status](const std::string& text) { status = text; }});
                 return status + "\n";
             }},
            {"the radio log, .log", "radio.txt", Rights::Kept, Links::Followed, "Radio log saved.",
             [](WritersTest& test) {
                 test.LogRadio("radio.txt");
                 return std::string();
             }},
            {"a chat log, .log in the chat window", "chat.txt", Rights::Kept, Links::Followed, "Chat log saved.",
             [](WritersTest&) {
                 LogChat("chat.txt");
                 return std::string();
             }},
            {"the sector file report, .reloadsector", "PYM_sector_parse_results.txt", Rights::Kept, Links::Followed,
             nullptr,
             [](WritersTest& test) {
                 test.main->ProcessCommand(".reloadsector", true, true);
                 return std::string();
             }},
            {"the server-list cache, at a profile load", "servers.txt", Rights::Kept, Links::Followed, nullptr,
             [](WritersTest& test) {
                 gNetworkManager->StartServerListDownload();
                 test.FinishDownloads();
                 return std::string();
             }},
            {"the crash dump", "crashtest.dmp", Rights::OwnerOnly, Links::Refused, "Saved dump file",
             [](WritersTest& test) { return test::CrashInFolder(test.dir, "yes").output; }, NextStart::CrashDump},
            // Last: the export above reads the settings file, which this row
            // leaves holding the old text where the save is refused.
            {"the settings, File > Save", "PYM.ini", Rights::OwnerOnly, Links::Followed, "Session profile saved.",
             [](WritersTest& test) {
                 wxCommandEvent save(wxEVT_MENU, MenuIdOfCommand(123));
                 test.main->GetWindow()->ProcessWindowEvent(save);
                 return std::string();
             }},
        };
        return writers;
    }

    // The next start as each file meets it; for the crash dump a child that
    // starts in the folder, crashes and saves nothing.
    void Start(const Writer& writer)
    {
        if (writer.start == NextStart::CrashDump)
            test::CrashInFolder(dir, "no");
        else
            RemoveStaleTemporaryFilesAtStart();
    }

    static mode_t ModeOf(const std::string& path)
    {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    // The names in the folder that look like a temporary file.
    static std::vector<std::string> Temporaries(const std::string& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().find("tmp") != std::string::npos)
                names.push_back(entry.path().filename().string());
        }
        return names;
    }

    test::TempDir dir;
    test::TempDir elsewhere;
    platform::MemorySecretStore secrets;
    test::ScriptedMessageBoxes boxes;
    std::unique_ptr<test::HttpService> web;
    PYMDisplay* main = nullptr;
};

void ExpectNotSaid(const std::string& told, const Writer& writer)
{
    if (writer.saidSaved != nullptr) {
        EXPECT_EQ(told.find(writer.saidSaved), std::string::npos) << "nothing says saved";
    }
}

void ExpectSaved(const std::string& told, const Writer& writer)
{
    EXPECT_EQ(told.find("Cannot write"), std::string::npos);
    EXPECT_EQ(told.find("Failed"), std::string::npos);
    if (writer.saidSaved != nullptr) {
        EXPECT_NE(told.find(writer.saidSaved), std::string::npos);
    }
}

TEST_F(WritersTest, AFileTheUserMayNotWriteIsRefusedWithTheReasonAndLeftAlone)
{
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.note);
        const std::string path = dir.File(writer.file);
        dir.Write(writer.file, kOldText);
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        const std::string told = Told(writer);
        EXPECT_NE(told.find(path), std::string::npos) << told;
        EXPECT_NE(told.find("Permission denied"), std::string::npos) << told;
        ExpectNotSaid(told, writer);
        EXPECT_EQ(dir.Read(writer.file), kOldText);
        EXPECT_EQ(ModeOf(path), 0444u);
        EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{});
    }
}

TEST_F(WritersTest, AReplacedFileKeepsItsMode)
{
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.note);
        const std::string path = dir.File(writer.file);
        dir.Write(writer.file, kOldText);
        // Readable by the group: kept; a file of secrets made readable by
        // others becomes the owner's again.
        ASSERT_EQ(::chmod(path.c_str(), writer.rights == Rights::Kept ? 0640 : 0644), 0);
        const std::string told = Told(writer);
        ExpectSaved(told, writer);
        EXPECT_NE(dir.Read(writer.file), kOldText) << told;
        EXPECT_EQ(ModeOf(path), writer.rights == Rights::Kept ? 0640u : 0600u);
    }
}

// The access ACL as the system keeps it; empty without one.
std::string AclOf(const std::string& path)
{
    std::string acl(256, '\0');
    ssize_t size = ::getxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size());
    acl.resize(size > 0 ? static_cast<size_t>(size) : 0);
    return acl;
}

// A file whose ACL lets one other user read it and keeps its group out: the
// new file keeps the ACL, so that the group still cannot read it and the
// user still can. The crash dump is a new dump for its owner only, whatever
// the old one allowed.
TEST_F(WritersTest, AReplacedFileKeepsItsAccessControlList)
{
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.note);
        const std::string path = dir.File(writer.file);
        dir.Write(writer.file, kOldText);
        ASSERT_EQ(std::system(("setfacl --set u::rw,u:4262:r,g::-,m::r,o::- '" + path + "'").c_str()), 0)
            << "the file system must take ACLs (and setfacl, of the package acl, be there)";
        const std::string acl = AclOf(path);
        ASSERT_FALSE(acl.empty());
        const std::string told = Told(writer);
        ExpectSaved(told, writer);
        EXPECT_NE(dir.Read(writer.file), kOldText) << told;
        if (writer.start == NextStart::CrashDump) {
            EXPECT_EQ(AclOf(path), "");
            EXPECT_EQ(ModeOf(path), 0600u);
        } else {
            EXPECT_EQ(AclOf(path), acl);
            EXPECT_EQ(ModeOf(path), 0640u) << "group bits: the ACL's mask";
        }
    }
}

// The value of the file's extended attribute; empty without it.
std::string AttributeOf(const std::string& path, const char* name)
{
    std::string value(256, '\0');
    ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
    value.resize(size > 0 ? static_cast<size_t>(size) : 0);
    return value;
}

// A note the user gave the file and where it came from, as a browser
// records it: the new file keeps both. The crash dump is a new dump, which
// keeps nothing of the old one, as it keeps no ACL.
TEST_F(WritersTest, AReplacedFileKeepsItsExtendedAttributes)
{
    const std::pair<const char*, std::string> attributes[] = {
        {"user.note", "checked before the event"},
        {"user.xdg.origin.url", "https://example.org/files/eddf.txt"},
    };
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.note);
        const std::string path = dir.File(writer.file);
        dir.Write(writer.file, kOldText);
        for (const auto& [name, value] : attributes)
            ASSERT_EQ(::setxattr(path.c_str(), name, value.data(), value.size(), 0), 0)
                << "the file system must take extended attributes of users";
        const std::string told = Told(writer);
        ExpectSaved(told, writer);
        EXPECT_NE(dir.Read(writer.file), kOldText) << told;
        for (const auto& [name, value] : attributes)
            EXPECT_EQ(AttributeOf(path, name), writer.start == NextStart::CrashDump ? "" : value) << name;
    }
}

TEST_F(WritersTest, ASymbolicLinkIsFollowedAndKept)
{
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.note);
        const std::string real = elsewhere.File(writer.file);
        elsewhere.Write(writer.file, kOldText);
        fs::remove(dir.File(writer.file));
        fs::create_symlink(real, dir.File(writer.file));
        const std::string told = Told(writer);
        EXPECT_TRUE(fs::is_symlink(dir.File(writer.file)));
        if (writer.links == Links::Followed) {
            ExpectSaved(told, writer);
            EXPECT_NE(elsewhere.Read(writer.file), kOldText) << told;
        } else {
            // A link planted in a shared folder leads nowhere the dump goes.
            EXPECT_NE(told.find("Too many levels of symbolic links"), std::string::npos) << told;
            ExpectNotSaid(told, writer);
            EXPECT_EQ(elsewhere.Read(writer.file), kOldText);
        }
        EXPECT_EQ(Temporaries(elsewhere.path()), std::vector<std::string>{});
    }
}

TEST_F(WritersTest, AFullDiskLeavesTheOldFileWholeAndIsSaid)
{
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.note);
        dir.Write(writer.file, kOldText);
        std::string told;
        {
            test::ScopedFileSizeLimit full(kDiskRoom);
            told = Told(writer);
        }
        EXPECT_NE(told.find("File too large"), std::string::npos) << told;
        ExpectNotSaid(told, writer);
        EXPECT_EQ(dir.Read(writer.file), kOldText);
        EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{});
    }
}

// A log or an export that the user names is never written over a file PYM
// keeps or reads in the data folder (a log over PYM.ini would cost every
// profile), nor under a temporary's name, which the next start would remove;
// also where a link leads there. Each is refused with the reason; any other
// name is written.
TEST_F(WritersTest, ALogOrAnExportNeverReplacesAFilePymKeepsOrReads)
{
    // The writers that take the user's name for the file; an export adds ".ini".
    struct Named {
        const char* note;
        std::function<std::string(const std::string& name)> write;
        const char* saidSaved;
        bool addsIni;
    };
    const auto radioLog = [this](const std::string& name) {
        LogRadio(name);
        return std::string();
    };
    const auto chatLog = [](const std::string& name) {
        LogChat(name);
        return std::string();
    };
    const auto exported = [](const std::string& name) {
        std::string status;
        (void)SubmitExport(TransferKind::SessionProfiles, {"EDDF_TWR"}, name.substr(0, name.size() - 4),
                           {nullptr, [&status](const std::string& text) { status = text; }});
        return status + "\n";
    };
    const Named writers[] = {
        {"the radio log", radioLog, "Radio log saved.", false},
        {"a chat log", chatLog, "Chat log saved.", false},
        {"an exported profile", exported, "have been exported", true},
    };
    fs::create_symlink("PYM.ini", dir.File("settings_link.ini"));
    // A sector file opened during the session, which no profile names yet.
    fs::copy_file(dir.File("basic.sct"), dir.File("opened.sct"));
    ASSERT_TRUE(main->GetScope()->LoadSectorFile(dir.File("opened.sct"), true));
    // The same file on the disk by another name.
    fs::create_hard_link(dir.File("aliases.ini"), dir.File("aliases_copy.ini"));
    const std::string kept = ": PYM keeps or reads this file. Choose another name.";
    const struct {
        const char* name;
        std::string refusal;  // after the path; empty: written
    } names[] = {
        {"PYM.ini", kept},
        {"servers.txt", kept},
        {"myservers.txt", kept},
        {"PYM_sector_parse_results.txt", kept},
        {"aircraft_info.dat", kept},
        {"basic.sct", kept},
        {"opened.sct", kept},
        {"aliases.ini", kept},
        {"facility.pof", kept},
        {"settings_link.ini", kept},
        {"aliases_copy.ini", kept},
        {"chime.wav", kept},
        {"ca.pem", kept},
        {"app_aliases.ini", kept},
        {"app.pof", kept},
        {"app.sct", kept},
        {".radio.txt.pym-tmp-AbC123", ": PYM keeps names like this one for its temporary files. Choose another name."},
        {"mine.ini", ""},
        // Named as other programs name their temporaries: the user's, and the next start keeps it.
        {"session.tmp-friday", ""},
    };
    for (const Named& writer : writers) {
        for (const auto& row : names) {
            const std::string name = row.name;
            if (writer.addsIni && name.compare(name.size() - 4, 4, ".ini") != 0)
                continue;
            SCOPED_TRACE(std::string(writer.note) + ", " + name);
            const std::string path = dir.File(name);
            if (!fs::exists(path))
                dir.Write(name, "the user's own " + name + "\r\n");
            const std::string before = dir.Read(name);
            const Writer named{writer.note, name, Rights::Kept, Links::Followed, writer.saidSaved,
                               [&](WritersTest&) { return writer.write(name); }};
            const std::string told = Told(named);
            if (row.refusal.empty()) {
                ExpectSaved(told, named);
                EXPECT_NE(dir.Read(name), before);
                continue;
            }
            // The export keeps its own words for PYM.ini.
            const std::string refusal = writer.addsIni && name == "PYM.ini"
                                            ? "You cannot overwrite the standard INI file."
                                            : "Cannot write " + path + row.refusal;
            EXPECT_NE(told.find(refusal), std::string::npos) << told;
            EXPECT_EQ(told.find(writer.saidSaved), std::string::npos) << told;
            EXPECT_EQ(dir.Read(name), before);
        }
    }
    EXPECT_EQ(dir.Read("PYM.ini").rfind("[:META]\r\nVersion=4\r\n[Default]", 0), 0u) << "every profile stays";
    RemoveStaleTemporaryFilesAtStart();
    EXPECT_TRUE(fs::exists(dir.File("session.tmp-friday"))) << "a log is never a temporary";
}

// A sector file that two displays have open stays PYM's while either still
// has it: the display closed first lets go of its own hold only, and the
// file goes back to the user once the last one has closed.
TEST_F(WritersTest, ASectorFileTwoDisplaysHaveOpenIsKeptUntilBothClose)
{
    fs::copy_file(dir.File("basic.sct"), dir.File("shared.sct"));
    const std::string sector = dir.Read("shared.sct");
    // File > New Window twice; each opens the file (File > Open Sector...).
    PYMDisplay* displays[2] = {};
    for (PYMDisplay*& display : displays) {
        const int count = gDisplayManager->GetDisplayCount();
        main->OnMenuCommand(121);
        ASSERT_EQ(gDisplayManager->GetDisplayCount(), count + 1);
        display = gDisplayManager->GetDisplayByNumber(count + 1);
        ASSERT_NE(display, nullptr);
        ASSERT_TRUE(display->GetScope()->LoadSectorFile(dir.File("shared.sct"), true));
    }
    // The close box; the display goes at the next tenth frame tick.
    const auto close = [](PYMDisplay* display) {
        const int count = gDisplayManager->GetDisplayCount();
        display->GetWindow()->Close();
        for (int tick = 0; tick < 10; ++tick)
            gDisplayManager->RunFrameTick();
        ASSERT_EQ(gDisplayManager->GetDisplayCount(), count - 1);
    };
    const struct {
        const char* note;
        std::function<void()> log;
        const char* saidSaved;
    } logs[] = {
        {"the radio log", [this] { LogRadio("shared.sct"); }, "Radio log saved."},
        {"a chat log", [] { LogChat("shared.sct"); }, "Chat log saved."},
    };
    const auto write = [&](const auto& log) {
        return Told({log.note, "shared.sct", Rights::Kept, Links::Followed, log.saidSaved, [&](WritersTest&) {
                         log.log();
                         return std::string();
                     }});
    };

    ASSERT_NO_FATAL_FAILURE(close(displays[0]));
    for (const auto& log : logs) {
        SCOPED_TRACE(std::string(log.note) + ", one of the two displays closed");
        const std::string told = write(log);
        EXPECT_NE(told.find("Cannot write " + dir.File("shared.sct") +
                            ": PYM keeps or reads this file. Choose another name."),
                  std::string::npos)
            << told;
        EXPECT_EQ(told.find(log.saidSaved), std::string::npos) << told;
        EXPECT_TRUE(dir.Read("shared.sct") == sector) << "the sector file is replaced";
    }

    ASSERT_NO_FATAL_FAILURE(close(displays[1]));
    for (const auto& log : logs) {
        SCOPED_TRACE(std::string(log.note) + ", both displays closed");
        const std::string before = dir.Read("shared.sct");
        const std::string told = write(log);
        EXPECT_NE(told.find(log.saidSaved), std::string::npos) << told;
        EXPECT_NE(dir.Read("shared.sct"), before);
    }
}

TEST_F(WritersTest, ATemporaryLeftByAKillGoesAtTheNextStart)
{
    // Files of the user's, some named as other programs (and older versions
    // of PYM) name their temporaries.
    const std::vector<std::string> usersFiles = {"notes.txt", "radio.tmp-friday", "PYM.ini.tmp-backup",
                                                 "radio.txt.tmp-Kil1ed", "notes.pym-tmp-Kil1ed"};
    for (const std::string& name : usersFiles)
        dir.Write(name, kOldText);
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.note);
        const std::string temporary = "." + writer.file + kTemporaryMark + "Kil1ed";
        dir.Write(temporary, "half a file");
        Start(writer);
        EXPECT_FALSE(fs::exists(dir.File(temporary)));
    }
    for (const std::string& name : usersFiles)
        EXPECT_EQ(dir.Read(name), kOldText) << name << ": a file of the user's stays";
}

}  // namespace
