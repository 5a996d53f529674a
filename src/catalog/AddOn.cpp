/*
 * Turns an add-on record into typed fields and back, and works out the prices and quantity limit
 * that follow from them. Reading goes through small helpers that treat an absent key and a JSON
 * null alike, so an unset field stays distinct from a zero. The price-category map is stored
 * exactly as received and decoded on each price lookup. Pricing and copying are const and leave
 * the record they are called on unchanged.
 */
#include "catalog/AddOn.h"

#include "catalog/CatalogJson.h"
#include "catalog/PriceTaxUtils.h"
#include "catalog/Variants.h"
#include "ui/Utils.h"

#include <QDebug>
#include <cmath>
#include <stdexcept>

namespace {

// The pointer leads into obj and lasts only as long as it does. An absent key gives nullptr, while
// a key holding null gives a pointer to that null; isNothing joins the two cases where the
// difference does not matter.
const Json *member(const Json &obj, const char *key)
{
    if (!obj.is_object())
        return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

bool isNothing(const Json *v) { return !v || v->is_null(); }

std::optional<QString> textFormOf(const Json *v)
{
    if (isNothing(v))
        return std::nullopt;
    return catalogjson::textOf(*v);
}

// Numbers and booleans are refused here, whereas textFormOf converts them. The exception is caught
// in fromJson, where it ends the read.
std::optional<QString> requireText(const Json *v, const char *key)
{
    if (isNothing(v))
        return std::nullopt;
    if (!v->is_string())
        throw std::runtime_error(std::string("type '") + json::typeName(*v) + "' is not a subtype of 'String?' (" +
                                 key + ")");
    return json::qs(v->get<std::string>());
}

} // namespace

std::optional<qint64> AddOn::parseIntValue(const Json *v)
{
    if (isNothing(v))
        return std::nullopt;
    if (v->is_number_integer())
        return v->get<qint64>();
    return catalogjson::parseInt(catalogjson::textOf(*v));
}

std::optional<double> AddOn::parseDoubleValue(const Json *v)
{
    if (isNothing(v))
        return std::nullopt;
    if (v->is_number())
        return v->get<double>();
    // A boolean has no reading as an amount, so it counts as unset before the text conversion is
    // tried.
    if (v->is_boolean())
        return std::nullopt;
    return catalogjson::parseDouble(catalogjson::textOf(*v));
}

AddOn AddOn::fromJson(const Json &json)
{
    AddOn a;
    // Read ahead of the try block, so a record whose id is wrongly typed still keeps its quantity.
    // With "selectedQuantity" null and "quantity" 3 the result is 3.
    if (auto q = parseIntValue(member(json, "selectedQuantity")))
        a.selectedQuantity = *q;
    else if (auto q2 = parseIntValue(member(json, "quantity")))
        a.selectedQuantity = *q2;
    try {
        const Json *id = json.is_object() && json.contains("addonId") ? member(json, "addonId") : member(json, "id");
        if (!isNothing(id)) {
            if (!id->is_number_integer())
                throw std::runtime_error(std::string("type '") + json::typeName(*id) +
                                         "' is not a subtype of 'int?' (id)");
            a.id = id->get<qint64>();
        }
        a.name = requireText(member(json, "name"), "name");
        a.addOnImage = requireText(member(json, "addOnImage"), "addOnImage");
        a.price = parseDoubleValue(member(json, "price"));
        a.taxRate = parseDoubleValue(member(json, "taxRate"));
        a.storeId = textFormOf(member(json, "storeId"));
        const Json *incl = member(json, "isIncludeTax");
        a.isIncludeTax = isNothing(incl) ? false : Utils::parseBool(*incl);
        // Left unset when the record says nothing, unlike the two flags that default to false, so
        // callers can tell unknown from inactive.
        if (const Json *active = member(json, "isActive"); !isNothing(active))
            a.isActive = Utils::parseBool(*active);
        a.addOnCategoryId = parseIntValue(member(json, "addOnCategoryId"));
        // The second spelling is tried when the first is unreadable as well as when it is missing.
        if (!a.addOnCategoryId)
            a.addOnCategoryId = parseIntValue(member(json, "addonCategoryId"));
        a.minQty = parseIntValue(member(json, "minQty"));
        a.maxQty = parseIntValue(member(json, "maxQty"));
        a.displayOrder = parseIntValue(member(json, "displayOrder"));
        const Json *manage = member(json, "wantToManageStock");
        a.wantToManageStock = isNothing(manage) ? false : Utils::parseBool(*manage);
        // Has to be read before currentStockCount, which falls back on it.
        a.stockQty = parseDoubleValue(member(json, "stockQty"));
        a.lowStockAlertQty = parseDoubleValue(member(json, "lowStockAlertQty"));
        // A record that carries only "stockQty" is counted by it (the stock checks read this figure).
        a.currentStockCount = parseDoubleValue(member(json, "currentStockCount")).value_or(a.stockQty.value_or(0.0));
        a.variantPrice = parseDoubleValue(member(json, "variantPrice"));
        a.hsnCode = textFormOf(member(json, "hsnCode"));
        const Json *prices = member(json, "additionalPriceCategory");
        // Kept in the form it came in, object or JSON text, so toJson writes the same form back.
        a.additionalPriceCategory = prices ? *prices : Json(nullptr);
        a.createdAt = textFormOf(member(json, "createdAt"));
        a.updatedAt = textFormOf(member(json, "updatedAt"));
        const Json *deleted = member(json, "deletedAt");
        a.deletedAt = deleted ? *deleted : Json(nullptr);
    } catch (const std::exception &e) {
        // Fields assigned before the exception keep their values, and the partly filled record is
        // returned.
        qWarning().noquote() << "❌ AddOn.fromJson parsing error: " << e.what();
    }
    return a;
}

// An id read from "addonId" is written as "id", and a quantity read from "quantity" as
// "selectedQuantity"; fromJson accepts both forms.
Json AddOn::toJson() const
{
    using catalogjson::orNull;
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

Json AddOn::additionalPriceCategoryMap() const
{
    if (additionalPriceCategory.is_object())
        return additionalPriceCategory;
    if (additionalPriceCategory.is_string()) {
        const std::string &text = additionalPriceCategory.get_ref<const std::string &>();
        if (text.empty())
            return Json::object();
        const Json decoded = json::parse(QByteArray::fromStdString(text));
        // Text that fails to parse, or holds something else such as an array, falls through to the
        // empty object, so callers can search the result without checking its type.
        if (!decoded.is_discarded() && decoded.is_object())
            return decoded;
    }
    return Json::object();
}

// With price 20, variantPrice 25 and the map {"3": 18}, category 3 gives 18, while category 4,
// category 0 and no category give 25.
double AddOn::getPriceForCategory(std::optional<qint64> priceCategoryId) const
{
    const double fallback = variantPrice ? *variantPrice : price.value_or(0.0);
    if (!priceCategoryId || *priceCategoryId == 0)
        return fallback;
    // The map is returned by value, so this local copy must outlive the iterator taken from it.
    const Json map = additionalPriceCategoryMap();
    auto it = map.find(std::to_string(*priceCategoryId));
    if (it == map.end())
        return fallback;
    if (it->is_number())
        return it->get<double>();
    // Text that is not a number gives the default price rather than 0.
    if (it->is_string())
        return catalogjson::parseDouble(json::qs(it->get<std::string>())).value_or(fallback);
    return fallback;
}

QString AddOn::getDisplayPrice(double basePrice, const AddOn *addon, const Variants *variant) const
{
    double value = basePrice;
    if (variant && variant->addons && !variant->addons->isEmpty()) {
        const std::optional<qint64> wanted = addon ? addon->id : std::nullopt;
        for (const AddOn &entry : *variant->addons) {
            if (entry.id != wanted)
                continue;
            // The variant's entry decides first, by its variantPrice and then its price; the price
            // of the add-on passed in comes last. If none is set, the base price stands.
            if (entry.variantPrice)
                value = *entry.variantPrice;
            else if (entry.price)
                value = *entry.price;
            else if (addon && addon->price)
                value = *addon->price;
        }
    }
    // The rate and the tax flag are this record's own, even when the price came from the variant's
    // entry. A missing or non-finite rate counts as 0.
    const double rate = taxRate && std::isfinite(*taxRate) ? *taxRate : 0.0;
    const double shown = PriceTaxUtils::displayPriceFromBase(isIncludeTax, rate, value);
    return QString::number(shown, 'f', 2);
}

// An argument left out keeps the current value, so a field can be set to 0 this way but not
// cleared.
AddOn AddOn::copyWith(std::optional<double> newCurrentStockCount, std::optional<qint64> newSelectedQuantity,
                      std::optional<double> newStockQty, std::optional<double> newVariantPrice) const
{
    AddOn copy = *this;
    if (newCurrentStockCount)
        copy.currentStockCount = *newCurrentStockCount;
    if (newSelectedQuantity)
        copy.selectedQuantity = *newSelectedQuantity;
    if (newStockQty)
        copy.stockQty = newStockQty;
    if (newVariantPrice)
        copy.variantPrice = newVariantPrice;
    return copy;
}

AddOn AddOn::copyWithQuantity(qint64 quantity) const
{
    AddOn copy = *this;
    copy.selectedQuantity = quantity;
    return copy;
}

// The smaller of maxQty (999 when unset) and the whole units in stock, if stock is managed and
// known. With maxQty 5 and stock 2.7 the limit is 2; with stock 0 it is 0.
qint64 AddOn::effectiveMaxQty() const
{
    qint64 max = maxQty.value_or(999);
    if (wantToManageStock && stockQty && std::isfinite(*stockQty)) {
        const qint64 whole = qint64(std::trunc(*stockQty));
        if (whole < max)
            max = whole;
    }
    return max;
}
