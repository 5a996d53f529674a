/*
 * Backs the sync services with detached task starts, the wording for how long ago the last pull
 * was, and metadata reads that build a SyncMetadataDao on the passed database per call, so these
 * helpers keep no state between calls.
 */
#include "sync/SyncSupport.h"

#include "db/daos/PendingSyncOperationsDao.h"

#include "core/Detached.h"
#include "i18n/LocalString.h"

#include <QCoreApplication>
#include <QDebug>

namespace kvsync {

void startDetached(QCoro::Task<> task, const QString &label) { detached::start(std::move(task), label); }

QString formatElapsed(const std::optional<QDateTime> &since)
{
    const LocalString &words = LocalString::instance();
    if (!since || !since->isValid())
        return words.text(QStringLiteral("sync_never"));
    // Units are cut down, not rounded, and the largest one above zero wins: 90000 seconds give 1
    // day, 25 hours and 1500 minutes and read as one day. A time ahead of the clock gives negative
    // figures, which fail both tests above zero and end as just now.
    const qint64 seconds = since->secsTo(Clock::get().now());
    const qint64 days = seconds / 86400;
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60;
    if (days > 0)
        return LocalString::fill(words.text(QStringLiteral("sync_days_ago")), QString::number(days));
    if (hours > 0)
        return LocalString::fill(words.text(QStringLiteral("sync_hours_ago")), QString::number(hours));
    if (minutes < 1)
        return words.text(QStringLiteral("sync_just_now"));
    return LocalString::fill(words.text(QStringLiteral("sync_minutes_ago")), QString::number(minutes));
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
