// The bulk catalogue tools without a window: the price and tax request rules and bodies, the bulk page's
// selection and its cards' mapping to requests, the one-run-at-a-time controller with its mandatory pull,
// and the label layout controller with the label bytes it makes.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "bulk/BarcodeController.h"
#include "bulk/BulkInventoryController.h"
#include "bulk/BulkInventoryRepo.h"
#include "bulk/BulkUpdatePage.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "net/SessionManager.h"
#include "printing/LabelPrint.h"
#include "printing/PaperSizePrintController.h"
#include "sync/ProductSyncRunner.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace kiravo::test;

namespace {

// Blocks until the task is finished, so a plain Qt test slot can use a coroutine's result. The
// task is taken by value and moved on; a task held in a variable has to be handed over with
// std::move, as the first price run below is.
template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task)); }

Json parsed(const char *text) { return Json::parse(text); }

// Gives an empty text when the variant holds a body. A data row with an empty refusal column
// therefore claims that a body was built, and the same QCOMPARE serves accepted and refused
// requests.
QString refusalOf(const std::variant<Json, QString> &v) { return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QString(); }
// The counterpart of refusalOf: a refusal comes back as a default Json, so an unexpected refusal
// shows up as a failed comparison and not as an exception from std::get.
Json bodyOf(const std::variant<Json, QString> &v) { return std::holds_alternative<Json>(v) ? std::get<Json>(v) : Json(); }

QList<BulkPriceUpdateItem> lines(int n)
{
    QList<BulkPriceUpdateItem> out;
    for (int i = 1; i <= n; ++i)
        out << BulkPriceUpdateItem{i, std::nullopt, 10.0 + i, std::nullopt, std::nullopt};
    return out;
}

// The product id is stored in the variant as well as in the product that holds it, so both must be
// given the same id by the caller.
Variants variant(qint64 productId, qint64 id, double price)
{
    Variants v;
    v.id = id;
    v.productId = productId;
    v.name = QStringLiteral("V%1").arg(id);
    v.price = price;
    v.mrp = price + 10;
    return v;
}

// Defaults to price 100, MRP 120 and 18 percent tax not included in the price. Tests that need
// other tax settings change them on the returned copy.
Product product(qint64 id, QList<Variants> variants = {})
{
    Product p;
    p.id = id;
    p.name = QStringLiteral("Product %1").arg(id);
    p.price = 100;
    p.mrp = 120;
    p.taxRate = 18;
    p.isIncludeTax = false;
    // The list and the haveVariant flag are set together, so a product built here cannot claim
    // variants it lacks, or the reverse.
    if (!variants.isEmpty()) {
        p.variants = variants;
        p.haveVariant = true;
    }
    return p;
}

// Takes the page's state through both stages that can refuse it: the page's own reading of its
// fields, then the rules in priceBody. A message from either stage is returned as a JSON text, so
// that one expected column can hold a body or a refusal. No store id is passed, so the bodies have
// no storeId.
Json priceBodyOfPage(const BulkUpdatePage &page)
{
    auto r = page.priceRequest();
    if (auto *m = std::get_if<QString>(&r))
        return Json(m->toStdString());
    const auto body = BulkInventoryRepo::priceBody(std::get<BulkPriceRequest>(r), std::nullopt);
    if (auto *m = std::get_if<QString>(&body))
        return Json(m->toStdString());
    return std::get<Json>(body);
}

} // namespace

// ---- the request rules ----------------------------------------------------------------------------

class BulkRequestTest : public QObject
{
    Q_OBJECT
private slots:
    void priceBodies_data()
    {
        // The kind picks the case in the switch of priceBodies, so a new row needs a new number
        // and a matching case. A row with an empty refusal is compared with the body built there.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("500 items are sent") << 0 << QString();
        QTest::newRow("501 items are refused") << 1 << QStringLiteral("Maximum 500 items allowed in one request");
        QTest::newRow("both adjustments") << 2 << QStringLiteral("Use only one of adjustPercent or adjustAmount");
        QTest::newRow("a scope flag with items") << 3 << QStringLiteral("Do not send items with applyToAll/isSelectAll/isSelectAllVariants");
        QTest::newRow("absolute and adjustment mixed") << 4 << QStringLiteral("Do not mix adjustPercent/adjustAmount with absolute price fields");
        QTest::newRow("adjust fields normalised") << 5 << QString();
        QTest::newRow("duplicate lines merged in place") << 6 << QString();
        QTest::newRow("no store id") << 7 << QString();
        QTest::newRow("select-all without a price") << 8 << QStringLiteral("Provide at least one applicable price field for each selected scope");
        QTest::newRow("select-all with a price") << 9 << QString();
        QTest::newRow("a line without a price") << 10 << QStringLiteral("Each item must include at least one of price, mrp, purchasePrice, additionalPrice");
        QTest::newRow("no items without a scope") << 11 << QStringLiteral("items[] cannot be empty");
    }
    void priceBodies()
    {
        QFETCH(int, kind);
        QFETCH(QString, refusal);
        BulkPriceRequest r;
        // Passed in each case except the one that empties it, and expected in the bodies as
        // storeId.
        std::optional<QString> store = QStringLiteral("3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11");
        Json expected;
        switch (kind) {
        case 0: r.items = lines(500); break;
        case 1: r.items = lines(501); break;
        // Breaks two rules at once: both adjustments are set, and items come with a scope flag.
        // The expected message is the one about the adjustments, which pins the order of the
        // checks.
        case 2: r.items = lines(1); r.adjustPercent = 10; r.adjustAmount = 5; r.isSelectAll = true; break; // refused first
        case 3: r.isSelectAll = true; r.items = lines(1); break;
        case 4: r.items = lines(1); r.adjustPercent = 10; r.price = 5; break;
        case 5:
            r.isSelectAll = true;
            r.adjustPercent = -5;
            // Names are trimmed, repeats dropped and unknown names left out: \" price \", mrp,
            // price and stock become price and mrp, in the order of first appearance.
            r.adjustFields = QStringList{" price ", "mrp", "price", "stock"};
            expected = parsed("{\"isSelectAll\":true,\"adjustPercent\":-5.0,\"adjustFields\":[\"price\",\"mrp\"],\"storeId\":\"3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11\"}");
            break;
        case 6:
            // The first and third lines share product 1 and variant 10. The merged line keeps the
            // first one's place ahead of product 2, but has the later price 9.0 in place of 5.0
            // and gains the MRP 12.0.
            r.items = {BulkPriceUpdateItem{1, 10, 5.0, {}, {}}, BulkPriceUpdateItem{2, {}, 7.0, {}, {}},
                       BulkPriceUpdateItem{1, 10, 9.0, 12.0, {}}};
            expected = parsed("{\"items\":[{\"productId\":1,\"variantId\":10,\"price\":9.0,\"mrp\":12.0},"
                              "{\"productId\":2,\"price\":7.0}],\"storeId\":\"3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11\"}");
            break;
        case 7:
            // The optional is set but its text is empty; this must leave storeId out of the body
            // just as no value does, not send an empty one.
            store = QString();
            r.items = lines(1);
            expected = parsed("{\"items\":[{\"productId\":1,\"price\":11.0}]}");
            break;
        case 8: r.isSelectAll = true; break;
        case 9:
            r.isSelectAll = true;
            r.mrp = 150;
            expected = parsed("{\"isSelectAll\":true,\"mrp\":150.0,\"storeId\":\"3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11\"}");
            break;
        case 10: r.items = {BulkPriceUpdateItem{1, {}, {}, {}, {}}}; break;
        // The request stays as constructed, with neither items nor a scope flag.
        case 11: break;
        }
        const auto out = BulkInventoryRepo::priceBody(r, store);
        QCOMPARE(refusalOf(out), refusal);
        // A refused request has no body to look at. Reaching the lines below means that priceBody
        // accepted the request.
        if (!refusal.isEmpty())
            return;
        const Json body = bodyOf(out);
        // The largest accepted request is checked by its count and its last line, index 499, which
        // is product 500 at 10 + 500 = 510.0. That shows that nothing was cut off or reordered at
        // the end.
        if (kind == 0) {
            QCOMPARE(body["items"].size(), size_t(500));
            QCOMPARE(body["items"][499], parsed("{\"productId\":500,\"price\":510.0}"));
            return;
        }
        QCOMPARE(body, expected);
    }

    void taxBodies()
    {
        // Exactly as many distinct ids as one request may hold, so that one more distinct id tips
        // it over and one repeated id does not.
        QList<qint64> ids;
        for (qint64 i = 1; i <= 5000; ++i)
            ids << i;
        BulkTaxRequest r;
        r.productIds = ids;
        r.taxRate = 18;
        QCOMPARE(bodyOf(BulkInventoryRepo::taxBody(r, std::nullopt))["productIds"].size(), size_t(5000));
        r.productIds << 5001;
        QCOMPARE(refusalOf(BulkInventoryRepo::taxBody(r, std::nullopt)), QStringLiteral("Maximum 5000 product IDs allowed in one request"));
        r.productIds = ids;
        r.productIds << 17; // one repeat: 5,001 ids, 5,000 distinct
        // Repeats are removed before the limit is applied: 5,001 ids with 17 given twice come to
        // 5,000 and pass. Checking the limit first would refuse this list.
        QCOMPARE(bodyOf(BulkInventoryRepo::taxBody(r, std::nullopt))["productIds"].size(), size_t(5000));
        // The repeated 3 is dropped and the first appearances keep their order, so the body has
        // [3,1] and not a sorted list. The test sets no tax status, yet taxStatus is expected as
        // true.
        r.productIds = {3, 1, 3};
        r.isIncludeTax = true;
        r.convertMrpPriceToExclusive = true;
        QCOMPARE(bodyOf(BulkInventoryRepo::taxBody(r, QStringLiteral("s1"))),
                 parsed("{\"isSelectAll\":false,\"storeId\":\"s1\",\"productIds\":[3,1],\"taxStatus\":true,\"taxRate\":18.0,"
                        "\"isIncludeTax\":true,\"convertMrpPriceToExclusive\":true}"));
        // Select-all sends no ids, even when given; an empty store id is left out.
        r.isSelectAll = true;
        QCOMPARE(bodyOf(BulkInventoryRepo::taxBody(r, QString())),
                 parsed("{\"isSelectAll\":true,\"taxStatus\":true,\"taxRate\":18.0,\"isIncludeTax\":true,\"convertMrpPriceToExclusive\":true}"));
        // Back to a request by ids, now with none. The same empty list would be fine under
        // select-all, which sends no ids.
        r.isSelectAll = false;
        r.productIds.clear();
        QCOMPARE(refusalOf(BulkInventoryRepo::taxBody(r, std::nullopt)), QStringLiteral("productIds are required when isSelectAll is false"));
    }
};

// ---- the page's selection and cards ---------------------------------------------------------------

class BulkPageTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<BulkUpdatePage> page;

private slots:
    // Qt Test calls this before each test function and each data row, so selections, ticks and
    // texts do not carry over. Product 1 has variants 11, 12 and 13; product 2 has none, which
    // gives the tests both kinds of row.
    void init()
    {
        page = std::make_unique<BulkUpdatePage>();
        page->follow(nullptr, nullptr);
        page->setPageProducts({product(1, {variant(1, 11, 50), variant(1, 12, 60), variant(1, 13, 70)}), product(2)});
    }

    void selection()
    {
        // A product with three variants: its id and three keys, sent as three variant lines.
        page->toggleProduct(1);
        QCOMPARE(page->selectedProductIds(), (QList<qint64>{1}));
        // A variant's key is its product id and its own id joined by a colon.
        QCOMPARE(page->selectedVariantKeys(), (QStringList{"1:11", "1:12", "1:13"}));
        // The value for the selling price is the second argument, not the first: 99.0 ends up in
        // each line's price.
        QList<BulkPriceUpdateItem> items = page->buildItemsForSelectedRows(std::nullopt, 99.0, std::nullopt);
        QCOMPARE(items.size(), 3);
        for (const auto &i : items)
            QVERIFY(i.variantId && i.productId == 1 && i.price == 99.0);
        QCOMPARE(page->badgeText(), QStringLiteral("1 selected"));
        // Deselecting a variant drops its product; two variant lines remain.
        page->toggleVariant(1, 12);
        QVERIFY(page->selectedProductIds().isEmpty());
        // Only the keys 1:11 and 1:13 are left. The product's id is no longer selected, yet its
        // remaining variants still produce lines, in their original order, so the second line is
        // variant 13.
        items = page->buildItemsForSelectedRows(std::nullopt, 99.0, std::nullopt);
        QCOMPARE(items.size(), 2);
        QCOMPARE(*items[1].variantId, qint64(13));
        QCOMPARE(page->badgeText(), QStringLiteral("0 selected")); // the badge counts product ids
        // Adds the products reached through their variants: product 1 is counted here although its
        // own id has been dropped from the selection. The tax card relies on this, since a tax
        // request names products and not variants.
        QCOMPARE(page->effectiveSelectedProductIds(), (QList<qint64>{1}));
        // A product without variants sends one product line; the selection survives another page.
        page->toggleProduct(2);
        // The new page shows neither product 1 nor product 2, so the lines have to come from the
        // kept selection and not from the visible rows. One product line and two variant lines
        // make three, with the product line first.
        page->setPageProducts({product(3)});
        items = page->buildItemsForSelectedRows(std::nullopt, 99.0, std::nullopt);
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0].productId, qint64(2));
        QVERIFY(!items[0].variantId);
        QCOMPARE(page->rowsModel().rowCount(), 1); // one page at a time
    }

    void selectAllAndCategory()
    {
        page->toggleProduct(2);
        // The chip moves the scope to all products and throws away the single selection made just
        // before.
        page->setSelectAllChip(true);
        QCOMPARE(page->scope(), int(BulkUpdatePage::AllProducts));
        QVERIFY(page->selectedProductIds().isEmpty());
        QCOMPARE(page->badgeText(), QStringLiteral("ALL selected"));
        // While select-all is on, toggling a product or a variant has no effect on the stored
        // selection; both lists must still be empty afterwards.
        page->toggleProduct(1);
        page->toggleVariant(1, 11);
        QVERIFY(page->selectedProductIds().isEmpty() && page->selectedVariantKeys().isEmpty());
        QVERIFY(page->isProductSelected(2)); // every row shows as selected
        // A category change ends select-all and sets the scope back.
        page->chooseCategory(4);
        QVERIFY(!page->selectAll());
        QCOMPARE(page->scope(), int(BulkUpdatePage::Selected));
        QCOMPARE(page->selectedCategoryId(), qint64(4));
        // "Entire Store" empties the selection; "Selected Items" again leaves it empty.
        page->toggleProduct(2);
        // Product 2 was selected just before. Going to the whole catalogue and back must not bring
        // it back, or an update could reach a row the user no longer sees as chosen.
        page->chooseScope(BulkUpdatePage::AllCatalog);
        QCOMPARE(page->badgeText(), QStringLiteral("ALL selected"));
        page->chooseScope(BulkUpdatePage::Selected);
        QVERIFY(page->selectedProductIds().isEmpty());
    }

    void cards_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("flags"); // s, m, p: the ticked fields
        QTest::addColumn<QString>("texts"); // selling|mrp|purchase|adjustment
        QTest::addColumn<QString>("expected"); // the body as JSON, or the message as a JSON text
        // The enum values are held as int because the data columns for mode and scope are int.
        const int fixed = BulkUpdatePage::Absolute, pct = BulkUpdatePage::RelativePercent, amt = BulkUpdatePage::RelativeAmount;
        const int sel = BulkUpdatePage::Selected, all = BulkUpdatePage::AllProducts, vars = BulkUpdatePage::AllVariants;
        // The ticked MRP reads well as 150, but the ticked selling price is blank, and that alone
        // refuses the request.
        QTest::newRow("selling price required") << fixed << sel << "sm" << "|150||" << "\"Selling Price is required\"";
        // With nothing ticked the page raises no objection itself; the message is one of
        // priceBody's. The wording depends on the scope: selected rows fail per item, while the
        // next row, with all products, fails per scope.
        QTest::newRow("no field ticked, selected") << fixed << sel << "" << "|||"
            << "\"Each item must include at least one of price, mrp, purchasePrice, additionalPrice\"";
        QTest::newRow("no field ticked, all products") << fixed << all << "" << "|||"
            << "\"Provide at least one applicable price field for each selected scope\"";
        // The prices appear twice in the body: on each line and at the top level.
        QTest::newRow("fixed prices on every line") << fixed << sel << "sm" << "120|150||"
            << "{\"items\":[{\"productId\":2,\"price\":120.0,\"mrp\":150.0}],\"price\":120.0,\"mrp\":150.0}";
        // The typed 120 and 150 are ignored in percent mode, so the line carries just its product
        // id. The two ticks now name the fields to adjust, and the leading plus sign in +10 is
        // accepted.
        QTest::newRow("percent with the default fields") << pct << sel << "sm" << "120|150||+10"
            << "{\"items\":[{\"productId\":2}],\"adjustPercent\":10.0,\"adjustFields\":[\"price\",\"mrp\"]}";
        // Product 2 is selected before the scope is changed, yet the body has no items: the scope
        // flag replaces the selection. Sending both would be refused by priceBody.
        QTest::newRow("amount for all variants") << amt << vars << "p" << "|||-5"
            << "{\"isSelectAllVariants\":true,\"adjustAmount\":-5.0,\"adjustFields\":[\"purchasePrice\"]}";
        QTest::newRow("adjustment in letters") << pct << sel << "sm" << "|||ten" << "\"Enter adjustment value\"";
        QTest::newRow("adjustment without a field") << pct << sel << "" << "|||5"
            << "\"Select at least one adjust field (Price/MRP/Purchase)\"";
        // A ticked price that does not read is refused, never silently left out.
        QTest::newRow("price 12O") << fixed << sel << "sm" << "12O|150||" << "\"Selling Price is not a valid number\"";
        // An empty expected text marks the one row that selects no product; cards() then fills in
        // the message.
        QTest::newRow("nothing selected") << fixed << sel << "s" << "10|||" << "";
    }
    void cards()
    {
        QFETCH(int, mode);
        QFETCH(int, scope);
        QFETCH(QString, flags);
        QFETCH(QString, texts);
        QFETCH(QString, expected);
        // Empty parts are kept, so a text with three bars gives four entries, and t[0] to t[3]
        // exist even for \"|||\".
        const QStringList t = texts.split(QLatin1Char('|'));
        if (!expected.isEmpty())
            page->toggleProduct(2);
        // Comes after the product is toggled. Choosing Selected on the fresh page keeps that
        // selection, unlike a return from the whole catalogue, which leaves it empty.
        page->chooseScope(scope);
        page->setMode(mode);
        // The three ticks are set outright for each row, so the result does not hang on the page's
        // default ticks.
        page->setUpdateSellingPrice(flags.contains('s'));
        page->setUpdateMrp(flags.contains('m'));
        page->setUpdatePurchasePrice(flags.contains('p'));
        page->setSellingPriceText(t[0]);
        page->setMrpText(t[1]);
        page->setPurchasePriceText(t[2]);
        page->setAdjustmentText(t[3]);
        if (expected.isEmpty())
            expected = QStringLiteral("\"Select at least one product/variant\"");
        QCOMPARE(priceBodyOfPage(*page), Json::parse(expected.toStdString()));
    }

    void taxCard_data()
    {
        // Scope 0 sends the products of the selected rows, as the expected isSelectAll false
        // shows; the last row uses a select-all scope.
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("includeTax");
        QTest::addColumn<QString>("expected");
        // The rate is a single blank, which counts as empty and not as a bad number.
        QTest::newRow("required") << 0 << " " << false << "Tax rate is required";
        QTest::newRow("letters") << 0 << "abc" << false << "Tax Rate: not a number; type digits, with one decimal point";
        // This row and the next hold the range of 0 to 100 from both sides; each end has its own
        // message.
        QTest::newRow("above 100") << 0 << "101" << false << "Tax Rate cannot be above 100";
        QTest::newRow("below 0") << 0 << "-1" << false << "Tax Rate cannot be below 0";
        // Read as 10 and 16 before.
        QTest::newRow("an exponent") << 0 << "1e1" << false << "Tax Rate: not a number; type digits, with one decimal point";
        QTest::newRow("hexadecimal") << 0 << "0x10" << false << "Tax Rate: not a number; type digits, with one decimal point";
        // The test selects only variant 12 of product 1, and the request names product 1. The tax
        // change therefore applies to the product as a whole, not to the one variant.
        QTest::newRow("selected variant gives its product") << 0 << "18" << true
            << "{\"isSelectAll\":false,\"productIds\":[1],\"taxStatus\":true,\"taxRate\":18.0,\"isIncludeTax\":true,\"convertMrpPriceToExclusive\":true}";
        QTest::newRow("all variants is select-all") << int(BulkUpdatePage::AllVariants) << "5" << false
            << "{\"isSelectAll\":true,\"taxStatus\":true,\"taxRate\":5.0,\"isIncludeTax\":false,\"convertMrpPriceToExclusive\":false}";
    }
    void taxCard()
    {
        QFETCH(int, scope);
        QFETCH(QString, rate);
        QFETCH(bool, includeTax);
        QFETCH(QString, expected);
        page->toggleVariant(1, 12);
        page->chooseScope(scope);
        page->setTaxRateText(rate);
        // Including tax and converting are both switched on first, so that the last call, when it
        // passes false, has a conversion to clear. Without these steps the expected
        // convertMrpPriceToExclusive false would prove nothing.
        page->setIsIncludeTax(true);
        page->setConvertToExclusive(true);
        page->setIsIncludeTax(includeTax); // off also turns the conversion off
        auto r = page->taxRequest();
        // Refusals in this table are plain text, unlike those of cards(), so they are compared
        // here and the test returns before the expected column is parsed as JSON.
        if (auto *m = std::get_if<QString>(&r)) {
            QCOMPARE(*m, expected);
            return;
        }
        QCOMPARE(bodyOf(BulkInventoryRepo::taxBody(std::get<BulkTaxRequest>(r), std::nullopt)), Json::parse(expected.toStdString()));
    }

    void resetKeepsModeAndFlags()
    {
        page->toggleProduct(2);
        page->setMode(BulkUpdatePage::RelativeAmount);
        page->setAdjustmentText("5");
        page->setUpdatePurchasePrice(true);
        page->setIsIncludeTax(true);
        // Clears what belongs to one update, namely the selection, the adjustment text and the
        // include-tax choice. The mode and the field ticks stay, so a following update can begin
        // with the same setup.
        page->resetAfterSuccessfulBulkUpdate();
        QCOMPARE(page->mode(), int(BulkUpdatePage::RelativeAmount));
        QVERIFY(page->adjustmentText().isEmpty() && page->selectedProductIds().isEmpty() && !page->isIncludeTax());
        QVERIFY(page->updatePurchasePrice());
    }

    void cellTexts()
    {
        Product p = product(1);
        // No selling price gives a dash, not the product's own price of 100.
        QCOMPARE(BulkUpdatePage::formatSellingDisplayPrice(p, std::nullopt), QStringLiteral("-"));
        QCOMPARE(BulkUpdatePage::formatTax(true, 18), QStringLiteral("18.0 (inclu)"));
        // The blank that separates the rate from the marker stays when there is no marker, so the
        // trailing space belongs to the expected text. A rate of 0 is shown as a dash.
        QCOMPARE(BulkUpdatePage::formatTax(false, 5), QStringLiteral("5.0 "));
        QCOMPARE(BulkUpdatePage::formatTax(false, 0), QStringLiteral("-"));
        QCOMPARE(BulkUpdatePage::formatPrice(120), QStringLiteral("₹120.0"));
        QCOMPARE(BulkUpdatePage::formatPrice(99.5), QStringLiteral("₹99.5"));
        // With tax included, the given price is shown with tax added: 100 at 5 percent is 100 ×
        // 1.05 = 105.00. This text has two decimals, whereas formatPrice shows 120 as 120.0.
        p.isIncludeTax = true;
        p.taxRate = 5;
        QCOMPARE(BulkUpdatePage::formatSellingDisplayPrice(p, 100), QStringLiteral("₹105.00"));
    }
};

// ---- the controller's runs ------------------------------------------------------------------------

class BulkControllerTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    // Raised each time a catalogue pull asks for its progress dialog, so tests can tell whether an
    // update led to a pull without looking at the sync itself.
    int pulls = 0;
    // Stays false, so each pull started in this class fails at its first step and the controller
    // has to report an applied update with a failed sync.
    bool pullOpens = false;
    // The opener that was installed before the tests, kept so that it can be put back at the end.
    std::function<bool(SyncProgressHolder *, bool)> production;

private slots:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        SessionManager session;
        QVERIFY(session.saveToken(TestBackend::signInToken()));
        QVERIFY(session.setSelectedStoreId(demo::kStoreId));
        // The pull's progress dialog counts the pulls; refusing to open it fails the pull.
        production = ProductSyncRunner::host().openProgress.function();
        // The replacement captures this object, while the host is shared by the process. It must
        // be taken out again before the object goes away, or a later pull would call into a
        // destroyed test.
        ProductSyncRunner::host().openProgress = [this](SyncProgressHolder *, bool) {
            ++pulls;
            return pullOpens;
        };
    }
    // Runs after the last test of this class and ends the shared host's hold on the test object.
    void cleanupTestCase() { ProductSyncRunner::host().openProgress = production; }

    void oneRunOfEachKindAtATime()
    {
        BulkInventoryController c;
        pulls = 0;
        // The run that uses this answer must still be open while the second price run and the tax
        // run are tried.
        QVERIFY(backend.queueAnswer("product/bulkUpdatePrices", 200, parsed("{\"status\":true,\"message\":\"done\"}"), 800));
        BulkPriceRequest r;
        r.isSelectAll = true;
        r.price = 10;
        // The task is started but not awaited. It runs up to its first suspension at once, which
        // is why the busy flag can be checked on the next line.
        auto first = c.bulkUpdatePrices(r);
        QVERIFY(c.isBulkPriceUpdating());
        // The second call gets an ordinary outcome with a message; it neither waits for the first
        // run nor reaches the server, as the request count at the end confirms.
        const BulkOutcome second = run(c.bulkUpdatePrices(r));
        QCOMPARE(second.reply.message.value_or(QString()), QStringLiteral("Bulk price update already in progress"));
        // The tax kind is not held up by a price run.
        BulkTaxRequest tax;
        tax.isSelectAll = true;
        tax.taxRate = 12;
        // The HTTP code is 200 but the status is false. The controller must go by the status, pass
        // on the server's message and not pull.
        QVERIFY(backend.queueAnswer("product/bulkTaxUpdate", 200, parsed("{\"status\":false,\"message\":\"no\"}")));
        const BulkOutcome taxOut = run(c.bulkTaxStatusUpdate(tax));
        QCOMPARE(taxOut.reply.message.value_or(QString()), QStringLiteral("no"));
        // This also needs the first price run to be unfinished here, since its success raises the
        // count to 1.
        QCOMPARE(pulls, 0); // a refused update never pulls
        // The accepted price update pulls; the pull fails: reported as applied, sync failed.
        const BulkOutcome out = run(std::move(first));
        QVERIFY(!c.isBulkPriceUpdating());
        // Both flags are true together: the prices were changed on the server, and only the pull
        // that follows failed. The message says both and takes the place of the server's \"done\";
        // a plain failure would invite the user to apply the change twice.
        QVERIFY(out.applied && out.syncFailed);
        QCOMPARE(pulls, 1);
        QCOMPARE(out.reply.message.value_or(QString()), QStringLiteral("Prices updated; catalogue sync failed"));
        // The backend is shared by the whole class and the next test posts to the same path. The
        // exact count of 1 relies on this test running first, in the order of declaration.
        QCOMPARE(backend.requests("product/bulkUpdatePrices").size(), size_t(1));
    }

    void refusalsAreNotSent()
    {
        BulkInventoryController c;
        BulkPriceRequest r; // no items, no scope
        // The refusal is the text priceBody gives for an empty request, handed on in the outcome's
        // message, so callers read local and server refusals from the same place.
        const BulkOutcome out = run(c.bulkUpdatePrices(r));
        QCOMPARE(out.reply.message.value_or(QString()), QStringLiteral("items[] cannot be empty"));
        QVERIFY(!out.applied);
        // Here the refusal comes with an HTTP error code. The message in the answer's body must
        // still reach the caller, not a general text about the failed request.
        QVERIFY(backend.queueAnswer("product/bulkUpdatePrices", 400, parsed("{\"status\":false,\"message\":\"Server says no\"}")));
        r.isSelectAll = true;
        r.price = 5;
        const BulkOutcome failed = run(c.bulkUpdatePrices(r));
        QCOMPARE(failed.reply.message.value_or(QString()), QStringLiteral("Server says no"));
        QVERIFY(!failed.applied);
    }
};

// ---- the label layout -----------------------------------------------------------------------------

class BarcodeTest : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    QStringList toasts;

    // A new controller starts from what the shared preferences hold at that moment. Tests call
    // this again to see what a reopened designer would load.
    std::unique_ptr<BarcodeController> fresh()
    {
        return std::make_unique<BarcodeController>();
    }

private slots:
    void initTestCase()
    {
        // Points the shared preferences at a file in the temporary directory, before any
        // controller is made, so that saved layouts do not touch real settings.
        Preferences::resetShared(dir.filePath("prefs.json"));
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) { toasts << t; });
    }
    void init()
    {
        // Layouts saved by one test would otherwise be the starting point of the next, and the
        // checks on default fields and sizes would fail.
        Preferences::shared().clear();
        toasts.clear();
    }

    void fieldsAreLimited()
    {
        auto c = fresh();
        QCOMPARE(c->selectedItems(), (QStringList{"Barcode", "Product Name", "Price"}));
        // The barcode cannot be deselected: the toggle leaves the list alone and raises a toast.
        c->toggleItem("Barcode");
        QCOMPARE(toasts.value(0), QStringLiteral("Barcode is Compulsory!"));
        QVERIFY(c->selectedItems().contains("Barcode"));
        c->toggleItem("Store Name");
        // The three default fields and the store name make four, so this fifth one is turned away.
        // toasts.value() gives an empty text if a toast is missing, so the comparison fails
        // without reading past the list.
        c->toggleItem("Store Mobile");
        QCOMPARE(toasts.value(1), QStringLiteral("Max 4 Field allowed."));
        QCOMPARE(c->selectedItems().size(), 4);
        QCOMPARE(c->previewFields(), (QStringList{"Store Name", "Product Name", "Barcode", "Price"}));
        // Deselected and selected again: at the end of the list, the order of the label unchanged.
        c->toggleItem("Product Name");
        c->toggleItem("Product Name");
        QCOMPARE(c->selectedItems().last(), QStringLiteral("Product Name"));
        QCOMPARE(c->previewFields(), (QStringList{"Store Name", "Product Name", "Barcode", "Price"}));
    }

    void zoomSteps()
    {
        auto c = fresh();
        for (int i = 0; i < 7; ++i)
            QVERIFY(c->zoomBy(1.2));
        // Seven steps give 1.2 to the power of 7, about 3.583. The tolerance is there because
        // repeated multiplication of doubles does not land on an exact decimal.
        QVERIFY(qAbs(c->zoom() - 3.583) < 0.001);
        QVERIFY(!c->zoomBy(1.2)); // about 4.300
        c->resetZoom();
        for (int i = 0; i < 3; ++i)
            c->zoomOut();
        // One zoomOut multiplies by 0.8, so three give 0.512. A further step would go below the
        // lower limit and is refused with false, as at the upper end.
        QVERIFY(qAbs(c->zoom() - 0.512) < 0.0001);
        QVERIFY(!c->zoomBy(0.8)); // 0.4096
        c->resetZoom();
        QCOMPARE(c->zoom(), 1.0);
    }

    void settingsRoundTrip()
    {
        auto c = fresh();
        // Choosing a preset also sets the label's size; the width of 75.0 read back further down
        // comes from here.
        c->updatePreset("3 x 2 inch (75x50 mm)");
        c->updateBarcodeWidth("40.5");
        c->updateBarcodeWidth("12a"); // does not read: the width stays
        c->updateBarcodeHeight("15");
        c->setFontSize(11);
        c->setSpacing(2.5);
        c->toggleItem("MRP");
        QVERIFY(c->saveSettings());
        // Rereads the preferences before the next controller is made, so the values checked below
        // have been through saving and loading.
        Preferences::shared().reload();
        auto again = fresh();
        QCOMPARE(again->selectedPreset(), QStringLiteral("3 x 2 inch (75x50 mm)"));
        QCOMPARE(again->labelWidth(), 75.0);
        QCOMPARE(again->barcodeWidth(), 40.5);
        // The text of the input field is restored along with the number, so the designer shows the
        // width that it uses.
        QCOMPARE(again->widthInput(), QStringLiteral("40.5"));
        QCOMPARE(again->barcodeHeight(), 15.0);
        QCOMPARE(again->fontSize(), 11.0);
        QCOMPARE(again->spacing(), 2.5);
        QCOMPARE(again->selectedItems(), (QStringList{"Barcode", "Product Name", "Price", "MRP"}));
        // An unknown preset and an empty field list are ignored.
        Preferences::shared().setString("preset", "9 x 9 inch");
        // Each setting falls back by itself: the preset and the fields return to their defaults,
        // while the saved barcode width of 40.5 is still used.
        Preferences::shared().setStringList("selected_items", {});
        auto third = fresh();
        QCOMPARE(third->selectedPreset(), QStringLiteral("2 x 1 inch (50x25 mm)"));
        QCOMPARE(third->selectedItems(), (QStringList{"Barcode", "Product Name", "Price"}));
        QCOMPARE(third->barcodeWidth(), 40.5);
    }

    // The designer's and the free-item page's labels as the printer receives them.
    void goldenLabels()
    {
        auto c = fresh();
        c->toggleItem("Product Name");
        c->toggleItem("Tax Rate");
        c->toggleItem("Unit"); // selected after Tax Rate: the label still puts Unit first
        QCOMPARE(c->previewFields(), (QStringList{"Barcode", "Price", "Unit", "Tax Rate"}));
        // The name and the MRP are filled in but not among the selected fields, so neither may
        // show up in the label bytes. The same goes for the store's name and mobile number below.
        const QVariantMap item{{"name", "Custom Item Name"}, {"barcode", "1234567890"}, {"price", 199.0}, {"mrp", 299.0},
                               {"unitName", "1 Pc"}, {"taxRate", 18.0}, {"isIncludeTax", false}};
        const LabelProduct p = BarcodeController::labelProduct(item);
        // Tax that is not included is added: 199 × 1.18 = 234.82. When it is included the price is
        // printed as it stands, 199.00.
        QCOMPARE(c->formattedPrice(199, false, 18), QStringLiteral("234.82"));
        QCOMPARE(c->formattedPrice(199, true, 18), QStringLiteral("199.00"));
        const LabelStore store{QStringLiteral("Kiravo Demo Mart"), QStringLiteral("9876543210")};
        const QByteArray tspl = labels::tspl(c->settings(), p, std::nullopt, 3, store);
        // Texts are centred on 400 dots, 50 mm at 8 dots per mm, with 12 dots per character: the 9
        // characters of RS.234.82 take 108, so x is (400 - 108) / 2 = 146. The price is drawn a
        // second time one dot to the right, which thickens it. Lines below it step by 22 dots, and
        // the count of 3 becomes PRINT 3.
        QCOMPARE(tspl, QByteArray("SIZE 50.0 mm, 25.0 mm\nGAP 2 mm, 0 mm\nDIRECTION 0\nCLS\n"
                                  "BARCODE 55,8,\"128\",94,1,0,2,2,\"1234567890\"\n"
                                  "TEXT 146,128,\"2\",0,1,1,\"RS.234.82\"\nTEXT 147,128,\"2\",0,1,1,\"RS.234.82\"\n"
                                  "TEXT 140,150,\"2\",0,1,1,\"UNIT: 1 PC\"\n"
                                  "TEXT 116,172,\"2\",0,1,1,\"TAX: + (18.0%)\"\nPRINT 3\n"));
        const QByteArray cpcl = labels::cpcl(c->settings(), p, std::nullopt, 1, store);
        // The same layout in CPCL differs in more than syntax: lines end in CR LF, the printer
        // does the centring, the price has a PRICE: label and the unit keeps its lower-case
        // letters. The height of 200 dots is 25 mm at 8 dots per mm, and the last number of the
        // first line is the count.
        QCOMPARE(cpcl, QByteArray("! 0 200 200 200 1\r\nPAGE-WIDTH 400\r\n"
                                  "CENTER\r\nBARCODE 128 2 1 96 0 8 1234567890\r\nLEFT\r\n"
                                  "CENTER\r\nTEXT 4 0 0 108 PRICE: RS.234.82\r\nLEFT\r\n"
                                  "CENTER\r\nTEXT 4 0 0 137 UNIT: 1 Pc\r\nLEFT\r\n"
                                  "CENTER\r\nTEXT 4 0 0 166 TAX: + (18.0%)\r\nLEFT\r\nFORM\r\nPRINT\r\n"));
        // The label's lines come in the preview's order.
        qsizetype at = -1;
        for (const char *mark : {"BARCODE", "RS.234.82", "UNIT:", "TAX:"}) {
            const qsizetype next = tspl.indexOf(mark);
            // The search gives -1 for a missing mark, and since the position starts at -1 too, a
            // mark that is absent fails just like one out of order. The mark is printed on
            // failure.
            QVERIFY2(next > at, mark);
            at = next;
        }
    }

    void countsBelowOneAndNoPrinter()
    {
        PaperSizePrintController dispatcher;
        LabelProduct p;
        p.barcode = QStringLiteral("123");
        const std::optional<LabelVariant> none;
        const std::optional<LabelSettings> layout;
        // The count arrives as text. A zero is reported as a bad count even though there is no
        // printer either, so the count is checked first.
        auto zero = run(dispatcher.startPrintingBarcodeExactMain("TSPL", p, "0", none, layout));
        QCOMPARE(zero.kind, PaperSizePrintController::LabelOutcome::BadCount);
        // Text that is not a number does not count as zero: it gets past the count check and stops
        // at the missing printer.
        auto letters = run(dispatcher.startPrintingBarcodeExactMain("TSPL", p, "abc", none, layout));
        QCOMPARE(letters.kind, PaperSizePrintController::LabelOutcome::NoPrinter); // one label, but no printer
        QVERIFY(letters.message.contains("BARCODE"));
    }
};

// A test class has to be listed here to be run. The moc include below must stay, because the
// Q_OBJECT classes are declared in this source file and not in a header.
KIRAVO_TEST_MAIN(QApplication, BulkRequestTest, BulkPageTest, BulkControllerTest, BarcodeTest)
#include "tst_bulk.moc"
