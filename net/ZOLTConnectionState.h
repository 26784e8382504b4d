#pragma once
// The state of the network connection, shared by the socket layer, the
// protocol session and the network manager. The numbers are part of how the
// states are talked about (1 idle ... 5 failed), so they are kept.

enum class ZOLTConnectionState : int {
    Idle = 1,          // created, not yet connecting
    Connecting = 2,    // a connect is in progress
    Connected = 3,
    Disconnected = 4,  // closed in an orderly way, or aborted, reset, timed out
    Failed = 5,        // any other socket error, or the socket could not be made
};
