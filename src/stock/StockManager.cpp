/*
 * Decides whether a wanted quantity of a product, variant or add-on fits the stock held for it.
 * The product checks read the stock count, convert it from the storage unit to the comparison
 * unit, and set it against the quantity times a multiplier that expresses the cart's unit in that
 * same comparison unit. Units come from the catalogue in memory; the asynchronous checks turn to
 * the store database when that list is empty. Checks for a changed line or order first add back
 * what is already reserved or sent. Add-ons have their own counts, from which the use by cart
 * lines and KOTs, summed in an AddonUsage, is taken off.
 */
#include "stock/StockManager.h"

#include "core/Registry.h"
#include "db/DatabaseService.h"
#include "db/daos/UnitsDao.h"
#include "db/tables/TableSupport.h"
#include "net/SessionManager.h"
#include "stock/StockCatalogue.h"
#include "stock/StockHistoryLogger.h"
#include "store/CurrentStore.h"
#include "stock/StockManagerDetail.h"

#include <QDebug>
#include <QHash>
#include <cmath>

using namespace stock;

using namespace stock::detail;

namespace {

const QString kRule = QString(44, QChar(0x2500));

QString trimmedOr(const std::optional<QString> &v)
{
    return v ? v->trimmed() : QString();
}

bool blank(const std::optional<QString> &v)
{
    return !v || v->trimmed().isEmpty();
}

std::optional<QString> variantUnitName(const Variants *variant)
{
    if (variant && variant->unitModel && variant->unitModel->unit_name)
        return variant->unitModel->unit_name;
    return std::nullopt;
}

std::optional<QString> productModelUnitName(const Product &product)
{
    if (product.unitModel && product.unitModel->unit_name)
        return product.unitModel->unit_name;
    return std::nullopt;
}

// Variant unit model name, else product unit model name, else product unit name, else empty; trimmed.
QString modelUnitNameChain(const Product &product, const Variants *variant)
{
    // A name that is present but blank still ends the chain: a variant unit model named "" gives
    // an empty result and the product's names aren't tried.
    if (auto v = variantUnitName(variant))
        return v->trimmed();
    if (auto p = productModelUnitName(product))
        return p->trimmed();
    return trimmedOr(product.unitName);
}

// A variant's unit id wins whenever it is set, even if blank. Callers test the result with blank()
// and then treat the item as having no unit id.
std::optional<QString> unitIdOf(const Product &product, const Variants *variant)
{
    if (variant && variant->unitId)
        return variant->unitId;
    return product.unitId;
}

QString num(double v)
{
    return db::realText(v);
}


// An empty id or an exception from the current store falls through to the store selected in the
// session. The session part is outside the try, so an exception there reaches the catch in
// getUnitListForStockValidationAsync.
QString storeIdForUnits()
{
    try {
        if (auto *store = CurrentStore::find()) {
            const QString id = store->id();
            if (!id.isEmpty())
                return id;
        }
    } catch (...) {
    }
    if (auto *session = Registry::instance().tryFind<SessionManager>())
        return session->getSelectedStoreId().value_or(QString());
    return SessionManager().getSelectedStoreId().value_or(QString());
}


// What the KOTs take of one add-on (or of every add-on when `only` is none).
void addKotUsage(const std::optional<QList<KOT>> &kots, AddonUsage &usage, std::optional<qint64> only)
{
    if (!kots)
        return;
    for (const KOT &kot : *kots) {
        // Void KOTs, and void items further down, are left out whole, so cancelled portions don't
        // count as add-ons in use.
        if (kot.isVoid() || !kot.kotItems)
            continue;
        for (const KotItem &item : *kot.kotItems) {
            if (item.isVoid)
                continue;
            bool ok = false;
            // The quantity is text and has to be a whole number. "2" counts; "1.5", an empty text,
            // zero and negative values skip the item.
            const qint64 qty = item.quantity.toLongLong(&ok);
            if (!ok || qty <= 0)
                continue;
            // The selected quantity is per portion: an item of quantity 2 with 3 of the add-on
            // adds 6. Add-ons without an id or without stock management add nothing.
            for (const AddOn &a : item.addOns)
                if (a.id && a.wantToManageStock && (!only || *a.id == *only))
                    usage.add(*a.id, double(qty) * double(a.selectedQuantity));
        }
    }
}

// What the cart lines of other products (or variants) and the KOTs take of one add-on.
double usageByOtherLines(qint64 addonId, const StockCheckCart &cart, const Product &product, const Variants *variant)
{
    AddonUsage usage;
    const QString pid = QString::number(product.id.value_or(0));
    const auto &addons = variant ? cart.cartVariantAddons : cart.cartProductAddons;
    const auto &items = variant ? cart.cartVariantItem : cart.cartProductItem;
    // Cart keys start with the product id, followed by the variant id where variants hold their
    // own stock, as in "12_" or "12_34_". The closing underscore keeps product 12 from matching
    // the lines of product 123.
    QString prefix = pid + QLatin1Char('_');
    if (variant && !product.isProductWiseStockValue())
        prefix += QString::number(variant->id.value_or(0)) + QLatin1Char('_');
    for (const auto &[key, list] : addons) {
        // The checked item's own lines are skipped because the callers work out that need
        // themselves from the target quantity; counting it here too would charge it twice.
        if (key.startsWith(prefix))
            continue;
        const qint64 qty = StockCheckCart::quantityOf(items, key);
        if (qty < 1)
            continue;
        for (const AddOn &a : list)
            if (a.id && *a.id == addonId && a.wantToManageStock)
                usage.add(addonId, double(qty) * double(a.selectedQuantity));
    }
    addKotUsage(cart.kotItems, usage, addonId);
    return usage.value(addonId);
}

QString checkLabel(const Product &product, const Variants *variant)
{
    QString label = product.name.value_or(QStringLiteral("Product"));
    if (variant)
        label += QStringLiteral(" - ") + variant->name.value_or(QStringLiteral("Variant"));
    return label;
}


} // namespace

// ---- small types ------------------------------------------------------------------------------

qint64 StockCheckCart::quantityOf(const QList<QPair<QString, qint64>> &items, const QString &key)
{
    // The first entry with the key decides, and a missing key gives 0, which the add-on sums treat
    // as a line to skip.
    for (const auto &[k, q] : items)
        if (k == key)
            return q;
    return 0;
}

// The ids and amounts are parallel lists: position i in one belongs to position i in the other.
// Both must grow together, or later lookups would read another add-on's amount.
void AddonUsage::add(qint64 id, double quantity)
{
    const int i = int(m_ids.indexOf(id));
    if (i < 0) {
        m_ids.append(id);
        m_values.append(quantity);
    } else {
        m_values[i] += quantity;
    }
}

// An add-on never added counts as 0, so callers can subtract the result without asking contains()
// first.
double AddonUsage::value(qint64 id) const
{
    const int i = int(m_ids.indexOf(id));
    return i < 0 ? 0.0 : m_values.at(i);
}

// Tells an add-on recorded with amount 0 from one never recorded, which value() can't.
bool AddonUsage::contains(qint64 id) const
{
    return m_ids.contains(id);
}

// ---- units ------------------------------------------------------------------------------------

QString StockManager::resolveProductUnitForStock(const Product &product, const Variants *variant, const UnitList &units)
{
    // The answer for each early way out below: the variant's unit model name if it has one, else
    // the product's own unit name, else empty.
    QString fallback;
    if (auto v = variantUnitName(variant))
        fallback = *v;
    else
        fallback = product.unitName.value_or(QString());
    const auto unitId = unitIdOf(product, variant);
    if (blank(unitId) || units.isEmpty())
        return fallback;
    for (const UnitModel &u : units) {
        if (u.id && *u.id == *unitId) {
            // The unit was found but has no usable name, so the search ends with the fallback and
            // doesn't look at further units.
            if (!blank(u.unit_name))
                return *u.unit_name;
            return fallback;
        }
    }
    return fallback;
}

QString StockManager::lineStockUnit(const Product &product, const Variants *variant, const UnitList &units,
                                   const std::optional<QString> &soldUnit)
{
    // Each source is tried only when the one before came out blank: the unit list or the item's
    // own name, then the unit models, and last the unit the line was sold in. The result is empty
    // only when none of them names a unit.
    QString unit = resolveProductUnitForStock(product, variant, units).trimmed();
    if (unit.isEmpty())
        unit = modelUnitNameChain(product, variant);
    if (unit.isEmpty())
        unit = trimmedOr(soldUnit);
    return unit;
}

// Looks in memory only and never waits, so the synchronous checks can use it. No catalogue and an
// exception both give an empty list, which the unit lookups answer with the names on the product
// itself.
UnitList StockManager::getUnitListForValidation()
{
    try {
        if (auto *catalogue = StockCatalogue::current())
            return UnitList(catalogue->unitList());
    } catch (...) {
    }
    return {};
}

// Returns the list in memory when it has entries and reads the database only when it is empty. No
// open database, no store id or a failed read gives an empty list, not an error, so the check goes
// on with the product's own unit names.
QCoro::Task<UnitList> StockManager::getUnitListForStockValidationAsync()
{
    UnitList memory = getUnitListForValidation();
    if (!memory.isEmpty())
        co_return memory;
    if (!DatabaseService::isDatabaseInitialized())
        co_return UnitList();
    try {
        const QString storeId = storeIdForUnits();
        if (storeId.isEmpty())
            co_return UnitList();
        UnitList out;
        for (const UnitRow &row : UnitsDao(DatabaseService::database()).getByStoreId(storeId)) {
            Json j = Json::object();
            // Unit ids are compared as text by the lookups in this class, so a row without a uuid
            // gets its server id in decimal: server id 7 becomes "7".
            j["id"] = json::ss(row.unitUuid ? *row.unitUuid : QString::number(row.serverId));
            j["unit_name"] = json::ss(row.unitName);
            j["unit"] = row.unit;
            // Missing values are written as JSON null, which keeps each key present in the object
            // handed to fromJson.
            j["storeId"] = row.storeId ? Json(json::ss(*row.storeId)) : Json();
            j["category"] = row.category ? Json(json::ss(*row.category)) : Json();
            j["base_unit_id"] = row.baseUnitId ? Json(json::ss(*row.baseUnitId)) : Json();
            out.append(UnitModel::fromJson(j));
        }
        qDebug().noquote() << "📦 Stock units read from the store database: " + QString::number(out.size());
        co_return out;
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Stock units could not be read: " + QString::fromUtf8(e.what());
    }
    co_return UnitList();
}

// The name is taken from the catalogue's cached product; no query is run here. No catalogue, no
// cached entry or a failure gives an empty string, on which getStorageUnitName goes back to the
// product it was passed.
QString StockManager::getUnitNameFromDb(qint64 productId, std::optional<qint64> variantId)
{
    try {
        auto *catalogue = StockCatalogue::current();
        if (!catalogue)
            return {};
        const auto cached = catalogue->cachedProduct(QString::number(productId));
        if (!cached)
            return {};
        if (!variantId) {
            if (auto n = productModelUnitName(*cached))
                return n->trimmed();
            return trimmedOr(cached->unitName);
        }
        // The variant is looked up in the cached product, not taken from the caller. If it isn't
        // there, the chain runs on the product's names alone.
        return modelUnitNameChain(*cached, variantById(*cached, variantId));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Unit fetch failed: " + QString::fromUtf8(e.what());
    }
    return {};
}

// The pair comes back as base first, main second, the reverse of the order in the method's name,
// and callers unpack it as [base, main]. For unit "KG" whose base is "GM" the result is {GM, KG}.
// Both halves are filled or both are empty.
std::pair<std::optional<UnitModel>, std::optional<UnitModel>>
StockManager::resolveMainAndBaseUnit(const Product &product, const Variants *variant, const UnitList &units)
{
    const auto unitId = unitIdOf(product, variant);
    if (blank(unitId) || units.isEmpty())
        return {};
    const QString wanted = unitId->trimmed();
    const UnitModel *main = nullptr;
    for (const UnitModel &u : units)
        if (u.id && u.id->trimmed() == wanted) {
            main = &u;
            break;
        }
    // A unit without a base id counts as unresolved even though it was found, and callers fall
    // back to names.
    if (!main || blank(main->base_unit_id))
        return {};
    const QString baseId = main->base_unit_id->trimmed();
    for (const UnitModel &u : units)
        if (u.id && u.id->trimmed() == baseId)
            return {u, *main};
    // The base id points to a unit that isn't in the list, so the main unit stands in for its own
    // base and comparison and storage use the same name.
    return {*main, *main};
}

// Names the unit in which the checks compare stock with demand: the base unit when the list
// resolves it, else the names carried by the variant and product. The result can be empty, and
// callers handle that.
QString StockManager::getComparisonUnitName(const Product &product, const Variants *variant, const UnitList &units)
{
    const auto [base, main] = resolveMainAndBaseUnit(product, variant, units);
    if (base && !blank(base->unit_name)) {
        qDebug().noquote() << "📦 Comparison unit from the base unit: " + base->unit_name->trimmed();
        return base->unit_name->trimmed();
    }
    return modelUnitNameChain(product, variant);
}

// Names the unit the stock count is kept in. The main unit from the list is best; after that the
// cached product's unit name is turned into a larger unit, by the unit list or by the factor, and
// is used unchanged when neither knows one. Without a cached name the unit of the product passed
// in is the answer.
QString StockManager::getStorageUnitName(const Product &product, const Variants *variant, const UnitList &units)
{
    const auto [base, main] = resolveMainAndBaseUnit(product, variant, units);
    if (main && !blank(main->unit_name)) {
        qDebug().noquote() << "📦 Storage unit from the main unit: " + main->unit_name->trimmed();
        return main->unit_name->trimmed();
    }
    const QString name = getUnitNameFromDb(product.id.value_or(0), variant ? variant->id : std::optional<qint64>());
    if (name.isEmpty()) {
        const QString resolved = resolveProductUnitForStock(product, variant, units);
        qDebug().noquote() << "📦 Storage unit from the product's unit: " + resolved;
        return resolved;
    }
    if (!units.isEmpty()) {
        // The list may know the main unit that belongs to this name; only if it doesn't is the
        // unit inferred from the factor below.
        if (auto derived = UnitHelper::getMainUnitNameForStockByUnitName(name, units)) {
            qDebug().noquote() << "📦 Storage unit from the product cache (derived): " + derived->trimmed();
            return derived->trimmed();
        }
    }
    // The first factor present is used, the variant's before the product's and a unit model's
    // before the plain value. The default of 1 matches no rule in
    // inferStorageUnitFromBaseAndFactor, so an item without a factor keeps its cached name.
    double factor = 1;
    if (variant && variant->unitModel)
        factor = variant->unitModel->unit;
    else if (variant && variant->unit)
        factor = *variant->unit;
    else if (product.unitModel)
        factor = product.unitModel->unit;
    else if (product.unit)
        factor = *product.unit;
    if (auto inferred = inferStorageUnitFromBaseAndFactor(name, factor)) {
        qDebug().noquote() << "📦 Storage unit inferred: " + *inferred;
        return *inferred;
    }
    qDebug().noquote() << "📦 Storage unit from the product cache: " + name;
    return name;
}

// Recognises a larger unit by how many small ones it holds: "ml" with 1000 gives "L", "gm" with
// 1000 gives "KG". The factor must match exactly, so "ml" with 750 gives none and the caller keeps
// "ml".
std::optional<QString> StockManager::inferStorageUnitFromBaseAndFactor(const QString &unitName, double factor)
{
    const QString n = unitName.trimmed().toLower();
    if (n == QLatin1String("ml")) {
        if (factor == 60)
            return QStringLiteral("peg");
        if (factor == 1000)
            return QStringLiteral("L");
        if (factor == 10)
            return QStringLiteral("cl");
        if (factor == 100)
            return QStringLiteral("dl");
        return std::nullopt;
    }
    if ((n == QLatin1String("gm") || n == QLatin1String("gram") || n == QLatin1String("grams")) && factor == 1000)
        return QStringLiteral("KG");
    return std::nullopt;
}

// Gives the size of a unit in a common small one: grams for weight, millilitres for volume, metres
// for length and single pieces for counts. The kind of unit isn't part of the result, so kg and
// litre both give 1000 and a caller must not expect a mismatch to be noticed. A blank or unknown
// name without a unit list also gives 1000.
double StockManager::getFactorToCanonicalBase(const QString &unitName, const UnitList &units)
{
    if (unitName.trimmed().isEmpty())
        return 1000;
    // Built once, on the first call, and only read afterwards.
    static const QHash<QString, double> table = [] {
        QHash<QString, double> t;
        auto put = [&t](std::initializer_list<const char *> names, double f) {
            for (const char *n : names)
                t.insert(QString::fromLatin1(n), f);
        };
        put({"kg"}, 1000);
        put({"gm", "gram", "grams"}, 1);
        put({"ton", "tonne", "tonnes"}, 1000000);
        put({"mg"}, 0.001);
        put({"lb", "pound", "pounds"}, 453.592);
        put({"oz", "ounce", "ounces"}, 28.3495);
        put({"carat", "ct", "carats"}, 0.2);
        put({"ratti"}, 0.182);
        put({"ml"}, 1);
        put({"l", "ltr", "liter", "litre", "liters", "litres"}, 1000);
        put({"peg", "pegs"}, 60);
        put({"cl"}, 10);
        put({"dl"}, 100);
        put({"m", "meter", "metre", "meters", "metres"}, 1);
        put({"cm"}, 0.01);
        put({"mm"}, 0.001);
        put({"km"}, 1000);
        put({"inch", "inches", "in"}, 0.0254);
        put({"feet", "foot", "ft"}, 0.3048);
        put({"yard", "yards", "yd"}, 0.9144);
        put({"piece", "pieces", "pc", "pcs", "item", "items", "unit", "units"}, 1);
        put({"dozen", "dozens", "dz"}, 12);
        put({"ream", "reams"}, 500);
        put({"pair", "pairs"}, 2);
        put({"hundred", "hundreds"}, 100);
        put({"gross"}, 144);
        return t;
    }();
    // The lookup uses the normalised name, so a new entry in the table takes effect only if its
    // key is spelled the way normalizeUnitForComparison returns it.
    const QString n = UnitHelper::normalizeUnitForComparison(unitName);
    auto it = table.constFind(n);
    if (it != table.constEnd())
        return *it;
    // The store's own units are asked only for names the table lacks; a store unit called "dozen"
    // still counts as 12.
    if (!units.isEmpty())
        return UnitHelper::getGramsPerUnit(unitName, units);
    return 1000;
}

// Goes through the common small unit: value times the source factor, divided by the target factor.
// 2 kg to gm is 2 × 1000 / 1 = 2000, and 500 ml to L is 500 × 1 / 1000 = 0.5.
double StockManager::convertToBaseUnit(const QString &fromUnit, const QString &toUnit, const UnitList &units,
                                       double value)
{
    const double from = getFactorToCanonicalBase(fromUnit, units);
    double to = 1000;
    if (!toUnit.trimmed().toLower().isEmpty()) {
        to = getFactorToCanonicalBase(toUnit, units);
        // Written as a negation so that NaN is replaced as well as zero and negative factors. This
        // keeps the division below away from a useless divisor.
        if (!(to > 0))
            to = 1000;
    }
    double out = value;
    // A source factor that isn't positive leaves the value unconverted.
    if (from > 0 && to > 0)
        out = value * from / to;
    qDebug().noquote() << "📦 Convert " + num(value) + " " + fromUnit + " -> " + toUnit + " = " + num(out);
    return out;
}

// Tells how many comparison units one cart quantity stands for. For an editable unit this is the
// cart's unit and value converted: 0.5 kg against a base of gm gives 500. For other units it is a
// fixed factor from the variant's unit model or the product. The checks multiply quantities by it,
// so it has to be in the same unit as the result of availableInComparisonUnit.
double StockManager::calculateUnitMultiplier(const Product &product, const UnitList &units,
                                             std::optional<QString> cartUnit, std::optional<double> cartUnitValue,
                                             const Variants *variant)
{
    const auto vName = variantUnitName(variant);
    if (variant && vName && UnitHelper::isEditableUnit(vName)) {
        qDebug().noquote() << "📦 Multiplier: editable unit of the variant " + *vName;
        // What the cart left out is filled in from the variant; a unit or value the cart did give
        // is never replaced.
        if (!cartUnit)
            cartUnit = *vName;
        if (!cartUnitValue)
            cartUnitValue = variant->unit.value_or(1.0);
    } else if (UnitHelper::isEditableUnit(product.unitName.value_or(QString()))) {
        qDebug().noquote() << "📦 Multiplier: editable unit of the product " + product.unitNameValue();
        if (!cartUnit)
            cartUnit = product.unitName.value_or(QString());
        if (!cartUnitValue)
            cartUnitValue = product.unit.value_or(1.0);
    } else {
        // The cart's unit and value play no part on this path. Without a unit model or a product
        // unit the factor is 1, so quantities count as they are.
        double m = 1;
        if (variant && variant->unitModel)
            m = variant->unitModel->unit;
        else if (product.unit)
            m = *product.unit;
        qDebug().noquote() << "📦 Multiplier: non-editable unit, " + num(m);
        return m;
    }
    // Without a unit list there is no base unit to resolve, so the names on the variant and
    // product are used directly.
    QString base =
        units.isEmpty() ? modelUnitNameChain(product, variant) : getComparisonUnitName(product, variant, units);
    // KG has the factor 1000, the same as a blank name in getFactorToCanonicalBase, so a cart line
    // without a unit is then read as kilograms and its value stays unchanged.
    if (base.isEmpty())
        base = QStringLiteral("KG");
    return convertToBaseUnit(cartUnit.value_or(QString()), base, units, cartUnitValue.value_or(1.0));
}

// ---- checks -----------------------------------------------------------------------------------

double StockManager::getAvailableStock(const Product &product, const Variants *variant)
{
    // A variant has its own stock only when isProductWiseStock is set and false; an unset flag
    // means the product's count applies. Stock that isn't managed gives kUnlimitedStock instead of
    // a count.
    if (variant && product.isProductWiseStock.has_value() && !*product.isProductWiseStock) {
        if (variant->wantToManageStock == true) {
            qDebug().noquote() << "📦 Available stock from the variant: " + num(variant->currentStockCountValue());
            return variant->currentStockCountValue();
        }
        return kUnlimitedStock;
    }
    if (product.wantToManageStock == true) {
        qDebug().noquote() << "📦 Available stock from the product: " + num(product.currentStockCountValue());
        return product.currentStockCountValue();
    }
    return kUnlimitedStock;
}

// Puts the stock count into the unit that demand is measured in. With storage KG and comparison
// GM, a count of 2 becomes 2000, ready to compare with a multiplier given in grams.
double StockManager::availableInComparisonUnit(const Product &product, const Variants *variant, const UnitList &units)
{
    double available = getAvailableStock(product, variant);
    const QString comparison = getComparisonUnitName(product, variant, units);
    const QString storage = getStorageUnitName(product, variant, units);
    // If either name is missing there is nothing to convert between, and the count is compared as
    // stored.
    if (!storage.trimmed().isEmpty() && !comparison.isEmpty())
        available = UnitHelper::convertStockValueToUnit(storage, comparison, units, available);
    return available;
}

// An absent variant shows as N/A and an absent number as a dash. Requested and Available are
// printed as the caller compared them, so for the product checks they are in the comparison unit,
// not the cart's.
QString StockManager::stockCheckText(const QString &operation, bool passed, qint64 productId, const QString &reason,
                                     const QString &stage, std::optional<qint64> variantId,
                                     std::optional<double> requestedQty, std::optional<double> availableStock)
{
    QStringList lines;
    lines << kRule << QStringLiteral("📦 [STOCK_MANAGER]") << QStringLiteral("Stage      : ") + stage
          << QStringLiteral("Operation  : ") + operation << QStringLiteral("Product ID : ") + QString::number(productId)
          << QStringLiteral("Variant ID : ") + (variantId ? QString::number(*variantId) : QStringLiteral("N/A"))
          << QStringLiteral("Requested  : ") + (requestedQty ? num(*requestedQty) : QStringLiteral("-"))
          << QStringLiteral("Available  : ") + (availableStock ? num(*availableStock) : QStringLiteral("-"))
          << QStringLiteral("Result     : ") + (passed ? QStringLiteral("PASS ✅") : QStringLiteral("FAIL ❌"))
          << QStringLiteral("Reason     : ") + reason << kRule;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void StockManager::logStockCheck(const QString &operation, bool passed, qint64 productId, const QString &reason,
                                 const QString &stage, std::optional<qint64> variantId,
                                 std::optional<double> requestedQty, std::optional<double> availableStock)
{
    qDebug().noquote() << stockCheckText(operation, passed, productId, reason, stage, variantId, requestedQty,
                                         availableStock);
}

// Runs from cheap to costly: reject unusable input, let unmanaged stock pass, refresh the product,
// check the chosen add-ons, then compare stock with demand. The arguments are taken by value
// because the coroutine suspends at its co_awaits and the caller's objects may be gone when it
// resumes.
QCoro::Task<bool> StockManager::validateStock(bool isUpdate, int orderType, Product product,
                                              std::optional<QString> unit, std::optional<double> unitValue,
                                              std::optional<Variants> variant, double existingQty, double qtyToAdd,
                                              StockCheckInputs inputs)
{
    const std::optional<qint64> vid = variant ? variant->id : std::nullopt;
    qDebug().noquote() << "📦 validateStock product=" +
                              (product.id ? QString::number(*product.id) : QStringLiteral("null")) +
                              " variant=" + (vid ? QString::number(*vid) : QStringLiteral("null")) +
                              " existing=" + num(existingQty) + " add=" + num(qtyToAdd) +
                              " isUpdate=" + (isUpdate ? QStringLiteral("true") : QStringLiteral("false")) +
                              " orderType=" + QString::number(orderType) +
                              " unit=" + unit.value_or(QStringLiteral("null")) +
                              " unitValue=" + (unitValue ? num(*unitValue) : QStringLiteral("null"));
    if (!product.id) {
        qWarning().noquote() << "⚠️ validateStock: product without id";
        co_return false;
    }
    const qint64 pid = *product.id;
    if (qtyToAdd < 0) {
        qWarning().noquote() << "⚠️ validateStock: negative quantity";
        co_return false;
    }
    // This order type passes before any stock setting is looked at, but after the id and quantity
    // tests, so a negative quantity is refused here too.
    if (orderType == 1) {
        logStockCheck(QStringLiteral("ORDER_TYPE"), true, pid, QStringLiteral("OrderType=1 (Dine-In)"),
                      QStringLiteral("BYPASS"), vid);
        co_return true;
    }
    const bool perVariant = product.isProductWiseStock.has_value() && !*product.isProductWiseStock;
    // An unmanaged product ends the check unless the variant keeps its own stock; in that case the
    // variant's own flag decides in the next test.
    if (product.wantToManageStock != true && (!variant || !perVariant)) {
        logStockCheck(QStringLiteral("PRODUCT_STOCK"), true, pid, QStringLiteral("Product wantToManageStock=false"),
                      QStringLiteral("BYPASS"), vid);
        co_return true;
    }
    if (variant && perVariant && variant->wantToManageStock != true) {
        logStockCheck(QStringLiteral("VARIANT_STOCK"), true, pid, QStringLiteral("Variant wantToManageStock=false"),
                      QStringLiteral("BYPASS"), vid);
        co_return true;
    }

    // Remembered before the refresh because workingVariant can become empty there. The choice
    // between variant and product add-ons has to follow what the caller asked for.
    const bool hadVariant = variant.has_value();
    const QString label = checkLabel(product, variant ? &*variant : nullptr);
    Product working = product;
    std::optional<Variants> workingVariant = variant;
    try {
        if (auto *catalogue = StockCatalogue::current()) {
            // The refresh replaces counts that may be out of date in the caller's copy. When no
            // product comes back, the copies made above stay in use.
            if (auto fresh = co_await catalogue->getProductFromDb(pid)) {
                working = *fresh;
                if (variant) {
                    const Variants *v = variantById(working, variant->id);
                    // A variant that is no longer in the stored product becomes none, and the rest
                    // of the check runs on the product's own stock.
                    workingVariant = v ? std::optional<Variants>(*v) : std::nullopt;
                }
            }
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Fresh fetch failed: " + QString::fromUtf8(e.what());
        // The exception may come after working was replaced, so both are reset together; a fresh
        // product with an old variant would mix two states.
        working = product;
        workingVariant = variant;
    }

    const double total = existingQty + qtyToAdd;
    const auto &chosen = hadVariant ? inputs.selectedVariantAddons : inputs.selectedProductAddons;
    if (chosen && !chosen->isEmpty()) {
        // An update asks only for the added quantity, a new check for the whole line. With 3
        // existing and 2 added, the add-ons must cover 2 or 5. The product comparison below
        // follows the same rule.
        const double addonQty = isUpdate ? qtyToAdd : total;
        const AddonUsage usage = calculateExistingAddonUsage(inputs.cart);
        if (!validateAddons(*chosen, usage, label, addonQty).passed) {
            logStockCheck(QStringLiteral("ADDON_STOCK"), false, pid, QStringLiteral("Addon stock insufficient"),
                          QStringLiteral("FAIL"), vid);
            co_return false;
        }
    }

    UnitList units = getUnitListForValidation();
    // The memory list was just found empty, so this call in effect reads the store database.
    if (units.isEmpty())
        units = co_await getUnitListForStockValidationAsync();
    const Variants *wv = workingVariant ? &*workingVariant : nullptr;
    const double available = availableInComparisonUnit(working, wv, units);
    const double multiplier = calculateUnitMultiplier(working, units, unit, unitValue, wv);
    const double required = (isUpdate ? qtyToAdd : total) * multiplier;
    // Equal amounts pass, and NaN on either side fails because the comparison is then false. With
    // a total of 5 and a multiplier of 500 the need is 2500, so 2500 available passes and 2000
    // doesn't.
    const bool passed = available >= required;
    logStockCheck(QStringLiteral("PRODUCT_STOCK"), passed, pid,
                  passed ? QStringLiteral("Sufficient stock") : QStringLiteral("Required > Available"),
                  QStringLiteral("FINAL"), vid, required, available);
    co_return passed;
}

// Adds the quantity this cart already holds back to the stock, in comparison units. With 1000
// available, 2 reserved and a multiplier of 250 the result is 1500. The unit value is 1.0, so one
// reserved item is one whole unitName.
double StockManager::getEffectiveAvailableStock(const Product &product, const UnitList &units, const QString &unitName,
                                                const Variants *variant, double reservedCartQty)
{
    const double available = availableInComparisonUnit(product, variant, units);
    const double multiplier = calculateUnitMultiplier(product, units, unitName, 1.0, variant);
    const double effective = available + reservedCartQty * multiplier;
    qDebug().noquote() << "📦 Effective available = " + num(available) + " + " + num(reservedCartQty) + " × " +
                              num(multiplier) + " = " + num(effective);
    return effective;
}

// Checks a line that grows to targetTotalQty while reservedCartQty of it is already held. The same
// multiplier is on both sides, so in effect the increase has to fit the available stock: with 1000
// available, a multiplier of 250 and 2 reserved, a target of 6 needs 1500 of 1500 and passes,
// while 7 fails.
QCoro::Task<bool> StockManager::validateStockWithReservedQty(Product product, QString unitName,
                                                             std::optional<Variants> variant, double reservedCartQty,
                                                             double targetTotalQty, StockCheckInputs inputs)
{
    const std::optional<qint64> vid = variant ? variant->id : std::nullopt;
    qDebug().noquote() << "📦 validateStockWithReservedQty reserved=" + num(reservedCartQty) +
                              " target=" + num(targetTotalQty) + " unit=" + unitName;
    if (!product.id)
        co_return false;
    if (targetTotalQty < 0 || reservedCartQty < 0)
        co_return false;
    const qint64 pid = *product.id;
    const UnitList units = co_await getUnitListForStockValidationAsync();
    const Variants *v = variant ? &*variant : nullptr;
    const double multiplier = calculateUnitMultiplier(product, units, unitName, 1.0, v);
    const double required = multiplier * targetTotalQty;
    const double effective = getEffectiveAvailableStock(product, units, unitName, v, reservedCartQty);
    const bool passed = effective >= required;
    logStockCheck(QStringLiteral("ADD_WITH_RESERVED"), passed, pid,
                  passed ? QStringLiteral("Product stock OK using reserved")
                         : QStringLiteral("Product out of stock (reserved exceeded)"),
                  QStringLiteral("RESERVED_PRODUCT"), vid, required, effective);
    // Add-ons are looked at only once the product itself fits.
    if (!passed)
        co_return false;
    const auto &chosen = variant ? inputs.selectedVariantAddons : inputs.selectedProductAddons;
    if (chosen && !chosen->isEmpty()) {
        for (const AddOn &a : *chosen) {
            // An add-on without an id can't be matched with usage, so it is logged and passed over
            // and doesn't fail the line.
            if (!a.id) {
                qWarning().noquote() << "⚠️ validateStockWithReservedQty: add-on without id (" +
                                            a.name.value_or(QString()) + ")";
                continue;
            }
            if (!a.wantToManageStock)
                continue;
            const double stock = a.currentStockCount;
            const double used = usageByOtherLines(*a.id, inputs.cart, product, v);
            // The line's own reserved add-ons are added back and the use by others is taken off.
            // With stock 5, 2 selected, 1 reserved, 3 used elsewhere and a target of 2, there are
            // 5 + 2 - 3 = 4 for a need of 4, which passes.
            const double eff = stock + double(a.selectedQuantity) * reservedCartQty - used;
            const double req = double(a.selectedQuantity) * targetTotalQty;
            // NaN makes a plain "greater than" false, which would let the add-on through, so it is
            // tested for separately.
            if (req > eff || std::isnan(req) || std::isnan(eff)) {
                logStockCheck(QStringLiteral("ADDON_STOCK"), false, pid,
                              QStringLiteral("Addon out of stock (remaining insufficient)"),
                              QStringLiteral("RESERVED_ADDON"), vid, req, eff);
                co_return false;
            }
        }
    }
    co_return true;
}

// The synchronous check for changing an order. It uses the product as passed and the units in
// memory, reads nothing from the database, and leaves add-ons to other checks.
bool StockManager::validateStockForEdit(const Product &product, std::optional<QString> unit,
                                        std::optional<double> unitValue, const Variants *variant, double newTargetQty,
                                        double sentQty)
{
    const std::optional<qint64> vid = variant ? variant->id : std::nullopt;
    qDebug().noquote() << "📦 validateStockForEdit target=" + num(newTargetQty) + " sent=" + num(sentQty);
    if (!product.id)
        return false;
    if (sentQty < 0 || newTargetQty < 0)
        return false;
    const bool perVariant = product.isProductWiseStock.has_value() && !*product.isProductWiseStock;
    // The same passes for unmanaged stock as in validateStock, with no exception by order type.
    if (product.wantToManageStock != true && (!variant || !perVariant))
        return true;
    if (variant && perVariant && variant->wantToManageStock != true)
        return true;
    auto *catalogue = StockCatalogue::current();
    const UnitList units = catalogue ? catalogue->unitList() : UnitList();
    const double available = availableInComparisonUnit(product, variant, units);
    const double multiplier = calculateUnitMultiplier(product, units, unit, unitValue, variant);
    // What was already sent is given back before the new target is compared. With 3 available, 2
    // sent and a multiplier of 1, a target of 5 passes and 6 fails.
    const double trueAvailable = available + sentQty * multiplier;
    const double required = newTargetQty * multiplier;
    const bool passed = trueAvailable >= required;
    logStockCheck(QStringLiteral("EDIT_ORDER"), passed, *product.id,
                  passed ? QStringLiteral("Edit allowed") : QStringLiteral("Insufficient stock after edit"),
                  QStringLiteral("EDIT_FINAL"), vid, required, trueAvailable);
    return passed;
}

// ---- add-on checks ----------------------------------------------------------------------------

AddonUsage StockManager::calculateExistingAddonUsage(const StockCheckCart &cart)
{
    // Sums each managed add-on over product lines, variant lines and KOTs into one amount per id.
    // An add-on list and its line are joined by an equal cart key; a list whose key has no line
    // gets quantity 0 and is skipped.
    AddonUsage usage;
    for (const auto &[key, list] : cart.cartProductAddons) {
        const qint64 qty = StockCheckCart::quantityOf(cart.cartProductItem, key);
        if (qty <= 0)
            continue;
        for (const AddOn &a : list) {
            if (!a.id || !a.wantToManageStock)
                continue;
            usage.add(*a.id, double(qty) * double(a.selectedQuantity));
            qDebug().noquote() << "📦 Add-on usage " + key + " addon=" + QString::number(*a.id) + " " +
                                      QString::number(qty) + " × " + QString::number(a.selectedQuantity) +
                                      " total=" + num(usage.value(*a.id));
        }
    }
    for (const auto &[key, list] : cart.cartVariantAddons) {
        const qint64 qty = StockCheckCart::quantityOf(cart.cartVariantItem, key);
        if (qty <= 0)
            continue;
        for (const AddOn &a : list)
            if (a.id && a.wantToManageStock)
                usage.add(*a.id, double(qty) * double(a.selectedQuantity));
    }
    // No id is given here, so every managed add-on on the KOTs is counted, whereas
    // usageByOtherLines asks for a single one.
    addKotUsage(cart.kotItems, usage, std::nullopt);
    return usage;
}

// Stops at the first add-on that falls short and returns its message; later ones aren't examined.
// Without a usage nothing counts as taken, and the full count is available.
AddonVerdict StockManager::validateAddons(const QList<AddOn> &addOns, const std::optional<AddonUsage> &usage,
                                          const QString &label, double productQty)
{
    qDebug().noquote() << "📦 validateAddons: " + QString::number(addOns.size()) + " add-ons";
    for (const AddOn &a : addOns) {
        if (!a.id) {
            qWarning().noquote() << "⚠️ validateAddons: skipping addon with null id (" +
                                        a.name.value_or(QString()) + ")";
            continue;
        }
        if (!a.wantToManageStock)
            continue;
        const double remaining = a.currentStockCount - (usage ? usage->value(*a.id) : 0.0);
        const double required = double(a.selectedQuantity) * productQty;
        // With 10 in stock, 4 used and 2 selected per portion, 3 portions need 6 of the remaining
        // 6 and pass, while 4 portions need 8 and fail.
        if (required > remaining) {
            return {QStringLiteral("Addon '") + a.name.value_or(QStringLiteral("Unknown")) +
                        QStringLiteral("' stock not available") + QStringLiteral(" for ") + label +
                        QStringLiteral(" (Required: ") + QString::number(required, 'f', 2) +
                        QStringLiteral(", Available: ") + QString::number(remaining, 'f', 1) + QStringLiteral(")"),
                    false};
        }
    }
    qDebug().noquote() << "✅ All addons stock OK";
    return {std::nullopt, true};
}

// Does the same sum as the add-on loop in validateStockWithReservedQty but returns a message to
// show instead of a bare false. A change to the rule in one belongs in the other as well, or the
// two will disagree about the same cart.
AddonVerdict StockManager::validateAddonStockWithReservedQty(const QList<AddOn> &addOns, const StockCheckCart &cart,
                                                             double reservedCartQty, double targetTotalQty,
                                                             const Product &product, const Variants *variant)
{
    qDebug().noquote() << "📦 validateAddonStockWithReservedQty target=" + num(targetTotalQty) +
                              " reserved=" + num(reservedCartQty) + " add-ons=" + QString::number(addOns.size());
    for (const AddOn &a : addOns) {
        if (!a.id) {
            qWarning().noquote() << "⚠️ validateAddonStockWithReservedQty: skipping addon with null id (" +
                                        a.name.value_or(QString()) + ")";
            continue;
        }
        if (!a.wantToManageStock) {
            qDebug().noquote() << "📦 Add-on " + QString::number(*a.id) + " doesn't manage stock";
            continue;
        }
        const double stock = a.currentStockCount;
        const double reserved = double(a.selectedQuantity) * reservedCartQty;
        const double required = double(a.selectedQuantity) * targetTotalQty;
        const double used = usageByOtherLines(*a.id, cart, product, variant);
        const double available = stock + reserved - used;
        // NaN on either side counts as a failure, as in validateStockWithReservedQty.
        const bool passed = !std::isnan(required) && !std::isnan(available) && required <= available;
        logStockCheck(QStringLiteral("ADDON_STOCK_WITH_RESERVED"), passed, 0,
                      passed ? QStringLiteral("Addon stock OK using reserved quantity")
                             : QStringLiteral("Addon out of stock (required: ") + num(required) +
                                   QStringLiteral(" > available: ") + num(available) + QStringLiteral(")"),
                      QStringLiteral("RESERVED_ADDON"), std::nullopt, required, available);
        if (!passed) {
            qWarning().noquote() << "⚠️ Add-on " + QString::number(*a.id) + " required=" + num(required) +
                                        " available=" + num(available) + " stock=" + num(stock) +
                                        " reserved=" + num(reserved) + " usage=" + num(used);
            QString label;
            // The variant's name is used only when the product has none; a named product appears
            // without its variant.
            if (product.name)
                label = *product.name;
            else if (variant)
                label = QStringLiteral("Product - ") + variant->name.value_or(QStringLiteral("Variant"));
            else
                label = QStringLiteral("Product");
            return {QStringLiteral("Addon '") + a.name.value_or(QStringLiteral("Unknown")) +
                        QStringLiteral("' stock not available for ") + label + QStringLiteral(" (Required: ") +
                        num(required) + QStringLiteral(", Available: ") + QString::number(available, 'f', 1) +
                        QStringLiteral(")"),
                    false};
        }
    }
    return {std::nullopt, true};
}

// ---- shared rules -----------------------------------------------------------------------------

bool StockManager::isStockManaged(const Product &product, const Variants *variant)
{
    // A managed product answers yes whatever the variant says. The variant's flag counts only
    // where isProductWiseStock is set and false.
    if (product.wantToManageStock == true)
        return true;
    return variant && product.isProductWiseStock.has_value() && !*product.isProductWiseStock &&
           variant->wantToManageStock == true;
}

// Variants that share the product's stock get the product's key, so they share one stock map
// entry. Product 12 gives "12", and its variant 34 with separate stock gives "12-34". A missing id
// is written as "null".
QString StockManager::stockKey(const Product &product, const Variants *variant)
{
    const QString pid = product.id ? QString::number(*product.id) : QStringLiteral("null");
    if (!variant || product.isProductWiseStockValue())
        return pid;
    return pid + QLatin1Char('-') + (variant->id ? QString::number(*variant->id) : QStringLiteral("null"));
}

// Reads back what stockKey writes: "12-34" gives 12 and 34, and "12" gives 12 alone. A variant
// part that isn't a number, as in "12-null", leaves the variant empty, while a product part that
// isn't one makes the whole result none.
std::optional<std::pair<qint64, std::optional<qint64>>> StockManager::parseStockKey(const QString &key)
{
    const QStringList parts = key.split(QLatin1Char('-'));
    bool ok = false;
    const qint64 pid = parts.value(0).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    std::optional<qint64> vid;
    if (parts.size() > 1) {
        const qint64 v = parts.at(1).toLongLong(&ok);
        if (ok)
            vid = v;
    }
    return std::make_pair(pid, vid);
}

// Product "Tea" with variant "Large" gives "Tea - Large"; a product without a name is called
// "Product".
QString StockManager::historyItemName(const Product &product, const Variants *variant)
{
    QString name = product.name.value_or(QStringLiteral("Product"));
    if (variant)
        name += QStringLiteral(" - ") + variant->name.value_or(QString());
    return name;
}
