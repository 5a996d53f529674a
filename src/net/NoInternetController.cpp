/*
 * Runs the dialog's wait as two coroutines over one connectivity subscription, a stored success
 * callback and the isRetrying flag. The button and the listener both end in retryInitialization(),
 * where the flag admits one run at a time. Both coroutines hold a QPointer to the controller,
 * since it may be destroyed while they are suspended.
 */
#include "net/NoInternetController.h"

#include "core/Clock.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "net/NetworkController.h"

#include <QDebug>
#include <stdexcept>

namespace {
void trace(const QString &line)
{
    qInfo().noquote() << QStringLiteral("🔄 [NoInternet] ") + line;
}
} // namespace

NoInternetController::NoInternetController(RetryFn retry, SourceFn source, Navigator *navigator, QObject *parent)
    : QObject(parent)
    , m_retry(std::move(retry))
    , m_source(std::move(source))
    , m_navigator(navigator ? navigator : &Navigator::instance())
{
}

NoInternetController::~NoInternetController()
{
    cancelSubscription();
}

void NoInternetController::show(std::function<void()> onSuccess)
{
    m_onSuccess = std::move(onSuccess);
    // The flag is still true after an earlier success; without this reset a reopened dialog would
    // ignore every retry.
    setIsRetrying(false);
    startConnectivityListener();
    Q_EMIT dialogRequested();
}

void NoInternetController::dismiss()
{
    cancelSubscription();
}

void NoInternetController::startConnectivityListener()
{
    // Dropping the old connection first keeps repeated show() calls from stacking listeners that
    // would each react to one change.
    cancelSubscription();
    ConnectivitySource *source = nullptr;
    // An injected source wins even when it returns null; the registry is then not asked, and only
    // the button retries.
    if (m_source)
        source = m_source();
    else if (auto *network = Registry::instance().tryFind<NetworkController>())
        source = network->connectivity();
    if (!source)
        return;
    m_subscription = connect(source, &ConnectivitySource::connectivityChanged, this, [this](const QStringList &kinds) {
        // ["none"] is ignored, while ["wifi"] starts a retry unless one is already running.
        if (kinds.contains(QStringLiteral("none")) || isRetrying())
            return;
        qInfo().noquote() << QStringLiteral("🌐 Internet restored, auto-retrying...");
        retry();
    });
}

void NoInternetController::cancelSubscription()
{
    if (m_subscription)
        disconnect(m_subscription);
    // The empty handle is what makes listening() report false.
    m_subscription = {};
}

void NoInternetController::retry()
{
    retryInitialization();
}

QCoro::Task<> NoInternetController::retryInitialization()
{
    if (isRetrying())
        co_return;
    QPointer<NoInternetController> self(this);
    trace(QStringLiteral("Starting retry initialization..."));
    // Set before the first suspension, so a second press or a connectivity change during the wait
    // returns at the check above.
    setIsRetrying(true);
    try {
        bool ok = false;
        if (m_retry)
            ok = co_await m_retry();
        // The controller may have gone during the await, so no member may be touched before this
        // check.
        if (!self)
            co_return;
        trace(QStringLiteral("Retry result: %1").arg(ok ? QStringLiteral("true") : QStringLiteral("false")));
        if (!ok) {
            qInfo().noquote() << QStringLiteral("❌ [NoInternet] Retry returned false");
            setIsRetrying(false);
            co_return;
        }
        qInfo().noquote() << QStringLiteral("✅ [NoInternet] Initialization successful!");
        cancelSubscription();
        trace(QStringLiteral("Closing the dialog"));
        Q_EMIT closeRequested();
        trace(QStringLiteral("Waiting 150 ms"));
        co_await Clock::sleep(kCloseDelayMs);
        if (!self)
            co_return;
        // Moving the callback out first limits it to one call and keeps it alive should it destroy
        // this controller. An empty one raises into the handler below, which clears the flag.
        auto onSuccess = std::exchange(m_onSuccess, nullptr);
        if (!onSuccess)
            throw std::runtime_error("no success callback");
        trace(QStringLiteral("Calling onSuccess"));
        onSuccess();
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("❌ [NoInternet] Retry failed with error: ") + QString::fromUtf8(e.what());
        if (self)
            self->setIsRetrying(false);
    } catch (...) {
        qWarning().noquote() << QStringLiteral("❌ [NoInternet] Retry failed with error: unknown error");
        if (self)
            self->setIsRetrying(false);
    }
}

void NoInternetController::restart()
{
    restartApplication();
}

QCoro::Task<> NoInternetController::restartApplication()
{
    QPointer<NoInternetController> self(this);
    trace(QStringLiteral("Restart button pressed"));
    cancelSubscription();
    // A retry still in flight then finds no callback to hand over to.
    m_onSuccess = nullptr;
    trace(QStringLiteral("Closing the dialog"));
    Q_EMIT closeRequested();
    co_await Clock::sleep(kCloseDelayMs);
    if (!self)
        co_return;
    try {
        m_navigator->offAllNamed(kSplashRoute);
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("❌ [NoInternet] Restart failed: ") + QString::fromUtf8(e.what());
    }
}
