#pragma once
// Wire records of the store profile: the store with its owner and staff record, the signed-in login
// data, business categories, the creation reply, service types and home banners.
//
// Readers are strict unless a record says otherwise: a text key must be a string or null, an integer
// key a whole number or null, a boolean key true, false or null; anything else raises JsonTypeError
// and ends the whole read. Writers put every field under its key (null when unset) in a fixed order.

#include "core/Json.h"

#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// Raised by a lenient key whose text does not parse ("categoryId").
class JsonFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The staff member's record, nested in a store and in the login data. The rights arrive as JSON text
// (or as an object) under "assignedPermissions" and are never written back.
struct StaffData
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> mobile;
    Json email; // any
    std::optional<qint64> ownerId;
    std::optional<QString> type; // "MANAGER" or "STAFF"
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    Json deletedAt;
    std::optional<QString> deviceToken;
    std::optional<Json> assignedPermissions; // module -> {"add","edit","delete","view"}

    static StaffData fromJson(const Json &json);
    Json toJson() const;
};

// The signed-in user's login record as saved under "USER_DATA". Only the fields below are read;
// the whole record is kept in `raw`.
struct LoginData
{
    std::optional<QString> type; // "OWNER", "MANAGER" or "STAFF"
    std::optional<qint64> id;
    std::optional<bool> isStaff;
    std::optional<QString> mobile;
    std::optional<StaffData> staffData;
    Json raw = Json::object();

    // Lenient about the saved record: a key of the wrong kind counts as absent.
    static LoginData fromJson(const Json &json);
    Json toJson() const { return raw; }
};

struct User
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> mobile;
    std::optional<QString> password;
    Json description;
    std::optional<QString> status;
    std::optional<QString> deviceToken;
    std::optional<QString> type;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    Json deletedAt;
    Json storeLimit;

    static User fromJson(const Json &json);
    Json toJson() const; // never writes "password"
};

struct Store
{
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> bannerImage;
    std::optional<QString> logo;
    std::optional<QString> regId;
    std::optional<QString> email;
    std::optional<QString> mobile;
    std::optional<bool> isEmailVerified;
    std::optional<bool> isMobileVerified;
    std::optional<qint64> categoryId; // read leniently: 12 and "12"
    std::optional<QString> address;
    std::optional<QString> addressLat;
    std::optional<QString> addressLng;
    std::optional<QString> gstNumber;
    Json businessType;
    std::optional<qint64> ownerId;
    std::optional<qint64> storeId;
    std::optional<QString> fssaiNumber;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    Json deletedAt;
    std::optional<User> user;
    std::optional<StaffData> staffData;
    std::optional<QString> websiteUrl;
    std::optional<bool> isServiceProvider;
    std::optional<bool> vendaloEnabled;
    std::optional<bool> disableOrderSound;
    std::optional<bool> enableGST;
    std::optional<QString> status; // "Active" or "Inactive"
    std::optional<QString> mapAddress;
    std::optional<QString> openingTime; // "HH:mm"
    std::optional<QString> closingTime;

    // "categoryId" missing, null, 12.0 or non-numeric text raises JsonFormatError.
    static Store fromJson(const Json &json);
    Json toJson() const;

    QString idText() const { return id.value_or(QString()); }
};

struct StoreParentCategory
{
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> image;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    Json deletedAt;

    static StoreParentCategory fromJson(const Json &json);
    Json toJson() const;
};

struct StoreCategory
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> image;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    Json deletedAt;

    static StoreCategory fromJson(const Json &json);
    Json toJson() const;
};

struct StoreCategoryResponse
{
    // The page payload of the category list.
    struct Data
    {
        std::optional<qint64> totalItems;
        std::optional<std::vector<StoreCategory>> data;
        std::optional<qint64> totalPages;
        std::optional<qint64> currentPage;

        static Data fromJson(const Json &json);
        Json toJson() const;
    };

    std::optional<bool> status;
    std::optional<QString> message;
    std::optional<Data> data;

    static StoreCategoryResponse fromJson(const Json &json);
    Json toJson() const;
};

struct CreateStoreResponse
{
    std::optional<bool> status;
    std::optional<QString> message;
    std::optional<Store> data;
    std::optional<QString> refreshToken;
    std::optional<QString> authToken;

    static CreateStoreResponse fromJson(const Json &json);
    Json toJson() const; // tokens and store only when present
    bool ok() const { return status.value_or(false); }
};

// A service type of the online store ("Delivery", "Pickup", …). Its reader is lenient (see fromJson).
struct ServiceType
{
    struct Field
    {
        QString key, hint, icon, name, type;
        // Each value's text form, "" when missing or null.
        static Field fromJson(const Json &json);
        Json toJson() const;
    };

    qint64 id = 0;
    QString name;
    QString value;
    bool shippingAddress = false;
    QString description;
    // Shared so that equality can compare list identity, as the type's contract says.
    std::shared_ptr<std::vector<Field>> fields = std::make_shared<std::vector<Field>>();
    QString storeId;
    bool isActive = false;
    QString createdAt;
    QString updatedAt;

    // Bad "fields" elements are skipped and logged; odd "id"/"shippingAddress"/"isActive" fall back to 0/false;
    // a "description" that is neither a string nor null raises JsonTypeError.
    static ServiceType fromJson(const Json &json);
    Json toJson() const; // no "description"
    QString toString() const;
    bool operator==(const ServiceType &other) const;
    size_t hashCode() const;

    static bool parseToBool(const Json &value);
    static qint64 parseToInt(const Json &value);
};

struct BannerModel
{
    std::optional<qint64> id;
    std::optional<QString> name, mediaLink, mediaType, onClick, status, createdAt, updatedAt;
    Json deletedAt;

    static BannerModel fromJson(const Json &json);
    Json toJson() const;
};
