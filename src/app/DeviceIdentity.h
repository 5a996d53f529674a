#pragma once
// The installation's device id (from the operating system) and the device token derived from it.

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace device {

using InfoMap = QList<QPair<QString, QString>>; // ordered, for the console

// Reads the operating system's device information (25 named values; only "deviceId" is used).
// Throws std::runtime_error when the platform reports an error.
InfoMap readDeviceInfo();

// Test hook: replaces the platform reader (nullptr restores it).
void setDeviceInfoReader(std::function<InfoMap()> reader);

// Saves "DEVICE_ID" and "DEVICE_TOKEN" ("Windows_" + id). Runs once per process after the first frame.
void initPlatformState();

} // namespace device
