/*
 * Runs a controller's connection from stored login to closed socket, including the challenge
 * exchange in which client and server check each other. SetAtcLogin stores the login, Connect
 * opens a fresh socket, and the owner then calls Poll repeatedly; the socket answers through
 * OnStateChange and OnLine. Two states are kept: m_state follows the socket, while m_reportedState
 * is what the StateChanged callback has been told, and they differ while a login is under way.
 * Callbacks may call back into the session, so a socket replaced during a poll is kept until that
 * poll has finished.
 */
#include "net/ZOLTSession.h"

#include <cassert>

#include "net/Challenge.h"
#include "platform/Clock.h"

namespace {

// Whether a login text fits into its packet field unchanged.
Status CheckLoginText(const char* what, const std::string& text, size_t maxLength)
{
    // The limit is in bytes and inclusive: with a limit of 255, a text of 255 bytes passes and one
    // of 256 is refused.
    if (text.size() > maxLength)
        return Error{std::string(what) + " is too long (at most " + std::to_string(maxLength) + " characters)."};
    // The explicit length of 4 makes the NUL part of the searched set; without it the set would
    // end before the NUL.
    if (text.find_first_of(std::string_view(":\r\n\0", 4)) != std::string::npos)
        return Error{std::string(what) + " must not contain ':' or line breaks."};
    return Status::Ok();
}

}  // namespace

// The constructor is private, so std::make_unique could not reach it. No socket exists until
// Connect.
std::unique_ptr<ZOLTSession> ZOLTSession::Create(std::string clientName, int majorVersion, int minorVersion,
                                                 std::string simulatorVersion, int protocolRevision,
                                                 const ClientIdentity& identity, std::string capabilities)
{
    return std::unique_ptr<ZOLTSession>(new ZOLTSession(std::move(clientName), majorVersion, minorVersion,
                                                        std::move(simulatorVersion), protocolRevision, identity,
                                                        std::move(capabilities)));
}

ZOLTSession::ZOLTSession(std::string clientName, int majorVersion, int minorVersion, std::string simulatorVersion,
                         int protocolRevision, const ClientIdentity& identity, std::string capabilities)
    : m_clientName(std::move(clientName)),
      m_simulatorVersion(std::move(simulatorVersion)),
      m_majorVersion(majorVersion),
      m_minorVersion(minorVersion),
      m_protocolRevision(protocolRevision),
      m_identity(identity),
      m_capabilities(std::move(capabilities))
{
    NormaliseIdentity();
}

// Runs wherever m_identity is assigned, so the challenge code can rely on a key that is neither
// empty nor longer than 32. A key of 40 characters keeps its first 32; one of 20 stays at 20,
// without padding.
void ZOLTSession::NormaliseIdentity()
{
    // The key is a text of at most 32 digits; without one, 32 zeros.
    if (m_identity.clientKey.empty())
        m_identity.clientKey.assign(32, '0');
    if (m_identity.clientKey.size() > 32)
        m_identity.clientKey.resize(32);
}

Status ZOLTSession::SetClientIdentity(const ClientIdentity& identity)
{
    // The chain seeds come from the key at login, but OnChallengeLine reads the client id and key
    // slices afresh for each challenge. Changing them in mid-connection would mix two identities
    // in one chain.
    if (m_state == ZOLTConnectionState::Connecting || m_state == ZOLTConnectionState::Connected)
        return Error{"The client identity cannot change while connected."};
    m_identity = identity;
    NormaliseIdentity();
    return Status::Ok();
}

ZOLTSession::~ZOLTSession()
{
    // After a callback returns, Poll goes on using the members, so destroying the session there
    // would leave it working on freed memory.
    assert(!m_inPoll && "a session must not be destroyed from inside its own poll");
    if (m_connection)
        m_connection->SetHandler(nullptr);
}

bool ZOLTSession::StartNetworking()
{
    // The leading :: selects the free function; without it the method would call itself.
    return ::StartNetworking();
}

Status ZOLTSession::CheckLoginCallsign(std::string_view callsign)
{
    if (callsign.empty())
        return Error{"Callsign is empty."};
    if (callsign.size() > kMaxCallsignLength)
        return Error{"Callsign is too long (at most " + std::to_string(kMaxCallsignLength) + " characters)."};
    for (char c : callsign) {
        // Lower-case letters are refused, not converted, so the caller must capitalise first. The
        // permitted set also keeps out ':' and line breaks, which would break up the packet.
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return Error{"Callsign may hold only the letters A to Z, digits, '_' and '-'."};
    }
    return Status::Ok();
}

Status ZOLTSession::SetAtcLogin(const std::string& host, uint16_t port, const std::string& cid,
                                const std::string& password, const AtcLoginDetails& details)
{
    if (m_state == ZOLTConnectionState::Connecting || m_state == ZOLTConnectionState::Connected)
        return Error{"The login cannot change while connected."};
    // All four checks run before anything is stored, so a refused login leaves the previous one
    // whole; the first failure in this order is returned. With pieces of 1023 characters the
    // limits are 255 for the real name and CID and 511 for the password. Host, port and rating are
    // not checked here.
    for (const Status& check : {CheckLoginCallsign(details.callsign),
                                CheckLoginText("Real name", details.realName, kMaxPieceLength / 4),
                                CheckLoginText("CID", cid, kMaxPieceLength / 4),
                                CheckLoginText("Password", password, kMaxPieceLength / 2)}) {
        if (!check.ok())
            return check;
    }
    m_host = host;
    m_port = port;
    m_cid = cid;
    m_password = password;
    m_callsign = details.callsign;
    m_realName = details.realName;
    m_rating = details.rating;
    return Status::Ok();
}

// Clears what belongs to a single connection and keeps credentials and identity, so Connect can
// log in again with them. Expected answers left from an earlier connection would make the new
// server's first answer look wrong.
void ZOLTSession::ResetLogin()
{
    m_loginComplete = false;
    m_serverChainSeed.clear();
    m_serverChainKey.clear();
    m_clientChainSeed.clear();
    m_clientChainKey.clear();
    m_expectedAnswers.clear();
}

bool ZOLTSession::Connect()
{
    if (m_state == ZOLTConnectionState::Connecting || m_state == ZOLTConnectionState::Connected)
        return false;
    // The old socket's dropped lines are added to the running total before it goes, and its
    // handler is removed so that it can no longer call this session.
    if (m_connection) {
        m_retiredOversizeLines += m_connection->droppedLines();
        m_connection->SetHandler(nullptr);
        // Inside a callback of its own poll the old connection is still in use.
        if (m_inPoll)
            m_retired.push_back(std::move(m_connection));
        m_connection.reset();
    }
    // The old connection is already gone at this point, so a failed lookup leaves the session
    // without a socket and m_state as it was.
    const uint32_t address = ResolveHost(m_host);
    if (address == 0)
        return false;
    // A forced end or a held-back end of the previous connection must not strike the new one.
    m_forcedEndDelayMs = 0;
    m_pendingEnd.reset();
    ResetLogin();
    // Taken after the host lookup, so a slow lookup does not use up the time allowed for the
    // login.
    m_connectStartMs = MonotonicMs();
    m_connection = std::make_unique<ZOLTBufferedSocket>();
    m_connection->SetHandler(this);
    m_connection->SetDelimiter("\r\n");
    // Older revisions log in without the handshake: the line goes out as
    // soon as the socket connects.
    if (m_protocolRevision < 100)
        SendLogin();
    m_connection->Connect(address, m_port);
    m_ownAddress = FormatIPv4(m_connection->GetAddresses().localAddress);
    // A socket that could not even be made reports no change of its own.
    const ZOLTConnectionState now = m_connection->GetState();
    // If the handler has already heard the change, both values agree and it is not reported twice.
    if (now != m_state)
        OnStateChange(*m_connection, m_state, now);
    return true;
}

void ZOLTSession::Disconnect(int delaySeconds)
{
    if (!m_connection)
        return;
    // Before the login is complete there is nothing to log off from.
    if (m_state == ZOLTConnectionState::Connecting ||
        (m_state == ZOLTConnectionState::Connected && !m_loginComplete)) {
        m_connection->Shutdown();
        return;
    }
    if (m_state != ZOLTConnectionState::Connected)
        return;
    // Only the deadline is noted here, 5 seconds becoming 5000 ms; Poll carries it out, so the
    // owner must keep polling. A negative delay sets no deadline.
    if (delaySeconds > 0) {
        m_forcedEndStartMs = MonotonicMs();
        m_forcedEndDelayMs = int64_t(delaySeconds) * 1000;
    }
    // The log-off line has to be queued before Close ends the sending direction.
    SendDelete();
    m_connection->Close();
    if (delaySeconds == 0 && m_connection)
        m_connection->Shutdown();
}

int ZOLTSession::Poll()
{
    if (m_inPoll || !m_connection)
        return 0;
    m_inPoll = true;
    m_linesThisPoll = 0;
    const int64_t now = MonotonicMs();
    // The delay is cleared before Shutdown so that the forced end fires once.
    if (m_forcedEndDelayMs > 0 && now - m_forcedEndStartMs >= m_forcedEndDelayMs) {
        m_forcedEndDelayMs = 0;
        m_connection->Shutdown();
    }
    // A connected socket still counts as logging in until m_loginComplete is set. With a start at
    // 1,000 ms, the first poll at or after 31,000 ms aborts it.
    if (!m_loginComplete &&
        (m_state == ZOLTConnectionState::Connecting || m_state == ZOLTConnectionState::Connected) &&
        now - m_connectStartMs >= kLoginTimeoutMs) {
        m_connection->Abort();
    }
    // The pointer is tested again because a StateChanged callback may have called Connect, which
    // leaves no socket when the host does not resolve.
    if (m_connection)
        m_connection->Poll(kLinesPerPoll);
    // Delivers the end that OnStateChange held back, once the last whole line is out. With 250
    // lines waiting and 100 handled per poll, the third poll reports it.
    if (m_connection && m_pendingEnd && !m_connection->HasCompleteLine())
        OnStateChange(*m_connection, m_state, *m_pendingEnd);
    // Only now has the socket's own Poll returned, so the connections retired by callbacks can be
    // freed.
    m_inPoll = false;
    m_retired.clear();
    // An ended connection goes once every whole line it holds has been
    // delivered; a partial line left by the peer can never complete.
    if (m_connection) {
        const ZOLTConnectionState state = m_connection->GetState();
        if ((state == ZOLTConnectionState::Disconnected || state == ZOLTConnectionState::Failed) &&
            !m_connection->HasCompleteLine()) {
            // GetCounters adds the live socket's count to this total, so the count must move over
            // before the socket is destroyed.
            m_retiredOversizeLines += m_connection->droppedLines();
            m_connection->SetHandler(nullptr);
            m_connection.reset();
        }
    }
    return m_linesThisPoll;
}

void ZOLTSession::SendQueued()
{
    if (m_inPoll || !m_connection)
        return;
    m_connection->Poll(0);
}

ZOLTSession::Counters ZOLTSession::GetCounters() const
{
    Counters counters;
    counters.oversizeLines = m_retiredOversizeLines + (m_connection ? m_connection->droppedLines() : 0);
    counters.refusedPackets = m_refusedPackets;
    return counters;
}

void ZOLTSession::ReportState(ZOLTConnectionState newState)
{
    // The new state is stored before the callback runs, so a nested change starts from the right
    // value. The slot is copied so that a callback may replace it while function and user data
    // stay paired.
    const ZOLTConnectionState old = m_reportedState;
    m_reportedState = newState;
    const auto slot = m_callbacks.StateChanged;
    if (slot.function != nullptr)
        slot.function(*this, old, newState, slot.userData);
}

void ZOLTSession::OnStateChange(ZOLTBufferedSocket& socket, ZOLTConnectionState, ZOLTConnectionState newState)
{
    // A change from a socket that Connect has since replaced must not touch the state of the new
    // one.
    if (&socket != m_connection.get())
        return;
    const int value = static_cast<int>(newState);
    // Values 1 to 4 pass unchanged; 5 and any number outside the enumeration become Failed.
    if (value < 1 || value > 4)
        newState = ZOLTConnectionState::Failed;
    if (newState == m_state)
        return;
    // What the server sent before it closed (a kill's reason, an error) is
    // heard before the end of the connection.
    if ((newState == ZOLTConnectionState::Disconnected || newState == ZOLTConnectionState::Failed) &&
        socket.HasCompleteLine()) {
        // m_state stays as it is meanwhile, so GetState does not yet show the end and Connect is
        // still refused. Poll calls this method again when no whole line is left.
        m_pendingEnd = newState;
        return;
    }
    m_pendingEnd.reset();
    m_state = newState;
    if (newState == ZOLTConnectionState::Disconnected || newState == ZOLTConnectionState::Failed)
        m_loginComplete = false;
    if (newState == ZOLTConnectionState::Connected) {
        // A connect that completed at once is still heard as connecting first.
        if (m_reportedState != ZOLTConnectionState::Connecting)
            ReportState(ZOLTConnectionState::Connecting);
        // Connected is reported by the login handshake; until then the
        // connection counts as connecting.
        if (m_protocolRevision >= 100)
            return;
        // Older revisions have no server identification to wait for, so a connected socket
        // completes their login.
        m_loginComplete = true;
    }
    ReportState(newState);
}

void ZOLTSession::OnLine(ZOLTBufferedSocket& socket, char* line, size_t length)
{
    if (&socket != m_connection.get())
        return;
    // Counted before dispatch, so a line that is then refused still counts towards Poll's result.
    ++m_linesThisPoll;
    DispatchLine(line, length);
}

void ZOLTSession::OnServerIdentificationLine(Fields fields)
{
    if (m_protocolRevision < 100 || !AcceptFromServer(fields[0]))
        return;
    const ClientIdentity& id = m_identity;
    // The caller must supply at least four fields; the fourth is the server's challenge. Seed and
    // key start equal: the seed stays fixed for the connection, while the key moves on with each
    // challenge.
    m_serverChainSeed = ChallengeAnswer(id.clientKey, fields[3], id.clientId, id.keySlices);
    m_serverChainKey = m_serverChainSeed;
    const std::string ownChallenge = MakeChallenge();
    m_clientChainSeed = ChallengeAnswer(id.clientKey, ownChallenge, id.clientId, id.keySlices);
    m_clientChainKey = m_clientChainSeed;
    SendIdentification(ownChallenge);
    SendLogin();
    // Set as soon as the login is queued, without waiting for a reply, and before the callback,
    // since senders drop their lines until the login is complete.
    m_loginComplete = true;
    m_reportedState = ZOLTConnectionState::Connected;
    const auto slot = m_callbacks.StateChanged;
    if (slot.function != nullptr)
        slot.function(*this, ZOLTConnectionState::Connecting, ZOLTConnectionState::Connected, slot.userData);
}

void ZOLTSession::OnChallengeLine(Fields fields)
{
    // Challenges are answered only once the login has set up the chains.
    if (m_protocolRevision < 100 || !AcceptFromServer(fields[0]) || !m_loginComplete)
        return;
    const ClientIdentity& id = m_identity;
    // The answer uses the current key, and the next key is then made from the fixed seed and that
    // answer. So the first answer comes from the seed itself, and the second from ChainNext(seed,
    // first answer).
    const std::string answer = ChallengeAnswer(m_serverChainKey, fields[2], id.clientId, id.keySlices);
    SendChallengeAnswer(answer);
    m_serverChainKey = ChainNext(m_serverChainSeed, answer);
    const std::string ownChallenge = MakeChallenge();
    SendChallenge(ownChallenge);
    // Our own chain moves on when the challenge is sent, not when its answer arrives, so several
    // open challenges each have the answer that fits their own key.
    std::string expected = ChallengeAnswer(m_clientChainKey, ownChallenge, id.clientId, id.keySlices);
    m_clientChainKey = ChainNext(m_clientChainSeed, expected);
    // Every challenge still unanswered is kept: the server answers them in
    // order, and its answer may cross a newer challenge of ours.
    if (m_expectedAnswers.size() == kMaxOutstandingChallenges)
        m_expectedAnswers.pop_front();
    m_expectedAnswers.push_back(std::move(expected));
}

void ZOLTSession::OnChallengeAnswerLine(Fields fields)
{
    if (!AcceptFromServer(fields[0]))
        return;
    const std::string_view answer = fields[2];
    // With nothing outstanding, only an empty answer is accepted; any other text counts as a
    // mismatch, as does a wrong answer to the oldest open challenge.
    if (m_expectedAnswers.empty() ? answer.empty() : answer == m_expectedAnswers.front()) {
        if (!m_expectedAnswers.empty())
            m_expectedAnswers.pop_front();
        return;
    }
    const auto slot = m_callbacks.TextMessage;
    if (slot.function != nullptr)
        slot.function(*this, "SERVER", m_callsign.c_str(),
                      "ERROR: the server you are connected to is not a VATSIM server.", slot.userData);
    // The message goes out first, so the user hears the reason before the connection ends. If the
    // server does not close it, Poll forces the end after 5 seconds.
    Disconnect(5);
}

// The slot setters.
#define PYM_SESSION_SETTER(Slot)                                                                                 \
    void ZOLTSession::Set##Slot##Callback(decltype(ZOLTSessionCallbacks::Slot)::Function function, void* userData) \
    {                                                                                                            \
        m_callbacks.Slot = {function, userData};                                                                 \
    }
// A new slot needs a member in ZOLTSessionCallbacks, a declaration in the class and a line here; a
// name missing from either does not compile. Passing a null function switches off StateChanged and
// TextMessage reports, which test for it before calling.
PYM_SESSION_SETTER(StateChanged)
PYM_SESSION_SETTER(TextMessage)
PYM_SESSION_SETTER(FrequencyMessage)
PYM_SESSION_SETTER(PilotPosition)
PYM_SESSION_SETTER(PackedPosition)
PYM_SESSION_SETTER(TildePosition)
PYM_SESSION_SETTER(AtcPosition)
PYM_SESSION_SETTER(Kill)
PYM_SESSION_SETTER(PingReply)
PYM_SESSION_SETTER(FlightPlanReceived)
PYM_SESSION_SETTER(HandoffRequest)
PYM_SESSION_SETTER(HandoffAccepted)
PYM_SESSION_SETTER(HandoffCancelled)
PYM_SESSION_SETTER(MetarReply)
PYM_SESSION_SETTER(MetarRequest)
PYM_SESSION_SETTER(ClientQuery)
PYM_SESSION_SETTER(ClientResponse)
PYM_SESSION_SETTER(Capabilities)
PYM_SESSION_SETTER(AtisLine)
PYM_SESSION_SETTER(TdData)
PYM_SESSION_SETTER(ServerError)
PYM_SESSION_SETTER(WdData)
PYM_SESSION_SETTER(CdData)
PYM_SESSION_SETTER(PrivateMessage)
PYM_SESSION_SETTER(PlaneInfoOther)
PYM_SESSION_SETTER(PlaneInfoRequest)
PYM_SESSION_SETTER(PlaneInfo)
PYM_SESSION_SETTER(PilotDeleted)
PYM_SESSION_SETTER(AtcDeleted)
PYM_SESSION_SETTER(ReconnectRequest)
PYM_SESSION_SETTER(IpcQuery)
PYM_SESSION_SETTER(CcpValue)
PYM_SESSION_SETTER(Landline)
PYM_SESSION_SETTER(TrackOperation)
PYM_SESSION_SETTER(BreakState)
PYM_SESSION_SETTER(StatusQuery)
PYM_SESSION_SETTER(StatusReply)
PYM_SESSION_SETTER(StripPush)
PYM_SESSION_SETTER(HelpRequest)
#undef PYM_SESSION_SETTER
