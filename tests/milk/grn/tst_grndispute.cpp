// The GRN dispute controller against the stand-in: a dispute is raised only with a store, answered in the
// client's own words.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "milk/grn/GrnDisputeController.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/UserAccess.h"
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

} // namespace

class DisputeRaiseTest : public QObject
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
        signIn(demo::kStaffMobile);
    }
    void cleanup() { signIn(demo::kStaffMobile); }

    // Without a selected store nothing is sent and the refusal says why.
    void noStoreNoDispute()
    {
        signIn(demo::kStaffMobile, QString());
        GrnDisputeController c(repo());
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QVERIFY(!await(c.raise(QStringLiteral("G1"), Json{{"disputeType", "DAMAGE"}, {"description", "Torn pouches"}})));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("Store ID not found"));
        QVERIFY(!await(c.reopen(QStringLiteral("G1"))));
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("Store ID not found"));
        QVERIFY(backend().requests(QStringLiteral("/api/distribution/grns/G1/dispute")).empty());
        QVERIFY(backend().requests(QStringLiteral("/api/distribution/grns/G1/dispute/reopen")).empty());
    }

    // The success texts are the client's own whatever the server's message; a raise without photos sends no
    // evidence key; a refusal without a message (a 2xx saying "status": false) shows the client's fallback.
    void theTextsAreTheClientsOwn()
    {
        GrnDisputeController c(repo());
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        const QString raisePath = QStringLiteral("/api/distribution/grns/G1/dispute");
        QVERIFY(backend().queueAnswer(raisePath, 200, Json{{"status", true}, {"message", "Created"}, {"data", Json{{"id", 7}}}}, 0, QStringLiteral("POST")));
        QVERIFY(await(c.raise(QStringLiteral("G1"), Json{{"disputeType", "DAMAGE"}, {"description", "  "}})));
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("Dispute raised successfully"));
        const Json sent = backend().requests(raisePath).back();
        const Json body = sent.contains("bodyText") ? json::parse(json::qs(sent["bodyText"].get<std::string>())) : sent["body"];
        QCOMPARE(body, (Json{{"disputeType", "DAMAGE"}, {"description", "  "}, {"storeId", demo::kStoreId}}));
        const QString reopenPath = QStringLiteral("/api/distribution/grns/G1/dispute/reopen");
        QVERIFY(backend().queueAnswer(reopenPath, 200, Json{{"status", true}, {"message", "Ok"}, {"data", Json::object()}}, 0, QStringLiteral("PUT")));
        QVERIFY(await(c.reopen(QStringLiteral("G1"))));
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("Dispute reopened successfully"));
        QVERIFY(backend().queueAnswer(reopenPath, 200, Json{{"status", false}}, 0, QStringLiteral("PUT")));
        QVERIFY(!await(c.reopen(QStringLiteral("G1"))));
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("Failed to reopen dispute"));
    }
};

KIRAVO_TEST_MAIN(QGuiApplication, DisputeRaiseTest)

#include "tst_grndispute.moc"
