#pragma once
// The restaurant table writes and the state they read (a service; QML: `Registry.get("TableWrites")`): the
// table form's fields, the staff member a table is assigned to, the merge selection, and the create, edit,
// availability, delete, assign, merge and unmerge requests. After a write the list of `TableService` is
// loaded again.

#include "core/Property.h"
#include "orders/BulkTableResponse.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

class TableService;

class TableWrites : public QObject
{
    Q_OBJECT
    // The table form (text fields as typed).
    KV_PROPERTY(QString, tableNoController, setTableNoController, {})
    KV_PROPERTY(QString, tableNameController, setTableNameController, {})
    KV_PROPERTY(QString, tableChargesController, setTableChargesController, {})
    KV_PROPERTY(QString, tableChargesTaxRateController, setTableChargesTaxRateController, {})
    KV_PROPERTY(QString, tableCapacityController, setTableCapacityController, {})
    KV_PROPERTY(QString, tableCountController, setTableCountController, {})
    KV_PROPERTY(QString, tableChargesType, setTableChargesType, QStringLiteral("FIXED"))
    KV_PROPERTY(QString, tableType, setTableType, QStringLiteral("NORMAL"))
    KV_PROPERTY(QVariant, tableCategoryId, setTableCategoryId, {})
    KV_PROPERTY(bool, tableAvailable, setTableAvailable, true)
    // The staff member `assignTable` assigns.
    KV_PROPERTY(int, selectedStaffId, setSelectedStaffId, 0)
    // The merge selection.
    KV_READONLY_PROPERTY(bool, isMergeMode, setIsMergeMode, false)
    KV_READONLY_PROPERTY(QVariantList, mergeSelectedTableIds, setMergeSelectedTableIds, {})
    KV_READONLY_PROPERTY(QVariant, mainMergeTableId, setMainMergeTableId, {})
    // A write is waiting on the server.
    KV_READONLY_PROPERTY(bool, isBusy, setIsBusy, false)
    // The choices of the form's charges type and table type.
    Q_PROPERTY(QStringList tableChargesTypes READ chargesTypes CONSTANT)
    Q_PROPERTY(QStringList tableTypes READ types CONSTANT)

public:
    // `tables`: the list reloaded after a write (the registered service when none is given).
    explicit TableWrites(TableService *tables = nullptr, QObject *parent = nullptr);

    // The registered service; made and registered when none is.
    static TableWrites *instance();

    static QStringList chargesTypes() { return {QStringLiteral("FIXED"), QStringLiteral("HOURLY")}; }
    static QStringList types()
    {
        return {QStringLiteral("NORMAL"),  QStringLiteral("VIP"), QStringLiteral("PRIVATE"), QStringLiteral("STANDING"),
                QStringLiteral("OUTDOOR"), QStringLiteral("BAR"), QStringLiteral("TEMP")};
    }

    // ---- the form ----
    Q_INVOKABLE void clearTable();
    void setEditTableValues(const BulkTables &table);
    // The same from a table as QML holds it; an unreadable one changes nothing.
    Q_INVOKABLE void setEditTableValuesFrom(const QVariant &table);

    // ---- the merge selection ----
    Q_INVOKABLE void startMergeSelection();
    Q_INVOKABLE void cancelMergeSelection();
    // Empty on success, else the refusal shown to the user.
    QString toggleTableForMerge(const BulkTables &table);
    Q_INVOKABLE void setMainMergeTable(qint64 id);
    bool canSubmitMergeSelection() const;
    QList<BulkTables> selectedMergeTables() const;

    // Empty when the form's figures are taken by their rules, else the first refusal, naming its field: the charge
    // (0 or more), its tax rate (0 to 100) and the capacity (a whole number); an empty one is left out. Nothing is
    // sent while it refuses.
    Q_INVOKABLE QString figuresError(bool adding) const;

    // ---- the writes; each is true when the server accepted it ----
    QCoro::Task<bool> createTable();
    // Why the typed table count may not be sent, naming the field ("" for a whole number from 1 to the most
    // the server makes at once).
    Q_INVOKABLE QString tableCountError() const;
    static constexpr int kMostTablesAtOnce = 200;
    QCoro::Task<bool> createTableByCount();
    QCoro::Task<bool> addTempTable();
    QCoro::Task<bool> editTable(BulkTables table);
    QCoro::Task<bool> markTableAvailable(BulkTables table);
    QCoro::Task<bool> deleteTable(BulkTables table, bool isBack = true);
    QCoro::Task<bool> assignTable(BulkTables table);
    QCoro::Task<bool> mergeSelectedTables();
    QCoro::Task<bool> unmergeTableGroup(BulkTables table);

private:
    TableService &tables() const;

    QPointer<TableService> m_tables; // when gone, the registered one
};
