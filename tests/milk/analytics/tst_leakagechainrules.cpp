// The readers and rules of the leakage and chain screens, as tables: lenient and strict fields, a value
// of the wrong kind failing the whole answer, the event body the report dialog sends, the written event,
// the colour tables, the bar heights (a floor when every value is 0) and the profit pool check.

#include "TestMain.h"
#include "milk/core/BarHeights.h"
#include "milk/partners/Chains.h"
#include "milk/analytics/Leakage.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// The project's parser takes bytes, hence the QByteArray. The single-case slots below use this for
// their literals, while the table slots parse their QString cells through toUtf8().
Json parse(const char *text) { return json::parse(QByteArray(text)); }
QString dump(const Json &v) { return QString::fromStdString(v.dump()); }
using Reader = Json (*)(const Json &);
} // namespace

// Lets the function pointer type be stored in a test table column and fetched back. It has to
// stand at global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(Reader)

class LeakageChainRulesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each answer read whole: the record it gives, or "error" when one field of the wrong kind fails it.
    void readers_data()
    {
        // The function under test is itself a cell, so one slot body covers the leakage and chain
        // readers alike. The Reader(...) cast in the rows gives the cell exactly the column's
        // type, which QTest checks when a row is filled.
        QTest::addColumn<Reader>("read");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        using namespace milk;
        // The report reader fills in what is absent: scalars become 0.0 and missing lists become
        // empty ones. The event and dashboard readers differ, leaving an absent key absent.
        QTest::newRow("report: empty summary, lists absent") << Reader(leakage::readReport) << R"({})"
            << R"({"summary":{"totalDispatched":0.0,"totalDelivered":0.0,"totalReturned":0.0,"totalLeakage":0.0,"leakagePercentage":0.0},"byRoute":[],"byPartner":[]})";
        // Leniency case by case: "12.5" is read as 12.5, "lots" falls back to 0.0, the bare 3
        // among the rows is skipped, and the number 7 as a route name becomes the text "7". A row
        // without a partner name gets "-", while a missing partner type stays empty.
        QTest::newRow("report: lenient scalars, a number among the rows") << Reader(leakage::readReport)
            << R"({"summary":{"totalLeakage":"12.5","totalDelivered":"lots"},"byRoute":[3,{"routeName":7,"leakage":"2"}],"byPartner":[{}]})"
            << R"({"summary":{"totalDispatched":0.0,"totalDelivered":0.0,"totalReturned":0.0,"totalLeakage":12.5,"leakagePercentage":0.0},"byRoute":[{"routeName":"7","dispatched":0.0,"delivered":0.0,"returned":0.0,"leakage":2.0,"leakagePercentage":0.0}],"byPartner":[{"partnerName":"-","partnerType":"","leakage":0.0,"leakagePercentage":0.0}]})";
        // Leniency stops at the container: an object where the list of rows belongs fails the
        // whole report.
        QTest::newRow("report: rows not a list") << Reader(leakage::readReport) << R"({"byRoute":{}})" << "error";
        // Events are read strictly, yet a quantity may come as text: "2.5" becomes 2.5. The
        // metadata key is left out of the record, and keys the answer lacks are not added.
        QTest::newRow("events: bare list, quantity as text") << Reader(leakage::readEvents)
            << R"([{"id":"E1","quantity":"2.5","metadata":[1]}])" << R"([{"id":"E1","quantity":2.5}])";
        // The list may stand bare or under "data"; both give the same kind of bare list. An object
        // without "data" is an error, as the "rows" case further down shows.
        QTest::newRow("events: under data") << Reader(leakage::readEvents) << R"({"data":[{"productId":4}]})" << R"([{"productId":4}])";
        // Text is accepted for a quantity only when it reads as a number. The report reader would
        // turn such text into 0.0; here it fails the whole list.
        QTest::newRow("events: quantity of letters") << Reader(leakage::readEvents) << R"([{"quantity":"much"}])" << "error";
        QTest::newRow("events: numeric id") << Reader(leakage::readEvents) << R"([{"id":5}])" << "error";
        // A product id must be a JSON integer: 4 passes above, while 4.5 and the text "4" both
        // fail. The allowance for numbers sent as text does not reach ids.
        QTest::newRow("events: fractional product") << Reader(leakage::readEvents) << R"([{"productId":4.5}])" << "error";
        QTest::newRow("events: product as text") << Reader(leakage::readEvents) << R"([{"productId":"4"}])" << "error";
        // A key that does not reach the record still has its kind checked, so resolvedAt as a
        // number fails the answer although nothing would have been kept of it.
        QTest::newRow("events: unkept key of another kind") << Reader(leakage::readEvents) << R"([{"resolvedAt":3}])" << "error";
        QTest::newRow("events: neither list nor data") << Reader(leakage::readEvents) << R"({"rows":[]})" << "error";
        QTest::newRow("dashboard: empty") << Reader(leakage::readDashboard) << R"({})" << R"({})";
        // A count must be written as an integer. 3.0 parses as a floating-point number and is
        // refused, even though its value is whole.
        QTest::newRow("dashboard: alerts as 3.0") << Reader(leakage::readDashboard) << R"({"activeAlerts":3.0})" << "error";
        QTest::newRow("dashboard: alerts as text") << Reader(leakage::readDashboard) << R"({"activeAlerts":"3"})" << "error";
        // The rate is a decimal field and so accepts numeric text, unlike the alert count in the
        // two rows before it. The empty trend list is kept as an empty list, not dropped.
        QTest::newRow("dashboard: rate as text") << Reader(leakage::readDashboard) << R"({"leakageRate":"4.25","trendData":[]})"
            << R"({"leakageRate":4.25,"trendData":[]})";
        QTest::newRow("dashboard: anomaly as text") << Reader(leakage::readDashboard) << R"({"trendData":[{"isAnomaly":"true"}]})" << "error";
        // The acknowledged flag is left out of the record. The id is kept here, but writeDashboard
        // leaves it out again.
        QTest::newRow("dashboard: alert id kept, flags checked") << Reader(leakage::readDashboard)
            << R"({"recentAlerts":[{"id":"A","priority":"low","acknowledged":false}]})" << R"({"recentAlerts":[{"id":"A","priority":"low"}]})";
        // An object keyed by type becomes a list of value and key pairs, so the sequence of the
        // entries is held by the list itself. The integer 30 comes out as 30.0 because these
        // values are read as decimals.
        QTest::newRow("trends: by type in the server's order") << Reader(leakage::readTrends)
            << R"({"leakageByType":{"TRANSIT_LOSS":"120.5","RETURN_LOSS":30}})"
            << R"({"leakageByType":[{"value":120.5,"key":"TRANSIT_LOSS"},{"value":30.0,"key":"RETURN_LOSS"}]})";
        QTest::newRow("trends: insight not a text") << Reader(leakage::readTrends) << R"({"insights":["a",2]})" << "error";
        QTest::newRow("predictive: score as 72.5") << Reader(leakage::readPredictive) << R"({"riskScore":72.5})" << "error";
        // A statistics value of the wrong kind is dropped and its route kept, an exception to the
        // strictness around it. The next row shows that primaryCauses gets no such allowance: a
        // list there is an error.
        QTest::newRow("root cause: statistics as a list") << Reader(leakage::readRootCause)
            << R"({"mostAffectedRoutes":[{"entityId":"R1","statistics":[1]}]})" << R"({"mostAffectedRoutes":[{"entityId":"R1"}]})";
        QTest::newRow("root cause: causes as a list") << Reader(leakage::readRootCause) << R"({"primaryCauses":[]})" << "error";
        // The reader descends into children, so the rules for a node hold at each of the three
        // levels: "7.5" becomes 7.5 and the integer 7 becomes 7.0. The leaf gets no children key,
        // since none was given.
        QTest::newRow("hierarchy: three levels, rates as text") << Reader(chain::readHierarchy)
            << R"({"nodes":[{"partnerId":1,"commissionRate":"7.5","children":[{"partnerId":2,"commissionRate":7,"children":[{"partnerId":3}]}]}]})"
            << R"({"nodes":[{"partnerId":1,"commissionRate":7.5,"children":[{"partnerId":2,"commissionRate":7.0,"children":[{"partnerId":3}]}]}]})";
        QTest::newRow("hierarchy: partner id as text") << Reader(chain::readHierarchy) << R"({"nodes":[{"partnerId":"1"}]})" << "error";
        QTest::newRow("hierarchy: rate of letters") << Reader(chain::readHierarchy) << R"({"nodes":[{"commissionRate":"high"}]})" << "error";
        QTest::newRow("hierarchy: statistics") << Reader(chain::readHierarchy) << R"({"nodes":[],"statistics":{"totalPartners":5}})"
            << R"({"nodes":[],"statistics":{"totalPartners":5}})";
        // The map by level turns into value and key pairs, as with leakage by type. calculatedAt
        // is dropped even when it is proper text, but the next row shows its kind is still
        // checked.
        QTest::newRow("profit share: level as text, calculatedAt dropped") << Reader(chain::readProfitShare)
            << R"({"distributionByLevel":{"BOOTH":"10"},"distributions":[{"partnerId":1,"calculatedAt":"now"}]})"
            << R"({"distributionByLevel":[{"value":10.0,"key":"BOOTH"}],"distributions":[{"partnerId":1}]})";
        QTest::newRow("profit share: calculatedAt a number") << Reader(chain::readProfitShare)
            << R"({"distributions":[{"calculatedAt":5}]})" << "error";
        // When the map's values are objects, their fields are kept side by side and the map key is
        // added last under "key", instead of being wrapped in a "value".
        QTest::newRow("performance: levels by key") << Reader(chain::readPerformance)
            << R"({"performanceByLevel":{"DISTRIBUTOR":{"revenue":"5"}},"partnerMetrics":[{"isUnderperforming":true}]})"
            << R"({"performanceByLevel":[{"revenue":5.0,"key":"DISTRIBUTOR"}],"partnerMetrics":[{"isUnderperforming":true}]})";
        QTest::newRow("performance: flag as text") << Reader(chain::readPerformance)
            << R"({"partnerMetrics":[{"isUnderperforming":"yes"}]})" << "error";
    }
    // Runs once for each row of readers_data(), calling whichever reader that row carries.
    void readers()
    {
        QFETCH(Reader, read);
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QString got;
        try {
            // Only a JsonTypeError counts as the expected refusal. An exception of another type is
            // not turned into "error" and fails the test.
            got = dump(read(json::parse(given.toUtf8())));
        } catch (const JsonTypeError &) {
            got = QStringLiteral("error");
        }
        // The word "error" is not valid JSON, so it parses as discarded and is compared as it
        // stands. Valid expectations are parsed and dumped again, which gives them the same
        // spacing and number format as the result.
        QCOMPARE(got, QString::fromStdString(json::parse(expected.toUtf8()).is_discarded() ? expected.toStdString()
                                                                                               : json::parse(expected.toUtf8()).dump()));
    }

    void eventWriting()
    {
        // Goes through readEvent first because writeEvent takes the record the reader makes. The
        // metadata list has the wrong kind for an object, yet it does not fail the read.
        const Json e = milk::leakage::readEvent(parse(R"({"id":"E","createdAt":"t","eventType":"TRANSIT_LOSS","metadata":[]})"));
        const Json out = milk::leakage::writeEvent(e);
        QVERIFY(!out.contains("id") && !out.contains("createdAt") && !out.contains("metadata"));
        QCOMPARE(out["eventType"], Json("TRANSIT_LOSS"));
        // A field with no value is written as an explicit null, not left out. The contains() test
        // comes first because indexing a const Json with a missing key is not allowed.
        QVERIFY(out.contains("quantity") && out["quantity"].is_null());
    }

    // The four analyses read and written again: keys in the listed order, scalars always (null when none),
    // record lists only when held (an empty list written empty), the maps of the server restored, an
    // alert's id never written.
    void analysesWritten_data()
    {
        QTest::addColumn<Reader>("read");
        QTest::addColumn<Reader>("write");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        using namespace milk::leakage;
        // Shows the split between scalars and lists: the four scalars appear as null, while the
        // trend, risk factor and alert lists, not being held, leave no key at all.
        QTest::newRow("dashboard: empty") << Reader(readDashboard) << Reader(writeDashboard) << R"({})"
            << R"({"totalLeakageValue":null,"leakageRate":null,"activeAlerts":null,"predictedRisk":null})";
        // The input gives the alerts before the trends, and the output has them the other way
        // round, so order comes from the writer and not from the answer. The acknowledged flag is
        // gone along with the id.
        QTest::newRow("dashboard: an empty trend list, an alert") << Reader(readDashboard) << Reader(writeDashboard)
            << R"({"recentAlerts":[{"id":"A1","priority":"HIGH","title":"Loss","acknowledged":true}],"leakageRate":"4.25","trendData":[],"activeAlerts":3})"
            << R"({"totalLeakageValue":null,"leakageRate":4.25,"activeAlerts":3,"predictedRisk":null,"trendData":[],)"
               R"("recentAlerts":[{"type":null,"priority":"HIGH","title":"Loss","description":null,"entityType":null,"entityId":null,"entityName":null}]})";
        QTest::newRow("dashboard: points and factors") << Reader(readDashboard) << Reader(writeDashboard)
            << R"({"topRiskFactors":[{"incidentCount":2,"type":"ROUTE","leakageValue":"10"}],"trendData":[{"isAnomaly":true,"date":"2026-01-01"}]})"
            << R"({"totalLeakageValue":null,"leakageRate":null,"activeAlerts":null,"predictedRisk":null,)"
               R"("trendData":[{"date":"2026-01-01","value":null,"movingAverage":null,"isAnomaly":true}],)"
               R"("topRiskFactors":[{"type":"ROUTE","entityId":null,"entityName":null,"leakageValue":10.0,"leakageRate":null,"incidentCount":2}]})";
        // The value and key pairs made by readTrends are turned back into an object here. A map
        // that was absent, such as leakageByEntity, is written as null, while an absent list has
        // no key.
        QTest::newRow("trends: maps restored in the server's order") << Reader(readTrends) << Reader(writeTrends)
            << R"({"insights":["up"],"leakageByType":{"TRANSIT_LOSS":"120.5","RETURN_LOSS":30},"weeklyTrends":[]})"
            << R"({"timePeriod":null,"weeklyTrends":[],"leakageByType":{"TRANSIT_LOSS":120.5,"RETURN_LOSS":30.0},)"
               R"("leakageByEntity":null,"trendDirection":null,"insights":["up"]})";
        // Within a written record the missing recommendations list appears as null, unlike the
        // top-level lists, which are omitted when not held.
        QTest::newRow("predictive: recommendations written null") << Reader(readPredictive) << Reader(writePredictive)
            << R"({"riskScore":72,"actionableInsights":[{"title":"Check"}],"riskFactors":[{"contribution":"0.4"}]})"
            << R"({"currentRiskLevel":null,"riskScore":72,"confidenceLevel":null,)"
               R"("actionableInsights":[{"type":null,"priority":null,"title":"Check","description":null,"recommendations":null}],)"
               R"("riskFactors":[{"factor":null,"contribution":0.4,"description":null}]})";
        // The causes return to an object keyed by name, and the empty THEFT entry is written with
        // all four of its fields null. R2's statistics were a list, so the reader dropped them and
        // the writer adds no key, where R1 keeps its object.
        QTest::newRow("root cause: causes by name, statistics only when held") << Reader(readRootCause) << Reader(writeRootCause)
            << R"({"primaryCauses":{"SPILL":{"cause":"Spill","frequency":4},"THEFT":{}},"mostAffectedRoutes":[{"entityId":"R1","statistics":{"n":1}},{"entityId":"R2","statistics":[1]}],)"
               R"("recommendations":[{"title":"Seal","implementationSteps":["a","b"]}],"analysisScope":"ALL"})"
            << R"({"analysisScope":"ALL","primaryCauses":{"SPILL":{"cause":"Spill","impactValue":null,"frequency":4,"trend":null},)"
               R"("THEFT":{"cause":null,"impactValue":null,"frequency":null,"trend":null}},)"
               R"("mostAffectedRoutes":[{"entityId":"R1","entityName":null,"leakageValue":null,"leakageRate":null,"incidentCount":null,"statistics":{"n":1}},)"
               R"({"entityId":"R2","entityName":null,"leakageValue":null,"leakageRate":null,"incidentCount":null}],)"
               R"("recommendations":[{"title":"Seal","description":null,"priority":null,"expectedImpact":null,"implementationSteps":["a","b"]}]})";
        // An absent primaryCauses leaves no key, whereas an absent map in the trends is written as
        // null. The two writers must not be made to share one rule.
        QTest::newRow("root cause: empty") << Reader(readRootCause) << Reader(writeRootCause) << R"({})" << R"({"analysisScope":null})";
    }
    void analysesWritten()
    {
        QFETCH(Reader, read);
        QFETCH(Reader, write);
        QFETCH(QString, given);
        QFETCH(QString, expected);
        const Json wanted = json::parse(expected.toUtf8());
        // The parser marks bad text as discarded instead of throwing. As no row here expects an
        // error, an expectation that does not parse is a mistake in the table, and the message
        // prints it.
        QVERIFY2(!wanted.is_discarded(), qPrintable(expected));
        // The writer gets the reader's output, not the raw answer, so a row covers the pair
        // together: "4.25" has to become 4.25 on reading and stay a number on writing.
        QCOMPARE(dump(write(read(json::parse(given.toUtf8())))), dump(wanted));
    }

    // What the report dialog's fields become: the body, or the field that refuses it.
    void eventBody_data()
    {
        // The fields are mostly text, as typed. The expected cell holds either the JSON body or
        // the bare name of the refused field.
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QString>("expected");
        const QVariantMap base{{"eventType", "TRANSIT_LOSS"}, {"severity", "MEDIUM"}, {"unit", "LITERS"},
                               {"quantity", "1"}, {"description", " Spilt "}};
        // Copies the valid base and lays the given fields over it, so a refusal row differs from a
        // passing form only in the field it names. The base itself stays unchanged for the next
        // row.
        const auto with = [&](QVariantMap more) {
            QVariantMap m = base;
            for (auto it = more.begin(); it != more.end(); ++it)
                m[it.key()] = it.value();
            return m;
        };
        // The description has no key of its own in the body: trimmed from " Spilt " to "Spilt", it
        // becomes the investigation notes when no notes were given.
        QTest::newRow("defaults") << base
            << R"({"eventType":"TRANSIT_LOSS","severity":"MEDIUM","quantity":1.0,"unit":"LITERS","investigationNotes":"Spilt"})";
        // Spaces alone count as blank, since the text is trimmed before it is checked.
        QTest::newRow("blank description") << with({{"description", "   "}}) << "description";
        // The quantity must be above zero, so zero is refused just as a negative is.
        QTest::newRow("zero quantity") << with({{"quantity", "0"}}) << "quantity";
        QTest::newRow("negative quantity") << with({{"quantity", "-2"}}) << "quantity";
        QTest::newRow("letters quantity") << with({{"quantity", "abc"}}) << "quantity";
        // Ids are treated more gently than figures: "12a" is not a number and is left out without
        // refusing the form, while " 12 " is trimmed and sent as the integer 12. Notes that were
        // given take precedence over the description.
        QTest::newRow("ids and value") << with({{"quantity", "0.5"}, {"productId", "12a"}, {"batchId", " 12 "}, {"value", "250.50"},
                                                {"routeId", " R9 "}, {"investigationNotes", "Checked"}})
            << R"({"eventType":"TRANSIT_LOSS","severity":"MEDIUM","quantity":0.5,"unit":"LITERS","value":250.5,"batchId":12,"routeId":"R9","investigationNotes":"Checked"})";
        // A figure is plain digits: an exponent, a hexadecimal or "inf" is refused, naming its field, never read as a
        // number nor left out without a word.
        QTest::newRow("value of letters") << with({{"value", "lots"}}) << "value";
        QTest::newRow("negative value") << with({{"value", "-5"}}) << "value";
        QTest::newRow("hexadecimal value") << with({{"value", "0x10"}}) << "value";
        QTest::newRow("exponent quantity") << with({{"quantity", "1e5"}}) << "quantity";
        QTest::newRow("infinite quantity") << with({{"quantity", "inf"}}) << "quantity";
    }
    void eventBody()
    {
        QFETCH(QVariantMap, fields);
        QFETCH(QString, expected);
        const milk::leakage::EventForm form = milk::leakage::eventBody(fields);
        // A mismatch between outcome and table fails on either branch: an unexpected refusal
        // compares a field name with JSON text, and an unexpected body is compared with the dump
        // of a field name that did not parse.
        if (!form.failedField.isEmpty())
            QCOMPARE(form.failedField, expected);
        else
            QCOMPARE(dump(form.body), QString::fromStdString(json::parse(expected.toUtf8()).dump()));
    }

    void colours_data()
    {
        // The rule names which colour table to use, since one word may be coloured differently
        // from table to table: critical is #9C27B0 as a risk and #F44336 as a status.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("colour");
        QTest::newRow("risk critical, any case") << "risk" << "critical" << "#9C27B0";
        // A word the table does not list gets the grey #9E9E9E instead of an empty string.
        QTest::newRow("risk outside") << "risk" << "SEVERE" << "#9E9E9E";
        QTest::newRow("priority medium lower") << "priority" << "medium" << "#FF9800";
        QTest::newRow("status critical") << "status" << "Critical" << "#F44336";
        QTest::newRow("severity high") << "severity" << "HIGH" << "#FF5722";
        // The trend table compares case exactly, unlike the risk, priority, status and
        // recommendation rows, so "increasing" in small letters falls through to the grey.
        QTest::newRow("cause trend exact only") << "trend" << "increasing" << "#9E9E9E";
        QTest::newRow("cause trend") << "trend" << "DECREASING" << "#4CAF50";
        QTest::newRow("recommendation high lower") << "recommendation" << "high" << "#2196F3";
        QTest::newRow("direction") << "direction" << "STABLE" << "#2196F3";
    }
    void colours()
    {
        QFETCH(QString, rule);
        QFETCH(QString, value);
        QFETCH(QString, colour);
        QCOMPARE(milk::leakage::colour(rule, value), colour);
    }

    void barHeights_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<double>>("heights");
        // The largest value gets 150 and the others their share of it: 50 of 100 gives 75. A value
        // of 2 would give 3 and is raised to the floor of 10.
        QTest::newRow("scaled and floored") << QList<double>{100, 50, 2} << QList<double>{150, 75, 10};
        QTest::newRow("quarters") << QList<double>{10, 20, 40} << QList<double>{37.5, 75, 150};
        // With a largest value of 0 there is nothing to scale by, so each bar takes the floor. The
        // negative row ends the same way, and an empty list gives an empty list.
        QTest::newRow("all zero") << QList<double>{0, 0} << QList<double>{10, 10};
        QTest::newRow("negative only") << QList<double>{-5} << QList<double>{10};
        QTest::newRow("none") << QList<double>{} << QList<double>{};
    }
    void barHeights()
    {
        QFETCH(QList<double>, values);
        QFETCH(QList<double>, heights);
        QCOMPARE(milk::barHeights(values), heights);
    }

    void profitPool_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("pool"); // -1: refused
        QTest::newRow("whole") << "1500" << 1500.0;
        // Surrounding spaces are ignored, and a fraction is accepted.
        QTest::newRow("spaces and fraction") << " 99.5 " << 99.5;
        QTest::newRow("letters") << "abc" << -1.0;
        QTest::newRow("negative") << "-4" << -1.0;
        // "inf" is worth its own row because a C-style number parser accepts it; the pool must be
        // a finite figure.
        QTest::newRow("infinite") << "inf" << -1.0;
        QTest::newRow("empty") << "" << -1.0;
    }
    void profitPool()
    {
        QFETCH(QString, text);
        QFETCH(double, pool);
        // A refusal is an empty optional, turned into -1 for the comparison. The marker cannot
        // hide an accepted negative: were "-4" let through, the result would be -4 and the row
        // would fail.
        QCOMPARE(milk::chain::profitPool(text).value_or(-1.0), pool);
    }

    void reportRange_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("refused");
        // The range includes both ends, so a start equal to the end is a valid one-day report.
        QTest::newRow("same day") << "2026-12-01" << "2026-12-01" << false;
        QTest::newRow("in order") << "2026-11-18" << "2026-12-18" << false;
        QTest::newRow("reversed") << "2026-12-19" << "2026-12-18" << true;
        // Compared as plain text, "18/12/2026" sorts before "2026-12-18" and would seem in order.
        // The row therefore shows that the form of the date is checked, not just the sequence.
        QTest::newRow("not a date") << "18/12/2026" << "2026-12-18" << true;
    }
    void reportRange()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, refused);
        QCOMPARE(milk::leakage::rangeRefused(start, end), refused);
    }

    // The events screen's tabs and search.
    void eventsShown_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("shown");
        // Two events serve all the rows. This one has a driver but no partner; the other has its
        // status in small letters, a partner and a null route.
        const QString reported =
            R"({"status":"REPORTED","severity":"CRITICAL","eventType":"TRANSIT_LOSS","description":"Van door open","driverName":"Ramesh"})";
        const QString resolved =
            R"({"status":"resolved","severity":"LOW","partnerName":"Sharma Dairy","routeName":null})";
        QTest::newRow("all, unsearched") << resolved << "ALL"
                                         << "" << true;
        QTest::newRow("its status") << reported << "REPORTED"
                                    << "" << true;
        // Status and tab are matched without regard to case: "resolved" belongs under RESOLVED.
        QTest::newRow("a status written small") << resolved << "RESOLVED"
                                                << "" << true;
        QTest::newRow("another status") << resolved << "INVESTIGATING"
                                        << "" << false;
        // CRITICAL is a tab on severity and not on status. This event's status is REPORTED, yet it
        // shows here as well as under its own status.
        QTest::newRow("critical by severity") << reported << "CRITICAL"
                                              << "" << true;
        QTest::newRow("critical, low severity") << resolved << "CRITICAL"
                                                << "" << false;
        QTest::newRow("description, case aside") << reported << "ALL"
                                                 << "VAN" << true;
        QTest::newRow("type") << reported << "ALL"
                              << "transit" << true;
        QTest::newRow("partner") << resolved << "RESOLVED"
                                 << "sharma" << true;
        // The driver's name is in the event but is not among the searched fields, so a match there
        // alone does not show it.
        QTest::newRow("driver not searched") << reported << "ALL"
                                             << "ramesh" << false;
        // A null route must count as no text. Were it turned into the word "null", this search
        // would find the event.
        QTest::newRow("null route not searched as text") << resolved << "ALL"
                                                         << "null" << false;
        // The search alone would match "Van door open", but the event is not resolved. Both
        // conditions must hold, so a match on one does not make up for the other.
        QTest::newRow("tab and search both hold") << reported << "RESOLVED"
                                                  << "van" << false;
    }
    void eventsShown()
    {
        QFETCH(QString, event);
        QFETCH(QString, tab);
        QFETCH(QString, search);
        QFETCH(bool, shown);
        // The rule takes a QVariantMap, so the row's text goes through Qt's own JSON classes here
        // and not through the project's parser. A JSON null arrives as a null variant, which the
        // null route row depends on.
        const QVariantMap e = QJsonDocument::fromJson(event.toUtf8()).object().toVariantMap();
        QCOMPARE(milk::leakage::eventShown(e, tab, search), shown);
    }

    void nodeWriting()
    {
        // Like eventWriting(), this reads before it writes, so the writer is given the reader's
        // form of a node.
        const Json node = milk::chain::readNode(parse(R"({"partnerId":1,"parentPartnerName":"P","currentMonthRevenue":5})"));
        const Json out = milk::chain::writeNode(node);
        // The parent's name and the month's revenue are left out of the written node though the
        // answer held them. Children were never given, and no empty list is added in their place,
        // while the missing status is still written as null.
        QVERIFY(!out.contains("parentPartnerName") && !out.contains("currentMonthRevenue") && !out.contains("children"));
        QVERIFY(out.contains("status") && out["status"].is_null());
    }
};

// A QCoreApplication is enough, since the slots compare data and text and open no window. The moc
// include below is needed because the Q_OBJECT class is declared in a source file and not in a
// header.
KIRAVO_TEST_MAIN(QCoreApplication, LeakageChainRulesTest)
#include "tst_leakagechainrules.moc"
