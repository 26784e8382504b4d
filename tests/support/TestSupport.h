#pragma once
// Shared test fixtures: a temporary directory removed afterwards, a manual
// clock, and a wait with a deadline instead of sleeps.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include <gtest/gtest.h>

#include "platform/Clock.h"

namespace test {

// A fresh directory under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;

private:
    std::string m_path;
};

// Installs a ManualClock for the life of the object.
class ScopedManualClock {
public:
    ScopedManualClock();
    ~ScopedManualClock();
    platform::ManualClock& clock() { return m_clock; }

private:
    platform::ManualClock m_clock;
};

// Writes past this many bytes fail with EFBIG, as on a full disk, instead of
// killing the process; for the life of the object.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(uint64_t bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    uint64_t m_oldSoftLimit = 0;
    void (*m_oldHandler)(int) = nullptr;
};

// How long a test waits for something that should happen: generous, since
// it costs time only when the test fails, and a loaded machine with two
// cores is slow.
inline constexpr std::chrono::milliseconds kWaitDeadline = std::chrono::seconds(30);

// The one way a test waits for something to happen: calls poll every
// `interval` until it returns true or the deadline passes; returns the last
// result. Never wait a fixed time instead.
bool WaitFor(const std::function<bool()>& poll, std::chrono::milliseconds deadline = kWaitDeadline,
             std::chrono::milliseconds interval = std::chrono::milliseconds(2));

// Waits up to `grace` for a child that was asked to end, then kills it
// outright; the child is reaped either way. A child that ignores or delays
// its signal (Xvfb now and then does on a busy machine) never holds its
// parent: false when it had to be killed.
bool ReapWithin(pid_t pid, std::chrono::milliseconds grace);

// A fixture file under the source tree (tests/<path>).
std::string FixturePath(const std::string& relative);

// A WAV file of silence: 8-bit mono at 44.1 kHz, `samples` long.
std::string SilentWav(uint32_t samples);

// The folder of the running test program.
std::string ProgramFolder();
// The path of a "file://" address with its percent-escapes decoded; empty
// for any other address.
std::string FileOfAddress(const std::string& address);
// Checks the addresses that the Help items 181, 170, 117, 182 and 171 opened,
// in this order: pages that exist in the folder "help" beside the test
// program, and the network's forum.
void ExpectHelpItemAddresses(const std::vector<std::string>& opened);

}  // namespace test
