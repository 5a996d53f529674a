// The purchase records (request body key order and types, the stored-purchase reader), the totals of the
// purchase controller, its line form's quantity rule and the invoice file name.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Preferences.h"
#include "i18n/LocalString.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "net/ApiRoutes.h"
#include "purchases/PurchaseController.h"
#include "purchases/PurchaseModels.h"
#include "purchases/PurchaseReconcile.h"
#include "purchases/PurchaseRepo.h"

#include <QApplication>
#include <cmath>
#include <limits>
#include <QBuffer>
#include <QImage>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace kiravo::test;
using kiravo::test::await;
namespace demo = kiravo::test::demo;

using namespace purchase;

// Checks purchase handling at four levels, one Qt Test class each: the conversion of records, the
// arithmetic of the form, the HTTP traffic against a local backend, and the written PDF. A slot
// ending in _data fills a table, and Qt Test then runs its namesake once per row, with QFETCH
// reading the columns by name. Each case builds its own controller, so form state never carries
// over. The locale, the preferences and the session are shared by the whole process, so cases that
// depend on them set, clear or restore them. The repository cases need the login done in their
// initTestCase.
class PurchaseRecordsTest : public QObject
{
    Q_OBJECT
private slots:
    // Key order is part of the check: the names are gathered by iteration and compared unsorted.
    // The expected list is not alphabetical, so this passes only while Json keeps insertion order;
    // a type that sorts its keys would break it.
    void payloadKeys()
    {
        request::PurchasePayload b;
        request::PurchaseProduct l;
        l.productName = QStringLiteral("Tea");
        l.productId = 7;
        l.quantity = 2;
        l.taxRate = rateText(18);
        l.purchasePrice = 10;
        // The list takes a copy of l, so the batch and serials set on l further down do not reach
        // b or j. They are read back through l.toJson() instead.
        b.products = {l};
        const Json j = b.toJson();
        QStringList keys;
        for (auto it = j.begin(); it != j.end(); ++it)
            keys << QString::fromStdString(it.key());
        QCOMPARE(keys, QStringList({"supplierId", "totalItemsAmount", "itemsAmount", "totalTaxAmount", "amountPaid",
                                    "totalItems", "discount", "discountValue", "discountType", "products", "otherCharges",
                                    "paymentMode", "remark", "purchaseDate", "originalInvoiceNumber",
                                    "purchaseInvoiceNumber", "attachment", "storeId", "referenceNo", "additionalImages",
                                    "itemTotal", "totalTax"}));
        // The copy is const, so operator[] cannot add a missing key as it would on a mutable Json.
        // The null checks below therefore need variantId and hsn_sac to be really present in the
        // body.
        const Json line = j["products"][0];
        QVERIFY(line["variantId"].is_null());
        QVERIFY(line["hsn_sac"].is_null());
        // The rate travels as text with a decimal, not as a number: 18 goes through rateText and
        // arrives as "18.0".
        QCOMPARE(line["taxRate"].get<std::string>(), std::string("18.0"));
        // There are two kinds of absence in a line. Variant and HSN code are written as null,
        // whereas batch and serial numbers are left out until they hold something.
        QVERIFY(!line.contains("batchNumber") && !line.contains("serialNumbers"));
        l.batchNumber = QStringLiteral("B1");
        l.serialNumbers = QStringList{"S1"};
        QCOMPARE(l.toJson()["batchNumber"].get<std::string>(), std::string("B1"));
        QCOMPARE(l.toJson()["serialNumbers"].size(), size_t(1));
    }

    // The screens' view of a line: every field under its name, an absent one as an empty value (text, list) or
    // null (numbers); the purchase's rows add the line's key of product, variant and batch.
    void lineMap_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("lineKey");
        // The key joins product, variant and batch with slashes, here 7, 3 and B1. Absent parts
        // leave their slashes behind, so product 7 alone gives "7//" and the positions stay fixed.
        QTest::newRow("every field") << true << "7/3/B1";
        QTest::newRow("only the required") << false << "7//";
    }
    void lineMap()
    {
        QFETCH(bool, full);
        QFETCH(QString, lineKey);
        request::PurchaseProduct l;
        l.productName = QStringLiteral("Tea");
        l.productId = 7;
        l.quantity = 2;
        l.taxRate = rateText(18);
        // The first four fields are set in both rows. Everything in this block is what a line may
        // lack, so the second row shows the empty value each of them turns into.
        if (full) {
            l.variantId = 3;
            l.purchasePrice = 10;
            l.mrp = 12.5;
            l.totalPrice = 23.6;
            l.hsnSac = QStringLiteral("0902");
            l.batchNumber = QStringLiteral("B1");
            l.expiryDate = QStringLiteral("2027-01-31");
            l.manufacturingDate = QStringLiteral("2026-01-31");
            l.serialNumbers = QStringList{"S1", "S2"};
            l.fractionalQuantity = true;
        }
        // QVariantMap sorts by key, so keys() and values() come out in the same alphabetical
        // order. A field added to the line has to be inserted at its sorted place in both expected
        // lists.
        const QVariantMap m = l.toMap();
        QCOMPARE(m.keys(), QStringList({"batchNumber", "expiryDate", "fractionalQuantity", "hsnSac", "manufacturingDate", "mrp",
                                        "productId", "productName", "purchasePrice", "quantity", "serialNumbers", "taxRate",
                                        "totalPrice", "variantId"}));
        // Entries are matched to the sorted keys by position: the sixth, 12.5 or null, is mrp, and
        // the last, 3 or null, is variantId. A null number stays distinct from a real 0.
        const QVariantList want = full ? QVariantList{"B1", "2027-01-31", true, "0902", "2026-01-31", 12.5, qint64(7), "Tea", 10.0, 2,
                                                      QStringList{"S1", "S2"}, "18.0", 23.6, qint64(3)}
                                       : QVariantList{"", "", false, "", "", QVariant(), qint64(7), "Tea", QVariant(), 2,
                                                      QStringList{}, "18.0", QVariant(), QVariant()};
        QCOMPARE(m.values(), want);
        PurchaseController c;
        // Lines are handed over directly, without the form's fields, so the row is judged on the
        // line alone. The second comparison below shows that adding lineKey leaves the line's own
        // fields in the row.
        c.setLines({l});
        QCOMPARE(c.productRows()->get(0).value("lineKey").toString(), lineKey);
        QCOMPARE(c.productRows()->get(0).value("productName").toString(), QStringLiteral("Tea"));
    }

    // A whole rate keeps one decimal, so 18 becomes "18.0" and 0 becomes "0.0", while 12.5 is
    // already in that form.
    void rates_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("text");
        QTest::newRow("18") << 18.0 << "18.0";
        QTest::newRow("12.5") << 12.5 << "12.5";
        QTest::newRow("0") << 0.0 << "0.0";
    }
    void rates()
    {
        QFETCH(double, rate);
        QFETCH(QString, text);
        QCOMPARE(rateText(rate), text);
    }

    // The rows mark the border between lenient and strict reading. Text where a number or a list
    // is expected can be read, and some bad values fall back to 0, but others make the whole
    // record unreadable. For unreadable rows the columns after "readable" are fillers that are not
    // compared.
    void reader_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("lines");
        QTest::addColumn<qint64>("productId");
        QTest::addColumn<double>("discountValue");
        QTest::addColumn<double>("itemTotal");
        // The value of items is itself JSON text inside the outer JSON, hence the double escaping.
        // The reader has to parse it a second time to get the one line.
        QTest::newRow("items as a JSON string") << "{\"items\": \"[{\\\"name\\\": \\\"Sugar\\\", \\\"quantity\\\": 2}]\"}" << true << 1 << qint64(0) << 0.0 << 0.0;
        QTest::newRow("productId text 15") << "{\"items\": [{\"productId\": \"15\", \"quantity\": 1}]}" << true << 1 << qint64(15) << 0.0 << 0.0;
        // A fractional id is not cut down to 15, which could point at another product; it reads as
        // 0 and the line is kept.
        QTest::newRow("productId 15.5") << "{\"items\": [{\"productId\": 15.5, \"quantity\": 1}]}" << true << 1 << qint64(0) << 0.0 << 0.0;
        QTest::newRow("empty list text") << "{\"items\": \"[]\"}" << true << 0 << qint64(0) << 0.0 << 0.0;
        QTest::newRow("itemTotal text") << "{\"itemTotal\": \"250.50\"}" << true << 0 << qint64(0) << 0.0 << 250.5;
        // Text that is no number gives 0 here instead of failing, unlike the quantity and
        // supplierId rows below.
        QTest::newRow("itemTotal not a number") << "{\"itemTotal\": \"abc\"}" << true << 0 << qint64(0) << 0.0 << 0.0;
        // Without a stored value the discount value is the amount discounted, never 1.
        QTest::newRow("no discountValue") << "{\"discount\": 50}" << true << 0 << qint64(0) << 50.0 << 0.0;
        // The last step of the fallback: with neither discountValue nor discount stored, the value
        // is 0. The row above it has a discount of 50, and that becomes the value.
        QTest::newRow("no discount at all") << "{}" << true << 0 << qint64(0) << 0.0 << 0.0;
        // A quantity of 1.5 is neither rounded nor zeroed. It rejects the record, because a
        // changed quantity would silently alter the purchase.
        QTest::newRow("fractional quantity") << "{\"items\": [{\"quantity\": 1.5}]}" << false << 0 << qint64(0) << 0.0 << 0.0;
        QTest::newRow("numeric supplierId") << "{\"supplierId\": 42}" << false << 0 << qint64(0) << 0.0 << 0.0;
        // The outer text is valid JSON and only the embedded list is cut off. The failure of that
        // second parse must reach the caller as JsonTypeError, the one type the slot catches.
        QTest::newRow("items not JSON") << "{\"items\": \"[{\"}" << false << 0 << qint64(0) << 0.0 << 0.0;
    }
    void reader()
    {
        QFETCH(QString, json);
        QFETCH(bool, readable);
        QFETCH(int, lines);
        QFETCH(qint64, productId);
        QFETCH(double, discountValue);
        QFETCH(double, itemTotal);
        // Both outcomes are asserted. If reading succeeds on a row marked unreadable, the first
        // QVERIFY fails, and if it throws on a readable one, the check in the catch does.
        try {
            const stored::PurchaseData p = stored::PurchaseData::fromJson(Json::parse(json.toStdString()));
            QVERIFY(readable);
            QCOMPARE(p.items.size(), lines);
            // Rows with an empty list have no first item, and indexing it would be out of range.
            if (lines)
                QCOMPARE(p.items[0].productId, productId);
            QCOMPARE(p.discountValue, discountValue);
            QCOMPARE(p.itemTotal, itemTotal);
        } catch (const JsonTypeError &) {
            QVERIFY(!readable);
        }
    }

    void fileName_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        // Slashes turn into dashes so that the number stays part of one file name: PO/12/3 with
        // purchase id 5 becomes PO-12-3 between the fixed prefix and "_5.pdf".
        QTest::newRow("slashes") << "PO/12/3" << "purchase_invoice_PO-12-3_5.pdf";
        QTest::newRow("path climbing") << "../../etc" << "purchase_invoice_-..-etc_5.pdf";
        QTest::newRow("none") << QString() << "purchase_invoice_null_5.pdf";
    }
    void fileName()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        // A null QString stands for "no number" and becomes nullopt, for which the name carries
        // the word null. An empty but non-null text would be passed on as a number.
        const auto n = number.isNull() ? std::nullopt : std::optional<QString>(number);
        const QString got = PurchaseController::invoiceFileName(n, 5);
        QVERIFY2(!got.contains('/'), qPrintable(got));
        QVERIFY2(got.startsWith("purchase_invoice_") && got.endsWith("_5.pdf"), qPrintable(got));
        // A number holding ".." is held only to the two shape checks above: no slash, the fixed
        // prefix and the id at the end.
        if (!number.contains(QLatin1String("..")))
            QCOMPARE(got, name);
    }

    // The rule that finds the purchase a lost create made among the listed ones, as a table of records
    // against one sent body; and the two list shapes read page by page.
    void lookUpRules_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("same");
        const QByteArray stored =
            R"({"id":43,"supplierId":"sup-1","purchaseDate":"2026-12-19","amount":200,"amountPaid":"200.0","originalInvoiceNumber":"FF/3001","purchaseInvoiceNumber":null,"deletedAt":null,"items":[{"productId":357,"variantId":null,"quantity":10}]})";
        // replace() edits in place, so each row starts from a fresh copy of the stored record and
        // differs from it in one respect. The searched text must match the record exactly;
        // otherwise nothing changes and a row expecting false would fail.
        auto with = [&](const char *from, const char *to) { return QByteArray(stored).replace(from, to); };
        QTest::newRow("the same purchase") << stored << true;
        // Only the day counts, so a stored timestamp still matches the plain date that was sent.
        QTest::newRow("its date with a time") << with(R"("2026-12-19")", R"("2026-12-19T00:00:00.000Z")") << true;
        QTest::newRow("another supplier") << with("sup-1", "sup-2") << false;
        QTest::newRow("another day") << with("2026-12-19", "2026-12-18") << false;
        QTest::newRow("another amount") << with(R"("amount":200)", R"("amount":210)") << false;
        // The record holds the paid amount as text, "200.0", while the sent body has the number
        // 200. The two must compare by value for the unchanged record to match, and "150" must
        // still differ.
        QTest::newRow("paid otherwise") << with(R"("200.0")", R"("150")") << false;
        QTest::newRow("another bill") << with("FF/3001", "FF/3002") << false;
        QTest::newRow("another quantity") << with(R"("quantity":10)", R"("quantity":20)") << false;
        QTest::newRow("deleted") << with(R"("deletedAt":null)", R"("deletedAt":"2026-12-19T10:00:00Z")") << false;
        // The whole items key is swapped for an unrelated one. A record that cannot show its lines
        // is not taken for the same purchase, even though its other fields agree.
        QTest::newRow("no lines") << with(R"("items":[{"productId":357,"variantId":null,"quantity":10}])", R"("x":1)") << false;
    }
    void lookUpRules()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, same);
        // The two sides name things differently: totalItemsAmount and products in the sent body
        // correspond to amount and items in the stored record. The rule has to pair them up.
        const Json sent = json::parse(QByteArray(
            R"({"supplierId":"sup-1","purchaseDate":"2026-12-19","totalItemsAmount":200,"amountPaid":200,"originalInvoiceNumber":"FF/3001","purchaseInvoiceNumber":null,"products":[{"productId":357,"variantId":null,"quantity":10}]})"));
        const Json r = json::parse(record);
        QCOMPARE(purchasereconcile::samePurchase(sent, r), same);
        // The supplier's bill number is what the listing is searched by; purchaseInvoiceNumber is
        // null in this body.
        QCOMPARE(purchasereconcile::keywordOf(sent).value_or(QString()), QStringLiteral("FF/3001"));
        // Paged: the last page is the one "totalPages" names; a flat list ends when it is short.
        Json paged = Json::object();
        // The grouped shape keeps its records under date keys inside "data". With two pages in
        // total, page 1 is not the last and page 2 is, even though each holds far fewer than 20
        // records.
        paged["totalPages"] = 2;
        paged["data"] = Json::object({{"2026-12-19", Json::array({r})}});
        const auto first = purchasereconcile::readPage(sent, paged, 1, 20);
        // The result is tested before it is dereferenced, since an unreadable reply gives an empty
        // one. QVERIFY leaves the slot on failure, so the lines below may rely on first.
        QVERIFY(first && !first->last);
        QCOMPARE(int(first->matches.size()), same ? 1 : 0);
        QVERIFY(purchasereconcile::readPage(sent, paged, 2, 20)->last);
        // A flat list has no page count. One record against a page size of 20 is short, so nothing
        // can follow.
        QVERIFY(purchasereconcile::readPage(sent, Json::array({r}), 1, 20)->last);
        // Neither shape: not read (never taken as an empty list).
        QVERIFY(!purchasereconcile::readPage(sent, Json::object({{"data", "x"}}), 1, 20));
        QVERIFY(!purchasereconcile::readPage(sent, Json(nullptr), 1, 20));
    }
};

class PurchaseTotalsTest : public QObject
{
    Q_OBJECT
    static void line(PurchaseController &c, const QString &q, const QString &p, const QString &r)
    {
        // Adds one line of product 1. The fields come first because addProduct builds the line
        // from them. Its result is dropped here, so a refused line shows only through lines() and
        // lineError().
        c.setQuantityController(q);
        c.setPurchasePriceController(p);
        c.setTaxRateController(r);
        c.addProduct({{"id", 1}, {"name", QStringLiteral("Tea")}});
    }
private slots:
    // The device preferences these cases write live in a temporary home.
    void initTestCase() { kiravo::test::isolateHome(); }

    void totals_data()
    {
        QTest::addColumn<QString>("discountType");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QStringList>("charges");
        QTest::addColumn<QString>("total");
        // Every row starts from the same line: 5 × 100 = 500 before tax, 90 tax at 18 %, 590 in
        // all.
        QTest::newRow("plain") << "amount" << "" << QStringList() << "590.00";
        // The percentage is taken from the 500 before tax, not from 590: 10 % is 50, which leaves
        // 540. Taken from 590 it would leave 531.
        QTest::newRow("10 %") << "percentage" << "10" << QStringList() << "540.00";
        QTest::newRow("50 off") << "amount" << "50" << QStringList() << "540.00";
        QTest::newRow("charges") << "amount" << "" << QStringList{"40", "10"} << "640.00";
        // A type that is neither an amount nor a percentage takes nothing off, so the 10 is
        // ignored.
        QTest::newRow("unknown type") << "other" << "10" << QStringList() << "590.00";
        // On this road a discount is capped at the item total: 900 counts as 500, and the 90 of
        // tax remains. applyDiscount, in contrast, refuses such a value outright.
        QTest::newRow("above the item total") << "amount" << "900" << QStringList() << "90.00";
    }
    void totals()
    {
        QFETCH(QString, discountType);
        QFETCH(QString, discount);
        QFETCH(QStringList, charges);
        QFETCH(QString, total);
        PurchaseController c;
        line(c, "5", "100", "18");
        QCOMPARE(c.lines().first().totalPrice.value_or(0), 590.0);
        QCOMPARE(c.itemTotalController(), QStringLiteral("500.00"));
        QCOMPARE(c.totalTaxController(), QStringLiteral("90.00"));
        for (const QString &a : charges)
            c.addOtherCharge(QStringLiteral("Freight"), a.toDouble());
        c.setDiscountType(discountType);
        c.setDiscountController(discount);
        // handleDiscount takes no arguments and works from the controller's state, so the type,
        // the text and the charges must be in place before it runs.
        c.handleDiscount();
        QCOMPARE(c.totalAmountController(), total);
    }

    // Create and edit send one amount, the grand total the form shows (24 × ₹119 at 5 %, 10 % off: ₹2,713.20),
    // with the item total without tax and the tax beside it as numbers.
    void oneAmountInEveryBody_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("create") << false;
        QTest::newRow("edit") << true;
    }
    void oneAmountInEveryBody()
    {
        QFETCH(bool, edit);
        PurchaseController c;
        // 24 × 119 = 2856.00 before tax, and 5 % of that is 142.80. The discount of 10 % is 285.60
        // and does not lower the tax: 2856.00 + 142.80 − 285.60 = 2713.20.
        line(c, "24", "119", "5");
        // An empty answer means the discount was accepted; a refusal would be returned as its
        // message.
        QCOMPARE(c.applyDiscount(QStringLiteral("10"), QStringLiteral("percentage")), QString());
        QCOMPARE(c.totalAmountController(), QStringLiteral("2713.20"));
        const Json j = purchase::request::purchasePayload(c.form(), QStringLiteral("store"), edit).toJson();
        // Both totalItemsAmount and itemsAmount carry the grand total, whatever their names
        // suggest; the amount before tax is in itemTotal. QCOMPARE compares doubles with a small
        // relative tolerance, so binary rounding does not matter here.
        QCOMPARE(j["totalItemsAmount"].get<double>(), 2713.2);
        QCOMPARE(j["itemsAmount"].get<double>(), 2713.2);
        // The type is checked first because get<double>() throws on a string, which would hide
        // what the body really held.
        QVERIFY2(j["itemTotal"].is_number() && j["totalTax"].is_number(), qPrintable(json::dumpText(j)));
        QCOMPARE(j["itemTotal"].get<double>(), 2856.0);
        QCOMPARE(j["totalTax"].get<double>(), 142.8);
        // The body's discount is the money taken off, 285.60, not the 10 that was typed.
        QCOMPARE(j["discount"].get<double>(), 285.6);
    }

    void noLines()
    {
        PurchaseController c;
        // With no lines to add up, the typed totals are the base. 10 % of 1000 is 100, and 1000 +
        // 180 + 50 − 100 = 1130. The charge and the tax stay outside the discount's base.
        c.setItemTotalController(QStringLiteral("1000"));
        c.setTotalTaxController(QStringLiteral("180"));
        c.addOtherCharge(QStringLiteral("Freight"), 50);
        QCOMPARE(c.applyDiscount(QStringLiteral("10"), QStringLiteral("percentage")), QString());
        QCOMPARE(c.discount(), 100.0);
        QCOMPARE(c.totalAmountController(), QStringLiteral("1130.00"));
        // Typed text is kept; lines rewrite it with two decimals.
        c.itemTotalTyped(QStringLiteral("12.5"));
        QCOMPARE(c.itemTotalController(), QStringLiteral("12.5"));
    }

    void quantities_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("whole") << "3" << true;
        // A fraction is refused rather than rounded, so 2.5 never turns into 2 or 3 units.
        QTest::newRow("fraction") << "2.5" << false;
        QTest::newRow("word") << "abc" << false;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("negative") << "-2" << false;
    }
    void quantities()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        PurchaseController c;
        line(c, typed, "10", "10");
        // A refusal has two sides, no line and a message. Checking both catches a line that is
        // added despite an error, or one dropped without a word.
        QCOMPARE(c.lines().size(), taken ? 1 : 0);
        QCOMPARE(c.lineError().isEmpty(), taken);
    }

    // The line's price and tax are figures of their rules: a price below 0, an exponent, a hexadecimal, "Infinity"
    // or a tax above 100 % makes no line, said naming the field; none typed is 0.
    void lineFigures_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("named"); // the field the refusal names; "" when the line is made
        QTest::addColumn<double>("total");
        // Two units at 10 make 20, and 18 % tax adds 3.60, giving 23.60.
        QTest::newRow("figures") << "10" << "18" << "" << 23.6;
        QTest::newRow("none typed") << "" << "" << "" << 0.0;
        QTest::newRow("free, untaxed") << "0" << "0" << "" << 0.0;
        QTest::newRow("price below 0") << "-500" << "0" << "Purchase Price" << 0.0;
        QTest::newRow("price as an exponent") << "1e5" << "0" << "Purchase Price" << 0.0;
        QTest::newRow("price hexadecimal") << "0x10" << "0" << "Purchase Price" << 0.0;
        QTest::newRow("price Infinity") << "Infinity" << "0" << "Purchase Price" << 0.0;
        // These digits spell 12, but a figure is taken in ASCII digits only.
        QTest::newRow("price in Devanagari digits") << "१२" << "0" << "Purchase Price" << 0.0;
        QTest::newRow("tax above 100") << "10" << "150" << "Tax (%)" << 0.0;
        QTest::newRow("tax below 0") << "10" << "-5" << "Tax (%)" << 0.0;
        QTest::newRow("tax 12.345.6") << "10" << "12.345.6" << "Tax (%)" << 0.0;
    }
    void lineFigures()
    {
        QFETCH(QString, price);
        QFETCH(QString, tax);
        QFETCH(QString, named);
        QFETCH(double, total);
        PurchaseController c;
        // The form's line total is worked out only from figures its fields take.
        c.setQuantityController(QStringLiteral("2"));
        c.setPurchasePriceController(price);
        c.setTaxRateController(tax);
        c.calculateTotalPrice();
        // The line total field is filled exactly when both figures are taken. An empty price or
        // tax counts as 0 and still gives a total, while a refused one leaves the field empty.
        QCOMPARE(c.lineTotalController().isEmpty(), !named.isEmpty());
        line(c, "2", price, tax);
        QCOMPARE(c.lines().size(), named.isEmpty() ? 1 : 0);
        // Only the field's name is looked for, so the wording of the message around it may change
        // without breaking the rows.
        QVERIFY2(named.isEmpty() ? c.lineError().isEmpty() : c.lineError().contains(named), qPrintable(c.lineError()));
        // The fallback of -1 is no expected total, so a line without a total fails even on the
        // rows that expect 0.
        if (named.isEmpty())
            QCOMPARE(c.lines().first().totalPrice.value_or(-1), total);
    }

    // The totals typed where no line gives them, the amount paid and an other charge are figures of their rules:
    // an exponent, a hexadecimal, a sign, "Infinity" or an Indian script's digits is refused naming the field
    // (the form is not sent); a charge is above 0, whichever road gives it.
    void typedTotalsAreFigures_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("named"); // the field the refusal names; "" when taken
        const QList<std::pair<const char *, const char *>> fields = {
            {"itemTotal", "Item Total"}, {"totalTax", "Total Tax"}, {"amountPaid", "Amount Paid"}, {"charge", "Amount"}};
        // Each of the four fields meets six refused texts and one accepted, which makes 28 rows. A
        // rule loosened for a single field then shows up under that field's name.
        for (const auto &[field, name] : fields) {
            // The list holds Devanagari digits, so the typed text must be decoded as UTF-8; the
            // field keys and labels are plain ASCII.
            for (const char *t : {"1e5", "0x10", "-5", "Infinity", "१२", "12.345.6"})
                QTest::addRow("%s %s", field, t) << QString::fromLatin1(field) << QString::fromUtf8(t) << QString::fromLatin1(name);
            QTest::addRow("%s 12.5", field) << QString::fromLatin1(field) << QStringLiteral("12.5") << QString();
        }
        // Zero is where the rules part: a charge of 0 is refused, while paying 0 is an ordinary
        // unpaid purchase.
        QTest::newRow("charge 0") << "charge" << "0" << "Amount";
        QTest::newRow("amountPaid 0") << "amountPaid" << "0" << "";
    }
    void typedTotalsAreFigures()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, named);
        PurchaseController c;
        // A charge is judged at the moment it is added, and the call itself says whether it was
        // taken. The other fields keep whatever is typed and are judged together by totalsRefusal,
        // hence the early return.
        if (field == QLatin1String("charge")) {
            QCOMPARE(c.addOtherChargeText(QStringLiteral("Freight"), typed), named.isEmpty());
            QCOMPARE(c.charges().size(), named.isEmpty() ? 1 : 0);
            return;
        }
        if (field == QLatin1String("itemTotal"))
            c.setItemTotalController(typed);
        else if (field == QLatin1String("totalTax"))
            c.setTotalTaxController(typed);
        else
            c.setAmountPaidController(typed);
        // The refusal comes in two forms: the message holds the label a user reads, and this
        // receives the field's key, such as "itemTotal", by which the field can be found.
        QString at;
        const QString said = c.totalsRefusal(&at);
        QVERIFY2(said.isEmpty() == named.isEmpty(), qPrintable(said));
        if (!named.isEmpty()) {
            QVERIFY2(said.contains(named), qPrintable(said));
            QCOMPARE(at, field);
        }
    }

    // A charge given as a figure is one above 0 and finite: no infinite or unreadable charge joins the total.
    void chargesAreFinite()
    {
        PurchaseController c;
        QVERIFY(!c.addOtherCharge(QStringLiteral("Freight"), std::numeric_limits<double>::infinity()));
        QVERIFY(!c.addOtherCharge(QStringLiteral("Freight"), std::nan("")));
        // 2e9 is finite and above 0 yet still refused, so a charge has an upper bound as well.
        QVERIFY(!c.addOtherCharge(QStringLiteral("Freight"), 2e9));
        QVERIFY(c.addOtherCharge(QStringLiteral("Freight"), 40));
        // The three refused charges must leave no trace; only the 40 is in the list.
        QCOMPARE(c.charges().size(), 1);
    }

    // Each refusal in the session's language (Hindi here), through its key.
    void discountLimits_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("negative") << "-5" << "amount" << false << "छूट 0 और आइटम कुल के बीच होनी चाहिए";
        // The limit is the 500 before tax, not the purchase's 590. So 501 is refused, while the
        // next row's 500 is still accepted.
        QTest::newRow("above total") << "501" << "amount" << false << "छूट 0 और आइटम कुल के बीच होनी चाहिए";
        QTest::newRow("whole total") << "500" << "amount" << true << "";
        // 110 % of 500 would be 550, above the item total, so it gets the same message as an
        // amount out of range.
        QTest::newRow("110 %") << "110" << "percentage" << false << "छूट 0 और आइटम कुल के बीच होनी चाहिए";
        // Unreadable text and an empty field have messages of their own, one asking for a valid
        // discount and the other for any discount at all.
        QTest::newRow("text") << "abc" << "amount" << false << "कृपया सही छूट डालें";
        QTest::newRow("empty") << "" << "amount" << false << "कृपया छूट डालें";
        // An exponent or a hexadecimal is no discount (read as 100 and 16 before).
        QTest::newRow("exponent") << "1e2" << "amount" << false << "कृपया सही छूट डालें";
        QTest::newRow("hexadecimal") << "0x10" << "percentage" << false << "कृपया सही छूट डालें";
    }
    void discountLimits()
    {
        QFETCH(QString, value);
        QFETCH(QString, type);
        QFETCH(bool, accepted);
        QFETCH(QString, refusal);
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        // LocalString is one shared instance, and a failed QCOMPARE returns early. The guard
        // restores English on every way out; without it, later cases that compare English messages
        // would fail.
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        PurchaseController c;
        line(c, "5", "100", "18");
        const QString said = c.applyDiscount(value, type);
        QCOMPARE(said.isEmpty(), accepted);
        QCOMPARE(said, refusal);
        // The preview's base is the one the discount is applied to.
        if (accepted)
            QCOMPARE(c.discountPreview(value, type).value("base").toString(), QStringLiteral("500.00"));
    }

    // Batch dates are calendar dates, and the expiry is not before the manufacture.
    void batchDates_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("expires");
        QTest::addColumn<QString>("error");
        QTest::newRow("none") << "" << "" << "";
        QTest::newRow("in order") << "2026-12-01" << "2027-12-31" << "";
        // Equal dates are allowed; only an expiry earlier than the manufacture is refused.
        QTest::newRow("same day") << "2026-12-01" << "2026-12-01" << "";
        QTest::newRow("expiry first") << "2026-12-01" << "2026-11-30" << "Expiry date must be after manufacturing date";
        QTest::newRow("not a date") << "" << "31/12/2027" << "Enter dates as yyyy-MM-dd";
        // The shape is right but February has no 30th. The date must exist in the calendar, and
        // the message is the same as for a wrong format.
        QTest::newRow("no such day") << "2026-02-30" << "" << "Enter dates as yyyy-MM-dd";
    }
    void batchDates()
    {
        QFETCH(QString, made);
        QFETCH(QString, expires);
        QFETCH(QString, error);
        PurchaseController c;
        // The dates are read when the product is added, so they are set first. Quantity and price
        // are valid in every row, which leaves the dates as the only possible cause of a refusal.
        c.setManufacturingDateController(made);
        c.setExpiryDateController(expires);
        c.setQuantityController(QStringLiteral("2"));
        c.setPurchasePriceController(QStringLiteral("10"));
        QCOMPARE(c.addProduct(QVariantMap{{"id", 357}, {"name", "Capsicum"}}), error.isEmpty());
        // The expected texts are English, so this relies on discountLimits having put the locale
        // back.
        QCOMPARE(c.lineError(), error);
        QCOMPARE(c.lines().size(), error.isEmpty() ? 1 : 0);
    }

    // A charge name used is kept once in the device's list, however often it is added.
    void chargeNamesKept()
    {
        // Preferences outlive a controller, and earlier cases already add a "Freight" charge. The
        // list is cleared first so that it holds only the names added here.
        Preferences::shared().remove(QString::fromLatin1(PurchaseController::kChargeTypesKey));
        PurchaseController c;
        QVERIFY(c.addOtherCharge(QStringLiteral("Freight"), 250));
        QVERIFY(c.addOtherCharge(QStringLiteral("Freight"), 40));
        QVERIFY(c.addOtherCharge(QStringLiteral("Octroi"), 10));
        // Charges and names are counted separately: three charges stay on the purchase, but the
        // repeated "Freight" adds no second name, and the names keep the order of first use.
        QCOMPARE(c.charges().size(), 3);
        QCOMPARE(Preferences::shared().getStringList(QString::fromLatin1(PurchaseController::kChargeTypesKey)).value_or(QStringList()),
                 QStringList({"Freight", "Octroi"}));
    }

    void updateKeepsBatch()
    {
        PurchaseController c;
        c.setBatchNumberController(QStringLiteral("B-1"));
        line(c, "5", "100", "18");
        // Only quantity and price are entered again. The line must keep its batch and its 18 % by
        // itself: 4 × 100 = 400, plus 72 tax, is 472.
        c.setQuantityController(QStringLiteral("4"));
        c.setPurchasePriceController(QStringLiteral("100"));
        QVERIFY(c.updateProduct(0));
        QCOMPARE(c.lines().first().batchNumber.value_or(QString()), QStringLiteral("B-1"));
        QCOMPARE(c.lines().first().totalPrice.value_or(0), 472.0);
        // With the last line gone, the tax derived from the lines falls back to 0.00 instead of
        // staying at 72.00.
        c.removeProduct(0);
        QCOMPARE(c.totalTaxController(), QStringLiteral("0.00"));
    }
};

// The repository against the stand-in: the requests it sends and how it reads the answers.
class PurchaseRepoTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    Json last(const QString &path)
    {
        // Takes the last request recorded for the path, so it must be read before another call
        // goes to the same path. With nothing recorded it gives a null Json.
        const Json all = backend.requests(path);
        return all.empty() ? Json() : all.back();
    }
private slots:
    void initTestCase()
    {
        // The home is isolated before anything is saved, so the token and store id written below
        // do not land in the real user's settings.
        kiravo::test::isolateHome();
        // The backend must be running before the client is pointed at it. If the start fails,
        // initTestCase fails and Qt Test skips the other slots of the class.
        QVERIFY(backend.start());
        backend.pointClientHere();
        Json body = Json::object();
        body["mobile"] = demo::kOwnerMobile;
        body["otp"] = json::ss(TestBackend::devOtp());
        body["deviceToken"] = "Windows_test";
        // A real login against the backend, since the repository calls below need a session. A
        // refused login has no token to read, and the setup would end here.
        HttpResponse reply = await(BaseService().postData(body, "auth/validateOtp", false));
        // Each SessionManager here is a temporary, so the token and the store id must be kept
        // outside the object for the repository to find them later.
        SessionManager().saveToken(json::qs(reply.body()["data"]["token"].get<std::string>()));
        SessionManager().setSelectedStoreId(QString::fromLatin1(demo::kStoreId));
    }

    void listQuery_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QStringList>("keys");
        // Filters that are not given must be missing from the query altogether, not sent with
        // empty values.
        QTest::newRow("bare") << QString() << QString() << QStringList{"storeId", "page", "pageSize"};
        QTest::newRow("search and period") << "PO" << "thisMonth" << QStringList{"storeId", "page", "pageSize", "keyword", "period"};
    }
    void listQuery()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, period);
        QFETCH(QStringList, keys);
        PurchaseRepo repo;
        // The empty texts of the "bare" row are turned into nullopt here, since that is how the
        // repository is told there is no filter.
        const BaseResponse r = await(repo.getAllPurchaseByStoreId(keyword.isEmpty() ? std::nullopt : std::optional(keyword), 1,
                                                                   period.isEmpty() ? std::nullopt : std::optional(period)));
        QVERIFY(r.ok());
        QVERIFY(r.data.is_object() && r.data.contains("data"));
        const Json q = last(QStringLiteral("purchase"))["query"];
        QStringList got;
        for (auto it = q.begin(); it != q.end(); ++it)
            got << QString::fromStdString(it.key());
        // Both lists are sorted, so only the set of keys matters here; the order of query
        // parameters is left free, unlike the key order of the request body.
        got.sort();
        keys.sort();
        QCOMPARE(got, keys);
        // The test passes no page size, so 20 is the repository's own default. Query values are
        // recorded as text, hence the string comparison.
        QCOMPARE(QString::fromStdString(q["pageSize"].get<std::string>()), QStringLiteral("20"));
    }

    void byIdAndRefusals()
    {
        PurchaseRepo repo;
        BaseResponse r = await(repo.getPurchaseById(41));
        QVERIFY(r.ok());
        QCOMPARE(stored::PurchaseData::fromJson(r.data).id.value_or(0), qint64(41));
        // A refusal: its message, an empty array.
        request::PurchasePayload b;
        b.storeId = QString::fromLatin1(demo::kStoreId);
        b.supplierId = QStringLiteral("nobody");
        b.storeId = QString(demo::kStoreId);
        b.purchaseDate = QStringLiteral("2026-03-05");
        request::PurchaseProduct l;
        l.productId = 2;
        l.quantity = 1;
        b.products = {l};
        // The backend turns down the unknown supplier. The caller must get the backend's own
        // message, and data as an empty array rather than null.
        r = await(repo.createPurchase(b.toJson()));
        QVERIFY(!r.ok());
        QCOMPARE(r.message.value_or(QString()), QStringLiteral("Invalid supplier"));
        QVERIFY(r.data.is_array() && r.data.empty());
        // An edit names the purchase by its id text.
        b.supplierId = QStringLiteral("sup-1");
        // The same body with a known supplier is accepted, which shows that the supplier alone
        // caused the refusal above.
        r = await(repo.editPurchase(QStringLiteral("41"), b.toJson()));
        QVERIFY(r.ok());
        // The id goes into the body as the text "41", not as a number.
        QCOMPARE(last(QStringLiteral("purchase/edit"))["body"]["purchaseId"].get<std::string>(), std::string("41"));
        // An id is one path segment however it is written.
        r = await(repo.deletePurchase(QStringLiteral("41/../x")));
        QVERIFY(!r.ok());
        // Both slashes become %2F, so the dots between them cannot climb to another route and the
        // backend sees one unknown id.
        QCOMPARE(ApiRoutes::encodeId(QStringLiteral("41/../x")), QStringLiteral("41%2F..%2Fx"));
        // A 2xx answer that is HTML is a failure, not a success.
        QVERIFY(backend.queueRawAnswer(QStringLiteral("purchase/41"), 200, "<html>oops</html>"));
        r = await(repo.getPurchaseById(41));
        QVERIFY(!r.ok());
        // Each queued answer serves one request, so this one is met by the next call. A message in
        // the body is passed on even with a 500 status.
        QVERIFY(backend.queueAnswer(QStringLiteral("purchase/41"), 500, Json::object({{"status", false}, {"message", "Server down"}})));
        r = await(repo.getPurchaseById(41));
        QVERIFY(!r.ok());
        QCOMPARE(r.message.value_or(QString()), QStringLiteral("Server down"));
    }

    // Pages merge by date key (newest first), a repeated purchase shows once; a flat reply groups by the
    // date part of its date or creation time.
    void listState()
    {
        auto rec = [](int id, const char *date) {
            return Json::object({{"id", id}, {"purchaseDate", date}, {"amount", 10}});
        };
        // The dates are deliberately out of order, so the expected newest-first list can come only
        // from sorting. The count of 12.9 must end up as 12: it is cut, not rounded to 13.
        Json page1 = Json::object({{"totalPages", 2}, {"currentPage", 1}, {"totalPeriodCount", 12.9},
                                   {"totalPeriodAmount", 1500},
                                   {"data", Json::object({{"2025-03-01", Json::array({rec(1, "2025-03-01")})},
                                                          {"2025-03-07", Json::array({rec(41, "2025-03-07")})},
                                                          {"2025-02-28", Json::array({rec(2, "2025-02-28")})}})}});
        // Purchase 41 comes again under a date the first page already has, as happens when records
        // shift between two requests. 43 is the only new one.
        Json page2 = Json::object({{"totalPages", 2}, {"currentPage", 2},
                                   {"data", Json::object({{"2025-03-07", Json::array({rec(41, "2025-03-07"), rec(43, "2025-03-07")})}})}});
        // Both pages are queued before the first fetch and handed out in order, so the fetch gets
        // page 1 and the load of more gets page 2.
        QVERIFY(backend.queueAnswer(QStringLiteral("purchase"), 200, Json::object({{"status", true}, {"data", page1}}), 0, "GET"));
        QVERIFY(backend.queueAnswer(QStringLiteral("purchase"), 200, Json::object({{"status", true}, {"data", page2}}), 0, "GET"));
        PurchaseController c;
        await(c.fetchPurchases(true));
        QCOMPARE(c.purchaseDates(), QStringList({"2025-03-07", "2025-03-01", "2025-02-28"}));
        QCOMPARE(c.totalPeriodCount(), 12);
        QCOMPARE(c.totalPeriodAmount(), 1500.0);
        c.loadMorePurchases();
        // loadMorePurchases gives nothing to await, so the macro keeps the event loop running
        // until the flag drops or the wait times out.
        QTRY_VERIFY(!c.isLoadingMore());
        QCOMPARE(c.groups().first().second.size(), 2); // 41 once, then 43
        QCOMPARE(c.currentPage(), 2);
        c.loadMorePurchases(); // the last page: nothing more is asked
        // Checked at once, without waiting: a started request would have set the flag. Page 2 of 2
        // is already loaded, so the call returns without asking.
        QVERIFY(!c.isLoadingMore());

        // None of the three has a purchaseDate. The first is grouped by the part of its creation
        // time before the space, the second keeps its whole text with the "T" as a key, and the
        // third, having no time either, goes under "Unknown".
        Json flat = Json::array({Json::object({{"id", 5}, {"createdAt", "2025-03-07 10:15:00"}}),
                                 Json::object({{"id", 6}, {"createdAt", "2025-03-07T10:15:00.000Z"}}),
                                 Json::object({{"id", 7}})});
        QVERIFY(backend.queueAnswer(QStringLiteral("purchase"), 200, Json::object({{"status", true}, {"data", flat}}), 0, "GET"));
        // A refresh starts over: none of the dates from the merged pages remain except the one
        // this reply brings itself.
        await(c.fetchPurchases(true));
        QCOMPARE(c.purchaseDates(), QStringList({"2025-03-07", "2025-03-07T10:15:00.000Z", "Unknown"}));
    }
};

// The invoice document: the store's logo at the top right and the signature above "Authorized Signatory"
// (empty boxes without them), the totals' "GRAND TOTAL:", and a 40-line purchase with Hindi names on
// several pages, each read back from the written PDF.
class PurchaseInvoiceTest : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // One solid colour is enough, because the page is checked by reading a single pixel inside
    // each box.
    static QByteArray png(const QColor &c)
    {
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(c);
        QByteArray bytes;
        QBuffer buf(&bytes);
        // The buffer writes straight into bytes and must be open for writing before save();
        // otherwise the image would have nowhere to go and the array would stay empty.
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return bytes;
    }
    static stored::PurchaseData purchaseOf(int lines, const QString &name)
    {
        // Records go through the stored-purchase reader, as a real reply would. Names are numbered
        // from 1, so "Tea " gives "Tea 1", and each line is 2 × 100 plus 5 %, or 210. The
        // purchase's own totals are fixed and do not follow from the number of lines.
        Json items = Json::array();
        for (int i = 0; i < lines; ++i)
            items.push_back(Json::object({{"productName", json::ss(name + QString::number(i + 1))}, {"productId", i + 1},
                                          {"quantity", 2}, {"taxRate", "5.0"}, {"purchasePrice", 100}, {"totalPrice", 210}}));
        return stored::PurchaseData::fromJson(Json::object({{"id", 9}, {"amount", 12345.5}, {"itemTotal", 200}, {"totalTax", 10},
                                                            {"purchaseInvoiceNumber", "PO-9"}, {"items", items}}));
    }
    // Whether the page drawn at one pixel per point is that colour at (x, y).
    static bool colourAt(const QImage &page, int x, int y, const QColor &c)
    {
        // Each channel may be off by up to 39, which leaves room for smoothing and colour
        // conversion while pure red, pure green and white paper stay clearly apart.
        const QColor got = page.pixelColor(x, y);
        return std::abs(got.red() - c.red()) < 40 && std::abs(got.green() - c.green()) < 40 && std::abs(got.blue() - c.blue()) < 40;
    }

private slots:
    void logoSignatureAndGrandTotal_data()
    {
        QTest::addColumn<bool>("pictures");
        QTest::newRow("logo and signature") << true;
        QTest::newRow("neither") << false;
    }
    void logoSignatureAndGrandTotal()
    {
        QFETCH(bool, pictures);
        QVERIFY(dir.isValid());
        PurchaseController c;
        // Empty byte arrays stand for a missing logo and signature. The invoice must still be
        // written in that case, with its text complete.
        const QString path = c.writeInvoicePdf(purchaseOf(1, QStringLiteral("Tea ")), dir.path(),
                                               pictures ? png(Qt::red) : QByteArray(), pictures ? png(Qt::green) : QByteArray());
        QVERIFY(!path.isEmpty());
        QPdfDocument doc;
        QCOMPARE(doc.load(path), QPdfDocument::Error::None);
        const QString all = doc.getAllText(0).text();
        QVERIFY2(all.contains(QLatin1String("GRAND TOTAL:")), qPrintable(all));
        QVERIFY(all.contains(QLatin1String("Authorized Signatory")));
        // 595 × 842 is A4 in points, so one pixel is one point and the layout's measures can be
        // used directly as coordinates.
        const QImage page = doc.render(0, QSize(595, 842)).convertToFormat(QImage::Format_RGB32);
        // The logo's box: 80 × 80 at the top right margin; the signature's: 150 × 50 above the rule.
        QCOMPARE(colourAt(page, 595 - 30 - 40, 30 + 40, Qt::red), pictures);
        // This is the middle of the signature's box: x = 595 − 30 − 75 = 490, and y = 737 for the
        // top edge plus half of its height of 50, so 762. Without pictures the pixel must not be
        // green.
        QCOMPARE(colourAt(page, 595 - 30 - 75, 842 - 30 - 75 + 25, Qt::green), pictures);
    }

    // In Hindi the invoice's remark and the stored purchase's popup sentence are Hindi too.
    void remarkAndPopupInHindi()
    {
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        // Restores English even when a check below returns early, because the locale is shared by
        // every later case.
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        PurchaseController c;
        stored::PurchaseData p = purchaseOf(1, QStringLiteral("Tea "));
        // The built purchase has no remark, so one is set here to have the label printed. Only the
        // label is translated; the remark itself stays as it was entered.
        p.remark = QStringLiteral("Paid by cheque");
        const QString path = c.writeInvoicePdf(p, dir.path());
        QPdfDocument doc;
        QCOMPARE(doc.load(path), QPdfDocument::Error::None);
        const QString all = doc.getAllText(0).text();
        // Read back from the page in Devanagari (the extraction may drop a vowel sign the font cannot shape).
        static const QRegularExpression hindiRemark(QStringLiteral("[\\x{0900}-\\x{097F}]+: Paid by cheque"));
        QVERIFY2(hindiRemark.match(all).hasMatch(), qPrintable(all));
        QVERIFY(!all.contains(QLatin1String("Remark:")));
        // The supplier's name sits in a nested map, as in a stored record. The amount must come
        // out with the rupee sign, a thousands comma and two decimals: 2713.2 becomes ₹2,713.20.
        c.showPurchaseSuccessPopup(QVariantMap{{"amount", 2713.2}, {"purchaseInvoiceNumber", "PO-9"},
                                               {"supplier", QVariantMap{{"name", "Fresh Farms Traders"}}}});
        QCOMPARE(c.popupMessage(), QStringLiteral("\"Fresh Farms Traders\" से खरीद (इनवॉइस: PO-9) ₹2,713.20 की सफलतापूर्वक बनाई गई।"));
    }

    void fortyHindiLinesOnSeveralPages()
    {
        PurchaseController c;
        const QString path = c.writeInvoicePdf(purchaseOf(40, QStringLiteral("बासमती चावल ")), dir.path());
        QPdfDocument doc;
        QCOMPARE(doc.load(path), QPdfDocument::Error::None);
        // This also protects the last check, which reads the second page by its index.
        QVERIFY(doc.pageCount() >= 2);
        // The text of all pages is joined because where the pages break is not fixed; a line may
        // stand on any of them.
        QString all;
        for (int i = 0; i < doc.pageCount(); ++i)
            all += doc.getAllText(i).text();
        // The first, a middle and the last line stand in for all 40, so a table cut off at the end
        // of a page would be noticed.
        for (const int n : {1, 20, 40})
            QVERIFY2(all.contains(QStringLiteral("बासमती चावल ") + QString::number(n)), qPrintable(QString::number(n)));
        QVERIFY(all.contains(QLatin1String("GRAND TOTAL:")));
        // The table header comes again on the next page.
        QVERIFY(doc.getAllText(1).text().contains(QLatin1String("Product Name")));
    }
};

// A full QApplication is used because drawing text and images for the PDF needs fonts, which a
// core application does not provide. The moc include that follows is needed since these Q_OBJECT
// classes are declared in a source file rather than a header.
KIRAVO_TEST_MAIN(QApplication, PurchaseRecordsTest, PurchaseTotalsTest, PurchaseRepoTest, PurchaseInvoiceTest)

#include "tst_purchases.moc"
