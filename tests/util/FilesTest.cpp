/*
 * Checks that regular files are read as bytes or as lines, that other paths are refused with a
 * reason, and that the standard questions reach a message box handler with the right texts and
 * buttons. The file tests work in a temporary directory. The message box test installs a handler,
 * asks both questions, then removes the handler before looking at what was recorded.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "util/Files.h"
#include "util/MessageBox.h"

namespace {

TEST(Files, ReadersAcceptBothLineEnds)
{
    test::TempDir dir;
    dir.Write("l.txt", "a\r\nb\nc");
    // The last line counts although no line end follows "c".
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
        // The answer depends on the buttons, so each question gets a refusal it offers: Cancel
        // turns into false from ConfirmDisconnect, while No comes back unchanged from
        // AskSaveProfile.
        return request.buttons == MessageButtons::OkCancel ? MessageAnswer::Cancel : MessageAnswer::No;
    });
    EXPECT_FALSE(ConfirmDisconnect(nullptr));
    EXPECT_EQ(AskSaveProfile(nullptr), MessageAnswer::No);
    // The handler holds a reference to the local vector, so it must go before the test returns. A
    // failing ASSERT returns at once, which is why this comes first.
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
    // Each path is paired with its whole error text, which all three functions below must give
    // alike.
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
