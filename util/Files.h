#pragma once
// Whole-file reading and writing. Files the program writes as Windows text get
// CR LF line ends; readers accept LF and CR LF alike.

#include <optional>
#include <string>
#include <vector>

#include "util/Result.h"

// The file's bytes, or nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path);
// The file's lines without their LF or CR LF ends.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& path);
// Turns every LF not preceded by CR into CR LF.
std::string ToWindowsLineEnds(const std::string& text);

enum class FileAccess { Normal, OwnerOnly };

// Writes the text with CR LF line ends through a temporary file beside the
// target and a rename, so a failed write never leaves a cut-down file.
Status WriteTextFileAtomic(const std::string& path, const std::string& text, FileAccess access = FileAccess::Normal);
// Writes the text with CR LF line ends; false only when the file cannot be written.
bool WriteTextFile(const std::string& path, const std::string& text);
