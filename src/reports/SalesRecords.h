#pragma once
// The sales figures the server computes for the selected store: the period summary with its time buckets
// and type-wise maps, product rows, category rows, payment-category sales and the report kinds.

#include "catalog/Product.h"
#include "catalog/Variants.h"
#include "core/Json.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <optional>

// Granularity of the sales chart; sent as its name.
enum class ChartPeriod { hourly, daily, weekly, monthly };

namespace chartperiod {
QString name(ChartPeriod p);                           // "hourly"
QString text(ChartPeriod p);                           // "ChartPeriod.hourly"
std::optional<ChartPeriod> fromName(const QString &n); // none for an unknown name
} // namespace chartperiod

struct TimeSlotData
{
    qint64 count = 0;
    double total = 0;
    // "count" a JSON integer, "total" any number; missing or null -> 0. Raises JsonTypeError otherwise.
    static TimeSlotData fromJson(const Json &json);
    Json toJson() const;
};
using TypeWiseData = TimeSlotData;

// Keys kept as sent, in the server's order.
using SlotMap = QList<QPair<QString, TimeSlotData>>;

struct SalesData
{
    qint64 totalOrders = 0;
    double totalSales = 0;
    SlotMap customerTypeWise;
    SlotMap paymentMethodWise;
    SlotMap clockTimeWise;
    SlotMap dayWise;
    SlotMap weekWise;
    SlotMap monthWise;
    QDateTime startDate;
    QDateTime endDate;

    // Strict: raises JsonTypeError for a non-integer "totalOrders"/"count", a non-number total, a series that is
    // not an object of objects, or a missing/unparsable "startDate"/"endDate".
    static SalesData fromJson(const Json &json);
    Json toJson() const;

    const SlotMap &series(ChartPeriod p) const;
    // For QML: {totalOrders, totalSales, startDate, endDate, customerTypeWise: [{key, count, total}], ...}.
    QVariantMap toVariant() const;
};

// Lenient number: the value's text form read as a decimal; none for missing, null or non-numeric.
std::optional<double> lenientDecimal(const Json &obj, const char *key);

struct ProductSalesData
{
    std::optional<qint64> productId;
    std::optional<qint64> variantId;
    std::optional<Product> product;
    std::optional<Variants> variant;
    std::optional<double> soldCount;
    std::optional<double> currentStock;
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    std::optional<double> productWiseSale;

    static ProductSalesData fromJson(const Json &json);
    static ProductSalesData fromVariant(const QVariant &row);
    Json toJson() const;

    QString getProductName() const;
    QString soldCountString() const;
    QString leftStockString() const;
    QString currentStockString() const;
    // The product's category id, 0 without a product or category.
    qint64 categoryId() const;
};

struct ProductCategoryWise
{
    // One product row of a category (a sales row only).
    struct ProductItem
    {
        qint64 id = 0;
        QString name;
        qint64 quantity = 0;
        double unit = 0;
        std::optional<QString> unitName;
        std::optional<QString> unitSold;
        double price = 0;
        double discount = 0;
        double tax = 0;
        double total = 0;
        static ProductItem fromJson(const Json &json);
    };

    qint64 categoryId = 0;
    QString categoryName;
    qint64 quantity = 0;
    double totalUnitSold = 0;
    std::optional<QString> unitName;
    double totalSales = 0;
    double totalTax = 0;
    double totalDiscount = 0;
    QList<ProductItem> products;

    // Numbers never fail; a non-text name or a products value that is not a list of objects raises.
    static ProductCategoryWise fromJson(const Json &json);
    static ProductCategoryWise fromVariant(const QVariant &row);
};

struct PaymentsData
{
    std::optional<QString> name;
    QString amount; // two decimals
    static PaymentsData fromJson(const Json &json);
    Json toJson() const;
};

struct PaymentCategorySaleData
{
    std::optional<QString> from;
    std::optional<QString> to;
    QString totalAmountCollected; // two decimals
    std::optional<QList<PaymentsData>> paymentsData;

    // Raises JsonTypeError on a missing or non-numeric "totalAmountCollected" or "amount".
    static PaymentCategorySaleData fromJson(const Json &json);
    Json toJson() const;
};

struct ReportTypes
{
    std::optional<QString> name;
    std::optional<QString> value;
    std::optional<QString> description;
    // Each key a text, null or absent; anything else raises JsonTypeError.
    static ReportTypes fromJson(const Json &json);
    Json toJson() const;
};
