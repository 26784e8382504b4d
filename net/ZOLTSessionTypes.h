#pragma once
// The records, numbers and callback slots through which the protocol session
// reports received packets. The position records are the model's own (the
// session fills them directly). Records passed to a callback point into the
// received line: they are valid only during the call, so a callback copies
// what it keeps.

#include <cstddef>
#include <cstdint>

#include "model/PositionReport.h"
#include "net/ZOLTConnectionState.h"

class ZOLTSession;

// The longest callsign the program keeps (its model holds callsigns in
// 32-byte buffers). Packets naming a longer one are refused, never cut.
constexpr size_t kMaxCallsignLength = 31;

// Client query kinds, shared by the query and response senders and slots.
enum class ClientQueryType : int {
    FlightPlan = 0,    // "FP"
    Frequency = 1,     // "C?"
    Info = 2,          // "INF"
    Atis = 3,          // "ATIS"
    Sv = 4,            // "SV"
    RealName = 5,      // "RN"
    Atc = 6,           // "ATC": is a callsign a valid controller position
    Capabilities = 7,  // "CAPS"
    Ip = 8,            // "IP": our own address as the server sees it
};

// Coordination values carried by the controllers' coordination messages.
enum class CcpValueKey : int {
    Scratchpad = 0,         // "SC"
    VoiceType = 1,          // "VT"
    BeaconCode = 2,         // "BC"
    FinalAltitude = 3,      // "FA"
    TemporaryAltitude = 4,  // "TA"
};

// Track operations of the coordination messages.
enum class TrackOperationCode : int {
    InitiateTrack = 0,  // "IT" (broadcast)
    DropTrack = 1,      // "DR" (broadcast)
    IHave = 2,          // "IH" (to one controller)
    WhoHas = 3,         // "WH" (broadcast)
    PointOut = 4,       // "PT" (to one controller)
    DepartureList = 5,  // "DP" (to one controller)
};

// Key, value, key, value, ... ended by a null pointer.
using KeyValueList = const char* const*;

// A flight plan as a packet carries it.
struct FlightPlanFields {
    int32_t flightRules = 0;  // the first character of its field, 0 when empty
    const char* aircraftType = "";
    int32_t trueAirspeed = 0;
    const char* departure = "";
    int32_t estimatedDepartureTime = 0;
    int32_t actualDepartureTime = 0;
    const char* cruiseAltitude = "";
    const char* destination = "";
    int32_t hoursEnroute = 0;
    int32_t minutesEnroute = 0;
    int32_t hoursFuel = 0;
    int32_t minutesFuel = 0;
    const char* alternate = "";
    const char* remarks = "";
    const char* route = "";
};

// One callback slot: a plain function and an opaque pointer handed back to
// it. The session comes first in every call, the user data last.
template <typename... Args>
struct ZOLTSessionSlot {
    using Function = void (*)(ZOLTSession& session, Args..., void* userData);
    Function function = nullptr;
    void* userData = nullptr;
};

// The 39 slots, in slot order. An empty slot makes the session skip the call
// (and, for the capabilities query, the reply that goes with it).
struct ZOLTSessionCallbacks {
    // 1: old state, new state.
    ZOLTSessionSlot<ZOLTConnectionState, ZOLTConnectionState> StateChanged;
    // 2: "#TM" to a callsign or name: from, to, text.
    ZOLTSessionSlot<const char*, const char*, const char*> TextMessage;
    // 3: "#TM" to frequencies: from, count, frequencies in kHz, text.
    ZOLTSessionSlot<const char*, int, const int*, const char*> FrequencyMessage;
    // 4: "@": callsign, report.
    ZOLTSessionSlot<const char*, const PositionReport&> PilotPosition;
    // 5: "#SB" "I": from, report (position, altitude and attitude only).
    ZOLTSessionSlot<const char*, const PositionReport&> PackedPosition;
    // 6: "~": callsign, report.
    ZOLTSessionSlot<const char*, const PositionReport&> TildePosition;
    // 7: "%": callsign, report.
    ZOLTSessionSlot<const char*, const ATCPositionReport&> AtcPosition;
    // 8: "$!!" from the server: reason.
    ZOLTSessionSlot<const char*> Kill;
    // 9: "$PO": from, seconds since the ping was sent.
    ZOLTSessionSlot<const char*, int> PingReply;
    // 10: "$FP": callsign, plan.
    ZOLTSessionSlot<const char*, const FlightPlanFields&> FlightPlanReceived;
    // 11: "$HO": from, aircraft.
    ZOLTSessionSlot<const char*, const char*> HandoffRequest;
    // 12: "$HA" and coordination "HT": to, from, aircraft.
    ZOLTSessionSlot<const char*, const char*, const char*> HandoffAccepted;
    // 13: coordination "HC": from, aircraft.
    ZOLTSessionSlot<const char*, const char*> HandoffCancelled;
    // 14: "$AR": report.
    ZOLTSessionSlot<const char*> MetarReply;
    // 15: "$AX": from, station.
    ZOLTSessionSlot<const char*, const char*> MetarRequest;
    // 16: "$CQ" "C?", "ATIS", "RN": from, kind.
    ZOLTSessionSlot<const char*, ClientQueryType> ClientQuery;
    // 17: "$CR" "C?", "SV", "ATC", "RN", "IP": from, kind, first text,
    // second text (null when the kind carries none).
    ZOLTSessionSlot<const char*, ClientQueryType, const char*, const char*> ClientResponse;
    // 18: "$CR" "CAPS": from, pairs.
    ZOLTSessionSlot<const char*, KeyValueList> Capabilities;
    // 19: "$CR" "ATIS": from, line kind, text.
    ZOLTSessionSlot<const char*, char, const char*> AtisLine;
    // 20: "#TD": eight integers, one integer.
    ZOLTSessionSlot<const int*, int> TdData;
    // 21: "$ER" from the server: code, message, parameter.
    ZOLTSessionSlot<int, const char*, const char*> ServerError;
    // 22: "#WD": twenty-four integers.
    ZOLTSessionSlot<const int*> WdData;
    // 23: "#CD": ten integers, four integers, an integer, a fraction.
    ZOLTSessionSlot<const int*, const int*, int, float> CdData;
    // 24: "#PC" that is not coordination: from, third field.
    ZOLTSessionSlot<const char*, const char*> PrivateMessage;
    // 25: "#SB" of another kind: from, third field.
    ZOLTSessionSlot<const char*, const char*> PlaneInfoOther;
    // 26: "#SB" "PIR": from.
    ZOLTSessionSlot<const char*> PlaneInfoRequest;
    // 27: "#SB" "PI" ("GEN" or "X"): from, pairs.
    ZOLTSessionSlot<const char*, KeyValueList> PlaneInfo;
    // 28: "#DP": callsign.
    ZOLTSessionSlot<const char*> PilotDeleted;
    // 29: "#DA": callsign.
    ZOLTSessionSlot<const char*> AtcDeleted;
    // 30: "$XX" from the server: third field.
    ZOLTSessionSlot<const char*> ReconnectRequest;
    // 31: "$CQ" "IPC": from, text, two integers.
    ZOLTSessionSlot<const char*, const char*, int, int> IpcQuery;
    // 32: coordination values: from, aircraft, key, value.
    ZOLTSessionSlot<const char*, const char*, CcpValueKey, const char*> CcpValue;
    // 33: landline keywords: from, column (0-3), row (0-2), text (null for
    // columns 2 and 3), number (0 for columns 2 and 3).
    ZOLTSessionSlot<const char*, int, int, const char*, int> Landline;
    // 34: coordination track operations: from, aircraft, operation.
    ZOLTSessionSlot<const char*, const char*, TrackOperationCode> TrackOperation;
    // 35: coordination "BY" / "HI": from, on.
    ZOLTSessionSlot<const char*, bool> BreakState;
    // 36: coordination "ID": from.
    ZOLTSessionSlot<const char*> StatusQuery;
    // 37: coordination "DI": from.
    ZOLTSessionSlot<const char*> StatusReply;
    // 38: coordination "ST": from, aircraft, strip type, annotations (ended by null).
    ZOLTSessionSlot<const char*, const char*, int, const char* const*> StripPush;
    // 39: coordination "HLP" / "NOHLP": from, on, message (empty for "NOHLP").
    ZOLTSessionSlot<const char*, bool, const char*> HelpRequest;
};
