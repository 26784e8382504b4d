#include "platform/VolumeSerial.h"

#include <sys/statvfs.h>

namespace platform {

uint32_t VolumeSerialNumber()
{
    struct statvfs info {};
    if (statvfs("/", &info) != 0)
        return 0;
    // f_fsid may be wider than 32 bits; fold the halves so no bit is lost.
    unsigned long long id = info.f_fsid;
    return static_cast<uint32_t>(id ^ (id >> 32));
}

}  // namespace platform
