#pragma once
// Factory-gate pickups: a dispatch in "PARTNER_PICKUP" mode is collected by each partner at the gate and
// closed by an acknowledgement (the partner's own screen, or the factory's counter for one partner), then
// verified by the factory, which may record a gate payment. The readers and bodies are free functions of
// `milk::pickup` (tables for the tests); `PickupController` is the state behind the queue, the partner's
// list and the acknowledgement screen.
//
// The queue is the factory side's (owner or admin); the list is the partner's own (a partner-side user
// without a partner id is refused). Loads supersede each other: only the latest filters' answer shows.
// The acknowledged dispatch is the one whose id was asked for, read by this controller.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "milk/core/MilkMasterController.h"

#include <QImage>
#include <QPointer>
#include <QVariantMap>
#include <optional>

class QTimer;

namespace milk::pickup {

// The records; never raise: the first value of the wrong kind ends the reading (logged) and the fields
// read before it are kept ("partial": true).
Json readPickup(const Json &json);
Json readItem(const Json &json);

// "ACCEPTABLE" for 2..8 °C (both ends), "WARNING" outside, "UNKNOWN" for no number.
QString temperatureStatus(double celsius);
QString temperatureColor(const QString &status);
// Whether any item's received quantity (by dispatch item id) differs from its dispatched one by > 0.01.
bool quantityMismatch(const Json &dispatchItems, const QVariantMap &received);
// The lines of one partner (lines without a partner id stay): a partner acknowledges only its own.
Json ownLines(const Json &dispatchItems, qint64 partnerId);
// The rupees a partner pays at the gate: quantity × productPrice over the items that have both.
double expectedGateAmount(const Json &dispatchItems);

// The queue's rows: data itself when a list; of an object the first non-null of "data", "rows", "items"
// when a list; otherwise none.
std::vector<Json> queueRows(const Json &data);

struct Form
{
    double temperature = 0.0;
    QString photoUrl;
    QString paymentMethod = QStringLiteral("CREDIT");
    double gatePaymentAmount = 0.0;
    QString gatePaymentMethod = QStringLiteral("CASH");
    QString gatePaymentReceipt;
    QVariantMap received;
    qint64 cratesGiven = 0, cratesReturned = 0;
};
// The partner's acknowledgement of `dispatch` (its items' received quantities as the form holds them).
Json partnerBody(const QString &storeId, const Json &dispatch, qint64 partnerId, const Form &form);

struct Counter
{
    QString dispatchId;
    qint64 partnerId = 0;
    QString paymentMethod;
    std::optional<double> gatePaymentAmount;
    QString gatePaymentMethod, gatePaymentReceipt;
    std::optional<qint64> cratesGiven, cratesReturned;
};
// The counter's acknowledgement for one partner; none (with the refusal) when it may not be sent.
std::optional<Json> counterBody(const QString &storeId, const Counter &c, QString *refusal = nullptr);
// The gate payment; "receiptNumber" only when given (trimmed).
Json gatePaymentBody(const QString &storeId, double amount, const QString &method, const QString &receipt);

// The text of a QR code in the picture; empty when there is none.
QString decodeQr(const QImage &image);

} // namespace milk::pickup

class PickupController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(KeyedRecordModel *pickups READ pickupsModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *pickupQueue READ queueModel CONSTANT)
    Q_PROPERTY(QVariantMap dispatchForAcknowledgment READ dispatchForAcknowledgment NOTIFY dispatchChanged)
    Q_PROPERTY(bool hasDispatch READ hasDispatch NOTIFY dispatchChanged)
    Q_PROPERTY(double expectedGateAmount READ expectedGateAmount NOTIFY dispatchChanged)
    Q_PROPERTY(bool isDispatchLoading READ isDispatchLoading NOTIFY dispatchChanged)
    KV_READONLY_PROPERTY(bool, isSubmitting, setIsSubmitting, false)
    KV_READONLY_PROPERTY(bool, isVerifying, setIsVerifying, false)
    KV_READONLY_PROPERTY(bool, isUploading, setIsUploading, false)
    KV_PROPERTY(QString, statusFilter, setStatusFilter, QStringLiteral("ALL"))
    KV_PROPERTY(QString, dateFilter, setDateFilter, QString())
    KV_PROPERTY(QString, searchQuery, setSearchQuery, QString())
    // The acknowledgement form.
    KV_PROPERTY(double, temperature, setTemperature, 0.0)
    KV_PROPERTY(QString, photoUrl, setPhotoUrl, QString())
    KV_PROPERTY(QString, paymentMethod, setPaymentMethod, QStringLiteral("CREDIT"))
    KV_PROPERTY(double, gatePaymentAmount, setGatePaymentAmount, 0.0)
    KV_PROPERTY(QString, gatePaymentMethod, setGatePaymentMethod, QStringLiteral("CASH"))
    KV_PROPERTY(QString, gatePaymentReceipt, setGatePaymentReceipt, QString())
    KV_PROPERTY(int, cratesGiven, setCratesGiven, 0)
    KV_PROPERTY(int, cratesReturned, setCratesReturned, 0)
    Q_PROPERTY(QVariantMap receivedQuantities READ receivedQuantities NOTIFY receivedChanged)
    Q_PROPERTY(bool quantityMismatch READ hasQuantityMismatch NOTIFY receivedChanged)
public:
    static constexpr const char *kNoPartner = "Partner ID not found";
    static constexpr const char *kNotFactory = "Only the factory can see the pickup queue";
    static constexpr int kSearchPauseMs = 350;

    explicit PickupController(QObject *parent = nullptr);
    explicit PickupController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    QVariantList pickups() const { return json::toVariant(m_pickups).toList(); }
    QVariantList pickupQueue() const { return json::toVariant(m_queue).toList(); }
    KeyedRecordModel *pickupsModel() { return &m_pickupsModel; }
    KeyedRecordModel *queueModel() { return &m_queueModel; }
    QVariantMap dispatchForAcknowledgment() const;
    bool hasDispatch() const { return m_dispatch.has_value(); }
    double expectedGateAmount() const;
    bool isDispatchLoading() const { return m_dispatchLoading; }
    QVariantMap receivedQuantities() const { return m_received; }

    QCoro::Task<> getPickups(bool refresh = true);
    QCoro::Task<> getPickupQueue(bool refresh = true);
    QCoro::Task<bool> loadDispatchForAcknowledgment(QString dispatchId);
    QCoro::Task<bool> acknowledgePickup();
    QCoro::Task<bool> acknowledgePickupAtCounter(milk::pickup::Counter counter);
    QCoro::Task<bool> verifyPickup(QString pickupId);
    QCoro::Task<bool> recordGatePayment(QString pickupId, QString method, QString receipt, double amount);

    Q_INVOKABLE void reloadPickups() { detachLoad(getPickups(true)); }
    Q_INVOKABLE void reloadQueue() { detachLoad(getPickupQueue(true)); }
    // A keystroke's reload: once, after a pause in typing, with the filters as they are then.
    Q_INVOKABLE void reloadSoon(bool queue);
    Q_INVOKABLE void loadDispatch(const QString &dispatchId);
    Q_INVOKABLE void setQuantityReceived(const QString &dispatchItemId, double quantity);
    Q_INVOKABLE bool hasQuantityMismatch() const;
    Q_INVOKABLE QString getTemperatureStatus() const { return milk::pickup::temperatureStatus(temperature()); }
    Q_INVOKABLE QString getTemperatureColor() const;
    Q_INVOKABLE static QString temperatureTone(double celsius);
    Q_INVOKABLE void resetAcknowledgmentForm();
    // The screens' actions; each answers with its finished signal.
    Q_INVOKABLE void acknowledge();
    Q_INVOKABLE void acknowledgeAtCounter(const QVariantMap &input);
    Q_INVOKABLE void verify(const QString &pickupId);
    Q_INVOKABLE void recordPayment(const QString &pickupId, const QString &method, const QString &receipt, double amount);
    // The GRN the server made for a pickup, opened on its detail screen ("GRN not found for this pickup").
    Q_INVOKABLE void openGrn(const QString &pickupId);
    // Uploads the evidence photo; its address becomes `photoUrl` (a failed upload keeps the earlier one).
    Q_INVOKABLE void uploadPhoto(const QString &path);
    // The QR code of a picture file; empty (after the toast) when it holds none.
    Q_INVOKABLE QString scanImage(const QUrl &file);
    // Whether the scan can use a camera (else it reads a picture file).
    Q_INVOKABLE bool cameraPresent() const;

Q_SIGNALS:
    void pickupsChanged();
    void pickupQueueChanged();
    void dispatchChanged();
    void receivedChanged();
    void acknowledged(bool ok);
    void counterFinished(bool ok);
    void verifyFinished(bool ok);
    void paymentFinished(bool ok);

private:
    // A write's end: a failure becomes the error text and a toast (worded as `shown` when given) and false;
    // success toasts `doneKey`'s text and is true.
    bool writeEnded(const std::optional<QString> &failed, const char *doneKey, const QString &shown = QString());
    template <class T> void detachLoad(QCoro::Task<T> task);
    // A list load's start and end (the pickups' and the queue's): its number, a later load superseding it,
    // the list emptied first on a refresh; at the end false when it was superseded or failed (the failure
    // shown, and toasted when asked).
    quint64 beginLoad(Json &list, quint64 &latest, bool refresh, void (PickupController::*changed)());
    bool endLoad(quint64 generation, quint64 latest, const QString &failure, bool toastIt);
    std::optional<QString> storeId() const;
    bool partnerSide() const;

    Json m_pickups = Json::array();
    Json m_queue = Json::array();
    quint64 m_pickupsGeneration = 0, m_queueGeneration = 0, m_dispatchGeneration = 0;
    std::optional<Json> m_dispatch;
    QString m_dispatchFor;
    bool m_dispatchLoading = false;
    QVariantMap m_received;
    QTimer *m_searchTimer = nullptr;
    bool m_searchQueue = false;
    KeyedRecordModel m_pickupsModel;
    KeyedRecordModel m_queueModel;
};
