/*
 * Reads routes and stops and carries the route actions between the screens and the server. Methods
 * that take a form check it and then start a coroutine, which is given a permission result and,
 * for most writes, a reload to follow. The state lies in two lists and a slot: m_list holds the
 * routes, m_route the opened route and m_stops the stops of m_stopsRouteId. m_stopSaving lets one
 * add, edit or removal of a stop run at a time. Code that uses the controller after a wait checks
 * a QPointer first.
 */
#include "milk/masters/MilkMasters.h"
#include "milk/core/MilkFigures.h"
#include "db/CreateTable.h"
#include "milk/core/MilkMasterController.h"
#include "milk/masters/RouteController.h"
#include "milk/core/MilkMastersShared.h"
#include "milk/core/UserAccess.h"
#include "i18n/LocalString.h"

#include <QDebug>
#include <algorithm>

using namespace milk::masters;

// ---- routes ------------------------------------------------------------------------------------------

namespace milk {

Json readRouteStop(const Json &json)
{
    json::requireObject(json, "route stop");
    Json s = Json::object();
    copyText(json, s, "id");
    copyText(json, s, "routeId");
    copyInt(json, s, "partnerId");
    // The partner object is required and its name is flattened into "partnerName"; a stop without
    // that object raises.
    const auto partner = json.find("partner");
    if (partner == json.end() || !partner->is_object())
        throw JsonTypeError("the stop has no \"partner\" object");
    Json name = Json::object();
    copyText(*partner, name, "name");
    s["partnerName"] = name["name"];
    copyInt(json, s, "sequence");
    copyDecimal(json, s, "distance");
    copyInt(json, s, "expectedTime");
    return s;
}

Json readRoute(const Json &json)
{
    json::requireObject(json, "route");
    Json r = Json::object();
    copyText(json, r, "id");
    copyText(json, r, "name");
    copyText(json, r, "territoryId");
    const auto territory = json.find("territory");
    if (territory == json.end() || !territory->is_object())
        throw JsonTypeError("the route has no \"territory\" object");
    Json name = Json::object();
    copyText(*territory, name, "name");
    r["territoryName"] = name["name"];
    copyText(json, r, "shift");
    // The days arrive as a list written inside a text, for example "[\"MON\",\"TUE\"]", and so
    // need a second parse. A missing or null value gives an empty list; a value of another kind
    // raises.
    Json days = Json::array();
    if (const auto it = json.find("operatingDays"); it != json.end() && !it->is_null()) {
        if (!it->is_string())
            throw JsonTypeError("\"operatingDays\" is not a text");
        const Json decoded = json::parse(QByteArray::fromStdString(it->get<std::string>()));
        if (!decoded.is_array())
            throw JsonTypeError("\"operatingDays\" holds no list");
        for (const Json &d : decoded) {
            if (!d.is_string())
                throw JsonTypeError("an operating day is not a text");
            days.push_back(d);
        }
    }
    r["operatingDays"] = days;
    Json stops = Json::array();
    // A missing or non-list "stops" gives an empty list, but one malformed stop raises and rejects
    // the whole route.
    if (const auto it = json.find("stops"); it != json.end() && it->is_array())
        for (const Json &s : *it)
            stops.push_back(readRouteStop(s));
    r["stops"] = stops;
    copyDecimal(json, r, "distance");
    copyInt(json, r, "expectedTime");
    copyText(json, r, "status");
    return r;
}

} // namespace milk

RouteController::RouteController(QObject *parent)
    : MilkMasterController(parent), m_list(makeList("id")), m_route(new MilkRecordSlot(this)), m_stops(makeList("id"))
{
    m_list->setClearOnRefresh(true);
    m_list->setTransform(milk::readRoute);
    m_list->setLoader([this](int page) {
        Json args{{"shift", filter(selectedShift())}, {"status", filter(selectedStatus())}};
        return fetchPage(m_repo, QStringLiteral("getRoutes"), args, QStringLiteral("Failed to load routes"),
                         Shape::List, page);
    });
    m_route->setFetch([this](QString id) { return fetchRoute(id); });
    m_stops->setTransform(milk::readRouteStop);
    // The loader gets only a page number, so m_stopsRouteId must be set before each refresh, as
    // getRouteStops() does.
    m_stops->setLoader([this](int page) {
        Json args{{"id", json::ss(m_stopsRouteId)}};
        return fetchPage(m_repo, QStringLiteral("getRouteStops"), args, QStringLiteral("Failed to load route stops"),
                         Shape::Stops, page);
    });
}

QCoro::Task<std::optional<Json>> RouteController::fetchRoute(QString id)
{
    QPointer<RouteController> self(this);
    const Json args{{"id", json::ss(id)}};
    const Texts texts{nullptr, nullptr, "Failed to load route"};
    const auto answer = co_await send(QStringLiteral("getRouteById"), args, texts, true);
    if (!self || !answer)
        co_return std::nullopt;
    // The slot would only log this error; catching it here shows the user the reason, and the slot
    // then sees an empty result and reports false.
    try {
        co_return milk::readRoute(answer->data);
    } catch (const std::exception &e) {
        toast(LocalString::instance().text(QStringLiteral("mst_error_prefix")) + QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
}

RouteController::RouteController(std::shared_ptr<MilkDistributionRepo> repo)
    : RouteController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

bool RouteController::canManage() const { return m_access && m_access->canManageRoutes(); }

void RouteController::onInit()
{
    if (canManage())
        detached::start(getRoutes());
}

QCoro::Task<> RouteController::getRoutes(bool refresh)
{
    Q_UNUSED(refresh) // every load replaces the list with the server's answer
    if (!permitted(canManage(), "You do not have permission to manage routes"))
        co_return;
    co_await m_list->refresh();
}

QCoro::Task<> RouteController::getRouteById(QString id) { co_await m_route->load(id); }

QCoro::Task<> RouteController::getRouteStops(QString routeId)
{
    // On a change of route the old rows are removed at once, so they do not stand under the new
    // route while the request runs. The id is stored before refresh() because the loader reads it
    // from the member.
    if (routeId != m_stopsRouteId) {
        m_stopsRouteId = routeId;
        m_stops->setRows({});
    }
    co_await m_stops->refresh();
}

QCoro::Task<bool> RouteController::createRoute(Json body)
{
    // Arguments for the getRoutes lookup, narrowed to the new route's shift when the body names
    // one.
    Json listArgs = Json::object();
    if (body.contains("shift"))
        listArgs["shift"] = body["shift"];
    return writeOnce(lookUpBy(createtable::kindOf("createRoute"), QStringLiteral("getRoutes"), "data", {"name", "territoryId", "shift"}),
                     QStringLiteral("createRoute"), Json{{"body", body}}, body, listArgs,
                     {"You do not have permission to create routes", "Route created successfully", "Failed to create route"},
                     canManage(), [this] { return getRoutes(true); });
}

QCoro::Task<bool> RouteController::updateRoute(QString id, Json body)
{
    return write(QStringLiteral("updateRoute"), Json{{"id", json::ss(id)}, {"body", body}},
                 {"You do not have permission to update routes", "Route updated successfully", "Failed to update route"},
                 canManage(), [this] { return getRoutes(true); });
}

QCoro::Task<bool> RouteController::createRouteStop(QString routeId, Json body)
{
    // The route's own stops: the same partner at the same place in it.
    Json sent = body;
    // Only this copy gains the route id, which is one of the lookup fields; the request carries
    // the caller's body unchanged and the id as a separate argument.
    sent["routeId"] = json::ss(routeId);
    return writeOnce(lookUpBy(createtable::kindOf("createRouteStop"), QStringLiteral("getRouteStops"), "",
                              {"routeId", "partnerId", "sequence"}),
                     QStringLiteral("createRouteStop"), Json{{"id", json::ss(routeId)}, {"body", body}}, sent,
                     Json{{"id", json::ss(routeId)}},
                     {"You do not have permission to manage route stops", "Route stop created successfully",
                      "Failed to create route stop"},
                     canManage(), [this, routeId] { return getRouteStops(routeId); });
}

QCoro::Task<bool> RouteController::updateRouteStop(QString routeId, QString stopId, Json body, bool reload)
{
    // Left empty, it means no reload. updateRouteStopSequence() asks for that, so that its many
    // requests share one reload at the end.
    std::function<QCoro::Task<>()> after;
    if (reload)
        after = [this, routeId] { return getRouteStops(routeId); };
    return write(QStringLiteral("updateRouteStop"),
                 Json{{"id", json::ss(routeId)}, {"stopId", json::ss(stopId)}, {"body", body}},
                 {"You do not have permission to update route stops", "Route stop updated successfully",
                  "Failed to update route stop"},
                 canManage(), after);
}

QCoro::Task<bool> RouteController::deleteRouteStop(QString routeId, QString stopId)
{
    return write(QStringLiteral("deleteRouteStop"), Json{{"id", json::ss(routeId)}, {"stopId", json::ss(stopId)}},
                 {"You do not have permission to delete route stops", "Route stop deleted successfully",
                  "Failed to delete route stop"},
                 canManage(), [this, routeId] { return getRouteStops(routeId); });
}

QCoro::Task<bool> RouteController::updateRouteStopSequence(QString routeId, std::vector<Json> stops)
{
    if (!permitted(canManage(), "You do not have permission to update route sequence"))
        co_return false;
    QPointer<RouteController> self(this);
    // Paired with busy(-1) after the last wait. The returns in between happen only when the
    // controller is gone, so its count is not left raised.
    busy(+1);
    QStringList failed;
    // Sends one request per stop and waits for each in turn; the position in the vector, counted
    // from 1, is the new sequence. A stop without an id is noted as failed but still uses up its
    // number: if the second of three lacks one, the others get 1 and 3. A failed request does not
    // end the loop either.
    for (size_t i = 0; i < stops.size(); ++i) {
        const QString stopId = textOf(stops[i], "id");
        const QString name = textOf(stops[i], "partnerName");
        if (stopId.isEmpty()) {
            failed << (name.isEmpty() ? QStringLiteral("stop %1").arg(i + 1) : name);
            continue;
        }
        const Json body{{"sequence", qint64(i + 1)}};
        const bool ok = co_await updateRouteStop(routeId, stopId, body, false);
        if (!self)
            co_return false;
        if (!ok)
            failed << (name.isEmpty() ? QStringLiteral("stop %1").arg(i + 1) : name);
    }
    // Runs after failures too, so that the list is loaded with the order the server holds, not the
    // one moveStop() put in.
    co_await getRouteStops(routeId);
    if (!self)
        co_return false;
    busy(-1);
    if (!failed.isEmpty()) {
        const QString text = QStringLiteral("Route sequence not saved for: ") + failed.join(QStringLiteral(", "));
        setErrorMessage(text);
        toast(text);
        co_return false;
    }
    toast(LocalString::instance().text(QStringLiteral("mms_msg_route_sequence_updated_successfully")));
    co_return true;
}

void RouteController::applyFilters() { detached::start(getRoutes(true)); }

void RouteController::clearFilters()
{
    setSelectedShift(QStringLiteral("ALL"));
    setSelectedStatus(QStringLiteral("ALL"));
    detached::start(getRoutes(true));
}

void RouteController::openRoute(const QString &routeId)
{
    // The two loads run side by side and either may finish first. The coroutines take the id by
    // value, so the caller's string need not outlive this call.
    detached::start(getRouteById(routeId));
    detached::start(getRouteStops(routeId));
}

void RouteController::saveRoute(const QString &routeId, const QVariantMap &form)
{
    // The form saves only the route it holds: a slot bound to another id refuses.
    if (!routeId.isEmpty() && !m_route->holds(routeId)) {
        toast(LocalString::instance().text(QStringLiteral("mms_msg_the_route_is_still_loading")));
        Q_EMIT saveFinished(false);
        return;
    }
    if (const QString refused = milk::figures::textRefusal(routeId.isEmpty() ? QStringLiteral("createRoute") : QStringLiteral("updateRoute"), form);
        !refused.isEmpty()) {
        toast(refused);
        Q_EMIT saveFinished(false);
        return;
    }
    Json body = Json::object();
    body["name"] = json::ss(form.value(QStringLiteral("name")).toString().trimmed());
    body["territoryId"] = json::ss(form.value(QStringLiteral("territoryId")).toString());
    body["shift"] = json::ss(form.value(QStringLiteral("shift"), QStringLiteral("MORNING")).toString());
    body["status"] = json::ss(form.value(QStringLiteral("status"), QStringLiteral("ACTIVE")).toString());
    Json days = Json::array();
    // Sent as a real list, although readRoute() receives the days as text.
    for (const QVariant &d : form.value(QStringLiteral("operatingDays")).toList())
        days.push_back(json::ss(d.toString()));
    body["operatingDays"] = days;
    const QString distance = form.value(QStringLiteral("distance")).toString();
    // A blank field is sent as null, and a filled one that number() cannot read as 0. The minutes
    // below follow the same rule.
    body["distance"] = distance.trimmed().isEmpty() ? Json() : Json(number(distance).value_or(0));
    const QString minutes = form.value(QStringLiteral("expectedTime")).toString();
    body["expectedTime"] = minutes.trimmed().isEmpty() ? Json() : Json(integer(minutes).value_or(0));
    QPointer<RouteController> self(this);
    detachBool(routeId.isEmpty() ? createRoute(body) : updateRoute(routeId, body), [self](bool ok) {
        if (self)
            Q_EMIT self->saveFinished(ok);
    });
}

namespace {
// Builds the body for addStop() and editStop(). Distance and time become null when blank or
// unreadable, while the sequence falls back to 0: a form with sequence "3", distance "2.5" and no
// time gives 3, 2.5 and null.
Json stopNumbers(const QVariantMap &form, bool withPartner)
{
    Json body = Json::object();
    if (withPartner)
        body["partnerId"] = form.value(QStringLiteral("partnerId")).toLongLong();
    body["sequence"] = integer(form.value(QStringLiteral("sequence")).toString()).value_or(0);
    const QString distance = form.value(QStringLiteral("distance")).toString();
    const auto d = number(distance);
    body["distance"] = distance.trimmed().isEmpty() || !d ? Json() : Json(*d);
    const QString minutes = form.value(QStringLiteral("expectedTime")).toString();
    const auto m = integer(minutes);
    body["expectedTime"] = minutes.trimmed().isEmpty() || !m ? Json() : Json(*m);
    return body;
}
} // namespace

void RouteController::addStop(const QString &routeId, const QVariantMap &form)
{
    // A second call while a stop is being saved is ignored, and no saveFinished follows for it.
    if (m_stopSaving)
        return;
    if (const QString refused = milk::figures::textRefusal(QStringLiteral("createRouteStop"), form); !refused.isEmpty()) {
        toast(refused);
        Q_EMIT saveFinished(false);
        return;
    }
    // Must come before the task is created: a QCoro task runs at once up to its first wait, so one
    // that ends early could have its callback clear the flag first, and setting it afterwards
    // would block later saves.
    m_stopSaving = true;
    QPointer<RouteController> self(this);
    detachBool(createRouteStop(routeId, stopNumbers(form, true)), [self](bool ok) {
        if (!self)
            return;
        self->m_stopSaving = false;
        Q_EMIT self->saveFinished(ok);
    });
}

void RouteController::editStop(const QString &routeId, const QString &stopId, const QVariantMap &form)
{
    // The flag is shared with addStop() and removeStop(), so an edit is also ignored while one of
    // those runs.
    if (m_stopSaving)
        return;
    if (const QString refused = milk::figures::textRefusal(QStringLiteral("updateRouteStop"), form); !refused.isEmpty()) {
        toast(refused);
        Q_EMIT saveFinished(false);
        return;
    }
    m_stopSaving = true;
    QPointer<RouteController> self(this);
    // Passing false leaves the partner out of the body, so an edit sends only sequence, distance
    // and time.
    detachBool(updateRouteStop(routeId, stopId, stopNumbers(form, false)), [self](bool ok) {
        if (!self)
            return;
        self->m_stopSaving = false;
        Q_EMIT self->saveFinished(ok);
    });
}

void RouteController::removeStop(const QString &routeId, const QString &stopId)
{
    if (m_stopSaving)
        return;
    m_stopSaving = true;
    QPointer<RouteController> self(this);
    // A removal reports through saveFinished as well, so listeners hear it just like a saved form.
    detachBool(deleteRouteStop(routeId, stopId), [self](bool ok) {
        if (!self)
            return;
        self->m_stopSaving = false;
        Q_EMIT self->saveFinished(ok);
    });
}

void RouteController::moveStop(const QString &routeId, int from, int to)
{
    std::vector<Json> rows = m_stops->rows();
    // The move is ignored when the list holds another route's stops or an index is out of range;
    // with no rows, any index is refused.
    if (routeId != m_stopsRouteId || from < 0 || from >= int(rows.size()) || to < 0 || to >= int(rows.size()))
        return;
    // Copied out before erase() destroys the element. With A, B, C, D and a move from 0 to 2,
    // erase leaves B, C, D and inserting at 2 gives B, C, A, D. The target is thus the final index
    // in both directions, and the last index inserts at the end.
    Json moved = rows[size_t(from)];
    rows.erase(rows.begin() + from);
    rows.insert(rows.begin() + to, moved);
    // Renumbered from 1 to match the sequence that updateRouteStopSequence() derives from each
    // position.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]["sequence"] = qint64(i + 1);
    // The new order is shown before the server has answered; the requests follow from a copy of
    // the same rows.
    m_stops->setRows(rows);
    detachBool(updateRouteStopSequence(routeId, rows));
}
