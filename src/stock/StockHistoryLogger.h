#pragma once
// The one writer of the store database's stock history, and the order id read from an order reply.

#include "core/Json.h"

#include <QString>
#include <optional>

namespace stock {

inline constexpr const char *kItemProduct = "product";
inline constexpr const char *kItemVariant = "variant";
inline constexpr const char *kItemAddon = "addon";

// Best effort: without an open store database, or when the insert fails, nothing is written and
// nothing is raised.
void logStockChange(const QString &actionType, const QString &itemId, const QString &itemName, const QString &itemType,
                    const QString &source, double newStock, double previousStock, double quantityChanged,
                    const std::optional<QString> &orderId = std::nullopt);

// "orderId", else "id", else "order_id" of a reply object, as text; none for anything else.
std::optional<QString> parseOrderIdFromResponse(const Json &data);

// "add" above 0, "deduct" below 0, "update" otherwise (also for NaN).
QString actionBySign(double change);

} // namespace stock
