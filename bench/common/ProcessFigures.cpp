/*
 * Parses the text of /proc files, opened afresh at each call, with nothing kept between calls.
 * ReadResident walks a whole smaps file, where a mapping's first line sets the path that the
 * following Rss line is charged to; the other readers pick single fields. An unreadable file shows
 * as zeros, a negative number or the word "unknown", depending on the function, so callers must
 * test for the right one.
 */
#include "bench/common/ProcessFigures.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bench {

namespace {

std::string ProcFile(pid_t pid, const char* name)
{
    return pid == 0 ? std::string("/proc/self/") + name : "/proc/" + std::to_string(pid) + "/" + name;
}

bool IsSharedLibrary(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t so = name.find(".so");
    // The ".so" must end the name or be followed by a dot: "libm.so" and "libc.so.6" pass,
    // "x.sock" does not.
    return so != std::string::npos && (so + 3 == name.size() || name[so + 3] == '.');
}

// The kilobytes of the line "<field>: <n> kB" in a /proc file; negative when
// the file or the field is missing.
double KilobytesField(const std::string& file, const std::string& field)
{
    std::ifstream lines(file);
    std::string line;
    const std::string prefix = field + ":";
    while (std::getline(lines, line)) {
        // The colon in the prefix keeps "Pss" from matching "Pss_Anon:". atof skips the blanks
        // before the number and stops at " kB".
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::atof(line.c_str() + prefix.size());
    }
    return -1.0;
}

}  // namespace

Resident ReadResident(pid_t pid)
{
    Resident resident;
    std::ifstream smaps(ProcFile(pid, "smaps"));
    std::string line;
    std::string path;
    while (std::getline(smaps, line)) {
        // A mapping's first line: "start-end perms offset dev inode [path]".
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') != std::string::npos &&
            line.find(':') > line.find(' ')) {
            // A field such as "AnonHugePages:" also starts with a hex digit, but its colon comes
            // before the first blank. Clearing the path keeps an anonymous mapping from inheriting
            // the one before it.
            path.clear();
            int fields = 0;
            size_t at = 0;
            while (fields < 5 && at != std::string::npos) {
                // Each round moves to the start of the next field, so five rounds pass range,
                // permissions, offset, device and inode. Without a path the search runs off the
                // line and leaves npos, which both calls accept.
                at = line.find_first_not_of(' ', line.find(' ', at));
                ++fields;
            }
            if (at != std::string::npos)
                path = line.substr(at);
            continue;
        }
        if (line.compare(0, 4, "Rss:") != 0)
            continue;
        double kb = std::atof(line.c_str() + 4);
        resident.total += kb;
        if (IsSharedLibrary(path))
            resident.libraries += kb;
        else if (path.empty() || path[0] == '[')
            resident.anonymous += kb;
        else
            resident.other += kb;
    }
    return resident;
}

MemoryTotals ReadMemoryTotals(pid_t pid)
{
    MemoryTotals totals;
    totals.resident = KilobytesField(ProcFile(pid, "status"), "VmRSS");
    totals.anonymous = KilobytesField(ProcFile(pid, "status"), "RssAnon");
    totals.proportional = KilobytesField(ProcFile(pid, "smaps_rollup"), "Pss");
    return totals;
}

double ProcessorSeconds(pid_t pid)
{
    std::ifstream stat(ProcFile(pid, "stat"));
    std::string text;
    if (!std::getline(stat, text))
        return -1.0;
    // The command name in parentheses may hold blanks; the fields follow its end.
    size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1.0;
    // The last parenthesis was taken because the name may hold one itself: in "42 (a) b) S 1" the
    // fields start at S. Adding 2 skips the parenthesis and the blank.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    // After the name: state (3) ... utime (14) and stime (15).
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14)
            user = std::strtoull(field.c_str(), nullptr, 10);
        if (number == 15)
            system = std::strtoull(field.c_str(), nullptr, 10);
    }
    // The kernel counts in clock ticks: at 100 ticks a second, 250 user and 50 system ticks give
    // 3.0 seconds.
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string LoadAverages()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    if (!(file >> one >> five >> fifteen))
        return "unknown";
    return one + " " + five + " " + fifteen;
}

}  // namespace bench
