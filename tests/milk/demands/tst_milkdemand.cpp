// The daily demand: the cut-off, credit, duplicate, approval and price rules as tables; the demand
// controller against the stand-in (the bodies it sends compared as JSON with their types, the partner
// scope of its list, the demand bound to the id asked for).

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/KeyedRecordModel.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "milk/MilkBindings.h"
#include "milk/core/UserAccess.h"
#include "milk/demands/Demands.h"
#include "milk/demands/Subscriptions.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using kiravo::test::TestBackend;
using kiravo::test::await;
namespace demo = kiravo::test::demo;
using namespace milk::demand;

namespace {

// Built at the first call, not during static initialisation, and then shared by every test in the
// process. What one test leaves in it would reach the next, which is why init() resets it.
TestBackend &backend()
{
    static TestBackend b;
    return b;
}

// The text is copied up to its terminating zero, so a caller may pass the constData() of a
// temporary that lives until the end of the full expression, as approvedTotals() does.
Json parsed(const char *text) { return json::parse(QByteArray(text)); }

// Call this before accessOf() and before a controller is built. The service is registered at the
// first sign-in and kept by the later ones. The token and the store id have to outlive the local
// SessionManager, which is gone when this returns.
void signIn(const char *mobile)
{
    Registry &r = Registry::instance();
    if (!r.isRegistered<BaseService>())
        r.lazyPut<BaseService>([] { return new BaseService; });
    SessionManager session;
    session.saveToken(TestBackend::signInToken(QString::fromLatin1(mobile)));
    session.setSelectedStoreId(QString::fromLatin1(demo::kStoreId));
}

// A fresh access controller of this answer (none: the stand-in's own).
UserAccessController *accessOf(const std::optional<Json> &data)
{
    // The earlier controller goes first, so that the rights of a previous sign-in cannot answer
    // for this one. The answer is queued before the new controller exists, so that no read of it
    // can get ahead of the answer.
    Registry::instance().remove<UserAccessController>(true);
    if (data)
        backend().queueAnswer("distribution/getUserAccess", 200, Json{{"status", true}, {"data", *data}});
    auto *c = Registry::instance().put(std::make_unique<UserAccessController>(), true);
    // A load that has not begun and one that has finished look the same to isLoading(). The short
    // wait lets the event loop start the read before the next line waits for its end.
    QTest::qWait(20);
    QTest::qWaitFor([c] { return !c->isLoading(); }, 10000);
    return c;
}

// The body of the newest request to this path with this method. Null comes back when there was no
// such request or it had no body text, so a comparison with an expected body then fails.
Json lastBody(const QString &path, const QString &method)
{
    const Json all = backend().requests(path);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (json::textForm((*it)["method"]) == method) {
            const QString text = (*it).contains("bodyText") && (*it)["bodyText"].is_string()
                                     ? json::qs((*it)["bodyText"].get<std::string>())
                                     : QString();
            return text.isEmpty() ? Json() : json::parse(text);
        }
    return Json();
}

// Flattens the query to sorted "key=value" strings, so that a test can look for an exact pair with
// contains() or show that a key is absent with filter(). A request without a query object gives an
// empty list.
QStringList queryOf(const Json &request)
{
    QStringList out;
    if (request.contains("query") && request["query"].is_object())
        for (const auto &[k, v] : request["query"].items())
            out << json::qs(k) + '=' + json::textForm(v);
    out.sort();
    return out;
}

} // namespace

class DemandRulesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The limit depends on shift and day. A morning closes on its own day at the configured time,
    // an evening closes the day before at 15:00, and an evening asked for on its own day is
    // measured against 18:00 instead.
    void cutoff_data()
    {
        QTest::addColumn<QString>("morning");
        QTest::addColumn<QString>("shift");
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("refusal");
        const QString passed = QStringLiteral("Demand submission cutoff has passed (%1).");
        QTest::newRow("morning today before 03:30") << "03:30" << "MORNING" << 0 << "03:29" << "";
        // The limit itself still passes: 03:30 is accepted and 03:31 is the first refused minute.
        QTest::newRow("morning today at 03:30") << "03:30" << "MORNING" << 0 << "03:30" << "";
        QTest::newRow("morning today after 03:30") << "03:30" << "MORNING" << 0 << "03:31" << passed.arg("03:30");
        // One day ahead the morning limit falls on the next day, so even 23:59 is early enough.
        QTest::newRow("morning tomorrow at 23:59") << "03:30" << "MORNING" << 1 << "23:59" << "";
        QTest::newRow("lower-case morning") << "03:30" << "morning" << 0 << "03:31" << passed.arg("03:30");
        QTest::newRow("evening tomorrow after 15:00") << "03:30" << "EVENING" << 1 << "15:01" << passed.arg("15:00");
        QTest::newRow("evening tomorrow before 15:00") << "03:30" << "EVENING" << 1 << "14:59" << "";
        QTest::newRow("evening today after 18:00") << "03:30" << "EVENING" << 0 << "18:01" << passed.arg("18:00");
        // A demand without a shift is treated like an evening on its own day.
        QTest::newRow("no shift today after 18:00") << "03:30" << "" << 0 << "18:01" << passed.arg("18:00");
        // Past days are not refused here. This rule looks at the time limit alone, so a date that
        // is already over gets the empty answer.
        QTest::newRow("yesterday") << "03:30" << "MORNING" << -1 << "23:00" << "";
        QTest::newRow("day after tomorrow") << "03:30" << "EVENING" << 2 << "23:00" << "";
        QTest::newRow("configured 04:45") << "04:45" << "MORNING" << 0 << "04:46" << passed.arg("04:45");
        QTest::newRow("configured 04:45, before") << "04:45" << "MORNING" << 0 << "04:44" << "";
        // Digits without minutes are read as the half hour, so "4" becomes 04:30 and the message
        // shows the completed time, not the typed text.
        QTest::newRow("a bare 4") << "4" << "MORNING" << 0 << "04:31" << passed.arg("04:30");
        // A setting without digits falls back to 03:30 instead of switching the check off.
        QTest::newRow("no digits") << "soon" << "MORNING" << 0 << "03:31" << passed.arg("03:30");
    }
    void cutoff()
    {
        QFETCH(QString, morning);
        QFETCH(QString, shift);
        QFETCH(int, dayOffset);
        QFETCH(QString, now);
        QFETCH(QString, refusal);
        // The day is fixed and handed to the rule together with the time, so the rows give the
        // same result whenever the tests run.
        const QDate today(2026, 5, 1);
        const QDateTime at(today, QTime::fromString(now, QStringLiteral("HH:mm")));
        Cutoffs c;
        c.morning = morning;
        // For the row without a shift the key is there with an empty text.
        const Json demand{{"date", json::ss(today.addDays(dayOffset).toString(Qt::ISODate))}, {"shift", json::ss(shift)}};
        QCOMPARE(cutoffRefusal(demand, at, c), refusal);
    }
    // The date part counts as written. Converted to local time, midnight UTC would become 30 April
    // in a zone behind UTC, and a demand for a past day is not refused. A date that cannot be read
    // gives no refusal, and a default Cutoffs stands for 03:30.
    void cutoffOfAZonedDate()
    {
        const QDateTime at(QDate(2026, 5, 1), QTime(3, 31));
        QCOMPARE(cutoffRefusal(Json{{"date", "2026-05-01T00:00:00Z"}, {"shift", "MORNING"}}, at, {}),
                 QStringLiteral("Demand submission cutoff has passed (03:30)."));
        QCOMPARE(cutoffRefusal(Json{{"date", "not a date"}, {"shift", "MORNING"}}, at, {}), QString());
    }

    void credit()
    {
        // Worth 2 × 60 + 1 × 50 = 170; the line without a price adds nothing.
        const Json lines = parsed("[{\"quantity\":2,\"unitPrice\":60},{\"quantity\":1,\"unitPrice\":50},{\"quantity\":3}]");
        // 900 + 170 = 1070 is over 1000. The message quotes the balance before the demand, not the
        // sum that broke the limit.
        QCOMPARE(creditRefusal(900, 1000, Json{{"products", lines}}),
                 QStringLiteral("Credit limit exceeded! Current: 900.00, Limit: 1000.00"));
        // 830 + 170 = 1000 reaches the limit exactly, which is allowed.
        QCOMPARE(creditRefusal(830, 1000, Json{{"products", lines}}), QString());
        QCOMPARE(creditRefusal(900, 0, Json{{"products", lines}}), QString()); // a zero limit is the form's to refuse
        // A demand that names no payment mode counts as credit, so a forgotten field leads to the
        // credit check and not past it. The mode is compared without its outer spaces and
        // regardless of case.
        QVERIFY(onCredit(Json{{"products", lines}}));
        QVERIFY(onCredit(Json{{"paymentMode", "CREDIT"}}));
        QVERIFY(!onCredit(Json{{"paymentMode", " pay_at_dispatch "}}));
        QVERIFY(!onCredit(Json{{"paymentMode", "cash"}}));
    }

    // The id is appended when the error code says duplicate and there is an id to show. A numeric
    // id is turned into text, an empty one adds no bare brackets, and another code leaves the
    // message alone even when an id came with it.
    void duplicateSuffix()
    {
        const QString m = QStringLiteral("A demand already exists");
        QCOMPARE(duplicateText(m, parsed("{\"errorCode\":\"DUPLICATE_DEMAND\",\"existingDemandId\":42}")),
                 m + QStringLiteral(" (Existing demand: 42)"));
        QCOMPARE(duplicateText(m, parsed("{\"errorCode\":\"DUPLICATE_DEMAND\",\"existingDemandId\":\"\"}")), m);
        QCOMPARE(duplicateText(m, parsed("{\"errorCode\":\"OTHER\",\"existingDemandId\":\"D1\"}")), m);
    }

    void quantityBound()
    {
        // The demand goes through readDemand() first, because the bound is checked against the
        // record form of the lines and not against the raw answer.
        const Json demand = readDemand(parsed("{\"id\":\"D1\",\"products\":[{\"productId\":3,\"variantId\":302,\"requestedQuantity\":10}]}"));
        // A line is matched by product and variant together: 12 against the 10 asked for is
        // refused, and exactly 10 passes.
        QCOMPARE(approvalBoundRefusal(demand, parsed("{\"status\":\"MODIFIED\",\"approvedQuantities\":[{\"productId\":3,\"variantId\":302,\"quantity\":12}]}")),
                 QStringLiteral("Approved quantity (12.0) cannot exceed requested quantity (10.0)"));
        QCOMPARE(approvalBoundRefusal(demand, parsed("{\"status\":\"MODIFIED\",\"approvedQuantities\":[{\"productId\":3,\"variantId\":302,\"quantity\":10}]}")),
                 QString());
        QCOMPARE(approvalBoundRefusal(demand, parsed("{\"status\":\"MODIFIED\",\"approvedQuantities\":[{\"productId\":3,\"variantId\":null,\"quantity\":99}]}")),
                 QString()); // no matching line
        // With the status APPROVED the quantities are not compared at all, so 99 against 10 goes
        // through; the bound belongs to MODIFIED.
        QCOMPARE(approvalBoundRefusal(demand, parsed("{\"status\":\"APPROVED\",\"approvedQuantities\":[{\"productId\":3,\"variantId\":302,\"quantity\":99}]}")),
                 QString());
    }

    // With a total of 250 the rows enclose the tolerance: 0.005 below passes, 0.02 below does not.
    // It is no minimum either, since 250.5 is refused as well.
    void approvalAmount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("hasTotal");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("249.995") << "249.995" << true << true;
        QTest::newRow("250") << "250" << true << true;
        QTest::newRow("249.98") << "249.98" << true << false;
        QTest::newRow("250.5") << "250.5" << true << false;
        // An empty field is refused and does not fall back to the total.
        QTest::newRow("empty") << "" << true << false;
        QTest::newRow("zero") << "0" << true << false;
        QTest::newRow("no total: any amount above 0") << "0.01" << false << true;
        QTest::newRow("no total: 0") << "0" << false << false;
    }
    void approvalAmount()
    {
        QFETCH(QString, typed);
        QFETCH(bool, hasTotal);
        QFETCH(bool, accepted);
        // Whether there is a refusal is what counts here; its wording is left open.
        QCOMPARE(amountRefusal(hasTotal ? std::optional<double>(250) : std::nullopt, typed).isEmpty(), accepted);
    }

    // The sources are tried in order: the effective price, the variant, the product. Within the
    // variant and the product, mrp stands in for a price that is missing, not for one that is 0.
    void effectivePrice_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("price");
        QTest::newRow("effective price") << QByteArray("{\"effectivePrice\":\"58.5\",\"variant\":{\"price\":54},\"product\":{\"price\":50}}") << "58.5";
        // An effective price of 0 counts as not set, so the variant's 54 is used.
        QTest::newRow("effective 0: variant") << QByteArray("{\"effectivePrice\":0,\"variant\":{\"price\":54},\"product\":{\"price\":50}}") << "54";
        QTest::newRow("variant mrp without price") << QByteArray("{\"variant\":{\"mrp\":56},\"product\":{\"price\":50}}") << "56";
        // The variant has a price, so its mrp of 100 is not looked at; that price is 0 and
        // therefore no use, and the product's 50 follows.
        QTest::newRow("variant price 0, mrp 100: product") << QByteArray("{\"variant\":{\"price\":0,\"mrp\":100},\"product\":{\"price\":50}}") << "50";
        QTest::newRow("product mrp") << QByteArray("{\"product\":{\"mrp\":45}}") << "45";
        // The product is the last source, and here a 0 is kept as a real answer. So 0 and "none"
        // are different results, and callers have to tell them apart.
        QTest::newRow("product price 0 kept") << QByteArray("{\"product\":{\"price\":0,\"mrp\":45}}") << "0";
        QTest::newRow("none") << QByteArray("{\"product\":{}}") << "none";
    }
    void effectivePrice()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, price);
        const auto p = effectiveUnitPrice(json::parse(entry));
        QCOMPARE(p ? QString::number(*p) : QStringLiteral("none"), price);
    }
    void estimatedTotalFromTheCatalogue()
    {
        // The ids come as text in one entry and as numbers in the next, and the third has its
        // product id inside "product". All three forms have to match the numeric ids of the lines.
        const Json catalogue = parsed("[{\"productId\":\"3\",\"variantId\":\"302\",\"effectivePrice\":60}, {\"productId\":3,\"variantId\":301,\"effectivePrice\":50}, {\"product\":{\"id\":9,\"price\":0}}]");
        // The catalogue's prices count, not the lines' own; lines without an entry or a price add nothing.
        const Json lines = parsed("[{\"productId\":3,\"variantId\":302,\"quantity\":2,\"unitPrice\":1}, {\"productId\":3,\"variantId\":301,\"quantity\":1}, {\"productId\":9,\"variantId\":null,\"quantity\":5}, {\"productId\":77,\"variantId\":null,\"quantity\":5}]");
        // 2 × 60 + 1 × 50 = 170. Product 9 has a price of 0 and product 77 has no entry, so their
        // five pieces each add nothing. The -1 makes a missing total fail the comparison.
        QCOMPARE(estimatedTotal(lines, catalogue).value_or(-1), 170.0);
        // When no line finds a usable price there is no total, which is not the same as a total of
        // 0.
        QVERIFY(!estimatedTotal(parsed("[{\"productId\":9,\"variantId\":null,\"quantity\":5}]"), catalogue));
        QVERIFY(!estimatedTotal(lines, Json::array()));
    }

    // A catalogue entry as the sheet's row: its key, ids, names and price; and what the search lets through.
    void catalogueRows_data()
    {
        // The row is compared as one string in the order given beside the next column. The two
        // search columns hold several searches each, separated by semicolons.
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("row");    // key|productId|variantId|name|variant|price|stock|variants|unit
        QTest::addColumn<QString>("held");   // searches the row holds
        QTest::addColumn<QString>("missed"); // searches it does not
        // The variant's name loses its outer spaces and the stock comes out of a text. "Product"
        // must not be found, because the fallback name is not searched when the product has a name
        // of its own.
        QTest::newRow("variant entry")
            << QByteArray("{\"productId\":3,\"variantId\":302,\"effectivePrice\":60,\"stockQuantity\":\"12.5\","
                          "\"product\":{\"id\":3,\"name\":\"Toned Milk\",\"haveVariant\":true,\"variants\":[{},{}]},"
                          "\"variant\":{\"id\":302,\"name\":\" 1 L \"}}")
            << "3_302|3|302|Toned Milk|1 L|60|12.5|2|" << "toned;MILK;1 l;302;3" << "curd;303;Product";
        // The entry has no variantId, so the id is taken from the variant itself. The product's
        // price of 0 is shown as 0 and not as a missing price.
        QTest::newRow("no variant, variant id from the variant")
            << QByteArray("{\"productId\":\"7\",\"product\":{\"id\":7,\"name\":\"Paneer\",\"price\":0},"
                          "\"variant\":{\"id\":71}}")
            << "7_71|7|71|Paneer||0|0|0|" << "pan;71" << "72";
        // Without a variant the key ends in 0 while variantId stays null, so the key is still a
        // complete text. The key is not searched: "0" finds nothing. A blank search matches the
        // row.
        QTest::newRow("nameless product: its fallback name")
            << QByteArray("{\"productId\":9,\"variant\":null,\"product\":{\"id\":9}}")
            << "9_0|9|null|||none|0|0|" << "product 9;9;  " << "milk;0";
        // The unit a new line starts at: the product's own, its variant's first.
        QTest::newRow("kept by the litre")
            << QByteArray("{\"productId\":5,\"product\":{\"id\":5,\"name\":\"Full Cream\",\"unitId\":\"4\",\"unitName\":\"LTR\","
                          "\"unitDetail\":{\"id\":\"4\",\"unit_name\":\"LTR\",\"unit\":1,\"category\":\"volume\"}}}")
            << "5_0|5|null|Full Cream||none|0|0|L" << "cream" << "kg";
        // The unit's category and amount come in another case and as text here ("Weight", "1"),
        // and are still understood. Units are not part of the search, so "ltr" finds nothing.
        QTest::newRow("the variant's unit over the product's")
            << QByteArray("{\"productId\":6,\"variantId\":61,\"product\":{\"id\":6,\"name\":\"Ghee\",\"haveVariant\":true,"
                          "\"unitDetail\":{\"id\":\"4\",\"unit_name\":\"LTR\",\"unit\":1,\"category\":\"volume\"}},"
                          "\"variant\":{\"id\":61,\"name\":\"Tin\",\"unitDetails\":{\"id\":\"1\",\"unit_name\":\"KG\",\"unit\":\"1\",\"category\":\"Weight\"}}}")
            << "6_61|6|61|Ghee|Tin|none|0|0|KG" << "tin" << "ltr";
        QTest::newRow("packs by the piece")
            << QByteArray("{\"productId\":3,\"variantId\":301,\"product\":{\"id\":3,\"name\":\"Toned Milk\"},"
                          "\"variant\":{\"id\":301,\"name\":\"500 ml\",\"unitDetails\":{\"id\":\"3\",\"unit_name\":\"PCS\",\"unit\":1,\"category\":\"count\"}}}")
            << "3_301|3|301|Toned Milk|500 ml|none|0|0|PCS" << "500" << "1 l";
        QTest::newRow("a part of a measure, and a store's own unit, by their names")
            << QByteArray("{\"productId\":8,\"product\":{\"id\":8,\"name\":\"Curd\",\"unitDetail\":{\"id\":\"5\",\"unit_name\":\" ML \","
                          "\"unit\":0.001,\"category\":\"volume\"}}}")
            << "8_0|8|null|Curd||none|0|0|ML" << "curd" << "milk";
        QTest::newRow("a unit by its name only")
            << QByteArray("{\"productId\":4,\"product\":{\"id\":4,\"name\":\"Paneer\",\"unitName\":\"Box\",\"unitDetail\":null}}")
            << "4_0|4|null|Paneer||none|0|0|Box" << "pan" << "box";
    }
    void catalogueRows()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, row);
        QFETCH(QString, held);
        QFETCH(QString, missed);
        const QVariantMap r = catalogueRow(json::parse(entry));
        const auto shown = [&r](const char *key) {
            const QVariant v = r.value(QString::fromLatin1(key));
            // Null is spelled out, so that a null variantId cannot pass for an empty text in the
            // joined row.
            return v.isNull() ? QStringLiteral("null") : v.toString();
        };
        const QVariant price = r.value(QStringLiteral("price"));
        const QStringList got{shown("key"), shown("productId"), shown("variantId"), shown("productName"),
                              shown("variantName"), price.isNull() ? QStringLiteral("none") : price.toString(),
                              shown("stockQuantity"), shown("variantCount"), shown("unit")};
        QCOMPARE(got.join(QLatin1Char('|')), row);
        // The name a nameless product is shown by is handed to the search, so that what can be
        // read on the screen can also be found.
        const QString fallback = QStringLiteral("Product %1").arg(r.value(QStringLiteral("productId")).toLongLong());
        // Splitting does not trim, so the search of two blanks reaches rowHolds() unchanged.
        for (const QString &q : held.split(QLatin1Char(';')))
            QVERIFY2(rowHolds(r, q, fallback), qPrintable(q));
        for (const QString &q : missed.split(QLatin1Char(';')))
            QVERIFY2(!rowHolds(r, q, fallback), qPrintable(q));
    }

    // One record with many irregular fields. The reader is lenient with most of them, leaving null
    // or a fallback, but it is strict about the type of the demand's id.
    void records()
    {
        const Json d = readDemand(parsed("{\"id\":\"D1\",\"partnerId\":1,\"partner\":{\"id\":1},\"products\":[ {\"productId\":3,\"product\":{\"name\":\"Toned Milk\"},\"productName\":\"x\",\"requestedQuantity\":\"12.5\",\"quantity\":10,\"approvedQuantity\":0}, {\"productId\":\"5\",\"quantity\":7}],\"metadata\":{\"paymentMode\":\" pay_at_dispatch \"},\"totalQuantity\":\"abc\",\"estimatedTotal\":250, \"approval\":{\"approver\":{\"name\":\"Owner\"}}}"));
        // The partner is there but has no name, so the fixed placeholder is used instead of null.
        QCOMPARE(d["partnerName"], Json("NA OR DELETED"));
        // The name inside "product" wins over the line's own "x".
        QCOMPARE(d["products"][0]["productName"], Json("Toned Milk"));
        // The requested quantity wins over "quantity" (12.5, not 10) and is turned from text into
        // a number.
        QCOMPARE(d["products"][0]["quantity"], Json(12.5));
        QVERIFY(d["products"][1]["productId"].is_null() && d["products"][1]["quantity"].is_null()); // read stopped at the bad key
        // The payment mode is lifted out of the metadata to the top of the record, trimmed but
        // with its case kept. onCredit() copes with that case.
        QCOMPARE(d["paymentMode"], Json("pay_at_dispatch"));
        // A total that is no number becomes null and does not spoil the rest of the record.
        QVERIFY(d["totalQuantity"].is_null());
        QCOMPARE(d["estimatedTotal"], Json(250.0));
        QCOMPARE(d["approval"]["approvedBy"], Json("Owner"));
        QVERIFY(d["totalApprovedQuantity"].is_null());
        // A line with just "quantity" uses it as the requested quantity too and is written back
        // with both. The fields it lacks are written as null, not left out.
        QCOMPARE(lineToJson(readLine(parsed("{\"productId\":3,\"quantity\":7}"))),
                 parsed("{\"productId\":3,\"variantId\":null,\"requestedQuantity\":7.0,\"quantity\":7.0,\"unit\":null,\"unitPrice\":null,\"lineTotal\":null}"));
        // A demand's id must be text; a number throws. Subscriptions are the other way round.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, readDemand(parsed("{\"id\":5}")));
    }

    // A card's amount once approved: the approved quantities at the lines' prices (12 L of 15 at ₹54: ₹648,
    // not the asked ₹810); none before an approval or with an approved line without a price.
    void approvedTotals_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("total");
        QTest::newRow("approved less") << QByteArray(R"([{"productId":3,"requestedQuantity":15,"approvedQuantity":12,"unitPrice":54}])") << "648";
        // 1.5 × 56 + 1 × 58 = 84 + 58 = 142; a price given as text counts like a number.
        QTest::newRow("two lines") << QByteArray(R"([{"productId":3,"requestedQuantity":2,"approvedQuantity":1.5,"unitPrice":56}, {"productId":4,"requestedQuantity":1,"approvedQuantity":1,"unitPrice":"58"}])") << "142";
        // An approved quantity of 0 is an approval that adds nothing, not a missing one, so the
        // second line's 58 remains.
        QTest::newRow("one line cut to 0") << QByteArray(R"([{"productId":3,"requestedQuantity":2,"approvedQuantity":0,"unitPrice":56}, {"productId":4,"requestedQuantity":1,"approvedQuantity":1,"unitPrice":58}])") << "58";
        QTest::newRow("not approved") << QByteArray(R"([{"productId":3,"requestedQuantity":15,"unitPrice":54}])") << "none";
        QTest::newRow("no price") << QByteArray(R"([{"productId":3,"requestedQuantity":15,"approvedQuantity":12}])") << "none";
    }
    void approvedTotals()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, total);
        // The estimated total of 810 is always in the record, so a reader that fell back to it
        // would show up in the rows that expect 648 or none.
        const Json d = readDemand(parsed(QByteArray("{\"id\":\"D1\",\"estimatedTotal\":810,\"products\":" + lines + "}").constData()));
        QCOMPARE(d["approvedTotal"].is_null() ? QStringLiteral("none") : QString::number(d["approvedTotal"].get<double>()), total);
    }

    // The second argument adds CANCELLED for a rejected demand and for a status the table does not
    // know. It opens nothing for APPROVED or FULFILLED, so these stay final here whoever asks.
    void transitions()
    {
        QCOMPARE(statusTransitions("CREATED", false), QStringList({"READY_FOR_APPROVAL", "CANCELLED"}));
        QCOMPARE(statusTransitions("REJECTED", false), QStringList());
        QCOMPARE(statusTransitions("REJECTED", true), QStringList({"CANCELLED"}));
        QCOMPARE(statusTransitions("APPROVED", true), QStringList());
        QCOMPARE(statusTransitions("SOMETHING", true), QStringList({"CANCELLED"}));
        QCOMPARE(statusTransitions("FULFILLED", true), QStringList()); // delivered and paid
    }
};

// The subscription record and its create and activation rules.
class SubscriptionRulesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // prepareCreate() returns the refusal and also changes the body it is given: a day field that
    // does not belong to the frequency is removed, so that it is not sent.
    void createBody_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("sent"); // the body after the check; empty when refused
        const QString today = QStringLiteral("2026-12-18");
        // Puts the fixed start date in front of the fields of the row and closes the object, so
        // the rows need to spell out a start only where it matters.
        auto b = [&](const char *rest) { return QStringLiteral("{\"startDate\":\"%1\",%2}").arg(today, QLatin1String(rest)); };
        QTest::newRow("weekly drops the month day") << b("\"frequency\":\"WEEKLY\",\"dayOfWeek\":3,\"dayOfMonth\":9") << ""
                                                   << b("\"frequency\":\"WEEKLY\",\"dayOfWeek\":3");
        // A null day counts as a missing one.
        QTest::newRow("weekly without a day") << b("\"frequency\":\"WEEKLY\",\"dayOfWeek\":null")
                                              << "dayOfWeek is required for WEEKLY subscriptions" << "";
        QTest::newRow("daily drops both days") << b("\"frequency\":\"DAILY\",\"dayOfWeek\":3,\"dayOfMonth\":9") << ""
                                               << b("\"frequency\":\"DAILY\"");
        // 0 is a given day outside the range, so it gets the range message and not the "required"
        // one of the row without a day.
        QTest::newRow("monthly 0") << b("\"frequency\":\"MONTHLY\",\"dayOfMonth\":0") << "dayOfMonth must be between 1 and 31" << "";
        QTest::newRow("monthly 32") << b("\"frequency\":\"MONTHLY\",\"dayOfMonth\":32") << "dayOfMonth must be between 1 and 31" << "";
        QTest::newRow("monthly without a day") << b("\"frequency\":\"MONTHLY\"") << "dayOfMonth is required for MONTHLY subscriptions" << "";
        QTest::newRow("yesterday") << "{\"frequency\":\"DAILY\",\"startDate\":\"2026-12-17\"}" << "Start date cannot be in the past" << "";
        // A subscription of a single day is allowed: the end may equal the start, although the
        // message for an earlier end speaks of "after".
        QTest::newRow("end on the start") << b("\"frequency\":\"DAILY\",\"endDate\":\"2026-12-18\"") << ""
                                          << b("\"frequency\":\"DAILY\",\"endDate\":\"2026-12-18\"");
        QTest::newRow("end before the start") << "{\"frequency\":\"DAILY\",\"startDate\":\"2026-12-20\",\"endDate\":\"2026-12-19\"}"
                                              << "End date must be after start date" << "";
        QTest::newRow("unreadable start") << "{\"frequency\":\"DAILY\",\"startDate\":\"soon\"}"
                                          << "Error: the start date cannot be read" << "";
    }
    void createBody()
    {
        QFETCH(QString, body);
        QFETCH(QString, refusal);
        QFETCH(QString, sent);
        Json j = parsed(body.toUtf8().constData());
        // Today is passed in as 18 December 2026, so 17 December is the latest start that is
        // refused. The body is checked after this call because the call alters it.
        QCOMPARE(milk::subscription::prepareCreate(j, QDate(2026, 12, 18)), refusal);
        // Both sides are parsed again into the plain nlohmann type, which sorts the keys of an
        // object, so the order of the fields does not decide the result.
        if (!sent.isEmpty())
            QCOMPARE(nlohmann::json::parse(j.dump()), nlohmann::json::parse(sent.toStdString()));
    }

    // The end date counts as over on the day itself: at 10:00 on 18 December an end of 18 December
    // is refused and 19 December is accepted.
    void activation_data()
    {
        QTest::addColumn<QString>("endDate");
        QTest::addColumn<bool>("refused");
        QTest::newRow("none") << "" << false;
        QTest::newRow("yesterday") << "2026-12-17" << true;
        QTest::newRow("today") << "2026-12-18" << true;
        QTest::newRow("tomorrow") << "2026-12-19" << false;
    }
    void activation()
    {
        QFETCH(QString, endDate);
        QFETCH(bool, refused);
        // The row without an end has the key with null in it, so an explicit null has to mean
        // open-ended.
        const Json s = endDate.isEmpty() ? Json{{"endDate", nullptr}} : Json{{"endDate", json::ss(endDate)}};
        const QString r = milk::subscription::activationRefusal(s, QDateTime(QDate(2026, 12, 18), QTime(10, 0)));
        QCOMPARE(r, refused ? QStringLiteral("Cannot activate expired subscription. End date: ") + endDate : QString());
    }

    void records()
    {
        using milk::subscription::readSubscription;
        QCOMPARE(readSubscription(parsed("{\"id\":4,\"quantity\":\"2.5\"}"))["quantity"], Json(2.5));
        const Json three = readSubscription(parsed("{\"id\":4,\"quantity\":3}"))["quantity"];
        // The library finds the integer 3 equal to 3.0, so a plain comparison would not notice if
        // the quantity stayed an integer. The type is therefore asked for separately.
        QVERIFY(three.is_number_float() && three.get<double>() == 3.0);
        QVERIFY(readSubscription(parsed("{\"id\":4}"))["quantity"].is_null());
        // Here the id must be a number and text throws, the reverse of a demand's id.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, readSubscription(parsed("{\"id\":\"4\"}")));
        // A missing quantity is null, but an unreadable one throws; a demand's unreadable total
        // becomes null instead.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, readSubscription(parsed("{\"id\":4,\"quantity\":\"lots\"}")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, readSubscription(parsed("{\"id\":4,\"createdAt\":5}")));
        // Numbered as in Qt, with Sunday as 7. A number past the week gives an empty name.
        QCOMPARE(milk::subscription::weekdayName(7), QStringLiteral("Sunday"));
        QCOMPARE(milk::subscription::weekdayName(8), QString());
    }
};

// Each test signs in, sets up the access record and then builds its own controller. That order
// matters because the controller takes its rights from the registered access controller.
class DemandControllerTest : public QObject
{
    Q_OBJECT
    QString tomorrow() const { return QDate::currentDate().addDays(1).toString(Qt::ISODate); }
    // The body the form would build: 2 × 60 + 1 × 50 = 170. Without a mode the paymentMode key is
    // left out, which makes it a credit demand. With MORNING it is for tomorrow's morning, which
    // is open at whatever hour the tests run.
    Json createBody(const char *shift, const char *mode) const
    {
        Json body{{"partnerId", 1},
                  {"date", json::ss(tomorrow())},
                  {"shift", shift},
                  {"sourceType", "MANUAL"},
                  {"notes", nullptr},
                  {"products", parsed("[{\"productId\":3,\"variantId\":302,\"requestedQuantity\":2.0,\"quantity\":2.0,\"unit\":\"L\",\"unitPrice\":60.0,\"lineTotal\":null}, {\"productId\":3,\"variantId\":301,\"requestedQuantity\":1.0,\"quantity\":1.0,\"unit\":\"L\",\"unitPrice\":50.0,\"lineTotal\":null}]")}};
        if (mode)
            body["paymentMode"] = mode;
        return body;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes before anything is saved, since signIn() stores a token and a store id.
        kiravo::test::isolateHome();
        QVERIFY(backend().start());
        backend().pointClientHere();
    }
    void init()
    {
        // Runs before each test and before each row of a table. Several tests expect their first
        // demand to be D0001 and the request log to start empty, so they depend on this reset.
        QVERIFY(backend().reset());
        Registry::instance().remove<DemandController>(true);
    }

    // The rights the screens bind to follow the access record: a controller built while the record of an agent
    // (a new sign-in) still loads tells when it arrives.
    void rightsFollowTheAccessRecord()
    {
        signIn("9876543217");
        // accessOf() cannot be used here: it waits until the record is loaded, and the controller
        // has to be built before that.
        Registry::instance().remove<UserAccessController>(true);
        auto *access = Registry::instance().put(std::make_unique<UserAccessController>(), true);
        DemandController c;
        // The spy is in place before the event loop runs again, so the announcement cannot be
        // missed.
        QSignalSpy told(&c, SIGNAL(accessChanged()));
        // Until the record arrives, the right is withheld and not assumed.
        QCOMPARE(c.property("mayCreate").toBool(), false);
        // This wait also runs the event loop, which lets the answer arrive.
        QTRY_VERIFY_WITH_TIMEOUT(access->userAccess().partnerId.has_value(), 10000);
        QVERIFY(told.count() > 0);
        QCOMPARE(c.property("mayCreate").toBool(), true);
        QCOMPARE(c.property("mayViewAll").toBool(), false);
        QCOMPARE(c.property("mayApprove").toBool(), false);
    }

    // The owner raises a demand for partner 1 (limit 1000, balance 900): on credit it is refused before
    // anything is sent; paid at dispatch it goes with the body as built; a second for the day is a 409.
    void createEditApproveBodies()
    {
        signIn(demo::kOwnerMobile);
        accessOf(std::nullopt);
        DemandController c;
        // Without a payment mode it is on credit: 900 + 170 = 1070 against the limit of 1000.
        QVERIFY(!await(c.createDemand(createBody("MORNING", nullptr))));
        QVERIFY(backend().requests("distribution/demands").empty());
        // The refusal leaves the figures it was based on in credit(), where the form can show
        // them.
        QCOMPARE(c.credit().value("currentBalance").toDouble(), 900.0);
        QVERIFY(c.credit().value("isCreditLimitExceeded").toBool());

        // The same lines pass when paid at dispatch, because the limit applies to credit demands
        // alone.
        QVERIFY(await(c.createDemand(createBody("MORNING", "PAY_AT_DISPATCH"))));
        QCOMPARE(lastBody("distribution/demands", "POST"), createBody("MORNING", "PAY_AT_DISPATCH"));
        QVERIFY(!await(c.createDemand(createBody("MORNING", "PAY_AT_DISPATCH"))));
        QCOMPARE(c.errorMessage(), QStringLiteral("A demand already exists for this partner, date and shift (Existing demand: D0001)"));

        // Edit: the body the form sends goes as it is, paymentMode kept.
        QVERIFY(await(c.getDemandById("D0001")));
        Json edit = createBody("MORNING", "PAY_AT_DISPATCH");
        edit["notes"] = "ring twice";
        QVERIFY(await(c.updateDemand("D0001", edit)));
        QCOMPARE(lastBody("distribution/demands/D0001", "PUT"), edit);

        // The open demand has to be the one named; aFailedLoadHoldsNoEarlierDemand() covers the
        // refusal otherwise. Afterwards selected() holds the new status without another explicit
        // load.
        QVERIFY(await(c.submitDemand("D0001")));
        QCOMPARE(json::textForm((*c.selected()->record())["status"]), QStringLiteral("READY_FOR_APPROVAL"));
        // 1.5 of the 2 asked for and 1 of 1, so both lines keep within the approval bound, and
        // together they make the 2.5 checked below.
        const Json modified = parsed("{\"status\":\"MODIFIED\",\"approvedQuantities\":[{\"productId\":3,\"variantId\":302,\"quantity\":1.5,\"unit\":\"L\"}, {\"productId\":3,\"variantId\":301,\"quantity\":1.0,\"unit\":\"L\"}]}");
        QVERIFY(await(c.approveDemand("D0001", modified)));
        QCOMPARE(lastBody("distribution/demands/D0001/approve", "PUT"), modified);
        QCOMPARE(json::textForm((*c.selected()->record())["status"]), QStringLiteral("APPROVED"));
        QCOMPARE((*c.selected()->record())["totalApprovedQuantity"], Json(2.5));
    }

    // A failed credit read is no check: the credit demand is refused, nothing of another partner used.
    void unreadableCreditRefuses()
    {
        signIn(demo::kOwnerMobile);
        accessOf(std::nullopt);
        DemandController c;
        QVERIFY(backend().queueAnswer("distribution/partners/1/credit", 500, Json{{"status", false}, {"message", "down"}}));
        QVERIFY(!await(c.createDemand(createBody("EVENING", nullptr))));
        QVERIFY(!c.credit().value("available").toBool());
        QVERIFY(backend().requests("distribution/demands").empty());
    }

    void creditPercentages_data()
    {
        // Near begins above 80 %, not at it: 800 of 1000 is not near and 850 is. Exceeded is
        // already set at exactly 100 %, while creditRefusal() still lets a demand reach the limit
        // exactly. At 100 % both flags are up.
        QTest::addColumn<double>("balance");
        QTest::addColumn<bool>("near");
        QTest::addColumn<bool>("exceeded");
        QTest::newRow("85 %") << 850.0 << true << false;
        QTest::newRow("100 %") << 1000.0 << true << true;
        QTest::newRow("80 %") << 800.0 << false << false;
    }
    void creditPercentages()
    {
        QFETCH(double, balance);
        QFETCH(bool, near);
        QFETCH(bool, exceeded);
        signIn(demo::kOwnerMobile);
        accessOf(std::nullopt);
        DemandController c;
        // The queued path and the partner id loaded next must both say 4, or the balance of the
        // row would not be used.
        QVERIFY(backend().queueAnswer("distribution/partners/4/credit", 200,
                                      Json{{"status", true}, {"data", {{"creditLimit", 1000}, {"currentBalance", balance}}}}));
        QVERIFY(await(c.loadPartnerCreditInfo(4)));
        QCOMPARE(c.credit().value("isNearCreditLimit").toBool(), near);
        QCOMPARE(c.credit().value("isCreditLimitExceeded").toBool(), exceeded);
    }

    void partnerScope_data()
    {
        QTest::addColumn<QByteArray>("access");
        QTest::addColumn<QString>("partnerQuery");
        QTest::addColumn<QString>("error");
        // The record has a partner id too, but the right to view everything wins and no partnerId
        // is sent.
        QTest::newRow("view all") << QByteArray("{\"accessLevel\":\"FACTORY_OWNER\",\"partnerId\":12,\"permissions\":{\"canViewAllDemands\":true}}")
                                  << "" << "";
        QTest::newRow("partner 12") << QByteArray("{\"accessLevel\":\"DISTRIBUTOR\",\"partnerId\":12,\"permissions\":{\"canCreateDemands\":true}}")
                                    << "partnerId=12" << "";
        QTest::newRow("no partner id") << QByteArray("{\"accessLevel\":\"DISTRIBUTOR\",\"permissions\":{\"canCreateDemands\":true}}")
                                       << "none" << "Partner ID not found for current user";
    }
    void partnerScope()
    {
        QFETCH(QByteArray, access);
        QFETCH(QString, partnerQuery);
        QFETCH(QString, error);
        signIn(demo::kOwnerMobile);
        accessOf(json::parse(access));
        DemandController c;
        // ALL stands for no filter and must not go out as a status. The start date is set although
        // a named date filter is active, to show that the named filter suppresses it.
        c.setStatusFilter(QStringLiteral("ALL"));
        c.setDateFilter(QStringLiteral("tomorrow"));
        c.setDateFrom(QStringLiteral("2026-01-01"));
        await(c.getDemands(true));
        QCOMPARE(c.list()->error(), error);
        const Json lists = backend().requests("distribution/demands");
        const Json summaries = backend().requests("distribution/demands/summary");
        // Without a partner id the controller must ask nothing: a request without partnerId would
        // be one for everybody's demands.
        if (partnerQuery == QLatin1String("none")) {
            QVERIFY(lists.empty() && summaries.empty()); // nothing asked: no list of every partner
            return;
        }
        // One list and one summary request, so setting the three filters above cost no request of
        // its own.
        QCOMPARE(lists.size(), size_t(1));
        QCOMPARE(summaries.size(), size_t(1));
        // List and summary must carry the same scope and filters, or the figures would not belong
        // to the rows shown beneath them.
        for (const Json &r : {lists[0], summaries[0]}) {
            const QStringList q = queryOf(r);
            QCOMPARE(q.filter(QStringLiteral("partnerId=")).join(','), partnerQuery);
            QVERIFY(q.contains(QStringLiteral("dateFilter=tomorrow")) && q.filter(QStringLiteral("dateFrom")).isEmpty());
            QVERIFY(q.filter(QStringLiteral("status=")).isEmpty());
        }
        QVERIFY(queryOf(lists[0]).contains(QStringLiteral("page=1")) && queryOf(lists[0]).contains(QStringLiteral("limit=20")));
    }

    // The form's save reads the partner's credit once: its own check and the creation's use the same read.
    void oneCreditReadPerSave()
    {
        signIn(demo::kOwnerMobile);
        accessOf(std::nullopt);
        DemandController c;
        QVERIFY(!await(c.createFromForm(createBody("MORNING", nullptr)))); // 900 + 170 over the limit of 1000
        // The refusal came from the form's own check or from the creation's, and either way there
        // was a single read behind it.
        QCOMPARE(backend().requests("distribution/partners/1/credit").size(), size_t(1));
        QVERIFY(c.credit().value("isCreditLimitExceeded").toBool());
        QVERIFY(backend().requests("distribution/demands").empty());
        // A direct creation still reads for itself.
        QVERIFY(!await(c.createDemand(createBody("MORNING", nullptr))));
        QCOMPARE(backend().requests("distribution/partners/1/credit").size(), size_t(2));
    }

    // A status change the server confirms without words says "Demand status updated successfully" (the list
    // adds its own "Success" snackbar).
    void statusChangeSaysItsOwn()
    {
        signIn(demo::kOwnerMobile);
        accessOf(std::nullopt);
        DemandController c;
        QVERIFY(await(c.createDemand(createBody("MORNING", "PAY_AT_DISPATCH"))));
        await(c.getDemands(true));
        QObject listener; // a window listening, so the toast is raised
        // Created after the demand, so the toast of the creation is not among those counted.
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        connect(&ToastBus::instance(), &ToastBus::toastRequested, &listener, [] {});
        // Without a message of the server's own, the controller's text stands.
        QVERIFY(backend().queueAnswer("distribution/demands/D0001/cancel", 200, Json{{"status", true}, {"data", nullptr}}, 0, "PUT"));
        QVERIFY(await(c.changeDemandStatus("D0001", "CANCELLED")));
        QVERIFY(!toasts.isEmpty());
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("Demand status updated successfully"));
    }

    // Per-status figures: the summary's "byStatus" as the server counts it; without it, the loaded demands.
    void summaryPerStatus()
    {
        signIn(demo::kOwnerMobile);
        accessOf(std::nullopt);
        DemandController c;
        QVERIFY(await(c.createDemand(createBody("MORNING", "PAY_AT_DISPATCH"))));
        // Two days ahead: the evening shift's cut-off (the day before at 15:00) never applies.
        Json evening = createBody("EVENING", "PAY_AT_DISPATCH");
        evening["date"] = json::ss(QDate::currentDate().addDays(2).toString(Qt::ISODate));
        QVERIFY(await(c.createDemand(evening)));
        // Submitting works on the open demand, so D0002 is opened first.
        QVERIFY(await(c.getDemandById("D0002")));
        QVERIFY(await(c.submitDemand("D0002")));
        QSignalSpy loading(&c, SIGNAL(summaryLoadingChanged()));
        await(c.getDemands(true));
        QTRY_VERIFY(!c.isSummaryLoading());
        QVERIFY(loading.count() >= 2); // up while asked, down when answered
        // Each figure as status:count:requested:approved, in the order the controller holds them.
        const auto rows = [&] {
            QStringList out;
            for (const QVariant &v : c.demandsSummary()) {
                const QVariantMap m = v.toMap();
                out << QStringLiteral("%1:%2:%3:%4").arg(m.value("status").toString()).arg(m.value("count").toInt())
                           .arg(m.value("requested").toDouble()).arg(m.value("approved").toDouble());
            }
            return out.join(' ');
        };
        // Both demands ask for 2 + 1 = 3 and nothing is approved yet.
        QCOMPARE(rows(), QStringLiteral("CREATED:1:3:0 READY_FOR_APPROVAL:1:3:0"));

        // The server's own figures win, even where the list says otherwise; a repeated status replaces.
        QVERIFY(backend().queueAnswer("distribution/demands/summary", 200, parsed(R"({"status":true,"data":{"totalCount":"7",
            "byStatus":[{"status":"APPROVED","count":"4","requestedSum":"12.5","approvedSum":10},{"count":2,"requestedSum":1},
                        {"status":"APPROVED","count":5,"requestedSum":13,"approvedSum":11}]}})")));
        await(c.fetchDemandsSummary());
        // The second APPROVED entry replaces the first and is not added to it: 5 and not 4 + 5, in
        // the place of the first. The entry without a status is counted as CREATED, and figures
        // given as text are read as numbers.
        QCOMPARE(rows(), QStringLiteral("APPROVED:5:13:11 CREATED:2:1:0"));
        // The chips the screen shows: the flow's order, as a model.
        auto *chips = qobject_cast<KeyedRecordModel *>(c.property("demandsSummary").value<QObject *>());
        // The property hands out a model, while demandsSummary() gives the plain list; the two
        // differ in order, as the next check shows.
        QVERIFY(chips);
        QStringList shown;
        for (int i = 0; i < chips->rowCount(); ++i)
            shown << chips->get(i).value("status").toString() + ':' +
                         QString::number(chips->get(i).value("count").toInt());
        QCOMPARE(shown.join(' '), QStringLiteral("CREATED:2 APPROVED:5"));
        QCOMPARE(c.summaryTotals().value("count").toInt(), 7);

        // Without "byStatus": counted from the demands shown, in the list's order (newest first).
        QVERIFY(backend().queueAnswer("distribution/demands/summary", 200, parsed(R"({"status":true,"data":{"totalCount":9}})")));
        await(c.fetchDemandsSummary());
        QCOMPARE(rows(), QStringLiteral("READY_FOR_APPROVAL:1:3:0 CREATED:1:3:0"));
        // The total is the server's own 9, although the rows counted from the list add up to 2.
        QCOMPARE(c.summaryTotals().value("count").toInt(), 9);
    }

    // 25 demands: the list asks for page 2 at its end, and a refresh while the first load is out shows
    // each demand once.
    void listPagesAndARefreshSupersedes()
    {
        signIn(demo::kOwnerMobile);
        accessOf(std::nullopt);
        DemandController c;
        // Two demands per partner, one for each shift: 0 and 1 go to partner 2, and 24 goes to
        // partner 14. No pair of partner and shift repeats, so none is refused as a duplicate.
        for (int i = 0; i < 25; ++i) {
            Json body = createBody(i % 2 ? "EVENING" : "MORNING", "PAY_AT_DISPATCH");
            body["partnerId"] = 2 + i / 2;
            QVERIFY(await(c.createDemand(body)));
        }
        // An empty list, held back and meant for GET requests. The load started by onInit() takes
        // it, and the refresh that follows overtakes it.
        backend().queueAnswer("distribution/demands", 200, Json{{"status", true}, {"data", {{"data", Json::array()}}}}, 400, "GET");
        c.onInit();
        await(c.getDemands(true));
        // Long enough for the held-back answer to come in. If the overtaken load were still
        // applied, the list would now be empty instead of showing its first page of 20.
        QTest::qWait(600);
        QCOMPARE(c.list()->count(), 20);
        QVERIFY(c.list()->hasMore());
        QVERIFY(await(c.list()->loadMore()));
        QCOMPARE(c.list()->count(), 25);
        // A count of 25 could hide one demand shown twice and another left out, so the ids are
        // compared as a set.
        QSet<QString> ids;
        for (const Json &d : c.list()->rows())
            ids.insert(json::textForm(d["id"]));
        QCOMPARE(ids.size(), 25);
    }

    // Demand A open, then B whose load fails: nothing acts on A and nothing shows it.
    void aFailedLoadHoldsNoEarlierDemand()
    {
        signIn(demo::kOwnerMobile);
        accessOf(std::nullopt);
        DemandController c;
        QVERIFY(await(c.createDemand(createBody("MORNING", "PAY_AT_DISPATCH"))));
        QVERIFY(await(c.getDemandById("D0001")));
        QVERIFY(backend().queueAnswer("distribution/demands/D0002", 500, Json{{"status", false}, {"message", "down"}}));
        QVERIFY(!await(c.getDemandById("D0002")));
        QVERIFY(!c.selected()->loaded());
        // The selection has moved on to the demand asked for, although nothing of it is loaded. So
        // neither id can be acted on: D0001 is no longer selected and D0002 has no record.
        QCOMPARE(c.selected()->recordId(), QStringLiteral("D0002"));
        // The creation and the loads above are in the log too; it is emptied so that what follows
        // counts only the refused actions.
        backend().control("POST", "/__control/clearRequests");
        for (const QString &op : {QStringLiteral("submit"), QStringLiteral("cancel"), QStringLiteral("update")}) {
            bool ok = true;
            if (op == QLatin1String("submit"))
                ok = await(c.submitDemand("D0001"));
            else if (op == QLatin1String("cancel"))
                ok = await(c.cancelDemand("D0001"));
            else
                ok = await(c.updateDemand("D0002", createBody("MORNING", nullptr)));
            QVERIFY2(!ok, qPrintable(op));
        }
        QVERIFY(backend().requests("distribution/demands").empty());
        // Requests are found by their whole path, so the submit address is looked up apart from
        // the list's.
        QVERIFY(backend().requests("distribution/demands/D0001/submit").empty());
    }

    // A failed read of a partner's catalogue is no empty catalogue: the form is told the read failed (not "no
    // products assigned"), and the rows of the partner's last good read stay until a read succeeds.
    void aFailedCatalogueReadIsNoEmptyCatalogue()
    {
        signIn(demo::kOwnerMobile);
        accessOf(std::nullopt);
        DemandController c;
        const QString path = QStringLiteral("distribution/partners/1/products");
        QVERIFY(backend().queueAnswer(path, 500, Json{{"status", false}, {"message", "down"}}));
        await(c.loadCatalogue(1));
        // The failure has to be told by the flag: the catalogue is empty at this point, just as it
        // would be for a partner without products.
        QVERIFY(c.catalogueFailed());
        QVERIFY(c.catalogue().empty());
        await(c.loadCatalogue(1));
        QVERIFY(!c.catalogueFailed());
        const size_t read = c.catalogue().size();
        QVERIFY(read > 0);
        // A 404 is treated like a server error and not as "this partner has no products".
        for (const int status : {500, 404}) {
            QVERIFY(backend().queueAnswer(path, status, Json{{"status", false}, {"message", "down"}}));
            await(c.loadCatalogue(1));
            QVERIFY2(c.catalogueFailed(), qPrintable(QString::number(status)));
            QCOMPARE(c.catalogue().size(), read);
            // The model the form shows must keep its rows as well, not just the list behind it.
            QCOMPARE(c.catalogueModel()->rowCount(), int(read));
        }
        await(c.loadCatalogue(1));
        QVERIFY(!c.catalogueFailed());
    }
};

// The test classes are defined in this source file and use Q_OBJECT, so the generated moc file has
// to be included below them.
KIRAVO_TEST_MAIN(QGuiApplication, DemandRulesTest, SubscriptionRulesTest, DemandControllerTest)

#include "tst_milkdemand.moc"
