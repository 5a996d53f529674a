/*
 * Runs six QtTest classes in one process: the QML files, the main window, the device identity, the
 * QML error hook, the choice of renderer, and the one-application-per-home guard. WindowTest keeps
 * a single engine and window across its slots, so what one slot opens or builds is still there for
 * the next. The other classes build what they need inside each test and undo process-wide changes,
 * such as message handlers, environment variables and readers, through scope guards or cleanup.
 * The executable also serves as its own child process: started with a flag, it runs the real
 * application instead of the tests.
 */
#include "Render.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "app/Application.h"
#include "app/SingleInstance.h"
#include "net/DeviceIdentity.h"
#include "net/ErrorLogger.h"
#include "app/Startup.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "net/NetworkBannerController.h"
#include "net/SessionManager.h"
#include "shell/ShellRoutes.h"
#include "ui/DownloadController.h"

#include <QApplication>
#include <QDirIterator>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QFile>
#include <QJSValue>
#include <QScopeGuard>
#include <QProcess>
#include <optional>
#include <thread>

// One main window for the process: the QML singletons serve one engine.
class WindowTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<QQmlApplicationEngine> engine;

    // Creates and shows the window on the first call and hands back the same one afterwards, so a
    // slot also works when it is run alone. The result is null when the engine could not be
    // created, so callers verify it before use. It does not wait for the window to be exposed.
    QQuickWindow *shownWindow()
    {
        if (!engine) {
            engine = kiravo::createMainWindow();
            if (engine)
                kiravo::showMainWindow(kiravo::mainWindow(*engine));
        }
        return engine ? kiravo::mainWindow(*engine) : nullptr;
    }

private Q_SLOTS:
    // QtTest calls this once before the other slots, so the services are up before the first
    // window is created.
    void initTestCase() { kiravo::initializeServices(); }

    void opensMaximisedOnSplash()
    {
        // Goes to createMainWindow directly rather than through shownWindow, because the window
        // must be seen while still hidden, between its creation and showMainWindow. The engine is
        // stored in the member, so the later slots reuse this window.
        engine = kiravo::createMainWindow();
        QVERIFY(engine);
        QQuickWindow *window = kiravo::mainWindow(*engine);
        QVERIFY(window);
        QVERIFY(!window->isVisible());
        kiravo::showMainWindow(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->title(), QStringLiteral("Kiravo"));
        // Masks the states first, so another state flag set beside the maximised one does not fail
        // the comparison.
        QCOMPARE(window->windowStates() & Qt::WindowMaximized, Qt::WindowMaximized);
        QCOMPARE(Navigator::instance().stackNames(), QStringList{"/splashScreen"});
        auto *splash = window->findChild<QQuickItem *>("splashScreen");
        QVERIFY(splash);
        QTRY_VERIFY(splash->isVisible());

        // The device identity is written after the first frame.
        QTRY_VERIFY(Preferences::shared().contains("DEVICE_TOKEN"));
        const QString id = SessionManager().getDeviceId().value_or("<none>");
        QCOMPARE(SessionManager().getDeviceToken().value_or(""), "Windows_" + id);

        const QString png = kiravo::test::renderToPng(window, "main-window-splash");
        QVERIFY2(!png.isEmpty(), "the window could not be grabbed");
    }

    // The window's rarely shown layers are built the first time they are wanted, then kept: the
    // on-screen keyboard at a touch on a field, the slow-network banner and the download card when
    // their services raise them.
    void rarelyShownLayersAreBuiltWhenWanted()
    {
        QQuickWindow *window = shownWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Holds only while nothing in this shared window has raised a layer yet, so a slot that
        // shows one of them has to come after this one.
        for (const char *name : {"onScreenKeyboard", "slowNetworkBanner", "downloadCard"})
            QVERIFY2(!window->findChild<QQuickItem *>(name), name);

        auto *banner = Registry::instance().tryFind<NetworkBannerController>();
        QVERIFY(banner);
        banner->showSlowBanner(true);
        QQuickItem *pill = nullptr;
        // The macro evaluates the whole expression again on each try, so the lookup is repeated
        // until the layer exists; the && keeps isVisible from being called on null. The pill keeps
        // the last item found for the checks below.
        QTRY_VERIFY((pill = window->findChild<QQuickItem *>("slowNetworkPill")) && pill->isVisible());
        banner->hideBanner();
        QTRY_VERIFY(!pill->isVisible());
        // The same pointer after hiding shows that the layer was kept, not destroyed and built
        // anew.
        QCOMPARE(window->findChild<QQuickItem *>("slowNetworkPill"), pill);

        auto *downloads = Registry::instance().tryFind<DownloadController>();
        QVERIFY(downloads);
        downloads->show();
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = window->findChild<QQuickItem *>("downloadCard")) && card->isVisible());
        // The position is measured only once the card has a size; with a width of 0 the mapped
        // point would be its left edge.
        QTRY_VERIFY(card->width() > 0 && card->height() > 0);
        // Where it stood before: 20 px in from the window's top right corner.
        const QPointF corner = card->mapToScene(QPointF(card->width(), 0));
        // The card's local point (width, 0) is its top right corner. In a window 1280 wide it must
        // land at x = 1260 and y = 20; rounding lets a fractional layout position such as 1259.6
        // pass.
        QCOMPARE(qRound(corner.x()), window->width() - 20);
        QCOMPARE(qRound(corner.y()), 20);
        downloads->hide();
        QTRY_VERIFY(!card->isVisible());

        Navigator::instance().offAll(QStringLiteral("/phoneScreen"));
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = window->findChild<QQuickItem *>("phoneField")) && field->isVisible() && field->width() > 0);
        // Gives a keyboard that would come up merely because the page opened the time to do so;
        // without the pause the absence check below could pass too early.
        QTest::qWait(200);
        QVERIFY(!window->findChild<QQuickItem *>("onScreenKeyboard"));
        // Static, so the touch device is registered once and not again on each call.
        static QPointingDevice *touch = QTest::createTouchDevice();
        const QPoint at = field->mapToScene(QPointF(field->width() / 2, field->height() / 2)).toPoint();
        // The temporary event sequence is sent when it is destroyed at the end of the statement,
        // so the press and the release reach the window as two separate events.
        QTest::touchEvent(window, touch).press(0, at, window);
        QTest::touchEvent(window, touch).release(0, at, window);
        QQuickItem *panel = nullptr;
        // Waits for the panel inside the keyboard to have a width, which shows more than the
        // layer's existence: it has been laid out and can be seen.
        QTRY_VERIFY((panel = window->findChild<QQuickItem *>("keyboardPanel")) && panel->isVisible() &&
                    panel->width() > 0);
        // Leaves the shared window on the splash page again for the slots that follow.
        Navigator::instance().offAll(QStringLiteral("/splashScreen"));
    }

    // The root shell's (the one the window's width opens), the billing screen's, Orders', Reports' and the
    // order list's types are loaded beside the splash, before any of them is opened (the root page opened as
    // the wait ends and their first opening then do not hold the window while they load): the window keeps
    // their components, loaded without error, for the pages the shell opens.
    void mostOpenedPagesAreLoadedAhead()
    {
        QQuickWindow *window = shownWindow();
        QVERIFY(window);
        // The limit is inclusive: a window 600 wide expects the web shell, one 599 wide the other.
        const QString shell = window->width() >= 600 ? QStringLiteral("/rootWebScreen") : QStringLiteral("/rootScreen");
        const QStringList wanted{Navigator::instance().screenOf(shell).toString(),
                                 ShellPages::url(QStringLiteral("CartScreen")).toString(),
                                 ShellPages::url(QStringLiteral("OrderBottomPage")).toString(),
                                 ShellPages::url(QStringLiteral("ReportHomeScreen")).toString(),
                                 ShellPages::url(QStringLiteral("OrderList")).toString()};
        // A name that resolves to no address gives an empty string, which is caught here at once
        // instead of after the 30-second wait below.
        QVERIFY(!wanted.contains(QString()));
        // Gives the addresses of the components that are ready at this moment, in the order the
        // window holds them. Entries that are null, still loading or failed are left out, so the
        // list grows while loading goes on.
        const auto loaded = [window] {
            QStringList urls;
            QVariant held = window->property("preloadedPages");
            // A QML var property holding a JavaScript array can arrive wrapped in a QJSValue; it
            // has to be unwrapped before toList gives its elements.
            if (held.canConvert<QJSValue>())
                held = held.value<QJSValue>().toVariant();
            for (const QVariant &v : held.toList())
                if (auto *c = qvariant_cast<QQmlComponent *>(v); c && c->isReady())
                    urls << c->url().toString();
            return urls;
        };
        // Compares whole lists, so the order counts and one extra ready component fails as surely
        // as a missing one. A change to the pages loaded ahead must be made in the wanted list
        // too, at the same position.
        QTRY_COMPARE_WITH_TIMEOUT(loaded(), wanted, 30000);
    }
};

// Every QML file of the module compiles (QML is not compiled ahead of time in test builds).
class QmlFilesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyFileCompiles()
    {
        // The module's types and the import path must be in place before the first component is
        // built, or the files' imports would not resolve.
        kiravo::registerQmlModule();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        int count = 0;
        QDirIterator it(QStringLiteral(":/Kiravo"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The iterator yields paths such as ":/Kiravo/Main.qml"; with "qrc" in front this
            // becomes the address "qrc:/Kiravo/Main.qml". The component is only compiled, no
            // object is created, so errors that arise while running are not seen here.
            QQmlComponent component(&engine, QUrl(QStringLiteral("qrc") + path));
            QVERIFY2(!component.isError(), qPrintable(path + ": " + component.errorString()));
            ++count;
        }
        // With no files found the loop would check nothing and pass; this makes an empty or
        // unregistered module fail.
        QVERIFY(count >= 2);
    }
};

// The start-up hook on the engine's errors: every one printed with its stack line and logged; a
// layout-type one also as "Render/Layout Error" with its own block.
class FrameworkErrorHookTest : public QObject
{
    Q_OBJECT
    static inline QStringList printed;

private Q_SLOTS:
    // The two rows differ only in the name of the method called, which ends up in the error's text
    // and decides whether the layout block is expected.
    void layoutErrorsGetTheirBlockAndEntry_data()
    {
        QTest::addColumn<QByteArray>("call");
        QTest::addColumn<bool>("layout");
        QTest::newRow("layout-type") << QByteArray("performLayout") << true;
        QTest::newRow("other") << QByteArray("refresh") << false;
    }
    void layoutErrorsGetTheirBlockAndEntry()
    {
        QFETCH(QByteArray, call);
        QFETCH(bool, layout);
        // Declared before the guard and the engine, so it is destroyed after them: the folder
        // still exists while the logger is being reset.
        QTemporaryDir desktop; // a log of this case alone
        // The order matters: the state left by an earlier case is dropped and the folder set
        // before initialize runs.
        ErrorLogger::resetForTesting();
        ErrorLogger::setDesktopFolderForTesting(desktop.path());
        ErrorLogger::initialize();
        printed.clear();
        // Qt takes a plain function pointer here, so the lambda can capture nothing; that is why
        // the collected lines live in a static member and are cleared for each case.
        QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
            printed << m;
        });
        // A failed check returns from the function early; the guard still puts back the handler
        // and the logger's folder for the tests that follow.
        const auto restore = qScopeGuard([before] {
            qInstallMessageHandler(before);
            ErrorLogger::resetForTesting();
            ErrorLogger::setDesktopFolderForTesting(std::nullopt);
        });
        QQmlApplicationEngine engine;
        // This stops only the engine's own printing; its warnings signal is still emitted.
        engine.setOutputWarningsToStandardError(false);
        // Has to come before loadData, since the error is raised while the item completes and an
        // engine watched later would miss it.
        startup::watchEngine(engine);
        // Calling a method on null throws a TypeError whose text names the method, so
        // "performLayout" gives an error of the layout type and "refresh" an ordinary one.
        engine.loadData("import QtQuick\nItem { Component.onCompleted: { var box = null; box." + call + "() } }",
                        QUrl(QStringLiteral("qrc:/hook-test.qml")));
        // The list's contains compares whole entries, so the stack line must arrive as one message
        // with exactly this text, line break included.
        QTRY_VERIFY(printed.contains(QStringLiteral("• StackTrace:\nNo stack trace")));
        // Checks both directions: the block must be there for the layout row and must be absent
        // for the other.
        QCOMPARE(printed.contains(QStringLiteral("🔥 [LAYOUT ERROR DETECTED]")), layout);
        QFile log(ErrorLogger::logFilePath());
        QTRY_VERIFY(log.exists());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY(text.contains(QStringLiteral("Qt Framework Error")));
        QCOMPARE(text.contains(QStringLiteral("Render/Layout Error")), layout);
    }
};

// The "renderer" setting: the scene graph each value names; an unknown one leaves it to the measurement.
class RendererSettingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // "Not set" and "vulkan" both give Unknown; only the flag tells a valid request for the
    // default from a word that was not recognised.
    void rendererFor_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("api");
        QTest::addColumn<bool>("known");
        QTest::newRow("not set") << "" << int(QSGRendererInterface::Unknown) << true;
        QTest::newRow("default") << "default" << int(QSGRendererInterface::Unknown) << true;
        QTest::newRow("software") << "software" << int(QSGRendererInterface::Software) << true;
        QTest::newRow("written loosely") << " Software " << int(QSGRendererInterface::Software) << true;
        QTest::newRow("opengl") << "OpenGL" << int(QSGRendererInterface::OpenGL) << true;
        QTest::newRow("unknown") << "vulkan" << int(QSGRendererInterface::Unknown) << false;
    }
    void rendererFor()
    {
        QFETCH(QString, setting);
        QFETCH(int, api);
        QFETCH(bool, known);
        // Starts as the opposite of what is expected, so the test passes only if rendererFor
        // really writes the flag, for true as well as for false.
        bool read = !known;
        QCOMPARE(int(kiravo::rendererFor(setting, &read)), api);
        QCOMPARE(read, known);
    }

    // The setting (KIRAVO_RENDERER or the preference), Qt's QT_QUICK_BACKEND and this machine's OpenGL
    // renderer, to the scene graph the window gets; the machine is probed only when nothing was set.
    void chooseRenderer_data()
    {
        // Each row gives the inputs, then the scene graph expected and whether the probe may run.
        // An explicit software or opengl wins over everything else; then comes QT_QUICK_BACKEND;
        // the OpenGL name decides only after both.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("qtBackend");
        QTest::addColumn<bool>("probed"); // false: a platform whose default is not OpenGL
        QTest::addColumn<QString>("gl");
        QTest::addColumn<int>("api");
        QTest::addColumn<bool>("probeRuns");
        const int sw = QSGRendererInterface::Software, gl = QSGRendererInterface::OpenGL, own = QSGRendererInterface::Unknown;
        QTest::newRow("llvmpipe") << "auto" << "" << true << "llvmpipe (LLVM 15.0.6, 256 bits)" << sw << true;
        QTest::newRow("softpipe") << "auto" << "" << true << "softpipe" << sw << true;
        QTest::newRow("classic swrast") << "auto" << "" << true << "Software Rasterizer" << sw << true;
        QTest::newRow("zink over llvmpipe") << " Auto " << "" << true << "zink (llvmpipe (LLVM 15.0.6, 256 bits))" << sw << true;
        QTest::newRow("Windows' generic GL") << "auto" << "" << true << "GDI Generic" << sw << true;
        QTest::newRow("WARP") << "auto" << "" << true << "D3D12 (Microsoft Basic Render Driver)" << sw << true;
        // An empty name stands for a probe that ran and found nothing usable, which gives
        // software; it differs from having no probe at all, as in the last row.
        QTest::newRow("no usable OpenGL") << "auto" << "" << true << "" << sw << true;
        QTest::newRow("Intel GPU") << "auto" << "" << true << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << gl << true;
        // Guards against matching on "LLVM" alone: this name holds it too, yet must give OpenGL,
        // while "llvmpipe" must give software.
        QTest::newRow("AMD GPU (its name holds LLVM)") << "auto" << "" << true << "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)" << gl << true;
        QTest::newRow("NVIDIA GPU") << "auto" << "" << true << "NVIDIA GeForce GTX 1050/PCIe/SSE2" << gl << true;
        QTest::newRow("unknown setting, measured") << "vulkan" << "" << true << "llvmpipe (LLVM 15.0.6, 256 bits)" << sw << true;
        QTest::newRow("nothing set, measured") << "" << "" << true << "llvmpipe (LLVM 15.0.6, 256 bits)" << sw << true;
        QTest::newRow("default, measured on a GPU") << "default" << "" << true << "NVIDIA GeForce GTX 1050/PCIe/SSE2" << gl << true;
        QTest::newRow("software set on a GPU") << "software" << "" << true << "NVIDIA GeForce GTX 1050/PCIe/SSE2" << sw << false;
        QTest::newRow("opengl set on llvmpipe") << " opengl " << "" << true << "llvmpipe (LLVM 15.0.6, 256 bits)" << gl << false;
        QTest::newRow("setting over QT_QUICK_BACKEND") << "opengl" << "software" << true << "llvmpipe" << gl << false;
        QTest::newRow("QT_QUICK_BACKEND left to Qt") << "auto" << "software" << true << "llvmpipe" << own << false;
        QTest::newRow("platform not probed") << "auto" << "" << false << "llvmpipe" << own << false;
    }
    void chooseRenderer()
    {
        QFETCH(QString, setting);
        QFETCH(QString, qtBackend);
        QFETCH(bool, probed);
        QFETCH(QString, gl);
        QFETCH(int, api);
        QFETCH(bool, probeRuns);
        int probes = 0;
        // Stays empty when the row has no probe, so chooseRenderer must test it before calling:
        // calling an empty std::function throws.
        std::function<QString()> probe;
        if (probed)
            probe = [&] {
                ++probes;
                return gl;
            };
        const kiravo::RendererChoice choice = kiravo::chooseRenderer(setting, qtBackend, probe);
        QCOMPARE(int(choice.api), api);
        // An exact count, so a second probe fails as well as one made when a setting had already
        // decided.
        QCOMPARE(probes, probeRuns ? 1 : 0);
        QVERIFY(!choice.reason.isEmpty());
        if (probeRuns && !gl.isEmpty())
            QVERIFY2(choice.reason.contains(gl), qPrintable(choice.reason)); // the log names the renderer
    }

    // Before the application object, from the places the choice reads: whether the window is to draw with
    // the software adaptation (the process then loads no OpenGL driver for the web view's shared context).
    // "-": not set.
    void sceneInSoftwareBeforeStart_data()
    {
        // The rows fix the precedence: KIRAVO_RENDERER, then the stored preference, then
        // QT_QUICK_BACKEND, then the kept measurement. In the last row the backend is "opengl" and
        // the measurement "software": the backend decides, so the answer is false.
        QTest::addColumn<QString>("environment"); // KIRAVO_RENDERER
        QTest::addColumn<QString>("stored");      // the "renderer" preference, written as the settings write it
        QTest::addColumn<QString>("qtBackend");   // QT_QUICK_BACKEND
        QTest::addColumn<QString>("measured");    // the measurement an earlier start kept
        QTest::addColumn<bool>("software");
        QTest::newRow("stored software") << "-" << "software" << "-" << "-" << true;
        QTest::newRow("stored, written loosely") << "-" << " Software " << "-" << "-" << true;
        QTest::newRow("stored opengl over QT_QUICK_BACKEND") << "-" << "opengl" << "software" << "-" << false;
        QTest::newRow("the environment over the stored one") << "opengl" << "software" << "-" << "-" << false;
        QTest::newRow("the environment alone") << "software" << "-" << "-" << "-" << true;
        QTest::newRow("auto, measured later through OpenGL") << "-" << "auto" << "-" << "-" << false;
        QTest::newRow("auto, QT_QUICK_BACKEND left to Qt") << "-" << "auto" << "software" << "-" << true;
        QTest::newRow("nothing set, QT_QUICK_BACKEND=software") << "-" << "-" << "software" << "-" << true;
        QTest::newRow("nothing set") << "-" << "-" << "-" << "-" << false;
        QTest::newRow("nothing set, measured software before") << "-" << "-" << "-" << "software" << true;
        QTest::newRow("auto, measured software before") << "-" << "auto" << "-" << "software" << true;
        QTest::newRow("nothing set, measured OpenGL before") << "-" << "-" << "-" << "opengl" << false;
        QTest::newRow("opengl set, measured software before") << "-" << "opengl" << "-" << "software" << false;
        QTest::newRow("QT_QUICK_BACKEND set, measured software before") << "-" << "-" << "opengl" << "software" << false;
    }
    void sceneInSoftwareBeforeStart()
    {
        QFETCH(QString, environment);
        QFETCH(QString, stored);
        QFETCH(QString, qtBackend);
        QFETCH(QString, measured);
        QFETCH(bool, software);
        const QByteArray names[] = {"KIRAVO_RENDERER", "QT_QUICK_BACKEND"};
        const QString values[] = {environment, qtBackend};
        QList<std::optional<QByteArray>> before;
        for (int i = 0; i < 2; ++i) {
            // The optional keeps a variable that was not set apart from one set to an empty value,
            // so each can be put back exactly as it was.
            before << (qEnvironmentVariableIsSet(names[i]) ? std::optional(qgetenv(names[i])) : std::nullopt);
            if (values[i] == QLatin1String("-"))
                qunsetenv(names[i]);
            else
                qputenv(names[i], values[i].toUtf8());
        }
        Preferences settings(Preferences::defaultPath());
        // Set up before the preferences are written, so a failed write, which returns early, still
        // restores the environment. Both preference keys end up absent, whatever the row stored.
        auto restore = qScopeGuard([&] {
            settings.remove(QStringLiteral("renderer"));
            settings.remove(QStringLiteral("measuredRenderer"));
            for (int i = 0; i < 2; ++i)
                before[i] ? qputenv(names[i], *before[i]) : qunsetenv(names[i]);
        });
        if (stored == QLatin1String("-"))
            settings.remove(QStringLiteral("renderer"));
        else
            QVERIFY(settings.setString(QStringLiteral("renderer"), stored));
        if (measured == QLatin1String("-"))
            settings.remove(QStringLiteral("measuredRenderer"));
        else
            QVERIFY(settings.setString(QStringLiteral("measuredRenderer"), measured));
        QCOMPARE(kiravo::sceneInSoftwareBeforeStart(), software);
    }
};

// Replaces the reader of the machine's details with small functions and checks what
// initPlatformState then stores in the preferences. The last test calls the real reader.
class DeviceIdentityTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this after each test function and each data row, failed ones included, so a
    // replaced reader never reaches the next case.
    void cleanup() { device::setDeviceInfoReader(nullptr); }

    void savesIdAndToken_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("machine id") << "4c4c4544-0031";
        QTest::newRow("no machine id") << "";
    }
    void savesIdAndToken()
    {
        QFETCH(QString, id);
        // The id is captured by value, because the reader stays installed until cleanup, after
        // this function's locals are gone.
        device::setDeviceInfoReader([id] { return device::InfoMap{{"computerName", "till-1"}, {"deviceId", id}}; });
        device::initPlatformState();
        SessionManager s;
        QCOMPARE(s.getDeviceId().value_or("<none>"), id);
        QCOMPARE(s.getDeviceToken().value_or("<none>"), "Windows_" + id);
    }

    void platformErrorSavesNothing()
    {
        // Earlier cases may have saved both keys in the shared preferences; without removing them
        // the checks below would find those old values.
        Preferences::shared().remove("DEVICE_ID");
        Preferences::shared().remove("DEVICE_TOKEN");
        // The return type is written out because a lambda that only throws would be deduced as
        // returning void, which does not fit the reader's type. The exception must also stay
        // inside initPlatformState, or this test fails.
        device::setDeviceInfoReader([]() -> device::InfoMap { throw std::runtime_error("access denied"); });
        device::initPlatformState();
        QVERIFY(!Preferences::shared().contains("DEVICE_ID"));
        QVERIFY(!Preferences::shared().contains("DEVICE_TOKEN"));
    }

    void realReaderGivesTwentyFiveValues()
    {
        const auto info = device::readDeviceInfo();
        // The count and the two ends pin the order of the list as well as its size, so adding a
        // value to the reader means changing this test.
        QCOMPARE(info.size(), 25);
        QCOMPARE(info.first().first, QStringLiteral("numberOfCores"));
        QCOMPARE(info.last().first, QStringLiteral("deviceId"));
    }
};


// One application per home: a later start on the same home finds it held, asks the first to come forward and
// ends; another home is free; a home whose holder ended is free again.
class OneAppPerHomeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theGuardKeysOnTheHome()
    {
        QTemporaryDir home, other;
        // Held by pointer so that it can be given up in the middle of the test, while the other
        // guards are still in scope.
        auto first = std::make_unique<SingleInstance>(home.path());
        QVERIFY(first->first());
        QSignalSpy raised(first.get(), &SingleInstance::raiseRequested);
        {
            SingleInstance second(home.path());
            QVERIFY(!second.first());
            bool answered = false;
            // The call waits for the first guard's answer, and that guard lives on this thread.
            // Calling from a second thread leaves this one free to run its event loop inside the
            // wait below.
            std::thread caller([&] { answered = second.callFirst(10000); });
            QTRY_COMPARE(raised.size(), 1);
            // The join comes before the flag is read: it ensures that the other thread has
            // finished writing it.
            caller.join();
            QVERIFY(answered);
        }
        SingleInstance elsewhere(other.path());
        QVERIFY(elsewhere.first());
        // Ends the holder before the next guard is made on the same home, which must then count as
        // first.
        first.reset();
        SingleInstance after(home.path());
        QVERIFY(after.first());
    }

    // The application itself (this program run as main() runs it): the second start on a home ends at once
    // with the first one's window brought forward; the first runs on.
    void aSecondStartEnds()
    {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With HOME moved and the XDG variables removed, the child's data folder falls under the
        // temporary home; an inherited XDG_DATA_HOME would send it elsewhere and the lock path
        // below would not match.
        env.insert(QStringLiteral("HOME"), home.path());
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_CACHE_HOME"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        auto start = [&](QProcess &p) {
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::MergedChannels);
            // Starts this very test program; main sees the flag and runs the application instead
            // of the tests.
            p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run-application")});
            QVERIFY(p.waitForStarted());
        };
        QProcess first;
        start(first);
        // The first application does not end by itself, so it is killed on each way out, and
        // waited for before its QProcess is destroyed.
        auto end = qScopeGuard([&] {
            first.kill();
            first.waitForFinished();
        });
        const QString lock = home.filePath(QStringLiteral(".local/share/Kiravo/Kiravo/kiravo.lock"));
        // The lock file shows that the first process has got as far as claiming the home. Starting
        // the second one sooner would leave open which of them comes first.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lock), 60000);
        QByteArray firstOut;
        QProcess second;
        start(second);
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitCode(), 0);
        const QByteArray said = second.readAll();
        QVERIFY2(said.contains("Kiravo is already open for this home: its window was brought forward."), said.constData());
        // Output can arrive in pieces and readAll empties the buffer, so each try appends to what
        // was read before; a text split over two reads is still found.
        QTRY_VERIFY_WITH_TIMEOUT((firstOut += first.readAll()).contains("A later start on this home"), 30000);
        QCOMPARE(first.state(), QProcess::Running);
    }
};

// Isolates the home before the application object and the tests exist, and sets the organisation
// and application names, which Qt uses in its standard data paths, before a test asks for such a
// path.
int main(int argc, char **argv)
{
    // Comes before isolateHome and the QApplication, so the child keeps the environment its parent
    // prepared and creates no second application object. It passes a count of 1, so the flag is
    // not counted among the application's arguments.
    if (argc > 1 && qstrcmp(argv[1], "--run-application") == 0)
        return kiravo::runApplication(1, argv); // the application as main() runs it (OneAppPerHomeTest)
    kiravo::test::isolateHome();
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Kiravo");
    QApplication::setApplicationName("Kiravo");
    return kiravo::test::runAll<QmlFilesTest, WindowTest, DeviceIdentityTest, FrameworkErrorHookTest, RendererSettingTest, OneAppPerHomeTest>(argc, argv);
}
#include "tst_app.moc"
