#pragma once
// Forward declarations of the network folder's types, for headers that only
// name them.

class ZOLTSocket;
class ZOLTBufferedSocket;
class ZOLTBufferedSocketDataHandler;
class ZOLTSession;
class PYMNetworkManager;
struct ClientIdentity;
struct PositionReport;
struct ATCPositionReport;
struct FlightPlanFields;
struct ZOLTSessionCallbacks;
enum class ZOLTConnectionState : int;
