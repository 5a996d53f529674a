#include "app/Application.h"

#include "app/DeviceIdentity.h"
#include "app/PageRoutes.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "net/ErrorLogger.h"
#include "net/SessionExpiry.h"
#include "net/SessionManager.h"

#include <QApplication>
#include <QDebug>
#include <QQmlContext>
#include <QQuickWindow>
#include <QScreen>

extern void qml_register_types_Kiravo();

namespace kiravo {

void registerQmlModule()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    qml_register_types_Kiravo();
    qmlRegisterSingletonInstance("Kiravo", 1, 0, "Navigator", &Navigator::instance());
    qmlRegisterSingletonInstance("Kiravo", 1, 0, "Registry", &Registry::instance());
    qmlRegisterSingletonInstance("Kiravo", 1, 0, "TavoConfig", &TavoConfig::instance());
    qmlRegisterSingletonInstance("Kiravo", 1, 0, "Toasts", &ToastBus::instance());
    qmlRegisterSingletonInstance("Kiravo", 1, 0, "SessionExpiry", &SessionExpiry::instance());
}

void initializeServices()
{
    ErrorLogger::initialize();
    try {
        Preferences &prefs = Preferences::shared();
        ServiceLocator &locator = ServiceLocator::instance();
        locator.putIfAbsent(std::shared_ptr<Preferences>(&prefs, [](Preferences *) {}));
        if (!locator.has<SessionManager>())
            locator.putIfAbsent(std::make_shared<SessionManager>());
        Registry::instance().put<SessionManager>(std::make_unique<SessionManager>(), true);
    } catch (const std::exception &e) {
        ErrorLogger::logError(QStringLiteral("SharedPreferences: ") + QString::fromUtf8(e.what()), {},
                              QStringLiteral("SharedPreferences"));
    }
    Navigator::instance().setRoutes(PageRoutes::getPageRoutes());
}

std::unique_ptr<QQmlApplicationEngine> createMainWindow()
{
    registerQmlModule();
    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath(QStringLiteral("qrc:/"));
    engine->load(QUrl(QStringLiteral("qrc:/Kiravo/app/qml/Main.qml")));
    if (engine->rootObjects().isEmpty())
        return nullptr;
    return engine;
}

QQuickWindow *mainWindow(QQmlApplicationEngine &engine)
{
    return engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
}

void showMainWindow(QQuickWindow *window)
{
    if (!window)
        return;
    try {
        window->setWindowState(Qt::WindowNoState);
        if (QScreen *screen = window->screen()) {
            const QRect area = screen->availableGeometry();
            window->setPosition(area.center() - QPoint(window->width() / 2, window->height() / 2));
        }
        window->setTitle(QStringLiteral("Kiravo"));
        window->showMaximized();
        window->requestActivate();
    } catch (const std::exception &e) {
        ErrorLogger::logError(QString::fromUtf8(e.what()), {}, QStringLiteral("Windows window configuration error"));
    }
    if (Navigator::instance().depth() == 0)
        Navigator::instance().offAll(PageRoutes::kSplash);
    // The device identity is written once, after the first frame.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(window, &QQuickWindow::frameSwapped, window, [once] {
        QObject::disconnect(*once);
        qInfo().noquote() << "Platform initialization (delayed)";
        device::initPlatformState();
    });
}

int runApplication(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kiravo"));
    QApplication::setApplicationName(QStringLiteral("Kiravo"));
    QApplication::setApplicationVersion(TavoConfig::kAppVersion);
    initializeServices();
    auto engine = createMainWindow();
    if (!engine) {
        ErrorLogger::logError(QStringLiteral("The main window could not be built"), {}, QStringLiteral("runApp() Crash"));
        return 1;
    }
    showMainWindow(mainWindow(*engine));
    return app.exec();
}

} // namespace kiravo
