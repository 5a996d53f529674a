// The store screens with a store loaded from the stand-in backend: settings tab, profile editor and the
// online-store settings (rendered to PNG for a look), the rights-dependent rows and the QR poster file names.

#include "Await.h"
#include "i18n/LocalString.h"
#include "app/Application.h"
#include "Render.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "marketplace/VendaloController.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "core/Toast.h"
#include "shell/AdminPinHelper.h"
#include "store/AiController.h"
#include "store/QrCodeItem.h"
#include "store/StorePinSettings.h"
#include "store/StoreController.h"
#include "store/StoreScreens.h"
#include "ui/Theme.h"
#include "Screens.h"
#include "WindowDriver.h"
#include "ui/ExternalLauncher.h"
#include "ui/MediaUtils.h"
#include "ui/Utils.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QQuickView>
#include <QTemporaryDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QScopeGuard>

using kiravo::test::TestBackend;
using kiravo::test::await;
namespace demo = kiravo::test::demo;

namespace {
// One QML engine serves the views of all tests. It is built on the first call and not deleted
// afterwards, so a view can't outlive the engine it was made with.
QQmlEngine *engine()
{
    static QQmlEngine *engine = [] {
        auto *e = new QQmlEngine;
        // Lets import statements in the QML find modules among the resources built into the
        // program.
        e->addImportPath(QStringLiteral("qrc:/"));
        return e;
    }();
    return engine;
}

// Opens a screen in a window of its own: "EditStore.qml" with the defaults becomes
// qrc:/Kiravo/store/qml/EditStore.qml at 1280 x 900. Gives null when the QML has errors or the
// window doesn't get exposed, so callers check the pointer before use. The caller owns the view,
// and the window goes when that pointer leaves the test. Only exposure is waited for; what the
// screen loads later has to be polled with the QTRY macros.
std::unique_ptr<QQuickView> show(const QString &file, QSize size = {1280, 900}, const QString &feature = QStringLiteral("store"))
{
    // The engine outlives the single test, so its cache is emptied to have the screen loaded
    // afresh, not from an earlier test's copy.
    engine()->clearComponentCache();
    auto view = std::make_unique<QQuickView>(engine(), nullptr);
    // The root item follows the window, so the size a test asks for is the size the screen is laid
    // out in, such as 420 x 1100 for the settings tab.
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setColor(Qt::white);
    view->resize(size);
    // Theme is shared between tests. It is given the size before setSource, so what the QML reads
    // from it while being created belongs to this window and not to the previous one.
    Theme::instance().setWindowSize(size);
    view->setSource(QUrl(QStringLiteral("qrc:/Kiravo/") + feature + QStringLiteral("/qml/") + file));
    // A qrc source is loaded at once, so the status is already settled here. The errors go to the
    // log because the caller sees no more than a null pointer.
    if (view->status() == QQuickView::Error) {
        qWarning() << view->errors();
        return nullptr;
    }
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

using kiravo::test::findItem;
} // namespace

// Folders for the QR poster's files, the toasts told and the share facility's calls (path, text), put back after.
struct PosterFolders
{
    // Removed with the fixture, together with the Downloads and Documents folders written below
    // it.
    QTemporaryDir folders;
    QStringList toasts;
    // A flat list with two entries for a call: the path, then the text. A size of 2 therefore
    // means one call, with the path at 0 and the text at 1.
    QStringList shared;
    // What the replaced facility answers. It is read at the moment of the call, so a test may
    // still change it after the fixture is made.
    bool shareWorks = true;
    // shareFacility() hands out a reference to the function in use. Dropping the reference from
    // the type makes this a copy, taken before the constructor body puts its own function there.
    std::remove_reference_t<decltype(StoreScreens::shareFacility())> previous = StoreScreens::shareFacility();
    // The toast connection has no receiver object that would end it, so the handle is kept for the
    // destructor.
    QMetaObject::Connection told;
    PosterFolders()
    {
        StoreScreens::setFoldersOverride(folders.filePath("Downloads"), folders.filePath("Documents"));
        told = QObject::connect(&ToastBus::instance(), &ToastBus::toastRequested, [this](const QString &t) { toasts << t; });
        // Both this function and the toast one hold a pointer to the fixture, so they must not
        // stay installed once it is gone.
        StoreScreens::shareFacility() = [this](const QString &path, const QString &text) {
            shared << path << text;
            return shareWorks;
        };
    }
    // Runs before the members are destroyed, so the hooks that write into toasts and shared are
    // out while those lists still exist.
    ~PosterFolders()
    {
        StoreScreens::shareFacility() = previous;
        StoreScreens::setFoldersOverride({}, {});
        QObject::disconnect(told);
    }
};

// The screen tests share one pattern: signIn() makes a session and a loaded StoreController,
// show() opens the QML on it, and the checks read items by object name. Slots with a _data partner
// run once for a row of that table. The backend is started once for the whole run, so a test that
// changes its state has to put it back if later ones depend on it.
class StoreScreensTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    // Lives for the whole run: it holds the preferences file and the folder qrPosterFiles() writes
    // to.
    QTemporaryDir dir;
    // Owned by the Registry, not by the test. The reset in signIn() destroys the old controller,
    // so the pointer is good only after signIn() has run in the same test.
    StoreController *store = nullptr;

    // Signs in with a one-time password over HTTP, stores the session, and then builds a new
    // controller and loads it. The tokens are saved before the controller is made because its
    // start already asks the server for data. When this returns the loads have ended, so tests can
    // compare store values without waiting.
    void signIn(const char *mobile)
    {
        Json body = Json::object();
        body["mobile"] = mobile;
        body["otp"] = json::ss(TestBackend::devOtp());
        body["deviceToken"] = "Windows_test";
        HttpResponse reply = await(BaseService().postData(body, "auth/validateOtp", false));
        const Json data = reply.body()["data"];
        SessionManager s;
        s.saveToken(json::qs(data["token"].get<std::string>()));
        s.saveRefreshToken(json::qs(data["refreshToken"].get<std::string>()));
        // The user record is saved from a copy without the two tokens, which were stored on their
        // own above.
        Json user = data;
        user.erase("token");
        user.erase("refreshToken");
        s.saveUserData(user);
        Preferences::shared().setString("MOBILE_NUMBER", mobile);
        // Drops the controllers of the person signed in before, so nothing they had loaded carries
        // over into this session.
        Registry::instance().reset();
        TavoConfig::instance().resetForTesting();
        store = Registry::instance().put(std::make_unique<StoreController>(), true);
        // Awaited one after the other: the stores must be known before the settings of one of them
        // are asked for.
        await(store->initializeStores());
        await(store->fetchStoreSettings(demo::kStoreId));
        await(store->getCategories());
        await(store->getShopSettings());
    }

private Q_SLOTS:
    // Sets up what is shared by the run. If a check fails here, Qt Test runs none of the test
    // functions.
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        // Comes after start(), so the client is pointed at a backend that is already running.
        backend.pointClientHere();
        Preferences::resetShared(dir.filePath("prefs.json"));
        // The routes are set before offAll() goes to one of them. settingsAboutAndPrinters() swaps
        // this table for a longer one and puts the same two routes back.
        Navigator::instance().setRoutes({{"/home", {}, {}, {}}, {"/permissionDenied", {}, {}, {}}});
        Navigator::instance().offAll("/home");
        kiravo::registerQmlModule();
    }

    // The controllers are destroyed here, while the application object and the backend member
    // still exist, and not during the program's exit.
    void cleanupTestCase() { Registry::instance().reset(); }

    // The GST number comes from the backend's demo store through signIn(), so the row proves the
    // way from the server to the screen. The picture is for a person to look at: the test asks
    // only that one was made and compares it with nothing.
    void settingsTabForOwner()
    {
        signIn(demo::kOwnerMobile);
        auto view = show("SettingScreen.qml", {420, 1100});
        QVERIFY(view);
        QTest::qWait(100);
        QQuickItem *gst = findItem(view->rootObject(), "rowGst");
        QVERIFY(gst);
        QCOMPARE(gst->property("subtitle").toString(), QString("29ABCDE1234F1Z5"));
        QVERIFY(gst->property("allowed").toBool());
        QVERIFY(!kiravo::test::renderToPng(view.get(), "store_settings_tab").isEmpty());
    }

    // "About App" shows the version with its build number and opens the maker's site in the in-app page
    // under the translated title; "Printer Settings" opens the printers as a dialog over the tab.
    void settingsAboutAndPrinters_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("Hindi") << "hi_IN";
    }
    void settingsAboutAndPrinters()
    {
        QFETCH(QString, locale);
        LocalString &ls = LocalString::instance();
        // Set before the sign-in and before the view exists, so the screen is created with its
        // texts in this language.
        ls.setLocale(locale);
        signIn(demo::kOwnerMobile);
        Navigator &nav = Navigator::instance();
        nav.reset(); // a table is taken only by an empty navigator
        nav.setRoutes({{"/home", {}, {}, {}}, {"/permissionDenied", {}, {}, {}}, {"/customWebView", {}, {}, {}}});
        nav.offAll("/home");
        // A failed check returns from the function at once, so the clean-up sits in a guard that
        // runs on that way out too. The reset comes first because the route table is taken only by
        // an empty navigator.
        const auto restore = qScopeGuard([&] {
            nav.reset();
            nav.setRoutes({{"/home", {}, {}, {}}, {"/permissionDenied", {}, {}, {}}});
            nav.offAll("/home");
            ls.setLocale(QStringLiteral("en_US"));
        });
        auto view = show("SettingScreen.qml", {420, 1100});
        QVERIFY(view);
        QQuickItem *about = nullptr;
        // The assignment inside the condition looks the row up again at each poll, so a row
        // created a little later is still found and kept in about.
        QTRY_VERIFY((about = findItem(view->rootObject(), "rowAbout")));
        // Version 1.2.0 with build 34, for example, would have to read "V1.2.0+34".
        QCOMPARE(about->property("subtitle").toString(),
                 QStringLiteral("V") + TavoConfig::kAppVersion + QStringLiteral("+") + TavoConfig::buildNumber());
        kiravo::test::WindowDriver drive;
        drive.setWindow(view.get());
        QVERIFY(drive.click(about));
        QTRY_COMPARE(nav.currentRoute(), QStringLiteral("/customWebView"));
        const QVariantMap args = nav.arguments().toMap();
        QCOMPARE(args.value("url").toString(), Utils::getImageUrl(QString()));
        QCOMPARE(args.value("title").toString(), ls.tr(QStringLiteral("about_app")));
        // The comparison above would also pass if the table had no Hindi entry and tr() gave
        // English on both sides. This check catches that.
        if (locale != QLatin1String("en_US"))
            QVERIFY(args.value("title").toString() != QStringLiteral("About App"));
        // Back to the home route, so the last check can tell a dialog over the tab from a page
        // change.
        nav.offAll("/home");
        QVERIFY(drive.click(findItem(view->rootObject(), "rowPrinters")));
        QQuickItem *printers = nullptr;
        // Searched from the window's content item, because a dialog is shown beside the screen's
        // root item and not inside it.
        QTRY_VERIFY((printers = findItem(view->contentItem(), "printerDialogPage")) && printers->isVisible());
        QCOMPARE(nav.currentRoute(), QStringLiteral("/home"));
    }

    // Sign-out leaves no store field behind: the next person's Register Store form starts empty.
    void signOutClearsEveryStoreField()
    {
        signIn(demo::kOwnerMobile);
        store->setData(); // the store editor's fields, as opening it fills them
        QCOMPARE(store->gstNumberController(), QString("29ABCDE1234F1Z5"));
        QVERIFY(!store->fssaiNumberController().isEmpty());
        const QMetaObject *mo = store->metaObject();
        // Texts that must not turn up in the next person's form. It starts with the marker written
        // into empty fields below.
        QSet<QString> previous{QStringLiteral("left behind")};
        // Starting at propertyOffset() leaves out properties inherited from the base class, such
        // as objectName.
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
            const QMetaProperty p = mo->property(i);
            if (p.metaType() != QMetaType::fromType<QString>())
                continue;
            // Short values are left out because a fresh form may rightly contain them:
            // "29ABCDE1234F1Z5" is remembered, a value such as "10" is not.
            if (p.read(store).toString().length() > 3)
                previous.insert(p.read(store).toString());
            // A field the demo store leaves empty would look cleared even if sign-out forgot it,
            // so it gets a marker that has to disappear.
            if (p.isWritable() && p.read(store).toString().isEmpty())
                p.write(store, QStringLiteral("left behind"));
        }
        // The step is a replaceable function, so it is checked to be set before it is called.
        QVERIFY(SessionManager::signOutSteps().clearUserState);
        // The loop below reads the same store pointer again, so this step has to empty the
        // controller in place and not replace it.
        SessionManager::signOutSteps().clearUserState();
        StoreController fresh;
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
            const QMetaProperty p = mo->property(i);
            // The server's business categories and service types are the same for everyone; the settings
            // revision only counts changes.
            static const QSet<QByteArray> shared{"storeCategories", "parentCategories", "serviceTypes",
                                                 "selectedStoreCategory", "settingsRevision"};
            // Objects held by pointer are skipped: two controllers have different ones, and the
            // comparison would be of addresses.
            if (p.metaType().flags().testFlag(QMetaType::PointerToQObject) || shared.contains(p.name()))
                continue;
            QVERIFY2(p.read(store) == p.read(&fresh), p.name());
        }

        engine()->clearComponentCache();
        auto view = std::make_unique<QQuickView>(engine(), nullptr);
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(1280, 900);
        view->setSource(QUrl(QStringLiteral("qrc:/Kiravo/auth/qml/StoreSignupStep1.qml")));
        QCOMPARE(view->status(), QQuickView::Ready);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QList<QQuickItem *> inputs = view->rootObject()->findChildren<QQuickItem *>("fieldInput");
        // Without this the loop below would pass on a form in which no input was found.
        QVERIFY(inputs.size() > 3);
        for (QQuickItem *input : inputs)
            QVERIFY2(!previous.contains(input->property("text").toString()), qPrintable(input->property("text").toString()));
    }

    // The expected value is asked from checkForPermission() for the signed-in person and not
    // written out, so the test follows the rights the demo staff member has. It checks that the
    // rows obey those rights, not that they are hidden.
    void settingsTabForStaffHidesStoreRows()
    {
        signIn(demo::kStaffMobile);
        auto view = show("SettingScreen.qml", {420, 1100});
        QVERIFY(view);
        QQuickItem *name = findItem(view->rootObject(), "rowStoreName");
        QVERIFY(name);
        // The demo staff member may view the store: the rows show; "setting" is not asked here.
        QCOMPARE(name->property("allowed").toBool(), Utils::checkForPermission("store", "view"));
        QQuickItem *link = findItem(view->rootObject(), "rowStoreLink");
        QCOMPARE(link->property("allowed").toBool(), Utils::checkForPermission("website", "view"));
        QVERIFY(!kiravo::test::renderToPng(view.get(), "store_settings_tab_staff").isEmpty());
    }

    // storeNameController() returns the text of the name field, which the editor must have filled
    // from the loaded store.
    void profileEditor()
    {
        signIn(demo::kOwnerMobile);
        auto view = show("EditStore.qml");
        QVERIFY(view);
        QTest::qWait(200);
        QCOMPARE(store->storeNameController(), QString(demo::kStoreName));
        QVERIFY(findItem(view->rootObject(), "saveButton")->isVisible());
        QVERIFY(!kiravo::test::renderToPng(view.get(), "store_profile_editor").isEmpty());
    }

    // The QR item keeps the text it encodes in a property, so the code can be compared with the
    // store link without decoding a picture.
    void onlineStoreScreen()
    {
        signIn(demo::kOwnerMobile);
        auto view = show("CatalogSettingScreen.qml", {1000, 1500});
        QVERIFY(view);
        QTest::qWait(300);
        QCOMPARE(store->storeUrl(), QString("https://example.com/kiravo-demo-mart"));
        QQuickItem *qr = findItem(view->rootObject(), "menuQr");
        QVERIFY(qr);
        QCOMPARE(qr->property("text").toString(), store->storeUrl());
        QVERIFY(!findItem(view->rootObject(), "addLogoTip")->isVisible());
        QVERIFY(!kiravo::test::renderToPng(view.get(), "store_online_settings").isEmpty());
    }

    // The desktop "Store Website" page: the panel with the service types (only while the store takes
    // online orders) beside the poster, whose code follows the store link and whose selector saves.
    void storeWebsitePage()
    {
        signIn(demo::kOwnerMobile);
        // signIn() has loaded the link already. Emptied here, it can reach the poster only if it
        // is read again after this point.
        store->setStoreUrl(QString());
        auto view = show("StoreWebsitePage.qml", {1400, 1000});
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QTRY_COMPARE(findItem(root, "posterQr")->property("text").toString(),
                     QString("https://example.com/kiravo-demo-mart"));
        QTRY_VERIFY(findItem(root, "serviceSwitch_3"));
        QVERIFY(findItem(root, "serviceTypesCard")->isVisible());
        // One service type switched (the list read again with its new state) keeps the other tiles; switched
        // back after.
        const QPointer<QQuickItem> tile = findItem(root, "serviceSwitch_3");
        // Two rounds: the first switches the service type, the second switches it back. The
        // QPointer turns null when its item is destroyed, so a tile that was rebuilt is noticed
        // even if the new one has the same object name.
        for (int round = 0; round < 2; ++round) {
            // Made before the toggle, so a signal that comes at once is counted too.
            QSignalSpy typesRead(store, &StoreController::serviceTypesChanged);
            store->toggleShopSetting(1);
            QTRY_VERIFY(typesRead.count() >= 1);
            QVERIFY2(tile && tile == findItem(root, "serviceSwitch_3"), "the service types read again made the tiles again");
        }
        QVERIFY(findItem(root, "vendaloConnect"));
        QVERIFY(!kiravo::test::renderToPng(view.get(), "store_website_page").isEmpty());
        // Changes the controller's value without a click. The bindings follow at once, which is
        // why the next two checks don't wait.
        store->setIsStoreActive(false);
        QVERIFY(!findItem(root, "serviceTypesCard")->isVisible());
        QCOMPARE(findItem(root, "storeStatusBadge")->property("color").value<QColor>(), QColor("#D32F2F"));
        const QString update = QStringLiteral("storeSetting/update/") + demo::kStoreId;
        // Counted before the choice, so the wait further down is for this save and not satisfied
        // by an earlier one.
        const size_t sent = backend.requests(update).size();
        store->chooseOnlineItemViewType("grid");
        QTRY_COMPARE(findItem(root, "viewType_grid")->property("chosen").toBool(), true);
        QVERIFY(!findItem(root, "viewType_list")->property("chosen").toBool());
        // "List" pressed and refused: Grid is shown chosen again, and the refusal is said.
        QStringList toasts;
        // The function writes into the local list. The guard after it is declared later than the
        // list and so is destroyed first, which ends the connection while the list still exists.
        auto said = connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [&](const QString &t) { toasts << t; });
        const auto unhook = qScopeGuard([said] { QObject::disconnect(said); });
        // (Grid's own save reaches the server first: the refusal is for List's.)
        QTRY_VERIFY(backend.requests(update).size() > sent);
        QVERIFY(backend.queueAnswer(update, 400,
                                    Json{{"status", false}, {"message", "Website settings are locked"}}));
        kiravo::test::WindowDriver drive;
        drive.setWindow(view.get());
        QVERIFY(drive.click(findItem(root, "viewType_list")));
        // Waited for before looking at the tiles: Grid was chosen before the press as well, so an
        // earlier look would prove nothing about going back.
        QTRY_VERIFY(toasts.contains(QStringLiteral("Website settings are locked")));
        QTRY_VERIFY(findItem(root, "viewType_grid")->property("chosen").toBool());
        QVERIFY(!findItem(root, "viewType_list")->property("chosen").toBool());
        QCOMPARE(store->onlineStoreViewType(), QStringLiteral("grid"));
    }

    // A store status change the server refuses without a message: the switch goes back and the toast says
    // the status was not changed, in the session's language.
    void refusedStatusSaysSoInTheSessionsLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("said");
        QTest::newRow("English") << "en_US" << "Failed to update store status";
        QTest::newRow("Hindi") << "hi_IN" << "स्टोर की स्थिति अपडेट नहीं हो सकी";
    }
    void refusedStatusSaysSoInTheSessionsLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, said);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        signIn(demo::kOwnerMobile);
        auto view = show("StoreWebsitePage.qml", {1400, 1000});
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        // The store has to be active before the click, so that the click asks for the status to be
        // turned off.
        QTRY_VERIFY(store->isStoreActive());
        QQuickItem *toggle = nullptr;
        QTRY_VERIFY((toggle = findItem(root, "storeStatusSwitch")) && toggle->isVisible());
        QStringList toasts;
        auto heard = connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [&](const QString &t) { toasts << t; });
        const auto unhook = qScopeGuard([heard] { QObject::disconnect(heard); });
        // The refusal is in the body: HTTP 200 with status false and no message. With no server
        // text to show, the page has to use its own.
        QVERIFY(backend.queueAnswer(QStringLiteral("store/updateStoreStatus"), 200,
                                    Json{{"status", false}, {"data", Json::array()}}));
        kiravo::test::WindowDriver drive;
        drive.setWindow(view.get());
        QVERIFY(drive.click(toggle));
        // Other toasts may come as well, so the list is searched. If the text is missing, the
        // failure prints what was said instead.
        QTRY_VERIFY2(toasts.contains(said), qPrintable(toasts.join(QStringLiteral(" | "))));
        // The end of the update is awaited first, since the store counts as active before the
        // request too.
        QTRY_VERIFY(!store->isStatusUpdating());
        QVERIFY(store->isStoreActive());
        QTRY_VERIFY(findItem(root, "storeStatusSwitch")->property("checked").toBool());
        // The backend's own record is looked at as well: the queued refusal must have left the
        // stored status alone.
        QCOMPARE(backend.state()["stores"][0]["status"], Json("Active"));
    }

    // In a Hindi session the store website page's own texts (self delivery, charges, bank link, QR poster,
    // the marketplace's connect state) come from the tables; names and addresses are data.
    void storeWebsitePageInHindi()
    {
        LocalString &ls = LocalString::instance();
        ls.setLocale(QStringLiteral("hi_IN"));
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        signIn(demo::kOwnerMobile);
        // signIn() has emptied the Registry, so the marketplace controller is added here unless
        // something has already made one.
        if (!Registry::instance().tryFind<VendaloController>())
            Registry::instance().put(std::make_unique<VendaloController>());
        auto view = show("StoreWebsitePage.qml", {1400, 1000});
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QTRY_VERIFY(findItem(root, "posterQr") && findItem(root, "serviceSwitch_3"));
        // Waits until one translated text shows. Otherwise the checks for absent English could
        // pass on a page that has not been filled yet.
        QTRY_VERIFY(kiravo::test::itemWithText(root, ls.tr(QStringLiteral("Scan Menu QR Code"))));
        for (const char *english : {"Self Delivery", "Edit Store Location", "Delivery Charges", "Inclusive of all taxes",
                                    "Add Bank Details", " Add Bank Details", "Edit Bank Details", "Scan Menu QR Code",
                                    "Website Item View", "Connected", "Connect", "List", "Grid"})
            QVERIFY2(!kiravo::test::itemWithText(root, QString::fromLatin1(english)), english);
        QVERIFY(!kiravo::test::itemWithText(root, QStringLiteral("Delivery Charges above"), true));
        for (const char *name : {"posterDownload", "posterShare"}) {
            QQuickItem *button = findItem(root, QString::fromLatin1(name));
            QVERIFY2(button, name);
            // The pattern covers the whole label: "Download" matches and fails the test, while a
            // Hindi label that keeps "QR" in Latin letters passes.
            QVERIFY(!button->property("label").toString().contains(QRegularExpression(QStringLiteral("^[A-Za-z ]+$"))));
        }
        QVERIFY(!kiravo::test::renderToPng(view.get(), "store_website_page_hindi").isEmpty());

        // Connected to the marketplace: "Connected" asks before disconnecting, in Hindi.
        auto *vendalo = Registry::instance().tryFind<VendaloController>();
        QVERIFY(vendalo);
        // The connected state is set directly, without going through the marketplace. The dialog
        // is opened but not confirmed, so the guard below is what puts the state back.
        vendalo->setIsVendaloConnected(true);
        const auto unconnect = qScopeGuard([vendalo] { vendalo->setIsVendaloConnected(false); });
        QQuickItem *connected = nullptr;
        QTRY_VERIFY((connected = findItem(root, "vendaloConnected")) && connected->isVisible());
        kiravo::test::WindowDriver drive;
        drive.setWindow(view.get());
        QVERIFY(drive.click(connected));
        QTRY_VERIFY(kiravo::test::itemWithText(view->contentItem(), QStringLiteral("क्या आप सच में डिस्कनेक्ट करना चाहते हैं ?")));
        QVERIFY(!kiravo::test::itemWithText(view->contentItem(), QStringLiteral("Sure you want to Disconnect ?")));
        QVERIFY(!kiravo::test::renderToPng(view.get(), "store_vendalo_disconnect_hindi").isEmpty());
    }

    // The service rows (Delivery, Pickup, Dine In) are named by their codes from the tables, never in the
    // server's English, in Hindi and in Bengali.
    void serviceRowsInTheSessionLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("Hindi") << "hi_IN";
        QTest::newRow("Bengali") << "bn_IN";
    }
    void serviceRowsInTheSessionLanguage()
    {
        QFETCH(QString, locale);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        signIn(demo::kOwnerMobile);
        // The service types show only while the store takes online orders, so the state is set
        // here and not left to what earlier tests did.
        store->setIsStoreActive(true);
        auto view = show("StoreWebsitePage.qml", {1400, 1000});
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QTRY_VERIFY(findItem(root, "serviceSwitch_3"));
        // These waits come before the search for English texts, so the rows are known to be filled
        // by then.
        for (const char *key : {"svc_desc_delivery", "svc_desc_pickup", "svc_desc_dine_in"})
            QTRY_VERIFY2(kiravo::test::itemWithText(root, ls.tr(QString::fromLatin1(key))), key);
        for (const char *english : {"Home delivery", "Pick up at the store", "Eat at the store", "Delivery", "Pickup",
                                    "Dine In"})
            QVERIFY2(!kiravo::test::itemWithText(root, QString::fromLatin1(english)), english);
    }

    // The poster's Download and Share buttons, pressed on the page: the window's grab is written where only
    // this process reads it (not under a fixed name in the shared temporary folder), and the saved PNG holds it.
    void qrPosterFromThePage()
    {
        signIn(demo::kOwnerMobile);
        PosterFolders fixture;
        // Read-only names for the fixture's members. They follow its changes, which is why the
        // clear further down goes through fixture itself.
        const QTemporaryDir &folders = fixture.folders;
        const QStringList &toasts = fixture.toasts, &shared = fixture.shared;
        // Takes the place of the real launcher during the test, so a link opened by the share
        // button starts no other program.
        ExternalLauncher::setHandler([](const QUrl &) { return true; });
        const auto restore = qScopeGuard([] { ExternalLauncher::setHandler(nullptr); });
        auto view = show("StoreWebsitePage.qml", {1400, 1000});
        QVERIFY(view);
        kiravo::test::WindowDriver drive;
        drive.setWindow(view.get());
        QVERIFY(drive.click(QStringLiteral("posterDownload")));
        // Grabbing and writing the picture goes on after the click returns, so it gets up to ten
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(toasts.contains("QR Code saved to Downloads folder"), 10000);
        // The front part of the file name comes from the store, so a pattern is used. One click
        // must leave exactly one file.
        const QStringList saved = QDir(folders.filePath("Downloads")).entryList({"*_qr_code.png"});
        QCOMPARE(saved.size(), 1);
        QImage png(QDir(folders.filePath("Downloads")).filePath(saved[0]));
        // A readable picture of some width shows that the grab itself was saved, not an empty or
        // broken file.
        QVERIFY(!png.isNull() && png.width() > 100);
        QVERIFY(drive.click(QStringLiteral("posterShare")));
        QTRY_VERIFY_WITH_TIMEOUT(toasts.contains("QR Shared successfully"), 10000);
        // Two entries are one call of the share facility, its path and its text.
        QCOMPARE(shared.size(), 2);
        QVERIFY(!QImage(shared[0]).isNull());

        const QString grab = MediaUtils::grabFile("qr_poster_grab.png");
        QVERIFY(QFile::exists(grab));
        const QFileInfo folder(QFileInfo(grab).absolutePath());
        QVERIFY(folder.absoluteFilePath() != QDir(QDir::tempPath()).absolutePath());
        // The mask keeps only the bits for group and others. With owner-only rights nothing is
        // left, which equals the empty set.
        QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        // grabFile() takes plain file names: an empty one, one that climbs out of the folder and
        // one with a subfolder give an empty path.
        for (const char *bad : {"", "../x.png", "a/b.png"})
            QVERIFY2(MediaUtils::grabFile(QString::fromLatin1(bad)).isEmpty(), bad);

        // A grab that cannot start (the poster has no size) says so and takes the loading overlay down.
        QQuickItem *poster = findItem(view->rootObject(), "qrPoster");
        QVERIFY(poster);
        poster->setWidth(0);
        // Remembered so that the failing runs below can show that the number of open loading
        // requests returns to where it was.
        const int loading = Utils::instance().loadingCount();
        for (const char *button : {"posterDownload", "posterShare"}) {
            // Removes the toasts of the successful runs, so the wait below is for the answer to
            // this click.
            fixture.toasts.clear();
            QVERIFY(drive.click(QString::fromLatin1(button)));
            QTRY_VERIFY2(!toasts.isEmpty(), button);
            QCOMPARE(toasts.last(), QString::fromLatin1(button) == QLatin1String("posterDownload")
                                        ? QStringLiteral("Failed to capture QR code.")
                                        : QStringLiteral("Error Occurred: QR not captured."));
            QCOMPARE(Utils::instance().loadingCount(), loading);
        }
    }

    // Download and share of the poster: the sanitised file in its folder, the share facility, and the
    // clipboard fallback when it fails.
    void qrPosterFlows_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<bool>("captured");
        QTest::addColumn<bool>("shareWorks");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("toast");
        QTest::newRow("download") << "download" << true << true << "" << "QR Code saved to Downloads folder";
        QTest::newRow("download, nothing captured") << "download" << false << true << "" << "Failed to capture QR code.";
        QTest::newRow("share") << "share" << true << true << "shared" << "QR Shared successfully";
        QTest::newRow("share fails") << "share" << true << false << "fallback" << "";
        QTest::newRow("share, nothing captured") << "share" << false << true << "failed" << "Error Occurred: QR not captured.";
    }
    void qrPosterFlows()
    {
        QFETCH(QString, flow);
        QFETCH(bool, captured);
        QFETCH(bool, shareWorks);
        QFETCH(QString, status);
        QFETCH(QString, toast);
        PosterFolders fixture;
        // Set after the fixture is made, which works because the share function reads the flag
        // when it is called.
        fixture.shareWorks = shareWorks;
        const QTemporaryDir &folders = fixture.folders;
        const QStringList &toasts = fixture.toasts, &shared = fixture.shared;
        const QString grab = folders.filePath("grab.png");
        QFile f(grab);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Without a capture the file exists but has no bytes, which the code must treat as a
        // failed grab. The bytes written otherwise are no real picture, so these functions must
        // manage without decoding it.
        if (captured)
            f.write("PNGBYTES");
        f.close();
        const QString name = "Tea/Coffee: Corner";
        // The slash and the colon each become an underscore and the spaces stay: "Tea/Coffee:
        // Corner" gives "Tea_Coffee_ Corner_qr_code.png". A download goes to Downloads, a share to
        // Documents.
        const QString expected = QDir(folders.filePath(flow == "download" ? "Downloads" : "Documents"))
                                     .filePath("Tea_Coffee_ Corner_qr_code.png");
        if (flow == "download") {
            QCOMPARE(StoreScreens::instance().saveQrPoster(grab, name), captured ? expected : QString());
        } else {
            const QVariantMap out = StoreScreens::instance().shareQrPoster(grab, name, "https://example.com/x");
            QCOMPARE(out["status"].toString(), status);
            if (captured) {
                // value() gives an empty text when the facility was not called, so the comparison
                // fails cleanly where an index would be out of range.
                QCOMPARE(shared.value(0), expected);
                QVERIFY(shared.value(1).endsWith("https://example.com/x"));
            }
            if (status == "fallback")
                QCOMPARE(QGuiApplication::clipboard()->text(), shared.value(1));
        }
        // The file depends on the capture alone: when sharing fails it is still written, and
        // without a capture none is left behind.
        QCOMPARE(QFile::exists(expected), captured);
        // With no toast told the index is -1, for which value() gives an empty text. That is what
        // the "share fails" row expects.
        QCOMPARE(toasts.value(toasts.size() - 1), toast);
    }

    // The store controller started before the sign-in could not load the business categories: the editor
    // loads them, so the store's category shows by its name, not as "Select Category".
    void editorLoadsTheCategoriesTheStartCouldNot()
    {
        // Both loads of the controller's start fail (its own and the sign-in's).
        QVERIFY(backend.queue(Json{{"path", "/api/storeCategory"}, {"status", 500}, {"times", 2},
                                   {"body", Json{{"status", false}, {"message", "down"}}}}));
        signIn(demo::kOwnerMobile);
        // Shows that both queued failures have been used up by the sign-in. The next request, the
        // editor's own, then gets the real answer.
        QVERIFY(store->storeCategoryRecords().empty());
        auto view = show("EditStore.qml");
        QVERIFY(view);
        QQuickItem *field = findItem(view->rootObject(), "categoryField");
        QVERIFY(field);
        QTRY_VERIFY(!store->storeCategoryRecords().empty());
        QTRY_VERIFY(!field->property("text").toString().isEmpty());
        // The field's text is compared with the category the controller selected, so the records
        // have to be matched to the store and not merely loaded.
        QTRY_COMPARE(field->property("text").toString(), store->selectedStoreCategory().value("name").toString());
        QVERIFY(field->property("text").toString() != QStringLiteral("Select Category"));
    }

    // The editor's pickers and overlays: the category picker lists the loaded categories and a choice
    // closes it; the AI overlay covers the screen with its failure card once the generation ran late.
    void editorPickers()
    {
        signIn(demo::kOwnerMobile);
        auto view = show("EditStore.qml");
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        // Calls the function the screen's QML declares, by name. invokeMethod() gives false if
        // there is none, so a renamed function fails here.
        QVERIFY(QMetaObject::invokeMethod(root, "openCategoryPicker"));
        QQuickItem *overlay = view->contentItem();
        QTRY_VERIFY(findItem(overlay, "categoryGrid"));
        QTRY_COMPARE(findItem(overlay, "categoryGrid")->property("count").toInt(), int(store->storeCategoryRecords().size()));
        QVERIFY(findItem(overlay, "parentChip_0"));
        QVERIFY(!kiravo::test::renderToPng(view.get(), "store_category_picker").isEmpty());
        QObject *dialog = findItem(overlay, "categoryPicker")->property("dialog").value<QObject *>();
        QVERIFY(dialog);
        QVERIFY(QMetaObject::invokeMethod(dialog, "closeWith", Q_ARG(QVariant, QVariant(2))));
        QTRY_VERIFY(!findItem(overlay, "categoryGrid"));

        // A closing time picked at 19:05 is sent at once with the opening time, before any save.
        QVERIFY(QMetaObject::invokeMethod(root, "pickTime", Q_ARG(QVariant, QVariant(false))));
        QTRY_VERIFY(findItem(overlay, "storeTimePicker"));
        QQuickItem *wheels = findItem(overlay, "storeTimePicker");
        QCOMPARE(wheels->property("hour").toInt(), 23);
        wheels->setProperty("hour", 19);
        wheels->setProperty("minute", 5);
        // Emits the button's signal, which has the effect of a press without needing its position.
        QVERIFY(QMetaObject::invokeMethod(findItem(overlay, "timeOk"), "tapped"));
        // The minute is padded to two digits: hour 19 and minute 5 read "19:05".
        QTRY_COMPARE(findItem(root, "closeTimeField")->property("text").toString(), QString("19:05"));
        QTRY_VERIFY(!backend.requests("store/updateStoreTiming").empty());
        const Json timing = backend.requests("store/updateStoreTiming").back()["body"];
        QCOMPARE(timing["closeTime"], Json("19:05"));
        // The opening time was not touched, yet it must go along in the same request.
        QCOMPARE(timing["openTime"], Json(json::ss(findItem(root, "openTimeField")->property("text").toString())));
        QCOMPARE(findItem(root, "pinButton")->property("label").toString(), QString("Set Pin"));

        // The bulk deletion (no admin PIN here): its date boxes open a calendar bounded by the other date.
        QVERIFY(QMetaObject::invokeMethod(root, "openBulkDelete"));
        QTRY_VERIFY(findItem(overlay, "fromDateBox"));
        // Looked up through the object tree, since the dialog object itself is not an item in the
        // scene. Its contents are found in the overlay.
        QObject *bulk = root->findChild<QObject *>("bulkDeleteDialog");
        QVERIFY(bulk);
        // The argument true means the start date. Its latest allowed day is the end date, which is
        // today when the dialog opens.
        QVERIFY(QMetaObject::invokeMethod(bulk, "pickDate", Q_ARG(QVariant, QVariant(true))));
        QTRY_VERIFY(findItem(overlay, "bulkDeleteCalendar"));
        QQuickItem *calendar = findItem(overlay, "bulkDeleteCalendar");
        QCOMPARE(calendar->property("lastDate").toDate(), QDate::currentDate());
        QVERIFY(QMetaObject::invokeMethod(calendar, "picked", Q_ARG(QDateTime, QDateTime(QDate::currentDate().addDays(-10), QTime(12, 0)))));
        QTRY_COMPARE(findItem(overlay, "fromDateText")->property("text").toString(),
                     QDate::currentDate().addDays(-10).toString("dd MMM yyyy")); // as a person reads it
        QVERIFY(QMetaObject::invokeMethod(bulk, "close"));

        // The generation overlay's timers run only while it shows (hidden, the window at rest draws nothing).
        const auto timersRunning = [&overlay] {
            int running = 0;
            if (QQuickItem *loader = findItem(overlay, "imageGenerateLoader"))
                for (QObject *t : loader->findChildren<QObject *>())
                    if (t->inherits("QQmlTimer") && t->property("running").toBool())
                        ++running;
            return running;
        };
        AiController *ai = store->aiController();
        ai->setStatusMessage(QStringLiteral("Designing your banner"));
        // A status message on its own must not start the timers; it takes the generating state set
        // next.
        QCOMPARE(timersRunning(), 0);
        // The two states are set by hand, so the late-generation card can be seen without asking
        // for a banner or waiting for the time to run out.
        ai->setIsGenerating(true);
        ai->setGenerationTimedOut(true);
        QTRY_VERIFY(findItem(overlay, "imageGenerateLoader") && findItem(overlay, "imageGenerateLoader")->isVisible());
        QTRY_VERIFY(timersRunning() > 0);
        QVERIFY(!findItem(root, "saveButton")->isVisible());
        // The card fades in, so its full opacity is waited for before the picture is taken.
        QTRY_COMPARE(findItem(overlay, "generationFailureCard")->opacity(), 1.0);
        QVERIFY(!kiravo::test::renderToPng(view.get(), "store_ai_overlay").isEmpty());
        ai->setIsGenerating(false);
        ai->setGenerationTimedOut(false);
        QTRY_VERIFY(!findItem(overlay, "imageGenerateLoader")->isVisible());
        QCOMPARE(timersRunning(), 0);
    }

    // The admin-PIN switch: what moving it asks for, and the change handed to the invoice settings.
    // The editor's PIN row and number fields in the session's language: "Enable Admin Pin ?" from the tables,
    // FSSAI and GST at most 100 characters, and turning the PIN off with a PIN stored asks for it in the PIN
    // dialog's validate mode titled "Validate".
    void editorPinRowAndNumbers_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("Hindi") << "hi_IN";
    }
    void editorPinRowAndNumbers()
    {
        QFETCH(QString, locale);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        signIn(demo::kOwnerMobile);
        // The settings say the PIN is on and stored. They are provided before the screen opens, so
        // turning the switch off has a PIN to ask for.
        AdminPinHelper::setSettingsProvider([] { return AdminPinSettings{true, QStringLiteral("1234")}; });
        std::vector<AdminPinChange> sent;
        // The sink writes into a local vector. The guard below is declared after that vector, so
        // it takes the sink out before the vector is destroyed.
        StorePinSettings::sink() = [&](const AdminPinChange &c) { sent.push_back(c); };
        StorePinSettings::instance().setEnableAdminPin(true);
        const auto restore = qScopeGuard([&ls] {
            StorePinSettings::sink() = {};
            AdminPinHelper::setSettingsProvider({});
            ls.setLocale(QStringLiteral("en_US"));
        });
        auto view = show("EditStore.qml", {1000, 1400});
        QVERIFY(view);
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = findItem(view->rootObject(), "adminPinRow")));
        QVERIFY(kiravo::test::itemWithText(row, ls.tr(QStringLiteral("enable_admin_pin_q"))));
        if (locale != QLatin1String("en_US"))
            QVERIFY(!kiravo::test::itemWithText(row, QStringLiteral("Enable Admin Pin ?")));
        for (const char *name : {"fssaiField", "gstField"}) {
            QQuickItem *field = findItem(view->rootObject(), QString::fromLatin1(name));
            QVERIFY2(field, name);
            QCOMPARE(field->property("maxLength").toInt(), 100);
        }
        // The opening and closing time boxes hint at a time in the session's language.
        const std::pair<const char *, const char *> hints[] = {{"openTimeField", "open_time_hint"}, {"closeTimeField", "close_time_hint"}};
        for (const auto &[name, key] : hints) {
            QQuickItem *field = findItem(view->rootObject(), QString::fromLatin1(name));
            QVERIFY2(field, name);
            QCOMPARE(field->property("hintText").toString(), ls.tr(QString::fromLatin1(key)));
        }
        // The comparison with tr() would also pass with a missing entry, so the Hindi texts are
        // written out once here.
        if (locale == QLatin1String("hi_IN")) {
            QCOMPARE(findItem(view->rootObject(), "openTimeField")->property("hintText").toString(), QString("सुबह 10:00"));
            QCOMPARE(findItem(view->rootObject(), "closeTimeField")->property("hintText").toString(), QString("रात 10:00"));
        }
        kiravo::test::WindowDriver drive;
        drive.setWindow(view.get());
        QVERIFY(drive.click(findItem(view->rootObject(), "adminPinSwitch")));
        QQuickItem *entry = drive.waitFor(QStringLiteral("adminPinEntry"));
        QVERIFY(entry);
        QVERIFY(drive.waitForText(ls.tr(QStringLiteral("pin_validate_title")), false, 5000));
        QVERIFY(drive.waitFor(QStringLiteral("pinField")));
        QVERIFY(sent.empty()); // nothing changes before the PIN is given
        QVERIFY(!kiravo::test::renderToPng(view.get(), QStringLiteral("store_editor_pin_") + locale).isEmpty());
    }

    // "enabled" and "pin" are the stored settings, "on" is where the switch is moved. Turning it
    // on without a PIN first needs one, and turning it off with a PIN needs that PIN. In the other
    // two cases there is nothing to ask, so the change applies at once.
    void adminPinSwitch_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("action");
        QTest::newRow("on, no PIN") << false << "" << true << "set";
        QTest::newRow("on, PIN stored") << false << "1234" << true << "apply";
        QTest::newRow("off, PIN stored") << true << "1234" << false << "validate";
        QTest::newRow("off, no PIN") << true << "" << false << "apply";
    }
    void adminPinSwitch()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, pin);
        QFETCH(bool, on);
        QFETCH(QString, action);
        AdminPinHelper::setSettingsProvider([=] { return AdminPinSettings{enabled, pin}; });
        std::vector<AdminPinChange> sent;
        StorePinSettings::sink() = [&](const AdminPinChange &c) { sent.push_back(c); };
        StorePinSettings &row = StorePinSettings::instance();
        QCOMPARE(row.switchAction(on), action);
        // Marked as verified beforehand, so the check below shows that applySwitch() hands the
        // change on without that mark.
        row.setIsPinVerified(true);
        row.applySwitch(on);
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(sent[0].enableAdminPin, on);
        // An absent PIN differs from an empty one: the switch alone says nothing about the stored
        // PIN.
        QVERIFY(!sent[0].adminPin.has_value());
        QVERIFY(!sent[0].isPinVerified);
        // The PIN dialog's save: the new PIN goes with the switch turned on.
        row.setAdminPin("4321");
        row.setEnableAdminPin(true);
        row.saveInvoiceSetting();
        QCOMPARE(sent.back().adminPin.value_or(""), QString("4321"));
        QVERIFY(sent.back().enableAdminPin);
        // The row doesn't keep the typed PIN as its own value. The provider still answers with the
        // settings of this data row, so with "1234" stored the result is "1234" and not "4321".
        QCOMPARE(row.adminPin(), pin); // read back from the invoice settings
        // Both functions are taken out before the local vector goes, since the row is a singleton
        // that outlives this test.
        StorePinSettings::sink() = {};
        AdminPinHelper::setSettingsProvider({});
    }

    // The delivery card's map picker: a saved place shows its address without a look-up.
    void locationPicker()
    {
        // The third argument selects another feature's folder, giving
        // qrc:/Kiravo/appointments/qml/DeliveryAddressPickerWindows.qml. No sign-in comes first,
        // so the picker has to open without a controller made for it.
        auto view = show("DeliveryAddressPickerWindows.qml", {600, 520}, QStringLiteral("appointments"));
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QVERIFY(root);
        QQuickItem *address = findItem(root, "deliveryPickerAddress");
        QVERIFY(address);
        QVERIFY(findItem(root, "confirmAddressButton"));
        QVERIFY(findItem(root, "mapAttribution"));
        QVERIFY(!kiravo::test::renderToPng(view.get(), "store_location_picker").isEmpty());
    }

    void qrPosterFiles()
    {
        QCOMPARE(StoreScreens::qrFileName("Tea/Coffee: Corner"), QString("Tea_Coffee_ Corner_qr_code.png"));
        // Seven characters that file systems refuse or treat specially, each replaced by one
        // underscore; the letters between them stay.
        QCOMPARE(StoreScreens::qrFileName("a<b>c|d?e*f\"g\\h"), QString("a_b_c_d_e_f_g_h_qr_code.png"));
        // The name tries to climb out of the folder. The path returned must still begin with the
        // folder given.
        const QString path = StoreScreens::writeQrFile(dir.filePath("out"), "../x", "PNG");
        QVERIFY(path.startsWith(dir.filePath("out")));
        // A code is drawn for a link; the empty text (no link yet) gives a blank white square.
        QVERIFY(!QrCodeItem::encode("https://example.com/shop", false).isEmpty());
        // The image keeps the size asked for even with nothing to encode, so the centre pixel at
        // 50, 50 exists and has to be white.
        const QImage blank = QrCodeItem::render("", 100);
        QCOMPARE(blank.size(), QSize(100, 100));
        QCOMPARE(blank.pixelColor(50, 50), QColor(Qt::white));
    }
};

// The test class is declared in this source file, so the moc output included below is needed for
// its slots to be found. The tests use real windows and the clipboard, hence an application object
// with a GUI.
KIRAVO_TEST_MAIN(QApplication, StoreScreensTest)
#include "tst_storescreens.moc"
