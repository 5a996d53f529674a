// The batch controller against the stand-in: a plain batch load appends each batch once after a refresh; the
// transfer controller offers a transfer's decision to its sending side only (the GRN dispute controller's tests
// are in tests/milk/grn/tst_grndispute.cpp).

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "milk/grn/Grn.h"
#include "milk/stock/MilkBatchController.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/stock/MilkStock.h"
#include "milk/stock/TransferController.h"
#include "milk/core/UserAccess.h"
#include "core/PagedListModel.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using kiravo::test::TestBackend;
using kiravo::test::await;
namespace demo = kiravo::test::demo;

namespace {

TestBackend &backend()
{
    static TestBackend b;
    return b;
}

void signIn(const char *mobile, const QString &store = QString::fromLatin1(demo::kStoreId))
{
    Registry &r = Registry::instance();
    if (!r.isRegistered<BaseService>())
        r.lazyPut<BaseService>([] { return new BaseService; });
    SessionManager session;
    session.saveToken(TestBackend::signInToken(QString::fromLatin1(mobile)));
    session.setSelectedStoreId(store);
    // The controllers read the user's milk access record.
    r.remove<UserAccessController>(true);
    auto *access = r.put(std::make_unique<UserAccessController>(), true);
    QTest::qWait(20);
    (void)QTest::qWaitFor([access] { return !access->isLoading(); }, 10000);
}

std::shared_ptr<MilkDistributionRepo> repo() { return std::make_shared<MilkDistributionRepo>(); }

Json batch(int id, const char *number)
{
    return Json{{"id", id}, {"productId", 3}, {"productName", "Toned Milk"}, {"variantId", 302}, {"variant", Json{{"id", 302}, {"name", "1 l"}}},
                {"productionDate", "2026-03-01"}, {"expiryDate", "2026-03-04"}, {"initialQuantity", 50}, {"availableQuantity", 40},
                {"unit", "LITER"}, {"batchNumber", number}, {"status", "AVAILABLE"}};
}

Json listReply(const Json &rows) { return Json{{"status", true}, {"message", "Success"}, {"data", Json{{"data", rows}}}}; }

QStringList idsOf(milk::MilkBatchController &c)
{
    QStringList out;
    for (const Json &r : c.list()->rows())
        out << json::textForm(r.value("id", Json()));
    return out;
}

} // namespace

class BatchLoadTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend().start());
        backend().pointClientHere();
    }
    void init()
    {
        QVERIFY(backend().reset());
        signIn(demo::kOwnerMobile);
    }

    // A refresh replaces the list; a plain load after it appends only the batches not listed yet, in the
    // server's order, and takes the variant's name from its nested record.
    void aPlainLoadAppendsEachBatchOnce()
    {
        milk::MilkBatchController c(repo());
        const QString path = QStringLiteral("/api/distribution/batches");
        QVERIFY(backend().queueAnswer(path, 200, listReply(Json::array({batch(1, "A"), batch(2, "B")})), 0, QStringLiteral("GET")));
        await(c.getBatches(true));
        QCOMPARE(idsOf(c), (QStringList{"1", "2"}));
        QVERIFY(backend().queueAnswer(path, 200, listReply(Json::array({batch(2, "B"), batch(3, "C")})), 0, QStringLiteral("GET")));
        await(c.getBatches());
        QCOMPARE(idsOf(c), (QStringList{"1", "2", "3"}));
        QCOMPARE(json::textForm(c.list()->rows()[2]["variantName"]), QStringLiteral("1 l"));
        // A refresh takes its answer alone.
        QVERIFY(backend().queueAnswer(path, 200, listReply(Json::array({batch(3, "C")})), 0, QStringLiteral("GET")));
        await(c.getBatches(true));
        QCOMPARE(idsOf(c), (QStringList{"3"}));
        // With the status "ALL" and no product, store or variant, the list is asked with no query.
        const Json asks = backend().requests(path);
        QVERIFY(!asks.empty());
        QVERIFY2(!asks.back().contains("query") || asks.back()["query"].empty(), asks.back().dump().c_str());
    }

    // A plain load whose answer fails keeps the list and says so; a batch that cannot be read fails the load.
    void aFailedPlainLoadKeepsTheList()
    {
        milk::MilkBatchController c(repo());
        const QString path = QStringLiteral("/api/distribution/batches");
        QVERIFY(backend().queueAnswer(path, 200, listReply(Json::array({batch(1, "A")})), 0, QStringLiteral("GET")));
        await(c.getBatches(true));
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QVERIFY(backend().queueAnswer(path, 200, Json{{"status", false}}, 0, QStringLiteral("GET")));
        await(c.getBatches());
        QCOMPARE(idsOf(c), QStringList{"1"});
        QVERIFY(!toasts.isEmpty());
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("Failed to load batches"));
        Json bad = batch(4, "D");
        bad["initialQuantity"] = "many";
        QVERIFY(backend().queueAnswer(path, 200, listReply(Json::array({batch(5, "E"), bad})), 0, QStringLiteral("GET")));
        await(c.getBatches());
        QCOMPARE(idsOf(c), QStringList{"1"});
        QVERIFY(toasts.last().at(0).toString().startsWith(QStringLiteral("Error: ")));
    }

    // A transfer partner 2 sends partner 1: its recipient is not offered approve or reject, and asking anyway
    // sends nothing; the sender and the factory decide it.
    void aTransfersRecipientDecidesNothing()
    {
        backend().reset();
        const QString sender = TestBackend::signInToken(QStringLiteral("9876543212"));
        // A transfer moves stock its sender holds: partner 2 takes in a GRN first.
        QCOMPARE(backend().control("POST", QStringLiteral("/__control/seedGrn"), Json{{"partnerId", 2}, {"received", true}}).status, 200);
        const auto made = backend().control("POST", QStringLiteral("/api/distribution/transfers"),
            Json{{"storeId", demo::kStoreId}, {"recipientPartnerId", 1}, {"pricingMode", "FACTORY_PRICE"},
                 {"items", Json::array({Json{{"productId", 3}, {"variantId", 302}, {"quantity", 4}, {"unit", "LITER"}}})}}, sender);
        QCOMPARE(made.status, 200);
        const QString id = json::textForm(made.body["data"]["id"]);
        struct Case { const char *mobile; bool decides; };
        for (const Case c : {Case{"9876543211", false}, Case{"9876543212", true}, Case{demo::kOwnerMobile, true}}) {
            signIn(c.mobile);
            TransferController t(repo());
            t.open(id);
            QTRY_VERIFY_WITH_TIMEOUT(t.selected()->holds(id), 10000);
            QCOMPARE(t.decides(t.selected()->recordMap()), c.decides);
            if (c.decides)
                continue;
            QSignalSpy finished(&t, &TransferController::actionFinished);
            for (const char *action : {"approve", "reject"}) {
                t.act(QString::fromLatin1(action), id);
                QTRY_COMPARE_WITH_TIMEOUT(finished.size(), action[0] == 'a' ? 1 : 2, 10000);
                QCOMPARE(finished.last().at(1).toBool(), false);
            }
            QVERIFY(backend().requests(QStringLiteral("/api/distribution/transfers/%1/approve").arg(id)).empty());
            QVERIFY(backend().requests(QStringLiteral("/api/distribution/transfers/%1/reject").arg(id)).empty());
        }
    }
};

KIRAVO_TEST_MAIN(QGuiApplication, BatchLoadTest)

#include "tst_milkstockgrn.moc"
