// Installs the sync engine into the store database holder, the splash steps, the start-up controllers
// and the route table.

#include "core/StartupSeams.h"
#include "auth/AuthController.h"
#include "catalog/HSNController.h"
#include "catalog/InventoryRepo.h"
#include "core/Assembly.h"
#include "core/Clock.h"
#include "core/Modules.h"
#include "core/Registry.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "catalog/LocalRepositories.h"
#include "net/NetworkErrors.h"
#include "net/SessionManager.h"
#include "sync/ProductSyncRunner.h"
#include "sync/ProductSyncService.h"
#include "sync/PullServices.h"
#include "sync/QueueLinkWatch.h"
#include "sync/SyncAddOnsApi.h"
#include "sync/SyncQueueService.h"
#include "sync/SyncStatusController.h"
#include "sync/SyncSupport.h"

#include <QDebug>
#include <QTimer>

namespace {

std::shared_ptr<SyncAddOnsApi> &addOnsApi()
{
    static std::shared_ptr<SyncAddOnsApi> api;
    return api;
}

SyncServiceSet makeServices(const SyncServiceContext &ctx)
{
    InventoryRepo *registered = Registry::instance().tryFind<InventoryRepo>();
    if (!registered)
        throw DatabaseServiceError("InventoryRepo is not registered: no inventory repository in the registry");
    // The registry keeps the repository for the whole run.
    std::shared_ptr<InventoryRepo> repo(registered, [](InventoryRepo *) {});
    SessionManager *session = &ctx.session;
    SelectedStoreFn store = [session] { return session->getSelectedStoreId().value_or(QString()); };

    SyncServiceSet set;
    set.addonCategory = std::make_shared<AddonCategorySyncService>(addOnsApi(), ctx.database, store);
    set.addon = std::make_shared<AddonSyncService>(addOnsApi(), ctx.database, store);
    set.category = std::make_shared<CategorySyncService>(repo, catalog::localCategoryRepository(), ctx.database, store);
    set.product = std::make_shared<ProductSyncService>(repo, catalog::localProductRepository(), ctx.database, store);
    set.product->addonService = [] { return DatabaseService::addonSyncServiceOrNull(); };
    set.product->addonCategoryService = [] { return DatabaseService::addonCategorySyncServiceOrNull(); };
    set.product->observer = &SyncStatusController::reportPull;
    set.masterData = std::make_shared<MasterDataSyncService>(ctx.database, repo, set.addonCategory.get());
    set.syncQueue = std::make_shared<SyncQueueService>(
        ctx.database, catalog::localProductRepository(), set.masterData.get(),
        [store]() -> QCoro::Task<QString> { co_return store(); }, addOnsApi());
    set.syncQueue->setRepo(repo);
    return set;
}

// A pull the last run of the app left unfinished (the stored catalogue may be short of the server's): true.
bool pullLeftUnfinished() { return SyncMetadataDao(DatabaseService::database()).catalogueMayBePartial(); }

// A sign-in opens the root page without the splash's first-launch pull: when no full pull of this
// store ever completed, or the last one stopped before its end, one runs behind the root page, so the
// offline catalogue is whole.
QCoro::Task<> firstPullAfterSignIn()
{
    try {
        if (!DatabaseService::isDatabaseInitialized())
            co_return;
        if (SyncMetadataDao(DatabaseService::database()).hasCompletedFullPull() && !pullLeftUnfinished())
            co_return;
        const bool offline = co_await isOffline(); // not inside || (GCC 12)
        if (offline || !DatabaseService::isDatabaseInitialized())
            co_return;
        qInfo().noquote() << "🚀 No completed catalogue pull for this store - pulling it after sign-in";
        const SyncResult r = co_await DatabaseService::productSyncService().syncProductsManually(true);
        qInfo().noquote() << (r.success ? QStringLiteral("✅ Catalogue pulled after sign-in: %1 products").arg(r.count)
                                        : "❌ Catalogue pull after sign-in failed: " + r.message.value_or(QString()));
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Catalogue pull after sign-in failed: " + QString::fromUtf8(e.what());
    }
}

void installSplashSteps()
{
    AuthController::hooks().initializeSyncService = []() -> QCoro::Task<> {
        co_await DatabaseService::initializeSyncService();
        kvsync::startDetached(firstPullAfterSignIn(), QStringLiteral("Catalogue pull after sign-in"));
    };
    SplashServices &s = startup::splashServices();
    s.isOffline = []() -> QCoro::Task<bool> { co_return co_await isOffline(); };
    s.whenServerAnswers = [](std::function<void()> then) {
        QueueLinkWatch &watch = QueueLinkWatch::instance();
        // A failed request reports the link from the event loop: that report is taken first.
        QTimer::singleShot(0, &watch, [&watch, then = std::move(then)]() mutable {
            if (watch.online()) {
                // It answered (a refusal or a 5xx): tried again after a probe's interval, never in a loop.
                Clock::singleShot(QueueLinkWatch::kProbeMs, &watch, std::move(then));
                return;
            }
            auto connection = std::make_shared<QMetaObject::Connection>();
            *connection = QObject::connect(&watch, &QueueLinkWatch::onlineChanged, &watch,
                                           [connection, then = std::move(then)](bool online) {
                                               if (!online)
                                                   return;
                                               QObject::disconnect(*connection);
                                               then();
                                           });
        });
    };
    s.pushQueue = [] {
        if (SyncQueueService *queue = DatabaseService::syncQueueService())
            kvsync::startDetached(queue->processQueue(), QStringLiteral("Push of the offline queue"));
    };
    s.syncMasterData = [](const QString &storeId) -> QCoro::Task<> {
        if (MasterDataSyncService *master = DatabaseService::masterDataSyncService())
            co_await master->syncMasterData(storeId);
    };
    s.refreshGst = []() -> QCoro::Task<> {
        if (auto *hsn = Registry::instance().tryFind<HSNController>())
            co_await hsn->getAllGST(true);
    };
    s.syncProducts = []() -> QCoro::Task<ProductSyncResult> {
        const SyncResult r = co_await DatabaseService::productSyncService().syncProductsManually(true);
        ProductSyncResult out;
        out.success = r.success;
        out.count = r.count;
        out.message = r.message.value_or(QString());
        co_return out;
    };
    // The counter opens on the stored catalogue; a pull the last run left unfinished, or the first one when
    // none ever completed (stopped before it wrote its record), runs behind it.
    s.pullInBackground = [] {
        try {
            if (!DatabaseService::isDatabaseInitialized())
                return;
            if (SyncMetadataDao(DatabaseService::database()).hasCompletedFullPull() && !pullLeftUnfinished())
                return;
            ProductSyncService &pull = DatabaseService::productSyncService();
            if (pull.isRunning())
                return;
            qInfo().noquote() << "🔄 The catalogue pull did not complete - pulling again in the background";
            kvsync::startDetached(pull.syncProductsInBackground(), QStringLiteral("Background catalogue pull"));
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Background catalogue pull not started: " + QString::fromUtf8(e.what());
        }
    };
    s.syncAddons = []() -> QCoro::Task<> {
        if (AddonSyncService *addons = DatabaseService::addonSyncServiceOrNull())
            co_await addons->syncAddonsManually();
    };
    s.syncAddonCategories = []() -> QCoro::Task<> {
        if (AddonCategorySyncService *cats = DatabaseService::addonCategorySyncServiceOrNull())
            co_await cats->syncAddonCategoriesManually();
    };
}

std::vector<RouteEntry> syncRoutes()
{
    return {
        {QStringLiteral("/syncStatus"), QUrl(QStringLiteral("qrc:/Kiravo/sync/qml/SyncStatusScreen.qml")),
         [] { SyncStatusController::ensureRegistered(); }, {}},
    };
}

} // namespace

void modules::sync::registerControllers()
{
    SyncStatusController::ensureRegistered();
    SyncRunnerDialog::ensureRegistered();
    QueueLinkWatch::instance().start();
}

void modules::sync::compose(Assembly &a)
{
    a.addRoutes("sync", syncRoutes());
    DatabaseService::setSyncServiceFactory(&makeServices);
    installSplashSteps();
}

void SyncAddOnsApi::install(std::shared_ptr<SyncAddOnsApi> api) { addOnsApi() = std::move(api); }
std::shared_ptr<SyncAddOnsApi> SyncAddOnsApi::installed() { return addOnsApi(); }
