#pragma once
// One delivery of stock of a product, variant or add-on with its own number, dates, price and quantities.

#include "core/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

enum class ExpiryStatus { noExpiry, expired, expiringSoon, fresh };

// "ExpiryStatus.noExpiry", ...
QString expiryStatusText(ExpiryStatus status);

struct Batch
{
    std::optional<qint64> id;
    std::optional<QString> batchNumber;
    std::optional<qint64> productId;
    std::optional<qint64> variantId;
    std::optional<qint64> addonId;
    std::optional<QDateTime> expiryDate;
    std::optional<QDateTime> manufacturingDate;
    std::optional<double> purchasePrice;
    double initialQuantity = 0;
    double availableQty = 0;
    double reservedQuantity = 0;
    double soldQuantity = 0;
    std::optional<QString> storeId;
    std::optional<QString> productName;
    std::optional<QString> variantName;

    // Tolerant: integers from integers or integer text (12.0 gives none), reals from numbers or text, dates
    // from ISO 8601 text (a date alone is local midnight). Raises only when `json` is not an object.
    static Batch fromJson(const Json &json);
    // Present values only; dates as "yyyy-MM-dd".
    Json toJson() const;

    bool isExpired() const;
    bool isExpiringSoon() const; // within 30 × 24 hours and not expired
    ExpiryStatus expiryStatus() const;
    bool hasStock() const { return availableQty > 0; }
    QString displayName() const;
    std::optional<QString> formattedExpiryDate() const;
    std::optional<QString> formattedManufacturingDate() const;
    QString toString() const;

    // The tolerant date reader (also used for history items).
    static std::optional<QDateTime> parseDateTime(const QString &text);
};

struct BatchResponse
{
    bool status = false;
    std::optional<QString> message;
    std::optional<QList<Batch>> data;

    // "status" boolean, "message" text, "totalCount"/"currentPage"/"totalPages" integers, else JsonTypeError.
    static BatchResponse fromJson(const Json &json);
};

struct BatchHistoryItem
{
    std::optional<qint64> id;
    std::optional<QString> type;
    std::optional<double> quantity;
    std::optional<qint64> orderId;
    std::optional<QDateTime> createdAt;

    static BatchHistoryItem fromJson(const Json &json);
    Json toJson() const;
};
