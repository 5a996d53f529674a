// The batch list screen against the stand-in: a read of the batches that fails keeps the cards shown and
// says so; an answer of no batches shows the empty state; another product's failed read shows no batches
// of the product before it and says the read failed.

#include "Await.h"
#include "Screens.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Preferences.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/SessionManager.h"
#include "products/BatchController.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QTemporaryDir>

using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

namespace {

constexpr qint64 kLotion = 352; // the stand-in's batch-tracked lotion: LOT-A24 and LOT-B25

// The batch cards drawn on the screen.
int cards(QQuickItem *from)
{
    if (!from || !from->isVisible())
        return 0;
    int n = from->objectName() == QLatin1String("batchCard") ? 1 : 0;
    for (QQuickItem *c : from->childItems())
        n += cards(c);
    return n;
}

} // namespace

class BatchListWindowTest : public QObject
{
    Q_OBJECT
    TestBackend m_backend;
    QTemporaryDir m_dir;
    QStringList m_toasts;

    std::unique_ptr<QQuickView> showFor(qint64 productId, const QString &name)
    {
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/products/qml/BatchListScreen.qml")));
        if (view)
            view->rootObject()->setProperty("product", QVariantMap{{"id", productId}, {"name", name}});
        return view;
    }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        kiravo::registerQmlModule();
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        Preferences::resetShared(m_dir.filePath(QStringLiteral("prefs.json")));
        QVERIFY(m_backend.start());
        m_backend.pointClientHere();
        SessionManager().setSelectedStoreId(demo::kStoreId);
        BatchController::ensureRegistered();
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) { m_toasts << t; });
    }

    void init()
    {
        QVERIFY(m_backend.reset()); // a reset stand-in knows no earlier sign-in
        SessionManager().saveToken(TestBackend::signInToken(demo::kOwnerMobile));
        m_toasts.clear();
    }

    // Refresh with the server failing: the cards stay, the toast says so (in the session's language); a
    // list of no batches then shows the empty state.
    void failedRefreshKeepsTheCards_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("locale");
        QTest::newRow("500") << 500 << QByteArray(R"({"status":false,"message":"down"})") << QStringLiteral("en_US");
        QTest::newRow("unreadable, Hindi") << 200 << QByteArray("<html>gateway</html>") << QStringLiteral("hi_IN");
        QTest::newRow("no list, Bengali") << 200 << QByteArray(R"({"status":true,"data":null})") << QStringLiteral("bn_IN");
    }
    void failedRefreshKeepsTheCards()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, locale);
        LocalString::instance().setLocale(locale);
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        auto view = showFor(kLotion, QStringLiteral("Green Leaf Body Lotion"));
        QVERIFY(view);
        kiravo::test::WindowDriver drive;
        drive.setWindow(view.get());
        QVERIFY(drive.click(QStringLiteral("refreshBatches")));
        QTRY_COMPARE(cards(view->contentItem()), 2);
        QVERIFY(drive.textIn(view->contentItem(), QStringLiteral("LOT-A24")));

        QVERIFY(m_backend.queueRawAnswer(QStringLiteral("batch/byProduct"), status, answer));
        const size_t asked = m_backend.requests(QStringLiteral("batch/byProduct")).size();
        QVERIFY(drive.click(QStringLiteral("refreshBatches")));
        QTRY_COMPARE(m_toasts, QStringList{LocalString::instance().tr(QStringLiteral("batches_load_failed"))});
        QCOMPARE(m_backend.requests(QStringLiteral("batch/byProduct")).size(), asked + 1);
        QTRY_COMPARE(cards(view->contentItem()), 2);
        QVERIFY(drive.textIn(view->contentItem(), QStringLiteral("LOT-A24")));
        QVERIFY(drive.textIn(view->contentItem(), QStringLiteral("LOT-B25")));
        QQuickItem *empty = kiravo::test::findItem(view->contentItem(), QStringLiteral("batchEmptyText"));
        QVERIFY(empty && !empty->isVisible());

        // A successful answer of no batches is the empty state.
        QVERIFY(m_backend.queueAnswer(QStringLiteral("batch/byProduct"), 200,
                                      Json{{"status", true}, {"message", "Batches fetched"}, {"data", Json::array()}}));
        QVERIFY(drive.click(QStringLiteral("refreshBatches")));
        QTRY_COMPARE(cards(view->contentItem()), 0);
        QTRY_VERIFY(empty->isVisible());
        // ... in the language in force (it was English on a Hindi and a Bengali screen).
        QCOMPARE(empty->property("text").toString(),
                 LocalString::instance().text(QStringLiteral("No batches found for this product")));
        if (LocalString::instance().locale() != LocalString::kFallbackLocale)
            QVERIFY(empty->property("text").toString() != QStringLiteral("No batches found for this product"));
        QCOMPARE(m_toasts.size(), 1);
    }

    // Another product opened with the read failing: the lotion's cards are not shown as its batches, and the
    // screen says the read failed instead of "no batches".
    void failedReadOfAnotherProduct()
    {
        auto lotion = showFor(kLotion, QStringLiteral("Green Leaf Body Lotion"));
        QVERIFY(lotion);
        kiravo::test::WindowDriver drive;
        drive.setWindow(lotion.get());
        QVERIFY(drive.click(QStringLiteral("refreshBatches")));
        QTRY_COMPARE(cards(lotion->contentItem()), 2);
        lotion.reset();

        auto other = showFor(kLotion + 1, QStringLiteral("Other"));
        QVERIFY(other);
        QVERIFY(m_backend.queueAnswer(QStringLiteral("batch/byProduct"), 500, Json{{"status", false}, {"message", "down"}}));
        drive.setWindow(other.get());
        QVERIFY(drive.click(QStringLiteral("refreshBatches")));
        QTRY_COMPARE(m_toasts, QStringList{QStringLiteral("Could not load the batches")});
        QQuickItem *empty = kiravo::test::findItem(other->contentItem(), QStringLiteral("batchEmptyText"));
        QTRY_VERIFY(empty && empty->isVisible());
        QCOMPARE(cards(other->contentItem()), 0);
        QCOMPARE(empty->property("text").toString(), QStringLiteral("Could not load the batches"));
    }
};

KIRAVO_TEST_MAIN(QGuiApplication, BatchListWindowTest)
#include "tst_batchlistwindow.moc"
