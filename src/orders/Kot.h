#pragma once
// Kitchen order tickets: the ticket `KOT`, its item `KotItem`, and the list reply `KotResponse` with its page
// `KotPage`. The ticket and the page accept only values of the exact JSON type; items arrive as one JSON text.

#include "catalog/AddOn.h"
#include "core/Json.h"

#include <QList>
#include <QString>
#include <optional>

struct KotItem
{
    QString name;
    QString quantity;
    QString productId = QStringLiteral("null");
    std::optional<QString> variantId, price, pricePerUnit, totalAmount;
    std::optional<double> unit;
    QList<AddOn> addOns;
    std::optional<QString> addOnTotal, unitName;
    QString remark;
    bool isVoid = false;

    static KotItem fromJson(const Json &json);  // never raises; the default item on a bad value
    static QList<KotItem> parseItems(const QString &text); // never raises; one bad entry empties the list
    static double calculateTotalAmount(const QList<KotItem> &items);
    Json toJson() const;
};

struct KOT
{
    std::optional<qint64> id;
    std::optional<QString> storeId, kotNo;
    std::optional<qint64> tableNo;
    std::optional<QString> remarks, kotStatus, createdByName;
    std::optional<qint64> orderId, tableId;
    std::optional<QString> createdAt, updatedAt;
    Json deletedAt;
    std::optional<QList<KotItem>> kotItems;

    static KOT fromJson(const Json &json); // never raises; stops at the first value of a wrong type
    Json toJson() const;
    double totalAmount() const { return KotItem::calculateTotalAmount(kotItems.value_or(QList<KotItem>{})); }
    bool isVoid() const { return kotStatus && kotStatus->toUpper() == QLatin1String("VOID"); }
};

struct KotPage
{
    std::optional<qint64> totalItems;
    std::optional<QList<KOT>> data;
    std::optional<qint64> totalPages, currentPage;

    static KotPage fromJson(const Json &json); // raises on a wrong type
    Json toJson() const;
};

struct KotResponse
{
    std::optional<bool> status;
    std::optional<QString> message;
    std::optional<KotPage> data;

    static KotResponse fromJson(const Json &json); // raises on a wrong type
    Json toJson() const;
};
