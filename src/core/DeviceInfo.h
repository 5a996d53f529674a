#pragma once
// The operating system's device information (25 named values; "deviceId" and "computerName" are used).

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace device {

using InfoMap = QList<QPair<QString, QString>>; // ordered, for the console

// Throws std::runtime_error when the platform reports an error.
InfoMap readDeviceInfo();
QString valueOf(const InfoMap &info, const QString &key);

// Test hook: replaces the platform reader (nullptr restores it).
void setDeviceInfoReader(std::function<InfoMap()> reader);

} // namespace device
