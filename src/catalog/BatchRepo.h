#pragma once
// REST repository of stock batches: create one, list a product's batches, one batch's history and the
// store's batches that expire within 30 days. Every result arrives as an envelope; nothing raises.

#include "catalog/Batch.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QDateTime>
#include <optional>

struct NewBatch
{
    qint64 productId = 0;
    double initialQuantity = 0;
    std::optional<qint64> variantId;
    std::optional<QString> batchNumber;
    std::optional<QDateTime> expiryDate;
    std::optional<QDateTime> manufacturingDate;
    std::optional<double> purchasePrice;
};

class BatchRepo
{
public:
    // data: the created batch's JSON (Batch::toJson) on success.
    QCoro::Task<BaseResponse> createBatch(NewBatch batch);
    QCoro::Task<BatchResponse> getBatchesByProduct(qint64 productId, std::optional<qint64> variantId = std::nullopt);
    // data: a list of history items' JSON on success.
    QCoro::Task<BaseResponse> getBatchHistory(qint64 batchId);
    QCoro::Task<BatchResponse> getExpiringBatches();
};
