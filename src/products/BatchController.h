#pragma once
// The batches of one product or variant, the store's soon-expiring batches, and the new-batch form
// with its date rules. One app-wide instance serves the batch list, the product editor's batch section
// and the home screen's expiry list.

#include "catalog/Batch.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <utility>

class BatchController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found in the registry")
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(bool, isLoadingExpiring, setIsLoadingExpiring, false)
    KV_READONLY_PROPERTY(bool, isCreating, setIsCreating, false)
    // The last read of the list failed (what was shown before is kept).
    KV_READONLY_PROPERTY(bool, batchesLoadFailed, setBatchesLoadFailed, false)
    KV_READONLY_PROPERTY(bool, expiringLoadFailed, setExpiringLoadFailed, false)
    // The form.
    KV_PROPERTY(QString, batchNumberText, setBatchNumberText, {})
    KV_READONLY_PROPERTY(QString, manufacturingDateText, setManufacturingDateText, {})
    KV_READONLY_PROPERTY(QString, expiryDateText, setExpiryDateText, {})
    KV_PROPERTY(QString, purchasePriceText, setPurchasePriceText, {})
    KV_PROPERTY(QString, initialQuantityText, setInitialQuantityText, {})
    // The batches read, those expiring, those with stock left and those the list's filter shows, each kept by
    // the batch's id: a batch whose stock changed changes its own row.
    Q_PROPERTY(KeyedRecordModel *batches READ batchRows CONSTANT)
    Q_PROPERTY(KeyedRecordModel *expiringBatches READ expiringRows CONSTANT)
    Q_PROPERTY(KeyedRecordModel *availableBatches READ availableRows CONSTANT)
    Q_PROPERTY(KeyedRecordModel *shownBatches READ shownRows CONSTANT)
    // The list screen's filter ("all", "available", "expiringSoon", "expired").
    KV_PROPERTY(QString, listFilter, setListFilter, QStringLiteral("all"))
    Q_PROPERTY(int expiredBatchesCount READ expiredBatchesCount NOTIFY batchesChanged)
    Q_PROPERTY(double totalAvailableQuantity READ totalAvailableQuantity NOTIFY batchesChanged)
public:
    explicit BatchController(QObject *parent = nullptr);
    static BatchController *ensureRegistered();
    void onInit();

    const QList<Batch> &batches() const { return m_batches; }
    const QList<Batch> &expiringBatches() const { return m_expiring; }
    QList<Batch> availableBatches() const;
    int expiredBatchesCount() const;
    double totalAvailableQuantity() const;

    std::optional<QDateTime> selectedManufacturingDate() const { return m_mfg; }
    std::optional<QDateTime> selectedExpiryDate() const { return m_expiry; }

    QCoro::Task<> fetchBatchesByProduct(qint64 productId, std::optional<qint64> variantId = std::nullopt);
    QCoro::Task<> fetchExpiringBatches();
    // Empty on any failure.
    QCoro::Task<QList<BatchHistoryItem>> getBatchHistory(qint64 batchId);
    QCoro::Task<std::optional<Batch>> createBatch(qint64 productId, std::optional<qint64> variantId,
                                                  double initialQuantity);
    // The first broken form rule's message, or none.
    std::optional<QString> validateBatchInputs() const;
    Q_INVOKABLE void clearBatchForm();

    // Date rules: a manufacturing date after the chosen expiry date is refused (and cleared); an expiry
    // date before the chosen manufacturing date keeps the previous expiry date.
    Q_INVOKABLE void pickManufacturingDate(const QDateTime &date);
    Q_INVOKABLE void pickExpiryDate(const QDateTime &date);
    // Ask the screen for a date picker (datePickerRequested).
    Q_INVOKABLE void selectManufacturingDate();
    Q_INVOKABLE void selectExpiryDate();

    // The batch target: the variant only when the product keeps stock per variant.
    static std::optional<qint64> targetVariant(bool isProductWiseStock, std::optional<qint64> variantId);
    // A batch as the screens read it.
    static QVariantMap batchView(const Batch &b);
    // The list screen's filter ("all", "available", "expiringSoon", "expired").
    static QList<Batch> filtered(const QList<Batch> &batches, const QString &filter);
    static QString emptyText(const QString &filter);

    // QML forms (started without waiting; `created`, `historyReady` follow).
    Q_INVOKABLE void loadBatches(qint64 productId, const QVariant &variantId = {});
    Q_INVOKABLE void loadExpiringBatches();
    Q_INVOKABLE void loadHistory(qint64 batchId);
    // False (with "Please enter valid quantity") when the initial quantity is not above 0.
    Q_INVOKABLE bool submitCreate(qint64 productId, const QVariant &variantId);
    Q_INVOKABLE QVariantList filteredBatches(const QString &filter) const;
    Q_INVOKABLE QString emptyTextFor(const QString &filter) const { return emptyText(filter); }
    // {"quantity"} of a valid stock change for a batch, or a toast and {} .
    Q_INVOKABLE bool checkStockChange(const QString &quantity) const;
    Q_INVOKABLE static QVariantMap historyRow(const QVariantMap &item);

    QVariantList batchesView() const;
    QVariantList expiringView() const;
    QVariantList availableView() const;
    KeyedRecordModel *batchRows() { return &m_batchRows; }
    KeyedRecordModel *expiringRows() { return &m_expiringRows; }
    KeyedRecordModel *availableRows() { return &m_availableRows; }
    KeyedRecordModel *shownRows() { return &m_shownRows; }

Q_SIGNALS:
    void batchesChanged();
    void expiringBatchesChanged();
    void created(bool ok);
    void historyReady(qint64 batchId, const QVariantList &items);
    void datePickerRequested(const QString &kind, const QString &helpText, const QDateTime &firstDate,
                             const QDateTime &lastDate, const QDateTime &initialDate);

private:
    KeyedRecordModel m_batchRows, m_expiringRows, m_availableRows, m_shownRows;
    // The product and variant whose batches m_batches holds.
    using BatchOwner = std::pair<qint64, std::optional<qint64>>;
    QList<Batch> m_batches;
    std::optional<BatchOwner> m_batchesOwner;
    QList<Batch> m_expiring;
    std::optional<QDateTime> m_mfg;
    std::optional<QDateTime> m_expiry;
};
