// The in-app web view and help-video player on Qt WebEngine (built only when WebEngine is installed):
// local pages in a window, clicked as a user would.
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "app/Composition.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "start/ExternalOpener.h"
#include "start/StartRoutes.h"
#include "start/WebLinks.h"
#include "start/WebViewBackend.h"
#include "start/WebViewController.h"
#include "ui/Theme.h"
#include "i18n/LocalString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcessEnvironment>
#include <QImage>
#include <QSGRendererInterface>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>
#include <memory>
#include <unistd.h>

using kiravo::test::WindowDriver;

namespace {

QList<QUrl> g_opened;
// The process's environment as the test began: what the system browser, started from here, would inherit.
QProcessEnvironment g_startEnvironment;

// Two links stacked as 200-pixel blocks: a telephone number, then the next local page.
const char *kFirstPage = R"(<!doctype html><html><head><title>First page</title>
<style>body{margin:0;background:#1e90ff} a{display:block;height:200px;font:40px sans-serif}</style></head><body>
<a id="call" href="tel:+919876543210">Call us</a><a id="next" href="second.html">Next page</a></body></html>)";
const char *kSecondPage = R"(<!doctype html><html><head><title>Second page</title></head><body>Second</body></html>)";
const char *kEmbedPage = "Player";

void write(const QString &path, const char *text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A resident-set size in KiB: this process, or the sum of its children (the WebEngine helper processes).
qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
// The parent of every process, read from /proc.
QHash<qint64, qint64> parents()
{
    QHash<qint64, qint64> map;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (entry.toLongLong() <= 0 || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        map.insert(entry.toLongLong(), text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toLongLong());
    }
    return map;
}
qint64 descendantsResidentKiB()
{
    const QHash<qint64, qint64> parent = parents();
    const qint64 self = QCoreApplication::applicationPid();
    qint64 total = 0;
    for (auto it = parent.begin(); it != parent.end(); ++it)
        for (qint64 up = it.value(); up > 1; up = parent.value(up))
            if (up == self) {
                total += residentKiB(it.key());
                break;
            }
    return total;
}

// The OpenGL drivers mapped into this process (Mesa's and LLVM's libraries, a GLX or EGL vendor library).
QStringList mappedOpenGLDrivers()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString name = QFileInfo(QString::fromUtf8(line.mid(line.indexOf('/')))).fileName();
        if (line.contains('/') && !found.contains(name)
            && (name.contains(QLatin1String("_dri")) || name.startsWith(QLatin1String("libLLVM"))
                || name.startsWith(QLatin1String("libGLX_")) || name.startsWith(QLatin1String("libEGL_"))))
            found << name;
    }
    return found;
}

void installRoutes()
{
    Navigator::instance().reset();
    Registry::instance().reset();
    std::vector<RouteEntry> routes = StartRoutes::routes();
    for (const char *name : {"/settings", "/contacts"})
        routes.push_back({QString::fromLatin1(name), {}, {}, {}});
    Navigator::instance().setRoutes(std::move(routes));
    Navigator::instance().offAllNamed(QStringLiteral("/settings"));
}

std::unique_ptr<QQuickView> show(const QString &screen)
{
    static QQmlEngine *engine = [] {
        auto *e = new QQmlEngine;
        e->addImportPath(QStringLiteral("qrc:/"));
        return e;
    }();
    auto view = std::make_unique<QQuickView>(engine, nullptr);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(1024, 768);
    Theme::instance().setWindowSize(view->size());
    view->setSource(QUrl(QStringLiteral("qrc:/Kiravo/start/qml/") + screen));
    if (view->status() == QQuickView::Error) {
        qWarning() << view->errors();
        return nullptr;
    }
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

// A click inside the web page at `point` (page pixels from the view's top-left corner).
void clickPage(QQuickView &window, QQuickItem *page, QPoint point)
{
    QTest::mouseClick(&window, Qt::LeftButton, {}, page->mapToScene(point).toPoint());
}

} // namespace

class WebEngineWindowTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_pages;

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        kiravo::registerQmlModule();
        StartRoutes::registerQmlTypes();
        Theme::loadFonts();
        ExternalOpener::setHandler([](const QUrl &url) {
            g_opened << url;
            return true;
        });
        write(m_pages.filePath(QStringLiteral("first.html")), kFirstPage);
        write(m_pages.filePath(QStringLiteral("second.html")), kSecondPage);
        write(m_pages.filePath(QStringLiteral("embed/dQw4w9WgXcQ")), kEmbedPage);
        WebViewBackend::useInAppWhenBuilt();
        QVERIFY(WebViewBackend::current().showsPagesInApp());
    }
    void init() { g_opened.clear(); }
    void cleanup()
    {
        WebLinks::clearOverrides();
        Navigator::instance().reset();
        Registry::instance().reset();
    }

    // The page shows inside the window; a telephone link goes to the system and the page stays; an
    // ordinary link is followed inside; the back arrow returns to the screen that opened it.
    void pageShowsInsideAndTelephoneLinksLeaveIt()
    {
        const qint64 before = residentKiB(QCoreApplication::applicationPid());
        installRoutes();
        const QString first = QUrl::fromLocalFile(m_pages.filePath(QStringLiteral("first.html"))).toString();
        Navigator::instance().pushNamed(StartRoutes::kCustomWebView,
                                        QVariantMap{{"url", first}, {"title", "Terms of Service"}});
        auto window = show(QStringLiteral("CustomWebView.qml"));
        QVERIFY(window);
        WindowDriver driver;
        driver.setWindow(window.get());
        QQuickItem *page = driver.waitFor(QStringLiteral("webEngineView"), 60000);
        QVERIFY(page);
        QQuickItem *handoff = driver.find(QStringLiteral("browserHandoffCard"));
        QVERIFY(!handoff || !handoff->isVisible());
        QCOMPARE(driver.textOf(QStringLiteral("toolbarTitle")), QStringLiteral("Terms of Service"));
        auto *controller = Registry::instance().find<WebViewController>();
        // Without Chromium's sandbox (as root, prepareProcess turns it off) the page says so above the page.
        QQuickItem *notice = driver.find(QStringLiteral("webViewSandboxNotice"));
        QVERIFY(notice);
        if (::geteuid() == 0)
            QVERIFY(WebViewBackend::runsWithoutSandbox());
        QCOMPARE(notice->isVisible(), WebViewBackend::runsWithoutSandbox());
        if (notice->isVisible())
            QCOMPARE(driver.textOf(QStringLiteral("webViewSandboxNoticeText")),
                     LocalString::instance().tr(QStringLiteral("webview_no_sandbox")));
        QTRY_COMPARE_WITH_TIMEOUT(page->property("title").toString(), QStringLiteral("First page"), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(controller->loadProgress(), 100, 30000);
        qInfo().noquote() << QStringLiteral("web view open: this process +%1 KiB resident, helpers %2 KiB")
                                 .arg(residentKiB(QCoreApplication::applicationPid()) - before)
                                 .arg(descendantsResidentKiB());
        // The page is drawn in the window (its blue beside the links' text), and under the software
        // adaptation without an OpenGL driver in the process.
        const QPoint beside = page->mapToScene(QPointF(page->width() - 20, 20)).toPoint();
        QTRY_COMPARE_WITH_TIMEOUT(window->grabWindow().pixelColor(beside), QColor(0x1e, 0x90, 0xff), 30000);
        if (window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
            QCOMPARE(mappedOpenGLDrivers(), QStringList());
        // What the start set for the platform alone is not handed to programs started from here.
        for (const char *name : {"QT_XCB_GL_INTEGRATION", "QT_QPA_OFFSCREEN_NO_GLX"})
            QCOMPARE(qEnvironmentVariable(name, QStringLiteral("<unset>")),
                     g_startEnvironment.value(QString::fromLatin1(name), QStringLiteral("<unset>")));

        clickPage(*window, page, {100, 100});
        QTRY_COMPARE_WITH_TIMEOUT(g_opened, QList<QUrl>{QUrl(QStringLiteral("tel:+919876543210"))}, 30000);
        QCOMPARE(page->property("url").toUrl().toString(), first);

        clickPage(*window, page, {100, 300});
        QTRY_COMPARE_WITH_TIMEOUT(page->property("title").toString(), QStringLiteral("Second page"), 30000);
        QVERIFY(page->property("url").toUrl().toString().endsWith(QLatin1String("/second.html")));
        QCOMPARE(g_opened.size(), 1);

        QVERIFY(driver.click(QStringLiteral("webViewBack")));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/settings"));
    }

    // The help video is cued inside the player at 16:9 through the video host's embed page (here a local
    // one), not started and not handed to the browser.
    void helpVideoShowsInsideThePlayer()
    {
        WebLinks::set(WebLinks::Setting::VideoHost, QUrl::fromLocalFile(m_pages.path()).toString());
        installRoutes();
        Navigator::instance().pushNamed(
            StartRoutes::kKiravoPlayer,
            QVariantMap{{"videoUrl", "https://www.youtube.com/watch?v=dQw4w9WgXcQ"}, {"title", "How to add products"}});
        auto window = show(QStringLiteral("KiravoPlayer.qml"));
        QVERIFY(window);
        WindowDriver driver;
        driver.setWindow(window.get());
        QQuickItem *video = driver.waitFor(QStringLiteral("youtubePlayerView"));
        QVERIFY(video);
        QQuickItem *page = driver.waitFor(QStringLiteral("webEngineView"), 60000);
        QVERIFY(page);
        QQuickItem *outside = driver.find(QStringLiteral("outsidePlayer"));
        QVERIFY(!outside || !outside->isVisible());
        // the embed page has no file extension: the view names it by its address
        QTRY_COMPARE_WITH_TIMEOUT(page->property("loadProgress").toInt(), 100, 60000);
        QVERIFY(page->property("url").toUrl().path().endsWith(QLatin1String("/embed/dQw4w9WgXcQ")));
        QVERIFY(page->property("url").toUrl().query().contains(QLatin1String("autoplay=0")));
        QCOMPARE(qRound(page->height()), qRound(video->width() * 9 / 16));
        QCOMPARE(driver.textOf(QStringLiteral("playerTitle")), QStringLiteral("How to add products"));
        QCOMPARE(g_opened, QList<QUrl>());
    }
};

int main(int argc, char **argv)
{
    // As main() does: the process is made ready for WebEngine before the application object exists (the
    // renderer read from this test's own home).
    kiravo::test::isolateHome();
    g_startEnvironment = QProcessEnvironment::systemEnvironment();
    WebViewBackend::prepareProcess(kiravo::sceneInSoftwareBeforeStart());
    QGuiApplication app(argc, argv);
    WebViewBackend::applicationMade();
    kiravo::composeApplication();
    WebEngineWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webengine.moc"
