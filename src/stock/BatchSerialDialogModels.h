#pragma once
// The state and rules behind the combined batch and serial dialog and its two panels. The QML files draw
// them; everything they decide lives here.

#include "catalog/Batch.h"
#include "core/KeyedRecordModel.h"
#include "stock/BatchSelectionService.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class Timer;

// {"batchId", "batchNumber", "expiryDate", "manufacturingDate", "serialNumbers"}, absent fields left out.
QVariantMap selectionResultToMap(const BatchSelectionResult &r);
BatchSelectionResult selectionResultFromMap(const QVariantMap &map);

class CombinedBatchSerialState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int quantity MEMBER m_quantity NOTIFY inputsChanged)
    Q_PROPERTY(bool allowBatchSelection MEMBER m_allowBatch NOTIFY inputsChanged)
    Q_PROPERTY(bool requiresSerialNumber MEMBER m_requiresSerial NOTIFY inputsChanged)
    Q_PROPERTY(QString productName MEMBER m_productName NOTIFY inputsChanged)
    Q_PROPERTY(int currentStep READ currentStep NOTIFY changed)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    Q_PROPERTY(bool isVerificationComplete READ isVerificationComplete NOTIFY changed)
    Q_PROPERTY(bool batchChosen READ batchChosen NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QVariantMap selectedBatch READ selectedBatchMap NOTIFY changed)
    Q_PROPERTY(QVariantMap finalResult READ finalResultMap NOTIFY changed)
    Q_PROPERTY(QVariantMap verificationChecklist READ checklist NOTIFY changed)
    // The checklist items shown for the final result, kept by key: {key, title, description, checked}; a
    // check ticked changes its own row.
    Q_PROPERTY(KeyedRecordModel *checks READ checkRows CONSTANT)
public:
    explicit CombinedBatchSerialState(QObject *parent = nullptr);

    int currentStep() const { return m_step; }
    bool isProcessing() const { return m_processing; }
    bool batchChosen() const { return m_selectedBatch.batchId.has_value(); }
    bool canConfirm() const;
    bool isVerificationComplete() const;
    QString title() const;
    QString hint() const;
    QVariantMap selectedBatchMap() const { return selectionResultToMap(m_selectedBatch); }
    BatchSelectionResult finalResult() const;
    QVariantMap finalResultMap() const { return selectionResultToMap(finalResult()); }
    QVariantMap checklist() const { return m_checklist; }
    QVariantList checks() const;
    KeyedRecordModel *checkRows() { return &m_checkRows; }

    Q_INVOKABLE void onBatchSelected(const QVariantMap &result);
    Q_INVOKABLE void onSerialSelected(const QVariantMap &result);
    Q_INVOKABLE void handleConfirm();
    Q_INVOKABLE void toggleCheck(const QString &key);
    Q_INVOKABLE void setCheck(const QString &key, bool value);
    Q_INVOKABLE void handleVerified();
    Q_INVOKABLE void handleBackToSelection();

    // Red for past or at most 5 whole days away, orange up to 30, green beyond.
    Q_INVOKABLE static QString expiryColor(const QDateTime &expiry);
    // 5/3/2025
    Q_INVOKABLE static QString formatDate(const QDateTime &date);

Q_SIGNALS:
    void inputsChanged();
    void changed();
    // The dialog closes with this result.
    void finished(const QVariantMap &result);

private:
    int m_quantity = 0;
    bool m_allowBatch = false;
    bool m_requiresSerial = false;
    QString m_productName;
    int m_step = 0;
    bool m_processing = false;
    BatchSelectionResult m_selectedBatch;
    BatchSelectionResult m_selection;
    QVariantMap m_checklist;
    KeyedRecordModel m_checkRows;
};

// The batch list panel: loads the available batches, sorts them earliest expiry first and chooses the
// first one that is not expired by itself.
class BatchListSelector : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int productId MEMBER m_productId NOTIFY inputsChanged)
    Q_PROPERTY(QVariant variantId MEMBER m_variantId NOTIFY inputsChanged)
    // The shown batches, kept by id: a choice changes the rows it marks.
    Q_PROPERTY(KeyedRecordModel *batches READ batchRows CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QVariant selectedBatchId READ selectedBatchId NOTIFY changed)
    Q_PROPERTY(QVariant autoSelectedBatchId READ autoSelectedBatchId NOTIFY changed)
public:
    static constexpr int kFirstLoadLimitMs = 30'000;
    explicit BatchListSelector(QObject *parent = nullptr);
    ~BatchListSelector() override;

    // Every loaded batch that is shown (not expired), as display maps.
    QVariantList batches() const;
    KeyedRecordModel *batchRows() { return &m_batchRows; }
    bool isLoading() const { return m_loading; }
    QString errorMessage() const { return m_error; }
    QVariant selectedBatchId() const;
    QVariant autoSelectedBatchId() const;

    // Starts the first load and its 30-second limit.
    Q_INVOKABLE void start();
    Q_INVOKABLE void loadBatches(bool retry = false);
    Q_INVOKABLE void handleBatchSelection(int index);

    // The load's outcome (also used by tests without a server).
    void applyBatches(QList<Batch> list);

    // "Available: " quantity form: 5 -> "5.0", 2.5 -> "2.5".
    static QString quantityText(double v);

Q_SIGNALS:
    void inputsChanged();
    void changed();
    void batchSelected(const QVariantMap &result);

private:
    QCoro::Task<> load(bool retry);
    void report(const Batch &b);

    int m_productId = 0;
    QVariant m_variantId;
    QList<Batch> m_all;
    bool m_loading = true;
    QString m_error;
    std::optional<Batch> m_selected;
    std::optional<Batch> m_auto;
    Timer *m_limit = nullptr;
    KeyedRecordModel m_batchRows;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The serial list panel: the available serial numbers of the batch (or product), the chosen ones in order,
// typed serial numbers checked by the server, and unlinking from the batch.
class SerialListSelector : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int productId MEMBER m_productId NOTIFY inputsChanged)
    Q_PROPERTY(QVariant variantId MEMBER m_variantId NOTIFY inputsChanged)
    Q_PROPERTY(int quantity MEMBER m_quantity NOTIFY inputsChanged)
    // The available serial numbers, kept by serial number: a tap changes the rows it marks.
    Q_PROPERTY(KeyedRecordModel *availableSerials READ serialRows CONSTANT)
    Q_PROPERTY(QStringList selectedSerials READ selectedSerials NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool isValidating READ isValidating NOTIFY changed)
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY changed)
    Q_PROPERTY(bool hasBatch READ hasBatch NOTIFY changed)
    Q_PROPERTY(bool limitReached READ limitReached NOTIFY changed)
    Q_PROPERTY(QString batchNumber READ batchNumber NOTIFY changed)
public:
    explicit SerialListSelector(QObject *parent = nullptr);
    ~SerialListSelector() override;

    QVariantList availableSerials() const;
    KeyedRecordModel *serialRows() { return &m_serialRows; }
    QStringList selectedSerials() const { return m_selected; }
    bool isLoading() const { return m_loading; }
    QString errorMessage() const { return m_error; }
    bool isValidating() const { return m_validating; }
    bool isEnabled() const { return m_enabled; }
    bool hasBatch() const { return m_batchId.isValid() && !m_batchId.isNull() && !m_batchNumber.isEmpty(); }
    bool limitReached() const { return m_selected.size() >= m_quantity; }
    QString batchNumber() const { return m_batchNumber; }

    // The dialog's inputs; a change of batch empties the selection (and reports it) and loads again.
    Q_INVOKABLE void setInputs(const QVariant &batchId, const QString &batchNumber, bool enabled);
    Q_INVOKABLE void loadSerialNumbers();
    // A tap on a row: adds or removes it (a disabled row does nothing).
    Q_INVOKABLE void toggleSerial(const QString &serial);
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE void validateAndAddSerial(const QString &typed);
    Q_INVOKABLE void unlinkSerial(int serialId, const QString &serial);

    void applySerials(QList<SerialAvailability> list);

Q_SIGNALS:
    void inputsChanged();
    void changed();
    void serialSelected(const QVariantMap &result);
    // The typed serial number is not valid ("Invalid Serial Number" dialog).
    void validationFailed(const QString &serial, const QString &message);
    // It belongs to another batch, or to none ("Batch Mismatch" dialog).
    void batchMismatch(const QString &serial, const QString &belongsTo, bool serialHasBatch);
    // A typed serial number was accepted (the entry field is cleared).
    void serialAccepted(const QString &serial);

private:
    void notifyParent();
    QCoro::Task<> load();
    QCoro::Task<> validate(QString serial);
    QCoro::Task<> unlink(int serialId, QString serial);
    std::optional<qint64> optId(const QVariant &v) const;

    int m_productId = 0;
    QVariant m_variantId;
    QVariant m_batchId;
    QString m_batchNumber;
    int m_quantity = 0;
    bool m_enabled = false;
    bool m_started = false;
    QList<SerialAvailability> m_available;
    QStringList m_selected;
    bool m_loading = true;
    QString m_error;
    bool m_validating = false;
    KeyedRecordModel m_serialRows;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Small rules the product editor sections and the batch dialogs share.
class StockUi : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // "expired", "expiringSoon", "fresh", or "" without a date.
    Q_INVOKABLE static QString expiryState(const QDateTime &expiry);
    // 05/03/2025
    Q_INVOKABLE static QString formatTwoDigitDate(const QDateTime &date);
    // 2025-03-05
    Q_INVOKABLE static QString formatYmd(const QDateTime &date);
    // "1 expired, 2 expiring soon" / "2 expiring soon" over a list of batch maps with "expiryDate".
    Q_INVOKABLE static QString expiringAlertText(const QVariantList &batches);
    // The whole months of the warranty field; 12 when the text is not a whole number.
    Q_INVOKABLE static int warrantyMonths(const QString &text);
    // The "Initial Quantity" field's own check ("" when fine).
    Q_INVOKABLE static QString quantityCheck(const QString &text);
    // "" for a serial's purchase price of 0 or more (or none), else why not, naming the field.
    Q_INVOKABLE static QString serialPriceCheck(const QString &text);
    // The values of the add-batch dialog, or an empty map while it must stay open.
    Q_INVOKABLE static QVariantMap addBatchValues(const QString &batchNumber, const QString &manufacturing,
                                                  const QString &expiry, const QString &quantity,
                                                  const QString &purchasePrice);
    // The values of the add-serial dialog, or an empty map when the serial number is empty.
    Q_INVOKABLE static QVariantMap addSerialValues(const QString &serial, const QString &imei, const QString &mac,
                                                   const QString &purchasePrice);
    // 5/3/2025
    Q_INVOKABLE static QString formatDate(const QDateTime &date) { return CombinedBatchSerialState::formatDate(date); }
    Q_INVOKABLE static QString expiryColor(const QDateTime &expiry)
    {
        return CombinedBatchSerialState::expiryColor(expiry);
    }
    // The error dialog of the sale-time batch and serial flow: its title and whether it offers "Retry".
    Q_INVOKABLE static QString errorTitle(const QString &code);
    Q_INVOKABLE static bool errorOffersRetry(const QString &code);
    // The available batches (quantity above 0, not expired) of a list of batch maps, in order.
    Q_INVOKABLE static QVariantList availableBatches(const QVariantList &batches);
};
