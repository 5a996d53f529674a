/*
 * Turns the state of the offline queue and of the catalogue pull into properties and lists a
 * screen can show, and starts the cashier's push, retry, delete and send-again actions. State
 * arrives in two ways: `loadSyncStatus` reads it at start, on each timer tick and after an action,
 * while the static reporters write pull progress and link state as they change. The reporters do
 * nothing until `ensureRegistered` has put an instance in the registry. Push and retry share the
 * `isProcessing` flag, so one excludes the other, and both finish in `pushAndReport`, which
 * compares the pending count before and after the run.
 */
#include "sync/SyncStatusController.h"
#include "ui/DateTimeUtils.h"

#include "core/Clock.h"
#include "core/Registry.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "i18n/LocalString.h"
#include "sync/ProductSyncService.h"
#include "sync/SyncQueueService.h"
#include "sync/SyncSupport.h"

#include <QDebug>
#include <QLocale>

namespace {
// A notice's text in the language in force.
QString syncText(const char *key) { return LocalString::instance().text(QString::fromUtf8(key)); }
} // namespace

SyncStatusController::SyncStatusController(QObject *parent) : QObject(parent)
{
    // The pull's age is worded again in the language chosen, from the time it was read with.
    connect(&LocalString::instance(), &LocalString::languageChanged, this, [this] {
        QVariantMap status = syncStatus();
        if (!status.contains(QStringLiteral("lastSyncFormatted")))
            return;
        // A stored time that is missing or unreadable becomes an invalid QDateTime and is passed
        // on as nullopt, so the wording for "no time" comes from `formatElapsed` too.
        const QDateTime last = status.value(QStringLiteral("lastSyncTime")).toDateTime();
        status.insert(QStringLiteral("lastSyncFormatted"),
                      kvsync::formatElapsed(last.isValid() ? std::optional<QDateTime>(last) : std::nullopt));
        setSyncStatus(status);
    });
}
SyncStatusController::~SyncStatusController() = default;

// Can be called repeatedly: the start-up code and the route entry both do, and the later call gets
// the instance the first one made.
SyncStatusController *SyncStatusController::ensureRegistered()
{
    auto &registry = Registry::instance();
    if (auto *c = registry.tryFind<SyncStatusController>())
        return c;
    return registry.put(std::make_unique<SyncStatusController>(), true);
}

namespace {
// Unknown counts as complete: with no database open, or when the metadata cannot be read, the
// answer is false, so no warning appears on a guess. It is true when no full pull ever completed
// or when the last one may have stopped part-way.
bool catalogueIncompleteNow()
{
    try {
        if (!DatabaseService::isDatabaseInitialized())
            return false;
        SyncMetadataDao meta(DatabaseService::database());
        return !meta.hasCompletedFullPull() || meta.catalogueMayBePartial();
    } catch (const std::exception &) {
        return false;
    }
}
} // namespace

void SyncStatusController::reportPull(bool running, int page, int pages, int fetched)
{
    SyncStatusController *c = Registry::instance().tryFind<SyncStatusController>();
    if (!c)
        return;
    // The counters are written before the running flag, so whatever reacts to the flag already
    // finds the figures of the same report.
    c->setPullPage(page);
    c->setPullPages(pages);
    c->setPullFetched(fetched);
    c->setPullRunning(running);
    // Completeness is read again only when a pull ends; during the pull the previous answer
    // stands.
    if (!running)
        c->setCatalogueIncomplete(catalogueIncompleteNow());
}

void SyncStatusController::reportOnline(bool online)
{
    if (SyncStatusController *c = Registry::instance().tryFind<SyncStatusController>()) {
        // Set before the online flag, so a reaction to the link coming back sees the current
        // completeness.
        c->setCatalogueIncomplete(catalogueIncompleteNow());
        c->setIsOnline(online);
    }
}

void SyncStatusController::onInit()
{
    qInfo().noquote() << "🔄 SyncStatus: Controller initialized";
    kvsync::startDetached(loadSyncStatus(true), QStringLiteral("SyncStatus load"));
    m_retryTimer.reset(Clock::get().createTimer());
    connect(m_retryTimer.get(), &Timer::timeout, this,
            [this] { kvsync::startDetached(loadSyncStatus(false), QStringLiteral("SyncStatus load")); });
    m_retryTimer->start(kRefreshMs);
}

// Publishes what it can read and swallows standard exceptions part by part, so a failing queue
// read does not stop the pull status from being refreshed. `showLoading` is true for the first
// load and a refresh the user asked for; the timer and the actions pass false so the display does
// not flicker into its loading state.
QCoro::Task<> SyncStatusController::loadSyncStatus(bool showLoading)
{
    if (showLoading)
        setIsLoading(true);
    try {
        if (!DatabaseService::isDatabaseInitialized()) {
            setPendingCount(0);
            setFailedCount(0);
        } else if (SyncQueueService *queue = DatabaseService::syncQueueService()) {
            try {
                // Both counts are read before either is published; if one read throws, both become
                // 0 rather than mixing a new figure with an old one.
                const int pending = int(queue->getPendingCount());
                const int failed = int(queue->getFailedCount());
                setPendingCount(pending);
                setFailedCount(failed);
            } catch (const std::exception &) {
                setPendingCount(0);
                setFailedCount(0);
            }
        }
        setCatalogueIncomplete(catalogueIncompleteNow());
        ProductSyncService *pull = nullptr;
        try {
            // The service accessor may throw; that is treated like a closed database, and the
            // status already shown stays.
            pull = DatabaseService::isDatabaseInitialized() ? &DatabaseService::productSyncService() : nullptr;
        } catch (const std::exception &) {
            pull = nullptr;
        }
        if (!pull) {
            // No store file yet (before the sign-in, or while it opens): nothing to read, the next poll looks again.
            if (syncStatus().isEmpty())
                setSyncStatus(QVariantMap());
        } else {
            const QVariantMap m = pull->getSyncStatus();
            // An empty answer does not wipe the status shown before.
            if (!m.isEmpty())
                setSyncStatus(m);
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ SyncStatus: Error -> " + QString::fromUtf8(e.what());
    }
    if (showLoading)
        setIsLoading(false);
    // Nothing above awaits, so this statement is what makes the function a coroutine that can
    // return a Task.
    co_return;
}

void SyncStatusController::refreshSyncStatus()
{
    kvsync::startDetached(loadSyncStatus(true), QStringLiteral("SyncStatus refresh"));
}

void SyncStatusController::showSyncStatusDialog() { Q_EMIT sheetRequested(); }

// Returns false both when there is no queue (silently) and when the delete throws (with a notice).
// After a success the counts are reloaded detached.
bool SyncStatusController::deleteFailedOperation(qint64 id)
{
    SyncQueueService *queue = DatabaseService::isDatabaseInitialized() ? DatabaseService::syncQueueService() : nullptr;
    if (!queue)
        return false;
    try {
        queue->deleteFailedOperation(id);
    } catch (const std::exception &e) {
        Q_EMIT notificationRequested(syncText("Error"),
                                     syncText("Could not delete: ") + QString::fromUtf8(e.what()), false);
        return false;
    }
    kvsync::startDetached(loadSyncStatus(false), QStringLiteral("SyncStatus load"));
    return true;
}

bool SyncStatusController::sendAgain(qint64 id)
{
    SyncQueueService *queue = DatabaseService::isDatabaseInitialized() ? DatabaseService::syncQueueService() : nullptr;
    if (!queue)
        return false;
    try {
        queue->sendAgain(id);
    } catch (const std::exception &e) {
        Q_EMIT notificationRequested(syncText("Error"),
                                     syncText("Could not queue it: ") + QString::fromUtf8(e.what()), false);
        return false;
    }
    kvsync::startDetached(loadSyncStatus(false), QStringLiteral("SyncStatus load"));
    return true;
}

QCoro::Task<> SyncStatusController::pushAndReport()
{
    SyncQueueService *queue = DatabaseService::syncQueueService();
    // Taken from the published property, not from the queue, so callers that change rows must
    // reload the status first.
    const int before = pendingCount();
    bool failed = false;
    try {
        if (queue)
            co_await queue->processQueue();
        co_await loadSyncStatus(false);
    } catch (const std::exception &) {
        // C++ does not allow `co_await` inside a catch handler, so the failure is only noted here
        // and the reload and notice follow below.
        failed = true;
    }
    if (failed) {
        co_await loadSyncStatus(false);
        Q_EMIT notificationRequested(syncText("Sync Failed"),
                                     syncText("Some pending changes could not be synced. Please try again."), false);
    } else if (before > 0 && pendingCount() == 0) {
        Q_EMIT notificationRequested(syncText("Sync Complete"), syncText("All pending changes have been synced."),
                                     true);
    }
}

QCoro::Task<> SyncStatusController::processPendingSync()
{
    if (!DatabaseService::isDatabaseInitialized() || !DatabaseService::syncQueueService() || isProcessing())
        co_return;
    // Raised before the first await, so a second call arriving while the push is suspended returns
    // at the guard.
    setIsProcessing(true);
    co_await pushAndReport();
    setIsProcessing(false);
}

QCoro::Task<> SyncStatusController::retryFailedSync()
{
    if (!DatabaseService::isDatabaseInitialized() || !DatabaseService::syncQueueService() || isProcessing())
        co_return;
    setIsProcessing(true);
    std::exception_ptr error;
    try {
        DatabaseService::syncQueueService()->retryFailedOperations();
        // Refreshes the pending count after the failed rows were handed back, because
        // `pushAndReport` takes its starting figure from it; with a stale 0 the completion notice
        // would not appear.
        co_await loadSyncStatus(false);
    } catch (...) {
        // Kept instead of rethrown at once, so that the processing flag is lowered first; the push
        // is skipped in that case.
        error = std::current_exception();
    }
    if (!error)
        co_await pushAndReport();
    setIsProcessing(false);
    if (error)
        std::rethrow_exception(error);
}

void SyncStatusController::startProcessPendingSync()
{
    // The controller is passed as a parameter, not captured: a coroutine copies its parameters
    // into its frame, whereas captures live in the lambda object, which is gone once this function
    // returns. `actionFinished` is also emitted when the guard made the action return at once.
    auto run = [](SyncStatusController *self) -> QCoro::Task<> {
        co_await self->processPendingSync();
        Q_EMIT self->actionFinished();
    };
    kvsync::startDetached(run(this), QStringLiteral("Sync pending"));
}

void SyncStatusController::startRetryFailedSync()
{
    auto run = [](SyncStatusController *self) -> QCoro::Task<> {
        try {
            co_await self->retryFailedSync();
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Retry failed: " + QString::fromUtf8(e.what());
        }
        // Emitted after a logged failure as well, so a listener waiting for the end of the action
        // is released.
        Q_EMIT self->actionFinished();
    };
    kvsync::startDetached(run(this), QStringLiteral("Retry failed"));
}

namespace {
// A stored refusal as the row shows it: its opening and the app's own texts in the session's language,
// the server's words as they came. The stored text itself stays English (its openings are matched).
QString shownError(const QString &stored)
{
    const LocalString &ls = LocalString::instance();
    for (const char *opening : {"Rejected: ", "Conflict: "}) {
        const QString o = QString::fromLatin1(opening);
        if (stored.startsWith(o))
            return ls.text(o) + ls.text(stored.mid(o.size()));
    }
    return ls.text(stored);
}

// One queue row as the list shows it. `errorMessage` carries the stored text and `errorText` its
// translated form; a missing payload becomes "{}", so the reader still gets a JSON object. Only a
// failed product creation is offered for editing.
QVariantMap operationMap(const PendingSyncOperation &op, bool failed)
{
    QVariantMap m;
    m.insert(QStringLiteral("id"), op.id);
    m.insert(QStringLiteral("type"), op.type);
    m.insert(QStringLiteral("entityType"), op.entityType);
    m.insert(QStringLiteral("title"), SyncStatusController::formatType(op.type));
    m.insert(QStringLiteral("entityLabel"), SyncStatusController::formatEntityType(op.entityType));
    const QDateTime shown = SyncStatusController::normalizeDisplayDate(op.createdAt).toLocalTime();
    m.insert(QStringLiteral("createdText"), DateTimeUtils::shown(shown, QStringLiteral("dd MMM yyyy, HH:mm")));
    m.insert(QStringLiteral("errorMessage"), op.errorMessage.value_or(QString()));
    m.insert(QStringLiteral("errorText"), shownError(op.errorMessage.value_or(QString())));
    m.insert(QStringLiteral("retryCount"), op.retryCount);
    m.insert(QStringLiteral("isFailed"), failed);
    m.insert(QStringLiteral("canEdit"), failed && op.type == QLatin1String("product_create"));
    m.insert(QStringLiteral("payload"), op.payloadJson.value_or(QStringLiteral("{}")));
    return m;
}
} // namespace

QVariantMap SyncStatusController::loadOperations()
{
    QVariantList pending, failed;
    SyncQueueService *queue = DatabaseService::isDatabaseInitialized() ? DatabaseService::syncQueueService() : nullptr;
    if (queue) {
        try {
            for (const auto &op : queue->getPendingOperations())
                pending.append(operationMap(op, false));
            for (const auto &op : queue->getFailedOperations())
                failed.append(operationMap(op, true));
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ SyncStatus: list read failed: " + QString::fromUtf8(e.what());
            // A failure in the second read would otherwise leave a filled pending list beside an
            // empty failed one; both are emptied, and the two keys are still present in the
            // result.
            pending.clear();
            failed.clear();
        }
    }
    QVariantMap out;
    out.insert(QStringLiteral("pending"), pending);
    out.insert(QStringLiteral("failed"), failed);
    return out;
}

QString SyncStatusController::formatType(const QString &type)
{
    // The operation in the language in force where the tables name it ("variant_create": "Variant Create").
    const QString key = QStringLiteral("sync_op_") + type;
    // `text` hands back the key itself when the tables do not name it, so equality means "no
    // translation".
    if (const QString named = LocalString::instance().text(key); named != key)
        return named;
    QStringList parts = QString(type).replace(QLatin1Char('_'), QLatin1Char(' ')).split(QLatin1Char(' '));
    // Two underscores in a row give an empty part, which has no first letter to raise.
    for (QString &part : parts)
        if (!part.isEmpty())
            part[0] = part[0].toUpper();
    return parts.join(QLatin1Char(' '));
}

QString SyncStatusController::formatEntityType(const QString &entityType)
{
    // The group the tile names, in the language in force: the first group the kind belongs to
    // ("product_category": Inventory), else the kind itself, worded by the tables where they name it.
    static const std::pair<QLatin1String, QLatin1String> kGroups[] = {
        {QLatin1String("product"), QLatin1String("sync_kind_inventory")},
        {QLatin1String("order"), QLatin1String("sync_kind_orders")},
        {QLatin1String("addon"), QLatin1String("sync_kind_addons")},
        {QLatin1String("category"), QLatin1String("sync_kind_categories")},
    };
    const LocalString &ls = LocalString::instance();
    // Matching is by substring and the order decides: "addon_category" contains both "addon" and
    // "category" and lands under add-ons because that entry comes first.
    for (const auto &[part, key] : kGroups)
        if (entityType.contains(part))
            return ls.text(QString(key));
    const QString key = QStringLiteral("sync_kind_") + entityType;
    if (const QString named = ls.text(key); named != key)
        return named;
    return entityType;
}

// Repairs times stored in a unit wrong by a factor of 1000, recognised by an implausible year.
// Years 2000 to 2100 pass unchanged, as do times at or before the epoch.
QDateTime SyncStatusController::normalizeDisplayDate(const QDateTime &time)
{
    const int year = time.date().year();
    if (year >= 2000 && year <= 2100)
        return time;
    const qint64 ms = time.toMSecsSinceEpoch();
    // Too large by 1000: 1,700,000,000,000,000 lies tens of thousands of years ahead, and divided
    // by 1000 it is November 2023.
    if (year > 2100 && ms > 0)
        return QDateTime::fromMSecsSinceEpoch(ms / 1000);
    // Seconds read as milliseconds: 1,700,000,000 shows as January 1970, and times 1000 it is
    // November 2023. The bound falls in late December 1999; a time from there to the end of that
    // year is returned as it came.
    if (year < 2000 && ms > 0 && ms < 946'080'000'000LL)
        return QDateTime::fromMSecsSinceEpoch(ms * 1000);
    return time;
}
