#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pym-test-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    if (made == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_path = made;
}

TempDir::~TempDir()
{
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(File(name), std::ios::binary);
    out << bytes;
}

std::string TempDir::Read(const std::string& name) const
{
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
        if (poll())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(interval);
    }
}

std::string FixturePath(const std::string& relative)
{
    const char* root = std::getenv("PYM_SOURCE_DIR");
#ifdef PYM_SOURCE_DIR
    if (root == nullptr)
        root = PYM_SOURCE_DIR;
#endif
    return std::string(root ? root : ".") + "/tests/" + relative;
}

}  // namespace test
