// The product form's state: its fields, the variant rows, the body it sends, the values it is filled from
// and the picked images.

#include "producteditor/ProductFormState.h"
#include "addons/AddOnSelection.h"
#include "catalog/CatalogCategories.h"
#include "catalog/HSNController.h"
#include "catalog/InventoryRepo.h"
#include "catalog/PriceTaxUtils.h"
#include "catalog/Product.h"
#include "core/Clock.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "db/daos/GstRatesDao.h"
#include "i18n/LocalString.h"

#include <QCryptographicHash>
#include <cmath>

namespace {

// A JSON value as a text field shows it: text as it is, a number in its shortest form, else empty.
QString valueText(const Json &v)
{
    // Integers are tested before other numbers so that a long one keeps its digits: 1234567890123
    // would leave the 12-digit form as 1.23456789012e+12. Null, booleans, arrays and objects end
    // as empty text.
    if (v.is_string())
        return json::qs(v.get<std::string>());
    if (v.is_number_integer())
        return QString::number(v.get<qint64>());
    if (v.is_number())
        return QString::number(v.get<double>(), 'g', 12);
    return {};
}

// Serves names and descriptions too, since valueText passes strings through unchanged. The key is
// tested first because a const Json must not be indexed with a key it lacks.
QString numberText(const Json &obj, const char *key)
{
    if (!obj.is_object() || !obj.contains(key))
        return {};
    return valueText(obj[key]);
}

// A variant row's number as its field shows it: a whole number in digits, else the shortest form
// (12 significant digits); empty when absent.
QString rowNumberText(std::optional<double> v)
{
    if (!v)
        return {};
    const double d = *v;
    // Finiteness comes first, as converting infinity or NaN to qint64 is undefined. A stock of
    // 1500000000000 shows in full here, where the 12-digit form would give 1.5e+12; 2.50 falls
    // through and shows as 2.5.
    if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) <= 9007199254740992.0)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 12);
}

// The editable row of a stored variant: its fields as the form shows them, stock going in, no add-ons.
QVariantMap variantRow(const Variants &v)
{
    // The prices are base prices at this point; setEditInitialValue replaces them with the shown
    // ones. The keys must match those in addVariantController and those createProduct reads, as a
    // key missing from a plain map just reads as empty. Id 0 marks a row without a stored id.
    return {
        {QStringLiteral("id"), QVariant::fromValue<qint64>(v.id.value_or(0))},
        {QStringLiteral("name"), v.name.value_or(QString())},
        {QStringLiteral("description"), v.description.value_or(QString())},
        {QStringLiteral("price"), rowNumberText(v.price)},
        {QStringLiteral("mrp"), rowNumberText(v.mrp)},
        {QStringLiteral("purchasePrice"), rowNumberText(v.purchasePrice)},
        {QStringLiteral("barcode"), v.barcode.value_or(QString())},
        {QStringLiteral("stock"), rowNumberText(v.currentStockCount)},
        {QStringLiteral("unitId"), v.unitId.value_or(QString())},
        {QStringLiteral("unitFactor"), v.unit.value_or(1.0)},
        {QStringLiteral("wantToManageStock"), v.wantToManageStock.value_or(false)},
        {QStringLiteral("isStockIn"), true},
        {QStringLiteral("stockInBaseUnit"), false},
        {QStringLiteral("addOnIds"), QVariantList{}},
    };
}

// A stored number as a field shows it: the shortest form (12 significant digits), empty when absent.
QString shortText(std::optional<double> v)
{
    // Zero is a value and shows as 0; only an absent number leaves the field empty.
    return v ? QString::number(*v, 'g', 12) : QString();
}

bool flag(const Json &obj, const char *key, bool fallback)
{
    // Only a real JSON boolean counts: the number 1 or the text true gives the fallback.
    if (!obj.is_object() || !obj.contains(key) || !obj[key].is_boolean())
        return fallback;
    return obj[key].get<bool>();
}

// A text field's value: null when it holds nothing (an empty text is not sent as a value).
Json textOrNull(const QString &text)
{
    return text.isEmpty() ? Json() : Json(json::ss(text));
}

// Text typed in a number field, or null when it holds no number.
Json decimalOrNull(const QString &text)
{
    // Surrounding spaces are dropped and the decimal sign is a point whatever the locale: 12.5 is
    // read, while 1,200 and an empty field give null. An empty field is therefore sent as null,
    // not as 0.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? Json(v) : Json();
}

// The id of the GST rate `rate` (from the store's rates, else the chosen entry's), so a changed rate never
// keeps the old rate's id; null when no rate has that value.
Json taxRateIdFor(const QVariantMap &chosen, const Json &rate)
{
    if (!rate.is_number())
        return Json();
    const double r = rate.get<double>();
    auto same = [r](double v) { return std::fabs(v - r) < 1e-9; };
    // The sources are asked in order and the first match wins: the loaded HSN list, the stored
    // rates, then the chosen entry. List entries lacking an id or a value are passed over.
    if (auto *hsn = Registry::instance().tryFind<HSNController>())
        for (const GSTValueModel &g : hsn->gstList())
            if (g.id && !g.id->isEmpty() && g.gst_value && same(*g.gst_value))
                return json::ss(*g.id);
    if (DatabaseService::isDatabaseInitialized()) {
        // A failed read only loses this one source, so the product can still be saved.
        try {
            for (const GstRateRow &g : GstRatesDao(DatabaseService::database()).getAll())
                if (same(g.gstValue))
                    return json::ss(QString::number(g.serverId));
        } catch (const std::exception &) {
            // No stored rates: the chosen entry's id.
        }
    }
    const QString chosenId = chosen.value(QStringLiteral("id")).toString();
    // The entry's own rate must equal the one being sent. An entry without gst_value reads as 0
    // here, so its id is not used for a typed rate of 18. An id that became a decimal on its way
    // loses the ending: 7.0 goes out as 7.
    if (!chosenId.isEmpty() && same(chosen.value(QStringLiteral("gst_value")).toDouble()))
        return json::ss(chosenId.endsWith(QStringLiteral(".0")) ? chosenId.chopped(2) : chosenId);
    return Json();
}

double discountOf(double price, double mrp)
{
    // Without an MRP, or with a price at or above it, there is no discount; this also keeps the
    // division away from zero. Otherwise the result has two decimals: price 415 and MRP 450 give
    // 777.78, rounded to 778, so 7.78 percent.
    if (mrp <= 0 || price >= mrp)
        return 0;
    return std::round((mrp - price) / mrp * 10000.0) / 100.0;
}

} // namespace

// Either pointer may be null: the methods that use the add-on selection or the categories test it
// first.
ProductFormState::ProductFormState(AddOnSelection *addOns, CatalogCategories *categories, QObject *parent)
    : QObject(parent), m_addOns(addOns), m_categories(categories)
{
}

// The single place where the rows, their model and the revision change together. Code that edits a
// row copies the list, changes the copy and passes it back here, so the three stay in step.
void ProductFormState::setVariantRows(const QVariantList &rows)
{
    const QString keyField = QStringLiteral("draftKey");
    QVariantList keyed = rows;
    for (QVariant &row : keyed) {
        QVariantMap map = row.toMap();
        // A row without a key gets the next number, and a row that has one keeps it. That lets the
        // model follow a row when others are added or removed, which an index could not do.
        if (map.value(keyField).toString().isEmpty()) {
            map.insert(keyField, QString::number(++m_lastDraftKey));
            row = map;
        }
    }
    // Setting equal rows again sends no change, which stops a listener that writes back the same
    // rows from looping.
    if (keyed == m_variantRows)
        return;
    m_variantRows = keyed;
    // The model and the revision are updated before the signal, so a listener that reads either of
    // them sees the new rows.
    m_variantRowModel.setRecords(m_variantRows, keyField);
    setVariantRowsRevision(variantRowsRevision() + 1);
    Q_EMIT variantRowsChanged();
}

ProductFormState *ProductFormState::find()
{
    return Registry::instance().tryFind<ProductFormState>();
}

QStringList ProductFormState::foodTypeTags() const
{
    return {QStringLiteral("veg"), QStringLiteral("non-veg"), QStringLiteral("egg"), QStringLiteral("special")};
}

void ProductFormState::clearVariantControllerList()
{
    setVariantRows({});
}

// Puts the form back to the defaults of a new product. The editor's save calls it after a
// successful write, and setEditInitialValue calls it before filling, so a field added to this
// class needs its reset here or it carries over to the next product.
void ProductFormState::clearProductControllers()
{
    // These setters share one signature, which is what lets a single loop call them through a
    // member pointer.
    for (auto setter : {&ProductFormState::setProductNameController, &ProductFormState::setDescriptionController,
                        &ProductFormState::setHsnCodeController, &ProductFormState::setBarcodeController,
                        &ProductFormState::setLowStockAlertController, &ProductFormState::setSellingPriceController,
                        &ProductFormState::setMrpController, &ProductFormState::setPurchasePriceController,
                        &ProductFormState::setCurrentStockController, &ProductFormState::setGstRateController,
                        &ProductFormState::setShelfLifeController, &ProductFormState::setSerialNumberFormatController,
                        &ProductFormState::setCategoryNameController, &ProductFormState::setBatchNumberController,
                        &ProductFormState::setBatchManufacturingDateController,
                        &ProductFormState::setBatchExpiryDateController, &ProductFormState::setProductImageFile,
                        &ProductFormState::setProductImagePath, &ProductFormState::setSerialNumberFormat})
        (this->*setter)(QString());
    setWarrantyMonthsController(QStringLiteral("12"));
    // The remembered prices go with the fields. Left in place, a price typed for the next product
    // could match an old entry and be saved as the old product's base price.
    m_priceFill.clear();
    m_fillIncludeTax = false;
    m_fillRate = 0;
    setWantToManageStock(true);
    setStockEntryInBaseUnit(false);
    setIsIncludeTax(false);
    setCanOverallDiscountApply(true);
    setHideFromMainMenu(false);
    setDiscountPercentage(0);
    setSelectedGst({});
    setProductCategoryId(0);
    setCategorySearchQuery(QString());
    setIsBottomSheetOpen(false);
    setBatchTrackingEnabled(false);
    setSelectedBatchId(QVariant());
    setCreateNewBatch(false);
    setBatchManufacturingDate(QDate());
    setBatchExpiryDate(QDate());
    setTrackManufacturingDate(true);
    setRequiresSerialNumber(false);
    setAllowBatchSelection(false);
    setHasWarranty(true);
    setWarrantyPeriodMonths(12);
    setWarrantyType(QStringLiteral("MANUFACTURER"));
    setTrackIMEI(false);
    setTrackMACAddress(false);
    setIsPerishable(false);
    setSelectedTags({});
    setAdditionalImageFiles({});
    setEditAdditionalImageFiles({});
    setGalleryUrls({});
    setShowAdditionalImages(false);
    if (m_addOns) {
        m_addOns->setAddOns({});
        m_addOns->setIds({});
    }
    clearVariantControllerList();
}

// The rate used to convert between shown and base prices; it is 0 when no rate is chosen and the
// typed one is not a number.
double ProductFormState::formTaxRate() const
{
    const QVariant gstRate = selectedGst().value(QStringLiteral("gst_value"));
    // Validity is tested rather than the value, so a chosen rate of 0 stands and does not fall
    // through to the typed text.
    if (gstRate.isValid())
        return gstRate.toDouble();
    const Json typed = decimalOrNull(gstRateController());
    return typed.is_number() ? typed.get<double>() : 0;
}

// Turns a base price into field text and remembers both under the key, so that basePrice can give
// the exact base back. Without a base the field is empty and nothing is remembered.
QString ProductFormState::shownPrice(const QString &key, std::optional<double> base)
{
    if (!base)
        return {};
    QString text;
    // Uses the tax setting and rate of the loaded product, not the form's current ones, so both
    // must be set before the first call.
    if (m_fillIncludeTax && m_fillRate > 0) {
        const double shown = PriceTaxUtils::displayPriceFromBase(true, m_fillRate, *base);
        text = QString::number(std::round(shown * 100.0) / 100.0, 'g', 12);
    } else {
        text = QString::number(*base, 'g', 12);
    }
    // Rounding to two decimals loses digits: a shown price of 99.999 becomes 100, and the base
    // could not be recovered exactly from that text.
    m_priceFill.insert(key, {text, *base});
    return text;
}

// The inverse of shownPrice, used for the product, its variants and the price categories. Text
// that holds no number comes back as null.
Json ProductFormState::basePrice(const QString &key, const QString &text) const
{
    const Json typed = decimalOrNull(text);
    if (!typed.is_number())
        return typed;
    const bool include = isIncludeTax();
    const double rate = formTaxRate();
    // The remembered base counts only while the text, the tax setting and the rate are all as
    // filled. Opening and saving a product then leaves its price unchanged to the last digit,
    // while changing one of the three leads to a fresh conversion.
    if (auto it = m_priceFill.constFind(key); it != m_priceFill.constEnd() && it->text == text.trimmed() &&
                                              include == m_fillIncludeTax && std::fabs(rate - m_fillRate) < 1e-9)
        return Json(it->base);
    return Json(PriceTaxUtils::basePriceFromDisplay(include, typed.get<double>(), rate));
}

// Builds the part of the body that the form's own fields hold. buildBody in the editor starts from
// it, adds the units, category prices and images, and replaces some entries, among them the stock
// counts and each variant's add-ons.
Json ProductFormState::createProduct() const
{
    Json body = Json::object();
    body["name"] = json::ss(productNameController().trimmed());
    body["description"] = textOrNull(descriptionController());
    body["hsnCode"] = textOrNull(hsnCodeController().trimmed());
    body["barcode"] = textOrNull(barcodeController().trimmed());
    body["storeId"] = json::ss(InventoryRepo::selectedStoreId().value_or(QString()));
    body["productCategoryId"] = productCategoryId();
    // The key must be the one setEditInitialValue filled the field under, or the remembered base
    // is not found.
    body["price"] = basePrice(QStringLiteral("price"), sellingPriceController());
    body["mrp"] = basePrice(QStringLiteral("mrp"), mrpController());
    body["purchasePrice"] = decimalOrNull(purchasePriceController());
    body["lowStockAlertQty"] = decimalOrNull(lowStockAlertController());
    body["wantToManageStock"] = wantToManageStock();
    body["isProductWiseStock"] = variantRows().isEmpty();
    if (wantToManageStock())
        body["currentStockCount"] = decimalOrNull(currentStockController());
    const QVariant gstRate = selectedGst().value(QStringLiteral("gst_value"));
    // A chosen rate wins over the typed one, as in formTaxRate, so the rate sent is the one the
    // prices were converted with. The id on the next line is looked up from this value and so has
    // to follow it.
    body["taxRate"] = gstRate.isValid() ? Json(gstRate.toDouble()) : decimalOrNull(gstRateController());
    body["taxRateId"] = taxRateIdFor(selectedGst(), body["taxRate"]);
    body["isIncludeTax"] = isIncludeTax();
    body["canOverallDiscountApply"] = canOverallDiscountApply();
    body["hideFromMainMenu"] = hideFromMainMenu();
    body["isPerishable"] = isPerishable();
    if (isPerishable())
        body["shelfLife"] = decimalOrNull(shelfLifeController());
    body["tags"] = json::ss(selectedTags().join(QLatin1Char(',')));
    body["requiresSerialNumber"] = requiresSerialNumber();
    body["batchTrackingEnabled"] = batchTrackingEnabled();
    // Batch selection goes out as false while tracking is off, even if its own switch is still on.
    body["allowBatchSelection"] = batchTrackingEnabled() && allowBatchSelection();
    // No warranty is sent as 0 months, which setEditInitialValue reads back as the warranty switch
    // being off.
    body["warrantyPeriodMonths"] = hasWarranty() ? warrantyPeriodMonths() : 0;
    body["warrantyType"] = json::ss(warrantyType());
    body["trackIMEI"] = trackIMEI();
    body["trackMACAddress"] = trackMACAddress();
    body["serialNumberFormat"] = json::ss(serialNumberFormat());
    Json addons = Json::array();
    for (const QVariant &id : m_addOns ? m_addOns->ids() : QVariantList{})
        addons.push_back(id.toLongLong());
    body["addons"] = addons;
    Json variants = Json::array();
    for (const QVariant &rowValue : variantRows()) {
        const QVariantMap row = rowValue.toMap();
        Json v = Json::object();
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        // Only a stored variant carries an id; a row added in the form has 0 and goes out without
        // one.
        if (id != 0)
            v["id"] = id;
        v["name"] = json::ss(row.value(QStringLiteral("name")).toString().trimmed());
        v["description"] = textOrNull(row.value(QStringLiteral("description")).toString());
        // Built from the variant's id exactly as in setEditInitialValue: the row with id 42 looks
        // its price up under v42.price.
        const QString rowKey = QStringLiteral("v%1.").arg(id);
        v["price"] = basePrice(rowKey + QStringLiteral("price"), row.value(QStringLiteral("price")).toString());
        v["mrp"] = basePrice(rowKey + QStringLiteral("mrp"), row.value(QStringLiteral("mrp")).toString());
        v["purchasePrice"] = decimalOrNull(row.value(QStringLiteral("purchasePrice")).toString());
        v["barcode"] = textOrNull(row.value(QStringLiteral("barcode")).toString().trimmed());
        const bool manage = row.value(QStringLiteral("wantToManageStock")).toBool();
        v["wantToManageStock"] = manage;
        // The count is the plain number in the field. The editor's buildBody later replaces it
        // with the converted figure, or removes it for a stored variant in an edit.
        if (manage)
            v["currentStockCount"] = decimalOrNull(row.value(QStringLiteral("stock")).toString());
        const QString unitId = row.value(QStringLiteral("unitId")).toString();
        if (!unitId.isEmpty())
            v["unitId"] = json::ss(unitId);
        // A row without a factor sends no unit at all, as reading the missing key would give 0.
        if (row.contains(QStringLiteral("unitFactor")))
            v["unit"] = row.value(QStringLiteral("unitFactor")).toDouble();
        Json ids = Json::array();
        for (const QVariant &a : row.value(QStringLiteral("addOnIds")).toList())
            ids.push_back(a.toLongLong());
        v["addons"] = ids;
        variants.push_back(std::move(v));
    }
    // Tested before the list is moved into the body, since the moved-from value no longer tells
    // whether there were rows.
    body["haveVariant"] = !variants.empty();
    body["variants"] = std::move(variants);
    return body;
}

// The form's own fields only: the unit, category prices and image list that buildBody adds are not
// in it.
QVariantMap ProductFormState::productBody() const
{
    return json::toVariant(createProduct()).toMap();
}

// Gives nothing when batches are not tracked, and otherwise at least the tracking flag. The save
// reads it before the form is cleared, and keepStockEntry uses it for the first batch of a new
// product.
std::optional<Json> ProductFormState::getBatchDataForStockUpdate() const
{
    if (!batchTrackingEnabled())
        return std::nullopt;
    Json data = Json::object();
    data["enableBatchTracking"] = true;
    // An existing batch settles the matter: the fields typed for a new one are ignored, and
    // keepStockEntry creates no batch when it finds batchId.
    if (selectedBatchId().isValid() && !selectedBatchId().isNull()) {
        data["batchId"] = json::fromQml(selectedBatchId());
        return data;
    }
    // Filling one of these fields is enough to describe a new batch, even if createNewBatch was
    // not switched on. The purchase price is the product's own field, so it counts too.
    const bool typed =
        !batchNumberController().trimmed().isEmpty() || !batchManufacturingDateController().trimmed().isEmpty() ||
        !batchExpiryDateController().trimmed().isEmpty() || !purchasePriceController().trimmed().isEmpty();
    if (createNewBatch() || typed) {
        // Only what was filled goes out (the server names an unnamed batch itself).
        if (const QString number = batchNumberController().trimmed(); !number.isEmpty())
            data["batchNumber"] = json::ss(number);
        // The date that goes out comes from the date value, not from the text beside it. Without a
        // valid date the key is left out, and keepStockEntry then passes no date.
        if (batchExpiryDate().isValid())
            data["expiryDate"] = json::ss(batchExpiryDate().toString(Qt::ISODate));
        if (batchManufacturingDate().isValid())
            data["manufacturingDate"] = json::ss(batchManufacturingDate().toString(Qt::ISODate));
        if (const Json price = decimalOrNull(purchasePriceController()); price.is_number())
            data["purchasePrice"] = price;
    }
    return data;
}

// Fills the form from a stored product. The order matters: clear, then the tax basis, then the
// prices, then the variants, and the product's discount last.
void ProductFormState::setEditInitialValue(const Product &product)
{
    // Has to come first: it empties the variant rows and the remembered prices and resets the two
    // tax values set below.
    clearProductControllers();
    const Product &p = product;
    setProductNameController(p.name.value_or(QString()));
    setDescriptionController(valueText(p.description));
    setHsnCodeController(p.hsnCode.value_or(QString()));
    setBarcodeController(p.barcode.value_or(QString()));
    setLowStockAlertController(shortText(p.lowStockAlertQty));
    // shownPrice works from these two, and basePrice later compares the form's setting and rate
    // with them.
    m_fillIncludeTax = p.isIncludeTax.value_or(false);
    m_fillRate = p.taxRate.value_or(0);
    setSellingPriceController(shownPrice(QStringLiteral("price"), p.price));
    setMrpController(shownPrice(QStringLiteral("mrp"), p.mrp));
    setPurchasePriceController(shortText(p.purchasePrice));
    setCurrentStockController(shortText(p.currentStockCount));
    // With the chosen rate cleared, formTaxRate reads this text, so an untouched form gives the
    // same rate as the fill.
    setGstRateController(shortText(p.taxRate));
    setShelfLifeController(p.shelfLife ? QString::number(*p.shelfLife) : QString());
    setProductCategoryId(int(p.productCategoryId.value_or(0)));
    setWantToManageStock(p.wantToManageStock.value_or(true));
    setIsIncludeTax(p.isIncludeTax.value_or(false));
    setCanOverallDiscountApply(p.canOverallDiscountApply.value_or(true));
    setHideFromMainMenu(p.hideFromMainMenu.value_or(false));
    setIsPerishable(p.isPerishable.value_or(false));
    setRequiresSerialNumber(p.requiresSerialNumber.value_or(false));
    setBatchTrackingEnabled(p.batchTrackingEnabled.value_or(false));
    setAllowBatchSelection(p.allowBatchSelection.value_or(false));
    setTrackIMEI(p.trackIMEI.value_or(false));
    setTrackMACAddress(p.trackMACAddress.value_or(false));
    // A stored 0 switches the warranty off but leaves 12 in the fields, ready if it is switched on
    // again; a missing value means 12 months with warranty. So 0 gives off and 12, and 24 gives on
    // and 24.
    const int months = int(p.warrantyPeriodMonths.value_or(12));
    setHasWarranty(months > 0);
    setWarrantyPeriodMonths(months > 0 ? months : 12);
    setWarrantyMonthsController(QString::number(months > 0 ? months : 12));
    // An empty type keeps the default that the clearing has just set.
    if (const QString type = p.warrantyType.value_or(QString()); !type.isEmpty())
        setWarrantyType(type);
    setSerialNumberFormat(p.serialNumberFormat.value_or(QString()));
    setSerialNumberFormatController(serialNumberFormat());
    setProductImagePath(valueText(p.productImage));
    const QString tags = p.tagsString.value_or(QString());
    // The reverse of the join in createProduct. Empty parts are dropped, so veg,,egg gives two
    // tags.
    setSelectedTags(tags.isEmpty() ? QStringList{} : tags.split(QLatin1Char(','), Qt::SkipEmptyParts));
    QStringList gallery;
    for (const AdditionalProductImage &g : p.gallery.value_or(QList<AdditionalProductImage>{}))
        if (g.imageUrl && !g.imageUrl->isEmpty())
            gallery << *g.imageUrl;
    setGalleryUrls(gallery);
    const QList<Variants> variants = product.variantsValue();
    for (const Variants &v : variants)
        appendVariantRow(variantRow(v));
    QVariantList rows = variantRows();
    // The rows were empty before the loop above, so row i belongs to variant i. This second pass
    // replaces the base prices with the shown ones and remembers each under its variant's key.
    for (int i = 0; i < rows.size() && i < variants.size(); ++i) {
        QVariantMap row = rows[i].toMap();
        const QString rowKey = QStringLiteral("v%1.").arg(variants[i].id.value_or(0));
        row.insert(QStringLiteral("price"), shownPrice(rowKey + QStringLiteral("price"), variants[i].price));
        row.insert(QStringLiteral("mrp"), shownPrice(rowKey + QStringLiteral("mrp"), variants[i].mrp));
        rows[i] = row;
    }
    // One call for the whole list. The rows were read back after being appended, so they already
    // have their draft keys and keep them.
    setVariantRows(rows);
    calculateProductDiscountPercentage();
}

// Adds a row from a variant map that uses the body's names, so currentStockCount becomes stock and
// unit becomes unitFactor. Missing values give empty text, id 0 and a factor of 1, and the prices
// are taken as they are, without tax conversion.
void ProductFormState::addVariantController(const QVariantMap &variant)
{
    const Json v = json::fromQml(variant);
    QVariantMap row;
    row.insert(QStringLiteral("id"), QVariant::fromValue<qint64>(json::lenient::toOptInt(v, "id").value_or(0)));
    row.insert(QStringLiteral("name"), numberText(v, "name"));
    row.insert(QStringLiteral("description"), numberText(v, "description"));
    row.insert(QStringLiteral("price"), numberText(v, "price"));
    row.insert(QStringLiteral("mrp"), numberText(v, "mrp"));
    row.insert(QStringLiteral("purchasePrice"), numberText(v, "purchasePrice"));
    row.insert(QStringLiteral("barcode"), numberText(v, "barcode"));
    row.insert(QStringLiteral("stock"), numberText(v, "currentStockCount"));
    row.insert(QStringLiteral("unitId"), numberText(v, "unitId"));
    row.insert(QStringLiteral("unitFactor"),
               v.contains("unit") && v["unit"].is_number() ? v["unit"].get<double>() : 1.0);
    row.insert(QStringLiteral("wantToManageStock"), flag(v, "wantToManageStock", false));
    row.insert(QStringLiteral("isStockIn"), true);
    row.insert(QStringLiteral("stockInBaseUnit"), false);
    row.insert(QStringLiteral("addOnIds"), QVariantList{});
    appendVariantRow(row);
}

// The row is stored before its discount is worked out, because calculateDiscountPercentage works
// on the stored list. One appended row can therefore announce two changes.
void ProductFormState::appendVariantRow(const QVariantMap &row)
{
    QVariantList rows = variantRows();
    rows.append(row);
    setVariantRows(rows);
    calculateDiscountPercentage(int(rows.size()) - 1);
}

// An index outside the list changes nothing. The remaining rows move up but keep their draft keys.
void ProductFormState::removeVariantController(int index)
{
    QVariantList rows = variantRows();
    if (index < 0 || index >= rows.size())
        return;
    rows.removeAt(index);
    setVariantRows(rows);
}

// Stores the discount in the row as well as returning it. An index outside the list gives 0 and
// leaves the rows alone.
double ProductFormState::calculateDiscountPercentage(int index)
{
    QVariantList rows = variantRows();
    if (index < 0 || index >= rows.size())
        return 0;
    QVariantMap row = rows[index].toMap();
    // Text that is not a number reads as 0, and an MRP of 0 means no discount, so a half-filled
    // row shows 0.
    const double d = discountOf(row.value(QStringLiteral("price")).toString().toDouble(),
                                row.value(QStringLiteral("mrp")).toString().toDouble());
    row.insert(QStringLiteral("discountPercentage"), d);
    rows[index] = row;
    setVariantRows(rows);
    return d;
}

double ProductFormState::calculateProductDiscountPercentage()
{
    const double d = discountOf(sellingPriceController().toDouble(), mrpController().toDouble());
    setDiscountPercentage(d);
    return d;
}

// Makes a 13-digit numeric code: 12 digits drawn from the current time and a check digit weighted
// as in EAN-13. Two calls in the same millisecond give the same code, and nothing here compares it
// with existing barcodes.
QString ProductFormState::generateNumericCode()
{
    const QByteArray hex =
        QCryptographicHash::hash(QByteArray::number(Clock::get().now().toMSecsSinceEpoch()), QCryptographicHash::Sha256)
            .toHex();
    QString digits;
    // Letters of the hex text are skipped and the first 12 decimal digits are kept in order:
    // a3f09c1 would give 3091.
    for (char c : hex)
        if (c >= '0' && c <= '9' && digits.size() < 12)
            digits.append(QLatin1Char(c));
    // A hash with fewer than 12 decimal digits is filled up with zeros, as the sum below reads
    // exactly 12 places.
    while (digits.size() < 12)
        digits.append(QLatin1Char('0'));
    int sum = 0;
    // Weights alternate 1 and 3 from the left. For 400638133393 the sum is 89, so the check digit
    // is 1; the outer remainder turns a result of 10 into 0, as for a sum of 90.
    for (int i = 0; i < 12; ++i)
        sum += (digits[i].unicode() - '0') * (i % 2 ? 3 : 1);
    return digits + QString::number((10 - sum % 10) % 10);
}

// ---- images -----------------------------------------------------------------------------------------

void ProductFormState::setPickedProductImage(const QString &path)
{
    // An empty path means nothing was picked: a message is shown and the current picture stays.
    if (path.isEmpty()) {
        ToastBus::show(LocalString::instance().tr(QStringLiteral("no_img_sel")));
        return;
    }
    setProductImageFile(path);
    // The picked file takes the place of the stored picture, so the stored path is emptied and
    // only one of the two is set.
    setProductImagePath(QString());
}

void ProductFormState::addPickedAdditionalImage(const QString &path, bool isEdit)
{
    if (path.isEmpty()) {
        ToastBus::show(LocalString::instance().tr(QStringLiteral("no_img_sel")));
        return;
    }
    // Files picked in an edit are kept in a list of their own. buildBody sends the gallery first,
    // then the edit's files, then the others.
    QStringList list = isEdit ? editAdditionalImageFiles() : additionalImageFiles();
    list.append(path);
    if (isEdit)
        setEditAdditionalImageFiles(list);
    else
        setAdditionalImageFiles(list);
}

QString ProductFormState::categoryName() const
{
    QString category;
    if (m_categories)
        for (const ProductCategory &c : m_categories->categories())
            if (c.id && *c.id == productCategoryId())
                category = c.name.value_or(QString());
    // The typed name serves when the list is not there, has no category with the chosen id, or
    // gives that category no name.
    if (category.isEmpty())
        category = categoryNameController().trimmed();
    return category;
}

// Gives no value when the name or category is missing or no picture maker is set; only the first
// case shows a message. The result is returned and not put into the form, so the caller has to do
// that.
QCoro::Task<std::optional<QString>> ProductFormState::generateProductImageWithAi(bool additional)
{
    const QString name = productNameController().trimmed();
    const QString category = categoryName();
    if (name.isEmpty() || category.isEmpty()) {
        ToastBus::show(QStringLiteral("Please enter a name and category to generate the product image"));
        co_return std::nullopt;
    }
    if (!aiPicture)
        co_return std::nullopt;
    // Copied before the await: the form may be cleared (or gone) while the picture is made.
    auto make = aiPicture;
    // The arguments are worked out before the wait begins. The last one is the index of the latest
    // additional image: 2 with three picked, -1 with none.
    co_return co_await make(name, category, additional, int(additionalImageFiles().size()) - 1);
}
