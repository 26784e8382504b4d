#pragma once
// The socket layer under the protocol session: a thin non-blocking IPv4 TCP
// socket whose state changes only when it is asked (nothing ever blocks), and
// a buffered socket on top that sends queued output from its poll, reads in
// 1024-byte chunks and hands complete lines to a handler. Single-threaded:
// everything runs on the user-interface thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "net/LineSplitter.h"
#include "net/ZOLTConnectionState.h"

// Nothing to start on POSIX systems; kept so that callers need not know.
bool StartNetworking();

// A dotted-decimal address is used as it is; otherwise the name is looked up
// (IPv4) and the first address taken. Host byte order; 0 on failure.
uint32_t ResolveHost(const std::string& host);

// Writes an IPv4 address (host byte order) as "a.b.c.d".
std::string FormatIPv4(uint32_t address);

struct ZOLTSocketAddresses {
    uint32_t localAddress = 0;  // host byte order
    uint16_t localPort = 0;
    uint32_t peerAddress = 0;
    uint16_t peerPort = 0;
};

class ZOLTSocket {
public:
    // Creates a non-blocking TCP socket bound to any local address and the
    // port (0 for a client). A socket that cannot be made starts as Failed.
    explicit ZOLTSocket(uint16_t port = 0);
    ~ZOLTSocket();  // closes the handle
    ZOLTSocket(const ZOLTSocket&) = delete;
    ZOLTSocket& operator=(const ZOLTSocket&) = delete;

    // Starts a non-blocking connect (address in host byte order).
    void Connect(uint32_t address, uint16_t port);
    // Asks the system about a connect in progress, with no wait; other
    // states are returned as stored.
    ZOLTConnectionState CheckState();
    // Bytes received (> 0), 0 when nothing is waiting, -1 when the
    // connection has ended (the state says how).
    int Receive(char* buffer, size_t size);
    // Bytes accepted, 0 when the socket would block, -1 when the connection ended.
    int Send(const char* bytes, size_t length);
    // Shuts the sending direction and counts the connection as ended at once.
    void Shutdown();
    // Shuts the sending direction; the connection ends when the peer closes.
    void CloseSending();
    // Ends the connection at once as a failure (used for time-outs).
    void Abort();
    ZOLTSocketAddresses GetAddresses() const;
    bool IsPeerClosed() const { return m_peerClosed; }
    ZOLTConnectionState state() const { return m_state; }

private:
    int m_handle = -1;
    ZOLTConnectionState m_state = ZOLTConnectionState::Idle;
    bool m_peerClosed = false;
    bool m_sendingClosed = false;
};

class ZOLTBufferedSocket;

// Receives the lines and state changes of a buffered socket.
class ZOLTBufferedSocketDataHandler {
public:
    virtual ~ZOLTBufferedSocketDataHandler() = default;
    // One complete line; length counts the delimiter. The bytes may be
    // changed in place and are discarded when the call returns.
    virtual void OnLine(ZOLTBufferedSocket& socket, char* line, size_t length) = 0;
    virtual void OnStateChange(ZOLTBufferedSocket& socket, ZOLTConnectionState oldState,
                               ZOLTConnectionState newState) = 0;
};

class ZOLTBufferedSocket {
public:
    static constexpr size_t kReadChunk = 1024;
    // Reading from the system pauses while this much waits undelivered; the
    // peer is held back by TCP instead of our memory growing.
    static constexpr size_t kMaxBufferedInput = 1 << 20;

    ZOLTBufferedSocket();
    ZOLTBufferedSocket(const ZOLTBufferedSocket&) = delete;
    ZOLTBufferedSocket& operator=(const ZOLTBufferedSocket&) = delete;

    // The handler is borrowed; it must outlive the socket or be reset.
    void SetHandler(ZOLTBufferedSocketDataHandler* handler) { m_handler = handler; }
    // An empty text sets the delimiter back to "\r\n".
    void SetDelimiter(std::string_view delimiter) { m_input.SetDelimiter(delimiter); }
    void SetMaxLineLength(size_t length) { m_input.SetMaxLineLength(length); }

    // Queues bytes; nothing is sent before the next poll.
    void Write(std::string_view bytes) { m_output.append(bytes); }
    void Connect(uint32_t address, uint16_t port);
    void Shutdown();
    void Abort();
    // Closes the sending direction once the output has been sent. Returns
    // false when it was closed at once, true when it waits for the output.
    bool Close();
    // One pass of sending, receiving and line delivery; at most maxLines
    // lines (-1: no limit). Returns the state afterwards.
    ZOLTConnectionState Poll(int maxLines);
    ZOLTConnectionState GetState();
    ZOLTSocketAddresses GetAddresses();
    struct BufferedSizes {
        size_t input = 0;
        size_t output = 0;
    };
    BufferedSizes GetBufferedSizes() const { return {m_input.BufferedSize(), m_output.size()}; }
    // Whether a whole line waits to be delivered by a later poll.
    bool HasCompleteLine() const { return m_input.HasCompleteLine(); }
    bool IsPeerClosed();
    // Received lines dropped for being longer than the maximum.
    uint64_t droppedLines() const { return m_input.droppedLines(); }
    void UpdateState();

private:
    void SendOutput();

    ZOLTSocket m_socket;
    ZOLTConnectionState m_lastState;
    LineSplitter m_input;
    std::string m_output;
    ZOLTBufferedSocketDataHandler* m_handler = nullptr;
    bool m_closeAfterFlush = false;
};
