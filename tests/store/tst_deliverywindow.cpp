// The online-store settings page and its self-delivery form through the real window, in the desktop shell
// and the compact one: the page's delivery controller belongs to its route (made when none was registered,
// closed with the route), and the form opened from the page, or as its own page, reads it without a QML
// error while it lives and after it has closed; leaving and coming back gives a fresh controller that the
// form reads again.

#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "app/PageRoutes.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "store/DeliveryController.h"

#include <QApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
QStringList g_qmlErrors;
QtMessageHandler g_previous = nullptr;

void watch(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg &&
        (message.contains(QLatin1String("TypeError")) || message.contains(QLatin1String("ReferenceError")) ||
         message.contains(QLatin1String("qrc:/"))))
        g_qmlErrors.append(message);
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace

class DeliveryWindowTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    WindowDriver drive{WindowDriver::Options{.wholeScene = true, .drawnOnly = true, .settleAfterClickMs = 150,
                                             .keyGapMs = 40, .popupsByName = true}};

    // Back to the shell of the window's size, the page and its controller gone.
    void backToShell(const QString &shell)
    {
        Navigator::instance().popUntil(shell);
        QTRY_COMPARE(Navigator::instance().currentRoute(), shell);
        QTRY_VERIFY(!drive.find(QStringLiteral("catalogSettingScreen")));
        QTRY_VERIFY(!drive.find(QStringLiteral("selfDeliveryEditScreen")));
    }

    // The form inside the page's dialog shows the controller's charge; the dialog's close mark closes it.
    void openFormFromThePage(DeliveryController *delivery)
    {
        QVERIFY(drive.click(QStringLiteral("editDeliveryCharges")));
        QQuickItem *field = drive.waitFor(QStringLiteral("freeAboveField"), 10000);
        QVERIFY(field);
        QTRY_COMPARE(field->property("text").toString(), delivery->freeDeliveryAbove());
        QVERIFY(drive.click(QStringLiteral("dialogClose")));
        QTRY_VERIFY(!drive.find(QStringLiteral("freeAboveField")));
    }

private slots:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        startSignedIn(engine, window, drive);
        if (QTest::currentTestFailed())
            return;
        g_previous = qInstallMessageHandler(watch);
    }

    void cleanupTestCase() { qInstallMessageHandler(g_previous); }

    void formReadsTheRoutesController_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("shell");
        QTest::newRow("desktop") << QSize(1366, 768) << PageRoutes::kRootWeb;
        QTest::newRow("compact") << QSize(560, 900) << PageRoutes::kRoot;
    }
    void formReadsTheRoutesController()
    {
        QFETCH(QSize, size);
        QFETCH(QString, shell);
        window->resize(size);
        QTRY_COMPARE(window->size(), size);
        // The shell of the size is chosen when the root opens (at sign-in).
        if (Navigator::instance().currentRoute() != shell)
            Navigator::instance().offAll(shell);
        QTRY_COMPARE(Navigator::instance().currentRoute(), shell);
        Registry &registry = Registry::instance();
        registry.remove<DeliveryController>(true); // a shell page of an earlier row may have made one
        g_qmlErrors.clear();

        for (int visit = 0; visit < 2; ++visit) {
            QVERIFY(Navigator::instance().toNamed(QStringLiteral("/catalog")));
            QVERIFY(drive.waitFor(QStringLiteral("catalogSettingScreen"), 15000));
            auto *delivery = registry.tryFind<DeliveryController>();
            QVERIFY(delivery);
            QCOMPARE(registry.ownerOf<DeliveryController>(), Navigator::instance().currentRouteId());
            QPointer<DeliveryController> closing = delivery;
            openFormFromThePage(delivery);

            // The form as a page over the online-store page reads the same controller and leaves it open.
            QVERIFY(Navigator::instance().toNamed(QStringLiteral("/editSelfDeliveryScreen")));
            QQuickItem *field = drive.waitFor(QStringLiteral("freeAboveField"), 10000);
            QVERIFY(field);
            QTRY_COMPARE(field->property("text").toString(), delivery->freeDeliveryAbove());
            QVERIFY(Navigator::instance().pop());
            QTRY_VERIFY(!drive.find(QStringLiteral("selfDeliveryEditScreen")));
            QCOMPARE(registry.tryFind<DeliveryController>(), delivery);

            // Leaving the page closes its controller.
            backToShell(shell);
            QTRY_VERIFY(!registry.isRegistered<DeliveryController>());
            QTRY_VERIFY(!closing); // deleted: coming back makes a new one
        }

        // The form as a page of its own: its controller closes with it, and the page on its way out reads
        // no closed controller.
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/editSelfDeliveryScreen")));
        QVERIFY(drive.waitFor(QStringLiteral("freeAboveField"), 10000));
        QPointer<DeliveryController> own = registry.tryFind<DeliveryController>();
        QVERIFY(own);
        backToShell(shell);
        QTRY_VERIFY(!registry.isRegistered<DeliveryController>());
        QTRY_VERIFY(!own); // deleted, with the page's last reads done
        QVERIFY2(g_qmlErrors.isEmpty(), qPrintable(g_qmlErrors.join(QLatin1Char('\n'))));
    }

    // The cards of the desktop shell's "Store Website" page outlive any route: when the controller they
    // hold closes, they find the one registered then, and the form opened from them reads it.
    void shellPageFindsTheControllerAgain()
    {
        window->resize(QSize(1366, 768));
        QTRY_COMPARE(window->size(), QSize(1366, 768));
        if (Navigator::instance().currentRoute() != PageRoutes::kRootWeb)
            Navigator::instance().offAll(PageRoutes::kRootWeb);
        QTRY_COMPARE(Navigator::instance().currentRoute(), PageRoutes::kRootWeb);
        Registry &registry = Registry::instance();
        g_qmlErrors.clear();
        QVERIFY(drive.openMenu(QStringLiteral("Store Website")));
        QVERIFY(drive.waitFor(QStringLiteral("deliverySwitch"), 15000));
        QPointer<DeliveryController> held = registry.tryFind<DeliveryController>();
        QVERIFY(held);
        QVERIFY(registry.remove<DeliveryController>(true));
        QTRY_VERIFY(!held);
        QTRY_VERIFY(registry.isPrepared<DeliveryController>());
        QPointer<DeliveryController> found = registry.tryFind<DeliveryController>();
        QVERIFY(found && found != held);
        QVERIFY(drive.click(QStringLiteral("editDeliveryCharges")));
        QQuickItem *field = drive.waitFor(QStringLiteral("freeAboveField"), 10000);
        QVERIFY(field);
        // (a form without a controller shows an empty field; the controller never holds an empty charge)
        QTRY_COMPARE(field->property("text").toString(), found->freeDeliveryAbove());
        QVERIFY(drive.click(QStringLiteral("dialogClose")));
        QTRY_VERIFY(!drive.find(QStringLiteral("freeAboveField")));
        QVERIFY2(g_qmlErrors.isEmpty(), qPrintable(g_qmlErrors.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(DeliveryWindowTest)
#include "tst_deliverywindow.moc"
