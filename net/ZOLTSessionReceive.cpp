// The receive side of the session: the packet table, splitting and the
// handling of every received line.
#include "net/ZOLTSession.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <strings.h>

#include "net/PacketFields.h"
#include "platform/Clock.h"

namespace {

// A client query sent to this address is handed to OnCoordination instead of being read as a
// query; the comparison is exact.
constexpr const char* kCoordinationAddress = "@94835";
constexpr const char* kServer = "SERVER";

// For fields the table does not guarantee. The result is "" rather than null, so a caller may read
// its first byte at once: At(fields, 3)[0] is '\0' when field 3 is absent.
const char* At(std::span<char* const> fields, size_t index)
{
    return index < fields.size() ? fields[index] : "";
}

bool Equal(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

// Used for the server's name and the coordination names, which match in either case. Query and
// response types go through Equal and must match exactly.
bool EqualNoCase(const char* a, const char* b)
{
    return ::strcasecmp(a, b) == 0;
}

template <typename... Args, typename... Values>
bool Call(ZOLTSession& session, const ZOLTSessionSlot<Args...>& slot, Values&&... values)
{
    // A copy, so that a callback that replaces its own slot is safe.
    const ZOLTSessionSlot<Args...> copy = slot;
    // The result tells only whether a function was set; what the callback itself returns is not
    // passed on.
    if (copy.function == nullptr)
        return false;
    // Every callback has the same frame: the session first, then the event's values, then the
    // userData registered with the slot.
    copy.function(session, std::forward<Values>(values)..., copy.userData);
    return true;
}

struct CoordinationName {
    const char* name;
    // How many fields must follow the name. A value above 0 also tells OnCoordination that the
    // first of them is a callsign to check, with "HLP" as the exception.
    int minimumFurther;
};

}  // namespace

struct ZOLTSession::ReceiveRow {
    const char* prefix;
    size_t prefixLength;
    // Handlers index fields up to minimum - 1 without a test of their own, so a handler that reads
    // a further field needs a higher minimum here, or At or a size test there. "$FP" has 17
    // because its 15 plan fields start at index 2.
    int minimum;
    int maximum;
    int splitLimit;
    void (ZOLTSession::*handle)(Fields);
};

// The first row whose prefix matches (in any letter case) wins. Position
// reports ("@" and "~") are not in it: DispatchLine reads them first.
const ZOLTSession::ReceiveRow ZOLTSession::kReceiveTable[] = {
    {"#TM", 3, 3, -1, 3, &ZOLTSession::OnTextMessageLine},
    {"%", 1, 8, -1, -1, &ZOLTSession::OnAtcPositionLine},
    {"$!!", 3, 2, 3, 3, &ZOLTSession::OnKillLine},
    {"$PI", 3, 3, 3, 3, &ZOLTSession::OnPingLine},
    {"$PO", 3, 3, 3, 3, &ZOLTSession::OnPongLine},
    {"$FP", 3, 17, 17, 17, &ZOLTSession::OnFlightPlanLine},
    // Another controller's amendment, as the server passes it on.
    {"$AM", 3, 18, 18, 18, &ZOLTSession::OnAmendmentLine},
    {"$HO", 3, 3, 3, 3, &ZOLTSession::OnHandoffLine},
    {"$HA", 3, 3, 3, 3, &ZOLTSession::OnHandoffAcceptLine},
    {"$AR", 3, 3, 4, 4, &ZOLTSession::OnMetarReplyLine},
    {"$AX", 3, 4, 4, 4, &ZOLTSession::OnMetarRequestLine},
    {"$CQ", 3, 3, -1, -1, &ZOLTSession::OnClientQueryLine},
    {"$CR", 3, 3, -1, -1, &ZOLTSession::OnClientResponseLine},
    {"$ER", 3, 3, -1, 5, &ZOLTSession::OnServerErrorLine},
    {"#TD", 3, 11, 11, 11, &ZOLTSession::OnTdLine},
    {"#WD", 3, 26, 26, 26, &ZOLTSession::OnWdLine},
    {"#CD", 3, 18, 18, 18, &ZOLTSession::OnCdLine},
    {"#PC", 3, 3, -1, -1, &ZOLTSession::OnPrivateCoordinationLine},
    {"#SB", 3, 3, -1, -1, &ZOLTSession::OnPlaneInfoLine},
    {"#DA", 3, 1, -1, -1, &ZOLTSession::OnAtcDeleteLine},
    {"#DP", 3, 1, -1, -1, &ZOLTSession::OnPilotDeleteLine},
    {"$DI", 3, 4, 4, 4, &ZOLTSession::OnServerIdentificationLine},
    {"$ID", 3, 8, 9, 9, &ZOLTSession::OnIdentificationLine},
    {"$ZC", 3, 3, 3, 3, &ZOLTSession::OnChallengeLine},
    {"$ZR", 3, 3, 3, 3, &ZOLTSession::OnChallengeAnswerLine},
    {"$XX", 3, 3, 3, 3, &ZOLTSession::OnReconnectLine},
};

namespace {

// Written out instead of using tolower so that the result does not depend on the locale.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The prefixes are ASCII and begin with a symbol, compared without regard to
// the case of the letters after it; the line holds at least two bytes more.
bool HasPrefix(const char* line, const char* prefix, size_t length)
{
    // The first mismatch ends the loop, which keeps short lines within bounds: a line of three
    // bytes already has its NUL at index 2, and that differs from the last letter of any
    // three-byte prefix.
    for (size_t i = 0; i < length; ++i) {
        if (LowerAscii(line[i]) != LowerAscii(prefix[i]))
            return false;
    }
    return true;
}

}  // namespace

// Works in the caller's buffer, which must be writable and is changed by the dispatch. One line
// leads to at most one handler.
void ZOLTSession::DispatchLine(char* line, size_t length)
{
    if (line == nullptr || length < 3)
        return;
    // The length must count a final byte that can be given up, since it is overwritten here. The
    // lengths passed on below still include this NUL.
    line[length - 1] = '\0';
    const char first = line[0];
    // Position reports are most of what arrives: their fields are read where
    // they stand, without a list of fields.
    switch (first) {
    case '@': OnPositionText(line + 1, length - 1, m_callbacks.PilotPosition); return;
    case '~': OnPositionText(line + 1, length - 1, m_callbacks.TildePosition); return;
    default: break;
    }
    for (const ReceiveRow& row : kReceiveTable) {
        // The prefixes begin with symbols, so the first byte decides cheaply.
        if (first != row.prefix[0] || !HasPrefix(line, row.prefix, row.prefixLength))
            continue;
        // A line that does not fit its row is dropped; later rows are not tried. m_fields is
        // shared by all lines, so the view given to a handler holds only until the next line is
        // split.
        if (!SplitFields(line + row.prefixLength, length - row.prefixLength, row.minimum, row.maximum,
                         row.splitLimit, m_fields))
            return;
        (this->*row.handle)(Fields(m_fields.data(), m_fields.size()));
        return;
    }
}

// Stops at the first refused callsign, so a packet adds one to m_refusedPackets however many of
// its callsigns are bad. Handlers call this before they act on the line or pass it to a callback.
bool ZOLTSession::AcceptCallsigns(std::initializer_list<const char*> callsigns)
{
    for (const char* callsign : callsigns) {
        // Servers write their own name in either case.
        if (!IsReceivableCallsign(callsign) && !EqualNoCase(callsign, kServer)) {
            ++m_refusedPackets;
            return false;
        }
    }
    return true;
}

bool ZOLTSession::AcceptFromServer(const char* from)
{
    // Servers write their own name in either case.
    if (EqualNoCase(from, kServer))
        return true;
    // Counts like AcceptCallsigns. A handler that calls both still counts a packet once, because
    // it returns as soon as the first of them refuses.
    ++m_refusedPackets;
    return false;
}

void ZOLTSession::OnTextMessageLine(Fields fields)
{
    if (!AcceptCallsigns({fields[0]}))
        return;
    // A recipient starting with '@' is a list of frequencies, anything else a plain name. An empty
    // recipient has '\0' here and is treated as a name.
    if (fields[1][0] == '@') {
        // The list is parsed into a member and the callback gets a pointer into it, so a listener
        // that needs the frequencies after the next such message must copy them.
        ParseFrequencyList(fields[1], m_frequencies);
        Call(*this, m_callbacks.FrequencyMessage, fields[0], static_cast<int>(m_frequencies.size()),
             m_frequencies.data(), fields[2]);
        return;
    }
    Call(*this, m_callbacks.TextMessage, fields[0], fields[1], fields[2]);
}

void ZOLTSession::OnPositionText(char* text, size_t length,
                                 const decltype(ZOLTSessionCallbacks::PilotPosition)& slot)
{
    // Tested first so that reports nobody listens for cost no parsing. Such reports are not
    // counted as refused either, whatever they contain.
    if (slot.function == nullptr)
        return;
    PositionReport report;
    bool usable = false;
    // Three outcomes: a null callsign drops the report without counting it here, a callsign with
    // usable still false counts it as refused, and only the last case reaches the callback.
    const char* callsign = ReadPositionText(text, length, report, usable);
    if (callsign == nullptr)
        return;
    if (!usable) {
        ++m_refusedPackets;  // as AcceptCallsigns counts a refused callsign
        return;
    }
    Call(*this, slot, callsign, static_cast<const PositionReport&>(report));
}

void ZOLTSession::OnAtcPositionLine(Fields fields)
{
    if (!AcceptCallsigns({fields[0]}))
        return;
    ATCPositionReport report;
    report.frequency = ParseWireFrequency(fields[1]);
    report.facility = ReadInt(fields[2]);
    report.visRange = ReadInt(fields[3]);
    report.rating = ReadInt(fields[4]);
    report.altitude = ReadInt(fields[7]);
    // Both coordinates must be finite numbers. The report is a local, so one that is half filled
    // when a coordinate fails never leaves this method.
    if (!ReadFiniteDecimal(fields[5], report.latitude) || !ReadFiniteDecimal(fields[6], report.longitude)) {
        ++m_refusedPackets;
        return;
    }
    Call(*this, m_callbacks.AtcPosition, fields[0], static_cast<const ATCPositionReport&>(report));
}

void ZOLTSession::OnKillLine(Fields fields)
{
    // The server relays the kills of supervisors with their own callsigns.
    if (!AcceptCallsigns({fields[0]}))
        return;
    // The table asks for only two fields, so the third may be missing and the callback then gets
    // "".
    Call(*this, m_callbacks.Kill, At(fields, 2));
}

void ZOLTSession::OnPingLine(Fields fields)
{
    if (!AcceptCallsigns({fields[0]}))
        return;
    // The value goes back unchanged or not at all: a control byte in it
    // would reach the asker's screen as sent by us.
    for (const char* c = fields[2]; *c != '\0'; ++c) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, compare
        // below ' ' and be refused as control bytes.
        const auto byte = static_cast<unsigned char>(*c);
        if (byte < ' ' || byte == 0x7F) {
            ++m_refusedPackets;
            return;
        }
    }
    SendPong(fields[0], fields[2]);
}

void ZOLTSession::OnPongLine(Fields fields)
{
    if (!AcceptCallsigns({fields[0]}))
        return;
    // Assumes that the peer returned the wall-clock seconds it was sent: at 1000, an answer of
    // "997" gives 3. Another number, or a clock set in between, makes the result wrong or
    // negative.
    const int64_t elapsed = WallSeconds() - ReadInt(fields[2]);
    Call(*this, m_callbacks.PingReply, fields[0], static_cast<int>(elapsed));
}

namespace {

// The 15 plan fields, from the flight rules on.
FlightPlanFields ReadPlan(std::span<char* const> fields)
{
    FlightPlanFields plan;
    // The cast keeps a byte from 0x80 up from turning negative. An empty field gives 0, its
    // terminator.
    plan.flightRules = static_cast<unsigned char>(fields[0][0]);
    plan.aircraftType = fields[1];
    plan.trueAirspeed = ReadInt(fields[2]);
    plan.departure = fields[3];
    plan.estimatedDepartureTime = ReadInt(fields[4]);
    plan.actualDepartureTime = ReadInt(fields[5]);
    plan.cruiseAltitude = fields[6];
    plan.destination = fields[7];
    plan.hoursEnroute = ReadInt(fields[8]);
    plan.minutesEnroute = ReadInt(fields[9]);
    plan.hoursFuel = ReadInt(fields[10]);
    plan.minutesFuel = ReadInt(fields[11]);
    plan.alternate = fields[12];
    plan.remarks = fields[13];
    plan.route = fields[14];
    return plan;
}

}  // namespace

void ZOLTSession::OnFlightPlanLine(Fields fields)
{
    if (!AcceptCallsigns({fields[0]}))
        return;
    // Skips sender and recipient; the 15 fields left of 17 are what ReadPlan indexes without
    // checks.
    const FlightPlanFields plan = ReadPlan(fields.subspan(2));
    Call(*this, m_callbacks.FlightPlanReceived, fields[0], plan);
    // Tells the server's plan service that the plan has been received.
    if (m_protocolRevision >= 10) {
        // Sent whether or not a listener took the plan. For a plan from ABC12 the text is "ABC12
        // GET".
        const std::string note = std::string(fields[0]) + " GET";
        SendText("FP", note);
    }
}

void ZOLTSession::OnAmendmentLine(Fields fields)
{
    // The amending controller, the server, the aircraft, then the plan.
    if (!AcceptCallsigns({fields[0], fields[2]}))
        return;
    // Three leading fields here, so 18 - 3 again leaves the 15 that ReadPlan needs. The listener
    // gets the aircraft as the plan's owner, through the same slot as a filed plan.
    const FlightPlanFields plan = ReadPlan(fields.subspan(3));
    Call(*this, m_callbacks.FlightPlanReceived, fields[2], plan);
}

void ZOLTSession::OnHandoffLine(Fields fields)
{
    if (!AcceptCallsigns({fields[0], fields[2]}))
        return;
    Call(*this, m_callbacks.HandoffRequest, fields[0], fields[2]);
}

void ZOLTSession::OnHandoffAcceptLine(Fields fields)
{
    if (!AcceptCallsigns({fields[0], fields[2]}))
        return;
    // The recipient goes first, then the sender, then the aircraft. The "HT" branch of
    // OnCoordination feeds the same slot and must keep this order.
    Call(*this, m_callbacks.HandoffAccepted, fields[1], fields[0], fields[2]);
}

void ZOLTSession::OnMetarReplyLine(Fields fields)
{
    // Servers send the report either after a "METAR" field or in its place.
    Call(*this, m_callbacks.MetarReply, fields.size() == 3 ? fields[2] : fields[3]);
}

void ZOLTSession::OnMetarRequestLine(Fields fields)
{
    if (!AcceptCallsigns({fields[0]}))
        return;
    Call(*this, m_callbacks.MetarRequest, fields[0], fields[3]);
}

void ZOLTSession::OnClientQueryLine(Fields fields)
{
    const char* from = fields[0];
    if (!AcceptCallsigns({from}))
        return;
    // Must come before the type tests: for this address, field 2 is a coordination name and not a
    // query type. The table's minimum of three leaves at least that name in the subspan.
    if (Equal(fields[1], kCoordinationAddress)) {
        OnCoordination(from, fields.subspan(2));
        return;
    }
    const char* type = fields[2];
    if (Equal(type, "C?")) {
        Call(*this, m_callbacks.ClientQuery, from, ClientQueryType::Frequency);
    } else if (Equal(type, "ATIS")) {
        Call(*this, m_callbacks.ClientQuery, from, ClientQueryType::Atis);
    } else if (Equal(type, "CAPS")) {
        // Answered only while someone listens for queries.
        if (m_callbacks.ClientQuery.function != nullptr)
            SendClientResponse(ClientQueryType::Capabilities, from, {});
    } else if (Equal(type, "RN")) {
        Call(*this, m_callbacks.ClientQuery, from, ClientQueryType::RealName);
    } else if (Equal(type, "INF")) {
        SendClientInformation(from);
    } else if (Equal(type, "IPC")) {
        // The table guarantees only three fields, while this query reads up to index 5; a shorter
        // one is ignored.
        if (fields.size() >= 6)
            Call(*this, m_callbacks.IpcQuery, from, fields[3], ReadInt(fields[4]), ReadInt(fields[5]));
    }
    // "SV" and anything else: no answer.
}

void ZOLTSession::OnClientResponseLine(Fields fields)
{
    const char* from = fields[0];
    if (!AcceptCallsigns({from}))
        return;
    const char* type = fields[2];
    if (Equal(type, "C?")) {
        Call(*this, m_callbacks.ClientResponse, from, ClientQueryType::Frequency, At(fields, 3),
             static_cast<const char*>(nullptr));
    } else if (Equal(type, "SV")) {
        Call(*this, m_callbacks.ClientResponse, from, ClientQueryType::Sv, At(fields, 3),
             static_cast<const char*>(nullptr));
    } else if (Equal(type, "ATC")) {
        // Only the server can say whether a position is valid.
        if (!AcceptFromServer(from))
            return;
        // A missing detail is passed as null here, but as "" for "RN" below, so a listener has to
        // be ready for both.
        Call(*this, m_callbacks.ClientResponse, from, ClientQueryType::Atc, At(fields, 3),
             fields.size() > 4 ? static_cast<const char*>(fields[4]) : nullptr);
    } else if (Equal(type, "RN")) {
        Call(*this, m_callbacks.ClientResponse, from, ClientQueryType::RealName, At(fields, 3), At(fields, 4));
    } else if (Equal(type, "IP")) {
        // The sender is tested first, so an answer that is not from the server is counted even
        // when nobody listens. The address is stored only while a ClientResponse listener is set.
        if (!AcceptFromServer(from) || m_callbacks.ClientResponse.function == nullptr)
            return;
        // Stored before the callback runs, so that the session already holds the new address by
        // then.
        m_ownAddress = At(fields, 3);
        Call(*this, m_callbacks.ClientResponse, from, ClientQueryType::Ip, At(fields, 3),
             static_cast<const char*>(nullptr));
    } else if (Equal(type, "ATIS")) {
        Call(*this, m_callbacks.AtisLine, from, At(fields, 3)[0], At(fields, 4));
    } else if (Equal(type, "CAPS")) {
        if (m_callbacks.Capabilities.function == nullptr)
            return;
        const KeyValueList pairs = CollectPairs(fields.subspan(3), /*upperCaseKeys=*/false);
        Call(*this, m_callbacks.Capabilities, from, pairs);
    }
}

// Turns "key=value" fields into an alternating list of keys and values closed by a null. The
// fields are cut in place and the list lives in m_pointers, which strip pushes also use, so it
// holds only until the next use of either.
KeyValueList ZOLTSession::CollectPairs(Fields fields, bool upperCaseKeys)
{
    m_pointers.clear();
    for (char* field : fields) {
        // The first '=' divides the field, so "A=B=C" becomes "A" and "B=C", and "A=" has the
        // value "". Fields without one are skipped.
        char* equals = std::strchr(field, '=');
        if (equals == nullptr)
            continue;
        *equals = '\0';
        if (upperCaseKeys) {
            // The '=' is already a NUL, so the loop ends with the key and the value keeps its
            // case.
            for (char* c = field; *c != '\0'; ++c) {
                if (*c >= 'a' && *c <= 'z')
                    *c = static_cast<char>(*c - 'a' + 'A');
            }
        }
        m_pointers.push_back(field);
        m_pointers.push_back(equals + 1);
    }
    // With no pairs at all, the list is just this null. The data pointer is taken after this last
    // push because growth may move the array.
    m_pointers.push_back(nullptr);
    return m_pointers.data();
}

void ZOLTSession::OnServerErrorLine(Fields fields)
{
    if (!AcceptFromServer(fields[0]))
        return;
    // Fields 3 and 4 change places on the way to the callback, and either may be missing, since
    // the row guarantees only three.
    Call(*this, m_callbacks.ServerError, ReadInt(fields[2]), At(fields, 4), At(fields, 3));
}

void ZOLTSession::OnTdLine(Fields fields)
{
    // Fields 2 to 9 fill the array and field 10 goes separately. The array is on the stack, so a
    // listener must copy what it keeps.
    int values[8];
    for (int i = 0; i < 8; ++i)
        values[i] = ReadInt(fields[2 + i]);
    Call(*this, m_callbacks.TdData, static_cast<const int*>(values), static_cast<int>(ReadInt(fields[10])));
}

void ZOLTSession::OnWdLine(Fields fields)
{
    // Fields 2 to 25, which is why the row demands exactly 26.
    int values[24];
    for (int i = 0; i < 24; ++i)
        values[i] = ReadInt(fields[2 + i]);
    Call(*this, m_callbacks.WdData, static_cast<const int*>(values));
}

void ZOLTSession::OnCdLine(Fields fields)
{
    // The layout is 2 to 11 for the ten, 12 to 15 for the four, 16 for a single integer and 17 for
    // the decimal, together the 18 fields of the row.
    int ten[10];
    int four[4];
    for (int i = 0; i < 10; ++i)
        ten[i] = ReadInt(fields[2 + i]);
    for (int i = 0; i < 4; ++i)
        four[i] = ReadInt(fields[12 + i]);
    double decimal = 0;
    // Converting a double beyond the range of float is undefined, so a finite value such as 1e39
    // is refused before the cast below.
    if (!ReadFiniteDecimal(fields[17], decimal) || std::abs(decimal) > std::numeric_limits<float>::max()) {
        ++m_refusedPackets;
        return;
    }
    Call(*this, m_callbacks.CdData, static_cast<const int*>(ten), static_cast<const int*>(four),
         static_cast<int>(ReadInt(fields[16])), static_cast<float>(decimal));
}

void ZOLTSession::OnPrivateCoordinationLine(Fields fields)
{
    const char* from = fields[0];
    if (!AcceptCallsigns({from}))
        return;
    if (!EqualNoCase(fields[2], "CCP")) {
        Call(*this, m_callbacks.PrivateMessage, from, fields[2]);
        return;
    }
    // The marker "CCP" takes field 2, so the name is field 3, one later than in the client query
    // form. Without this test an empty span would reach OnCoordination, which reads its first
    // field unchecked.
    if (fields.size() < 4)
        return;
    OnCoordination(from, fields.subspan(3));
}

// Reached from both private coordination and client queries; each caller ensures at least one
// field. The name is looked up in three tables in turn, and one found in none of them is ignored.
void ZOLTSession::OnCoordination(const char* from, Fields fields)
{
    // fields[0] is the name; the further fields follow it.
    static const CoordinationName kNames[] = {
        {"IT", 1}, {"IH", 1}, {"HT", 2}, {"DR", 1}, {"WH", 1}, {"HC", 1}, {"PT", 1},    {"DP", 1},
        {"ID", 0}, {"DI", 0}, {"BY", 0}, {"HI", 0}, {"ST", 1}, {"HLP", 1}, {"NOHLP", 0}, {"VER", 0},
    };
    const char* name = fields[0];
    const int further = static_cast<int>(fields.size()) - 1;
    const char* callsign = At(fields, 1);
    const CoordinationName* known = nullptr;
    for (const CoordinationName& entry : kNames) {
        // A known name with too few fields counts as not found: "HT" with one further field fails
        // 1 >= 2. The later tables share no name with this one, so the message then has no effect.
        if (EqualNoCase(name, entry.name) && further >= entry.minimumFurther) {
            known = &entry;
            break;
        }
    }
    if (known != nullptr) {
        // Taken from the table and not from the line, so the exact comparisons below also work for
        // a name sent as "it".
        const std::string_view which = known->name;
        const bool namesAircraft = known->minimumFurther > 0 && which != "HLP";
        if (namesAircraft && !AcceptCallsigns({callsign}))
            return;
        if (which == "IT")
            Call(*this, m_callbacks.TrackOperation, from, callsign, TrackOperationCode::InitiateTrack);
        else if (which == "IH")
            Call(*this, m_callbacks.TrackOperation, from, callsign, TrackOperationCode::IHave);
        else if (which == "HT") {
            // The check above covered only the aircraft; this is the second callsign, passed first
            // as the recipient is in OnHandoffAcceptLine.
            if (AcceptCallsigns({fields[2]}))
                Call(*this, m_callbacks.HandoffAccepted, static_cast<const char*>(fields[2]), from, callsign);
        } else if (which == "DR")
            Call(*this, m_callbacks.TrackOperation, from, callsign, TrackOperationCode::DropTrack);
        else if (which == "WH")
            Call(*this, m_callbacks.TrackOperation, from, callsign, TrackOperationCode::WhoHas);
        else if (which == "HC")
            Call(*this, m_callbacks.HandoffCancelled, from, callsign);
        else if (which == "PT")
            Call(*this, m_callbacks.TrackOperation, from, callsign, TrackOperationCode::PointOut);
        else if (which == "DP")
            Call(*this, m_callbacks.TrackOperation, from, callsign, TrackOperationCode::DepartureList);
        else if (which == "ID") {
            // The reply goes out before the callback and does not depend on a listener.
            SendStatusReply(from);
            Call(*this, m_callbacks.StatusQuery, from);
        } else if (which == "DI")
            Call(*this, m_callbacks.StatusReply, from);
        else if (which == "BY")
            Call(*this, m_callbacks.BreakState, from, true);
        else if (which == "HI")
            Call(*this, m_callbacks.BreakState, from, false);
        else if (which == "ST") {
            if (m_callbacks.StripPush.function == nullptr)
                return;
            // The strip type is optional and becomes 0. "ST" followed by ABC12, 1, X and Y gives
            // type 1 and the list X, Y, null; with ABC12 alone, the list is only the null.
            const int stripType = further >= 2 ? ReadInt(fields[2]) : 0;
            m_pointers.clear();
            for (size_t i = 3; i < fields.size(); ++i)
                m_pointers.push_back(fields[i]);
            m_pointers.push_back(nullptr);
            Call(*this, m_callbacks.StripPush, from, callsign, stripType,
                 static_cast<const char* const*>(m_pointers.data()));
        } else if (which == "HLP")
            Call(*this, m_callbacks.HelpRequest, from, true, callsign);
        else if (which == "NOHLP")
            Call(*this, m_callbacks.HelpRequest, from, false, "");
        else if (which == "VER")
            SendText(from, m_clientName);
        return;
    }
    // The index is cast to CcpValueKey, so the order must stay that of the enumeration.
    static const char* const kValueKeys[] = {"SC", "VT", "BC", "FA", "TA"};
    for (int key = 0; key < 5; ++key) {
        if (!EqualNoCase(name, kValueKeys[key]))
            continue;
        // The name is settled once it matches, so a message with too few fields or a refused
        // callsign ends here without trying the landline names.
        if (further >= 2 && AcceptCallsigns({callsign}))
            Call(*this, m_callbacks.CcpValue, from, callsign, static_cast<CcpValueKey>(key),
                 static_cast<const char*>(fields[2]));
        return;
    }
    // The position in this grid is what the listener receives, column before row: "OK" arrives as
    // 1, 1 and "EM" as 3, 2. Moving an entry changes its meaning for listeners.
    static const char* const kLandlines[3][4] = {
        {"IC", "IK", "IB", "EC"},
        {"OV", "OK", "OB", "EO"},
        {"MN", "MK", "MB", "EM"},
    };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (!EqualNoCase(name, kLandlines[row][column]))
                continue;
            // The last two columns carry no further data, so the callback gets null and 0. The
            // first two need a text and a number after the name and are dropped without them.
            if (column >= 2)
                Call(*this, m_callbacks.Landline, from, column, row, static_cast<const char*>(nullptr), 0);
            else if (further >= 2)
                Call(*this, m_callbacks.Landline, from, column, row, static_cast<const char*>(fields[1]),
                     static_cast<int>(ReadInt(fields[2])));
            return;
        }
    }
}

void ZOLTSession::OnPlaneInfoLine(Fields fields)
{
    const char* from = fields[0];
    if (!AcceptCallsigns({from}))
        return;
    const char* kind = fields[2];
    if (Equal(kind, "PIR")) {
        Call(*this, m_callbacks.PlaneInfoRequest, from);
        return;
    }
    if (Equal(kind, "PI")) {
        if (fields.size() >= 5 && Equal(fields[3], "GEN")) {
            if (m_callbacks.PlaneInfo.function == nullptr)
                return;
            // Keys are raised to upper case so that they match the spelling of the fixed list
            // built below for the "X" form.
            const KeyValueList pairs = CollectPairs(fields.subspan(4), /*upperCaseKeys=*/true);
            Call(*this, m_callbacks.PlaneInfo, from, pairs);
        } else if (fields.size() >= 7 && Equal(fields[3], "X")) {
            // The defaults stand for 1 and for every number without a case: "2" gives N and N, "3"
            // gives P and H, "1" or "7" gives J and P.
            const char* engineType = "J";
            const char* type = "P";
            switch (ReadInt(fields[5])) {
            case 0: engineType = "P"; type = "P"; break;
            case 2: engineType = "N"; type = "N"; break;
            case 3: engineType = "P"; type = "H"; break;
            default: break;
            }
            // Has the same shape as the result of CollectPairs, so one callback serves both forms.
            // It is a local array and ends with this call.
            const char* const pairs[] = {"ENGINETYPE", engineType, "TYPE", type, "CSL", fields[6], nullptr};
            Call(*this, m_callbacks.PlaneInfo, from, static_cast<KeyValueList>(pairs));
        }
        // A "PI" line that fits neither form stops here and does not reach PlaneInfoOther.
        return;
    }
    // The decoder is given no length, so exactly 24 characters are required first. An "I" line of
    // another size goes to PlaneInfoOther.
    if (Equal(kind, "I") && fields.size() >= 4 && std::strlen(fields[3]) == 24) {
        PositionReport report;
        DecodePackedPosition(fields[3], report);
        Call(*this, m_callbacks.PackedPosition, from, static_cast<const PositionReport&>(report));
        return;
    }
    Call(*this, m_callbacks.PlaneInfoOther, from, kind);
}

void ZOLTSession::OnAtcDeleteLine(Fields fields)
{
    if (AcceptCallsigns({fields[0]}))
        Call(*this, m_callbacks.AtcDeleted, fields[0]);
}

void ZOLTSession::OnPilotDeleteLine(Fields fields)
{
    if (AcceptCallsigns({fields[0]}))
        Call(*this, m_callbacks.PilotDeleted, fields[0]);
}

void ZOLTSession::OnIdentificationLine(Fields)
{
    // Another client's identification: recognised and ignored.
}

void ZOLTSession::OnReconnectLine(Fields fields)
{
    // The server test comes first because the callback is handed field 2 as it arrived; a request
    // from any other sender is only counted.
    if (AcceptFromServer(fields[0]))
        Call(*this, m_callbacks.ReconnectRequest, fields[2]);
}
