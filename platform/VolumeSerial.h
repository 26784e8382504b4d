#pragma once
// A stable 32-bit number that identifies this machine's root file system;
// it stands for the volume serial number that the network's services expect.

#include <cstdint>

namespace platform {

uint32_t VolumeSerialNumber();

}  // namespace platform
