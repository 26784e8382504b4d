/*
 * Turns the callbacks of a session into text that tests compare, and plays the server on the other
 * end of a loopback connection. The callbacks format their arguments with small helpers and hand
 * them to Record, which finds the recorder through the user pointer and appends one string to
 * calls; Take joins and empties that list. The server's sockets do not block, and its waiting
 * methods poll the session in the same loop, so both ends advance without a second thread.
 * LoggedInSession runs the steps in the order they need: login data, connect, accept, connected
 * state, greeting, then the two answers.
 */
#include "tests/net/SessionRecorder.h"

#include <arpa/inet.h>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace test {
namespace {

// std::to_chars writes the shortest digits that read back as the same double, whatever the locale,
// so 51.5 stays 51.5 without trailing zeros. It adds no terminating zero, which is why the string
// ends at result.ptr.
std::string Number(double value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value + 0.0);  // no "-0"
    return std::string(buffer, result.ptr);
}

// Building a std::string from a null pointer is undefined, so null gets a text of its own; that
// also keeps it apart from an empty string in the expected calls.
std::string Text(const char* text)
{
    return text == nullptr ? "(null)" : text;
}

// Shared by the three callbacks that carry a PositionReport, so a change of order here changes the
// expected texts of all three.
std::string Position(const PositionReport& r)
{
    return Number(r.latitude) + "," + Number(r.longitude) + "," + std::to_string(r.altitude) + "," +
           std::to_string(r.pressureDifference) + "," + std::to_string(r.groundSpeed) + "," +
           Number(r.heading) + "," + Number(r.bank) + "," + Number(r.pitch) + "," + std::to_string(r.squawk) +
           "," + std::to_string(r.transponderMode) + "," + std::to_string(r.rating);
}

// The list alternates keys and values and ends with a null in a key's place. Stepping by two means
// that a null value does not end it but is written as (null): VERSION, 1, SECPOS, null, null gives
// VERSION=1,SECPOS=(null).
std::string Pairs(KeyValueList pairs)
{
    std::string text;
    for (size_t i = 0; pairs[i] != nullptr; i += 2)
        text += (i ? "," : "") + std::string(pairs[i]) + "=" + Text(pairs[i + 1]);
    return text;
}

std::string Ints(const int* values, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + std::to_string(values[i]);
    return text;
}

// The fold appends the parts from left to right. They have to be strings already: callers pass
// numbers through std::to_string or Number, and pointers that may be null through Text.
template <typename... Parts>
void Record(void* user, const char* slot, const Parts&... parts)
{
    std::string call = slot;
    ((call += "|" + std::string(parts)), ...);
    static_cast<SessionRecorder*>(user)->calls.push_back(call);
}

}  // namespace

// The lambdas capture nothing and get this recorder back as their user pointer, so it must stay at
// its address while lines are dispatched. Enumerators are written as numbers, which ties the
// expected texts to their values.
SessionRecorder::SessionRecorder(ZOLTSession& s)
{
    using S = ZOLTSession;
    using State = ZOLTConnectionState;
    s.SetStateChangedCallback([](S&, State o, State n, void* u) {
        Record(u, "StateChanged", std::to_string(int(o)), std::to_string(int(n)));
    }, this);
    s.SetTextMessageCallback([](S&, const char* f, const char* t, const char* x, void* u) {
        Record(u, "TextMessage", Text(f), Text(t), Text(x));
    }, this);
    // The count is not written by itself; it shows in how many values the list has.
    s.SetFrequencyMessageCallback([](S&, const char* f, int n, const int* q, const char* x, void* u) {
        Record(u, "FrequencyMessage", Text(f), Ints(q, n), Text(x));
    }, this);
    s.SetPilotPositionCallback([](S&, const char* c, const PositionReport& r, void* u) {
        Record(u, "PilotPosition", Text(c), Position(r));
    }, this);
    s.SetPackedPositionCallback([](S&, const char* c, const PositionReport& r, void* u) {
        Record(u, "PackedPosition", Text(c), Position(r));
    }, this);
    s.SetTildePositionCallback([](S&, const char* c, const PositionReport& r, void* u) {
        Record(u, "TildePosition", Text(c), Position(r));
    }, this);
    s.SetAtcPositionCallback([](S&, const char* c, const ATCPositionReport& r, void* u) {
        Record(u, "AtcPosition", Text(c),
               std::to_string(r.frequency) + "," + std::to_string(r.facility) + "," +
                   std::to_string(r.visRange) + "," + std::to_string(r.rating) + "," + Number(r.latitude) +
                   "," + Number(r.longitude) + "," + std::to_string(r.altitude));
    }, this);
    s.SetKillCallback([](S&, const char* r, void* u) { Record(u, "Kill", Text(r)); }, this);
    s.SetPingReplyCallback([](S&, const char* f, int seconds, void* u) {
        Record(u, "PingReply", Text(f), std::to_string(seconds));
    }, this);
    // The flight rules are written as a character code, so 'I' appears as 73.
    s.SetFlightPlanReceivedCallback([](S&, const char* c, const FlightPlanFields& p, void* u) {
        Record(u, "FlightPlanReceived", Text(c),
               std::to_string(p.flightRules) + "," + Text(p.aircraftType) + "," + std::to_string(p.trueAirspeed) +
                   "," + Text(p.departure) + "," + std::to_string(p.estimatedDepartureTime) + "," +
                   std::to_string(p.actualDepartureTime) + "," + Text(p.cruiseAltitude) + "," +
                   Text(p.destination) + "," + std::to_string(p.hoursEnroute) + "," +
                   std::to_string(p.minutesEnroute) + "," + std::to_string(p.hoursFuel) + "," +
                   std::to_string(p.minutesFuel) + "," + Text(p.alternate) + "," + Text(p.remarks) + "," +
                   Text(p.route));
    }, this);
    s.SetHandoffRequestCallback([](S&, const char* f, const char* a, void* u) {
        Record(u, "HandoffRequest", Text(f), Text(a));
    }, this);
    s.SetHandoffAcceptedCallback([](S&, const char* t, const char* f, const char* a, void* u) {
        Record(u, "HandoffAccepted", Text(t), Text(f), Text(a));
    }, this);
    s.SetHandoffCancelledCallback([](S&, const char* f, const char* a, void* u) {
        Record(u, "HandoffCancelled", Text(f), Text(a));
    }, this);
    s.SetMetarReplyCallback([](S&, const char* r, void* u) { Record(u, "MetarReply", Text(r)); }, this);
    s.SetMetarRequestCallback([](S&, const char* f, const char* st, void* u) {
        Record(u, "MetarRequest", Text(f), Text(st));
    }, this);
    // Filling this slot also changes what the session sends: it answers CAPS queries while a
    // client query callback is set.
    s.SetClientQueryCallback([](S&, const char* f, ClientQueryType t, void* u) {
        Record(u, "ClientQuery", Text(f), std::to_string(int(t)));
    }, this);
    s.SetClientResponseCallback([](S&, const char* f, ClientQueryType t, const char* a, const char* b, void* u) {
        Record(u, "ClientResponse", Text(f), std::to_string(int(t)), Text(a), Text(b));
    }, this);
    s.SetCapabilitiesCallback([](S&, const char* f, KeyValueList p, void* u) {
        Record(u, "Capabilities", Text(f), Pairs(p));
    }, this);
    s.SetAtisLineCallback([](S&, const char* f, char k, const char* x, void* u) {
        Record(u, "AtisLine", Text(f), std::to_string(int(k)), Text(x));
    }, this);
    // The array comes without a length, so the 8 here, like the 24, 10 and 4 in the callbacks
    // below, is the number of values the session has to supply.
    s.SetTdDataCallback([](S&, const int* v, int last, void* u) {
        Record(u, "TdData", Ints(v, 8), std::to_string(last));
    }, this);
    s.SetServerErrorCallback([](S&, int code, const char* m, const char* p, void* u) {
        Record(u, "ServerError", std::to_string(code), Text(m), Text(p));
    }, this);
    s.SetWdDataCallback([](S&, const int* v, void* u) { Record(u, "WdData", Ints(v, 24)); }, this);
    // The float is widened to double before it is written, so a value without an exact binary form
    // shows extra digits: 0.1f becomes 0.10000000149011612.
    s.SetCdDataCallback([](S&, const int* ten, const int* four, int one, float f, void* u) {
        Record(u, "CdData", Ints(ten, 10), Ints(four, 4), std::to_string(one), Number(f));
    }, this);
    s.SetPrivateMessageCallback([](S&, const char* f, const char* x, void* u) {
        Record(u, "PrivateMessage", Text(f), Text(x));
    }, this);
    s.SetPlaneInfoOtherCallback([](S&, const char* f, const char* x, void* u) {
        Record(u, "PlaneInfoOther", Text(f), Text(x));
    }, this);
    s.SetPlaneInfoRequestCallback([](S&, const char* f, void* u) { Record(u, "PlaneInfoRequest", Text(f)); }, this);
    s.SetPlaneInfoCallback([](S&, const char* f, KeyValueList p, void* u) {
        Record(u, "PlaneInfo", Text(f), Pairs(p));
    }, this);
    s.SetPilotDeletedCallback([](S&, const char* c, void* u) { Record(u, "PilotDeleted", Text(c)); }, this);
    s.SetAtcDeletedCallback([](S&, const char* c, void* u) { Record(u, "AtcDeleted", Text(c)); }, this);
    s.SetReconnectRequestCallback([](S&, const char* x, void* u) { Record(u, "ReconnectRequest", Text(x)); }, this);
    s.SetIpcQueryCallback([](S&, const char* f, const char* x, int a, int b, void* u) {
        Record(u, "IpcQuery", Text(f), Text(x), std::to_string(a), std::to_string(b));
    }, this);
    s.SetCcpValueCallback([](S&, const char* f, const char* a, CcpValueKey k, const char* v, void* u) {
        Record(u, "CcpValue", Text(f), Text(a), std::to_string(int(k)), Text(v));
    }, this);
    s.SetLandlineCallback([](S&, const char* f, int column, int row, const char* x, int n, void* u) {
        Record(u, "Landline", Text(f), std::to_string(column), std::to_string(row), Text(x), std::to_string(n));
    }, this);
    s.SetTrackOperationCallback([](S&, const char* f, const char* a, TrackOperationCode op, void* u) {
        Record(u, "TrackOperation", Text(f), Text(a), std::to_string(int(op)));
    }, this);
    s.SetBreakStateCallback([](S&, const char* f, bool on, void* u) {
        Record(u, "BreakState", Text(f), on ? "1" : "0");
    }, this);
    s.SetStatusQueryCallback([](S&, const char* f, void* u) { Record(u, "StatusQuery", Text(f)); }, this);
    s.SetStatusReplyCallback([](S&, const char* f, void* u) { Record(u, "StatusReply", Text(f)); }, this);
    // A null ends the notes. The counter lives outside the loop because the count is written too:
    // it tells no notes, 0[], from a single empty one, 1[]. The notes "a" and "b c" give 2[a,b c].
    s.SetStripPushCallback([](S&, const char* f, const char* a, int type, const char* const* notes, void* u) {
        std::string list;
        size_t i = 0;
        for (; notes[i] != nullptr; ++i)
            list += (i ? "," : "") + std::string(notes[i]);
        Record(u, "StripPush", Text(f), Text(a), std::to_string(type), std::to_string(i) + "[" + list + "]");
    }, this);
    s.SetHelpRequestCallback([](S&, const char* f, bool on, const char* m, void* u) {
        Record(u, "HelpRequest", Text(f), on ? "1" : "0", Text(m));
    }, this);
}

// No calls give an empty string, which is what tests expect after a refused line.
std::string SessionRecorder::Take()
{
    std::string text;
    for (size_t i = 0; i < calls.size(); ++i)
        text += (i ? " / " : "") + calls[i];
    calls.clear();
    return text;
}

RawServer::RawServer()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so test runs side by side do not collide.
    // getsockname below reads back which one it was and therefore has to come after bind.
    address.sin_port = 0;
    int on = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // EXPECT is used because gtest's ASSERT macros return from the function, which a constructor
    // does not allow.
    EXPECT_EQ(::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(m_listen, 4), 0);
    socklen_t size = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
}

RawServer::~RawServer()
{
    if (m_client >= 0)
        ::close(m_client);
    if (m_listen >= 0)
        ::close(m_listen);
}

// accept4 gives -1 as long as no client is waiting, and the next round tries again. The
// non-blocking flag is asked for here too, because on Linux an accepted socket does not take it
// over from the listening one, and Drain relies on it to stop.
bool RawServer::Accept(ZOLTSession& session)
{
    return WaitFor([&] {
        session.Poll();
        m_client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        return m_client >= 0;
    });
}

void RawServer::Send(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // send may take just part of the bytes, hence the loop over the rest. MSG_NOSIGNAL turns a
        // write to a closed connection into an error return, where SIGPIPE would by default end
        // the test program.
        const ssize_t sent = ::send(m_client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EAGAIN)
            continue;
        ASSERT_GT(sent, 0) << "send to the client failed";
        done += static_cast<size_t>(sent);
    }
}

// A result of 0 means that the client closed its direction in good order. A negative one, such as
// EAGAIN when nothing has arrived yet, ends the loop without setting the flag.
void RawServer::Drain()
{
    char chunk[4096];
    while (true) {
        const ssize_t got = ::recv(m_client, chunk, sizeof chunk, 0);
        if (got == 0)
            m_clientClosed = true;
        if (got <= 0)
            break;
        m_buffer.append(chunk, static_cast<size_t>(got));
    }
}

// One read can bring several lines or half of one. The first whole line is cut off and the rest
// stays in m_buffer for the next call: "AB", CR LF, "C" returns AB and keeps C. If the deadline
// passes first, the result is empty and the partial line is kept.
std::optional<std::string> RawServer::ReadLine(ZOLTSession& session, std::chrono::milliseconds deadline)
{
    std::optional<std::string> line;
    WaitFor(
        [&] {
            session.Poll();
            Drain();
            const size_t end = m_buffer.find("\r\n");
            if (end == std::string::npos)
                return false;
            line = m_buffer.substr(0, end);
            m_buffer.erase(0, end + 2);
            return true;
        },
        deadline);
    return line;
}

// Bytes that arrive ahead of the close go into m_buffer, so ReadLine can still hand out those
// lines afterwards.
bool RawServer::WaitForClientClose(ZOLTSession& session, std::chrono::milliseconds deadline)
{
    return WaitFor(
        [&] {
            session.Poll();
            Drain();
            return m_clientClosed;
        },
        deadline);
}

// The -1 keeps the destructor from closing the same descriptor number again, which by then could
// belong to something else.
void RawServer::CloseClient()
{
    if (m_client >= 0)
        ::close(m_client);
    m_client = -1;
}

// These values come back in the lines the send tests expect: the name and the numbers 1 and 3 in
// $ID, the revision at the end of #AA, and the last string in the CAPS answers. Change both places
// together.
std::unique_ptr<ZOLTSession> MakeTestSession(int protocolRevision)
{
    return ZOLTSession::Create("PYM 1.3.0", 1, 3, "", protocolRevision, ClientIdentity{},
                               "VERSION=1:SECPOS=1:ATCINFO=1:MODELDESC=1:OBSPILOT=1");
}

// The login values reappear in the expected #AA line, and the rating 5 also takes the place of the
// one handed to SendAtcPosition.
Status SetTestLogin(ZOLTSession& session, uint16_t port)
{
    return session.SetAtcLogin("127.0.0.1", port, "1234567", "token.abc", {"EGLL_TWR", "Jane Doe", 5});
}

LoggedInSession::LoggedInSession() : session(MakeTestSession())
{
    EXPECT_TRUE(SetTestLogin(*session, server.port()).ok());
    EXPECT_TRUE(session->Connect());
    EXPECT_TRUE(server.Accept(*session));
    // An accepted connection on the server's side does not yet mean that the session has noticed
    // it, so the session is polled until its state says so, and the greeting goes out after that.
    EXPECT_TRUE(WaitFor([&] {
        session->Poll();
        return session->GetState() == ZOLTConnectionState::Connected;
    }));
    server.Send("$DISERVER:CLIENT:VATSIM FSD V3.43:" + serverChallenge + "\r\n");
    // Lines are handed out in the order they were sent, $ID before #AA. A missed deadline leaves
    // an empty string, which a later comparison reports.
    identificationLine = server.ReadLine(*session).value_or("");
    loginLine = server.ReadLine(*session).value_or("");
}

}  // namespace test
