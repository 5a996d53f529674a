#pragma once
// The records nested in an order: its store with the store's settings, the shipping address, the walk-in
// customer and the status history. All are read strictly: a value of another JSON type raises OrderReadError.
//
// StoreModel and StoreSetting hold their keys in declaration order as JSON values (absent keys as null);
// `text`, `integer`, `number` and `flag` read one of them.

#include "core/Json.h"
#include "orders/OrderJson.h"

#include <QDateTime>
#include <QString>
#include <optional>

struct KeyedRecordField
{
    const char *key;
    enum Kind { Text, Integer, Number, Flag } kind;
};

class KeyedRecord
{
public:
    std::optional<QString> text(const char *key) const;
    std::optional<qint64> integer(const char *key) const;
    std::optional<double> number(const char *key) const;
    std::optional<bool> flag(const char *key) const;
    const Json &values() const { return m_values; }

protected:
    void read(const Json &json, const KeyedRecordField *fields, int count);
    Json write(const KeyedRecordField *fields, int count) const;
    Json m_values = Json::object();
};

struct StoreSetting : KeyedRecord
{
    static constexpr int kFieldCount = 64;
    static const KeyedRecordField *fields();
    static StoreSetting fromJson(const Json &json);
    Json toJson() const { return write(fields(), kFieldCount); }
    std::optional<QString> adminPin() const { return text("adminPin"); }
};

struct StoreModel : KeyedRecord
{
    static constexpr int kFieldCount = 26; // without "store_setting"
    static const KeyedRecordField *fields();
    std::optional<StoreSetting> store_setting;

    static StoreModel fromJson(const Json &json);
    Json toJson() const;
    std::optional<QString> id() const { return text("id"); }
    std::optional<QString> name() const { return text("name"); }
};

struct ShippingAddress
{
    qint64 id = 0;
    double latitude = 0;
    double longitude = 0;
    QString customer_name;
    std::optional<QString> last_name;
    QString address;
    QString address_2;
    QString city;
    QString pincode;
    QString state;
    QString country;
    bool isDefault = false;
    std::optional<QString> address_type;
    std::optional<QString> email;
    QString phone;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> deletedAt;

    static ShippingAddress fromJson(const Json &json);
    Json toJson() const;
};

struct WalkinCustomer
{
    std::optional<qint64> id;
    std::optional<QString> name, email, mobile, storeId, deviceToken;
    std::optional<double> dueAmount;
    std::optional<QString> type, addressLine1, addressLine2;
    std::optional<double> latitude, longitude;
    std::optional<QString> createdAt, updatedAt, deletedAt;

    // No map gives a record with every field absent.
    static WalkinCustomer fromJson(const Json *json);
    Json toJson() const;
};

struct OrderStatusHistory
{
    std::optional<qint64> id, orderId;
    std::optional<QString> status, comments, reason, createdAt, updatedAt, deletedAt;

    static OrderStatusHistory fromJson(const Json &json);
    Json toJson() const;
};
