/*
 * Keeps one process-wide State with the open store's database and what is built over it, and swaps
 * that state as a whole. compose hangs the coroutines on the start-up, splash and sign-out hooks.
 * initialize must come first: it takes the store id from the session, closes a different store,
 * fills a new State and registers the database. initializeSyncService then adds the sync services
 * through the installed factory, and the getters read from the same State. close cancels and waits
 * for running work; a store still in use afterwards moves to a retired list, which a timer
 * empties.
 */
#include "db/DatabaseService.h"

#include <QTimer>

#include "core/StartupSeams.h"
#include "core/Modules.h"
#include "core/Registry.h"
#include "db/AppDatabase.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/ProductDao.h"
#include "db/repositories/LocalOrderRepository.h"
#include "net/SessionManager.h"

#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QDebug>
#include <QTimer>
#include <chrono>
#include <mutex>
#include <unordered_map>

namespace {

// The longest wait of a close for running work (a request in flight ends within its own limit).
constexpr int kCloseWaitMs = 90'000;
int g_closeWaitMs = kCloseWaitMs;

// All that belongs to one open store. A null database means closed; storeId is set and cleared
// together with it.
struct State
{
    std::shared_ptr<AppDatabase> database;
    QString storeId;
    std::shared_ptr<LocalOrderRepository> orders;
    // The features' repositories over this database, by type, made on first use.
    std::unordered_map<std::type_index, std::shared_ptr<void>> repositories;
    std::shared_ptr<SerialBatchService> serialBatch;
    SyncServiceSet sync;
};

State &state()
{
    static State s;
    return s;
}

// A closed store whose work still held it when the close stopped waiting: kept, and freed only once the
// last hold is gone (its suspended frames resume on it and stop at their next step).
std::vector<State> &retired()
{
    static std::vector<State> r;
    return r;
}

// Closes and drops each retired store whose use count has reached zero. While one is still in use,
// the pass repeats every 100 ms from the event loop; the chain ends when the list is empty.
void freeRetired()
{
    auto &list = retired();
    for (auto it = list.begin(); it != list.end();) {
        if (it->database && it->database->uses() > 0) {
            ++it;
            continue;
        }
        if (it->database)
            it->database->close();
        // erase gives the next valid iterator, so this branch must not advance it as well.
        it = list.erase(it);
    }
    if (!list.empty())
        QTimer::singleShot(100, [] { freeRetired(); });
}

// The three factories live outside State, so they survive a close and a store switch. Until one is
// set it is an empty function, which the callers test before calling.
DatabaseService::SyncServiceFactory &syncFactory()
{
    static DatabaseService::SyncServiceFactory f;
    return f;
}

DatabaseService::SerialBatchFactory &serialBatchFactory()
{
    static DatabaseService::SerialBatchFactory f;
    return f;
}

DatabaseService::DatabaseFactory &databaseFactory()
{
    static DatabaseService::DatabaseFactory f;
    return f;
}

// Looks in the registry first and falls back to the service locator. Callers must test the result
// for null.
SessionManager *findSession()
{
    if (auto *s = Registry::instance().tryFind<SessionManager>())
        return s;
    return ServiceLocator::instance().get<SessionManager>();
}

// Turns a missing item into DatabaseServiceError. The reference owns nothing: do not keep it
// across a close, which may drop the object.
template <class T> T &require(const std::shared_ptr<T> &p, const char *message)
{
    if (!p)
        throw DatabaseServiceError(message);
    return *p;
}

} // namespace

// Start-up, splash and sign-out reach the service through their hooks.
void modules::database::compose(Assembly &)
{
    // The hook's own argument is ignored: initialize reads the selected store id from the session,
    // so the selection must be made before this runs.
    startup::hooks().openStoreDatabase = [](const QString &) -> QCoro::Task<> { co_await DatabaseService::initialize(); };
    auto &splash = startup::splashServices();
    splash.openDatabase = []() -> QCoro::Task<> { co_await DatabaseService::initialize(); };
    splash.initializeSyncService = []() -> QCoro::Task<> { co_await DatabaseService::initializeSyncService(); };
    splash.productCount = [](const QString &storeId) -> QCoro::Task<int> {
        co_return int(ProductDao(DatabaseService::database()).getProductCount(std::nullopt, std::nullopt, storeId));
    };
    splash.fullPullCompleted = [](const QString &storeId) -> QCoro::Task<bool> {
        // storeId() is empty while closed, so asking for a real id then ends here with false and
        // never reaches database(), which would throw.
        if (DatabaseService::storeId() != storeId)
            co_return false;
        // Whole: a full pull completed and none stopped after it.
        SyncMetadataDao meta(DatabaseService::database());
        co_return meta.hasCompletedFullPull() && !meta.catalogueMayBePartial();
    };
    SessionManager::signOutSteps().closeDatabase = []() -> QCoro::Task<> { co_await DatabaseService::close(); };
}

void DatabaseService::setSyncServiceFactory(SyncServiceFactory factory) { syncFactory() = std::move(factory); }
void DatabaseService::setSerialBatchFactory(SerialBatchFactory factory) { serialBatchFactory() = std::move(factory); }
// Read at the next initialize. An empty function brings back the default AppDatabase; a database
// already open is not touched.
void DatabaseService::setDatabaseFactory(DatabaseFactory factory) { databaseFactory() = std::move(factory); }

QCoro::Task<> DatabaseService::initialize()
{
    try {
        SessionManager *session = findSession();
        // No session and no selected store both become an empty id, which is refused below.
        const QString storeId = session ? session->getSelectedStoreId().value_or(QString()) : QString();
        if (storeId.isEmpty())
            throw DatabaseServiceError("StoreId not found. Cannot initialize database.");

        State &s = state();
        // With store "7" open, selecting "7" again returns here and keeps repositories and sync
        // services; selecting "8" closes "7" first and then opens "8".
        if (s.database && s.storeId == storeId) {
            qInfo().noquote() << "ℹ️ Database already initialized for storeId=" + storeId;
            co_return;
        }
        if (s.database)
            co_await close();

        // The connection is lazy: the file opens at the first statement.
        std::shared_ptr<AppDatabase> db =
            databaseFactory() ? databaseFactory()(storeId) : std::make_shared<AppDatabase>(storeId);
        if (!db)
            throw DatabaseServiceError("StoreId not found. Cannot initialize database.");

        // Built aside, so a throw from the repository or the batch factory leaves the shared state
        // as it was: empty, since another store was closed above.
        State next;
        next.database = db;
        next.storeId = storeId;
        next.orders = std::make_shared<LocalOrderRepository>(*db);
        if (serialBatchFactory())
            next.serialBatch = serialBatchFactory()(*db);

        // close only logs a failed removal, so an old entry may still be registered. It has to go
        // before the new state is taken over.
        auto &registry = Registry::instance();
        if (registry.isRegistered<AppDatabase>())
            registry.remove<AppDatabase>(true);
        // Everything is assigned at once: readers see the old, the empty or the new state.
        s = std::move(next);
        registry.putShared<AppDatabase>(db, true);
        qInfo().noquote() << "✅ Database initialized successfully";
    } catch (const std::exception &e) {
        // Logged here and thrown on, so the awaiting caller still sees the failure. The
        // DatabaseServiceErrors thrown above pass through here too.
        qInfo().noquote() << "❌ Error initializing database: " + QString::fromUtf8(e.what());
        throw;
    }
}

QCoro::Task<> DatabaseService::initializeSyncService()
{
    State &s = state();
    // These four decide whether the set counts as made. masterData and syncQueue may stay null
    // without causing a second creation.
    if (s.sync.product && s.sync.category && s.sync.addon && s.sync.addonCategory) {
        qInfo().noquote() << "ℹ️ Sync services already initialized";
        co_return;
    }
    try {
        if (!s.database)
            throw DatabaseServiceError("Database not initialized. Call DatabaseService.initialize() first.");
        SessionManager *session = findSession();
        if (!session)
            throw DatabaseServiceError("SessionManager is not registered: no session in the registry");
        // Returns normally: the raising sync getters go on throwing and the others go on giving
        // null.
        if (!syncFactory()) {
            // The sync engine is not part of this build: the database works without it.
            qInfo().noquote() << "ℹ️ No sync services in this build; the store database works without them";
            co_return;
        }
        // The result lands in a local first, so a factory that throws leaves the held set
        // unchanged. The context passes plain references; services that keep the database
        // reference rely on this store staying held.
        SyncServiceSet made = syncFactory()(SyncServiceContext{*s.database, *session});
        s.sync = std::move(made);
        qInfo().noquote() << "✅ Sync services initialized successfully";
    } catch (const std::exception &e) {
        qInfo().noquote() << "❌ Error initializing sync service: " + QString::fromUtf8(e.what());
        qInfo().noquote() << "Stack trace: " + QString::fromUtf8(typeid(e).name());
        throw;
    }
}

QCoro::Task<> DatabaseService::close()
{
    // Unregistered before the wait, so that new registry lookups stop finding a database that is
    // going away. A failure here must not prevent the close itself.
    auto &registry = Registry::instance();
    try {
        if (registry.isRegistered<AppDatabase>())
            registry.remove<AppDatabase>(true);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Failed to remove the store database from the registry: " + QString::fromUtf8(e.what());
    }
    State &s = state();
    // This copy keeps the database alive across the waits below, even if the shared state changes
    // meanwhile.
    if (std::shared_ptr<AppDatabase> db = s.database) {
        // A running replace or push stops at its next step; the services it uses stay until then.
        db->requestCancel();
        if (db->uses() > 0) {
            qInfo().noquote() << "⏳ Waiting for the running catalogue work before closing the database";
            // Polls every 20 ms up to the limit. Awaiting the sleep gives control back to the
            // event loop, so suspended work can resume and let go; a blocking wait would hold it
            // up.
            const QDeadlineTimer limit(g_closeWaitMs);
            while (db->uses() > 0 && !limit.hasExpired())
                co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        }
        // Another close or initialize may have run during the wait. If the state now holds a
        // different database or none, it is left alone.
        if (state().database == db) {
            if (db->uses() > 0) {
                qWarning().noquote() << "⚠️ Catalogue work still runs: the closed database stays until it ends";
                // The whole State moves, so the running work keeps its repositories and services
                // as well. The moved-from state is then reset to a definite empty one.
                retired().push_back(std::move(state()));
                state() = State{};
                freeRetired();
            } else {
                db->close();
                // The assignment goes member by member and drops the database pointer first; the
                // local db keeps the object alive until the repositories and services over it are
                // gone.
                state() = State{};
            }
        }
    } else {
        s = State{};
    }
    co_return;
}

bool DatabaseService::isDatabaseInitialized() { return state().database != nullptr; }

// Zero and negative values restore the default: 500 waits half a second, 0 waits 90 s. A wait
// already running keeps its old limit.
void DatabaseService::setCloseWaitLimit(int ms) { g_closeWaitMs = ms > 0 ? ms : kCloseWaitMs; }

// A store whose last hold has ended still counts until the next pass of freeRetired.
int DatabaseService::closedStillHeld() { return int(retired().size()); }
QString DatabaseService::storeId() { return state().storeId; }

AppDatabase &DatabaseService::database()
{
    return require(state().database, "Database not initialized. Call DatabaseService.initialize() first.");
}
LocalOrderRepository &DatabaseService::localOrderRepository()
{
    return require(state().orders, "LocalOrderRepository not initialized. Call DatabaseService.initialize() first.");
}
// Finds the repository by its type or makes it. The pointer stays owned by the State, and the
// shared_ptr<void> remembers how to destroy the real type.
void *DatabaseService::slot(std::type_index type, SlotMaker make)
{
    // Workers may ask first; the slot is made once.
    static std::mutex lock;
    // make runs under this lock, which is not recursive, so a repository's constructor must not
    // ask for another repository.
    const std::lock_guard<std::mutex> hold(lock);
    State &s = state();
    if (!s.database)
        throw DatabaseServiceError("Database not initialized. Call DatabaseService.initialize() first.");
    // The lookup adds a null entry for a new type. If make throws, the entry stays null and the
    // next call tries again.
    std::shared_ptr<void> &held = s.repositories[type];
    if (!held)
        held = make(*s.database);
    return held.get();
}
// Throws also after initialize when no batch factory was installed at that time;
// serialBatchServiceOrNull gives null then.
SerialBatchService &DatabaseService::serialBatchService()
{
    return require(state().serialBatch, "SerialBatchService not initialized. Call DatabaseService.initialize() first.");
}
// The sync services are filled by initializeSyncService, so this and the next three getters throw
// until it has run with a factory.
ProductSyncService &DatabaseService::productSyncService()
{
    return require(state().sync.product, "ProductSyncService not initialized. Call DatabaseService.initialize() first.");
}
CategorySyncService &DatabaseService::categorySyncService()
{
    return require(state().sync.category,
                   "CategorySyncService not initialized. Call DatabaseService.initialize() first.");
}
AddonSyncService &DatabaseService::addonSyncService()
{
    return require(state().sync.addon, "AddonSyncService not initialized. Call DatabaseService.initialize() first.");
}
AddonCategorySyncService &DatabaseService::addonCategorySyncService()
{
    return require(state().sync.addonCategory, "AddonCategorySyncService not initialized.");
}
// These hand out borrowed pointers: fetch them again after a close instead of keeping them.
AddonSyncService *DatabaseService::addonSyncServiceOrNull() { return state().sync.addon.get(); }
AddonCategorySyncService *DatabaseService::addonCategorySyncServiceOrNull() { return state().sync.addonCategory.get(); }
MasterDataSyncService *DatabaseService::masterDataSyncService() { return state().sync.masterData.get(); }
SyncQueueService *DatabaseService::syncQueueService() { return state().sync.syncQueue.get(); }
SerialBatchService *DatabaseService::serialBatchServiceOrNull() { return state().serialBatch.get(); }
