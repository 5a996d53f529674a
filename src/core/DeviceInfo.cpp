#include "core/DeviceInfo.h"

#include <QFile>
#include <QOperatingSystemVersion>
#include <QSysInfo>
#include <QThread>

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

QString valueOf(const InfoMap &info, const QString &key)
{
    for (const auto &[k, v] : info)
        if (k == key)
            return v;
    return {};
}

void setDeviceInfoReader(std::function<InfoMap()> reader) { g_reader = std::move(reader); }

} // namespace device
