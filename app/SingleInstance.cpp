#include "app/SingleInstance.h"

#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/snglinst.h>
#include <wx/toplevel.h>

#include "platform/UserFolders.h"

namespace {

constexpr char kRaiseRequest[] = "RAISE\n";

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

SingleInstance::SingleInstance(const std::string& name, const std::string& folder)
{
    // Without a private folder there is no guard: a lock or socket in a
    // folder that others can write would let them hold or answer it.
    if (folder.empty())
        return;
    m_checker = std::make_unique<wxSingleInstanceChecker>();
    m_checker->Create(wxString::FromUTF8(name + ".lock"), wxString::FromUTF8(folder));
    m_socketPath = folder + "/" + name + ".sock";
    // A path too long for a socket address: the guard still holds, but a
    // second start cannot ask for the window.
    sockaddr_un probe{};
    if (!FillAddress(m_socketPath, probe))
        m_socketPath.clear();
}

SingleInstance::~SingleInstance()
{
    StopListening();
}

bool SingleInstance::IsAnotherRunning() const
{
    return m_checker != nullptr && m_checker->IsAnotherRunning();
}

bool SingleInstance::AskFirstToRaise() const
{
    sockaddr_un address{};
    if (!FillAddress(m_socketPath, address))
        return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool sent = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                write(fd, kRaiseRequest, sizeof(kRaiseRequest) - 1) == static_cast<ssize_t>(sizeof(kRaiseRequest) - 1);
    close(fd);
    return sent;
}

bool SingleInstance::Listen(std::function<void()> onRaise)
{
    StopListening();
    sockaddr_un address{};
    if (!FillAddress(m_socketPath, address))
        return false;
    // This process holds the lock, so a socket file left there is stale.
    unlink(m_socketPath.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return false;
    }
    // Only the user may ask this program for anything.
    chmod(m_socketPath.c_str(), 0600);
    if (pipe2(m_wakeFds, O_CLOEXEC) != 0) {
        close(fd);
        return false;
    }
    m_listenFd = fd;
    m_onRaise = std::move(onRaise);
    m_stop = false;
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void SingleInstance::StopListening()
{
    if (!m_thread.joinable())
        return;
    m_stop = true;
    const char wake = 1;
    (void)!write(m_wakeFds[1], &wake, 1);
    m_thread.join();
    close(m_listenFd);
    m_listenFd = -1;
    for (int& fd : m_wakeFds) {
        close(fd);
        fd = -1;
    }
    unlink(m_socketPath.c_str());
}

void SingleInstance::Serve()
{
    while (!m_stop) {
        pollfd waiting[2] = {{m_listenFd, POLLIN, 0}, {m_wakeFds[0], POLLIN, 0}};
        if (poll(waiting, 2, -1) <= 0 || (waiting[0].revents & POLLIN) == 0)
            continue;
        int client = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        char request[16] = {};
        pollfd reading{client, POLLIN, 0};
        ssize_t got = poll(&reading, 1, 1000) > 0 ? read(client, request, sizeof(request) - 1) : 0;
        close(client);
        if (got <= 0 || std::strncmp(request, kRaiseRequest, sizeof(kRaiseRequest) - 1) != 0)
            continue;
        // The window belongs to the user-interface thread.
        if (wxTheApp != nullptr && m_onRaise) {
            std::function<void()> onRaise = m_onRaise;
            wxTheApp->CallAfter([onRaise] { onRaise(); });
        }
    }
}

std::string SingleInstance::DefaultName()
{
    // The folder is the user's own already.
    return "PYM";
}

std::string SingleInstance::DefaultFolder()
{
    return platform::RuntimeFolder().value_or(std::string());
}

void RaiseInstanceWindow(wxWindow* window)
{
    auto* topLevel = dynamic_cast<wxTopLevelWindow*>(window);
    if (topLevel == nullptr)
        return;
    if (topLevel->IsIconized())
        topLevel->Iconize(false);
    topLevel->Show();
    topLevel->Raise();
}
