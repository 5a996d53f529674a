#pragma once
// One variant of a catalogue product (a size, a flavour, a pack) with its own prices, barcode, unit and stock.

#include "catalog/AddOn.h"
#include "catalog/UnitModel.h"
#include "core/Boxed.h"
#include "core/FieldTable.h"
#include "core/Json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

struct Variants
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<qint64> productId;
    std::optional<QString> status;
    std::optional<double> price; // the base price of the tax rules
    std::optional<double> purchasePrice;
    std::optional<double> unit; // unit factor
    std::optional<QString> barcode;
    Boxed<UnitModel> unitModel;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    Json deletedAt; // kept as received
    std::optional<double> mrp = 0.0; // a variant made in code without an mrp has 0
    std::optional<QString> unitId;
    std::optional<QList<AddOn>> addons;
    std::optional<QString> additionalPriceJson; // price category id -> price, as JSON text
    bool additionalPriceGiven = true; // as Product::additionalPriceGiven
    std::optional<QString> remark;              // of the cart line carrying this copy
    std::optional<bool> wantToManageStock = false;
    std::optional<double> currentStockCount;
    QList<Json> extraFields; // of an order line; always starts empty

    // Raises JsonTypeError when "id"/"productId" is not an integer, a text key not text, "wantToManageStock"
    // not a flag, or the value not an object. Numbers are read from numbers or numeric text.
    static Variants fromJson(const Json &json);
    // The plain fields, listed once (key, store column, member, rule), in the order `toJson` writes them
    // first; "mrp" and "purchasePrice" read as the price when absent.
    static const fieldtable::Table<Variants> &fields();
    Json toJson() const;
    Json toAddJson() const;
    Json toUpdateJson() const;

    // A new variant for a cart line in another unit; `mrp` absent becomes 0; extraFields empty.
    Variants copyWith(const std::optional<UnitModel> &newUnitModel, std::optional<double> newPrice,
                      std::optional<double> newUnit) const;

    // The price-category prices. Absent or "null" text gives an empty map; text that is not a JSON object
    // (or null) raises JsonTypeError.
    QMap<QString, Json> additionalPrice() const;
    // The shown price with exactly two decimals.
    QString priceWithTaxRate(bool isIncludeTax, std::optional<double> taxRate) const;
    QString getUnitNameQuantity(const QString &unitName, std::optional<double> quantity) const;

    bool wantToManageStockValue() const { return wantToManageStock.value_or(false); }
    double currentStockCountValue() const { return currentStockCount.value_or(0.0); }
    // A variant carries no line discount of its own.
    std::optional<double> discountValue() const { return std::nullopt; }
    std::optional<QString> discountType() const { return std::nullopt; }
};
