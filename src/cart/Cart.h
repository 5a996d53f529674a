#pragma once
// One line of the sale in progress, the add-on record an order line carries, and the pure helpers the
// cart builds its line keys and money figures with.

#include "catalog/AddOn.h"
#include "catalog/Product.h"
#include "catalog/Variants.h"
#include "core/Json.h"
#include "stock/BatchSelectionService.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace cartmath {
// x written with two decimals and read back.
double round2(double x);
// x written with three decimals and read back.
double round3(double x);
// Whole number, halves away from zero.
double roundWhole(double x);
// Shortest decimal text that reads back as x, ".0" for a whole number, never an exponent.
QString numText(double x);
// "yyyy-M-d" padded month and day ("2026-03-07"), the year as it is; none for none.
Json ymd(const std::optional<QDateTime> &date);
// A discount type that is a share of the price ("percentage" or "percent").
inline bool isPercentage(const QString &type)
{
    return type == QLatin1String("percentage") || type == QLatin1String("percent");
}
} // namespace cartmath

namespace cartkeys {
// "t<batchId|x>h<hash>" with "_" turned into "-"; none when nothing identifies a batch or serial.
std::optional<QString> buildTrackingToken(std::optional<qint64> batchId, std::optional<QString> batchNumber,
                                          std::optional<QDateTime> expiryDate,
                                          std::optional<QDateTime> manufacturingDate,
                                          std::optional<QStringList> serialNumbers);
std::optional<QString> tokenOf(const std::optional<BatchSelectionResult> &selection);

// "<pid>[_addon ids sorted][_token][_unit name][_unit value]". The unit value enters only for an
// editable unit name (rounded to 3 decimals); otherwise the key ends in "_1.0".
QString generateProductKey(const Product &product, const QList<AddOn> &addOns, std::optional<double> unitValue,
                           const QString &unitName, const std::optional<QString> &trackingToken = std::nullopt);
QString generateVariantKey(const Product &product, const Variants &variant, const QList<AddOn> &addOns,
                           std::optional<double> unitValue, const QString &unitName,
                           const std::optional<QString> &trackingToken = std::nullopt);
// The product id of a key (its first "_" part).
QString productIdOf(const QString &key);
// A variant's quantity in the cart and the number of lines that hold it: the lines whose key starts
// "<pid>_<vid>_" (variant 71's lines never count towards variant 7).
struct VariantInCart
{
    qint64 quantity = 0;
    int lines = 0;
};
VariantInCart variantInCart(const QList<QPair<QString, qint64>> &variantLines, qint64 productId, qint64 variantId);
} // namespace cartkeys

// One line of the cart, rebuilt from the line maps on every change.
struct Cart
{
    Product product; // own copy, carrying the line's price, unit, remark, discount and tax rate
    std::optional<Variants> variant;
    qint64 quantity = 0;
    std::optional<QString> unitName;
    double unitValue = 1.0;
    std::optional<QString> unitId;
    std::optional<QString> remark;
    std::optional<QList<AddOn>> addons;        // product lines
    std::optional<QList<AddOn>> variantAddons; // variant lines
    double discountValue = 0;
    QString discountType = QStringLiteral("amount");
    double taxRate = 0;
    double itemPrice = 0;       // one count, or the whole measure of a measured line
    double priceWithOutTax = 0; // pre-tax price of one unit (of measure)
    double pricePerUnit = 0;
    double taxAmount = 0;   // tax of the whole line
    double totalAmount = 0; // line base + its tax + add-ons and their tax
    std::optional<qint64> batchId;
    std::optional<QString> batchNumber;
    std::optional<QDateTime> expiryDate, manufacturingDate;
    std::optional<QStringList> serialNumbers;
    QString lineKey;
    double effQty = 0; // money quantity: the count, or the measure of a measured line
    // New for every line built and every change of its figures: a shown list rebuilds only the lines
    // whose revision moved.
    quint64 revision = 0;
    static quint64 nextRevision();

    bool isMeasured() const;
    mutable std::optional<bool> measuredCache; // the unit-name test, worked out once per line
    QString productFullName() const;
    const QList<AddOn> &lineAddons() const; // variant add-ons on a variant line, else the product add-ons
    std::optional<BatchSelectionResult> batchSelection() const;
};

// The add-ons an optional list holds, none for none; no copy (a loop over a temporary list detaches it).
const QList<AddOn> &addOnList(const std::optional<QList<AddOn>> &list);

// The add-on of a line as order and KOT bodies send it.
struct OrderAddon
{
    qint64 addonId = 0;
    QString name;
    double price = 0;
    qint64 quantity = 1;
    std::optional<double> taxRate;
    std::optional<bool> isIncludeTax;
    std::optional<QString> hsnCode;

    static OrderAddon fromAddOn(const AddOn &addOn);
    Json toJson() const;
    QString toString() const;
};

// (quantity, unit) an order or KOT line carries: a measured line goes as 1 × its whole measure.
struct PayloadQuantity
{
    qint64 quantity = 0;
    Json unit;
};
PayloadQuantity orderPayloadQuantityAndUnit(const Cart &line);

#include "net/BaseResponse.h"
namespace cartresp {
inline BaseResponse failure(const QString &text)
{
    BaseResponse r;
    r.status = false;
    r.message = text;
    return r;
}
inline BaseResponse success(const QString &text, Json data = nullptr)
{
    BaseResponse r;
    r.status = true;
    r.message = text;
    r.data = std::move(data);
    return r;
}
// A 2xx answer whose body says "status": false is a refusal.
inline bool accepted(const BaseResponse &r)
{
    return r.ok() && !(r.data.is_object() && r.data.contains("status") && r.data["status"].is_boolean() &&
                       !r.data["status"].get<bool>());
}
inline QString messageOf(const BaseResponse &r)
{
    return r.message.value_or(QString());
}
} // namespace cartresp
