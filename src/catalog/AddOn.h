#pragma once
// An add-on of the store (extra cheese, gift wrap) as products, variants and order lines carry it.

#include "core/Json.h"

#include <QString>
#include <optional>

struct AddOn
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> addOnImage;
    std::optional<double> price;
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
    Json additionalPriceCategory; // as received; null when absent
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    Json deletedAt;
    qint64 selectedQuantity = 1;
    double currentStockCount = 0;
    std::optional<double> variantPrice; // the add-on's price on one variant

    // Never raises: id from "addonId" when present, else "id"; "selectedQuantity", else "quantity", else 1;
    // numbers from numbers or numeric text. A field that cannot be read stays at its default.
    static AddOn fromJson(const Json &json);
    // Keys in a fixed order; "variantPrice" only when present; absent values as null.
    Json toJson() const;
};
