/*
 * Carries purchases between typed form texts, JSON bodies and stored records. On the request side
 * purchasePayload reads a PurchaseForm into a PurchasePayload, whose toJson nests its lines and
 * charges. On the stored side PurchaseData::fromJson reads a record with its supplier, items and
 * charges, and toJson or toMap hand it on. The small readers at the top differ in strictness: the
 * decimal and integer ones turn unreadable input into 0, while parseList throws on a broken list.
 * The two sides share these helpers but no types, so a key added to one is unknown to the other.
 */
#include "purchases/PurchaseModels.h"

#include <QRegularExpression>
#include <cmath>

using namespace json;

namespace purchase {

namespace {
// A default Json is null, so an unset value keeps its key in the object. A text that is set but
// empty is written as an empty string, not as null.
Json textOrNull(const std::optional<QString> &v) { return v ? Json(ss(*v)) : Json(); }
Json numberOrNull(const std::optional<double> &v) { return v ? Json(*v) : Json(); }
Json intOrNull(const std::optional<qint64> &v) { return v ? Json(*v) : Json(); }
// Stricter than the optional's own test: set but empty counts as absent too, which makes the
// request line leave the key out.
bool present(const std::optional<QString> &v) { return v && !v->isEmpty(); }

// Text of a member for the rules that parse from the text form: a string as it is, a number as its lexeme.
std::optional<QString> lexeme(const Json &j, const char *key)
{
    auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return std::nullopt;
    if (it->is_string())
        return qs(it->get<std::string>());
    // dump() keeps the JSON spelling, so 18 gives "18" and 18.0 gives "18.0"; integerFromText
    // tells the two apart.
    if (it->is_number())
        return qs(it->dump());
    // Booleans, arrays and objects read as absent rather than raising an error.
    return std::nullopt;
}

// Missing, null and unreadable members all give 0, so a caller cannot tell them from a stored 0.
// Both 12.5 and " 12.5 " give 12.5.
double decimalFromText(const Json &j, const char *key)
{
    const auto t = lexeme(j, key);
    if (!t)
        return 0;
    bool ok = false;
    const double v = t->trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

qint64 integerFromText(const Json &j, const char *key)
{
    const auto t = lexeme(j, key);
    if (!t)
        return 0;
    // The anchors demand a whole number from end to end: "+7" gives 7, while "7.0" and "7a" give
    // 0. Being static, the pattern is compiled once.
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
    const QString s = t->trimmed();
    // toLongLong also gives 0 when the digits exceed 64 bits.
    return whole.match(s).hasMatch() ? s.toLongLong() : 0;
}

// Takes an array or a text that holds one. An empty array gives a set but empty list, which
// Item::toJson writes differently from an unset one.
std::optional<QStringList> optStringList(const Json &j, const char *key)
{
    auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return std::nullopt;
    // A copy, because a text value is replaced below by what it parses to.
    Json list = *it;
    if (list.is_string()) {
        try {
            list = Json::parse(list.get<std::string>());
        } catch (const std::exception &) {
            // A malformed list counts as unset, so it does not cost the whole record, unlike in
            // parseList.
            return std::nullopt;
        }
    }
    if (!list.is_array())
        return std::nullopt;
    QStringList out;
    // Elements that are not strings are dropped, so the result can be shorter than the array.
    for (const Json &e : list)
        if (e.is_string())
            out << qs(e.get<std::string>());
    return out;
}
} // namespace

QString rateText(double rate)
{
    // NaN equals nothing, itself included, so the search below could never match it.
    if (!std::isfinite(rate))
        return QStringLiteral("0.0");
    // Seventeen significant digits bring back any finite double exactly, which makes this a sound
    // fallback for the loop.
    QString t = QString::number(rate, 'g', 17);
    // The shortest form that reads back as the same value.
    for (int p = 1; p <= 17; ++p) {
        const QString c = QString::number(rate, 'g', p);
        if (c.toDouble() == rate) {
            t = c;
            break;
        }
    }
    if (!t.contains('.') && !t.contains('e'))
        t += QStringLiteral(".0");
    return t;
}

namespace request {

Json OtherCharge::toJson() const
{
    Json j = Json::object();
    j["name"] = ss(name);
    j["amount"] = amount;
    return j;
}

// Unset fields follow two rules: variant, prices and hsn_sac go out as null, while batch, dates
// and serials are left out. fractionalQuantity is not written, so a sender must check that flag
// beforehand; the body would not show it.
Json PurchaseProduct::toJson() const
{
    Json j = Json::object();
    j["productName"] = ss(productName);
    j["productId"] = productId;
    j["variantId"] = intOrNull(variantId);
    j["quantity"] = quantity;
    // The rate travels as text here, whereas the stored Item writes it as a number.
    j["taxRate"] = ss(taxRate);
    j["mrp"] = numberOrNull(mrp);
    j["purchasePrice"] = numberOrNull(purchasePrice);
    j["totalPrice"] = numberOrNull(totalPrice);
    j["hsn_sac"] = textOrNull(hsnSac);
    if (present(batchNumber))
        j["batchNumber"] = ss(*batchNumber);
    if (present(expiryDate))
        j["expiryDate"] = ss(*expiryDate);
    if (present(manufacturingDate))
        j["manufacturingDate"] = ss(*manufacturingDate);
    // An emptied list is treated like an unset one: no key, rather than an empty array.
    if (serialNumbers && !serialNumbers->isEmpty()) {
        Json a = Json::array();
        for (const QString &s : *serialNumbers)
            a.push_back(ss(s));
        j["serialNumbers"] = a;
    }
    return j;
}

// Works on a copy, so the original line keeps its serials. An empty list is stored as set, yet
// toJson still leaves it out.
PurchaseProduct PurchaseProduct::copyWithSerials(const QStringList &serials) const
{
    PurchaseProduct p = *this;
    p.serialNumbers = serials;
    return p;
}

QVariantMap PurchaseProduct::toMap() const
{
    // Each key given in the map's order, at its end: no key text converted and no search per field (the
    // lines' rows of a long bill are built from these).
    QVariantMap m;
    // The end hint only helps while keys arrive in ascending order. A new field belongs in its
    // alphabetical place; elsewhere the map would still be right, but the hint would be wasted.
    const auto add = [&m](const QString &key, QVariant value) { m.insert(m.cend(), key, std::move(value)); };
    add(QStringLiteral("batchNumber"), batchNumber.value_or(QString()));
    add(QStringLiteral("expiryDate"), expiryDate.value_or(QString()));
    add(QStringLiteral("fractionalQuantity"), fractionalQuantity);
    // The map's key differs from the body's hsn_sac, so the two forms cannot be swapped.
    add(QStringLiteral("hsnSac"), hsnSac.value_or(QString()));
    add(QStringLiteral("manufacturingDate"), manufacturingDate.value_or(QString()));
    // An unset number becomes an invalid QVariant and so stays distinct from 0; an unset text
    // above becomes an empty string and does not.
    add(QStringLiteral("mrp"), mrp ? QVariant(*mrp) : QVariant());
    add(QStringLiteral("productId"), productId);
    add(QStringLiteral("productName"), productName);
    add(QStringLiteral("purchasePrice"), purchasePrice ? QVariant(*purchasePrice) : QVariant());
    add(QStringLiteral("quantity"), quantity);
    add(QStringLiteral("serialNumbers"), serialNumbers.value_or(QStringList()));
    add(QStringLiteral("taxRate"), taxRate);
    add(QStringLiteral("totalPrice"), totalPrice ? QVariant(*totalPrice) : QVariant());
    add(QStringLiteral("variantId"), variantId ? QVariant(*variantId) : QVariant());
    return m;
}

Json PurchasePayload::toJson() const
{
    Json j = Json::object();
    j["supplierId"] = ss(supplierId);
    // Both keys carry the same figure, which purchasePayload takes from billTotal.
    j["totalItemsAmount"] = itemsAmount;
    j["itemsAmount"] = itemsAmount;
    // Always a number, while totalTax below may be null although purchasePayload reads both from
    // the same form field.
    j["totalTaxAmount"] = totalTaxAmount;
    j["amountPaid"] = amountPaid;
    j["totalItems"] = totalItems;
    j["discount"] = discount;
    j["discountValue"] = numberOrNull(discountValue);
    j["discountType"] = ss(discountType);
    // Starting from an explicit array makes an empty purchase send [] instead of null.
    Json lines = Json::array();
    for (const PurchaseProduct &p : products)
        lines.push_back(p.toJson());
    j["products"] = lines;
    Json charges = Json::array();
    for (const OtherCharge &c : otherCharges)
        charges.push_back(c.toJson());
    j["otherCharges"] = charges;
    j["paymentMode"] = ss(paymentMode);
    j["remark"] = ss(remark);
    j["purchaseDate"] = ss(purchaseDate);
    j["originalInvoiceNumber"] = textOrNull(originalInvoiceNumber);
    j["purchaseInvoiceNumber"] = textOrNull(purchaseInvoiceNumber);
    j["attachment"] = textOrNull(attachment);
    j["storeId"] = ss(storeId);
    // No member backs these two keys; they are null in every body.
    j["referenceNo"] = nullptr;
    j["additionalImages"] = nullptr;
    j["itemTotal"] = numberOrNull(itemTotal);
    j["totalTax"] = numberOrNull(totalTax);
    return j;
}

// The text is read with a decimal point whatever the system locale. Negative amounts pass through,
// since only readability and finiteness are checked.
double typedAmount(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

// std::round takes halves away from zero: "10.126" becomes 1012.6, then 1013, then 10.13.
double billTotal(const PurchaseForm &form) { return std::round(typedAmount(form.totalAmount) * 100) / 100; }

PurchasePayload purchasePayload(const PurchaseForm &form, const QString &storeId, bool edit)
{
    // Only a truly empty text counts as none; blanks are kept, as nothing is trimmed here.
    const auto given = [](const QString &t) { return t.isEmpty() ? std::nullopt : std::optional<QString>(t); };
    // Keeps unreadable apart from zero, which typedAmount does not: an empty tax field gives
    // totalTaxAmount 0 but totalTax null.
    const auto typed = [](const QString &t) {
        bool ok = false;
        const double v = t.trimmed().toDouble(&ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    };
    PurchasePayload b;
    b.supplierId = form.supplierId;
    b.itemsAmount = billTotal(form);
    b.totalTaxAmount = typedAmount(form.totalTax);
    b.amountPaid = typedAmount(form.amountPaid);
    // Counts lines, not pieces: two lines of five each give 2.
    b.totalItems = int(form.products.size());
    b.discount = form.discount;
    b.discountValue = form.discountValue;
    b.discountType = form.discountType;
    b.products = form.products;
    b.otherCharges = form.otherCharges;
    b.paymentMode = form.paymentMode;
    b.remark = edit ? form.remark : form.remark.trimmed();
    b.purchaseDate = form.purchaseDate.trimmed();
    // A new purchase always has a value here, so a blank number goes out as an empty string; an
    // edit turns an empty one into null and sends any other untrimmed.
    b.originalInvoiceNumber = edit ? given(form.originalInvoiceNumber) : std::optional<QString>(form.originalInvoiceNumber.trimmed());
    b.purchaseInvoiceNumber = edit ? given(form.purchaseInvoiceNumber) : std::optional<QString>(form.purchaseInvoiceNumber.trimmed());
    b.attachment = given(form.attachment);
    b.storeId = storeId;
    b.itemTotal = typed(form.itemTotal);
    b.totalTax = typed(form.totalTax);
    return b;
}

} // namespace request

namespace stored {

// Fills a local record, so an exception part-way leaves the caller with no half-read supplier.
Supplier Supplier::fromJson(const Json &j)
{
    requireObject(j, "supplier");
    Supplier s;
    s.id = optString(j, "id");
    s.name = optString(j, "name");
    s.mobile = optString(j, "mobile");
    s.storeId = optString(j, "storeId");
    s.email = optString(j, "email");
    s.remark = optString(j, "remark");
    s.companyName = optString(j, "companyName");
    s.pan = optString(j, "pan");
    s.billAddress = optString(j, "billAddress");
    s.status = optString(j, "status");
    s.gst = optString(j, "gst");
    s.addressLine1 = optString(j, "addressLine1");
    s.addressLine2 = optString(j, "addressLine2");
    s.pincode = optString(j, "pincode");
    s.city = optString(j, "city");
    s.state = optString(j, "state");
    s.profileImg = optString(j, "profileImg");
    s.dueAmount = optDouble(j, "dueAmount");
    s.createdAt = optString(j, "createdAt");
    s.updatedAt = optString(j, "updatedAt");
    s.deletedAt = optString(j, "deletedAt");
    return s;
}

// Uses the key names fromJson reads. A field added to one must be added to the other, or it is
// lost when a record passes through.
Json Supplier::toJson() const
{
    Json j = Json::object();
    j["id"] = textOrNull(id);
    j["name"] = textOrNull(name);
    j["mobile"] = textOrNull(mobile);
    j["storeId"] = textOrNull(storeId);
    j["email"] = textOrNull(email);
    j["remark"] = textOrNull(remark);
    j["companyName"] = textOrNull(companyName);
    j["pan"] = textOrNull(pan);
    j["billAddress"] = textOrNull(billAddress);
    j["status"] = textOrNull(status);
    j["gst"] = textOrNull(gst);
    j["addressLine1"] = textOrNull(addressLine1);
    j["addressLine2"] = textOrNull(addressLine2);
    j["pincode"] = textOrNull(pincode);
    j["city"] = textOrNull(city);
    j["state"] = textOrNull(state);
    j["profileImg"] = textOrNull(profileImg);
    j["dueAmount"] = numberOrNull(dueAmount);
    j["createdAt"] = textOrNull(createdAt);
    j["updatedAt"] = textOrNull(updatedAt);
    j["deletedAt"] = textOrNull(deletedAt);
    return j;
}

OtherCharge OtherCharge::fromJson(const Json &j)
{
    requireObject(j, "other charge");
    OtherCharge c;
    c.name = optString(j, "name");
    c.amount = optDouble(j, "amount");
    return c;
}

Json OtherCharge::toJson() const
{
    Json j = Json::object();
    j["name"] = textOrNull(name);
    j["amount"] = numberOrNull(amount);
    return j;
}

Item Item::fromJson(const Json &j)
{
    requireObject(j, "purchase item");
    Item i;
    i.productName = optString(j, "productName");
    // Falls back to the second key only when the first gave no value.
    if (!i.productName)
        i.productName = optString(j, "name");
    // Ids are accepted as number or text: 42 and "42" both give 42. An absent id becomes 0, and
    // toJson writes that 0 back rather than null.
    i.productId = integerFromText(j, "productId");
    i.variantId = integerFromText(j, "variantId");
    i.quantity = int(optInt(j, "quantity").value_or(0));
    i.taxRate = decimalFromText(j, "taxRate");
    i.mrp = optDouble(j, "mrp");
    i.totalPrice = optDouble(j, "totalPrice");
    i.purchasePrice = optDouble(j, "purchasePrice");
    i.unitPrice = optDouble(j, "unitPrice");
    i.lineTotal = optDouble(j, "lineTotal");
    // Lenient: these only carry what an edit must send back.
    auto text = [&](const char *key) -> std::optional<QString> {
        // Another type or an empty text counts as unset, so toJson later leaves the key out.
        auto it = j.find(key);
        return it != j.end() && it->is_string() && !it->get<std::string>().empty()
                   ? std::optional<QString>(qs(it->get<std::string>()))
                   : std::nullopt;
    };
    i.batchNumber = text("batchNumber");
    i.expiryDate = text("expiryDate");
    i.manufacturingDate = text("manufacturingDate");
    i.hsnSac = text("hsn_sac");
    i.serialNumbers = optStringList(j, "serialNumbers");
    return i;
}

Json Item::toJson() const
{
    Json j = Json::object();
    j["productName"] = textOrNull(productName);
    j["productId"] = productId;
    j["variantId"] = variantId;
    j["quantity"] = quantity;
    j["taxRate"] = taxRate;
    j["mrp"] = numberOrNull(mrp);
    j["totalPrice"] = numberOrNull(totalPrice);
    j["purchasePrice"] = numberOrNull(purchasePrice);
    j["unitPrice"] = numberOrNull(unitPrice);
    j["lineTotal"] = numberOrNull(lineTotal);
    // What an edit sends back, when the stored line has it.
    if (batchNumber)
        j["batchNumber"] = ss(*batchNumber);
    if (expiryDate)
        j["expiryDate"] = ss(*expiryDate);
    if (manufacturingDate)
        j["manufacturingDate"] = ss(*manufacturingDate);
    // Left out when unset, whereas the request line writes null for this key.
    if (hsnSac)
        j["hsn_sac"] = ss(*hsnSac);
    // Tests only whether the list is set, so an empty stored list comes back as [].
    if (serialNumbers) {
        Json a = Json::array();
        for (const QString &s : *serialNumbers)
            a.push_back(ss(s));
        j["serialNumbers"] = a;
    }
    return j;
}

// Accepts an array or its JSON text. Null, blank text and values that are no list give an empty
// result; broken text or an element that is no object throws, and so may the reader passed in.
template <class T> QList<T> PurchaseData::parseList(const Json &raw, const std::function<T(const Json &)> &read)
{
    if (raw.is_null())
        return {};
    Json value = raw;
    if (raw.is_string()) {
        const QString text = qs(raw.get<std::string>()).trimmed();
        // Blank text must be caught here, because Json::parse would throw on it.
        if (text.isEmpty() || text == QLatin1String("[]"))
            return {};
        try {
            value = Json::parse(text.toStdString());
        } catch (const std::exception &e) {
            // Rethrown as the type the header promises, so callers need to handle just one kind of
            // error.
            throw JsonTypeError(std::string("list text is not JSON: ") + e.what());
        }
    }
    if (!value.is_array())
        return {};
    QList<T> out;
    for (const Json &e : value) {
        // Throwing rejects the whole list; skipping the element would quietly drop a line from the
        // purchase.
        if (!e.is_object())
            throw JsonTypeError("list element is not an object");
        out.append(read(e));
    }
    return out;
}

PurchaseData PurchaseData::fromJson(const Json &j)
{
    requireObject(j, "purchase");
    PurchaseData p;
    p.id = optInt(j, "id");
    p.amount = optDouble(j, "amount");
    p.amountPaid = optDouble(j, "amountPaid");
    p.discount = optDouble(j, "discount");
    // Without a stored value the discount reads as the amount it is, else none.
    if (const auto v = optDouble(j, "discountValue")) {
        p.discountValue = *v;
        p.hasDiscountValue = true;
    } else {
        // The flag stays false, so the fallback is for readers of the struct only: a discount of
        // 50 with no stored value gives discountValue 50, while toJson still writes null.
        p.discountValue = p.discount.value_or(0);
    }
    p.discountType = optString(j, "discountType");
    // Stands in for a missing key, since operator[] on a const Json must not be asked for one.
    // parseList turns the null into an empty list.
    const Json none;
    p.items = parseList<Item>(j.contains("items") ? j["items"] : none, Item::fromJson);
    p.otherCharges = parseList<OtherCharge>(j.contains("otherCharges") ? j["otherCharges"] : none, OtherCharge::fromJson);
    p.paymentMode = optString(j, "paymentMode");
    p.supplierId = optString(j, "supplierId");
    p.remark = optString(j, "remark");
    p.purchaseDate = optString(j, "purchaseDate");
    p.originalInvoiceNumber = optString(j, "originalInvoiceNumber");
    p.purchaseInvoiceNumber = optString(j, "purchaseInvoiceNumber");
    p.attachment = optString(j, "attachment");
    p.storeId = optString(j, "storeId");
    p.referenceNo = optString(j, "referenceNo");
    p.createdById = optInt(j, "createdById");
    p.createdByName = optString(j, "createdByName");
    p.editedById = optInt(j, "editedById");
    p.editedByName = optString(j, "editedByName");
    p.createdAt = optString(j, "createdAt");
    p.updatedAt = optString(j, "updatedAt");
    p.deletedAt = optString(j, "deletedAt");
    if (const Json *s = optObject(j, "supplier"))
        p.supplier = Supplier::fromJson(*s);
    // Totals may be stored as number or text. An unreadable one becomes 0 and does not reject the
    // purchase.
    p.itemTotal = decimalFromText(j, "itemTotal");
    p.totalTax = decimalFromText(j, "totalTax");
    return p;
}

// Lists come out as real arrays even when they were read from text, so the result is a normalised
// form of the stored record.
Json PurchaseData::toJson() const
{
    Json j = Json::object();
    j["id"] = intOrNull(id);
    j["amount"] = numberOrNull(amount);
    j["amountPaid"] = numberOrNull(amountPaid);
    j["discount"] = numberOrNull(discount);
    j["discountValue"] = hasDiscountValue ? Json(discountValue) : Json(nullptr); // none stored: none handed on
    j["discountType"] = textOrNull(discountType);
    Json lines = Json::array();
    for (const Item &i : items)
        lines.push_back(i.toJson());
    j["items"] = lines;
    Json charges = Json::array();
    for (const OtherCharge &c : otherCharges)
        charges.push_back(c.toJson());
    j["otherCharges"] = charges;
    j["paymentMode"] = textOrNull(paymentMode);
    j["supplierId"] = textOrNull(supplierId);
    j["remark"] = textOrNull(remark);
    j["purchaseDate"] = textOrNull(purchaseDate);
    j["originalInvoiceNumber"] = textOrNull(originalInvoiceNumber);
    j["purchaseInvoiceNumber"] = textOrNull(purchaseInvoiceNumber);
    j["attachment"] = textOrNull(attachment);
    j["storeId"] = textOrNull(storeId);
    j["referenceNo"] = textOrNull(referenceNo);
    j["createdById"] = intOrNull(createdById);
    j["createdByName"] = textOrNull(createdByName);
    j["editedById"] = intOrNull(editedById);
    j["editedByName"] = textOrNull(editedByName);
    j["createdAt"] = textOrNull(createdAt);
    j["updatedAt"] = textOrNull(updatedAt);
    j["deletedAt"] = textOrNull(deletedAt);
    j["supplier"] = supplier ? supplier->toJson() : Json();
    j["itemTotal"] = itemTotal;
    j["totalTax"] = totalTax;
    return j;
}

// Goes through toJson, so the view has the same keys and nulls, including a null discountValue
// where only the fallback exists.
QVariantMap PurchaseData::toMap() const { return toVariant(toJson()).toMap(); }

// The template's body is in this source file, so other files can link only against the types
// instantiated here. A new element type needs its own line.
template QList<Item> PurchaseData::parseList<Item>(const Json &, const std::function<Item(const Json &)> &);
template QList<OtherCharge> PurchaseData::parseList<OtherCharge>(const Json &,
                                                                 const std::function<OtherCharge(const Json &)> &);

} // namespace stored
} // namespace purchase
