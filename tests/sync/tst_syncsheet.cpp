// The sync status sheet in a window: its texts in the session's language and its way to the full
// "/syncStatus" page.

#include "Await.h"
#include "Screens.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "i18n/LocalString.h"
#include "sync/ProductSyncRunner.h"

#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using kiravo::test::findItem;

class SyncSheetTest : public QObject
{
    Q_OBJECT
    QTemporaryDir files;

    std::unique_ptr<QQuickView> harness()
    {
        const QString path = files.filePath(QStringLiteral("Harness.qml"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return nullptr;
        f.write(R"QML(
import QtQuick
import Kiravo
Item {
    width: 1000; height: 700
    SyncStatusSheet { id: sheet; objectName: "sheet" }
    function openSheet() { sheet.open() }
}
)QML");
        f.close();
        return kiravo::test::showScreen(QUrl::fromLocalFile(path), {1000, 700});
    }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        kiravo::registerQmlModule();
    }

    // The progress dialog's title names each phase in the session's language.
    void progressTitleNamesThePhase_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("title");
        QTest::newRow("master data, Hindi") << "hi_IN" << "Master Data" << "मास्टर डेटा सिंक हो रहे हैं...";
        QTest::newRow("master data, Bengali") << "bn_IN" << "Master Data" << "মাস্টার ডেটা সিঙ্ক হচ্ছে...";
        QTest::newRow("products, Hindi") << "hi_IN" << "Products" << "उत्पाद सिंक हो रहे हैं...";
    }
    void progressTitleNamesThePhase()
    {
        QFETCH(QString, locale);
        QFETCH(QString, phase);
        QFETCH(QString, title);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        SyncProgressHolder progress;
        progress.update({}, {}, {}, {}, {}, phase);
        QCOMPARE(progress.title(), title);
    }

    // A long run (190 product pages) ends with what it brought, never with its last phase's "Batch 1 of 1".
    void aFinishedRunSaysWhatItBrought()
    {
        SyncProgressHolder progress;
        progress.update(190, 190, 18950, {}, {}, QStringLiteral("Products"));
        QCOMPARE(progress.batchText(), LocalString::instance().text(QStringLiteral("sync_batch_of")).arg(190).arg(190));
        progress.update(0, 1, 0, {}, {}, QStringLiteral("Addons"));
        progress.update(1, 1, 19000, true, {}, {}, QStringLiteral("18950 products, 30 categories, 20 add-ons"));
        QVERIFY(progress.succeeded());
        QCOMPARE(progress.batchText(), QString());
        QCOMPARE(progress.detailText(), QStringLiteral("18950 products, 30 categories, 20 add-ons"));
    }

    // A run's failure in the dialogs: its known texts translated, the server's own words as they came.
    void failureAsShown_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("shown");
        QTest::newRow("time-out, Hindi") << "hi_IN" << "Network timeout: Request timeout after 60 seconds"
                                         << "नेटवर्क टाइमआउट: 60 सेकंड में जवाब नहीं आया";
        QTest::newRow("time-out, Bengali") << "bn_IN" << "Network timeout: Request timeout after 60 seconds"
                                           << "নেটওয়ার্ক টাইমআউট: 60 সেকেন্ডে উত্তর আসেনি";
        QTest::newRow("time-out, English") << "en_US" << "Network timeout: Request timeout after 60 seconds"
                                           << "Network timeout: Request timeout after 60 seconds";
        QTest::newRow("no pull service") << "hi_IN" << "Init failed" << "सिंक शुरू नहीं हो सका";
        QTest::newRow("no pull service, dialog run") << "bn_IN" << "Sync service init failed" << "সিঙ্ক পরিষেবা শুরু করা যায়নি";
        QTest::newRow("server's words") << "hi_IN" << "Network error: Bad gateway" << "नेटवर्क त्रुटि: Bad gateway";
    }
    void failureAsShown()
    {
        QFETCH(QString, locale);
        QFETCH(QString, failure);
        QFETCH(QString, shown);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        QCOMPARE(ProductSyncRunner::shownFailure(failure), shown);
    }

    // The sync run that finds no window to show its dialog in says so in the session's language.
    void runWithoutADialogSpeaksTheSessionsLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("message");
        QTest::newRow("Hindi") << "hi_IN" << "सिंक डायलॉग नहीं खुल सका। कृपया फिर से कोशिश करें।";
        QTest::newRow("Bengali") << "bn_IN" << "সিঙ্ক ডায়ালগ খোলা যায়নি। অনুগ্রহ করে আবার চেষ্টা করুন।";
    }
    void runWithoutADialogSpeaksTheSessionsLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, message);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        const SyncDialogHost before = ProductSyncRunner::host();
        const auto back = qScopeGuard([before] { ProductSyncRunner::host() = before; });
        ProductSyncRunner::host().openProgress = nullptr;
        const BaseResponse r = kiravo::test::await(ProductSyncRunner::runSyncWithDialog());
        QCOMPARE(r.status, std::optional<bool>(false));
        QCOMPARE(r.message.value_or(QString()), message);
    }

    // "Open full page" closes the sheet and shows "/syncStatus"; the sheet speaks the session's language.
    void fullPageFromTheSheet_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("Hindi") << "hi_IN";
    }
    void fullPageFromTheSheet()
    {
        QFETCH(QString, locale);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        Navigator &nav = Navigator::instance();
        nav.setRoutes({{QStringLiteral("/home"), QUrl(), {}, {}}, {QStringLiteral("/syncStatus"), QUrl(), {}, {}}});
        QVERIFY(nav.offAll(QStringLiteral("/home")));
        const auto restore = qScopeGuard([&] {
            nav.setRoutes({});
            ls.setLocale(QStringLiteral("en_US"));
        });
        auto view = harness();
        QVERIFY(view);
        QMetaObject::invokeMethod(view->rootObject(), "openSheet");
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = findItem(view->contentItem(), QStringLiteral("openSyncStatusPage"))) && button->isVisible());
        QCOMPARE(button->property("text").toString(), ls.tr(QStringLiteral("open_full_page")));
        QCOMPARE(findItem(view->contentItem(), QStringLiteral("closeSheet"))->property("text").toString(),
                 ls.tr(QStringLiteral("close")));
        if (locale != QLatin1String("en_US"))
            QVERIFY(button->property("text").toString() != QStringLiteral("Open full page"));
        QVERIFY(kiravo::test::click(*view, QStringLiteral("openSyncStatusPage")));
        QTRY_COMPARE(nav.currentRoute(), QStringLiteral("/syncStatus"));
        QObject *sheet = view->rootObject()->findChild<QObject *>(QStringLiteral("sheet"));
        QTRY_VERIFY(sheet && !sheet->property("visible").toBool());
    }

    // The inventory sync button's tooltip speaks the session's language (it was English in every one).
    void syncButtonTooltipSpeaksTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("English") << "en_US" << "Sync products";
        QTest::newRow("Hindi") << "hi_IN" << "उत्पाद सिंक करें";
        QTest::newRow("Bengali") << "bn_IN" << "পণ্য সিঙ্ক করুন";
    }
    void syncButtonTooltipSpeaksTheLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        const QString path = files.filePath(QStringLiteral("ButtonHarness.qml"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"QML(
import QtQuick
import Kiravo
Item {
    width: 400; height: 200
    ProductSyncButton { objectName: "syncButton"; x: 20; y: 20 }
}
)QML");
        f.close();
        auto view = kiravo::test::showScreen(QUrl::fromLocalFile(path), {400, 200});
        QVERIFY(view);
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = findItem(view->contentItem(), QStringLiteral("syncButton"))));
        QObject *state = button->property("state_").value<QObject *>();
        QVERIFY(state);
        QCOMPARE(state->property("tooltip").toString(), expected);
    }
};

KIRAVO_TEST_MAIN(QGuiApplication, SyncSheetTest)
#include "tst_syncsheet.moc"
