#pragma once
// The process-wide connectivity monitor.
//
// It listens to the operating system's connectivity changes (a ConnectivitySource), confirms that the internet
// is reachable by probing two web sites, measures the download speed every 30 s with a small test file, asks
// NetworkBannerController (found in the registry at each use) to raise or clear the slow-network banner, warns
// with a snackbar when the connection flaps, shows a toast (ToastBus) and asks for a no-internet dialog when the
// internet is confirmed down, and keeps a running average of the API response times the HTTP service reports.
//
// Nothing happens for 3 s after onInit(). Every wait and timer comes from the process Clock (install a FakeClock
// before constructing the controller to drive it in tests). The window's QML presents the snackbar and the
// dialog it asks for through the signals below.

#include "core/Property.h"

#include <QColor>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Navigator;
class QNetworkAccessManager;
class Timer;

struct NetworkSpeedResult
{
    bool success = false;
    double speedKbps = 0.0; // 0 on failure
};

struct InternetConnectivityResult
{
    bool hasInternet = false;
    qint64 responseTimeMs = 0; // 0 on failure
};

// The speed-test file on the image host: "<host root>uploads/speedtest/100KB.bin".
QUrl defaultSpeedTestUrl();
// Two public web sites; the stand-in backend's probe path in a DEV_LOCAL build.
QList<QUrl> defaultProbeSites();

// The outside endpoints of the monitor. Tests point them at loopback.
struct NetworkMonitorSettings
{
    // Probed in order, "HEAD" first, then GET; any status below 500 means the internet is up.
    QList<QUrl> probeSites = defaultProbeSites();
    QUrl speedTestUrl = defaultSpeedTestUrl();
    // Nominal size of the test file: speeds are this size over the elapsed time, not the bytes received.
    double speedTestFileKb = 100.0;
};

// The current connection kinds ("wifi", "ethernet", "mobile", "bluetooth", "other"; {"none"} when there is no
// connection) and a signal whenever they change.
class ConnectivitySource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QStringList connectionKinds() const = 0;

    // The operating system's notifier (QNetworkInformation). When no backend loads: a source that reports
    // "other" and never changes.
    static std::unique_ptr<ConnectivitySource> createSystem();

Q_SIGNALS:
    void connectivityChanged(const QStringList &kinds);
};

// Reports the kinds it is given; every setConnectionKinds() is one change event. The fallback of
// createSystem() and the tests' stand-in.
class ManualConnectivitySource : public ConnectivitySource
{
    Q_OBJECT
public:
    explicit ManualConnectivitySource(QStringList kinds = {QStringLiteral("other")}, QObject *parent = nullptr);
    QStringList connectionKinds() const override { return m_kinds; }
    void setConnectionKinds(const QStringList &kinds);

private:
    QStringList m_kinds;
};

class NetworkController : public QObject
{
    Q_OBJECT
    // Last measured speed in KB/s; 0 until the first successful test, never reset.
    KV_READONLY_PROPERTY(double, networkSpeed, setNetworkSpeed, 0.0)
    // The last speed test was slow (below 30 KB/s).
    KV_READONLY_PROPERTY(bool, isSlowInternet, setIsSlowInternet, false)
    // A speed test is in flight.
    KV_READONLY_PROPERTY(bool, isMeasuringSpeed, setIsMeasuringSpeed, false)
    // Set by the window while a snackbar is on screen; the unstable-network snackbar is then skipped.
    KV_PROPERTY(bool, snackbarShowing, setSnackbarShowing, false)

public:
    static inline const QString kNoInternetToast = QStringLiteral("No internet connection");
    static inline const QString kUnstableTitle = QStringLiteral("Unstable Network");
    static inline const QString kUnstableMessage =
        QStringLiteral("Your internet connection is fluctuating frequently.");
    static inline const QString kSplashRoute = QStringLiteral("/splashScreen");
    // Name of the dialog route the controller opens for the no-internet state.
    static inline const QString kNoInternetDialogRoute = QStringLiteral("/noInternetDialog");

    // A null source takes ConnectivitySource::createSystem() (a ManualConnectivitySource reporting "other" in a
    // DEV_LOCAL build, whose backend is on loopback); a null navigator takes Navigator::instance().
    explicit NetworkController(std::unique_ptr<ConnectivitySource> connectivity = nullptr,
                               NetworkMonitorSettings settings = {}, Navigator *navigator = nullptr,
                               QObject *parent = nullptr);
    ~NetworkController() override;

    // Registry hooks. onInit subscribes to connectivity changes and, 3 s later, checks the connection, starts
    // the 30 s speed test and runs a first test. onClose stops the timer and withdraws the slow banner.
    void onInit();
    void onClose();

    // The elapsed time of one API request (every answer and every failure).
    void trackApiResponseTime(qint64 elapsedMs);
    // For the HTTP service: reports to the registered controller; nothing when none is registered, and never
    // throws.
    static void reportApiResponseTime(qint64 elapsedMs) noexcept;

    // One download of the test file; a test already in flight makes this fail at once.
    QCoro::Task<NetworkSpeedResult> measureNetworkSpeed();
    // A speed test and its evaluation (speed, slow state, banner); completes when both are done.
    QCoro::Task<> runSpeedCheck();
    // The same, started without waiting (the toolbar's speed indicator).
    Q_INVOKABLE void checkNetworkSpeedNow();

    // The window reports that it closed the no-internet dialog it was asked for (for example, the user
    // dismissed it). The no-internet mark stays until the internet returns.
    Q_INVOKABLE void noInternetDialogClosed(int dialogId);

    // Probes again while the internet is taken as down (a retry, or the server found answering): when it
    // answers, the no-internet state ends and its dialog closes as on a connectivity change.
    Q_INVOKABLE void recheckConnection();

    // Whether the no-internet dialog may cover the page; unset, it always may. The composition root says no
    // while a store's counter is open: it sells offline and the offline strip says so.
    static void setDialogWanted(std::function<bool()> wanted);

    ConnectivitySource *connectivity() const { return m_connectivity.get(); }
    const NetworkMonitorSettings &settings() const { return m_settings; }

    // State, for diagnostics and tests.
    bool startupGrace() const { return m_startupGrace; }
    bool internetDown() const { return m_internetDown; }
    bool isSlowConnection() const { return m_isSlowConnection; }
    bool noInternetDialogShown() const { return m_noInternetDialogShown; }
    int noInternetDialogId() const { return m_noInternetDialogId; }
    bool slowBannerShown() const { return m_slowBannerShown; }
    bool fluctuationMessageShown() const { return m_fluctuationMessageShown; }
    bool speedTestRunning() const { return m_speedTestRunning; }
    bool internetCheckRunning() const { return m_internetCheckRunning; }
    bool speedCheckTimerActive() const;
    QList<qint64> apiResponseTimes() const { return m_apiResponseTimes; }

Q_SIGNALS:
    // The unstable-network snackbar: at the bottom of the window, for `durationMs`.
    void snackbarRequested(const QString &title, const QString &message, const QColor &background,
                           const QColor &foreground, int durationMs);
    // Show / close the no-internet dialog opened as dialog route `dialogId` of the navigator. A close request
    // always names the dialog this controller opened, never whatever dialog is on top.
    void noInternetDialogRequested(int dialogId);
    void noInternetDialogCloseRequested(int dialogId);

private:
    struct ProbeJoin;

    QCoro::Task<> finishStartup();
    QCoro::Task<> checkConnectivityAfterStartup();
    QCoro::Task<> updateConnectionStatus(QString kind);
    QCoro::Task<InternetConnectivityResult> hasInternetConnection();
    QCoro::Task<InternetConnectivityResult> runInternetProbe();
    void handleNoInternetState();
    void showNoInternetDialog();
    void closeNoInternetDialog();
    bool checkForFluctuatingInternet();
    void showFluctuationMessageIfNeeded();
    void startPeriodicSpeedCheck();
    void cancelSpeedCheckTimer();
    QCoro::Task<> checkNetworkSpeed();
    void showSlowInternetSnackbar(bool isVerySlow);
    void hideSlowInternetSnackbar();

    std::unique_ptr<ConnectivitySource> m_connectivity;
    NetworkMonitorSettings m_settings;
    Navigator *m_navigator;
    QNetworkAccessManager *m_http; // probes and speed tests only

    bool m_initialized = false;
    bool m_startupGrace = true;
    bool m_internetDown = false;
    bool m_isSlowConnection = false;
    bool m_fluctuationMessageShown = false;
    bool m_speedTestRunning = false;
    bool m_noInternetDialogShown = false;
    bool m_slowBannerShown = false;
    bool m_internetCheckRunning = false;
    int m_noInternetDialogId = 0; // the dialog route this controller opened, 0 when none
    QPointer<Timer> m_speedCheckTimer;
    QList<QDateTime> m_connectivityChangeTimes;
    std::optional<QDateTime> m_lastFluctuationMessageAt;
    QList<qint64> m_apiResponseTimes;

    // Callers that arrived while a probe was running; resumed with its result.
    std::vector<std::coroutine_handle<>> m_probeWaiters;
    InternetConnectivityResult m_lastProbeResult;
};
