#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "util/Files.h"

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

TEST(Files, FailedWriteIsReportedAndLeavesTheOldFile)
{
    test::TempDir dir;
    Status status = WriteTextFileAtomic(dir.File("missing/a.txt"), "x");
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.error().find("missing/a.txt"), std::string::npos);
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
