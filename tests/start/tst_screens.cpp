/*
 * Drives the start screens and the update dialogs in real windows and checks what they show, where
 * navigation ends up and which addresses leave the app. A typical test calls installRoutes(),
 * pushes a route when the screen reads an argument, loads the QML with show(), then finds items by
 * object name and clicks them. Locale, web view backend and route argument live in process-wide
 * singletons, so they are set before the window is created. Fixtures and scope guards put that
 * shared state back between tests. The update tests download from a local FileServer, with a fake
 * clock and a recording handoff standing in for real delays and a real installer.
 */
#include "FileServer.h"
#include "Render.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "app/Application.h"
#include "core/Clock.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "start/ExternalOpener.h"
#include "start/FileDownload.h"
#include "start/StartRoutes.h"
#include "start/UpdateInstaller.h"
#include "start/WebLinks.h"
#include "start/WebViewBackend.h"
#include "start/WebViewController.h"
#include "start/YoutubePlayerController.h"
#include "ui/Theme.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

using kiravo::test::FileServer;
using kiravo::test::payload;

namespace {

// Addresses passed to the recording ExternalOpener handler, in the order they were opened. init()
// empties the list before every test function and data row, so a test can compare the whole list
// and thereby also prove that nothing else was opened.
QList<QUrl> g_opened;

// Gives a test a known starting point: a navigation stack holding just the given route and a
// registry without controllers from an earlier test. Call it before pushNamed() and show(), since
// it discards whatever was on the stack.
void installRoutes(const QString &first = QStringLiteral("/settings"))
{
    Navigator::instance().reset();
    Registry::instance().reset();
    std::vector<RouteEntry> routes = StartRoutes::routes();
    // Bare entries for routes that the start screens lead to or return to. They carry a name and
    // nothing else, which is enough for the tests to read them back from the stack.
    for (const char *name : {"/settings", "/phoneScreen", "/contacts"})
        routes.push_back({QString::fromLatin1(name), {}, {}, {}});
    Navigator::instance().setRoutes(std::move(routes));
    Navigator::instance().offAllNamed(first);
}

// One engine for every window: the module's singletons serve a single engine.
QQmlEngine *sharedEngine()
{
    // Built on the first call and returned by every later one. It lives until the process ends, so
    // it outlasts the views, which borrow it.
    static QQmlEngine *engine = [] {
        auto *e = new QQmlEngine;
        e->addImportPath(QStringLiteral("qrc:/"));
        return e;
    }();
    return engine;
}

// Shows a QML file (a start screen by name, or any URL) in a window of the given size.
std::unique_ptr<QQuickView> show(const QUrl &source, QSize size = {1280, 800})
{
    QQmlEngine *engine = sharedEngine();
    // The engine outlives each window, so components compiled for an earlier test would otherwise
    // be reused here.
    engine->clearComponentCache();
    // A view constructed with an engine does not take ownership of it, so destroying the view at
    // the end of a test leaves the engine usable for the next one.
    auto view = std::make_unique<QQuickView>(engine, nullptr);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setColor(Qt::white);
    view->resize(size);
    // Theme holds its own copy of the window size and is told before the source loads, so that the
    // screen's first layout already uses the right size. A test that resizes the view later has to
    // update both.
    Theme::instance().setWindowSize(size);
    view->setSource(source);
    // Loading errors are printed and turned into a null view. Callers check the pointer with
    // QVERIFY before they dereference it; a window that is never exposed ends the same way.
    if (view->status() == QQuickView::Error) {
        qWarning() << view->errors();
        return nullptr;
    }
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

std::unique_ptr<QQuickView> show(const QString &screen, QSize size = {1280, 800})
{
    return show(QUrl(QStringLiteral("qrc:/Kiravo/start/qml/") + screen), size);
}

// Searches the visual tree (repeated and loaded items included), then the object tree.
QQuickItem *findItem(QQuickItem *from, const QString &name)
{
    // A null start is accepted, so callers can pass a root object that may be missing and get null
    // back.
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    // Depth-first through the visual children, so the first match in child order wins when several
    // items share a name. Delegates made by a repeater are reached here even when they are not
    // QObject children of the item that shows them.
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *hit = findItem(child, name))
            return hit;
    // Runs once the visual subtree has given no match, and catches items that are owned by this
    // one but have a different visual parent.
    return from->findChild<QQuickItem *>(name);
}

QQuickItem *find(QQuickView &view, const QString &name)
{
    // The screen itself is searched first, so an item on the page wins over one with the same name
    // in a popup.
    if (QQuickItem *hit = findItem(view.rootObject(), name))
        return hit;
    return findItem(view.contentItem(), name); // popups live in the window's overlay
}

// Sends a real mouse press and release to the window, so whatever lies on top at that point
// receives it. Hidden, disabled or missing items give false without any event, which lets
// QVERIFY(click(...)) also check that the control is usable.
bool click(QQuickView &view, QQuickItem *item)
{
    if (!item || !item->isVisible() || !item->isEnabled())
        return false;
    // The centre is taken in the item's own coordinates and then mapped to the window. An item of
    // 100 by 40 placed at (20, 300) is clicked at (70, 320).
    const QPoint center = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(&view, Qt::LeftButton, {}, center);
    return true;
}

bool click(QQuickView &view, const QString &name)
{
    return click(view, find(view, name));
}

// A missing item yields a marker text with its name instead of an empty string, so a failed
// comparison shows which item was absent and an expected empty text cannot match by accident.
QString text(QQuickView &view, const QString &name)
{
    QQuickItem *item = find(view, name);
    return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
}

// Saves a picture of the window under the given name. A failed QVERIFY2 marks the test as failed
// but returns from this helper alone, so the calling test carries on with its next line.
void render(QQuickView &view, const QString &name)
{
    // Lets the event loop run briefly so that pending layout and painting reach the picture.
    QTest::qWait(50);
    const QString png = kiravo::test::renderToPng(&view, name);
    QVERIFY2(!png.isEmpty(), qPrintable("could not render " + name));
}

// Stands in for an in-app browser: pages are shown by a small QML file from the test data, so the
// web view screen can be tested without a browser engine.
class FileBackend : public WebViewBackend
{
public:
    bool showsPagesInApp() const override { return true; }
    QUrl viewComponent() const override
    {
        return QUrl::fromLocalFile(kiravo::test::testDataPath("start/FakeWebPage.qml"));
    }
    // Declines every address. The telephone link in inAppViewFollowsTheBackendContract() still
    // arrives in g_opened, which the ExternalOpener handler fills.
    bool openOutside(const QUrl &) override { return false; }
};

} // namespace

class StartScreensTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        kiravo::registerQmlModule();
        StartRoutes::registerQmlTypes();
        Theme::loadFonts();
        // Replaces the real opener for the whole class, so no test starts a browser. Returning
        // true reports success; browserFailureSpeaksTheSessionsLanguage() swaps in a handler that
        // returns false.
        ExternalOpener::setHandler([](const QUrl &url) {
            g_opened << url;
            return true;
        });
    }
    void init() { g_opened.clear(); }
    // Runs after a failed test as well, so a backend, stack or controller left by an early return
    // does not reach the next test. The test's window is a local variable and is already gone by
    // then.
    void cleanup()
    {
        WebViewBackend::install(nullptr);
        Navigator::instance().reset();
        Registry::instance().reset();
    }

    // The splash screen's two badges and two national emblems are pictures, drawn at their sizes.
    void splashShowsItsEmblems()
    {
        installRoutes(QStringLiteral("/settings"));
        auto view = show(QUrl(QStringLiteral("qrc:/Kiravo/app/qml/SplashScreen.qml")));
        QVERIFY(view);
        // Object names with the width each picture must have on screen.
        const QList<std::pair<QString, int>> pictures{{"splashBadge_secure", 40},
                                                       {"splashBadge_easy", 40},
                                                       {"splashEmblem_make_in_india", 60},
                                                       {"splashEmblem_start_up_india", 80}};
        for (const auto &[name, size] : pictures) {
            QQuickItem *picture = find(*view, name);
            QVERIFY2(picture, qPrintable(name));
            QTRY_COMPARE(picture->property("status").toInt(), 1); // Image.Ready
            // Rounded, so a fractional width from the layout does not fail the comparison.
            QCOMPARE(qRound(picture->width()), size);
            QVERIFY(picture->isVisible());
        }
        render(*view, QStringLiteral("start-splash"));
    }

    // In a Hindi session the splash screen's loading line, unlock button and badges are Hindi.
    void splashSpeaksTheSessionsLanguage()
    {
        LocalString &ls = LocalString::instance();
        ls.setLocale(QStringLiteral("hi_IN"));
        // QCOMPARE returns from the function on failure. The guard resets the locale on that path
        // too, which keeps Hindi from leaking into the tests that expect English texts.
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        installRoutes(QStringLiteral("/settings"));
        auto view = show(QUrl(QStringLiteral("qrc:/Kiravo/app/qml/SplashScreen.qml")));
        QVERIFY(view);
        QCOMPARE(text(*view, "splashLoadingText"), QStringLiteral("उत्पाद लोड हो रहे हैं..."));
        QCOMPARE(text(*view, "splashUnlockButton"), QStringLiteral("अनलॉक करें"));
        const QList<std::pair<const char *, QString>> badges{{"splashBadgeTitle_secure", "100% सुरक्षित"},
                                                             {"splashBadgeSub_secure", "क्लाउड स्टोरेज"},
                                                             {"splashBadgeTitle_easy", "उपयोग में आसान"},
                                                             {"splashBadgeSub_easy", "व्यवसायों के लिए"}};
        for (const auto &[name, shown] : badges)
            QCOMPARE(text(*view, name), shown);
    }

    // Checks the cards by index, then the same window in a wide and a narrow size.
    void onBoardingShowsTheSixFeatures()
    {
        installRoutes(StartRoutes::kOnBoarding);
        auto view = show(QStringLiteral("OnBoardingScreen.qml"));
        QVERIFY(view);
        const QList<QPair<QString, QString>> expected{
            {"Manage Inventory", "Manage Item Data & Inventory with ease"},
            {"Point of Sale", "Create Orders & Send Invoices to Customer"},
            {"Track Expenses", "Record & Manage all your expense at one place"},
            {"Share Catalog", "Engage Your Customers With Online Catalog"},
            {"Promote Business", "Send Promotional Offers & Get 3X More Orders"},
            {"Business Analytics", "Set Your Business Goals & Track the Progress"}};
        for (int i = 0; i < expected.size(); ++i) {
            QQuickItem *card = find(*view, QStringLiteral("featureCard_%1").arg(i));
            QVERIFY2(card, qPrintable(QString::number(i)));
            // The search starts at the card, because the title and description names repeat in
            // each card and a search from the window would keep finding the first one.
            QCOMPARE(findItem(card, "featureTitle")->property("text").toString(), expected[i].first);
            QCOMPARE(findItem(card, "featureDescription")->property("text").toString(), expected[i].second);
        }
        // Cards are numbered from 0, so six features end at featureCard_5 and a match here would
        // mean a seventh.
        QVERIFY(!find(*view, "featureCard_6"));
        QCOMPARE(text(*view, "growHeading"), QStringLiteral("Grow Your Business"));
        QCOMPARE(text(*view, "growLine"), QStringLiteral("India's Best Billing & Business Management App"));
        // The label is read from the button's content item, the element that actually draws the
        // text.
        QCOMPARE(find(*view, "getStartedButton")->property("contentItem").value<QQuickItem *>()->property("text"),
                 QVariant(QStringLiteral("GET STARTED")));
        // The start button spans the window at its bottom edge.
        QQuickItem *button = find(*view, "getStartedButton");
        QCOMPARE(button->width(), qreal(view->width()));
        // y() is relative to the button's parent, so this sum equals the window height as long as
        // that parent starts at the top of the window.
        QCOMPARE(button->y() + button->height(), qreal(view->height()));
        render(*view, QStringLiteral("start-onboarding"));

        view->resize(390, 844);
        Theme::instance().setWindowSize(QSizeF(390, 844));
        // The resize reaches the layout through the event loop, so the width is polled until it
        // matches. The button pointer stays valid because the screen is laid out again, not
        // reloaded.
        QTRY_COMPARE(button->width(), qreal(390));
        render(*view, QStringLiteral("start-onboarding-compact"));
    }

    // Starts with /settings below the onboarding screen, so there is something to go back to. The
    // button has to clear both entries: the stack holds /phoneScreen alone, and pop() then returns
    // false and leaves the route unchanged.
    void getStartedLeavesNoWayBack()
    {
        installRoutes(QStringLiteral("/settings"));
        Navigator::instance().pushNamed(StartRoutes::kOnBoarding);
        auto view = show(QStringLiteral("OnBoardingScreen.qml"));
        QVERIFY(view);
        QVERIFY(click(*view, "getStartedButton"));
        QCOMPARE(Navigator::instance().stackNames(), QStringList{"/phoneScreen"});
        QVERIFY(!Navigator::instance().pop());
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/phoneScreen"));
    }

    // The first column is the object name of the row to click; the addresses come from WebLinks,
    // so the test compares the screen with the same source the app uses.
    void legalRowsOpenTheirPages_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("title");
        QTest::newRow("terms") << "termsRow" << WebLinks::termsPage() << "Terms of Service";
        QTest::newRow("privacy") << "privacyRow" << WebLinks::privacyPage() << "Privacy Policy";
    }
    void legalRowsOpenTheirPages()
    {
        QFETCH(QString, row);
        QFETCH(QString, url);
        QFETCH(QString, title);
        installRoutes();
        Navigator::instance().pushNamed(StartRoutes::kLegalPages);
        auto view = show(QStringLiteral("LegalPages.qml"), {1280, 800});
        QVERIFY(view);
        QCOMPARE(text(*view, "toolbarTitle"), QStringLiteral("Legal Info"));
        QCOMPARE(text(*view, "versionText"), QStringLiteral("Version 2.0.7"));
        // The page looks the same for both data rows, so one picture is enough.
        if (row == QLatin1String("termsRow"))
            render(*view, QStringLiteral("start-legal-pages"));
        QVERIFY(click(*view, row));
        QCOMPARE(Navigator::instance().currentRoute(), StartRoutes::kCustomWebView);
        // The window still shows LegalPages.qml and CustomWebView.qml is not loaded here. The
        // controller with its address and title therefore has to come from the navigation itself.
        auto *page = Registry::instance().tryFind<WebViewController>();
        QVERIFY(page);
        QCOMPARE(page->url(), url);
        QCOMPARE(page->title(), title);
    }

    // A screen opens the web view by name with a script object as its argument (the phone login's links).
    void webViewOpenedFromAScreenGetsItsPage()
    {
        installRoutes();
        QQmlComponent opener(sharedEngine());
        // The script object reaches toNamed() straight from QML, unlike the QVariantMap that the
        // C++ tests push. The address given after the text names the source for errors and
        // relative imports; no such file has to exist.
        opener.setData("import QtQuick\nimport Kiravo\nQtObject { Component.onCompleted: Navigator.toNamed(\"/customWebView\", "
                       "{ url: \"https://www.kiravo.in/pages/termsandconditions\", title: \"Terms & Conditions\" }) }",
                       QUrl(QStringLiteral("qrc:/opener.qml")));
        // Component.onCompleted runs inside create(), so the navigation has already happened when
        // the next line checks for errors.
        std::unique_ptr<QObject> object(opener.create());
        QVERIFY2(object, qPrintable(opener.errorString()));
        QCOMPARE(Navigator::instance().currentRoute(), StartRoutes::kCustomWebView);
        auto *page = Registry::instance().tryFind<WebViewController>();
        QVERIFY(page);
        QCOMPARE(page->url(), QStringLiteral("https://www.kiravo.in/pages/termsandconditions"));
        QCOMPARE(page->title(), QStringLiteral("Terms & Conditions"));
    }

    // Without the in-app view, a page the browser could not open says so in the session's language.
    void browserFailureSpeaksTheSessionsLanguage()
    {
        LocalString &ls = LocalString::instance();
        ls.setLocale(QStringLiteral("hi_IN"));
        ExternalOpener::setHandler([](const QUrl &) { return false; });
        // initTestCase() installs the recording handler once per class, not per test. The guard
        // therefore has to put back an equivalent handler along with the locale, or later tests
        // would see every address fail.
        const auto restore = qScopeGuard([&ls] {
            ls.setLocale(QStringLiteral("en_US"));
            ExternalOpener::setHandler([](const QUrl &url) {
                g_opened << url;
                return true;
            });
        });
        installRoutes();
        Navigator::instance().pushNamed(StartRoutes::kCustomWebView,
                                        QVariantMap{{"url", "https://www.kiravo.in/"}, {"title", "About App"}});
        auto view = show(QStringLiteral("CustomWebView.qml"));
        QVERIFY(view);
        QTRY_COMPARE(text(*view, "handoffTitle"), QStringLiteral("यह पेज आपके ब्राउज़र में नहीं खुल सका।"));
    }

    // With no backend installed the screen hands its page to the browser as soon as it loads, and
    // shows a card from which the page can be opened again.
    void webViewOpensPageInBrowserAndGoesBack()
    {
        installRoutes();
        Navigator::instance().pushNamed(StartRoutes::kCustomWebView,
                                        QVariantMap{{"url", WebLinks::websiteHome()}, {"title", "About App"}});
        auto view = show(QStringLiteral("CustomWebView.qml"));
        QVERIFY(view);
        // Exactly one entry: loading the screen opens the page once, before any click.
        QCOMPARE(g_opened, QList<QUrl>{QUrl(WebLinks::websiteHome())});
        QCOMPARE(text(*view, "toolbarTitle"), QStringLiteral("About App"));
        QVERIFY(find(*view, "browserHandoffCard")->isVisible());
        QCOMPARE(text(*view, "handoffAddress"), WebLinks::websiteHome());
        // The loader for the in-app view exists but must stay empty, since there is no backend to
        // supply a component.
        QVERIFY(!find(*view, "inAppWebView")->property("item").value<QObject *>());
        render(*view, QStringLiteral("start-web-view"));

        QVERIFY(click(*view, "openInBrowserButton"));
        // One opening from loading the screen and one from the button.
        QCOMPARE(g_opened.size(), 2);
        QVERIFY(click(*view, "webViewBack"));
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/settings"));
    }

    // The in-app seam: a backend's view gets the controller, loads the page, and telephone links leave
    // the page as it was.
    void inAppViewFollowsTheBackendContract()
    {
        // Installed before the screen loads, as the screen chooses between the in-app view and the
        // browser card. cleanup() removes it.
        WebViewBackend::install(std::make_unique<FileBackend>());
        installRoutes();
        Navigator::instance().pushNamed(StartRoutes::kCustomWebView,
                                        QVariantMap{{"url", "https://www.kiravo.in/"}, {"title", "About App"}});
        auto view = show(QStringLiteral("CustomWebView.qml"));
        QVERIFY(view);
        QQuickItem *loader = find(*view, "inAppWebView");
        QTRY_VERIFY(loader->property("item").value<QObject *>());
        auto *page = loader->property("item").value<QQuickItem *>();
        QCOMPARE(page->property("shown").toString(), QStringLiteral("https://www.kiravo.in/"));
        QVERIFY(!find(*view, "browserHandoffCard")->isVisible());
        QCOMPARE(g_opened, QList<QUrl>());

        // Functions written in QML take their arguments as QVariant, so the string is wrapped to
        // match the signature; a plain QString argument would not find the method.
        QMetaObject::invokeMethod(page, "follow", Q_ARG(QVariant, QStringLiteral("tel:+919876543210")));
        QCOMPARE(page->property("shown").toString(), QStringLiteral("https://www.kiravo.in/"));
        QCOMPARE(g_opened, QList<QUrl>{QUrl(QStringLiteral("tel:+919876543210"))});
        // The counterpart to the telephone link: an ordinary web address is followed inside the
        // page.
        QMetaObject::invokeMethod(page, "follow", Q_ARG(QVariant, QStringLiteral("https://www.kiravo.in/pricing")));
        QCOMPARE(page->property("shown").toString(), QStringLiteral("https://www.kiravo.in/pricing"));
        QCOMPARE(Registry::instance().find<WebViewController>()->loadProgress(), 100);
        render(*view, QStringLiteral("start-web-view-in-app"));
    }

    // In a Hindi session the player's toolbar title is Hindi.
    void playerTitleInHindi()
    {
        LocalString &ls = LocalString::instance();
        ls.setLocale(QStringLiteral("hi_IN"));
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        installRoutes();
        Navigator::instance().pushNamed(StartRoutes::kKiravoPlayer,
                                        QVariantMap{{"videoUrl", "https://www.youtube.com/watch?v=dQw4w9WgXcQ"}, {"title", "x"}});
        auto view = show(QStringLiteral("KiravoPlayer.qml"));
        QVERIFY(view);
        QCOMPARE(text(*view, "toolbarTitle"), ls.tr(QStringLiteral("Video Tutorial")));
        // The comparison above would also pass if tr() simply gave back the English text, so this
        // line makes sure that a translation exists and is shown.
        QVERIFY(text(*view, "toolbarTitle") != QStringLiteral("Video Tutorial"));
    }

    // Opens a video from its full watch address and checks that it is prepared but not started
    // until the play button is clicked.
    void playerShowsVideoAndTitle()
    {
        installRoutes();
        Navigator::instance().pushNamed(
            StartRoutes::kKiravoPlayer,
            QVariantMap{{"videoUrl", "https://www.youtube.com/watch?v=dQw4w9WgXcQ"}, {"title", "How to add products"}});
        auto view = show(QStringLiteral("KiravoPlayer.qml"));
        QVERIFY(view);
        QCOMPARE(text(*view, "toolbarTitle"), QStringLiteral("Video Tutorial"));
        QTRY_COMPARE(text(*view, "playerTitle"), QStringLiteral("How to add products"));
        QQuickItem *video = find(*view, "youtubePlayerView");
        QVERIFY(video);
        // The view keeps a 16:9 shape: a width of 640 needs a height of 360. Both sides are
        // rounded to absorb fractions from the layout.
        QCOMPARE(qRound(video->width() * 9 / 16), qRound(video->height()));
        auto *player = video->property("player").value<YoutubePlayerController *>();
        QVERIFY(player);
        QVERIFY(player->cued());
        QCOMPARE(player->videoId(), QStringLiteral("dQw4w9WgXcQ"));
        QCOMPARE(g_opened, QList<QUrl>()); // cued, not started
        render(*view, QStringLiteral("start-player"));

        QVERIFY(click(*view, "playVideoButton"));
        // The list was empty before the click, so this one entry is the address the play button
        // opened.
        QCOMPARE(g_opened, QList<QUrl>{player->watchUrl()});
    }

    // The stack column lists route names from bottom to top, as they must be after the click. The
    // player is absent from every row: the help badge leaves /contacts directly on /settings, not
    // on top of the player.
    void playerLinksLeaveThePlayerFirst_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<bool>("opensChannel");
        QTest::newRow("help badge") << "playerHelpBadge" << QStringList{"/settings", "/contacts"} << false;
        QTest::newRow("channel card") << "channelCard" << QStringList{"/settings"} << true;
        QTest::newRow("back arrow") << "playerBack" << QStringList{"/settings"} << false;
    }
    void playerLinksLeaveThePlayerFirst()
    {
        QFETCH(QString, control);
        QFETCH(QStringList, stack);
        QFETCH(bool, opensChannel);
        installRoutes();
        // A help item without a video address or title.
        Navigator::instance().pushNamed(StartRoutes::kKiravoPlayer, QVariantMap{});
        auto view = show(QStringLiteral("KiravoPlayer.qml"));
        QVERIFY(view);
        QTRY_VERIFY(find(*view, "channelCard"));
        // Read as an empty string and not as the marker text from text(), which proves that the
        // title item exists and is blank.
        QCOMPARE(text(*view, "playerTitle"), QString());
        QVERIFY(!find(*view, "playVideoButton")->isEnabled());
        QCOMPARE(text(*view, "playerHint"), QStringLiteral("No video is available."));
        if (control == QLatin1String("channelCard"))
            render(*view, QStringLiteral("start-player-empty"));
        QVERIFY(click(*view, control));
        QCOMPARE(Navigator::instance().stackNames(), stack);
        // The rows that stay inside the app must leave the list empty, so an unwanted browser
        // opening fails them too.
        QCOMPARE(g_opened, opensChannel ? QList<QUrl>{QUrl(WebLinks::youtubeChannel())} : QList<QUrl>());
    }

    // In a sheet the caller gives the values and the way to close; the route's argument is not read.
    void playerInSheetUsesGivenValuesAndClosesItsPlayer()
    {
        installRoutes();
        // A title that must not appear. If the sheet read the route's argument, the comparison of
        // playerTitle below would find this text.
        Navigator::instance().pushNamed(StartRoutes::kKiravoPlayer, QVariantMap{{"title", "From the route"}});
        auto view = show(QUrl::fromLocalFile(kiravo::test::testDataPath("start/PlayerSheet.qml")));
        QVERIFY(view);
        QTRY_COMPARE(text(*view, "playerTitle"), QStringLiteral("Add your first product"));
        auto *player = find(*view, "youtubePlayerView")->property("player").value<YoutubePlayerController *>();
        QVERIFY(player);
        QCOMPARE(player->videoUrl(), QStringLiteral("https://youtu.be/dQw4w9WgXcQ"));
        // Becomes null when the controller is destroyed, which makes its end observable. The raw
        // pointer must not be used after the click.
        QPointer<YoutubePlayerController> alive(player);
        QVERIFY(click(*view, "channelCard"));
        // The test sheet counts its close requests; one click on the card must ask for exactly one
        // close.
        QCOMPARE(view->rootObject()->property("closes").toInt(), 1);
        QTRY_VERIFY(!alive);
        QCOMPARE(Navigator::instance().currentRoute(), StartRoutes::kKiravoPlayer); // the route was not popped
        QCOMPARE(g_opened, QList<QUrl>{QUrl(WebLinks::youtubeChannel())});
    }
};

namespace {
// Stands in for starting an installer. It notes each path it is given, so a test can check that
// the install button led to one handoff, and then lets the app go on.
class RecordingHandoff : public InstallHandoff
{
public:
    QStringList handedOff;
    Prompt prompt() const override
    {
        // These texts are English in every session. dialogsSpeakTheChosenLanguage() expects Hindi
        // and Bengali in the dialog all the same, so the translation has to happen between this
        // prompt and the screen.
        return {"Install Update", "Download completed successfully.\n\nWould you like to install now?", "Install Now",
                "🚀 Launching installer..."};
    }
    Outcome handOff(const QString &path) override
    {
        handedOff << path;
        // Tells the caller that the app stays open after the handoff, which suits a test process
        // that has more tests to run.
        return Outcome::KeepRunning;
    }
};
} // namespace

// The update dialogs over a page, driven by a real update call.
class UpdateOverlayTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<FileServer> m_server;
    // Receives the downloads and is deleted with the test object, so no installer files stay
    // behind.
    QTemporaryDir m_dir;
    // Installed by address, so it has to be uninstalled before this object goes away;
    // cleanupTestCase() does that.
    FakeClock m_clock;
    // Shared with the installer singleton, while the test keeps its own reference to read the
    // recorded paths. One object serves every test in the class, so its list carries over from one
    // to the next.
    std::shared_ptr<RecordingHandoff> m_handoff = std::make_shared<RecordingHandoff>();

    static QUrl page() { return QUrl::fromLocalFile(kiravo::test::testDataPath("start/UpdateOverlayPage.qml")); }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::registerQmlModule();
        StartRoutes::registerQmlTypes();
        Theme::loadFonts();
        // FileServer speaks plain HTTP on the loopback address, which the downloader accepts only
        // with this switch on.
        FileDownload::setAllowInsecureLoopbackForTests(true);
        m_server = std::make_unique<FileServer>();
        Clock::install(&m_clock);
        UpdateInstaller::instance().setDownloadFolder(m_dir.filePath("Downloads"));
        UpdateInstaller::instance().setHandoff(m_handoff);
        // An empty handler, so a request to exit during an update cannot end the test process.
        UpdateInstaller::instance().setExitHandler([](int) {});
    }
    // Clock, FileDownload and UpdateInstaller keep their settings beyond this class, so each one
    // is put back, including those that refer to members of the test object.
    void cleanupTestCase()
    {
        Clock::install(nullptr);
        FileDownload::setAllowInsecureLoopbackForTests(false);
        UpdateInstaller::instance().setHandoff(nullptr);
        UpdateInstaller::instance().setDownloadFolder({});
        UpdateInstaller::instance().setExitHandler(nullptr);
    }

    // Freezes a download part-way so that the dialog can be checked and drawn at a steady value,
    // then cancels it.
    void progressDialogFollowsTheDownload()
    {
        FileServer::Route r{200, payload(100 * 1024)};
        r.chunkSize = 2048;
        r.stallAfter = 46 * 1024 + 512; // 46.5 %
        m_server->route("/progress.exe", r);
        installRoutes();
        // The page with the overlay is on screen before the download starts, so the dialog opens
        // in answer to a running update, as it does in the app.
        auto view = show(page());
        QVERIFY(view);
        UpdateInstaller::instance().start(m_server->url("/progress.exe"));
        QQuickItem *dialog = view->rootObject()->findChild<QQuickItem *>("overlay");
        QVERIFY(dialog);
        NewUpdateDownloadController *c = UpdateInstaller::instance().controller();
        QVERIFY(c);
        // The server stops at 47616 of 102400 bytes, which is 46.5 %. The text must read 47%, so
        // the value is rounded; cutting off the fraction would give 46%.
        QTRY_COMPARE(c->percentText(), QStringLiteral("47%"));
        // A popup is a QObject but not a QQuickItem, so the item helpers cannot return it and the
        // object tree is searched instead.
        QObject *popup = dialog->findChild<QObject *>("updateProgressDialog");
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("opened").toBool());
        QTest::qWait(350); // the percentage's cross-fade
        render(*view, QStringLiteral("start-update-progress"));

        // The stalled server keeps the connection open and never completes the file, so cancelling
        // is what ends this update. Waiting for the controller to disappear leaves the installer
        // idle for the next test.
        c->cancelDownload();
        QTRY_VERIFY(!UpdateInstaller::instance().controller());
        QTRY_VERIFY(!popup->property("visible").toBool());
    }

    // Takes an update all the way through: download, confirmation, click on the install button,
    // one recorded handoff, and the controller gone at the end.
    void confirmationInstallsThroughTheButton()
    {
        m_server->route("/full.exe", {200, payload(30 * 1024)});
        installRoutes();
        auto view = show(page());
        QVERIFY(view);
        UpdateInstaller::instance().start(m_server->url("/full.exe"));
        NewUpdateDownloadController *c = UpdateInstaller::instance().controller();
        QVERIFY(c);
        QTRY_COMPARE(c->statusText(), QStringLiteral("Download Complete!"));
        // Moves the fake clock past the pause between the finished download and the confirmation,
        // so the test does not spend that time for real.
        m_clock.advance(1000);
        QObject *confirm = view->rootObject()->findChild<QObject *>("updateConfirmDialog");
        QTRY_VERIFY(confirm->property("opened").toBool());
        render(*view, QStringLiteral("start-update-confirm"));
        // The button is looked up from the popup's content item, where the dialog's visible
        // contents live.
        auto *install =
            confirm->property("contentItem").value<QQuickItem *>()->findChild<QQuickItem *>("installNowButton");
        QVERIFY(click(*view, install));
        QTRY_COMPARE(m_handoff->handedOff.size(), 1);
        // The recording handoff keeps the app running, so the update has to clean up its
        // controller without the process ending.
        QTRY_VERIFY(!UpdateInstaller::instance().controller());
    }

    // Both dialogs speak the chosen language: the progress line while downloading and once done, and the
    // confirmation's title, text and button (they were English on Hindi and Bengali screens).
    void dialogsSpeakTheChosenLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        // Read by position in the test: 0 and 1 are the progress line, 2 to 4 belong to the
        // confirmation.
        QTest::addColumn<QStringList>("expected"); // downloading, done, title, text, button
        QTest::newRow("Hindi") << "hi_IN"
                               << QStringList{"अपडेट डाउनलोड हो रहा है...", "डाउनलोड पूरा हुआ!", "अपडेट इंस्टॉल करें",
                                              "डाउनलोड सफलतापूर्वक पूरा हुआ।\n\nक्या आप अभी इंस्टॉल करना चाहेंगे?",
                                              "अभी इंस्टॉल करें"};
        QTest::newRow("Bengali") << "bn_IN"
                                 << QStringList{"আপডেট ডাউনলোড হচ্ছে...", "ডাউনলোড সম্পূর্ণ!", "আপডেট ইনস্টল করুন",
                                                "ডাউনলোড সফলভাবে সম্পূর্ণ হয়েছে।\n\nআপনি কি এখনই ইনস্টল করতে চান?",
                                                "এখনই ইনস্টল করুন"};
    }
    // Uses two downloads per language: one that stalls, so the running text stays readable, and
    // one that completes, for the finished text and the confirmation.
    void dialogsSpeakTheChosenLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, expected);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        // The handoff object is shared by the whole class and already holds paths from an earlier
        // test or data row. Without clearing it, the count of one at the end would be wrong.
        m_handoff->handedOff.clear();
        FileServer::Route stalled{200, payload(20 * 1024)};
        stalled.chunkSize = 2048;
        // Half of the 20480 bytes, sent as five chunks of 2048, after which the download stays
        // unfinished until it is cancelled.
        stalled.stallAfter = 10 * 1024;
        m_server->route("/spoken-stalled.exe", stalled);
        m_server->route("/spoken.exe", {200, payload(20 * 1024)});
        installRoutes();
        auto view = show(page());
        QVERIFY(view);
        QQuickItem *overlay = view->rootObject()->findChild<QQuickItem *>("overlay");
        QVERIFY(overlay);
        QObject *progress = overlay->findChild<QObject *>("updateProgressDialog");
        QVERIFY(progress);
        auto *status = progress->property("contentItem").value<QQuickItem *>()->findChild<QQuickItem *>("updateStatusText");
        QVERIFY(status);

        // While the download runs.
        UpdateInstaller::instance().start(m_server->url("/spoken-stalled.exe"));
        NewUpdateDownloadController *c = UpdateInstaller::instance().controller();
        QVERIFY(c);
        QTRY_VERIFY(progress->property("opened").toBool());
        // Waits for the first bytes, so the line is read while data has really arrived and not
        // before the transfer began.
        QTRY_VERIFY(c->receivedBytes() > 0);
        QCOMPARE(status->property("text").toString(), expected[0]);
        c->cancelDownload();
        // The first update must be gone before the second starts, so that controller() below
        // refers to the new download.
        QTRY_VERIFY(!UpdateInstaller::instance().controller());

        // Once done, then the confirmation.
        UpdateInstaller::instance().start(m_server->url("/spoken.exe"));
        QVERIFY(UpdateInstaller::instance().controller());
        // The controller's own status stays English whatever the locale is. The next line finds
        // the translated text in the dialog, so the two are compared with different strings.
        QTRY_COMPARE(UpdateInstaller::instance().controller()->statusText(), QStringLiteral("Download Complete!"));
        QTRY_COMPARE(status->property("text").toString(), expected[1]);
        m_clock.advance(1000);
        QObject *confirm = view->rootObject()->findChild<QObject *>("updateConfirmDialog");
        QVERIFY(confirm);
        QTRY_VERIFY(confirm->property("opened").toBool());
        auto *content = confirm->property("contentItem").value<QQuickItem *>();
        QCOMPARE(content->findChild<QQuickItem *>("updateConfirmTitle")->property("text").toString(), expected[2]);
        QCOMPARE(content->findChild<QQuickItem *>("updateConfirmText")->property("text").toString(), expected[3]);
        QQuickItem *install = content->findChild<QQuickItem *>("installNowButton");
        QVERIFY(install);
        QCOMPARE(install->property("contentItem").value<QQuickItem *>()->property("text").toString(), expected[4]);
        QVERIFY(click(*view, install));
        QTRY_COMPARE(m_handoff->handedOff.size(), 1);
        QTRY_VERIFY(!UpdateInstaller::instance().controller());
    }
};

// Both classes are declared with Q_OBJECT in this source file, so the moc output has to be
// included below, after their definitions.
KIRAVO_TEST_MAIN(QGuiApplication, StartScreensTest, UpdateOverlayTest)
#include "tst_screens.moc"
