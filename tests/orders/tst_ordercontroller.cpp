// The order repository and controller against the stand-in backend: request paths, queries and bodies,
// failed requests as envelopes, the paged lists, deletions with stock restoration, payment updates.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "RecordingOrderServices.h"
#include "TestMain.h"
#include "core/Preferences.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"
#include "orders/OrderController.h"
#include "orders/OrderRepo.h"
#include "orders/OrderScreens.h"
#include "core/Toast.h"

#include <QCoreApplication>
#include <QDate>
#include <cmath>
#include <limits>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

namespace {
// Blocks until the coroutine has finished and hands back its value, so a test reads as
// straight-line code. The controller can still have work under way when its task ends, which is
// why many calls are followed by waitFor on a loading flag or on the data itself.
template <class T> T run(QCoro::Task<T> task)
{
    return kiravo::test::await(std::move(task));
}

// Gives a string without its JSON quotes and any other value as its JSON text. Calling
// get<std::string>() on a non-string would throw, so a missing token or path shows up as a failed
// check instead of an exception.
QString text(const Json &v)
{
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v);
}

// Starts from Json::object() and assigns key by key, because a braced list of pairs handed
// straight to Json is guessed to be either an object or an array. An empty list gives {} and not
// null, and a repeated key keeps its last value.
Json obj(std::initializer_list<std::pair<const char *, Json>> items)
{
    Json j = Json::object();
    for (const auto &[k, v] : items)
        j[k] = v;
    return j;
}
// A payment update as the dialog builds it: the order's new status, what was collected and how, against its total.
PaymentUpdate paymentOf(const char *status, double collected, const QString &method, double total,
                        QList<SplitPaymentMethod> split = {})
{
    // The split parts are stored whatever the method says. paymentUpdateBody relies on this: it
    // passes two parts along with plain "CASH" and expects none of them to be sent.
    PaymentUpdate update;
    update.status = QString::fromLatin1(status);
    update.amountCollected = collected;
    update.paymentMethod = method;
    update.split = std::move(split);
    update.grandTotal = total;
    return update;
}
} // namespace

// Each test drives a repository or a controller, then reads back what the backend recorded. An
// answer queued for a path takes the place of the backend's own reply to a request there, so it
// must be queued after any earlier request to the same path has finished, or that request would
// use it up.
class OrderControllerTest : public QObject
{
    Q_OBJECT

    TestBackend backend;
    // Lives as long as the test object, and so outlasts every preference file that init() places
    // in it. The directory is removed when the object is destroyed.
    QTemporaryDir files;

    // The newest recorded request to a path, or null when there was none. Indexing a null result
    // gives null again, so comparing a field with an expected value fails cleanly. A check that a
    // key is absent would pass on null, so pair it with a check on a key that must be there.
    Json last(const QString &path)
    {
        const Json all = backend.requests(path);
        return all.empty() ? Json() : all.back();
    }

    // Waits until `done` holds (callbacks of requests started without waiting).
    template <class F> bool waitFor(F done)
    {
        // Runs the event loop while it polls, for at most 10 seconds, and returns as soon as the
        // condition holds. A condition that is already true before the request starts returns at
        // once and proves nothing, so wait for something only the new reply can bring about.
        return QTest::qWaitFor(done, 10000);
    }

private slots:
    void initTestCase()
    {
        // Runs once, ahead of the first init(). If the backend does not start, QVERIFY leaves
        // before the client is pointed at it, and Qt Test then runs none of the test functions.
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
    }

    void init()
    {
        // Qt Test calls init() before every test function and again before every data row, so each
        // row starts from a reset backend and a new login. The exact request counts further down,
        // such as the 2 in onlineFiltersSent, depend on that.
        QVERIFY(backend.reset());
        // The file is named after the running function, for example prefs-paymentUpdateBody.json.
        // All rows of one data-driven test therefore use the same name.
        Preferences::resetShared(files.filePath(QString("prefs-%1.json").arg(QTest::currentTestFunction())));
        const HttpResponse login = run(BaseService().postData(
            obj({{"mobile", demo::kOwnerMobile}, {"otp", TestBackend::devOtp().toStdString()}, {"deviceToken", "Windows_test"}}),
            "auth/validateOtp",
            false));
        // The token and the store id are saved through a local object, and no session is handed to
        // the repositories and controllers made later. They have to pick both up from what was
        // saved here, which is how the store id gets into the queries checked below.
        SessionManager session;
        QVERIFY(session.saveToken(text(login.body()["data"]["token"])));
        QVERIFY(session.setSelectedStoreId(demo::kStoreId));
    }

    void repositoryRequests()
    {
        // Checks the requests as the backend received them, not the arguments as passed. Between
        // them the calls cover optional filters, date formats, nulls in a body and the encoding of
        // an id in the path.
        OrderRepo repo;
        BaseResponse got;
        int calls = 0;
        // The callback writes to the locals by reference and counts its calls, so the wait below
        // must end before they go out of scope. The 0 passed ahead of the page size is expected to
        // arrive as page "1", and filters that are not set are left out of the query instead of
        // being sent empty.
        repo.getOrder(std::nullopt, QString("2999-01-01"), false, [&](const BaseResponse &r) { got = r, ++calls; }, 0, 10,
                      QString("2000-01-01"));
        QVERIFY(waitFor([&] { return calls == 1; }));
        QVERIFY(got.ok());
        const Json q = last("order/getOrderDateWise")["query"];
        QCOMPARE(q["page"], Json("1"));
        QCOMPARE(q["storeId"], Json(demo::kStoreId));
        QVERIFY(!q.contains("status") && !q.contains("paymentMethod"));

        // A 2xx body saying false is a refusal, for the single order and for a creation alike.
        backend.queueAnswer("order/getOrderById/5", 200, obj({{"status", false}, {"message", "nope"}}));
        BaseResponse one = run(repo.getOrderById(5));
        QVERIFY(!one.ok());
        QCOMPARE(one.message, QString("nope"));
        backend.queueAnswer("order/createOrder/new", 200, obj({{"status", false}, {"message", "odd"}}));
        const BaseResponse refused = run(repo.createOrder(obj({{"orderProducts", Json::array()}})));
        QVERIFY(!refused.ok());
        QCOMPARE(refused.message, QString("odd"));

        // The end date comes first and the start date last. Both go out day first and without the
        // time: "2024-03-31 18:20:00" becomes "31-03-2024" and "2024-03-05" becomes "05-03-2024".
        const BaseResponse report = run(repo.getReportByDate("2024-03-31 18:20:00", "SALES", "2024-03-05"));
        QVERIFY(report.ok());
        QCOMPARE(last("sales/getExcelReports")["query"]["startDate"], Json("05-03-2024"));
        QCOMPARE(last("sales/getExcelReports")["query"]["endDate"], Json("31-03-2024"));

        run(repo.deleteKotItems(501, std::nullopt, 2, 1));
        const Json body = last("kot/deleteItemFromKot/501")["body"];
        // An item without a variant still sends the key, with an explicit null. The next check
        // shows that the key really is in the body, and that it is the first one.
        QVERIFY(body["variantId"].is_null());
        QCOMPARE(body.begin().key(), std::string("variantId"));

        const KotResponse kots = run(repo.getKOTList(demo::kStoreId));
        // The status is optional, so value_or(false) makes a reply without one fail here, before
        // the nested data is dereferenced.
        QVERIFY(kots.status.value_or(false));
        QCOMPARE(kots.data->data->size(), 1);
        QCOMPARE(last(QString("kot/getKotList/") + demo::kStoreId)["query"]["pageSize"], Json("100"));

        // A hostile id stays one path segment.
        run(repo.deleteOrder("1/../../x?y"));
        // Searches all requests by prefix, because the exact path is the thing being tested. The
        // flag makes the test fail if the loop matched nothing. In the id each "/" must arrive as
        // %2F and the "?" as %3F, while the dots stay as they are. An unencoded "?" would have
        // moved the "y" into the query, hence the check that the query is empty.
        bool seen = false;
        for (const Json &r : backend.requests())
            if (text(r["path"]).startsWith("/api/order/deleteOrder/")) {
                seen = true;
                QCOMPARE(text(r["path"]), QString("/api/order/deleteOrder/1%2F..%2F..%2Fx%3Fy"));
                QVERIFY(r["query"].empty());
            }
        QVERIFY(seen);
    }

    void failuresBecomeEnvelopes()
    {
        OrderRepo repo;
        // The error's other fields must survive as well as its message: "field" is expected under
        // the envelope's data, where a caller can see which input was refused.
        backend.queueAnswer("order/editOrder", 422, obj({{"message", "Stock changed"}, {"field", "qty"}}));
        const BaseResponse edit = run(repo.editOrder(obj({{"orderId", 101}})));
        QVERIFY(!edit.ok());
        QCOMPARE(edit.message, QString("Stock changed"));
        QCOMPARE(edit.data["field"], Json("qty"));

        backend.queueAnswer("sales/getSalesByCategory", 500, obj({{"message", "down"}}));
        BaseResponse cat;
        int calls = 0;
        // A list of customer types travels as one value joined by commas, so {"A", "B"} becomes
        // "A,B".
        repo.categoryWiseSale(QStringList{"A", "B"}, "2024-01-02", {}, [&](const BaseResponse &r) { cat = r, ++calls; },
                              "2024-01-01");
        QVERIFY(waitFor([&] { return calls == 1; }));
        QCOMPARE(last("sales/getSalesByCategory")["query"]["customerType"], Json("A,B"));
        QVERIFY(!cat.ok());
        // A failed read still carries an empty array, so code that loops over the data needs no
        // special case for errors.
        QVERIFY(cat.data.is_array() && cat.data.empty());
        // The wait above ends at the first callback. These 100 ms leave time for a second one,
        // which would raise the count to 2.
        QTest::qWait(100);
        QCOMPARE(calls, 1);

        // The body is HTML, so no message can be read from it and the envelope falls back to a
        // general text.
        backend.queueRawAnswer("order/deleteBulkOrders", 502, "<html>bad gateway</html>");
        const BaseResponse bulk = run(repo.deleteBulkOrder("1,2"));
        QVERIFY(!bulk.ok());
        QCOMPARE(bulk.message, QString("Server error"));
    }

    void listsPagesAndSelection()
    {
        OrderController c;
        // Starts the store's list and the online list together, so the wait has to cover both
        // loading flags before either list is read.
        c.onInit();
        QVERIFY(waitFor([&] { return !c.isLoading() && !c.isOnlineLoading(); }));
        int bills = 0;
        for (const auto &g : c.orderData())
            bills += int(g.second.size());
        // The default period runs from the month's first day: at least today's two seeded bills (on the
        // first of a month, yesterday's are another month's).
        QVERIFY(bills >= 2);
        QVERIFY(c.allTimeOrdersCount() >= 7);
        QVERIFY(!c.orderDataOnlineStore().isEmpty());
        QCOMPARE(last("order/getOrderDateWise")["query"].contains("customerType"), true);

        // Only completed, delivered or cancelled bills are selected.
        c.selectAllOrders();
        QVERIFY(c.isAllOrdersSelected());
        for (const auto &[id, on] : c.selectedOrders())
            QVERIFY(id != 102);
        // The call is a toggle: with everything selected, a second call clears the selection.
        c.selectAllOrders();
        QCOMPARE(c.getSelectedOrderCount(), 0);
        // The return value is the order's new state, so the first call ticks it and gives true,
        // and the second unticks it and gives false.
        QVERIFY(c.setOrderSelection(5));
        QVERIFY(!c.setOrderSelection(5));
        QCOMPARE(c.getSelectedOrderCount(), 0);

        // Paging stops at the last page.
        c.setCurrentPage(1);
        // The page number is taken from the reply: the controller is set to page 1, the reply says
        // 3 of 3, and the current page becomes 3. loadMoreData() then has nothing further to ask
        // for.
        backend.queueAnswer("order/getOrderDateWise", 200,
                            obj({{"status", true}, {"data", obj({{"data", obj({{"2024-01-01", Json::array()}})},
                                                                 {"currentPage", 3}, {"totalPages", 3}})}}));
        run(c.getOrders());
        QVERIFY(waitFor([&] { return c.totalPages() == 3; }));
        // Counted before the call and compared after a 200 ms wait, so that a request sent late
        // would still be noticed.
        const int before = int(backend.requests("order/getOrderDateWise").size());
        c.loadMoreData();
        QCOMPARE(c.currentPage(), 3);
        QTest::qWait(200);
        QCOMPARE(int(backend.requests("order/getOrderDateWise").size()), before);

        // A failed first page empties the list.
        c.setCurrentPage(1);
        backend.queueAnswer("order/getOrderDateWise", 500, obj({{"message", "down"}}));
        run(c.getOrders());
        QVERIFY(waitFor([&] { return !c.isLoading(); }));
        QVERIFY(waitFor([&] { return c.orderData().isEmpty(); }));
    }

    // The order list's rows: a further page appends its orders to the rows in place (the rows already
    // drawn stay), a first page replaces them all.
    void orderRowsFollowThePages()
    {
        OrderController c;
        OrderRows *rows = c.orderRows();
        // Both spies are attached before the first load, so no reset or insertion can be missed.
        QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
        // Builds a reply for one of three pages from days and order ids. The other fields follow
        // from the id: order 11 gets bill number "B-11" and a total of 110.
        const auto page = [](int number, std::initializer_list<std::pair<const char *, std::initializer_list<int>>> days) {
            Json byDay = Json::object();
            for (const auto &[day, ids] : days) {
                Json list = Json::array();
                for (int id : ids)
                    list.push_back(obj({{"id", id}, {"billNo", "B-" + std::to_string(id)}, {"forDate", day},
                                        {"status", "COMPLETED"}, {"grandTotal", 10.0 * id}}));
                byDay[day] = list;
            }
            return obj({{"status", true}, {"data", obj({{"data", byDay}, {"currentPage", number}, {"totalPages", 3}})}});
        };
        // Reads the ids through the model's own role, so the comparison covers the rows a view
        // would draw and their order, not just the controller's list.
        const auto ids = [&] {
            QList<qint64> out;
            for (int i = 0; i < rows->rowCount(); ++i)
                out << rows->data(rows->index(i), OrderRows::OrderRole).toMap().value("id").toLongLong();
            return out;
        };
        const auto day = [&](int i) { return rows->data(rows->index(i), OrderRows::DateRole).toString(); };

        c.setCurrentPage(1);
        backend.queueAnswer("order/getOrderDateWise", 200, page(1, {{"2024-01-02", {11, 12}}, {"2024-01-01", {13}}}));
        run(c.getOrders());
        QVERIFY(waitFor([&] { return rows->rowCount() == 3; }));
        QCOMPARE(ids(), (QList<qint64>{11, 12, 13}));
        QCOMPARE(day(0), QStringLiteral("2024-01-02"));
        QCOMPARE(day(2), QStringLiteral("2024-01-01"));
        // Loading the first page may itself reset the model, so the count after it is the
        // baseline: page 2 must leave it unchanged and the new first page must raise it.
        const qsizetype resetsAfterFirst = resets.size();

        // Page 2 adds to the last day and a new day: rows inserted after the three, no reset.
        backend.queueAnswer("order/getOrderDateWise", 200, page(2, {{"2024-01-01", {14}}, {"2023-12-31", {15}}}));
        // Allowed because the first reply said page 1 of 3. Order 14 joins the day already shown
        // last and order 15 opens an older day, so both belong at the end.
        c.loadMoreData();
        QVERIFY(waitFor([&] { return rows->rowCount() == 5; }));
        QCOMPARE(ids(), (QList<qint64>{11, 12, 13, 14, 15}));
        QCOMPARE(day(4), QStringLiteral("2023-12-31"));
        QCOMPARE(resets.size(), resetsAfterFirst);
        // The arguments of rowsInserted are the parent, the first row and the last row. Rows 0 to
        // 2 were there before, so one insertion covering rows 3 to 4 accounts for both new orders.
        QCOMPARE(inserted.last().at(1).toInt(), 3);
        QCOMPARE(inserted.last().at(2).toInt(), 4);

        // A first page again (a new filter): the rows are the new page's only.
        c.setCurrentPage(1);
        backend.queueAnswer("order/getOrderDateWise", 200, page(1, {{"2024-01-02", {21}}}));
        run(c.getOrders());
        QVERIFY(waitFor([&] { return rows->rowCount() == 1; }));
        QCOMPARE(ids(), (QList<qint64>{21}));
        QVERIFY(resets.size() > resetsAfterFirst);
    }

    // A row's derived values ("view": the list's total and status) are the ones of the record the row
    // holds now: a reload that changes an order's total and status shows the new ones, not the values
    // made for the row it replaced.
    void orderRowsCarryTheViewOfTheirRecord()
    {
        OrderController c;
        OrderRows *rows = c.orderRows();
        QVERIFY(rows->roleNames().value(OrderRows::ViewRole) == QByteArrayLiteral("view"));
        const auto page = [](double total, const char *status) {
            Json byDay = Json::object();
            byDay["2024-01-02"] = Json::array({obj({{"id", 31}, {"billNo", "B-31"}, {"forDate", "2024-01-02"},
                                                    {"status", status}, {"grandTotal", total}})});
            return obj({{"status", true}, {"data", obj({{"data", byDay}, {"currentPage", 1}, {"totalPages", 1}})}});
        };
        const auto view = [&] { return rows->data(rows->index(0), OrderRows::ViewRole).toMap(); };
        // Works the view out afresh from the record the row holds now. A view kept from the
        // earlier record would differ from it in total and status.
        const auto expected = [&] {
            return OrderScreens::viewOf(rows->data(rows->index(0), OrderRows::OrderRole).toMap()).value("view").toMap();
        };
        // Both rounds use order 31 on the same day and change only its total and status, so
        // nothing but the content tells the new row from the old one.
        for (const auto &[total, status] : {std::pair{120.0, "COMPLETED"}, std::pair{75.5, "CANCELLED"}}) {
            c.setCurrentPage(1);
            backend.queueAnswer("order/getOrderDateWise", 200, page(total, status));
            run(c.getOrders());
            // In the second round the row count is already 1 from the first, so the wait also asks
            // for the new total. Without it the checks could run against the old row. Both 120 and
            // 75.5 are exact as doubles, so == is reliable here.
            QVERIFY(waitFor([&] { return rows->rowCount() == 1 && view().value("grandTotal").toDouble() == total; }));
            QCOMPARE(view(), expected());
            QCOMPARE(view().value("status").toString(), QString::fromLatin1(status));
        }
    }

    void deletionsRestoreStockOnlyWhenAccepted()
    {
        // The test keeps its own share of the recorder, so it can read what the controller passed
        // to it and switch failures on halfway through.
        auto services = std::make_shared<RecordingOrderServices>();
        OrderController c(services);
        c.onInit();
        QVERIFY(waitFor([&] { return !c.isLoading(); }));

        // Not loaded: fetched from the server, deleted, its lines restored.
        run(c.deleteOrder(105));
        QCOMPARE(services->restored.size(), 1);
        QCOMPARE(services->restored[0].size(), 1);
        // The refresh may arrive after the deletion's task has ended, so it is waited for and not
        // read at once.
        QVERIFY(waitFor([&] { return services->kotRefreshes == 1; }));

        // Refused: nothing restored.
        backend.queueAnswer("order/deleteOrder/101", 403, obj({{"message", "Not allowed"}}));
        run(c.deleteOrder(101));
        QCOMPARE(services->restored.size(), 1);
        // A 2xx reply whose body says "status": false is a refusal too.
        backend.queueAnswer("order/deleteOrder/105", 200, obj({{"status", false}, {"message", "Order is locked"}}));
        run(c.deleteOrder(105));
        QCOMPARE(services->restored.size(), 1);

        // Ticked ids, one not loaded; a refused bulk deletion (an error, or a 2xx saying "status": false)
        // keeps the ticks until the server answers yes: nothing was deleted.
        QVERIFY(waitFor([&] { return !c.isLoading(); }));
        // Ticking works by id alone: 999 is in no loaded list, yet it is counted and sent, giving
        // "101,999".
        c.setOrderSelection(101);
        c.setOrderSelection(999);
        backend.queueAnswer("order/deleteBulkOrders", 500, obj({{"message", "down"}}));
        run(c.deleteBulkOrder());
        QCOMPARE(last("order/deleteBulkOrders")["body"]["orders"], Json("101,999"));
        QCOMPARE(c.getSelectedOrderCount(), 2);
        QCOMPARE(services->restored.size(), 1);
        backend.queueAnswer("order/deleteBulkOrders", 200, obj({{"status", false}, {"message", "Order is locked"}}));
        run(c.deleteBulkOrder());
        QCOMPARE(c.getSelectedOrderCount(), 2);
        QCOMPARE(services->restored.size(), 1);

        c.setOrderSelection(999); // untick: 101 stays
        // With no answer queued, the backend itself accepts this deletion and only the stock
        // restoration fails. The attempt is still recorded, raising the count to 2, and the tick
        // is cleared because the order is gone from the server.
        services->failRestore = true;
        run(c.deleteBulkOrder());
        QCOMPARE(last("order/deleteBulkOrders")["body"]["orders"], Json("101"));
        QCOMPARE(c.getSelectedOrderCount(), 0);
        QCOMPARE(services->restored.size(), 2);
        run(c.deleteBulkOrder()); // nothing ticked: no request
        // The three requests are the 500, the refusal inside a 200 and the accepted deletion. The
        // call with nothing ticked adds none.
        QCOMPARE(int(backend.requests("order/deleteBulkOrders").size()), 3);

        // An order listed under two dates: the bulk deletion restores its stock once.
        services->failRestore = false;
        // The deletions above refresh the list in the background: let that finish before queueing this answer.
        QVERIFY(waitFor([&] { return !c.isLoading(); }));
        const Json twice = obj({{"id", 201}, {"status", "COMPLETED"},
                                {"orderProducts", Json::array({obj({{"id", 1}, {"productId", 1}, {"quantity", 2}})})}});
        c.setCurrentPage(1);
        backend.queueAnswer("order/getOrderDateWise", 200,
                            obj({{"status", true},
                                 {"data", obj({{"data", obj({{"2024-01-01", Json::array({twice})},
                                                             {"2024-01-02", Json::array({twice})}})},
                                               {"currentPage", 1}, {"totalPages", 1}})}}));
        run(c.getOrders());
        // The loading flag alone could be false before the new list is in place, so the wait also
        // looks for the order itself. The compact format matters, because the text searched for
        // has no space after the colon.
        QVERIFY(waitFor([&] {
            return !c.isLoading()
                   && QJsonDocument::fromVariant(c.orderList()).toJson(QJsonDocument::Compact).contains("\"id\":201");
        }));
        const int before = int(services->restored.size());
        c.setOrderSelection(201);
        backend.queueAnswer("order/deleteBulkOrders", 200, obj({{"status", true}, {"message", "Deleted"}}));
        run(c.deleteBulkOrder());
        QCOMPARE(int(services->restored.size()), before + 1);
    }

    void paymentUpdateBody_data()
    {
        QTest::addColumn<double>("collected");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("paymentStatus");
        QTest::addColumn<int>("splitParts");
        // The status compares what was collected with the total of 100: 100 is PAID, 99.99 is one
        // hundredth short and so PENDING, and 150 is above the total and still PAID.
        QTest::newRow("paid in full") << 100.0 << "CASH" << "PAID" << 0;
        QTest::newRow("short") << 99.99 << "CASH" << "PENDING" << 0;
        QTest::newRow("split") << 150.0 << "CASH + UPI" << "PAID" << 2;
    }
    void paymentUpdateBody()
    {
        QFETCH(double, collected);
        QFETCH(QString, method);
        QFETCH(QString, paymentStatus);
        QFETCH(int, splitParts);
        OrderController c;
        // Every row passes the same two parts. Only the row whose method is "CASH + UPI" may send
        // them, so the expected count is 2 there and 0 for plain "CASH".
        QVERIFY(run(c.updatePayment(102, paymentOf("ACCEPTED", collected, method, 100.0,
                                                    {{QString("CASH"), 100.0, std::nullopt}, {QString("UPI"), 50.0, std::nullopt}}))));
        const Json body = last("order/changeOrderStatus/102")["body"];
        QCOMPARE(body["paymentStatus"], Json(paymentStatus.toStdString()));
        QCOMPARE(int(body["paymentSplit"].size()), splitParts);
        QVERIFY(body["amountCollected"].is_string());

        // Queued only now, because the payment update above goes to the same path and would have
        // received this answer. A failed status change must come back as false.
        backend.queueAnswer("order/changeOrderStatus/102", 500, obj({{"status", false}}));
        QVERIFY(!run(c.changeOrderStatus(102, "REJECTED", std::nullopt, QString("closed"))));
    }

    // After an order's payment or its status is updated, the store's list and the online list are both read again
    // from their first page, wherever each was scrolled to: an online order delivered and paid no longer shows as
    // accepted in its list.
    void updatesReadBothListsAgain_data()
    {
        QTest::addColumn<bool>("payment");
        QTest::newRow("payment update") << true;
        QTest::newRow("status change") << false;
    }
    void updatesReadBothListsAgain()
    {
        QFETCH(bool, payment);
        OrderController c;
        // The pages are set without loading anything. A read that kept its place would therefore
        // show up as "false/2" or "true/3" instead of page 1.
        c.setCurrentPage(2);
        c.setOnlineCurrentPage(3);
        const size_t before = backend.requests("order/getOrderDateWise").size();
        if (payment) {
            QVERIFY(run(c.updatePayment(102, paymentOf("DELIVERED", 100.0, QStringLiteral("CASH"), 100.0))));
        } else {
            QVERIFY(run(c.changeOrderStatus(102, QStringLiteral("DELIVERED"), std::nullopt, std::nullopt)));
        }
        QVERIFY(waitFor([&] { return backend.requests("order/getOrderDateWise").size() >= before + 2; }));
        const Json reads = backend.requests("order/getOrderDateWise");
        QStringList asked;
        // Starts at the count taken before the update, so only the reads it caused are looked at.
        // Each becomes text such as "true/1", meaning the online list's first page.
        for (size_t i = before; i < reads.size(); ++i)
            asked << json::lenient::toString(reads[i]["query"], "includeOnline") + QLatin1Char('/')
                         + json::lenient::toString(reads[i]["query"], "page");
        // The two reads may reach the backend in either order, so they are sorted before
        // comparing.
        asked.sort();
        QCOMPARE(asked, QStringList({QStringLiteral("false/1"), QStringLiteral("true/1")}));
    }

    // A payment update holding no figure of 0 or more (no number, infinity, below 0, in the amount or a part)
    // is refused by the write itself, naming what it holds, and nothing reaches the server.
    void aPaymentUpdateWithoutFiguresIsNotSent_data()
    {
        // The second column is the cash part of the split. The UPI part stays at 50 and the total
        // at 150, so each row has exactly one bad figure, in the amount or in the cash part.
        QTest::addColumn<double>("collected");
        QTest::addColumn<double>("cash");
        QTest::newRow("no number") << std::nan("") << 100.0;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 100.0;
        QTest::newRow("below 0") << -5.0 << 100.0;
        QTest::newRow("a part below 0") << 150.0 << -10.0;
        QTest::newRow("a part of no number") << 150.0 << std::nan("");
    }
    void aPaymentUpdateWithoutFiguresIsNotSent()
    {
        QFETCH(double, collected);
        QFETCH(double, cash);
        OrderController c;
        const PaymentUpdate update = paymentOf("COMPLETED", collected, QStringLiteral("CASH + UPI"), 150.0,
                                               {{QString("CASH"), cash, std::nullopt}, {QString("UPI"), 50.0, std::nullopt}});
        const size_t before = backend.requests("order/changeOrderStatus/103").size();
        // Attached before the call, so a message raised while the update is being refused is
        // caught.
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QVERIFY(!run(c.updatePayment(103, update)));
        QCOMPARE(backend.requests("order/changeOrderStatus/103").size(), before);
        QVERIFY(!toasts.isEmpty());
        const QString said = toasts.last().first().toString();
        // Picks the label the message must contain. If the amount is a finite number of 0 or more,
        // the bad figure is the cash part: 150 with -10 must name "CASH". NaN fails the >= 0 test,
        // but infinity passes it, so isfinite is needed to expect "Amount Collected" there.
        QVERIFY2(said.contains(QLatin1String(collected >= 0 && std::isfinite(collected) ? "CASH" : "Amount Collected")), qPrintable(said));
    }

    void periodChoiceSetsBothRanges_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("indexAfter");
        // All rows count from 15 March 2024. "last 7 days" goes back seven days to the 8th, so
        // with today it spans eight dates. Index 7 leaves the dates alone, and the unknown index 9
        // also leaves them but falls back to choice 0.
        QTest::newRow("this month") << 0 << "2024-03-01" << "2024-03-15" << 0;
        QTest::newRow("yesterday") << 2 << "2024-03-14" << "2024-03-14" << 2;
        QTest::newRow("last 7 days") << 3 << "2024-03-08" << "2024-03-15" << 3;
        QTest::newRow("last month, leap year") << 5 << "2024-02-01" << "2024-02-29" << 5;
        QTest::newRow("this year") << 6 << "2024-01-01" << "2024-03-15" << 6;
        QTest::newRow("custom keeps dates") << 7 << "2000-01-01" << "2000-01-02" << 7;
        QTest::newRow("unknown index") << 9 << "2000-01-01" << "2000-01-02" << 0;
    }
    void periodChoiceSetsBothRanges()
    {
        QFETCH(int, index);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, indexAfter);
        OrderController::setNowProvider([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
        OrderController c;
        // Both ranges start from dates in 2000 that no computed period can produce, so it shows at
        // once whether a choice wrote a range or left it alone.
        c.setOrderStartDate("2000-01-01");
        c.setOrderEndDate("2000-01-02");
        c.setStartDate("2000-01-01");
        c.setEndDate("2000-01-02");
        c.setSelectedOrderReportPeriod(index);
        run(c.getSelectedPeriodDataOrder());
        // The clock is static and shared by all controllers. It is put back before the
        // comparisons, because a failing QCOMPARE returns at once and would leave later tests in
        // 2024.
        OrderController::setNowProvider({});
        QCOMPARE(c.orderStartDate(), start);
        QCOMPARE(c.startDate(), start);
        QCOMPARE(c.orderEndDate(), end);
        QCOMPARE(c.endDate(), end);
        QCOMPARE(c.selectedOrderReportPeriod(), indexAfter);
        QCOMPARE(c.selectedOrderReportPeriodLabel(), OrderController::reportPeriods().value(indexAfter));
    }

    // "Last Month" on the Dashboard reads the series entry of the previous calendar month, also on the 31st
    // (30 days back is still the same month) and on 1 March (30 days back is January).
    void lastMonthFiguresAreThePreviousCalendarMonth_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<double>("sale");
        QTest::newRow("31 March") << QDate(2024, 3, 31) << 200.0;
        QTest::newRow("1 March") << QDate(2023, 3, 1) << 200.0;
        QTest::newRow("15 March") << QDate(2024, 3, 15) << 200.0;
        // The previous month lies in the previous year. The entries carry only a month name, so
        // "Dec" must be found with no year to go by, giving 1200.
        QTest::newRow("31 January") << QDate(2025, 1, 31) << 1200.0;
    }
    void lastMonthFiguresAreThePreviousCalendarMonth()
    {
        QFETCH(QDate, today);
        QFETCH(double, sale);
        // The stand-in's own reply, its month series replaced by one entry per month around the date.
        HttpResponse real = run(BaseService().getData(
            "sales/getSalesData", true,
            {{"storeId", demo::kStoreId}, {"type", "MONTH"}, {"startDate", "2024-01-01"}, {"endDate", "2024-01-31"}}));
        Json reply = real.body();
        QVERIFY2(reply["data"].is_object(), reply.dump().c_str());
        // Each month has its own value, so reading the wrong entry gives a visibly wrong figure:
        // 100 would mean January and 300 March where 200 is expected.
        const std::pair<const char *, double> months[] = {{"Dec", 1200}, {"Jan", 100}, {"Feb", 200}, {"Mar", 300}};
        const std::pair<const char *, const char *> kinds[] = {{"monthWiseSaleData", "sale"}, {"monthWiseExpenseData", "expense"},
                                                               {"monthWisePurchaseData", "purchase"}, {"monthWiseProfitData", "profit"}};
        for (const auto &[series, key] : kinds) {
            Json list = Json::array();
            for (const auto &[month, value] : months) {
                Json entry = obj({{"month", month}, {key, value}});
                // The key is a const char *, so it is wrapped in std::string to compare the text
                // and not the pointers. Sales, expenses and purchases get a count of value / 100,
                // so 200 comes with 2 and 1200 with 12, while profit has none.
                if (std::string(key) != "profit")
                    entry["count"] = int(value / 100);
                list.push_back(entry);
            }
            reply["data"][series] = list;
        }
        // Queued after the real reply was read, since both use the same path. The controller's own
        // read is then the one that receives the edited series.
        QVERIFY(backend.queueAnswer("sales/getSalesData", 200, reply));
        OrderController::setNowProvider([today] { return QDateTime(today, QTime(10, 0)); });
        // Puts the clock back however the function ends, including the early return of a failed
        // check.
        auto restore = qScopeGuard([] { OrderController::setNowProvider({}); });
        OrderController c;
        c.setSelectedReportPeriod(5);
        run(c.getSelectedPeriodData());
        QCOMPARE(c.selectedReportPeriodLabel(), QString("Last Month"));
        QCOMPARE(c.periodSale(), sale);
        QCOMPARE(c.periodSaleCount(), sale / 100);
        QCOMPARE(c.periodExpense(), sale);
        QCOMPARE(c.periodPurchase(), sale);
        QCOMPARE(c.periodProfit(), sale);
    }

    void onlineFiltersSent()
    {
        OrderController c;
        run(c.getOnlineOrders());
        QVERIFY(waitFor([&] { return !c.isOnlineLoading(); }));
        Json q = last("order/getOrderDateWise")["query"];
        QCOMPARE(q["customerType"], Json("ONLINE"));
        QCOMPARE(q["includeOnline"], Json("true"));
        // With no status chosen the key is left out, so the server does not filter by status. The
        // online type is still sent as "ONLINE".
        QVERIFY(!q.contains("status"));
        // The indexes are positions in the controller's choice lists and must be turned into the
        // server's words: 7 into "Out for Delivery" and 3 into "ONLINE_DELIVERY".
        c.setSelectedOnlineStatusIndex(7);
        c.setSelectedOnlineTypeIndex(3);
        run(c.getOnlineOrders());
        // Waits for the second recorded request, so that last() cannot return the first one with
        // the old filters.
        QVERIFY(waitFor([&] { return backend.requests("order/getOrderDateWise").size() == 2; }));
        q = last("order/getOrderDateWise")["query"];
        QCOMPARE(q["status"], Json("Out for Delivery"));
        QCOMPARE(q["customerType"], Json("ONLINE_DELIVERY"));
    }

    // The Orders list's day header is the server's total of the day's bills: the product sales that the counter
    // reloads after every bill (line sums, before the bill discount, charges and round-off) leave it alone.
    void dayHeaderIsTheServersDayTotal()
    {
        OrderController c;
        c.onInit();
        QVERIFY(waitFor([&] { return !c.isLoading() && !c.isOnlineLoading(); }));
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const Json served = last("order/getOrderDateWise");
        // Asks the backend directly for today only, with %2 filling both the start and the end
        // date. The expected total then comes from the server and not from the controller being
        // tested.
        const Json listed = run(BaseService().getData(QStringLiteral("order/getOrderDateWise?storeId=%1&page=1&pageSize=10"
                                                                     "&startDate=%2&endDate=%2").arg(demo::kStoreId, today),
                                                      true)).body()["data"]["dateWiseTotal"];
        // The key is checked first, because indexing a const object with a key it lacks is
        // undefined.
        QVERIFY2(listed.contains(today.toStdString()), qPrintable(json::dumpText(served)));
        const double server = listed[today.toStdString()].get<double>();
        QCOMPARE(c.dateWiseTotalMap().value(today).toDouble(), server);
        // The seeded day holds bill discounts and charges, so its lines sum to another figure.
        run(c.getTodayProductSaleData());
        QVERIFY(waitFor([&] { return !c.isProductSalesLoading(); }));
        double lines = 0;
        for (const QVariant &row : c.productSalesData())
            lines += row.toMap().value(QStringLiteral("productWiseSale")).toDouble();
        // Guards the check after it: if the line sums equalled the server's total, a header
        // overwritten by them would go unnoticed. The margin of half a hundredth keeps rounding
        // noise from counting as a difference.
        QVERIFY2(std::abs(lines - server) > 0.005, qPrintable(QString::number(lines)));
        QCOMPARE(c.dateWiseTotalMap().value(today).toDouble(), server);
    }

    void reportsAndFigures()
    {
        OrderController c;
        QVERIFY(!run(c.getReportUrl("SALES")).isEmpty());
        QVERIFY(c.isReportRequested());
        QVERIFY(c.reportUrl().startsWith(backend.hostUrl() + "reports/"));

        backend.queueAnswer("sales/getExcelReports", 400, obj({{"message", "bad"}}));
        // A failed report gives an empty address and also clears the flag that the successful
        // request above had set.
        QCOMPARE(run(c.getReportUrl("SALES")), QString());
        QVERIFY(!c.isReportRequested());

        c.setSelectedReportPeriod(1);
        run(c.getSelectedPeriodData());
        QVERIFY(c.periodSale() > 0);
        QVERIFY(c.periodDataRead());
        backend.queueAnswer("sales/getSalesData", 500, obj({{"message", "down"}}));
        run(c.getSelectedPeriodData());
        // The figures of the earlier successful read must not remain after a failed one, so the
        // sale goes back to 0.
        QCOMPARE(c.periodSale(), 0.0);
        QVERIFY(!c.periodDataRead()); // not read: the Dashboard shows none, not the zeros

        run(c.getTodayProductSaleData());
        QVERIFY(waitFor([&] { return !c.isProductSalesLoading(); }));
        // Called without waiting and read straight after, so it has to work from the product sales
        // loaded just before. The wait above must therefore come first.
        c.getTop5Products();
        QVERIFY(!c.topProducts().isEmpty());
        // Starts above any possible count so that the first row passes. From then on a row may
        // equal the one before but not exceed it: 9, 9, 4 passes and 4, 9 fails.
        double previous = 1e18;
        for (const QVariant &row : c.topProducts()) {
            const double sold = row.toMap().value("soldCount").toDouble();
            QVERIFY(sold > 0 && sold <= previous);
            previous = sold;
        }
    }
};

// A QCoreApplication is enough, since the models and controllers here need an event loop but no
// window. The generated moc file is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
KIRAVO_TEST_MAIN(QCoreApplication, OrderControllerTest)
#include "tst_ordercontroller.moc"
