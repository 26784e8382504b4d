#pragma once
// A parsed sector in scene coordinates, shared by every scope that loads the
// same file: a 10 MB sector is tens of megabytes in memory, and each display
// used to hold its own identical copy. The record is never changed once made;
// a scope that wants the file read again asks for a fresh parse, which the
// scopes loading the file later share while the others keep what they have.
// User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "scope/PYMSectorData.h"
#include "util/Result.h"

struct SceneSector {
    PYMSectorData data;  // every position plus origin; the centre is (0, 0)
    GeoPoint origin;     // minus the file's centre
    // Names this parse to the shared geography layers; no two parses share one.
    uint64_t serial = 0;
};

enum class SectorParse {
    Shared,  // the parse another scope holds of the same file, when there is one
    Fresh,   // a new parse, which scopes loading the file afterwards share
};

// The sector of the file at path, or the parser's last error message. A
// parse writes its report to reportPath (none when empty); a sector taken
// from another scope writes it again only when the report there is of
// another file. Files are the same when their absolute path,
// size and content are: a sector edited in place is read again. A report
// that could not be written leaves its error in reportError, when given.
Result<std::shared_ptr<const SceneSector>> LoadSceneSector(const std::string& path, const std::string& reportPath,
                                                           SectorParse parse, std::string* reportError = nullptr);
