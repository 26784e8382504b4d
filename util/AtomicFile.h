#pragma once
// Writing a user's file whole or not at all: the text goes into a temporary
// file beside the file, which then takes its place by a rename. The file
// keeps what its user set (its mode, owner and group, access control list, a
// symbolic link that leads to it); a file the user may not write is refused.
// What a write killed halfway leaves behind goes at the next start.

#include <cstddef>
#include <string>

#include "util/Result.h"

enum class FileAccess { Normal, OwnerOnly };
// Synced: the text is on the disk before the file is replaced, so that a
// crash of the system leaves the old file or the new one. Unsynced: the file
// is still replaced whole, but the text may reach the disk later (a report
// written again at every load, which a sync would slow down).
enum class Durability { Synced, Unsynced };

// Writes the text with CR LF line ends through a temporary file and a rename,
// so a failed write never leaves a cut-down file. When path is a symbolic
// link, the file it leads to is replaced and the link stays. The temporary
// file lies beside that file, named after it (see kTemporaryMark), and is
// removed on every failure; only a process killed during the write leaves it
// behind (see RemoveStaleTemporaryFiles).
//
// An existing file that the user may not write (as the system decides, and a
// file without any write bit also for the superuser) is refused with
// "Cannot write PATH: Permission denied", as is anything but a regular file.
// The new file takes the old one's permission bits, owner and group (where
// the system lets the owner or group be kept; a group it cannot keep loses
// the group's rights); OwnerOnly gives 0600 always; a new file gets 0644
// less the umask. The new file takes the old one's access control list too,
// with the owner's and others' rights of its mode and none for an owning group
// that lost its rights (OwnerOnly: always); a file without one keeps none. An
// ACL that cannot be kept is refused with the reason, unless it says no more
// than the mode does. Every other extended attribute of the old file (a
// user's note, where the file came from, a security label) goes onto the new
// one too; one that cannot be set there is refused with its name and the
// reason ("Cannot write PATH: its attribute user.note cannot be kept
// (Operation not supported)"), the old file left as it was: it is the user's
// and nothing here knows what losing it costs. A file with a second hard link
// is replaced: the other name keeps the old text.
Status WriteTextFileAtomic(const std::string& path, const std::string& text, FileAccess access = FileAccess::Normal,
                           Durability durability = Durability::Synced);

// A temporary file is named after the file it replaces, hidden and marked as
// PYM's own: ".", the name, this mark and this many letters or digits
// (".PYM.ini.pym-tmp-Ab12Cd"), a name that no file of the user's has.
inline constexpr char kTemporaryMark[] = ".pym-tmp-";
inline constexpr int kTemporaryLetters = 6;
// Whether a file name (without its folder) is such a temporary's.
bool IsTemporaryFileName(const std::string& name);

enum class LinkHandling { Follow, Ignore };
// Removes the temporary files that writes of path left behind when their
// process was killed; regular files of this user only. Returns how many.
// (Older versions named them "NAME.tmp-" and six letters, a name a user's
// file may have: those are left alone.) With Follow, the temporaries lie
// beside the file that a link at path leads to. Call it while no write of
// path can run (at start-up).
int RemoveStaleTemporaryFiles(const std::string& path, LinkHandling links = LinkHandling::Follow);
// The same for every file in the folder (the user names some of them) and
// every file a symbolic link in the folder leads to: each temporary's name.
// Returns how many.
int RemoveStaleTemporaryFilesIn(const std::string& folder);

// The file that a write to path replaces: path itself, or the end of the
// chain of symbolic links that starts there (also when that file does not
// exist yet). An error for a loop of links.
Result<std::string> ResolveWriteTarget(const std::string& path);
// The same file as one absolute name, with ".", ".." and the links of its
// folders resolved too: two paths that give the same name write one file.
Result<std::string> CanonicalWriteTarget(const std::string& path);

// The calls that finish a temporary file. Tests replace them to make a sync
// or a close fail as a broken disk would, or an attribute (the ACL or any
// other) as a file system that has no room for it refuses it; a null member
// stands for the system's call. Set only while no write runs.
struct FileFinishCalls {
    int (*fsync)(int fd) = nullptr;
    int (*close)(int fd) = nullptr;
    int (*fsetxattr)(int fd, const char* name, const void* value, size_t size, int flags) = nullptr;
};
// Installs the calls; returns the ones installed before.
FileFinishCalls SetFileFinishCalls(FileFinishCalls calls);
