// Staff records (strict reading, rights decoding, order-history pages) and the staff controller
// against the stand-in backend: query parameters, paging, grouping, stale answers, the staff form.

#include "Await.h"
#include "OrderBodies.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "auth/AuthRepo.h"
#include "auth/UserController.h"
#include "cart/CartController.h"
#include "cart/OrderBodies.h"
#include "cart/SalePayment.h"
#include "net/BaseResponse.h"
#include "auth/UserModel.h"
#include "core/Clock.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"
#include "ui/DateRangeController.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

using kiravo::test::await;
using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

// Checks staff data in two layers: the first class feeds JSON straight to the record readers, the
// second drives a live controller through HTTP answers from a local backend. Controller tests
// share one backend, one toast list and one controller pointer, which init() renews before each
// test and each data row. Most queue answers first, start an action, then wait for requests, flags
// or toasts before looking at the lists. Declaring Json as a metatype lets QTest keep it in data
// columns, because addColumn and QFETCH pass cells through QVariant.
Q_DECLARE_METATYPE(Json)

namespace {

// Builds a member that reads without error, then lays extra over it key by key. A null in extra
// stays as an explicit null, so a row that needs a key to be missing has to erase it afterwards.
// totalAmount is text on purpose: the reader must turn "120.5" into a number.
Json member(Json extra = Json::object())
{
    Json m = {{"id", 5}, {"name", "Meena"}, {"mobile", "9000000001"}, {"type", "STAFF"},
              {"totalOrders", 3}, {"totalAmount", "120.5"}, {"status", "ACTIVE"}};
    for (auto &[k, v] : extra.items())
        m[k] = v;
    return m;
}

// Only JsonTypeError counts as unreadable. An exception of another type leaves this helper, so it
// cannot pass for a normal refusal.
bool readable(const Json &j)
{
    try {
        UserModel::fromJson(j);
        return true;
    } catch (const JsonTypeError &) {
        return false;
    }
}

// Reads one query parameter of a recorded request as text. QString() and an empty string compare
// equal, so a check against QString() does not tell an empty parameter from a null one.
QString q(const Json &request, const char *key) { return json::lenient::toString(request["query"], key); }

} // namespace

// These tests need no backend and no controller: each calls fromJson, toJson, decodeRights or
// mergeDays directly on JSON built in place.
class StaffRecordsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The orders column counts only where ok is true; refused rows carry 0.0 as a filler that is
    // never compared.
    void memberReading_data()
    {
        QTest::addColumn<Json>("input");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("orders");
        QTest::newRow("plain") << member() << true << 3.0;
        // Numeric text is accepted for the totals, so "12" reads as 12.0, whereas the id row below
        // refuses "5".
        QTest::newRow("orders as text") << member({{"totalOrders", "12"}}) << true << 12.0;
        // Missing and null are both refused for totalOrders. The lambda is needed because member()
        // can add or replace a key but not remove one.
        QTest::newRow("orders missing") << [] { Json m = member(); m.erase("totalOrders"); return m; }() << false << 0.0;
        QTest::newRow("orders null") << member({{"totalOrders", nullptr}}) << false << 0.0;
        QTest::newRow("orders not numeric") << member({{"totalOrders", "many"}}) << false << 0.0;
        QTest::newRow("id as text") << member({{"id", "5"}}) << false << 0.0;
        QTest::newRow("id missing") << [] { Json m = member(); m.erase("id"); return m; }() << false << 0.0;
        QTest::newRow("name a number") << member({{"name", 12}}) << false << 0.0;
        QTest::newRow("ownerId as text") << member({{"ownerId", "1"}}) << false << 0.0;
        QTest::newRow("print flag as text") << member({{"isEnablePrintNotification", "true"}}) << false << 0.0;
        // For optional fields null means the same as no key at all, which is why this row passes
        // while a null totalOrders does not.
        QTest::newRow("nulls are absent") << member({{"email", nullptr}, {"ownerId", nullptr}}) << true << 3.0;
    }
    void memberReading()
    {
        QFETCH(Json, input);
        QFETCH(bool, ok);
        QFETCH(double, orders);
        QCOMPARE(readable(input), ok);
        // Reading a second time is only possible for rows that passed, since fromJson throws for
        // the others.
        if (ok)
            QCOMPARE(UserModel::fromJson(input).totalOrders, orders);
    }

    // The record goes in with 8 keys and comes out with 22: fields without a value are still
    // written, as null. Adding, dropping or moving a field in toJson therefore breaks this test.
    void memberWrittenForm()
    {
        const UserModel m = UserModel::fromJson(member({{"isEnablePrintNotification", true}}));
        const Json out = m.toJson();
        QCOMPARE(out.size(), size_t(22));
        // The keys are collected in the order the object yields them, because their position
        // matters here and not just their presence. Indexes count from zero, so 19 and 20 are the
        // 20th and 21st keys.
        std::vector<std::string> keys;
        for (auto &[k, v] : out.items())
            keys.push_back(k);
        // The print flag follows the totals on the wire.
        QCOMPARE(QString::fromStdString(keys[19]), QStringLiteral("totalAmount"));
        QCOMPARE(QString::fromStdString(keys[20]), QStringLiteral("isEnablePrintNotification"));
        // The amount arrived as the text "120.5" and leaves as a number.
        QCOMPARE(out["totalAmount"].get<double>(), 120.5);
        QVERIFY(out["email"].is_null());
    }

    // Damage is handled at two levels: a module that is no object is dropped alone, but one flag
    // that is no boolean discards the whole set, valid modules included.
    void rightsDecoding_data()
    {
        QTest::addColumn<Json>("text");
        QTest::addColumn<Json>("expected");
        const Json empty = Json::object();
        // A null Json is not a string, so the test leaves the optional unset for this row. The
        // next row covers text that is present but empty.
        QTest::newRow("absent") << Json() << empty;
        QTest::newRow("empty text") << Json("") << empty;
        QTest::newRow("null text") << Json("null") << empty;
        QTest::newRow("array") << Json("[1,2]") << empty;
        QTest::newRow("not json") << Json("{order") << empty;
        QTest::newRow("module not an object is skipped")
            << Json(R"({"kot":true,"order":{"view":true,"add":false}})")
            << Json{{"order", {{"view", true}, {"add", false}}}};
        QTest::newRow("text flag empties everything")
            << Json(R"({"order":{"view":true},"kot":{"view":"true"}})") << empty;
        // The keys are deliberately out of alphabetical order: b must still come before a after
        // decoding.
        QTest::newRow("order kept") << Json(R"({"b":{"add":true},"a":{"view":false}})")
                                    << Json{{"b", {{"add", true}}}, {"a", {{"view", false}}}};
    }
    void rightsDecoding()
    {
        QFETCH(Json, text);
        QFETCH(Json, expected);
        std::optional<QString> stored;
        if (text.is_string())
            stored = json::qs(text.get<std::string>());
        // Comparing the dumped text instead of the objects makes the order of modules and flags
        // part of the check.
        QCOMPARE(json::dumpText(UserModel::decodeRights(stored)), json::dumpText(expected));
    }

    void orderHistoryPages()
    {
        // No payload: every default.
        const StaffOrdersResponse bare = StaffOrdersResponse::fromJson(Json{{"status", true}});
        // The data part exists even when the answer has none, so callers can dereference it
        // without a test of their own. The defaults give one page, not zero.
        QVERIFY(bare.data);
        QCOMPARE(bare.data->totalItems, 0);
        QCOMPARE(bare.data->totalPages, 1);
        QCOMPARE(bare.data->currentPage, 1);
        QCOMPARE(bare.data->totalSalesResult, QStringLiteral("0.0"));
        QVERIFY(bare.data->ordersByDate.empty());

        // A day whose value is not a list is left out; the others keep the server's order.
        const Json answer = Json::parse(R"({"status":true,"message":"ok","data":{"totalItems":3,"currentPage":1,
            "totalPages":2,"totalSalesResult":"99.50","data":{"2024-04-03":[{"id":3}],"2024-04-01":"x",
            "2024-04-02":[{"id":1},{"id":2}]}}})");
        // page1 has to be an object of its own, since the response is a temporary and mergeDays
        // below changes the day list in place.
        OrderData page1 = *StaffOrdersResponse::fromJson(answer).data;
        QCOMPARE(page1.ordersByDate.size(), size_t(2));
        QCOMPARE(page1.ordersByDate[0].first, QStringLiteral("2024-04-03"));
        // Index 1 is 2024-04-02, because 2024-04-01 held text and was left out; its two orders are
        // ids 1 and 2.
        QCOMPARE(page1.ordersByDate[1].second.size(), size_t(2));

        // A later page repeating a day appends to it; a new day goes at the end.
        const OrderData page2 = OrderData::fromJson(Json::parse(
            R"({"currentPage":2,"data":{"2024-04-02":[{"id":4}],"2024-03-30":[{"id":5}]}})"));
        // 2024-04-02 grows from two orders to three by taking id 4, and 2024-03-30 becomes the
        // third day. Days are matched by their key, so a day split over two pages does not show
        // twice.
        OrderData::mergeDays(page1.ordersByDate, page2.ordersByDate);
        QCOMPARE(page1.ordersByDate.size(), size_t(3));
        QCOMPARE(page1.ordersByDate[1].second.size(), size_t(3));
        QCOMPARE(page1.ordersByDate[2].first, QStringLiteral("2024-03-30"));

        // Wrong types make the answer unreadable.
        for (const char *bad : {R"({"status":"true"})", R"({"data":{"totalPages":"2"}})", R"({"data":{"data":[]}})",
                                R"({"message":5})"}) {
            // Each text has one wrong type at a different depth: the status, the page count, the
            // day map and the message. The flag is reset for each text, and the failing text
            // itself becomes the failure message.
            bool raised = false;
            try {
                StaffOrdersResponse::fromJson(Json::parse(bad));
            } catch (const JsonTypeError &) {
                raised = true;
            }
            QVERIFY2(raised, bad);
        }
    }
};

// Runs a real UserController against the backend. Anything kept outside the controller, such as
// the registry, preferences, store context and pick targets, is global, so init(), cleanup() or
// the test itself has to put it back.
class StaffControllerTest : public QObject
{
    Q_OBJECT

    TestBackend m_backend;
    // The registry owns the controller; this is a plain pointer to it. It is valid from the put()
    // in init() until the registry is reset for the next test.
    UserController *m_users = nullptr;
    // Filled by the connection made in initTestCase(), in the order the toasts were requested.
    // Tests compare its size and entries, so it has to be emptied between steps that each expect
    // their own toast.
    QStringList m_toasts;
    QTemporaryDir m_dir;
    // Gives each run its own preferences file, prefs-1.json, prefs-2.json and so on, so nothing
    // stored by one test or data row is read by the next.
    int m_run = 0;

    // Returns the list requests the backend has recorded. Tests compare absolute counts, which
    // works because init() resets the backend first.
    Json listRequests() { return m_backend.requests(QStringLiteral("staff/getAllStaffData")); }

    // Opens the owner's session and stores both tokens. Tests that billed as somebody else call it
    // again to get back to the owner. A failed QVERIFY returns from this helper only; the caller
    // goes on with the failure recorded.
    void signIn()
    {
        const BaseResponse r = await(AuthRepo().validateOtp("Windows_test", demo::kOwnerMobile, TestBackend::devOtp()));
        QVERIFY(r.ok());
        SessionManager().saveToken(json::lenient::toString(r.data, "token"));
        SessionManager().saveRefreshToken(json::lenient::toString(r.data, "refreshToken"));
    }

    // Wraps members in the form of a list answer. The page and page count are free to choose, so a
    // test can claim further pages without having to supply them.
    Json pageOf(Json members, int page, int pages)
    {
        return Json{{"status", true}, {"message", "ok"},
                    {"data", {{"currentPage", page}, {"totalPages", pages}, {"data", std::move(members)}}}};
    }

private Q_SLOTS:
    // Runs once for the class. The locale is fixed because tests compare toasts with their English
    // wording, and the single toast connection serves all tests.
    void initTestCase()
    {
        kiravo::test::isolateHome();
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        QVERIFY(m_backend.start());
        m_backend.pointClientHere();
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) { m_toasts << t; });
    }

    // Runs before each test and each data row. The old state is dropped first, then the session is
    // opened, and the store context is in place before the controller is constructed.
    void init()
    {
        QVERIFY(m_backend.reset());
        Registry::instance().reset();
        Preferences::resetShared(m_dir.filePath(QStringLiteral("prefs-%1.json").arg(++m_run)));
        signIn();
        // Supplies the store and login data the controller would otherwise get from the
        // application. The store's number and the owner's number are the two that addStaffRules
        // expects to be refused.
        UserController::storeContext() = [] {
            StaffStoreContext c;
            c.storeId = QString::fromLatin1(demo::kStoreId);
            c.ownerId = demo::kOwnerId;
            c.storeMobile = QStringLiteral("9123456789");
            c.loginMobile = QString::fromLatin1(demo::kOwnerMobile);
            c.loginId = demo::kOwnerId;
            return c;
        };
        m_users = Registry::instance().put(std::make_unique<UserController>(), true);
        // Cleared last, so toasts raised while signing in or building the controller do not count
        // in a test.
        m_toasts.clear();
    }

    // The store context is a global hook that outlives the controller, so it is taken out after
    // each test.
    void cleanup() { UserController::storeContext() = nullptr; }

    // The list's totals are the member's own bills of the period: three bills today pass "more than 2".
    void listRequestCarriesFilters()
    {
        QCOMPARE(m_users->groupCount(), 1); // the single empty group before any load
        QCOMPARE(m_users->staffByType().front().first, QString());
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // The bills must be created under the member's own session, because the list counts the
        // orders a member made. The owner's session comes back through signIn() before the list is
        // asked for.
        const BaseResponse staff = await(AuthRepo().validateOtp("Windows_test", demo::kStaffMobile, TestBackend::devOtp()));
        SessionManager().saveToken(json::lenient::toString(staff.data, "token"));
        // Three bills of 40.0, 25.5 and 60.0 give the totals checked at the end: 3 orders and
        // 125.5.
        for (const double total : {40.0, 25.5, 60.0}) {
            const Json body = orderbodies::order({orderbodies::line(2, QStringLiteral("Salted Peanuts 200 g"), 1, total)});
            QCOMPARE(await(BaseService().postData(body, QStringLiteral("order/createOrder/new"), true)).statusCode, 200);
        }
        signIn();
        m_users->setFilterOption(4);
        m_users->setOrderMoreThenController("2");
        m_users->setOrderLessThenController("");
        m_users->setCurrentPage(1);
        // Using today as both ends of the range covers exactly the day on which the bills above
        // were made.
        QVERIFY(await(m_users->getUsersData(true, today, std::nullopt, QStringLiteral("rav"), today)));
        const Json sent = listRequests().back();
        QCOMPARE(q(sent, "storeId"), QString::fromLatin1(demo::kStoreId));
        QCOMPARE(q(sent, "page"), QStringLiteral("1"));
        QCOMPARE(q(sent, "sortingId"), QStringLiteral("4"));
        QCOMPARE(q(sent, "orderMoreThen"), QStringLiteral("2"));
        QCOMPARE(q(sent, "orderLessThen"), QString());
        QCOMPARE(q(sent, "keyword"), QStringLiteral("rav"));
        // This test sets no period anywhere, so the value is the one the controller sends by
        // itself.
        QCOMPARE(q(sent, "period"), QStringLiteral("lastMonth"));
        QCOMPARE(q(sent, "startDate"), today);
        QCOMPARE(q(sent, "endDate"), today);
        // Exactly one sort option is on.
        int enabled = 0;
        for (const QVariant &o : m_users->sortOptions())
            enabled += o.toMap().value("enable").toBool() ? 1 : 0;
        QCOMPARE(enabled, 1);
        // The demo member is listed under its type.
        QCOMPARE(m_users->staffByType().front().first, QStringLiteral("STAFF"));
        QCOMPARE(m_users->staffByType().front().second.front().id, demo::kStaffId);
        QCOMPARE(m_users->staffByType().front().second.front().totalOrders, 3.0);
        QCOMPARE(m_users->staffByType().front().second.front().totalAmount, 125.5);
    }

    // Groups appear in the order their type is first met. Page 1 brings MANAGER and STAFF; page 2
    // adds id 4 to MANAGER and opens a third group for the member without a type.
    void pagingAndGrouping()
    {
        Json page1 = Json::array({member({{"id", 1}, {"type", "MANAGER"}}), member({{"id", 2}})});
        Json noType = member({{"id", 3}});
        noType.erase("type");
        // Queued answers are used in the order they were queued, so this one serves page 1 and the
        // next one page 2.
        QVERIFY(m_backend.queueAnswer("staff/getAllStaffData", 200, pageOf(page1, 1, 2)));
        QVERIFY(m_backend.queueAnswer("staff/getAllStaffData", 200,
                                      pageOf(Json::array({noType, member({{"id", 4}, {"type", "MANAGER"}})}), 2, 2)));
        m_users->setCurrentPage(1);
        QVERIFY(await(m_users->getUsersData(true)));
        QCOMPARE(m_users->totalPages(), 2);
        m_users->loadMoreData();
        // loadMoreData() returns before the answer is in. The request count only shows that page 2
        // was asked for; the cleared flags show that its answer has been handled, so both waits
        // are needed.
        QTRY_COMPARE(listRequests().size(), size_t(2));
        QTRY_VERIFY(!m_users->isLoadingMore() && !m_users->isLoading());
        const auto &groups = m_users->staffByType();
        QCOMPARE(groups.size(), size_t(3));
        QCOMPARE(groups[0].first, QStringLiteral("MANAGER"));
        QCOMPARE(groups[0].second.size(), size_t(2)); // ids 1 and 4, in load order
        QCOMPARE(groups[0].second[1].id, 4);
        QCOMPARE(groups[2].first, QStringLiteral("UNKNOWN"));

        // Past the last page: the number moves on and nothing is asked.
        m_users->loadMoreData();
        // The page goes from 2 to 3 while the total stays 2. The short wait that follows gives an
        // unwanted request time to reach the backend before the count is checked.
        QCOMPARE(m_users->currentPage(), 3);
        QTest::qWait(100);
        QCOMPARE(listRequests().size(), size_t(2));
    }

    // Missing page keys read as page 1 of 1. An empty list gives no groups at all, unlike the
    // single empty group that exists before the first load.
    void answerWithoutPagingKeys()
    {
        QVERIFY(m_backend.queueAnswer("staff/getAllStaffData", 200,
                                      Json{{"status", true}, {"data", {{"data", Json::array()}}}}));
        m_users->setCurrentPage(1);
        QVERIFY(await(m_users->getUsersData(true)));
        QCOMPARE(m_users->currentPage(), 1);
        QCOMPARE(m_users->totalPages(), 1);
        QCOMPARE(m_users->groupCount(), 0);
    }

    // Whatever fails (a refusal, no data, an answer of the wrong form, an unreadable member), a reload or a
    // next page alike: the shown list stays whole, the flags clear, a toast in the session's language says
    // the read failed, and the next scroll asks for the failed page again.
    void failedReadsKeepTheList_data()
    {
        // Five kinds of failure, each tried as a reload and as a next page, make ten rows.
        QTest::addColumn<bool>("replacing");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("locale");
        // Only this body is sent with status 500. The other three arrive with 200, so the failure
        // has to be found in the content.
        const QByteArray down = R"({"status":false,"message":"down"})";
        const QByteArray noData = R"({"status":true,"data":null})";
        const QByteArray notObject = R"({"status":true,"data":[1,2]})";
        // Neither member can be read: the first has no totalOrders, the second has text as its id.
        // The body also claims 1 page in total, so taking over the paging before reading the
        // members would show up against the expected 3.
        const QByteArray badMember =
            R"({"status":true,"data":{"currentPage":1,"totalPages":1,"data":[{"id":9,"name":"A","type":"STAFF"},{"id":"x"}]}})";
        for (const bool replacing : {true, false}) {
            const char *how = replacing ? "reload" : "next page";
            QTest::addRow("%s, 500", how) << replacing << 500 << down << QStringLiteral("en_US");
            QTest::addRow("%s, 500, Hindi", how) << replacing << 500 << down << QStringLiteral("hi_IN");
            QTest::addRow("%s, no data", how) << replacing << 200 << noData << QStringLiteral("en_US");
            QTest::addRow("%s, not an object, Bengali", how) << replacing << 200 << notObject << QStringLiteral("bn_IN");
            QTest::addRow("%s, unreadable member", how) << replacing << 200 << badMember << QStringLiteral("en_US");
        }
    }

    void failedReadsKeepTheList()
    {
        QFETCH(bool, replacing);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, locale);
        // A good first page, 1 of 3, gives the list that has to survive: id 1 under STAFF and id 2
        // under MANAGER.
        QVERIFY(m_backend.queueAnswer("staff/getAllStaffData", 200,
                                      pageOf(Json::array({member({{"id", 1}}), member({{"id", 2}, {"type", "MANAGER"}})}), 1, 3)));
        m_users->setCurrentPage(1);
        QVERIFY(await(m_users->getUsersData(true)));
        QCOMPARE(m_users->groupCount(), 2);

        LocalString::instance().setLocale(locale);
        // Restores English even when a failed check leaves the test early; otherwise later tests
        // would compare against toasts in the wrong language.
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        const QString expected = LocalString::instance().tr(QStringLiteral("Error loading staff data"));
        // Without this check a missing translation would go unnoticed, because the expected text
        // and the toast would both fall back to the same English words.
        if (locale != QStringLiteral("en_US"))
            QVERIFY(expected != QStringLiteral("Error loading staff data"));
        QVERIFY(m_backend.queueAnswer("staff/getAllStaffData", status, Json::parse(answer.toStdString())));
        // Created after the first load, so it counts only signals caused by the failing read. None
        // may come, since the list does not change.
        QSignalSpy changed(m_users, &UserController::staffByTypeChanged);
        if (replacing)
            m_users->reloadFromFirstPage(QString());
        else
            m_users->loadMoreData();
        // Comparing the whole list demands exactly one toast, not merely that the message is among
        // them.
        QTRY_COMPARE(m_toasts, QStringList{expected});
        QTRY_VERIFY(!m_users->isLoading() && !m_users->isLoadingMore());
        QCOMPARE(listRequests().size(), size_t(2));
        QCOMPARE(q(listRequests().back(), "page"), replacing ? QStringLiteral("1") : QStringLiteral("2"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(m_users->groupCount(), 2);
        QCOMPARE(m_users->staffByType()[0].second.size(), size_t(1));
        QCOMPARE(m_users->staffByType()[0].second.front().id, 1);
        QCOMPARE(m_users->staffByType()[1].second.front().id, 2);
        QCOMPARE(m_users->staffGroups().size(), 2);
        // The page must still be 1. Had the failed next page moved it to 2, the next scroll would
        // ask for page 3 and leave a gap in the list.
        QCOMPARE(m_users->currentPage(), 1);
        QCOMPARE(m_users->totalPages(), 3);

        // The next scroll asks for page 2 (the one after the shown list) and adds it.
        QVERIFY(m_backend.queueAnswer("staff/getAllStaffData", 200, pageOf(Json::array({member({{"id", 3}})}), 2, 3)));
        m_users->loadMoreData();
        QTRY_COMPARE(listRequests().size(), size_t(3));
        QCOMPARE(q(listRequests().back(), "page"), QStringLiteral("2"));
        QTRY_COMPARE(m_users->staffByType()[0].second.size(), size_t(2));
        QCOMPARE(m_users->staffByType()[0].second.back().id, 3);
        QCOMPARE(m_users->currentPage(), 2);
        // Still only the toast of the failure: the successful retry adds none.
        QCOMPARE(m_toasts.size(), 1);
    }

    // The answers arrive in the reverse order of the searches. The controller has to keep the
    // result of the latest search, not of the latest answer.
    void olderSearchAnswerIsDropped()
    {
        // The first search answers late with "Old", the second at once with "New".
        QVERIFY(m_backend.queueAnswer("staff/getAllStaffData", 200,
                                      pageOf(Json::array({member({{"id", 1}, {"name", "Old"}})}), 1, 1), 600));
        QVERIFY(m_backend.queueAnswer("staff/getAllStaffData", 200,
                                      pageOf(Json::array({member({{"id", 2}, {"name", "New"}})}), 1, 1)));
        m_users->searchByStaffName(QStringLiteral("o"));
        // Waiting until the first request is recorded makes sure it takes the delayed answer from
        // the queue; only then may the second search start.
        QTRY_COMPARE(listRequests().size(), size_t(1));
        m_users->searchByStaffName(QStringLiteral("ol"));
        QTRY_COMPARE(listRequests().size(), size_t(2));
        // Longer than the 600 ms delay, so the old answer has come in by the time the list is
        // checked.
        QTest::qWait(900);
        QCOMPARE(m_users->staffByType().size(), size_t(1));
        QCOMPARE(m_users->staffByType().front().second.size(), size_t(1));
        QCOMPARE(m_users->staffByType().front().second.front().name, std::optional<QString>("New"));
        QVERIFY(!m_users->isLoading());
    }

    // The two refused numbers come from the store context set in init(): the store's own and the
    // one used to log in.
    void addStaffRules_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<bool>("sent");
        QTest::newRow("store's own number") << "9123456789" << false;
        QTest::newRow("signed-in owner's number") << QString::fromLatin1(demo::kOwnerMobile) << false;
        QTest::newRow("new member") << "9000000002" << true;
    }
    void addStaffRules()
    {
        QFETCH(QString, mobile);
        QFETCH(bool, sent);
        QSignalSpy closed(m_users, &UserController::formCloseRequested);
        m_users->setNameController("Meena");
        m_users->setMobileController(mobile);
        m_users->setSelectedUserType("MANAGER");
        // The defaults must come before the change to the order module, because assigning them
        // replaces the whole set of rights and would undo it.
        m_users->assignPermissionsForUserType("MANAGER");
        m_users->setModuleAll("order", false);
        QCOMPARE(await(m_users->addStaff()), sent);
        QCOMPARE(m_backend.requests("staff").size(), size_t(sent ? 1 : 0));
        // A refusal leaves the form open and sends nothing, so there is no request body to look
        // at.
        if (!sent) {
            QCOMPARE(m_toasts.value(0), QStringLiteral("You can't add your own number"));
            QCOMPARE(closed.count(), 0);
            return;
        }
        const Json body = m_backend.requests("staff").front()["body"];
        QCOMPARE(json::lenient::toString(body, "storeId"), QString::fromLatin1(demo::kStoreId));
        QCOMPARE(body["ownerId"].get<qint64>(), demo::kOwnerId);
        QCOMPARE(json::lenient::toString(body, "type"), QStringLiteral("MANAGER"));
        // An unticked module still travels, with all four flags off.
        const Json rights = Json::parse(json::lenient::toString(body, "assignedPermissions").toStdString());
        QCOMPARE(json::dumpText(rights["order"]),
                 QStringLiteral(R"({"view":false,"edit":false,"delete":false,"add":false})"));
        // After a successful add the form is asked to close once and its fields are emptied, ready
        // for the next member.
        QCOMPARE(closed.count(), 1);
        QVERIFY(m_users->nameController().isEmpty());
        QTRY_COMPARE(m_toasts.value(0), QStringLiteral("Staff added successfully"));
        // The list is reloaded and shows the new manager (the stand-in's newest staff record).
        const qint64 added = m_backend.state()["staff"].back()["id"].get<qint64>();
        QTRY_VERIFY(m_users->member("MANAGER", added).has_value());
    }

    // The type is matched with its case: "manager" gets the 30 modules of STAFF, not the 17 of
    // "MANAGER".
    void defaultRightsPerType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("modules");
        QTest::addColumn<bool>("productEdit");
        QTest::newRow("manager") << "MANAGER" << 17 << true;
        QTest::newRow("lower-case manager is staff") << "manager" << 30 << false;
        QTest::newRow("staff") << "STAFF" << 30 << false;
    }
    void defaultRightsPerType()
    {
        QFETCH(QString, type);
        QFETCH(int, modules);
        QFETCH(bool, productEdit);
        // Starting from every right ticked proves that the defaults replace the set. If they were
        // only added, the product edit flag would stay on for STAFF.
        m_users->setSelectAll(true);
        m_users->assignPermissionsForUserType(type);
        QCOMPARE(int(m_users->staffPermissionsJson().size()), modules);
        QCOMPARE(m_users->actionFlag("product", "edit"), productEdit);
        // Flags are written view, edit, delete, add.
        std::vector<std::string> order;
        for (auto &[k, v] : m_users->staffPermissionsJson()["order"].items())
            order.push_back(k);
        QCOMPARE(order, (std::vector<std::string>{"view", "edit", "delete", "add"}));
    }

    // Tells apart a module that is present with its flags off and one that is not in the map at
    // all. The two select-all rules differ on exactly that point.
    void rightsGrid()
    {
        m_users->setSelectAll(true);
        QVERIFY(m_users->selectAllTicked(true));
        m_users->setModuleAll("kot", false);
        // Unticking a module keeps its entry with all flags off, so it is still present although
        // moduleAll() says no.
        QVERIFY(m_users->hasModule("kot"));
        QVERIFY(!m_users->moduleAll("kot"));
        QVERIFY(!m_users->selectAllTicked(true)); // the editor's rule: every flag on
        QVERIFY(m_users->selectAllTicked(false)); // the form page's rule: every module present
        m_users->setActionFlag("kot", "edit", true);
        QCOMPARE(json::dumpText(m_users->staffPermissionsJson()["kot"]),
                 QStringLiteral(R"({"view":false,"edit":true,"delete":false,"add":false})"));
        m_users->setActionFlag("newModule", "add", true); // a missing entry starts all off
        QCOMPARE(json::dumpText(m_users->staffPermissionsJson()["newModule"]),
                 QStringLiteral(R"({"view":false,"edit":false,"delete":false,"add":true})"));
        // Clearing everything removes the entries themselves, unlike setModuleAll(false), which
        // leaves them with their flags off.
        m_users->setSelectAll(false);
        QCOMPARE(m_users->staffPermissionsJson().size(), size_t(0));
        // Named in words of the language, not the key cased ("Salessummary"); a module without words keeps that.
        QCOMPARE(UserController::moduleTitle("salesSummary"), QStringLiteral("Dashboard and sales summary"));
        QCOMPARE(UserController::moduleTitle("newModule"), QStringLiteral("Newmodule"));
    }

    void memberActions()
    {
        m_users->blockStaff(demo::kStaffId);
        QTRY_COMPARE(m_toasts.value(0), QStringLiteral("Staff blocked successfully"));
        // No list was loaded before, so the member can only be found after the action has loaded
        // it. Waiting for a value also makes the dereference on the next line valid.
        QTRY_VERIFY(m_users->member("STAFF", demo::kStaffId).has_value());
        QCOMPARE(m_users->member("STAFF", demo::kStaffId)->status, std::optional<QString>("BLOCKED"));
        m_toasts.clear();
        // Id 0 still raises one toast, and waiting for it shows that the call was handled before
        // the requests are checked.
        m_users->deleteStaff(0); // no member: nothing is sent
        QTRY_COMPARE(m_toasts.size(), 1);
        QVERIFY(m_backend.requests("/api/staff/0").empty());
    }

    // 2024-04-02 is split over the two pages, so merging has to give two days, with orders 2 and 1
    // under the second. Page 2 carries no sales total and must not wipe the 300.00 of page 1.
    void orderHistoryMerge()
    {
        const char *page1 = R"({"status":true,"message":"","data":{"totalItems":3,"currentPage":1,"totalPages":2,
            "totalSalesResult":"300.00","data":{"2024-04-03":[{"id":3}],"2024-04-02":[{"id":2}]}}})";
        const char *page2 = R"({"status":true,"message":"","data":{"totalItems":3,"currentPage":2,"totalPages":2,
            "data":{"2024-04-02":[{"id":1}]}}})";
        QVERIFY(m_backend.queueAnswer("staff/getOrdersByAssignStaffId", 200, Json::parse(page1)));
        QVERIFY(m_backend.queueAnswer("staff/getOrdersByAssignStaffId", 200, Json::parse(page2)));
        // Each call is awaited before the next one, so the pages are merged in order and the
        // queued answers match their requests.
        await(m_users->getUserOrderData("2024-04-30", demo::kStaffId, "today", "2024-04-01"));
        await(m_users->getUserOrderData("2024-04-30", demo::kStaffId, "today", "2024-04-01", 2));
        QCOMPARE(m_users->orderCurrentPage(), 2);
        QCOMPARE(m_users->staffOrdersByDate().size(), size_t(2));
        QCOMPARE(m_users->staffOrdersByDate()[1].second.size(), size_t(2));
        QCOMPARE(m_users->totalSalesResult(), QStringLiteral("300.00"));
        const Json sent = m_backend.requests("staff/getOrdersByAssignStaffId").back();
        QCOMPARE(q(sent, "staffId"), QString::number(demo::kStaffId));
        QCOMPARE(q(sent, "page"), QStringLiteral("2"));
        // A failed page shows the server's message and keeps the history.
        QVERIFY(m_backend.queueAnswer("staff/getOrdersByAssignStaffId", 500, Json{{"status", false}, {"message", "busy"}}));
        // A failure is not treated as an empty first page: both days stay, and both loading flags
        // are off again.
        await(m_users->getUserOrderData("", demo::kStaffId, "today", ""));
        QCOMPARE(m_toasts.last(), QStringLiteral("busy"));
        QCOMPARE(m_users->staffOrdersByDate().size(), size_t(2));
        QVERIFY(!m_users->isOrdersLoading() && !m_users->isOrdersLoadingMore());
    }

    // The history the stand-in answers is the orders the member created: a bill the member made shows
    // under its day with the period's total, the owner's bill does not.
    void orderHistoryOfTheMembersOwnBills()
    {
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // A bill made under the session of the given mobile number; the HTTP status of its answer.
        const auto bill = [&](const char *mobile, double total) {
            const BaseResponse r = await(AuthRepo().validateOtp("Windows_test", mobile, TestBackend::devOtp()));
            SessionManager().saveToken(json::lenient::toString(r.data, "token"));
            const Json body = orderbodies::order({orderbodies::line(2, QStringLiteral("Salted Peanuts 200 g"), 1, total)});
            return await(BaseService().postData(body, QStringLiteral("order/createOrder/new"), true)).statusCode;
        };
        QCOMPARE(bill(demo::kStaffMobile, 45.5), 200);
        QCOMPARE(bill(demo::kOwnerMobile, 80), 200);
        signIn();
        await(m_users->getUserOrderData(today, demo::kStaffId, QStringLiteral("today"), today));
        // Only the member's 45.5 is counted, written with two decimals. With the owner's 80
        // included it would read 125.50.
        QCOMPARE(m_users->totalSalesResult(), QStringLiteral("45.50"));
        QCOMPARE(m_users->staffOrdersByDate().size(), size_t(1));
        QCOMPARE(m_users->staffOrdersByDate()[0].first, today);
        QCOMPARE(m_users->staffOrdersByDate()[0].second.size(), size_t(1));
        QVERIFY(m_toasts.isEmpty());
    }

    // The picker hands the member to the sale, or assigns it to a table and finishes after that.
    void picker()
    {
        // Stands in for the running sale. The hooks below hold references to these locals, so the
        // shared targets must be replaced before the test ends.
        struct Sale
        {
            QString field, name;
            qint64 id = 0;
        } sale;
        QVariant assignedTable;
        qint64 assignedStaff = 0;
        StaffPickTargets &t = UserController::pickTargets();
        // pickTargets() gives a reference to shared state, so the application's own hooks are
        // copied before they are overwritten and put back for the last part.
        const StaffPickTargets production = t;
        QVERIFY(m_users->saleStaffId().isNull());
        // Id 0 stands for no staff member here and becomes an empty optional.
        t.saleStaffId = [&sale]() -> std::optional<qint64> { return sale.id ? std::optional<qint64>(sale.id) : std::nullopt; };
        t.setSaleStaff = [&sale](const QString &field, qint64 id, const QString &name) { sale = {field, name, id}; };
        // The delay shows whether the picker really waits for the assignment. The coroutine uses
        // the lambda's captures after the sleep, so this hook must not be replaced while it is
        // still running.
        t.assignTable = [&](const QVariant &table, qint64 staffId) -> QCoro::Task<> {
            co_await Clock::sleep(20);
            assignedTable = table;
            assignedStaff = staffId;
        };
        QSignalSpy picked(m_users, &UserController::staffPicked);
        const QVariantMap ravi{{"id", 12}, {"name", "Ravi"}, {"mobile", "9000000001"}};

        m_users->pickStaff(ravi, false);
        QCOMPARE(picked.count(), 1);
        // The field shows the name followed directly by the number in brackets, while the sale
        // gets the bare name separately.
        QCOMPARE(sale.field, QStringLiteral("Ravi(9000000001)"));
        QCOMPARE(sale.id, 12);
        QCOMPARE(sale.name, QStringLiteral("Ravi"));
        QCOMPARE(m_users->saleStaffId(), QVariant::fromValue(qint64(12)));

        m_users->pickStaff(ravi, true, QVariantMap{{"id", 4}});
        QCOMPARE(picked.count(), 1); // not before the assignment is done
        // The second signal comes only after the hook has finished, so the assigned values can be
        // read from here on and the targets may be cleared below.
        QTRY_COMPARE(picked.count(), 2);
        QCOMPARE(assignedStaff, 12);
        QCOMPARE(assignedTable.toMap().value("id").toInt(), 4);
        QCOMPARE(sale.id, 12);

        // A member without name or mobile; no sale feature: the picker still closes.
        QCOMPARE(UserController::staffFieldText({{"id", 3}}), QStringLiteral("()"));
        // Empties every hook at once. Picking must cope with unset targets and still send its
        // signal.
        t = {};
        m_users->pickStaff(ravi, false);
        QCOMPARE(picked.count(), 3);

        // The application's wiring: the picked member becomes the running sale's staff member.
        t = production;
        // The cart goes into the registry after the real hooks are back, so the pick reaches its
        // payment through the application's wiring and not through the local sale.
        auto *cart = Registry::instance().put(std::make_unique<CartController>());
        m_users->pickStaff(ravi, false);
        QCOMPARE(picked.count(), 4);
        QCOMPARE(cart->payment()->staffNameController(), QStringLiteral("Ravi(9000000001)"));
        QCOMPARE(cart->payment()->assignedStaffId(), qint64(12));
        QCOMPARE(cart->payment()->assignedStaffName(), QStringLiteral("Ravi"));
        QCOMPARE(m_users->saleStaffId(), QVariant::fromValue(qint64(12)));
        // The cart is taken out again so that no running sale is left behind in the registry.
        Registry::instance().remove<CartController>();
    }
};

KIRAVO_TEST_MAIN(QGuiApplication, StaffRecordsTest, StaffControllerTest)
#include "tst_staff.moc"
