#pragma once
// The restaurant tables' REST requests: one asynchronous operation per server call (a service; no QML).
// Conduct (net/RequestConduct.h): the list and the count creation give a failed response for every failure;
// edit and delete are requests-only; the rest catch all. Failed envelopes carry an empty "data" list.

#include "core/Json.h"
#include "net/BaseResponse.h"
#include "orders/BulkTableResponse.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class TableRepo
{
public:
    // The selected store's tables, of one category when given.
    QCoro::Task<BulkTableResponse> getStoreTables(std::optional<QString> tableCategoryId = std::nullopt);
    QCoro::Task<BaseResponse> createTable(Json body);
    QCoro::Task<BulkTableResponse> createTableByCount(int count, Json tableCategoryId);
    QCoro::Task<BaseResponse> createTempTable(Json body);
    QCoro::Task<BaseResponse> editTable(BulkTables table, Json body);
    QCoro::Task<BaseResponse> deleteTable(BulkTables table);
    QCoro::Task<BaseResponse> assignTable(BulkTables table, Json body);
    QCoro::Task<BaseResponse> mergeTables(Json mainTableId, QString storeId, Json tableIds);
    QCoro::Task<BaseResponse> unmergeTables(Json groupId, Json mainTableId, QString storeId);
};
