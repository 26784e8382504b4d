// Random bytes through the session's line splitting and dispatch. The input
// is cut into chunks (sizes taken from the input itself) as reads would cut
// it; every callback reads all the text it is given, so a field that runs
// past its line shows up under AddressSanitizer, and no decimal it is given
// may be nan or infinite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "net/LineSplitter.h"
#include "net/ZOLTSession.h"

namespace {

// Volatile, so the compiler must keep the additions and with them the reads that feed them. The
// value itself means nothing and may wrap, being unsigned.
volatile size_t gSink = 0;

// strlen walks to the terminating NUL, so a text whose end is missing is read past its buffer,
// where AddressSanitizer can see it. A null pointer is taken as an absent text and passed over.
void Touch(const char* text)
{
    if (text != nullptr)
        gSink = gSink + std::strlen(text);
}

// The list must end with a null pointer, as no count is used; a missing end is read past in the
// same way. The list pointer itself must not be null.
void TouchList(const char* const* list)
{
    for (size_t i = 0; list[i] != nullptr; ++i)
        Touch(list[i]);
}

void CheckFinite(double value)
{
    if (!std::isfinite(value)) {
        std::fprintf(stderr, "fuzz_session: a callback was given a number that is no number\n");
        std::abort();
    }
}

// Builds a session whose callbacks read what they are handed. It is never connected here: the fuzz
// entry hands lines straight to DispatchLine. A callback added to ZOLTSession needs a line here
// too, or its arguments go unread.
std::unique_ptr<ZOLTSession> MakeSession()
{
    auto session = ZOLTSession::Create("PYM 1.3.0", 1, 3, "", 100, ClientIdentity{},
                                       "VERSION=1:SECPOS=1:ATCINFO=1:MODELDESC=1:OBSPILOT=1");
    using S = ZOLTSession;
    S& s = *session;
    s.SetStateChangedCallback([](S&, ZOLTConnectionState, ZOLTConnectionState, void*) {}, nullptr);
    s.SetTextMessageCallback([](S&, const char* a, const char* b, const char* c, void*) { Touch(a); Touch(b); Touch(c); }, nullptr);
    s.SetFrequencyMessageCallback([](S&, const char* a, int n, const int* f, const char* c, void*) {
        Touch(a);
        // Reading n entries holds the count to the array: a count larger than the frequencies
        // stored runs off the end.
        for (int i = 0; i < n; ++i)
            gSink = gSink + static_cast<size_t>(f[i]);
        Touch(c);
    }, nullptr);
    // One handler serves the three kinds of pilot position, as they share the PositionReport type,
    // so the finite check on the coordinates applies to each alike.
    auto position = [](S&, const char* a, const PositionReport& r, void*) {
        Touch(a);
        gSink = gSink + static_cast<size_t>(r.squawk);
        CheckFinite(r.latitude);
        CheckFinite(r.longitude);
    };
    s.SetPilotPositionCallback(position, nullptr);
    s.SetPackedPositionCallback(position, nullptr);
    s.SetTildePositionCallback(position, nullptr);
    s.SetAtcPositionCallback([](S&, const char* a, const ATCPositionReport& r, void*) {
        Touch(a);
        CheckFinite(r.latitude);
        CheckFinite(r.longitude);
    }, nullptr);
    s.SetKillCallback([](S&, const char* a, void*) { Touch(a); }, nullptr);
    s.SetPingReplyCallback([](S&, const char* a, int, void*) { Touch(a); }, nullptr);
    s.SetFlightPlanReceivedCallback([](S&, const char* a, const FlightPlanFields& p, void*) {
        Touch(a);
        // The text fields are named one by one, so a text added to FlightPlanFields is not read
        // until it is listed here.
        for (const char* text : {p.aircraftType, p.departure, p.cruiseAltitude, p.destination, p.alternate, p.remarks, p.route})
            Touch(text);
    }, nullptr);
    auto two = [](S&, const char* a, const char* b, void*) { Touch(a); Touch(b); };
    s.SetHandoffRequestCallback(two, nullptr);
    s.SetHandoffAcceptedCallback([](S&, const char* a, const char* b, const char* c, void*) { Touch(a); Touch(b); Touch(c); }, nullptr);
    s.SetHandoffCancelledCallback(two, nullptr);
    s.SetMetarReplyCallback([](S&, const char* a, void*) { Touch(a); }, nullptr);
    s.SetMetarRequestCallback(two, nullptr);
    s.SetClientQueryCallback([](S&, const char* a, ClientQueryType, void*) { Touch(a); }, nullptr);
    s.SetClientResponseCallback([](S&, const char* a, ClientQueryType, const char* b, const char* c, void*) { Touch(a); Touch(b); Touch(c); }, nullptr);
    s.SetCapabilitiesCallback([](S&, const char* a, KeyValueList list, void*) { Touch(a); TouchList(list); }, nullptr);
    s.SetAtisLineCallback([](S&, const char* a, char, const char* b, void*) { Touch(a); Touch(b); }, nullptr);
    // Index 7 is read whatever the count argument says, so the callback relies on at least eight
    // values being there.
    s.SetTdDataCallback([](S&, const int* v, int, void*) { gSink = gSink + static_cast<size_t>(v[7]); }, nullptr);
    s.SetServerErrorCallback([](S&, int, const char* a, const char* b, void*) { Touch(a); Touch(b); }, nullptr);
    // Relies on at least 24 values, as no count comes with the array.
    s.SetWdDataCallback([](S&, const int* v, void*) { gSink = gSink + static_cast<size_t>(v[23]); }, nullptr);
    s.SetCdDataCallback([](S&, const int* t, const int* f, int, float d, void*) {
        // Needs at least ten values behind t and four behind f; a shorter array is an
        // out-of-bounds read.
        gSink = gSink + static_cast<size_t>(t[9]) + static_cast<size_t>(f[3]);
        CheckFinite(d);
    }, nullptr);
    s.SetPrivateMessageCallback(two, nullptr);
    s.SetPlaneInfoOtherCallback(two, nullptr);
    s.SetPlaneInfoRequestCallback([](S&, const char* a, void*) { Touch(a); }, nullptr);
    s.SetPlaneInfoCallback([](S&, const char* a, KeyValueList list, void*) { Touch(a); TouchList(list); }, nullptr);
    s.SetPilotDeletedCallback([](S&, const char* a, void*) { Touch(a); }, nullptr);
    s.SetAtcDeletedCallback([](S&, const char* a, void*) { Touch(a); }, nullptr);
    s.SetReconnectRequestCallback([](S&, const char* a, void*) { Touch(a); }, nullptr);
    s.SetIpcQueryCallback([](S&, const char* a, const char* b, int, int, void*) { Touch(a); Touch(b); }, nullptr);
    s.SetCcpValueCallback([](S&, const char* a, const char* b, CcpValueKey, const char* c, void*) { Touch(a); Touch(b); Touch(c); }, nullptr);
    s.SetLandlineCallback([](S&, const char* a, int, int, const char* b, int, void*) { Touch(a); Touch(b); }, nullptr);
    s.SetTrackOperationCallback([](S&, const char* a, const char* b, TrackOperationCode, void*) { Touch(a); Touch(b); }, nullptr);
    s.SetBreakStateCallback([](S&, const char* a, bool, void*) { Touch(a); }, nullptr);
    s.SetStatusQueryCallback([](S&, const char* a, void*) { Touch(a); }, nullptr);
    s.SetStatusReplyCallback([](S&, const char* a, void*) { Touch(a); }, nullptr);
    // The notes are read up to their null pointer and the count beside them is ignored, so it is
    // the terminator that gets tested here.
    s.SetStripPushCallback([](S&, const char* a, const char* b, int, const char* const* notes, void*) {
        Touch(a);
        Touch(b);
        TouchList(notes);
    }, nullptr);
    s.SetHelpRequestCallback([](S&, const char* a, bool, const char* b, void*) { Touch(a); Touch(b); }, nullptr);
    return session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One session serves all inputs of the process, so whatever state it keeps from one input is
    // still there for the next. The splitter below is new each time, so a half line never carries
    // over.
    static std::unique_ptr<ZOLTSession> session = MakeSession();
    LineSplitter splitter;
    splitter.SetMaxLineLength(512);  // small, so that the limit is met often
    size_t offset = 0;
    size_t chunk = 1;
    while (offset < size) {
        // The first byte of each chunk gives the length of the next, as reads vary.
        const size_t length = std::min(chunk, size - offset);
        splitter.Append(reinterpret_cast<const char*>(data) + offset, length);
        // Gives 1 to 97, never 0, so the loop always moves on. A byte of 200 makes the next chunk
        // 7 long (200 % 97 is 6), cut short if fewer bytes are left. It must be read before offset
        // moves, while offset still points at the first byte of the chunk just appended.
        chunk = 1 + (data[offset] % 97);
        offset += length;
        char* line = nullptr;
        size_t lineLength = 0;
        // One chunk can complete several lines or none, so the splitter is emptied of finished
        // lines before more bytes are appended. A line cut across chunks comes out once a later
        // chunk completes it.
        while (splitter.NextLine(line, lineLength))
            session->DispatchLine(line, lineLength);
    }
    return 0;
}
