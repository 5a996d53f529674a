// The new table's form through the window, as an owner fills it: Store Table, "+ Add Tables", Create One by
// One, each figure typed by keys, SUBMIT. A whole table number saves the table with what was typed; a figure
// that is no number is refused with its message and nothing is sent (never saved as "no charge").

#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"

#include <QApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>

using namespace kiravo::test;

class TableFormWindowTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    QStringList toasts;
    // Top-most first: the form's close mark before the choice dialog's under it.
    WindowDriver drive{{.wholeScene = true, .drawnOnly = true, .settleAfterClickMs = 150, .keyGapMs = 30, .lastFirst = true}};

    // The stand-in's table numbered `no` (null when it holds none).
    Json tableNumbered(qint64 no)
    {
        const Json state = backend.state();
        for (const Json &t : state["tables"])
            if (t.value("tableNo", Json()) == Json(no))
                return t;
        return Json();
    }
    size_t creates() { return backend.requests(QStringLiteral("/api/tables/create")).size(); }
    // The form and the choice of forms under it closed by their close marks.
    bool closeDialogs()
    {
        for (int i = 0; i < 4 && (drive.find(QStringLiteral("tableNoField")) || drive.find(QStringLiteral("createOneByOne"))); ++i) {
            QPointer<QQuickItem> mark(drive.find(QStringLiteral("dialogClose")));
            if (!mark || !drive.click(mark))
                return false;
            if (!QTest::qWaitFor([&] { return !mark || !drawn(mark); }, 10000))
                return false;
        }
        return !drive.find(QStringLiteral("tableNoField")) && !drive.find(QStringLiteral("createOneByOne"));
    }

private slots:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) { toasts << t; });
        startSignedIn(engine, window, drive, {.shows = {}, .typeRestMs = 300});
        if (QTest::currentTestFailed())
            return;
        QVERIFY(drive.tapMenuUntil(QStringLiteral("menuRow_Store Table"), QStringLiteral("tablesFab")));
    }
    void cleanupTestCase() { engine.reset(); }

    void typedFigures_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("charge");
        QTest::addColumn<QString>("taxRate");
        QTest::addColumn<QString>("capacity");
        QTest::addColumn<QString>("refusal"); // the message's key; empty: the table is saved
        QTest::newRow("whole number") << "12" << "" << "" << "" << "";
        QTest::newRow("every figure") << "21" << "40.5" << "5" << "6" << "";
        // A figure that is none is refused naming its field.
        QTest::newRow("letters in the charge") << "13" << "5x" << "" << "" << "Table Charge: not a number; type digits, with one decimal point";
        QTest::newRow("letters in the tax rate") << "14" << "" << "1O" << "" << "Tax Rate (%) - Table Charges: not a number; type digits, with one decimal point";
        QTest::newRow("capacity in words") << "15" << "" << "" << "four" << "Table Capacity: not a number; type digits, with one decimal point";
        QTest::newRow("charge as an exponent") << "16" << "1e3" << "" << "" << "Table Charge: not a number; type digits, with one decimal point";
        QTest::newRow("number in words") << "twelve" << "" << "" << "" << "enr_tbl_no";
        QTest::newRow("negative number") << "-3" << "" << "" << "" << "tbl_no_negative";
    }
    void typedFigures()
    {
        QFETCH(QString, number);
        QFETCH(QString, charge);
        QFETCH(QString, taxRate);
        QFETCH(QString, capacity);
        QFETCH(QString, refusal);
        QVERIFY(closeDialogs()); // what an earlier row left open
        QVERIFY(drive.click(QStringLiteral("tablesFab")));
        QVERIFY(drive.click(QStringLiteral("createOneByOne")));
        QVERIFY(drive.waitFor(QStringLiteral("tableNoField")));
        const QList<std::pair<QString, QString>> fields{{QStringLiteral("tableNoField"), number},
                                                        {QStringLiteral("tableChargeField"), charge},
                                                        {QStringLiteral("tableTaxField"), taxRate},
                                                        {QStringLiteral("tableCapacityField"), capacity}};
        for (const auto &[field, value] : fields)
            if (!value.isEmpty())
                QVERIFY(drive.typeInto(field, value, {.enter = false, .clearFirst = true, .waitBeforeMs = 200}));
        toasts.clear();
        const size_t before = creates();
        QVERIFY(drive.click(QStringLiteral("tableFormSubmit")));
        if (refusal.isEmpty()) {
            const qint64 no = number.toLongLong();
            QTRY_VERIFY2_WITH_TIMEOUT(!tableNumbered(no).is_null(), qPrintable(toasts.join(QStringLiteral(" | "))), 20000);
            const Json saved = tableNumbered(no);
            if (!charge.isEmpty())
                QCOMPARE(saved.value("tableCharges", Json()).get<double>(), charge.toDouble());
            if (!capacity.isEmpty())
                QCOMPARE(saved.value("tableCapacity", Json()), Json(capacity.toLongLong()));
            QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("tableNoField")), 10000);
            QVERIFY(closeDialogs());
            return;
        }
        const QString said = LocalString::instance().text(refusal);
        QTRY_VERIFY2_WITH_TIMEOUT(toasts.contains(said) || toasts.contains(said.toUpper()),
                                  qPrintable(toasts.join(QStringLiteral(" | "))), 10000);
        QCOMPARE(creates(), before);
        QVERIFY(drive.find(QStringLiteral("tableNoField")));
        QVERIFY(closeDialogs());
    }

    // The board Create Sale opens leaves out the tables that cannot take an order; back on Store Table every
    // table shows again, the unavailable one too (else it could not be made available again).
    void everyTableShownAfterTheBoard()
    {
        QVERIFY(closeDialogs());
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"),
                                 Json{{"collection", "tables"}, {"id", 2}, {"fields", {{"tableStatus", "unavailable"}}}}).status, 200);
        const std::function<int(QQuickItem *)> tiles = [&](QQuickItem *from) {
            int n = from->objectName().startsWith(QLatin1String("manageTable_")) && drawn(from) ? 1 : 0;
            for (QQuickItem *c : from->childItems())
                n += tiles(c);
            return n;
        };
        const auto shown = [&] { return tiles(window->contentItem()); };
        const int all = int(backend.state()["tables"].size());
        QVERIFY(drive.click(QStringLiteral("tablesRefresh")));
        QTRY_COMPARE_WITH_TIMEOUT(shown(), all, 20000);
        if (QQuickItem *ordering = drive.find(QStringLiteral("tableOrderingSwitch")); ordering && !ordering->property("checked").toBool())
            QVERIFY(drive.click(ordering));
        QTRY_VERIFY_WITH_TIMEOUT(drive.find(QStringLiteral("tableOrderingSwitch"))->property("checked").toBool(), 20000);
        QVERIFY(drive.click(QStringLiteral("createSaleButton")));
        QVERIFY(drive.waitFor(QStringLiteral("cartTableScreen")));
        QVERIFY(drive.waitFor(QStringLiteral("tableTile_1")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("tableTile_2")), 20000);
        QQuickItem *sale = drive.find(QStringLiteral("salePage"));
        QVERIFY(sale && drive.click(visibleItem(sale, QStringLiteral("toolbarBack"))));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("salePage")), 10000);
        QVERIFY(drive.waitFor(QStringLiteral("tablesFab")));
        QTRY_COMPARE_WITH_TIMEOUT(shown(), all, 20000);
    }
};

QTEST_MAIN(TableFormWindowTest)
#include "tst_tableformwindow.moc"
