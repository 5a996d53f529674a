// The dispatch and GRN rules as tables: record readers (partial records keep what was read and say so),
// capacity, crate keys, the create body, the stop rules, the cash and trip-close checks, the auto-force
// countdown, and the GRN controller's refusals (an action on a GRN not loaded, a partial record, no
// factory view without an access record).

#include "TestEnv.h"
#include "core/Registry.h"
#include "net/BaseService.h"
#include "milk/Dispatch.h"
#include "milk/Grn.h"
#include "milk/UserAccess.h"

#include <QCoreApplication>
#include <QTest>

using namespace milk;

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table first,
// and its partner then runs once per row, fetching columns by name, so a column name and its
// QFETCH variable must stay the same. A failed QCOMPARE or QVERIFY leaves the slot at once, so the
// checks below it do not run. Only accessAndBinding touches the shared Registry; the other slots
// pass parsed JSON or plain values to free functions.
class MilkTripsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dispatchReading()
    {
        // "route" as text: the flat name; a vehicle capacity as text; whole counts stay integers.
        Json d = dispatch::readDispatch(json::parse(QByteArray(
            "{\"id\":\"D1\",\"route\":\"x\",\"routeName\":\"North\",\"vehicle\":{\"capacity\":\"500\"},\"status\":\"PLANNED\","
            "\"totalCashCollected\":\"abc\",\"items\":[],\"deliveryStops\":[{\"a\":1},2,\"t\"]}")));
        QCOMPARE(d["routeName"], Json("North"));
        QVERIFY(d["territoryName"].is_null());
        QCOMPARE(d["vehicleCapacity"], Json(500.0));
        QCOMPARE(d["status"], Json("PLANNED"));
        // Cash that is no number becomes null and the reading goes on: status is still set and
        // partial stays false below. A bad vehicle capacity, in the next record, is treated more
        // strictly.
        QVERIFY(d["totalCashCollected"].is_null());
        QCOMPARE(d["items"].size(), size_t(0));
        // Of the three entries {"a":1}, 2 and "t" only the object is kept. Dropping the other two
        // does not mark the record partial.
        QCOMPARE(d["deliveryStops"].size(), size_t(1));
        QCOMPARE(d["partial"], Json(false));

        // A capacity that is no number ends the reading there: later fields stay absent, and it says so.
        d = dispatch::readDispatch(json::parse(QByteArray("{\"id\":\"D2\",\"vehicle\":{\"capacity\":\"n/a\"},\"driverId\":3,\"status\":\"PLANNED\"}")));
        QCOMPARE(d["id"], Json("D2"));
        QVERIFY(!d.contains("status"));
        QCOMPARE(d["partial"], Json(true));
        d = dispatch::readDispatch(json::parse(QByteArray("{\"id\":\"D3\",\"status\":\"IN_PROGRESS\",\"startOdometer\":1200.5}")));
        QCOMPARE(d["status"], Json("IN_PROGRESS"));
        // The input has no endOdometer either, so the partial flag is what shows that the
        // fractional 1200.5 ended the reading. The first record has no odometers at all and still
        // reads whole.
        QVERIFY(!d.contains("endOdometer"));
        QCOMPARE(d["partial"], Json(true));
    }

    void counts_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("count");
        QTest::newRow("integer") << QByteArray("3") << qint64(3);
        QTest::newRow("whole real") << QByteArray("3.0") << qint64(3);
        QTest::newRow("text") << QByteArray("\"7\"") << qint64(7);
        // Unreadable text and null both count as 0, so a caller cannot tell them from a real zero.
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
        QTest::addColumn<double>("total");
        // A QVariant column lets a row hold no value: the invalid QVariant() becomes std::nullopt
        // in capacity().
        QTest::addColumn<QVariant>("capacity");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("usage");
        QTest::newRow("equal") << 500.0 << QVariant(500.0) << true << 100.0;
        // 500.5 / 500 is 100.1 %: the usage is not capped at 100, and half a unit over is already
        // refused. A load equal to the capacity passes.
        QTest::newRow("over") << 500.5 << QVariant(500.0) << false << 100.1;
        // With no capacity to compare with, any load is accepted and the usage is 0.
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
        // The usage is a computed double, so it is compared within 0.01 and not exactly.
        QVERIFY(qAbs(c.utilization - usage) < 0.01);
    }

    void crateKeysAndTheCreateBody()
    {
        // The key joins demand id, partner, product and variant with underscores, and a missing
        // variant is written as 0. The crate map further down is keyed the same way, so a change
        // of this format must reach whoever fills that map.
        QCOMPARE(dispatch::crateKey("d1", 7, 31, std::nullopt), QStringLiteral("d1_7_31_0"));
        // An empty demand id still keeps its place, which leaves a leading underscore.
        QCOMPARE(dispatch::crateKey("", 7, 31, 302), QStringLiteral("_7_31_302"));
        const Json demands = json::parse(QByteArray(
            "[{\"id\":\"d1\",\"partnerId\":7,\"products\":[{\"productId\":31,\"variantId\":null,\"approvedQuantity\":12.5,\"quantity\":15,\"unit\":null}]},"
            " {\"id\":\"d2\",\"partnerId\":25,\"products\":[{\"productId\":31,\"variantId\":302,\"approvedQuantity\":null,\"quantity\":4,\"unit\":\"L\"}]}]"));
        const QVariantMap crates{{QStringLiteral("d1_7_31_0"), 3}};
        // The two empty optionals come out as a null vehicleId and driverId: the keys are sent,
        // not left out.
        dispatch::Plan plan{QStringLiteral("R1"), QStringLiteral("2026-12-19"), QStringLiteral("MORNING"), QStringLiteral("PARTNER_PICKUP"),
                            std::nullopt, std::nullopt};
        const Json body = dispatch::createBody(plan, demands, crates);
        QCOMPARE(body["routeId"], Json("R1"));
        QVERIFY(body["vehicleId"].is_null() && body["driverId"].is_null());
        QCOMPARE(body["items"].size(), size_t(2));
        // The approved quantity wins over the requested one: 12.5, not 15. The second demand has a
        // null approval, so its requested 4 is used.
        QCOMPARE(body["items"][0]["quantity"], Json(12.5));
        QCOMPARE(body["items"][0]["crateQuantity"], Json(3));
        // The first product's unit is null in the demand, and the body falls back to litres.
        QCOMPARE(body["items"][0]["unit"], Json("L"));
        QCOMPARE(body["items"][1]["quantity"], Json(4.0));
        // This product's key would be d2_25_31_302, which the crate map does not hold, so it gets
        // 0 crates.
        QCOMPARE(body["items"][1]["crateQuantity"], Json(0));
        // Partner ids turn into text because JSON object keys are strings. Partner 25 has no
        // crates and gets no entry. The outer parentheses keep the comma inside the braces from
        // splitting the macro's arguments.
        QCOMPARE(body["cratesPerPartner"], (Json{{"7", 3}}));
        // With no crates at all the key is absent, not an empty object.
        QVERIFY(!dispatch::createBody(plan, demands, {}).contains("cratesPerPartner"));
    }

    void stops()
    {
        const Json arrivedAndDelivered = json::parse(QByteArray("[{\"status\":\"ARRIVED\"},{\"status\":\"DELIVERED\"}]"));
        QVERIFY(!dispatch::canArrive(arrivedAndDelivered));
        // One ARRIVED item is enough to allow delivery and keep the stop open, although its
        // neighbour is already DELIVERED.
        QVERIFY(dispatch::canDeliver(arrivedAndDelivered));
        QVERIFY(dispatch::isOpen(arrivedAndDelivered));
        QVERIFY(!dispatch::isOpen(json::parse(QByteArray("[{\"status\":\"DELIVERED\"},{\"status\":\"FAILED\"}]"))));
        // An item without a status counts as open, while a stop with no items, checked next, does
        // not.
        QVERIFY(dispatch::isOpen(json::parse(QByteArray("[{}]"))));
        QVERIFY(!dispatch::isOpen(Json::array()));
        QCOMPARE(dispatch::stopPartner(json::parse(QByteArray("[{\"partner\":{\"id\":\"12\"}}]"))), std::optional<qint64>(12));
        // Entries outside 0..dispatched, or unreadable, deliver the dispatched quantity; an item without an id is left out.
        const Json items = json::parse(QByteArray(
            "[{\"id\":\"a\",\"status\":\"PENDING\",\"quantityDispatched\":12.5},{\"id\":\"b\",\"status\":\"ARRIVED\",\"quantityDispatched\":12.5},"
            " {\"id\":\"c\",\"status\":\"PENDING\",\"quantityDispatched\":12.5},{\"id\":\"d\",\"status\":\"PENDING\",\"quantityDispatched\":12.5},"
            " {\"status\":\"PENDING\",\"quantityDispatched\":3}]"));
        // The entries are text keyed by item id. "20" is above 12.5, "-1" is below 0 and "" is
        // unreadable, so those three deliver 12.5. "0" lies within the range and is kept as a real
        // zero. Five items go in and four come out.
        const Json out = dispatch::deliverItems(items, {{"a", "20"}, {"b", "-1"}, {"c", "0"}, {"d", ""}});
        QCOMPARE(out.size(), size_t(4));
        QCOMPARE(out[0]["quantityDelivered"], Json(12.5));
        QCOMPARE(out[1]["quantityDelivered"], Json(12.5));
        QCOMPARE(out[2]["quantityDelivered"], Json(0.0));
        QCOMPARE(out[3]["quantityDelivered"], Json(12.5));
    }

    void cashAndClose_data()
    {
        QTest::addColumn<double>("discrepancy");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QVariant>("start");
        QTest::addColumn<QVariant>("end");
        // An empty refusal means the trip may close; otherwise the exact message is compared, so
        // rewording one in the code breaks its row.
        QTest::addColumn<QString>("refusal");
        QTest::newRow("+1.00 needs no reason") << 1.0 << QString() << QVariant(100) << QVariant(150) << QString();
        QTest::newRow("-1.00 needs no reason") << -1.0 << QString() << QVariant(100) << QVariant(150) << QString();
        QTest::newRow("+1.01 needs one") << 1.01 << QString() << QVariant(100) << QVariant(150)
                                         << QStringLiteral("Discrepancy reason is required for discrepancies > ₹1");
        QTest::newRow("-1.01 with one") << -1.01 << QStringLiteral("short") << QVariant(100) << QVariant(150) << QString();
        QTest::newRow("end = start") << 0.0 << QString() << QVariant(100) << QVariant(100)
                                     << QStringLiteral("End odometer must be greater than start odometer");
        // Without a start reading there is nothing to compare the end with, so an end of 5 passes.
        // A missing end is refused even so, as the next row shows.
        QTest::newRow("no start odometer") << 0.0 << QString() << QVariant() << QVariant(5) << QString();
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
        // These three checks use no column and simply repeat for each row. As doubles, 100.01 -
        // 100.0 comes out slightly above 0.01, so the comparison needs a little slack to accept a
        // difference of one paisa.
        QVERIFY(!dispatch::cashMismatch(100.0, 100.01));
        QVERIFY(dispatch::cashMismatch(100.0, 100.02));
        QVERIFY(dispatch::cashMismatch(95.0, 100.0));
    }

    void tripDetailsNameTheirDispatch()
    {
        const Json t = dispatch::readTripDetails(json::parse(QByteArray(
            "{\"dispatch\":{\"id\":\"D9\",\"startOdometer\":10},\"expectedCash\":\"100\",\"collectedCash\":95,\"discrepancy\":-5,"
            "\"deliveries\":[{\"deliveryId\":\"x\",\"cashCollected\":\"n/a\"}],\"status\":{\"allDeliveriesCompleted\":true}}")));
        QCOMPARE(t["dispatch"]["id"], Json("D9"));
        QCOMPARE(t["expectedCash"], Json(100.0));
        QVERIFY(t["deliveries"][0]["cashCollected"].is_null());
        QCOMPARE(t["status"]["allDeliveriesCompleted"], Json(true));
        // Unlike readDispatch, which returns a partial record, this reader throws when
        // expectedCash is no number. A caller has to catch that. A delivery's unreadable cash,
        // above, only becomes null.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, dispatch::readTripDetails(json::parse(QByteArray("{\"expectedCash\":\"abc\"}"))));
    }

    void grnReading()
    {
        Json g = grn::readGrn(json::parse(QByteArray(
            "{\"id\":15,\"partner\":{\"name\":\"Sharma\"},\"partnerName\":\"x\",\"status\":\"PENDING\",\"mode\":\"STRICT\","
            "\"disputeWindowHours\":\"48\",\"invoiceValue\":\"120.50\",\"disputes\":[{\"id\":1,\"metadata\":{\"reopenDisabled\":\"true\"}}],"
            "\"items\":[{\"id\":1,\"quantityDispatched\":10,\"quantityReceived\":\"x\",\"unit\":\"L\"}]}")));
        // A numeric id is turned into text, so 15 is compared as "15" from here on.
        QCOMPARE(g["id"], Json("15"));
        QCOMPARE(g["partnerName"], Json("Sharma"));
        QCOMPARE(g["disputeWindowHours"], Json(48));
        // The total is taken from invoiceValue, here given as text.
        QCOMPARE(g["totalAmount"], Json(120.5));
        // The record's dispute comes from the disputes list. The text "true" is not the boolean
        // true, so the flag reads as false.
        QCOMPARE(g["dispute"]["reopenDisabled"], Json(false));
        QCOMPARE(g["items"][0]["quantityDispatched"], Json(10.0));
        QVERIFY(!g["items"][0].contains("unit"));
        QCOMPARE(g["partial"], Json(false));
        // A mode of the wrong kind stops the reading: the record is partial and has no mode.
        g = grn::readGrn(json::parse(QByteArray("{\"id\":\"G1\",\"status\":\"PENDING\",\"mode\":7}")));
        QCOMPARE(g["partial"], Json(true));
        QVERIFY(!g.contains("mode"));
        const Json c = grn::readConfig(json::parse(QByteArray("{\"id\":1,\"defaultMode\":\"AUTO\",\"disputeWindowHours\":\"48\",\"requireOtp\":true}")));
        QCOMPARE(c["partial"], Json(true));
        // requireOtp was a valid true in the input, so its absence means it was not read, not that
        // it is off.
        QVERIFY(!c.contains("requireOtp"));
    }

    void countdown_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // 93845 seconds: the hours run past 24 and are not turned into days. Exactly 0 still gives
        // a text; only a moment already passed gives an empty one.
        QTest::newRow("26h 4m 5s") << qint64(26 * 3600 + 4 * 60 + 5) << QStringLiteral("26h 4m 5s");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0h 0m 0s");
        QTest::newRow("passed") << qint64(-1) << QString();
    }
    void countdown()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        // The current time is fixed and passed in, so the result does not depend on the clock of
        // the machine.
        const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-18T10:00:00Z"), Qt::ISODate);
        QCOMPARE(grn::countdown(now.addSecs(seconds), now), text);
    }

    void receiveEntries()
    {
        const Json items = json::parse(QByteArray("[{\"id\":\"i1\",\"quantityDispatched\":10},{\"id\":null,\"quantityDispatched\":4}]"));
        // Only i1 has an entry. Its texts become numbers, and the blank reason is passed on
        // untrimmed.
        const Json out = grn::receiveItems(items, {{"i1", QVariantMap{{"received", "8"}, {"accepted", "6"}, {"rejected", "2"}, {"reason", " "}}}});
        QCOMPARE(out[0]["quantityReceived"], Json(8.0));
        QCOMPARE(out[0]["quantityAccepted"], Json(6.0));
        QCOMPARE(out[0]["quantityRejected"], Json(2.0));
        QCOMPARE(out[0]["rejectionReason"], Json(" "));
        // An item with a null id is kept with an empty grnItemId, whereas deliverItems leaves such
        // an item out. Having no entry, it is received at its dispatched quantity of 4 and carries
        // no rejection reason.
        QCOMPARE(out[1]["grnItemId"], Json(""));
        QCOMPARE(out[1]["quantityReceived"], Json(4.0));
        QVERIFY(!out[1].contains("rejectionReason"));
    }

    // Without an access record nobody gets the factory view or its actions; an action on a GRN that is
    // not the loaded one sends nothing.
    void accessAndBinding()
    {
        // An access controller whose record never loaded: no factory view and no actions.
        Registry &r = Registry::instance();
        if (!r.isRegistered<BaseService>())
            r.lazyPut<BaseService>([] { return new BaseService; });
        // The registry outlives a single test, so any earlier access controller is removed and a
        // fresh one put in before the two controllers below are built.
        r.remove<UserAccessController>(true);
        r.put(std::make_unique<UserAccessController>(), true);
        DispatchController dispatches;
        QVERIFY(!dispatches.isFactoryOwner());
        GrnController grns;
        QVERIFY(!grns.canViewAllGrns());
        QVERIFY(!grns.otpSent(QStringLiteral("G1")));
        // ok starts as true so that only a false delivered by the callback can end the wait.
        // Starting from false would pass before any answer came, which is why it is set again
        // before each action.
        bool ok = true;
        QCoro::connect(grns.act(QStringLiteral("sendOtp"), QStringLiteral("G1"), Json::object()), &grns, [&](bool r) { ok = r; });
        // The result arrives through a callback, so this keeps the event loop running until ok
        // turns false or the wait times out.
        QTRY_VERIFY(!ok);
        ok = true;
        QCoro::connect(dispatches.act(QStringLiteral("start"), QStringLiteral("D1"), Json::object()), &dispatches, [&](bool r) { ok = r; });
        QTRY_VERIFY(!ok);
        // A GRN read only in part is shown with its actions off.
        grns.selected()->setRecord(QStringLiteral("G2"), grn::readGrn(json::parse(QByteArray("{\"id\":\"G2\",\"status\":\"PENDING\",\"mode\":7}"))));
        QVERIFY(!grns.canRaiseDispute(grns.selected()->recordMap()));
        ok = true;
        // Here the id matches the selected record, so the refusal of a GRN that is not loaded,
        // tested above with G1, does not apply.
        QCoro::connect(grns.act(QStringLiteral("autoReceive"), QStringLiteral("G2"), Json::object()), &grns, [&](bool r) { ok = r; });
        QTRY_VERIFY(!ok);
    }
};

// A main of its own replaces the QTEST macros so that isolateHome runs before the test object and
// any controller exist. The application object comes first because the waits above need its event
// loop. The return value is 0 only when no test failed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kiravo::test::isolateHome();
    MilkTripsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_milktrips.moc"
