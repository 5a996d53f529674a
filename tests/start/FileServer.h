#pragma once
// A loopback HTTP file server for download tests (header-only, shared by the start tests).

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace kiravo::test {

// Serves scripted files over plain HTTP on 127.0.0.1, in chunks, with the faults a download meets:
// no announced length, a connection dropped part-way, a server that stops sending, redirects.
class FileServer : public QObject
{
public:
    struct Route
    {
        int status = 200;
        QByteArray body;
        bool announceLength = true;
        QByteArray location; // a Location header (redirects)
        int chunkSize = 16 * 1024;
        int dropAfter = -1;  // close the connection after this many body bytes
        int stallAfter = -1; // stop sending (connection kept open) after this many body bytes
        bool silent = false; // accept the request and never answer
    };

    FileServer()
    {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("file server could not listen");
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    const int end = buffer->indexOf("\r\n\r\n");
                    if (end < 0 || socket->property("answered").toBool())
                        return;
                    socket->setProperty("answered", true);
                    const QList<QByteArray> line = buffer->left(buffer->indexOf("\r\n")).split(' ');
                    answer(socket, QString::fromLatin1(line.value(1)));
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    void route(const QString &path, Route r) { m_routes.insert(path, std::move(r)); }
    int hits(const QString &path) const { return m_hits.value(path); }
    int totalHits() const
    {
        int n = 0;
        for (int h : m_hits)
            n += h;
        return n;
    }

private:
    void answer(QTcpSocket *socket, const QString &path)
    {
        ++m_hits[path];
        const auto it = m_routes.constFind(path);
        Route r = it == m_routes.constEnd() ? Route{404, "missing"} : *it;
        if (r.silent)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) +
                          (r.status < 300    ? " OK"
                           : r.status < 400  ? " Found"
                           : r.status == 404 ? " Not Found"
                                             : " Server Error") +
                          "\r\n";
        head += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
        if (r.announceLength)
            head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
        if (!r.location.isEmpty())
            head += "Location: " + r.location + "\r\n";
        socket->write(head + "\r\n");
        sendFrom(socket, r, 0);
    }

    // One chunk per event-loop turn, so the client sees several progress reports.
    void sendFrom(QPointer<QTcpSocket> socket, const Route &r, int offset)
    {
        if (!socket)
            return;
        int limit = int(r.body.size());
        if (r.dropAfter >= 0)
            limit = std::min(limit, r.dropAfter);
        if (r.stallAfter >= 0)
            limit = std::min(limit, r.stallAfter);
        if (offset >= limit) {
            socket->flush();
            if (r.stallAfter >= 0 && offset >= r.stallAfter)
                return; // keep the connection open, send nothing more
            if (r.dropAfter >= 0)
                socket->abort();
            else
                socket->disconnectFromHost();
            return;
        }
        const int n = std::min(r.chunkSize, limit - offset);
        socket->write(r.body.mid(offset, n));
        socket->flush();
        QTimer::singleShot(2, socket, [this, socket, r, offset, n] { sendFrom(socket, r, offset + n); });
    }

    QTcpServer m_server;
    QHash<QString, Route> m_routes;
    QHash<QString, int> m_hits;
};

inline QByteArray payload(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7) % 251);
    return bytes;
}

} // namespace kiravo::test
