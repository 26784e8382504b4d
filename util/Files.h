#pragma once
// Whole-file reading. Files the
// program writes as Windows text get CR LF line ends (see AtomicFile.h);
// readers accept LF and CR LF alike.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "util/Result.h"

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file for reading in binary mode. Anything but a regular file (a
// folder, a FIFO, a device such as /dev/zero) is refused before a byte is
// read, since reading one would fail, block for good or never end. The error
// is "<path> is not a regular file" or "<path>: <the system's reason>".
Result<FilePointer> OpenRegularFile(const std::string& path);

// The file's bytes. The error says why they could not be read, as
// OpenRegularFile does ("<path>: No such file or directory" for a missing file).
Result<std::string> ReadFileBytes(const std::string& path);
// The file's lines without their LF or CR LF ends; the error as ReadFileBytes gives it.
Result<std::vector<std::string>> ReadTextLines(const std::string& path);
// Turns every LF not preceded by CR into CR LF.
std::string ToWindowsLineEnds(const std::string& text);
