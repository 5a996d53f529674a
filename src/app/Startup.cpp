#include "app/Startup.h"

#include "app/AppStoreServices.h"
#include "app/DeviceIdentity.h"
#include "auth/AuthRoutes.h"
#include "catalog/HSNController.h"
#include "catalog/InventoryRepo.h"
#include "core/BoxStore.h"
#include "core/ControllerProviders.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "i18n/LanguageSelectionController.h"
#include "i18n/LocalString.h"
#include "net/BaseService.h"
#include "orders/OrderController.h"
#include "db/StoreDatabaseServices.h"
#include "app/AppLiveServices.h"
#include "live/LiveHandlers.h"
#include "net/SocketController.h"
#include "ui/DateRangeController.h"
#include "ui/DownloadController.h"
#include "ui/Utils.h"
#include "net/ErrorLogger.h"
#include "net/SessionManager.h"
#include "shell/HomeController.h"
#include "shell/UpdateAnnouncement.h"
#include "store/StoreController.h"
#include "notify/NotificationController.h"

#include <QDebug>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QQuickWindow>

#if __has_include("net/NetworkController.h")
#include "net/NetworkBannerController.h"
#include "net/NetworkController.h"
#include "net/NoInternetController.h"
#define KIRAVO_HAVE_NETWORK_CONTROLLER 1
#endif

namespace startup {

namespace {
bool g_databaseReady = false;

void marker(const QString &message, const QString &context)
{
    try {
        ErrorLogger::logError(message, {}, context);
    } catch (...) {
    }
}

bool isRenderError(const QString &text)
{
    for (const char *word : {"Render", "Sliver", "layout", "BoxConstraints", "performLayout", "RenderFlex"})
        if (text.contains(QLatin1String(word)))
            return true;
    return false;
}

void openBoxes()
{
    for (const QString &name : startupBoxes())
        BoxStore::instance().open(name);
}

void registerControllers()
{
    Registry &r = Registry::instance();
    // The HTTP service (lazy).
    r.lazyPut<BaseService>([] { return new BaseService; });
    // The selected store, before any screen opens.
    r.put(std::make_unique<StoreController>(), true);
    installStoreServices();
    // Sign-in (lazy) and the store context of the staff and location features.
    AuthRoutes::install();
    // The shells' controllers live for the whole process.
    r.put(std::make_unique<HomeController>(), true);
    r.put(std::make_unique<UpdateAnnouncement>(), true);
    // The catalogue's REST repository (for the whole run) and the HSN/GST look-up (built on first use).
    r.put(std::make_unique<InventoryRepo>(), true);
    r.lazyPut<HSNController>([] { return new HSNController; }, true);
    // Features' registrations in the start-up order (cart, inventory), then the orders.
    ControllerProvider::run(startup_order::Home + 1, startup_order::Order);
    if (hooks().registerControllers)
        hooks().registerControllers();
    // The order lists and sales figures.
    if (auto *orders = r.put(std::make_unique<OrderController>(std::make_shared<StoreOrderServices>()), true))
        orders->onInit();
    // Printing, invoice settings, discounts.
    ControllerProvider::run(startup_order::Order, startup_order::Socket);
    // Every live-event controller (the shell builds a new one after sign-out) gets the notification,
    // purchase-bill and milk handlers; the features they call record their calls until they exist.
    SocketController::setSetupHook(
        [](SocketController &live) { installLiveHandlers(live, std::make_shared<AppLiveServices>()); });
    r.put(std::make_unique<SocketController>(), true);
    r.put(std::make_unique<DateRangeController>());
    r.lazyPut<NotificationController>([] { return new NotificationController; });
    r.put(std::make_unique<DownloadController>());
    r.put(std::make_unique<LanguageSelectionController>());
    // The translation tables: the process-wide instance, shared with the registry.
    r.putShared(std::shared_ptr<LocalString>(&LocalString::instance(), [](LocalString *) {}));
#ifdef KIRAVO_HAVE_NETWORK_CONTROLLER
    r.put(std::make_unique<NetworkBannerController>());
    r.put(std::make_unique<NetworkController>());
    r.put(std::make_unique<NoInternetController>());
    BaseService::setResponseTimeSink(&NetworkController::reportApiResponseTime);
    // The live channel tries again whenever a connection comes back.
    if (auto *network = r.tryFind<NetworkController>(); network && network->connectivity()) {
        QObject::connect(network->connectivity(), &ConnectivitySource::connectivityChanged, network,
                         [](const QStringList &kinds) {
                             if (kinds.isEmpty())
                                 return;
                             if (auto *live = Registry::instance().tryFind<SocketController>())
                                 live->onConnectivityRestored();
                         });
    }
#endif
    // Sync status, add-ons, keyboard, help and support, appointments, marketplace and later ones.
    ControllerProvider::run(startup_order::Network + 1, startup_order::Late + 1);
}

void dependencyInjection()
{
#ifdef KIRAVO_HAVE_NETWORK_CONTROLLER
    // Already registered plainly by init; a later permanent request changes nothing.
    Registry::instance().put(std::make_unique<NetworkController>(), true);
#endif
}
} // namespace

Hooks &hooks()
{
    static Hooks h;
    return h;
}

const QStringList &startupBoxes()
{
    static const QStringList boxes{QStringLiteral("categoryCache"), QStringLiteral("priceCategoryCache"),
                                   QStringLiteral("invoiceSetting")};
    return boxes;
}

bool databaseReady() { return g_databaseReady; }

QCoro::Task<> init()
{
    marker(QStringLiteral("Inside Init Entry 1"), QStringLiteral("Init"));
    openBoxes();

    std::shared_ptr<Preferences> prefs;
    try {
        prefs = Preferences::sharedPtr();
        Registry::instance().putShared(prefs);
    } catch (const std::exception &e) {
        ErrorLogger::logError(QStringLiteral("SharedPreferences init failed: ") + QString::fromUtf8(e.what()), {},
                              QStringLiteral("SharedPreferences init"));
        co_return;
    }
    marker(QStringLiteral("Inside Init Entry"), QStringLiteral("Inside Init Entry"));

    // Session: the plain locator holds the store and the session manager for some bindings.
    ServiceLocator &locator = ServiceLocator::instance();
    if (!locator.has<Preferences>())
        locator.putIfAbsent(prefs);
    std::shared_ptr<SessionManager> session;
    if (locator.has<SessionManager>()) {
        session = std::shared_ptr<SessionManager>(locator.get<SessionManager>(), [](SessionManager *) {});
    } else {
        session = std::make_shared<SessionManager>();
        locator.putIfAbsent(session);
    }
    Registry::instance().putShared(session, true);

    // The store database before the controllers.
    g_databaseReady = false;
    try {
        const QString storeId = session->getSelectedStoreId().value_or(QString());
        if (!storeId.isEmpty()) {
            qInfo().noquote() << "🔄 User already logged in, initializing database before controllers...";
            try {
                if (!hooks().openStoreDatabase)
                    throw std::runtime_error("store database service not available");
                co_await hooks().openStoreDatabase(storeId);
                qInfo().noquote() << "✅ Database initialized before controller registration";
                g_databaseReady = true;
            } catch (const std::exception &e) {
                qInfo().noquote() << "⚠️ Failed to initialize database during app init: " + QString::fromUtf8(e.what());
                qInfo().noquote() << "ℹ️ Database will be initialized after login";
            }
        } else {
            qInfo().noquote() << "ℹ️ User not logged in, database initialization deferred until after login";
        }
    } catch (const std::exception &e) {
        qInfo().noquote() << "⚠️ Error checking login status: " + QString::fromUtf8(e.what());
        qInfo().noquote() << "ℹ️ Database initialization deferred until after login";
    }

    installSocketSignOutStep();
    Utils::installSignOutStep();
    registerControllers();

    if (g_databaseReady && hooks().loadCartSettings) {
        try {
            co_await hooks().loadCartSettings();
            qInfo().noquote() << "✅ Cart settings loaded into HomeController during app init";
        } catch (const std::exception &e) {
            qInfo().noquote() << "⚠️ Failed to load cart settings during app init: " + QString::fromUtf8(e.what());
        }
    }
    qInfo().noquote() << "Initializing platform services for desktop/web";
}

QCoro::Task<> performStartup()
{
    try {
        ErrorLogger::initialize();
    } catch (const std::exception &e) {
        qInfo().noquote() << "❌ Error initializing ErrorLogger: " + QString::fromUtf8(e.what());
    }
    // Platform errors: critical and fatal messages of the runtime go to the error log too.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &ctx, const QString &msg) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            ErrorLogger::logError(msg, {}, QStringLiteral("Uncaught Platform Error"));
        if (previous)
            previous(type, ctx, msg);
    });
    marker(QStringLiteral("Before RUN APP"), QStringLiteral("Before RUN APP"));
    try {
        co_await init();
    } catch (const std::exception &e) {
        ErrorLogger::logError(e, {}, QStringLiteral("Initialization Error"));
    }
    try {
        dependencyInjection();
    } catch (const std::exception &e) {
        ErrorLogger::logError(e, {}, QStringLiteral("Dependency Injection Error"));
    }
    marker(QStringLiteral("After init"), QStringLiteral("After init"));
}

void watchEngine(QQmlApplicationEngine &engine)
{
    QObject::connect(&engine, &QQmlEngine::warnings, &engine, [](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors) {
            const QString text = error.description();
            const QString chain = error.url().isValid() ? error.url().toString() + ":" + QString::number(error.line())
                                                        : QStringLiteral("Unavailable");
            const bool render = isRenderError(text);
            qWarning().noquote() << "══╡ QML FRAMEWORK ERROR ╞══";
            qWarning().noquote() << "• Exception: " + text;
            qWarning().noquote() << "• Widget Chain: " + chain;
            ErrorLogger::logError(text, {}, QStringLiteral("Qt Framework Error"),
                                  {{"IsRenderError", render ? "true" : "false"},
                                   {"WidgetChain", chain},
                                   {"Library", "QtQml"},
                                   {"Silent", "false"}});
        }
    });
}

void watchWindow(QQuickWindow *window)
{
    if (!window)
        return;
    auto onPause = [] {
        qInfo().noquote() << "Reconnecting printer on app pause";
        try {
            if (hooks().connectAllPrinters)
                hooks().connectAllPrinters();
        } catch (const std::exception &e) {
            ErrorLogger::logPrinterError(QString::fromUtf8(e.what()));
        }
    };
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, window, [onPause](Qt::ApplicationState state) {
        if (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden)
            onPause();
    });
    QObject::connect(window, &QWindow::windowStateChanged, window, [onPause](Qt::WindowState state) {
        if (state == Qt::WindowMinimized)
            onPause();
    });
}

} // namespace startup
