#pragma once
// One application per home: the first start on a home holds a lock in the home's application folder and
// listens on a local socket named after that folder; a later start on the same home finds the lock held,
// asks the first to bring its window forward and ends without touching the store files. Another home (a
// test's temporary one, another user) has its own lock and socket.

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // `folder`: the home's application folder (the store files' place); made when missing.
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process holds the home (the first start); false when another live one does.
    bool first() const { return m_first; }
    // A later start: tells the first one to come forward. True when it answered.
    bool callFirst(int waitMs = 3000) const;
    // The local socket's name for a folder (the same for every process of one home).
    static QString socketName(const QString &folder);

Q_SIGNALS:
    // A later start on this home asked for the window.
    void raiseRequested();

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    bool m_first = false;
};
