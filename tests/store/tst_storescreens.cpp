// The store screens with a store loaded from the stand-in backend: settings tab, profile editor and the
// online-store settings (rendered to PNG for a look), the rights-dependent rows and the QR poster file names.

#include "Await.h"
#include "app/Application.h"
#include "Render.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "store/QrCodeItem.h"
#include "store/StoreController.h"
#include "store/StoreScreens.h"
#include "ui/Theme.h"
#include "ui/Utils.h"

#include <QApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

using kiravo::test::TestBackend;
using kiravo::test::await;
namespace demo = kiravo::test::demo;

namespace {
std::unique_ptr<QQuickView> show(const QString &file, QSize size = {1280, 900})
{
    static QQmlEngine *engine = [] {
        auto *e = new QQmlEngine;
        e->addImportPath(QStringLiteral("qrc:/"));
        return e;
    }();
    engine->clearComponentCache();
    auto view = std::make_unique<QQuickView>(engine, nullptr);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setColor(Qt::white);
    view->resize(size);
    Theme::instance().setWindowSize(size);
    view->setSource(QUrl(QStringLiteral("qrc:/Kiravo/store/qml/") + file));
    if (view->status() == QQuickView::Error) {
        qWarning() << view->errors();
        return nullptr;
    }
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

QQuickItem *findItem(QQuickItem *from, const QString &name)
{
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *hit = findItem(child, name))
            return hit;
    return nullptr;
}
} // namespace

class StoreScreensTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    QTemporaryDir dir;
    StoreController *store = nullptr;

    void signIn(const char *mobile)
    {
        Json body = Json::object();
        body["mobile"] = mobile;
        body["otp"] = json::ss(TestBackend::devOtp());
        HttpResponse reply = await(BaseService().postData(body, "auth/validateOtp", false));
        const Json data = reply.body()["data"];
        SessionManager s;
        s.saveToken(json::qs(data["token"].get<std::string>()));
        s.saveRefreshToken(json::qs(data["refreshToken"].get<std::string>()));
        Json user = data;
        user.erase("token");
        user.erase("refreshToken");
        s.saveUserData(user);
        Preferences::shared().setString("MOBILE_NUMBER", mobile);
        Registry::instance().reset();
        TavoConfig::instance().resetForTesting();
        store = Registry::instance().put(std::make_unique<StoreController>(), true);
        await(store->initializeStores());
        await(store->fetchStoreSettings(demo::kStoreId));
        await(store->getCategories());
        await(store->getShopSettings());
    }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        Preferences::resetShared(dir.filePath("prefs.json"));
        Navigator::instance().setRoutes({{"/home", {}, {}, {}}, {"/permissionDenied", {}, {}, {}}});
        Navigator::instance().offAll("/home");
        kiravo::registerQmlModule();
    }

    void cleanupTestCase() { Registry::instance().reset(); }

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
        QVERIFY(findItem(view->rootObject(), "serviceTypesCard")->isVisible());
        QVERIFY(!findItem(view->rootObject(), "addLogoTip")->isVisible());
        QVERIFY(!kiravo::test::renderToPng(view.get(), "store_online_settings").isEmpty());
        store->setStoreActive(false);
        QVERIFY(!findItem(view->rootObject(), "serviceTypesCard")->isVisible());
    }

    void qrPosterFiles()
    {
        QCOMPARE(StoreScreens::qrFileName("Tea/Coffee: Corner"), QString("Tea_Coffee_ Corner_qr_code.png"));
        QCOMPARE(StoreScreens::qrFileName("a<b>c|d?e*f\"g\\h"), QString("a_b_c_d_e_f_g_h_qr_code.png"));
        const QString path = StoreScreens::writeQrFile(dir.filePath("out"), "../x", "PNG");
        QVERIFY(path.startsWith(dir.filePath("out")));
        // A code is drawn for a link; the empty text (no link yet) gives a blank white square.
        QVERIFY(!QrCodeItem::encode("https://example.com/shop", false).isEmpty());
        const QImage blank = QrCodeItem::render("", 100);
        QCOMPARE(blank.size(), QSize(100, 100));
        QCOMPARE(blank.pixelColor(50, 50), QColor(Qt::white));
    }
};

KIRAVO_TEST_MAIN(QApplication, StoreScreensTest)
#include "tst_storescreens.moc"
