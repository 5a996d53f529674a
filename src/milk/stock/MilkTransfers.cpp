// The transfer controller: the list (a partner's sent and received lists merged), the transfer opened by
// id, the create form with its credit check and batches, and the transfer actions.
#include "milk/stock/MilkStock.h"
#include "milk/core/MilkMasterController.h"
#include "milk/stock/TransferController.h"
#include "milk/partners/Partners.h"

#include "core/QmlJson.h"

#include <QSet>
#include <algorithm>

#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "core/Toast.h"
#include "db/AppDatabase.h"
#include "db/CreateTable.h"
#include "db/DatabaseService.h"
#include "catalog/LocalProductRepository.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/MilkQuantity.h"
#include "milk/core/UserAccess.h"
#include "milk/kit/MilkDetailModel.h"
#include "net/FileUploadRepo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QJSValue>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "milk/stock/MilkStockSupport.h"

using namespace milk::stockdetail;

// ---- transfers ----------------------------------------------------------------------------------------

TransferController::TransferController(QObject *parent)
    : MilkMasterController(parent), m_list(makeList("id")), m_selected(new MilkRecordSlot(this))
{
    // The list rows and the record opened by fetchTransfer go through this same reader, so code
    // that takes either one can expect the same fields.
    m_list->setTransform(milk::readTransfer);
    // One page is built from one getTransfers call per partner key. The filters and the repository
    // are copied into locals before the first co_await, so a filter changed while a call is under
    // way cannot split a page between two settings, and nothing after that point reads this.
    m_list->setLoader([this](int page) -> QCoro::Task<ListPage> {
        const QString store = milk::selectedStoreId();
        if (store.isEmpty())
            co_return ListPage{false, localText("mst_store_id_not_found"), {}, {}, {}};
        // A partner's own transfers on both sides are two lists, sent and received, merged page by page.
        const std::vector<Json> keys = milk::transferPartnerKeys(levelOf(m_access), partnerOfAccess(m_access), directionFilter());
        const QString status = statusFilter(), pricing = pricingModeFilter();
        std::shared_ptr<MilkDistributionRepo> repo = m_repo;
        if (keys.empty())
            co_return ListPage{false, localText("mst_partner_id_not_found"), {}, {}, {}};
        std::vector<std::vector<Json>> lists;
        // Both page numbers start at 1 rather than unset, because the loop dereferences totalPages
        // when it takes the maximum.
        ListPage p{true, {}, {}, 1, 1};
        for (Json q : keys) {
            q["storeId"] = json::ss(store);
            q["status"] = filterOf(status);
            q["pricingMode"] = filterOf(pricing);
            q["page"] = page;
            const BaseResponse answer = co_await repo->call(QStringLiteral("getTransfers"), q);
            // One failed list fails the whole page. Showing only the sent or only the received
            // transfers would look like a complete answer.
            if (!answer.ok() || answer.data.is_null())
                co_return ListPage{false, messageOr(answer, "Failed to load transfers"), {}, {}, {}};
            if (!answer.data.is_object())
                throw JsonTypeError("the transfer list is not an object");
            lists.push_back(ListPage::of(answer.data).rows);
            const Json &paging = at(answer.data, "pagination");
            const bool paged = paging.is_object();
            p.currentPage = paged && at(paging, "currentPage").is_number() ? at(paging, "currentPage").get<int>() : 1;
            const int total = paged && at(paging, "totalPages").is_number() ? at(paging, "totalPages").get<int>() : 1;
            // The longest list decides how far paging goes: with 3 pages sent and 5 received the
            // total is 5, and pages 4 and 5 are still asked of both lists. Taking the last
            // answer's total instead could hide rows of the longer list.
            p.totalPages = std::max(*p.totalPages, total);
        }
        p.rows = milk::mergeTransferRows(lists);
        co_return p;
    });
    m_selected->setFetch([this](QString id) { return fetchTransfer(id); });
    connect(m_list, &PagedListModel::itemsChanged, this, &TransferController::transfersChanged);
    connect(this, &TransferController::searchQueryChanged, this, &TransferController::transfersChanged);
    // The model is refilled on transfersChanged, which the two connections above raise for new
    // rows and for a changed search text alike. Searching therefore filters the rows already
    // loaded and sends no request.
    m_transfersModel.follow(
        this, &TransferController::transfersChanged, [this] { return transfers(); }, QStringLiteral("id"));
    if (m_access)
        connect(m_access, &UserAccessController::accessChanged, this, &TransferController::accessChanged);
}

TransferController::TransferController(std::shared_ptr<MilkDistributionRepo> repo)
    : TransferController(static_cast<QObject *>(nullptr))
{
    // Set after the delegated constructor has installed the list loader. That works because the
    // loader reads m_repo when a page is asked for, not when it is installed.
    m_repo = std::move(repo);
}

void TransferController::onInit() { detached::start(getTransfers()); }

bool TransferController::isFactorySide() const { return m_access && m_access->isFactorySide(); }

// Tells who may approve or reject: the factory side for any transfer, a partner only for one it
// sends. A user with no partner id, or a record with no sender, gets false. runAction applies the
// same test before it sends.
bool TransferController::decides(const QVariant &transfer) const
{
    if (isFactorySide())
        return true;
    const QString own = ownPartnerId();
    const QVariant sender = transfer.toMap().value(QStringLiteral("senderPartnerId"));
    // Ids are compared as text, so partner 12 matches a sender that arrives as the number 12 or as
    // "12".
    return !own.isEmpty() && sender.isValid() && !sender.isNull() && sender.toString() == own;
}

QString TransferController::ownPartnerId() const
{
    const auto p = partnerOfAccess(m_access);
    return p ? QString::number(*p) : QString();
}

QVariantList TransferController::transfers() const
{
    QVariantList out;
    for (const Json &r : milk::searchTransfers(m_list->rows(), searchQuery()))
        out << json::toVariant(r);
    return out;
}

QCoro::Task<> TransferController::getTransfers(bool refresh)
{
    // An empty list is refreshed even when refresh is false, so the same call serves the first
    // load and the later "load more".
    if (refresh || m_list->rows().empty())
        co_await m_list->refresh();
    else
        co_await m_list->loadMore();
}

// Gives the opened record to m_selected. An empty result stands for a failed call and also for a
// controller destroyed while the call was under way; self is tested before anything else is
// touched after the await.
QCoro::Task<std::optional<Json>> TransferController::fetchTransfer(QString id)
{
    QPointer<TransferController> self(this);
    Json args{{"id", json::ss(id)}};
    const QString store = milk::selectedStoreId();
    // The store is optional here: without one the key is left out and the call still goes ahead,
    // whereas the list, createTransfer and runAction stop with a message.
    if (!store.isEmpty())
        args["storeId"] = json::ss(store);
    const Texts texts{nullptr, nullptr, "Failed to load transfer"};
    const auto answer = co_await send(QStringLiteral("getTransferById"), args, texts, true);
    if (!self || !answer)
        co_return std::nullopt;
    co_return milk::readTransfer(answer->data);
}

QCoro::Task<bool> TransferController::getTransferById(QString id) { co_return co_await m_selected->load(id); }

namespace {
// Builds the rules sendOnce uses to recognise a sent transfer among the rows of getTransfers:
// where the rows are, what identifies one, when a row equals the body sent, and when an answer
// proves the transfer was made.
MilkMasterController::OnceLookUp transferLookUp()
{
    MilkMasterController::OnceLookUp lookUp;
    lookUp.kind = createtable::kindOf("createTransfer");
    lookUp.listOp = QStringLiteral("getTransfers");
    lookUp.rowsKey = "data";
    lookUp.key = [](const Json &t) { return json::textForm(t.value("id", Json())); };
    lookUp.same = [](const Json &sent, const Json &t) {
        if (!t.is_object())
            return false;
        for (const char *k : {"recipientPartnerId", "pricingMode", "notes"})
            if (!MilkMasterController::sameField(t, sent, k))
                return false;
        // The sender is compared only when the body names one. When it does not, createTransfer
        // narrows the look-up list by the user's own partner id, if there is one.
        if (sent.contains("senderPartnerId") && !MilkMasterController::sameField(t, sent, "senderPartnerId"))
            return false;
        const Json a = sent.value("items", Json::array()), b = t.value("items", Json::array());
        // A missing items key counts as an empty list, but a null or other non-list value never
        // matches. Equal sizes also keep b[i] within range in the loop below.
        if (!a.is_array() || !b.is_array() || a.size() != b.size())
            return false;
        // Items are compared by position, so the order matters: product 1 then product 2 does not
        // match a row holding product 2 then product 1.
        for (size_t i = 0; i < a.size(); ++i)
            for (const char *k : {"productId", "variantId", "quantity"})
                if (!MilkMasterController::sameField(a[i], b[i], k))
                    return false;
        return true;
    };
    // A successful answer alone is not enough: it must be an object with a non-null id.
    lookUp.made = [](const BaseResponse &r) { return r.ok() && r.data.is_object() && !r.data.value("id", Json()).is_null(); };
    return lookUp;
}
} // namespace

// Sends the body through sendOnce and returns true only when the transfer is saved. Without a
// selected store it reports the error and sends nothing.
QCoro::Task<bool> TransferController::createTransfer(Json given)
{
    const QString store = milk::selectedStoreId();
    if (store.isEmpty()) {
        setErrorMessage(localText("mst_store_id_not_found"));
        toast(errorMessage());
        co_return false;
    }
    Json body = Json::object();
    body["storeId"] = json::ss(store);
    // The caller's fields are written over the prepared body, so a storeId in given would replace
    // the selected one; the form path through create never passes that key.
    for (auto it = given.begin(); it != given.end(); ++it)
        body[it.key()] = it.value();
    QPointer<TransferController> self(this);
    busy(+1);
    const Json args{{"body", body}};
    const OnceLookUp lookUp = transferLookUp();
    Json listArgs = Json::object();
    listArgs["storeId"] = json::ss(store);
    listArgs["page"] = 1;
    listArgs["recipientPartnerId"] = body.value("recipientPartnerId", Json());
    // A partner sends as itself: its look-up reads its own transfers, never the whole store's.
    if (body.contains("senderPartnerId"))
        listArgs["senderPartnerId"] = body["senderPartnerId"];
    else if (const auto own = partnerOfAccess(m_access))
        listArgs["senderPartnerId"] = *own;
    const OnceResult once = co_await sendOnce(lookUp, QStringLiteral("createTransfer"), args, body, listArgs);
    // If the controller is gone, the busy count went with it, so this exit skips the matching
    // busy(-1). Every other way out after busy(+1) must reach it.
    if (!self)
        co_return false;
    if (once.saved()) {
        toast(once.savedText(localText("mst_transfer_created")));
        co_await getTransfers(true);
    } else if (once.outcome == Once::Refused) {
        setErrorMessage(once.answer.message.value_or(QStringLiteral("Failed to create transfer")));
        toast(errorMessage());
    }
    // Tested again because the list refresh above is a second wait during which the controller can
    // be destroyed.
    if (self)
        busy(-1);
    co_return once.saved();
}

// Runs approve, reject, execute or cancel on the transfer that is open, then reloads that record
// and the list. The result tells whether the action was accepted; the reloads do not change it.
QCoro::Task<bool> TransferController::runAction(QString action, QString id, QString reason)
{
    struct Row { const char *op, *done, *failed; };
    static const QHash<QString, Row> table = {
        {QStringLiteral("approve"), {"approveTransfer", "Transfer approved successfully", "Failed to approve transfer"}},
        {QStringLiteral("reject"), {"rejectTransfer", "Transfer rejected successfully", "Failed to reject transfer"}},
        {QStringLiteral("execute"), {"executeTransfer", "Transfer executed successfully", "Failed to execute transfer"}},
        {QStringLiteral("cancel"), {"cancelTransfer", "Transfer cancelled successfully", "Failed to cancel transfer"}},
    };
    // An unknown action yields a Row with null pointers, which the op test below turns into a
    // plain false.
    const Row row = table.value(action);
    if (!row.op || id.isEmpty())
        co_return false;
    // The id must be the record held in m_selected, because decides reads the sender from that
    // record and would otherwise judge a different transfer.
    if (!m_selected->holds(id)) {
        toast(QString::fromUtf8(MilkDetailModel::kRefusal));
        co_return false;
    }
    if ((action == QLatin1String("approve") || action == QLatin1String("reject")) && !decides(m_selected->recordMap())) {
        toast(localText("mst_only_sender_decides"));
        co_return false;
    }
    const QString store = milk::selectedStoreId();
    if (store.isEmpty()) {
        setErrorMessage(localText("mst_store_id_not_found"));
        toast(errorMessage());
        co_return false;
    }
    Json body{{"storeId", json::ss(store)}};
    // A reason is sent only with cancel, as cancelReason, or with reject, as rejectionReason. For
    // approve and execute, or when empty, it is dropped.
    if ((action == QLatin1String("cancel") || action == QLatin1String("reject")) && !reason.isEmpty())
        body[action == QLatin1String("cancel") ? "cancelReason" : "rejectionReason"] = json::ss(reason);
    QPointer<TransferController> self(this);
    busy(+1);
    const Texts texts{nullptr, nullptr, row.failed};
    const Json args{{"id", json::ss(id)}, {"body", body}};
    QString operation = QString::fromLatin1(row.op);
    const auto answer = co_await send(std::move(operation), args, texts, false);
    if (!self)
        co_return false;
    if (answer) {
        toast(QString::fromUtf8(row.done));
        co_await getTransferById(id);
        if (self)
            co_await getTransfers(true);
    }
    if (self)
        busy(-1);
    co_return answer.has_value();
}

QCoro::Task<> TransferController::loadCredit(std::optional<qint64> partnerId)
{
    // Raised before the null test so that clearing the recipient also outdates a read under way.
    // Choosing partner 7 (token 1) and then 9 (token 2) makes the answer for 7 find 2 and leave,
    // with the loading flag still set for 9.
    const quint64 token = ++m_creditToken;
    if (!partnerId) {
        setCreditUsed(0);
        setIsLoadingCredit(false);
        co_return;
    }
    QPointer<TransferController> self(this);
    setIsLoadingCredit(true);
    std::optional<double> used;
    try {
        Json args{{"id", *partnerId}};
        const QString store = milk::selectedStoreId();
        if (!store.isEmpty())
            args["storeId"] = json::ss(store);
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getPartnerCreditInfo"), args);
        if (answer.ok() && answer.data.is_object()) {
            // The credit endpoint sends "currentBalance"; older servers named it "creditUsed" or "currentOutstanding".
            used = 0;
            // The first key that is present and not null wins: {"creditUsed": null,
            // "currentBalance": "150.5"} gives 150.5. An object with none of the three counts as
            // 0.
            for (const char *key : {"creditUsed", "currentOutstanding", "currentBalance"})
                if (!absent(answer.data, key)) {
                    used = numberOf(at(answer.data, key));
                    break;
                }
        }
    } catch (const std::exception &) {
    }
    if (!self || token != m_creditToken)
        co_return; // a later choice owns the block
    if (used)
        setCreditUsed(*used);
    setIsLoadingCredit(false);
}

void TransferController::reload() { detached::start(getTransfers(true)); }
void TransferController::open(const QString &id) { detachBool(getTransferById(id)); }

// actionFinished is emitted for refusals made before any request too, so the screen gets an answer
// to each act while the controller lives.
void TransferController::act(const QString &action, const QString &id, const QString &reason)
{
    QPointer<TransferController> self(this);
    detachBool(runAction(action, id, reason), [self, action](bool ok) {
        if (self)
            Q_EMIT self->actionFinished(action, ok);
    });
}

void TransferController::create(const QVariantMap &form)
{
    Json body = Json::object();
    // Only these six keys are copied and the rest of the form is ignored. A key the form lacks
    // stays absent instead of becoming null, which transferLookUp relies on when it asks whether a
    // sender was sent.
    for (const QString &key : {QStringLiteral("recipientPartnerId"), QStringLiteral("senderPartnerId"), QStringLiteral("pricingMode"),
                               QStringLiteral("items"), QStringLiteral("notes"), QStringLiteral("metadata")})
        if (form.contains(key))
            body[json::ss(key)] = json::fromVariant(form.value(key));
    QPointer<TransferController> self(this);
    detachBool(createTransfer(body), [self](bool ok) {
        if (self)
            Q_EMIT self->createFinished(ok);
    });
}

// Text such as "12" is read as 12; an empty or non-numeric choice becomes no partner, which resets
// the credit to 0.
void TransferController::chooseRecipient(const QVariant &partnerId) { detached::start(loadCredit(optInt(partnerId))); }

void TransferController::loadSenderStock(const QVariant &partnerId)
{
    const quint64 token = ++m_stockToken;
    const auto id = optInt(partnerId);
    // The former sender's stock is dropped at once, not when the new answer arrives, so
    // stockRefusal cannot measure the lines against another partner's stock in between.
    if (m_senderStock) {
        m_senderStock.reset();
        Q_EMIT senderStockChanged();
    }
    if (!id)
        return;
    QPointer<TransferController> self(this);
    // The lambda captures nothing and takes all it needs as parameters. Those are copied into the
    // coroutine and outlive this function, while captures would die with the local lambda at the
    // first suspension.
    auto task = [](QPointer<TransferController> self, std::shared_ptr<MilkDistributionRepo> repo, qint64 id,
                   quint64 token) -> QCoro::Task<> {
        std::optional<QMap<qint64, double>> stock;
        try {
            Json args = Json::object();
            args["storeId"] = json::ss(milk::selectedStoreId());
            args["partnerId"] = id;
            const QString operation = QStringLiteral("getPartnerDashboardReport");
            const BaseResponse answer = co_await repo->call(operation, args);
            if (answer.ok() && answer.data.is_object() && answer.data.contains("closingStock"))
                stock = milk::closingStock(answer.data);
        } catch (const std::exception &) {
        }
        // A late answer for an earlier sender, a failed read or an answer without closingStock
        // leaves the stock unknown.
        if (!self || token != self->m_stockToken || !stock)
            co_return;
        self->m_senderStock = stock;
        Q_EMIT self->senderStockChanged();
    }(self, m_repo, *id, token);
    detached::start(std::move(task));
}

QVariantMap TransferController::senderStock() const
{
    QVariantMap out;
    if (m_senderStock)
        for (auto it = m_senderStock->begin(); it != m_senderStock->end(); ++it)
            out.insert(QString::number(it.key()), it.value());
    return out;
}

QString TransferController::stockRefusal(const QVariantList &items) const
{
    // Unknown stock gives no refusal, the same empty text as lines that fit, so a stock read that
    // failed does not block the form.
    if (!m_senderStock)
        return {};
    const auto short_ = milk::stockShortfall(*m_senderStock, json::fromQml(QVariant(items)));
    if (!short_)
        return {};
    // The three values go in through one arg call, which replaces the markers in a single pass;
    // with chained calls a product name containing "%2" would itself be filled in.
    return LocalString::instance()
        .text(QStringLiteral("mst_not_enough_stock"))
        .arg(short_->productName.isEmpty() ? LocalString::instance().text(QStringLiteral("N/A")) : short_->productName,
             milk::quantity::text(short_->held, QStringLiteral("L")), milk::quantity::text(short_->wanted, QStringLiteral("L")));
}

void TransferController::loadPartners()
{
    QPointer<TransferController> self(this);
    auto task = [](QPointer<TransferController> self, std::shared_ptr<MilkDistributionRepo> repo) -> QCoro::Task<> {
        Json rows = Json::array();
        try {
            // Reads at most five pages and stops earlier at the last one: totalPages 3 means three
            // calls. If page 3 fails, the rows of pages 1 and 2 are kept and published.
            for (int page = 1; page <= 5; ++page) {
                const Json args{{"status", "ACTIVE"}, {"page", page}};
                const BaseResponse answer = co_await repo->call(QStringLiteral("getPartners"), args);
                if (!answer.ok() || answer.data.is_null())
                    break;
                const ListPage p = ListPage::of(answer.data);
                for (const Json &r : p.rows)
                    rows.push_back(milk::readPartner(r));
                if (!p.totalPages || page >= *p.totalPages)
                    break;
            }
        } catch (const std::exception &e) {
            qInfo().noquote() << "Error loading partners: " + QString::fromUtf8(e.what());
        }
        if (!self)
            co_return;
        self->m_partners = rows;
        // The row models are rebuilt before partnersChanged, so a handler that calls partner()
        // already finds the new rows.
        self->syncPartnerRows();
        Q_EMIT self->partnersChanged();
    }(self, m_repo);
    detached::start(std::move(task));
}

namespace {
QString transferPartnerKey(const QVariant &id) { return id.isNull() ? QString() : id.toString(); }
} // namespace

// Rebuilds both models from m_partners. An excluded partner "7" leaves the recipients but stays
// among the active rows.
void TransferController::syncPartnerRows()
{
    QVariantList active, recipients;
    for (const Json &p : m_partners) {
        const QVariantMap row = json::toVariant(p).toMap();
        if (row.value(QStringLiteral("status")).toString() != QLatin1String("ACTIVE"))
            continue;
        active << row;
        if (m_excludedRecipient.isEmpty() || transferPartnerKey(row.value(QStringLiteral("id"))) != m_excludedRecipient)
            recipients << row;
    }
    m_partnerRows.setRecords(active, QStringLiteral("id"));
    m_recipientRows.setRecords(recipients, QStringLiteral("id"));
}

void TransferController::excludeRecipient(const QVariant &partnerId)
{
    const QString key = transferPartnerKey(partnerId);
    // Ids are compared by their text form, and a null id gives an empty key, which lifts the
    // exclusion. An unchanged key skips the rebuild.
    if (key == m_excludedRecipient)
        return;
    m_excludedRecipient = key;
    syncPartnerRows();
}

QVariantMap TransferController::partner(const QVariant &partnerId) const
{
    const QString key = transferPartnerKey(partnerId);
    // Searches the active rows, so the excluded recipient is still found. An empty key matches
    // nothing, not even a row without an id.
    for (const QVariant &row : m_partnerRows.records())
        if (!key.isEmpty() && transferPartnerKey(row.toMap().value(QStringLiteral("id"))) == key)
            return row.toMap();
    return {};
}

QVariantList TransferController::batchesFor(const QVariantList &batches, qint64 productId, const QVariant &variantId) const
{
    // The rows come back from the screen as script values: unwrapped, their whole numbers whole again.
    return json::toVariant(milk::transferBatches(json::fromQml(QVariant(batches)), productId, optInt(variantId),
                                                 QDateTime::currentDateTime()))
        .toList();
}

