/*
 * Brings the process up before the window and then ties the running engine and window to the error
 * log and the printers. performStartup() sets up logging first, then awaits init() and registers
 * the network controller, each behind its own try. init() works in dependency order: boxes,
 * preferences, session, store database, controllers, cart settings. The database and cart steps
 * come in through hooks(), and g_databaseReady records whether the database opened.
 */
#include "app/Startup.h"

#include "app/Composition.h"

#include "net/DeviceIdentity.h"
#include "core/BoxStore.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "net/SocketController.h"
#include "ui/Utils.h"
#include "net/ErrorLogger.h"
#include "net/SessionManager.h"

#include <QDebug>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QQuickWindow>

#include "net/NetworkController.h"

namespace startup {

namespace {
// Reset on each run of init() that gets as far as the database step, and true only after
// openStoreDatabase has finished without throwing. With no store selected it stays false.
bool g_databaseReady = false;

// Swallows whatever the logger throws, so a trace entry cannot stop the sequence it describes.
void marker(const QString &message, const QString &context)
{
    try {
        ErrorLogger::logError(message, {}, context);
    } catch (...) {
    }
}

// The match is a case-sensitive substring search. "performLayout" needs its own entry because
// "layout" does not match its capital L, and a text with "Layout" alone is not counted.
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

void dependencyInjection()
{
    // Already registered (permanent) by init; a later request changes nothing.
    Registry::instance().put(std::make_unique<NetworkController>(), true);
}
} // namespace


const QStringList &startupBoxes()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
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
    // What follows needs the preferences, so a failure ends init() here without an exception: no
    // session, database or controllers are set up, and performStartup() goes on to dependency
    // injection.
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
        // The locator keeps ownership of a session it already holds. The empty deleter stops this
        // shared_ptr, and the copy given to the Registry, from deleting it a second time.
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
            // An inner try of its own, so a database that does not open is logged and the
            // controllers are still registered. A missing hook is thrown as an error to take that
            // same path.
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

    kiravo::registerStartupControllers();

    // Runs after the controllers are registered and only with an open database; a failure is
    // logged and start-up goes on without the settings.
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
    // The handler must convert to a plain function pointer and so cannot capture, which is why
    // previous is static. Passing each message on keeps the normal output. Install it once per
    // process: a second install would get this same handler back as previous, and it would call
    // itself.
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &ctx, const QString &msg) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            ErrorLogger::logError(msg, {}, QStringLiteral("Uncaught Platform Error"));
        if (previous)
            previous(type, ctx, msg);
    });
    marker(QStringLiteral("Before RUN APP"), QStringLiteral("Before RUN APP"));
    // Kept apart from the next try, so the network controller is registered even when init()
    // throws.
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
            // A valid location reads like "qrc:/Main.qml:42", the file and then the line.
            const QString chain = error.url().isValid() ? error.url().toString() + ":" + QString::number(error.line())
                                                        : QStringLiteral("Unavailable");
            const bool render = isRenderError(text);
            // These lines are warnings, which the message handler from performStartup() does not
            // log, so the error reaches the log through the explicit call below and not twice.
            qWarning().noquote() << "══╡ QML FRAMEWORK ERROR ╞══";
            qWarning().noquote() << "• Exception: " + text;
            qWarning().noquote() << "• Widget Chain: " + chain;
            qWarning().noquote() << "• StackTrace:\nNo stack trace"; // a QML error carries no stack
            // The try sits inside the loop, so an entry that cannot be logged does not drop the
            // errors after it.
            try {
                ErrorLogger::logError(text, {}, QStringLiteral("Qt Framework Error"),
                                      {{"IsRenderError", render ? "true" : "false"},
                                       {"WidgetChain", chain},
                                       {"Library", "QtQml"},
                                       {"Silent", "false"}});
            } catch (const std::exception &e) {
                qWarning().noquote() << "❌ Framework error logging failed: " + QString::fromUtf8(e.what());
                qWarning().noquote() << "StackTrace: ";
            }
            // A layout-type failure of a component being built: its own block and entry.
            if (render) {
                qWarning().noquote() << "🔥 [LAYOUT ERROR DETECTED]";
                qWarning().noquote() << "• Exception: " + text;
                qWarning().noquote() << "• Widget Chain: " + chain;
                qWarning().noquote() << "• StackTrace:\n";
                try {
                    ErrorLogger::logError(text, {}, QStringLiteral("Render/Layout Error"), {{"WidgetChain", chain}});
                } catch (const std::exception &e) {
                    qWarning().noquote() << "❌ Layout error logging failed: " + QString::fromUtf8(e.what());
                }
            }
        }
    });
}

void watchWindow(QQuickWindow *window)
{
    if (!window)
        return;
    // Captures nothing, so both connections can hold a copy. Exceptions are caught here because
    // they must not escape into Qt's signal delivery.
    auto onPause = [] {
        qInfo().noquote() << "Reconnecting printer on app pause";
        try {
            if (hooks().connectAllPrinters)
                hooks().connectAllPrinters();
        } catch (const std::exception &e) {
            ErrorLogger::logPrinterError(QString::fromUtf8(e.what()));
        }
    };
    // window is the context object, so Qt drops the connection when the window is destroyed,
    // although qApp lives on.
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
