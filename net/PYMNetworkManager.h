#pragma once
// The network manager: ties the one protocol session of the program to the
// rest of it. For now a shell that owns the session and follows its state;
// connecting, the packet handlers and the senders are added on top of it.

#include <memory>

#include "net/ZOLTConnectionState.h"

class ZOLTSession;

class PYMNetworkManager {
public:
    // Creates the session with the client program's identity.
    PYMNetworkManager();
    virtual ~PYMNetworkManager();
    PYMNetworkManager(const PYMNetworkManager&) = delete;
    PYMNetworkManager& operator=(const PYMNetworkManager&) = delete;

    // The periodic network work of the frame tick.
    void Tick();
    // The state the session last reported.
    ZOLTConnectionState GetConnectionState() const { return m_state; }
    ZOLTSession& session() { return *m_session; }

private:
    ZOLTConnectionState m_state = ZOLTConnectionState::Idle;
    std::unique_ptr<ZOLTSession> m_session;
};

// The one network manager, created at start-up.
extern PYMNetworkManager* gNetworkManager;
