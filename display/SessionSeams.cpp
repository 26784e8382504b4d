#include "display/SessionSeams.h"

SessionSeams& Seams()
{
    static SessionSeams seams;
    return seams;
}

bool SeamIsConnected()
{
    return Seams().isConnected && Seams().isConnected();
}

