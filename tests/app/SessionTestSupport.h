#pragma once
// The way into a running session for the tests of the whole program: the
// loopback web services and line server, the test's folders, the launcher
// and its OK, File > Connect... through the dialog, commands typed over a
// display's scope, and the end of the session whatever the test reached.
// Failures inside are fatal to the test: call the functions that return
// nothing under ASSERT_NO_FATAL_FAILURE.

#include <functional>
#include <memory>
#include <string>

#include "tests/support/HttpService.h"
#include "tests/support/PeerProcess.h"

class ConnectDialog;
class PYMDisplay;
namespace platform {
class MemorySecretStore;
}

namespace test {

class TempDir;

// The web services' login token; the line server takes it as the password.
inline constexpr const char* kLoopbackToken = "tok-en.1234567.signature";

// The loopback web services (over HTTPS) and line server on one address.
struct LoopbackNetwork {
    std::unique_ptr<HttpService> web;
    std::unique_ptr<PeerProcess> peer;

    // The profile lines that send every web request to the loopback services.
    std::string WebHostLines() const;
    // The user's own server file in `dir`, naming the line server "TEST-PEER".
    void WriteServerFile(const TempDir& dir) const;
};

// Starts both on `host`, a 127.x address of the test's own.
void StartLoopbackNetwork(const std::string& host, LoopbackNetwork& network);

// The program's data folder, registry file and secret store, all in `dir`;
// EndSession lets them go.
void UseTestFolders(const TempDir& dir, platform::MemorySecretStore& secrets);

// The managers, the settings file and the launcher; with a network, the
// session will reach its line server.
void OpenLauncher(const LoopbackNetwork* network = nullptr);
// The launcher's OK: the session chosen in it loads. Its main display, or
// null when none opened.
PYMDisplay* LoadSessionFromLauncher();
// Waits for the server list that the web workers fetch at the start.
void AwaitServerList();

// File > Connect... on the display: once the dialog's Connect button is
// enabled, `inDialog` runs in the open dialog and the button is pressed.
// The login itself follows with the frame ticks.
void ConnectThroughDialog(PYMDisplay& display, const std::function<void(ConnectDialog&)>& inDialog = {});

// Types the line over the display's scope as the toolkit delivers the keys,
// presses Enter, and expects the command line to be empty again.
void EnterCommand(PYMDisplay& display, const std::string& line);

// Disconnects, deletes the managers and lets the folders of UseTestFolders
// go, so that the next test starts afresh.
void EndSession();

// A flight flying IFR from EGLL to `destination` with that route and
// remarks comes in from the network at that place, as the network brings it:
// its position, its plan, and its position again (the lists take a plan in
// with the next position).
void AddFlight(const std::string& callsign, double latitude, double longitude, const std::string& destination,
               const std::string& route, const std::string& remarks = "");

// The loopback pilots' callsigns: PIL0000, PIL0001, ...
std::string PilotCallsign(int i);
// Bytes as lower-case hex, as the peer's RAW command takes them.
std::string HexBytes(const std::string& bytes);

}  // namespace test
