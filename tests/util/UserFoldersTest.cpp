// Where the program keeps what is not the user's data: its own settings in
// the desktop's configuration folder, the single-instance guard in a private
// run-time folder; nothing in the home folder itself.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "platform/UserFolders.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Sets (or, with nothing, unsets) an environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<std::string> value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

TEST(UserFolders, ConfigFolderFollowsXdg)
{
    struct Row {
        std::optional<std::string> xdg;
        std::string expected;
        const char* note;
    };
    const Row rows[] = {
        {"/conf/here/", "/conf/here", "XDG_CONFIG_HOME"},
        {"relative/conf", "/home/someone/.config", "a relative path is ignored"},
        {std::nullopt, "/home/someone/.config", "unset"},
        {"", "/home/someone/.config", "empty"},
    };
    ScopedEnvironment home("HOME", "/home/someone");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        ScopedEnvironment xdg("XDG_CONFIG_HOME", row.xdg);
        EXPECT_EQ(platform::ConfigFolder(), row.expected);
    }
}

// The data folder lies in the documents folder that xdg-user-dirs names, or
// without a name there in ~/Documents where it exists (xdg-user-dirs' own
// default, which a minimal install without the user-dirs file has too).
TEST(UserFolders, DataFolderLiesInTheDocumentsFolder)
{
    struct Row {
        std::optional<std::string> userDirs;  // the file's text; none: no file
        bool documentsExists;
        std::string expected;  // "~" for the home folder
        const char* note;
    };
    const Row rows[] = {
        {std::nullopt, true, "~/Documents", "no user-dirs file, ~/Documents exists"},
        {std::nullopt, false, "~", "no user-dirs file, no ~/Documents"},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", true, "~/Documents", "no documents line"},
        {"# XDG_DOCUMENTS_DIR=\"$HOME/Old\"\n", true, "~/Documents", "a comment"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", true, "~/Dokumente", "a folder of another name"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/My\\\"Docs\"\n", false, "~/My\"Docs", "an escaped quote"},
        {"XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n", true, "/srv/docs", "an absolute path"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", true, "~", "documents switched off: the home folder"},
        {"XDG_DOCUMENTS_DIR=\"Documents\"\n", false, "~", "a relative path is no name"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", true, "~/B", "the last line counts"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        test::TempDir dir;
        fs::create_directories(dir.File("home/.config"));
        ScopedEnvironment home("HOME", dir.File("home"));
        ScopedEnvironment config("XDG_CONFIG_HOME", std::nullopt);
        if (row.userDirs)
            dir.Write("home/.config/user-dirs.dirs", *row.userDirs);
        if (row.documentsExists)
            fs::create_directory(dir.File("home/Documents"));
        const std::string expected =
            row.expected.front() == '~' ? dir.File("home") + row.expected.substr(1) : row.expected;
        EXPECT_EQ(platform::DocumentsFolder(), expected);
        EXPECT_EQ(platform::DefaultDataFolder(), expected + "/PYM");
    }

    // A file of ~/Documents is no folder.
    test::TempDir dir;
    ScopedEnvironment home("HOME", dir.File("home"));
    ScopedEnvironment config("XDG_CONFIG_HOME", std::nullopt);
    dir.Write("home/Documents", "not a folder");
    EXPECT_EQ(platform::DocumentsFolder(), dir.File("home"));
}

TEST(UserFolders, RuntimeFolderIsPrivate)
{
    test::TempDir dir;
    fs::create_directory(dir.File("tmp"));
    fs::create_directory(dir.File("home"));
    ScopedEnvironment tmp("TMPDIR", dir.File("tmp"));
    ScopedEnvironment home("HOME", dir.File("home"));
    ScopedEnvironment cache("XDG_CACHE_HOME", std::nullopt);
    const std::string ownCache = dir.File("home/.cache/PYM");

    fs::create_directory(dir.File("run"));
    fs::permissions(dir.File("run"), fs::perms::owner_all);
    {
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", dir.File("run"));
        EXPECT_EQ(platform::RuntimeFolder(), dir.File("run"));
        EXPECT_FALSE(fs::exists(ownCache));
    }

    struct Row {
        std::optional<std::string> runtime;
        const char* note;
    };
    fs::create_directory(dir.File("open"));
    fs::permissions(dir.File("open"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    const Row fallbacks[] = {
        {std::nullopt, "unset"},
        {"relative/run", "relative"},
        {dir.File("missing"), "missing"},
        {dir.File("open"), "open to others"},
    };
    for (const Row& row : fallbacks) {
        SCOPED_TRACE(row.note);
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", row.runtime);
        EXPECT_EQ(platform::RuntimeFolder(), ownCache);
        EXPECT_EQ(ModeOf(ownCache), 0700u);
    }
    EXPECT_TRUE(fs::is_empty(dir.File("tmp"))) << "nothing in the shared temporary folder";

    ScopedEnvironment runtime("XDG_RUNTIME_DIR", std::nullopt);
    fs::permissions(ownCache, fs::perms::all);
    EXPECT_EQ(platform::RuntimeFolder(), ownCache) << "a folder of ours that was opened up is closed again";
    EXPECT_EQ(ModeOf(ownCache), 0700u);
    {
        ScopedEnvironment givenCache("XDG_CACHE_HOME", dir.File("cache"));
        EXPECT_EQ(platform::RuntimeFolder(), dir.File("cache/PYM"));
    }
    {
        // Even one that leads to the same home from here: the guard's place
        // must not depend on the folder a start runs in.
        ScopedEnvironment relativeHome("HOME", fs::relative(dir.File("home")).string());
        EXPECT_EQ(platform::RuntimeFolder(), std::nullopt) << "no cache folder without an absolute home";
    }

    // Another user holds our name in the temporary folder, then gives it up:
    // the folder stays the same, so two starts cannot pick two.
    const std::string taken = dir.File("tmp/PYM-" + std::to_string(getuid()));
    if (getuid() == 0) {
        fs::create_directory(taken);
        ASSERT_EQ(chown(taken.c_str(), 12345, 12345), 0);
    } else {
        fs::create_directory_symlink(dir.File("run"), taken);
    }
    EXPECT_EQ(platform::RuntimeFolder(), ownCache);
    fs::remove(taken);
    EXPECT_EQ(platform::RuntimeFolder(), ownCache);

    // A link planted where our folder goes, or a folder of someone else
    // there, is never used.
    fs::remove(ownCache);
    fs::create_directory_symlink(dir.File("run"), ownCache);
    EXPECT_EQ(platform::RuntimeFolder(), std::nullopt);
    EXPECT_TRUE(fs::is_empty(dir.File("run"))) << "nothing goes through the planted link";
    fs::remove(ownCache);
    if (getuid() == 0) {
        fs::create_directory(ownCache);
        fs::permissions(ownCache, fs::perms::owner_all);
        ASSERT_EQ(chown(ownCache.c_str(), 12345, 12345), 0);
        EXPECT_EQ(platform::RuntimeFolder(), std::nullopt);
    }
}

// The last profile and the chat-window placements live in the configuration
// folder; a file that older versions kept in ~/.pym moves there.
TEST(UserFolders, RegistryLivesInTheConfigFolder)
{
    test::TempDir dir;
    ScopedEnvironment home("HOME", dir.File("home"));
    ScopedEnvironment config("XDG_CONFIG_HOME", dir.File("config"));
    fs::create_directories(dir.File("home/.pym"));
    dir.Write("home/.pym/PYM.conf", "LastProfile=Old Tower\n[ChatWindows]\nEGLL_TWR=1,2\n");
    platform::SetRegistryFileForTesting("");

    EXPECT_EQ(platform::DefaultRegistryFile(), dir.File("config/PYM/PYM.conf"));
    EXPECT_EQ(platform::ReadRegistryString("", "LastProfile"), "Old Tower");
    EXPECT_EQ(platform::ReadRegistryString("ChatWindows", "EGLL_TWR"), "1,2");
    EXPECT_FALSE(fs::exists(dir.File("home/.pym"))) << "the old folder goes once empty";

    EXPECT_TRUE(platform::WriteRegistryString("", "LastProfile", "TWR"));
    EXPECT_EQ(platform::ReadRegistryString("", "LastProfile"), "TWR");
    EXPECT_NE(dir.Read("config/PYM/PYM.conf").find("LastProfile=TWR"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(dir.File("home"))) << "nothing in the home folder";

    // A file of both places: the configuration folder's is the one.
    fs::create_directories(dir.File("home/.pym"));
    dir.Write("home/.pym/PYM.conf", "LastProfile=Older\n");
    EXPECT_EQ(platform::ReadRegistryString("", "LastProfile"), "TWR");
    EXPECT_TRUE(fs::exists(dir.File("home/.pym/PYM.conf")));
}

}  // namespace
