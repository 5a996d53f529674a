#pragma once
// The partners list and the partner opened: its record, policy, credit, ledger, history and assigned
// products, each bound to the partner's id.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/PagedListModel.h"
#include "core/Property.h"
#include "milk/core/MilkMasterController.h"
#include "milk/kit/MilkRecordSlot.h"
#include "milk/partners/Partners.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <memory>

class MilkDistributionRepo;
class UserAccessController;

class PartnerController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *list READ list CONSTANT)
    Q_PROPERTY(QObject *selected READ selected CONSTANT)
    Q_PROPERTY(QVariantMap partnerPolicy READ partnerPolicy NOTIFY partnerDataChanged)
    Q_PROPERTY(QVariantMap credit READ credit NOTIFY partnerDataChanged)
    Q_PROPERTY(KeyedRecordModel *ledgerEntries READ ledgerModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *historyEntries READ historyModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *partnerAssignedProducts READ assignedModel CONSTANT)
    KV_PROPERTY(QString, selectedType, setSelectedType, QStringLiteral("ALL"))
    KV_PROPERTY(QString, selectedStatus, setSelectedStatus, QStringLiteral("ALL"))
    KV_PROPERTY(QString, selectedOwnership, setSelectedOwnership, QStringLiteral("ALL"))
    // The partner the assigned-product list was read for (0: none read).
    KV_READONLY_PROPERTY(qint64, assignedId, setAssignedId, 0)
    KV_READONLY_PROPERTY(double, ledgerTotalOutstanding, setLedgerTotalOutstanding, 0.0)
    KV_READONLY_PROPERTY(bool, isLedgerLoading, setIsLedgerLoading, false)
    KV_READONLY_PROPERTY(bool, isHistoryLoading, setIsHistoryLoading, false)
    KV_READONLY_PROPERTY(bool, isCreditLoading, setIsCreditLoading, false)
    KV_READONLY_PROPERTY(bool, isRecordingPayment, setIsRecordingPayment, false)
    KV_READONLY_PROPERTY(bool, isAssignedProductsLoading, setIsAssignedProductsLoading, false)
    // An assigned-products change is out: the next one waits for it (each is built from the list it leaves).
    KV_READONLY_PROPERTY(bool, isAssignedSaving, setIsAssignedSaving, false)
    KV_READONLY_PROPERTY(bool, isProductCatalogLoading, setIsProductCatalogLoading, false)
    // A partner or policy save is out: further saves are ignored.
    KV_READONLY_PROPERTY(bool, isSaving, setIsSaving, false)
    // The form's four loads for the opened partner ran (the form fills from them once).
    KV_READONLY_PROPERTY(qint64, formLoadedId, setFormLoadedId, 0)
public:
    explicit PartnerController(QObject *parent = nullptr);
    explicit PartnerController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    PagedListModel *list() const { return m_list; }
    MilkRecordSlot *selected() const { return m_selected; }
    QVariantMap partnerPolicy() const;
    // {"available": bool, "currentBalance", "availableCredit", "creditLimit", "creditLimitPercentage"};
    // a failed read is "available": false (the screens show "unavailable", never 0).
    QVariantMap credit() const;
    QVariantList ledgerEntries() const { return json::toVariant(m_ledger).toList(); }
    QVariantList historyEntries() const { return json::toVariant(m_history).toList(); }
    KeyedRecordModel *ledgerModel() { return &m_ledgerModel; }
    KeyedRecordModel *assignedModel() { return &m_assignedModel; }
    KeyedRecordModel *historyModel() { return &m_historyModel; }
    QVariantList partnerAssignedProducts() const { return json::toVariant(m_assigned).toList(); }

    QCoro::Task<> getPartners(bool refresh = false);
    // Opens a partner: its record, policy, credit and lists are bound to this id from now on.
    QCoro::Task<> getPartnerById(qint64 id);
    QCoro::Task<> loadPartnerCreditInfo(qint64 id, std::optional<QString> storeId = std::nullopt);
    QCoro::Task<> loadPartnerLedger(qint64 id);
    QCoro::Task<> loadPartnerHistory(qint64 id);
    QCoro::Task<> getPartnerPolicy(qint64 id);
    // One partner's card in the list read again in place (after a payment), the pages and scroll kept.
    QCoro::Task<> refreshListRow(qint64 id);
    QCoro::Task<> loadAssignedProducts(qint64 id);
    QCoro::Task<bool> createPartner(Json body);
    QCoro::Task<bool> updatePartner(qint64 id, Json body);
    QCoro::Task<bool> deletePartner(qint64 id);
    QCoro::Task<bool> recordPartnerLedgerPayment(qint64 id, std::optional<QString> note, QString paymentMethod,
                                                 double amount);
    QCoro::Task<bool> updatePartnerPolicy(qint64 id, Json body);
    QCoro::Task<> loadPartnerProductCatalog(qint64 id);
    QCoro::Task<bool> updateAssignedProducts(qint64 id, Json list);
    QVariantList partnerProductCatalog() const { return json::toVariant(m_catalog).toList(); }

    // The screens' entry points; each acts on the partner of the id it names.
    // The detail: the record and the credit figures (with the selected store), the lists emptied.
    Q_INVOKABLE void openDetail(qint64 id);
    // The form: record, assigned products, catalogue and policy, one after another.
    Q_INVOKABLE void openForm(qint64 id);
    Q_INVOKABLE void openPolicy(qint64 id);
    Q_INVOKABLE void loadLedger(qint64 id);
    Q_INVOKABLE void loadHistory(qint64 id);
    // Saves the form (id 0: a new partner); an edit runs only on the loaded record of that id. The result
    // comes as saveFinished; a save while one is out is ignored.
    Q_INVOKABLE void savePartner(qint64 id, const QVariantMap &form);
    Q_INVOKABLE QVariantMap formErrors(const QVariantMap &form) const { return milk::partnerFormErrors(form); }
    Q_INVOKABLE void savePolicy(qint64 id, const QVariantMap &form);
    Q_INVOKABLE void removePartner(qint64 id);
    // "CREDIT" or "DEBIT" (sent negative); the amount as typed.
    Q_INVOKABLE void recordPayment(qint64 id, const QString &amount, const QString &type, const QString &method,
                                   const QString &note);
    // Assigned products of the opened partner, sent whole; refused until that partner's list was read.
    Q_INVOKABLE void addAssigned(qint64 id, const QString &productId, const QString &variantId);
    Q_INVOKABLE void pickAssigned(qint64 id, const QVariant &productId, const QVariant &variantId);
    Q_INVOKABLE void removeAssigned(qint64 id, const QVariant &productId, const QVariant &variantId);

    Q_INVOKABLE void applyFilters();
    Q_INVOKABLE void clearFilters();
    Q_INVOKABLE void loadFirstPage();
    qint64 openedId() const { return m_opened; }

Q_SIGNALS:
    void partnerDataChanged();
    void saveFinished(bool ok);
    void policySaveFinished(bool ok);
    void deleteFinished(bool ok);
    void paymentFinished(qint64 id, bool ok);
    void assignedFinished(qint64 id, bool ok);

private:
    void open(qint64 id);
    QCoro::Task<> formLoads(qint64 id);
    void sendAssigned(qint64 id, Json list, bool clearFields);
    // True (after its toast) when an assigned-products change of `id` may not start now.
    bool assignedChangeRefused(qint64 id);
    QCoro::Task<std::optional<Json>> fetchPartner(QString id);

    PagedListModel *m_list;
    MilkRecordSlot *m_selected;
    qint64 m_opened = 0;
    Json m_policy;
    qint64 m_policyFor = 0; // the partner whose policy m_policy is (0: none read)
    std::optional<Json> m_credit;
    Json m_ledger = Json::array();
    Json m_history = Json::array();
    Json m_assigned = Json::array();
    Json m_catalog = Json::array();
    KeyedRecordModel m_ledgerModel;
    KeyedRecordModel m_historyModel;
    KeyedRecordModel m_assignedModel;
};
