/*
 * Rounds money figures, builds the text keys that tell cart lines apart, and turns a line and its
 * add-ons into the values an order carries. A line's batch and serial data is first condensed into
 * a token, which the key builders place between the add-on ids and the unit. Those keys are later
 * taken apart by prefix, so the order of their parts matters to the readers as much as to the
 * builders. Whether a line counts as measured decides both its displayed name and its payload
 * quantity.
 */
#include "cart/Cart.h"

#include "catalog/UnitConverter.h"
#include "catalog/UnitHelper.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace cartmath {

namespace {

// x to `digits` decimals, halves away from zero, on its decimal value: a figure within a few units in the last
// place of a half is that half (7.5 % of 581.40 is 43.605, which is 43.61, though the double nearest to it, or
// the product 0.075 × 581.40, lies a hair below the half). Arithmetic when x·10^digits is inside the range where
// k / 10^d correctly rounded is the double the text reads back as; the text beyond it: the totals call this for
// every line on every change.
double roundDecimals(double x, int digits, double scale)
{
    const double y = x * scale; // within |y|·2^-53 of the exact product
    if (std::isfinite(y) && std::abs(y) < 1e15) {
        const double a = std::abs(y);
        const double fl = std::floor(a);
        const double off = a - fl - 0.5;
        // The tolerance grows with the figure, because the error of the product does: at 4360.5 it
        // is about 6.3e-11, wide enough to catch a product that fell just under the half.
        const double hair = a * 64 * std::numeric_limits<double>::epsilon() + 1e-12;
        const double whole = std::abs(off) <= hair ? fl + 1 : (off < 0 ? fl : fl + 1);
        // A negative that rounds to nothing keeps its sign, so -0.001 to two decimals gives -0.0,
        // while a zero input of either sign gives plain 0.0.
        return x == 0 ? 0.0 : std::copysign(whole / scale, x); // as "-0.00", "0.00"
    }
    return QString::number(x, 'f', digits).toDouble();
}

} // namespace

double round2(double x)
{
    return roundDecimals(x, 2, 100.0);
}

double round3(double x)
{
    return roundDecimals(x, 3, 1000.0);
}

double roundWhole(double x)
{
    return std::round(x);
}

QString numText(double x)
{
    // Infinity and NaN have no digits to write, so they become "0.0" and the text stays a readable
    // number.
    if (!std::isfinite(x))
        return QStringLiteral("0.0");
    // Fixed notation of a double can run past 300 characters, either as digits of a huge value or
    // as zeros after the point of a tiny one. The result has no terminator, so its length comes
    // from res.ptr.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    QString text = QString::fromLatin1(buf, int(res.ptr - buf));
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

Json ymd(const std::optional<QDateTime> &date)
{
    if (!date || !date->isValid())
        return nullptr;
    const QDate d = date->date();
    return json::ss(QStringLiteral("%1-%2-%3")
                        .arg(d.year())
                        .arg(d.month(), 2, 10, QLatin1Char('0'))
                        .arg(d.day(), 2, 10, QLatin1Char('0')));
}

} // namespace cartmath

namespace cartkeys {

namespace {
// 64-bit FNV-1a; the multiplication wraps modulo 2^64. The result depends on the bytes alone, so
// equal input gives the same hash in every run, which the seeded qHash does not promise.
quint64 fnv1a(const QByteArray &bytes)
{
    quint64 h = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        // The cast keeps a byte above 127 from being sign-extended where char is signed, which
        // would flip the upper bits of the hash.
        h ^= quint8(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

QString dateText(const std::optional<QDateTime> &d)
{
    return d && d->isValid() ? d->date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Builds the part of a key after the ids. It is never empty, because a unit value or "_1.0" is
// appended last; variantInCart relies on the "_" this puts after the variant id.
QString tail(const QList<AddOn> &addOns, std::optional<double> unitValue, const QString &unitName,
             const std::optional<QString> &token)
{
    QString key;
    if (!addOns.isEmpty()) {
        QList<qint64> ids;
        for (const AddOn &a : addOns)
            for (qint64 i = 0; i < std::max<qint64>(1, a.selectedQuantity); ++i)
                ids << a.id.value_or(0);
        // Sorting makes the key independent of the order in which the add-ons were picked.
        std::sort(ids.begin(), ids.end());
        for (qint64 id : ids)
            key += QLatin1Char('_') + QString::number(id);
    }
    if (token && !token->isEmpty())
        key += QLatin1Char('_') + *token;
    const QString name = unitName.trimmed().toLower();
    if (!name.isEmpty())
        key += QLatin1Char('_') + name;
    const bool editable = !name.isEmpty() && UnitHelper::isEditableUnit(unitName);
    // With an editable unit "Kg" and a value of 0.5, the key ends in "_kg_0.5". Rounding first
    // keeps tiny arithmetic differences from splitting one line into two.
    if (editable && unitValue)
        key += QLatin1Char('_') + cartmath::numText(cartmath::round3(*unitValue));
    else
        key += QStringLiteral("_1.0");
    // One pass can leave a pair behind, as "___" first becomes "__", so the replacement repeats
    // until none remains.
    while (key.contains(QStringLiteral("__")))
        key.replace(QStringLiteral("__"), QStringLiteral("_"));
    return key;
}
} // namespace

std::optional<QString> buildTrackingToken(std::optional<qint64> batchId, std::optional<QString> batchNumber,
                                          std::optional<QDateTime> expiryDate,
                                          std::optional<QDateTime> manufacturingDate,
                                          std::optional<QStringList> serialNumbers)
{
    const QString number = batchNumber.value_or(QString()).trimmed();
    QStringList serials;
    for (const QString &s : serialNumbers.value_or(QStringList{}))
        if (!s.trimmed().isEmpty())
            serials << s.trimmed();
    // An invalid date counts as no date, matching dateText, which writes both as empty text.
    const bool noDates = !(expiryDate && expiryDate->isValid()) && !(manufacturingDate && manufacturingDate->isValid());
    if (!batchId && noDates && number.isEmpty() && serials.isEmpty())
        return std::nullopt;
    // Serials are sorted after trimming, so the same set entered in another order yields the same
    // token.
    serials.sort();
    // Empty fields keep their place between the bars: batch 12, number B7, expiry 2026-03-07 and
    // serials S2, S1 give "12|B7|2026-03-07||S1,S2". The time of day does not enter.
    const QString canonical = QStringList{batchId ? QString::number(*batchId) : QString(), number,
                                          dateText(expiryDate), dateText(manufacturingDate), serials.join(',')}
                                  .join(QLatin1Char('|'));
    QString token = QStringLiteral("t") + (batchId ? QString::number(*batchId) : QStringLiteral("x")) +
                    QStringLiteral("h") + QStringLiteral("%1").arg(fnv1a(canonical.toUtf8()), 16, 16, QLatin1Char('0'));
    token.replace(QLatin1Char('_'), QLatin1Char('-'));
    return token;
}

std::optional<QString> tokenOf(const std::optional<BatchSelectionResult> &s)
{
    if (!s)
        return std::nullopt;
    return buildTrackingToken(s->batchId, s->batchNumber, s->expiryDate, s->manufacturingDate, s->serialNumbers);
}

QString generateProductKey(const Product &product, const QList<AddOn> &addOns, std::optional<double> unitValue,
                           const QString &unitName, const std::optional<QString> &token)
{
    return QString::number(product.id.value_or(0)) + tail(addOns, unitValue, unitName, token);
}

QString generateVariantKey(const Product &product, const Variants &variant, const QList<AddOn> &addOns,
                           std::optional<double> unitValue, const QString &unitName,
                           const std::optional<QString> &token)
{
    return QString::number(product.id.value_or(0)) + QLatin1Char('_') + QString::number(variant.id.value_or(0)) +
           tail(addOns, unitValue, unitName, token);
}

QString productIdOf(const QString &key)
{
    const qsizetype at = key.indexOf(QLatin1Char('_'));
    return at < 0 ? key : key.left(at);
}

// Pass only variant lines. A product line's key can have the same shape: product 7 with add-on 71
// also starts "7_71_".
VariantInCart variantInCart(const QList<QPair<QString, qint64>> &variantLines, qint64 productId, qint64 variantId)
{
    const QString prefix = QString::number(productId) + QLatin1Char('_') + QString::number(variantId) + QLatin1Char('_');
    VariantInCart in;
    for (const auto &[key, quantity] : variantLines)
        if (key.startsWith(prefix)) {
            in.quantity += quantity;
            ++in.lines;
        }
    return in;
}

} // namespace cartkeys

// The first value handed out is 1, so a line still at the default 0 differs from any numbered one.
// The atomic increment gives concurrent callers distinct numbers.
quint64 Cart::nextRevision()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

bool Cart::isMeasured() const
{
    // The answer is kept after the first call and travels with copies of the line, so the unit
    // name must be settled before anyone asks.
    if (!measuredCache)
        measuredCache = unitName && !unitName->trimmed().isEmpty() && UnitHelper::isEditableUnit(unitName);
    return *measuredCache;
}

QString Cart::productFullName() const
{
    QString name = product.name.value_or(QString());
    if (variant)
        name += QStringLiteral(" (") + variant->name.value_or(QString()) + QStringLiteral(")");
    // A measure of 1, within 1e-9, adds no suffix; other measures are appended to the name.
    if (isMeasured() && std::abs(effQty - 1.0) > 1e-9)
        name += QLatin1Char(' ') + UnitConverter::formatForProductName(effQty, unitName);
    return name;
}

const QList<AddOn> &addOnList(const std::optional<QList<AddOn>> &list)
{
    // The shared empty list lets a reference be returned in both cases. Otherwise the reference
    // points into the argument, which must outlive its use.
    static const QList<AddOn> none;
    return list ? *list : none;
}

const QList<AddOn> &Cart::lineAddons() const
{
    return addOnList(variant ? variantAddons : addons);
}

std::optional<BatchSelectionResult> Cart::batchSelection() const
{
    // A batch number or date alone gives no selection here, although buildTrackingToken would make
    // a token from either.
    if (!batchId && !(serialNumbers && !serialNumbers->isEmpty()))
        return std::nullopt;
    return BatchSelectionResult{batchId, batchNumber, expiryDate, manufacturingDate, serialNumbers};
}

// Missing id, name and price become 0, empty text and 0.0, while the tax fields stay optional so
// that toJson can leave them out.
OrderAddon OrderAddon::fromAddOn(const AddOn &a)
{
    OrderAddon o;
    o.addonId = a.id.value_or(0);
    o.name = a.name.value_or(QString());
    o.price = a.price.value_or(0.0);
    o.quantity = a.selectedQuantity;
    o.taxRate = a.taxRate;
    o.isIncludeTax = a.isIncludeTax;
    o.hsnCode = a.hsnCode;
    return o;
}

Json OrderAddon::toJson() const
{
    Json j = Json::object();
    j["addonId"] = addonId;
    j["name"] = json::ss(name);
    j["price"] = price;
    j["quantity"] = quantity;
    if (taxRate)
        j["taxRate"] = *taxRate;
    if (isIncludeTax)
        j["isIncludeTax"] = *isIncludeTax;
    if (hsnCode && !hsnCode->isEmpty())
        j["hsnCode"] = json::ss(*hsnCode);
    return j;
}

QString OrderAddon::toString() const
{
    const QString null = QStringLiteral("null");
    return QStringLiteral("OrderAddon(addonId: %1, name: %2, price: %3, quantity: %4, taxRate: %5, isIncludeTax: "
                          "%6, hsnCode: %7)")
        .arg(addonId)
        .arg(name, cartmath::numText(price))
        .arg(quantity)
        .arg(taxRate ? cartmath::numText(*taxRate) : null,
             isIncludeTax ? (*isIncludeTax ? QStringLiteral("true") : QStringLiteral("false")) : null,
             hsnCode ? *hsnCode : null);
}

PayloadQuantity orderPayloadQuantityAndUnit(const Cart &line)
{
    PayloadQuantity p;
    if (line.isMeasured()) {
        p.quantity = 1;
        const double whole = double(line.quantity) * line.unitValue;
        // Three counts of 0.25 go out as 1 × 0.75. When the product is not positive, as with a
        // count of 0, the measure of a single count is sent instead, and a negative one becomes 0.
        const double unit = whole > 0 ? whole : line.unitValue;
        p.unit = unit < 0 ? Json(0) : Json(unit);
        return p;
    }
    // The count is held between 0 and INT_MAX, so it still fits a 32-bit integer.
    p.quantity = std::clamp<qint64>(line.quantity, 0, INT_MAX);
    p.unit = line.unitValue > 0 ? line.unitValue : 1.0;
    return p;
}
