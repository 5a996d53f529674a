// The application as start-up assembles it, against the stand-in backend: the admin PIN dialog on the
// store's real PIN row, the PIN kept out of caches and logs, the website switches surviving a full save
// of the invoice settings, the picked banner, the live events shown in the window (toasts, the order
// dialog and its alert), the auto-print switches, the toolbar's live dot, the attachment viewer, the
// translated start screens, the fixed links and the screen lock's PAM check.

#include "Await.h"
#include "Render.h"
#include "Screens.h"
#include "TestBackend.h"
#include "orders/OrderController.h"
#include "notify/LocalNotifications.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "app/Application.h"
#include "app/SplashController.h"
#include "auth/DeviceAuth.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "invoices/InvoiceController.h"
#include "live/LiveEventBridge.h"
#include "marketplace/VendaloController.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "net/SocketController.h"
#include "shell/ShellActions.h"
#include "sync/QueueLinkWatch.h"

#include <QScopeGuard>
#include "net/ApiRoutes.h"
#include <QTcpServer>
#include "notify/NotificationSettingsController.h"
#include "notify/OrderSounds.h"
#include "printing/PrinterController.h"
#include "printing/PrinterManagerController.h"
#include "store/StoreController.h"
#include "store/StorePinSettings.h"
#include "ui/ExternalLauncher.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>

using kiravo::test::await;
using kiravo::test::findItem;
using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

namespace {
constexpr const char *kDeviceToken = "Windows_wiring-1";

// Every message logged while it lives.
struct LogCapture
{
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    static void handler(QtMsgType, const QMessageLogContext &, const QString &msg) { lines() << msg; }
    QtMessageHandler previous;
    LogCapture()
    {
        lines().clear();
        previous = qInstallMessageHandler(&handler);
    }
    ~LogCapture() { qInstallMessageHandler(previous); }
    bool contains(const QString &text) const
    {
        for (const QString &l : lines())
            if (l.contains(text))
                return true;
        return false;
    }
};

std::unique_ptr<QQuickView> showQml(const QByteArray &source, QSize size = {1280, 800})
{
    QQmlEngine *engine = kiravo::test::screenEngine();
    auto view = std::make_unique<QQuickView>(engine, nullptr);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(size);
    QQmlComponent component(engine);
    component.setData(source, QUrl(QStringLiteral("qrc:/Kiravo/app/qml/WiringTest.qml")));
    if (component.status() != QQmlComponent::Ready) {
        qWarning() << component.errors();
        return nullptr;
    }
    auto *item = qobject_cast<QQuickItem *>(component.create());
    if (!item)
        return nullptr;
    view->setContent(QUrl(), &component, item);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

void setField(QQuickItem *root, const char *name, const QString &text)
{
    QQuickItem *field = findItem(root, QString::fromLatin1(name));
    QVERIFY2(field, name);
    field->setProperty("text", text);
}
} // namespace

class WiringTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    QTemporaryDir dir;
    StoreController *store = nullptr;
    InvoiceController *invoice = nullptr;

    void signIn(const char *mobile)
    {
        const auto reply = backend.control("POST", "/api/auth/validateOtp",
                                           Json{{"mobile", mobile},
                                                {"otp", json::ss(TestBackend::devOtp())},
                                                {"deviceToken", kDeviceToken}});
        QCOMPARE(reply.status, 200);
        const Json &data = reply.body["data"];
        SessionManager s;
        s.saveUserData(data);
        QVERIFY(s.saveToken(json::lenient::toString(data, "token")));
        s.saveRefreshToken(json::lenient::toString(data, "refreshToken"));
        s.saveDeviceToken(QString::fromLatin1(kDeviceToken));
        s.setSelectedStoreId(QString::fromLatin1(demo::kStoreId));
        Preferences::shared().setString("MOBILE_NUMBER", QString::fromLatin1(mobile));
        await(store->initializeStores());
        QCOMPARE(store->selectedStoreId(), QString::fromLatin1(demo::kStoreId));
        await(invoice->getInvoiceSetting());
    }

    // The settings saves (under the store's id or its number).
    Json settingsSaves()
    {
        Json out = Json::array();
        for (const Json &r : backend.requests())
            if (json::lenient::toString(r, "path").startsWith(QLatin1String("/api/storeSetting/update/")))
                out.push_back(r);
        return out;
    }
    Json lastSettingsSave()
    {
        const Json saves = settingsSaves();
        return saves.empty() ? Json() : saves.back()["body"];
    }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        Preferences::resetShared(dir.filePath("prefs.json"));
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        // No printer transports are brought up here (no Bluetooth stack in the test machine).
        PrinterManagerController::platform().startOnInit = false;
        kiravo::initializeServices();
        kiravo::registerQmlModule();
        kiravo::installNotificationServices(kiravo::test::screenEngine());
        store = Registry::instance().find<StoreController>();
        invoice = Registry::instance().find<InvoiceController>();
        QVERIFY(store && invoice);
        signIn(demo::kOwnerMobile);
    }

    // "Set Pin" then "Change Pin" through the PIN dialog on the store editor's real PIN row: the
    // invoice settings take and save each PIN; a wrong current PIN changes nothing.
    void adminPinSetAndChange()
    {
        auto view = showQml("import QtQuick\nimport Kiravo\nItem { width: 400; height: 400\n"
                            "  property alias pin: w\n"
                            "  PinEntryWidget { id: w; objectName: \"widget\"; width: 320; mode: \"set\"; settings: StorePinSettings } }");
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QQuickItem *widget = findItem(root, "widget");
        QVERIFY(widget);
        QCOMPARE(widget->property("storedPin").toString(), invoice->adminPinController());

        setField(root, "pinField", "4321");
        setField(root, "confirmPinField", "4321");
        QVERIFY(QMetaObject::invokeMethod(widget, "pressed"));
        QTRY_COMPARE(lastSettingsSave()["adminPin"], Json("4321"));
        QCOMPARE(invoice->adminPinController(), QStringLiteral("4321"));
        QVERIFY(invoice->enableAdminPin());
        QCOMPARE(widget->property("storedPin").toString(), QStringLiteral("4321"));

        // A wrong current PIN: refused before anything is saved.
        const size_t saves = settingsSaves().size();
        widget->setProperty("mode", "reset");
        setField(root, "currentPinField", "1111");
        setField(root, "pinField", "5678");
        setField(root, "confirmPinField", "5678");
        QVERIFY(QMetaObject::invokeMethod(widget, "pressed"));
        QTest::qWait(200);
        QCOMPARE(settingsSaves().size(), saves);
        QCOMPARE(invoice->adminPinController(), QStringLiteral("4321"));

        setField(root, "currentPinField", "4321");
        QVERIFY(QMetaObject::invokeMethod(widget, "pressed"));
        QTRY_COMPARE(lastSettingsSave()["adminPin"], Json("5678"));
        QCOMPARE(invoice->adminPinController(), QStringLiteral("5678"));

        // Read back from the server.
        await(invoice->getInvoiceSetting());
        QCOMPARE(invoice->adminPinController(), QStringLiteral("5678"));
        QCOMPARE(StorePinSettings::instance().adminPin(), QStringLiteral("5678"));
    }

    // The printing module's settings load and an order's printing keep the PIN out of the cached
    // settings and out of the log.
    void adminPinNeverCachedOrLogged()
    {
        QVERIFY(!invoice->adminPinController().isEmpty());
        const QString pin = invoice->adminPinController();
        auto *printer = Registry::instance().find<PrinterController>();
        QVERIFY(printer);
        Preferences::shared().remove("invoiceSetting");
        LogCapture log;
        printer->getStoreSetting(false);
        QTRY_VERIFY(Preferences::shared().getString("invoiceSetting").has_value());
        const QString cached = Preferences::shared().getString("invoiceSetting").value_or(QString());
        QVERIFY(cached.contains("footerText") || cached.contains("billNoPrefix") || cached.size() > 20);
        QVERIFY(!cached.contains("adminPin"));
        await(printer->startPrintOrderbyOrderId(1));
        QVERIFY(!log.contains(pin));
        QVERIFY(!log.contains("adminPin"));
    }

    // Cash on delivery switched off on the website card, then a full save of the invoice settings, then
    // a reload: the switch stays off.
    void websiteSwitchSurvivesFullSave_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("cash on delivery") << "enableCashOnDelivery";
        QTest::newRow("online item view") << "onlineStoreViewType";
    }
    void websiteSwitchSurvivesFullSave()
    {
        QFETCH(QString, key);
        const size_t before = settingsSaves().size();
        Json expected;
        if (key == "enableCashOnDelivery") {
            await(store->fetchStoreSettings(demo::kStoreId));
            const bool now = store->storeSettingFlag(key, true);
            expected = !now;
            store->saveStoreSettingFlag(key, !now);
            QTRY_COMPARE(invoice->enableCashOnDelivery(), !now);
        } else {
            const QString next = invoice->onlineStoreViewType() == "grid" ? "list" : "grid";
            expected = json::ss(next);
            store->chooseOnlineItemViewType(next);
            QTRY_COMPARE(invoice->onlineStoreViewType(), next);
        }
        QTRY_COMPARE(settingsSaves().size(), before + 1);
        QVERIFY(await(invoice->saveInvoiceSetting()));
        const Json full = lastSettingsSave();
        QCOMPARE(json::textForm(full[json::ss(key)]), json::textForm(expected));
        await(invoice->getInvoiceSetting());
        await(store->fetchStoreSettings(demo::kStoreId));
        if (key == "enableCashOnDelivery") {
            QCOMPARE(invoice->enableCashOnDelivery(), expected.get<bool>());
            QCOMPARE(store->storeSettingFlag(key, !expected.get<bool>()), expected.get<bool>());
        } else {
            QCOMPARE(invoice->onlineStoreViewType(), json::qs(expected.get<std::string>()));
        }
    }

    // A picked banner goes with the next save only; a removed one is not sent.
    void pickedBannerSentOnce()
    {
        QImage image(64, 32, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString file = dir.filePath("banner.png");
        QVERIFY(image.save(file));
        auto sentBanner = [this] {
            const Json edits = backend.requests("store/" + QString::fromLatin1(demo::kStoreId));
            return !edits.empty() && json::lenient::toString(edits.back(), "bodyText").contains("name=\"bannerImage\"");
        };
        const QString edit = "store/" + QString::fromLatin1(demo::kStoreId);

        store->setData(); // the editor's form, as the editor opens it
        store->setPickedBanner(file);
        QVERIFY(store->hasStoreBanner());
        store->removeStoreBanner();
        QVERIFY(await(store->editStore()));
        QVERIFY(!sentBanner());

        store->setPickedBanner(file);
        QVERIFY(await(store->editStore()));
        QVERIFY(sentBanner());
        QVERIFY(!store->hasStoreBanner());
        const size_t edits = backend.requests(edit).size();
        QVERIFY(await(store->editStore()));
        QCOMPARE(backend.requests(edit).size(), edits + 1);
        QVERIFY(!sentBanner());
    }

    // A new online order on the live channel: a toast and the order dialog in the window; the alert
    // rings until the dialog closes. Opening the order stops it too.
    void onlineOrderShowsToastAndDialog()
    {
        auto *live = Registry::instance().find<SocketController>();
        QVERIFY(live);
        live->connectAndListen(nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(live->status(), SocketController::SocketStatus::Connected, 10000);
        auto view = showQml("import QtQuick\nimport Kiravo\nItem { width: 1280; height: 800\n"
                            "  LiveEventLayer { anchors.fill: parent } }");
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QSignalSpy asked(&LiveEventBridge::instance(), &LiveEventBridge::orderDetailsRequested);
        if (Navigator::instance().depth() == 0) // the events need a mounted window
            Navigator::instance().toNamed(QStringLiteral("/permissionDenied"), {}, false);
        const Json order{{"socketNotification",
                          {{"id", "N-1"}, {"customerType", "ONLINE_ORDER"}, {"orderId", "77"},
                           {"title", "New order"}, {"body", "Order 77 from the website"}}}};
        QCOMPARE(backend.emitEvent(kDeviceToken, order), 1);
        QTRY_COMPARE(asked.count(), 1);
        QTRY_VERIFY(findItem(view->contentItem(), "liveOrderDialog"));
        QQuickItem *overlay = view->contentItem();
        QCOMPARE(findItem(overlay, "liveOrderNumber")->property("text").toString(), QStringLiteral("Order #77"));
        QTRY_VERIFY(findItem(root, "liveToast"));
        QCOMPARE(findItem(root, "liveToastTitle")->property("text").toString(), QStringLiteral("New order"));
        QCOMPARE(findItem(root, "liveToastMessage")->property("text").toString(), QStringLiteral("Order 77 from the website"));
        QVERIFY(LiveEventBridge::instance().dialogOpen());
        QVERIFY(OrderSounds::shared());
        QVERIFY(!kiravo::test::renderToPng(view.get(), "live_order_dialog").isEmpty());
        QVERIFY(QMetaObject::invokeMethod(findItem(overlay, "liveOrderClose"), "clicked"));
        QTRY_VERIFY(!LiveEventBridge::instance().dialogOpen());
        QVERIFY(!OrderSounds::shared()->isAlertRinging());

        // Again, then the order is opened.
        const Json second{{"socketNotification",
                           {{"id", "N-2"}, {"customerType", "ONLINE_ORDER"}, {"orderId", "78"}}}};
        QCOMPARE(backend.emitEvent(kDeviceToken, second), 1);
        QTRY_COMPARE(asked.count(), 2);
        QTRY_VERIFY(LiveEventBridge::instance().dialogOpen());
        QVERIFY(QMetaObject::invokeMethod(findItem(view->contentItem(), "liveOrderOpen"), "clicked"));
        QTRY_VERIFY(!LiveEventBridge::instance().dialogOpen());
        QVERIFY(!OrderSounds::shared()->isAlertRinging());
    }

    // A new order's notification shows the order: the bill list back on page 1, the online-orders tab, the
    // online orders and the store's tables asked again (the desktop shows no system notification).
    void orderNotificationRefreshesTheLists()
    {
        auto *orders = Registry::instance().find<OrderController>();
        orders->setCurrentPage(3);
        orders->setTabIndex(0);
        const QString tables = QStringLiteral("tables/getAll/") + QString::fromLatin1(demo::kStoreId);
        auto online = [this] {
            int n = 0;
            for (const Json &r : backend.requests(QStringLiteral("order/getOrderDateWise")))
                n += json::lenient::toString(r["query"], "customerType") == QLatin1String("ONLINE");
            return n;
        };
        const int onlineBefore = online();
        const size_t tablesBefore = backend.requests(tables).size();
        QVERIFY(!showNotificationCustomSound({7, "sound1", true, "Create Order"}));
        QCOMPARE(orders->currentPage(), 1);
        QCOMPARE(orders->tabIndex(), 1);
        QTRY_VERIFY(online() > onlineBefore);
        QTRY_VERIFY(backend.requests(tables).size() > tablesBefore);
    }

    // A marketplace order on its live channel: the order is fetched and shown on its card in the
    // window; closing the dialog forgets it, so the next one shows again.
    void marketplaceOrderShowsCard()
    {
        auto *live = Registry::instance().find<SocketController>();
        QTRY_COMPARE_WITH_TIMEOUT(live->status(), SocketController::SocketStatus::Connected, 10000);
        auto *vendalo = Registry::instance().find<VendaloController>();
        QVERIFY(vendalo);
        vendalo->setCurrentOrder(VendaloItem());
        auto view = showQml("import QtQuick\nimport Kiravo\nItem { width: 1280; height: 800\n"
                            "  LiveEventLayer { anchors.fill: parent } }");
        QVERIFY(view);
        QSignalSpy asked(&LiveEventBridge::instance(), &LiveEventBridge::marketplaceOrderRequested);
        const Json order{{"socketNotification",
                          {{"id", "V-1"}, {"customerType", "VENDALO"}, {"orderId", "101"}, {"title", "Marketplace order"}}}};
        QCOMPARE(backend.emitEvent(QStringLiteral("VENDALO_") + kDeviceToken, order), 1);
        QTRY_COMPARE(asked.count(), 1);
        QCOMPARE(vendalo->currentOrder().id, 101);
        QQuickItem *overlay = view->contentItem();
        QTRY_VERIFY(findItem(overlay, "liveMarketplaceCard"));
        QCOMPARE(findItem(overlay, "liveMarketplaceCard")->property("item").toMap().value("id").toInt(), 101);
        QVERIFY(!kiravo::test::renderToPng(view.get(), "live_marketplace_dialog").isEmpty());
        QObject *dialog = overlay->findChild<QObject *>("liveEventDialog");
        QVERIFY(dialog);
        QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
        QTRY_VERIFY(!LiveEventBridge::instance().dialogOpen());
        QCOMPARE(vendalo->currentOrder().id, 0);
        QVERIFY(!OrderSounds::shared()->isAlertRinging());
    }

    // The notification settings' auto-print switch: a KOT event on the live channel reaches printing,
    // which asks the server for the KOT's printer items.
    void autoPrintSwitchPrints()
    {
        auto *live = Registry::instance().find<SocketController>();
        QTRY_COMPARE_WITH_TIMEOUT(live->status(), SocketController::SocketStatus::Connected, 10000);
        auto *settings = Registry::instance().find<NotificationSettingsController>();
        QVERIFY(settings);
        QTest::qWait(2500); // the controller attaches to the live channel 2 s after it is built
        settings->updateSetting("kot_add", "enabled", true);
        settings->updateSetting("kot_add", "printKot", true);
        const Json kot{{"type", "kot_add"}, {"kotId", "21"}, {"title", "KOT"}, {"body", "New KOT"}};
        QVERIFY(backend.emitEvent("kot_add", kot) >= 1);
        QTRY_VERIFY(!backend.requests("printer/getPrinterItemsByKotId").empty());
        const Json asked = backend.requests("printer/getPrinterItemsByKotId").back();
        QVERIFY(json::dumpText(asked["query"]).contains("21"));
    }

    // Every toolbar shows the live channel's real state and retries it on a tap.
    void toolbarShowsLiveState()
    {
        auto *live = Registry::instance().find<SocketController>();
        auto view = showQml("import QtQuick\nimport Kiravo\nItem { width: 900; height: 100\n"
                            "  TavoToolBar { objectName: \"bar\"; width: 900; title: \"Orders\" } }");
        QVERIFY(view);
        QQuickItem *bar = findItem(view->rootObject(), "bar");
        QTRY_COMPARE(bar->property("socketStatus").toString(), live->statusText());
        QCOMPARE(bar->property("socketStatus").toString(), QStringLiteral("connected"));
        live->disconnectSocket();
        QTRY_COMPARE(bar->property("socketStatus").toString(), QStringLiteral("disconnected"));
        QVERIFY(kiravo::test::click(*view, "socketDot"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->property("socketStatus").toString(), QStringLiteral("connected"), 10000);
        QVERIFY(bar->property("networkController").value<QObject *>());

        // A user switch: the live channel's controller goes and a new one connects; the open toolbar follows it.
        QVERIFY(await(SessionManager::signOutSteps().teardownLiveChannel()));
        QTRY_COMPARE(bar->property("socketStatus").toString(), QStringLiteral("disconnected"));
        // The shell's own road to the new one, from a page that goes away again.
        Registry::instance().setCurrentRoute(4242);
        ShellActions::instance().startSocketConnection();
        Registry::instance().disposeRoute(4242);
        Registry::instance().setCurrentRoute(0);
        auto *next = Registry::instance().tryFind<SocketController>();
        QVERIFY(next);
        QCOMPARE(Registry::instance().ownerOf<SocketController>(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(next->statusText(), QStringLiteral("connected"), 10000);
        QCOMPARE(bar->property("socketController").value<QObject *>(), static_cast<QObject *>(next));
        QTRY_COMPARE(bar->property("socketStatus").toString(), QStringLiteral("connected"));
    }

    // The server answers again after a time without it: a live channel that stopped retrying meanwhile
    // connects again by itself (the device's own connection was never lost).
    void liveChannelReturnsWithTheServer()
    {
        auto *live = Registry::instance().find<SocketController>();
        if (live->statusText() != QLatin1String("connected"))
            live->manualRetry();
        QTRY_COMPARE_WITH_TIMEOUT(live->statusText(), QStringLiteral("connected"), 10000);
        const int step = live->retryStepMs();
        const auto restore = qScopeGuard([&] {
            live->setRetryStepMs(step);
            backend.pointClientHere();
        });
        // The server goes away (nothing listens where its live channel was) long enough for every retry to fail.
        quint16 closed = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closed = probe.serverPort();
        }
        live->setRetryStepMs(20);
        QueueLinkWatch::instance().seenDown();
        ApiRoutes::setHostOverride(backend.hostUrl(), QStringLiteral("http://127.0.0.1:%1").arg(closed));
        live->manualRetry();
        QTRY_VERIFY_WITH_TIMEOUT(live->retryCount() >= live->maxRetries() && live->statusText() != QLatin1String("connecting"), 20000);
        backend.pointClientHere();
        QTest::qWait(300);
        QVERIFY(live->statusText() != QLatin1String("connected")); // given up: nothing tries again by itself
        // Its first answer again.
        QueueLinkWatch::instance().seenUp();
        QTRY_COMPARE_WITH_TIMEOUT(live->statusText(), QStringLiteral("connected"), 10000);
    }

    // The attachment viewer hands only http and https addresses to the system.
    void attachmentViewerOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https pdf") << "https://files.example.com/api/bill.pdf" << true;
        QTest::newRow("http pdf") << "http://files.example.com/bill.pdf" << true;
        QTest::newRow("local file") << "file:///etc/passwd.pdf" << false;
        QTest::newRow("script") << "javascript:alert(1).pdf" << false;
        QTest::newRow("share") << "smb://server/share/bill.pdf" << false;
        QTest::newRow("relative") << "uploads/bill.pdf" << false;
    }
    void attachmentViewerOnlyWebAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        QList<QUrl> handed;
        ExternalLauncher::setHandler([&](const QUrl &u) {
            handed << u;
            return true;
        });
        auto view = showQml("import QtQuick\nimport Kiravo\nItem { width: 400; height: 300\n"
                            "  UtilsWidget { objectName: \"dialogs\" } }");
        QVERIFY(view);
        QObject *dialogs = findItem(view->rootObject(), "dialogs");
        QVERIFY(dialogs);
        QVariant ignored;
        QVERIFY(QMetaObject::invokeMethod(dialogs, "openFileViewer", Q_RETURN_ARG(QVariant, ignored),
                                          Q_ARG(QVariant, QVariant(url))));
        ExternalLauncher::setHandler(nullptr);
        QCOMPARE(handed.size(), opened ? 1 : 0);
        if (opened)
            QVERIFY(!handed.first().toString().contains("/api/"));
    }

    // The start screens read the translation tables.
    void onboardingTranslated()
    {
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        const QString hindi = LocalString::instance().tr(QStringLiteral("man_inv"));
        QVERIFY(hindi != QStringLiteral("man_inv") && hindi != QStringLiteral("Manage Inventory"));
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/start/qml/OnBoardingScreen.qml")));
        QVERIFY(view);
        const QVariantList features = view->rootObject()->property("features").toList();
        QVERIFY(!features.isEmpty());
        QCOMPARE(features.first().toMap().value("title").toString(), hindi);
        // A change of language follows at once.
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        QTRY_COMPARE(view->rootObject()->property("features").toList().value(0).toMap().value("title").toString(),
                     QStringLiteral("Manage Inventory"));
    }

    // The links that pointed at no page now name registered routes.
    void linksNameRegisteredRoutes_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("printer settings") << "/printer_settings";
        QTest::newRow("bank details editor") << StoreController::kEditBankRoute;
        QTest::newRow("contacts") << "/contacts";
        QTest::newRow("store list") << "/relatedStoresScreen";
    }
    void linksNameRegisteredRoutes()
    {
        QFETCH(QString, route);
        QVERIFY2(Navigator::instance().match(route), qPrintable(route));
    }

    // The store editor's switch-store return: no TypeError, the flag is cleared, the stores reload.
    void storeSwitchReturnClearsFlag()
    {
        Navigator &nav = Navigator::instance();
        nav.toNamed(QStringLiteral("/permissionDenied"), {}, false);
        LogCapture log;
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/store/qml/EditStore.qml")));
        QVERIFY(view);
        QQuickItem *editor = view->rootObject();
        editor->setProperty("awaitingStoreSwitch", true);
        QVERIFY(nav.toNamed(QStringLiteral("/relatedStoresScreen"), {}, false));
        QVERIFY(editor->property("awaitingStoreSwitch").toBool());
        QVERIFY(nav.pop());
        QTRY_VERIFY(!editor->property("awaitingStoreSwitch").toBool());
        QVERIFY2(!log.contains("TypeError"), qPrintable(LogCapture::lines().join('\n')));
        // A later stack change runs the handler again without a fault.
        QVERIFY(nav.toNamed(QStringLiteral("/relatedStoresScreen"), {}, false));
        QVERIFY(nav.pop());
        QVERIFY(!log.contains("TypeError"));
    }
};

// The screen lock's device authentication: the password goes through PAM (a configuration of this
// test whose module checks it), the window's prompt answers, a cancel or a wrong password keeps the
// lock, and the splash stays shut without a pass.
class DeviceAuthTest : public QObject
{
    Q_OBJECT
    QTemporaryDir pam;

private Q_SLOTS:
    void initTestCase()
    {
#if !defined(Q_OS_LINUX)
        QSKIP("this build has no PAM");
#endif
        const QString script = pam.filePath("check.sh");
        QFile s(script);
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write("#!/bin/bash\nIFS= read -r -d '' pw || true\n[ \"$pw\" = \"open-sesame\" ]\n");
        s.close();
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QFile service(pam.filePath(DeviceAuth::kPamService));
        QVERIFY(service.open(QIODevice::WriteOnly));
        service.write(("auth required pam_exec.so quiet expose_authtok " + script + "\n"
                       "account required pam_permit.so\n").toUtf8());
        service.close();
        DeviceAuth::setPamConfDir(pam.path());
    }
    void cleanupTestCase() { DeviceAuth::setPamConfDir({}); }

    void pamCheck_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ok");
        QTest::newRow("right") << "open-sesame" << true;
        QTest::newRow("wrong") << "open-sesam" << false;
        QTest::newRow("empty") << "" << false;
    }
    void pamCheck()
    {
        QFETCH(QString, password);
        QFETCH(bool, ok);
        QCOMPARE(DeviceAuth::checkPassword(DeviceAuth::currentUser(), password, DeviceAuth::kPamService, pam.path()), ok);
        // A service without a configuration here falls to PAM's "other", never to a pass.
        QVERIFY(!DeviceAuth::checkPassword(QStringLiteral("no-such-user-kiravo"), password, QStringLiteral("kiravo-none"),
                                           pam.path()));
    }

    // The window's prompt: a wrong password is said so and asked again; the right one passes; a cancel
    // fails; no prompt in the window is no method.
    void promptAnswers()
    {
        DeviceAuth &auth = DeviceAuth::instance();
        QVERIFY_THROWS_EXCEPTION(DeviceAuthError, await(DeviceAuth::authenticate(QStringLiteral("Unlock"))));
        auth.attachPrompt();
        QSignalSpy rejected(&auth, &DeviceAuth::rejected);
        std::optional<bool> result;
        auto run = [&] {
            result.reset();
            QCoro::connect(DeviceAuth::authenticate(QStringLiteral("Unlock")), this, [&](bool ok) { result = ok; });
            QTRY_VERIFY(auth.prompting());
        };
        run();
        QCOMPARE(auth.reason(), QStringLiteral("Unlock"));
        auth.submitPassword(QStringLiteral("nope"));
        QTRY_COMPARE(rejected.count(), 1);
        QVERIFY(auth.prompting());
        QVERIFY(!result);
        auth.submitPassword(QStringLiteral("open-sesame"));
        QTRY_VERIFY(result.has_value());
        QVERIFY(*result);
        QVERIFY(!auth.prompting());

        run();
        auth.cancel();
        QTRY_VERIFY(result.has_value());
        QVERIFY(!*result);
        auth.detachPrompt();
    }

    // The splash with the lock on and the application's authentication: a cancel keeps it shut.
    void splashStaysLockedOnCancel()
    {
        Preferences::shared().setBool("ENABLE_LOCK", true);
        DeviceAuth &auth = DeviceAuth::instance();
        auth.attachPrompt();
        SplashController c;
        QSignalSpy decided(&c, &SplashController::decided);
        QCoro::connect(c.decide(), this, [] {});
        QTRY_VERIFY(auth.prompting());
        auth.cancel();
        QTRY_COMPARE(decided.count(), 1);
        QCOMPARE(decided.first().first().toString(), QStringLiteral("locked"));
        QVERIFY(c.locked());
        c.retryUnlock();
        QTRY_VERIFY(auth.prompting());
        auth.submitPassword(QStringLiteral("open-sesame"));
        // The password check and the splash's own wait: allow for a loaded machine.
        QTRY_COMPARE_WITH_TIMEOUT(decided.count(), 2, 20000);
        QVERIFY(decided.last().first().toString() != QStringLiteral("locked"));
        QVERIFY(!c.locked());
        auth.detachPrompt();
        Preferences::shared().setBool("ENABLE_LOCK", false);
    }
};

KIRAVO_TEST_MAIN(QApplication, WiringTest, DeviceAuthTest)
#include "tst_wiring.moc"
