/*
 * Holds what the crate screens show and starts the calls that fill it. The load and update methods
 * are coroutines: each raises its loading flag, clears its error text, awaits the repository, then
 * stores the answer and emits the matching signal, or sets the error text. The invokables start
 * those coroutines without waiting, so QML learns of results through properties and signals.
 * Asking for the ledger of another partner clears the old figures before the new load, and a token
 * keeps a late answer from overwriting a newer one.
 */
#pragma once
// The returnable-crate ledger: the policy, the aging report, the stock and the partners' balances.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "milk/core/MilkMasterController.h"
#include "milk/core/UserAccess.h"
#include "milk/stock/MilkStock.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

class CrateController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap policy READ policy NOTIFY policyChanged)
    Q_PROPERTY(bool hasPolicy READ hasPolicy NOTIFY policyChanged)
    Q_PROPERTY(QVariantMap ledger READ ledger NOTIFY ledgerChanged)
    Q_PROPERTY(bool hasLedger READ hasLedger NOTIFY ledgerChanged)
    Q_PROPERTY(QString ledgerPartnerId READ ledgerPartnerId NOTIFY ledgerChanged)
    Q_PROPERTY(KeyedRecordModel *transactions READ transactionsModel CONSTANT)
    Q_PROPERTY(QVariantMap agingReport READ agingReport NOTIFY agingChanged)
    Q_PROPERTY(bool hasAging READ hasAging NOTIFY agingChanged)
    Q_PROPERTY(bool isFactorySide READ isFactorySide NOTIFY accessChanged)
    Q_PROPERTY(QString hubFace READ hubFace NOTIFY accessChanged)
    Q_PROPERTY(QString currentPartnerId READ currentPartnerId NOTIFY accessChanged)
    KV_READONLY_PROPERTY(bool, isPolicyLoading, setIsPolicyLoading, false)
    KV_READONLY_PROPERTY(QString, policyError, setPolicyError, QString())
    KV_READONLY_PROPERTY(bool, isLedgerLoading, setIsLedgerLoading, false)
    KV_READONLY_PROPERTY(QString, ledgerError, setLedgerError, QString())
    KV_READONLY_PROPERTY(bool, isTransactionsLoading, setIsTransactionsLoading, false)
    KV_READONLY_PROPERTY(QString, transactionsError, setTransactionsError, QString())
    KV_READONLY_PROPERTY(bool, isAgingLoading, setIsAgingLoading, false)
    KV_READONLY_PROPERTY(QString, agingError, setAgingError, QString())
    KV_PROPERTY(bool, autoChargeEligibleOnly, setAutoChargeEligibleOnly, false)
    KV_READONLY_PROPERTY(int, availableQuantity, setAvailableQuantity, 0)
    KV_READONLY_PROPERTY(int, distributed, setDistributed, 0)
    KV_READONLY_PROPERTY(int, totalInCirculation, setTotalInCirculation, 0)
    KV_READONLY_PROPERTY(bool, isInventoryLoading, setIsInventoryLoading, false)
    KV_READONLY_PROPERTY(QString, inventoryError, setInventoryError, QString())
public:
    explicit CrateController(QObject *parent = nullptr);
    // Wires the models and signals like the other constructor, but works on the repository given.
    explicit CrateController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit() {}

    // An empty map means no policy is held; hasPolicy tells that apart without looking into the
    // map. The ledger and aging getters work the same way.
    QVariantMap policy() const { return m_policy ? json::toVariant(*m_policy).toMap() : QVariantMap(); }
    bool hasPolicy() const { return m_policy.has_value(); }
    QVariantMap ledger() const { return m_ledger ? json::toVariant(*m_ledger).toMap() : QVariantMap(); }
    bool hasLedger() const { return m_ledger.has_value(); }
    // Set as soon as a ledger is asked for, so it can name a partner while hasLedger is still
    // false. Text keeps all digits of a 64-bit id, which a QML number, being a double, may not.
    QString ledgerPartnerId() const { return m_ledgerFor ? QString::number(*m_ledgerFor) : QString(); }
    QVariantList transactions() const { return json::toVariant(m_transactions).toList(); }
    // Points at a member, so the controller owns it and callers must not delete it.
    KeyedRecordModel *transactionsModel() { return &m_transactionsModel; }
    QVariantMap agingReport() const { return m_aging ? json::toVariant(*m_aging).toMap() : QVariantMap(); }
    bool hasAging() const { return m_aging.has_value(); }
    bool isFactorySide() const;
    QString hubFace() const;
    QString currentPartnerId() const;

    QCoro::Task<> getPolicy();
    QCoro::Task<bool> updatePolicy(Json policy);
    // The ledger of this partner from now on: another partner's figures are dropped at once.
    QCoro::Task<> getLedger(qint64 partnerId);
    // Without a partner the request carries no partner filter.
    QCoro::Task<> getTransactions(std::optional<qint64> partnerId = std::nullopt);
    QCoro::Task<bool> createTransaction(Json body);
    QCoro::Task<> getAgingReport();
    QCoro::Task<> getCrateInventory();
    // Returns false at once, with no request and no message, when the quantity is zero or less.
    QCoro::Task<bool> receiveCrateStock(int quantity, QString reason);

    Q_INVOKABLE void loadPolicy();
    // The owner hub's loads: the policy first, then the aging report and the stock (and the selected
    // partner's ledger and movements; on opening, the partner list) together.
    Q_INVOKABLE void loadOwnerHub(bool opening, const QVariant &selectedPartnerId);
    // After the policy screen closes: the policy, then the aging report.
    Q_INVOKABLE void reloadAfterPolicy();
    Q_INVOKABLE void savePolicy(const QVariantMap &policy);
    Q_INVOKABLE void loadLedger(const QVariant &partnerId);
    Q_INVOKABLE void loadAging();
    Q_INVOKABLE void loadInventory();
    Q_INVOKABLE void addStock(const QString &quantity, const QString &reason);
    // Checks the form; sends the movement or toasts the refusal. The outcome comes as transactionFinished.
    Q_INVOKABLE void record(const QVariant &partnerId, const QString &type, const QString &quantity,
                            const QString &reason, const QString &referenceId, const QString &date);

Q_SIGNALS:
    void accessChanged();
    void policyChanged();
    void ledgerChanged();
    // Feeds the transactions model, which is tied to this signal, so emit it after replacing
    // m_transactions.
    void transactionsChanged();
    void agingChanged();
    void policySaved(bool ok);
    void transactionFinished(bool ok);

private:
    // After a successful save this is the policy as it was sent, not one read back from the
    // server.
    std::optional<Json> m_policy;
    std::optional<Json> m_ledger;
    // The partner m_ledger belongs to; change it together with clearing m_ledger, or one partner's
    // figures appear under another's id.
    std::optional<qint64> m_ledgerFor;
    // Raised by each ledger load; an answer whose number is no longer the current one is
    // discarded.
    quint64 m_ledgerToken = 0;
    Json m_transactions = Json::array();
    KeyedRecordModel m_transactionsModel;
    std::optional<Json> m_aging;
};
