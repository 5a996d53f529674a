// A scanner at the counter, in a window over a store of fifty products whose codes repeat their digits:
// keys come as the window system sends them (a key every 8 ms, stamped with its time, an equal digit
// right after another marked auto-repeat), with the search field or the grid focused, and with the main
// thread now and then busy so the keys queue up. Every scan adds its product once, and the scanner's
// digits run no search. A code no product has is answered without reading the store file.

#include "../cart/CartFixtures.h"
#include "Await.h"
#include "CounterScreen.h"
#include "Screens.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "app/Application.h"
#include "billingscreen/CartScreenModel.h"
#include "cart/CartController.h"
#include "cart/SaleHolding.h"
#include "catalog/LocalProductRepository.h"
#include "catalog/LocalRepositories.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "db/AppDatabase.h"
#include "db/DatabaseService.h"
#include "i18n/LocalString.h"
#include "inventory/InventoryController.h"
#include "net/SessionManager.h"

#include <QElapsedTimer>
#include <QInputDevice>
#include <QKeyEvent>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <thread>

using kiravo::test::findItem;

namespace {
const QString kStore = QStringLiteral("billing-scan-store");
constexpr int kProducts = 50;
constexpr qint64 kFirstId = 201;

// "8901111" then three of one digit and three of another: runs of equal digits everywhere.
QString codeOf(int i)
{
    return QStringLiteral("8901111") + QString(3, QChar(u'0' + i / 10)) + QString(3, QChar(u'0' + i % 10));
}

QList<Product> catalogue()
{
    QList<Product> out;
    for (int i = 0; i < kProducts; ++i) {
        Product p = cartfx::product(kFirstId + i, 10.0 + i, 0, QStringLiteral("PCS"),
                                    QStringLiteral("Scan item %1").arg(i));
        p.storeId = kStore;
        p.barcode = codeOf(i);
        p.productCategoryId = 0;
        out << p;
    }
    return out;
}

template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task)); }

// The input clock the keys are stamped with (never 0: a 0 stamp reads as none).
qint64 inputTime()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed() + 1000;
}

// Sends a code as a scanner through the window system: from its own thread, a key every `gapMs` by the
// wall clock, each stamped with the time it was sent, whatever the main thread is doing meanwhile (the
// keys are delivered as the main thread's loop comes to them). Done when the returned sender is joined.
[[nodiscard]] std::jthread sendScan(QWindow *window, const QString &code, int gapMs, bool enter = true)
{
    return std::jthread([window, code, gapMs, enter] {
        auto at = std::chrono::steady_clock::now();
        const auto post = [&](int key, const QString &text, bool repeat) {
            std::this_thread::sleep_until(at);
            at += std::chrono::milliseconds(gapMs);
            const ulong stamp = ulong(inputTime());
            auto *press = new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text, repeat);
            press->setTimestamp(stamp);
            QCoreApplication::postEvent(window, press);
            auto *release = new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text, repeat);
            release->setTimestamp(stamp);
            QCoreApplication::postEvent(window, release);
        };
        for (qsizetype i = 0; i < code.size(); ++i)
            post(Qt::Key_0 + code.at(i).digitValue(), code.mid(i, 1), i > 0 && code.at(i - 1) == code.at(i));
        if (enter)
            post(Qt::Key_Return, QStringLiteral("\r"), false);
    });
}

// Counts the statements of the main thread's connection that look a code up among the products.
struct BarcodeReads
{
    std::atomic<int> count{0};
    sqlite3 *handle = nullptr;
    explicit BarcodeReads(sqlite3 *h) : handle(h)
    {
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &BarcodeReads::seen, this);
    }
    ~BarcodeReads() { sqlite3_trace_v2(handle, 0, nullptr, nullptr); }
    static int seen(unsigned, void *self, void *statement, void *)
    {
        const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
        if (sql && QByteArray(sql).contains("LOWER(barcode)"))
            ++static_cast<BarcodeReads *>(self)->count;
        return 0;
    }
};
} // namespace

class BillingScreenScanTest : public QObject
{
    Q_OBJECT
    QTemporaryDir files;
    std::unique_ptr<QQuickView> view;
    CartController *cart = nullptr;
    CartScreenModel *model = nullptr;
    std::shared_ptr<SessionManager> session{new SessionManager};

    QQuickItem *item(const QString &name) { return findItem(view->contentItem(), name); }
    qint64 quantityOf(qint64 productId)
    {
        qint64 q = 0;
        for (const Cart &l : cart->sale()->cartItems())
            if (l.product.id == productId)
                q += l.quantity;
        return q;
    }
    bool focus(bool onGrid)
    {
        QQuickItem *target = item(onGrid ? QStringLiteral("productGrid") : QStringLiteral("cartSearchField"));
        if (!target)
            return false;
        if (!target->hasActiveFocus())
            target->forceActiveFocus();
        if (onGrid && target->property("currentIndex").toInt() < 0)
            target->setProperty("currentIndex", 0);
        return QTest::qWaitFor([&] { return target->hasActiveFocus(); }, kiravo::test::scaledWait(3000));
    }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        kiravo::registerQmlModule();
        Preferences::resetShared(files.filePath(QStringLiteral("prefs.json")));
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        session->setSelectedStoreId(kStore);
        Registry::instance().putShared(session, true);
        run(DatabaseService::initialize());
        catalog::localProductRepository().saveProductsBatch(catalogue(), kStore);
        QInputDevice::primaryKeyboard(); // made here, on the main thread: the sending thread's keys name it
    }
    void init()
    {
        view = kiravo::test::openOfflineCounter(session, cart);
        QVERIFY(view);
        model = view->rootObject()->findChild<CartScreenModel *>();
        QVERIFY(model);
        QTRY_COMPARE(CartScreenModel::index().size(), kProducts);
        QTRY_VERIFY(item("productGrid") && item("productGrid")->property("count").toInt() > 0);
        QTRY_VERIFY(item("cartSearchField")->hasActiveFocus());
    }
    void cleanup()
    {
        // Let the cart's pending totals run before the controller goes (its tasks resume on it).
        QTest::qWait(250);
        view.reset();
        Registry::instance().reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cleanupTestCase() { run(DatabaseService::close()); }

    // Fifty codes at 8 ms a key: each adds its product once (no digit lost, no extra line), no search
    // runs for the scanner's digits, and the search field is left empty.
    void everyScanWhole_data()
    {
        QTest::addColumn<bool>("onGrid");
        QTest::addColumn<int>("busyEveryMs"); // the main thread is held this often (0: never) ...
        QTest::addColumn<int>("busyForMs");   // ... for this long, the keys queuing meanwhile
        QTest::newRow("field focused") << false << 0 << 0;
        QTest::newRow("grid focused") << true << 0 << 0;
        QTest::newRow("field focused, busy main thread") << false << 25 << 30;
        QTest::newRow("grid focused, busy main thread") << true << 25 << 30;
        // Longer than the wedge's gap between two keys: only the keys' own times keep the run whole.
        QTest::newRow("field focused, main thread held 150 ms") << false << 60 << 150;
        QTest::newRow("grid focused, main thread held 150 ms") << true << 60 << 150;
    }
    void everyScanWhole()
    {
        QFETCH(bool, onGrid);
        QFETCH(int, busyEveryMs);
        QFETCH(int, busyForMs);
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QTimer busy;
        busy.setInterval(busyEveryMs);
        connect(&busy, &QTimer::timeout, this, [busyForMs] { QThread::msleep(ulong(busyForMs)); });
        const int searchesBefore = model->searchesRun();
        for (int i = 0; i < kProducts; ++i) {
            QVERIFY(focus(onGrid));
            if (busyEveryMs > 0)
                busy.start();
            std::jthread sender = sendScan(view.get(), codeOf(i), 8);
            QTRY_COMPARE_WITH_TIMEOUT(cart->sale()->lineCount(), i + 1, kiravo::test::scaledWait(5000));
            sender.join();
            busy.stop();
            QVERIFY2(quantityOf(kFirstId + i) == 1, qPrintable(codeOf(i)));
            // The scan leaves no search of its digits waiting (it ran a name search on the main thread).
            QVERIFY2(!model->searchPending(), qPrintable(codeOf(i)));
            // A lost digit reads as another code, of no product.
            for (const QList<QVariant> &toast : std::as_const(toasts))
                QVERIFY2(!toast.constFirst().toString().contains(QStringLiteral("8901111")),
                         qPrintable(toast.constFirst().toString()));
        }
        QCOMPARE(model->searchesRun() - searchesBefore, 0);
        QCOMPARE(item("cartSearchField")->property("text").toString(), QString());
        QCOMPARE(cart->sale()->lineCount(), kProducts);
        run(cart->sale()->clearCart());
    }

    // A code no product holds says so without a look-up in the store file on the main thread; a code
    // inside products' codes still lists them.
    void unknownCode_data()
    {
        QTest::addColumn<bool>("onGrid");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("listed"); // products the grid lists after it; -1: "No product found"
        QTest::newRow("unknown, field focused") << false << QStringLiteral("8909999999994") << -1;
        QTest::newRow("unknown, grid focused") << true << QStringLiteral("8909999999994") << -1;
        QTest::newRow("part of ten codes, field focused") << false << QStringLiteral("8901111000") << 10;
    }
    void unknownCode()
    {
        QFETCH(bool, onGrid);
        QFETCH(QString, code);
        QFETCH(int, listed);
        QVERIFY(focus(onGrid));
        const int shown = item("productGrid")->property("count").toInt();
        // (Other toasts come and go: the screen's requests before a sign-in say so.)
        const QString none = LocalString::instance().trFill(QStringLiteral("no_product_found_for"), code);
        QStringList toasts;
        const auto seen = connect(&ToastBus::instance(), &ToastBus::toastRequested, this,
                                  [&](const QString &t) { toasts << t; });
        const auto stop = qScopeGuard([&] { disconnect(seen); });
        BarcodeReads reads(DatabaseService::database().connection().handle());
        const std::jthread sender = sendScan(view.get(), code, 8);
        if (listed < 0) {
            QTRY_VERIFY(toasts.contains(none));
            QCOMPARE(toasts.count(none), 1);
            QCOMPARE(reads.count.load(), 0);
            QCOMPARE(item("productGrid")->property("count").toInt(), shown); // the listing stays
        } else {
            QTRY_COMPARE(item("productGrid")->property("count").toInt(), listed);
            QVERIFY(!toasts.contains(none));
        }
        QCOMPARE(cart->sale()->lineCount(), 0);
    }

    // Digits typed by hand, further apart than a scanner's, are searched as they come.
    void handTypedDigitsSearch()
    {
        const std::jthread typist = sendScan(view.get(), QStringLiteral("8901111000"), 130, false);
        QTRY_COMPARE(model->searchText(), QStringLiteral("8901111000"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 10);
        QCOMPARE(cart->sale()->lineCount(), 0);
    }
};

KIRAVO_TEST_MAIN(QGuiApplication, BillingScreenScanTest)
#include "tst_billingscreenscan.moc"
