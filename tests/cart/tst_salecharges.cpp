// The sale's other charges as a service of their own: by name, percentage charges at their share, tax, and
// which of the store's automatic charges fit a customer type.
#include "cart/SaleCharges.h"

#include <QTest>

class SaleChargesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One charge per name whatever its case; an update finds it the same way; a removal ignores spaces too.
    void byName()
    {
        SaleCharges c;
        c.put(QStringLiteral(" Packing "), true, QStringLiteral("fixed"), 10, 10, 5);
        c.put(QStringLiteral("PACKING"), false, QStringLiteral("fixed"), 12, 12, 0);
        QCOMPARE(c.items().size(), 1);
        QCOMPARE(c.items()[0].name, QStringLiteral("Packing"));
        QCOMPARE(c.items()[0].amount, 12.0);
        QVERIFY(!c.items()[0].isTaxable);
        QVERIFY(c.update(QStringLiteral("packing"), true, 20, 18));
        QVERIFY(!c.update(QStringLiteral("delivery"), true, 1, 1));
        QCOMPARE(c.taxOf(c.items()[0]), 3.6);
        QVERIFY(c.has(QStringLiteral("  packing ")));
        c.remove(QStringLiteral("PACKING  "));
        QVERIFY(c.isEmpty());
    }

    // A percentage charge follows the items (not when they are 0); the tax is each taxable charge's share.
    void rebaseAndTax()
    {
        SaleCharges c;
        c.put(QStringLiteral("Service"), true, QStringLiteral("percentage"), 0, 10, 18);
        c.put(QStringLiteral("Packing"), false, QStringLiteral("fixed"), 15, 15, 0);
        QCOMPARE(c.rebase(333.33), 48.33);
        QCOMPARE(c.items()[0].amount, 33.33);
        QCOMPARE(c.rebase(0), 48.33);
        QCOMPARE(c.total(), 48.33);
        QCOMPARE(c.tax(0.5), 18 / 100.0 * 33.33 * 0.5);
        const Json p = c.payload();
        QCOMPARE(p.size(), size_t(2));
        QCOMPARE(p[0]["value"].get<double>(), 10.0);
        QCOMPARE(p[0]["taxAmount"].get<double>(), 6.0);
        QCOMPARE(p[0]["totalAmount"].get<double>(), 39.33);
        QCOMPARE(p[1]["value"].get<double>(), 15.0);
        QCOMPARE(p[1]["totalAmount"].get<double>(), 15.0);
    }

    void autoFits_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<int>("fits"); // 1 fits, 0 does not, -1 not automatic
        QTest::newRow("any type") << R"({"enabled":true,"autoApply":true})" << 1;
        QTest::newRow("its type") << R"({"enabled":true,"autoApply":true,"applyAccordingToCustomerType":true,"customerTypes":["dine_in"]})" << 1;
        QTest::newRow("other type") << R"({"enabled":true,"autoApply":true,"applyAccordingToCustomerType":true,"customerTypes":["TAKEAWAY"]})" << 0;
        QTest::newRow("no types listed") << R"({"enabled":true,"autoApply":true,"applyAccordingToCustomerType":true,"customerTypes":[]})" << 1;
        QTest::newRow("types ignored") << R"({"enabled":true,"autoApply":true,"customerTypes":["TAKEAWAY"]})" << 1;
        QTest::newRow("not automatic") << R"({"enabled":true,"autoApply":false})" << -1;
        QTest::newRow("disabled") << R"({"enabled":false,"autoApply":true})" << -1;
    }
    void autoFits()
    {
        QFETCH(QString, definition);
        QFETCH(int, fits);
        const Json list = Json::array({json::parse(definition)});
        const auto [in, out] = SaleCharges::autoFits(list, QStringLiteral("DINE_IN"));
        QCOMPARE(in.size(), fits == 1 ? 1 : 0);
        QCOMPARE(out.size(), fits == 0 ? 1 : 0);
        QVERIFY(SaleCharges::autoFits(Json::object(), QStringLiteral("DINE_IN")).first.isEmpty());
    }
};

QTEST_GUILESS_MAIN(SaleChargesTest)
#include "tst_salecharges.moc"
