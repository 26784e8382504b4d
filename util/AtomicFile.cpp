#include "util/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/xattr.h>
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

int SetAttribute(int fd, const char* name, const void* value, size_t size)
{
    return g_finishCalls.fsetxattr != nullptr ? g_finishCalls.fsetxattr(fd, name, value, size, 0)
                                              : ::fsetxattr(fd, name, value, size, 0);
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

// Whether name is one of target's temporary files: ".", target, the mark and
// six letters or digits.
bool IsTemporaryNameOf(const std::string& name, const std::string& target)
{
    return name.size() == 1 + target.size() + kMarkLength + kTemporaryLetters && name.front() == '.' &&
           name.compare(1, target.size(), target) == 0 && IsTemporaryFileName(name);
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
// us; false when the group could not be kept, which then gets no rights, so
// that nobody reads the file who could not before.
bool KeepOwnerAndGroup(int fd, const struct stat& existing)
{
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return false;
    if (made.st_uid == existing.st_uid && made.st_gid == existing.st_gid)
        return true;
    // Only the superuser gives a file away; anyone may pass it to a group of his.
    if (::fchown(fd, existing.st_uid, existing.st_gid) == 0)
        return true;
    return made.st_gid == existing.st_gid || ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) == 0;
}

// The access ACL as the system keeps it in an attribute: a version, then
// entries of a tag, the rights and a user or group id, little-endian.
constexpr char kAccessAcl[] = "system.posix_acl_access";
constexpr size_t kAclHeader = 4;
constexpr size_t kAclEntry = 8;
constexpr uint16_t kAclUserObj = 0x01;
constexpr uint16_t kAclGroupObj = 0x04;
constexpr uint16_t kAclOther = 0x20;

uint16_t AclTag(const std::string& acl, size_t entry)
{
    const size_t at = kAclHeader + entry * kAclEntry;
    return static_cast<uint16_t>(static_cast<unsigned char>(acl[at]) | static_cast<unsigned char>(acl[at + 1]) << 8);
}

void SetAclRights(std::string& acl, size_t entry, unsigned rights)
{
    const size_t at = kAclHeader + entry * kAclEntry + 2;
    acl[at] = static_cast<char>(rights & 7);
    acl[at + 1] = 0;
}

size_t AclEntries(const std::string& acl)
{
    return acl.size() < kAclHeader ? 0 : (acl.size() - kAclHeader) / kAclEntry;
}

// Whether the ACL grants or denies more than a mode can say: it names users
// or groups (and has a mask for them).
bool IsExtendedAcl(const std::string& acl)
{
    for (size_t entry = 0; entry < AclEntries(acl); ++entry) {
        const uint16_t tag = AclTag(acl, entry);
        if (tag != kAclUserObj && tag != kAclGroupObj && tag != kAclOther)
            return true;
    }
    return false;
}

// The value of the file's attribute of that name: 0, or the error number
// (ENODATA: the file has none of that name).
int ReadAttribute(const std::string& file, const char* name, std::string& value)
{
    for (;;) {
        ssize_t size = ::getxattr(file.c_str(), name, nullptr, 0);
        if (size >= 0) {
            value.assign(static_cast<size_t>(size), '\0');
            ssize_t read = ::getxattr(file.c_str(), name, value.data(), value.size());
            if (read >= 0) {
                value.resize(static_cast<size_t>(read));
                return 0;
            }
        }
        // The value grew between the two calls: ask again.
        if (errno != ERANGE)
            return errno;
    }
}

// The file's access ACL; empty without one (also where the file system has
// none), an error number when it cannot be read.
std::string ReadAccessAcl(const std::string& file, int& error)
{
    std::string acl;
    error = ReadAttribute(file, kAccessAcl, acl);
    if (error == ENODATA || error == ENOTSUP)
        error = 0;
    return error == 0 ? acl : std::string();
}

struct Attribute {
    std::string name;
    std::string value;
};

// The file's extended attributes but its access ACL, which KeepAccessAcl
// keeps with the new mode: a note of the user's, where the file came from
// (user.*), the labels of the system's security modules. None where the file
// system has none; an error number when they cannot be read.
std::vector<Attribute> ReadOtherAttributes(const std::string& file, int& error)
{
    error = 0;
    std::string names;
    for (;;) {
        ssize_t size = ::listxattr(file.c_str(), nullptr, 0);
        if (size >= 0) {
            names.assign(static_cast<size_t>(size), '\0');
            ssize_t read = ::listxattr(file.c_str(), names.data(), names.size());
            if (read >= 0) {
                names.resize(static_cast<size_t>(read));
                break;
            }
        }
        if (errno == ERANGE)
            continue;
        if (errno != ENOTSUP)
            error = errno;
        return {};
    }
    std::vector<Attribute> attributes;
    // The names one after the other, each ended by a zero byte.
    for (size_t at = 0; at < names.size();) {
        std::string name = names.c_str() + at;
        at += name.size() + 1;
        if (name.empty() || name == kAccessAcl)
            continue;
        std::string value;
        const int readError = ReadAttribute(file, name.c_str(), value);
        // One removed since the list was read is not the file's any more.
        if (readError == ENODATA)
            continue;
        if (readError != 0) {
            error = readError;
            return {};
        }
        attributes.push_back({std::move(name), std::move(value)});
    }
    return attributes;
}

// Gives the temporary the old file's other attributes. One it has already
// with that value (a label that the system gives every new file there) is
// left as it is. 0, or the reason one cannot be kept and its name in failed.
int KeepOtherAttributes(int fd, const std::vector<Attribute>& attributes, std::string& failed)
{
    for (const Attribute& attribute : attributes) {
        std::string present(attribute.value.size(), '\0');
        if (::fgetxattr(fd, attribute.name.c_str(), present.data(), present.size()) ==
                static_cast<ssize_t>(attribute.value.size()) &&
            present == attribute.value)
            continue;
        if (SetAttribute(fd, attribute.name.c_str(), attribute.value.data(), attribute.value.size()) != 0) {
            failed = attribute.name;
            return errno;
        }
    }
    return 0;
}

// Gives the temporary the old file's ACL, with the owner's and others'
// rights of the new mode and, where the owning group lost its rights, none
// for it; the named users and groups keep theirs. A file without an ACL
// leaves none on the temporary (one the folder's default gave it would widen
// the old file's rights). 0 or the reason it cannot be kept.
int KeepAccessAcl(int fd, const std::string& oldAcl, mode_t mode, bool groupKept)
{
    if (oldAcl.empty()) {
        if (::fremovexattr(fd, kAccessAcl) != 0 && errno != ENODATA && errno != ENOTSUP)
            return errno;
        return 0;
    }
    if (oldAcl.size() < kAclHeader || (oldAcl.size() - kAclHeader) % kAclEntry != 0)
        return EINVAL;
    std::string acl = oldAcl;
    for (size_t entry = 0; entry < AclEntries(acl); ++entry) {
        const uint16_t tag = AclTag(acl, entry);
        if (tag == kAclUserObj)
            SetAclRights(acl, entry, (mode >> 6) & 7);
        else if (tag == kAclOther)
            SetAclRights(acl, entry, mode & 7);
        else if (tag == kAclGroupObj && !groupKept)
            SetAclRights(acl, entry, 0);
    }
    if (SetAttribute(fd, kAccessAcl, acl.data(), acl.size()) == 0)
        return 0;
    // A file system without ACLs loses nothing that the mode does not say.
    if (errno == ENOTSUP && !IsExtendedAcl(oldAcl))
        return 0;
    return errno;
}

Error AclError(const std::string& path, int error)
{
    return Error{"Cannot write " + path + ": its access control list cannot be kept (" + std::strerror(error) + ")"};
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

bool IsTemporaryFileName(const std::string& name)
{
    const size_t suffix = kMarkLength + kTemporaryLetters;
    // ".", a name of at least one character, the mark and the letters.
    if (name.size() < 2 + suffix || name.front() != '.' ||
        name.compare(name.size() - suffix, kMarkLength, kTemporaryMark) != 0)
        return false;
    return std::all_of(name.end() - kTemporaryLetters, name.end(), IsTemporaryLetter);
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

Result<std::string> CanonicalWriteTarget(const std::string& path)
{
    Result<std::string> target = ResolveWriteTarget(path);
    if (!target)
        return target;
    std::string folder = FolderOf(target.value());
    std::string name = NameOf(target.value());
    // A name that is itself a way through the folders ("..") is resolved whole.
    if (name.empty() || name == "." || name == "..") {
        folder = target.value();
        name.clear();
    }
    char resolved[PATH_MAX];
    if (::realpath(folder.c_str(), resolved) == nullptr)
        return Error{"Cannot write " + path + ": " + std::strerror(errno)};
    std::string canonical = resolved;
    if (name.empty())
        return canonical;
    return canonical == "/" ? "/" + name : canonical + "/" + name;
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

    // The old file's ACL and other attributes, read before anything is made:
    // one that cannot be read could not be kept.
    std::string oldAcl;
    std::vector<Attribute> oldAttributes;
    if (exists) {
        int aclError = 0;
        oldAcl = ReadAccessAcl(target.value(), aclError);
        if (aclError != 0)
            return AclError(path, aclError);
        int attributesError = 0;
        oldAttributes = ReadOtherAttributes(target.value(), attributesError);
        if (attributesError != 0)
            return Error{"Cannot write " + path + ": its extended attributes cannot be read (" +
                         std::strerror(attributesError) + ")"};
    }

    // Made with no more rights than the file will have (the umask may take
    // some away, which the fchmod below gives back); a new file gets what
    // open gives it.
    mode_t mode = access == FileAccess::OwnerOnly ? 0600 : exists ? existing.st_mode & 0777 : 0644;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = FolderOf(target.value()) + "/." + NameOf(target.value()) + kTemporaryMark + RandomLetters();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    exists ? mode & S_IRWXU : mode);
        if (fd < 0 && errno != EEXIST)
            return WriteError(path, errno);
    }
    if (fd < 0)
        return WriteError(path, EEXIST);
    bool ok = true;
    const bool groupKept = exists && KeepOwnerAndGroup(fd, existing) && access == FileAccess::Normal;
    if (exists && !groupKept)
        mode &= ~S_IRWXG;
    if (exists || access == FileAccess::OwnerOnly)
        ok = ::fchmod(fd, mode) == 0;
    // After the mode, which would change the ACL's mask.
    if (ok && exists) {
        if (int aclError = KeepAccessAcl(fd, oldAcl, mode, groupKept); aclError != 0) {
            CloseFile(fd);
            ::unlink(temporary.c_str());
            return AclError(path, aclError);
        }
    }
    ok = ok && WriteWindowsLines(text, [fd](const char* bytes, size_t size) { return WriteAll(fd, bytes, size); });
    // After the text, whose write would take a file capability away again.
    if (ok) {
        std::string failed;
        if (int attributeError = KeepOtherAttributes(fd, oldAttributes, failed); attributeError != 0) {
            CloseFile(fd);
            ::unlink(temporary.c_str());
            return Error{"Cannot write " + path + ": its attribute " + failed + " cannot be kept (" +
                         std::strerror(attributeError) + ")"};
        }
    }
    ok = ok && (durability == Durability::Unsynced || SyncFile(fd) == 0);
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
        return IsTemporaryFileName(entry) && RemoveOwnRegularFile(file) ? 1 : 0;
    });
}
