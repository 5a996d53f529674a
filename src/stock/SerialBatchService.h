#pragma once
// The local half of batch and serial-number management: reads and changes the batches and serial_numbers
// tables of one open store database. Rows are found by, and returned with, their local ids.

#include "catalog/Batch.h"
#include "db/daos/BatchDao.h"
#include "db/daos/ProductDao.h"

#include <QDateTime>
#include <QString>
#include <optional>

class AppDatabase;

class SerialBatchService
{
public:
    explicit SerialBatchService(AppDatabase &db);

    bool isReady() const { return m_ready; }

    // Active, not deleted, earliest expiry first, undated last. Raises on a database failure.
    QList<Batch> getBatchesForProduct(qint64 productId);
    // Every row of the product, newest first. Raises on a database failure.
    QList<SerialNumberRow> getSerialNumbersForProduct(qint64 productId);
    // A "pending" row with a temporary negative server id; raises on a duplicate number or a database failure.
    qint64 addBatch(const QString &batchNumber, qint64 productId, double initialQuantity, double purchasePrice,
                    std::optional<QDateTime> expiryDate = std::nullopt,
                    std::optional<QDateTime> manufacturingDate = std::nullopt);
    bool deleteBatch(qint64 batchId);
    // Refuses a number already present (not deleted) in the store; raises then.
    qint64 addSerialNumber(const QString &serialNumber, qint64 productId, double purchasePrice,
                           std::optional<QString> imei = std::nullopt,
                           std::optional<QString> macAddress = std::nullopt);
    bool deleteSerialNumber(qint64 serialId);
    bool linkSerialToBatch(qint64 serialId, qint64 batchId);
    bool unlinkSerialFromBatch(qint64 serialId);

    // The local row an id names: the row holding it as its server id, else an unsynced row (negative
    // server id) holding it as its local id. None when neither exists.
    struct LocalRef
    {
        qint64 localId = 0;
        qint64 serverId = 0;
        bool localOnly() const { return serverId < 0; }
    };
    std::optional<LocalRef> findBatch(qint64 id);
    std::optional<LocalRef> findSerialNumber(qint64 id);
    // Records the id the server gave a row added here.
    void markBatchSynced(qint64 localId, qint64 serverId);
    void markSerialNumberSynced(qint64 localId, qint64 serverId);

    QString getCurrentStoreId();
    // Minus the current time in microseconds, strictly decreasing within the process.
    static qint64 temporaryServerId();

private:
    std::optional<LocalRef> findIn(const char *table, qint64 id);
    void markSynced(const char *table, qint64 localId, qint64 serverId);

    AppDatabase &m_db;
    SerialNumberDao m_serials;
    BatchDao m_batches;
    ProductDao m_products;
    bool m_ready = false;
};
