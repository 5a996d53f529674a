#pragma once
// The one writer of the store database's stock history, and the order id read from an order reply.

#include "core/Json.h"

#include <QString>
#include <QDateTime>
#include <optional>
#include <vector>

namespace stock {

inline constexpr const char *kItemProduct = "product";
inline constexpr const char *kItemVariant = "variant";
inline constexpr const char *kItemAddon = "addon";

// Best effort: without an open store database, or when the insert fails, nothing is written and
// nothing is raised.
void logStockChange(const QString &actionType, const QString &itemId, const QString &itemName, const QString &itemType,
                    const QString &source, double newStock, double previousStock, double quantityChanged,
                    const std::optional<QString> &orderId = std::nullopt);

// One history row of `logStockChanges`.
struct StockChange
{
    QString actionType, itemId, itemName, itemType, source;
    double newStock = 0, previousStock = 0, quantityChanged = 0;
    std::optional<QString> orderId;
};

// The rows in one statement with one time, as best effort as `logStockChange`: should the statement fail,
// each row is tried alone.
void logStockChanges(const std::vector<StockChange> &changes);
// The same with the time given (one sale's rows written in several slices share its time).
void logStockChanges(const std::vector<StockChange> &changes, const QDateTime &at);

// "orderId", else "id", else "order_id" of a reply object, as text; none for anything else.
std::optional<QString> parseOrderIdFromResponse(const Json &data);

// "add" above 0, "deduct" below 0, "update" otherwise (also for NaN).
QString actionBySign(double change);

} // namespace stock
