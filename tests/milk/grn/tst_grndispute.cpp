// The GRN dispute controller against the stand-in: a dispute is raised only with a store, answered in the
// client's own words.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/KeyedRecordModel.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/UserAccess.h"
#include "milk/grn/GrnDisputeController.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"

#include <QCoroSignal>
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

// Releases the uploads the test holds, one path at a time.
class UploadGate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void released(const QString &path);
};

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

    // A photo whose upload ends changes in place: the rows of the others (their thumbnails) are kept as they
    // are, and a photo removed leaves the others' rows.
    void aFinishedUploadChangesOnlyItsPhoto()
    {
        // The controller calls a copy of the uploader that is gone before the upload ends: no captures.
        static UploadGate *gatePointer = nullptr;
        UploadGate gate;
        gatePointer = &gate;
        GrnDisputeController::setUploader([](QString path) -> QCoro::Task<std::optional<QString>> {
            while (co_await qCoro(gatePointer, &UploadGate::released) != path) {
            }
            co_return QStringLiteral("https://files.test/") + path.section(QLatin1Char('/'), -1);
        });
        GrnDisputeController c(repo());
        auto *photos = qobject_cast<KeyedRecordModel *>(c.property("photos").value<QObject *>());
        QVERIFY(photos);
        c.addPhoto(QStringLiteral("/tmp/a.png"));
        c.addPhoto(QStringLiteral("/tmp/b.png"));
        c.addPhoto(QStringLiteral("/tmp/c.png"));
        QCOMPARE(photos->rowCount(), 3);
        const qint64 built = photos->rowsBuilt();
        QSignalSpy inserted(photos, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(photos, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(photos, &QAbstractItemModel::dataChanged);
        Q_EMIT gate.released(QStringLiteral("/tmp/b.png"));
        QTRY_COMPARE(photos->get(1).value(QStringLiteral("uploading")).toBool(), false);
        QCOMPARE(photos->get(1).value(QStringLiteral("url")).toString(), QStringLiteral("https://files.test/b.png"));
        QCOMPARE(photos->rowsBuilt(), built + 1);
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        c.removePhoto(QStringLiteral("/tmp/a.png"));
        QCOMPARE(photos->rowCount(), 2);
        QCOMPARE(photos->rowsBuilt(), built + 1);
        QCOMPARE(photos->get(0).value(QStringLiteral("path")).toString(), QStringLiteral("/tmp/b.png"));
        Q_EMIT gate.released(QStringLiteral("/tmp/c.png"));
        QTRY_COMPARE(photos->get(1).value(QStringLiteral("uploading")).toBool(), false);
        QCOMPARE(c.photos(), photos->records());
    }
};

KIRAVO_TEST_MAIN(QGuiApplication, DisputeRaiseTest)

#include "tst_grndispute.moc"
