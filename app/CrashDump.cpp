#include "app/CrashDump.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/msgdlg.h>

#include "util/AtomicFile.h"

extern char** environ;

namespace {

constexpr const char* kPromptFlag = "--pym-crash-prompt";
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

char g_appName[64] = "PYM";
char g_promptProgram[4096] = "";
char g_alternateStack[128 * 1024];
char g_mapsBuffer[1 << 20];
volatile sig_atomic_t g_handling = 0;

// Async-signal-safe text building into fixed buffers.
class Text {
public:
    Text(char* buffer, size_t size) : m_buffer(buffer), m_size(size) { m_buffer[0] = '\0'; }
    Text& Add(const char* text)
    {
        while (*text != '\0' && m_length + 1 < m_size)
            m_buffer[m_length++] = *text++;
        m_buffer[m_length] = '\0';
        return *this;
    }
    Text& AddNumber(long value)
    {
        char digits[24];
        int n = 0;
        bool negative = value < 0;
        unsigned long magnitude = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        do {
            digits[n++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (negative)
            Add("-");
        char reversed[24];
        for (int i = 0; i < n; ++i)
            reversed[i] = digits[n - 1 - i];
        reversed[n] = '\0';
        return Add(reversed);
    }
    Text& AddHex(unsigned long value)
    {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value & 0xF];
            value >>= 4;
        } while (value != 0);
        char reversed[26] = {'0', 'x'};
        for (int i = 0; i < n; ++i)
            reversed[2 + i] = digits[n - 1 - i];
        reversed[2 + n] = '\0';
        return Add(reversed);
    }
    const char* Get() const { return m_buffer; }
    size_t Length() const { return m_length; }

private:
    char* m_buffer;
    size_t m_size;
    size_t m_length = 0;
};

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool WriteText(int fd, const char* text)
{
    return WriteAll(fd, text, strlen(text));
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

// Runs the prompt and returns its exit code; 0 when it could not run.
int RunPrompt(const char* mode, const char* text)
{
    if (g_promptProgram[0] == '\0')
        return 0;
    char* argv[] = {g_promptProgram, const_cast<char*>(kPromptFlag), const_cast<char*>(mode), const_cast<char*>(text),
                    g_appName, nullptr};
    // A plain clone: fork() would run the library's fork handlers, which may
    // wait for locks the crashed thread holds.
    pid_t child = static_cast<pid_t>(syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, nullptr));
    if (child == 0) {
        execve(g_promptProgram, argv, environ);
        _exit(0);
    }
    if (child < 0)
        return 0;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return 0;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 0;
}

// Hands the signal to the system's own handling: the default action, at once.
[[noreturn]] void ContinueSearch(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    _exit(128 + signal);
}

// Reads the memory map into the static buffer; its length, or -1.
ssize_t ReadMaps()
{
    int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t length = 0;
    while (length < sizeof(g_mapsBuffer) - 1) {
        ssize_t got = read(fd, g_mapsBuffer + length, sizeof(g_mapsBuffer) - 1 - length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        length += static_cast<size_t>(got);
    }
    close(fd);
    g_mapsBuffer[length] = '\0';
    return static_cast<ssize_t>(length);
}

unsigned long ParseHex(const char*& p)
{
    unsigned long value = 0;
    for (;; ++p) {
        char c = *p;
        if (c >= '0' && c <= '9')
            value = value * 16 + static_cast<unsigned long>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value = value * 16 + static_cast<unsigned long>(c - 'a' + 10);
        else
            return value;
    }
}

// Each readable and writable region as a header line and its raw bytes. A
// region that cannot be read is noted and skipped; it does not fail the dump.
bool WriteMemory(int fd, size_t mapsLength)
{
    char line[160];
    const char* p = g_mapsBuffer;
    const char* end = g_mapsBuffer + mapsLength;
    while (p < end) {
        const char* lineStart = p;
        unsigned long start = ParseHex(p);
        if (*p == '-')
            ++p;
        unsigned long stop = ParseHex(p);
        bool readable = p + 2 < end && p[1] == 'r' && p[2] == 'w';
        while (p < end && *p != '\n')
            ++p;
        const char* lineEnd = p;
        if (p < end)
            ++p;
        if (!readable || stop <= start)
            continue;
        // Kernel pages for the clock and system calls are not the program's memory.
        bool special = false;
        for (const char* q = lineStart; q + 5 <= lineEnd; ++q) {
            if (memcmp(q, "[vvar", 5) == 0 || memcmp(q, "[vsys", 5) == 0)
                special = true;
        }
        if (special)
            continue;
        Text header(line, sizeof(line));
        header.Add("Region ").AddHex(start).Add("-").AddHex(stop).Add(" size ").AddNumber(static_cast<long>(stop - start)).Add("\n");
        if (!WriteText(fd, header.Get()))
            return false;
        const char* data = reinterpret_cast<const char*>(start);
        size_t size = stop - start;
        while (size > 0) {
            ssize_t written = write(fd, data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0 && errno == EFAULT) {
                if (!WriteText(fd, "\n(unreadable)\n"))
                    return false;
                break;
            }
            if (written <= 0)
                return false;
            data += written;
            size -= static_cast<size_t>(written);
        }
        if (!WriteText(fd, "\n"))
            return false;
    }
    return true;
}

bool WriteDump(int fd, int signal, const siginfo_t* info, bool fullMemory)
{
    char buffer[512];
    Text header(buffer, sizeof(buffer));
    header.Add(g_appName).Add(" crash dump\nSignal: ").AddNumber(signal).Add(" (").Add(SignalName(signal)).Add(")\n");
    header.Add("Code: ").AddNumber(info != nullptr ? info->si_code : 0).Add("\nAddress: ");
    header.AddHex(info != nullptr ? reinterpret_cast<unsigned long>(info->si_addr) : 0UL);
    header.Add("\nProcess: ").AddNumber(static_cast<long>(getpid()));
    header.Add("\nFull memory: ").Add(fullMemory ? "yes" : "no").Add("\n\nBacktrace:\n");
    if (!WriteText(fd, header.Get()))
        return false;
    void* frames[128];
    int count = backtrace(frames, 128);
    backtrace_symbols_fd(frames, count, fd);
    if (!WriteText(fd, "\nMemory map:\n"))
        return false;
    ssize_t mapsLength = ReadMaps();
    if (mapsLength > 0 && !WriteAll(fd, g_mapsBuffer, static_cast<size_t>(mapsLength)))
        return false;
    if (!fullMemory)
        return true;
    if (!WriteText(fd, "\nMemory:\n"))
        return false;
    return mapsLength > 0 && WriteMemory(fd, static_cast<size_t>(mapsLength));
}

// Six letters or digits for a temporary file's name, from the process and
// the clock, without the library's random numbers. Async-signal-safe.
void AddTemporaryLetters(Text& name, unsigned attempt)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long seed = static_cast<unsigned long>(getpid()) * 1000003UL + static_cast<unsigned long>(now.tv_nsec) +
                         attempt * 7919UL;
    char letters[kTemporaryLetters + 1];
    for (int i = 0; i < kTemporaryLetters; ++i) {
        letters[i] = kLetters[seed % (sizeof kLetters - 1)];
        seed /= sizeof kLetters - 1;
        seed += static_cast<unsigned long>(now.tv_sec) + static_cast<unsigned long>(i);
    }
    letters[kTemporaryLetters] = '\0';
    name.Add(letters);
}

// The dump goes into the current folder, which may be shared: a link planted
// there is never followed, and only a file of our own (an earlier dump) is
// replaced, when its owner may write it. The reason why not, or 0.
// Async-signal-safe calls only.
int RefusalOfDumpFile(const char* path)
{
    struct stat info {};
    if (lstat(path, &info) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISLNK(info.st_mode))
        return ELOOP;
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    if (!S_ISREG(info.st_mode) || info.st_uid != geteuid() || info.st_nlink != 1)
        return EEXIST;
    // As for every file the program writes: one without a write bit is
    // protected, also from the superuser.
    if ((info.st_mode & 0222) == 0 || faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0)
        return EACCES;
    return 0;
}

// Opens a new temporary file beside the dump (in folder, named after the
// dump's name as every temporary is) for writing, its name in temporary; -1
// with errno set when none can be made.
int OpenDumpTemporary(const char* folder, const char* dumpName, char* temporary, size_t size)
{
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        Text name(temporary, size);
        name.Add(folder).Add("/.").Add(dumpName).Add(kTemporaryMark);
        AddTemporaryLetters(name, attempt);
        int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The message for a failure: what failed, the file, and the system's reason.
void AddFailure(Text& result, const char* what, const char* path, int error)
{
    const char* reason = strerrordesc_np(error);
    result.Add(what).Add(" '").Add(path).Add("': ").Add(reason != nullptr ? reason : "unknown error");
    result.Add(" (error ").AddNumber(error).Add(")");
}

void CrashHandler(int signal, siginfo_t* info, void*)
{
    // A second fault while the first is handled goes straight to the system.
    if (g_handling != 0)
        ContinueSearch(signal);
    g_handling = 1;

    static char directory[4096];
    if (getcwd(directory, sizeof(directory)) == nullptr)
        Text(directory, sizeof(directory)).Add("/tmp");
    static char dumpName[80];
    Text(dumpName, sizeof(dumpName)).Add(g_appName).Add(".dmp");
    static char path[4200];
    Text(path, sizeof(path)).Add(directory).Add("/").Add(dumpName);

    if (RunPrompt("consent", "") != 1)
        ContinueSearch(signal);
    bool fullMemory = RunPrompt("full", "") == 1;

    static char message[4400];
    Text result(message, sizeof(message));
    static char temporary[4300];
    int fd = -1;
    int error = RefusalOfDumpFile(path);
    if (error == 0) {
        fd = OpenDumpTemporary(directory, dumpName, temporary, sizeof(temporary));
        error = fd < 0 ? errno : 0;
    }
    if (fd < 0) {
        AddFailure(result, "Failed to create dump file", path, error);
        RunPrompt("result", result.Get());
        ContinueSearch(signal);
    }
    // Written beside the old dump, which a full disk leaves whole; the
    // rename replaces it, so that no tail of a longer one (which may hold a
    // secret) is left after the new text.
    bool saved = WriteDump(fd, signal, info, fullMemory);
    error = errno;
    if (close(fd) != 0 && saved) {
        saved = false;
        error = errno;
    }
    if (saved && rename(temporary, path) != 0) {
        saved = false;
        error = errno;
    }
    if (!saved) {
        unlink(temporary);
        AddFailure(result, "Failed to save dump file to", path, error);
        RunPrompt("result", result.Get());
        ContinueSearch(signal);
    }
    result.Add("Saved dump file to '").Add(path).Add("'. Please attach this file to your bug report.");
    RunPrompt("result", result.Get());
    // The dump is saved: the process ends without the system's crash handling.
    _exit(128 + signal);
}

int AnswerFromEnvironment(const char* mode, const char* answer)
{
    std::string given(answer);
    if (std::strcmp(mode, "consent") == 0)
        return given == "yes" || given == "full" ? 1 : 0;
    if (std::strcmp(mode, "full") == 0)
        return given == "full" ? 1 : 0;
    return 0;
}

}  // namespace

void InstallCrashDump(const char* appName, const char* promptProgram)
{
    std::snprintf(g_appName, sizeof(g_appName), "%s", appName);
    // Nothing writes a dump yet: a temporary beside one in the current
    // folder is what a process killed while writing it left behind.
    if (char directory[4096]; getcwd(directory, sizeof(directory)) != nullptr)
        RemoveStaleTemporaryFiles(std::string(directory) + "/" + g_appName + ".dmp", LinkHandling::Ignore);
    if (promptProgram != nullptr) {
        std::snprintf(g_promptProgram, sizeof(g_promptProgram), "%s", promptProgram);
    } else {
        ssize_t length = readlink("/proc/self/exe", g_promptProgram, sizeof(g_promptProgram) - 1);
        g_promptProgram[length > 0 ? length : 0] = '\0';
    }
    // The first backtrace loads the unwinder, which must not happen inside the handler.
    void* frames[4];
    backtrace(frames, 4);

    stack_t stack{};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof(g_alternateStack);
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = CrashHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

const char* CrashFullMemoryQuestion()
{
    // The writable memory holds what the session keeps in the clear while it
    // runs, so the user is told before saying yes.
    return "Include full memory dump? (Say no unless instructed otherwise by a developer.) "
           "Such a dump may hold the network password and token.";
}

int RunCrashPromptIfRequested(int argc, char** argv)
{
    if (argc < 3 || std::strcmp(argv[1], kPromptFlag) != 0)
        return -1;
    const char* mode = argv[2];
    const char* text = argc > 3 ? argv[3] : "";
    const char* caption = argc > 4 ? argv[4] : "PYM";
    if (const char* answer = std::getenv("PYM_CRASH_ANSWER"); answer != nullptr) {
        if (std::strcmp(mode, "result") == 0)
            std::printf("%s\n", text);
        std::fflush(stdout);
        return AnswerFromEnvironment(mode, answer);
    }
    setenv("GDK_BACKEND", "x11", 1);
    if (wxApp::GetInstance() == nullptr)
        wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv))
        return 0;
    int code = 0;
    if (wxTheApp != nullptr) {
        if (std::strcmp(mode, "consent") == 0) {
            wxMessageDialog dialog(nullptr, "Unhandled exception detected. Would you like to save a diagnostic file?",
                                   "Error!", wxYES_NO);
            code = dialog.ShowModal() == wxID_YES ? 1 : 0;
        } else if (std::strcmp(mode, "full") == 0) {
            wxMessageDialog dialog(nullptr, CrashFullMemoryQuestion(), "Error!", wxYES_NO | wxNO_DEFAULT);
            code = dialog.ShowModal() == wxID_YES ? 1 : 0;
        } else {
            wxMessageDialog dialog(nullptr, wxString::FromUTF8(text), wxString::FromUTF8(caption), wxOK);
            dialog.ShowModal();
        }
    }
    wxEntryCleanup();
    return code;
}
