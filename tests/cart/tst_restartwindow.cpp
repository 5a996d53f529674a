// A sale out when the app is killed (kill -9 while CREATE waits for its reply), in the window: the next start
// over the same home brings its cart back with a notice to press CREATE; the cashier opens Orders, then Create
// Sale, and the cart is still there; CREATE sends it once.
//
// Three processes on one home and one stand-in: the test, the run that is killed, and the next start.

#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "cart/Sale.h"
#include "cart/OrderSubmission.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <csignal>

using namespace kiravo::test;

namespace {
const char *kPhase = "KIRAVO_RESTARTWINDOW_PHASE";

QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }

Sale *sale() { return Registry::instance().tryFind<Sale>(); }
OrderSubmission *submission() { return Registry::instance().tryFind<OrderSubmission>(); }

// The billing screen with the one product the search finds added to the cart.
bool addBySearch(WindowDriver &drive, const QString &typed)
{
    QQuickItem *grid = drive.waitFor(QStringLiteral("productGrid"), 30000);
    QQuickItem *search = drive.waitFor(QStringLiteral("cartSearchField"));
    if (!grid || !search)
        return false;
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
        return false;
    for (int attempt = 0; attempt < 3 && sale()->cartItems().isEmpty(); ++attempt) {
        drive.click(QStringLiteral("productCard_0"));
        QTest::qWaitFor([] { return !sale()->cartItems().isEmpty(); }, 5000);
    }
    return !sale()->cartItems().isEmpty();
}
} // namespace

// The run that is killed: signed in, a sale on the counter, CREATE pressed (its reply never comes).
class KilledRunTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    WindowDriver drive{WindowDriver::Options{.wholeScene = true}};

private slots:
    void createIsOut()
    {
        isolateHome();
        ApiRoutes::setHostOverride(qEnvironmentVariable("KIRAVO_RESTARTWINDOW_HOST"), qEnvironmentVariable("KIRAVO_RESTARTWINDOW_SOCKET"));
        startSignedIn(engine, window, drive);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(drive.click(QStringLiteral("createSaleButton")));
        QVERIFY(drive.waitFor(QStringLiteral("cartScreen")));
        QVERIFY(addBySearch(drive, QStringLiteral("Peanuts")));
        QQuickItem *create = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((create = drive.find(QStringLiteral("orderButton_3"))) && create->isEnabled(), 20000);
        QVERIFY(drive.click(create));
        // The test kills this process once the stand-in holds the create.
        QTest::qWait(600000);
        QFAIL("not killed");
    }
};

// The next start over the same home, signed in from its saved session.
class NextStartTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    WindowDriver drive{WindowDriver::Options{.wholeScene = true}};

private slots:
    void cartSurvivesCreateSaleFromOrders()
    {
        isolateHome();
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        ApiRoutes::setHostOverride(qEnvironmentVariable("KIRAVO_RESTARTWINDOW_HOST"), qEnvironmentVariable("KIRAVO_RESTARTWINDOW_SOCKET"));
        startWindow(engine, window, drive);
        if (QTest::currentTestFailed())
            return;
        // The start's look-up: not on the server, its cart is back, and the first screen says to press CREATE.
        QQuickItem *notice = drive.waitFor(QStringLiteral("storedDoubtNoticeText"), 60000);
        QVERIFY(notice);
        QTRY_COMPARE(notice->property("text").toString(), LocalString::instance().text(QStringLiteral("order_doubt_absent")));
        QVERIFY(sale());
        QTRY_VERIFY_WITH_TIMEOUT(!sale()->cartItems().isEmpty(), 20000);
        const int lines = int(sale()->cartItems().size());
        QVERIFY(drive.click(QStringLiteral("storedDoubtNoticeOk")));
        QTRY_VERIFY(submission()->storedDoubtNotice().isEmpty());

        // Orders, then Create Sale: the sale brought back is still in the cart.
        QVERIFY(drive.waitFor(QStringLiteral("menuRow_Orders"), 30000));
        QVERIFY(drive.tapMenuUntil(QStringLiteral("menuRow_Orders"), QStringLiteral("orderBottomPage")));
        QVERIFY(drive.click(QStringLiteral("createSaleButton")));
        QVERIFY(drive.waitFor(QStringLiteral("cartScreen")));
        // The line itself, in the cart's list (the product grid may show the same name on a card).
        // The lines are shown folded by default: a tap on the folded bar opens them.
        QQuickItem *cartLines = nullptr;
        const auto linesShown = [&] {
            if (QQuickItem *folded = drive.find(QStringLiteral("collapsedItemsBar")); folded && folded->isVisible())
                drive.click(folded);
            cartLines = drive.find(QStringLiteral("cartLineList"));
            return cartLines && cartLines->isVisible();
        };
        QTRY_VERIFY_WITH_TIMEOUT(linesShown(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(drive.textIn(cartLines, QStringLiteral("Salted Peanuts"), true), 20000);
        QCOMPARE(int(sale()->cartItems().size()), lines);

        // CREATE sends it (the test counts the creates the stand-in received).
        QQuickItem *create = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((create = drive.find(QStringLiteral("orderButton_3"))) && create->isEnabled(), 20000);
        QVERIFY(drive.click(create));
        QTRY_VERIFY_WITH_TIMEOUT(sale()->cartItems().isEmpty(), 30000);
        QVERIFY(!submission()->orderInDoubt());
    }

    void cleanupTestCase() { engine.reset(); }
};

class RestartWindowTest : public QObject
{
    Q_OBJECT
    TestBackend backend;

    QProcess *start(const char *phase, const QProcessEnvironment &base)
    {
        auto *p = new QProcess(this);
        QProcessEnvironment env = base;
        env.insert(QString::fromLatin1(kPhase), QString::fromLatin1(phase));
        env.insert(QStringLiteral("KIRAVO_RESTARTWINDOW_HOST"), backend.hostUrl());
        env.insert(QStringLiteral("KIRAVO_RESTARTWINDOW_SOCKET"), backend.socketUrl());
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(), {});
        return p;
    }
    static void tell(QProcess &p)
    {
        const QByteArray out = p.readAll();
        for (const QByteArray &line : out.split('\n').mid(std::max<qsizetype>(0, out.count('\n') - 60)))
            qWarning().noquote() << QString::fromUtf8(line.left(300));
    }
    int creates()
    {
        int n = 0;
        for (const Json &r : backend.requests(QStringLiteral("/api/order/createOrder/new")))
            n += r.value("method", std::string()) == "POST";
        return n;
    }

private slots:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
    }

    void restoredCartSurvivesCreateSaleFromOrders()
    {
        const QProcessEnvironment home = childEnvironment(QStringLiteral("restart"));
        const size_t ordersBefore = backend.state()["orders"].size();
        // The create reaches the stand-in, which keeps it and never answers.
        QVERIFY(backend.queue(Json{{"path", "/api/order/createOrder/new"}, {"method", "POST"}, {"delayMs", 600000}, {"drop", true}}));
        QProcess *killed = start("killed", home);
        QVERIFY(killed->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(creates() == 1 || killed->state() == QProcess::NotRunning, 180000);
        if (killed->state() == QProcess::NotRunning)
            tell(*killed);
        QCOMPARE(creates(), 1);
        ::kill(pid_t(killed->processId()), SIGKILL);
        QVERIFY(killed->waitForFinished(30000));
        QCOMPARE(killed->exitStatus(), QProcess::CrashExit);
        QVERIFY(backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);
        QCOMPARE(backend.state()["orders"].size(), ordersBefore);

        QProcess *next = start("next", home);
        QVERIFY(next->waitForStarted());
        const bool ended = next->waitForFinished(300000);
        if (!ended || next->exitCode() != 0)
            tell(*next);
        QVERIFY(ended);
        QCOMPARE(next->exitCode(), 0);
        // One sale made, by the one CREATE after the start.
        QCOMPARE(creates(), 2);
        QCOMPARE(backend.state()["orders"].size(), ordersBefore + 1);
        QVERIFY(text(backend.state()["orders"].back()["orderProducts"][0]["productName"]).startsWith(QStringLiteral("Salted Peanuts")));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    const QByteArray phase = qgetenv(kPhase);
    if (phase == "killed") {
        KilledRunTest t;
        return QTest::qExec(&t, argc, argv);
    }
    if (phase == "next") {
        NextStartTest t;
        return QTest::qExec(&t, argc, argv);
    }
    RestartWindowTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_restartwindow.moc"
