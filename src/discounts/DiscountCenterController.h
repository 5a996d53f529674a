#pragma once
// The discount center's state and server work: the paged offers list with its search and filters, the
// offer form with its condition and rule drafts, the paged coupons list with the coupon form, and the
// simulator. The screen registers one when it opens; it goes with the screen. Results are toasts and
// the observable fields; the screen's dialogs follow the finished signals.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "discounts/DiscountCenterRepo.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class DiscountCenterController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("registered by the discount center screen")
    KV_PROPERTY(bool, offersLoading, setOffersLoading, false)
    KV_PROPERTY(bool, offerSaving, setOfferSaving, false)
    KV_PROPERTY(int, offerTotal, setOfferTotal, 0)
    KV_PROPERTY(int, offerPage, setOfferPage, 1)
    KV_PROPERTY(int, pageSize, setPageSize, 20)
    KV_PROPERTY(QString, typeFilter, setTypeFilter, {})
    // null (all), true or false
    KV_PROPERTY(QVariant, activeFilter, setActiveFilter, {})
    KV_PROPERTY(QString, offerSearchController, setOfferSearchController, {})
    KV_PROPERTY(QString, nameController, setNameController, {})
    KV_PROPERTY(QString, valueController, setValueController, {})
    KV_PROPERTY(QString, priorityController, setPriorityController, QStringLiteral("100"))
    KV_PROPERTY(QString, maxDiscountController, setMaxDiscountController, {})
    KV_PROPERTY(QString, minOrderValueController, setMinOrderValueController, {})
    KV_PROPERTY(QString, startDateController, setStartDateController, {})
    KV_PROPERTY(QString, endDateController, setEndDateController, {})
    KV_PROPERTY(QString, startTimeController, setStartTimeController, {})
    KV_PROPERTY(QString, endTimeController, setEndTimeController, {})
    KV_PROPERTY(QString, usageLimitController, setUsageLimitController, {})
    KV_PROPERTY(QString, perUserLimitController, setPerUserLimitController, {})
    KV_PROPERTY(QString, offerType, setOfferType, QStringLiteral("ITEM"))
    KV_PROPERTY(QString, valueType, setValueType, QStringLiteral("PERCENT"))
    KV_PROPERTY(bool, autoApply, setAutoApply, true)
    KV_PROPERTY(bool, isActive, setIsActive, false)
    KV_PROPERTY(bool, allowStacking, setAllowStacking, false)
    KV_PROPERTY(bool, exclusive, setExclusive, false)
    KV_PROPERTY(QVariant, editingOfferId, setEditingOfferId, {})
    KV_PROPERTY(bool, couponsLoading, setCouponsLoading, false)
    KV_PROPERTY(bool, couponSaving, setCouponSaving, false)
    KV_PROPERTY(int, couponPage, setCouponPage, 1)
    KV_PROPERTY(QString, couponSearchController, setCouponSearchController, {})
    KV_PROPERTY(QString, couponCodeController, setCouponCodeController, {})
    KV_PROPERTY(QString, couponExpiryController, setCouponExpiryController, {})
    KV_PROPERTY(QVariant, editingCouponId, setEditingCouponId, {})
    KV_PROPERTY(QVariant, couponOfferId, setCouponOfferId, {})
    KV_PROPERTY(QString, simulatorController, setSimulatorController, defaultSimulatorPayload())
    KV_PROPERTY(bool, simulating, setSimulating, false)
    KV_PROPERTY(QString, simulationResult, setSimulationResult, {})
    // The shown page of offers and of coupons, rows keyed by id: a reload keeps the rows that stay.
    Q_PROPERTY(KeyedRecordModel *offers READ offerRows CONSTANT)
    Q_PROPERTY(KeyedRecordModel *coupons READ couponRows CONSTANT)
    // The form's condition and rule drafts, each row keyed by its draft: adding or removing one keeps the others'
    // cards, an edit changes only its own row.
    Q_PROPERTY(KeyedRecordModel *conditions READ conditionRows CONSTANT)
    Q_PROPERTY(KeyedRecordModel *rules READ ruleRows CONSTANT)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY offerTotalChanged)

public:
    explicit DiscountCenterController(QObject *parent = nullptr);

    // The selected store's id; the store controller by default.
    static void setStoreIdProvider(std::function<QString()> provider);
    static bool isValidStoreId(const QString &text);
    static QString defaultSimulatorPayload();
    // An id read from a record: an integer as it is, else its text parsed; nullopt when unreadable.
    static std::optional<qint64> readId(const Json &value);

    void onInit();
    int totalPages() const;

    QCoro::Task<> fetchOffers(bool showLoader = true);
    QCoro::Task<> nextOfferPage();
    QCoro::Task<> prevOfferPage();
    // True when the offer and its conditions and rules were saved.
    QCoro::Task<bool> createOffer();
    void loadOfferForEdit(const Json &offer);
    // True when the offer's detail was loaded into the form.
    QCoro::Task<bool> loadOfferDetailForEdit(qint64 id);
    QCoro::Task<> deleteOffer(Json offer);
    QCoro::Task<int> getLinkedCouponCountForOffer(Json offer);
    QCoro::Task<> toggleOfferStatus(Json offer);
    QCoro::Task<> fetchCoupons(bool showLoader = true);
    QCoro::Task<> nextCouponPage();
    QCoro::Task<> prevCouponPage();
    QCoro::Task<bool> saveCoupon();
    QCoro::Task<> deleteCoupon(Json coupon);
    QCoro::Task<> simulate();

    Q_INVOKABLE void resetCreateForm();
    // "" when every figure typed into the offer's form is one its rule takes (the value, the priority, the cap, the
    // minimum order, the limits, the rules' quantities and the conditions' figures), else the first refusal, naming
    // the field. The save asks it before anything is sent.
    QString offerFiguresError() const;
    Q_INVOKABLE void addConditionDraft();
    Q_INVOKABLE void removeConditionDraft(int index);
    void updateConditionDraft(int index, std::optional<QString> conditionType, std::optional<QString> operatorValue,
                              std::optional<QString> rawValue);
    Q_INVOKABLE void addRuleDraft();
    Q_INVOKABLE void removeRuleDraft(int index);
    void updateRuleDraft(int index, std::optional<qint64> buyQty, std::optional<qint64> getQty,
                         std::optional<qint64> freeProductId, bool clearFreeProductId,
                         std::optional<QList<qint64>> comboProductIds);
    Q_INVOKABLE void loadCouponForEdit(const QVariant &coupon);
    Q_INVOKABLE void resetCouponForm();

    // The screen's calls; each async one answers with its finished signal.
    Q_INVOKABLE void reloadOffers(bool fromFirstPage);
    Q_INVOKABLE void showNextOfferPage();
    Q_INVOKABLE void showPrevOfferPage();
    Q_INVOKABLE void saveOffer();
    Q_INVOKABLE void openOffer(const QVariant &row);
    Q_INVOKABLE void askDeleteOffer(const QVariant &row);
    Q_INVOKABLE void removeOffer(const QVariant &row);
    Q_INVOKABLE void switchOffer(const QVariant &row);
    Q_INVOKABLE void reloadCoupons(bool fromFirstPage);
    Q_INVOKABLE void showNextCouponPage();
    Q_INVOKABLE void showPrevCouponPage();
    Q_INVOKABLE void submitCoupon();
    Q_INVOKABLE void removeCoupon(const QVariant &row);
    Q_INVOKABLE void runSimulation();
    Q_INVOKABLE void setConditionType(int index, const QString &type);
    Q_INVOKABLE void setConditionOperator(int index, const QString &op);
    // The typed text of a single-value input, or a comma list for the list operators.
    Q_INVOKABLE void applyConditionInput(int index, const QString &text, const QString &op);
    Q_INVOKABLE void toggleConditionValue(int index, const QString &code);
    Q_INVOKABLE void setConditionValues(int index, const QStringList &values);
    // A rule's typed figure ("buy_qty", "get_qty"), a whole number above 0; a text the rule refuses writes nothing and
    // is kept as refused, under the field's name (`name`, else the field's own label), until a figure replaces it.
    Q_INVOKABLE void setRuleNumber(int index, const QString &key, const QString &text, const QString &name = {});
    Q_INVOKABLE void setRuleFreeProduct(int index, const QString &id);
    Q_INVOKABLE void setRuleComboProducts(int index, const QStringList &ids);
    Q_INVOKABLE static QStringList toStringList(const QVariant &value);
    Q_INVOKABLE static QStringList operatorsFor(const QString &type);

    const Json &offers() const { return m_offers; }
    const Json &coupons() const { return m_coupons; }
    const Json &conditions() const { return m_conditions; }
    const Json &rules() const { return m_rules; }
    QVariantList offersModel() const;
    QVariantList couponsModel() const;
    KeyedRecordModel *offerRows() { return &m_offerRows; }
    KeyedRecordModel *couponRows() { return &m_couponRows; }
    KeyedRecordModel *conditionRows() { return &m_conditionRows; }
    KeyedRecordModel *ruleRows() { return &m_ruleRows; }
    // The drafts as maps, each with its "draftKey".
    QVariantList conditionsModel() const;
    QVariantList rulesModel() const;
    std::optional<qint64> editingOffer() const;
    // The offer record the form would send.
    Json offerRecord() const;

Q_SIGNALS:
    void offersChanged();
    void couponsChanged();
    void conditionsChanged();
    void rulesChanged();
    void offerSaveFinished(bool saved);
    // The form holds the opened offer (loaded true) or the offer could not be loaded.
    void offerOpened(bool loaded);
    void linkedCouponsCounted(QVariant row, int count);
    void couponSaveFinished(bool saved);

private:
    QString storeId() const;

    DiscountCenterRepo m_repo;
    Json m_offers = Json::array();
    Json m_coupons = Json::array();
    KeyedRecordModel m_offerRows, m_couponRows;
    Json m_conditions = Json::array();
    Json m_rules = Json::array();
    // One key per draft, in the drafts' order; a new draft takes a key never used before.
    std::vector<quint64> m_conditionKeys, m_ruleKeys;
    quint64 m_nextDraftKey = 1;
    // The refusals of a draft's typed figure, by the draft's key and its field ("7/buy_qty"): a draft taken out no
    // longer counts.
    QHash<QString, QString> m_typedRefusals;
    void keepRefusal(quint64 draftKey, const char *field, const QString &refusal);
    KeyedRecordModel m_conditionRows, m_ruleRows;
    void renewDraftKeys(std::vector<quint64> &keys, size_t count);
    static QVariantList keyedDrafts(const Json &drafts, const std::vector<quint64> &keys);
};
