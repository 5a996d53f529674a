#pragma once
// Standing milk orders of customers: the record reader, the create and activation rules, and the one
// controller of the subscription screens (list, the subscription opened by id with its history, create,
// activate, suspend, delete). The record and the history shown are bound to the id asked for.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "milk/core/MilkMasterController.h"

#include <QDate>
#include <QDateTime>
#include <QVariantList>

namespace milk::subscription {

// A subscription record (raises JsonTypeError for a value of another kind).
Json readSubscription(const Json &json);
// "Monday" for 1 … "Sunday" for 7; empty otherwise.
QString weekdayName(int day);
// Checks a create body and drops the day keys its frequency does not use; the refusal, or empty.
QString prepareCreate(Json &body, const QDate &today);
// The refusal of activating `subscription` at `now` (an end date before now), or empty.
QString activationRefusal(const Json &subscription, const QDateTime &now);

} // namespace milk::subscription

class SubscriptionController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *list READ list CONSTANT)
    Q_PROPERTY(QObject *selected READ selected CONSTANT)
    // The history of `historyId`; never another subscription's.
    Q_PROPERTY(KeyedRecordModel *history READ historyModel CONSTANT)
    Q_PROPERTY(QString historyId READ historyId NOTIFY historyChanged)
    Q_PROPERTY(bool isLoadingHistory READ isLoadingHistory NOTIFY historyChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    KV_PROPERTY(QString, selectedCustomerType, setSelectedCustomerType, QStringLiteral("ALL"))
    KV_PROPERTY(QString, selectedStatus, setSelectedStatus, QStringLiteral("ALL"))
    KV_PROPERTY(QString, selectedFrequency, setSelectedFrequency, QStringLiteral("ALL"))
    KV_PROPERTY(qint64, selectedProductId, setSelectedProductId, 0)
public:
    explicit SubscriptionController(QObject *parent = nullptr);
    explicit SubscriptionController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    PagedListModel *list() const { return m_list; }
    MilkRecordSlot *selected() const { return m_selected; }
    QVariantList history() const { return json::toVariant(m_history).toList(); }
    KeyedRecordModel *historyModel() { return &m_historyModel; }
    QString historyId() const { return m_historyId; }
    bool isLoadingHistory() const { return m_loadingHistory; }
    bool isSaving() const { return m_saving; }
    // The time the rules compare with (tests set it).
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); }

    QCoro::Task<> getSubscriptions();
    QCoro::Task<bool> getSubscriptionById(QString id);
    QCoro::Task<bool> createSubscription(Json body);
    QCoro::Task<bool> activateSubscription(QString id);
    QCoro::Task<bool> suspendSubscription(QString id);
    QCoro::Task<bool> deleteSubscription(QString id);
    QCoro::Task<> loadSubscriptionHistory(QString id);

    Q_INVOKABLE void applyFilters();
    Q_INVOKABLE void clearFilters();
    Q_INVOKABLE void open(const QString &id);
    Q_INVOKABLE void loadHistory(const QString &id);
    Q_INVOKABLE QString weekday(int day) const { return milk::subscription::weekdayName(day); }
    // Runs "create", "activate", "suspend" or "delete"; the answer comes as actionFinished. A tap while
    // another save runs is ignored.
    Q_INVOKABLE void run(const QString &action, const QString &id, const QVariant &input = {});

Q_SIGNALS:
    void historyChanged();
    void isSavingChanged();
    void actionFinished(const QString &action, const QString &id, bool ok);

private:
    QCoro::Task<std::optional<Json>> fetchSubscription(QString id);
    // The loaded subscription of `id`, or none after the refusal toast.
    std::optional<Json> held(const QString &id) const;
    QCoro::Task<bool> change(QString operation, QString id, QString success, QString failure);

    PagedListModel *m_list;
    MilkRecordSlot *m_selected;
    Json m_history = Json::array();
    QString m_historyId;
    bool m_loadingHistory = false;
    quint64 m_historyGeneration = 0;
    bool m_saving = false;
    std::function<QDateTime()> m_now;
    KeyedRecordModel m_historyModel;
};
