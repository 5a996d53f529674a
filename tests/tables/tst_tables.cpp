// Restaurant tables through the production wiring and the stand-in backend: the table record, table
// categories, the board's tiles, status transitions, merging, bulk creation, the pending-payment rules,
// the KOT panel's stepper, and a whole dine-in service from the first KOT to the freed table.

#include "Await.h"
#include "OrderBodies.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "auth/UserController.h"
#include "cart/CartController.h"
#include "cart/OrderBodies.h"
#include "cart/SaleLoader.h"
#include "cart/SalePayment.h"
#include "cart/TableSale.h"
#include "net/BaseResponse.h"
#include "orders/BulkTableResponse.h"
#include "orders/Kot.h"
#include "cart/Sale.h"
#include "cart/SaleTable.h"
#include "core/BoxStore.h"
#include "core/Modules.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Navigator.h"
#include "ui/Utils.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "db/AppDatabase.h"
#include "db/DatabaseService.h"
#include "inventory/InventoryController.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"
#include "orders/OrderController.h"
#include "orders/OrderModel.h"
#include "shell/AdminPinHelper.h"
#include "shell/HomeController.h"
#include "store/StoreController.h"
#include "tables/KotActions.h"
#include "tables/TableBoard.h"
#include "tables/TableCategories.h"
#include "tables/TableForms.h"
#include "tables/TableService.h"
#include "tables/TableWrites.h"

#include <QGuiApplication>
#include <QMetaProperty>
#include <QScopeGuard>
#include <QSignalSpy>
#include <cmath>
#include <limits>
#include <QTemporaryDir>
#include <QTest>

using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

namespace {
template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task), 60000); }
void run(QCoro::Task<> task) { kiravo::test::await(std::move(task), 60000); }

QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }
Json obj(const QString &t) { return json::parse(t.toUtf8()); }

QStringList toasts(const QSignalSpy &spy)
{
    QStringList out;
    for (const auto &args : spy)
        out << args.first().toString();
    return out;
}
} // namespace

class TablesTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    QTemporaryDir dir;
    std::shared_ptr<SessionManager> session{new SessionManager};
    InventoryController *inventory = nullptr;
    TableService *tables = nullptr;
    TableWrites *writes = nullptr;
    CartController *cart = nullptr;
    TableBoard *board = nullptr;

    void signIn()
    {
        QVERIFY(session->saveToken(TestBackend::signInToken()));
        QVERIFY(session->setSelectedStoreId(demo::kStoreId));
    }

    // The body of the last request to `path` with `method`.
    Json lastBody(const QString &path, const char *method)
    {
        const Json all = backend.requests(path);
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (text((*it)["method"]) == QLatin1String(method))
                return (*it)["body"];
        return Json::object();
    }
    size_t count(const QString &path, const char *method)
    {
        size_t n = 0;
        for (const Json &r : backend.requests(path))
            n += text(r["method"]) == QLatin1String(method);
        return n;
    }

    // Reloads every table and waits for the reply.
    void reload(bool all = true)
    {
        run(tables->getStoreTables(all));
        QTRY_VERIFY(!tables->isTablesLoading());
    }
    BulkTables table(qint64 id)
    {
        const auto t = tables->findTableById(id);
        if (!t)
            qFatal("table %lld not loaded", id);
        return *t;
    }
    // A KOT on table `no` with one line, as the billing page sends it.
    qint64 sendKot(qint64 tableNo, qint64 productId, const QString &name, int quantity, double price)
    {
        const Json body = orderbodies::kot(tableNo, {orderbodies::kotLine(productId, name, quantity, price)});
        const HttpResponse r = run(BaseService().postData(body, "kot/create", true));
        return r.body()["data"]["id"].get<qint64>();
    }
    // A dine-in bill made on a table and waiting for payment.
    qint64 makeBill(qint64 tableId, qint64 tableNo, double grandTotal, const QString &customer = {})
    {
        Json body = orderbodies::order({orderbodies::line(5, QStringLiteral("Cola"), 1, grandTotal)});
        body["customerType"] = "DINE_IN";
        body["status"] = "PENDING";
        body["tableId"] = tableId;
        body["tableNo"] = tableNo;
        body["customerName"] = customer.toStdString();
        orderbodies::collect(body, 0);
        const HttpResponse r = run(BaseService().postData(body, "order/createOrder/new", true));
        return r.body()["data"]["id"].get<qint64>();
    }

private slots:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        kiravo::test::installOwnerFolder(dir.path(), session);
        modules::cart::registerControllers();
        modules::inventory::registerControllers();
        cart = Registry::instance().tryFind<CartController>();
        inventory = Registry::instance().tryFind<InventoryController>();
        QVERIFY(cart && inventory);
        tables = TableService::instance();
        writes = TableWrites::instance();
        inventory->isOffline = []() -> QCoro::Task<bool> { co_return false; };
        board = TableBoard::instance();
        TableBoard::stepDelayMs = 30;
    }

    void init()
    {
        QVERIFY(backend.reset());
        signIn();
        run(DatabaseService::initialize());
        run(cart->sale()->clearCart());
        writes->cancelMergeSelection();
        tables->setSelectedTableCategoryId({});
    }

    void cleanup() { run(DatabaseService::close()); }

    // ---- the record -------------------------------------------------------------------------------

    void record_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        const QString base = QStringLiteral(R"({"id":1,"tableNo":7,"tableStatus":"available")");
        QTest::newRow("charge number") << base + R"(,"tableCharges":50})" << "tableCharges" << "50";
        QTest::newRow("charge text") << base + R"(,"tableCharges":"50"})" << "tableCharges" << "50";
        QTest::newRow("charge unreadable") << base + R"(,"tableCharges":"abc"})" << "tableCharges" << "0";
        QTest::newRow("charge null") << base + R"(,"tableCharges":null})" << "tableCharges" << "0";
        QTest::newRow("rate text") << base + R"(,"tableChargesTaxRate":"5"})" << "tableChargesTaxRate" << "5";
        QTest::newRow("rate absent") << base + "}" << "tableChargesTaxRate" << "0";
        QTest::newRow("kots absent") << base + "}" << "kots" << "0";
        QTest::newRow("kots null") << base + R"(,"pendingKots":null})" << "kots" << "0";
        QTest::newRow("kots object") << base + R"(,"pendingKots":{}})" << "kots" << "0";
        QTest::newRow("merged ids") << base + R"(,"mergeGroup":{"id":9,"mergedTableIds":[3,"4","x",0,-2]}})"
                                    << "merged" << "3,4|9|active|not main";
        QTest::newRow("text of a name") << base + R"(,"tableName":"Patio"})" << "tableText" << "Patio";
        QTest::newRow("text of an empty name") << base + R"(,"tableName":""})" << "tableText" << "7";
        QTest::newRow("no status") << R"({"id":1})" << "fails" << "yes";
        QTest::newRow("text id") << R"({"id":"1","tableStatus":"available"})" << "fails" << "yes";
        QTest::newRow("number name") << base + R"(,"tableName":5})" << "fails" << "yes";
        QTest::newRow("ids not a list") << base + R"(,"mergeGroup":{"mergedTableIds":3}})" << "fails" << "yes";
        QTest::newRow("group not an object") << base + R"(,"mergeGroup":[1]})" << "fails" << "yes";
        QTest::newRow("keys without bill or group")
            << base + "}" << "keys"
            << "id,tableNo,tableStatus,tableName,reservedOn,tableCharges,tableChargesType,tableChargesTaxRate,tableType,"
               "tableCapacity,tableQrLink,createdAt,updatedAt,lastOrderId,tableCategoryId,assignedStaffName,"
               "assignedStaffId,pendingKots";
    }
    void record()
    {
        QFETCH(QString, json);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        BulkTables t;
        try {
            t = BulkTables::fromJson(obj(json));
        } catch (const JsonTypeError &) {
            QCOMPARE(field, QStringLiteral("fails"));
            return;
        }
        QVERIFY2(field != QLatin1String("fails"), "read a table that must fail");
        QString got;
        if (field == QLatin1String("tableCharges"))
            got = QString::number(t.tableCharges);
        else if (field == QLatin1String("tableChargesTaxRate"))
            got = QString::number(t.tableChargesTaxRate);
        else if (field == QLatin1String("kots"))
            got = QString::number(t.pendingKots.size());
        else if (field == QLatin1String("tableText"))
            got = t.tableText();
        else if (field == QLatin1String("merged")) {
            QStringList ids;
            for (qint64 id : t.mergedTableIds())
                ids << QString::number(id);
            got = ids.join(',') + '|' + t.mergeGroup->id.value_or("-") + '|' + (t.mergeGroup->isActive ? "active" : "inactive") +
                  '|' + (t.mergeGroup->isMainTable ? "main" : "not main");
        } else if (field == QLatin1String("keys")) {
            QStringList keys;
            const Json j = t.toJson();
            for (auto it = j.begin(); it != j.end(); ++it)
                keys << QString::fromStdString(it.key());
            got = keys.join(',');
        }
        QCOMPARE(got, expected);
    }

    void derivedValues()
    {
        const QString kot = QStringLiteral(R"({"id":%1,"kotStatus":"PENDING","kotItems":"%2"})");
        const QString a = QStringLiteral(R"([{\"name\":\"A\",\"quantity\":\"1\",\"totalAmount\":\"120\"}])");
        const QString b = QStringLiteral(R"([{\"name\":\"B\",\"quantity\":\"1\",\"price\":\"80.5\"},{\"name\":\"C\",\"quantity\":\"1\"}])");
        const BulkTables t = BulkTables::fromJson(
            obj(QStringLiteral(R"({"tableStatus":"occupied","pendingKots":[%1,%2]})").arg(kot.arg(1).arg(a), kot.arg(2).arg(b))));
        QCOMPARE(t.grandTotal(), 200.5);
        QCOMPARE(BulkTables::fromJson(t.toJson()).grandTotal(), 200.5); // the lines read back whole
        const QDateTime now = QDateTime::currentDateTime();
        auto spent = [&](qint64 secondsAgo) {
            BulkTables x;
            x.reservedOn = now.addSecs(-secondsAgo).toUTC().toString(Qt::ISODate);
            return x.timeSpent(now).value_or("none");
        };
        QCOMPARE(spent(59), QStringLiteral("59s"));
        QCOMPARE(spent(61), QStringLiteral("1m 1s"));
        QCOMPARE(spent(3 * 3600 + 5 * 60), QStringLiteral("3h 5m"));
        QCOMPARE(spent(26 * 3600), QStringLiteral("1d 2h"));
        QCOMPARE(spent(-120), QStringLiteral("0s"));
        // The units' short forms in the session's language: no English letter on a Hindi or Bengali tile.
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        QCOMPARE(spent(61), QStringLiteral("1 मि. 1 से."));
        QCOMPARE(spent(26 * 3600), QStringLiteral("1 दि. 2 घं."));
        LocalString::instance().setLocale(QStringLiteral("bn_IN"));
        QCOMPARE(spent(3 * 3600 + 5 * 60), QStringLiteral("3 ঘ. 5 মি."));
        // A list reply without its message is a failed reply.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, BulkTableResponse::fromJson(obj(R"({"status":true,"data":[]})")));
    }

    void categoryReply_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("count"); // -1: no list
        QTest::newRow("TRUE") << R"({"status":"TRUE","data":[{"id":"1","name":"Hall"}]})" << "true" << 1;
        QTest::newRow("1") << R"({"status":1,"data":[]})" << "true" << 0;
        QTest::newRow("0") << R"({"status":0})" << "false" << -1;
        QTest::newRow("false text") << R"({"status":"false"})" << "false" << -1;
        QTest::newRow("numeric id") << R"({"status":true,"data":[{"id":3,"name":"Hall"}]})" << "true" << -1;
        QTest::newRow("non-object skipped") << R"({"status":true,"data":[5,{"id":"2"},"x"]})" << "true" << 1;
    }
    void categoryReply()
    {
        QFETCH(QString, json);
        QFETCH(QString, status);
        QFETCH(int, count);
        const TableCategoryResponse r = TableCategoryResponse::fromJson(obj(json));
        QCOMPARE(r.status.value_or(false) ? QString("true") : QString("false"), status);
        QCOMPARE(r.data ? int(r.data->size()) : -1, count);
        if (r.data && !r.data->isEmpty() && !json.contains("Hall"))
            QVERIFY(!r.data->first().description.has_value() && r.data->first().name.isEmpty());
    }

    // A category answer that is no JSON object says so in the session's language.
    void categoryAnswerThatIsNoObject()
    {
        LocalString &ls = LocalString::instance();
        ls.setLocale(QStringLiteral("bn_IN"));
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        QVERIFY(backend.queueRawAnswer("tableCategory", 200, QByteArray("maintenance")));
        const TableCategoryResponse r = run(TableCategoryRepo().getTableCategories(QString(demo::kStoreId)));
        QCOMPARE(r.status, std::optional<bool>(false));
        QCOMPARE(r.message.value_or(QString()), QStringLiteral("সার্ভারের উত্তরের ধরন সঠিক নয়"));
    }

    // Categories round-trip through the server; a blank name never leaves the form.
    void categories()
    {
        TableCategoryController c(false);
        run(c.loadTableCategories());
        QCOMPARE(c.tableCategories().size(), 2);
        QSignalSpy toast(&ToastBus::instance(), &ToastBus::toastRequested);
        c.setNameController("   ");
        QVERIFY(!run(c.createTableCategory()));
        QCOMPARE(toasts(toast).last(), QStringLiteral("Category name is required"));
        QCOMPARE(count("tableCategory", "POST"), size_t(0));
        c.setNameController(" Rooftop ");
        c.setDescriptionController("  ");
        QVERIFY(run(c.createTableCategory()));
        const Json sent = lastBody("tableCategory", "POST");
        QCOMPARE(text(sent["name"]), QStringLiteral("Rooftop"));
        QVERIFY(!sent.contains("description"));
        QCOMPARE(c.tableCategories().size(), 3);
        QVERIFY(c.nameController().isEmpty());
        const QString id = *c.tableCategories().last().id;
        c.setFormForEditing(c.tableCategories().last());
        c.setNameController("Roof");
        QVERIFY(run(c.updateTableCategory(id)));
        QCOMPARE(c.tableCategories().last().name, QStringLiteral("Roof"));
        QVERIFY(run(c.deleteTableCategory(id)));
        QCOMPARE(c.tableCategories().size(), 2);
    }

    // ---- the board -------------------------------------------------------------------------------

    void gridShape_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("479") << 479.0 << 3;
        QTest::newRow("480") << 480.0 << 4;
        QTest::newRow("1049") << 1049.0 << 5;
        QTest::newRow("1299") << 1299.0 << 6;
        QTest::newRow("1499") << 1499.0 << 7;
        QTest::newRow("1500") << 1500.0 << 8;
    }
    void gridShape()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(TableBoard::gridShape(width).columns, columns);
    }

    void tileColour_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("colour");
        QTest::newRow("available") << "available" << "NORMAL" << "#FFC8E6C9";
        QTest::newRow("temp available") << "available" << "temp" << "#FFE3F2FD";
        QTest::newRow("temp new order") << "new_order" << "TEMP" << "#FFF3E5F5";
        QTest::newRow("new order") << "new_order" << "NORMAL" << "#FFBBDEFB";
        QTest::newRow("reserved") << "Reserved" << "VIP" << "#FFFFFFFF";
        QTest::newRow("pending") << "pending" << "" << "#FFFFCDD2";
    }
    void tileColour()
    {
        QFETCH(QString, status);
        QFETCH(QString, type);
        QFETCH(QString, colour);
        BulkTables t;
        t.tableStatus = status;
        if (!type.isEmpty())
            t.tableType = type;
        QCOMPARE(TableBoard::tileColour(t, QString()), colour);
    }

    // Two loads in flight: the earlier one's answer, arriving last, does not replace the newer list (it
    // had put back a table taken out of service, or emptied the board).
    void aLateTablesAnswerIsDropped()
    {
        reload();
        QVERIFY(tables->findTableById(1));
        const std::string path = "/api/tables/getAll/" + std::string(demo::kStoreId);
        QVERIFY(backend.queue(Json{{"path", path}, {"method", "get"}, {"delayMs", 1500},
                                   {"body", {{"status", true}, {"message", "late"}, {"data", Json::array()}}}}));
        run(tables->getStoreTables(true)); // answered late, with no tables
        reload();                             // answered at once
        QVERIFY(tables->findTableById(1));
        // The late answer lands within its delay; nothing else shows that it has been read.
        QTest::qWait(kiravo::test::scaledWait(2500));
        QVERIFY(tables->findTableById(1));
        QVERIFY(!tables->isTablesLoading());
    }

    // available → occupied (a KOT) → pending (a bill) → available (settled); the switch takes a table out
    // of service and the board's reload leaves it out; a reserved table only toasts.
    void statusTransitions()
    {
        reload();
        QCOMPARE(table(1).tableStatus, QStringLiteral("available"));
        sendKot(1, 5, "Cola", 2, 40);
        reload();
        BulkTables t = table(1);
        QCOMPARE(t.tableStatus, QStringLiteral("occupied"));
        QCOMPARE(t.pendingKots.size(), 1);
        QVERIFY(t.timeSpent().has_value());
        QVariantMap tile = board->tileFor(t);
        QCOMPARE(tile["runningTotal"].toString(), QStringLiteral("80.00"));
        QVERIFY(tile["showMenuBook"].toBool());
        makeBill(1, 1, 80);
        reload();
        t = table(1);
        QCOMPARE(t.tableStatus, QStringLiteral("pending"));
        QVERIFY(t.lastOrder && t.lastOrderId);
        QVERIFY(board->tileFor(t)["showPrint"].toBool());
        // A pending tile tapped directly opens the payment, without the PIN.
        QCOMPARE(board->tapTable(json::toVariant(t.toJson())), QStringLiteral("pendingPayment"));
        board->setAmountCollectedText("80");
        QCOMPARE(board->markAsPaid(), QStringLiteral("confirmClear"));
        QVERIFY(run(board->settleTask()));
        reload();
        QCOMPARE(table(1).tableStatus, QStringLiteral("available"));
        QVERIFY(table(1).pendingKots.isEmpty());

        // Out of service: listed on the management screen, left out of the board.
        writes->setEditTableValues(table(2));
        writes->setTableAvailable(false);
        QVERIFY(run(writes->editTable(table(2))));
        reload(false);
        QVERIFY(!tables->findTableById(2));
        reload(true);
        QCOMPARE(table(2).tableStatus, QStringLiteral("unavailable"));
        QSignalSpy toast(&ToastBus::instance(), &ToastBus::toastRequested);
        QCOMPARE(board->tapTable(json::toVariant(table(7).toJson())), QString());
        QCOMPARE(toasts(toast).last(), QStringLiteral("Table is reserved"));
    }

    // A table's running bill with a line whose product was deleted since (on a running ticket, or on the
    // table's open bill): the bill is refused, naming the line, and the cart is not opened part-filled.
    void tableBillWithAGoneProductIsRefused_data()
    {
        QTest::addColumn<bool>("onTheBill");
        QTest::newRow("a running ticket's line") << false;
        QTest::newRow("the open bill's line") << true;
    }
    void tableBillWithAGoneProductIsRefused()
    {
        QFETCH(bool, onTheBill);
        sendKot(3, 5, "Cola", 1, 40);
        if (onTheBill) {
            Json body = orderbodies::order({orderbodies::line(6, QStringLiteral("Herbal Shampoo"), 1, 165)});
            body["customerType"] = "DINE_IN";
            body["tableId"] = 3;
            body["tableNo"] = 3;
            orderbodies::collect(body, 0);
            QCOMPARE(run(BaseService().postData(body, "order/createOrder/new", true)).statusCode, 200);
        } else {
            sendKot(3, 6, "Herbal Shampoo", 1, 165);
        }
        QCOMPARE(backend.control("DELETE", QStringLiteral("/api/product/6"), nullptr, TestBackend::signInToken()).status, 200);
        reload();
        QSignalSpy opened(board, &TableBoard::tableCartReady);
        QSignalSpy toast(&ToastBus::instance(), &ToastBus::toastRequested);
        run(board->navigateToCartTask(table(3)));
        const QString refusal = LocalString::fill(LocalString::instance().text(QStringLiteral("table_line_gone")),
                                                  QStringLiteral("Herbal Shampoo"));
        QVERIFY2(toasts(toast).contains(refusal), qPrintable(toasts(toast).join(" | ")));
        QCOMPARE(opened.size(), 0);
        QVERIFY(cart->sale()->cartItems().isEmpty());
    }

    // An order accepted from the board changes its status only: the payment it came with (a split of cash
    // and UPI here) stays as the server holds it, whatever the counter's sale holds at the time. Built twice
    // from the same order, with the sale in two different states: the same body.
    void acceptedOrderKeepsItsPayment()
    {
        reload();
        Json body = orderbodies::order({orderbodies::line(5, QStringLiteral("Cola"), 2, 40)});
        body["customerType"] = "DINE_IN";
        body["status"] = "PENDING";
        body["tableId"] = 1;
        body["tableNo"] = 1;
        body["customerName"] = "Online Guest";
        body["paymentMethod"] = "CASH + UPI";
        body["paymentSplit"] = obj(R"([{"paymentMethod":"CASH","amount":30,"remarks":null},
                                         {"paymentMethod":"UPI","amount":50,"remarks":null}])");
        orderbodies::collect(body, 80);
        const qint64 id = run(BaseService().postData(body, "order/createOrder/new", true)).body()["data"]["id"].get<qint64>();
        reload();
        QVERIFY(table(1).lastOrder && table(1).lastOrderId == id);
        if (!Registry::instance().tryFind<OrderController>())
            Registry::instance().put(std::make_unique<OrderController>(), true);
        // The counter's sale, as other screens may have left it: a fresh counter, a split sale, a credit sale.
        QStringList bodies;
        for (const auto &[method, collected] : {std::pair{"CASH", ""}, {"CASH + UPI", "500"}, {"CREDIT", "0"}}) {
            cart->payment()->setPaymentMethod(QString::fromLatin1(method));
            cart->payment()->setAmountCollectedController(QString::fromLatin1(collected));
            cart->payment()->setPaymentSplit({SplitPaymentMethod{QStringLiteral("CASH"), 1, std::nullopt}});
            QVERIFY(run(board->acceptOrderTask(table(1))));
            bodies << json::dumpText(lastBody(QStringLiteral("order/changeOrderStatus/%1").arg(id), "POST"));
        }
        QCOMPARE(bodies, QStringList(3, QStringLiteral(R"({"status":"ACCEPTED"})")));
        const Json state = backend.state(); // kept: a range over a temporary's member dangles
        for (const Json &o : state["orders"])
            if (o["id"].get<qint64>() == id) {
                QCOMPARE(text(o["status"]), QStringLiteral("ACCEPTED"));
                QCOMPARE(text(o["paymentMethod"]), QStringLiteral("CASH + UPI"));
                QCOMPARE(json::lenient::toDouble(o, "amountCollected"), 80.0);
                QCOMPARE(o["paymentSplit"].size(), size_t(2));
                QCOMPARE(o["paymentSplit"][1]["amount"].get<double>(), 50.0);
            }
        run(cart->sale()->clearCart());
    }

    // A live KOT notification reloads the board of the chosen category, without the tables out of service.
    void liveReloadKeepsTheCategory()
    {
        QVERIFY(StoreController::hooks().reloadStoreTables);
        tables->setSelectedTableCategoryId(QStringLiteral("2"));
        const size_t before = backend.requests("tables/getAll/" + QString(demo::kStoreId)).size();
        StoreController::hooks().reloadStoreTables();
        QTRY_COMPARE(backend.requests("tables/getAll/" + QString(demo::kStoreId)).size(), before + 1);
        QTRY_VERIFY(!tables->isTablesLoading());
        QCOMPARE(text(backend.requests("tables/getAll/" + QString(demo::kStoreId)).back()["query"]["tableCategoryId"]),
                 QStringLiteral("2"));
        QList<qint64> numbers;
        for (const BulkTables &t : tables->tableRecords())
            numbers << t.tableNo.value_or(-1);
        QCOMPARE(numbers, (QList<qint64>{6, 7}));
    }

    // The staff picker of a running table assigns the picked member; closing it forgets the choice.
    void staffPickerAssignsTheTable()
    {
        sendKot(3, 5, "Cola", 1, 40);
        reload();
        board->setKotTable(table(3));
        QCOMPARE(board->staffAction(), QStringLiteral("staff"));
        QCOMPARE(writes->selectedStaffId(), 0);
        UserController users;
        run(users.pickStaffTask(QVariantMap{{"id", 7}, {"name", "Ravi Kumar"}}, true, json::toVariant(table(3).toJson())));
        QCOMPARE(lastBody("tables/assignTable/3", "POST")["staffId"], Json(7));
        QTRY_VERIFY(!tables->isTablesLoading());
        QCOMPARE(table(3).assignedStaffName.value_or(""), QStringLiteral("Ravi Kumar"));
        QVariantList facts = board->tileFor(table(3))["facts"].toList();
        QVERIFY(std::any_of(facts.begin(), facts.end(), [](const QVariant &f) { return f.toMap()["text"] == "Ravi Kumar"; }));
        board->closeStaffPicker();
        QCOMPARE(writes->selectedStaffId(), 0);
    }

    // An edit sends the status only when the availability switch changed it.
    void editKeepsTheServerStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<QString>("sent"); // "-" for no key
        QTest::newRow("reserved, untouched") << "reserved" << false << "-";
        QTest::newRow("new order, untouched") << "new_order" << false << "-";
        QTest::newRow("available, untouched") << "available" << true << "-";
        QTest::newRow("available, switched off") << "available" << false << "unavailable";
        QTest::newRow("unavailable, switched on") << "unavailable" << true << "available";
    }
    void editKeepsTheServerStatus()
    {
        QFETCH(QString, status);
        QFETCH(bool, switchOn);
        QFETCH(QString, sent);
        BulkTables t = BulkTables::fromJson(obj(QStringLiteral(R"({"id":3,"tableNo":3,"tableStatus":"%1"})").arg(status)));
        writes->setEditTableValues(t);
        writes->setTableAvailable(t.tableStatus == QLatin1String("available"));
        writes->setTableAvailable(switchOn);
        run(writes->editTable(t));
        const Json body = backend.requests("tables/edit/3").back()["body"];
        QCOMPARE(body.contains("tableStatus") ? text(body["tableStatus"]) : QString("-"), sent);
        QVERIFY(!body.contains("tableNo"));
    }

    // Selection rules, the merge on the server, the badges, and the unmerge.
    void mergeAndUnmerge()
    {
        sendKot(6, 5, "Cola", 1, 40); // occupied tables can be merged
        makeBill(5, 5, 100);
        reload();
        QSignalSpy toast(&ToastBus::instance(), &ToastBus::toastRequested);
        writes->startMergeSelection();
        QCOMPARE(board->tapTable(json::toVariant(table(5).toJson())), QStringLiteral("mergeToggled"));
        QCOMPARE(toasts(toast).last(), QStringLiteral("Cannot merge a table that already has a bill"));
        board->tapTable(json::toVariant(table(7).toJson()));
        QCOMPARE(toasts(toast).last(), QStringLiteral("Table is not available for merging"));
        for (qint64 id : {1, 2, 3, 6})
            board->tapTable(json::toVariant(table(id).toJson()));
        QCOMPARE(writes->mainMergeTableId().toLongLong(), 1);
        board->tapTable(json::toVariant(table(1).toJson())); // the main table leaves: the next one is main
        QCOMPARE(writes->mainMergeTableId().toLongLong(), 2);
        board->tapTable(json::toVariant(table(1).toJson()));
        QVERIFY(board->canMerge());
        QVERIFY(board->tileFor(table(3))["selected"].toBool());
        QVERIFY(!board->tileFor(table(4))["selected"].toBool()); // the seeded bill of table 4
        QVERIFY(run(writes->mergeSelectedTables()));
        QVERIFY(!writes->isMergeMode());
        QTRY_VERIFY(!tables->isTablesLoading());
        const Json sent = backend.requests("tables/merge").back()["body"];
        QCOMPARE(json::dumpText(sent["tableIds"]), QStringLiteral("[2,3,6,1]"));
        QCOMPARE(sent["mainTableId"], Json(2));
        // Main tile: "Main" and two other numbers with the count beyond three; the others point at it.
        QCOMPARE(board->tileFor(table(2))["mergeRole"].toString(), QStringLiteral("main"));
        QCOMPARE(board->tileFor(table(2))["mergeBadge"].toString(), QStringLiteral("3, 6 +1"));
        QCOMPARE(board->tileFor(table(1))["mergeBadge"].toString(), QStringLiteral("→ 2"));
        QVERIFY(board->tileFor(table(2))["showSplit"].toBool());
        QCOMPARE(board->tileFor(table(3))["borderColour"].toString(), QStringLiteral("#FFB5CEE9"));
        writes->startMergeSelection();
        board->tapTable(json::toVariant(table(3).toJson()));
        QCOMPARE(toasts(toast).last(), QStringLiteral("Table is already part of a merge group"));
        writes->cancelMergeSelection();
        QVERIFY(run(writes->unmergeTableGroup(table(3))));
        QTRY_VERIFY(!tables->isTablesLoading());
        const Json un = backend.requests("tables/unmerge").back()["body"];
        QCOMPARE(un["mainTableId"], Json(2));
        for (qint64 id : {1, 2, 3, 6})
            QVERIFY(!table(id).mergeGroup);
    }

    // The bulk count's checks, then tables numbered by the server after the highest number.
    void bulkCreation_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("empty") << "" << "Please Enter Table Count";
        QTest::newRow("zero") << "0" << "Table Count must be above 0";
        QTest::newRow("fraction") << "2.5" << "Table Count must be a whole number";
        QTest::newRow("negative") << "-1" << "Table Count cannot be below 0";
        // Read as 100, 16 and 12 before, or past the server's bound.
        QTest::newRow("an exponent") << "1e2" << "Table Count: not a number; type digits, with one decimal point";
        QTest::newRow("hexadecimal") << "0x10" << "Table Count: not a number; type digits, with one decimal point";
        QTest::newRow("Bengali digits") << "১২" << "Table Count: not a number; type digits, with one decimal point";
        QTest::newRow("more than the server makes at once") << "201" << "Please Enter Valid Table Count";
        QTest::newRow("three") << "3" << "";
    }
    void bulkCreation()
    {
        QFETCH(QString, count);
        QFETCH(QString, refusal);
        TableForms forms;
        writes->setTableCountController(count);
        writes->setTableCategoryId(QStringLiteral("2"));
        QSignalSpy toast(&ToastBus::instance(), &ToastBus::toastRequested);
        QSignalSpy saved(&forms, &TableForms::saved);
        const bool accepted = forms.submitBulk();
        QCOMPARE(accepted, refusal.isEmpty());
        if (!accepted) {
            QCOMPARE(toasts(toast).last(), refusal);
            QCOMPARE(writes->tableCountController(), count); // a refused count stays
            // The write asks the count itself, whatever screen reached it.
            QVERIFY(!run(writes->createTableByCount()));
            QCOMPARE(toasts(toast).last(), refusal);
            QVERIFY(backend.requests("tables/createByCount/" + QString(demo::kStoreId)).empty());
            return;
        }
        QVERIFY(saved.wait(20000));
        QVERIFY(saved.first().first().toBool());
        QVERIFY(writes->tableCountController().isEmpty());
        QTRY_VERIFY(!tables->isTablesLoading());
        const Json body = backend.requests("tables/createByCount/" + QString(demo::kStoreId)).back()["body"];
        QCOMPARE(body["tableCount"], Json(3));
        QCOMPARE(text(body["tableCategoryId"]), QStringLiteral("2"));
        // The reload followed the form's category: the terrace tables and the three new ones.
        QList<qint64> numbers;
        for (const BulkTables &t : tables->tableRecords())
            numbers << t.tableNo.value_or(-1);
        QCOMPARE(numbers, (QList<qint64>{6, 7, 8, 9, 10, 11}));
    }

    // The add/edit submit's checks: capacity, number, and a first table switches table ordering on.
    void tableForm_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("capacity");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("capacity 51") << "20" << "51" << "Table Capacity can't be greater then 50";
        QTest::newRow("negative number") << "-1" << "4" << "Table Number Can't Be Negative";
        QTest::newRow("fraction") << "7.5" << "4" << "PLEASE ENTER TABLE NO.";
        QTest::newRow("empty number") << "" << "4" << "PLEASE ENTER TABLE NO.";
        QTest::newRow("capacity 50") << "20" << "50" << "";
        QTest::newRow("number 0") << "0" << "" << "";
    }
    void tableForm()
    {
        QFETCH(QString, number);
        QFETCH(QString, capacity);
        QFETCH(QString, refusal);
        TableForms forms;
        forms.startAdd();
        writes->setTableNoController(number);
        writes->setTableCapacityController(capacity);
        writes->setTableChargesTaxRateController("5");
        QSignalSpy toast(&ToastBus::instance(), &ToastBus::toastRequested);
        QSignalSpy saved(&forms, &TableForms::saved);
        QCOMPARE(forms.submitTable(true), refusal.isEmpty());
        if (!refusal.isEmpty()) {
            QCOMPARE(toasts(toast).last(), refusal);
            return;
        }
        QVERIFY(saved.wait(20000));
        const Json body = backend.requests("tables/create").back()["body"];
        QCOMPARE(body["tableNo"], Json(number.toLongLong()));
        QCOMPARE(body["tableCapacity"], capacity.isEmpty() ? Json() : Json(50));
        QCOMPARE(body["tableCharges"], Json());
        QCOMPARE(body["tableChargesTaxRate"], Json("5"));
    }

    // The screens bind the table form and the merge state on the writes' service itself: each field they
    // write is a writable property with a change signal, and what QML writes and the service's own changes
    // (a cleared form, a started merge) are each told once, or the bound fields show stale text.
    void formFieldsAreQmlProperties_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("number") << "tableNoController" << QVariant(QStringLiteral("12"));
        QTest::newRow("name") << "tableNameController" << QVariant(QStringLiteral("Patio"));
        QTest::newRow("charges") << "tableChargesController" << QVariant(QStringLiteral("50"));
        QTest::newRow("charges tax") << "tableChargesTaxRateController" << QVariant(QStringLiteral("5"));
        QTest::newRow("capacity") << "tableCapacityController" << QVariant(QStringLiteral("6"));
        QTest::newRow("count") << "tableCountController" << QVariant(QStringLiteral("3"));
        QTest::newRow("charges type") << "tableChargesType" << QVariant(QStringLiteral("HOURLY"));
        QTest::newRow("type") << "tableType" << QVariant(QStringLiteral("VIP"));
        QTest::newRow("category") << "tableCategoryId" << QVariant(QStringLiteral("2"));
        QTest::newRow("available") << "tableAvailable" << QVariant(false);
        QTest::newRow("staff") << "selectedStaffId" << QVariant(7);
    }
    void formFieldsAreQmlProperties()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        const QByteArray name = property.toLatin1();
        QCOMPARE(Registry::instance().get(QStringLiteral("TableWrites")), static_cast<QObject *>(writes));
        const QMetaProperty shown = writes->metaObject()->property(writes->metaObject()->indexOfProperty(name));
        QVERIFY(shown.isValid() && shown.isWritable() && shown.hasNotifySignal());
        writes->clearTable();
        writes->setTableCountController(QString());
        writes->setTableAvailable(true);
        writes->setSelectedStaffId(0);
        const QVariant before = writes->property(name);
        QSignalSpy changed(writes, shown.notifySignal());
        QVERIFY(writes->setProperty(name, value));
        QCOMPARE(writes->property(name), value);
        QCOMPARE(changed.count(), 1);
        QVERIFY(writes->setProperty(name, before));
        QCOMPARE(writes->property(name), before);
        QCOMPARE(changed.count(), 2);
    }
    void mergeSelectionByQmlNames()
    {
        reload();
        QSignalSpy mode(writes, &TableWrites::isMergeModeChanged);
        QSignalSpy ids(writes, &TableWrites::mergeSelectedTableIdsChanged);
        QSignalSpy main(writes, &TableWrites::mainMergeTableIdChanged);
        QVERIFY(QMetaObject::invokeMethod(writes, "startMergeSelection"));
        QVERIFY(writes->property("isMergeMode").toBool());
        board->tapTable(json::toVariant(table(2).toJson()));
        board->tapTable(json::toVariant(table(3).toJson()));
        QCOMPARE(writes->property("mergeSelectedTableIds").toList(), (QVariantList{qint64(2), qint64(3)}));
        QVERIFY(QMetaObject::invokeMethod(writes, "setMainMergeTable", Q_ARG(qint64, 3)));
        QCOMPARE(writes->property("mainMergeTableId").toLongLong(), 3);
        QVERIFY(QMetaObject::invokeMethod(writes, "cancelMergeSelection"));
        QVERIFY(!writes->isMergeMode());
        QCOMPARE(mode.count(), 2);
        QCOMPARE(ids.count(), 3); // two taps, then cleared by the cancel
        QCOMPARE(main.count(), 3); // the first tap, the choice, the cancel
    }

    // The QR card's content and file name.
    void qrCard()
    {
        BulkTables three;
        three.tableNo = 3;
        QCOMPARE(TableForms::qrContent(QString(), three), QStringLiteral("?tableNo=3"));
        QCOMPARE(TableForms::qrContent("https://shop.example/cafe", three), QStringLiteral("https://shop.example/cafe?tableNo=3"));
        QCOMPARE(TableForms::qrFileName("Cafe 24/7", three.tableText()), QStringLiteral("Cafe 24_7_3_qr_code"));
        QCOMPARE(TableForms::qrFileName("A<b>:\"c|?*", "Patio"), QStringLiteral("A_b___c____Patio_qr_code"));
    }

    // ---- payment -----------------------------------------------------------------------------------

    // The dialog's rules: settled when less than one rupee is missing, over-collection included (change
    // to return); a shortfall needs Udhaar or Discount; a split must add up; Udhaar without a customer
    // asks for the admin PIN when the store has one.
    void paymentRules_data()
    {
        QTest::addColumn<double>("due");
        QTest::addColumn<QString>("collected");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("option"); // chosen before Mark as Paid ("" = as preselected)
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<bool>("pin");
        QTest::addColumn<QString>("preselected");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<double>("writeOff"); // what the settlement lets off, to the paisa
        QTest::addColumn<double>("kept");     // what the settlement says was collected
        QTest::newRow("499.50 of 500: the paise let off") << 500.0 << "499.50" << "" << "" << "CASH" << "" << false << "Complete Payment" << "" << "confirmClear" << 0.5 << 499.5;
        QTest::newRow("499 of 500 with customer") << 500.0 << "499" << "Ravi" << "" << "CASH" << "" << false << "Udhaar" << "need_to_coll 1.00" << "confirm" << 0.0 << 499.0;
        QTest::newRow("499 of 500 without customer") << 500.0 << "499" << "" << "" << "CASH" << "" << false << "" << "need_to_coll 1.00" << "" << 0.0 << 0.0;
        QTest::newRow("Udhaar without customer") << 500.0 << "400" << "" << "Udhaar" << "CASH" << "" << false << "" << "need_to_coll 100.00" << "billing" << 0.0 << 400.0;
        QTest::newRow("Udhaar without customer, PIN") << 500.0 << "400" << "" << "Udhaar" << "CASH" << "" << true << "" << "need_to_coll 100.00" << "pinBilling" << 0.0 << 400.0;
        QTest::newRow("discount writes off what is owed") << 500.0 << "489.50" << "" << "Discount" << "CASH" << "" << false << "" << "need_to_coll 10.50" << "confirm" << 10.5 << 489.5;
        QTest::newRow("85.60 written off whole") << 85.6 << "0" << "" << "Discount" << "CASH" << "" << false << "" << "need_to_coll 85.60" << "confirm" << 85.6 << 0.0;
        QTest::newRow("over-collection settles, change returned") << 500.0 << "600" << "" << "Discount" << "CASH" << "" << false << "Complete Payment" << "need_to_ret 100.00" << "confirmClear" << 0.0 << 500.0;
        QTest::newRow("split adds up") << 500.0 << "500" << "" << "" << "CASH + UPI" << "300" << false << "Complete Payment" << "" << "confirmClear" << 0.0 << 500.0;
        QTest::newRow("split above the amount") << 500.0 << "500" << "" << "" << "CASH + UPI" << "-100" << false << "Complete Payment" << "" << "" << 0.0 << 0.0;
    }
    void paymentRules()
    {
        QFETCH(double, due);
        QFETCH(QString, collected);
        QFETCH(QString, customer);
        QFETCH(QString, option);
        QFETCH(QString, method);
        QFETCH(QString, cash);
        QFETCH(bool, pin);
        QFETCH(QString, preselected);
        QFETCH(QString, hint);
        QFETCH(QString, outcome);
        QFETCH(double, writeOff);
        QFETCH(double, kept);
        AdminPinSettings settings;
        settings.enableAdminPin = pin;
        settings.adminPin = QStringLiteral("4321");
        AdminPinHelper::setSettingsProvider([settings] { return settings; });
        const BulkTables t = BulkTables::fromJson(obj(QStringLiteral(
            R"({"id":9,"tableNo":9,"tableStatus":"pending","lastOrderId":77,"lastOrder":{"id":77,"grandTotal":%1,
                "customerName":"%2","customerPhone":"","amountCollected":0,"paymentMethod":"%3"}})")
                                                          .arg(due)
                                                          .arg(customer, method)));
        board->setShortfallOption({});
        board->preparePendingPayment(t);
        board->setAmountCollectedText(collected);
        QCOMPARE(board->shortfallOption(), preselected);
        QCOMPARE(board->hintKey().isEmpty() ? QString() : board->hintKey() + ' ' + QString::number(board->hintAmount(), 'f', 2), hint);
        if (!option.isEmpty())
            board->setShortfallOption(option);
        if (!cash.isEmpty()) {
            board->editCashField(cash);
            QCOMPARE(board->upiField(), QString::number(collected.toDouble() - cash.toDouble(), 'f', 2));
        }
        QSignalSpy toast(&ToastBus::instance(), &ToastBus::toastRequested);
        QCOMPARE(board->markAsPaid(), outcome);
        AdminPinHelper::setSettingsProvider({});
        if (outcome.isEmpty()) {
            QVERIFY(!toasts(toast).isEmpty());
            return;
        }
        // The settlement's body says exactly what was collected and written off; the counter's sale is not
        // touched.
        QCOMPARE(cart->sale()->discount(), 0.0);
        const Json body = orderbodies::settlement(t, QStringLiteral("store-a"), board->settlement());
        QCOMPARE(body["discount"].get<double>(), writeOff);
        QCOMPARE(body["amountCollected"].get<double>(), kept);
        QCOMPARE(body["grandTotal"].get<double>(), due);
        if (method == QLatin1String("CASH + UPI")) {
            QCOMPARE(body["paymentSplit"].size(), size_t(2));
            QCOMPARE(body["paymentSplit"][1]["amount"].get<double>(), 200.0);
        } else {
            QVERIFY(body["paymentSplit"].empty());
        }
    }

    // The dialog opens at what the bill still owes (₹195 of food and ₹250 from before, less what the bill took
    // when it was made); Mark as Paid then sends what the bill took in all, with the earlier part among a split's
    // parts.
    void openingAsksWhatIsStillOwed_data()
    {
        QTest::addColumn<double>("taken");      // what the bill took when it was made
        QTest::addColumn<QString>("paidBy");    // the method it took it with
        QTest::addColumn<QString>("typed");     // "" = the amount it opened at
        QTest::addColumn<QString>("cash");      // a "CASH + UPI" payment's cash part
        QTest::addColumn<QString>("method");    // else the method chosen at the board ("" = the bill's own)
        QTest::addColumn<QString>("opened");    // the field's text as the dialog opens
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<double>("kept");       // what the settlement says the bill took in all
        QTest::addColumn<QString>("split");     // the settlement's parts
        QTest::newRow("nothing taken: the whole owed") << 0.0 << "CASH" << "" << "" << "" << "445.0" << "" << "confirmClear" << 445.0 << "";
        QTest::newRow("a part taken with the bill") << 100.0 << "CASH" << "" << "" << "" << "345.0" << "" << "confirmClear" << 445.0 << "";
        QTest::newRow("taken in full with the bill") << 445.0 << "CASH" << "" << "" << "" << "0.0" << "" << "confirmClear" << 445.0 << "";
        QTest::newRow("a part taken, less handed over") << 100.0 << "CASH" << "300" << "" << "" << "345.0" << "need_to_coll 45.00" << "confirm"
                                                       << 400.0 << "";
        QTest::newRow("a part taken, the rest split") << 100.0 << "CASH" << "" << "145" << "" << "345.0" << "" << "confirmClear" << 445.0
                                                     << "CASH 245|UPI 200";
        QTest::newRow("nothing taken, split") << 0.0 << "CASH" << "" << "245" << "" << "445.0" << "" << "confirmClear" << 445.0
                                              << "CASH 245|UPI 200";
        // The rest taken with another single method: each part stays under the method it was taken with.
        QTest::newRow("nothing taken, all by UPI") << 0.0 << "CASH" << "" << "" << "UPI" << "445.0" << "" << "confirmClear" << 445.0 << "";
        QTest::newRow("a part in cash, the rest by UPI") << 100.0 << "CASH" << "" << "" << "UPI" << "345.0" << "" << "confirmClear" << 445.0
                                                        << "UPI 345|CASH 100";
        QTest::newRow("a part by UPI, the rest in cash") << 100.0 << "UPI" << "" << "" << "CASH" << "345.0" << "" << "confirmClear" << 445.0
                                                        << "CASH 345|UPI 100";
        QTest::newRow("a part in cash, less by card") << 100.0 << "CASH" << "300" << "" << "CARD" << "345.0" << "need_to_coll 45.00"
                                                     << "confirm" << 400.0 << "CARD 300|CASH 100";
        QTest::newRow("taken in cash in full, UPI chosen") << 445.0 << "CASH" << "" << "" << "UPI" << "0.0" << "" << "confirmClear" << 445.0
                                                          << "";
        QTest::newRow("a part by UPI, the rest by UPI") << 100.0 << "UPI" << "" << "" << "UPI" << "345.0" << "" << "confirmClear" << 445.0 << "";
    }
    void openingAsksWhatIsStillOwed()
    {
        QFETCH(double, taken);
        QFETCH(QString, paidBy);
        QFETCH(QString, typed);
        QFETCH(QString, cash);
        QFETCH(QString, method);
        QFETCH(QString, opened);
        QFETCH(QString, hint);
        QFETCH(QString, outcome);
        QFETCH(double, kept);
        QFETCH(QString, split);
        const BulkTables t = BulkTables::fromJson(obj(QStringLiteral(
            R"({"id":9,"tableNo":9,"tableStatus":"pending","lastOrderId":77,"lastOrder":{"id":77,"grandTotal":195,
                "previousDue":250,"customerName":"Ravi","customerPhone":"","amountCollected":%1,"paymentMethod":"%2"}})")
                                                          .arg(taken).arg(paidBy)));
        board->setShortfallOption({});
        board->preparePendingPayment(t);
        QCOMPARE(board->paymentMethod(), paidBy);
        QCOMPARE(board->collectedText(), opened);
        QCOMPARE(board->amountDue(), 445.0);
        if (!typed.isEmpty())
            board->setAmountCollectedText(typed);
        QCOMPARE(board->hintKey().isEmpty() ? QString() : board->hintKey() + ' ' + QString::number(board->hintAmount(), 'f', 2), hint);
        if (!cash.isEmpty()) {
            board->setPaymentMethod(QStringLiteral("CASH + UPI"));
            board->editCashField(cash);
        } else if (!method.isEmpty()) {
            board->setPaymentMethod(method);
        }
        QCOMPARE(board->markAsPaid(), outcome);
        board->setPaymentMethod(QStringLiteral("CASH"));
        const Json body = orderbodies::settlement(t, QStringLiteral("store-a"), board->settlement());
        QCOMPARE(body["amountCollected"].get<double>(), kept);
        QCOMPARE(body["discount"].get<double>(), 0.0); // a shortfall is left on the customer, never let off
        // Nothing taken now: the bill is kept under the method it was taken with.
        if (opened == QLatin1String("0.0"))
            QCOMPARE(text(body["paymentMethod"]), paidBy);
        QStringList parts;
        for (const Json &p : body["paymentSplit"])
            parts << text(p["paymentMethod"]) + ' ' + QString::number(p["amount"].get<double>());
        QCOMPARE(parts.join('|'), split);
    }

    // Writing part of a table's bill off changes the bill: a staff member with the sale's right but not the
    // order edit right meets the permission page and the bill keeps its amount; the due (Udhaar) stays
    // theirs to book, and the edit right lets the write-off through.
    void writeOffTakesTheOrderEditRight_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<double>("discount");
        QTest::newRow("write-off without the edit right") << false << "Discount" << "" << 0.0;
        QTest::newRow("due without the edit right") << false << "Udhaar" << "confirm" << 0.0;
        QTest::newRow("write-off with the edit right") << true << "Discount" << "confirm" << 86.0;
    }
    void writeOffTakesTheOrderEditRight()
    {
        QFETCH(bool, edit);
        QFETCH(QString, option);
        QFETCH(QString, outcome);
        QFETCH(double, discount);
        TavoConfig::instance().setUserType(QStringLiteral("STAFF"));
        Utils::setAssignedPermissions(Json{{"order", {{"view", true}, {"add", true}, {"edit", edit}}}});
        const auto owner = qScopeGuard([] {
            TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
            Utils::clearAssignedPermissions();
        });
        const BulkTables t = BulkTables::fromJson(obj(QStringLiteral(
            R"({"id":9,"tableNo":9,"tableStatus":"pending","lastOrderId":77,"lastOrder":{"id":77,"grandTotal":586,
                "customerName":"Ravi","customerPhone":"","amountCollected":0,"paymentMethod":"CASH"}})")));
        board->preparePendingPayment(t);
        board->setAmountCollectedText(QStringLiteral("500"));
        board->setShortfallOption(option);
        Navigator::instance().setRoutes({{"/home", {}, {}, {}}, {"/permissionDenied", {}, {}, {}}});
        Navigator::instance().offAll(QStringLiteral("/home"));
        const auto noRoutes = qScopeGuard([] { Navigator::instance().setRoutes({}); });
        QCOMPARE(board->markAsPaid(), outcome);
        // The settlement's own write-off: exactly what is owed, and nothing without the right.
        if (!outcome.isEmpty())
            QCOMPARE(board->settlement().writeOff, discount);
        QCOMPARE(Navigator::instance().currentRoute(),
                 outcome.isEmpty() ? Navigator::kPermissionDenied : QStringLiteral("/home"));
    }

    // The typed amount collected and the split's parts are figures of 0 or more: another is refused by Mark as
    // Paid naming its field, and a settlement holding no figure is never sent.
    void settlementFiguresAreFigures_data()
    {
        QTest::addColumn<QString>("collected");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("upi");
        QTest::addColumn<QString>("named"); // "" when taken
        QTest::newRow("an exponent") << "5e2" << "" << "" << "Amount Collected";
        QTest::newRow("hexadecimal") << "0x10" << "" << "" << "Amount Collected";
        QTest::newRow("Infinity") << "Infinity" << "" << "" << "Amount Collected";
        QTest::newRow("negative") << "-586" << "" << "" << "Amount Collected";
        QTest::newRow("Devanagari digits") << "५८६" << "" << "" << "Amount Collected";
        QTest::newRow("split cash an exponent") << "586" << "1e2" << "486" << "CASH";
        QTest::newRow("split UPI no number") << "586" << "100" << "abc" << "UPI";
        QTest::newRow("the bill") << "586" << "" << "" << "";
        QTest::newRow("the bill split") << "586" << "100" << "486" << "";
    }
    void settlementFiguresAreFigures()
    {
        QFETCH(QString, collected);
        QFETCH(QString, cash);
        QFETCH(QString, upi);
        QFETCH(QString, named);
        const BulkTables t = BulkTables::fromJson(obj(QStringLiteral(
            R"({"id":9,"tableNo":9,"tableStatus":"pending","lastOrderId":77,"lastOrder":{"id":77,"grandTotal":586,
                "customerName":"Ravi","customerPhone":"","amountCollected":0,"paymentMethod":"CASH"}})")));
        board->preparePendingPayment(t);
        if (!cash.isEmpty())
            board->setPaymentMethod(QStringLiteral("CASH + UPI"));
        board->setAmountCollectedText(collected);
        if (!cash.isEmpty()) {
            board->setCashField(cash);
            board->setUpiField(upi);
        }
        QSignalSpy toast(&ToastBus::instance(), &ToastBus::toastRequested);
        const QString outcome = board->markAsPaid();
        QCOMPARE(outcome.isEmpty(), !named.isEmpty());
        if (!named.isEmpty())
            QVERIFY2(toasts(toast).last().startsWith(named), qPrintable(toasts(toast).last()));
        board->setPaymentMethod(QStringLiteral("CASH"));
    }

    // The settlement's own figures are asked by the write that sends them: none that is no finite figure of 0
    // or more goes, whichever screen made it.
    void aSettlementWithoutFiguresIsNotSent_data()
    {
        QTest::addColumn<double>("collected");
        QTest::addColumn<double>("cashPart");
        QTest::addColumn<double>("writeOff");
        QTest::newRow("no number collected") << std::nan("") << 0.0 << 0.0;
        QTest::newRow("infinity collected") << std::numeric_limits<double>::infinity() << 0.0 << 0.0;
        QTest::newRow("negative collected") << -5.0 << 0.0 << 0.0;
        QTest::newRow("a negative part") << 586.0 << -10.0 << 0.0;
        QTest::newRow("no number written off") << 500.0 << 0.0 << std::nan("");
    }
    void aSettlementWithoutFiguresIsNotSent()
    {
        QFETCH(double, collected);
        QFETCH(double, cashPart);
        QFETCH(double, writeOff);
        const BulkTables t = BulkTables::fromJson(obj(QStringLiteral(
            R"({"id":9,"tableNo":9,"tableStatus":"pending","lastOrderId":77,"lastOrder":{"id":77,"grandTotal":586,
                "amountCollected":0,"paymentMethod":"CASH"}})")));
        TableSettlement s;
        s.amountCollected = collected;
        s.writeOff = writeOff;
        if (cashPart != 0) {
            SplitPaymentMethod a, b;
            a.paymentMethod = QStringLiteral("CASH");
            a.amount = cashPart;
            b.paymentMethod = QStringLiteral("UPI");
            b.amount = 586 - cashPart;
            s.paymentMethod = QStringLiteral("CASH + UPI");
            s.split = {a, b};
        }
        const size_t before = backend.requests("order/markTablePaid").size();
        QSignalSpy toast(&ToastBus::instance(), &ToastBus::toastRequested);
        QVERIFY(!run(cart->tableSale()->markTablePaid(t, s)));
        QCOMPARE(backend.requests("order/markTablePaid").size(), before);
        QVERIFY(!toasts(toast).isEmpty());
    }

    // ---- KOT panel ---------------------------------------------------------------------------------

    // Each line has its own pending update; a raise beyond the stock is refused and the line goes back.
    // A loaded list of open tickets turns the home screen to its grid; a list with none leaves it as it is.
    void openTicketsShowTheHomeGrid_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("a ticket open") << true;
        QTest::newRow("none open") << false;
    }
    void openTicketsShowTheHomeGrid()
    {
        QFETCH(bool, open);
        if (open)
            sendKot(6, 6, "Herbal Shampoo", 1, 165);
        else
            QVERIFY(backend.queueAnswer(QString("kot/getKotList/") + demo::kStoreId, 200,
                                        json::parse(QByteArray(R"({"status":true,"data":{"data":[],"totalPages":1}})"))));
        HomeController home;
        home.setIsGridView(false);
        KotActions *kots = KotActions::instance();
        run(kots->loadKotList());
        QCOMPARE(kots->kotList().isEmpty(), !open);
        QCOMPARE(home.isGridView(), open);
    }

    // The panel's Create KOT starts a sale on its table: after an invoice the cart is back in sale mode (its
    // lines stock-checked again), whichever name the mode is read under.
    void createKotStartsASale_data()
    {
        QTest::addColumn<int>("modeBefore");
        QTest::newRow("after an invoice") << 1;
        QTest::newRow("after a sale") << 0;
    }
    void createKotStartsASale()
    {
        QFETCH(int, modeBefore);
        reload();
        Sale *sale = Sale::current();
        QVERIFY(sale);
        QVERIFY(sale->setProperty("cartViewMode", modeBefore));
        QCOMPARE(sale->cartViewMode(), modeBefore);
        board->setKotTable(table(3));
        QSignalSpy billing(board, &TableBoard::tableCartReady);
        QCOMPARE(board->createKot(), QStringLiteral("billingKot"));
        QCOMPARE(billing.size(), 1);
        QCOMPARE(billing.first().at(1).toBool(), false);
        QCOMPARE(sale->cartViewMode(), 0);
        QCOMPARE(sale->property("cartViewMode").toInt(), 0);
        QCOMPARE(SaleTable::current()->selectedTable().id, std::optional<qint64>(3));
    }

    // A ticket's line removed from the KOT panel: the open tickets and the board's tables are loaded again
    // (the cart shows the same list under its old names); a refused removal changes nothing.
    void kotLineRemoval_data()
    {
        QTest::addColumn<bool>("known");
        QTest::newRow("removed") << true;
        QTest::newRow("refused") << false;
    }
    void kotLineRemoval()
    {
        QFETCH(bool, known);
        const qint64 kotId = sendKot(6, 6, "Herbal Shampoo", 1, 165);
        sendKot(6, 5, "Cola", 2, 40);
        reload();
        KotActions *kots = KotActions::instance();
        run(kots->loadKotList());
        QCOMPARE(&cart->tableSale()->kotList(), &kots->kotList());
        const auto linesOf = [&](qint64 id) {
            for (const KOT &k : cart->tableSale()->kotList())
                if (k.id == id)
                    return int(k.kotItems.value_or(QList<KotItem>{}).size());
            return -1;
        };
        QCOMPARE(linesOf(kotId), 1);
        board->setKotTable(table(6));
        QSignalSpy listed(cart->tableSale(), &TableSale::kotListChanged);
        QSignalSpy toast(&ToastBus::instance(), &ToastBus::toastRequested);
        const size_t tableLoads = backend.requests(QString("tables/getAll/") + demo::kStoreId).size();
        BaseResponse r;
        if (known) {
            QVERIFY(run(board->deleteLineTask(0, 0)));
            QCOMPARE(board->kotTable()->pendingKots[0].kotItems->size(), 0);
        } else {
            r = run(kots->deleteKotItems(kotId, std::nullopt, 999, 1));
            QVERIFY(!r.ok());
        }
        QCOMPARE(toasts(toast).last(), known ? QStringLiteral("KOT Deleted Successfully") : QStringLiteral("KOT NOT DELETED"));
        if (known) {
            QTRY_VERIFY(!listed.isEmpty() && !kots->isKotListLoading());
            QCOMPARE(linesOf(kotId), 0);
            QTRY_COMPARE(backend.requests(QString("tables/getAll/") + demo::kStoreId).size(), tableLoads + 1);
        } else {
            QCOMPARE(listed.count(), 0);
            QCOMPARE(linesOf(kotId), 1);
            QCOMPARE(backend.requests(QString("tables/getAll/") + demo::kStoreId).size(), tableLoads);
        }
    }

    void kotStepper()
    {
        const qint64 kotId = sendKot(6, 6, "Herbal Shampoo", 1, 165);
        Json second = backend.state()["kots"].back();
        Q_UNUSED(second);
        sendKot(6, 5, "Cola", 2, 40);
        reload();
        board->setKotTable(table(6));
        QCOMPARE(board->kotTable()->pendingKots.size(), 2);
        const size_t before = backend.requests("kot/update/" + QString::number(kotId)).size();
        // Taps on two lines within the delay: both updates go out.
        board->stepQuantity(0, 0, +1);
        board->stepQuantity(1, 0, -1);
        QCOMPARE(board->pendingUpdates(), 2);
        QTRY_COMPARE(board->pendingUpdates(), 0);
        QTRY_COMPARE(backend.requests("kot/update/" + QString::number(kotId)).size(), before + 1);
        const qint64 colaKot = *board->kotTable()->pendingKots[1].id;
        QTRY_COMPARE(backend.requests("kot/update/" + QString::number(colaKot)).size(), size_t(1));
        QCOMPARE(board->kotTable()->pendingKots[0].kotItems->first().quantity, QStringLiteral("2"));
        QCOMPARE(board->kotTable()->pendingKots[1].kotItems->first().quantity, QStringLiteral("1"));
        // Minus at 1 is refused.
        QSignalSpy toast(&ToastBus::instance(), &ToastBus::toastRequested);
        board->stepQuantity(1, 0, -1);
        QCOMPARE(toasts(toast).last(), QStringLiteral("Quantity cannot be less than 1"));
        QCOMPARE(board->pendingUpdates(), 0);
        // 20 in stock: 2 → 23 asks for 21 more and is refused.
        for (int i = 0; i < 21; ++i)
            board->stepQuantity(0, 0, +1);
        QCOMPARE(board->kotTable()->pendingKots[0].kotItems->first().quantity, QStringLiteral("23"));
        QTRY_VERIFY(toasts(toast).contains(QStringLiteral("Stock not available for Herbal Shampoo 180 ml")));
        QTRY_COMPARE(board->kotTable()->pendingKots[0].kotItems->first().quantity, QStringLiteral("2"));
        QCOMPARE(backend.requests("kot/update/" + QString::number(kotId)).size(), before + 1);
    }

    // ---- the whole service ---------------------------------------------------------------------------

    // A table opens with two KOTs (one edited, one voided), the KOT reaches its printer's share, the table
    // merges with a second one, the bill is made, settled with a split payment and the table is free again.
    // A merged table the server refuses to free is named in the settlement's toast.
    void dineInService_data()
    {
        QTest::addColumn<bool>("memberRefused");
        QTest::addColumn<QString>("locale");
        QTest::newRow("merged table freed") << false << "en_US";
        QTest::newRow("merged table refused") << true << "en_US";
        // The server's answer to the settlement in the session's language ("Table marked paid").
        QTest::newRow("settled in Hindi") << false << "hi_IN";
    }
    void dineInService()
    {
        QFETCH(bool, memberRefused);
        QFETCH(QString, locale);
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        // Open table 1: an available table starts a KOT sale on it.
        reload();
        QSignalSpy billing(board, &TableBoard::tableCartReady);
        QCOMPARE(board->tapTable(json::toVariant(table(1).toJson())), QStringLiteral("billingKot"));
        QCOMPARE(billing.size(), 1);
        QCOMPARE(billing.first().at(1).toBool(), false);
        QCOMPARE(cart->table()->selectedTable().id, std::optional<qint64>(1));
        // Two KOTs from the billing page.
        cart->table()->setTableNoController("1");
        QVERIFY(run(cart->sale()->addItem(*run(SaleLoader::productById(5)), std::nullopt, 2, {})));
        QVERIFY(run(cart->tableSale()->createKot()).ok());
        cart->table()->setTableNoController("1");
        QVERIFY(run(cart->sale()->addItem(*run(SaleLoader::productById(2)), std::nullopt, 1, {})));
        QVERIFY(run(cart->tableSale()->createKot()).ok());
        reload();
        QCOMPARE(table(1).tableStatus, QStringLiteral("occupied"));
        QCOMPARE(table(1).pendingKots.size(), 2);
        // The first is edited in the panel; the second is voided.
        board->setKotTable(table(1));
        const qint64 firstKot = *table(1).pendingKots[0].id, secondKot = *table(1).pendingKots[1].id;
        // A line's quantity is a whole number above 0 as typed: another is refused naming the field, not sent.
        {
            QSignalSpy refused(&ToastBus::instance(), &ToastBus::toastRequested);
            for (const char *typed : {"2.5", "1e1", "0x3", "-1", "0", "३"}) {
                QVERIFY2(!board->submitLineEdit(0, 0, QString::fromUtf8(typed), "less ice"), typed);
                QVERIFY2(toasts(refused).last().contains(QLatin1String("Quantity")), qPrintable(toasts(refused).last()));
            }
            QVERIFY(backend.requests("kot/update/" + QString::number(firstKot)).empty());
        }
        QVERIFY(board->submitLineEdit(0, 0, "3", "less ice"));
        QTRY_COMPARE(backend.requests("kot/update/" + QString::number(firstKot)).size(), size_t(1));
        // The kitchen voids the second.
        const Json voidIt{{"collection", "kots"}, {"id", secondKot},
                          {"fields", {{"kotStatus", "VOID"}, {"remarks", "Guest changed their mind"}}}};
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"), voidIt).status, 200);
        reload();
        const BulkTables running = table(1);
        QCOMPARE(running.pendingKots[0].kotItems->first().quantity, QStringLiteral("3"));
        QVERIFY(running.pendingKots[1].isVoid());
        board->setKotTable(running);
        QVERIFY(board->kotLines(1).first().toMap()["voided"].toBool());
        QCOMPARE(board->kotHeader(1)["badge"].toString(), QStringLiteral("CANCELLED"));
        QCOMPARE(board->kotTotal(), 120.0); // 3 × 40, the voided KOT left out
        // The KOT reaches its printer: the server's share of the edited KOT names the line.
        const HttpResponse share = run(BaseService().getData("printer/getPrinterItemsByKotId", true,
                                                             {{QStringLiteral("storeId"), QString(demo::kStoreId)},
                                                              {QStringLiteral("kotId"), firstKot}}));
        QVERIFY2(json::dumpText(share.body()).contains("Cola"), qPrintable(json::dumpText(share.body())));
        // Merge with table 2.
        writes->startMergeSelection();
        board->tapTable(json::toVariant(table(1).toJson()));
        board->tapTable(json::toVariant(table(2).toJson()));
        QVERIFY(run(writes->mergeSelectedTables()));
        QTRY_VERIFY(!tables->isTablesLoading());
        QVERIFY(table(2).mergeGroup && table(1).mergeGroup->isMainTable);
        // The bill is made for the table; it waits for payment.
        makeBill(1, 1, 120, "Meera");
        reload();
        const BulkTables pending = table(1);
        QCOMPARE(pending.tableStatus, QStringLiteral("pending"));
        // Settled with a split payment: 70 cash, 50 UPI.
        QCOMPARE(board->tapTable(json::toVariant(pending.toJson())), QStringLiteral("pendingPayment"));
        board->setPaymentMethod(QStringLiteral("CASH + UPI"));
        board->setAmountCollectedText("120");
        board->editCashField("70");
        QCOMPARE(board->upiField(), QStringLiteral("50.00"));
        QCOMPARE(board->markAsPaid(), QStringLiteral("confirmClear"));
        QSignalSpy closed(board, &TableBoard::closeDialogsRequested);
        QSignalSpy toast(&ToastBus::instance(), &ToastBus::toastRequested);
        if (memberRefused) {
            // The main table's settlement goes through; the merged table's is refused.
            QVERIFY(backend.queue(Json{{"path", "/api/order/markTablePaid"}, {"pass", true}}));
            QVERIFY(backend.queueAnswer("order/markTablePaid", 200,
                                        obj(R"({"status": false, "message": "Table is busy"})")));
        }
        const QString memberText = table(2).tableText();
        LocalString::instance().setLocale(locale);
        QVERIFY(run(board->settleTask()));
        QCOMPARE(closed.size(), 1);
        const QStringList said = toasts(toast);
        QVERIFY(!said.isEmpty());
        QCOMPARE(said.last().contains(QStringLiteral("Merged table not freed: ") + memberText), memberRefused);
        if (locale == QLatin1String("hi_IN"))
            QCOMPARE(said.last(), QStringLiteral("टेबल का भुगतान हो गया"));
        // The main table's settlement carries the payment; the merged table 2 is freed with it.
        Json paid, freed;
        for (const Json &r : backend.requests("order/markTablePaid"))
            (r["body"]["tableId"] == Json(1) ? paid : freed) = r["body"];
        QVERIFY(paid.is_object());
        QVERIFY(freed.is_object());
        QCOMPARE(freed["tableId"], Json(2));
        QVERIFY(freed["orderId"].is_null());
        QCOMPARE(paid["paymentSplit"].size(), size_t(2));
        QCOMPARE(paid["paymentSplit"][0]["amount"].get<double>(), 70.0);
        QCOMPARE(paid["paymentSplit"][1]["amount"].get<double>(), 50.0);
        QCOMPARE(paid["amountCollected"].get<double>(), 120.0);
        QCOMPARE(paid["orderId"], Json(*pending.lastOrderId));
        // The table is free again.
        QTRY_VERIFY(!tables->isTablesLoading());
        reload();
        QCOMPARE(table(1).tableStatus, QStringLiteral("available"));
        QVERIFY(table(1).pendingKots.isEmpty());
        QVERIFY(!table(1).lastOrder);
        QCOMPARE(board->shortfallOption(), QStringLiteral("Complete Payment"));
    }
};

KIRAVO_TEST_MAIN(QGuiApplication, TablesTest)
#include "tst_tables.moc"
