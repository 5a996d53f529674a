// The sales requests against the stand-in backend: the summary and the Z-report with their periods and
// filters and their failures, the daily schedule's load and save, the dashboard's refresh order, the
// Z-report download, and a rendered dashboard for a look.

#include "Await.h"
#include "Render.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Preferences.h"
#include "i18n/LocalString.h"
#include "app/StoreDatabaseServices.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"
#include "orders/OrderController.h"
#include "printing/PaperSizePrintController.h"
#include "reports/DailyReportSettings.h"
#include "reports/ReportsRoutes.h"
#include "reports/SalesController.h"
#include "reports/SalesScreenStates.h"
#include "reports/SalesSummaryFilters.h"
#include "reports/ZReportPdf.h"
#include "shell/HomeController.h"
#include "ui/DateRangeController.h"
#include "ui/ExternalLauncher.h"
#include "ui/Theme.h"
#include "Screens.h"
#include "store/StoreController.h"
#include "invoices/InvoiceController.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickView>
#include <functional>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>

using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

namespace {
// Blocks until the coroutine has finished and hands back its result, so the statement after a
// run(...) already sees the loaded state. A QCoro task can be moved but not copied, hence the
// std::move.
template <class T> T run(QCoro::Task<T> task)
{
    return kiravo::test::await(std::move(task));
}

// Lets the tests compare JSON values as text whether they arrive as strings or as numbers: the
// string "98" and the number 98 both give 98 without quotes. Without the string branch a dumped
// string would keep its quotation marks and fail to match.
QString text(const Json &v)
{
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v);
}

// The local calendar day in the same form that heldOrders() gives its days and that the requests
// carry, so the three can be compared as plain strings.
QString today()
{
    return QDate::currentDate().toString("yyyy-MM-dd");
}

// Sorted, so a comparison does not depend on the order in which a request lists its keys. An
// expected list must therefore be written in alphabetical order too, as {"endDate", "period",
// "startDate", "storeId"} is.
QStringList keysOf(const Json &o)
{
    QStringList keys;
    for (auto it = o.begin(); it != o.end(); ++it)
        keys << QString::fromStdString(it.key());
    keys.sort();
    return keys;
}

// The live orders of the demo store with their day ("yyyy-MM-dd") as the stand-in holds them, by id.
struct HeldOrder
{
    // A copy of the whole order, so the tests can go on reading status, customerType, billNo and
    // the amounts from it after the state it came from has gone.
    Json record;
    QString day;
};
// Works out from the backend's raw state what a report ought to count, independently of the
// controllers under test. An order whose deletedAt is absent or null counts as live; one with a
// value there, or one of another store, is left out.
QList<HeldOrder> heldOrders(const Json &state)
{
    QList<HeldOrder> out;
    for (const Json &o : state["orders"]) {
        if (!o.value("deletedAt", Json()).is_null() || text(o.value("storeId", Json())) != QLatin1String(demo::kStoreId))
            continue;
        // The first ten characters are enough for both a plain day and a full timestamp:
        // "2026-12-03T10:00:00Z" gives "2026-12-03". A missing forDate gives text that does not
        // parse as a date, which leads to the fallback below.
        QString day = text(o.value("forDate", Json())).left(10);
        // The creation time is turned into local time before its day is taken, because the reports
        // count local days. At UTC+5:30 an order created at 2026-12-02T20:00:00Z was made at 01:30
        // on the 3rd and belongs to "2026-12-03".
        if (!QDate::fromString(day, "yyyy-MM-dd").isValid())
            day = QDateTime::fromString(text(o.value("createdAt", Json())), Qt::ISODate).toLocalTime().date().toString("yyyy-MM-dd");
        out.append({o, day});
    }
    // The order by id matters to the callers: zReport() takes the order types by first appearance,
    // and zReportDownload() takes the first and the last bill number from this sequence.
    std::sort(out.begin(), out.end(), [](const HeldOrder &a, const HeldOrder &b) { return a.record["id"] < b.record["id"]; });
    return out;
}
// Decides which orders stay out of the figures. The status is compared in lower case, so
// "CANCELLED" and "cancelled" are alike, and a rejected order counts as cancelled too. An order
// with no status counts as sold.
bool cancelled(const Json &o)
{
    const QString s = text(o.value("status", Json())).toLower();
    return s == "cancelled" || s == "rejected";
}
// The sold orders of the days from..to.
QList<Json> sold(const Json &state, const QString &from, const QString &to)
{
    // Keeps the order by id that heldOrders() gives, and both end days belong to the range;
    // passing the same day twice asks for that one day.
    QList<Json> out;
    // Comparing the days as strings works because yyyy-MM-dd is padded with zeros and runs from
    // year to day: "2026-09-30" sorts before "2026-10-01". A different date format in
    // HeldOrder::day would break this silently.
    for (const HeldOrder &o : heldOrders(state))
        if (o.day >= from && o.day <= to && !cancelled(o.record))
            out.append(o.record);
    return out;
}

// Records the toasts shown during its own lifetime. Where a test declares it decides what index 0
// means: toasts from loads that ran earlier are not in the list. Tests read it with seen.value(n),
// which gives an empty string when fewer toasts came, so a missing toast fails the comparison and
// does not index past the end.
struct Toasts
{
    QStringList seen;
    QMetaObject::Connection c;
    Toasts()
    {
        // The lambda holds the address of this object, so a Toasts must stay where it was made; a
        // copy or a move would leave the connection writing to the first one.
        c = QObject::connect(&ToastBus::instance(), &ToastBus::toastRequested, [this](const QString &t) { seen << t; });
    }
    // The connection has no receiver object that would end it, and the bus outlives the test.
    // Without this line the next toast would be written into a list that is gone.
    ~Toasts() { QObject::disconnect(c); }
};
} // namespace

// Runs the controllers, and then the real QML screens, against one backend that records the
// requests it gets. A test sets up its own controllers in the registry, triggers a load, and
// compares the recorded query or body and the resulting figures with what the backend's state says
// they must be. Requests go out asynchronously, so a test either awaits the task with run() or
// polls with a timeout until the request has arrived.
class ReportRequestsTest : public QObject
{
    Q_OBJECT

    TestBackend backend;
    // Holds the preference files that init() names, and is deleted with its contents when the test
    // object goes.
    QTemporaryDir files;

    // One engine for every window: the module's singletons serve a single engine.
    static QQmlEngine &engine()
    {
        // Made on first use, which must come after initTestCase() has registered the QML module,
        // and never deleted, so no engine is torn down by static destruction after the application
        // object has gone. Later calls return the same pointer.
        static QQmlEngine *e = [] {
            auto *made = new QQmlEngine;
            made->addImportPath(QStringLiteral("qrc:/"));
            return made;
        }();
        return *e;
    }

    // The newest recorded request for a path, with its "query" and "body" parts, or a null value
    // when nothing was sent there. It is a copy, so a later request does not change what a test
    // already holds.
    Json last(const QString &path)
    {
        const Json all = backend.requests(path);
        return all.empty() ? Json() : all.back();
    }
    // Mostly used as a baseline: a test takes the count before an action and waits for it to grow.
    // The cast to int lets it be compared with int literals and stored in a QList<int>.
    int count(const QString &path) { return int(backend.requests(path).size()); }

private slots:
    // Runs once, before the first init(). The home folder is isolated first, because a later test
    // writes reports below QDir::homePath(). The QML module must be registered before engine()
    // loads a screen, and the backend must be running before the client is pointed at it.
    void initTestCase()
    {
        kiravo::test::isolateHome();
        kiravo::registerQmlModule();
        QVERIFY(backend.start());
        backend.pointClientHere();
    }

    // Qt Test calls this before each test function and again before each data row, so a row cannot
    // lean on what the row before it registered. That is why the screen tests put their
    // controllers into the registry anew every time.
    void init()
    {
        QVERIFY(backend.reset());
        Registry::instance().reset();
        // The file is named after the test function, so different tests do not read each other's
        // preferences; the rows of one data-driven test use the same name.
        Preferences::resetShared(files.filePath(QString("prefs-%1.json").arg(QTest::currentTestFunction())));
        SessionManager session;
        TavoConfig::instance().setUserType(QStringLiteral("OWNER")); // every right
        // The token and the selected store make the session a signed-in one. The store has to be
        // demo::kStoreId, since the requests carry it as storeId and heldOrders() counts the
        // orders of that store alone.
        QVERIFY(session.saveToken(TestBackend::signInToken()));
        QVERIFY(session.setSelectedStoreId(demo::kStoreId));
    }

    // A row gives the filters to apply and the exact set of query keys expected, so a parameter
    // that is sent without need fails as much as one that is missing.
    void summaryQuery_data()
    {
        QTest::addColumn<QVariantMap>("filters"); // empty: no filter controller
        QTest::addColumn<QStringList>("keys");
        const QStringList fixed{"endDate", "period", "startDate", "storeId"};
        QTest::newRow("no filter controller") << QVariantMap() << fixed;
        // Here the filter controller exists but its list holds nothing. The map itself is not
        // empty, so this row takes the registering branch that the first row skips, and the query
        // must still carry no customer type key.
        QTest::newRow("empty filters") << QVariantMap{{"customerTypes", QStringList()}} << fixed;
        QTest::newRow("one payment method") << QVariantMap{{"paymentMethods", QStringList{"UPI"}}}
                                            << QStringList{"endDate", "paymentMethods", "period", "startDate", "storeId"};
    }
    void summaryQuery()
    {
        QFETCH(QVariantMap, filters);
        // For the first row the filter controller stays unregistered, which checks that the
        // summary also loads when nobody has made one.
        if (!filters.isEmpty())
            SalesSummaryFilterController::ensureRegistered()->setFiltersMap(filters);
        SalesController sales;
        run(sales.loadTotalSalesSummary());
        const Json q = last("sales/getTotalSalesSummary")["query"];
        QTEST(keysOf(q), "keys");
        QCOMPARE(text(q["startDate"]), today());
        QCOMPARE(text(q["endDate"]), today());
        QCOMPARE(text(q["period"]), QString("hourly"));
        if (q.contains("paymentMethods"))
            QCOMPARE(text(q["paymentMethods"]), QString("UPI"));
        // The figures of today's sold orders that pass the filter.
        QVERIFY(sales.salesData());
        // The expected figures are built from the backend's orders and then narrowed by the same
        // payment method that was sent, so the check does not merely repeat what the controller
        // was told.
        QList<Json> expected = sold(backend.state(), today(), today());
        if (q.contains("paymentMethods"))
            expected.erase(std::remove_if(expected.begin(), expected.end(),
                                          [](const Json &o) { return text(o["paymentMethod"]) != "UPI"; }),
                           expected.end());
        // An empty list would let the total and the count match at zero and would leave firstHour
        // at 24, so the comparisons below need at least one order.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(sales.salesData()->totalOrders, qint64(expected.size()));
        double total = 0;
        // Starts above the highest possible hour, 23, so the first order always replaces it.
        int firstHour = 24;
        for (const Json &o : expected) {
            total += o["grandTotal"].get<double>();
            firstHour = std::min(firstHour, QDateTime::fromString(text(o["createdAt"]), Qt::ISODate).toLocalTime().time().hour());
        }
        // Adding amounts as doubles leaves tiny remainders, so the sum is brought back to two
        // decimals: 0.1 + 0.2 gives 0.30000000000000004, times 100 rounds to 30, and divided by
        // 100 gives 0.3.
        QCOMPARE(sales.salesData()->totalSales, std::round(total * 100) / 100);
        // The first hourly slot must be that of the earliest sale. Both ends are padded to two
        // digits and the end wraps at midnight: hour 9 gives "09:00-10:00", and hour 23 gives
        // "23:00-00:00" because 24 % 24 is 0.
        QCOMPARE(sales.salesData()->clockTimeWise.first().first,
                 QString("%1:00-%2:00").arg(firstHour, 2, 10, QChar('0')).arg((firstHour + 1) % 24, 2, 10, QChar('0')));
        QVERIFY(!sales.isSalesDataLoading());
    }

    // Dates passed to the load apply to that one request. The controller's own start date stays as
    // it was, while the chart period still comes from the controller.
    void explicitDatesLeaveTheControllersOwn()
    {
        SalesController sales;
        const QDateTime start = sales.startDate();
        sales.setSelectedPeriod(ChartPeriod::monthly);
        run(sales.loadTotalSalesSummary(QString("2026-11-01"), QString("2026-11-30")));
        const Json q = last("sales/getTotalSalesSummary")["query"];
        QCOMPARE(text(q["startDate"]), QString("2026-11-01"));
        QCOMPARE(text(q["endDate"]), QString("2026-11-30"));
        QCOMPARE(text(q["period"]), QString("monthly"));
        QCOMPARE(sales.startDate(), start);
    }

    // The steps build on each other. A good load first gives figures that could be lost; then an
    // unreadable answer must keep them, and a server error must clear them. Each queued answer is
    // meant for the load right after it.
    void summaryFailures()
    {
        SalesController sales;
        run(sales.loadTotalSalesSummary());
        QVERIFY(sales.salesData());
        const qint64 held = sales.salesData()->totalOrders;
        QVERIFY(held > 0);
        Toasts toasts;
        // Unreadable summary: kept, no toast.
        backend.queueAnswer("sales/getTotalSalesSummary", 200, Json::parse(R"({"status":true,"data":{"totalOrders":1}})"));
        // The answer reports success but holds nothing apart from totalOrders, so it cannot be
        // read as a summary. The earlier count must remain, not the 1 from this answer.
        run(sales.loadTotalSalesSummary());
        QVERIFY(sales.salesData());
        QCOMPARE(sales.salesData()->totalOrders, held);
        QVERIFY(toasts.seen.isEmpty());
        // Server error: cleared with its message.
        backend.queueAnswer("sales/getTotalSalesSummary", 500, Json::parse(R"({"message":"Summary down"})"));
        run(sales.loadTotalSalesSummary());
        QVERIFY(!sales.salesData());
        QCOMPARE(toasts.seen.value(0), QString("Summary down"));
        // A 2xx answer that is not an object.
        backend.queueRawAnswer("sales/getTotalSalesSummary", 200, "[1,2]");
        run(sales.loadTotalSalesSummary());
        // Index 1, because the server error above already left its message at index 0. With no
        // object to take a message from, the general text is shown.
        QCOMPARE(toasts.seen.value(1), QString("Something went wrong"));
        QVERIFY(!sales.isSalesDataLoading());
    }

    // Checks the report's query, then its content against the backend's bills, and last how a
    // wrong shape and a refusal differ: the first leaves the report in place, the second empties
    // it.
    void zReport()
    {
        SalesController sales;
        const QDate first = QDate::currentDate().addDays(-2);
        const QDate end = QDate::currentDate();
        // The start has a later clock time than the end on purpose: the request must carry the
        // calendar days alone. With today on the 5th the range is the 3rd to the 5th, and all
        // three days count.
        sales.setStartEndDate(QDateTime(first, QTime(10, 0)), QDateTime(end, QTime(9, 0)));
        run(sales.loadZReport());
        const Json q = last("sales/generateZReportJson")["query"];
        // Unlike the summary request, this one has no period key.
        QCOMPARE(keysOf(q), (QStringList{"endDate", "startDate", "storeId"}));
        QCOMPARE(text(q["startDate"]), first.toString("yyyy-MM-dd"));
        QCOMPARE(text(q["endDate"]), end.toString("yyyy-MM-dd"));
        // The bills of those days as the stand-in holds them; the order types in the server's order.
        const QList<Json> bills = sold(backend.state(), first.toString("yyyy-MM-dd"), end.toString("yyyy-MM-dd"));
        // With a single bill the order of the types below would prove nothing.
        QVERIFY(bills.size() > 1);
        QCOMPARE(sales.zReportJson()["billingSuccess"]["orderCount"], Json(bills.size()));
        // Collects each customer type once, at its first appearance among the bills by id. Bills
        // of types A, B, A give "A:", "B:"; the colon is part of the label that the report view
        // shows.
        QStringList types;
        for (const Json &o : bills)
            if (!types.contains(text(o["customerType"]) + ":"))
                types << text(o["customerType"]) + ":";
        QStringList shown;
        for (const QVariant &row : sales.zReportView().value("orderTypes").toList())
            shown << row.toMap().value("label").toString();
        QCOMPARE(shown, types);

        // The status is good but the data is a list where an object belongs. The report loaded
        // before must survive, which the billingSuccess key shows.
        backend.queueAnswer("sales/generateZReportJson", 200, Json::parse(R"({"status":true,"data":[1]})"));
        run(sales.loadZReport());
        QVERIFY(sales.zReportJson().contains("billingSuccess"));
        Toasts toasts;
        // A refusal without a message of its own still has to produce exactly one toast, and it
        // clears both the JSON and the view built from it.
        backend.queueAnswer("sales/generateZReportJson", 400, Json::parse(R"({"status":false})"));
        run(sales.loadZReport());
        QVERIFY(sales.zReportJson().empty());
        QCOMPARE(sales.zReportView().value("empty"), QVariant(true));
        QCOMPARE(toasts.seen.size(), 1);
    }

    // Replaces the exporter's three outside contacts, which are sharing, store details and the
    // logo, and then follows one export through to the popup. The second export, of an empty
    // report, must fail with a toast and open no popup.
    void zReportDownload()
    {
        SalesController *sales = SalesController::ensureRegistered();
        run(sales->loadZReport());
        QByteArray shared;
        QString name;
        // Returning true tells the exporter that the share was taken. The bytes and the name are
        // copied out so they can be examined after the export.
        ZReportExporter::setShareFunction([&](const QByteArray &pdf, const QString &n) {
            shared = pdf;
            name = n;
            return true;
        });
        ZReportExporter::setStoreProvider([] { return zreport::Store{"Demo Mart™", "logo.png", "98", "Road", "GST1", ""}; });
        int logoRequests = 0;
        // Returns no logo, so the rest of the test also shows that a report is produced without
        // one. The counter proves that the exporter did ask, and asked once.
        ZReportExporter::setLogoFetcher([&](zreport::Store) -> QCoro::Task<std::optional<QByteArray>> {
            ++logoRequests;
            co_return std::nullopt;
        });
        ZReportExporter exporter;
        QSignalSpy popup(&exporter, &ZReportExporter::popupRequested);
        run(exporter.createSharePrintZReport(sales->zReportJson()));
        QCOMPARE(popup.size(), 1);
        QCOMPARE(logoRequests, 1);
        QVERIFY(shared.startsWith("%PDF"));
        // The trademark sign in the store's name becomes the letters TM in the file name, while
        // the popup line below keeps the name as it was written.
        QVERIFY(name.startsWith("Z-Report_Demo MartTM-Period "));
        // A period with clock times would bring colons into the name, and Windows does not accept
        // them in file names.
        QVERIFY(!name.contains(':'));
        QCOMPARE(exporter.popupLines().first(), QString("Business: Demo Mart™"));
        const QList<Json> bills = sold(backend.state(), today(), today());
        QVERIFY(!bills.isEmpty());
        // The invoice range runs from the first to the last of today's sold bills in the order of
        // their ids. With one bill both ends show the same number.
        QCOMPARE(exporter.popupLines().last(),
                 QString("Invoices: %1 - %2").arg(text(bills.first()["billNo"]), text(bills.last()["billNo"])));

        Toasts toasts;
        run(exporter.createSharePrintZReport(Json::object()));
        // Still 1 from the first export, so the failed one opened no popup.
        QCOMPARE(popup.size(), 1);
        QVERIFY(toasts.seen.value(0).startsWith("Error creating Z-Report PDF: "));
        // The hooks are static and outlast this test, and two of the lambdas refer to its local
        // variables. Clearing them also brings back the built-in behaviour on which
        // zReportGoesToTheUserFolder() depends: no share function, and a logo fetched over the
        // network.
        ZReportExporter::setShareFunction({});
        ZReportExporter::setStoreProvider({});
        ZReportExporter::setLogoFetcher({});
    }

    // Without a share sheet the report is kept in the user's Downloads (else Documents) under a name
    // of its own, never over an earlier one, and opened once; the logo comes from the configured host.
    void zReportGoesToTheUserFolder()
    {
        const QString folder = ZReportExporter::userFolder();
        QVERIFY(!folder.isEmpty());
        QVERIFY(folder.startsWith(QDir::homePath() + "/"));
        // Saved twice under one name with different content. The second gets " (2)" before the
        // extension, and reading the first file back shows that its bytes were left alone.
        const QString first = ZReportExporter::saveToUserFolder("%PDF-1", "Z-Report_x.pdf");
        const QString second = ZReportExporter::saveToUserFolder("%PDF-2", "Z-Report_x.pdf");
        QCOMPARE(QFileInfo(first).fileName(), QString("Z-Report_x.pdf"));
        QCOMPARE(QFileInfo(second).fileName(), QString("Z-Report_x (2).pdf"));
        QCOMPARE(QFileInfo(first).absolutePath(), QDir(folder).absolutePath());
        QFile f(first);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("%PDF-1"));

        SalesController *sales = SalesController::ensureRegistered();
        run(sales->loadZReport());
        QStringList opened;
        // Catches the request to open the file, so no viewer starts during the test, and returns
        // true as a launcher that succeeded would. It writes to a local list, so it is taken out
        // again right after the export.
        ExternalLauncher::setHandler([&](const QUrl &u) { opened << u.toLocalFile(); return true; });
        // The logo path has no host. The check at the end finds it requested from the backend
        // under /uploads/, so the exporter completes such a path with the configured host.
        ZReportExporter::setStoreProvider([] { return zreport::Store{"Demo Mart", "uploads/logo-test.png", "98", "Road", "GST1", ""}; });
        ZReportExporter exporter;
        run(exporter.createSharePrintZReport(sales->zReportJson()));
        ExternalLauncher::setHandler(nullptr);
        ZReportExporter::setStoreProvider({});
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened[0].startsWith(QDir(folder).absolutePath() + "/"));
        // A rendered PDF is well over 100 bytes, unlike the short strings saved above, so this
        // tells a real report from an empty file.
        QVERIFY(QFileInfo(opened[0]).size() > 100);
        // The recorded list's size is unsigned, and QCOMPARE needs both sides to have the same
        // type, hence size_t(1).
        QCOMPARE(backend.requests("/uploads/logo-test.png").size(), size_t(1));
    }

    // Follows the schedule through a whole cycle: load, edit, save, load again in a second
    // controller, and then a save that the server refuses.
    void dailySchedule()
    {
        DailyReportSettingsController c;
        run(c.loadInitialData());
        QVERIFY(!c.isLoading());
        QCOMPARE(c.reportTypes().size(), 2);
        // The stored name "Sales" matches no type; it stays.
        QCOMPARE(c.selectedReportTypes(), QStringList{"Sales"});
        QCOMPARE(c.emails(), QStringList{"owner@demo-mart.in"});
        // Toggling takes a selected name out and puts an unselected one in. "Sales" was selected,
        // so it goes although no offered type has that name; "GST" was not, so it comes in. The
        // saved list is therefore ["GST"].
        c.toggleReportType("Sales");
        c.toggleReportType("GST");
        // The loaded settings already have the email channel. This adds to it, and the body must
        // list both in that order.
        c.toggleChannel("whatsapp");
        QVERIFY(c.addMobileNumber("9876543210"));
        c.setTime("21:30");
        c.setIncludeExcel(true);
        Toasts toasts;
        const BaseResponse saved = run(c.saveSettingsTask());
        QVERIFY(saved.ok());
        const Json body = last("sales/upsertDailyReportSettings")["body"];
        QCOMPARE(keysOf(body).size(), 8);
        QCOMPARE(body["channels"], Json::parse(R"(["email","whatsapp"])"));
        QCOMPARE(body["reportTypes"], Json::parse(R"(["GST"])"));
        QCOMPARE(body["reportAutoDailyIncludeExcel"], Json(true));
        QCOMPARE(text(body["storeId"]), QString(demo::kStoreId));
        QCOMPARE(toasts.seen.value(0), QString("Daily report settings saved"));

        // A second controller has no memory of the edits, so the time and the number it shows must
        // have come back from the server.
        DailyReportSettingsController again;
        run(again.loadInitialData());
        QCOMPARE(again.time(), QString("21:30"));
        QCOMPARE(again.mobileNumbers(), QStringList{"9876543210"});

        // A refused save keeps what the user entered.
        backend.queueAnswer("sales/upsertDailyReportSettings", 500, Json::parse(R"({"message":"Try later"})"));
        QVERIFY(!run(again.saveSettingsTask()).ok());
        // The list of toasts spans both saves: index 0 is the success message, index 1 the
        // refusal.
        QCOMPARE(toasts.seen.value(1), QString("Try later"));
        QCOMPARE(again.time(), QString("21:30"));
        QVERIFY(!again.isSaving());

        // A bare body on purpose: the server refuses it (no time, no lists), the flag still goes as false.
        QVERIFY(backend.expectViolations());
        // Goes through the repository directly, past the controller that would fill in the fields.
        // The repository itself adds the missing Excel flag as false.
        const BaseResponse bare = run(DailyReportSettingsRepo().upsertDailyReportSettings(Json::object()));
        QVERIFY(!bare.ok());
        // Takes the recorded violations out before the expectation is switched off again, so those
        // caused here on purpose are dealt with in this test.
        QVERIFY(!backend.takeViolations().empty());
        QVERIFY(backend.expectViolations(false));
        QCOMPARE(last("sales/upsertDailyReportSettings")["body"]["reportAutoDailyIncludeExcel"], Json(false));
    }

    // A refresh waits for the period figures, then every load carries the applied filters; the top
    // products come from that refresh's product sales.
    void dashboardRefresh()
    {
        ReportsRoutes::registerControllers(); // the home controller reads the filters
        Registry &r = Registry::instance();
        // Both controllers are in the registry before the DashboardScreenState is made, since the
        // refresh that it starts works through them.
        r.put(std::make_unique<OrderController>(std::make_shared<StoreOrderServices>()), true);
        r.put(std::make_unique<HomeController>(), true);
        DashboardScreenState state;
        // Starts the refresh and returns before it has ended, so the checks below poll for the
        // requests with a limit of ten seconds.
        state.applyFilters(QVariantMap{{"customerTypes", QStringList{"DINE_IN"}}});
        auto *orders = r.find<OrderController>();
        QVERIFY(QTest::qWaitFor([&] { return count("sales/getPaymentCategory") > 0 && count("sales/getHomeData") > 0
                                             && count("sales/getTotalSalesSummary") > 0; }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return !orders->topProducts().isEmpty(); }, 10000));
        // The home controller's own first load may go out without them; the refresh's carry them.
        for (const char *path : {"sales/getSalesData", "sales/getTotalSalesSummary", "sales/getHomeData",
                                 "sales/getPaymentCategory", "sales/calculateProductWiseQuantitySoldToday"}) {
            // One request with the filter is enough for a path. The filter is called customerTypes
            // in the map but goes out as customerType in the query.
            bool filtered = false;
            for (const Json &request : backend.requests(path))
                filtered = filtered || text(request["query"].value("customerType", Json())) == "DINE_IN";
            QVERIFY2(filtered, path);
        }
        const QVariantList top = orders->topProducts();
        // Best sellers first: each product must have sold at least as much as the one after it,
        // and equal counts are allowed.
        for (int i = 1; i < top.size(); ++i)
            QVERIFY(top[i - 1].toMap().value("soldCount").toDouble() >= top[i].toMap().value("soldCount").toDouble());

        // A backwards range reloads nothing.
        Toasts toasts;
        // The count is taken before the call and compared after the task has ended, so a reload
        // caused by the refused range would show as a higher number.
        const int before = count("sales/getSalesData");
        run(state.dateFilterTask(QDateTime(QDate(2026, 12, 5), QTime()), QDateTime(QDate(2026, 12, 1), QTime())));
        QCOMPARE(toasts.seen.value(0), QString("Start date cannot be after end date"));
        QCOMPARE(count("sales/getSalesData"), before);

        // One chosen day becomes both the start and the end of the period, and its clock time is
        // dropped. The order controller must be moved to the same day.
        state.selectSingleDate(QDateTime(QDate(2026, 12, 3), QTime(12, 0)));
        QVERIFY(QTest::qWaitFor([&] { return text(last("sales/getTotalSalesSummary")["query"]["startDate"]) == "2026-12-03"; }, 10000));
        QCOMPARE(text(last("sales/getTotalSalesSummary")["query"]["endDate"]), QString("2026-12-03"));
        QCOMPARE(orders->startDate(), QString("2026-12-03"));
        QCOMPARE(state.rangeDisplay(), QString("03 DEC 2026"));
    }

    // A sale moves today's figures at the top (the sale reads them again): the cards below and the chart
    // are read again with them; the page's own reading reads each card once.
    void cardsFollowTodaysFigures()
    {
        ReportsRoutes::registerControllers();
        Registry &r = Registry::instance();
        r.put(std::make_unique<OrderController>(std::make_shared<StoreOrderServices>()), true);
        auto made = std::make_unique<HomeController>();
        // Switched off before the controller is registered. Its own first load would otherwise add
        // requests, and the exact counts of 1 and 2 below would no longer hold.
        made->setLoadOnInit(false);
        HomeController *home = r.put(std::move(made), true);
        DashboardScreenState state;
        run(state.refreshpageTask());
        QTRY_COMPARE(count("sales/getPaymentCategory"), 1);
        QTRY_COMPARE(count("sales/calculateProductWiseQuantitySoldToday"), 1);
        // The chart is taken as a baseline, not as a fixed number, because this test asks only
        // that it is read again.
        const int charts = count("sales/getSalesData");
        QVERIFY(charts > 0);
        // The sale's reading of today's figures.
        QVERIFY(backend.queueAnswer("sales/getHomeData", 200,
                                    Json{{"status", true},
                                         {"data", {{"todaySale", home->todaySale() + 125.5},
                                                   {"todaySaleCount", home->todaySaleCount() + 1},
                                                   {"yesterdaySale", home->yesterdaySale()},
                                                   {"yesterdaySaleCount", home->yesterdaySaleCount()},
                                                   {"totalDueAmount", home->totalDueAmount()},
                                                   {"customerWithDueCount", home->customerWithDueCount()}}}}));
        run(home->getHomeData());
        // From 1 to 2: the card has been read one more time for the one change in today's figures.
        QTRY_COMPARE(count("sales/getPaymentCategory"), 2);
        QTRY_COMPARE(count("sales/calculateProductWiseQuantitySoldToday"), 2);
        QTRY_VERIFY(count("sales/getSalesData") > charts);
    }

    // A custom period's figures and trend cover the custom dates; a type without value requests "Sales".
    void reportHome()
    {
        // The controller must be registered before ReportHomeState is made and used, as choosing a
        // period loads its figures through it.
        Registry::instance().put(std::make_unique<OrderController>(), true);
        ReportHomeState state;
        auto *orders = Registry::instance().find<OrderController>();
        state.choosePeriod(7, QStringLiteral("Custom"), QStringLiteral("2026-11-01"), QStringLiteral("2026-11-30"));
        QCOMPARE(state.periodHeader(), QString("Custom (2026-11-01 - 2026-11-30)"));
        // Two requests are awaited, one for the figures and one for the trend, so the loop below
        // can check the dates of both.
        QVERIFY(QTest::qWaitFor([&] { return count("sales/getSalesData") >= 2 && !orders->isPeriodDataLoading(); }, 10000));
        for (const Json &request : backend.requests("sales/getSalesData")) {
            QCOMPARE(text(request["query"].value("startDate", Json())), QString("2026-11-01"));
            QCOMPARE(text(request["query"].value("endDate", Json())), QString("2026-11-30"));
        }
        // The tiles are the custom period's figures, its profit too (not today's).
        const Json figures = run(BaseService().getData("sales/getSalesData", true,
            QVariantMap{{"storeId", demo::kStoreId}, {"type", "DATE_WISE"}, {"startDate", "2026-11-01"},
                        {"endDate", "2026-11-30"}})).body()["data"];
        // The two profits must differ in the test data; if they were equal, the comparison of
        // periodProfit() could not tell which of them the controller had taken.
        QVERIFY(figures["todayProfit"] != figures["totalProfit"]);
        QCOMPARE(orders->periodSale(), figures["totalSale"].get<double>());
        QCOMPARE(orders->periodExpense(), figures["totalExpense"].get<double>());
        QCOMPARE(orders->periodProfit(), figures["totalProfit"].get<double>());
        // An empty type falls back to "Sales", and the download below must send that name, not an
        // empty one.
        state.selectReportType(QString());
        QCOMPARE(state.selectedReportType(), QString("Sales"));
        state.download();
        QVERIFY(QTest::qWaitFor([&] { return count("sales/getExcelReports") == 1; }, 10000));
        QCOMPARE(text(last("sales/getExcelReports")["query"]["reportTypes"]), QString("Sales"));
    }

    // Every sales screen builds and loads its figures; each is rendered for a look.
    // "Today" chosen after a custom range that ended in the past: the figures are asked for today alone,
    // never with an end date before the start.
    void todayAfterAnEarlierCustomRange()
    {
        Registry::instance().put(std::make_unique<OrderController>(), true);
        ReportHomeState state;
        auto *orders = Registry::instance().find<OrderController>();
        state.choosePeriod(7, QStringLiteral("Custom"), QStringLiteral("2026-11-01"), QStringLiteral("2026-11-05"));
        QVERIFY(QTest::qWaitFor([&] { return count("sales/getSalesData") >= 1 && !orders->isPeriodDataLoading(); }, 10000));
        // Marks where the requests of the custom range end, so the search below starts with those
        // sent after "Today" was chosen.
        const int before = count("sales/getSalesData");
        state.choosePeriod(1, QStringLiteral("Today"), QString(), QString());
        // Null until a fitting request is found; the is_object() check in the wait uses that.
        // Requests of another type are passed over, since they may rightly cover other dates.
        Json query;
        QVERIFY(QTest::qWaitFor([&] {
            const Json sent = backend.requests("sales/getSalesData");
            for (size_t i = size_t(before); i < sent.size(); ++i)
                if (text(sent[i]["query"].value("type", Json())) == QLatin1String("TODAY"))
                    query = sent[i]["query"];
            return query.is_object() && !orders->isPeriodDataLoading();
        }, 10000));
        // The day is taken from the controller's own clock, so the test and the request agree on
        // what today is.
        const QString today = OrderController::now().date().toString(QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(text(query["startDate"]), today);
        QCOMPARE(text(query["endDate"]), today);
    }

    // A row pairs a screen with a request that the screen sends on loading, which serves as the
    // sign that its figures were asked for.
    void screensLoad_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("request");
        QTest::newRow("z-report") << "ZReportSalesScreen.qml" << "sales/generateZReportJson";
        QTest::newRow("reports home") << "ReportHomeScreen.qml" << "sales/getAllReportTypes";
        QTest::newRow("sales summary") << "SalesSummary.qml" << "sales/calculateProductWiseQuantitySoldToday";
        QTest::newRow("daily schedule") << "DailyReportSettingsScreen.qml" << "sales/getDailyReportSettings";
    }
    void screensLoad()
    {
        // Loads the screen in a real window, waits for its request and saves a picture. It fails
        // on a QML error, on a load that never starts and on an empty rendering.
        QFETCH(QString, file);
        QFETCH(QString, request);
        Registry &r = Registry::instance();
        r.put(std::make_unique<OrderController>(), true);
        SalesController::ensureRegistered();
        r.lazyPut<DailyReportSettingsController>([] { return new DailyReportSettingsController; });
        // The engine is shared by the window tests and keeps compiled components. Dropping those
        // no longer in use makes this screen load afresh.
        engine().clearComponentCache();
        QQuickView view(&engine(), nullptr);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 900);
        view.setSource(QUrl(QStringLiteral("qrc:/Kiravo/reports/qml/") + file));
        // setSource() does not throw on a broken screen; the status shows it, and the message
        // lists the QML errors so that a failing run names the line at fault.
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(QDebug::toString(view.errors())));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(QTest::qWaitFor([&] { return count(request) > 0; }, 10000));
        // The request has been sent at this point, but its answer still has to arrive and be
        // drawn. The pause is there for the picture, not for a check.
        QTest::qWait(300);
        QVERIFY(!kiravo::test::renderToPng(&view, QFileInfo(file).baseName()).isEmpty());
    }

    // Pull-to-refresh in its desktop forms: F5 (and on the sales summary its round button) asks the screen's
    // figures again.
    void pullRefreshForms_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QStringList>("requests");
        // Both paths have to be asked again, so a refresh that reads half of the screen fails.
        const QStringList summary{"sales/calculateProductWiseQuantitySoldToday", "sales/getSalesByCategory"};
        QTest::newRow("sales summary, F5") << "SalesSummary.qml" << true << summary;
        QTest::newRow("sales summary, button") << "SalesSummary.qml" << false << summary;
        QTest::newRow("dashboard, F5") << "DashboardScreen.qml" << true
                                       << QStringList{"sales/getHomeData", "sales/getTotalSalesSummary"};
    }
    void pullRefreshForms()
    {
        QFETCH(QString, file);
        QFETCH(bool, byKey);
        QFETCH(QStringList, requests);
        Registry &r = Registry::instance();
        r.put(std::make_unique<OrderController>(), true);
        r.put(std::make_unique<HomeController>(), true);
        SalesController::ensureRegistered();
        SalesSummaryFilterController::ensureRegistered();
        engine().clearComponentCache();
        QQuickView view(&engine(), nullptr);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 900);
        view.setSource(QUrl(QStringLiteral("qrc:/Kiravo/reports/qml/") + file));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(QDebug::toString(view.errors())));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // True when every listed path has been asked more often than its own earlier count. From
        // {1, 1} the counts {2, 2} pass, while {3, 1} do not, because the second path has not
        // moved.
        auto all = [&](const QList<int> &than) {
            for (int i = 0; i < requests.size(); ++i)
                if (count(requests[i]) <= than.value(i))
                    return false;
            return true;
        };
        QVERIFY(QTest::qWaitFor([&] { return all({0, 0}); }, 10000));
        // The baseline must be taken after the opening loads have gone out. A late one would
        // otherwise be counted as the refresh.
        QTest::qWait(500); // the first loads end
        QList<int> before;
        for (const QString &path : requests)
            before << count(path);
        if (byKey) {
            // A key press goes to the window that has the focus, so the window must be active
            // before F5 is sent.
            view.requestActivate();
            QVERIFY(QTest::qWaitForWindowActive(&view));
            QTest::keyClick(&view, Qt::Key_F5);
        } else {
            QVERIFY(kiravo::test::click(view, QStringLiteral("pullRefreshButton")));
        }
        QVERIFY(QTest::qWaitFor([&] { return all(before); }, 10000));
    }

    // The reports home is made with its period and figures; its P & L trend, mostly below them, comes over
    // the frames after, with the year's three lines. The tab row is drawn at rest: its highlight has the
    // current tab's width in the first frame (grown at the style's pace it kept the window drawing 1.5 s).
    void homeTrendComesAfterTheFigures()
    {
        Registry &r = Registry::instance();
        r.put(std::make_unique<OrderController>(), true);
        r.put(std::make_unique<HomeController>(), true);
        r.put(std::make_unique<DateRangeController>(), true);
        SalesController::ensureRegistered();
        SalesSummaryFilterController::ensureRegistered();
        r.lazyPut<DailyReportSettingsController>([] { return new DailyReportSettingsController; });
        QQuickView view(&engine(), nullptr);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 900);
        // The page is created by hand, outside a window, so its content can be examined before any
        // frame is drawn. setSource() followed by show() would leave no such moment to check.
        QQmlComponent component(&engine(), QUrl(QStringLiteral("qrc:/Kiravo/reports/qml/ReportHomeScreen.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        auto *page = qobject_cast<QQuickItem *>(component.create());
        QVERIFY(page);
        const QString title = LocalString::instance().tr(QStringLiteral("pl_trend"));
        QVERIFY(kiravo::test::findItem(page, QStringLiteral("reportPeriodHeader")));
        // The title and the chart must both be absent at this point: they are built later so that
        // the period and the figures need not wait for them.
        QVERIFY(!kiravo::test::itemWithText(page, title));
        QVERIFY(!kiravo::test::findItem(page, QStringLiteral("salesTrendChart")));
        view.setContent(QUrl(), &component, page);
        // Listens before the window is shown, so the very first frame is counted.
        QSignalSpy drawn(&view, &QQuickWindow::frameSwapped);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(drawn.count() > 0);
        QQuickItem *tabs = kiravo::test::findItem(page, QStringLiteral("reportTabs"));
        QVERIFY(tabs);
        // The helper describes what is wrong with the highlight, and an empty string means it
        // fits. Measured straight after the first frame, a highlight still growing to its width
        // would be reported.
        QCOMPARE(kiravo::test::tabRowMarkError(tabs), QString());
        QQuickItem *shown = nullptr;
        // The search is repeated until the item exists and is visible. Assigning inside the
        // condition lets the macro look again on every try.
        QTRY_VERIFY((shown = kiravo::test::itemWithText(page, title)) && shown->isVisible());
        QQuickItem *chart = kiravo::test::findItem(page, QStringLiteral("salesTrendChart"));
        QVERIFY(chart);
        // The chart can exist before its data, so the number of lines is polled, not read once.
        QTRY_COMPARE(chart->property("lines").toList().size(), qsizetype(3));
        QVERIFY(chart->height() > 0 && chart->width() > 0);
    }

    // The reports home's period picker works with the shared date range: a preset there moves the shared
    // period to that index, while the figures keep the report's own period; the dashboard's picker leaves
    // the shared range alone.
    void periodPickerAndTheSharedRange_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("header");
        // Tells whether picking a period on this screen also moves the shared date range; the
        // checks on the range and on the calendar depend on it.
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QString>("locale");
        QTest::newRow("reports home") << "ReportHomeScreen.qml" << "reportPeriodHeader" << true << "en_US";
        QTest::newRow("dashboard") << "DashboardScreen.qml" << "periodLabel" << false << "en_US";
        QTest::newRow("reports home, Hindi") << "ReportHomeScreen.qml" << "reportPeriodHeader" << true << "hi_IN";
        QTest::newRow("dashboard, Hindi") << "DashboardScreen.qml" << "periodLabel" << false << "hi_IN";
    }
    void periodPickerAndTheSharedRange()
    {
        QFETCH(QString, file);
        QFETCH(QString, header);
        QFETCH(bool, shared);
        QFETCH(QString, locale);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        // The language belongs to a singleton that outlives the test. The guard puts English back
        // on every way out, also when a failed QVERIFY returns early.
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        Registry &r = Registry::instance();
        r.put(std::make_unique<OrderController>(), true);
        r.put(std::make_unique<HomeController>(), true);
        auto *range = r.put(std::make_unique<DateRangeController>(), true);
        // Starts at index 2 so that a click on tile 3 leaves a trace: 3 afterwards means the
        // shared range followed, 2 means it was left alone.
        range->setSelectedPeriod(2); // today
        SalesController::ensureRegistered();
        SalesSummaryFilterController::ensureRegistered();
        r.lazyPut<DailyReportSettingsController>([] { return new DailyReportSettingsController; });
        engine().clearComponentCache();
        QQuickView view(&engine(), nullptr);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 900);
        view.setSource(QUrl(QStringLiteral("qrc:/Kiravo/reports/qml/") + file));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(QDebug::toString(view.errors())));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *orders = r.find<OrderController>();
        QVERIFY(QTest::qWaitFor([&] { return count("sales/getSalesData") >= 1 && !orders->isPeriodDataLoading(); }, 10000));
        // A click on the period itself opens the picker.
        QVERIFY(kiravo::test::click(view, header));
        // The tiles do not exist until the picker has been opened, so finding one shows that the
        // click worked.
        QVERIFY(QTest::qWaitFor([&] { return kiravo::test::findItem(view.contentItem(), QStringLiteral("periodTile_3")) != nullptr; }, 5000));
        // Its tiles speak the session's language.
        QQuickItem *label = kiravo::test::findItem(view.contentItem(), QStringLiteral("periodLabel_3"));
        QVERIFY(label);
        QCOMPARE(label->property("text").toString(), ls.tr(QStringLiteral("Last 7 Days")));
        // The translation could fall back to the English key, and the comparison above would then
        // pass as well. Outside English the label must therefore differ from that key.
        if (locale != QLatin1String("en_US"))
            QVERIFY(label->property("text").toString() != QStringLiteral("Last 7 Days"));
        // The picker stands over the page at 40 % of its width (it is made when first opened, over the page).
        QObject *picker = view.rootObject()->findChild<QObject *>(QStringLiteral("periodPickerDialog"));
        QVERIFY(picker);
        QTRY_VERIFY(picker->property("opened").toBool());
        // The width has a floor of 420. Here 1280 × 0.4 gives 512; the floor takes over in windows
        // narrower than 1050.
        QCOMPARE(picker->property("width").toReal(), std::max(420.0, view.width() * 0.4));
        const int before = count("sales/getSalesData");
        // While the popup is still moving, its tile may not yet be where the click would land.
        QTest::qWait(300); // the popup's opening transition
        QVERIFY(kiravo::test::click(view, QStringLiteral("periodTile_3")));
        QVERIFY(QTest::qWaitFor([&] { return count("sales/getSalesData") > before && !orders->isPeriodDataLoading(); }, 10000));
        QCOMPARE(orders->selectedReportPeriod(), 3);
        // The report's own period is 3 in both cases; the shared index follows on the reports home
        // and stays at 2 on the dashboard.
        QCOMPARE(range->selectedPeriodIndex(), shared ? 3 : 2);
        // The dashboard's chip names the period's days with the language's month names.
        if (QQuickItem *chip = kiravo::test::findItem(view.contentItem(), QStringLiteral("dateRangeChipText"))) {
            static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
            QTRY_VERIFY(chip->property("text").toString().contains(QLatin1String(" - ")));
            const QString days = chip->property("text").toString();
            // English day names must contain Latin letters and Hindi ones must contain none, so a
            // month left in English is caught. The text is included in the failure message.
            QVERIFY2(locale == QLatin1String("en_US") ? days.contains(latin) : !days.contains(latin), qPrintable(days));
        } else {
            // A missing chip is accepted on the reports home alone. On the dashboard it is a
            // failure, so the language check cannot be skipped there unnoticed.
            QVERIFY(shared);
        }
        // The figures are asked for the screen's own period, whatever the shared list holds at that index.
        const Json query = last("sales/getSalesData")["query"];
        if (shared) {
            // The same index stands for different periods in the two lists, so equal start dates
            // would mean that the report had taken the shared range's dates.
            QVERIFY2(text(query["startDate"]) != range->startDate(), qPrintable(text(query["startDate"])));
            // The report's own range opens its calendar.
            QTRY_VERIFY(!picker->property("visible").toBool());
            QVERIFY(kiravo::test::click(view, QStringLiteral("reportRangeButton")));
            QObject *calendar = nullptr;
            QTRY_VERIFY((calendar = view.rootObject()->findChild<QObject *>(QStringLiteral("dateRangeDialog")))
                        && calendar->property("opened").toBool());
        }
        r.remove<DateRangeController>();
    }

    // The serial reset's "Yes": the store's bill and KOT serials start again from 1 (only those two sent).
    void serialResetYes()
    {
        Registry &r = Registry::instance();
        // Written before initializeStores(), so that the stores are loaded for an owner with a
        // known mobile number. The check after it makes sure that a store is selected before its
        // settings are read.
        Preferences::shared().setString("MOBILE_NUMBER", demo::kOwnerMobile);
        auto *store = r.put(std::make_unique<StoreController>(), true);
        run(store->initializeStores());
        QVERIFY(!store->selectedStoreId().isEmpty());
        auto *settings = r.put(std::make_unique<InvoiceController>(), true);
        run(settings->getInvoiceSetting());
        // Values other than 1 are saved first; a store that already stood at 1 would look the same
        // with or without the reset.
        settings->setStoreBillSerialController("57");
        settings->setKotNoSerialController("9");
        QVERIFY(run(settings->saveInvoiceSetting()));
        SalesController::ensureRegistered();
        engine().clearComponentCache();
        QQuickView view(&engine(), nullptr);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 900);
        view.setSource(QUrl(QStringLiteral("qrc:/Kiravo/reports/qml/ZReportSalesScreen.qml")));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(QDebug::toString(view.errors())));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Counted after the preparing save, so the single further update awaited below is the
        // reset's own.
        const int updates = count("storeSetting/update/1001");
        QMetaObject::invokeMethod(view.rootObject(), "startReset");
        QQuickItem *yes = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (yes = kiravo::test::findItem(view.contentItem(), "resetYes")) && yes->isVisible(); }, 5000));
        QTest::qWait(300); // the dialog's opening transition
        // The click goes to the middle of the button. Its centre is given in the button's own
        // coordinates and has to be mapped to the scene, because mouse events are sent to the
        // window.
        QTest::mouseClick(&view, Qt::LeftButton, {}, yes->mapToScene({yes->width() / 2, yes->height() / 2}).toPoint());
        QVERIFY(QTest::qWaitFor([&] { return count("storeSetting/update/1001") == updates + 1; }, 5000));
        const Json body = last("storeSetting/update/1001")["body"];
        QCOMPARE(text(body["storeBillSerial"]), QString("1"));
        QCOMPARE(text(body["kotNoSerial"]), QString("1"));
        // The reset must not carry other settings along, where a value the screen holds could
        // overwrite the stored one. These two fields are checked as examples.
        QVERIFY(!body.contains("adminPin") && !body.contains("footerText"));
        // The settings controller has to follow as well, or its next save would send the old
        // serial 57 again.
        QVERIFY(QTest::qWaitFor([&] { return settings->storeBillSerialController() == "1"; }, 5000));
    }

    // The report period's calendar titles each step in the session's language: the period, then its end
    // day, then OK.
    void rangeTitlesSpeakTheSessionsLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        // The titles in the order in which the calendar shows them: on opening, after the first
        // click on a day, and after the second.
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("English") << "en_US"
                                 << QStringList{"Select Report Period", "Select End Date", "Press OK to Confirm"};
        QTest::newRow("Hindi") << "hi_IN"
                               << QStringList{"रिपोर्ट अवधि चुनें", "अंतिम तारीख चुनें", "पुष्टि के लिए OK दबाएँ"};
        QTest::newRow("Bengali") << "bn_IN"
                                 << QStringList{"রিপোর্টের সময়কাল নির্বাচন করুন", "শেষ তারিখ নির্বাচন করুন",
                                                "নিশ্চিত করতে OK চাপুন"};
    }
    void rangeTitlesSpeakTheSessionsLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, titles);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        Registry::instance().put(std::make_unique<OrderController>(), true);
        SalesController::ensureRegistered();
        engine().clearComponentCache();
        QQuickView view(&engine(), nullptr);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 900);
        view.setSource(QUrl(QStringLiteral("qrc:/Kiravo/reports/qml/ZReportSalesScreen.qml")));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(QDebug::toString(view.errors())));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(QTest::qWaitFor([&] { return count("sales/generateZReportJson") > 0; }, 10000));
        QVERIFY(kiravo::test::click(view, QStringLiteral("zReportPeriod")));
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = view.rootObject()->findChild<QObject *>(QStringLiteral("dateRangeDialog")))
                    && dialog->property("opened").toBool());
        // Looks the title up anew on each call and gives an empty string while it does not exist,
        // so the polling comparisons simply try again.
        auto title = [&] {
            QQuickItem *t = kiravo::test::findItem(view.contentItem(), QStringLiteral("rangeTitle"));
            return t ? t->property("text").toString() : QString();
        };
        QTRY_COMPARE(title(), titles[0]);
        // The days are found by names that end in the ISO date, such as calendarDay_2026-12-03.
        const QString today = QStringLiteral("calendarDay_") + QDate::currentDate().toString(Qt::ISODate);
        QTRY_VERIFY(kiravo::test::findItem(view.contentItem(), today));
        // The same day is clicked twice: the first click sets the start, the second the end, and
        // together they choose a range of one day. The title is awaited in between, so the second
        // click is not sent before the first has taken effect.
        QVERIFY(kiravo::test::click(view, today));
        QTRY_COMPARE(title(), titles[1]);
        QVERIFY(kiravo::test::click(view, today));
        QTRY_COMPARE(title(), titles[2]);
    }

    // The daily report schedule's words in the session's language.
    void dailyScheduleSpeaksTheSessionsLanguage()
    {
        LocalString &ls = LocalString::instance();
        ls.setLocale(QStringLiteral("hi_IN"));
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        Registry::instance().lazyPut<DailyReportSettingsController>([] { return new DailyReportSettingsController; });
        engine().clearComponentCache();
        QQuickView view(&engine(), nullptr);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 900);
        view.setSource(QUrl(QStringLiteral("qrc:/Kiravo/reports/qml/DailyReportSettingsScreen.qml")));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(QDebug::toString(view.errors())));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The first two entries are a heading and its explanation in a single text, joined by a
        // line break, so they match only if both parts are translated and stand together.
        for (const QString &hindi : {QStringLiteral("दैनिक रिपोर्ट चालू करें\nतय समय पर रिपोर्ट अपने-आप भेजें"),
                                     QStringLiteral("दैनिक रिपोर्ट में एक्सेल जोड़ें\nचालू होने पर, अपने-आप भेजी जाने वाली दैनिक रिपोर्ट के साथ एक्सेल फ़ाइलें भी जाती हैं।"),
                                     QStringLiteral("रिपोर्ट चुनें"), QStringLiteral("भेजने के माध्यम"),
                                     QStringLiteral("सेटिंग सेव करें"), QStringLiteral("तय समय")})
            QTRY_VERIFY2(kiravo::test::itemWithText(view.contentItem(), hindi), qPrintable(hindi));
        // Checked after the Hindi texts have appeared, so the page is already built and an absent
        // English text means more than a page that is still loading.
        for (const char *english : {"Report Selection", "Delivery Channels", "Save Setting", "Schedule Time"})
            QVERIFY2(!kiravo::test::itemWithText(view.contentItem(), QString::fromLatin1(english)), english);
    }

    // The Z-report's Print with no printer assigned reports says so (it said nothing).
    void zReportPrintWithoutAPrinterSaysSo()
    {
        Registry &r = Registry::instance();
        r.put(std::make_unique<OrderController>(), true);
        SalesController::ensureRegistered();
        // Registers the print controller if none is there yet, so the click on Print finds one to
        // ask for the report printer.
        if (!r.tryFind<PaperSizePrintController>())
            r.put(std::make_unique<PaperSizePrintController>(), true);
        engine().clearComponentCache();
        QQuickView view(&engine(), nullptr);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 900);
        view.setSource(QUrl(QStringLiteral("qrc:/Kiravo/reports/qml/ZReportSalesScreen.qml")));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(QDebug::toString(view.errors())));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(QTest::qWaitFor([&] { return count("sales/generateZReportJson") > 0; }, 10000));
        // Starts after the report has been requested, shortly before the click. The check looks
        // for the message anywhere in the list, so another toast does not disturb it.
        Toasts toasts;
        QQuickItem *print = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (print = kiravo::test::findItem(view.contentItem(), "zReportPrint")) && print->isVisible(); }, 5000));
        QTest::mouseClick(&view, Qt::LeftButton, {}, print->mapToScene({print->width() / 2, print->height() / 2}).toPoint());
        // Compares the complete sentence. If it never comes, the toasts that did are printed,
        // joined by bars, to show what the user got instead.
        QVERIFY2(QTest::qWaitFor([&] { return toasts.seen.contains(QStringLiteral(
                                              "No printer is assigned to print reports. Assign REPORT to a printer in Printer Settings.")); }, 5000),
                 qPrintable(toasts.seen.join(" | ")));
    }

    // Today's order count reads with its word in the session's language: one order in the singular.
    void todaysOrderCountHasItsWord_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("today");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << "en_US" << 1.0 << "1 Order";
        QTest::newRow("none") << "en_US" << 0.0 << "0 Orders";
        QTest::newRow("three") << "en_US" << 3.0 << "3 Orders";
        // Eleven ends in the digit 1 and still needs the plural, which catches a rule that looks
        // at the last digit. Zero takes the plural as well. The Hindi rows expect the same word
        // for one and for two.
        QTest::newRow("eleven") << "en_US" << 11.0 << "11 Orders";
        QTest::newRow("Hindi, one") << "hi_IN" << 1.0 << "1 ऑर्डर";
        QTest::newRow("Hindi, two") << "hi_IN" << 2.0 << "2 ऑर्डर";
        QTest::newRow("Bengali, one") << "bn_IN" << 1.0 << "1 অর্ডার";
    }
    void todaysOrderCountHasItsWord()
    {
        QFETCH(QString, locale);
        QFETCH(double, today);
        // Within this test the fetched values today and text hide the helper functions of the same
        // names, so those cannot be called here.
        QFETCH(QString, text);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        Registry &r = Registry::instance();
        r.put(std::make_unique<OrderController>(), true);
        auto *home = r.put(std::make_unique<HomeController>(), true);
        SalesController::ensureRegistered();
        SalesSummaryFilterController::ensureRegistered();
        engine().clearComponentCache();
        QQuickView view(&engine(), nullptr);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 900);
        view.setSource(QUrl(QStringLiteral("qrc:/Kiravo/reports/qml/DashboardScreen.qml")));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(QDebug::toString(view.errors())));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The home figures read, then the counts of this row.
        QVERIFY(QTest::qWaitFor([&] { return (home->figuresState() == QLatin1String("known") || home->figuresState() == QLatin1String("kept")) && !home->isHomeDataLoading(); }, 10000));
        // Set after the home figures have been read, because an answer arriving later would write
        // the server's count over this one.
        home->setTodaySaleCount(today);
        QQuickItem *shown = kiravo::test::findItem(view.contentItem(), QStringLiteral("todayOrdersCount"));
        QVERIFY(shown);
        QTRY_COMPARE(shown->property("text").toString(), text);
    }

    // The dashboard after its first refresh, for a look (build folder renders/dashboard.png).
    void renderDashboard()
    {
        Registry &r = Registry::instance();
        r.put(std::make_unique<OrderController>(), true);
        r.put(std::make_unique<HomeController>(), true);
        SalesController::ensureRegistered();
        SalesSummaryFilterController::ensureRegistered();
        engine().clearComponentCache();
        QQuickView view(&engine(), nullptr);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 900);
        Theme::instance().setWindowSize(QSize(1280, 900));
        view.setSource(QUrl(QStringLiteral("qrc:/Kiravo/reports/qml/DashboardScreen.qml")));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(QDebug::toString(view.errors())));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *sales = r.find<SalesController>();
        QVERIFY(QTest::qWaitFor([&] { return sales->salesData().has_value() && !sales->isSalesDataLoading(); }, 10000));
        // The result is kept and checked after the picture has been made, so a dashboard without
        // this widget still leaves an image to look at.
        const bool overview = QTest::qWaitFor([&] { return view.rootObject()->findChild<QQuickItem *>("salesOverviewWidget"); }, 5000);
        QTest::qWait(300);
        QVERIFY(!kiravo::test::renderToPng(&view, "dashboard").isEmpty());
        QVERIFY(overview);
        // A payment tile's amount runs along its line only when it does not fit; one that fits stands still.
        std::function<QQuickItem *(QQuickItem *)> findTicker = [&](QQuickItem *item) -> QQuickItem * {
            if (item->objectName() == QLatin1String("paymentAmountTicker"))
                return item;
            for (QQuickItem *child : item->childItems())
                if (QQuickItem *hit = findTicker(child))
                    return hit;
            return nullptr;
        };
        QQuickItem *ticker = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((ticker = findTicker(view.rootObject())), 10000);
        QVERIFY(ticker->property("text").toString().startsWith(QString::fromUtf8("₹")));
        // The expected behaviour depends on the fonts of the machine, so the test works out
        // whether the text fits and then asks for the matching one: at rest with offset 0, or
        // running with an offset that grows.
        const bool fits = ticker->implicitWidth() <= ticker->width();
        QCOMPARE(ticker->property("scrolling").toBool(), !fits);
        if (fits)
            QCOMPARE(ticker->property("offset").toDouble(), 0.0);
        else
            QTRY_VERIFY(ticker->property("offset").toDouble() > 0);
    }

    // In a 1366 × 768 window every payment tile and every Customer Types / Payment Methods tile shows its whole amount,
    // in each language (a Bengali or Hindi type name takes two lines): no ticker running over a cut amount, no amount
    // wider than its tile or below the tile's border.
    void amountsShownWhole_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("Hindi") << "hi_IN";
        QTest::newRow("Bengali") << "bn_IN";
    }
    void amountsShownWhole()
    {
        QFETCH(QString, locale);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        Registry &r = Registry::instance();
        r.put(std::make_unique<OrderController>(), true);
        r.put(std::make_unique<HomeController>(), true);
        SalesController::ensureRegistered();
        SalesSummaryFilterController::ensureRegistered();
        engine().clearComponentCache();
        QQuickView view(&engine(), nullptr);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1100, 768); // the page beside the side menu of a 1366 × 768 window
        // The theme is told the size of the whole window, while the view has the width left for
        // the page. Both are needed to get the layout of a 1366 × 768 screen.
        Theme::instance().setWindowSize(QSize(1366, 768));
        view.setSource(QUrl(QStringLiteral("qrc:/Kiravo/reports/qml/DashboardScreen.qml")));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(QDebug::toString(view.errors())));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *sales = r.find<SalesController>();
        QTRY_VERIFY_WITH_TIMEOUT(sales->salesData().has_value() && !sales->isSalesDataLoading(), 10000);
        // Collects every visible item with the given name, also items nested inside another match.
        // It is called anew for each check, because tiles are created again when their data
        // changes.
        const auto named = [&](const char *name) {
            QList<QQuickItem *> out;
            const std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
                if (i->objectName() == QLatin1String(name) && i->isVisible())
                    out << i;
                for (QQuickItem *c : i->childItems())
                    walk(c);
            };
            walk(view.rootObject());
            return out;
        };
        // Amounts of a busy shop: six payment methods and six customer types of lakhs each.
        QVariantList payments, types;
        const QStringList methods{"CASH", "UPI", "CARD", "CREDIT", "WALLET", "BANK"};
        const QStringList customers{"PICKUP", "DINE_IN", "DELIVERY", "ONLINE_DELIVERY", "APPOINTMENT", "TAKEAWAY"};
        for (int i = 0; i < 6; ++i) {
            // The amounts differ by 1 from tile to tile, so a failure message shows which tile was
            // cut.
            payments << QVariantMap{{"name", methods[i]}, {"amount", 1234567.89 + i}};
            types << QVariantMap{{"key", customers[i]}, {"count", 1200 + i}, {"total", 9876543.21 + i}};
        }
        HomeController *home = r.find<HomeController>();
        home->setIsPaymentCategoryLoading(false);
        home->setPaymentCategorySaleData(QVariantMap{{"paymentsData", payments}});
        QTRY_VERIFY_WITH_TIMEOUT(!named("salesBreakdownWidget").isEmpty(), 15000);
        // Starts from the loaded summary and replaces two of its lists, so the remaining fields
        // keep the form that the widgets expect. The result is set on the widgets alone; the
        // controller keeps its own figures.
        QVariantMap summary = sales->salesDataVariant().toMap();
        summary.insert("customerTypeWise", types);
        // The customer type rows serve here too, since the long amounts matter and not the names.
        summary.insert("paymentMethodWise", types);
        for (QQuickItem *b : named("salesBreakdownWidget"))
            b->setProperty("salesData", summary);
        // Waits for the new tiles, so the measuring below does not run on an empty page, where
        // nothing could be found cut.
        QTRY_VERIFY_WITH_TIMEOUT(named("paymentAmountTicker").size() == 6 && named("breakdownAmount").size() >= 6, 15000);
        // Lists the texts of the amounts that do not fit, and an empty list means success. Half a
        // pixel is allowed for the rounding of text widths.
        const auto cut = [&] {
            QStringList out;
            for (QQuickItem *t : named("paymentAmountTicker"))
                if (t->implicitWidth() > t->width() + 0.5 || t->property("scrolling").toBool())
                    out << "tile " + t->property("text").toString();
            for (QQuickItem *a : named("breakdownAmount")) {
                // The tile is expected two levels above the amount. If it is not there, bottom
                // becomes 1e9 and the amount is reported, so a changed nesting shows up as a
                // failure and is not passed over.
                QQuickItem *tile = a->parentItem() ? a->parentItem()->parentItem() : nullptr;
                // Maps the lower edge of the amount into the tile's coordinates. An amount at y 50
                // with a height of 20 ends at 70, which is too low in a tile 64 high.
                const double bottom = tile ? a->mapToItem(tile, QPointF(0, a->height())).y() : 1e9;
                if (a->property("truncated").toBool() || a->property("contentWidth").toDouble() > a->width() + 0.5 || !tile ||
                    bottom > tile->height())
                    out << "breakdown " + a->property("text").toString() + " bottom " + QString::number(bottom);
            }
            return out;
        };
        // The layout settles (the tiles take their widths); a cut amount stays cut.
        QTRY_VERIFY2_WITH_TIMEOUT(cut().isEmpty(), qPrintable(cut().join(" | ")), 10000);
    }

    // The period's profit on the Dashboard and on the reports page: a loss reads as a loss (red, with its minus
    // sign), a profit in green, whatever the tile's colour for a profit.
    void profitTileReadsALoss_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("profit");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("colour");
        for (const char *file : {"DashboardScreen.qml", "ReportHomeScreen.qml"}) {
            // The minus sign stands before the currency sign, not between it and the number.
            QTest::addRow("%s loss", file) << file << -11616.39 << QString::fromUtf8("-₹11616.39") << "#e53935";
            QTest::addRow("%s profit", file) << file << 2450.5 << QString::fromUtf8("₹2450.50") << "#43a047";
            // Zero is not a loss: it has no minus sign and keeps the colour of a profit.
            QTest::addRow("%s none", file) << file << 0.0 << QString::fromUtf8("₹0.00") << "#43a047";
        }
    }
    void profitTileReadsALoss()
    {
        QFETCH(QString, file);
        QFETCH(double, profit);
        QFETCH(QString, shown);
        QFETCH(QString, colour);
        Registry &r = Registry::instance();
        r.put(std::make_unique<OrderController>(), true);
        r.put(std::make_unique<HomeController>(), true);
        SalesController::ensureRegistered();
        SalesSummaryFilterController::ensureRegistered();
        engine().clearComponentCache();
        QQuickView view(&engine(), nullptr);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 900);
        Theme::instance().setWindowSize(QSize(1280, 900));
        view.setSource(QUrl(QStringLiteral("qrc:/Kiravo/reports/qml/") + file));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(QDebug::toString(view.errors())));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *orders = r.find<OrderController>();
        // The load has to be finished before the profit is set by hand, or its answer would
        // replace the value of this row.
        QTRY_VERIFY_WITH_TIMEOUT(count("sales/getSalesData") > 0 && !orders->isPeriodDataLoading(), 10000);
        orders->setPeriodDataRead(true);
        orders->setPeriodProfit(profit);
        // The tiles are a Repeater's: found in the drawn tree.
        const std::function<QQuickItem *(QQuickItem *)> tile = [&](QQuickItem *i) -> QQuickItem * {
            if (i->objectName() == QLatin1String("stat_periodProfitAmount") && i->isVisible())
                return i;
            for (QQuickItem *c : i->childItems())
                if (QQuickItem *hit = tile(c))
                    return hit;
            return nullptr;
        };
        QQuickItem *amount = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((amount = tile(view.rootObject())) != nullptr, 10000);
        QTRY_COMPARE(amount->property("text").toString(), shown);
        // QColor::name() gives lower-case #rrggbb, so the expected colours in the rows have to be
        // written in lower case as well.
        QCOMPARE(amount->property("color").value<QColor>().name(), colour);
    }

    // The P&L trend's lines arrive one list at a time: the chart keeps one category axis and one value
    // axis (no stack of month axes, no y-labels drawn over each other).
    void trendChartKeepsOneAxisPair()
    {
        engine().clearComponentCache();
        QQuickView view(&engine(), nullptr);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(900, 400);
        view.setSource(QUrl(QStringLiteral("qrc:/Kiravo/reports/qml/SalesTrendChart.qml")));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(QDebug::toString(view.errors())));
        QQuickItem *chart = view.rootObject();
        // Set from outside before the window is shown, because this chart is loaded alone, without
        // the page that normally sets its properties.
        chart->setProperty("mode", QStringLiteral("lines"));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Builds one line with six monthly points whose value rises by 1 from the base: a base of
        // 100 gives 100 for Jan and 105 for Jun.
        const auto line = [](const char *name, double base) {
            QVariantList points;
            for (const char *month : {"Jan", "Feb", "Mar", "Apr", "May", "Jun"})
                points << QVariantMap{{QStringLiteral("month"), QString::fromLatin1(month)}, {QStringLiteral("value"), base++}};
            return QVariantMap{{QStringLiteral("name"), QString::fromLatin1(name)}, {QStringLiteral("color"), QStringLiteral("#0E7CF4")},
                               {QStringLiteral("points"), points}};
        };
        QVariantList lines;
        // The property is set three times, with one, two and then three lines. Handing over the
        // complete list at once would not show axes piling up from one change to the next.
        for (const auto &[name, base] : {std::pair{"Sale", 100.0}, std::pair{"Expense", 40.0}, std::pair{"Profit", 60.0}}) {
            lines << line(name, base);
            chart->setProperty("lines", lines);
        }
        // The chart view: the item with a list of axes (inside the chart's loader).
        QObject *chartView = nullptr;
        const std::function<QQuickItem *(QQuickItem *)> findView = [&](QQuickItem *i) -> QQuickItem * {
            // The view is recognised by its axes property, so the test depends neither on an
            // object name nor on the class of the chart.
            if (i->metaObject()->indexOfProperty("axes") >= 0)
                return i;
            for (QQuickItem *c : i->childItems())
                if (QQuickItem *hit = findView(c))
                    return hit;
            return nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT((chartView = findView(chart)) != nullptr, 10000);
        // All three lines must have been added before the axes are counted; a count taken sooner
        // could miss an axis that the last line brings.
        QTRY_COMPARE(chartView->property("count").toInt(), 3);
        // Reads the QML list property from C++. The validity check matters, because a reference
        // that is not valid counts 0 axes and would give a misleading result.
        const QQmlListReference axes(chartView, "axes");
        QVERIFY(axes.isValid());
        int shown = 0;
        // Hidden axes are left out of the count, since they draw nothing. The two expected are the
        // months and the values.
        for (qsizetype i = 0; i < axes.count(); ++i)
            if (QObject *axis = axes.at(i); axis && axis->property("visible").toBool())
                ++shown;
        QCOMPARE(shown, 2);
    }
};

// Supplies the program's main function for this class with a QApplication. The moc file has to be
// included because a class with Q_OBJECT is declared here in a .cpp file, not in a header.
KIRAVO_TEST_MAIN(QApplication, ReportRequestsTest)
#include "tst_requests.moc"
