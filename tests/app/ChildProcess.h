#pragma once
// Starting a program as a child with extra environment values and its
// output in a file, for the tests that need a second process.

#include <string>
#include <sys/types.h>
#include <vector>

namespace test {

class TempDir;

// Starts the program; returns its process id (or -1).
pid_t StartChild(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 const std::string& outputFile);
// Waits at most `seconds` for the child; its wait status, or -1 on time-out
// (the child is then killed).
int WaitChild(pid_t child, int seconds);
// Ends the child when the test leaves its scope, also through a failed
// assertion, so that no window of it is left to the tests that follow.
class ChildGuard {
public:
    explicit ChildGuard(pid_t child) : m_child(child) {}
    ~ChildGuard();
    ChildGuard(const ChildGuard&) = delete;
    ChildGuard& operator=(const ChildGuard&) = delete;

private:
    pid_t m_child;
};
// Standard output of a shell command.
std::string CommandOutput(const std::string& command);

// This test program started again to crash on purpose in the folder (see
// AppTestMain.cpp), its crash prompt answered by PYM_CRASH_ANSWER=answer:
// its wait status and what the prompt printed.
struct CrashRun {
    int status = 0;
    std::string output;
};
CrashRun CrashInFolder(const TempDir& dir, const std::string& answer);

}  // namespace test
