#pragma once
// Calls the display windows make into the network manager, the aircraft and
// controller databases and the settings writer. Those managers are not part
// of the program yet; until they are, each call here does the least (not
// connected, nothing to sweep, nothing saved). When a manager lands, its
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
    // PYMProfile::SaveSessionProfile (owner window). The display layout is
    // already in the store's keys when it runs.
    std::function<void(void* owner)> saveSessionProfile;
};

// The seams of the process; every member may be empty.
SessionSeams& Seams();

// Small wrappers that treat an empty seam as "nothing there".
bool SeamIsConnected();

// PYMProfile::GetColor (colour profile, colour key) as 0x00BBGGRR; black
// until colour profiles are in the store.
uint32_t SeamColor(const std::string& colorProfile, const std::string& key);
void SetSeamColorQuery(std::function<uint32_t(const std::string&, const std::string&)> query);
