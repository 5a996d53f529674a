#pragma once
// At the sale: which batches and serial numbers of a product can be sold, the check of a typed serial
// number and the unlink of a serial number from its batch. Online only; batch lists are kept for two
// minutes per product and variant, and an older list stands in when the server fails.

#include "catalog/Batch.h"
#include "core/Json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>
#include <optional>
#include <stdexcept>

// A failure with a readable message; its text form is "Exception: " followed by the message.
class BatchSelectionError : public std::runtime_error
{
public:
    explicit BatchSelectionError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The batch list's request ran out of time.
class BatchSelectionTimeout : public BatchSelectionError
{
public:
    using BatchSelectionError::BatchSelectionError;
};

// A reply of a shape the service cannot read (no message of its own).
class BatchSelectionShapeError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// The outcome of a batch and serial choice.
struct BatchSelectionResult
{
    std::optional<qint64> batchId;
    std::optional<QString> batchNumber;
    std::optional<QDateTime> expiryDate;
    std::optional<QDateTime> manufacturingDate;
    std::optional<QStringList> serialNumbers;

    bool hasBatch() const { return batchId && batchNumber && !batchNumber->isEmpty(); }
    bool operator==(const BatchSelectionResult &) const = default;
};

struct SerialAvailability
{
    qint64 id = 0;
    QString serialNumber;
    bool operator==(const SerialAvailability &) const = default;
};

class BatchSelectionService
{
public:
    static constexpr qint64 kCacheMs = 120'000;

    static BatchSelectionService &instance();

    QCoro::Task<QList<Batch>> getAvailableBatches(qint64 productId, std::optional<qint64> variantId = std::nullopt);
    QCoro::Task<QList<SerialAvailability>>
    getAvailableSerialNumbersForProduct(qint64 productId, std::optional<qint64> variantId = std::nullopt,
                                        std::optional<qint64> batchId = std::nullopt);
    QCoro::Task<QList<SerialAvailability>> getAvailableSerialNumbersForBatch(qint64 batchId);
    // The reply's "data" object, unchanged.
    QCoro::Task<Json> validateSerialNumber(qint64 productId, QString serialNumber,
                                           std::optional<qint64> variantId = std::nullopt,
                                           std::optional<qint64> batchId = std::nullopt);
    // False for any refusal or transport failure.
    QCoro::Task<bool> unlinkSerialFromBatch(qint64 serialId);

    static QString cacheKey(qint64 productId, std::optional<qint64> variantId);

private:
    struct CacheEntry
    {
        QList<Batch> data;
        QDateTime timestamp;
    };
    QCoro::Task<QList<Batch>> fetchBatches(qint64 productId, std::optional<qint64> variantId);
    QCoro::Task<QList<SerialAvailability>> fetchSerials(QString path, QVariantMap query, bool productForm);

    QHash<QString, CacheEntry> m_cache;
};
