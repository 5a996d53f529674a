// The HSN and GST look-up: local table first, then the session list and the server; paging; stale replies.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "catalog/HSNController.h"
#include "catalog/HsnGstLocalStore.h"
#include "core/KeyedRecordModel.h"
#include "core/Preferences.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

namespace {
// Waits for the coroutine to finish and hands back its value, so the line after a run() call sees
// the finished state.
template <class T> T run(QCoro::Task<T> task)
{
    return kiravo::test::await(std::move(task));
}

// The store database's two tables, in memory.
class FakeLocalStore : public HsnGstLocalStore
{
public:
    QList<LocalGstRate> rates;
    QList<Json> codes; // {"hsnCode", "hsnDescription"}
    QList<Json> savedRates;
    QList<Json> savedCodes;
    int countCalls = 0;
    bool failReads = false;

    // Prefix match on hsnCode, in the order of the codes list. Both the count and the page query
    // use it, so they agree on which rows match. An entry needs a text hsnCode, because get throws
    // on another type.
    QList<Json> matching(const QString &text) const
    {
        QList<Json> out;
        for (const Json &c : codes)
            if (QString::fromStdString(c["hsnCode"].get<std::string>()).startsWith(text))
                out.append(c);
        return out;
    }

    QCoro::Task<QList<LocalGstRate>> getAllGstRates() override
    {
        // The body is a coroutine, so the exception is kept in the task and surfaces where the
        // task is awaited, as a failing database read would.
        if (failReads)
            throw std::runtime_error("disk I/O error");
        co_return rates;
    }
    QCoro::Task<> saveGstRatesFromApi(QList<Json> list) override
    {
        savedRates += list;
        co_return;
    }
    QCoro::Task<int> searchLocalCount(QString text) override
    {
        // Counted before the failure check, so a failing read counts too. Tests compare this
        // number to see whether a search went back to the local table.
        ++countCalls;
        if (failReads)
            throw std::runtime_error("disk I/O error");
        co_return int(matching(text).size());
    }
    QCoro::Task<QList<Json>> searchLocal(QString text, int limit, int offset) override
    {
        // mid() shortens the last page and gives an empty list past the end: of 45 matches, offset
        // 40 with limit 20 yields 5 rows and offset 60 yields none.
        co_return matching(text).mid(offset, limit);
    }
    QCoro::Task<> saveHsnFromApi(QList<Json> items) override
    {
        savedCodes += items;
        co_return;
    }
};

// Makes n codes from the prefix and a two-digit index: n = 45 with "99" gives "9900" to "9944".
// From index 100 on the codes grow by a digit.
QList<Json> localCodes(int n, const char *prefix = "99")
{
    QList<Json> out;
    for (int i = 0; i < n; ++i) {
        Json c = Json::object();
        c["hsnCode"] = QString("%1%2").arg(prefix).arg(i, 2, 10, QChar('0')).toStdString();
        c["hsnDescription"] = nullptr;
        out.append(c);
    }
    return out;
}

// The reply shape the server uses. The data key is present even without a payload, and then holds
// null.
Json envelope(bool status, const char *message, Json data = nullptr)
{
    Json j = Json::object();
    j["status"] = status;
    j["message"] = message;
    j["data"] = std::move(data);
    return j;
}

QString codeAt(const QVariantList &list, int i)
{
    return list.at(i).toMap().value("hsnCode").toString();
}
} // namespace

class HsnControllerTest : public QObject
{
    Q_OBJECT

    TestBackend backend;
    QTemporaryDir files;
    std::shared_ptr<FakeLocalStore> local;
    // Read through the check installed in init(), so a test can change it midway and the
    // controller's next check sees the new value.
    bool offline = false;
    std::unique_ptr<HSNController> c;

    // The open flag is captured by value, while local is looked up through this when the provider
    // runs. A closed database is a provider that returns null, not a missing provider.
    void useDatabase(bool open)
    {
        HsnGstLocalStore::setProvider(
            [this, open]() -> std::shared_ptr<HsnGstLocalStore> { return open ? local : nullptr; });
    }

    // Runs the event loop until both flags are down; the replies can arrive only while it runs.
    // Two flags are checked because the first page and the later pages report their loading
    // separately.
    void settle() { QTRY_VERIFY(!c->isLoading() && !c->isLoadingMore()); }

private slots:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
    }

    // Runs before each test. The backend, preferences, local store and controller all start fresh,
    // and the store and its provider are in place before the controller is built and started.
    void init()
    {
        QVERIFY(backend.reset());
        // The file is named after the test function, so a GST list or other value stored by one
        // function is not read by another.
        Preferences::resetShared(files.filePath(QString("prefs-%1.json").arg(QTest::currentTestFunction())));
        Json body = Json::object();
        body["mobile"] = demo::kOwnerMobile;
        body["otp"] = TestBackend::devOtp().toStdString();
        body["deviceToken"] = "Windows_test";
        // Signs in through the real OTP route, so the token saved for the later requests is one
        // the backend issued itself.
        const HttpResponse login = run(BaseService().postData(body, QStringLiteral("auth/validateOtp"), false));
        QVERIFY(SessionManager().saveToken(QString::fromStdString(login.body()["data"]["token"].get<std::string>())));
        local = std::make_shared<FakeLocalStore>();
        offline = false;
        useDatabase(true);
        c = std::make_unique<HSNController>();
        c->setOfflineCheck([this]() -> QCoro::Task<bool> { co_return offline; });
        c->onInit();
    }

    // The controller goes first, while its provider still works. The provider is static and its
    // lambda holds this, so it is cleared rather than left behind after the test.
    void cleanup()
    {
        c.reset();
        HsnGstLocalStore::setProvider({});
    }

    // 45 matches at 20 a page make three pages of 20, 20 and 5 rows, all answered by the local
    // table without a request.
    void localPagesUntilTheLast()
    {
        local->codes = localCodes(45);
        run(c->searchHSN(QString("99")));
        QCOMPARE(c->hsnList().size(), 20);
        QCOMPARE(c->totalPages(), 3);
        // The list shown is a keyed model: the next page appends its rows after those shown.
        auto *rows = c->property("hsnList").value<KeyedRecordModel *>();
        QVERIFY(rows);
        QCOMPARE(rows->rowCount(), 20);
        // The spies are attached after the first page is shown, so they record just what the next
        // page does to the model.
        QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved), inserted(rows, &QAbstractItemModel::rowsInserted),
            reset(rows, &QAbstractItemModel::modelReset);
        c->loadNextPage("99");
        QTRY_COMPARE(c->hsnList().size(), 40);
        QCOMPARE(rows->rowCount(), 40);
        QVERIFY(removed.isEmpty() && reset.isEmpty());
        QCOMPARE(inserted.size(), 1);
        // The second argument of rowsInserted is the first new row: 20 means the page was appended
        // behind rows 0 to 19.
        QCOMPARE(inserted.first().at(1).toInt(), 20);
        QCOMPARE(rows->get(39).value("hsnCode").toString(), codeAt(c->hsnList(), 39));
        c->loadNextPage("99");
        QTRY_COMPARE(c->hsnList().size(), 45);
        settle();
        // The third page is the last, so another loadNextPage must leave the page number and the
        // count of local queries as they were.
        const int calls = local->countCalls;
        c->loadNextPage("99");
        QCOMPARE(c->currentPage(), 3);
        QCOMPARE(local->countCalls, calls);
        QCOMPARE(codeAt(c->hsnList(), 44), QString("9944"));
        QCOMPARE(backend.requests("hsn").size(), 0u);
    }

    // The database is open but has no match. The server answers instead, and its rows are also
    // written to the local store, as many as are shown.
    void serverWhenNothingLocal()
    {
        c->getAllHSN("09");
        settle();
        QVERIFY(c->hsnList().size() > 0);
        QCOMPARE(c->totalPages(), 1);
        QCOMPARE(c->lastQuery(), QString("09"));
        QCOMPARE(local->savedCodes.size(), c->hsnList().size());
        QCOMPARE(QString::fromStdString(backend.requests("hsn")[0]["query"]["ch"].get<std::string>()), QString("09"));
    }

    // 30 matches at 20 a page fill two local pages, the second with 10 rows. Page 3 would start at
    // offset 40, past the 30 matches, so the request goes to the server with that same page
    // number.
    void localThenServerByOffset()
    {
        local->codes = localCodes(30, "09");
        c->setPageSize(20);
        run(c->searchHSN(QString("09")));
        QCOMPARE(c->totalPages(), 2);
        c->loadNextPage("09");
        settle();
        QCOMPARE(c->hsnList().size(), 30);
        QCOMPARE(backend.requests("hsn").size(), 0u);
        // Page 3 lies beyond the local matches: the server is asked.
        c->setCurrentPage(3);
        run(c->searchHSN(QString("09")));
        settle();
        QCOMPARE(backend.requests("hsn").size(), 1u);
        QCOMPARE(QString::fromStdString(backend.requests("hsn")[0]["query"]["page"].get<std::string>()), QString("3"));
    }

    // A search for the same text on the same page does not query again: the rows stay and the
    // loading flag is down.
    void repeatedSearchOnlyClearsFlags()
    {
        local->codes = localCodes(5);
        run(c->searchHSN(QString("99")));
        const int calls = local->countCalls;
        run(c->searchHSN(QString("99")));
        QCOMPARE(local->countCalls, calls);
        QCOMPARE(c->hsnList().size(), 5);
        QVERIFY(!c->isLoading());
    }

    // With neither a database nor a connection the search must still finish and lower both flags,
    // or the screen would stay in its loading state.
    void offlineWithoutDatabase()
    {
        useDatabase(false);
        offline = true;
        run(c->searchHSN(QString("09")));
        QCOMPARE(c->hsnList().size(), 0);
        QVERIFY(!c->isLoading());
        QVERIFY(!c->isLoadingMore());
    }

    // Exactly 20 matches fill one page, so page 2 goes to the server, which answers 500. The
    // fallback finds no rows at offset 20, keeps the 20 shown and still records page 2 as loaded.
    void serverFailureFallsBackToLocal()
    {
        local->codes = localCodes(20, "09");
        run(c->searchHSN(QString("09")));
        QCOMPARE(c->totalPages(), 1);
        QVERIFY(backend.queueAnswer("hsn", 500, envelope(false, "down")));
        c->setCurrentPage(2);
        run(c->searchHSN(QString("09")));
        settle();
        QCOMPARE(c->hsnList().size(), 20); // the local page 2 is empty and nothing is lost
        QCOMPARE(c->lastLoadedPage(), 2);
    }

    // An exception from the local table counts as having no local rows, both for codes and for
    // rates, so the server is asked and nothing reaches the caller.
    void unreadableLocalTableFallsThrough()
    {
        local->failReads = true;
        c->getAllHSN("09");
        settle();
        QVERIFY(c->hsnList().size() > 0);
        run(c->getAllGST());
        QCOMPARE(c->gstList().size(), 5);
    }

    // The database is closed so that both searches go to the server, where the first one's answer
    // is held back until after the second has been shown.
    void staleReplyIsDropped()
    {
        useDatabase(false);
        QVERIFY(backend.queueAnswer(
            "hsn", 200, envelope(true, "old", Json::parse("{\"data\":[{\"hsnCode\":\"0000\"}],\"totalPages\":1}")),
            600));
        c->getAllHSN("00");
        // The second search waits until the first request has arrived; otherwise the delayed
        // answer could be handed to the wrong one.
        QTRY_COMPARE(backend.requests("hsn").size(), 1u);
        c->getAllHSN("0902");
        settle();
        QCOMPARE(c->hsnList().size(), 1);
        QCOMPARE(codeAt(c->hsnList(), 0), QString("0902"));
        // Longer than the 600 ms delay, so the old reply has had its chance to overwrite the list
        // before the checks are repeated.
        QTest::qWait(800);
        QCOMPARE(c->hsnList().size(), 1);
        QCOMPARE(codeAt(c->hsnList(), 0), QString("0902"));
        QCOMPARE(c->lastQuery(), QString("0902"));
    }

    void gstFromLocalRows()
    {
        // The second number of a row is the rate; its name is made from it with one decimal, so 5
        // becomes "5.0%".
        local->rates = {{11, 5}, {12, 12}, {13, 18}};
        run(c->getAllGST());
        const QList<GSTValueModel> list = c->gstList();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].gst_name, std::optional<QString>("5.0%"));
        QCOMPARE(list[2].gst_name, std::optional<QString>("18.0%"));
        QCOMPARE(list[1].id, std::optional<QString>("12"));
        QCOMPARE(list[1].gst_value, std::optional<double>(12));
        local->rates.clear();
        run(c->getAllGST());
        QCOMPARE(c->gstList().size(), 3); // kept: loaded once
        QCOMPARE(backend.requests("gst").size(), 0u);
    }

    void gstFromServerIsStored()
    {
        run(c->getAllGST());
        QCOMPARE(c->gstList().size(), 5);
        QCOMPARE(c->gstList()[3].gst_value, std::optional<double>(18));
        QCOMPARE(local->savedRates.size(), 5);
        // The argument true forces a reload past the list already loaded. The fake keeps saved
        // rates apart from the rates it reads, so offline there is no source left and the list
        // ends empty.
        offline = true;
        run(c->getAllGST(true));
        QCOMPARE(c->gstList().size(), 0);
    }

    // Without a database, the list stored as JSON text in the preferences is enough, and the
    // server is not asked.
    void gstFromTheSession()
    {
        useDatabase(false);
        Preferences::shared().setString("GST_VALUE_LIST", "[{\"gst_name\":\"GST 3%\",\"gst_value\":3,\"id\":\"9\"}]");
        run(c->getAllGST());
        QCOMPARE(c->gstList().size(), 1);
        QCOMPARE(c->gstList()[0].gst_value, std::optional<double>(3));
        QCOMPARE(backend.requests("gst").size(), 0u);
    }
};

KIRAVO_TEST_MAIN(QCoreApplication, HsnControllerTest)
#include "tst_hsncontroller.moc"
