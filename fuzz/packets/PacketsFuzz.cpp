// Received bytes through a logged-in network manager into the model: every
// input arrives over TCP as a real server's lines would. After each input the
// model must hold only sound targets and controllers, and the login password
// must show in no text the user gets.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/support/LoggedInClient.h"
#include "model/PYMAircraft.h"
#include "model/PYMController.h"

namespace {

void CheckModel(const fuzz::LoggedInClient& client)
{
    const PYMAircraftDB& aircraft = *client.aircraft;
    for (auto it = aircraft.Begin(); !aircraft.IsEnd(it); ++it) {
        const PYMAircraft& target = *it->second;
        const std::string& callsign = target.GetCallsign();
        if (callsign.empty() || callsign.size() > PYMAircraftDB::kMaxCallsignLength || callsign != it->first)
            fuzz::Fail("a target with a bad callsign: " + callsign);
        for (unsigned char c : callsign)
            if (c <= ' ' || c == ':' || c == 0x7F)
                fuzz::Fail("a target callsign holds a separator or control byte: " + callsign);
        const GeoPoint position = target.GetPosition(0, 0);
        // A position off the earth is a pilot client's to answer for; one
        // that is no number would poison every distance drawn from it.
        if (!std::isfinite(position.x) || !std::isfinite(position.y))
            fuzz::Fail("a target whose position is not a number: " + callsign);
        if (!std::isfinite(target.GetTrack()) || !std::isfinite(target.GetHeading()))
            fuzz::Fail("a target whose track is not a number: " + callsign);
    }
    const PYMControllerDB& controllers = *client.controllers;
    for (auto it = controllers.Begin(); !controllers.IsEnd(it); ++it) {
        if (it->first.empty() || it->first.find_first_of(":\r\n") != std::string::npos)
            fuzz::Fail("a controller with a bad callsign: " + it->first);
        const GeoPoint position = it->second->GetPosition(0, 0);
        if (!std::isfinite(position.x) || !std::isfinite(position.y))
            fuzz::Fail("a controller whose position is not a number: " + it->first);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::LoggedInClient* client = new fuzz::LoggedInClient();
    client->EnsureLoggedIn();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz::CheckPasswordFor(input);
    client->Deliver(input);
    CheckModel(*client);
    return 0;
}
