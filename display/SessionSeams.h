#pragma once
// Calls the display windows make into the network manager. It is not part of
// the program yet; until it is, each call here does the least (not connected,
// nothing to poll). When it lands, these entries are replaced by direct calls
// at the places that use them.

#include <cstdint>
#include <functional>
#include <string>

struct SessionSeams {
    // PYMNetworkManager::IsConnected, ::Disconnect, ::OnTick.
    std::function<bool()> isConnected;
    std::function<void()> disconnect;
    std::function<void()> networkTick;
};

// The seams of the process; every member may be empty.
SessionSeams& Seams();

// Small wrappers that treat an empty seam as "nothing there".
bool SeamIsConnected();
