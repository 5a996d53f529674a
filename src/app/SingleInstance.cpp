#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace {
const QByteArray kRaise = QByteArrayLiteral("raise\n");
}

QString SingleInstance::socketName(const QString &folder)
{
    const QByteArray key = QFileInfo(folder).absoluteFilePath().toUtf8();
    return QStringLiteral("kiravo-") + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
}

SingleInstance::SingleInstance(const QString &folder, QObject *parent) : QObject(parent), m_folder(folder)
{
    QDir().mkpath(folder);
    m_lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("kiravo.lock")));
    // A lock left by a process that ended (a kill, a crash) is taken over: the lock file names its process.
    m_lock->setStaleLockTime(0);
    m_first = m_lock->tryLock(0);
    if (!m_first) {
        if (m_lock->error() != QLockFile::LockFailedError) {
            // The folder cannot hold a lock (read-only, full): nothing tells of another start, so this one runs.
            qWarning().noquote() << "⚠️ The application's lock could not be made in" << folder;
            m_first = true;
        }
        return;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = socketName(folder);
    // The socket of a process that ended is left behind; the lock says no live process holds it.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name))
        qWarning().noquote() << "⚠️ A later start cannot reach this window:" << m_server->errorString();
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(kRaise.trimmed()))
                    Q_EMIT raiseRequested();
                socket->write(QByteArrayLiteral("ok\n"));
                socket->flush();
            });
        }
    });
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::callFirst(int waitMs) const
{
    QLocalSocket socket;
    socket.connectToServer(socketName(m_folder));
    if (!socket.waitForConnected(waitMs))
        return false;
    socket.write(kRaise);
    if (!socket.waitForBytesWritten(waitMs))
        return false;
    return socket.waitForReadyRead(waitMs) && socket.readAll().startsWith("ok");
}
