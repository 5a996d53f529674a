/*
 * Backs two dialogs that sell measured goods: one ties weight, amount and price together, the
 * other quantity, price and total in a chosen unit. A model is filled by setup, which has to run
 * before anything else, since the later sums read the unit and prices it stores. Typing then
 * recalculates the dependent figures, update checks them along with permission and stock, and
 * writeLine puts the line into the current sale. When add-ons are wanted, update stops after
 * asking for a picker, and addOnsAccepted resumes with the write. Work that waits holds a QPointer
 * to the model, because the dialog can be destroyed meanwhile.
 */
#include "billingscreen/LooseItemDialogs.h"
#include "core/Toast.h"

#include "addons/AddOnPicker.h"
#include "addons/AddOnSelection.h"
#include "billingscreen/BillingRules.h"
#include "billingscreen/CartScreenTasks.h"
#include "cart/Sale.h"
#include "cart/CartStockState.h"
#include "catalog/CatalogListing.h"
#include "catalog/InventoryRepo.h"
#include "catalog/UnitConverter.h"
#include "core/Navigator.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "catalog/ProductLookup.h"
#include "catalog/CatalogUnits.h"
#include "net/SessionManager.h"
#include "stock/StockManager.h"
#include "sync/SyncSupport.h"
#include "ui/NumberRules.h"
#include "ui/Utils.h"

#include <QDebug>
#include <cmath>
#include <tuple>

namespace {
// A product sold with a batch choice or serial numbers: each measured line asks for them.
bool tracked(const Product &p)
{
    // A flag that is not set counts as false, so a product with neither flag takes the plain add
    // path in writeLine.
    return p.allowBatchSelection.value_or(false) || p.requiresSerialNumber.value_or(false);
}

// The dialogs' typed numbers (billingrules).
double num(const QString &text) { return billingrules::typedNumber(text); }
using billingrules::firstBoundError;
// The fields hold text, and later sums read that text back, so this rounding carries on into them:
// 100 / 30 becomes "3.33" and is used as 3.33 from then on.
QString two(double v) { return QString::number(v, 'f', 2); }
QString norm(const QString &u) { return UnitHelper::normalizeUnitForComparison(u); }
// A missing unit record and a record without a name both give an empty string, which lets callers
// walk through their fallbacks with isEmpty alone.
QString detailName(const Boxed<UnitModel> &u) { return u && u->unit_name ? *u->unit_name : QString(); }
// A price that is set wins even when it is zero: price 0 with MRP 50 gives 0, and the MRP is used
// just when there is no price at all. Callers that need a usable figure test for more than zero
// afterwards.
std::optional<double> priceOrMrp(std::optional<double> price, std::optional<double> mrp)
{
    return price ? price : mrp;
}
QString trText(const QString &key) { return LocalString::instance().tr(key); }
// A typed figure of a dialog on the shared rule: "" when the rule takes it, else the rule's words naming the field by
// its label (the label's key).
QString refusalOf(const QString &text, const QString &name, const char *rule)
{
    return NumberRules::error(text, name, QString::fromLatin1(rule));
}
QString refusalOf(const QString &text, const char *labelKey, const char *rule)
{
    return refusalOf(text, trText(QString::fromLatin1(labelKey)), rule);
}
// The first refusal of the fields as they stand; a field left empty (not yet worked out) is not asked.
QString firstRefusal(std::initializer_list<std::tuple<QString, QString, const char *>> fields)
{
    // The order of the list decides which refusal is said when several fields are wrong, because
    // the first one found ends the search.
    for (const auto &[text, label, rule] : fields)
        if (!text.trimmed().isEmpty())
            if (QString e = refusalOf(text, label, rule); !e.isEmpty())
                return e;
    return {};
}
using cartscreentasks::detach;
using cartscreentasks::detachValue;

// The catalogue's stored copy of the product a dialog opens on; none, logged after `missing`, when absent.
QCoro::Task<std::optional<Product>> storedProduct(qint64 id, QString missing)
{
    std::optional<Product> base = co_await ProductLookup::fromStore(id);
    if (!base)
        qWarning().noquote() << missing + QString::number(id);
    co_return base;
}

QList<AddOn> addOnsFrom(const QVariantList &list)
{
    QList<AddOn> out;
    for (const QVariant &v : list) {
        // The try sits inside the loop so that one entry that cannot be read is left out while the
        // others are kept.
        try {
            out << AddOn::fromJson(json::fromQml(v));
        } catch (const std::exception &) {
        }
    }
    return out;
}

UnitList storeUnits()
{
    auto *units = CatalogUnits::find();
    // Without a catalogue unit list the built-in fallback units are used, so the dialogs can still
    // convert.
    return units ? units->units() : CatalogUnits::fallbackUnits();
}

StockCheckInputs stockInputs(const QList<AddOn> &productAddons, const QList<AddOn> &variantAddons)
{
    StockCheckInputs in;
    // The cart's lines with their add-ons and the table's KOTs: what the add-on stock is already used by.
    in.cart = stockCheckCartOfSale();
    // An empty list leaves the field as it was constructed instead of setting it to an empty list,
    // so "no add-ons given" stays distinct from a choice.
    if (!productAddons.isEmpty())
        in.selectedProductAddons = productAddons;
    if (!variantAddons.isEmpty())
        in.selectedVariantAddons = variantAddons;
    return in;
}

// A new measured line's add-ons that keep stock, against what the cart and the table's KOTs already use
// of them: false (and the shortfall said) when one runs short.
bool addonStockFits(const QList<AddOn> &addons, const QString &name)
{
    // Covers the empty list too: none_of is true for it, so a line without add-ons passes without
    // going through the cart.
    if (std::none_of(addons.cbegin(), addons.cend(), [](const AddOn &a) { return a.wantToManageStock; }))
        return true;
    const AddonUsage usage = StockManager::calculateExistingAddonUsage(stockCheckCartOfSale());
    // The quantity is 1 because a new measured line is one piece, whatever it weighs. When nothing
    // is in use yet, nullopt is passed instead of an empty usage.
    const AddonVerdict verdict = StockManager::validateAddons(
        addons, usage.ids().isEmpty() ? std::nullopt : std::optional<AddonUsage>(usage), name, 1);
    if (verdict.passed)
        return true;
    ToastBus::showAsSent(verdict.message.value_or(trText(QStringLiteral("addon_stock_na"))));
    return false;
}

// What the product's other lines already take, in `unit` (the edited line left out).
double inCart(const Sale *sale, const Product &p, const std::optional<Variants> &variant, const QString &unit,
              const UnitList &units, const std::optional<Cart> &edited, bool onlySameVariant)
{
    double sum = 0;
    for (const Cart &line : sale->cartItems()) {
        if (line.product.id != p.id)
            continue;
        // The caller adds the edited line's new quantity itself. Changing a 2 kg line to 3 kg
        // beside another line of 1 kg must give 1 + 3 = 4; counting the old 2 kg as well would ask
        // for 6.
        if (edited && line.lineKey == edited->lineKey)
            continue;
        // Used when stock is kept per variant. Without it, the lines of all the product's variants
        // draw on one stock and are added together.
        if (onlySameVariant) {
            if (bool(line.variant) != bool(variant))
                continue;
            // The check above has made sure that both sides have a variant or neither has, so
            // line.variant can be dereferenced once variant is set.
            if (variant && line.variant->id != variant->id)
                continue;
        }
        // Lines of one product may be sold in different units, so their quantities are converted
        // before they are added; a bare sum would mix grams with kilograms.
        sum += UnitHelper::getStockValueForOrderProduct(line.unitName, unit, line.quantity, line.unitValue, units);
    }
    return sum;
}

// Gives "Rice - Small" for a product Rice with variant Small. Missing names become the words
// Product and Variant, so a message still names something.
QString itemName(const Product &p, const std::optional<Variants> &v)
{
    QString name = p.name.value_or(QStringLiteral("Product"));
    if (v)
        name += QStringLiteral(" - ") + v->name.value_or(QStringLiteral("Variant"));
    return name;
}

// The picker is a child of the given parent and is destroyed with it. It gets copies of the
// product and variant, so update has to write the sale figures into them before calling this.
AddOnPicker *makePicker(QObject *parent, const Product &p, const std::optional<Variants> &v, bool isEdit)
{
    auto *picker = new AddOnPicker(parent);
    picker->setIsAdd(false);
    picker->setIsCartEdit(isEdit);
    picker->setIsCart(true);
    picker->product = p;
    picker->variant = v;
    // A variant's own add-ons win; when it has none, or an empty list, the product's list is
    // offered.
    picker->productAddons = v && v->addons && !v->addons->isEmpty() ? v->addons : p.addons;
    // What the cart's lines and the table's KOTs already use of each add-on.
    picker->cartState = [] { return stockCheckCartOfSale(); };
    // Passed as a function, so the product list is read when the picker asks for it, not when the
    // picker is made.
    picker->productList = [] {
        auto *listing = CatalogListing::find();
        return listing ? listing->products() : QList<Product>{};
    };
    return picker;
}
} // namespace

// ==== weight and amount ===========================================================================

WeightDialogModel::WeightDialogModel(QObject *parent) : QObject(parent)
{
    // Texts such as bannerText and priceLabel are worked out from these fields and have no stored
    // value, so a change to a source field is passed on through the common changed signal.
    for (auto sig : {&WeightDialogModel::priceTextChanged, &WeightDialogModel::amountLabelChanged,
                     &WeightDialogModel::totalWeightInGramsChanged, &WeightDialogModel::selectedUnitChanged})
        connect(this, sig, this, &WeightDialogModel::changed);
}

QVariantList WeightDialogModel::weightPresets()
{
    // Built on the first call and kept, which works because the labels do not depend on the
    // language or the store.
    static const QVariantList list = [] {
        QVariantList out;
        const QList<QPair<const char *, double>> presets{{"1gm", 1},      {"1kg", 1000},   {"5gm", 5},
                                                         {"10gm", 10},    {"50gm", 50},    {"100gm", 100},
                                                         {"200gm", 200},  {"250gm", 250},  {"500gm", 500},
                                                         {"750gm", 750},  {"5kg", 5000}};
        for (const auto &[key, grams] : presets) {
            QString label = QString::fromLatin1(key);
            // Puts a space before the first letter: "250gm" has it at index 3, becomes "250 gm"
            // and is shown as "250 GM". The value beside it is in grams, so "5kg" carries 5000.
            label.insert(label.indexOf(QRegularExpression(QStringLiteral("[a-z]"))), QLatin1Char(' '));
            out << QVariantMap{{"key", QString::fromLatin1(key)}, {"label", label.toUpper()}, {"value", grams}};
        }
        return out;
    }();
    return list;
}

QVariantList WeightDialogModel::amountPresets()
{
    QVariantList out;
    for (int v : {1, 5, 10, 20, 50, 100, 200, 250, 300, 500, 1000})
        out << QVariantMap{{"key", QString::number(v)}, {"label", QStringLiteral("₹") + QString::number(v)}, {"value", v}};
    return out;
}

// Gives nullptr when the product is not in the store or the parent is destroyed during the lookup,
// so the caller must test the result. Otherwise the parent owns the model.
QCoro::Task<WeightDialogModel *> WeightDialogModel::openForNew(Product product, std::optional<Variants> variant,
                                                              QObject *parent)
{
    // Taken before the wait: the parent can be destroyed while the lookup is suspended, and a raw
    // pointer would not show that.
    QPointer<QObject> owner(parent);
    const auto base = co_await storedProduct(product.id.value_or(0), QStringLiteral("❌ baseProduct is NULL for productId: "));
    if (!base || !owner)
        co_return nullptr;
    auto *model = new WeightDialogModel(owner);
    model->setup(product, variant, *base, storeUnits());
    co_return model;
}

// Runs the dialog's own sums and checks without showing a dialog. Unlike openForNew it carries on
// with the product it was given when the store has no copy. Kilograms win if both figures come in,
// and 1.25 kg is entered as 1250 g.
QCoro::Task<> WeightDialogModel::addScaleLine(Product product, std::optional<Variants> variant,
                                              std::optional<double> kilograms, std::optional<double> amount)
{
    const auto base = co_await ProductLookup::fromStore(product.id.value_or(0));
    WeightDialogModel model;
    model.setup(product, variant, base ? *base : product, storeUnits());
    if (kilograms)
        model.addWeight(*kilograms * 1000.0);
    else if (amount)
        model.typeAmount(two(*amount));
    // Waited for here, not started through submit, because the model is a local of this coroutine
    // and would be destroyed while the detached work still used it. The false keeps it from asking
    // for a picker that nobody would show.
    co_await model.update(false);
}

// The order matters: the unit comes first, then the stored price and its unit, then the grams,
// because the texts at the end are worked out from these.
void WeightDialogModel::setup(const Product &product, const std::optional<Variants> &variant,
                              const Product &base, const UnitList &units, const LooseEditArgs &args)
{
    m_product = product;
    m_variant = variant;
    m_base = base;
    m_units = units;
    m_args = args;
    QString start = variant ? detailName(variant->unitModel) : QString();
    if (start.isEmpty())
        start = detailName(product.unitModel);
    // The variant's unit is preferred, then the product's, then KG, so a record without a unit
    // still opens with one that can be converted.
    setSelectedUnit(UnitHelper::resolveDropdownValue(start.isEmpty() ? QStringLiteral("KG") : start, units));
    setUnitOptions(UnitHelper::getEditableUnitNamesForDropdown(units));

    // Finds the stored variant that supplies price and unit: by id first, then by trimmed name in
    // lower case, and failing both the first in the list. The id must be set, otherwise two
    // variants without an id would count as the same.
    m_catalogVariant.reset();
    if (variant && !base.variantsValue().isEmpty()) {
        const QList<Variants> list = base.variantsValue();
        for (const Variants &v : list)
            if (v.id && v.id == variant->id) {
                m_catalogVariant = v;
                break;
            }
        if (!m_catalogVariant)
            for (const Variants &v : list)
                if (v.name.value_or(QString()).trimmed().toLower() == variant->name.value_or(QString()).trimmed().toLower()) {
                    m_catalogVariant = v;
                    break;
                }
        if (!m_catalogVariant)
            m_catalogVariant = list.first();
    }
    if (m_catalogVariant) {
        m_catalogPrice = priceOrMrp(m_catalogVariant->price, m_catalogVariant->mrp);
        if (!m_catalogPrice)
            m_catalogPrice = priceOrMrp(base.price, base.mrp);
        // The price taken above is per this unit. Stored records are asked before the ones the
        // dialog was opened with, so that price and unit come from the same source where possible.
        m_baseUnitName = detailName(m_catalogVariant->unitModel);
        if (m_baseUnitName.isEmpty())
            m_baseUnitName = detailName(base.unitModel);
        if (m_baseUnitName.isEmpty() && variant)
            m_baseUnitName = detailName(variant->unitModel);
        if (m_baseUnitName.isEmpty())
            m_baseUnitName = detailName(product.unitModel);
        m_baseUnitTrimmed = detailName(m_catalogVariant->unitModel);
        if (m_baseUnitTrimmed.isEmpty())
            m_baseUnitTrimmed = detailName(base.unitModel);
        m_baseUnitTrimmed = m_baseUnitTrimmed.trimmed();
    } else {
        m_catalogPrice = priceOrMrp(base.price, base.mrp);
        m_baseUnitName = detailName(base.unitModel);
        if (m_baseUnitName.isEmpty())
            m_baseUnitName = detailName(product.unitModel);
        m_baseUnitTrimmed = m_baseUnitName.trimmed();
    }
    // The unit in which an edited line was sold. basePricePerSelectedUnit needs it to convert the
    // line's old price when another unit is selected.
    m_cartUnitName.reset();
    if (!args.cartUnitName.trimmed().isEmpty())
        m_cartUnitName = args.cartUnitName.trimmed();
    else if (variant && !detailName(variant->unitModel).trimmed().isEmpty())
        m_cartUnitName = detailName(variant->unitModel).trimmed();
    else if (!detailName(product.unitModel).trimmed().isEmpty())
        m_cartUnitName = detailName(product.unitModel).trimmed();

    const double f = factor(selectedUnit());
    // An edit that knows just its grams gets the quantity from them: 1500 g in KG is 1500 / 1000 =
    // 1.5. A quantity that is zero or negative and cannot be derived is cleared, so the price
    // lookup goes to the catalogue.
    if (!(m_args.initialQuantityInUnit.value_or(0) > 0)) {
        if (m_args.isEdit && args.totalWeightGram > 0 && f > 0)
            m_args.initialQuantityInUnit = args.totalWeightGram / f;
        else
            m_args.initialQuantityInUnit.reset();
    }
    // Set before the texts, since the weight text and the closing call both read the grams from
    // here.
    setTotalWeightInGrams(args.totalWeightGram);
    const double p = basePricePerSelectedUnit(selectedUnit(), f);
    setPriceText(p > 0 ? two(p) : cartmath::numText(p));
    setWeightText(two(f > 0 ? totalWeightInGrams() / f : 0));
    setAmountText(QString());
    setAmountLabel(QStringLiteral("0"));
    setRemarkText(variant && variant->remark ? *variant->remark : product.remark.value_or(QString()));
    setWeightCounts({});
    setAmountCounts({});
    // Fills in the amount: 80 per KG and 1500 g give 80 / 1000 * 1500 = "120.00". Without a price
    // it returns at once, and the amount stays empty with "0" as its label.
    updatePriceAndWeight(std::nullopt, totalWeightInGrams());
}

// Gives the price for one `unit`, where x is that unit's weight in grams. An edited line keeps the
// price it was sold at, so a later catalogue change does not alter it; the catalogue is used for
// new lines and for edits without a usable figure. Zero means no price was found.
double WeightDialogModel::basePricePerSelectedUnit(const QString &unit, double x) const
{
    const QString s = norm(unit);
    if (m_args.isEdit && m_args.initialQuantityInUnit.value_or(0) > 0) {
        const QString e = m_cartUnitName.value_or(QString()).trimmed().isEmpty() ? unit : *m_cartUnitName;
        // Scales by the weights of the two units: 80 per KG asked for in GM is 80 * 1 / 1000 =
        // 0.08. When the units match or a factor is missing the price is returned as it is, which
        // also avoids dividing by zero.
        const auto convert = [&](double price) {
            const double fe = factor(e);
            return norm(e) != s && fe > 0 && x > 0 ? price * x / fe : price;
        };
        if (m_args.initialPricePerUnit.value_or(0) > 0)
            return convert(*m_args.initialPricePerUnit);
        // With no unit price on the line, it is worked back from the line's total: 120 for 1.5 KG
        // gives 80 per KG.
        if (m_args.initialTotalAmount.value_or(0) > 0)
            return convert(*m_args.initialTotalAmount / *m_args.initialQuantityInUnit);
    }
    double p = m_catalogPrice.value_or(0);
    if (!(p > 0) && m_catalogVariant)
        p = priceOrMrp(m_catalogVariant->price, m_catalogVariant->mrp).value_or(0);
    if (!(p > 0))
        p = priceOrMrp(m_base.price, m_base.mrp).value_or(0);
    if (!(p > 0))
        return 0;
    QString b = m_baseUnitName.trimmed();
    // The price has to belong to some unit before it can be converted. If no stored unit is known,
    // it is taken as already being per the requested unit, and no scaling happens.
    if (b.isEmpty())
        b = m_baseUnitTrimmed.isEmpty() ? unit : m_baseUnitTrimmed;
    const double fb = factor(b);
    return norm(b) != s && fb > 0 && x > 0 ? p * x / fb : p;
}

QString WeightDialogModel::bannerText() const
{
    const double f = factor(selectedUnit());
    return billingrules::formatCurrency(amountLabel().toDouble()) + QStringLiteral(" / ") +
           UnitConverter::formatForDisplay(f > 0 ? totalWeightInGrams() / f : 0, selectedUnit());
}

bool WeightDialogModel::showSelectAddons() const
{
    if (m_args.isEdit)
        return false;
    // With a variant its own list alone counts, here and in update, so a variant without add-ons
    // goes straight to the sale even if the product has some.
    const auto &addons = m_variant ? m_variant->addons : m_product.addons;
    return addons && !addons->isEmpty();
}

bool WeightDialogModel::weightPresetsShown() const
{
    const QString u = selectedUnit().toUpper();
    return u == QLatin1String("KG") || u == QLatin1String("GM");
}

QString WeightDialogModel::priceLabel() const
{
    // The closing bracket alone is added here, so the translated text has to bring the opening
    // one. This label also names the field when a typed price is refused.
    return trText(QStringLiteral("price_per_open")) + (selectedUnit().isEmpty() ? QStringLiteral("KG") : selectedUnit()) +
           QLatin1Char(')');
}

QString WeightDialogModel::productName() const
{
    return itemName(m_product, m_variant); // as stored
}

// Works from one known side to the other at the current price, and grams win if both are given. At
// 80 per KG, 250 g gives an amount of 20.00, and an amount of 20 gives 250 g. Without a positive
// price nothing changes, which also keeps the division below possible.
void WeightDialogModel::updatePriceAndWeight(std::optional<double> amount, std::optional<double> grams)
{
    const double p = num(priceText());
    if (!(p > 0))
        return;
    const double f = factor(selectedUnit());
    if (grams) {
        // The weight text is not touched in this branch, because typeWeight comes through here and
        // the text under the cursor must stay as typed. Other callers write it themselves first.
        const double a = p / f * *grams;
        setAmountText(two(a));
        setAmountLabel(two(a));
        setTotalWeightInGrams(*grams);
    } else if (amount) {
        // The amount is the one typed: its text stays as typed (a rewrite to two decimals under the cursor turned
        // "12" into "1.002" and then "1.00").
        const double g = *amount / p * f;
        // The text is rounded but the grams are not: an amount of 10 at 30 per KG shows "0.33"
        // while 333.33... g is kept for the sale.
        setWeightText(two(g / f));
        setAmountLabel(two(*amount));
        setTotalWeightInGrams(g);
    }
}

// Keeps a tally per preset key, one up for an addition and one down for a removal; a key not seen
// before starts from 0. The map is changed as a copy and set back whole, so the property's setter
// runs.
void WeightDialogModel::count(bool weight, const QString &key, bool up)
{
    QVariantMap m = weight ? weightCounts() : amountCounts();
    m.insert(key, m.value(key).toInt() + (up ? 1 : -1));
    if (weight)
        setWeightCounts(m);
    else
        setAmountCounts(m);
}

// Adds to the amount already there, and a negative figure takes away, down to zero. At 80 per KG,
// 20 plus 20 gives 40, so the weight becomes 0.50 and the total 500 g. Without a price nothing is
// added or counted. An empty key marks an amount that belongs to no preset.
void WeightDialogModel::addPrice(double amount, const QString &key)
{
    const double p = num(priceText());
    if (!(p > 0))
        return;
    const double a = std::max(0.0, num(amountText()) + amount);
    setWeightText(two(a / p));
    setAmountText(two(a));
    setAmountLabel(two(a));
    setTotalWeightInGrams(a / p * factor(selectedUnit()));
    if (!key.isEmpty())
        count(false, key, amount > 0);
}

void WeightDialogModel::addWeight(double grams, const QString &key)
{
    // Adds to the grams held, not to the rounded weight text, so repeated presses do not pile up
    // rounding. A removal larger than the total stops at zero.
    const double w = std::max(0.0, totalWeightInGrams() + grams);
    setWeightText(two(w / factor(selectedUnit())));
    updatePriceAndWeight(std::nullopt, w);
    if (!key.isEmpty())
        count(true, key, grams > 0);
}

// A typed text the rule refuses stays as typed and works out nothing: the other fields keep what they showed.
void WeightDialogModel::typePrice(const QString &text)
{
    // A new price keeps the weight and moves the amount, whereas a typed amount keeps the price
    // and moves the weight.
    setPriceText(text);
    if (refusalOf(text, priceLabel(), "amount").isEmpty())
        updatePriceAndWeight(std::nullopt, totalWeightInGrams());
}

void WeightDialogModel::typeWeight(const QString &text)
{
    setWeightText(text);
    if (refusalOf(text, "custom_weight_req", "quantity").isEmpty())
        updatePriceAndWeight(std::nullopt, num(text) * factor(selectedUnit()));
}

void WeightDialogModel::typeAmount(const QString &text)
{
    setAmountText(text);
    if (refusalOf(text, "tot_amt", "amountOrZero").isEmpty())
        updatePriceAndWeight(num(text), std::nullopt);
}

QString WeightDialogModel::fieldsError() const
{
    return firstRefusal({{weightText(), trText(QStringLiteral("custom_weight_req")), "quantity"},
                         {amountText(), trText(QStringLiteral("tot_amt")), "amountOrZero"},
                         {priceText(), priceLabel(), "amount"}});
}

// The goods on the scale stay the same and are restated in the new unit: 1500 g at 80 per KG
// becomes 1500.00 GM at 0.08, and the amount is still 120.00. An empty request means GM.
void WeightDialogModel::changeUnit(const QString &requested)
{
    const QString unit = requested.isEmpty() ? QStringLiteral("GM") : requested;
    // Read before the unit is switched; afterwards the old factor, needed to convert a typed
    // price, would be lost.
    const double fo = factor(selectedUnit());
    setSelectedUnit(unit);
    const double fn = factor(unit);
    setWeightText(two(totalWeightInGrams() / fn));
    // The price is taken afresh from the cart line or catalogue, so switching back and forth does
    // not build up rounding, and it replaces a typed price. The typed one is converted just when
    // neither source has a price.
    double a = basePricePerSelectedUnit(unit, fn);
    const double typed = num(priceText());
    if (!(a > 0) && typed > 0 && fo > 0 && fn > 0)
        a = typed * fn / fo;
    if (a > 0)
        setPriceText(two(a));
    updatePriceAndWeight(std::nullopt, totalWeightInGrams());
    Q_EMIT changed();
}

// The figure is added to the amount already entered, it does not replace it. False means it was
// refused and the reason has been shown; zero is accepted and changes just the label.
bool WeightDialogModel::addCustomPrice(const QString &text)
{
    if (const QString refused = refusalOf(text, "ent_price", "amountOrZero"); !refused.isEmpty()) {
        Utils::showToast(refused);
        return false;
    }
    const double v = num(text);
    if (v != 0)
        addPrice(v);
    setCustomAmountLabel(two(v));
    return true;
}

bool WeightDialogModel::addCustomWeight(const QString &text)
{
    if (const QString refused = refusalOf(text, "enter_weight", "quantity"); !refused.isEmpty()) {
        Utils::showToast(refused);
        return false;
    }
    const double v = num(text);
    // The figure is typed in the selected unit while addWeight takes grams: 2 with KG selected
    // adds 2000.
    const double g = v * factor(selectedUnit());
    if (g != 0)
        addWeight(g);
    setCustomWeightLabel(cartmath::numText(v) + QLatin1Char(' ') + selectedUnit());
    return true;
}

std::optional<QString> WeightDialogModel::unitIdFor(const QString &unit) const
{
    // Compares without regard to case or outer spaces and skips units without an id, so a later
    // entry of the same name can still supply one.
    for (const UnitModel &u : m_units)
        if (u.unit_name && u.unit_name->trimmed().toUpper() == unit.trimmed().toUpper() && u.id)
            return *u.id;
    return std::nullopt;
}

// Returns at once, and the boolean from update is dropped; the dialog learns of the end through
// finished.
void WeightDialogModel::submit(bool withAddons) { detachValue(update(withAddons), "Weighed item"); }

// Checks run from cheap to costly: the typed texts, their bounds, a zero amount, the permission,
// then stock. A refusal of the figures or the stock leaves the dialog open to be corrected. True
// means a line was written; asking for the add-on picker gives false, because nothing is in the
// sale yet.
QCoro::Task<bool> WeightDialogModel::update(bool withAddons)
{
    QPointer<WeightDialogModel> self(this);
    if (const QString typed = fieldsError(); !typed.isEmpty()) {
        Utils::showToast(typed);
        co_return false;
    }
    const QString refused = firstBoundError({{weightText(), &billingrules::quantityBoundError},
                                             {amountText(), &billingrules::amountBoundError},
                                             {priceText(), &billingrules::amountBoundError}});
    if (!refused.isEmpty()) {
        Utils::showToast(refused);
        co_return false;
    }
    const double a = num(amountText());
    if (a == 0) {
        Utils::showToast(LocalString::instance().text(QStringLiteral("Item With Zero Amount can not be Added")));
        co_return false;
    }
    if (!Utils::checkForPermission(QStringLiteral("product"), QStringLiteral("add"))) {
        // The refusal's page shows over the counter: the dialog closes rather than hide it.
        Navigator::instance().toNamed(Navigator::kPermissionDenied);
        // Opening the refusal page may already have removed this dialog, hence the check before
        // the signal.
        if (self)
            Q_EMIT self->finished();
        co_return false;
    }
    Sale *sale = Sale::current();
    Sale *cart = sale;
    if (!cart)
        co_return false;
    const QString unit = selectedUnit();
    // Taken from the grams, not the weight text, so the line carries the exact weight and not the
    // two decimals shown.
    const double unitValue = totalWeightInGrams() / factor(unit);
    // The dialog's own copy carries the weighed piece; the catalogue's record stays a price per unit.
    if (m_variant) {
        // The price becomes that of the whole piece: 1.5 KG at 80 is stored as price 120 and unit
        // 1.5. writeLine reads both back and sells a quantity of 1, so it must run after this. The
        // price lookup uses separately stored figures and is not disturbed by the overwrite.
        m_variant->price = a;
        m_variant->unit = unitValue;
    } else {
        m_product.price = a;
        m_product.unit = unitValue;
    }
    qInfo().noquote() << "🚀 Final Update | Price: " + cartmath::numText(a) + " | Unit (" + unit +
                             "): " + cartmath::numText(unitValue);
    // Stock is kept per variant unless the product says it is kept for the product as a whole.
    // This one flag decides both which cart lines are added up and which stock key is asked for.
    const bool variantWise = m_variant && !m_product.isProductWiseStockValue();
    const bool managed = m_product.wantToManageStockValue() || (variantWise && m_variant->wantToManageStockValue());
    if (managed) {
        // The check needs the total for the whole cart, because the lines already there may have
        // used up what this one needs.
        const double need =
            inCart(sale, m_product, m_variant, unit, m_units, m_args.isEdit ? m_args.line : std::nullopt, variantWise) +
            unitValue;
        const std::optional<Variants> stockVariant = m_variant;
        bool ok = true;
        if (m_args.isEdit) {
            const QString key = Sale::getStockKey(m_product, variantWise ? m_variant : std::nullopt);
            double reserved = sale->reservedQtyMap().value(key, 0.0);
            // What the order being edited holds counts as available (its map may not be filled yet).
            if (reserved == 0 && sale->orderBeingEdited())
                reserved = sale->getReservedQtyFromOriginalOrder(m_product, variantWise ? m_variant : std::nullopt);
            // No add-ons are passed here, as they may not have been chosen yet; writeLine checks
            // their stock for a new line.
            StockCheckInputs inputs = stockInputs({}, {});
            ok = co_await StockManager::validateStockWithReservedQty(m_product, unit, stockVariant, reserved, need,
                                                                     std::move(inputs));
        } else {
            StockCheckInputs inputs = stockInputs({}, {});
            ok = co_await StockManager::validateStock(false, sale->cartViewMode(), m_product, unit, 1.0, stockVariant,
                                                      0, need, std::move(inputs));
        }
        // The stock check waits, and the dialog may have been closed by the time it returns; the
        // members below must not be touched then.
        if (!self)
            co_return false;
        if (!ok) {
            Utils::showToast(LocalString::instance().text(QStringLiteral("Stock not available for ")) + itemName(m_product, m_variant));
            co_return false;
        }
    }
    const auto &addons = m_variant ? m_variant->addons : m_product.addons;
    if (withAddons && addons && !addons->isEmpty()) {
        // The selection is shared, so picks left from an earlier product have to go before the
        // picker opens.
        if (auto *selection = AddOnSelection::find())
            selection->clear();
        qInfo().noquote() << "Opening Addons Dialog for product...";
        Q_EMIT addOnPickerRequested(makePicker(this, m_product, m_variant, m_args.isEdit));
        co_return false;
    }
    qInfo().noquote() << "Simple Update (No Addons flow)";
    // Carries the add-ons given at setup, so an edited line is written back with them when no
    // picker was asked for.
    const bool written = co_await writeLine(m_args.addOns);
    if (self)
        Q_EMIT finished();
    co_return written;
}

// Relies on update having stored the price and unit of the piece in the model's copies, so it
// belongs after a picker request. The choice is copied out before the work starts, because the
// shared selection can be cleared in the meantime.
void WeightDialogModel::addOnsAccepted()
{
    auto *selection = AddOnSelection::find();
    const QList<AddOn> chosen = selection ? addOnsFrom(selection->addOns()) : QList<AddOn>{};
    QPointer<WeightDialogModel> self(this);
    // The lambda captures nothing and takes its values as parameters, since a coroutine copies
    // parameters into its own frame. Captures would live in the temporary lambda, which is gone
    // after this statement while the work may still be waiting.
    detach([](QPointer<WeightDialogModel> self, QList<AddOn> chosen) -> QCoro::Task<> {
        if (!self)
            co_return;
        co_await self->writeLine(chosen);
        if (self)
            Q_EMIT self->finished();
    }(self, chosen), "Weighed item with add-ons");
}

// An edit with a known line replaces that line, a new line of a tracked product goes through the
// batch or serial choice, and the rest is added directly. A new line has quantity 1, with the
// measure passed as the unit value. False means there was no sale or an add-on ran short.
QCoro::Task<bool> WeightDialogModel::writeLine(QList<AddOn> addons)
{
    Sale *sale = Sale::current();
    Sale *cart = sale;
    if (!cart)
        co_return false;
    const QString unit = selectedUnit();
    const auto unitId = unitIdFor(unit);
    const QString remark = remarkText();
    // For new lines only: an edited line's add-ons are already in the cart and would be counted a
    // second time.
    if (!m_args.isEdit && !addonStockFits(addons, itemName(m_product, m_variant)))
        co_return false;
    if (m_variant) {
        const double unitValue = m_variant->unit.value_or(1.0);
        const double price = m_variant->price.value_or(0);
        if (m_args.isEdit && m_args.line) {
            CartUpdateOptions o;
            o.selectedVariantAddons = addons;
            co_await cart->replaceCartLineUnit(*m_args.line, m_variant->mrp, price, remark, unitValue, unitId, unit, o);
        } else if (tracked(m_product)) {
            co_await cart->updateQuantityWithBatchSerial(m_product, m_variant, 1, m_variant->mrp, price, remark,
                                                         unitValue, unitId, unit, addons);
        } else {
            co_await cart->updateQuantity2(m_product, m_variant, 1, m_variant->mrp, price, remark, addons, unitValue,
                                           unitId, unit);
        }
    } else {
        const double unitValue = m_product.unit.value_or(1.0);
        const double price = m_product.price.value_or(0);
        if (m_args.isEdit && m_args.line) {
            CartUpdateOptions o;
            o.selectedProductAddons = addons;
            co_await cart->replaceCartLineUnit(*m_args.line, m_product.mrp, price, remark, unitValue, unitId, unit, o);
        } else if (tracked(m_product)) {
            co_await cart->updateQuantityWithBatchSerial(m_product, std::nullopt, 1, m_product.mrp, price, remark,
                                                         unitValue, unitId, unit, addons);
        } else {
            CartUpdateOptions o;
            o.price = price;
            o.mrp = m_product.mrp;
            o.unitId = unitId;
            o.selectedProductAddons = addons;
            co_await cart->updateQuantity(m_product, std::nullopt, 1, remark, unitValue, unit, o);
        }
    }
    co_return true;
}

// ==== editable unit ===============================================================================

UnitDialogModel::UnitDialogModel(QObject *parent) : QObject(parent)
{
    // Single shot, and started again on each change, so a burst of typing leads to one conversion
    // request, 400 ms after the last change.
    m_convertTimer.setSingleShot(true);
    m_convertTimer.setInterval(400);
    connect(&m_convertTimer, &QTimer::timeout, this, [this] { detach(fetchConvertPreview(), "Unit conversion"); });
    for (auto sig : {&UnitDialogModel::quantityTextChanged, &UnitDialogModel::totalTextChanged,
                     &UnitDialogModel::selectedUnitChanged, &UnitDialogModel::priceTextChanged})
        connect(this, sig, this, &UnitDialogModel::changed);
}

// Comes back without waiting for the compatible units or the conversion preview, so the dialog
// opens with the store's units and both are filled in later. Gives nullptr when the product is not
// stored or the parent has gone.
QCoro::Task<UnitDialogModel *> UnitDialogModel::openForNew(Product product, std::optional<Variants> variant,
                                                          QObject *parent)
{
    QPointer<QObject> owner(parent);
    const auto base = co_await storedProduct(product.id.value_or(0), QStringLiteral("EditableUnitDialog: baseProduct null for "));
    if (!base || !owner)
        co_return nullptr;
    auto *model = new UnitDialogModel(owner);
    model->setup(product, variant, *base, storeUnits());
    // Must follow setup, because it asks for the product and variant stored there and compares the
    // reply with the selected unit.
    detach(model->fetchCompatibleUnits(), "Compatible units");
    model->scheduleConvertPreview();
    co_return model;
}

void UnitDialogModel::setup(const Product &product, const std::optional<Variants> &variant, const Product &base,
                            const UnitList &units, const LooseEditArgs &args)
{
    m_product = product;
    m_variant = variant;
    m_base = base;
    m_units = units;
    m_args = args;
    m_matched.reset();
    std::optional<Variants> catalogVariant;
    if (variant && !base.variantsValue().isEmpty()) {
        const QList<Variants> list = base.variantsValue();
        const QString wanted = norm(variant->name.value_or(QString()));
        // Either an equal id or an equal normalised name is enough, and the first stored variant
        // to meet one of them is taken. An empty name is not compared, as it would match a variant
        // without a name.
        for (const Variants &v : list)
            if ((v.id && v.id == variant->id) || (!wanted.isEmpty() && norm(v.name.value_or(QString())) == wanted)) {
                catalogVariant = v;
                break;
            }
        if (!catalogVariant)
            catalogVariant = list.first();
        m_matched = catalogVariant;
    }
    if (catalogVariant) {
        m_basePrice = priceOrMrp(catalogVariant->price, catalogVariant->mrp);
        if (!m_basePrice)
            m_basePrice = priceOrMrp(base.price, base.mrp);
        m_baseUnitName = detailName(catalogVariant->unitModel);
        if (m_baseUnitName.isEmpty())
            m_baseUnitName = detailName(base.unitModel);
        if (m_baseUnitName.isEmpty())
            m_baseUnitName = detailName(variant->unitModel);
        if (m_baseUnitName.isEmpty())
            m_baseUnitName = detailName(product.unitModel);
    } else {
        m_basePrice = priceOrMrp(base.price, base.mrp);
        m_baseUnitName = detailName(base.unitModel);
        if (m_baseUnitName.isEmpty())
            m_baseUnitName = detailName(product.unitModel);
    }
    m_storedUnitName = m_matched ? detailName(m_matched->unitModel) : QString();
    if (m_storedUnitName.isEmpty())
        m_storedUnitName = detailName(base.unitModel);
    // An edited line opens in the unit it was sold in, a new one in the unit of the catalogue.
    m_startUnitName = args.cartUnitName.trimmed().isEmpty() ? m_storedUnitName : args.cartUnitName.trimmed();

    // Editable units go through the dropdown's own naming so that the selection matches one of its
    // entries, with KG and GM resolved apart from the others. A unit that is not editable is kept
    // as written.
    if (UnitHelper::isEditableUnit(m_storedUnitName) || UnitHelper::isEditableUnit(m_startUnitName)) {
        const std::optional<QString> start =
            m_startUnitName.isEmpty() ? std::nullopt : std::optional<QString>(m_startUnitName);
        setSelectedUnit(UnitHelper::isKgOrGm(m_startUnitName)
                            ? UnitHelper::resolveDropdownValue(start, m_units)
                            : UnitHelper::resolveDropdownValueOtherUnits(start, m_units, m_startUnitName));
    } else {
        setSelectedUnit(m_startUnitName.trimmed());
    }
    // Needed as soon as the unit is set: both the quantity from grams and calculateBasePrice below
    // use the factor it stores.
    syncGramsPerUnit();
    double qty = 0;
    if (args.initialQuantityInUnit.value_or(0) > 0)
        qty = *args.initialQuantityInUnit;
    else if (args.totalWeightGram > 0 && m_gramsPerUnit > 0)
        qty = args.totalWeightGram / m_gramsPerUnit;
    const double price = calculateBasePrice();
    double total = qty * price;
    // When an edited line has no usable quantity or price, their product would be zero, so the
    // total stored with the line is shown.
    if (args.isEdit && (!(qty > 0) || !(price > 0)) && args.initialTotalAmount)
        total = *args.initialTotalAmount;
    setPriceText(price > 0 ? two(price) : cartmath::numText(price));
    setQuantityText(qty > 0 ? two(qty) : QStringLiteral("0"));
    setTotalText(total > 0 ? two(total) : QStringLiteral("0"));
    setRemarkText(product.remark.value_or(QString()));
}

QString UnitDialogModel::catalogueUnitName() const
{
    QString name = m_variant ? detailName(m_variant->unitModel) : QString();
    if (name.isEmpty())
        name = detailName(m_product.unitModel);
    return name;
}

// Stores the weight factor of the selected unit, and must be called after each change of that unit
// because convertFrom relies on it. For the product's own unit, when it is not in the list and the
// lookup gave 1000 or nothing usable, the size in the unit record is taken: a unit recorded with
// size 12 gets 12.
void UnitDialogModel::syncGramsPerUnit()
{
    m_gramsPerUnit = UnitHelper::getGramsPerUnit(selectedUnit(), m_units);
    const QString catalogue = catalogueUnitName();
    if (selectedUnit().trimmed().toUpper() != catalogue.trimmed().toUpper())
        return;
    bool listed = false;
    for (const UnitModel &u : m_units)
        listed = listed || norm(u.unit_name.value_or(QString())) == norm(selectedUnit());
    const Boxed<UnitModel> &record = m_variant && m_variant->unitModel ? m_variant->unitModel : m_product.unitModel;
    if (!listed && (m_gramsPerUnit == 1000 || !(m_gramsPerUnit > 0)) && record && record->unit > 0)
        m_gramsPerUnit = record->unit;
}

// Turns a price per `unit` into a price per selected unit: 80 per KG with GM selected is 80 * 1 /
// 1000 = 0.08. Equal units or a missing factor leave the price unchanged.
double UnitDialogModel::convertFrom(double price, const QString &unit) const
{
    const double fu = UnitHelper::getGramsPerUnit(unit, m_units);
    if (norm(unit) != norm(selectedUnit()) && fu > 0 && m_gramsPerUnit > 0)
        return price * m_gramsPerUnit / fu;
    return price;
}

// An edited line's own unit price comes first, then its total divided by its quantity, then the
// catalogue's price or MRP. Whichever is found is converted from the unit it belongs to into the
// selected one, so the result changes with the selection. Zero means none was found.
double UnitDialogModel::calculateBasePrice() const
{
    double qty = 0;
    if (m_args.initialQuantityInUnit.value_or(0) > 0)
        qty = *m_args.initialQuantityInUnit;
    else if (m_args.totalWeightGram > 0 && m_gramsPerUnit > 0)
        qty = m_args.totalWeightGram / m_gramsPerUnit;
    if (m_args.isEdit && qty > 0) {
        const QString u = m_startUnitName.trimmed().isEmpty() ? selectedUnit() : m_startUnitName.trimmed();
        if (m_args.initialPricePerUnit.value_or(0) > 0)
            return convertFrom(*m_args.initialPricePerUnit, u);
        if (m_args.initialTotalAmount.value_or(0) > 0)
            return convertFrom(*m_args.initialTotalAmount / qty, u);
    }
    double p = m_basePrice.value_or(0);
    if (!(p > 0) && m_matched)
        p = priceOrMrp(m_matched->price, m_matched->mrp).value_or(0);
    if (!(p > 0))
        p = priceOrMrp(m_base.price, m_base.mrp).value_or(0);
    if (!(p > 0))
        return 0;
    QString u = m_baseUnitName.trimmed().isEmpty() ? m_storedUnitName.trimmed() : m_baseUnitName.trimmed();
    if (u.isEmpty())
        u = selectedUnit();
    return convertFrom(p, u);
}

// Decides how writeLine sells: an editable unit makes one piece of the typed measure, another unit
// makes that many pieces. Either the selected or the catalogue unit is enough, so switching units
// inside the dropdown does not change the way of selling.
bool UnitDialogModel::isEditableFlow() const
{
    QString catalogue = catalogueUnitName();
    if (catalogue.isEmpty())
        catalogue = m_product.unitNameValue();
    return UnitHelper::isEditableUnit(selectedUnit()) || UnitHelper::isEditableUnit(catalogue);
}

QStringList UnitDialogModel::unitChoices() const
{
    if (isEditableFlow())
        return UnitHelper::getUnitAndItsBase(m_units, catalogueUnitName());
    // A unit that cannot be edited offers itself as the one choice, so there is nothing to switch
    // to.
    const QString c = catalogueUnitName().trimmed();
    return c.isEmpty() ? QStringList{} : QStringList{c};
}

QString UnitDialogModel::badgeText() const
{
    return billingrules::formatCurrency(num(totalText())) + QStringLiteral(" for ") +
           UnitConverter::formatForDisplay(num(quantityText()), selectedUnit());
}

bool UnitDialogModel::showAddons() const
{
    // Unlike the weight dialog, this one offers add-ons for an edited line as well.
    const auto &addons = m_variant ? m_variant->addons : m_product.addons;
    return addons && !addons->isEmpty();
}

QString UnitDialogModel::productName() const { return itemName(m_product, m_variant); }

QString UnitDialogModel::formatQtyForInput(double v)
{
    // Whole numbers lose their decimals, so 3.0 is shown as "3" and 2.5 keeps its fraction. The
    // limit keeps the conversion to a 64-bit integer in range.
    if (v == std::floor(v) && std::abs(v) < 1e15)
        return QString::number(qint64(v));
    return cartmath::numText(v);
}

namespace {
// Four decimals, because prices for small units need them: 45.5 per KG is 0.0455 per GM, which two
// decimals would turn into 0.05. Going back through a number drops the zeros that the fixed format
// pads with.
QString fourDecimalForm(double v) { return cartmath::numText(QString::number(v, 'f', 4).toDouble()); }
} // namespace

// Quantity or price has changed, so the total follows: 1.5 at 80 gives "120.00". Without a
// positive price the total is left alone, which lets it stand as typed.
void UnitDialogModel::updateAmountFromQuantity()
{
    const double p = num(priceText());
    if (!(p > 0))
        return;
    setTotalText(two(p * num(quantityText())));
    scheduleConvertPreview();
}

void UnitDialogModel::updateQuantityFromAmount()
{
    const double p = num(priceText());
    if (!(p > 0))
        return;
    // The quantity is rounded and the typed total is not: 100 at 30 gives 3.33, and the sale still
    // uses 100.
    setQuantityText(two(num(totalText()) / p));
}

// A typed text the rule refuses stays as typed and works out nothing: the other fields keep what they showed.
void UnitDialogModel::typeQuantity(const QString &text)
{
    setQuantityText(text);
    if (refusalOf(text, "quantity_lbl", "quantity").isEmpty())
        updateAmountFromQuantity();
}

void UnitDialogModel::typePrice(const QString &text)
{
    setPriceText(text);
    if (refusalOf(text, "price_per_unit_req", "amountOrZero").isEmpty())
        updateAmountFromQuantity();
}

void UnitDialogModel::typeTotal(const QString &text)
{
    setTotalText(text);
    if (refusalOf(text, "total_req", "amountOrZero").isEmpty())
        updateQuantityFromAmount();
}

QString UnitDialogModel::fieldsError() const
{
    return firstRefusal({{quantityText(), trText(QStringLiteral("quantity_lbl")), "quantity"},
                         {priceText(), trText(QStringLiteral("price_per_unit_req")), "amountOrZero"},
                         {totalText(), trText(QStringLiteral("total_req")), "amountOrZero"}});
}

void UnitDialogModel::step(int delta)
{
    bool ok = false;
    double q = quantityText().trimmed().toDouble(&ok);
    // Text that is not a number counts as 1, so stepping up from an empty field gives 2 and
    // stepping down gives 0. The result is kept between 0 and 999999.
    if (!ok)
        q = 1;
    q = std::clamp(q + delta, 0.0, 999999.0);
    setQuantityText(formatQtyForInput(q));
    updateAmountFromQuantity();
}

// Holds the typed number, not the weight, unlike the weight dialog: 2 KG at 80 becomes 2 GM at
// 0.08, and the total drops from 160 to 0.16.
void UnitDialogModel::changeUnit(const QString &requested)
{
    const QString unit = requested.trimmed();
    if (unit.isEmpty())
        return;
    // The old factor, and the comparison with the old unit below, have to be read before the two
    // calls that replace them.
    const double oldFactor = m_gramsPerUnit;
    const double qty = num(QString(quantityText()).replace(QLatin1Char(','), QLatin1Char('.')));
    const bool same = norm(unit) == norm(selectedUnit());
    setSelectedUnit(unit);
    syncGramsPerUnit();
    if (same) {
        updateAmountFromQuantity();
    } else if (m_basePrice.value_or(0) > 0 && !m_baseUnitName.trimmed().isEmpty()) {
        // With a catalogue price known, the new price is worked out from it and not from the text
        // shown, so going through several units and back returns the same figure. A price typed
        // before the switch is replaced.
        const double catalogueFactor = UnitHelper::getGramsPerUnit(m_baseUnitName.trimmed(), m_units);
        if (catalogueFactor > 0 && m_gramsPerUnit > 0)
            setPriceText(fourDecimalForm(*m_basePrice * m_gramsPerUnit / catalogueFactor));
        setQuantityText(fourDecimalForm(qty));
        updateAmountFromQuantity();
    } else {
        const double price = num(priceText());
        // With no catalogue price to start from, the shown price is carried over by the ratio of
        // the factors: 80 per KG becomes 80 * 1 / 1000 = 0.08 per GM.
        if (price > 0 && oldFactor > 0 && m_gramsPerUnit > 0)
            setPriceText(fourDecimalForm(price * m_gramsPerUnit / oldFactor));
        updateAmountFromQuantity();
    }
    Q_EMIT changed();
    // Asked for here as well, because updateAmountFromQuantity returns before its own request when
    // there is no price, and the preview needs just the quantity and units.
    scheduleConvertPreview();
}

void UnitDialogModel::scheduleConvertPreview() { m_convertTimer.start(); }

QCoro::Task<> UnitDialogModel::fetchConvertPreview()
{
    QPointer<UnitDialogModel> self(this);
    const double qty = num(quantityText());
    const QString from = selectedUnit().trimmed();
    const QString to = catalogueUnitName().trimmed();
    // Without a quantity, or with the same unit on both sides, there is nothing to convert, and an
    // older preview is removed so that it does not stand beside new figures.
    if (!(qty > 0) || from.isEmpty() || to.isEmpty() || norm(to) == norm(from)) {
        setConvertPreview(QString());
        co_return;
    }
    auto *repo = Registry::instance().tryFind<InventoryRepo>();
    if (!repo)
        co_return;
    const BaseResponse r = co_await repo->getUnitConvert(from, to, qty);
    if (!self)
        co_return;
    std::optional<double> value;
    if (r.ok() && r.data.is_object() && r.data.contains("value")) {
        const Json &v = r.data["value"];
        if (v.is_number())
            value = v.get<double>();
        else if (v.is_string()) {
            // The value may arrive as a number or as text holding one. Anything else leaves it
            // unset, which clears the preview.
            bool ok = false;
            const double d = QString::fromStdString(v.get<std::string>()).toDouble(&ok);
            if (ok)
                value = d;
        }
    }
    // Built from the quantity and unit that were sent, not from the current fields, so both sides
    // of the equation belong together even if the user typed on during the wait.
    setConvertPreview(value ? cartmath::numText(qty) + QLatin1Char(' ') + from + QStringLiteral(" = ") +
                                  UnitConverter::format(to, *value)
                            : QString());
}

// Replaces the store's unit list with the units that fit this product. A failed, empty or
// unreadable reply changes nothing, so the dialog stays usable with the list it opened with.
QCoro::Task<> UnitDialogModel::fetchCompatibleUnits()
{
    QPointer<UnitDialogModel> self(this);
    const auto store = SessionManager().getSelectedStoreId();
    if (!store || store->isEmpty() || !m_product.id)
        co_return;
    auto *repo = Registry::instance().tryFind<InventoryRepo>();
    if (!repo)
        co_return;
    try {
        // Computed before the await: GCC 12 mishandles ?: and && inside a co_await expression.
        QString productId = QString::number(*m_product.id);
        std::optional<QString> variantId;
        if (m_variant && m_variant->id)
            variantId = QString::number(*m_variant->id);
        const BaseResponse r = co_await repo->getUnitCompatible(*store, std::move(productId), std::move(variantId));
        if (!self || !r.ok() || !r.data.is_array() || r.data.empty())
            co_return;
        UnitList units;
        for (const Json &j : r.data)
            if (j.is_object())
                units << UnitModel::fromJson(j);
        if (units.isEmpty())
            co_return;
        const QString sel = selectedUnit().trimmed().toLower();
        bool present = false;
        for (const UnitModel &u : units)
            present = present || u.unit_name.value_or(QString()).trimmed().toLower() == sel;
        // The reply may leave out the unit already selected. Its record is then taken from the
        // store's list and put first, so that the selection can still be found by name for its id
        // and factor.
        if (!present && !sel.isEmpty())
            for (const UnitModel &u : storeUnits())
                if (u.unit_name.value_or(QString()).trimmed().toLower() == sel) {
                    units.prepend(u);
                    break;
                }
        m_units = units;
        // The unit choices are worked out from this list, and replacing it triggers no field
        // signal, so the change has to be announced.
        Q_EMIT changed();
    } catch (const std::exception &) {
        // The store's units stay in use.
    }
}

void UnitDialogModel::submit(bool openAddons) { detachValue(update(openAddons), "Unit item"); }

// Checks the figures and the permission, then hands over to writeLine, where stock is checked once
// the add-ons are known. True means the line was written. A request for the picker gives false and
// leaves the rest to addOnsAccepted.
QCoro::Task<bool> UnitDialogModel::update(bool openAddons)
{
    QPointer<UnitDialogModel> self(this);
    if (const QString typed = fieldsError(); !typed.isEmpty()) {
        Utils::showToast(typed);
        co_return false;
    }
    const QString refused = firstBoundError({{quantityText(), &billingrules::quantityBoundError},
                                             {priceText(), &billingrules::amountBoundError},
                                             {totalText(), &billingrules::amountBoundError}});
    if (!refused.isEmpty()) {
        Utils::showToast(refused);
        co_return false;
    }
    const double total = num(totalText());
    if (!(total > 0)) {
        Utils::showToast(LocalString::instance().text(QStringLiteral("Item With Zero Amount can not be Added")));
        co_return false;
    }
    if (!Utils::checkForPermission(QStringLiteral("product"), QStringLiteral("add"))) {
        // The refusal's page shows over the counter: the dialog closes rather than hide it.
        Navigator::instance().toNamed(Navigator::kPermissionDenied);
        if (self)
            Q_EMIT self->finished();
        co_return false;
    }
    const double qty = num(quantityText());
    // The dialog's own copies carry the sale values.
    m_product.price = total;
    m_product.unit = qty;
    const QString choice = selectedUnit().trimmed();
    if (!isEditableFlow()) {
        if (m_product.unitModel)
            m_product.unitModel->unit_name = choice;
        if (m_variant && m_variant->unitModel)
            m_variant->unitModel->unit_name = choice;
    }
    if (m_variant) {
        m_variant->price = total;
        m_variant->unit = qty;
    }
    bool priceOk = false;
    // A price that does not parse is passed on as not given, which is different from a typed zero,
    // and writeLine then falls back to the price of the model's copy.
    const double typed = priceText().trimmed().toDouble(&priceOk);
    const std::optional<double> typedPrice = priceOk ? std::optional<double>(typed) : std::nullopt;
    if (openAddons && showAddons()) {
        if (auto *selection = AddOnSelection::find())
            selection->clear();
        // The figures are fixed at this point, so the line written after the picker closes is the
        // one that was checked here, even if a field changes in between.
        m_pending = Pending{qty, total, typedPrice};
        Q_EMIT addOnPickerRequested(makePicker(this, m_product, m_variant, m_args.isEdit));
        co_return false;
    }
    const bool written = co_await writeLine(qty, total, typedPrice, {});
    // The dialog closes only once the line is in the sale; a refusal for stock leaves it open with
    // its figures.
    if (self && written)
        Q_EMIT finished();
    co_return written;
}

void UnitDialogModel::addOnsAccepted()
{
    if (!m_pending)
        return;
    auto *selection = AddOnSelection::find();
    const QList<AddOn> chosen = selection ? addOnsFrom(selection->addOns()) : QList<AddOn>{};
    const Pending p = *m_pending;
    // Cleared before the write starts, so a second acceptance finds nothing pending and does not
    // add the line twice.
    m_pending.reset();
    QPointer<UnitDialogModel> self(this);
    detach([](QPointer<UnitDialogModel> self, Pending p, QList<AddOn> chosen) -> QCoro::Task<> {
        if (!self)
            co_return;
        const bool written = co_await self->writeLine(p.quantity, p.total, p.price, chosen);
        if (self && written)
            Q_EMIT self->finished();
    }(self, p, chosen), "Unit item with add-ons");
}

// Sells in two ways. An editable unit becomes one piece whose unit value is the typed quantity and
// whose price is the total: 1.5 KG at 80 is 1 piece of 1.5 for 120. Another unit becomes whole
// pieces at the typed price: 3 at 40 is 3 pieces for 40 each. False means nothing was written.
QCoro::Task<bool> UnitDialogModel::writeLine(double qty, double total, std::optional<double> typedPrice,
                                             QList<AddOn> addons)
{
    QPointer<UnitDialogModel> self(this);
    Sale *sale = Sale::current();
    Sale *cart = sale;
    if (!cart)
        co_return false;
    if (!(qty > 0)) {
        Utils::showToast(trText(QStringLiteral("Please enter a valid quantity")));
        co_return false;
    }
    const bool editable = isEditableFlow();
    const std::optional<QString> choice =
        selectedUnit().trimmed().isEmpty() ? std::nullopt : std::optional<QString>(selectedUnit().trimmed());
    std::optional<QString> unitId;
    if (choice)
        for (const UnitModel &u : m_units)
            if (u.unit_name && u.unit_name->trimmed().toUpper() == choice->toUpper() && u.id) {
                unitId = *u.id;
                break;
            }
    // An editable measure such as 1.5 KG must not be rounded, so it travels in v beside a count of
    // 1; with other units the quantity itself is the count and has to be whole.
    const qint64 n = editable ? 1 : qint64(cartmath::roundWhole(qty));
    double v = qty;
    if (!editable) {
        v = 1;
        // For counted pieces v is the size of one piece, from the variant's unit record first,
        // then the product's, and 1 when neither has a positive size.
        if (m_variant && m_variant->unitModel && m_variant->unitModel->unit > 0)
            v = m_variant->unitModel->unit;
        else if (m_product.unitModel && m_product.unitModel->unit > 0)
            v = m_product.unitModel->unit;
    }
    const QString name = itemName(m_product, m_variant);
    const bool variantWise = m_variant && !m_product.isProductWiseStockValue();
    const bool managed = m_product.wantToManageStockValue() || (variantWise && m_variant->wantToManageStockValue());
    // Cart view mode 1 goes past this check; the add-on check further down still applies to a new
    // line.
    if (managed && sale->cartViewMode() != 1) {
        const Variants *vp = m_variant ? &*m_variant : nullptr;
        // What the cart holds and what this line needs are both expressed in the product's stock
        // unit, so they can be added and compared with the stock figure.
        const QString stockUnit = StockManager::resolveProductUnitForStock(m_product, vp, m_units);
        const double already = inCart(sale, m_product, m_variant, stockUnit, m_units,
                                      m_args.isEdit ? m_args.line : std::nullopt, variantWise);
        const double needed = UnitHelper::getStockValueForOrderProduct(selectedUnit(), stockUnit, n, v, m_units);
        bool ok = true;
        // When an order is being edited or reservations are known, what that order already holds
        // has to count as available, or it would be refused its own goods. If the map has no
        // figure yet, the original order is asked.
        if (sale->orderBeingEdited() || !sale->reservedQtyMap().isEmpty()) {
            const QString key = Sale::getStockKey(m_product, variantWise ? m_variant : std::nullopt);
            double reserved = sale->reservedQtyMap().value(key, 0.0);
            if (reserved == 0 && sale->orderBeingEdited())
                reserved = sale->getReservedQtyFromOriginalOrder(m_product, variantWise ? m_variant : std::nullopt);
            StockCheckInputs inputs = stockInputs(addons, addons);
            ok = co_await StockManager::validateStockWithReservedQty(m_product, stockUnit, m_variant, reserved,
                                                                     already + needed, std::move(inputs));
        } else {
            StockCheckInputs inputs = stockInputs(addons, addons);
            ok = co_await StockManager::validateStock(false, sale->cartViewMode(), m_product, stockUnit, 1.0,
                                                      m_variant, 0, already + needed, std::move(inputs));
        }
        if (!self)
            co_return false;
        if (!ok) {
            Utils::showToast(trText(LocalString::instance().text(QStringLiteral("Stock not available for "))) + name);
            co_return false;
        }
    }
    if (!m_args.isEdit && !addonStockFits(addons, name))
        co_return false;
    const QString remark = remarkText();
    // Matches the way of selling chosen above: the whole total for one measured piece, the typed
    // unit price for counted pieces.
    const double price = editable ? total : typedPrice.value_or(m_variant ? m_variant->price.value_or(total)
                                                                          : m_product.price.value_or(total));
    if (editable && m_args.isEdit && m_args.line) {
        CartUpdateOptions o;
        // An empty list here means the add-ons were not chosen again, so those on the cart line
        // are passed back; otherwise changing the quantity would drop them.
        if (m_variant)
            o.selectedVariantAddons = addons.isEmpty() ? m_args.line->variantAddons.value_or(QList<AddOn>{}) : addons;
        else
            o.selectedProductAddons = addons.isEmpty() ? m_args.line->addons.value_or(QList<AddOn>{}) : addons;
        const std::optional<double> mrp = m_variant && m_variant->mrp ? m_variant->mrp : m_product.mrp;
        QString unitName = choice.value_or(QString());
        co_await cart->replaceCartLineUnit(*m_args.line, mrp, price, remark, qty, unitId, std::move(unitName), o);
    } else if (!m_args.isEdit && tracked(m_product)) {
        const std::optional<double> mrp = m_variant ? m_variant->mrp : m_product.mrp;
        co_await cart->updateQuantityWithBatchSerial(m_product, m_variant, n, mrp, price, remark, v, unitId, choice, addons);
    } else if (m_variant) {
        co_await cart->updateQuantity2(m_product, m_variant, n, m_variant->mrp, price, remark, addons, v, unitId, choice);
    } else {
        CartUpdateOptions o;
        o.price = price;
        o.mrp = m_product.mrp;
        o.unitId = unitId;
        o.selectedProductAddons = addons;
        co_await cart->updateQuantity(m_product, std::nullopt, n, remark, v, choice, o);
    }
    co_return true;
}
