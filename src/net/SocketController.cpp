/*
 * Keeps a signed-in session's live channel open and hands its events to registered handlers.
 * connectAndListen() reads the saved tokens, builds a socket, wires its listeners and opens it;
 * the socket's signals then drive the status and the choice between a delayed retry, a token
 * refresh and ending the session. A retry reopens the socket it already has, while a successful
 * refresh replaces the socket through the refresh hooks and manualRetry(). Handlers live in the
 * controller's table and are looked up when an event arrives, so they outlast any one socket.
 * Closing the controller is final and stops later retries.
 */
#include "net/SocketController.h"
#include "core/Detached.h"
#include "core/Seam.h"

#include "core/Clock.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/ErrorLogger.h"
#include "net/SessionManager.h"
#include "net/SocketIoClient.h"

#include <QDebug>

namespace {

constexpr int kRootToastMs = 3000;
constexpr int kContextToastMs = 10000;

// True only while beforeRefreshHook() registers a controller; onInit() reads it to leave the
// refresh hooks as they are.
bool g_inBeforeRefresh = false;

// Before a token refresh: the live channel's controller exists (a new one after a sign-out).
void beforeRefreshHook()
{
    Registry &registry = Registry::instance();
    if (registry.isRegistered<SocketController>())
        return;
    // onInit() runs as part of this registration and would otherwise set the refresh hooks again
    // while one of them is still running.
    g_inBeforeRefresh = true;
    registry.put(new SocketController, true);
    g_inBeforeRefresh = false;
}

// After a successful refresh: the registered controller (whichever it is now) reconnects with the new token.
void afterRefreshHook()
{
    // The lookup gives null when nothing is registered, and the refresh then ends without a
    // reconnect.
    if (auto *controller = Registry::instance().tryFind<SocketController>())
        controller->manualRetry();
}

} // namespace

bool isTokenExpiredPayload(const Json &data)
{
    static const QString expired = QStringLiteral("TokenExpired");
    // An object has to match exactly while a bare text only has to contain the word:
    // {"message":"TokenExpired"} and the text "jwt: TokenExpired" both count, but {"message":"jwt:
    // TokenExpired"} does not. An object without "message" is not searched any further.
    if (data.is_object())
        return data.contains("message") && json::textForm(data["message"]) == expired;
    if (data.is_string())
        return json::qs(data.get<std::string>()).contains(expired);
    // Null, numbers and arrays are never read as an expiry.
    return false;
}

SocketController::SocketController(QObject *parent) : QObject(parent) {}

SocketController::~SocketController()
{
    // The socket is cut off and deleted here, while the members its listeners use still exist.
    // Left to QObject's child cleanup, it would go only after m_handlers and the other members
    // were destroyed.
    if (m_socket) {
        disconnect(m_socket, nullptr, this, nullptr);
        delete m_socket.data();
    }
}

QString SocketController::statusText() const
{
    switch (status()) {
    case SocketStatus::Connecting:
        return QStringLiteral("connecting");
    case SocketStatus::Connected:
        return QStringLiteral("connected");
    case SocketStatus::Disconnected:
        return QStringLiteral("disconnected");
    case SocketStatus::Failed:
        return QStringLiteral("failed");
    }
    // Reached only by a value outside the enum.
    return {};
}

// ---- registry hooks ------------------------------------------------------------------------------

namespace {
Seam<void(SocketController &)> g_setupHook("SocketController.setupHook");
}

// There is one hook for the whole process: a later call replaces the earlier one and does not
// revisit controllers that are already registered.
void SocketController::setSetupHook(std::function<void(SocketController &)> hook) { g_setupHook = std::move(hook); }

void SocketController::onInit()
{
    if (g_setupHook)
        g_setupHook(*this);
    // The hooks look the controller up when they run, so a controller registered later takes over.
    if (!g_inBeforeRefresh)
        BaseService::setRefreshHooks(&beforeRefreshHook, &afterRefreshHook);
}

void SocketController::onClose()
{
    // Must be set before disconnecting: closing a connected socket emits disconnected() at once,
    // and onDisconnected() would schedule a retry for a controller that is not yet marked closed.
    m_isClosed = true;
    disconnectSocket();
}

// ---- connection ----------------------------------------------------------------------------------

void SocketController::connectAndListen(QObject *context)
{
    // The old socket goes before the token is checked, so a call without a saved token also ends
    // the previous connection.
    if (m_socket)
        disposeSocket();
    SessionManager session;
    const QString token = SocketIoClient::cleanToken(session.getToken().value_or(QString()));
    const QString deviceToken = session.getDeviceToken().value_or(QString());
    if (token.isEmpty()) {
        qInfo().noquote() << "⚠️ No access token saved: the live channel is not connected.";
        return;
    }
    // The order matters from here: the socket must exist before listeners can be wired, and they
    // must be wired before it opens so that no signal is missed. The context is held weakly and
    // reads as null once that object is destroyed.
    m_context = context;
    initializeSocket(token);
    setupEventListeners(deviceToken);
    attemptConnection();
}

void SocketController::initializeSocket(const QString &token)
{
    m_socket = new SocketIoClient(ApiRoutes::socketUrl(), token, this);
}

void SocketController::setupEventListeners(const QString &deviceToken)
{
    SocketIoClient *s = m_socket;
    connect(s, &SocketIoClient::connected, this, &SocketController::onConnected);
    connect(s, &SocketIoClient::disconnected, this, &SocketController::onDisconnected);
    connect(s, &SocketIoClient::connectError, this, &SocketController::onConnectError);
    connect(s, &SocketIoClient::socketError, this, &SocketController::onSocketError);
    connect(s, &SocketIoClient::managerError, this, &SocketController::onManagerError);

    // Channels named after the session, taken once per socket.
    const std::pair<Channel, QString> channels[] = {
        {Channel::Personal, deviceToken},
        {Channel::Marketplace, QStringLiteral("VENDALO_") + deviceToken},
        {Channel::StoreRoom, channelEvent(Channel::StoreRoom)},
        {Channel::UserRoom, channelEvent(Channel::UserRoom)},
    };
    // A room without a saved id has an empty event name and is skipped. It gets its listener when
    // a later socket is built after the id has been saved.
    for (const auto &[channel, event] : channels) {
        const bool room = channel == Channel::StoreRoom || channel == Channel::UserRoom;
        if (room && event.isEmpty())
            continue;
        // Channel and name are copied into the listener because the array is gone by the time an
        // event arrives.
        s->on(event,
              [this, channel = channel, event = event](const Json &data) { runHandlers(true, channel, event, data); });
    }
    // The set describes the previous socket. If it were kept, installHandler() would take those
    // names as done and the new socket would never listen for them.
    m_installedEvents.clear();
    for (const HandlerEntry &entry : m_handlers)
        installHandler(entry);
}

void SocketController::installHandler(const HandlerEntry &entry)
{
    if (!m_socket || entry.byChannel)
        return; // channel listeners are part of every socket
    // One listener per literal event name runs every handler of that name.
    const QString event = entry.event;
    // The existing listener searches the table on each event, so a second handler for the same
    // name needs nothing on the socket. The name stays in the set even after its last handler is
    // removed.
    if (m_installedEvents.contains(event))
        return;
    m_installedEvents.insert(event);
    m_socket->on(event, [this, event](const Json &data) { runHandlers(false, Channel::Personal, event, data); });
}

void SocketController::runHandlers(bool byChannel, Channel channel, const QString &event, const Json &data)
{
    // Matching handlers are copied first, because a handler may add or remove entries and so move
    // the table's storage. One removed by an earlier handler in the same round still runs this
    // time.
    std::vector<LiveHandler> handlers;
    for (const HandlerEntry &h : m_handlers)
        if (h.byChannel == byChannel && (byChannel ? h.channel == channel : h.event == event))
            handlers.push_back(h.handler);
    if (handlers.empty())
        qInfo().noquote() << "📩 Live event" << event << "with no handler";
    // A handler may delete the controller; the weak pointer ends the loop before m_context is read
    // from a destroyed object.
    QPointer<SocketController> self(this);
    for (const LiveHandler &handler : handlers) {
        if (!self)
            return;
        handler(data, m_context);
    }
}

void SocketController::attemptConnection()
{
    // connectAndListen() calls back into this method, but only after it has created a socket, so
    // the recursion goes one level deep. Without a saved token it returns first.
    if (!m_socket) {
        qInfo().noquote() << "⚠️ No live socket yet: building one.";
        connectAndListen(m_context.data());
        return;
    }
    qInfo().noquote() << "🔌 Connecting to live channel" << m_socket->url() << "transports"
                      << m_socket->transports().join(u',');
    if (m_socket->isConnected())
        return;
    setStatus(SocketStatus::Connecting);
    m_socket->open();
}

void SocketController::disposeSocket()
{
    // close() emits disconnected() synchronously, and code reacting to it may delete or replace
    // the socket, so it is tracked through a weak pointer and checked again afterwards.
    QPointer<SocketIoClient> s = m_socket;
    if (!s)
        return;
    s->close(); // a connected socket reports its disconnect first
    if (s) {
        s->offAll();
        disconnect(s, nullptr, this, nullptr);
        // Deletion is deferred because this can run inside a slot called by the same socket.
        s->deleteLater();
    }
    // Forgets the socket only if it is still the one being disposed of; a replacement made during
    // close() is kept.
    if (m_socket == s)
        m_socket = nullptr;
}

void SocketController::disconnectSocket()
{
    if (!m_socket)
        return;
    disposeSocket();
    m_socket = nullptr;
    // Set explicitly because a socket that was still opening closes without emitting any signal.
    setStatus(SocketStatus::Disconnected);
}

void SocketController::manualRetry()
{
    if (m_isClosed) {
        qInfo().noquote() << "ℹ️ Live channel controller is closed: no retry.";
        return;
    }
    // Takes the status out of Connecting even when connectAndListen() then finds no token and
    // returns early.
    if (status() == SocketStatus::Connecting)
        disconnectSocket();
    m_retryCount = 0;
    // The rebuilt socket keeps the screen context the shell gave the first one.
    connectAndListen(m_context.data());
}

void SocketController::onConnectivityRestored()
{
    if (m_isClosed)
        return;
    // Reset even while an attempt is running, so that if it fails the full number of retries is
    // available again.
    m_retryCount = 0;
    if (status() == SocketStatus::Connected || status() == SocketStatus::Connecting)
        return;
    qInfo().noquote() << "🌐 Connectivity restored: reconnecting the live channel.";
    manualRetry();
}

void SocketController::startRetryLoop()
{
    if (m_retryCount >= kMaxRetries) {
        qInfo().noquote() << QStringLiteral("⛔ Live channel: maximum of %1 retries reached; a manual retry is needed.")
                                 .arg(kMaxRetries);
        return;
    }
    // The count rises when a retry is scheduled, not when it runs. With the default step of 3000
    // ms the waits are 3, 6, 9, 12 and 15 seconds, and a sixth failure in a row schedules nothing.
    const int n = ++m_retryCount;
    const int delayMs = n * m_retryStepMs;
    qInfo().noquote()
        << QStringLiteral("🔁 Live channel retry in %1 ms (attempt %2 of %3)").arg(delayMs).arg(n).arg(kMaxRetries);
    Clock::singleShot(delayMs, this, [this] {
        // The controller may have been closed or connected by other means during the wait, so both
        // are checked when the timer fires.
        if (m_isClosed || status() == SocketStatus::Connected)
            return;
        attemptConnection();
    });
}

// ---- socket events -------------------------------------------------------------------------------

void SocketController::onConnected()
{
    qInfo().noquote() << "✅ Live channel connected";
    setStatus(SocketStatus::Connected);
    m_retryCount = 0;
    // A successful connect clears the whole failure record, so a later failure may again try a
    // refresh and, if need be, end the session.
    m_tokenRefusals = 0;
    m_refreshTried = false;
    m_sessionEnded = false;
    if (m_socket)
        m_socket->emitEvent(kGreetingEvent, json::ss(kGreeting));
}

void SocketController::onDisconnected(const QString &reason)
{
    qInfo().noquote() << "🔌 Live channel disconnected:" << reason;
    setStatus(SocketStatus::Disconnected);
    // disconnectSocket() on a connected socket also arrives here; m_isClosed is what marks a
    // disconnect as final.
    if (!m_isClosed)
        startRetryLoop();
}

void SocketController::onConnectError(const Json &data)
{
    qInfo().noquote() << "❌ Live channel connect error:" << json::textForm(data);
    // The status is published before the closed check, so it is right even when no follow-up is
    // started.
    setStatus(SocketStatus::Failed);
    if (m_isClosed)
        return;
    detached::start(connectErrorFollowUp(data), QStringLiteral("Live channel connect error"));
}

// The payload is taken by value because the coroutine goes on after the slot's reference has
// expired.
QCoro::Task<> SocketController::connectErrorFollowUp(Json data)
{
    QPointer<SocketController> self(this);
    if (isTokenExpiredPayload(data)) {
        // The first refusal is the saved token going stale; refusals right after refreshes mean the
        // server will not take any token of this session.
        if (++m_tokenRefusals > kFreshTokenRefusalLimit) {
            qWarning().noquote() << "⛔ Live channel refused a freshly refreshed token again: session ends.";
            co_await endSession();
            co_return;
        }
        co_await refreshForExpiredToken();
        co_return; // a successful refresh reconnects through manualRetry
    }
    // For other errors one refresh is tried per run of failures; after that they go straight to
    // the retry loop until a connect clears the flag.
    if (!m_refreshTried) {
        m_refreshTried = true;
        const bool ok = co_await BaseService::refreshAuthToken();
        // The controller may have been destroyed or closed during the refresh, so self is tested
        // before any member is read.
        if (!self || m_isClosed)
            co_return;
        if (ok)
            co_return;
        // A failed refresh ends the session only when no refresh token is saved; otherwise the
        // failure may be temporary and the normal retry follows.
        if (SessionManager().getRefreshToken().value_or(QString()).isEmpty()) {
            co_await endSession();
            co_return;
        }
    }
    if (!m_isClosed)
        startRetryLoop();
}

QCoro::Task<> SocketController::refreshForExpiredToken()
{
    if (m_refreshing)
        co_return; // the refresh under way answers this report too
    // Set before the wait, since an expiry can be reported by both onSocketError() and
    // connectErrorFollowUp() and should start one refresh, not two.
    m_refreshing = true;
    QPointer<SocketController> self(this);
    const bool ok = co_await BaseService::refreshAuthToken();
    if (!self)
        co_return;
    m_refreshing = false;
    if (!ok && !m_isClosed)
        co_await endSession();
}

QCoro::Task<> SocketController::endSession()
{
    if (m_sessionEnded)
        co_return;
    // Set before the wait so that a second caller returns while the first is still working. Only a
    // successful connect clears it.
    m_sessionEnded = true;
    co_await BaseService::sessionExpiredAfterRefreshFailure();
}

void SocketController::onSocketError(const Json &data)
{
    if (isTokenExpiredPayload(data)) {
        qInfo().noquote() << "🔑 Live channel error: token expired";
        detached::start(refreshForExpiredToken(), QStringLiteral("Live channel token refresh"));
        return;
    }
    qInfo().noquote() << "⚠️ Live channel error:" << json::textForm(data);
}

void SocketController::onManagerError(const Json &data)
{
    // Shares the expiry check with plain socket errors; the error log gets an entry in either
    // case.
    onSocketError(data);
    ErrorLogger::logError(QStringLiteral("Socket Error"), QString(), json::textForm(data));
}

// ---- handlers ------------------------------------------------------------------------------------

int SocketController::addHandler(const QString &event, LiveHandler handler)
{
    const int id = m_nextHandlerId++;
    // Ids come from a rising counter and are not reused, so an old id cannot remove a newer
    // handler.
    m_handlers.push_back({id, false, Channel::Personal, event, std::move(handler)});
    installHandler(m_handlers.back());
    return id;
}

int SocketController::addHandler(Channel channel, LiveHandler handler)
{
    const int id = m_nextHandlerId++;
    // Nothing to install: setupEventListeners() gives each socket its channel listeners, and
    // runHandlers() finds this entry when an event arrives.
    m_handlers.push_back({id, true, channel, {}, std::move(handler)});
    return id;
}

void SocketController::removeHandler(int id)
{
    // Only the table changes. The socket keeps its listener, which then finds no entry; an unknown
    // id does nothing.
    std::erase_if(m_handlers, [id](const HandlerEntry &h) { return h.id == id; });
}

QString SocketController::channelEvent(Channel channel)
{
    SessionManager session;
    switch (channel) {
    case Channel::Personal:
        return session.getDeviceToken().value_or(QString());
    case Channel::Marketplace:
        return QStringLiteral("VENDALO_") + session.getDeviceToken().value_or(QString());
    case Channel::StoreRoom: {
        const QString id = session.getSelectedStoreId().value_or(QString());
        return id.isEmpty() ? QString() : QStringLiteral("store_") + id;
    }
    case Channel::UserRoom:
        try {
            // A saved user id of 42 gives "user_42". A missing or null id and unreadable data all
            // give an empty name, which leaves the room out instead of failing the connection.
            const Json user = session.getUserData();
            const QString id = user.contains("id") && !user["id"].is_null() ? json::textForm(user["id"]) : QString();
            return id.isEmpty() ? QString() : QStringLiteral("user_") + id;
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Saved user data unreadable for the user channel:" << e.what();
            return {};
        }
    }
    return {};
}

// ---- toasts --------------------------------------------------------------------------------------

void SocketController::showToast(const QString &title, const QString &message)
{
    Q_EMIT toastRequested(nullptr, title, message, kRootToastMs, false);
}

void SocketController::showToastSocket(QObject *context, const QString &title, const QString &message)
{
    Q_EMIT toastRequested(context, title, message, kContextToastMs, true);
}

// ---- sign-out ------------------------------------------------------------------------------------

void installSocketSignOutStep()
{
    // The step answers true when a controller was removed and false when none was registered. The
    // lambda captures nothing, so the coroutine does not depend on the lambda object staying
    // alive.
    SessionManager::signOutSteps().teardownLiveChannel = []() -> QCoro::Task<bool> {
        Registry &registry = Registry::instance();
        if (!registry.isRegistered<SocketController>())
            co_return false;
        qInfo().noquote() << "🔌 SocketController found. Disconnecting and deleting...";
        // Disconnects while the controller is still registered, so status listeners see the change
        // before it is removed.
        if (auto *controller = registry.tryFind<SocketController>())
            controller->disconnectSocket();
        registry.remove<SocketController>(true);
        qInfo().noquote() << "✅ SocketController has been deleted successfully.";
        co_return true;
    };
}

namespace {
// Names the stored list for both reading and writing; under another name the saved ids would not
// be found and old notifications would count as new.
const QString kHandledNotificationsKey = QStringLiteral("HANDLED_NOTIFICATION_IDS");
} // namespace

void SocketController::readSeenNotifications()
{
    if (m_seenNotificationsRead)
        return;
    // Set before reading, so a failed read is not repeated: the list then starts empty.
    m_seenNotificationsRead = true;
    QStringList saved;
    try {
        saved = Preferences::shared().getStringList(kHandledNotificationsKey).value_or(QStringList());
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ The handled notification ids cannot be read:" << e.what();
    }
    // Keeps the newest ids, which are at the end: of 620 saved, mid(120) leaves the last 500, and
    // with 30 saved the start is held at 0 and all stay.
    for (const QString &id : saved.mid(qMax(qsizetype(0), saved.size() - kSeenNotificationIds))) {
        // The set answers lookups and the deque holds the age order. Skipping duplicates keeps one
        // deque entry per id, so dropping the oldest cannot forget an id that is still listed.
        if (!id.isEmpty() && !m_seenNotificationIds.contains(id)) {
            m_seenNotificationIds.insert(id);
            m_seenNotificationOrder.push_back(id);
        }
    }
}

bool SocketController::rememberNotification(const QString &id)
{
    readSeenNotifications();
    if (m_seenNotificationIds.contains(id))
        return false;
    m_seenNotificationIds.insert(id);
    m_seenNotificationOrder.push_back(id);
    // One id is added per call and loading stops at the limit, so removing a single entry is
    // enough. A dropped id would count as new if it came again.
    if (m_seenNotificationOrder.size() > size_t(kSeenNotificationIds)) {
        m_seenNotificationIds.remove(m_seenNotificationOrder.front());
        m_seenNotificationOrder.pop_front();
    }
    // Kept before it is handled: a restart in the middle never handles it twice.
    if (!Preferences::shared().setStringList(
            kHandledNotificationsKey, QStringList(m_seenNotificationOrder.begin(), m_seenNotificationOrder.end())))
        qWarning().noquote() << "⚠️ The handled notification ids were not written";
    setLastNotificationId(id);
    return true;
}
