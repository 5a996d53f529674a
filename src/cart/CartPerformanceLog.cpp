// The performance log: its path, the system-information block, a line per step.
#include "cart/CartController.h"

#include "catalog/InventoryRepo.h"
#include "catalog/UnitHelper.h"
#include "core/Clock.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "db/daos/InDoubtDao.h"
#include "db/repositories/LocalOrderRepository.h"
#include "db/repositories/OrderRecord.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/ErrorLogger.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "notify/NotifySetup.h"
#include "orders/OrderJson.h"
#include "orders/OrderRepo.h"
#include <QCryptographicHash>
#include <QSet>
#include <QUuid>
#include "stock/StockManager.h"
#include "cart/CartStockState.h"

#include <algorithm>
#include "store/StoreRepo.h"
#include "ui/Utils.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <QCoroSignal>
#include <QDir>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <QPointer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QSysInfo>
#include <climits>

using namespace cartmath;

// ---- performance log ------------------------------------------------------------------------------------

QString CartController::performanceLogPath()
{
    // Qt gives an empty string when the platform has no such location. The bare file name returned
    // then is relative, so it resolves against the process's working directory.
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        return QStringLiteral("performance_logs.txt");
    // Opening a file for append creates the file but not its folder, so the folder is made here,
    // before a caller opens the path. mkpath also succeeds when the folder already exists.
    QDir().mkpath(docs + QStringLiteral("/logs"));
    return docs + QStringLiteral("/logs/performance_logs.txt");
}

// Writes the same facts twice: first as separate lines through logPerformance, which also reach
// the debug output, then as one multi-line block that goes to the file alone.
void CartController::logSystemInfo()
{
    const QString version = QSysInfo::prettyProductName();
    const QString cores = QString::number(QThread::idealThreadCount());
    const QString runtime = QStringLiteral("Qt Version: ");
    logPerformance(QStringLiteral("=== ORDER PROCESS SYSTEM INFO ==="));
    logPerformance(QStringLiteral("Platform: ") + QSysInfo::productType());
    logPerformance(QStringLiteral("Platform Version: ") + version);
    logPerformance(QStringLiteral("Available Processors: ") + cores);
    // section keeps the text before the first space; a version string with no space comes through
    // whole.
    logPerformance(runtime + QString::fromLatin1(qVersion()).section(QLatin1Char(' '), 0, 0));
    logPerformance(QStringLiteral("📁 Performance logs saved to: ") + performanceLogPath());
    // One entry of its own, without the timing prefix.
    const QString block = QStringLiteral("=== SYSTEM INFO ===\n") + QStringLiteral("Platform: ") + QSysInfo::productType() +
                          QStringLiteral("\nPlatform Version: ") + version + QLatin1Char('\n') + runtime +
                          QString::fromLatin1(qVersion()) + QStringLiteral("\nAvailable Processors: ") + cores +
                          QStringLiteral("\nLocale: ") + QLocale::system().name() + QStringLiteral("\nPath Separator: ") +
                          QDir::separator() + QLatin1Char('\n');
    // Opened only after the logPerformance calls above. Each of them closed its own handle on
    // return, so the block lands behind their lines.
    QFile f(performanceLogPath());
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write((QStringLiteral("[") + QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QStringLiteral("] ") + block).toUtf8());
    else
        qWarning().noquote() << "Error writing to log file: " << f.errorString();
}

// Prints to the debug output first and then appends to the file, so a file that cannot be opened
// costs only the stored copy. That failure goes to qWarning rather than back through this method,
// which would recurse.
void CartController::logPerformance(const QString &message)
{
    const QString line = QStringLiteral("⏰ [PERFORMANCE] ") + message;
    qDebug().noquote() << line;
    // The file is opened for each message and closed by the destructor, so a finished line does
    // not wait in a buffer for the next step.
    QFile f(performanceLogPath());
    if (!f.open(QIODevice::Append | QIODevice::Text)) {
        qWarning().noquote() << "Error writing to log file: " << f.errorString();
        return;
    }
    // The time stamp is added for the file only. UTF-8 is needed because the prefix holds a
    // character outside Latin-1.
    f.write((QStringLiteral("[") + QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QStringLiteral("] ") +
             line + QLatin1Char('\n'))
                .toUtf8());
}
