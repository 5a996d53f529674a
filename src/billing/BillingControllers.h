#pragma once
// Controllers of the billing configuration: the cart settings being edited (with the checkout's section
// order and the allowed customer types that selling reads), the store's other charges, and the loyalty
// lookups with the two-scheme form.

#include "billing/BillingRepos.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class CartSettingController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found in the registry")

    Q_PROPERTY(QVariantMap settings READ settingsVariant NOTIFY settingsChanged)
    Q_PROPERTY(bool hasSettings READ hasSettings NOTIFY settingsChanged)
    KV_READONLY_PROPERTY(bool, isLoaded, setIsLoaded, false)
    KV_READONLY_PROPERTY(bool, isSaving, setIsSaving, false)
    KV_READONLY_PROPERTY(QStringList, layoutOrder, setLayoutOrder, {})
    KV_READONLY_PROPERTY(QStringList, selectedCustomerTypes, setSelectedCustomerTypes, {})
    Q_PROPERTY(QVariantMap layoutLabels READ layoutLabelsVariant CONSTANT)
    Q_PROPERTY(QStringList masterCustomerTypes READ masterCustomerTypes CONSTANT)

public:
    explicit CartSettingController(QObject *parent = nullptr);
    // Registers the instance when none is (its load starts at once).
    static CartSettingController *ensureRegistered();

    // Binds the home controller and starts the load.
    void onInit();
    QCoro::Task<> loadSettingsForEditing();
    QCoro::Task<> saveSettings();

    const std::optional<CartSettingModel> &settings() const { return m_settings; }
    bool hasSettings() const { return m_settings.has_value(); }
    QVariantMap settingsVariant() const;
    static const QMap<QString, QString> &layoutLabels();
    QVariantMap layoutLabelsVariant() const;
    QStringList masterCustomerTypes() const { return cartsettings::masterCustomerTypes(); }

    Q_INVOKABLE void toggleHideAddOns(bool v) { setSwitch(&CartSettingModel::hideAddOns, v); }
    Q_INVOKABLE void toggleHidePriceCategory(bool v) { setSwitch(&CartSettingModel::hidePriceCategory, v); }
    Q_INVOKABLE void toggleHideOrderEditedAt(bool v) { setSwitch(&CartSettingModel::hideOrderEditedAt, v); }
    Q_INVOKABLE void toggleHideTable(bool v) { setSwitch(&CartSettingModel::hideTable, v); }
    Q_INVOKABLE void toggleHideBatch(bool v) { setSwitch(&CartSettingModel::hideBatch, v); }
    Q_INVOKABLE void toggleHideTag(bool v) { setSwitch(&CartSettingModel::hideTag, v); }
    Q_INVOKABLE void toggleHideSerial(bool v) { setSwitch(&CartSettingModel::hideSerial, v); }
    Q_INVOKABLE void updateDefaultTaxRate(double rate);
    // The typed default tax rate: kept as typed, and the rate once the shared rule takes it (0 to 100; empty is
    // 0). The save asks the text (taxRateError) before anything is kept.
    Q_INVOKABLE void typeDefaultTaxRate(const QString &text);
    Q_INVOKABLE QString taxRateError() const;
    // An object with the unit's JSON form, or null.
    Q_INVOKABLE void updateDefaultUnit(const QVariant &unit);
    Q_INVOKABLE void toggleCustomerType(const QString &type);
    Q_INVOKABLE void selectAllCustomerTypes();
    Q_INVOKABLE void deselectAllCustomerTypes();
    // The drag-and-drop convention: newIndex counts the moved item's old place.
    Q_INVOKABLE void reorderLayoutItem(int oldIndex, int newIndex);
    Q_INVOKABLE void resetToDefaults();
    Q_INVOKABLE void save();

    void setRepo(std::shared_ptr<CartSettingRepo> repo) { m_repo = std::move(repo); }

Q_SIGNALS:
    void settingsChanged();
    // After a save reached the local row: the cart reloads its customer types.
    void settingsSaved();
    // A save ended: `ok` only when the server confirmed it (a failure was toasted).
    void saveFinished(bool ok);

private:
    void setSwitch(bool CartSettingModel::*field, bool value);
    std::shared_ptr<CartSettingRepo> m_repo;
    std::optional<CartSettingModel> m_settings;
    QString m_taxRateText;
};

class OtherChargesController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found in the registry")

    // The store's charges, kept by id: a charge switched on or off changes its own row.
    Q_PROPERTY(KeyedRecordModel *otherCharges READ chargeRows CONSTANT)
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(bool, isCreating, setIsCreating, false)
    KV_READONLY_PROPERTY(bool, isUpdating, setIsUpdating, false)
    KV_READONLY_PROPERTY(bool, isDeleting, setIsDeleting, false)
    KV_READONLY_PROPERTY(bool, isTogglingStatus, setIsTogglingStatus, false)
    KV_READONLY_PROPERTY(QString, errorMessage, setErrorMessage, {})
    Q_PROPERTY(QStringList masterCustomerTypes READ masterCustomerTypes CONSTANT)

public:
    QStringList masterCustomerTypes() const { return cartsettings::masterCustomerTypes(); }
    explicit OtherChargesController(QObject *parent = nullptr);
    static OtherChargesController *ensureRegistered();

    const QList<OtherCharge> &charges() const { return m_charges; }
    QVariantList otherChargesVariant() const;
    KeyedRecordModel *chargeRows() { return &m_chargeRows; }

    QCoro::Task<> fetchAllOtherCharges(QString storeId);
    QCoro::Task<bool> createOtherCharge(OtherCharge charge, QString storeId);
    QCoro::Task<bool> updateOtherCharge(OtherCharge charge, QString storeId);
    QCoro::Task<bool> deleteOtherCharge(QString chargeId, QString storeId);
    QCoro::Task<bool> toggleOtherChargeStatus(QString chargeId, bool enabled, QString storeId);

    // QML entry points for the selected store; `done(ok)` is emitted when a write ends.
    Q_INVOKABLE void load();
    Q_INVOKABLE void submitCharge(const QVariantMap &charge);
    Q_INVOKABLE void removeCharge(const QString &chargeId);
    Q_INVOKABLE void setChargeEnabled(const QString &chargeId, bool enabled);
    Q_INVOKABLE static QString selectedStoreId();

    // The form's values as a charge (an "id" makes it an update).
    static OtherCharge chargeFromVariant(const QVariantMap &m);

Q_SIGNALS:
    void otherChargesChanged();
    void writeFinished(bool ok);

private:
    template <class Call>
    QCoro::Task<bool> write(void (OtherChargesController::*busy)(const bool &), Call call, const char *successText,
                            const char *failureText, QString storeId, bool refresh);
    std::shared_ptr<OtherChargeRepo> m_repo;
    QList<OtherCharge> m_charges;
    KeyedRecordModel m_chargeRows;
};

class DiscountController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found in the registry")

    KV_READONLY_PROPERTY(qint64, firstDiscountId, setFirstDiscountId, 0)
    KV_READONLY_PROPERTY(qint64, secondDiscountId, setSecondDiscountId, 0)
    KV_PROPERTY(bool, firstActive, setFirstActive, false)
    KV_PROPERTY(bool, secondActive, setSecondActive, false)
    KV_PROPERTY(QString, firstDiscountType, setFirstDiscountType, QStringLiteral("PERCENT"))
    KV_PROPERTY(QString, secondDiscountType, setSecondDiscountType, QStringLiteral("PERCENT"))
    KV_PROPERTY(int, firstTypeIndex, setFirstTypeIndex, 0)
    KV_PROPERTY(int, secondTypeIndex, setSecondTypeIndex, 0)
    KV_PROPERTY(QString, firstNameController, setFirstNameController, {})
    KV_PROPERTY(QString, secondNameController, setSecondNameController, {})
    KV_PROPERTY(QString, firstValueController, setFirstValueController, {})
    KV_PROPERTY(QString, secondValueController, setSecondValueController, {})
    KV_PROPERTY(QString, firstMaxDiscountController, setFirstMaxDiscountController, {})
    KV_PROPERTY(QString, secondMaxDiscountController, setSecondMaxDiscountController, {})
    KV_PROPERTY(QString, firstMinAmountController, setFirstMinAmountController, {})
    KV_PROPERTY(QString, secondMinAmountController, setSecondMinAmountController, {})
    KV_PROPERTY(QString, firstRepeatCycleController, setFirstRepeatCycleController, QStringLiteral("15"))
    KV_PROPERTY(QString, secondRepeatCycleController, setSecondRepeatCycleController, {})
    KV_PROPERTY(QString, firstExpiryController, setFirstExpiryController, {})
    KV_PROPERTY(QString, secondExpiryController, setSecondExpiryController, {})
    KV_PROPERTY(QString, firstTermsController, setFirstTermsController, {})
    KV_PROPERTY(QString, secondTermsController, setSecondTermsController, {})
    Q_PROPERTY(QStringList discountType READ discountType CONSTANT)
    Q_PROPERTY(QVariantMap nextVisitDiscount READ nextVisitDiscountVariant NOTIFY nextVisitDiscountChanged)

public:
    explicit DiscountController(QObject *parent = nullptr);
    static DiscountController *ensureRegistered();

    void onInit();
    QCoro::Task<> getAllDiscount();
    // The lookup for a customer and the cart's pre-tax item total; none (after a toast) unless status true.
    QCoro::Task<std::optional<GetDiscount>> getDiscount(QString mobile, double grandTotal);
    void setControllers();
    void resetDiscountFields();
    void resetSecondDiscountFields();

    QStringList discountType() const { return {QStringLiteral("REPEAT"), QStringLiteral("ALL")}; }
    const DiscountResponse &allDiscounts() const { return m_all; }
    const GetDiscount &discountLookup() const { return m_lookup; }
    const DiscountData &nextVisitDiscount() const { return m_nextVisit; }
    void setNextVisitDiscount(DiscountData d);
    QVariantMap nextVisitDiscountVariant() const;

Q_SIGNALS:
    void nextVisitDiscountChanged();
    void discountLookupChanged();
    void allDiscountsChanged();

private:
    std::shared_ptr<DiscountRepo> m_repo;
    DiscountResponse m_all;
    GetDiscount m_lookup;
    DiscountData m_nextVisit;
};
