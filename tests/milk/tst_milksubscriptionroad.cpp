// Standing orders through the window only, against the stand-in: the owner's form checks its inputs,
// creates a weekly subscription for a partner, and the detail suspends and activates it and shows its
// history; another subscription opened after it never shows the first one's record or history.

#include "Await.h"
#include "Render.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "milk/Subscriptions.h"
#include "milk/UserAccess.h"

#include <QApplication>
#include <QPointer>
#include <QDate>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

class MilkSubscriptionRoadTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Not owned here: it comes from the engine in initTestCase and must not be used once the
    // engine is reset.
    QQuickWindow *window = nullptr;
    WindowDriver driver{WindowDriver::Options{true, true, 0, 40}};

    QQuickItem *root() const { return window->contentItem(); }
    QQuickItem *waitFor(const QString &name, int ms = 15000) const { return driver.waitFor(name, ms); }
    QQuickItem *shown(const QString &name) const { return driver.find(name); }
    bool toastShown(const QString &message) const
    {
        // Polls for up to 10 s, because the toast comes only after the reply has been handled.
        return QTest::qWaitFor([&] { return itemWithText(driver.top(), message, true) != nullptr; }, 10000);
    }
    // The toast layer takes the presses under it: wait it out.
    void toastGone() const
    {
        // A toast that was never built counts as gone, and so does one that exists but is not
        // drawn. The result is dropped: after 6 s the test goes on, and a toast still in the way
        // shows up as a failed click.
        QTest::qWaitFor([&] { QQuickItem *t = driver.find(QStringLiteral("toastBubble")); return !t || !drawn(t); }, 6000);
        QTest::qWait(300);
    }
    // Searches the item tree depth first and stops at the first stack view in transition, so a
    // stack nested inside a page counts as well as the outer one. A null root counts as at rest.
    static bool stackBusy(QQuickItem *from)
    {
        if (!from)
            return false;
        if (from->inherits("QQuickStackView") && from->property("busy").toBool())
            return true;
        for (QQuickItem *c : from->childItems())
            if (stackBusy(c))
                return true;
        return false;
    }
    void wheel(QQuickItem *area, int step)
    {
        // The event is aimed at the middle of the area in scene coordinates, so the area under
        // that point gets it. It carries an angle delta only, 120 being one notch of a common
        // mouse wheel, and the pause after it gives the view time to move.
        const QPointF at = area->mapToScene(QPointF(area->width() / 2, area->height() / 2));
        QWheelEvent e(at, window->mapToGlobal(at), QPoint(), QPoint(0, step), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &e);
        QTest::qWait(60);
    }
    // Takes a QPointer because each wheel turn runs the event loop, during which the item may be
    // deleted; the loops stop once it is null.
    void scrollIntoView(QPointer<QQuickItem> item)
    {
        // Goes outwards through the parents, since an item can sit in a scrolling area that itself
        // lies in another one; the inner area is brought right first.
        for (QQuickItem *area = item ? item->parentItem() : nullptr; item && area; area = area->parentItem()) {
            if (!area->inherits("QQuickFlickable"))
                continue;
            // The item's middle must lie at least 4 px inside the area. In an area 500 high, y =
            // 620 turns the wheel by -120 until y is 496 or less, and y = -30 turns it by +120.
            // The limit of 40 turns ends the loop when the area can scroll no further.
            for (int i = 0; i < 40 && item; ++i) {
                const qreal y = item->mapToItem(area, QPointF(0, item->height() / 2)).y();
                if (y >= 4 && y <= area->height() - 4)
                    break;
                wheel(area, y < 4 ? 120 : -120);
            }
        }
    }
    // Once the page stack rests and the item stands still.
    // False when the item went meanwhile (a screen or menu rebuilt under the pointer).
    bool click(QQuickItem *target)
    {
        // A null target gives false, so the result of a lookup that timed out can be passed
        // straight in.
        QPointer<QQuickItem> item(target);
        if (!item)
            return false;
        QTest::qWaitFor([&] { return !stackBusy(root()); }, 5000);
        if (!item)
            return false;
        QPointF at = item->mapToScene({0, 0});
        // Two equal positions 100 ms apart count as standing still; after 30 samples, about 3 s,
        // the click goes ahead anyway. Pressing during a slide would hit the place the item has
        // just left.
        for (int i = 0; i < 30; ++i) {
            QTest::qWait(100);
            if (!item)
                return false;
            const QPointF now = item->mapToScene({0, 0});
            if (now == at)
                break;
            at = now;
        }
        scrollIntoView(item);
        return item && driver.click(item);
    }
    bool clickName(const QString &name)
    {
        // The name is looked up afresh on each attempt, because a rebuilt screen holds a new item
        // under the same name. A name that never appears costs three full waits, 45 s, before this
        // gives false.
        for (int attempt = 0; attempt < 3; ++attempt)
            if (click(waitFor(name)))
                return true;
        return false;
    }
    bool typeInto(const QString &field, const QString &value, bool clear = false)
    {
        if (!clickName(field))
            return false;
        // Without clear, the text is added to what the field already holds.
        if (clear) {
            driver.key(Qt::Key_A, Qt::ControlModifier);
            driver.key(Qt::Key_Backspace);
        }
        driver.type(value);
        return true;
    }
    bool openSubscriptions()
    {
        // Starts from the root page whatever is open, so the menu path is the same for every
        // caller.
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QTest::qWait(200);
        return driver.openMenu(QStringLiteral("Milk Distribution"), QStringLiteral("Setup & configuration"),
                               QStringLiteral("Subscriptions"))
               && waitFor(QStringLiteral("subscriptionsListScreen"));
    }
    void signIn(const char *mobile)
    {
        // A failed QVERIFY leaves only this helper, not its caller. initTestCase calls it last, so
        // nothing there runs on after a failed sign-in.
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(mobile)));
        driver.key(Qt::Key_Return);
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        driver.key(Qt::Key_Return);
        QVERIFY(waitFor(QStringLiteral("webRootPage"), 30000));
        QTest::qWait(50);
        // The controller may not be registered yet, hence the null check before isLoading. The
        // menu row is awaited only after the access record has been loaded.
        QTRY_VERIFY_WITH_TIMEOUT(Registry::instance().tryFind<UserAccessController>()
                                     && !Registry::instance().tryFind<UserAccessController>()->isLoading(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(driver.menuRow(QStringLiteral("menuRow_Milk Distribution")), 20000);
    }
    void signOut()
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QVERIFY(click(driver.menuRow(QStringLiteral("menuRow_Logout"))) || click(driver.menuRow(QStringLiteral("menuRow_Logout"))));
        QVERIFY(clickName(QStringLiteral("confirmYes")));
        QVERIFY(waitFor(QStringLiteral("phoneField"), 20000));
    }
    void snap(const QString &name)
    {
        // Only the presence of the variable counts; an empty value also turns the pictures on.
        if (qEnvironmentVariableIsSet("KIRAVO_MILKROAD_RENDER"))
            renderToPng(window, QStringLiteral("subscriptionroad-") + name);
    }
    // The create requests sent.
    Json creations()
    {
        // Kept in the order the backend gives them; the tests read by index, 0 for the weekly
        // order and 1 for the daily one.
        Json out = Json::array();
        const Json all = backend.requests(QStringLiteral("distribution/subscriptions"));
        for (const Json &r : all)
            if (r["method"] == Json("POST"))
                out.push_back(r);
        return out;
    }
    QString statusOf(const QString &name)
    {
        QQuickItem *chip = waitFor(name);
        return chip ? chip->property("status").toString() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        engine = kiravo::startApplication();
        QVERIFY(engine);
        window = kiravo::mainWindow(*engine);
        driver.setWindow(window);
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        window->showNormal();
        window->resize(QSize(1366, 768));
        // The window system applies a resize in its own time, so the size is polled rather than
        // compared once.
        QTRY_COMPARE(window->size(), QSize(1366, 768));
        signIn(demo::kOwnerMobile);
    }

    void theFormChecksItsInputs()
    {
        QVERIFY(openSubscriptions());
        QVERIFY(waitFor(QStringLiteral("milkListEmpty")));
        QVERIFY(clickName(QStringLiteral("addSubscriptionButton")));
        QVERIFY(waitFor(QStringLiteral("subscriptionCreateScreen")));
        QCOMPARE(waitFor(QStringLiteral("subscriptionInfo"))->property("text").toString(),
                 QStringLiteral("DAILY subscriptions will generate demands every day."));
        // One save has to report all three faults: "7a" is not a number, the product is left empty
        // and a quantity of 0 is refused.
        QVERIFY(typeInto(QStringLiteral("subscriptionCustomerId"), QStringLiteral("7a")));
        QVERIFY(typeInto(QStringLiteral("subscriptionQuantity"), QStringLiteral("0")));
        QVERIFY(clickName(QStringLiteral("saveSubscription")));
        QTRY_COMPARE(waitFor(QStringLiteral("subscriptionCustomerError"))->property("text").toString(), QStringLiteral("Invalid customer ID"));
        QCOMPARE(waitFor(QStringLiteral("subscriptionProductError"))->property("text").toString(), QStringLiteral("Product ID is required"));
        QCOMPARE(waitFor(QStringLiteral("subscriptionQuantityError"))->property("text").toString(), QStringLiteral("Please enter a valid quantity"));
        // Weekly without a day is stopped before anything goes out.
        QVERIFY(clickName(QStringLiteral("subscriptionType_PARTNER")));
        QVERIFY(clickName(QStringLiteral("subscriptionPartner")));
        QVERIFY(click(driver.waitForText(QStringLiteral("Sharma Dairy Distributors"))));
        QVERIFY(typeInto(QStringLiteral("subscriptionProductId"), QStringLiteral(" 3 ")));
        // Cleared first, as the refused 0 is still in the field.
        QVERIFY(typeInto(QStringLiteral("subscriptionQuantity"), QStringLiteral("2.5"), true));
        QVERIFY(clickName(QStringLiteral("subscriptionFrequency_WEEKLY")));
        QVERIFY(clickName(QStringLiteral("saveSubscription")));
        QVERIFY(toastShown(QStringLiteral("Please select day of week for WEEKLY subscription")));
        // Covers both refused saves, the one with three field errors and the one without a
        // weekday.
        QVERIFY(creations().empty());
    }

    void aWeeklySubscriptionIsCreatedSuspendedAndActivated()
    {
        // Goes on with the form the test before left open: partner, product " 3 ", quantity 2.5
        // and weekly are already set, and only the day was lacking.
        QVERIFY(clickName(QStringLiteral("subscriptionWeekday_Wednesday")));
        QVERIFY(typeInto(QStringLiteral("subscriptionDeliveryTime"), QStringLiteral("  09:00 AM ")));
        QVERIFY(clickName(QStringLiteral("saveSubscription")));
        QVERIFY(waitFor(QStringLiteral("subscription_1")));
        // Read once the new row is listed, by which time the request has gone out. The spaces
        // typed around the product and the time must be gone from it, and Wednesday must be sent
        // as 3.
        const Json sent = creations().at(0)["body"];
        const QDate today = QDate::currentDate();
        const Json expected{{"customerId", 1}, {"customerType", "PARTNER"}, {"productId", 3}, {"quantity", 2.5},
                            {"frequency", "WEEKLY"}, {"startDate", today.toString(Qt::ISODate).toStdString()},
                            {"endDate", nullptr}, {"preferredDeliveryTime", "09:00 AM"}, {"dayOfWeek", 3}};
        // Parsing both sides as nlohmann::json sorts their keys, so the order of the fields cannot
        // fail the comparison, and comparing text makes a failure print both bodies.
        QCOMPARE(QString::fromStdString(nlohmann::json::parse(sent.dump()).dump()),
                 QString::fromStdString(nlohmann::json::parse(expected.dump()).dump()));
        QVERIFY(sent["customerId"].is_number_integer() && sent["productId"].is_number_integer() && sent["dayOfWeek"].is_number_integer());
        QVERIFY(sent["quantity"].is_number_float());
        QCOMPARE(waitFor(QStringLiteral("subscriptionDay_1"))->property("text").toString(), QStringLiteral("Day of Week: Wednesday"));
        QCOMPARE(waitFor(QStringLiteral("subscriptionQuantity_1"))->property("text").toString(), QStringLiteral("Quantity: 2.50"));
        toastGone();

        QVERIFY(clickName(QStringLiteral("subscription_1")));
        QVERIFY(waitFor(QStringLiteral("subscriptionDetailScreen")));
        QTRY_COMPARE(waitFor(QStringLiteral("subscriptionField_Customer"))->property("text").toString(),
                     QStringLiteral("Sharma Dairy Distributors"));
        QVERIFY(clickName(QStringLiteral("subscriptionSuspend")));
        QVERIFY(toastShown(QStringLiteral("Subscription suspended successfully")));
        QTRY_COMPARE(waitFor(QStringLiteral("subscriptionField_Status"))->property("text").toString(), QStringLiteral("SUSPENDED"));
        toastGone();
        QVERIFY(clickName(QStringLiteral("subscriptionActivate")));
        QVERIFY(toastShown(QStringLiteral("Subscription activated successfully")));
        QTRY_COMPARE(waitFor(QStringLiteral("subscriptionField_Status"))->property("text").toString(), QStringLiteral("ACTIVE"));
        // The window could show a status of its own making, so the backend's record is checked
        // too.
        QCOMPARE(backend.state()["milkSubscriptions"][0]["status"], Json("ACTIVE"));

        QVERIFY(clickName(QStringLiteral("subscriptionTab_history")));
        // Row 2 being there means three entries: created, suspended and activated. The newest
        // comes first, so row 0 is the activation and row 2 the creation.
        QTRY_COMPARE_WITH_TIMEOUT(QString(shown(QStringLiteral("subscriptionHistory_2")) ? "three" : ""), QStringLiteral("three"), 10000);
        QCOMPARE(waitFor(QStringLiteral("subscriptionHistoryTitle_0"))->property("text").toString(), QStringLiteral("ACTIVATED  ·  ACTIVE"));
        QCOMPARE(waitFor(QStringLiteral("subscriptionHistoryTitle_2"))->property("text").toString(), QStringLiteral("CREATED  ·  ACTIVE"));
        snap(QStringLiteral("history"));
    }

    void anotherSubscriptionNeverShowsTheFirst()
    {
        // A second, daily one for a direct customer; its detail and history are its own.
        Navigator::instance().pop();
        QVERIFY(waitFor(QStringLiteral("subscriptionsListScreen")));
        toastGone();
        QVERIFY(clickName(QStringLiteral("addSubscriptionButton")));
        QVERIFY(waitFor(QStringLiteral("subscriptionCreateScreen")));
        QTest::qWait(400);
        QVERIFY(typeInto(QStringLiteral("subscriptionCustomerId"), QStringLiteral("41")));
        QVERIFY(typeInto(QStringLiteral("subscriptionProductId"), QStringLiteral("3")));
        QVERIFY(typeInto(QStringLiteral("subscriptionQuantity"), QStringLiteral("1")));
        QVERIFY(clickName(QStringLiteral("saveSubscription")));
        QVERIFY(waitFor(QStringLiteral("subscription_2")));
        // The key must be missing altogether; a weekday kept from the earlier weekly form would
        // show up here.
        QVERIFY(!creations().at(1)["body"].contains("dayOfWeek"));
        toastGone();
        // The second one's read is held back: nothing of the first shows meanwhile.
        const Json second = backend.state()["milkSubscriptions"][1];
        // The queued reply is the backend's own record, only 1.5 s late, which leaves time to look
        // at the page before its data arrives.
        QVERIFY(backend.queue(Json{{"path", "/api/distribution/subscriptions/2"}, {"method", "GET"}, {"delayMs", 1500},
                                   {"body", {{"status", true}, {"data", second}}}}));
        QVERIFY(clickName(QStringLiteral("subscription_2")));
        QVERIFY(waitFor(QStringLiteral("subscriptionDetailScreen")));
        // Checked within that delay. The first subscription was left ACTIVE, so a page still
        // holding its record would offer to suspend it.
        QVERIFY(!driver.find(QStringLiteral("subscriptionSuspend")) || !drawn(driver.find(QStringLiteral("subscriptionSuspend"))));
        QTRY_COMPARE_WITH_TIMEOUT(waitFor(QStringLiteral("subscriptionField_Customer"))->property("text").toString(),
                                  QStringLiteral("Customer 41"), 10000);
        QVERIFY(clickName(QStringLiteral("subscriptionTab_history")));
        QVERIFY(waitFor(QStringLiteral("subscriptionHistory_0")));
        // An absence proves little if checked at once: the pause gives rows of the first history
        // time to turn up. That one has three entries headed by ACTIVATED, this one a single
        // CREATED.
        QTest::qWait(500);
        QVERIFY(!shown(QStringLiteral("subscriptionHistory_1")));
        QCOMPARE(waitFor(QStringLiteral("subscriptionHistoryTitle_0"))->property("text").toString(), QStringLiteral("CREATED  ·  ACTIVE"));
    }

    void cleanupTestCase() { engine.reset(); }
};

// Written out instead of QTEST_MAIN so that the application is configured after QApplication
// exists and before any test starts it. The test object is declared after app and so is destroyed
// before it.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    MilkSubscriptionRoadTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_milksubscriptionroad.moc"
