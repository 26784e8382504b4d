#pragma once
// Figures of a running process read from /proc, for the benchmarks that
// measure a program from outside: its resident memory by kind of mapping and
// the kernel's totals of it, the processor time of all its threads, and the
// machine's load average.

#include <string>
#include <sys/types.h>

namespace bench {

// Resident kilobytes of a process by kind of mapping.
struct Resident {
    double total = 0.0;
    double libraries = 0.0;  // shared objects (".so" files)
    double anonymous = 0.0;  // heap, stacks, anonymous mappings (also the GL driver's)
    double other = 0.0;      // the program file and other mapped files
    // Our own share: everything but the pages of shared libraries.
    double Own() const { return total - libraries; }
};

// From /proc/<pid>/smaps (0: this process); all zero when it cannot be read.
Resident ReadResident(pid_t pid = 0);

// The kernel's totals of a process's memory in kilobytes, each negative when
// it cannot be read.
struct MemoryTotals {
    double resident = -1.0;      // VmRSS
    // RssAnon: heap, stacks and anonymous mappings, and also the pages the
    // process wrote in private file mappings (a shared library's relocated
    // data), which Resident counts as the library's.
    double anonymous = -1.0;
    // Pss of smaps_rollup: each resident page divided by the number of
    // processes that map it.
    double proportional = -1.0;
};

// From /proc/<pid>/status and /proc/<pid>/smaps_rollup (0: this process).
MemoryTotals ReadMemoryTotals(pid_t pid = 0);

// User and system seconds of every thread of the process so far; negative
// when the process is gone.
double ProcessorSeconds(pid_t pid);

// The load averages over 1, 5 and 15 minutes as "1.23 1.10 0.98".
std::string LoadAverages();

}  // namespace bench
