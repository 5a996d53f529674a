// The cart engine without a window or a server: line keys, the payload quantity rule, the order date
// formats, the totals table, the line-change queue, visibility, measure changes, charges, request bodies,
// the KOT running total and the held-cart box.

#include "Await.h"
#include "CartFixtures.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "cart/CartController.h"
#include "billing/BillingControllers.h"
#include "billing/CartSettingModel.h"
#include "billing/DiscountModels.h"
#include "cart/HoldCart.h"
#include "cart/OrderBodies.h"
#include "expenses/ExpenseRepository.h"
#include "milk/dispatch/Dispatch.h"
#include "milk/core/UserAccess.h"
#include "milk/dispatch/Pickup.h"
#include "milk/partners/Partners.h"
#include "purchases/PurchaseController.h"
#include "orders/OrderController.h"
#include "orders/OrderRequests.h"
#include "cart/SaleHolding.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"
#include "cart/SaleTotals.h"
#include "checkout/CustomerForm.h"
#include "net/BaseResponse.h"
#include "orders/BulkTableResponse.h"
#include "orders/Kot.h"
#include "cart/HeldCarts.h"
#include "cart/OrderSubmission.h"
#include "cart/SaleLoyalty.h"
#include "cart/TableSale.h"
#include "core/BoxStore.h"
#include "core/Clock.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "catalog/UnitConverter.h"
#include "net/SessionManager.h"
#include "tables/KotActions.h"
#include "tables/TableService.h"
#include "tables/TableWrites.h"
#include "addons/AddOnSelection.h"
#include "products/ProductSelection.h"

#include <QScopeGuard>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QFile>
#include <QCoroSignal>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

using namespace cartfx;

namespace {
template <class T> T run(QCoro::Task<T> task)
{
    // Drives a coroutine to its end from a plain test slot and hands back its result. The task has
    // to be moved because a QCoro task cannot be copied; a task kept in a variable, like the
    // pending order in customerChecks, is passed with std::move and is spent afterwards.
    return kiravo::test::await(std::move(task));
}

Json parse(const char *text)
{
    return json::parse(QByteArray(text));
}

void quiet()
{
    // The unit helpers print a debug line per lookup; keep test logs readable.
    qSetMessagePattern(QStringLiteral("%{if-warning}%{message}%{endif}%{if-critical}%{message}%{endif}"));
}
} // namespace

// --- keys, numbers, payload rule, dates -------------------------------------------------------------------

class CartKeysTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { quiet(); }

    // The amount collected after a calculation: none on credit, for a total not above zero or when the
    // cashier collects nothing; else what was typed (the total when nothing was), whole with the round-off.
    void amountCollectedFollowsTheTotal_data()
    {
        // Each row is one decision of saletotals::collected: the first four columns after the name
        // and the typed amount go in, the text comes out. The expected number has no column of its
        // own, because the test reads it back from the text.
        QTest::addColumn<double>("grandTotal");
        QTest::addColumn<bool>("isCollected");
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("roundOff");
        QTest::addColumn<double>("typed"); // -1: nothing typed
        QTest::addColumn<QString>("text");
        QTest::newRow("the total") << 250.5 << true << "CASH" << false << -1.0 << "250.50";
        QTest::newRow("typed stands") << 250.5 << true << "UPI" << false << 200.0 << "200.00";
        // With the round-off on, the typed 250.6 becomes 251 and is written without decimals; with
        // it off, the same field shows two decimals, as in "200.00" one row up.
        QTest::newRow("whole with round-off") << 251.0 << true << "CASH" << true << 250.6 << "251";
        // Credit wins over the 100 typed, and the lower-case spelling has to count just like the
        // "CREDIT" set in the totals rows. An amount of nothing is written as a bare "0", never as
        // "0.00".
        QTest::newRow("credit") << 250.5 << true << "credit" << false << 100.0 << "0";
        QTest::newRow("not collected") << 250.5 << false << "CASH" << false << -1.0 << "0";
        // A total below zero means the customer has already paid more than the bill, so nothing is
        // left to collect even though the collect flag is on and no amount was typed.
        QTest::newRow("advance covers it") << -20.0 << true << "CASH" << false << -1.0 << "0";
    }
    void amountCollectedFollowsTheTotal()
    {
        QFETCH(double, grandTotal);
        QFETCH(bool, isCollected);
        QFETCH(QString, method);
        QFETCH(bool, roundOff);
        QFETCH(double, typed);
        QFETCH(QString, text);
        // A typed 0 would be a real amount, so "nothing typed" travels as an empty optional. The
        // table's -1 is turned into that here, since a column of doubles has no empty value.
        const auto [amount, shown] = saletotals::collected(grandTotal, isCollected, method, roundOff,
                                                           typed < 0 ? std::nullopt : std::optional<double>(typed));
        QCOMPARE(shown, text);
        // The number and the shown text must be the same amount: 250.5 with "250.50", or 251 with
        // "251". If one were rounded and the other not, the screen and the order body would
        // disagree.
        QCOMPARE(amount, text.toDouble());
    }

    // The order body's rules, from the sale alone: paid only when what was collected covers the total, the
    // due sent apart from the bill's total, the tickets of the table billed (else those selected), and the
    // order type and the order id of a table's open bill.
    void orderBodyRules_data()
    {
        // The amount is the raw text of the input field, not a number, so the rows can cover what
        // a cashier may leave there: " 100 " with blanks is read as 100, and "ab" is read as 0.
        QTest::addColumn<QString>("collected");
        QTest::addColumn<double>("grandTotal");
        QTest::addColumn<double>("due");
        QTest::addColumn<QString>("table"); // the table record; "" for none
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("sent"); // "amountCollected", "grandTotal", "kotIds", "customerType", "orderId"
        QTest::addColumn<bool>("ticked");  // the "Paid" box
        QTest::newRow("paid in full") << " 100 " << 100.0 << 0.0 << "" << "PAID" << R"(100.0|100.0|"3$9"|"PICKUP"|null)" << true;
        // The box is ticked, yet 60 does not cover 100, so the status is sent as PENDING. The tick
        // is a request; the comparison with the total decides.
        QTest::newRow("paid short") << "60" << 100.0 << 0.0 << "" << "PENDING" << R"(60.0|100.0|"3$9"|"PICKUP"|null)" << true;
        QTest::newRow("unreadable amount") << "ab" << 100.0 << 0.0 << "" << "PENDING" << R"(0.0|100.0|"3$9"|"PICKUP"|null)" << true;
        // The total of 130 contains an earlier due of 30. The body sends 100 as this bill's total,
        // while the whole 130 collected stays in "amountCollected"; coverage is judged against the
        // 130, which makes the order PAID.
        QTest::newRow("due apart") << "130" << 130.0 << 30.0 << "" << "PAID" << R"(130.0|100.0|"3$9"|"PICKUP"|null)" << true;
        // The table has an open bill, so three values change their source: the tickets come from
        // the billed list ("11$12" instead of "3$9"), the order type from the last order (DINE_IN
        // instead of PICKUP), and the order id is 77 instead of null.
        QTest::newRow("table's bill") << "50" << 50.0 << 0.0
                                      << R"({"id":5,"tableNo":5,"lastOrderId":77,"lastOrder":{"customerType":"DINE_IN"}})"
                                      << "PAID" << R"(50.0|50.0|"11$12"|"DINE_IN"|77)" << true;
        // "Paid" off: the field still holding the total took nothing; a part the cashier typed was taken.
        QTest::newRow("table's bill unpaid") << "693.22" << 693.22 << 0.0
                                             << R"({"id":5,"tableNo":5,"lastOrderId":77,"lastOrder":{"customerType":"DINE_IN"}})"
                                             << "PENDING" << R"(0.0|693.22|"11$12"|"DINE_IN"|77)" << false;
        // The untouched field is recognised by the full 130, due included, not by the 100 that is
        // sent as the bill's total. Comparing it with the 100 would report 130 as collected on an
        // unpaid order.
        QTest::newRow("unpaid with the due") << "130" << 130.0 << 30.0 << "" << "PENDING" << R"(0.0|100.0|"3$9"|"PICKUP"|null)" << false;
        // 60 differs from the total of 100, so it counts as money actually handed over and is
        // sent, while the status stays PENDING.
        QTest::newRow("unpaid, a part typed") << "60" << 100.0 << 0.0 << "" << "PENDING" << R"(60.0|100.0|"3$9"|"PICKUP"|null)" << false;
    }
    void orderBodyRules()
    {
        QFETCH(QString, collected);
        QFETCH(double, grandTotal);
        QFETCH(double, due);
        QFETCH(QString, table);
        QFETCH(QString, status);
        QFETCH(QString, sent);
        QFETCH(bool, ticked);
        OrderBodySale sale;
        sale.customerType = QStringLiteral("PICKUP");
        sale.paymentStatus = ticked ? QStringLiteral("PAID") : QStringLiteral("PENDING");
        sale.amountCollectedText = collected;
        sale.grandTotal = grandTotal;
        sale.dueAmount = due;
        // Both ticket lists are filled for every row, so each row also proves that the other list
        // was left alone. Ticket 7 is present but not selected and must drop out, which turns 3, 7
        // and 9 into "3$9".
        sale.selectedKotIds = {{3, true}, {7, false}, {9, true}};
        sale.billedKotIds = {QStringLiteral("11"), QStringLiteral("12")};
        if (!table.isEmpty()) {
            sale.table.raw = parse(table.toUtf8().constData());
            sale.table.id = sale.table.raw["id"].get<qint64>();
        }
        const Json body = orderbodies::order(sale);
        // The status is checked apart from the joined values, so a failure shows at once whether
        // the payment rule or one of the amounts went wrong. The quotes are part of the JSON text
        // that dumpText returns for a string.
        QCOMPARE(json::dumpText(body["paymentStatus"]), u'"' + status + u'"');
        QStringList got;
        // Dumping each value as JSON keeps its type visible in the joined text: 100.0 is a
        // fraction, 77 an integer, "3$9" a string and null an order that does not exist yet.
        // Comparing plain numbers would let 100 pass for 100.0.
        for (const char *key : {"amountCollected", "grandTotal", "kotIds", "customerType", "orderId"})
            got << json::dumpText(body[key]);
        QCOMPARE(got.join(u'|'), sent);
    }

    void productKeys_data()
    {
        // A line key is the identity of a cart line: two adds with equal keys merge, two with
        // different keys stay apart. The rows fix its parts, which are the product id, a tracking
        // token or sorted add-on ids when there are some, the unit name in small letters, and the
        // measure.
        QTest::addColumn<QList<qint64>>("addonIds");
        QTest::addColumn<QList<qint64>>("addonQty");
        QTest::addColumn<QString>("unitName");
        QTest::addColumn<double>("unitValue");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("key");
        QTest::newRow("plain counted") << QList<qint64>{} << QList<qint64>{} << "" << 1.0 << "" << "7_1.0";
        // The unit name is trimmed and put in small letters, and a counted unit writes its measure
        // as 1.0 whatever was passed. Here " PCS " with 3.0 becomes "pcs_1.0", so the measure
        // cannot split counted goods into several lines.
        QTest::newRow("counted unit name") << QList<qint64>{} << QList<qint64>{} << " PCS " << 3.0 << "" << "7_pcs_1.0";
        QTest::newRow("measured half") << QList<qint64>{} << QList<qint64>{} << "KG" << 0.5 << "" << "7_kg_0.5";
        // The measure is cut to three decimals in the key, so 0.12345 KG and 0.123 KG are the same
        // line. Without this, tiny differences from a calculation would open a second line for the
        // same weight.
        QTest::newRow("measured rounded to 3") << QList<qint64>{} << QList<qint64>{} << "KG" << 0.12345 << ""
                                               << "7_kg_0.123";
        QTest::newRow("measured whole") << QList<qint64>{} << QList<qint64>{} << "KG" << 2.0 << "" << "7_kg_2.0";
        QTest::newRow("add-ons sorted") << QList<qint64>{9, 3} << QList<qint64>{1, 1} << "" << 1.0 << ""
                                        << "7_3_9_1.0";
        QTest::newRow("add-ons any order") << QList<qint64>{3, 9} << QList<qint64>{1, 1} << "" << 1.0 << ""
                                           << "7_3_9_1.0";
        // An add-on's quantity is written by repeating its id: 9 taken twice and 3 once gives
        // "3_9_9". A line with two of an add-on therefore never merges with a line that has one.
        QTest::newRow("repeated quantity") << QList<qint64>{9, 3} << QList<qint64>{2, 1} << "" << 1.0 << ""
                                           << "7_3_9_9_1.0";
        QTest::newRow("token") << QList<qint64>{} << QList<qint64>{} << "PCS" << 1.0 << "t5habc" << "7_t5habc_pcs_1.0";
        // The underscore separates the parts, so a unit name that starts with one must not leave
        // an empty part: "_kg" gives "7_kg_1.0" and not "7__kg_1.0".
        QTest::newRow("no double underscore") << QList<qint64>{} << QList<qint64>{} << "_kg" << 1.0 << "" << "7_kg_1.0";
    }
    void productKeys()
    {
        QFETCH(QList<qint64>, addonIds);
        QFETCH(QList<qint64>, addonQty);
        QFETCH(QString, unitName);
        QFETCH(double, unitValue);
        QFETCH(QString, token);
        QFETCH(QString, key);
        QList<AddOn> addons;
        // The two lists belong together by position, so a row needs as many quantities as ids.
        // Price and rate are fixed at 10 and 0 because they take no part in the key.
        for (int i = 0; i < addonIds.size(); ++i)
            addons << addOn(addonIds[i], 10, 0, addonQty[i]);
        const Product p = product(7, 10, 0);
        QCOMPARE(cartkeys::generateProductKey(p, addons, unitValue, unitName,
                                              token.isEmpty() ? std::nullopt : std::optional<QString>(token)),
                 key);
        // A variant key has the same tail behind "<pid>_<vid>".
        const QString vkey = cartkeys::generateVariantKey(p, variant(4, 7, 10, "L"), addons, unitValue, unitName,
                                                          token.isEmpty() ? std::nullopt : std::optional<QString>(token));
        // key.mid(1) cuts off the product id, which works because the id used here, 7, is a single
        // digit. "7_kg_0.5" thus has to become "7_4_kg_0.5" for variant 4.
        QCOMPARE(vkey, QStringLiteral("7_4") + key.mid(1));
        QVERIFY(vkey.startsWith(QStringLiteral("7_4_")));
    }

    void trackingToken()
    {
        // A batch number or serial made of blanks counts as absent. With nothing left to track
        // there is no token at all, so such a line gets the same key as one added without any
        // batch details.
        QVERIFY(!cartkeys::buildTrackingToken(std::nullopt, QStringLiteral("  "), std::nullopt, std::nullopt,
                                              QStringList{QString(), QStringLiteral(" ")}));
        const QDateTime exp(QDate(2026, 3, 7), QTime(0, 0));
        // The batch number contains an underscore and the serials come in reverse order on
        // purpose; the checks below need both to see that neither reaches the token as it stands.
        const auto a = cartkeys::buildTrackingToken(5, QStringLiteral("B_1"), exp, std::nullopt,
                                                    QStringList{"S2", "S1"});
        const auto b = cartkeys::buildTrackingToken(5, QStringLiteral(" B_1 "), exp, std::nullopt,
                                                    QStringList{"S1", "S2"});
        QVERIFY(a);
        QCOMPARE(a, b); // serial order and blanks do not change the token
        // The token opens with "t", the batch id and "h", here "t5h", followed by 16 more
        // characters. It may hold no underscore, since that character separates the parts of the
        // line key it is placed in.
        QVERIFY(a->startsWith(QStringLiteral("t5h")));
        QVERIFY(!a->contains(QLatin1Char('_')));
        QCOMPARE(a->size(), 3 + 16);
        // With no batch id an "x" stands in its place, giving "txh". A single serial number is
        // enough to produce a token.
        const auto c = cartkeys::buildTrackingToken(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                    QStringList{"IMEI1"});
        QVERIFY(c && c->startsWith(QStringLiteral("txh")));
        QVERIFY(*c != *a);
    }

    void numText_data()
    {
        // Every number is written as a plain decimal with at least one digit after the point, so 1
        // is "1.0" and 120 is "120.0". The measure at the end of a line key has the same form.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << 1.0 << "1.0";
        QTest::newRow("half") << 0.5 << "0.5";
        QTest::newRow("120") << 120.0 << "120.0";
        QTest::newRow("12.5") << 12.5 << "12.5";
        QTest::newRow("tiny, no exponent") << 0.0001 << "0.0001";
        // The usual short form of this value would be 1e+21. The text must never switch to an
        // exponent, neither here nor for 0.0001, because these texts end up where a plain decimal
        // is expected.
        QTest::newRow("big, no exponent") << 1e21 << "1000000000000000000000.0";
        QTest::newRow("money") << 149.9 << "149.9";
    }
    void numText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(cartmath::numText(value), text);
    }

    // Money rounding is on the decimal value, halves away from zero: a figure a hair off a half (the double of
    // 43.605, the product 0.075 × 353) is that half; any other is the text with 2 (3) decimals read back. The
    // fast road must give the same double on halves, near-halves, negatives and large amounts.
    static double decimalRounded(double x, int digits)
    {
        // The slow, readable reference that the engine's rounding is measured against. It shifts
        // the wanted digits in front of the point, by 100 for two decimals and by 1000 for three.
        const double scale = std::pow(10.0, digits);
        // Thirteen significant digits hide the binary error: 2.675 * 100 is 267.49999999999994,
        // which prints as 267.5 and so counts as a half. floor gives 267, plus one is 268, and the
        // result is 2.68. The work is done on the absolute value and the sign put back, so -1.005
        // gives -1.01. Infinity and amounts from 1e12 up skip this branch.
        if (std::isfinite(x) && std::abs(x) < 1e12
            && QString::number(std::abs(x) * scale, 'g', 13).endsWith(QLatin1String(".5")))
            return std::copysign((std::floor(std::abs(x) * scale) + 1) / scale, x);
        // For every value that is not a half, formatting with the wanted decimals and reading the
        // text back gives the double nearest to that decimal, which is what the fast version has
        // to hit exactly.
        return QString::number(x, 'f', digits).toDouble();
    }
    void roundingMatchesTheText()
    {
        // 7.5 % of 581.40 is 43.605 on paper, but the double lies a little beside it; the result
        // must still be 43.61. These four checks use literal results, so they hold even if the
        // reference function above were changed.
        QCOMPARE(cartmath::round2(7.5 / 100.0 * 581.40), 43.61);
        QCOMPARE(cartmath::round2(7.5 / 100.0 * 353.0), 26.48);
        QCOMPARE(cartmath::round2(2.675), 2.68);
        QCOMPARE(cartmath::round2(-1.005), -1.01);
        // The fixed values cover the edges: both neighbours of 0.125, which still count as the
        // half; -0.001 and -0.0, which must keep their minus sign as zero; large amounts with few
        // binary digits left for the fraction; and infinity, which has to pass through.
        QList<double> values = {0.125, 0.375, 2.675, 1.005, 1.015, -0.125, -2.675, -0.001, -0.0, 0.0,
                                0.0049999999, 0.005, 1e13 + 0.125, 123456789.125, 1e16, -1e16, 0.1 + 0.2,
                                59.0 * 0.09, 12.5 / 100.0, 1.0 / 3.0, std::nextafter(0.125, 1.0),
                                std::nextafter(0.125, 0.0), std::numeric_limits<double>::infinity()};
        // A fixed seed keeps the sequence the same from run to run, so a value that fails once can
        // be found again. The loop adds 60000 amounts, split evenly between free, three-decimal
        // and eighth-part values.
        std::mt19937_64 rng(20261217);
        std::uniform_real_distribution<double> money(-100000.0, 100000.0);
        for (int i = 0; i < 20000; ++i) {
            values << money(rng);
            values << double(qint64(money(rng) * 1000)) / 1000.0; // three-decimal amounts: many near halves
            values << double(qint64(money(rng) * 8)) / 8.0;      // exact binary halves of a paisa
        }
        for (const double x : values) {
            const double two = decimalRounded(x, 2);
            const double three = decimalRounded(x, 3);
            // The bits are compared rather than the values, because == treats -0.0 and 0.0 as
            // equal. On a failure the value is printed with 17 digits, enough to type the very
            // same double into a check of its own.
            QVERIFY2(std::bit_cast<quint64>(cartmath::round2(x)) == std::bit_cast<quint64>(two),
                     qPrintable(QString::number(x, 'g', 17)));
            QVERIFY2(std::bit_cast<quint64>(cartmath::round3(x)) == std::bit_cast<quint64>(three),
                     qPrintable(QString::number(x, 'g', 17)));
        }
    }

    void payloadQuantity_data()
    {
        QTest::addColumn<QString>("unitName");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<double>("unitValue");
        QTest::addColumn<qint64>("sentQty");
        QTest::addColumn<QString>("sentUnit");
        // Loose goods are sent as one piece whose measure is the whole amount: 2 packs of 0.25 KG
        // go out as quantity 1 and unit 0.5. Counted goods keep their quantity and their unit
        // apart.
        QTest::newRow("loose 2 x 0.25") << "KG" << qint64(2) << 0.25 << qint64(1) << "0.5";
        QTest::newRow("loose without value") << "KG" << qint64(3) << 1.0 << qint64(1) << "3.0";
        // A quantity of zero is treated as one pack for loose goods, so the measure stays 250.0
        // and does not collapse to nothing.
        QTest::newRow("loose zero quantity") << "GM" << qint64(0) << 250.0 << qint64(1) << "250.0";
        // A negative measure is sent as zero. It is the integer "0", not "0.0", which shows
        // because the unit is a JSON value and is compared by its text.
        QTest::newRow("loose negative") << "KG" << qint64(0) << -2.0 << qint64(1) << "0";
        QTest::newRow("counted") << "PCS" << qint64(4) << 1.0 << qint64(4) << "1.0";
        // A counted line needs a measure above zero, so 0.0 is replaced by 1.0 while the quantity
        // of 2 stays.
        QTest::newRow("counted zero unit") << "PCS" << qint64(2) << 0.0 << qint64(2) << "1.0";
        QTest::newRow("counted no unit name") << "" << qint64(5) << 2.0 << qint64(5) << "2.0";
        // Counted quantities stop at zero, so -3 is sent as 0. The empty unit name makes the line
        // a counted one, as in the row above, where the measure of 2.0 is kept.
        QTest::newRow("counted clamped") << "" << qint64(-3) << 1.0 << qint64(0) << "1.0";
    }
    void payloadQuantity()
    {
        QFETCH(QString, unitName);
        QFETCH(qint64, quantity);
        QFETCH(double, unitValue);
        QFETCH(qint64, sentQty);
        QFETCH(QString, sentUnit);
        Cart line;
        // The rows write an absent unit name as "", but the line holds an optional, so it is
        // turned into a real "no value" here.
        line.unitName = unitName.isEmpty() ? std::nullopt : std::optional<QString>(unitName);
        line.quantity = quantity;
        line.unitValue = unitValue;
        const PayloadQuantity q = orderPayloadQuantityAndUnit(line);
        QCOMPARE(q.quantity, sentQty);
        QCOMPARE(json::dumpText(q.unit), sentUnit);
    }

    void dateFormats_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("expected");
        // Each row is named after the pattern it needs. The parser has to find the one that fits
        // the date and time together, and 2026-12-17 is used because a day of 17 cannot be
        // mistaken for a month.
        QTest::newRow("yyyy-MM-dd hh:mm a") << "2026-12-17" << "02:30 PM" << "2026-12-17 14:30:00";
        QTest::newRow("dd-MM-yyyy hh:mm a") << "17-12-2026" << "09:05 AM" << "2026-12-17 09:05:00";
        QTest::newRow("MM/dd/yyyy hh:mm a") << "12/17/2026" << "11:59 PM" << "2026-12-17 23:59:00";
        // 12:00 AM is midnight, the start of the day, so it must come out as 00:00:00 of the same
        // date and not as noon.
        QTest::newRow("yyyy/MM/dd hh:mm a") << "2026/12/17" << "12:00 AM" << "2026-12-17 00:00:00";
        QTest::newRow("dd MMM yyyy hh:mm a") << "17 Dec 2026" << "01:15 PM" << "2026-12-17 13:15:00";
        QTest::newRow("yyyy-MM-dd HH:mm:ss") << "2026-12-17" << "18:45:10" << "2026-12-17 18:45:10";
        QTest::newRow("dd-MM-yyyy HH:mm:ss") << "17-12-2026" << "07:00:01" << "2026-12-17 07:00:01";
        QTest::newRow("none matches") << "17.12.2026" << "7 pm" << "";
    }
    void dateFormats()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, expected);
        const auto d = OrderSubmission::parseOrderDate(date, time);
        // A pair that fits no pattern gives no date at all rather than today's or a partial one.
        // That case is compared as an empty text against the empty column of the last row.
        QCOMPARE(d ? d->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(), expected);
    }

    void orderAddon()
    {
        // An add-on straight from its constructor shows the defaults: a quantity of 1 and a price
        // of 0.0. Fields without a value, here the tax rate and the HSN code, are left out of the
        // JSON instead of being sent as null.
        AddOn bare;
        QCOMPARE(json::dumpText(OrderAddon::fromAddOn(bare).toJson()),
                 QStringLiteral(R"({"addonId":0,"name":"","price":0.0,"quantity":1,"isIncludeTax":false})"));
        AddOn a = addOn(4, 12.5, 5, 2);
        // An HSN code that is set but empty is left out just like one that was never set. Only
        // after a real code is given below does it appear.
        a.hsnCode = QString();
        QCOMPARE(json::dumpText(OrderAddon::fromAddOn(a).toJson()),
                 QStringLiteral(R"({"addonId":4,"name":"Addon 4","price":12.5,"quantity":2,"taxRate":5.0,"isIncludeTax":false})"));
        a.hsnCode = QStringLiteral("2106");
        QCOMPARE(OrderAddon::fromAddOn(a).toString(),
                 QStringLiteral("OrderAddon(addonId: 4, name: Addon 4, price: 12.5, quantity: 2, taxRate: 5.0, "
                                "isIncludeTax: false, hsnCode: 2106)"));
    }
};

// --- the controller -------------------------------------------------------------------------------------

class CartEngineTest : public QObject
{
    Q_OBJECT
    QTemporaryDir files;
    // The engine under test, built anew by init() for each test or data row. It is never put in
    // the Registry, so Sale::current() and its siblings stay empty unless a test registers an
    // engine of its own.
    std::unique_ptr<CartController> cart;

    void fresh()
    {
        // The new engine is built before the old one is destroyed, so two are alive for a moment.
        // Tests that install a FakeClock call this again afterwards, because the engine from
        // init() was created under the real clock.
        cart = std::make_unique<CartController>();
    }

private slots:
    void initTestCase()
    {
        quiet();
        // The home folder is moved aside before anything reads or writes settings, so a run cannot
        // touch the data of the person running it.
        kiravo::test::isolateHome();
        Registry::instance().reset();
        // This switch is static and holds for every product of the run. The tax figures in the
        // tests below are worked out with it on.
        Product::setStoreGstEnabled(true);
        // The boxes are closed before the folder changes, so none that is already open goes on
        // using the former place. The new folder lies in the temporary directory, which is removed
        // together with this test object.
        BoxStore::instance().closeAll();
        BoxStore::instance().setFolder(files.filePath(QStringLiteral("boxes")));
    }
    void init()
    {
        // The file is named after the test function, so one test does not see another's
        // preferences. All rows of a data-driven test share the same name.
        Preferences::resetShared(files.filePath(QStringLiteral("prefs-%1.json").arg(QTest::currentTestFunction())));
        // The store is chosen before the engine is built, and "store-a" is the id that the
        // expected order bodies and held carts carry.
        QVERIFY(SessionManager().setSelectedStoreId(QStringLiteral("store-a")));
        fresh();
    }
    // The engine goes before the next init() swaps the preferences, so nothing it still has
    // scheduled can run into the next test.
    void cleanup() { cart.reset(); }

    // The worked totals of the design table, one row per case, set up through the public operations.
    void totals_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("collected"); // < 0: none
        QTest::addColumn<double>("itemTotal");
        QTest::addColumn<double>("productDiscount");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("charges");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("cgst");
        QTest::addColumn<double>("sgst");
        QTest::addColumn<double>("net");
        QTest::addColumn<double>("grand");
        QTest::addColumn<double>("roundOff");
        QTest::addColumn<double>("amountCollected");
        QTest::addColumn<QString>("collectedText");
        QTest::addColumn<double>("pending");
        // Two at 100 and one at 50, with no tax, give 250. Nothing was typed, so the whole total
        // counts as collected, nothing is pending, and the text has two decimals because the
        // round-off is off.
        QTest::newRow("1 plain") << 1 << -1.0 << 250.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 250.0 << 250.0
                                 << 0.0 << 250.0 << "250.00" << 0.0;
        // Three at 200 make 600; 10 % off the line is 60, so the item total is already the reduced
        // 540. The tax is 18 % of that, 97.2, split into two halves of 48.6, and 540 + 97.2 =
        // 637.2. The bill discount column stays 0.
        QTest::newRow("2 line discount") << 2 << -1.0 << 540.0 << 60.0 << 0.0 << 0.0 << 97.2 << 48.6 << 48.6 << 540.0
                                         << 637.2 << 0.0 << 637.2 << "637.20" << 0.0;
        // The bill discount of 50 is spread over 550, the items of 500 plus the charge of 50:
        // 45.45 falls on the items and 4.55 on the charge. Tax is 454.55 at 5 % = 22.73 plus 45.45
        // at 18 % = 8.18, together 30.91. Of its two halves CGST gets 15.45 and SGST the odd
        // paisa, 15.46.
        QTest::newRow("3 bill discount and taxable charge")
            << 3 << -1.0 << 500.0 << 0.0 << 50.0 << 50.0 << 30.91 << 15.45 << 15.46 << 500.0 << 530.91 << 0.0
            << 530.91 << "530.91" << 0.0;
        // The same bill with 300 typed: every total stays as it was, and 530.91 - 300 = 230.91 is
        // left pending.
        QTest::newRow("3 collected below") << 3 << 300.0 << 500.0 << 0.0 << 50.0 << 50.0 << 30.91 << 15.45 << 15.46
                                           << 500.0 << 530.91 << 0.0 << 300.0 << "300.00" << 230.91;
        // This row uses the discount and the charge of row 3, but while a kitchen ticket is being
        // made neither counts: 500 plus 5 % tax is 525, and both columns are 0.
        QTest::newRow("4 KOT mode") << 4 << -1.0 << 500.0 << 0.0 << 0.0 << 0.0 << 25.0 << 12.5 << 12.5 << 500.0
                                    << 525.0 << 0.0 << 525.0 << "525.00" << 0.0;
        // 60 is the price of the half kilo, and the add-on brings 10, so the item total is 70.
        // Each part is taxed at its own rate: 5 % of 60 is 3 and 18 % of 10 is 1.8, together 4.8.
        QTest::newRow("5 measured with add-on") << 5 << -1.0 << 70.0 << 0.0 << 0.0 << 0.0 << 4.8 << 2.4 << 2.4 << 70.0
                                                << 74.8 << 0.0 << 74.8 << "74.80" << 0.0;
        // The items make 299.8 with tax 14.99, the table charge 100 with tax 18. The net of 399.8
        // holds the table charge while the item total does not. 399.8 + 32.99 + the due of 25.35 =
        // 458.14, which rounds to 458 and leaves a round-off of 0.14.
        QTest::newRow("6 table charge, due, round-off")
            << 6 << -1.0 << 299.8 << 0.0 << 0.0 << 0.0 << 32.99 << 16.49 << 16.5 << 399.8 << 458.0 << 0.14 << 458.0
            << "458" << 0.0;
        // With the round-off on, the typed 300.40 is brought to 300 as well, so the pending amount
        // is a whole 158 and not 157.60.
        QTest::newRow("6 collected below") << 6 << 300.40 << 299.8 << 0.0 << 0.0 << 0.0 << 32.99 << 16.49 << 16.5
                                           << 399.8 << 458.0 << 0.14 << 300.0 << "300" << 158.0;
        // More than the total was typed. It stays as typed, and the pending amount stops at 0
        // instead of becoming -42.
        QTest::newRow("6 collected above") << 6 << 500.0 << 299.8 << 0.0 << 0.0 << 0.0 << 32.99 << 16.49 << 16.5
                                           << 399.8 << 458.0 << 0.14 << 500.0 << "500" << 0.0;
        // Only the product at 300 accepts a bill discount; the one at 200 refuses it. A discount
        // of 600 is therefore cut to 300, and the 200 of the refusing product remains to be paid.
        QTest::newRow("7 discount capped by discountable") << 7 << -1.0 << 500.0 << 0.0 << 300.0 << 0.0 << 0.0 << 0.0
                                                           << 0.0 << 200.0 << 200.0 << 0.0 << 200.0 << "200.00" << 0.0;
        // A negative due is an advance: 100 - 50 leaves 50 to pay. On credit nothing is collected,
        // so the full 50 is pending.
        QTest::newRow("8 negative due, credit") << 8 << -1.0 << 100.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
                                                << 100.0 << 50.0 << 0.0 << 0.0 << "0" << 50.0;
        // The round-off is the exact total minus the rounded one, so rounding 100.6 up to 101
        // gives -0.4. In row 6, where the total goes down, it is positive.
        QTest::newRow("9 round-off up") << 9 << -1.0 << 100.6 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 100.6
                                        << 101.0 << -0.4 << 101.0 << "101" << 0.0;
    }
    void totals()
    {
        QFETCH(int, row);
        QFETCH(double, collected);
        CartController &c = *cart;
        auto add = [&](const Product &p, qint64 q, CartAddOptions o = {}) {
            o.checkStock = false;
            QVERIFY(run(c.sale()->addItem(p, std::nullopt, q, o)));
        };
        switch (row) {
        case 1:
            add(product(1, 100, 0), 2);
            add(product(2, 50, 0), 1);
            break;
        case 2: {
            const Product p = product(1, 200, 18);
            add(p, 3);
            CartUpdateOptions u;
            u.discountType = QStringLiteral("percentage");
            u.discountValue = 10;
            // The quantity was already 3 and stays 3; the call is made to put the 10 % on the
            // line, since a line discount travels in the update's options.
            QVERIFY(run(c.sale()->updateQuantity(p, std::nullopt, 3, {}, std::nullopt, std::nullopt, u)));
            break;
        }
        case 3:
        case 4:
            // Rows 3 and 4 share one setup and differ in the ticket flag alone, so the step from
            // 530.91 to 525 can come from nothing else.
            add(product(1, 500, 5), 1);
            c.sale()->setDiscountType(QStringLiteral("percentage"));
            c.sale()->setDiscountValue(10);
            c.sale()->addExtraCharge(QStringLiteral("Packing"), true, QStringLiteral("fixed"), 50, 50, 18);
            c.table()->setIsCreatingKot(row == 4);
            break;
        case 5: {
            CartAddOptions o;
            o.selectedProductAddons = QList<AddOn>{addOn(9, 10, 18)};
            add(loose(1, 60, 5, 0.5), 1, o);
            break;
        }
        case 6:
            add(product(1, 149.90, 5), 2);
            c.table()->setTableCharges(100);
            c.table()->setTableChargesTaxRate(18);
            c.payment()->setDueAmount(25.35);
            c.sale()->setIsRoundOffEnabled(true);
            break;
        case 7: {
            add(product(1, 300, 0), 1);
            Product refuses = product(2, 200, 0);
            // The flag belongs to the product, so it has to be set before the product is added to
            // the cart.
            refuses.canOverallDiscountApply = false;
            add(refuses, 1);
            c.sale()->setDiscountType(QStringLiteral("amount"));
            c.sale()->setDiscountValue(600);
            break;
        }
        case 8:
            add(product(1, 100, 0), 1);
            c.payment()->setDueAmount(-50);
            c.payment()->setPaymentMethod(QStringLiteral("CREDIT"));
            break;
        case 9:
            add(product(1, 100.6, 0), 1);
            c.sale()->setIsRoundOffEnabled(true);
            break;
        }
        // The setters above only schedule a calculation. Asking for one here gives figures at once
        // and lets the row pass the collected amount along, or none, in which case the total
        // itself is taken.
        run(c.sale()->calculateGrandTotal(collected < 0 ? std::nullopt : std::optional<double>(collected)));
        QTEST(c.sale()->itemTotal(), "itemTotal");
        QTEST(c.sale()->productDiscount(), "productDiscount");
        QTEST(c.sale()->discount(), "discount");
        QTEST(c.sale()->totalOtherCharges(), "charges");
        QTEST(c.sale()->tax(), "tax");
        QTEST(c.sale()->cgstAmount(), "cgst");
        QTEST(c.sale()->sgstAmount(), "sgst");
        QCOMPARE(cartmath::round2(c.sale()->cgstAmount() + c.sale()->sgstAmount()), c.sale()->tax()); // halves add up, in whole paise
        QTEST(c.sale()->netItemTotal(), "net");
        QTEST(c.sale()->grandTotal(), "grand");
        QTEST(c.sale()->roundOffAmount(), "roundOff");
        QTEST(c.payment()->amountCollected(), "amountCollected");
        QTEST(c.payment()->amountCollectedController(), "collectedText");
        QTEST(c.sale()->pendingAmount(), "pending");
        // A recalculation the setters scheduled before does not undo this one later.
        QTest::qWait(250);
        // The wait is longer than the 120 ms delay measured in debounceKeepsTheLastCall, so a
        // calculation the setters scheduled would have run by now. An amount such as the 300 of
        // row 3 must still stand and not be replaced by the total.
        QTEST(c.payment()->amountCollected(), "amountCollected");
        QTEST(c.sale()->pendingAmount(), "pending");
        if (row == 3) {
            // The payload keeps its own rule: the undiscounted amount times the rate.
            const Json p = c.sale()->buildOtherChargesPayload();
            // 9.0 is 18 % of the full 50. The totals of this row taxed the charge on 45.45, its
            // amount after its share of the bill discount, so the two figures differ by design.
            QCOMPARE(json::dumpText(p[0]["taxAmount"]), QStringLiteral("9.0"));
            QCOMPARE(json::dumpText(p[0]["totalAmount"]), QStringLiteral("59.0"));
        }
        if (row == 5) {
            const Cart &l = c.sale()->cartItems().first();
            // The stored price is per whole KG, 60 / 0.5 = 120, and effQty brings it back to the
            // half kilo. The line's own tax is 5 % of 60 = 3 and leaves out the add-on's 1.8,
            // while totalAmount contains both: 60 + 3 + 10 + 1.8 = 74.8.
            QCOMPARE(l.priceWithOutTax, 120.0);
            QCOMPARE(l.pricePerUnit, 120.0);
            QCOMPARE(l.effQty, 0.5);
            QCOMPARE(l.taxAmount, 3.0);
            QCOMPARE(l.totalAmount, 74.8);
        }
        // One round-off convention: the order record read back from the body owes what the cart shows.
        Json body = c.submission()->buildOrderBody();
        // The body writes the collected amount by its own rules, so it is replaced by the figure
        // the cart shows before the two sides are compared. In row 6 the cart owes 458 - 300 =
        // 158, although the body sends the earlier due apart from the bill's total; reading the
        // record back has to add it again.
        body["amountCollected"] = c.payment()->amountCollected();
        QCOMPARE(OrderModel::fromJson(body).dueAmount(), c.sale()->grandTotal() - c.payment()->amountCollected());
    }

    // The sale is registered and dropped with a registered engine; a line change asked of the sale runs in
    // the one queue and tells its listeners once per change.
    void saleIsTheRegisteredEnginesSale()
    {
        auto &registry = Registry::instance();
        QVERIFY(!Sale::current()); // an engine nobody registered registers no sale
        QVERIFY(!Sale::available());
        // The registry takes ownership here. The returned pointer is good until the remove()
        // below, which is why everything asked of it comes before that call.
        auto *registered = registry.put(std::make_unique<CartController>());
        QCOMPARE(Sale::current(), registered->sale());
        QVERIFY(Sale::available());
        registry.remove<CartController>(true);
        QVERIFY(!Sale::current());
        QVERIFY(!Sale::available());

        Sale *sale = cart->sale();
        // The sale does not know the engine's class; it hands line changes over through the
        // SaleActions interface, which the engine implements. The cast compares the two pointers
        // as that base type.
        QCOMPARE(sale->actions(), static_cast<SaleActions *>(cart.get()));
        QSignalSpy lines(sale, &Sale::linesChanged);
        const Product p = product(2, 90, 0);
        QVERIFY(run(cart->sale()->addItem(p, std::nullopt, 2, {})));
        QCOMPARE(sale->lineCount(), 1);
        // The list pairs each line key with its quantity, in cart order. It must describe the same
        // lines as cartItems().
        QCOMPARE(sale->cartProductItem(), (QList<QPair<QString, qint64>>{{cart->sale()->cartItems().first().lineKey, 2}}));
        QVERIFY(run(sale->updateQuantity(p, std::nullopt, 5, {}, std::nullopt, std::nullopt)));
        QCOMPARE(cart->sale()->cartItems().first().quantity, 5);
        QCOMPARE(sale->cartItems().first().quantity, 5);
        run(sale->removeItem(p, std::nullopt, cart->sale()->cartItems().first())); // one fewer
        QCOMPARE(sale->cartItems().first().quantity, 4);
        run(sale->removeItemByKey(cart->sale()->cartItems().first().lineKey));
        QCOMPARE(cart->sale()->lineCount(), 0);
        QVERIFY(sale->cartItems().isEmpty());
        // Four changes were asked for: the add, the update to 5, the one taken off and the removal
        // by key. Each has to be told at least once.
        QVERIFY(lines.count() >= 4);
    }

    // QML binds to the sale's services themselves: each field the counter's screens read or write is a
    // property of its service that takes a write and tells it once, and the engine repeats none of them.
    void servicesHoldWhatQmlBindsTo_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("owner");
        // Each row is named after the property it checks, so a failing row names the property
        // directly. The owner is a short word that the test below turns into a service.
        const auto rows = [](const char *owner, std::initializer_list<const char *> names) {
            for (const char *name : names)
                QTest::newRow(name) << QByteArray(name) << QByteArray(owner);
        };
        rows("sale", {"cartTotal", "productDiscount", "discount", "tax", "cgstAmount", "sgstAmount", "grandTotal",
                      "netItemTotal", "totalOtherCharges", "roundOffAmount", "isRoundOffEnabled",
                      "isUpdatingQuantity", "hasCharges", "cartViewMode", "specialInstructions", "isOrderMode",
                      "discountType", "discountValue", "discountController", "itemTotal", "isEditMode"});
        rows("customer", {"name", "mobile", "gstNumber", "addressLine1", "birthday"});
        rows("payment", {"customerType", "customerTypes", "remarkController", "amountCollectedController",
                         "amountCollected", "dueAmount", "isAmountCollected", "paymentMethod", "paymentStatus",
                         "orderStatus", "selectedDate", "orderDate", "pickerDate", "orderDateController",
                         "orderTimeController", "billNoPrefixController", "billSerialController", "orderDatePicked",
                         "assignedStaffId", "assignedStaffName", "staffNameController", "pax", "paxController",
                         "pendingPaymentOption", "printBillOnPayment", "deleteTempTableOnPayment", "showItems",
                         "showCustomerSection", "isLoyaltyDiscountApplied", "hasNextTimeDiscount"});
        rows("table", {"tableOrderId", "tableCharges", "tableChargesTaxRate", "tableChargesTax", "tableNoController",
                       "kotRemarkController", "isCreatingKot"});
        rows("holding", {"holdCartCount", "restoredHoldCartId"});
        rows("submission", {"isOrderButtonEnabled", "confirmationQuestion", "invoiceOpen", "orderInDoubt",
                            "storedDoubtNotice", "orderConfirming"});
    }
    void servicesHoldWhatQmlBindsTo()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, owner);
        // The table service is the fallback for any owner not named here, so a new service needs a
        // branch of its own; otherwise its properties would be looked for on the table.
        QObject *held = owner == "sale"         ? static_cast<QObject *>(cart->sale())
                        : owner == "payment"    ? static_cast<QObject *>(cart->payment())
                        : owner == "holding"    ? static_cast<QObject *>(cart->holding())
                        : owner == "submission" ? static_cast<QObject *>(cart->submission())
                        : owner == "customer"   ? static_cast<QObject *>(cart->customerForm())
                                                : static_cast<QObject *>(cart->table());
        // The engine must not offer the name too. Two properties for one value would need keeping
        // in step, and a screen bound to the wrong one would miss changes.
        QCOMPARE(cart->metaObject()->indexOfProperty(name), -1);
        // An unknown name gives index -1 and with it an invalid property, so a renamed or removed
        // property fails at isValid() instead of being passed over.
        const QMetaProperty source = held->metaObject()->property(held->metaObject()->indexOfProperty(name));
        QVERIFY(source.isValid() && source.isWritable() && source.hasNotifySignal());
        // A value unlike the one before, of the property's type.
        const auto other = [](const QVariant &v) -> QVariant {
            // The new value is derived from the present one, so it differs whatever default the
            // service starts with. A fixed value could happen to equal the default, and then no
            // change signal would be due.
            switch (v.metaType().id()) {
            case QMetaType::Bool: return !v.toBool();
            case QMetaType::Double: return v.toDouble() + 2.5;
            case QMetaType::LongLong: return v.toLongLong() + 3;
            case QMetaType::Int: return v.toInt() + 3;
            case QMetaType::QString: return v.toString() + QStringLiteral("7");
            case QMetaType::QStringList: return v.toStringList() << QStringLiteral("TAKEAWAY");
            case QMetaType::QDateTime: {
                const QDateTime d = v.toDateTime();
                // Adding a day to an invalid date leaves it invalid, so a date that is not set yet
                // is replaced by a fixed one.
                return d.isValid() ? d.addDays(1) : QDateTime(QDate(2026, 3, 4), QTime(9, 30));
            }
            // A type without a case gives an invalid value, and the check after the spy stops
            // there. A property of a new type needs a case added here.
            default: return {};
            }
        };
        QSignalSpy changed(held, source.notifySignal());
        const QVariant first = other(held->property(name));
        QVERIFY2(first.isValid(), "a type the table has no value for");
        QVERIFY(held->setProperty(name, first));
        QCOMPARE(held->property(name), first);
        QCOMPARE(changed.count(), 1);
        QVERIFY(held->setProperty(name, first));
        QCOMPARE(changed.count(), 1); // the same value again tells nobody
    }

    // The engine reads the other features (the store's charges, the loyalty switch and look-up, the cart
    // settings' customer types, the customer search) through hooks the composition root fills; with no cart
    // settings registered the payment offers the master customer types.
    void engineReadsOtherFeaturesThroughTheRoot()
    {
        // The hooks are static and shared by all engines. They have to be filled before a test
        // runs; an empty one would leave the engine without that feature, so they are checked
        // before anything relies on them.
        const CartController::Hooks &hooks = CartController::hooks();
        QVERIFY(hooks.storeCharges && hooks.clearCustomerSuggestions && hooks.loyaltyEnabled && hooks.loyaltyLookUp
                && hooks.customerTypes);
        // This is a precondition of what follows: with a settings controller registered, the hook
        // would return that controller's customer types. An empty list is the hook's way to say it
        // has none, and the payment then falls back to the master list.
        QVERIFY(!Registry::instance().tryFind<CartSettingController>());
        QCOMPARE(hooks.customerTypes(), QStringList());
        CartController engine;
        QCOMPARE(engine.payment()->customerTypes(), cartsettings::masterCustomerTypes());
    }

    // The payment, the table and the customer form are registered and dropped with the engine; the state that is no QML
    // property (the split, the loyalty schemes, the table and tickets picked, the charges) is theirs too.
    void ownersAreTheRegisteredEngines()
    {
        auto &registry = Registry::instance();
        QVERIFY(!SalePayment::current());
        QVERIFY(!SaleTable::current());
        auto *registered = registry.put(std::make_unique<CartController>());
        QCOMPARE(SalePayment::current(), registered->payment());
        QCOMPARE(SaleTable::current(), registered->table());
        QCOMPARE(CustomerForm::current(), registered->customerForm());
        QCOMPARE(SaleHolding::current(), registered->holding());
        QCOMPARE(OrderSubmission::current(), registered->submission());
        QCOMPARE(SaleLoyalty::current(), registered->loyalty());
        // Removing the engine has to empty each of the static look-ups together. One left behind
        // would hand out a pointer to a service that went with its engine.
        registry.remove<CartController>(true);
        QVERIFY(!OrderSubmission::current());
        QVERIFY(!SaleLoyalty::current());
        QVERIFY(!SalePayment::current());
        QVERIFY(!SaleTable::current());
        QVERIFY(!CustomerForm::current());
        QVERIFY(!SaleHolding::current());

        SplitPaymentMethod cash;
        cash.paymentMethod = QStringLiteral("CASH");
        cash.amount = 40;
        // From here on the test works on its own unregistered engine, which shows that the
        // services hold this state themselves and do not need the registry for it.
        cart->payment()->setPaymentSplit({cash});
        QCOMPARE(cart->payment()->paymentSplit().size(), 1);
        QCOMPARE(cart->payment()->paymentSplit().first().amount, std::optional<double>(40));

        QSignalSpy tableChanged(cart->table(), &SaleTable::selectedTableChanged);
        BulkTables table;
        table.id = 12;
        cart->table()->setSelectedTable(table);
        QCOMPARE(cart->table()->selectedTable().id, std::optional<qint64>(12));
        QCOMPARE(tableChanged.count(), 1);
        cart->table()->setSelectedKot(5, true);
        // Deselecting a ticket keeps its entry and turns the flag to false; it is neither removed
        // nor listed twice. Code that sends ticket ids must therefore look at the flag and not at
        // mere presence.
        cart->table()->setSelectedKot(5, false);
        QCOMPARE(cart->table()->selectedKotIds(), (QList<QPair<qint64, bool>>{{5, false}}));

        QSignalSpy loyalty(cart->payment(), &SalePayment::loyaltyChanged);
        DiscountData scheme;
        scheme.id = 3;
        // The applied scheme and the one for next time are set in one call and told with one
        // signal, so a listener never sees one of them updated without the other.
        cart->payment()->setLoyaltyDiscounts(scheme, {});
        QCOMPARE(cart->payment()->appliedLoyaltyDiscount().id, scheme.id);
        QCOMPARE(loyalty.count(), 1);

        // An edit opened or left is the sale's change too.
        QSignalSpy editing(cart->sale(), &Sale::isEditModeChanged);
        cart->sale()->setIsEditMode(true);
        cart->sale()->setIsEditMode(false);
        QCOMPARE(editing.count(), 2);

        cart->sale()->addExtraCharge(QStringLiteral("Packing"), false, QStringLiteral("fixed"), 10, 10, 0);
        QCOMPARE(cart->sale()->extraCharges().size(), 1);
        QVERIFY(cart->sale()->hasCharges());
        // The charges belong to the lines they were added for, so clearing the items takes them
        // away as well.
        cart->sale()->clearCartItems();
        QVERIFY(cart->sale()->extraCharges().isEmpty());
    }

    // The order road's and the held carts' signals are their services' own (QML listens there): the engine
    // declares no signal of its own to relay them.
    void engineRelaysNoSignal()
    {
        const QMetaObject *m = cart->metaObject();
        QStringList own;
        // methodOffset() is the index of the first method the class declares itself. Starting
        // there leaves out what it inherits from QObject, such as destroyed().
        for (int i = m->methodOffset(); i < m->methodCount(); ++i)
            if (m->method(i).methodType() == QMetaMethod::Signal)
                own << QString::fromLatin1(m->method(i).name());
        QCOMPARE(own, QStringList());
        // The same idea for properties: when the count equals the offset, the class adds none of
        // its own to those it inherits.
        QCOMPARE(m->propertyCount(), m->propertyOffset());
    }

    // Run on the service alone, the order road's question and the loyalty scheme change what the services
    // read.
    void servicesRunWithoutTheFacade()
    {
        fresh();
        OrderSubmission *service = cart->submission();
        // 10 collected against a total of 50 leaves an amount due, which is what makes the service
        // ask. The figures are set directly, so no cart line is needed for this part.
        cart->payment()->setAmountCollectedController(QStringLiteral("10"));
        cart->payment()->setAmountCollected(10);
        cart->sale()->setGrandTotal(50);
        bool answered = false, went = false;
        // The coroutine stays suspended until someone answers the question, so waiting for it with
        // run() would never return here. Connecting a callback leaves the test free to find the
        // question and answer it.
        QCoro::connect(service->checkForAmountCollected(), cart.get(), [&](bool yes) {
            answered = true;
            went = yes;
        });
        QTRY_VERIFY(!cart->submission()->confirmationQuestion().isEmpty());
        service->answerConfirmation(true);
        QTRY_VERIFY(answered);
        QVERIFY(went);
        // The question is emptied once it is answered. Screens show the dialog while the text is
        // there, so a leftover would keep it open.
        QVERIFY(cart->submission()->confirmationQuestion().isEmpty());

        QVERIFY(run(cart->sale()->addItem(product(1, 100, 0), std::nullopt, 1, {})));
        DiscountData scheme;
        scheme.id = 9;
        QSignalSpy loyalty(cart->payment(), &SalePayment::loyaltyChanged);
        // The scheme's 15 becomes the bill discount, and the payment remembers which scheme it
        // came from. Applying no scheme with 0 further down has to undo both.
        run(cart->loyalty()->applyDiscount(scheme, 15));
        QVERIFY(cart->payment()->isLoyaltyDiscountApplied());
        QCOMPARE(cart->sale()->discount(), 15.0);
        QCOMPARE(cart->payment()->appliedLoyaltyDiscount().id, scheme.id);
        cart->loyalty()->applyNextTimeDiscount(scheme);
        QVERIFY(cart->payment()->hasNextTimeDiscount());
        run(cart->loyalty()->applyDiscount(std::nullopt, 0));
        QVERIFY(!cart->payment()->isLoyaltyDiscountApplied());
        QCOMPARE(cart->sale()->discount(), 0.0);
        // Three changes, three signals: the scheme applied, the one kept for next time, and the
        // scheme taken off again.
        QCOMPARE(loyalty.count(), 3);
    }

    // The table sale's operations change what QML reads on the table sale and the payment, and tell it
    // once, with no help from the engine.
    void tableSaleChangesWhatQmlReads_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("onPayment");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("ticket in doubt") << QByteArray("kotInDoubt") << false << QVariant(true);
        QTest::newRow("tickets loading") << QByteArray("isKotListLoading") << false << QVariant(true);
        QTest::newRow("bill printed on payment") << QByteArray("printBillOnPayment") << true << QVariant(true);
        QTest::newRow("temporary table kept") << QByteArray("deleteTempTableOnPayment") << true << QVariant(false);
    }
    void tableSaleChangesWhatQmlReads()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, onPayment);
        QFETCH(QVariant, expected);
        fresh();
        TableSale *service = cart->tableSale();
        QObject *read = onPayment ? static_cast<QObject *>(cart->payment()) : static_cast<QObject *>(service);
        // Each entry's key is the property name of a data row. The loading flag is set on the
        // shared KotActions and not on the table sale, so that row also proves that the table sale
        // passes the change on.
        const QHash<QByteArray, std::function<void()>> act{
            {"kotInDoubt", [service] { service->setKotInDoubt(true); }},
            {"isKotListLoading", [] { KotActions::instance()->setIsKotListLoading(true); }},
            {"printBillOnPayment", [service] { service->toggleCheckbox(true); }},
            {"deleteTempTableOnPayment", [service] { service->toggleDelCheckbox(false); }},
        };
        // KotActions is one shared object that outlives this test. The guard puts the flag back
        // even when a check returns early, so a failure here cannot disturb later tests.
        const auto reset = qScopeGuard([] { KotActions::instance()->setIsKotListLoading(false); });
        const QMetaProperty shown = read->metaObject()->property(read->metaObject()->indexOfProperty(name));
        QVERIFY(shown.isValid() && shown.hasNotifySignal());
        // The value must differ before the action runs. Otherwise the test would pass without the
        // operation having done anything.
        QVERIFY(read->property(name) != expected);
        QSignalSpy changed(read, shown.notifySignal());
        // A name without an entry gives an empty function, and calling that throws, so a new data
        // row needs an action of the same name above.
        act.value(name)();
        QCOMPARE(read->property(name), expected);
        QCOMPARE(changed.count(), 1);
    }

    // The table sale is registered and dropped with the engine; each engine's reads its own sale (the ticket
    // and the settlement bodies), and the open tickets' changes reach the engine through it.
    void tableSaleIsTheEnginesTableSale()
    {
        auto &registry = Registry::instance();
        QVERIFY(!TableSale::current());
        auto *registered = registry.put(std::make_unique<CartController>());
        QCOMPARE(TableSale::current(), registered->tableSale());
        registry.remove<CartController>(true);
        QVERIFY(!TableSale::current());

        fresh();
        QVERIFY(run(cart->sale()->addItem(product(3, 50, 0), std::nullopt, 2, {})));
        BulkTables t;
        t.id = 7;
        // The typed id and the raw record are filled side by side, because the name, the table
        // number and the last order are read from the raw record.
        t.raw = parse(R"({"id":7,"tableNo":7,"tableName":"T7","lastOrderId":70,"lastOrder":{"grandTotal":100}})");
        cart->table()->setSelectedTable(t);
        cart->payment()->setPaymentMethod(QStringLiteral("UPI"));
        cart->payment()->setAmountCollectedController(QStringLiteral("120"));
        // A second engine with an empty cart. If table sales read a shared sale instead of their
        // own, its ticket body would show the first engine's line.
        CartController other;
        TableSale *service = cart->tableSale();
        QVERIFY(service != other.tableSale());
        const Json kot = service->buildKotBody(9);
        QCOMPARE(json::dumpText(kot["tableName"]), QStringLiteral("\"T7\""));
        QCOMPARE(kot["kotItems"].size(), size_t(1));
        QCOMPARE(json::dumpText(kot), json::dumpText(cart->tableSale()->buildKotBody(9)));
        QVERIFY(other.tableSale()->buildKotBody(9)["kotItems"].empty());

        QSignalSpy kots(cart->tableSale(), &TableSale::kotListChanged);
        // The open tickets live in the shared KotActions. A ticket replaced there has to reach
        // listeners of the table sale, once for the change.
        KotActions::instance()->replaceKot(KOT{});
        QCOMPARE(kots.count(), 1);
    }

    // The sale's operations run on the sale alone (no engine call): the services' QML names read what they
    // did and their change signals fire. `steps` set the sale up, the last one is the operation under test.
    void saleOperationsShowOnTheServices_data()
    {
        // The steps are short words that the test below translates into calls. "edit" opens an
        // order with id 77, "leave" closes the edit, "held" pretends that the cart came from a
        // held one, and so on.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QByteArray>("owner");  // the service whose signal and property are read
        QTest::addColumn<QByteArray>("signal"); // the signal the operation must fire
        QTest::addColumn<QByteArray>("name");   // the QML property read after it
        QTest::addColumn<QVariant>("value");
        const QByteArray lines = SIGNAL(linesChanged()), totals = SIGNAL(totalsCalculated());
        QTest::newRow("a line") << QStringList{"line"} << QByteArray("sale") << lines << QByteArray("lineCount")
                                << QVariant(1);
        // A step "line" adds two at 100, so the total is 200; the rows that follow start from this
        // figure. 15 off gives 185, and a charge of 10 that is added and removed again leads back
        // to 200.
        QTest::newRow("its total") << QStringList{"line"} << QByteArray("sale") << totals << QByteArray("grandTotal")
                                   << QVariant(200.0);
        QTest::newRow("bill discount") << QStringList{"line", "discount"} << QByteArray("sale") << totals
                                       << QByteArray("grandTotal") << QVariant(185.0);
        QTest::newRow("a charge") << QStringList{"line", "charge"} << QByteArray("sale")
                                  << QByteArray(SIGNAL(chargesChanged())) << QByteArray("totalOtherCharges")
                                  << QVariant(10.0);
        QTest::newRow("charges flag") << QStringList{"line", "charge"} << QByteArray("sale")
                                      << QByteArray(SIGNAL(hasChargesChanged())) << QByteArray("hasCharges")
                                      << QVariant(true);
        QTest::newRow("a charge removed") << QStringList{"line", "charge", "uncharge"} << QByteArray("sale") << totals
                                          << QByteArray("grandTotal") << QVariant(200.0);
        QTest::newRow("cleared lines") << QStringList{"line", "clear"} << QByteArray("sale") << lines
                                       << QByteArray("lineCount") << QVariant(0);
        // The held id is set first, because clearing an id that is already empty changes nothing
        // and would fire no signal.
        QTest::newRow("cleared held cart") << QStringList{"held", "line", "clear"} << QByteArray("holding")
                                           << QByteArray(SIGNAL(restoredHoldCartIdChanged()))
                                           << QByteArray("restoredHoldCartId") << QVariant(QString());
        QTest::newRow("an edit opened") << QStringList{"edit"} << QByteArray("sale")
                                        << QByteArray(SIGNAL(isEditModeChanged())) << QByteArray("isEditMode")
                                        << QVariant(true);
        QTest::newRow("its order id") << QStringList{"edit"} << QByteArray("table")
                                      << QByteArray(SIGNAL(tableOrderIdChanged())) << QByteArray("tableOrderId")
                                      << QVariant(qint64(77));
        QTest::newRow("an edit left") << QStringList{"edit", "leave"} << QByteArray("sale")
                                      << QByteArray(SIGNAL(isEditModeChanged())) << QByteArray("isEditMode")
                                      << QVariant(false);
        QTest::newRow("a new sale") << QStringList{"customer", "new"} << QByteArray("customer")
                                    << QByteArray(SIGNAL(nameChanged())) << QByteArray("name") << QVariant(QString());
    }
    void saleOperationsShowOnTheServices()
    {
        QFETCH(QStringList, steps);
        QFETCH(QByteArray, owner);
        QFETCH(QByteArray, signal);
        QFETCH(QByteArray, name);
        QFETCH(QVariant, value);
        Sale *sale = cart->sale();
        QObject *shown = owner == "sale"      ? static_cast<QObject *>(sale)
                         : owner == "holding" ? static_cast<QObject *>(cart->holding())
                         : owner == "table"   ? static_cast<QObject *>(cart->table())
                                              : static_cast<QObject *>(cart->customerForm());
        const Product p = product(1, 100, 0);
        std::unique_ptr<QSignalSpy> spy;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            // The spy starts right before the last step, so signals from the preparing steps are
            // not counted as the result of the operation under test.
            if (i == steps.size() - 1)
                spy = std::make_unique<QSignalSpy>(shown, signal.constData());
            const QString &step = steps[i];
            if (step == QLatin1String("line"))
                QVERIFY(run(sale->addItem(p, std::nullopt, 2, {})));
            else if (step == QLatin1String("discount"))
                sale->updateDiscount(15);
            else if (step == QLatin1String("charge"))
                sale->addExtraCharge(QStringLiteral("Packing"), false, QStringLiteral("fixed"), 10, 10, 0);
            else if (step == QLatin1String("uncharge"))
                sale->removeExtraChargeByName(QStringLiteral("Packing"));
            else if (step == QLatin1String("clear"))
                run(sale->clearCart());
            else if (step == QLatin1String("held"))
                cart->holding()->setRestoredHoldCartId(QStringLiteral("held-1"));
            else if (step == QLatin1String("edit"))
                run(sale->setOrderEditData(OrderModel::fromJson(parse(R"({"id": 77, "amountCollected": 0})"))));
            else if (step == QLatin1String("leave"))
                sale->exitEditMode();
            else if (step == QLatin1String("customer"))
                cart->customerForm()->setName(QStringLiteral("Asha"));
            else if (step == QLatin1String("new"))
                sale->startNewSale();
            // The totals are worked out after each step rather than left to the delayed
            // calculation, so the value read at the end is final and does not depend on waiting.
            run(sale->calculateGrandTotal());
        }
        // The signal is given as text, so a wrong or renamed one is found only at run time: the
        // spy is then invalid, and this check says so before the count is read.
        QVERIFY(spy->isValid());
        QVERIFY(spy->count() > 0);
        QCOMPARE(shown->property(name.constData()), value);
    }

    // Every name a screen reads on a service it takes from the registry (the sale's, the tables', the
    // add-on and bulk selections) is that service's own (a property, an invokable or, for an on…() handler
    // of its Connections, a signal): a name the service lacks reads as undefined in QML and shows nothing.
    // One row per QML file that takes such a service.
    void qmlNamesAreTheServices_data()
    {
        QTest::addColumn<QString>("file");
        // The QML sources are read from the source tree, whose path is built into the test. The
        // test therefore needs that tree to be present when it runs, not just the built program.
        QDirIterator it(QStringLiteral(KIRAVO_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        static const QRegularExpression taken(
            QStringLiteral(R"re(Registry\.get\("(Sale|SalePayment|SaleTable|TableSale|OrderSubmission|SaleHolding|CustomerForm|CartController|TableService|TableWrites|AddOnSelection|ProductSelection)"\))re"));
        QStringList found;
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            // The names in this pattern and the table of services in the test below belong
            // together. A service added to one and not the other would be either never looked for
            // or never checked.
            if (file.open(QIODevice::ReadOnly) && taken.match(QString::fromUtf8(file.readAll())).hasMatch())
                found << path.mid(int(qstrlen(KIRAVO_SOURCE_DIR)) + 1);
        }
        // The directory iterator promises no order, so the files are sorted to give the rows the
        // same order everywhere.
        found.sort();
        // Without a lower bound, a wrong path or a pattern that matches nothing would give a test
        // with no rows, which looks like success.
        QVERIFY(found.size() >= 10);
        for (const QString &f : found)
            QTest::newRow(qPrintable(f)) << f;
    }
    void qmlNamesAreTheServices()
    {
        QFETCH(QString, file);
        const QHash<QString, const QMetaObject *> services{
            {QStringLiteral("Sale"), &Sale::staticMetaObject},
            {QStringLiteral("SalePayment"), &SalePayment::staticMetaObject},
            {QStringLiteral("SaleTable"), &SaleTable::staticMetaObject},
            {QStringLiteral("TableSale"), &TableSale::staticMetaObject},
            {QStringLiteral("OrderSubmission"), &OrderSubmission::staticMetaObject},
            {QStringLiteral("SaleHolding"), &SaleHolding::staticMetaObject},
            {QStringLiteral("CustomerForm"), &CustomerForm::staticMetaObject},
            {QStringLiteral("CartController"), &CartController::staticMetaObject},
            {QStringLiteral("TableService"), &TableService::staticMetaObject},
            {QStringLiteral("TableWrites"), &TableWrites::staticMetaObject},
            {QStringLiteral("AddOnSelection"), &AddOnSelection::staticMetaObject},
            {QStringLiteral("ProductSelection"), &ProductSelection::staticMetaObject}};
        QFile source(QStringLiteral(KIRAVO_SOURCE_DIR "/") + file);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(source.readAll());
        // The names the file gives the services: `property var sale: Registry.get("Sale")`, `const sale = …`.
        QHash<QString, const QMetaObject *> names;
        // The first group is the name the file uses, the second the service. The optional middle
        // part also accepts a binding written as a block, such as "sale: { ... return
        // Registry.get("Sale")".
        static const QRegularExpression named(
            QStringLiteral(R"re((\w+)\s*[:=]\s*(?:\{[^}\n]*return\s+)?Registry\.get\("(\w+)"\))re"));
        for (auto m = named.globalMatch(text); m.hasNext();) {
            const auto hit = m.next();
            // The names hold for the whole file, without regard to scope. If a file uses one name
            // for two services, the later one replaces the earlier.
            if (services.contains(hit.captured(2)))
                names.insert(hit.captured(1), services.value(hit.captured(2)));
        }
        const auto has = [](const QMetaObject *mo, const QString &name, bool signalOnly) {
            // Inherited members count too, since both look-ups also cover the base classes. A
            // property is not accepted when a signal is wanted, because a handler needs something
            // that is emitted.
            if (!signalOnly && mo->indexOfProperty(name.toLatin1().constData()) >= 0)
                return true;
            for (int i = 0; i < mo->methodCount(); ++i) {
                const QMetaMethod m = mo->method(i);
                // Private and protected slots are refused: QML cannot call them, so a name that
                // exists just there is as good as missing. Constructors are listed among the
                // methods as well and are left out.
                if (QString::fromLatin1(m.name()) == name && m.access() == QMetaMethod::Public
                    && (m.methodType() == QMetaMethod::Signal
                        || (!signalOnly && m.methodType() != QMetaMethod::Constructor)))
                    return true;
            }
            return false;
        };
        QStringList missing;
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int n = 0; n < lines.size(); ++n) {
            const QString line = lines[n].trimmed();
            if (line.startsWith(QLatin1String("//")))
                continue;
            // `sale.name`, `panel.sale.name`, `Registry.get("Sale").name`
            static const QRegularExpression read(
                QStringLiteral(R"re(Registry\.get\("(\w+)"\)\.(\w+)|(\w+)\.(?=(\w+)))re"));
            // The second name is matched by a look-ahead and so is not used up. In
            // "panel.sale.name" the first match is panel with sale and the next one sale with
            // name, and it is the second that is checked. Consuming both names at once would skip
            // it.
            for (auto m = read.globalMatch(line); m.hasNext();) {
                const auto hit = m.next();
                const bool direct = !hit.captured(1).isEmpty();
                const QMetaObject *mo = direct ? services.value(hit.captured(1)) : names.value(hit.captured(3));
                const QString name = direct ? hit.captured(2) : hit.captured(4);
                // An unknown first name gives no service, and the match is passed over. That is
                // how "panel", ids and ordinary JavaScript objects stay out of the result.
                if (mo && !has(mo, name, false))
                    missing << QStringLiteral("%1:%2 %3.%4").arg(file).arg(n + 1).arg(mo->className(), name);
            }
            // `target: panel.sale` and the handlers below it, up to the Connections' end.
            static const QRegularExpression target(QStringLiteral(R"re(^target:\s*(?:\w+\.)?(\w+)\s*$|^target:\s*Registry\.get\("(\w+)"\)\s*$)re"));
            // The whole trimmed line must be the target, with one optional name in front, so
            // "target: panel.sale" and "target: sale" both lead to the name sale.
            const auto t = target.match(line);
            if (!t.hasMatch())
                continue;
            const QMetaObject *mo = t.captured(2).isEmpty() ? names.value(t.captured(1)) : services.value(t.captured(2));
            if (!mo)
                continue;
            static const QRegularExpression handler(QStringLiteral(R"re(function on(\w)(\w*)\s*\()re"));
            int depth = 0; // the Connections' own level; its closing brace ends the handlers
            for (int k = n + 1; k < lines.size() && depth >= 0; ++k) {
                // Handlers are looked for at level 0 alone, and before the braces of the line are
                // counted. "function onLinesChanged() {" is seen at level 0 and raises the level
                // to 1, so the body is skipped until its closing brace. The brace that closes the
                // Connections brings the level to -1 and ends the loop.
                const auto h = depth == 0 ? handler.match(lines[k]) : QRegularExpressionMatch();
                depth += int(lines[k].count(QLatin1Char('{'))) - int(lines[k].count(QLatin1Char('}')));
                if (!h.hasMatch())
                    continue;
                // QML makes the handler's name from the signal's by adding "on" and a capital
                // letter; this goes the other way, so onKotListChanged becomes kotListChanged.
                const QString signal = h.captured(1).toLower() + h.captured(2);
                if (!has(mo, signal, true))
                    missing << QStringLiteral("%1:%2 %3::%4").arg(file).arg(k + 1).arg(mo->className(), signal);
            }
        }
        // All missing names of a file are collected and shown together with their line numbers, so
        // one run is enough to see everything that has to change.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }

    // Every request that moves money or stock is built from its caller's figures alone: built twice from the
    // same arguments, with the shared sale (the registered engine's and this one's) left in two different
    // states between the builds, each gives the same body.
    void requestsFromTheirArguments_data()
    {
        QTest::addColumn<QString>("request");
        // The names must equal the keys of the builder table in the test below; the test checks
        // this before it calls one.
        for (const char *r : {"order create", "order edit", "appointment bill", "kot", "kot update", "payment update",
                              "online order accepted", "table settlement", "merged table freed", "expense",
                              "purchase create", "purchase edit", "delivery cash", "driver settlement", "gate payment",
                              "pickup at the counter", "partner ledger payment"})
            QTest::newRow(r) << QString::fromLatin1(r);
    }
    void requestsFromTheirArguments()
    {
        QFETCH(QString, request);
        auto &registry = Registry::instance();
        // Two engines take part: this registered one, which code could reach through
        // Sale::current(), and the test's own. A body builder that peeks at either would give
        // itself away.
        auto *shared = registry.put(std::make_unique<CartController>());
        // The purchase form and the pickup acknowledgement, as other screens may leave them.
        auto *purchases = registry.put(std::make_unique<PurchaseController>());
        // The access controller is added only when no other test or start-up code registered one,
        // and the flag makes sure that the clean-up removes it only in that case.
        const bool ownAccess = !registry.tryFind<UserAccessController>();
        if (ownAccess)
            registry.put(std::make_unique<UserAccessController>(), true);
        auto *pickups = registry.put(std::make_unique<PickupController>());
        // The guard runs even when a comparison fails and returns early. Controllers left in the
        // registry would break the later tests that expect it to be empty.
        const auto unregister = qScopeGuard([&registry, ownAccess] {
            registry.remove<CartController>(true);
            registry.remove<PurchaseController>(true);
            registry.remove<PickupController>(true);
            if (ownAccess)
                registry.remove<UserAccessController>(true);
        });
        // The arguments: a sale as the engine hands it over, a table with an open bill, a payment, a ticket.
        OrderBodySale sale;
        Cart line;
        line.product = product(3, 50, 5, QStringLiteral("PCS"), QStringLiteral("Masala Tea"));
        line.product.unitId = QStringLiteral("3");
        // The figures fit together: 2 x 50 is 100, plus 5 tax is 105, and the split of 60 in cash
        // and 45 by UPI adds up to the same 105.
        line.quantity = 2;
        line.priceWithOutTax = 50;
        line.pricePerUnit = 50;
        line.taxAmount = 5;
        line.totalAmount = 105;
        line.unitName = QStringLiteral("PCS");
        sale.lines = {line};
        sale.storeId = QStringLiteral("store-a");
        sale.customerType = QStringLiteral("PICKUP");
        sale.paymentMethod = QStringLiteral("CASH + UPI");
        sale.paymentSplit = {SplitPaymentMethod{QStringLiteral("CASH"), 60, std::nullopt},
                             SplitPaymentMethod{QStringLiteral("UPI"), 45, std::nullopt}};
        sale.amountCollectedText = QStringLiteral("105");
        sale.grandTotal = 105;
        sale.paymentStatus = QStringLiteral("PAID");
        sale.orderStatus = QStringLiteral("COMPLETED");
        sale.selectedDate = QDateTime(QDate(2026, 12, 17), QTime(10, 0));
        sale.otherCharges = Json::array();
        BulkTables table;
        table.id = 7;
        table.raw = parse(R"({"id":7,"tableNo":7,"tableName":"T7","lastOrderId":70,"lastOrder":{"grandTotal":85.6}})");
        TableSettlement settlement;
        settlement.paymentMethod = QStringLiteral("UPI");
        settlement.amountCollected = 40;
        // 85.6 is owed on the table and 40 is paid, so the 45.6 written off closes the bill
        // exactly.
        settlement.writeOff = 45.6;
        PaymentUpdate update;
        update.status = QStringLiteral("COMPLETED");
        update.amountCollected = 250;
        update.paymentMethod = QStringLiteral("CASH + UPI");
        update.split = {SplitPaymentMethod{QStringLiteral("CASH"), 100, std::nullopt},
                        SplitPaymentMethod{QStringLiteral("UPI"), 150, std::nullopt}};
        update.grandTotal = 250;
        KOT kot;
        kot.id = 501;
        kot.kotNo = QStringLiteral("12");
        kot.tableNo = 7;
        KotItem item;
        item.name = QStringLiteral("Masala Tea");
        item.quantity = QStringLiteral("2");
        item.productId = QStringLiteral("3");
        kot.kotItems = QList<KotItem>{item};
        // The purchase form's figures as its fields hold them, and the dairy's money figures as their screens pass them.
        purchase::request::PurchaseProduct bag{.productName = QStringLiteral("Masala Tea"), .productId = 3, .purchasePrice = 50, .quantity = 4};
        // One product bought four times at 50 gives the 200, with tax 210, of which 100 is paid.
        // The amounts are texts because the form's fields hold texts, and the blanks around the
        // remark and the date are part of the input.
        const purchase::request::PurchaseForm bought{.supplierId = QStringLiteral("12"), .itemTotal = QStringLiteral("200"),
                                                     .totalTax = QStringLiteral("10"), .totalAmount = QStringLiteral("210"),
                                                     .amountPaid = QStringLiteral("100"), .products = {bag},
                                                     .paymentMode = QStringLiteral("UPI"), .remark = QStringLiteral(" first delivery "),
                                                     .purchaseDate = QStringLiteral(" 2026-12-17 "),
                                                     .originalInvoiceNumber = QStringLiteral("INV-9")};
        const Json cash = parse(R"({"deliveryId":"d-1","amountCollected":420.5,"paymentMethod":"UPI","notes":"paid at the gate"})");
        const Json settled = parse(R"({"amount":1200,"settlementType":"CASH","referenceNumber":"R-7"})");
        const milk::pickup::Counter counter{.dispatchId = QStringLiteral("DSP-4"), .partnerId = 21,
                                            .paymentMethod = QStringLiteral("PAY_AT_PICKUP"), .gatePaymentAmount = 640,
                                            .gatePaymentMethod = QStringLiteral("upi"), .cratesGiven = 3};
        // Every entry builds one body from the arguments above and is not run until it is called.
        // The lambdas refer to those arguments, so nothing may change them between the two builds;
        // otherwise a difference would no longer point at the shared state.
        const QHash<QString, std::function<Json()>> build{
            {QStringLiteral("purchase create"), [&] { return purchase::request::purchasePayload(bought, QStringLiteral("store-a"), false).toJson(); }},
            {QStringLiteral("purchase edit"), [&] { return purchase::request::purchasePayload(bought, QStringLiteral("store-a"), true).toJson(); }},
            {QStringLiteral("delivery cash"), [&] { return milk::dispatch::deliveryCashBody(cash); }},
            {QStringLiteral("driver settlement"), [&] { return milk::dispatch::settlementBody(settled); }},
            {QStringLiteral("gate payment"), [] { return milk::pickup::gatePaymentBody(QStringLiteral("store-a"), 640, QStringLiteral("UPI"), QStringLiteral(" G-3 ")); }},
            {QStringLiteral("pickup at the counter"), [&] { return milk::pickup::counterBody(QStringLiteral("store-a"), counter).value_or(Json()); }},
            {QStringLiteral("partner ledger payment"), [] { return milk::ledgerPaymentArgs(21, 900, QStringLiteral("CASH"), QStringLiteral("May dues")); }},
            {QStringLiteral("order create"), [&] { return orderbodies::order(sale); }},
            {QStringLiteral("order edit"), [&] { return orderbodies::edit(sale); }},
            {QStringLiteral("appointment bill"), [&] { return orderbodies::appointment(sale, QStringLiteral("A-1"), QStringLiteral("50"), {}); }},
            {QStringLiteral("kot"), [&] { return orderbodies::kot(sale, 12); }},
            {QStringLiteral("kot update"), [&] { return TableSale::buildKotUpdateBody(kot, QStringLiteral("store-a")); }},
            {QStringLiteral("payment update"), [&] { return orderrequests::paymentUpdate(update); }},
            {QStringLiteral("online order accepted"), [] { return orderrequests::accept(); }},
            {QStringLiteral("table settlement"), [&] { return orderbodies::settlement(table, QStringLiteral("store-a"), settlement); }},
            {QStringLiteral("merged table freed"), [&] { return orderbodies::freeMergedTable(table, QStringLiteral("store-a"), QStringLiteral("UPI")); }},
            {QStringLiteral("expense"), [] {
                 return ExpenseRepository::expenseBody(4, QStringLiteral("120.50"), QStringLiteral("milk"), QStringLiteral("Milk"),
                                                       QDateTime(QDate(2026, 12, 17), QTime(9, 0)), QStringLiteral("store-a"));
             }}};
        // An unknown key would give an empty function further down, so a row without a builder is
        // reported here instead.
        QVERIFY(build.contains(request));
        // Two states of the shared objects: as a fresh counter, and as other screens may leave them.
        const auto leave = [&](CartController *c, bool busy) {
            // The two states differ in each field a builder might be tempted to read: the method,
            // the typed amount, the split, the discount, the customer and the table. With busy
            // false the same setters put back the quiet values.
            c->payment()->setPaymentMethod(busy ? QStringLiteral("CREDIT") : QStringLiteral("CASH"));
            c->payment()->setAmountCollectedController(busy ? QStringLiteral("999") : QString());
            c->payment()->setPaymentSplit(busy ? QList<SplitPaymentMethod>{SplitPaymentMethod{QStringLiteral("UPI"), 1, std::nullopt}}
                                               : QList<SplitPaymentMethod>{});
            c->payment()->setPendingPaymentOption(busy ? QStringLiteral("Discount") : QString());
            c->payment()->setDeleteTempTableOnPayment(!busy);
            c->sale()->setDiscount(busy ? 86 : 0);
            c->customerForm()->setName(busy ? QStringLiteral("Someone Else") : QString());
            BulkTables other;
            if (busy) {
                other.id = 9;
                other.raw = parse(R"({"id":9,"tableNo":9,"lastOrderId":90,"lastOrder":{"grandTotal":10}})");
            }
            // When not busy this is an empty table record, which takes back the selection; when
            // busy it is table 9 with a bill of its own, unlike table 7 in the arguments.
            c->table()->setSelectedTable(other);
        };
        const auto leaveForms = [&](bool busy) {
            purchases->setSelectedSupplierId(busy ? QStringLiteral("99") : QString());
            purchases->setAmountPaidController(busy ? QStringLiteral("7") : QString());
            purchases->setTotalAmountController(busy ? QStringLiteral("9999") : QString());
            purchases->setPaymentMode(busy ? QStringLiteral("CREDIT") : QStringLiteral("CASH"));
            purchases->setRemarkController(busy ? QStringLiteral("another bill") : QString());
            pickups->setPaymentMethod(busy ? QStringLiteral("CASH") : QStringLiteral("CREDIT"));
            pickups->setGatePaymentAmount(busy ? 5 : 0);
            pickups->setGatePaymentMethod(busy ? QStringLiteral("CARD") : QStringLiteral("CASH"));
            pickups->setGatePaymentReceipt(busy ? QStringLiteral("X-1") : QString());
            pickups->setCratesGiven(busy ? 8 : 0);
        };
        // The order matters: both engines and the forms are set quiet, the body is built, all are
        // set busy, and the body is built again. A builder reading the shared method would send
        // CASH the first time and CREDIT the second.
        leave(shared, false);
        leave(cart.get(), false);
        leaveForms(false);
        const Json first = build.value(request)();
        leave(shared, true);
        leave(cart.get(), true);
        leaveForms(true);
        const Json second = build.value(request)();
        // Comparing the JSON text covers values, types and the order of the keys in a single step.
        QCOMPARE(json::dumpText(second), json::dumpText(first));
    }

    // No screen writes a figure on a shared object for a later request to read. The sale's services (Sale,
    // SalePayment, SaleTable, TableSale) are written only by the counter's own screens (the billing screen, the
    // checkout, the appointment bill, the extra-charge form); any other screen that writes one of their
    // properties fails, but for the few listed here with their reason (the list may only shrink). The order
    // controller holds no writable amount, method, split or discount at all: the payment update and the
    // accept are built from their own figures.
    void noScreenLeavesAFigureForARequest()
    {
        const QSet<QString> services{QStringLiteral("Sale"), QStringLiteral("SalePayment"), QStringLiteral("SaleTable"),
                                     QStringLiteral("TableSale")};
        // Files below these folders are skipped altogether, so a new folder that belongs to the
        // counter has to be added here before its screens may write to the sale.
        const QStringList counter{QStringLiteral("src/billingscreen/"), QStringLiteral("src/checkout/"),
                                  QStringLiteral("src/cart/"), QStringLiteral("src/appointments/"),
                                  QStringLiteral("src/billing/")};
        // file:service.property, with why it is no figure a later request reads from another screen.
        const QHash<QString, QString> known{};
        static const QRegularExpression named(QStringLiteral(R"re((\w+)\s*[:=]\s*(?:Registry\.get|controller)\("(\w+)"\))re"));
        // There are two forms of writing. Groups 1 to 3 are an assignment, with "=", "+=" or "-="
        // but not "=="; groups 4 to 6 are a setter call such as setDueAmount(. In both, the
        // service is either looked up directly or meant by one of the file's own names.
        static const QRegularExpression write(
            QStringLiteral(R"re((?:(?:Registry\.get|controller)\("(\w+)"\)|\b(\w+))\.(\w+)\s*(?:=(?!=)|\+=|-=)|(?:(?:Registry\.get|controller)\("(\w+)"\)|\b(\w+))\.set([A-Z]\w*)\s*\()re"));
        QStringList found, seen;
        QDirIterator it(QStringLiteral(KIRAVO_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString file = path.mid(int(qstrlen(KIRAVO_SOURCE_DIR)) + 1);
            if (std::any_of(counter.begin(), counter.end(), [&](const QString &c) { return file.startsWith(c); }))
                continue;
            QFile source(path);
            QVERIFY(source.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(source.readAll());
            QHash<QString, QString> names; // the file's names for the services
            for (auto m = named.globalMatch(text); m.hasNext();) {
                const auto hit = m.next();
                if (services.contains(hit.captured(2)))
                    names.insert(hit.captured(1), hit.captured(2));
            }
            const QStringList lines = text.split(QLatin1Char('\n'));
            for (int n = 0; n < lines.size(); ++n) {
                if (lines[n].trimmed().startsWith(QLatin1String("//")))
                    continue;
                for (auto m = write.globalMatch(lines[n]); m.hasNext();) {
                    const auto hit = m.next();
                    // The property of a setter call is in group 6, so a filled group 6 tells which
                    // half of the pattern matched and which groups to read.
                    const bool setter = !hit.captured(6).isEmpty();
                    QString service = setter ? hit.captured(4) : hit.captured(1);
                    // No direct look-up was written, so the name in front of the dot is translated
                    // through the file's own names. An unknown name gives an empty text and is
                    // dropped by the next check.
                    if (service.isEmpty())
                        service = names.value(setter ? hit.captured(5) : hit.captured(2));
                    if (!services.contains(service))
                        continue;
                    QString property = setter ? hit.captured(6) : hit.captured(3);
                    // setDueAmount and a plain write to dueAmount are the same thing, so both are
                    // brought to the same key by lowering the first letter.
                    if (setter)
                        property[0] = property[0].toLower();
                    const QString key = file + u':' + service + u'.' + property;
                    // Every write is noted, also the permitted ones, so that the check after the
                    // loop can tell which entries of the permitted list are no longer needed.
                    seen << key;
                    if (!known.contains(key))
                        found << QStringLiteral("%1:%2 writes %3.%4").arg(file).arg(n + 1).arg(service, property);
                }
            }
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        // An entry whose write has gone fails the test. That is what makes the list shrink: a
        // leftover would silently allow the same write to come back.
        for (auto k = known.cbegin(); k != known.cend(); ++k)
            QVERIFY2(seen.contains(k.key()), qPrintable(QStringLiteral("no longer written, take it off the list: ") + k.key()));
        // The order controller keeps no figure of a payment for a later request.
        static const QRegularExpression money(QStringLiteral("amount|collected|split|discount|due|method$"),
                                              QRegularExpression::CaseInsensitiveOption);
        // Starting at propertyOffset() looks at the controller's own properties alone. In the
        // pattern, "method" counts only at the end of a name, so paymentMethod is caught, while a
        // name that merely contains the word is not.
        const QMetaObject &orders = OrderController::staticMetaObject;
        for (int i = orders.propertyOffset(); i < orders.propertyCount(); ++i) {
            const QMetaProperty p = orders.property(i);
            QVERIFY2(!(p.isWritable() && money.match(QString::fromLatin1(p.name())).hasMatch()), p.name());
        }
    }

    void emptyCartTotals()
    {
        cart->sale()->setDiscountValue(20);
        cart->payment()->setDueAmount(40);
        run(cart->sale()->calculateGrandTotal());
        // With no lines the total is 0, and the due of 40 is not added to it. The calculation
        // leaves the entered discount and due alone, so they are still there when the first item
        // arrives.
        QCOMPARE(cart->sale()->grandTotal(), 0.0);
        QCOMPARE(cart->payment()->amountCollectedController(), QStringLiteral("0"));
        QCOMPARE(cart->payment()->dueAmount(), 40.0); // every other member keeps its value
        QCOMPARE(cart->sale()->discountValue(), 20.0);
    }

    void debounceKeepsTheLastCall()
    {
        FakeClock clock;
        // The fake clock has to be in place before fresh() builds the engine, so that the engine's
        // delays run on it and pass only when advance() is called.
        Clock::install(&clock);
        const auto unclock = qScopeGuard([] { Clock::install(nullptr); }); // also when a check fails
        fresh();
        QVERIFY(run(cart->sale()->addItem(product(1, 100, 0), std::nullopt, 1, {})));
        QSignalSpy calcs(cart->sale(), &Sale::totalsCalculated);
        cart->sale()->scheduleGrandTotal(40);
        clock.advance(100);
        // The second call at 100 ms starts the delay again. 119 ms later, 219 ms after the first
        // call, nothing has been calculated; one more millisecond completes the 120 ms and gives a
        // single calculation with the 70 of the last call. The 40 is never used.
        cart->sale()->scheduleGrandTotal(70);
        clock.advance(119);
        QCOMPARE(calcs.count(), 0);
        clock.advance(1);
        QCOMPARE(calcs.count(), 1);
        QCOMPARE(cart->payment()->amountCollected(), 70.0);
        // The engine is destroyed while the clock it runs on is still installed. The clock lives
        // on this function's stack, so the engine must not outlast it.
        cart.reset();
        Clock::install(nullptr);
    }

    // A burst of adds, quantity updates and weight steps: every change applies, in order, and each caller's
    // task completes once its own change is done.
    void queueBurst()
    {
        const Product p = product(1, 10, 0);
        const Product w = loose(2, 50, 0, 0.5);
        QList<qint64> seenQty;
        QList<int> doneOrder;
        std::vector<QCoro::Task<bool>> tasks;
        // A line that is not in the cart counts as 0, so the callbacks can ask for it at any time
        // without checking first.
        auto qtyOf = [&](const QString &key) {
            const CartLineState *s = cart->sale()->productLines().find(key);
            return s ? s->quantity : qint64(0);
        };
        // Calling the operation starts it at once, and the task stands for its end. All seven are
        // asked for before the test lets the event loop run, which is what makes them queue up
        // behind each other.
        tasks.push_back(cart->sale()->addItem(p, std::nullopt, 1, {}));
        tasks.push_back(cart->sale()->addItem(p, std::nullopt, 1, {}));
        // This sets the quantity to 7, whereas the adds around it count on from what is there. The
        // result thus depends on the order: the 2 added next must land on the 7 and make 9.
        tasks.push_back(cart->sale()->updateQuantity(p, std::nullopt, 7, QStringLiteral("no ice"), std::nullopt, std::nullopt, {}));
        tasks.push_back(cart->sale()->addItem(p, std::nullopt, 2, {}));
        tasks.push_back(cart->sale()->addItem(w, std::nullopt, 1, {}));
        tasks.push_back(cart->sale()->updateEditableUnit(w, {}, {}, std::nullopt, QStringLiteral("KG"), 0.5, 100, 1.0, std::nullopt));
        // The step names 1.0 as the measure it starts from, and that measure exists only once the
        // step before has moved the line from 0.5 to 1.0. Run out of order, it would find no such
        // line.
        tasks.push_back(cart->sale()->updateEditableUnit(w, {}, {}, std::nullopt, QStringLiteral("KG"), 1.0, 150, 1.5, std::nullopt));
        // The first change is still running while the others wait.
        QVERIFY(cart->sale()->cartItems().isEmpty() || qtyOf("1_pcs_1.0") <= 1);
        // The index is captured by value because the callbacks run after the loop has moved on;
        // the lists are captured by reference and outlive them, as the test waits for all seven.
        for (int i = 0; i < int(tasks.size()); ++i)
            QCoro::connect(std::move(tasks[i]), cart.get(), [&, i](bool changed) {
                QVERIFY(changed);
                doneOrder << i;
                seenQty << qtyOf(QStringLiteral("1_pcs_1.0"));
            });
        QVERIFY(QTest::qWaitFor([&] { return doneOrder.size() == 7; }, 10000));
        QCOMPARE(doneOrder, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
        // The quantity of the counted line as each task ends: 1, then 2, then set to 7, then 9.
        // The three changes to the weighed product leave it at 9. A task that completed too early
        // would have noted a smaller number.
        QCOMPARE(seenQty, (QList<qint64>{1, 2, 7, 9, 9, 9, 9}));
        QCOMPARE(cart->sale()->cartItems().size(), 2);
        const Cart &counted = cart->sale()->cartItems()[0];
        QCOMPARE(counted.quantity, 9);
        QCOMPARE(counted.remark, std::optional<QString>(QStringLiteral("no ice")));
        const Cart &weighed = cart->sale()->cartItems()[1];
        QCOMPARE(weighed.lineKey, QStringLiteral("2_kg_1.5"));
        // 150 is the price of the whole 1.5 KG, so the price per KG is 100. The key follows the
        // measure, from "2_kg_0.5" over 1.0 to 1.5.
        QCOMPARE(weighed.itemPrice, 150.0);
        QCOMPARE(weighed.priceWithOutTax, 100.0);
        QVERIFY(!cart->sale()->isUpdatingQuantity());
        QCOMPARE(cart->sale()->cartTotal(), 9 * 10.0 + 150.0);
    }

    // A weight step computed from a line that has moved since changes nothing.
    void staleWeightStep()
    {
        const Product w = loose(2, 50, 0, 0.5);
        QVERIFY(run(cart->sale()->addItem(w, std::nullopt, 1, {})));
        // The step claims to start from 0.75, but the line stands at 0.5. It returns false and
        // leaves the line as it is, so a late tap cannot set a weight worked out from an outdated
        // one.
        QVERIFY(!run(cart->sale()->updateEditableUnit(w, {}, {}, std::nullopt, QStringLiteral("KG"), 0.75, 60, 1.0, std::nullopt)));
        QCOMPARE(cart->sale()->cartItems().first().lineKey, QStringLiteral("2_kg_0.5"));
    }

    // A measure change moves the whole line: remark, batch, serials, discount, position.
    void measureChangeKeepsTheLine()
    {
        const Product first = product(5, 20, 0);
        const Product w = loose(2, 50, 0, 0.5);
        // Another product goes in before the weighed one and a third after it. The weighed line
        // then sits in the middle, where a line that was removed and added again would show by
        // moving to the end.
        QVERIFY(run(cart->sale()->addItem(first, std::nullopt, 1, {})));
        CartAddOptions o;
        o.batchId = 11;
        o.batchNumber = QStringLiteral("B-11");
        o.expiryDate = QDateTime(QDate(2027, 1, 31), QTime(0, 0));
        o.serialNumbers = QStringList{"SN1"};
        QVERIFY(run(cart->sale()->addItem(w, std::nullopt, 1, o)));
        QVERIFY(run(cart->sale()->addItem(product(6, 30, 0), std::nullopt, 1, {})));
        Cart line = cart->sale()->cartItems()[1];
        CartUpdateOptions u;
        // A line with a batch has a tracking token in its key. Passing the line's own batch and
        // serials along keeps the update on this line rather than on one without a batch.
        u.batchSerial = line.batchSelection();
        u.discountValue = 5;
        QVERIFY(run(cart->sale()->updateQuantity(w, std::nullopt, 1, QStringLiteral("thin slices"), 0.5, QStringLiteral("KG"), u)));
        line = cart->sale()->cartItems()[1];
        QCOMPARE(line.remark, std::optional<QString>(QStringLiteral("thin slices")));
        // Neither the batch nor the remark or the discount is passed here; they have to come from
        // the line that is being moved from 0.5 to 1.0.
        QVERIFY(run(cart->sale()->updateEditableUnit(w, {}, {}, std::nullopt, QStringLiteral("KG"), 0.5, 120, 1.0, std::nullopt)));
        QCOMPARE(cart->sale()->cartItems().size(), 3);
        const Cart moved = cart->sale()->cartItems()[1];
        // The key also contains the token of the batch, so just its end is compared.
        QVERIFY(moved.lineKey.endsWith(QStringLiteral("_kg_1.0")));
        QCOMPARE(moved.remark, std::optional<QString>(QStringLiteral("thin slices")));
        QCOMPARE(moved.batchId, std::optional<qint64>(11));
        QCOMPARE(moved.batchNumber, std::optional<QString>(QStringLiteral("B-11")));
        QCOMPARE(moved.expiryDate->date(), QDate(2027, 1, 31));
        QCOMPARE(moved.serialNumbers, std::optional<QStringList>(QStringList{"SN1"}));
        QCOMPARE(moved.discountValue, 5.0);
        QCOMPARE(moved.itemPrice, 120.0);
        // Order kept: the moved line stays between its neighbours in the product maps.
        QCOMPARE(cart->sale()->productLines().keys().indexOf(moved.lineKey), 1);
    }

    // Lines are listed and billed whatever the stock, and when their product left the product list.
    void noHiddenLines()
    {
        Product out = product(3, 80, 0);
        out.wantToManageStock = true;
        out.currentStockCount = 0;
        out.isOutOfStock = true;
        CartAddOptions o;
        // The stock check is switched off because the count is 0; the test is about lines that are
        // already in the cart, not about whether they may be added.
        o.checkStock = false;
        QVERIFY(run(cart->sale()->addItem(out, std::nullopt, 2, o)));
        QVERIFY(run(cart->sale()->addItem(product(4, 20, 0), std::nullopt, 1, {})));
        // An empty product list stands for products that are no longer loaded. The lines have to
        // live on from their own copy: 2 x 80 + 20 = 180, and both must reach the order body.
        run(cart->sale()->setCartItems(QList<Product>{}));
        QCOMPARE(cart->sale()->cartItems().size(), 2);
        QCOMPARE(cart->sale()->itemTotal(), 180.0);
        QCOMPARE(cart->submission()->buildOrderBody()["items"].size(), size_t(2));
    }

    void variantsAddonsAndPrices()
    {
        Product p = product(8, 100, 5);
        p.haveVariant = true;
        const Variants large = variant(81, 8, 150, QStringLiteral("Large"));
        p.variants = QList<Variants>{large};
        CartAddOptions o;
        o.selectedVariantAddons = QList<AddOn>{addOn(3, 20, 0), addOn(2, 10, 0)};
        QVERIFY(run(cart->sale()->addItem(p, large, 2, o)));
        o.selectedVariantAddons = QList<AddOn>{addOn(2, 10, 0), addOn(3, 20, 0)};
        QVERIFY(run(cart->sale()->addItem(p, large, 1, o))); // the same line, whatever the pick order
        QCOMPARE(cart->sale()->cartItems().size(), 1);
        const Cart l = cart->sale()->cartItems().first();
        // The key reads product 8, variant 81, add-ons 2 and 3 in sorted order, the unit and the
        // measure. Because the ids are sorted, the second add with the add-ons picked the other
        // way round raised the quantity to 3 instead of opening a line.
        QCOMPARE(l.lineKey, QStringLiteral("8_81_2_3_pcs_1.0"));
        QCOMPARE(l.quantity, 3);
        QCOMPARE(l.productFullName(), QStringLiteral("Item 8 (Large)"));
        // 3 × 150 + add-ons 3 × 30, tax 5 % on the line base only (add-ons carry rate 0)
        QCOMPARE(cart->sale()->itemTotal(), 540.0);
        run(cart->sale()->calculateGrandTotal());
        QCOMPARE(cart->sale()->tax(), 22.5);
    }

    // A line added, removed or given another key between other lines takes its place; the lines around it
    // keep their build unless their own entries changed in the same rebuild.
    void aLineBetweenOthersTakesItsPlace()
    {
        const auto shape = [&] {
            QStringList out;
            // Writes the cart as a short text such as "1x1 2x1+a": product id, quantity, and "+a"
            // for a line with add-ons. One comparison then covers the lines and their order.
            for (const Cart &l : cart->sale()->cartItems())
                out << QStringLiteral("%1x%2").arg(l.product.id.value_or(0)).arg(l.quantity) +
                           (l.lineAddons().isEmpty() ? QString() : QStringLiteral("+a"));
            return out.join(QLatin1Char(' '));
        };
        const auto revisions = [&] {
            QHash<QString, quint64> out;
            // A line keeps its revision as long as it is not built again, so equal numbers before
            // and after a change show that the line was left alone.
            for (const Cart &l : cart->sale()->cartItems())
                out.insert(l.lineKey, l.revision);
            return out;
        };
        for (int i = 1; i <= 4; ++i)
            QVERIFY(run(cart->sale()->addItem(product(i, 10 * i, 0), std::nullopt, 1, {})));
        QCOMPARE(shape(), QStringLiteral("1x1 2x1 3x1 4x1"));
        // The keys are copied out, since each change rebuilds the list and its entries may not be
        // held on to.
        const QString first = cart->sale()->cartItems()[0].lineKey, last = cart->sale()->cartItems()[3].lineKey;
        auto before = revisions();
        CartAddOptions withAddOn;
        withAddOn.selectedProductAddons = QList<AddOn>{addOn(5, 2, 0)};
        // The same product with an add-on is a line of its own. It belongs right behind the plain
        // line of product 2 and not at the end of the cart.
        QVERIFY(run(cart->sale()->addItem(product(2, 20, 0), std::nullopt, 1, withAddOn)));
        QCOMPARE(shape(), QStringLiteral("1x1 2x1 2x1+a 3x1 4x1"));
        QCOMPARE(revisions()[first], before[first]);
        QCOMPARE(revisions()[last], before[last]);
        // 10 + 20 + 22 + 30 + 40 = 122, where 22 is product 2 at 20 with its add-on at 2.
        QCOMPARE(cart->sale()->itemTotal(), 122.0);
        // Two changes in one rebuild: a line between and the last line's quantity.
        CartAddOptions later;
        // With setItem off, the add is stored but the list of lines is not rebuilt. The shape is
        // the old one until setCartItems() runs, which then has to deal with both changes
        // together.
        later.setItem = false;
        QVERIFY(run(cart->sale()->addItem(product(3, 30, 0), std::nullopt, 2, later)));
        withAddOn.setItem = false;
        QVERIFY(run(cart->sale()->addItem(product(1, 10, 0), std::nullopt, 1, withAddOn)));
        QCOMPARE(shape(), QStringLiteral("1x1 2x1 2x1+a 3x1 4x1"));
        run(cart->sale()->setCartItems());
        QCOMPARE(shape(), QStringLiteral("1x1 1x1+a 2x1 2x1+a 3x3 4x1"));
        // 10 + 12 + 20 + 22 + 3 x 30 + 40 = 194. Product 3 went from 1 to 3, and product 1 gained
        // a second line with the add-on.
        QCOMPARE(cart->sale()->itemTotal(), 194.0);
        // A line between removed.
        before = revisions();
        // Index 2 is the plain line of product 2, worth 20, so 174 remains. Its neighbour with the
        // add-on shares the product but not the key and has to stay.
        run(cart->sale()->deleteItem(product(2, 20, 0), std::nullopt, cart->sale()->cartItems()[2]));
        QCOMPARE(shape(), QStringLiteral("1x1 1x1+a 2x1+a 3x3 4x1"));
        QCOMPARE(revisions()[first], before[first]);
        QCOMPARE(revisions()[last], before[last]);
        QCOMPARE(cart->sale()->itemTotal(), 174.0);
    }

    void removeAndDelete()
    {
        const Product p = product(1, 10, 0);
        QVERIFY(run(cart->sale()->addItem(p, std::nullopt, 2, {})));
        QVERIFY(run(cart->sale()->addItem(product(2, 5, 0), std::nullopt, 1, {})));
        // removeItem takes one off the line, from 2 to 1; deleteItem below drops the whole line
        // whatever its quantity, and the product leaves cartProducts() with it.
        run(cart->sale()->removeItem(p, std::nullopt, cart->sale()->cartItems().first()));
        QCOMPARE(cart->sale()->cartItems().first().quantity, 1);
        run(cart->sale()->deleteItem(p, std::nullopt, cart->sale()->cartItems().first()));
        QCOMPARE(cart->sale()->cartItems().size(), 1);
        QCOMPARE(cart->sale()->cartProducts().size(), 1);
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        // The product is no longer in the cart, so there is nothing to take off. The cashier gets
        // one message, and the total stays at the 5 of the other product.
        run(cart->sale()->removeItem(p, std::nullopt, std::nullopt));
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(cart->sale()->cartTotal(), 5.0);
    }

    void clearCartKeepsAndClears()
    {
        QVERIFY(run(cart->sale()->addItem(product(1, 10, 0), std::nullopt, 2, {})));
        // These fields fall into three groups when the cart is cleared: the order type and the
        // view mode are kept, the payment goes back to its defaults, and the customer, the
        // discount, the charges and the table's charge are emptied.
        cart->payment()->setCustomerType(QStringLiteral("PICKUP"));
        cart->payment()->setPaymentMethod(QStringLiteral("CREDIT"));
        cart->payment()->setPaymentStatus(QStringLiteral("PENDING"));
        cart->customerForm()->setName(QStringLiteral("Asha"));
        cart->customerForm()->setGstNumber(QStringLiteral("GST1"));
        cart->sale()->setDiscountType(QStringLiteral("percentage"));
        cart->sale()->setDiscountController(QStringLiteral("10"));
        cart->table()->setTableCharges(50);
        cart->sale()->setCartViewMode(1);
        cart->sale()->addExtraCharge(QStringLiteral("Packing"), false, QStringLiteral("fixed"), 10, 10, 0);
        run(cart->sale()->clearCart());
        QVERIFY(cart->sale()->cartItems().isEmpty());
        QVERIFY(cart->sale()->extraCharges().isEmpty());
        QCOMPARE(cart->customerForm()->name(), QString());
        QCOMPARE(cart->sale()->discountType(), QStringLiteral("amount"));
        QCOMPARE(cart->sale()->discountController(), QString());
        QCOMPARE(cart->table()->tableCharges(), 0.0);
        QCOMPARE(cart->payment()->customerType(), QStringLiteral("PICKUP"));
        // The next sale opens on cash, paid: never on the last sale's credit.
        QCOMPARE(cart->payment()->paymentMethod(), QStringLiteral("CASH"));
        QCOMPARE(cart->payment()->paymentStatus(), QStringLiteral("PAID"));
        QCOMPARE(cart->customerForm()->gstNumber(), QString()); // the next sale's party starts empty
        QCOMPARE(cart->sale()->cartViewMode(), 1);
    }

    void chargesPayload()
    {
        QVERIFY(run(cart->sale()->addItem(product(1, 230, 0), std::nullopt, 1, {})));
        cart->sale()->addExtraCharge(QStringLiteral("packing"), true, QStringLiteral("fixed"), 50, 50, 18);
        // Names are compared without outer blanks and without regard to capitals, so " Packing "
        // is the charge that already exists. The list therefore ends with two entries, not three.
        cart->sale()->addExtraCharge(QStringLiteral(" Packing "), true, QStringLiteral("percentage"), 60, 7, 12);
        cart->sale()->addExtraCharge(QStringLiteral("Service"), false, QStringLiteral("fixed"), 20, 20, 18);
        QCOMPARE(cart->sale()->extraCharges().size(), 2);
        QCOMPARE(cart->sale()->extraCharges()[0].name, QStringLiteral("packing")); // name, value and type kept
        QCOMPARE(cart->sale()->extraCharges()[0].type, QStringLiteral("fixed"));
        // Sets the amount to 50 and the rate to 18, the figures the expected body below is written
        // with.
        cart->sale()->updateExtraCharge(QStringLiteral("packing"), true, 50, 18);
        // "Service" is not taxable: its rate of 18.0 is still sent, but the tax is 0.0 and the
        // total stays 20.0. Amounts are written as fractions on purpose, since jsonDiff tells 50
        // from 50.0.
        const Json expected = parse(R"([
            {"name":"packing","value":50.0,"baseAmount":50.0,"isTaxable":true,"taxRate":18.0,"taxAmount":9.0,
             "totalAmount":59.0,"discountPortion":0.0,"type":"fixed"},
            {"name":"Service","value":20.0,"baseAmount":20.0,"isTaxable":false,"taxRate":18.0,"taxAmount":0.0,
             "totalAmount":20.0,"discountPortion":0.0,"type":"fixed"}])");
        QCOMPARE(jsonDiff(cart->sale()->buildOtherChargesPayload(), expected), QString());
        // Automatic charges follow the customer type; a percentage takes the item total before tax.
        const Json defs = parse(R"([
            {"name":"Delivery fee","value":5,"type":"percentage","enabled":true,"autoApply":true,
             "applyAccordingToCustomerType":true,"customerTypes":["delivery"],"isTaxable":false},
            {"name":"Service","value":20,"type":"fixed","enabled":true,"autoApply":true,
             "applyAccordingToCustomerType":true,"customerTypes":["DINE_IN"],"isTaxable":true,"taxRate":18}])");
        // The sale is a delivery, so the delivery fee comes in, although its definition spells the
        // type in small letters, and the existing "Service", bound to DINE_IN, is taken out.
        // "packing" is in neither definition and stays.
        run(cart->sale()->applyAutoChargesBasedOnCustomerType(defs, QStringLiteral("DELIVERY")));
        QCOMPARE(cart->sale()->extraCharges().size(), 2);
        QCOMPARE(cart->sale()->extraCharges()[1].name, QStringLiteral("Delivery fee"));
        // 5 % of the item total of 230 is 11.5. In the payload, "value" keeps the 5.0 that was
        // entered, and "baseAmount" carries the 11.5 it came to.
        QCOMPARE(cart->sale()->extraCharges()[1].amount, 11.5);
        const Json p = cart->sale()->buildOtherChargesPayload();
        QCOMPARE(json::dumpText(p[1]["value"]), QStringLiteral("5.0"));
        QCOMPARE(json::dumpText(p[1]["baseAmount"]), QStringLiteral("11.5"));
        QCOMPARE(p.size(), size_t(2)); // "Service" (DINE_IN only) went
        // Money goes in paise: a 7.45 charge at 18 % is 8.79 in all, not 8.791 or 8.790000000000001.
        cart->sale()->addExtraCharge(QStringLiteral("Service tip"), true, QStringLiteral("fixed"), 7.45, 7.45, 18);
        const Json tipped = cart->sale()->buildOtherChargesPayload();
        QCOMPARE(json::dumpText(tipped.back()["totalAmount"]), QStringLiteral("8.79"));
        QCOMPARE(json::dumpText(tipped.back()["taxAmount"]), QStringLiteral("1.34"));
        // A stored charge may carry its rate under "gst" instead of "taxRate", and having a rate
        // is enough to make it taxable. Without either key the rate is 0 and the charge is
        // untaxed.
        const ExtraCharge gst = extraChargeFromJson(parse(R"({"name":"x","amount":10,"gst":5})"));
        QCOMPARE(gst.taxRate, 5.0);
        QVERIFY(gst.isTaxable);
        const ExtraCharge none = extraChargeFromJson(parse(R"({"name":"y","amount":10})"));
        QCOMPARE(none.taxRate, 0.0);
        QVERIFY(!none.isTaxable);
    }

    // The bodies, compared as JSON objects with their value types.
    void orderBody()
    {
        FakeClock clock(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        Clock::install(&clock);
        const auto unclock = qScopeGuard([] { Clock::install(nullptr); }); // also when a check fails
        fresh();
        Product tea = product(1, 100, 5, QStringLiteral("PCS"), QStringLiteral("Green Tea"));
        // The unit id is set on the tea alone. The rice goes without one, so the expected body
        // shows both cases: "3" on the first line and null on the second.
        tea.unitId = QStringLiteral("3");
        CartAddOptions o;
        o.selectedProductAddons = QList<AddOn>{addOn(4, 10, 0)};
        QVERIFY(run(cart->sale()->addItem(tea, std::nullopt, 2, o)));
        Product rice = loose(2, 60, 0, 0.5);
        rice.name = QStringLiteral("Rice");
        CartAddOptions b;
        b.batchId = 9;
        b.batchNumber = QStringLiteral("R9");
        b.expiryDate = QDateTime(QDate(2027, 3, 7), QTime(0, 0));
        QVERIFY(run(cart->sale()->addItem(rice, std::nullopt, 1, b)));
        cart->customerForm()->setName(QStringLiteral(" Asha "));
        cart->customerForm()->setMobile(QStringLiteral("9876500000"));
        cart->payment()->setOrderDateController(QStringLiteral("17-12-2026"));
        cart->payment()->setOrderTimeController(QStringLiteral("02:30 PM"));
        // Tickets 3, 7 and 9 are set in this order and 7 is off, which gives "3$9" in the body. No
        // table is chosen, so the selected tickets are the ones that count.
        cart->table()->setSelectedKot(3, true);
        cart->table()->setSelectedKot(7, false); // deselected tickets are not sent
        cart->table()->setSelectedKot(9, true);
        cart->payment()->setPaymentMethod(QStringLiteral("CASH + UPI"));
        // The split is sent as entered, with its remark or null. The body takes it over as it is
        // and keeps it apart from the collected 290.
        cart->payment()->setPaymentSplit({SplitPaymentMethod{QStringLiteral("CASH"), 100, std::nullopt},
                               SplitPaymentMethod{QStringLiteral("UPI"), 150.5, QStringLiteral("ref")}});
        // The tea is 2 x 100 plus 2 x 10 for the add-on plus 10 tax, 230 in all. The rice is 60
        // for the half kilo, although its price is sent as 120 per KG. Together they make the 290
        // of the total.
        run(cart->sale()->calculateGrandTotal());
        const auto d = OrderSubmission::parseOrderDate(cart->payment()->orderDateController(), cart->payment()->orderTimeController());
        // The body's "forDate" comes from this date and not from the two text fields, so the test
        // converts them first. 02:30 PM appears as 14:30:00.000, while the fake clock stands at
        // 10:00.
        cart->payment()->setSelectedDate(*d);
        const Json expected = parse(R"({
          "items":[
            {"name":"Green Tea","productId":1,"variantId":null,"quantity":2,"price":100.0,"pricePerUnit":100.0,
             "discount":0.0,"discountType":"amount","tax":10.0,"remark":null,"taxId":"gst-5","description":"",
             "taxRate":5.0,"hsn":"0902","unitName":"PCS","unit":1.0,"unitId":"3",
             "addons":[{"addonId":4,"name":"Addon 4","price":10.0,"quantity":1,"taxRate":0.0,"isIncludeTax":false}],
             "extraFields":"[]","lineTax":null,"lineTotal":230.0,"batchId":null,"batchNumber":null,
             "expiryDate":null,"manufacturingDate":null,"serialNumbers":null},
            {"name":"Rice 500 GM","productId":2,"variantId":null,"quantity":1,"price":120.0,"pricePerUnit":120.0,
             "discount":0.0,"discountType":"amount","tax":0.0,"remark":null,"taxId":"gst-0","description":"",
             "taxRate":0.0,"hsn":"0902","unitName":"KG","unit":0.5,"unitId":null,"addons":[],
             "extraFields":"[]","lineTax":null,"lineTotal":60.0,"batchId":9,"batchNumber":"R9",
             "expiryDate":"2027-03-07","manufacturingDate":null,"serialNumbers":null}],
          "discount":0.0,"discountType":"amount","discountValue":0.0,"tax":10.0,"storeId":"store-a",
          "paymentMethod":"CASH + UPI","customerType":"DINE_IN","orderType":"ORDER","customerName":"Asha",
          "customerPhone":"9876500000","amountCollected":290.0,"previousDue":0.0,"remarks":"",
          "forDate":"2026-12-17 14:30:00.000","kotIds":"3$9","otherCharges":[],"tableCharges":0.0,
          "tableChargesTax":0.0,"pax":1,"tableChargesTaxRate":0.0,"tableId":null,"cgstAmount":5.0,"sgstAmount":5.0,
          "igstAmount":0,"gstNumber":"","tableNo":null,"orderId":null,"id":null,"assignedStaffName":null,
          "assignedStaffId":null,"addressLine1":"","status":"COMPLETED","birthday":"","paymentStatus":"PAID",
          "paymentSplit":[{"paymentMethod":"CASH","amount":100.0,"remarks":null},
                          {"paymentMethod":"UPI","amount":150.5,"remarks":"ref"}],
          "grandTotal":290.0,"roundOff":0.0,"roundOffEnabled":false})");
        Json want = expected;
        // The measure in the name is worded by the converter, so the expected name is made with it
        // too. The test then checks that the body uses that wording, whatever the wording is.
        want["items"][1]["name"] = json::ss(QStringLiteral("Rice ") + UnitConverter::formatForProductName(0.5, QStringLiteral("KG")));
        QCOMPARE(jsonDiff(cart->submission()->buildOrderBody(), want), QString());

        // The edit body: "amountCollected" as text, "kotIds" a list without a table, order-product ids.
        const Json edit = cart->submission()->buildEditBody();
        QVERIFY(edit["amountCollected"].is_string());
        QCOMPARE(json::dumpText(edit["kotIds"]), QStringLiteral("[]"));
        QVERIFY(!edit["items"][0].contains("name"));
        // Every bill's line carries the line's own unit: an edit too (it sent null whenever the unit name
        // matched no store unit); the same builder, so the same line but for each bill's own keys.
        QCOMPARE(json::dumpText(edit["items"][0]["unitId"]), QStringLiteral("\"3\""));
        // jsonDiff also compares the order of the keys. Taking the two keys out of the create line
        // leaves the rest in place, so this proves that both bodies list the line's fields in the
        // same order.
        Json editLine = edit["items"][0], createLine = want["items"][0];
        createLine.erase("name");
        createLine.erase("description");
        QCOMPARE(jsonDiff(editLine, createLine), QString());
        QVERIFY(!edit.contains("paymentStatus") && !edit.contains("tableNo"));
        // The appointment body.
        const Json appt = cart->submission()->buildAppointmentBody(QStringLiteral("A-1"), QStringLiteral(" 50 "), {"u/1.png"});
        // The appointment body has rules of its own: the order type is fixed, the advance is sent
        // as text with its blanks removed, and every line can carry links to attachments.
        QCOMPARE(json::dumpText(appt["customerType"]), QStringLiteral("\"appointment\""));
        QCOMPARE(json::dumpText(appt["amountCollected"]), QStringLiteral("\"50\""));
        QCOMPARE(json::dumpText(appt["items"][0]["attachmentUrls"]), QStringLiteral("[\"u/1.png\"]"));
        QCOMPARE(json::dumpText(appt["items"][0]["id"]), QStringLiteral("1"));
        QVERIFY(!appt["items"][0].contains("extraFields"));
        // The engine goes first and the clock after it, as the engine was built on this clock.
        cart.reset();
        Clock::install(nullptr);
    }

    void kotBody()
    {
        // 30 is the price of one 0.25 KG pack. Two packs make 0.5 KG for 60, and the ticket sends
        // them as quantity 1 with unit 0.5, by the same rule as the order payload.
        QVERIFY(run(cart->sale()->addItem(loose(2, 30, 0, 0.25), std::nullopt, 2, {})));
        BulkTables t;
        t.id = 5;
        t.raw = parse(R"({"id":5,"tableNo":5,"tableName":"T5"})");
        cart->table()->setSelectedTable(t);
        cart->table()->setTableNoController(QStringLiteral("5"));
        const Json b = cart->tableSale()->buildKotBody(42);
        QCOMPARE(json::dumpText(b["kotNo"]), QStringLiteral("\"42\""));
        QCOMPARE(json::dumpText(b["tableNo"]), QStringLiteral("5"));
        QCOMPARE(json::dumpText(b["tableName"]), QStringLiteral("\"T5\""));
        const Json item = b["kotItems"][0];
        // On a ticket the quantity and the total are texts, while the unit and the amount are
        // numbers. The quotes in the expected texts check just that.
        QCOMPARE(json::dumpText(item["quantity"]), QStringLiteral("\"1\""));
        QCOMPARE(json::dumpText(item["unit"]), QStringLiteral("0.5"));
        QCOMPARE(json::dumpText(item["totalAmount"]), QStringLiteral("\"60.0\""));
        QVERIFY(item["amount"].is_number());
        // Counting the fields catches one that is added or lost by accident; the checks above look
        // at a few of the 19.
        QCOMPARE(item.size(), size_t(19));
        // No table and letters in the number field.
        cart->table()->setSelectedTable(BulkTables{});
        cart->table()->setTableNoController(QStringLiteral("ab"));
        const Json none = cart->tableSale()->buildKotBody(1);
        // "ab" is no table number, so null is sent and not 0, and the table name stays an empty
        // text.
        QVERIFY(none["tableNo"].is_null());
        QCOMPARE(json::dumpText(none["tableName"]), QStringLiteral("\"\""));
        t.raw = parse(R"({"id":12,"tableNo":12})");
        cart->table()->setSelectedTable(t);
        // A table without a name is called by its number, written as text.
        QCOMPARE(json::dumpText(cart->tableSale()->buildKotBody(1)["tableName"]), QStringLiteral("\"12\""));
    }

    void runningKotTotal_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<double>("total");
        auto kot = [](qint64 id, const char *status, const char *items) {
            Json k = Json::object();
            k["id"] = id;
            k["kotStatus"] = status;
            // The items of a ticket are stored as JSON text inside a string, not as a nested list.
            // The data is built the same way, so that the reading of that text is tested too.
            k["kotItems"] = json::ss(json::dumpText(parse(items)));
            return k;
        };
        auto table = [](Json kots, Json last = nullptr) {
            Json t = Json::object();
            t["id"] = 1;
            // A table with a last order is marked as pending, one without as occupied. The default
            // of nullptr becomes a JSON null, which is how a row says that it has no last order.
            t["tableStatus"] = last.is_null() ? "occupied" : "pending";
            if (!last.is_null())
                t["lastOrder"] = last;
            t["pendingKots"] = kots;
            return json::dump(t);
        };
        // The order already holds the bill, so its 320 is taken and the ticket of 50 is not added;
        // counting both would bill the dishes twice.
        QTest::newRow("pending order wins")
            << table(Json::array({kot(1, "PENDING", R"([{"name":"A","quantity":"1","totalAmount":"50"}])")}),
                     parse(R"({"status":"pending","itemTotalBeforeBillDiscount":320})"))
            << 320.0;
        QTest::newRow("no kots") << table(Json::array()) << 0.0;
        // The first ticket is void, so its 999 is left out, as is item C with 30 on the second.
        // What remains is 80 for B and 60 + 10 of add-ons for the rice, 150 in all. The status
        // "void" counts in small letters too.
        QTest::newRow("void tickets and items left out")
            << table(Json::array(
                   {kot(1, "void", R"([{"name":"A","quantity":"1","totalAmount":"999"}])"),
                    kot(2, "PENDING",
                        R"([{"name":"B","quantity":"2","totalAmount":"80"},
                            {"name":"C","quantity":"1","totalAmount":"30","isVoid":true},
                            {"name":"Rice","quantity":"1","unit":0.5,"unitName":"KG","pricePerUnit":"120",
                             "price":"60","addOnTotal":"10"}])")}))
            << 150.0;
    }
    void runningKotTotal()
    {
        QFETCH(QByteArray, table);
        QFETCH(double, total);
        // The table goes through its JSON text first, so the total is worked out from what a
        // server's answer would give and not from fields set by hand.
        QCOMPARE(TableSale::calculateTotalKot(BulkTables::fromJson(json::parse(table))), total);
    }

    // Customer checks of the order road: each refusal sends nothing.
    void customerChecks()
    {
        QVERIFY(run(cart->sale()->addItem(product(1, 100, 0), std::nullopt, 1, {})));
        run(cart->sale()->calculateGrandTotal());
        // 0 collected on a bill of 100 leaves a due amount, and somebody has to owe it. A name
        // made of blanks counts as no customer, so the order stops before the question is even
        // asked.
        cart->payment()->setAmountCollected(0);
        cart->customerForm()->setName(QStringLiteral("   "));
        BaseResponse r = run(cart->submission()->createOrder());
        QCOMPARE(cartresp::messageOf(r), QStringLiteral("Customer is required when there is a due amount"));
        cart->customerForm()->setName(QStringLiteral("Asha"));
        QSignalSpy asked(cart->submission(), &OrderSubmission::confirmationQuestionChanged);
        // The order is started without waiting for it, because it now pauses at the question. Once
        // the answer is no, the same task is awaited for its result.
        auto pending = cart->submission()->createOrder();
        QVERIFY(QTest::qWaitFor([&] { return !cart->submission()->confirmationQuestion().isEmpty(); }, 5000));
        QCOMPARE(cart->submission()->confirmationQuestion(),
                 QStringLiteral("Amount collected is 0. Do you want to place the order with Udhaar?"));
        cart->submission()->answerConfirmation(false);
        r = run(std::move(pending));
        QCOMPARE(cartresp::messageOf(r), QStringLiteral("Amount Collected is invalid"));
        // Appointment checks, in order.
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        // The cases and the texts below belong together by position and follow the order of the
        // checks: name before mobile, then length, digits and the first digit. "98765x3210" has
        // ten characters, so it passes the length check and is refused for the letter.
        const QList<QPair<QString, QString>> cases = {
            {"", "9876543210"}, {"A", "9876543210"}, {"Asha", ""}, {"Asha", "98765"}, {"Asha", "98765x3210"},
            {"Asha", "0876543210"}};
        const QStringList texts = {"Customer name is required", "Customer name must be at least 2 characters",
                                   "Customer mobile is required", "Please enter a valid 10-digit mobile number",
                                   "Mobile number must contain only digits", "Mobile number cannot start with 0"};
        for (int i = 0; i < cases.size(); ++i) {
            cart->customerForm()->setName(cases[i].first);
            cart->customerForm()->setMobile(cases[i].second);
            run(cart->submission()->createAppointmentOrder(QStringLiteral("A-1")));
            QCOMPARE(toasts.last().first().toString(), texts[i]);
        }
    }

    // Taking one off a line the cart does not hold says so in the chosen language.
    void negativeQuantityInTheChosenLanguage()
    {
        const QString was = LocalString::instance().locale();
        // The language is a setting shared by the whole program. It is put back even if a check
        // fails, since other tests compare English messages.
        const auto back = qScopeGuard([&] { LocalString::instance().setLocale(was); });
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        run(cart->sale()->removeItem(product(1, 100, 0), std::nullopt, std::nullopt));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("माइनस में मात्रा नहीं डाल सकते"));
        QVERIFY(cart->sale()->cartItems().isEmpty());
    }

    void heldCartRecord()
    {
        HoldCartItem i;
        i.name = QStringLiteral("Tea");
        i.quantity = 5;
        i.productId = QStringLiteral("1");
        i.price = 100;
        i.totalAmount = 500;
        HoldCart c;
        c.id = QStringLiteral("1700000000000");
        c.createdAt = QDateTime(QDate(2026, 12, 17), QTime(10, 0, 0, 250));
        c.items = {i};
        c.extraCharges = QList<ExtraCharge>{ExtraCharge(QStringLiteral("Packing"), 20, 0, false, 20, "fixed")};
        c.billDiscount = 50;
        const Json j = c.toJson();
        // The quantity is stored as text but is a number in the record, so "5" has to come back as
        // 5.
        QCOMPARE(json::dumpText(j["items"][0]["quantity"]), QStringLiteral("\"5\""));
        // Fields without a value are written as null and not left out, so a stored cart shows all
        // its keys.
        QVERIFY(j["name"].is_null() && j["customerName"].is_null() && j["billDiscountValue"].is_null());
        QCOMPARE(json::dumpText(j["createdAt"]), QStringLiteral("\"2026-12-17T10:00:00.250\""));
        const HoldCart back = HoldCart::fromJson(j);
        QCOMPARE(back.items.first().quantity, 5);
        // 500 for the items plus the charge of 20 minus the bill discount of 50 is 470. The count
        // below it is the sum of the quantities, 5, not the number of lines, 1.
        QCOMPARE(back.estimatedGrandTotal(), 470.0);
        QCOMPARE(back.totalItemsCount(), 5);
        Json broken = j;
        broken["items"][0]["price"] = "abc";
        // A price that cannot be read stops the whole cart with an error. Taking it as 0 would
        // bring the cart back with a wrong total.
        QVERIFY_THROWS_EXCEPTION(HoldCartReadError, HoldCart::fromJson(broken));
    }

    // Holding, counting, the 7-day life and renaming, through the real box.
    void holdAndExpire()
    {
        FakeClock clock(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
        Clock::install(&clock);
        const auto unclock = qScopeGuard([] { Clock::install(nullptr); }); // also when a check fails
        fresh();
        // The box is a file shared by all tests of this class, so carts left by an earlier one
        // have to go before anything is counted.
        run(cart->holding()->deleteAllHeldCarts());
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        run(cart->holding()->holdCurrentCart(QStringLiteral("empty")));
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("No items in cart to hold"));
        QVERIFY(run(cart->sale()->addItem(product(1, 10, 0), std::nullopt, 2, {})));
        QVERIFY(run(cart->sale()->addItem(product(2, 10, 0), std::nullopt, 1, {})));
        // The blanks around the name are removed when the cart is held. Holding also empties the
        // cart, which the next check relies on.
        run(cart->holding()->holdCurrentCart(QStringLiteral("  Table by the door ")));
        QVERIFY(cart->sale()->cartItems().isEmpty());
        QCOMPARE(cart->holding()->holdCartCount(), 1);
        const HoldCart held = cart->holding()->heldCarts().first();
        QCOMPARE(held.name, std::optional<QString>(QStringLiteral("Table by the door")));
        QCOMPARE(held.storeId, std::optional<QString>(QStringLiteral("store-a")));
        QCOMPARE(held.items.size(), 2);
        clock.advance(1);
        // One millisecond has passed, so a little less than 7 days is left, and just the 6 full
        // ones are counted.
        QCOMPARE(SaleHolding::getCartDaysUntilExpiration(held.createdAt), 6);
        cart->holding()->updateHeldCartName(held.id, QStringLiteral("   "));
        // A name of blanks becomes an empty name. The field still holds a value, which is not the
        // same as never having had a name.
        QCOMPARE(cart->holding()->heldCarts().first().name, std::optional<QString>(QString()));
        // Another store does not see it.
        QVERIFY(SessionManager().setSelectedStoreId(QStringLiteral("store-b")));
        QCOMPARE(cart->holding()->getHoldCartCount(), 0);
        QVERIFY(SessionManager().setSelectedStoreId(QStringLiteral("store-a")));
        // Together with the first millisecond, the cart is now one second short of its life plus
        // that millisecond. It is kept, though no full day is left; the next 1000 ms take it just
        // past the limit, and the clean-up removes it.
        clock.advance(qint64(HoldCart::kLifeSeconds - 1) * 1000);
        QCOMPARE(cart->holding()->cleanupExpiredCarts(), 0);
        QCOMPARE(SaleHolding::getCartDaysUntilExpiration(held.createdAt), 0);
        clock.advance(1000);
        QCOMPARE(cart->holding()->cleanupExpiredCarts(), 1);
        QCOMPARE(cart->holding()->holdCartCount(), 0);
        cart.reset();
        Clock::install(nullptr);
    }

    // Carts parked before carts carried a store are shown in every store.
    void heldCartWithoutAStore()
    {
        HoldCartItem i;
        i.name = QStringLiteral("Tea");
        i.quantity = 1;
        i.productId = QStringLiteral("1");
        HoldCart old;
        old.id = QStringLiteral("1600000000000");
        old.createdAt = QDateTime::currentDateTime();
        old.items = {i};
        Json stored = old.toJson();
        // toJson() writes the missing store as null. The key is taken out altogether to give the
        // form of a cart saved before the key existed.
        stored.erase("storeId");
        HoldCart other = old;
        other.id = QStringLiteral("1600000000001");
        other.storeId = QStringLiteral("store-z");
        // The list is written straight into the box, in the way the service reads it, because
        // holding a cart through the service would stamp the current store on it.
        QVERIFY(BoxStore::instance().open(QStringLiteral("hold_carts"))
                    .put(QStringLiteral("hold_carts_list"), Json::array({stored, other.toJson()})));
        for (const char *store : {"store-a", "store-b"}) {
            QVERIFY(SessionManager().setSelectedStoreId(QString::fromLatin1(store)));
            const QList<HoldCart> seen = cart->holding()->heldCarts();
            QCOMPARE(seen.size(), 1);
            QCOMPARE(seen.first().id, old.id);
        }
        QVERIFY(SessionManager().setSelectedStoreId(QStringLiteral("store-z")));
        // This store sees its own cart and the one without a store, which makes two. The cart
        // without a store is one record shown everywhere, so deleting it here removes it for
        // "store-a" as well.
        QCOMPARE(cart->holding()->getHoldCartCount(), 2);
        run(cart->holding()->deleteAllHeldCarts()); // this store's and the store-less ones; not another store's
        QVERIFY(SessionManager().setSelectedStoreId(QStringLiteral("store-a")));
        QCOMPARE(cart->holding()->getHoldCartCount(), 0);
    }

    // The held carts' operations run on the service alone: what the engine's names read follows, and a
    // restore's report reaches the engine's signal once. The stored cart has no lines (no product is
    // looked up), so its restore fails and it stays held.
    void holdingRunsOnTheService_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("count");     // holdCartCount after
        QTest::addColumn<int>("lines");     // lines in the cart after
        QTest::addColumn<QString>("name");  // the stored cart's name after ("-": gone)
        QTest::addColumn<QString>("customer");
        QTest::addColumn<int>("reports");
        // One cart is stored before each operation and one line is in the open cart. Holding
        // therefore gives two held carts and an empty cart, while renaming and deleting leave the
        // open line alone.
        QTest::newRow("hold") << "hold" << 2 << 0 << "Asha's" << "" << 0;
        QTest::newRow("rename") << "rename" << 1 << 1 << "Window" << "" << 0;
        QTest::newRow("delete") << "delete" << 0 << 1 << "-" << "" << 0;
        QTest::newRow("delete all") << "deleteAll" << 0 << 1 << "-" << "" << 0;
        // Restoring puts the held cart in place of the open one, so the open line is gone and the
        // customer's name has been taken over. As no line could be brought back, the held cart is
        // not used up.
        QTest::newRow("restore") << "restore" << 1 << 0 << "Asha's" << "Asha" << 1;
    }
    void holdingRunsOnTheService()
    {
        QFETCH(QString, op);
        QFETCH(int, count);
        QFETCH(int, lines);
        QFETCH(QString, name);
        QFETCH(QString, customer);
        QFETCH(int, reports);
        run(cart->holding()->deleteAllHeldCarts());
        HoldCart stored;
        stored.id = QStringLiteral("1700000000000");
        stored.createdAt = QDateTime::currentDateTime();
        stored.name = QStringLiteral("Asha's");
        stored.customerName = QStringLiteral("Asha");
        stored.storeId = QStringLiteral("store-a");
        // The cart is stored directly, so it has a known id and the current store, and the open
        // cart is not touched in the process.
        QVERIFY(HeldCarts::add(stored));
        QCOMPARE(cart->holding()->getHoldCartCount(), 1);
        QVERIFY(run(cart->sale()->addItem(product(1, 10, 0), std::nullopt, 2, {})));
        QSignalSpy report(cart->holding(), &SaleHolding::restoreReportRequested);
        SaleHolding *holding = cart->holding();
        if (op == QLatin1String("hold"))
            run(holding->holdCurrentCart(QStringLiteral("Door")));
        else if (op == QLatin1String("rename"))
            holding->updateHeldCartName(stored.id, QStringLiteral("Window"));
        else if (op == QLatin1String("delete"))
            run(holding->deleteHeldCartById(stored.id));
        else if (op == QLatin1String("deleteAll"))
            run(holding->deleteAllHeldCarts());
        else
            run(holding->restoreHeldCartById(stored.id));
        QCOMPARE(cart->holding()->holdCartCount(), count);
        QCOMPARE(cart->sale()->cartItems().size(), lines);
        QString storedName = QStringLiteral("-");
        for (const HoldCart &c : cart->holding()->heldCarts())
            if (c.id == stored.id)
                storedName = c.name.value_or(QString());
        QCOMPARE(storedName, name);
        QCOMPARE(cart->customerForm()->name(), customer);
        QCOMPARE(report.count(), reports);
        QCOMPARE(cart->holding()->lastRestoreReport().startsWith(QStringLiteral("Restore Failed")), reports > 0);
        QCOMPARE(cart->holding()->restoredHoldCartId(), QString()); // a failed restore leaves no cart restored
        // A new held cart is added behind the existing ones, so the one held last is found at the
        // end of the list.
        if (op == QLatin1String("hold"))
            QCOMPARE(cart->holding()->heldCarts().last().name, std::optional<QString>(QStringLiteral("Door")));
    }

    // The box keeps the last complete list when a write never finished, and a cart that cannot be parked
    // stays in the cart.
    void holdBoxSurvivesACrash()
    {
        run(cart->holding()->deleteAllHeldCarts());
        QVERIFY(run(cart->sale()->addItem(product(1, 10, 0), std::nullopt, 1, {})));
        run(cart->holding()->holdCurrentCart(std::nullopt));
        QCOMPARE(cart->holding()->holdCartCount(), 1);
        const QString folder = BoxStore::instance().folder();
        // A write cut short leaves its temporary file beside the box; the box itself is whole.
        QFile partial(QDir(folder).filePath(QStringLiteral("hold_carts.json.tmpAbC123")));
        // The leftover holds a list that breaks off in the middle. Had it been taken for the box,
        // nothing could be read from it.
        QVERIFY(partial.open(QIODevice::WriteOnly));
        partial.write("{\"hold_carts_list\":[{\"id\":\"17");
        partial.close();
        // Closing the boxes drops what is held in memory, so the count below is read from the disk
        // again, as after a restart.
        BoxStore::instance().closeAll();
        QCOMPARE(cart->holding()->getHoldCartCount(), 1);
        // A folder that cannot be written: nothing is parked and nothing is lost.
        QFile blocker(files.filePath(QStringLiteral("not-a-folder")));
        // An ordinary file takes the place where a folder would be needed. No folder can be
        // created beneath it, so every write to the box fails, on any system and for any user.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        BoxStore::instance().closeAll();
        BoxStore::instance().setFolder(files.filePath(QStringLiteral("not-a-folder/boxes")));
        QVERIFY(run(cart->sale()->addItem(product(2, 10, 0), std::nullopt, 1, {})));
        run(cart->holding()->holdCurrentCart(std::nullopt));
        // Holding empties the cart only once the write has succeeded. Here it failed, so the line
        // must still be there.
        QCOMPARE(cart->sale()->cartItems().size(), 1);
        BoxStore::instance().closeAll();
        // The folder is put back because the box store is shared by the tests that follow. The one
        // cart held at the start must still be in it, untouched by the failed attempt.
        BoxStore::instance().setFolder(folder);
        QCOMPARE(cart->holding()->getHoldCartCount(), 1);
    }
};

// The test classes are named here one by one, so a new class in this file runs only after it is
// added to the list. The include below is needed because classes with Q_OBJECT are declared in a
// source file and not in a header.
KIRAVO_TEST_MAIN(QCoreApplication, CartKeysTest, CartEngineTest)
#include "tst_cart.moc"
