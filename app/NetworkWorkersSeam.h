#pragma once
// SEAM: the calls that the session loading makes into the network manager's
// server list and its two workers (the version check and the server-list
// download), which the manager does not offer yet. When it does
// (PYMNetworkManager::IsServerListLoaded, StartVersionCheck,
// StartServerListDownload), the loader calls it directly and this file goes.

#include <functional>

struct NetworkWorkersSeam {
    // False before the first download has finished and while one runs;
    // false when empty.
    std::function<bool()> isServerListLoaded;
    std::function<void()> startVersionCheck;
    std::function<void()> startServerListDownload;
};

// The process's seam; every member may be empty.
NetworkWorkersSeam& NetworkWorkers();
