/*
 * Turns the marketplace's JSON into order, order page, integration and store connection records,
 * and turns these back into variant maps for QML or into JSON. Two sets of field readers set the
 * tone. Orders and pages go through the lenient ones, where an absent field becomes a default or
 * an empty optional, while integrations and connections go through the strict ones, where an
 * absent required field throws. A value of the wrong kind raises JsonTypeError in both sets,
 * except that lenient text takes other kinds too. Nested records are parsed inside their parent,
 * so an error in one order line ends the parse of the whole page.
 */
#include "marketplace/VendaloModels.h"

#include <QVariantList>
#include <cmath>

using namespace json;

namespace {
using json::present;

// Accepts whole and fractional JSON numbers, but not digits in quotes: "12" as a text throws. An
// absent field gives nullopt, so the caller decides between a default and keeping the gap.
std::optional<qint64> lenientInt(const Json &obj, const char *key)
{
    const Json *v = present(obj, key);
    if (!v)
        return std::nullopt;
    if (v->is_number_integer())
        return v->get<qint64>();
    if (v->is_number_unsigned())
        return qint64(v->get<quint64>());
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // NaN and infinity have no integer value, so they must be refused before the cast below.
        if (!std::isfinite(d))
            throw JsonTypeError(std::string("\"") + key + "\" is not a whole number");
        // The fraction is dropped towards zero, not rounded: 12.9 gives 12 and -12.9 gives -12.
        return qint64(std::trunc(d));
    }
    throw JsonTypeError(std::string("\"") + key + "\" must be a number, found " + typeName(*v));
}

// An absent amount reads as 0.0, so the caller can't tell it from a real zero.
double lenientReal(const Json &obj, const char *key)
{
    const Json *v = present(obj, key);
    if (!v)
        return 0.0;
    if (!v->is_number())
        throw JsonTypeError(std::string("\"") + key + "\" must be a number, found " + typeName(*v));
    return v->get<double>();
}

std::optional<QString> lenientText(const Json &obj, const char *key)
{
    const Json *v = present(obj, key);
    if (!v)
        return std::nullopt;
    // Numbers and other kinds are turned into text instead of throwing, so an id sent as 42 or as
    // "42" is accepted by the same field.
    return v->is_string() ? qs(v->get<std::string>()) : textForm(*v);
}

template <class T> std::vector<T> lenientList(const Json &obj, const char *key)
{
    std::vector<T> out;
    const Json *v = present(obj, key);
    if (!v)
        return out;
    if (!v->is_array())
        throw JsonTypeError(std::string("\"") + key + "\" must be a list, found " + typeName(*v));
    for (const Json &e : *v) {
        // Entries that aren't objects are skipped silently, so the result can be shorter than the
        // JSON list. An object with a bad field still throws out of fromJson, and the entries
        // already read are lost with it.
        if (e.is_object())
            out.push_back(T::fromJson(e));
    }
    return out;
}

// An empty optional becomes an invalid QVariant, which keeps "not given" apart from an empty text
// or 0.
QVariant opt(const std::optional<QString> &v) { return v ? QVariant(*v) : QVariant(); }
QVariant opt(const std::optional<qint64> &v) { return v ? QVariant(*v) : QVariant(); }

// Treats a missing key and an explicit null alike. The reference points into `obj`, so it may be
// used only while that object lives unchanged.
const Json &strictValue(const Json &obj, const char *key)
{
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        throw JsonTypeError(std::string("missing required key \"") + key + "\"");
    return *it;
}

qint64 strictInt(const Json &obj, const char *key)
{
    const Json &v = strictValue(obj, key);
    // Stricter than lenientInt: 5.0 is stored as a floating number and is refused here, though
    // lenientInt would read it as 5.
    if (!v.is_number_integer())
        throw JsonTypeError(std::string("\"") + key + "\" must be an integer, found " + typeName(v));
    return v.get<qint64>();
}

QString strictText(const Json &obj, const char *key)
{
    const Json &v = strictValue(obj, key);
    if (!v.is_string())
        throw JsonTypeError(std::string("\"") + key + "\" must be a text, found " + typeName(v));
    return qs(v.get<std::string>());
}

QDateTime strictDate(const Json &obj, const char *key) { return vendalo::parseDateTime(strictText(obj, key), key); }

std::optional<QDateTime> optionalDate(const Json &obj, const char *key)
{
    const Json *v = present(obj, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        throw JsonTypeError(std::string("\"") + key + "\" must be a date-time text");
    return vendalo::parseDateTime(qs(v->get<std::string>()), key);
}

Json optionalIso(const std::optional<QDateTime> &dt) { return dt ? Json(ss(vendalo::isoText(*dt))) : Json(nullptr); }
} // namespace

// Reports an unreadable text as JsonTypeError, the same type the field readers throw, with the key
// and the text in the message. A text without an offset is taken as local time, as Qt does.
QDateTime vendalo::parseDateTime(const QString &text, const char *key)
{
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid())
        throw JsonTypeError(std::string("\"") + key + "\" is not a date-time: " + ss(text));
    return dt;
}

// Milliseconds are always written, so a time read as 10:15:00Z goes out as 10:15:00.000Z: the same
// moment, but not the same text.
QString vendalo::isoText(const QDateTime &dt) { return dt.toString(Qt::ISODateWithMs); }

VendaloOrderLine VendaloOrderLine::fromJson(const Json &j)
{
    requireObject(j, "order line");
    VendaloOrderLine l;
    l.id = lenientInt(j, "id").value_or(0);
    l.orderId = lenientInt(j, "orderId").value_or(0);
    l.name = lenientText(j, "name").value_or(QString());
    // A line without a quantity counts as 0, not 1.
    l.quantity = lenientInt(j, "quantity").value_or(0);
    l.vendaloProductId = lenientInt(j, "vendaloProductId");
    l.price = lenientReal(j, "price");
    l.createdAt = lenientText(j, "createdAt");
    l.updatedAt = lenientText(j, "updatedAt");
    l.deletedAt = lenientText(j, "deletedAt");
    return l;
}

// The three timestamps are not handed on; code that needs them must use the struct.
QVariantMap VendaloOrderLine::toVariant() const
{
    return {{"id", id},           {"orderId", orderId}, {"name", name}, {"quantity", quantity},
            {"vendaloProductId", opt(vendaloProductId)}, {"price", price}};
}

VendaloItem VendaloItem::fromJson(const Json &j)
{
    VendaloItem o;
    // Null has to be tested before requireObject: it means "no order" and yields a default item,
    // not an error.
    if (j.is_null())
        return o;
    requireObject(j, "marketplace order");
    // Orders sent without an id all get 0, so they can't be told apart by id.
    o.id = lenientInt(j, "id").value_or(0);
    o.storeId = lenientText(j, "storeId").value_or(QString());
    o.vendaloSellerUrl = lenientText(j, "vendaloSellerUrl");
    o.orderId = lenientInt(j, "orderId").value_or(0);
    o.orderValue = lenientReal(j, "orderValue");
    o.packagingChrgs = lenientReal(j, "packagingChrgs");
    o.discountAmount = lenientReal(j, "discountAmount");
    o.orderNoOnionTxt = lenientText(j, "orderNoOnionTxt").value_or(QString());
    o.orderNoGarlicTxt = lenientText(j, "orderNoGarlicTxt").value_or(QString());
    o.orderInstructions = lenientText(j, "orderInstructions").value_or(QString());
    o.customerName = lenientText(j, "customerName").value_or(QString());
    o.orderCreatedAt = lenientText(j, "orderCreatedAt");
    // Read as a number: a JSON true or false here throws and fails the order.
    o.isPaymentModeOnline = lenientInt(j, "isPaymentModeOnline");
    o.status = lenientText(j, "status").value_or(QString());
    o.preparationTime = lenientInt(j, "preparationTime");
    o.pickupTime = lenientText(j, "pickupTime");
    o.deliverTime = lenientText(j, "deliverTime");
    o.createdAt = lenientText(j, "createdAt").value_or(QString());
    o.updatedAt = lenientText(j, "updatedAt");
    o.deletedAt = lenientText(j, "deletedAt");
    o.orderProducts = lenientList<VendaloOrderLine>(j, "orderProducts");
    return o;
}

// Carries a subset of the fields. Preparation, pickup and delivery times, the payment mode and the
// seller URL are absent, so a QML binding to one of them finds undefined until it is added here.
QVariantMap VendaloItem::toVariant() const
{
    QVariantList lines;
    for (const auto &l : orderProducts)
        lines.append(l.toVariant());
    return {{"id", id},
            {"storeId", storeId},
            {"orderId", orderId},
            {"orderValue", orderValue},
            {"packagingChrgs", packagingChrgs},
            {"discountAmount", discountAmount},
            {"orderNoOnionTxt", orderNoOnionTxt},
            {"orderNoGarlicTxt", orderNoGarlicTxt},
            {"orderInstructions", orderInstructions},
            {"customerName", customerName},
            {"status", status},
            {"createdAt", createdAt},
            {"orderProducts", lines}};
}

VendaloResponse VendaloResponse::fromJson(const Json &j)
{
    VendaloResponse r;
    // A null answer counts as an empty page without counters.
    if (j.is_null())
        return r;
    requireObject(j, "order page");
    r.totalItems = lenientInt(j, "totalItems");
    r.totalPages = lenientInt(j, "totalPages");
    r.currentPage = lenientInt(j, "currentPage");
    r.nextPage = lenientInt(j, "nextPage");
    r.data = lenientList<VendaloItem>(j, "data");
    return r;
}

// Everything except config and deletedAt is required, so a null logo is enough to reject the
// integration.
Integration Integration::fromJson(const Json &j)
{
    requireObject(j, "integration");
    Integration i;
    i.id = strictInt(j, "id");
    i.name = strictText(j, "name");
    i.type = strictText(j, "type");
    i.status = strictText(j, "status");
    i.logo = strictText(j, "logo");
    if (const Json *c = present(j, "config")) {
        if (!c->is_object())
            throw JsonTypeError("\"config\" must be an object");
        // Copied whole, with only its being an object checked; the keys inside are left to whoever
        // reads them.
        i.config = *c;
    }
    i.createdAt = strictDate(j, "createdAt");
    i.updatedAt = strictDate(j, "updatedAt");
    i.deletedAt = optionalDate(j, "deletedAt");
    return i;
}

Json Integration::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["name"] = ss(name);
    j["type"] = ss(type);
    j["status"] = ss(status);
    j["logo"] = ss(logo);
    j["config"] = config;
    j["createdAt"] = ss(vendalo::isoText(createdAt));
    j["updatedAt"] = ss(vendalo::isoText(updatedAt));
    // An unset date is written as an explicit null, so the key is there in every output.
    j["deletedAt"] = optionalIso(deletedAt);
    return j;
}

StoreConnection StoreConnection::fromJson(const Json &j)
{
    requireObject(j, "store connection");
    StoreConnection c;
    c.id = strictInt(j, "id");
    c.storeId = strictText(j, "storeId");
    c.connectionId = strictText(j, "connectionId");
    c.connectionStatus = strictText(j, "connectionStatus");
    c.integrationId = strictInt(j, "integrationId");
    c.createdAt = strictDate(j, "createdAt");
    c.updatedAt = strictDate(j, "updatedAt");
    c.deletedAt = optionalDate(j, "deletedAt");
    // The link may be absent, but one that is given must parse completely: an error inside it
    // rejects the connection as well.
    if (const Json *link = present(j, "integrationLink"))
        c.integrationLink = Integration::fromJson(*link);
    return c;
}

Json StoreConnection::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["storeId"] = ss(storeId);
    j["connectionId"] = ss(connectionId);
    j["connectionStatus"] = ss(connectionStatus);
    j["integrationId"] = integrationId;
    j["createdAt"] = ss(vendalo::isoText(createdAt));
    j["updatedAt"] = ss(vendalo::isoText(updatedAt));
    j["deletedAt"] = optionalIso(deletedAt);
    // Nests the integration's own JSON, or null when the connection has no link.
    j["integrationLink"] = integrationLink ? integrationLink->toJson() : Json(nullptr);
    return j;
}
