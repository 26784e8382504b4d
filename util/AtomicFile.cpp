#include "util/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Hands the text with CR LF line ends (as ToWindowsLineEnds gives it) to
// write in pieces, so that a large file is not copied whole first. False as
// soon as write is.
template <typename Write>
bool WriteWindowsLines(const std::string& text, Write&& write)
{
    constexpr size_t kPiece = 65536;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // Text that has CR LF ends already (a settings file's, as a whole) is
    // written as it stands, piece by piece, without a copy.
    const char* start = begin;
    while (start < end) {
        const char* lineFeed = static_cast<const char*>(std::memchr(start, '\n', end - start));
        if (lineFeed == nullptr)
            start = end;
        else if (lineFeed == begin || lineFeed[-1] != '\r')
            break;
        else
            start = lineFeed + 1;
    }
    if (start == end) {
        for (size_t offset = 0; offset < text.size(); offset += kPiece) {
            if (!write(begin + offset, std::min(kPiece, text.size() - offset)))
                return false;
        }
        return true;
    }

    char piece[kPiece];
    size_t used = 0;
    start = begin;
    while (start < end) {
        const char* lineFeed = static_cast<const char*>(std::memchr(start, '\n', end - start));
        const char* stop = lineFeed != nullptr ? lineFeed : end;
        // The bytes up to the line feed, then CR LF or LF.
        while (start < stop) {
            if (used == kPiece) {
                if (!write(piece, used))
                    return false;
                used = 0;
            }
            size_t count = std::min<size_t>(stop - start, kPiece - used);
            std::memcpy(piece + used, start, count);
            used += count;
            start += count;
        }
        if (lineFeed == nullptr)
            break;
        if (kPiece - used < 2) {
            if (!write(piece, used))
                return false;
            used = 0;
        }
        if (lineFeed == begin || lineFeed[-1] != '\r')
            piece[used++] = '\r';
        piece[used++] = '\n';
        start = lineFeed + 1;
    }
    return used == 0 || write(piece, used);
}

bool WriteAll(int fd, const char* bytes, size_t size)
{
    size_t written = 0;
    while (written < size) {
        ssize_t count = ::write(fd, bytes + written, size - written);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<size_t>(count);
    }
    return true;
}

FileFinishCalls g_finishCalls;

int SyncFile(int fd)
{
    return g_finishCalls.fsync != nullptr ? g_finishCalls.fsync(fd) : ::fsync(fd);
}

int CloseFile(int fd)
{
    return g_finishCalls.close != nullptr ? g_finishCalls.close(fd) : ::close(fd);
}

bool IsTemporaryLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string RandomLetters()
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Writes run on worker threads too (the server-list cache).
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string letters;
    for (int i = 0; i < kTemporaryLetters; ++i)
        letters += kLetters[pick(generator)];
    return letters;
}

constexpr size_t kMarkLength = sizeof kTemporaryMark - 1;

// Whether name is some file's temporary: a name, ".tmp-" and six letters or
// digits.
bool IsTemporaryName(const std::string& name)
{
    const size_t suffix = kMarkLength + kTemporaryLetters;
    if (name.size() <= suffix || name.compare(name.size() - suffix, kMarkLength, kTemporaryMark) != 0)
        return false;
    return std::all_of(name.end() - kTemporaryLetters, name.end(), IsTemporaryLetter);
}

// Whether name is one of target's temporary files: target + ".tmp-" and six
// letters or digits, or target + ".tmp" and a process number (as older
// versions named them).
bool IsTemporaryNameOf(const std::string& name, const std::string& target)
{
    if (name.size() <= target.size() + 4 || name.compare(0, target.size(), target) != 0)
        return false;
    if (name.size() == target.size() + kMarkLength + kTemporaryLetters && IsTemporaryName(name))
        return true;
    if (name.compare(target.size(), 4, ".tmp") != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(target.size()) + 4, name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Error WriteError(const std::string& path, int error)
{
    return Error{"Cannot write " + path + ": " + std::strerror(error != 0 ? error : EIO)};
}

// Why the user may not replace the existing file, or 0. The system lets the
// superuser write anything; a file without any write bit is one its owner
// protected, and is refused to everybody.
int RefusalOf(const std::string& target, const struct stat& existing)
{
    if ((existing.st_mode & 0222) == 0)
        return EACCES;
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return errno;
    return 0;
}

// Gives the new file the old one's owner and group where the system lets
// us; returns the permission bits it may have: a group that could not be
// kept gets no rights, so that nobody reads the file who could not before.
mode_t KeepOwnerAndGroup(int fd, const struct stat& existing, mode_t mode)
{
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return mode & ~S_IRWXG;
    if (made.st_uid == existing.st_uid && made.st_gid == existing.st_gid)
        return mode;
    // Only the superuser gives a file away; anyone may pass it to a group of his.
    if (::fchown(fd, existing.st_uid, existing.st_gid) == 0)
        return mode;
    if (made.st_gid == existing.st_gid || ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) == 0)
        return mode;
    return mode & ~S_IRWXG;
}

// Calls remove for each entry of the folder; returns the sum of the files
// it says it removed.
int RemoveEntries(const std::string& folder, const std::function<int(const std::string& name)>& remove)
{
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(directory))
        removed += remove(entry->d_name);
    ::closedir(directory);
    return removed;
}

// Removes the file when it is a regular file of this user, as a write of
// ours makes; true when it went.
bool RemoveOwnRegularFile(const std::string& file)
{
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    return ::unlink(file.c_str()) == 0;
}

}  // namespace

FileFinishCalls SetFileFinishCalls(FileFinishCalls calls)
{
    FileFinishCalls before = g_finishCalls;
    g_finishCalls = calls;
    return before;
}

Result<std::string> ResolveWriteTarget(const std::string& path)
{
    // The limit of the system's own path resolution.
    constexpr int kMaxLinks = 40;
    std::string current = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096), '\0');
        ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0)
            return current;
        link.resize(static_cast<size_t>(length));
        current = !link.empty() && link.front() == '/' ? link : FolderOf(current) + "/" + link;
    }
    return Error{"Cannot write " + path + ": " + std::strerror(ELOOP)};
}

Status WriteTextFileAtomic(const std::string& path, const std::string& text, FileAccess access, Durability durability)
{
    Result<std::string> target = ResolveWriteTarget(path);
    if (!target)
        return Error{target.error()};
    struct stat existing {};
    const bool exists = ::lstat(target->c_str(), &existing) == 0;
    if (!exists && errno != ENOENT)
        return WriteError(path, errno);
    if (exists && S_ISDIR(existing.st_mode))
        return WriteError(path, EISDIR);
    if (exists && !S_ISREG(existing.st_mode))
        return Error{"Cannot write " + path + ": it is not a regular file"};
    if (exists) {
        if (int refusal = RefusalOf(target.value(), existing); refusal != 0)
            return WriteError(path, refusal);
    }

    // Made with no more rights than the file will have (the umask may take
    // some away, which the fchmod below gives back); a new file gets what
    // open gives it.
    mode_t mode = access == FileAccess::OwnerOnly ? 0600 : exists ? existing.st_mode & 0777 : 0644;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = target.value() + kTemporaryMark + RandomLetters();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    exists ? mode & S_IRWXU : mode);
        if (fd < 0 && errno != EEXIST)
            return WriteError(path, errno);
    }
    if (fd < 0)
        return WriteError(path, EEXIST);
    bool ok = true;
    if (exists)
        mode = KeepOwnerAndGroup(fd, existing, mode);
    if (exists || access == FileAccess::OwnerOnly)
        ok = ::fchmod(fd, mode) == 0;
    ok = ok && WriteWindowsLines(text, [fd](const char* bytes, size_t size) { return WriteAll(fd, bytes, size); }) &&
         (durability == Durability::Unsynced || SyncFile(fd) == 0);
    int savedErrno = ok ? 0 : errno;
    if (CloseFile(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temporary.c_str(), target->c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return WriteError(path, savedErrno);
    }
    return Status::Ok();
}

int RemoveStaleTemporaryFiles(const std::string& path, LinkHandling links)
{
    std::string target = path;
    if (links == LinkHandling::Follow) {
        Result<std::string> resolved = ResolveWriteTarget(path);
        if (!resolved)
            return 0;
        target = resolved.value();
    }
    const std::string folder = FolderOf(target);
    const std::string name = NameOf(target);
    return RemoveEntries(folder, [&](const std::string& entry) {
        return IsTemporaryNameOf(entry, name) && RemoveOwnRegularFile(folder + "/" + entry) ? 1 : 0;
    });
}

int RemoveStaleTemporaryFilesIn(const std::string& folder)
{
    return RemoveEntries(folder, [&folder](const std::string& entry) {
        const std::string file = folder + "/" + entry;
        struct stat info {};
        // A file written through a link has its temporaries beside the file the link leads to.
        if (::lstat(file.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
            return RemoveStaleTemporaryFiles(file);
        return IsTemporaryName(entry) && RemoveOwnRegularFile(file) ? 1 : 0;
    });
}
