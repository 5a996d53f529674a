/*
 * Watches whether the machine is online and how fast the link is, and drives the no-internet
 * dialog, the slow-network banner and the toasts from that. A change of connection kind, the end
 * of the start-up wait or a recheck leads into updateConnectionStatus, which probes the configured
 * sites and moves the controller between down and up. Separately, a timer runs checkNetworkSpeed,
 * which downloads a test file to set or clear the slow state. The work runs in coroutines, so
 * after a wait a QPointer tells whether the controller still exists before its members are used.
 */
#include "net/NetworkController.h"
#include "core/Detached.h"

#include "core/Clock.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "net/ApiRoutes.h"
#include "net/OutsideHosts.h"
#include "net/ErrorLogger.h"
#include "net/NetworkBannerController.h"
#include "net/NetworkErrors.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QQmlEngine>
#include <numeric>

using Kind = RequestFailure::Kind;

namespace {

constexpr int kStartupGraceMs = 3000;
constexpr int kSpeedCheckIntervalMs = 30000;
constexpr int kFluctuationWindowMs = 10000;
constexpr int kFluctuationQuietMs = 30000;
constexpr int kFluctuationSnackbarMs = 4000;
constexpr qint64 kSlowProbeMs = 5000;
// Both limits are in kilobytes per second, the unit measureNetworkSpeed computes. With a 100 KB
// test file, 4000 ms gives 25 and counts as slow, 12500 ms gives 8 and counts as very slow too,
// and a speed of exactly 30 is not slow.
constexpr double kSlowKbps = 30.0;
constexpr double kVerySlowKbps = 10.0;
constexpr int kMaxApiResponseTimes = 5;

// The own client: 5 s to connect; probes 10 s to receive, the speed test 60 s.
constexpr probe::Limits kProbeLimits{5000, 10000, 0, 500};
constexpr probe::Limits kSpeedTestLimits{5000, 60000, 0, 500};

void console(const QString &line)
{
    qInfo().noquote() << line;
}

QString speed2(double kbps)
{
    return QString::number(kbps, 'f', 2);
}

QString firstKind(const QStringList &kinds)
{
    return kinds.isEmpty() ? QStringLiteral("none") : kinds.first();
}

class SystemConnectivitySource : public ConnectivitySource
{
public:
    explicit SystemConnectivitySource(QNetworkInformation *info) : m_info(info), m_kinds(read())
    {
        connect(info, &QNetworkInformation::reachabilityChanged, this, &SystemConnectivitySource::refresh);
        connect(info, &QNetworkInformation::transportMediumChanged, this, &SystemConnectivitySource::refresh);
    }
    QStringList connectionKinds() const override { return m_kinds; }

private:
    QStringList read() const
    {
        if (!m_info)
            return {QStringLiteral("other")};
        // Tested before the medium, since a disconnected machine is "none" whatever adapter it
        // has. Any other reachability, unknown included, is reported by its medium, and the
        // internet probe then decides.
        if (m_info->reachability() == QNetworkInformation::Reachability::Disconnected)
            return {QStringLiteral("none")};
        switch (m_info->transportMedium()) {
        case QNetworkInformation::TransportMedium::Ethernet:
            return {QStringLiteral("ethernet")};
        case QNetworkInformation::TransportMedium::WiFi:
            return {QStringLiteral("wifi")};
        case QNetworkInformation::TransportMedium::Cellular:
            return {QStringLiteral("mobile")};
        case QNetworkInformation::TransportMedium::Bluetooth:
            return {QStringLiteral("bluetooth")};
        default:
            return {QStringLiteral("other")};
        }
    }
    void refresh()
    {
        // Both signals end here, and one change of network can raise both. Comparing with the last
        // kinds keeps listeners from being told twice about the same state.
        const QStringList kinds = read();
        if (kinds == m_kinds)
            return;
        m_kinds = kinds;
        Q_EMIT connectivityChanged(kinds);
    }

    // Must stay declared before m_kinds: members are initialised in declaration order, and the
    // constructor fills m_kinds through read(), which uses this pointer.
    QPointer<QNetworkInformation> m_info;
    QStringList m_kinds;
};

} // namespace

QUrl defaultSpeedTestUrl()
{
    // The path is appended without a separator, so the base address has to end in a slash.
    return QUrl(ApiRoutes::imageBaseUrl() + QStringLiteral("uploads/speedtest/100KB.bin"));
}

QList<QUrl> defaultProbeSites()
{
    if (outside_hosts::areLocal())
        return outside_hosts::connectivityProbeUrls();
    return {QUrl(QStringLiteral("https://www.google.com/")), QUrl(QStringLiteral("https://www.cloudflare.com/"))};
}

std::unique_ptr<ConnectivitySource> ConnectivitySource::createSystem()
{
    // instance() is null until a backend has been loaded. If the default one does not load, a
    // backend that reports reachability is tried; failing that, the manual source below is used,
    // which changes only when told to.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    if (QNetworkInformation *info = QNetworkInformation::instance())
        return std::make_unique<SystemConnectivitySource>(info);
    return std::make_unique<ManualConnectivitySource>();
}

ManualConnectivitySource::ManualConnectivitySource(QStringList kinds, QObject *parent)
    : ConnectivitySource(parent), m_kinds(std::move(kinds))
{
}

void ManualConnectivitySource::setConnectionKinds(const QStringList &kinds)
{
    m_kinds = kinds;
    // Emitted even when the kinds are the same as before, unlike the system source, so every call
    // makes a listening controller check again.
    Q_EMIT connectivityChanged(kinds);
}

// The system's notifier; in a local run the stand-in is on loopback, which the link state says nothing about.
static std::unique_ptr<ConnectivitySource> defaultConnectivitySource()
{
    if (outside_hosts::areLocal())
        return std::make_unique<ManualConnectivitySource>();
    return ConnectivitySource::createSystem();
}

// Suspends a caller until the running probe finishes, then hands it that probe's result.
struct NetworkController::ProbeJoin
{
    NetworkController *controller;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { controller->m_probeWaiters.push_back(handle); }
    InternetConnectivityResult await_resume() const noexcept { return controller->m_lastProbeResult; }
};

NetworkController::NetworkController(std::unique_ptr<ConnectivitySource> connectivity, NetworkMonitorSettings settings,
                                     Navigator *navigator, QObject *parent)
    : QObject(parent), m_connectivity(connectivity ? std::move(connectivity) : defaultConnectivitySource()),
      m_settings(std::move(settings)), m_navigator(navigator ? navigator : &Navigator::instance()),
      m_http(new QNetworkAccessManager(this))
{
    // QML reaches it through Registry.get(); the registry owns it, never the QML engine.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

NetworkController::~NetworkController() = default;

void NetworkController::onInit()
{
    // A second call would connect the signal again and run each status update twice.
    if (m_initialized)
        return;
    m_initialized = true;
    connect(m_connectivity.get(), &ConnectivitySource::connectivityChanged, this,
            [this](const QStringList &kinds) { detached::start(updateConnectionStatus(firstKind(kinds)), QStringLiteral("Connection status")); });
    Clock::singleShot(kStartupGraceMs, this, [this] { detached::start(finishStartup(), QStringLiteral("Network start-up")); });
}

void NetworkController::onClose()
{
    cancelSpeedCheckTimer();
    hideSlowInternetSnackbar();
}

QCoro::Task<> NetworkController::finishStartup()
{
    QPointer<NetworkController> self(this);
    // Must come before the check below, because updateConnectionStatus returns at once while the
    // grace flag is set. Changes signalled during the grace period are dropped, and reading the
    // current kind now makes up for them.
    m_startupGrace = false;
    co_await checkConnectivityAfterStartup();
    if (!self)
        co_return;
    // Started even when the check found no internet; the timer's handler skips its work while
    // m_internetDown is set.
    startPeriodicSpeedCheck();
    if (!m_internetDown)
        co_await checkNetworkSpeed();
}

QCoro::Task<> NetworkController::checkConnectivityAfterStartup()
{
    co_await updateConnectionStatus(firstKind(m_connectivity->connectionKinds()));
}

QCoro::Task<> NetworkController::updateConnectionStatus(QString kind)
{
    if (m_startupGrace)
        co_return;
    QPointer<NetworkController> self(this);

    // The call stands first in the condition so that every update is recorded, even while the
    // message is already marked as shown.
    if (checkForFluctuatingInternet() && !m_fluctuationMessageShown)
        showFluctuationMessageIfNeeded();

    // Without any link there is nothing to probe. Every other kind only says that a link exists,
    // so the probe below has to confirm that the internet answers.
    if (kind == QLatin1String("none")) {
        cancelSpeedCheckTimer();
        handleNoInternetState();
        co_return;
    }

    const InternetConnectivityResult result = co_await hasInternetConnection();
    if (!self)
        co_return;
    if (!result.hasInternet) {
        cancelSpeedCheckTimer();
        handleNoInternetState();
        co_return;
    }

    // A slow probe is only logged and leaves the slow state alone. An answer after 6200 ms is
    // logged, one after exactly 5000 ms is not.
    if (result.responseTimeMs > kSlowProbeMs) {
        const QString text =
            QStringLiteral("Slow connectivity check: %1ms (threshold: 5000ms)").arg(result.responseTimeMs);
        ErrorLogger::logError(text);
        console(QStringLiteral("⚠️ ") + text);
    } else if (m_isSlowConnection && m_apiResponseTimes.isEmpty()) {
        // A quick probe ends the slow state only while no API response times have been collected;
        // otherwise that is left to the next successful speed test.
        m_isSlowConnection = false;
        setIsSlowInternet(false);
        hideSlowInternetSnackbar();
    }

    if (m_internetDown) {
        // The order matters: the timer's handler does nothing while this flag is set.
        m_internetDown = false;
        startPeriodicSpeedCheck();
        // On the splash screen its own no-internet screen handles the recovery.
        if (m_navigator->currentRoute() == kSplashRoute && m_noInternetDialogShown)
            co_return;
        if (m_noInternetDialogShown)
            closeNoInternetDialog();
        detached::start(checkNetworkSpeed(), QStringLiteral("Network speed check"));
    } else if (!m_startupGrace) {
        if (!m_speedCheckTimer || !m_speedCheckTimer->isActive())
            startPeriodicSpeedCheck();
        // A speed is stored only after a successful test, so zero means there is no measurement
        // yet and one is started without waiting for the timer.
        if (networkSpeed() <= 0 && !m_speedTestRunning)
            detached::start(checkNetworkSpeed(), QStringLiteral("Network speed check"));
    }
}

QCoro::Task<InternetConnectivityResult> NetworkController::hasInternetConnection()
{
    // A second caller shares the running probe's answer instead of taking "no internet".
    if (m_internetCheckRunning) {
        ProbeJoin join{this};
        const InternetConnectivityResult shared = co_await join;
        co_return shared;
    }

    m_internetCheckRunning = true;
    QPointer<NetworkController> self(this);
    InternetConnectivityResult result;
    std::exception_ptr escaped;
    try {
        result = co_await runInternetProbe();
    } catch (...) {
        // Held back instead of rethrown at once: the running flag must be cleared and the waiters
        // resumed first, or later callers would queue for a probe that has already ended. The
        // waiters then get the default result, and only the caller that started the probe sees the
        // exception.
        escaped = std::current_exception();
    }
    if (!self)
        co_return result;
    m_internetCheckRunning = false;
    // Stored before the waiters are resumed, because ProbeJoin::await_resume reads the answer from
    // here.
    m_lastProbeResult = result;
    // The list is emptied before the first resume, since a resumed caller may start a new probe
    // and new waiters may then be added while this loop runs.
    for (std::coroutine_handle<> waiter : std::exchange(m_probeWaiters, {}))
        waiter.resume();
    if (escaped)
        std::rethrow_exception(escaped);
    co_return result;
}

QCoro::Task<InternetConnectivityResult> NetworkController::runInternetProbe()
{
    QPointer<NetworkController> self(this);
    Clock &clock = Clock::get();
    const qint64 probeStart = clock.monotonicMs();
    for (const QUrl &site : m_settings.probeSites) {
        try {
            co_await probe::send(*m_http, "HEAD", site, kProbeLimits);
            // Counted from the start of the whole probe, so a HEAD answer from a later site
            // includes the time spent on the sites before it. The GET below is timed on its own.
            const qint64 ms = clock.monotonicMs() - probeStart;
            console(QStringLiteral("✅ Internet check (HEAD) passed: %1ms").arg(ms));
            co_return InternetConnectivityResult{true, ms};
        } catch (const std::exception &) {
            // Falls back to GET.
        }
        // The next steps read m_http and m_settings, which are gone if the controller was
        // destroyed during the wait.
        if (!self)
            co_return {};
        const qint64 getStart = clock.monotonicMs();
        try {
            co_await probe::send(*m_http, "GET", site, kProbeLimits);
            const qint64 ms = clock.monotonicMs() - getStart;
            console(QStringLiteral("✅ Internet check (GET) passed: %1ms").arg(ms));
            co_return InternetConnectivityResult{true, ms};
        } catch (const std::exception &e) {
            console(QStringLiteral("⚠️ Internet check GET failed for %1: %2")
                        .arg(site.toString(), QString::fromUtf8(e.what())));
        }
        if (!self)
            co_return {};
    }
    console(QStringLiteral("❌ All internet checks failed"));
    co_return InternetConnectivityResult{false, 0};
}

void NetworkController::handleNoInternetState()
{
    console(QStringLiteral("📶 Internet confirmed down - showing dialog"));
    hideSlowInternetSnackbar();
    // Repeated calls during one outage show the toast each time, while the dialog's own mark keeps
    // it from opening twice.
    m_internetDown = true;
    m_isSlowConnection = false;
    setIsSlowInternet(false);
    ToastBus::show(kNoInternetToast);
    showNoInternetDialog();
}

namespace {
std::function<bool()> &dialogWanted()
{
    // One function for the whole process, shared by all controllers. While it is empty, the dialog
    // is shown.
    static std::function<bool()> wanted;
    return wanted;
}
} // namespace

void NetworkController::setDialogWanted(std::function<bool()> wanted) { dialogWanted() = std::move(wanted); }

void NetworkController::recheckConnection()
{
    // Only an outage is rechecked. The recheck takes the same path as a real change and therefore
    // also counts towards the fluctuation limit.
    if (!m_internetDown || m_startupGrace)
        return;
    detached::start(updateConnectionStatus(firstKind(m_connectivity->connectionKinds())),
                    QStringLiteral("Connection status"));
}

void NetworkController::showNoInternetDialog()
{
    if (m_noInternetDialogShown)
        return;
    // Leaves before the mark is set, so a later call can still open the dialog once a page exists.
    if (m_navigator->depth() == 0)
        return; // no page shown yet
    hideSlowInternetSnackbar();
    m_noInternetDialogShown = true;
    // The splash screen shows its own no-internet screen.
    if (m_navigator->currentRoute() == kSplashRoute)
        return;
    // Only the mark while the page goes on working offline.
    if (dialogWanted() && !dialogWanted()())
        return;
    m_noInternetDialogId = m_navigator->openDialogRoute(kNoInternetDialogRoute);
    Q_EMIT noInternetDialogRequested(m_noInternetDialogId);
}

void NetworkController::closeNoInternetDialog()
{
    if (!m_noInternetDialogShown)
        return;
    // An id of 0 means that only the mark was set, as on the splash screen, or that the dialog was
    // already closed. Then there is no route to close and only the mark is cleared.
    if (const int id = std::exchange(m_noInternetDialogId, 0)) {
        m_navigator->closeDialogRoute(id); // only that route; nothing when it is already gone
        Q_EMIT noInternetDialogCloseRequested(id);
    }
    m_noInternetDialogShown = false;
}

void NetworkController::noInternetDialogClosed(int dialogId)
{
    if (dialogId == 0 || dialogId != m_noInternetDialogId)
        return;
    // The mark m_noInternetDialogShown stays set, so a dialog that was closed does not come back
    // during the same outage. With the id at 0, closeNoInternetDialog will not close or signal it
    // a second time.
    m_noInternetDialogId = 0;
    m_navigator->closeDialogRoute(dialogId);
}

bool NetworkController::checkForFluctuatingInternet()
{
    const QDateTime now = Clock::get().now();
    m_connectivityChangeTimes.append(now);
    // Keeps the last 10 seconds, the present call included. Updates at 0, 2, 4 and 6 s make four
    // entries, and the fourth is the first to exceed the limit of 3.
    m_connectivityChangeTimes.removeIf([&now](const QDateTime &t) { return t.msecsTo(now) > kFluctuationWindowMs; });
    return m_connectivityChangeTimes.size() > 3;
}

void NetworkController::showFluctuationMessageIfNeeded()
{
    const QDateTime now = Clock::get().now();
    if (m_lastFluctuationMessageAt && m_lastFluctuationMessageAt->msecsTo(now) <= kFluctuationQuietMs)
        return;
    m_lastFluctuationMessageAt = now;
    // Set even when another snackbar is showing and nothing is emitted, so the message is then
    // skipped for this quiet period and not postponed.
    m_fluctuationMessageShown = true;
    if (!snackbarShowing())
        Q_EMIT snackbarRequested(kUnstableTitle, kUnstableMessage, QColor(0xFF, 0x98, 0x00), QColor(Qt::white),
                                 kFluctuationSnackbarMs);
    Clock::singleShot(kFluctuationQuietMs, this, [this] { m_fluctuationMessageShown = false; });
}

void NetworkController::startPeriodicSpeedCheck()
{
    // Stops a timer that is still running, so there is at most one and the interval starts afresh.
    cancelSpeedCheckTimer();
    Timer *timer = Clock::get().createTimer(this);
    connect(timer, &Timer::timeout, this, [this] {
        if (!m_internetDown && !m_startupGrace)
            detached::start(checkNetworkSpeed(), QStringLiteral("Network speed check"));
    });
    timer->start(kSpeedCheckIntervalMs);
    m_speedCheckTimer = timer;
}

void NetworkController::cancelSpeedCheckTimer()
{
    if (!m_speedCheckTimer)
        return;
    m_speedCheckTimer->stop();
    m_speedCheckTimer->deleteLater();
    m_speedCheckTimer = nullptr;
}

bool NetworkController::speedCheckTimerActive() const
{
    return m_speedCheckTimer && m_speedCheckTimer->isActive();
}

QCoro::Task<NetworkSpeedResult> NetworkController::measureNetworkSpeed()
{
    // Two downloads at once would share the bandwidth and both measure too low, so a second caller
    // gets an empty result immediately.
    if (m_speedTestRunning)
        co_return NetworkSpeedResult{};
    QPointer<NetworkController> self(this);
    m_speedTestRunning = true;
    setIsMeasuringSpeed(true);
    Clock &clock = Clock::get();
    const qint64 start = clock.monotonicMs();
    NetworkSpeedResult result;
    try {
        const probe::Answer answer = co_await probe::send(*m_http, "GET", m_settings.speedTestUrl, kSpeedTestLimits);
        const qint64 ms = clock.monotonicMs() - start;
        if (answer.statusCode >= 400)
            console(QStringLiteral("❌ Speed test failed: HTTP %1").arg(answer.statusCode));
        else if (ms <= 0)
            console(QStringLiteral("❌ Speed test failed: Invalid duration"));
        else
            result = NetworkSpeedResult{true, m_settings.speedTestFileKb / (double(ms) / 1000.0)};
    } catch (const HttpError &e) {
        const RequestFailure &failure = e.failure();
        if (e.isTimeout()) {
            console(QStringLiteral("⏱️ Speed test timeout: ") + failure.description);
            console(QStringLiteral("📶 Speed test timed out - connection may be very slow"));
        } else {
            console(
                QStringLiteral("❌ Speed test failed: %1 - %2").arg(probe::kindName(failure.kind), failure.description));
        }
    } catch (const std::exception &e) {
        console(QStringLiteral("❌ Speed test failed: ") + QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return result;
    m_speedTestRunning = false;
    setIsMeasuringSpeed(false);
    co_return result;
}

QCoro::Task<> NetworkController::checkNetworkSpeed()
{
    QPointer<NetworkController> self(this);
    const NetworkSpeedResult result = co_await measureNetworkSpeed();
    if (!self)
        co_return;
    if (!result.success) {
        console(QStringLiteral("📶 Speed test failed - will retry on next interval"));
        co_return;
    }
    const double speed = result.speedKbps;
    setNetworkSpeed(speed);
    const bool slow = speed > 0 && speed < kSlowKbps;
    const bool verySlow = speed > 0 && speed < kVerySlowKbps;
    if (slow) {
        // Logs only the change into the slow state, not each slow measurement that follows.
        if (!m_isSlowConnection) {
            m_isSlowConnection = true;
            setIsSlowInternet(true);
            const QString text = QStringLiteral("Slow internet: %1 KB/s").arg(speed2(speed));
            ErrorLogger::logError(text);
            console(text);
        }
        // Called on every slow result, because an earlier one may have been held back by the
        // no-internet mark. It does nothing when the banner is already up.
        showSlowInternetSnackbar(verySlow);
    } else if (m_isSlowConnection) {
        m_isSlowConnection = false;
        setIsSlowInternet(false);
        hideSlowInternetSnackbar();
        console(QStringLiteral("✅ Internet speed improved: %1 KB/s").arg(speed2(speed)));
    }
}

QCoro::Task<> NetworkController::runSpeedCheck()
{
    co_await checkNetworkSpeed();
}

void NetworkController::checkNetworkSpeedNow()
{
    detached::start(runSpeedCheck(), QStringLiteral("Network speed check"));
}

void NetworkController::showSlowInternetSnackbar(bool isVerySlow)
{
    if (m_noInternetDialogShown || m_slowBannerShown)
        return;
    console(QStringLiteral("📶 Showing slow internet banner (isVerySlow: %1)")
                .arg(isVerySlow ? QStringLiteral("true") : QStringLiteral("false")));
    m_slowBannerShown = true;
    if (auto *banner = Registry::instance().tryFind<NetworkBannerController>())
        banner->showSlowBanner(isVerySlow);
}

void NetworkController::hideSlowInternetSnackbar()
{
    if (!m_slowBannerShown)
        return;
    m_slowBannerShown = false;
    if (auto *banner = Registry::instance().tryFind<NetworkBannerController>())
        banner->hideBanner();
    console(QStringLiteral("📶 Slow internet banner closed - connection stable"));
}

void NetworkController::trackApiResponseTime(qint64 elapsedMs)
{
    m_apiResponseTimes.append(elapsedMs);
    // Keeps the latest five times: the sixth pushes out the first. An average is taken from the
    // third time on.
    if (m_apiResponseTimes.size() > kMaxApiResponseTimes)
        m_apiResponseTimes.removeFirst();
    if (m_apiResponseTimes.size() < 3)
        return;
    // The qint64 start value makes the sum run in 64 bits, as accumulate adds in the type of that
    // value. Times of 9000, 10000 and 14000 ms average 11000.
    const double average = double(std::accumulate(m_apiResponseTimes.begin(), m_apiResponseTimes.end(), qint64(0))) /
                           double(m_apiResponseTimes.size());
    const QString text =
        QStringLiteral("API response avg %1ms (threshold: 5000ms)").arg(QString::number(average, 'f', 0));
    ErrorLogger::logError(average > 10000 ? text + QStringLiteral(" — very slow") : text);
    console(QStringLiteral("⚠️ ") + text);
}

void NetworkController::reportApiResponseTime(qint64 elapsedMs) noexcept
{
    try {
        // Without a registered controller the time is dropped. The method is noexcept, so an
        // exception that got past the catch-all below would end the program.
        if (auto *controller = Registry::instance().tryFind<NetworkController>())
            controller->trackApiResponseTime(elapsedMs);
    } catch (...) {
        // Never disturbs the request being reported.
    }
}
