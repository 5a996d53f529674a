// The table of creates against the stand-in's own list of create routes: every create route has a row,
// every row names a create route, and a looked-up row says how, where it is kept and what the window shows.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "auth/AuthRepo.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "db/CreateTable.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "db/CreateOnce.h"
#include "milk/core/MilkMasterController.h"
#include "milk/core/UserAccess.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"

#include <QDate>
#include <QTcpServer>
#include <QTemporaryDir>

#include <QSet>
#include <QStringList>
#include <QTest>

using kiravo::test::await;
using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

namespace {

// A create of `op` as the app sends it: the server's reply as an envelope, a refusal with its HTTP status.
QCoro::Task<BaseResponse> postTo(QString path, Json body)
{
    try {
        const HttpResponse reply = co_await BaseService().postData(body, path, true);
        co_return BaseResponse::fromJson(reply.body());
    } catch (const HttpError &e) {
        BaseResponse r = BaseResponse::fromRequestError(e.failure());
        if (e.statusCode())
            r.httpStatus = e.statusCode();
        co_return r;
    }
}

// A body of each looked-up create, told apart by `tag`, and where the stand-in keeps its records.
struct Sample
{
    Json body;
    const char *collection;
    const char *field; // the field of the record that holds `tag`'s value ("a.b": b inside a)
    Json value;
    QString path = {}; // the create's path where the route names an id
    Json posted = {};  // the body posted when it is not `body` (the compared body names what the route holds)
    const char *inner = nullptr; // the records are in each record's list of this name (a product's variants)
    Json compared = {}; // what the look-up compares, where it is not the body sent
    const char *mobile = demo::kOwnerMobile; // who sends it
};

Json valueAt(const Json &record, const char *field)
{
    const Json *at = &record;
    for (const QString &part : QString::fromLatin1(field).split(QLatin1Char('.'))) {
        if (!at->is_object() || !at->contains(part.toStdString()))
            return nullptr;
        at = &at->at(part.toStdString());
    }
    return *at;
}

Sample sampleOf(const QString &op, int tag)
{
    const std::string store = demo::kStoreId;
    const std::string mobile = "97" + std::to_string(10000000 + tag);
    const std::string name = "Once " + std::to_string(tag);
    if (op == QLatin1String("addCustomer"))
        return {Json{{"name", name}, {"mobile", mobile}, {"addressLine1", ""}, {"email", ""}, {"storeId", store}, {"gstNumber", ""},
                     {"birthday", nullptr}, {"gender", nullptr}, {"anniversary", nullptr}},
                "customers", "mobile", mobile};
    if (op == QLatin1String("createSupplier"))
        return {Json{{"name", name}, {"mobile", mobile}, {"storeId", store}, {"email", ""}, {"remark", nullptr}, {"companyName", nullptr},
                     {"openingBalance", nullptr}, {"pan", nullptr}, {"billAddress", nullptr}, {"status", nullptr}, {"gst", nullptr},
                     {"addressLine1", nullptr}, {"addressLine2", nullptr}, {"pincode", nullptr}, {"city", nullptr}, {"state", nullptr}},
                "suppliers", "mobile", mobile};
    if (op == QLatin1String("addStaff"))
        return {Json{{"name", name}, {"mobile", mobile}, {"ownerId", demo::kOwnerId}, {"storeId", store}, {"type", "STAFF"},
                     {"assignedPermissions", "{}"}, {"isEnablePrintNotification", false}},
                "staff", "mobile", mobile};
    if (op == QLatin1String("addBank"))
        return {Json{{"bankName", "State Bank of India"}, {"accountNo", mobile}, {"ifsc", "SBIN0001234"}, {"storeId", store}},
                "ownerBanks", "accountNo", mobile};
    if (op == QLatin1String("addProduct"))
        return {Json{{"name", name}, {"storeId", store}}, "products", "name", name};
    if (op == QLatin1String("addProductCategory"))
        return {Json{{"name", name}, {"storeId", store}}, "categories", "name", name};
    if (op == QLatin1String("addExpenseCategory"))
        return {Json{{"name", name}, {"storeId", store}}, "expenseCategories", "name", name};
    if (op == QLatin1String("createTable"))
        return {Json{{"storeId", store}, {"tableNo", nullptr}, {"tableCharges", nullptr}, {"tableType", "NORMAL"},
                     {"tableChargesType", "FIXED"}, {"tableChargesTaxRate", "0"}, {"tableCapacity", nullptr}, {"tableName", name},
                     {"tableCategoryId", nullptr}},
                "tables", "tableName", name};
    if (op == QLatin1String("addPrinter"))
        return {Json{{"name", name}, {"nickName", name}, {"address", "192.168.1." + std::to_string(tag % 250)}, {"type", "LAN"},
                     {"paperSize", "80mm"}, {"port", "9100"}, {"storeId", store}, {"assignedOperations", Json::array()},
                     {"categories", Json::array()}},
                "printers", "name", name};
    if (op == QLatin1String("addPriceCategory"))
        return {Json{{"name", name}, {"discription", ""}, {"storeId", store}}, "priceCategories", "name", name};
    if (op == QLatin1String("addAddons"))
        return {Json{{"name", name}, {"price", "10"}, {"storeId", store}}, "addons", "name", name};
    if (op == QLatin1String("addAddOnCategory"))
        return {Json{{"name", name}, {"storeId", store}, {"displayOrder", "1"}, {"isActive", "true"}}, "addonCategories", "name", name};
    if (op == QLatin1String("createTableCategory"))
        return {Json{{"name", name}, {"storeId", store}}, "tableCategories", "name", name};
    if (op == QLatin1String("createOffer"))
        return {Json{{"store_id", store}, {"name", name}, {"type", "BILL"}, {"value_type", "FLAT"}, {"value", 25.0},
                     {"max_discount", nullptr}, {"min_order_value", nullptr}, {"priority", 100}, {"allow_stacking", false},
                     {"exclusive", false}, {"auto_apply", true}, {"is_active", true}, {"start_date", nullptr},
                     {"end_date", nullptr}, {"start_time", nullptr}, {"end_time", nullptr}, {"usage_limit", nullptr},
                     {"per_user_limit", nullptr}, {"conditions", Json::array()}, {"rules", Json::array()},
                     {"coupons", Json::array()}},
                "discountOffers", "name", name};
    if (op == QLatin1String("createCouponForOffer"))
        return {Json{{"store_id", store}, {"code", "ONCE" + std::to_string(tag)}, {"expiry_date", nullptr}}, "discountCoupons",
                "code", "ONCE" + std::to_string(tag), QStringLiteral("/api/discount-offers/1/coupons")};
    if (op == QLatin1String("addUnit"))
        return {Json{{"unit_name", name}, {"unit", "2.50"}, {"storeId", store}}, "units", "unit_name", name};
    if (op == QLatin1String("addVariant"))
        return {Json{{"id", nullptr}, {"name", name}, {"barcode", ""}, {"productId", 1}, {"price", 10.0}}, "products", "name",
                name, {}, {}, "variants"};
    if (op == QLatin1String("createOtherCharge")) {
        const Json charge{{"name", name}, {"value", 10.0}, {"type", "fixed"}, {"enabled", true}, {"autoApply", false},
                          {"applyAccordingToCustomerType", false}, {"customerTypes", Json::array()}};
        Json sent = charge;
        sent["storeId"] = store;
        return {sent, "storeOtherCharges", "name", name,
                QStringLiteral("/api/cart-settings/%1/other-charges").arg(QString::fromStdString(store)), charge};
    }
    if (op == QLatin1String("autoGenerateSerialNumbers")) {
        const std::string prefix = "ONCE" + std::to_string(tag) + "-";
        return {Json{{"prefix", prefix}, {"count", 2}, {"productId", 1}, {"storeId", store}}, "serialNumbers", "serialNumber",
                prefix + "0001"};
    }
    if (op == QLatin1String("createBatch")) // the stock and product screens' own batch
        return {Json{{"batchNumber", "ONCE" + std::to_string(tag)}, {"productId", 1}, {"storeId", store}, {"initialQuantity", 5.0},
                     {"expiryDate", "2027-06-30T00:00:00.000"}, {"purchasePrice", 12.5}},
                "batches", "batchNumber", "ONCE" + std::to_string(tag)};
    if (op == QLatin1String("addSerialNumber")) // the serial number screen's own
        return {Json{{"serialNumber", "ONCE-SN" + std::to_string(tag)}, {"productId", 1}, {"storeId", store},
                     {"imei", "35" + std::to_string(100000000000 + tag)}, {"purchasePrice", 999.0}},
                "serialNumbers", "serialNumber", "ONCE-SN" + std::to_string(tag)};
    if (op == QLatin1String("createAppointmentOrder")) {
        // The booking it bills is made by the test (its id replaces "appointmentId").
        const Json bill{{"appointmentId", "0"}, {"storeId", store}, {"paymentMode", "CASH"}, {"customerType", "appointment"},
                        {"customerName", name}, {"customerPhone", mobile}, {"amountCollected", ""},
                        {"items", Json::array({Json{{"name", "Haircut"}, {"productId", 1}, {"quantity", 1}, {"price", 100.0}}})}};
        return {Json{{"appointmentId", "0"}, {"storeId", store}, {"day", QDate::currentDate().toString(Qt::ISODate).toStdString()}},
                "orders", "appointmentId", "0", {}, bill};
    }
    if (op == QLatin1String("createNewOwnerAndStore"))
        return {Json{{"name", name}, {"categoryId", "1"}, {"ownerId", std::to_string(demo::kOwnerId)}, {"isServiceProvider", "false"},
                     {"mobile", demo::kOwnerMobile}, {"ownerMobile", demo::kOwnerMobile}, {"ownerName", "Owner"}},
                "stores", "name", name};
    if (op == QLatin1String("createBooking"))
        return {Json{{"storeId", store}, {"customerName", name}, {"customerMobile", mobile}, {"birthday", ""}, {"gstNumber", ""},
                     {"discount", 0}, {"otherCharges", Json::array()}, {"appointmentDate", "2027-01-15"},
                     {"appointmentStartTime", "10:30"}, {"appointmentEndTime", "11:00"},
                     {"productItems", Json::array({Json{{"name", "Haircut"}, {"productId", 1}, {"variantId", nullptr}, {"quantity", 1},
                                                        {"price", 100}, {"discount", 0}, {"discountType", "amount"}, {"tax", 0},
                                                        {"remark", ""}, {"taxId", ""}, {"taxRate", 0}, {"hsn", ""},
                                                        {"unitName", ""}, {"unit", 1}, {"unitId", ""}, {"addons", Json::array()},
                                                        {"batchId", nullptr}, {"batchNumber", ""}, {"serialNumbers", nullptr}}})},
                     {"paymentMode", "CASH"}, {"paymentSplit", Json::array()}, {"bookingAmount", ""}, {"assignedStaffId", 0},
                     {"assignedStaffName", ""}, {"attachmentUrls", Json::array()}, {"description", ""},
                     {"appointmentType", "IN_STORE"}, {"addressLine1", ""}, {"addressLine2", ""}, {"city", ""}, {"state", ""},
                     {"pincode", ""}, {"country", ""}, {"latitude", nullptr}, {"longitude", nullptr}},
                "appointments", "walkin_customer.mobile", mobile};
    if (op == QLatin1String("createLeakageEvent"))
        return {Json{{"eventType", "TRANSIT_LOSS"}, {"severity", "MEDIUM"}, {"quantity", 2.5}, {"unit", "LITERS"},
                     {"investigationNotes", name}},
                "milkLeakageEvents", "investigationNotes", name};
    if (op == QLatin1String("receiveCrateStock")) // the factory's crate stock receipt
        return {Json{{"quantity", 7}, {"reason", name}}, "milkCrateReceipts", "reason", name};
    if (op == QLatin1String("receiveGrn")) { // partner 1's pending GRN, seeded by the test (its id and OTP)
        Sample grn{Json{{"storeId", store}, {"otpCode", "%O"}}, "milkGrns", "status", "RECEIVED", QStringLiteral("%G")};
        grn.compared = Json{{"id", "%G"}, {"status", "RECEIVED"}, {"storeId", store}};
        grn.mobile = "9876543211";
        return grn;
    }
    return {};
}

} // namespace

class CreateTableTest : public QObject
{
    Q_OBJECT

    TestBackend m_backend;
    QTemporaryDir m_dir;
    int m_tag = 0;

    void signIn(const char *mobile = demo::kOwnerMobile)
    {
        QVERIFY(m_backend.reset());
        Registry::instance().reset();
        Preferences::resetShared(m_dir.filePath(QStringLiteral("prefs-%1.json").arg(m_tag)));
        const BaseResponse r = await(AuthRepo().validateOtp("Windows_test", mobile, TestBackend::devOtp()));
        QVERIFY(r.ok());
        SessionManager().saveToken(json::lenient::toString(r.data, "token"));
        SessionManager().saveRefreshToken(json::lenient::toString(r.data, "refreshToken"));
        SessionManager().setSelectedStoreId(QString::fromLatin1(demo::kStoreId));
    }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        QVERIFY(m_backend.start());
        m_backend.pointClientHere();
    }

    void everyCreateRouteHasARow()
    {
        const TestBackend::Reply reply = m_backend.control("GET", QStringLiteral("/__control/contract"));
        QCOMPARE(reply.status, 200);
        const Json &creates = reply.body["creates"];
        QVERIFY(creates.is_array());
        // The stand-in's list holds the creates everyone knows, so an empty or renamed list fails here.
        QSet<QString> routes;
        for (const Json &c : creates)
            routes.insert(QString::fromStdString(c.value("op", std::string())));
        for (const char *op : {"createOrder", "createKot", "createPurchase", "updateDue", "addExpense", "createDispatch"})
            QVERIFY2(routes.contains(QLatin1String(op)), op);

        QStringList withoutRow, staleRows, withoutLookUp;
        for (const QString &op : std::as_const(routes))
            if (!createtable::find(op.toStdString()))
                withoutRow << op;
        QSet<QString> kinds;
        for (const createtable::Row &row : createtable::kRows) {
            const QString op = QString::fromLatin1(row.op);
            if (!routes.contains(op))
                staleRows << op;
            if (row.state == createtable::State::NoLookUp) {
                withoutLookUp << (row.noLookUpBecause ? op + QStringLiteral(" (") + QLatin1String(row.noLookUpBecause) + u')' : op);
                QVERIFY2(!row.listRoute, row.op);
                continue;
            }
            QVERIFY2(!row.noLookUpBecause, row.op);
            // A row the shared look-up sends names its list and what tells its record apart.
            if (row.listRoute)
                QVERIFY2(row.sameFields && *row.sameFields && row.idKey && *row.idKey, row.op);
            QVERIFY2(row.tellApart && *row.tellApart, row.op);
            QVERIFY2(row.kept != createtable::Kept::Nowhere, row.op);
            if (row.kept == createtable::Kept::StoreFile) {
                QVERIFY2(row.kind && *row.kind, row.op);
                QVERIFY2(!kinds.contains(QLatin1String(row.kind)), row.kind);
                kinds.insert(QLatin1String(row.kind));
            }
            if (row.kept == createtable::Kept::Queue)
                continue; // the sync screen shows the queue row's own text
            QVERIFY2(row.windowSays, row.op);
            for (const auto &[locale, table] : LocalString::keys())
                QVERIFY2(!table.value(QLatin1String(row.windowSays)).isEmpty(),
                         qPrintable(QStringLiteral("%1: %2 has no %3 text").arg(op, QLatin1String(row.windowSays), locale)));
        }
        // The dairy's creates go through its look-up road; those the server offers nothing to look up by say why.
        for (const char *op : {"processSettlement", "recordCashForDelivery", "createMilkBatch", "receiveCrateStock",
                               "createDemand", "createSubscription", "createPartner", "createTerritory", "createRoute",
                               "createRouteStop", "createVehicle", "createDriver", "createPricingPlan", "createPricingRule"}) {
            const createtable::Row *row = createtable::find(op);
            QVERIFY2(row && row->state == createtable::State::LookedUp && row->kept == createtable::Kept::StoreFile, op);
        }
        for (const char *op : {"recordGatePayment"}) {
            const createtable::Row *row = createtable::find(op);
            QVERIFY2(row && row->state == createtable::State::NoLookUp && row->noLookUpBecause && *row->noLookUpBecause, op);
        }
        withoutRow.sort();
        staleRows.sort();
        qInfo().noquote() << "Creates without a look-up yet:" << withoutLookUp.join(QStringLiteral(", "));
        QVERIFY2(withoutRow.isEmpty(), qPrintable(QStringLiteral("create routes without a row: ") + withoutRow.join(QStringLiteral(", "))));
        QVERIFY2(staleRows.isEmpty(), qPrintable(QStringLiteral("rows naming no create route: ") + staleRows.join(QStringLiteral(", "))));
    }

    // A doubt left by a lost create that is then found not on the server, while another create of the row goes:
    // the window says the earlier one was not saved beside this one's outcome; a send that never left (nothing
    // listens where the server was) is not sent, not in doubt.
    void anEarlierDoubtNotMadeIsSaid()
    {
        signIn();
        createonce::forgetMemory();
        const std::string op = "addProduct";
        Sample first = sampleOf(QStringLiteral("addProduct"), ++m_tag), second = sampleOf(QStringLiteral("addProduct"), ++m_tag);
        const QString list = QStringLiteral("/api/") + createonce::listCallOf(op, first.body, QString::fromLatin1(demo::kStoreId)).route;
        auto once = [&](const Sample &s) { return await(createonce::send(op.c_str(), s.body, [&] { return postTo(QStringLiteral("product"), s.body); })); };
        // Dropped before the server saved it, and the look-up after it unread: in doubt.
        QVERIFY(m_backend.queue(Json{{"path", list.toStdString()}, {"method", "GET"}, {"pass", true}}));
        QVERIFY(m_backend.queue(Json{{"path", "/api/product"}, {"method", "POST"}, {"drop", true}}));
        QVERIFY(m_backend.queue(Json{{"path", list.toStdString()}, {"method", "GET"}, {"drop", true}, {"times", 10}}));
        QCOMPARE(int(once(first).outcome), int(createonce::Outcome::Unchecked));
        QVERIFY(m_backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);
        // Another product: the earlier is looked up, not there, and said so.
        const createonce::Result r = once(second);
        QCOMPARE(int(r.outcome), int(createonce::Outcome::Made));
        QVERIFY(r.earlierNotMade);
        const QString said = createonce::windowText(op, r, "create_found");
        QVERIFY2(said.startsWith(LocalString::instance().text(QStringLiteral("create_earlier_not_made"))), qPrintable(said));
        // The next one has no earlier doubt to speak of.
        QVERIFY(!once(sampleOf(QStringLiteral("addProduct"), ++m_tag)).earlierNotMade);

        // Nothing listens where the server was: not sent, nothing kept in doubt, the next try sends it once.
        quint16 closed = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closed = probe.serverPort();
        }
        const Sample third = sampleOf(QStringLiteral("addProduct"), ++m_tag);
        int posts = 0;
        auto counted = [&] {
            return await(createonce::send(op.c_str(), third.body, [&] {
                ++posts;
                return postTo(QStringLiteral("product"), third.body);
            }));
        };
        // The list read before the send passes; the send finds no server.
        QVERIFY(m_backend.queue(Json{{"path", list.toStdString()}, {"method", "GET"}, {"pass", true}}));
        auto pointAway = [&] { ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:%1/").arg(closed)); };
        auto reads = [&] {
            int n = 0;
            for (const Json &r : m_backend.requests(list))
                n += r.value("method", std::string()) == "GET";
            return n;
        };
        const int readsBefore = reads();
        std::function<QCoro::Task<BaseResponse>()> awayPost = [&]() -> QCoro::Task<BaseResponse> {
            ++posts;
            pointAway();
            BaseResponse answer = co_await postTo(QStringLiteral("product"), third.body);
            m_backend.pointClientHere();
            co_return answer;
        };
        const createonce::Result away = await(createonce::send(op.c_str(), third.body, awayPost));
        m_backend.pointClientHere();
        QCOMPARE(int(away.outcome), int(createonce::Outcome::NotSent));
        QCOMPARE(reads(), readsBefore + 1); // the list before the send; no look-up after a send that never left
        QCOMPARE(int(counted().outcome), int(createonce::Outcome::Made));
        QCOMPARE(posts, 2);
    }

    // What a look-up compares, a row per kind of field, on both roads (the shop's rows and the dairy's fields): a
    // number is a number however it was written (the forms send 2.0, the server keeps 2; a text field may carry
    // "2.00"); a text is trimmed and its case ignored on the shop's road; a field sent empty is the server's.
    void lookUpsCompareByFieldType_data()
    {
        QTest::addColumn<QByteArray>("sent");    // the field "value" as sent
        QTest::addColumn<QByteArray>("kept");    // as the server's record holds it
        QTest::addColumn<bool>("same");          // the shop's road (createOffer's "value")
        QTest::addColumn<bool>("milkSame");      // the dairy's road
        QTest::newRow("integer as decimal") << QByteArray("2.0") << QByteArray("2") << true << true;
        QTest::newRow("decimal as integer") << QByteArray("2") << QByteArray("2.0") << true << true;
        QTest::newRow("decimal as text") << QByteArray("25.5") << QByteArray("\"25.50\"") << true << true;
        QTest::newRow("text as number") << QByteArray("\"2\"") << QByteArray("2.0") << true << true;
        QTest::newRow("other number") << QByteArray("2") << QByteArray("2.5") << false << false;
        QTest::newRow("large integer") << QByteArray("9007199254740993") << QByteArray("9007199254740993") << true << true;
        QTest::newRow("zero and minus zero") << QByteArray("0") << QByteArray("-0.0") << true << true;
        QTest::newRow("text, spaces around") << QByteArray("\" Tea \"") << QByteArray("\"Tea\"") << true << true;
        QTest::newRow("text, other case") << QByteArray("\"tea\"") << QByteArray("\"Tea\"") << true << false;
        QTest::newRow("other text") << QByteArray("\"Tea\"") << QByteArray("\"Milk\"") << false << false;
        QTest::newRow("boolean") << QByteArray("true") << QByteArray("true") << true << true;
        QTest::newRow("other boolean") << QByteArray("true") << QByteArray("false") << false << false;
        QTest::newRow("sent empty: the server's") << QByteArray("null") << QByteArray("7") << true << true;
    }
    void lookUpsCompareByFieldType()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, kept);
        QFETCH(bool, same);
        QFETCH(bool, milkSame);
        const Json a = json::parse(QByteArray("{\"value\":" + sent + "}")), b = json::parse(QByteArray("{\"value\":" + kept + "}"));
        Json body = sampleOf(QStringLiteral("createOffer"), 1).body, record = body;
        body["value"] = a["value"];
        record["value"] = b["value"];
        record["id"] = 1;
        QCOMPARE(createonce::same("createOffer", body, record), same);
        if (!a["value"].is_null())
            QCOMPARE(MilkMasterController::sameField(a, b, "value"), milkSame);
    }

    // Every create sent through the shared look-up, against the stand-in (which ignores idempotency keys):
    // a reply lost after the server saved (a drop, a 503, a proxy's page, "status": false) is found and
    // never sent again; a look-up that cannot be read keeps it in doubt and the next try finds it; a create
    // that never reached the server is sent once more; an equal record made before is never taken for it.
    void aLostCreateIsLookedUpOnce_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("faults");  // queued answers: %C the create's path, %L the look-up's (%M its method)
        QTest::addColumn<bool>("equalBefore");   // an equal record is made before (rows whose server allows it)
        QTest::addColumn<int>("first");          // createonce::Outcome of the first try
        QTest::addColumn<int>("retry");          // of the retry, -1 for none
        QTest::addColumn<int>("posts");          // creates sent in all
        const int found = int(createonce::Outcome::Found), made = int(createonce::Outcome::Made);
        const int notMade = int(createonce::Outcome::NotMade), unchecked = int(createonce::Outcome::Unchecked);
        const QByteArray create = R"("path":"%C","method":"POST")";
        const QByteArray list = R"("path":"%L","method":"%M")";
        struct Fault
        {
            const char *name;
            QByteArray faults;
            bool equalBefore;
            int first, retry, posts;
        };
        const Fault faults[] = {
            {"drop after commit", "[{" + create + R"(,"drop":true,"commit":true}])", false, found, -1, 1},
            {"503 after commit", "[{" + create + R"(,"status":503,"commit":true,"body":{"status":false,"message":"Unavailable"}}])",
             false, found, -1, 1},
            {"HTML 200 after commit", "[{" + create + R"(,"status":200,"commit":true,"bodyText":"<html><body>OK</body></html>"}])",
             false, found, -1, 1},
            {"200 with status false after commit",
             "[{" + create + R"(,"status":200,"commit":true,"body":{"status":false,"message":"Something went wrong"}}])", false,
             found, -1, 1},
            {"drop after commit, look-up unread: found at the retry",
             "[{" + list + R"(,"pass":true},{)" + create + R"(,"drop":true,"commit":true},{)" + list + R"(,"drop":true}])", false,
             unchecked, found, 1},
            {"drop before commit: sent again", "[{" + create + R"(,"drop":true}])", false, notMade, made, 2},
            {"an equal one made before, this one dropped before commit", "[{" + create + R"(,"drop":true}])", true, notMade, made, 3},
        };
        for (const createtable::Row &row : createtable::kRows) {
            if (row.state != createtable::State::LookedUp || !row.listRoute)
                continue;
            const QString op = QString::fromLatin1(row.op);
            if (sampleOf(op, 0).body.is_null()) {
                qInfo().noquote() << op << "is proven by its own screen's test, not here";
                continue;
            }
            for (const Fault &f : faults) {
                // The server refuses a second customer or staff member of one mobile, coupon of one code, table or expense
                // category of one name; a GRN is received once. A second run of one serial prefix makes none (the
                // numbers exist).
                if (f.equalBefore && (op == QLatin1String("addCustomer") || op == QLatin1String("addStaff") || op == QLatin1String("createCouponForOffer")
                                      || op == QLatin1String("createTableCategory") || op == QLatin1String("addExpenseCategory")
                                      || op == QLatin1String("autoGenerateSerialNumbers") || op == QLatin1String("addSerialNumber")
                                      || op == QLatin1String("receiveGrn")
                                      // and a third store past the owner's limit of two
                                      || op == QLatin1String("createNewOwnerAndStore")))
                    continue;
                QTest::newRow(qPrintable(op + QStringLiteral(": ") + QLatin1String(f.name)))
                    << op << f.faults << f.equalBefore << f.first << f.retry << f.posts;
            }
        }
    }
    void aLostCreateIsLookedUpOnce()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, faults);
        QFETCH(bool, equalBefore);
        QFETCH(int, first);
        QFETCH(int, retry);
        QFETCH(int, posts);
        signIn(sampleOf(op, 0).mobile);
        if (QTest::currentTestFailed())
            return;
        createonce::forgetMemory();
        QString route;
        const TestBackend::Reply contract = m_backend.control("GET", QStringLiteral("/__control/contract"));
        for (const Json &c : contract.body["creates"])
            if (c.value("op", std::string()) == op.toStdString())
                route = QString::fromStdString(c.value("route", std::string())).section(QLatin1Char(' '), -1);
        QVERIFY2(route.startsWith(QLatin1String("/api/")), qPrintable(route));
        const std::string opName = op.toStdString();
        const createtable::Row *row = createtable::find(opName);
        QVERIFY(row);
        Sample sample = sampleOf(op, ++m_tag);
        if (op == QLatin1String("createAppointmentOrder")) {
            // A booking to bill.
            const BaseResponse booked = await(postTo(QStringLiteral("appointment/book"), sampleOf(QStringLiteral("createBooking"), m_tag).body));
            QVERIFY2(booked.ok() && booked.data.is_object() && booked.data.contains("id"), qPrintable(booked.message.value_or(QString())));
            const Json id = json::ss(json::lenient::toString(booked.data, "id"));
            sample.body["appointmentId"] = sample.posted["appointmentId"] = sample.value = id;
        }
        if (op == QLatin1String("receiveGrn")) {
            const TestBackend::Reply grn = m_backend.control("POST", QStringLiteral("/__control/seedGrn"), Json{{"partnerId", 1}});
            QCOMPARE(grn.status, 200);
            const std::string id = grn.body["data"]["id"].get<std::string>();
            sample.body["otpCode"] = grn.body["data"]["otpCode"];
            sample.compared["id"] = id;
            sample.path = QStringLiteral("/api/distribution/grns/%1/receive").arg(QString::fromStdString(id));
        }
        if (!sample.path.isEmpty())
            route = sample.path;
        const Json posted = sample.posted.is_null() ? sample.body : sample.posted;
        const Json compared = sample.compared.is_null() ? sample.body : sample.compared;
        auto held = [&] {
            int n = 0;
            const Json st = m_backend.state();
            auto count = [&](const Json &r) { n += valueAt(r, sample.field) == sample.value && r.value("deletedAt", Json()).is_null(); };
            for (const Json &r : st.at(sample.collection)) {
                if (!sample.inner)
                    count(r);
                else if (r.contains(sample.inner) && r[sample.inner].is_array())
                    for (const Json &e : r[sample.inner])
                        count(e);
            }
            return n;
        };
        auto once = [&] {
            return int(await(createonce::send(opName.c_str(), compared, [&] { return postTo(route.mid(5), posted); })).outcome);
        };
        if (equalBefore)
            QCOMPARE(once(), int(createonce::Outcome::Made));
        const int before = held();
        auto sent = [&] {
            int n = 0;
            for (const Json &r : m_backend.requests(route))
                n += r.value("method", std::string()) == "POST";
            return n;
        };
        const int sentBefore = sent();
        const QString listPath = QStringLiteral("/api/") + createonce::listCallOf(opName, compared, QString::fromLatin1(demo::kStoreId)).route;
        QByteArray text = faults;
        text.replace("%C", route.toUtf8()).replace("%L", listPath.toUtf8()).replace("%M", row->listByPost ? "POST" : "GET");
        for (const Json &f : json::parse(text))
            QVERIFY(m_backend.queue(f));
        QCOMPARE(once(), first);
        QVERIFY(m_backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);
        if (retry >= 0)
            QCOMPARE(once(), retry);
        QCOMPARE(sent() - sentBefore + (equalBefore ? 1 : 0), posts);
        QCOMPARE(held() - before, 1);
    }
};

KIRAVO_TEST_MAIN(QCoreApplication, CreateTableTest)
#include "tst_createtable.moc"
