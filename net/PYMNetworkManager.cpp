#include "net/PYMNetworkManager.h"

#include "net/ClientIdentity.h"
#include "net/ZOLTSession.h"

PYMNetworkManager* gNetworkManager = nullptr;

namespace {
constexpr const char* kClientName = "PYM 1.3.0";
constexpr const char* kCapabilities = "VERSION=1:SECPOS=1:ATCINFO=1:MODELDESC=1:OBSPILOT=1";
constexpr int kProtocolRevision = 100;
}  // namespace

PYMNetworkManager::PYMNetworkManager()
    : m_session(ZOLTSession::Create(kClientName, 1, 3, "", kProtocolRevision, ClientIdentity{}, kCapabilities))
{
    m_session->SetStateChangedCallback(
        [](ZOLTSession&, ZOLTConnectionState, ZOLTConnectionState newState, void* userData) {
            static_cast<PYMNetworkManager*>(userData)->m_state = newState;
        },
        this);
}

PYMNetworkManager::~PYMNetworkManager() = default;

void PYMNetworkManager::Tick() {}
