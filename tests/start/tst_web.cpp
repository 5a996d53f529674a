/*
 * Checks how web pages, legal links and help videos are opened, in three QtTest suites. Addresses
 * meant for the system go through ExternalOpener, whose handler an OpenerLog replaces, so a test
 * compares the exact list handed over. The backend installed in WebViewBackend decides whether a
 * page counts as shown in the app or outside. That backend, the Navigator stack, the Registry, the
 * WebLinks overrides and the environment variables are shared by the whole process, so a test sets
 * them up before it creates a controller, and cleanup() or a scope guard puts them back.
 */
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "net/ApiRoutes.h"
#include "start/ExternalOpener.h"
#include "start/StartRoutes.h"
#include "start/WebLinks.h"
#include "start/WebPages.h"
#include "start/WebViewBackend.h"
#include "start/WebViewController.h"
#include "start/YoutubePlayerController.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QVariantMap>

namespace {

// Records what would have been handed to the operating system.
struct OpenerLog
{
    QList<QUrl> opened;
    // Read at the moment of each call, so a test may change it after the log is built; false plays
    // a system that could not open the address.
    bool succeeds = true;
    OpenerLog()
    {
        // The handler keeps a pointer to this object, so a log has to stay where it was built: a
        // copy would not receive the addresses.
        ExternalOpener::setHandler([this](const QUrl &url) {
            opened << url;
            return succeeds;
        });
    }
    // The handler must go before the list does, or a later call would write into a destroyed
    // object.
    ~OpenerLog() { ExternalOpener::setHandler(nullptr); }
};

// Claims to show pages in the app without any real web view behind it. The component address is
// only compared, and openOutside() reports failure, so a test using this backend expects the
// opener log to stay empty.
class InAppBackend : public WebViewBackend
{
public:
    bool showsPagesInApp() const override { return true; }
    QUrl viewComponent() const override { return QUrl(QStringLiteral("qrc:/test/InAppPage.qml")); }
    bool openOutside(const QUrl &) override { return false; }
};

// Gives a navigation test a known start: a stack holding just "/settings". The table must be set
// before offAllNamed(), which looks the name up in it.
void installRoutes()
{
    Navigator::instance().reset();
    std::vector<RouteEntry> routes = StartRoutes::routes();
    // These names get entries whose other fields are left empty; they only have to exist as places
    // to navigate to.
    for (const char *name : {"/settings", "/phoneScreen", "/contacts"})
        routes.push_back({QString::fromLatin1(name), {}, {}, {}});
    Navigator::instance().setRoutes(std::move(routes));
    Navigator::instance().offAllNamed(QStringLiteral("/settings"));
}

} // namespace

// QtTest finds the private slots through the meta-object and pairs each test with the "_data" slot
// of the same name, running it once per row. Column names must match the names in QFETCH.
class WebViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every row, also after a failed check, so a backend or a registered controller
    // cannot reach the next test.
    void cleanup()
    {
        WebViewBackend::install(nullptr);
        Navigator::instance().reset();
        Registry::instance().reset();
    }

    void pageNavigationDecision_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("e-mail") << "mailto:support@kiravo.in?subject=Help" << false;
        QTest::newRow("telephone") << "tel:+919876543210" << false;
        // QUrl lower-cases the scheme when parsing, so the comparison of opened addresses holds
        // whichever case is handed over.
        QTest::newRow("telephone, upper-case scheme") << "TEL:+919876543210" << false;
        QTest::newRow("https page") << "https://www.kiravo.in/pricing" << true;
        QTest::newRow("http page") << "http://www.kiravo.in/" << true;
        // The scheme of the address decides, not a search for "mailto:" somewhere in the text.
        QTest::newRow("mailto only inside the query") << "https://www.kiravo.in/share?to=mailto:a@b.in" << true;
        QTest::newRow("blank page") << "about:blank" << true;
        QTest::newRow("other app scheme") << "whatsapp://send?text=hi" << true;
    }
    // Telephone and e-mail links go to the system and the page stays; everything else is followed.
    void pageNavigationDecision()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        OpenerLog log;
        WebViewController page(QStringLiteral("https://www.kiravo.in/"), QStringLiteral("About App"));
        QCOMPARE(page.allowNavigation(address), allowed);
        // A refused link must be handed over exactly once: the "telephone" row expects a list with
        // that one address, the "https page" row an empty list.
        QCOMPARE(log.opened, allowed ? QList<QUrl>() : QList<QUrl>{QUrl(address)});
        QCOMPARE(page.url(), QStringLiteral("https://www.kiravo.in/"));
    }

    void pageOpensOutsideWithoutInAppView_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("systemOpens");
        // handedOver tells whether the address reached the system at all, opened whether the
        // system then managed it. They differ in "browser missing", where the handler is called
        // but returns false.
        QTest::addColumn<bool>("handedOver");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https page") << "https://app.kiravo.in/pages/privacypolicy" << true << true << true;
        QTest::newRow("http page") << "http://www.kiravo.in/" << true << true << true;
        QTest::newRow("e-mail link") << "mailto:support@kiravo.in" << true << true << true;
        QTest::newRow("browser missing") << "https://www.kiravo.in/" << false << true << false;
        // The system would accept anything in the refused rows, so an empty log shows that the
        // address was turned down before the handler was asked.
        QTest::newRow("local file refused") << "file:///etc/passwd" << true << false << false;
        QTest::newRow("script refused") << "javascript:alert(1)" << true << false << false;
        QTest::newRow("no address") << "" << true << false << false;
    }
    void pageOpensOutsideWithoutInAppView()
    {
        QFETCH(QString, url);
        QFETCH(bool, systemOpens);
        QFETCH(bool, handedOver);
        QFETCH(bool, opened);
        OpenerLog log;
        log.succeeds = systemOpens;
        WebViewController page(url, QStringLiteral("Privacy Policy"));
        // No backend is installed in this test, so the default one is in force and pages go
        // outside.
        QVERIFY(!page.inApp());
        page.showPage();
        QCOMPARE(log.opened, handedOver ? QList<QUrl>{QUrl(url)} : QList<QUrl>());
        QCOMPARE(page.openedOutside(), opened);
        // An error text is present exactly when the page was not opened, whether it was refused or
        // the system failed.
        QCOMPARE(page.openError().isEmpty(), opened);
        // Showing the screen again does not open the page a second time.
        page.showPage();
        // Counts both showPage() calls. A page that opened stays at 1, a failed handover is tried
        // again and gives 2, and a refused address stays at 0.
        QCOMPARE(log.opened.size(), handedOver ? (opened ? 1 : 2) : 0);
    }

    void inAppBackendKeepsPagesInside()
    {
        OpenerLog log;
        // The backend takes ownership of the object; cleanup() replaces it with the default.
        WebViewBackend::install(std::make_unique<InAppBackend>());
        WebViewController page(QStringLiteral("https://www.kiravo.in/"), {});
        QVERIFY(page.inApp());
        QCOMPARE(page.viewComponent(), QUrl(QStringLiteral("qrc:/test/InAppPage.qml")));
        page.showPage();
        QCOMPARE(log.opened, QList<QUrl>());
    }

    // The in-app view without Chromium's sandbox (as root the process turns it off) is said on the screen:
    // the page's flag follows the process's setting, and a page shown outside has none.
    void withoutSandboxIsTold_data()
    {
        QTest::addColumn<bool>("inApp");
        QTest::addColumn<QByteArray>("disable");
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<bool>("told");
        QTest::newRow("sandbox on") << true << QByteArray() << QByteArray() << false;
        // The expected value depends on the build: the flag can only be true where inAppBuilt()
        // is, so the row holds in builds with and without the in-app view.
        QTest::newRow("turned off (root)") << true << QByteArray("1") << QByteArray() << WebViewBackend::inAppBuilt();
        QTest::newRow("Chromium flag") << true << QByteArray() << QByteArray("--no-sandbox") << WebViewBackend::inAppBuilt();
        QTest::newRow("system browser") << false << QByteArray("1") << QByteArray() << false;
    }
    void withoutSandboxIsTold()
    {
        QFETCH(bool, inApp);
        QFETCH(QByteArray, disable);
        QFETCH(QByteArray, flags);
        const QByteArray savedDisable = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        // qgetenv() returns an empty array for an unset variable as well as for an empty one, so
        // whether it was set has to be remembered separately.
        const bool hadDisable = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
        const QByteArray savedFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        // A failing check returns from the test early; the guard restores the environment on that
        // path too.
        const auto restore = qScopeGuard([&] {
            if (hadDisable)
                qputenv("QTWEBENGINE_DISABLE_SANDBOX", savedDisable);
            else
                qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", savedFlags);
        });
        // An empty column stands for a variable that is not set at all, which differs from one set
        // to an empty value.
        if (disable.isEmpty())
            qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        else
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", disable);
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
        OpenerLog log;
        if (inApp)
            WebViewBackend::install(std::make_unique<InAppBackend>());
        else
            WebViewBackend::install(nullptr);
        WebViewController page(QStringLiteral("https://www.kiravo.in/"), {});
        // QTEST compares with the "told" column of the current row directly, so that column needs
        // no QFETCH.
        QTEST(page.property("withoutSandbox").toBool(), "told");
    }

    void routeBindingRegistersPageFromArgument_data()
    {
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("title");
        QTest::newRow("map") << QVariant(QVariantMap{{"url", "https://www.kiravo.in/"}, {"title", "About App"}})
                             << "https://www.kiravo.in/"
                             << "About App";
        // A plain string is taken as the address, and the title stays empty.
        QTest::newRow("address only") << QVariant(QStringLiteral("https://www.kiravo.in/")) << "https://www.kiravo.in/"
                                      << "";
    }
    void routeBindingRegistersPageFromArgument()
    {
        QFETCH(QVariant, argument);
        QFETCH(QString, url);
        QFETCH(QString, title);
        installRoutes();
        // The test never creates the controller itself: pushing the route has to build it from the
        // argument and register it.
        QVERIFY(Navigator::instance().pushNamed(StartRoutes::kCustomWebView, argument));
        auto *page = Registry::instance().tryFind<WebViewController>();
        QVERIFY(page);
        QCOMPARE(page->url(), url);
        QCOMPARE(page->title(), title);
        // Looking up by class name and by type must lead to the same object.
        QCOMPARE(Registry::instance().get(QStringLiteral("WebViewController")), page);
        // The back arrow returns to the opener and the page's controller goes with its route.
        page->close();
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/settings"));
        // After close() the registration is gone, so the page pointer is not used from here on.
        QVERIFY(!Registry::instance().isRegistered<WebViewController>());
    }

    // Walks one stack through several openers. The web view must be closed before the legal pages
    // are the current route again, and the player is then pushed on top of them.
    void openersPushTheirRoutes()
    {
        installRoutes();
        QVERIFY(WebPages::openLegalPages());
        QVERIFY(WebPages::openWebView(WebPages::termsUrl(), QStringLiteral("Terms of Service")));
        QCOMPARE(Navigator::instance().stackNames(),
                 (QStringList{"/settings", StartRoutes::kLegalPages, StartRoutes::kCustomWebView}));
        // arguments() belongs to the route on top of the stack, here the web view pushed last.
        const QVariantMap args = Navigator::instance().arguments().toMap();
        QCOMPARE(args.value("url").toString(), WebLinks::termsPage());
        QCOMPARE(args.value("title").toString(), QStringLiteral("Terms of Service"));
        Registry::instance().find<WebViewController>()->close();
        QCOMPARE(Navigator::instance().currentRoute(), StartRoutes::kLegalPages);

        QVERIFY(WebPages::openHelpVideo(QStringLiteral("https://youtu.be/dQw4w9WgXcQ"), QStringLiteral("Add items")));
        QCOMPARE(Navigator::instance().currentRoute(), StartRoutes::kKiravoPlayer);
        QCOMPARE(Navigator::instance().arguments().toMap().value("videoUrl").toString(),
                 QStringLiteral("https://youtu.be/dQw4w9WgXcQ"));
    }
};

// Covers where the addresses come from: an override set in code wins over the environment
// variable, which wins over the built-in host.
class WebLinksTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        WebLinks::clearOverrides();
        qunsetenv("KIRAVO_LEGAL_HOST");
        qunsetenv("KIRAVO_VIDEO_HOST");
    }

    void legalPagesFollowTheProductionHostByDefault()
    {
        QString root = ApiRoutes::imageBaseUrl();
        // The expected addresses below are joined without a slash, so they rely on the root ending
        // in one.
        QVERIFY(root.endsWith('/'));
        QCOMPARE(WebLinks::termsPage(), root + "pages/termsandconditions");
        QCOMPARE(WebLinks::privacyPage(), root + "pages/privacypolicy");
        QCOMPARE(WebPages::termsUrl(), WebLinks::termsPage());
    }

    void settingsOverrideDefaults_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("override");
        QTest::addColumn<QString>("terms");
        // The host lacks its final slash, and one is put in before "pages/"; the next row has the
        // slash and must not get a second.
        QTest::newRow("environment, no trailing slash") << "https://legal.example.test"
                                                        << ""
                                                        << "https://legal.example.test/pages/termsandconditions";
        QTest::newRow("override wins over environment") << "https://legal.example.test/"
                                                        << "https://other.example.test/"
                                                        << "https://other.example.test/pages/termsandconditions";
        // An empty terms column means that the default host is expected; a value of blanks only
        // counts as not set.
        QTest::newRow("blank environment ignored") << "   "
                                                   << ""
                                                   << "";
    }
    void settingsOverrideDefaults()
    {
        QFETCH(QString, environment);
        QFETCH(QString, override);
        QFETCH(QString, terms);
        qputenv("KIRAVO_LEGAL_HOST", environment.toUtf8());
        // An empty override counts as none: the first row sets "" and still expects the host from
        // the environment.
        WebLinks::set(WebLinks::Setting::LegalHost, override);
        QCOMPARE(WebLinks::termsPage(),
                 terms.isEmpty() ? ApiRoutes::imageBaseUrl() + "pages/termsandconditions" : terms);
    }

    void videoHostHasNoTrailingSlash()
    {
        // Unlike the legal host, the video host loses every trailing slash, here two, because
        // "/watch?v=" is appended to it when a video is opened.
        qputenv("KIRAVO_VIDEO_HOST", "https://video.example.test//");
        QCOMPARE(WebLinks::videoHost(), QStringLiteral("https://video.example.test"));
    }
};

// Covers the way of a video from its address to the screen: the id is taken out, the video is
// cued, and play() either opens it outside or uses the page in the app.
class YoutubePlayerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        WebViewBackend::install(nullptr);
        WebLinks::clearOverrides();
    }

    void videoIdFromAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("id");
        const QString id = QStringLiteral("dQw4w9WgXcQ");
        QTest::newRow("watch") << "https://www.youtube.com/watch?v=dQw4w9WgXcQ" << id;
        // The id is looked up by its query key, so neither its position nor the "&t=42" after it
        // matters.
        QTest::newRow("watch, v not first") << "https://youtube.com/watch?feature=share&v=dQw4w9WgXcQ&t=42" << id;
        QTest::newRow("mobile") << "https://m.youtube.com/watch?v=dQw4w9WgXcQ" << id;
        QTest::newRow("short link") << "https://youtu.be/dQw4w9WgXcQ?si=Xy12" << id;
        QTest::newRow("embed") << "https://www.youtube.com/embed/dQw4w9WgXcQ" << id;
        QTest::newRow("privacy host") << "https://www.youtube-nocookie.com/embed/dQw4w9WgXcQ" << id;
        QTest::newRow("shorts") << "https://www.youtube.com/shorts/dQw4w9WgXcQ" << id;
        QTest::newRow("live") << "https://www.youtube.com/live/dQw4w9WgXcQ?feature=share" << id;
        // Without a scheme QUrl reads the whole text as a path and finds no host, so this form
        // needs handling of its own.
        QTest::newRow("no scheme") << "www.youtube.com/watch?v=dQw4w9WgXcQ" << id;
        QTest::newRow("surrounding blanks") << "  https://youtu.be/dQw4w9WgXcQ  " << id;
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("channel page") << "https://www.youtube.com/@kiravo"
                                      << "";
        // The id here has 6 characters where the accepted ones have 11.
        QTest::newRow("id too short") << "https://www.youtube.com/watch?v=dQw4w9"
                                      << "";
        // The name ends in "youtube.com" but is a different host, so a bare comparison of endings
        // would wrongly accept it.
        QTest::newRow("look-alike host") << "https://notyoutube.com/watch?v=dQw4w9WgXcQ"
                                         << "";
        QTest::newRow("other video site") << "https://vimeo.com/76979871"
                                          << "";
    }
    void videoIdFromAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, id);
        QCOMPARE(YoutubePlayerController::videoIdFromUrl(address), id);
    }

    void playOutsideOpensTheVideoInTheBrowser_data()
    {
        QTest::addColumn<QString>("videoUrl");
        QTest::addColumn<QString>("opens"); // empty: nothing is opened
        // The id is moved to the configured host: "youtu.be/dQw4w9WgXcQ" becomes
        // "/watch?v=dQw4w9WgXcQ" there. The next row has no YouTube id and keeps its address
        // unchanged.
        QTest::newRow("youtube video on the video host") << "https://youtu.be/dQw4w9WgXcQ"
                                                         << "https://video.example.test/watch?v=dQw4w9WgXcQ";
        QTest::newRow("other web address as given") << "https://cdn.kiravo.in/help/intro.mp4"
                                                    << "https://cdn.kiravo.in/help/intro.mp4";
        QTest::newRow("missing address") << ""
                                         << "";
        QTest::newRow("not a web address") << "ftp://files.kiravo.in/intro.mp4"
                                           << "";
    }
    void playOutsideOpensTheVideoInTheBrowser()
    {
        QFETCH(QString, videoUrl);
        QFETCH(QString, opens);
        // Fixes the host, so the expected addresses do not depend on the default.
        WebLinks::set(WebLinks::Setting::VideoHost, QStringLiteral("https://video.example.test"));
        OpenerLog log;
        YoutubePlayerController player;
        player.cueVideoByUrl(videoUrl);
        // Cueing succeeds even for an empty or an ftp address; these are turned down only by
        // play(), which returns false and leaves an error text.
        QVERIFY(player.cued());
        QCOMPARE(log.opened, QList<QUrl>()); // cueing starts nothing
        QCOMPARE(player.play(), !opens.isEmpty());
        QCOMPARE(log.opened, opens.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opens)});
        QCOMPARE(player.playError().isEmpty(), !opens.isEmpty());
    }

    // Closing is final: play() fails afterwards, and a new cue is ignored.
    void closedPlayerIgnoresCommands()
    {
        OpenerLog log;
        YoutubePlayerController player;
        player.cueVideoByUrl(QStringLiteral("https://youtu.be/dQw4w9WgXcQ"));
        player.close();
        QVERIFY(player.closed());
        QVERIFY(!player.play());
        // The address is well formed, so it is the closed state that keeps cued() false.
        player.cueVideoByUrl(QStringLiteral("https://youtu.be/aaaaaaaaaaa"));
        QVERIFY(!player.cued());
        QCOMPARE(log.opened, QList<QUrl>());
    }

    void inAppBackendShowsTheEmbedPage_data()
    {
        QTest::addColumn<QVariant>("start");
        QTest::addColumn<QVariant>("end");
        QTest::addColumn<QString>("page");
        QTest::newRow("whole video") << QVariant() << QVariant()
                                     << "https://www.youtube.com/embed/dQw4w9WgXcQ?autoplay=0";
        // A null from the view arrives as a valid QVariant holding nullptr, not as an invalid one;
        // both must mean that no limit was given.
        QTest::newRow("null range (as the view passes it)")
            << QVariant::fromValue(nullptr) << QVariant::fromValue(nullptr)
            << "https://www.youtube.com/embed/dQw4w9WgXcQ?autoplay=0";
        // The limits follow autoplay in the query, as start=30 and end=90.
        QTest::newRow("range") << QVariant(30) << QVariant(90)
                               << "https://www.youtube.com/embed/dQw4w9WgXcQ?autoplay=0&start=30&end=90";
    }
    void inAppBackendShowsTheEmbedPage()
    {
        QFETCH(QVariant, start);
        QFETCH(QVariant, end);
        QFETCH(QString, page);
        OpenerLog log;
        // Must be in place before cueing, which creates the page when the backend shows pages in
        // the app.
        WebViewBackend::install(std::make_unique<InAppBackend>());
        YoutubePlayerController player;
        player.cueVideoByUrl(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"), start, end);
        QVERIFY(player.page());
        QCOMPARE(player.page()->url(), page);
        // play() succeeds although nothing goes to the system, since the video is already on the
        // page.
        QVERIFY(player.play());
        QCOMPARE(log.opened, QList<QUrl>());
        // QPointer turns null when its object is destroyed, so the last check shows that close()
        // deletes the page at once and not later from an event loop.
        QPointer<WebViewController> shown = player.page();
        player.close();
        QVERIFY(!player.page());
        QVERIFY(!shown);
    }

    // The player is a QObject child of the view passed in, so deleting the view deletes it;
    // callers must not delete it separately or keep a raw pointer beyond the view's life.
    void playerBelongsToItsView()
    {
        auto *owner = new QObject;
        QPointer<YoutubePlayerController> player = WebPages::createPlayer(owner);
        QVERIFY(player);
        QCOMPARE(player->parent(), owner);
        delete owner;
        QVERIFY(!player);
    }
};

// A new suite must be added to this list to run. The moc output is included below because the
// Q_OBJECT classes are declared in a source file.
KIRAVO_TEST_MAIN(QCoreApplication, WebViewTest, WebLinksTest, YoutubePlayerTest)
#include "tst_web.moc"
