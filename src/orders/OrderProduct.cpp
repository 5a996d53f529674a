/*
 * Reads one product line of an order from JSON, writes it back, and derives the names and totals
 * shown for it. fromJson() goes through the small readers below, which accept numbers, text or
 * nested lists depending on the key. The whole read sits in one try block, so a reader that throws
 * ends it and the line keeps what was read up to then. toJson() always writes some keys and leaves
 * others out when they have nothing to say. The derived methods work on the stored optionals and
 * choose their own fallbacks.
 */
#include "orders/OrderProduct.h"

#include "catalog/UnitConverter.h"
#include "catalog/UnitHelper.h"
#include "orders/OrderJson.h"
#include "ui/Utils.h"

#include <QDebug>
#include <cmath>

using namespace orderjson;

namespace {
// Integer reader: integers unchanged, text parsed as a whole number, decimals cut towards zero.
std::optional<qint64> intReader(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    if (!v)
        return std::nullopt;
    if (v->is_number_integer())
        return v->get<qint64>();
    // Text goes through parseWhole, while the cut towards zero further down is for JSON decimals.
    if (v->is_string())
        return parseWhole(json::qs(v->get<std::string>()), false);
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // Converting an infinite or NaN double to an integer is undefined behaviour, so such a
        // value is dropped before the cast.
        if (!std::isfinite(d))
            return std::nullopt;
        // Cuts instead of rounding: 3.9 gives 3 and -2.7 gives -2.
        return qint64(std::trunc(d));
    }
    return std::nullopt;
}

// Number reader: the value's text form parsed; the default when absent or unparsable.
std::optional<double> numReader(const Json &obj, const char *key, std::optional<double> def = std::nullopt)
{
    const Json *v = find(obj, key);
    if (!v)
        return def;
    // Numbers skip the text form, so no precision is lost on the way through text.
    if (v->is_number())
        return v->get<double>();
    if (auto d = parseDouble(textForm(*v)))
        return d;
    return def;
}

// There is no type check: a value that is found becomes its text form whatever its JSON type, and
// nullopt means that none was found.
std::optional<QString> anyText(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    return v ? std::optional<QString>(textForm(*v)) : std::nullopt;
}

// Dates are accepted as text only; a number under the key is treated like a missing date.
std::optional<QDateTime> dateReader(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    if (!v || !v->is_string())
        return std::nullopt;
    return parseIsoDateTime(json::qs(v->get<std::string>()));
}

// A text with a fallback inside "product"; the empty text as the last resort.
QString textWithProductFallback(const Json &obj, const char *key, const char *productKey)
{
    // The line's own value wins over the product's, and an empty text counts as a value if
    // strictText returns one.
    if (auto t = strictText(obj, key))
        return *t;
    if (const Json *product = find(obj, "product")) {
        // This exception reaches the catch in fromJson() and ends the reading there, so the fields
        // read after this one keep their initial values.
        if (!product->is_object())
            throw OrderReadError("\"product\" must be an object");
        if (auto t = strictText(*product, productKey))
            return *t;
    }
    return {};
}

// Callers can tell two cases apart: nullopt means no usable value, while an empty list can also
// mean text that holds something other than an array.
std::optional<QStringList> serials(const Json &obj)
{
    const Json *v = find(obj, "serialNumbers");
    if (!v)
        return std::nullopt;
    Json list;
    if (v->is_array()) {
        list = *v;
    } else if (v->is_string()) {
        // The list may arrive as text with JSON inside: the text ["A1","A2"] gives two serials.
        list = json::parse(json::qs(v->get<std::string>()));
        if (!list.is_array())
            return QStringList{};
    } else {
        return std::nullopt;
    }
    QStringList out;
    for (const Json &e : list)
        out.append(textForm(e));
    return out;
}

// A faulty add-on costs only itself. The try block is inside the loop, so the good entries around
// it are kept and the rest of the line is still read.
QList<AddOn> addOns(const Json &obj)
{
    QList<AddOn> out;
    const Json *v = find(obj, "addOnItems");
    if (!v || !v->is_array())
        return out;
    for (const Json &e : *v) {
        if (!e.is_object())
            continue;
        try {
            out.append(AddOn::fromJson(e));
        } catch (const std::exception &) {
        }
    }
    return out;
}

// Accepts an array or a text holding one, whose entries may again be text holding an object.
// Whatever the form, each result has exactly the keys "name" and "value".
QList<Json> extras(const Json &obj)
{
    QList<Json> out;
    const Json *v = find(obj, "extraFields");
    if (!v)
        return out;
    Json list = *v;
    if (v->is_string()) {
        const QString text = json::qs(v->get<std::string>()).trimmed();
        // Blank text means no extra fields, so it returns before the parser is given empty input.
        if (text.isEmpty())
            return out;
        list = json::parse(text);
    }
    if (!list.is_array())
        return out;
    // The entry is copied, not referenced, because a text entry is replaced by its parsed content.
    for (Json e : list) {
        if (e.is_string())
            e = json::parse(json::qs(e.get<std::string>()));
        if (!e.is_object())
            continue;
        Json m = Json::object();
        const Json *name = find(e, "name");
        m["name"] = name ? textForm(*name).toStdString() : std::string();
        // A missing value becomes an explicit null, so later code finds the key in each entry.
        m["value"] = e.contains("value") ? e["value"] : Json(nullptr);
        out.append(m);
    }
    return out;
}
} // namespace

// The order of the reads decides what survives a failure, because everything after the throwing
// one is skipped. Moving a field up or down therefore changes which partial line the caller gets.
OrderProduct OrderProduct::fromJson(const Json &j)
{
    OrderProduct p;
    try {
        p.id = intReader(j, "id");
        p.orderId = intReader(j, "orderId");
        p.productNameRaw = strictText(j, "productName");
        p.productId = intReader(j, "productId");
        p.productCategoryId = intReader(j, "productCategoryId");
        p.variantId = intReader(j, "variantId");
        p.variantName = strictText(j, "variantName");
        // "remark" comes first, then "remarks", then the empty text, so the field holds a value
        // once this step is done.
        if (auto r = strictText(j, "remark"))
            p.remark = r;
        else
            p.remark = strictText(j, "remarks").value_or(QString());
        p.unit = numReader(j, "unit", 1.0);
        p.price = numReader(j, "price");
        p.pricePerUnit = numReader(j, "pricePerUnit");
        p.mrpRaw = numReader(j, "mrp");
        // The default of 0.0 guarantees a value, which is what allows the optional to be
        // dereferenced directly.
        const double q = *numReader(j, "quantity", 0.0);
        if (!std::isfinite(q))
            throw OrderReadError("quantity is not a whole number");
        // A fractional quantity loses its fraction: 2.9 is kept as 2. The check above keeps
        // infinite and NaN values out of this cast.
        p.quantity = qint64(std::trunc(q));
        p.createdAt = strictText(j, "createdAt");
        p.updatedAt = strictText(j, "updatedAt");
        p.deletedAt = raw(j, "deletedAt");
        p.taxId = anyText(j, "taxId");
        p.taxRate = numReader(j, "taxRate", 0.0);
        p.tax = numReader(j, "tax", 0.0);
        p.discount = numReader(j, "discount", 0.0);
        p.discountTypeRaw = strictText(j, "discountType");
        p.igst = numReader(j, "igst", 0.0);
        p.cgst = numReader(j, "cgst", 0.0);
        p.sgst = numReader(j, "sgst", 0.0);
        p.totalAfterTax = numReader(j, "totalAfterTax");
        p.taxableValue = numReader(j, "taxableValue");
        p.taxValue = numReader(j, "taxValue");
        p.itemLevelDiscount = numReader(j, "itemLevelDiscount", 0.0);
        p.unitName = strictText(j, "unitName");
        p.unitId = anyText(j, "unitId");
        p.stockValue = numReader(j, "stockValue");
        p.hsn = textWithProductFallback(j, "hsn", "hsnCode");
        p.description = textWithProductFallback(j, "description", "description");
        p.batchId = intReader(j, "batchId");
        p.batchNumber = anyText(j, "batchNumber");
        p.expiryDate = dateReader(j, "expiryDate");
        p.manufacturingDate = dateReader(j, "manufacturingDate");
        p.serialNumbers = serials(j);
        p.addOnItems = addOns(j);
        p.extraFieldsRaw = extras(j);
    } catch (const std::exception &e) {
        // The error stops here and is only logged. The caller receives the partly filled line and
        // gets no sign of the failure in the return value.
        qWarning().noquote() << QStringLiteral("🚨 Error in OrderProduct.fromJson: ") + QString::fromUtf8(e.what());
    }
    return p;
}

// Keys written through orNull are present in the output even when the field is unset; those behind
// an if appear only when they carry something.
Json OrderProduct::toJson() const
{
    Json j = Json::object();
    j["id"] = orNull(id);
    j["orderId"] = orNull(orderId);
    j["productName"] = orNull(productNameRaw);
    j["productId"] = orNull(productId);
    j["variantId"] = orNull(variantId);
    j["variantName"] = orNull(variantName);
    j["description"] = orNull(description);
    j["unit"] = orNull(unit);
    j["price"] = orNull(price);
    j["pricePerUnit"] = orNull(pricePerUnit);
    j["tax"] = orNull(tax);
    j["unitName"] = orNull(unitName);
    j["unitId"] = orNull(unitId);
    if (stockValue)
        j["stockValue"] = *stockValue;
    j["taxRate"] = orNull(taxRate);
    j["discount"] = orNull(discount);
    j["discountType"] = orNull(discountTypeRaw);
    j["taxId"] = orNull(taxId);
    j["remark"] = orNull(remark);
    // The same remark goes out under both names, matching the two keys that fromJson() looks for.
    j["remarks"] = orNull(remark);
    j["quantity"] = orNull(quantity);
    if (productCategoryId)
        j["productCategoryId"] = *productCategoryId;
    // Zero tax parts are left out. Reading the result back still gives 0, as fromJson() uses that
    // as the default for these keys and for itemLevelDiscount.
    if (igst.value_or(0) > 0)
        j["igst"] = *igst;
    if (cgst.value_or(0) > 0)
        j["cgst"] = *cgst;
    if (sgst.value_or(0) > 0)
        j["sgst"] = *sgst;
    if (totalAfterTax)
        j["totalAfterTax"] = *totalAfterTax;
    if (taxableValue)
        j["taxableValue"] = *taxableValue;
    if (taxValue)
        j["taxValue"] = *taxValue;
    if (itemLevelDiscount.value_or(0) > 0)
        j["itemLevelDiscount"] = *itemLevelDiscount;
    j["createdAt"] = orNull(createdAt);
    j["updatedAt"] = orNull(updatedAt);
    j["deletedAt"] = deletedAt;
    j["hsn"] = orNull(hsn);
    // Always an array, empty when the line has no add-ons, so a reader need not handle null here.
    Json items = Json::array();
    for (const AddOn &a : addOnItems.value_or(QList<AddOn>{}))
        items.push_back(a.toJson());
    j["addOnItems"] = items;
    if (batchId)
        j["batchId"] = *batchId;
    if (batchNumber && !batchNumber->isEmpty())
        j["batchNumber"] = batchNumber->toStdString();
    if (expiryDate)
        j["expiryDate"] = isoText(*expiryDate).toStdString();
    if (manufacturingDate)
        j["manufacturingDate"] = isoText(*manufacturingDate).toStdString();
    if (serialNumbers && !serialNumbers->isEmpty()) {
        Json s = Json::array();
        for (const QString &n : *serialNumbers)
            s.push_back(n.toStdString());
        j["serialNumbers"] = s;
    }
    return j;
}

QString OrderProduct::productName() const
{
    return Utils::capitalizeFirstChar(productNameRaw.value_or(QString()));
}

// Builds the name in steps: raw name, variant in brackets, then the measure, with the first letter
// capitalised last.
QString OrderProduct::productFullName() const
{
    bool withUnit = false;
    if (unitName && unit) {
        // An amount of 1 whose unit name is blank, "1" or "1.0" says nothing useful, so no measure
        // is shown for it.
        const bool hidden = (unitName->isEmpty() || *unitName == QLatin1String("1") || *unitName == QLatin1String("1.0")) &&
                            *unit == 1;
        withUnit = !hidden && UnitHelper::isEditableUnit(unitName);
    }
    QString name = productNameRaw.value_or(QString());
    // A variant already in the name is not added twice: "Shirt" with variant "L" becomes "Shirt
    // (L)", and "Shirt (L)" stays as it is.
    if (variantName && !name.contains(QStringLiteral(" (") + *variantName + QLatin1Char(')')))
        name += QStringLiteral(" (") + *variantName + QLatin1Char(')');
    if (withUnit) {
        // The cart names a measured line with its measure already ("Rice 1.25 KG"): never twice.
        const QString measure = UnitConverter::formatForProductName(unit, unitName);
        if (!measure.isEmpty() && !name.endsWith(QLatin1Char(' ') + measure, Qt::CaseInsensitive))
            name += QLatin1Char(' ') + measure;
    }
    return Utils::capitalizeFirstChar(name);
}

// Falls back to the selling price, and is still unset when the line has neither.
std::optional<double> OrderProduct::mrp() const
{
    return mrpRaw ? mrpRaw : price;
}

std::optional<QString> OrderProduct::discountType() const
{
    if (!discountTypeRaw)
        return std::nullopt;
    return discountTypeRaw->toLower();
}

QList<Json> OrderProduct::extraFields() const
{
    return extraFieldsRaw.value_or(QList<Json>{});
}

// One "name - value" line per field. The result starts with a line break so that it can be
// appended straight to other text, and it is empty when there are no fields.
QString OrderProduct::extraFieldNames() const
{
    const QList<Json> fields = extraFields();
    if (fields.isEmpty())
        return {};
    QStringList lines;
    for (const Json &f : fields)
        lines.append(textForm(f.value("name", Json(""))) + QStringLiteral(" - ") + textForm(f.value("value", Json(nullptr))));
    return QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

// Two add-ons at 15 and one at 10 give 40. An add-on without a price adds 0, and the quantity of
// the line itself plays no part.
double OrderProduct::addOnTotal() const
{
    double sum = 0;
    for (const AddOn &a : addOnItems.value_or(QList<AddOn>{}))
        sum += a.price.value_or(0) * double(a.selectedQuantity);
    return sum;
}

// A positive stored total is returned unchanged; otherwise the total is worked out. Price 100,
// quantity 2, 10 percent off, add-ons of 20 and 5 percent tax: 200 - 20 + 20 = 200, and with tax
// 210.
double OrderProduct::displayTotalAfterTax() const
{
    if (totalAfterTax && *totalAfterTax > 0)
        return *totalAfterTax;
    const double amount = unit.value_or(1);
    const double pieces = double(quantity.value_or(1));
    const double rate = taxRate.value_or(0);
    double piecePrice = price.value_or(0);
    // For a measured unit the price of a piece is the unit price times the measure: 80 at 1.25
    // gives 100. Without a unit price it is derived from price, and the test for amount above 0
    // keeps that division valid.
    if (UnitHelper::isEditableUnit(unitName.value_or(QString())) && amount > 0) {
        const double perUnit = pricePerUnit ? *pricePerUnit : price.value_or(0) / amount;
        piecePrice = perUnit * amount;
    }
    const double gross = piecePrice * pieces;
    double off = 0;
    // Only "percentage", in whatever case, is taken as a rate. Any other type, or none, is a flat
    // sum taken once off the whole line, not off each piece.
    if (discount && *discount > 0)
        off = discountTypeRaw.value_or(QString()).toLower() == QLatin1String("percentage") ? *discount / 100 * gross
                                                                                          : *discount;
    // The floor of 0 is applied before the add-ons, so a discount larger than the goods does not
    // eat into them. Tax is then charged on goods and add-ons together.
    double net = std::max(0.0, gross - off);
    if (addOnItems && !addOnItems->isEmpty())
        net += addOnTotal();
    return net + rate / 100 * net;
}
