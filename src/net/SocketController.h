#pragma once
// The live-event connection of a signed-in session.
//
// SocketController builds one SocketIoClient with the saved access token, publishes its `status` for the
// toolbar, reconnects after failures (the n-th consecutive failure retries after n × 3 s, at most 5 times; a
// successful connect, manualRetry() and onConnectivityRestored() reset the count), refreshes the access token
// when the server reports it expired, greets the server with "message" on every connect and carries the
// event handlers of the features that listen on the channel.
//
// Handlers are registered on the controller, never on a socket: the controller keeps them in a table and
// installs the table on every socket it builds, so a rebuilt connection keeps them.
//
//   auto *live = Registry::instance().find<SocketController>();
//   live->addHandler(SocketController::Channel::Personal, [](const Json &data, QObject *context) { ... });
//   live->addHandler("order_add", [](const Json &data, QObject *) { ... });
//
// Channels are events named after the session: Personal = the device token, Marketplace = "VENDALO_" +
// device token, StoreRoom = "store_" + selected store id, UserRoom = "user_" + signed-in user's id. The
// names are taken when a socket is built; the room channels exist only when their id is saved.
//
// Registry hooks: onInit() wires the HTTP service's refresh hooks (make sure a controller is registered
// before a refresh, call manualRetry() on the registered one after a successful refresh); onClose() closes
// the controller for good and disconnects.

#include "core/Json.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "net/SocketIoClient.h"

class SocketController : public QObject
{
    Q_OBJECT
public:
    // In declared order: connecting, connected, disconnected, failed.
    enum class SocketStatus { Connecting, Connected, Disconnected, Failed };
    Q_ENUM(SocketStatus)

    enum class Channel { Personal, Marketplace, StoreRoom, UserRoom };
    Q_ENUM(Channel)

    // `data` is the event's data; `context` the screen context given to connectAndListen (null: the root).
    using LiveHandler = std::function<void(const Json &data, QObject *context)>;

    static constexpr int kMaxRetries = 5;
    static constexpr int kRetryStepMs = 3000;
    // TokenExpired refusals of a token that was just refreshed, before the session is given up.
    static constexpr int kFreshTokenRefusalLimit = 2;
    static inline const QString kGreetingEvent = QStringLiteral("message");
    static inline const QString kGreeting = QStringLiteral("Hello from Kiravo POS");

    KV_PROPERTY(QString, lastNotificationId, setLastNotificationId, {})
    KV_READONLY_PROPERTY(SocketStatus, status, setStatus, SocketStatus::Disconnected)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY statusChanged)
    // "connecting", "connected", "disconnected" or "failed".
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(int maxRetries READ maxRetries CONSTANT)

public:
    explicit SocketController(QObject *parent = nullptr);
    ~SocketController() override;

    bool isConnected() const { return status() == SocketStatus::Connected; }
    QString statusText() const;
    int maxRetries() const { return kMaxRetries; }
    int retryCount() const { return m_retryCount; }
    bool isClosed() const { return m_isClosed; }
    bool refreshTried() const { return m_refreshTried; }
    SocketIoClient *socket() const { return m_socket; }
    QObject *context() const { return m_context; }

    // The unit of the retry delays (3 s); attempt n waits n units.
    int retryStepMs() const { return m_retryStepMs; }
    void setRetryStepMs(int msec) { m_retryStepMs = msec; }

    // Builds a fresh socket with the saved access token, installs every listener and starts connecting.
    // Without a saved token nothing happens but a console line.
    Q_INVOKABLE void connectAndListen(QObject *context = nullptr);
    // Starts over with a fresh socket and a zero retry count (drops a half-open one first).
    Q_INVOKABLE void manualRetry();
    // Closes and forgets the socket; status becomes disconnected.
    Q_INVOKABLE void disconnectSocket();
    // The connection is back: the retry count restarts, and an unconnected channel reconnects.
    Q_INVOKABLE void onConnectivityRestored();

    // Notification ids seen lately (the last kSeenNotificationIds, kept across reconnects and, in the
    // preferences, across restarts): true when `id` is new, which is then remembered and becomes
    // lastNotificationId; false for a repeat.
    static constexpr int kSeenNotificationIds = 500;
    bool rememberNotification(const QString &id);

    // Handler table; returns an id for removeHandler. Installed on the current socket at once.
    int addHandler(const QString &event, LiveHandler handler);
    int addHandler(Channel channel, LiveHandler handler);
    void removeHandler(int id);
    // The event name of a channel for the current session ("" for a room channel without its id).
    static QString channelEvent(Channel channel);

    // Notification toasts, shown by the window: on the root context for 3 s; on `context` for 10 s,
    // closed by a click.
    Q_INVOKABLE void showToast(const QString &title, const QString &message);
    Q_INVOKABLE void showToastSocket(QObject *context, const QString &title, const QString &message);

    // Registry hooks.
    void onInit();
    // Runs for every controller as it is registered (the live-event handlers install themselves here).
    static void setSetupHook(std::function<void(SocketController &)> hook);
    void onClose();

Q_SIGNALS:
    void toastRequested(QObject *context, const QString &title, const QString &message, int visibleMs,
                        bool closeOnClick);

private:
    QSet<QString> m_seenNotificationIds;
    std::deque<QString> m_seenNotificationOrder;
    bool m_seenNotificationsRead = false;
    void readSeenNotifications();

    struct HandlerEntry
    {
        int id;
        bool byChannel;
        Channel channel;
        QString event;
        LiveHandler handler;
    };

    void initializeSocket(const QString &token);
    void setupEventListeners(const QString &deviceToken);
    void installHandler(const HandlerEntry &entry);
    void attemptConnection();
    void startRetryLoop();
    void disposeSocket();
    void runHandlers(bool byChannel, Channel channel, const QString &event, const Json &data);

    void onConnected();
    void onDisconnected(const QString &reason);
    void onConnectError(const Json &data);
    void onSocketError(const Json &data);
    void onManagerError(const Json &data);
    QCoro::Task<> connectErrorFollowUp(Json data);
    QCoro::Task<> refreshForExpiredToken();
    QCoro::Task<> endSession();

    QPointer<SocketIoClient> m_socket;
    QPointer<QObject> m_context;
    int m_retryCount = 0;
    int m_retryStepMs = kRetryStepMs;
    bool m_isClosed = false;
    bool m_refreshTried = false;
    bool m_refreshing = false;   // a refresh for an expired token is under way
    int m_tokenRefusals = 0;     // TokenExpired refusals since the last successful connect
    bool m_sessionEnded = false; // the session-expired handling already ran
    std::vector<HandlerEntry> m_handlers;
    int m_nextHandlerId = 1;
    QSet<QString> m_installedEvents; // literal event names with a listener on the current socket
};

// Whether an error payload says the access token has expired: an object whose "message" is
// "TokenExpired", or a text containing "TokenExpired".
bool isTokenExpiredPayload(const Json &data);

// Sets the sign-out step that disconnects the registered SocketController and removes it by force.
void installSocketSignOutStep();
