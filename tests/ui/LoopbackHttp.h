/*
 * Listens on a port the system picks and plays back prepared answers, so the code under test makes
 * real network calls without an outside server. Each connection gathers its bytes until a whole
 * request is in, notes it, looks its path up among the answers, writes the reply and closes. A
 * path without an answer gets a 404. The sockets run on the event loop, so a test has to let the
 * loop spin before it reads the recorded requests.
 */
#pragma once
// A scripted HTTP/1.1 server on 127.0.0.1 for picture and file downloads (binary bodies, HEAD answers,
// replies without a length). One answer per path (the query is ignored); every request is recorded.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

class LoopbackHttp : public QObject
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        bool sendLength = true;
        QByteArray headLength; // "content-length" given to HEAD requests (empty: the body's)
    };
    struct Request
    {
        QByteArray method;
        QString path;
    };

    LoopbackHttp()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                serve(s);
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    QString url(const QString &path) const
    {
        // The path goes in last, so a percent escape in it, such as %20, is not taken for a
        // placeholder.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    void answer(const QString &path, Answer a) { m_answers.insert(path, std::move(a)); }
    int count(const QByteArray &method, const QString &path) const
    {
        int n = 0;
        for (const Request &r : m_requests)
            n += r.method == method && r.path == path;
        return n;
    }
    const QList<Request> &requests() const { return m_requests; }
    const QList<QByteArray> &bodies() const { return m_bodies; }

private:
    void serve(QTcpSocket *socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        // readyRead can fire with only part of a request, so its calls share one buffer and
        // nothing is answered until the blank line has come.
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // Wait for a request body announced by its length.
            qsizetype length = 0;
            for (const QByteArray &h : buffer->left(end).split('\n'))
                if (h.toLower().startsWith("content-length:"))
                    length = h.mid(15).trimmed().toLongLong();
            if (buffer->size() < end + 4 + length)
                return;
            // Added for each recorded request, even when the body is empty, so bodies() and
            // requests() match index for index.
            m_bodies.append(buffer->mid(end + 4, length));
            const QList<QByteArray> line = buffer->left(buffer->indexOf("\r\n")).split(' ');
            const QByteArray method = line.value(0);
            const QString path = QString::fromLatin1(line.value(1)).section(QLatin1Char('?'), 0, 0);
            m_requests.append({method, path});
            const Answer a = m_answers.value(path, Answer{404, "missing", true, {}});
            QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nConnection: close\r\n";
            if (method == "HEAD") {
                head +=
                    "Content-Length: " + (a.headLength.isEmpty() ? QByteArray::number(a.body.size()) : a.headLength) +
                    "\r\n\r\n";
                socket->write(head);
            } else {
                // Without a length the client learns where the body ends from the close below.
                if (a.sendLength)
                    head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
                socket->write(head + "\r\n" + a.body);
            }
            // Bytes still waiting to be written go out before the socket closes.
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QList<Request> m_requests;
    QList<QByteArray> m_bodies;
};
