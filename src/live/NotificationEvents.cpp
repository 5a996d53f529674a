/*
 * Turns pushed notifications into table reloads, prints, toasts, sounds and dialog requests. Free
 * functions in the live namespace read loosely typed payload members and fall back to a default or
 * an empty result. The entry coroutine filters a payload, remembers its id, starts printing on the
 * side and then waits for the handler of its kind. Handlers that use this object after a wait hold
 * a QPointer to it and test that first. A sound started here runs on while a dialog is open and
 * stops through notificationDialogClosed().
 */
#include "live/NotificationEvents.h"
#include "core/Detached.h"
#include "i18n/LocalString.h"

#include "live/LiveServices.h"
#include "net/SocketController.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace live {

QString notificationTypeName(NotificationType type)
{
    switch (type) {
    case NotificationType::Kot:
        return QStringLiteral("kot");
    case NotificationType::Appointment:
        return QStringLiteral("appointment");
    case NotificationType::Report:
        return QStringLiteral("report");
    case NotificationType::OnlineOrder:
        return QStringLiteral("onlineOrder");
    case NotificationType::Vendalo:
        return QStringLiteral("vendalo");
    case NotificationType::Order:
        return QStringLiteral("order");
    case NotificationType::Unknown:
        return QStringLiteral("unknown");
    }
    // Each enumerator returns above, so this is reached only for a value cast from outside the
    // enum.
    return {};
}

// A value that is not an object gives none, so callers need no check of their own. An empty string
// is a present value and comes back as empty text, which is why callers that need content also
// test isEmpty().
std::optional<QString> memberText(const Json &obj, const char *key)
{
    if (!obj.is_object())
        return std::nullopt;
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return std::nullopt;
    return json::textForm(*it);
}

// "type" wins over "customerType": a KOT for an online customer is Kot. The "customerType" tests
// go from exact to loose, and ONLINE must come before ORDER because "ONLINE_ORDER" contains both
// and would otherwise become a plain Order.
NotificationType parseNotificationType(const Json &notification)
{
    const QString t = memberText(notification, "type").value_or(QString()).trimmed().toUpper();
    const QString c = memberText(notification, "customerType").value_or(QString()).trimmed().toUpper();
    if (t == QLatin1String("APPOINTMENT"))
        return NotificationType::Appointment;
    if (t == QLatin1String("REPORT"))
        return NotificationType::Report;
    if (t == QLatin1String("KOT"))
        return NotificationType::Kot;
    if (c == QLatin1String("VENDALO"))
        return NotificationType::Vendalo;
    if (c.contains(QLatin1String("ONLINE")))
        return NotificationType::OnlineOrder;
    if (c.contains(QLatin1String("ORDER")))
        return NotificationType::Order;
    return NotificationType::Unknown;
}

// Anything else counts as false, including the null that handleNotificationResponse passes for a
// missing flag, so nothing prints unless the payload asks for it. The number 1.0 is true and 2 is
// false.
bool parseFlag(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_string()) {
        const QString s = json::qs(value.get<std::string>()).trimmed().toLower();
        return s == QLatin1String("true") || s == QLatin1String("1");
    }
    if (value.is_number())
        return value.get<double>() == 1.0;
    return false;
}

// Compares without regard to case but does not trim, so "Completed" gives 1 while " completed"
// gives 999.
int mapTypeToStatus(const QString &status)
{
    const QString s = status.toLower();
    if (s == QLatin1String("pending"))
        return -1;
    if (s == QLatin1String("scheduled"))
        return 0;
    if (s == QLatin1String("completed"))
        return 1;
    if (s == QLatin1String("canceled"))
        return 2;
    if (s == QLatin1String("missed"))
        return 3;
    return 999;
}

// The sound is looked up in three steps: an enabled settings entry for the key, then the
// notification's own "sound", then the fixed order sound. An enabled entry with "sound" set to
// "bell" gives "sound/bell.mp3", and one without a name gives "sound/sound1.mp3".
QString notificationSound(const QString &typeKey, const Json &notification, const std::optional<Json> &settings)
{
    static const QString fallback = QStringLiteral("sound/order.mp3");
    try {
        if (settings && settings->is_object()) {
            const auto entry = settings->find(json::ss(typeKey));
            if (entry != settings->end() && entry->is_object()) {
                const auto enabled = entry->find("enabled");
                // Only a JSON true enables the entry; a text "true" does not, unlike in parseFlag.
                // A disabled entry does not silence the alert, it only passes the choice on to the
                // notification.
                if (enabled != entry->end() && enabled->is_boolean() && enabled->get<bool>()) {
                    const QString name = memberText(*entry, "sound").value_or(QStringLiteral("sound1"));
                    return QStringLiteral("sound/") + name + QStringLiteral(".mp3");
                }
            }
        }
        if (const auto sound = memberText(notification, "sound")) {
            // A value that already starts with "sound/" is taken as a complete asset path, so
            // neither the folder nor the extension is added twice.
            if (sound->startsWith(QLatin1String("sound/")))
                return *sound;
            return QStringLiteral("sound/") + *sound + QStringLiteral(".mp3");
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Notification sound lookup failed:" << e.what();
    }
    return fallback;
}

// The whole trimmed text must be a number: " 42 " gives 42, while "42a", "0", "-3" and a value too
// large for 64 bits give none.
std::optional<qint64> parseId(const QString &text, const char *what)
{
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    if (!ok || id <= 0) {
        qWarning().noquote() << "⚠️ Notification" << what << "id" << text << "is not a positive integer: skipped";
        return std::nullopt;
    }
    return id;
}

// Strict parsing rejects malformed links instead of repairing them. A "file:" link fails on its
// scheme, and an http link without a host fails on the host test.
std::optional<QUrl> reportUrl(const QString &link)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString safeReportFileName(const QUrl &url)
{
    // The decoded last segment may carry separators of its own ("%2F", "%5C").
    QString name = url.path(QUrl::FullyDecoded);
    // Cutting at both kinds of separator keeps only the last part: a decoded "a/b\c.pdf" becomes
    // "b\c.pdf" and then "c.pdf".
    name = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    QString out;
    for (const QChar ch : name) {
        if (ch.category() == QChar::Other_Control || ch == u'/' || ch == u'\\' || ch == u':' || ch == u'*' ||
            ch == u'?' || ch == u'"' || ch == u'<' || ch == u'>' || ch == u'|')
            continue;
        out += ch;
    }
    // One replace pass can leave new pairs behind, hence the loop: "a....b" becomes "a..b" and
    // then "a.b".
    while (out.contains(QLatin1String("..")))
        out.replace(QLatin1String(".."), QLatin1String("."));
    // Dots and spaces are stripped together because removing one can expose the other, as in ".
    // .name". The name therefore cannot begin with a dot and become a hidden file on Unix.
    while (out.startsWith(u'.') || out.startsWith(u' '))
        out.remove(0, 1);
    out = out.trimmed();
    return out.isEmpty() ? QStringLiteral("report") : out;
}

// Both paths are cleaned before the comparison, so "..", "." and any name that leads into a
// subfolder give an empty result: the file must sit directly in the folder. The test works on path
// text and does not resolve symbolic links.
QString reportPathInside(const QString &folder, const QString &fileName)
{
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + fileName);
    if (fileName.isEmpty() || QFileInfo(path).absolutePath() != base)
        return {};
    return path;
}

} // namespace live

using live::NotificationType;

// The socket is held by a QPointer, which turns null when the controller is destroyed, so it is
// tested before use; the services are shared and stay alive as long as this object.
NotificationEvents::NotificationEvents(SocketController *socket, std::shared_ptr<LiveServices> services,
                                       QObject *parent)
    : QObject(parent), m_socket(socket), m_services(std::move(services))
{
}

void NotificationEvents::notificationDialogClosed()
{
    m_services->stopOrderSound();
}

// A failure to read the settings is logged and leaves them empty, so the lookup goes on with the
// notification's own sound or the fallback and the alert is not lost.
QString NotificationEvents::soundFor(const QString &typeKey, const Json &n)
{
    std::optional<Json> settings;
    try {
        settings = m_services->notificationSettings();
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Notification settings unavailable:" << e.what();
    }
    return live::notificationSound(typeKey, n, settings);
}

// The payload is taken by value because it must survive the waits in the coroutine frame. Errors
// end here as a log line and do not reach the caller.
QCoro::Task<> NotificationEvents::handleNotificationResponse(Json payload, QPointer<QObject> context)
{
    QPointer<NotificationEvents> self(this);
    try {
        // This test comes before the id is remembered, so a notification dropped here does not
        // count as seen and can still be handled if it is delivered again.
        if (!m_services->rootMounted() || !m_socket)
            co_return;
        if (!payload.is_object() || !payload.contains("socketNotification") ||
            !payload["socketNotification"].is_object()) {
            qInfo().noquote() << "📩 Notification payload without a \"socketNotification\" object: dropped";
            co_return;
        }
        const Json n = payload["socketNotification"];
        const QString title = live::memberText(n, "title").value_or(LocalString::instance().text(QStringLiteral("notif")));
        const QString body = live::memberText(n, "body").value_or(LocalString::instance().text(QStringLiteral("notif_new_body")));
        const QString id = live::memberText(n, "id").value_or(QString());
        if (id.isEmpty()) {
            qInfo().noquote() << "📩 Notification without an id: dropped";
            co_return;
        }
        // Remembering and testing are one call, made before any wait, so a second copy that
        // arrives while the first is still being handled is dropped too.
        if (!m_socket->rememberNotification(id)) {
            qInfo().noquote() << "📩 Notification" << id << "repeated: dropped";
            co_return;
        }

        const NotificationType kind = live::parseNotificationType(n);
        qInfo().noquote() << "📩 Notification" << id << "of kind" << live::notificationTypeName(kind);
        // Marketplace notifications never print from here. For the other kinds, Unknown included,
        // printing depends only on the ids and flags, and it is detached so that a slow printer
        // does not hold back the toast or dialog.
        if (kind != NotificationType::Vendalo) {
            detached::start(startPrintingFromNotification(live::memberText(n, "kotId"), live::memberText(n, "orderId"),
                                                 live::parseFlag(n.value("printKot", Json())),
                                                 live::parseFlag(n.value("printOrder", Json()))));
        }
        // Starting the printing can run other code before control returns, so this object is
        // checked again before its members are used.
        if (!self)
            co_return;
        switch (kind) {
        case NotificationType::Kot:
            co_await handleKot(n, title, body, context);
            break;
        case NotificationType::Appointment:
            co_await handleAppointment(n, title, body, context);
            break;
        case NotificationType::Report:
            co_await handleReport(n);
            break;
        case NotificationType::OnlineOrder:
            co_await handleOnlineOrder(n, title, body, context);
            break;
        case NotificationType::Vendalo:
            co_await handleVendalo(n, title, body, context);
            break;
        case NotificationType::Order:
            m_socket->showToastSocket(context, title, body);
            break;
        case NotificationType::Unknown:
            qInfo().noquote() << "📩 Notification of unknown kind: no action";
            break;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Notification handling failed:" << e.what();
    }
}

// KOT first, then the bill, each only when its id is present and its flag set; an id that does not
// parse skips its step. When a step fails, each asked-for step that has not printed is tried once more.
QCoro::Task<> NotificationEvents::startPrintingFromNotification(std::optional<QString> kotId,
                                                                std::optional<QString> orderId, bool printKot,
                                                                bool printBill)
{
    // The coroutine runs detached and may outlive this object. After its first wait it uses only
    // this copy and its locals, never a member.
    std::shared_ptr<LiveServices> services = m_services;
    std::optional<qint64> kot;
    std::optional<qint64> bill;
    if (kotId && !kotId->isEmpty() && printKot)
        kot = live::parseId(*kotId, "KOT");
    if (orderId && !orderId->isEmpty() && printBill)
        bill = live::parseId(*orderId, "order");

    // These flags record what has printed, so the second round does not print it again. If the KOT
    // prints and the bill throws, only the bill is retried; if the KOT throws, the bill has not
    // been tried yet and both run below.
    bool kotDone = false;
    bool billDone = false;
    bool failed = false;
    try {
        if (kot) {
            co_await services->printKotById(*kot);
            kotDone = true;
        }
        if (bill) {
            co_await services->printOrderById(*bill);
            billDone = true;
        }
    } catch (const std::exception &e) {
        failed = true;
        qWarning().noquote() << "🖨️ Automatic printing failed, trying again:" << e.what();
    }
    if (!failed)
        co_return;
    // Each second attempt has its own try block, so a KOT that fails again does not stop the bill.
    // There is no third attempt.
    try {
        if (kot && !kotDone)
            co_await services->printKotById(*kot);
    } catch (const std::exception &e) {
        qWarning().noquote() << "🖨️ KOT printing failed again:" << e.what();
    }
    try {
        if (bill && !billDone)
            co_await services->printOrderById(*bill);
    } catch (const std::exception &e) {
        qWarning().noquote() << "🖨️ Bill printing failed again:" << e.what();
    }
}

// Only dine-in customers, such as "Dine-In", get a toast, but the tables are reloaded for every
// KOT notification.
QCoro::Task<> NotificationEvents::handleKot(Json n, QString title, QString body, QPointer<QObject> context)
{
    try {
        if (live::memberText(n, "customerType").value_or(QString()).toUpper().contains(QLatin1String("DINE")) &&
            m_socket)
            m_socket->showToastSocket(context, title, body);
        co_await m_services->reloadStoreTables();
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ KOT notification failed:" << e.what();
    }
}

QCoro::Task<> NotificationEvents::handleAppointment(Json n, QString title, QString body, QPointer<QObject> context)
{
    QPointer<NotificationEvents> self(this);
    try {
        const auto it = n.find("orderId");
        // The reference must be a JSON string; a numeric "orderId" ends the handling before any
        // lookup.
        if (it == n.end() || !it->is_string()) {
            qInfo().noquote() << "📅 Appointment notification without a text reference";
            co_return;
        }
        // A failed lookup is logged and leaves this empty, and the check below then ends the
        // handling without sound, toast or dialog.
        std::optional<Json> appointment;
        try {
            appointment = co_await m_services->appointmentById(json::qs(it->get<std::string>()));
        } catch (const std::exception &e) {
            qWarning().noquote() << "📅 Appointment lookup failed:" << e.what();
        }
        if (!self || !appointment)
            co_return;
        // An appointment without a status counts as scheduled, which maps to 0, while an
        // unrecognised text maps to 999.
        const int status =
            live::mapTypeToStatus(live::memberText(*appointment, "status").value_or(QStringLiteral("scheduled")));
        // The sound starts only once the appointment is known, because it is the closing of the
        // dialog requested below that stops it.
        m_services->startOrderSound(soundFor(QStringLiteral("promo"), n));
        if (m_socket)
            m_socket->showToastSocket(context, title, body);
        Q_EMIT appointmentDialogRequested(context, json::toVariant(*appointment), status, true);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Appointment notification failed:" << e.what();
    }
}

QCoro::Task<> NotificationEvents::handleReport(Json n)
{
    try {
        const QString link = live::memberText(n, "fileUrl").value_or(QString());
        if (link.isEmpty()) {
            Utils::showToast(QStringLiteral("No report URL found"));
            co_return;
        }
        // An empty link and a refused one get different toasts. The download receives the parsed
        // URL and a file name already reduced by safeReportFileName.
        const std::optional<QUrl> url = live::reportUrl(link);
        if (!url) {
            qWarning().noquote() << "⚠️ Report link refused (only http and https):" << link;
            Utils::showToast(QStringLiteral("Invalid report URL"));
            co_return;
        }
        co_await m_services->downloadReport(*url, live::safeReportFileName(*url));
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Report notification failed:" << e.what();
    }
}

// The toast is shown whatever the id is. A missing id is read as "0", and zero or text that is not
// a number ends here, before a sound starts that no dialog would stop.
QCoro::Task<> NotificationEvents::handleOnlineOrder(Json n, QString title, QString body, QPointer<QObject> context)
{
    try {
        if (m_socket)
            m_socket->showToastSocket(context, title, body);
        bool ok = false;
        const qint64 id = live::memberText(n, "orderId").value_or(QStringLiteral("0")).toLongLong(&ok);
        if (!ok || id == 0)
            co_return;
        m_services->startOrderSound(soundFor(QStringLiteral("online_order"), n));
        Q_EMIT orderDetailsDialogRequested(context, id);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Online order notification failed:" << e.what();
    }
    co_return;
}

QCoro::Task<> NotificationEvents::handleVendalo(Json n, QString title, QString body, QPointer<QObject> context)
{
    QPointer<NotificationEvents> self(this);
    bool soundStarted = false;
    try {
        // The new orders are reloaded first, so that the list is fresh whichever way the handling
        // ends below.
        co_await m_services->reloadNewMarketplaceOrders();
        if (!self)
            co_return;
        // A current marketplace order is already set, so the new one gets only a toast: no sound,
        // no fetch and no second dialog request.
        if (m_services->currentMarketplaceOrderId() != 0) {
            if (m_socket)
                m_socket->showToast(title, body);
            co_return;
        }
        if (!m_services->orderSoundDisabled()) {
            m_services->startOrderSound(soundFor(QStringLiteral("online_order"), n));
            soundStarted = true;
        }
        if (m_socket)
            m_socket->showToastSocket(context, title, body);

        // A text or an integer id; anything else ends here, and the alert that no dialog will stop stops now.
        const auto it = n.find("orderId");
        const bool usable = it != n.end() && (it->is_string() || it->is_number_integer());
        const QString orderId = usable ? json::textForm(*it).trimmed() : QString();
        if (orderId.isEmpty()) {
            qWarning().noquote() << "🛒 Marketplace notification without a usable order id";
            if (soundStarted)
                m_services->stopOrderSound();
            co_return;
        }
        // A failed fetch is only logged; the dialog is still requested, and its closing is what
        // stops the sound.
        try {
            co_await m_services->fetchMarketplaceOrder(orderId);
        } catch (const std::exception &e) {
            qWarning().noquote() << "🛒 Marketplace order" << orderId << "could not be fetched:" << e.what();
        }
        if (!self)
            co_return;
        Q_EMIT marketplaceDialogRequested(context, true);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Marketplace notification failed:" << e.what();
        // An error that gets this far may mean that no dialog opens to stop the sound, so it is
        // stopped here. The object is tested first because the error may follow a wait.
        if (self && soundStarted)
            m_services->stopOrderSound();
    }
}
