#include "catalog/AddOn.h"

#include "catalog/CatalogJson.h"
#include "ui/Utils.h"

#include <QDebug>

using namespace catalogjson;

namespace {
std::optional<qint64> looseInt(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    if (!v)
        return std::nullopt;
    if (v->is_number_integer())
        return v->get<qint64>();
    if (v->is_number_float())
        return qint64(v->get<double>());
    if (v->is_string()) {
        if (auto d = parseDouble(json::qs(v->get<std::string>())))
            return qint64(*d);
    }
    return std::nullopt;
}

std::optional<QString> looseText(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    if (!v)
        return std::nullopt;
    return textOf(*v);
}

std::optional<bool> looseFlag(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    if (!v)
        return std::nullopt;
    return Utils::parseBool(*v);
}
} // namespace

AddOn AddOn::fromJson(const Json &json)
{
    AddOn a;
    try {
        a.id = looseInt(json, has(json, "addonId") ? "addonId" : "id");
        a.name = looseText(json, "name");
        a.addOnImage = looseText(json, "addOnImage");
        a.price = safeDouble(json, "price");
        a.taxRate = safeDouble(json, "taxRate");
        a.storeId = looseText(json, "storeId");
        a.isIncludeTax = looseFlag(json, "isIncludeTax").value_or(false);
        a.isActive = looseFlag(json, "isActive");
        a.addOnCategoryId = looseInt(json, "addOnCategoryId");
        a.minQty = looseInt(json, "minQty");
        a.maxQty = looseInt(json, "maxQty");
        a.displayOrder = looseInt(json, "displayOrder");
        a.wantToManageStock = looseFlag(json, "wantToManageStock").value_or(false);
        a.stockQty = safeDouble(json, "stockQty");
        a.lowStockAlertQty = safeDouble(json, "lowStockAlertQty");
        a.hsnCode = looseText(json, "hsnCode");
        a.additionalPriceCategory = raw(json, "additionalPriceCategory");
        a.createdAt = looseText(json, "createdAt");
        a.updatedAt = looseText(json, "updatedAt");
        a.deletedAt = raw(json, "deletedAt");
        if (auto q = looseInt(json, "selectedQuantity"))
            a.selectedQuantity = *q;
        else if (auto q2 = looseInt(json, "quantity"))
            a.selectedQuantity = *q2;
        a.currentStockCount = safeDouble(json, "currentStockCount").value_or(0.0);
        a.variantPrice = safeDouble(json, "variantPrice");
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ AddOn.fromJson parsing error: " << e.what();
    }
    return a;
}

Json AddOn::toJson() const
{
    Json j = Json::object();
    j["id"] = orNull(id);
    j["name"] = orNull(name);
    j["addOnImage"] = orNull(addOnImage);
    j["price"] = orNull(price);
    j["taxRate"] = orNull(taxRate);
    j["storeId"] = orNull(storeId);
    j["isIncludeTax"] = isIncludeTax;
    j["isActive"] = orNull(isActive);
    j["addOnCategoryId"] = orNull(addOnCategoryId);
    j["minQty"] = orNull(minQty);
    j["maxQty"] = orNull(maxQty);
    j["displayOrder"] = orNull(displayOrder);
    j["wantToManageStock"] = wantToManageStock;
    j["stockQty"] = orNull(stockQty);
    j["lowStockAlertQty"] = orNull(lowStockAlertQty);
    j["hsnCode"] = orNull(hsnCode);
    j["additionalPriceCategory"] = additionalPriceCategory;
    j["currentStockCount"] = currentStockCount;
    if (variantPrice)
        j["variantPrice"] = *variantPrice;
    j["createdAt"] = orNull(createdAt);
    j["updatedAt"] = orNull(updatedAt);
    j["deletedAt"] = deletedAt;
    j["selectedQuantity"] = selectedQuantity;
    return j;
}
