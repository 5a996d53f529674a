#include "expenses/BankController.h"
#include "core/Detached.h"
#include "core/Seam.h"

#include "core/Navigator.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "db/CreateOnce.h"
#include "store/CurrentStore.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>

using namespace json;

namespace {
// The selected store unless a test replaces it.
Seam<QString()> &storeIdProvider()
{
    static Seam<QString()> p = [] {
        Seam<QString()> s("BankController.storeIdProvider", SeamBase::Optional);
        s = [] {
            if (auto *store = CurrentStore::find())
                return store->id();
            return QString();
        };
        return s;
    }();
    return p;
}


const char kTermsToast[] = "Please check the required conditions before submitting";

// A toast's text in the session's language.
QString shown(const char *key)
{
    return LocalString::instance().tr(QString::fromUtf8(key));
}
} // namespace

BankController::BankController(QObject *parent) : QObject(parent)
{
    m_bankModel.follow(this, &BankController::banksChanged, [this] { return banksModel(); }, QStringLiteral("id"));
}

void BankController::setStoreIdProvider(std::function<QString()> provider) { storeIdProvider() = std::move(provider); }

QString BankController::storeId() const { return storeIdProvider() ? storeIdProvider()() : QString(); }

void BankController::onInit() { detached::start(getbanks()); }

QCoro::Task<> BankController::getbanks()
{
    QPointer<BankController> self(this);
    const BaseResponse reply = co_await m_bankRepo.getAllBanks();
    if (!self)
        co_return;
    if (!reply.data.is_array()) {
        qDebug().noquote() << "Unexpected data structure: " + dumpText(reply.data);
        co_return;
    }
    m_banks.clear();
    Q_EMIT banksChanged();
    try {
        for (const Json &e : reply.data) {
            if (!e.is_object()) {
                qDebug().noquote() << "Skipping invalid entry: " + dumpText(e);
                continue;
            }
            m_banks.push_back(BankModel::fromJson(e));
            Q_EMIT banksChanged();
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "Error while parsing banks: " + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> BankController::getOwnerBanks()
{
    const QString id = storeId();
    if (id.isEmpty() || id == QLatin1String("null")) {
        ToastBus::show(shown("Invalid store ID"));
        co_return;
    }
    QPointer<BankController> self(this);
    try {
        const BaseResponse reply = co_await m_bankRepo.getBanksByStoreId(id);
        if (!self)
            co_return;
        if (!reply.ok() || !reply.data.is_array()) {
            qDebug().noquote() << "Unexpected data structure: " + dumpText(reply.data);
            co_return;
        }
        if (reply.data.empty()) {
            ToastBus::show(shown("No bank details found"));
            co_return;
        }
        m_ownerBanks.clear();
        for (const Json &e : reply.data) {
            if (!e.is_object()) {
                qDebug().noquote() << "Skipping invalid entry: " + dumpText(e);
                continue;
            }
            try {
                m_ownerBanks.push_back(BankModelOwner::fromJson(e));
            } catch (const std::exception &err) {
                qDebug().noquote() << "Error parsing JSON into BankModel: " + QString::fromUtf8(err.what());
            }
        }
        Q_EMIT ownerBanksChanged();
    } catch (const std::exception &e) {
        qDebug().noquote() << "Error while parsing banks: " + QString::fromUtf8(e.what());
    }
}

QCoro::Task<bool> BankController::addBank()
{
    Json body = Json::object();
    body["bankName"] = m_selectedBankName ? Json(ss(*m_selectedBankName)) : Json();
    body["accountNo"] = ss(accountNumberController());
    body["ifsc"] = ss(ifscController());
    body["storeId"] = ss(storeId());
    QPointer<BankController> self(this);
    // A new account goes exactly once: a lost reply is looked up before anything is sent again.
    // Named: GCC 12 destroys a closure temporary passed to a coroutine inside co_await twice.
    std::function<QCoro::Task<BaseResponse>()> post = [this, body]() { return m_bankRepo.addBank(body); };
    const createonce::Result once =
        co_await createonce::send("addBank", body, std::move(post));
    if (!self)
        co_return false;
    ToastBus::show(createonce::windowText("addBank", once, "bank_added"));
    if (once.saved()) {
        setAccountNumberController({});
        setIfscController({});
        Navigator::instance().pop();
        co_return true;
    }
    co_return false;
}

QCoro::Task<bool> BankController::editBank(qint64 id)
{
    Json body = Json::object();
    body["id"] = ss(QString::number(id));
    body["storeId"] = ss(storeId());
    body["bankName"] = m_selectedBankName ? Json(ss(*m_selectedBankName)) : Json();
    body["accountNo"] = ss(accountNumberController());
    body["ifsc"] = ss(ifscController());
    QPointer<BankController> self(this);
    const BaseResponse reply = co_await m_bankRepo.editBank(body);
    if (!self)
        co_return false;
    if (reply.ok()) {
        setAccountNumberController({});
        setIfscController({});
        ToastBus::show(shown("Bank Details Updated"));
        Navigator::instance().pop();
        co_return true;
    }
    ToastBus::showAsSent(reply.message.value_or(QString()).isEmpty() ? shown("some_wrong") : *reply.message);
    co_return false;
}

QString BankController::accountNumberError(const QString &value)
{
    return value.isEmpty() ? LocalString::instance().text(QStringLiteral("Account number is required")) : QString();
}

QString BankController::confirmAccountNumberError(const QString &account, const QString &confirm)
{
    if (confirm.isEmpty())
        return LocalString::instance().text(QStringLiteral("Please confirm your account number"));
    if (confirm != account)
        return LocalString::instance().text(QStringLiteral("Account numbers do not match"));
    return {};
}

QString BankController::editConfirmAccountNumberError(const QString &account, const QString &confirm,
                                                      const QString &savedAccountNo)
{
    const QString trimmed = confirm.trimmed();
    const QString compared = trimmed.isEmpty() ? savedAccountNo : trimmed;
    if (compared.isEmpty())
        return LocalString::instance().text(QStringLiteral("Please confirm your account number"));
    if (compared != account.trimmed())
        return LocalString::instance().text(QStringLiteral("Account numbers do not match"));
    return {};
}

QString BankController::ifscError(const QString &value)
{
    return value.isEmpty() ? LocalString::instance().text(QStringLiteral("IFSC Code is required")) : QString();
}

QString BankController::editedAccountText(const QString &input, const QString &savedAccountNo)
{
    const QString trimmed = input.trimmed();
    return trimmed.isEmpty() ? savedAccountNo : trimmed;
}

void BankController::setSelectedBank(std::optional<QString> name, std::optional<QString> logo)
{
    if (m_selectedBankName != name) {
        m_selectedBankName = std::move(name);
        Q_EMIT selectedBankNameChanged();
    }
    if (m_selectedBankLogo != logo) {
        m_selectedBankLogo = std::move(logo);
        Q_EMIT selectedBankLogoChanged();
    }
}

void BankController::selectBank(int index)
{
    if (index < 0 || index >= m_banks.size())
        return;
    setSelectedBank(m_banks[index].bankName, m_banks[index].logoUrl);
}

void BankController::refreshOwnerBanks() { detached::start(getOwnerBanks()); }

QCoro::Task<> BankController::submitBankDetails()
{
    if (!isTermsAccepted()) {
        ToastBus::show(shown(kTermsToast));
        co_return;
    }
    const QString account = accountNumberController();
    if (!accountNumberError(account).isEmpty() ||
        !confirmAccountNumberError(account, confirmAccountNumberController()).isEmpty() ||
        !ifscError(ifscController()).isEmpty())
        co_return;
    try {
        if (co_await addBank())
            ToastBus::show(shown("Bank details submitted successfully"));
    } catch (const std::exception &e) {
        ToastBus::show(shown("Failed to submit bank details: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> BankController::submitEditBankDetails(qint64 id, QString savedAccountNo)
{
    if (selectedBankNameText().isEmpty()) {
        ToastBus::show(shown("Please select a bank"));
        co_return;
    }
    if (!isTermsAccepted()) {
        ToastBus::show(shown(kTermsToast));
        co_return;
    }
    const QString account = accountNumberController();
    if (!accountNumberError(account).isEmpty() ||
        !editConfirmAccountNumberError(account, confirmAccountNumberController(), savedAccountNo).isEmpty() ||
        !ifscError(ifscController()).isEmpty())
        co_return;
    if (co_await editBank(id))
        ToastBus::show(shown("Bank details edited successfully"));
}

void BankController::submitAdd() { detached::start(submitBankDetails()); }
void BankController::submitEdit(qint64 id, const QString &savedAccountNo)
{
    detached::start(submitEditBankDetails(id, savedAccountNo));
}

QVariantList BankController::banksModel() const
{
    QVariantList out;
    for (const BankModel &b : m_banks)
        out.push_back(b.toVariant());
    return out;
}

QVariantList BankController::ownerBanksModel() const
{
    QVariantList out;
    for (const BankModelOwner &b : m_ownerBanks)
        out.push_back(b.toVariant());
    return out;
}
