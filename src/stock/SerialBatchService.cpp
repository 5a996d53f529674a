/*
 * Keeps batch and serial-number rows in the local tables and ties each row's local id to its
 * server id. An added row starts as "pending" under a negative server id made here, and the mark
 * methods later replace that id with the one the server gave. The find methods turn an id of
 * either kind into the local row it names. Reads and adds let a database exception through, while
 * deletes, links and unlinks log it and return false.
 */
#include "stock/SerialBatchService.h"

#include "core/Registry.h"
#include "db/AppDatabase.h"
#include "db/daos/DaoSupport.h"
#include "net/SessionManager.h"

#include <QDebug>
#include <stdexcept>

SerialBatchService::SerialBatchService(AppDatabase &db)
    : m_db(db), m_serials(db), m_batches(db), m_products(db), m_ready(true)
{
}

// Asks the registered session manager first and builds one of its own only when none is
// registered. No selected store and a caught exception both give an empty string, so a caller
// can't tell them apart.
QString SerialBatchService::getCurrentStoreId()
{
    try {
        if (auto *session = Registry::instance().tryFind<SessionManager>())
            return session->getSelectedStoreId().value_or(QString());
        return SessionManager().getSelectedStoreId().value_or(QString());
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Failed to get current store ID: " + QString::fromUtf8(e.what());
    }
    return {};
}

// Negates the clock in milliseconds times 1000, which leaves 1000 ids for each millisecond. The
// sign matters: findIn and LocalRef::localOnly take a negative server id to mean the server
// doesn't know the row yet.
qint64 SerialBatchService::temporaryServerId()
{
    static qint64 last = 0;
    qint64 id = -(QDateTime::currentMSecsSinceEpoch() * 1000);
    // A second call in the same millisecond, or a clock set back, would repeat or overtake an
    // earlier id, so the next one down is taken instead. At millisecond 5 the calls give -5000,
    // -5001, -5002; at millisecond 6, -6000.
    if (last != 0 && id >= last)
        id = last - 1;
    last = id;
    return id;
}

QList<Batch> SerialBatchService::getBatchesForProduct(qint64 productId)
{
    QList<Batch> out;
    for (const BatcheRow &row : m_batches.getBatchesByProduct(productId)) {
        Batch b;
        b.id = row.id;
        b.batchNumber = row.batchNumber;
        b.productId = row.productId;
        b.variantId = row.variantId;
        b.expiryDate = row.expiryDate;
        b.manufacturingDate = row.manufacturingDate;
        b.purchasePrice = row.purchasePrice;
        // The row's total quantity is the model's initial quantity; addBatch stores it under the
        // same pairing.
        b.initialQuantity = row.totalQuantity;
        b.availableQty = row.availableQuantity;
        b.reservedQuantity = row.reservedQuantity;
        b.soldQuantity = row.soldQuantity;
        b.storeId = row.storeId;
        out.append(b);
    }
    return out;
}

QList<SerialNumberRow> SerialBatchService::getSerialNumbersForProduct(qint64 productId)
{
    return m_serials.getSerialNumbersByProduct(productId);
}

qint64 SerialBatchService::addBatch(const QString &batchNumber, qint64 productId, double initialQuantity,
                                    double purchasePrice, std::optional<QDateTime> expiryDate,
                                    std::optional<QDateTime> manufacturingDate)
{
    auto row = BatchesCompanion::insert(temporaryServerId(), batchNumber, productId, getCurrentStoreId());
    if (manufacturingDate)
        row.manufacturingDate = *manufacturingDate;
    // A date that wasn't passed is left as the companion's insert made it, not overwritten here.
    if (expiryDate)
        row.expiryDate = *expiryDate;
    row.purchasePrice = purchasePrice;
    row.totalQuantity = initialQuantity;
    // Nothing of a new batch is sold or reserved yet, so a batch of 50 starts with total 50 and
    // available 50.
    row.availableQuantity = initialQuantity;
    row.syncStatus = QStringLiteral("pending");
    return m_batches.insertBatch(row);
}

// True says only that the DAO raised nothing. Whether a row matched the id isn't reported, and the
// same holds for the other methods here that return bool.
bool SerialBatchService::deleteBatch(qint64 batchId)
{
    try {
        m_batches.deleteBatch(batchId);
        return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Failed to delete batch: " + QString::fromUtf8(e.what());
        return false;
    }
}

qint64 SerialBatchService::addSerialNumber(const QString &serialNumber, qint64 productId, double purchasePrice,
                                           std::optional<QString> imei, std::optional<QString> macAddress)
{
    const QString storeId = getCurrentStoreId();
    // The lookup and the insert below use the same store id, read once, so a number has to be
    // unique within a store but may occur again in another.
    if (m_serials.getSerialNumberByNumber(serialNumber, storeId))
        throw std::runtime_error(
            QStringLiteral("Serial number \"%1\" already exists for this store").arg(serialNumber).toStdString());
    auto row = SerialNumbersCompanion::insert(temporaryServerId(), serialNumber, productId, storeId);
    if (imei)
        row.imei = *imei;
    if (macAddress)
        row.macAddress = *macAddress;
    row.purchasePrice = purchasePrice;
    row.syncStatus = QStringLiteral("pending");
    return m_serials.insertSerialNumber(row);
}

bool SerialBatchService::deleteSerialNumber(qint64 serialId)
{
    try {
        m_serials.deleteSerialNumber(serialId);
        return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Failed to delete serial number: " + QString::fromUtf8(e.what());
        return false;
    }
}

bool SerialBatchService::linkSerialToBatch(qint64 serialId, qint64 batchId)
{
    try {
        m_serials.linkSerialToBatch(serialId, batchId);
        return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Failed to link serial to batch: " + QString::fromUtf8(e.what());
        return false;
    }
}

bool SerialBatchService::unlinkSerialFromBatch(qint64 serialId)
{
    try {
        m_serials.unlinkSerialFromBatch(serialId);
        return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Failed to unlink serial from batch: " + QString::fromUtf8(e.what());
        return false;
    }
}

// Any table name other than "batches" selects serial_numbers; the text only picks between fixed
// statements and never becomes part of the SQL.
std::optional<SerialBatchService::LocalRef> SerialBatchService::findIn(const char *table, qint64 id)
{
    const bool batches = qstrcmp(table, "batches") == 0;
    const QString byServer = batches ? QStringLiteral("SELECT id, server_id FROM batches WHERE server_id = ?")
                                     : QStringLiteral("SELECT id, server_id FROM serial_numbers WHERE server_id = ?");
    const QString byLocal =
        batches ? QStringLiteral("SELECT id, server_id FROM batches WHERE id = ? AND server_id < 0")
                : QStringLiteral("SELECT id, server_id FROM serial_numbers WHERE id = ? AND server_id < 0");
    // Local and server ids can be the same number, so the server id is tried first. With row A
    // (local 3, server 7) and row B (local 7, server -5000), id 7 gives A. A row already synced is
    // never found by its local id, because byLocal asks for a negative server id.
    auto row = dao::selectOne(m_db, byServer, {id});
    if (!row)
        row = dao::selectOne(m_db, byLocal, {id});
    if (!row)
        return std::nullopt;
    return LocalRef{row->toInt(QStringLiteral("id")), row->toInt(QStringLiteral("server_id"))};
}

std::optional<SerialBatchService::LocalRef> SerialBatchService::findBatch(qint64 id)
{
    return findIn("batches", id);
}

std::optional<SerialBatchService::LocalRef> SerialBatchService::findSerialNumber(qint64 id)
{
    return findIn("serial_numbers", id);
}

// Changes the row only while no row holds this server id, so the update can't create a second one
// with it. When one exists, the row keeps its temporary id and its sync status. A failure is
// logged and not passed on.
void SerialBatchService::markSynced(const char *table, qint64 localId, qint64 serverId)
{
    const QString sql =
        qstrcmp(table, "batches") == 0
            ? QStringLiteral("UPDATE batches SET server_id = ?, sync_status = 'synced' WHERE id = ? AND NOT EXISTS "
                             "(SELECT 1 FROM batches WHERE server_id = ?)")
            : QStringLiteral("UPDATE serial_numbers SET server_id = ?, sync_status = 'synced' WHERE id = ? AND NOT "
                             "EXISTS (SELECT 1 FROM serial_numbers WHERE server_id = ?)");
    try {
        // The server id is bound twice, once for the new value and once for the NOT EXISTS test,
        // with the local id between them.
        dao::exec(m_db, sql, {serverId, localId, serverId});
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Could not record the server id: " + QString::fromUtf8(e.what());
    }
}

void SerialBatchService::markBatchSynced(qint64 localId, qint64 serverId)
{
    markSynced("batches", localId, serverId);
}

void SerialBatchService::markSerialNumberSynced(qint64 localId, qint64 serverId)
{
    markSynced("serial_numbers", localId, serverId);
}
