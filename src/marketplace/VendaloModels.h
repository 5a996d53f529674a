#pragma once
// Records of the marketplace link: the store's connection to an integration (read strictly) and the
// marketplace's orders (read leniently: texts take any value's text form, numbers must be numbers).

#include "core/Json.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

struct VendaloOrderLine
{
    qint64 id = 0;
    qint64 orderId = 0;
    QString name;
    qint64 quantity = 0;
    std::optional<qint64> vendaloProductId;
    double price = 0.0;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;

    // Raises JsonTypeError for a non-number under a number key.
    static VendaloOrderLine fromJson(const Json &json);
    QVariantMap toVariant() const;
};

struct VendaloItem
{
    qint64 id = 0; // 0: no order
    QString storeId;
    std::optional<QString> vendaloSellerUrl;
    qint64 orderId = 0;
    double orderValue = 0.0;
    double packagingChrgs = 0.0;
    double discountAmount = 0.0;
    QString orderNoOnionTxt;
    QString orderNoGarlicTxt;
    QString orderInstructions;
    QString customerName;
    std::optional<QString> orderCreatedAt;
    std::optional<qint64> isPaymentModeOnline;
    QString status;
    std::optional<qint64> preparationTime;
    std::optional<QString> pickupTime;
    std::optional<QString> deliverTime;
    QString createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    std::vector<VendaloOrderLine> orderProducts;

    // Null (or nothing) gives the empty order; a non-object raises, as does a non-number under a
    // number key or a non-list under "orderProducts" (entries that are not objects are skipped).
    static VendaloItem fromJson(const Json &json);
    QVariantMap toVariant() const;
};

struct VendaloResponse
{
    std::optional<qint64> totalItems;
    std::optional<qint64> totalPages;
    std::optional<qint64> currentPage;
    std::optional<qint64> nextPage;
    std::vector<VendaloItem> data;

    static VendaloResponse fromJson(const Json &json);
};

struct Integration
{
    qint64 id = 0;
    QString name;
    QString type;
    QString status;
    QString logo;
    Json config = Json::object();
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> deletedAt;

    // Raises JsonTypeError for a missing or ill-typed required key or an unreadable date-time.
    static Integration fromJson(const Json &json);
    Json toJson() const;
};

struct StoreConnection
{
    qint64 id = 0;
    QString storeId;
    QString connectionId;
    QString connectionStatus;
    qint64 integrationId = 0;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> deletedAt;
    std::optional<Integration> integrationLink;

    static StoreConnection fromJson(const Json &json);
    Json toJson() const;
};

namespace vendalo {
inline constexpr qint64 kIntegrationId = 1;
// An ISO-8601 date-time text; raises JsonTypeError when it does not parse.
QDateTime parseDateTime(const QString &text, const char *key);
QString isoText(const QDateTime &dt);
} // namespace vendalo
