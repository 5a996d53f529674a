#pragma once
// Batches and serial numbers of a product for the serial-number management screen: reads go to the server
// first and fall back to the local tables, adds are saved locally first, and nothing raises: every result
// is an envelope.

#include "db/daos/Rows.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <optional>

class SerialBatchService;

class SerialBatchRepository
{
public:
    explicit SerialBatchRepository(SerialBatchService &service) : m_service(service) {}

    // data: a list of batch JSON objects.
    QCoro::Task<BaseResponse> getBatchesForProduct(qint64 productId);
    // data: a list of serial-number row JSON objects.
    QCoro::Task<BaseResponse> getSerialNumbersForProduct(qint64 productId);
    QCoro::Task<BaseResponse> addBatch(QString batchNumber, qint64 productId, double initialQuantity,
                                       double purchasePrice, std::optional<QDateTime> expiryDate = std::nullopt,
                                       std::optional<QDateTime> manufacturingDate = std::nullopt);
    QCoro::Task<BaseResponse> deleteBatch(qint64 batchId);
    QCoro::Task<BaseResponse> addSerialNumber(QString serialNumber, qint64 productId, double purchasePrice,
                                              std::optional<QString> imei = std::nullopt,
                                              std::optional<QString> macAddress = std::nullopt);
    QCoro::Task<BaseResponse> deleteSerialNumber(qint64 serialId);
    QCoro::Task<BaseResponse> linkSerialToBatch(qint64 serialId, qint64 batchId);
    QCoro::Task<BaseResponse> linkSerialsToBatch(QList<qint64> serialIds, qint64 batchId);
    QCoro::Task<BaseResponse> unlinkSerialFromBatch(qint64 serialId);
    QCoro::Task<BaseResponse> autoGenerateSerialNumbers(qint64 productId, QString prefix, qint64 count);

    // A server serial-number object as a row; raises JsonTypeError on a value of the wrong type.
    static SerialNumberRow serialNumberFromJson(const Json &json);

private:
    enum class SerialOp { Delete, Link, Unlink };
    QCoro::Task<BaseResponse> serialChange(SerialOp op, qint64 serialId, qint64 batchId);
    std::optional<QString> storeId();

    SerialBatchService &m_service;
};
