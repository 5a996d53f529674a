// The dispatch and GRN rules as tables: record readers (partial records keep what was read and say so),
// capacity, crate keys, the create body, the stop rules, the cash and trip-close checks, the auto-force
// countdown, and the GRN controller's refusals (an action on a GRN not loaded, a partial record, no
// factory view without an access record); the pickup records, checks and bodies, the QR reading of a
// picture, and the cash reconciliation report.

#include "TestEnv.h"
#include "core/Registry.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "milk/dispatch/Dispatch.h"
#include "milk/MilkScreens.h"
#include "milk/grn/Grn.h"
#include "i18n/LocalString.h"
#include "milk/grn/GrnController.h"
#include "milk/dispatch/Pickup.h"
#include "store/QrCodeItem.h"
#include "milk/core/UserAccess.h"

#include <QCoreApplication>
#include <QTest>

using namespace milk;

// Feeds small JSON texts to the dispatch, GRN and pickup readers, calculators and body builders,
// and compares the results with literal values. Qt Test runs each private slot as a test. A slot
// ending in _data fills a table, and the slot of the same name without that ending runs once per
// row and takes its columns with QFETCH. Two kinds of process-wide state are touched: unitWords
// and disputeResolution switch the LocalString locale and set it again afterwards, while
// accessAndBinding and pickupAccess put a fresh UserAccessController into the Registry before they
// build the controllers under test.
class MilkTripsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Reads three records, one to its end and two that stop early. The reader takes its fields in
    // a fixed order, so after a stop the earlier fields are there, the later keys do not exist,
    // and "partial" is true.
    void dispatchReading()
    {
        // "route" as text: the flat name; a vehicle capacity as text; whole counts stay integers.
        Json d = dispatch::readDispatch(json::parse(QByteArray(
            "{\"id\":\"D1\",\"route\":\"x\",\"routeName\":\"North\",\"vehicle\":{\"capacity\":\"500\"},\"status\":\"PLANNED\","
            "\"totalCashCollected\":\"abc\",\"items\":[],\"deliveryStops\":[{\"a\":1},2,\"t\"]}")));
        QCOMPARE(d["routeName"], Json("North"));
        // The input names no territory. d is not const, so operator[] with a missing key would add
        // it as null; this check therefore accepts both a null and an absent key, and contains()
        // is what tells them apart.
        QVERIFY(d["territoryName"].is_null());
        // The text "500" comes out as a real number, lifted from the nested vehicle object to a
        // flat key.
        QCOMPARE(d["vehicleCapacity"], Json(500.0));
        QCOMPARE(d["status"], Json("PLANNED"));
        // "abc" is no amount, but it costs only this one field: reading goes on and "partial"
        // stays false below. A bad vehicle capacity is treated more strictly and ends the reading.
        QVERIFY(d["totalCashCollected"].is_null());
        QCOMPARE(d["items"].size(), size_t(0));
        // Of the three entries only {"a":1} is an object; the number 2 and the text "t" are
        // dropped without making the record partial.
        QCOMPARE(d["deliveryStops"].size(), size_t(1));
        QCOMPARE(d["partial"], Json(false));

        // A capacity that is no number ends the reading there: later fields stay absent, and it says so.
        d = dispatch::readDispatch(json::parse(QByteArray("{\"id\":\"D2\",\"vehicle\":{\"capacity\":\"n/a\"},\"driverId\":3,\"status\":\"PLANNED\"}")));
        QCOMPARE(d["id"], Json("D2"));
        // "status" is in the input but comes after the vehicle in the reading order. contains() is
        // asked before any d["status"], because indexing would create the key and hide its
        // absence.
        QVERIFY(!d.contains("status"));
        QCOMPARE(d["partial"], Json(true));
        d = dispatch::readDispatch(json::parse(QByteArray("{\"id\":\"D3\",\"status\":\"IN_PROGRESS\",\"startOdometer\":1200.5}")));
        QCOMPARE(d["status"], Json("IN_PROGRESS"));
        // 1200.5 is no whole count, so reading ends at startOdometer. The status was read before
        // it and is kept, while the end odometer is not even written as null.
        QVERIFY(!d.contains("endOdometer"));
        QCOMPARE(d["partial"], Json(true));
    }

    void counts_data()
    {
        // The value is JSON source, not a bare text: "\"7\"" is the JSON string "7", while "3" is
        // the JSON number 3.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("count");
        QTest::newRow("integer") << QByteArray("3") << qint64(3);
        QTest::newRow("whole real") << QByteArray("3.0") << qint64(3);
        QTest::newRow("text") << QByteArray("\"7\"") << qint64(7);
        // Text that is no number counts as 0, the same as null, so a caller gets a number for
        // either and no exception.
        QTest::newRow("letters") << QByteArray("\"x\"") << qint64(0);
        QTest::newRow("null") << QByteArray("null") << qint64(0);
    }
    void counts()
    {
        QFETCH(QByteArray, value);
        QFETCH(qint64, count);
        QCOMPARE(dispatch::count(json::parse(value)), count);
    }

    void capacity_data()
    {
        // The capacity column is a QVariant so that a row can leave it invalid; capacity() turns
        // that into std::nullopt.
        QTest::addColumn<double>("total");
        QTest::addColumn<QVariant>("capacity");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("usage");
        QTest::newRow("equal") << 500.0 << QVariant(500.0) << true << 100.0;
        // 500.5 / 500 * 100 = 100.1: the usage is not capped at 100, so the overload can be read
        // from it.
        QTest::newRow("over") << 500.5 << QVariant(500.0) << false << 100.1;
        // Without a vehicle capacity there is nothing to exceed and nothing to divide by: a load
        // of 900 is accepted and the usage is 0.
        QTest::newRow("no vehicle capacity") << 900.0 << QVariant() << true << 0.0;
    }
    void capacity()
    {
        QFETCH(double, total);
        QFETCH(QVariant, capacity);
        QFETCH(bool, ok);
        QFETCH(double, usage);
        const auto c = dispatch::capacity(total, capacity.isValid() ? std::optional<double>(capacity.toDouble()) : std::nullopt);
        QCOMPARE(c.ok, ok);
        // Compared with a margin because 500.5 / 500 * 100 need not give exactly the double
        // nearest to 100.1.
        QVERIFY(qAbs(c.utilization - usage) < 0.01);
    }

    // What a trip loads: packs by their size (the variant's name, else the product's), litres and millilitres as
    // they are, packs of no known size and weights in their own units, never called litres.
    void loads_data()
    {
        // Each row gives a demand, the text shown for it and its litres alone. Both are needed,
        // since amounts that are no volume appear in the text but must not enter the litres.
        QTest::addColumn<QByteArray>("demand");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("litres");
        // 18 packs * 0.5 L = 9 L.
        QTest::newRow("18 packs of 500 ml") << QByteArray(R"({"products":[{"quantity":18,"approvedQuantity":18,"unit":"PCS","variantName":"500 ml"}]})")
                                            << "9.00 L" << 9.0;
        // 18 * 0.5 + 2 * 1 = 11 L. The two lines also differ in form: the size is in a flat
        // "variantName" or in a nested "variant" object, and the unit is written in capitals or in
        // small letters.
        QTest::newRow("packs of two sizes")
            << QByteArray(R"({"products":[{"quantity":18,"approvedQuantity":18,"unit":"PCS","variantName":"500 ml"},)"
                          R"({"quantity":2,"approvedQuantity":2,"unit":"pcs","variant":{"name":"1 l"}}]})")
            << "11.00 L" << 11.0;
        // With no variant the size comes from the end of the product name: 4 * 0.75 = 3 L.
        QTest::newRow("the product names the size") << QByteArray(R"({"products":[{"quantity":4,"unit":"PCS","productName":"Cola 750 ml"}]})")
                                                    << "3.00 L" << 3.0;
        // The pack size applies to pieces only. Multiplying here as well would turn 15 L into 7.5
        // L.
        QTest::newRow("litres stay litres") << QByteArray(R"({"products":[{"quantity":15,"approvedQuantity":15,"unit":"L","variantName":"500 ml"}]})")
                                            << "15.00 L" << 15.0;
        QTest::newRow("millilitres") << QByteArray(R"({"products":[{"quantity":500,"unit":"ML"}]})") << "0.50 L" << 0.5;
        QTest::newRow("a line without a unit is litres") << QByteArray(R"({"products":[{"quantity":7}]})") << "7.00 L" << 7.0;
        // "Small" holds no size, so the 3 pieces stay pieces and stand beside the 4 litres; adding
        // them would wrongly show 7 L.
        QTest::newRow("packs of no known size beside litres")
            << QByteArray(R"({"products":[{"quantity":3,"unit":"PCS","variantName":"Small"},{"quantity":4,"unit":"LITER"}]})")
            << "4.00 L + 3 pcs" << 4.0;
        // The "1 l" in the variant name is ignored because the unit is a weight: the text shows
        // the kilograms and the litres stay 0.
        QTest::newRow("a weight is no litre") << QByteArray(R"({"products":[{"quantity":2,"unit":"KG","variantName":"1 l"}]})")
                                              << "2.00 kg" << 0.0;
        // No line carries an approved quantity yet, so the requested 10 counts.
        QTest::newRow("requested until one is approved") << QByteArray(R"({"products":[{"quantity":10,"unit":"PCS","variantName":"1 l"}]})")
                                                         << "10.00 L" << 10.0;
        // One approved line switches the whole demand to approved quantities: 6 * 0.5 = 3 L. The
        // second line, with a null approval, adds nothing; falling back to its requested 4 would
        // show 7 L.
        QTest::newRow("once approved, the approved lines only")
            << QByteArray(R"({"products":[{"quantity":10,"approvedQuantity":6,"unit":"PCS","variantName":"500 ml"},)"
                          R"({"quantity":4,"approvedQuantity":null,"unit":"PCS","variantName":"1 l"}]})")
            << "3.00 L" << 3.0;
        QTest::newRow("no lines: the total in litres") << QByteArray(R"({"totalQuantity":12})") << "12.00 L" << 12.0;
    }
    void loads()
    {
        QFETCH(QByteArray, demand);
        QFETCH(QString, shown);
        QFETCH(double, litres);
        const Json d = json::parse(demand);
        const auto load = dispatch::demandLoad(d);
        QCOMPARE(load.text(), shown);
        QCOMPARE(load.litres, litres);
        // The controller's version takes the demand as a QVariant, converted from the same Json,
        // and must give the same text as the plain function.
        QCOMPARE(DispatchController::demandLoad(json::toVariant(d)), shown);
    }
    // A dispatch's lines and a stop's deliveries load the same way ("quantity", else "quantityDispatched").
    void linesLoad()
    {
        // 18 * 0.5 + 2 * 1 = 11 L, and the 3 pieces of a product without a size remain pieces. The
        // trailing 7 is no object and is passed over.
        const Json lines = json::parse(QByteArray(R"([{"quantity":18,"unit":"PCS","variantName":"500 ml"},)"
                                                  R"({"quantityDispatched":2,"unit":"PCS","variant":{"name":"1 l"}},)"
                                                  R"({"quantity":3,"unit":"PCS","product":{"name":"Paneer"}},7])"));
        QCOMPARE(dispatch::linesLoad(lines).text(), QStringLiteral("11.00 L + 3 pcs"));
        // The second argument is the number of decimals: with 0 the litres read "11 L" instead of
        // "11.00 L".
        QCOMPARE(DispatchController::linesLoad(json::toVariant(lines), 0), QStringLiteral("11 L + 3 pcs"));
        // The demand form's lines, as its total shows them.
        QCOMPARE(MilkScreens::load(json::toVariant(lines)), QStringLiteral("11.00 L + 3 pcs"));
        // No lines still give a zero in litres, not an empty text.
        QCOMPARE(dispatch::linesLoad(Json::array()).text(), QStringLiteral("0.00 L"));
    }
    // The list's "Total liters": the listed trips' lines (a partner's own lines) by the same rules, packs of no
    // known size in their own units; the server's litres only while a row carries no lines.
    void listLoad_data()
    {
        // Rows are the listed trips and the summary is the server's answer; empty bytes in the
        // summary column mean that it has not answered yet.
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QByteArray>("summary");
        QTest::addColumn<QString>("ownPartner");
        QTest::addColumn<QString>("shown");
        // A status's or shift's chip: the key and its value; none for the "Total liters" chip.
        QTest::addColumn<QString>("groupKey");
        QTest::addColumn<QString>("group");
        const QByteArray two = R"([{"totalQuantity":9,"items":[{"partnerId":1,"quantity":18,"unit":"PCS","variantName":"500 ml"}]},)"
                               R"({"totalQuantity":7,"items":[{"partnerId":2,"quantity":3,"unit":"PCS","product":{"name":"Paneer"}},)"
                               R"({"partnerId":1,"quantity":4,"unit":"L"}]}])";
        // 18 * 0.5 + 4 = 13 L and 3 pieces. The server's 16 is not used, because both trips carry
        // their lines.
        QTest::newRow("packs of no known size are no litres") << two << QByteArray(R"({"totalLiters":16})") << QString() << "13 L + 3 pcs" << QString() << QString();
        QTest::newRow("before the summary answers") << two << QByteArray() << QString() << "13 L + 3 pcs" << QString() << QString();
        // Only partner 2's line is counted. The summary's 3 would read as 3 litres, although the
        // goods are 3 pieces of no known size.
        QTest::newRow("a partner's own lines") << two << QByteArray(R"({"totalLiters":3})") << "2" << "3 pcs" << QString() << QString();
        // Partner 1 has a line in each trip, so the sum crosses trips: 9 L from the first and 4 L
        // from the second.
        QTest::newRow("the other partner's") << two << QByteArray() << "1" << "13 L" << QString() << QString();
        // An empty "items" means the lines are unknown, not that the trip is empty. The server's
        // 12 is then taken, ahead of the row's own total of 9.
        QTest::newRow("a row without its lines: the server's litres")
            << QByteArray(R"([{"totalQuantity":9,"items":[]}])") << QByteArray(R"({"totalLiters":12})") << QString() << "12 L" << QString() << QString();
        // 12.4 shows as "12 L" because the test asks for no decimals.
        QTest::newRow("no rows, the server's summary") << QByteArray("[]") << QByteArray(R"({"totalLiters":12.4})") << QString() << "12 L" << QString() << QString();
        QTest::newRow("nothing at all") << QByteArray("[]") << QByteArray() << QString() << "0 L" << QString() << QString();
        // The status and shift chips: the trips of that status or shift by the same rules; the server's entry
        // (litres only) while a row of it carries no lines, else the rows' own totals.
        const QByteArray grouped = R"([{"status":"PLANNED","shift":"MORNING","totalQuantity":12,"items":[{"partnerId":1,"quantity":18,"unit":"PCS","variantName":"500 ml"},)"
                                   R"({"partnerId":2,"quantity":3,"unit":"PCS","product":{"name":"Paneer"}}]},)"
                                   R"({"status":"COMPLETED","shift":"MORNING","totalQuantity":4,"items":[{"partnerId":1,"quantity":4,"unit":"L"}]},)"
                                   R"({"status":"PLANNED","shift":"EVENING","totalQuantity":5,"items":[{"partnerId":2,"quantity":5,"unit":"PCS","product":{"name":"Paneer"}}]}])";
        // The PLANNED entry holds litres only, 9, and the EVENING entry 0, so a server figure used
        // where the rows carry lines would lose the pieces and fail the rows below.
        const QByteArray groupedSummary = R"({"totalLiters":13,"byStatus":[{"status":"PLANNED","count":2,"liters":9},{"status":"COMPLETED","count":1,"liters":4}],)"
                                          R"("byShift":[{"shift":"MORNING","count":2,"liters":13},{"shift":"EVENING","count":1,"liters":0}]})";
        // The two PLANNED trips lie in different shifts: 18 * 0.5 = 9 L and 3 pieces in the
        // morning, 5 pieces in the evening, so 9 L + 8 pcs.
        QTest::newRow("a status's trips, packs of no known size in packs") << grouped << groupedSummary << QString() << "9 L + 8 pcs" << "status" << "PLANNED";
        QTest::newRow("another status") << grouped << groupedSummary << QString() << "4 L" << "status" << "COMPLETED";
        // The same trips grouped the other way: both morning trips count whatever their status, 9
        // + 4 = 13 L and 3 pieces.
        QTest::newRow("a shift's trips") << grouped << groupedSummary << QString() << "13 L + 3 pcs" << "shift" << "MORNING";
        // With no volume at all the text leaves the litres out and shows "5 pcs", not "0 L + 5
        // pcs".
        QTest::newRow("a shift of packs of no known size only") << grouped << groupedSummary << QString() << "5 pcs" << "shift" << "EVENING";
        // The partner and the shift narrow together: partner 2's evening pieces and partner 1's
        // morning litres are both left out.
        QTest::newRow("a partner's own lines of a shift") << grouped << groupedSummary << "2" << "3 pcs" << "shift" << "MORNING";
        // Neither a row nor a summary entry has this status, so the load is 0; the overall
        // "totalLiters" of 13 must not stand in for it.
        QTest::newRow("a status no listed trip has: the server's entry") << grouped << groupedSummary << QString() << "0 L" << "status" << "CANCELLED";
        QTest::newRow("a status's row without its lines: the server's entry")
            << QByteArray(R"([{"status":"PLANNED","totalQuantity":9,"items":[]}])") << groupedSummary << QString() << "9 L" << "status" << "PLANNED";
        // With no lines and no summary, the evening row's own total of 7 is shown; the morning
        // row's 2 belongs to another group and is not added.
        QTest::newRow("a shift's row without lines before the summary: its total")
            << QByteArray(R"([{"shift":"EVENING","totalQuantity":7},{"shift":"MORNING","totalQuantity":2}])") << QByteArray() << QString() << "7 L" << "shift" << "EVENING";
    }
    void listLoad()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QByteArray, summary);
        QFETCH(QString, ownPartner);
        QFETCH(QString, shown);
        QFETCH(QString, groupKey);
        QFETCH(QString, group);
        const Json list = json::parse(rows);
        const std::vector<Json> rowList(list.begin(), list.end());
        // No summary becomes std::nullopt, so listLoad can tell a server that has not answered
        // from one that answered with nothing.
        const std::optional<Json> server = summary.isEmpty() ? std::nullopt : std::optional<Json>(json::parse(summary));
        // The 0 asks for no decimals. An empty ownPartner means every partner's lines, and an
        // empty groupKey means the whole list.
        QCOMPARE(dispatch::listLoad(server, rowList, ownPartner, 0, groupKey, group), shown);
    }
    // The unit's word in each language, through the tables; a unit the tables do not know stays as written.
    void unitWords_data()
    {
        // "eighteen" is the quantity in its own unit, while "load" is what it adds up to. The two
        // differ only for a volume not given in litres.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("eighteen");
        // 18 of the unit as a load: in litres where it is a volume.
        QTest::addColumn<QString>("load");
        // Pieces are shown as a whole number, whereas the measured units below take two decimals.
        QTest::newRow("en pieces") << "en_US" << "PCS" << "pcs" << "18 pcs" << "18 pcs";
        QTest::newRow("hi pieces") << "hi_IN" << "PCS" << "पीस" << "18 पीस" << "18 पीस";
        QTest::newRow("bn pieces") << "bn_IN" << "pcs" << "পিস" << "18 পিস" << "18 পিস";
        QTest::newRow("en litres") << "en_US" << "LITER" << "L" << "18.00 L" << "18.00 L";
        QTest::newRow("hi litres") << "hi_IN" << "L" << "ली." << "18.00 ली." << "18.00 ली.";
        QTest::newRow("bn litres") << "bn_IN" << "LTR" << "লি." << "18.00 লি." << "18.00 লি.";
        // 18 ml stay 18.00 in their own unit, but as a load they are 0.018 L, rounded to 0.02.
        QTest::newRow("hi millilitres") << "hi_IN" << "ML" << "मि.ली." << "18.00 मि.ली." << "0.02 ली.";
        QTest::newRow("bn kilograms") << "bn_IN" << "KG" << "কেজি" << "18.00 কেজি" << "18.00 কেজি";
        QTest::newRow("en grams") << "en_US" << "GM" << "g" << "18.00 g" << "18.00 g";
        // An unknown unit keeps its spelling and its capitals in any language, and gets two
        // decimals as a measured unit does.
        QTest::newRow("a unit of its own") << "hi_IN" << "Crate" << "Crate" << "18.00 Crate" << "18.00 Crate";
    }
    void unitWords()
    {
        QFETCH(QString, locale);
        QFETCH(QString, unit);
        QFETCH(QString, word);
        QFETCH(QString, eighteen);
        QFETCH(QString, load);
        // LocalString is one shared instance, so this changes the language for all code in the
        // process until it is set again below.
        LocalString::instance().setLocale(locale);
        const QString gotWord = milk::quantity::unitWord(unit);
        const QString gotText = milk::quantity::text(18, unit);
        // The load is added with an empty pack name, so pieces have no size to be turned into
        // litres and stay pieces.
        const QString gotLoad = [&] {
            milk::quantity::Load l;
            l.add(18, unit, QString());
            return l.text();
        }();
        // The locale is set back before the comparisons, not after them: a failing QCOMPARE leaves
        // the slot at once, and the tests after it would then run in this row's language.
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        QCOMPARE(gotWord, word);
        QCOMPARE(gotText, eighteen);
        QCOMPARE(gotLoad, load);
    }
    // A pack's size read from a name: a number and a volume unit as its last words.
    void packSizes_data()
    {
        // An expected 0.0 marks a name from which no size is taken.
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("litres");
        QTest::newRow("500 ml") << "500 ml" << 0.5;
        QTest::newRow("1 l") << "1 l" << 1.0;
        QTest::newRow("1.5 Ltr") << "1.5 Ltr" << 1.5;
        // No blank is needed between number and unit: "750ml" reads as 750 / 1000 = 0.75 L.
        QTest::newRow("joined") << "Cola 750ml" << 0.75;
        QTest::newRow("a weight") << "500 g" << 0.0;
        QTest::newRow("no size") << "Small" << 0.0;
        // The size has to close the name. Here "pouch" follows it, so the "1 l" does not count.
        QTest::newRow("a size not last") << "1 l pouch" << 0.0;
        QTest::newRow("zero") << "0 ml" << 0.0;
        QTest::newRow("no number before") << "ml" << 0.0;
    }
    void packSizes()
    {
        QFETCH(QString, name);
        QFETCH(double, litres);
        // The function returns an optional; value_or turns an absent size into 0.0, so that one
        // column of doubles serves all rows.
        QCOMPARE(milk::quantity::packLitres(name).value_or(0.0), litres);
    }

    void crateKeysAndTheCreateBody()
    {
        // The key joins demand, partner, product and variant with underscores, with 0 for a
        // missing variant. Because the demand is part of it, the same product ordered by one
        // partner in two demands keeps separate crate counts.
        QCOMPARE(dispatch::crateKey("d1", 7, 31, std::nullopt), QStringLiteral("d1_7_31_0"));
        QCOMPARE(dispatch::crateKey("", 7, 31, 302), QStringLiteral("_7_31_302"));
        // The first line has an approved quantity but no unit; the second has a unit and a null
        // approval. Together they cover both fallbacks of the item body.
        const Json demands = json::parse(QByteArray(
            "[{\"id\":\"d1\",\"partnerId\":7,\"products\":[{\"productId\":31,\"variantId\":null,\"approvedQuantity\":12.5,\"quantity\":15,\"unit\":null}]},"
            " {\"id\":\"d2\",\"partnerId\":25,\"products\":[{\"productId\":31,\"variantId\":302,\"approvedQuantity\":null,\"quantity\":4,\"unit\":\"L\"}]}]"));
        // Only the first demand's line has crates. The key must be spelled exactly as crateKey
        // builds it, or the count would not be found.
        const QVariantMap crates{{QStringLiteral("d1_7_31_0"), 3}};
        dispatch::Plan plan{QStringLiteral("R1"), QStringLiteral("2026-12-19"), QStringLiteral("MORNING"), QStringLiteral("PARTNER_PICKUP"),
                            std::nullopt, std::nullopt};
        const Json body = dispatch::createBody(plan, demands, crates);
        QCOMPARE(body["routeId"], Json("R1"));
        // A trip without vehicle and driver still sends both keys, as null, instead of leaving
        // them out.
        QVERIFY(body["vehicleId"].is_null() && body["driverId"].is_null());
        QCOMPARE(body["items"].size(), size_t(2));
        // The approved 12.5 wins over the requested 15.
        QCOMPARE(body["items"][0]["quantity"], Json(12.5));
        QCOMPARE(body["items"][0]["crateQuantity"], Json(3));
        // A null unit is sent as litres.
        QCOMPARE(body["items"][0]["unit"], Json("L"));
        // A null approval falls back to the requested quantity of 4; it does not mean that nothing
        // was approved.
        QCOMPARE(body["items"][1]["quantity"], Json(4.0));
        // A line without an entry in the crates map sends 0, not a missing key.
        QCOMPARE(body["items"][1]["crateQuantity"], Json(0));
        // The totals per partner are keyed by the partner id as text and list only partners with
        // crates: partner 25 has none and does not appear.
        QCOMPARE(body["cratesPerPartner"], (Json{{"7", 3}}));
        // With no crates at all the whole key is left out, not sent as an empty object.
        QVERIFY(!dispatch::createBody(plan, demands, {}).contains("cratesPerPartner"));
    }

    // A stop is judged from the list of its deliveries, and one delivery in another state can
    // change the answer for the whole stop.
    void stops()
    {
        const Json arrivedAndDelivered = json::parse(QByteArray("[{\"status\":\"ARRIVED\"},{\"status\":\"DELIVERED\"}]"));
        // Nothing here still waits for an arrival, since one delivery has arrived and the other is
        // done. The arrived one keeps the stop deliverable and open.
        QVERIFY(!dispatch::canArrive(arrivedAndDelivered));
        QVERIFY(dispatch::canDeliver(arrivedAndDelivered));
        QVERIFY(dispatch::isOpen(arrivedAndDelivered));
        // FAILED closes a delivery just as DELIVERED does, so nothing is left to do at this stop.
        QVERIFY(!dispatch::isOpen(json::parse(QByteArray("[{\"status\":\"DELIVERED\"},{\"status\":\"FAILED\"}]"))));
        // A delivery without a status counts as unfinished and keeps the stop open, while a stop
        // with no deliveries is not open.
        QVERIFY(dispatch::isOpen(json::parse(QByteArray("[{}]"))));
        QVERIFY(!dispatch::isOpen(Json::array()));
        // The partner's id is found inside the nested "partner" object, and the text "12" becomes
        // a number.
        QCOMPARE(dispatch::stopPartner(json::parse(QByteArray("[{\"partner\":{\"id\":\"12\"}}]"))), std::optional<qint64>(12));
        // Entries outside 0..dispatched, or unreadable, deliver the dispatched quantity; an item without an id is left out.
        const Json items = json::parse(QByteArray(
            "[{\"id\":\"a\",\"status\":\"PENDING\",\"quantityDispatched\":12.5},{\"id\":\"b\",\"status\":\"ARRIVED\",\"quantityDispatched\":12.5},"
            " {\"id\":\"c\",\"status\":\"PENDING\",\"quantityDispatched\":12.5},{\"id\":\"d\",\"status\":\"PENDING\",\"quantityDispatched\":12.5},"
            " {\"status\":\"PENDING\",\"quantityDispatched\":3}]"));
        // "20" is above the dispatched 12.5, "-1" is below 0 and "" is no number, so these three
        // deliver 12.5. "0" is a valid entry and must stay 0: nothing was handed over.
        const Json out = dispatch::deliverItems(items, {{"a", "20"}, {"b", "-1"}, {"c", "0"}, {"d", ""}});
        // Five items go in and four come out; the one without an id is dropped, since an entry
        // could not say which item it means.
        QCOMPARE(out.size(), size_t(4));
        QCOMPARE(out[0]["quantityDelivered"], Json(12.5));
        QCOMPARE(out[1]["quantityDelivered"], Json(12.5));
        QCOMPARE(out[2]["quantityDelivered"], Json(0.0));
        QCOMPARE(out[3]["quantityDelivered"], Json(12.5));
    }

    void cashAndClose_data()
    {
        // An empty refusal means the trip may be closed. The odometers are QVariants so that a row
        // can leave one out.
        QTest::addColumn<double>("discrepancy");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QVariant>("start");
        QTest::addColumn<QVariant>("end");
        QTest::addColumn<QString>("refusal");
        // A difference of exactly 1 is still tolerated, in either direction; 1.01 is the first
        // amount in the table that needs a reason.
        QTest::newRow("+1.00 needs no reason") << 1.0 << QString() << QVariant(100) << QVariant(150) << QString();
        QTest::newRow("-1.00 needs no reason") << -1.0 << QString() << QVariant(100) << QVariant(150) << QString();
        QTest::newRow("+1.01 needs one") << 1.01 << QString() << QVariant(100) << QVariant(150)
                                         << QStringLiteral("Discrepancy reason is required for discrepancies > ₹1");
        QTest::newRow("-1.01 with one") << -1.01 << QStringLiteral("short") << QVariant(100) << QVariant(150) << QString();
        // The reason is not trimmed: two blanks are not empty and satisfy the check.
        QTest::newRow("a reason of blanks is one") << -12.5 << QStringLiteral("  ") << QVariant(100) << QVariant(150) << QString();
        // The end reading must be strictly greater, so a trip of zero distance is refused.
        QTest::newRow("end = start") << 0.0 << QString() << QVariant(100) << QVariant(100)
                                     << QStringLiteral("End odometer must be greater than start odometer");
        // Without a start reading there is nothing to compare with, and an end of 5 is accepted.
        QTest::newRow("no start odometer") << 0.0 << QString() << QVariant() << QVariant(5) << QString();
        // A missing end reading has a refusal of its own, apart from the one for an end that is
        // too low.
        QTest::newRow("no end odometer") << 0.0 << QString() << QVariant(100) << QVariant()
                                         << QStringLiteral("Please enter valid end odometer reading");
    }
    void cashAndClose()
    {
        QFETCH(double, discrepancy);
        QFETCH(QString, reason);
        QFETCH(QVariant, start);
        QFETCH(QVariant, end);
        QFETCH(QString, refusal);
        QCOMPARE(dispatch::closeRefusal(discrepancy, reason, start.isValid() ? std::optional<qint64>(start.toLongLong()) : std::nullopt,
                                        end.isValid() ? std::optional<qint64>(end.toLongLong()) : std::nullopt),
                 refusal);
        // In binary doubles 100.01 - 100.0 comes out slightly above 0.01, so a plain "greater than
        // 0.01" on the difference would report a mismatch here. Keep this case when changing the
        // comparison.
        QVERIFY(!dispatch::cashMismatch(100.0, 100.01));
        QVERIFY(dispatch::cashMismatch(100.0, 100.02));
        QVERIFY(dispatch::cashMismatch(95.0, 100.0));
    }

    // The cash a driver hands over: the server's collectedCash (what was paid), less the collections of
    // deliveries paid by another method than cash; an amount left due is in neither.
    void cashToHandOver_data()
    {
        QTest::addColumn<QByteArray>("trip");
        QTest::addColumn<double>("cash");
        QTest::newRow("no deliveries: the server's figure")
            << QByteArray(R"({"collectedCash":875.5})") << 875.5;
        // The two deliveries add up to 875, but without a payment method nothing is known to
        // subtract, so the server's 900 stands.
        QTest::newRow("deliveries without methods: the server's figure, not their sum")
            << QByteArray(R"({"collectedCash":900,"deliveries":[{"cashCollected":600},{"cashCollected":275}]})") << 900.0;
        // 875 - 600 paid by UPI = 275, which is the cash delivery alone.
        QTest::newRow("a UPI delivery went to the factory")
            << QByteArray(R"({"collectedCash":875,"deliveries":[{"cashCollected":600,"paymentMethod":"UPI"},{"cashCollected":275,"paymentMethod":"CASH"}]})")
            << 275.0;
        // The 600 marked DUE is not subtracted, because the 275 never included it; subtracting
        // would bring the result down to 0.
        QTest::newRow("an amount left due was never in the collected cash")
            << QByteArray(R"({"collectedCash":275,"deliveries":[{"cashCollected":600,"paymentMethod":"DUE"},{"cashCollected":275,"paymentMethod":"CASH"}]})")
            << 275.0;
        // Texts are read as numbers: 500.25 - 100 = 400.25. The delivery with a null method is
        // taken as cash; subtracting its 50 too would give 350.25.
        QTest::newRow("a numeric text and a null method")
            << QByteArray(R"({"collectedCash":"500.25","deliveries":[{"cashCollected":"100","paymentMethod":"CARD"},{"cashCollected":50,"paymentMethod":null}]})")
            << 400.25;
        // The figure is not rebuilt from the deliveries: without the server's amount the result is
        // 0, although 300 was collected in cash.
        QTest::newRow("no collectedCash: 0") << QByteArray(R"({"deliveries":[{"cashCollected":300,"paymentMethod":"CASH"}]})") << 0.0;
        // 100 - 300 would be negative; the result stops at 0.
        QTest::newRow("never below 0")
            << QByteArray(R"({"collectedCash":100,"deliveries":[{"cashCollected":300,"paymentMethod":"UPI"}]})") << 0.0;
    }
    void cashToHandOver()
    {
        QFETCH(QByteArray, trip);
        QFETCH(double, cash);
        QCOMPARE(dispatch::cashToHandOver(Json::parse(trip.toStdString())), cash);
    }

    void tripDetailsNameTheirDispatch()
    {
        const Json t = dispatch::readTripDetails(json::parse(QByteArray(
            "{\"dispatch\":{\"id\":\"D9\",\"startOdometer\":10},\"expectedCash\":\"100\",\"collectedCash\":95,\"discrepancy\":-5,"
            "\"deliveries\":[{\"deliveryId\":\"x\",\"cashCollected\":\"n/a\"}],\"status\":{\"allDeliveriesCompleted\":true}}")));
        QCOMPARE(t["dispatch"]["id"], Json("D9"));
        QCOMPARE(t["expectedCash"], Json(100.0));
        // A delivery's unreadable cash is only that field null, and the rest of the record is
        // still read.
        QVERIFY(t["deliveries"][0]["cashCollected"].is_null());
        QCOMPARE(t["status"]["allDeliveriesCompleted"], Json(true));
        // An unreadable amount at the top level throws and returns no partial record, so callers
        // of readTripDetails have to expect the exception.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, dispatch::readTripDetails(json::parse(QByteArray("{\"expectedCash\":\"abc\"}"))));
    }

    void grnReading()
    {
        // Mixes number and text kinds on purpose: a numeric id, hours and amount as text, and a
        // nested partner beside a flat partner name.
        Json g = grn::readGrn(json::parse(QByteArray(
            "{\"id\":15,\"partner\":{\"name\":\"Sharma\"},\"partnerName\":\"x\",\"status\":\"PENDING\",\"mode\":\"STRICT\","
            "\"disputeWindowHours\":\"48\",\"invoiceValue\":\"120.50\",\"disputes\":[{\"id\":1,\"metadata\":{\"reopenDisabled\":\"true\"}}],"
            "\"items\":[{\"id\":1,\"quantityDispatched\":10,\"quantityReceived\":\"x\",\"unit\":\"L\"}]}")));
        QCOMPARE(g["id"], Json("15"));
        // The nested partner's name wins over the flat "partnerName", which would have given "x".
        QCOMPARE(g["partnerName"], Json("Sharma"));
        QCOMPARE(g["disputeWindowHours"], Json(48));
        // "invoiceValue" is held as "totalAmount", changed from text to a number.
        QCOMPARE(g["totalAmount"], Json(120.5));
        // The dispute is taken from the "disputes" list. Its flag is the text "true", not a JSON
        // boolean, and so reads as false.
        QCOMPARE(g["dispute"]["reopenDisabled"], Json(false));
        QCOMPARE(g["items"][0]["quantityDispatched"], Json(10.0));
        // The item's own reading ends at the bad quantityReceived, so its later "unit" is absent.
        // The GRN as a whole is still complete, as the check of "partial" shows.
        QVERIFY(!g["items"][0].contains("unit"));
        QCOMPARE(g["partial"], Json(false));
        // A mode of the wrong kind stops the reading: the record is partial and has no mode.
        g = grn::readGrn(json::parse(QByteArray("{\"id\":\"G1\",\"status\":\"PENDING\",\"mode\":7}")));
        QCOMPARE(g["partial"], Json(true));
        QVERIFY(!g.contains("mode"));
        const Json c = grn::readConfig(json::parse(QByteArray("{\"id\":1,\"defaultMode\":\"AUTO\",\"disputeWindowHours\":\"48\",\"requireOtp\":true}")));
        // The same text "48" that a GRN accepts for its dispute window ends the reading of a
        // configuration, and requireOtp, which comes later, is absent.
        QCOMPARE(c["partial"], Json(true));
        QVERIFY(!c.contains("requireOtp"));
    }

    void countdown_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // Hours are not folded into days: 93845 s shows as 26h 4m 5s.
        QTest::newRow("26h 4m 5s") << qint64(26 * 3600 + 4 * 60 + 5) << QStringLiteral("26h 4m 5s");
        // The exact moment still counts as running and shows zeros; one second later the text is
        // empty.
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0h 0m 0s");
        QTest::newRow("passed") << qint64(-1) << QString();
    }
    void countdown()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        // The current time is a fixed value passed in, so the results do not depend on the clock
        // or on how long the test takes.
        const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-18T10:00:00Z"), Qt::ISODate);
        QCOMPARE(grn::countdown(now.addSecs(seconds), now), text);
    }

    // The dispute window's badge: whole hours and the minutes within the hour left; none once it passed, and
    // no badge at all for a receipt time that does not read as a time.
    void disputeWindow_data()
    {
        QTest::addColumn<QString>("receivedAt");
        QTest::addColumn<qint64>("hours");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("badge");
        // Received 09:05:40 plus 4 h is 13:05:40, which is 3 h 5 min 40 s after 10:00. The seconds
        // are cut off, not rounded.
        QTest::newRow("3h 5m 40s left") << QStringLiteral("2026-12-18T09:05:40Z") << qint64(4) << QStringLiteral("3h 5m") << true;
        // The window ends at 10:00:40. Less than a minute is left, yet the text is "0h 0m" and not
        // empty, because empty means closed. The offset form of the time is read like the one
        // ending in Z.
        QTest::newRow("40 s left") << QStringLiteral("2026-12-18T06:00:40+00:00") << qint64(4) << QStringLiteral("0h 0m") << true;
        // The end is 2026-12-19 10:00, exactly a day ahead, and it is shown as 24 hours.
        QTest::newRow("48 h window") << QStringLiteral("2026-12-17T10:00:00Z") << qint64(48) << QStringLiteral("24h 0m") << true;
        // The window ended at 09:59, so there is no time left, but the receipt time is readable
        // and the badge stays.
        QTest::newRow("closed") << QStringLiteral("2026-12-18T05:59:00Z") << qint64(4) << QString() << true;
        QTest::newRow("not a time") << QStringLiteral("yesterday morning") << qint64(4) << QString() << false;
        QTest::newRow("empty") << QString() << qint64(4) << QString() << false;
    }
    void disputeWindow()
    {
        QFETCH(QString, receivedAt);
        QFETCH(qint64, hours);
        QFETCH(QString, text);
        QFETCH(bool, badge);
        const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-18T10:00:00Z"), Qt::ISODate);
        // windowLeft returns an empty text both for a closed window and for an unreadable time.
        // Only readsAsTime tells the two apart, and that decides whether a badge is shown.
        QCOMPARE(GrnController::readsAsTime(receivedAt), badge);
        QCOMPARE(grn::windowLeft(QDateTime::fromString(receivedAt, Qt::ISODate), hours, now), text);
    }

    // An evidence entry in the preview: a web address as it is, else under the web base address; the kind
    // by the file name's ending in any case; no address to show is an error.
    void evidencePreview_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("url"); // "base:" + path: under the web base address
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("relative PDF in capitals") << QStringLiteral("disputes/7/SCAN.PDF") << QStringLiteral("base:disputes/7/SCAN.PDF")
                                                  << QStringLiteral("SCAN.PDF") << QStringLiteral("pdf");
        QTest::newRow("absolute picture") << QStringLiteral("https://files.example.com/d/crate.jpg")
                                          << QStringLiteral("https://files.example.com/d/crate.jpg") << QStringLiteral("crate.jpg") << QStringLiteral("image");
        QTest::newRow("plain http PDF") << QStringLiteral("http://files.example.com/a.pdf") << QStringLiteral("http://files.example.com/a.pdf")
                                        << QStringLiteral("a.pdf") << QStringLiteral("pdf");
        QTest::newRow("no slash") << QStringLiteral("note.png") << QStringLiteral("base:note.png") << QStringLiteral("note.png") << QStringLiteral("image");
        // The name begins with "http" but has no "://", so testing for the bare prefix would take
        // this relative path for a full address.
        QTest::newRow("http-like name is relative") << QStringLiteral("httpdocs/x.pdf") << QStringLiteral("base:httpdocs/x.pdf")
                                                    << QStringLiteral("x.pdf") << QStringLiteral("pdf");
        // Only the ending decides the kind; a ".pdf" in the middle of the name leaves it a
        // picture.
        QTest::newRow("pdf not at the end") << QStringLiteral("a.pdf.png") << QStringLiteral("base:a.pdf.png") << QStringLiteral("a.pdf.png") << QStringLiteral("image");
        QTest::newRow("empty") << QString() << QString() << QString() << QString();
        QTest::newRow("blanks") << QStringLiteral("   ") << QString() << QString() << QString();
        QTest::newRow("scheme without host") << QStringLiteral("https://") << QString() << QString() << QString();
    }
    void evidencePreview()
    {
        QFETCH(QString, entry);
        QFETCH(QString, url);
        QFETCH(QString, name);
        QFETCH(QString, type);
        const QVariantMap p = GrnController::evidencePreview(entry);
        if (url.isEmpty()) {
            // An entry with nothing to show returns an error text and no "url" key, so a caller
            // can test for either one.
            QVERIFY(!p.value("error").toString().isEmpty());
            QVERIFY(!p.contains("url"));
            return;
        }
        // The configured base may or may not end in a slash; one is added only when missing, so
        // the joined address has exactly one there.
        QString base = ApiRoutes::imageBaseUrl();
        if (!base.endsWith('/'))
            base += '/';
        // mid(5) cuts off the table's "base:" marker and leaves the path to be joined to the base
        // address.
        QCOMPARE(p.value("url").toString(), url.startsWith("base:") ? base + url.mid(5) : url);
        QCOMPARE(p.value("fileName").toString(), name);
        QCOMPARE(p.value("type").toString(), type);
        QVERIFY(!p.contains("error"));
    }

    void receiveEntries()
    {
        const Json items = json::parse(QByteArray("[{\"id\":\"i1\",\"quantityDispatched\":10},{\"id\":null,\"quantityDispatched\":4}]"));
        // Entries are keyed by item id and hold texts as typed. The second item has no id and so
        // no entry, which shows what an untouched line sends.
        const Json out = grn::receiveItems(items, {{"i1", QVariantMap{{"received", "8"}, {"accepted", "6"}, {"rejected", "2"}, {"reason", " "}}}});
        QCOMPARE(out[0]["quantityReceived"], Json(8.0));
        QCOMPARE(out[0]["quantityAccepted"], Json(6.0));
        QCOMPARE(out[0]["quantityRejected"], Json(2.0));
        // The single blank is kept as typed; a reason is not trimmed here, unlike in the dispute's
        // stock adjustment.
        QCOMPARE(out[0]["rejectionReason"], Json(" "));
        // An item without an id is still sent, with an empty id, whereas deliverItems leaves such
        // an item out.
        QCOMPARE(out[1]["grnItemId"], Json(""));
        // An untouched line counts as received in full: the dispatched 4.
        QCOMPARE(out[1]["quantityReceived"], Json(4.0));
        QVERIFY(!out[1].contains("rejectionReason"));
    }

    // Without an access record nobody gets the factory view or its actions; an action on a GRN that is
    // not the loaded one sends nothing.
    // Which deliveries a user sees: the factory side all, a partner those its own id reads in, read as the
    // screens read numbers (JavaScript's parseInt of the value's text).
    void deliveriesAPartnerSees_data()
    {
        QTest::addColumn<QByteArray>("delivery");
        QTest::addColumn<bool>("factory");
        QTest::addColumn<qint64>("own"); // -1: no partner of its own
        QTest::addColumn<bool>("mine");
        // The column types must match exactly when a row is filled. The typed parameters turn
        // plain literals such as -1 and a char pointer into the qint64 and QByteArray that the
        // columns expect.
        const auto row = [](const char *name, const char *delivery, bool factory, qint64 own, bool mine) {
            QTest::newRow(name) << QByteArray(delivery) << factory << own << mine;
        };
        row("factory side: another partner's", R"({"partnerId":9})", true, -1, true);
        row("factory side: no partner at all", R"({})", true, 5, true);
        row("own partner", R"({"partnerId":5})", false, 5, true);
        row("another partner", R"({"partnerId":6})", false, 5, false);
        // A user who is not on the factory side and has no partner sees nothing.
        row("no partner of its own", R"({"partnerId":5})", false, -1, false);
        row("id as text", R"({"partnerId":"5"})", false, 5, true);
        // parseInt skips leading blanks and stops at the first character that is no digit, so "
        // 5abc" reads as 5.
        row("text with spaces and a tail", R"({"partnerId":"  5abc"})", false, 5, true);
        row("text with a sign", R"({"partnerId":"+5"})", false, 5, true);
        row("negative text", R"({"partnerId":"-5"})", false, 5, false);
        row("text of no digits", R"({"partnerId":"x5"})", false, 5, false);
        row("a fraction reads its whole part", R"({"partnerId":5.9})", false, 5, true);
        row("a fraction as text", R"({"partnerId":"5.9"})", false, 5, true);
        // JavaScript writes this number as "5e-7", and parseInt reads the 5 before the "e".
        // Cutting the value to a whole number would give 0 and lose the match.
        row("a small number in exponent form", R"({"partnerId":5e-7})", false, 5, true);
        // The number's text is "5.5e+22", and reading stops at the point, which leaves 5.
        row("a large number in exponent form", R"({"partnerId":5.5e22})", false, 5, true);
        row("exponent text stops at the e", R"({"partnerId":"5e3"})", false, 5, true);
        row("a one-element list", R"({"partnerId":[5]})", false, 5, true);
        // A list's text joins its elements with commas: "5,6" reads as 5. A leading null is
        // written as nothing, so the next row's ",5" starts with a comma and is no number.
        row("a list's first element decides", R"({"partnerId":["5",6]})", false, 5, true);
        row("a list led by null", R"({"partnerId":[null,5]})", false, 5, false);
        row("an empty list", R"({"partnerId":[]})", false, 5, false);
        // The user's own partner is 1 here, so a conversion of true to 1 would wrongly match.
        row("true", R"({"partnerId":true})", false, 1, false);
        row("an object", R"({"partnerId":{"id":5}})", false, 5, false);
        row("null id: the partner's id", R"({"partnerId":null,"partner":{"id":5}})", false, 5, true);
        // A null or empty id falls through to the nested partner's id.
        row("empty id: the partner's id", R"({"partnerId":"","partner":{"id":"5"}})", false, 5, true);
        // A blank text is not empty, so it is taken as the id. It reads as no number, and the
        // nested partner's 5 is not tried.
        row("blank id is an id", R"({"partnerId":" ","partner":{"id":5}})", false, 5, false);
        // Zero counts as a given id, so there is no fallback; a plain truth test on the value
        // would wrongly go on to the nested 5.
        row("zero is an id", R"({"partnerId":0,"partner":{"id":5}})", false, 5, false);
        row("no id: the partner's id", R"({"partner":{"id":5}})", false, 5, true);
        row("a partner without an object", R"({"partner":5})", false, 5, false);
        row("a partner of null id", R"({"partner":{"id":null}})", false, 5, false);
        row("zero partner", R"({"partnerId":"0"})", false, 0, true);
        row("minus zero is zero", R"({"partnerId":"-0"})", false, 0, true);
    }
    void deliveriesAPartnerSees()
    {
        QFETCH(QByteArray, delivery);
        QFETCH(bool, factory);
        QFETCH(qint64, own);
        QFETCH(bool, mine);
        // Only a negative value stands for "no partner", because 0 is a partner id that the last
        // two rows use.
        QCOMPARE(dispatch::deliveryIsMine(json::parse(delivery), factory, own < 0 ? std::nullopt : std::optional<qint64>(own)),
                 mine);
    }

    void accessAndBinding()
    {
        // An access controller whose record never loaded: no factory view and no actions.
        Registry &r = Registry::instance();
        // BaseService is registered only if nothing has done so before; the factory runs when it
        // is first asked for.
        if (!r.isRegistered<BaseService>())
            r.lazyPut<BaseService>([] { return new BaseService; });
        // Whatever access controller is registered is replaced by a new one. This comes before the
        // controllers are built, so they cannot pick up an earlier one with a loaded record.
        r.remove<UserAccessController>(true);
        r.put(std::make_unique<UserAccessController>(), true);
        DispatchController dispatches;
        QVERIFY(!dispatches.isFactorySide());
        GrnController grns;
        QVERIFY(!grns.canViewAllGrns());
        QVERIFY(!grns.otpSent(QStringLiteral("G1")));
        // act() answers later through a coroutine. ok starts as true, so only the callback can
        // make it false, and QTRY_VERIFY keeps the event loop running until that happens.
        bool ok = true;
        QCoro::connect(grns.act(QStringLiteral("sendOtp"), QStringLiteral("G1"), Json::object()), &grns, [&](bool r) { ok = r; });
        QTRY_VERIFY(!ok);
        ok = true;
        QCoro::connect(dispatches.act(QStringLiteral("start"), QStringLiteral("D1"), Json::object()), &dispatches, [&](bool r) { ok = r; });
        QTRY_VERIFY(!ok);
        // A GRN read only in part is shown with its actions off.
        grns.selected()->setRecord(QStringLiteral("G2"), grn::readGrn(json::parse(QByteArray("{\"id\":\"G2\",\"status\":\"PENDING\",\"mode\":7}"))));
        // The status was read before the bad mode ended the reading, so the record does say
        // PENDING. It is the partial reading that switches the actions off.
        QVERIFY(!grns.canRaiseDispute(grns.selected()->recordMap()));
        ok = true;
        // Here G2 is the selected GRN, so the refusal does not come from a wrong id as it did for
        // G1.
        QCoro::connect(grns.act(QStringLiteral("autoReceive"), QStringLiteral("G2"), Json::object()), &grns, [&](bool r) { ok = r; });
        QTRY_VERIFY(!ok);
    }

    // The crates typed for a demand's line are a whole number of 0 or more: another text leaves the count as it was and
    // is kept, naming the field, until a count replaces it; an emptied field is no crates.
    void typedCratesAreCounted_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("crates"); // -1: refused
        // Several of these texts are numbers to a lenient parser: exponents, NaN, Infinity,
        // hexadecimal. The twenty nines overflow an integer, and the Devanagari and Bengali digits
        // show that only ASCII digits are taken.
        for (const char *t : {"-1", "2.5", "1e309", "NaN", "Infinity", "0x10", "12.345.6", "99999999999999999999", "१२", "১২", "1\n2"})
            QTest::newRow(t) << QString::fromUtf8(t) << -1;
        QTest::newRow("4") << "4" << 4;
        QTest::newRow("0") << "0" << 0;
        // A field holding only blanks counts as emptied and sets 0 crates; it is not refused.
        QTest::newRow("emptied") << "  " << 0;
    }
    void typedCratesAreCounted()
    {
        QFETCH(QString, typed);
        QFETCH(int, crates);
        DispatchController d;
        const QVariant partner(2), product(302), variant;
        // A count of 3 is typed first, so that a refused text has an earlier value to leave in
        // place.
        QVERIFY(d.typeCrates(QStringLiteral("D1"), partner, product, variant, QStringLiteral("3"), QStringLiteral("Crate Quantity")));
        QCOMPARE(d.typeCrates(QStringLiteral("D1"), partner, product, variant, typed, QStringLiteral("Crate Quantity")), crates >= 0);
        // After a refusal the count is still 3, neither 0 nor a number cut out of the typed text.
        QCOMPARE(d.crateQuantity(QStringLiteral("D1"), partner, product, variant), crates >= 0 ? crates : 3);
        QCOMPARE(d.crateRefusal().contains(QLatin1String("Crate Quantity")), crates < 0);
        // The next valid count is taken and clears the refusal, so the message does not outlive
        // the mistake.
        QVERIFY(d.typeCrates(QStringLiteral("D1"), partner, product, variant, QStringLiteral("5"), QStringLiteral("Crate Quantity")));
        QCOMPARE(d.crateRefusal(), QString());
    }

    void pickupReading()
    {
        // "partner" as text: the flat name; a temperature that is no number ends the reading there.
        Json p = pickup::readPickup(json::parse(QByteArray(
            "{\"id\":7,\"dispatchId\":\"D1\",\"partnerId\":2,\"partner\":\"x\",\"partnerName\":\"Ravi\",\"status\":\"SCHEDULED\","
            "\"expectedGateAmount\":\"250\",\"temperature\":\"abc\",\"photoUrl\":\"u\",\"items\":[]}")));
        QCOMPARE(p["id"], Json("7"));
        QCOMPARE(p["partnerName"], Json("Ravi"));
        QCOMPARE(p["expectedGateAmount"], Json(250.0));
        // The bad temperature ends the reading. The photo and the items are in the input but come
        // later, so they read as null below.
        QVERIFY(p["temperature"].is_null());
        QVERIFY(p["photoUrl"].is_null());
        QVERIFY(p["items"].is_null());
        QCOMPARE(p["partial"], Json(true));
        // A lenient amount that is no number is only that field absent.
        p = pickup::readPickup(json::parse(QByteArray("{\"id\":\"P2\",\"expectedGateAmount\":\"abc\",\"temperature\":4.5,"
                                                      "\"items\":[{\"dispatchItemId\":9,\"quantityDispatched\":\"10\",\"product\":{\"name\":\"Toned\"}}]}")));
        // The gate amount is read leniently: "abc" loses this field only, and the temperature and
        // the items after it are still read.
        QVERIFY(p["expectedGateAmount"].is_null());
        QCOMPARE(p["temperature"], Json(4.5));
        QCOMPARE(p["items"][0]["dispatchItemId"], Json("9"));
        QCOMPARE(p["items"][0]["quantityDispatched"], Json(10.0));
        QCOMPARE(p["items"][0]["productName"], Json("Toned"));
        // A complete pickup has no "partial" key at all, whereas readDispatch and readGrn write it
        // as false. Code that handles both must allow for the missing key.
        QVERIFY(!p.contains("partial"));
        // A partner id as text stops at it: the ids before it are kept.
        p = pickup::readPickup(json::parse(QByteArray("{\"id\":\"P3\",\"storeId\":5,\"dispatchId\":\"D3\",\"partnerId\":\"12\",\"status\":\"SCHEDULED\"}")));
        QCOMPARE(p["storeId"], Json("5"));
        QCOMPARE(p["dispatchId"], Json("D3"));
        // "12" is not converted: this id has to be a number, and as text it ends the reading,
        // although storeId just before it was changed from a number to text.
        QVERIFY(p["partnerId"].is_null());
        QVERIFY(p["status"].is_null());
        QCOMPARE(p["partial"], Json(true));

        // The queue's rows: a list, or the first non-null of "data", "rows", "items" when it is a list.
        QCOMPARE(pickup::queueRows(json::parse(QByteArray("{\"rows\":[{\"id\":1},{\"id\":2}]}"))).size(), size_t(2));
        QCOMPARE(pickup::queueRows(json::parse(QByteArray("{\"data\":null,\"rows\":null}"))).size(), size_t(0));
        // "data" is the first key that is not null, so it is the one chosen. It is no list, and
        // the result is empty; "rows" is not tried after it.
        QCOMPARE(pickup::queueRows(json::parse(QByteArray("{\"data\":{\"id\":1},\"rows\":[{\"id\":2}]}"))).size(), size_t(0));
        QCOMPARE(pickup::queueRows(json::parse(QByteArray("[{\"id\":1}]"))).size(), size_t(1));
    }

    void temperature_data()
    {
        QTest::addColumn<double>("celsius");
        QTest::addColumn<QString>("status");
        // Both ends of the range from 2 to 8 are acceptable; 1.9 and 8.1 fall just outside it.
        QTest::newRow("2") << 2.0 << "ACCEPTABLE";
        QTest::newRow("8") << 8.0 << "ACCEPTABLE";
        QTest::newRow("1.9") << 1.9 << "WARNING";
        QTest::newRow("8.1") << 8.1 << "WARNING";
        // 0.0 is what an untouched field holds. It lies below 2 and so warns like any other low
        // reading.
        QTest::newRow("not entered") << 0.0 << "WARNING";
        // Comparisons with NaN are false, so range checks alone could not place it; it has a
        // status of its own.
        QTest::newRow("no number") << std::nan("") << "UNKNOWN";
    }
    void temperature()
    {
        QFETCH(double, celsius);
        QFETCH(QString, status);
        QCOMPARE(pickup::temperatureStatus(celsius), status);
        QCOMPARE(pickup::temperatureColor(status),
                 status == QLatin1String("ACCEPTABLE") ? QStringLiteral("#4CAF50") : status == QLatin1String("WARNING") ? QStringLiteral("#FF9800") : QStringLiteral("#9E9E9E"));
    }

    void pickupBodies()
    {
        // The second line has no price, and the expected gate amount is still found: 10 * 50 =
        // 500, with nothing added for that line.
        const Json dispatch = json::parse(QByteArray(
            "{\"id\":\"D5\",\"items\":[{\"id\":\"D5-1\",\"quantity\":10,\"productPrice\":50},{\"id\":\"D5-2\",\"quantity\":4}]}"));
        // 9.99 against 10 is within the hundredth; 9.98 is not.
        QVERIFY(!pickup::quantityMismatch(dispatch["items"], {{QStringLiteral("D5-1"), 9.99}, {QStringLiteral("D5-2"), 4.0}}));
        QVERIFY(pickup::quantityMismatch(dispatch["items"], {{QStringLiteral("D5-1"), 9.98}, {QStringLiteral("D5-2"), 4.0}}));
        QCOMPARE(pickup::expectedGateAmount(dispatch["items"]), 500.0);
        // A partner's own lines of a shared dispatch; a line naming no partner stays.
        const Json shared = json::parse(QByteArray("[{\"id\":\"a\",\"partnerId\":1},{\"id\":\"b\",\"partnerId\":2},{\"id\":\"c\"}]"));
        QCOMPARE(pickup::ownLines(shared, 2), json::parse(QByteArray("[{\"id\":\"b\",\"partnerId\":2},{\"id\":\"c\"}]")));

        // The partner's body: what the form shows per item, no gate keys on credit, crates only above 0.
        pickup::Form form;
        form.temperature = 4.5;
        form.photoUrl = QStringLiteral("https://files/p.jpg");
        // The amount is set while the form is still on credit, so its absence from the first body
        // shows that the payment method decides, not whether the field is filled.
        form.gatePaymentAmount = 300;
        // Only D5-1 was edited. D5-2 goes into the body with its dispatched 4, as the form shows
        // it.
        form.received = {{QStringLiteral("D5-1"), 9.5}};
        form.cratesReturned = 1;
        Json body = pickup::partnerBody(QStringLiteral("S1"), dispatch, 2, form);
        QStringList keys;
        for (auto it = body.begin(); it != body.end(); ++it)
            keys << QString::fromStdString(it.key());
        // Lists are compared in order, so this fixes the order of the keys as well as which ones
        // are present.
        QCOMPARE(keys, (QStringList{"storeId", "dispatchId", "partnerId", "temperature", "photoUrl", "paymentMethod", "items", "cratesReturned"}));
        QCOMPARE(body["items"], json::parse(QByteArray("[{\"dispatchItemId\":\"D5-1\",\"quantityReceived\":9.5},{\"dispatchItemId\":\"D5-2\",\"quantityReceived\":4.0}]")));
        form.paymentMethod = QStringLiteral("PAID_AT_GATE");
        form.gatePaymentReceipt = QStringLiteral("R-9");
        body = pickup::partnerBody(QStringLiteral("S1"), dispatch, 2, form);
        QCOMPARE(body["gatePaymentAmount"], Json(300.0));
        // The test sets no gate payment method on the form, and the body then says CASH.
        QCOMPARE(body["gatePaymentMethod"], Json("CASH"));
        QCOMPARE(body["gatePaymentReceipt"], Json("R-9"));

        // The counter's body: the payment texts cased and trimmed, an amount required at the gate, no
        // temperature, photo or lines.
        pickup::Counter c{QStringLiteral("D5"), 2, QStringLiteral(" paid_at_gate "), std::nullopt, QStringLiteral(" upi"), {}, 0, 1};
        QString refusal;
        // A missing amount gives no body and puts the reason in refusal. The pointer may be left
        // out, as the next call does.
        QVERIFY(!pickup::counterBody(QStringLiteral("S1"), c, &refusal));
        QCOMPARE(refusal, QStringLiteral("Valid gate payment amount is required"));
        // Zero is refused like a missing amount: paying at the gate needs more than 0.
        c.gatePaymentAmount = 0.0;
        QVERIFY(!pickup::counterBody(QStringLiteral("S1"), c));
        c.gatePaymentAmount = 120.0;
        const std::optional<Json> counter = pickup::counterBody(QStringLiteral("S1"), c);
        QVERIFY(counter);
        // " paid_at_gate " and " upi" arrive trimmed and in capitals. The empty field and the
        // count of 0 in c write no key.
        QCOMPARE(*counter, json::parse(QByteArray("{\"storeId\":\"S1\",\"dispatchId\":\"D5\",\"partnerId\":2,\"paymentMethod\":\"PAID_AT_GATE\","
                                                  "\"gatePaymentAmount\":120.0,\"gatePaymentMethod\":\"UPI\",\"cratesReturned\":1}")));

        // The gate payment: the receipt trimmed, left out when blank.
        QCOMPARE(pickup::gatePaymentBody(QStringLiteral("S1"), 12.5, QStringLiteral("CASH"), QStringLiteral("R1 ")),
                 json::parse(QByteArray("{\"storeId\":\"S1\",\"amount\":12.5,\"paymentMethod\":\"CASH\",\"receiptNumber\":\"R1\"}")));
        QVERIFY(!pickup::gatePaymentBody(QStringLiteral("S1"), 12.5, QStringLiteral("UPI"), QStringLiteral("  ")).contains("receiptNumber"));
    }

    // A dispatch's QR code holds its id exactly (a trailing blank included); a picture without one reads empty.
    void qrPicture()
    {
        const QString id = QStringLiteral("DSP-0007 ");
        // The picture is drawn by the app's own QR item at size 300 and read back. The comparison
        // is exact, so a decoder that trims its result would fail here.
        QCOMPARE(pickup::decodeQr(QrCodeItem::render(id, 300)), id);
        // A new QImage holds undefined pixels, so it is filled with white before it can serve as a
        // picture without a code.
        QImage blank(200, 200, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QCOMPARE(pickup::decodeQr(blank), QString());
        QCOMPARE(pickup::decodeQr(QImage()), QString());
    }

    // The resolution's stock adjustment and body, its toast, and the POS sync tools' result texts.
    void disputeResolution()
    {
        // I1 has a received quantity, I2 only a dispatched one with 5 already rejected, I3 has
        // neither, and the last has no id and its quantity as text.
        const Json items = json::parse(QByteArray(
            "[{\"id\":\"I1\",\"quantityReceived\":40},{\"id\":\"I2\",\"quantityDispatched\":20,\"quantityRejected\":5},"
            "{\"id\":\"I3\"},{\"quantityReceived\":\"7.5\"}]"));
        // 50 typed of 40 received: all 40 rejected; an item never edited keeps its own 5; none received: 0.
        const QVariantMap rejected{{QStringLiteral("I1"), 50.0}, {QStringLiteral("I3"), 3.0}};
        const QVariantMap reasons{{QStringLiteral("I1"), QStringLiteral(" sour ")}, {QStringLiteral("I2"), QStringLiteral("   ")}};
        // Rejected is limited to what arrived, and accepted is the rest: min(50, 40) = 40 leaves
        // 0. I2 has no received quantity, so the dispatched 20 is used: 20 - 5 = 15. I3's 3 is cut
        // to 0, because nothing arrived.
        const Json entries = grn::adjustmentItems(items, rejected, reasons);
        // The reason is trimmed to "sour". I2's reason is only blanks, so its key is left out
        // instead of being sent empty.
        QCOMPARE(entries, json::parse(QByteArray(
            "[{\"grnItemId\":\"I1\",\"quantityRejected\":40.0,\"quantityAccepted\":0.0,\"rejectionReason\":\"sour\"},"
            "{\"grnItemId\":\"I2\",\"quantityRejected\":5.0,\"quantityAccepted\":15.0},"
            "{\"grnItemId\":\"I3\",\"quantityRejected\":0.0,\"quantityAccepted\":0.0},"
            "{\"grnItemId\":null,\"quantityRejected\":0.0,\"quantityAccepted\":7.5}]")));
        // The adjustment goes only with adjust stock on and entries.
        QCOMPARE(grn::resolveBody(QStringLiteral("S1"), QStringLiteral("REJECT"), QStringLiteral("n"), true, entries, true).dump(),
                 std::string("{\"storeId\":\"S1\",\"resolution\":\"REJECT\",\"resolutionNotes\":\"n\",\"adjustStock\":true,"
                             "\"reopenDisabled\":true,\"adjustment\":{\"items\":") + entries.dump() + "}}");
        // Either condition alone drops the adjustment: here adjust stock is off although entries
        // exist, and in the next check it is on with no entries.
        QVERIFY(!grn::resolveBody(QStringLiteral("S1"), QStringLiteral("ACCEPT"), QString(), false, entries, false).contains("adjustment"));
        QVERIFY(!grn::resolveBody(QStringLiteral("S1"), QStringLiteral("ACCEPT"), QString(), true, Json::array(), false).contains("adjustment"));

        const QString done = QStringLiteral("Dispute resolved successfully");
        // A gain shows its plus sign before the rupee sign, while a loss keeps its minus next to
        // the digits. A change of 0.0005, text that is no number, an empty object and null add
        // nothing to the message.
        const std::pair<const char *, QString> toasts[] = {
            {"{\"ledgerAdjustment\":{\"delta\":12.5}}", done + QStringLiteral(". Ledger adjustment: +₹12.50")},
            {"{\"ledgerAdjustment\":{\"delta\":\"-40\"}}", done + QStringLiteral(". Ledger adjustment: ₹-40.00")},
            {"{\"ledgerAdjustment\":{\"delta\":0.0005}}", done},
            {"{\"ledgerAdjustment\":{\"delta\":\"abc\"}}", done},
            {"{\"ledgerAdjustment\":{}}", done},
            {"null", done},
        };
        for (const auto &[data, want] : toasts)
            QCOMPARE(grn::resolveToast(json::parse(QByteArray(data))), want);

        // Seven backfill errors: five lines and the two beyond them.
        QCOMPARE(grn::backfillText(json::parse(QByteArray(
                     "{\"processedGrns\":3,\"errors\":[{\"grnId\":\"G1\",\"error\":\"x\"},\"plain\",3,4,5,6,7]}"))),
                 QStringLiteral("Processed GRNs: 3\nProcessed items: 0\n\nErrors (7):\n• G1: x\n• plain\n• 3\n• 4\n• 5\n... and 2 more"));
        // Twelve alerts, the third no object: nine lines, then the two beyond the first ten.
        Json alerts = Json::array();
        // Entry 0 carries an error, entry 2 is the bare number 7, and the others carry amounts, so
        // the one list covers each form an alert can take.
        for (int n = 0; n < 12; ++n)
            alerts.push_back(n == 2 ? Json(7) : n == 0 ? Json{{"partnerId", 1}, {"error", "gone"}}
                                                       : Json{{"partnerId", n}, {"partnerProductId", "P"}, {"expected", 2}, {"actual", 1.5}, {"diff", 0.5}});
        const QStringList lines = grn::reconcileText(Json{{"alerts", alerts}}).split(QLatin1Char('\n'));
        // One heading, nine alerts and the closing line make 11. The bare 7 prints nothing but
        // uses up one of the ten places, so the remainder is 12 - 10 = 2.
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines[0], QStringLiteral("Alerts (12):"));
        QCOMPARE(lines[1], QStringLiteral("• Partner 1: gone"));
        QCOMPARE(lines[2], QStringLiteral("• Partner 1 Product P: expected 2, actual 1.5, diff 0.5"));
        QCOMPARE(lines[10], QStringLiteral("... and 2 more"));
        // The line about adjustments starts with a line break even when no alerts stand above it.
        QCOMPARE(grn::reconcileText(json::parse(QByteArray("{\"adjustments\":[1,2,3]}"))), QStringLiteral("\nAdjustments created: 3"));
        QCOMPARE(grn::reconcileText(Json::object()), QStringLiteral("No mismatches found."));
        // In the language in force: the toast and the POS sync results say nothing in English.
        const QString before = LocalString::instance().locale();
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        QCOMPARE(grn::resolveToast(json::parse(QByteArray("{\"ledgerAdjustment\":{\"delta\":12.5}}"))),
                 QStringLiteral("विवाद सफलतापूर्वक सुलझाया गया। खाता समायोजन: +₹12.50"));
        QCOMPARE(grn::reconcileText(Json::object()), QStringLiteral("कोई अंतर नहीं मिला।"));
        QCOMPARE(grn::backfillText(Json{{"processedGrns", 2}}), QStringLiteral("संसाधित GRN: 2\nसंसाधित आइटम: 0"));
        // The locale is shared by the whole process, so the tests after this one would otherwise
        // run in Hindi.
        LocalString::instance().setLocale(before);
    }

    void cashReport()
    {
        // From a summary: the settlement rate from settled over closed trips, amounts parsed from text.
        Json r = dispatch::readCashReport(json::parse(QByteArray(
            "{\"summary\":{\"totalTrips\":8,\"settledTrips\":7,\"totalCashCollected\":\"1200.5\",\"tripsWithDiscrepancy\":2},\"dispatches\":[]}")));
        QCOMPARE(r["totalTripsClosed"], Json(8));
        // 7 settled of 8 closed trips: 7 / 8 * 100 = 87.5.
        QCOMPARE(r["settlementCompletionRate"], Json(87.5));
        QCOMPARE(r["totalCashCollected"], Json(1200.5));
        QCOMPARE(r["totalDiscrepancies"], Json(2));
        // An empty "dispatches" list stays an empty list, while a report with neither list has
        // null trips, as checked further down.
        QCOMPARE(r["trips"].size(), size_t(0));
        // No closed trips in the summary: the rate from the top level.
        r = dispatch::readCashReport(json::parse(QByteArray("{\"summary\":{\"totalTrips\":0},\"settlementCompletionRate\":\"40\"}")));
        // With 0 closed trips the rate cannot be divided out, so the given text "40" is read as a
        // number instead.
        QCOMPARE(r["settlementCompletionRate"], Json(40.0));
        QVERIFY(r["trips"].is_null());
        // No summary: the top level; "trips" when "dispatches" is absent; "cashExpected" for the expected.
        r = dispatch::readCashReport(json::parse(QByteArray(
            "{\"totalTripsClosed\":1,\"trips\":[{\"dispatchId\":\"D1\",\"date\":20261218,\"cashExpected\":\"100\",\"discrepancy\":-5}]}")));
        QCOMPARE(r["totalTripsClosed"], Json(1));
        QCOMPARE(r["trips"][0]["dispatchId"], Json("D1"));
        // A date sent as a number is kept as text, digit for digit.
        QCOMPARE(r["trips"][0]["date"], Json("20261218"));
        QCOMPARE(r["trips"][0]["expectedCash"], Json(100.0));
        QCOMPARE(r["trips"][0]["discrepancy"], Json(-5.0));
        // A whole-number key of another kind, or a trip that is no object, fails the read.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, dispatch::readCashReport(json::parse(QByteArray("{\"totalTripsClosed\":2.5}"))));
        // One entry that is no object rejects the whole report; it is not skipped as a stray
        // delivery stop is in readDispatch.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, dispatch::readCashReport(json::parse(QByteArray("{\"dispatches\":[3]}"))));
    }

    // The records written back: the keys in their order, nulls kept, the parts a record does not write
    // left out; read again, the written record gives the same fields.
    void recordsWrittenBack()
    {
        // Collects the keys in the order in which the object holds them, so comparing the lists
        // checks the order of writing too.
        const auto keys = [](const Json &j) {
            QStringList out;
            for (auto it = j.begin(); it != j.end(); ++it)
                out << QString::fromStdString(it.key());
            return out;
        };
        const Json g = grn::readGrn(json::parse(QByteArray(
            "{\"id\":15,\"grnNumber\":\"GRN-15\",\"partner\":{\"name\":\"Sharma\"},\"partnerId\":1,\"status\":\"DISPUTED\",\"mode\":\"STRICT\","
            "\"otpCode\":\"123456\",\"otpVerified\":false,\"disputeWindowHours\":48,\"invoiceValue\":\"120.50\",\"delivery\":{\"pods\":[]},"
            "\"metadata\":{\"k\":1},\"items\":[{\"id\":1,\"productId\":3,\"variantName\":\"1 l\",\"quantityDispatched\":10,\"quantityReceived\":9,\"unit\":\"L\"}],"
            "\"dispute\":{\"id\":4,\"disputeType\":\"QUANTITY_MISMATCH\",\"evidencePhotos\":[\"http://x/a.png\"],\"metadata\":{\"reopenDisabled\":true}}}")));
        const Json gw = grn::grnToJson(g);
        QCOMPARE(keys(gw), (QStringList{"id", "grnNumber", "dispatchId", "deliveryId", "pickupId", "partnerId", "partnerName", "status",
                                        "mode", "createdAt", "receivedAt", "receivedBy", "otpCode", "otpVerified", "otpSentAt",
                                        "otpVerifiedAt", "disputeRaisedAt", "disputeResolvedAt", "autoForceAt", "disputeWindowHours",
                                        "items", "dispute", "metadata"}));
        // The input has no dispatchId, yet the key is written with null: the record's plain fields
        // are written whether or not they have a value.
        QVERIFY(gw["dispatchId"].is_null());
        // The input line has 6 fields, and 16 keys are written; the rest are null.
        QCOMPARE(keys(gw["items"][0]).size(), 16);
        QCOMPARE(keys(gw["dispute"]).size(), 12);
        const Json again = grn::readGrn(gw);
        // Compared key by key, not as whole records, because some parts of g, such as the amount
        // and the delivery, are not written and cannot come back.
        for (const char *key : {"id", "grnNumber", "partnerId", "partnerName", "status", "mode", "otpCode", "otpVerified", "disputeWindowHours", "metadata"})
            QCOMPARE(again[key], g[key]);
        QCOMPARE(again["items"], g["items"]);
        QCOMPARE(again["dispute"], g["dispute"]);
        // No amounts and no delivery travel back.
        QVERIFY(again["totalAmount"].is_null() && again["delivery"].is_null());
        // Without lines or a dispute neither key is written.
        const Json bare = grn::grnToJson(grn::readGrn(json::parse(QByteArray("{\"id\":\"G2\",\"status\":\"PENDING\"}"))));
        // "metadata" is written even when it has no value, unlike the lines and the dispute.
        QVERIFY(!bare.contains("items") && !bare.contains("dispute") && bare.contains("metadata"));
        const Json c = grn::readConfig(json::parse(QByteArray(
            "{\"id\":1,\"storeId\":\"S1\",\"defaultMode\":\"AUTO\",\"autoForceEnabled\":true,\"autoForceHours\":24,\"disputeWindowHours\":48,"
            "\"requireOtp\":false,\"invoiceAutoGenerate\":true,\"createdAt\":\"2026-01-01T00:00:00Z\",\"updatedAt\":null}")));
        const Json cw = grn::configToJson(c);
        QCOMPARE(keys(cw), (QStringList{"id", "storeId", "defaultMode", "autoForceEnabled", "autoForceHours", "disputeWindowHours",
                                        "requireOtp", "invoiceAutoGenerate", "createdAt", "updatedAt"}));
        // Writing, reading and writing again must change nothing, so no field is lost or altered
        // in kind on the way.
        QCOMPARE(grn::configToJson(grn::readConfig(cw)), cw);

        // A blank dispatch: the 18 keys, all null.
        const Json blank = dispatch::dispatchToJson(Json::object());
        QCOMPARE(blank.size(), size_t(18));
        // QVERIFY2 reports the key, so a failure names the field that was not null.
        for (const auto &v : blank.items())
            QVERIFY2(v.value().is_null(), v.key().c_str());
        const Json d = dispatch::readDispatch(json::parse(QByteArray(
            "{\"id\":\"D1\",\"routeId\":\"R90\",\"route\":{\"name\":\"North\"},\"shift\":\"MORNING\",\"date\":\"2026-12-20\",\"vehicleId\":4,"
            "\"driverId\":1,\"status\":\"COMPLETED\",\"startOdometer\":1200,\"endOdometer\":1260,\"totalCashCollected\":2450,"
            "\"cashDiscrepancy\":-112,\"cashDiscrepancyReason\":\"UPI\",\"items\":[{\"id\":\"I1\",\"partnerId\":1,\"productId\":3,"
            "\"variantId\":302,\"variant\":{\"name\":\"1 l\"},\"quantity\":40,\"crateQuantity\":4,\"unit\":\"L\",\"batchNumber\":\"TM-1\"}]}")));
        const Json dw = dispatch::dispatchToJson(d);
        QCOMPARE(keys(dw).first(), QStringLiteral("id"));
        QCOMPARE(keys(dw).last(), QStringLiteral("closedBy"));
        // The route's name and the lines were in the input but are not part of the written record;
        // only ids and plain fields travel back.
        QVERIFY(!dw.contains("routeName") && !dw.contains("items") && !dw.contains("storeId"));
        // Two written forms are compared, not the read record with its copy, since the route name
        // and the lines are dropped by the first writing.
        QCOMPARE(dispatch::dispatchToJson(dispatch::readDispatch(dw)), dw);
        const Json iw = dispatch::itemToJson(d["items"][0]);
        // The variant's name is left out and its id kept, so a line read back from this form no
        // longer knows its pack size by name.
        QCOMPARE(keys(iw), (QStringList{"id", "partnerId", "productId", "variantId", "quantity", "crateQuantity", "unit", "batchNumber"}));
        QCOMPARE(dispatch::itemToJson(dispatch::readItem(iw)), iw);

        // Trip details: the dispatch, lines, stops and status only when held.
        const Json t = dispatch::readTripDetails(json::parse(QByteArray(
            "{\"dispatch\":{\"id\":\"D1\",\"status\":\"COMPLETED\"},\"expectedCash\":2562,\"collectedCash\":2450,\"discrepancy\":-112,"
            "\"deliveries\":[{\"deliveryId\":\"DL1\",\"partnerName\":\"Sharma\",\"quantityDelivered\":40,\"expectedAmount\":2160,"
            "\"cashCollected\":2160,\"paymentMethod\":\"CASH\",\"collectionTimestamp\":\"2026-12-20T06:00:00Z\"}],"
            "\"status\":{\"allDeliveriesCompleted\":true,\"canClose\":true,\"hasCashDiscrepancy\":true}}")));
        const Json tw = dispatch::tripDetailsToJson(t);
        QCOMPARE(keys(tw), (QStringList{"dispatch", "expectedCash", "collectedCash", "discrepancy", "deliveries", "status"}));
        // The nested dispatch is written in its full form: the input gave it 2 fields, and all 18
        // keys come out.
        QCOMPARE(tw["dispatch"].size(), size_t(18));
        QCOMPARE(keys(tw["deliveries"][0]).size(), 7);
        QCOMPARE(dispatch::tripDetailsToJson(dispatch::readTripDetails(tw)), tw);
        const Json none = dispatch::tripDetailsToJson(dispatch::readTripDetails(json::parse(QByteArray("{\"expectedCash\":0}"))));
        // The three amounts are written even without a value, while the other parts leave no key
        // at all.
        QCOMPARE(keys(none), (QStringList{"expectedCash", "collectedCash", "discrepancy"}));

        // The cash report: "trips" only with a list.
        const Json r = dispatch::readCashReport(json::parse(QByteArray(
            "{\"totalTripsClosed\":1,\"totalCashCollected\":2450,\"trips\":[{\"dispatchId\":\"D1\",\"date\":\"2026-12-20\",\"routeName\":\"North\","
            "\"cashCollected\":2450,\"expectedCash\":2562,\"discrepancy\":-112,\"settlementStatus\":\"SETTLED\"}]}")));
        const Json rw = dispatch::cashReportToJson(r);
        QCOMPARE(keys(rw).last(), QStringLiteral("trips"));
        // The input trip has 7 fields; the eighth key is written without a value.
        QCOMPARE(keys(rw["trips"][0]).size(), 8);
        QCOMPARE(dispatch::cashReportToJson(dispatch::readCashReport(rw)), rw);
        // A report without a list must not gain an empty "trips", which would read back as a list
        // with no trips.
        QVERIFY(!dispatch::cashReportToJson(dispatch::readCashReport(json::parse(QByteArray("{\"totalTripsClosed\":0}")))).contains("trips"));
    }

    // Without an access record the gate queue is refused, and so is a partner list without a partner id:
    // neither lists every partner's pickups.
    void pickupAccess()
    {
        Registry &r = Registry::instance();
        if (!r.isRegistered<BaseService>())
            r.lazyPut<BaseService>([] { return new BaseService; });
        // The same setup as in accessAndBinding is repeated here, because each test can be run on
        // its own and must not rely on another having run first.
        r.remove<UserAccessController>(true);
        r.put(std::make_unique<UserAccessController>(), true);
        PickupController pickups;
        bool done = false;
        // This call hands back no value, so the callback only marks that it finished; the refusal
        // itself is read from errorMessage().
        QCoro::connect(pickups.getPickupQueue(true), &pickups, [&] { done = true; });
        QTRY_VERIFY(done);
        QCOMPARE(pickups.errorMessage(), QString::fromUtf8(PickupController::kNotFactory));
        // Reset before the second call, or the wait would pass at once on the first call's result.
        done = false;
        QCoro::connect(pickups.getPickups(true), &pickups, [&] { done = true; });
        QTRY_VERIFY(done);
        QCOMPARE(pickups.errorMessage(), QString::fromUtf8(PickupController::kNoPartner));
        QVERIFY(pickups.pickups().isEmpty() && pickups.pickupQueue().isEmpty());
        // The acknowledgement's own checks come first, in order.
        bool ok = true;
        // No pickup has been chosen or filled in, so the acknowledgement must end with false. ok
        // starts as true, so the wait ends only once the callback has run.
        QCoro::connect(pickups.acknowledgePickup(), &pickups, [&](bool v) { ok = v; done = true; });
        QTRY_VERIFY(!ok);
    }
};

// A main of its own replaces Qt Test's macro so that the home directory can be isolated before the
// first test runs.
int main(int argc, char **argv)
{
    // The application object must exist first: the waits for coroutine results need its event
    // loop.
    QCoreApplication app(argc, argv);
    kiravo::test::isolateHome();
    MilkTripsTest test;
    // qExec returns 0 only when no test failed, so the result serves directly as the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_milktrips.moc"
