#include "util/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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
