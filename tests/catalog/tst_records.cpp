// Catalogue records: readers (typed, text, number, integer-text and flag rules), writers (key orders and
// defaults), the JSON round trip, and the product stock, unit, tax, tag and price rules.

#include "TestMain.h"
#include "catalog/Batch.h"
#include "catalog/CatalogProduct.h"
#include "catalog/GSTValueModel.h"
#include "catalog/PagedResponses.h"
#include "catalog/PriceCategory.h"
#include "catalog/Product.h"
#include "catalog/ProductCategory.h"
#include "catalog/StockHistory.h"
#include "catalog/UnitModel.h"
#include "i18n/LocalString.h"
#include "catalog/Variants.h"
#include "core/Boxed.h"
#include "core/Clock.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTest>
#include <functional>

// Checks how catalogue records are read from JSON, written back, computed on and held in memory.
// Readers turn short JSON fixtures into records, and helpers flatten one field to text, so a table
// row can state the whole expected outcome, a raised JsonTypeError included. Writers are compared
// by key order and by value, since several output forms of one record differ in both. The store
// tax switch, the locale and the clock are shared by the whole process, so the tests that change
// them put them back. The last class checks the heap-held optional parts by value and by address.
Q_DECLARE_METATYPE(std::function<QString()>)

namespace {
// Fixtures write an escaped double quote inside a JSON string as a backtick.
Json parse(const char *text)
{
    // In a JSON string a backtick becomes a backslash and a quote, so the fixture text {`1`:20}
    // reaches the parser as {\"1\":20} and decodes to {"1":20}. A fixture therefore cannot hold a
    // literal backtick.
    QByteArray bytes(text);
    bytes.replace('`', "\\\"");
    Json j = json::parse(bytes);
    // A malformed fixture aborts the run here. Otherwise it could pass for a reader that rejected
    // its input, and rows expecting "<error>" would prove nothing.
    if (j.is_discarded())
        qFatal("bad fixture: %s", text);
    return j;
}

// Absent and empty stay apart: an unset optional gives "<absent>", an empty text gives "". The
// branches are chosen at compile time because QString::number has no overload for a QString.
// Doubles print with up to 17 significant digits, so 12.5 stays "12.5" while 0.1 would show its
// rounding error; expected values are best kept exact in binary.
template <class T> QString show(const std::optional<T> &v)
{
    if (!v)
        return QStringLiteral("<absent>");
    if constexpr (std::is_same_v<T, QString>)
        return *v;
    else if constexpr (std::is_same_v<T, bool>)
        return *v ? QStringLiteral("true") : QStringLiteral("false");
    else if constexpr (std::is_same_v<T, double>)
        return QString::number(*v, 'g', 17);
    else
        return QString::number(*v);
}

// Keys come out in the order the object iterates them, so comparing two lists checks the order of
// the keys as well as their presence.
QStringList keys(const Json &obj)
{
    QStringList out;
    for (auto it = obj.begin(); it != obj.end(); ++it)
        out.append(QString::fromStdString(it.key()));
    return out;
}

// Reads a product and describes one field, or "<error>" when the read raises.
QString productField(const char *input, const QString &field)
{
    Product p;
    // Only JsonTypeError is turned into "<error>"; another exception type leaves the helper and
    // does not satisfy a row that expects a read error.
    try {
        p = Product::fromJson(parse(input));
    } catch (const JsonTypeError &) {
        return QStringLiteral("<error>");
    }
    if (field == "id")
        return show(p.id);
    if (field == "price")
        return show(p.price);
    if (field == "unit")
        return show(p.unit);
    if (field == "productCategoryId")
        return show(p.productCategoryId);
    if (field == "isPerishable")
        return show(p.isPerishable);
    if (field == "isOutOfStock")
        return show(p.isOutOfStock);
    if (field == "canOverallDiscountApply")
        return show(p.canOverallDiscountApply);
    // This is the stored text itself, not the map that additionalPrice() parses from it, so spaces
    // and fallbacks such as "{}" are visible to the rows.
    if (field == "additionalPrice")
        return show(p.additionalPriceJson);
    // Only the count is shown. That is enough to tell a missing list ("<absent>") from an empty
    // one ("0") and to see whether bad elements were skipped.
    if (field == "addons")
        return p.addons ? QString::number(p.addons->size()) : QStringLiteral("<absent>");
    if (field == "tags")
        return show(p.tagsString);
    // The "?" marks a unit model whose name is absent, as opposed to one whose name is an empty
    // text, which gives nothing before the slash.
    if (field == "unitModel")
        return p.unitModel ? p.unitModel->unit_name.value_or("?") + "/" + QString::number(p.unitModel->unit)
                           : QStringLiteral("<absent>");
    if (field == "unitName")
        return show(p.unitName);
    if (field == "purchasePrice")
        return show(p.purchasePrice);
    if (field == "batchTrackingEnabled")
        return show(p.batchTrackingEnabled);
    if (field == "warranty")
        return show(p.warrantyPeriodMonths) + " " + show(p.warrantyType);
    if (field == "gallery")
        return p.additionalImageUrls ? p.additionalImageUrls->join("|") : "<absent>";
    if (field == "variants")
        return p.variants ? QString::number(p.variants->size()) : "<absent>";
    if (field == "shelfLife")
        return show(p.shelfLife);
    // A field name not handled above yields this text, so a mistyped row fails. Rows that expect
    // "<error>" never get this far, because the read raises first; they may name a field that has
    // no branch, as the "mrp" row does.
    return QStringLiteral("<unknown field>");
}

// Works like productField, but the three prices are shown together as price, purchase price and
// MRP, because a missing one can be filled from another.
QString variantField(const char *input, const QString &field)
{
    Variants v;
    try {
        v = Variants::fromJson(parse(input));
    } catch (const JsonTypeError &) {
        return QStringLiteral("<error>");
    }
    if (field == "id")
        return show(v.id);
    if (field == "prices")
        return show(v.price) + " " + show(v.purchasePrice) + " " + show(v.mrp);
    if (field == "unit")
        return show(v.unit);
    if (field == "unitModel")
        return v.unitModel ? v.unitModel->unit_name.value_or("?") + "/" + QString::number(v.unitModel->unit)
                           : QStringLiteral("<absent>");
    if (field == "additionalPrice")
        return show(v.additionalPriceJson);
    if (field == "addons")
        return v.addons ? QString::number(v.addons->size()) : "<absent>";
    if (field == "barcode")
        return show(v.barcode);
    if (field == "stock")
        return show(v.currentStockCount);
    return QStringLiteral("<unknown field>");
}

// Builds a variant with just the two fields the stock rules look at here. With managed false the
// count is still set, which lets a test show that it is then ignored.
Variants managedVariant(double count, bool managed = true)
{
    Variants v;
    v.wantToManageStock = managed;
    v.currentStockCount = count;
    return v;
}
} // namespace

// Covers the product record, whose readers are mostly lenient. Where its rules differ from those
// for variants, the same input gives another result in VariantRecordTest, so a change to a shared
// reader can break one class and not the other.
class ProductRecordTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs a slot named reader once for each row added by the slot named reader_data, so
    // the two names must stay paired. The column names and types must also match the QFETCH calls
    // in reader.
    void reader_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        auto row = [](const char *name, const char *input, const char *field, const char *expected) {
            QTest::newRow(name) << QString(input) << QString(field) << QString(expected);
        };
        // Ids are strict: a JSON integer is needed, so both 12.0 and "12" raise instead of being
        // converted.
        row("id integer", R"({"id":12})", "id", "12");
        row("id fraction fails", R"({"id":12.0})", "id", "<error>");
        row("id text fails", R"({"id":"12"})", "id", "<error>");
        row("price number", R"({"price":12})", "price", "12");
        // Prices also accept text, trimmed first: " 12.5 " gives 12.5. Blank text counts as
        // absent, but text that is no number raises, so a damaged price is not mistaken for a
        // missing one.
        row("price text", R"({"price":" 12.5 "})", "price", "12.5");
        row("price junk is unreadable", R"({"price":"abc"})", "price", "<error>");
        row("MRP junk is unreadable", R"({"mrp":"12abc"})", "mrp", "<error>");
        row("price empty text", R"({"price":" "})", "price", "<absent>");
        // The unit is more forgiving than a price: junk and a missing key both give a factor of 1.
        row("unit junk gives 1", R"({"unit":"x"})", "unit", "1");
        row("unit absent gives 1", R"({})", "unit", "1");
        // The category id takes an integer or integer text. "5.0", the number 5.0 and a missing
        // key all fall to 0 without an error.
        row("category id text", R"({"productCategoryId":"7"})", "productCategoryId", "7");
        row("category id decimal text", R"({"productCategoryId":"5.0"})", "productCategoryId", "0");
        row("category id fraction", R"({"productCategoryId":5.0})", "productCategoryId", "0");
        row("category id absent", R"({})", "productCategoryId", "0");
        // This flag is true for the text "TRUE" or "1" and for the integer 1. The integer 2, the
        // fraction 1.0 and "yes" read as false, not as errors.
        row("perishable TRUE", R"({"isPerishable":"TRUE"})", "isPerishable", "true");
        row("perishable 1 text", R"({"isPerishable":"1"})", "isPerishable", "true");
        row("perishable 1", R"({"isPerishable":1})", "isPerishable", "true");
        row("perishable 2", R"({"isPerishable":2})", "isPerishable", "false");
        row("perishable 1.0", R"({"isPerishable":1.0})", "isPerishable", "false");
        row("perishable yes", R"({"isPerishable":"yes"})", "isPerishable", "false");
        // In contrast to isPerishable, these two flags refuse text. The taxStatus row asks for
        // "id" because the whole read raises before a field is looked up.
        row("out of stock text fails", R"({"isOutOfStock":"true"})", "isOutOfStock", "<error>");
        row("taxStatus text fails", R"({"taxStatus":"true"})", "id", "<error>");
        row("discount default true", R"({})", "canOverallDiscountApply", "true");
        row("name number fails", R"({"name":5})", "id", "<error>");
        // Price text that parses as an object is stored exactly as received, outer spaces
        // included. Text that is blank, "null", an array or not valid JSON is replaced by "{}", so
        // later parsing has an object to work on.
        row("prices text kept untrimmed", R"({"additionalPrice":" {`1`:20} "})", "additionalPrice", " {\"1\":20} ");
        row("prices null text", R"({"additionalPrice":"null"})", "additionalPrice", "{}");
        row("prices empty text", R"({"additionalPrice":"  "})", "additionalPrice", "{}");
        row("prices array text", R"({"additionalPrice":"[1]"})", "additionalPrice", "{}");
        row("prices not json", R"({"additionalPrice":"abc"})", "additionalPrice", "{}");
        // This and the next three rows need a strict parser: an object cut off after the colon,
        // words after the closing brace, a trailing comma and an unquoted key each lose the whole
        // text to "{}".
        row("prices object text cut short", "{\"additionalPrice\":\"{`1`:\"}", "additionalPrice", "{}");
        row("prices object text with more after it", R"({"additionalPrice":"{`1`:2} x"})", "additionalPrice", "{}");
        row("prices object text with a trailing comma", R"({"additionalPrice":"{`1`:2,}"})", "additionalPrice", "{}");
        row("prices object text with a bare key", R"({"additionalPrice":"{1:2}"})", "additionalPrice", "{}");
        // A value that is not text is written out as compact JSON, and without the object check
        // that text goes through: the number 5 is stored as "5", not "{}".
        row("prices object", R"({"additionalPrice":{"3":40}})", "additionalPrice", "{\"3\":40}");
        row("prices number", R"({"additionalPrice":5})", "additionalPrice", "5");
        row("prices absent", R"({})", "additionalPrice", "{}");
        // A product skips a bad add-on and keeps the rest: of {"id":1}, 7 and {"id":3}, two
        // remain. A variant drops its whole list in the same case.
        row("addons middle bad", R"({"addons":[{"id":1},7,{"id":3}]})", "addons", "2");
        // A value of the wrong kind gives an empty list, whereas a missing key leaves the list
        // absent. The writers treat those two states differently.
        row("addons text", R"({"addons":"[]"})", "addons", "0");
        row("addons absent", R"({})", "addons", "<absent>");
        row("tags list", R"({"tags":["a"," b"]})", "tags", "a, b");
        row("tags text trimmed", R"({"tags":"  x,y "})", "tags", "x,y");
        // tagsString is read when tags is missing. A tags value that is neither list nor text,
        // such as 5, gives an empty text and no error.
        row("tagsString fallback", R"({"tagsString":"z"})", "tags", "z");
        row("tags number", R"({"tags":5})", "tags", "");
        // Without a unitDetail object, the unit model is put together from unitId, unitName and
        // unit, here KG with factor 0.5. An empty unitName stops that, and no model is made.
        row("unit from ids", R"({"unitId":"u1","unitName":"KG","unit":"0.5"})", "unitModel", "KG/0.5");
        row("unit ids empty name", R"({"unitId":"u1","unitName":""})", "unitModel", "<absent>");
        // The name inside unitDetail wins over the separate unitName: "Box" replaces "x".
        row("unit name from detail", R"({"unitDetail":{"unit_name":"Box","unit":12},"unitName":"x"})", "unitName",
            "Box");
        row("unit detail not object", R"({"unitDetail":"kg"})", "id", "<error>");
        // A missing purchase price becomes 0 although a price of 50 is present. Variants instead
        // take over the price.
        row("purchase price absent", R"({"price":50})", "purchasePrice", "0");
        // This flag accepts the text "true" but not the integer 1, the reverse of what one might
        // expect after isPerishable, so the two cannot share one flag reader.
        row("batch text true", R"({"batchTrackingEnabled":"true"})", "batchTrackingEnabled", "true");
        row("batch 1", R"({"batchTrackingEnabled":1})", "batchTrackingEnabled", "false");
        row("warranty defaults", R"({})", "warranty", "12 MANUFACTURER");
        row("shelf life text", R"({"shelfLife":" 30 "})", "shelfLife", "30");
        // Image addresses that are empty or missing are left out, so three gallery entries give
        // one address.
        row("gallery urls", R"({"gallery":[{"imageUrl":"a"},{"imageUrl":""},{}]})", "gallery", "a");
        row("gallery not list", R"({"gallery":{}})", "id", "<error>");
        // Unlike add-ons, a bad element in variants fails the whole product. A missing variants
        // key reads as an empty list, not as absent.
        row("variants element not object", R"({"variants":[1]})", "id", "<error>");
        row("variants absent", R"({})", "variants", "0");
        row("not an object", R"([1])", "id", "<error>");
    }
    void reader()
    {
        QFETCH(QString, input);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // The bytes made by toUtf8() live until the end of this full expression, which is long
        // enough because productField returns its own QString and keeps no pointer to them.
        QCOMPARE(productField(input.toUtf8().constData(), field), expected);
    }

    void writerKeyOrders()
    {
        // Both parts are set, though empty, so that their keys take their places in the expected
        // lists; unset, they would not be written.
        Product p;
        p.productCategory = ProductCategory{};
        p.variants = QList<Variants>{};
        const QStringList full{"id",
                               "name",
                               "description",
                               "productImage",
                               "productCategoryId",
                               "price",
                               "unit",
                               "unitName",
                               "purchasePrice",
                               "remark",
                               "unitId",
                               "haveVariant",
                               "storeId",
                               "currentStockCount",
                               "wantToManageStock",
                               "isProductWiseStock",
                               "mrp",
                               "productCategory",
                               "variants",
                               "additionalImages[]",
                               "taxRate",
                               "taxRateId",
                               "hsnCode",
                               "barcode",
                               "additionalPrice",
                               "canOverallDiscountApply",
                               "hideFromMainMenu",
                               "isIncludeTax",
                               "addons",
                               "tags",
                               "lowStockAlertQty",
                               "isPerishable",
                               "shelfLife",
                               "requiresSerialNumber",
                               "allowBatchSelection",
                               "warrantyPeriodMonths",
                               "warrantyType",
                               "trackIMEI",
                               "trackMACAddress",
                               "serialNumberFormat",
                               "batchTrackingEnabled"};
        QCOMPARE(keys(p.toJson()), full);
        QCOMPARE(keys(p.toAddJson()), full);
        // Takes the first 19 keys, id to variants, from the full list. The update form has the
        // same keys as the full one, but addons and tags come before the image, tax and price keys
        // rather than after them.
        QStringList update = full.mid(0, full.indexOf("variants") + 1);
        update << "addons"
               << "tags"
               << "additionalImages[]"
               << "taxRate"
               << "taxRateId"
               << "hsnCode"
               << "barcode"
               << "additionalPrice"
               << "canOverallDiscountApply"
               << "hideFromMainMenu"
               << "isIncludeTax";
        // From lowStockAlertQty to the end the two orders agree again, so a key added to that tail
        // of the full list is expected here too.
        update << full.mid(full.indexOf("lowStockAlertQty"));
        QCOMPARE(keys(p.toUpdateJson()), update);
        // The stock form is a shorter set with its own order: purchasePrice follows storeId, and
        // keys such as unitName, remark, addons, tags, taxRate and barcode are not sent.
        const QStringList stock{"id",
                                "name",
                                "description",
                                "productImage",
                                "productCategoryId",
                                "price",
                                "unit",
                                "unitId",
                                "haveVariant",
                                "storeId",
                                "purchasePrice",
                                "currentStockCount",
                                "wantToManageStock",
                                "isProductWiseStock",
                                "canOverallDiscountApply",
                                "hideFromMainMenu",
                                "isIncludeTax",
                                "mrp",
                                "productCategory",
                                "variants",
                                "additionalImages[]",
                                "lowStockAlertQty",
                                "isPerishable",
                                "shelfLife"};
        QCOMPARE(keys(p.toUpdateStockJson()), stock);
        // Without a category or variant list those keys are left out.
        QVERIFY(!Product().toJson().contains("productCategory"));
        QVERIFY(!Product().toJson().contains("variants"));
    }

    void writerValues()
    {
        Product p;
        // An unset unit is written as the number 1 in the general form but as the text "1" in the
        // stock form. A set unit is written as text with a decimal point, so 1 becomes "1.0".
        QCOMPARE(p.toJson()["unit"], Json(1));
        QCOMPARE(p.toUpdateStockJson()["unit"], Json("1"));
        // With no add-on list these forms write the two-character text "[]", not a JSON array.
        // Code that reads the output has to cope with both kinds.
        QCOMPARE(p.toJson()["addons"], Json("[]"));
        QCOMPARE(p.toAddJson()["addons"], Json("[]"));
        // The same unset field differs by form: the general one writes null, while the update form
        // fills in 0.0 and the add form fills in 12 months and "MANUFACTURER".
        QCOMPARE(p.toUpdateJson()["lowStockAlertQty"], Json(0.0));
        QCOMPARE(p.toJson()["lowStockAlertQty"], Json(nullptr));
        QCOMPARE(p.toAddJson()["warrantyPeriodMonths"], Json(12));
        QCOMPARE(p.toJson()["warrantyPeriodMonths"], Json(nullptr));
        QCOMPARE(p.toAddJson()["warrantyType"], Json("MANUFACTURER"));
        QCOMPARE(p.toAddJson()["serialNumberFormat"], Json(""));
        QCOMPARE(p.toJson()["isIncludeTax"], Json(false));
        QCOMPARE(p.toJson()["additionalImages[]"], Json::array());
        QCOMPARE(p.toJson()["tags"], Json(""));
        p.unit = 1;
        QCOMPARE(p.toJson()["unit"], Json("1.0"));
        p.unit = 0.5;
        QCOMPARE(p.toUpdateStockJson()["unit"], Json("0.5"));
        // A list that is present but empty is a third case: the update form still writes the text
        // "[]", while the add form now writes a real empty array.
        p.addons = QList<AddOn>{};
        QCOMPARE(p.toUpdateJson()["addons"], Json("[]"));
        QCOMPARE(p.toAddJson()["addons"], Json::array());
        AddOn a;
        a.id = 4;
        p.addons = QList<AddOn>{a};
        // The update form reduces add-ons to their ids, here [4], whereas the general form writes
        // whole add-on objects.
        QCOMPARE(p.toUpdateJson()["addons"], parse("[4]"));
        QCOMPARE(p.toJson()["addons"][0]["id"], Json(4));
    }

    void jsonRoundTripIsStable()
    {
        // Prices, units and counts are deliberately mixed between text and numbers. The first
        // write brings them to the record's own form, and the second must then change nothing. The
        // line breaks fall between JSON tokens, so they do not alter the values.
        const char *input = R"({"id":3,"name":"Tea","price":"120","mrp":130,"unit":"0.5","unitId":"u2",
            "unitName":"KG","haveVariant":true,"isProductWiseStock":false,"wantToManageStock":1,
            "currentStockCount":4.5,"taxRate":18,"isIncludeTax":true,"tags":["a","b"],
            "additionalPrice":"{`1`:100}","productCategory":{"id":9,"name":"Drinks","productCount":2},
            "variants":[{"id":31,"productId":3,"name":"Small","price":60,"unitId":"u2",
            "addons":[{"id":5,"name":"Milk","price":10,"variantPrice":12}],"wantToManageStock":true,
            "currentStockCount":"2"}],"addons":[{"id":5,"name":"Milk"}],"purchasePrice":90,
            "isOutOfStock":true,"isFavorite":true,"status":"ACTIVE","gallery":[{"imageUrl":"http::/x/1.png"}]})";
        const Product original = Product::fromJson(parse(input));
        const Json once = original.toJson();
        const Product copy = Product::fromJson(once);
        // Every written key reads back the same, except the gallery, which the JSON form does not carry.
        const Json twice = copy.toJson();
        QCOMPARE(keys(twice), keys(once));
        // Values are compared as dumped text, which also catches a changed key order in nested
        // objects and a number that turned from 120 into 120.0. The loop names the key that is
        // exempt, so a newly written key is checked without further work.
        for (auto it = once.begin(); it != once.end(); ++it)
            if (it.key() != "additionalImages[]")
                QCOMPARE(json::dumpText(twice[it.key()]), json::dumpText(it.value()));
        QCOMPARE(twice["additionalImages[]"], Json::array());
        // What the JSON form drops, a record copy keeps.
        QCOMPARE(copy.isOutOfStock, std::optional<bool>(false));
        // Copying the record must keep fields the JSON form does not carry, such as the
        // out-of-stock mark, the favourite mark, the status and the gallery. Code that needs a
        // full duplicate should copy and not go through JSON.
        const Product real = original;
        QCOMPARE(real.isOutOfStock, std::optional<bool>(true));
        QCOMPARE(real.isFavorite, std::optional<bool>(true));
        QCOMPARE(real.status, std::optional<QString>("ACTIVE"));
        QCOMPARE(real.gallery->size(), 1);
        QCOMPARE(real.variants->first().addons->first().variantPrice, std::optional<double>(12));
    }

    void galleryImageRoundTrip()
    {
        const Json in = parse(R"({"id":"g1","productId":3,"imageUrl":"http::/x/a.png","position":2,
                                   "createdAt":"c","updatedAt":"u"})");
        // The input names its keys in the writer's order, and the output must equal it whole. The
        // position has to be an integer; "2" as text raises.
        QCOMPARE(AdditionalProductImage::fromJson(in).toJson(), in);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, AdditionalProductImage::fromJson(parse(R"({"position":"2"})")));
    }

    void stockRules_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected"); // isInStock isAvailable checkStock isLowerStock
        auto row = [](const char *name, const char *input, const char *expected) {
            QTest::newRow(name) << QString(input) << QString(expected);
        };
        // This product sells by variant but has none, so isInStock is 0 despite its own count of
        // 5. The other results do not follow: isAvailable and checkStock stay 1.
        row("variant-wise without variants", R"({"isProductWiseStock":false,"haveVariant":true,
            "wantToManageStock":true,"currentStockCount":5})",
            "0 1 1 0");
        // One unmanaged variant is enough to put the product in stock and keep it off the
        // low-stock list, even with an alert level of 100 and the other variant at 0.
        row("one variant unmanaged", R"({"isProductWiseStock":false,"haveVariant":true,"lowStockAlertQty":100,
            "variants":[{"wantToManageStock":true,"currentStockCount":0},{"wantToManageStock":false}]})",
            "1 1 1 0");
        // With its single managed variant at 0 the product is out of stock and low, yet
        // isAvailable stays 1, so availability does not follow the variant counts.
        row("variants all empty", R"({"isProductWiseStock":false,"haveVariant":true,"lowStockAlertQty":1,
            "variants":[{"wantToManageStock":true,"currentStockCount":0}]})",
            "0 1 1 1");
        // Without stock management the count is ignored, even at -3. An explicit out-of-stock mark
        // still wins for isInStock and isAvailable, but checkStock stays 1 unless stock is
        // managed.
        row("unmanaged", R"({"currentStockCount":-3})", "1 1 1 0");
        row("unmanaged marked out", R"({"isOutOfStock":true})", "0 0 1 0");
        row("managed marked out", R"({"wantToManageStock":true,"isOutOfStock":true,"currentStockCount":10})",
            "0 0 0 0");
        // A count of 0.5 is in stock and available but fails checkStock, so the three methods
        // cannot replace one another.
        row("managed half", R"({"wantToManageStock":true,"currentStockCount":0.5})", "1 1 0 0");
        // The alert is strict: 5 against a level of 5 is not low, 4 is. With no level set, -1 is
        // low and 0.5 is not, as if the level were 0.
        row("at alert level", R"({"wantToManageStock":true,"currentStockCount":5,"lowStockAlertQty":5})", "1 1 1 0");
        row("below alert level", R"({"wantToManageStock":true,"currentStockCount":4,"lowStockAlertQty":5})", "1 1 1 1");
        row("negative, no alert", R"({"wantToManageStock":true,"currentStockCount":-1})", "0 0 0 1");
    }
    void stockRules()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        const Product p = Product::fromJson(parse(input.toUtf8().constData()));
        // QString::number turns each bool into 0 or 1. The order here must match the digits in the
        // expected column.
        const QString got = QStringList{QString::number(p.isInStock()), QString::number(p.isAvailable()),
                                        QString::number(p.checkStock()), QString::number(p.isLowerStock())}
                                .join(' ');
        QCOMPARE(got, expected);
    }

    void variantLowStockMap()
    {
        Product p = Product::fromJson(parse(R"({"wantToManageStock":true,"currentStockCount":0.5})"));
        // As long as stock is kept per product, the product's own 0.5 decides, and the variant's
        // count of 10 does not help.
        QVERIFY(p.isVariantLowOnStockMap(managedVariant(10)));
        // From here the variant's own count decides: 1 is enough, 0.5 is low, and an unmanaged
        // variant is not low even at 0.
        p.isProductWiseStock = false;
        QVERIFY(!p.isVariantLowOnStockMap(managedVariant(1)));
        QVERIFY(p.isVariantLowOnStockMap(managedVariant(0.5)));
        QVERIFY(!p.isVariantLowOnStockMap(managedVariant(0, false)));
    }

    void unitLabel()
    {
        Product p;
        QCOMPARE(p.getUnitName(), QString());
        p.unitName = "KG";
        // An unset unit counts as 1 in the label and is written "1.0". With neither a unit name
        // nor a unit model the label is empty, while a model without a name still gives "(1.0/)".
        QCOMPARE(p.getUnitName(), QString("(1.0/KG)"));
        p.unit = 0.25;
        QCOMPARE(p.getUnitName(), QString("(0.25/KG)"));
        Product q;
        q.unitModel = UnitModel{};
        QCOMPARE(q.getUnitName(), QString("(1.0/)"));
    }

    void taxRules()
    {
        Product rated;
        rated.taxRate = 18;
        Product zero;
        zero.taxRate = 0;
        Product none;
        // The switch is static, so it affects the products made above and those in later tests as
        // well. It is turned off again before the price checks.
        Product::setStoreGstEnabled(false);
        QCOMPARE(rated.taxRateCurrent(), std::optional<double>(0));
        // The status compares the rate in force with the product's own. With the switch off the
        // rate in force is 0, so 18 gives false and 0 gives true; with it on, 18 meets 18 and
        // gives true.
        QVERIFY(!rated.taxStatus());
        QVERIFY(zero.taxStatus());
        Product::setStoreGstEnabled(true);
        QCOMPARE(rated.taxRateCurrent(), std::optional<double>(18));
        // A product without a rate stays without one when the switch is on; it does not become 0.
        QCOMPARE(none.taxRateCurrent(), std::nullopt);
        QVERIFY(rated.taxStatus());
        Product::setStoreGstEnabled(false);

        rated.price = 100;
        QCOMPARE(rated.priceWithTaxRate(), QString("100.00"));
        // The switch is off here, yet 18 percent is added: 100 becomes 118.00. This price follows
        // the product's own rate and isIncludeTax, not the store switch. With the flag unset the
        // price stays 100.00.
        rated.isIncludeTax = true;
        QCOMPARE(rated.priceWithTaxRate(), QString("118.00"));
        Product empty;
        QCOMPARE(empty.priceWithTaxRate(), QString("0.00"));
        rated.setTaxRateValue(5);
        QCOMPARE(rated.taxRate, std::optional<double>(5));
    }

    void tagsAndPrices_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tags");
        // Text that is a JSON array gives its elements as text, numbers included. Other text is
        // split at commas, with pieces trimmed and empty ones dropped: " a,,b , ,c " gives a, b
        // and c.
        QTest::newRow("json numbers") << "[1, 2.5]" << QStringList{"1", "2.5"};
        QTest::newRow("commas") << " a,,b , ,c " << QStringList{"a", "b", "c"};
        QTest::newRow("spaces") << "   " << QStringList{};
        // A JSON object is not a list, so it goes through the comma split and, having no comma,
        // comes back as one tag.
        QTest::newRow("json object is split") << "{\"a\":1}" << QStringList{"{\"a\":1}"};
    }
    void tagsAndPrices()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tags);
        Product p;
        p.setTagsString(text);
        QCOMPARE(p.tagsList(), tags);
    }

    void additionalPriceMap()
    {
        Product p;
        p.additionalPriceJson = "{\"4\":55}";
        QCOMPARE(p.additionalPrice().value("4"), Json(55));
        // An array, junk, empty text and an empty object all give an empty map here. The variant
        // method of the same name raises for the array and for the empty text.
        for (const char *bad : {"[1,2]", "abc", "", "{}"}) {
            p.additionalPriceJson = QString(bad);
            QVERIFY(p.additionalPrice().isEmpty());
        }
        // The purchase price must be unset for the fallback to show: purchasePriceValue then gives
        // the MRP, 9.
        p.purchasePrice.reset();
        p.mrp = 9;
        QCOMPARE(p.purchasePriceValue(), std::optional<double>(9));
    }
};

// Covers the variant record. It fills missing prices from the price, treats units and extra prices
// differently from a product, and rejects more malformed input.
class VariantRecordTest : public QObject
{
    Q_OBJECT
private slots:
    void reader_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        auto row = [](const char *name, const char *input, const char *field, const char *expected) {
            QTest::newRow(name) << QString(input) << QString(field) << QString(expected);
        };
        // Purchase price and MRP each take over the price of 40 when missing. An MRP that is
        // present, even as the text "45.5", is kept.
        row("prices from price", R"({"price":40})", "prices", "40 40 40");
        row("mrp text", R"({"price":40,"mrp":"45.5"})", "prices", "40 40 45.5");
        row("price 12.0 and \"12\"", R"({"price":12.0,"mrp":"12"})", "prices", "12 12 12");
        // A variant without a unit leaves it absent, where a product gets 1.
        row("no unit", R"({})", "unit", "<absent>");
        // A unit id is enough to make a unit model here. The result "/1" means its name is empty,
        // not absent, which would show "?", and its factor is 1.
        row("unit id only", R"({"unitId":"u9"})", "unitModel", "/1");
        // When both spellings are present, unitDetails is used and unitDetail ignored, giving A
        // with factor 2.
        row("unitDetails first", R"({"unitDetails":{"unit_name":"A","unit":2},"unitDetail":{"unit_name":"B"}})",
            "unitModel", "A/2");
        // The reverse of the product rules: prices given as an object are replaced by "{}", while
        // an empty text is kept as it is. That empty text makes additionalPrice() raise later.
        row("prices object dropped", R"({"additionalPrice":{"1":2}})", "additionalPrice", "{}");
        row("prices empty text kept", R"({"additionalPrice":""})", "additionalPrice", "");
        // One bad element empties the whole list, whereas a product would keep the good add-on.
        row("addons one bad drops all", R"({"addons":[{"id":1},"x"]})", "addons", "0");
        row("addons good", R"({"addons":[{"addonId":1,"variantPrice":"3"}]})", "addons", "1");
        row("barcode default", R"({})", "barcode", "");
        // An unreadable count is absent, a missing one is 0, so the two cases can still be told
        // apart.
        row("stock junk", R"({"currentStockCount":"x"})", "stock", "<absent>");
        row("stock absent", R"({})", "stock", "0");
        row("id fraction fails", R"({"id":1.0})", "id", "<error>");
        row("productId text fails", R"({"productId":"1"})", "id", "<error>");
        row("manage text fails", R"({"wantToManageStock":"true"})", "id", "<error>");
    }
    void reader()
    {
        QFETCH(QString, input);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QCOMPARE(variantField(input.toUtf8().constData(), field), expected);
    }

    void writers()
    {
        Variants v;
        QCOMPARE(keys(v.toJson()), (QStringList{"id", "name", "description", "productId", "price", "unit", "barcode",
                                                "unitId", "mrp", "purchasePrice", "unitDetails", "addons",
                                                "additionalPrice", "wantToManageStock", "currentStockCount"}));
        // The add form moves barcode to third place and leaves out the two stock keys. Without a
        // list it omits addons, while the general form writes an empty array.
        const QStringList add{"id",   "name",          "barcode", "description", "productId",   "price",
                              "unit", "purchasePrice", "unitId",  "mrp",         "unitDetails", "additionalPrice"};
        QCOMPARE(keys(v.toAddJson()), add); // no "addons" without a list
        QCOMPARE(v.toJson()["addons"], Json::array());
        AddOn plain, priced;
        plain.id = 1;
        priced.id = 2;
        priced.variantPrice = 15;
        v.addons = QList<AddOn>{plain, priced};
        // Add-ons are written in a short form under addonId, and variantPrice appears only for the
        // add-on that has one.
        QCOMPARE(v.toAddJson()["addons"], parse(R"([{"addonId":1},{"addonId":2,"variantPrice":15.0}])"));
        // Skips the 12 keys of the add form plus addons, which is written now that a list is set.
        // The update form must then end with the two stock keys.
        QCOMPARE(keys(v.toUpdateJson()).mid(add.size() + 1), (QStringList{"wantToManageStock", "currentStockCount"}));
    }

    void copyAndPrices()
    {
        Variants v;
        // A new variant starts with an MRP of 0, but one read from an empty object has none. The
        // copyWith calls below turn both into 0.
        QCOMPARE(Variants{}.mrp, std::optional<double>(0));
        Variants noMrp = Variants::fromJson(Json::object());
        QCOMPARE(noMrp.mrp, std::nullopt);
        QCOMPARE(noMrp.copyWith(std::nullopt, 10, 2).mrp, std::optional<double>(0));
        QCOMPARE(v.copyWith(std::nullopt, 10, 2).mrp, std::optional<double>(0));
        // An unset price is treated as 0 and still formatted with two decimals. At 18 percent a
        // price of 100 gives 118.00.
        QCOMPARE(v.priceWithTaxRate(true, 18), QString("0.00"));
        v.price = 100;
        QCOMPARE(v.priceWithTaxRate(true, 18), QString("118.00"));
        QVERIFY(v.additionalPrice().isEmpty());
        // The text "null" counts as no prices, but empty text and an array raise. Callers of this
        // method need to be ready for JsonTypeError, unlike callers of the product's method.
        v.additionalPriceJson = "null";
        QVERIFY(v.additionalPrice().isEmpty());
        v.additionalPriceJson = "";
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, v.additionalPrice());
        v.additionalPriceJson = "[1]";
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, v.additionalPrice());
        v.additionalPriceJson = "{\"2\":30}";
        QCOMPARE(v.additionalPrice().value("2"), Json(30));
    }
};

// Covers the smaller records, the paged responses, batches and stock history. Neighbouring records
// accept different input for similar keys, so the tests often set a tolerant reader beside a
// strict one.
class SmallRecordsTest : public QObject
{
    Q_OBJECT
private slots:
    void unitModel()
    {
        // A unit id may be a number and is kept as the text "5"; the factor may be text, and a
        // blank storeId is taken as absent. The name is strict, and a number there raises.
        UnitModel u = UnitModel::fromJson(parse(R"({"id":5,"unit":"12","storeId":"  "})"));
        QCOMPARE(u.id, std::optional<QString>("5"));
        QCOMPARE(u.unit, 12.0);
        QCOMPARE(u.storeId, std::nullopt);
        const UnitModel missing = UnitModel::fromJson(parse(R"({"storeId":" "})"));
        // The writer puts out all its keys, with null for what is absent. A missing unit is
        // written as 0, not as the 1 a product would use.
        QCOMPARE(missing.toJson(), parse(R"({"id":null,"unit_name":null,"storeId":null,"unit":0.0,"createdAt":null,
                                             "updatedAt":null,"category":null,"base_unit_id":null})"));
        // Comparing dumped text tells 0.0 from 0, which a comparison by value need not do.
        QCOMPARE(json::dumpText(missing.toJson()["unit"]), QString("0.0"));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, UnitModel::fromJson(parse(R"({"unit_name":3})")));
        QCOMPARE(u.copyWith(3).unit, 3.0);
    }

    void gstAndCategories()
    {
        QCOMPARE(GSTValueModel::fromJson(parse(R"({"gst_value":"18"})")).gst_value, std::optional<double>(18));
        // A missing rate reads as 0. The id must be text here: "g5" is kept and the number 5
        // raises, although UnitModel accepts a number.
        QCOMPARE(GSTValueModel::fromJson(parse(R"({})")).gst_value, std::optional<double>(0));
        QCOMPARE(GSTValueModel::fromJson(parse(R"({"id":"g5"})")).id, std::optional<QString>("g5"));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, GSTValueModel::fromJson(parse(R"({"id":5})")));

        // The image and deletedAt values are carried through with whatever JSON type they came in,
        // so 7 and false are written back unchanged.
        const ProductCategory c = ProductCategory::fromJson(parse(R"({"id":2,"image":7,"deletedAt":false})"));
        QCOMPARE(c.productCount, 0);
        QCOMPARE(c.additionalPriceCategoriesOrEmpty(), QStringList{});
        QCOMPARE(c.sortOrder, std::nullopt);
        QCOMPARE(c.toJson()["image"], Json(7));
        QCOMPARE(c.toJson()["deletedAt"], Json(false));
        QCOMPARE(keys(c.toJson()), (QStringList{"id", "name", "image", "storeId", "sortOrder", "productCount",
                                                "additionalPriceCategories", "createdAt", "updatedAt", "deletedAt"}));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 ProductCategory::fromJson(parse(R"({"additionalPriceCategories":[1]})")));
        // A newly made category has a sort order of 0, while one read without the key has none, so
        // the two are not equal in this field.
        QCOMPARE(ProductCategory{}.sortOrder, std::optional<qint64>(0));

        // The status match depends on case: "active" is not active, "ACTIVE" is. Text under the
        // key "description" is not picked up, because the record's key is spelled "discription",
        // which is therefore written as null.
        const PriceCategory p = PriceCategory::fromJson(parse(R"({"description":"x","status":"active"})"));
        QVERIFY(!p.isActive());
        QCOMPARE(p.toJson()["discription"], Json(nullptr));
        QVERIFY(PriceCategory::fromJson(parse(R"({"status":"ACTIVE"})")).isActive());
        QVERIFY(!PriceCategory{}.isActive());

        // The MRP has to be a JSON number here; the text "100", which a product would accept,
        // raises.
        QCOMPARE(CatalogProduct::fromJson(parse(R"({"mrp":100})")).mrp, std::optional<double>(100.0));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, CatalogProduct::fromJson(parse(R"({"mrp":"100"})")));
    }

    void pages()
    {
        // The product page accepts its page number as text, "2" giving 2; the category page raises
        // for the same input.
        const ProductResponse pr = ProductResponse::fromJson(parse(R"({"status":true,"data":{"currentPage":"2"}})"));
        QCOMPARE(pr.data->currentPage, std::optional<qint64>(2));
        QCOMPARE(pr.data->data, std::nullopt);
        // A list that was absent is left out when written, and so is a missing data object. A list
        // that was present but empty is written as [].
        QVERIFY(!pr.toJson()["data"].contains("data"));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 ProductCategoryResponse::fromJson(parse(R"({"data":{"currentPage":"2"}})")));
        const ProductResponse empty = ProductResponse::fromJson(parse(R"({"status":true})"));
        QVERIFY(!empty.toJson().contains("data"));
        const CatalogProductResponse withList = CatalogProductResponse::fromJson(parse(R"({"data":{"data":[]}})"));
        QCOMPARE(withList.toJson()["data"]["data"], Json::array());
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, ProductResponse::fromJson(parse(R"({"status":"true"})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, ProductResponse::fromJson(parse(R"({"data":{"data":[3]}})")));
    }

    void batches()
    {
        // The name inside product wins over productName, a null quantity reads as 0, and id and
        // quantity may be text. The expiry date shows as day/month/year without leading zeros,
        // 5/3/2025, but is written back in its ISO form.
        const Batch b = Batch::fromJson(parse(R"({"id":"7","availableQuantity":"2.5","initialQuantity":null,
            "expiryDate":"2025-03-05","product":{"name":"Milk"},"productName":"Other"})"));
        QCOMPARE(b.id, std::optional<qint64>(7));
        QCOMPARE(b.availableQty, 2.5);
        QCOMPARE(b.initialQuantity, 0.0);
        QCOMPARE(b.productName, std::optional<QString>("Milk"));
        QCOMPARE(b.formattedExpiryDate(), std::optional<QString>("5/3/2025"));
        QCOMPARE(b.toJson()["expiryDate"], Json("2025-03-05"));
        // The id 7.0 is not an integer, so the batch has no id and is called New. With an id, an
        // empty batchNumber counts as missing and the id is shown instead.
        QCOMPARE(Batch::fromJson(parse(R"({"id":7.0})")).displayName(), QString("Batch #New"));
        QCOMPARE(Batch::fromJson(parse(R"({"id":3,"batchNumber":""})")).displayName(), QString("Batch #3"));
        {
            // The shown name of a batch without a number speaks the language in force.
            LocalString &ls = LocalString::instance();
            ls.setLocale(QStringLiteral("hi_IN"));
            // QCOMPARE leaves the function when it fails, so the guard is what puts the language
            // back in that case. Without it later tests would run in Hindi.
            const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
            QCOMPARE(Batch::fromJson(parse(R"({"id":3,"batchNumber":""})")).displayName(), QString("बैच #3"));
        }
        QVERIFY(!Batch{}.hasStock());

        struct Case
        {
            QDate today;
            ExpiryStatus status;
        };
        // The batch expires on 5 March 2025. On that day it already counts as expired, one day
        // earlier it is expiring soon, and on 3 February, 30 days before, it is still fresh.
        for (const Case &c :
             {Case{QDate(2025, 3, 5), ExpiryStatus::expired}, Case{QDate(2025, 3, 4), ExpiryStatus::expiringSoon},
              Case{QDate(2025, 2, 3), ExpiryStatus::fresh}}) {
            FakeClock clock(QDateTime(c.today, QTime(0, 0)));
            // The installed clock is a local of the loop body, so it must be uninstalled before
            // the pass ends, or the global pointer would outlive it.
            Clock::install(&clock);
            QCOMPARE(expiryStatusText(b.expiryStatus()), expiryStatusText(c.status));
            Clock::install(nullptr);
        }
        QCOMPARE(Batch{}.expiryStatus(), ExpiryStatus::noExpiry);

        const BatchResponse r = BatchResponse::fromJson(parse(R"({"status":true,"data":[{"id":1}],"totalPages":1})"));
        QCOMPARE(r.data->size(), 1);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, BatchResponse::fromJson(parse(R"({"totalPages":"1"})")));
        // A date that cannot be read becomes absent without an error, and a missing quantity
        // becomes 0.
        const BatchHistoryItem h = BatchHistoryItem::fromJson(parse(R"({"quantity":"4","createdAt":"bad"})"));
        QCOMPARE(h.quantity, std::optional<double>(4));
        QCOMPARE(h.createdAt, std::nullopt);
        QCOMPARE(BatchHistoryItem::fromJson(parse(R"({})")).quantity, std::optional<double>(0));
    }

    void stockHistory_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected"); // id stock product variant order
        auto row = [](const char *name, const char *input, const char *expected) {
            QTest::newRow(name) << QString(input) << QString(expected);
        };
        // The expected text holds the id, the stock, the product as id:name, the variant and the
        // order. An entry with nothing in it gets a product with id 0 and a dash for its name.
        row("empty", R"({})", "0 0 0:— none none");
        row("text values", R"({"id":"42","currentStockCount":"12.50","orderId":"15"})", "42 12.5 0:— none 15");
        row("junk stock", R"({"currentStockCount":"x","orderId":"x"})", "0 0 0:— none none");
        // With no product object the add-on takes its place. That also holds when product is
        // present but is not an object, as in the next row.
        row("addon", R"({"addon":{"id":3,"name":"Cheese"}})", "0 0 3:Cheese none none");
        row("product not object", R"({"product":5,"addon":{"id":4,"name":"A"}})", "0 0 4:A none none");
        row("variant null", R"({"variant":null})", "0 0 0:— none none");
        // A variant without a name gets an empty one, not the dash used for products. Null means
        // no variant, but another non-object value such as "x" raises.
        row("variant no name", R"({"variant":{"id":2}})", "0 0 0:— 2: none");
        row("variant text fails", R"({"variant":"x"})", "<error>");
    }
    void stockHistory()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QString got;
        try {
            const StockHistoryItem s = StockHistoryItem::fromJson(parse(input.toUtf8().constData()));
            got = QString::number(s.id) + " " + QString::number(s.currentStockCount) + " " +
                  QString::number(s.product.id) + ":" + s.product.name + " " +
                  (s.variant ? QString::number(s.variant->id) + ":" + s.variant->name : QString("none")) + " " +
                  (s.orderId ? QString::number(*s.orderId) : QString("none"));
        } catch (const JsonTypeError &) {
            got = "<error>";
        }
        QCOMPARE(got, expected);
    }
};

// Whole catalogues are held as lists of these: the large, seldom-set parts stay boxed (1,016 and 496 bytes
// on 64-bit Linux; 2,320 and 728 with them inline).
static_assert(sizeof(Product) < 1200 && sizeof(Variants) < 600);

// The heap-held optional parts of the records (Boxed): copies are independent, moves hand the value over,
// and every way of setting and clearing agrees with std::optional.
class BoxedPartsTest : public QObject
{
    Q_OBJECT
    static UnitModel unit(const QString &name, double factor)
    {
        UnitModel u;
        u.unit_name = name;
        u.unit = factor;
        return u;
    }

private slots:
    void emptyBehavesAsNullopt()
    {
        // The box is const, so these calls also check that the reading methods work on a const
        // box. Reading a missing value raises the same exception type as std::optional.
        const Boxed<UnitModel> empty;
        QVERIFY(!empty.has_value() && !empty && empty == std::nullopt && empty.get() == nullptr);
        QVERIFY_THROWS_EXCEPTION(std::bad_optional_access, empty.value());
        QCOMPARE(empty.value_or(unit("kg", 2)).unit, 2.0);
        QCOMPARE(empty.optional(), std::nullopt);
        QVERIFY(empty == Boxed<UnitModel>(std::nullopt));
        QVERIFY(!(empty == Boxed<UnitModel>(unit("kg", 1))));
    }

    void copiesAreIndependent()
    {
        Boxed<UnitModel> a = unit("kg", 1000);
        Boxed<UnitModel> b = a;
        // Equality looks at the values, while the differing addresses show that the copy has its
        // own heap object.
        QVERIFY(b == a && b.get() != a.get());
        b->unit_name = QStringLiteral("g");
        QCOMPARE(a->unit_name, std::optional<QString>("kg"));

        Boxed<UnitModel> empty;
        empty = a; // onto an empty box
        QCOMPARE(empty->unit, 1000.0);
        b = a; // onto a set one: the value is replaced, the copy still its own
        QCOMPARE(b->unit_name, std::optional<QString>("kg"));
        b->unit = 5;
        QCOMPARE(a->unit, 1000.0);
        // Assigning a box to itself must keep the value. A copy assignment that freed its old
        // value before copying would lose the 5 here.
        const Boxed<UnitModel> &self = b;
        b = self;
        QCOMPARE(b->unit, 5.0);
        b = Boxed<UnitModel>();
        QVERIFY(!b && a);

        // A record copy copies its boxed parts deeply.
        Product p;
        p.unitModel = unit("pcs", 1);
        // The variant is a boxed part that has a boxed unit of its own, so the change to "crate"
        // below checks that copying goes two levels deep.
        p.searchProductVariant = Variants{};
        p.searchProductVariant->unitModel = unit("box", 12);
        Product q = p;
        q.unitModel->unit = 3;
        q.searchProductVariant->unitModel->unit_name = QStringLiteral("crate");
        QCOMPARE(p.unitModel->unit, 1.0);
        QCOMPARE(p.searchProductVariant->unitModel->unit_name, std::optional<QString>("box"));
    }

    void movesHandTheValueOver()
    {
        Boxed<UnitModel> a = unit("kg", 1000);
        // The address is taken before the move. Finding it again in the target proves that the
        // heap object was handed over and not copied. The source must end up empty, whereas a
        // moved-from std::optional still holds a value.
        const UnitModel *held = a.get();
        Boxed<UnitModel> b = std::move(a);
        QVERIFY(b.get() == held && !a.has_value());
        Boxed<UnitModel> c;
        c = std::move(b);
        QVERIFY(c.get() == held && !b.has_value());

        // Lists of records grow by moving them, not by copying every part.
        static_assert(std::is_nothrow_move_constructible_v<Product> && std::is_nothrow_move_constructible_v<Variants>);
        Product p;
        p.gstModel = GSTValueModel{};
        const GSTValueModel *gst = p.gstModel.get();
        const Product q = std::move(p);
        // Moving a whole record must do the same for its parts. Reading p after the move is well
        // defined for this part because a moved-from box is empty.
        QVERIFY(q.gstModel.get() == gst && !p.gstModel);
    }

    void settingAndClearing()
    {
        Boxed<UnitModel> b;
        b = std::optional<UnitModel>(unit("l", 1));
        QCOMPARE(b->unit_name, std::optional<QString>("l"));
        b = std::optional<UnitModel>();
        QVERIFY(!b);
        // The const optional cannot be moved from, so this covers assignment by copy, where the
        // two assignments above pass temporaries.
        const std::optional<UnitModel> kept = unit("ml", 0.001);
        b = kept;
        QCOMPARE(b.optional(), kept);
        b = std::nullopt;
        QVERIFY(!b);
        // emplace returns a reference to the newly made value, so its factor can be set in the
        // same statement.
        b.emplace().unit = 7;
        QCOMPARE(b.value().unit, 7.0);
        b.reset();
        QVERIFY(b == std::nullopt);
        b = unit("m", 1);
        QCOMPARE(*b, unit("m", 1));
    }
};

// Each test class has to be named here to be run. The include that follows brings in the code moc
// generates for the Q_OBJECT classes defined in a .cpp file, without which they would not link.
KIRAVO_TEST_MAIN(QCoreApplication, ProductRecordTest, VariantRecordTest, SmallRecordsTest, BoxedPartsTest)
#include "tst_records.moc"
