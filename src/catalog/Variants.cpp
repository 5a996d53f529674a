#include "catalog/Variants.h"
#include "core/JsonKeyIndex.h"

#include "catalog/CatalogJson.h"
#include "catalog/PriceTaxUtils.h"
#include "catalog/UnitConverter.h"

using namespace catalogjson;

namespace {
// The unit detail built from "unitId" alone (no name).
UnitModel unitFromIds(const Json &json)
{
    UnitModel u;
    u.id = anyText(json, "unitId");
    u.unit_name = QString();
    u.storeId = anyText(json, "storeId");
    if (!has(json, "unit"))
        u.unit = 1.0;
    else
        u.unit = safeDouble(json, "unit").value_or(0.0);
    u.createdAt = anyText(json, "createdAt");
    u.updatedAt = anyText(json, "updatedAt");
    return u;
}

Json addonRefs(const QList<AddOn> &addons)
{
    Json list = Json::array();
    for (const AddOn &a : addons) {
        Json ref = Json::object();
        ref["addonId"] = orNull(a.id);
        if (a.variantPrice)
            ref["variantPrice"] = *a.variantPrice;
        list.push_back(ref);
    }
    return list;
}
} // namespace

const fieldtable::Table<Variants> &Variants::fields()
{
    using V = Variants;
    using namespace fieldtable;
    static const Table<Variants> table{
        {"id", "server_id", IntField<V>{&V::id, json::optInt}},
        {"name", "name", TextField<V>{&V::name, json::optString}},
        {"description", "description", TextField<V>{&V::description, json::optString}},
        {"productId", "product_id", IntField<V>{&V::productId, json::optInt}},
        {"price", "price", NumberField<V>{&V::price, amount}},
        {"unit", "unit", NumberField<V>{&V::unit, safeDouble}},
        {"barcode", "barcode", TextField<V>{&V::barcode, json::optString, QString()}},
        {"unitId", "unit_id", TextField<V>{&V::unitId, json::optString}},
        {"mrp", "mrp", NumberField<V>{&V::mrp, amount}},
        {"purchasePrice", "purchase_price", NumberField<V>{&V::purchasePrice, amount}},
    };
    return table;
}

Variants Variants::fromJson(const Json &json)
{
    json::requireObject(json, "variant");
    const json::KeyIndex keys(json);
    Variants v;
    fieldtable::readJson(fields(), json, v);
    v.status = json::optString(json, "status");
    if (!has(json, "purchasePrice"))
        v.purchasePrice = v.price;
    if (!has(json, "mrp"))
        v.mrp = v.price;
    QList<AddOn> addons;
    if (const Json *list = find(json, "addons"); list && list->is_array()) {
        bool allObjects = true;
        for (const Json &item : *list) {
            if (!item.is_object()) {
                allObjects = false;
                break;
            }
            addons.append(AddOn::fromJson(item));
        }
        if (!allObjects)
            addons.clear();
    }
    v.addons = addons;

    v.createdAt = json::optString(json, "createdAt");
    v.updatedAt = json::optString(json, "updatedAt");
    v.deletedAt = raw(json, "deletedAt");

    if (const Json *d = find(json, "unitDetails"))
        v.unitModel = UnitModel::fromJson(*d);
    else if (const Json *d2 = find(json, "unitDetail"))
        v.unitModel = UnitModel::fromJson(*d2);
    else if (auto uid = anyText(json, "unitId"); uid && !uid->isEmpty())
        v.unitModel = unitFromIds(json);

    const Json *ap = find(json, "additionalPrice");
    v.additionalPriceJson = (ap && ap->is_string()) ? json::qs(ap->get<std::string>()) : QStringLiteral("{}");
    v.additionalPriceGiven = ap != nullptr;
    v.wantToManageStock = strictFlag(json, "wantToManageStock", false);
    v.currentStockCount = has(json, "currentStockCount") ? safeDouble(json, "currentStockCount") : 0.0;
    return v;
}

Json Variants::toJson() const
{
    Json j = Json::object();
    fieldtable::writeJson(fields(), *this, j);
    j["unitDetails"] = unitModel ? unitModel->toJson() : Json(nullptr);
    Json list = Json::array();
    if (addons)
        for (const AddOn &a : *addons)
            list.push_back(a.toJson());
    j["addons"] = list;
    j["additionalPrice"] = additionalPriceJson.value_or(QStringLiteral("{}")).toStdString();
    j["wantToManageStock"] = orNull(wantToManageStock);
    j["currentStockCount"] = orNull(currentStockCount);
    return j;
}

Json Variants::toAddJson() const
{
    Json j = Json::object();
    j["id"] = orNull(id);
    j["name"] = orNull(name);
    j["barcode"] = orNull(barcode);
    j["description"] = orNull(description);
    j["productId"] = orNull(productId);
    j["price"] = orNull(price);
    j["unit"] = orNull(unit);
    j["purchasePrice"] = orNull(purchasePrice);
    j["unitId"] = orNull(unitId);
    if (addons)
        j["addons"] = addonRefs(*addons);
    j["mrp"] = orNull(mrp);
    j["unitDetails"] = unitModel ? unitModel->toJson() : Json(nullptr);
    j["additionalPrice"] = additionalPriceJson.value_or(QStringLiteral("{}")).toStdString();
    return j;
}

Json Variants::toUpdateJson() const
{
    Json j = toAddJson();
    j["wantToManageStock"] = orNull(wantToManageStock);
    j["currentStockCount"] = orNull(currentStockCount);
    return j;
}

Variants Variants::copyWith(const std::optional<UnitModel> &newUnitModel, std::optional<double> newPrice,
                            std::optional<double> newUnit) const
{
    Variants v = *this;
    if (newUnitModel)
        v.unitModel = *newUnitModel;
    v.price = newPrice;
    v.unit = newUnit;
    v.mrp = mrp.value_or(0.0);
    v.extraFields.clear();
    return v;
}

QMap<QString, Json> Variants::additionalPrice() const
{
    QMap<QString, Json> map;
    if (!additionalPriceJson || *additionalPriceJson == QLatin1String("null"))
        return map;
    const Json decoded = json::parse(*additionalPriceJson);
    if (decoded.is_discarded())
        throw JsonTypeError("additionalPrice: not JSON text");
    if (decoded.is_null())
        return map;
    if (!decoded.is_object())
        throw JsonTypeError(std::string("additionalPrice: expected an object, got ") + decoded.type_name());
    for (auto it = decoded.begin(); it != decoded.end(); ++it)
        map.insert(json::qs(it.key()), it.value());
    return map;
}

QString Variants::priceWithTaxRate(bool isIncludeTax, std::optional<double> taxRate) const
{
    const double base = price ? *price : mrp.value_or(0.0);
    return QString::number(PriceTaxUtils::displayPriceFromBase(isIncludeTax, taxRate, base), 'f', 2);
}

QString Variants::getUnitNameQuantity(const QString &unitName, std::optional<double> quantity) const
{
    const QString text = UnitConverter::formatForDisplay(quantity, unitName);
    if (unitModel && text.isEmpty())
        return QString::number(quantity.value_or(0.0), 'f', 2);
    return text;
}
