// The demo staff member in the application's window, with the default rights of a new staff member: what
// those rights do not grant is refused where the person can read it, in the language chosen.

#include "Render.h"
#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "WindowDriver.h"
#include "core/Navigator.h"
#include "i18n/LocalString.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using kiravo::test::TestBackend;
using kiravo::test::WindowDriver;
namespace demo = kiravo::test::demo;

class StaffWindowTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    WindowDriver drive{{.wholeScene = true, .drawnOnly = true, .settleAfterClickMs = 150, .lastFirst = true}};

    // The order's details, opened from the order list as a tap does (the list may still be loading).
    bool openDetails(const QString &bill)
    {
        return QTest::qWaitFor([&] {
            if (QQuickItem *title = drive.find(QStringLiteral("orderTitle")))
                return title->property("text").toString().endsWith(bill);
            drive.click(drive.waitForText(bill, false, 5000));
            return false;
        }, 60000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        kiravo::test::startSignedIn(engine, window, drive,
                                    {.mobile = QString::fromLatin1(demo::kStaffMobile), .menuRow = QStringLiteral("menuRow_Orders")});
    }

    // "Edit" in an order's details, without the right to edit orders: the permission-denied page shows,
    // not covered by the details' dialog, in the chosen language; nothing is loaded for editing.
    void orderEditRefusedInSight_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("title");
        QTest::newRow("English") << QStringLiteral("en_US") << QStringLiteral("Permission Denied");
        QTest::newRow("Hindi") << QStringLiteral("hi_IN") << QStringLiteral("अनुमति नहीं मिली");
    }
    void orderEditRefusedInSight()
    {
        QFETCH(QString, locale);
        QFETCH(QString, title);
        LocalString::instance().setLocale(locale);
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QVERIFY(drive.click(drive.menuRow(QStringLiteral("menuRow_Orders"))));
        QVERIFY(drive.waitFor(QStringLiteral("orderBottomPage")));
        QVERIFY(openDetails(QStringLiteral("B-101")));
        const size_t fetched = backend.requests(QStringLiteral("order/getOrderById")).size();
        QVERIFY(drive.click(QStringLiteral("editOrderButton")));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/permissionDenied"));
        QVERIFY(drive.waitFor(QStringLiteral("permissionDeniedCard")));
        QVERIFY(drive.waitForText(title, false, 5000));
        // The details' dialog is gone: nothing lies over the page.
        QTRY_VERIFY(!drive.find(QStringLiteral("orderDetailsScreen")));
        QVERIFY(!drive.find(QStringLiteral("webCartPage")));
        QCOMPARE(backend.requests(QStringLiteral("order/getOrderById")).size(), fetched);
    }

    // The catalogue a staff member may view, in Hindi: each card's stock line ends in the table's word for
    // stock, not the English one.
    void productStockLineInHindi()
    {
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        if (!drive.find(QStringLiteral("subRow_Product")))
            QVERIFY(drive.click(drive.menuRow(QStringLiteral("menuRow_Inventory"))));
        QVERIFY(drive.click(QStringLiteral("subRow_Product")));
        QVERIFY(drive.waitFor(QStringLiteral("productListScreen")));
        QQuickItem *unit = drive.waitFor(QStringLiteral("productStockUnit"));
        QVERIFY(unit);
        const QString shown = unit->property("text").toString();
        QVERIFY2(shown.endsWith(QStringLiteral("स्टॉक")) && !shown.contains(QStringLiteral("Stock")), qPrintable(shown));
    }

    // The staff list a staff member may view: each group's heading is the user type worded in the chosen
    // language (the server's code in English).
    void staffGroupHeadingInTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("heading");
        QTest::newRow("English") << QStringLiteral("en_US") << QStringLiteral("STAFF");
        QTest::newRow("Hindi") << QStringLiteral("hi_IN") << QStringLiteral("स्टाफ");
    }
    void staffGroupHeadingInTheLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, heading);
        LocalString::instance().setLocale(locale);
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QVERIFY(drive.click(drive.menuRow(QStringLiteral("menuRow_Manage Staff"))));
        QVERIFY(drive.waitFor(QStringLiteral("staffGroupTitle")));
        // Found again at every try: the list makes its groups again when a background pull answers.
        QTRY_COMPARE(drive.textOf(QStringLiteral("staffGroupTitle")), heading);
    }

    void cleanup() { kiravo::test::renderFailure(window, QStringLiteral("staffwindow")); }
    void cleanupTestCase()
    {
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        engine.reset();
    }
};

KIRAVO_TEST_MAIN(QApplication, StaffWindowTest)
#include "tst_staffwindow.moc"
