#pragma once
// Whole-file reading and writing. Files the program writes as Windows text get
// CR LF line ends; readers accept LF and CR LF alike.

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

enum class FileAccess { Normal, OwnerOnly };

// Writes the text with CR LF line ends through a temporary file and a rename,
// so a failed write never leaves a cut-down file. When path is a symbolic
// link, the file it leads to is replaced and the link stays. The temporary
// file lies beside that file, named after it (name + ".tmp-" + six letters or
// digits), and is removed on every failure; only a process killed during the
// write leaves it behind (see RemoveStaleTemporaryFiles).
Status WriteTextFileAtomic(const std::string& path, const std::string& text, FileAccess access = FileAccess::Normal);
// Removes the temporary files that writes of path left behind when their
// process was killed; returns how many. Call it while no write of path can
// run (at start-up).
int RemoveStaleTemporaryFiles(const std::string& path);
// The file that a write to path replaces: path itself, or the end of the
// chain of symbolic links that starts there (also when that file does not
// exist yet). An error for a loop of links.
Result<std::string> ResolveWriteTarget(const std::string& path);

// Where a log that the user names by command is written: the data folder and
// the name, which must be a plain file name (no folder part, no way up and
// out of the folder); otherwise an error text that says so.
Result<std::string> LogFilePath(const std::string& dataFolder, const std::string& name);
