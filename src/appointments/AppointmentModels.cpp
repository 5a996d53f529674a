/*
 * Converts appointments and the customer, address and payment records inside them between JSON and
 * typed structs, and derives a few display values from them. Reading runs from
 * Appointment::fromJson down into the nested readers. Amounts, item lists, attachments and
 * payments fall back to a default when unreadable, while a bad customer or address timestamp
 * throws and ends the whole read. Writing mirrors this through the toJson methods, which keep a
 * key with null where an optional value is unset. screenJson builds on toJson and adds what a view
 * needs.
 */
#include "appointments/AppointmentModels.h"

#include "i18n/LocalString.h"

#include "store/StoreModels.h"

#include <QDebug>

using namespace json;

namespace appointment {
namespace {

// The contains test has to come first, because operator[] on a const Json must not be given a
// missing key. A missing key and an explicit null count as the same thing for the helpers built on
// this.
bool absent(const Json &j, const char *key) { return !j.contains(key) || j[key].is_null(); }

// Any value as its text ("" when missing or null).
QString anyText(const Json &j, const char *key)
{
    if (absent(j, key))
        return {};
    const Json &v = j[key];
    return v.is_string() ? qs(v.get<std::string>()) : textForm(v);
}

// Falls back to an empty string when optString finds nothing. Unlike anyText, it does not itself
// turn a number or other value into text, so fields that may arrive as either type go through
// anyText instead.
QString text(const Json &j, const char *key) { return optString(j, key).value_or(QString()); }

// Goes through the text form, so 12, "12" and " 12 " all give 12. Text that is not a whole number,
// such as "12.5" or "abc", gives nullopt rather than a rounded value or an exception.
std::optional<qint64> intFromText(const Json &j, const char *key)
{
    if (absent(j, key))
        return std::nullopt;
    bool ok = false;
    const qint64 n = anyText(j, key).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Tries the form with milliseconds first, then the plain ISO form. When both fail the result is an
// invalid QDateTime, not an exception, so callers must test isValid.
QDateTime isoDate(const QString &t)
{
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(t, Qt::ISODate);
    return d;
}

// Throws both for a missing value and for an unreadable one, with the key in the message. Nothing
// on the way up through WalkinCustomer, ShippingAddress and Appointment catches it, so one bad
// timestamp rejects the whole appointment.
QDateTime requiredDate(const Json &j, const char *key)
{
    const std::optional<QString> t = optString(j, key);
    if (!t)
        throw JsonTypeError(std::string(key) + " is required");
    const QDateTime d = isoDate(*t);
    if (!d.isValid())
        throw JsonTypeError(std::string(key) + " is no ISO 8601 date");
    return d;
}

// Only absence gives nullopt. Text that is present but is no ISO date still throws, so a damaged
// deletion date is not mistaken for a record that was never deleted.
std::optional<QDateTime> optionalDate(const Json &j, const char *key)
{
    const std::optional<QString> t = optString(j, key);
    if (!t)
        return std::nullopt;
    const QDateTime d = isoDate(*t);
    if (!d.isValid())
        throw JsonTypeError(std::string(key) + " is no ISO 8601 date");
    return d;
}

// These overloads make an unset optional an explicit null, so the key is still present in the
// output. Zero and empty text are values of their own and are written as such.
Json orNull(const std::optional<QString> &v) { return v ? Json(ss(*v)) : Json(nullptr); }
Json orNull(const std::optional<double> &v) { return v ? Json(*v) : Json(nullptr); }
Json orNull(const std::optional<qint64> &v) { return v ? Json(*v) : Json(nullptr); }
Json isoText(const QDateTime &d) { return ss(d.toString(Qt::ISODateWithMs)); }
Json orNull(const std::optional<QDateTime> &v) { return v ? isoText(*v) : Json(nullptr); }

} // namespace

// Takes a number or numeric text, so 12.5 and " 12.50 " both give 12.5. Everything else gives 0,
// including null, an empty string and text with a group separator such as "1,200". A caller that
// must tell "unreadable" from a real 0 needs parseOptionalDouble.
double BookingPayment::parseDouble(const Json &v)
{
    if (v.is_number())
        return v.get<double>();
    if (v.is_string()) {
        bool ok = false;
        const double d = qs(v.get<std::string>()).trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    return 0.0;
}

// Accepts the same input as parseDouble but reports failure as nullopt. Coordinates use it because
// 0 is a valid latitude or longitude and must not stand in for a missing one.
std::optional<double> WalkinCustomer::parseOptionalDouble(const Json &v)
{
    if (v.is_number())
        return v.get<double>();
    if (v.is_string()) {
        bool ok = false;
        const double d = qs(v.get<std::string>()).trimmed().toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    return std::nullopt;
}

BookingPayment BookingPayment::fromJson(const Json &j)
{
    // This check precedes the value() calls below, which throw their own type error when the JSON
    // is not an object.
    requireObject(j, "booking payment");
    BookingPayment p;
    p.id = intFromText(j, "id").value_or(0);
    p.bookingId = anyText(j, "bookingId");
    p.paymentMethod = anyText(j, "paymentMethod");
    p.amountPaid = parseDouble(j.value("amountPaid", Json()));
    p.remarks = anyText(j, "remarks");
    p.createdAt = anyText(j, "createdAt");
    p.updatedAt = anyText(j, "updatedAt");
    // Any non-null value marks the payment as deleted, even an empty text, and paymentSummary then
    // leaves it out.
    if (!absent(j, "deletedAt"))
        p.deletedAt = anyText(j, "deletedAt");
    return p;
}

Json BookingPayment::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["bookingId"] = ss(bookingId);
    j["paymentMethod"] = ss(paymentMethod);
    // Written as a number even when it was read from text: "250.00" comes back out as 250.0.
    j["amountPaid"] = amountPaid;
    j["remarks"] = ss(remarks);
    j["createdAt"] = ss(createdAt);
    j["updatedAt"] = ss(updatedAt);
    j["deletedAt"] = orNull(deletedAt);
    return j;
}

WalkinCustomer WalkinCustomer::fromJson(const Json &j)
{
    requireObject(j, "walkin_customer");
    WalkinCustomer c;
    c.id = intFromText(j, "id").value_or(0);
    c.name = text(j, "name");
    c.email = optString(j, "email");
    c.mobile = text(j, "mobile");
    c.storeId = text(j, "storeId");
    c.deviceToken = optString(j, "deviceToken");
    c.dueAmount = BookingPayment::parseDouble(j.value("dueAmount", Json()));
    c.type = text(j, "type");
    c.addressLine1 = optString(j, "addressLine1");
    c.addressLine2 = optString(j, "addressLine2");
    c.latitude = parseOptionalDouble(j.value("latitude", Json()));
    c.longitude = parseOptionalDouble(j.value("longitude", Json()));
    c.gstNumber = optString(j, "gstNumber");
    c.createdById = optInt(j, "createdById");
    c.createdByName = optString(j, "createdByName");
    c.editedById = optInt(j, "editedById");
    c.editedByName = optString(j, "editedByName");
    c.tags = optString(j, "tags");
    c.birthday = optString(j, "birthday");
    c.gender = optString(j, "gender");
    c.anniversary = optString(j, "anniversary");
    // These two timestamps are the only fields here read with requiredDate, so an object without
    // them cannot become a customer, whatever else it holds.
    c.createdAt = requiredDate(j, "createdAt");
    c.updatedAt = requiredDate(j, "updatedAt");
    c.deletedAt = optionalDate(j, "deletedAt");
    return c;
}

Json WalkinCustomer::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["name"] = ss(name);
    j["email"] = orNull(email);
    j["mobile"] = ss(mobile);
    j["storeId"] = ss(storeId);
    j["deviceToken"] = orNull(deviceToken);
    j["dueAmount"] = dueAmount;
    j["type"] = ss(type);
    j["addressLine1"] = orNull(addressLine1);
    j["addressLine2"] = orNull(addressLine2);
    j["latitude"] = orNull(latitude);
    j["longitude"] = orNull(longitude);
    j["gstNumber"] = orNull(gstNumber);
    j["createdById"] = orNull(createdById);
    j["createdByName"] = orNull(createdByName);
    j["editedById"] = orNull(editedById);
    j["editedByName"] = orNull(editedByName);
    j["tags"] = orNull(tags);
    j["birthday"] = orNull(birthday);
    j["gender"] = orNull(gender);
    j["anniversary"] = orNull(anniversary);
    j["createdAt"] = isoText(createdAt);
    j["updatedAt"] = isoText(updatedAt);
    j["deletedAt"] = orNull(deletedAt);
    return j;
}

// The keys mix snake_case (customer_name, address_2) with camelCase (isDefault, createdAt). toJson
// writes the same spellings, and both sides must change together for an address to survive a round
// trip.
ShippingAddress ShippingAddress::fromJson(const Json &j)
{
    requireObject(j, "shippingAddress");
    ShippingAddress a;
    a.id = optInt(j, "id").value_or(0);
    a.latitude = WalkinCustomer::parseOptionalDouble(j.value("latitude", Json()));
    a.longitude = WalkinCustomer::parseOptionalDouble(j.value("longitude", Json()));
    a.customerName = text(j, "customer_name");
    a.lastName = optString(j, "last_name");
    a.address = text(j, "address");
    a.address2 = optString(j, "address_2");
    a.city = text(j, "city");
    a.pincode = text(j, "pincode");
    a.state = text(j, "state");
    a.country = text(j, "country");
    a.isDefault = optBool(j, "isDefault").value_or(false);
    a.addressType = optString(j, "address_type");
    a.email = optString(j, "email");
    a.phone = optString(j, "phone");
    a.createdAt = requiredDate(j, "createdAt");
    a.updatedAt = requiredDate(j, "updatedAt");
    a.deletedAt = optionalDate(j, "deletedAt");
    return a;
}

Json ShippingAddress::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["latitude"] = orNull(latitude);
    j["longitude"] = orNull(longitude);
    j["customer_name"] = ss(customerName);
    j["last_name"] = orNull(lastName);
    j["address"] = ss(address);
    j["address_2"] = orNull(address2);
    j["city"] = ss(city);
    j["pincode"] = ss(pincode);
    j["state"] = ss(state);
    j["country"] = ss(country);
    j["isDefault"] = isDefault;
    j["address_type"] = orNull(addressType);
    j["email"] = orNull(email);
    j["phone"] = orNull(phone);
    j["createdAt"] = isoText(createdAt);
    j["updatedAt"] = isoText(updatedAt);
    j["deletedAt"] = orNull(deletedAt);
    return j;
}

// Accepts an array or a string holding the JSON text of one, which is the form toJson writes. The
// result is all or nothing: [{"id":1}, 5] gives an empty list, not one item, because a single
// entry that is no object discards the rest.
QList<Json> Appointment::parseProductItems(const Json &v)
{
    Json list;
    if (v.is_array()) {
        list = v;
    } else if (v.is_string()) {
        list = json::parse(qs(v.get<std::string>()));
        if (list.is_discarded() || !list.is_array())
            return {};
    } else {
        return {};
    }
    QList<Json> out;
    for (const Json &e : list) {
        if (!e.is_object())
            return {};
        out.push_back(e);
    }
    return out;
}

// Flattens every accepted shape into one list by calling itself for array entries and for decoded
// text. For example, ["a.jpg", null, "[\"b.jpg\",\"c.jpg\"]"] gives a.jpg, b.jpg and c.jpg; nulls
// and blank strings add nothing.
QStringList Appointment::parseAttachments(const Json &v)
{
    if (v.is_null())
        return {};
    if (v.is_array()) {
        QStringList out;
        for (const Json &e : v)
            out += parseAttachments(e);
        return out;
    }
    if (v.is_string()) {
        const QString t = qs(v.get<std::string>());
        const QString trimmed = t.trimmed();
        if (trimmed.isEmpty())
            return {};
        // Text opening with a bracket is tried as a JSON array. If it does not parse, it is kept
        // whole as one entry, so a name that merely starts with "[" is not lost.
        if (trimmed.startsWith(QLatin1Char('['))) {
            const Json decoded = json::parse(trimmed);
            if (decoded.is_discarded())
                return {t};
            return parseAttachments(decoded);
        }
        return {t};
    }
    // Numbers, booleans and objects are kept as a single entry in their text form.
    return {textForm(v)};
}

// Separates "no readable payments" (nullopt) from "a readable list with none in it" (empty list).
// Thus "[]" gives an empty list, while null, blank text or broken JSON give nullopt, and toJson
// writes the two as [] and null.
std::optional<QList<BookingPayment>> Appointment::parseBookingPayments(const Json &v)
{
    Json list;
    if (v.is_array()) {
        list = v;
    } else if (v.is_string() && !qs(v.get<std::string>()).trimmed().isEmpty()) {
        list = json::parse(qs(v.get<std::string>()));
        if (list.is_discarded() || !list.is_array())
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    QList<BookingPayment> out;
    try {
        for (const Json &e : list) {
            if (e.is_null())
                continue;
            out.push_back(BookingPayment::fromJson(e));
        }
    } catch (const std::exception &) {
        // One entry that throws voids the whole list, including payments already read, so a
        // partial set is never passed on as complete. Null entries are skipped above and do not
        // count as failures.
        return std::nullopt;
    }
    return out;
}

Appointment Appointment::fromJson(const Json &j)
{
    requireObject(j, "appointment");
    // Logged before any field is read, so the status shows up even when a later field makes the
    // read throw.
    qDebug().noquote() << "Status " + (j.contains("status") ? textForm(j["status"]) : QString());
    Appointment a;
    a.id = anyText(j, "id");
    a.storeId = text(j, "storeId");
    a.customerId = anyText(j, "customerId");
    a.appointmentType = text(j, "appointmentType");
    a.shippingAddressId = intFromText(j, "shippingAddressId");
    // The appointment's own dates and times, createdAt and updatedAt included, stay as text and
    // are not checked here, unlike the customer's and the address's timestamps.
    a.appointmentDate = text(j, "appointmentDate");
    a.appointmentStartTime = text(j, "appointmentStartTime");
    a.appointmentEndTime = optString(j, "appointmentEndTime");
    a.status = text(j, "status");
    a.description = text(j, "description");
    a.duration = optInt(j, "duration");
    a.bookingAmount = BookingPayment::parseDouble(j.value("bookingAmount", Json()));
    a.paymentStatus = text(j, "paymentStatus");
    a.paymentMode = text(j, "paymentMode");
    a.productItems = parseProductItems(j.value("productItems", Json()));
    a.bookedbyName = text(j, "bookedbyName");
    a.bookedbyId = optInt(j, "bookedbyId").value_or(0);
    a.assignedStaffName = text(j, "assignedStaffName");
    a.assignedStaffId = optInt(j, "assignedStaffId").value_or(0);
    a.referenceId = text(j, "referenceId");
    a.createdAt = text(j, "createdAt");
    a.updatedAt = text(j, "updatedAt");
    a.deletedAt = optString(j, "deletedAt");
    const Json *customer = optObject(j, "walkin_customer");
    // With no customer an empty object is read instead. It lacks the required createdAt, so the
    // read throws: an appointment has to carry its customer.
    a.walkinCustomer = WalkinCustomer::fromJson(customer ? *customer : Json::object());
    // The address is read only when the key holds an object; any other value leaves none.
    if (j.contains("shippingAddress") && j["shippingAddress"].is_object())
        a.shippingAddress = ShippingAddress::fromJson(j["shippingAddress"]);
    a.attachmentUrls = parseAttachments(j.value("attachmentUrls", Json()));
    a.bookingPayments = parseBookingPayments(j.value("bookingPayments", Json()));
    a.subTotal = BookingPayment::parseDouble(j.value("subTotal", Json()));
    a.totalTax = BookingPayment::parseDouble(j.value("totalTax", Json()));
    a.totalDiscount = BookingPayment::parseDouble(j.value("totalDiscount", Json()));
    a.otherCharges = BookingPayment::parseDouble(j.value("otherCharges", Json()));
    a.grandTotal = BookingPayment::parseDouble(j.value("grandTotal", Json()));
    // The parsed Store is dropped, so this call matters only if it throws. The raw object is what
    // is kept, which lets toJson return it with fields the Store type may not know.
    if (const Json *store = optObject(j, "store")) {
        (void)Store::fromJson(*store);
        a.store = *store;
    }
    return a;
}

Json Appointment::toJson() const
{
    Json items = Json::array();
    for (const Json &i : productItems)
        items.push_back(i);
    Json j = Json::object();
    j["id"] = ss(id);
    j["storeId"] = ss(storeId);
    j["customerId"] = ss(customerId);
    j["appointmentType"] = ss(appointmentType);
    j["shippingAddressId"] = orNull(shippingAddressId);
    j["appointmentDate"] = ss(appointmentDate);
    j["appointmentStartTime"] = ss(appointmentStartTime);
    j["appointmentEndTime"] = orNull(appointmentEndTime);
    j["status"] = ss(status);
    j["description"] = ss(description);
    j["duration"] = orNull(duration);
    j["bookingAmount"] = bookingAmount;
    j["paymentStatus"] = ss(paymentStatus);
    j["paymentMode"] = ss(paymentMode);
    // Written as a string containing JSON, not as a nested array. parseProductItems takes either
    // form, but code that wants to walk the items directly should use screenJson.
    j["productItems"] = ss(json::dumpText(items));
    j["bookedbyName"] = ss(bookedbyName);
    j["bookedbyId"] = bookedbyId;
    j["assignedStaffName"] = ss(assignedStaffName);
    j["assignedStaffId"] = assignedStaffId;
    j["referenceId"] = ss(referenceId);
    j["createdAt"] = ss(createdAt);
    j["updatedAt"] = ss(updatedAt);
    j["deletedAt"] = orNull(deletedAt);
    j["walkin_customer"] = walkinCustomer.toJson();
    j["shippingAddress"] = shippingAddress ? shippingAddress->toJson() : Json(nullptr);
    Json urls = Json::array();
    for (const QString &u : attachmentUrls)
        urls.push_back(ss(u));
    j["attachmentUrls"] = urls;
    if (bookingPayments) {
        Json pays = Json::array();
        for (const BookingPayment &p : *bookingPayments)
            pays.push_back(p.toJson());
        j["bookingPayments"] = pays;
    } else {
        j["bookingPayments"] = nullptr;
    }
    j["subTotal"] = subTotal;
    j["totalTax"] = totalTax;
    j["totalDiscount"] = totalDiscount;
    j["otherCharges"] = otherCharges;
    j["grandTotal"] = grandTotal;
    j["store"] = store ? *store : Json(nullptr);
    return j;
}

// Starts from toJson so the two cannot drift apart, then replaces the productItems string with a
// real array and adds paymentSummary. The added key is not read back by fromJson.
Json Appointment::screenJson() const
{
    Json j = toJson();
    Json items = Json::array();
    for (const Json &i : productItems)
        items.push_back(i);
    j["productItems"] = items;
    j["paymentSummary"] = ss(paymentSummary());
    return j;
}

// Joins the payments that count, in list order: amounts of 200, 0 and 50.5 give "<label> (200.00)
// + <label> (50.50)". Zero, negative and deleted payments are left out, and the text is empty when
// none remain or the list was unreadable. Repeated methods are listed separately, not summed.
QString Appointment::paymentSummary() const
{
    if (!bookingPayments)
        return {};
    QStringList parts;
    for (const BookingPayment &p : *bookingPayments)
        if (p.amountPaid > 0 && !p.deletedAt)
            parts << LocalString::instance().codeText(p.paymentMethod, p.paymentMethod.toUpper()) + QStringLiteral(" (") + QString::number(p.amountPaid, 'f', 2) + QLatin1Char(')');
    return parts.join(QStringLiteral(" + "));
}

// Ignores case but otherwise needs the exact word, so "Pending" gives -1 while " pending" with a
// space gives 999. Empty and unknown statuses also give 999, which keeps them apart from the real
// codes -1 to 3.
int tabStatusOf(const QString &status)
{
    const QString s = status.toLower();
    if (s == QLatin1String("pending")) return -1;
    if (s == QLatin1String("scheduled")) return 0;
    if (s == QLatin1String("completed")) return 1;
    if (s == QLatin1String("canceled")) return 2;
    if (s == QLatin1String("missed")) return 3;
    return 999;
}

} // namespace appointment
