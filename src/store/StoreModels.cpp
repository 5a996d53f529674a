/*
 * Converts store, staff, user, login, category, service-type and banner records between JSON and
 * C++ structs. The fromJson functions check that they were given an object and copy its keys into
 * mostly optional members; nested records are decoded by their own fromJson, so an exception in an
 * inner record normally ends the outer decode too. LoginData and the field list of ServiceType are
 * the exceptions: they skip bad parts and keep the rest. The toJson functions rebuild an object,
 * usually writing an unset member as null rather than leaving its key out. The structs share no
 * state, so calls may come in any order.
 */
#include "store/StoreModels.h"

#include <QDebug>
#include <cmath>
#include <functional>

using namespace json;

namespace {

// An unset optional becomes JSON null, so the callers' keys stay present in the output. A set but
// empty string, a zero or a false is still written as that value, which keeps "unset" distinct
// from "empty".
Json str(const std::optional<QString> &v) { return v ? Json(ss(*v)) : Json(); }
Json num(const std::optional<qint64> &v) { return v ? Json(*v) : Json(); }
Json flag(const std::optional<bool> &v) { return v ? Json(*v) : Json(); }
// Copies a value whose JSON type is not fixed. A missing key and an explicit null both come back
// as null, so members filled through here cannot tell the two apart.
Json any(const Json &obj, const char *key)
{
    requireObject(obj, key);
    auto it = obj.find(key);
    return it == obj.end() ? Json() : *it;
}

// The one lenient key of the store: the value's text form parsed as a whole number.
qint64 lenientCategoryId(const Json &obj)
{
    // A missing key is turned into the text "null", which toLongLong refuses, so a store without
    // categoryId fails to decode instead of getting a default. The text "12" gives 12, while
    // "12.5" is refused.
    requireObject(obj, "store");
    auto it = obj.find("categoryId");
    const QString text = (it == obj.end()) ? QStringLiteral("null") : textForm(*it);
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        throw JsonFormatError("categoryId: not a whole number: " + text.toStdString());
    return value;
}

// Decodes "assignedPermissions": a JSON text holding the map, or the map itself.
std::optional<Json> permissionsOf(const Json &obj)
{
    // Missing and null both mean that no rights map was sent, which is kept apart from an empty
    // map: {} is returned as a set optional holding no entries.
    auto it = obj.find("assignedPermissions");
    if (it == obj.end() || it->is_null())
        return std::nullopt;
    if (it->is_object())
        return *it;
    if (it->is_string()) {
        // The text is decoded once more and judged by what it holds: "{\"a\":true}" yields the map
        // and "null" yields nothing. A text holding an array or a number falls through to the
        // throw below.
        Json decoded = json::parse(qs(it->get<std::string>()));
        if (decoded.is_object())
            return decoded;
        if (decoded.is_null())
            return std::nullopt;
    }
    // The message names the type of the outer value, so a text that decodes to an array is
    // reported as a string, not as an array.
    throw JsonTypeError("assignedPermissions: expected a rights map, got " + std::string(it->type_name()));
}

} // namespace

// ---- StaffData ---------------------------------------------------------------------------------

StaffData StaffData::fromJson(const Json &json)
{
    // This check comes first because permissionsOf looks up its key without checking the object
    // itself. An exception from permissionsOf is not caught here; LoginData::fromJson swallows it,
    // whereas Store::fromJson lets it through.
    requireObject(json, "staffData");
    StaffData s;
    s.id = optInt(json, "id");
    s.name = optString(json, "name");
    s.mobile = optString(json, "mobile");
    s.email = any(json, "email");
    s.ownerId = optInt(json, "ownerId");
    s.type = optString(json, "type");
    s.createdAt = optString(json, "createdAt");
    s.updatedAt = optString(json, "updatedAt");
    s.deletedAt = any(json, "deletedAt");
    s.deviceToken = optString(json, "deviceToken");
    s.assignedPermissions = permissionsOf(json);
    return s;
}

// The assigned permissions are not written, so a record that goes through toJson and back comes
// out with no rights map.
Json StaffData::toJson() const
{
    Json j = Json::object();
    j["id"] = num(id);
    j["name"] = str(name);
    j["mobile"] = str(mobile);
    j["email"] = email;
    j["ownerId"] = num(ownerId);
    j["type"] = str(type);
    j["deviceToken"] = str(deviceToken);
    j["createdAt"] = str(createdAt);
    j["updatedAt"] = str(updatedAt);
    j["deletedAt"] = deletedAt;
    return j;
}

// ---- LoginData ---------------------------------------------------------------------------------

LoginData LoginData::fromJson(const Json &json)
{
    // Decoding is tolerant: input that is not an object gives a default LoginData, and a key of
    // the wrong type leaves its member at the default. An id sent as the text "12" is therefore
    // skipped, not converted.
    LoginData d;
    if (!json.is_object())
        return d;
    // The whole reply is kept as received, so values skipped below can still be read from raw.
    d.raw = json;
    if (auto it = json.find("type"); it != json.end() && it->is_string())
        d.type = qs(it->get<std::string>());
    if (auto it = json.find("id"); it != json.end() && it->is_number_integer())
        d.id = it->get<qint64>();
    if (auto it = json.find("isStaff"); it != json.end() && it->is_boolean())
        d.isStaff = it->get<bool>();
    if (auto it = json.find("mobile"); it != json.end() && it->is_string())
        d.mobile = qs(it->get<std::string>());
    if (auto it = json.find("staffData"); it != json.end() && it->is_object()) {
        // A staff record that cannot be decoded must not make the login fail. The exception leaves
        // fromJson before the assignment happens, so staffData keeps its default and the members
        // already read are unaffected.
        try {
            d.staffData = StaffData::fromJson(*it);
        } catch (const std::exception &) {
        }
    }
    return d;
}

// ---- User --------------------------------------------------------------------------------------

User User::fromJson(const Json &json)
{
    requireObject(json, "user");
    User u;
    u.id = optInt(json, "id");
    u.name = optString(json, "name");
    u.email = optString(json, "email");
    u.mobile = optString(json, "mobile");
    u.password = optString(json, "password");
    u.description = any(json, "description");
    u.status = optString(json, "status");
    u.deviceToken = optString(json, "deviceToken");
    u.type = optString(json, "type");
    u.createdAt = optString(json, "createdAt");
    u.updatedAt = optString(json, "updatedAt");
    u.deletedAt = any(json, "deletedAt");
    u.storeLimit = any(json, "storeLimit");
    return u;
}

// The password is read by fromJson but not written here, so serialising a user drops it.
Json User::toJson() const
{
    Json j = Json::object();
    j["id"] = num(id);
    j["name"] = str(name);
    j["email"] = str(email);
    j["mobile"] = str(mobile);
    j["description"] = description;
    j["status"] = str(status);
    j["deviceToken"] = str(deviceToken);
    j["type"] = str(type);
    j["createdAt"] = str(createdAt);
    j["updatedAt"] = str(updatedAt);
    j["deletedAt"] = deletedAt;
    j["storeLimit"] = storeLimit;
    return j;
}

// ---- Store -------------------------------------------------------------------------------------

Store Store::fromJson(const Json &json)
{
    requireObject(json, "store");
    Store s;
    s.id = optString(json, "id");
    s.name = optString(json, "name");
    s.bannerImage = optString(json, "bannerImage");
    s.logo = optString(json, "logo");
    s.regId = optString(json, "regId");
    s.email = optString(json, "email");
    s.mobile = optString(json, "mobile");
    s.isEmailVerified = optBool(json, "isEmailVerified");
    s.isMobileVerified = optBool(json, "isMobileVerified");
    // Unlike the neighbouring optional keys, this one has to be present and hold a whole number;
    // otherwise the exception ends the decode of the entire store.
    s.categoryId = lenientCategoryId(json);
    s.address = optString(json, "address");
    s.addressLat = optString(json, "addressLat");
    s.addressLng = optString(json, "addressLng");
    s.gstNumber = optString(json, "gstNumber");
    s.businessType = any(json, "businessType");
    s.ownerId = optInt(json, "ownerId");
    s.storeId = optInt(json, "storeId");
    s.fssaiNumber = optString(json, "fssaiNumber");
    s.createdAt = optString(json, "createdAt");
    s.updatedAt = optString(json, "updatedAt");
    s.deletedAt = any(json, "deletedAt");
    // The contains test has to come before the lookups: json is const, and operator[] on a const
    // object must not be used with a missing key. A null user counts as absent, while a value that
    // is present but malformed makes the store fail.
    if (const Json *u = json.contains("user") && !json["user"].is_null() ? &json["user"] : nullptr)
        s.user = User::fromJson(*u);
    if (const Json *st = json.contains("staffData") && !json["staffData"].is_null() ? &json["staffData"] : nullptr)
        s.staffData = StaffData::fromJson(*st);
    s.websiteUrl = optString(json, "websiteUrl");
    s.isServiceProvider = optBool(json, "isServiceProvider");
    s.vendaloEnabled = optBool(json, "vendaloEnabled");
    s.disableOrderSound = optBool(json, "disableOrderSound");
    s.enableGST = optBool(json, "enableGST");
    s.status = optString(json, "status");
    s.mapAddress = optString(json, "mapAddress");
    s.openingTime = optString(json, "openingTime");
    s.closingTime = optString(json, "closingTime");
    return s;
}

Json Store::toJson() const
{
    Json j = Json::object();
    j["id"] = str(id);
    j["name"] = str(name);
    j["bannerImage"] = str(bannerImage);
    j["logo"] = str(logo);
    j["regId"] = str(regId);
    j["email"] = str(email);
    j["mobile"] = str(mobile);
    j["isEmailVerified"] = flag(isEmailVerified);
    j["isMobileVerified"] = flag(isMobileVerified);
    j["categoryId"] = num(categoryId);
    j["address"] = str(address);
    j["addressLat"] = str(addressLat);
    j["addressLng"] = str(addressLng);
    j["gstNumber"] = str(gstNumber);
    j["businessType"] = businessType;
    j["ownerId"] = num(ownerId);
    j["storeId"] = num(storeId);
    j["fssaiNumber"] = str(fssaiNumber);
    j["createdAt"] = str(createdAt);
    j["updatedAt"] = str(updatedAt);
    j["deletedAt"] = deletedAt;
    j["status"] = str(status);
    j["mapAddress"] = str(mapAddress);
    j["openingTime"] = str(openingTime);
    j["closingTime"] = str(closingTime);
    // An absent user leaves the key out altogether, whereas absent staffData is written as null.
    // Readers of this output must cope with both forms.
    if (user)
        j["user"] = user->toJson();
    j["staffData"] = staffData ? staffData->toJson() : Json();
    j["websiteUrl"] = str(websiteUrl);
    j["isServiceProvider"] = flag(isServiceProvider);
    j["vendaloEnabled"] = flag(vendaloEnabled);
    j["disableOrderSound"] = flag(disableOrderSound);
    j["enableGST"] = flag(enableGST);
    return j;
}

// ---- categories --------------------------------------------------------------------------------

StoreParentCategory StoreParentCategory::fromJson(const Json &json)
{
    requireObject(json, "parent category");
    StoreParentCategory c;
    c.id = optString(json, "id");
    c.name = optString(json, "name");
    c.image = optString(json, "image");
    c.createdAt = optString(json, "createdAt");
    c.updatedAt = optString(json, "updatedAt");
    c.deletedAt = any(json, "deletedAt");
    return c;
}

Json StoreParentCategory::toJson() const
{
    Json j = Json::object();
    j["id"] = str(id);
    j["name"] = str(name);
    j["image"] = str(image);
    j["createdAt"] = str(createdAt);
    j["updatedAt"] = str(updatedAt);
    j["deletedAt"] = deletedAt;
    return j;
}

StoreCategory StoreCategory::fromJson(const Json &json)
{
    requireObject(json, "store category");
    StoreCategory c;
    c.id = optInt(json, "id");
    c.name = optString(json, "name");
    c.image = optString(json, "image");
    c.createdAt = optString(json, "createdAt");
    c.updatedAt = optString(json, "updatedAt");
    c.deletedAt = any(json, "deletedAt");
    return c;
}

Json StoreCategory::toJson() const
{
    Json j = Json::object();
    j["id"] = num(id);
    j["name"] = str(name);
    j["image"] = str(image);
    j["createdAt"] = str(createdAt);
    j["updatedAt"] = str(updatedAt);
    j["deletedAt"] = deletedAt;
    return j;
}

StoreCategoryResponse::Data StoreCategoryResponse::Data::fromJson(const Json &json)
{
    requireObject(json, "category page");
    Data d;
    d.totalItems = optInt(json, "totalItems");
    if (const Json *list = optArray(json, "data")) {
        // The list is created before the loop so that an empty array gives a set, empty list,
        // distinct from a page that had no list. An exception from one category abandons the whole
        // page.
        d.data.emplace();
        for (const Json &e : *list)
            d.data->push_back(StoreCategory::fromJson(e));
    }
    d.totalPages = optInt(json, "totalPages");
    d.currentPage = optInt(json, "currentPage");
    return d;
}

Json StoreCategoryResponse::Data::toJson() const
{
    Json j = Json::object();
    j["totalItems"] = num(totalItems);
    // Mirrors the decode: an unset list leaves the key out, and an empty list is written as [].
    // Starting from Json::array() matters, since a default Json would come out as null when
    // nothing is pushed.
    if (data) {
        Json list = Json::array();
        for (const StoreCategory &c : *data)
            list.push_back(c.toJson());
        j["data"] = std::move(list);
    }
    j["totalPages"] = num(totalPages);
    j["currentPage"] = num(currentPage);
    return j;
}

StoreCategoryResponse StoreCategoryResponse::fromJson(const Json &json)
{
    requireObject(json, "category reply");
    StoreCategoryResponse r;
    r.status = optBool(json, "status");
    r.message = optString(json, "message");
    // When there is no page object, data stays unset and toJson later omits the key, while status
    // and message are still written, as null if unset.
    if (const Json *d = optObject(json, "data"))
        r.data = Data::fromJson(*d);
    return r;
}

Json StoreCategoryResponse::toJson() const
{
    Json j = Json::object();
    j["status"] = flag(status);
    j["message"] = str(message);
    if (data)
        j["data"] = data->toJson();
    return j;
}

// ---- CreateStoreResponse -----------------------------------------------------------------------

CreateStoreResponse CreateStoreResponse::fromJson(const Json &json)
{
    requireObject(json, "store reply");
    CreateStoreResponse r;
    r.status = optBool(json, "status");
    r.message = optString(json, "message");
    // The nested store follows the strict rules of Store::fromJson, so a reply whose store lacks
    // categoryId fails as a whole, tokens included.
    if (const Json *d = optObject(json, "data"))
        r.data = Store::fromJson(*d);
    r.refreshToken = optString(json, "refreshToken");
    r.authToken = optString(json, "authToken");
    return r;
}

Json CreateStoreResponse::toJson() const
{
    Json j = Json::object();
    j["status"] = flag(status);
    j["message"] = str(message);
    if (data)
        j["data"] = data->toJson();
    // The tokens are written only when set, unlike message, which appears as null. A reply without
    // tokens therefore does not gain null token keys on the way out.
    if (refreshToken)
        j["refreshToken"] = ss(*refreshToken);
    if (authToken)
        j["authToken"] = ss(*authToken);
    return j;
}

// ---- ServiceType -------------------------------------------------------------------------------

namespace {
// Missing and null both become an empty string, and other values are taken in their text form, so
// a key of an unexpected type does not by itself reject the record. Callers check beforehand that
// obj is an object.
QString textOrEmpty(const Json &obj, const char *key)
{
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return {};
    return textForm(*it);
}
} // namespace

ServiceType::Field ServiceType::Field::fromJson(const Json &json)
{
    requireObject(json, "field");
    Field f;
    f.key = textOrEmpty(json, "key");
    f.hint = textOrEmpty(json, "hint");
    f.icon = textOrEmpty(json, "icon");
    f.name = textOrEmpty(json, "name");
    f.type = textOrEmpty(json, "type");
    return f;
}

Json ServiceType::Field::toJson() const
{
    Json j = Json::object();
    j["key"] = ss(key);
    j["hint"] = ss(hint);
    j["icon"] = ss(icon);
    j["name"] = ss(name);
    j["type"] = ss(type);
    return j;
}

// Accepts the several forms a flag may arrive in: true, "TRUE", "1" and 1 all give true.
// Everything else is false, including 2, the floating-point 1.0, "yes" and null, so a missing flag
// reads as false.
bool ServiceType::parseToBool(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_string()) {
        const QString s = qs(value.get<std::string>());
        return s.toLower() == QLatin1String("true") || s == QLatin1String("1");
    }
    if (value.is_number_integer())
        return value.get<qint64>() == 1;
    return false;
}

// Falls back to 0 instead of throwing, so a result of 0 may mean a real zero or an unusable value.
// The text "12" gives 12, but "12.5" gives 0 because text must be a whole number.
qint64 ServiceType::parseToInt(const Json &value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_string()) {
        bool ok = false;
        const qint64 v = qs(value.get<std::string>()).toLongLong(&ok);
        return ok ? v : 0;
    }
    // Fractions are cut towards zero: 12.9 gives 12 and -12.9 gives -12. Infinity and NaN have no
    // integer value, so they give 0.
    if (value.is_number_float()) {
        const double d = value.get<double>();
        return std::isfinite(d) ? static_cast<qint64>(std::trunc(d)) : 0;
    }
    return 0;
}

ServiceType ServiceType::fromJson(const Json &json)
{
    qDebug().noquote() << "Parsing ServiceType from JSON: " + dumpText(json);
    try {
        requireObject(json, "service type");
        ServiceType t;
        // A fields value that is not an array is logged and otherwise ignored, leaving the list as
        // the default-constructed ServiceType has it. The push_back below relies on that default
        // already pointing to a list.
        if (auto it = json.find("fields"); it != json.end() && !it->is_null()) {
            qDebug().noquote() << QStringLiteral("Fields data: %1 (type: %2)").arg(dumpText(*it), typeName(*it));
            if (it->is_array()) {
                for (size_t i = 0; i < it->size(); ++i) {
                    const Json &element = (*it)[i];
                    qDebug().noquote() << QStringLiteral("Processing field %1: %2").arg(i).arg(dumpText(element));
                    // The inner try limits a failure to one element: if the second of three fields
                    // is malformed, the first and third are kept in order and the second is only
                    // logged.
                    try {
                        t.fields->push_back(Field::fromJson(element));
                    } catch (const std::exception &e) {
                        qWarning().noquote() << QStringLiteral("Error parsing field %1: %2").arg(i).arg(e.what());
                    }
                }
            }
        }
        // Turns a missing key into null so that the parse helpers can apply their fallback:
        // without an id the result is 0, and without isActive it is false. The contains test also
        // guards the const operator[].
        auto value = [&](const char *key) { return json.contains(key) ? json[key] : Json(); };
        t.id = parseToInt(value("id"));
        t.name = textOrEmpty(json, "name");
        t.value = textOrEmpty(json, "value");
        t.storeId = textOrEmpty(json, "storeId");
        t.createdAt = textOrEmpty(json, "createdAt");
        t.updatedAt = textOrEmpty(json, "updatedAt");
        t.shippingAddress = parseToBool(value("shippingAddress"));
        t.isActive = parseToBool(value("isActive"));
        // Goes through optString rather than textOrEmpty, so the text-form conversion used for
        // name and value does not apply to the description.
        t.description = optString(json, "description").value_or(QString());
        return t;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error in ServiceType.fromJson: " + QString::fromUtf8(e.what());
        qWarning().noquote() << "Stack trace: (not available)";
        qWarning().noquote() << "JSON data: " + dumpText(json);
        // A bare throw passes on the original exception with its type intact, so callers can still
        // tell the kinds of error apart after the logging.
        throw;
    }
}

// The description is left out, so decoding this output again gives an empty one. The fields key is
// always written, as [] when the list is empty.
Json ServiceType::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["name"] = ss(name);
    j["value"] = ss(value);
    j["shippingAddress"] = shippingAddress;
    Json list = Json::array();
    for (const Field &f : *fields)
        list.push_back(f.toJson());
    j["fields"] = std::move(list);
    j["storeId"] = ss(storeId);
    j["isActive"] = isActive;
    j["createdAt"] = ss(createdAt);
    j["updatedAt"] = ss(updatedAt);
    return j;
}

QString ServiceType::toString() const
{
    QStringList fieldTexts;
    for (const Field &f : *fields)
        fieldTexts << dumpText(f.toJson());
    // The id is filled in first, then the remaining eight texts in a single call. That call
    // substitutes in one pass, so a name containing something like "%4" is printed as it is and
    // not taken for a placeholder.
    return QStringLiteral("ServiceType(id: %1, name: %2, value: %3, shippingAddress: %4, fields: [%5], storeId: %6, "
                          "isActive: %7, createdAt: %8, updatedAt: %9)")
        .arg(id)
        .arg(name, value, shippingAddress ? "true" : "false", fieldTexts.join(", "), storeId,
             isActive ? "true" : "false", createdAt, updatedAt);
}

// The field lists are compared by address, not by content. Two objects decoded separately from the
// same JSON are therefore unequal, while objects pointing to the same list can be equal. The
// description takes no part in the comparison.
bool ServiceType::operator==(const ServiceType &o) const
{
    if (this == &o)
        return true;
    return id == o.id && name == o.name && value == o.value && shippingAddress == o.shippingAddress
        && storeId == o.storeId && isActive == o.isActive && createdAt == o.createdAt && updatedAt == o.updatedAt
        && fields.get() == o.fields.get();
}

// Mixes the same members that operator== compares, the list again by its address, so equal objects
// get equal hashes. A member added to one of the two functions has to be considered in the other
// as well.
size_t ServiceType::hashCode() const
{
    size_t h = 17;
    // Multiplying before adding makes the order count, so swapping name and value normally changes
    // the result. Starting from 17, a first value of 5 gives 17 * 31 + 5 = 532; overflow simply
    // wraps, as size_t is unsigned.
    auto mix = [&h](size_t v) { h = h * 31 + v; };
    mix(std::hash<qint64>{}(id));
    mix(qHash(name));
    mix(qHash(value));
    mix(std::hash<bool>{}(shippingAddress));
    mix(std::hash<const void *>{}(fields.get()));
    mix(qHash(storeId));
    mix(std::hash<bool>{}(isActive));
    mix(qHash(createdAt));
    mix(qHash(updatedAt));
    return h;
}

// ---- BannerModel -------------------------------------------------------------------------------

BannerModel BannerModel::fromJson(const Json &json)
{
    requireObject(json, "banner");
    BannerModel b;
    b.id = optInt(json, "id");
    b.name = optString(json, "name");
    b.mediaLink = optString(json, "mediaLink");
    b.mediaType = optString(json, "mediaType");
    b.onClick = optString(json, "onClick");
    b.status = optString(json, "status");
    b.createdAt = optString(json, "createdAt");
    b.updatedAt = optString(json, "updatedAt");
    b.deletedAt = any(json, "deletedAt");
    return b;
}

// Unset members are written as null, so a banner decoded from {} comes out with all nine keys
// present.
Json BannerModel::toJson() const
{
    Json j = Json::object();
    j["id"] = num(id);
    j["name"] = str(name);
    j["mediaLink"] = str(mediaLink);
    j["mediaType"] = str(mediaType);
    j["onClick"] = str(onClick);
    j["status"] = str(status);
    j["createdAt"] = str(createdAt);
    j["updatedAt"] = str(updatedAt);
    j["deletedAt"] = deletedAt;
    return j;
}
