/*
 * Turns stock changes into history rows and swallows any failure to insert them. A single change
 * is inserted directly; a group is tried first in one transaction and, if that throws, again row
 * by row, so one bad row costs only itself. The rows of a group share one timestamp.
 */
#include "stock/StockHistoryLogger.h"

#include "db/DatabaseService.h"
#include "db/daos/BatchDao.h"
#include "db/daos/DaoSupport.h"

#include <QDateTime>

namespace stock {

namespace {
StockHistoryCompanion historyRow(const StockChange &c, const QDateTime &at)
{
    auto row = StockHistoryCompanion::insert(c.itemType, c.itemId, c.itemName, c.actionType, c.quantityChanged,
                                             c.previousStock, c.newStock, c.source, at);
    row.orderId = c.orderId ? std::optional<QString>(*c.orderId) : std::optional<QString>();
    row.note = std::optional<QString>();
    return row;
}

void insertOne(const StockChange &change, const QDateTime &at)
{
    try {
        StockHistoryDao(DatabaseService::database()).insertStockHistory(historyRow(change, at));
    } catch (...) {
        // History is best effort; the stock change it describes goes on.
    }
}
} // namespace

void logStockChange(const QString &actionType, const QString &itemId, const QString &itemName, const QString &itemType,
                    const QString &source, double newStock, double previousStock, double quantityChanged,
                    const std::optional<QString> &orderId)
{
    if (!DatabaseService::isDatabaseInitialized())
        return;
    insertOne(StockChange{actionType, itemId, itemName, itemType, source, newStock, previousStock, quantityChanged, orderId},
              QDateTime::currentDateTime());
}

void logStockChanges(const std::vector<StockChange> &changes) { logStockChanges(changes, QDateTime::currentDateTime()); }

void logStockChanges(const std::vector<StockChange> &changes, const QDateTime &at)
{
    // An empty group returns before a transaction is opened.
    if (changes.empty() || !DatabaseService::isDatabaseInitialized())
        return;
    try {
        std::vector<StockHistoryCompanion> rows;
        rows.reserve(changes.size());
        for (const StockChange &c : changes)
            rows.push_back(historyRow(c, at));
        // The rows may span several statements: a later one failing takes back the ones written before it,
        // so the row-at-a-time retry writes each row once.
        dao::Tx tx(DatabaseService::database());
        StockHistoryDao(DatabaseService::database()).insertStockHistory(rows);
        tx.commit();
        return;
    } catch (...) {
    }
    // Reached only when the group insert or its commit threw. Each row now has its own catch, so a
    // failing one doesn't stop those after it.
    for (const StockChange &c : changes)
        insertOne(c, at);
}

std::optional<QString> parseOrderIdFromResponse(const Json &data)
{
    if (!data.is_object())
        return std::nullopt;
    // The first key that is present and not null wins: {"orderId": null, "id": 42} gives the text
    // of 42. A null is passed over, not returned as an empty id.
    for (const char *key : {"orderId", "id", "order_id"}) {
        auto it = data.find(key);
        if (it != data.end() && !it->is_null())
            return json::textForm(*it);
    }
    return std::nullopt;
}

QString actionBySign(double change)
{
    if (change > 0)
        return QStringLiteral("add");
    if (change < 0)
        return QStringLiteral("deduct");
    return QStringLiteral("update");
}

} // namespace stock
