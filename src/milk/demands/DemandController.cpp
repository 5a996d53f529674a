// The demand controller: its construction, the list, the summary, the demand opened by id, the shift cut-offs
// and the partner's credit figures (its actions are in DemandActions.cpp, its catalogue in DemandCatalogue.cpp).
#include "milk/demands/Demands.h"
#include "milk/core/MilkMasterController.h"

#include "core/QmlJson.h"
#include "core/Registry.h"
#include "db/CreateTable.h"
#include "i18n/LocalString.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/MilkJson.h"
#include "milk/core/UserAccess.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <QTimeZone>
#include <cmath>
#include "milk/demands/DemandSupport.h"

using namespace milk::demand::support;

using namespace milk::demand;

namespace {
// One page of demands (a free coroutine: its frame holds all it needs); a partner-bound user without a
// partner id is refused before anything is asked.
QCoro::Task<ListPage> demandPage(std::shared_ptr<MilkDistributionRepo> repo, Json args, int page, bool noPartner)
{
    if (noPartner)
        co_return ListPage{false, QString::fromUtf8(DemandController::kNoPartner), {}, {}, {}};
    const BaseResponse answer = co_await repo->call(QStringLiteral("getDemands"), args);
    co_return milk::pageOf(answer, local("mdm_msg_load_list_failed"), page);
}
} // namespace

// ---- the controller -----------------------------------------------------------------------------------

DemandController::DemandController(QObject *parent)
    : MilkMasterController(parent), m_list(makeList("id")), m_selected(new MilkRecordSlot(this))
{
    // m_access can be null, so its uses in this file test it first. Passing its signal on lets
    // whoever shows the rights read them again.
    if (m_access)
        connect(m_access, &MilkAccessSource::accessChanged, this, &DemandController::accessChanged);
    m_list->setClearOnRefresh(true);
    m_list->setTransform(readDemand);
    m_list->setLoader([this](int page) {
        // The scope is worked out on each page load, so a change of access or filter counts from
        // the next load without building the loader anew.
        const auto scope = partnerScope();
        Json args = filterArgs(scope);
        args["page"] = page;
        qInfo().noquote() << "🔍 Demand Access Check: viewAll" << canViewAll() << "level"
                          << (m_access ? m_access->userAccess().level() : QString()) << "scope"
                          << (scope ? QString::number(*scope) : QStringLiteral("none"));
        // A scope of 0 means a user bound to a partner but without a usable partner id; demandPage
        // then refuses, so the partnerId 0 in the arguments is not sent.
        return demandPage(m_repo, args, page, scope && *scope == 0);
    });
    // The slot reads its record through fetchDemand, so the ownership check there applies to each
    // demand loaded by id.
    m_selected->setFetch([this](QString id) { return fetchDemand(id); });
    // Without a server summary the figures are counted from the list's rows, so a change of the
    // rows has to announce a change of the summary as well.
    connect(m_list, &PagedListModel::itemsChanged, this, &DemandController::summaryChanged);
    m_summaryModel.follow(
        this, &DemandController::summaryChanged, [this] { return summaryChips(); }, QStringLiteral("status"));
    m_now = [] { return QDateTime::currentDateTime(); };
}

DemandController::DemandController(std::shared_ptr<MilkDistributionRepo> repo)
    : DemandController(static_cast<QObject *>(nullptr))
{
    // Setting the repo after the delegated constructor is early enough: the loader reads m_repo
    // when it runs, not when it is created.
    m_repo = std::move(repo);
}

void DemandController::onInit()
{
    // One load: the list screen's refresh supersedes it (the list drops an older generation's answer).
    detached::start(getDemands(true));
    detached::start(loadShiftCutoffsFromConfig());
}

// Without an access source all three rights are false. The list is then refused too, because
// partnerScope finds no partner either.
bool DemandController::canCreate() const { return m_access && m_access->canCreateDemands(); }
bool DemandController::canApprove() const { return m_access && m_access->canApproveDemands(); }
bool DemandController::canViewAll() const { return m_access && m_access->canViewAllDemands(); }

QVariant DemandController::accessPartnerId() const
{
    // This gives the stored id as it is, even 0 or below, whereas partnerScope turns such an id
    // into 0.
    if (!m_access || !m_access->userAccess().partnerId)
        return {};
    return QVariant::fromValue(*m_access->userAccess().partnerId);
}

// The list and the summary both take their arguments from here, so their figures cover the same
// filters. A filter left out of the object means no restriction.
Json DemandController::filterArgs(std::optional<qint64> scope) const
{
    Json args = Json::object();
    if (scope)
        args["partnerId"] = *scope;
    if (given(statusFilter()))
        args["status"] = json::ss(statusFilter());
    if (given(shiftFilter()))
        args["shift"] = json::ss(shiftFilter());
    if (!dateFilter().isEmpty())
        args["dateFilter"] = json::ss(dateFilter());
    if (!dateFrom().isEmpty())
        args["dateFrom"] = json::ss(dateFrom());
    if (!dateTo().isEmpty())
        args["dateTo"] = json::ss(dateTo());
    return args;
}

// There are three outcomes: no value for a user who sees all demands, the partner's id for a bound
// user, and 0 for a bound user whose id is missing or not positive. Callers must keep no value and
// 0 apart, as the first lifts the restriction and the second stops the request.
std::optional<qint64> DemandController::partnerScope() const
{
    if (canViewAll())
        return std::nullopt;
    const auto id = m_access ? m_access->userAccess().partnerId : std::nullopt;
    return id && *id > 0 ? *id : 0;
}

// This check is made on a demand that has already arrived. A user who sees all passes at once; a
// bound user needs a numeric partnerId equal to the scope; with scope 0 a demand passes only if it
// has no partnerId.
bool DemandController::own(const Json &demand) const
{
    const auto scope = partnerScope();
    if (!scope)
        return true;
    const Json *pid = field(demand, "partnerId");
    if (*scope == 0)
        return !pid;
    return pid && pid->is_number() && pid->get<qint64>() == *scope;
}

// The status rules come first and the approval right then takes moves away. READY_FOR_APPROVAL
// offers APPROVED, REJECTED and CANCELLED, of which a user who may not approve keeps CANCELLED.
QStringList DemandController::validTransitions(const QString &status) const
{
    QStringList out = statusTransitions(status, canViewAll());
    if (!canApprove()) {
        out.removeAll(QStringLiteral("APPROVED"));
        out.removeAll(QStringLiteral("REJECTED"));
    }
    return out;
}

// Without refresh this loads the next page, unless the list is still empty, when it starts afresh.
// The summary follows a load that was taken and ended without an error, so a failed list does not
// set off a second request.
QCoro::Task<> DemandController::getDemands(bool refresh)
{
    QPointer<DemandController> self(this);
    bool taken = false;
    if (refresh || m_list->rows().empty())
        taken = co_await m_list->refresh();
    else
        taken = co_await m_list->loadMore();
    if (self && taken && m_list->error().isEmpty())
        co_await fetchDemandsSummary();
}

void DemandController::applyFilters() { detached::start(getDemands(true)); }
void DemandController::reloadAll() { detached::start(getDemands(true)); }

QCoro::Task<> DemandController::fetchDemandsSummary()
{
    QPointer<DemandController> self(this);
    const quint64 generation = ++m_summaryGeneration;
    const auto scope = partnerScope();
    std::optional<Json> summary;
    // A counter rather than a flag, because loads can overlap: with two running it goes 2, 1, 0,
    // and loading ends with the last. A superseded load must therefore still count itself down
    // before it returns.
    ++m_summaryLoads;
    Q_EMIT summaryLoadingChanged();
    // With scope 0 nothing is asked and the summary is stored as empty.
    if (!scope || *scope != 0) {
        const Json args = filterArgs(scope);
        try {
            std::shared_ptr<MilkDistributionRepo> repo = m_repo;
            const BaseResponse answer = co_await repo->call(QStringLiteral("getDemandsSummary"), args);
            if (answer.ok() && !answer.data.is_null()) {
                // The figures may lie under "data" or at the top: {"data": {"totalCount": 5}} and
                // {"totalCount": 5} give the same summary. Anything but an object leaves it empty.
                const Json *inner = field(answer.data, "data");
                const Json s = inner ? *inner : answer.data;
                if (s.is_object())
                    summary = s;
            }
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Demand summary:" << e.what();
        }
    }
    if (!self)
        co_return;
    --m_summaryLoads;
    Q_EMIT summaryLoadingChanged();
    if (generation != m_summaryGeneration)
        co_return;
    // A failed read stores an empty summary too. Old totals would no longer fit the filters, so
    // the figures fall back to the list's rows.
    m_summary = summary;
    Q_EMIT summaryChanged();
}

QVariantList DemandController::demandsSummary() const
{
    // Keyed by status, in the order of first appearance; a later entry of a status replaces the earlier.
    std::vector<QString> order;
    QHash<QString, QVariantMap> byStatus;
    const auto put = [&](const QString &status, const QVariantMap &entry) {
        if (!byStatus.contains(status))
            order.push_back(status);
        byStatus[status] = entry;
    };
    const auto statusOf = [](const Json &o) {
        const Json *s = field(o, "status");
        return s && !s->is_null() ? json::textForm(*s) : QStringLiteral("CREATED");
    };
    // The server's list is used when there is one, even an empty one; otherwise the statuses are
    // counted from the rows loaded so far, and these figures grow as further pages arrive.
    const Json *list = m_summary ? field(*m_summary, "byStatus") : nullptr;
    if (list && list->is_array()) {
        for (const Json &e : *list) {
            if (!e.is_object())
                continue;
            const Json *c = field(e, "count");
            // A count may come as a number or as text: "7" gives 7, and text that is no whole
            // number gives 0.
            int count = 0;
            if (c && c->is_number_integer())
                count = c->get<int>();
            else if (c)
                count = json::textForm(*c).toInt();
            put(statusOf(e), {{QStringLiteral("status"), statusOf(e)}, {QStringLiteral("count"), count},
                              {QStringLiteral("requested"), num(e, "requestedSum")},
                              {QStringLiteral("approved"), num(e, "approvedSum")}});
        }
    } else {
        for (const Json &d : m_list->rows()) {
            const QString status = statusOf(d);
            // The entry so far is read, raised and put back, which leaves its place in the order
            // unchanged. Two CREATED rows of 10 and 5 end as count 2 and requested 15.
            QVariantMap entry = byStatus.value(status, {{QStringLiteral("status"), status}, {QStringLiteral("count"), 0},
                                                        {QStringLiteral("requested"), 0.0}, {QStringLiteral("approved"), 0.0}});
            entry[QStringLiteral("count")] = entry.value(QStringLiteral("count")).toInt() + 1;
            entry[QStringLiteral("requested")] = entry.value(QStringLiteral("requested")).toDouble() + num(d, "totalQuantity");
            entry[QStringLiteral("approved")] = entry.value(QStringLiteral("approved")).toDouble() + num(d, "totalApprovedQuantity");
            put(status, entry);
        }
    }
    QVariantList out;
    for (const QString &status : order)
        out.push_back(byStatus.value(status));
    return out;
}

// The chips follow the fixed order of the flow, not the order of the answer. A status without an
// entry gets no chip, and an entry whose status is not in the flow is left out here though
// demandsSummary still holds it.
QVariantList DemandController::summaryChips() const
{
    static const QStringList flow{QStringLiteral("CREATED"),   QStringLiteral("READY_FOR_APPROVAL"),
                                  QStringLiteral("APPROVED"),  QStringLiteral("DISPATCHED"),
                                  QStringLiteral("FULFILLED"), QStringLiteral("REJECTED"),
                                  QStringLiteral("CANCELLED")};
    const QVariantList rows = demandsSummary();
    QVariantList out;
    for (const QString &status : flow)
        for (const QVariant &r : rows)
            if (r.toMap().value(QStringLiteral("status")).toString() == status) {
                out << r;
                break;
            }
    return out;
}

QVariantMap DemandController::summaryData() const
{
    return m_summary ? json::toVariant(*m_summary).toMap() : QVariantMap();
}

QVariantMap DemandController::summaryTotals() const
{
    // Without a summary the count and quantities come from the loaded rows, whose
    // totalApprovedQuantity readDemand has worked out. The two amounts stay 0 because they are not
    // derived from rows.
    if (!m_summary) {
        double requested = 0, approved = 0;
        for (const Json &d : m_list->rows()) {
            requested += num(d, "totalQuantity");
            approved += num(d, "totalApprovedQuantity");
        }
        return {{QStringLiteral("count"), int(m_list->rows().size())},
                {QStringLiteral("requested"), requested},
                {QStringLiteral("approved"), approved},
                {QStringLiteral("estimatedRequestedAmount"), 0.0},
                {QStringLiteral("estimatedApprovedAmount"), 0.0}};
    }
    const Json &s = *m_summary;
    const Json *count = field(s, "totalCount");
    int c = 0;
    if (count && count->is_number_integer())
        c = count->get<int>();
    else if (count)
        c = json::textForm(*count).toInt();
    return {{QStringLiteral("count"), c},
            {QStringLiteral("requested"), num(s, "totalRequested")},
            {QStringLiteral("approved"), num(s, "totalApproved")},
            {QStringLiteral("estimatedRequestedAmount"), num(s, "totalEstimatedRequestedAmount")},
            {QStringLiteral("estimatedApprovedAmount"), num(s, "totalEstimatedApprovedAmount")}};
}

// This gives a record or nothing, and a caller needs no message of its own: a wrongly shaped
// answer and another partner's demand each set the error message and show it here.
QCoro::Task<std::optional<Json>> DemandController::fetchDemand(QString id)
{
    QPointer<DemandController> self(this);
    const Json args{{"id", json::ss(id)}};
    const QByteArray failureText = localBytes("mdm_msg_load_failed");
    // Texts holds a bare pointer into failureText, so that byte array must be a named local that
    // lives until send has finished. A temporary would leave the pointer dangling across the wait.
    const Texts texts{nullptr, nullptr, failureText.constData()};
    const auto answer = co_await send(QStringLiteral("getDemandById"), args, texts, true);
    if (!self || !answer)
        co_return std::nullopt;
    Json demand;
    try {
        demand = readDemand(answer->data);
    } catch (const std::exception &e) {
        const QString message = local("mdm_msg_error_n").arg(QString::fromUtf8(e.what()));
        setErrorMessage(message);
        toast(message);
        co_return std::nullopt;
    }
    // The partner is known only once the answer is here, so the refusal comes after the read and
    // before the record reaches the slot.
    if (!own(demand)) {
        setErrorMessage(local("mdm_msg_no_view"));
        toast(errorMessage());
        co_return std::nullopt;
    }
    co_return demand;
}

// An empty id is bound but not fetched. The load's result is dropped, as the outcome shows in the
// slot and in the messages of fetchDemand.
void DemandController::open(const QString &id)
{
    m_selected->bind(id);
    if (!id.isEmpty())
        QCoro::connect(getDemandById(id), this, [](bool) {});
}

QCoro::Task<bool> DemandController::getDemandById(QString id)
{
    m_selected->bind(id);
    co_return co_await m_selected->load(id);
}

// An action gets the open demand here if the slot holds that very id and its record has arrived;
// otherwise the user is told and nothing comes back. The record is returned as a copy, so a later
// change of the slot does not reach a caller that is still working with it.
std::optional<Json> DemandController::held(const QString &id) const
{
    if (id.isEmpty() || !m_selected->holds(id) || !m_selected->record()) {
        toast(local("mdm_err_not_open"));
        return std::nullopt;
    }
    return *m_selected->record();
}

QCoro::Task<> DemandController::loadShiftCutoffsFromConfig()
{
    QPointer<DemandController> self(this);
    Json args = Json::object();
    if (const QString store = milk::selectedStoreId(); !store.isEmpty())
        args["storeId"] = json::ss(store);
    try {
        std::shared_ptr<MilkDistributionRepo> repo = m_repo;
        const BaseResponse answer = co_await repo->call(QStringLiteral("getDistributionConfig"), args);
        // Leaving here keeps the cut-offs as they are, so a missing or failed configuration does
        // not clear them.
        if (!self || !answer.ok() || !answer.data.is_object())
            co_return;
        const Json *meta = field(answer.data, "metadata");
        const Json *cut = meta ? field(*meta, "shiftCutoffs") : nullptr;
        if (!cut || !cut->is_object())
            co_return;
        // Each shift is replaced on its own and only when the configuration has a cutoffTime for
        // it. The fallback cut-off is not read from the configuration.
        if (const Json *m = field(*cut, "MORNING"); m && field(*m, "cutoffTime"))
            m_cutoffs.morning = textOf(*m, "cutoffTime");
        if (const Json *e = field(*cut, "EVENING"); e && field(*e, "cutoffTime"))
            m_cutoffs.evening = textOf(*e, "cutoffTime");
    } catch (const std::exception &e) {
        qInfo().noquote() << "Shift cut-offs:" << e.what();
    }
}

void DemandController::loadCredit(qint64 partnerId) { QCoro::connect(loadPartnerCreditInfo(partnerId), this, [](bool) {}); }

void DemandController::forgetCredit()
{
    // Raising the generation makes a read that is still running drop its answer; otherwise the
    // forgotten figures would return when it arrives.
    ++m_creditGeneration;
    m_creditPartner = 0;
    m_credit.reset();
    m_creditFailed = false;
    m_creditJustRead.reset();
    Q_EMIT creditChanged();
}

// The result is true only if this very read stored figures. It is false when the read failed and
// also when a newer one overtook it, so a caller may dereference m_credit right after true.
QCoro::Task<bool> DemandController::loadPartnerCreditInfo(qint64 partnerId)
{
    QPointer<DemandController> self(this);
    const quint64 generation = ++m_creditGeneration;
    if (partnerId != m_creditPartner) {
        // Figures of another partner never stand for this one's.
        m_creditPartner = partnerId;
        m_credit.reset();
        m_creditFailed = false;
        Q_EMIT creditChanged();
    }
    Json args{{"id", partnerId}};
    if (const QString store = milk::selectedStoreId(); !store.isEmpty())
        args["storeId"] = json::ss(store);
    std::optional<Json> credit;
    try {
        std::shared_ptr<MilkDistributionRepo> repo = m_repo;
        const BaseResponse answer = co_await repo->call(QStringLiteral("getPartnerCreditInfo"), args);
        if (answer.ok() && answer.data.is_object()) {
            const double limit = num(answer.data, "creditLimit");
            const double balance = num(answer.data, "currentBalance");
            // With a limit of 1000, a balance of 850 is 85 percent: near the limit but not over
            // it; 1000 is 100 percent and counts as both. Without a limit the division is avoided
            // and both flags stay false, so a limit of 0 has to be tested separately, as
            // formCreditFor does.
            const double used = limit > 0 ? balance / limit * 100 : 0;
            credit = Json{{"creditLimit", limit},
                          {"currentBalance", balance},
                          {"creditUsedPercentage", used},
                          {"isNearCreditLimit", limit > 0 && used > 80},
                          {"isCreditLimitExceeded", limit > 0 && used >= 100}};
        }
    } catch (const std::exception &e) {
        qInfo().noquote() << "Error loading partner credit info: " + QString::fromUtf8(e.what());
    }
    if (!self || generation != m_creditGeneration || partnerId != m_creditPartner)
        co_return false; // a later read (or another partner) supersedes this answer
    // A failed read clears the figures, even for the same partner, unlike the catalogue, which
    // keeps its last good rows. A credit decision is thus not based on an older balance.
    m_credit = credit;
    m_creditFailed = !credit;
    Q_EMIT creditChanged();
    co_return credit.has_value();
}

// The two flags tell the states apart: available with figures, failed after a read without any,
// and neither before the first answer.
QVariantMap DemandController::credit() const
{
    QVariantMap m;
    if (m_credit)
        m = json::toVariant(*m_credit).toMap();
    m.insert(QStringLiteral("available"), m_credit.has_value());
    m.insert(QStringLiteral("failed"), m_creditFailed);
    m.insert(QStringLiteral("partnerId"), m_creditPartner);
    return m;
}

// The steps run in order: send, success message, list with summary, then the demand named by
// reloadId. True means the operation itself succeeded; a reload that fails afterwards does not
// change that.
QCoro::Task<bool> DemandController::act(QString operation, Json args, QString success, QString failure, QString reloadId)
{
    QPointer<DemandController> self(this);
    const QByteArray failureText = failure.toUtf8();
    const Texts texts{nullptr, nullptr, failureText.constData()};
    const auto answer = co_await send(operation, std::move(args), texts, false);
    if (!self || !answer)
        co_return false;
    // The app's own success words in the language in force, not the server's English ones.
    toast(success);
    co_await getDemands(true);
    // The reload of the list waits on the network, so the controller may be gone by now and is
    // tested again.
    if (self && !reloadId.isEmpty())
        co_await getDemandById(reloadId);
    co_return true;
}

// A body without a partner, or paid in another way than on credit, needs no credit figures and
// asks for none. Otherwise they are read anew, and if that fails the user is told and the caller
// gets Failed, so an unknown balance does not count as a good one.
QCoro::Task<DemandController::CreditRead> DemandController::readCreditFor(Json body)
{
    const Json *pid = field(body, "partnerId");
    if (!pid || !onCredit(body))
        co_return CreditRead::NotOnCredit;
    QPointer<DemandController> self(this);
    // A partnerId that is not a number is looked up as 0.
    const qint64 partnerId = pid->is_number() ? pid->get<qint64>() : 0;
    const bool checked = co_await loadPartnerCreditInfo(partnerId);
    if (!self)
        co_return CreditRead::Failed;
    if (!checked) {
        toast(local("mdm_msg_credit_unchecked"));
        co_return CreditRead::Failed;
    }
    co_return CreditRead::Read;
}

// On top of readCreditFor this stops a partner whose limit is 0 or already used up and signals
// that payment is required. NotOnCredit passes through unchanged.
QCoro::Task<DemandController::CreditRead> DemandController::formCreditFor(Json body)
{
    QPointer<DemandController> self(this);
    const CreditRead read = co_await readCreditFor(std::move(body));
    if (!self)
        co_return CreditRead::Failed;
    // The result is tested before m_credit is dereferenced, because only Read guarantees that
    // figures are stored.
    if (read == CreditRead::Read &&
        (num(*m_credit, "creditLimit") == 0 || m_credit->value("isCreditLimitExceeded", false))) {
        Q_EMIT paymentRequired();
        co_return CreditRead::Failed;
    }
    co_return read;
}

// m_credit must hold figures when this is called, so a successful read has to come first. True
// means the demand was refused and the user has been told.
bool DemandController::refusedOverLimit(const Json &body)
{
    const QString refusal = creditRefusal(num(*m_credit, "currentBalance"), num(*m_credit, "creditLimit"), body);
    if (refusal.isEmpty())
        return false;
    (*m_credit)["isCreditLimitExceeded"] = true;
    Q_EMIT creditChanged();
    toast(refusal);
    return true;
}
