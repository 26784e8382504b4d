#pragma once
// A client program logged in to a loopback server of the fuzz target's own,
// for the targets that need one: settings, model, window seams that check
// every text they get for the login password, and the network manager. The
// server greets the client as the network's servers do; every line the
// client sends is checked (one line each, within the server's limit) and
// dropped. A connection the input ended is logged in again.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "net/PYMNetworkManager.h"
#include "net/ZOLTSession.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "settings/PYMProfile.h"
#include "util/DisplayServices.h"
#include "util/MessageBox.h"
#include "util/ToolServices.h"
#include "fuzz/support/FuzzSupport.h"

namespace fuzz {

inline constexpr const char* kCallsign = "EDDF_APP";
inline constexpr std::string_view kPassword = "Pw-7q3Kx9zR";
// The longest line the network's servers take, line end included.
inline constexpr size_t kServerLineLimit = 4096;

// Off while the input itself holds a piece of the password: the fuzzer
// learns the password from the check and sends it to be shown back.
inline bool gCheckPassword = true;

// Whether the input holds four bytes of the password in a row, in any case.
inline bool HoldsPasswordPiece(std::string_view input)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t at = 0; at + 4 <= kPassword.size(); ++at) {
        for (size_t i = 0; i + 4 <= input.size(); ++i) {
            size_t k = 0;
            while (k < 4 && lower(input[i + k]) == lower(kPassword[at + k]))
                ++k;
            if (k == 4)
                return true;
        }
    }
    return false;
}

// Sets the check for one input.
inline void CheckPasswordFor(std::string_view input)
{
    gCheckPassword = !HoldsPasswordPiece(input);
}

// Every text the user gets is checked for the password.
inline void CheckText(std::string_view text)
{
    if (gCheckPassword && text.find(kPassword) != std::string_view::npos)
        Fail("the password shows in a text: " + std::string(text));
}

class CheckingDisplay : public DisplayServices {
public:
    void ShowInfo(std::string text) override { CheckText(text); }
    void ShowError(std::string text) override { CheckText(text); }
    void ShowServer(std::string text) override { CheckText(text); }
    void ShowOverride(std::string text) override { CheckText(text); }
    void AddBroadcast(const std::string& sender, BroadcastKind, const std::string& text) override
    {
        CheckText(sender + text);
    }
    void AddRadioMessage(const std::string& sender, int, const std::string& text) override { CheckText(sender + text); }
    GeoPoint MainScopeVisibilityCenter(int index) override { return index == 0 ? GeoPoint{8.5, 50.0} : GeoPoint{}; }
};

// Marks the end of an input: a text from SERVER holding kMark.
inline constexpr std::string_view kMark = "fuzz-mark";

class CheckingTools : public ToolServices {
public:
    void OnTextMessage(const std::string& sender, const std::string& text) override
    {
        CheckText(sender + text);
        if (sender == "SERVER" && text == kMark)
            marked = true;
    }
    void OnMetar(const std::string& report) override { CheckText(report); }
    void OnStripPushed(const std::string& callsign, int stripType, const std::vector<std::string>& notes) override
    {
        if (stripPushed)
            stripPushed(callsign, stripType, notes);
    }
    int PrimaryFrequency() override { return 118500; }
    std::vector<int> TransmitFrequencies() override { return {118500}; }
    std::vector<int> ReceiveFrequencies() override { return {118500, 121500}; }
    bool marked = false;
    // Where a received strip push goes.
    std::function<void(const std::string&, int, const std::vector<std::string>&)> stripPushed;
};

class LoggedInClient {
public:
    LoggedInClient()
    {
        SetDataFolder(m_folder.path);
        platform::SetRegistryFileForTesting(m_folder.path + "/registry.cfg");
        platform::SetSecretStore(&m_secrets);
        SetMessageBoxHandler([](const MessageBoxRequest& request) {
            CheckText(request.text);
            return MessageAnswer::Ok;
        });
        profile.SetString("Callsign", kCallsign);
        profile.SetString("RealName", "Jane Doe");
        profile.SetString("CID", "1234567");
        profile.SetString("Password", std::string(kPassword));
        profile.SetInt("Rating", 5);
        profile.SetInt("Facility", 5);
        profile.SetInt("VisRange", 150);
        profile.SetBool("UseSounds", false);
        gProfile = &profile;
        SetDisplayServices(&display);
        SetToolServices(&tools);
        controllers = std::make_unique<PYMControllerDB>();
        aircraft = std::make_unique<PYMAircraftDB>();
        gControllerDB = controllers.get();
        gAircraftDB = aircraft.get();
        manager = std::make_unique<PYMNetworkManager>();
        gNetworkManager = manager.get();
        m_listener = ListenOnLoopback(m_port);
        Login();
    }

    // Logs in again when an input ended the connection.
    void EnsureLoggedIn()
    {
        if (!manager->session().IsLoginComplete())
            Login();
    }

    // Sends the bytes from the server, then the mark, and ticks until the
    // mark has arrived or the input ended the connection.
    void Deliver(std::string_view bytes)
    {
        std::string all(bytes);
        all += "\r\n#TMSERVER:";
        all += kCallsign;
        all += ":";
        all += kMark;
        all += "\r\n";
        tools.marked = false;
        SendAll(all);
        TickUntil([&] { return tools.marked || !manager->session().IsLoginComplete(); }, "the end of the input");
    }

    // Ticks until what the client sent so far has been read and checked.
    void Settle()
    {
        Deliver({});
    }

    PYMProfile profile;
    CheckingDisplay display;
    CheckingTools tools;
    std::unique_ptr<PYMControllerDB> controllers;
    std::unique_ptr<PYMAircraftDB> aircraft;
    std::unique_ptr<PYMNetworkManager> manager;
    // With keepSent, every line the client sends (without its line end).
    bool keepSent = false;
    std::vector<std::string> sent;

private:
    void Login()
    {
        gCheckPassword = true;
        if (m_server >= 0)
            ::close(m_server);
        m_received.clear();
        if (!manager->session()
                 .SetAtcLogin("127.0.0.1", m_port, "1234567", std::string(kPassword), {kCallsign, "Jane Doe", 5})
                 .ok() ||
            !manager->session().Connect())
            Fail("no connect");
        m_server = ::accept(m_listener, nullptr, nullptr);
        if (m_server < 0)
            Fail("no accept");
        SendAll("$DISERVER:CLIENT:VATSIM FSD V3.43:0123456789abcdef0123456789abcdef\r\n");
        TickUntil([&] { return manager->session().IsLoginComplete(); }, "the login");
    }

    // Reads what the client sent: every line must be one line the server takes.
    void Drain()
    {
        char buffer[65536];
        ssize_t got = 0;
        while ((got = ::recv(m_server, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
            m_received.append(buffer, static_cast<size_t>(got));
            size_t end = 0;
            while ((end = m_received.find("\r\n")) != std::string::npos) {
                const std::string_view line(m_received.data(), end);
                if (end + 2 > kServerLineLimit)
                    Fail("the client sent a line longer than a server takes: " + std::string(line.substr(0, 80)));
                if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
                    Fail("the client sent a line holding a line break or NUL: " + std::string(line));
                if (keepSent)
                    sent.emplace_back(line);
                m_received.erase(0, end + 2);
            }
            if (m_received.size() > kServerLineLimit)
                Fail("the client sent a line longer than a server takes");
        }
    }

    void SendAll(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(m_server, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (sent > 0) {
                bytes.remove_prefix(static_cast<size_t>(sent));
                continue;
            }
            if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                return;  // the client closed the connection
            // The client's receive buffer is full: let it read.
            manager->OnTick();
            Drain();
        }
    }

    template <typename Done>
    void TickUntil(Done done, const char* what)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                Fail(std::string("timed out waiting for ") + what);
            manager->OnTick();
            Drain();
        }
    }

    TempFolder m_folder{"client"};
    platform::MemorySecretStore m_secrets;
    int m_listener = -1;
    int m_server = -1;
    uint16_t m_port = 0;
    std::string m_received;
};

}  // namespace fuzz
