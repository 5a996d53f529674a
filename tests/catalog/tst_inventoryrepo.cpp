// The inventory and batch REST repositories against the stand-in backend: request paths, bodies and
// queries, the debounced product list with its cancellation, the replays, and each failure conduct.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "catalog/BatchRepo.h"
#include "catalog/InventoryRepo.h"
#include "tables/TableRepo.h"
#include "catalog/StockHistory.h"
#include "core/Clock.h"
#include "core/Preferences.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/NetworkErrors.h"
#include "net/SessionManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

namespace {
// Waits for the task and returns its value. With a FakeClock installed, a debounced call has to be
// created and the clock advanced before it is passed here, since nothing moves that clock during
// the wait.
template <class T> T run(QCoro::Task<T> task)
{
    return kiravo::test::await(std::move(task));
}

// The failure a task raised, when it raised one.
template <class T> std::optional<RequestFailure> raised(QCoro::Task<T> task)
{
    // Only HttpError is turned into a value. Another exception type passes through to the test,
    // and an empty result means the task completed normally.
    try {
        kiravo::test::await(std::move(task));
    } catch (const HttpError &e) {
        return e.failure();
    }
    return std::nullopt;
}

// Gives a string without its quotes and anything else as JSON text, so false and "false" both read
// as "false". Checks that must tell a number or boolean from text compare Json values directly
// instead.
QString text(const Json &v)
{
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v);
}

// Lists the keys in the object's own iteration order, and QStringList comparison respects order,
// so these checks fix the sequence of the keys as well as the set. A value that is not an object
// gives an empty list.
QStringList keys(const Json &obj)
{
    QStringList out;
    if (obj.is_object())
        for (auto it = obj.begin(); it != obj.end(); ++it)
            out.append(QString::fromStdString(it.key()));
    return out;
}

// The server's usual reply shape. Without a payload the data key is still there and holds null,
// which is how the tests get a successful reply that carries nothing.
Json envelope(bool status, const char *message, Json data = nullptr)
{
    Json j = Json::object();
    j["status"] = status;
    j["message"] = message;
    j["data"] = std::move(data);
    return j;
}

// Points the client at a loopback port where nothing listens, for the duration of a scope.
struct Unreachable
{
    explicit Unreachable(const TestBackend &b) : backend(b)
    {
        ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:9/"));
    }
    // Restoring in the destructor also covers a test that returns early from a failed check, so
    // the next test finds the client pointed at the backend again.
    ~Unreachable() { backend.pointClientHere(); }
    // Held by reference, so the backend must outlive the scope; here it is a member of the test
    // object.
    const TestBackend &backend;
};
} // namespace

class InventoryRepoTest : public QObject
{
    Q_OBJECT

    TestBackend backend;
    QTemporaryDir files;
    // One repository serves all the tests. What could carry over between them, such as the static
    // store provider and the clock, is put back in init() and cleanup().
    InventoryRepo repo;
    TableRepo tableRepo; // the table requests, moved out of the catalogue's repository

    // Walks the recorded requests from the newest back and returns the first with the wanted
    // method; a null method accepts whichever came last. When nothing matches the result is a null
    // Json, so a check on its contents fails rather than reading an older request.
    Json lastRequest(const QString &path, const char *method = nullptr)
    {
        const Json all = backend.requests(path);
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (!method || (*it)["method"] == method)
                return *it;
        return Json();
    }

    // Adds the comparison itself, which is 1 for a matching method and 0 otherwise.
    int count(const QString &path, const char *method)
    {
        int n = 0;
        for (const Json &r : backend.requests(path))
            n += r["method"] == method;
        return n;
    }

    // Creates the file in the temporary directory, replacing one of the same name. The QFile
    // closes as the function returns, so the content is on disk before the caller hands the path
    // to the repository.
    QString writeFile(const QString &name)
    {
        QFile f(files.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("\x89PNG fake image");
        return f.fileName();
    }

private slots:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
    }

    // Runs before each test and each data row, so every row starts from the same backend state, a
    // signed-in session and a selected store. Tests may therefore delete products or clear the
    // store without putting them back.
    void init()
    {
        QVERIFY(backend.reset());
        Preferences::resetShared(files.filePath(QString("prefs-%1.json").arg(QTest::currentTestFunction())));
        SessionManager session;
        QVERIFY(session.saveToken(TestBackend::signInToken()));
        QVERIFY(session.setSelectedStoreId(demo::kStoreId));
        // The provider is static and outlives a test. An empty one makes the repository fall back
        // to the store saved in the session just above.
        InventoryRepo::setSelectedStoreIdProvider({});
    }

    // The fake clocks are locals of the tests. This runs even after a failed check has left a test
    // early, so the installed pointer does not outlast the clock it points to.
    void cleanup() { Clock::install(nullptr); }

    // --- product list ---------------------------------------------------------------------------

    void productListPagesTheDemoCatalogue()
    {
        // No fake clock is installed in this test, so the list's one-second debounce passes in
        // real time on both calls.
        const ProductResponse first = run(repo.getProductList(demo::kStoreId, 1, 50));
        QVERIFY(first.ok());
        QVERIFY(first.data->totalItems.value() >= 300);
        QCOMPARE(first.data->data->size(), 50);
        QCOMPARE(first.data->data->first().name, std::optional<QString>("Masala Chai"));
        QCOMPARE(first.data->data->first().variantsValue().size(), 2);
        QCOMPARE(first.data->data->first().unitModel->unit_name, std::optional<QString>("PCS"));
        // Asks for the page number the first reply named as the last; it must hold rows, which
        // shows that totalPages and the actual pages agree.
        const ProductResponse last = run(repo.getProductList(demo::kStoreId, first.data->totalPages.value(), 50));
        QVERIFY(last.ok());
        QVERIFY(!last.data->data->isEmpty());
        const Json q = lastRequest("product", "GET")["query"];
        // Absent filters are left out of the query.
        QCOMPARE(keys(q), (QStringList{"date", "isForce", "page", "pageSize", "selectedMenu", "storeId"}));
        QCOMPARE(text(q["isForce"]), QString("false"));
        QCOMPARE(text(q["selectedMenu"]), QString("0"));
    }

    void everyDemoProductReads()
    {
        // The fake clock spares the test a real second of debounce for each page.
        FakeClock clock;
        Clock::install(&clock);
        qint64 read = 0;
        // -1 stands for a total not yet known, so the loop is entered once before the first reply
        // supplies the real number.
        qint64 total = -1;
        for (int page = 1; total < 0 || read < total; ++page) {
            // The call is made first so that its timer is pending when the clock moves. Awaiting
            // it before the advance would wait on a clock that nobody moves.
            auto call = repo.getProductList(demo::kStoreId, page, 100);
            clock.advance(1000);
            const ProductResponse r = run(std::move(call));
            QVERIFY2(r.ok(), qPrintable(r.message.value_or("")));
            total = r.data->totalItems.value();
            // An empty page before the total is reached would leave read unchanged and the loop
            // without an end; the check leaves the test instead.
            QVERIFY(!r.data->data->isEmpty());
            read += r.data->data->size();
        }
        // Equality also catches pages that overlap or return more rows than the server announced.
        QCOMPARE(read, total);
    }

    // The three calls start at 0, 300 and 600 ms on the fake clock, so their seconds would end at
    // 1000, 1300 and 1600. Only the last may lead to a request.
    void productListDebouncesAndSupersedes()
    {
        FakeClock clock;
        Clock::install(&clock);
        auto first = repo.getProductList(demo::kStoreId, 1, 20, {.keyWord = QString("a")});
        clock.advance(300);
        auto second = repo.getProductList(demo::kStoreId, 1, 20, {.keyWord = QString("ab")});
        clock.advance(300);
        ProductListOptions last;
        last.keyWord = QString("Chai");
        last.isForce = true;
        last.selectedMenu = 2;
        auto third = repo.getProductList(demo::kStoreId, 1, 20, last);
        // This brings the clock to 1599: past the moments at which the first two calls would have
        // gone out, and one short of the third's. A count of zero therefore proves both the
        // superseding and the full wait.
        clock.advance(999);
        QCOMPARE(count("product", "GET"), 0);
        // The superseded calls complete at once, as cancelled.
        QVERIFY(run(std::move(first)).cancelled);
        QVERIFY(run(std::move(second)).cancelled);
        // At 1600 the third call's second is over and its request goes out.
        clock.advance(1);
        const ProductResponse answer = run(std::move(third));
        QVERIFY(answer.ok());
        QVERIFY(!answer.cancelled);
        QCOMPARE(count("product", "GET"), 1);
        // The options come from the last call alone: its keyword, its force flag and its menu,
        // with nothing merged from the superseded ones.
        const Json q = lastRequest("product", "GET")["query"];
        QCOMPARE(text(q["keyword"]), QString("Chai"));
        QCOMPARE(text(q["isForce"]), QString("true"));
        QCOMPARE(text(q["selectedMenu"]), QString("2"));
        QVERIFY2(!answer.data->data->isEmpty(), qPrintable(json::dumpText(lastRequest("product", "GET")["query"])));
        QCOMPARE(answer.data->data->first().name, std::optional<QString>("Masala Chai"));
    }

    void productListAbortsTheRequestInFlight()
    {
        FakeClock clock;
        Clock::install(&clock);
        // The answer is held back so that the first request is still open when the second call
        // arrives.
        QVERIFY(backend.queueAnswer("product", 200, envelope(true, "slow", Json::object()), 3000, "GET"));
        auto slow = repo.getProductList(demo::kStoreId, 1, 20);
        clock.advance(1000);
        // Advancing the clock releases the request, but it travels over a real connection, so the
        // test polls until the backend has seen it. Starting the second call sooner could
        // supersede the first before it was in flight.
        QTRY_COMPARE(count("product", "GET"), 1);
        auto fresh = repo.getProductList(demo::kStoreId, 2, 20);
        QVERIFY(run(std::move(slow)).cancelled);
        clock.advance(1000);
        const ProductResponse answer = run(std::move(fresh));
        QVERIFY(answer.ok());
        // Page 2 in the reply shows that the answer belongs to the newer call and not to the
        // delayed one.
        QCOMPARE(answer.data->currentPage, std::optional<qint64>(2));
    }

    // A pull page goes out at once, without the list's debounce: a newer pull page supersedes the one in
    // flight and cancelPullPage ends it, while a screen's list load beside them still waits its second.
    void pullPageGoesAtOnceAndStaysCancellable()
    {
        FakeClock clock;
        Clock::install(&clock);
        ProductListOptions pull;
        pull.isForce = true;
        pull.pullPage = true;
        // The delay is far longer than the test needs, so this pull page cannot finish by itself
        // and can end only by being superseded.
        QVERIFY(backend.queueAnswer("product", 200, envelope(true, "slow", Json::object()), 20000, "GET"));
        // The debounced list call is started at fake time 0 and stays pending while the pull pages
        // come and go. The clock does not move until they are done.
        auto list = repo.getProductList(demo::kStoreId, 1, 20, {.keyWord = QString("Chai")});
        auto older = repo.getProductList(demo::kStoreId, 1, 100, pull);
        // The request appears though the clock has not been advanced, which is what shows that a
        // pull page skips the debounce.
        QTRY_COMPARE(count("product", "GET"), 1);
        QCOMPARE(text(lastRequest("product", "GET")["query"]["pageSize"]), QString("100"));
        // A second delayed answer is needed for the newer page, which must still be in flight when
        // cancelPullPage is called.
        QVERIFY(backend.queueAnswer("product", 200, envelope(true, "slow", Json::object()), 20000, "GET"));
        auto newer = repo.getProductList(demo::kStoreId, 2, 100, pull);
        QVERIFY(run(std::move(older)).cancelled);
        QTRY_COMPARE(count("product", "GET"), 2);
        QCOMPARE(text(lastRequest("product", "GET")["query"]["page"]), QString("2"));
        InventoryRepo::cancelPullPage();
        QVERIFY(run(std::move(newer)).cancelled);

        // 999 ms after the list call began nothing more has gone out; the next millisecond
        // completes its second. Neither the superseding nor the cancelling of the pull pages has
        // touched it.
        clock.advance(999);
        QCOMPARE(count("product", "GET"), 2);
        clock.advance(1);
        const ProductResponse answer = run(std::move(list));
        QVERIFY(answer.ok());
        QCOMPARE(count("product", "GET"), 3);
        QCOMPARE(text(lastRequest("product", "GET")["query"]["keyword"]), QString("Chai"));
    }

    void productListFailures()
    {
        FakeClock clock;
        Clock::install(&clock);
        // A refusal by the server must arrive as a failure with the server's own message and with
        // cancelled unset, so a caller can tell it from a call that was superseded.
        QVERIFY(backend.queueAnswer("product", 500, envelope(false, "Database down"), 0, "GET"));
        auto refused = repo.getProductList(demo::kStoreId, 1, 20);
        clock.advance(1000);
        const ProductResponse r = run(std::move(refused));
        QVERIFY(!r.ok());
        QVERIFY(!r.cancelled);
        QCOMPARE(r.message, std::optional<QString>("Database down"));
        // A reply that is not a product page still completes the call.
        QVERIFY(backend.queueAnswer("product", 200, envelope(true, "odd", Json::array({1, 2})), 0, "GET"));
        auto odd = repo.getProductList(demo::kStoreId, 1, 20);
        clock.advance(1000);
        // The envelope says true, but its data is a list where a page object is expected, so the
        // result is not ok and the call does not hang or throw.
        QVERIFY(!run(std::move(odd)).ok());
    }

    // --- single products ---------------------------------------------------------------------

    void productByIdReplyChecks_data()
    {
        // The message column holds the start of the expected text, since the parse failure
        // continues with the parser's own details.
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("message");
        // The blanks before the doctype matter: the page has to be recognised as HTML even when
        // the reply does not begin with it.
        QTest::newRow("html page") << QByteArray("   <!DOCTYPE html><html></html>")
                                   << "Server returned an error page. Please check your connection and try again.";
        QTest::newRow("plain text") << QByteArray("maintenance") << "Invalid response format from server";
        QTest::newRow("json list") << QByteArray("[1,2]") << "Failed to parse server response: ";
    }
    void productByIdReplyChecks()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, message);
        // The raw answer bypasses the envelope and carries status 200, so the failure must come
        // from inspecting the body and not from the HTTP status.
        QVERIFY(backend.queueRawAnswer("product/getProductById/5", 200, raw));
        const BaseResponse r = run(repo.getProductById(5));
        QVERIFY(!r.ok());
        QVERIFY2(r.message.value_or("").startsWith(message), qPrintable(r.message.value_or("<none>")));
    }

    void productByIdReadsTheProduct()
    {
        const BaseResponse r = run(repo.getProductById(4));
        QVERIFY(r.ok());
        QCOMPARE(Product::fromJson(r.data).name, std::optional<QString>("Basmati Rice"));
        // An id the server does not know gives the server's own message rather than one made by
        // the client.
        QCOMPARE(run(repo.getProductById(99999)).message, std::optional<QString>("Product not found"));
    }

    void addProductJsonAndMultipart()
    {
        Product p;
        p.storeId = QString(demo::kStoreId);
        p.name = QString("Jaggery 1 kg");
        p.price = 80;
        p.productCategoryId = 4;
        p.unitId = QString("1");
        p.storeId = QString(demo::kStoreId);
        // An empty image path selects the plain JSON request, in which values keep their types.
        const BaseResponse plain = run(repo.addProduct(p, QString()));
        QVERIFY2(plain.ok(), qPrintable(plain.message.value_or("")));
        QCOMPARE(Product::fromJson(plain.data).name, p.name);
        Json sent = lastRequest("product", "POST");
        QVERIFY(text(sent["headers"]["content-type"]).startsWith("application/json"));
        QCOMPARE(sent["body"]["name"], Json("Jaggery 1 kg"));

        // A file path switches the same call to multipart. Form fields are text, so the price 80
        // arrives as "80.0", and the image arrives as a file part with its name.
        const BaseResponse withImage = run(repo.addProduct(p, writeFile("jaggery.png")));
        QVERIFY(withImage.ok());
        sent = lastRequest("product", "POST");
        QVERIFY(text(sent["headers"]["content-type"]).startsWith("multipart/form-data"));
        QCOMPARE(sent["body"]["productImage"]["filename"], Json("jaggery.png"));
        QCOMPARE(sent["body"]["price"], Json("80.0"));
    }

    // Most rows answer 200, and several even say status true, yet each must end as a failure. A
    // reply counts as success only when its data is a readable product.
    void addProductReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("message");
        // With no data the server's message is passed on as the reason; the next row shows the
        // built-in text used when there is no message either.
        QTest::newRow("true without data") << 200 << QByteArray("{\"status\":true,\"message\":\"Saved?\"}") << "Saved?";
        QTest::newRow("true, no data, no message") << 200 << QByteArray("{\"status\":true}") << "Failed to add product";
        QTest::newRow("data not a map") << 200 << QByteArray("{\"status\":true,\"data\":[1]}")
                                        << "Invalid product data format";
        // The id is text where a number is expected, so the data is a map but the product cannot
        // be read from it. The expected text is again just a beginning.
        QTest::newRow("unreadable product")
            << 200 << QByteArray("{\"status\":true,\"data\":{\"id\":\"x\"}}") << "Error parsing product data: ";
        QTest::newRow("body not a map") << 200 << QByteArray("[1]")
                                        << "Invalid response format: expected Map, got List";
        QTest::newRow("refused") << 422 << QByteArray("{\"status\":false,\"message\":\"Duplicate barcode\"}")
                                 << "Duplicate barcode";
    }
    void addProductReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, raw);
        QFETCH(QString, message);
        // Queued for POST on the product path, so the prepared reply goes to the creation this
        // test sends.
        QVERIFY(backend.queueRawAnswer("product", status, raw, 0, "POST"));
        Product p;
        p.storeId = QString(demo::kStoreId);
        p.name = QString("X");
        const BaseResponse r = run(repo.addProduct(p, QString()));
        QVERIFY(!r.ok());
        QVERIFY2(r.message.value_or("").startsWith(message), qPrintable(r.message.value_or("<none>")));
    }

    void editProductSendsTheImageOnlyAsFile()
    {
        Product p = Product::fromJson(run(repo.getProductById(2)).data);
        p.price = 42;
        // The product already carries an image address. The first edit replaces it with a file and
        // the second has no file, which shows what is sent in each case.
        p.productImage = "http://old/image.png";
        BaseResponse r = run(repo.editProduct(p, writeFile("new.png")));
        QVERIFY2(r.ok(), qPrintable(r.message.value_or("")));
        Json sent = lastRequest("product/2", "PUT");
        // An object here is the uploaded file part. The old address must not travel beside it
        // under either spelling of the key.
        QVERIFY(sent["body"]["productImage"].is_object());
        QVERIFY(!sent["body"].contains("product_image"));
        QCOMPARE(Product::fromJson(r.data).price, std::optional<double>(42));
        r = run(repo.editProduct(p, QString()));
        QVERIFY(r.ok());
        // Without a new file the existing address is sent back as text, so the edit does not drop
        // the product's image.
        QCOMPARE(lastRequest("product/2", "PUT")["body"]["productImage"], Json("http://old/image.png"));
        // A refusal of the multipart request is a failed envelope, not a product read from the error.
        QVERIFY(backend.queueAnswer("product/2", 400, envelope(false, "Bad unit"), 0, "PUT"));
        r = run(repo.editProduct(p, QString()));
        QVERIFY(!r.ok());
        QCOMPARE(r.message, std::optional<QString>("Bad unit"));
    }

    void simpleProductWrites()
    {
        QVERIFY(run(repo.changeFavoriteById(2, true)).ok());
        // The whole body is compared, so an additional field in this small request would be
        // noticed too.
        QCOMPARE(lastRequest("product/changeFav/2", "PUT")["body"], Json::parse("{\"isFavorite\":true}"));
        QVERIFY(run(repo.changeProductSortOrder(2, 7)).ok());
        QCOMPARE(lastRequest("product/changeSortOrder/2", "PUT")["body"]["sortOrder"], Json(7));
        QVERIFY(run(repo.updateStockStatus(true, 2)).ok());
        QCOMPARE(lastRequest("product/changeOutOfStock/2", "POST")["body"]["isOutOfStock"], Json(true));
        const BaseResponse byIds = run(repo.getProductByIdList({2, 4}));
        QVERIFY(byIds.ok());
        QCOMPARE(byIds.data.size(), 2u);
        // The ids are passed as numbers and sent as text under the key with brackets. The backend
        // must have understood that form, since two products came back.
        QCOMPARE(lastRequest("product/getProductsByIds", "POST")["body"]["ids[]"], Json::parse("[\"2\",\"4\"]"));
        Product p = Product::fromJson(run(repo.getProductById(4)).data);
        p.wantToManageStock = false;
        const BaseResponse stock = run(repo.editProductWantToManageStock(p));
        QVERIFY(stock.ok());
        // This edit sends the flag as the text "false" and not as a JSON boolean, unlike the
        // favourite and out-of-stock requests above.
        QCOMPARE(lastRequest("product/4", "PUT")["body"]["wantToManageStock"], Json("false"));
        QVERIFY(run(repo.deleteProduct(p)).ok());
        // The deletion comes last because product 4 is read and edited earlier in this test;
        // afterwards the lookup has to fail.
        QCOMPARE(run(repo.getProductById(4)).status, std::optional<bool>(false));
    }

    void variants()
    {
        Variants v;
        v.name = QString("1 kg");
        v.productId = 2;
        v.price = 150;
        BaseResponse r = run(repo.addVariant(v));
        QVERIFY2(r.ok(), qPrintable(r.message.value_or("")));
        // The flag was not set on the variant, so it is left out of the request instead of being
        // sent as null or as a default.
        QVERIFY(!lastRequest("variant", "POST")["body"].contains("wantToManageStock"));
        // The variant is replaced by the one from the reply, because the edit and the deletion
        // below need the id the server gave it.
        v = Variants::fromJson(r.data);
        v.price = 155;
        r = run(repo.editVariant(v));
        QVERIFY(r.ok());
        QCOMPARE(Variants::fromJson(r.data).price, std::optional<double>(155));
        QVERIFY(run(repo.deleteVariant(v)).ok());
        // Deleting the same variant again gives 404, for which the client reports its own status
        // text.
        QCOMPARE(run(repo.deleteVariant(v)).message, std::optional<QString>("Request failed with status code 404"));
    }

    // Both rows queue the same server message. For 409 it is kept behind the prefix "Conflict: ",
    // while for 404 it is replaced by the text built from the status code.
    void conflictTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("409 with message") << 409 << "Conflict: Edited on another device";
        QTest::newRow("404 uses own text") << 404 << "Request failed with status code 404";
    }
    void conflictTexts()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QVERIFY(backend.queueAnswer("product/3", status, envelope(false, "Edited on another device"), 0, "DELETE"));
        QCOMPARE(run(repo.deleteProductById(3)).message, std::optional<QString>(message));
        // The edit by payload has to report the same texts as the deletion, so the same answer is
        // queued again for PUT.
        QVERIFY(backend.queueAnswer("product/3", status, envelope(false, "Edited on another device"), 0, "PUT"));
        Json payload = Json::object();
        payload["name"] = "Milk";
        QCOMPARE(run(repo.editProductWithPayload(3, payload)).message, std::optional<QString>(message));
    }

    // --- replays -----------------------------------------------------------------------------

    void addReplayPreparesThePayload()
    {
        // The prepared upload reply names one stored path, which must take the place of the one
        // gallery file that exists on disk.
        Json uploaded = Json::array();
        uploaded.push_back(Json::object({{"path", "uploads/gallery/one.png"}}));
        QVERIFY(backend.queueAnswer("uploadFiles", 200, envelope(true, "ok", uploaded)));
        const QString existing = writeFile("one.png");
        Json payload = Json::object();
        // A negative id was given while offline. It means nothing to the server, so it has to be
        // gone from the creation request.
        payload["id"] = -3;
        payload["name"] = "Offline Biscuits";
        payload["price"] = 30;
        payload["storeId"] = demo::kStoreId;
        payload["_productImagePath"] = writeFile("main.png").toStdString();
        // Five entries become three: the empty one and the missing local file are dropped, the web
        // address and the Windows path stay as they are, and the existing file is uploaded and
        // replaced by its server path. The order of those kept does not change.
        payload["additionalImages[]"] =
            Json::array({"", "https://cdn.example/a.png", existing.toStdString(),
                         "file://" + files.filePath("missing.png").toStdString(), "C:\\photos\\b.png"});
        // A copy to compare with afterwards. A replay may fail and be tried again, so the
        // preparation has to work on its own copy of the payload.
        const Json queued = payload;
        const BaseResponse r = run(repo.addProductWithPayload(payload));
        QVERIFY2(r.ok(), qPrintable(r.message.value_or("")));
        QCOMPARE(payload, queued); // the queued map is untouched
        QCOMPARE(Product::fromJson(r.data).name, std::optional<QString>("Offline Biscuits"));
        const Json sent = lastRequest("product", "POST");
        QVERIFY(!sent["body"].contains("id"));
        QVERIFY(!sent["body"].contains("_productImagePath"));
        // The path under _productImagePath has turned into a file part named productImage, and the
        // helper key itself is not sent.
        QCOMPARE(sent["body"]["productImage"]["filename"], Json("main.png"));
        // In the multipart body the gallery is one text field holding a JSON list, so it is parsed
        // before its entries can be compared.
        const Json gallery = Json::parse(sent["body"]["additionalImages[]"].get<std::string>());
        QCOMPARE(gallery.size(), 3u);
        QCOMPARE(gallery[0], Json("https://cdn.example/a.png"));
        // Only the end is compared, because a base address may stand in front of the stored path.
        QVERIFY(text(gallery[1]).endsWith("uploads/gallery/one.png"));
        QCOMPARE(gallery[2], Json("C:\\photos\\b.png"));
        QCOMPARE(count("uploadFiles", "POST"), 1);
    }

    void replayIds()
    {
        // A text id is not a negative number, so the rule that strips offline ids does not apply
        // to it.
        Json textId = Json::object();
        textId["id"] = "tmp-1";
        textId["name"] = "Text id";
        textId["storeId"] = demo::kStoreId;
        // Sent as queued; the server takes no id on a creation and refuses it.
        QVERIFY(backend.expectViolations());
        QCOMPARE(run(repo.addProductWithPayload(textId)).httpStatus, std::optional<int>(422));
        // Switched off again at once, so the tolerance covers that one creation and not the edits
        // that follow.
        QVERIFY(backend.expectViolations(false));
        QCOMPARE(lastRequest("product", "POST")["body"]["id"], Json("tmp-1"));
        Json edit = Json::object();
        edit["id"] = 2;
        edit["name"] = "Peanuts";
        edit["storeId"] = demo::kStoreId;
        // An empty image path means there is no file to attach; the key must still be removed
        // before sending.
        edit["_productImagePath"] = "";
        QVERIFY(run(repo.editProductWithPayload(2, edit)).ok());
        const Json sent = lastRequest("product/2", "PUT");
        // The positive id of an edit stays in the body, in contrast to the negative one of the new
        // variant below.
        QCOMPARE(sent["body"]["id"], Json(2));
        QVERIFY(!sent["body"].contains("_productImagePath"));
        Json variant = Json::object();
        variant["id"] = -4;
        variant["productId"] = 2;
        variant["name"] = "Jumbo";
        const BaseResponse added = run(repo.addVariantWithPayload(variant));
        QVERIFY(added.ok());
        QVERIFY(!lastRequest("variant", "POST")["body"].contains("id"));
        QCOMPARE(Variants::fromJson(added.data).name, std::optional<QString>("Jumbo"));
    }

    // --- failure conducts --------------------------------------------------------------------

    void connectionErrorsReachTheOfflinePath()
    {
        // Lasts until the end of the function, so both groups of calls below run without a
        // connection.
        Unreachable away(backend);
        Product p;
        p.storeId = QString(demo::kStoreId);
        p.id = 2;
        p.name = QString("Peanuts");
        Variants v;
        v.id = 201;
        // False when the task raised nothing, so an operation that swallowed the failure into an
        // envelope fails the check just as one that raised another kind of error does.
        auto networkRaised = [](std::optional<RequestFailure> f) { return f && isNetworkError(*f); };
        // These writes must raise the network failure instead of returning it, because a caller
        // takes its offline path on that exception. An operation that began to return a failed
        // envelope would look like a refusal by the server.
        QVERIFY(networkRaised(raised(repo.addProduct(p, QString()))));
        QVERIFY(networkRaised(raised(repo.editProduct(p, QString()))));
        QVERIFY(networkRaised(raised(repo.deleteProduct(p))));
        QVERIFY(networkRaised(raised(repo.deleteProductById(2))));
        QVERIFY(networkRaised(raised(repo.addVariant(v))));
        QVERIFY(networkRaised(raised(repo.editVariant(v))));
        QVERIFY(networkRaised(raised(repo.deleteVariant(v))));
        // Even an empty payload gets as far as the connection: the replays do not reject it
        // beforehand.
        QVERIFY(networkRaised(raised(repo.addProductWithPayload(Json::object()))));
        QVERIFY(networkRaised(raised(repo.editProductWithPayload(2, Json::object()))));
        QVERIFY(networkRaised(raised(repo.addVariantWithPayload(Json::object()))));
        QVERIFY(networkRaised(raised(repo.editVariantWithPayload(2, Json::object()))));
        ProductCategory category;
        category.storeId = QString(demo::kStoreId);
        QVERIFY(networkRaised(raised(repo.addProductCategory(category))));
        QVERIFY(networkRaised(raised(repo.editCategory(1, "x"))));
        QVERIFY(networkRaised(raised(repo.deleteCategory(1))));
        QVERIFY(networkRaised(raised(repo.addUnit("Box", "12", demo::kStoreId, "", ""))));
        // The others turn it into a failed envelope with the failure's own text.
        const QList<BaseResponse> refused{run(repo.changeFavoriteById(2, true)),
                                          run(repo.updateStockStatus(true, 2)),
                                          run(repo.updateUnit("1", "", std::nullopt, "KG", "1")),
                                          run(repo.deleteUnit("1")),
                                          run(repo.getAllPriceCategory()),
                                          run(repo.enableDisablePriceCategory("1", false)),
                                          run(repo.getUnitList("s")),
                                          run(repo.bulkDeleteProduct({1}, false)),
                                          run(repo.getLowStockProduct()),
                                          run(tableRepo.createTable(Json::object()))};
        for (const BaseResponse &r : refused) {
            // A failed envelope has status false, not an unset one, and its text starts with the
            // kind of failure.
            QCOMPARE(r.status, std::optional<bool>(false));
            QVERIFY2(r.message.value_or("").startsWith("Connection error"), qPrintable(r.message.value_or("<none>")));
        }
        // The table calls put an empty list in data on failure, so code that walks the list needs
        // no check for null.
        QCOMPARE(run(tableRepo.createTable(Json::object())).data, Json::array());
        QCOMPARE(run(tableRepo.getStoreTables()).message, QString("Connection error: Connection refused"));
        QCOMPARE(run(repo.getProductById(2)).message, std::optional<QString>("Connection error: Connection refused"));
    }

    void unreadableReplies()
    {
        // A list arrives where an envelope is expected. This call catches the problem and reports
        // it as a failure with some text.
        QVERIFY(backend.queueRawAnswer("unit/store", 200, "[1]"));
        const BaseResponse units = run(repo.getUnitList(demo::kStoreId));
        QVERIFY(!units.ok());
        QVERIFY(!units.message.value_or("").isEmpty());
        // requests-only operations let a reply that cannot be read reach the caller.
        QVERIFY(backend.queueRawAnswer("gst", 200, "[1]"));
        // The same reply to the GST request comes out as an exception, so a caller of getAllGST
        // has to be ready for one.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, run(repo.getAllGST()));
    }

    // --- categories, units, price categories, GST, HSN ---------------------------------------

    void categories()
    {
        // Called without arguments, so the query checked below shows the defaults: page 1 with 300
        // entries, menu 0 and the selected store.
        const ProductCategoryResponse list = run(repo.getProductCategory());
        QVERIFY(list.ok());
        QVERIFY(list.data->data->size() >= 12);
        const Json q = lastRequest("productCategory", "GET")["query"];
        QCOMPARE(text(q["page"]), QString("1"));
        QCOMPARE(text(q["pageSize"]), QString("300"));
        QCOMPARE(text(q["selectedMenu"]), QString("0"));
        QCOMPARE(text(q["storeId"]), QString(demo::kStoreId));
        ProductCategory c;
        c.storeId = QString(demo::kStoreId);
        c.name = QString("Sweets");
        c.storeId = QString(demo::kStoreId);
        const BaseResponse added = run(repo.addProductCategory(c));
        QVERIFY(added.ok());
        // The id comes from the creation's reply and is then used for the edit and the deletion.
        // value() throws if the server returned none.
        const qint64 id = ProductCategory::fromJson(added.data).id.value();
        QVERIFY(run(repo.editCategory(id, "Mithai")).ok());
        // The edit sends the name alone, so the category's other fields are not part of the
        // request.
        QCOMPARE(lastRequest(QString("productCategory/%1").arg(id), "PUT")["body"],
                 Json::parse("{\"name\":\"Mithai\"}"));
        QVERIFY(run(repo.deleteCategory(id)).ok());
    }

    void units()
    {
        BaseResponse r = run(repo.getUnitList(demo::kStoreId));
        QVERIFY(r.ok());
        QVERIFY(r.data.size() >= 6);
        QCOMPARE(text(lastRequest("unit/store", "GET")["query"]["pageSize"]), QString("100"));
        r = run(repo.addUnit("Crate", "24", demo::kStoreId, "", ""));
        QVERIFY(r.ok());
        // The two empty arguments add no keys to the body: an empty optional field is left out and
        // not sent as empty text.
        QCOMPARE(keys(lastRequest("unit", "POST")["body"]), (QStringList{"unit_name", "unit", "storeId"}));
        const QString id = UnitModel::fromJson(r.data).id.value();
        // The third argument is optional text, and here it is present but empty, so category is
        // sent as "". The empty base unit before it is left out.
        QVERIFY(run(repo.updateUnit(id, "", QString(), "Crate", "20")).ok());
        Json body = lastRequest("unit/" + id, "PUT")["body"];
        QCOMPARE(body["category"], Json(""));
        QVERIFY(!body.contains("base_unit_id"));
        // With nullopt the category key disappears altogether. Present-but-empty and absent are
        // thus two different requests, and a caller must choose between them on purpose.
        QVERIFY(run(repo.updateUnit(id, "3", std::nullopt, "Crate", "20")).ok());
        body = lastRequest("unit/" + id, "PUT")["body"];
        QVERIFY(!body.contains("category"));
        QCOMPARE(body["base_unit_id"], Json("3"));
        QVERIFY(run(repo.deleteUnit(id)).ok());

        // An empty variant id is left out of the query, which then asks about the product alone.
        QVERIFY(run(repo.getUnitCompatible(demo::kStoreId, "2", QString())).ok());
        QVERIFY(!lastRequest("unit/compatible", "GET")["query"].contains("variantId"));
        // The blanks around the unit names are trimmed before sending, and the whole quantity 2
        // goes out as "2.0". Two KG come back as 2000 GM.
        r = run(repo.getUnitConvert(" KG ", "GM ", 2));
        QVERIFY2(r.ok(), qPrintable(r.message.value_or("")));
        const Json q = lastRequest("unit/convert", "GET")["query"];
        QCOMPARE(text(q["quantity"]), QString("2.0"));
        QCOMPARE(text(q["fromUnit"]), QString("KG"));
        QCOMPARE(text(q["toUnit"]), QString("GM"));
        QCOMPARE(r.data["result"], Json(2000));
    }

    void priceCategories()
    {
        BaseResponse r = run(repo.getAllPriceCategory());
        QVERIFY(r.ok());
        QCOMPARE(text(lastRequest("additionalPriceCategory/getall", "GET")["query"]["storeId"]),
                 QString(demo::kStoreId));
        r = run(repo.addPriceCategory("Hotel buyers", "Horeca"));
        QVERIFY(r.ok());
        // The key is spelled "discription" on the wire. It has to stay that way on the client,
        // because the server reads the field under this name.
        QCOMPARE(lastRequest("additionalPriceCategory/add", "POST")["body"]["discription"], Json("Hotel buyers"));
        PriceCategory p = PriceCategory::fromJson(r.data);
        QVERIFY(p.isActive());
        // Switching a category off is an edit of its status: false is sent as the text "INACTIVE"
        // to the same route as a rename.
        QVERIFY(run(repo.enableDisablePriceCategory(QString::number(*p.id), false)).ok());
        QCOMPARE(lastRequest("additionalPriceCategory/edit", "PUT")["body"]["status"], Json("INACTIVE"));
        p.name = QString("HoReCa");
        QVERIFY(run(repo.editPriceCategory(p)).ok());
        QVERIFY(lastRequest("additionalPriceCategory/edit", "PUT")["body"].contains("discription"));
        QVERIFY(run(repo.deletePriceCategory(*p.id)).ok());
        // This deletion carries its id and store in the query and has no body.
        const Json del = lastRequest("additionalPriceCategory/delete", "DELETE");
        QCOMPARE(del["body"], Json());
        QCOMPARE(text(del["query"]["id"]), QString::number(*p.id));
        QCOMPARE(text(del["query"]["storeId"]), QString(demo::kStoreId));
        // An id with query characters stays one value.
        InventoryRepo::setSelectedStoreIdProvider([] { return std::optional<QString>("a&id=1"); });
        run(repo.deletePriceCategory(2));
        // Without encoding, the ampersand would end the store value at "a" and add a second id
        // parameter to a deletion. The backend must see the whole text as one value.
        QCOMPARE(text(lastRequest("additionalPriceCategory/delete", "DELETE")["query"]["storeId"]), QString("a&id=1"));
    }

    void gstAndHsn()
    {
        const BaseResponse gst = run(repo.getAllGST());
        QVERIFY(gst.ok());
        // The fourth entry of the server's list is the 18 percent rate.
        QCOMPARE(GSTValueModel::fromJson(gst.data[3]).gst_value, std::optional<double>(18));

        QList<BaseResponse> answers;
        // This search reports through a callback rather than a returned task. The list is captured
        // by reference, so it has to live until the answer has come, which the polling below
        // ensures.
        repo.searchHsn("09", 1, 5, [&](const BaseResponse &r) { answers.append(r); });
        QTRY_COMPARE(answers.size(), 1);
        QVERIFY(answers[0].ok());
        QCOMPARE(answers[0].data["data"].size(), 5u);
        // The reply holds 5 entries of a larger result, so at least a second page must be
        // announced.
        QVERIFY(answers[0].data["totalPages"].get<int>() >= 2);
        QCOMPARE(text(lastRequest("hsn", "GET")["query"]["ch"]), QString("09"));

        // From here to the end of the function the client has no connection; the search must still
        // call back, with a failed envelope.
        Unreachable away(backend);
        answers.clear();
        repo.searchHsn("09", 1, 5, [&](const BaseResponse &r) { answers.append(r); });
        QTRY_COMPARE(answers.size(), 1);
        QCOMPARE(answers[0].status, std::optional<bool>(false));
        // Gives a second callback time to arrive, so the check after it proves that the failure
        // was reported exactly once.
        QTest::qWait(100);
        QCOMPARE(answers.size(), 1);
    }

    // --- stock, bulk operations, spreadsheet, tables -----------------------------------------

    void stockValue_data()
    {
        // The sign of the quantity turns into the type and the amount is sent without it: -5 goes
        // out as 5 with REMOVE, and zero counts as ADD.
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("sent");
        QTest::addColumn<QString>("type");
        QTest::newRow("remove") << -5.0 << 5.0 << "REMOVE";
        QTest::newRow("add") << 5.0 << 5.0 << "ADD";
        QTest::newRow("zero") << 0.0 << 0.0 << "ADD";
    }
    void stockValue()
    {
        QFETCH(double, quantity);
        QFETCH(double, sent);
        QFETCH(QString, type);
        const BaseResponse r = run(repo.updateStockValue(2, QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)), quantity));
        QVERIFY2(r.ok(), qPrintable(r.message.value_or("")));
        const Json body = lastRequest("stock", "POST")["body"];
        QCOMPARE(keys(body), (QStringList{"stockCount", "storeId", "productId", "stockAddedOn", "type"}));
        QCOMPARE(body["stockCount"].get<double>(), sent);
        QCOMPARE(text(body["type"]), type);
        // The time is sent in 24-hour form with leading zeros and a blank between date and time,
        // so 14:07:09 keeps its seconds.
        QCOMPARE(text(body["stockAddedOn"]), QString("2026-03-05 14:07:09"));
        // Product 2 starts each row with a stock of 60, so the three rows end at 55, 65 and 60.
        QCOMPARE(r.data["currentStockCount"].get<double>(), 60 + quantity);
    }

    void stockWithVariantAndBatchAndHistory()
    {
        Json batch = Json::object();
        // The batch part is merged into the request body, so its keys, batchData and type, appear
        // at the top level there.
        batch["batchData"] = Json::object({{"enableBatchTracking", true}, {"batchId", 4}});
        batch["type"] = "ADD";
        // A quantity of -2 would by itself give REMOVE. The type in the batch part has to win over
        // it, which is why the two are set against each other here.
        QVERIFY(run(repo.updateStockValue(1, QDateTime::currentDateTime(), -2, 101, batch)).ok());
        const Json body = lastRequest("stock", "POST")["body"];
        QCOMPARE(body["variantId"], Json(101));
        QCOMPARE(body["batchData"]["batchId"], Json(4));
        QCOMPARE(body["type"], Json("ADD")); // an entry of the batch part replaces the body's
        StockHistoryQuery q;
        q.productId = 1;
        q.period = "today";
        q.startDate = QString("2026-01-01");
        const BaseResponse history = run(repo.getStockHistory(q));
        QVERIFY(history.ok());
        // The filters that were not set, such as the variant, are absent from the query.
        QCOMPARE(keys(lastRequest("stock/getStockHistoryByProductIdVariantId", "GET")["query"]),
                 (QStringList{"page", "pageSize", "period", "productId", "startDate"}));
        // The first row is the movement just sent, so the variant and the amount can be checked
        // against that request; the amount is the unsigned 2.
        const StockHistoryItem row = StockHistoryItem::fromJson(history.data["data"][0]);
        QCOMPARE(row.product.name, QString("Masala Chai"));
        QCOMPARE(row.variant->id, qint64(101));
        QCOMPARE(row.stockCount, 2.0);
    }

    void bulkOperations()
    {
        QVERIFY(run(repo.bulkUpdateOrResetStock(true, {1, 2}, 10, "change", true)).ok());
        Json body = lastRequest("product/bulkUpdateOrResetStock", "POST")["body"];
        // With select-all the given ids are left out, and isSelectAll alone tells the server which
        // products are meant. With false, further down, the list is sent.
        QVERIFY(!body.contains("productIds"));
        QCOMPARE(keys(body),
                 (QStringList{"stockValue", "type", "stockAddedOn", "isSelectAll", "wantToManageStock", "storeId"}));
        // The bulk route takes the date in another form than the single stock update: day, short
        // month name, year and 12-hour time, for example "05 Mar 2026 02:07 PM".
        QVERIFY2(QRegularExpression("^\\d{2} [A-Z][a-z]{2} \\d{4} \\d{2}:\\d{2} (AM|PM)$")
                     .match(text(body["stockAddedOn"]))
                     .hasMatch(),
                 qPrintable(text(body["stockAddedOn"])));
        QVERIFY(run(repo.bulkUpdateOrResetStock(false, {2}, 10, "change", true)).ok());
        QCOMPARE(lastRequest("product/bulkUpdateOrResetStock", "POST")["body"]["productIds"], Json::array({2}));
        // Without a selected store nothing is sent: the deletion fails with the reason.
        InventoryRepo::setSelectedStoreIdProvider([] { return std::optional<QString>(); });
        // The count is taken before the call and compared after it, which shows that the refusal
        // happened on the client and not on the server.
        const size_t sent = backend.requests("product/bulkDeleteProduct").size();
        const BaseResponse unsent = run(repo.bulkDeleteProduct({2, 5}, false));
        QVERIFY(!unsent.ok());
        QCOMPARE(unsent.message.value_or(QString()), QStringLiteral("Please select a store to continue"));
        QCOMPARE(backend.requests("product/bulkDeleteProduct").size(), sent);
        // Without a provider the store saved in the session by init() applies again, as the
        // storeId of the next request shows.
        InventoryRepo::setSelectedStoreIdProvider({});
        QVERIFY(run(repo.bulkDeleteProduct({2, 5}, false)).ok());
        body = lastRequest("product/bulkDeleteProduct", "POST")["body"];
        QCOMPARE(body["storeId"], Json(demo::kStoreId));
        QCOMPARE(body["productIds"], Json::array({2, 5}));
        InventoryRepo::setSelectedStoreIdProvider({});
        QVERIFY(run(repo.bulkDeleteProduct({2, 5}, false)).ok());
        // The server has really removed product 5, so the request had an effect and was not merely
        // accepted.
        QCOMPARE(run(repo.getProductById(5)).status, std::optional<bool>(false));
        Json bulk = Json::object();
        bulk["items"] = Json::array({Json::object({{"productId", 6}, {"stockCount", 3}})});
        QVERIFY(run(repo.updateBulkStockValue(bulk)).ok());
        QVERIFY(run(repo.getLowStockProduct()).ok());
        // The stand-in reads the workbook and refuses these bytes; the request's form is what is checked here.
        QVERIFY(!run(repo.uploadInventory(writeFile("stock.xlsx"), demo::kStoreId)).ok());
        // The upload is refused, but the request was recorded, so its store field and the name of
        // the file part can still be checked.
        const Json upload = lastRequest("bulkupload", "POST")["body"];
        QCOMPARE(upload["storeId"], Json(demo::kStoreId));
        QCOMPARE(upload["file"]["filename"], Json("stock.xlsx"));
    }

    void tables()
    {
        BulkTableResponse list = run(tableRepo.getStoreTables());
        QVERIFY(list.status);
        QCOMPARE(list.data.size(), 8);
        // With no category given the query is an empty object, not one with an empty filter; the
        // next call adds the single filter.
        QCOMPARE(lastRequest(QString("tables/getAll/") + demo::kStoreId, "GET")["query"], Json::object());
        list = run(tableRepo.getStoreTables(QString("1")));
        QCOMPARE(text(lastRequest(QString("tables/getAll/") + demo::kStoreId, "GET")["query"]["tableCategoryId"]),
                 QString("1"));
        // The count decides how many tables are made: 2 here, and the edit, assign, merge and
        // delete calls below work on these two and not on the demo tables.
        const BulkTableResponse made = run(tableRepo.createTableByCount(2, Json("1"))); // a category id is text
        QVERIFY(made.status);
        QCOMPARE(made.data.size(), 2);
        Json edit = Json::object();
        edit["storeId"] = demo::kStoreId;
        edit["tableCapacity"] = 6;
        QVERIFY(run(tableRepo.editTable(made.data[0], edit)).ok());
        QVERIFY(run(tableRepo.assignTable(made.data[0], Json::object({{"storeId", demo::kStoreId}, {"staffId", 1}}))).ok());
        QVERIFY(run(tableRepo.mergeTables(made.data[0].id.value(), demo::kStoreId,
                                     Json::array({*made.data[0].id, *made.data[1].id}))).ok());
        // The first argument is null and therefore left out of the body, so just the store and the
        // main table are sent.
        QVERIFY(run(tableRepo.unmergeTables(nullptr, made.data[0].id.value(), demo::kStoreId)).ok());
        QCOMPARE(keys(lastRequest("tables/unmerge", "POST")["body"]), (QStringList{"storeId", "mainTableId"}));
        QVERIFY(run(tableRepo.deleteTable(made.data[1])).ok());
        // The second deletion fails because the table is already gone, and its data is an empty
        // list, as in the connection failures.
        QCOMPARE(run(tableRepo.deleteTable(made.data[1])).data, Json::array());
    }

    // --- batches -----------------------------------------------------------------------------

    void batches()
    {
        BatchRepo batches;
        NewBatch b;
        b.productId = 2;
        b.initialQuantity = 12;
        // A batch number that is present but empty is treated as not given, so its key is left out
        // of the request.
        b.batchNumber = QString();
        b.expiryDate = QDateTime(QDate(2026, 12, 31), QTime(0, 0));
        BaseResponse created = run(batches.createBatch(b));
        QVERIFY2(created.ok(), qPrintable(created.message.value_or("")));
        const Json body = lastRequest("batch/create", "POST")["body"];
        QVERIFY(!body.contains("batchNumber"));
        // The expiry is sent as a plain date; the time of day in the QDateTime is dropped.
        QCOMPARE(body["expiryDate"], Json("2026-12-31"));
        QCOMPARE(body["storeId"], Json(demo::kStoreId));
        const Batch batch = Batch::fromJson(created.data);
        const BatchResponse list = run(batches.getBatchesByProduct(2));
        QVERIFY(list.status);
        QCOMPARE(list.data->size(), 1);
        // By default the list leaves out batches that are used up; the new one is listed because
        // it holds 12.
        QCOMPARE(text(lastRequest("batch/byProduct", "GET")["query"]["includeEmpty"]), QString("false"));
        const BaseResponse history = run(batches.getBatchHistory(*batch.id));
        QVERIFY(history.ok());
        QCOMPARE(history.data.size(), 1u);
        QVERIFY(run(batches.getExpiringBatches()).status);
        // Called without an argument, it asks for the batches expiring within 30 days.
        QCOMPARE(text(lastRequest("batch/expiring", "GET")["query"]["days"]), QString("30"));

        QVERIFY(backend.queueAnswer("batch/byProduct", 404, envelope(false, "No route")));
        // A 404 on this route is taken to mean that the server has no batch tracking, and the user
        // gets that text in place of the server's message.
        QCOMPARE(run(batches.getBatchesByProduct(2)).message,
                 std::optional<QString>("Batch tracking feature not available yet"));
        // Status true with null data: the message must come through even though there is no batch
        // to read.
        QVERIFY(backend.queueAnswer("batch/create", 200, envelope(true, "Queued")));
        QCOMPARE(run(batches.createBatch(b)).message, std::optional<QString>("Queued"));

        // Clears the selected store for the rest of the test. init() selects it again before the
        // next one.
        QVERIFY(SessionManager().setSelectedStoreId(QString()));
        // Counts the requests on all paths, so that the calls without a store can be shown to send
        // nothing whatever their route.
        const int sent = int(backend.requests().size());
        const BatchResponse none = run(batches.getBatchesByProduct(2));
        QCOMPARE(none.message, std::optional<QString>("Store ID not found"));
        // The list is present and empty rather than absent, so a caller can read it without
        // checking first.
        QCOMPARE(none.data->size(), 0);
        QCOMPARE(run(batches.getExpiringBatches()).message, std::optional<QString>("Store ID not found"));
        QCOMPARE(run(batches.createBatch(b)).message, std::optional<QString>("Store ID not found"));
        QCOMPARE(int(backend.requests().size()), sent);
        // The history is looked up by batch id alone and needs no store, so this call does go out:
        // exactly one request more.
        run(batches.getBatchHistory(*batch.id));
        QCOMPARE(int(backend.requests().size()), sent + 1);
    }
};

KIRAVO_TEST_MAIN(QCoreApplication, InventoryRepoTest)
#include "tst_inventoryrepo.moc"
