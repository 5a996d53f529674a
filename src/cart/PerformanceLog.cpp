// The performance log: its path, the system-information block, a line per step.
#include "cart/PerformanceLog.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

// ---- performance log ------------------------------------------------------------------------------------

QString PerformanceLog::path()
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        return QStringLiteral("performance_logs.txt");
    // The log names the shop's sales and their timings: its folder and the file are the user's only.
    const QString folder = docs + QStringLiteral("/logs");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder + QStringLiteral("/performance_logs.txt");
}

namespace {
bool openLog(QFile &f)
{
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}
} // namespace

void PerformanceLog::systemInfo()
{
    const QString version = QSysInfo::prettyProductName();
    const QString cores = QString::number(QThread::idealThreadCount());
    const QString runtime = QStringLiteral("Qt Version: ");
    line(QStringLiteral("=== ORDER PROCESS SYSTEM INFO ==="));
    line(QStringLiteral("Platform: ") + QSysInfo::productType());
    line(QStringLiteral("Platform Version: ") + version);
    line(QStringLiteral("Available Processors: ") + cores);
    line(runtime + QString::fromLatin1(qVersion()).section(QLatin1Char(' '), 0, 0));
    line(QStringLiteral("📁 Performance logs saved to: ") + path());
    // One entry of its own, without the timing prefix.
    const QString block = QStringLiteral("=== SYSTEM INFO ===\n") + QStringLiteral("Platform: ") + QSysInfo::productType() +
                          QStringLiteral("\nPlatform Version: ") + version + QLatin1Char('\n') + runtime +
                          QString::fromLatin1(qVersion()) + QStringLiteral("\nAvailable Processors: ") + cores +
                          QStringLiteral("\nLocale: ") + QLocale::system().name() + QStringLiteral("\nPath Separator: ") +
                          QDir::separator() + QLatin1Char('\n');
    QFile f(path());
    if (openLog(f))
        f.write((QStringLiteral("[") + QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QStringLiteral("] ") + block).toUtf8());
    else
        qWarning().noquote() << "Error writing to log file: " << f.errorString();
}

void PerformanceLog::line(const QString &message)
{
    const QString text = QStringLiteral("⏰ [PERFORMANCE] ") + message;
    qDebug().noquote() << text;
    QFile f(path());
    if (!openLog(f)) {
        qWarning().noquote() << "Error writing to log file: " << f.errorString();
        return;
    }
    f.write((QStringLiteral("[") + QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QStringLiteral("] ") +
             text + QLatin1Char('\n'))
                .toUtf8());
}
