#pragma once
// The server's stock movements of one product or add-on for a period, page by page (newest first),
// and the texts and colours of a movement row. One app-wide instance; every opening of the history
// starts with reset() and a first-page fetch for its own item.
//
// A fetch asked for while another runs is dropped, except after reset(): that one replaces the request
// in flight, whose reply is then ignored. A reply that cannot be read ends paging like an empty page;
// the loading flags are cleared on every path.

#include "catalog/StockHistory.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class StockController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found in the registry")
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(bool, isLoadingMore, setIsLoadingMore, false)
    KV_READONLY_PROPERTY(bool, hasMore, setHasMore, true)
    KV_READONLY_PROPERTY(int, currentPage, setCurrentPage, 1)
    KV_READONLY_PROPERTY(qint64, productId, setProductId, 0)
    KV_READONLY_PROPERTY(qint64, variantId, setVariantId, 0)
    KV_READONLY_PROPERTY(qint64, addonId, setAddonId, 0)
    KV_READONLY_PROPERTY(QString, selectedPeriod, setSelectedPeriod, QStringLiteral("today"))
    Q_PROPERTY(int count READ count NOTIFY stockHistoryChanged)
    // The entries by day ({key, header, rows}), kept by day: a page loaded rebuilds only the days it changed.
    Q_PROPERTY(KeyedRecordModel *groupedStockByDate READ dayRows CONSTANT)
public:
    explicit StockController(QObject *parent = nullptr);
    static StockController *ensureRegistered();

    const QList<StockHistoryItem> &stockHistory() const { return m_rows; }
    int count() const { return int(m_rows.size()); }

    QCoro::Task<> fetchStockHistory(QString period, std::optional<qint64> productId = std::nullopt,
                                    std::optional<qint64> addonId = std::nullopt,
                                    std::optional<QString> startDate = std::nullopt,
                                    std::optional<QString> endDate = std::nullopt);
    // QML form: ids of 0 or less and empty dates are "not given".
    Q_INVOKABLE void fetch(const QString &period, qint64 productId = 0, qint64 addonId = 0,
                           const QString &startDate = {}, const QString &endDate = {});
    Q_INVOKABLE void reset();
    // Back to no item (the screen closed).
    Q_INVOKABLE void clearItem();

    // Day groups in descending key order: {key, header, rows: [row view maps]}.
    QVariantList groupedStockByDate() const;
    KeyedRecordModel *dayRows() { return &m_dayRows; }
    Q_INVOKABLE QString formatDateHeader(const QString &key) const;
    // {readable, change, color} of a movement type and quantity.
    static QVariantMap describe(const QString &type, double quantity);
    static QVariantMap rowView(const StockHistoryItem &row);

Q_SIGNALS:
    void stockHistoryChanged();

private:
    KeyedRecordModel m_dayRows;
    QList<StockHistoryItem> m_rows;
    int m_generation = 0;
};
