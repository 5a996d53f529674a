/*
 * Reads and writes the records that accompany an order: the store and its settings, the shipping
 * address, the walk-in customer and the status history. The store and its settings are
 * table-driven: a list of keys and kinds steers KeyedRecord::read and write, and the values sit in
 * one JSON object behind typed getters. The other records have a member for each key and convert
 * it by hand. Reading is mostly strict, so a value of the wrong JSON type raises OrderReadError to
 * the caller instead of being converted.
 */
#include "orders/OrderCompanions.h"

using namespace orderjson;
using F = KeyedRecordField;

namespace {
// The message names the record and the type found, as in "store must be an object, got array".
void requireObject(const Json &json, const char *what)
{
    if (!json.is_object())
        throw OrderReadError(std::string(what) + " must be an object, got " + json.type_name());
}

// Drives both reading and writing of a store, so a key added here is handled in both directions.
// The kind must match the JSON type that is sent: addressLat is Text, and a bare number there
// would raise. "store_setting" is not listed because it is a nested record, which StoreModel
// handles itself.
const F kStoreFields[] = {
    {"id", F::Text}, {"name", F::Text}, {"bannerImage", F::Text}, {"logo", F::Text}, {"regId", F::Text},
    {"email", F::Text}, {"mobile", F::Text}, {"isEmailVerified", F::Flag}, {"isMobileVerified", F::Flag},
    {"categoryId", F::Integer}, {"address", F::Text}, {"addressLat", F::Text}, {"addressLng", F::Text},
    {"mapAddress", F::Text}, {"gstNumber", F::Text}, {"businessType", F::Text}, {"ownerId", F::Integer},
    {"fssaiNumber", F::Text}, {"status", F::Text}, {"openingTime", F::Text}, {"closingTime", F::Text},
    {"isAutoOpen", F::Flag}, {"isServiceProvider", F::Flag}, {"createdAt", F::Text}, {"updatedAt", F::Text},
    {"deletedAt", F::Text},
};

// Works like the store table. A key that is not listed is dropped on reading and so is missing
// from what toJson writes.
const F kSettingFields[] = {
    {"id", F::Integer}, {"storeId", F::Text}, {"tax", F::Integer}, {"taxId", F::Text}, {"showInvoiceQr", F::Flag},
    {"footerText", F::Text}, {"showLogoUrl", F::Flag}, {"printerName", F::Text}, {"printerType", F::Text},
    {"printerIp", F::Text}, {"printerPort", F::Text}, {"paperSize", F::Text}, {"storeTermsAndCondition", F::Text},
    {"signatureImage", F::Text}, {"paymentQrImage", F::Text}, {"paymentQrText", F::Text},
    {"enableAlternateQrString", F::Flag}, {"alternateQrString", F::Text}, {"defaultInvoiceFormat", F::Text},
    {"freeDeliveryAbove", F::Number}, {"selfDeliveryCharge", F::Number}, {"extraChargesAboveKM", F::Number},
    {"extraChargesAboveValue", F::Number}, {"hideRupeeSymbol", F::Flag}, {"hideCgstSgst", F::Flag},
    {"dontShowDecimal", F::Flag}, {"bankDetails", F::Text}, {"isDeliveryEnable", F::Flag}, {"deliveryMode", F::Text},
    {"hideMobileNumber", F::Flag}, {"hideGstNumber", F::Flag}, {"hideFSSAINumber", F::Flag},
    {"billNoPrefix", F::Text}, {"storeBillSerial", F::Integer}, {"enableTableOrdering", F::Flag},
    {"autoPrint", F::Flag}, {"alternateMobile", F::Text}, {"printStoreLogoUrl", F::Text}, {"onlyKot", F::Flag},
    {"textPrintFormat", F::Flag}, {"headerNotesBelowAddress", F::Text}, {"headerNoteBold", F::Flag},
    {"printInRegionalLanguage", F::Flag}, {"enableLoyaltyDiscount", F::Flag}, {"printLoyaltyDiscount", F::Flag},
    {"enableAdminPin", F::Flag}, {"adminPin", F::Text}, {"headerNotesBelowAddressEnable", F::Flag},
    {"belowFooterNotes", F::Text}, {"belowFooterNotesBold", F::Flag}, {"belowFooterNotesEnable", F::Flag},
    {"onlyBill", F::Flag}, {"enableOnlinePayment", F::Flag}, {"enableCashOnDelivery", F::Flag},
    {"hideAmountPaid", F::Flag}, {"hideAmountReturned", F::Flag}, {"billHeaderFontSize", F::Integer},
    {"billNormalFontSize", F::Integer}, {"enablePoweredByKiravo", F::Flag}, {"billHeight", F::Integer},
    {"lowStockAlert", F::Integer}, {"enableGST", F::Flag}, {"createdAt", F::Text}, {"updatedAt", F::Text},
};
// read and write loop up to kFieldCount, not to the table's real length. A count larger than the
// table would run past its end, so adding or removing an entry without changing the count stops
// the build.
static_assert(sizeof(kStoreFields) / sizeof(F) == StoreModel::kFieldCount);
static_assert(sizeof(kSettingFields) / sizeof(F) == StoreSetting::kFieldCount);

// A number read from any value's text form; nullopt for absent or null; raises when it is no number.
std::optional<double> numberFromText(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    if (!v)
        return std::nullopt;
    // A JSON number is taken as it is, which avoids a detour through text.
    if (v->is_number())
        return v->get<double>();
    // Text is accepted when it parses: "150.5" gives 150.5, while "abc" falls through to the error
    // below.
    if (auto d = parseDouble(textForm(*v)))
        return d;
    throw OrderReadError(std::string("\"") + key + "\" is not a number");
}

// Completes the strict readers, which raise on a wrong type but return nullopt for a missing
// value. Wrapping their result turns that gap into an error naming the key.
template <class T> T required(const std::optional<T> &v, const char *key)
{
    if (!v)
        throw OrderReadError(std::string("\"") + key + "\" is required");
    return *v;
}

QDateTime requiredDate(const Json &json, const char *key)
{
    // Fails in three ways: the key is missing, its value is not a text, or the text is not a
    // date-time. The last message includes the text received.
    const QString text = required(strictText(json, key), key);
    auto dt = parseIsoDateTime(text);
    if (!dt)
        throw OrderReadError(std::string("\"") + key + "\" is not a date-time: " + text.toStdString());
    return *dt;
}
} // namespace

// ---- keyed records -----------------------------------------------------------------------------------

void KeyedRecord::read(const Json &json, const KeyedRecordField *fields, int count)
{
    // Starts from an empty object, so nothing from an earlier read remains. If a field raises, the
    // record is left partly filled; the fromJson functions here read into a local object, which is
    // then discarded.
    m_values = Json::object();
    for (int i = 0; i < count; ++i) {
        const F &f = fields[i];
        switch (f.kind) {
        case F::Text:
            // A missing value is stored as null, so after a full read every key of the table
            // exists in m_values.
            m_values[f.key] = orNull(strictText(json, f.key));
            break;
        case F::Integer:
            m_values[f.key] = orNull(strictInt(json, f.key));
            break;
        case F::Number:
            m_values[f.key] = orNull(strictNumber(json, f.key));
            break;
        case F::Flag:
            m_values[f.key] = orNull(strictFlag(json, f.key));
            break;
        }
    }
}

// Copies the stored values without checking their types again, since read has done so. It must be
// given the same table that read used.
Json KeyedRecord::write(const KeyedRecordField *fields, int count) const
{
    Json j = Json::object();
    for (int i = 0; i < count; ++i)
        j[fields[i].key] = raw(m_values, fields[i].key);
    return j;
}

// The getters apply the same strict readers to the stored values. A null gives nullopt, but asking
// for a set value as the wrong type raises: text("tax") on settings that hold an integer tax
// throws.
std::optional<QString> KeyedRecord::text(const char *key) const
{
    return strictText(m_values, key);
}
std::optional<qint64> KeyedRecord::integer(const char *key) const
{
    return strictInt(m_values, key);
}
// Accepts any JSON number, so a key stored as an integer can also be read here as a double.
std::optional<double> KeyedRecord::number(const char *key) const
{
    return strictNumber(m_values, key);
}
// An unset flag gives nullopt, not false, so the caller has to choose the default.
std::optional<bool> KeyedRecord::flag(const char *key) const
{
    return strictFlag(m_values, key);
}

// Gives code outside this file access to the table. The pointer carries no length, so a caller
// must stop at kFieldCount.
const KeyedRecordField *StoreSetting::fields()
{
    return kSettingFields;
}

StoreSetting StoreSetting::fromJson(const Json &json)
{
    // Checked before the fields so that a list or text is reported under the record's name rather
    // than through a failing key.
    requireObject(json, "store_setting");
    StoreSetting s;
    s.read(json, kSettingFields, kFieldCount);
    return s;
}

const KeyedRecordField *StoreModel::fields()
{
    return kStoreFields;
}

StoreModel StoreModel::fromJson(const Json &json)
{
    requireObject(json, "store");
    StoreModel s;
    s.read(json, kStoreFields, kFieldCount);
    // The settings may be missing, which leaves the member unset. When they are present, an error
    // inside them fails the whole store.
    if (const Json *setting = find(json, "store_setting"))
        s.store_setting = StoreSetting::fromJson(*setting);
    return s;
}

Json StoreModel::toJson() const
{
    Json j = write(kStoreFields, kFieldCount);
    // Added after write because the table does not cover it; without settings the key is still
    // written, as null.
    j["store_setting"] = store_setting ? store_setting->toJson() : Json(nullptr);
    return j;
}

// ---- shipping address ------------------------------------------------------------------------------

ShippingAddress ShippingAddress::fromJson(const Json &json)
{
    // Most fields are mandatory here, and the first one missing raises with its key. last_name,
    // address_type, email and deletedAt may be absent.
    requireObject(json, "shippingAddress");
    ShippingAddress a;
    a.id = required(strictInt(json, "id"), "id");
    // The coordinates must be JSON numbers; a text such as "12.9" raises here, although
    // WalkinCustomer accepts it.
    a.latitude = required(strictNumber(json, "latitude"), "latitude");
    a.longitude = required(strictNumber(json, "longitude"), "longitude");
    a.customer_name = required(strictText(json, "customer_name"), "customer_name");
    a.last_name = strictText(json, "last_name");
    a.address = required(strictText(json, "address"), "address");
    a.address_2 = required(strictText(json, "address_2"), "address_2");
    a.city = required(strictText(json, "city"), "city");
    a.pincode = required(strictText(json, "pincode"), "pincode");
    a.state = required(strictText(json, "state"), "state");
    a.country = required(strictText(json, "country"), "country");
    a.isDefault = required(strictFlag(json, "isDefault"), "isDefault");
    a.address_type = strictText(json, "address_type");
    a.email = strictText(json, "email");
    a.phone = required(strictText(json, "phone"), "phone");
    a.createdAt = requiredDate(json, "createdAt");
    a.updatedAt = requiredDate(json, "updatedAt");
    // Differs from the two dates above: a missing deletedAt is normal, and a text that does not
    // parse leaves the field unset without raising.
    if (auto deleted = strictText(json, "deletedAt"))
        a.deletedAt = parseIsoDateTime(*deleted);
    return a;
}

Json ShippingAddress::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["latitude"] = latitude;
    j["longitude"] = longitude;
    j["customer_name"] = customer_name.toStdString();
    j["last_name"] = orNull(last_name);
    j["address"] = address.toStdString();
    j["address_2"] = address_2.toStdString();
    j["city"] = city.toStdString();
    j["pincode"] = pincode.toStdString();
    j["state"] = state.toStdString();
    j["country"] = country.toStdString();
    j["isDefault"] = isDefault;
    j["address_type"] = orNull(address_type);
    j["email"] = orNull(email);
    j["phone"] = phone.toStdString();
    // Dates are kept as parsed values, so the output is formatted from them and need not match the
    // received text character for character.
    j["createdAt"] = isoText(createdAt).toStdString();
    j["updatedAt"] = isoText(updatedAt).toStdString();
    j["deletedAt"] = deletedAt ? Json(isoText(*deletedAt).toStdString()) : Json(nullptr);
    return j;
}

// ---- walk-in customer ------------------------------------------------------------------------------

WalkinCustomer WalkinCustomer::fromJson(const Json *json)
{
    // A null pointer stands for an order without a customer and gives a record with its default
    // values. The test has to come before the object check, which dereferences the pointer.
    WalkinCustomer c;
    if (!json)
        return c;
    requireObject(*json, "walkin_customer");
    const Json &j = *json;
    c.id = strictInt(j, "id");
    c.name = strictText(j, "name");
    c.email = strictText(j, "email");
    c.mobile = strictText(j, "mobile");
    c.storeId = strictText(j, "storeId");
    c.deviceToken = strictText(j, "deviceToken");
    // The due amount and the coordinates may arrive as numbers or as text. They are held as
    // doubles, so toJson writes a received "150.50" as the number 150.5.
    c.dueAmount = numberFromText(j, "dueAmount");
    c.type = strictText(j, "type");
    c.addressLine1 = strictText(j, "addressLine1");
    c.addressLine2 = strictText(j, "addressLine2");
    c.latitude = numberFromText(j, "latitude");
    c.longitude = numberFromText(j, "longitude");
    // These dates stay as text and are not checked for being valid dates, so they are written back
    // unchanged.
    c.createdAt = strictText(j, "createdAt");
    c.updatedAt = strictText(j, "updatedAt");
    c.deletedAt = strictText(j, "deletedAt");
    return c;
}

Json WalkinCustomer::toJson() const
{
    Json j = Json::object();
    j["id"] = orNull(id);
    j["name"] = orNull(name);
    j["email"] = orNull(email);
    j["mobile"] = orNull(mobile);
    j["storeId"] = orNull(storeId);
    j["deviceToken"] = orNull(deviceToken);
    j["dueAmount"] = orNull(dueAmount);
    j["type"] = orNull(type);
    j["addressLine1"] = orNull(addressLine1);
    j["addressLine2"] = orNull(addressLine2);
    j["latitude"] = orNull(latitude);
    j["longitude"] = orNull(longitude);
    j["createdAt"] = orNull(createdAt);
    j["updatedAt"] = orNull(updatedAt);
    j["deletedAt"] = orNull(deletedAt);
    return j;
}

// ---- status history --------------------------------------------------------------------------------

OrderStatusHistory OrderStatusHistory::fromJson(const Json &json)
{
    // No key is mandatory: an empty object gives an entry with every field unset, while a value of
    // the wrong type still raises.
    requireObject(json, "orderStatusHistory entry");
    OrderStatusHistory h;
    h.id = strictInt(json, "id");
    h.orderId = strictInt(json, "orderId");
    h.status = strictText(json, "status");
    h.comments = strictText(json, "comments");
    h.reason = strictText(json, "reason");
    h.createdAt = strictText(json, "createdAt");
    h.updatedAt = strictText(json, "updatedAt");
    h.deletedAt = strictText(json, "deletedAt");
    return h;
}

Json OrderStatusHistory::toJson() const
{
    Json j = Json::object();
    // Unset fields are written as null rather than left out, and fromJson reads them back as
    // unset.
    j["id"] = orNull(id);
    j["orderId"] = orNull(orderId);
    j["status"] = orNull(status);
    j["comments"] = orNull(comments);
    j["reason"] = orNull(reason);
    j["createdAt"] = orNull(createdAt);
    j["updatedAt"] = orNull(updatedAt);
    j["deletedAt"] = orNull(deletedAt);
    return j;
}
