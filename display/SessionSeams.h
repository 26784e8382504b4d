#pragma once
// The display windows' view of the network connection, with a way for tests
// to stand in for it: whether the session is connected, and disconnecting.
// Without a stand-in both go to the network manager.

#include <functional>

struct SessionSeams {
    // Replaces the network manager's connection state when set.
    std::function<bool()> isConnected;
    // Replaces PYMNetworkManager::Disconnect when set.
    std::function<void()> disconnect;
};

// The stand-ins of the process; every member may be empty.
SessionSeams& Seams();

// Whether the session is connected: the stand-in when set, else the network
// manager (false without one).
bool SeamIsConnected();
// Disconnects through the stand-in when set, else the network manager.
void SeamDisconnect();
// The lines the network has received and not yet handled, handled now
// (PYMNetworkManager::TakeInLines); nothing without a network manager.
void TakeInWaitingLines();
// Empties the controller and aircraft databases and the controller list
// after a disconnect, so that nothing the network reported stays shown.
void ForgetNetworkTraffic();
