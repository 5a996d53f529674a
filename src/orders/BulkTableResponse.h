#pragma once
// A restaurant table as the server describes it (`BulkTables`), its merge group, and the table list
// reply. `raw` keeps the object as received for readers of keys the record does not name.

#include "core/Json.h"
#include "orders/Kot.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class OrderModel;

struct MergeGroup
{
    std::optional<QString> id;
    std::optional<qint64> mainTableId;
    QList<qint64> mergedTableIds;
    bool isMainTable = false;
    bool isActive = true;
    std::optional<qint64> lastOrderId;

    // Raises JsonTypeError when the value is not an object or "mergedTableIds" is not a list.
    static MergeGroup fromJson(const Json &json);
    Json toJson() const;
};

struct BulkTables
{
    std::optional<qint64> id;
    std::optional<qint64> tableNo;
    QString tableStatus = QStringLiteral("available");
    std::optional<QString> tableName, reservedOn;
    double tableCharges = 0;
    std::optional<QString> tableChargesType;
    double tableChargesTaxRate = 0;
    std::optional<QString> tableType;
    std::optional<qint64> tableCapacity;
    std::optional<QString> tableQrLink, createdAt, updatedAt;
    std::optional<qint64> lastOrderId;
    std::optional<QString> tableCategoryId;
    std::shared_ptr<const OrderModel> lastOrder; // the table's open bill; null when none
    std::optional<QString> assignedStaffName;
    std::optional<qint64> assignedStaffId;
    QList<KOT> pendingKots;
    std::optional<MergeGroup> mergeGroup;
    Json raw = Json::object();

    // Raises JsonTypeError when the value is not an object, "tableStatus" is missing, or a key holds a
    // value of the wrong JSON type.
    static BulkTables fromJson(const Json &json);
    Json toJson() const;

    QList<qint64> mergedTableIds() const { return mergeGroup ? mergeGroup->mergedTableIds : QList<qint64>{}; }
    // The sum of every KOT line's total (else its price) over the running KOTs.
    double grandTotal() const;
    // The name when not empty, else the number ("" for neither).
    QString tableText() const;
    // How long the current occupancy has run, from `reservedOn` to `now`; none when unreadable.
    std::optional<QString> timeSpent(const QDateTime &now = QDateTime::currentDateTime()) const;
    bool isTemp() const { return tableType && tableType->toUpper() == QLatin1String("TEMP"); }
    QString status() const { return tableStatus.toLower(); }
};

struct BulkTableResponse
{
    bool status = false;
    QString message;
    QList<BulkTables> data;

    // "data" must be a list of objects, "status" a flag and "message" text; otherwise JsonTypeError.
    static BulkTableResponse fromJson(const Json &json);
    static BulkTableResponse failed(const QString &message) { return {false, message, {}}; }
};
