/*
 * Runs the inventory pull as a chain of coroutine phases and turns its state into the texts and
 * bar fraction a progress dialog draws. Both entry points share the phase helpers: the sync
 * button's `syncProducts` and `runSyncWithDialog` get the pull service, load master data, pull
 * products, then categories, add-ons and add-on categories, and finally reload the catalogue
 * screens. Progress flows through a `SyncProgressHolder`, whose `cancel` sets a flag the runs test
 * between phases and also signals the product pull. Only a missing service or the product pull
 * ends a run as failed on the phases' account; the other phases swallow their errors and count as
 * zero.
 */
#include "sync/ProductSyncRunner.h"

#include "catalog/CatalogListing.h"
#include "catalog/CatalogCategories.h"
#include "catalog/HSNController.h"
#include "core/Registry.h"
#include "db/DatabaseService.h"
#include "db/daos/AddonMasterDao.h"
#include "i18n/LocalString.h"
#include "net/SessionManager.h"
#include "sync/ProductSyncService.h"
#include "sync/PullServices.h"
#include "sync/SyncStatusController.h"
#include "sync/SyncSupport.h"
#include "ui/Utils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaMethod>
#include <QPointer>
#include <QScopeGuard>

// ---- progress -----------------------------------------------------------------------------------

namespace {
QString localText(const char *key) { return LocalString::instance().tr(QString::fromLatin1(key)); }

// The phase labels stay English in the progress value; they are translated where shown.
QString phaseText(const QString &phase)
{
    if (phase == QLatin1String("Master Data"))
        return localText("sync_phase_master_data");
    if (phase == QLatin1String("Products"))
        return localText("sync_phase_products");
    if (phase == QLatin1String("Categories"))
        return localText("sync_phase_categories");
    if (phase == QLatin1String("Addons"))
        return localText("sync_phase_addons");
    if (phase == QLatin1String("Addon Categories"))
        return localText("sync_phase_addon_categories");
    // An unknown label is shown as it came, so a new phase without a translation still has a
    // title.
    return phase;
}
} // namespace

// Merges the given fields into the current value and signals once, even when nothing differs.
// Because an absent field keeps its value, this cannot clear an error or a summary; only `reset`
// does.
void SyncProgressHolder::update(std::optional<int> currentBatch, std::optional<int> totalBatches,
                                std::optional<int> productsSynced, std::optional<bool> isComplete,
                                std::optional<QString> errorMessage, std::optional<QString> phaseLabel,
                                std::optional<QString> completionSummary)
{
    SyncProgressData next = m_value;
    if (currentBatch)
        next.currentBatch = *currentBatch;
    if (totalBatches)
        next.totalBatches = *totalBatches;
    if (productsSynced)
        next.productsSynced = *productsSynced;
    if (isComplete)
        next.isComplete = *isComplete;
    // The optional is stored whole: `failed()` tests whether it holds a value, so even an empty
    // message marks the run as failed.
    if (errorMessage)
        next.errorMessage = errorMessage;
    if (phaseLabel)
        next.phaseLabel = *phaseLabel;
    if (completionSummary)
        next.completionSummary = completionSummary;
    m_value = next;
    Q_EMIT changed();
}

// Takes effect once per run, and not at all after completion. The flag is set immediately, so a
// phase that ends before the queued signal is delivered already sees the cancellation.
void SyncProgressHolder::cancel()
{
    if (m_cancelled || m_value.isComplete)
        return;
    m_cancelled = true;
    Q_EMIT changed();
    // On the next turn of the event loop: the run's ending (the aborted request, the dialog closing)
    // does not happen inside the screen's own click handler.
    QMetaObject::invokeMethod(this, &SyncProgressHolder::cancelRequested, Qt::QueuedConnection);
}

QString SyncProgressHolder::title() const
{
    // An error excludes success even when the run is marked complete, so a failed run that sets
    // both gets the failure title.
    if (succeeded())
        return localText("sync_completed");
    if (failed())
        return localText("sync_failed");
    return localText("syncing_phase").arg(phaseText(m_value.phaseLabel));
}

QString SyncProgressHolder::batchText() const
{
    // A finished run says what it brought (detailText), not the count of its last phase's batches.
    if (failed() || succeeded())
        return {};
    // Zero batches means no phase has reported yet. Master data sets only its label, so this text
    // stays up until a later phase gives a total.
    if (m_value.totalBatches <= 0)
        return localText("preparing_sync");
    return localText("sync_batch_of").arg(m_value.currentBatch).arg(m_value.totalBatches);
}

QString SyncProgressHolder::detailText() const
{
    // Without a total the count would only be the start value, so nothing is shown.
    if (failed() || m_value.totalBatches <= 0)
        return {};
    if (succeeded() && m_value.completionSummary)
        return *m_value.completionSummary;
    // The label is translated before it is lowered, so the lower case applies to the shown
    // language and not to the English key.
    return localText("sync_phase_count").arg(m_value.productsSynced).arg(phaseText(m_value.phaseLabel).toLower());
}

double SyncProgressHolder::fraction() const
{
    // Guards the division while no total is known.
    if (m_value.totalBatches <= 0)
        return 0;
    // The cast keeps the division from truncating: batch 3 of 4 gives 0.75. The clamp holds the
    // bar inside its range if a report overshoots, so 5 of 4 gives 1.0.
    return std::clamp(double(m_value.currentBatch) / m_value.totalBatches, 0.0, 1.0);
}

// ---- the phases ---------------------------------------------------------------------------------

namespace {

QString selectedStore()
{
    // No selected store becomes an empty string, which callers test before any work tied to a
    // store.
    return SessionManager().getSelectedStoreId().value_or(QString());
}

// Looks the service up afresh on each call and returns null both when the database is not
// initialized and when the accessor throws, so callers have one condition to test. Call it again
// after a suspension rather than relying on an earlier answer.
ProductSyncService *pullService()
{
    try {
        return DatabaseService::isDatabaseInitialized() ? &DatabaseService::productSyncService() : nullptr;
    } catch (const std::exception &) {
        return nullptr;
    }
}

// Same contract as `pullService`: null stands for both a closed database and a throwing accessor.
CategorySyncService *categoryService()
{
    try {
        return DatabaseService::isDatabaseInitialized() ? &DatabaseService::categorySyncService() : nullptr;
    } catch (const std::exception &) {
        return nullptr;
    }
}

// Initializes only when the service is missing, then looks again and throws `failure` if it is
// still absent; the runs catch that and end as failed. The coroutine keeps only the pointer across
// its suspension, so `failure` must outlive it, as the string literals passed by the callers do.
QCoro::Task<ProductSyncService *> ensureServices(const char *failure)
{
    if (!pullService())
        co_await DatabaseService::initializeSyncService();
    if (!pullService())
        throw std::runtime_error(failure);
    co_return pullService();
}

QCoro::Task<> masterDataPhase(SyncProgressHolder *progress)
{
    // Only the label is given; the batch numbers keep their start values and the dialog goes on
    // showing the preparing text.
    progress->update({}, {}, {}, {}, {}, QStringLiteral("Master Data"));
    try {
        if (MasterDataSyncService *master = DatabaseService::masterDataSyncService()) {
            const QString store = selectedStore();
            if (!store.isEmpty()) {
                // Awaited before the two reloads below, which run only if this call does not
                // throw. Either of them is skipped when its object is not there.
                co_await master->syncMasterData(store);
                if (auto *hsn = Registry::instance().tryFind<HSNController>())
                    co_await hsn->getAllGST(true);
                if (auto *priceCategories = CatalogPriceCategories::find())
                    co_await priceCategories->load(true);
            }
        }
    } catch (...) {
        // the master data only helps the offline form; the pull goes on
    }
}

// Returns the number of categories pulled, or 0 when the service is missing or the call throws, so
// a failure here does not end the run.
QCoro::Task<int> categoriesPhase(SyncProgressHolder *progress)
{
    // Resets the bar for the new phase: batch 0 of 1 gives a fraction of 0, and the count no
    // longer shows the products.
    progress->update(0, 1, 0, {}, {}, QStringLiteral("Categories"));
    try {
        if (CategorySyncService *categories = categoryService()) {
            const auto *listing = CatalogListing::find();
            // Without a listing the menu is sent as "0".
            const QString menu = QString::number(listing ? listing->selectedMenu() : 0);
            const CategorySyncResult r = co_await categories->syncCategoriesManually(true, menu);
            co_return r.count;
        }
    } catch (...) {
    }
    co_return 0;
}

// Returns the service's final count, or 0 when it is missing or throws. `onCount` gets the running
// count and may be empty. It is taken by value so that the coroutine owns its copy across
// suspensions.
QCoro::Task<int> addonsPhase(SyncProgressHolder *progress, std::function<void(int)> onCount)
{
    progress->update(0, 1, 0, {}, {}, QStringLiteral("Addons"));
    try {
        if (AddonSyncService *addons = DatabaseService::addonSyncServiceOrNull()) {
            // The holder can be deleted while the service is still reporting; the guarded pointer
            // then reads null and the update is skipped.
            QPointer<SyncProgressHolder> p(progress);
            // A named callback: a temporary built inside the co_await expression is destroyed twice (GCC 12).
            std::function<void(int, int, int)> report = [p, onCount](int chunk, int total, int saved) {
                // Calling an empty `std::function` would throw, and the catch below would then
                // turn the phase into a count of 0.
                if (onCount)
                    onCount(saved);
                if (p)
                    p->update(chunk, total, saved, {}, {}, QStringLiteral("Addons"));
            };
            const AddonSyncResult r = co_await addons->syncAddonsManually(report);
            co_return r.count;
        }
    } catch (...) {
    }
    co_return 0;
}

// Works as `addonsPhase` does, with the same zero on failure and the same optional `onCount`.
QCoro::Task<int> addonCategoriesPhase(SyncProgressHolder *progress, std::function<void(int)> onCount)
{
    progress->update(0, 1, 0, {}, {}, QStringLiteral("Addon Categories"));
    try {
        if (AddonCategorySyncService *cats = DatabaseService::addonCategorySyncServiceOrNull()) {
            QPointer<SyncProgressHolder> p(progress);
            std::function<void(int, int, int)> report = [p, onCount](int chunk, int total, int saved) {
                if (onCount)
                    onCount(saved);
                if (p)
                    p->update(chunk, total, saved, {}, {}, QStringLiteral("Addon Categories"));
            };
            const AddonCategorySyncResult r = co_await cats->syncAddonCategoriesManually(report);
            co_return r.count;
        }
    } catch (...) {
    }
    co_return 0;
}

QString summaryOf(int products, int categories, int addons, int addonCategories)
{
    // The chained `arg` calls fill the lowest-numbered marker first, so a translation must number
    // its markers as products, categories, add-ons, add-on categories.
    return localText("sync_summary").arg(products).arg(categories).arg(addons).arg(addonCategories);
}

// The run's Cancel reaches the pull while the run lasts.
QMetaObject::Connection cancelPullOn(SyncProgressHolder *progress, ProductSyncService *pull)
{
    // The caller must disconnect the returned connection when its run ends. The holder of
    // `runSyncWithDialog` outlives a run, so connections left behind would pile up and one Cancel
    // would call the pull several times.
    return QObject::connect(progress, &SyncProgressHolder::cancelRequested, progress, [pull] {
        // The captured pointer is compared with the current service before it is used, so a pull
        // that has since been replaced or shut down is not called.
        if (DatabaseService::isDatabaseInitialized() && pullService() == pull)
            pull->cancel();
    });
}

QCoro::Task<> refreshScreens()
{
    // The listing from its first page, then the categories (each looked up when it is its turn).
    if (auto *listing = CatalogListing::find())
        co_await listing->resetToStart();
    if (auto *categories = CatalogCategories::find())
        co_await categories->load(false);
}

} // namespace

// ---- the button ---------------------------------------------------------------------------------

ProductSyncButtonState::ProductSyncButtonState(QObject *parent) : QObject(parent)
{
    // The tooltip is computed from both properties, so a change of either has to be passed on for
    // a QML binding to read it again.
    connect(this, &ProductSyncButtonState::isSyncingChanged, this, &ProductSyncButtonState::tooltipChanged);
    connect(this, &ProductSyncButtonState::lastSyncFormattedChanged, this, &ProductSyncButtonState::tooltipChanged);
    // The tooltip and the pull's age in the language chosen.
    connect(&LocalString::instance(), &LocalString::languageChanged, this, [this] {
        loadSyncStatus();
        Q_EMIT tooltipChanged();
    });
    loadSyncStatus();
}

QString ProductSyncButtonState::tooltip() const
{
    const LocalString &l = LocalString::instance();
    if (isSyncing())
        return l.text(QStringLiteral("Syncing products..."));
    if (!lastSyncFormatted().isEmpty())
        return l.text(QStringLiteral("Last sync: ")) + lastSyncFormatted();
    return l.text(QStringLiteral("Sync products"));
}

void ProductSyncButtonState::loadSyncStatus()
{
    // When the service is missing or throws, the previous text stays.
    try {
        if (ProductSyncService *pull = pullService())
            setLastSyncFormatted(pull->getSyncStatus().value(QStringLiteral("lastSyncFormatted")).toString());
    } catch (...) {
    }
}

void ProductSyncButtonState::tap()
{
    if (isSyncing())
        return;
    qInfo().noquote() << "🔴 onTap";
    qInfo().noquote() << QStringLiteral("🔴 _isSyncing: %1").arg(isSyncing());
    // The coroutine is started without waiting for it, so the click handler returns while the run
    // goes on.
    kvsync::startDetached(syncProducts(), QStringLiteral("Product sync"));
}

// One run of the button. The coroutine can outlive its object, so after each phase `self` is
// tested before any member is touched; a new phase needs the same test, followed by the one for
// cancellation. The catch only records the failure, and the dialogs are handled after it, once
// `self` is known to be alive.
QCoro::Task<> ProductSyncButtonState::syncProducts()
{
    qInfo().noquote() << "🔴 _syncProducts";
    // Nothing is awaited between this test and setting the flag, so a second call on the same
    // thread cannot slip in between.
    if (isSyncing())
        co_return;
    setIsSyncing(true);
    setProductsCount(0);
    setCategoriesCount(0);
    setAddonsCount(0);
    setAddonCategoriesCount(0);
    // A dialog may still be bound to the last run's holder. Deferred deletion keeps it alive until
    // control is back in the event loop, by which time `progressChanged` has announced the new
    // one.
    if (m_progress)
        m_progress->deleteLater();
    m_progress = new SyncProgressHolder(this);
    Q_EMIT progressChanged();
    Q_EMIT openProgressRequested(m_progress);
    QPointer<ProductSyncButtonState> self(this);
    bool failed = false;
    QString failure;
    QPointer<SyncProgressHolder> p(m_progress);
    QMetaObject::Connection cancelling;
    // Runs on every way out, early returns and exceptions included. It captures the connection by
    // reference because that is assigned only once the service is ready; disconnecting one that
    // was never made does nothing.
    const auto stopCancelling = qScopeGuard([&cancelling] { QObject::disconnect(cancelling); });
    // A cancelled run closes its dialog and says so; the catalogue stays as the pull left it.
    const auto endCancelled = [this] {
        Q_EMIT closeProgressRequested();
        Utils::showToast(localText("sync_cancelled"));
        setIsSyncing(false);
    };
    try {
        ProductSyncService *pull = co_await ensureServices("Init failed");
        cancelling = cancelPullOn(m_progress, pull);
        co_await masterDataPhase(m_progress);
        if (!self)
            co_return;
        // A holder that has gone is treated as a cancellation, as there is nothing left to report
        // to.
        if (!p || p->cancelled()) {
            endCancelled();
            co_return;
        }
        // Looked up again because the database may have been closed while master data was awaited.
        if (!pullService())
            throw std::runtime_error("ProductSyncService not initialized. Call DatabaseService.initialize() first.");
        // A named callback: a temporary built inside the co_await expression is destroyed twice (GCC 12);
        // this one holds two QPointers, so the second destruction freed its storage again.
        const SyncProgressFn report = [self, p](int page, int total, int fetched) {
            if (!self || !p)
                return;
            self->setProductsCount(fetched);
            p->update(page, total, fetched, {}, {}, QStringLiteral("Products"));
        };
        const SyncResult result = co_await pull->syncProductsManually(true, report);
        if (!self)
            co_return;
        // Tested before `success`, so a pull that was stopped by the user is announced as
        // cancelled and not as a failure.
        if (result.cancelled || !p || p->cancelled()) {
            endCancelled();
            co_return;
        }
        if (!result.success) {
            Q_EMIT closeProgressRequested();
            qInfo().noquote() << "Sync failed: " + result.message.value_or(QString());
            Q_EMIT failureRequested(ProductSyncRunner::shownFailure(result.message.value_or(QString())));
            setIsSyncing(false);
            co_return;
        }
        // The final count replaces the running one left by the last page report.
        setProductsCount(result.count);
        const int categories = co_await categoriesPhase(m_progress);
        if (!self)
            co_return;
        if (!p || p->cancelled()) {
            endCancelled();
            co_return;
        }
        setCategoriesCount(categories);
        std::function<void(int)> countAddons = [self](int n) {
            if (self)
                self->setAddonsCount(n);
        };
        int addons = co_await addonsPhase(m_progress, countAddons);
        if (!self)
            co_return;
        if (!p || p->cancelled()) {
            endCancelled();
            co_return;
        }
        const QString store = selectedStore();
        if (!store.isEmpty() && DatabaseService::isDatabaseInitialized()) {
            try {
                // The count held in the database for this store replaces what the phase returned:
                // if the phase returned 3 and the table holds 40, the summary says 40. If the
                // query throws, the phase's number stays.
                addons = int(AddonMasterDao(DatabaseService::database()).getAddonCountByStoreId(store));
            } catch (...) {
            }
        }
        setAddonsCount(addons);
        std::function<void(int)> countCategories = [self](int n) {
            if (self)
                self->setAddonCategoriesCount(n);
        };
        const int addonCategories = co_await addonCategoriesPhase(m_progress, countCategories);
        if (!self)
            co_return;
        setAddonCategoriesCount(addonCategories);
        // The completed value carries the sum of all four kinds: 120 products, 8 categories, 15
        // add-ons and 4 add-on categories give 147.
        const int total = productsCount() + categoriesCount() + addonsCount() + addonCategoriesCount();
        // Batch 1 of 1 fills the bar, and `isComplete` without an error is what makes
        // `succeeded()` true and lets the summary be shown.
        m_progress->update(1, 1, total, true, {}, {},
                           summaryOf(productsCount(), categoriesCount(), addonsCount(), addonCategoriesCount()));
        loadSyncStatus();
        if (auto *status = Registry::instance().tryFind<SyncStatusController>())
            status->refreshSyncStatus();
        // Has its own catch so that a screen failing to reload does not turn a finished pull into
        // a failed one.
        try {
            co_await refreshScreens();
        } catch (...) {
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Product sync failed: " + QString::fromUtf8(e.what());
        failed = true;
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (failed) {
        Q_EMIT closeProgressRequested();
        Q_EMIT failureRequested(ProductSyncRunner::shownFailure(failure));
    }
    // Cleared last: until then `tap` and `syncProducts` refuse to start another run.
    setIsSyncing(false);
}

// ---- the runner ---------------------------------------------------------------------------------

QString ProductSyncRunner::shownFailure(const QString &text)
{
    // Translates a known opening, then treats the remainder the same way, so nested openings are
    // handled too: "Network error: Network timeout: x" becomes both openings translated, followed
    // by the text for "x". Each step shortens the text, so the recursion ends. The trailing space
    // is part of the lookup key.
    for (const char *opening : {"Network timeout: ", "Network error: "}) {
        const QString o = QString::fromLatin1(opening);
        if (text.startsWith(o))
            return LocalString::instance().text(o) + shownFailure(text.mid(o.size()));
    }
    return LocalString::instance().text(text);
}

SyncDialogHost &ProductSyncRunner::host()
{
    // Created on first use and shared by all callers, so the functions filled in at startup are
    // the ones a run finds.
    static SyncDialogHost h;
    return h;
}

// Can be called repeatedly: an instance already registered is returned and no second one is made.
SyncRunnerDialog *SyncRunnerDialog::ensureRegistered()
{
    auto &registry = Registry::instance();
    if (auto *d = registry.tryFind<SyncRunnerDialog>())
        return d;
    return registry.put(std::make_unique<SyncRunnerDialog>(), true);
}

bool SyncRunnerDialog::isHosted() const
{
    // Asks Qt whether anything is connected to the open signal; with no listener, emitting it
    // would open nothing.
    return isSignalConnected(QMetaMethod::fromSignal(&SyncRunnerDialog::openProgressRequested));
}

// The run for callers without a button. `out.status` stays false on every early return, and
// `out.message` says why. Unlike the button's run, a failure leaves the dialog open with the error
// in it, while the caller gets the untranslated text.
QCoro::Task<BaseResponse> ProductSyncRunner::runSyncWithDialog()
{
    BaseResponse out;
    out.status = false;
    // One holder serves every run; the dialog shows its last value.
    static QPointer<SyncProgressHolder> holder;
    // The guarded pointer becomes null if the holder is destroyed with its parent, and a new one
    // is then made.
    if (!holder)
        holder = new SyncProgressHolder(QCoreApplication::instance());
    SyncProgressHolder *progress = holder;
    // Must come before the dialog opens, or it would first draw the previous run's result and
    // `cancelled()` could still be true from that run.
    progress->reset();
    // A host without an open function and one that cannot show a window end the same way, before
    // any service is touched.
    if (!host().openProgress || !host().openProgress(progress, false)) {
        out.message = localText("Unable to open sync dialog. Please try again.");
        co_return out;
    }
    QMetaObject::Connection cancelling;
    const auto stopCancelling = qScopeGuard([&cancelling] { QObject::disconnect(cancelling); });
    // More than a test: when the run was cancelled it also closes the dialog and fills in the
    // message, so a true answer must be followed by returning `out`.
    const auto cancelled = [&out, progress] {
        if (!progress->cancelled())
            return false;
        if (host().closeProgress)
            host().closeProgress();
        out.message = ProductSyncService::cancelledText();
        return true;
    };
    try {
        ProductSyncService *pull = co_await ensureServices("Sync service init failed");
        cancelling = cancelPullOn(progress, pull);
        co_await masterDataPhase(progress);
        if (cancelled())
            co_return out;
        // Holds the figure of the latest page report, which the summary uses. Capturing it by
        // reference works because the coroutine's frame stays alive while the pull is awaited.
        int products = 0;
        const SyncProgressFn report = [progress, &products](int page, int total, int fetched) {
            products = fetched;
            progress->update(page, total, fetched, {}, {}, QStringLiteral("Products"));
        };
        const SyncResult result = co_await pull->syncProductsManually(true, report);
        if (cancelled())
            co_return out;
        if (!result.success) {
            const QString message = result.message.value_or(QStringLiteral("Sync failed"));
            // Setting the error together with completion makes the holder read as failed, and
            // `cancel` then does nothing.
            progress->update({}, {}, {}, true, ProductSyncRunner::shownFailure(message));
            out.message = message;
            co_return out;
        }
        const int categories = co_await categoriesPhase(progress);
        if (cancelled())
            co_return out;
        // The empty callback means no separate running count is kept; the holder still gets each
        // report.
        const int addons = co_await addonsPhase(progress, {});
        if (cancelled())
            co_return out;
        const int addonCategories = co_await addonCategoriesPhase(progress, {});
        progress->update(1, 1, products + categories + addons + addonCategories, true, {}, {},
                         summaryOf(products, categories, addons, addonCategories));
        if (auto *status = Registry::instance().tryFind<SyncStatusController>())
            status->refreshSyncStatus();
        co_await refreshScreens();
        // Set only after the screens have reloaded, so an exception anywhere above leaves it
        // false.
        out.status = true;
        out.message = QStringLiteral("Inventory synced successfully");
    } catch (const std::exception &e) {
        // The dialog shows a general text, while the exception's own words go to the caller.
        progress->update({}, {}, {}, true, QStringLiteral("Sync failed"));
        out.message = QStringLiteral("Sync failed: ") + QString::fromUtf8(e.what());
    }
    co_return out;
}
