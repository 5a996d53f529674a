/*
 * Drives the splash from start() to the page that follows it, as a chain of coroutines over the
 * process-wide callbacks in SplashServices. start() arms the timer for decide() and may run
 * prepareAhead() beside it; the two meet in initializeAndNavigate(), which waits for storePrepared
 * or, with no early run, calls prepareStore() itself. The m_ahead members carry the early result
 * across, while m_waitOver and m_wantLoading hold back its loading flag. The later catch-up with
 * the server lives in free functions, because it needs no controller.
 */
#include "app/SplashController.h"

#include "app/PageRoutes.h"
#include "core/Clock.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/StartupTrace.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/ErrorLogger.h"
#include "net/SessionManager.h"
#include "ui/Theme.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QPointer>
#include <QDebug>
#include <utility>

namespace {
// Starts false and follows the stored setting only once startScreenLock() has read it; the setter
// changes this copy and leaves the preference as it is.
bool g_screenLock = false;

QString what(const std::exception &e) { return QString::fromUtf8(e.what()); }

// The window's real width (the theme follows every resize), unless a service gives one.
// The decision goes on while its screen stands and the session it started with lasts (a request answered
// "session expired" clears the token and asks to sign in again).
bool stopped(const QPointer<SplashController> &self)
{
    // self is tested first, and a missing token counts the same as an empty one. Callers ask again
    // after a co_await, since both the screen and the session can go while a step is suspended.
    return !self || SessionManager().getToken().value_or(QString()).isEmpty();
}

// The reference data the start reads when the server answers; each failure leaves the stored copy.
QCoro::Task<> refreshReferenceData(QString storeId)
{
    // One try holds the four calls, so the first that throws skips those after it: if refreshGst
    // fails, neither category list is refreshed. The exception ends here, which lets catchUp() go
    // on to the pull and the queue. storeId is taken by value because the coroutine frame must own
    // it across the suspensions.
    SplashServices &s = SplashController::services();
    try {
        if (s.syncMasterData)
            co_await s.syncMasterData(storeId);
        if (s.refreshGst)
            co_await s.refreshGst();
        if (s.refreshPriceCategories)
            co_await s.refreshPriceCategories();
        if (s.refreshAddonCategories)
            co_await s.refreshAddonCategories();
    } catch (const std::exception &e) {
        qInfo().noquote() << "⚠️ [SplashScreen] Master data sync failed (non-blocking): " + what(e);
    }
}

// May run long after the splash has gone, so it works from the services and the session alone. The
// token is tested before the store list is read and again after, as that request may be the one
// that ends the session.
QCoro::Task<> catchUp()
{
    SplashServices &s = SplashController::services();
    if (SessionManager().getToken().value_or(QString()).isEmpty())
        co_return;
    try {
        if (s.initializeStores)
            co_await s.initializeStores();
    } catch (const std::exception &e) {
        qInfo().noquote() << "⚠️ [SplashScreen] The store list was not read again: " + what(e);
    }
    if (SessionManager().getToken().value_or(QString()).isEmpty())
        co_return;
    // While the list is still the stored one, a new wait is registered and nothing is pulled or
    // pushed. If the first answer leaves the stored list and the second brings a new one, the pull
    // and the queue run once, after the second.
    if (s.storesFromStoredList && s.storesFromStoredList()) {
        SplashController::catchUpWhenServerAnswers();
        co_return;
    }
    qInfo().noquote() << "✅ [SplashScreen] The server answers: the store list read again, catching up";
    const QString storeId = SessionManager().getSelectedStoreId().value_or(QString());
    if (!storeId.isEmpty())
        co_await refreshReferenceData(storeId);
    if (s.pullInBackground)
        s.pullInBackground();
    if (s.pushQueue)
        s.pushQueue();
}

// Without a windowWidth service the width comes from the theme: a ratio of 1.5 gives one and a
// half times kDesignWidth.
double rootWidth()
{
    const SplashServices &s = SplashController::services();
    return s.windowWidth ? s.windowWidth() : Theme::instance().widthRatio() * Theme::kDesignWidth;
}
} // namespace

bool SplashController::screenLockEnabled() { return g_screenLock; }

void SplashController::catchUpWhenServerAnswers()
{
    // qApp is the context, not a controller, so the task is still followed after the splash is
    // deleted. With no whenServerAnswers service the call does nothing.
    if (services().whenServerAnswers)
        services().whenServerAnswers([] { QCoro::connect(catchUp(), qApp, [] {}); });
}
void SplashController::setScreenLockEnabled(bool enabled) { g_screenLock = enabled; }

SplashController::SplashController(QObject *parent) : QObject(parent) {}

void SplashController::start()
{
    ErrorLogger::logError(QStringLiteral("Splash Screen Init code"), {}, QStringLiteral("splash init"));
    Clock::singleShot(2000, this, [this] {
        QCoro::connect(decide(), this, [] {});
    });
    if (takesTheStorePath()) {
        // Set before the call because a QCoro task starts at once and may reach Done before it
        // returns; set afterwards, Running would overwrite Done and initializeAndNavigate() would
        // wait for a signal already sent.
        m_ahead = Ahead::Running;
        QCoro::connect(prepareAhead(), this, [] {});
    }
    ErrorLogger::logError(QStringLiteral("Splash Screen Init code, delay ke baad"), {},
                          QStringLiteral("Splash init ke baad"));
}

bool SplashController::takesTheStorePath()
{
    try {
        Preferences &prefs = Preferences::shared();
        return !prefs.getBool(QStringLiteral("ENABLE_LOCK")).value_or(false)
               && !prefs.getString(prefkey::token).value_or(QString()).isEmpty()
               && prefs.getBool(prefkey::haveAnyStore).value_or(false);
    } catch (const std::exception &) {
        return false; // the decision reports the unreadable preferences itself
    }
}

QCoro::Task<> SplashController::prepareAhead()
{
    const QPointer<SplashController> self(this);
    bool goesOn = false;
    // Nothing awaits this task, so an exception is kept here for initializeAndNavigate() to
    // rethrow under its own handlers. The members are written before storePrepared is emitted,
    // since the coroutine waiting for it reads them when it resumes.
    std::exception_ptr failure;
    try {
        // The user type the decision reads from the preferences, before the store list may give the store's own.
        TavoConfig::instance().setUserType(
            Preferences::shared().getString(QStringLiteral("USER_TYPE")).value_or(QString()));
        goesOn = co_await prepareStore();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_aheadGoesOn = goesOn;
    m_aheadFailure = failure;
    m_ahead = Ahead::Done;
    startuptrace::mark("store prepared");
    Q_EMIT storePrepared();
}

void SplashController::showLoading(bool on)
{
    // During the wait a call is only remembered: showLoading(true) at 0.5 s leaves loading false
    // and m_wantLoading true, and initializeAndNavigate() applies it after 2 s if the preparation
    // is still running. Later calls take effect at once.
    m_wantLoading = on;
    if (m_waitOver)
        setLoading(on);
}

void SplashController::retryUnlock()
{
    // decide() clears locked before it first suspends, so a second request while the
    // authentication is open finds it false and starts nothing.
    if (locked())
        QCoro::connect(decide(), this, [] {});
}

QCoro::Task<bool> SplashController::startScreenLock()
{
    const bool enabled = Preferences::shared().getBool(QStringLiteral("ENABLE_LOCK")).value_or(false);
    g_screenLock = enabled;
    if (!enabled)
        co_return true;
    // The lock is on: only a passed check opens the app; no method, a cancel or a failure keep it shut.
    if (!services().authenticate) {
        ToastBus::show(kLockUnavailable);
        co_return false;
    }
    try {
        // The language in force: kLockReason is the English text of "auth_to_show_acc_bal".
        const QString reason = LocalString::instance().text(QStringLiteral("auth_to_show_acc_bal"));
        // The argument built before the await: GCC 12 mishandles temporaries inside a co_await expression.
        const QString asked = reason == QLatin1String("auth_to_show_acc_bal") ? kLockReason : reason;
        co_return co_await services().authenticate(asked);
    } catch (const DeviceAuthError &e) {
        qInfo().noquote() << "Failed to authenticate" << e.what();
        if (e.code == QLatin1String("NotAvailable"))
            ToastBus::show(kLockUnavailable);
        co_return false;
    }
}

QCoro::Task<> SplashController::decide()
{
    startuptrace::mark("splash wait over");
    m_waitOver = true;
    std::shared_ptr<Preferences> prefs;
    try {
        prefs = Preferences::sharedPtr();
    } catch (const std::exception &e) {
        ErrorLogger::logError(QStringLiteral("SharedPreferences"), {}, QStringLiteral("SharedPreferences"));
        co_return;
    }
    Registry::instance().putShared(prefs, true);
    Registry::instance().put(std::make_unique<SessionManager>(), true);

    setLocked(false);
    // The screen (and this controller with it) may be closed while a step waits, by a sign-out or a
    // session that ended: the decision then stops where it is.
    const QPointer<SplashController> self(this);
    const bool unlocked = co_await startScreenLock();
    if (!self)
        co_return;
    if (!unlocked) {
        ToastBus::show(kLockRefused);
        setLocked(true);
        Q_EMIT decided(QStringLiteral("locked"));
        co_return;
    }
    Registry::instance().put(std::make_unique<SessionManager>(), true);
    // The keys are read after the lock check, which may have waited long. What start() saw in them
    // is not reused, so a token removed meanwhile leads to sign-in even if a preparation was
    // begun.
    const QString token = prefs->getString(prefkey::token).value_or(QString());
    const bool haveAnyStore = prefs->getBool(prefkey::haveAnyStore).value_or(false);
    const QString userType = prefs->getString(QStringLiteral("USER_TYPE")).value_or(QString());
    // A preparation beside the wait set it from the same key and may have taken the store's own since.
    if (m_ahead == Ahead::None)
        TavoConfig::instance().setUserType(userType);
    qInfo().noquote() << "haveAnyStore:" << haveAnyStore << "userType:" << userType
                      << "hasToken:" << !token.isEmpty();

    if (token.isEmpty()) {
        ErrorLogger::logError(QStringLiteral("PhoneScreen"), {}, QStringLiteral("PhoneScreen splash screen"));
        // Opened on top of the splash, without the route's binding.
        Navigator::instance().toNamed(QStringLiteral("/phoneScreen"), {}, false);
        startuptrace::markFrame("sign-in screen drawn");
        Q_EMIT decided(QStringLiteral("/phoneScreen"));
    } else if (haveAnyStore) {
        co_await initializeAndNavigate();
    } else {
        Navigator::instance().offAll(QStringLiteral("/storeSignup1"));
        Q_EMIT decided(QStringLiteral("/storeSignup1"));
    }
}

QCoro::Task<bool> SplashController::prepareStore()
{
    SplashServices &s = services();
    const QPointer<SplashController> self(this);
    showLoading(true);
    // Of the services, this is the one whose absence fails prepareStore(). The throw is a plain
    // runtime_error, so initializeAndNavigate() answers it with the sign-in page and not with the
    // no-internet dialog.
    if (!s.openDatabase)
        throw std::runtime_error("store database service not available");
    // The store's own steps, in order; each one given runs, and the decision stops after any of them.
    const struct
    {
        Seam<QCoro::Task<>()> SplashServices::*step;
        const char *done;
        const char *mark;
    } steps[] = {
        {&SplashServices::openDatabase, "✅ Database initialized in splash screen", "store database"},
        {&SplashServices::initializeSyncService, "✅ Sync services initialized in splash screen", "sync services"},
        {&SplashServices::loadCartSettings, "✅ Cart settings loaded into HomeController", "cart settings"},
    };
    // Each row points to a member of SplashServices, so a service is looked up when its turn
    // comes. A new row runs in the order written and gets the same stop check, log line and mark.
    for (const auto &step : steps) {
        if (const auto &run = s.*step.step)
            co_await run();
        if (stopped(self))
            co_return false;
        qInfo().noquote() << step.done;
        startuptrace::mark(step.mark);
    }
    if (s.registerCartSettingController)
        s.registerCartSettingController();
    if (s.initializeStores)
        co_await s.initializeStores();
    if (stopped(self))
        co_return false;
    m_offlineStart = s.storesFromStoredList && s.storesFromStoredList();
    if (m_offlineStart) {
        qInfo().noquote() << "📴 [SplashScreen] The server is out of reach: opening the stored store";
        // While the splash still waits, the notice is left to initializeAndNavigate();
        // m_offlineNoticeShown keeps it to one toast.
        if (m_waitOver) {
            m_offlineNoticeShown = true;
            ToastBus::show(LocalString::instance().text(QStringLiteral("offline_start")));
        }
    }
    if (s.startConnectivityListener) {
        s.startConnectivityListener([] {
            if (services().pushQueue)
                services().pushQueue();
        });
    }
    startuptrace::mark("stores");
    // A start from the stored list already counts as offline, so isOffline() is asked only
    // otherwise. With no isOffline service such a start counts as online and the queue is pushed.
    bool offline = m_offlineStart;
    if (!offline && s.isOffline)
        offline = co_await s.isOffline();
    if (stopped(self))
        co_return false;
    if (!offline && s.pushQueue)
        s.pushQueue();
    co_await checkAndSyncProductsOnFirstLaunch();
    if (stopped(self))
        co_return false;
    startuptrace::mark("catalogue check");
    co_return true;
}

QCoro::Task<> SplashController::initializeAndNavigate()
{
    SplashServices &s = services();
    const QPointer<SplashController> self(this);
    const bool ahead = m_ahead != Ahead::None;
    try {
        bool goesOn = false;
        if (ahead) {
            // Prepared beside the wait: what it still does shows as the store path's loading.
            if (m_ahead == Ahead::Running) {
                // The wait is over but the preparation is not: the flag held back so far is
                // applied, and the coroutine sleeps until storePrepared. In the Done state that
                // signal has already passed, so waiting for it would not end.
                setLoading(m_wantLoading);
                co_await qCoro(this, &SplashController::storePrepared);
            }
            if (!self)
                co_return;
            // exchange empties the member before the throw, so a failure is reported once; the
            // handlers below then treat it as if prepareStore() had thrown here.
            if (m_aheadFailure)
                std::rethrow_exception(std::exchange(m_aheadFailure, {}));
            // The preparation may have finished well before the timer, for instance at 0.4 s of
            // the 2 s, so the session is tested again.
            goesOn = m_aheadGoesOn && !stopped(self);
            if (goesOn && m_offlineStart && !std::exchange(m_offlineNoticeShown, true))
                ToastBus::show(LocalString::instance().text(QStringLiteral("offline_start")));
        } else {
            goesOn = co_await prepareStore();
        }
        if (!goesOn)
            co_return;
        PageRoutes::navigateToRootPage(rootWidth());
        // After an offline start the pull is left to catchUp(); otherwise it begins right away,
        // behind the root page.
        if (m_offlineStart)
            catchUpWhenServerAnswers();
        else if (s.pullInBackground)
            s.pullInBackground();
        startuptrace::mark("root page built");
        startuptrace::markFrame("root page drawn");
        if (self)
            Q_EMIT decided(Navigator::instance().currentRoute());
    } catch (const StoreInitializationException &e) {
        // This handler has to stay above the std::exception one, which would match the same object
        // and lead to sign-in. Here the dialog's callback closes it and opens the root page
        // without another run of prepareStore().
        ErrorLogger::logError("Store initialization failed: " + what(e), {},
                              QStringLiteral("splash_screen _initializeAndNavigate"));
        if (self)
            showLoading(false);
        if (s.showNoInternetDialog) {
            s.showNoInternetDialog([] {
                Navigator::instance().pop();
                PageRoutes::navigateToRootPage(rootWidth());
            });
        }
        if (self)
            Q_EMIT decided(QStringLiteral("noInternet"));
    } catch (const std::exception &e) {
        ErrorLogger::logError("Unexpected error initializing stores: " + what(e), {},
                              QStringLiteral("splash_screen _initializeAndNavigate"));
        ToastBus::show(kSomethingWrong);
        Navigator::instance().offAll(QStringLiteral("/phoneScreen"));
        if (self)
            Q_EMIT decided(QStringLiteral("/phoneScreen"));
    }
}

QCoro::Task<> SplashController::checkAndSyncProductsOnFirstLaunch()
{
    SplashServices &s = services();
    const QPointer<SplashController> self(this);
    // Two nested tries part the failures: one in the master data is logged and the product count
    // still runs, while one in the count or the first pull ends the check. Neither reaches the
    // caller as a std::exception, so the root page can open with an empty catalogue.
    try {
        qInfo().noquote() << "🔍 [SplashScreen] Checking if products exist in local DB...";
        const QString storeId = SessionManager().getSelectedStoreId().value_or(QString());
        if (storeId.isEmpty()) {
            qInfo().noquote() << "⚠️ [SplashScreen] No store ID found, skipping product sync check";
            showLoading(false);
            co_return;
        }
        try {
            bool offline = m_offlineStart;
            if (!offline && s.isOffline)
                offline = co_await s.isOffline();
            if (stopped(self))
                co_return;
            if (!offline && s.syncMasterData) {
                qInfo().noquote() << "📦 [SplashScreen] Syncing master data for offline product form...";
                co_await s.syncMasterData(storeId);
                if (stopped(self))
                    co_return;
                qInfo().noquote() << "✅ [SplashScreen] Master data synced";
                startuptrace::mark("master data");
                if (s.refreshGst)
                    co_await s.refreshGst();
                if (stopped(self))
                    co_return;
                if (s.refreshPriceCategories)
                    co_await s.refreshPriceCategories();
                if (stopped(self))
                    co_return;
                if (s.refreshAddonCategories)
                    co_await s.refreshAddonCategories();
                if (stopped(self))
                    co_return;
            }
        } catch (const std::exception &e) {
            qInfo().noquote() << "⚠️ [SplashScreen] Master data sync failed (non-blocking): " + what(e);
        }
        if (!s.productCount)
            throw std::runtime_error("LocalProductRepository not initialized. Call DatabaseService.initialize() first.");
        const int count = co_await s.productCount(storeId);
        if (stopped(self))
            co_return;
        qInfo().noquote() << "📊 [SplashScreen] Local DB product count: " + QString::number(count);
        // Stored products open the counter at once, whether or not a full pull of them completed (a pull the
        // app stopped in, a list page): the pull then runs behind the root page (`pullInBackground`). Only
        // an empty store waits here for its first pull.
        if (count != 0) {
            // No co_await inside ?: (GCC 12).
            bool whole = true;
            // whole changes the log text and nothing else. With 120 products stored and the pull
            // unfinished it is false, the line gains its suffix, and no product sync is awaited
            // here.
            if (s.fullPullCompleted)
                whole = co_await s.fullPullCompleted(storeId);
            if (stopped(self))
                co_return;
            qInfo().noquote() << "✅ [SplashScreen] Products found in local DB (" + QString::number(count) +
                                     " products)" + (whole ? QString() : QStringLiteral(", the pull finishes in the background"));
        } else {
            qInfo().noquote() << "🚀 [SplashScreen] No products in local DB - triggering automatic first-time sync...";
            showLoading(true);
            if (!s.syncProducts)
                throw std::runtime_error("ProductSyncService not initialized. Call DatabaseService.initialize() first.");
            const ProductSyncResult result = co_await s.syncProducts();
            if (stopped(self))
                co_return;
            if (result.success) {
                qInfo().noquote() << "✅ [SplashScreen] First-time sync completed: " + QString::number(result.count) +
                                         " products synced";
                // Each add-on step has its own catch, so a failure in the first does not keep the
                // second from running, and neither changes the outcome of the product sync.
                try {
                    if (s.syncAddons)
                        co_await s.syncAddons();
                } catch (...) {
                }
                try {
                    if (s.syncAddonCategories)
                        co_await s.syncAddonCategories();
                } catch (...) {
                }
            } else {
                qInfo().noquote() << "❌ [SplashScreen] First-time sync failed: " + result.message;
                qInfo().noquote()
                    << "⚠️ [SplashScreen] Sync failed, but continuing to app - cart screen will handle empty state";
            }
        }
    } catch (const std::exception &e) {
        qInfo().noquote() << "❌ [SplashScreen] Error in _checkAndSyncProductsOnFirstLaunch: " + what(e);
        qInfo().noquote() << "⚠️ [SplashScreen] Continuing to app despite sync error";
    }
    if (self)
        showLoading(false);
}
