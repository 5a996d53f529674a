// The dispatch controller: the list and its summary, the dispatch opened by id with its deliveries and
// trip details, the stop, trip and settlement actions, and the cash report.
#include "milk/dispatch/Dispatch.h"
#include "milk/core/MilkMasterController.h"
#include "milk/dispatch/DispatchSupport.h"

#include "core/QmlJson.h"
#include "core/Registry.h"
#include "db/CreateTable.h"
#include "i18n/LocalString.h"
#include "milk/demands/Demands.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/MilkJson.h"
#include "milk/stock/MilkStock.h"
#include "milk/core/UserAccess.h"
#include "milk/kit/MilkDetailModel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>

using namespace milk::dispatchdetail;

using namespace milk::dispatch;

namespace {
// A driver's settlement is looked up in its trip: the trip settled after the send for the amount sent
// (a trip settled before it was sent is no answer for it).
MilkMasterController::OnceLookUp settlementLookUp()
{
    MilkMasterController::OnceLookUp lookUp;
    lookUp.kind = createtable::kindOf("processSettlement");
    lookUp.listOp = QStringLiteral("getTripDetails");
    // The trip details are one object, not a list, so their dispatch is wrapped as a list of one
    // row. An answer without a dispatch object gives nullopt, which keeps "could not be read"
    // apart from "no such row".
    lookUp.rowsOf = [](const Json &data) -> std::optional<std::vector<Json>> {
        if (!data.is_object() || !data.contains("dispatch") || !data["dispatch"].is_object())
            return std::nullopt;
        return std::vector<Json>{data["dispatch"]};
    };
    // The status is part of the key because settling does not change the dispatch's id: dispatch
    // 12 goes from "12|" plus its old status to "12|SETTLED", and so counts as a new row after the
    // send.
    lookUp.key = [](const Json &x) {
        return json::textForm(x.value("id", Json())) + QLatin1Char('|') + json::lenient::toString(x, "driverSettlementStatus");
    };
    // The two amounts are named differently: driverSettlementAmount in the trip, settlementAmount
    // in the body sent. They match within half a cent, so 500 and 500.004 are the same and 500 and
    // 500.01 are not. An amount missing on either side is no match.
    lookUp.same = [](const Json &sent, const Json &x) {
        const auto a = json::lenient::toOptDouble(x, "driverSettlementAmount"), b = json::lenient::toOptDouble(sent, "settlementAmount");
        return json::lenient::toString(x, "driverSettlementStatus") == QLatin1String("SETTLED") && a && b && std::abs(*a - *b) < 0.005;
    };
    // A direct answer counts as made when it shows the dispatch as SETTLED; a good status code
    // alone is not enough.
    lookUp.made = [](const BaseResponse &r) {
        return r.ok() && r.data.is_object() && r.data.contains("dispatch") && r.data["dispatch"].is_object()
               && json::lenient::toString(r.data["dispatch"], "driverSettlementStatus") == QLatin1String("SETTLED");
    };
    return lookUp;
}

// The cash of a delivery is looked up in its dispatch's deliveries: that delivery's cash recorded after the send
// (its collection moment tells it from the cash it held before), of the amount and method sent.
MilkMasterController::OnceLookUp deliveryCashLookUp()
{
    MilkMasterController::OnceLookUp lookUp;
    lookUp.kind = createtable::kindOf("recordCashForDelivery");
    lookUp.listOp = QStringLiteral("getDeliveries");
    // Delivery 31 without cash has the key "31|"; once cash is recorded the collection moment
    // follows the bar, so the same delivery reads as a new row.
    lookUp.key = [](const Json &d) {
        const Json cash = d.is_object() ? d.value("cash", Json()) : Json();
        return json::textForm(d.value("id", Json())) + QLatin1Char('|')
               + (cash.is_object() ? json::lenient::toString(cash, "collectionTimestamp") : QString());
    };
    // deliveryId is not part of the body sent to the server: act() adds it to the copy used for
    // this comparison. Without it, cash of the same amount and method on another delivery of the
    // dispatch would match.
    lookUp.same = [](const Json &sent, const Json &d) {
        if (!d.is_object() || json::textForm(d.value("id", Json())) != json::lenient::toString(sent, "deliveryId"))
            return false;
        const Json cash = d.value("cash", Json());
        return cash.is_object() && MilkMasterController::sameField(sent, cash, "amountCollected")
               && MilkMasterController::sameField(sent, cash, "paymentMethod");
    };
    lookUp.made = [](const BaseResponse &r) { return r.ok() && r.data.is_object() && r.data.value("cash", Json()).is_object(); };
    return lookUp;
}
} // namespace

// Wires the signals that everything shown hangs on. New list rows raise rowsChanged and
// summaryChanged, and the followed models then read rows(), statusRows() and summaryByStatus()
// again. The delivery and demand models do the same on their own signals. A slot that changes one
// of these sources therefore has to emit the matching signal, or the model keeps its old rows.
DispatchController::DispatchController(QObject *parent)
    : MilkMasterController(parent), m_list(makeList("id")), m_selected(new MilkRecordSlot(this))
{
    m_list->setClearOnRefresh(true);
    m_list->setTransform(readDispatch);
    // The arguments and the shared repository are taken before the wait. The filters are thus
    // those of the moment the load began, and nothing after the wait touches the controller, which
    // may be gone by then. The page number is ignored: the answer is taken as the whole list.
    m_list->setLoader([this](int) -> QCoro::Task<ListPage> {
        auto repo = m_repo;
        const Json args = listArgs(true);
        const BaseResponse answer = co_await repo->call(QStringLiteral("getDispatches"), args);
        co_return milk::pageOf(answer, QStringLiteral("Failed to load dispatches"));
    });
    // The totals fall back on the rows until the server's summary answers: they follow the rows too.
    connect(m_list, &PagedListModel::itemsChanged, this, [this] {
        Q_EMIT rowsChanged();
        Q_EMIT summaryChanged();
    });
    // Every load that ends well is followed by the summary of the same filters (overlapping loads end once,
    // whichever answered last).
    connect(m_list, &PagedListModel::isLoadingChanged, this, [this] {
        // The signal also comes when a load starts, so isLoading() picks out the end. After a
        // failed load no summary is fetched and the one held stays.
        if (!m_list->isLoading() && m_list->error().isEmpty())
            detached::start(fetchSummary());
    });
    // The route filter is not among the server's arguments: rows() applies it to the rows already
    // loaded, so a change needs no request.
    connect(this, &DispatchController::routeFilterChanged, this, &DispatchController::rowsChanged);
    m_selected->setFetch([this](QString id) { return fetchDispatch(id); });
    m_rowsModel.follow(
        this, &DispatchController::rowsChanged, [this] { return rows(); }, QStringLiteral("id"));
    // The status filter works twice: statusRows() narrows the loaded rows at once, and listArgs()
    // sends it to the server at the next load.
    connect(this, &DispatchController::statusFilterChanged, this, &DispatchController::rowsChanged);
    m_statusRowsModel.follow(
        this, &DispatchController::rowsChanged, [this] { return statusRows(); }, QStringLiteral("id"));
    m_byStatusModel.follow(
        this, &DispatchController::summaryChanged, [this] { return summaryByStatus(); }, QStringLiteral("status"));
    m_demandsModel.follow(
        this, &DispatchController::creationChanged, [this] { return approvedDemands(); }, QStringLiteral("id"));
    // The deliveries shown follow the user's access as well as their loads.
    if (m_access)
        connect(m_access, &UserAccessController::accessChanged, this, &DispatchController::deliveriesChanged);
    m_deliveriesModel.follow(
        this, &DispatchController::deliveriesChanged, [this] { return deliveryList(); }, QStringLiteral("id"));
}

// Runs the whole wiring first and swaps the repository afterwards. This works because the list
// loader and the other calls read m_repo when they run, not when they are set up.
DispatchController::DispatchController(std::shared_ptr<MilkDistributionRepo> repo)
    : DispatchController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

// Only the list is asked for here; the summary follows when that load ends well.
void DispatchController::onInit() { detached::start(getDispatches()); }

// The factory side (owner or admin): the access record gives both every right.
bool DispatchController::isFactorySide() const { return m_access && m_access->isFactorySide(); }

// With no access record the user counts as neither factory nor a known partner, and deliveryIsMine
// decides on that. m_deliveries keeps the unfiltered rows, so a change of access needs no new
// load.
QVariantList DispatchController::deliveryList() const
{
    const bool factory = isFactorySide();
    const std::optional<qint64> own = m_access ? m_access->userAccess().partnerId : std::nullopt;
    QVariantList out;
    for (const Json &d : m_deliveries)
        if (deliveryIsMine(d, factory, own))
            out << json::toVariant(d);
    return out;
}

// The route is compared in its text form, so a routeId of 5 and one of "5" both pass the filter
// "5".
QVariantList DispatchController::rows() const
{
    QVariantList out;
    for (const Json &r : m_list->rows()) {
        if (!routeFilter().isEmpty() && json::textForm(r.value("routeId", Json())) != routeFilter())
            continue;
        out << json::toVariant(r);
    }
    return out;
}

// Starts from rows(), so the route filter holds here too.
QVariantList DispatchController::statusRows() const
{
    const QString status = statusFilter();
    QVariantList out;
    for (const QVariant &r : rows())
        if (status == QLatin1String("ALL") || r.toMap().value(QStringLiteral("status")).toString() == status)
            out << r;
    return out;
}

// Gives the list and the summary the same filters. A dateFrom overrides dateFilter altogether.
// Without one, "tomorrow" in any letter case goes out as dateFilter, while another non-empty value
// goes out as date, and only when withDate is true. The summary call passes false, so it never
// sends date.
Json DispatchController::listArgs(bool withDate) const
{
    const bool tomorrow = dateFilter().toLower() == QLatin1String("tomorrow") && dateFrom().isEmpty();
    Json args{{"status", json::ss(statusFilter())}, {"shift", json::ss(shiftFilter())}};
    // Returns early, so a dateTo that is still set is not sent along with "tomorrow".
    if (tomorrow) {
        args["dateFilter"] = "tomorrow";
        return args;
    }
    if (withDate && !dateFilter().isEmpty() && dateFrom().isEmpty())
        args["date"] = json::ss(dateFilter());
    if (!dateFrom().isEmpty())
        args["dateFrom"] = json::ss(dateFrom());
    if (!dateTo().isEmpty())
        args["dateTo"] = json::ss(dateTo());
    return args;
}

QCoro::Task<> DispatchController::getDispatches() { co_await m_list->refresh(); }

// Asks for the totals under the present filters. Overlapping calls are sorted out by number: the
// latest one started is the one whose result is kept, in whatever order the answers arrive.
QCoro::Task<> DispatchController::fetchSummary()
{
    QPointer<DispatchController> self(this);
    const quint64 generation = ++m_summaryGeneration;
    m_summaryLoading = true;
    Q_EMIT summaryChanged();
    std::optional<Json> summary;
    try {
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getDispatchesSummary"), listArgs(false));
        if (answer.ok() && !answer.data.is_null()) {
            // The summary may come bare or wrapped under "data"; both forms end in the same
            // object.
            const Json *inner = field(answer.data, "data");
            const Json &data = inner ? *inner : answer.data;
            if (data.is_object())
                summary = data;
        }
    } catch (const std::exception &e) {
        qInfo().noquote() << "Dispatch summary: " + QString::fromUtf8(e.what());
    }
    // The pointer is tested first because m_summaryGeneration belongs to the controller and cannot
    // be read once it is gone. An outdated call also leaves the loading flag alone, as the newer
    // call still needs it.
    if (!self || generation != m_summaryGeneration)
        co_return;
    // After a failure this stores an empty optional, which drops the earlier summary and lets the
    // totals be worked out from the rows.
    m_summary = summary;
    m_summaryLoading = false;
    Q_EMIT summaryChanged();
}

QVariantMap DispatchController::summaryTotals() const { return json::toVariant(totals(m_summary, m_list->rows())).toMap(); }

QString DispatchController::summaryLoad(const QString &ownPartner, const QString &groupKey, const QString &group) const
{
    return listLoad(m_summary, m_list->rows(), ownPartner, 0, groupKey, group);
}

QVariantList DispatchController::summaryByStatus() const
{
    return json::toVariant(byStatus(m_summary, m_list->rows())).toList();
}

// An empty map means that the server's summary is not there; unlike summaryTotals(), this does not
// fall back on the rows.
QVariantMap DispatchController::summaryData() const
{
    if (!m_summary)
        return {};
    QVariantMap out = json::toVariant(*m_summary).toMap();
    // Counts read as whole numbers whatever their JSON form ("3", 3.0).
    for (const char *key : {"plannedCount", "inProgressCount", "completedCount", "cancelledCount"})
        out.insert(QString::fromLatin1(key), count(m_summary->value(key, Json())));
    return out;
}

void DispatchController::applyFilters() { detached::start(getDispatches()); }

// The fetch behind m_selected: load() on the slot ends up here. nullopt stands for a failed call
// as well as for a controller that went away during the wait.
QCoro::Task<std::optional<Json>> DispatchController::fetchDispatch(QString id)
{
    QPointer<DispatchController> self(this);
    const Texts texts{nullptr, nullptr, "Failed to load dispatch"};
    const Json callArgs1 = Json{{"id", json::ss(id)}};
    const auto answer = co_await send(QStringLiteral("getDispatchById"), callArgs1, texts, true);
    if (!self || !answer)
        co_return std::nullopt;
    co_return readDispatch(answer->data);
}

QCoro::Task<bool> DispatchController::loadDispatch(QString id) { co_return co_await m_selected->load(id); }

// Shows a dispatch and then loads what goes with it. The factory side gets trip details and
// deliveries once the trip is under way or over; for another status, neither is asked for. Other
// users get the deliveries whatever the status.
void DispatchController::open(const QString &id)
{
    // Clears just when the dispatch changes, so opening the same one again keeps its figures on
    // screen until the new ones arrive. The savings carry no dispatch id of their own, so without
    // this clearing they would show under the next dispatch.
    if (m_selected->recordId() != id) {
        m_deliveries = Json::array();
        m_deliveriesFor = id;
        Q_EMIT deliveriesChanged();
        m_trip.reset();
        m_tripFor = id;
        Q_EMIT tripDetailsChanged();
        m_savings = Json::object();
        Q_EMIT savingsChanged();
    }
    QPointer<DispatchController> self(this);
    const QString key = id;
    QCoro::connect(loadDispatch(id), this, [self, key](bool ok) {
        // The user may have opened another dispatch during the load. The slot's id then differs
        // from the key, and the follow-up loads are left to the later call.
        if (!self || !ok || self->m_selected->recordId() != key)
            return;
        const Json &d = *self->m_selected->record();
        const QString status = json::textForm(d.value("status", Json()));
        if (self->isFactorySide()) {
            if (status == QLatin1String("IN_PROGRESS") || status == QLatin1String("COMPLETED") ||
                status == QLatin1String("CASH_DISCREPANCY")) {
                // The trip's figures first, then its deliveries.
                auto both = [](QPointer<DispatchController> self, QString key) -> QCoro::Task<> {
                    // The pointer and the id are parameters, not captures: parameters are copied
                    // into the coroutine, while the captures of this temporary lambda would be
                    // destroyed at the end of the statement, before the first wait is over.
                    co_await self->loadTripDetails(key);
                    if (self)
                        co_await self->loadDeliveries(key);
                }(self, key);
                detached::start(std::move(both));
            }
        } else {
            detached::start(self->loadDeliveries(key));
        }
    });
}

// Loads the deliveries of one dispatch and keeps the old rows until a complete new list is in.
// m_deliveriesFor names the dispatch the rows belong to, and act() relies on it before it touches
// a delivery.
QCoro::Task<> DispatchController::loadDeliveries(QString id)
{
    QPointer<DispatchController> self(this);
    const quint64 generation = ++m_deliveriesGeneration;
    // Rows of another dispatch go at once, while a reload of the same one leaves its rows visible.
    if (m_deliveriesFor != id) {
        m_deliveries = Json::array();
        m_deliveriesFor = id;
    }
    m_deliveriesLoading = true;
    Q_EMIT deliveriesChanged();
    // The rows are gathered aside, so a bad element halfway through leaves m_deliveries as it was
    // and not half filled.
    Json rows = Json::array();
    bool taken = false;
    try {
        const Json callArgs2 = Json{{"dispatchId", json::ss(id)}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getDeliveries"), callArgs2);
        // An answer that is not ok or has no data throws nothing, so it ends without this method's
        // toast and the rows shown before stay.
        if (answer.ok() && !answer.data.is_null()) {
            const Json *inner = field(answer.data, "data");
            // The list is accepted bare or under "data". A "data" that is not an array is passed
            // over, and the answer itself then fails the test below.
            const Json &list = inner && inner->is_array() ? *inner : answer.data;
            if (!list.is_array())
                throw JsonTypeError("deliveries are not a list");
            for (const Json &e : list) {
                if (!e.is_object())
                    throw JsonTypeError("a delivery is not an object");
                rows.push_back(e);
            }
            taken = true;
        }
    } catch (const std::exception &) {
        // An outdated load stays silent: its failure says nothing about the deliveries now being
        // loaded.
        if (self && generation == m_deliveriesGeneration)
            toast(LocalString::instance().text(QStringLiteral("mtg_load_deliveries_failed")));
    }
    // The number alone does not suffice: open() points m_deliveriesFor at another dispatch without
    // raising it, so the id is compared as well.
    if (!self || generation != m_deliveriesGeneration || m_deliveriesFor != id)
        co_return;
    if (taken)
        m_deliveries = rows;
    m_deliveriesLoading = false;
    Q_EMIT deliveriesChanged();
}

// Works like loadDeliveries() with its own number and id, so the two can overlap without
// disturbing each other. m_trip and m_tripFor belong together: closing and settling check both
// before they trust the figures.
QCoro::Task<> DispatchController::loadTripDetails(QString id)
{
    QPointer<DispatchController> self(this);
    const quint64 generation = ++m_tripGeneration;
    if (m_tripFor != id) {
        m_trip.reset();
        m_tripFor = id;
    }
    m_tripLoading = true;
    Q_EMIT tripDetailsChanged();
    std::optional<Json> trip;
    QString failure;
    try {
        const Json callArgs3 = Json{{"id", json::ss(id)}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getTripDetails"), callArgs3);
        if (answer.ok() && !answer.data.is_null()) {
            trip = readTripDetails(answer.data);
            // Details of another trip are no answer for this one.
            const Json &d = (*trip)["dispatch"];
            // Ids are compared as text, so 12 and "12" agree. Details that carry no id are
            // accepted.
            if (d.is_object() && field(d, "id") && json::textForm(d["id"]) != id)
                throw JsonTypeError("the trip details name another dispatch");
        } else {
            failure = answer.message.value_or(LocalString::instance().text(QStringLiteral("mtg_load_trip_failed")));
        }
    } catch (const std::exception &e) {
        // trip is already filled when the id check throws; without this reset the details of the
        // other dispatch would be stored as this one's.
        trip.reset();
        failure = LocalString::instance().text(QStringLiteral("mst_error_prefix")) + QString::fromUtf8(e.what());
    }
    if (!self || generation != m_tripGeneration || m_tripFor != id)
        co_return;
    if (trip) {
        m_trip = trip;
        m_tripError.clear();
    } else {
        // Earlier details of the same dispatch stay in m_trip beside the error, so a failed reload
        // does not empty the view.
        m_tripError = failure;
        toast(failure);
    }
    m_tripLoading = false;
    Q_EMIT tripDetailsChanged();
    // Comes after the change signal, so listeners already find the new details and a lowered
    // loading flag. After a failure it is not sent.
    if (trip)
        Q_EMIT tripDetailsLoaded(id);
}

QVariantMap DispatchController::tripDetails() const
{
    return m_trip ? json::toVariant(*m_trip).toMap() : QVariantMap();
}

// From 1200 to 1260 the distance is 60. A reading that is missing or not a number, or an end that
// is not above the start, gives an empty value and not 0, so the view can tell "unknown" from a
// distance.
QVariant DispatchController::calculateDistance() const
{
    if (!m_trip || !(*m_trip).contains("dispatch") || !(*m_trip)["dispatch"].is_object())
        return {};
    const Json &d = (*m_trip)["dispatch"];
    const auto whole = [&d](const char *key) -> std::optional<double> {
        const Json *v = field(d, key);
        return v && v->is_number() ? std::optional<double>(v->get<double>()) : std::nullopt;
    };
    const auto start = whole("startOdometer"), end = whole("endOdometer");
    if (!start || !end || *end <= *start)
        return {};
    return *end - *start;
}

void DispatchController::reloadDeliveries(const QString &id) { detached::start(loadDeliveries(id)); }
void DispatchController::reloadTripDetails(const QString &id) { detached::start(loadTripDetails(id)); }

void DispatchController::setProcessing(bool on)
{
    if (m_processing == on)
        return;
    m_processing = on;
    Q_EMIT processingChanged();
}

// Runs one named action in four stages: checks on the user, the open record and the busy flag; a
// branch that sets the operation, arguments, texts and reloads; the send; and the reloads. The
// checks come before the first wait, so two quick calls cannot both pass m_processing. The return
// value tells whether the send succeeded, not the reloads. result is written for the OTP actions
// alone and has to stay valid until the task ends.
QCoro::Task<bool> DispatchController::act(QString action, QString id, Json input, Json *result)
{
    // A stop's OTP proves nothing on the factory side: only the partner view asks for one. A standalone
    // delivery's OTP is the factory's to show the partner.
    const bool partnerAction = action == QLatin1String("stopOtp");
    // With no access record both sides of the test refuse: isFactorySide() is false then, and the
    // partner's case asks for m_access itself.
    if (partnerAction ? (isFactorySide() || !m_access) : !isFactorySide()) {
        toast(QString::fromUtf8(kNoAccess));
        co_return false;
    }
    // The id has to be that of the record now held, so a button left over from an earlier dispatch
    // cannot act on it.
    if (!m_selected->holds(id) || id.isEmpty()) {
        toast(QString::fromUtf8(MilkDetailModel::kRefusal));
        co_return false;
    }
    // A second action during the first is dropped without a toast.
    if (m_processing)
        co_return false;
    // A copy, because the reloads further down may replace the slot's record while this task still
    // runs.
    const Json record = *m_selected->record();
    if (record.value("partial", false)) {
        toast(LocalString::instance().text(QStringLiteral("mtg_dispatch_partial")));
        co_return false;
    }
    QPointer<DispatchController> self(this);
    // Stays up until the reloads are over. An added early return below has to lower it, as the
    // refusal does, or further actions are dropped.
    setProcessing(true);
    const Json storeId = record.value("storeId", Json());
    QString op;
    // The id is the dispatch's; the delivery actions replace the whole object with one that
    // carries the delivery's id.
    Json args{{"id", json::ss(id)}};
    Texts texts;
    bool reloadDetail = true, reloadList = false, reloadDeliveriesAfter = true, reloadTrip = false;
    bool needsData = false;
    // Empty means that the action may go out. A branch may go on filling args after it has set a
    // refusal, since nothing is sent before the test that follows the branches.
    QString refusal;
    if (action == QLatin1String("start")) {
        op = QStringLiteral("startDispatchTrip");
        Json body = Json::object();
        // The reading is optional here: without one the body goes out as an empty object.
        if (const Json *o = field(input, "startOdometer"))
            body["startOdometer"] = *o;
        args["body"] = body;
        texts = {nullptr, "Dispatch started successfully", "Failed to start dispatch"};
        reloadList = true;
    } else if (action == QLatin1String("complete")) {
        op = QStringLiteral("completeDispatchTrip");
        Json body = Json::object();
        if (const Json *o = field(input, "endOdometer"))
            body["endOdometer"] = *o;
        const Json *crates = field(input, "cratesReturnedPerPartner");
        if (crates && crates->is_object() && !crates->empty())
            body["cratesReturnedPerPartner"] = *crates;
        args["body"] = body;
        texts = {nullptr, "Dispatch completed successfully", "Failed to complete dispatch"};
        reloadList = true;
        reloadTrip = true;
    } else if (action == QLatin1String("cancel")) {
        op = QStringLiteral("cancelDispatch");
        texts = {nullptr, "Dispatch cancelled successfully", "Failed to cancel dispatch"};
        reloadList = true;
    } else if (action == QLatin1String("delete")) {
        op = QStringLiteral("deleteDispatch");
        texts = {nullptr, "Dispatch deleted successfully", "Failed to delete dispatch"};
        // The record no longer exists after a delete, so reading it or its deliveries again would
        // only bring an error; the list alone is refreshed.
        reloadDetail = false;
        reloadDeliveriesAfter = false;
        reloadList = true;
    } else if (action == QLatin1String("optimize")) {
        op = QStringLiteral("optimizeRoute");
        texts = {nullptr, "Route optimized successfully", "Failed to optimize route"};
        // Cleared before the send, so a failed optimization does not leave the savings of an
        // earlier one on screen.
        m_savings = Json::object();
        Q_EMIT savingsChanged();
        reloadDeliveriesAfter = false;
    } else if (action == QLatin1String("arriveStop") || action == QLatin1String("deliverStop") ||
               action == QLatin1String("failedStop") || action == QLatin1String("stopOtp")) {
        const Json *partner = field(input, "partnerId");
        // The partner must be a whole number in its JSON form: 7 passes, 7.5 and the text "7" are
        // refused.
        if (!partner || !partner->is_number_integer()) {
            refusal = QStringLiteral("Partner not found for this stop");
        } else {
            args["partnerId"] = *partner;
            // The store comes from the open record and not from the input, and is left out when
            // the record has none.
            if (!storeId.is_null())
                args["storeId"] = storeId;
        }
        if (action == QLatin1String("arriveStop")) {
            op = QStringLiteral("arriveStop");
            texts = {nullptr, "Stop marked as arrived", "Failed to mark arrived"};
        } else if (action == QLatin1String("deliverStop")) {
            op = QStringLiteral("deliverStop");
            args["items"] = input.value("items", Json::array());
            // Read leniently, and sent only above zero, so a blank or negative entry leaves the
            // field out.
            const qint64 crates = json::lenient::toInt(input, "cratesReturned");
            if (crates > 0)
                args["cratesReturned"] = crates;
            texts = {nullptr, "Stop delivered", "Failed to deliver stop"};
            reloadTrip = true;
        } else if (action == QLatin1String("failedStop")) {
            op = QStringLiteral("failedStop");
            // Trimmed before the test, so a reason made of spaces is refused as empty.
            const QString reason = json::lenient::toString(input, "failureReason").trimmed();
            if (reason.isEmpty())
                refusal = QStringLiteral("Please enter a failure reason");
            args["failureReason"] = json::ss(reason);
            texts = {nullptr, "Stop marked as failed", "Failed to mark stop as failed"};
        } else {
            op = QStringLiteral("sendStopOtp");
            texts = {nullptr, nullptr, "Failed to get OTP for stop"};
            needsData = true;
            // Asking for a code changes nothing that is shown, so nothing is read again.
            reloadDetail = reloadDeliveriesAfter = false;
        }
    } else if (action == QLatin1String("arriveDelivery") || action == QLatin1String("deliverDelivery") ||
               action == QLatin1String("deliveryOtp") || action == QLatin1String("recordCash")) {
        const QString deliveryId = json::lenient::toString(input, "deliveryId");
        bool ours = false;
        // The delivery has to be among the loaded ones, and these have to belong to this dispatch.
        // An id is compared as text, so 31 from the server matches "31" from the view.
        for (const Json &d : m_deliveries)
            ours = ours || json::textForm(d.value("id", Json())) == deliveryId;
        if (deliveryId.isEmpty() || !ours || m_deliveriesFor != id)
            refusal = QStringLiteral("This delivery is not on the open dispatch");
        args = Json{{"id", json::ss(deliveryId)}};
        if (action == QLatin1String("arriveDelivery")) {
            op = QStringLiteral("arriveDelivery");
            texts = {nullptr, "Marked as arrived", "Failed to mark arrived"};
        } else if (action == QLatin1String("deliverDelivery")) {
            op = QStringLiteral("deliverDelivery");
            Json body = Json::object();
            const qint64 crates = json::lenient::toInt(input, "cratesReturned");
            if (crates > 0)
                body["cratesReturned"] = crates;
            args["body"] = body;
            texts = {nullptr, "Marked as delivered", "Failed to mark delivered"};
            reloadTrip = true;
        } else if (action == QLatin1String("deliveryOtp")) {
            op = QStringLiteral("sendDeliveryPodOtp");
            texts = {nullptr, nullptr, "Failed to get OTP"};
            needsData = true;
            reloadDetail = reloadDeliveriesAfter = false;
        } else {
            op = QStringLiteral("recordCashForDelivery");
            QString bad;
            args["body"] = milk::dispatch::deliveryCashBody(input, &bad);
            // Keeps the first refusal: a delivery that is not on the dispatch is reported before a
            // fault in the cash entry.
            if (refusal.isEmpty())
                refusal = bad;
            texts = {nullptr, "Cash recorded successfully", "Failed to record cash"};
            reloadTrip = true;
        }
    } else if (action == QLatin1String("closeTrip")) {
        op = QStringLiteral("closeTrip");
        // Checked against this trip's own details only.
        if (!m_trip || m_tripFor != id) {
            refusal = QStringLiteral("All deliveries must be completed before closing trip");
        } else if (milk::dispatch::tripClosed(*m_trip)) {
            // A trip is closed once: nothing is sent again.
            refusal = QStringLiteral("This trip is already closed");
        } else {
            const Json &t = *m_trip;
            const double discrepancy = amount(t.value("discrepancy", Json()));
            const Json &d = t["dispatch"];
            const Json *start = field(d, "startOdometer");
            const Json *end = field(input, "endOdometer");
            const QString reason = json::lenient::toString(input, "cashDiscrepancyReason");
            // The start reading comes from the loaded trip and the end reading from the input. An
            // end that is not a whole number is passed on as missing.
            refusal = milk::dispatch::closeRefusal(discrepancy, reason, start ? std::optional<qint64>(start->get<qint64>()) : std::nullopt,
                                   end && end->is_number_integer() ? std::optional<qint64>(end->get<qint64>()) : std::nullopt);
            const Json *status = field(t, "status");
            // Just a JSON true lets the trip close; a missing status or flag counts as not
            // completed. An earlier refusal about the cash or the readings is shown first.
            if (refusal.isEmpty() && !(status && status->value("allDeliveriesCompleted", Json()) == Json(true)))
                refusal = QStringLiteral("All deliveries must be completed before closing trip");
            Json body{{"endOdometer", end ? *end : Json()}};
            if (!reason.isEmpty())
                body["cashDiscrepancyReason"] = json::ss(reason);
            args["body"] = body;
        }
        texts = {nullptr, "Trip closed successfully", "Failed to close trip"};
        reloadList = true;
        reloadTrip = true;
        reloadDeliveriesAfter = false;
    } else if (action == QLatin1String("settle")) {
        op = QStringLiteral("processSettlement");
        // Without this trip's details the check for an earlier settlement could not be made, so
        // the settlement waits for them.
        if (!m_trip || m_tripFor != id)
            refusal = QStringLiteral("Load this trip's details first");
        else if (milk::dispatch::tripSettled(*m_trip))
            refusal = QStringLiteral("The driver is already settled for this trip");
        QString bad;
        args["body"] = milk::dispatch::settlementBody(input, &bad);
        if (refusal.isEmpty())
            refusal = bad;
        texts = {nullptr, "Settlement processed successfully", "Failed to process settlement"};
        reloadTrip = true;
        reloadDeliveriesAfter = false;
    } else {
        refusal = QStringLiteral("Unknown action");
    }
    // Nothing has been sent at this point, so no reload is needed; lowering the flag lets the user
    // correct the entry and try again.
    if (!refusal.isEmpty()) {
        toast(refusal);
        setProcessing(false);
        co_return false;
    }
    std::optional<BaseResponse> answer;
    // The two money actions go through sendCreate with their look-up, the body to compare and the
    // arguments for the operation that is read back. The other actions use the plain send.
    if (op == QLatin1String("processSettlement")) {
        const Json tripArgs{{"id", json::ss(id)}};
        answer = co_await sendCreate(settlementLookUp(), op, args, args["body"], tripArgs, texts);
    } else if (op == QLatin1String("recordCashForDelivery")) {
        // A copy for the comparison: the request body in args stays without deliveryId, since the
        // id already goes in the path.
        Json sent = args["body"];
        sent["deliveryId"] = args["id"];
        const Json deliveriesArgs{{"dispatchId", json::ss(id)}};
        answer = co_await sendCreate(deliveryCashLookUp(), op, args, sent, deliveriesArgs, texts);
    } else {
        answer = co_await send(op, args, texts, needsData);
    }
    // The controller may have been destroyed during the send; result is not written either in that
    // case.
    if (!self)
        co_return false;
    const bool ok = answer.has_value();
    if (ok) {
        if (needsData) {
            const Json *code = field(answer->data, "otpCode");
            // The code is handed on as text whether it came as a number or a string. If the answer
            // has none, result becomes null although the action still counts as done.
            if (result)
                *result = code ? Json(json::ss(json::textForm(*code))) : Json();
        } else {
            // A create found by its look-up says so.
            toast(action == QLatin1String("settle") && !answer->data.is_null() ? QStringLiteral("Settlement processed successfully")
                                                                               : answer->message.value_or(QString::fromUtf8(texts.success)));
        }
        if (action == QLatin1String("optimize") && answer->data.is_object()) {
            Json s = Json::object();
            for (const char *key : {"timeSavings", "distanceSavings"})
                if (const Json *v = field(answer->data, key)) {
                    // Takes 12.5 and "12.5" alike. A text that is not a number is left out, so the
                    // view finds no key rather than a false 0.
                    bool okNumber = false;
                    const double d = json::textForm(*v).toDouble(&okNumber);
                    if (okNumber)
                        s[key] = d;
                }
            m_savings = s;
            Q_EMIT savingsChanged();
        }
    }
    // The reloads also follow a failed action, because the server's state may differ from what is
    // shown. A failed OTP request is the exception. They run one after another, and the controller
    // is tested again after each wait.
    if (ok || !needsData) {
        if (reloadDeliveriesAfter)
            co_await loadDeliveries(id);
        if (self && reloadDetail)
            co_await loadDispatch(id);
        if (self && reloadList)
            co_await getDispatches();
        if (self && reloadTrip && isFactorySide())
            co_await loadTripDetails(id);
        // A delivery or its cash changes the list's money figures: the summary is read again.
        if (self && ok && reloadTrip && !reloadList)
            detached::start(fetchSummary());
    }
    // Lowered after the reloads, so the next action starts from the refreshed record.
    if (self)
        setProcessing(false);
    co_return ok;
}

// The entry for callers that cannot await: the outcome comes back through actionFinished. The
// callback shares ownership of the result, which keeps the raw pointer given to act() valid while
// that task runs. For actions without a code the value sent is null.
void DispatchController::run(const QString &action, const QString &id, const QVariantMap &input)
{
    QPointer<DispatchController> self(this);
    auto result = std::make_shared<Json>();
    QCoro::connect(act(action, id, json::fromQml(input), result.get()), this, [self, action, result](bool ok) {
        if (self)
            Q_EMIT self->actionFinished(action, ok, json::toVariant(*result));
    });
}

// Lets the view show the refusal while the user types, by the same rule that act() applies on
// closing. The end reading is parsed from text: " 1260 " gives 1260, while "" and "12.5" count as
// missing.
QString DispatchController::closeRefusal(double discrepancy, const QString &reason, const QVariant &start,
                                         const QString &end)
{
    bool ok = false;
    const qint64 e = end.trimmed().toLongLong(&ok);
    return milk::dispatch::closeRefusal(discrepancy, reason, wholeOf(start),
                                        ok ? std::optional<qint64>(e) : std::nullopt);
}

bool DispatchController::stopCanArrive(const QVariant &items) { return canArrive(json::fromQml(items)); }
bool DispatchController::stopCanDeliver(const QVariant &items) { return canDeliver(json::fromQml(items)); }
bool DispatchController::stopIsOpen(const QVariant &items) { return isOpen(json::fromQml(items)); }

// Loads the report for a range of days. Of overlapping calls only the latest started may change
// what is shown, so a slow answer for an earlier range cannot replace a newer one.
void DispatchController::loadCashReport(const QString &startDate, const QString &endDate)
{
    QPointer<DispatchController> self(this);
    const quint64 generation = ++m_reportGeneration;
    m_reportLoading = true;
    // The old error goes at once, while the old report stays until a new one is in.
    m_reportError.clear();
    Q_EMIT cashReportChanged();
    const Json args{{"startDate", json::ss(startDate)}, {"endDate", json::ss(endDate)}};
    // The repository and arguments are passed as parameters and the controller is not used inside,
    // so the task can finish even if the controller is gone. Failures come back as a text in the
    // pair, not as an exception.
    auto task = [](std::shared_ptr<MilkDistributionRepo> repo, Json args) -> QCoro::Task<std::pair<std::optional<Json>, QString>> {
        try {
            const BaseResponse answer = co_await repo->call(QStringLiteral("getCashReconciliationReport"), args);
            if (!answer.ok() || answer.data.is_null())
                co_return {std::nullopt, answer.message.value_or(QStringLiteral("Failed to load cash reconciliation report"))};
            co_return {readCashReport(answer.data), QString()};
        } catch (const std::exception &e) {
            co_return {std::nullopt, QStringLiteral("Error: ") + QString::fromUtf8(e.what())};
        }
    }(m_repo, args);
    QCoro::connect(std::move(task), this, [self, generation](std::pair<std::optional<Json>, QString> answer) {
        // A newer call has taken over the loading flag and the error, so an outdated answer leaves
        // both alone.
        if (!self || generation != self->m_reportGeneration)
            return;
        self->m_reportLoading = false;
        // A failed reload keeps the report shown before.
        if (answer.first)
            self->m_cashReport = answer.first;
        else
            toast(self->m_reportError = answer.second);
        Q_EMIT self->cashReportChanged();
    });
}

