/*
 * Reads and writes kitchen tickets at four nested levels: reply, page, ticket and item. A ticket
 * carries its items as one JSON text, which KOT::fromJson passes to KotItem::parseItems and
 * KOT::toJson builds again from the item records. Errors are handled differently by level: the
 * item and ticket readers log them and return a usable record, while the page and reply readers
 * let them reach the caller. One damaged ticket therefore does not cost the rest of its page.
 */
#include "orders/Kot.h"

#include "orders/OrderJson.h"

#include <QDebug>

using namespace orderjson;

namespace {
// Accepts any JSON type, so a quantity sent as 2 or as "2" ends up as the same text. An absent key
// gives nullopt, which lets the caller choose the fallback.
std::optional<QString> textOf(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    return v ? std::optional<QString>(textForm(*v)) : std::nullopt;
}
} // namespace

KotItem KotItem::fromJson(const Json &j)
{
    try {
        if (!j.is_object())
            throw OrderReadError("a KOT item must be an object");
        KotItem i;
        // The name must be a JSON text, unlike the quantity and price fields below: a numeric name
        // raises and the whole item is replaced by the fallback.
        i.name = strictText(j, "name").value_or(QString());
        i.quantity = textOf(j, "quantity").value_or(QString());
        // A missing product id becomes the four-letter text "null", the same as the member's
        // initial value, so code testing for a product must compare with that text.
        i.productId = textOf(j, "productId").value_or(QStringLiteral("null"));
        i.variantId = textOf(j, "variantId");
        i.price = textOf(j, "price");
        i.pricePerUnit = textOf(j, "pricePerUnit");
        i.totalAmount = textOf(j, "totalAmount");
        i.addOnTotal = textOf(j, "addOnTotal");
        // One add-on that is not an object fails the whole item, not just that add-on.
        if (const Json *a = find(j, "addOns")) {
            if (!a->is_array())
                throw OrderReadError("addOns must be a list");
            for (const Json &e : *a) {
                if (!e.is_object())
                    throw OrderReadError("an add-on must be an object");
                i.addOns.append(AddOn::fromJson(e));
            }
        }
        // A unit that does not parse as a number leaves the field unset without raising.
        if (auto u = textOf(j, "unit"))
            i.unit = parseDouble(*u);
        i.unitName = textOf(j, "unitName");
        i.remark = textOf(j, "remark").value_or(QString());
        i.isVoid = strictFlag(j, "isVoid").value_or(false);
        return i;
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("Error parsing item: ") + QString::fromUtf8(e.what());
        // The fallback is built afresh, so nothing read before the error is kept: an item with a
        // good name but an "addOns" that is no list loses its name too.
        KotItem d;
        d.productId = QString();
        d.variantId = QString();
        d.price = QString();
        d.totalAmount = QString();
        d.pricePerUnit = QStringLiteral("0");
        d.addOnTotal = QStringLiteral("0");
        return d;
    }
}

// Distinguishes two kinds of bad entry. One that is not an object discards the items already
// collected, so [{...}, 5] gives an empty list. An object with a wrongly typed value goes through
// fromJson and becomes the fallback item, so [{...}, {"name": 5}] still gives two entries.
QList<KotItem> KotItem::parseItems(const QString &text)
{
    const Json list = json::parse(text);
    QList<KotItem> out;
    if (!list.is_array()) {
        qWarning().noquote() << QStringLiteral("Error parsing items: not a JSON list");
        return out;
    }
    for (const Json &e : list) {
        if (!e.is_object()) {
            qWarning().noquote() << QStringLiteral("Error parsing items: an entry is not an object");
            return {};
        }
        out.append(fromJson(e));
    }
    return out;
}

double KotItem::calculateTotalAmount(const QList<KotItem> &items)
{
    double sum = 0;
    for (const KotItem &i : items) {
        // The first field that is set decides, even if its text is no number; then the item adds 0
        // and the price is not tried. Items with a total of "120", with just a price of "50" and
        // with neither add 120 + 50 + 0 = 170.
        const QString text = i.totalAmount ? *i.totalAmount : i.price ? *i.price : QStringLiteral("0.0");
        sum += parseDouble(text).value_or(0);
    }
    return sum;
}

Json KotItem::toJson() const
{
    Json j = Json::object();
    j["name"] = name.toStdString();
    j["quantity"] = quantity.toStdString();
    j["productId"] = productId.toStdString();
    j["variantId"] = orNull(variantId);
    j["price"] = orNull(price);
    j["pricePerUnit"] = orNull(pricePerUnit);
    j["totalAmount"] = orNull(totalAmount);
    Json a = Json::array();
    for (const AddOn &x : addOns)
        a.push_back(x.toJson());
    j["addOns"] = a;
    j["addOnTotal"] = orNull(addOnTotal);
    j["unit"] = orNull(unit);
    j["unitName"] = orNull(unitName);
    j["remark"] = remark.toStdString();
    j["isVoid"] = isVoid;
    return j;
}

KOT KOT::fromJson(const Json &j)
{
    // Declared outside the try block so that the fields read before an error survive it. The order
    // of the reads therefore decides what is kept: if "orderId" has the wrong type, id to
    // kotStatus are filled, while the later fields, kotItems included, stay unset.
    KOT k;
    try {
        if (!j.is_object())
            throw OrderReadError("a KOT must be an object");
        k.id = strictInt(j, "id");
        k.storeId = strictText(j, "storeId");
        k.kotNo = strictText(j, "kotNo");
        k.tableNo = strictInt(j, "tableNo");
        k.remarks = strictText(j, "remarks");
        k.kotStatus = strictText(j, "kotStatus");
        k.orderId = strictInt(j, "orderId");
        k.createdByName = strictText(j, "createdByName");
        // The value is not stored; the call checks the type, and a wrong one ends the read here.
        strictFlag(j, "isRunning");
        k.tableId = strictInt(j, "tableId");
        k.createdAt = strictText(j, "createdAt");
        k.updatedAt = strictText(j, "updatedAt");
        // Kept as raw Json, so a value of any type is accepted and written back by toJson.
        k.deletedAt = raw(j, "deletedAt");
        if (const Json *items = find(j, "kotItems")) {
            // A real JSON array is refused as well; it ends in the catch below with kotItems
            // unset.
            if (!items->is_string())
                throw OrderReadError("kotItems must be a JSON text");
            k.kotItems = KotItem::parseItems(json::qs(items->get<std::string>()));
        } else {
            // A ticket without items gets an empty list, which keeps it apart from a ticket whose
            // read failed and left kotItems unset.
            k.kotItems = QList<KotItem>{};
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("Error parsing KOT: ") + QString::fromUtf8(e.what());
    }
    return k;
}

Json KOT::toJson() const
{
    Json j = Json::object();
    j["id"] = orNull(id);
    j["storeId"] = orNull(storeId);
    j["kotNo"] = orNull(kotNo);
    j["tableNo"] = orNull(tableNo);
    j["remarks"] = orNull(remarks);
    j["createdByName"] = orNull(createdByName);
    j["kotStatus"] = orNull(kotStatus);
    j["orderId"] = orNull(orderId);
    j["tableId"] = orNull(tableId);
    j["createdAt"] = orNull(createdAt);
    j["updatedAt"] = orNull(updatedAt);
    j["deletedAt"] = deletedAt;
    if (kotItems) {
        // One JSON text, as the server sends the lines: the record reads back whole.
        Json items = Json::array();
        for (const KotItem &i : *kotItems)
            items.push_back(i.toJson());
        j["kotItems"] = json::ss(json::dumpText(items));
    } else {
        j["kotItems"] = nullptr;
    }
    return j;
}

KotPage KotPage::fromJson(const Json &j)
{
    if (!j.is_object())
        throw OrderReadError("the KOT page must be an object");
    KotPage p;
    p.totalItems = strictInt(j, "totalItems");
    if (const Json *d = find(j, "data")) {
        if (!d->is_array())
            throw OrderReadError("the KOT page's data must be a list");
        // Set before the loop so that an empty "data" list gives an empty page, while a missing
        // one leaves data unset. toJson relies on this difference and writes the key only when
        // data is set.
        p.data = QList<KOT>{};
        for (const Json &e : *d)
            p.data->append(KOT::fromJson(e));
    }
    p.totalPages = strictInt(j, "totalPages");
    p.currentPage = strictInt(j, "currentPage");
    return p;
}

Json KotPage::toJson() const
{
    Json j = Json::object();
    j["totalItems"] = orNull(totalItems);
    if (data) {
        Json list = Json::array();
        for (const KOT &k : *data)
            list.push_back(k.toJson());
        j["data"] = list;
    }
    j["totalPages"] = orNull(totalPages);
    j["currentPage"] = orNull(currentPage);
    return j;
}

KotResponse KotResponse::fromJson(const Json &j)
{
    if (!j.is_object())
        throw OrderReadError("the KOT list reply must be an object");
    KotResponse r;
    r.status = strictFlag(j, "status");
    r.message = strictText(j, "message");
    // "data" must be a page object here; a bare list makes KotPage::fromJson raise.
    if (const Json *d = find(j, "data"))
        r.data = KotPage::fromJson(*d);
    return r;
}

Json KotResponse::toJson() const
{
    Json j = Json::object();
    j["status"] = orNull(status);
    j["message"] = orNull(message);
    // An unset page leaves the key out, whereas an unset status or message is written as null.
    if (data)
        j["data"] = data->toJson();
    return j;
}
