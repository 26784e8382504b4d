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
    return gNetworkManager != nullptr && gNetworkManager->IsConnected();
}

void SeamDisconnect()
{
    if (Seams().disconnect)
        Seams().disconnect();
    else if (gNetworkManager != nullptr)
        gNetworkManager->Disconnect();
}
