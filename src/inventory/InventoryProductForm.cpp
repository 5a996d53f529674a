// The product form the product editor keeps in the inventory controller: its fields, the variant rows,
// the body it sends and the values it is filled from.

#include "catalog/HSNController.h"
#include "catalog/PriceTaxUtils.h"
#include "core/Clock.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "db/DatabaseService.h"
#include "db/daos/GstRatesDao.h"
#include "inventory/InventoryController.h"

#include <QCryptographicHash>
#include <cmath>

namespace {

QString numberText(const Json &obj, const char *key)
{
    if (!obj.is_object() || !obj.contains(key) || obj[key].is_null())
        return {};
    const Json &v = obj[key];
    if (v.is_string())
        return json::qs(v.get<std::string>());
    if (v.is_number_integer())
        return QString::number(v.get<qint64>());
    if (v.is_number())
        return QString::number(v.get<double>(), 'g', 12);
    return {};
}

bool flag(const Json &obj, const char *key, bool fallback)
{
    if (!obj.is_object() || !obj.contains(key) || !obj[key].is_boolean())
        return fallback;
    return obj[key].get<bool>();
}

// A text field's value: null when it holds nothing (an empty text is not sent as a value).
Json textOrNull(const QString &text) { return text.isEmpty() ? Json() : Json(json::ss(text)); }

// Text typed in a number field, or null when it holds no number.
Json decimalOrNull(const QString &text)
{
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
    if (auto *hsn = Registry::instance().tryFind<HSNController>())
        for (const GSTValueModel &g : hsn->gstList())
            if (g.id && !g.id->isEmpty() && g.gst_value && same(*g.gst_value))
                return json::ss(*g.id);
    if (DatabaseService::isDatabaseInitialized()) {
        try {
            for (const GstRateRow &g : GstRatesDao(DatabaseService::database()).getAll())
                if (same(g.gstValue))
                    return json::ss(QString::number(g.serverId));
        } catch (const std::exception &) {
            // No stored rates: the chosen entry's id.
        }
    }
    const QString chosenId = chosen.value(QStringLiteral("id")).toString();
    if (!chosenId.isEmpty() && same(chosen.value(QStringLiteral("gst_value")).toDouble()))
        return json::ss(chosenId.endsWith(QStringLiteral(".0")) ? chosenId.chopped(2) : chosenId);
    return Json();
}

double discountOf(double price, double mrp)
{
    if (mrp <= 0 || price >= mrp)
        return 0;
    return std::round((mrp - price) / mrp * 10000.0) / 100.0;
}

} // namespace

QStringList InventoryController::foodTypeTags() const
{
    return {QStringLiteral("veg"), QStringLiteral("non-veg"), QStringLiteral("egg"), QStringLiteral("special")};
}

void InventoryController::clearVariantControllerList() { setVariantRows({}); }

void InventoryController::clearProductControllers()
{
    for (auto setter : {&InventoryController::setProductNameController, &InventoryController::setDescriptionController,
                        &InventoryController::setHsnCodeController, &InventoryController::setBarcodeController,
                        &InventoryController::setLowStockAlertController,
                        &InventoryController::setSellingPriceController, &InventoryController::setMrpController,
                        &InventoryController::setPurchasePriceController,
                        &InventoryController::setCurrentStockController, &InventoryController::setGstRateController,
                        &InventoryController::setShelfLifeController,
                        &InventoryController::setSerialNumberFormatController,
                        &InventoryController::setCategoryNameController,
                        &InventoryController::setBatchNumberController,
                        &InventoryController::setBatchManufacturingDateController,
                        &InventoryController::setBatchExpiryDateController,
                        &InventoryController::setProductImageFile, &InventoryController::setProductImagePath,
                        &InventoryController::setSerialNumberFormat})
        (this->*setter)(QString());
    setWarrantyMonthsController(QStringLiteral("12"));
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
    setSelectedAddOns({});
    setSelectedAddOnIds({});
    clearVariantControllerList();
}

double InventoryController::formTaxRate() const
{
    const QVariant gstRate = selectedGst().value(QStringLiteral("gst_value"));
    if (gstRate.isValid())
        return gstRate.toDouble();
    const Json typed = decimalOrNull(gstRateController());
    return typed.is_number() ? typed.get<double>() : 0;
}

QString InventoryController::shownPrice(const QString &key, std::optional<double> base)
{
    if (!base)
        return {};
    QString text;
    if (m_fillIncludeTax && m_fillRate > 0) {
        const double shown = PriceTaxUtils::displayPriceFromBase(true, m_fillRate, *base);
        text = QString::number(std::round(shown * 100.0) / 100.0, 'g', 12);
    } else {
        text = QString::number(*base, 'g', 12);
    }
    m_priceFill.insert(key, {text, *base});
    return text;
}

Json InventoryController::basePrice(const QString &key, const QString &text) const
{
    const Json typed = decimalOrNull(text);
    if (!typed.is_number())
        return typed;
    const bool include = isIncludeTax();
    const double rate = formTaxRate();
    if (auto it = m_priceFill.constFind(key); it != m_priceFill.constEnd() && it->text == text.trimmed() &&
                                              include == m_fillIncludeTax && std::fabs(rate - m_fillRate) < 1e-9)
        return Json(it->base);
    return Json(PriceTaxUtils::basePriceFromDisplay(include, typed.get<double>(), rate));
}

Json InventoryController::createProduct() const
{
    Json body = Json::object();
    body["name"] = json::ss(productNameController().trimmed());
    body["description"] = textOrNull(descriptionController());
    body["hsnCode"] = textOrNull(hsnCodeController().trimmed());
    body["barcode"] = textOrNull(barcodeController().trimmed());
    body["storeId"] = json::ss(storeId());
    body["productCategoryId"] = productCategoryId();
    body["price"] = basePrice(QStringLiteral("price"), sellingPriceController());
    body["mrp"] = basePrice(QStringLiteral("mrp"), mrpController());
    body["purchasePrice"] = decimalOrNull(purchasePriceController());
    body["lowStockAlertQty"] = decimalOrNull(lowStockAlertController());
    body["wantToManageStock"] = wantToManageStock();
    body["isProductWiseStock"] = variantRows().isEmpty();
    if (wantToManageStock())
        body["currentStockCount"] = decimalOrNull(currentStockController());
    const QVariant gstRate = selectedGst().value(QStringLiteral("gst_value"));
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
    body["allowBatchSelection"] = batchTrackingEnabled() && allowBatchSelection();
    body["warrantyPeriodMonths"] = hasWarranty() ? warrantyPeriodMonths() : 0;
    body["warrantyType"] = json::ss(warrantyType());
    body["trackIMEI"] = trackIMEI();
    body["trackMACAddress"] = trackMACAddress();
    body["serialNumberFormat"] = json::ss(serialNumberFormat());
    Json addons = Json::array();
    for (const QVariant &id : selectedAddOnIds())
        addons.push_back(id.toLongLong());
    body["addons"] = addons;
    Json variants = Json::array();
    for (const QVariant &rowValue : variantRows()) {
        const QVariantMap row = rowValue.toMap();
        Json v = Json::object();
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        if (id != 0)
            v["id"] = id;
        v["name"] = json::ss(row.value(QStringLiteral("name")).toString().trimmed());
        v["description"] = textOrNull(row.value(QStringLiteral("description")).toString());
        const QString rowKey = QStringLiteral("v%1.").arg(id);
        v["price"] = basePrice(rowKey + QStringLiteral("price"), row.value(QStringLiteral("price")).toString());
        v["mrp"] = basePrice(rowKey + QStringLiteral("mrp"), row.value(QStringLiteral("mrp")).toString());
        v["purchasePrice"] = decimalOrNull(row.value(QStringLiteral("purchasePrice")).toString());
        v["barcode"] = textOrNull(row.value(QStringLiteral("barcode")).toString().trimmed());
        const bool manage = row.value(QStringLiteral("wantToManageStock")).toBool();
        v["wantToManageStock"] = manage;
        if (manage)
            v["currentStockCount"] = decimalOrNull(row.value(QStringLiteral("stock")).toString());
        const QString unitId = row.value(QStringLiteral("unitId")).toString();
        if (!unitId.isEmpty())
            v["unitId"] = json::ss(unitId);
        if (row.contains(QStringLiteral("unitFactor")))
            v["unit"] = row.value(QStringLiteral("unitFactor")).toDouble();
        Json ids = Json::array();
        for (const QVariant &a : row.value(QStringLiteral("addOnIds")).toList())
            ids.push_back(a.toLongLong());
        v["addons"] = ids;
        variants.push_back(std::move(v));
    }
    body["haveVariant"] = !variants.empty();
    body["variants"] = std::move(variants);
    return body;
}

QVariantMap InventoryController::productBody() const { return json::toVariant(createProduct()).toMap(); }

std::optional<Json> InventoryController::getBatchDataForStockUpdate() const
{
    if (!batchTrackingEnabled())
        return std::nullopt;
    Json data = Json::object();
    data["enableBatchTracking"] = true;
    if (selectedBatchId().isValid() && !selectedBatchId().isNull()) {
        data["batchId"] = json::fromQml(selectedBatchId());
        return data;
    }
    const bool typed = !batchNumberController().trimmed().isEmpty() ||
                       !batchManufacturingDateController().trimmed().isEmpty() ||
                       !batchExpiryDateController().trimmed().isEmpty() ||
                       !purchasePriceController().trimmed().isEmpty();
    if (createNewBatch() || typed) {
        // Only what was filled goes out (the server names an unnamed batch itself).
        if (const QString number = batchNumberController().trimmed(); !number.isEmpty())
            data["batchNumber"] = json::ss(number);
        if (batchExpiryDate().isValid())
            data["expiryDate"] = json::ss(batchExpiryDate().toString(Qt::ISODate));
        if (batchManufacturingDate().isValid())
            data["manufacturingDate"] = json::ss(batchManufacturingDate().toString(Qt::ISODate));
        if (const Json price = decimalOrNull(purchasePriceController()); price.is_number())
            data["purchasePrice"] = price;
    }
    return data;
}

void InventoryController::setEditInitialValue(const Product &product)
{
    clearProductControllers();
    const Json p = product.toJson();
    setProductNameController(numberText(p, "name"));
    setDescriptionController(numberText(p, "description"));
    setHsnCodeController(numberText(p, "hsnCode"));
    setBarcodeController(numberText(p, "barcode"));
    setLowStockAlertController(numberText(p, "lowStockAlertQty"));
    m_fillIncludeTax = flag(p, "isIncludeTax", false);
    m_fillRate = json::lenient::toOptDouble(p, "taxRate").value_or(0);
    setSellingPriceController(shownPrice(QStringLiteral("price"), json::lenient::toOptDouble(p, "price")));
    setMrpController(shownPrice(QStringLiteral("mrp"), json::lenient::toOptDouble(p, "mrp")));
    setPurchasePriceController(numberText(p, "purchasePrice"));
    setCurrentStockController(numberText(p, "currentStockCount"));
    setGstRateController(numberText(p, "taxRate"));
    setShelfLifeController(numberText(p, "shelfLife"));
    setProductCategoryId(json::lenient::toOptInt(p, "productCategoryId").value_or(0));
    setWantToManageStock(flag(p, "wantToManageStock", true));
    setIsIncludeTax(flag(p, "isIncludeTax", false));
    setCanOverallDiscountApply(flag(p, "canOverallDiscountApply", true));
    setHideFromMainMenu(flag(p, "hideFromMainMenu", false));
    setIsPerishable(flag(p, "isPerishable", false));
    setRequiresSerialNumber(flag(p, "requiresSerialNumber", false));
    setBatchTrackingEnabled(flag(p, "batchTrackingEnabled", false));
    setAllowBatchSelection(flag(p, "allowBatchSelection", false));
    setTrackIMEI(flag(p, "trackIMEI", false));
    setTrackMACAddress(flag(p, "trackMACAddress", false));
    const int months = int(json::lenient::toOptInt(p, "warrantyPeriodMonths").value_or(12));
    setHasWarranty(months > 0);
    setWarrantyPeriodMonths(months > 0 ? months : 12);
    setWarrantyMonthsController(QString::number(months > 0 ? months : 12));
    if (const QString type = numberText(p, "warrantyType"); !type.isEmpty())
        setWarrantyType(type);
    setSerialNumberFormat(numberText(p, "serialNumberFormat"));
    setSerialNumberFormatController(serialNumberFormat());
    setProductImagePath(numberText(p, "productImage"));
    const QString tags = numberText(p, "tags");
    setSelectedTags(tags.isEmpty() ? QStringList{} : tags.split(QLatin1Char(','), Qt::SkipEmptyParts));
    QStringList gallery;
    if (p.contains("gallery") && p["gallery"].is_array())
        for (const Json &g : p["gallery"])
            if (const QString url = numberText(g, "imageUrl"); !url.isEmpty())
                gallery << url;
    setGalleryUrls(gallery);
    for (const Variants &v : product.variantsValue())
        addVariantController(json::toVariant(v.toJson()).toMap());
    QVariantList rows = variantRows();
    const QList<Variants> variants = product.variantsValue();
    for (int i = 0; i < rows.size() && i < variants.size(); ++i) {
        QVariantMap row = rows[i].toMap();
        const QString rowKey = QStringLiteral("v%1.").arg(variants[i].id.value_or(0));
        row.insert(QStringLiteral("price"), shownPrice(rowKey + QStringLiteral("price"), variants[i].price));
        row.insert(QStringLiteral("mrp"), shownPrice(rowKey + QStringLiteral("mrp"), variants[i].mrp));
        rows[i] = row;
    }
    setVariantRows(rows);
    calculateProductDiscountPercentage();
}

void InventoryController::addVariantController(const QVariantMap &variant)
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
    row.insert(QStringLiteral("unitFactor"), v.contains("unit") && v["unit"].is_number() ? v["unit"].get<double>() : 1.0);
    row.insert(QStringLiteral("wantToManageStock"), flag(v, "wantToManageStock", false));
    row.insert(QStringLiteral("isStockIn"), true);
    row.insert(QStringLiteral("stockInBaseUnit"), false);
    row.insert(QStringLiteral("addOnIds"), QVariantList{});
    QVariantList rows = variantRows();
    rows.append(row);
    setVariantRows(rows);
    calculateDiscountPercentage(int(rows.size()) - 1);
}

void InventoryController::removeVariantController(int index)
{
    QVariantList rows = variantRows();
    if (index < 0 || index >= rows.size())
        return;
    rows.removeAt(index);
    setVariantRows(rows);
}

double InventoryController::calculateDiscountPercentage(int index)
{
    QVariantList rows = variantRows();
    if (index < 0 || index >= rows.size())
        return 0;
    QVariantMap row = rows[index].toMap();
    const double d = discountOf(row.value(QStringLiteral("price")).toString().toDouble(),
                                row.value(QStringLiteral("mrp")).toString().toDouble());
    row.insert(QStringLiteral("discountPercentage"), d);
    rows[index] = row;
    setVariantRows(rows);
    return d;
}

double InventoryController::calculateProductDiscountPercentage()
{
    const double d = discountOf(sellingPriceController().toDouble(), mrpController().toDouble());
    setDiscountPercentage(d);
    return d;
}

QString InventoryController::generateNumericCode()
{
    const QByteArray hex = QCryptographicHash::hash(QByteArray::number(Clock::get().now().toMSecsSinceEpoch()),
                                                    QCryptographicHash::Sha256)
                               .toHex();
    QString digits;
    for (char c : hex)
        if (c >= '0' && c <= '9' && digits.size() < 12)
            digits.append(QLatin1Char(c));
    while (digits.size() < 12)
        digits.append(QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits[i].unicode() - '0') * (i % 2 ? 3 : 1);
    return digits + QString::number((10 - sum % 10) % 10);
}
