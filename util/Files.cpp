#include "util/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

Result<FilePointer> OpenRegularFile(const std::string& path)
{
    // Without O_NONBLOCK the open of a FIFO waits for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Error{path + ": " + std::strerror(errno)};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Error{path + " is not a regular file"};
    }
    int flags = ::fcntl(fd, F_GETFL);
    std::FILE* file = flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? nullptr : ::fdopen(fd, "rb");
    if (file == nullptr) {
        int error = errno;
        ::close(fd);
        return Error{path + ": " + std::strerror(error)};
    }
    return FilePointer(file);
}

Result<std::string> ReadFileBytes(const std::string& path)
{
    Result<FilePointer> opened = OpenRegularFile(path);
    if (!opened)
        return Error{opened.error()};
    std::FILE* file = opened.value().get();
    std::string bytes;
    errno = 0;  // so that a failed read names its own reason
    // A regular file is read in one go into a string of its size; whatever
    // else (or whatever the file has grown by) comes in pieces after that.
    struct stat info {};
    if (::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        bytes.resize(static_cast<size_t>(info.st_size));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    }
    char buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, count);
    if (std::ferror(file) != 0)
        return Error{path + ": " + std::strerror(errno != 0 ? errno : EIO)};
    return bytes;
}

Result<std::vector<std::string>> ReadTextLines(const std::string& path)
{
    auto bytes = ReadFileBytes(path);
    if (!bytes)
        return Error{bytes.error()};
    std::vector<std::string> lines;
    size_t start = 0;
    const std::string& text = *bytes;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos)
            end = text.size();
        size_t length = end - start;
        if (length > 0 && text[start + length - 1] == '\r')
            --length;
        lines.emplace_back(text, start, length);
        start = next;
    }
    return lines;
}

std::string ToWindowsLineEnds(const std::string& text)
{
    // Copied a line at a time; a report of many megabytes is written so.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    size_t lineFeeds = 0;
    for (const char* at = begin; (at = static_cast<const char*>(std::memchr(at, '\n', end - at))) != nullptr; ++at)
        ++lineFeeds;
    std::string result;
    result.reserve(text.size() + lineFeeds);
    const char* start = begin;
    while (const char* at = static_cast<const char*>(std::memchr(start, '\n', end - start))) {
        result.append(start, at);
        if (at == begin || at[-1] != '\r')
            result += '\r';
        result += '\n';
        start = at + 1;
    }
    result.append(start, end);
    return result;
}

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

constexpr char kTemporaryMark[] = ".tmp-";
constexpr size_t kTemporaryLetters = 6;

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
    for (size_t i = 0; i < kTemporaryLetters; ++i)
        letters += kLetters[pick(generator)];
    return letters;
}

// Whether name is one of target's temporary files: target + ".tmp-" and six
// letters or digits, or target + ".tmp" and a process number (as older
// versions named them).
bool IsTemporaryName(const std::string& name, const std::string& target)
{
    if (name.size() <= target.size() + 4 || name.compare(0, target.size(), target) != 0)
        return false;
    std::string rest = name.substr(target.size());
    if (rest.compare(0, 4, ".tmp") != 0)
        return false;
    if (rest.compare(0, sizeof kTemporaryMark - 1, kTemporaryMark) == 0) {
        std::string letters = rest.substr(sizeof kTemporaryMark - 1);
        return letters.size() == kTemporaryLetters && std::all_of(letters.begin(), letters.end(), IsTemporaryLetter);
    }
    std::string digits = rest.substr(4);
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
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

}  // namespace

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

Status WriteTextFileAtomic(const std::string& path, const std::string& text, FileAccess access)
{
    Result<std::string> target = ResolveWriteTarget(path);
    if (!target)
        return Error{target.error()};
    mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0644;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = target.value() + kTemporaryMark + RandomLetters();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return WriteError(path, errno);
    }
    if (fd < 0)
        return WriteError(path, EEXIST);
    bool ok = WriteWindowsLines(text, [fd](const char* bytes, size_t size) { return WriteAll(fd, bytes, size); }) &&
              (access != FileAccess::OwnerOnly || ::fchmod(fd, 0600) == 0) && ::fsync(fd) == 0;
    int savedErrno = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.value().c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return WriteError(path, savedErrno);
    }
    return Status::Ok();
}

int RemoveStaleTemporaryFiles(const std::string& path)
{
    Result<std::string> target = ResolveWriteTarget(path);
    if (!target)
        return 0;
    const std::string folder = FolderOf(target.value());
    const std::string name = NameOf(target.value());
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(directory)) {
        if (!IsTemporaryName(entry->d_name, name))
            continue;
        std::string file = folder + "/" + entry->d_name;
        struct stat info {};
        // Only files of this user that a write could have made.
        if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        if (::unlink(file.c_str()) == 0)
            ++removed;
    }
    ::closedir(directory);
    return removed;
}

Result<std::string> LogFilePath(const std::string& dataFolder, const std::string& name)
{
    const bool plain = !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
                       name.find("..") == std::string::npos;
    if (!plain)
        return Error{"Must specify a plain file name; the log is saved in the data folder."};
    return dataFolder + "/" + name;
}
