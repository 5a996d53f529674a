#pragma once
// Notices that the server can be reached again and pushes the offline queue by itself.
//
// A request that got no answer, a probe that found the device offline or the platform reporting no
// connection mark the link down (SyncStatusController.isOnline false). While it is down a light probe
// (a HEAD of the server's host: any answer will do) runs every kProbeMs, and a platform connectivity event
// with a connection probes at once. The first answer or passed probe marks
// it up and, when operations are pending, starts the push that "Sync Pending" starts.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QNetworkAccessManager;
class Timer;

class QueueLinkWatch : public QObject
{
    Q_OBJECT
public:
    static constexpr int kProbeMs = 2000;

    // The process-wide watch.
    static QueueLinkWatch &instance();

    // Listens to the requests' reports (linkstate) and the registered NetworkController's connectivity
    // source; once.
    void start();
    bool online() const { return m_online; }

    // A request or probe reached the server / found no way to it.
    void seenUp();
    void seenDown();

Q_SIGNALS:
    void onlineChanged(bool online);
    // The link came back with operations pending: a push was started.
    void pushStarted();

private:
    using QObject::QObject;
    void connectivityChanged(const QStringList &kinds);
    QCoro::Task<> probe();
    void pushPending();

    bool m_started = false;
    bool m_online = true;
    bool m_probing = false;
    QPointer<Timer> m_timer;
    QNetworkAccessManager *m_http = nullptr;
};
