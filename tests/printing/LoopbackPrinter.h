#pragma once
// A raw network printer on loopback: takes every connection and keeps the bytes of each job (one job
// per connection, complete when the sender closes).

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

class LoopbackPrinter : public QObject
{
public:
    explicit LoopbackPrinter(quint16 port = 0)
    {
        server.listen(QHostAddress::LocalHost, port);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                const int slot = int(pending.size());
                pending << QByteArray();
                connect(s, &QTcpSocket::readyRead, this, [this, s, slot] { pending[slot] += s->readAll(); });
                connect(s, &QTcpSocket::disconnected, this, [this, s, slot] {
                    pending[slot] += s->readAll();
                    if (!pending[slot].isEmpty())
                        jobs << pending[slot];
                    s->deleteLater();
                });
            }
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server.serverPort()); }

    QTcpServer server;
    QList<QByteArray> pending;
    QList<QByteArray> jobs;
};
