// The socket layer against a plain loopback listener opened by the test,
// and the line splitter under it.
#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "net/LineSplitter.h"
#include "net/ZOLTSocket.h"
#include "tests/support/TestSupport.h"

namespace {

using State = ZOLTConnectionState;

// Copies each delivered line by its length into a string of its own, so a test can look at it
// after further polls, whatever the socket then does with its buffer. Both lists keep the order of
// the calls, which lets tests compare whole sequences.
class Recorder : public ZOLTBufferedSocketDataHandler {
public:
    void OnLine(ZOLTBufferedSocket&, char* line, size_t length) override { lines.emplace_back(line, length); }
    void OnStateChange(ZOLTBufferedSocket&, State oldState, State newState) override
    {
        // States are recorded by number, old before new. Tests match on that text: ">3" is a
        // change into Connected, and "3>4" is the change that leaves Disconnected behind.
        changes.push_back(std::to_string(int(oldState)) + ">" + std::to_string(int(newState)));
    }
    std::vector<std::string> lines;
    std::vector<std::string> changes;
};

// A listener on 127.0.0.1 and the one connection it accepts.
class Listener {
public:
    Listener()
    {
        // The listener must not block: Connect() calls accept4 in the same loop and thread that
        // polls the client socket, so an accept that waited would stop the client side too.
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // The zeroed address leaves the port at 0, so the kernel picks a free one at bind. That is
        // why getsockname has to read the address back before the port is known.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(m_listen, 4), 0);
        socklen_t size = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    ~Listener()
    {
        // The peer stays -1 in a test that never connects, and then there is nothing to close.
        if (peer >= 0)
            ::close(peer);
        ::close(m_listen);
    }
    // Connects the socket and accepts it here.
    void Connect(ZOLTBufferedSocket& socket)
    {
        // The address is passed in host byte order: 0x7F is 127, the first byte of the loopback
        // address.
        socket.Connect(0x7F000001, port);
        // One thread plays both ends, so each round tries the accept and then polls the client.
        // ASSERT_TRUE leaves only this helper when it fails; the calling test goes on.
        ASSERT_TRUE(test::WaitFor([&] {
            // Accepts once only. Later rounds keep the descriptor they have and just poll until
            // the socket itself reports Connected.
            if (peer < 0)
                peer = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            return peer >= 0 && socket.Poll(-1) == State::Connected;
        }));
    }
    // The accepted descriptor is a blocking one, so a single send takes all the bytes.
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
    // that would end the test program.
    void Send(const std::string& bytes) { ASSERT_EQ(::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())); }
    // Reads until the wanted byte count has arrived or the socket polls dry.
    std::string Read(ZOLTBufferedSocket& socket, size_t wanted, bool* endOfStream = nullptr)
    {
        std::string got;
        // Polling the socket is what makes it send, so every round polls before it receives. The
        // wait's result is not checked here: on a timeout the caller gets what has arrived, and
        // its own comparison fails.
        test::WaitFor([&] {
            socket.Poll(-1);
            char chunk[4096];
            // The peer blocks by default, so MSG_DONTWAIT is needed to come back and poll again. A
            // negative result just means another round; 0 means the other end has finished
            // sending.
            const ssize_t n = ::recv(peer, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0)
                got.append(chunk, static_cast<size_t>(n));
            if (n == 0 && endOfStream != nullptr)
                *endOfStream = true;
            // With endOfStream given, the byte count alone is not enough: the loop also waits for
            // the end. A wanted count of 0 then waits for the end alone.
            return got.size() >= wanted && (endOfStream == nullptr || *endOfStream);
        });
        return got;
    }
    // Closes one direction only. The socket under test sees the end of the stream, while the peer
    // can still receive what it sends.
    void CloseSending() { ::shutdown(peer, SHUT_WR); }
    uint16_t port = 0;
    int peer = -1;

private:
    int m_listen = -1;
};

// Polls until the predicate holds.
bool PollUntil(ZOLTBufferedSocket& socket, const std::function<bool()>& done, int maxLines = -1)
{
    // The predicate is checked after each poll, so at least one poll happens even if it already
    // holds.
    return test::WaitFor([&] {
        socket.Poll(maxLines);
        return done();
    });
}

TEST(Socket, LineHalvesArrivingApartAreDeliveredOnceWhole)
{
    Listener listener;
    ZOLTBufferedSocket socket;
    Recorder recorder;
    socket.SetHandler(&recorder);
    listener.Connect(socket);
    listener.Send("#TMABC:DE");
    socket.Poll(-1);
    // "#TMABC:DE" is 9 bytes. Waiting for all 9 to be buffered shows that the first half has
    // arrived, so the empty line list below means it was held back and not merely late.
    EXPECT_TRUE(test::WaitFor([&] { socket.Poll(-1); return socket.GetBufferedSizes().input == 9; }));
    EXPECT_TRUE(recorder.lines.empty());
    listener.Send("F:hi\r\nab\r\n");
    ASSERT_TRUE(PollUntil(socket, [&] { return recorder.lines.size() == 2; }));
    EXPECT_EQ(recorder.lines[0], "#TMABC:DEF:hi\r\n");
    EXPECT_EQ(recorder.lines[1], "ab\r\n") << "the delimiter is part of the line: length 4";
}

TEST(Socket, LinesBeyondThePollCapWaitForLaterPolls)
{
    Listener listener;
    ZOLTBufferedSocket socket;
    Recorder recorder;
    socket.SetHandler(&recorder);
    listener.Connect(socket);
    listener.Send("one\r\ntwo\r\nthree\r\n");
    ASSERT_TRUE(test::WaitFor([&] {
        socket.Poll(0);  // reads without delivering
        // 5 + 5 + 7 bytes, delimiters included. All three lines must be buffered before the capped
        // polls, or a short count could come from late data instead of the cap.
        return socket.GetBufferedSizes().input == 17;
    }));
    socket.Poll(2);
    EXPECT_EQ(recorder.lines.size(), 2u);
    socket.Poll(2);
    ASSERT_EQ(recorder.lines.size(), 3u);
    EXPECT_EQ(recorder.lines[2], "three\r\n");
}

TEST(Socket, OutputWaitsForTheConnectionAndThePoll)
{
    Listener listener;
    ZOLTBufferedSocket socket;
    // Written before there is any connection: the bytes have to be kept until a poll after
    // connecting can send them.
    socket.Write("early\r\n");
    listener.Connect(socket);
    EXPECT_EQ(listener.Read(socket, 7), "early\r\n");
    socket.Write("later\r\n");
    // Write only queues. The 7 bytes are still pending here and leave during the polls inside
    // Read.
    EXPECT_EQ(socket.GetBufferedSizes().output, 7u);
    EXPECT_EQ(listener.Read(socket, 7), "later\r\n");
}

TEST(Socket, CloseAfterFlush)
{
    Listener listener;
    ZOLTBufferedSocket socket;
    listener.Connect(socket);
    EXPECT_FALSE(socket.Close()) << "nothing pending: closed at once";
    bool ended = false;
    EXPECT_EQ(listener.Read(socket, 0, &ended), "");
    EXPECT_TRUE(ended);
    EXPECT_EQ(socket.GetState(), State::Connected) << "until the peer closes too";
    listener.CloseSending();
    EXPECT_TRUE(PollUntil(socket, [&] { return socket.GetState() == State::Disconnected; }));
    EXPECT_TRUE(socket.IsPeerClosed());
}

TEST(Socket, CloseWithPendingOutputWaitsForIt)
{
    Listener listener;
    ZOLTBufferedSocket socket;
    // The line is 20 bytes with its delimiter, the count that Read waits for below before it also
    // looks for the end of the stream.
    socket.Write("#DAEGLL_TWR:SERVER\r\n");
    // Not connected yet: the close must wait for the output.
    EXPECT_TRUE(socket.Close());
    listener.Connect(socket);
    bool ended = false;
    EXPECT_EQ(listener.Read(socket, 20, &ended), "#DAEGLL_TWR:SERVER\r\n");
    EXPECT_TRUE(ended);
}

TEST(Socket, PeerCloseEndsTheConnectionAfterItsLines)
{
    Listener listener;
    ZOLTBufferedSocket socket;
    Recorder recorder;
    socket.SetHandler(&recorder);
    listener.Connect(socket);
    listener.Send("last\r\n");
    // The line and the end of the stream may reach the socket together, so this checks that the
    // line is delivered before the state becomes Disconnected.
    listener.CloseSending();
    ASSERT_TRUE(PollUntil(socket, [&] { return socket.GetState() == State::Disconnected; }));
    EXPECT_EQ(recorder.lines, std::vector<std::string>{"last\r\n"});
    EXPECT_EQ(recorder.changes.back(), "3>4");
}

TEST(Socket, RefusedConnectFails)
{
    // A port that was just free: nothing listens there.
    uint16_t port = 0;
    {
        // The inner scope matters: its end destroys the listener and frees the port before the
        // connect is tried.
        Listener closed;
        port = closed.port;
    }
    ZOLTBufferedSocket socket;
    Recorder recorder;
    socket.SetHandler(&recorder);
    socket.Connect(0x7F000001, port);
    ASSERT_TRUE(PollUntil(socket, [&] { return socket.GetState() != State::Connecting; }));
    EXPECT_EQ(socket.GetState(), State::Failed);
    for (const std::string& change : recorder.changes)
        EXPECT_EQ(change.find(">3"), std::string::npos) << "never reported as connected";
}

TEST(Socket, OverlongLinesAreDroppedAndCounted)
{
    Listener listener;
    ZOLTBufferedSocket socket;
    Recorder recorder;
    socket.SetHandler(&recorder);
    listener.Connect(socket);
    // 10000 bytes without a delimiter, more than the socket will keep for one line. The line is
    // counted once however many reads it takes, and the next line must still come through.
    std::string bytes(10000, 'x');
    bytes.append("\r\nafter\r\n");
    listener.Send(bytes);
    ASSERT_TRUE(PollUntil(socket, [&] { return !recorder.lines.empty(); }));
    EXPECT_EQ(recorder.lines, std::vector<std::string>{"after\r\n"});
    EXPECT_EQ(socket.droppedLines(), 1u);
    EXPECT_LT(socket.GetBufferedSizes().input, 4096u);
}

TEST(Socket, ResolveHost)
{
    EXPECT_EQ(ResolveHost("127.0.0.1"), 0x7F000001u);
    EXPECT_EQ(ResolveHost("localhost"), 0x7F000001u);
    EXPECT_EQ(ResolveHost(""), 0u);
    // The .invalid domain is reserved and never resolves, so this exercises a failed lookup,
    // reported as 0.
    EXPECT_EQ(ResolveHost("no-such-host.invalid"), 0u);
    EXPECT_EQ(FormatIPv4(0x7F000001), "127.0.0.1");
}

// Takes complete lines until NextLine returns false, copying each one before the next call. An
// unfinished line stays in the splitter.
std::vector<std::string> Drain(LineSplitter& splitter)
{
    std::vector<std::string> lines;
    char* line = nullptr;
    size_t length = 0;
    while (splitter.NextLine(line, length))
        lines.emplace_back(line, length);
    return lines;
}

TEST(LineSplitter, DelimiterSplitAcrossAppends)
{
    LineSplitter splitter;
    splitter.Append("abc\r", 4);
    EXPECT_TRUE(Drain(splitter).empty());
    splitter.Append("\nde\r\n", 5);
    EXPECT_EQ(Drain(splitter), (std::vector<std::string>{"abc\r\n", "de\r\n"}));
    EXPECT_EQ(splitter.BufferedSize(), 0u);
}

TEST(LineSplitter, ReadsFilledInPlace)
{
    // Reads of changing sizes land in the splitter's room, each committed
    // only in part: what lies past a commit must never show in a line.
    const std::string stream = "first line\r\nsecond\r\n\r\na third one, longer than any read\r\nlast\r\n";
    LineSplitter splitter;
    std::vector<std::string> lines;
    size_t step = 1;
    for (size_t at = 0; at < stream.size();) {
        const size_t take = std::min(step, stream.size() - at);
        char* room = splitter.AppendRoom(16);
        // Fills the whole room with '\n' before the real bytes go in. If a commit ends in '\r', a
        // search running past it would find a false delimiter.
        std::memset(room, '\n', 16);
        std::memcpy(room, stream.data() + at, take);
        splitter.CommitAppend(take);
        at += take;
        // The read sizes run 1, 3, 5, 7, 2, 4, 6, 8 and then repeat from 3. They stay below the 16
        // bytes of room and cut the stream at varied places, delimiters included.
        step = step % 7 + 2;
        for (std::string& line : Drain(splitter))
            lines.push_back(std::move(line));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"first line\r\n", "second\r\n", "\r\n",
                                                "a third one, longer than any read\r\n", "last\r\n"}));
    EXPECT_EQ(splitter.BufferedSize(), 0u);
}

// The buffer grows for a backlog and gives the memory back once the
// backlog has been handled, keeping a partial line it holds.
TEST(LineSplitter, BufferGrownForABacklogShrinksAgain)
{
    LineSplitter splitter;
    const std::string line = std::string(98, 'x') + "\r\n";
    for (int i = 0; i < 10000; ++i) {
        // Each round asks for 1024 bytes of room but commits only the 100 of one line, so 10000
        // rounds leave a backlog of 1,000,000 bytes.
        char* room = splitter.AppendRoom(1024);
        std::memcpy(room, line.data(), line.size());
        splitter.CommitAppend(line.size());
    }
    splitter.Append("part", 4);
    ASSERT_GE(splitter.BufferSize(), 4 * LineSplitter::kLargeBuffer);
    EXPECT_EQ(Drain(splitter).size(), 10000u);
    // The drain leaves only "part" behind. The size is checked after this request for room, and
    // the line completed below shows that those four bytes survived.
    char* room = splitter.AppendRoom(1024);
    EXPECT_LE(splitter.BufferSize(), LineSplitter::kLargeBuffer);
    std::memcpy(room, "ial\r\n", 5);
    splitter.CommitAppend(5);
    EXPECT_EQ(Drain(splitter), std::vector<std::string>{"partial\r\n"});
}

// A shrink while lines still wait behind some handed out: the smaller buffer
// holds every waiting byte, and the search for the next delimiter starts
// where the first waiting line now begins.
TEST(LineSplitter, AShrinkKeepsTheLinesStillWaiting)
{
    LineSplitter splitter;
    const std::string line = std::string(998, 'x') + "\r\n";
    auto lines = [&](int count) {
        std::string bytes;
        for (int i = 0; i < count; ++i)
            bytes += line;
        return bytes;
    };
    const std::string backlog = lines(2000);
    splitter.Append(backlog.data(), backlog.size());
    ASSERT_EQ(Drain(splitter).size(), 2000u);
    // Too much at once for a shrink; then a third of it handed out.
    const std::string burst = lines(300);
    // 300 lines of 1000 bytes. Taking 100 of them leaves 200,000 bytes waiting behind the part
    // already handed out.
    splitter.Append(burst.data(), burst.size());
    char* taken = nullptr;
    size_t length = 0;
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(splitter.NextLine(taken, length));
    // Measured just before the append, so the comparison below ties the shrink to that one call.
    const size_t before = splitter.BufferSize();
    splitter.Append("last\r\n", 6);
    ASSERT_LT(splitter.BufferSize(), before) << "the buffer was made smaller";
    EXPECT_GE(splitter.BufferSize(), splitter.BufferedSize());
    std::vector<std::string> expected(200, line);
    expected.push_back("last\r\n");
    EXPECT_EQ(Drain(splitter), expected);
}

TEST(LineSplitter, LengthLimit)
{
    LineSplitter splitter;
    splitter.SetMaxLineLength(8);
    // The limit counts the text without its delimiter: 8 characters pass although the line takes
    // 10 bytes.
    const std::string exact = "12345678\r\n";
    splitter.Append(exact.data(), exact.size());
    EXPECT_EQ(Drain(splitter), std::vector<std::string>{exact}) << "exactly the limit is kept";
    // An over-long line arriving in small pieces is never held whole.
    for (int i = 0; i < 100; ++i) {
        splitter.Append("xxxxx", 5);
        EXPECT_TRUE(Drain(splitter).empty());
        // The bound is the limit of 8 plus one byte, the room a full-length line needs when only
        // the '\r' of its delimiter has come.
        EXPECT_LE(splitter.BufferedSize(), 9u);
    }
    // The delimiter of the dropped line is itself split. The '\r' must be remembered while
    // dropping, or the '\n' that follows would not end the line and "ok" would be lost with it.
    splitter.Append("x\r", 2);
    EXPECT_TRUE(Drain(splitter).empty());
    splitter.Append("\nok\r\n", 5);
    EXPECT_EQ(Drain(splitter), std::vector<std::string>{"ok\r\n"});
    EXPECT_EQ(splitter.droppedLines(), 1u);
}

// Streams cut into reads: what lines come out, and how many were dropped.
TEST(LineSplitter, StreamsAndTheirLines)
{
    struct Row {
        const char* note;
        // Each entry is one Append followed by a drain, so the splitter has to decide on partial
        // data between the entries.
        std::vector<std::string> reads;
        std::string delimiter;
        size_t maxLength;
        std::vector<std::string> lines;
        uint64_t dropped;
    };
    // The last two rows meet at the limit of 8. After "12345678\r" the splitter holds 9 bytes but
    // must wait, as the '\r' may begin the delimiter; "123456789\r" has 9 characters before it and
    // is dropped.
    const Row rows[] = {
        {"a lone CR belongs to its line", {"x\ry\r\n\r\rz\r\n"}, "\r\n", 64, {"x\ry\r\n", "\r\rz\r\n"}, 0},
        {"a longer delimiter, its first byte in a line", {"a<|b<|>c<|>"}, "<|>", 64, {"a<|b<|>", "c<|>"}, 0},
        {"a longer delimiter split across reads", {"ab<", "|", ">cd<|", ">"}, "<|>", 64, {"ab<|>", "cd<|>"}, 0},
        {"a line of the limit whose delimiter comes apart", {"12345678\r", "\n"}, "\r\n", 8, {"12345678\r\n"}, 0},
        {"one byte over the limit, its delimiter apart", {"123456789\r", "\nok\r\n"}, "\r\n", 8, {"ok\r\n"}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        LineSplitter splitter;
        splitter.SetDelimiter(row.delimiter);
        splitter.SetMaxLineLength(row.maxLength);
        std::vector<std::string> lines;
        for (const std::string& read : row.reads) {
            splitter.Append(read.data(), read.size());
            for (std::string& line : Drain(splitter))
                lines.push_back(std::move(line));
        }
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(splitter.droppedLines(), row.dropped);
        EXPECT_EQ(splitter.BufferedSize(), 0u);
    }
}

TEST(LineSplitter, TellsAWaitingLineWithoutTakingIt)
{
    LineSplitter splitter;
    splitter.SetMaxLineLength(4);
    splitter.Append("ab\r", 3);
    EXPECT_FALSE(splitter.HasCompleteLine());
    splitter.Append("\n", 1);
    EXPECT_TRUE(splitter.HasCompleteLine());
    EXPECT_TRUE(splitter.HasCompleteLine()) << "asking takes nothing";
    EXPECT_EQ(Drain(splitter), std::vector<std::string>{"ab\r\n"});
    EXPECT_FALSE(splitter.HasCompleteLine());
    // The end of a line being dropped is no line of its own.
    splitter.Append("toolong", 7);
    // Seven characters exceed the limit of 4. Draining before the delimiter arrives makes the
    // splitter start dropping while the line is still unfinished.
    EXPECT_TRUE(Drain(splitter).empty());
    splitter.Append("\r\n", 2);
    EXPECT_FALSE(splitter.HasCompleteLine());
    splitter.Append("ok\r\n", 4);
    EXPECT_TRUE(splitter.HasCompleteLine());
    EXPECT_EQ(Drain(splitter), std::vector<std::string>{"ok\r\n"});
}

TEST(LineSplitter, EmptyDelimiterMeansCrLf)
{
    LineSplitter splitter;
    splitter.SetDelimiter("|");
    splitter.Append("a|b\r\n", 5);
    // "b\r\n" holds no '|', so it stays buffered. It is then split by the delimiter set
    // afterwards, which shows that a change applies to bytes already held.
    EXPECT_EQ(Drain(splitter), std::vector<std::string>{"a|"});
    splitter.SetDelimiter("");
    EXPECT_EQ(splitter.delimiter(), "\r\n");
    EXPECT_EQ(Drain(splitter), std::vector<std::string>{"b\r\n"});
}

}  // namespace
