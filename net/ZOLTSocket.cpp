/*
 * Carries the client's TCP traffic over POSIX sockets in two layers. ZOLTSocket owns one
 * non-blocking handle and records its connection state, while ZOLTBufferedSocket adds an output
 * buffer, line splitting and a handler. Poll drives the work: it refreshes the state, flushes
 * output, reads what has arrived and passes complete lines on. The lower layer changes its state
 * silently; UpdateState compares it with the last one seen and tells the handler. Addresses and
 * ports are in host byte order on this side of the system calls.
 */
#include "net/ZOLTSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// POSIX sockets need no start-up call for the process, so there is nothing here that could fail.
bool StartNetworking()
{
    return true;
}

uint32_t ResolveHost(const std::string& host)
{
    in_addr parsed {};
    if (inet_pton(AF_INET, host.c_str(), &parsed) == 1)
        return ntohl(parsed.s_addr);
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answer = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &answer) != 0 || answer == nullptr)
        return 0;
    uint32_t address = 0;
    for (addrinfo* entry = answer; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr != nullptr) {
            address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
            break;
        }
    }
    freeaddrinfo(answer);
    return address;
}

std::string FormatIPv4(uint32_t address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (address >> 24) & 0xFF, (address >> 16) & 0xFF,
                  (address >> 8) & 0xFF, address & 0xFF);
    return text;
}

namespace {

// Errors that end a connection in an orderly sense: the peer or the network
// dropped it. Anything else counts as a failure.
bool IsConnectionEnd(int error)
{
    return error == ECONNABORTED || error == ECONNRESET || error == ENOTCONN || error == ETIMEDOUT ||
           error == EPIPE || error == ESHUTDOWN;
}

}  // namespace

// Port 0 lets the system choose the local port. A failure shows only as the Failed state, which
// makes Connect return at once.
ZOLTSocket::ZOLTSocket(uint16_t port)
{
    m_handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (m_handle < 0) {
        m_state = ZOLTConnectionState::Failed;
        return;
    }
    int on = 1;
    // Switches off the delay that gathers small writes into larger segments. Failure costs only
    // speed, so it is printed and the state stays as it is.
    if (::setsockopt(m_handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0)
        std::printf("-----------------------Could not set TCP_NODELAY on port %d-------------\n", port);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(port);
    const int flags = ::fcntl(m_handle, F_GETFL, 0);
    if (::bind(m_handle, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 || flags < 0 ||
        ::fcntl(m_handle, F_SETFL, flags | O_NONBLOCK) != 0)
        m_state = ZOLTConnectionState::Failed;
}

ZOLTSocket::~ZOLTSocket()
{
    if (m_handle >= 0)
        ::close(m_handle);
}

void ZOLTSocket::Connect(uint32_t address, uint16_t port)
{
    if (m_state == ZOLTConnectionState::Failed)
        return;
    m_state = ZOLTConnectionState::Connecting;
    sockaddr_in peer {};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = htonl(address);
    peer.sin_port = htons(port);
    // A non-blocking connect normally reports EINPROGRESS. After that or EINTR the attempt goes on
    // in the background, and CheckState finds out how it ends.
    if (::connect(m_handle, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0)
        m_state = ZOLTConnectionState::Connected;
    else if (errno != EINPROGRESS && errno != EINTR)
        m_state = ZOLTConnectionState::Failed;
}

ZOLTConnectionState ZOLTSocket::CheckState()
{
    if (m_state != ZOLTConnectionState::Connecting)
        return m_state;
    pollfd entry {m_handle, POLLOUT, 0};
    // The zero timeout makes this a glance, not a wait; an undecided connect stays Connecting
    // until a later call.
    const int ready = ::poll(&entry, 1, 0);
    if (ready < 0) {
        if (errno != EINTR)
            m_state = ZOLTConnectionState::Failed;
        return m_state;
    }
    if (ready == 0)
        return m_state;
    // A failed connect also shows as writable here, so the socket's pending
    // error decides: a refused connect is a failure, never a connection.
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(m_handle, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
        m_state = ZOLTConnectionState::Failed;
    else if (entry.revents & POLLOUT)
        m_state = ZOLTConnectionState::Connected;
    else
        m_state = ZOLTConnectionState::Disconnected;
    return m_state;
}

// Returns the bytes read, 0 when nothing is waiting and -1 when the connection is over. The size
// must not be 0, because recv would then return 0 and look like a close by the peer.
int ZOLTSocket::Receive(char* buffer, size_t size)
{
    const ssize_t received = ::recv(m_handle, buffer, size, 0);
    if (received > 0)
        return static_cast<int>(received);
    if (received == 0) {
        // The peer has closed: nothing more will arrive, so the connection
        // has ended even if we could still send.
        m_peerClosed = true;
        m_state = ZOLTConnectionState::Disconnected;
        return -1;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return 0;
    m_state = IsConnectionEnd(errno) ? ZOLTConnectionState::Disconnected : ZOLTConnectionState::Failed;
    return -1;
}

int ZOLTSocket::Send(const char* bytes, size_t length)
{
    // Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE and by default end the
    // process; now it is the EPIPE error. Fewer bytes than asked may be taken.
    const ssize_t sent = ::send(m_handle, bytes, length, MSG_NOSIGNAL);
    if (sent >= 0)
        return static_cast<int>(sent);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return 0;
    m_state = IsConnectionEnd(errno) ? ZOLTConnectionState::Disconnected : ZOLTConnectionState::Failed;
    return -1;
}

// Reports Disconnected at once; the handle itself stays open until the destructor.
void ZOLTSocket::Shutdown()
{
    if (m_handle >= 0)
        ::shutdown(m_handle, SHUT_WR);
    m_state = ZOLTConnectionState::Disconnected;
}

// Unlike Shutdown, success leaves the state alone, so the peer's remaining data can still be read.
void ZOLTSocket::CloseSending()
{
    if (::shutdown(m_handle, SHUT_WR) != 0)
        m_state = ZOLTConnectionState::Failed;
    else
        m_sendingClosed = true;
}

void ZOLTSocket::Abort()
{
    if (m_handle >= 0)
        ::shutdown(m_handle, SHUT_RDWR);
    m_state = ZOLTConnectionState::Failed;
}

ZOLTSocketAddresses ZOLTSocket::GetAddresses() const
{
    ZOLTSocketAddresses addresses;
    sockaddr_in name {};
    socklen_t size = sizeof name;
    if (::getsockname(m_handle, reinterpret_cast<sockaddr*>(&name), &size) == 0 && name.sin_family == AF_INET) {
        addresses.localAddress = ntohl(name.sin_addr.s_addr);
        addresses.localPort = ntohs(name.sin_port);
    }
    // The first call has overwritten both variables, so they are reset before the peer is asked.
    // Either half stays at its default if its call fails.
    size = sizeof name;
    name = {};
    if (::getpeername(m_handle, reinterpret_cast<sockaddr*>(&name), &size) == 0 && name.sin_family == AF_INET) {
        addresses.peerAddress = ntohl(name.sin_addr.s_addr);
        addresses.peerPort = ntohs(name.sin_port);
    }
    return addresses;
}

ZOLTBufferedSocket::ZOLTBufferedSocket() : m_socket(0), m_lastState(m_socket.state()) {}

void ZOLTBufferedSocket::UpdateState()
{
    const ZOLTConnectionState now = m_socket.CheckState();
    if (now == m_lastState)
        return;
    const ZOLTConnectionState old = m_lastState;
    // Stored before the handler runs, so a call back into this object from the handler does not
    // report the same change again.
    m_lastState = now;
    if (m_handler != nullptr)
        m_handler->OnStateChange(*this, old, now);
}

void ZOLTBufferedSocket::Connect(uint32_t address, uint16_t port)
{
    m_socket.Connect(address, port);
    UpdateState();
}

void ZOLTBufferedSocket::Shutdown()
{
    m_socket.Shutdown();
    UpdateState();
}

void ZOLTBufferedSocket::Abort()
{
    m_socket.Abort();
    UpdateState();
}

void ZOLTBufferedSocket::SendOutput()
{
    const int sent = m_socket.Send(m_output.data(), m_output.size());
    // Only what the socket took is removed: if 60 of 100 bytes go, 40 wait for the next call.
    if (sent > 0)
        m_output.erase(0, static_cast<size_t>(sent));
    else if (sent < 0)
        UpdateState();
}

// Returns false once the sending side has been closed, and true when that is left to a later Poll
// because output remains or the socket is not connected.
bool ZOLTBufferedSocket::Close()
{
    UpdateState();
    if (m_lastState == ZOLTConnectionState::Connected && !m_output.empty())
        SendOutput();
    if (m_lastState == ZOLTConnectionState::Connected && m_output.empty()) {
        m_socket.CloseSending();
        UpdateState();
        m_closeAfterFlush = false;
        return false;
    }
    m_closeAfterFlush = true;
    return true;
}

// A negative maxLines means no limit. Lines beyond the limit stay in the splitter for the next
// call.
ZOLTConnectionState ZOLTBufferedSocket::Poll(int maxLines)
{
    UpdateState();
    if (m_lastState == ZOLTConnectionState::Connected && !m_output.empty())
        SendOutput();
    if (m_lastState == ZOLTConnectionState::Connected && m_output.empty() && m_closeAfterFlush) {
        m_socket.CloseSending();
        UpdateState();
        m_closeAfterFlush = false;
    }
    // Each read lands in the splitter's own buffer, not copied there after.
    while (m_lastState == ZOLTConnectionState::Connected && m_input.BufferedSize() < kMaxBufferedInput) {
        const int received = m_socket.Receive(m_input.AppendRoom(kReadChunk), kReadChunk);
        if (received < 0) {
            UpdateState();
            break;
        }
        if (received == 0)
            break;
        m_input.CommitAppend(static_cast<size_t>(received));
    }
    int remaining = maxLines;
    char* line = nullptr;
    size_t length = 0;
    // The state is not tested here, so lines that arrived before a disconnect are still delivered.
    while (remaining != 0 && m_input.NextLine(line, length)) {
        if (m_handler != nullptr)
            m_handler->OnLine(*this, line, length);
        if (remaining > 0)
            --remaining;
    }
    // The handler may have closed or aborted the connection while handling a line.
    UpdateState();
    return m_lastState;
}

ZOLTConnectionState ZOLTBufferedSocket::GetState()
{
    UpdateState();
    return m_lastState;
}

ZOLTSocketAddresses ZOLTBufferedSocket::GetAddresses()
{
    UpdateState();
    return m_socket.GetAddresses();
}

bool ZOLTBufferedSocket::IsPeerClosed()
{
    UpdateState();
    return m_socket.IsPeerClosed();
}
