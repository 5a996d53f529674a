#include "Await.h"
#include "Render.h"
#include "Screens.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "auth/MetaDataController.h"
#include "auth/UserController.h"
#include "cart/CartController.h"
#include "checkout/CustomerForm.h"
#include "cart/OrderSubmission.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "net/SessionManager.h"
#include "i18n/LocalString.h"
#include "shell/AdminPinHelper.h"
#include "shell/HomeController.h"
#include "shell/ShellActions.h"
#include "shell/ShellRoutes.h"
#include "shell/UpdateAnnouncement.h"
#include "store/StoreController.h"
#include "ui/Theme.h"
#include "ui/Utils.h"

#include <QAccessible>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <functional>
#include <memory>

using kiravo::test::await;
using kiravo::test::TestBackend;

namespace {

QQuickItem *findItem(QQuickItem *from, const QString &name)
{
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *hit = findItem(child, name))
            return hit;
    return from->findChild<QQuickItem *>(name);
}

// A shown item of that name (pages the shell keeps hidden may share it).
QQuickItem *findShown(QQuickItem *from, const QString &name)
{
    if (!from || !from->isVisible())
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *hit = findShown(child, name))
            return hit;
    return nullptr;
}

QQuickItem *find(QQuickView &view, const QString &name)
{
    if (QQuickItem *hit = findItem(view.rootObject(), name))
        return hit;
    return findItem(view.contentItem(), name);
}

bool click(QQuickView &view, const QString &name)
{
    QQuickItem *item = find(view, name);
    if (!item || !item->isVisible())
        return false;
    const QPoint center = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(&view, Qt::LeftButton, {}, center);
    return true;
}

// Scrolls the list so the named row lies wholly inside it and waits until it stands still there: a fixed pause
// lost the race on a loaded machine (the tap landed while the list still moved).
bool bringIntoView(QQuickView &view, QQuickItem *list, const QString &name, const char *how)
{
    QMetaObject::invokeMethod(list, how);
    // The row must hold the same place over two turns of the event loop: the list lays out after the call.
    QRectF last;
    return QTest::qWaitFor([&] {
        QQuickItem *row = find(view, name);
        if (!row || !row->isVisible() || list->property("moving").toBool())
            return false;
        const QRectF r = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
        const QRectF box = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        const bool settled = r == last;
        last = r;
        return settled && box.contains(r.center());
    });
}

// Every item named `name` under `root`, only the shown ones when `shownOnly`.
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name, bool shownOnly = false)
{
    QList<QQuickItem *> out;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
        if (i->objectName() == name && (!shownOnly || i->isVisible()))
            out << i;
        for (QQuickItem *c : i->childItems())
            walk(c);
    };
    walk(root);
    return out;
}

// Every running animation under `root` outside `allowed` (with none, every one), with the item it moves or
// sits in.
QStringList animationsRunningOutside(QQuickItem *root, QQuickItem *allowed)
{
    QStringList out;
    for (QObject *o : root->findChildren<QObject *>()) {
        bool animation = false;
        for (const QMetaObject *m = o->metaObject(); m && !animation; m = m->superClass())
            animation = qstrcmp(m->className(), "QQuickAbstractAnimation") == 0;
        if (!animation || !o->property("running").toBool())
            continue;
        QObject *owner = o->parent();
        while (owner && !qobject_cast<QQuickItem *>(owner))
            owner = owner->parent();
        auto *item = qobject_cast<QQuickItem *>(owner);
        bool inside = false;
        for (QQuickItem *p = item; p && allowed; p = p->parentItem())
            inside = inside || p == allowed;
        if (!inside)
            out << QString::fromLatin1(o->metaObject()->className()) + " in "
                       + (item ? QString::fromLatin1(item->metaObject()->className()) + "#" + item->objectName() : QStringLiteral("?"));
    }
    return out;
}

// A warning raised by a QML file: "qrc:/Kiravo/orders/qml/OrderBottomPage.qml:164: TypeError: ...".
const QRegularExpression kQmlWarning(QStringLiteral("\\.qml:\\d+(:\\d+)?: "));

// One engine for every window: the module's singletons serve a single engine.
QQmlEngine *sharedEngine()
{
    static QQmlEngine *engine = [] {
        auto *e = new QQmlEngine;
        e->addImportPath(QStringLiteral("qrc:/"));
        return e;
    }();
    return engine;
}

std::unique_ptr<QQuickView> show(const char *file, QSize size)
{
    QQmlEngine *engine = sharedEngine();
    engine->clearComponentCache();
    auto view = std::make_unique<QQuickView>(engine, nullptr);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setColor(Qt::white);
    view->resize(size);
    Theme::instance().setWindowSize(size);
    view->setSource(QUrl(QStringLiteral("qrc:/Kiravo/shell/qml/") + QLatin1String(file)));
    if (view->status() == QQuickView::Error) {
        qWarning() << view->errors();
        return nullptr;
    }
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

void render(QQuickView &view, const QString &name)
{
    QTest::qWait(80);
    QVERIFY2(!kiravo::test::renderToPng(&view, name).isEmpty(), qPrintable("could not render " + name));
}

} // namespace

// The shells as the demo owner and the demo staff member see them after signing in on the stand-in
// backend.
class ShellScreensTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    QTemporaryDir files;
    Json m_settings; // store settings the next sign-in saves on the stand-in

    void signIn(const char *mobile)
    {
        Json body = Json::object();
        body["mobile"] = std::string(mobile);
        QCOMPARE(backend.control("POST", "/api/auth/sendOtp", body).status, 200);
        body["otp"] = json::ss(TestBackend::devOtp());
        body["deviceToken"] = "Windows_test";
        const auto reply = backend.control("POST", "/api/auth/validateOtp", body);
        QCOMPARE(reply.status, 200);
        const Json &data = reply.body["data"];
        SessionManager session;
        session.saveUserData(data);
        QVERIFY(session.saveToken(json::lenient::toString(data, "token")));
        session.saveRefreshToken(json::lenient::toString(data, "refreshToken"));
        session.setSelectedStoreId(QString::fromLatin1(kiravo::test::demo::kStoreId));
        if (!m_settings.is_null()) {
            // Stored on the stand-in as the owner's settings page stores them, so every later read agrees.
            Json settings = m_settings;
            settings["storeId"] = kiravo::test::demo::kStoreId;
            const auto saved = backend.control("POST", QStringLiteral("/api/storeSetting/update/%1").arg(kiravo::test::demo::kStoreId),
                                               settings, json::lenient::toString(data, "token"));
            QCOMPARE(saved.status, 200);
        }
        // The sign-in screen keeps the number the store list is asked for.
        Preferences::shared().setString(prefkey::mobileNumber, QString::fromLatin1(mobile));
    }

    // Signs in, loads the store list (which builds the menu) and returns the home controller.
    HomeController *openStore(const char *mobile)
    {
        signIn(mobile);
        Registry &r = Registry::instance();
        r.put(std::make_unique<StoreController>(), true);
        auto home = std::make_unique<HomeController>();
        home->setLoadOnInit(false);
        HomeController *h = r.put(std::move(home), true);
        auto updates = std::make_unique<UpdateAnnouncement>();
        updates->setLoadOnInit(false);
        r.put(std::move(updates), true);
        const bool loaded = await(r.find<StoreController>()->getStores());
        if (!loaded)
            qWarning() << "store list did not load";
        return h;
    }

    // The owner's shell opened in a window of `size`: the Dashboard chosen and the menu's rows made; null when
    // it did not come. `home` is its controller.
    std::unique_ptr<QQuickView> ownersShell(HomeController *&home, QSize size = {1280, 800})
    {
        home = openStore(kiravo::test::demo::kOwnerMobile);
        auto view = home ? show("WebRootPage.qml", size) : nullptr;
        const bool made = view && QTest::qWaitFor([&] {
            return home->selectedBottomIndex() == 0 && find(*view, "menuRow_Dashboard") && find(*view, "menuRow_Orders");
        });
        if (!made)
            qWarning() << "the owner's shell did not open";
        return made ? std::move(view) : nullptr;
    }

    static const QVariantMap entry(HomeController *home, const QString &title)
    {
        for (const QVariant &v : home->menuOptions())
            if (v.toMap().value("title").toString() == title)
                return v.toMap();
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        kiravo::registerQmlModule();
        Theme::loadFonts();
        // The shells start the location report: no outside position or address look-ups here.
        MetaDataController::setGeocodingHost({});
        MetaDataController::setIpLocationHost({});
        QVERIFY(backend.start());
    }
    void init()
    {
        // Any warning a QML file raises (a TypeError, a binding loop, ...) fails the case that raised it.
        QTest::failOnWarning(kQmlWarning);
        QVERIFY(backend.reset());
        backend.pointClientHere();
        Preferences::resetShared(files.filePath(QString("prefs-%1.json").arg(QTest::currentTestFunction())));
        Registry::instance().reset();
        Navigator::instance().reset();
        std::vector<RouteEntry> routes = ShellRoutes::routes();
        routes.push_back({ShellRoutes::kPhoneScreen, {}, {}, {}});
        Navigator::instance().setRoutes(std::move(routes));
        Navigator::instance().offAllNamed(QStringLiteral("/rootWebScreen"));
    }
    void cleanup()
    {
        // The shells ask for the store list again; let those answers land before the controllers go.
        if (auto *store = Registry::instance().tryFind<StoreController>()) {
            QTest::qWait(100);
            QTRY_VERIFY_WITH_TIMEOUT(!store->isLoading(), 10000);
            QTest::qWait(200);
        }
        Registry::instance().reset();
        Utils::clearAssignedPermissions();
        TavoConfig::instance().setUserType({});
        HomeController::setExpiringBatchesProvider({});
        ShellActions::hooks() = {};
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void desktopShell_data()
    {
        QTest::addColumn<QByteArray>("mobile");
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("dashboardDenied");
        QTest::addColumn<QString>("startTitle");
        QTest::newRow("owner") << QByteArray(kiravo::test::demo::kOwnerMobile) << "owner" << false << "Dashboard";
        // Without the sales summary the staff member starts on the first page he may open.
        QTest::newRow("staff") << QByteArray(kiravo::test::demo::kStaffMobile) << "staff" << true << "Orders";
    }
    void desktopShell()
    {
        QFETCH(QByteArray, mobile);
        QFETCH(QString, who);
        QFETCH(bool, dashboardDenied);
        QFETCH(QString, startTitle);
        HomeController *home = openStore(mobile.constData());
        QVERIFY(home);
        // Only what the rights open is listed.
        const bool staff = who == QLatin1String("staff");
        QCOMPARE(home->menuOptions().last().toMap().value("title").toString(), QStringLiteral("Logout"));
        QCOMPARE(entry(home, "Dashboard").isEmpty(), dashboardDenied);
        QCOMPARE(entry(home, "Reports").isEmpty(), staff);
        QVERIFY(!entry(home, "Expense").isEmpty() && !entry(home, "Expense").value("denied").toBool());
        QVERIFY(!entry(home, "Orders").isEmpty() && !entry(home, "Orders").value("denied").toBool());
        int inventory = -1;
        for (int i = 0; i < home->menuOptions().size(); ++i)
            if (home->menuOptions().at(i).toMap().value("title").toString() == QLatin1String("Inventory"))
                inventory = i;
        QVERIFY(inventory >= 0);

        home->setSelectedBottomIndex(4);
        auto view = show("WebRootPage.qml", {1280, 800});
        QVERIFY(view);
        // After the first frame the shell shows the start entry: never a refusal.
        int start = -1;
        for (int i = 0; i < home->menuOptions().size(); ++i)
            if (home->menuOptions().at(i).toMap().value("title").toString() == startTitle)
                start = i;
        QVERIFY(start >= 0);
        QTRY_COMPARE(home->selectedBottomIndex(), start);
        QCOMPARE(find(*view, "menuRow_Dashboard") != nullptr, !dashboardDenied);
        QTRY_VERIFY(find(*view, "sideStoreName")->property("text").toString().contains("Kiravo Demo Mart"));
        QVERIFY(!findShown(view->contentItem(), "permissionDeniedScreen"));
        render(*view, "shell_desktop_" + who + "_expanded");

        // The inventory entry opens its sub-menu with the first sub-entry chosen.
        QVERIFY(click(*view, "menuRow_Inventory"));
        QTRY_COMPARE(home->selectedBottomIndex(), inventory);
        QTRY_VERIFY(find(*view, "subRow_Product"));
        render(*view, "shell_desktop_" + who + "_inventory");

        // The store's charges are offered to the owner only; the staff member without settings rights keeps the
        // language, and a way to the charges that does not pass the menu meets the refusal.
        QVERIFY(click(*view, "menuRow_Settings"));
        const char *settingsRow = staff ? "subRow_Language" : "subRow_Charges Settings";
        QTRY_VERIFY(find(*view, settingsRow) && find(*view, settingsRow)->isVisible());
        QCOMPARE(find(*view, "subRow_Charges Settings") != nullptr, !staff);
        // The settings entries lie below the fold of the menu: scroll them into view as a user would.
        QVERIFY(bringIntoView(*view, find(*view, "menuList"), settingsRow, "positionViewAtEnd"));
        if (staff) {
            // The refusal a way past the menu meets: its footer draws the two emblems, blue on the light page.
            auto refusal = show("PermissionDeniedScreen.qml", {1280, 800});
            QVERIFY(refusal);
            QTRY_VERIFY(findShown(refusal->contentItem(), "permissionDeniedScreen"));
            for (const char *badge : {"deniedBadge_secure", "deniedBadge_easy"}) {
                QQuickItem *image = findShown(refusal->contentItem(), badge);
                QVERIFY2(image, badge);
                QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
                const QImage shot = refusal->grabWindow();
                const QRect area = image->mapRectToScene(QRectF(0, 0, image->width(), image->height())).toRect();
                int blue = 0;
                for (int y = area.top(); y <= area.bottom(); ++y)
                    for (int x = area.left(); x <= area.right(); ++x) {
                        const QColor c = shot.pixelColor(x, y);
                        blue += c.blue() > 200 && c.red() < 80;
                    }
                QVERIFY2(blue > area.width() * area.height() / 10, badge);
            }
        } else {
            QVERIFY(click(*view, "subRow_Charges Settings"));
            QTRY_VERIFY(findShown(view->contentItem(), "otherChargesListScreen"));
            QVERIFY(!findShown(view->contentItem(), "permissionDeniedScreen"));
        }
        render(*view, "shell_desktop_" + who + "_charges");
        QVERIFY(bringIntoView(*view, find(*view, "menuList"), "menuRow_Inventory", "positionViewAtBeginning"));
        QVERIFY(click(*view, "menuRow_Inventory"));
        QTRY_COMPARE(home->selectedBottomIndex(), inventory);

        QVERIFY(click(*view, "collapseButton"));
        QTRY_COMPARE(find(*view, "sideMenu")->width(), 73.0);
        render(*view, "shell_desktop_" + who + "_collapsed");

        // The last entry asks before signing out; "no" keeps everything.
        QVERIFY(bringIntoView(*view, find(*view, "menuList"), "menuRow_Logout", "positionViewAtEnd"));
        QVERIFY(click(*view, "menuRow_Logout"));
        QTRY_VERIFY(find(*view, "confirmNo"));
        QTRY_VERIFY(find(*view, "confirmNo")->isVisible());
        render(*view, "shell_desktop_" + who + "_logout");
        QVERIFY(click(*view, "confirmNo"));
        QCOMPARE(home->selectedBottomIndex(), inventory);
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/rootWebScreen"));
    }

    // A rebuild of the menu (here the marketplace entry coming and going, as when the store's setting
    // changes) keeps the rows of the entries that stay: the same items, not a list built again.
    void menuRebuildKeepsItsRows()
    {
        HomeController *home = nullptr;
        auto view = ownersShell(home);
        QVERIFY(view);
        const bool provider = !entry(home, "Appointments").isEmpty();
        const bool vendalo = !entry(home, "Vendalo").isEmpty();
        const QPointer<QQuickItem> dashboard = find(*view, "menuRow_Dashboard");
        const QPointer<QQuickItem> orders = find(*view, "menuRow_Orders");
        const int entries = int(home->menuOptions().size());
        home->setMenuOptions(provider, !vendalo);
        QCOMPARE(int(home->menuOptions().size()), entries + (vendalo ? -1 : 1));
        QTRY_COMPARE(find(*view, "menuRow_Vendalo") != nullptr, !vendalo);
        QVERIFY2(dashboard && find(*view, "menuRow_Dashboard") == dashboard.data(), "the Dashboard row was built again");
        QVERIFY2(orders && find(*view, "menuRow_Orders") == orders.data(), "the Orders row was built again");
        home->setMenuOptions(provider, vendalo);
        QTRY_COMPARE(find(*view, "menuRow_Vendalo") != nullptr, vendalo);
        QVERIFY(dashboard && find(*view, "menuRow_Dashboard") == dashboard.data());
    }

    // An entry that comes or goes above the page shown (the appointments of a store made a service store from its
    // own settings page) leaves the user on that page: the same entry stays chosen and its page is the same item,
    // still shown, so what it was doing goes on (the settings' save opens the splash screen and takes its loading
    // overlay away), and no other entry's page is shown in its place.
    void menuRebuildKeepsThePageShown()
    {
        HomeController *home = nullptr;
        auto view = ownersShell(home);
        QVERIFY(view);
        const bool provider = !entry(home, "Appointments").isEmpty();
        const bool vendalo = !entry(home, "Vendalo").isEmpty();
        QVERIFY(bringIntoView(*view, find(*view, "menuList"), "menuRow_Settings", "positionViewAtEnd"));
        QVERIFY(click(*view, "menuRow_Settings"));
        QTRY_VERIFY(find(*view, "subRow_Store Settings") && find(*view, "subRow_Store Settings")->isVisible());
        QVERIFY(click(*view, "subRow_Store Settings"));
        QTRY_VERIFY(findShown(view->contentItem(), "editStoreScreen"));
        const QPointer<QQuickItem> page = findShown(view->contentItem(), "editStoreScreen");
        const auto shownTitle = [&] {
            return home->menuOptions().value(home->selectedBottomIndex()).toMap().value("title").toString();
        };
        QCOMPARE(shownTitle(), QStringLiteral("Settings"));
        // The appointments come above it, then go again.
        for (const bool serviceStore : {!provider, provider}) {
            home->setMenuOptions(serviceStore, vendalo);
            QCOMPARE(!entry(home, "Appointments").isEmpty(), serviceStore);
            QCOMPARE(shownTitle(), QStringLiteral("Settings"));
            QTRY_VERIFY2(page && findShown(view->contentItem(), "editStoreScreen") == page.data(),
                         "the settings page was built again or not shown");
            QVERIFY2(!findShown(view->contentItem(), "staffListBottom"), "another entry's page is shown");
        }
    }

    // A wheel turn over the side menu moves it by a fixed step and leaves it still, so a tap right after
    // lands on the row under the pointer (a list still flicking takes the tap to stop itself, and its rows
    // slide on: a tap meant for an entry closed the group above it).
    void menuWheelStopsWhereItTurns()
    {
        HomeController *home = nullptr;
        auto view = ownersShell(home);
        QVERIFY(view);
        QTRY_VERIFY(find(*view, "sideStoreName")->property("text").toString().contains("Kiravo Demo Mart"));
        QQuickItem *list = find(*view, "menuList");
        QVERIFY(list);
        QVERIFY(bringIntoView(*view, list, "menuRow_Settings", "positionViewAtEnd"));
        QVERIFY(click(*view, "menuRow_Settings"));
        QTRY_VERIFY(find(*view, "subRow_Charges Settings") && find(*view, "subRow_Charges Settings")->isVisible());
        // The menu is rebuilt when rights and milk access arrive (a rebuild puts the list back at its top):
        // turn the wheel only once it has stopped being rebuilt.
        for (int settled = 0, last = home->menuRebuildCount(); settled < 3;) {
            QTest::qWait(250);
            settled = home->menuRebuildCount() == last ? settled + 1 : 0;
            last = home->menuRebuildCount();
        }
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        QTRY_VERIFY(list->property("atYBeginning").toBool() && !list->property("moving").toBool());
        const auto turn = [&](QPoint angle, QPoint pixels = {}) {
            const QPointF at = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
            QWheelEvent e(at, view->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view.get(), &e);
            QCoreApplication::processEvents();
        };
        const auto y = [&] { return list->property("contentY").toReal(); };
        const qreal top = y();

        turn({0, -120});
        const qreal step = y() - top;
        QVERIFY2(step > 0, "a wheel turn down moves the menu down");
        QVERIFY(!list->property("moving").toBool());
        turn({0, -120});
        QCOMPARE(y(), top + 2 * step); // the same step again, never faster
        turn({}, {0, -30});            // a touchpad moves by its own pixels
        QCOMPARE(y(), top + 2 * step + 30);
        QTest::qWait(300);
        QCOMPARE(y(), top + 2 * step + 30); // and nothing coasts on

        for (int i = 0; i < 60; ++i)
            turn({0, -120});
        QVERIFY(list->property("atYEnd").toBool());
        QVERIFY(!list->property("moving").toBool());
        // Right after the turn, the tap opens the entry under the pointer.
        QVERIFY(click(*view, "subRow_Charges Settings"));
        QTRY_VERIFY(findShown(view->contentItem(), "otherChargesListScreen"));

        for (int i = 0; i < 60; ++i)
            turn({0, 120});
        QCOMPARE(y(), list->property("originY").toReal());
        QVERIFY(click(*view, "menuRow_Inventory"));
        QTRY_COMPARE(home->selectedBottomIndex(), 1);
    }

    // "Create Sale" (the button, or Ctrl+N from any page) opens the table grid only with table ordering
    // on and the table menu shown; Back returns to the page it was opened from.
    void createSale_data()
    {
        QTest::addColumn<bool>("tableOrdering");
        QTest::addColumn<bool>("hideTable");
        QTest::addColumn<QString>("page");
        QTest::newRow("counter sale") << false << false << "WebCartPage";
        QTest::newRow("tables") << true << false << "CartTableScreenGridView";
        QTest::newRow("tables, menu hidden") << true << true << "WebCartPage";
    }
    void createSale()
    {
        QFETCH(bool, tableOrdering);
        QFETCH(bool, hideTable);
        QFETCH(QString, page);
        m_settings = Json{{"enableTableOrdering", tableOrdering ? "true" : "false"}};
        HomeController *home = openStore(kiravo::test::demo::kOwnerMobile);
        m_settings = nullptr;
        QTRY_COMPARE(Registry::instance().find<StoreController>()->enableTableOrdering(), tableOrdering);
        // The cart settings load once (the sale page asks for them) and would put the flag back: load them first.
        await(home->loadCartSettings());
        home->setHideTable(hideTable);
        auto view = show("WebRootPage.qml", {1280, 800});
        QVERIFY(view);
        QTRY_COMPARE(home->selectedBottomIndex(), 0);
        home->setSelectedBottomIndex(2);
        QVERIFY(click(*view, "createSaleButton"));
        QTRY_VERIFY(find(*view, "salePage")->isVisible());
        QCOMPARE(view->rootObject()->property("salePageName").toString(), page);
        // The visible items named `name` on the sale page.
        const auto shownNamed = [&](const QString &name) {
            QList<QQuickItem *> out;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
                if (!i->isVisible())
                    return;
                if (i->objectName() == name)
                    out << i;
                for (QQuickItem *c : i->childItems())
                    walk(c);
            };
            walk(find(*view, "salePage"));
            return out;
        };
        // One bar on the page: its own (the table board's) or the sale page's, never both.
        QTRY_VERIFY(find(*view, page == "WebCartPage" ? "webCartPage" : "cartTableScreen"));
        QTRY_COMPARE(shownNamed(QStringLiteral("toolbarTitleText")).size(), 1);
        const auto back = [&] {
            const QList<QQuickItem *> arrows = shownNamed(QStringLiteral("toolbarBack"));
            QCOMPARE(arrows.size(), 1);
            QQuickItem *b = arrows.first();
            QVERIFY(b && b->isVisible());
            QTest::mouseClick(view.get(), Qt::LeftButton, {}, b->mapToScene({b->width() / 2, b->height() / 2}).toPoint());
        };
        back();
        QTRY_VERIFY(!find(*view, "salePage")->isVisible());
        QCOMPARE(home->selectedBottomIndex(), 2);
        home->setSelectedBottomIndex(1);
        QTest::qWait(50);
        QTest::keyClick(view.get(), Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(find(*view, "salePage")->isVisible());
        back();
        QTRY_VERIFY(!find(*view, "salePage")->isVisible());
        QCOMPARE(home->selectedBottomIndex(), 1);
    }

    // Create Sale over the Dashboard: the covered page is hidden, so its tickers and every other animation
    // beneath the sale's page stop (a covered page drew about 60 frames a second).
    void coveredDashboardDrawsNothing()
    {
        HomeController *home = nullptr;
        auto view = ownersShell(home);
        QVERIFY(view);
        const auto tickers = [&] { return itemsNamed(view->rootObject(), QStringLiteral("paymentAmountTicker")); };
        QTRY_VERIFY_WITH_TIMEOUT(!tickers().isEmpty() && tickers().first()->isVisible(), 15000);
        QQuickItem *salePage = find(*view, "salePage");
        QVERIFY(salePage);
        const auto runningOutside = [&](QQuickItem *allowed) { return animationsRunningOutside(view->rootObject(), allowed); };
        QVERIFY(click(*view, "createSaleButton"));
        QTRY_VERIFY(salePage->isVisible());
        for (QQuickItem *t : tickers()) {
            QTRY_VERIFY(!t->isVisible());
            QVERIFY(!t->property("scrolling").toBool());
        }
        QTRY_COMPARE(runningOutside(salePage), QStringList());
        // Nor can the keyboard or an assistive tool reach it: Tab goes round the sale page only, and every
        // item beneath it is reported hidden.
        QTRY_VERIFY(view->activeFocusItem() && salePage->isAncestorOf(view->activeFocusItem()));
        QStringList reached;
        for (int k = 0; k < 40; ++k) {
            QTest::keyClick(view.get(), Qt::Key_Tab);
            QQuickItem *f = view->activeFocusItem();
            if (f && f != view->contentItem() && !salePage->isAncestorOf(f))
                reached << f->objectName() + QStringLiteral(" (") + QString::fromLatin1(f->metaObject()->className()) + u')';
        }
        QCOMPARE(reached, QStringList());
        QStringList announced;
        std::function<void(QQuickItem *)> beneath = [&](QQuickItem *i) {
            if (i == salePage)
                return;
            if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(i); a && !a->state().invisible)
                if (i != view->rootObject() && i != view->contentItem())
                    announced << i->objectName() + QStringLiteral(" (") + QString::fromLatin1(i->metaObject()->className()) + u')';
            for (QQuickItem *c : i->childItems())
                beneath(c);
        };
        beneath(qobject_cast<QQuickItem *>(view->rootObject()));
        QCOMPARE(announced, QStringList());
        // Back on the Dashboard its page is drawn again as it was.
        QQuickItem *b = findItem(salePage, QStringLiteral("toolbarBack"));
        QVERIFY(b && b->isVisible());
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, b->mapToScene({b->width() / 2, b->height() / 2}).toPoint());
        QTRY_VERIFY(!salePage->isVisible());
        QTRY_VERIFY(tickers().first()->isVisible());
    }

    // The Dashboard's payment amounts as the window is made narrower and wider: an amount drawn smaller to
    // fit its tile stands still; only an amount too long even at the smallest size (8 px) scrolls. A size
    // picked as a ratio of the width at 12 px was wider than the tile at some widths (hinting) and scrolled.
    void paymentAmountsFitBeforeTheyScroll()
    {
        // Six ways of paying today, so the tiles are narrow enough to shrink the amounts.
        Json split = Json::array();
        for (const auto &[method, amount] : std::initializer_list<std::pair<const char *, double>>{
                 {"CASH", 9604.04}, {"UPI", 1253.64}, {"CARD", 12345.67}, {"CHEQUE", 960.04}, {"CREDIT", 88.8}, {"OTHER", 4567.89}})
            split.push_back(Json{{"paymentMethod", method}, {"amount", amount}});
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"),
                                 Json{{"collection", "orders"}, {"id", 101}, {"fields", {{"paymentSplit", split}}}}).status, 200);
        HomeController *home = nullptr;
        auto view = ownersShell(home);
        QVERIFY(view);
        const auto tickers = [&] { return itemsNamed(view->rootObject(), QStringLiteral("paymentAmountTicker"), true); };
        QTRY_VERIFY_WITH_TIMEOUT(tickers().size() >= 6, 15000);
        QStringList scrolledThoughSmaller;
        for (int width = 900; width <= 1500; width += 4) {
            view->resize(width, 800);
            Theme::instance().setWindowSize({width, 800});
            // Laid out for this width: every tile's room the same over two turns of the event loop.
            QList<qreal> last;
            QVERIFY(QTest::qWaitFor([&] {
                QList<qreal> rooms;
                for (QQuickItem *t : tickers())
                    rooms << t->property("room").toReal();
                const bool settled = rooms == last && rooms.size() >= 6 && view->rootObject()->width() == width;
                last = rooms;
                return settled;
            }));
            for (QQuickItem *t : tickers()) {
                const int size = t->property("font").value<QFont>().pixelSize();
                if (t->property("scrolling").toBool() && size > 8)
                    scrolledThoughSmaller << QStringLiteral("%1 at %2 px in %3 px (window %4)")
                                                 .arg(t->property("text").toString()).arg(size)
                                                 .arg(t->property("room").toReal()).arg(width);
            }
        }
        QVERIFY2(scrolledThoughSmaller.isEmpty(), qPrintable(scrolledThoughSmaller.join(QStringLiteral("; "))));
    }

    // Each page of the menu at rest, reached as the owner reaches it, and Create Sale opened over it: no
    // animation runs outside the sale's page, and no page the shown one covers stays visible.
    void pagesAtRestDrawNothing_data()
    {
        QTest::addColumn<QString>("title");
        for (const char *title : {"Dashboard", "Orders", "Reports", "Expense", "Contacts"})
            QTest::newRow(title) << QString::fromLatin1(title);
    }
    void pagesAtRestDrawNothing()
    {
        QFETCH(QString, title);
        HomeController *home = nullptr;
        auto view = ownersShell(home, {1366, 768});
        QVERIFY(view);
        int index = -1;
        const QVariantList menu = home->menuOptions();
        for (int i = 0; i < menu.size(); ++i)
            if (menu[i].toMap().value("title").toString() == title)
                index = i;
        QVERIFY2(index >= 0, qPrintable(title));
        QObject *state = view->rootObject()->property("shellState").value<QObject *>();
        QVERIFY(state);
        if (index > 0)
            QMetaObject::invokeMethod(state, "handleMenuTap", Q_ARG(int, index));
        QTRY_COMPARE(home->selectedBottomIndex(), index);
        QQuickItem *pageArea = find(*view, "pageArea");
        QVERIFY(pageArea);
        // The menu's page slots (the Repeater's items) that were built and are shown.
        const auto shownSlots = [&] {
            QList<QQuickItem *> out;
            for (QQuickItem *slot : pageArea->childItems())
                if (slot->property("current").isValid() && slot->isVisible())
                    out << slot;
            return out;
        };
        const auto runningOutside = [&](QQuickItem *allowed) { return animationsRunningOutside(view->rootObject(), allowed); };
        QTRY_COMPARE(shownSlots().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(runningOutside(nullptr).isEmpty(), 15000);
        QCOMPARE(runningOutside(nullptr), QStringList());

        QQuickItem *salePage = find(*view, "salePage");
        QVERIFY(salePage);
        QVERIFY(click(*view, "createSaleButton"));
        QTRY_VERIFY(salePage->isVisible());
        QTRY_COMPARE(shownSlots(), QList<QQuickItem *>());
        QTRY_VERIFY_WITH_TIMEOUT(runningOutside(salePage).isEmpty(), 15000);
        QCOMPARE(runningOutside(salePage), QStringList());
        QQuickItem *b = findItem(salePage, QStringLiteral("toolbarBack"));
        QVERIFY(b && b->isVisible());
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, b->mapToScene({b->width() / 2, b->height() / 2}).toPoint());
        QTRY_VERIFY(!salePage->isVisible());
    }

    // The home Invoice tile puts the cart in invoice mode (emptying a sale's cart on its first tap), and
    // the add-sale tile puts it back in sale mode (emptying the invoice's cart).
    void invoiceTileSetsInvoiceMode()
    {
        HomeController *home = openStore(kiravo::test::demo::kOwnerMobile);
        CartController::ensureRegistered();
        auto *cart = Registry::instance().find<CartController>();
        Navigator::instance().offAllNamed(QStringLiteral("/rootScreen"));
        auto view = show("RootPage.qml", {420, 860});
        QVERIFY(view);
        QTRY_COMPARE(home->selectedBottomIndex(), 0);
        // A tile, then back home from the page it opened.
        const auto tap = [&](const char *tile) {
            QTRY_VERIFY(find(*view, tile) && find(*view, tile)->isVisible());
            QVERIFY(click(*view, tile));
        };
        const auto backHome = [&] {
            QQuickItem *page = find(*view, "pushedPage");
            if (page && page->isVisible()) {
                QTest::keyClick(view.get(), Qt::Key_Escape);
                QTRY_VERIFY(!page->isVisible());
            }
            Navigator::instance().offAllNamed(QStringLiteral("/rootScreen"));
        };
        cart->sale()->setCartViewMode(0);
        cart->customerForm()->setName(QStringLiteral("Left From The Sale"));
        tap("quick_invoice");
        QTRY_COMPARE(cart->sale()->cartViewMode(), 1);
        QTRY_COMPARE(cart->customerForm()->name(), QString());
        backHome();
        // A second tap keeps the invoice being made.
        cart->customerForm()->setName(QStringLiteral("Invoice Party"));
        tap("quick_invoice");
        QTRY_COMPARE(cart->sale()->cartViewMode(), 1);
        QCOMPARE(cart->customerForm()->name(), QStringLiteral("Invoice Party"));
        backHome();
        tap("quick_add_sale");
        QTRY_COMPARE(cart->sale()->cartViewMode(), 0);
        QTRY_COMPARE(cart->customerForm()->name(), QString());
        backHome();
    }

    // The home's quick links offer a tile only to a role that may open it (one table names every tile's rights:
    // a tile shown that the table does not name fails).
    void quickLinksOfferWhatTheRightsOpen_data()
    {
        QTest::addColumn<QByteArray>("mobile");
        QTest::newRow("owner") << QByteArray(kiravo::test::demo::kOwnerMobile);
        QTest::newRow("staff") << QByteArray(kiravo::test::demo::kStaffMobile);
    }
    void quickLinksOfferWhatTheRightsOpen()
    {
        QFETCH(QByteArray, mobile);
        static const QMap<QString, QList<QPair<QString, QString>>> tiles{
            {"add_sale", {{"kot", "add"}, {"order", "add"}}}, {"inv", {{"product", "view"}}},
            {"invoice", {{"invoice", "add"}}}, {"orders", {{"order", "view"}}}, {"exp", {{"expense", "view"}}},
            {"contacts", {{"contacts", "view"}}}, {"reports", {{"report", "view"}}}, {"support", {{"support", "view"}}}};
        HomeController *home = openStore(mobile.constData());
        QVERIFY(home);
        Navigator::instance().offAllNamed(QStringLiteral("/rootScreen"));
        auto view = show("RootPage.qml", {420, 860});
        QVERIFY(view);
        QQuickItem *grid = nullptr;
        QTRY_VERIFY((grid = find(*view, "quickLinks")) != nullptr);
        QStringList expected;
        for (auto it = tiles.begin(); it != tiles.end(); ++it)
            for (const auto &[module, action] : it.value())
                if (Utils::checkForPermission(module, action)) {
                    expected << it.key();
                    break;
                }
        const auto shown = [&] {
            QStringList out;
            for (QQuickItem *child : grid->childItems())
                if (child->objectName().startsWith(QStringLiteral("quick_")))
                    out << child->objectName().mid(6);
            std::sort(out.begin(), out.end());
            return out;
        };
        std::sort(expected.begin(), expected.end());
        QTRY_COMPARE(shown(), expected);
        for (const QString &key : shown())
            QVERIFY2(tiles.contains(key), qPrintable(key + ": a tile the table does not name"));
        if (mobile == kiravo::test::demo::kStaffMobile)
            QVERIFY2(expected.size() < tiles.size(), "the staff member's starting rights open every tile");
    }

    // What the start's look-up found about a sale left in flight shows on the first screen, in the language in
    // force, until the cashier presses OK (a toast posted before any screen existed was lost).
    void storedDoubtNoticeOnTheFirstScreen_data()
    {
        QTest::addColumn<QByteArray>("mobile");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("locale");
        QTest::newRow("owner, desktop, English") << QByteArray(kiravo::test::demo::kOwnerMobile) << "WebRootPage.qml" << "en_US";
        QTest::newRow("staff, desktop, Hindi") << QByteArray(kiravo::test::demo::kStaffMobile) << "WebRootPage.qml" << "hi_IN";
        QTest::newRow("staff, compact, Hindi") << QByteArray(kiravo::test::demo::kStaffMobile) << "RootPage.qml" << "hi_IN";
    }
    void storedDoubtNoticeOnTheFirstScreen()
    {
        QFETCH(QByteArray, mobile);
        QFETCH(QString, root);
        QFETCH(QString, locale);
        HomeController *home = openStore(mobile.constData());
        QVERIFY(home);
        LocalString::instance().setLocale(locale);
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        Registry::instance().put(std::make_unique<CartController>(), true);
        auto *submission = Registry::instance().tryFind<OrderSubmission>();
        QVERIFY(submission);
        // Set before any screen exists, as the start's look-up does.
        const QString notice = LocalString::instance().text(QStringLiteral("order_doubt_found")).arg(QStringLiteral("B-7"));
        submission->setStoredDoubtNotice(notice);
        const bool compact = root == QLatin1String("RootPage.qml");
        if (compact)
            Navigator::instance().offAllNamed(QStringLiteral("/rootScreen"));
        auto view = show(root.toLatin1().constData(), compact ? QSize(420, 860) : QSize(1280, 800));
        QVERIFY(view);
        QTRY_VERIFY(find(*view, "storedDoubtNoticeText") && find(*view, "storedDoubtNoticeText")->isVisible());
        QCOMPARE(find(*view, "storedDoubtNoticeText")->property("text").toString(), notice);
        QCOMPARE(find(*view, "storedDoubtNoticeTitle")->property("text").toString(),
                 LocalString::instance().text(QStringLiteral("order_doubt_title")));
        if (locale != QLatin1String("en_US"))
            QVERIFY(find(*view, "storedDoubtNoticeTitle")->property("text").toString() != QLatin1String("A sale from before the app closed"));
        // Keyboard first: OK has the focus, Enter closes it.
        QTRY_VERIFY(find(*view, "storedDoubtNoticeOk")->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY(submission->storedDoubtNotice().isEmpty());
        QTRY_VERIFY(!find(*view, "storedDoubtNoticeText") || !find(*view, "storedDoubtNoticeText")->isVisible());
    }

    // The page the menu puts together from the help sections loads them.
    void menuPagesLoad_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("part");
        QTest::newRow("HelpPage.qml") << QByteArray("HelpPage.qml") << QString("faqQuestionSection");
    }
    void menuPagesLoad()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, part);
        auto view = show(file.constData(), {1100, 700});
        QVERIFY(view);
        QTRY_VERIFY(find(*view, part));
    }

    // Pages of other features the menu shows by name: the invoice settings page with its refresh
    // button, the staff page.
    void menuBuiltPages()
    {
        HomeController *home = nullptr;
        auto view = ownersShell(home);
        QVERIFY(view);
        auto indexOf = [home](const QString &title) {
            const QVariantList menu = home->menuOptions();
            for (int i = 0; i < menu.size(); ++i)
                if (menu[i].toMap().value("title").toString() == title)
                    return i;
            return -1;
        };
        QObject *state = view->rootObject()->property("shellState").value<QObject *>();
        QVERIFY(state);
        const int settings = indexOf("Settings");
        QVERIFY(settings > 0);
        QMetaObject::invokeMethod(state, "handleMenuTap", Q_ARG(int, settings));
        QMetaObject::invokeMethod(state, "handleSubMenuTap", Q_ARG(int, settings), Q_ARG(int, 1));
        QTRY_VERIFY(find(*view, "invoiceSettingsPage") && find(*view, "invoiceSettingsPage")->isVisible());
        QVERIFY(click(*view, "refreshInvoiceSettings"));
        render(*view, "shell_desktop_invoice_settings");

        UserController::storeContext() = [] {
            StaffStoreContext c;
            c.storeId = QString::fromLatin1(kiravo::test::demo::kStoreId);
            c.ownerId = kiravo::test::demo::kOwnerId;
            return c;
        };
        QMetaObject::invokeMethod(state, "handleMenuTap", Q_ARG(int, indexOf("Manage Staff")));
        QTRY_VERIFY(find(*view, "staffListBottom") && find(*view, "staffListBottom")->isVisible());
        QTRY_VERIFY(find(*view, "staffDashboardList") && find(*view, "staffDashboardList")->isVisible());
        render(*view, "shell_desktop_manage_staff");
        UserController::storeContext() = nullptr;
    }

    // In a Hindi session the keyboard shortcuts' dialog and the menu's printer settings page are worded from
    // the tables.
    void shortcutsAndPrinterPageInHindi()
    {
        HomeController *home = openStore(kiravo::test::demo::kOwnerMobile);
        QVERIFY(home);
        LocalString &ls = LocalString::instance();
        ls.setLocale(QStringLiteral("hi_IN"));
        const auto english = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        auto view = show("WebRootPage.qml", {1280, 800});
        QVERIFY(view);
        QTRY_COMPARE(home->selectedBottomIndex(), 0);
        QObject *state = view->rootObject()->property("shellState").value<QObject *>();
        QVERIFY(state);
        // Read anew at each use: the menu is made again when the store's settings arrive.
        auto indexOf = [home](const QString &title) {
            const QVariantList menu = home->menuOptions();
            for (int i = 0; i < menu.size(); ++i)
                if (menu[i].toMap().value("title").toString() == title)
                    return i;
            return -1;
        };
        // The help page's header holds the shortcuts button.
        QVERIFY(indexOf("Help & Support") > 0);
        QMetaObject::invokeMethod(state, "handleMenuTap", Q_ARG(int, indexOf("Help & Support")));
        QTRY_VERIFY(find(*view, "shortcutButton") && find(*view, "shortcutButton")->isVisible());
        QVERIFY(click(*view, "shortcutButton"));
        QQuickItem *shortcuts = nullptr;
        QTRY_VERIFY(shortcuts = kiravo::test::itemWithText(view->contentItem(), QStringLiteral("CTRL + Enter = ऑर्डर बनाएं")));
        for (const char *line : {"CTRL + S = सर्च फ़ील्ड चुनें", "CTRL + F = प्रोडक्ट खोजें", "CTRL + C = कैटेगरी सेक्शन"})
            QVERIFY2(kiravo::test::itemWithText(view->contentItem(), QString::fromUtf8(line)), line);
        for (const char *line : {"CTRL + Enter = Create Order", "CTRL + S = Select Search Feild", "CTRL + F = Find Product",
                                 "CTRL + C = Category Section"})
            QVERIFY2(!kiravo::test::itemWithText(view->contentItem(), QString::fromLatin1(line)), line);
        render(*view, "shell_shortcuts_hindi");
        QObject *dialog = view->rootObject()->findChild<QObject *>(QStringLiteral("shortcutDialog"));
        QVERIFY(dialog && dialog->property("opened").toBool());
        QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
        QTRY_VERIFY(!dialog->property("visible").toBool());

        const int settings = indexOf("Settings");
        QVERIFY(settings > 0);
        int printers = -1;
        const QVariantList subs = home->menuOptions().at(settings).toMap().value("subMenu").toList();
        for (int i = 0; i < subs.size(); ++i)
            if (subs[i].toMap().value("title").toString() == QLatin1String("Printer Settings"))
                printers = i;
        QVERIFY2(printers >= 0, "no printer settings entry");
        QMetaObject::invokeMethod(state, "handleMenuTap", Q_ARG(int, settings));
        QMetaObject::invokeMethod(state, "handleSubMenuTap", Q_ARG(int, settings), Q_ARG(int, printers));
        QQuickItem *bar = nullptr;
        QTRY_VERIFY2((bar = findShown(view->contentItem(), "printerTitleBar")),
                     qPrintable(kiravo::test::textsOf(view->contentItem())));
        QQuickItem *title = findShown(bar, "toolbarTitleText");
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("USB प्रिंटर सेटिंग"));
        render(*view, "shell_usb_printer_settings_hindi");
    }

    // A newer announced version arriving after the shell opened is offered once, as optional when the
    // answer carries no force flag.
    void updateOffer()
    {
        openStore(kiravo::test::demo::kOwnerMobile);
        auto view = show("WebRootPage.qml", {1280, 800});
        QVERIFY(view);
        UpdateAnnouncement *updates = Registry::instance().find<UpdateAnnouncement>();
        updates->applyAnswer(Json{{"windowsAppVersion", "2.0.7"}});
        QTest::qWait(50);
        QVERIFY(!find(*view, "updateDialog") || !find(*view, "updateDialog")->isVisible());
        updates->applyAnswer(Json{{"windowsAppVersion", "2.1.0"},
                                  {"releaseMessage", "<ul><li>Faster bills</li><li>Z-report</li></ul>"}});
        QTRY_VERIFY(find(*view, "updateLater") && find(*view, "updateLater")->isVisible());
        render(*view, "shell_update_optional");
        QVERIFY(click(*view, "updateLater"));
        QTRY_VERIFY(!find(*view, "updateLater") || !find(*view, "updateLater")->isVisible());
        QCOMPARE(view->rootObject()->property("isUpdateDialogOpen").toBool(), false);
    }

    // A mandatory update has no "Later", stays open on a tap outside and under "UPDATE NOW"; without a
    // download link nothing is downloaded.
    void mandatoryUpdate()
    {
        openStore(kiravo::test::demo::kOwnerMobile);
        Registry::instance().find<UpdateAnnouncement>()->applyAnswer(
            Json{{"windowsAppVersion", "3.0.0"}, {"windowsForceUpdate", true}});
        auto view = show("WebRootPage.qml", {1280, 800});
        QVERIFY(view);
        QTRY_VERIFY(find(*view, "updateNow") && find(*view, "updateNow")->isVisible());
        QVERIFY(!find(*view, "updateLater")->isVisible());
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(1200, 760));
        QTest::qWait(50);
        QVERIFY(find(*view, "updateNow")->isVisible());
        QVERIFY(click(*view, "updateNow"));
        QTest::qWait(50);
        QVERIFY(find(*view, "updateNow")->isVisible());
        QVERIFY(view->rootObject()->property("isUpdateDialogOpen").toBool());
        render(*view, "shell_update_mandatory");
    }

    void compactShell_data()
    {
        QTest::addColumn<QByteArray>("mobile");
        QTest::addColumn<QString>("who");
        QTest::newRow("owner") << QByteArray(kiravo::test::demo::kOwnerMobile) << "owner";
        QTest::newRow("staff") << QByteArray(kiravo::test::demo::kStaffMobile) << "staff";
    }
    void compactShell()
    {
        QFETCH(QByteArray, mobile);
        QFETCH(QString, who);
        HomeController *home = openStore(mobile.constData());
        HomeController::setExpiringBatchesProvider([]() -> QCoro::Task<HomeController::ExpiringBatchCounts> {
            co_return HomeController::ExpiringBatchCounts{1, 2};
        });
        Navigator::instance().offAllNamed(QStringLiteral("/rootScreen"));
        auto view = show("RootPage.qml", {420, 860});
        QVERIFY(view);
        await(home->getHomeData());
        QTRY_VERIFY(find(*view, "expiryAlert")->isVisible());
        QCOMPARE(find(*view, "expiryAlertLine")->property("text").toString(), QStringLiteral("1 expired, 2 expiring soon"));
        QTRY_VERIFY(find(*view, "todaySaleText") || who == QLatin1String("staff"));
        // Today's sales of the store's own orders (cancelled ones left out) as the stand-in holds them.
        double today = 0;
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const Json state = backend.state();
        for (const Json &o : state["orders"]) {
            const QString status = json::qs(o.value("status", std::string())).toLower();
            if (o.value("deletedAt", Json()).is_null() && status != QLatin1String("cancelled")
                && json::qs(o.value("forDate", std::string())).left(10) == day)
                today += o.value("grandTotal", 0.0);
        }
        QVERIFY(today > 0);
        if (who == QLatin1String("owner"))
            QTRY_COMPARE(find(*view, "todaySaleText")->property("text").toString(),
                         QStringLiteral("₹%1  ›").arg(today, 0, 'f', 2));
        render(*view, "shell_compact_" + who + "_home");

        // Sales: the staff member lacks the sales summary, sees the denied page and comes back home.
        QVERIFY(click(*view, "bottom_sales"));
        if (who == QLatin1String("staff")) {
            QTRY_COMPARE(Navigator::instance().currentRoute(), Navigator::kPermissionDenied);
            QVERIFY(Navigator::instance().pop());
            QTRY_COMPARE(home->selectedBottomIndex(), 0);
        } else {
            QTRY_COMPARE(home->selectedBottomIndex(), 2);
            render(*view, "shell_compact_owner_sales");
            // Back: home first, then the exit prompt.
            QTest::keyClick(view.get(), Qt::Key_Escape);
            QTRY_COMPARE(home->selectedBottomIndex(), 0);
            QTest::keyClick(view.get(), Qt::Key_Escape);
            QTRY_VERIFY(find(*view, "confirmNo") && find(*view, "confirmNo")->isVisible());
            QVERIFY(click(*view, "confirmNo"));
            QCOMPARE(home->selectedBottomIndex(), 0);
        }
    }
};

// The permission-aware controls and the PIN prompt, on their own.
class PermissionControlsTest : public QObject
{
    Q_OBJECT
    QTemporaryDir files;
    AdminPinSettings m_pin{true, QStringLiteral("4821")};

    std::unique_ptr<QQuickView> harness()
    {
        const QString path = files.filePath("Harness.qml");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return nullptr;
        f.write(R"QML(
import QtQuick
import Kiravo
Item {
    width: 600; height: 400
    property var result: "pending"
    Column {
        PermissionAwareWidget { objectName: "aware"; permission: "product"; child: Component { Text { objectName: "awareChild"; text: "shown" } } }
        PermissionAwareWidget { objectName: "awareAdd"; permission: "product_add"; child: Component { Text { text: "add" } } }
        PermissionSizedBoxWidget { objectName: "sized"; permission: "expense"; child: Component { Text { text: "x" } } }
        PermissionAwareWidget { objectName: "awareBrief"; permission: "notification"; brief: true; child: Component { Text { text: "bell" } } }
    }
    AdminPinPrompt { id: prompt }
    function ask() { result = "pending"; prompt.showAdminPinValidationDialog().then(v => result = v === undefined ? "none" : v) }
}
)QML");
        f.close();
        auto view = std::make_unique<QQuickView>(sharedEngine(), nullptr);
        view->resize(600, 400);
        view->setSource(QUrl::fromLocalFile(path));
        if (view->status() == QQuickView::Error) {
            qWarning() << view->errors();
            return nullptr;
        }
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view;
    }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::registerQmlModule();
        AdminPinHelper::setSettingsProvider([this] { return m_pin; });
    }
    void init() { QTest::failOnWarning(kQmlWarning); }
    void cleanupTestCase()
    {
        AdminPinHelper::setSettingsProvider({});
        TavoConfig::instance().setUserType({});
        Utils::clearAssignedPermissions();
    }

    void controlsFollowTheRights()
    {
        TavoConfig::instance().setUserType(QStringLiteral("STAFF"));
        Utils::setAssignedPermissions(Json{{"products", {{"view", true}, {"add", false}}}});
        auto view = harness();
        QVERIFY(view);
        QVERIFY(findItem(find(*view, "aware"), "awareChild"));
        QQuickItem *tag = findItem(find(*view, "awareAdd"), "noPermissionText");
        QVERIFY(tag);
        QCOMPARE(tag->property("text").toString(),
                 LocalString::instance().tr(QStringLiteral("no_perm")) + QStringLiteral(": PRODUCT (add)"));
        QVERIFY(!find(*view, "sized")->isVisible());
        QCOMPARE(find(*view, "sized")->implicitHeight(), 0.0);
        // The tag's line is longer than the tag: it scrolls to its end and back, always covering the tag
        // (the tag never shows a blank stretch with the line pushed off to one side).
        QQuickItem *line = findItem(find(*view, "awareAdd"), "noPermissionLine");
        QVERIFY(line);
        QTRY_VERIFY(line->width() > 180);
        double lowest = line->x(), highest = line->x();
        bool outside = false;
        const QMetaObject::Connection moved = QObject::connect(line, &QQuickItem::xChanged, line, [&] {
            lowest = std::min(lowest, line->x());
            highest = std::max(highest, line->x());
            outside = outside || line->x() > 6.5 || line->x() + line->width() < 173.5;
        });
        QTRY_VERIFY_WITH_TIMEOUT(lowest + line->width() < 175 && line->x() > 5.5, 30000);
        QObject::disconnect(moved);
        QVERIFY(!outside);
        QVERIFY(highest <= 6.5);
        // A change of rights shows at once.
        Utils::setAssignedPermissions(Json{{"expense", {{"view", true}}}});
        QTRY_VERIFY(find(*view, "sized")->isVisible());
        QVERIFY(!findItem(find(*view, "aware"), "awareChild") || !findItem(find(*view, "aware"), "awareChild")->isVisible());
    }

    // A brief tag (a header's, where a 180 wide box has no room) shows the lock and the right alone,
    // whole, in each language, and its whole refusal as a tooltip on a tap.
    void briefTagWhole_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("Hindi") << "hi_IN";
        QTest::newRow("Bengali") << "bn_IN";
    }
    void briefTagWhole()
    {
        QFETCH(QString, locale);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto back = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        TavoConfig::instance().setUserType(QStringLiteral("STAFF"));
        Utils::setAssignedPermissions(Json{{"notification", {{"view", false}}}});
        const auto rights = qScopeGuard([] { Utils::clearAssignedPermissions(); });
        auto view = harness();
        QVERIFY(view);
        QQuickItem *brief = find(*view, "awareBrief");
        QQuickItem *line = findItem(brief, "noPermissionLine");
        QQuickItem *text = findItem(brief, "noPermissionText");
        QVERIFY(line && text);
        QCOMPARE(text->property("text").toString(), AdminPinHelper::deniedSuffix(QStringLiteral("notification")));
        QTRY_VERIFY(line->width() > 0);
        QCOMPARE(line->property("overflow").toReal(), 0.0);
        QCOMPARE(brief->width(), line->width() + 12);
        QVERIFY2(brief->width() < 180, qPrintable(QString::number(brief->width())));
        QObject *tip = view->rootObject()->findChild<QObject *>(QStringLiteral("noPermissionTip"));
        QVERIFY(tip);
        QVERIFY(!tip->property("visible").toBool());
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, brief->mapToScene(QPointF(brief->width() / 2, brief->height() / 2)).toPoint());
        QTRY_VERIFY(tip->property("visible").toBool());
        QCOMPARE(tip->property("text").toString(), AdminPinHelper::deniedText(QStringLiteral("notification")));
    }

    // The prompt is the PIN dialog in its validate mode, in the session's language: a short entry is refused
    // under the field, a wrong one with the toast and the entry kept, SUBMIT with the right one answers true.
    void pinPrompt_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("Hindi") << "hi_IN";
    }
    void pinPrompt()
    {
        QFETCH(QString, locale);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto back = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        auto view = harness();
        QVERIFY(view);
        QObject *root = view->rootObject();
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QMetaObject::invokeMethod(root, "ask");
        QTRY_VERIFY(find(*view, "pinField") && find(*view, "pinField")->isVisible());
        QQuickItem *field = find(*view, "pinField");
        QVERIFY(!find(*view, "confirmPinField")->isVisible());
        QCOMPARE(field->property("name").toString(), ls.tr(QStringLiteral("enter_pin_lbl")));
        QCOMPARE(find(*view, "pinButton")->property("label").toString(), ls.tr(QStringLiteral("submit_caps")));
        if (locale != QLatin1String("en_US"))
            QVERIFY(ls.tr(QStringLiteral("submit_caps")) != QStringLiteral("SUBMIT"));
        auto type = [&](const char *keys) {
            QQuickItem *input = field->property("inputItem").value<QQuickItem *>();
            // Keys reach the field only once the window is active and the field holds the focus (a loaded
            // machine activates the window late, and the keys went nowhere).
            view->requestActivate();
            input->forceActiveFocus();
            QTRY_VERIFY(input->hasActiveFocus());
            input->setProperty("text", QString());
            for (const char *c = keys; *c; ++c)
                QTest::keyClick(view.get(), *c);
            QTRY_COMPARE(input->property("text").toString(), QString::fromLatin1(keys));
        };
        type("482");
        QVERIFY(kiravo::test::click(*view, "pinButton"));
        QTRY_COMPARE(field->property("errorText").toString(), ls.tr(QStringLiteral("pin_four_digits")));
        QCOMPARE(toasts.size(), 0);
        // Enter in the field submits too. (A click right after the error line went could land where the
        // button stood before the form closed up, on a loaded machine.)
        type("1234");
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), ls.tr(QStringLiteral("pin_incorrect")));
        QCOMPARE(root->property("result").toString(), QStringLiteral("pending"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("1234"));
        // The right PIN, submitted with Enter as well (the button's own press is the short entry's, above).
        type("4821");
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_COMPARE(root->property("result").toString(), QStringLiteral("true"));
    }
};

KIRAVO_TEST_MAIN(QGuiApplication, ShellScreensTest, PermissionControlsTest)
#include "tst_shellscreens.moc"
