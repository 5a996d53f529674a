/*
 * Opens a store's SQLite file at the first statement and keeps the one connection that later
 * statements share. connection() is the gate: it rethrows a kept failure, refuses a closed store,
 * or runs open(), which creates the tables, upgrades an older file or just adds indexes. A commit
 * that leaves a long write-ahead log queues an event, and that event starts a worker thread which
 * copies the log over a connection of its own. An atomic flag shared with the worker keeps two
 * copies from overlapping.
 */
#include "db/AppDatabase.h"
#include "db/daos/InDoubtDao.h"
#include "db/daos/SyncIdMappingDao.h"

#include "core/OwnerOnly.h"

#include <QDebug>
#include <QDir>
#include <QThread>
#include <sqlite3.h>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace db;

namespace {

// Pages in the write-ahead log at which it is copied into the file (SQLite's own mark).
constexpr int kLogCopyPages = 1000;

void console(const QString &line)
{
    qInfo().noquote() << line;
}

} // namespace

// m_tables is a unique_ptr to this type, so the constructor and destructor must stay where this
// definition is seen. An empty optional means that its accessor has not been called yet.
struct AppDatabase::Descriptors
{
    std::optional<ProductsTable> products;
    std::optional<ProductVariantsTable> productVariants;
    std::optional<ProductImagesTable> productImages;
    std::optional<AddonsTable> addons;
    std::optional<ProductAddonsTable> productAddons;
    std::optional<AddonCategoriesTable> addonCategories;
    std::optional<SyncMetadataTable> syncMetadata;
    std::optional<OrdersTable> orders;
    std::optional<OrderItemsTable> orderItems;
    std::optional<PriceCategoryPricesTable> priceCategoryPrices;
    std::optional<PriceCategoryMastersTable> priceCategoryMasters;
    std::optional<PendingSyncOperationsTable> pendingSyncOperations;
    std::optional<UnitsTable> units;
    std::optional<GstRatesTable> gstRates;
    std::optional<HsnCodesTable> hsnCodes;
    std::optional<ProductCategoriesTable> productCategories;
    std::optional<SerialNumbersTable> serialNumbers;
    std::optional<BatchesTable> batches;
    std::optional<CartSettingsTableTable> cartSettingsTable;
    std::optional<StockHistoryTable> stockHistory;
};

AppDatabase::AppDatabase(const QString &storeId, QObject *parent) : AppDatabase(storeId, Options{}, parent) {}

AppDatabase::AppDatabase(const QString &storeId, Options options, QObject *parent)
    : QObject(parent), m_storeId(storeId), m_options(std::move(options)), m_tables(std::make_unique<Descriptors>())
{
    m_db.setChangeListener([this](const QStringList &tables) { emit tablesChanged(tables); });
}

AppDatabase::~AppDatabase()
{
    m_db.close();
}

bool AppDatabase::isValidStoreId(const QString &storeId)
{
    // The + asks for at least one character, so an empty id fails. "shop_12" passes; "../x" fails
    // at its first dot, so an id that passes cannot lead out of the folder.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return re.match(storeId).hasMatch();
}

QString AppDatabase::fileName(const QString &storeId)
{
    return QStringLiteral("store_") + storeId + QStringLiteral(".db");
}

// The id is not checked here; open() does that before it touches the file. The result is empty
// when the options set no directory and the system names no documents folder.
QString AppDatabase::path() const
{
    const QString dir = m_options.directory.isEmpty()
                            ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                            : m_options.directory;
    if (dir.isEmpty())
        return {};
    return QDir(dir).filePath(fileName(m_storeId));
}

Database &AppDatabase::connection()
{
    // Tested before m_closed, so a store that failed to open goes on reporting that cause even
    // after close().
    if (m_failure)
        std::rethrow_exception(m_failure);
    if (m_closed)
        throw DatabaseError(QStringLiteral("The store database is closed"));
    if (!m_db.isOpen()) {
        if (m_opening)
            throw DatabaseError(QStringLiteral("The store database is still opening"));
        m_opening = true;
        try {
            open();
        } catch (...) {
            m_failure = std::current_exception();
            m_db.close();
            m_opening = false;
            throw;
        }
        m_opening = false;
    }
    return m_db;
}

void AppDatabase::open()
{
    if (!isValidStoreId(m_storeId))
        throw DatabaseError(QStringLiteral("The store id \"%1\" cannot name a store file").arg(m_storeId));
    const QString file = path();
    if (file.isEmpty())
        throw DatabaseError(QStringLiteral("The documents folder is not available"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    console(QStringLiteral("Opening DB for storeId = ") + m_storeId);
    console(QStringLiteral("DB path = ") + file);
    // Orders and customers' numbers: readable by this user only. SQLite gives its -wal and -shm files
    // the mode of the database file.
    if (!ownerOnly::restrictFile(file))
        console(QStringLiteral("⚠️ Could not make the store file private: ") + file);
    for (const char *side : {"-wal", "-shm"})
        if (QFileInfo::exists(file + QLatin1String(side)))
            ownerOnly::restrictFile(file + QLatin1String(side));
    m_db.open(file);

    const int version = m_db.userVersion();
    if (version > kSchemaVersion || version < 0)
        throw DatabaseError(QStringLiteral("This store file was written by a newer version of the app (schema "
                                           "version %1, this version reads up to %2). Update the app to open it.")
                                .arg(version)
                                .arg(kSchemaVersion));
    // Each stock-history row would otherwise cost a disk sync.
    m_db.execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    m_db.execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    copyLogAside();
    if (version == kSchemaVersion) {
        // Indexes added since the file was made at this version (no upgrade step runs for it).
        for (const QString &sql : db::creationIndexStatements()) {
            try {
                m_db.execute(sql);
            } catch (const DatabaseError &e) {
                console(QStringLiteral("⚠️ Index skipped (") + sql + QStringLiteral("): ") + QString::fromUtf8(e.what()));
            }
        }
        return;
    }

    Transaction tx(m_db);
    if (version == 0)
        create();
    else
        upgrade(version, kSchemaVersion);
    // SQLite keeps this number in the file's header and rolls it back with the rest, so after a
    // failure the next opening starts from the old version again.
    m_db.setUserVersion(kSchemaVersion);
    tx.commit();
}

void AppDatabase::create()
{
    for (const TableInfo *t : db::allSchemaEntities())
        m_db.execute(t->schemaText());
    for (const QString &sql : db::creationIndexStatements())
        m_db.execute(sql);
    // These tables come from texts of their own. Upgrade steps 32 and 33 run the same texts for
    // older files, so both paths must be kept alike.
    m_db.execute(QString::fromLatin1(InDoubtDao::schemaSql()));
    m_db.execute(QString::fromLatin1(SyncIdMappingDao::schemaSql()));
    m_db.execute(QString::fromLatin1(dao::temporaryFloorSchemaSql()));
}

AppDatabase::Use::~Use()
{
    // With two holders the count goes 2, 1, 0 and idle() is sent once, at the last step. The count
    // is a plain int, so a Use is made and ended on the database's own thread.
    if (--m_db->m_uses == 0)
        emit m_db->idle();
}

void AppDatabase::throwIfCancelled() const
{
    if (cancelRequested())
        throw std::runtime_error("the store database is closing");
}

void AppDatabase::copyLogAside()
{
    if (!m_db.isOpen() || m_db.path().isEmpty())
        return;
    // (replaces SQLite's own checkpoint, which ran inside the commit: 20 ms to a second on a busy disk
    // between a sale's answer and its invoice)
    sqlite3_wal_hook(
        m_db.handle(),
        [](void *self, sqlite3 *, const char *, int pages) {
            // pages is the length of the log after the commit: at 999 nothing happens, at 1000 a
            // call is queued. Qt drops a queued call whose receiver is destroyed, so db is still
            // alive when it runs.
            if (pages >= kLogCopyPages) {
                // After the commit that called, from the event loop.
                auto *db = static_cast<AppDatabase *>(self);
                QMetaObject::invokeMethod(db, [db] { db->startLogCopy(); }, Qt::QueuedConnection);
            }
            return SQLITE_OK;
        },
        this);
}

void AppDatabase::startLogCopy()
{
    // exchange() stands last because it also sets the flag; if it returns true, a copy is running
    // and this call is dropped. The worker holds the shared flag and its own copy of the path, so
    // it can finish after this object is gone.
    if (m_closed || !m_db.isOpen() || m_logCopying->exchange(true))
        return;
    QThread *worker = QThread::create([path = m_db.path().toUtf8(), running = m_logCopying] {
        sqlite3 *h = nullptr;
        if (sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(h, 1000);
            // A new connection opens the log at its first read; a checkpoint before that copies nothing.
            sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            if (sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK)
                qWarning().noquote() << "⚠️ Store log copy:" << sqlite3_errmsg(h);
        }
        // Called after a failed open too, since SQLite can hand out a handle along with the error;
        // a null handle does nothing. The flag is cleared on both paths, or no later copy would
        // start.
        sqlite3_close_v2(h);
        running->store(false);
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(QThread::LowPriority);
}

void AppDatabase::close()
{
    if (m_closed)
        return;
    // Set first, so that connection() refuses calls made while the file closes. closed() is sent
    // once, also for a store that was never opened.
    m_closed = true;
    m_db.close();
    emit closed();
}

// Each accessor fills its optional on the first call and returns a reference that stays valid as
// long as the database object. It does not call connection(), so the upgrade can ask for a table
// text while the opening still runs.
#define KV_DB_MEMBER(Type, name)                                                                                       \
    const Type &AppDatabase::name()                                                                                    \
    {                                                                                                                  \
        if (!m_tables->name)                                                                                           \
            m_tables->name.emplace();                                                                                  \
        return *m_tables->name;                                                                                        \
    }
KV_DB_MEMBER(ProductsTable, products)
KV_DB_MEMBER(ProductVariantsTable, productVariants)
KV_DB_MEMBER(ProductImagesTable, productImages)
KV_DB_MEMBER(AddonsTable, addons)
KV_DB_MEMBER(ProductAddonsTable, productAddons)
KV_DB_MEMBER(AddonCategoriesTable, addonCategories)
KV_DB_MEMBER(SyncMetadataTable, syncMetadata)
KV_DB_MEMBER(OrdersTable, orders)
KV_DB_MEMBER(OrderItemsTable, orderItems)
KV_DB_MEMBER(PriceCategoryPricesTable, priceCategoryPrices)
KV_DB_MEMBER(PriceCategoryMastersTable, priceCategoryMasters)
KV_DB_MEMBER(PendingSyncOperationsTable, pendingSyncOperations)
KV_DB_MEMBER(UnitsTable, units)
KV_DB_MEMBER(GstRatesTable, gstRates)
KV_DB_MEMBER(HsnCodesTable, hsnCodes)
KV_DB_MEMBER(ProductCategoriesTable, productCategories)
KV_DB_MEMBER(SerialNumbersTable, serialNumbers)
KV_DB_MEMBER(BatchesTable, batches)
KV_DB_MEMBER(CartSettingsTableTable, cartSettingsTable)
KV_DB_MEMBER(StockHistoryTable, stockHistory)
#undef KV_DB_MEMBER

const QStringList &AppDatabase::wipedTables()
{
    // In deletion order.
    static const QStringList tables = {
        QStringLiteral("product_addons"),     QStringLiteral("price_category_prices"), QStringLiteral("addons"),
        QStringLiteral("product_variants"),   QStringLiteral("product_images"),        QStringLiteral("products"),
        QStringLiteral("product_categories"),
    };
    return tables;
}

void AppDatabase::clearFullDatabase()
{
    Database &db = connection();
    Transaction tx(db);
    db.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    try {
        // Fixed statements, one per table of the list above.
        db.execute(QStringLiteral("DELETE FROM product_addons"));
        db.execute(QStringLiteral("DELETE FROM price_category_prices"));
        db.execute(QStringLiteral("DELETE FROM addons"));
        db.execute(QStringLiteral("DELETE FROM product_variants"));
        db.execute(QStringLiteral("DELETE FROM product_images"));
        db.execute(QStringLiteral("DELETE FROM products"));
        db.execute(QStringLiteral("DELETE FROM product_categories"));
        console(QStringLiteral("🧹 [FULL WIPE] Successfully cleared all database tables"));
        std::vector<SqlValue> names;
        for (const QString &t : wipedTables())
            names.emplace_back(t);
        // The seven marks match the seven names of wipedTables(), so a new table needs a mark
        // here, a name there and a DELETE above. Without its row in sqlite_sequence a table
        // numbers from 1 again.
        db.execute(QStringLiteral("DELETE FROM sqlite_sequence WHERE name IN (?, ?, ?, ?, ?, ?, ?)"), names);
        console(QStringLiteral("🔄 [FULL WIPE] Reset auto-increment sequences"));
        db.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    } catch (...) {
        try {
            db.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        } catch (...) {
        }
        throw; // the transaction rolls back
    }
    tx.commit();
}

void AppDatabase::customStatement(const QString &sql, const std::vector<SqlValue> &binds)
{
    connection().execute(sql, binds);
}

std::vector<ResultRow> AppDatabase::customSelect(const QString &sql, const std::vector<SqlValue> &binds)
{
    return connection().query(sql, binds);
}
