#include "platform/Renderer.h"

#include <cstdlib>

namespace platform {

void LimitSoftwareRendererThreads()
{
    // Not overwritten: a user's own count stands.
    setenv("LP_NUM_THREADS", "2", 0);
}

}  // namespace platform
