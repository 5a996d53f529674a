#pragma once
// The installation's device id (from the operating system) and the device token derived from it.

#include "core/DeviceInfo.h"

namespace device {

// Saves "DEVICE_ID" and "DEVICE_TOKEN" ("Windows_" + id). Runs once per process after the first frame.
void initPlatformState();

} // namespace device
