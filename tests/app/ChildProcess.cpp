/*
 * Runs helper processes for tests on fork, exec and waitpid. A child started by StartChild must be
 * reaped through WaitChild or a ChildGuard, and CrashInFolder chains start, wait and reading the
 * output file into one result.
 */
#include "tests/app/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TestSupport.h"
#include "util/Files.h"

namespace test {

pid_t StartChild(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 const std::string& outputFile)
{
    pid_t child = fork();
    // The parent leaves here, as does a failed fork with its -1; everything below runs in the
    // child.
    if (child != 0)
        return child;
    for (const std::string& entry : environment)
        putenv(const_cast<char*>(entry.c_str()));
    if (!outputFile.empty()) {
        int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
}

int WaitChild(pid_t child, int seconds)
{
    int status = 0;
    // The status is raw: exit code 127 arrives as 127 * 256 = 32512.
    if (WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, std::chrono::seconds(seconds)))
        return status;
    kill(child, SIGKILL);
    // Reaps the killed child, so no zombie stays.
    waitpid(child, &status, 0);
    return -1;
}

ChildGuard::~ChildGuard()
{
    // Only a child not yet waited for is still ours to end.
    int status = 0;
    // Zero means still running; the m_child > 0 test keeps a failed start's -1 from kill, where it
    // would address every process.
    if (m_child > 0 && waitpid(m_child, &status, WNOHANG) == 0) {
        kill(m_child, SIGTERM);
        WaitChild(m_child, 10);
    }
}

std::string CommandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[256];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, got);
    pclose(pipe);
    return output;
}

CrashRun CrashInFolder(const TempDir& dir, const std::string& answer)
{
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    // readlink adds no terminator; the byte held back above leaves room for it.
    self[length > 0 ? length : 0] = '\0';
    // The output lies beside the folder, where no test of the folder's files meets it.
    const std::string output = dir.path() + ".crash-output";
    pid_t child = StartChild({self, "--crash-child", dir.path()}, {"PYM_CRASH_ANSWER=" + answer}, output);
    CrashRun run;
    run.status = WaitChild(child, 60);
    run.output = ReadFileBytes(output).value_or("");
    std::remove(output.c_str());
    return run;
}

}  // namespace test
