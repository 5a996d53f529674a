#include "sync/SyncSupport.h"

#include "db/daos/PendingSyncOperationsDao.h"

#include "core/Detached.h"

#include <QCoreApplication>
#include <QDebug>

namespace kvsync {

void startDetached(QCoro::Task<> task, const QString &label) { detached::start(std::move(task), label); }

QString formatElapsed(const std::optional<QDateTime> &since)
{
    if (!since || !since->isValid())
        return QStringLiteral("Never");
    const qint64 seconds = since->secsTo(Clock::get().now());
    const qint64 days = seconds / 86400;
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60;
    if (days > 0)
        return QString::number(days) + QStringLiteral(" day(s) ago");
    if (hours > 0)
        return QString::number(hours) + QStringLiteral(" hour(s) ago");
    if (minutes < 1)
        return QStringLiteral("Just now");
    return QString::number(minutes) + QStringLiteral(" minute(s) ago");
}

std::optional<QDateTime> lastCompletedSync(AppDatabase &db)
{
    const auto row = SyncMetadataDao(db).getLastSuccessfulSync();
    if (!row)
        return std::nullopt;
    return row->lastSyncAt;
}

bool isSyncNeeded(AppDatabase &db)
{
    return SyncMetadataDao(db).isSyncNeeded();
}

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

} // namespace kvsync
