#pragma once
// Calls the display windows make into the network manager that it does not
// offer yet (disconnecting), and a way for tests to say "connected". When the
// manager has them, these entries give way to direct calls.

#include <cstdint>
#include <functional>
#include <string>

struct SessionSeams {
    // Replaces the network manager's connection state when set.
    std::function<bool()> isConnected;
    // PYMNetworkManager::Disconnect.
    std::function<void()> disconnect;
};

// The seams of the process; every member may be empty.
SessionSeams& Seams();

// Whether the session is connected: the seam when set, else the network
// manager's state (false without one).
bool SeamIsConnected();
