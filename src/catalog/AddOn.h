#pragma once
// An add-on of the store (extra cheese, gift wrap): the master as the server and the store database hold
// it, and the same record riding on products, variants, cart lines, order lines, KOT items and offline
// payloads. `selectedQuantity` (per unit of the carrying line) and `variantPrice` only matter in that
// second role.

#include "core/Json.h"

#include <QString>
#include <optional>

struct Variants;

struct AddOn
{
    std::optional<qint64> id; // negative: created offline, not yet on the server
    std::optional<QString> name;
    std::optional<QString> addOnImage;
    std::optional<double> price; // without tax when isIncludeTax is true
    std::optional<double> taxRate;
    std::optional<QString> storeId;
    bool isIncludeTax = false;
    std::optional<bool> isActive;
    std::optional<qint64> addOnCategoryId;
    std::optional<qint64> minQty;
    std::optional<qint64> maxQty;
    std::optional<qint64> displayOrder;
    bool wantToManageStock = false;
    std::optional<double> stockQty;
    std::optional<double> lowStockAlertQty;
    std::optional<QString> hsnCode;
    Json additionalPriceCategory; // price-category id text -> price: an object, JSON text of one, or null
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    Json deletedAt;
    qint64 selectedQuantity = 1;
    double currentStockCount = 0;
    std::optional<double> variantPrice; // the add-on's own price on one variant

    // Never raises. "selectedQuantity", else "quantity", else 1; then, in order, id ("addonId" when the key
    // exists, even null, else "id"; must be an integer), name and addOnImage (must be text): a wrongly typed
    // one of these three ends the read (logged) and every later field keeps its default.
    static AddOn fromJson(const Json &json);
    // Keys in a fixed order; "variantPrice" only when set; unset values as null.
    Json toJson() const;

    // The per-price-category prices as an object; empty for anything unreadable.
    Json additionalPriceCategoryMap() const;
    // The stored price in a price category (no tax added): the map's number or numeric text, else
    // variantPrice, else price, else 0. Category 0 or none: the default.
    double getPriceForCategory(std::optional<qint64> priceCategoryId) const;
    // The shown price with two decimals: the base price (replaced by the variant's entry for `addon` when
    // `variant` carries one), with this add-on's tax added when it includes tax.
    QString getDisplayPrice(double basePrice, const AddOn *addon = nullptr, const Variants *variant = nullptr) const;

    AddOn copyWith(std::optional<double> currentStockCount = std::nullopt,
                   std::optional<qint64> selectedQuantity = std::nullopt, std::optional<double> stockQty = std::nullopt,
                   std::optional<double> variantPrice = std::nullopt) const;
    AddOn copyWithQuantity(qint64 quantity) const;

    // Limits used wherever a quantity is set.
    qint64 effectiveMinQty() const { return minQty && *minQty >= 1 ? *minQty : 1; }
    qint64 effectiveMaxQty() const;
    // currentStockCount (read as stockQty from a record that carries only that, else 0).
    double stockFigure() const { return currentStockCount; }
    bool isOutOfStock() const { return wantToManageStock && (stockQty.value_or(0) <= 0 || currentStockCount <= 0); }

    // Value readers of fromJson: an integer unchanged, anything else through its text.
    static std::optional<qint64> parseIntValue(const Json *value);
    static std::optional<double> parseDoubleValue(const Json *value);
};
