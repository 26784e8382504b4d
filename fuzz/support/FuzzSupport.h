#pragma once
// What the fuzz targets share: the stop on a broken property, a folder of
// their own for the files they write, display seams that keep nothing, and a
// loopback listener for the targets that play a server.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "util/DisplayServices.h"

namespace fuzz {

// A broken property: says which and stops, so that libFuzzer keeps the input.
[[noreturn]] inline void Fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}

// A folder of the process's own under the temporary folder, removed at exit.
struct TempFolder {
    explicit TempFolder(const std::string& name)
    {
        path = (std::filesystem::temp_directory_path() / ("pym-fuzz-" + name + "-" + std::to_string(::getpid())))
                   .string();
        std::filesystem::create_directories(path);
    }
    ~TempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path;
};

class SilentDisplay : public DisplayServices {
public:
    void ShowInfo(std::string) override {}
    void ShowError(std::string) override {}
    void ShowServer(std::string) override {}
    void ShowOverride(std::string) override {}
};

// A listening socket on a free loopback port.
inline int ListenOnLoopback(uint16_t& port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        Fail("no loopback listener");
    port = ntohs(address.sin_port);
    return listener;
}

}  // namespace fuzz
