// The dispatch controller's creation state: the approved demands of the chosen route, the partners' types
// and crates, the vehicle's capacity, the create request and the look-up of a create whose reply was lost.
#include "milk/dispatch/Dispatch.h"
#include "ui/NumberRules.h"
#include "milk/dispatch/DispatchSupport.h"

#include "core/QmlJson.h"
#include "core/Registry.h"
#include "db/CreateTable.h"
#include "db/DatabaseService.h"
#include "db/daos/InDoubtDao.h"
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
// The key under which keepDoubt files a create and storedDoubt finds it again. Both must use the
// same kind, or a create left in doubt by an earlier run would not be found.
constexpr const char *kDispatchKind = createtable::kindOf("createDispatch");
} // namespace

// ---- creation ----------------------------------------------------------------------------------------

QVariantMap DispatchController::partnerTypes() const
{
    // A QVariantMap has text keys only, so each numeric partner id becomes its decimal text:
    // partner 42 is found under "42".
    QVariantMap out;
    for (auto it = m_partnerTypes.begin(); it != m_partnerTypes.end(); ++it)
        out.insert(QString::number(it.key()), it.value());
    return out;
}

// Adds up the entries of m_crates. setCrateQuantity stores nothing below zero, so one line cannot
// lower the sum of the others.
int DispatchController::totalCrateQuantity() const
{
    int n = 0;
    for (const QVariant &v : m_crates)
        n += v.toInt();
    return n;
}

// Derives the load, the total and the capacity verdict from m_demands and m_vehicleCapacity, then
// tells the listeners. It must run after every change to either, because create() reads
// m_capacity.ok without working it out again. The crates are announced too, since callers clear
// them just before.
void DispatchController::recompute()
{
    // The load in litres (the vehicle's capacity is litres); lines whose packs have no known size are shown in
    // their own units beside it and weigh nothing here.
    m_load = {};
    for (const Json &d : m_demands)
        m_load.add(milk::dispatch::demandLoad(d));
    m_total = m_load.litres;
    m_capacity = capacity(m_total, m_vehicleCapacity);
    Q_EMIT creationChanged();
    Q_EMIT cratesChanged();
}

// Replaces the plan with the demands of one route, date and shift. The arguments are taken by
// value because the coroutine goes on after the caller's strings may be gone.
QCoro::Task<> DispatchController::loadApprovedDemands(QString routeId, QString date, QString shift)
{
    QPointer<DispatchController> self(this);
    // This number marks the load. A later load or resetCreation raises the counter, so a reply to
    // load 5 that arrives when the counter stands at 6 leaves without touching the newer plan.
    const quint64 generation = ++m_demandsGeneration;
    // A new choice forgets the previous route's plan at once, so a failed load never keeps it.
    m_demands = Json::array();
    m_crates.clear();
    m_crateRefusals.clear();
    // create() compares its plan with this route and refuses a plan made for another one.
    m_demandsRoute = routeId;
    m_demandsLoading = true;
    recompute();
    Json rows = Json::array();
    // With one of the three missing, nothing is asked. The steps below still run, so the plan ends
    // empty and the loading flag is cleared.
    if (!routeId.isEmpty() && !date.isEmpty() && !shift.isEmpty()) {
        try {
            const Json args{{"routeId", json::ss(routeId)}, {"date", json::ss(date)}, {"shift", json::ss(shift)}};
            const BaseResponse answer = co_await m_repo->call(QStringLiteral("getAvailableDispatchDemands"), args);
            // The controller may have gone or a newer load begun during the wait. `self` is tested
            // first because the counter is a member. A superseded load leaves m_demandsLoading to
            // whoever raised the counter.
            if (!self || generation != m_demandsGeneration)
                co_return;
            if (answer.ok() && !answer.data.is_null()) {
                // The list may come bare or wrapped as {"data": [...]}. An answer of another shape
                // gives no rows and no error message.
                const Json *inner = field(answer.data, "data");
                const Json &list = inner && inner->is_array() ? *inner : answer.data;
                if (list.is_array())
                    for (const Json &e : list)
                        rows.push_back(milk::demand::readDemand(e));
            } else {
                // An ok answer with null data ends here as well, and shows the fallback text when
                // the server sent no words.
                setErrorMessage(answer.message.value_or(QStringLiteral("Failed to load approved demands")));
            }
        } catch (const std::exception &e) {
            if (!self || generation != m_demandsGeneration)
                co_return;
            // Reading may have thrown halfway through the list. The rows read so far are thrown
            // away, so the plan is never a part of the route's demands.
            rows = Json::array();
            toast(LocalString::instance().text(QStringLiteral("mst_error_prefix")) + QString::fromUtf8(e.what()));
        }
    }
    // This must be set before the next call, which takes the partner ids from m_demands.
    m_demands = rows;
    co_await resolvePartnerTypes(generation);
    if (!self || generation != m_demandsGeneration)
        co_return;
    // Crates entered while the types were being fetched are dropped. Until a partner's type is
    // known, isPartnerAgent says no and an agent's crates would be accepted.
    m_crates.clear();
    m_crateRefusals.clear();
    m_demandsLoading = false;
    recompute();
}

// The type of every demand's partner, asked for by id (a partner past the first page of the partner
// list is still known as an agent).
QCoro::Task<> DispatchController::resolvePartnerTypes(quint64 generation)
{
    // Types already in m_partnerTypes are reused until resetCreation clears them. The others are
    // asked for one after another, each request waiting for the one before.
    QPointer<DispatchController> self(this);
    QList<qint64> missing;
    for (const Json &d : m_demands) {
        const Json *p = field(d, "partnerId");
        // Each unknown partner is asked for once: demands of partners 7, 7 and 9, with 9 already
        // known, give a single request for 7. Ids that are not JSON integers are passed over.
        if (p && p->is_number_integer() && !m_partnerTypes.contains(p->get<qint64>()) && !missing.contains(p->get<qint64>()))
            missing << p->get<qint64>();
    }
    // The loop calls through this local copy. After a throw it goes on without testing `self`, so
    // the next turn must not read a member.
    auto repo = m_repo;
    for (const qint64 id : std::as_const(missing)) {
        try {
            const Json callArgs4 = Json{{"id", id}};
            const BaseResponse answer = co_await repo->call(QStringLiteral("getPartnerById"), callArgs4);
            if (!self || generation != m_demandsGeneration)
                co_return;
            if (answer.ok() && answer.data.is_object()) {
                // Without a text type the partner stays unknown. isPartnerAgent then answers no,
                // and the next load asks again.
                const Json *t = field(answer.data, "partnerType");
                if (t && t->is_string())
                    m_partnerTypes.insert(id, json::qs(t->get<std::string>()));
            }
        } catch (const std::exception &e) {
            // One partner's failure is only logged, and the remaining partners are still asked
            // for.
            qInfo().noquote() << "Error loading partner types: " + QString::fromUtf8(e.what());
        }
    }
}

// Returns at once. The outcome reaches the screen through creationChanged and cratesChanged, which
// recompute() emits when the load starts and when it ends.
void DispatchController::loadDemands(const QString &routeId, const QString &date, const QString &shift)
{
    detached::start(loadApprovedDemands(routeId, date, shift));
}

// An empty map takes the vehicle away. A capacity that is missing or not a number also leaves
// m_vehicleCapacity unset, which is different from a capacity of 0.
void DispatchController::selectVehicle(const QVariantMap &vehicle)
{
    m_vehicleCapacity.reset();
    if (!vehicle.isEmpty()) {
        bool ok = false;
        const double c = vehicle.value(QStringLiteral("capacity")).toDouble(&ok);
        // A null variant of a numeric type converts to 0 with `ok` set, so the null test keeps an
        // unknown capacity from becoming a vehicle that carries nothing.
        if (ok && !vehicle.value(QStringLiteral("capacity")).isNull())
            m_vehicleCapacity = c;
    }
    recompute();
}

// Compares without regard to case, so "agent" counts. An id that is not whole, or a partner whose
// type has not been loaded, gives false.
bool DispatchController::isPartnerAgent(const QVariant &partnerId) const
{
    const auto id = wholeOf(partnerId);
    return id && m_partnerTypes.value(*id).toUpper() == QLatin1String("AGENT");
}

// Builds the same key as setCrateQuantity. A line with no entry reads as 0, because value()
// returns an invalid variant.
int DispatchController::crateQuantity(const QString &demandId, const QVariant &partnerId, const QVariant &productId,
                                      const QVariant &variantId) const
{
    return m_crates.value(crateKey(demandId, wholeOf(partnerId).value_or(0), wholeOf(productId).value_or(0), wholeOf(variantId)))
        .toInt();
}

// Refuses a positive count for an agent and leaves the stored figure as it was. Zero is accepted
// for an agent too, so a count can still be cleared. A negative count is stored as 0.
bool DispatchController::setCrateQuantity(const QString &demandId, const QVariant &partnerId, const QVariant &productId,
                                          const QVariant &variantId, int crates)
{
    if (isPartnerAgent(partnerId) && crates > 0) {
        toast(QString::fromUtf8(kAgentCrates));
        return false;
    }
    m_crates.insert(crateKey(demandId, wholeOf(partnerId).value_or(0), wholeOf(productId).value_or(0), wholeOf(variantId)),
                    std::max(0, crates));
    Q_EMIT cratesChanged();
    return true;
}

// Takes the crates as typed text. A refused text leaves the last accepted count in m_crates, but
// its refusal is kept under the line's key and create() will not send while one remains.
bool DispatchController::typeCrates(const QString &demandId, const QVariant &partnerId, const QVariant &productId,
                                    const QVariant &variantId, const QString &text, const QString &name)
{
    const QString key = crateKey(demandId, wholeOf(partnerId).value_or(0), wholeOf(productId).value_or(0), wholeOf(variantId));
    // An emptied field is no crates, as the field's hint shows.
    const QString typed = text.trimmed().isEmpty() ? QStringLiteral("0") : text;
    if (const QString refused = NumberRules::error(typed, name, QStringLiteral("count")); !refused.isEmpty()) {
        m_crateRefusals.insert(key, refused);
        return false;
    }
    // The refusal goes before the comparison below. If 5 is stored, a bad text is refused and 5 is
    // typed again, the count has not changed but the line must stop blocking the create.
    m_crateRefusals.remove(key);
    const int crates = int(NumberRules::value(typed, QStringLiteral("count")));
    // An unchanged count returns here without cratesChanged, so retyping the same figure does not
    // stir the listeners.
    if (crates == crateQuantity(demandId, partnerId, productId, variantId))
        return true;
    return setCrateQuantity(demandId, partnerId, productId, variantId, crates);
}

// With several refused lines this gives the one the container begins with, which need not be the
// latest typed. Empty means that nothing is refused.
QString DispatchController::crateRefusal() const
{
    return m_crateRefusals.isEmpty() ? QString() : *m_crateRefusals.cbegin();
}

// Checks the whole plan once more before sending, as setCrateQuantity can only refuse an agent
// whose type is already known. It stops at the first offending line and names that partner.
bool DispatchController::validateCrates() const
{
    for (const Json &d : m_demands) {
        const Json *p = field(d, "partnerId");
        if (!p || !isPartnerAgent(QVariant::fromValue(p->get<qint64>())))
            continue;
        const Json *products = field(d, "products");
        if (!products || !products->is_array())
            continue;
        for (const Json &l : *products) {
            if (crateQuantity(json::textForm(d.value("id", Json())), QVariant::fromValue(p->get<qint64>()),
                              json::toVariant(l.value("productId", Json())), json::toVariant(l.value("variantId", Json()))) > 0) {
                toast(LocalString::instance().text(QStringLiteral("mt_agent_no_crates_n"))
                          .arg(json::lenient::toString(d, "partnerName")));
                return false;
            }
        }
    }
    return true;
}

// Sends one create and settles whether the server made it. The refusals at the top return before
// busy(+1). After it, every exit with the controller still alive must pass busy(-1).
QCoro::Task<bool> DispatchController::createDispatch(Json body)
{
    if (!isFactorySide()) {
        toast(QString::fromUtf8(kNoAccess));
        co_return false;
    }
    if (m_demands.empty()) {
        toast(LocalString::instance().text(QStringLiteral("mt_no_approved_demands")));
        co_return false;
    }
    if (!validateCrates())
        co_return false;
    QPointer<DispatchController> self(this);
    busy(+1);
    setErrorMessage(QString());
    bool ok = false;
    // The ids are collected before the first wait, since a new load or resetCreation can replace
    // m_demands during it.
    QStringList demandIds;
    for (const Json &d : m_demands)
        demandIds << json::textForm(d.value("id", Json()));
    // A create left in doubt (this run or an earlier one) is looked up first: this one is sent only when
    // the server holds none of it.
    if (!m_createInDoubt)
        m_createInDoubt = storedDoubt();
    // The doubt comes from memory or, after a restart, from the store file through storedDoubt.
    if (m_createInDoubt) {
        // A copy is needed because lookUpCreate drops m_createInDoubt once it has a clear answer,
        // and the comparison below still needs the old body.
        const CreateInDoubt doubt = *m_createInDoubt;
        const Lookup found = co_await lookUpCreate();
        if (!self)
            co_return false;
        // The same create means equal route, date and shift and the same demands in any order:
        // "1", "2" matches "2", "1".
        const bool same = doubt.body.value("routeId", Json()) == body.value("routeId", Json())
                          && doubt.body.value("date", Json()) == body.value("date", Json())
                          && doubt.body.value("shift", Json()) == body.value("shift", Json())
                          && QSet<QString>(doubt.demandIds.begin(), doubt.demandIds.end())
                                 == QSet<QString>(demandIds.begin(), demandIds.end());
        // A failed look-up stops here with nothing sent. A find of this same create is reported as
        // success without sending. When nothing was found, or the find was a different create, the
        // new one is sent below.
        if (found == Lookup::Failed || (found == Lookup::Found && same)) {
            ok = found == Lookup::Found;
            if (ok) {
                resetCreation();
                co_await getDispatches();
            }
            // getDispatches was awaited just above, so the controller may have gone since the last
            // test.
            if (self)
                busy(-1);
            co_return ok;
        }
    }
    bool unsure = false;
    try {
        // The doubt is stored before the request leaves. If the program ends during the wait, the
        // next run finds the row and looks the create up first.
        keepDoubt(CreateInDoubt{body, demandIds});
        const Json callArgs5 = Json{{"body", body}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("createDispatch"), callArgs5);
        if (!self)
            co_return false;
        // An ok answer counts as made only when it carries an id that is not null. Otherwise it
        // falls through to the unsure branch.
        const Json *madeId = answer.ok() ? field(answer.data, "id") : nullptr;
        if (madeId && !madeId->is_null()) {
            ok = true;
            dropDoubt();
            toast(answer.message.value_or(QStringLiteral("Dispatch created successfully")));
        } else if (!answer.ok() && answer.httpStatus && *answer.httpStatus >= 400 && *answer.httpStatus < 500) {
            // A refusal: nothing was made.
            dropDoubt();
            const QString message = answer.message.value_or(QStringLiteral("Failed to create dispatch"));
            setErrorMessage(message);
            const Json *code = field(answer.data, "errorCode");
            // A crate shortage is known by its error code or, without one, by the words of the
            // message. The toast then tells how to solve it, while errorMessage keeps the server's
            // own text.
            const bool crates = (code && code->is_string() && code->get<std::string>() == "INSUFFICIENT_CRATE_STOCK") ||
                                message.toLower().contains(QLatin1String("insufficient crate stock"));
            toast(crates ? QStringLiteral("Cannot create dispatch: factory has insufficient crate stock. Add stock from "
                                          "Crate Management or reduce crate quantity.")
                         : message);
        } else {
            // No answer, a 5xx or a 2xx without a readable dispatch: the server may have made it.
            unsure = true;
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return false;
        // A throw does not show that the request failed to arrive, so it is treated like a missing
        // reply and looked up.
        qWarning().noquote() << "Dispatch create: the reply could not be read:" << QString::fromUtf8(e.what());
        unsure = true;
    }
    if (unsure) {
        // Found and NotFound both end the doubt inside lookUpCreate. On Failed it has shown its
        // own message and kept the doubt, so only NotFound needs words here.
        const Lookup found = co_await lookUpCreate();
        if (!self)
            co_return false;
        ok = found == Lookup::Found;
        if (found == Lookup::NotFound) {
            setErrorMessage(local("mt_dispatch_not_created"));
            toast(errorMessage());
        }
    }
    if (ok) {
        resetCreation();
        co_await getDispatches();
    }
    if (self)
        busy(-1);
    co_return ok;
}

// Reads back a create that an earlier run stored. No database, no row and an unreadable row all
// give none, which createDispatch takes as nothing to look up.
std::optional<DispatchController::CreateInDoubt> DispatchController::storedDoubt()
{
    try {
        if (!DatabaseService::isDatabaseInitialized())
            return std::nullopt;
        for (const InDoubtCreate &row : InDoubtDao(DatabaseService::database()).ofKind(QString::fromLatin1(kDispatchKind))) {
            // The row's id travels with the doubt so that dropDoubt can delete it from the file
            // later.
            CreateInDoubt d{row.body, {}, row.id};
            if (const Json *ids = field(row.extra, "demandIds"); ids && ids->is_array())
                for (const Json &id : *ids)
                    d.demandIds << json::textForm(id);
            // Only the first row is taken. keepDoubt removes the doubt it knows of before it
            // stores another.
            return d;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ The dispatch in doubt could not be read from the store file:" << e.what();
    }
    return std::nullopt;
}

// Stores the create in the file and in memory. If the file cannot be written, the copy in memory
// still lets this run look it up, but a later run will not know of it.
void DispatchController::keepDoubt(CreateInDoubt doubt)
{
    // The earlier doubt goes first. m_createInDoubt holds the only note of its row id, and
    // overwriting it would leave that row in the file.
    dropDoubt();
    Json ids = Json::array();
    for (const QString &id : doubt.demandIds)
        ids.push_back(json::ss(id));
    try {
        if (DatabaseService::isDatabaseInitialized())
            doubt.row = InDoubtDao(DatabaseService::database())
                            .put(QString::fromLatin1(kDispatchKind), doubt.body, Json::object({{"demandIds", ids}}));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ The dispatch being sent could not be kept in the store file:" << e.what();
    }
    m_createInDoubt = std::move(doubt);
}

void DispatchController::dropDoubt()
{
    // The row id is read before the reset that forgets it. Zero means the doubt was never written
    // to the file, so there is nothing to delete.
    const qint64 row = m_createInDoubt ? m_createInDoubt->row : 0;
    m_createInDoubt.reset();
    if (!row)
        return;
    try {
        InDoubtDao(DatabaseService::database()).remove(row);
    } catch (const std::exception &e) {
        // The doubt is already gone from memory here. If the row could not be removed, the next
        // createDispatch reads it back through storedDoubt and looks it up again.
        qWarning().noquote() << "⚠️ The dispatch's doubt could not be cleared:" << e.what();
    }
}

// Asks the server's list whether the create in doubt was made. The result stays Failed unless a
// real list was read, so an error is never taken for NotFound.
QCoro::Task<DispatchController::Lookup> DispatchController::lookUpCreate()
{
    if (!m_createInDoubt)
        co_return Lookup::NotFound;
    QPointer<DispatchController> self(this);
    const CreateInDoubt sent = *m_createInDoubt;
    Lookup out = Lookup::Failed;
    try {
        // Only date and shift narrow the request. Picking the dispatch out of the rows is left to
        // madeByCreate, which gets the sent body and demand ids.
        const Json args{{"status", "ALL"}, {"shift", sent.body.value("shift", Json(""))}, {"date", sent.body.value("date", Json(""))}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getDispatches"), args);
        if (!self)
            co_return Lookup::Failed;
        if (answer.ok() && !answer.data.is_null()) {
            const Json *inner = field(answer.data, "data");
            const Json &rows = inner && inner->is_array() ? *inner : answer.data;
            if (rows.is_array())
                out = madeByCreate(sent.body, sent.demandIds, rows) ? Lookup::Found : Lookup::NotFound;
        }
    } catch (const std::exception &e) {
        qInfo().noquote() << "Dispatch look-up: " + QString::fromUtf8(e.what());
    }
    // A throw skips the test inside the try block, so `self` is tested again before members are
    // used.
    if (!self)
        co_return Lookup::Failed;
    if (out == Lookup::Failed) {
        // Nothing is sent again until the list says whether the server holds it.
        setErrorMessage(local("mt_dispatch_in_doubt"));
        toast(errorMessage());
        co_return out;
    }
    // Both clear answers end the doubt: a dispatch that was found needs no resending, and one that
    // was not found may be sent.
    dropDoubt();
    if (out == Lookup::Found)
        toast(local("mt_dispatch_created_found"));
    co_return out;
}

double DispatchController::handOver(const QVariant &trip) { return milk::dispatch::cashToHandOver(json::fromQml(trip)); }
bool DispatchController::tripClosed(const QVariant &trip) { return milk::dispatch::tripClosed(json::fromQml(trip)); }
bool DispatchController::tripSettled(const QVariant &trip) { return milk::dispatch::tripSettled(json::fromQml(trip)); }

// Uses the same demandLoad that recompute() adds up, so a demand's own text and the plan's total
// rest on one calculation.
QString DispatchController::demandLoad(const QVariant &demand)
{
    return milk::dispatch::demandLoad(json::fromQml(demand)).text();
}

QString DispatchController::linesLoad(const QVariant &lines, int decimals)
{
    return milk::dispatch::linesLoad(json::fromQml(lines)).text(decimals);
}

void DispatchController::loadPendingCrates(const QVariantList &partnerIds) { detached::start(fetchPendingCrates(partnerIds)); }

// Emits pendingCratesLoaded whatever happens, as long as the controller lives. With no ids, a
// refusal or an error the map is empty, so a waiting screen still gets its answer.
QCoro::Task<> DispatchController::fetchPendingCrates(QVariantList partnerIds)
{
    QPointer<DispatchController> self(this);
    QVariantMap out;
    Json ids = Json::array();
    for (const QVariant &id : partnerIds)
        ids.push_back(json::ss(QString::number(id.toLongLong())));
    if (!ids.empty()) {
        try {
            const Json args{{"partnerIds", ids}};
            const BaseResponse answer = co_await m_repo->call(QStringLiteral("getCratePendingBatch"), args);
            if (!self)
                co_return;
            if (answer.ok()) {
                const QMap<qint64, int> pending = milk::pendingMap(answer.data);
                for (auto it = pending.begin(); it != pending.end(); ++it)
                    out.insert(QString::number(it.key()), it.value());
            }
        } catch (const std::exception &e) {
            qInfo().noquote() << "Pending crates: " + QString::fromUtf8(e.what());
        }
    }
    if (self)
        Q_EMIT pendingCratesLoaded(out);
}

// Checks the plan from the screen and starts the create. Each call ends in one createFinished,
// refusals included, except a call made while another create is running, which is ignored without
// a signal.
void DispatchController::create(const QVariantMap &plan)
{
    if (m_creating)
        return;
    Plan p;
    p.routeId = plan.value(QStringLiteral("routeId")).toString();
    p.date = plan.value(QStringLiteral("date")).toString();
    p.shift = plan.value(QStringLiteral("shift")).toString();
    p.mode = plan.value(QStringLiteral("mode"), QStringLiteral("FACTORY_DELIVERY")).toString();
    p.vehicleId = wholeOf(plan.value(QStringLiteral("vehicleId")));
    p.driverId = wholeOf(plan.value(QStringLiteral("driverId")));
    QString refusal;
    // A pickup by the partner needs no vehicle, no driver and no capacity check. Case and outer
    // spaces do not matter, and a plan without a mode counts as factory delivery.
    const bool pickup = p.mode.trimmed().toUpper() == QLatin1String("PARTNER_PICKUP");
    // Only the first failing check is shown, so the order decides which message the user sees when
    // several things are missing.
    if (p.routeId.isEmpty())
        refusal = QStringLiteral("Please select a route");
    else if (p.routeId != m_demandsRoute)
        refusal = QStringLiteral("The approved demands are still loading");
    else if (!pickup && !p.vehicleId)
        refusal = QStringLiteral("Please select a vehicle");
    else if (!pickup && !p.driverId)
        refusal = QStringLiteral("Please select a driver");
    else if (!pickup && !m_capacity.ok)
        refusal = QStringLiteral("Total quantity exceeds vehicle capacity");
    else if (!crateRefusal().isEmpty())
        refusal = crateRefusal();
    if (!refusal.isEmpty()) {
        toast(refusal);
        Q_EMIT createFinished(false);
        return;
    }
    // Set before the start, because a create refused without any wait can call back at once. Set
    // afterwards, the flag would stay up and block later creates.
    m_creating = true;
    QPointer<DispatchController> self(this);
    // The body is built here from the demands and crates as they now stand, so later edits do not
    // reach the request.
    QCoro::connect(createDispatch(createBody(p, m_demands, m_crates)), this, [self](bool ok) {
        if (!self)
            return;
        self->m_creating = false;
        Q_EMIT self->createFinished(ok);
    });
}

// Returns the creation screen to its empty state. The create in doubt is not touched, since it
// must outlive the form.
void DispatchController::resetCreation()
{
    // Raising the counter makes a load still under way drop its reply. That load will not clear
    // m_demandsLoading any more, so it is cleared here.
    ++m_demandsGeneration;
    m_demands = Json::array();
    m_demandsRoute.clear();
    m_demandsLoading = false;
    m_vehicleCapacity.reset();
    m_crates.clear();
    m_crateRefusals.clear();
    m_partnerTypes.clear();
    recompute();
}
