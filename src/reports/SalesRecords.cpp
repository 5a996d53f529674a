/*
 * Parses the server's sales JSON into typed records and writes most of them back as JSON or as
 * QVariant data for QML. Strict readers throw JsonTypeError when a value has the wrong type, while
 * lenient ones also accept numbers sent as text and fall back to 0 or to no value. The fromJson()
 * functions let the exception through to their caller; the fromVariant() functions catch it, log
 * it and return a default record. Choosing a reader for a field therefore decides whether one bad
 * value rejects the whole record.
 */
#include "reports/SalesRecords.h"
#include "core/QmlJson.h"

#include "ui/DateTimeUtils.h"

#include <QDebug>
#include <cmath>

namespace {
// A null pointer means that there is no value; each reader below turns that into its own default
// or into an error.
const Json *member(const Json &obj, const char *key) { return json::present(obj, key); }

// Being noreturn, it lets callers go on to use a pointer or value right after the check, without
// an else branch.
[[noreturn]] void fail(const std::string &what)
{
    throw JsonTypeError(what);
}

// Absent gives 0, but a wrong type throws: 5 is accepted, while 5.0 and "5" are refused because
// JSON keeps them as a float and a text.
qint64 strictInt(const Json &obj, const char *key)
{
    const Json *v = member(obj, key);
    if (!v)
        return 0;
    if (!v->is_number_integer())
        fail(std::string(key) + " is not an integer");
    return v->get<qint64>();
}

// Integers pass too, so 12 and 12.5 are both read; the text "12.5" throws.
double strictNumber(const Json &obj, const char *key)
{
    const Json *v = member(obj, key);
    if (!v)
        return 0;
    if (!v->is_number())
        fail(std::string(key) + " is not a number");
    return v->get<double>();
}

// An absent map is an empty one. A single slot that is not an object rejects the whole map, and
// the message names it as key.slot.
SlotMap slotMap(const Json &obj, const char *key)
{
    SlotMap out;
    const Json *v = member(obj, key);
    if (!v)
        return out;
    if (!v->is_object())
        fail(std::string(key) + " is not an object");
    for (auto it = v->begin(); it != v->end(); ++it) {
        if (!it->is_object())
            fail(std::string(key) + "." + it.key() + " is not an object");
        // Slots are appended in the order in which the JSON object iterates, and that order is
        // what the charts receive.
        out.append({json::qs(it.key()), TimeSlotData::fromJson(*it)});
    }
    return out;
}

Json slotJson(const SlotMap &m)
{
    Json o = Json::object();
    for (const auto &[k, v] : m)
        o[json::ss(k)] = v.toJson();
    return o;
}

// A list of maps rather than one map keyed by slot, because QVariantMap sorts by key and would
// lose the order of the slots.
QVariantList slotVariant(const SlotMap &m)
{
    QVariantList out;
    for (const auto &[k, v] : m)
        out.append(QVariantMap{{QStringLiteral("key"), k},
                               {QStringLiteral("count"), v.count},
                               {QStringLiteral("total"), v.total}});
    return out;
}

// The one reader of this group with no default for an absent value: missing, not text and not
// parsable all throw, since *d below needs a date.
QDateTime requiredDate(const Json &obj, const char *key)
{
    const Json *v = member(obj, key);
    if (!v || !v->is_string())
        fail(std::string(key) + " is missing or not text");
    const auto d = DateTimeUtils::parseIso(json::qs(v->get<std::string>()));
    if (!d)
        fail(std::string(key) + " is not a date");
    return *d;
}

std::optional<QString> optText(const Json &obj, const char *key)
{
    const Json *v = member(obj, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        fail(std::string(key) + " is not text");
    return json::qs(v->get<std::string>());
}

QString textOrEmpty(const Json &obj, const char *key)
{
    return optText(obj, key).value_or(QString());
}

// Unlike strictInt(), it keeps "absent" apart from 0, which matters for ids.
std::optional<qint64> optInteger(const Json &obj, const char *key)
{
    const Json *v = member(obj, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number_integer())
        fail(std::string(key) + " is not an integer");
    return v->get<qint64>();
}

// Missing or null -> 0; a number truncated; other values by their text, 0 when not an integer.
qint64 lenientInt(const Json &obj, const char *key)
{
    const Json *v = member(obj, key);
    if (!v)
        return 0;
    if (v->is_number_integer())
        return v->get<qint64>();
    // Fractions are cut towards zero: 7.9 gives 7 and -7.9 gives -7. A value that is not finite
    // can't be converted to an integer and gives 0.
    if (v->is_number()) {
        const double d = v->get<double>();
        return std::isfinite(d) ? static_cast<qint64>(std::trunc(d)) : 0;
    }
    bool ok = false;
    // The whole text must be an integer: " 12 " gives 12 after trimming, but "12.5" gives 0,
    // although the number 12.5 gives 12.
    const qint64 n = json::textForm(*v).trimmed().toLongLong(&ok, 10);
    return ok ? n : 0;
}

double lenientDecimalZero(const Json &obj, const char *key)
{
    const Json *v = member(obj, key);
    if (!v)
        return 0;
    if (v->is_number())
        return v->get<double>();
    return lenientDecimal(obj, key).value_or(0);
}

// The amount is returned as text with two decimals, so 12.5 and "12.5" both become "12.50". In
// contrast to the lenient readers, an absent or unreadable amount throws rather than passing for
// zero.
QString strictTwoDecimals(const Json &obj, const char *key)
{
    const Json *v = member(obj, key);
    if (!v)
        fail(std::string(key) + " is missing");
    bool ok = false;
    const double d = json::textForm(*v).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        fail(std::string(key) + " is not a number");
    return QString::number(d, 'f', 2);
}

QString two(double v)
{
    return QString::number(v, 'f', 2);
}

// An absent value becomes JSON null, so the key is still written; optNum() does the same for
// numbers.
Json optJson(const std::optional<QString> &v)
{
    return v ? Json(json::ss(*v)) : Json();
}
template <class T> Json optNum(const std::optional<T> &v)
{
    return v ? Json(*v) : Json();
}
} // namespace

namespace chartperiod {
QString name(ChartPeriod p)
{
    switch (p) {
    case ChartPeriod::hourly:
        return QStringLiteral("hourly");
    case ChartPeriod::daily:
        return QStringLiteral("daily");
    case ChartPeriod::weekly:
        return QStringLiteral("weekly");
    case ChartPeriod::monthly:
        return QStringLiteral("monthly");
    }
    // Reached only by a value outside the enumerators; it gets the same hourly fallback as
    // SalesData::series().
    return QStringLiteral("hourly");
}
QString text(ChartPeriod p)
{
    return QStringLiteral("ChartPeriod.") + name(p);
}
std::optional<ChartPeriod> fromName(const QString &n)
{
    // Comparing with name() keeps both directions in step. The match is case-sensitive, so "Daily"
    // finds nothing, and a new period must be added to this list as well as to the switch.
    for (ChartPeriod p : {ChartPeriod::hourly, ChartPeriod::daily, ChartPeriod::weekly, ChartPeriod::monthly})
        if (name(p) == n)
            return p;
    return std::nullopt;
}
} // namespace chartperiod

// Returns no value both for an absent field and for a text that is not a finite number, so callers
// can't tell the two apart; lenientDecimalZero() turns both into 0.
std::optional<double> lenientDecimal(const Json &obj, const char *key)
{
    const Json *v = member(obj, key);
    if (!v)
        return std::nullopt;
    if (v->is_number())
        return v->get<double>();
    bool ok = false;
    const double d = json::textForm(*v).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// ---- summary ----------------------------------------------------------------------------------

TimeSlotData TimeSlotData::fromJson(const Json &json)
{
    if (!json.is_object())
        fail("slot is not an object");
    // The order must match the member order of the struct: count first, then total.
    return {strictInt(json, "count"), strictNumber(json, "total")};
}

Json TimeSlotData::toJson() const
{
    Json o = Json::object();
    o["count"] = count;
    o["total"] = total;
    return o;
}

SalesData SalesData::fromJson(const Json &json)
{
    if (!json.is_object())
        fail("sales summary is not an object");
    // Filled as a local, so a throw at a later field leaves the caller without a half-read
    // summary.
    SalesData d;
    d.totalOrders = strictInt(json, "totalOrders");
    d.totalSales = strictNumber(json, "totalSales");
    d.customerTypeWise = slotMap(json, "customerTypeWise");
    d.paymentMethodWise = slotMap(json, "paymentMethodWise");
    d.clockTimeWise = slotMap(json, "clockTimeWise");
    d.dayWise = slotMap(json, "dayWise");
    d.weekWise = slotMap(json, "weekWise");
    d.monthWise = slotMap(json, "monthWise");
    // The dates are the only required fields: a summary without them is refused, whereas missing
    // totals read as 0 and missing maps as empty.
    d.startDate = requiredDate(json, "startDate");
    d.endDate = requiredDate(json, "endDate");
    return d;
}

Json SalesData::toJson() const
{
    Json o = Json::object();
    o["totalOrders"] = totalOrders;
    o["totalSales"] = totalSales;
    o["customerTypeWise"] = slotJson(customerTypeWise);
    o["paymentMethodWise"] = slotJson(paymentMethodWise);
    o["clockTimeWise"] = slotJson(clockTimeWise);
    o["dayWise"] = slotJson(dayWise);
    o["weekWise"] = slotJson(weekWise);
    o["monthWise"] = slotJson(monthWise);
    // Milliseconds are written too, so the saved instant loses nothing to whole seconds.
    o["startDate"] = json::ss(startDate.toString(Qt::ISODateWithMs));
    o["endDate"] = json::ss(endDate.toString(Qt::ISODateWithMs));
    return o;
}

const SlotMap &SalesData::series(ChartPeriod p) const
{
    switch (p) {
    case ChartPeriod::daily:
        return dayWise;
    case ChartPeriod::weekly:
        return weekWise;
    case ChartPeriod::monthly:
        return monthWise;
    // Hourly leaves the switch and shares the final return with values outside the enumerators, so
    // a reference to a real member is returned in either case.
    case ChartPeriod::hourly:
        break;
    }
    return clockTimeWise;
}

QVariantMap SalesData::toVariant() const
{
    // The last four keys are the names given by chartperiod::name(), so the value of
    // selectedPeriod can serve directly as the key of its series.
    return {{QStringLiteral("totalOrders"), totalOrders},
            {QStringLiteral("totalSales"), totalSales},
            {QStringLiteral("startDate"), startDate},
            {QStringLiteral("endDate"), endDate},
            {QStringLiteral("customerTypeWise"), slotVariant(customerTypeWise)},
            {QStringLiteral("paymentMethodWise"), slotVariant(paymentMethodWise)},
            {QStringLiteral("hourly"), slotVariant(clockTimeWise)},
            {QStringLiteral("daily"), slotVariant(dayWise)},
            {QStringLiteral("weekly"), slotVariant(weekWise)},
            {QStringLiteral("monthly"), slotVariant(monthWise)}};
}

// ---- product rows -----------------------------------------------------------------------------

ProductSalesData ProductSalesData::fromJson(const Json &json)
{
    if (!json.is_object())
        fail("product sales row is not an object");
    ProductSalesData r;
    // Ids are strict when present: a text id throws and loses the row, while an unreadable
    // soldCount only leaves that figure empty.
    r.productId = optInteger(json, "productId");
    r.variantId = optInteger(json, "variantId");
    if (const Json *p = member(json, "product"))
        r.product = Product::fromJson(*p);
    if (const Json *v = member(json, "variant"))
        r.variant = Variants::fromJson(*v);
    r.soldCount = lenientDecimal(json, "soldCount");
    r.currentStock = lenientDecimal(json, "currentStock");
    r.startDate = optText(json, "startDate");
    r.endDate = optText(json, "endDate");
    r.productWiseSale = lenientDecimal(json, "productWiseSale");
    return r;
}

// For rows coming from QML, where an exception must not escape; the default record then shows an
// empty name and no figures.
ProductSalesData ProductSalesData::fromVariant(const QVariant &row)
{
    try {
        return fromJson(json::fromQml(row));
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("⚠️ product sales row: ") + QString::fromUtf8(e.what());
        return {};
    }
}

Json ProductSalesData::toJson() const
{
    Json o = Json::object();
    o["productId"] = optNum(productId);
    // The product key is left out when there is none, while the plain fields around it are written
    // as null.
    if (product)
        o["product"] = product->toJson();
    o["soldCount"] = optNum(soldCount);
    o["currentStock"] = optNum(currentStock);
    o["startDate"] = optJson(startDate);
    o["endDate"] = optJson(endDate);
    o["productWiseSale"] = optNum(productWiseSale);
    return o;
}

QString ProductSalesData::getProductName() const
{
    // A product "Tea" with a variant "Large" reads "Tea - Large"; without a variant it is just
    // "Tea".
    const QString productName = product ? product->name.value_or(QString()) : QString();
    if (!variant)
        return productName;
    return productName + QStringLiteral(" - ") + variant->name.value_or(QString());
}

QString ProductSalesData::soldCountString() const
{
    // A known zero reads "0.00", an absent count "0".
    return soldCount ? two(*soldCount) : QStringLiteral("0");
}

namespace {
// A missing product or an unset flag counts as stock not managed, and both stock texts then show
// "∞".
bool managesStock(const std::optional<Product> &p)
{
    return p && p->wantToManageStock.value_or(false);
}
} // namespace

QString ProductSalesData::leftStockString() const
{
    if (!managesStock(product))
        return QStringLiteral("∞");
    return currentStock ? two(*currentStock) : QStringLiteral("0");
}

QString ProductSalesData::currentStockString() const
{
    if (!managesStock(product))
        return QStringLiteral("∞");
    // currentStock is what remains, so the sold units are added back to give the stock before the
    // sales: with 5 left and 3 sold this shows "8.00", while leftStockString() shows "5.00".
    return currentStock ? two(*currentStock + soldCount.value_or(0)) : QStringLiteral("0");
}

qint64 ProductSalesData::categoryId() const
{
    // 0 stands for no product or no category; SalesFormat::productsOfCategory() compares against
    // this value.
    return product ? product->productCategoryId.value_or(0) : 0;
}

// ---- category rows ----------------------------------------------------------------------------

ProductCategoryWise::ProductItem ProductCategoryWise::ProductItem::fromJson(const Json &json)
{
    if (!json.is_object())
        fail("category product is not an object");
    ProductItem p;
    // Numbers in this record are lenient, but its texts are not: a name sent as a number throws.
    p.id = lenientInt(json, "id");
    p.name = textOrEmpty(json, "name");
    p.quantity = lenientInt(json, "quantity");
    p.unit = lenientDecimalZero(json, "unit");
    p.unitName = optText(json, "unitName");
    // Kept as text whatever its JSON type, so a number is not reformatted to fixed decimals.
    if (const Json *v = member(json, "unitSold"))
        p.unitSold = json::textForm(*v);
    p.price = lenientDecimalZero(json, "price");
    p.discount = lenientDecimalZero(json, "discount");
    p.tax = lenientDecimalZero(json, "tax");
    p.total = lenientDecimalZero(json, "total");
    return p;
}

ProductCategoryWise ProductCategoryWise::fromJson(const Json &json)
{
    if (!json.is_object())
        fail("category row is not an object");
    ProductCategoryWise c;
    c.categoryId = lenientInt(json, "categoryId");
    c.categoryName = textOrEmpty(json, "categoryName");
    c.quantity = lenientInt(json, "quantity");
    c.totalUnitSold = lenientDecimalZero(json, "totalUnitSold");
    c.unitName = optText(json, "unitName");
    c.totalSales = lenientDecimalZero(json, "totalSales");
    c.totalTax = lenientDecimalZero(json, "totalTax");
    c.totalDiscount = lenientDecimalZero(json, "totalDiscount");
    // No "products" leaves the list empty, but a value that is not a list, or one entry that is
    // not an object, rejects the whole category.
    if (const Json *list = member(json, "products")) {
        if (!list->is_array())
            fail("products is not a list");
        for (const Json &p : *list)
            c.products.append(ProductItem::fromJson(p));
    }
    return c;
}

ProductCategoryWise ProductCategoryWise::fromVariant(const QVariant &row)
{
    try {
        return fromJson(json::fromQml(row));
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("⚠️ category sales row: ") + QString::fromUtf8(e.what());
        return {};
    }
}

// ---- payment categories -----------------------------------------------------------------------

PaymentsData PaymentsData::fromJson(const Json &json)
{
    if (!json.is_object())
        fail("payment entry is not an object");
    // An entry may lack its name but not its amount.
    return {optText(json, "name"), strictTwoDecimals(json, "amount")};
}

Json PaymentsData::toJson() const
{
    Json o = Json::object();
    o["name"] = optJson(name);
    o["amount"] = json::ss(amount);
    return o;
}

PaymentCategorySaleData PaymentCategorySaleData::fromJson(const Json &json)
{
    // Logged before the type check, so a payload refused below can still be seen in the debug
    // output.
    qDebug().noquote() << QStringLiteral("paymentsData: ") + json::dumpText(json);
    if (!json.is_object())
        fail("payment category data is not an object");
    PaymentCategorySaleData d;
    d.from = optText(json, "from");
    d.to = optText(json, "to");
    d.totalAmountCollected = strictTwoDecimals(json, "totalAmountCollected");
    if (const Json *list = member(json, "paymentsData")) {
        if (!list->is_array())
            fail("paymentsData is not a list");
        // The member is set only when the key is present, so an empty list sent by the server
        // stays distinct from no list at all.
        QList<PaymentsData> rows;
        for (const Json &p : *list)
            rows.append(PaymentsData::fromJson(p));
        d.paymentsData = rows;
    }
    return d;
}

Json PaymentCategorySaleData::toJson() const
{
    Json o = Json::object();
    o["from"] = optJson(from);
    o["to"] = optJson(to);
    o["totalAmountCollected"] = json::ss(totalAmountCollected);
    // Keeps that distinction when writing: an absent list omits the key, an empty one writes [].
    if (paymentsData) {
        Json list = Json::array();
        for (const PaymentsData &p : *paymentsData)
            list.push_back(p.toJson());
        o["paymentsData"] = list;
    }
    return o;
}

// ---- report kinds -----------------------------------------------------------------------------

ReportTypes ReportTypes::fromJson(const Json &json)
{
    if (!json.is_object())
        fail("report type is not an object");
    // All three texts may be absent, and toJson() then writes them as null; a value that is
    // present but not text throws.
    return {optText(json, "name"), optText(json, "value"), optText(json, "description")};
}

Json ReportTypes::toJson() const
{
    Json o = Json::object();
    o["name"] = optJson(name);
    o["value"] = optJson(value);
    o["description"] = optJson(description);
    return o;
}
