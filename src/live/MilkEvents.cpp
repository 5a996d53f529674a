/*
 * Turns milk distribution events from the live channel into a stored record, a toast, a delayed
 * screen change and a list reload. A constant table in the live namespace supplies what depends on
 * the event name: default texts, screen and list. A payload passes from
 * handleMilkNotificationEvent, which picks the event name, to handleMilkDistributionEvent, which
 * builds the record and then takes the link's id from the record's merged metadata. Dashboard
 * updates take a shorter path that only reloads the demands. Failures while building or acting on
 * a record are logged here rather than passed to the caller.
 */
#include "live/MilkEvents.h"
#include "core/Detached.h"

#include "core/Clock.h"
#include "core/Navigator.h"
#include "i18n/LocalString.h"
#include "net/SocketController.h"

#include <QDebug>
#include <QTimer>
#include <QVariantMap>

namespace live {

namespace {

using S = MilkScreen;
using L = MilkList;

} // namespace

// Flat table with one entry per accepted name, built on the first call and unchanged afterwards,
// so pointers into it stay valid for the rest of the program.
const std::vector<MilkEventInfo> &milkEvents()
{
    static const std::vector<MilkEventInfo> table = [] {
        struct Row
        {
            // Aliases of one event: demand_created, on_demand_created and milk_demand_created
            // become three entries that differ only in name. Write them in lower case, because
            // milkEvent lowers only the incoming name and a capital here would never match.
            std::vector<const char *> names;
            const char *title;
            const char *message;
            MilkScreen screen;
            MilkList list;
        };
        const Row rows[] = {
            {{"batch_expiring", "batch_expiry"},
             "Batch Expiring",
             "One or more milk batches are nearing expiry",
             S::ExpiryAlerts,
             L::Batches},
            {{"demand_created", "on_demand_created", "milk_demand_created"},
             "New Demand Created",
             "A new demand has been created",
             S::DemandDetail,
             L::Demands},
            {{"demand_approved", "on_demand_approved", "milk_demand_approved"},
             "Demand Approved",
             "Your demand has been approved",
             S::DemandDetail,
             L::Demands},
            {{"demand_dispatched", "on_demand_dispatched"},
             "Demand Dispatched",
             "Your demand has been dispatched",
             S::DemandDetail,
             L::Demands},
            {{"demand_fulfilled", "on_demand_fulfilled"},
             "Demand Fulfilled",
             "Your demand has been fulfilled",
             S::DemandDetail,
             L::Demands},
            {{"dispatch_created", "on_dispatch_created", "milk_dispatch_created"},
             "Dispatch Created",
             "A new dispatch has been created",
             S::DispatchDetail,
             L::Dispatches},
            {{"vehicle_departed", "on_vehicle_departed", "milk_vehicle_departed"},
             "Vehicle Departed",
             "Vehicle has departed for delivery",
             S::DispatchDetail,
             L::Dispatches},
            {{"delivery_confirmed", "on_delivery_confirmed", "milk_delivery_confirmed"},
             "Delivery Confirmed",
             "Delivery has been confirmed",
             S::DispatchDetail,
             L::Dispatches},
            {{"stock_below_threshold", "on_stock_below_threshold", "milk_stock_below_threshold"},
             "Low Stock Alert",
             "Stock is below threshold level",
             S::PartnerDashboard,
             L::Batches},
            {{"credit_limit_exceeded", "on_credit_limit_exceeded", "milk_credit_limit_exceeded"},
             "Credit Limit Exceeded",
             "Credit limit has been exceeded",
             S::PartnerDetail,
             L::Demands},
            {{"return_completed", "on_return_completed", "milk_return_completed"},
             "Return Completed",
             "Return has been completed",
             S::ReturnDetail,
             L::Returns},
            {{"expiry_wastage", "on_expiry_wastage", "milk_expiry_wastage"},
             "Expiry Wastage",
             "Expiry wastage has been recorded",
             S::ExpiryAlerts,
             L::Batches},
            {{"milk_crate_aging_warning"},
             "Crate Aging Warning",
             "Crates approaching auto-charge; return to avoid charge",
             S::PartnerDetail,
             L::Batches},
            {{"milk_demand_submitted"},
             "Demand Submitted",
             "A demand has been submitted for approval",
             S::DemandDetail,
             L::Demands},
            {{"milk_demand_rejected"}, "Demand Rejected", "Your demand has been rejected", S::DemandDetail, L::Demands},
            {{"milk_demand_cancelled"}, "Demand Cancelled", "A demand has been cancelled", S::DemandDetail, L::Demands},
            {{"milk_dispatch_cancelled"},
             "Dispatch Cancelled",
             "Dispatch has been cancelled",
             S::DispatchDetail,
             L::Dispatches},
            {{"milk_trip_closed"}, "Trip Closed", "Trip has been closed", S::DispatchDetail, L::Dispatches},
            {{"milk_delivery_arrived"},
             "Delivery Arrived",
             "Driver has arrived at your location",
             S::DispatchDetail,
             L::Dispatches},
            {{"milk_delivery_partial"},
             "Partial Delivery",
             "Partial delivery recorded",
             S::DispatchDetail,
             L::Dispatches},
            {{"milk_delivery_failed"},
             "Delivery Failed",
             "Delivery was marked as failed",
             S::DispatchDetail,
             L::Dispatches},
            {{"milk_return_requested"}, "Return Requested", "A return has been requested", S::ReturnDetail, L::Returns},
            {{"milk_return_factory_decision"},
             "Return Decision",
             "Return has been approved or rejected",
             S::ReturnDetail,
             L::Returns},
            {{"milk_grn_received"}, "GRN Received", "GRN has been received", S::Batches, L::Batches},
            {{"milk_crate_auto_charged"},
             "Crates Auto-Charged",
             "Crates were auto-charged",
             S::PartnerDetail,
             L::Batches},
            {{"milk_batch_expiring"},
             "Batch Expiring",
             "One or more batches are expiring soon",
             S::ExpiryAlerts,
             L::Batches},
        };
        std::vector<MilkEventInfo> out;
        for (const Row &row : rows)
            for (const char *name : row.names)
                out.push_back({name, row.title, row.message, row.screen, row.list});
        return out;
    }();
    return table;
}

// Looks the name up without regard to case, so Demand_Created finds demand_created; null when it
// is unknown. The scan is linear and the first match wins.
const MilkEventInfo *milkEvent(const QString &name)
{
    const QString lower = name.toLower();
    for (const MilkEventInfo &e : milkEvents())
        if (lower == QLatin1String(e.name))
            return &e;
    return nullptr;
}

bool isMilkDistributionEvent(const QString &name)
{
    return milkEvent(name) != nullptr;
}

QString defaultMilkTitle(const QString &name)
{
    const MilkEventInfo *e = milkEvent(name);
    return e ? QString::fromUtf8(e->title) : QStringLiteral("Milk Distribution Notification");
}

QString defaultMilkMessage(const QString &name)
{
    const MilkEventInfo *e = milkEvent(name);
    return e ? QString::fromUtf8(e->message) : QStringLiteral("You have a new milk distribution notification");
}

QString milkScreenRoute(MilkScreen screen)
{
    switch (screen) {
    case S::DemandDetail:
        return QStringLiteral("/milkDistribution/demands/detail");
    case S::DispatchDetail:
        return QStringLiteral("/milkDistribution/dispatches/detail");
    case S::ReturnDetail:
        return QStringLiteral("/milkDistribution/returns/detail");
    case S::PartnerDetail:
        return QStringLiteral("/milkDistribution/partners/detail");
    case S::ExpiryAlerts:
        return QStringLiteral("/milkDistribution/expiry/alerts");
    case S::PartnerDashboard:
        return QStringLiteral("/milkDistribution/dashboard/partner");
    case S::Batches:
        return QStringLiteral("/milkDistribution/batches/list");
    }
    return {};
}

// Metadata members that may hold the screen's id, in order of preference. An empty list means the
// screen opens without an id.
QStringList milkScreenArgumentKeys(MilkScreen screen)
{
    switch (screen) {
    case S::DemandDetail:
        return {QStringLiteral("demandId"), QStringLiteral("id")};
    case S::DispatchDetail:
        return {QStringLiteral("dispatchId"), QStringLiteral("id")};
    case S::ReturnDetail:
        return {QStringLiteral("returnId"), QStringLiteral("id")};
    case S::PartnerDetail:
        // No fallback to a plain id here: without partnerId, milkDeepLink gives no link for this
        // screen.
        return {QStringLiteral("partnerId")};
    default:
        return {};
    }
}

// Finds the screen of an event and the id it needs. For demand_approved, {demandId: 42, id: 7}
// links to the demand detail with 42, and {demandId: null, id: 7} with 7. None means an unknown
// event or a screen whose id is missing; a link without an id means a screen that needs none.
std::optional<MilkDeepLink> milkDeepLink(const QString &event, const Json &metadata)
{
    const MilkEventInfo *e = milkEvent(event);
    if (!e)
        return std::nullopt;
    MilkDeepLink link{milkScreenRoute(e->screen), std::nullopt};
    const QStringList keys = milkScreenArgumentKeys(e->screen);
    if (keys.isEmpty())
        return link;
    for (const QString &key : keys) {
        // Metadata is null when milkNotificationRecord collected nothing, so it is searched only
        // if it is an object.
        const auto it = metadata.is_object() ? metadata.find(json::ss(key)) : metadata.end();
        if (metadata.is_object() && it != metadata.end() && !it->is_null()) {
            link.id = json::textForm(*it);
            return link;
        }
    }
    return std::nullopt;
}

// Builds the record that is stored and from which the toast and the link are taken. The payload
// must be an object, which handleMilkNotificationEvent checks beforehand. Throws JsonTypeError
// when metadata or data holds something other than an object or null.
Json milkNotificationRecord(const QString &event, const Json &payload)
{
    // The first member present and not null wins, even as an empty string, so a default replaces
    // only missing or null members: {body: null, message: Hi} gives Hi.
    auto text = [&](std::initializer_list<const char *> keys) -> std::optional<QString> {
        for (const char *key : keys) {
            const auto it = payload.find(key);
            if (it != payload.end() && !it->is_null())
                return json::textForm(*it);
        }
        return std::nullopt;
    };
    const QString title = text({"title"}).value_or(defaultMilkTitle(event));
    const QString message = text({"body", "message"}).value_or(defaultMilkMessage(event));
    // Without an id from the server, one is made of the event name and the current milliseconds,
    // such as demand_created_1700000000000.
    const QString id =
        text({"id", "notificationId"})
            .value_or(event + QLatin1Char('_') + QString::number(Clock::get().now().toMSecsSinceEpoch()));

    // Later sources overwrite earlier ones: metadata, then data, then the payload's own members.
    // With demandId 5, 6 and 7 in that order, 7 remains.
    Json metadata = Json::object();
    for (const char *member : {"metadata", "data"}) {
        const auto it = payload.find(member);
        if (it == payload.end() || it->is_null())
            continue;
        // Raised before anything is stored or shown, so handleMilkDistributionEvent drops the
        // whole event with one log line.
        if (!it->is_object())
            throw JsonTypeError(std::string("milk event member \"") + member + "\" is not an object");
        for (const auto &[key, value] : it->items())
            metadata[key] = value;
    }
    // Lifts ids sent beside the texts into the metadata, where milkDeepLink looks for them.
    for (const char *key : {"demandId", "dispatchId", "returnId", "partnerId", "routeId", "id"}) {
        const auto it = payload.find(key);
        if (it != payload.end() && !it->is_null())
            metadata[key] = *it;
    }

    Json record = Json::object();
    record["id"] = json::ss(id);
    record["eventType"] = json::ss(event);
    record["title"] = json::ss(title);
    record["message"] = json::ss(message);
    record["timestamp"] = json::ss(Clock::get().now().toString(Qt::ISODateWithMs));
    record["metadata"] = metadata.empty() ? Json() : metadata;
    record["isRead"] = false;
    return record;
}

} // namespace live

namespace {
// Whether every guard of a route lets the signed-in user through (a guard names another route to refuse).
bool routeAdmits(const QString &route)
{
    // A route that is not registered counts as refused, so no screen change is attempted for it.
    const RouteEntry *entry = Navigator::instance().match(route);
    if (!entry)
        return false;
    for (const auto &guard : entry->guards)
        if (guard && guard->redirect(route))
            return false;
    return true;
}
} // namespace

// The services are used without a null check and must be given; a null socket only leaves out the
// toasts.
MilkEvents::MilkEvents(SocketController *socket, std::shared_ptr<LiveServices> services, QObject *parent)
    : QObject(parent), m_socket(socket), m_services(std::move(services))
{
}

void MilkEvents::handleMilkNotificationEvent(const Json &data, QObject *context)
{
    if (!data.is_object()) {
        qInfo().noquote() << "🥛 Milk notification payload is a" << json::typeName(data) << ": ignored";
        return;
    }
    // The first of these members that is not null decides alone: {event: order_created, type:
    // demand_created} is ignored, because the later type is not tried.
    for (const char *key : {"event", "eventType", "type"}) {
        const auto it = data.find(key);
        if (it == data.end() || it->is_null())
            continue;
        const QString event = json::textForm(*it);
        if (!event.isEmpty() && live::isMilkDistributionEvent(event))
            handleMilkDistributionEvent(event, data, context);
        return;
    }
}

// Stores the record first, then shows the toast, then schedules the screen and the reload. An
// exception in one step skips those after it; it is logged, and what was already done stays. Only
// the toast depends on the mounted root.
void MilkEvents::handleMilkDistributionEvent(const QString &event, const Json &data, QObject *context)
{
    try {
        const Json record = live::milkNotificationRecord(event, data);
        m_services->saveMilkNotification(record);
        // The stored record keeps the event's texts as sent (English defaults included); the toast shows the
        // event's own default texts in the window's language and a text the server wrote as it wrote it.
        if (m_socket && m_services->rootMounted()) {
            // A default is recognised by comparing texts, so a server text identical to the
            // default is translated too.
            const auto shown = [](const QString &sent, const QString &fallback) {
                return sent == fallback ? LocalString::instance().sentText(sent) : sent;
            };
            m_socket->showToastSocket(context,
                                      shown(json::qs(record["title"].get<std::string>()), live::defaultMilkTitle(event)),
                                      shown(json::qs(record["message"].get<std::string>()), live::defaultMilkMessage(event)));
        }

        // The event's screen opens only for a user its route lets in (a driver is not sent to a refusal).
        const auto link = live::milkDeepLink(event, record["metadata"]);
        // The guards are asked now, not when the delay ends.
        if (link && routeAdmits(link->route)) {
            QVariant argument;
            if (link->id)
                argument = QVariantMap{{QStringLiteral("id"), *link->id}};
            // Runs after this method has returned: the route and argument are captured by value,
            // and the inner try is needed because the outer one no longer covers this code.
            Clock::singleShot(kDeepLinkDelayMs, this, [route = link->route, argument] {
                try {
                    Navigator::instance().pushNamed(route, argument);
                } catch (const std::exception &e) {
                    qWarning().noquote() << "🥛 Milk screen" << route << "did not open:" << e.what();
                }
            });
        }

        const live::MilkEventInfo *info = live::milkEvent(event);
        const MilkList list = info ? info->list : MilkList::None;
        if (list != MilkList::None) {
            std::shared_ptr<LiveServices> services = m_services;
            QTimer::singleShot(0, this, [services, list] {
                // Services and list go in as parameters, not captures: a coroutine copies its
                // parameters into its own frame, while the lambda object that would hold captures
                // is gone once the statement ends. The shared pointer also keeps the services
                // alive across the wait.
                detached::start([](std::shared_ptr<LiveServices> s, MilkList l) -> QCoro::Task<> {
                    try {
                        co_await s->reloadMilkList(l);
                    } catch (...) {
                        // No controller of that list is alive: nothing to reload.
                    }
                }(services, list));
            });
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Milk event" << event << "failed:" << e.what();
    }
}

// Reloads the demands list for a payload such as {updates: {metric: demand_status}}; other shapes
// and metrics are ignored.
void MilkEvents::handleDashboardUpdate(const Json &data)
{
    try {
        // Each contains check must precede its indexing, since reading a missing key of a const
        // object is undefined.
        if (!data.is_object() || !data.contains("updates") || !data["updates"].is_object())
            return;
        const Json &updates = data["updates"];
        if (!updates.contains("metric") || json::textForm(updates["metric"]) != QLatin1String("demand_status"))
            return;
        // The coroutine needs its own catch: once it has waited, a failure no longer surfaces
        // inside the outer try.
        detached::start([](std::shared_ptr<LiveServices> s) -> QCoro::Task<> {
            try {
                co_await s->reloadMilkList(MilkList::Demands);
            } catch (...) {
            }
        }(m_services));
    } catch (...) {
    }
}
