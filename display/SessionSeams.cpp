#include "display/SessionSeams.h"

#include "model/PYMAircraftDB.h"
#include "model/PYMControllerDB.h"
#include "net/PYMNetworkManager.h"
#include "tools/PYMControllerList.h"

SessionSeams& Seams()
{
    static SessionSeams seams;
    return seams;
}

void TakeInWaitingLines()
{
    if (gNetworkManager != nullptr)
        gNetworkManager->TakeInLines();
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

void ForgetNetworkTraffic()
{
    if (gControllerDB != nullptr)
        gControllerDB->Clear();
    if (gControllerList != nullptr)
        gControllerList->Rebuild();
    if (gAircraftDB != nullptr)
        gAircraftDB->Clear();
}
