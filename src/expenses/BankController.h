#pragma once
// The bank directory for the picker, the store's own bank accounts, and the add and edit forms of the
// bank pages. One instance serves the process (the first registration stays).

#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "expenses/BankModels.h"
#include "expenses/BankRepo.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class BankController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found in the registry")
    Q_PROPERTY(QString selectedBankName READ selectedBankNameText NOTIFY selectedBankNameChanged)
    Q_PROPERTY(QString selectedBankLogo READ selectedBankLogoText NOTIFY selectedBankLogoChanged)
    Q_PROPERTY(bool hasSelectedBank READ hasSelectedBank NOTIFY selectedBankNameChanged)
    KV_PROPERTY(QString, accountNumberController, setAccountNumberController, {})
    KV_PROPERTY(QString, confirmAccountNumberController, setConfirmAccountNumberController, {})
    KV_PROPERTY(QString, ifscController, setIfscController, {})
    KV_PROPERTY(bool, isTermsAccepted, setIsTermsAccepted, false)
    // The banks to choose from, keyed by id.
    Q_PROPERTY(KeyedRecordModel *banks READ bankModel CONSTANT)

public:
    explicit BankController(QObject *parent = nullptr);

    // The selected store's id; the store controller by default.
    static void setStoreIdProvider(std::function<QString()> provider);

    void onInit();
    QCoro::Task<> getbanks();
    QCoro::Task<> getOwnerBanks();
    // Whether the account was saved.
    QCoro::Task<bool> addBank();
    QCoro::Task<bool> editBank(qint64 id);

    // The pages' checks: the message under the field, empty when the value passes.
    Q_INVOKABLE static QString accountNumberError(const QString &value);
    Q_INVOKABLE static QString confirmAccountNumberError(const QString &account, const QString &confirm);
    // The edit page compares trimmed values, the saved number standing in for an empty repeat.
    Q_INVOKABLE static QString editConfirmAccountNumberError(const QString &account, const QString &confirm,
                                                             const QString &savedAccountNo);
    Q_INVOKABLE static QString ifscError(const QString &value);
    // The edit page's typing rule: the trimmed input, or the saved number when that is empty.
    Q_INVOKABLE static QString editedAccountText(const QString &input, const QString &savedAccountNo);

    Q_INVOKABLE void selectBank(int index);
    Q_INVOKABLE void refreshOwnerBanks();
    // "Add Bank" and "Edit" of the pages.
    QCoro::Task<> submitBankDetails();
    QCoro::Task<> submitEditBankDetails(qint64 id, QString savedAccountNo);
    Q_INVOKABLE void submitAdd();
    Q_INVOKABLE void submitEdit(qint64 id, const QString &savedAccountNo);

    const std::optional<QString> &selectedBankName() const { return m_selectedBankName; }
    void setSelectedBank(std::optional<QString> name, std::optional<QString> logo);
    QString selectedBankNameText() const { return m_selectedBankName.value_or(QString()); }
    QString selectedBankLogoText() const { return m_selectedBankLogo.value_or(QString()); }
    bool hasSelectedBank() const { return m_selectedBankName.has_value(); }
    const QList<BankModel> &banks() const { return m_banks; }
    const QList<BankModelOwner> &ownerBanks() const { return m_ownerBanks; }
    QVariantList banksModel() const;
    KeyedRecordModel *bankModel() { return &m_bankModel; }
    QVariantList ownerBanksModel() const;

Q_SIGNALS:
    void selectedBankNameChanged();
    void selectedBankLogoChanged();
    void banksChanged();
    void ownerBanksChanged();

private:
    QString storeId() const;

    std::optional<QString> m_selectedBankName;
    std::optional<QString> m_selectedBankLogo;
    QList<BankModel> m_banks;
    KeyedRecordModel m_bankModel;
    QList<BankModelOwner> m_ownerBanks;
    BankRepo m_bankRepo;
};
