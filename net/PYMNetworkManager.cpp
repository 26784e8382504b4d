/*
 * Joins the network session to the rest of the program: the login, the user's commands going out,
 * and received packets going to the aircraft and controller databases, the display and the tools.
 * The session calls static handlers, registered in the constructor with this object as their user
 * data. OnTick drives the periodic work and ends by polling the session for received lines.
 * HandleStateChange keeps the copy of the connection state that a pending reconnect waits on.
 * Background workers hand their results over through PostToUi, and the destructor waits for them.
 */
#include "net/PYMNetworkManager.h"

#include <algorithm>

#include "model/ModelSettings.h"
#include "model/PYMAircraftDB.h"
#include "model/PYMController.h"
#include "model/PYMControllerDB.h"
#include "net/FlightPlanConversion.h"
#include "net/NetSettings.h"
#include "net/ZOLTSession.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "settings/PYMProfile.h"
#include "settings/Sounds.h"
#include "util/AtomicFile.h"
#include "util/DisplayServices.h"
#include "util/MessageBox.h"
#include "util/Text.h"
#include "util/ToolServices.h"

// The constructor does not set this. The destructor clears it if it still points at the manager
// being destroyed.
PYMNetworkManager* gNetworkManager = nullptr;

namespace {

constexpr const char* kClientName = "PYM 1.3.0";
constexpr const char* kCapabilities = "VERSION=1:SECPOS=1:ATCINFO=1:MODELDESC=1:OBSPILOT=1";
constexpr int kProtocolRevision = 100;
constexpr const char* kConnectionFailedText = "Connection failed.";

// The cast is unchecked: it is right only because RegisterHandlers passes the manager itself as
// the user data of each callback.
PYMNetworkManager& Manager(void* userData)
{
    return *static_cast<PYMNetworkManager*>(userData);
}

std::string Text(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

// Read from the settings at every call, so it follows the capitals that Connect writes back.
std::string Me()
{
    return SettingString("Callsign");
}

// "%04d" of a code from 0 to 9999.
std::string FourDigits(int code)
{
    std::string digits = FormatInt(code);
    // The code 7 has one digit and gets three zeros, "0007". The size is tested before the
    // subtraction because the unsigned difference would wrap for a text longer than four
    // characters.
    return std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

std::string Limited(std::string text, size_t length)
{
    if (text.size() > length)
        text.resize(length);
    return text;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Only the text is turned to capitals, so the word must be given in capitals or its letters never
// match. A word that would reach beyond the end of the text does not match.
bool StartsWithNoCase(std::string_view text, size_t at, std::string_view word)
{
    if (at + word.size() > text.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char c = text[at + i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != word[i])
            return false;
    }
    return true;
}

// The position of an information reply: "LT=<lat> <blanks> LO=<lon> <blanks>
// AL", letters in any case, the first place in the text where it matches.
bool FindReportedPosition(std::string_view text, std::string& latitude, std::string& longitude)
{
    // From "LT=52.3 LO=4.76 ALT=0" this takes "52.3" and "4.76". A start that fails at a later
    // step is given up, and the search goes on one character further.
    for (size_t start = 0; start < text.size(); ++start) {
        if (!StartsWithNoCase(text, start, "LT="))
            continue;
        size_t at = start + 3;
        const size_t latitudeStart = at;
        while (at < text.size() && !IsBlank(text[at]))
            ++at;
        const size_t latitudeEnd = at;
        // An empty value does not count, nor does one that ends the text, since a blank and the
        // next word must still follow. The longitude is held to the same rule below.
        if (latitudeEnd == latitudeStart || at == text.size())
            continue;
        while (at < text.size() && IsBlank(text[at]))
            ++at;
        if (!StartsWithNoCase(text, at, "LO="))
            continue;
        at += 3;
        const size_t longitudeStart = at;
        while (at < text.size() && !IsBlank(text[at]))
            ++at;
        const size_t longitudeEnd = at;
        if (longitudeEnd == longitudeStart || at == text.size())
            continue;
        while (at < text.size() && IsBlank(text[at]))
            ++at;
        if (!StartsWithNoCase(text, at, "AL"))
            continue;
        latitude = std::string(text.substr(latitudeStart, latitudeEnd - latitudeStart));
        longitude = std::string(text.substr(longitudeStart, longitudeEnd - longitudeStart));
        return true;
    }
    return false;
}

}  // namespace

PYMNetworkManager::PYMNetworkManager()
{
    // A failure is only shown; construction goes on, so the rest of the program still finds a
    // manager with a session to call.
    if (!ZOLTSession::StartNetworking()) {
        MessageBoxRequest box;
        box.text = "Could not initialize network!";
        box.caption = "Error";
        box.icon = MessageIcon::Error;
        ShowMessageBox(box);
    }
    // The identity is read from the settings at every connect; until then
    // the built-in values stand.
    m_session = ZOLTSession::Create(kClientName, 1, 3, "", kProtocolRevision, ClientIdentity{}, kCapabilities);
    // The handlers are in place before any Connect can run, so the first state change already
    // reaches HandleStateChange.
    RegisterHandlers();
    // No download runs yet: a temporary file beside the server cache is what
    // a write killed halfway left behind.
    RemoveStaleTemporaryFiles(DataFilePath(kServerCacheFileName));
    servers.LoadServerFile(ServerFileKind::UserDefined);
    SetModelNetwork(this);
}

PYMNetworkManager::~PYMNetworkManager()
{
    // Another manager may have been installed since; the model's link is cut only if it still
    // leads here.
    if (&Network() == this)
        SetModelNetwork(nullptr);
    if (gNetworkManager == this)
        gNetworkManager = nullptr;
    // The workers end before the queue they post to.
    WaitForWorkers();
}

// The session keeps the address of this manager with each callback, so the manager must stay where
// it is while the session can still call.
void PYMNetworkManager::RegisterHandlers()
{
    ZOLTSession& s = *m_session;
    s.SetStateChangedCallback(&OnStateChanged, this);
    s.SetTextMessageCallback(&OnTextMessage, this);
    s.SetFrequencyMessageCallback(&OnFrequencyMessage, this);
    s.SetPilotPositionCallback(&OnPilotPosition, this);
    s.SetTildePositionCallback(&OnTildePosition, this);
    s.SetAtcPositionCallback(&OnAtcPosition, this);
    s.SetKillCallback(&OnKill, this);
    s.SetPingReplyCallback(&OnPingReply, this);
    s.SetFlightPlanReceivedCallback(&OnFlightPlan, this);
    s.SetHandoffRequestCallback(&OnHandoffRequest, this);
    s.SetHandoffAcceptedCallback(&OnHandoffAccepted, this);
    s.SetHandoffCancelledCallback(&OnHandoffCancelled, this);
    s.SetMetarReplyCallback(&OnMetarReply, this);
    s.SetClientQueryCallback(&OnClientQuery, this);
    s.SetClientResponseCallback(&OnClientResponse, this);
    s.SetCapabilitiesCallback(&OnCapabilities, this);
    s.SetAtisLineCallback(&OnAtisLine, this);
    s.SetServerErrorCallback(&OnServerError, this);
    s.SetPrivateMessageCallback(&OnPrivateMessage, this);
    s.SetPlaneInfoOtherCallback(&OnPlaneInfoOther, this);
    s.SetPlaneInfoCallback(&OnPlaneInfo, this);
    s.SetPilotDeletedCallback(&OnPilotDeleted, this);
    s.SetAtcDeletedCallback(&OnAtcDeleted, this);
    s.SetReconnectRequestCallback(&OnReconnectRequest, this);
    s.SetCcpValueCallback(&OnCcpValue, this);
    s.SetTrackOperationCallback(&OnTrackOperation, this);
    s.SetBreakStateCallback(&OnBreakState, this);
    s.SetStatusQueryCallback(&OnStatusQuery, this);
    s.SetStripPushCallback(&OnStripPush, this);
    s.SetHelpRequestCallback(&OnHelpRequest, this);
}

// ---- Connection ----

void PYMNetworkManager::Connect()
{
    // The user connects: a reconnect the server once asked for is moot.
    reconnectPending = false;
    // Nothing more happens while a connection is being made or stands, but the pending reconnect
    // has been dropped even then.
    const ZOLTConnectionState now = m_session->GetState();
    if (now == ZOLTConnectionState::Connecting || now == ZOLTConnectionState::Connected)
        return;
    // The values describe the server of the last connection. Without this, OnTick and
    // SendAtisReply would go by the old server's abilities until the new one answered.
    serverCapabilities.clear();
    if (gProfile == nullptr) {
        Display().ShowError(kConnectionFailedText);
        return;
    }
    // The servers take callsigns in capitals only. The program goes on with
    // the callsign it logs in with, so the setting takes the capitals too.
    const std::string callsign = ToUpper(SettingString("Callsign"));
    if (Status valid = ZOLTSession::CheckLoginCallsign(callsign); !valid) {
        Display().ShowError(valid.error());
        Display().ShowError(kConnectionFailedText);
        return;
    }
    // Written only when the capitals differ from what is stored, so a setting that is already
    // right is left alone.
    if (callsign != SettingString("Callsign"))
        gProfile->SetString("Callsign", callsign);
    const std::string realName = SettingString("RealName");
    const int32_t rating = SettingInt("Rating");

    // A client identity that cannot be right is refused before anything is asked.
    Result<ClientIdentity> identity = ReadClientIdentity(*gProfile);
    if (!identity) {
        Display().ShowError(identity.error());
        Display().ShowError(kConnectionFailedText);
        return;
    }

    // Asked for after the checks of callsign and identity, so that a login that could not succeed
    // requests no token.
    std::string token = GetLoginToken(*gProfile);
    if (token.empty()) {
        Display().ShowError(kConnectionFailedText);
        return;
    }

    const std::string ident = SettingString("Server");
    std::string address = servers.GetServerAddress(ident);
    // The list's own address for this entry stays in use when no server could be located.
    if (ident == "AUTOMATIC") {
        if (std::optional<std::string> located = LocateServer(ReadWebServiceSettings(*gProfile)))
            address = *located;
    }
    const std::string cid = SettingString("CID");

    // The login is set only when the identity was accepted. Either way control goes on to the
    // wiping of the token before the outcome is looked at, so an early return must not be put in
    // between.
    Status login = m_session->SetClientIdentity(identity.value());
    if (login)
        login = m_session->SetAtcLogin(address, serverPort, cid, token, {callsign, realName, rating});
    // The session keeps its own copy for the login line; this one goes now.
    std::fill(token.begin(), token.end(), '\0');
    if (!login) {
        Display().ShowError(login.error());
        Display().ShowError(kConnectionFailedText);
        return;
    }
    // This covers only an attempt that cannot start. A connection that fails later comes back as
    // the Failed state and is reported by HandleStateChange.
    if (!m_session->Connect()) {
        Display().ShowError("The address of server \"" + ident + "\" could not be found.");
        Display().ShowError(kConnectionFailedText);
    }
}

void PYMNetworkManager::Disconnect()
{
    reconnectPending = false;
    EndConnection();
}

// Leaves reconnectPending as it is, unlike Disconnect. OnReconnectRequest depends on that: it sets
// the flag and then ends the connection through here.
void PYMNetworkManager::EndConnection()
{
    m_session->Disconnect(kDisconnectGraceSeconds);
}

// Asks the session itself and not the copy in state, which changes only when the callback has run.
bool PYMNetworkManager::IsConnected() const
{
    return m_session->GetState() == ZOLTConnectionState::Connected;
}

void PYMNetworkManager::OnTick()
{
    const int64_t now = WallSeconds();
    // Waits for the Disconnected state because Connect does nothing while the old connection still
    // stands. The flag is cleared first, so one request leads to one attempt, whether that
    // succeeds or not.
    if (reconnectPending && state == ZOLTConnectionState::Disconnected) {
        reconnectPending = false;
        Connect();
    }
    // The time is noted even when there is no connection; SendAtcPosition then returns without
    // sending.
    if (now - lastOwnPositionTime > kOwnPositionInterval) {
        lastOwnPositionTime = now;
        SendAtcPosition();
        if (gAircraftDB != nullptr)
            gAircraftDB->RequestMissingModelInfo();
    }
    // Sent only to a server that announced SECPOS as "1". An unknown capability reads as an empty
    // text, so nothing goes out before the answer has come.
    if (GetServerCapability("SECPOS") == "1" && now - lastSecondaryCentreTime > kSecondaryCentreInterval) {
        lastSecondaryCentreTime = now;
        SendSecondaryCentres();
    }
    TakeInLines();
}

void PYMNetworkManager::TakeInLines()
{
    // What waits is taken in now, not one batch per redraw of the displays:
    // the intake must not depend on how fast they draw. The limit keeps a
    // flood from holding the thread.
    const int64_t start = MonotonicMs();
    int lines = 0;
    // A full batch means that more lines may be waiting, so another is taken; a shorter one ends
    // the loop. The time is looked at after a poll, so each call takes in at least one batch.
    do {
        lines = m_session->Poll();
    } while (lines == ZOLTSession::kLinesPerPoll && MonotonicMs() - start < kIntakeBudgetMs);
    // The answers (pongs, challenge answers) leave now, not a tick later.
    m_session->SendQueued();
}

void PYMNetworkManager::SendSecondaryCentres()
{
    // Index 0 is the main centre, which SendAtcPosition reports. The further centres 1 to 3 are
    // numbered 0 to 2 on the network, and one at exactly 0,0 is passed over as not set.
    for (int index = 1; index <= 3; ++index) {
        const GeoPoint centre = Display().MainScopeVisibilityCenter(index);
        if (centre.x != 0.0 || centre.y != 0.0)
            m_session->SendSecondaryCentre(index - 1, centre.y, centre.x);
    }
}

// The new state is stored before anything else, so that whatever is called from here already finds
// it. Titles and menus are brought up to date after every change, Idle included.
void PYMNetworkManager::HandleStateChange(ZOLTConnectionState newState)
{
    state = newState;
    switch (newState) {
    case ZOLTConnectionState::Connecting:
        Display().ShowInfo("Connecting to network...");
        break;
    case ZOLTConnectionState::Connected:
        // Works only if the session already reports Connected when it makes this callback, since
        // SendAtcPosition tests exactly that.
        SendAtcPosition();
        m_session->SendClientQuery(ClientQueryType::Ip, "");
        m_session->SendClientQuery(ClientQueryType::Capabilities, "SERVER");
        // Not valid until the server says so: the query below asks about my own callsign, and
        // OnClientResponse sets the flag from the answer. Until then SendRadioText sends nothing.
        validAtc = false;
        m_session->SendClientQuery(ClientQueryType::Atc, Me());
        PlaySettingSound("SoundConnect", /*interrupt=*/false);
        Display().ShowInfo("Connected.");
        Tools().RefreshAllWeatherNow();
        Display().UpdateCursors();
        ResetSecondaryCentreTimer();
        connectTime = WallSeconds();
        break;
    case ZOLTConnectionState::Disconnected:
    case ZOLTConnectionState::Failed:
        // Nothing of the old traffic picture or control state outlives the connection.
        if (gAircraftDB != nullptr)
            gAircraftDB->OnConnectionEnded();
        if (gControllerDB != nullptr)
            gControllerDB->Clear();
        PlaySettingSound("SoundDisconnect", /*interrupt=*/true);
        if (newState == ZOLTConnectionState::Failed) {
            Display().ShowError(kConnectionFailedText);
            // A reconnect asked for by a connection that then failed would
            // otherwise fire after some later disconnect of the user's.
            reconnectPending = false;
        } else {
            Display().ShowInfo("Disconnected.");
        }
        // A connectTime of 0 means that no connection is being timed, so an attempt that never got
        // through adds nothing and one connection is counted once. With 100 seconds so far, a
        // connection from 1000 to 1060 makes 160.
        if (connectTime != 0) {
            connectedSeconds += static_cast<int32_t>(WallSeconds() - connectTime);
            connectTime = 0;
        }
        validAtc = false;
        break;
    case ZOLTConnectionState::Idle:
        break;
    }
    Display().UpdateTitles();
    Display().RefreshMenus();
}

// ---- Flags and values ----

int32_t PYMNetworkManager::GetConnectedSeconds()
{
    // The sum holds only finished connections; the running one is added on the fly and enters the
    // sum when it ends.
    if (IsConnected() && connectTime != 0)
        return connectedSeconds + static_cast<int32_t>(WallSeconds() - connectTime);
    return connectedSeconds;
}

// A running connection is counted afresh from now. Clearing the sum alone would leave the time
// since the login in the result.
void PYMNetworkManager::ResetConnectedTime()
{
    if (connectTime != 0)
        connectTime = WallSeconds();
    connectedSeconds = 0;
}

void PYMNetworkManager::SetServerCapability(const std::string& key, const std::string& value)
{
    serverCapabilities[key] = value;
}

std::string PYMNetworkManager::GetServerCapability(const std::string& key) const
{
    // Looked up with find, so asking for a key that is not there adds no entry; the answer is then
    // an empty text.
    auto found = serverCapabilities.find(key);
    return found != serverCapabilities.end() ? found->second : std::string();
}

// ---- Server list and workers ----

void PYMNetworkManager::SetUiTaskPoster(UiTaskPoster installed)
{
    std::deque<UiTask> waiting;
    {
        std::lock_guard<std::mutex> lock(postedLock);
        poster = std::move(installed);
        // Tasks queued while there was no poster are taken over by the new one. When the poster is
        // removed they stay queued for RunPostedTasks.
        if (poster)
            waiting.swap(postedTasks);
    }
    // Handed over after the lock is released, so a poster that runs a task at once lets that task
    // post again without a deadlock.
    for (UiTask& task : waiting)
        poster(std::move(task));
}

// Called from worker threads. The poster runs here with the lock held, and the mutex is not
// recursive, so a poster must pass the task on and not run it on the spot if the task might post
// another.
void PYMNetworkManager::PostToUi(UiTask task)
{
    std::lock_guard<std::mutex> lock(postedLock);
    if (poster)
        poster(std::move(task));
    else
        postedTasks.push_back(std::move(task));
}

int PYMNetworkManager::RunPostedTasks()
{
    std::deque<UiTask> tasks;
    {
        std::lock_guard<std::mutex> lock(postedLock);
        // The queue is emptied in one step and the tasks run without the lock, so they may post
        // further tasks. Those wait for the next call and are not in the returned count.
        tasks.swap(postedTasks);
    }
    for (UiTask& task : tasks)
        task();
    return static_cast<int>(tasks.size());
}

void PYMNetworkManager::StartServerListDownload()
{
    // Without a profile the download runs with default settings. They are read here, before the
    // worker starts, so the worker needs no access to the profile.
    const WebServiceSettings settings = gProfile != nullptr ? ReadWebServiceSettings(*gProfile) : WebServiceSettings{};
    // The worker keeps a pointer to this manager inside the function, which is why the destructor
    // has to wait for the workers.
    servers.StartServerListThread(settings, [this](UiTask task) { PostToUi(std::move(task)); });
}

void PYMNetworkManager::StartVersionCheck()
{
    VersionCheckSettings settings;
    if (gProfile != nullptr)
        settings = ReadVersionCheckSettings(*gProfile);
    versionChecker.StartVersionCheckThread(std::move(settings), [this](UiTask task) { PostToUi(std::move(task)); });
}

bool PYMNetworkManager::IsServerListLoaded()
{
    return servers.IsServerListLoaded();
}

void PYMNetworkManager::GetServerIdents(std::vector<std::string>& idents) const
{
    servers.GetServerIdents(idents);
}

void PYMNetworkManager::AddServer(const std::string& address, const std::string& ident)
{
    servers.AddServer(address, ident);
}

void PYMNetworkManager::LoadServerFile(ServerFileKind kind)
{
    servers.LoadServerFile(kind);
}

// Blocks until both kinds of workers are done. The destructor calls it while the queue and its
// lock still exist, since a worker may post up to its last moment.
void PYMNetworkManager::WaitForWorkers()
{
    servers.WaitForDownloads();
    versionChecker.WaitForChecks();
}

// ---- Coordination about aircraft ----

void PYMNetworkManager::SendHandoffOffer(const std::string& aircraft, const std::string& controller)
{
    // The session takes the controller first and the aircraft second, the reverse of this method.
    // Both are texts, so the compiler would not notice a mix-up.
    m_session->SendHandoff(controller, aircraft);
}

void PYMNetworkManager::SendHandoffAccept(const std::string& aircraft, const std::string& offerer)
{
    m_session->SendHandoffAccept(offerer, aircraft);
}

void PYMNetworkManager::SendHandoffCancel(const std::string& aircraft, const std::string& controller)
{
    m_session->SendHandoffCancel(controller, aircraft);
}

void PYMNetworkManager::SendInitiateTrack(const std::string& aircraft)
{
    m_session->SendTrackOperation(TrackOperationCode::InitiateTrack, aircraft, "");
    if (gAircraftDB != nullptr)
        gAircraftDB->OnTrackedBy(aircraft, Me());
}

void PYMNetworkManager::SendDropTrack(const std::string& aircraft)
{
    m_session->SendTrackOperation(TrackOperationCode::DropTrack, aircraft, "");
}

void PYMNetworkManager::SendWhoHas(const std::string& aircraft)
{
    m_session->SendTrackOperation(TrackOperationCode::WhoHas, aircraft, "");
}

void PYMNetworkManager::SendPointOut(const std::string& aircraft, const std::string& controller)
{
    m_session->SendTrackOperation(TrackOperationCode::PointOut, aircraft, controller);
}

void PYMNetworkManager::SendScratchpad(const std::string& aircraft, const std::string& text)
{
    // A colon separates the fields of a packet, so one typed into the scratchpad would push the
    // rest of the text into another field.
    m_session->SendCcpValue(CcpValueKey::Scratchpad, aircraft, ReplaceChar(text, ':', ' '), "");
}

void PYMNetworkManager::SendVoiceType(const std::string& aircraft, const std::string& letter)
{
    m_session->SendCcpValue(CcpValueKey::VoiceType, aircraft, ToLower(letter), "");
}

void PYMNetworkManager::SendBeaconCode(const std::string& aircraft, int16_t code)
{
    // Only what fits four digits is sent; other codes are dropped without a message.
    if (code < 0 || code > 9999)
        return;
    m_session->SendCcpValue(CcpValueKey::BeaconCode, aircraft, FourDigits(code), "");
    // The code goes out a second time as text: 421 is sent as the value "0421" and as "<aircraft>
    // SET 0421" to "FP".
    SendTextMessage("FP", aircraft + " SET " + FourDigits(code));
}

void PYMNetworkManager::SendFinalAltitude(const std::string& aircraft, int32_t altitude)
{
    m_session->SendCcpValue(CcpValueKey::FinalAltitude, aircraft, FormatInt(altitude), "");
}

void PYMNetworkManager::SendTempAltitude(const std::string& aircraft, int32_t altitude)
{
    m_session->SendCcpValue(CcpValueKey::TemporaryAltitude, aircraft, FormatInt(altitude), "");
}

void PYMNetworkManager::SendTrackState(const std::string& aircraft, const std::string& asker)
{
    if (gAircraftDB == nullptr || gAircraftDB->FindAircraft(aircraft) == nullptr)
        return;
    m_session->SendTrackOperation(TrackOperationCode::IHave, aircraft, asker);
    m_session->SendCcpValue(CcpValueKey::TemporaryAltitude, aircraft,
                            FormatInt(gAircraftDB->GetTemporaryAltitude(aircraft)), asker);
    m_session->SendCcpValue(CcpValueKey::VoiceType, aircraft, VoiceTypeLetter(gAircraftDB->GetVoiceType(aircraft)),
                            asker);
    // The code I assigned, which the asker keeps as the assigned code; the
    // code the pilot squawks the asker reads from the pilot's own reports.
    const int16_t assigned = gAircraftDB->GetAssignedSquawk(aircraft);
    // An assigned code of 0 or below, or one longer than four digits, is left out, and the other
    // values still go.
    if (assigned > 0 && assigned <= 9999)
        m_session->SendCcpValue(CcpValueKey::BeaconCode, aircraft, FourDigits(assigned), asker);
    m_session->SendCcpValue(CcpValueKey::Scratchpad, aircraft, ReplaceChar(gAircraftDB->GetScratchpad(aircraft), ':', ' '),
                            asker);
}

bool PYMNetworkManager::SendAmendedFlightPlan(const std::string& aircraft, const FlightPlan& plan)
{
    // Kept in a variable of its own because the fields point into its texts. The length is
    // measured on this cleaned plan, since placeholders can make the line longer than the user's
    // plan would.
    const FlightPlan prepared = PrepareAmendment(plan);
    const FlightPlanFields fields = FieldsOfPlan(prepared);
    // A server cuts a longer line, which would lose the end of the plan.
    const size_t length = m_session->FlightPlanAmendmentLength(aircraft, fields);
    // A line of exactly the greatest length is still sent. A plan is refused whole and never
    // shortened, and the caller learns of it by the false result.
    if (length > ZOLTSession::kMaxLineLength) {
        Display().ShowError("The flight plan of " + aircraft + " was not amended: it takes " + FormatInt(length) +
                            " characters as one network line, and servers take " +
                            FormatInt(ZOLTSession::kMaxLineLength) + ".");
        return false;
    }
    m_session->SendFlightPlanAmendment(aircraft, fields);
    return true;
}

void PYMNetworkManager::SendStripPush(const std::string& aircraft, const std::string& controller, int stripType,
                                      const std::vector<std::string>& annotations)
{
    std::vector<std::string> fields;
    fields.reserve(annotations.size());
    for (const std::string& annotation : annotations)
        fields.push_back(ReplaceChar(annotation, ':', ' '));
    if (!m_session->StripPushFits(controller, aircraft, stripType, fields)) {
        // A server cuts a longer line: the longest notes give up their ends,
        // each kept to the same greatest length that lets the line fit.
        auto capped = [&](size_t cap) {
            // Works on a copy, so each try starts from the full notes. Notes shorter than the cap
            // stay whole.
            std::vector<std::string> shortened = fields;
            for (std::string& note : shortened)
                note.resize(std::min(note.size(), cap));
            return shortened;
        };
        size_t fitting = 0;
        size_t tooLong = 0;
        for (const std::string& note : fields)
            tooLong = std::max(tooLong, note.size());
        // With every note empty the line is as short as it can get; if it does not fit even so,
        // shortening cannot help. This also proves the lower bound for the search below and ends
        // the case where all notes were empty from the start.
        if (!m_session->StripPushFits(controller, aircraft, stripType, capped(0))) {
            Display().ShowError("The flight strip for " + aircraft + " cannot be pushed to " + controller + ".");
            return;
        }
        // Halves the range between a cap that fits and one that does not; the longest note's
        // length leaves the notes uncut, which was refused above. If 37 is the greatest cap that
        // fits and the longest note has 100 characters, it tries 50, 25, 37, 43, 40 and 38 and
        // ends with 37.
        while (tooLong - fitting > 1) {
            const size_t middle = fitting + (tooLong - fitting) / 2;
            if (m_session->StripPushFits(controller, aircraft, stripType, capped(middle)))
                fitting = middle;
            else
                tooLong = middle;
        }
        fields = capped(fitting);
        Display().ShowInfo("The notes of the flight strip for " + aircraft +
                           " were shortened to fit one network line.");
    }
    m_session->SendStripPush(controller, aircraft, stripType, fields);
}

// ---- Queries ----

void PYMNetworkManager::RequestFlightPlan(const std::string& aircraft)
{
    m_session->SendClientQuery(ClientQueryType::FlightPlan, aircraft);
}

void PYMNetworkManager::RequestFrequency(const std::string& callsign)
{
    m_session->SendClientQuery(ClientQueryType::Frequency, callsign);
}

void PYMNetworkManager::RequestInfo(const std::string& callsign)
{
    m_session->SendClientQuery(ClientQueryType::Info, callsign);
}

void PYMNetworkManager::RequestAtis(const std::string& controller)
{
    m_session->SendClientQuery(ClientQueryType::Atis, controller);
}

void PYMNetworkManager::RequestRealName(const std::string& callsign)
{
    m_session->SendClientQuery(ClientQueryType::RealName, callsign);
}

void PYMNetworkManager::RequestAtcValidity(const std::string& callsign)
{
    m_session->SendClientQuery(ClientQueryType::Atc, callsign);
}

void PYMNetworkManager::RequestMetar(const std::string& station)
{
    m_session->SendMetarRequest(station);
}

void PYMNetworkManager::RequestPlaneInfo(const std::string& pilot)
{
    m_session->SendPlaneInfoRequest(pilot);
}

void PYMNetworkManager::SendStatusQuery(const std::string& controller)
{
    m_session->SendStatusQuery(controller);
}

void PYMNetworkManager::SendPing(const std::string& callsign)
{
    m_session->SendPing(callsign);
}

bool PYMNetworkManager::SendVersionQuery(const std::string& callsign)
{
    // Only supervisors, administrators and the network's privileged member may ask.
    if (!HasSupervisorRights(gProfile))
        return false;
    // False therefore means either that the user lacks the rights or that the session sent
    // nothing.
    return m_session->SendVersionQuery(callsign) > 0;
}

// ---- Text ----

bool PYMNetworkManager::SendTextMessage(const std::string& to, const std::string& text)
{
    // A negative result means that the text was not sent. The session does not say why here, so
    // the reason is worked out below from the room that the receiver's name leaves on the line.
    if (m_session->SendText(to, text) >= 0)
        return true;
    const size_t room = m_session->TextRoom(to);
    // The text would have fitted, so its length was not the reason and the receiver's name is to
    // blame.
    if (text.size() <= room) {
        Display().ShowError("The message to " + to + " was not sent: that is no callsign of the network.");
        return false;
    }
    const std::string what = to == "*" ? "The broadcast" : to == "*S" ? "The wallop" : "The message to " + to;
    ShowTextNotSent(what, room, text);
    return false;
}

void PYMNetworkManager::ShowTextNotSent(const std::string& where, size_t room, const std::string& text)
{
    // The text is shown from its start, so the user knows which one stayed.
    constexpr size_t kShownStart = 40;
    // A text of 40 characters is shown whole; one of 41 is shown as its first 40 and three dots.
    const std::string start = text.size() > kShownStart ? text.substr(0, kShownStart) + "..." : text;
    Display().ShowError(where + " was not sent: one network line takes at most " +
                        FormatInt(static_cast<int64_t>(room)) + " characters of text (\"" + start + "\").");
}

bool PYMNetworkManager::SendBroadcastMessage(const std::string& text)
{
    return SendTextMessage("*", text);
}

bool PYMNetworkManager::SendWallop(const std::string& text)
{
    return SendTextMessage("*S", text);
}

bool PYMNetworkManager::SendRadioText(const std::string& text)
{
    // True means that there is nothing to complain about, not that something was sent: an empty
    // text, a controller not confirmed as valid and a list without frequencies all end this way.
    if (text.empty() || !validAtc)
        return true;
    const std::vector<int> frequencies = Tools().TransmitFrequencies();
    if (frequencies.empty() || m_session->SendFrequencyText(frequencies, text) >= 0)
        return true;
    ShowTextNotSent("The radio text", m_session->FrequencyTextRoom(), text);
    return false;
}

bool PYMNetworkManager::SendAtcChannelMessage(const std::string& text)
{
    if (text.empty())
        return true;
    const int channel[] = {149999};
    if (m_session->SendFrequencyText(channel, text) >= 0)
        return true;
    ShowTextNotSent("The text on the controllers' channel", m_session->FrequencyTextRoom(), text);
    return false;
}

void PYMNetworkManager::SendSelcal(const std::string& code)
{
    // Two characters are the least the split can take, since substr throws for a start beyond the
    // end. "ABCD" is sent as "SELCAL AB-CD".
    if (!IsConnected() || code.size() < 2)
        return;
    SendRadioText("SELCAL " + code.substr(0, 2) + "-" + code.substr(2));
}

void PYMNetworkManager::SendAtisReply(const std::string& asker)
{
    std::vector<std::string> lines;
    SplitByChars(SettingString("ATIS"), lines, 0, "|");
    // Ten lines are the most that are sent. With more, the user sees the error and the asker gets
    // no reply.
    if (lines.size() >= 11) {
        Display().ShowError("ATIS contains too many lines!");
        return;
    }
    // The $ variables of the lines refer to the asking pilot for the time of the reply.
    const std::string keptSubject = Tools().AliasSubjectCallsign();
    // The subject is shared by the whole program and is put back at the very end. A return added
    // between here and there would leave later aliases referring to this asker.
    Tools().SetAliasSubjectCallsign(asker);
    auto expand = [](const std::string& line) {
        std::string expanded;
        // A failed expansion yields an empty text, so no half-expanded line leaves the program.
        if (!Tools().ExpandAliases(line, expanded)) {
            Display().ShowError("Error parsing alias within ATIS. It may contain an alias loop.");
            expanded.clear();
        }
        return expanded;
    };

    // A server that announced ATCINFO gets the reply as numbered ATIS packets. For others the same
    // lines go out as private text messages, without the closing count.
    if (GetServerCapability("ATCINFO") == "1") {
        int count = 0;
        for (const std::string& text : lines) {
            // Both variables are taken out before the expansion, so they are never expanded in
            // this form of the reply. A line that held nothing else is skipped and not counted.
            const std::string line = RemoveAll(RemoveAll(text, "$mypvtrw"), "$myrw");
            if (line.empty())
                continue;
            // The colons go after the expansion, so that no expanded text can
            // split the reply packet into other fields.
            const std::string expanded = ReplaceChar(expand(line), ':', ' ');
            if (m_session->SendAtisLine(asker, 'T', expanded) < 0) {
                // The pilot gets the other lines, and the count tells only those.
                const size_t room = m_session->AtisLineRoom(asker);
                if (expanded.size() > room)
                    ShowTextNotSent("The ATIS line for " + asker, room, expanded);
                continue;
            }
            ++count;
        }
        if (!logoffTime.empty()) {
            m_session->SendAtisLine(asker, 'Z', ReplaceChar(logoffTime, ':', ' '));
            ++count;
        }
        // The closing packet counts itself: three text lines and a logoff time make 4, so it says
        // 5.
        m_session->SendAtisLine(asker, 'E', FormatInt(count + 1));
    } else {
        for (const std::string& line : lines)
            SendTextMessage(asker, expand(line));
    }
    Tools().SetAliasSubjectCallsign(keptSubject);
}

// ---- Supervisor commands ----

void PYMNetworkManager::SendKill(const std::string& callsign, const std::string& reason)
{
    m_session->SendKill(callsign, reason);
}

void PYMNetworkManager::SendGhost(const std::string& text)
{
    m_session->SendGhost(text);
}

// ---- The controller's own state ----

void PYMNetworkManager::SendAtcPosition()
{
    // Callers need not look at the connection first, which lets OnTick call this at every
    // interval.
    if (!IsConnected())
        return;
    ATCPositionReport report;
    const int primary = Tools().PrimaryFrequency();
    // The tools answer 0 when no primary frequency is set; the report needs its own value for
    // that.
    report.frequency = primary != 0 ? primary : PYMController::kNoFrequency;
    report.facility = SettingInt("Facility");
    report.visRange = SettingInt("VisRange");
    report.rating = SettingInt("Rating");
    const GeoPoint centre = Display().MainScopeVisibilityCenter(0);
    // In a GeoPoint x is the longitude and y the latitude, so the two must not be assigned in the
    // order of their names.
    report.latitude = centre.y;
    report.longitude = centre.x;
    report.altitude = 0;
    m_session->SendAtcPosition(report);
}

void PYMNetworkManager::ToggleBreakRequest(bool on)
{
    // Kept even without a connection, so that OnStatusQuery can report the request to a controller
    // who asks after a later login.
    breakRequested = on;
    if (IsConnected())
        m_session->SendBreak(on);
    Display().ShowInfo(on ? "You are now requesting a break." : "You are no longer requesting a break.");
}

void PYMNetworkManager::SendBreakState()
{
    m_session->SendBreak(true);
}

void PYMNetworkManager::ToggleHelpRequest(bool on, const std::string& message)
{
    // The message is stored along with the flag because OnStatusQuery sends both again whenever
    // someone asks. Ending the request clears the text, so it cannot turn up in a later one.
    if (on) {
        helpRequested = true;
        helpMessage = message;
        Display().ShowInfo("You are now requesting help. (" + (message.empty() ? std::string("No message.") : message) +
                           ")");
        m_session->SendHelpRequest(true, message);
    } else {
        helpRequested = false;
        helpMessage.clear();
        Display().ShowInfo("You are no longer requesting help.");
        m_session->SendHelpRequest(false, "");
    }
}

void PYMNetworkManager::SetRejectPilotMessages(bool on, const std::string& autoReplyText)
{
    // Either setting ends the mode that refuses everyone: switching on narrows it to senders who
    // are not known controllers, switching off accepts all again.
    rejectingAllMessages = false;
    if (on) {
        rejectingPilotMessages = true;
        autoReply = autoReplyText;
        Display().ShowInfo("You are now rejecting private messages from pilots and out of range ATC.");
    } else {
        rejectingPilotMessages = false;
        autoReply.clear();
        Display().ShowInfo("You are no longer rejecting private messages.");
    }
}

void PYMNetworkManager::RejectAllMessages(const std::string& autoReplyText)
{
    // The pilots' flag is set along with the wider one, so both say that messages are being
    // refused.
    rejectingPilotMessages = true;
    rejectingAllMessages = true;
    autoReply = autoReplyText;
    Display().ShowInfo("You are now rejecting all private messages.");
}

// ---- Received packets ----

void PYMNetworkManager::OnStateChanged(ZOLTSession&, ZOLTConnectionState, ZOLTConnectionState newState,
                                       void* manager)
{
    Manager(manager).HandleStateChange(newState);
}

void PYMNetworkManager::OnTextMessage(ZOLTSession&, const char* from, const char* to, const char* text,
                                      void* manager)
{
    Manager(manager).HandleTextMessage(Text(from), Text(to), Text(text));
}

void PYMNetworkManager::HandleTextMessage(const std::string& from, const std::string& to, const std::string& text)
{
    // Comparisons and the automatic reply use the name in capitals. The chat at the end gets the
    // name as it was received.
    const std::string sender = ToUpper(from);
    // Broadcasts and wallops leave here, so the refusal of private messages never touches them.
    if (to == "*" || to == "*S") {
        Display().AddBroadcast(sender, to == "*S" ? BroadcastKind::Wallop : BroadcastKind::Broadcast, text);
        return;
    }
    // The reply is looked at for a position and then handled as an ordinary message, so it can
    // still show up as text or be refused.
    if (!pendingInfoCallsign.empty() && pendingInfoCallsign == sender)
        RecentreOnInfoReply(text);

    // Automatic texts ("***") and the server's are never refused.
    const bool candidate = text.compare(0, 3, "***") != 0 && sender != "SERVER" &&
                           (rejectingAllMessages || rejectingPilotMessages);
    // In the narrower mode only senders in the controller database get through. Without that
    // database nobody can be recognised as a controller, and all candidates are refused.
    if (candidate &&
        (rejectingAllMessages || gControllerDB == nullptr || gControllerDB->FindController(sender) == nullptr)) {
        // The automatic reply is marked as automatic, so that a client that
        // refuses messages as well shows it instead of answering it, and a
        // sender gets one only now and then, so that two clients cannot keep
        // answering each other.
        // Without a text of its own the reply is the bare mark: the sender
        // still learns that the message was not read.
        if (TakeAutoReplyTurn(sender)) {
            // A text of "Busy" is sent as "*** Busy", while one that already begins with the mark
            // goes out unchanged.
            const std::string reply = autoReply.compare(0, 3, "***") == 0 ? autoReply
                                      : autoReply.empty()                 ? std::string("***")
                                                                          : "*** " + autoReply;
            m_session->SendText(sender, reply);
        }
        return;
    }
    Tools().OnTextMessage(from, text);
}

bool PYMNetworkManager::TakeAutoReplyTurn(const std::string& sender)
{
    const int64_t now = WallSeconds();
    // Entries whose quiet time is over are removed on the way, so the map does not grow through
    // the session. An entry from the future means that the clock was set back; it is dropped too,
    // or its sender would go without a reply for longer than intended.
    for (auto it = autoReplyTimes.begin(); it != autoReplyTimes.end();) {
        if (now - it->second >= kAutoReplyQuietSeconds || now < it->second)
            it = autoReplyTimes.erase(it);
        else
            ++it;
    }
    // The stored time is not renewed here, so a sender who keeps writing still gets a reply once
    // per quiet period and is not shut out for good.
    if (autoReplyTimes.count(sender) != 0)
        return false;
    autoReplyTimes[sender] = now;
    return true;
}

void PYMNetworkManager::RecentreOnInfoReply(const std::string& text)
{
    std::string latitude;
    std::string longitude;
    // The awaited callsign stays set, so a further message from the same sender can still bring
    // the position.
    if (!FindReportedPosition(text, latitude, longitude))
        return;
    // A position that is no number would leave the scope nowhere: the reply
    // is taken as one without a position.
    const std::optional<double> x = FiniteAtoF(longitude);
    const std::optional<double> y = FiniteAtoF(latitude);
    if (!x || !y)
        return;
    // A point takes the longitude first. The wait ends only once the scope has been moved.
    Display().RecenterMainScope({*x, *y});
    pendingInfoCallsign.clear();
}

void PYMNetworkManager::OnFrequencyMessage(ZOLTSession&, const char* from, int count, const int* frequencies,
                                           const char* text, void*)
{
    const std::string sender = Limited(Text(from), 31);
    const std::string message = Limited(Text(text), 1023);
    const std::vector<int> receive = Tools().ReceiveFrequencies();
    for (int index = 0; index < count; ++index) {
        for (int frequency : receive) {
            if (frequency == frequencies[index])
                Display().AddRadioMessage(sender, frequency, message);
        }
    }
}

void PYMNetworkManager::OnPilotPosition(ZOLTSession&, const char* callsign, const PositionReport& report,
                                        void* manager)
{
    // Reports count only while connected. One handled after the end would put aircraft back into
    // the picture that HandleStateChange has just emptied.
    if (Manager(manager).IsConnected() && gAircraftDB != nullptr)
        gAircraftDB->OnPositionReport(callsign, report, /*tilde=*/false);
}

void PYMNetworkManager::OnTildePosition(ZOLTSession&, const char* callsign, const PositionReport& report,
                                        void* manager)
{
    if (Manager(manager).IsConnected() && gAircraftDB != nullptr)
        gAircraftDB->OnPositionReport(callsign, report, /*tilde=*/true);
}

void PYMNetworkManager::OnAtcPosition(ZOLTSession&, const char* callsign, const ATCPositionReport& report, void*)
{
    if (gControllerDB != nullptr)
        gControllerDB->AddOrUpdate(callsign, report);
}

// Empties both databases at once and does not wait for the state change that ends the connection,
// which clears them again.
void PYMNetworkManager::OnKill(ZOLTSession&, const char* reason, void*)
{
    Display().ShowError("You were forcibly disconnected from the network. Reason: " + Text(reason));
    if (gControllerDB != nullptr)
        gControllerDB->Clear();
    if (gAircraftDB != nullptr)
        gAircraftDB->OnConnectionEnded();
}

void PYMNetworkManager::OnPingReply(ZOLTSession&, const char* from, int seconds, void*)
{
    Display().ShowInfo(Limited("Ping reply from " + Text(from) + ": " + FormatInt(seconds) + " seconds.", 49));
}

void PYMNetworkManager::OnFlightPlan(ZOLTSession&, const char* callsign, const FlightPlanFields& fields, void*)
{
    if (gAircraftDB != nullptr)
        gAircraftDB->OnFlightPlan(callsign, FlightPlanFromFields(fields));
}

// The session names the sender first and the aircraft second; the database wants the aircraft
// first. The other handlers about aircraft swap them in the same way.
void PYMNetworkManager::OnHandoffRequest(ZOLTSession&, const char* from, const char* aircraft, void*)
{
    if (gAircraftDB != nullptr)
        gAircraftDB->OnHandoffRequest(aircraft, from);
}

void PYMNetworkManager::OnHandoffAccepted(ZOLTSession&, const char*, const char* from, const char* aircraft, void*)
{
    if (gAircraftDB != nullptr)
        gAircraftDB->OnHandoffAccepted(aircraft, from);
}

// A handoff withdrawn by the other side is entered in the database as refused.
void PYMNetworkManager::OnHandoffCancelled(ZOLTSession&, const char* from, const char* aircraft, void*)
{
    if (gAircraftDB != nullptr)
        gAircraftDB->OnHandoffRefused(aircraft, from);
}

void PYMNetworkManager::OnMetarReply(ZOLTSession&, const char* report, void*)
{
    Tools().OnMetar(Text(report));
}

// Only two kinds of query are answered here: the ATIS, and the real name, whose answer carries the
// name of the main sector. Other kinds are passed over without a reply.
void PYMNetworkManager::OnClientQuery(ZOLTSession& session, const char* from, ClientQueryType type, void* manager)
{
    if (type == ClientQueryType::Atis)
        Manager(manager).SendAtisReply(from);
    else if (type == ClientQueryType::RealName)
        session.SendClientResponse(ClientQueryType::RealName, from, Display().MainSectorName());
}

void PYMNetworkManager::OnClientResponse(ZOLTSession&, const char* from, ClientQueryType type, const char* first,
                                         const char* second, void* manager)
{
    switch (type) {
    case ClientQueryType::Frequency:
        Display().ShowInfo("Frequency for " + Text(from) + " is " + Text(first));
        break;
    case ClientQueryType::RealName:
        // Controllers are searched first, and only a callsign not found there is looked up among
        // the aircraft. A name for someone in neither database is dropped.
        if (PYMController* controller = gControllerDB != nullptr ? gControllerDB->FindController(from) : nullptr) {
            controller->SetRealName(Text(first));
            controller->SetInfo2(Text(second));
            Tools().UpdatePrivateChatTitle(from);
            Tools().RebuildControllerList();
        } else if (PYMAircraft* aircraft = gAircraftDB != nullptr ? gAircraftDB->FindAircraft(from) : nullptr) {
            aircraft->SetRealName(Text(first));
        }
        break;
    case ClientQueryType::Atc:
        // Only the answer about my own callsign says whether I am valid ATC.
        if (second != nullptr && Text(second) == Me())
            Manager(manager).validAtc = Text(first) == "Y";
        break;
    default:
        break;
    }
}

// Answers from other clients are ignored. Taken in, they would change what GetServerCapability
// returns and so switch secondary centres and ATIS packets on or off for the server.
void PYMNetworkManager::OnCapabilities(ZOLTSession&, const char* from, KeyValueList pairs, void* manager)
{
    // Servers write their own name in either case.
    if (ToUpper(Text(from)) != "SERVER")
        return;
    // The list is flat, a key followed by its value, and ends at a null pointer. A key whose value
    // is missing ends it too, and a key that comes twice keeps the later value.
    for (KeyValueList pair = pairs; pair[0] != nullptr && pair[1] != nullptr; pair += 2)
        Manager(manager).SetServerCapability(pair[0], pair[1]);
}

void PYMNetworkManager::OnAtisLine(ZOLTSession&, const char* from, char kind, const char* text, void*)
{
    std::string line;
    // Unknown kinds are shown as plain text. The lines go straight to the tools and not through
    // HandleTextMessage, so an ATIS the user asked for arrives even while private messages are
    // refused.
    switch (kind) {
    case 'E':
        return;  // the closing count
    case 'V':
        line = "Voice URL: " + Text(text);
        break;
    case 'Z':
        line = "Estimated Logoff Time: " + Text(text);
        break;
    default:
        line = Text(text);
        break;
    }
    Tools().OnTextMessage(from, Limited(std::move(line), 1023));
}

void PYMNetworkManager::OnServerError(ZOLTSession&, int code, const char* message, const char* parameter,
                                      void* manager)
{
    Manager(manager).HandleServerError(code, Text(message), Text(parameter));
}

void PYMNetworkManager::HandleServerError(int code, const std::string& message, const std::string& parameter)
{
    // The codes fall into groups: those that end the connection, one that needs its parameter to
    // make sense, one shown only when it concerns the user's last request, and one that is
    // dropped. Any other code is shown and the connection stays.
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 6:
    case 10:
    case 11:
    case 12:
    case 13:
    case 15:
    case 16:
        // Errors that end the connection: the disconnect comes first, so the
        // "Disconnected." line follows this one.
        EndConnection();
        Display().ShowError(message);
        break;
    case 7:
        Display().ShowError(message + ": " + parameter);
        break;
    case 8:
        // "No flight plan": only about the aircraft the user asked for.
        if (parameter == Display().LastFlightPlanRequestCallsign())
            Display().ShowError(message);
        break;
    case 9:
        break;
    default:
        Display().ShowError(message);
        break;
    }
}

// Registered, but without any effect: what arrives is neither shown nor kept.
void PYMNetworkManager::OnPrivateMessage(ZOLTSession&, const char*, const char*, void*) {}

void PYMNetworkManager::OnPlaneInfoOther(ZOLTSession&, const char*, const char*, void*) {}

void PYMNetworkManager::OnPlaneInfo(ZOLTSession&, const char* from, KeyValueList pairs, void*)
{
    if (gAircraftDB == nullptr)
        return;
    std::vector<std::pair<std::string, std::string>> values;
    // Read by the same rule as the capabilities: pairs up to the first null pointer, here copied
    // into texts of their own and kept in their order, repeated keys included.
    for (KeyValueList pair = pairs; pair[0] != nullptr && pair[1] != nullptr; pair += 2)
        values.emplace_back(pair[0], pair[1]);
    gAircraftDB->OnModelInfo(from, values);
}

void PYMNetworkManager::OnPilotDeleted(ZOLTSession&, const char* callsign, void*)
{
    if (gAircraftDB != nullptr)
        gAircraftDB->RemoveAircraft(callsign, /*keepIfMine=*/true);
}

void PYMNetworkManager::OnAtcDeleted(ZOLTSession&, const char* callsign, void*)
{
    if (gControllerDB != nullptr)
        gControllerDB->RemoveController(callsign, /*recompute=*/true);
}

void PYMNetworkManager::OnReconnectRequest(ZOLTSession&, const char*, void* manager)
{
    PYMNetworkManager& self = Manager(manager);
    // Set before the connection is ended, so it is in place whenever the state change arrives. The
    // new login is not started from inside this callback: OnTick does it once the state is
    // Disconnected.
    self.reconnectPending = true;
    self.EndConnection();
}

void PYMNetworkManager::OnCcpValue(ZOLTSession&, const char* from, const char* aircraft, CcpValueKey key,
                                   const char* value, void*)
{
    if (gAircraftDB == nullptr)
        return;
    const std::string text = Text(value);
    switch (key) {
    case CcpValueKey::Scratchpad:
        gAircraftDB->SetScratchpad(aircraft, from, text, /*refreshEditor=*/true);
        break;
    case CcpValueKey::VoiceType: {
        // Only the first letter counts, in either case, so "V" and "voice" both mean voice. An
        // empty text or another letter gives no type.
        const char letter = text.empty() ? '\0' : ToLower(text.substr(0, 1))[0];
        const int32_t type = letter == 'v'   ? VoiceTypeVoice
                             : letter == 'r' ? VoiceTypeReceiveOnly
                             : letter == 't' ? VoiceTypeTextOnly
                                             : VoiceTypeNone;
        gAircraftDB->SetVoiceType(aircraft, from, type);
        break;
    }
    case CcpValueKey::BeaconCode:
        // Limited before the cast, because a larger number would wrap into one that looks like a
        // real code: 70000 would turn into 4464, but becomes 32767.
        gAircraftDB->SetBeaconCode(aircraft, from, static_cast<int16_t>(std::clamp(AtoI(text), -32768, 32767)));
        break;
    case CcpValueKey::TemporaryAltitude:
        gAircraftDB->SetTemporaryAltitude(aircraft, from, AtoI(text));
        break;
    case CcpValueKey::FinalAltitude:
        break;  // received and not kept
    }
}

void PYMNetworkManager::OnTrackOperation(ZOLTSession&, const char* from, const char* aircraft,
                                         TrackOperationCode operation, void*)
{
    if (gAircraftDB == nullptr)
        return;
    switch (operation) {
    // Starting a track and answering that one has it come to the same here: the sender is entered
    // as the one who tracks the aircraft.
    case TrackOperationCode::InitiateTrack:
    case TrackOperationCode::IHave:
        gAircraftDB->OnTrackedBy(aircraft, from);
        break;
    case TrackOperationCode::DropTrack:
        gAircraftDB->DropTrack(aircraft, from);
        break;
    case TrackOperationCode::WhoHas:
        gAircraftDB->OnWhoHas(aircraft, from);
        break;
    case TrackOperationCode::PointOut:
        gAircraftDB->OnPointout(aircraft, from);
        break;
    case TrackOperationCode::DepartureList:
        gAircraftDB->OnDepartureListPush(aircraft, from);
        break;
    }
}

void PYMNetworkManager::OnBreakState(ZOLTSession&, const char* from, bool on, void*)
{
    if (gControllerDB != nullptr)
        gControllerDB->SetBusy(ToUpper(Text(from)), on);
    Tools().RebuildControllerList();
}

// Only requests that are on are repeated. When neither is, the asker gets no answer.
void PYMNetworkManager::OnStatusQuery(ZOLTSession& session, const char*, void* manager)
{
    PYMNetworkManager& self = Manager(manager);
    // The answer is a broadcast of my state, not a line to the asker.
    if (self.breakRequested)
        self.SendBreakState();
    if (self.helpRequested)
        session.SendHelpRequest(true, self.helpMessage);
}

void PYMNetworkManager::OnStripPush(ZOLTSession&, const char* from, const char* aircraft, int stripType,
                                    const char* const* annotations, void*)
{
    const std::string sender = Text(from);
    const std::string callsign = Text(aircraft);
    // Only a controller we know (one whose position report came) may put a
    // strip into the bay; anyone else's push is refused.
    if (gControllerDB == nullptr || gControllerDB->FindController(sender) == nullptr) {
        Display().ShowInfo("Refused flight strip for " + callsign + " pushed from " + sender +
                           ", who is not a known controller.");
        return;
    }
    // Tested after the sender, so a push from an unknown controller is reported as refused
    // whatever this setting says.
    if (SettingBool("IgnorePushedStrips")) {
        Display().ShowInfo("Ignored flight strip for " + callsign + " pushed from " + sender + ".");
        return;
    }
    std::vector<std::string> notes;
    // The list ends at a null pointer and may be missing altogether, which gives a strip without
    // notes.
    for (const char* const* note = annotations; note != nullptr && *note != nullptr; ++note)
        notes.emplace_back(*note);
    Display().ShowInfo("Received flight strip for " + callsign + " from " + sender);
    Tools().OnStripPushed(callsign, stripType, notes);
    PlaySettingSound("SoundStripReceived", /*interrupt=*/false);
}

void PYMNetworkManager::OnHelpRequest(ZOLTSession&, const char* from, bool on, const char* message, void*)
{
    if (gControllerDB != nullptr) {
        gControllerDB->SetRequestingHelp(from, on);
        // A request that has ended clears the stored message, whatever text came with the packet.
        gControllerDB->SetHelpMessage(from, on ? Text(message) : std::string());
    }
    Tools().RebuildControllerList();
    // Comes last, so that the list and the controller's details are drawn from the values just
    // stored.
    Tools().ShowControllerInfo(from);
}
