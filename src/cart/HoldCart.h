#pragma once
// A parked cart as the "hold_carts" box keeps it, with its lines.

#include "catalog/AddOn.h"
#include "core/Json.h"
#include "orders/OrderCharges.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

class HoldCartReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct HoldCartItem
{
    QString name;
    qint64 quantity = 0;
    QString productId;
    std::optional<QString> variantId;
    double price = 0;
    double totalAmount = 0;
    std::optional<qint64> batchId;
    std::optional<QString> batchNumber;
    std::optional<QDateTime> expiryDate, manufacturingDate;
    std::optional<QStringList> serialNumbers;
    std::optional<QList<AddOn>> addons, variantAddons;
    std::optional<double> discountValue;
    std::optional<QString> discountType;
    std::optional<double> unitValue;
    std::optional<QString> unitName, unitId, remark;
    std::optional<double> taxRate;

    Json toJson() const;
    // Raises HoldCartReadError when "name", "quantity", "price" or "totalAmount" cannot be read.
    static HoldCartItem fromJson(const Json &json);
};

struct HoldCart
{
    QString id;
    QDateTime createdAt;
    QList<HoldCartItem> items;
    std::optional<QString> name, customerName, customerMobile, customerGst, customerAddress, customerType;
    std::optional<qint64> customerId;
    std::optional<QString> staffName;
    std::optional<qint64> staffId;
    std::optional<QString> cartRemark, paymentMethod;
    std::optional<QList<SplitPaymentMethod>> splitPaymentMethods;
    std::optional<qint64> pax;
    std::optional<double> billDiscount;
    std::optional<QString> billDiscountType;
    std::optional<double> billDiscountValue, productDiscount;
    std::optional<QList<ExtraCharge>> extraCharges;
    std::optional<double> previousDue;
    bool roundOff = false; // the bill is rounded to the whole rupee (kept only when on)
    std::optional<QString> storeId; // the store the cart was held in; none for carts held before it was kept

    Json toJson() const;
    // Raises HoldCartReadError when "id", "createdAt" or "items" break the stored form.
    static HoldCart fromJson(const Json &json);

    qint64 totalItemsCount() const;
    double estimatedGrandTotal() const;

    static constexpr qint64 kLifeSeconds = 7 * 24 * 3600;
};

// Lenient readers shared by the cart's records.
ExtraCharge extraChargeFromJson(const Json &json);
SplitPaymentMethod splitPaymentFromJsonLenient(const Json &json);
// The add-on object of a parked line (eight keys).
Json holdAddOnJson(const AddOn &addOn);
// ISO-8601 local time without zone, milliseconds, microseconds when not zero (they never are here).
QString isoLocal(const QDateTime &time);
