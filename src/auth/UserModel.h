#pragma once
// Staff records: a member as the staff list returns it, and one page of a member's order history.
// Readers are strict: a value of the wrong JSON type raises JsonTypeError and no record is returned.

#include "core/Json.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

struct UserModel
{
    qint64 id = 0;
    std::optional<QString> name;
    std::optional<QString> mobile;
    std::optional<QString> email;
    std::optional<qint64> ownerId;
    std::optional<QString> type;
    std::optional<QString> deviceToken;
    std::optional<QString> storeId;
    std::optional<QString> createdByName;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    std::optional<QString> assignedPermissions; // the rights as JSON text
    std::optional<bool> isEnablePrintNotification;
    std::optional<QString> printerName;
    std::optional<QString> printerType;
    std::optional<QString> printerIp;
    std::optional<QString> printerPort;
    std::optional<QString> paperSize;
    double totalOrders = 0;
    double totalAmount = 0;
    std::optional<QString> status;

    static UserModel fromJson(const Json &json);
    Json toJson() const;
    // The rights decoded from `assignedPermissions`: module -> {action: bool} in text order. Any
    // decoding problem gives an empty object; never raises.
    Json assignedPermission() const;
    // The same rule on a bare text (null counts as "null").
    static Json decodeRights(const std::optional<QString> &text);
};

// Orders of one day, in the order the server sent them (raw order objects).
using OrdersByDate = std::vector<std::pair<QString, std::vector<Json>>>;

struct OrderData
{
    qint64 totalItems = 0;
    OrdersByDate ordersByDate;
    qint64 totalPages = 1;
    qint64 currentPage = 1;
    std::optional<QString> nextPage;
    QString totalSalesResult = QStringLiteral("0.0");

    static OrderData fromJson(const Json &json);
    Json toJson() const;
    // Appends a later page: a known day gets the orders appended, a new day goes at the end.
    static void mergeDays(OrdersByDate &into, const OrdersByDate &page);
};

struct StaffOrdersResponse
{
    bool status = false;
    QString message;
    std::optional<OrderData> data;

    static StaffOrdersResponse fromJson(const Json &json);
    Json toJson() const;
};
