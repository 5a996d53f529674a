#pragma once
// A Socket.IO 5 client over Engine.IO 4, websocket transport only, on the calling thread's event loop.
//
//   auto *socket = new SocketIoClient(ApiRoutes::socketUrl(), token, parent);
//   socket->on("order_add", [](const Json &data) { ... });
//   connect(socket, &SocketIoClient::connected, ...);
//   socket->open();
//   socket->emitEvent("message", Json("hello"));
//
// Each client owns its own connection (no sharing between clients) and never connects or reconnects by
// itself: open() starts one attempt, close() ends the connection. The access token goes in the handshake
// header "auth" and in the CONNECT payload {"token": ...}. A path in the URL names the namespace, as with
// the reference clients ("http://host:5003/live" joins "/live"); none joins "/".
//
// Handlers get the event's data: its single argument, null without arguments, the argument array with
// several. Binary events are ignored. TLS certificates are checked as for any Qt connection.

#include "core/Json.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <vector>

class QWebSocket;
class Timer;

class SocketIoClient : public QObject
{
    Q_OBJECT
public:
    enum class State { Closed, Opening, Connected };
    Q_ENUM(State)

    using EventHandler = std::function<void(const Json &data)>;
    using AnyHandler = std::function<void(const QString &event, const Json &args)>;

    // Limit for the whole connect (transport, Engine.IO open and Socket.IO CONNECT answer).
    static constexpr int kDefaultConnectTimeoutMs = 20'000;

    SocketIoClient(const QString &url, const QString &accessToken, QObject *parent = nullptr);
    ~SocketIoClient() override;

    // "<url>/socket.io/?EIO=4&transport=websocket" with http→ws and https→wss.
    static QUrl engineUrl(const QString &url);
    // The token as sent: surrounding white space and a "Bearer " prefix removed.
    static QString cleanToken(const QString &token);

    QString url() const { return m_url; }
    QString namespaceName() const { return m_nsp; }
    QStringList transports() const { return {QStringLiteral("websocket")}; }
    State state() const { return m_state; }
    bool isConnected() const { return m_state == State::Connected; }
    bool isActive() const { return m_state != State::Closed; }
    // The session id of the current connection; empty while not connected.
    QString id() const { return m_sid; }
    // Heartbeat settings of the current connection's open packet (0 before the first).
    int pingIntervalMs() const { return m_pingInterval; }
    int pingTimeoutMs() const { return m_pingTimeout; }
    void setConnectTimeout(int msec) { m_connectTimeoutMs = msec; }

    // Starts a connection attempt; nothing when one is open or under way.
    void open();
    // Ends the connection or the attempt. A connected client says goodbye to the server and then
    // reports disconnected("io client disconnect"); the send buffer is dropped.
    void close();

    // Handlers for events the server sends. on() returns an id for off(int).
    int on(const QString &event, EventHandler handler);
    void off(const QString &event);
    void off(int handlerId);
    int onAny(AnyHandler handler);
    // Removes every event handler (signal connections are the owner's business).
    void offAll();

    // Sends an event with the given arguments (no acknowledgement). While not connected the packet waits
    // in a buffer that the next successful connect flushes.
    template <class... Args> void emitEvent(const QString &event, Args &&...args)
    {
        Json list = Json::array();
        (list.push_back(Json(std::forward<Args>(args))), ...);
        emitWithArgs(event, list);
    }
    void emitWithArgs(const QString &event, const Json &args);

Q_SIGNALS:
    void connected();
    // "io server disconnect", "io client disconnect", "ping timeout", "transport close", "transport error".
    void disconnected(const QString &reason);
    // A refused or failed attempt: the server's CONNECT_ERROR data (object or text), or
    // {"message": "websocket error" | "timeout", "description": ...} for a transport failure.
    void connectError(const Json &data);
    // The server's "error" event.
    void socketError(const Json &data);
    // A transport failure while connecting (reported as connectError as well).
    void managerError(const Json &data);
    // The server's heartbeat ping (answered already).
    void heartbeat();

private:
    void onText(const QString &message);
    void onSocketIoPacket(const QString &packet);
    void onEngineOpen(const QString &payload);
    void dispatch(const Json &args);
    void sendEngine(const QString &text);
    void sendPacket(const QString &packet);
    void onTransportError();
    void onTransportClosed();
    void failOpening(const Json &error);
    void lose(const QString &reason);
    void dropTransport(bool graceful);
    void restartWatchdog();

    struct Handler
    {
        int id;
        QString event; // empty for onAny
        EventHandler handler;
        AnyHandler any;
    };

    QString m_url;
    QUrl m_engineUrl;
    QString m_nsp = QStringLiteral("/");
    QString m_token;
    State m_state = State::Closed;
    bool m_engineOpen = false;
    QString m_sid;
    int m_pingInterval = 0;
    int m_pingTimeout = 0;
    int m_connectTimeoutMs = kDefaultConnectTimeoutMs;
    QPointer<QWebSocket> m_ws;
    Timer *m_connectTimer = nullptr;
    Timer *m_watchdog = nullptr;
    std::vector<Handler> m_handlers;
    int m_nextHandlerId = 1;
    QStringList m_sendBuffer;
};
