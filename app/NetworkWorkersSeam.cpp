/*
 * Keeps the process's one seam, whose members start out empty.
 */
#include "app/NetworkWorkersSeam.h"

NetworkWorkersSeam& NetworkWorkers()
{
    static NetworkWorkersSeam seam;
    return seam;
}
