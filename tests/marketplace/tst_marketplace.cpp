// Marketplace records, repository and controller (against the stand-in backend), the order card's rules,
// help and support (help data, refresh, contact form) and document registration.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Clock.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "help/HelpSupportController.h"
#include "marketplace/BusinessCardController.h"
#include "marketplace/DocumentController.h"
#include "marketplace/VendaloController.h"
#include "marketplace/VendaloRepo.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "store/StoreController.h"
#include "store/StoreModels.h"
#include "ui/Utils.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QFileInfo>
#include <QFile>
#include <QDir>
#include <QTest>

using kiravo::test::TestBackend;
using kiravo::test::await;
namespace demo = kiravo::test::demo;

// QTest::addColumn<Json> and QFETCH carry Json inside a QVariant, which needs this declaration. It
// has to stand at global scope and before the first table that uses it.
Q_DECLARE_METATYPE(Json)

namespace {
Json parsed(const char *text) { return json::parse(QByteArray(text)); }

// Baseline order that reads without error. Tests overwrite or add one key at a time, so a refusal
// can be blamed on that key. Each call parses a fresh value, so a caller may change its copy
// freely. Note that id (7) and orderId (5001) are different numbers.
Json orderJson()
{
    return parsed(R"({"id":7,"storeId":"s1","orderId":5001,"orderValue":220,"customerName":"Ravi","status":"placed",
        "createdAt":"2026-01-05T10:30:00.000Z","orderProducts":[{"id":1,"name":"Dosa","quantity":2,"price":80}]})");
}

Json connectionJson(const char *status = "active", const char *integrationStatus = "active", int integrationId = 1)
{
    Json c = parsed(R"({"id":1,"storeId":"3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11","connectionId":"seller-9","integrationId":1,
        "createdAt":"2026-01-05T10:30:00.000Z","updatedAt":"2026-01-05T10:30:00.000Z","deletedAt":null,
        "integrationLink":{"id":1,"name":"Vendalo","type":"marketplace","logo":"l.png",
            "createdAt":"2026-01-05T10:30:00.000Z","updatedAt":"2026-01-05T10:30:00.000Z"}})");
    c["connectionStatus"] = status;
    c["integrationId"] = integrationId;
    c["integrationLink"]["status"] = integrationStatus;
    return c;
}

// Signs in against the backend and selects the demo store.
struct Session
{
    // Held by reference, so the fixtures declare their TestBackend before their Session.
    TestBackend &backend;
    // Not owned: the Registry holds the controller. Null until signIn() runs, and replaced by each
    // further signIn(), so a pointer copied from here must not be kept across one.
    StoreController *store = nullptr;

    // Performs a real one-time-password login over HTTP, stores both tokens, then builds a new
    // StoreController with the demo store selected. Fixtures call it from init(), before they
    // create the controllers under test, because those look to the StoreController for the
    // selected store.
    void signIn()
    {
        Json body = Json::object();
        body["mobile"] = demo::kOwnerMobile;
        body["otp"] = json::ss(TestBackend::devOtp());
        body["deviceToken"] = "Windows_test";
        HttpResponse reply = await(BaseService().postData(body, "auth/validateOtp", false));
        const Json data = reply.body()["data"];
        SessionManager s;
        // Both tokens are saved before a store is selected, because selecting one can start
        // requests at once: the help controller, for example, fetches on a store change but stays
        // silent without a token.
        s.saveToken(json::qs(data["token"].get<std::string>()));
        s.saveRefreshToken(json::qs(data["refreshToken"].get<std::string>()));
        // Emptying the Registry first drops controllers left by an earlier test, so they are not
        // around to answer the store selection below.
        Registry::instance().reset();
        store = Registry::instance().put(std::make_unique<StoreController>(), true);
        Store selected;
        selected.id = QString(demo::kStoreId);
        selected.name = QString("Kiravo Demo Mart");
        selected.email = QString("mart@example.com");
        selected.mobile = QString("9876543210");
        selected.address = QString("12 MG Road");
        // The selection is kept in two places, the record in the StoreController and the id in the
        // SessionManager; both are set so that they agree.
        store->setSelectedStoreRecord(selected);
        s.setSelectedStoreId(demo::kStoreId);
    }
};
} // namespace

// ---- records ------------------------------------------------------------------------------------

class VendaloRecordsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row replaces one key of orderJson(). Reading is strict for some fields and lenient for
    // others: the id refuses digit text, while storeId accepts the number 7 and turns it into
    // text. A null line list reads as empty, but an object in its place is refused.
    void orderReading_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("reads");
        QTest::newRow("id as digit text") << QByteArray("id") << QByteArray("\"7\"") << false;
        QTest::newRow("storeId as number") << QByteArray("storeId") << QByteArray("7") << true;
        QTest::newRow("payment mode boolean") << QByteArray("isPaymentModeOnline") << QByteArray("true") << false;
        QTest::newRow("amount as text") << QByteArray("orderValue") << QByteArray("\"220\"") << false;
        QTest::newRow("lines not a list") << QByteArray("orderProducts") << QByteArray("{}") << false;
        QTest::newRow("lines null") << QByteArray("orderProducts") << QByteArray("null") << true;
        // The fraction is cut off, not rounded: 5001.9 reads as 5001, where rounding would give
        // 5002.
        QTest::newRow("fractional order id") << QByteArray("orderId") << QByteArray("5001.9") << true;
    }
    void orderReading()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(bool, reads);
        Json j = orderJson();
        // operator[] overwrites a present key and inserts an absent one. The payment mode row
        // relies on the second, as the baseline order has no isPaymentModeOnline.
        j[key.toStdString()] = json::parse(value);
        if (!reads) {
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, VendaloItem::fromJson(j));
            return;
        }
        const VendaloItem o = VendaloItem::fromJson(j);
        // These checks apply to the rows that read; refused rows have already returned above.
        if (key == "storeId")
            QCOMPARE(o.storeId, QString("7"));
        if (key == "orderId")
            QCOMPARE(o.orderId, qint64(5001));
        if (key == "orderProducts")
            QVERIFY(o.orderProducts.empty());
    }

    void linesAndPages()
    {
        Json j = orderJson();
        // The bare 3 is not an object and is skipped without failing the order, so one line is
        // left. Its quantity 2.7 is cut to 2, and the whole number 10 is accepted as a price of
        // 10.0.
        j["orderProducts"] = parsed(R"([3, {"name":"Tea","quantity":2.7,"price":10}])");
        const VendaloItem o = VendaloItem::fromJson(j);
        QCOMPARE(o.orderProducts.size(), size_t(1));
        QCOMPARE(o.orderProducts[0].quantity, qint64(2));
        QCOMPARE(o.orderProducts[0].price, 10.0);

        // A null value gives an order of defaults, with id 0 and empty texts and lines, and does
        // not throw.
        const VendaloItem empty = VendaloItem::fromJson(Json());
        QCOMPARE(empty.id, qint64(0));
        QVERIFY(empty.customerName.isEmpty() && empty.orderProducts.empty());

        // A page tolerates null data, and it skips entries that are not objects: of [1, order] one
        // order remains. An object that fails to read is a different case, covered by
        // repositoryRules().
        QVERIFY(VendaloResponse::fromJson(parsed(R"({"data":null})")).data.empty());
        QCOMPARE(VendaloResponse::fromJson(Json{{"data", Json::array({1, orderJson()})}}).data.size(), size_t(1));
    }

    // Connection records are read more strictly than orders. Dates must be present and parse, and
    // integer fields must be stored as integers, but the integrationLink may be left out
    // altogether.
    void connectionReading_data()
    {
        QTest::addColumn<Json>("connection");
        QTest::addColumn<bool>("reads");
        Json noUpdated = connectionJson();
        noUpdated.erase("updatedAt");
        Json realId = connectionJson();
        // 1.0 is held as a floating-point number, and the reader refuses it even though its value
        // is whole. Compare the order lines, where a quantity of 2.7 is accepted and cut.
        realId["integrationId"] = 1.0;
        Json noLink = connectionJson();
        noLink.erase("integrationLink");
        Json badDate = connectionJson();
        badDate["createdAt"] = "yesterday";
        Json badConfig = connectionJson();
        // The baseline has no config, which reads as an empty object. A config that is present has
        // to be an object, so an array is refused.
        badConfig["integrationLink"]["config"] = Json::array();
        QTest::newRow("complete") << connectionJson() << true;
        QTest::newRow("without updatedAt") << noUpdated << false;
        QTest::newRow("integration id 1.0") << realId << false;
        QTest::newRow("without integration") << noLink << true;
        QTest::newRow("date not parsing") << badDate << false;
        QTest::newRow("config not an object") << badConfig << false;
    }
    void connectionReading()
    {
        QFETCH(Json, connection);
        QFETCH(bool, reads);
        if (!reads) {
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, StoreConnection::fromJson(connection));
            return;
        }
        const StoreConnection c = StoreConnection::fromJson(connection);
        QCOMPARE(c.integrationLink.has_value(), connection.contains("integrationLink"));
        if (c.integrationLink)
            QVERIFY(c.integrationLink->config.is_object() && c.integrationLink->config.empty());
        // Checks the written form. Key order matters: sorted alphabetically, connectionId would
        // come first, so finding id there shows that insertion order is kept. A null deletedAt is
        // written out and not dropped.
        const Json back = c.toJson();
        QCOMPARE(json::qs(back.begin().key()), QString("id"));
        QVERIFY(back["deletedAt"].is_null());
        // Compares the second writing with the first, not with the input: reading fills in
        // defaults such as the empty config, which the input does not have.
        QCOMPARE(StoreConnection::fromJson(back).toJson(), back);
    }
};

// ---- card rules ----------------------------------------------------------------------------------

class VendaloCardRulesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Plus adds 2 and minus takes off 5, with 20 as the start when the field holds no number:
    // "abc" gives 22 and 15. Minus keeps its result within 0 to 999, so 3 gives 0 (not -2) and
    // 2000 gives 999 (not 1995). Plus has no such upper limit: 999 becomes 1001.
    void prepTimeButtons_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("plus");
        QTest::addColumn<QString>("minus");
        QTest::newRow("letters") << "abc" << "22" << "15";
        QTest::newRow("small") << "3" << "5" << "0";
        QTest::newRow("large") << "2000" << "2002" << "999";
        QTest::newRow("upper edge") << "999" << "1001" << "994";
    }
    void prepTimeButtons()
    {
        QFETCH(QString, field);
        QFETCH(QString, plus);
        QFETCH(QString, minus);
        QCOMPARE(VendaloController::plusPrepTime(field), plus);
        QCOMPARE(VendaloController::minusPrepTime(field), minus);
    }

    // The look of an order card is chosen by status: badge colour, the buttons offered and the
    // print icon. The first row is in lower case, as orders arrive in this document's data, and
    // still matches. An unknown status such as SHIPPED falls to a green badge with no buttons and
    // no icon.
    void statusLook_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("actions");
        QTest::addColumn<QString>("icon");
        QTest::newRow("placed lower case") << "placed" << "#C5E3FC" << "acceptReject" << "kot";
        QTest::newRow("accepted") << "ACCEPTED" << "#FFA726" << "ready" << "print";
        QTest::newRow("picked") << "PICKED" << "#FFB500" << "" << "print";
        QTest::newRow("cancelled") << "CANCELLED" << "#F44336" << "" << "";
        QTest::newRow("other") << "SHIPPED" << "#4CAF50" << "" << "";
    }
    void statusLook()
    {
        QFETCH(QString, status);
        QFETCH(QString, badge);
        QFETCH(QString, actions);
        QFETCH(QString, icon);
        // Reading an absent key of this const map gives an invalid QVariant, whose text is empty.
        // The rows expecting "" therefore hold both for a key set to empty text and for a key left
        // out.
        const QVariantMap look = VendaloController::statusLook(status);
        QCOMPARE(look["badge"].toString(), badge);
        QCOMPARE(look["actions"].toString(), actions);
        QCOMPARE(look["icon"].toString(), icon);
    }

    void kotAssembly()
    {
        Json j = orderJson();
        // Dosa appears twice. The ticket keeps one entry per name, at the place of its first
        // appearance and with the last quantity: Dosa 5, not 7, followed by Tea 1.
        j["orderProducts"] = parsed(R"([{"name":"Dosa","quantity":2},{"name":"Tea","quantity":1},{"name":"Dosa","quantity":5}])");
        VendaloKot kot = VendaloController::kotFor(VendaloItem::fromJson(j));
        QCOMPARE(kot.items.size(), 2);
        QCOMPARE(kot.items[0], qMakePair(QString("Dosa"), qint64(5)));
        // With no notes on the order, the heading entry is still there, with nothing after its
        // colon. Code that prints the ticket can count on a first entry in both cases shown here.
        QCOMPARE(kot.instructions, QStringList{"Instructions: "});
        // The day comes before the month, and the time is the 10:30 written in the UTC timestamp,
        // shown in 12-hour form.
        QCOMPARE(kot.dateText, QString("05/01/2026 10:30 AM"));

        // A filled note field adds its own labelled entry after the heading.
        j["orderNoGarlicTxt"] = "please";
        // An order keeps createdAt as text, so a date that does not parse neither fails the
        // reading nor empties the ticket: the raw text is shown instead. A connection record with
        // such a date is refused.
        j["createdAt"] = "not a date";
        kot = VendaloController::kotFor(VendaloItem::fromJson(j));
        QCOMPARE(kot.instructions, (QStringList{"Instructions: ", "No Garlic: please"}));
        QCOMPARE(kot.dateText, QString("not a date"));
        // Outer blanks go before the prefix is looked for; otherwise the leading spaces would hide
        // it. What remains is the bare id, abc12.
        QCOMPARE(VendaloController::bareVendaloId("  " + VendaloController::kSellerPrefix + "abc12 "), QString("abc12"));
    }
};

// ---- repository and controller against the backend ------------------------------------------------

class VendaloBackendTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    // Declared after backend because it keeps a reference to it.
    Session session{backend};
    // Collects the toasts raised since init() cleared the list. The tests mostly look at the last
    // one, so an extra toast raised later would change what they see.
    QStringList toasts;
    // Made new in init() and deleted in cleanup(), so flags and lists start from their defaults in
    // each test.
    VendaloController *vendalo = nullptr;
    // Filled by the printing hooks set in initTestCase(). An accept that goes through adds one
    // ticket here and one bill id below, which is how the tests tell printing from not printing.
    std::vector<VendaloKot> printedKots;
    std::vector<qint64> printedBills;

    // Body of the latest request recorded for the path. At least one must have arrived, since
    // back() on an empty list is undefined; call it after an awaited call or after a QTRY check on
    // the request count.
    Json lastBody(const QString &path) { return backend.requests(path).back()["body"]; }
    // Queues one answer for the connection list. Queued answers are used up one per request in
    // order, after which the backend replies from its own demo data. With status false the
    // controller ignores the answer, which makes a background refresh harmless. A failing QVERIFY
    // returns from this helper, not from the calling test.
    void queueConnections(const Json &data, bool status = true)
    {
        QVERIFY(backend.queueAnswer("external/getAllConnectionsByStoreId/" + QString(demo::kStoreId), 200,
                                    Json{{"status", status}, {"message", "ok"}, {"data", data}}));
    }
    // Brings the controller to known flags through real refreshes, since they follow from the
    // server's answers. "disconnected" gives neither flag, "pending" gives connected alone, and a
    // second, active answer adds enabled. Enabled without connected cannot be reached and would
    // fail the last check. No other refresh may be about to send its request, or it would take one
    // of the answers queued here.
    void setFlags(bool connected, bool enabled)
    {
        queueConnections(Json::array({connectionJson(connected ? "pending" : "disconnected")}));
        if (connected && enabled)
            queueConnections(Json::array({connectionJson()}));
        await(vendalo->getAllConnectionsByStoreId());
        if (connected && enabled)
            await(vendalo->getAllConnectionsByStoreId());
        QCOMPARE(vendalo->isVendaloConnected(), connected);
        QCOMPARE(vendalo->isVendaloEnable(), enabled);
    }

private Q_SLOTS:
    // Runs once for the class. The home is isolated before init() saves any token, and the backend
    // must be running before the client is pointed at it.
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        // Connected once for all tests of the class, with this object as context so that the
        // connection ends with it.
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) { toasts << t; });
        // The hooks are coroutines. The ticket is taken by value, so the coroutine frame has its
        // own copy, while the captured this lives in the closure, which has to stay alive as long
        // as the coroutine runs; the shared printing() table holds it until cleanupTestCase().
        VendaloController::printing().printKot = [this](VendaloKot kot) -> QCoro::Task<> {
            printedKots.push_back(kot);
            co_return;
        };
        VendaloController::printing().printBill = [this](VendaloItem o) -> QCoro::Task<> {
            printedBills.push_back(o.id);
            co_return;
        };
    }
    // Order matters: the backend is reset first so request counts start at zero, then the sign-in
    // selects a store, and then the controller is built on top of that. Lists are cleared last, so
    // whatever the setup raised is not counted.
    void init()
    {
        QVERIFY(backend.reset());
        session.signIn();
        vendalo = new VendaloController(this);
        toasts.clear();
        printedKots.clear();
        printedBills.clear();
    }
    // The controller goes before the next init() empties the Registry it depends on. It has this
    // object as parent, so without the delete the controllers of all tests would live on together
    // and keep reacting to store changes.
    void cleanup()
    {
        delete vendalo;
        vendalo = nullptr;
    }
    void cleanupTestCase()
    {
        // The hooks capture this object, and the table outlives it. Left in place, they would
        // point to a destroyed fixture when a later class prints.
        VendaloController::printing() = {};
        Registry::instance().reset();
    }

    void repositoryRules()
    {
        VendaloRepo repo;
        // Without a third argument the repository sends a preparation time of 15.
        QVERIFY(await(repo.changeStatus("READY", "102")).ok());
        QCOMPARE(lastBody("external/changeOrderStatus"), parsed(R"({"orderId":"102","status":"READY","preparationTime":15})"));
        // An explicit 0 is sent as 0 and is not taken for "not given", which would have produced
        // 15.
        await(repo.changeStatus("CANCELLED", "102", 0));
        QCOMPARE(lastBody("external/changeOrderStatus")["preparationTime"], Json(0));

        QVERIFY(backend.queueAnswer("external/enableDisableVendalo", 200, Json{{"status", false}, {"message", "later"}}));
        const BaseResponse command = await(repo.toggleVendalo("c1", true, demo::kStoreId));
        QVERIFY(!command.ok()); // a 2xx answer saying "status": false is a refusal
        QCOMPARE(command.message.value_or(""), QString("later"));
        // A body that is valid JSON but no object cannot be read as an answer at all, so the call
        // throws and does not return a refusal.
        QVERIFY(backend.queueRawAnswer("external/disconnectVendaloIntegration", 200, "[1]"));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(repo.disconnectVendalo(demo::kStoreId)));

        // The second entry is an object whose id cannot be read, and it costs the whole page: the
        // good order before it is dropped too. An entry that is no object would merely be skipped.
        Json page = Json{{"data", Json::array({orderJson(), Json{{"id", "x"}}})}};
        QVERIFY(backend.queueAnswer("external/getAllOrdersByStoreId", 200, Json{{"status", true}, {"data", page}}));
        QVERIFY(await(repo.getAllVendaloOrder("new", demo::kStoreId)).data.empty());
        QVERIFY(backend.queueAnswer("external/getAllOrdersByStoreId", 200, Json{{"status", true}, {"data", nullptr}}));
        QVERIFY(await(repo.getAllVendaloOrder("new", demo::kStoreId)).data.empty());
        // Nothing is queued any more, so this reply is the backend's own, with one new order. It
        // shows that the two empty results above came from their answers and not from the request.
        QCOMPARE(await(repo.getAllVendaloOrder("new", demo::kStoreId)).data.size(), size_t(1));
        const Json query = backend.requests("external/getAllOrdersByStoreId").back()["query"];
        QCOMPARE(query["storeId"], Json(demo::kStoreId));
        QCOMPARE(query["status"], Json("new"));

        queueConnections(Json::array());
        QVERIFY(backend.queueAnswer("external/getAllConnectionsByStoreId/" + QString(demo::kStoreId), 200,
                                    Json{{"data", Json::array({1})}}));
        await(repo.getAllConnection(demo::kStoreId));
        // A list answer without "status" is not ok, yet its data is still handed on. The delete
        // call further down treats the same absence the other way: {"message":"gone"} counts as
        // done.
        const BaseResponse noStatus = await(repo.getAllConnection(demo::kStoreId));
        QVERIFY(!noStatus.ok());
        QCOMPARE(noStatus.data, Json::array({1}));

        QVERIFY(backend.queueAnswer("external/deleteOrder/42", 200, Json{{"message", "gone"}}));
        QVERIFY(await(repo.deleteVendaloOrder("42")).ok());
        const Json del = backend.requests("external/deleteOrder/42").back();
        QCOMPARE(del["method"], Json("DELETE"));
        // The order id travels twice, in the path and in the query.
        QCOMPARE(del["query"]["orderId"], Json("42"));
    }

    // The first five rows change the flags or clear them, starting from connected and enabled. Any
    // readable list naming this integration counts as connected unless its status is
    // "disconnected"; enabled also needs both states to be active. An object in place of the list
    // acts like an empty list and clears both flags, while absent data changes nothing.
    void connectionState_data()
    {
        QTest::addColumn<Json>("answer");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("enabled");
        Json other = connectionJson("active", "active", 2);
        QTest::newRow("active, integration inactive")
            << Json{{"status", true}, {"data", Json::array({connectionJson("active", "inactive")})}} << true << false;
        QTest::newRow("active and enabled")
            << Json{{"status", true}, {"data", Json::array({connectionJson()})}} << true << true;
        QTest::newRow("pending") << Json{{"status", true}, {"data", Json::array({connectionJson("pending")})}} << true << false;
        QTest::newRow("empty list") << Json{{"status", true}, {"data", Json::array()}} << false << false;
        QTest::newRow("object instead of list") << Json{{"status", true}, {"data", Json::object()}} << false << false;
        // The cases below keep the flags as they were (connected and enabled before the answer).
        QTest::newRow("other integrations only") << Json{{"status", true}, {"data", Json::array({other})}} << true << true;
        // The first record alone would disconnect the store. The second lacks required fields such
        // as updatedAt, so the whole answer is refused and the disconnect is not applied either.
        QTest::newRow("unreadable record")
            << Json{{"status", true}, {"data", Json::array({connectionJson("disconnected"), Json{{"id", 1}}})}} << true << true;
        QTest::newRow("refused") << Json{{"status", false}, {"data", Json::array()}} << true << true;
        QTest::newRow("data missing") << Json{{"status", true}} << true << true;
    }
    void connectionState()
    {
        QFETCH(Json, answer);
        QFETCH(bool, connected);
        QFETCH(bool, enabled);
        // Starting with both flags on makes a kept state differ from a cleared one; from a fresh
        // controller, "nothing changed" and "cleared" would look the same.
        setFlags(true, true);
        QVERIFY(backend.queueAnswer("external/getAllConnectionsByStoreId/" + QString(demo::kStoreId), 200, answer));
        await(vendalo->getAllConnectionsByStoreId());
        QCOMPARE(vendalo->isVendaloConnected(), connected);
        QCOMPARE(vendalo->isVendaloEnable(), enabled);
    }

    void toggleAndConnect()
    {
        // Nothing known yet: only a refresh.
        vendalo->toggleVendalo();
        QVERIFY(!vendalo->isVendaloEnable());
        // The refresh runs in the background, so the count is polled with the event loop turning.
        // Once the request has arrived, the next line can state that no switch command went with
        // it.
        QTRY_COMPARE(backend.requests("external/getAllConnectionsByStoreId/" + QString(demo::kStoreId)).size(), size_t(1));
        QVERIFY(backend.requests("external/enableDisableVendalo").empty());

        QTRY_VERIFY(vendalo->isVendaloEnable()); // the demo connection is active
        // No selected store: nothing can be sent, so the switch stays where the server has it.
        {
            auto *store = Registry::instance().find<StoreController>();
            // A copy, because the record in the controller is blanked on the next line and must be
            // put back for the steps that follow.
            const Store kept = store->selectedStoreRecord();
            store->setSelectedStoreRecord(Store{});
            vendalo->toggleVendalo();
            QVERIFY(vendalo->isVendaloEnable());
            store->setSelectedStoreRecord(kept);
        }
        // The refreshes started in the background below are refused, so they change nothing whenever they land.
        queueConnections(Json::array(), false);
        vendalo->toggleVendalo();
        // Checked with no event loop turn since the press: the switch flips at once and the
        // command follows in the background.
        QVERIFY(!vendalo->isVendaloEnable());
        QTRY_COMPARE(backend.requests("external/enableDisableVendalo").size(), size_t(1));
        // The connection id comes from the demo list read by the first refresh, so the command
        // depends on that refresh having been taken over.
        QCOMPARE(lastBody("external/enableDisableVendalo"),
                 (Json{{"storeId", demo::kStoreId}, {"connectionId", "demo-seller-1"}, {"enableDisable", false}}));
        QTRY_COMPARE(backend.requests("external/getAllConnectionsByStoreId/" + QString(demo::kStoreId)).size(), size_t(2));

        queueConnections(Json::array(), false);
        QVERIFY(backend.queueAnswer("external/connectWithVendalo", 400, Json{{"status", false}, {"message", "Unknown seller"}}));
        // The server's own message becomes the toast. The third list request, awaited below, must
        // have arrived before setFlags() queues its answers; otherwise that refresh could take one
        // of them.
        QVERIFY(!await(vendalo->connectWithVendalo("bad")));
        QCOMPARE(toasts.last(), QString("Unknown seller"));
        QTRY_COMPARE(backend.requests("external/getAllConnectionsByStoreId/" + QString(demo::kStoreId)).size(), size_t(3));

        // A 200 answer that says false and brings no message: the connect fails, the flags stay
        // off, and the fixed text kUnableToConnect stands in for the absent message.
        QVERIFY(backend.queueAnswer("external/connectWithVendalo", 200, Json{{"status", false}}));
        setFlags(false, false);
        QVERIFY(!await(vendalo->connectWithVendalo("refused")));
        QVERIFY(!vendalo->isVendaloConnected());
        QCOMPARE(toasts.last(), VendaloController::kUnableToConnect);
        setFlags(false, false);
        queueConnections(Json::array(), false); // the refresh after connecting may land before the check
        // Success turns both flags on by itself, as the refresh queued above is refused and cannot
        // do it. The id is sent as typed, with its outer blanks, as the body check shows.
        QVERIFY(await(vendalo->connectWithVendalo(" seller-2 ")));
        QVERIFY(vendalo->isVendaloConnected() && vendalo->isVendaloEnable());
        QCOMPARE(lastBody("external/connectWithVendalo"), (Json{{"storeId", demo::kStoreId}, {"vendaloId", " seller-2 "}, {"status", true}}));

        // Empty input is stopped before the coroutine stage: submitConnect() answers false
        // straight away, with the toast already raised.
        vendalo->setConnectionIdController("");
        QVERIFY(!vendalo->submitConnect());
        QCOMPARE(toasts.last(), QString("Please enter a valid Vendalo URL"));

        // The first disconnect fails with the queued 503 and shows its message. The second finds
        // no queued answer, is accepted by the backend and clears both flags.
        QVERIFY(backend.queueAnswer("external/disconnectVendaloIntegration", 503, Json{{"message", "Server busy"}}));
        QVERIFY(!await(vendalo->disconnectWithVendalo()));
        QCOMPARE(toasts.last(), QString("Server busy"));
        QVERIFY(await(vendalo->disconnectWithVendalo()));
        QVERIFY(!vendalo->isVendaloConnected() && !vendalo->isVendaloEnable());
    }

    void refreshOlderThanDisconnectIsDropped()
    {
        setFlags(true, true);
        // A list answer sent before the disconnect but arriving after it must not connect the store again.
        QVERIFY(backend.queueAnswer("external/getAllConnectionsByStoreId/" + QString(demo::kStoreId), 200,
                                    Json{{"status", true}, {"data", Json::array({connectionJson()})}}, 400));
        const QString path = "external/getAllConnectionsByStoreId/" + QString(demo::kStoreId);
        // Taken after setFlags(), which has already made two list requests of its own.
        const size_t asked = backend.requests(path).size();
        // The task is kept, not awaited: it runs up to its first suspension at once, so the
        // request goes out while the test carries on to the disconnect.
        QCoro::Task<> refresh = vendalo->getAllConnectionsByStoreId();
        // Makes sure the list request has reached the backend before the disconnect is sent.
        // Without this wait the order of the two would be open and the case might not occur.
        QTRY_COMPARE(backend.requests(path).size(), asked + 1);
        QVERIFY(await(vendalo->disconnectWithVendalo()));
        // Waits for the late answer to be handled. Checking the flags earlier would pass even if
        // that answer went on to connect the store again.
        await(std::move(refresh));
        QVERIFY(!vendalo->isVendaloConnected() && !vendalo->isVendaloEnable());
    }

    void listsAndDelete()
    {
        await(vendalo->getNewVendaloBooking());
        await(vendalo->getProgressVendaloBooking());
        QCOMPARE(vendalo->newOrders().size(), size_t(1));
        QCOMPARE(vendalo->progressOrders().size(), size_t(2));

        QVERIFY(backend.queueAnswer("external/getAllOrdersByStoreId", 500, Json{{"message", "down"}}));
        await(vendalo->getNewVendaloBooking());
        QVERIFY(vendalo->newOrders().empty()); // a repository failure empties the list
        QVERIFY(!vendalo->isNewLoading());

        // A screen built before the sign-in has chosen its store sends nothing and fails nothing: the list
        // loads once a store is chosen.
        auto *store = Registry::instance().find<StoreController>();
        // From here no store is selected. The completed list is asked for in this state and has to
        // wait.
        store->setSelectedStoreRecord(Store{});
        const size_t sent = backend.requests("external/getAllOrdersByStoreId").size();
        // Returns without sending a request, which the unchanged count below confirms.
        await(vendalo->getCompletedVendaloBooking());
        QVERIFY(!toasts.contains(QString("Failed to load orders")));
        QCOMPARE(backend.requests("external/getAllOrdersByStoreId").size(), sent);
        Store selected;
        selected.id = QString(demo::kStoreId);
        store->setSelectedStoreRecord(selected);
        // Selecting the store sends exactly one request, for the list that was held back. The new
        // and in-progress lists, which had loaded earlier, are not asked for again.
        QTRY_COMPARE(backend.requests("external/getAllOrdersByStoreId").size(), sent + 1);
        QTRY_VERIFY(!vendalo->isCompletedLoading());
        QVERIFY(!toasts.contains(QString("Failed to load orders")));
        // Restores the full store record, as the one above had just an id. This empties the
        // Registry and builds a new StoreController, so the local store pointer must not be used
        // after this line.
        session.signIn();

        // A delete reloads all three lists, and they share one path. Three failures are queued so
        // that each reload gets one, whichever goes first; the checks then show that every loading
        // flag falls even when its reload fails.
        for (const char *state : {"new", "inProgress", "completed"}) {
            Q_UNUSED(state);
            QVERIFY(backend.queueAnswer("external/getAllOrdersByStoreId", 500, Json{{"message", "down"}}));
        }
        await(vendalo->deleteVendaloOrder("104"));
        QCOMPARE(toasts.last(), QString("Order deleted"));
        // One request for the list that was held back plus three for the reloads after the delete.
        QCOMPARE(backend.requests("external/getAllOrdersByStoreId").size(), sent + 1 + 3);
        QVERIFY(!vendalo->isNewLoading() && !vendalo->isProgressLoading() && !vendalo->isCompletedLoading());
        // An answer without a message: the toast says the action is done, in the session's language.
        {
            LocalString::instance().setLocale(QStringLiteral("hi_IN"));
            // Put back by a scope guard because a failing QCOMPARE returns early; later tests
            // compare English toasts and would fail along with this one.
            const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
            QVERIFY(backend.queueAnswer("external/deleteOrder/105", 200, Json{{"status", true}}));
            await(vendalo->deleteVendaloOrder("105"));
            QCOMPARE(toasts.last(), QStringLiteral("काम पूरा हुआ"));
        }

        // The order is asked for by its id, 102, but the check reads its orderId, 5002.
        await(vendalo->getOrderByOrderId("102"));
        QCOMPARE(vendalo->currentOrder().orderId, qint64(5002));
        // The id "x" makes the order unreadable. The current order is kept, so 5002 is still there
        // afterwards.
        QVERIFY(backend.queueAnswer("external/getOrderDetailsByOrderId", 200, Json{{"status", true}, {"data", Json{{"id", "x"}}}}));
        await(vendalo->getOrderByOrderId("103"));
        QCOMPARE(vendalo->currentOrder().orderId, qint64(5002));
    }

    void cardActions()
    {
        await(vendalo->getOrderByOrderId("102")); // current order differs from the card's order
        await(vendalo->getNewVendaloBooking());
        // A copy, since accepting reloads the new orders and empties the list it came from. Its id
        // is 101.
        const VendaloItem placed = vendalo->newOrders().at(0);

        vendalo->setPrepTimeController("abc");
        // With false the card's own order is used, so 101 is sent although 102 is the current
        // order. "abc" is no number, so the preparation time falls back to 20, the same start
        // value the plus and minus buttons use. Success prints one ticket and one bill and reloads
        // the new orders.
        await(vendalo->acceptPlaced(placed, false));
        QCOMPARE(lastBody("external/changeOrderStatus"), parsed(R"({"orderId":"101","status":"ACCEPTED","preparationTime":20})"));
        QCOMPARE(printedKots.size(), size_t(1));
        QCOMPARE(printedKots[0].instructions, QStringList{"Instructions: Less spicy"});
        QCOMPARE(printedBills, std::vector<qint64>{101});
        QCOMPARE(vendalo->prepTimeController(), QString("20"));
        QVERIFY(vendalo->newOrders().empty());

        vendalo->setHasNewOrder(true);
        // The text in the field plays no part in a reject, which sends a preparation time of 0.
        vendalo->setPrepTimeController("x");
        await(vendalo->rejectPlaced(placed, true)); // from the live dialog: the current order changes
        // With true the order passed in is ignored in favour of the current one: 102 is sent, not
        // the 101 of placed. Success also takes down the new-order flag.
        QCOMPARE(lastBody("external/changeOrderStatus"), parsed(R"({"orderId":"102","status":"CANCELLED","preparationTime":0})"));
        QVERIFY(!vendalo->hasNewOrder());

        await(vendalo->markReady(placed));
        // Marking ready gives no time of its own, so the repository's default of 15 is sent.
        QCOMPARE(lastBody("external/changeOrderStatus")["preparationTime"], Json(15));

        // A refused change prints nothing.
        QVERIFY(backend.queueAnswer("external/changeOrderStatus", 409, Json{{"message", "Already picked"}}));
        await(vendalo->acceptPlaced(placed, false));
        QCOMPARE(toasts.last(), QString("Already picked"));
        // Still one ticket, the one from the first accept.
        QCOMPARE(printedKots.size(), size_t(1));
        // The envelope's status decides: an accept the server took without a message is done, and its ticket
        // and bill print; a refusal without a message is not done.
        QVERIFY(backend.queueAnswer("external/changeOrderStatus", 200, Json{{"status", true}}));
        await(vendalo->acceptPlaced(placed, false));
        QCOMPARE(printedKots.size(), size_t(2));
        QCOMPARE(printedBills, (std::vector<qint64>{101, 101}));
        QVERIFY(backend.queueAnswer("external/changeOrderStatus", 200, Json{{"status", false}}));
        // A false result without a message shows the fixed text kUnableToChange.
        QVERIFY(!await(vendalo->changeStatus("READY", "101")));
        QCOMPARE(toasts.last(), VendaloController::kUnableToChange);
        // Two presses while the first accept waits: one accept, one ticket.
        QVERIFY(backend.queue(Json{{"path", "/api/external/changeOrderStatus"}, {"pass", true}, {"delayMs", 300}}));
        // Counted before the presses, so the check below measures just what they send. Both calls
        // are made without an event loop turn between them, hence the second one meets an accept
        // that is still waiting for its reply.
        const size_t sent = backend.requests("external/changeOrderStatus").size();
        vendalo->requestAccept(placed.id, false);
        vendalo->requestAccept(placed.id, false);
        QTRY_COMPARE(printedKots.size(), size_t(3));
        QCOMPARE(backend.requests("external/changeOrderStatus").size(), sent + 1);
        QCOMPARE(printedKots.size(), size_t(3));
    }

    // The live-order dialog's buttons: a refusal in a 2xx answer neither prints nor closes the dialog;
    // a done accept prints and closes it, a done reject closes it.
    void liveDialogAcceptAndReject()
    {
        // The dialog works on the current order, so it is loaded first. The later calls pass an
        // empty VendaloItem to show that its content does not matter there.
        await(vendalo->getOrderByOrderId("101"));
        QCOMPARE(vendalo->currentOrder().id, qint64(101));
        const size_t kots = printedKots.size();
        vendalo->setHasNewOrder(true);
        QVERIFY(backend.queueAnswer("external/changeOrderStatus", 200, Json{{"status", false}, {"message", "Order expired"}}));
        vendalo->requestAccept(101, true);
        QTRY_COMPARE(backend.requests("external/changeOrderStatus").size(), size_t(1));
        // value() with an index of -1 gives an empty text while the list is still empty, where
        // last() would be invalid. The check can therefore be polled from the start.
        QTRY_COMPARE(toasts.value(toasts.size() - 1), QString("Order expired"));
        // The checks below are about things that must not happen, so the event loop gets a little
        // time in which a wrong print or close would show up.
        QTest::qWait(50);
        QCOMPARE(printedKots.size(), kots);
        QVERIFY(printedBills.empty());
        QVERIFY(vendalo->hasNewOrder());

        QVERIFY(backend.queueAnswer("external/changeOrderStatus", 200, Json{{"status", false}, {"message", "Cannot reject"}}));
        await(vendalo->rejectPlaced(VendaloItem{}, true));
        QCOMPARE(toasts.last(), QString("Cannot reject"));
        QVERIFY(vendalo->hasNewOrder());

        // No answer is queued, so the backend accepts. The order id sent is 101, taken from the
        // current order and not from the empty item.
        await(vendalo->acceptPlaced(VendaloItem{}, true));
        QCOMPARE(lastBody("external/changeOrderStatus")["status"], Json("ACCEPTED"));
        QCOMPARE(lastBody("external/changeOrderStatus")["orderId"], Json("101"));
        QCOMPARE(printedKots.size(), kots + 1);
        QCOMPARE(printedBills, std::vector<qint64>{101});
        QVERIFY(!vendalo->hasNewOrder());
    }
};

// ---- help and support ----------------------------------------------------------------------------

class HelpSupportTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    Session session{backend};
    // Toasts since init(). The help controller is not built there: each test makes its own,
    // because some need a fake clock or an absent token in place before it exists.
    QStringList toasts;

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) { toasts << t; });
    }
    void init()
    {
        QVERIFY(backend.reset());
        session.signIn();
        toasts.clear();
    }
    // A test that fails midway leaves its fake clock installed, and that clock is a local object
    // of the test. Uninstalling here keeps later code from reaching a destroyed clock.
    void cleanup() { Clock::install(nullptr); }
    void cleanupTestCase() { Registry::instance().reset(); }

    // Text is true for "1" and for "true" in capitals; "yes" and "0" are false. The number 0 reads
    // as true, unlike the text "0", so the type of the value matters as much as its content. Null
    // is false.
    void parseBool_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("TRUE") << Json("TRUE") << true;
        QTest::newRow("text 1") << Json("1") << true;
        QTest::newRow("yes") << Json("yes") << false;
        QTest::newRow("text 0") << Json("0") << false;
        QTest::newRow("number 0") << Json(0) << true;
        QTest::newRow("null") << Json(nullptr) << false;
        QTest::newRow("false") << Json(false) << false;
    }
    void parseBool()
    {
        QFETCH(Json, value);
        QFETCH(bool, expected);
        QCOMPARE(HelpSupportController::parseBool(value), expected);
    }

    void helpData()
    {
        HelpSupportController help;
        // Before any fetch the version is the app's own and a forced Windows update is assumed;
        // the first successful fetch replaces both kinds of default with the server's values.
        QCOMPARE(help.version(), TavoConfig::kAppVersion);
        QVERIFY(help.windowsForceUpdate());
        await(help.fetch(std::nullopt));
        QCOMPARE(help.textFaqs().size(), size_t(3));
        QCOMPARE(help.videoFaqs().size(), size_t(1));
        QCOMPARE(help.helpSupportNumber(), QString("919876500000"));
        QVERIFY(!help.windowsForceUpdate());
        QVERIFY(!help.isLoading());

        // A page name is sent as referencePage and brings the questions for that page. With
        // nullopt the query has no such key.
        await(help.fetch(QString("Z-Sales Report")));
        QCOMPARE(backend.requests("faq/getHelpAndSupport").back()["query"]["referencePage"], Json("Z-Sales Report"));
        QCOMPARE(help.textFaqs().at(0).title.value_or(""), QString("What is a Z report?"));

        // A failing key stops the reading: earlier keys keep their new values, the rest their old ones.
        QVERIFY(backend.queueAnswer("faq/getHelpAndSupport", 200,
                                    Json{{"status", true}, {"data", {{"textFaq", Json::array()}, {"videoFaq", 5}}}}));
        // The text questions are read first and become empty. Then videoFaq, a 5 where a list
        // belongs, stops the reading, so the one video and the phone number remain from before.
        await(help.fetch(std::nullopt));
        QVERIFY(help.textFaqs().empty());
        QCOMPARE(help.videoFaqs().size(), size_t(1));
        QCOMPARE(help.helpSupportNumber(), QString("919876500000"));

        // A failed request changes no data but still ends the loading state.
        QVERIFY(backend.queueAnswer("faq/getHelpAndSupport", 500, Json{{"message", "down"}}));
        await(help.fetch(std::nullopt));
        QCOMPARE(help.videoFaqs().size(), size_t(1));
        QVERIFY(!help.isLoading());

        // A successful answer with an empty object is not a failure: each absent key resets its
        // value, so lists, email, version and both update flags are cleared.
        QVERIFY(backend.queueAnswer("faq/getHelpAndSupport", 200, Json{{"status", true}, {"data", Json::object()}}));
        await(help.fetch(std::nullopt));
        QVERIFY(help.videoFaqs().empty() && help.textFaqs().empty());
        QVERIFY(help.helpSupportEmail().isEmpty() && help.version().isEmpty());
        QVERIFY(!help.androidForceUpdate() && !help.windowsForceUpdate());

        Json faq = parsed(R"({"id":1,"title":5})");
        // A title must be text when present. deletedAt, by contrast, takes any JSON and is written
        // back unchanged, as the object in the next case shows; absent keys come out as null, in a
        // fixed order.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, Faq::fromJson(faq));
        faq = parsed(R"({"id":1,"title":"Q","deletedAt":{"at":1}})");
        QCOMPARE(json::dumpText(Faq::fromJson(faq).toJson()),
                 QString(R"({"id":1,"title":"Q","description":null,"media":null,"type":null,"createdAt":null,"updatedAt":null,"deletedAt":{"at":1}})"));
    }

    // Before the sign-in nothing is asked (the server answered 401); the store chosen after it asks.
    void waitsForTheSignIn()
    {
        SessionManager s;
        // Kept so the same sign-in can be restored below without another login. The check on it
        // guards the case: with an empty token from the start, the rest would prove nothing.
        const QString token = s.getToken().value_or(QString());
        QVERIFY(!token.isEmpty());
        s.saveToken(QString());
        const size_t before = backend.requests("faq/getHelpAndSupport").size();
        auto *help = Registry::instance().put(std::make_unique<HelpSupportController>(), true);
        await(help->fetch(std::nullopt));
        QCOMPARE(backend.requests("faq/getHelpAndSupport").size(), before);
        // Must come before the store selection, which is what starts the fetch; with the token
        // still blank it would send nothing again.
        s.saveToken(token);
        Store selected;
        selected.id = QString(demo::kStoreId);
        selected.name = QString("Kiravo Demo Mart");
        session.store->setSelectedStoreRecord(selected);
        QTRY_COMPARE(backend.requests("faq/getHelpAndSupport").size(), before + 1);
        QTRY_COMPARE(help->textFaqs().size(), size_t(3));
        // The same store change also fills the contact form's name from the store.
        QCOMPARE(help->bookingFirstNameController(), QString("Kiravo Demo Mart"));
        help->onClose();
        Registry::instance().remove<HelpSupportController>(true);
    }

    void refreshEveryFourHours()
    {
        FakeClock clock;
        // Installed before the controller is built, so that the controller's refresh timing runs
        // on this clock.
        Clock::install(&clock);
        auto *help = Registry::instance().put(std::make_unique<HelpSupportController>(), true);
        // Building the controller fetches once by itself; the timed refreshes are counted on top
        // of that.
        QTRY_COMPARE(backend.requests("faq/getHelpAndSupport").size(), size_t(1));
        QVERIFY(help->isPolling());
        // One millisecond short of the interval nothing is sent, and the next one brings the
        // second request. The two steps pin the interval exactly.
        clock.advance(HelpSupportController::kRefreshMs - 1);
        QCOMPARE(backend.requests("faq/getHelpAndSupport").size(), size_t(1));
        clock.advance(1);
        QTRY_COMPARE(backend.requests("faq/getHelpAndSupport").size(), size_t(2));
        // A timed refresh asks for the general help, without a referencePage.
        QVERIFY(backend.requests("faq/getHelpAndSupport").back()["query"].empty());
        help->onClose();
        QVERIFY(!help->isPolling());
        // A whole further interval passes with no request, so onClose() has really ended the
        // polling and not just changed the flag.
        clock.advance(HelpSupportController::kRefreshMs);
        QCOMPARE(backend.requests("faq/getHelpAndSupport").size(), size_t(2));
        Registry::instance().remove<HelpSupportController>(true);
        Clock::install(nullptr);
    }

    void contactForm()
    {
        auto *help = Registry::instance().put(std::make_unique<HelpSupportController>(), true);
        help->setBookingPincodeController("560001");
        // Blanks alone count as no message: the body checked below carries the default "hello i
        // need demo".
        help->setBookingMessageController("   ");
        help->setBookingFirstNameController("typed");
        Store other;
        other.id = QString("s2");
        other.name = QString("Second Shop");
        other.mobile = QString("9000000001");
        // Selecting another store refills the fields that come from the store. The typed name is
        // overwritten, and the email becomes empty because this store has none. The pincode does
        // not come from the store and stays as typed.
        session.store->setSelectedStoreRecord(other);
        QCOMPARE(help->bookingFirstNameController(), QString("Second Shop"));
        QCOMPARE(help->bookingEmailController(), QString());
        QCOMPARE(help->bookingPincodeController(), QString("560001"));

        // One choice sets two forms: the ISO text for the server, with zeros padded (14, 5 becomes
        // 14:05:00), and a display text with the day first. Just the date part of the display text
        // is checked.
        help->setAppointment(QDate(2026, 2, 3), 14, 5);
        QCOMPARE(help->appointmentDateTime(), QString("2026-02-03T14:05:00"));
        QVERIFY(help->bookingDateTimeController().startsWith("03-02-2026 "));

        QVERIFY(await(help->requestContactUs()));
        QCOMPARE(toasts.last(), QString("Requested Successfully"));
        // Compared as text, so key order counts too. The pincode 560001 is sent under "latitude",
        // while "longitude" and "mapAddress" stay empty.
        const Json body = backend.requests("faq/contact-us").back()["body"];
        QCOMPARE(json::dumpText(body), QString(R"({"firstName":"Second Shop","lastName":"","email":"","mobileNumber":"9000000001",)"
                                               R"("message":"hello i need demo","sourceType":"Mobile App","latitude":"560001",)"
                                               R"("longitude":"","mapAddress":"","appointmentDateTime":"2026-02-03T14:05:00"})"));

        QVERIFY(backend.queueAnswer("faq/contact-us", 422, Json{{"status", false}, {"message", "Mobile number is invalid"}}));
        QVERIFY(!await(help->requestContactUs()));
        QCOMPARE(toasts.last(), QString("Mobile number is invalid"));

        // Clearing empties the visible fields, but the chosen appointment stays and would go out
        // with the next request.
        help->clearData();
        QVERIFY(help->bookingFirstNameController().isEmpty() && help->bookingPincodeController().isEmpty());
        QCOMPARE(help->appointmentDateTime(), QString("2026-02-03T14:05:00"));
        Registry::instance().remove<HelpSupportController>(true);
    }
};

// ---- document registration ------------------------------------------------------------------------

class DocumentRegistrationTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    Session session{backend};
    // Toasts since init(); a failed request in this class is recognised by its result and by the
    // text shown here.
    QStringList toasts;

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) { toasts << t; });
    }
    void init()
    {
        QVERIFY(backend.reset());
        session.signIn();
        toasts.clear();
    }
    void cleanupTestCase() { Registry::instance().reset(); }

    // A price may be a number or text holding a number, so "499.00" gives 499.0. Words, booleans
    // and an absent price refuse the whole document type. The expected value of a refused row is
    // not looked at.
    void price_data()
    {
        QTest::addColumn<Json>("price");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << Json(499) << true << 499.0;
        QTest::newRow("text") << Json("499.00") << true << 499.0;
        QTest::newRow("word") << Json("free") << false << 0.0;
        QTest::newRow("missing") << Json() << false << 0.0;
        QTest::newRow("boolean") << Json(true) << false << 0.0;
    }
    void price()
    {
        QFETCH(Json, price);
        QFETCH(bool, reads);
        QFETCH(double, expected);
        Json j = parsed(R"({"id":1,"documentType":"GST"})");
        // A null in the table stands for "no price key": the key is left out of the record, not
        // set to null.
        if (!price.is_null())
            j["price"] = price;
        if (!reads) {
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, DocumentType::fromJson(j));
            return;
        }
        QCOMPARE(DocumentType::fromJson(j).price, expected);
    }

    void selectTotalAndRequest()
    {
        auto *doc = Registry::instance().put(std::make_unique<DocumentController>());
        // Filled from the selected store already when the controller is built, whereas the
        // document types arrive later from a background load and have to be waited for.
        QCOMPARE(doc->emailController(), QString("mart@example.com"));
        QTRY_COMPARE(doc->documentTypes().size(), size_t(4));
        // Paging values are sent as text.
        QCOMPARE(backend.requests("document/getDocumentPricing").back()["query"], (Json{{"page", "1"}, {"pageSize", "100"}}));

        // Marking works as a switch. Types 2 and 1 together cost 2498; marking 2 again takes it
        // off, and 3 is added, giving 1998. The order then names types 1 and 3 as "GST,Udyam",
        // joined by a comma without a blank.
        doc->markSelectedDocumentType(2);
        doc->markSelectedDocumentType(1);
        QCOMPARE(doc->totalPrice(), 2498.0);
        doc->markSelectedDocumentType(2);
        doc->markSelectedDocumentType(3);
        QCOMPARE(doc->totalText(), QString("1998.0"));
        // The trailing blank is kept on purpose in the data: the body below shows the name going
        // out exactly as entered.
        doc->setNameController("Asha ");
        QVERIFY(await(doc->createDocumentRequest()));
        QCOMPARE(json::dumpText(backend.requests("document/create").back()["body"]),
                 QString(R"({"mobileNumber":"9876543210","businessName":"Kiravo Demo Mart","address":"12 MG Road",)"
                         R"("email":"mart@example.com","businessType":"Proprietorship","requestedDocuments":"GST,Udyam",)"
                         R"("name":"Asha ","storeId":")" + QString(demo::kStoreId) + R"("})"));

        QVERIFY(backend.queueAnswer("document/create", 400, Json{{"status", false}, {"message", "storeId is required"}}));
        // Unlike the help form, this one does not pass on the server's message; the user sees a
        // fixed text.
        QVERIFY(!await(doc->createDocumentRequest()));
        QCOMPARE(toasts.last(), QString("Something went wrong"));

        // A refused load keeps the offer; an unreadable one is refused whole.
        QVERIFY(backend.queueAnswer("document/getDocumentPricing", 500, Json{{"message", "down"}}));
        await(doc->getDocumentTypePrice());
        QCOMPARE(doc->documentTypes().size(), size_t(4));
        QVERIFY(backend.queueAnswer("document/getDocumentPricing", 200,
                                    Json{{"status", true}, {"data", {{"data", Json::array({Json{{"id", 9}}})}}}}));
        // The entry with id 9 lacks its price, and one such entry refuses the whole answer, so the
        // four known types stay.
        await(doc->getDocumentTypePrice());
        QCOMPARE(doc->documentTypes().size(), size_t(4));
        QCOMPARE(toasts.last(), QString("Something went wrong"));
        QVERIFY(backend.queueAnswer("document/getDocumentPricing", 200, Json{{"status", true}, {"data", Json::object()}}));
        // An accepted answer without a list empties the offer. The total must fall to 0 with it,
        // as the selected types no longer exist.
        await(doc->getDocumentTypePrice());
        QVERIFY(doc->documentTypes().empty());
        QCOMPARE(doc->totalPrice(), 0.0);
        Registry::instance().remove<DocumentController>(true);
    }

    // At least one decimal is shown, so 1500 becomes "1500.0" and zero becomes "0.0"; a value with
    // a fraction is shown as it is.
    void plainDecimal_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 1500.0 << "1500.0";
        QTest::newRow("fraction") << 999.5 << "999.5";
        QTest::newRow("zero") << 0.0 << "0.0";
    }
    void plainDecimal()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(DocumentController::plainDecimal(value), text);
    }
};

// ---- business card -------------------------------------------------------------------------------

class BusinessCardTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    Session session{backend};
    QStringList toasts;

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) { toasts << t; });
    }
    void init()
    {
        QVERIFY(backend.reset());
        session.signIn();
        // The record made by signIn() has no website address, which the card tests need. It is
        // read, extended and set again so that the other store fields are kept, and this is
        // repeated per test because each sign-in builds a new StoreController.
        Store s = session.store->selectedStoreRecord();
        s.websiteUrl = QString("https://shop.example.in/demo");
        session.store->setSelectedStoreRecord(s);
        toasts.clear();
    }
    void cleanupTestCase() { Registry::instance().reset(); }

    // "Download" keeps the card in the user's downloads folder, never over an earlier one (it went to the
    // shared temporary folder, where the next share overwrote it).
    void downloadKeepsEveryCard()
    {
        const QString first = BusinessCardController::downloadPath();
        QCOMPARE(QFileInfo(first).absolutePath(), QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).absolutePath());
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("business_card.png"));
        // A download and the image made for sharing go to different paths, so one cannot replace
        // the other.
        QVERIFY(first != BusinessCardController::cardImagePath());
        QFile f(first);
        // downloadPath() works out a free name without creating the file. The empty file written
        // here takes the first name, which makes the next call move on to "business_card (2).png".
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString second = BusinessCardController::downloadPath();
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("business_card (2).png"));
        // Removed so that a repeated run finds the plain name free again.
        QFile::remove(first);
    }

    void noteAndQr()
    {
        BusinessCardController card;
        // Before the settings are loaded the card has no link yet, so the text goes straight from
        // "at " to the line breaks.
        QVERIFY(card.buildShareText().startsWith("\nOrder online at \n\n"));
        await(card.loadSetting());
        // Without a stored image the QR falls back to the store's website address, which is also
        // the link used in the share text.
        QVERIFY(card.isDefaultQr());
        QCOMPARE(card.qrImageUrl(), QString("https://shop.example.in/demo"));
        QCOMPARE(card.storeLink(), QString("https://shop.example.in/demo"));

        // The limit is 90 characters: 91 is refused with a toast and the last request on the path,
        // if there is one, is still a GET, so nothing was saved. Exactly 90 is accepted below.
        QVERIFY(!card.noteEdited(QString(91, QChar('n'))));
        QCOMPARE(toasts.last(), QStringLiteral("Only 90 characters allowed"));
        QVERIFY(backend.requests("promotionalSetting").empty() || backend.requests("promotionalSetting").back()["method"] == Json("GET"));
        QVERIFY(card.noteEdited(QString(90, QChar('n'))));
        card.messageEdited("Visit us");
        // Saving runs in the background, so the backend's state is polled for the message. The
        // note was edited first and is checked right after, to show that saving the message did
        // not lose it.
        QTRY_COMPARE(backend.state()["promotionalSettings"][demo::kStoreId]["businessCardShareText"], Json("Visit us"));
        QCOMPARE(backend.state()["promotionalSettings"][demo::kStoreId]["businessCardText"], Json(std::string(90, 'n')));

        // A stored QR image replaces the website address; a refused update keeps the picked file.
        QVERIFY(backend.queueAnswer("promotionalSetting", 200,
                                    Json{{"status", true}, {"data", {{"businessCardImage", "uploads/qr.png"}}}}, 0, "GET"));
        await(card.loadSetting());
        QVERIFY(!card.isDefaultQr());
        QCOMPARE(card.qrImageUrl(), QString("uploads/qr.png"));
        QVERIFY(backend.queueAnswer("promotionalSetting", 500, Json{{"message", "down"}}, 0, "POST"));
        // The save starts in the background and meets the queued failure. The file need not exist
        // for this case, since the refusal is what is being tried.
        card.qrPicked("/tmp/none.png");
        QTRY_COMPARE(toasts.value(toasts.size() - 1), LocalString::instance().text(QStringLiteral("bizz_card_sett_not_upd")));
        // The picked file still counts as an unsaved change after the refusal, and its path is
        // kept, so the choice is not lost.
        QVERIFY(!card.isQrImageUnchanged());
        QCOMPARE(card.qrImage(), QString("/tmp/none.png"));
        QVERIFY(card.buildShareText().startsWith("\nOrder online at https://shop.example.in/demo\n\n")); // the record read had no message
        // The share image lives in a folder of the user's own, not under a fixed name in the shared temp.
        const QString shared = BusinessCardController::cardImagePath();
        QVERIFY(shared.endsWith("/business_card.png"));
        const QFileInfo folder(QFileInfo(shared).absolutePath());
        QVERIFY(folder.absoluteFilePath() != QFileInfo(QDir::tempPath()).absoluteFilePath());
        // The folder exists although this test has not written an image, so asking for the path is
        // enough to have it ready.
        QVERIFY(folder.isDir());
        // Masks out the owner's bits and expects nothing to remain: group and others may neither
        // read, write nor enter the folder.
        QCOMPARE(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                         QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
                 QFileDevice::Permissions());
    }
};

// A test class runs when it is named here. The classes share one process and with it singletons
// such as the Registry, the ToastBus and the printing hooks, which is why each one cleans up what
// it has put there. A plain QCoreApplication is enough, as no window is opened.
KIRAVO_TEST_MAIN(QCoreApplication, VendaloRecordsTest, VendaloCardRulesTest, VendaloBackendTest, HelpSupportTest,
                 DocumentRegistrationTest, BusinessCardTest)

#include "tst_marketplace.moc"
