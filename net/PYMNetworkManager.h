#pragma once
// The network manager ties the one protocol session of the program to the
// rest of it: it connects (login token, automatic server choice, the server
// list), follows the connection's state with its messages and sounds, does
// the periodic network work of the frame tick, turns every received packet
// into model and window updates, and offers one sender per user action. It
// is the model's network (it installs itself as the model's ModelNetwork).
//
// User-interface thread only, except the server-list and version-check
// workers, which hand their results back through the installed UiTaskPoster.
// Nothing in it is a singleton: the handlers reach their manager through the
// session's user data and the other managers through the global pointers.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/ModelNetwork.h"
#include "net/ServerList.h"
#include "net/VersionCheck.h"
#include "net/WebServices.h"
#include "net/ZOLTConnectionState.h"
#include "net/ZOLTSessionTypes.h"

class ZOLTSession;
struct FlightPlan;

class PYMNetworkManager : public ModelNetwork {
public:
    // The network's servers all listen on this port.
    static constexpr uint16_t kServerPort = 6809;
    // A disconnect waits this long for the server to close, then ends the connection itself.
    static constexpr int kDisconnectGraceSeconds = 5;
    // The own position goes out when more than this many whole seconds have passed.
    static constexpr int64_t kOwnPositionInterval = 15;
    // The secondary visibility centres, when the server takes them.
    static constexpr int64_t kSecondaryCentreInterval = 60;
    // A sender that got an automatic reply gets no other one for this long.
    static constexpr int64_t kAutoReplyQuietSeconds = 60;
    // A tick polls the session again while each poll comes back with a full
    // batch of lines, for at most this many milliseconds.
    static constexpr int64_t kIntakeBudgetMs = 50;

    // Creates the session with the client program's identity, registers the
    // handlers, reads the user's own server file and installs itself as the
    // model's network.
    PYMNetworkManager();
    ~PYMNetworkManager() override;
    PYMNetworkManager(const PYMNetworkManager&) = delete;
    PYMNetworkManager& operator=(const PYMNetworkManager&) = delete;

    // ---- Connection ----

    // The connect sequence: login token, server address (the locator for
    // "AUTOMATIC"), client identity and login from the settings, then the
    // session's connect. Blocks for the two web requests. Failures go to the
    // radio history; what follows arrives as state changes.
    void Connect();
    // The user's disconnect: logs off and closes once the output is sent;
    // ends the connection itself when the server has not closed within
    // kDisconnectGraceSeconds. A reconnect the server asked for is forgotten.
    void Disconnect();
    // The session is connected (true before the login is complete, too).
    bool IsConnected() const;
    // The state the session last reported.
    ZOLTConnectionState GetConnectionState() const { return state; }
    // The periodic work of every tenth frame tick: a pending reconnect, the
    // own position, the secondary centres, and TakeInLines.
    void OnTick();
    // The lines that wait, handled batch after batch in the session's order
    // (for at most kIntakeBudgetMs), and the answers sent at once. The tick
    // does it, and the display manager between the frames of a redraw, so
    // that slow frames do not hold the intake back.
    void TakeInLines();
    // Tests point the manager at a loopback server's port.
    void SetServerPort(uint16_t port) { serverPort = port; }

    // ---- Flags and values ----

    bool IsValidAtc() override { return validAtc; }
    bool IsBreakRequested() const { return breakRequested; }
    bool IsRejectingPilotMessages() const { return rejectingPilotMessages; }
    bool IsRejectingAllMessages() const { return rejectingAllMessages; }
    std::string GetAutoReply() const { return autoReply; }
    bool IsHelpRequested() const { return helpRequested; }
    std::string GetHelpMessage() const { return helpMessage; }
    std::string GetPendingInfoCallsign() const { return pendingInfoCallsign; }
    std::string GetLogoffTime() const { return logoffTime; }
    bool IsReconnectPending() const { return reconnectPending; }
    int64_t GetConnectTime() override { return connectTime; }
    void SetConnectTime(int64_t seconds) { connectTime = seconds; }
    void SetConnectedSeconds(int32_t seconds) { connectedSeconds = seconds; }
    // The earlier connections' seconds plus the running one's.
    int32_t GetConnectedSeconds() override;
    void ResetConnectedTime() override;
    // The next tick sends the secondary centres (a centre changed).
    void ResetSecondaryCentreTimer() { lastSecondaryCentreTime = 0; }
    void SetServerCapability(const std::string& key, const std::string& value);
    // Empty when the server did not report the key.
    std::string GetServerCapability(const std::string& key) const;

    // ---- Server list and workers ----

    // Where worker results go: the program installs wx CallAfter. Until one
    // is installed they wait in a queue that RunPostedTasks empties.
    void SetUiTaskPoster(UiTaskPoster poster);
    // Runs the queued worker results, in order; the number run.
    int RunPostedTasks();
    // The session loading starts both while IsServerListLoaded is false.
    void StartServerListDownload();
    void StartVersionCheck();
    // Never waits: false while a download runs.
    bool IsServerListLoaded();
    // Empties the list, then every server ident in ascending order.
    void GetServerIdents(std::vector<std::string>& idents) const;
    void AddServer(const std::string& address, const std::string& ident);
    void LoadServerFile(ServerFileKind kind);
    ServerList& GetServerList() { return servers; }
    // Waits for the workers (shutdown and tests).
    void WaitForWorkers();

    // ---- Coordination about aircraft ----

    void SendHandoffOffer(const std::string& aircraft, const std::string& controller) override;
    void SendHandoffAccept(const std::string& aircraft, const std::string& offerer) override;
    void SendHandoffCancel(const std::string& aircraft, const std::string& controller) override;
    void SendInitiateTrack(const std::string& aircraft) override;
    void SendDropTrack(const std::string& aircraft) override;
    void SendWhoHas(const std::string& aircraft) override;
    void SendPointOut(const std::string& aircraft, const std::string& controller);
    void SendScratchpad(const std::string& aircraft, const std::string& text) override;
    void SendVoiceType(const std::string& aircraft, const std::string& letter) override;
    // Codes 0 to 9999 only: the "BC" broadcast and "<aircraft> SET %04d" to "FP".
    void SendBeaconCode(const std::string& aircraft, int16_t code) override;
    void SendFinalAltitude(const std::string& aircraft, int32_t altitude) override;
    void SendTempAltitude(const std::string& aircraft, int32_t altitude) override;
    // The answer to a who-has about my track: "IH", "TA", "VT", "BC" (the
    // assigned code, when there is one) and "SC" to the asker.
    void SendTrackState(const std::string& aircraft, const std::string& asker) override;
    // The plan as one line; a plan too long for one line is refused with
    // the reason shown (false).
    bool SendAmendedFlightPlan(const std::string& aircraft, const FlightPlan& plan) override;
    void SendStripPush(const std::string& aircraft, const std::string& controller, int stripType,
                       const std::vector<std::string>& annotations);

    // ---- Queries ----

    void RequestFlightPlan(const std::string& aircraft) override;
    void RequestFrequency(const std::string& callsign);
    void RequestInfo(const std::string& callsign);
    void RequestAtis(const std::string& controller);
    void RequestRealName(const std::string& callsign) override;
    void RequestAtcValidity(const std::string& callsign) override;
    void RequestMetar(const std::string& station);
    void RequestPlaneInfo(const std::string& pilot) override;
    void SendStatusQuery(const std::string& controller) override;
    void SendPing(const std::string& callsign);
    // Only for a supervisor or administrator rating or the privileged member
    // id; true when the query went out (false also when not logged in).
    bool SendVersionQuery(const std::string& callsign);

    // ---- Text ----

    // To a callsign, "*" (everyone), "*S" (supervisors) or "FP". A text too
    // long for one line is not sent: the error says so (false).
    bool SendTextMessage(const std::string& to, const std::string& text) override;
    // These four are false, like SendTextMessage, only when the text was too
    // long for one line (the error says so).
    bool SendBroadcastMessage(const std::string& text);
    bool SendWallop(const std::string& text);
    // On every transmit frequency of the comms panel; only as valid ATC.
    bool SendRadioText(const std::string& text);
    // On the controllers' channel.
    bool SendAtcChannelMessage(const std::string& text);
    // "SELCAL AB-CD" as radio text, while connected.
    void SendSelcal(const std::string& code);
    // The ATIS of the settings to the asking callsign.
    void SendAtisReply(const std::string& asker);

    // ---- Supervisor commands ----

    void SendKill(const std::string& callsign, const std::string& reason);
    void SendGhost(const std::string& text);

    // ---- The controller's own state ----

    void SendAtcPosition();
    void ToggleBreakRequest(bool on);
    void SendBreakState();
    void ToggleHelpRequest(bool on, const std::string& message);
    void SetRejectPilotMessages(bool on, const std::string& autoReplyText);
    void RejectAllMessages(const std::string& autoReplyText);
    // The information reply of this callsign re-centres the main scope.
    void SetPendingInfoCallsign(const std::string& callsign) { pendingInfoCallsign = callsign; }
    void SetLogoffTime(const std::string& text) { logoffTime = text; }

    ZOLTSession& session() { return *m_session; }

private:
    // The session's callback slots.
    static void OnStateChanged(ZOLTSession& session, ZOLTConnectionState oldState, ZOLTConnectionState newState,
                               void* manager);
    static void OnTextMessage(ZOLTSession& session, const char* from, const char* to, const char* text,
                              void* manager);
    static void OnFrequencyMessage(ZOLTSession& session, const char* from, int count, const int* frequencies,
                                   const char* text, void* manager);
    static void OnPilotPosition(ZOLTSession& session, const char* callsign, const PositionReport& report,
                                void* manager);
    static void OnTildePosition(ZOLTSession& session, const char* callsign, const PositionReport& report,
                                void* manager);
    static void OnAtcPosition(ZOLTSession& session, const char* callsign, const ATCPositionReport& report,
                              void* manager);
    static void OnKill(ZOLTSession& session, const char* reason, void* manager);
    static void OnPingReply(ZOLTSession& session, const char* from, int seconds, void* manager);
    static void OnFlightPlan(ZOLTSession& session, const char* callsign, const FlightPlanFields& fields,
                             void* manager);
    static void OnHandoffRequest(ZOLTSession& session, const char* from, const char* aircraft, void* manager);
    static void OnHandoffAccepted(ZOLTSession& session, const char* to, const char* from, const char* aircraft,
                                  void* manager);
    static void OnHandoffCancelled(ZOLTSession& session, const char* from, const char* aircraft, void* manager);
    static void OnMetarReply(ZOLTSession& session, const char* report, void* manager);
    static void OnClientQuery(ZOLTSession& session, const char* from, ClientQueryType type, void* manager);
    static void OnClientResponse(ZOLTSession& session, const char* from, ClientQueryType type, const char* first,
                                 const char* second, void* manager);
    static void OnCapabilities(ZOLTSession& session, const char* from, KeyValueList pairs, void* manager);
    static void OnAtisLine(ZOLTSession& session, const char* from, char kind, const char* text, void* manager);
    static void OnServerError(ZOLTSession& session, int code, const char* message, const char* parameter,
                              void* manager);
    static void OnPrivateMessage(ZOLTSession& session, const char* from, const char* field, void* manager);
    static void OnPlaneInfoOther(ZOLTSession& session, const char* from, const char* field, void* manager);
    static void OnPlaneInfo(ZOLTSession& session, const char* from, KeyValueList pairs, void* manager);
    static void OnPilotDeleted(ZOLTSession& session, const char* callsign, void* manager);
    static void OnAtcDeleted(ZOLTSession& session, const char* callsign, void* manager);
    static void OnReconnectRequest(ZOLTSession& session, const char* field, void* manager);
    static void OnCcpValue(ZOLTSession& session, const char* from, const char* aircraft, CcpValueKey key,
                           const char* value, void* manager);
    static void OnTrackOperation(ZOLTSession& session, const char* from, const char* aircraft,
                                 TrackOperationCode operation, void* manager);
    static void OnBreakState(ZOLTSession& session, const char* from, bool on, void* manager);
    static void OnStatusQuery(ZOLTSession& session, const char* from, void* manager);
    static void OnStripPush(ZOLTSession& session, const char* from, const char* aircraft, int stripType,
                            const char* const* annotations, void* manager);
    static void OnHelpRequest(ZOLTSession& session, const char* from, bool on, const char* message, void* manager);

    void RegisterHandlers();
    void HandleStateChange(ZOLTConnectionState newState);
    void HandleTextMessage(const std::string& from, const std::string& to, const std::string& text);
    void HandleServerError(int code, const std::string& message, const std::string& parameter);
    void RecentreOnInfoReply(const std::string& text);
    // Whether a refused message from the sender gets the automatic reply.
    bool TakeAutoReplyTurn(const std::string& sender);
    void SendSecondaryCentres();
    // The error for a text that one line cannot carry, which names where it
    // was to go and shows its start.
    void ShowTextNotSent(const std::string& where, size_t room, const std::string& text);
    // The session's disconnect, keeping a reconnect the server asked for.
    void EndConnection();
    void PostToUi(UiTask task);

    ZOLTConnectionState state = ZOLTConnectionState::Idle;
    int64_t lastOwnPositionTime = 0;
    bool breakRequested = false;
    bool rejectingPilotMessages = false;
    bool rejectingAllMessages = false;
    std::string autoReply;
    bool helpRequested = false;
    std::string helpMessage;
    int64_t lastSecondaryCentreTime = 0;
    std::map<std::string, std::string> serverCapabilities;
    std::string logoffTime;
    std::string pendingInfoCallsign;
    int64_t connectTime = 0;
    int32_t connectedSeconds = 0;
    bool reconnectPending = false;
    bool validAtc = false;
    uint16_t serverPort = kServerPort;
    // When each sender last got an automatic reply.
    std::map<std::string, int64_t> autoReplyTimes;

    // Worker results waiting for the user-interface thread (until a poster is installed).
    std::mutex postedLock;
    UiTaskPoster poster;
    std::deque<UiTask> postedTasks;

    std::unique_ptr<ZOLTSession> m_session;
    // Declared after the queue: the workers are stopped before it goes.
    ServerList servers;
    VersionChecker versionChecker;
};

// The one network manager, created at start-up; the destructor of the
// installed one resets it to null.
extern PYMNetworkManager* gNetworkManager;
