#pragma once
// Calls the display windows make into the network manager and the aircraft and
// controller databases. Those managers are not part
// of the program yet; until they are, each call here does the least (not
// connected, nothing to sweep). When a manager lands, its
// entries are replaced by direct calls at the places that use them.

#include <cstdint>
#include <functional>
#include <string>

struct SessionSeams {
    // PYMNetworkManager::IsConnected, ::Disconnect, ::OnTick.
    std::function<bool()> isConnected;
    std::function<void()> disconnect;
    std::function<void()> networkTick;
    // PYMControllerDB::Tick, ::Clear and PYMAircraftDB::Tick, ::Clear.
    std::function<void()> controllerTick;
    std::function<void()> aircraftTick;
    std::function<void()> clearControllers;
    std::function<void()> clearAircraft;
    // PYMControllerDB::ComputePositionId (callsign, frequency in kHz).
    std::function<std::string(const std::string&, int)> positionId;
};

// The seams of the process; every member may be empty.
SessionSeams& Seams();

// Small wrappers that treat an empty seam as "nothing there".
bool SeamIsConnected();
