/*
 * Turns a product's JSON into a `Product`, writes it back in four shapes, and answers stock, unit,
 * tax, tag and price questions about it. The table from `fields()` drives the reading of plain
 * members; `fromJson` then handles the keys with nested objects, lists or fallbacks itself, partly
 * through the `productparts` helpers. The four writers share `writeForm`, which branches on a
 * `Form`. Tags and extra prices are held as text and parsed on each call, and the GST switch is
 * state shared by all products.
 */
#include "catalog/Product.h"

#include "catalog/CatalogJson.h"
#include "catalog/PriceTaxUtils.h"
#include "catalog/ProductParts.h"
#include "catalog/ProductTags.h"
#include "catalog/UnitConverter.h"
#include "core/JsonKeyIndex.h"
#include "core/JsonReader.h"

#include <QDebug>
#include <QRegularExpression>
#include <atomic>

#include "core/StoreFlags.h"

using namespace catalogjson;

namespace productparts {

// Blank text and the word `null` become `{}`. Accepted text is returned exactly as given, outer
// whitespace included.
QString additionalPriceOfText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("null"))
        return QStringLiteral("{}");
    // Kept when it is JSON text of an object (checked by the app's reader without building it).
    const QByteArray utf8 = text.toUtf8();
    // The opening brace rules out valid JSON of other kinds, such as `[1]` or `12`, which the
    // syntax check alone would let through.
    const bool object = trimmed.startsWith(QLatin1Char('{')) && json::accepts(utf8.constBegin(), utf8.constEnd());
    return object ? text : QStringLiteral("{}");
}

// Objects are dumped and strings checked, so both wire forms end up as JSON text in one member.
// Other types are logged and kept as text, which `Product::additionalPrice` later turns into an
// empty map unless it parses to an object.
QString additionalPriceOf(const Json *v)
{
    if (!v)
        return QStringLiteral("{}");
    if (v->is_string())
        return additionalPriceOfText(json::qs(v->get<std::string>()));
    if (v->is_object())
        return json::dumpText(*v);
    qDebug().noquote() << "⚠️ [Product.fromJson] additionalPrice is unknown type: " +
                              QString::fromLatin1(v->type_name());
    const QString text = textOf(*v);
    if (text.isEmpty() || text.contains(QLatin1String("Closure")) || text.contains(QLatin1String("Function")))
        return QStringLiteral("{}");
    return text;
}

// A null pointer gives nullopt, while a value that isn't an array gives an empty list. Elements
// that aren't objects are logged and skipped, so one such entry doesn't cost the others.
std::optional<QList<AddOn>> addonsOf(const Json *v)
{
    if (!v)
        return std::nullopt;
    QList<AddOn> list;
    if (!v->is_array())
        return list;
    for (size_t i = 0; i < v->size(); ++i) {
        const Json &item = (*v)[i];
        if (!item.is_object()) {
            qDebug().noquote() << "   ❌ Failed to parse addon[" + QString::number(i) + "]: expected an object, got " +
                                      QString::fromLatin1(item.type_name());
            continue;
        }
        list.append(AddOn::fromJson(item));
    }
    return list;
}

// Array elements are joined with the comma that `producttags::parse` splits on, so `["a", "b"]` is
// stored as `a,b`. A string is only trimmed, leaving any array text inside it for `parse` to
// decode.
QString tagsOf(const Json *v)
{
    if (!v)
        return QString();
    if (v->is_string())
        return json::qs(v->get<std::string>()).trimmed();
    if (v->is_array()) {
        QStringList parts;
        for (const Json &item : *v)
            parts.append(textOf(item));
        return parts.join(QLatin1Char(','));
    }
    return QString();
}

} // namespace productparts

namespace {
QString additionalPriceFrom(const Json &json)
{
    return productparts::additionalPriceOf(find(json, "additionalPrice"));
}

// A nested `unitDetail` wins over the flat keys and must be an object. Without it, a unit is built
// only when the flat id and name are both non-empty; otherwise the product has no unit model.
std::optional<UnitModel> unitDetailFrom(const Json &json)
{
    if (const Json *d = find(json, "unitDetail")) {
        if (!d->is_object())
            throw JsonTypeError(std::string("\"unitDetail\": expected object, got ") + d->type_name());
        return UnitModel::fromJson(*d);
    }
    const auto uid = anyText(json, "unitId");
    const auto uname = anyText(json, "unitName");
    if (!uid || !uname || uid->isEmpty() || uname->isEmpty())
        return std::nullopt;
    UnitModel u;
    u.id = uid;
    u.unit_name = uname;
    u.storeId = anyText(json, "storeId");
    // No `unit` key means a factor of 1, but one that is found and yields no number gives 0.
    u.unit = has(json, "unit") ? safeDouble(json, "unit").value_or(0.0) : 1.0;
    u.createdAt = anyText(json, "createdAt");
    u.updatedAt = anyText(json, "updatedAt");
    return u;
}

std::optional<QList<AddOn>> addonsFrom(const Json &json)
{
    return productparts::addonsOf(find(json, "addons"));
}

// `tagsString` is consulted only when `tags` isn't found; a `tags` value that yields empty text
// still wins.
QString tagsFrom(const Json &json)
{
    const Json *v = find(json, "tags");
    return productparts::tagsOf(v ? v : find(json, "tagsString"));
}

const Json *objectOrThrow(const Json &json, const char *key)
{
    return json::optObject(json, key);
}

// A set unit is written as text, not as a JSON number. An unset one becomes the text `1` in the
// stock form and the number 1 in the others.
Json unitText(const std::optional<double> &unit, bool stockForm)
{
    if (unit)
        return shortest(*unit).toStdString();
    return stockForm ? Json("1") : Json(1);
}

// Writes only the ids. An unset list gives the text `[]` instead of an array, and `textWhenEmpty`
// extends that to an empty list.
Json addonIds(const std::optional<QList<AddOn>> &addons, bool textWhenEmpty)
{
    if (!addons || (textWhenEmpty && addons->isEmpty()))
        return "[]";
    Json list = Json::array();
    for (const AddOn &a : *addons)
        list.push_back(orNull(a.id));
    return list;
}

Json stringList(const std::optional<QStringList> &list)
{
    Json out = Json::array();
    if (list)
        for (const QString &s : *list)
            out.push_back(s.toStdString());
    return out;
}

enum class Form { Full, Add, Update, Stock };
} // namespace

bool Product::storeGstEnabled()
{
    return storeflags::isGstEnabled();
}
// Assigns through the reference that `isGstEnabled` returns, so the change also affects products
// already loaded.
void Product::setStoreGstEnabled(bool enabled)
{
    storeflags::isGstEnabled() = enabled;
}

const fieldtable::Table<Product> &Product::fields()
{
    using P = Product;
    using namespace fieldtable;
    // Each row ties a JSON key and, except for `isStockDailyWise`, a snake_case name to a member,
    // the reader that converts its value and, in some rows, a further value such as 12 for the
    // warranty months. The static is built once, on the first call.
    static const Table<Product> table{
        {"id", "server_id", IntField<P>{&P::id, json::optInt}},
        {"name", "name", TextField<P>{&P::name, json::optString}},
        {"description", "description", RawField<P>{&P::description, raw}},
        {"productImage", "product_image", RawField<P>{&P::productImage, raw}},
        {"status", "status", TextField<P>{&P::status, json::optString}},
        {"haveVariant", "have_variant", FlagField<P>{&P::haveVariant, strictFlag, false}},
        {"storeId", "store_id", TextField<P>{&P::storeId, json::optString}},
        {"createdAt", "created_at", TextField<P>{&P::createdAt, json::optString}},
        {"updatedAt", "updated_at", TextField<P>{&P::updatedAt, json::optString}},
        {"deletedAt", "deleted_at", RawField<P>{&P::deletedAt, raw}},
        {"barcode", "barcode", TextField<P>{&P::barcode, json::optString}},
        {"hsnCode", "hsn_code", TextField<P>{&P::hsnCode, json::optString}},
        {"unitId", "unit_id", TextField<P>{&P::unitId, json::optString}},
        {"taxRateId", "tax_rate_id", TextField<P>{&P::taxRateId, json::optString}},
        {"canOverallDiscountApply", "can_overall_discount_apply", FlagField<P>{&P::canOverallDiscountApply, strictFlag, true}},
        {"hideFromMainMenu", "hide_from_main_menu", FlagField<P>{&P::hideFromMainMenu, strictFlag, false}},
        {"isIncludeTax", "is_include_tax", FlagField<P>{&P::isIncludeTax, strictFlag, false}},
        {"productCategoryId", "product_category_id", IntField<P>{&P::productCategoryId, intText, 0}},
        {"price", "price", NumberField<P>{&P::price, amount}},
        {"unit", "unit", NumberField<P>{&P::unit, safeDouble, 1.0}},
        {"mrp", "mrp", NumberField<P>{&P::mrp, amount}},
        {"taxRate", "tax_rate", NumberField<P>{&P::taxRate, safeDouble, 0.0}},
        {"currentStockCount", "current_stock_count", NumberField<P>{&P::currentStockCount, safeDouble, 0.0}},
        {"lowStockAlertQty", "low_stock_alert_qty", NumberField<P>{&P::lowStockAlertQty, safeDouble}},
        {"isPerishable", "is_perishable", FlagField<P>{&P::isPerishable, lenientFlag, false}},
        {"shelfLife", "shelf_life", IntField<P>{&P::shelfLife, intText}},
        {"requiresSerialNumber", "requires_serial_number", FlagField<P>{&P::requiresSerialNumber, lenientFlag, false}},
        {"allowBatchSelection", "allow_batch_selection", FlagField<P>{&P::allowBatchSelection, lenientFlag, false}},
        {"warrantyPeriodMonths", "warranty_period_months", IntField<P>{&P::warrantyPeriodMonths, intText, 12}},
        {"warrantyType", "warranty_type",
         TextField<P>{&P::warrantyType, json::optString, QStringLiteral("MANUFACTURER")}},
        {"trackIMEI", "track_imei", FlagField<P>{&P::trackIMEI, lenientFlag, false}},
        {"trackMACAddress", "track_mac_address", FlagField<P>{&P::trackMACAddress, lenientFlag, false}},
        {"serialNumberFormat", "serial_number_format", TextField<P>{&P::serialNumberFormat, json::optString, QString()}},
        {"isOutOfStock", "is_out_of_stock", FlagField<P>{&P::isOutOfStock, strictFlag, false}},
        {"isStockDailyWise", nullptr, FlagField<P>{&P::isStockDailyWise, strictFlag, false}},
        {"wantToManageStock", "want_to_manage_stock", FlagField<P>{&P::wantToManageStock, lenientFlag, false}},
        {"isFavorite", "is_favorite", FlagField<P>{&P::isFavorite, strictFlag, false}},
        {"isProductWiseStock", "is_product_wise_stock", FlagField<P>{&P::isProductWiseStock, strictFlag, true}},
        {"purchasePrice", "purchase_price", NumberField<P>{&P::purchasePrice, amount, 0.0}},
        {"batchTrackingEnabled", "batch_tracking_enabled", FlagField<P>{&P::batchTrackingEnabled, trueOrTrueText, false}},
    };
    return table;
}

// The table fills the plain members first; the steps after it add what a row can't express. A type
// error on the way leaves by exception, so no half-read product is returned.
Product Product::fromJson(const Json &json)
{
    json::requireObject(json, "product");
    const json::KeyIndex keys(json);
    Product p;
    p.extraFields.clear();
    fieldtable::readJson(fields(), json, p);
    p.additionalPriceJson = additionalPriceFrom(json);
    // Needed because `additionalPriceJson` is `{}` both for an absent key and for an empty object.
    p.additionalPriceGiven = find(json, "additionalPrice") != nullptr;
    (void)strictFlag(json, "taxStatus", true); // only its type is checked
    if (const Json *c = objectOrThrow(json, "productCategory"))
        p.productCategory = ProductCategory::fromJson(*c);
    p.unitModel = unitDetailFrom(json);
    if (const Json *g = objectOrThrow(json, "gst"))
        p.gstModel = GSTValueModel::fromJson(*g);
    if (const Json *s = objectOrThrow(json, "searchProductVariant"))
        p.searchProductVariant = Variants::fromJson(*s);
    p.addons = addonsFrom(json);
    // The flat name is read even when the unit model supplies one, so a mistyped `unitName` raises
    // either way. The unit model's name takes precedence.
    const auto unitNameKey = json::optString(json, "unitName");
    if (p.unitModel && p.unitModel->unit_name)
        p.unitName = p.unitModel->unit_name;
    else
        p.unitName = unitNameKey;

    // Variants and gallery are always set after parsing, to an empty list when the key is absent.
    // An element that isn't an object raises and abandons the whole product, unlike an add-on,
    // which is skipped.
    QList<Variants> variants;
    if (const Json *list = json::optArray(json, "variants"))
        for (const Json &item : *list) {
            json::requireObject(item, "variants element");
            variants.append(Variants::fromJson(item));
        }
    p.variants = variants;

    QList<AdditionalProductImage> gallery;
    if (const Json *list = json::optArray(json, "gallery"))
        for (const Json &item : *list) {
            json::requireObject(item, "gallery element");
            gallery.append(AdditionalProductImage::fromJson(item));
        }
    p.gallery = gallery;
    // The image addresses are derived from the gallery, leaving out unset and empty ones, so this
    // list can be shorter than the gallery.
    QStringList urls;
    for (const AdditionalProductImage &img : gallery)
        if (img.imageUrl && !img.imageUrl->isEmpty())
            urls.append(*img.imageUrl);
    p.additionalImageUrls = urls;

    p.tagsString = tagsFrom(json);
    return p;
}

namespace {
// Builds all four shapes, so a key they share is changed in one place. The lambdas each write a
// group of keys; the stock form uses only some of them and returns early, without add-ons, tags,
// barcode, extra prices or the tax rate.
Json writeForm(const Product &p, Form form)
{
    const bool stock = form == Form::Stock;
    Json j = Json::object();
    j["id"] = orNull(p.id);
    j["name"] = orNull(p.name);
    j["description"] = p.description;
    j["productImage"] = p.productImage;
    j["productCategoryId"] = orNull(p.productCategoryId);
    j["price"] = orNull(p.price);
    j["unit"] = unitText(p.unit, stock);
    // The stock form leaves out `unitName` and `remark`. The other four keys are common to both
    // branches and differ only in order.
    if (!stock) {
        j["unitName"] = orNull(p.unitName);
        j["purchasePrice"] = orNull(p.purchasePrice);
        j["remark"] = orNull(p.remark);
        j["unitId"] = orNull(p.unitId);
        j["haveVariant"] = orNull(p.haveVariant);
        j["storeId"] = orNull(p.storeId);
    } else {
        j["unitId"] = orNull(p.unitId);
        j["haveVariant"] = orNull(p.haveVariant);
        j["storeId"] = orNull(p.storeId);
        j["purchasePrice"] = orNull(p.purchasePrice);
    }
    j["currentStockCount"] = orNull(p.currentStockCount);
    j["wantToManageStock"] = orNull(p.wantToManageStock);
    j["isProductWiseStock"] = orNull(p.isProductWiseStock);

    // Unlike the plain members, these two keys are left out altogether when unset.
    auto tail = [&](Json &o) {
        if (p.productCategory)
            o["productCategory"] = p.productCategory->toJson();
        if (p.variants) {
            Json list = Json::array();
            for (const Variants &v : *p.variants)
                list.push_back(v.toJson());
            o["variants"] = list;
        }
    };
    auto taxBlock = [&](Json &o) {
        o["additionalImages[]"] = stringList(p.additionalImageUrls);
        o["taxRate"] = orNull(p.taxRate);
        o["taxRateId"] = orNull(p.taxRateId);
        o["hsnCode"] = orNull(p.hsnCode);
        o["barcode"] = orNull(p.barcode);
        o["additionalPrice"] = orNull(p.additionalPriceJson);
        o["canOverallDiscountApply"] = orNull(p.canOverallDiscountApply);
        o["hideFromMainMenu"] = orNull(p.hideFromMainMenu);
        o["isIncludeTax"] = p.isIncludeTax.value_or(false);
    };
    // The full form writes whole add-ons, the add and update forms just their ids. An unset list
    // becomes the text `[]`, which `addonsOf` reads back as an empty list, not as unset.
    auto addonsAndTags = [&](Json &o) {
        if (form == Form::Full) {
            if (p.addons) {
                Json list = Json::array();
                for (const AddOn &a : *p.addons)
                    list.push_back(a.toJson());
                o["addons"] = list;
            } else {
                o["addons"] = "[]";
            }
        } else {
            o["addons"] = addonIds(p.addons, form == Form::Update);
        }
        o["tags"] = p.tagsString.value_or(QString()).toStdString();
    };
    // The stock form stops after the shelf life. The full form passes unset warranty and serial
    // format values through `orNull`, while add and update fill in 12 months, `MANUFACTURER` and
    // an empty format. Only the update form replaces an unset alert quantity with 0.
    auto serialBlock = [&](Json &o) {
        o["lowStockAlertQty"] =
            form == Form::Update ? Json(p.lowStockAlertQty.value_or(0.0)) : orNull(p.lowStockAlertQty);
        o["isPerishable"] = p.isPerishable.value_or(false);
        o["shelfLife"] = orNull(p.shelfLife);
        if (stock)
            return;
        o["requiresSerialNumber"] = p.requiresSerialNumber.value_or(false);
        o["allowBatchSelection"] = p.allowBatchSelection.value_or(false);
        const bool full = form == Form::Full;
        o["warrantyPeriodMonths"] = full ? orNull(p.warrantyPeriodMonths) : Json(p.warrantyPeriodMonths.value_or(12));
        o["warrantyType"] =
            full ? orNull(p.warrantyType) : Json(p.warrantyType.value_or(QStringLiteral("MANUFACTURER")).toStdString());
        o["trackIMEI"] = p.trackIMEI.value_or(false);
        o["trackMACAddress"] = p.trackMACAddress.value_or(false);
        o["serialNumberFormat"] =
            full ? orNull(p.serialNumberFormat) : Json(p.serialNumberFormat.value_or(QString()).toStdString());
        o["batchTrackingEnabled"] = p.batchTrackingEnabled.value_or(false);
    };

    if (stock) {
        j["canOverallDiscountApply"] = orNull(p.canOverallDiscountApply);
        j["hideFromMainMenu"] = orNull(p.hideFromMainMenu);
        j["isIncludeTax"] = p.isIncludeTax.value_or(false);
        j["mrp"] = orNull(p.mrp);
        tail(j);
        j["additionalImages[]"] = stringList(p.additionalImageUrls);
        serialBlock(j);
        return j;
    }
    j["mrp"] = orNull(p.mrp);
    tail(j);
    // The same two groups are written in either order; the difference shows in the output only if
    // `Json` keeps insertion order.
    if (form == Form::Update) {
        addonsAndTags(j);
        taxBlock(j);
    } else {
        taxBlock(j);
        addonsAndTags(j);
    }
    serialBlock(j);
    return j;
}
} // namespace

Json Product::toJson() const
{
    return writeForm(*this, Form::Full);
}
Json Product::toAddJson() const
{
    return writeForm(*this, Form::Add);
}
Json Product::toUpdateJson() const
{
    return writeForm(*this, Form::Update);
}
Json Product::toUpdateStockJson() const
{
    return writeForm(*this, Form::Stock);
}

// Replaces the gallery and its derived address list together, since `writeForm` sends only the
// latter; nullopt clears both. An address that is set but empty is kept here, whereas `fromJson`
// drops it.
void Product::setGallery(const std::optional<QList<AdditionalProductImage>> &images)
{
    gallery = images;
    if (!images) {
        additionalImageUrls.reset();
        return;
    }
    QStringList urls;
    for (const AdditionalProductImage &img : *images)
        if (img.imageUrl)
            urls.append(*img.imageUrl);
    additionalImageUrls = urls;
}

// Logs only a real change on a named product, with unset and empty text counted as equal. The text
// is stored untrimmed, and the member is set afterwards even if the text is empty.
void Product::setTagsString(const QString &text)
{
    const QString old = tagsString.value_or(QString());
    if (old != text && name)
        qDebug().noquote() << "🔄 [tagsString SETTER] Product '" + *name + "' tagsString changed: '" + old + "' → '" +
                                  text + "' (input: '" + text + "')";
    tagsString = text;
}

// Falls back from purchase price to price to MRP, but only past unset values: a purchase price of
// 0 with a price of 50 gives 0.
std::optional<double> Product::purchasePriceValue() const
{
    if (purchasePrice)
        return purchasePrice;
    if (price)
        return price;
    return mrp;
}

// The out-of-stock flag overrides every count. After it, product-wise stock goes by the product's
// own count, otherwise the variants decide: managed variants with counts 0 and 3 give true, 0 and
// 0 give false. A product without variants falls back to its own count.
bool Product::isInStock() const
{
    if (isOutOfStock.value_or(false))
        return false;
    // Unmanaged stock counts as available whatever number is stored.
    const auto productWise = [&] {
        if (wantToManageStockValue())
            return currentStockCountValue() > 0;
        return true;
    };
    if (isProductWiseStockValue())
        return productWise();
    if (haveVariantValue()) {
        // With the variant flag set but no variants in the list there is nothing to sell, so the
        // product's own count isn't used instead.
        const QList<Variants> list = variantsValue();
        if (list.isEmpty())
            return false;
        for (const Variants &v : list)
            if (!v.wantToManageStockValue())
                return true;
        for (const Variants &v : list)
            if (v.currentStockCountValue() > 0)
                return true;
        return false;
    }
    return productWise();
}

// Looks only at the product's own count and flag. With variant-wise stock, a managed own count of
// 0 gives false here even when a variant holds 3 and `isInStock` says true.
bool Product::isAvailable() const
{
    if (wantToManageStockValue() && !(currentStockCountValue() > 0))
        return false;
    return !isOutOfStock.value_or(false);
}

// Management is tested first, so an unmanaged product passes even with the out-of-stock flag set.
// A managed one needs at least one whole unit: 0.5 fails here but passes `isAvailable`, and an
// unset count fails too.
bool Product::checkStock() const
{
    if (!wantToManageStockValue())
        return true;
    if (isOutOfStock.value_or(false))
        return false;
    return currentStockCount && *currentStockCount >= 1;
}

// Variant-wise stock is summed over all variants, and a single unmanaged one ends the check, since
// the total would then mean nothing. The comparison is strict: counts 2 and 3 against an alert
// quantity of 5 aren't low, against 6 they are. An unset alert quantity counts as 0.
bool Product::isLowerStock() const
{
    double total = 0;
    if (!isProductWiseStockValue()) {
        const QList<Variants> list = variantsValue();
        if (!haveVariantValue() || list.isEmpty())
            return false;
        for (const Variants &v : list) {
            if (!v.wantToManageStockValue())
                return false;
            total += v.currentStockCountValue();
        }
    } else {
        if (!wantToManageStockValue())
            return false;
        total = currentStockCountValue();
    }
    return total < lowStockAlertQty.value_or(0.0);
}

// The limit is fixed at less than 1 and ignores `lowStockAlertQty`. With product-wise stock the
// variant passed in has no influence.
bool Product::isVariantLowOnStockMap(const Variants &variant) const
{
    if (isProductWiseStockValue())
        return wantToManageStockValue() && currentStockCountValue() < 1;
    return variant.wantToManageStockValue() && variant.currentStockCountValue() < 1;
}

// Gives text such as `(0.5/kg)`. A unit model without a name borrows the product's, and its
// brackets appear even if that is empty; without a model, an empty name gives empty text.
QString Product::getUnitName() const
{
    const QString factor = shortest(unitValue());
    if (!unitModel) {
        if (unitNameValue().isEmpty())
            return QString();
        return QStringLiteral("(") + factor + QStringLiteral("/") + unitNameValue() + QStringLiteral(")");
    }
    const QString n = unitModel->unit_name ? *unitModel->unit_name : unitNameValue();
    return QStringLiteral("(") + factor + QStringLiteral("/") + n + QStringLiteral(")");
}

QString Product::getUnitNameQuantity(const QString &unitNameArg, std::optional<double> quantity) const
{
    const QString text = UnitConverter::formatForDisplay(quantity, unitNameArg);
    if (unitModel && text.isEmpty())
        return QString::number(quantity.value_or(0.0), 'f', 2);
    return text;
}

// With GST off the rate is 0 whatever is stored; with it on, an unset rate stays unset, so callers
// must handle nullopt.
std::optional<double> Product::taxRateCurrent() const
{
    if (!storeGstEnabled())
        return 0.0;
    return taxRate;
}

// An unset, zero or negative rate gives true whatever the GST switch says; only a positive rate
// makes the result follow the switch.
bool Product::taxStatus() const
{
    if (taxRate.value_or(0.0) > 0)
        return storeGstEnabled();
    return true;
}

// A set price wins even at 0, and MRP serves only when it is unset. The stored rate is used
// directly, so the GST switch has no effect: 50 at a rate of 5 with tax included gives 50 + 250 /
// 100, shown as `52.50`.
QString Product::priceWithTaxRate() const
{
    const double base = price ? *price : mrp.value_or(0.0);
    return QString::number(PriceTaxUtils::displayPriceFromBase(isIncludeTaxValue(), taxRate, base), 'f', 2);
}

QStringList Product::tagsList() const
{
    return producttags::parse(tagsString.value_or(QString()));
}

// Takes array text or a comma-separated list: `["a", " b "]` and `a, b,` both give a and b, in
// order and with duplicates kept. Bracketed text that isn't valid JSON falls through to the comma
// split with its brackets, so `[a, b]` gives `[a` and `b]`.
QStringList producttags::parse(const QString &text)
{
    QStringList out;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return out;
    // Only a text that opens with '[' can be an array's.
    const Json decoded = t.startsWith(QLatin1Char('[')) ? json::parse(t) : Json();
    if (!decoded.is_discarded() && decoded.is_array()) {
        for (const Json &item : decoded) {
            const QString s = textOf(item).trimmed();
            if (!s.isEmpty())
                out.append(s);
        }
        return out;
    }
    for (const QString &piece : t.split(QLatin1Char(','))) {
        const QString s = piece.trimmed();
        if (!s.isEmpty())
            out.append(s);
    }
    return out;
}

// Parses the text on every call and returns a separate map, so edits to it don't reach the
// product. Unset, empty, malformed or non-object text gives an empty map; the exact text `{}`
// returns before the parser runs.
QMap<QString, Json> Product::additionalPrice() const
{
    QMap<QString, Json> map;
    if (!additionalPriceJson || additionalPriceJson->isEmpty() || *additionalPriceJson == QLatin1String("{}"))
        return map;
    const Json decoded = json::parse(*additionalPriceJson);
    if (decoded.is_discarded() || !decoded.is_object())
        return map;
    for (auto it = decoded.begin(); it != decoded.end(); ++it)
        map.insert(json::qs(it.key()), it.value());
    return map;
}

// A non-empty gallery wins even when none of its images has an address, which gives an empty list.
// The stored addresses serve only when the gallery is unset or empty, and may themselves be unset.
std::optional<QStringList> Product::additionalImages() const
{
    if (gallery && !gallery->isEmpty()) {
        QStringList urls;
        for (const AdditionalProductImage &img : *gallery)
            if (img.imageUrl && !img.imageUrl->isEmpty())
                urls.append(*img.imageUrl);
        return urls;
    }
    return additionalImageUrls;
}
