/*
 * Converts parked carts between their structs and the stored JSON, and adds up two figures for a
 * cart. Writing starts at HoldCart::toJson and goes down through the lines, add-ons, split
 * payments and charges, with unset optional values mostly stored as null. Reading takes the same
 * path back through small typed readers, which turn a missing, null or unreadable optional value
 * into nullopt. A field the cart cannot do without throws HoldCartReadError instead, and one
 * unreadable line fails its whole cart. No state is kept between calls.
 */
#include "cart/HoldCart.h"

namespace {

// Reads a value as text whatever its type: a string as it is, null as empty text, anything else as
// its JSON text, so an id stored as the number 42 still reads as "42".
QString textOf(const Json &v)
{
    if (v.is_string())
        return json::qs(v.get<std::string>());
    if (v.is_null())
        return {};
    return json::dumpText(v);
}

// Missing and null both mean "not set", while an empty string stays a set value. The contains()
// test must come first, because reading an absent key from a const object is undefined.
std::optional<QString> optText(const Json &obj, const char *key)
{
    if (!obj.contains(key) || obj[key].is_null())
        return std::nullopt;
    return textOf(obj[key]);
}

// Takes a number or text holding one: 12.5 and " 12.5 " both give 12.5. Text that does not parse,
// such as "" or "abc", gives nullopt rather than 0, so callers can tell unreadable from zero.
std::optional<double> optReal(const Json &obj, const char *key)
{
    if (!obj.contains(key) || obj[key].is_null())
        return std::nullopt;
    const Json &v = obj[key];
    if (v.is_number())
        return v.get<double>();
    bool ok = false;
    const double d = textOf(v).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// A fraction is refused, not cut: 2.5 is no integer, so its text goes to toLongLong, which fails,
// and the result is nullopt. Whole numbers kept as text, like "3", are read.
std::optional<qint64> optWhole(const Json &obj, const char *key)
{
    if (!obj.contains(key) || obj[key].is_null())
        return std::nullopt;
    const Json &v = obj[key];
    if (v.is_number_integer())
        return v.get<qint64>();
    bool ok = false;
    const qint64 n = textOf(v).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Only text is taken as a date; a number is not read as a timestamp. The form with milliseconds is
// tried first, then the plain ISO form, and text that fits neither gives nullopt.
std::optional<QDateTime> optDate(const Json &obj, const char *key)
{
    if (!obj.contains(key) || !obj[key].is_string())
        return std::nullopt;
    const QString t = json::qs(obj[key].get<std::string>());
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(t, Qt::ISODate);
    return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt;
}

Json textOrNull(const std::optional<QString> &t)
{
    return t ? Json(json::ss(*t)) : Json(nullptr);
}

template <class T> Json valueOrNull(const std::optional<T> &v)
{
    return v ? Json(*v) : Json(nullptr);
}

// An invalid date is stored as null, so it reads back as unset. The time is not converted to local
// first, unlike in isoLocal, so a UTC time keeps its "Z" in the text.
Json dateOrNull(const std::optional<QDateTime> &d)
{
    if (!d || !d->isValid())
        return nullptr;
    return json::ss(d->toString(Qt::ISODateWithMs));
}

// An empty list is stored as null too, so after a round trip it comes back as nullopt. Code that
// uses these lists must treat empty and unset alike.
Json addOnsOrNull(const std::optional<QList<AddOn>> &list)
{
    if (!list || list->isEmpty())
        return nullptr;
    Json a = Json::array();
    for (const AddOn &x : *list)
        a.push_back(holdAddOnJson(x));
    return a;
}

// Entries that are not objects are skipped without failing the line. A list with nothing usable in
// it therefore gives a set but empty list, not nullopt.
std::optional<QList<AddOn>> readAddOns(const Json &obj, const char *key)
{
    if (!obj.contains(key) || !obj[key].is_array())
        return std::nullopt;
    QList<AddOn> list;
    for (const Json &e : obj[key])
        if (e.is_object())
            list << AddOn::fromJson(e);
    return list;
}

// The required form of optReal: numeric text still passes, and the error names the key that
// failed.
double reqReal(const Json &obj, const char *key)
{
    const auto v = optReal(obj, key);
    if (!v)
        throw HoldCartReadError(std::string("held cart line: \"") + key + "\" is not a number");
    return *v;
}

} // namespace

// Converts to local time first, because the text carries no zone. optDate reads zoneless text as
// local time, so the two have to stay in step.
QString isoLocal(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

Json holdAddOnJson(const AddOn &a)
{
    Json j = Json::object();
    j["id"] = valueOrNull(a.id);
    j["name"] = textOrNull(a.name);
    j["price"] = valueOrNull(a.price);
    j["selectedQuantity"] = a.selectedQuantity;
    j["taxRate"] = valueOrNull(a.taxRate);
    j["isIncludeTax"] = a.isIncludeTax;
    j["hsnCode"] = textOrNull(a.hsnCode);
    j["additionalPriceCategory"] = a.additionalPriceCategory;
    return j;
}

// Each field has a fallback, so a partial charge still reads: {"amount": 50, "gst": 5} becomes
// rate 5, taxable, value 50, type "fixed". "gst" counts only when "taxRate" is absent; a "taxRate"
// that is there but not a number leaves the rate at 0.
ExtraCharge extraChargeFromJson(const Json &j)
{
    if (!j.is_object())
        return {};
    double rate = 0;
    if (j.contains("taxRate") && j["taxRate"].is_number())
        rate = j["taxRate"].get<double>();
    else if (!j.contains("taxRate") && j.contains("gst") && j["gst"].is_number())
        rate = j["gst"].get<double>();
    const double amount = j.contains("amount") && j["amount"].is_number() ? j["amount"].get<double>() : 0.0;
    const bool taxable = j.contains("isTaxable") && j["isTaxable"].is_boolean() ? j["isTaxable"].get<bool>() : rate > 0;
    const double value = j.contains("value") && j["value"].is_number() ? j["value"].get<double>() : amount;
    const QString type = j.contains("type") && !j["type"].is_null() ? textOf(j["type"]) : QStringLiteral("fixed");
    const QString name = j.contains("name") && !j["name"].is_null() ? textOf(j["name"]) : QString();
    return ExtraCharge(name, amount, rate, taxable, value, type);
}

// A field of the wrong type keeps the struct's default, and numeric text is not parsed for the
// amount, unlike in optReal.
SplitPaymentMethod splitPaymentFromJsonLenient(const Json &j)
{
    SplitPaymentMethod s;
    if (!j.is_object())
        return s;
    if (j.contains("paymentMethod") && j["paymentMethod"].is_string())
        s.paymentMethod = json::qs(j["paymentMethod"].get<std::string>());
    if (j.contains("amount") && j["amount"].is_number())
        s.amount = j["amount"].get<double>();
    if (j.contains("remarks") && j["remarks"].is_string())
        s.remarks = json::qs(j["remarks"].get<std::string>());
    return s;
}

Json HoldCartItem::toJson() const
{
    Json j = Json::object();
    j["name"] = json::ss(name);
    // Stored as text, so 3 becomes "3"; optWhole reads both that and a plain number.
    j["quantity"] = json::ss(QString::number(quantity));
    j["productId"] = json::ss(productId);
    j["variantId"] = textOrNull(variantId);
    j["price"] = price;
    j["totalAmount"] = totalAmount;
    j["batchId"] = valueOrNull(batchId);
    j["batchNumber"] = textOrNull(batchNumber);
    j["expiryDate"] = dateOrNull(expiryDate);
    j["manufacturingDate"] = dateOrNull(manufacturingDate);
    // Unlike add-ons, an empty serial list is kept as an empty array, so "none entered" and "not
    // set" stay apart.
    if (serialNumbers) {
        Json a = Json::array();
        for (const QString &s : *serialNumbers)
            a.push_back(json::ss(s));
        j["serialNumbers"] = a;
    } else {
        j["serialNumbers"] = nullptr;
    }
    j["addons"] = addOnsOrNull(addons);
    j["variantAddons"] = addOnsOrNull(variantAddons);
    j["discountValue"] = valueOrNull(discountValue);
    j["discountType"] = textOrNull(discountType);
    j["unitValue"] = valueOrNull(unitValue);
    j["unitName"] = textOrNull(unitName);
    j["unitId"] = textOrNull(unitId);
    j["remark"] = textOrNull(remark);
    j["taxRate"] = valueOrNull(taxRate);
    return j;
}

HoldCartItem HoldCartItem::fromJson(const Json &j)
{
    if (!j.is_object())
        throw HoldCartReadError("held cart line is not a map");
    HoldCartItem i;
    if (!j.contains("name") || !j["name"].is_string())
        throw HoldCartReadError("held cart line: \"name\" is not text");
    i.name = json::qs(j["name"].get<std::string>());
    const auto q = optWhole(j, "quantity");
    if (!q)
        throw HoldCartReadError("held cart line: \"quantity\" is not a whole number");
    i.quantity = *q;
    i.price = reqReal(j, "price");
    i.totalAmount = reqReal(j, "totalAmount");
    // No error when the product id is missing or null: the line is kept with an empty id.
    i.productId = j.contains("productId") ? textOf(j["productId"]) : QString();
    i.variantId = optText(j, "variantId");
    i.batchId = optWhole(j, "batchId");
    i.batchNumber = optText(j, "batchNumber");
    i.expiryDate = optDate(j, "expiryDate");
    i.manufacturingDate = optDate(j, "manufacturingDate");
    if (j.contains("serialNumbers") && j["serialNumbers"].is_array()) {
        QStringList s;
        // Every entry is kept, so the count matches the stored list: numbers become text and a
        // null becomes an empty string.
        for (const Json &e : j["serialNumbers"])
            s << textOf(e);
        i.serialNumbers = s;
    }
    i.addons = readAddOns(j, "addons");
    i.variantAddons = readAddOns(j, "variantAddons");
    i.discountValue = optReal(j, "discountValue");
    i.discountType = optText(j, "discountType");
    i.unitValue = optReal(j, "unitValue");
    i.unitName = optText(j, "unitName");
    i.unitId = optText(j, "unitId");
    i.remark = optText(j, "remark");
    i.taxRate = optReal(j, "taxRate");
    return i;
}

Json HoldCart::toJson() const
{
    Json j = Json::object();
    j["id"] = json::ss(id);
    j["createdAt"] = json::ss(isoLocal(createdAt));
    Json list = Json::array();
    for (const HoldCartItem &i : items)
        list.push_back(i.toJson());
    j["items"] = list;
    j["name"] = textOrNull(name);
    j["customerName"] = textOrNull(customerName);
    j["customerMobile"] = textOrNull(customerMobile);
    j["customerGst"] = textOrNull(customerGst);
    j["customerAddress"] = textOrNull(customerAddress);
    j["customerType"] = textOrNull(customerType);
    j["customerId"] = valueOrNull(customerId);
    j["staffName"] = textOrNull(staffName);
    j["staffId"] = valueOrNull(staffId);
    j["cartRemark"] = textOrNull(cartRemark);
    j["paymentMethod"] = textOrNull(paymentMethod);
    if (splitPaymentMethods && !splitPaymentMethods->isEmpty()) {
        Json a = Json::array();
        for (const SplitPaymentMethod &s : *splitPaymentMethods)
            a.push_back(s.toJson());
        j["splitPaymentMethods"] = a;
    } else {
        j["splitPaymentMethods"] = nullptr;
    }
    j["pax"] = valueOrNull(pax);
    j["billDiscount"] = valueOrNull(billDiscount);
    j["billDiscountType"] = textOrNull(billDiscountType);
    j["billDiscountValue"] = valueOrNull(billDiscountValue);
    j["productDiscount"] = valueOrNull(productDiscount);
    if (extraCharges && !extraCharges->isEmpty()) {
        Json a = Json::array();
        for (const ExtraCharge &c : *extraCharges)
            a.push_back(c.toJson());
        j["extraCharges"] = a;
    } else {
        j["extraCharges"] = nullptr;
    }
    j["previousDue"] = valueOrNull(previousDue);
    // The key is left out when off, and the reader takes a missing key as false.
    if (roundOff)
        j["roundOff"] = true;
    j["storeId"] = textOrNull(storeId);
    return j;
}

HoldCart HoldCart::fromJson(const Json &j)
{
    if (!j.is_object())
        throw HoldCartReadError("held cart is not a map");
    HoldCart c;
    if (!j.contains("id") || !j["id"].is_string())
        throw HoldCartReadError("held cart: \"id\" is not text");
    c.id = json::qs(j["id"].get<std::string>());
    const auto created = optDate(j, "createdAt");
    // The cart's remaining life is counted from this time, so a cart without it cannot be kept or
    // expired correctly.
    if (!created)
        throw HoldCartReadError("held cart: \"createdAt\" is not a date-time");
    c.createdAt = *created;
    if (!j.contains("items") || !j["items"].is_array())
        throw HoldCartReadError("held cart: \"items\" is not a list");
    for (const Json &e : j["items"]) {
        // HoldCartItem::fromJson would refuse this entry as well; checking here gives the error
        // the cart's own wording.
        if (!e.is_object())
            throw HoldCartReadError("held cart: an item is not a map");
        c.items << HoldCartItem::fromJson(e);
    }
    c.name = optText(j, "name");
    c.customerName = optText(j, "customerName");
    c.customerMobile = optText(j, "customerMobile");
    c.customerGst = optText(j, "customerGst");
    c.customerAddress = optText(j, "customerAddress");
    c.customerType = optText(j, "customerType");
    c.customerId = optWhole(j, "customerId");
    c.staffName = optText(j, "staffName");
    c.staffId = optWhole(j, "staffId");
    c.cartRemark = optText(j, "cartRemark");
    c.paymentMethod = optText(j, "paymentMethod");
    if (j.contains("splitPaymentMethods") && j["splitPaymentMethods"].is_array()) {
        QList<SplitPaymentMethod> s;
        // Bad entries are dropped here and in the extra charges below, while a bad entry in
        // "items" fails the cart.
        for (const Json &e : j["splitPaymentMethods"])
            if (e.is_object())
                s << splitPaymentFromJsonLenient(e);
        c.splitPaymentMethods = s;
    }
    c.pax = optWhole(j, "pax");
    c.billDiscount = optReal(j, "billDiscount");
    c.billDiscountType = optText(j, "billDiscountType");
    c.billDiscountValue = optReal(j, "billDiscountValue");
    c.productDiscount = optReal(j, "productDiscount");
    if (j.contains("extraCharges") && j["extraCharges"].is_array()) {
        QList<ExtraCharge> s;
        for (const Json &e : j["extraCharges"])
            if (e.is_object())
                s << extraChargeFromJson(e);
        c.extraCharges = s;
    }
    c.previousDue = optReal(j, "previousDue");
    c.roundOff = j.contains("roundOff") && j["roundOff"].is_boolean() && j["roundOff"].get<bool>();
    c.storeId = optText(j, "storeId");
    return c;
}

// Adds up quantities, not lines: two lines of 2 and 3 give 5.
qint64 HoldCart::totalItemsCount() const
{
    qint64 n = 0;
    for (const HoldCartItem &i : items)
        n += i.quantity;
    return n;
}

// Lines of 200 and 100, a charge of 20 and a bill discount of 30 give 290. A charge counts by its
// amount alone, and the previous due and rounding are not part of the figure.
double HoldCart::estimatedGrandTotal() const
{
    double t = 0;
    for (const HoldCartItem &i : items)
        t += i.totalAmount;
    for (const ExtraCharge &c : extraCharges.value_or(QList<ExtraCharge>{}))
        t += c.amount;
    return t - billDiscount.value_or(0.0);
}
