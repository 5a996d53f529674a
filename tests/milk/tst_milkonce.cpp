// Milk creates whose reply is lost or unreadable (partner ledger payments, crate movements, transfers,
// returns, demands, subscriptions, batches, the masters and leakage events): kept in the store file's creates_in_doubt and looked up before anything is sent again; the
// user's retry makes one record, and an equal record made before the send is never taken for the lost one.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "db/daos/InDoubtDao.h"
#include "i18n/LocalString.h"
#include "milk/stock/CrateController.h"
#include "milk/dispatch/Dispatch.h"
#include "milk/demands/Demands.h"
#include "milk/masters/DriverController.h"
#include "milk/analytics/Leakage.h"
#include "milk/stock/MilkBatchController.h"
#include "milk/MilkBindings.h"
#include "milk/partners/PartnerController.h"
#include "milk/partners/Pricing.h"
#include "milk/stock/ReturnsController.h"
#include "milk/masters/RouteController.h"
#include "milk/demands/Subscriptions.h"
#include "milk/masters/TerritoryController.h"
#include "milk/stock/TransferController.h"
#include "milk/core/UserAccess.h"
#include "milk/masters/VehicleController.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"

#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using kiravo::test::TestBackend;
using kiravo::test::await;
namespace demo = kiravo::test::demo;

namespace {

// One create: what the user sends, where it goes, where the stand-in keeps it and the toast of a save.
struct Create
{
    // Matched word for word by make(), and by records() for the ledger payment. A new row needs
    // its own branch in make(), since a name without one falls through to the return request at
    // the end and sends the wrong create.
    const char *name;
    // Given to InDoubtDao::ofKind(), so it has to equal the kind the controller files its doubt
    // under. With another spelling doubts() would count 0 and the check for a kept doubt would
    // fail.
    const char *kind;
    const char *post;  // the create's path
    const char *list;  // the look-up's path, read with GET
    const char *saved; // the toast of a save: a language key, else the text
    // A key of backend.state(). The value under it is counted as a list, except for the ledger,
    // which records() reads one level deeper, by partner.
    const char *state; // the stand-in's records of it
    bool unique = false; // the server holds one per what tells it apart: no equal one can be made before
};
// Four rows look up on another path than they post to: ledger payment, crate receipt, return and
// pricing rule, the last being read from the plans list. In the others GET and POST share one
// path, so both the queued answers and the request counts have to name the method. The test data
// refers to rows by index, and aDoubtStaysWithItsStore() uses row 0.
const Create kCreates[] = {
    {"ledger payment", "milk_ledger_payment", "/api/distribution/partners/1/ledger/payment", "/api/distribution/partners/1/ledger",
     "Payment recorded successfully", "milkLedger"},
    {"crate movement", "milk_crate_movement", "/api/distribution/crates/transactions", "/api/distribution/crates/transactions",
     "mst_transaction_recorded", "milkCrateTransactions"},
    {"crate receipt", "milk_crate_receipt", "/api/distribution/crates/inventory/receive", "/api/distribution/crates/inventory",
     "Added 7 crates to factory stock", "milkCrateReceipts"},
    {"transfer", "milk_transfer", "/api/distribution/transfers", "/api/distribution/transfers", "mst_transfer_created", "milkTransfers"},
    {"return", "milk_return", "/api/distribution/returns/request", "/api/distribution/returns", "mst_return_requested", "milkReturns"},
    {"demand", "milk_demand", "/api/distribution/demands", "/api/distribution/demands", "mdm_msg_created", "milkDemands", true},
    {"subscription", "milk_subscription", "/api/distribution/subscriptions", "/api/distribution/subscriptions",
     "Subscription created successfully", "milkSubscriptions"},
    {"batch", "milk_batch", "/api/distribution/batches", "/api/distribution/batches", "mst_batch_created_successfully", "milkBatches"},
    {"territory", "milk_territory", "/api/distribution/territories", "/api/distribution/territories", "Territory created successfully",
     "milkTerritories"},
    {"vehicle", "milk_vehicle", "/api/distribution/vehicles", "/api/distribution/vehicles", "Vehicle created successfully", "milkVehicles"},
    {"driver", "milk_driver", "/api/distribution/drivers", "/api/distribution/drivers", "Driver created successfully", "milkDrivers"},
    {"partner", "milk_partner", "/api/distribution/partners", "/api/distribution/partners", "Partner created successfully", "milkPartners"},
    {"route", "milk_route", "/api/distribution/routes", "/api/distribution/routes", "Route created successfully", "milkRoutes"},
    {"route stop", "milk_route_stop", "/api/distribution/routes/R90/stops", "/api/distribution/routes/R90/stops",
     "Route stop created successfully", "milkRouteStops"},
    {"pricing plan", "milk_pricing_plan", "/api/distribution/pricing/plans", "/api/distribution/pricing/plans", "mpr_msg_plan_created",
     "milkPricingPlans"},
    {"pricing rule", "milk_pricing_rule", "/api/distribution/pricing/rules", "/api/distribution/pricing/plans", "mpr_msg_rule_created",
     "milkPricingRules"},
    {"leakage event", "milk_leakage_event", "/api/distribution/leakage/events", "/api/distribution/leakage/events",
     "lkg_msg_event_reported", "milkLeakageEvents"},
};

// Turns an entry of the table into the toast expected on screen. A language key gives its text in
// the current language; a plain sentence such as "Payment recorded successfully", for which the
// look-up gives nothing or the same words back, is returned unchanged. This lets one column hold
// both.
QString keyText(const char *key)
{
    const QString t = LocalString::instance().text(QString::fromLatin1(key));
    return t.isEmpty() || t == QLatin1String(key) ? QString::fromLatin1(key) : t;
}

} // namespace

// Each _data slot feeds the test of the same name, row by row. All tests share one backend and one
// signed-in session, and records are not reset between rows, so counts are compared as differences
// from a value taken in the same row. A test has to leave no doubt of its kind behind and has to
// empty the queue, or the next row starts wrong.
class MilkCreateOnceTest : public QObject
{
    Q_OBJECT

    TestBackend backend;
    QTemporaryDir dir;
    // Raised before a row's first create and left alone until the next row, so the first tap and
    // its retry send the same demand. The first row therefore runs with 1, not 0.
    int m_round = 0; // the table's row

    // Asks for the database anew at each call, so the count is that of the store file open at that
    // moment. aDoubtStaysWithItsStore() relies on this when it changes stores and expects 0, then
    // 1.
    static size_t doubts(const char *kind)
    {
        return InDoubtDao(DatabaseService::database()).ofKind(QString::fromLatin1(kind)).size();
    }

    // Counts what the backend holds, whatever the client was told. The number includes records
    // left by earlier rows, so it has meaning only as a difference.
    size_t records(const Create &c)
    {
        const Json st = backend.state();
        // Ledger entries are grouped by partner id, and make() pays into partner 1. A partner
        // without an entry has no group yet, which counts as 0.
        if (QLatin1String(c.name) == QLatin1String("ledger payment"))
            return st["milkLedger"].contains("1") ? st["milkLedger"]["1"].size() : 0;
        return st[c.state].size();
    }

    // Counts sends, not records: a create that was dropped before it was kept still counts as one
    // POST. The method is checked because for most creates the look-up reads the same path with
    // GET. The comparison adds 1 or 0.
    int posts(const Create &c)
    {
        int n = 0;
        for (const Json &r : backend.requests(QString::fromLatin1(c.post)))
            n += r["method"] == "POST";
        return n;
    }

    // The user's create through its controller; true when it says saved. Quantities go as the forms send them
    // (5.0), which the server keeps as 5: the look-ups compare numbers as numbers.
    bool make(const Create &c)
    {
        // Controllers are made inside the branches, so a retry gets a new object and nothing held
        // in the first one's members can carry over. What the retry knows of the earlier attempt
        // has to come from outside it, such as the store file. The input is written out here once
        // per create, which keeps both taps equal; if they differed, the retry would be another
        // create and not the doubtful one.
        const QString name = QString::fromLatin1(c.name);
        if (name == QLatin1String("ledger payment")) {
            PartnerController partners;
            return await(partners.recordPartnerLedgerPayment(1, QStringLiteral("Gate cash"), QStringLiteral("CASH"), 50.0));
        }
        if (name == QLatin1String("crate movement")) {
            CrateController crates;
            return await(crates.createTransaction(
                Json{{"partnerId", 1}, {"transactionType", "RETURN"}, {"quantity", 2.0}, {"reason", "Back from the route"}}));
        }
        if (name == QLatin1String("crate receipt")) {
            CrateController crates;
            // The 7 has to agree with the toast in the table, "Added 7 crates to factory stock".
            return await(crates.receiveCrateStock(7, QStringLiteral("New lot")));
        }
        // The GRN is seeded at every call, the retry included, so each attempt has stock to move.
        // A failed seeding returns false, which the caller sees in the same way as a create that
        // was not saved.
        if (name == QLatin1String("transfer")) {
            // A transfer moves stock its sender holds: partner 1 takes in a GRN first.
            if (backend.control("POST", QStringLiteral("/__control/seedGrn"), Json{{"partnerId", 1}, {"received", true}}).status != 200)
                return false;
            TransferController transfers;
            return await(transfers.createTransfer(Json{{"recipientPartnerId", 2}, {"senderPartnerId", 1}, {"pricingMode", "FACTORY_PRICE"},
                                                       {"items", Json::array({Json{{"productId", 3}, {"quantity", 5.0}, {"unit", "LITER"}}})},
                                                       {"notes", "Spare stock"}}));
        }
        if (name == QLatin1String("demand")) {
            // One demand per partner, day and shift: each row of the table on a day of its own.
            DemandController demands;
            // The day is m_round % 28 + 1 and the shift changes at 28, which gives 56 different
            // slots before one repeats. In a full run the demand rows are rounds 41 to 47: round
            // 41 gives 41 % 28 + 1 = 14, so 2031-01-14 EVENING, and round 47 gives 2031-01-20
            // EVENING. Run alone as the first row, a demand falls on 2031-01-02 MORNING.
            return await(demands.createDemand(Json{
                {"partnerId", 1}, {"date", QStringLiteral("2031-01-%1").arg(m_round % 28 + 1, 2, 10, QLatin1Char('0')).toStdString()},
                {"shift", m_round < 28 ? "MORNING" : "EVENING"}, {"sourceType", "MANUAL"}, {"notes", nullptr}, {"paymentMode", "PAY_AT_DISPATCH"},
                {"products", Json::array({Json{{"productId", 3}, {"variantId", 302}, {"requestedQuantity", 2.0}, {"quantity", 2.0},
                                               {"unit", "L"}, {"unitPrice", 60.0}, {"lineTotal", nullptr}}})}}));
        }
        // Carries a null end date and a fraction, 2.5, so the look-up has to match the record with
        // both of these in it.
        if (name == QLatin1String("subscription")) {
            SubscriptionController subscriptions;
            return await(subscriptions.createSubscription(Json{{"customerId", 1}, {"customerType", "PARTNER"}, {"productId", 3}, {"quantity", 2.5},
                                                               {"frequency", "DAILY"}, {"startDate", "2031-02-01"}, {"endDate", nullptr},
                                                               {"preferredDeliveryTime", "06:30"}}));
        }
        if (name == QLatin1String("batch")) {
            milk::MilkBatchController batches;
            return await(batches.createBatch(Json{{"productId", 3}, {"variantId", 302}, {"productionDate", "2031-03-01"},
                                                  {"expiryDate", "2031-03-04"}, {"initialQuantity", 120}, {"availableQuantity", 120},
                                                  {"unit", "L"}}));
        }
        if (name == QLatin1String("territory")) {
            TerritoryController territories;
            return await(territories.createTerritory(Json{{"name", "North belt"}, {"type", "REGION"}, {"status", "ACTIVE"}}));
        }
        if (name == QLatin1String("vehicle")) {
            VehicleController vehicles;
            return await(vehicles.createVehicle(Json{{"vehicleNumber", "DL 1C 4455"}, {"vehicleType", "VAN"}, {"capacity", 500}, {"status", "AVAILABLE"}}));
        }
        if (name == QLatin1String("driver")) {
            DriverController drivers;
            return await(drivers.createDriver(Json{{"name", "Ravi Kumar"}, {"phone", "9811111111"}, {"licenseNumber", nullptr},
                                                  {"status", "ACTIVE"}, {"ownership", "FACTORY_OWNED"}}));
        }
        // Several fields go as null here, as an empty form leaves them. The look-up has to know
        // the record again even so.
        if (name == QLatin1String("partner")) {
            PartnerController partners;
            return await(partners.createPartner(Json{{"name", "Lake booth"}, {"phone", "9810012345"}, {"email", nullptr}, {"address", "Sector 9"},
                                                     {"gstNumber", nullptr}, {"partnerType", "BOOTH"}, {"status", "ACTIVE"},
                                                     {"creditLimit", 5000}, {"crateLimit", 50}, {"code", nullptr}}));
        }
        if (name == QLatin1String("route")) {
            RouteController routes;
            return await(routes.createRoute(Json{{"name", "Lake loop"}, {"territoryId", "T1"}, {"shift", "EVENING"}, {"status", "ACTIVE"},
                                                 {"operatingDays", {"MONDAY", "THURSDAY"}}, {"distance", 12.5}, {"expectedTime", 70}}));
        }
        // The route id is part of the path in the table, /routes/R90/stops, so the two have to
        // change together. The route itself comes from the seeding in initTestCase().
        if (name == QLatin1String("route stop")) {
            RouteController routes;
            return await(routes.createRouteStop(QStringLiteral("R90"), Json{{"partnerId", 2}, {"sequence", 4}}));
        }
        if (name == QLatin1String("pricing plan")) {
            PricingController pricing;
            return await(pricing.createPricingPlan(Json{{"planName", "Festival prices"}, {"status", "ACTIVE"}, {"validFrom", "2031-01-01"}}));
        }
        // Posted to the rules path but looked up through the plans list, so the record has to be
        // found under its plan, here plan "1".
        if (name == QLatin1String("pricing rule")) {
            PricingController pricing;
            return await(pricing.createPricingRule(Json{{"pricingPlanId", "1"}, {"ruleType", "SHIFT"}, {"priority", 4}, {"price", 29.5},
                                                        {"priceType", "ABSOLUTE"}, {"status", "ACTIVE"}, {"validFrom", "2031-01-01"},
                                                        {"productId", 3}, {"shift", "EVENING"}}));
        }
        if (name == QLatin1String("leakage event")) {
            LeakageReportController leakage;
            return await(leakage.reportEvent(Json{{"eventType", "TRANSIT_LOSS"}, {"severity", "MEDIUM"}, {"quantity", 2.5},
                                                  {"unit", "LITERS"}, {"investigationNotes", "Spilt on the route"}}));
        }
        // The last case has no test of the name: the return request, and also whatever name was
        // not matched above.
        ReturnsController returns;
        return await(returns.requestReturn(
            Json{{"partnerId", 1}, {"reason", "OVER_SUPPLY"},
                 {"items", Json::array({Json{{"productId", 3}, {"quantityRequested", 4.0}, {"unit", "LITER"}, {"condition", "OTHER"}}})},
                 {"notes", "Too much today"}}));
    }

private Q_SLOTS:
    // The order matters. The home is isolated before anything can be written, the backend runs
    // before the client is pointed at it, and the store is selected before the database is opened,
    // because the selected store decides which file that is. The controllers come last, once
    // session and database are there to be used.
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        Registry &r = Registry::instance();
        if (!r.isRegistered<BaseService>())
            r.lazyPut<BaseService>([] { return new BaseService; });
        // The registered session names the store whose file keeps the doubts.
        std::shared_ptr<SessionManager> session{new SessionManager};
        r.putShared(session, true);
        QVERIFY(session->saveToken(TestBackend::signInToken()));
        QVERIFY(session->setSelectedStoreId(QString::fromLatin1(demo::kStoreId)));
        session->saveUserData(Json{{"id", demo::kOwnerId}, {"mobile", demo::kOwnerMobile}});
        await(DatabaseService::initialize());
        QVERIFY(DatabaseService::isDatabaseInitialized());
        // Removed before the bindings run, so the controller found below is not one made before
        // this session was registered.
        r.remove<UserAccessController>(true);
        MilkDistributionBindings::initCoreDependencies();
        auto *access = r.tryFind<UserAccessController>();
        QVERIFY(access);
        // The check after this passes at once while isLoading() is false, so the event loop gets
        // 20 ms first to let queued work begin. Without the pause the test could go on before
        // loading had started.
        QTest::qWait(20);
        QTRY_VERIFY_WITH_TIMEOUT(!access->isLoading(), 10000);
        QVERIFY(access->isFactoryOwner());
        // Route R90 takes the stops.
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/seedTrips"), Json::object()).status, 200);
    }
    // Waited for, so the store file is closed before the process goes on to tear down.
    void cleanupTestCase() { await(DatabaseService::close()); }

    // A return or transfer beyond the partner's stock (partner 6 holds none) is refused by the server; its words
    // are shown as it sent them, so that a Hindi or Bengali window reads them in its own language, and nothing is
    // written.
    void aStockRefusalIsShownInTheLanguagesWords()
    {
        QStringList asSent;
        // shownAsSent() is asked inside the handler because it describes the toast being shown at
        // that moment; asked after the call it could speak of a later one. Toasts that are not
        // server words are left out of the list.
        const auto watch = connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [&](const QString &text) {
            if (ToastBus::instance().shownAsSent())
                asSent << text;
        });
        // Builds one item line from the fields both requests share. update() adds the extra ones
        // and would overwrite an equal key, so the return's line gets quantityRequested and
        // condition, and the transfer's line gets quantity.
        const auto line = [](Json extra) {
            Json j{{"productId", 3}, {"variantId", 302}, {"unit", "LITER"}};
            j.update(extra);
            return j;
        };
        ReturnsController returns;
        QVERIFY(!await(returns.requestReturn(Json{{"partnerId", 6}, {"reason", "OVER_SUPPLY"},
                                                  {"items", Json::array({line(Json{{"quantityRequested", 3.0}, {"condition", "OTHER"}})})}})));
        TransferController transfers;
        QVERIFY(!await(transfers.createTransfer(Json{{"senderPartnerId", 6}, {"recipientPartnerId", 2}, {"pricingMode", "FACTORY_PRICE"},
                                                     {"items", Json::array({line(Json{{"quantity", 2.0}})})}})));
        disconnect(watch);
        // The list has to hold exactly these two, in this order. The 3.0 and 2.0 sent with unit
        // LITER come back as "3 L" and "2 L". The parentheses keep the commas inside the braces
        // from splitting the macro's arguments.
        QCOMPARE(asSent, (QStringList{QStringLiteral("Not enough stock of Toned Milk: 0 L held, 3 L to return"),
                                      QStringLiteral("Not enough stock of Toned Milk: 0 L held, 2 L to transfer")}));
        // A Hindi table of its own, so the shared instance and the language of the other tests
        // stay as they are. sentText() has to recognise the English sentence and carry the product
        // name and both quantities over into the Hindi one.
        const LocalString hindi(LocalString::keys(), QStringLiteral("hi_IN"));
        QCOMPARE(hindi.sentText(asSent[0]), QStringLiteral("Toned Milk का पर्याप्त स्टॉक नहीं: 0 L है, 3 L लौटाना है"));
        QCOMPARE(hindi.sentText(asSent[1]), QStringLiteral("Toned Milk का पर्याप्त स्टॉक नहीं: 0 L है, 2 L भेजना है"));
        const Json state = backend.state(); // held while its lists are read
        // One condition serves both lists: returns name the holder in partnerId, transfers in
        // senderPartnerId. The field a record lacks reads as null, which differs from 6 and so
        // does not fail the check.
        for (const char *kind : {"milkReturns", "milkTransfers"})
            for (const Json &r : state[kind])
                QVERIFY2(r.value("partnerId", Json()) != Json(6) && r.value("senderPartnerId", Json()) != Json(6), kind);
    }

    // Seven rows for each of the 17 creates and an eighth for the 16 that are not unique, 135 in
    // all. An empty toast column stands for a save, and the test then expects the table's own
    // toast.
    void anUnreadableReplyIsLookedUpBeforeAnyResend_data()
    {
        QTest::addColumn<int>("create");
        QTest::addColumn<QByteArray>("fault");  // the create's queued answer
        QTest::addColumn<bool>("lookUpLost");   // the look-up after it is dropped too
        QTest::addColumn<bool>("equalBefore");  // an equal record is made first
        QTest::addColumn<QString>("firstToast"); // the first tap's last toast, empty: saved
        QTest::addColumn<QString>("retryToast"); // the retry's last toast, empty: saved
        QTest::addColumn<int>("sent");          // creates sent for the user's one
        // The faults are JSON members without the outer braces, which the test adds. With "commit"
        // the backend keeps the record although the reply fails, so the client cannot tell from
        // the reply alone whether its create was made.
        const QByteArray drop = R"("drop":true,"commit":true)";
        const QByteArray down = R"("status":503,"commit":true,"body":{"status":false,"message":"Service Unavailable"})";
        const QByteArray html = R"("status":200,"commit":true,"headers":{"content-type":"text/html"},"bodyText":"<html><body>Gateway</body></html>")";
        // This reads like a refusal, yet the record is kept. The row expects the look-up to find
        // it and the create to count as saved, so a false status here is not proof that nothing
        // was made.
        const QByteArray refused = R"("status":200,"commit":true,"body":{"status":false,"message":"Could not be confirmed"})";
        const QString unchecked = keyText("mst_create_unchecked"), notMade = keyText("mst_create_not_made"), found = keyText("mst_create_found");
        for (int i = 0; i < int(std::size(kCreates)); ++i) {
            const QByteArray n = kCreates[i].name;
            // In these first four rows the look-up answers and finds the record within the first
            // tap: the user sees an ordinary save, one POST was sent and no retry follows.
            QTest::newRow(n + ": drop after commit") << i << drop << false << false << "" << "" << 1;
            QTest::newRow(n + ": 503 after commit") << i << down << false << false << "" << "" << 1;
            QTest::newRow(n + ": HTML 200 after commit") << i << html << false << false << "" << "" << 1;
            QTest::newRow(n + ": status false 200 after commit") << i << refused << false << false << "" << "" << 1;
            // Neither the create nor the look-up gives an answer, so the first tap ends undecided
            // and keeps its doubt. The retry reads the list, finds the record and says so, with
            // the POST count still at 1.
            QTest::newRow(n + ": drop after commit, look-up lost: found at the retry")
                << i << drop << true << false << unchecked << found << 1;
            QTest::newRow(n + ": 503 after commit, look-up lost: found at the retry")
                << i << down << true << false << unchecked << found << 1;
            // The look-up answers and the record is not there, so the first tap can say it was not
            // made and keeps no doubt. The retry is then a plain new send: two POSTs, one record.
            QTest::newRow(n + ": drop before commit: sent again")
                << i << QByteArray(R"("drop":true)") << false << false << notMade << "" << 2;
            // The equal record shows up in the look-up although this create was dropped. Taking it
            // for the lost one would report a save that did not happen; the right outcome is "not
            // made" and a second POST. A demand cannot have this row, since an equal one would
            // need the same partner, day and shift.
            if (!kCreates[i].unique)
                QTest::newRow(n + ": an equal one made before, this one dropped before commit")
                    << i << QByteArray(R"("drop":true)") << false << true << notMade << "" << 2;
        }
    }
    void anUnreadableReplyIsLookedUpBeforeAnyResend()
    {
        QFETCH(int, create);
        QFETCH(QByteArray, fault);
        QFETCH(bool, lookUpLost);
        QFETCH(bool, equalBefore);
        QFETCH(QString, firstToast);
        QFETCH(QString, retryToast);
        QFETCH(int, sent);
        const Create &c = kCreates[create];
        ++m_round;
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        auto lastToast = [&] { return toasts.isEmpty() ? QString() : toasts.last().value(0).toString(); };
        // A doubt left by an earlier row would make this row's first create look that one up, and
        // the outcome would no longer be its own.
        QCOMPARE(doubts(c.kind), size_t(0));
        if (equalBefore) {
            QVERIFY(make(c));
            QCOMPARE(lastToast(), keyText(c.saved));
        }
        // Both counts are taken after the equal record is made, so neither that record nor its
        // POST is part of what the row measures.
        const size_t before = records(c);
        const int postsBefore = posts(c);
        Json answer = Json::parse(("{" + fault + "}").toStdString());
        // Bound to POST, because on a shared path the fault could otherwise be used up by the read
        // before the send. It is queued after the equal create for the same reason: it has to hit
        // the second one.
        answer["path"] = c.post;
        answer["method"] = "POST";
        QVERIFY(backend.queue(answer));
        if (lookUpLost) {
            // The list read before the send passes; the look-up after it is dropped (a read is tried again once).
            const Json list{{"path", c.list}, {"method", "GET"}};
            // Queued answers are used in order, so the pass has to come first: it lets the read
            // before the send through, and the drops meet the look-up. Ten drops are well over the
            // two tries a read gets, so the look-up cannot succeed by trying again.
            Json pass = list, lost = list;
            pass["pass"] = true;
            lost["drop"] = true;
            lost["times"] = 10;
            QVERIFY(backend.queue(pass));
            QVERIFY(backend.queue(lost));
        }
        // The equal create has toasted its own save; without this, that toast could be taken for
        // the one of the create under test.
        toasts.clear();
        const bool first = make(c);
        QCOMPARE(first, firstToast.isEmpty());
        QCOMPARE(lastToast(), firstToast.isEmpty() ? keyText(c.saved) : firstToast);
        // Undecided: the doubt is in the store file; decided: it is gone.
        QCOMPARE(doubts(c.kind), size_t(firstToast == keyText("mst_create_unchecked") ? 1 : 0));
        // Removes the drops that were not used, so the retry's reads reach the backend's real
        // list. Left in place, they would keep the retry undecided as well.
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status, 200);
        // Only a first tap that did not report a save is repeated, as a user who saw one has no
        // reason to tap again.
        if (!firstToast.isEmpty()) {
            toasts.clear();
            const bool again = make(c);
            QVERIFY(again);
            QCOMPARE(lastToast(), retryToast.isEmpty() ? keyText(c.saved) : retryToast);
        }
        // The same for every row: the user wanted one record and there is one more than before,
        // whether it took one POST or two. The doubt is gone at the end in both cases.
        QCOMPARE(records(c), before + 1);
        QCOMPARE(posts(c) - postsBefore, sent);
        QCOMPARE(doubts(c.kind), size_t(0));
    }

    // A trip's money: the driver's settlement and a delivery's cash, on yesterday's closed North Loop run.
    void aTripsMoneyIsLookedUpBeforeAnyResend_data()
    {
        QTest::addColumn<bool>("settle");     // else the cash of the second delivery
        QTest::addColumn<QByteArray>("fault"); // the create's queued answer
        QTest::addColumn<bool>("lookUpLost");  // the look-up after it is dropped too
        QTest::addColumn<QString>("firstToast"); // the first tap's last toast, empty: saved
        QTest::addColumn<QString>("retryToast"); // the retry's last toast, empty: saved
        QTest::addColumn<int>("sent");
        const QByteArray drop = R"("drop":true,"commit":true)";
        const QByteArray down = R"("status":503,"commit":true,"body":{"status":false,"message":"Service Unavailable"})";
        const QByteArray refused = R"("status":200,"commit":true,"body":{"status":false,"message":"Could not be confirmed"})";
        const QString unchecked = keyText("mst_create_unchecked"), notMade = keyText("mst_create_not_made"), found = keyText("mst_create_found");
        for (const bool settle : {true, false}) {
            const QByteArray n = settle ? "settlement" : "delivery cash";
            QTest::newRow(n + ": drop after commit") << settle << drop << false << "" << "" << 1;
            QTest::newRow(n + ": 503 after commit") << settle << down << false << "" << "" << 1;
            QTest::newRow(n + ": status false 200 after commit") << settle << refused << false << "" << "" << 1;
            QTest::newRow(n + ": drop after commit, look-up lost: found at the retry") << settle << drop << true << unchecked << found << 1;
            QTest::newRow(n + ": drop before commit: sent again") << settle << QByteArray(R"("drop":true)") << false << notMade << "" << 2;
        }
    }
    // Unlike the creates above, this money is written onto a trip or delivery that exists already,
    // so there is no list whose length could show a double. The number of POSTs is what tells one
    // send from two.
    void aTripsMoneyIsLookedUpBeforeAnyResend()
    {
        QFETCH(bool, settle);
        QFETCH(QByteArray, fault);
        QFETCH(bool, lookUpLost);
        QFETCH(QString, firstToast);
        QFETCH(QString, retryToast);
        QFETCH(int, sent);
        const std::string trip = "DSP-H-R90", delivery = "DL-DSP-H-R90-2";
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/seedHistory"), Json::object()).status, 200);
        // The run is closed, its driver not settled and its second delivery without cash.
        const Json closed{{"closedAt", "2026-12-29T09:00:00.000Z"}, {"endOdometer", 1040}, {"cashDiscrepancy", 0},
                          {"driverSettlementStatus", "PENDING"}, {"settlement", nullptr}};
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"),
                                 Json{{"collection", "milkDispatches"}, {"id", trip}, {"fields", closed}}).status, 200);
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"),
                                 Json{{"collection", "milkDeliveries"}, {"id", delivery}, {"fields", {{"cash", nullptr}}}}).status, 200);
        const QString id = QString::fromStdString(trip);
        const QString post = settle ? QStringLiteral("/api/distribution/trips/%1/settle").arg(id)
                                    : QStringLiteral("/api/distribution/deliveries/%1/cash").arg(QString::fromStdString(delivery));
        // The settlement is looked up in the details of its own trip, the cash in the list of all
        // deliveries.
        const QString list = settle ? QStringLiteral("/api/distribution/trips/%1/details").arg(id) : QStringLiteral("/api/distribution/deliveries");
        auto postsNow = [&] {
            int n = 0;
            for (const Json &r : backend.requests(post))
                n += r["method"] == "POST";
            return n;
        };
        // One controller serves both taps here. Its loads come before the queue is filled, since
        // they may read the very paths the look-up uses and would then use up the pass meant for
        // the read before the send.
        DispatchController c;
        c.open(id);
        QVERIFY(await(c.loadDispatch(id)));
        await(c.loadDeliveries(id));
        await(c.loadTripDetails(id));
        const Json input = settle ? Json{{"amount", 2450.0}, {"settlementType", "CASH_SETTLEMENT"}}
                                  : Json{{"deliveryId", delivery}, {"amountCollected", 300.0}, {"paymentMethod", "UPI"}};
        const char *action = settle ? "settle" : "recordCash";
        const QString saved = settle ? QStringLiteral("Settlement processed successfully") : QStringLiteral("Cash recorded successfully");
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        // The toast of the action itself (the reloads after it toast nothing on the way).
        auto toastOf = [&](const QString &text) {
            for (const QList<QVariant> &t : toasts)
                if (t.value(0).toString() == text)
                    return true;
            return false;
        };
        // Earlier rows posted to the same path, so this too is a starting value and not zero.
        const int before = postsNow();
        Json answer = Json::parse(("{" + fault + "}").toStdString());
        answer["path"] = post.toStdString();
        answer["method"] = "POST";
        QVERIFY(backend.queue(answer));
        if (lookUpLost) {
            QVERIFY(backend.queue(Json{{"path", list.toStdString()}, {"method", "GET"}, {"pass", true}}));
            QVERIFY(backend.queue(Json{{"path", list.toStdString()}, {"method", "GET"}, {"drop", true}, {"times", 10}}));
        }
        toasts.clear();
        const bool first = await(c.act(QString::fromLatin1(action), id, input));
        QCOMPARE(first, firstToast.isEmpty());
        QVERIFY2(toastOf(firstToast.isEmpty() ? saved : firstToast), qPrintable(firstToast.isEmpty() ? saved : firstToast));
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status, 200);
        if (!firstToast.isEmpty()) {
            toasts.clear();
            QVERIFY(await(c.act(QString::fromLatin1(action), id, input)));
            QVERIFY2(toastOf(retryToast.isEmpty() ? saved : retryToast), qPrintable(retryToast.isEmpty() ? saved : retryToast));
        }
        QCOMPARE(postsNow() - before, sent);
        const Json st = backend.state();
        // Shows that the money reached the record, also in the rows where the client learned of it
        // only through the look-up.
        if (settle) {
            for (const Json &x : st["milkDispatches"])
                if (x["id"] == trip)
                    QCOMPARE(x["driverSettlementStatus"], Json("SETTLED"));
        } else {
            for (const Json &d : st["milkDeliveries"])
                if (d["id"] == delivery)
                    QCOMPARE(d["cash"]["amountCollected"], Json(300.0));
        }
        QCOMPARE(doubts(settle ? "milk_settlement" : "milk_delivery_cash"), size_t(0));
    }

    // A doubt belongs to its store: another store's create is sent there without looking the first one up,
    // and the first store still looks its own up when it is chosen again.
    void aDoubtStaysWithItsStore()
    {
        // The ledger payment, chosen for both stores with equal input, so that the second store's
        // create would match the first store's doubt if the two were mixed up.
        const Create &c = kCreates[0];
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        auto lastToast = [&] { return toasts.isEmpty() ? QString() : toasts.last().value(0).toString(); };
        // The create is kept but its reply is dropped, and the look-up after it is dropped too,
        // which leaves a doubt in the first store's file.
        QVERIFY(backend.queue(Json{{"path", c.post}, {"method", "POST"}, {"drop", true}, {"commit", true}}));
        QVERIFY(backend.queue(Json{{"path", c.list}, {"method", "GET"}, {"pass", true}}));
        QVERIFY(backend.queue(Json{{"path", c.list}, {"method", "GET"}, {"drop", true}, {"times", 10}}));
        QVERIFY(!make(c));
        QCOMPARE(lastToast(), keyText("mst_create_unchecked"));
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status, 200);
        // Taken after the lost payment, which the backend has kept and which is therefore already
        // counted. The differences below belong to the second store's payment alone.
        const size_t before = records(c);
        const int postsBefore = posts(c);
        // Another store is chosen: its own store file, no doubt of its own.
        SessionManager session;
        const QString other = QStringLiteral("5b1d7c2e-0a4f-4e8b-9c3d-7e6f5a4b3c21");
        // The choice has to come before initialize(), which opens the file of the store selected
        // at that time. The counts that follow, 0 here and 1 after the way back, show that the
        // file really changed.
        QVERIFY(session.setSelectedStoreId(other));
        await(DatabaseService::initialize());
        QCOMPARE(doubts(c.kind), size_t(0));
        toasts.clear();
        QVERIFY(make(c));
        QCOMPARE(lastToast(), keyText(c.saved));
        // One POST and one more record: the equal payment was sent at once, without being mistaken
        // for the doubt that the other store still holds.
        QCOMPARE(posts(c) - postsBefore, 1);
        QCOMPARE(records(c), before + 1);
        // Back in the first store, its doubt is looked up and found: nothing is sent.
        QVERIFY(session.setSelectedStoreId(QString::fromLatin1(demo::kStoreId)));
        await(DatabaseService::initialize());
        QCOMPARE(doubts(c.kind), size_t(1));
        toasts.clear();
        QVERIFY(make(c));
        QCOMPARE(lastToast(), keyText("mst_create_found"));
        // Still the 1 from the second store, so the first store's retry sent nothing and was
        // settled by the look-up alone.
        QCOMPARE(posts(c) - postsBefore, 1);
        QCOMPARE(doubts(c.kind), size_t(0));
    }
};

KIRAVO_TEST_MAIN(QGuiApplication, MilkCreateOnceTest)
#include "tst_milkonce.moc"
