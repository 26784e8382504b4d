/*
 * Helpers that tests share: objects that change process-wide state or the disk and undo it in
 * their destructors, waits built on polling, paths to fixtures and the program, and small data
 * builders. ReapWithin waits through WaitFor, and the help check combines ProgramFolder with
 * FileOfAddress.
 */
#include "tests/support/TestSupport.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>

namespace test {

ScopedFileSizeLimit::ScopedFileSizeLimit(uint64_t bytes)
{
    // Ignored before the limit drops, because the signal's default action ends the process.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_oldSoftLimit = limit.rlim_cur;
    // Only the soft limit changes. An unprivileged process could not raise a lowered hard limit
    // again.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(m_oldSoftLimit);
    // The limit goes back before the handler, so the signal stays ignored while the low limit
    // holds.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_oldHandler);
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pym-test-XXXXXX").string();
    // Replaces the X characters in the pattern's own buffer.
    char* made = ::mkdtemp(pattern.data());
    if (made == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_path = made;
}

TempDir::~TempDir()
{
    std::error_code error;
    // The error code keeps a failed removal from throwing out of a destructor.
    std::filesystem::remove_all(m_path, error);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(File(name), std::ios::binary);
    out << bytes;
}

std::string TempDir::Read(const std::string& name) const
{
    // A file that cannot be opened reads as empty.
    std::ifstream in(File(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ScopedManualClock::ScopedManualClock()
{
    platform::SetClockSource(&m_clock);
}

ScopedManualClock::~ScopedManualClock()
{
    platform::SetClockSource(nullptr);
}

bool WaitFor(const std::function<bool()>& poll, std::chrono::milliseconds deadline, std::chrono::milliseconds interval)
{
    auto end = std::chrono::steady_clock::now() + deadline;
    while (true) {
        // Polled before the clock is checked, so even a zero deadline gets one try, and a last one
        // follows the final sleep.
        if (poll())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(interval);
    }
}

bool ReapWithin(pid_t pid, std::chrono::milliseconds grace)
{
    int status = 0;
    // Zero means still running. An error, such as no such child, also ends the wait and counts as
    // true.
    if (WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) != 0; }, grace, std::chrono::milliseconds(10)))
        return true;
    ::kill(pid, SIGKILL);
    // Blocks until the killed child is reaped; a signal that interrupts the call only repeats it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
}

std::string FixturePath(const std::string& relative)
{
    // The environment variable wins over the compiled-in folder; with neither, the path starts at
    // the current directory.
    const char* root = std::getenv("PYM_SOURCE_DIR");
#ifdef PYM_SOURCE_DIR
    if (root == nullptr)
        root = PYM_SOURCE_DIR;
#endif
    return std::string(root ? root : ".") + "/tests/" + relative;
}

std::string ProgramFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

std::string FileOfAddress(const std::string& address)
{
    static const std::string kScheme = "file://";
    if (address.compare(0, kScheme.size(), kScheme) != 0)
        return {};
    std::string path;
    for (size_t i = kScheme.size(); i < address.size(); ++i) {
        // An escape needs two characters after the percent sign, otherwise the sign is copied as
        // it is: a%20b gives "a b".
        if (address[i] == '%' && i + 2 < address.size()) {
            path += static_cast<char>(std::stoi(address.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += address[i];
        }
    }
    return path;
}

void ExpectHelpItemAddresses(const std::vector<std::string>& opened)
{
    // Ends this function on a wrong count, before opened[3] is read.
    ASSERT_EQ(opened.size(), 5u);
    const std::string help = ProgramFolder() + "/help/";
    std::vector<std::string> pages;
    for (const std::string& address : opened)
        pages.push_back(FileOfAddress(address));
    EXPECT_EQ(pages, (std::vector<std::string>{help + "quick_start_guide.html", help + "command_reference.html",
                                               help + "index.html", "", help + "index.html"}));
    for (const std::string& page : pages)
        EXPECT_TRUE(page.empty() || std::filesystem::is_regular_file(page)) << page;
    EXPECT_EQ(opened[3], "https://forums.vatsim.net/c/11");
}

std::string SilentWav(uint32_t samples)
{
    auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto le16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The RIFF size leaves out its own first 8 bytes: 100 samples give 136 in a file of 144 bytes.
    std::string wav = "RIFF" + le32(36 + samples) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(44100) +
                      le32(44100) + le16(1) + le16(8) + "data" + le32(samples);
    // Samples of 8 bits are unsigned, so silence is the midpoint 0x80, not zero.
    wav += std::string(samples, char(0x80));
    return wav;
}

}  // namespace test
