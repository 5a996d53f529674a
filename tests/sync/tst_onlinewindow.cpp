// The catalogue pull and the offline queue in the window, against the stand-in: a start after a pull the
// app stopped in opens the counter on the stored catalogue and pulls behind it with its progress shown;
// the link coming back is noticed and the queue pushed without a press; a favourite set while the server
// is out of reach (the internet still answering) is kept and reaches the server once it answers.

#include "Await.h"
#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Clock.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "cart/OrderSubmission.h"
#include "cart/Sale.h"
#include "db/daos/InDoubtDao.h"
#include "net/ApiRoutes.h"
#include "db/AppDatabase.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "i18n/LocalString.h"
#include "catalog/LocalProductRepository.h"
#include "net/NetworkController.h"
#include "net/NetworkErrors.h"
#include "net/SessionManager.h"
#include "sync/ProductSyncService.h"
#include "sync/QueueLinkWatch.h"
#include "sync/SyncQueueService.h"
#include "sync/SyncStatusController.h"

#include <QApplication>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task)); }

QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }

// Answers every request with 204: the internet as the offline test's probe sees it while the server is
// out of reach.
class AlwaysUp : public QTcpServer
{
public:
    AlwaysUp()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/generate_204").arg(serverPort())); }
};
} // namespace

class OnlineWindowTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    WindowDriver drive;
    OfflineProbeSettings probeSettings;

    static SyncStatusController *status() { return Registry::instance().tryFind<SyncStatusController>(); }
    static QString store() { return QString::fromLatin1(demo::kStoreId); }

    bool typeInto(const QString &field, const QString &value, bool enter = true)
    {
        return drive.typeInto(field, value, {.enter = enter, .waitBeforeMs = 300});
    }
    qint64 pending() { return DatabaseService::syncQueueService()->getPendingCount(); }
    // The server's favourite flag of the stored product of that name.
    bool serverFavourite(const QString &name)
    {
        qint64 id = 0;
        for (const Product &p : run(catalog::localProductRepository().searchProducts(std::nullopt, name, store())))
            if (p.name == name)
                id = p.id.value_or(0);
        const Json products = backend.state()["products"];
        for (const Json &p : products)
            if (p["id"] == id)
                return p["isFavorite"] == true;
        qWarning() << "no product" << name << id;
        return false;
    }
    // The billing screen with the one product the search finds; its card's name.
    QString counterWith(const QString &typed)
    {
        if (!drive.find(QStringLiteral("cartScreen"))) {
            if (!drive.click(QStringLiteral("createSaleButton")))
                return {};
            if (!drive.waitFor(QStringLiteral("cartScreen")))
                return {};
        }
        QQuickItem *grid = drive.waitFor(QStringLiteral("productGrid"));
        QQuickItem *search = drive.waitFor(QStringLiteral("cartSearchField"));
        if (!grid || !search)
            return {};
        // Typing into a screen that is still settling can be lost; it is typed again then.
        for (int attempt = 0; attempt < 3; ++attempt) {
            drive.click(search);
            drive.key(Qt::Key_A, Qt::ControlModifier);
            drive.key(Qt::Key_Backspace);
            drive.type(typed);
            if (QTest::qWaitFor([&] { return grid->property("count").toInt() == 1 && search->property("text").toString() == typed; }, 10000))
                break;
        }
        if (grid->property("count").toInt() != 1)
            return {};
        QQuickItem *card = drive.waitFor(QStringLiteral("productCard_0"));
        QQuickItem *face = card ? drive.findIn(card, QStringLiteral("cardFace")) : nullptr;
        return face ? face->property("name").toString() : QString();
    }
    // Taps the star of the first card; its favourite flag before the tap.
    bool tapStar()
    {
        QQuickItem *card = drive.waitFor(QStringLiteral("productCard_0"));
        QQuickItem *star = card ? drive.findIn(card, QStringLiteral("cardStar")) : nullptr;
        return star && drive.click(star);
    }
    void waitForIdlePull()
    {
        QTRY_VERIFY_WITH_TIMEOUT(DatabaseService::isDatabaseInitialized() &&
                                     SyncMetadataDao(DatabaseService::database()).hasCompletedFullPull() &&
                                     !DatabaseService::productSyncService().isRunning(),
                                 90000);
    }

private slots:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        probeSettings = offlineProbeSettings();
        startSignedIn(engine, window, drive, {.typeRestMs = 300});
        if (QTest::currentTestFailed())
            return;
        // The sign-in's first full pull.
        waitForIdlePull();
        QVERIFY(status());
    }

    // The app stopped during a pull over a whole catalogue. The next start opens the counter at once on
    // the stored catalogue, and the pull runs again behind it with its page shown; a sale's line is
    // added meanwhile. The pull then completes and the catalogue is current.
    void startAfterAStoppedPullSellsAtOnce_data()
    {
        QTest::addColumn<bool>("firstPull");
        QTest::addColumn<bool>("recorded"); // the stopped pull wrote its sync_metadata row
        QTest::newRow("a later pull") << false << true;
        QTest::newRow("the first pull") << true << true; // no pull of this store ever completed
        // Stopped before its record was written: products on disk, no pull known at all.
        QTest::newRow("the first pull, unrecorded") << true << false;
    }
    void startAfterAStoppedPullSellsAtOnce()
    {
        QFETCH(bool, firstPull);
        QFETCH(bool, recorded);
        waitForIdlePull();
        const qint64 stored =
            catalog::localProductRepository().getProductCount(std::nullopt, std::nullopt, store());
        QVERIFY(stored >= 300);
        if (firstPull)
            DatabaseService::database().connection().execute(QStringLiteral("DELETE FROM sync_metadata"));
        if (recorded)
            SyncMetadataDao(DatabaseService::database())
                .insertSyncMetadata(dao::Columns()
                                        .set("sync_type", QStringLiteral("full"))
                                        .set("last_sync_at", Clock::get().now().toSecsSinceEpoch())
                                        .set("total_products_synced", 0)
                                        .set("sync_status", QStringLiteral("in_progress")));
        // The pull's second page is slow to come: the first start of the counter happens during the pull.
        Json slow = Json::object();
        slow["path"] = "/api/product";
        slow["method"] = "GET";
        slow["query"] = Json{{"page", "2"}, {"pageSize", "100"}};
        slow["delayMs"] = 45000; // within the page's limit of 60 s
        slow["pass"] = true;
        QVERIFY(backend.queue(slow));
        const size_t pagesBefore = backend.requests(QStringLiteral("/api/product")).size();

        // The next start of the app: the store file opened again, the splash decides.
        run(DatabaseService::close());
        Navigator::instance().offAllNamed(QStringLiteral("/splashScreen"));
        QTRY_VERIFY_WITH_TIMEOUT(status()->pullRunning() && status()->pullPage() == 1, 30000);
        QVERIFY(drive.waitFor(QStringLiteral("createSaleButton"), 90000));
        QVERIFY(status()->pullPages() >= 4);
        const QString shown = drive.textOf(QStringLiteral("pullProgressText"));
        QVERIFY2(shown.startsWith(QStringLiteral("Updating the catalogue")) &&
                     shown.endsWith(QStringLiteral("1 / %1").arg(status()->pullPages())),
                 qPrintable(shown));
        // Selling from the stored catalogue while the pull waits on its second page.
        QVERIFY(counterWith(QStringLiteral("Peanuts")).startsWith(QStringLiteral("Salted Peanuts")));
        QVERIFY(drive.click(QStringLiteral("productCard_0")));
        QQuickItem *panel = drive.waitFor(QStringLiteral("cartSummaryPanel"));
        QVERIFY(panel);
        // The checkout panel is made over the frames after the screen's first, and its sections after it:
        // its folded bar or its lines first.
        QTRY_VERIFY_WITH_TIMEOUT(drive.findIn(panel, QStringLiteral("collapsedItemsBar"))
                                     || drive.findIn(panel, QStringLiteral("cartLineList")), 20000);
        if (QQuickItem *bar = drive.findIn(panel, QStringLiteral("collapsedItemsBar")))
            drive.click(bar);
        QTRY_VERIFY_WITH_TIMEOUT(drive.findIn(panel, QStringLiteral("lineName_0")), 10000);
        QVERIFY(drive.findIn(panel, QStringLiteral("lineName_0"))->property("text").toString().startsWith(
            QStringLiteral("Salted Peanuts")));

        // The pull ends: whole again, nothing more needed, the progress gone.
        QTRY_VERIFY_WITH_TIMEOUT(!status()->pullRunning(), 90000);
        QVERIFY(backend.requests(QStringLiteral("/api/product")).size() > pagesBefore + 3);
        SyncMetadataDao meta(DatabaseService::database());
        QVERIFY(meta.hasCompletedFullPull());
        QVERIFY(!meta.isSyncNeeded());
        QTRY_VERIFY(!drive.find(QStringLiteral("pullProgressText")));
        QCOMPARE(catalog::localProductRepository().getProductCount(std::nullopt, std::nullopt, store()), stored);
    }

    // A start with the link cut, a saved session and the store file (a pull left unfinished): the counter
    // opens from the stored store list and says it is offline; a change made then is kept. The link comes
    // back: with no press the store list is read again, the queue pushed and the pull completed.
    void offlineStartOpensTheCounterAndCatchesUp()
    {
        waitForIdlePull();
        OfflineProbeSettings down = probeSettings;
        down.dnsHost = QStringLiteral("kiravo-probe.invalid"); // never resolves
        setOfflineProbeSettings(down);
        const auto restore = qScopeGuard([this] { setOfflineProbeSettings(probeSettings); });
        SyncMetadataDao(DatabaseService::database())
            .insertSyncMetadata(dao::Columns()
                                    .set("sync_type", QStringLiteral("full"))
                                    .set("last_sync_at", Clock::get().now().toSecsSinceEpoch())
                                    .set("total_products_synced", 0)
                                    .set("sync_status", QStringLiteral("in_progress")));
        const QString storesPath = QStringLiteral("/api/auth/getRelatedStores");
        QVERIFY(backend.setLink(false));
        resetOfflineCache();

        // The next start of the app, the server out of reach.
        run(DatabaseService::close());
        Navigator::instance().offAllNamed(QStringLiteral("/splashScreen"));
        WindowDriver scene(WindowDriver::Options{.wholeScene = true, .lastFirst = true});
        scene.setWindow(window);
        QVERIFY(scene.waitForText(QStringLiteral("No internet: the counter opened with the stored store"), true, 30000));
        QVERIFY(drive.waitFor(QStringLiteral("createSaleButton"), 90000));
        QVERIFY(!scene.find(QStringLiteral("noInternetTitle")));
        QTRY_VERIFY_WITH_TIMEOUT(!status()->isOnline(), 20000);
        QVERIFY(counterWith(QStringLiteral("Peanuts")).startsWith(QStringLiteral("Salted Peanuts")));
        QVERIFY(drive.waitFor(QStringLiteral("offlineText")));
        const QString name = QStringLiteral("Salted Peanuts 200 g");
        const bool before = serverFavourite(name);
        QVERIFY(tapStar());
        QTRY_COMPARE_WITH_TIMEOUT(pending(), qint64(1), 20000);
        QVERIFY(!SyncMetadataDao(DatabaseService::database()).hasCompletedFullPull() ||
                SyncMetadataDao(DatabaseService::database()).catalogueMayBePartial());
        const size_t storeReads = backend.requests(storesPath).size();
        const size_t pagesBefore = backend.requests(QStringLiteral("/api/product")).size();

        QVERIFY(backend.setLink(true));
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(storesPath).size() > storeReads, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(pending(), qint64(0), 30000);
        QCOMPARE(serverFavourite(name), !before);
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("/api/product")).size() > pagesBefore, 30000);
        waitForIdlePull();
        QVERIFY(!SyncMetadataDao(DatabaseService::database()).catalogueMayBePartial());
        QTRY_VERIFY(!drive.find(QStringLiteral("offlineText")));
    }

    // The store file of a sign-in whose first pull never completed (the link went during it): one product stored.
    // Offline, the counter lists that product, and the strip says the catalogue is not fully on the device (it is
    // not shown as the catalogue); the link comes back and the pull runs again by itself, to the whole catalogue.
    void offlineCounterSaysTheCatalogueIsIncomplete()
    {
        waitForIdlePull();
        const qint64 whole = catalog::localProductRepository().getProductCount(std::nullopt, std::nullopt, store());
        QVERIFY(whole >= 300);
        OfflineProbeSettings down = probeSettings;
        down.dnsHost = QStringLiteral("kiravo-probe.invalid"); // never resolves
        setOfflineProbeSettings(down);
        auto restore = qScopeGuard([this] { setOfflineProbeSettings(probeSettings); });
        auto relink = qScopeGuard([this] { backend.setLink(true); });
        auto &db = DatabaseService::database().connection();
        db.execute(QStringLiteral("DELETE FROM sync_metadata"));
        db.execute(QStringLiteral("DELETE FROM products WHERE name <> 'Salted Peanuts 200 g'"));
        SyncMetadataDao(DatabaseService::database())
            .insertSyncMetadata(dao::Columns()
                                    .set("sync_type", QStringLiteral("full"))
                                    .set("last_sync_at", Clock::get().now().toSecsSinceEpoch())
                                    .set("total_products_synced", 0)
                                    .set("sync_status", QStringLiteral("failed"))
                                    .set("error_message", QStringLiteral("Network error: Connection refused")));
        QCOMPARE(catalog::localProductRepository().getProductCount(std::nullopt, std::nullopt, store()), qint64(1));
        QVERIFY(backend.setLink(false));
        resetOfflineCache();

        run(DatabaseService::close());
        Navigator::instance().offAllNamed(QStringLiteral("/splashScreen"));
        QVERIFY(drive.waitFor(QStringLiteral("createSaleButton"), 90000));
        QTRY_VERIFY_WITH_TIMEOUT(!status()->isOnline(), 20000);
        QVERIFY(drive.click(QStringLiteral("createSaleButton")));
        QQuickItem *grid = drive.waitFor(QStringLiteral("productGrid"), 30000);
        QVERIFY(grid);
        QTRY_COMPARE_WITH_TIMEOUT(grid->property("count").toInt(), 1, 20000);
        QQuickItem *said = drive.waitFor(QStringLiteral("catalogueIncompleteText"), 20000);
        QVERIFY2(said, "the counter lists part of the catalogue as if it were the whole");
        QTRY_VERIFY(said->isVisible());
        QCOMPARE(said->property("text").toString(), LocalString::instance().text(QStringLiteral("cat_incomplete_offline")));
        const size_t pagesBefore = backend.requests(QStringLiteral("/api/product")).size();

        setOfflineProbeSettings(probeSettings);
        QVERIFY(backend.setLink(true));
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("/api/product")).size() > pagesBefore, 60000);
        waitForIdlePull();
        QCOMPARE(catalog::localProductRepository().getProductCount(std::nullopt, std::nullopt, store()), whole);
        QTRY_VERIFY_WITH_TIMEOUT(!status()->catalogueIncomplete(), 20000);
        QTRY_VERIFY(!drive.find(QStringLiteral("catalogueIncompleteText")) || !drive.find(QStringLiteral("catalogueIncompleteText"))->isVisible());
        drive.click(QStringLiteral("cartBackButton"));
    }

    // The same start with the internet gone too: the connectivity monitor finds it down (the shop's
    // connection comes up with no internet behind it). Its no-internet dialog never covers the open
    // counter, which sells on; the link comes back with no connectivity change reported: the monitor
    // hears it from the queue's probe, and the queue is pushed once, all without a press.
    void offlineStartWithNoInternetKeepsTheCounterFree()
    {
        waitForIdlePull();
        auto *network = Registry::instance().tryFind<NetworkController>();
        QVERIFY(network);
        auto *connection = qobject_cast<ManualConnectivitySource *>(network->connectivity());
        QVERIFY(connection);
        OfflineProbeSettings down = probeSettings;
        down.dnsHost = QStringLiteral("kiravo-probe.invalid"); // never resolves
        setOfflineProbeSettings(down);
        const auto restore = qScopeGuard([this] { setOfflineProbeSettings(probeSettings); });
        QVERIFY(backend.setLink(false));
        const auto relink = qScopeGuard([this] { backend.setLink(true); });
        resetOfflineCache();

        run(DatabaseService::close());
        Navigator::instance().offAllNamed(QStringLiteral("/splashScreen"));
        WindowDriver scene(WindowDriver::Options{.wholeScene = true, .lastFirst = true});
        scene.setWindow(window);
        QVERIFY(drive.waitFor(QStringLiteral("createSaleButton"), 30000));
        QTRY_VERIFY_WITH_TIMEOUT(!status()->isOnline(), 20000);
        connection->setConnectionKinds({QStringLiteral("wifi")});
        QTRY_VERIFY_WITH_TIMEOUT(network->internetDown(), 20000);
        QVERIFY(scene.waitForText(NetworkController::kNoInternetToast, true, 10000));
        QVERIFY2(!scene.find(QStringLiteral("noInternetTitle")), "the no-internet dialog covers the counter");

        QVERIFY(counterWith(QStringLiteral("Peanuts")).startsWith(QStringLiteral("Salted Peanuts")));
        const QString name = QStringLiteral("Salted Peanuts 200 g");
        const bool before = serverFavourite(name);
        QVERIFY(tapStar());
        QTRY_COMPARE_WITH_TIMEOUT(pending(), qint64(1), 20000);
        // The favourite changes that reached the server (the link drops the others unanswered).
        const auto changes = [this] {
            int n = 0;
            for (const Json &r : backend.requests())
                n += text(r["path"]).startsWith(QStringLiteral("/api/product/changeFav/")) ? 1 : 0;
            return n;
        };
        const int changesBefore = changes();

        QVERIFY(backend.setLink(true));
        QTRY_VERIFY_WITH_TIMEOUT(!network->internetDown(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(pending(), qint64(0), 30000);
        QCOMPARE(DatabaseService::syncQueueService()->getFailedCount(), qint64(0));
        QCOMPARE(serverFavourite(name), !before);
        QCOMPARE(changes(), changesBefore + 1); // the queue drained once
        QVERIFY(!scene.find(QStringLiteral("noInternetTitle")));
        waitForIdlePull();
    }

    // "Edit" of a failed product creation opens the product editor in a dialog over the sync page, filled
    // from the queued payload (the page stays); closing it reads the lists again. A payload that is no
    // JSON object opens nothing and says why.
    void failedProductEditOpensTheEditorDialog_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("shown"); // the editor's name field, or the start of the notice
        QTest::newRow("readable") << QStringLiteral("{\"name\":\"Queued Jaggery\",\"storeId\":\"%1\",\"price\":40}").arg(store())
                                  << "Queued Jaggery";
        QTest::newRow("not JSON") << "{broken" << "Could not open product for editing: ";
        QTest::newRow("a list") << "[1,2]" << "Could not open product for editing: ";
    }
    void failedProductEditOpensTheEditorDialog()
    {
        QFETCH(QString, payload);
        QFETCH(QString, shown);
        waitForIdlePull();
        const qint64 id = PendingSyncOperationsDao(DatabaseService::database())
                              .enqueue(dao::Columns()
                                           .set("type", QStringLiteral("product_create"))
                                           .set("entity_type", QStringLiteral("product"))
                                           .set("payload_json", payload)
                                           .set("status", QStringLiteral("failed"))
                                           .set("error_message", QStringLiteral("Rejected: test")));
        const auto drop = qScopeGuard([id] { PendingSyncOperationsDao(DatabaseService::database()).deleteById(id); });
        // The editor and the notice are popups: searched in the whole scene.
        WindowDriver scene{WindowDriver::Options{.wholeScene = true, .drawnOnly = true, .settleAfterClickMs = 150}};
        scene.setWindow(window);
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/syncStatus")));
        QVERIFY(drive.waitFor(QStringLiteral("syncStatusScreen"), 15000));
        QQuickItem *edit = drive.waitFor(QStringLiteral("editButton"), 15000);
        QVERIFY(edit);
        QVERIFY(drive.click(edit));
        const bool readable = !shown.startsWith(QStringLiteral("Could not"));
        if (readable) {
            QQuickItem *name = scene.waitFor(QStringLiteral("productName"), 15000);
            QVERIFY(name);
            QTRY_COMPARE(name->property("text").toString(), shown);
            QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/syncStatus"));
            QQuickItem *editor = scene.find(QStringLiteral("productEditorScreen"));
            QVERIFY(editor);
            QQuickItem *back = scene.findIn(editor, QStringLiteral("toolbarBack"));
            QVERIFY(back);
            QVERIFY(scene.click(back));
            QTRY_VERIFY(!scene.find(QStringLiteral("productEditorScreen")));
            QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/syncStatus"));
        } else {
            QVERIFY(scene.waitForText(shown, true, 10000));
            QVERIFY(!scene.find(QStringLiteral("productEditorScreen")));
            QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/syncStatus"));
        }
        Navigator::instance().pop();
        QTRY_VERIFY(!scene.find(QStringLiteral("syncStatusScreen")));
    }

    // Deleting a failed operation in a Hindi session: the notice "Removed" / "Failed operation removed from
    // sync queue." reads in Hindi, and the record is gone.
    void removedNoticeSpeaksHindi()
    {
        LocalString &ls = LocalString::instance();
        ls.setLocale(QStringLiteral("hi_IN"));
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        waitForIdlePull();
        const qint64 id = PendingSyncOperationsDao(DatabaseService::database())
                              .enqueue(dao::Columns()
                                           .set("type", QStringLiteral("product_edit"))
                                           .set("entity_type", QStringLiteral("product"))
                                           .set("payload_json", QStringLiteral("{}"))
                                           .set("status", QStringLiteral("failed"))
                                           .set("error_message", QStringLiteral("Rejected: test")));
        const auto drop = qScopeGuard([id] { PendingSyncOperationsDao(DatabaseService::database()).deleteById(id); });
        WindowDriver scene{WindowDriver::Options{.wholeScene = true, .drawnOnly = true, .settleAfterClickMs = 150}};
        scene.setWindow(window);
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/syncStatus")));
        // A failed check still leaves the page, so the next case starts on the counter.
        const auto leave = qScopeGuard([] {
            if (Navigator::instance().currentRoute() == QLatin1String("/syncStatus"))
                Navigator::instance().pop();
        });
        QVERIFY(drive.waitFor(QStringLiteral("syncStatusScreen"), 15000));
        QQuickItem *del = drive.waitFor(QStringLiteral("deleteButton"), 15000);
        QVERIFY(del);
        QVERIFY(drive.click(del));
        QQuickItem *question = scene.waitForText(ls.tr(QStringLiteral("sync_this_will_remove_the_conflicted")), false, 10000);
        QVERIFY(question);
        QQuickItem *yes = nullptr;
        QTRY_VERIFY((yes = kiravo::test::dialogButton(question, ls.tr(QStringLiteral("del")))));
        QVERIFY(scene.click(yes));
        QVERIFY(scene.waitForText(QStringLiteral("हटाया गया"), false, 10000));
        QVERIFY(scene.waitForText(QStringLiteral("विफल काम सिंक कतार से हटा दिया गया।"), false, 10000));
        QVERIFY(!kiravo::test::itemWithText(window->contentItem(), QStringLiteral("Removed")));
        QTRY_VERIFY(!PendingSyncOperationsDao(DatabaseService::database()).getById(id));
        Navigator::instance().pop();
        QTRY_VERIFY(!scene.find(QStringLiteral("syncStatusScreen")));
    }

    // A refused operation's reason in a Hindi session: the app's own words in Hindi.
    void refusalReasonSpeaksHindi()
    {
        LocalString &ls = LocalString::instance();
        ls.setLocale(QStringLiteral("hi_IN"));
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        waitForIdlePull();
        const qint64 id = PendingSyncOperationsDao(DatabaseService::database())
                              .enqueue(dao::Columns()
                                           .set("type", QStringLiteral("product_edit"))
                                           .set("entity_type", QStringLiteral("product"))
                                           .set("payload_json", QStringLiteral("{}"))
                                           .set("status", QStringLiteral("failed"))
                                           .set("error_message", QStringLiteral("Rejected: Operation failed")));
        const auto drop = qScopeGuard([id] { PendingSyncOperationsDao(DatabaseService::database()).deleteById(id); });
        WindowDriver scene{WindowDriver::Options{.wholeScene = true, .drawnOnly = true, .settleAfterClickMs = 150}};
        scene.setWindow(window);
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/syncStatus")));
        const auto leave = qScopeGuard([] {
            if (Navigator::instance().currentRoute() == QLatin1String("/syncStatus"))
                Navigator::instance().pop();
        });
        QVERIFY(drive.waitFor(QStringLiteral("syncStatusScreen"), 15000));
        QVERIFY(scene.waitForText(QStringLiteral("अस्वीकार: काम पूरा नहीं हुआ"), false, 10000));
        QVERIFY(!kiravo::test::itemWithText(window->contentItem(), QStringLiteral("Rejected: Operation failed")));
    }

    // The link drops (the offline test fails too): a favourite set then is queued and the window shows
    // offline. The link comes back: within seconds the window shows online again and the queue is pushed
    // with no press; the server holds the favourite.
    void linkBackIsNoticedAndPushed()
    {
        OfflineProbeSettings down = probeSettings;
        down.dnsHost = QStringLiteral("kiravo-probe.invalid"); // never resolves
        setOfflineProbeSettings(down);
        const auto restore = qScopeGuard([this] { setOfflineProbeSettings(probeSettings); });
        QVERIFY(counterWith(QStringLiteral("Peanuts")).startsWith(QStringLiteral("Salted Peanuts")));
        const QString name = QStringLiteral("Salted Peanuts 200 g");
        const bool before = serverFavourite(name);
        QVERIFY(backend.setLink(false));
        resetOfflineCache();
        QVERIFY(run(isOffline()));
        QVERIFY(tapStar());
        QTRY_VERIFY_WITH_TIMEOUT(!status()->isOnline(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(pending(), qint64(1), 20000);
        QVERIFY(drive.waitFor(QStringLiteral("offlineText")));
        QCOMPARE(serverFavourite(name), before);

        QSignalSpy pushed(&QueueLinkWatch::instance(), &QueueLinkWatch::pushStarted);
        QVERIFY(backend.setLink(true));
        QVERIFY(pushed.wait(20000));
        QVERIFY(status()->isOnline());
        QTRY_COMPARE_WITH_TIMEOUT(pending(), qint64(0), 30000);
        QCOMPARE(DatabaseService::syncQueueService()->getFailedCount(), qint64(0));
        QCOMPARE(serverFavourite(name), !before);
        QTRY_VERIFY(!drive.find(QStringLiteral("offlineText")));
    }

    // The server out of reach while the internet answers (the offline test passes): the favourite's
    // request gets no answer. The change is kept in the queue, not lost with the star showing it, and
    // reaches the server when it answers again.
    void favouriteSetWhileTheServerIsOutOfReach()
    {
        AlwaysUp internet;
        QVERIFY(internet.isListening());
        OfflineProbeSettings up = probeSettings;
        up.endpoints = {internet.url()};
        setOfflineProbeSettings(up);
        const auto restore = qScopeGuard([this] { setOfflineProbeSettings(probeSettings); });
        resetOfflineCache();

        QVERIFY(counterWith(QStringLiteral("Peanuts")).startsWith(QStringLiteral("Salted Peanuts")));
        const QString name = QStringLiteral("Salted Peanuts 200 g");
        const bool before = serverFavourite(name);
        const size_t sent = backend.requests().size();
        QVERIFY(backend.setLink(false));
        QVERIFY(!run(isOffline()));
        QVERIFY(tapStar());
        QTRY_COMPARE_WITH_TIMEOUT(pending(), qint64(1), 20000);
        // The change is queued before its request fails; the failure then turns the status offline.
        QTRY_VERIFY_WITH_TIMEOUT(!status()->isOnline(), 20000);
        QCOMPARE(backend.requests().size(), sent); // nothing reached the server

        QSignalSpy pushed(&QueueLinkWatch::instance(), &QueueLinkWatch::pushStarted);
        QVERIFY(backend.setLink(true));
        QVERIFY(pushed.wait(20000));
        QTRY_COMPARE_WITH_TIMEOUT(pending(), qint64(0), 30000);
        QCOMPARE(DatabaseService::syncQueueService()->getFailedCount(), qint64(0));
        QCOMPARE(serverFavourite(name), !before);
    }

    // CREATE with nothing listening where the server was (a refused connection, as when the server is stopped):
    // the window says, in the session's language, that the sale was not sent and the cart is kept; never that
    // it may already be on the server, nor a connection error. The cart stays and nothing is kept in doubt;
    // CREATE once the server answers again makes one order.
    void createThatNeverLeftSaysSo_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << QStringLiteral("en_US");
        QTest::newRow("Hindi") << QStringLiteral("hi_IN");
    }
    void createThatNeverLeftSaysSo()
    {
        QFETCH(QString, locale);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([this, &ls] {
            backend.pointClientHere();
            ls.setLocale(QStringLiteral("en_US"));
        });
        waitForIdlePull();
        auto *sale = Registry::instance().tryFind<Sale>();
        auto *submission = Registry::instance().tryFind<OrderSubmission>();
        QVERIFY(counterWith(QStringLiteral("Peanuts")).startsWith(QStringLiteral("Salted Peanuts")));
        QVERIFY(sale && submission);
        for (int attempt = 0; attempt < 3 && sale->cartItems().isEmpty(); ++attempt) {
            drive.click(QStringLiteral("productCard_0"));
            QTest::qWaitFor([sale] { return !sale->cartItems().isEmpty(); }, 5000);
        }
        QVERIFY(!sale->cartItems().isEmpty());
        const size_t orders = backend.state()["orders"].size();
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closedPort = probe.serverPort();
        }
        ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort));
        QStringList said;
        const QMetaObject::Connection heard =
            connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [&said](const QString &t) { said << t; });
        const auto unhear = qScopeGuard([heard] { disconnect(heard); });
        QQuickItem *create = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((create = drive.find(QStringLiteral("orderButton_3"))) && create->isEnabled(), 20000);
        QVERIFY(drive.click(create));
        WindowDriver scene(WindowDriver::Options{.wholeScene = true, .lastFirst = true});
        scene.setWindow(window);
        const QString notSent = ls.text(QStringLiteral("order_not_sent_unreachable"));
        QVERIFY2(scene.waitForText(notSent, false, 30000), qPrintable(said.join(QStringLiteral(" | "))));
        for (const QString &wrong : {ls.text(QStringLiteral("order_unconfirmed")), ls.text(QStringLiteral("create_unchecked")),
                                     QStringLiteral("Connection error"), QStringLiteral("Unknown error")})
            QVERIFY2(!scene.textIn(scene.top(), wrong, true), qPrintable(wrong));
        QVERIFY2(said == QStringList{notSent}, qPrintable(said.join(QStringLiteral(" | "))));
        QVERIFY(!sale->cartItems().isEmpty());
        QVERIFY(!submission->orderInDoubt());
        QVERIFY(InDoubtDao(DatabaseService::database()).ofKind(QStringLiteral("order")).empty());
        QCOMPARE(backend.state()["orders"].size(), orders);

        backend.pointClientHere();
        QTRY_VERIFY_WITH_TIMEOUT((create = drive.find(QStringLiteral("orderButton_3"))) && create->isEnabled(), 20000);
        QVERIFY(drive.click(create));
        QTRY_VERIFY_WITH_TIMEOUT(sale->cartItems().isEmpty(), 30000);
        QCOMPARE(backend.state()["orders"].size(), orders + 1);
        // The bill it made shows over the counter; closed, the counter is free for the next sale.
        QQuickItem *invoice = scene.waitFor(QStringLiteral("saleInvoice"), 30000);
        QVERIFY(invoice);
        QQuickItem *close = nullptr;
        for (QQuickItem *up = invoice; up && !close; up = up->parentItem())
            close = visibleItem(up, QStringLiteral("dialogClose"));
        QVERIFY(close && scene.click(close));
        QTRY_VERIFY_WITH_TIMEOUT(!scene.find(QStringLiteral("saleInvoice")), 10000);
    }

    // The session ended: on the server while the app was closed (the splash's first requests are refused
    // and ask to sign in again), or before the splash decided (its token already cleared). Start-up has
    // opened the store file either way. After the sign-in the sync engine runs as after any start: a
    // change made then reaches the server.
    void aSessionEndedAtStartStillSyncsAfterSignIn_data()
    {
        QTest::addColumn<bool>("refusedByServer");
        QTest::newRow("refused by the server") << true;
        QTest::newRow("ended before the splash") << false;
    }
    void aSessionEndedAtStartStillSyncsAfterSignIn()
    {
        QFETCH(bool, refusedByServer);
        waitForIdlePull();
        const std::optional<QString> refresh = SessionManager().getRefreshToken();
        QVERIFY(refresh && !refresh->isEmpty());
        QVERIFY(backend.expireToken(*refresh));
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/expireToken"), Json{{"all", true}}).status, 200);

        // The next start: the store file opened before the controllers, then the splash decides.
        run(DatabaseService::close());
        QVERIFY(!DatabaseService::syncQueueService());
        run(DatabaseService::initialize());
        if (!refusedByServer) {
            SessionManager().saveToken(QString());
            SessionManager().saveRefreshToken(QString());
        }
        Navigator::instance().offAllNamed(QStringLiteral("/splashScreen"));
        if (refusedByServer) {
            WindowDriver scene(WindowDriver::Options{.wholeScene = true, .lastFirst = true});
            scene.setWindow(window);
            QVERIFY(scene.waitForText(QStringLiteral("Your session has expired. Please login again."), false, 30000));
            QVERIFY(scene.click(QStringLiteral("sessionExpiredLogin")));
        }
        QVERIFY(drive.waitFor(QStringLiteral("phoneField"), 30000));
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(demo::kOwnerMobile)));
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        QVERIFY(drive.waitFor(QStringLiteral("createSaleButton"), 90000));

        QTRY_VERIFY_WITH_TIMEOUT(DatabaseService::syncQueueService(), 20000);
        QVERIFY(counterWith(QStringLiteral("Peanuts")).startsWith(QStringLiteral("Salted Peanuts")));
        const QString name = QStringLiteral("Salted Peanuts 200 g");
        const bool before = serverFavourite(name);
        QVERIFY(tapStar());
        QTRY_COMPARE_WITH_TIMEOUT(serverFavourite(name), !before, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(pending(), qint64(0), 30000);
    }

    void cleanup()
    {
        backend.setLink(true);
        if (QTest::currentTestFailed() && window)
            window->grabWindow().save(QDir::temp().filePath(
                QStringLiteral("tst_onlinewindow-%1.png").arg(QString::fromLatin1(QTest::currentTestFunction()))));
    }
    void cleanupTestCase() { engine.reset(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    OnlineWindowTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_onlinewindow.moc"
