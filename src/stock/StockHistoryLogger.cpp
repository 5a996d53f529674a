#include "stock/StockHistoryLogger.h"

#include "db/DatabaseService.h"
#include "db/daos/BatchDao.h"

#include <QDateTime>

namespace stock {

void logStockChange(const QString &actionType, const QString &itemId, const QString &itemName, const QString &itemType,
                    const QString &source, double newStock, double previousStock, double quantityChanged,
                    const std::optional<QString> &orderId)
{
    if (!DatabaseService::isDatabaseInitialized())
        return;
    try {
        auto row = StockHistoryCompanion::insert(itemType, itemId, itemName, actionType, quantityChanged, previousStock,
                                                 newStock, source, QDateTime::currentDateTime());
        row.orderId = orderId ? std::optional<QString>(*orderId) : std::optional<QString>();
        row.note = std::optional<QString>();
        StockHistoryDao(DatabaseService::database()).insertStockHistory(row);
    } catch (...) {
        // History is best effort; the stock change it describes goes on.
    }
}

std::optional<QString> parseOrderIdFromResponse(const Json &data)
{
    if (!data.is_object())
        return std::nullopt;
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
