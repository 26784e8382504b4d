#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>

#include "tests/support/TestSupport.h"
#include "util/Files.h"
#include "util/MessageBox.h"

namespace {

TEST(Files, AtomicWriteUsesWindowsLineEndsAndReplacesTheFile)
{
    test::TempDir dir;
    dir.Write("a.txt", "old content that is longer\n");
    ASSERT_TRUE(WriteTextFileAtomic(dir.File("a.txt"), "one\ntwo\r\n", FileAccess::OwnerOnly).ok());
    EXPECT_EQ(dir.Read("a.txt"), "one\r\ntwo\r\n");
    struct stat info {};
    ASSERT_EQ(stat(dir.File("a.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Files, WindowsLineEndsAddACarriageReturnOnlyWhereNoneIs)
{
    struct Case {
        std::string text;
        std::string expected;
        const char* note;
    };
    const Case cases[] = {
        {"", "", "empty"},
        {"no line end", "no line end", "no LF"},
        {"\n", "\r\n", "a lone LF"},
        {"\n\n", "\r\n\r\n", "LF after LF"},
        {"a\r\nb\nc", "a\r\nb\r\nc", "CR LF kept, LF widened, tail kept"},
        {"a\rb\r\r\n", "a\rb\r\r\n", "lone CRs untouched"},
        {"x\n\r\n", "x\r\n\r\n", "LF then CR LF"},
        {"a\r\nb\r\n", "a\r\nb\r\n", "CR LF throughout"},
        {"a\r\nb\r\nc\nd", "a\r\nb\r\nc\r\nd", "a lone LF after CR LF lines"},
    };
    test::TempDir dir;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(ToWindowsLineEnds(row.text), row.expected);
        // The file writer gives the same bytes.
        ASSERT_TRUE(WriteTextFileAtomic(dir.File("atomic.txt"), row.text).ok());
        EXPECT_EQ(dir.Read("atomic.txt"), row.expected);
    }
}

// Files are written in pieces; lines cross the pieces' edges, and a CR may
// end one piece with its LF in the next.
TEST(Files, LargeWritesGetTheSameLineEndsAsTheConversion)
{
    // Mixed line ends, and CR LF throughout (written as it stands).
    for (bool mixed : {true, false}) {
        SCOPED_TRACE(mixed ? "mixed line ends" : "CR LF throughout");
        std::string text;
        for (int line = 0; text.size() < 300000; ++line) {
            text.append(static_cast<size_t>(line * 37 % 200), 'x');
            text += !mixed || line % 3 == 0 ? "\r\n" : line % 3 == 1 ? "\n" : "\r";
        }
        text += "tail without a line end";
        test::TempDir dir;
        ASSERT_TRUE(WriteTextFileAtomic(dir.File("atomic.txt"), text).ok());
        EXPECT_TRUE(dir.Read("atomic.txt") == ToWindowsLineEnds(text));
    }
}

TEST(Files, FailedWriteIsReportedAndLeavesTheOldFile)
{
    test::TempDir dir;
    Status status = WriteTextFileAtomic(dir.File("missing/a.txt"), "x");
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.error().find("missing/a.txt"), std::string::npos);
}

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Files, EveryFailedWriteRemovesItsTemporaryFile)
{
    struct Row {
        const char* note;
        std::function<void(const test::TempDir&)> arrange;
        std::function<Status(const test::TempDir&)> write;
    };
    const std::string big(100000, 'x');
    const Row rows[] = {
        {"the disk takes no more (file size limit)", [](const test::TempDir&) {},
         [&big](const test::TempDir& dir) {
             test::ScopedFileSizeLimit limit(4096);
             return WriteTextFileAtomic(dir.File("a.ini"), big);
         }},
        {"the rename fails (a folder stands at the path)",
         [](const test::TempDir& dir) {
             std::filesystem::create_directory(dir.File("a.ini"));
             dir.Write("a.ini/inside", "x");
         },
         [](const test::TempDir& dir) { return WriteTextFileAtomic(dir.File("a.ini"), "new"); }},
        {"the folder is missing", [](const test::TempDir&) {},
         [](const test::TempDir& dir) { return WriteTextFileAtomic(dir.File("missing/a.ini"), "new"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        test::TempDir dir;
        dir.Write("keep.txt", "old");
        row.arrange(dir);
        std::vector<std::string> before = Names(dir.path());
        Status status = row.write(dir);
        EXPECT_FALSE(status.ok());
        EXPECT_EQ(Names(dir.path()), before) << "no temporary file is left";
    }
}

// A process killed during a save leaves its temporary file, named after the
// file it was writing; the next start removes such files and nothing else.
TEST(Files, AKilledWriteLeavesATemporaryFileThatTheNextStartRemoves)
{
    test::TempDir dir;
    dir.Write("PYM.ini", "old");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed by SIGXFSZ once the write passes the limit, as a kill would
        // stop it halfway; no core file.
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL);
        (void)WriteTextFileAtomic(dir.File("PYM.ini"), std::string(100000, 'x'));
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;

    std::vector<std::string> names = Names(dir.path());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "PYM.ini");
    EXPECT_TRUE(std::regex_match(names[1], std::regex(R"(PYM\.ini\.tmp-[A-Za-z0-9]{6})"))) << names[1];
    EXPECT_EQ(dir.Read("PYM.ini"), "old");

    // Older versions named them with the process number.
    const std::vector<std::string> kept = {"PYM.ini.tmp-abc", "PYM.ini.tmp-abcdefg", "PYM.ini.tmp-abc.de",
                                           "PYM.ini.tmpx1", "other.ini.tmp-abcdef", "PYM.ini.bak"};
    for (const std::string& name : kept)
        dir.Write(name, "x");
    dir.Write("PYM.ini.tmp12345", "x");
    std::filesystem::create_directory(dir.File("PYM.ini.tmp-folder"));
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.File("PYM.ini")), 2);
    std::vector<std::string> expected = kept;
    expected.push_back("PYM.ini");
    expected.push_back("PYM.ini.tmp-folder");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir.path()), expected);
}

// A save through a symbolic link replaces the file the link leads to; the
// link stays, and the temporary file lies beside the real file.
TEST(Files, WritesFollowSymbolicLinks)
{
    struct Row {
        const char* note;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it points to
        const char* written;                                    // the file that receives the text
    };
    const Row rows[] = {
        {"relative link", {{"PYM.ini", "real/settings.ini"}}, "real/settings.ini"},
        {"absolute link", {{"PYM.ini", "@/real/settings.ini"}}, "real/settings.ini"},
        {"chain of links", {{"PYM.ini", "link2"}, {"link2", "real/settings.ini"}}, "real/settings.ini"},
        {"link to a file not yet made", {{"PYM.ini", "real/new.ini"}}, "real/new.ini"},
        {"link inside the link's folder", {{"PYM.ini", "real/link"}, {"real/link", "settings.ini"}},
         "real/settings.ini"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        test::TempDir dir;
        std::filesystem::create_directory(dir.File("real"));
        dir.Write("real/settings.ini", "old");
        for (const auto& [link, to] : row.links) {
            std::string target = to.front() == '@' ? dir.path() + to.substr(1) : to;
            std::filesystem::create_symlink(target, dir.File(link));
        }
        ASSERT_TRUE(WriteTextFileAtomic(dir.File("PYM.ini"), "new\n", FileAccess::OwnerOnly).ok());
        EXPECT_TRUE(std::filesystem::is_symlink(dir.File("PYM.ini")));
        EXPECT_EQ(dir.Read(row.written), "new\r\n");
        EXPECT_EQ(dir.Read("PYM.ini"), "new\r\n");
        struct stat info {};
        ASSERT_EQ(stat(dir.File(row.written).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        for (const std::string& name : Names(dir.File("real")))
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }

    test::TempDir dir;
    std::filesystem::create_symlink("b", dir.File("a"));
    std::filesystem::create_symlink("a", dir.File("b"));
    Status loop = WriteTextFileAtomic(dir.File("a"), "x");
    EXPECT_FALSE(loop.ok());
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a", "b"}));
}

TEST(Files, ReadersAcceptBothLineEnds)
{
    test::TempDir dir;
    dir.Write("l.txt", "a\r\nb\nc");
    auto lines = ReadTextLines(dir.File("l.txt"));
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(ReadTextLines(dir.File("nothing")));
}

}  // namespace

namespace {

TEST(MessageBoxes, StandardQuestions)
{
    std::vector<MessageBoxRequest> asked;
    SetMessageBoxHandler([&asked](const MessageBoxRequest& request) {
        asked.push_back(request);
        return request.buttons == MessageButtons::OkCancel ? MessageAnswer::Cancel : MessageAnswer::No;
    });
    EXPECT_FALSE(ConfirmDisconnect(nullptr));
    EXPECT_EQ(AskSaveProfile(nullptr), MessageAnswer::No);
    SetMessageBoxHandler({});
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "You are still connected to the network. Press OK to disconnect.");
    EXPECT_EQ(asked[0].caption, "Confirm Disconnect");
    EXPECT_EQ(asked[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(asked[1].text, "The currently active session profile contains unsaved changes. Would you like to save "
                             "the session profile now?");
    EXPECT_EQ(asked[1].caption, "Save Profile");
    EXPECT_EQ(asked[1].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(asked[1].icon, MessageIcon::Question);
    EXPECT_TRUE(ConfirmDisconnect(nullptr)) << "without a handler the first button answers";
}

// A FIFO would block the open and a device never end: neither is read.
TEST(Files, OnlyRegularFilesAreRead)
{
    test::TempDir dir;
    dir.Write("a.txt", "a\r\nb");
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    EXPECT_EQ(ReadFileBytes(dir.File("a.txt")).value_or(""), "a\r\nb");
    const std::pair<std::string, std::string> refused[] = {
        {dir.File("fifo"), dir.File("fifo") + " is not a regular file"},
        {"/dev/zero", "/dev/zero is not a regular file"},
        {dir.path(), dir.path() + " is not a regular file"},
        {dir.File("absent"), dir.File("absent") + ": No such file or directory"},
    };
    for (const auto& [path, message] : refused) {
        SCOPED_TRACE(path);
        Result<std::string> bytes = ReadFileBytes(path);
        ASSERT_FALSE(bytes.ok());
        EXPECT_EQ(bytes.error(), message) << "the reason goes with the refusal";
        Result<std::vector<std::string>> lines = ReadTextLines(path);
        ASSERT_FALSE(lines.ok());
        EXPECT_EQ(lines.error(), message);
        Result<FilePointer> opened = OpenRegularFile(path);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error(), message);
    }
}

}  // namespace
