/*
 * Keeps the signed-in user's milk notifications in memory and in the preferences, and turns a
 * record or a push message into the screen it opens. A record is parsed by `fromJson`, merged by
 * `saveNotification` into a newest-first list of limited length, and written out by `persist`;
 * `changed` then updates the unread count and signals, which rebuilds the rows shown. The stored
 * list has one key per session, so methods that change the list call `follow` first to move to the
 * current session's records. Tapping a stored note and receiving a push take separate paths with
 * different type matching, and both end in a `LinkTarget` for the Navigator.
 */
#include "milk/core/MilkNotifications.h"

#include "core/Clock.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "milk/core/UserAccess.h"

#include <QCoreApplication>
#include <QDebug>
#include <algorithm>

namespace {

// Absent and null read alike as none, so callers can chain fallbacks with `value_or`; an empty
// text is still a value and stops such a chain.
std::optional<QString> textOf(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    return json::textForm(*it);
}

QString lowerType(const QString &t) { return t.toLower(); }

// An exact match apart from the prefix: "demand_created" and "on_demand_created" both match
// "demand_created", while "milk_demand_created" does not. `lower` must already be in lower case,
// since the comparison is case-sensitive.
bool plainOrOn(const QString &lower, const char *name)
{
    return lower == QLatin1String(name) || lower == QLatin1String("on_") + QLatin1String(name);
}

// The screens a stored notification can open; None stands for a type that is shown in the list but
// leads nowhere.
enum class Link { None, Demand, Dispatch, Return, Partner, Expiry, PartnerDashboard };

// Sorts a type into its screen by exact names, unlike `pushTarget`, which looks for words inside
// the type. Case does not matter: "ON_VEHICLE_DEPARTED" gives Dispatch.
Link linkOf(const QString &type)
{
    const QString t = lowerType(type);
    for (const char *n : {"demand_created", "demand_approved", "demand_dispatched", "demand_fulfilled"})
        if (plainOrOn(t, n))
            return Link::Demand;
    for (const char *n : {"dispatch_created", "vehicle_departed", "delivery_confirmed"})
        if (plainOrOn(t, n))
            return Link::Dispatch;
    if (plainOrOn(t, "stock_below_threshold"))
        return Link::PartnerDashboard;
    if (plainOrOn(t, "credit_limit_exceeded"))
        return Link::Partner;
    if (plainOrOn(t, "return_completed"))
        return Link::Return;
    // The two batch types are compared as they are, without the "on_" form that the other names
    // allow.
    if (plainOrOn(t, "expiry_wastage") || t == QLatin1String("batch_expiry") || t == QLatin1String("batch_expiring"))
        return Link::Expiry;
    return Link::None;
}

// The order of `keys` is the order of preference, and a null or empty value passes on to the next
// key: {"demandId": "", "id": 7} asked for demandId, then id, gives "7". Metadata that is not an
// object gives none.
std::optional<QString> idFrom(const Json &metadata, std::initializer_list<const char *> keys)
{
    if (!metadata.is_object())
        return std::nullopt;
    for (const char *key : keys)
        if (auto v = textOf(metadata, key); v && !v->isEmpty())
            return v;
    return std::nullopt;
}

// Day, month and year without leading zeros: 5 March 2024 becomes "5/3/2024".
QString dayText(const QDate &d) { return QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year()); }

// The argument a detail route reads.
QVariant argumentFor(const QString &route, const QString &id)
{
    // The three argument forms are not interchangeable: the partner detail gets a map with a
    // numeric partnerId, the return detail the bare id text, and other routes a map with the id as
    // text. A new detail route that reads something else needs its own case here.
    if (route == QLatin1String("/milkDistribution/partners/detail"))
        return QVariantMap{{QStringLiteral("partnerId"), id.toLongLong()}};
    if (route == QLatin1String("/milkDistribution/returns/detail"))
        return id;
    return QVariantMap{{QStringLiteral("id"), id}};
}

} // namespace

// ---- the record -----------------------------------------------------------------------------------

MilkNotification MilkNotification::fromJson(const Json &json)
{
    // Reads both a pushed record and one written by `toJson`. It throws on a record that is not an
    // object, on a "createdAt" it has to use but cannot read, and on metadata that is not a map;
    // callers catch this and log it. Other absent fields take defaults.
    json::requireObject(json, "milk notification");
    const QDateTime now = Clock::get().now();
    MilkNotification n;
    // A record without an id takes the current time in milliseconds as its id, because replacing,
    // marking and deleting all find a record by id.
    n.id = textOf(json, "id").value_or(QString::number(now.toMSecsSinceEpoch()));
    n.type = textOf(json, "eventType").value_or(textOf(json, "event").value_or(QStringLiteral("unknown")));
    n.title = textOf(json, "title").value_or(QStringLiteral("Notification"));
    n.body = textOf(json, "message").value_or(textOf(json, "body").value_or(QString()));
    // "timestamp" wins over "createdAt" and holds milliseconds since the epoch, as `toJson` writes
    // it. One that is not a whole number falls back to now instead of failing the record.
    if (const auto ts = textOf(json, "timestamp")) {
        bool ok = false;
        const qint64 ms = ts->toLongLong(&ok);
        n.createdAt = ok ? QDateTime::fromMSecsSinceEpoch(ms) : now;
    } else if (const auto created = textOf(json, "createdAt")) {
        // The form with milliseconds is tried first, then the plain ISO form; a text that fits
        // neither fails the record. The result is turned to local time because days are grouped by
        // the local date.
        n.createdAt = QDateTime::fromString(*created, Qt::ISODateWithMs);
        if (!n.createdAt.isValid())
            n.createdAt = QDateTime::fromString(*created, Qt::ISODate);
        if (!n.createdAt.isValid())
            throw JsonTypeError("\"createdAt\" is not a date-time");
        n.createdAt = n.createdAt.toLocalTime();
    } else {
        n.createdAt = now;
    }
    // The first of the two keys with a non-null value is taken and the other is not looked at, so
    // an empty "metadata" object still hides "data". With neither, `metadata` stays unset.
    for (const char *key : {"metadata", "data"}) {
        const auto it = json.find(key);
        if (it == json.end() || it->is_null())
            continue;
        if (!it->is_object())
            throw JsonTypeError(std::string("\"") + key + "\" is not a map");
        n.metadata = *it;
        break;
    }
    const auto read = json.find("isRead");
    // Only a real boolean true counts as read; an absent value, a number or a text leaves the
    // record unread.
    n.isRead = read != json.end() && read->is_boolean() && read->get<bool>();
    return n;
}

// Uses the keys `fromJson` tries first, so a stored record reads back through the same parser. The
// time goes out as epoch milliseconds, which do not depend on the time zone, and unset metadata as
// null, which reads back as unset.
Json MilkNotification::toJson() const
{
    Json j = Json::object();
    j["id"] = json::ss(id);
    j["eventType"] = json::ss(type);
    j["title"] = json::ss(title);
    j["message"] = json::ss(body);
    j["timestamp"] = createdAt.toMSecsSinceEpoch();
    j["metadata"] = metadata ? *metadata : Json();
    j["isRead"] = isRead;
    return j;
}

// The copy differs from the original in one field: it is marked read.
MilkNotification MilkNotification::copyWith() const
{
    MilkNotification n = *this;
    n.isRead = true;
    return n;
}

// Builds the route as text with the id as a query, which `milk::linkTarget` takes apart again when
// the note is opened. A demand with demandId 15 gives "/milkDistribution/demands/detail?id=15".
std::optional<QString> MilkNotification::deepLinkRoute() const
{
    const Json meta = metadata ? *metadata : Json::object();
    // A detail screen without an id has nothing to show, so a missing id means no link at all
    // instead of a bare route.
    auto with = [](const char *route, std::optional<QString> id) -> std::optional<QString> {
        if (!id)
            return std::nullopt;
        return QLatin1String(route) + QStringLiteral("?id=") + *id;
    };
    switch (linkOf(type)) {
    case Link::Demand:
        return with("/milkDistribution/demands/detail", idFrom(meta, {"demandId", "id"}));
    case Link::Dispatch:
        return with("/milkDistribution/dispatches/detail", idFrom(meta, {"dispatchId", "id"}));
    case Link::Return:
        return with("/milkDistribution/returns/detail", idFrom(meta, {"returnId", "id"}));
    case Link::Partner:
        // Only "partnerId" is accepted here; the general "id" that serves demands, dispatches and
        // returns is not taken for a partner.
        return with("/milkDistribution/partners/detail", idFrom(meta, {"partnerId"}));
    case Link::Expiry:
        return QStringLiteral("/milkDistribution/expiry/alerts");
    case Link::PartnerDashboard:
        return QStringLiteral("/milkDistribution/dashboard/partner");
    case Link::None:
        break;
    }
    return std::nullopt;
}

// Empty when the metadata names no driver; `visibleFor` relies on this, as an empty text never
// equals a driver's number.
QString MilkNotification::driverText() const
{
    if (!metadata)
        return {};
    return textOf(*metadata, "driverId").value_or(QString());
}

// "partnerId" is preferred and "partner_id" read only when the first is absent or null. The text
// is compared with the signed-in partner's number in `visibleFor`.
QString MilkNotification::partnerText() const
{
    if (!metadata)
        return {};
    if (auto v = textOf(*metadata, "partnerId"))
        return *v;
    return textOf(*metadata, "partner_id").value_or(QString());
}

// The row QML reads. "day" is worked out against the clock at the time of the call, so a row built
// before midnight keeps its old label until it is built again. "link" is empty when the note opens
// nothing.
QVariantMap MilkNotification::toVariant() const
{
    const milk::NotificationLook look = milk::notificationLook(type);
    return {{QStringLiteral("id"), id},
            {QStringLiteral("type"), type},
            {QStringLiteral("title"), title},
            {QStringLiteral("body"), body},
            {QStringLiteral("createdAt"), createdAt},
            {QStringLiteral("day"), MilkNotificationController::getDateKey(createdAt)},
            {QStringLiteral("isRead"), isRead},
            {QStringLiteral("icon"), QString::fromLatin1(look.icon)},
            {QStringLiteral("color"), QStringLiteral("#%1").arg(look.color & 0xFFFFFF, 6, 16, QLatin1Char('0'))},
            {QStringLiteral("link"), deepLinkRoute().value_or(QString())}};
}

namespace milk {

// The icon and colour of a type, matched by the same exact rule as `linkOf`. A type not listed,
// such as "unknown" from `fromJson`, gets the general bell look at the end, so each note has one.
NotificationLook notificationLook(const QString &type)
{
    const QString t = lowerType(type);
    struct Row
    {
        const char *name;
        const char *icon;
        quint32 color;
    };
    static const Row rows[] = {
        {"demand_created", "shopping_cart_outlined", 0xFF2196F3},   {"demand_approved", "check_circle", 0xFF4CAF50},
        {"dispatch_created", "local_shipping_outlined", 0xFFFF9800}, {"vehicle_departed", "directions_car", 0xFF9C27B0},
        {"delivery_confirmed", "done_all", 0xFF009688},            {"stock_below_threshold", "warning", 0xFFF44336},
        {"credit_limit_exceeded", "account_balance_wallet", 0xFFFFC107}, {"return_completed", "assignment_return", 0xFF3F51B5},
        {"expiry_wastage", "delete_outline", 0xFFD32F2F},
    };
    for (const Row &r : rows)
        if (plainOrOn(t, r.name))
            return {r.icon, r.color};
    if (t == QLatin1String("batch_expiry") || t == QLatin1String("batch_expiring"))
        return {"schedule", 0xFFF57C00};
    return {"notifications_active_outlined", 0xFF0E7CF4};
}

// Splits a link from `deepLinkRoute` into the route and the argument its screen reads.
// "/milkDistribution/partners/detail?id=42" becomes the partner route with {partnerId: 42}; a link
// with no query, or with no "id" pair in it, keeps the path and has no argument.
std::optional<LinkTarget> linkTarget(const QString &link)
{
    if (link.isEmpty())
        return std::nullopt;
    const int q = link.indexOf(QLatin1Char('?'));
    if (q < 0)
        return LinkTarget{link, {}};
    const QString path = link.left(q);
    for (const QString &piece : link.mid(q + 1).split(QLatin1Char('&'))) {
        const QStringList kv = piece.split(QLatin1Char('='));
        // A piece must split into exactly a name and a value, so an id that itself contains "=" is
        // not recognised.
        if (kv.size() == 2 && kv[0] == QLatin1String("id"))
            return LinkTarget{path, argumentFor(path, kv[1])};
    }
    return LinkTarget{path, {}};
}

// The gate in front of `pushTarget`. The "milk_" prefix alone is enough; without it the type must
// contain one of the words below, so "milk_trip_closed" passes and "trip_closed" does not.
bool isMilkDistributionPushType(const QString &type)
{
    const QString t = type.toLower();
    if (t.startsWith(QLatin1String("milk_")))
        return true;
    for (const char *w : {"demand_created", "demand_approved", "demand_dispatched", "demand_fulfilled", "dispatch_created",
                          "vehicle_departed", "delivery_confirmed", "return_completed", "stock_below_threshold",
                          "credit_limit", "expiry_wastage"})
        if (t.contains(QLatin1String(w)))
            return true;
    return false;
}

// Reads the route from a push's flat data: the ids sit beside "type", not under a metadata key.
// "milk_trip_closed" with dispatchId 7 passes the gate, matches the dispatch rule and gives the
// dispatch detail with {id: "7"}.
std::optional<LinkTarget> pushTarget(const Json &data)
{
    if (!data.is_object())
        return std::nullopt;
    const QString type = textOf(data, "type").value_or(QString()).toLower();
    if (!isMilkDistributionPushType(type))
        return std::nullopt;
    // One group of types that share a screen. A type belongs to it when it contains one of the
    // words, and the id keys are tried in their order.
    struct Rule
    {
        std::vector<const char *> words;
        const char *route;
        std::vector<const char *> idKeys; // empty: no argument
    };
    // The rules are tried from the top and the first match decides, so the order matters for a
    // type that contains words of two rules. The words are parts of types: "batch_expir" covers
    // both "batch_expiry" and "batch_expiring".
    static const std::vector<Rule> rules = {
        {{"demand_created", "demand_approved", "demand_submitted", "demand_rejected", "demand_cancelled",
          "demand_dispatched", "demand_fulfilled"},
         "/milkDistribution/demands/detail",
         {"demandId", "id"}},
        {{"dispatch_created", "dispatch_cancelled", "trip_closed", "vehicle_departed", "delivery_confirmed",
          "delivery_arrived", "delivery_partial", "delivery_failed"},
         "/milkDistribution/dispatches/detail",
         {"dispatchId", "id"}},
        {{"return_completed", "return_requested", "return_factory_decision"},
         "/milkDistribution/returns/detail",
         {"returnId", "id"}},
        {{"expiry_wastage", "batch_expir"}, "/milkDistribution/expiry/alerts", {}},
        {{"stock_below_threshold"}, "/milkDistribution/dashboard/partner", {}},
        {{"credit_limit", "crate_aging", "crate_auto_charged"}, "/milkDistribution/partners/detail", {"partnerId"}},
        {{"grn_received"}, "/milkDistribution/batches/list", {}},
    };
    for (const Rule &r : rules) {
        if (std::none_of(r.words.begin(), r.words.end(), [&](const char *w) { return type.contains(QLatin1String(w)); }))
            continue;
        const QString route = QString::fromLatin1(r.route);
        if (r.idKeys.empty())
            return LinkTarget{route, {}};
        for (const char *key : r.idKeys)
            if (auto id = textOf(data, key); id && !id->isEmpty())
                return LinkTarget{route, argumentFor(route, *id)};
        // A matching rule whose ids are all missing or empty ends the search; later rules are not
        // tried, and nothing is opened.
        return std::nullopt;
    }
    return std::nullopt;
}

// Works out the target at once and opens it after a delay on the application object. A push that
// leads nowhere is dropped silently, one that throws is logged.
void handleMilkDistributionPushDeepLink(const Json &data)
{
    std::optional<LinkTarget> target;
    try {
        target = pushTarget(data);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ handleMilkDistributionPushDeepLink: " + QString::fromUtf8(e.what());
        return;
    }
    if (!target)
        return;
    // The target is copied into the closure because `target` is gone when the timer fires. The
    // inner try is needed for the same reason: the outer one has ended by then and would not catch
    // a failing navigation.
    Clock::singleShot(kPushDelayMs, QCoreApplication::instance(), [t = *target] {
        try {
            Navigator::instance().pushNamed(t.route, t.argument);
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Milk push deep link error: " + QString::fromUtf8(e.what());
        }
    });
}

// Stores a notification that has just arrived, creating and registering the controller when none
// exists yet, so nothing is lost before a screen asks for it.
void saveLiveNotification(const Json &record)
{
    Registry &r = Registry::instance();
    auto *c = r.tryFind<MilkNotificationController>();
    if (!c)
        c = r.put(std::make_unique<MilkNotificationController>(), true);
    try {
        MilkNotification n = MilkNotification::fromJson(record);
        // The arrival time replaces whatever time the record carried, so a live note sorts by when
        // it came in and appears under today. The record's own time is still parsed first, and an
        // unreadable one stops the save.
        n.createdAt = Clock::get().now();
        c->saveNotification(n);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error saving milk notification: " + QString::fromUtf8(e.what());
    }
}

} // namespace milk

// ---- the controller -------------------------------------------------------------------------------

MilkNotificationController::MilkNotificationController(QObject *parent) : QObject(parent)
{
    // The rows shown follow the signal, so a method that changes `m_list` must end in `changed()`
    // or the screen keeps the old rows.
    connect(this, &MilkNotificationController::notificationsChanged, this, &MilkNotificationController::refreshShown);
}

void MilkNotificationController::onInit() { loadNotifications(); }

// The session's key is part of the storage key, which keeps the lists of different sessions apart
// on one device.
QString MilkNotificationController::storageKey() { return kListKey + QLatin1Char(':') + milk::sessionKey(); }

QVariantList MilkNotificationController::notificationsModel() const
{
    QVariantList out;
    out.reserve(int(m_list.size()));
    for (const MilkNotification &n : m_list)
        out.append(n.toVariant());
    return out;
}

// The count is set before the signal, so a listener that reads it finds the number that belongs to
// the new list.
void MilkNotificationController::changed()
{
    setUnreadCount(int(std::count_if(m_list.begin(), m_list.end(), [](const MilkNotification &n) { return !n.isRead; })));
    Q_EMIT notificationsChanged();
}

// Writes the whole list under `m_key`, so callers run `follow` first. A failure is only logged:
// the change stays in memory and goes out with the next successful write.
void MilkNotificationController::persist()
{
    try {
        // The list's JSON text from the records' texts; a record's text is made again only when it
        // is new or its read state changed (the other fields of a stored record never change).
        QHash<QString, std::string> texts;
        texts.reserve(qsizetype(m_list.size()));
        std::string text = "[";
        for (const MilkNotification &n : m_list) {
            // The read state is part of the cache key, so marking note "a" as read looks for
            // "a\n1", misses the text kept under "a\n0" and makes a new one, while the unchanged
            // notes reuse theirs.
            const QString key = n.id + (n.isRead ? QStringLiteral("\n1") : QStringLiteral("\n0"));
            auto it = texts.constFind(key);
            if (it == texts.cend()) {
                const auto known = m_texts.constFind(key);
                it = texts.insert(key, known != m_texts.cend() ? *known : json::dump(n.toJson()).toStdString());
            }
            // The text starts as "[", so a size above one means a record is already in it and a
            // comma must come first.
            if (text.size() > 1)
                text += ',';
            text += *it;
        }
        text += ']';
        // Only the texts used in this pass are kept, which drops those of deleted records and of
        // old read states.
        m_texts = std::move(texts);
        if (!Preferences::shared().setString(m_key, QString::fromStdString(text)))
            qWarning().noquote() << "Error saving notifications to storage: the write failed";
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error saving notifications to storage: " + QString::fromUtf8(e.what());
    }
}

// Moves to the current session's list when the session has changed since the last call. Without
// it, a change made after a switch of user would be written into the previous user's list.
void MilkNotificationController::follow()
{
    const QString key = storageKey();
    if (key == m_key)
        return;
    // Setting the key before the load makes `loadNotifications` skip its own branch for a changed
    // key, and with it the signal for an empty list that the caller is about to change.
    m_key = key;
    m_list.clear();
    m_texts.clear();
    loadNotifications();
}

// Replaces the list in memory with the stored one. With nothing stored, or a text that cannot be
// read, the list stays as it is at that point.
void MilkNotificationController::loadNotifications()
{
    const QString key = storageKey();
    // The previous session's records are cleared and the change signalled before the store is
    // read, so they leave the screen even when the new session has nothing stored or its list
    // fails to load.
    if (key != m_key) {
        m_key = key;
        m_list.clear();
        m_texts.clear();
        changed();
    }
    try {
        const std::optional<QString> stored = Preferences::shared().getString(m_key);
        if (!stored)
            return;
        const Json array = json::parse(*stored);
        if (!array.is_array())
            throw JsonTypeError("the stored list is not a JSON array");
        // Built aside and moved in only when complete, so a record that throws halfway leaves
        // `m_list` untouched.
        std::vector<MilkNotification> list;
        for (const Json &item : array)
            list.push_back(MilkNotification::fromJson(item));
        std::stable_sort(list.begin(), list.end(),
                         [](const MilkNotification &a, const MilkNotification &b) { return a.createdAt > b.createdAt; });
        m_list = std::move(list);
        // The cached texts belonged to the records just replaced; the next `persist` makes them
        // all anew.
        m_texts.clear();
        changed();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error loading milk notifications: " + QString::fromUtf8(e.what());
    }
}

// Adds a record or, when its id is already in the list, replaces that one, so the same
// notification arriving twice gives one row. The replacement also takes the new record's read
// state.
void MilkNotificationController::saveNotification(const MilkNotification &notification)
{
    try {
        follow();
        const auto it = std::find_if(m_list.begin(), m_list.end(),
                                     [&](const MilkNotification &n) { return n.id == notification.id; });
        if (it == m_list.end())
            m_list.insert(m_list.begin(), notification);
        else {
            *it = notification;
            // The cache goes by id and read state alone and cannot see that the other fields
            // changed; without dropping both texts, `persist` would store the old content.
            m_texts.remove(notification.id + QStringLiteral("\n0"));
            m_texts.remove(notification.id + QStringLiteral("\n1"));
        }
        // The sort is stable, so a new record put at the front stays ahead of others with the same
        // time.
        std::stable_sort(m_list.begin(), m_list.end(),
                         [](const MilkNotification &a, const MilkNotification &b) { return a.createdAt > b.createdAt; });
        // The cut comes after the sort, so the oldest records go. A record older than everything
        // in a full list is itself the one dropped.
        if (m_list.size() > size_t(kLimit))
            m_list.resize(kLimit);
        persist();
        changed();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error saving milk notification: " + QString::fromUtf8(e.what());
    }
}

// An id not in the list changes nothing: no write and no signal.
void MilkNotificationController::markAsRead(const QString &id)
{
    follow();
    const auto it = std::find_if(m_list.begin(), m_list.end(), [&](const MilkNotification &n) { return n.id == id; });
    if (it == m_list.end())
        return;
    *it = it->copyWith();
    persist();
    changed();
}

void MilkNotificationController::markAllAsRead()
{
    follow();
    for (MilkNotification &n : m_list)
        n = n.copyWith();
    persist();
    changed();
}

// An unknown id removes nothing, yet the list is still written and the change signalled.
void MilkNotificationController::deleteNotification(const QString &id)
{
    follow();
    m_list.erase(std::remove_if(m_list.begin(), m_list.end(), [&](const MilkNotification &n) { return n.id == id; }),
                 m_list.end());
    persist();
    changed();
}

// Stores an empty list, "[]", under the session's key instead of removing the key.
void MilkNotificationController::clearAllNotifications()
{
    follow();
    m_list.clear();
    m_texts.clear();
    persist();
    changed();
}

// Compares calendar days in local time, not elapsed hours: at 00:10 a note from 23:30 is
// "Yesterday", though only 40 minutes old. The text serves as both the group's key and its
// heading.
QString MilkNotificationController::getDateKey(const QDateTime &when)
{
    const QDate today = Clock::get().now().toLocalTime().date();
    const QDate day = when.toLocalTime().date();
    if (day == today)
        return QStringLiteral("Today");
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday");
    return dayText(day);
}

// Groups appear in the order their first record does, and records keep their order within a group,
// so a newest-first list gives newest-first groups. Each group has at least one record, which lets
// `visibleGroups` read its front.
std::vector<std::pair<QString, std::vector<MilkNotification>>>
MilkNotificationController::groupNotificationsByDate(const std::vector<MilkNotification> &list)
{
    std::vector<std::pair<QString, std::vector<MilkNotification>>> groups;
    for (const MilkNotification &n : list) {
        const QString key = getDateKey(n.createdAt);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto &g) { return g.first == key; });
        if (it == groups.end())
            groups.push_back({key, {n}});
        else
            it->second.push_back(n);
    }
    return groups;
}

// The factory side sees everything. Otherwise a partner id decides before a driver id, and a user
// with neither sees nothing. Partner 12 sees the notes whose metadata names partner "12"; a note
// that names no partner is hidden from him.
std::vector<MilkNotification> MilkNotificationController::visibleFor(const std::vector<MilkNotification> &list,
                                                                     bool factorySide, std::optional<qint64> partnerId,
                                                                     std::optional<qint64> driverId)
{
    if (factorySide)
        return list;
    std::vector<MilkNotification> out;
    if (partnerId) {
        const QString mine = QString::number(*partnerId);
        for (const MilkNotification &n : list)
            if (n.partnerText() == mine)
                out.push_back(n);
    } else if (driverId) {
        // A driver acts for no partner: he reads what names his own trips, never another driver's.
        const QString mine = QString::number(*driverId);
        for (const MilkNotification &n : list)
            if (n.driverText() == mine)
                out.push_back(n);
    }
    return out;
}

namespace {
// Whether every guard of a route lets the signed-in user through (a guard names another route to refuse).
bool routeAdmits(const QString &route)
{
    // A route the Navigator does not know counts as refused.
    const RouteEntry *entry = Navigator::instance().match(route);
    if (!entry)
        return false;
    for (const auto &guard : entry->guards)
        if (guard && guard->redirect(route))
            return false;
    return true;
}

// Applies `visibleFor` to the signed-in user. With no access controller registered there is
// neither a factory side nor an id, so nothing is visible.
std::vector<MilkNotification> visibleNow(const std::vector<MilkNotification> &list)
{
    auto *access = Registry::instance().tryFind<UserAccessController>();
    return MilkNotificationController::visibleFor(list, access && access->isFactorySide(),
                                                  access ? access->userAccess().partnerId : std::nullopt,
                                                  access ? access->userAccess().driverId : std::nullopt);
}
} // namespace

bool MilkNotificationController::hasVisible() const { return !visibleNow(m_list).empty(); }

QVariantList MilkNotificationController::visibleGroups() const
{
    auto groups = groupNotificationsByDate(visibleNow(m_list));
    // "Today", "Yesterday", then the other days newest first (the list is newest first already).
    auto rank = [](const QString &k) { return k == QLatin1String("Today") ? 0 : k == QLatin1String("Yesterday") ? 1 : 2; };
    // Days are compared by date because their titles do not sort as text: "10/2/2024" would come
    // before "9/2/2024". Today and Yesterday occur once each, so two groups of equal rank below 2
    // can only be the same one, and false keeps the ordering strict.
    std::stable_sort(groups.begin(), groups.end(), [&](const auto &a, const auto &b) {
        if (rank(a.first) != rank(b.first))
            return rank(a.first) < rank(b.first);
        if (rank(a.first) < 2)
            return false;
        return a.second.front().createdAt.date() > b.second.front().createdAt.date();
    });
    QVariantList out;
    for (const auto &[key, items] : groups) {
        QVariantList rows;
        for (const MilkNotification &n : items)
            rows.append(n.toVariant());
        out.append(QVariantMap{{QStringLiteral("title"), key}, {QStringLiteral("items"), rows}});
    }
    return out;
}

// Flattens the groups into one list of rows for the view, each day's heading followed by its
// notes, with "kind" telling the two apart.
void MilkNotificationController::refreshShown()
{
    QVariantList rows;
    for (const QVariant &g : visibleGroups()) {
        const QVariantMap group = g.toMap();
        const QString title = group.value(QStringLiteral("title")).toString();
        rows.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("day")},
                                {QStringLiteral("id"), QStringLiteral("day:") + title},
                                {QStringLiteral("title"), title}});
        for (const QVariant &n : group.value(QStringLiteral("items")).toList()) {
            QVariantMap note = n.toMap();
            note.insert(QStringLiteral("kind"), QStringLiteral("note"));
            rows.append(note);
        }
    }
    m_shown.setRecords(rows, QStringLiteral("id"));
}

// Marks the note read and opens its screen. True also covers a note that is gone, has no link or
// leads to a route the user may not enter; false means the navigation threw.
bool MilkNotificationController::openNotification(const QString &id)
{
    markAsRead(id);
    // Looked up after `markAsRead`, which can reload the whole list through `follow` and would
    // leave an earlier iterator dangling.
    const auto it = std::find_if(m_list.begin(), m_list.end(), [&](const MilkNotification &n) { return n.id == id; });
    if (it == m_list.end())
        return true;
    const auto link = it->deepLinkRoute();
    if (!link)
        return true;
    try {
        const auto target = milk::linkTarget(*link);
        // The guards are asked beforehand, so a tap on a note whose screen is closed to this user
        // leaves him where he is.
        if (target && routeAdmits(target->route))
            Navigator::instance().pushNamed(target->route, target->argument);
        return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error navigating to route: " + QString::fromUtf8(e.what());
        return false;
    }
}
