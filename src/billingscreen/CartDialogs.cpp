/*
 * Backs two checkout dialogs over the sale in progress: one for the bill's discount, one for a
 * single line. The bill dialog writes typed text and value to the sale at once, but the type and
 * the resulting amount only on submit. The line dialog copies the line when it opens and keeps two
 * sets of values: raw field texts, and working values that feed the summary. Its submit starts a
 * coroutine that checks rule, bounds, edit right and stock in that order before the sale's line
 * changes. Custom fields reach the sale on each edit, and loose lines can go to a weight or unit
 * dialog filled from the same line.
 */
#include "billingscreen/CartDialogs.h"

#include "billingscreen/BillingRules.h"
#include "billingscreen/CartScreenTasks.h"
#include "cart/Sale.h"
#include "cart/CartStockState.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "catalog/ProductLookup.h"
#include "catalog/CatalogUnits.h"
#include "stock/StockManager.h"
#include "sync/SyncSupport.h"
#include "ui/NumberRules.h"
#include "ui/Utils.h"
#include "ui/WriteRights.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

namespace {
// The dialogs' typed numbers (billingrules).
double num(const QString &text) { return billingrules::typedNumber(text); }
using billingrules::firstBoundError;
QString two(double v) { return QString::number(v, 'f', 2); }
QString trText(const QString &key) { return LocalString::instance().tr(key); }
Sale *theSale() { return Sale::current(); }
using cartscreentasks::detachValue;
// The first non-blank name wins: the unit record's, then the line's own, then the product's. A
// variant without a unit record falls back to the product's record.
QString unitDetailName(const Cart &line)
{
    const auto &u = line.variant && line.variant->unitModel ? line.variant->unitModel : line.product.unitModel;
    if (u && u->unit_name && !u->unit_name->trimmed().isEmpty())
        return *u->unit_name;
    // A product in a built-in unit without a unit record (no unit id: a new store's KG product before its
    // units were read) is weighed by its unit's name, as it was sold: its line edits in the weight dialog,
    // never as a count whose amount stays.
    if (line.unitName && !line.unitName->trimmed().isEmpty())
        return *line.unitName;
    return line.product.unitName.value_or(QString());
}
UnitList units()
{
    // Without a CatalogUnits instance the fallback list stands in, so unit conversion still has a
    // table to work from.
    auto *units = CatalogUnits::find();
    return units ? units->units() : CatalogUnits::fallbackUnits();
}
} // namespace

// ==== bill discount ================================================================================

BillDiscountModel::BillDiscountModel(QObject *parent) : QObject(parent)
{
    // The sale's signals are bound once, here, while the getters look up the current sale on each
    // call. The sale has to exist before this model is built for its changes to refresh the texts.
    if (auto *c = cart()) {
        connect(c, &Sale::itemTotalChanged, this, &BillDiscountModel::changed);
        connect(c, &Sale::discountValueChanged, this, &BillDiscountModel::changed);
        connect(c, &Sale::discountControllerChanged, this, &BillDiscountModel::changed);
    }
    // The discounted text depends on the type, which is held in this model until submit, so a type
    // change must refresh the texts without any signal from the sale.
    connect(this, &BillDiscountModel::discountTypeChanged, this, &BillDiscountModel::changed);
}

Sale *BillDiscountModel::cart() const { return theSale(); }

void BillDiscountModel::start()
{
    if (auto *c = cart())
        setDiscountType(c->discountType());
}

// The verdict depends on the chosen type as well as the text, so a text taken as an amount may be
// refused after a switch to percentage. Empty text passes, because it stands for no discount.
QString BillDiscountModel::refusal(const QString &text) const
{
    if (text.trimmed().isEmpty())
        return {};
    return NumberRules::error(text, trText(QStringLiteral("discount")),
                              discountType() == QLatin1String("percentage") ? QStringLiteral("percent")
                                                                            : QStringLiteral("amountOrZero"));
}

void BillDiscountModel::type(const QString &text)
{
    // A text the rule refuses reads as no discount: the bill never shows an exponent, a sign or a second point
    // read as a figure.
    if (auto *c = cart()) {
        // The raw text is kept even when refused: the field reads it back through fieldText, and
        // submit judges it again. Only the value beside it drops to 0.
        c->setDiscountController(text);
        c->setDiscountValue(refusal(text).isEmpty() ? num(text) : 0);
    }
}

// Changes this model only. The sale keeps its former discount type until submit writes the new
// one.
void BillDiscountModel::setType(const QString &t) { setDiscountType(t); }

QString BillDiscountModel::fieldText() const { return cart() ? cart()->discountController() : QString(); }

QString BillDiscountModel::itemValueText() const
{
    return trText(QStringLiteral("item_val")) + QStringLiteral(" : ") + two(cart() ? cart()->itemTotal() : 0);
}

// Works from the sale's discount value, not the typed text, so a refused text shows the total with
// a discount of 0. The last argument is the quantity, 1 because the item total already covers the
// lines.
QString BillDiscountModel::discountedText() const
{
    auto *c = cart();
    const QString value = c ? Utils::calculateTotalPrice(two(c->itemTotal()), cartmath::numText(c->discountValue()),
                                                         discountType(), 1)
                            : QStringLiteral("0.00");
    return trText(QStringLiteral("disc_val")) + QStringLiteral(": ") + value;
}

bool BillDiscountModel::submit()
{
    auto *c = cart();
    if (!c)
        return false;
    // Checked before anything is written, so a refusal leaves the sale's type and discount amount
    // alone.
    if (const QString refused = refusal(c->discountController()); !refused.isEmpty()) {
        ToastBus::show(refused);
        return false;
    }
    c->setDiscountType(discountType());
    const double discounted =
        num(Utils::calculateTotalPrice(cartmath::numText(c->itemTotal()), c->discountController(), discountType(), 1));
    // The sale takes the amount taken off, not the reduced total: an item total of 200 with a
    // discounted total of 180 passes 20.
    c->updateDiscount(c->itemTotal() - discounted);
    return true;
}

// ==== line edit ===================================================================================

LineEditModel::LineEditModel(QObject *parent) : QObject(parent)
{
    // Only these four working values drive the summary. The raw field texts are left out, so a
    // text that is refused, and so sets no working value, leaves the summary as it was.
    for (auto sig : {&LineEditModel::workingPriceChanged, &LineEditModel::quantityTextChanged,
                     &LineEditModel::discountTypeChanged, &LineEditModel::discountTextChanged})
        connect(this, sig, this, &LineEditModel::summaryChanged);
}

bool LineEditModel::canEditPrice() const
{
    return Utils::checkForPermission(QStringLiteral("product"), QStringLiteral("edit"));
}

// Tells whether saving needs the product edit right. Both the working price and the price field
// are compared with the opening price, so a change through either one counts. A changed discount
// type counts even when the figure is the same, and an empty tax field counts as no change.
bool LineEditModel::changesTheLinesPrice(const Cart &line) const
{
    // The limit absorbs what two-decimal rounding hides: 10.004 shows as 10.00 and differs by
    // 0.004, so it is unchanged, while 10.01 differs by 0.01 and counts. The negated test also
    // makes NaN count as different.
    const auto differs = [](double a, double b) { return !(std::abs(a - b) < 0.006); }; // the fields show two decimals
    if (differs(workingPrice(), m_openingPrice) || differs(num(priceField()), m_openingPrice))
        return true;
    if (differs(num(discountField()), line.discountValue) || discountType() != line.discountType)
        return true;
    return !taxField().trimmed().isEmpty() && differs(num(taxField()), line.taxRate);
}

// An empty answer covers both a missing line and a line counted in whole units, so a caller that
// needs to tell them apart must check the index itself.
QString LineEditModel::looseDialogFor(int lineIndex)
{
    auto *c = theSale();
    if (!c || lineIndex < 0 || lineIndex >= c->cartItems().size())
        return {};
    const Cart &line = c->cartItems().at(lineIndex);
    const QString unit = unitDetailName(line);
    if (!UnitHelper::isEditableUnit(unit))
        return {};
    return UnitHelper::isKgOrGm(unit) ? QStringLiteral("weight") : QStringLiteral("unit");
}

bool LineEditModel::open(int lineIndex)
{
    auto *c = theSale();
    if (!c || lineIndex < 0 || lineIndex >= c->cartItems().size())
        return false;
    return openLine(c->cartItems().at(lineIndex), lineIndex);
}

bool LineEditModel::openLine(const Cart &line, int lineIndex)
{
    // A copy, so the later checks compare against the line as it was when the dialog opened, even
    // if the sale's list changes meanwhile.
    m_line = line;
    m_index = lineIndex;
    Q_EMIT canEditPriceChanged();
    // The opening price comes from the variant or product record, not from the line: its price,
    // else its MRP, else 0. It is also the base that changesTheLinesPrice compares with, so the
    // two must stay the same figure.
    if (line.product.haveVariantValue() && line.variant)
        m_openingPrice = line.variant->price ? *line.variant->price : line.variant->mrp.value_or(0);
    else
        m_openingPrice = line.product.price ? *line.product.price : line.product.mrp.value_or(0);
    setTitle(line.productFullName());
    setQuantityText(QString::number(line.quantity));
    setDiscountText(cartmath::numText(line.discountValue));
    setDiscountType(line.discountType);
    setWorkingPrice(m_openingPrice);
    setQuantityField(QString::number(line.quantity));
    setPriceField(two(m_openingPrice));
    setDiscountField(two(line.discountValue));
    setTaxField(cartmath::numText(line.taxRate));
    setRemarkField(line.remark.value_or(QString()));
    // Values and keys are parallel lists and have to be cleared, filled and cut together. The key
    // counter is not reset here, so a row of this line does not take a key used for an earlier
    // line.
    m_customFields.clear();
    m_fieldKeys.clear();
    for (const Json &f : line.variant ? line.variant->extraFields : line.product.extraFields) {
        m_customFields << json::toVariant(f);
        m_fieldKeys << QString::number(m_nextFieldKey++);
    }
    showFields();
    return true;
}

// Judges only whether the text is a finite number; sign and bounds are left to apply, so "-5"
// gives no message here. A field name outside the table also gives none.
QString LineEditModel::fieldMessage(const QString &field, const QString &text)
{
    struct Texts { const char *field, *empty, *invalid; };
    static const Texts table[] = {{"qty", "ent_qty", "ent_valid_qty"},
                                  {"price", "ent_price", "ent_valid_price"},
                                  {"disc", "ent_disc", "ent_valid_disc"},
                                  {"tax", "ent_valid_tax", "ent_valid_tax"}};
    for (const Texts &t : table) {
        if (field != QLatin1String(t.field))
            continue;
        const QString v = text.trimmed();
        if (v.isEmpty())
            return trText(QString::fromLatin1(t.empty));
        bool ok = false;
        const double n = v.toDouble(&ok);
        return ok && std::isfinite(n) ? QString() : trText(QString::fromLatin1(t.invalid));
    }
    return {};
}

QString LineEditModel::quantityError(const QString &text)
{
    return NumberRules::error(text, trText(QStringLiteral("qty")), QStringLiteral("stock"));
}

void LineEditModel::typeQuantity(const QString &text)
{
    // The field takes the text before the rule is asked, so it holds what was typed even when the
    // summary does not follow.
    setQuantityField(text);
    // A text the rule refuses works out nothing: the summary keeps the quantity it showed.
    if (!quantityError(text).isEmpty())
        return;
    // A line counted in whole units is saved with the typed quantity cut: the summary shows that figure.
    const bool loose = m_line && UnitHelper::isEditableUnit(m_line->unitName.value_or(QString()));
    const double n = num(text);
    setQuantityText(QString::number(qint64(loose ? cartmath::roundWhole(n) : std::trunc(n))));
}

// Speaks up only when the cut changes the figure: 2.7 gives the note ending in 2, while 3, "abc"
// and -1.5 give nothing. Bad texts are left to quantityError.
QString LineEditModel::wholeQuantityNote(const QString &text) const
{
    if (!m_line || UnitHelper::isEditableUnit(m_line->unitName.value_or(QString())))
        return {};
    bool ok = false;
    const double n = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(n) || n < 0 || n == std::trunc(n))
        return {};
    return trText(QStringLiteral("qty_whole_only")) + QStringLiteral(" ") + QString::number(qint64(std::trunc(n)));
}

void LineEditModel::typePrice(const QString &text)
{
    setPriceField(text);
    setWorkingPrice(num(text));
}

// The field keeps the text as typed, while the working discount is that text read as a number and
// written back in plain form, so the summary works from a normalised figure.
void LineEditModel::typeDiscount(const QString &text)
{
    setDiscountField(text);
    setDiscountText(cartmath::numText(num(text)));
}

void LineEditModel::typeTax(const QString &text) { setTaxField(text); }

void LineEditModel::setType(const QString &type)
{
    setDiscountType(type);
    setDiscountText(cartmath::numText(num(discountField())));
}

QString LineEditModel::itemValueText() const
{
    const double q = num(quantityText());
    return trText(QStringLiteral("item_val")) + QStringLiteral(" : ") + two(workingPrice()) + QStringLiteral(" X ") +
           quantityText() + QStringLiteral(" = ") + two(workingPrice() * q);
}

// Shows the discounted price of one piece, then the quantity, then the discounted total. The total
// is worked out anew with the quantity passed in, not by multiplying the rounded piece price shown
// before it.
QString LineEditModel::discountedText() const
{
    const QString price = two(workingPrice());
    return QStringLiteral(" ") + trText(QStringLiteral("disc_val")) + QStringLiteral(": ") +
           Utils::calculateTotalPrice(price, discountText(), discountType(), 1) + QStringLiteral(" X ") +
           quantityText() + QStringLiteral(" = ") +
           Utils::calculateTotalPrice(price, discountText(), discountType(), int(num(quantityText())));
}

void LineEditModel::storeFields()
{
    auto *c = theSale();
    if (!c || !m_line)
        return;
    // Takes the plain {name, value} maps, not the display rows, so the row keys stay out of what
    // the sale stores.
    QList<Json> list;
    for (const QVariant &v : customFields())
        list << json::fromQml(v);
    // Kept under the line's key, so a rebuild of the lines keeps them.
    c->setLineExtraFields(m_line->lineKey, list);
}

// Rebuilds the rows from copies of the fields and adds each one's key to the copy. Call it after
// any change to the fields or keys, as the view reads only these rows.
void LineEditModel::showFields()
{
    QVariantList rows;
    for (qsizetype i = 0; i < m_customFields.size(); ++i) {
        QVariantMap m = m_customFields[i].toMap();
        m.insert(QStringLiteral("fieldKey"), m_fieldKeys.value(i));
        rows << m;
    }
    m_customFieldRows.setRecords(rows, QStringLiteral("fieldKey"));
}

void LineEditModel::addField()
{
    m_customFields << QVariantMap{{"name", QString()}, {"value", QString()}};
    m_fieldKeys << QString::number(m_nextFieldKey++);
    showFields();
    storeFields();
}

void LineEditModel::removeField(int index)
{
    if (index < 0 || index >= m_customFields.size())
        return;
    m_customFields.removeAt(index);
    // The same index must leave both lists, or each later field would take its neighbour's key and
    // the rows would be matched to the wrong inputs.
    m_fieldKeys.removeAt(index);
    showFields();
    storeFields();
}

void LineEditModel::setFieldName(int index, const QString &name)
{
    if (index < 0 || index >= m_customFields.size())
        return;
    // toMap returns a copy, so the edited map has to be put back into the list before the rows are
    // shown and stored.
    QVariantMap m = m_customFields[index].toMap();
    m.insert(QStringLiteral("name"), name);
    m_customFields[index] = m;
    showFields();
    storeFields();
}

void LineEditModel::setFieldValue(int index, const QString &value)
{
    if (index < 0 || index >= m_customFields.size())
        return;
    QVariantMap m = m_customFields[index].toMap();
    m.insert(QStringLiteral("value"), value);
    m_customFields[index] = m;
    showFields();
    storeFields();
}

// Starts apply without waiting for it. Callers learn of success through the finished signal; a
// refusal is shown as a toast and the dialog stays as it is.
void LineEditModel::submit() { detachValue(apply(), "Line edit"); }

QCoro::Task<bool> LineEditModel::apply()
{
    // The model can be destroyed while the sale's update is awaited. The guard is tested after
    // each await, before the signal is emitted.
    QPointer<LineEditModel> self(this);
    Sale *sale = theSale();
    Sale *cart = sale;
    if (!cart || !m_line)
        co_return false;
    // Held in the coroutine's own frame, so it stays valid across the awaits whatever happens to
    // the model.
    const Cart line = *m_line;
    if (const QString typed = quantityError(quantityField()); !typed.isEmpty()) {
        Utils::showToast(typed);
        co_return false;
    }
    // The discount's bound follows its type: a percentage is held to the rate bound, an amount to
    // the amount bound. The first field that fails supplies the message.
    const QString refused = firstBoundError(
        {{quantityField(), &billingrules::quantityBoundError},
         {priceField(), &billingrules::amountBoundError},
         {discountField(), discountType() == QLatin1String("percentage") ? &billingrules::rateBoundError
                                                                         : &billingrules::amountBoundError},
         {taxField(), &billingrules::rateBoundError}});
    if (!refused.isEmpty()) {
        Utils::showToast(refused);
        co_return false;
    }
    // The price, the discount and the tax are the product edit right's, whatever road changed the fields.
    if (!canEditPrice() && changesTheLinesPrice(line)) {
        Utils::showToast(writerights::deniedText(QStringLiteral("product"), QStringLiteral("edit")));
        co_return false;
    }
    const double n = num(quantityField());
    if (n < 0) {
        Utils::showToast(trText(QStringLiteral("ent_valid_qty")));
        co_return false;
    }
    // A whole-unit line is saved with the fraction cut: 2.7 becomes 2 and 0.5 becomes 0. The loose
    // branch below uses the uncut figure.
    const qint64 q = qint64(std::trunc(n));
    bool discountOk = false;
    const double typedDiscount = discountText().toDouble(&discountOk);
    std::optional<BatchSelectionResult> batch;
    // Passed back with the update so the line's batch and serial numbers go along with it. Left
    // unset when the line has neither.
    if (line.batchId || (line.serialNumbers && !line.serialNumbers->isEmpty()))
        batch = BatchSelectionResult{line.batchId, line.batchNumber, line.expiryDate, line.manufacturingDate,
                                     line.serialNumbers.value_or(QStringList{})};
    // A loose line needs a quantity above 0; zero is refused here, whereas a whole-unit line
    // passes it on to the sale. This branch returns before the stock checks below.
    if (UnitHelper::isEditableUnit(line.unitName.value_or(QString()))) {
        if (!(n > 0)) {
            Utils::showToast(trText(QStringLiteral("ent_valid_qty")));
            co_return false;
        }
        CartUpdateOptions o;
        o.discountValue = discountOk ? typedDiscount : line.discountValue;
        o.discountType = discountType();
        o.taxRate = line.taxRate;
        o.selectedProductAddons = line.addons;
        o.selectedVariantAddons = line.variantAddons;
        o.batchSerial = batch;
        // The arguments built before the await: GCC 12 mishandles temporaries inside a co_await expression.
        QString remark = remarkField();
        QString unitName = line.unitName.value_or(QString());
        co_await cart->replaceCartLineUnit(line, workingPrice(), workingPrice(), std::move(remark), n, line.unitId,
                                           std::move(unitName), o);
        if (self)
            Q_EMIT finished();
        co_return true;
    }
    // Stock as the weighed-item rule counts it: the product's other lines and this one, in one unit.
    const bool variantWise = line.variant && !line.product.isProductWiseStockValue();
    const bool managed = variantWise ? line.variant->wantToManageStockValue() : line.product.wantToManageStockValue();
    if (managed && sale->cartViewMode() != 1 && q > 0) {
        const UnitList list = units();
        const Variants *vp = line.variant ? &*line.variant : nullptr;
        const QString stockUnit = StockManager::resolveProductUnitForStock(line.product, vp, list);
        // Starts from the new quantity, which is why the loop below skips this line's own key: its
        // old quantity must not be added on top. With matching units, a new 2 beside another
        // line's 3 needs 5.
        double need = UnitHelper::getStockValueForOrderProduct(line.unitName, stockUnit, q, line.unitValue, list);
        for (const Cart &other : sale->cartItems()) {
            if (other.lineKey == line.lineKey || other.product.id != line.product.id)
                continue;
            if (variantWise && (!other.variant || other.variant->id != line.variant->id))
                continue;
            need += UnitHelper::getStockValueForOrderProduct(other.unitName, stockUnit, other.quantity,
                                                             other.unitValue, list);
        }
        const QString key = Sale::getStockKey(line.product, variantWise ? line.variant : std::nullopt);
        const double reserved = sale->reservedQtyMap().value(key, 0.0);
        const double available = StockManager::getEffectiveAvailableStock(line.product, list, stockUnit, vp, reserved);
        // The small margin keeps floating-point residue from refusing an exact fit: 0.1 + 0.2
        // comes out slightly above 0.3.
        if (need > available + 1e-9) {
            QString name = line.product.name.value_or(QStringLiteral("Product"));
            if (line.variant)
                name += QStringLiteral(" - ") + line.variant->name.value_or(QStringLiteral("Variant"));
            Utils::showToast(trText(QStringLiteral("Stock not available for ") + name + QStringLiteral(" (Required: ") +
                                cartmath::numText(need) + QStringLiteral(", Available: ") +
                                QString::number(available, 'f', 1) + QStringLiteral(")")));
            co_return false;
        }
        // The line's add-ons that keep stock, against what the cart and the table's KOTs use besides it.
        const QList<AddOn> addOns = line.variant ? line.variantAddons.value_or(QList<AddOn>{}) : line.addons.value_or(QList<AddOn>{});
        if (std::any_of(addOns.cbegin(), addOns.cend(), [](const AddOn &a) { return a.wantToManageStock; })) {
            // The usage figure includes this line at its old quantity, so that share is taken out
            // before the new quantity is judged. A usage of 10 with an old line of 2 carrying 3
            // each leaves 4 for the others. The floor of 0 stops a negative remainder from adding
            // to what is available.
            const AddonUsage usage = StockManager::calculateExistingAddonUsage(stockCheckCartOfSale());
            AddonUsage others;
            for (qint64 id : usage.ids()) {
                double own = 0;
                for (const AddOn &a : addOns)
                    if (a.id == id && a.wantToManageStock)
                        own += double(line.quantity) * double(a.selectedQuantity);
                others.add(id, std::max(0.0, usage.value(id) - own));
            }
            QString name = line.product.name.value_or(QStringLiteral("Product"));
            if (line.variant)
                name += QStringLiteral(" - ") + line.variant->name.value_or(QStringLiteral("Variant"));
            const AddonVerdict verdict = StockManager::validateAddons(
                addOns, others.ids().isEmpty() ? std::nullopt : std::optional<AddonUsage>(others), name, double(q));
            if (!verdict.passed) {
                ToastBus::showAsSent(verdict.message.value_or(trText(QStringLiteral("Addon Stock not available"))));
                co_return false;
            }
        }
    }
    // An empty tax field takes the product's current rate, and a text that is not a number takes
    // the product's stored rate; either one missing gives 0.
    double rate = 0;
    if (!taxField().trimmed().isEmpty()) {
        bool ok = false;
        rate = taxField().trimmed().toDouble(&ok);
        if (!ok)
            rate = line.product.taxRate.value_or(0);
    } else {
        rate = line.product.taxRateCurrent().value_or(0);
    }
    CartUpdateOptions o;
    o.price = workingPrice();
    o.mrp = workingPrice();
    o.unitId = line.unitId;
    o.discountType = discountType();
    o.discountValue = discountOk ? typedDiscount : 0.0;
    o.taxRate = rate;
    o.selectedProductAddons = line.addons;
    o.selectedVariantAddons = line.variantAddons;
    o.batchSerial = batch;
    // Must come before the await: it uses this model's members, and the model may be gone once the
    // update resumes.
    storeFields();
    co_await cart->updateQuantity(line.product, line.variant, q, remarkField(), line.unitValue, line.unitName, o);
    if (self)
        Q_EMIT finished();
    co_return true;
}

void LineEditModel::openLooseDialog(int lineIndex)
{
    auto *c = theSale();
    const QString kind = looseDialogFor(lineIndex);
    if (!c || kind.isEmpty())
        return;
    // The lambda captures nothing and takes its values as parameters. Parameters are copied into
    // the coroutine frame, whereas captures would die with the temporary lambda at the first
    // suspension.
    detachValue([](QPointer<LineEditModel> self, Cart line, QString kind) -> QCoro::Task<bool> {
        if (self)
            co_await self->openLoose(line, kind);
        co_return true;
    }(QPointer<LineEditModel>(this), c->cartItems().at(lineIndex), kind), "Loose line edit");
}

QCoro::Task<> LineEditModel::openLoose(Cart line, QString kind)
{
    QPointer<LineEditModel> self(this);
    auto *c = theSale();
    if (!c)
        co_return;
    // The product is read from the store first, and the dialog opens only if it is found. The
    // guard comes straight after the await because everything below uses this model.
    const auto base = co_await ProductLookup::fromStore(line.product.id.value_or(0));
    if (!self)
        co_return;
    if (!base) {
        qWarning().noquote() << "❌ baseProduct is NULL for productId: " + QString::number(line.product.id.value_or(0));
        co_return;
    }
    LooseEditArgs args;
    args.isEdit = true;
    args.line = line;
    args.addOns = line.lineAddons();
    args.cartUnitName = line.unitName.value_or(unitDetailName(line));
    args.initialQuantityInUnit = c->getDisplayQuantityInUnit(line);
    // The price before tax is preferred; a zero or negative one means falling back to the line's
    // price per unit.
    args.initialPricePerUnit = line.priceWithOutTax > 0 ? line.priceWithOutTax : line.pricePerUnit;
    args.initialTotalAmount = line.totalAmount;
    // A kg line's value is turned into grams, so 1.5 becomes 1500. Any other unit's value is
    // passed on unchanged.
    args.totalWeightGram = UnitHelper::normalizeUnitForComparison(args.cartUnitName) == QLatin1String("kg")
                               ? line.unitValue * 1000
                               : line.unitValue;
    // The line's own copy starts at the line's unit.
    Product product = line.product;
    std::optional<Variants> variant = line.variant;
    // Refers to the unit of whichever record the dialog will use, the variant's if there is one,
    // so the rename below is seen by setup.
    auto &unit = variant ? variant->unitModel : product.unitModel;
    if (unit && line.unitName && !line.unitName->trimmed().isEmpty())
        unit->unit_name = *line.unitName;
    if (kind == QLatin1String("weight")) {
        // The dialog is a child of this model and is deleted with it at the latest. It is set up
        // before the signal, so a receiver finds it already filled.
        auto *dialog = new WeightDialogModel(this);
        dialog->setup(product, variant, *base, units(), args);
        Q_EMIT looseDialogOpened(dialog, kind);
    } else {
        auto *dialog = new UnitDialogModel(this);
        dialog->setup(product, variant, *base, units(), args);
        Q_EMIT looseDialogOpened(dialog, kind);
    }
}
