// The checkout panel's lines: each line's map, the keyed model kept in step, the line actions (steps,
// delete, instructions, batch and serial changes, add-ons) and serial details.
#include "checkout/CheckoutPanel.h"

#include "addons/AddOnPicker.h"
#include "addons/AddOnSelection.h"
#include "billing/CartSettingModel.h"
#include "billingscreen/BillingRules.h"
#include "cart/Sale.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"
#include "catalog/CatalogListing.h"
#include "catalog/UnitHelper.h"
#include "core/Clock.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "db/daos/BatchDao.h"
#include "i18n/LocalString.h"
#include "net/SessionManager.h"
#include "stock/BatchSelectionOrchestrator.h"
#include "sync/SyncSupport.h"
#include "ui/NumberRules.h"
#include "ui/Utils.h"
#include "checkout/CheckoutFormat.h"

#include <QDebug>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

using cartmath::numText;
using cartmath::round2;
using namespace checkoutfmt;

// ---- lines ---------------------------------------------------------------------------------------------------

const Cart *CheckoutPanel::lineAt(int index) const
{
    // The pointer leads into the sale's own list and holds only until that list changes, so a
    // caller that goes on after a change of the cart needs its own copy. It is null without a sale
    // or when the index is out of range.
    if (!sale() || index < 0 || index >= int(sale()->cartItems().size()))
        return nullptr;
    return &sale()->cartItems()[index];
}

// Gathers everything the view shows for one line into a map. The line is not the only source:
// m_details gives the open flag and CatalogListing the price category for the add-on prices.
QVariantMap CheckoutPanel::lineMap(const Cart &l, int index) const
{
    QVariantMap m;
    const Product &p = l.product;
    // Names as stored ("Parle-G Biscuit 100 g"): a re-cased name is another name.
    QString name = p.name.value_or(QString());
    // Variant "500 g" of product "Sugar" reads "500 g (Sugar)"; a variant without a name takes the
    // product's, giving "Sugar (Sugar)".
    if (l.variant)
        name = l.variant->name.value_or(p.name.value_or(QString())) + QStringLiteral(" (") + p.name.value_or(QString()) +
               QStringLiteral(")");
    m[QStringLiteral("name")] = name;
    const bool loose = l.isMeasured();
    m[QStringLiteral("loose")] = loose;
    m[QStringLiteral("quantityText")] = loose ? checkout::formatUnitValue(l.unitValue) + QLatin1Char(' ') + l.unitName.value_or(QString())
                                              : QString::number(l.quantity);
    m[QStringLiteral("total")] = two(l.totalAmount);
    m[QStringLiteral("remark")] = l.remark.value_or(QString());
    m[QStringLiteral("expanded")] = index < m_details.size() && m_details[index];
    // Add-ons: two shown, the rest behind "+n more".
    // The price shown is the one of the price category chosen on the billing screen, with its tax when it
    // includes tax.
    const auto *listing = CatalogListing::find();
    // Menu 0 means that no price category is chosen and is passed on as an absent value.
    const std::optional<qint64> menu = listing && listing->selectedMenu() != 0
                                           ? std::optional<qint64>(listing->selectedMenu())
                                           : std::nullopt;
    auto addonText = [menu](const AddOn &a) {
        return a.name.value_or(QString()) + QStringLiteral(" (₹") + a.getDisplayPrice(a.getPriceForCategory(menu), &a) +
               QStringLiteral(") × ") + QString::number(a.selectedQuantity);
    };
    const QList<AddOn> addons = l.lineAddons();
    // With five add-ons the first two are joined by a comma, addonMore reads "+3 more" and
    // addonRest holds the other three, one to a line of text.
    QStringList shown, rest;
    for (int i = 0; i < addons.size(); ++i)
        (i < 2 ? shown : rest) << addonText(addons[i]);
    m[QStringLiteral("addonText")] = shown.join(QStringLiteral(", "));
    m[QStringLiteral("addonMore")] = rest.isEmpty() ? QString() : QStringLiteral("+%1 more").arg(rest.size());
    m[QStringLiteral("addonRest")] = rest.join(QLatin1Char('\n'));
    // A line with a variant looks at the variant's add-ons alone; the product's do not stand in
    // for them. The offer also ends once the line has an add-on.
    const bool offersAddons = l.variant ? l.variant->addons && !l.variant->addons->isEmpty()
                                        : p.addons && !p.addons->isEmpty();
    m[QStringLiteral("canAddAddons")] = addons.isEmpty() && offersAddons;
    // The detail box.
    QVariantList details;
    const double price = l.priceWithOutTax;
    const LocalString &words = LocalString::instance();
    // The price entry must stay first, since the block for counted lines below rewrites
    // details[0]. A measured line uses priceWithOutTax when its pricePerUnit is not above 0.
    details << QVariantMap{{QStringLiteral("label"), words.text(QStringLiteral("price"))},
                           {QStringLiteral("value"), loose ? two(l.pricePerUnit > 0 ? l.pricePerUnit : price) +
                                                                 words.text(QStringLiteral(" per ")) +
                                                                 (l.unitName.value_or(QString()).trimmed().isEmpty()
                                                                      ? words.text(QStringLiteral("unit_word"))
                                                                      : *l.unitName)
                                                           : two(price)}};
    // A counted line's MRP, struck through beside its price when they differ.
    if (!loose) {
        // A line price of 0 falls back to the stored price and then to the MRP. The MRP is reached
        // only when the stored price is absent, not when it is 0.
        const double shownPrice = price != 0 ? price
                                  : l.variant ? l.variant->price.value_or(l.variant->mrp.value_or(0))
                                              : p.price.value_or(p.mrp.value_or(0));
        const double mrp = l.variant ? l.variant->mrp.value_or(0) : p.mrp.value_or(0);
        QVariantMap first = details.first().toMap();
        first[QStringLiteral("value")] = two(shownPrice);
        // The margin of half a hundredth keeps rounding noise between two doubles from counting as
        // a difference: MRP 50 with price 45 adds a struck "50.00", MRP 45 adds nothing.
        if (std::abs(mrp - shownPrice) >= 0.005)
            first[QStringLiteral("struck")] = two(mrp);
        // toMap gave a copy, so the changed map has to be put back into the list.
        details[0] = first;
    }
    // The amount is the tax of one piece: 18 of tax on 2 pieces at a rate of 18 reads "18% =
    // 9.00". A quantity of 0 divides by 1 instead.
    if (p.taxRateCurrent().value_or(0) > 0)
        details << QVariantMap{{QStringLiteral("label"), words.text(QStringLiteral("tax"))},
                               {QStringLiteral("value"), numText(*p.taxRateCurrent()) + QStringLiteral("% = ") +
                                                             two(l.taxAmount / (l.quantity > 0 ? double(l.quantity) : 1.0))}};
    // A rate in its shortest form, money with two decimals.
    if (l.discountValue > 0) {
        const bool amount = l.discountType == QLatin1String("amount");
        QString v = (amount ? two(l.discountValue) : numText(l.discountValue)) + QLatin1Char(' ');
        if (!amount)
            v += QStringLiteral("% = ") + two(l.discountValue * p.price.value_or(0) * double(l.quantity) / 100.0);
        details << QVariantMap{{QStringLiteral("label"), words.text(QStringLiteral("discount"))}, {QStringLiteral("value"), v}};
    }
    m[QStringLiteral("details")] = details;
    // Batch and serial box.
    const QStringList serials = l.serialNumbers.value_or(QStringList{});
    const bool hasBatch = l.batchNumber && !l.batchNumber->trimmed().isEmpty();
    // The box depends on a batch id or a serial, while the batch chip depends on a batch number
    // that is not blank, so the box can appear without that chip.
    m[QStringLiteral("showBatchBox")] = l.batchId.has_value() || !serials.isEmpty();
    QVariantList chips;
    auto chip = [&](const QString &text, const QString &color) {
        chips << QVariantMap{{QStringLiteral("text"), text}, {QStringLiteral("color"), color}};
    };
    if (p.requiresSerialNumber.value_or(false))
        chip(QStringLiteral("Serial required"), QStringLiteral("#2E7D32"));
    if (p.allowBatchSelection.value_or(false))
        chip(QStringLiteral("Batch enabled"), QStringLiteral("#EF6C00"));
    if (p.warrantyPeriodMonths.value_or(0) > 0)
        chip(QStringLiteral("Warranty %1m").arg(*p.warrantyPeriodMonths), QStringLiteral("#6A1B9A"));
    if (hasBatch)
        chip(QStringLiteral("Batch: ") + *l.batchNumber, QStringLiteral("#546E7A"));
    if (l.expiryDate)
        chip(QStringLiteral("Exp: ") + checkout::formatDate(*l.expiryDate), QStringLiteral("#546E7A"));
    if (l.manufacturingDate)
        chip(QStringLiteral("Mfg: ") + checkout::formatDate(*l.manufacturingDate), QStringLiteral("#546E7A"));
    if (!serials.isEmpty())
        chip(QStringLiteral("Serials: %1").arg(serials.size()), QStringLiteral("#2E7D32"));
    m[QStringLiteral("batchChips")] = chips;
    m[QStringLiteral("serials")] = serials;
    m[QStringLiteral("shownSerials")] = QStringList(serials.mid(0, 2));
    // Five serials give two in shownSerials and "+3 more" here.
    m[QStringLiteral("hiddenSerials")] = serials.size() > 2 ? QStringLiteral("+%1 more").arg(serials.size() - 2) : QString();
    // Editing needs both a product that works with batches or serials and a batch number or serial
    // already on the line.
    m[QStringLiteral("canEditBatch")] = (p.requiresSerialNumber.value_or(false) || p.allowBatchSelection.value_or(false)) &&
                                        (hasBatch || !serials.isEmpty());
    return m;
}

QVariantList CheckoutPanel::lines() const
{
    return m_lineModel.records();
}

void CheckoutPanel::notifyTotals()
{
    // One change of the cart is heard several times (its lines, the total, the grand total, the due
    // amount): the summary's rows are built again only when what they show changed.
    QVariantList shown = summaryRows();
    // These texts join the rows in the comparison, so a change in one of them is enough to notify
    // even when the rows are the same.
    shown << amountHint() << grandTotalText() << collapsedBarText();
    // The flag lets the first call through even if what it would show equals the still empty
    // m_shownTotals.
    if (m_totalsNotified && shown == m_shownTotals)
        return;
    m_shownTotals = std::move(shown);
    m_totalsNotified = true;
    Q_EMIT totalsChanged();
}

void CheckoutPanel::syncLines()
{
    // A static empty list stands in when there is no sale, so the reference below has something
    // lasting to bind to and the model is handed zero lines.
    static const QList<Cart> none;
    const QList<Cart> &lines = sale() ? sale()->cartItems() : none;
    // The open flag becomes the lowest bit of the row's stamp: revision 5 gives 10 when closed and
    // 11 when open, so opening a box changes the stamp although the line did not change. Indexes
    // past the end of m_details count as closed.
    const auto open = [&](qsizetype i) { return i < m_details.size() && m_details[i]; };
    // A row is its line's revision and its open detail box; a line of revision 0 was never stamped: rebuilt.
    m_lineModel.sync(
        lines.size(), [&](qsizetype i) { return lines[i].lineKey; },
        [&](qsizetype i) { return lines[i].revision == 0 ? quint64(0) : (lines[i].revision << 1) | quint64(open(i)); },
        [&](qsizetype i) { return lineMap(lines[i], int(i)); });
}

void CheckoutPanel::toggleDetails(int index)
{
    if (index < 0 || index >= m_details.size())
        return;
    m_details[index] = !m_details[index];
    // The model is brought in step before the signal, so whoever answers linesChanged by reading
    // lines() gets the new state.
    syncLines();
    Q_EMIT linesChanged();
}

void CheckoutPanel::plus(int index)
{
    const Cart *l = lineAt(index);
    if (!l)
        return;
    // A step up names no new serial number, so for these products it is refused with a toast and
    // the cart stays as it is.
    if (l->product.requiresSerialNumber.value_or(false)) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("serial_add_from_list")));
        return;
    }
    // The stock flag is not looked at when cartViewMode is 1, and a product without the flag
    // counts as in stock.
    if (sale()->cartViewMode() != 1 && l->product.isOutOfStock.value_or(false)) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("out_of_stock")));
        return;
    }
    // The request repeats the line's add-ons, batch and serials, so the sale is asked for one more
    // of this line's make-up and not of the bare product.
    CartAddOptions o;
    o.selectedProductAddons = l->addons;
    o.selectedVariantAddons = l->variantAddons;
    o.batchId = l->batchId;
    o.batchNumber = l->batchNumber;
    o.expiryDate = l->expiryDate;
    o.manufacturingDate = l->manufacturingDate;
    o.serialNumbers = l->serialNumbers;
    // The lambda captures nothing and takes its arguments by value: a coroutine keeps its
    // parameters in its own frame, but captures would die with the lambda object. The QPointer
    // reads as null if the sale is destroyed before the body tests it.
    kvsync::startDetached(
        [](QPointer<Sale> s, Product p, std::optional<Variants> v, CartAddOptions o) -> QCoro::Task<> {
            if (s)
                co_await s->addItem(p, v, 1, o);
        }(sale(), l->product, l->variant, o),
        QStringLiteral("Line plus"));
}

void CheckoutPanel::minus(int index)
{
    const Cart *l = lineAt(index);
    if (!l)
        return;
    const Cart line = *l;
    // A line holding serial numbers goes as a whole, since a single step down would not say which
    // serial to give up. Other lines go through removeItem.
    if (line.product.requiresSerialNumber.value_or(false) && line.serialNumbers && !line.serialNumbers->isEmpty())
        kvsync::startDetached(sale()->deleteItem(line.product, line.variant, line), QStringLiteral("Line delete"));
    else
        kvsync::startDetached(sale()->removeItem(line.product, line.variant, line),
                              QStringLiteral("Line minus"));
}

namespace {

// A loose line's amount from `from` to `to` units at `price` a unit, in the background.
void changeLooseQuantity(QPointer<Sale> sale, const Cart &line, double from, double to, double price, const QString &label)
{
    kvsync::startDetached(
        [](QPointer<Sale> s, Cart l, double v, double n, double p) -> QCoro::Task<> {
            // The arguments built before the await: GCC 12 mishandles temporaries inside a co_await expression.
            if (s) {
                QList<AddOn> addons = l.addons.value_or(QList<AddOn>{});
                QList<AddOn> variantAddons = l.variantAddons.value_or(QList<AddOn>{});
                QString unitName = l.unitName.value_or(QString());
                // The total is worked out afresh from the unit price, not scaled from the old
                // total: 40 a unit at 1.5 units gives 60.
                const double total = p * n;
                co_await s->updateEditableUnit(l.product, std::move(addons), std::move(variantAddons), l.unitId,
                                               std::move(unitName), v, total, n, l.variant);
            }
        }(std::move(sale), line, from, to, price),
        label);
}

} // namespace

void CheckoutPanel::step(int index, bool decrease)
{
    const Cart *l = lineAt(index);
    if (!l)
        return;
    const Cart line = *l;
    if (line.product.requiresSerialNumber.value_or(false)) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("serial_add_from_list")));
        return;
    }
    const QString unit = line.unitName.value_or(QString());
    const double v = line.unitValue;
    const double n = checkout::looseNext(unit, v, decrease);
    // When looseNext returns the value it was given there is nothing to change. Leaving before the
    // stock test also avoids an out-of-stock toast for a press without effect.
    if (n == v)
        return;
    const double p = line.pricePerUnit > 0 ? line.pricePerUnit : line.priceWithOutTax;
    // Only a step up meets the stock test, so the quantity of an out-of-stock product can still be
    // lowered.
    if (sale()->cartViewMode() != 1 && !decrease && line.product.isOutOfStock.value_or(false)) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("out_of_stock")));
        return;
    }
    changeLooseQuantity(sale(), line, v, n, p, QStringLiteral("Loose step"));
}

QString CheckoutPanel::quantityFigure(int index, const QString &text) const
{
    const Cart *line = lineAt(index);
    const QString unit = line ? line->unitName.value_or(QString()) : QString();
    // The shown text carries a loose line's unit ("1.5 KG"): the unit may stay in what is typed.
    const QString typed = text.trimmed();
    // With unit "KG" both "1.5 KG" and "1.5kg" give "1.5". The empty unit is ruled out because any
    // text ends with an empty string. Without a match the text goes back exactly as typed,
    // untrimmed.
    if (UnitHelper::isEditableUnit(unit) && !unit.isEmpty() && typed.endsWith(unit, Qt::CaseInsensitive))
        return typed.chopped(unit.size()).trimmed();
    return text;
}

// Checks the typed text step by step and then starts the change that fits the line: a new loose
// amount, a rise or a fall of the count. True means accepted, also when the quantity is already
// the one typed; the change itself runs in the background and may not be made yet. False comes
// with a toast, except when there is no such line.
bool CheckoutPanel::typeQuantity(int index, const QString &text)
{
    const Cart *l = lineAt(index);
    if (!l)
        return false;
    const Cart line = *l;
    auto refuse = [](const QString &key) {
        ToastBus::show(LocalString::instance().text(key));
        return false;
    };
    if (line.product.requiresSerialNumber.value_or(false)) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("serial_add_from_list")));
        return false;
    }
    const QString unit = line.unitName.value_or(QString());
    const bool loose = UnitHelper::isEditableUnit(unit);
    const QString typed = quantityFigure(index, text);
    if (const QString refused = NumberRules::error(typed, LocalString::instance().tr(QStringLiteral("qty")), QStringLiteral("quantity"));
        !refused.isEmpty()) {
        ToastBus::show(refused);
        return false;
    }
    // The number is read only after the same text has passed the same "quantity" rule above.
    const double n = NumberRules::value(typed, QStringLiteral("quantity"));
    if (const QString bound = billingrules::quantityBoundError(n); !bound.isEmpty()) {
        ToastBus::show(bound);
        return false;
    }
    if (loose) {
        const double v = line.unitValue;
        // Three decimals are kept: 1.23456 becomes 1.235, and 0.0004 becomes 0, which the next
        // test refuses.
        const double next = std::round(n * 1000) / 1000;
        if (next <= 0)
            return refuse(QStringLiteral("ent_valid_qty"));
        // The stored value may differ from the rounded one in its last bits, so a tiny margin
        // stands in for equality.
        if (std::abs(next - v) < 1e-9)
            return true;
        if (sale()->cartViewMode() != 1 && next > v && line.product.isOutOfStock.value_or(false))
            return refuse(QStringLiteral("out_of_stock"));
        const double p = line.pricePerUnit > 0 ? line.pricePerUnit : line.priceWithOutTax;
        changeLooseQuantity(sale(), line, v, next, p, QStringLiteral("Typed loose quantity"));
        return true;
    }
    // A decimal point is accepted as long as the number is whole: "2.0" passes as 2 and "2.5" is
    // refused. The test has to come before the cast below, which would silently cut 2.5 to 2.
    if (typed.contains(QLatin1Char('.')) && std::floor(n) != n)
        return refuse(QStringLiteral("qty_whole_count"));
    const qint64 q = qint64(n);
    if (q == line.quantity)
        return true;
    if (q > line.quantity) {
        if (sale()->cartViewMode() != 1 && line.product.isOutOfStock.value_or(false))
            return refuse(QStringLiteral("out_of_stock"));
        // The rise goes through the add road: it checks the stock as + does.
        CartAddOptions o;
        o.selectedProductAddons = line.addons;
        o.selectedVariantAddons = line.variantAddons;
        o.batchId = line.batchId;
        o.batchNumber = line.batchNumber;
        o.expiryDate = line.expiryDate;
        o.manufacturingDate = line.manufacturingDate;
        o.serialNumbers = line.serialNumbers;
        // addItem takes the difference and not the new count: going from 2 to 5 asks for 3 more.
        kvsync::startDetached(
            [](QPointer<Sale> s, Product p, std::optional<Variants> v, qint64 more, CartAddOptions o) -> QCoro::Task<> {
                if (s)
                    co_await s->addItem(p, v, more, o);
            }(sale(), line.product, line.variant, q - line.quantity, o),
            QStringLiteral("Typed quantity"));
        return true;
    }
    // A fall sets the count outright: going from 5 to 2 passes 2 to updateQuantity. The options
    // and arguments restate the line's add-ons, tax, discount, unit, batch and remark, so the
    // quantity is the only new value.
    CartUpdateOptions o;
    o.selectedProductAddons = line.addons;
    o.selectedVariantAddons = line.variantAddons;
    o.taxRate = line.taxRate;
    o.discountType = line.discountType;
    o.discountValue = line.discountValue;
    o.unitId = line.unitId;
    o.batchSerial = line.batchSelection();
    kvsync::startDetached(
        [](QPointer<Sale> s, Cart l, qint64 q, CartUpdateOptions o) -> QCoro::Task<> {
            if (s) {
                QString remark = l.remark.value_or(QString());
                co_await s->updateQuantity(l.product, l.variant, q, std::move(remark), l.unitValue, l.unitName, o);
            }
        }(sale(), line, q, o),
        QStringLiteral("Typed quantity"));
    return true;
}

// Removes the line in one call whatever its quantity; minus does so only for serial-numbered lines
// that hold serials.
void CheckoutPanel::deleteLine(int index)
{
    const Cart *l = lineAt(index);
    if (!l)
        return;
    const Cart line = *l;
    kvsync::startDetached(sale()->deleteItem(line.product, line.variant, line), QStringLiteral("Line delete"));
}

void CheckoutPanel::setInstruction(int index, const QString &text)
{
    const Cart *l = lineAt(index);
    if (!l)
        return;
    const Cart line = *l;
    // The remark has no call of its own here: it travels with an updateQuantity that repeats the
    // line's present quantity and details, so the text is the only new value. Blank text is passed
    // as an empty remark.
    CartUpdateOptions o;
    o.selectedProductAddons = line.addons;
    o.selectedVariantAddons = line.variantAddons;
    o.taxRate = line.taxRate;
    o.discountType = line.discountType;
    o.discountValue = line.discountValue;
    o.unitId = line.unitId;
    o.batchSerial = line.batchSelection();
    kvsync::startDetached(
        [](QPointer<Sale> s, Cart l, QString text, CartUpdateOptions o) -> QCoro::Task<> {
            if (s) {
                QString remark = text.trimmed();
                co_await s->updateQuantity(l.product, l.variant, l.quantity, std::move(remark), l.unitValue, l.unitName, o);
            }
        }(sale(), line, text, o),
        QStringLiteral("Special instruction"));
}

void CheckoutPanel::changeBatchSerial(int index)
{
    const Cart *l = lineAt(index);
    if (!l)
        return;
    // Describes the line to the orchestrator, waits for its answer and writes the chosen batch and
    // serials back through the sale. The line is taken by value, because the cart may change
    // during the wait and the pointer from lineAt would not survive that.
    auto change = [](QPointer<Sale> s, Cart line) -> QCoro::Task<> {
        BatchCartLine request;
        request.product = line.product;
        request.quantity = line.quantity;
        request.pricePerUnit = line.priceWithOutTax;
        request.totalAmount = line.totalAmount;
        request.batchId = line.batchId;
        request.batchNumber = line.batchNumber;
        request.expiryDate = line.expiryDate;
        request.manufacturingDate = line.manufacturingDate;
        request.serialNumbers = line.serialNumbers;
        // Computed before the await: GCC 12 mishandles ?: and && inside a co_await expression.
        const std::optional<qint64> variantId = line.variant ? line.variant->id : std::nullopt;
        const bool allowBatch = line.product.allowBatchSelection.value_or(false);
        const bool requiresSerial = line.product.requiresSerialNumber.value_or(false);
        const std::optional<BatchCartLine> picked = co_await BatchSelectionOrchestrator::instance().handleChangeBatchSerial(
            request, variantId, allowBatch, requiresSerial);
        // No answer leaves the line as it is. The sale is tested only now because it may have been
        // destroyed during the await.
        if (!picked || !s)
            co_return;
        BatchSelectionResult next{picked->batchId, picked->batchNumber, picked->expiryDate, picked->manufacturingDate,
                                  picked->serialNumbers};
        co_await s->setLineBatchSerial(line, next);
    };
    kvsync::startDetached(change(sale(), *l), QStringLiteral("Batch and serial change"));
}

// Fills the shared AddOnSelection and opens a new picker for the line. With editing set, the
// line's present add-ons are the starting point; otherwise the working list starts empty. The
// matching closeAddOnPicker call applies the pick to the line remembered in m_pickerLine and
// empties the selection again.
QObject *CheckoutPanel::addOnPickerFor(int index, bool editing)
{
    const Cart *l = lineAt(index);
    auto *selection = AddOnSelection::find();
    if (!l || !selection)
        return nullptr;
    const QList<AddOn> selected = editing ? l->lineAddons() : QList<AddOn>{};
    QVariantList working;
    for (const AddOn &a : selected)
        working << json::toVariant(a.toJson()); // copies, so the picker never edits the line's own
    selection->setAddOns(working);
    // deleteLater keeps the old picker alive until control returns to the event loop, so code
    // still handling one of its signals is not left with a destroyed object.
    if (m_picker)
        m_picker->deleteLater();
    m_picker = new AddOnPicker(this);
    m_picker->setIsAdd(false);
    m_picker->setIsCartEdit(true);
    m_picker->setIsCart(true);
    m_picker->productAddons = l->variant ? l->variant->addons : l->product.addons;
    m_picker->product = l->product;
    m_picker->variant = l->variant;
    m_pickerLine = index;
    // Opened last, once the shared selection, the mode flags and the product's details are all
    // set.
    m_picker->open();
    return m_picker.data();
}

void CheckoutPanel::closeAddOnPicker(bool accepted)
{
    // If the cart has shrunk and the remembered index no longer exists, lineAt gives null and the
    // pick is dropped.
    const Cart *l = lineAt(m_pickerLine);
    if (accepted && l && m_picker)
        kvsync::startDetached(sale()->setLineAddOns(*l, m_picker->selectedAddOns()),
                              QStringLiteral("Line add-ons"));
    // The pick has been read above by now. The shared selection is emptied after a cancel too, so
    // no working add-ons stay behind for its next use.
    if (auto *selection = AddOnSelection::find())
        selection->setAddOns({});
    // With index -1 lineAt gives null, so a second close cannot apply the pick again.
    m_pickerLine = -1;
}

// Gives one entry for each serial in the order received. A serial without a local record still
// gets its entry, with found false and a single line saying so, so the view can show that it was
// looked up.
QVariantList CheckoutPanel::serialDetails(const QStringList &serials) const
{
    QVariantList out;
    const QString storeId = storeIdText();
    // Serials are looked up within one store, so without a selected store there is nothing to
    // search.
    if (storeId.isEmpty())
        return out;
    try {
        SerialNumberDao dao(DatabaseService::database());
        for (const QString &s : serials) {
            QVariantMap m{{QStringLiteral("serial"), s}};
            const auto r = dao.getSerialNumberByNumber(s, storeId);
            m[QStringLiteral("found")] = r.has_value();
            QStringList lines;
            if (r) {
                // Only details that are present add a line, so a record with none of them is found
                // but has an empty list.
                if (r->imei && !r->imei->isEmpty())
                    lines << QStringLiteral("IMEI: ") + *r->imei;
                if (r->macAddress && !r->macAddress->isEmpty())
                    lines << QStringLiteral("MAC: ") + *r->macAddress;
                if (r->manufacturingDate)
                    lines << QStringLiteral("Mfg: ") + checkout::formatDate(*r->manufacturingDate);
                if (r->warrantyEndDate)
                    lines << QStringLiteral("Warranty end: ") + checkout::formatDate(*r->warrantyEndDate);
                if (!r->status.isEmpty())
                    lines << QStringLiteral("Status: ") + r->status;
            } else {
                lines << QStringLiteral("No local record");
            }
            m[QStringLiteral("lines")] = lines;
            out << m;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Serial details:" << e.what();
        // A failure drops the entries built so far as well: the caller gets either all the serials
        // or an empty list.
        return {};
    }
    return out;
}
