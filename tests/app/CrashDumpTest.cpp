// The crash dump with a child that crashes on purpose; the answers to the
// questions come from the environment, and the prompt prints its final note.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/CrashDump.h"
#include "tests/app/ChildProcess.h"
#include "tests/support/TestSupport.h"

namespace {

using test::CrashRun;

TEST(CrashDumpTest, YesWritesTheSignalBacktraceAndMemoryMapAndEndsQuietly)
{
    test::TempDir dir;
    // An older dump, longer than the new one, readable by others: none of
    // its tail stays behind the new text, which only its owner may read.
    std::string older;
    while (older.size() < 4'000'000)
        older += "an older dump's secret tail\n";
    dir.Write("crashtest.dmp", older);
    ASSERT_EQ(chmod(dir.File("crashtest.dmp").c_str(), 0644), 0);
    CrashRun run = test::CrashInFolder(dir, "yes");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 128 + SIGSEGV);
    std::string path = dir.File("crashtest.dmp");
    EXPECT_EQ(run.output, "Saved dump file to '" + path + "'. Please attach this file to your bug report.\n");
    std::string dump = dir.Read("crashtest.dmp");
    EXPECT_EQ(dump.rfind("crashtest crash dump\nSignal: 11 (SIGSEGV)\n", 0), 0u);
    EXPECT_NE(dump.find("Address: 0x10\n"), std::string::npos);
    EXPECT_NE(dump.find("Full memory: no\n"), std::string::npos);
    EXPECT_NE(dump.find("\nBacktrace:\n"), std::string::npos);
    EXPECT_NE(dump.find("\nMemory map:\n"), std::string::npos);
    EXPECT_NE(dump.find("[stack]"), std::string::npos);
    EXPECT_EQ(dump.find("\nMemory:\n"), std::string::npos);
    EXPECT_EQ(dump.find("secret tail"), std::string::npos);
    EXPECT_LT(dump.size(), older.size());
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The user is warned that the memory holds secrets before being asked.
TEST(CrashDumpTest, FullMemoryQuestionWarnsOfThePasswordAndToken)
{
    EXPECT_STREQ(CrashFullMemoryQuestion(),
                 "Include full memory dump? (Say no unless instructed otherwise by a developer.) "
                 "Such a dump may hold the network password and token.");
}

TEST(CrashDumpTest, FullMemoryAddsTheWritableRegions)
{
    test::TempDir dir;
    CrashRun run = test::CrashInFolder(dir, "full");
    ASSERT_TRUE(WIFEXITED(run.status));
    std::string dump = dir.Read("crashtest.dmp");
    EXPECT_NE(dump.find("Full memory: yes\n"), std::string::npos);
    size_t memory = dump.find("\nMemory:\nRegion 0x");
    ASSERT_NE(memory, std::string::npos);
    EXPECT_GT(dump.size() - memory, 100000u);
}

// Declining leaves the crash to the system, with no file and no further box.
TEST(CrashDumpTest, NoLeavesTheCrashToTheSystem)
{
    test::TempDir dir;
    CrashRun run = test::CrashInFolder(dir, "no");
    ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
    EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
    EXPECT_FALSE(std::filesystem::exists(dir.File("crashtest.dmp")));
    EXPECT_EQ(run.output, "");
}

TEST(CrashDumpTest, AFileThatCannotBeCreatedIsReportedAndTheCrashGoesOn)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir.File("crashtest.dmp"));
    CrashRun run = test::CrashInFolder(dir, "yes");
    ASSERT_TRUE(WIFSIGNALED(run.status));
    EXPECT_EQ(run.output,
              "Failed to create dump file '" + dir.File("crashtest.dmp") + "': Is a directory (error 21)\n");
}

// Run from a shared folder, the dump never follows a planted link nor writes
// over a file that another user made; the crash goes on to the system.
TEST(CrashDumpTest, APlantedLinkOrAnotherUsersFileIsLeftAlone)
{
    struct Row {
        const char* note;
        std::function<void(const test::TempDir&)> plant;
        std::string reason;
    };
    const Row rows[] = {
        {"a link to a file",
         [](const test::TempDir& dir) {
             std::filesystem::create_symlink(dir.File("victim.txt"), dir.File("crashtest.dmp"));
         },
         "Too many levels of symbolic links (error 40)"},
        {"a dangling link",
         [](const test::TempDir& dir) {
             std::filesystem::create_symlink(dir.File("absent.txt"), dir.File("crashtest.dmp"));
         },
         "Too many levels of symbolic links (error 40)"},
        {"a hard link to a file", [](const test::TempDir& dir) {
             std::filesystem::create_hard_link(dir.File("victim.txt"), dir.File("crashtest.dmp"));
         },
         "File exists (error 17)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        test::TempDir dir;
        dir.Write("victim.txt", "somebody's file");
        row.plant(dir);
        CrashRun run = test::CrashInFolder(dir, "yes");
        ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
        EXPECT_EQ(run.output, "Failed to create dump file '" + dir.File("crashtest.dmp") + "': " + row.reason + "\n");
        EXPECT_EQ(dir.Read("victim.txt"), "somebody's file");
        EXPECT_FALSE(std::filesystem::exists(dir.File("absent.txt")));
    }
    // Only root can give a file to another user.
    if (geteuid() != 0)
        return;
    test::TempDir dir;
    dir.Write("crashtest.dmp", "another user's file");
    ASSERT_EQ(chown(dir.File("crashtest.dmp").c_str(), 12345, 12345), 0);
    CrashRun run = test::CrashInFolder(dir, "yes");
    ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
    EXPECT_EQ(dir.Read("crashtest.dmp"), "another user's file");
}

}  // namespace
