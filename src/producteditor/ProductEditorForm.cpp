/*
 * Holds the logic behind the product add/edit screen: it loads a product, a queued payload or
 * blank defaults into the form state, validates what was typed, and starts the background work for
 * units, categories, images and labels. open() picks one of three modes, and fillFromProduct()
 * spreads a product over the form state, the add-on selection and the price-category map; close()
 * resets much of that again. Variant rows are plain maps that are copied, changed and written back
 * whole. Price-category keys contain the row number, so rows and keys have to move together. Slow
 * work runs in detached coroutines that hold guarded pointers, since the screen can be gone when
 * they resume.
 */
#include "producteditor/ProductEditorForm.h"
#include "producteditor/ProductEditorText.h"

#include "billingscreen/BillingRules.h"
#include "addons/AddOnsController.h"
#include "addons/AddOnSelection.h"
#include "catalog/CatalogCategories.h"
#include "catalog/CatalogListing.h"
#include "catalog/CatalogUnits.h"
#include "catalog/BatchRepo.h"
#include "catalog/UnitHelper.h"
#include "core/Navigator.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "catalog/HSNController.h"
#include "catalog/InventoryRepo.h"
#include "db/DatabaseService.h"
#include "catalog/LocalProductRepository.h"
#include "db/daos/UnitsDao.h"
#include "i18n/LocalString.h"
#include "printing/PaperSizePrintController.h"
#include "products/ProductCardRules.h"
#include "shell/HomeController.h"
#include "sync/SyncSupport.h"
#include "ui/NumberRules.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QSet>
#include <QTimer>
#include <cmath>

namespace producteditortext {

QString trKey(const char *key) { return LocalString::instance().tr(QString::fromLatin1(key)); }

// Turns an id into text that can be compared with other ids, whether it arrived as a number or a
// string. Invalid and null values give an empty string, which callers read as "no id".
QString idText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    // A whole double is printed as an integer, so 42.0 becomes "42" and a long id does not end up
    // in exponent form.
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == std::floor(d))
            return QString::number(qint64(d));
    }
    return v.toString();
}

QString unitName(const QVariantMap &unit) { return unit.value(QStringLiteral("unit_name")).toString(); }

// Reads the text by the named "signedAmount" rule, whereas number() below only parses.
std::optional<double> figure(const QString &text)
{
    return numberrules::read(text, numberrules::named(QStringLiteral("signedAmount")));
}

// Parses trimmed text without any field rule. Blank or malformed text gives nullopt, so each
// caller chooses its own fallback, often 0.
std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace producteditortext

using namespace producteditortext;

namespace {

// Writes whole numbers with one decimal, so 12 becomes "12.0" while 2.5 stays "2.5". The 1e15
// bound keeps the cast to qint64 in range; larger values take the general format.
QString plainDecimal(double v)
{
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v)) + QStringLiteral(".0");
    return QString::number(v, 'g', 15);
}

// An empty map becomes a null Json rather than an empty object.
Json unitJson(const QVariantMap &unit) { return unit.isEmpty() ? Json() : json::fromQml(unit); }

// A stored price as the form shows it: 95, 12.5.
QString priceText(const Json &v)
{
    if (v.is_number())
        return QString::number(v.get<double>(), 'g', 12);
    // Strings are shown unchanged; null, objects and other kinds become an empty field.
    return v.is_string() ? json::qs(v.get<std::string>()) : QString();
}

// A mapped add-on as the form shows it: the store's master fills what the product's copy lacks.
QVariantMap addOnEntry(const AddOn &a)
{
    QVariantMap m = json::toVariant(a.toJson()).toMap();
    // A copy that carries its own name is used as it is; the master list is searched only for a
    // nameless one.
    if (a.name && !a.name->isEmpty())
        return m;
    if (auto *addOns = Registry::instance().tryFind<AddOnsController>())
        for (const AddOn &master : addOns->allAddOnList())
            if (master.id && a.id && *master.id == *a.id) {
                m.insert(QStringLiteral("name"), master.name.value_or(QString()));
                // The product's own price wins over the master's. If neither has one, the entry
                // carries no price from here.
                if (!a.price && master.price)
                    m.insert(QStringLiteral("price"), *master.price);
            }
    return m;
}

QVariantMap unitMap(const UnitModel &u) { return json::toVariant(u.toJson()).toMap(); }

qint64 addOnId(const QVariant &addOn) { return addOn.toMap().value(QStringLiteral("id")).toLongLong(); }

// Add-ons without a usable id read as 0 and are left out, so the result can be shorter than the
// list it came from.
QVariantList idsOf(const QVariantList &addOns)
{
    QVariantList ids;
    for (const QVariant &a : addOns)
        if (const qint64 id = addOnId(a); id != 0)
            ids.append(id);
    return ids;
}

// Every argument is taken by value so that it lives in the coroutine's frame; printLabels() has
// returned long before the print job finishes.
QCoro::Task<> printDetached(QPointer<PaperSizePrintController> printer, QString mode, LabelProduct label, QString copies,
                            std::optional<LabelVariant> variant)
{
    // No layout given: the label designer's (named, not defaulted inside the co_await: GCC 12).
    const std::optional<LabelSettings> layout;
    if (printer) {
        const auto outcome = co_await printer->startPrintingBarcodeExactMain(mode, label, copies, variant, layout);
        // A failed send is told by the dispatcher itself (with Retry in the failures bar).
        if (outcome.kind != PaperSizePrintController::LabelOutcome::Failed)
            ToastBus::showAsSent(outcome.message);
    }
}

} // namespace

// Uses the services registered with the application; the other constructor takes them from the
// caller.
ProductEditorForm::ProductEditorForm(QObject *parent) : ProductEditorForm(ProductEditorServices::registered(), parent) {}

ProductEditorForm::ProductEditorForm(ProductEditorServices services, QObject *parent)
    : QObject(parent), m_s(std::move(services))
{
}

QObject *ProductEditorForm::fields() const { return m_s.form.data(); }
QObject *ProductEditorForm::listing() const { return m_s.listing.data(); }
// The lists object hangs off the form state, so without a form there is none to hand out.
QObject *ProductEditorForm::inventory() const { return m_s.form ? m_s.form->lists() : nullptr; }
QObject *ProductEditorForm::addOnSelection() const { return m_s.addOns; }

QString ProductEditorForm::title() const { return isEdit() ? trKey("edit_product") : trKey("add_product"); }

UnitList ProductEditorForm::units() const { return m_s.units ? m_s.units->units() : UnitList{}; }

QList<PriceCategory> ProductEditorForm::priceCategoryList() const
{
    QList<PriceCategory> out;
    if (m_s.priceCategories)
        out = m_s.priceCategories->priceCategories();
    return out;
}

// Returns a copy. Changing it has no effect until the list goes back through setVariantRows(),
// which is the pattern the row methods below follow.
QVariantList ProductEditorForm::rows() const { return m_s.form ? m_s.form->variantRows() : QVariantList{}; }

// ---- opening and closing --------------------------------------------------------------------------

void ProductEditorForm::open(const QVariant &arguments)
{
    // Without a form state there is nothing to fill, so even the mode flags stay as they were.
    if (!m_s.form)
        return;
    // The arguments come either as a list of product and edit flag, or as a map with named
    // entries. Both are brought to the map form, so the code below reads only names.
    QVariantMap args;
    if (arguments.typeId() == QMetaType::QVariantList) {
        const QVariantList list = arguments.toList();
        if (!list.isEmpty())
            args.insert(QStringLiteral("product"), list.value(0));
        if (list.size() > 1)
            args.insert(QStringLiteral("isEdit"), list.value(1));
    } else {
        args = arguments.toMap();
    }
    const QVariantMap productArg = args.value(QStringLiteral("product")).toMap();
    // Edit mode needs a flag and a product that is not empty; a flag alone falls through to
    // correction or new.
    const bool edit = (args.value(QStringLiteral("isEdit")).toBool() || args.value(QStringLiteral("edit")).toBool()) &&
                      !productArg.isEmpty();
    // Correction reopens a queued write. It needs both the payload and the id of the pending
    // operation, and edit mode takes precedence over it.
    const bool correction = !edit && args.contains(QStringLiteral("syncPayload")) &&
                            args.value(QStringLiteral("pendingOperationId")).isValid();
    // The mode is set before anything is filled, because fillFromProduct() asks isEdit() to decide
    // how the stock fields are shown.
    setIsEdit(edit);
    setIsCorrection(correction);
    setIsFactorySynced(edit && args.value(QStringLiteral("isFactorySynced")).toBool());
    setIsStockIn(true);
    const Json record = edit ? json::fromQml(productArg) : Json::object();
    // Outside edit mode the bound product is emptied, so the id of the product opened before
    // cannot leak into price keys or the stock figure.
    setProduct(edit ? json::toVariant(record).toMap() : QVariantMap{});
    Q_EMIT modeChanged();

    // Units and price categories load in the background, so the fill below may run before they
    // arrive. fillFromProduct() allows for store units that are not there yet.
    if (m_s.units)
        kvsync::startDetached(m_s.units->reload(false), QStringLiteral("Unit list"));
    if (m_s.priceCategories)
        kvsync::startDetached(m_s.priceCategories->load(false), QStringLiteral("Price categories"));
    if (auto *hsn = Registry::instance().tryFind<HSNController>())
        hsn->getAllHSN(QString());

    // Drops the stock record of the previous product. Until a new one is set, currentStockValue()
    // falls back to the product itself.
    setStockProduct({});
    if (edit) {
        // Only a positive id can be looked up; a product without one keeps the stock it was passed
        // with.
        if (const qint64 id = json::lenient::toInt(record, "id"); id > 0)
            kvsync::startDetached(refreshStock(QPointer<ProductEditorForm>(this), id), QStringLiteral("Editor stock"));
        try {
            const Product p = Product::fromJson(record);
            fillFromProduct(p);
            // Factory products are recognised by their tag; the caller's flag or the tag both count.
            for (const QString &tag : p.tagsList())
                if (tag.trimmed().toLower() == QLatin1String("milk_distribution"))
                    setIsFactorySynced(true);
        } catch (const std::exception &e) {
            // Never an editor bound to one product showing (and saving) another one's fields.
            qWarning().noquote() << "❌ Product editor: the product cannot be read: " + QString::fromUtf8(e.what());
            // The fill may have stopped halfway, so the fields, the category prices and the bound
            // product are all cleared together.
            m_s.form->clearProductControllers();
            clearPriceCategoryPrices();
            setProduct({});
            ToastBus::show(QStringLiteral("The product cannot be opened"));
            // The zero timer lets open() return to its caller before the screen is asked to close.
            // Passing this as context cancels the call if the form is destroyed first.
            QTimer::singleShot(0, this, [this] { Q_EMIT closeRequested(); });
        }
        return;
    }
    if (correction) {
        // The operation id is stored on the form state so that the corrected product stays tied to
        // the queued operation; close() clears it again.
        m_s.form->setFailedSyncOperationId(args.value(QStringLiteral("pendingOperationId")));
        QVariant payload = args.value(QStringLiteral("syncPayload"));
        // The payload may be JSON text or an already decoded map. Anything that does not end up as
        // an object is replaced by an empty one below.
        Json p = payload.typeId() == QMetaType::QString ? json::parse(payload.toString()) : json::fromQml(payload);
        try {
            const Product rebuilt = CatalogWrites::productFromSyncPayload(p.is_object() ? p : Json::object());
            fillFromProduct(rebuilt);
            // A correction has no stored product behind it, so none stays bound and its price keys
            // use "0" as the product part.
            setProduct({});
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Product editor: the queued payload cannot be read: " + QString::fromUtf8(e.what());
        }
        return;
    }
    resetNewProductDefaults();
}

// Runs for a product that is neither an edit nor a correction. It uses m_s.form without a check of
// its own, relying on open() having made it.
void ProductEditorForm::resetNewProductDefaults()
{
    // Whatever the caller prefilled (a catalogue item) stays; the stock and tracking options start fresh.
    m_s.form->setWantToManageStock(false);
    m_s.form->setRequiresSerialNumber(false);
    m_s.form->setAllowBatchSelection(false);
    m_s.form->setBatchTrackingEnabled(false);
    m_s.form->setTrackIMEI(false);
    m_s.form->setTrackMACAddress(false);
    m_s.form->setSerialNumberFormat(QString());
    m_s.form->setSerialNumberFormatController(QString());
    m_s.form->setHasWarranty(true);
    // The warranty length is kept twice, as a number and as the text of its field, so a new
    // default has to change both this line and the controller text below.
    m_s.form->setWarrantyPeriodMonths(12);
    m_s.form->setWarrantyType(QStringLiteral("MANUFACTURER"));
    m_s.form->setWarrantyMonthsController(QStringLiteral("12"));
    const auto *home = Registry::instance().tryFind<HomeController>();
    // Without a home controller the tax rate starts at 0 and the unit at an empty map, so the form
    // still opens.
    const double rate = home ? home->defaultTaxRate() : 0;
    chooseGst({{QStringLiteral("gst_name"), QStringLiteral("GST ") + QString::number(rate)},
               {QStringLiteral("gst_value"), rate}});
    QVariantMap unit = home ? home->defaultUnit().toMap() : QVariantMap{};
    setSelectedUnit(unit);
    clearPriceCategoryPrices();
}

// Spreads a product over the form state, the add-on selection and the category prices. open() uses
// it for edits and corrections alike, and isEdit() makes the difference in the stock fields.
void ProductEditorForm::fillFromProduct(const Product &p)
{
    // This has to come first: the lines below refine what it fills in, and the variant loop reads
    // the rows back from the form state.
    m_s.form->setEditInitialValue(p);
    m_s.form->setWantToManageStock(p.wantToManageStockValue());
    // The stock field of an edited product holds a change; the current figure is shown beside it.
    if (isEdit())
        m_s.form->setCurrentStockController(QString());
    // A missing rate counts as 0. With a rate of 18 the chosen entry is named "GST 18" and carries
    // the product's own tax rate id.
    const double rate = p.taxRate.value_or(0);
    chooseGst({{QStringLiteral("gst_name"), QStringLiteral("GST ") + QString::number(rate)},
               {QStringLiteral("gst_value"), rate},
               {QStringLiteral("id"), p.taxRateId.value_or(QString())}});
    m_s.form->setGstRateController(QString::number(rate));
    // The category name comes from the product's detail when present; otherwise it is looked up by
    // id among the loaded categories. With no match the name field is not touched here.
    if (p.productCategory && p.productCategory->name)
        m_s.form->setCategoryNameController(*p.productCategory->name);
    else
        for (const ProductCategory &c : m_s.categories ? m_s.categories->categories() : QList<ProductCategory>{})
            if (c.id && p.productCategoryId && *c.id == *p.productCategoryId)
                m_s.form->setCategoryNameController(c.name.value_or(QString()));
    // The unit: the product's detail, else the store unit of its id or name.
    QVariantMap unit;
    // The product's own unit detail wins. The loop after it changes something only while the unit
    // is still empty, so the first store unit that matches by id or by name is kept.
    if (p.unitModel)
        unit = unitMap(*p.unitModel);
    for (const UnitModel &u : units())
        if (unit.isEmpty() && ((p.unitId && u.id == p.unitId) ||
                               (p.unitName && u.unit_name && u.unit_name->compare(*p.unitName, Qt::CaseInsensitive) == 0)))
            unit = unitMap(u);
    // Before the store's units have loaded (the first session) only built-in units, without ids, match:
    // the product's own unit id stays, so an unchanged edit does not clear it.
    const QString ownUnitId = p.unitId.value_or(QString()).trimmed();
    if (!ownUnitId.isEmpty() && idText(unit.value(QStringLiteral("id"))).isEmpty()) {
        // Nothing matched at all, so a minimal unit is built from the product's own name and
        // factor, with 1 as the default factor.
        if (unit.isEmpty()) {
            unit.insert(QStringLiteral("unit_name"), p.unitName.value_or(QString()));
            unit.insert(QStringLiteral("unit"), p.unit.value_or(1.0));
        }
        // The id is attached only if the names agree, ignoring case. With unit id "42" and name
        // "Piece", a built-in "piece" gets id "42", while a differently named unit does not. A
        // product without a unit name passes, since the name is then compared with itself.
        if (unitName(unit).compare(p.unitName.value_or(unitName(unit)), Qt::CaseInsensitive) == 0)
            unit.insert(QStringLiteral("id"), ownUnitId);
    }
    setSelectedUnit(unit);
    // The product's own add-ons.
    QVariantList addOns;
    for (const AddOn &a : p.addons.value_or(QList<AddOn>{}))
        addOns.append(addOnEntry(a));
    if (m_s.addOns) {
        // The list and its ids are separate fields of the selection and are always set as a pair
        // here.
        m_s.addOns->setAddOns(addOns);
        m_s.addOns->setIds(idsOf(addOns));
    }
    // Price-category prices as the customer sees them (the stored ones are base prices).
    QVariantMap prices;
    // Turns one stored price into field text. Numbers, and strings that parse as numbers, go
    // through shownPrice() under a key starting with "pc."; any other text is shown as stored.
    auto shown = [&](const QString &key, const Json &v) {
        const std::optional<double> n = v.is_number() ? std::optional<double>(v.get<double>()) : number(priceText(v));
        return n ? m_s.form->shownPrice(QStringLiteral("pc.") + key, n) : priceText(v);
    };
    const QMap<QString, Json> own = p.additionalPrice();
    for (auto it = own.cbegin(); it != own.cend(); ++it)
        prices.insert(it.key(), shown(it.key(), it.value()));
    // The product part of the row keys. It must follow the same format as variantPriceKey(), or
    // the prices inserted here would not be found when the screen asks for them.
    const QString pid = p.id ? QString::number(*p.id) : QStringLiteral("0");
    // Variant rows: their add-ons, units and prices.
    QVariantList list = rows();
    const QList<Variants> variants = p.variantsValue();
    // Rows and variants are paired by position, so both must be in the same order. The loop ends
    // with the shorter list.
    for (int i = 0; i < list.size() && i < variants.size(); ++i) {
        QVariantMap row = list[i].toMap();
        const Variants &v = variants[i];
        QVariantList rowAddOns;
        for (const AddOn &a : v.addons.value_or(QList<AddOn>{}))
            rowAddOns.append(addOnEntry(a));
        row.insert(QStringLiteral("addOns"), rowAddOns);
        row.insert(QStringLiteral("addOnIds"), idsOf(rowAddOns));
        for (const UnitModel &u : units())
            if (v.unitId && u.id == v.unitId)
                row.insert(QStringLiteral("unit"), unitMap(u));
        // As for the product itself, an edited row's stock field holds a change. The known count
        // moves to "storedStock" and the field starts empty.
        if (isEdit()) {
            row.insert(QStringLiteral("storedStock"), v.currentStockCount.value_or(0));
            row.insert(QStringLiteral("stock"), QString());
        }
        const QMap<QString, Json> rowPrices = v.additionalPrice();
        for (auto it = rowPrices.cbegin(); it != rowPrices.cend(); ++it) {
            // Product 7, row 1 and category 3 give the key "7_1_3".
            const QString key = pid + QLatin1Char('_') + QString::number(i) + QLatin1Char('_') + it.key();
            prices.insert(key, shown(key, it.value()));
        }
        list[i] = row;
    }
    // The rows were changed in a copy; this single write makes all of them take effect.
    m_s.form->setVariantRows(list);
    setPriceCategoryPrices(prices);
    // Shelf life is filled in only for perishable products that have one.
    if (p.isPerishable.value_or(false) && p.shelfLife)
        m_s.form->setShelfLifeController(QString::number(*p.shelfLife));
}

void ProductEditorForm::clearPriceCategoryPrices() { setPriceCategoryPrices({}); }

void ProductEditorForm::close()
{
    // The form state stays alive after the screen closes, so whatever is not reset here is still
    // there when the next product opens.
    if (!m_s.form)
        return;
    // Only a correction has set an operation id, so only then is it cleared.
    if (isCorrection())
        m_s.form->setFailedSyncOperationId(QVariant());
    m_s.form->setProductImageFile(QString());
    m_s.form->setProductImagePath(QString());
    if (m_s.addOns) {
        m_s.addOns->setAddOns({});
        m_s.addOns->setIds({});
    }
    m_s.form->setAdditionalImageFiles({});
    m_s.form->setEditAdditionalImageFiles({});
    m_s.form->setShowAdditionalImages(false);
    m_s.form->setHideFromMainMenu(false);
    m_s.form->setCanOverallDiscountApply(true);
    m_s.form->setIsIncludeTax(false);
    m_s.form->setWantToManageStock(true);
    clearPriceCategoryPrices();
    setProduct({});
}

// Checks the whole form and returns messages by field key; an empty map means that nothing was
// refused. Keys look like "price", "priceCategory.3" or "variant.0.stock", with rows counted from
// 0.
QVariantMap ProductEditorForm::formErrors() const
{
    QVariantMap e;
    if (!m_s.form)
        return e;
    // Validators answer with an empty string when the value is acceptable, so only real messages
    // enter the map.
    auto put = [&](const QString &field, const QString &message) {
        if (!message.isEmpty())
            e.insert(field, message);
    };
    const ProductFormState &f = *m_s.form;
    put(QStringLiteral("name"), validateName(f.productNameController()));
    put(QStringLiteral("category"), validateCategory(f.categoryNameController()));
    const QVariantList list = rows();
    // The product's own prices are checked only when there are no variant rows; otherwise each row
    // is checked for its own prices further down.
    if (list.isEmpty()) {
        // A price the number fields' rule refuses is said as its field says it, naming the field.
        auto named = [](const QString &text, const char *key, const QString &otherwise) {
            // Blank text skips the number rule and leaves the verdict to the field's validator,
            // which is passed in as the fallback message.
            const QString why = text.trimmed().isEmpty()
                                    ? QString()
                                    : numberrules::error(text, trKey(key), numberrules::named(QStringLiteral("amountOrZero")));
            return why.isEmpty() ? otherwise : why;
        };
        put(QStringLiteral("mrp"), named(f.mrpController(), "bk_mrp", validateMrp(f.mrpController())));
        put(QStringLiteral("price"), named(f.sellingPriceController(), "disc_price",
                                           validateDiscountedPrice(f.sellingPriceController(), f.mrpController())));
        put(QStringLiteral("purchasePrice"),
            named(f.purchasePriceController(), "bk_purchase_price", validateAmount(f.purchasePriceController())));
    }
    const QVariantMap categoryPrices = priceCategoryPrices();
    for (auto it = categoryPrices.cbegin(); it != categoryPrices.cend(); ++it)
        put(QStringLiteral("priceCategory.") + it.key(), validateAmount(it.value().toString()));
    // The other figures of the form, each by its field's rule and naming it, whatever screen typed them.
    auto ruled = [&](const QString &key, const QString &text, const char *name, const char *rule) {
        // A blank field is accepted here; the rule applies only to something that was typed.
        if (!text.trimmed().isEmpty())
            put(key, numberrules::error(text, trKey(name), numberrules::named(QLatin1String(rule))));
    };
    ruled(QStringLiteral("gst"), f.gstRateController(), "GST Tax Rate", "percent");
    ruled(QStringLiteral("warranty"), f.warrantyMonthsController(), "Warranty Period (Months)", "count");
    // Stock fields count only while stock is managed, so text left in them after switching it off
    // does not block the form.
    if (f.wantToManageStock()) {
        put(QStringLiteral("stock"), validateStock(f.currentStockController()));
        put(QStringLiteral("lowStock"), validateLowStock(f.lowStockAlertController()));
    }
    if (f.isPerishable())
        put(QStringLiteral("shelfLife"), validateShelfLife(f.shelfLifeController()));
    for (int i = 0; i < list.size(); ++i) {
        const QVariantMap row = list[i].toMap();
        const QString prefix = QStringLiteral("variant.%1.").arg(i);
        put(prefix + QStringLiteral("name"), validateVariantName(row.value(QStringLiteral("name")).toString()));
        put(prefix + QStringLiteral("mrp"), validateVariantMrp(row.value(QStringLiteral("mrp")).toString()));
        put(prefix + QStringLiteral("price"), validateVariantPrice(row.value(QStringLiteral("price")).toString(),
                                                                   row.value(QStringLiteral("mrp")).toString()));
        put(prefix + QStringLiteral("purchasePrice"), validateAmount(row.value(QStringLiteral("purchasePrice")).toString()));
        // Each row has its own stock switch, separate from the product's.
        if (row.value(QStringLiteral("wantToManageStock")).toBool())
            put(prefix + QStringLiteral("stock"), validateStock(row.value(QStringLiteral("stock")).toString()));
    }
    return e;
}

// ---- prices ---------------------------------------------------------------------------------------

double ProductEditorForm::discountPercent(const QString &mrp, const QString &price)
{
    if (mrp.trimmed().isEmpty() || price.trimmed().isEmpty())
        return 0;
    // Text that does not parse counts as 0. MRP 200 with price 150 gives 25, and a price above the
    // MRP gives a negative figure: 100 and 120 give -20.
    const double m = number(mrp).value_or(0), p = number(price).value_or(0);
    // No MRP to compare with: no discount (never a division by zero).
    if (m <= 0)
        return 0;
    const double d = (m - p) / m * 100.0;
    return std::isfinite(d) ? d : 0;
}

QString ProductEditorForm::discountBadge(const QString &mrp, const QString &price, int decimals)
{
    const double d = discountPercent(mrp, price);
    return QString::number(d, 'f', std::max(0, decimals)) + (decimals > 0 ? QStringLiteral("% ") : QStringLiteral("% ")) +
           trKey("off");
}

// Converts a typed price between its tax-included and tax-excluded form by way of the base price.
// At a rate of 18, "118" going from included to excluded becomes "100", and "99" going the other
// way becomes "116.82".
QString ProductEditorForm::reexpressPrice(const QString &text, bool wasIncluded, bool isIncluded, double rate)
{
    const auto v = number(text);
    // Text that is not a number is handed back untouched, so a half-typed entry is not lost.
    if (!v)
        return text;
    const double base = wasIncluded && rate > 0 ? *v * 100.0 / (100.0 + rate) : *v;
    // Rounding to two decimals happens before the whole-number test, so tiny binary remainders do
    // not turn "100" into "100.00".
    const double shown = std::round((isIncluded && rate > 0 ? base + base * rate / 100.0 : base) * 100.0) / 100.0;
    if (std::fabs(shown - std::round(shown)) < 0.000001)
        return QString::number(qint64(std::round(shown)));
    return QString::number(shown, 'f', 2);
}

void ProductEditorForm::setIncludeTax(bool included)
{
    if (!m_s.form)
        return;
    // The old setting is read before it is overwritten, because the conversion needs both the old
    // and the new one.
    const bool previous = m_s.form->isIncludeTax();
    m_s.form->setIsIncludeTax(included);
    // Without a change the prices must not be converted; even a neutral pass would reformat the
    // text, for example "10.0" to "10".
    if (previous == included)
        return;
    const double rate = m_s.form->selectedGst().value(QStringLiteral("gst_value")).toDouble();
    QVariantMap prices = priceCategoryPrices();
    for (auto it = prices.begin(); it != prices.end(); ++it)
        it.value() = reexpressPrice(it.value().toString(), previous, included, rate);
    setPriceCategoryPrices(prices);
}

// Builds the key of a row's category price: product id, row and category id joined by underscores.
// A product without an id uses "0", so row 2 and category 5 give "0_2_5".
QString ProductEditorForm::variantPriceKey(int row, const QVariant &categoryId) const
{
    const QString pid = idText(product().value(QStringLiteral("id")));
    return (pid.isEmpty() ? QStringLiteral("0") : pid) + QLatin1Char('_') + QString::number(row) + QLatin1Char('_') +
           idText(categoryId);
}

QString ProductEditorForm::priceCategoryPrice(const QString &key) const
{
    // An unknown key gives an empty string, which the screen can show as a blank field.
    return priceCategoryPrices().value(key).toString();
}

void ProductEditorForm::setPriceCategoryPrice(const QString &key, const QString &text)
{
    QVariantMap prices = priceCategoryPrices();
    prices.insert(key, text);
    setPriceCategoryPrices(prices);
}

QVariantList ProductEditorForm::activePriceCategories() const
{
    QVariantList out;
    for (const PriceCategory &p : priceCategoryList()) {
        // The status is read from the JSON form and must be exactly "ACTIVE"; a category without a
        // status is left out.
        const QVariant v = json::toVariant(p.toJson());
        if (v.toMap().value(QStringLiteral("status")).toString() == QLatin1String("ACTIVE"))
            out.append(v);
    }
    return out;
}

bool ProductEditorForm::hasActivePriceCategory() const { return !activePriceCategories().isEmpty(); }

void ProductEditorForm::chooseCategory(const QVariantMap &category)
{
    if (!m_s.form)
        return;
    m_s.form->setCategoryNameController(category.value(QStringLiteral("name")).toString());
    // A category without an id sets 0 here.
    m_s.form->setProductCategoryId(category.value(QStringLiteral("id")).toLongLong());
    m_s.form->toggleBottomSheet(false);
}

// The return value tells only whether the request was started. The form receives the new category
// later, in addCategoryDetached(), and only if the write succeeds.
bool ProductEditorForm::addCategory(const QString &name)
{
    if (!Utils::checkForPermission(QStringLiteral("category"), QStringLiteral("add"))) {
        ToastBus::show(QStringLiteral("Permission Denied"));
        return false;
    }
    kvsync::startDetached(addCategoryDetached(QPointer<ProductEditorForm>(this), name), QStringLiteral("Category add"));
    return true;
}

QCoro::Task<> ProductEditorForm::addCategoryDetached(QPointer<ProductEditorForm> form, QString name)
{
    if (!form || !form->m_s.form || !form->m_s.categories)
        co_return;
    // The form state and the category list are taken out up front, because the form object may be
    // destroyed during the await; it is not used after that point.
    QPointer<ProductFormState> state = form->m_s.form;
    QPointer<CatalogCategories> categories = form->m_s.categories;
    // A blank name is shown as "Others", while add() receives the name as typed.
    const QString shown = name.trimmed().isEmpty() ? QStringLiteral("Others") : name.trimmed();
    const CatalogWriteResult r = co_await categories->add(name);
    // On failure, or without a new id, the category chosen before stays in place.
    if (!state || !r.ok || !r.id)
        co_return;
    state->setProductCategoryId(*r.id);
    state->setCategoryNameController(shown);
}

// Keeps the typed text in the field exactly as entered, while the calculation value falls back to
// 0 if it does not parse. The new entry has no id, so typing a rate drops the link to a previously
// chosen tax rate.
void ProductEditorForm::setGstText(const QString &text)
{
    if (!m_s.form)
        return;
    m_s.form->setGstRateController(text);
    m_s.form->setSelectedGst({{QStringLiteral("gst_name"), QStringLiteral("GST ") + text},
                                 {QStringLiteral("gst_value"), number(text).value_or(0)}});
}

// Takes a chosen tax entry and keeps the selection and the text field in step.
void ProductEditorForm::chooseGst(const QVariantMap &gst)
{
    if (!m_s.form)
        return;
    QVariantMap chosen = gst;
    // Going through text accepts a value stored either as a number or as a string; a missing value
    // becomes 0.
    chosen.insert(QStringLiteral("gst_value"), gst.value(QStringLiteral("gst_value")).toString().toDouble());
    m_s.form->setSelectedGst(chosen);
    m_s.form->setGstRateController(QString::number(chosen.value(QStringLiteral("gst_value")).toDouble()));
}

bool ProductEditorForm::taxDiffersFromDefault() const
{
    const auto *home = Registry::instance().tryFind<HomeController>();
    const double def = home ? home->defaultTaxRate() : 0;
    const double rate = m_s.form ? m_s.form->selectedGst().value(QStringLiteral("gst_value")).toDouble() : 0;
    // A default of 0 counts as no default, so no difference is reported then.
    return def != 0 && rate != def;
}

// ---- units ----------------------------------------------------------------------------------------

void ProductEditorForm::chooseUnit(const QVariantMap &unit) { setSelectedUnit(unit); }

// Describes how a unit relates to its base. A "Box" with factor 12 on base "Piece" reads "1 Box =
// 12.0 Piece"; with a factor of 1, 0 or none it reads "Base: Piece". A unit without a base gives
// an empty text.
QString ProductEditorForm::baseUnitLabel(const QVariantMap &unit) const
{
    const QString baseId = idText(unit.value(QStringLiteral("base_unit_id")));
    if (baseId.isEmpty())
        return {};
    QString baseName;
    for (const UnitModel &u : units())
        if (u.id && *u.id == baseId)
            baseName = u.unit_name.value_or(QString());
    // If the base unit is not loaded or has no name, its id is shown in place of the name.
    if (baseName.isEmpty())
        baseName = baseId;
    const double factor = unit.value(QStringLiteral("unit")).toDouble();
    if (factor > 0 && factor != 1)
        return QStringLiteral("1 ") + unitName(unit) + QStringLiteral(" = ") + plainDecimal(factor) + QLatin1Char(' ') +
               baseName;
    return QStringLiteral("Base: ") + baseName;
}

QString ProductEditorForm::baseUnitName(const QVariantMap &unit) const
{
    if (unit.isEmpty())
        return {};
    try {
        return UnitHelper::getBaseUnitName(UnitModel::fromJson(unitJson(unit)), units()).value_or(QString());
    } catch (const std::exception &) {
        // A map that cannot be read as a unit is treated like one without a base.
        return {};
    }
}

// Tells whether the unit belongs to the current store; deleteUnit() relies on it. A blank store id
// never matches, otherwise a unit without a store would count as the store's own.
bool ProductEditorForm::isOwnUnit(const QVariantMap &unit) const
{
    const QString store = m_s.units ? m_s.units->storeId().trimmed() : QString();
    const QString unitStore = unit.value(QStringLiteral("storeId")).toString().trimmed();
    return !store.isEmpty() && !idText(unit.value(QStringLiteral("id"))).isEmpty() && unitStore == store;
}

// The unit in which stock is counted. While editing it comes from the stored product and not from
// the current selection, so picking another unit on the form does not reinterpret the stock
// figure.
QVariantMap ProductEditorForm::stockUnit() const
{
    if (isEdit()) {
        const QVariantMap detail = product().value(QStringLiteral("unitDetail")).toMap();
        if (!detail.isEmpty())
            return detail;
        const QString name = product().value(QStringLiteral("unitName")).toString();
        if (!name.isEmpty())
            for (const UnitModel &u : units())
                if (u.unit_name && u.unit_name->compare(name, Qt::CaseInsensitive) == 0)
                    return unitMap(u);
        // The name is known but no loaded unit carries it, so a map with just the name is
        // returned.
        return name.isEmpty() ? QVariantMap{} : QVariantMap{{QStringLiteral("unit_name"), name}};
    }
    return selectedUnit();
}

// Returns the reason for a refusal, or an empty string. Empty does not mean that the unit exists
// yet, since the write runs in the background.
QString ProductEditorForm::createUnit(const QString &name, const QString &value, const QString &category,
                                      const QString &baseUnitId)
{
    const QString refusal = !validateUnitName(name).isEmpty() ? validateUnitName(name) : validateUnitValue(value);
    if (!refusal.isEmpty() || !m_s.form)
        return refusal;
    // The lambda captures nothing on purpose. Parameters are copied into the coroutine's frame,
    // whereas captures would live in the lambda object, which is gone once createUnit() returns.
    auto add = [](QPointer<CatalogWrites> w, QPointer<CatalogUnits> u, QString n, QString v, QString b,
                  QString c) -> QCoro::Task<> { co_await producteditor::addUnit(w, u, n, v, b, c); };
    kvsync::startDetached(add(m_s.writes, m_s.units, name.trimmed(), value.trimmed(), baseUnitId, category),
                          QStringLiteral("Unit add"));
    return {};
}

// Shared by updateUnit() and deleteUnit(); with remove set, only the unit id is used. It works on
// its own copy of the services, so it does not depend on the form still being there.
QCoro::Task<> ProductEditorForm::unitWrite(ProductEditorServices s, QString unitId, bool remove, QString name,
                                           QString value, QString category, QString baseUnitId)
{
    InventoryRepo repo;
    BaseResponse r;
    try {
        if (remove) {
            r = co_await repo.deleteUnit(unitId);
        } else {
            // Arguments built before the await: GCC 12 mishandles temporaries inside a co_await expression.
            const std::optional<QString> categoryId = category.isEmpty() ? std::nullopt : std::optional<QString>(category);
            r = co_await repo.updateUnit(unitId, baseUnitId, categoryId, name, value);
        }
    } catch (const std::exception &e) {
        // An exception is turned into a normal failed response, so the toast and the success check
        // below handle both kinds of failure alike.
        r.status = false;
        r.message = QStringLiteral("Please check your connection and try again");
        qWarning().noquote() << "❌ Unit write: " + QString::fromUtf8(e.what());
    }
    // The response's own message has priority; the fixed texts are used only when it has none.
    ToastBus::showAsSent(r.message.value_or(r.ok() ? QStringLiteral("Unit saved") : QStringLiteral("Failed")));
    if (r.ok() && s.units) {
        // A deleted unit's local row is removed before the reload, and only when the database is
        // open.
        if (DatabaseService::isDatabaseInitialized() && remove)
            UnitsDao(DatabaseService::database()).deleteByUnitId(unitId);
        co_await s.units->reload(true);
    }
}

// Validates like createUnit() and returns the refusal, or an empty string once the write has been
// started.
QString ProductEditorForm::updateUnit(const QVariantMap &unit, const QString &name, const QString &value,
                                      const QString &category, const QString &baseUnitId)
{
    const QString refusal = !validateUnitName(name).isEmpty() ? validateUnitName(name) : validateUnitValue(value);
    if (!refusal.isEmpty() || !m_s.form)
        return refusal;
    kvsync::startDetached(unitWrite(m_s, idText(unit.value(QStringLiteral("id"))), false, name.trimmed(),
                                    value.trimmed(), category, baseUnitId),
                          QStringLiteral("Unit edit"));
    return {};
}

void ProductEditorForm::deleteUnit(const QVariantMap &unit)
{
    // Units that do not belong to this store are ignored without a message.
    if (!m_s.form || !isOwnUnit(unit))
        return;
    kvsync::startDetached(unitWrite(m_s, idText(unit.value(QStringLiteral("id"))), true, {}, {}, {}, {}),
                          QStringLiteral("Unit delete"));
}

// ---- stock ----------------------------------------------------------------------------------------

double ProductEditorForm::stockFigure(const QString &typed, bool enteredInBase, const QString &unitName,
                                      const UnitList &units, bool isEdit, bool isStockIn)
{
    // The order matters: the entry is converted to the main unit first and given its sign
    // afterwards. Text that does not parse counts as 0.
    double v = number(typed).value_or(0);
    if (enteredInBase && !unitName.trimmed().isEmpty())
        v = UnitHelper::stockEntryToMainUnit(true, unitName, units, v);
    if (isEdit)
        v = isStockIn ? std::fabs(v) : -std::fabs(v);
    return v;
}

double ProductEditorForm::productStockFigure() const
{
    if (!m_s.form)
        return 0;
    return stockFigure(m_s.form->currentStockController(), m_s.form->stockEntryInBaseUnit(),
                       unitName(stockUnit()), units(), isEdit(), isStockIn());
}

// The stock on record for an edited product, or 0 in the other modes. It prefers the separately
// set stock record over the product the editor was opened with.
double ProductEditorForm::currentStockValue() const
{
    if (!isEdit())
        return 0;
    const Json p = json::fromQml(stockProduct().isEmpty() ? product() : stockProduct());
    const double own = json::lenient::toDouble(p, "currentStockCount", 0);
    try {
        // Stock is taken as kept per product unless the record says otherwise, and the product's
        // own count is then the answer.
        if (json::lenient::toBool(p, "isProductWiseStock", true))
            return own;
        const Json *variants = json::optArray(p, "variants");
        if (json::lenient::toBool(p, "haveVariant") && variants && !variants->empty()) {
            const QVariantMap stock = m_s.listing ? m_s.listing->stockMap() : QVariantMap{};
            const QString pid = QString::number(json::lenient::toInt(p, "id"));
            double sum = 0;
            for (const Json &v : *variants) {
                // A variant without a count of its own is looked up in the listing's stock map
                // under product id and variant id, for example "7-31". If it is missing there too,
                // it adds 0.
                if (const auto count = json::lenient::toOptDouble(v, "currentStockCount"))
                    sum += *count;
                else
                    sum += stock.value(pid + QLatin1Char('-') + QString::number(json::lenient::toInt(v, "id"))).toDouble();
            }
            return sum;
        }
    } catch (const std::exception &) {
    }
    // Reached when there are no variants to add up, or when reading them failed.
    return own;
}

// ---- variant rows ---------------------------------------------------------------------------------

void ProductEditorForm::addVariantRow()
{
    if (!m_s.form)
        return;
    m_s.form->addVariantController();
    QVariantList list = rows();
    // Relies on addVariantController() having appended the new row, so the last entry is the one
    // to complete.
    QVariantMap row = list.last().toMap();
    row.insert(QStringLiteral("unitFactor"), 1.0);
    row.insert(QStringLiteral("addOns"), QVariantList{});
    row.insert(QStringLiteral("unit"), QVariantMap{});
    list.last() = row;
    m_s.form->setVariantRows(list);
}

void ProductEditorForm::removeVariantRow(int index)
{
    if (!m_s.form || index < 0 || index >= rows().size())
        return;
    // The count is taken before the removal, because the keys below still use the old row numbers.
    const int count = int(rows().size());
    m_s.form->removeVariantController(index);
    // Prices keyed by row follow their rows: the removed row's go, later rows move up by one.
    const QString pid = variantPriceKey(0, QString()).section(QLatin1Char('_'), 0, 0);
    QVariantMap prices = priceCategoryPrices(), moved;
    for (auto it = prices.cbegin(); it != prices.cend(); ++it) {
        const QStringList parts = it.key().split(QLatin1Char('_'));
        // Keys that do not belong to this product's rows, such as a plain category id, are kept
        // unchanged.
        if (parts.size() != 3 || parts[0] != pid) {
            moved.insert(it.key(), it.value());
            continue;
        }
        const int row = parts[1].toInt();
        if (row == index || row >= count)
            continue;
        // When row 1 of product 7 is removed, "7_0_3" stays, "7_1_3" is dropped and "7_2_3"
        // becomes "7_1_3". Collecting into a new map prevents a moved key from overwriting one
        // that has yet to be visited.
        const int to = row > index ? row - 1 : row;
        moved.insert(parts[0] + QLatin1Char('_') + QString::number(to) + QLatin1Char('_') + parts[2], it.value());
    }
    setPriceCategoryPrices(moved);
}

// The common way to change one value of a row. An index out of range is ignored, so callers need
// not check it.
void ProductEditorForm::setVariantField(int row, const QString &key, const QVariant &value)
{
    if (!m_s.form)
        return;
    QVariantList list = rows();
    if (row < 0 || row >= list.size())
        return;
    QVariantMap map = list[row].toMap();
    // An unchanged value ends here, which spares a rewrite of all rows and a fresh discount
    // calculation.
    if (map.value(key) == value)
        return;
    map.insert(key, value);
    list[row] = map;
    m_s.form->setVariantRows(list);
    // The discount depends on both prices and is calculated from the row index, so the rows must
    // be stored first.
    if (key == QLatin1String("price") || key == QLatin1String("mrp"))
        m_s.form->calculateDiscountPercentage(row);
}

void ProductEditorForm::chooseVariantUnit(int row, const QVariantMap &unit)
{
    // The unit, its id and its factor are separate entries of the row and have to change together.
    setVariantField(row, QStringLiteral("unit"), unit);
    setVariantField(row, QStringLiteral("unitId"), idText(unit.value(QStringLiteral("id"))));
    setVariantField(row, QStringLiteral("unitFactor"), unit.value(QStringLiteral("unit")).toDouble());
}

// A row cannot manage its own stock while the product does. The refusal is shown and also
// returned; an empty string means the change was passed on to the row.
QString ProductEditorForm::setVariantDontManageStock(int row, bool dontManage)
{
    if (m_s.form && m_s.form->wantToManageStock() && !dontManage) {
        const QString refusal = QStringLiteral("Enable \"Don't manage stock\" for the product first.");
        ToastBus::show(refusal);
        return refusal;
    }
    setVariantField(row, QStringLiteral("wantToManageStock"), !dontManage);
    return {};
}

Json ProductEditorForm::storedVariant(int row) const
{
    // By the row's variant id: rows move when one is removed, the stored variants do not.
    if (!isEdit() || row < 0)
        return Json();
    const qint64 id = rows().value(row).toMap().value(QStringLiteral("id")).toLongLong();
    // An id of 0 marks a row added in this session, which has no stored variant.
    if (id == 0)
        return Json();
    const Json p = json::fromQml(product());
    if (const Json *variants = json::optArray(p, "variants"))
        for (const Json &v : *variants)
            if (v.is_object() && json::lenient::toOptInt(v, "id") == id)
                return v;
    return Json();
}

bool ProductEditorForm::rowHasStoredVariant(int row) const { return storedVariant(row).is_object(); }

double ProductEditorForm::storedVariantStock(int row) const
{
    const Json v = storedVariant(row);
    return v.is_object() ? json::lenient::toDouble(v, "currentStockCount", 0) : 0;
}

// ---- add-ons --------------------------------------------------------------------------------------

QVariantList ProductEditorForm::mappedAddOns(int row) const
{
    // A negative row means the product itself, here and in the other add-on methods; 0 and up are
    // variant rows. A row that does not exist gives an empty list.
    if (!m_s.form)
        return {};
    if (row < 0)
        return m_s.addOns ? m_s.addOns->addOns() : QVariantList{};
    return rows().value(row).toMap().value(QStringLiteral("addOns")).toList();
}

namespace {
// Writes the add-ons back to where mappedAddOns() read them, always together with the matching
// ids, so the two cannot drift apart.
void storeMapping(AddOnSelection *addOns, ProductEditorForm &form, int row, const QVariantList &list)
{
    if (row < 0) {
        if (addOns) {
            addOns->setAddOns(list);
            addOns->setIds(idsOf(list));
        }
        return;
    }
    form.setVariantField(row, QStringLiteral("addOns"), list);
    form.setVariantField(row, QStringLiteral("addOnIds"), idsOf(list));
}
} // namespace

void ProductEditorForm::toggleAddOn(int row, const QVariantMap &addOn)
{
    if (!m_s.form)
        return;
    // Matching is by id alone: an add-on already in the list is taken out, even if its price was
    // changed, and otherwise the given one is appended.
    QVariantList list = mappedAddOns(row);
    const qint64 id = addOn.value(QStringLiteral("id")).toLongLong();
    for (int i = 0; i < list.size(); ++i)
        if (addOnId(list[i]) == id) {
            list.removeAt(i);
            storeMapping(m_s.addOns, *this, row, list);
            return;
        }
    list.append(addOn);
    storeMapping(m_s.addOns, *this, row, list);
}

void ProductEditorForm::removeAddOn(int row, const QVariant &id)
{
    if (!m_s.form)
        return;
    QVariantList list = mappedAddOns(row);
    for (int i = 0; i < list.size(); ++i)
        if (addOnId(list[i]) == id.toLongLong()) {
            list.removeAt(i);
            storeMapping(m_s.addOns, *this, row, list);
            return;
        }
}

void ProductEditorForm::setAddOnPrice(int row, const QVariant &id, const QString &text)
{
    if (!m_s.form)
        return;
    QVariantList list = mappedAddOns(row);
    // For a row the price goes into "variantPrice", which leaves the add-on's ordinary "price"
    // entry as it is.
    const QString key = row >= 0 ? QStringLiteral("variantPrice") : QStringLiteral("price");
    for (QVariant &a : list)
        if (addOnId(a) == id.toLongLong()) {
            QVariantMap m = a.toMap();
            // A price of 0 or more by the number fields' rule; anything else is no price of its own.
            if (NumberRules::error(text, {}, QStringLiteral("amountOrZero")).isEmpty())
                m.insert(key, NumberRules::value(text, QStringLiteral("amountOrZero")));
            else
                m.remove(key);
            a = m;
        }
    storeMapping(m_s.addOns, *this, row, list);
}

void ProductEditorForm::setMappedAddOns(int row, const QVariantList &addOns)
{
    if (!m_s.form)
        return;
    QVariantList list;
    // Passing each entry through AddOn and addOnEntry() brings it to the same shape as loaded
    // ones, including a name filled in from the master list.
    for (const QVariant &a : addOns)
        list.append(addOnEntry(AddOn::fromJson(json::fromQml(a))));
    storeMapping(m_s.addOns, *this, row, list);
}

// ---- tags, barcode --------------------------------------------------------------------------------

void ProductEditorForm::setFoodTag(const QString &tag, bool on)
{
    if (!m_s.form)
        return;
    QStringList tags = m_s.form->selectedTags();
    // Removing first keeps the tag from appearing twice when it is switched on again; it then
    // moves to the end of the list.
    tags.removeAll(tag);
    if (on)
        tags.append(tag);
    m_s.form->setSelectedTags(tags);
}

// Returns the reason why the tag was not accepted, or an empty string. The text is trimmed first,
// and the comparison is case-sensitive, so "New" and "new" are two tags.
QString ProductEditorForm::addCustomTag(const QString &text)
{
    const QString tag = text.trimmed();
    if (tag.isEmpty())
        return LocalString::instance().text(QStringLiteral("Please enter a tag name"));
    if (!m_s.form)
        return {};
    QStringList tags = m_s.form->selectedTags();
    if (tags.contains(tag))
        return LocalString::instance().text(QStringLiteral("Tag already exists"));
    tags.append(tag);
    m_s.form->setSelectedTags(tags);
    return {};
}

void ProductEditorForm::removeTag(const QString &tag)
{
    if (!m_s.form)
        return;
    QStringList tags = m_s.form->selectedTags();
    tags.removeAll(tag);
    m_s.form->setSelectedTags(tags);
}

void ProductEditorForm::setPerishable(bool on)
{
    if (!m_s.form)
        return;
    m_s.form->setIsPerishable(on);
    // The shelf life is emptied along with the switch, so an old value does not reappear when it
    // is turned on again.
    if (!on)
        m_s.form->setShelfLifeController(QString());
}

QString ProductEditorForm::generateBarcode(int row)
{
    if (!m_s.form)
        return {};
    // A row that does not exist yields an empty name and is therefore refused like an unnamed one.
    const QString name = row < 0 ? m_s.form->productNameController()
                                 : rows().value(row).toMap().value(QStringLiteral("name")).toString();
    if (name.trimmed().isEmpty()) {
        const QString refusal = LocalString::instance().text(QStringLiteral("Product Name is Required to Generate the Barcode"));
        ToastBus::show(refusal);
        return refusal;
    }
    // The new code replaces whatever barcode was there before.
    const QString code = ProductFormState::generateNumericCode();
    if (row < 0)
        m_s.form->setBarcodeController(code);
    else
        setVariantField(row, QStringLiteral("barcode"), code);
    return {};
}

bool ProductEditorForm::canGenerateImage() const
{
    return m_s.form && !m_s.form->productNameController().trimmed().isEmpty() &&
           !m_s.form->categoryNameController().trimmed().isEmpty();
}

void ProductEditorForm::generateImage(bool additional)
{
    if (!m_s.form)
        return;
    // Whether the gallery is in use is worked out now, because the form may no longer exist when
    // the picture arrives.
    kvsync::startDetached(generateDetached(this, m_s.form, additional,
                                           isEdit() && !m_s.form->galleryUrls().isEmpty()),
                          QStringLiteral("Image generation"));
}

QCoro::Task<> ProductEditorForm::generateDetached(QPointer<ProductEditorForm> self, QPointer<ProductFormState> inv,
                                                  bool additional, bool isEdit)
{
    if (!inv)
        co_return;
    const std::optional<QString> path = co_await inv->generateProductImageWithAi(additional);
    // The form state is checked again after the await, since it can disappear while the picture is
    // being generated.
    if (!inv || !path || path->isEmpty())
        co_return;
    // The main image holds the generated picture until a crop replaces it; an extra image is added
    // once the crop is confirmed or cancelled (the screen adds it).
    if (!additional)
        inv->setPickedProductImage(*path);
    // With the editor still open, the picture is handed to the screen for cropping. If the editor
    // is gone, nobody can confirm a crop, so the last lines add an extra image directly.
    if (self) {
        Q_EMIT self->aiImageGenerated(*path, additional);
        co_return;
    }
    if (additional)
        inv->addPickedAdditionalImage(*path, isEdit);
}

// Removes one extra picture, either an uploaded one from the gallery or a local file that was
// picked. An index out of range leaves the list as it was.
void ProductEditorForm::removeAdditionalImage(int index, bool uploaded)
{
    if (!m_s.form)
        return;
    if (uploaded) {
        QStringList urls = m_s.form->galleryUrls();
        if (index >= 0 && index < urls.size())
            urls.removeAt(index);
        m_s.form->setGalleryUrls(urls);
        return;
    }
    // Files picked while editing are kept in a list of their own. It is used if the product has
    // uploaded pictures or that list already has entries; otherwise the ordinary list applies,
    // even in edit mode.
    const bool edit = isEdit() && (!m_s.form->galleryUrls().isEmpty() || !m_s.form->editAdditionalImageFiles().isEmpty());
    QStringList files = edit ? m_s.form->editAdditionalImageFiles() : m_s.form->additionalImageFiles();
    if (index >= 0 && index < files.size())
        files.removeAt(index);
    if (edit)
        m_s.form->setEditAdditionalImageFiles(files);
    else
        m_s.form->setAdditionalImageFiles(files);
}

// Returns true once printing has been started, not when it has finished. A blank number of copies
// is refused silently, an invalid one with a message.
bool ProductEditorForm::printLabels(int row, const QString &mode, const QString &copies)
{
    auto *printer = Registry::instance().tryFind<PaperSizePrintController>();
    if (!m_s.form || copies.trimmed().isEmpty())
        return false;
    if (const QString why = numberrules::error(copies, trKey("No. of Copies"), numberrules::named(QStringLiteral("wholeQuantity")));
        !why.isEmpty()) {
        ToastBus::show(why);
        return false;
    }
    LabelProduct label;
    label.name = m_s.form->productNameController();
    label.barcode = m_s.form->barcodeController();
    // The selling price is used if it parses, then the MRP, then 0.
    label.price = number(m_s.form->sellingPriceController()).value_or(number(m_s.form->mrpController()).value_or(0));
    label.mrp = number(m_s.form->mrpController());
    label.taxRate = m_s.form->selectedGst().value(QStringLiteral("gst_value")).toDouble();
    label.unitName = unitName(selectedUnit());
    label.isIncludeTax = m_s.form->isIncludeTax();
    std::optional<LabelVariant> variant;
    if (row >= 0) {
        const QVariantMap r = rows().value(row).toMap();
        LabelVariant v;
        v.name = r.value(QStringLiteral("name")).toString();
        v.price = number(r.value(QStringLiteral("price")).toString()).value_or(0);
        v.mrp = number(r.value(QStringLiteral("mrp")).toString()).value_or(0);
        // A row's barcode replaces the product's even when it is empty, so a variant without one
        // is refused below and not printed with the product's code.
        label.barcode = r.value(QStringLiteral("barcode")).toString();
        variant = v;
    }
    if (label.barcode->trimmed().isEmpty()) {
        ToastBus::show(QStringLiteral("Barcode is required"));
        return false;
    }
    // Checked last, so that problems with the copies or the barcode are reported even when no
    // printer controller is registered.
    if (!printer)
        return false;
    kvsync::startDetached(printDetached(printer, mode, label, copies, variant), QStringLiteral("Barcode labels"));
    return true;
}

