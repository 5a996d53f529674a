#pragma once
// The stock movements this device recorded for one product, its variants or one add-on, live from the
// store database: the summary over the delivered rows, the action filter, and the clearing of the whole
// local history (only with the right to delete products).

#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "db/daos/Rows.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

class LiveQuery;

class OfflineStockHistory : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    KV_PROPERTY(qint64, productId, setProductId, 0)
    KV_PROPERTY(qint64, addonId, setAddonId, 0)
    KV_PROPERTY(QString, filter, setFilter, QStringLiteral("all"))
    KV_READONLY_PROPERTY(bool, databaseOpen, setDatabaseOpen, false)
    KV_READONLY_PROPERTY(bool, resolved, setResolved, false)
    KV_READONLY_PROPERTY(bool, delivered, setDelivered, false)
    KV_READONLY_PROPERTY(QString, title, setTitle, QStringLiteral("Stock History"))
    KV_READONLY_PROPERTY(QString, itemType, setItemType, {})
    KV_READONLY_PROPERTY(QStringList, itemIds, setItemIds, {})
    // The entries the filter shows, kept by the entry's id: a filter chosen or an entry logged keeps the
    // cards that stay.
    Q_PROPERTY(KeyedRecordModel *rows READ shownModel CONSTANT)
    Q_PROPERTY(int entries READ entries NOTIFY rowsChanged)
    Q_PROPERTY(QString added READ added NOTIFY rowsChanged)
    Q_PROPERTY(QString deducted READ deducted NOTIFY rowsChanged)
    Q_PROPERTY(QString footer READ footer NOTIFY rowsChanged)
public:
    explicit OfflineStockHistory(QObject *parent = nullptr);
    ~OfflineStockHistory() override;

    // Resolves the scope and follows the live query.
    Q_INVOKABLE void start();
    QCoro::Task<> resolveScope();
    // Deletes every local stock-history row; false (and nothing deleted) without the right.
    Q_INVOKABLE bool clearAll();
    Q_INVOKABLE bool mayClear() const;

    void setRows(const QList<StockHistoryRow> &rows);
    static QList<StockHistoryRow> applyFilter(const QList<StockHistoryRow> &rows, const QString &filter);
    static QVariantMap rowView(const StockHistoryRow &row);
    static QString signedChange(double value);

    QVariantList shownRows() const;
    KeyedRecordModel *shownModel() { return &m_shown; }
    int entries() const { return int(m_rows.size()); }
    QString added() const;
    QString deducted() const;
    QString footer() const;

Q_SIGNALS:
    void rowsChanged();

private:
    QList<StockHistoryRow> m_rows;
    KeyedRecordModel m_shown;
    std::unique_ptr<LiveQuery> m_query;
};
