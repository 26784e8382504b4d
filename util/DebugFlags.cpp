/*
 * Holds one plain int of bits; setting it replaces the whole set.
 */
#include "util/DebugFlags.h"

namespace {

int g_debugFlags = 0;

}  // namespace

int DebugFlags()
{
    return g_debugFlags;
}

void SetDebugFlags(int flags)
{
    g_debugFlags = flags;
}
