// The atomic writer: line ends, failures that leave the old file whole, the
// rights and links of the file it replaces, and the temporaries a kill leaves.
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <functional>
#include <optional>
#include <regex>

#include "tests/support/TestSupport.h"
#include "util/AtomicFile.h"
#include "util/Files.h"

namespace {

TEST(AtomicFile, AtomicWriteUsesWindowsLineEndsAndReplacesTheFile)
{
    test::TempDir dir;
    dir.Write("a.txt", "old content that is longer\n");
    ASSERT_TRUE(WriteTextFileAtomic(dir.File("a.txt"), "one\ntwo\r\n", FileAccess::OwnerOnly).ok());
    EXPECT_EQ(dir.Read("a.txt"), "one\r\ntwo\r\n");
    struct stat info {};
    ASSERT_EQ(stat(dir.File("a.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(AtomicFile, WindowsLineEndsAddACarriageReturnOnlyWhereNoneIs)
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
TEST(AtomicFile, LargeWritesGetTheSameLineEndsAsTheConversion)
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

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A broken disk as the finishing calls meet it.
int FailingSync(int)
{
    errno = EIO;
    return -1;
}

int FailingClose(int fd)
{
    ::close(fd);
    errno = EIO;
    return -1;
}

// Installs finishing calls for the life of the object.
class ScopedFinishCalls {
public:
    explicit ScopedFinishCalls(FileFinishCalls calls) : m_before(SetFileFinishCalls(calls)) {}
    ~ScopedFinishCalls() { SetFileFinishCalls(m_before); }
    ScopedFinishCalls(const ScopedFinishCalls&) = delete;
    ScopedFinishCalls& operator=(const ScopedFinishCalls&) = delete;

private:
    FileFinishCalls m_before;
};

TEST(AtomicFile, EveryFailedWriteIsSaidAndLeavesTheOldFileWithoutATemporary)
{
    struct Row {
        const char* note;
        FileFinishCalls calls;
        bool diskFull;
        std::string reason;
    };
    const Row rows[] = {
        {"the disk takes no more (file size limit)", {}, true, "File too large"},
        {"the sync fails", {.fsync = FailingSync}, false, "Input/output error"},
        {"the close fails", {.close = FailingClose}, false, "Input/output error"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        test::TempDir dir;
        dir.Write("a.ini", "old");
        Status status = [&] {
            ScopedFinishCalls calls(row.calls);
            std::optional<test::ScopedFileSizeLimit> limit;
            if (row.diskFull)
                limit.emplace(4096);
            return WriteTextFileAtomic(dir.File("a.ini"), std::string(100000, 'x'));
        }();
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error(), "Cannot write " + dir.File("a.ini") + ": " + row.reason);
        EXPECT_EQ(dir.Read("a.ini"), "old");
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.ini"}) << "no temporary file is left";
    }
    test::TempDir dir;
    Status status = WriteTextFileAtomic(dir.File("missing/a.ini"), "new");
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), "Cannot write " + dir.File("missing/a.ini") + ": No such file or directory");
}

// What the sync saw: it must come before the rename, with the text written.
struct SyncRecord {
    int calls = 0;
    std::string target;
    std::string targetAtSync;
    off_t syncedSize = -1;
};
SyncRecord g_sync;

int RecordingSync(int fd)
{
    ++g_sync.calls;
    struct stat info {};
    ::fstat(fd, &info);
    g_sync.syncedSize = info.st_size;
    g_sync.targetAtSync = ReadFileBytes(g_sync.target).value_or("");
    return ::fsync(fd);
}

// The text is on the disk before the file is replaced, unless the writer
// asks for a whole replacement only.
TEST(AtomicFile, TheTemporaryIsSyncedBeforeTheRenameUnlessUnsynced)
{
    test::TempDir dir;
    dir.Write("a.ini", "old");
    g_sync = {};
    g_sync.target = dir.File("a.ini");
    ScopedFinishCalls calls({.fsync = RecordingSync});
    ASSERT_TRUE(WriteTextFileAtomic(dir.File("a.ini"), "new text").ok());
    EXPECT_EQ(g_sync.calls, 1);
    EXPECT_EQ(g_sync.syncedSize, 8);
    EXPECT_EQ(g_sync.targetAtSync, "old");
    EXPECT_EQ(dir.Read("a.ini"), "new text");

    g_sync.calls = 0;
    ASSERT_TRUE(WriteTextFileAtomic(dir.File("a.ini"), "report", FileAccess::Normal, Durability::Unsynced).ok());
    EXPECT_EQ(g_sync.calls, 0);
    EXPECT_EQ(dir.Read("a.ini"), "report");
}

// A process killed during a save leaves its temporary file, named after the
// file it was writing; the next start removes such files and nothing else.
TEST(AtomicFile, AKilledWriteLeavesATemporaryFileThatTheNextStartRemoves)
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
    EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(\.PYM\.ini\.pym-tmp-[A-Za-z0-9]{6})"))) << names[0];
    EXPECT_EQ(names[1], "PYM.ini");
    EXPECT_EQ(dir.Read("PYM.ini"), "old");

    // Hidden and marked as PYM's: the names older versions gave their
    // temporaries (".tmp-" and six letters, ".tmp" and a process number) are
    // names a user's file may have, and stay.
    const std::vector<std::string> kept = {
        "PYM.ini.tmp-abcdef", "PYM.ini.tmp12345",         ".PYM.ini.pym-tmp-abc", ".PYM.ini.pym-tmp-abcdefg",
        "PYM.ini.pym-tmp-abcdef", ".other.ini.pym-tmp-abcdef", "..PYM.ini.pym-tmp-abcdef", "PYM.ini.bak"};
    for (const std::string& name : kept)
        dir.Write(name, "x");
    dir.Write(".PYM.ini.pym-tmp-Zz0099", "x");
    std::filesystem::create_directory(dir.File(".PYM.ini.pym-tmp-folder"));
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.File("PYM.ini")), 2);
    std::vector<std::string> expected = kept;
    expected.push_back("PYM.ini");
    expected.push_back(".PYM.ini.pym-tmp-folder");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir.path()), expected);
}

// A save through a symbolic link replaces the file the link leads to; the
// link stays, and the temporary file lies beside the real file.
TEST(AtomicFile, WritesFollowSymbolicLinks)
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
            EXPECT_EQ(name.find("pym-tmp"), std::string::npos) << name;
    }

    test::TempDir dir;
    std::filesystem::create_symlink("b", dir.File("a"));
    std::filesystem::create_symlink("a", dir.File("b"));
    Status loop = WriteTextFileAtomic(dir.File("a"), "x");
    EXPECT_FALSE(loop.ok());
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a", "b"}));
}

mode_t PermissionsOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Sets the umask for the life of the object.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_before(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_before); }

private:
    mode_t m_before;
};

// A file the user protected is refused and left alone; a replaced file keeps
// its mode, a settings file is the owner's only, a new one gets what open
// would give it.
TEST(AtomicFile, TheReplacedFileKeepsItsModeAndAProtectedOneIsRefused)
{
    struct Row {
        const char* note;
        std::optional<mode_t> before;  // none: no file yet
        FileAccess access;
        std::optional<mode_t> after;  // none: refused
    };
    const Row rows[] = {
        {"read-only for everybody", 0444, FileAccess::Normal, std::nullopt},
        {"read-only for its owner", 0400, FileAccess::OwnerOnly, std::nullopt},
        {"no rights at all", 0, FileAccess::Normal, std::nullopt},
        {"a private log", 0600, FileAccess::Normal, 0600},
        {"readable by the group", 0640, FileAccess::Normal, 0640},
        {"writable by everybody", 0666, FileAccess::Normal, 0666},
        {"write bit for the group only", 0464, FileAccess::Normal, 0464},
        {"set-user-id bit", 04644, FileAccess::Normal, 0644},
        {"a settings file made readable by others", 0644, FileAccess::OwnerOnly, 0600},
        {"a new file", std::nullopt, FileAccess::Normal, 0640},
        {"a new settings file", std::nullopt, FileAccess::OwnerOnly, 0600},
    };
    // The umask takes the group's write and everybody's rights from a new file.
    ScopedUmask mask(027);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        test::TempDir dir;
        const std::string path = dir.File("a.txt");
        if (row.before) {
            dir.Write("a.txt", "old");
            ASSERT_EQ(::chmod(path.c_str(), *row.before), 0);
        }
        Status status = WriteTextFileAtomic(path, "new", row.access);
        if (!row.after) {
            ASSERT_FALSE(status.ok());
            EXPECT_EQ(status.error(), "Cannot write " + path + ": Permission denied");
            EXPECT_EQ(dir.Read("a.txt"), "old");
            EXPECT_EQ(PermissionsOf(path), *row.before);
        } else {
            ASSERT_TRUE(status.ok()) << status.error();
            EXPECT_EQ(dir.Read("a.txt"), "new");
            EXPECT_EQ(PermissionsOf(path), *row.after);
        }
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.txt"});
    }
}

// Only a regular file is replaced: a FIFO, a folder or a device (also at the
// end of a link) stays as it is.
TEST(AtomicFile, AnythingButARegularFileIsRefused)
{
    test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.File("folder"));
    std::filesystem::create_symlink("/dev/null", dir.File("null"));
    const std::pair<const char*, const char*> refused[] = {
        {"fifo", "it is not a regular file"}, {"folder", "Is a directory"}, {"null", "it is not a regular file"}};
    for (const auto& [name, reason] : refused) {
        SCOPED_TRACE(name);
        Status status = WriteTextFileAtomic(dir.File(name), "new");
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error(), "Cannot write " + dir.File(name) + ": " + reason);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(dir.File("fifo")));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"fifo", "folder", "null"}));
    for (const std::string& name : Names("/dev"))
        EXPECT_EQ(name.find(".null.pym-tmp"), std::string::npos) << name;
}

// A second hard link keeps the old text: the file is replaced, not written
// through, so that a failed write never cuts it short and a snapshot made of
// hard links keeps what it held.
TEST(AtomicFile, ASecondHardLinkKeepsTheOldText)
{
    test::TempDir dir;
    dir.Write("radio.txt", "old");
    std::filesystem::create_hard_link(dir.File("radio.txt"), dir.File("copy.txt"));
    ASSERT_TRUE(WriteTextFileAtomic(dir.File("radio.txt"), "new").ok());
    EXPECT_EQ(dir.Read("radio.txt"), "new");
    EXPECT_EQ(dir.Read("copy.txt"), "old");
}

// The access control list as getfacl shows it, one entry after the other
// without the effective rights.
std::string AclOf(const std::string& path)
{
    std::string text;
    if (FILE* pipe = ::popen(("getfacl -c -E --absolute-names '" + path + "' 2>&1").c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
            std::string entry = line;
            while (!entry.empty() && (entry.back() == '\n' || entry.back() == ' '))
                entry.pop_back();
            if (!entry.empty())
                text += (text.empty() ? "" : ",") + entry;
        }
        ::pclose(pipe);
    }
    return text;
}

bool SetAcl(const std::string& options, const std::string& path)
{
    return std::system(("setfacl " + options + " '" + path + "'").c_str()) == 0;
}

// Writes "new" over the file while setAttribute stands for the system's call.
Status WriteSettingAttributesBy(const std::string& path, int (*setAttribute)(int, const char*, const void*, size_t, int))
{
    ScopedFinishCalls calls({.fsetxattr = setAttribute});
    return WriteTextFileAtomic(path, "new");
}

int RefusingSetAttribute(int, const char*, const void*, size_t, int)
{
    errno = ENOTSUP;
    return -1;
}

// The ACL that the user gave a file stays on the file that replaces it: a
// user it lets read keeps reading, a group it keeps out stays out. A file of
// settings keeps only what does not widen its owner-only mode; a file
// without an ACL gets none from its folder's default.
TEST(AtomicFile, TheReplacedFileKeepsItsAccessControlList)
{
    struct Row {
        const char* note;
        std::string acl;         // setfacl --set; empty: none
        std::string folderAcl;   // the folder's default ACL; empty: none
        FileAccess access;
        std::string expected;    // getfacl's entries after the write
    };
    const Row rows[] = {
        {"a log that one other user may read", "u::rw,u:4262:r,g::-,m::r,o::-", "", FileAccess::Normal,
         "user::rw-,user:4262:r--,group::---,mask::r--,other::---"},
        {"a group kept out of a file everybody else reads", "u::rw,g::r,g:4263:-,m::r,o::r", "", FileAccess::Normal,
         "user::rw-,group::r--,group:4263:---,mask::r--,other::r--"},
        {"settings that one other user may read", "u::rw,u:4262:r,g::-,m::r,o::-", "", FileAccess::OwnerOnly,
         "user::rw-,user:4262:r--,group::---,mask::r--,other::---"},
        {"settings opened to the group and others: not again", "u::rw,u:4262:rw,g::r,m::rw,o::r", "",
         FileAccess::OwnerOnly, "user::rw-,user:4262:rw-,group::---,mask::rw-,other::---"},
        {"settings that keep a user out", "u::rw,u:4262:-,g::-,m::-,o::-", "", FileAccess::OwnerOnly,
         "user::rw-,user:4262:---,group::---,mask::---,other::---"},
        {"no ACL in a folder whose default gives one", "", "u:4262:rw", FileAccess::Normal,
         "user::rw-,group::r--,other::---"},
        {"no ACL, settings, in such a folder", "", "u:4262:rw", FileAccess::OwnerOnly,
         "user::rw-,group::---,other::---"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        test::TempDir dir;
        const std::string path = dir.File("a.txt");
        dir.Write("a.txt", "old");
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        if (!row.acl.empty())
            ASSERT_TRUE(SetAcl("--set " + row.acl, path)) << "the file system must take ACLs";
        // Given after the file was made, which therefore has none of it.
        if (!row.folderAcl.empty())
            ASSERT_TRUE(SetAcl("-d -m " + row.folderAcl, dir.path()));
        Status status = WriteTextFileAtomic(path, "new", row.access);
        ASSERT_TRUE(status.ok()) << status.error();
        EXPECT_EQ(dir.Read("a.txt"), "new");
        EXPECT_EQ(AclOf(path), row.expected);
    }

    // A file system that refuses the ACL on the temporary: the file, whose
    // ACL says more than its mode, is refused and left as it was.
    test::TempDir dir;
    const std::string path = dir.File("a.txt");
    dir.Write("a.txt", "old");
    ASSERT_TRUE(SetAcl("--set u::rw,u:4262:r,g::-,m::r,o::-", path));
    Status status = WriteSettingAttributesBy(path, RefusingSetAttribute);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(),
              "Cannot write " + path + ": its access control list cannot be kept (Operation not supported)");
    EXPECT_EQ(dir.Read("a.txt"), "old");
    EXPECT_EQ(AclOf(path), "user::rw-,user:4262:r--,group::---,mask::r--,other::---");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.txt"});
}

// The value of the file's extended attribute; nothing without it.
std::optional<std::string> AttributeOf(const std::string& path, const char* name)
{
    std::string value(4096, '\0');
    ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (size < 0)
        return std::nullopt;
    value.resize(static_cast<size_t>(size));
    return value;
}

int RefusingUserNote(int fd, const char* name, const void* value, size_t size, int flags)
{
    if (std::string(name) == "user.note") {
        errno = ENOTSUP;
        return -1;
    }
    return ::fsetxattr(fd, name, value, size, flags);
}

// Every extended attribute of the old file goes onto the new one: the
// user's, also an empty one and a long one, and where root writes a file
// capability, which writing the text would take away again. One that cannot
// be set refuses the write, and the old file stays with all it had.
TEST(AtomicFile, TheReplacedFileKeepsItsExtendedAttributes)
{
    std::vector<std::pair<const char*, std::string>> attributes = {
        {"user.note", "checked before the event"},
        {"user.xdg.origin.url", "https://example.org/eddf.txt"},
        {"user.empty", ""},
        {"user.long", std::string(2000, 'x')},
    };
    if (::geteuid() == 0) {
        // Revision 2, CAP_NET_RAW permitted: the bytes as the system keeps them.
        std::string capability(20, '\0');
        capability[3] = '\x02';
        capability[5] = '\x20';
        attributes.push_back({"security.capability", capability});
    }
    for (FileAccess access : {FileAccess::Normal, FileAccess::OwnerOnly}) {
        SCOPED_TRACE(access == FileAccess::Normal ? "a log" : "settings");
        test::TempDir dir;
        const std::string path = dir.File("a.txt");
        dir.Write("a.txt", "old");
        for (const auto& [name, value] : attributes)
            ASSERT_EQ(::setxattr(path.c_str(), name, value.data(), value.size(), 0), 0) << name;
        Status status = WriteTextFileAtomic(path, "new", access);
        ASSERT_TRUE(status.ok()) << status.error();
        EXPECT_EQ(dir.Read("a.txt"), "new");
        for (const auto& [name, value] : attributes)
            EXPECT_EQ(AttributeOf(path, name), value) << name;
    }

    test::TempDir dir;
    const std::string path = dir.File("a.txt");
    dir.Write("a.txt", "old");
    for (const auto& [name, value] : attributes)
        ASSERT_EQ(::setxattr(path.c_str(), name, value.data(), value.size(), 0), 0) << name;
    Status status = WriteSettingAttributesBy(path, RefusingUserNote);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(),
              "Cannot write " + path + ": its attribute user.note cannot be kept (Operation not supported)");
    EXPECT_EQ(dir.Read("a.txt"), "old");
    for (const auto& [name, value] : attributes)
        EXPECT_EQ(AttributeOf(path, name), value) << name;
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.txt"});
}

// Runs write in a child process as the user and group 65534 (with no other
// groups) and returns the error it gave, or "ok". Only root can do so.
std::string WriteAsAnotherUser(const std::function<Status()>& write, const std::string& resultFile)
{
    pid_t child = fork();
    if (child == 0) {
        const gid_t none[] = {65534};
        if (::setgroups(1, none) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            _exit(2);
        Status status = write();
        int fd = ::open(resultFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        std::string text = status.ok() ? "ok" : status.error();
        _exit(fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 3);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child failed: " + std::to_string(status);
    return ReadFileBytes(resultFile).value_or("no result");
}

// The new file belongs to whom the old one did. An ordinary user may not
// replace another user's file in his own folder (the system would let the
// rename through), and a group he cannot give the file to loses its rights.
TEST(AtomicFile, OwnerAndGroupAreKeptOrTheirRightsNotWidened)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make files of other users";
    test::TempDir dir;
    dir.Write("theirs.txt", "old");
    ASSERT_EQ(::chown(dir.File("theirs.txt").c_str(), 12345, 12346), 0);
    ASSERT_EQ(::chmod(dir.File("theirs.txt").c_str(), 0640), 0);
    ASSERT_TRUE(WriteTextFileAtomic(dir.File("theirs.txt"), "new").ok());
    struct stat info {};
    ASSERT_EQ(::stat(dir.File("theirs.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 12345u);
    EXPECT_EQ(info.st_gid, 12346u);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // The folder is the other user's; root's file in it is not.
    test::TempDir shared;
    ASSERT_EQ(::chown(shared.path().c_str(), 65534, 65534), 0);
    shared.Write("root.txt", "old");
    ASSERT_EQ(::chmod(shared.File("root.txt").c_str(), 0666 & ~0022), 0);
    EXPECT_EQ(WriteAsAnotherUser([&] { return WriteTextFileAtomic(shared.File("root.txt"), "new"); },
                                 shared.File("result.txt")),
              "Cannot write " + shared.File("root.txt") + ": Permission denied");
    EXPECT_EQ(shared.Read("root.txt"), "old");

    // The user's own file of a group he is not in.
    shared.Write("mine.txt", "old");
    ASSERT_EQ(::chown(shared.File("mine.txt").c_str(), 65534, 12346), 0);
    ASSERT_EQ(::chmod(shared.File("mine.txt").c_str(), 0664), 0);
    EXPECT_EQ(WriteAsAnotherUser([&] { return WriteTextFileAtomic(shared.File("mine.txt"), "new"); },
                                 shared.File("result.txt")),
              "ok");
    ASSERT_EQ(::stat(shared.File("mine.txt").c_str(), &info), 0);
    EXPECT_EQ(shared.Read("mine.txt"), "new");
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 0777, 0604u) << "the group's rights went with the group";
}

// The start removes every temporary a killed write left in the data folder,
// whatever the file's name, and beside the files that links there lead to;
// nothing else.
TEST(AtomicFile, TheStartRemovesTheTemporariesOfEveryFileInTheFolder)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir.File("data"));
    std::filesystem::create_directory(dir.File("elsewhere"));
    const std::vector<std::string> stale = {"data/.radio.txt.pym-tmp-AbC123", "data/.my notes.pym-tmp-Zz9900",
                                            "elsewhere/.export.ini.pym-tmp-QwE456"};
    const std::vector<std::string> kept = {"data/radio.txt",
                                           "data/.radio.txt.pym-tmp-AbC12",
                                           "data/.radio.txt.pym-tmp-AbC1234",
                                           "data/..pym-tmp-AbC123",
                                           "data/.radio.txt.pym-tmp-AbC12!",
                                           "data/radio.tmp-friday",
                                           "data/notes.pym-tmp-Kil1ed",
                                           "data/PYM.ini.tmp-backup",
                                           "data/session.tmp-friday",
                                           "elsewhere/export.ini",
                                           "elsewhere/.other.ini.pym-tmp-QwE456"};
    for (const std::string& name : stale)
        dir.Write(name, "x");
    for (const std::string& name : kept)
        dir.Write(name, "x");
    std::filesystem::create_directory(dir.File("data/.folder.pym-tmp-AbC123"));
    std::filesystem::create_symlink(dir.File("elsewhere/export.ini"), dir.File("data/export.ini"));
    if (::geteuid() == 0) {
        dir.Write("data/.theirs.txt.pym-tmp-AbC123", "x");
        ASSERT_EQ(::chown(dir.File("data/.theirs.txt.pym-tmp-AbC123").c_str(), 12345, 12345), 0);
    }

    EXPECT_EQ(RemoveStaleTemporaryFilesIn(dir.File("data")), 3);
    for (const std::string& name : stale)
        EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(std::filesystem::exists(dir.File(name))) << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("data/.folder.pym-tmp-AbC123")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("data/export.ini")));

    // A file in a shared folder has its temporaries beside it only: a link
    // planted there is not followed.
    dir.Write("data/.PYM.dmp.pym-tmp-AbC123", "x");
    dir.Write("elsewhere/.export.ini.pym-tmp-QwE456", "x");
    std::filesystem::create_symlink(dir.File("elsewhere/export.ini"), dir.File("data/PYM.dmp"));
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.File("data/PYM.dmp"), LinkHandling::Ignore), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("data/.PYM.dmp.pym-tmp-AbC123")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("elsewhere/.export.ini.pym-tmp-QwE456")));
}

}  // namespace
