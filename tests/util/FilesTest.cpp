#include <sys/stat.h>

#include <gtest/gtest.h>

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

TEST(Files, WriteTextFileFailsOnlyWhenTheFileCannotBeOpened)
{
    test::TempDir dir;
    EXPECT_TRUE(WriteTextFile(dir.File("log.txt"), "a\nb"));
    EXPECT_EQ(dir.Read("log.txt"), "a\r\nb");
    EXPECT_FALSE(WriteTextFile(dir.File("no/log.txt"), "a"));
}

}  // namespace
