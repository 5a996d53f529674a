// The table of creates against the stand-in's own list of create routes: every create route has a row,
// every row names a create route, and a looked-up row says how, where it is kept and what the window shows.

#include "TestBackend.h"
#include "TestMain.h"
#include "db/CreateTable.h"
#include "i18n/LocalString.h"

#include <QSet>
#include <QStringList>
#include <QTest>

using kiravo::test::TestBackend;

class CreateTableTest : public QObject
{
    Q_OBJECT

    TestBackend m_backend;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_backend.start()); }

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
                withoutLookUp << op;
                continue;
            }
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
        for (const char *op : {"processSettlement", "recordCashForDelivery", "createMilkBatch",
                               "createDemand", "createSubscription", "createPartner", "createTerritory", "createRoute",
                               "createRouteStop", "createVehicle", "createDriver", "createPricingPlan", "createPricingRule"}) {
            const createtable::Row *row = createtable::find(op);
            QVERIFY2(row && row->state == createtable::State::LookedUp && row->kept == createtable::Kept::StoreFile, op);
        }
        for (const char *op : {"receiveCrateStock", "recordGatePayment"}) {
            const createtable::Row *row = createtable::find(op);
            QVERIFY2(row && row->state == createtable::State::NoLookUp && row->tellApart && *row->tellApart, op);
        }
        withoutRow.sort();
        staleRows.sort();
        qInfo().noquote() << "Creates without a look-up yet:" << withoutLookUp.join(QStringLiteral(", "));
        QVERIFY2(withoutRow.isEmpty(), qPrintable(QStringLiteral("create routes without a row: ") + withoutRow.join(QStringLiteral(", "))));
        QVERIFY2(staleRows.isEmpty(), qPrintable(QStringLiteral("rows naming no create route: ") + staleRows.join(QStringLiteral(", "))));
    }
};

KIRAVO_TEST_MAIN(QCoreApplication, CreateTableTest)
#include "tst_createtable.moc"
