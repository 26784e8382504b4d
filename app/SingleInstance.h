#pragma once
// One running program per user. The first start holds a lock file and listens
// on a local socket beside it, both in the user's private run-time folder; a
// second start finds the lock, asks the first through the socket to bring its
// window to the front, and exits.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class wxSingleInstanceChecker;

class SingleInstance {
public:
    // The guard of `name` with its lock file and socket in `folder`, which
    // must be a folder that only this user can enter; with an empty folder
    // there is no guard (every start runs).
    SingleInstance(const std::string& name, const std::string& folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Whether another process holds the guard.
    bool IsAnotherRunning() const;
    // Second start: asks the first to raise its window; false when it could
    // not be reached.
    bool AskFirstToRaise() const;
    // First start: serves raise requests; onRaise runs on the user-interface
    // thread (wx CallAfter) for each one.
    bool Listen(std::function<void()> onRaise);
    void StopListening();

    const std::string& SocketPath() const { return m_socketPath; }

    // The name and folder of the program's guard: "PYM" in
    // platform::RuntimeFolder() ($XDG_RUNTIME_DIR or the cache folder),
    // empty without one.
    static std::string DefaultName();
    static std::string DefaultFolder();

private:
    void Serve();

    std::unique_ptr<wxSingleInstanceChecker> m_checker;
    std::string m_socketPath;
    int m_listenFd = -1;
    // A byte written to the pipe ends the serving thread's wait, which has
    // no time-out: a program that nobody starts twice never wakes for it.
    int m_wakeFds[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::function<void()> m_onRaise;
};

// Brings a top-level window to the front, restoring it when minimised.
class wxWindow;
void RaiseInstanceWindow(wxWindow* window);
