// The rules of the milk dashboards that decide what is read, sent and drawn: the dashboard readers
// (lenient scalars, strict fields, containers of the wrong shape failing the whole answer), the request
// arguments of each fetch and of the export, the owner's fallback cards, the report readers, partner
// health, gauge geometry, compact numbers and card colours, the answers' names and codes in the language in
// force; and the comprehensive controller against the stand-in: an export writes and opens its file only on
// success, with progress only for a known length; the owner answer's every name worded in Hindi and Bengali.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Registry.h"
#include "milk/analytics/DashboardModel.h"
#include "milk/analytics/Dashboards.h"
#include "milk/analytics/ComprehensiveDashboardController.h"
#include "milk/analytics/FactoryDashboardController.h"
#include "milk/analytics/PartnerDashboardController.h"
#include "milk/analytics/PartnerPerformanceController.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/MilkDraw.h"
#include "milk/MilkScreens.h"
#include "i18n/LocalString.h"
#include "milk/core/UserAccess.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <cmath>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
// The text goes to the parser as the UTF-8 bytes of the source file, so literals with ₹ or
// Devanagari need no escaping.
Json parse(const char *text) { return json::parse(QByteArray(text)); }
// Works on text values only: get<std::string>() throws on a number or null, so a field that came
// back in the wrong type ends the test instead of being compared as some default.
QString str(const Json &j) { return QString::fromStdString(j.get<std::string>()); }
// Used on both sides of a comparison, so that spacing in a hand-written expectation does not
// matter.
QString dump(const Json &j) { return json::dumpText(j); }
// The query a request of these arguments sends, as "k=v" joined by "&".
QString queryOf(const char *operation, const Json &args)
{
    // The operation is dereferenced unchecked, so the name has to be one that milk::operation
    // knows. Latin-1 is enough, as the names are plain ASCII.
    const milk::Request r = milk::buildRequest(*milk::operation(QString::fromLatin1(operation)), args);
    QStringList out;
    // The pairs are taken in the order in which the request holds them and a repeated key stays
    // repeated, so two partners read partnerIds=7&partnerIds=9. Values are joined without
    // percent-encoding, which leaves the expected queries readable.
    for (const auto &[k, v] : r.query)
        out << k + QLatin1Char('=') + v;
    return out.join(QLatin1Char('&'));
}
} // namespace

// Qt Test runs the private slots in the order of declaration and calls a test once per row of the
// function with the same name and the suffix _data. The rows share one backend, and also
// process-wide state: the file opener of the repository, the downloads folder and the locale. A
// test that changes the opener or the locale puts it back before its first check, because a failed
// QVERIFY or QCOMPARE returns from the function at once.
class MilkDashboardTest : public QObject
{
    Q_OBJECT
    TestBackend backend;

    // A template because the two controllers share these method names, which is all it needs of
    // them. A failed check returns from this helper only, not from its caller, so the callers do
    // nothing after calling it.
    template <class C> void supersededFailure(C &c, const QString &report)
    {
        c.onInit(); // the dates, and a first load of the stand-in's answer
        // The first load has to be over before the bad answer is queued, otherwise that load could
        // receive it. The empty error message then shows that the later checks start from a good
        // state.
        QTRY_VERIFY(!c.isLoading());
        QCOMPARE(c.errorMessage(), QString());
        const QString path = QStringLiteral("distribution/reports/") + report;
        // Status 200 with a body that is no envelope makes the load fail while it is being read,
        // not at the HTTP level. The answer is slow so that the second fetch can finish before it.
        QVERIFY(backend.queueRawAnswer(path, 200, "no envelope", 1500));
        // Counted now because the load in onInit has already asked for this path; only the
        // increase by one tells that the new request has arrived.
        const qsizetype before = backend.requests(path).size();
        // A QCoro task starts running when it is called, so the request goes out here without
        // being awaited. The task is kept in order to be awaited after the later fetch.
        QCoro::Task<> superseded = c.fetch();
        // Waiting for the arrival fixes the order: without it the second fetch could reach the
        // backend first and take the slow answer, and nothing would be superseded.
        QTRY_COMPARE(backend.requests(path).size(), before + 1); // it holds the slow answer
        // The queued answer is used up, so this fetch gets the backend's regular answer and
        // becomes the latest one.
        await(c.fetch());
        QCOMPARE(c.errorMessage(), QString());
        // Only now does the first fetch run to its end and meet the unreadable body. The check
        // after it is the point of the helper: the message must still be empty although a load has
        // just failed.
        await(std::move(superseded));
        QCOMPARE(c.errorMessage(), QString());
        QVERIFY(!c.isLoading());
    }

private Q_SLOTS:
    // Runs once before the tests. The home is isolated first, so that what follows works in the
    // isolated one, and the backend has to be listening before the client is pointed at it.
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        Registry &r = Registry::instance();
        // Registered lazily, so the service is built at its first use, which comes after the
        // client has been pointed at the backend. The check keeps a registration that is already
        // there.
        if (!r.isRegistered<BaseService>())
            r.lazyPut<BaseService>([] { return new BaseService; });
        // The controllers in the tests are given only a repository, so who is signed in and which
        // store is selected is settled here, once for all of them.
        SessionManager session;
        session.saveToken(TestBackend::signInToken(QString::fromLatin1(demo::kOwnerMobile)));
        session.setSelectedStoreId(QString::fromLatin1(demo::kStoreId));
    }

    // The owner export through the controller against the stand-in: a 2xx answer is saved under
    // "Downloads" and opened; a refusal saves and opens nothing; progress is told only for an answer of
    // known length (the CSV comes compressed, without one); a format in capitals is a format, "xls" none.
    void exports_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("refusal"); // 0: the stand-in's own answer
        // An empty ending marks a row in which nothing may be saved, opened or reported.
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("progress");
        QTest::newRow("pdf") << "pdf" << 0 << ".pdf" << true;
        QTest::newRow("PDF in capitals") << "PDF" << 0 << ".pdf" << true;
        QTest::newRow("excel") << "excel" << 0 << ".xlsx" << true;
        QTest::newRow("csv, compressed") << "csv" << 0 << ".csv" << false;
        QTest::newRow("pdf 404") << "pdf" << 404 << "" << false;
        QTest::newRow("excel 500") << "excel" << 500 << "" << false;
        // The awkward refusal: the status says success and only the body says no. Saving on the
        // status alone would leave a .pdf file that contains JSON.
        QTest::newRow("pdf 200 with a JSON refusal") << "pdf" << 200 << "" << false;
        QTest::newRow("csv 200 with a JSON refusal") << "csv" << 200 << "" << false;
        // No answer is queued for this row, as the refusal is expected from the format check and
        // not from the server.
        QTest::newRow("xls") << "xls" << 0 << "" << false;
    }
    void exports()
    {
        QFETCH(QString, format);
        QFETCH(int, refusal);
        QFETCH(QString, ending);
        QFETCH(bool, progress);
        // Path segment by lower-case format, so that "PDF" queues its answer under the same path
        // as "pdf". "xls" has no entry and needs none: its refusal is 0, so the lookup is skipped.
        static const QHash<QString, QString> paths{{"pdf", "pdf"}, {"excel", "excel"}, {"csv", "csv"}};
        // With 0 nothing is queued and the backend answers by itself. With 200 the body is an
        // envelope whose status is false; with 404 or 500 it is a bare message.
        if (refusal)
            QVERIFY(backend.queueRawAnswer(QStringLiteral("distribution/dashboard/owner/export/") + paths.value(format.toLower()),
                                           refusal, refusal == 200 ? "{\"status\":false,\"message\":\"Export not allowed\"}" : "{\"message\":\"no\"}"));
        QStringList opened;
        // The opener is static and this one holds a reference to the local list. It has to be
        // taken back before the list goes out of scope, which is why no check stands between here
        // and the reset: a failing one would return with the opener still in place.
        MilkDistributionRepo::setFileOpener([&](const QString &path) { opened << path; return true; });
        // Files of earlier rows would otherwise be counted as well, and both the "no files" and
        // the "exactly one file" checks below would be about the wrong export.
        QDir(MilkDistributionRepo::downloadsFolder()).removeRecursively();
        ComprehensiveDashboardController c(std::make_shared<MilkDistributionRepo>());
        c.onInit();
        QList<double> told;
        // Values of 0 are left out, so a reset to the start does not count as progress; the list
        // stays empty unless a real share was reported.
        connect(&c, &ComprehensiveDashboardController::exportProgressChanged, &c, [&] {
            if (c.exportProgress() > 0)
                told << c.exportProgress();
        });
        const std::optional<QString> saved = await(c.exportOwner(format));
        // Reset before the first check, so that a failing row does not hand its opener to the next
        // one.
        MilkDistributionRepo::setFileOpener({});
        const QStringList files = QDir(MilkDistributionRepo::downloadsFolder()).entryList(QDir::Files);
        // Holds for success and refusal alike: a failed export must take the flag down too.
        QCOMPARE(c.isExporting(), false);
        // All three are needed: a returned path, a file on disk and a call of the opener could
        // each happen without the others, for example a partly written file left behind by a 500.
        if (ending.isEmpty()) {
            QVERIFY(!saved);
            QVERIFY2(files.isEmpty(), qPrintable(files.join(QLatin1Char(' '))));
            QVERIFY(opened.isEmpty());
            return;
        }
        QVERIFY(saved);
        // Compares the whole list, so the file was opened exactly once and under the very path
        // that the caller got back.
        QCOMPARE(opened, QStringList{*saved});
        QCOMPARE(files.size(), qsizetype(1));
        // Only the start and the end of the name are fixed; what stands between them is left open.
        QVERIFY(files[0].startsWith(QLatin1String("owner-dashboard-")) && files[0].endsWith(ending));
        QVERIFY(QFileInfo(*saved).size() > 0);
        // Checked in both directions: a PDF has to report progress, and the compressed CSV must
        // not invent any. Where there is progress, its last value has to be the full 1.0.
        QCOMPARE(!told.isEmpty(), progress);
        if (progress)
            QCOMPARE(told.last(), 1.0);
    }

    // A load that a later one superseded shows nothing of its own when it fails after the later one
    // answered (a 2xx that is no envelope): no error over the latest answer, the loading flag down.
    void aSupersededFailureShowsNothing_data()
    {
        // The value serves twice: it selects the controller and it is the last segment of the path
        // on which the bad answer is queued.
        QTest::addColumn<QString>("report");
        QTest::newRow("factory") << "factory";
        QTest::newRow("partner performance") << "partner-performance";
    }
    void aSupersededFailureShowsNothing()
    {
        QFETCH(QString, report);
        // The controller lives in this scope until the helper returns, so both of its fetches have
        // ended before it is destroyed, as long as the checks pass.
        if (report == QLatin1String("factory")) {
            FactoryDashboardController c(std::make_shared<MilkDistributionRepo>());
            supersededFailure(c, report);
        } else {
            PartnerPerformanceController c(std::make_shared<MilkDistributionRepo>());
            supersededFailure(c, report);
        }
    }

    // One owner answer read by the rules: a path into the read record and the value it holds ("absent"
    // when the key is not kept or stays absent).
    void ownerReader_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // The three rows for an empty answer show that missing parts differ: a card list becomes
        // an empty list, the gauge a full record of zeros and empty texts, the tables an empty
        // map.
        QTest::newRow("empty: no cards") << "{}" << "summary.revenueCards" << "[]";
        QTest::newRow("empty: gauge at 0") << "{}" << "charts.cashCollection" << R"({"title":"","period":"","currentValue":0.0,"targetValue":0.0,"status":"","breakdown":{}})";
        QTest::newRow("empty: tables") << "{}" << "tables" << "{}";
        // Card values are kept as text, so the number 1200 becomes "1200". The absent fields show
        // the defaults, among them the change "0" and the type "neutral".
        QTest::newRow("card value number, defaults") << R"({"summary":{"revenueCards":[{"value":1200}]}})" << "summary.revenueCards.0"
                                                      << R"({"title":"","value":"1200","change":"0","changeType":"neutral","period":"","icon":"","color":"#2196F3"})";
        // A whole number sent with a fraction keeps it, 1500.0 giving "1500.0", while 12.50 in the
        // next row loses only its trailing zero and gives "12.5".
        QTest::newRow("fraction kept as written") << R"({"summary":{"financialCards":[{"value":1500.0,"change":12.50}]}})" << "summary.financialCards.0.value" << R"("1500.0")";
        QTest::newRow("fraction shortest") << R"({"summary":{"financialCards":[{"change":12.50}]}})" << "summary.financialCards.0.change" << R"("12.5")";
        QTest::newRow("boolean as text") << R"({"summary":{"revenueCards":[{"title":true}]}})" << "summary.revenueCards.0.title" << R"("true")";
        // Real fields are lenient: text is trimmed and parsed, and a word gives 0.0 instead of
        // failing the answer.
        QTest::newRow("real from text") << R"({"charts":{"cashCollection":{"currentValue":" 85.5 "}}})" << "charts.cashCollection.currentValue" << "85.5";
        QTest::newRow("real from word") << R"({"charts":{"cashCollection":{"currentValue":"lots"}}})" << "charts.cashCollection.currentValue" << "0.0";
        // An optional real behaves differently from a plain one: "n/a" leaves the key out, where
        // the gauge's currentValue would read 0.0. A missing figure can thus be told from a true
        // zero.
        QTest::newRow("optional real: word stays absent") << R"({"charts":{"revenueTrend":{"data":[{"morningRevenue":"n/a","eveningRevenue":"40"}]}}})"
                                                          << "charts.revenueTrend.data.0" << R"({"date":"","eveningRevenue":40.0})";
        // The owner's breakdown turns each value into text, so a null is kept as the word "null"
        // and its key does not disappear.
        QTest::newRow("breakdown as texts") << R"({"charts":{"cashCollection":{"breakdown":{"collected":1500,"x":null}}}})" << "charts.cashCollection.breakdown" << R"({"collected":"1500","x":"null"})";
        // Cut, not rounded: 62.9 gives 62 where rounding would give 63.
        QTest::newRow("progress cut toward zero") << R"({"activities":{"todaySchedule":{"morningShift":{"routes":[{"progress":62.9}]}}}})"
                                                  << "activities.todaySchedule.morningShift.routes.0" << R"({"routeName":"","status":"","progress":62,"deliveries":"0/0"})";
        QTest::newRow("dismissible read and dropped") << R"({"activities":{"criticalAlerts":[{"id":7,"dismissible":true}]}})"
                                                      << "activities.criticalAlerts.0" << R"({"id":"7","type":"","title":"","message":""})";
        // Sent but empty is kept as an empty text; in the row above, where the key was not sent,
        // it is absent.
        QTest::newRow("action required kept when empty") << R"({"activities":{"criticalAlerts":[{"actionRequired":""}]}})" << "activities.criticalAlerts.0.actionRequired" << R"("")";
        QTest::newRow("heatmap not kept") << R"({"charts":{"routeEfficiency":{"data":[]}}})" << "charts.routeEfficiency" << "absent";
        QTest::newRow("metrics optional texts") << R"({"charts":{"revenueTrend":{"metrics":{"averageDaily":"₹10","bestDay":"Mon"}}}})"
                                                << "charts.revenueTrend.metrics" << R"({"averageDaily":"₹10","bestDay":"Mon"})";
    }
    void ownerReader()
    {
        QFETCH(QString, answer);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        Json at = milk::dash::ownerDashboard(json::parse(answer.toUtf8()));
        // Walks the record one step at a time. A step that reads as a number is a list index, any
        // other a key, so "summary.revenueCards.0.title" goes key, key, index, key.
        for (const QString &step : path.split(QLatin1Char('.'))) {
            bool index = false;
            const int i = step.toInt(&index);
            // A step that leads nowhere ends the test here: the row passes if it expected "absent"
            // and fails if it named a value. The index is checked against the size before it is
            // used.
            if (index ? !at.is_array() || i >= int(at.size()) : !at.contains(step.toStdString())) {
                QCOMPARE(QStringLiteral("absent"), expected);
                return;
            }
            at = index ? at[i] : at[step.toStdString()];
        }
        // The expectation is parsed and written out again, so both sides pass through the same
        // writer and only the content can differ.
        QCOMPARE(dump(at), dump(json::parse(expected.toUtf8())));
    }

    // A value of the wrong shape fails the whole owner answer.
    void ownerReaderFails_data()
    {
        // Each answer is well-formed JSON with one value of the wrong shape, so the exception
        // comes from the reader and not from parsing.
        QTest::addColumn<QString>("answer");
        QTest::newRow("summary a list") << R"({"summary":[]})";
        QTest::newRow("cards a map") << R"({"summary":{"revenueCards":{}}})";
        QTest::newRow("card a text") << R"({"summary":{"operationalCards":["x"]}})";
        // The heatmap is absent from the record that is read, yet its shape is still checked: an
        // empty list passes in ownerReader, a map here fails the answer.
        QTest::newRow("heatmap data a map, though dropped") << R"({"charts":{"routeEfficiency":{"data":{}}}})";
        QTest::newRow("heatmap day a number") << R"({"charts":{"routeEfficiency":{"data":[{"days":{"mon":3}}]}}})";
        // Progress is strict where the gauge's figures are lenient: " 85.5 " as text is read
        // there, "62" as text fails here.
        QTest::newRow("progress a text") << R"({"activities":{"todaySchedule":{"morningShift":{"routes":[{"progress":"62"}]}}}})";
        QTest::newRow("quantity a text") << R"({"activities":{"pastActivities":{"timeline":[{"activities":[{"quantity":"4"}]}]}}})";
        // The flag is dropped from the alert, but only after being read as a boolean, so "yes"
        // fails while true passes.
        QTest::newRow("dismissible a text") << R"({"activities":{"criticalAlerts":[{"dismissible":"yes"}]}})";
        QTest::newRow("tables a list") << R"({"tables":[]})";
        QTest::newRow("breakdown a list") << R"({"charts":{"cashCollection":{"breakdown":[1]}}})";
        QTest::newRow("issues a map") << R"({"activities":{"todaySchedule":{"eveningShift":{"routes":[{"issues":{}}]}}}})";
    }
    void ownerReaderFails()
    {
        QFETCH(QString, answer);
        // The type of the exception matters: any other one, or none, fails the row.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, milk::dash::ownerDashboard(json::parse(answer.toUtf8())));
    }

    void partnerReader_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // The partner answer is more forgiving than the owner's at its top level. A list stands
        // for the cards themselves, and entries that are no maps (here 3 and "x") are skipped; for
        // the owner a summary that is a list fails the answer.
        QTest::newRow("summary a list of cards, others skipped") << R"({"summary":[{"title":"A"},3,"x"]})" << "summary.summaryCards.0.title" << R"("A")";
        QTest::newRow("summary a list: one card") << R"({"summary":[{"title":"A"},3]})" << "summary.summaryCards.1" << "absent";
        QTest::newRow("summary a text") << R"({"summary":"x"})" << "summary.summaryCards" << "[]";
        // Of a list the first map is taken as the charts, and the empty map after it has no
        // effect.
        QTest::newRow("charts a list: first map") << R"({"charts":[{"stockLevels":{"title":"S"}},{}]})" << "charts.stockLevels.title" << R"("S")";
        QTest::newRow("charts a text: empty") << R"({"charts":"x"})" << "charts.deliveryPerformance.currentValue" << "0.0";
        // Kept as numbers, unlike the owner's cash breakdown, which becomes text; shareTexts adds
        // the percent signs later.
        QTest::newRow("delivery breakdown kept as sent") << R"({"charts":{"deliveryPerformance":{"breakdown":{"onTime":92,"delayed":5.5}}}})"
                                                         << "charts.deliveryPerformance.breakdown" << R"({"onTime":92,"delayed":5.5})";
        QTest::newRow("activities a number: empty") << R"({"activities":4})" << "activities" << "{}";
    }
    void partnerReader()
    {
        QFETCH(QString, answer);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        Json at = milk::dash::partnerDashboard(json::parse(answer.toUtf8()));
        // The same walk as in ownerReader: a number is an index, anything else a key, and a step
        // that leads nowhere has to be expected as "absent".
        for (const QString &step : path.split(QLatin1Char('.'))) {
            bool index = false;
            const int i = step.toInt(&index);
            if (index ? !at.is_array() || i >= int(at.size()) : !at.contains(step.toStdString())) {
                QCOMPARE(QStringLiteral("absent"), expected);
                return;
            }
            at = index ? at[i] : at[step.toStdString()];
        }
        QCOMPARE(dump(at), dump(json::parse(expected.toUtf8())));
        // Under the charts the container rules hold.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, milk::dash::partnerDashboard(parse(R"({"charts":{"stockLevels":{"data":{}}}})")));
    }

    void deliveryShares()
    {
        // The three shares are always there: "failed" was not sent and reads "0%". The figure
        // itself is not reformatted, so 5.5 gives "5.5%".
        const Json shares = milk::dash::shareTexts(parse(R"({"breakdown":{"onTime":92,"delayed":5.5}})"));
        QCOMPARE(dump(shares), dump(parse(R"({"onTime":"92%","delayed":"5.5%","failed":"0%"})")));
        // 92.0 keeps its fraction and the text "3" gets its sign just as a number would.
        QCOMPARE(dump(milk::dash::shareTexts(parse(R"({"breakdown":{"onTime":92.0,"failed":"3"}})"))),
                 dump(parse(R"({"onTime":"92.0%","delayed":"0%","failed":"3%"})")));
    }

    // The owner screen's cards when the server sent none.
    void fallbackCards_data()
    {
        QTest::addColumn<QString>("charts");
        QTest::addColumn<QString>("titles");
        // Five values joined by "|": the value, change and change type of the cash card, then the
        // values of Collected and Pending.
        QTest::addColumn<QString>("cash");
        // Without charts the current value and the target are both 0. Zero reaches a target of
        // zero, hence "positive", and the two amounts fall back to ₹0.
        QTest::newRow("only the cash three") << "{}" << "Cash Collection|Collected|Pending" << "0%|Target 0%|positive|₹0|₹0";
        // 87.6 is shown rounded as 88% and is below the target of 90, so the type is "warning".
        // The two revenue cards appear because their metrics were sent.
        QTest::newRow("all five, warning") << R"({"revenueTrend":{"metrics":{"averageDaily":"₹9","bestDay":"Mon"}},"cashCollection":{"currentValue":87.6,"targetValue":90,"breakdown":{"collected":"₹5","pending":"₹6"}}})"
                                           << "Avg Daily|Best Day|Cash Collection|Collected|Pending" << "88%|Target 90%|warning|₹5|₹6";
        QTest::newRow("at target is positive") << R"({"cashCollection":{"currentValue":90,"targetValue":90}})" << "Cash Collection|Collected|Pending" << "90%|Target 90%|positive|₹0|₹0";
    }
    void fallbackCards()
    {
        QFETCH(QString, charts);
        QFETCH(QString, titles);
        QFETCH(QString, cash);
        // Built through the reader, so the cards are made from a record with its defaults filled
        // in, as they would be from a server answer.
        const Json owner = milk::dash::ownerDashboard(Json{{"charts", json::parse(charts.toUtf8())}});
        const Json cards = milk::dash::fallbackCards(owner);
        QStringList got;
        for (const Json &c : cards)
            got << str(c["title"].get<std::string>());
        QCOMPARE(got.join(QLatin1Char('|')), titles);
        // Counted from the end, because the cash three come last whether or not the two revenue
        // cards stand before them.
        const Json &g = cards[cards.size() - 3];
        QCOMPARE(QStringList({str(g["value"]), str(g["change"]), str(g["changeType"]),
                              str(cards[cards.size() - 2]["value"]), str(cards[cards.size() - 1]["value"])})
                     .join(QLatin1Char('|')),
                 cash);
        // The average has nothing to be compared with, so its change is a dash.
        if (cards.size() == 5)
            QCOMPARE(str(cards[0]["change"]), QStringLiteral("\u2014"));
    }

    // "ALL", empty texts and empty lists are not sent; id lists repeat their key; the export sends no
    // id lists; the partner id only for a manager.
    void parameters_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("shift");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("partners");
        QTest::addColumn<bool>("manager");
        QTest::addColumn<QString>("query");
        const QStringList none;
        const QStringList two{QStringLiteral("7"), QStringLiteral("9")};
        // With both filters at "ALL" and no partners, only the store and the dates are left.
        QTest::newRow("owner, all filters off") << "getOwnerDashboard" << "ALL" << "ALL" << none << false << "storeId=s1&startDate=2026-11-18&endDate=2026-12-18";
        // One route is expected although the list set up below holds two entries; the empty one is
        // dropped.
        QTest::newRow("owner, morning distributors of two partners") << "getOwnerDashboard" << "MORNING" << "DISTRIBUTOR" << two << false
                                                               << "storeId=s1&startDate=2026-11-18&endDate=2026-12-18&shift=MORNING&partnerType=DISTRIBUTOR&partnerIds=7&partnerIds=9&routeIds=R1";
        // The comparison with "ALL" is case-sensitive, so "all" is sent like any other shift.
        QTest::newRow("owner, 'all' is a value") << "getOwnerDashboard" << "all" << "ALL" << none << false << "storeId=s1&startDate=2026-11-18&endDate=2026-12-18&shift=all";
        // The partner type and both id lists are set here but belong to the owner request, so they
        // do not appear; the partner's own id does, because the user is a manager.
        QTest::newRow("partner, a manager's pick") << "getPartnerDashboard" << "EVENING" << "BOOTH" << two << true << "storeId=s1&partnerId=5&startDate=2026-11-18&endDate=2026-12-18&shift=EVENING";
        // The id 5 is set in this row too and is left out only because the user is not a manager.
        QTest::newRow("partner, not a manager") << "getPartnerDashboard" << "ALL" << "BOOTH" << none << false << "storeId=s1&startDate=2026-11-18&endDate=2026-12-18";
        // Being a manager makes no difference to the export, so no partner id appears either.
        QTest::newRow("export, no id lists") << "exportOwnerDashboardPDF" << "MORNING" << "DISTRIBUTOR" << two << true
                                             << "storeId=s1&startDate=2026-11-18&endDate=2026-12-18&shift=MORNING&partnerType=DISTRIBUTOR";
    }
    void parameters()
    {
        QFETCH(QString, operation);
        QFETCH(QString, shift);
        QFETCH(QString, type);
        QFETCH(QStringList, partners);
        QFETCH(bool, manager);
        QFETCH(QString, query);
        milk::dash::Filters f;
        f.storeId = QStringLiteral("s1");
        f.startDate = QStringLiteral("2026-11-18");
        f.endDate = QStringLiteral("2026-12-18");
        f.shift = shift;
        f.partnerType = type;
        f.partnerIds = partners;
        // The routes follow the partners, so that "none" empties both lists. The second entry is
        // empty on purpose, to show that blanks inside a list are filtered out and not sent as
        // "routeIds=".
        f.routeIds = partners.isEmpty() ? QStringList() : QStringList{QStringLiteral("R1"), QString()};
        f.partnerId = QStringLiteral("5");
        f.managesPartners = manager;
        // Picks the builder that belongs to the operation; every name other than the two
        // dashboards counts as an export.
        const Json args = operation == QLatin1String("getOwnerDashboard")     ? milk::dash::ownerArgs(f)
                          : operation == QLatin1String("getPartnerDashboard") ? milk::dash::partnerArgs(f)
                                                                               : milk::dash::exportArgs(f);
        QCOMPARE(queryOf(operation.toLatin1().constData(), args), query);
        // Without dates no date is sent.
        f.startDate.clear();
        // With both dates cleared neither key may appear, not even with an empty value. Searching
        // for "Date" covers startDate and endDate at once.
        f.endDate.clear();
        QVERIFY(!queryOf(operation.toLatin1().constData(), milk::dash::ownerArgs(f)).contains(QLatin1String("Date")));
    }

    void formatsAndRange()
    {
        QCOMPARE(milk::dash::exportFormat(QStringLiteral("PDF")), QStringLiteral("pdf"));
        QCOMPARE(milk::dash::exportFormat(QStringLiteral("Excel")), QStringLiteral("excel"));
        // An unknown format gives an empty text, which is how a caller can tell that there is
        // nothing to export.
        QCOMPARE(milk::dash::exportFormat(QStringLiteral("xls")), QString());
        // One calendar month back: 30 February does not exist, so the start is cut to the 28th.
        // Half past midnight guards the end date: converted to UTC in a zone such as India's, it
        // would become the 29th.
        const auto [start, end] = milk::dash::defaultRange(QDateTime(QDate(2026, 3, 30), QTime(0, 30)));
        QCOMPARE(start, QStringLiteral("2026-02-28"));
        QCOMPARE(end, QStringLiteral("2026-03-30"));
    }

    // Health by on-time share and credit use, boundaries included.
    void health_data()
    {
        QTest::addColumn<double>("onTime");
        QTest::addColumn<double>("credit");
        QTest::addColumn<QString>("health");
        // The rows pin the limits. Green needs at least 95 on time and credit below 70; red is
        // below 80 on time or credit above 90; everything between is yellow. 70.0 is thus no
        // longer green, and 90.0 is not yet red.
        QTest::newRow("95 and 69.9") << 95.0 << 69.9 << "green";
        QTest::newRow("95 and 70") << 95.0 << 70.0 << "yellow";
        QTest::newRow("94.9 and 10") << 94.9 << 10.0 << "yellow";
        QTest::newRow("79.9 and 0") << 79.9 << 0.0 << "red";
        QTest::newRow("80 and 0") << 80.0 << 0.0 << "yellow";
        QTest::newRow("85 and 90") << 85.0 << 90.0 << "yellow";
        QTest::newRow("85 and 90.1") << 85.0 << 90.1 << "red";
        // High credit use alone is enough for red, even with perfect deliveries.
        QTest::newRow("100 and 95") << 100.0 << 95.0 << "red";
    }
    void health()
    {
        QFETCH(double, onTime);
        QFETCH(double, credit);
        QFETCH(QString, health);
        QCOMPARE(milk::dash::health(onTime, credit), health);
    }

    void performanceReader()
    {
        // Three entries, two rows: the text "x" is skipped, but the empty map is a partner without
        // figures and is kept. On-time is sent as "96" and read as a number, which with a credit
        // use of 10 gives green.
        const Json rows = PartnerPerformanceController::read(
            parse(R"({"partners":[{"partnerName":"A","metrics":{"onTimePercentage":"96","creditUtilization":10}},{},"x"]})"));
        QCOMPARE(int(rows.size()), 2);
        QCOMPARE(str(rows[0]["health"]), QStringLiteral("green"));
        QCOMPARE(rows[0]["onTimePercentage"].get<double>(), 96.0);
        // Without metrics: 0 on time, so red; no name is "-".
        QCOMPARE(str(rows[1]["health"]), QStringLiteral("red"));
        QCOMPARE(str(rows[1]["partnerName"]), QStringLiteral("-"));
    }

    void factoryAndPartnerReaders()
    {
        // No summary is sent, so its figures have to read 0. The lists drop entries that are no
        // maps, and a count that cannot be read ("x") becomes 0 without losing its row.
        const Json f = FactoryDashboardController::read(parse(
            R"({"routeProfitability":[{"totalQuantity":"12.5"},4],"driverAccountability":[{"delayedStops":"3"},{"delayedStops":"x"}]})"));
        QCOMPARE(f["summary"]["leakagePercentage"].get<double>(), 0.0);
        QCOMPARE(int(f["routeProfitability"].size()), 1);
        QCOMPARE(f["routeProfitability"][0]["totalQuantity"].get<double>(), 12.5);
        QCOMPARE(str(f["routeProfitability"][0]["routeName"]), QStringLiteral("-"));
        QCOMPARE(f["driverAccountability"][0]["delayedStops"].get<qint64>(), 3);
        QCOMPARE(f["driverAccountability"][1]["delayedStops"].get<qint64>(), 0);
        // The closing stock is summed over the products: 10, then 0 for "x", then 2.5 from text,
        // which makes 12.5; the bare 7 is no product and is skipped. The number of orders is taken
        // from salesToday.
        const Json p = PartnerDashboardController::read(parse(
            R"({"closingStock":[{"totalStock":10},{"totalStock":"x"},{"productName":"B","totalStock":"2.5"},7],"salesToday":{"totalQuantity":12.5,"totalOrders":3},
                "stockExpiryTomorrow":[{"expiryDate":"2026-12-19"},{}]})"));
        QCOMPARE(p["summary"]["totalClosingStock"].get<double>(), 12.5);
        QCOMPARE(p["summary"]["totalOrders"].get<qint64>(), 3);
        // What is sent as expiryDate is kept as expiryAt, with "-" when there is none.
        QCOMPARE(str(p["expiringTomorrow"][0]["expiryAt"]), QStringLiteral("2026-12-19"));
        QCOMPARE(str(p["expiringTomorrow"][1]["expiryAt"]), QStringLiteral("-"));
    }

    // The value arc sweeps value / 100 of a half turn, unclamped; the target dot sits on the dial.
    void gaugeSweeps_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("degrees");
        QTest::newRow("0") << 0.0 << 0.0;
        QTest::newRow("50") << 50.0 << 90.0;
        QTest::newRow("100") << 100.0 << 180.0;
        // Left unclamped, so 120 sweeps 1.2 × 180° = 216°, and a negative value turns the other
        // way.
        QTest::newRow("120 runs past the end") << 120.0 << 216.0;
        QTest::newRow("-10 turns back") << -10.0 << -18.0;
    }
    void gaugeSweeps()
    {
        QFETCH(double, value);
        QFETCH(double, degrees);
        // The sweep is in radians and is turned into degrees here. It is compared with a small
        // tolerance, since the conversion is not exact in floating point.
        QVERIFY(std::fabs(milk::draw::gaugeSweep(value, 100) * 180 / M_PI - degrees) < 1e-9);
        // Target 0: the left end; 50: the top; 100: the right end; 75: 45° before the right end.
        const QPointF c(100, 50);
        // The marker comes from sines and cosines, so a point such as the top would miss an exact
        // comparison by rounding.
        auto near = [](QPointF a, QPointF b) { return std::fabs(a.x() - b.x()) < 1e-9 && std::fabs(a.y() - b.y()) < 1e-9; };
        // The centre is (100, 50) and the radius 40. Screen y grows downward, so the top of the
        // dial is y = 50 - 40 = 10, and the arc runs from the left end over the top to the right
        // end.
        QVERIFY(near(milk::draw::gaugeMarker(0, 100, c, 40), QPointF(60, 50)));
        QVERIFY(near(milk::draw::gaugeMarker(50, 100, c, 40), QPointF(100, 10)));
        QVERIFY(near(milk::draw::gaugeMarker(100, 100, c, 40), QPointF(140, 50)));
        // 75 of 100 is 135° from the left end, so both offsets are 40 × √0.5, about 28.28, which
        // puts the dot near (128.28, 21.72).
        QVERIFY(near(milk::draw::gaugeMarker(75, 100, c, 40), QPointF(100 + 40 * std::sqrt(0.5), 50 - 40 * std::sqrt(0.5))));
    }

    // A dashboard answer's text as the widgets show it: fixed names by key, counts and ranges in their words,
    // codes through the tables; names, amounts and the server's own sentences as sent.
    void serverTextWordsNamesAndCodes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("shown");
        QTest::newRow("chart title") << "hi_IN" << "Revenue Trend" << "आय का रुझान";
        QTest::newRow("column") << "hi_IN" << "Delivery Rate" << "डिलीवरी दर";
        QTest::newRow("period") << "bn_IN" << "This week" << "এই সপ্তাহ";
        QTest::newRow("count active") << "hi_IN" << "3 active" << "3 सक्रिय";
        // The Bengali counting suffix is joined to the figure, so the whole phrase is worded and
        // not just the word after the number.
        QTest::newRow("count pending") << "bn_IN" << "12 pending" << "12টি বাকি";
        QTest::newRow("count in progress") << "hi_IN" << "1 in progress" << "1 चल रहे";
        // Both dates are written in the language's own form, and the word between them is
        // translated as well.
        QTest::newRow("range") << "hi_IN" << "2026-12-01 to 2026-12-30" << "01 दिस॰ 2026 से 30 दिस॰ 2026";
        QTest::newRow("best day") << "hi_IN" << "2026-12-31" << "31 दिस॰ 2026";
        QTest::newRow("status code") << "hi_IN" << "ACTIVE" << "सक्रिय";
        QTest::newRow("partner type") << "hi_IN" << "DISTRIBUTOR" << "वितरक";
        QTest::newRow("action upper") << "hi_IN" << "VIEW" << "देखें";
        QTest::newRow("english untouched") << "en_US" << "3 active" << "3 active";
        QTest::newRow("english name") << "en_US" << "Revenue Trend" << "Revenue Trend";
        QTest::newRow("partner name") << "hi_IN" << "Sharma Dairy" << "Sharma Dairy";
        QTest::newRow("word without code") << "hi_IN" << "pickup" << "pickup";
        QTest::newRow("amount") << "hi_IN" << "₹1,200.00" << "₹1,200.00";
        QTest::newRow("server sentence") << "hi_IN" << "Cash overdue" << "Cash overdue";
        // A count is recognised only when it is the whole text. Here more words follow, so the
        // sentence stays as sent instead of being half translated.
        QTest::newRow("count in a sentence") << "hi_IN" << "3 active partners" << "3 active partners";
    }
    void serverTextWordsNamesAndCodes()
    {
        QFETCH(QString, locale);
        QFETCH(QString, sent);
        QFETCH(QString, shown);
        LocalString::instance().setLocale(locale);
        const QString got = MilkScreens::serverText(sent);
        // The locale is process-wide, so English is restored before the comparison; a failing row
        // would otherwise leave its language to the tests after it.
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        QCOMPARE(got, shown);
    }

    // A partner's balance below zero is an advance in words, in every language; any other balance as sent.
    void balanceBelowZeroIsAnAdvance_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("shown");
        QTest::newRow("advance") << "en_US" << "₹-124" << "₹124 advance";
        // Only the sign is taken out; the grouping of the amount stays as the server wrote it.
        QTest::newRow("advance with grouping") << "hi_IN" << "₹-1,240" << "₹1,240 अग्रिम";
        QTest::newRow("advance in bengali") << "bn_IN" << "₹-124" << "₹124 অগ্রিম";
        QTest::newRow("owed") << "hi_IN" << "₹1,240" << "₹1,240";
        QTest::newRow("nothing owed") << "en_US" << "₹0" << "₹0";
        // Without the rupee sign it is not taken for a balance, so a negative number alone stays
        // as it is.
        QTest::newRow("not an amount") << "en_US" << "-124" << "-124";
    }
    void balanceBelowZeroIsAnAdvance()
    {
        QFETCH(QString, locale);
        QFETCH(QString, sent);
        QFETCH(QString, shown);
        LocalString::instance().setLocale(locale);
        const QString got = MilkScreens::balanceText(sent);
        // Restored before the check, for the same reason as in the test of the server texts.
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        QCOMPARE(got, shown);
    }

    // The stand-in's owner answer: every card's title, change and period, every chart's and the table's
    // title and period, every column and the table's type and status cells read otherwise in Hindi and
    // in Bengali (none is shown as the server's English).
    void ownerAnswerIsWordedInEveryLanguage()
    {
        ComprehensiveDashboardController c(std::make_shared<MilkDistributionRepo>());
        c.onInit();
        c.fetchOwnerDashboard();
        // The fetch is started without being awaited, so the test waits until the answer is held
        // before it reads any cards.
        QTRY_VERIFY(c.hasOwnerDashboard());
        QStringList sent;
        // A key that a card lacks gives an empty text, which the filter below removes.
        for (const QVariant &card : c.ownerCards())
            for (const char *k : {"title", "change", "period"})
                sent << card.toMap().value(QString::fromLatin1(k)).toString();
        const QVariantMap charts = c.ownerDashboardMap().value(QStringLiteral("charts")).toMap();
        for (const char *chart : {"revenueTrend", "demandByPartnerType", "cashCollection"})
            for (const char *k : {"title", "period"})
                sent << charts.value(QString::fromLatin1(chart)).toMap().value(QString::fromLatin1(k)).toString();
        const QVariantMap table = c.performanceTable();
        sent << table.value(QStringLiteral("title")).toString() << table.value(QStringLiteral("period")).toString();
        for (const QVariant &column : table.value(QStringLiteral("columns")).toList())
            sent << column.toString();
        // Only the type and status cells are taken: partner names stay as sent in every language
        // and would be reported as English.
        for (const QVariant &row : table.value(QStringLiteral("data")).toList())
            sent << row.toMap().value(QStringLiteral("partnerType")).toString() << row.toMap().value(QStringLiteral("status")).toString();
        // Figures ("0", "12.5%", "₹0") have no words to put in a language.
        sent.removeIf([](const QString &t) { return !t.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))); });
        // Guards against passing on nothing: if a key changed its name, the lookups would give
        // empty texts, the filter would drop them, and no text would be left to fail.
        QVERIFY2(sent.size() > 20, qPrintable(sent.join(QStringLiteral(" | "))));
        // Every text left in English is collected with its locale, so one run names them all
        // instead of stopping at the first. It also lets the locale be restored before the check.
        QStringList english;
        for (const char *locale : {"hi_IN", "bn_IN"}) {
            LocalString::instance().setLocale(QString::fromLatin1(locale));
            for (const QString &text : std::as_const(sent))
                if (MilkScreens::serverText(text) == text)
                    english << QString::fromLatin1(locale) + QStringLiteral(": ") + text;
        }
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral(" | "))));
    }

    void compactNumbersAndColours_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("compact");
        QTest::newRow("950") << 950.0 << "950";
        QTest::newRow("1500") << 1500.0 << "1.5K";
        // The fraction is shown only where it says something: 1500 gives 1.5K, but 12000 gives 12K
        // and not 12.0K.
        QTest::newRow("12000") << 12000.0 << "12K";
        QTest::newRow("123456") << 123456.0 << "123K";
        QTest::newRow("2.3M") << 2300000.0 << "2.3M";
        // 999999 rounds to 1000 thousands, which has to move up to the next unit as 1M and not
        // read 1000K.
        QTest::newRow("999999 rounds up") << 999999.0 << "1M";
        QTest::newRow("negative") << -1500.0 << "-1.5K";
        QTest::newRow("fraction") << 12.5 << "12.5";
    }
    void compactNumbersAndColours()
    {
        QFETCH(double, value);
        QFETCH(QString, compact);
        QCOMPARE(milk::draw::compact(value), compact);
        // These fixed checks do not depend on the row. An amount has two decimals and grouping,
        // and a minus goes before the rupee sign, unlike the "₹-124" form in which the server
        // sends a balance.
        QCOMPARE(milk::draw::rupees(12500), QStringLiteral("₹12,500.00"));
        QCOMPARE(milk::draw::rupees(-40), QStringLiteral("-₹40.00"));
        // Six digits get full opacity in front; eight digits already carry their alpha first and
        // keep it. Anything without a hex code, even a real colour name such as "green", falls
        // back to the default blue.
        QCOMPARE(milk::draw::cardColour(QStringLiteral("#4CAF50")), QStringLiteral("#ff4caf50"));
        QCOMPARE(milk::draw::cardColour(QStringLiteral("#804CAF50")), QStringLiteral("#804caf50"));
        QCOMPARE(milk::draw::cardColour(QStringLiteral("green")), QStringLiteral("#FF0E7CF4"));
        QCOMPARE(milk::draw::cardColour(QString()), QStringLiteral("#FF0E7CF4"));
        // The status is matched without regard to case, and one without a colour of its own gets
        // the same blue as a card, here without alpha.
        QCOMPARE(milk::draw::gaugeColour(QStringLiteral("Good")), QStringLiteral("#4CAF50"));
        QCOMPARE(milk::draw::gaugeColour(QStringLiteral("CRITICAL")), QStringLiteral("#F44336"));
        QCOMPARE(milk::draw::gaugeColour(QStringLiteral("on track")), QStringLiteral("#0E7CF4"));
    }
};

// A core application is enough, as the drawing rules tested here give only points, numbers and
// colour texts and nothing is painted. The .moc file is included because the class with Q_OBJECT
// is defined in this source and not in a header.
KIRAVO_TEST_MAIN(QCoreApplication, MilkDashboardTest)
#include "tst_milkdashboard.moc"
