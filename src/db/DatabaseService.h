#pragma once
// The one process-wide holder of the selected store's database: it opens the file of the store the
// session selected, holds the repositories features keep over it (`repository<R>()`), publishes the
// database in the registry and creates the catalogue sync services on request. Everything is static;
// `close` forgets all of it at once, so nothing of an old store survives a store switch.

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>

class AppDatabase;
class LocalOrderRepository;
class SessionManager;

// Services of later subsystems, held here behind forward declarations.
class SerialBatchService;
class ProductSyncService;
class CategorySyncService;
class AddonSyncService;
class AddonCategorySyncService;
class MasterDataSyncService;
class SyncQueueService;

class DatabaseServiceError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The six sync services, created together over one open database.
struct SyncServiceSet
{
    std::shared_ptr<ProductSyncService> product;
    std::shared_ptr<CategorySyncService> category;
    std::shared_ptr<AddonSyncService> addon;
    std::shared_ptr<AddonCategorySyncService> addonCategory;
    std::shared_ptr<MasterDataSyncService> masterData;
    std::shared_ptr<SyncQueueService> syncQueue;
};

// What the sync factory gets: the open database and the session.
struct SyncServiceContext
{
    AppDatabase &database;
    SessionManager &session;
};

class DatabaseService
{
public:
    // Builds the sync services (the sync subsystem installs it). It looks up what it needs itself
    // (the inventory repository) and throws when a lookup fails; then nothing is held.
    using SyncServiceFactory = std::function<SyncServiceSet(const SyncServiceContext &)>;
    using SerialBatchFactory = std::function<std::shared_ptr<SerialBatchService>(AppDatabase &)>;
    // Makes the store database of a store id (default: "store_<id>.db" in the documents folder).
    using DatabaseFactory = std::function<std::shared_ptr<AppDatabase>(const QString &storeId)>;

    static void setSyncServiceFactory(SyncServiceFactory factory);
    static void setSerialBatchFactory(SerialBatchFactory factory);
    static void setDatabaseFactory(DatabaseFactory factory);

    // Opens the selected store's database (closing another store's first). Throws DatabaseServiceError.
    static QCoro::Task<> initialize();
    // Creates the six sync services once per open database. Throws DatabaseServiceError.
    static QCoro::Task<> initializeSyncService();
    // Unregisters and closes the database and forgets every held item. Work that holds the database
    // is asked to stop and waited for; what still holds it after the wait limit keeps the closed store
    // (and its services) until it lets go.
    static QCoro::Task<> close();
    // The wait limit of `close` (0: the default of 90 s).
    static void setCloseWaitLimit(int ms);
    // Closed stores still held by running work.
    static int closedStillHeld();

    static bool isDatabaseInitialized();
    // The store id of the open database (empty when closed).
    static QString storeId();

    // Raising getters (DatabaseServiceError with the documented message when nothing is held).
    static AppDatabase &database();
    static LocalOrderRepository &localOrderRepository();
    // A feature's repository over the open database, of a type db/ does not know (constructed from
    // `AppDatabase &`): made on its first use, one per open database, dropped with it on close or a
    // store switch. Throws DatabaseServiceError when no database is open.
    template <class R> static R &repository()
    {
        return *static_cast<R *>(
            slot(std::type_index(typeid(R)), [](AppDatabase &db) -> std::shared_ptr<void> { return std::make_shared<R>(db); }));
    }
    static SerialBatchService &serialBatchService();
    static ProductSyncService &productSyncService();
    static CategorySyncService &categorySyncService();
    static AddonSyncService &addonSyncService();
    static AddonCategorySyncService &addonCategorySyncService();

    // Non-raising getters: null when absent; callers skip their step then.
    static AddonSyncService *addonSyncServiceOrNull();
    static AddonCategorySyncService *addonCategorySyncServiceOrNull();
    static MasterDataSyncService *masterDataSyncService();
    static SyncQueueService *syncQueueService();
    static SerialBatchService *serialBatchServiceOrNull();

private:
    using SlotMaker = std::shared_ptr<void> (*)(AppDatabase &);
    static void *slot(std::type_index type, SlotMaker make);
};
