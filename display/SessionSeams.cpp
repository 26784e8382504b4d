#include "display/SessionSeams.h"

#include "net/PYMNetworkManager.h"

SessionSeams& Seams()
{
    static SessionSeams seams;
    return seams;
}

bool SeamIsConnected()
{
    if (Seams().isConnected)
        return Seams().isConnected();
    return gNetworkManager != nullptr && gNetworkManager->GetConnectionState() == ZOLTConnectionState::Connected;
}

