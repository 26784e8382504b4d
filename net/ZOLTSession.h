#pragma once
// The client end of the network's line protocol. The session owns the
// connection's buffered socket, logs in as a controller (with the challenge
// exchange that proves it is a known client program), turns every received
// line into a call of one of its callback slots with the fields converted,
// answers a few queries by itself, and formats every packet it sends.
//
// Single-threaded: the owner polls it from the user-interface thread, every
// callback runs inside Poll, and callbacks may call senders and Disconnect.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/ClientIdentity.h"
#include "net/ZOLTSessionTypes.h"
#include "net/ZOLTSocket.h"
#include "util/Result.h"

class ZOLTSession final : public ZOLTBufferedSocketDataHandler {
public:
    static constexpr uint16_t kDefaultPort = 6809;
    static constexpr int kLinesPerPoll = 100;
    // A server that has not completed the login by then is given up.
    static constexpr int64_t kLoginTimeoutMs = 30'000;
    // One formatted piece of an outgoing line; a longer piece drops its packet.
    static constexpr size_t kMaxPieceLength = 1023;
    // Own challenges still waiting for the server's answer.
    static constexpr size_t kMaxOutstandingChallenges = 32;
    // The longest line a server takes, CR LF included; it cuts longer ones,
    // so a longer line is not sent at all.
    static constexpr size_t kMaxLineLength = 4096;

    // A new session in state Idle. The identity is copied.
    static std::unique_ptr<ZOLTSession> Create(std::string clientName, int majorVersion, int minorVersion,
                                               std::string simulatorVersion, int protocolRevision,
                                               const ClientIdentity& identity, std::string capabilities);
    ~ZOLTSession() override;
    ZOLTSession(const ZOLTSession&) = delete;
    ZOLTSession& operator=(const ZOLTSession&) = delete;

    static bool StartNetworking();

    // The network's servers take callsigns of capitals, digits, '_' and '-',
    // at most kMaxCallsignLength of them; the error says what is wrong.
    static Status CheckLoginCallsign(std::string_view callsign);

    struct AtcLoginDetails {
        std::string callsign;
        std::string realName;
        int rating = 0;
    };
    // Sets the controller login; refused while connecting or connected, for
    // a callsign that CheckLoginCallsign refuses and for texts that do not
    // fit into a packet field (a ':' or a line break).
    Status SetAtcLogin(const std::string& host, uint16_t port, const std::string& cid, const std::string& password,
                       const AtcLoginDetails& details);

    // Replaces the client program's identity (the network-issued id, key and
    // key slices) for the next login; refused while connecting or connected.
    Status SetClientIdentity(const ClientIdentity& identity);

    // Starts a connection (states Idle, Disconnected and Failed only); false
    // when the host does not resolve. What follows arrives through
    // StateChanged: Connecting, then Connected once the login is complete.
    bool Connect();
    // Ends the connection: while connecting (or before the login is
    // complete) at once; when logged in, "#DA" goes out and the sending
    // direction closes after the output. A delay above 0 forces the end
    // that many seconds later; 0 forces it at once; below 0 waits for the
    // server to close.
    void Disconnect(int delaySeconds);
    // Sends what is queued and handles up to kLinesPerPoll received lines.
    // Returns how many it handled: kLinesPerPoll says that more may wait.
    int Poll();
    // Sends what is queued now (the answers to lines just handled) and
    // takes no line; nothing inside a poll.
    void SendQueued();
    // The connection's state; Connected as soon as the socket is, before the
    // login is complete (StateChanged reports Connected only after it).
    ZOLTConnectionState GetState() const { return m_state; }
    bool IsLoginComplete() const { return m_loginComplete; }

    const std::string& clientName() const { return m_clientName; }
    const std::string& callsign() const { return m_callsign; }
    const std::string& realName() const { return m_realName; }
    int rating() const { return m_rating; }
    int protocolRevision() const { return m_protocolRevision; }
    // Our own address: the socket's local address, or what the server
    // reported in its "IP" answer.
    const std::string& ownAddress() const { return m_ownAddress; }

    struct Counters {
        uint64_t oversizeLines = 0;   // received lines over the length limit, dropped
        // Bad callsigns, server packets from others, and values not to be
        // used: control bytes in a ping, numbers that are nan or infinite.
        uint64_t refusedPackets = 0;
    };
    Counters GetCounters() const;

    // The callback slots; setting one replaces what was there.
    void SetStateChangedCallback(decltype(ZOLTSessionCallbacks::StateChanged)::Function function, void* userData);
    void SetTextMessageCallback(decltype(ZOLTSessionCallbacks::TextMessage)::Function function, void* userData);
    void SetFrequencyMessageCallback(decltype(ZOLTSessionCallbacks::FrequencyMessage)::Function function,
                                     void* userData);
    void SetPilotPositionCallback(decltype(ZOLTSessionCallbacks::PilotPosition)::Function function, void* userData);
    void SetPackedPositionCallback(decltype(ZOLTSessionCallbacks::PackedPosition)::Function function, void* userData);
    void SetTildePositionCallback(decltype(ZOLTSessionCallbacks::TildePosition)::Function function, void* userData);
    void SetAtcPositionCallback(decltype(ZOLTSessionCallbacks::AtcPosition)::Function function, void* userData);
    void SetKillCallback(decltype(ZOLTSessionCallbacks::Kill)::Function function, void* userData);
    void SetPingReplyCallback(decltype(ZOLTSessionCallbacks::PingReply)::Function function, void* userData);
    void SetFlightPlanReceivedCallback(decltype(ZOLTSessionCallbacks::FlightPlanReceived)::Function function,
                                       void* userData);
    void SetHandoffRequestCallback(decltype(ZOLTSessionCallbacks::HandoffRequest)::Function function, void* userData);
    void SetHandoffAcceptedCallback(decltype(ZOLTSessionCallbacks::HandoffAccepted)::Function function,
                                    void* userData);
    void SetHandoffCancelledCallback(decltype(ZOLTSessionCallbacks::HandoffCancelled)::Function function,
                                     void* userData);
    void SetMetarReplyCallback(decltype(ZOLTSessionCallbacks::MetarReply)::Function function, void* userData);
    void SetMetarRequestCallback(decltype(ZOLTSessionCallbacks::MetarRequest)::Function function, void* userData);
    void SetClientQueryCallback(decltype(ZOLTSessionCallbacks::ClientQuery)::Function function, void* userData);
    void SetClientResponseCallback(decltype(ZOLTSessionCallbacks::ClientResponse)::Function function, void* userData);
    void SetCapabilitiesCallback(decltype(ZOLTSessionCallbacks::Capabilities)::Function function, void* userData);
    void SetAtisLineCallback(decltype(ZOLTSessionCallbacks::AtisLine)::Function function, void* userData);
    void SetTdDataCallback(decltype(ZOLTSessionCallbacks::TdData)::Function function, void* userData);
    void SetServerErrorCallback(decltype(ZOLTSessionCallbacks::ServerError)::Function function, void* userData);
    void SetWdDataCallback(decltype(ZOLTSessionCallbacks::WdData)::Function function, void* userData);
    void SetCdDataCallback(decltype(ZOLTSessionCallbacks::CdData)::Function function, void* userData);
    void SetPrivateMessageCallback(decltype(ZOLTSessionCallbacks::PrivateMessage)::Function function, void* userData);
    void SetPlaneInfoOtherCallback(decltype(ZOLTSessionCallbacks::PlaneInfoOther)::Function function, void* userData);
    void SetPlaneInfoRequestCallback(decltype(ZOLTSessionCallbacks::PlaneInfoRequest)::Function function,
                                     void* userData);
    void SetPlaneInfoCallback(decltype(ZOLTSessionCallbacks::PlaneInfo)::Function function, void* userData);
    void SetPilotDeletedCallback(decltype(ZOLTSessionCallbacks::PilotDeleted)::Function function, void* userData);
    void SetAtcDeletedCallback(decltype(ZOLTSessionCallbacks::AtcDeleted)::Function function, void* userData);
    void SetReconnectRequestCallback(decltype(ZOLTSessionCallbacks::ReconnectRequest)::Function function,
                                     void* userData);
    void SetIpcQueryCallback(decltype(ZOLTSessionCallbacks::IpcQuery)::Function function, void* userData);
    void SetCcpValueCallback(decltype(ZOLTSessionCallbacks::CcpValue)::Function function, void* userData);
    void SetLandlineCallback(decltype(ZOLTSessionCallbacks::Landline)::Function function, void* userData);
    void SetTrackOperationCallback(decltype(ZOLTSessionCallbacks::TrackOperation)::Function function, void* userData);
    void SetBreakStateCallback(decltype(ZOLTSessionCallbacks::BreakState)::Function function, void* userData);
    void SetStatusQueryCallback(decltype(ZOLTSessionCallbacks::StatusQuery)::Function function, void* userData);
    void SetStatusReplyCallback(decltype(ZOLTSessionCallbacks::StatusReply)::Function function, void* userData);
    void SetStripPushCallback(decltype(ZOLTSessionCallbacks::StripPush)::Function function, void* userData);
    void SetHelpRequestCallback(decltype(ZOLTSessionCallbacks::HelpRequest)::Function function, void* userData);

    // Senders. Each queues one line (some in several pieces) with our
    // callsign as sender and returns the number of characters queued: 0
    // when there is no connection or the login is not complete (the line is
    // dropped), -1 when a piece would exceed kMaxPieceLength or the line
    // kMaxLineLength, or when a callsign field (sender, recipient, aircraft,
    // controller) holds a ':' or a control byte (nothing is queued). Line
    // breaks inside the texts become blanks, so one call never sends two lines.
    int SendAtcPosition(const ATCPositionReport& report);
    int SendSecondaryCentre(int index, double latitude, double longitude);
    int SendText(std::string_view to, std::string_view text);
    // The longest text that SendText to that addressee can carry.
    size_t TextRoom(std::string_view to) const;
    // The longest text that SendFrequencyText can carry.
    static size_t FrequencyTextRoom() { return kMaxPieceLength - 3; }
    // Radio text to frequencies in kHz; nothing for an empty list.
    int SendFrequencyText(std::span<const int> frequencies, std::string_view text);
    // The callsign asked about (FlightPlan, Atc: empty for none) or asked.
    int SendClientQuery(ClientQueryType type, std::string_view callsign);
    // Answers of kinds Frequency, Atis (as private text), RealName and
    // Capabilities; other kinds send nothing.
    int SendClientResponse(ClientQueryType type, std::string_view to, std::string_view text);
    int SendAtisLine(std::string_view to, char kind, std::string_view text);
    // The longest text that SendAtisLine to that addressee can carry.
    size_t AtisLineRoom(std::string_view to) const;
    int SendHandoff(std::string_view controller, std::string_view aircraft);
    // The direct answer to the offering controller and the broadcast that
    // the aircraft changed hands.
    int SendHandoffAccept(std::string_view offeringController, std::string_view aircraft);
    int SendHandoffCancel(std::string_view controller, std::string_view aircraft);
    // InitiateTrack, DropTrack and WhoHas are broadcast; the others go to the
    // controller and are not sent without one.
    int SendTrackOperation(TrackOperationCode operation, std::string_view aircraft, std::string_view controller);
    // To the controller, or broadcast when controller is empty.
    int SendCcpValue(CcpValueKey key, std::string_view aircraft, std::string_view value,
                     std::string_view controller);
    int SendBreak(bool on);
    int SendHelpRequest(bool on, std::string_view message);
    int SendStatusQuery(std::string_view controller);
    // To the callsign, or broadcast when it is empty.
    int SendVersionQuery(std::string_view callsign);
    int SendStripPush(std::string_view controller, std::string_view aircraft, int stripType,
                      std::span<const std::string> annotations);
    // Whether that strip push fits into one line (each piece and the whole
    // line within their limits), whether connected or not.
    bool StripPushFits(std::string_view controller, std::string_view aircraft, int stripType,
                       std::span<const std::string> annotations) const;
    // The amendment goes as one line of up to kMaxLineLength characters; its
    // fields may be longer than a piece.
    int SendFlightPlanAmendment(std::string_view aircraft, const FlightPlanFields& plan);
    // The characters of that line, CR LF included, whether connected or not.
    size_t FlightPlanAmendmentLength(std::string_view aircraft, const FlightPlanFields& plan) const;
    int SendMetarRequest(std::string_view station);
    int SendPlaneInfoRequest(std::string_view pilot);
    int SendPing(std::string_view callsign);
    int SendKill(std::string_view callsign, std::string_view reason);
    int SendGhost(std::string_view callsign);

    // The socket handler.
    void OnLine(ZOLTBufferedSocket& socket, char* line, size_t length) override;
    void OnStateChange(ZOLTBufferedSocket& socket, ZOLTConnectionState oldState,
                       ZOLTConnectionState newState) override;

    // Dispatches one received line (CR LF included in length), changing its
    // bytes in place. The socket handler calls it for every line of the
    // connection; the fuzzer and the benchmark feed it directly.
    void DispatchLine(char* line, size_t length);

private:
    class Line;
    enum class LineKind { Login, Normal };
    using Fields = std::span<char* const>;
    struct ReceiveRow;
    static const ReceiveRow kReceiveTable[];

    ZOLTSession(std::string clientName, int majorVersion, int minorVersion, std::string simulatorVersion,
                int protocolRevision, const ClientIdentity& identity, std::string capabilities);

    int Queue(Line& line, LineKind kind = LineKind::Normal);
    Line AmendmentLine(std::string_view aircraft, const FlightPlanFields& plan) const;
    Line StripPushLine(std::string_view controller, std::string_view aircraft, int stripType,
                       std::span<const std::string> annotations) const;
    int SendIdentification(std::string_view ownChallenge);
    int SendLogin();
    int SendChallengeAnswer(std::string_view answer);
    int SendChallenge(std::string_view challenge);
    int SendDelete();
    int SendPong(std::string_view to, std::string_view value);
    int SendStatusReply(std::string_view to);
    int SendClientInformation(std::string_view to);

    void NormaliseIdentity();
    void ReportState(ZOLTConnectionState newState);
    void ResetLogin();

    bool AcceptCallsigns(std::initializer_list<const char*> callsigns);
    bool AcceptFromServer(const char* from);

    void OnTextMessageLine(Fields fields);
    void OnAtcPositionLine(Fields fields);
    void OnKillLine(Fields fields);
    void OnPingLine(Fields fields);
    void OnPongLine(Fields fields);
    void OnFlightPlanLine(Fields fields);
    void OnAmendmentLine(Fields fields);
    void OnHandoffLine(Fields fields);
    void OnHandoffAcceptLine(Fields fields);
    void OnMetarReplyLine(Fields fields);
    void OnMetarRequestLine(Fields fields);
    void OnClientQueryLine(Fields fields);
    void OnClientResponseLine(Fields fields);
    void OnServerErrorLine(Fields fields);
    void OnTdLine(Fields fields);
    void OnWdLine(Fields fields);
    void OnCdLine(Fields fields);
    void OnPrivateCoordinationLine(Fields fields);
    void OnPlaneInfoLine(Fields fields);
    void OnAtcDeleteLine(Fields fields);
    void OnPilotDeleteLine(Fields fields);
    void OnServerIdentificationLine(Fields fields);
    void OnIdentificationLine(Fields fields);
    void OnChallengeLine(Fields fields);
    void OnChallengeAnswerLine(Fields fields);
    void OnReconnectLine(Fields fields);
    // A coordination message: the sender and the fields from its name on.
    void OnCoordination(const char* from, Fields fields);
    // A pilot position line, the text after its prefix, read in place.
    void OnPositionText(char* text, size_t length, const decltype(ZOLTSessionCallbacks::PilotPosition)& slot);
    KeyValueList CollectPairs(Fields fields, bool upperCaseKeys);

    // Identity of the client program.
    std::string m_clientName;
    std::string m_simulatorVersion;
    int m_majorVersion;
    int m_minorVersion;
    int m_protocolRevision;
    ClientIdentity m_identity;
    std::string m_capabilities;

    // The login.
    std::string m_host;
    uint16_t m_port = kDefaultPort;
    std::string m_cid;
    std::string m_password;
    std::string m_callsign;
    std::string m_realName;
    int m_rating = 0;
    std::string m_ownAddress = "127.0.0.1";

    // The challenge exchange.
    std::string m_serverChainSeed;
    std::string m_serverChainKey;
    std::string m_clientChainSeed;
    std::string m_clientChainKey;
    std::deque<std::string> m_expectedAnswers;

    double m_lastSentLatitude = 0;
    double m_lastSentLongitude = 0;
    int m_lastSentAltitude = 0;

    ZOLTConnectionState m_state = ZOLTConnectionState::Idle;
    // An end of the connection not yet reported: lines received before it
    // are delivered first.
    std::optional<ZOLTConnectionState> m_pendingEnd;
    ZOLTConnectionState m_reportedState = ZOLTConnectionState::Idle;
    bool m_loginComplete = false;
    std::unique_ptr<ZOLTBufferedSocket> m_connection;
    // Connections replaced from inside a callback of their own poll; freed
    // once that poll has returned.
    std::vector<std::unique_ptr<ZOLTBufferedSocket>> m_retired;
    bool m_inPoll = false;
    int m_linesThisPoll = 0;
    int64_t m_connectStartMs = 0;
    int64_t m_forcedEndStartMs = 0;
    int64_t m_forcedEndDelayMs = 0;  // 0: no forced end pending

    ZOLTSessionCallbacks m_callbacks;
    uint64_t m_refusedPackets = 0;
    uint64_t m_retiredOversizeLines = 0;

    // Scratch storage reused from line to line, so dispatch does not allocate.
    std::vector<char*> m_fields;
    std::vector<int> m_frequencies;
    std::vector<const char*> m_pointers;
};
