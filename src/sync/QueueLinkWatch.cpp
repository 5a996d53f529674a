#include "sync/QueueLinkWatch.h"

#include "core/StartupSeams.h"

#include "core/Clock.h"
#include "core/Registry.h"
#include "db/DatabaseService.h"
#include "net/ApiRoutes.h"
#include "net/NetworkController.h"
#include "net/NetworkErrors.h"
#include "sync/SyncQueueService.h"
#include "sync/SyncStatusController.h"
#include "sync/SyncSupport.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QTimer>

QueueLinkWatch &QueueLinkWatch::instance()
{
    static QueueLinkWatch *watch = new QueueLinkWatch(QCoreApplication::instance());
    return *watch;
}

void QueueLinkWatch::start()
{
    if (m_started)
        return;
    m_started = true;
    // Reports come from inside a request's completion: acted on from the event loop.
    linkstate::setObserver([](bool up) {
        QTimer::singleShot(0, &instance(), [up] { up ? instance().seenUp() : instance().seenDown(); });
    });
    if (auto *network = Registry::instance().tryFind<NetworkController>(); network && network->connectivity())
        connect(network->connectivity(), &ConnectivitySource::connectivityChanged, this,
                &QueueLinkWatch::connectivityChanged);
}

void QueueLinkWatch::connectivityChanged(const QStringList &kinds)
{
    if (kinds.isEmpty() || kinds.contains(QStringLiteral("none")))
        seenDown();
    else if (!m_online)
        kvsync::startDetached(probe(), QStringLiteral("Link probe"));
}

void QueueLinkWatch::seenDown()
{
    if (!m_online)
        return;
    m_online = false;
    qInfo().noquote() << "📶 Offline queue: the server is out of reach; probing every "
                             + QString::number(kProbeMs / 1000) + " s";
    SyncStatusController::reportOnline(false);
    if (!m_timer) {
        m_timer = Clock::get().createTimer(this);
        connect(m_timer, &Timer::timeout, this, [this] { kvsync::startDetached(probe(), QStringLiteral("Link probe")); });
    }
    m_timer->start(kProbeMs);
    Q_EMIT onlineChanged(false);
}

void QueueLinkWatch::seenUp()
{
    if (m_online)
        return;
    m_online = true;
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    // The next offline test probes afresh instead of answering from the time the link was down.
    resetOfflineCache();
    qInfo().noquote() << "📶 Offline queue: the server answers again";
    SyncStatusController::reportOnline(true);
    // The server answering is the internet answering: the connectivity monitor need not wait for a
    // connectivity change the system may never report.
    if (auto *network = Registry::instance().tryFind<NetworkController>())
        network->recheckConnection();
    Q_EMIT onlineChanged(true);
    pushPending();
    // A catalogue pull that did not complete (the link went during it, or it never ran) runs again now: the
    // counter is not left selling from part of the catalogue.
    SplashServices &splash = startup::splashServices();
    if (splash.pullInBackground)
        splash.pullInBackground();
}

QCoro::Task<> QueueLinkWatch::probe()
{
    if (m_online || m_probing)
        co_return;
    m_probing = true;
    if (!m_http)
        m_http = new QNetworkAccessManager(this);
    bool answered = false;
    try {
        // Any answer of the server's host, whatever its status, means the queue can reach it.
        const probe::Limits limits = probe::Limits{kProbeMs, kProbeMs, 0, 600};
        const QUrl host = QUrl(ApiRoutes::hostUrl());
        co_await probe::send(*m_http, "HEAD", host, limits);
        answered = true;
    } catch (...) {
    }
    m_probing = false;
    if (answered)
        seenUp();
}

void QueueLinkWatch::pushPending()
{
    SyncQueueService *queue = DatabaseService::isDatabaseInitialized() ? DatabaseService::syncQueueService() : nullptr;
    if (!queue)
        return;
    try {
        if (queue->getPendingCount() == 0)
            return;
    } catch (const std::exception &) {
        return;
    }
    if (auto *status = Registry::instance().tryFind<SyncStatusController>())
        status->startProcessPendingSync();
    else
        kvsync::startDetached(queue->processQueue(), QStringLiteral("Push of the offline queue"));
    Q_EMIT pushStarted();
}
