#pragma once
// Memory the program has freed, handed back to the system. The C library
// keeps freed memory for later allocations; after a large passing use (the
// software renderer's binned primitives of a map drawn anew, a sector's
// parse) it would stay resident and unused until the next such use.

namespace platform {

// Returns the whole free pages the allocator holds. It walks the allocator's
// free lists, and what it returns is faulted in again when next used, so it
// is for the end of a large passing use, not for every frame.
void ReturnFreedMemory();

}  // namespace platform
