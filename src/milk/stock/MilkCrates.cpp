// The crate controller: the policy, a partner's ledger and movements, the aging report, the factory's
// crate stock and the pending crates of partners.
#include "milk/stock/MilkStock.h"
#include "milk/core/MilkFigures.h"
#include "milk/core/MilkMasterController.h"
#include "milk/partners/PartnerController.h"
#include "milk/stock/CrateController.h"

#include "core/QmlJson.h"

#include <QSet>
#include <algorithm>

#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "core/Toast.h"
#include "db/AppDatabase.h"
#include "db/CreateOnce.h"
#include "db/CreateTable.h"
#include "db/DatabaseService.h"
#include "catalog/LocalProductRepository.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/UserAccess.h"
#include "milk/kit/MilkDetailModel.h"
#include "net/FileUploadRepo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QJSValue>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "milk/stock/MilkStockSupport.h"

using namespace milk::stockdetail;

// ---- crates -------------------------------------------------------------------------------------------

CrateController::CrateController(QObject *parent) : MilkMasterController(parent)
{
    // The model is keyed by the movement's id and refilled when transactionsChanged fires.
    m_transactionsModel.follow(
        this, &CrateController::transactionsChanged, [this] { return transactions(); }, QStringLiteral("id"));
    // Passes on the access controller's signal, so that isFactorySide, hubFace and
    // currentPartnerId are read again when the user's access changes.
    if (m_access)
        connect(m_access, &UserAccessController::accessChanged, this, &CrateController::accessChanged);
}

CrateController::CrateController(std::shared_ptr<MilkDistributionRepo> repo) : CrateController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

// Without an access controller the answer is false.
bool CrateController::isFactorySide() const { return m_access && m_access->isFactorySide(); }

QString CrateController::hubFace() const
{
    // The second argument tells whether an access level is known at all, which the level alone
    // need not show.
    return milk::crateHubFace(levelOf(m_access), m_access && m_access->userAccess().accessLevel.has_value());
}

QString CrateController::currentPartnerId() const
{
    // Empty text when the user's access names no partner.
    const auto p = partnerOfAccess(m_access);
    return p ? QString::number(*p) : QString();
}

namespace {
// One crate load: the answer's data read by `read`, or the failure text ("" when it succeeded).
QCoro::Task<std::pair<std::optional<Json>, QString>> crateLoad(std::shared_ptr<MilkDistributionRepo> repo, QString op,
                                                               Json args, QString fallback, std::function<Json(const Json &)> read)
{
    try {
        const BaseResponse answer = co_await repo->call(op, args);
        if (!answer.ok() || answer.data.is_null())
            co_return {std::nullopt, answer.message && !answer.message->isEmpty() ? *answer.message : fallback};
        co_return {read(answer.data), QString()};
    } catch (const std::exception &e) {
        co_return {std::nullopt, localText("mst_error_prefix") + QString::fromUtf8(e.what())};
    }
}

// One crate change sent: the failure text ("" when it went through) and whether the server refused it.
struct CrateSent
{
    QString error;
    // True when the server answered with a refusal, false when the call threw and it is unknown
    // what became of the change.
    bool refused = false;
};
// An empty error is what callers take for success, so the fallback must not be empty. It is held
// as a bare pointer across the await and so has to outlive the call, as a string literal does.
QCoro::Task<CrateSent> crateSend(std::shared_ptr<MilkDistributionRepo> repo, QString op, Json args, const char *fallback)
{
    try {
        const BaseResponse answer = co_await repo->call(op, args);
        if (!answer.ok())
            co_return CrateSent{messageOr(answer, fallback), true};
        co_return CrateSent{};
    } catch (const std::exception &e) {
        co_return CrateSent{localText("mst_error_prefix") + QString::fromUtf8(e.what()), false};
    }
}
} // namespace

// A failed load leaves the policy already held in place and reports through policyError and a
// toast.
QCoro::Task<> CrateController::getPolicy()
{
    QPointer<CrateController> self(this);
    setIsPolicyLoading(true);
    setPolicyError(QString());
    Json noArgs = Json::object();
    QString failedText = localText("mst_policy_load_failed");
    const auto [value, error] = co_await crateLoad(m_repo, QStringLiteral("getCratePolicy"), std::move(noArgs),
                                                   std::move(failedText), milk::readCratePolicy);
    // Checked before any member is touched, since the controller may have been destroyed during
    // the await. The other loads here do the same.
    if (!self)
        co_return;
    if (value) {
        m_policy = *value;
        Q_EMIT policyChanged();
    } else {
        setPolicyError(error);
        ToastBus::showAsSent(error); // the server\'s message
    }
    setIsPolicyLoading(false);
}

// On success the policy sent becomes the policy held, with no second request. On failure the old
// one stays, so the screen goes on showing what was last known to be in force.
QCoro::Task<bool> CrateController::updatePolicy(Json policy)
{
    QPointer<CrateController> self(this);
    setIsPolicyLoading(true);
    setPolicyError(QString());
    const Json args{{"body", policy}};
    const QString error = (co_await crateSend(m_repo, QStringLiteral("updateCratePolicy"), args, "Failed to update policy")).error;
    if (!self)
        co_return false;
    if (error.isEmpty()) {
        m_policy = policy;
        Q_EMIT policyChanged();
        toast(localText("mst_policy_updated"));
    } else {
        setPolicyError(error);
        ToastBus::showAsSent(error); // the server\'s message
    }
    setIsPolicyLoading(false);
    co_return error.isEmpty();
}

QCoro::Task<> CrateController::getLedger(qint64 partnerId)
{
    QPointer<CrateController> self(this);
    const quint64 token = ++m_ledgerToken;
    // An unset m_ledgerFor differs from any id, so the first load also takes this branch.
    // Reloading the same partner skips it, and the figures stay visible until the new answer
    // replaces them.
    if (m_ledgerFor != partnerId) {
        m_ledgerFor = partnerId;
        m_ledger.reset();
        setLedgerError(QString());
        Q_EMIT ledgerChanged();
    }
    setIsLedgerLoading(true);
    setLedgerError(QString());
    const Json ledgerArgs{{"partnerId", partnerId}};
    QString failedText = localText("mst_ledger_load_failed");
    const auto [value, error] = co_await crateLoad(m_repo, QStringLiteral("getCrateLedger"), ledgerArgs,
                                                   std::move(failedText), milk::readCrateLedger);
    // With partner 7 asked for and then partner 9, the token goes from 1 to 2 and the answer for 7
    // stops here. It must leave the loading flag alone too, as that now belongs to the load for 9.
    if (!self || token != m_ledgerToken)
        co_return; // a later partner's load owns the ledger
    if (value) {
        m_ledger = *value;
        Q_EMIT ledgerChanged();
    } else {
        setLedgerError(error);
        ToastBus::showAsSent(error); // the server\'s message
    }
    setIsLedgerLoading(false);
}

// Replaces the whole list with the answer. A failure keeps the previous movements and sets
// transactionsError without a toast, unlike the policy, ledger and aging loads.
QCoro::Task<> CrateController::getTransactions(std::optional<qint64> partnerId)
{
    QPointer<CrateController> self(this);
    setIsTransactionsLoading(true);
    setTransactionsError(QString());
    Json args = Json::object();
    if (partnerId)
        args["partnerId"] = *partnerId;
    QString failedText = localText("mst_transactions_load_failed");
    const auto [value, error] = co_await crateLoad(m_repo, QStringLiteral("getCrateTransactions"), args, std::move(failedText),
                                                   [](const Json &data) {
                                                       // The rows are read one by one into a fresh list, so
                                                       // an unreadable one fails the whole load and the
                                                       // held list is not half replaced.
                                                       Json list = Json::array();
                                                       for (const Json &t : rowsOf(data, "data"))
                                                           list.push_back(milk::readCrateTransaction(t));
                                                       return list;
                                                   });
    if (!self)
        co_return;
    if (value) {
        m_transactions = *value;
        Q_EMIT transactionsChanged();
    } else {
        setTransactionsError(error);
    }
    setIsTransactionsLoading(false);
}

namespace {
// Tells sendOnce how to recognise a movement among those the server lists: a row is the one sent
// when partner, type, quantity, reason and reference all match. Dropping a field from that list
// would make different movements look alike.
MilkMasterController::OnceLookUp crateMovementLookUp()
{
    MilkMasterController::OnceLookUp lookUp;
    lookUp.kind = createtable::kindOf("createCrateTransaction");
    lookUp.listOp = QStringLiteral("getCrateTransactions");
    lookUp.rowsKey = "data";
    lookUp.key = [](const Json &t) { return json::textForm(t.value("id", Json())); };
    lookUp.same = [](const Json &sent, const Json &t) {
        if (!t.is_object())
            return false;
        for (const char *k : {"partnerId", "transactionType", "quantity", "reason", "referenceId"})
            if (!MilkMasterController::sameField(t, sent, k))
                return false;
        return true;
    };
    // An ok answer counts as made when it carries an object with an id; ok alone is not enough.
    lookUp.made = [](const BaseResponse &r) { return r.ok() && r.data.is_object() && !r.data.value("id", Json()).is_null(); };
    return lookUp;
}
} // namespace

// Sends the movement through sendOnce, then handles three endings: saved, refused by the server,
// or anything else, which sendOnce has already reported to the user.
QCoro::Task<bool> CrateController::createTransaction(Json body)
{
    QPointer<CrateController> self(this);
    setIsTransactionsLoading(true);
    setTransactionsError(QString());
    const Json args{{"body", body}};
    const OnceLookUp lookUp = crateMovementLookUp();
    Json listArgs = Json::object();
    // Limits the look-up to the movement's own partner when it has one.
    if (body.contains("partnerId"))
        listArgs["partnerId"] = body["partnerId"];
    const OnceResult once = co_await sendOnce(lookUp, QStringLiteral("createCrateTransaction"), args, body, listArgs);
    if (!self)
        co_return false;
    if (once.saved()) {
        toast(once.savedText(localText("mst_transaction_recorded")));
        // This reload raises and lowers the same loading flag and clears the same error. It is
        // awaited, so the controller can vanish here as well, hence the second check of self
        // below.
        co_await getTransactions();
    } else if (once.outcome == Once::Refused) {
        // The server's text is kept as the error, while the toast swaps in a translated one for
        // lack of stock. The comparison is on lower case, so "Insufficient Crate Stock" matches
        // too.
        const QString error = messageOr(once.answer, "Failed to record transaction");
        setTransactionsError(error);
        ToastBus::showAsSent(error.toLower().contains(QLatin1String("insufficient crate stock")) ? localText("mst_insufficient_crates") : error);
    } else {
        // Told by sendOnce.
        setTransactionsError(errorMessage());
    }
    if (self)
        setIsTransactionsLoading(false);
    // Read from the local result, so it is valid even if the controller has gone.
    co_return once.saved();
}

QCoro::Task<> CrateController::getAgingReport()
{
    QPointer<CrateController> self(this);
    setIsAgingLoading(true);
    setAgingError(QString());
    Json args = Json::object();
    // The filter goes as the text "true" or not at all; switched off, it leaves the key out and
    // does not send "false".
    if (autoChargeEligibleOnly())
        args["autoChargeEligible"] = "true";
    QString failedText = localText("mst_aging_load_failed");
    const auto [value, error] = co_await crateLoad(m_repo, QStringLiteral("getCrateAging"), args, std::move(failedText),
                                                   milk::readCrateAging);
    if (!self)
        co_return;
    if (value) {
        m_aging = *value;
        Q_EMIT agingChanged();
    } else {
        setAgingError(error);
        ToastBus::showAsSent(error); // the server\'s message
    }
    setIsAgingLoading(false);
}

// Fills the three counts from one answer. On failure they keep their former values and
// inventoryError is set, with no toast.
QCoro::Task<> CrateController::getCrateInventory()
{
    QPointer<CrateController> self(this);
    setIsInventoryLoading(true);
    setInventoryError(QString());
    Json noArgs = Json::object();
    QString failedText = localText("mst_inventory_load_failed");
    const auto [value, error] = co_await crateLoad(m_repo, QStringLiteral("getCrateInventory"), std::move(noArgs),
                                                   std::move(failedText), [](const Json &data) {
                                                       // Refused inside crateLoad's try, so the counts
                                                       // below are read from an object alone; an empty
                                                       // array, for instance, does not pass as stock.
                                                       if (!data.is_object())
                                                           throw JsonTypeError("the inventory is not an object");
                                                       return data;
                                                   });
    if (!self)
        co_return;
    if (value) {
        setAvailableQuantity(milk::inventoryCount(*value, "availableQuantity"));
        setDistributed(milk::inventoryCount(*value, "distributed"));
        setTotalInCirculation(milk::inventoryCount(*value, "totalInCirculation"));
    } else {
        setInventoryError(error);
    }
    setIsInventoryLoading(false);
}

QCoro::Task<bool> CrateController::receiveCrateStock(int quantity, QString reason)
{
    // Stands before the loading flag is raised, so this early return has nothing to undo.
    if (quantity <= 0)
        co_return false;
    QPointer<CrateController> self(this);
    setIsInventoryLoading(true);
    setInventoryError(QString());
    Json args{{"quantity", quantity}};
    if (!reason.isEmpty())
        args["reason"] = json::ss(reason);
    // A receipt whose reply is lost is looked up among the stock's receipts before anything is sent again:
    // crates received twice would count stock the factory does not hold.
    auto repo = m_repo;
    // Captures the repository and arguments by value and not the controller, so it can still be
    // called if the controller is destroyed while the receipt is being settled.
    const std::function<QCoro::Task<BaseResponse>()> post = [repo, args] {
        return repo->call(QStringLiteral("receiveCrateStock"), args);
    };
    QString error;
    createonce::Result once;
    try {
        once = co_await createonce::send("receiveCrateStock", args, post);
    } catch (const std::exception &e) {
        // An exception leaves it open whether the crates were booked, so it is marked Unchecked
        // and not Refused. The error text set here also keeps the wording by outcome below from
        // replacing it.
        once.outcome = createonce::Outcome::Unchecked;
        error = localText("mst_error_prefix") + QString::fromUtf8(e.what());
    }
    if (!self)
        co_return false;
    if (once.saved()) {
        // Made, or found by the look-up (counted once); the earlier tap's found says nothing was sent again.
        toast(once.earlier ? createonce::windowText("receiveCrateStock", once, "mst_crates_added")
                           : localText("mst_crates_added").arg(quantity));
        // The counts are fetched again and not raised by the quantity here, so they are the
        // server's own, including when the receipt was found and not newly made.
        co_await getCrateInventory();
    } else {
        // An error still empty means no exception was caught, so the text is chosen by outcome:
        // the server's message for a refusal, a fixed text for a receipt known not to be made, and
        // the window text for the rest.
        if (error.isEmpty())
            error = once.outcome == createonce::Outcome::Refused ? messageOr(once.answer, "Failed to add stock")
                    : once.outcome == createonce::Outcome::NotMade ? localText("mst_create_not_made")
                                                                   : createonce::windowText("receiveCrateStock", once, "mst_crates_added");
        setInventoryError(error);
        ToastBus::showAsSent(error); // the server\'s message
    }
    if (self)
        setIsInventoryLoading(false);
    co_return once.saved();
}

void CrateController::loadPolicy() { detached::start(getPolicy()); }

// Waits for the policy, then starts the other loads without waiting for one another. A failed
// policy load does not stop them, because getPolicy reports its failure and returns normally.
void CrateController::loadOwnerHub(bool opening, const QVariant &selectedPartnerId)
{
    // The lambda captures nothing; guard, flag and partner are parameters, which live in the
    // coroutine's frame after the lambda itself is gone.
    auto task = [](QPointer<CrateController> self, bool opening, std::optional<qint64> selected) -> QCoro::Task<> {
        co_await self->getPolicy();
        // The one check is enough for the starts that follow, as there is no further await between
        // them.
        if (!self)
            co_return;
        detached::start(self->getAgingReport());
        detached::start(self->getCrateInventory());
        if (selected)
            self->loadLedger(*selected);
        // The partner list is loaded on opening alone, and skipped if no partner controller is
        // registered.
        if (opening)
            if (auto *partners = Registry::instance().tryFind<PartnerController>())
                partners->loadFirstPage();
    }(QPointer<CrateController>(this), opening, optInt(selectedPartnerId));
    detached::start(std::move(task));
}

void CrateController::reloadAfterPolicy()
{
    // The aging report is started once the policy load has ended, whether or not that load
    // succeeded.
    auto task = [](QPointer<CrateController> self) -> QCoro::Task<> {
        co_await self->getPolicy();
        if (self)
            detached::start(self->getAgingReport());
    }(QPointer<CrateController>(this));
    detached::start(std::move(task));
}

// Builds the whole policy from the form, not just what changed. A number missing from the form
// goes as 0, so the form must be filled with the current values before it is saved.
void CrateController::savePolicy(const QVariantMap &form)
{
    Json policy = Json::object();
    policy["depositAmount"] = form.value(QStringLiteral("depositAmount")).toDouble();
    policy["agingDays"] = form.value(QStringLiteral("agingDays")).toLongLong();
    policy["damagePenalty"] = form.value(QStringLiteral("damagePenalty")).toDouble();
    policy["autoChargeAfter"] = form.value(QStringLiteral("autoChargeAfter")).toLongLong();
    const QString rule = form.value(QStringLiteral("returnPolicy")).toString();
    // An empty choice is sent as null, not as empty text.
    policy["returnPolicy"] = rule.isEmpty() ? Json() : Json(json::ss(rule));
    QPointer<CrateController> self(this);
    detachBool(updatePolicy(policy), [self](bool ok) {
        if (self)
            Q_EMIT self->policySaved(ok);
    });
}

// Starts the ledger and the movements side by side; each has its own loading flag and error. A
// value that holds no id starts nothing and leaves the shown partner as it is.
void CrateController::loadLedger(const QVariant &partnerId)
{
    const auto id = optInt(partnerId);
    if (!id)
        return;
    detached::start(getLedger(*id));
    detached::start(getTransactions(*id));
}

void CrateController::loadAging() { detached::start(getAgingReport()); }
void CrateController::loadInventory() { detached::start(getCrateInventory()); }

void CrateController::addStock(const QString &quantity, const QString &reason)
{
    // Said, never dropped without a word: the rule's words name the field.
    if (const QString refused = milk::figures::textRefusal(QStringLiteral("receiveCrateStock"), {{QStringLiteral("quantity"), quantity}});
        !refused.isEmpty()) {
        toast(refused);
        return;
    }
    // The rule check above sees the text as typed; the spaces are taken off here, so " 25 " is
    // sent as 25. No callback is given: the outcome shows through the toast, the counts and
    // inventoryError.
    detachBool(receiveCrateStock(quantity.trimmed().toInt(), reason.trimmed()));
}

void CrateController::record(const QVariant &partnerId, const QString &type, const QString &quantity, const QString &reason,
                             const QString &referenceId, const QString &date)
{
    // The quantity is checked as text, before it is turned into a number. Each refusal in this
    // method also emits transactionFinished(false), or a form waiting for that signal would stay
    // waiting.
    if (const QString refused = milk::figures::textRefusal(QStringLiteral("createCrateTransaction"), {{QStringLiteral("quantity"), quantity}});
        !refused.isEmpty()) {
        toast(refused);
        Q_EMIT transactionFinished(false);
        return;
    }
    // Checks the remaining fields and builds the body in one step; the body is used below once
    // ok() has held.
    const milk::Built b = milk::crateTransactionBody(optInt(partnerId), type, quantity, reason, referenceId, date);
    if (!b.ok()) {
        ToastBus::showAsSent(b.error); // the server\'s message
        Q_EMIT transactionFinished(false);
        return;
    }
    QPointer<CrateController> self(this);
    // The signal comes after createTransaction has ended, which for a saved movement includes
    // reloading the list.
    detachBool(createTransaction(b.body), [self](bool ok) {
        if (self)
            Q_EMIT self->transactionFinished(ok);
    });
}

