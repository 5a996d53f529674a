#pragma once
// The store database: one SQLite file per store ("store_<storeId>.db" in the documents folder) at
// schema version 30. The file is opened at the first statement; the stored version then decides
// between creation, upgrade and nothing, each with its version stamp in one transaction. A failed
// opening is kept: every later statement on the same object fails with the same error.
//
// Everything runs on the main thread through the synchronous SQLite C API, so statements issued
// while the opening runs cannot exist: the first statement opens the file before it proceeds.

#include "db/Query.h"
#include "db/Sqlite.h"
#include "db/tables/Tables.h"

#include <QObject>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

class AppDatabase : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSchemaVersion = 31;

    struct Options
    {
        // Folder of the file; empty: the documents folder.
        QString directory;
        // Called before each upgrade step that runs (1..32); a throw fails the upgrade (tests).
        std::function<void(int step)> beforeUpgradeStep;
    };

    explicit AppDatabase(const QString &storeId, QObject *parent = nullptr);
    AppDatabase(const QString &storeId, Options options, QObject *parent = nullptr);
    ~AppDatabase() override;

    // A store id usable in a file name: letters, digits, '_' and '-'.
    static bool isValidStoreId(const QString &storeId);
    static QString fileName(const QString &storeId);

    QString storeId() const { return m_storeId; }
    int schemaVersion() const { return kSchemaVersion; }
    // The file's path (the folder is looked up when needed); empty when it cannot be known.
    QString path() const;

    // The open connection; the first call opens the file. Raises the opening's failure.
    db::Database &connection();
    bool isOpen() const { return m_db.isOpen(); }
    // Ends the connection; the object is not opened again.
    void close();
    bool isClosed() const { return m_closed; }
    // The write-ahead log is copied into the file on a worker thread of its own connection once it holds
    // 1,000 pages, never inside the commit that filled it (on the thread that commits). Set at the
    // opening; a bulk write that copies its log itself sets it again when it ends.
    void copyLogAside();

    // Long work on this database (a full replace, a queue push) holds a Use while it runs, and checks
    // `cancelRequested()` between its steps. Whoever closes the database first asks them to stop and
    // waits until none is left (`whenIdle`), so nothing runs on a freed database.
    class Use
    {
    public:
        explicit Use(AppDatabase &db) : m_db(&db) { ++db.m_uses; }
        ~Use();
        Use(const Use &) = delete;
        Use &operator=(const Use &) = delete;

    private:
        AppDatabase *m_db;
    };
    int uses() const { return m_uses; }
    void requestCancel() { m_cancel = true; }
    bool cancelRequested() const { return m_cancel || m_closed; }
    // Throws when a cancel was asked for (the work then stops between two of its own transactions).
    void throwIfCancelled() const;

    // Tables, in schema order; each descriptor is made on first use.
    const db::ProductsTable &products();
    const db::ProductVariantsTable &productVariants();
    const db::ProductImagesTable &productImages();
    const db::AddonsTable &addons();
    const db::ProductAddonsTable &productAddons();
    const db::AddonCategoriesTable &addonCategories();
    const db::SyncMetadataTable &syncMetadata();
    const db::OrdersTable &orders();
    const db::OrderItemsTable &orderItems();
    const db::PriceCategoryPricesTable &priceCategoryPrices();
    const db::PriceCategoryMastersTable &priceCategoryMasters();
    const db::PendingSyncOperationsTable &pendingSyncOperations();
    const db::UnitsTable &units();
    const db::GstRatesTable &gstRates();
    const db::HsnCodesTable &hsnCodes();
    const db::ProductCategoriesTable &productCategories();
    const db::SerialNumbersTable &serialNumbers();
    const db::BatchesTable &batches();
    const db::CartSettingsTableTable &cartSettingsTable();
    const db::StockHistoryTable &stockHistory();
    static const std::vector<const db::TableInfo *> &allSchemaEntities() { return db::allSchemaEntities(); }

    // A member object made on first use from this database (`T(AppDatabase &)`), kept for the
    // object's lifetime: the access objects.
    template <class T> T &member()
    {
        auto it = m_members.find(std::type_index(typeid(T)));
        if (it == m_members.end()) {
            auto holder = std::make_shared<T>(*this);
            it = m_members.emplace(std::type_index(typeid(T)), std::shared_ptr<void>(holder)).first;
        }
        return *static_cast<T *>(it->second.get());
    }

    // Empties the tables that a full catalogue pull refills (products, variants, images, product
    // add-on links, price-category prices, product categories, add-ons) and resets their ids; the
    // queue of offline edits, orders, stock history and master tables stay.
    void clearFullDatabase();
    static const QStringList &wipedTables();

    // Typed statements on this database (see db/Query.h).
    template <class Tbl, class V> qint64 insert(const Tbl &t, const V &v, db::InsertMode m = db::InsertMode::Insert)
    {
        return db::insert(connection(), t, v, m);
    }
    template <class Tbl>
    int update(const Tbl &t, const typename Tbl::Companion &v, const QString &where,
               const std::vector<db::SqlValue> &binds)
    {
        return db::update(connection(), t, v, where, binds);
    }
    template <class Row> std::vector<Row> select(const QString &tail = {}, const std::vector<db::SqlValue> &binds = {})
    {
        return db::selectRows<Row>(connection(), tail, binds);
    }
    void customStatement(const QString &sql, const std::vector<db::SqlValue> &binds = {});
    std::vector<db::ResultRow> customSelect(const QString &sql, const std::vector<db::SqlValue> &binds = {});
    // Runs `work` in a transaction (a savepoint inside another); rolled back when it throws.
    template <class F> auto transaction(F &&work)
    {
        db::Transaction tx(connection());
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            tx.commit();
        } else {
            auto result = work();
            tx.commit();
            return result;
        }
    }

signals:
    // Tables written by a statement (after the outermost commit inside a transaction).
    void tablesChanged(const QStringList &tables);
    void closed();
    // The last Use ended.
    void idle();

private:
    void open();
    void create();
    void upgrade(int from, int to);
    void startLogCopy();

    QString m_storeId;
    Options m_options;
    db::Database m_db;
    bool m_closed = false;
    bool m_opening = false;
    bool m_cancel = false;
    int m_uses = 0;
    std::shared_ptr<std::atomic_bool> m_logCopying = std::make_shared<std::atomic_bool>(false);
    std::exception_ptr m_failure;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_members;

    struct Descriptors;
    std::unique_ptr<Descriptors> m_tables;
};
