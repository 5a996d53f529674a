#pragma once
// The store's restaurant tables as every feature reads them (a service; QML: `Registry.get("TableService")`):
// the list loaded from the server, its loading flag, the category the board shows, and look-ups by id.

#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "core/Seam.h"
#include "orders/BulkTableResponse.h"
#include "tables/TableRepo.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <optional>

class TableService : public QObject
{
    Q_OBJECT
    // The tables as rows keyed by id: a reload updates a kept table's row in place.
    Q_PROPERTY(KeyedRecordModel *tables READ tableModel CONSTANT)
    KV_READONLY_PROPERTY(bool, isTablesLoading, setIsTablesLoading, false)
    // The table category the board shows; empty for all.
    KV_PROPERTY(QVariant, selectedTableCategoryId, setSelectedTableCategoryId, {})

public:
    // Seams of other modules.
    struct Hooks
    {
        // The order sound for a table with a new online order.
        Seam<void(const QString &asset, double volume)> playSound{"Tables.playSound"};
        // The store's table-ordering switch, set on the device only.
        Seam<void(bool)> setTableOrdering{"Tables.setTableOrdering"};
    };
    static Hooks &hooks();

    explicit TableService(QObject *parent = nullptr);

    // The registered service; made and registered when none is.
    static TableService *instance();

    QVariantList tables() const;
    KeyedRecordModel *tableModel() { return &m_tableModel; }
    const QList<BulkTables> &tableRecords() const { return m_tables; }
    // Completes when the request is under way; the reply is handled when it arrives. From the table
    // screen every table is kept; elsewhere unavailable ones are left out and a new online order sounds.
    QCoro::Task<> getStoreTables(bool fromTableScreen = false, std::optional<QString> tableCategoryId = std::nullopt);
    // The same, started without waiting; no category (undefined or null) for all.
    Q_INVOKABLE void loadTables(bool fromTableScreen = false, const QVariant &tableCategoryId = {});
    // The board's tables again, in the scope it shows (the selected category, or all when none is).
    QCoro::Task<> reloadStoreTables();
    // Every table, as the table screen lists them.
    QCoro::Task<> reloadAllTables();
    std::optional<BulkTables> findTableById(std::optional<qint64> id) const;
    Q_INVOKABLE QVariant findTable(const QVariant &id) const;

Q_SIGNALS:
    void tablesChanged();

private:
    QCoro::Task<> handleTablesReply(QCoro::Task<BulkTableResponse> request, bool fromTableScreen, bool allCategories,
                                    quint64 ticket);

    TableRepo m_repo;
    KeyedRecordModel m_tableModel;
    QList<BulkTables> m_tables;
    quint64 m_tablesRequest = 0; // the latest load: an earlier answer arriving after it is dropped
};
