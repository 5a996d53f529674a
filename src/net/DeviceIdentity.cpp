/*
 * Reads the device details, stores the id and the prefixed token built from it through a
 * SessionManager, then prints the details to the console.
 */
#include "net/DeviceIdentity.h"

#include "net/SessionManager.h"

#include <QDebug>
#include <stdexcept>

namespace device {

void initPlatformState()
{
    qInfo().noquote() << "Init Platform called";
    InfoMap info;
    try {
        info = readDeviceInfo();
    } catch (const std::exception &e) {
        qInfo().noquote() << "{Error:: Failed to get platform version: " + QString::fromUtf8(e.what()) + "}";
        // Nothing has been saved at this point, so a failed read leaves an id and token stored
        // earlier as they were.
        return;
    }
    const QString deviceId = valueOf(info, QStringLiteral("deviceId"));
    SessionManager session;
    session.setDeviceId(deviceId);
    session.saveDeviceToken(wire::deviceTokenPrefix + deviceId);
    qInfo().noquote() << "Device id: " + deviceId;
    QStringList printable;
    for (const auto &[key, value] : info)
        printable << key + ": " + value;
    qInfo().noquote() << "{" + printable.join(", ") + "}";
}

} // namespace device
