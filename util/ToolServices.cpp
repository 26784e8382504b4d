/*
 * Keeps the installed services in an atomic pointer, unowned, and substitutes a shared default
 * instance while it is null.
 */
#include "util/ToolServices.h"

#include <atomic>

namespace {
std::atomic<ToolServices*> g_services{nullptr};
}

ToolServices& Tools()
{
    static ToolServices fallback;
    ToolServices* services = g_services.load();
    return services != nullptr ? *services : fallback;
}

void SetToolServices(ToolServices* services)
{
    g_services.store(services);
}
