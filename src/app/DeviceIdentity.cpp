#include "app/DeviceIdentity.h"

#include "core/Preferences.h"
#include "net/SessionManager.h"

#include <QDebug>
#include <QFile>
#include <QOperatingSystemVersion>
#include <QSysInfo>
#include <QThread>
#include <stdexcept>

namespace device {

namespace {
std::function<InfoMap()> g_reader;

QString memoryMegabytes()
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray first = f.readLine();
    const QList<QByteArray> parts = first.simplified().split(' ');
    return parts.size() >= 2 ? QString::number(parts[1].toLongLong() / 1024) : QString();
}

InfoMap platformInfo()
{
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    const QString deviceId = QString::fromLatin1(QSysInfo::machineUniqueId());
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return {
        {"numberOfCores", QString::number(QThread::idealThreadCount())},
        {"computerName", QSysInfo::machineHostName()},
        {"systemMemoryInMegabytes", memoryMegabytes()},
        {"userName", user},
        {"majorVersion", QString::number(os.majorVersion())},
        {"minorVersion", QString::number(os.minorVersion())},
        {"buildNumber", QString::number(os.microVersion())},
        {"platformId", QSysInfo::kernelType()},
        {"csdVersion", QString()},
        {"servicePackMajor", QString()},
        {"servicePackMinor", QString()},
        {"suitMask", QString()},
        {"productType", QSysInfo::productType()},
        {"reserved", QString()},
        {"buildLab", QSysInfo::kernelVersion()},
        {"buildLabEx", QSysInfo::buildAbi()},
        {"digitalProductId", QString()},
        {"displayVersion", QSysInfo::productVersion()},
        {"editionId", QString()},
        {"installDate", QString()},
        {"productId", QString()},
        {"productName", QSysInfo::prettyProductName()},
        {"registeredOwner", user},
        {"releaseId", QSysInfo::productVersion()},
        {"deviceId", deviceId},
    };
}
} // namespace

InfoMap readDeviceInfo() { return g_reader ? g_reader() : platformInfo(); }

void setDeviceInfoReader(std::function<InfoMap()> reader) { g_reader = std::move(reader); }

void initPlatformState()
{
    qInfo().noquote() << "Init Platform called";
    InfoMap info;
    try {
        info = readDeviceInfo();
    } catch (const std::exception &e) {
        qInfo().noquote() << "{Error:: Failed to get platform version: " + QString::fromUtf8(e.what()) + "}";
        return;
    }
    QString deviceId;
    for (const auto &[key, value] : info)
        if (key == QLatin1String("deviceId"))
            deviceId = value;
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
