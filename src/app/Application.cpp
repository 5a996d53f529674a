#include "app/Application.h"

#include "app/AppLiveServices.h"
#include "app/Composition.h"
#include "net/DeviceIdentity.h"
#include "app/PageRoutes.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "app/WakeLock.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/StartupTrace.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/ErrorLogger.h"
#include "net/SessionExpiry.h"
#include "net/SessionManager.h"
#include "notify/NotifySetup.h"
#include "start/StartRoutes.h"
#include "start/WebViewBackend.h"
#include "store/StoreController.h"
#include "ui/CursorBlink.h"
#include "db/CatalogueChanges.h"
#include "ui/HeapTrim.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QCoroTask>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFont>
#include <QQmlContext>
#include <QQuickWindow>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>
#include <algorithm>
#include <typeinfo>

extern void qml_register_types_Kiravo();

namespace kiravo {

namespace {
// Anything that escapes an event handler reaches the error log; the process keeps running.
class KiravoApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            ErrorLogger::logError(e, {}, QStringLiteral("Zone Guarded Error"));
        } catch (...) {
            ErrorLogger::logError(QStringLiteral("unknown error"), {}, QStringLiteral("Zone Guarded Error"));
        }
        return false;
    }
};
} // namespace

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
    qmlRegisterSingletonInstance("Kiravo", 1, 0, "Theme", &Theme::instance());
    qmlRegisterSingletonInstance("Kiravo", 1, 0, "StartupTrace", &startuptrace::Marks::instance());
    StartRoutes::registerQmlTypes();
}

// The window's start hook: the store list loads once without being awaited; a failure is logged like
// any other escaped error. Without a saved session there is nothing to fetch it with.
QCoro::Task<> loadStoresAtStart()
{
    try {
        if (!SessionManager().getToken().value_or(QString()).isEmpty())
            if (auto *store = Registry::instance().tryFind<StoreController>())
                co_await store->getStores();
    } catch (const std::exception &e) {
        ErrorLogger::logError(e, {}, QStringLiteral("Zone Guarded Error"));
    }
}

void initializeServices()
{
    composeApplication();
    startuptrace::mark("composition");
    auto task = startup::performStartup();
    // The start-up steps complete without waiting on the network; run them to the end here.
    while (!task.isReady())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    Navigator::instance().setRoutes(PageRoutes::getPageRoutes());
    for (const QString &error : compositionErrors())
        qCritical().noquote() << "❌ Assembly:" << error;
    startuptrace::mark("start-up steps");
}

std::unique_ptr<QQmlApplicationEngine> createMainWindow()
{
    registerQmlModule();
    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath(QStringLiteral("qrc:/"));
    startup::watchEngine(*engine);
    engine->load(QUrl(QStringLiteral("qrc:/Kiravo/app/qml/Main.qml")));
    if (engine->rootObjects().isEmpty())
        return nullptr;
    startuptrace::mark("main window built");
    return engine;
}

QQuickWindow *mainWindow(QQmlApplicationEngine &engine)
{
    return engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
}

void installNotificationServices(QQmlEngine *engine)
{
    // Order sounds play through the window's engine and follow the selected store's sound switch, which
    // counts as off until the store list has loaded. The auto-print switches print through printing.
    installNotifications(
        engine,
        [] {
            auto *store = Registry::instance().tryFind<StoreController>();
            return !store || store->disableOrderSound();
        },
        std::make_shared<AppLiveServices>());
}

void showMainWindow(QQuickWindow *window)
{
    if (!window)
        return;
    WakeLock::enable();
    try {
        window->setWindowState(Qt::WindowNoState);
        if (QScreen *screen = window->screen()) {
            const QRect area = screen->availableGeometry();
            // Without a window manager the maximise request is ignored: a window taller than the screen
            // (1280×800 on 1366×768) would start with its top off-screen. The offscreen platform's
            // nominal screen is no display; windows there keep their size.
            if (QGuiApplication::platformName() != QLatin1String("offscreen"))
                window->resize(window->size().boundedTo(area.size()));
            window->setPosition(area.x() + (area.width() - window->width()) / 2,
                                area.y() + (area.height() - window->height()) / 2);
        }
        window->setTitle(QStringLiteral("Kiravo"));
        window->showMaximized();
        window->requestActivate();
    } catch (const std::exception &e) {
        ErrorLogger::logError(QString::fromUtf8(e.what()), {}, QStringLiteral("Windows window configuration error"));
    }
    startup::watchWindow(window);
    startuptrace::setWindow(window);
    startuptrace::markFrame("first frame");
    CursorBlink::install();
    // A screen built or closed leaves freed memory in the allocator: returned once the window has settled.
    QObject::connect(&Navigator::instance(), &Navigator::stackChanged, HeapTrim::install(), &HeapTrim::schedule);
    // So does a pull: the pages it received and the rows it replaced (tens of MiB at a large catalogue).
    QObject::connect(&CatalogueChanges::instance(), &CatalogueChanges::catalogueReplaced, HeapTrim::install(),
                     &HeapTrim::schedule);
    Theme::instance().setWindowSize(window->size());
    QObject::connect(window, &QWindow::widthChanged, window,
                     [window] { Theme::instance().setWindowSize(window->size()); });
    QObject::connect(window, &QWindow::heightChanged, window,
                     [window] { Theme::instance().setWindowSize(window->size()); });
    if (Navigator::instance().depth() == 0)
        Navigator::instance().offAll(PageRoutes::kSplash);
    QObject::connect(&LocalString::instance(), &LocalString::rebuildRequested, window,
                     [] { Navigator::instance().rebuildPages(); });
    // The device identity is written once, after the first frame.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(window, &QQuickWindow::frameSwapped, window, [once] {
        QObject::disconnect(*once);
        qInfo().noquote() << "Platform initialization (delayed)";
        device::initPlatformState();
    });
}

QSGRendererInterface::GraphicsApi rendererFor(const QString &setting, bool *known)
{
    const QString name = setting.trimmed().toLower();
    const bool software = name == QLatin1String("software");
    const bool opengl = name == QLatin1String("opengl");
    if (known)
        *known = software || opengl || name.isEmpty() || name == QLatin1String("default") || name == QLatin1String("auto");
    return software ? QSGRendererInterface::Software : opengl ? QSGRendererInterface::OpenGL : QSGRendererInterface::Unknown;
}

bool isSoftwareRasterizer(const QString &glRenderer)
{
    static const char *const kSoftware[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer", "gdi generic",
                                             "microsoft basic render"};
    const QString name = glRenderer.trimmed().toLower();
    return name.isEmpty()
           || std::any_of(std::begin(kSoftware), std::end(kSoftware), [&](const char *s) { return name.contains(QLatin1String(s)); });
}

namespace {
// Where the last measurement of the machine is kept ("software" or "opengl").
const QString kMeasuredRendererKey = QStringLiteral("measuredRenderer");
// Set before the application object when that measurement decided the software adaptation.
bool s_rememberedSoftware = false;
} // namespace

RendererChoice chooseRenderer(const QString &setting, const QString &qtQuickBackend, const std::function<QString()> &probe)
{
    const QSGRendererInterface::GraphicsApi set = rendererFor(setting);
    if (set != QSGRendererInterface::Unknown)
        return {set, QStringLiteral("set")};
    if (!qtQuickBackend.isEmpty())
        return {QSGRendererInterface::Unknown, QStringLiteral("QT_QUICK_BACKEND=") + qtQuickBackend};
    if (!probe)
        return {QSGRendererInterface::Unknown, QStringLiteral("not measured on this platform")};
    const QString gl = probe();
    if (gl.isEmpty())
        return {QSGRendererInterface::Software, QStringLiteral("no usable OpenGL")};
    if (isSoftwareRasterizer(gl))
        return {QSGRendererInterface::Software, QStringLiteral("OpenGL is the software rasterizer ") + gl};
    return {QSGRendererInterface::OpenGL, QStringLiteral("OpenGL is ") + gl};
}

QString openGLRenderer()
{
    QOpenGLContext *shared = QOpenGLContext::globalShareContext();
    std::unique_ptr<QOpenGLContext> own;
    if (!shared || !shared->isValid()) {
        own = std::make_unique<QOpenGLContext>();
        if (!own->create())
            return {};
    }
    QOpenGLContext *context = own ? own.get() : shared;
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    if (!surface.isValid() || !context->makeCurrent(&surface))
        return {};
    const auto *name = reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
    const QString out = name ? QString::fromUtf8(name) : QString();
    context->doneCurrent();
    return out;
}

RendererChoice applyRendererSetting()
{
    QString setting;
    if (qEnvironmentVariableIsSet("KIRAVO_RENDERER"))
        setting = qEnvironmentVariable("KIRAVO_RENDERER");
    else
        try {
            setting = Preferences::shared().getString(QStringLiteral("renderer")).value_or(QString());
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Renderer setting unread: " + QString::fromUtf8(e.what());
        }
    bool known = true;
    rendererFor(setting, &known);
    if (!known)
        qWarning().noquote() << "⚠️ Unknown renderer \"" + setting + "\": the machine is measured";
    std::function<QString()> probe;
#ifdef Q_OS_LINUX
    // Qt's default there is OpenGL, which a machine without a GPU draws through a software rasterizer.
    probe = openGLRenderer;
#endif
    bool measuredNow = false;
    const std::function<QString()> measure = !probe ? std::function<QString()>() : [&] {
        measuredNow = true;
        return probe();
    };
    const RendererChoice choice = s_rememberedSoftware
                                      ? RendererChoice{QSGRendererInterface::Software, QStringLiteral("measured at an earlier start")}
                                      : chooseRenderer(setting, qEnvironmentVariable("QT_QUICK_BACKEND"), measure);
    if (measuredNow)
        try {
            const QString api = choice.api == QSGRendererInterface::Software ? QStringLiteral("software") : QStringLiteral("opengl");
            if (Preferences::shared().getString(kMeasuredRendererKey) != api)
                Preferences::shared().setString(kMeasuredRendererKey, api);
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Renderer measurement not kept: " + QString::fromUtf8(e.what());
        }
    if (choice.api != QSGRendererInterface::Unknown)
        QQuickWindow::setGraphicsApi(choice.api);
    const QString name = choice.api == QSGRendererInterface::Software ? QStringLiteral("software")
                         : choice.api == QSGRendererInterface::OpenGL ? QStringLiteral("OpenGL")
                                                                      : QStringLiteral("the platform's own");
    qInfo().noquote() << "🖌 Renderer: " + name + " (" + choice.reason + ")";
    return choice;
}

void configureApplication()
{
    QApplication::setOrganizationName(QStringLiteral("Kiravo"));
    QApplication::setApplicationName(QStringLiteral("Kiravo"));
    QApplication::setApplicationVersion(TavoConfig::kAppVersion);
    QApplication::setFont(QFont(Theme::loadFonts()));
}

std::unique_ptr<QQmlApplicationEngine> startApplication()
{
    initializeServices();
    std::unique_ptr<QQmlApplicationEngine> engine;
    try {
        engine = createMainWindow();
        if (!engine)
            throw std::runtime_error("the main window could not be built");
        installNotificationServices(engine.get());
        showMainWindow(mainWindow(*engine));
        loadStoresAtStart();
    } catch (const std::exception &e) {
        ErrorLogger::logError(e, {}, QStringLiteral("runApp() Crash"));
    }
    ErrorLogger::logError(QStringLiteral("After RUN APP"));
    return engine;
}

bool sceneInSoftwareBeforeStart()
{
    QString setting = qEnvironmentVariable("KIRAVO_RENDERER");
    QString measured;
    // The preferences' place is named by the organisation and application, which need no application object.
    QCoreApplication::setOrganizationName(QStringLiteral("Kiravo"));
    QCoreApplication::setApplicationName(QStringLiteral("Kiravo"));
    QFile file(Preferences::defaultPath());
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
        if (!qEnvironmentVariableIsSet("KIRAVO_RENDERER"))
            setting = stored.value(QLatin1String("renderer")).toString();
        measured = stored.value(kMeasuredRendererKey).toString();
    }
    const QString backend = qEnvironmentVariable("QT_QUICK_BACKEND");
    const RendererChoice choice = chooseRenderer(setting, backend, {});
    // Left to be measured, a machine measured at an earlier start as drawing without a GPU starts so again,
    // without the OpenGL driver the measurement would load.
    s_rememberedSoftware = choice.api == QSGRendererInterface::Unknown && backend.isEmpty()
                           && measured == QLatin1String("software");
    // Left to Qt, QT_QUICK_BACKEND=software is the software adaptation too.
    return choice.api == QSGRendererInterface::Software || s_rememberedSoftware
           || (choice.api == QSGRendererInterface::Unknown
               && backend.trimmed().compare(QLatin1String("software"), Qt::CaseInsensitive) == 0);
}

int runApplication(int argc, char *argv[])
{
    startuptrace::mark("main");
    WebViewBackend::prepareProcess(sceneInSoftwareBeforeStart());
    KiravoApplication app(argc, argv);
    // One application per home: a second start brings the first window forward and touches nothing.
    SingleInstance home(QFileInfo(Preferences::defaultPath()).absolutePath());
    if (!home.first()) {
        const bool answered = home.callFirst(20000); // the first may still be starting
        qInfo().noquote() << (answered ? "Kiravo is already open for this home: its window was brought forward."
                                       : "Kiravo is already open for this home; this start ends.");
        return 0;
    }
    WebViewBackend::applicationMade();
    WebViewBackend::useInAppWhenBuilt();
    configureApplication();
    startuptrace::mark("application object");
    applyRendererSetting();
    startuptrace::mark("renderer chosen");
    auto engine = startApplication();
    QObject::connect(&home, &SingleInstance::raiseRequested, &app, [&engine] {
        qInfo().noquote() << "A later start on this home: the window is brought forward";
        if (QQuickWindow *window = engine ? mainWindow(*engine) : nullptr) {
            if (window->windowStates() & Qt::WindowMinimized)
                window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
            window->show();
            window->raise();
            window->requestActivate();
        }
    });
    const int code = app.exec();
    WakeLock::disable();
    // The windows, then the controllers, go while the application object still stands.
    engine.reset();
    Registry::instance().reset();
    return code;
}

} // namespace kiravo
