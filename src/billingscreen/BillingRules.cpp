/*
 * Works out what the billing screen shows and accepts, from values passed in and without keeping
 * state of its own. Stock flows through one text: productStockString picks the product's or the
 * variants' count, and the badge functions parse that text, where an empty string means stock is
 * not managed. The current cart and a held cart are both reduced to sorted signatures, so they can
 * be compared whatever order their products were added in. The bound checks return a translated
 * message, or an empty string when the number is acceptable.
 */
#include "billingscreen/BillingRules.h"

#include "catalog/PriceTaxUtils.h"
#include "catalog/UnitHelper.h"
#include "core/MoneyText.h"
#include "i18n/LocalString.h"

#include <algorithm>
#include <cmath>

namespace billingrules {

namespace {
bool isTrue(const std::optional<bool> &b) { return b.value_or(false); }
QString twoDecimals(double x) { return QString::number(x, 'f', 2); }
} // namespace

QString titleCase(const QString &text)
{
    // Empty pieces between consecutive blanks are kept, so the spacing survives: "iPHONE  case"
    // becomes "Iphone  Case".
    QStringList words = text.split(QLatin1Char(' '));
    for (QString &w : words)
        if (!w.isEmpty())
            w = w.left(1).toUpper() + w.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

// Each limit belongs to the wider layout: 767 gives one column, 768 two, and 992 goes straight to
// four.
int gridColumns(double w)
{
    if (w < 768)
        return 1;
    if (w < 992)
        return 2;
    if (w < 1200)
        return 4;
    return 5;
}

// Each variant adds 15 percent: two take 0.30 and four 0.60, while five would take 0.75 and are
// held at 0.65.
double variantDialogHeightShare(int n) { return std::min(0.15 * n, 0.65); }

double basePrice(const Product &p) { return p.price ? *p.price : p.mrp ? *p.mrp : 0.0; }

double displayedPrice(const Product &p, std::optional<double> categoryPrice)
{
    // The category price replaces the base before tax is considered, so tax is worked out on
    // whichever price applies.
    return PriceTaxUtils::displayPriceFromBase(p.isIncludeTaxValue(), p.taxRate.value_or(0.0),
                                               categoryPrice.value_or(basePrice(p)));
}

QString formatCurrency(double amount)
{
    return moneytext::rupees(amount);
}

// Batch tracking lifts the block: a product that needs a serial number is blocked only while
// batches are not tracked.
bool serialBlocked(const Product &p) { return !isTrue(p.batchTrackingEnabled) && isTrue(p.requiresSerialNumber); }

bool needsBatchOrSerial(const Product &p)
{
    // A serial number is enough by itself; batch tracking matters only when the user may also
    // choose the batch.
    return isTrue(p.requiresSerialNumber) || (isTrue(p.batchTrackingEnabled) && isTrue(p.allowBatchSelection));
}

double variantStock(const Product &p, const Variants &v, const QVariantMap &stockMap)
{
    if (p.variantsValue().isEmpty() || !v.wantToManageStockValue())
        return 0;
    // The variant's own count wins, even when it is 0. The map is a fallback keyed
    // "product-variant", such as "12-7" for variant 7 of product 12.
    if (v.currentStockCount)
        return *v.currentStockCount;
    if (p.id && v.id) {
        const QString key = QString::number(*p.id) + QLatin1Char('-') + QString::number(*v.id);
        if (stockMap.contains(key))
            return stockMap.value(key).toDouble();
    }
    return 0;
}

// An empty result means nothing is managed, which differs from "0.00", managed but used up. That
// difference decides whether a badge appears at all.
QString totalVariantStock(const Product &p, const QVariantMap &stockMap)
{
    const QList<Variants> list = p.variantsValue();
    if (list.isEmpty())
        return p.wantToManageStockValue() ? twoDecimals(p.currentStockCountValue()) : QString();
    bool any = false;
    double sum = 0;
    for (const Variants &v : list) {
        // Unmanaged variants are left out and do not set the flag, so a product with only such
        // variants gets no text.
        if (!v.wantToManageStockValue())
            continue;
        any = true;
        sum += variantStock(p, v, stockMap);
    }
    return any ? twoDecimals(sum) : QString();
}

QString productStockString(const Product &p, const QVariantMap &stockMap)
{
    const bool hasVariants = !p.variantsValue().isEmpty();
    if (p.wantToManageStockValue()) {
        // Product-wise stock overrides the variants' counts, and a product without variants has
        // only its own.
        if (p.isProductWiseStockValue() || !hasVariants)
            return twoDecimals(p.currentStockCountValue());
        return totalVariantStock(p, stockMap);
    }
    return hasVariants ? totalVariantStock(p, stockMap) : QString();
}

Badge badgeFor(const Product &p, const QVariantMap &stockMap)
{
    const QString text = productStockString(p, stockMap);
    if (text.isEmpty())
        return Badge::None;
    bool ok = false;
    // The stock is judged after rounding to two decimals, so 0.004 reads as "0.00" and counts as
    // out.
    double stock = text.toDouble(&ok);
    if (!ok)
        stock = 0;
    if (stock <= 0)
        return Badge::Out;
    // The limit itself is still low: with an alert quantity of 5, 5 is low and 5.01 good. Without
    // an alert quantity the limit is 0, so positive stock is never low.
    return stock <= p.lowStockAlertQty.value_or(0.0) ? Badge::Low : Badge::Good;
}

QString badgeText(const Product &p, const QVariantMap &stockMap)
{
    const QString text = productStockString(p, stockMap);
    if (text.isEmpty())
        return {};
    bool ok = false;
    const double stock = text.toDouble(&ok);
    // Goes from two decimals to one, so "12.50" shows as "12.5"; text that is no number shows as
    // "0.0".
    return QString::number(ok ? stock : 0.0, 'f', 1);
}

QString badgeName(Badge b)
{
    switch (b) {
    case Badge::Out: return QStringLiteral("out");
    case Badge::Low: return QStringLiteral("low");
    case Badge::Good: return QStringLiteral("good");
    case Badge::None: break;
    }
    return {};
}

QString stripColor(const Product &p)
{
    if (serialBlocked(p) || !p.isInStock())
        return kPink;
    // The product's out-of-stock mark still gives pink here, even though isInStock reported stock
    // above.
    if (!isTrue(p.isOutOfStock))
        return p.isLowerStock() ? kAmber : kGreen;
    return kPink;
}

QString pickerStripColor(const Product &p)
{
    // A product that counts its stock per variant holds none itself: its variants decide.
    const bool variantWise = p.haveVariantValue() && !p.variantsValue().isEmpty() && !p.isProductWiseStockValue();
    return (variantWise ? p.isInStock() : p.checkStock()) ? QStringLiteral("#43A047") : QStringLiteral("#E53935");
}

// One managed variant is enough to make the variants decide, and a managed variant without a count
// adds 0. None means that stock is not managed, unlike a stock of 0.
std::optional<double> pickerStock(const Product &p)
{
    double sum = 0;
    bool variantWise = false;
    for (const Variants &v : p.variantsValue())
        if (v.wantToManageStockValue()) {
            variantWise = true;
            sum += v.currentStockCount.value_or(0.0);
        }
    if (variantWise)
        return sum;
    if (p.wantToManageStockValue())
        return p.currentStockCount.value_or(0.0);
    return std::nullopt;
}

Badge pickerBadge(double stock, double lowLimit)
{
    if (stock <= 0)
        return Badge::Out;
    return stock <= lowLimit ? Badge::Low : Badge::Good;
}

QString backgroundColor(const Product &p, const QStringList &keys)
{
    return backgroundColorOf(p, productsOfKeys(keys));
}

QString backgroundColorOf(const Product &p, const QSet<qint64> &inCart)
{
    if (serialBlocked(p))
        return kPink;
    // A blocked product stays pink even when it is in the cart, and a product without an id never
    // turns green.
    return p.id && inCart.contains(*p.id) ? kLightGreen : kWhite;
}

QSet<qint64> productsOfKeys(const QStringList &keys)
{
    QSet<qint64> out;
    for (const QString &k : keys) {
        bool ok = false;
        // The product id is the part before the first underscore: "42_7" gives 42. A key without
        // an underscore is read whole, and one that does not start with a number is skipped.
        const qint64 id = QStringView(k).left(k.indexOf(QLatin1Char('_'))).toLongLong(&ok);
        if (ok)
            out.insert(id);
    }
    return out;
}

QStringList indicators(const Product &p)
{
    QStringList out{QStringLiteral("favorite")};
    if (UnitHelper::isEditableUnit(p.unitName.value_or(QString())))
        out << QStringLiteral("editable");
    // "batch" and "serial" exclude each other, because a required serial number suppresses the
    // batch mark.
    if (isTrue(p.allowBatchSelection) && !isTrue(p.requiresSerialNumber))
        out << QStringLiteral("batch");
    if (isTrue(p.requiresSerialNumber))
        out << QStringLiteral("serial");
    return out.mid(0, 3);
}

// ---- toolbar ------------------------------------------------------------------------------------

namespace {
std::optional<qint64> intField(const Json &j, const char *key)
{
    // The key is tested before it is indexed, so a missing field or one of another type gives none
    // instead of an error.
    if (j.is_object() && j.contains(key) && j[key].is_number())
        return j[key].get<qint64>();
    return std::nullopt;
}
QString textField(const Json &j, const char *key)
{
    if (j.is_object() && j.contains(key) && j[key].is_string())
        return QString::fromStdString(j[key].get<std::string>());
    return {};
}
QList<qint64> mergedIds(const Json &raw)
{
    QList<qint64> out;
    if (!raw.contains("mergeGroup") || !raw["mergeGroup"].is_object())
        return out;
    const Json &g = raw["mergeGroup"];
    // Entries that are not numbers are skipped, so the size of the result counts usable ids only.
    if (g.contains("mergedTableIds") && g["mergedTableIds"].is_array())
        for (const Json &id : g["mergedTableIds"])
            if (id.is_number())
                out << id.get<qint64>();
    return out;
}
} // namespace

bool hasTableContext(const BulkTables &t)
{
    if (t.id)
        return true;
    // A table number of 0 is treated as no number.
    const auto no = intField(t.raw, "tableNo");
    if (no && *no != 0)
        return true;
    if (!textField(t.raw, "tableName").isEmpty())
        return true;
    // Membership of a merge group is enough, even without an id, number or name.
    return t.raw.is_object() && t.raw.contains("mergeGroup") && t.raw["mergeGroup"].is_object();
}

// Editing takes precedence over the table. With a table, the mode chooses between the order and
// the KOT title; without one the mode has no effect.
QString titleKey(bool isEditMode, bool isOrderMode, bool hasTable)
{
    if (isEditMode)
        return QStringLiteral("Edit Order");
    if (hasTable)
        return isOrderMode ? QStringLiteral("cre_ord") : QStringLiteral("crt_kot");
    return QStringLiteral("add_sale");
}

// Matches the text anywhere and in any case, so a longer type that contains DINE_IN counts too.
bool isDineInType(const QString &type) { return type.toUpper().contains(QLatin1String("DINE_IN")); }

QStringList offeredCustomerTypes(const QStringList &types, bool dineIn)
{
    QStringList out;
    // Keeps one side only, dine-in types or the others, in their given order.
    for (const QString &t : types)
        if (isDineInType(t) == dineIn)
            out << t;
    return out;
}

QString tableChipText(const BulkTables &t)
{
    if (!hasTableContext(t))
        return {};
    const QString name = textField(t.raw, "tableName");
    if (!name.isEmpty())
        return LocalString::instance().text(QStringLiteral("table")) + QStringLiteral(": ") + name;
    return LocalString::instance().text(QStringLiteral("table")) + QStringLiteral(": ") + QString::number(intField(t.raw, "tableNo").value_or(0));
}

QString mergedTablesText(const BulkTables &t, const std::function<std::optional<qint64>(qint64)> &tableNoOf)
{
    const QList<qint64> ids = mergedIds(t.raw);
    // A group of fewer than two has no other table to name.
    if (ids.size() < 2)
        return {};
    QStringList labels;
    for (qint64 id : ids) {
        if (t.id && id == *t.id)
            continue;
        const auto no = tableNoOf ? tableNoOf(id) : std::nullopt;
        // Falls back to the table's id when no number can be found for it.
        labels << QString::number(no.value_or(id));
        if (labels.size() == 2)
            break;
    }
    if (labels.isEmpty())
        return {};
    QString text = labels.join(QStringLiteral(", "));
    // The 3 stands for this table and the two already named. Seen from table 5, a group of 5, 6,
    // 7, 8 and 9 reads "6, 7 +2".
    if (ids.size() > 3)
        text += QStringLiteral(" +") + QString::number(ids.size() - 3);
    return text;
}

// ---- held carts ---------------------------------------------------------------------------------

QString expiryBadge(int days)
{
    const LocalString &l = LocalString::instance();
    if (days <= 0)
        return l.text(QStringLiteral("hc_expired"));
    // One and two days have separate texts for singular and plural; from three days on there is no
    // badge.
    if (days <= 2)
        return LocalString::fill(l.text(days == 1 ? QStringLiteral("hc_expires_day") : QStringLiteral("hc_expires_days")),
                                 QString::number(days));
    return {};
}

bool holdCartMatches(const HoldCart &c, const QString &search)
{
    if (search.isEmpty())
        return true;
    const QString s = search.toLower();
    // A hit in any one field is enough, and fields that are not set are passed over.
    for (const auto &f : {c.name, c.customerName, c.staffName, c.paymentMethod})
        if (f && f->toLower().contains(s))
            return true;
    return false;
}

void sortHoldCarts(QList<HoldCart> &carts, const QString &key, bool ascending)
{
    // An unnamed cart sorts under its item count, such as "3 Items".
    const auto nameOf = [](const HoldCart &c) {
        return c.name ? *c.name : QString::number(c.totalItemsCount()) + QStringLiteral(" Items");
    };
    std::stable_sort(carts.begin(), carts.end(), [&](const HoldCart &a, const HoldCart &b) {
        // Descending order swaps the operands rather than negating the result. Equal carts then
        // still compare as equal, which keeps the ordering strict and leaves them in their
        // previous order.
        const HoldCart &x = ascending ? a : b;
        const HoldCart &y = ascending ? b : a;
        if (key == QLatin1String("name"))
            return nameOf(x) < nameOf(y); // by character codes
        if (key == QLatin1String("total"))
            return x.estimatedGrandTotal() < y.estimatedGrandTotal();
        // Any key other than "name" or "total" sorts by creation time.
        return x.createdAt < y.createdAt;
    });
}

QString holdCartTitle(const HoldCart &c)
{
    if (c.name && !c.name->isEmpty())
        return *c.name;
    // A cart without a name, or with an empty one, is titled by the last six characters of its id.
    return LocalString::fill(LocalString::instance().text(QStringLiteral("hc_cart_n")), c.id.right(6));
}

// ---- signature ----------------------------------------------------------------------------------

namespace {
CartSignature finish(QList<SignatureLine> items)
{
    // Both signatures must be sorted by the same rule, because sameSignature compares line by
    // line. Ids sort as text, "10" before "9", which does no harm as long as both sides do it. A
    // line without a variant sorts as if its variant id were empty.
    std::stable_sort(items.begin(), items.end(), [](const SignatureLine &a, const SignatureLine &b) {
        if (a.productId != b.productId)
            return a.productId < b.productId;
        return a.variantId.value_or(QString()) < b.variantId.value_or(QString());
    });
    CartSignature s;
    // The count has to be taken before the list is moved away.
    s.itemCount = int(items.size());
    s.items = std::move(items);
    return s;
}
} // namespace

CartSignature cartSignature(const QList<Cart> &lines)
{
    QList<SignatureLine> items;
    for (const Cart &l : lines) {
        SignatureLine e;
        // Ids become text so that they can be compared with those of a held cart.
        e.productId = l.product.id ? QString::number(*l.product.id) : QString();
        if (l.variant && l.variant->id)
            e.variantId = QString::number(*l.variant->id);
        e.quantity = l.quantity;
        // Only the number of addons enters the signature, and an unset list counts as 0, the same
        // as an empty one.
        e.addonsCount = l.addons ? int(l.addons->size()) : 0;
        e.variantAddonsCount = l.variantAddons ? int(l.variantAddons->size()) : 0;
        items << e;
    }
    return finish(std::move(items));
}

// Must fill the same fields in the same way as cartSignature; a field set in one alone would make
// equal carts look different.
CartSignature heldCartSignature(const HoldCart &c)
{
    QList<SignatureLine> items;
    for (const HoldCartItem &i : c.items) {
        SignatureLine e;
        e.productId = i.productId;
        e.variantId = i.variantId;
        e.quantity = i.quantity;
        e.addonsCount = i.addons ? int(i.addons->size()) : 0;
        e.variantAddonsCount = i.variantAddons ? int(i.variantAddons->size()) : 0;
        items << e;
    }
    return finish(std::move(items));
}

bool sameSignature(const CartSignature &a, const CartSignature &b)
{
    return a.itemCount == b.itemCount && a.items == b.items;
}

QString amountBoundError(double amount)
{
    // The finite test comes first because NaN fails every comparison and would otherwise pass as
    // fine. Zero and exactly kMaxAmount are accepted.
    if (!std::isfinite(amount) || amount < 0)
        return LocalString::instance().text(QStringLiteral("amt_invalid"));
    return amount > kMaxAmount ? LocalString::instance().text(QStringLiteral("amt_too_large")) : QString();
}

QString quantityBoundError(double quantity)
{
    if (!std::isfinite(quantity) || quantity < 0)
        return LocalString::instance().text(QStringLiteral("qty_invalid"));
    return quantity > kMaxQuantity ? LocalString::instance().text(QStringLiteral("qty_too_large")) : QString();
}

QString rateBoundError(double rate)
{
    // One message covers both ends of the range; 0 and 100 themselves are accepted.
    if (!std::isfinite(rate) || rate < 0 || rate > kMaxRate)
        return LocalString::instance().text(QStringLiteral("rate_out_of_range"));
    return QString();
}

double typedNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // The parse accepts "inf" and "nan" as numbers, so finiteness is tested separately. "12,5"
    // does not parse and gives 0.
    return ok && std::isfinite(v) ? v : 0.0;
}

// Fields are checked in the order given, and the first message ends the search, so the caller's
// order decides which error is shown.
QString firstBoundError(std::initializer_list<std::pair<QString, QString (*)(double)>> fields)
{
    for (const auto &[text, check] : fields) {
        if (text.trimmed().isEmpty())
            continue;
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        // NaN makes the field's own check supply the message: "abc" in an amount field gives the
        // invalid-amount text instead of passing as 0.
        if (QString e = check(ok ? v : std::nan("")); !e.isEmpty())
            return e;
    }
    return QString();
}

} // namespace billingrules
