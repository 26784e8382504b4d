// The send side of the session: every packet the client writes, formatted
// without the C library's locale-dependent number formatting.
#include "net/ZOLTSession.h"

#include <charconv>
#include <cstdio>

#include "platform/Clock.h"
#include "platform/VolumeSerial.h"

namespace {

// Recipient field of the "$CQ" coordination packets that go to no single controller; messages for
// one controller use "#PC" with a callsign in this place.
constexpr std::string_view kCoordinationAddress = "@94835";

// SendClientQuery calls this from its default branch only, since the flight plan, ATC and IP
// queries spell their keywords out after "SERVER". The empty string is reached only by a value
// outside the enumeration.
const char* QueryKeyword(ClientQueryType type)
{
    switch (type) {
    case ClientQueryType::FlightPlan: return "FP";
    case ClientQueryType::Frequency: return "C?";
    case ClientQueryType::Info: return "INF";
    case ClientQueryType::Atis: return "ATIS";
    case ClientQueryType::Sv: return "SV";
    case ClientQueryType::RealName: return "RN";
    case ClientQueryType::Atc: return "ATC";
    case ClientQueryType::Capabilities: return "CAPS";
    case ClientQueryType::Ip: return "IP";
    }
    return "";
}

// Both packet forms of SendTrackOperation take their keyword from here, so the broadcast and the
// one-controller form cannot drift apart.
const char* TrackKeyword(TrackOperationCode operation)
{
    switch (operation) {
    case TrackOperationCode::InitiateTrack: return "IT";
    case TrackOperationCode::DropTrack: return "DR";
    case TrackOperationCode::IHave: return "IH";
    case TrackOperationCode::WhoHas: return "WH";
    case TrackOperationCode::PointOut: return "PT";
    case TrackOperationCode::DepartureList: return "DP";
    }
    return "";
}

// SendCcpValue writes the result between two ':' marks, so the keyword must hold no ':' of its
// own.
const char* ValueKeyword(CcpValueKey key)
{
    switch (key) {
    case CcpValueKey::Scratchpad: return "SC";
    case CcpValueKey::VoiceType: return "VT";
    case CcpValueKey::BeaconCode: return "BC";
    case CcpValueKey::FinalAltitude: return "FA";
    case CcpValueKey::TemporaryAltitude: return "TA";
    }
    return "";
}

}  // namespace

// One outgoing line, built from pieces. A piece longer than the limit marks
// the whole line as unsendable rather than cutting it.
class ZOLTSession::Line {
public:
    // Fixed protocol text.
    Line& Raw(std::string_view text)
    {
        // Nothing is screened here, so only literals, keywords and text formatted by the program
        // belong in it. Outside text goes through Text, Field or Callsign.
        m_text.append(text);
        return *this;
    }
    // Text from outside: a line break or NUL inside it would end the packet
    // early and start another, and other control bytes mean nothing to the
    // receivers (a bell, an escape), so all of them become blanks.
    Line& Text(std::string_view text)
    {
        // One byte replaces one byte, so the length stays the same and TextRoom can count a text
        // by its size. A ':' passes unchanged.
        for (char c : text)
            m_text.push_back(IsControl(c) ? ' ' : c);
        return *this;
    }
    Line& Char(char c) { return Text(std::string_view(&c, 1)); }
    // A callsign field: a ':' would split it and a control byte end or bend
    // the packet, so a callsign holding either stops the whole line.
    Line& Callsign(std::string_view callsign)
    {
        // The scan only sets a flag and the callsign is still appended, so the chain of calls goes
        // on and Queue rejects the finished line once. An empty callsign passes.
        for (char c : callsign) {
            if (c == ':' || IsControl(c))
                m_refused = true;
        }
        m_text.append(callsign);
        return *this;
    }
    // Text for a field that others follow, in the line as the receivers
    // split it: a ':' inside it would split the field.
    Line& Field(std::string_view text)
    {
        // The condition groups as (control or ':') ? blank : c, so "A:B" becomes "A B" and the
        // fields after it keep their positions.
        for (char c : text)
            m_text.push_back(IsControl(c) || c == ':' ? ' ' : c);
        return *this;
    }
    Line& Int(int64_t value)
    {
        // The longest 64-bit value, "-9223372036854775808", takes 20 characters, so the conversion
        // always fits and its error code needs no check. No NUL is written; result.ptr marks the
        // end.
        char buffer[24];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        m_text.append(buffer, result.ptr);
        return *this;
    }
    // "%f", or "%<width>f" padded with blanks on the left.
    Line& Fixed(double value, size_t width = 0)
    {
        // The largest double has 309 digits before the point; with sign, point and six decimals
        // that is 317 characters, which fits. The shortest finite result, "0.000000", is already
        // eight long, so a width of 8 pads no finite number, while a width of 10 would put two
        // blanks before it.
        char buffer[400];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
        const size_t length = result.ec == std::errc() ? static_cast<size_t>(result.ptr - buffer) : 0;
        if (length < width)
            m_text.append(width - length, ' ');
        m_text.append(buffer, length);
        return *this;
    }
    Line& Hex4(unsigned value)
    {
        char buffer[16];
        // Four digits are a minimum, not a cut: 0x8a gives "008a", and a larger value keeps all
        // its digits.
        std::snprintf(buffer, sizeof buffer, "%04x", value);
        m_text.append(buffer);
        return *this;
    }
    // Ends one piece; the limit applies to each piece on its own.
    Line& EndPiece()
    {
        // A piece is what was appended since the last mark. Ending a piece twice in a row only
        // adds an empty one, so Queue can do it again after End. A length of exactly
        // kMaxPieceLength still passes.
        if (m_text.size() - m_pieceStart > kMaxPieceLength && !m_wholeLineOnly)
            m_tooLong = true;
        m_pieceStart = m_text.size();
        return *this;
    }
    // The two line-end bytes count toward the piece still open, which is why the room calculations
    // below include them.
    Line& End() { return Raw("\r\n").EndPiece(); }
    // Only the whole line's limit applies, not the pieces'.
    Line& WholeLineOnly()
    {
        // Must be called before the first EndPiece: that method reads the flag as it runs, and a
        // piece already marked too long stays so.
        m_wholeLineOnly = true;
        return *this;
    }

    // The total is measured at the time of the call, but a piece counts only once it has been
    // ended, so ask after End.
    bool tooLong() const { return m_tooLong || m_text.size() > kMaxLineLength; }
    bool refused() const { return m_refused; }
    const std::string& text() const { return m_text; }

private:
    static bool IsControl(char c)
    {
        // Where char is signed, a byte such as 0xE9 would be negative and compare below the blank;
        // the cast keeps such bytes out of the control range.
        const auto byte = static_cast<unsigned char>(c);
        return byte < ' ' || byte == 0x7F;
    }

    std::string m_text;
    // Offset in m_text where the piece still open begins.
    size_t m_pieceStart = 0;
    // This flag and m_refused are never cleared, so one bad piece or callsign condemns the line
    // however much follows.
    bool m_tooLong = false;
    bool m_refused = false;
    bool m_wholeLineOnly = false;
};

// Gate through which the Send methods pass their lines. The result is the packet's length when
// written, 0 when there is no connection or the login is not complete, and -1 when the line is too
// long or holds a refused callsign. The connection is checked first, so a bad line also gives 0
// while nothing can be sent.
int ZOLTSession::Queue(Line& line, LineKind kind)
{
    line.EndPiece();
    if (!m_connection)
        return 0;
    // Until the login is complete nothing but the login goes out.
    if (kind != LineKind::Login && !m_loginComplete)
        return 0;
    // Tested before Write, so a rejected line leaves no part of itself in the connection.
    if (line.tooLong() || line.refused())
        return -1;
    m_connection->Write(line.text());
    // This is the whole packet, CR LF included, as handed over; it does not say how much has
    // reached the network.
    return static_cast<int>(line.text().size());
}

// Passes LineKind::Login because Queue holds back other kinds until m_loginComplete is set, which
// this method does not do itself.
int ZOLTSession::SendLogin()
{
    Line line;
    line.Raw("#AA").Callsign(m_callsign).Raw(":SERVER:").Text(m_realName).Raw(":").Text(m_cid).Raw(":");
    line.Text(m_password).Raw(":").Int(m_rating).Raw(":").Int(m_protocolRevision).End();
    return Queue(line, LineKind::Login);
}

// Goes out as part of the login, so it also passes LineKind::Login. The line is made of three
// pieces: the identity fields, the serial number, and the challenge with the line end.
int ZOLTSession::SendIdentification(std::string_view ownChallenge)
{
    Line line;
    line.Raw("$ID").Callsign(m_callsign).Raw(":SERVER:").Hex4(m_identity.clientId).Raw(":").Text(m_clientName);
    line.Raw(":").Int(m_majorVersion).Raw(":").Int(m_minorVersion).Raw(":").Text(m_cid).Raw(":").EndPiece();
    // Written as a signed number: a serial of 0x80000001 appears as -2147483647.
    // SendClientInformation uses the same form, so both packets show the same digits.
    line.Int(static_cast<int32_t>(platform::VolumeSerialNumber())).EndPiece();
    line.Raw(":").Text(ownChallenge).End();
    return Queue(line, LineKind::Login);
}

// Only wraps an answer the caller has already worked out.
int ZOLTSession::SendChallengeAnswer(std::string_view answer)
{
    Line line;
    line.Raw("$ZR").Callsign(m_callsign).Raw(":SERVER:").Text(answer).End();
    return Queue(line);
}

// Same frame as SendChallengeAnswer under another prefix: "$ZC" asks and "$ZR" answers.
int ZOLTSession::SendChallenge(std::string_view challenge)
{
    Line line;
    line.Raw("$ZC").Callsign(m_callsign).Raw(":SERVER:").Text(challenge).End();
    return Queue(line);
}

// Announces the departure but leaves the connection open; closing it is a separate step.
int ZOLTSession::SendDelete()
{
    Line line;
    line.Raw("#DA").Callsign(m_callsign).Raw(":SERVER").End();
    return Queue(line);
}

int ZOLTSession::SendAtcPosition(const ATCPositionReport& report)
{
    Line line;
    // The frequency is sent less 100000, so 121500 goes out as 21500. Widening to 64 bits first
    // keeps the subtraction from overflowing.
    line.Raw("%").Callsign(m_callsign).Raw(":").Int(int64_t(report.frequency) - 100000).Raw(":").Int(report.facility);
    line.Raw(":").Int(report.visRange).Raw(":").Int(m_rating).Raw(":").Fixed(report.latitude, 8);
    line.Raw(":").Fixed(report.longitude, 8).Raw(":").Int(report.altitude).End();
    const int queued = Queue(line);
    // Remembered only when the packet was really queued, so SendClientInformation quotes the last
    // position handed to the connection and not one that was held back or rejected.
    if (queued > 0) {
        m_lastSentLatitude = report.latitude;
        m_lastSentLongitude = report.longitude;
        m_lastSentAltitude = report.altitude;
    }
    return queued;
}

// Leaves the remembered position alone, so the client information keeps quoting the main centre
// from SendAtcPosition.
int ZOLTSession::SendSecondaryCentre(int index, double latitude, double longitude)
{
    Line line;
    line.Raw("'").Callsign(m_callsign).Raw(":").Int(index).Raw(":").Fixed(latitude).Raw(":").Fixed(longitude).End();
    return Queue(line);
}

// A ':' in the text survives because the text is the last field, while one in the recipient stops
// the line with -1. The whole packet is a single piece; TextRoom tells how much text fits.
int ZOLTSession::SendText(std::string_view to, std::string_view text)
{
    Line line;
    line.Raw("#TM").Callsign(m_callsign).Raw(":").Callsign(to).Raw(":").Text(text).End();
    return Queue(line);
}

size_t ZOLTSession::TextRoom(std::string_view to) const
{
    // "#TM" me ":" to ":" text CR LF, all in one piece.
    const size_t frame = 3 + m_callsign.size() + 1 + to.size() + 1 + 2;
    // With an eight-letter own callsign and a six-letter recipient the frame is 3 + 8 + 1 + 6 + 1
    // + 2 = 21 bytes, and the text may fill the rest exactly. The comparison comes first because
    // the unsigned subtraction would wrap to a huge room.
    return frame < kMaxPieceLength ? kMaxPieceLength - frame : 0;
}

// One packet addresses all the frequencies. The prefix, each frequency and the text are separate
// pieces, so a long list does not shrink the room for the text, though the limit on the whole line
// still holds.
int ZOLTSession::SendFrequencyText(std::span<const int> frequencies, std::string_view text)
{
    if (frequencies.empty())
        return 0;
    Line line;
    line.Raw("#TM").Callsign(m_callsign).Raw(":").EndPiece();
    bool first = true;
    for (int frequency : frequencies) {
        // The frequencies 121500 and 118700 become "@21500&@18700": the '&' stands between
        // entries, never before the first.
        line.Raw(first ? "@" : "&@").Int(int64_t(frequency) - 100000).EndPiece();
        first = false;
    }
    line.Raw(":").Text(text).End();
    return Queue(line);
}

int ZOLTSession::SendClientQuery(ClientQueryType type, std::string_view callsign)
{
    Line line;
    line.Raw("$CQ").Callsign(m_callsign).Raw(":");
    // The server answers three of the kinds, so "SERVER" is the recipient and the callsign, if
    // used, is an argument. For the others the callsign itself is the recipient, as in
    // ":BAW123:RN".
    switch (type) {
    case ClientQueryType::FlightPlan:
        line.Raw("SERVER:FP:").Callsign(callsign);
        break;
    case ClientQueryType::Atc:
        line.Raw("SERVER:ATC");
        // Without a callsign the separator goes too, so the packet ends at "ATC" and not with an
        // empty field.
        if (!callsign.empty())
            line.Raw(":").Callsign(callsign);
        break;
    case ClientQueryType::Ip:
        line.Raw("SERVER:IP");
        break;
    default:
        line.Callsign(callsign).Raw(":").Raw(QueryKeyword(type));
        break;
    }
    line.End();
    return Queue(line);
}

// The meaning of the text depends on the kind, and the capabilities reply ignores it. A kind
// without a reply form returns 0 and queues nothing.
int ZOLTSession::SendClientResponse(ClientQueryType type, std::string_view to, std::string_view text)
{
    Line line;
    switch (type) {
    case ClientQueryType::Frequency:
        line.Raw("$CR").Callsign(m_callsign).Raw(":").Callsign(to).Raw(":C?:").Field(text).End();
        break;
    case ClientQueryType::Atis:
        // This reply is an ordinary text message; the "$CR" form with its line kinds is built by
        // SendAtisLine.
        line.Raw("#TM").Callsign(m_callsign).Raw(":").Callsign(to).Raw(":").Text(text).End();
        break;
    case ClientQueryType::RealName:
        // The text stands between the real name and the rating, so it goes through Field: a ':' in
        // it would push the rating out of its place.
        line.Raw("$CR").Callsign(m_callsign).Raw(":").Callsign(to).Raw(":RN:").Text(m_realName).Raw(":").Field(text);
        line.Raw(":").Int(m_rating).End();
        break;
    case ClientQueryType::Capabilities:
        // Text leaves a ':' in the capabilities standing, where Field would blank it and join the
        // entries.
        line.Raw("$CR").Callsign(m_callsign).Raw(":").Callsign(to).Raw(":CAPS:").Text(m_capabilities).End();
        break;
    default:
        return 0;
    }
    return Queue(line);
}

// Sends one line of the ATIS per call, with the kind as a one-character field before the text.
// AtisLineRoom gives the longest text that fits.
int ZOLTSession::SendAtisLine(std::string_view to, char kind, std::string_view text)
{
    Line line;
    line.Raw("$CR").Callsign(m_callsign).Raw(":").Callsign(to).Raw(":ATIS:").Char(kind).Raw(":").Field(text).End();
    return Queue(line);
}

size_t ZOLTSession::AtisLineRoom(std::string_view to) const
{
    // "$CR" me ":" to ":ATIS:" kind ":" text CR LF, all in one piece.
    const size_t frame = 3 + m_callsign.size() + 1 + to.size() + 6 + 1 + 1 + 2;
    return frame < kMaxPieceLength ? kMaxPieceLength - frame : 0;
}

// The first callsign after our own is the controller who receives the offer, the second the
// aircraft offered. SendHandoffCancel takes the same pair but travels as a coordination message.
int ZOLTSession::SendHandoff(std::string_view controller, std::string_view aircraft)
{
    Line line;
    line.Raw("$HO").Callsign(m_callsign).Raw(":").Callsign(controller).Raw(":").Callsign(aircraft).End();
    return Queue(line);
}

// Sends two packets: the answer to the offering controller, then a broadcast that tells the
// others. If the answer is not queued the broadcast is not tried.
int ZOLTSession::SendHandoffAccept(std::string_view offeringController, std::string_view aircraft)
{
    Line answer;
    answer.Raw("$HA").Callsign(m_callsign).Raw(":").Callsign(offeringController).Raw(":").Callsign(aircraft).End();
    const int first = Queue(answer);
    if (first <= 0)
        return first;
    Line broadcast;
    broadcast.Raw("$CQ").Callsign(m_callsign).Raw(":").Raw(kCoordinationAddress).Raw(":HT:").Callsign(aircraft);
    broadcast.Raw(":").Callsign(offeringController).End();
    const int second = Queue(broadcast);
    // The broadcast is ten bytes longer than the answer, so it can be too long when the answer was
    // not. The result is then -1 although the answer has already been written.
    return second < 0 ? second : first + second;
}

int ZOLTSession::SendHandoffCancel(std::string_view controller, std::string_view aircraft)
{
    Line line;
    line.Raw("#PC").Callsign(m_callsign).Raw(":").Callsign(controller).Raw(":CCP:HC:").Callsign(aircraft).End();
    return Queue(line);
}

int ZOLTSession::SendTrackOperation(TrackOperationCode operation, std::string_view aircraft,
                                    std::string_view controller)
{
    Line line;
    // Three operations are broadcast and ignore the controller. The rest concern one controller,
    // so an empty name returns 0 before anything is built.
    switch (operation) {
    case TrackOperationCode::InitiateTrack:
    case TrackOperationCode::DropTrack:
    case TrackOperationCode::WhoHas:
        line.Raw("$CQ").Callsign(m_callsign).Raw(":").Raw(kCoordinationAddress).Raw(":").Raw(TrackKeyword(operation));
        line.Raw(":").Callsign(aircraft).End();
        break;
    default:
        if (controller.empty())
            return 0;
        line.Raw("#PC").Callsign(m_callsign).Raw(":").Callsign(controller).Raw(":CCP:").Raw(TrackKeyword(operation));
        line.Raw(":").Callsign(aircraft).End();
        break;
    }
    return Queue(line);
}

int ZOLTSession::SendCcpValue(CcpValueKey key, std::string_view aircraft, std::string_view value,
                              std::string_view controller)
{
    Line line;
    // An empty controller means a broadcast. Both branches stop after the ':' so that the common
    // tail can follow: a scratchpad of "ILS" for BAW123 ends in ":SC:BAW123:ILS" either way.
    if (!controller.empty())
        line.Raw("#PC").Callsign(m_callsign).Raw(":").Callsign(controller).Raw(":CCP:");
    else
        line.Raw("$CQ").Callsign(m_callsign).Raw(":").Raw(kCoordinationAddress).Raw(":");
    line.Raw(ValueKeyword(key)).Raw(":").Callsign(aircraft).Raw(":").Field(value).End();
    return Queue(line);
}

int ZOLTSession::SendBreak(bool on)
{
    Line line;
    // "BY" starts the break and "HI" ends it, matching the flag that the BreakState slot reports.
    line.Raw("$CQ").Callsign(m_callsign).Raw(":").Raw(kCoordinationAddress).Raw(on ? ":BY" : ":HI").End();
    return Queue(line);
}

int ZOLTSession::SendHelpRequest(bool on, std::string_view message)
{
    Line line;
    // The keyword carries its closing ':', so the message field is present even when the message
    // is empty.
    line.Raw("$CQ").Callsign(m_callsign).Raw(":").Raw(kCoordinationAddress).Raw(on ? ":HLP:" : ":NOHLP:");
    line.Field(message).End();
    return Queue(line);
}

// "ID" asks and "DI", sent by SendStatusReply, answers. There is no broadcast form, so an empty
// controller sends nothing.
int ZOLTSession::SendStatusQuery(std::string_view controller)
{
    if (controller.empty())
        return 0;
    Line line;
    line.Raw("#PC").Callsign(m_callsign).Raw(":").Callsign(controller).Raw(":CCP:ID").End();
    return Queue(line);
}

int ZOLTSession::SendStatusReply(std::string_view to)
{
    Line line;
    line.Raw("#PC").Callsign(m_callsign).Raw(":").Callsign(to).Raw(":CCP:DI").End();
    return Queue(line);
}

// Unlike SendStatusQuery, an empty callsign is a request here: the question then goes to the
// coordination address.
int ZOLTSession::SendVersionQuery(std::string_view callsign)
{
    Line line;
    if (!callsign.empty())
        line.Raw("#PC").Callsign(m_callsign).Raw(":").Callsign(callsign).Raw(":CCP:VER").End();
    else
        line.Raw("$CQ").Callsign(m_callsign).Raw(":").Raw(kCoordinationAddress).Raw(":VER").End();
    return Queue(line);
}

// Shared by SendStripPush and StripPushFits, so the line that is measured is exactly the line that
// is sent.
ZOLTSession::Line ZOLTSession::StripPushLine(std::string_view controller, std::string_view aircraft, int stripType,
                                             std::span<const std::string> annotations) const
{
    Line line;
    line.Raw("#PC").Callsign(m_callsign).Raw(":").Callsign(controller).Raw(":CCP:ST:").Callsign(aircraft).EndPiece();
    line.Raw(":").Int(stripType).EndPiece();
    for (const std::string& annotation : annotations)
        line.Raw(":").Field(annotation).EndPiece();
    line.End();
    return line;
}

int ZOLTSession::SendStripPush(std::string_view controller, std::string_view aircraft, int stripType,
                               std::span<const std::string> annotations)
{
    Line line = StripPushLine(controller, aircraft, stripType, annotations);
    return Queue(line);
}

// Judges length alone. A line that fits can still return 0 or -1 from SendStripPush, because of
// the login state or a refused callsign.
bool ZOLTSession::StripPushFits(std::string_view controller, std::string_view aircraft, int stripType,
                                std::span<const std::string> annotations) const
{
    return !StripPushLine(controller, aircraft, stripType, annotations).tooLong();
}

ZOLTSession::Line ZOLTSession::AmendmentLine(std::string_view aircraft, const FlightPlanFields& plan) const
{
    // A string_view must not be built from a null pointer, so a null field is read as an empty
    // one.
    auto text = [](const char* value) { return std::string_view(value != nullptr ? value : ""); };
    // A long-haul plan is longer than a piece; the line goes whole as long
    // as a server takes it.
    Line line;
    line.WholeLineOnly();
    line.Raw("$AM").Callsign(m_callsign).Raw(":SERVER:").Callsign(aircraft).Raw(":");
    // A plan without flight rules leaves the field empty (never a NUL byte).
    if (plan.flightRules != 0) {
        // The number holds a character code: 73 goes out as "I".
        const char rules = static_cast<char>(plan.flightRules);
        line.Field(std::string_view(&rules, 1));
    }
    // Field positions carry the meaning from here on, so the order must stay and each text passes
    // through Field. A ':' in the remarks would otherwise move the route one field along.
    line.Raw(":").Field(text(plan.aircraftType)).Raw(":").Int(plan.trueAirspeed);
    line.Raw(":").Field(text(plan.departure));
    line.Raw(":").Int(plan.estimatedDepartureTime).Raw(":").Int(plan.actualDepartureTime);
    line.Raw(":").Field(text(plan.cruiseAltitude)).Raw(":").Field(text(plan.destination));
    line.Raw(":").Int(plan.hoursEnroute).Raw(":").Int(plan.minutesEnroute);
    line.Raw(":").Int(plan.hoursFuel).Raw(":").Int(plan.minutesFuel);
    line.Raw(":").Field(text(plan.alternate)).Raw(":").Field(text(plan.remarks));
    line.Raw(":").Field(text(plan.route));
    line.End();
    return line;
}

int ZOLTSession::SendFlightPlanAmendment(std::string_view aircraft, const FlightPlanFields& plan)
{
    Line line = AmendmentLine(aircraft, plan);
    return Queue(line);
}

// Full length with CR LF, for comparison with the limit on the whole line; it is returned whether
// or not the line would be accepted.
size_t ZOLTSession::FlightPlanAmendmentLength(std::string_view aircraft, const FlightPlanFields& plan) const
{
    return AmendmentLine(aircraft, plan).text().size();
}

int ZOLTSession::SendMetarRequest(std::string_view station)
{
    Line line;
    // The station is a word of letters and digits; one that could bend the
    // packet is no station.
    line.Raw("$AX").Callsign(m_callsign).Raw(":SERVER:METAR:").Callsign(station).End();
    return Queue(line);
}

int ZOLTSession::SendPlaneInfoRequest(std::string_view pilot)
{
    Line line;
    line.Raw("#SB").Callsign(m_callsign).Raw(":").Callsign(pilot).Raw(":PIR").End();
    return Queue(line);
}

// The payload is our own clock in whole seconds. When a reply brings it back, the difference from
// the current time is the round trip that the PingReply slot reports.
int ZOLTSession::SendPing(std::string_view callsign)
{
    Line line;
    line.Raw("$PI").Callsign(m_callsign).Raw(":").Callsign(callsign).Raw(":").Int(static_cast<int32_t>(WallSeconds())).End();
    return Queue(line);
}

// The value is the one the other side sent. Text keeps a ':' in it, so it returns with its fields
// unchanged.
int ZOLTSession::SendPong(std::string_view to, std::string_view value)
{
    Line line;
    line.Raw("$PO").Callsign(m_callsign).Raw(":").Callsign(to).Raw(":").Text(value).End();
    return Queue(line);
}

int ZOLTSession::SendKill(std::string_view callsign, std::string_view reason)
{
    Line line;
    // Servers split the whole line: the reason must stay one field.
    line.Raw("$!!").Callsign(m_callsign).Raw(":").Callsign(callsign).Raw(":").Field(reason).End();
    return Queue(line);
}

int ZOLTSession::SendGhost(std::string_view callsign)
{
    Line line;
    line.Raw("$OB").Callsign(m_callsign).Raw(":").Callsign(callsign).End();
    return Queue(line);
}

// Answers as a text message of labelled values. It is split into pieces so that the long parts are
// measured separately.
int ZOLTSession::SendClientInformation(std::string_view to)
{
    // Without a connection the address stays 0; Queue then returns 0, so that value is not sent.
    const uint32_t address = m_connection ? m_connection->GetAddresses().localAddress : 0;
    Line line;
    line.Raw("#TM").Callsign(m_callsign).Raw(":").Callsign(to).Raw(":").EndPiece();
    line.Raw("CID=").Text(m_cid).Raw(" ").Text(m_clientName).Raw(" IP=").Raw(FormatIPv4(address));
    line.Raw(" SYS_UID=").EndPiece();
    line.Int(static_cast<int32_t>(platform::VolumeSerialNumber())).EndPiece();
    // Latitude, longitude and altitude are those last stored by SendAtcPosition.
    line.Raw(" FSVER=").Text(m_simulatorVersion).Raw(" LT=").Fixed(m_lastSentLatitude);
    line.Raw(" LO=").Fixed(m_lastSentLongitude).Raw(" AL=").Int(m_lastSentAltitude).Raw(" ").Text(m_realName);
    line.End();
    return Queue(line);
}
