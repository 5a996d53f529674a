/*
 * Speaks the Socket.IO protocol as text frames over a QWebSocket, wrapped in Engine.IO packets.
 * open() starts the websocket; the server's Engine.IO open packet is answered with a Socket.IO
 * connect packet, and only the server's reply to that makes the client Connected. Incoming text
 * passes through onText() and onSocketIoPacket() to dispatch(), which calls the handlers. The
 * state is changed before the transport is dropped and before signals go out, so late callbacks
 * find nothing to do and a listener may call open() again. The client does not reconnect by
 * itself.
 */
#include "net/SocketIoClient.h"

#include "core/Clock.h"

#include <QDebug>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

namespace {

// Engine.IO packet types.
constexpr char kEioOpen = '0';
constexpr char kEioClose = '1';
constexpr char kEioPing = '2';
constexpr char kEioPong = '3';
constexpr char kEioMessage = '4';

// Socket.IO packet types.
enum SioType { Connect = 0, Disconnect = 1, Event = 2, Ack = 3, ConnectError = 4, BinaryEvent = 5, BinaryAck = 6 };

// How long a gracefully closed websocket may take to finish its close handshake.
constexpr int kCloseGraceMs = 3000;

// Local failures get the same object shape as server errors, for example
// {"message":"timeout","description":"ping timeout"}, so listeners can read "message" in both.
Json errorData(const char *message, const QString &description = {})
{
    Json j = Json::object();
    j["message"] = message;
    if (!description.isEmpty())
        j["description"] = json::ss(description);
    return j;
}

} // namespace

SocketIoClient::SocketIoClient(const QString &url, const QString &accessToken, QObject *parent)
    : QObject(parent), m_url(url), m_engineUrl(engineUrl(url)), m_token(cleanToken(accessToken))
{
    // The URL's path selects the Socket.IO namespace, not the websocket's own path: "/live/"
    // becomes "/live", while an empty path or "/" leaves m_nsp at its initial value.
    const QString path = QUrl(url).path();
    if (!path.isEmpty() && path != QStringLiteral("/"))
        m_nsp = path.endsWith(u'/') ? path.chopped(1) : path;

    // Covers the whole opening, from the websocket handshake to the server's answer to the connect
    // packet.
    m_connectTimer = Clock::get().createTimer(this);
    m_connectTimer->setSingleShot(true);
    connect(m_connectTimer, &Timer::timeout, this, [this] {
        if (m_state == State::Opening)
            failOpening(errorData("timeout"));
    });
    // Fires when the server has been silent for too long. Silence on a live connection is a
    // disconnect, but during opening it is a failed attempt, so different signals follow.
    m_watchdog = Clock::get().createTimer(this);
    m_watchdog->setSingleShot(true);
    connect(m_watchdog, &Timer::timeout, this, [this] {
        if (m_state == State::Connected)
            lose(QStringLiteral("ping timeout"));
        else if (m_state == State::Opening)
            failOpening(errorData("timeout", QStringLiteral("ping timeout")));
    });
}

SocketIoClient::~SocketIoClient()
{
    // Destruction ends the connection silently: nobody is left to be told.
    dropTransport(false);
}

QUrl SocketIoClient::engineUrl(const QString &url)
{
    // Only host and port survive from the given URL. An https address with path "/live" and its
    // own query becomes wss with "/socket.io/?EIO=4&transport=websocket"; a scheme other than
    // https or wss gives plain ws.
    QUrl u(url);
    const QString scheme = u.scheme().toLower();
    u.setScheme(scheme == QStringLiteral("https") || scheme == QStringLiteral("wss") ? QStringLiteral("wss")
                                                                                     : QStringLiteral("ws"));
    u.setPath(QStringLiteral("/socket.io/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("EIO"), QStringLiteral("4"));
    query.addQueryItem(QStringLiteral("transport"), QStringLiteral("websocket"));
    u.setQuery(query);
    u.setFragment(QString());
    return u;
}

QString SocketIoClient::cleanToken(const QString &token)
{
    // The result is the bare token: "  bearer abc " gives "abc". The prefix is matched in any
    // letter case, and 7 is its length including the space.
    QString t = token.trimmed();
    if (t.startsWith(QStringLiteral("Bearer "), Qt::CaseInsensitive))
        t = t.mid(7).trimmed();
    return t;
}

// ---- connection --------------------------------------------------------------------------------

void SocketIoClient::open()
{
    // A second call while opening or connected does nothing, so there is never more than one
    // current websocket.
    if (m_state != State::Closed)
        return;
    m_state = State::Opening;
    m_engineOpen = false;
    m_sid.clear();

    auto *ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_ws = ws;
    connect(ws, &QWebSocket::textMessageReceived, this, &SocketIoClient::onText);
    // Attachments of binary packets arrive as binary frames: ignored, but they prove the server alive.
    connect(ws, &QWebSocket::binaryMessageReceived, this, [this] { restartWatchdog(); });
    connect(ws, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            &SocketIoClient::onTransportError);
    connect(ws, &QWebSocket::disconnected, this, &SocketIoClient::onTransportClosed);
    // These errors are only logged here. As ignoreSslErrors() is not called, Qt fails the
    // handshake and the failure arrives through the error signal.
    connect(ws, &QWebSocket::sslErrors, this, [](const QList<QSslError> &errors) {
        for (const QSslError &e : errors)
            qWarning().noquote() << "🔒 Live channel TLS error:" << e.errorString();
    });

    QNetworkRequest request(m_engineUrl);
    // The token travels twice: in this header during the websocket handshake and later inside the
    // Socket.IO connect packet.
    if (!m_token.isEmpty())
        request.setRawHeader("auth", m_token.toUtf8());
    // A timeout of zero or less means no limit on the opening.
    if (m_connectTimeoutMs > 0)
        m_connectTimer->start(m_connectTimeoutMs);
    ws->open(request);
}

void SocketIoClient::close()
{
    const bool wasConnected = m_state == State::Connected;
    // Cleared even if already closed, so events queued for a later connection are dropped too. A
    // lost connection, by contrast, keeps its queue for the next open().
    m_sendBuffer.clear();
    if (m_state == State::Closed)
        return;
    // Has to be sent while m_ws is still set. On the wire it is "41", or "41/live," for the
    // namespace "/live".
    if (wasConnected)
        sendPacket(QString::number(Disconnect) + (m_nsp == QStringLiteral("/") ? QString() : m_nsp + u','));
    m_state = State::Closed;
    m_sid.clear();
    dropTransport(true);
    // Closing during the opening emits no signal, so the caller has to update its own state.
    if (wasConnected)
        Q_EMIT disconnected(QStringLiteral("io client disconnect"));
}

void SocketIoClient::dropTransport(bool graceful)
{
    m_connectTimer->stop();
    m_watchdog->stop();
    m_engineOpen = false;
    // The member is cleared first, so nothing more can be sent on the old websocket while it is
    // being taken down.
    QWebSocket *ws = m_ws.data();
    m_ws = nullptr;
    if (!ws)
        return;
    // Without this, closing or aborting below would call back into onTransportClosed().
    disconnect(ws, nullptr, this, nullptr);
    // The websocket is detached from its parent so that it can outlive this client during the
    // close handshake. It is deleted when it reports disconnected or after the grace time,
    // whichever comes first; the timer is bound to it and goes with it.
    if (graceful && ws->state() == QAbstractSocket::ConnectedState) {
        // Let the close handshake (and anything still buffered) go out before the object goes.
        ws->setParent(nullptr);
        ws->flush();
        connect(ws, &QWebSocket::disconnected, ws, &QObject::deleteLater);
        QTimer::singleShot(kCloseGraceMs, ws, &QObject::deleteLater);
        ws->close();
    } else {
        ws->abort();
        ws->deleteLater();
    }
}

void SocketIoClient::failOpening(const Json &error)
{
    m_state = State::Closed;
    dropTransport(false);
    // A transport failure is reported twice, first as a manager error and then as a connect error.
    // The second is held back if a listener has already reopened the client, because it would then
    // describe an attempt that is over.
    Q_EMIT managerError(error);
    if (m_state == State::Closed)
        Q_EMIT connectError(error);
}

// Ends an established connection. The send buffer is left alone, and the signal comes last so that
// a slot may open again at once.
void SocketIoClient::lose(const QString &reason)
{
    m_state = State::Closed;
    m_sid.clear();
    dropTransport(false);
    Q_EMIT disconnected(reason);
}

void SocketIoClient::onTransportError()
{
    // The text is read before failOpening() drops the websocket it comes from.
    const QString why = m_ws ? m_ws->errorString() : QString();
    if (m_state == State::Opening)
        failOpening(errorData("websocket error", why));
    else if (m_state == State::Connected)
        lose(QStringLiteral("transport error"));
}

void SocketIoClient::onTransportClosed()
{
    // If onTransportError() has already handled the failure, the state is Closed and neither
    // branch runs.
    if (m_state == State::Opening)
        failOpening(errorData("websocket error", QStringLiteral("connection closed")));
    else if (m_state == State::Connected)
        lose(QStringLiteral("transport close"));
}

void SocketIoClient::restartWatchdog()
{
    // The allowed silence is one ping interval plus the timeout: 25000 + 20000 gives 45 seconds
    // with the default values. Before the server's open packet the intervals are not known, so
    // nothing is started.
    if (m_engineOpen && m_pingInterval + m_pingTimeout > 0)
        m_watchdog->start(m_pingInterval + m_pingTimeout);
}

// ---- incoming ----------------------------------------------------------------------------------

void SocketIoClient::onText(const QString &message)
{
    if (message.isEmpty() || m_state == State::Closed)
        return;
    // Any text frame proves the server alive, not just a ping.
    restartWatchdog();
    // The first character is the Engine.IO type; one outside Latin-1 becomes 0 and falls to the
    // default case.
    const char type = message.at(0).toLatin1();
    switch (type) {
    case kEioOpen:
        onEngineOpen(message.mid(1));
        break;
    case kEioClose:
        if (m_state == State::Opening)
            failOpening(errorData("websocket error", QStringLiteral("server closed the connection")));
        else
            lose(QStringLiteral("transport close"));
        break;
    case kEioPing:
        // A pong repeats whatever followed the ping type: "2" is answered with "3" and "2probe"
        // with "3probe".
        sendEngine(QChar(kEioPong) + message.mid(1));
        Q_EMIT heartbeat();
        break;
    case kEioMessage:
        onSocketIoPacket(message.mid(1));
        break;
    default: // pong, upgrade, noop
        break;
    }
}

void SocketIoClient::onEngineOpen(const QString &payload)
{
    // A repeated open packet is ignored; otherwise it would send a second connect request.
    if (m_state != State::Opening || m_engineOpen)
        return;
    const Json open = json::parse(payload);
    // Both values are in milliseconds, and the defaults apply when the server leaves them out.
    m_pingInterval = int(json::lenient::toInt(open, "pingInterval", 25'000));
    m_pingTimeout = int(json::lenient::toInt(open, "pingTimeout", 20'000));
    m_engineOpen = true;
    restartWatchdog();

    QString connectPacket = QString::number(Connect);
    if (m_nsp != QStringLiteral("/"))
        connectPacket += m_nsp + u',';
    if (!m_token.isEmpty()) {
        Json auth = Json::object();
        auth["token"] = json::ss(m_token);
        connectPacket += json::dumpText(auth);
    }
    // With the token "abc" the frame is 40{"token":"abc"}, or 40/live,{"token":"abc"} in a
    // namespace. The state stays Opening until the server replies.
    sendPacket(connectPacket);
}

void SocketIoClient::onSocketIoPacket(const QString &packet)
{
    // The packet is read from left to right: type digit, optional namespace up to a comma,
    // optional acknowledgement number, JSON body. For 2/live,17["order_add",{"id":5}] that is type
    // 2, "/live", 17 skipped, and the array as body.
    if (packet.isEmpty() || !packet.at(0).isDigit())
        return;
    const int type = packet.at(0).digitValue();
    if (type == BinaryEvent || type == BinaryAck)
        return; // not supported: the placeholder packet and its attachments are dropped
    qsizetype i = 1;
    QString nsp = QStringLiteral("/");
    if (i < packet.size() && packet.at(i) == u'/') {
        // Without a comma the rest of the packet is the namespace and the body is empty, as in
        // "0/live".
        const qsizetype comma = packet.indexOf(u',', i);
        nsp = comma < 0 ? packet.mid(i) : packet.mid(i, comma - i);
        i = comma < 0 ? packet.size() : comma + 1;
    }
    if (nsp != m_nsp)
        return;
    while (i < packet.size() && packet.at(i).isDigit())
        ++i; // acknowledgement id: the server's request for an answer is not honoured
    const QString body = packet.mid(i);
    // An empty body gives null; one that cannot be parsed comes back as discarded, which the cases
    // below check for or reject.
    Json data = body.isEmpty() ? Json() : json::parse(body);

    switch (type) {
    case Connect:
        if (m_state != State::Opening)
            return;
        m_connectTimer->stop();
        m_state = State::Connected;
        m_sid = json::lenient::toString(data, "sid");
        // Queued events go out before connected() is emitted, so they reach the server ahead of
        // anything its slots send. The exchange empties the buffer first, so no packet is sent
        // twice.
        for (const QString &p : std::exchange(m_sendBuffer, {}))
            sendPacket(p);
        Q_EMIT connected();
        break;
    case ConnectError:
        if (m_state != State::Opening)
            return;
        if (data.is_discarded())
            data = json::ss(body); // a bare text
        // The server refused the session over a working websocket, so connectError is emitted
        // without a manager error.
        m_state = State::Closed;
        dropTransport(false);
        Q_EMIT connectError(data);
        break;
    case Disconnect:
        if (m_state == State::Connected)
            lose(QStringLiteral("io server disconnect"));
        break;
    case Event:
        // The first element must be the event name as a string; a packet of another shape is
        // dropped without a signal.
        if (m_state == State::Connected && data.is_array() && !data.empty() && data[0].is_string())
            dispatch(data);
        break;
    default: // acknowledgements: this client never asks for one
        break;
    }
}

void SocketIoClient::dispatch(const Json &packet)
{
    const QString event = json::qs(packet[0].get<std::string>());
    Json args = Json::array();
    for (size_t k = 1; k < packet.size(); ++k)
        args.push_back(packet[k]);
    // Handlers get null for ["x"], the value itself for ["x",5] and an array for ["x",1,2]. A
    // single argument that is an array, as in ["x",[1,2]], looks the same as two arguments here;
    // catch-all handlers always get the full list.
    const Json data = args.empty() ? Json() : args.size() == 1 ? args[0] : args;

    // An event named "error" goes out only as a signal; a handler registered under that name is
    // not called.
    if (event == QStringLiteral("error")) {
        Q_EMIT socketError(data);
        return;
    }
    // Handlers may add or remove handlers: run a copy of the list as it stood.
    const std::vector<Handler> handlers = m_handlers;
    for (const Handler &h : handlers) {
        if (h.any)
            h.any(event, args);
        else if (h.event == event && h.handler)
            h.handler(data);
    }
}

// ---- outgoing ----------------------------------------------------------------------------------

void SocketIoClient::sendEngine(const QString &text)
{
    // Text sent without a websocket is dropped; queuing happens in emitWithArgs().
    if (m_ws)
        m_ws->sendTextMessage(text);
}

void SocketIoClient::sendPacket(const QString &packet)
{
    sendEngine(QChar(kEioMessage) + packet);
}

void SocketIoClient::emitWithArgs(const QString &event, const Json &args)
{
    Json packet = Json::array();
    packet.push_back(json::ss(event));
    // An array is spread into separate arguments: [1,2] for event "x" gives ["x",1,2]. To send an
    // array as one argument, wrap it in another array. Null adds no argument.
    if (args.is_array()) {
        for (const Json &a : args)
            packet.push_back(a);
    } else if (!args.is_null()) {
        packet.push_back(args);
    }
    QString text = QString::number(Event);
    if (m_nsp != QStringLiteral("/"))
        text += m_nsp + u',';
    text += json::dumpText(packet);
    // Before the server has accepted the session the finished packet is queued; the next
    // successful connect sends it, unless close() empties the queue first.
    if (m_state == State::Connected)
        sendPacket(text);
    else
        m_sendBuffer.append(text);
}

// ---- handlers ----------------------------------------------------------------------------------

int SocketIoClient::on(const QString &event, EventHandler handler)
{
    const int id = m_nextHandlerId++;
    // The empty last field marks this as a named handler; dispatch() tests that field to tell the
    // two kinds apart.
    m_handlers.push_back({id, event, std::move(handler), {}});
    return id;
}

int SocketIoClient::onAny(AnyHandler handler)
{
    const int id = m_nextHandlerId++;
    // Takes its id from the same counter as on(), so off(int) works for both kinds without
    // confusion.
    m_handlers.push_back({id, {}, {}, std::move(handler)});
    return id;
}

void SocketIoClient::off(const QString &event)
{
    // Catch-all handlers have an empty event name and are excluded here, so off("") cannot remove
    // them.
    std::erase_if(m_handlers, [&](const Handler &h) { return !h.any && h.event == event; });
}

void SocketIoClient::off(int handlerId)
{
    std::erase_if(m_handlers, [&](const Handler &h) { return h.id == handlerId; });
}

void SocketIoClient::offAll()
{
    // Removes catch-all handlers as well. The id counter goes on, so ids given out earlier do not
    // match handlers added later.
    m_handlers.clear();
}
