#pragma once
// One movement of a stock-history page, with the small name references inside it. Read-only records.

#include "core/Json.h"

#include <QString>
#include <optional>

// The product (or add-on) a movement belongs to: id and name only.
struct Products
{
    qint64 id = 0;
    QString name;
    static Products fromJson(const Json &json);
};

// The variant a movement concerns: id and name only.
struct Variant
{
    qint64 id = 0;
    QString name;
    static Variant fromJson(const Json &json);
};

struct StockHistoryItem
{
    qint64 id = 0;
    double currentStockCount = 0;
    double stockCount = 0;
    QString type;
    std::optional<QString> stockAddedOn;
    Products product;
    std::optional<Variant> variant;
    std::optional<qint64> purchaseId;
    std::optional<qint64> orderId;

    // Tolerant: unreadable values give the defaults. Only a present "variant" that is not an object raises.
    static StockHistoryItem fromJson(const Json &json);
};
