// Access objects, local repositories and the database service, against temporary store files.

#include "Await.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "app/SplashController.h"
#include "auth/AuthController.h"
#include "catalog/HsnGstLocalStore.h"
#include "catalog/Product.h"
#include "core/Registry.h"
#include "db/AppDatabase.h"
#include "db/CatalogueChanges.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "app/StoreDatabaseServices.h"
#include "db/daos/AddonMasterDao.h"
#include "db/daos/BatchDao.h"
#include "db/daos/GstRatesDao.h"
#include "db/daos/OrderDao.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/PriceCategoryPricesDao.h"
#include "db/daos/ProductCategoryDao.h"
#include "db/daos/ProductDao.h"
#include "db/daos/UnitsDao.h"
#include "db/daos/VariantDao.h"
#include "db/LocalStockJournal.h"
#include "catalog/LocalCategoryRepository.h"
#include "db/repositories/LocalOrderRepository.h"
#include "catalog/LocalProductRepository.h"
#include "net/SessionManager.h"
#include "shell/CartSettingsSource.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <QRegularExpression>
#include <sqlite3.h>

using kiravo::test::await;
using namespace dao;

namespace {

// The fixtures' records carry the same store id, so reads filtered by store find them.
const QString kStore = QStringLiteral("s1");

std::shared_ptr<AppDatabase> openIn(const QString &dir, const QString &storeId)
{
    // The file follows from the folder and the store id. Two calls with the same pair give two
    // connections to one file, which productCountFollowsWrites uses to play a second writer.
    AppDatabase::Options options;
    options.directory = dir;
    return std::make_shared<AppDatabase>(storeId, options);
}

// A fresh store database in its own temporary folder.
struct TempDb
{
    // The order of the members matters. The folder is made first because db's initialiser needs
    // its path, and it is destroyed last, after this owner has let go of the database. A copy of
    // db kept longer than the TempDb would hold the file beyond its folder.
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> db = openIn(dir.path(), kStore);
    AppDatabase &operator*() { return *db; }
};

Json parse(const char *text) { return Json::parse(text); }

Product product(const char *text) { return Product::fromJson(parse(text)); }

// Sets the price texts of the variants (in order) before reading the product.
Product withVariantPrices(const char *text, const QStringList &prices)
{
    // The price map is stored as a string holding JSON, not as a JSON object, so the text can also
    // be broken on purpose. Texts go to variants by position: with kFullPrices, variant 201 gets
    // 18 and variant 202 gets 35 for price category 3. Variants after the last text stay as they
    // are; give no more texts than there are variants.
    Json j = parse(text);
    for (int i = 0; i < prices.size(); ++i)
        j["variants"][size_t(i)]["additionalPrice"] = prices[i].toStdString();
    return Product::fromJson(j);
}

const QStringList kFullPrices{QStringLiteral(R"({"3": 18})"), QStringLiteral(R"({"3": 35})")};

qint64 count(AppDatabase &db, const char *sql, const Params &params = {})
{
    // The statement must name its column c and must return a row, because the result is
    // dereferenced unchecked. A plain COUNT(*) gives one row even over an empty table.
    return selectOne(db, sql, params)->toInt(QStringLiteral("c"));
}

// A full product with two variants (one with add-ons), two images, a product add-on and prices.
const char *const kFullProduct = R"({
  "id": 100, "name": "Tea", "storeId": "s1", "price": 20, "productCategoryId": 7, "haveVariant": true,
  "isProductWiseStock": false, "wantToManageStock": true, "currentStockCount": 4, "tags": "hot, drink",
  "additionalPrice": {"3": 25, "4": "abc"},
  "gallery": [{"imageUrl": "u1", "position": 9}, {"imageUrl": "u2", "position": 1}],
  "addons": [{"id": 5, "name": "Sugar", "price": 2, "storeId": "s1", "wantToManageStock": true, "stockQty": 9,
              "currentStockCount": 9}],
  "variants": [
    {"id": 201, "name": "Small", "price": 15, "wantToManageStock": true, "currentStockCount": 3},
    {"id": 202, "name": "Large", "price": 30,
     "addons": [{"id": 6, "name": "Honey", "price": 5, "storeId": "s1"}]}
  ]
})";


// Every field of a read record as text, for comparing two readings of the same rows.
QString recordText(const Product &p)
{
    // Turns an optional field of any type into JSON. A missing value becomes "<absent>", so it
    // differs from an empty text, 0 or false. The type tests run at compile time, because strings
    // and unit models need their own conversion while numbers and booleans go in as they are. The
    // fixed return type lets the branches yield different kinds of value.
    auto o = [](const auto &v) -> Json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Json>)
            return v;
        else if (!v)
            return "<absent>";
        else if constexpr (std::is_same_v<T, std::optional<QString>>)
            return v->toStdString();
        else if constexpr (std::is_same_v<T, Boxed<UnitModel>>)
            return v->toJson();
        else
            return *v;
    };
    // Comparisons made through this text see only what is put in here. A field added to Product or
    // Variants stays unchecked by the golden and direct-read tests until it gets its own entry,
    // and a new entry changes every "read" and "stored" line of the golden file.
    Json j = Json::object();
    j["id"] = o(p.id); j["name"] = o(p.name); j["description"] = o(p.description); j["image"] = o(p.productImage);
    j["categoryId"] = o(p.productCategoryId); j["status"] = o(p.status); j["barcode"] = o(p.barcode);
    j["price"] = o(p.price); j["mrp"] = o(p.mrp); j["unit"] = o(p.unit); j["unitId"] = o(p.unitId);
    j["unitName"] = o(p.unitName); j["haveVariant"] = o(p.haveVariant); j["storeId"] = o(p.storeId);
    j["createdAt"] = o(p.createdAt); j["updatedAt"] = o(p.updatedAt); j["deletedAt"] = o(p.deletedAt);
    j["stock"] = o(p.currentStockCount);
    j["category"] = p.productCategory ? p.productCategory->toJson() : Json("<absent>");
    j["urls"] = p.additionalImageUrls ? Json(p.additionalImageUrls->join(QLatin1Char('|')).toStdString()) : Json("<absent>");
    Json gallery = Json::array();
    // A missing gallery and an empty one both come out as an empty array. Add-ons and variants
    // keep that difference, since they print "<absent>" when the list itself is missing.
    for (const AdditionalProductImage &g : p.gallery.value_or(QList<AdditionalProductImage>{}))
        gallery.push_back(g.toJson());
    j["gallery"] = gallery;
    j["dailyWise"] = o(p.isStockDailyWise); j["out"] = o(p.isOutOfStock); j["taxRateId"] = o(p.taxRateId);
    j["taxRate"] = o(p.taxRate); j["hsn"] = o(p.hsnCode); j["unitModel"] = o(p.unitModel);
    // The tax model is compared by presence only, and so is the variant found by a search further
    // down. Extra fields are compared by their number, not by their content.
    j["gst"] = p.gstModel ? "<present>" : "<absent>"; j["manage"] = o(p.wantToManageStock);
    j["favorite"] = o(p.isFavorite); j["prices"] = o(p.additionalPriceJson);
    j["searchVariant"] = p.searchProductVariant ? "<present>" : "<absent>"; j["productWise"] = o(p.isProductWiseStock);
    Json addons = Json::array();
    for (const AddOn &a : p.addons.value_or(QList<AddOn>{}))
        addons.push_back(a.toJson());
    j["addons"] = p.addons ? addons : Json("<absent>");
    j["tags"] = o(p.tagsString); j["remark"] = o(p.remark); j["discount"] = o(p.discountValue);
    j["discountType"] = o(p.discountType); j["purchase"] = o(p.purchasePrice);
    j["canDiscount"] = o(p.canOverallDiscountApply); j["hide"] = o(p.hideFromMainMenu);
    j["includeTax"] = o(p.isIncludeTax); j["lowStock"] = o(p.lowStockAlertQty); j["perishable"] = o(p.isPerishable);
    j["shelfLife"] = o(p.shelfLife); j["serial"] = o(p.requiresSerialNumber); j["batchPick"] = o(p.allowBatchSelection);
    j["warranty"] = o(p.warrantyPeriodMonths); j["warrantyType"] = o(p.warrantyType); j["imei"] = o(p.trackIMEI);
    j["mac"] = o(p.trackMACAddress); j["serialFormat"] = o(p.serialNumberFormat);
    j["batchTracking"] = o(p.batchTrackingEnabled); j["extra"] = p.extraFields.size();
    Json variants = Json::array();
    // Variants are written in the order the record holds them, so two readings with the same
    // variants in another order do not compare equal. The variant name tests depend on this.
    for (const Variants &v : p.variants.value_or(QList<Variants>{})) {
        Json w = Json::object();
        w["id"] = o(v.id); w["name"] = o(v.name); w["description"] = o(v.description); w["productId"] = o(v.productId);
        w["status"] = o(v.status); w["price"] = o(v.price); w["purchase"] = o(v.purchasePrice); w["unit"] = o(v.unit);
        w["barcode"] = o(v.barcode); w["unitModel"] = o(v.unitModel); w["createdAt"] = o(v.createdAt);
        w["updatedAt"] = o(v.updatedAt); w["deletedAt"] = o(v.deletedAt); w["mrp"] = o(v.mrp); w["unitId"] = o(v.unitId);
        Json va = Json::array();
        for (const AddOn &a : v.addons.value_or(QList<AddOn>{}))
            va.push_back(a.toJson());
        w["addons"] = v.addons ? va : Json("<absent>");
        w["prices"] = o(v.additionalPriceJson); w["remark"] = o(v.remark); w["manage"] = o(v.wantToManageStock);
        w["stock"] = o(v.currentStockCount); w["extra"] = v.extraFields.size();
        variants.push_back(w);
    }
    j["variants"] = p.variants ? variants : Json("<absent>");
    return QString::fromStdString(j.dump());
}
} // namespace

// Each test opens its own store file, so no rows pass from one to the next. What they do share is
// static state of the repository, the readsThroughJson() switch and the hooks, which is put back
// after use so that later tests start from the defaults.
class ProductStoreTest : public QObject
{
    Q_OBJECT
private slots:
    void roundTripKeepsChildren()
    {
        TempDb t;
        LocalProductRepository repo(*t);
        // The save has to split one record over several tables: the product, two variants, two
        // images, the add-on links and the price rows. The single read below must put all of them
        // together again.
        repo.saveProduct(withVariantPrices(kFullProduct, kFullPrices));
        auto read = await(repo.getProductByServerId(100));
        QVERIFY(read);
        QCOMPARE(read->name.value(), QStringLiteral("Tea"));
        // The input was "hot, drink"; the blank after the comma is dropped on the way through the
        // store.
        QCOMPARE(read->tagsString.value(), QStringLiteral("hot,drink"));
        QCOMPARE(read->productCategoryId.value(), 7);
        QCOMPARE(read->variantsValue().size(), 2);
        QCOMPARE(read->variantsValue()[0].name.value(), QStringLiteral("Large")); // by name
        QCOMPARE(read->variantsValue()[0].addons->size(), 1);
        QCOMPARE(read->variantsValue()[0].addons->front().name.value(), QStringLiteral("Honey"));
        QCOMPARE(read->gallery->size(), 2);
        QCOMPARE(read->gallery->at(0).imageUrl.value(), QStringLiteral("u1"));
        QCOMPARE(read->addons->size(), 1);
        QCOMPARE(read->addons->front().id.value(), 5);
        // Prices: the product's parseable entry and both variants' (the product map has a bad entry).
        PriceCategoryPricesDao prices(*t);
        QCOMPARE(prices.getProductPriceForCategory(3, 100)->price, 25.0);
        QVERIFY(!prices.getProductPriceForCategory(4, 100));
        QCOMPARE(prices.getVariantPriceForCategory(3, 201)->price, 18.0);
        QCOMPARE(prices.getVariantPriceForCategory(3, 202)->price, 35.0);
        // The figure is that of variant 201, which is 3, and not the product's own 4. An unknown
        // variant gives no value at all, so a caller can tell it from a stock of zero.
        QCOMPARE(await(repo.getStockFromDb(100, 201)).value(), 3.0);
        QVERIFY(!await(repo.getStockFromDb(100, 999)));
    }

    // A page's records built straight from their rows are the records their JSON form reads, for
    // stored values of every kind: the usual ones, numbers stored as text or bytes, unreadable text,
    // unit details with the store's unit, a missing category, add-ons embedded, linked and missing.
    // The stand-in's product answers and a few edge records (tests/dao/fixtures/product_answers.json): every
    // field read from the answer, its JSON form written back and read again, and the record read back from
    // the store file (directly and through its JSON form), against tests/dao/golden/product_answers.txt.
    // KIRAVO_REGEN_GOLDEN=1 rewrites the golden file.
    void productAnswersRoundTripMatchesGolden()
    {
        QFile in(kiravo::test::testDataPath(QStringLiteral("dao/fixtures/product_answers.json")));
        QVERIFY(in.open(QIODevice::ReadOnly));
        const Json answers = Json::parse(in.readAll().toStdString());
        // The lower bound keeps an emptied or cut-down fixture from passing with next to nothing
        // compared.
        QVERIFY(answers.is_array() && answers.size() > 10);
        TempDb t;
        LocalProductRepository repo(*t);
        QStringList lines;
        QList<qint64> ids;
        for (const Json &answer : answers) {
            const Product p = Product::fromJson(answer);
            const QString written = json::dumpText(p.toJson());
            // Each answer adds three lines here and two more in each of the two read passes below,
            // seven in all: 12 answers would make 84 lines. The line count is compared with the
            // golden file first, so a new answer or a new kind of line needs the file written
            // again.
            lines << QStringLiteral("read %1").arg(recordText(p)) << QStringLiteral("written %1").arg(written);
            // Reads the written form back and writes it once more, which brings out a field that
            // toJson() writes in a form fromJson() reads differently.
            lines << QStringLiteral("rewritten %1").arg(json::dumpText(Product::fromJson(p.toJson()).toJson()));
            repo.saveProduct(p);
            ids << *p.id;
        }
        // The switch is static and so holds for every repository. It is set before each pass and
        // cleared after it. Both passes go into the golden file, so the direct and the JSON way of
        // reading are each pinned to known text.
        for (const bool throughJson : {false, true}) {
            LocalProductRepository::readsThroughJson() = throughJson;
            for (qint64 id : ids) {
                const auto stored = await(repo.getProductByServerId(id));
                QVERIFY(stored);
                lines << QStringLiteral("stored %1").arg(recordText(*stored))
                      << QStringLiteral("stored written %1").arg(json::dumpText(stored->toJson()));
            }
            LocalProductRepository::readsThroughJson() = false;
        }
        const QString path = kiravo::test::testDataPath(QStringLiteral("dao/golden/product_answers.txt"));
        // With the variable set, the test writes the file and returns without comparing, so such a
        // run proves nothing about the records. Run it again without the variable to check them.
        if (qEnvironmentVariableIsSet("KIRAVO_REGEN_GOLDEN")) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
            qInfo() << "wrote" << path;
            return;
        }
        QFile golden(path);
        QVERIFY2(golden.open(QIODevice::ReadOnly), "missing golden file (run with KIRAVO_REGEN_GOLDEN=1)");
        // The file is written with a newline at its end. Without the trim, the split would give an
        // extra empty line and the sizes would differ by one.
        const QStringList want = QString::fromUtf8(golden.readAll()).trimmed().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), want.size());
        // Compared line by line, so that a failure shows the one record and step that differ
        // instead of the whole text.
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(lines[i], want[i]);
    }

    void directReadMatchesJsonReading_data()
    {
        // Each row lists statements run on the saved products before both readings. No expected
        // values are given: what the JSON path reads is the reference, so a row only has to put
        // the store into a state worth comparing.
        QTest::addColumn<QStringList>("changes");
        QTest::newRow("as saved") << QStringList{};
        QTest::newRow("unit detail from the store's unit")
            << QStringList{"UPDATE products SET unit_id = 'u-9', unit_name = 'KG', unit = 0.5, created_at = "
                           "'2026-01-02', updated_at = '2026-01-03', store_id = ' s1 '",
                           "INSERT INTO units (server_id, unit_name, unit, store_id, category, base_unit_id, unit_uuid) "
                           "VALUES (9, 'KG', 1, ' s1 ', 'weight', '4', 'u-9')"};
        QTest::newRow("unit id alone, blank name") << QStringList{"UPDATE products SET unit_id = '3', unit_name = ''"};
        // SQLite lets a numeric column hold text it cannot turn into a number, so such values can
        // stand in a real file. Both readings have to make the same of '7 units', '7a' and 'few'.
        QTest::newRow("numbers as text")
            << QStringList{"UPDATE products SET current_stock_count = '7 units', shelf_life = '30 days', "
                           "product_category_id = '7a', low_stock_alert_qty = 'few'"};
        // A value like this may make a reading raise instead of returning records. That is a valid
        // outcome here, as long as both ways raise with the same message.
        QTest::newRow("unreadable price") << QStringList{"UPDATE products SET price = 'Rs 12'"};
        QTest::newRow("name as bytes") << QStringList{"UPDATE products SET name = X'4142'"};
        QTest::newRow("reals in whole-number columns")
            << QStringList{"UPDATE products SET product_category_id = 7.5, shelf_life = 2.5, serial_number_format = NULL, "
                           "have_variant = 1, is_perishable = 1, track_imei = 1"};
        // Three forms that are not a plain map: the word null with blanks around it, a number in
        // place of text, and SQL NULL. They are spread over the product and its two variants, so
        // one reading covers them all.
        QTest::newRow("price maps of every form")
            << QStringList{"UPDATE products SET additional_price = '  null '",
                           "UPDATE product_variants SET additional_price = 5 WHERE server_id = 201",
                           "UPDATE product_variants SET additional_price = NULL WHERE server_id = 202"};
        QTest::newRow("price map a list") << QStringList{"UPDATE products SET additional_price = '[1, 2]'"};
        QTest::newRow("price map a number") << QStringList{"UPDATE products SET additional_price = 3"};
        QTest::newRow("category row present")
            << QStringList{"INSERT INTO product_categories (server_id, name, store_id) VALUES (7, 'Drinks', 's1')"};
        QTest::newRow("tags, images and text kept as received")
            << QStringList{"UPDATE products SET tags_json = '  a, b  ', description = 'x', product_image = 12, "
                           "deleted_at = NULL, status = 'active'",
                           "UPDATE product_images SET image_url = '' WHERE image_url = 'u2'"};
        QTest::newRow("variant values")
            << QStringList{"UPDATE product_variants SET mrp = NULL, purchase_price = NULL, unit = 2, unit_id = 'v-1', "
                           "unit_model_json = NULL, current_stock_count = NULL, status = 'active', barcode = NULL",
                           "UPDATE product_variants SET unit_model_json = '{\"id\": 4, \"unit_name\": \"Box\", "
                           "\"unit\": \"12\", \"category\": 3}' WHERE server_id = 202"};
        // The text is valid JSON, but its unit name is a number. The next row goes a step further
        // with a list where an object belongs. Together they cover detail that parses and still
        // cannot be read as a unit.
        QTest::newRow("variant unit detail unreadable")
            << QStringList{"UPDATE product_variants SET unit_model_json = '{\"unit_name\": 5}' WHERE server_id = 201"};
        QTest::newRow("variant unit detail not an object")
            << QStringList{"UPDATE product_variants SET unit_model_json = '[1]', unit_id = 'z' WHERE server_id = 201"};
        QTest::newRow("variant stock as text")
            << QStringList{"UPDATE product_variants SET current_stock_count = 'a lot', unit = 'one' WHERE server_id = 201"};
        QTest::newRow("variant price unreadable")
            << QStringList{"UPDATE product_variants SET price = 'nine' WHERE server_id = 201"};
        // A product's variants come in the store's name order (its UTF-8 bytes).
        QTest::newRow("variant names, accent after z")
            << QStringList{"UPDATE product_variants SET name = 'é' WHERE server_id = 201",
                           "UPDATE product_variants SET name = 'z' WHERE server_id = 202"};
        // UTF-8 starts the emoji with F0 and U+FF00 with EF, so the emoji sorts last. UTF-16
        // stores the emoji as a surrogate pair starting with D83D, which is below FF00, so
        // comparing QStrings by their code units would give the opposite order.
        QTest::newRow("variant names, beyond the first plane after U+FF00")
            << QStringList{"UPDATE product_variants SET name = '😀' WHERE server_id = 201",
                           "UPDATE product_variants SET name = '＀' WHERE server_id = 202"};
        // The capital B is byte 42 and the small a is 61, so 'B' comes before 'ab'. An order that
        // ignores case would turn them round.
        QTest::newRow("variant names, prefix and capitals first")
            << QStringList{"UPDATE product_variants SET name = 'ab' WHERE server_id = 201",
                           "UPDATE product_variants SET name = 'B' WHERE server_id = 202"};
        QTest::newRow("variant names, empty first")
            << QStringList{"UPDATE product_variants SET name = 'a' WHERE server_id = 201",
                           "UPDATE product_variants SET name = '' WHERE server_id = 202"};
        // With the stored add-on texts gone, the links are the only source. Variant 202 points to
        // add-on 6, which has a master row, and variant 201 to 77, which has none. The links use
        // the local row ids of product and variant, hence the look-up by server id in each
        // statement.
        QTest::newRow("linked add-ons, one missing")
            << QStringList{"UPDATE product_variants SET addons_json = NULL",
                           "DELETE FROM product_addons WHERE variant_id IS NOT NULL",
                           "INSERT INTO product_addons (product_id, variant_id, addon_id) SELECT p.id, v.id, 6 FROM "
                           "products p, product_variants v WHERE p.server_id = 100 AND v.server_id = 202",
                           "INSERT INTO product_addons (product_id, variant_id, addon_id) SELECT p.id, v.id, 77 FROM "
                           "products p, product_variants v WHERE p.server_id = 100 AND v.server_id = 201"};
        // The add-on text is blank rather than NULL, and the link points to a master that exists.
        // Blank text must lead both readings to the same add-ons.
        QTest::newRow("linked add-ons, all there")
            << QStringList{"UPDATE product_variants SET addons_json = '  '",
                           "DELETE FROM product_addons WHERE variant_id IS NOT NULL",
                           "INSERT INTO product_addons (product_id, variant_id, addon_id) SELECT p.id, v.id, 5 FROM "
                           "products p, product_variants v WHERE p.server_id = 100 AND v.server_id = 202"};
        // Rows of the two products' variants interleaved, each product's out of name order, add-ons of
        // their own text and by link: each variant keeps its own values and add-ons after the sort.
        QTest::newRow("variants of two products interleaved, out of name order")
            << QStringList{"UPDATE product_variants SET addons_json = NULL WHERE server_id IN (201, 202)",
                           "DELETE FROM product_addons WHERE variant_id IS NOT NULL",
                           "INSERT INTO product_variants (server_id, product_id, name, price, mrp, addons_json) VALUES "
                           "(203, 100, 'A first', 4, 6, '[{\"id\": 5, \"name\": \"Sugar\", \"price\": 2}]')",
                           "INSERT INTO product_variants (server_id, product_id, name, price) VALUES (302, 300, 'Bowl', 12)",
                           "INSERT INTO product_variants (server_id, product_id, name, price, barcode) VALUES "
                           "(204, 100, 'Zed', 3, '555')",
                           "INSERT INTO product_addons (product_id, variant_id, addon_id) SELECT p.id, v.id, 6 FROM "
                           "products p, product_variants v WHERE p.server_id = 100 AND v.server_id = 202"};
    }
    void directReadMatchesJsonReading()
    {
        QFETCH(QStringList, changes);
        TempDb t;
        LocalProductRepository repo(*t);
        // Two products are stored, so that the reading of several products at once has to hand
        // each its own children. The master add-ons 5 and 6 are saved before the row's statements
        // run, because those link to them.
        repo.saveProduct(withVariantPrices(kFullProduct, kFullPrices));
        repo.saveProduct(product(R"({"id": 300, "name": "Coffee", "storeId": "s1", "price": 8, "mrp": 9.5,
            "isFavorite": true, "hideFromMainMenu": true, "barcode": "8901", "hsnCode": "0901", "taxRate": 5,
            "haveVariant": true, "variants": [{"id": 301, "name": "Cup", "price": 10, "mrp": 11, "barcode": "77"}]})"));
        AddonMasterDao masters(*t);
        masters.saveAddonFromApi(parse(R"({"id": 5, "name": "Sugar", "price": 2, "storeId": "s1"})"));
        masters.saveAddonFromApi(parse(R"({"id": 6, "name": "Honey", "price": 5, "storeId": "s1"})"));
        for (const QString &sql : changes)
            exec(*t, sql);
        // Reads both products one way and returns one text for each. An exception becomes a line
        // of its own, so a row whose values cannot be read still compares: both ways must raise,
        // and with the same text. The switch is cleared on both paths, as the exception is caught
        // before that line.
        auto reading = [&](bool throughJson) {
            LocalProductRepository::readsThroughJson() = throughJson;
            QStringList out;
            try {
                for (const Product &p : await(repo.getProductsByServerIds({300, 100})))
                    out << recordText(p);
            } catch (const std::exception &e) {
                out << QStringLiteral("raised: %1").arg(QString::fromUtf8(e.what()));
            }
            LocalProductRepository::readsThroughJson() = false;
            return out;
        };
        const QStringList reference = reading(true);
        const QStringList direct = reading(false);
        QCOMPARE(direct.size(), reference.size());
        for (qsizetype i = 0; i < direct.size(); ++i)
            QCOMPARE(direct[i], reference[i]);
        // The one-record and page reads agree too.
        if (!reference.front().startsWith(QLatin1String("raised"))) {
            // If the reference raised, its only line is the error and there are no records to look
            // for. Otherwise the read of a single product, which now runs the direct way, must
            // equal one of the two.
            QCOMPARE(reference.size(), 2);
            const auto one = await(repo.getProductByServerId(100));
            QVERIFY(one);
            QVERIFY(reference.contains(recordText(*one)));
        }
    }

    // The listing's count is kept between reads and follows every write: a save, a delete, a write
    // rolled back (counted inside its transaction, not kept), another connection's commit.
    void productCountFollowsWrites()
    {
        TempDb t;
        LocalProductRepository repo(*t);
        // Every product gets the same shape, with no category and not hidden, so each one counts
        // for the main menu until a later statement changes it.
        const auto save = [&](int id) {
            repo.saveProduct(product(QStringLiteral(R"({"id": %1, "name": "P%1", "storeId": "s1"})").arg(id).toUtf8().constData()));
        };
        const auto count = [&] { return repo.getProductCount(std::nullopt, std::nullopt, kStore); };
        save(501);
        save(502);
        // Asked twice with no write between, so that the second answer can come from the kept
        // count. The later checks then show that the kept figure gives way after each kind of
        // write.
        QCOMPARE(count(), 2);
        QCOMPARE(count(), 2);
        save(503);
        QCOMPARE(count(), 3);
        // The row stays and is only hidden, so the count falls from 3 to 2. The statement goes
        // past the repository, so the count cannot rely on the repository's own methods to learn
        // of a change.
        exec(*t, "UPDATE products SET hide_from_main_menu = 1 WHERE server_id = 503");
        QCOMPARE(count(), 2);
        exec(*t, "DELETE FROM products WHERE server_id = 502");
        QCOMPARE(count(), 1);
        {
            // Inside the transaction the new row counts, 1 + 1 = 2. After the rollback the answer
            // must be 1 again; a count kept from inside would still say 2.
            db::Transaction tx(t.db->connection());
            save(504);
            QCOMPARE(count(), 2);
            tx.rollback();
        }
        QCOMPARE(count(), 1);
        {
            // A second connection writes and is closed at the end of the block. The first
            // connection has written nothing itself, so it has to notice the change in the file.
            auto other = openIn(t.dir.path(), kStore);
            LocalProductRepository(*other).saveProduct(product(R"({"id": 505, "name": "Other", "storeId": "s1"})"));
        }
        QCOMPARE(count(), 2);
        QCOMPARE(repo.getProductCount(7, std::nullopt, kStore), 0);
    }

    // The listing's count (of the main menu or of a category) is answered from an index of the live rows:
    // no product row is read for it (over a large catalogue the rows' reads held the opening screen). The
    // listing's pages keep their indexes, and the store's whole read its own (and so its order).
    void storeReadsPlan_data()
    {
        // Category 0 stands for the main menu in this table. The test turns it into an absent
        // category for the count, passes it as 0 to the page read, and binds no category value for
        // it.
        QTest::addColumn<QString>("read");
        QTest::addColumn<qint64>("category");
        QTest::addColumn<QString>("index");
        QTest::newRow("count, main menu") << "count" << qint64(0) << "idx_products_live";
        QTest::newRow("count, a category") << "count" << qint64(7) << "idx_products_live";
        QTest::newRow("page, main menu") << "page" << qint64(0) << "idx_products_listing";
        QTest::newRow("page, a category") << "page" << qint64(7) << "idx_products_category";
        QTest::newRow("the whole store") << "all" << qint64(0) << "idx_products_store";
    }
    void storeReadsPlan()
    {
        QFETCH(QString, read);
        QFETCH(qint64, category);
        QFETCH(QString, index);
        TempDb t;
        LocalProductRepository repo(*t);
        // The statements the read runs, as SQLite prepares them.
        QStringList ran;
        // SQLite calls the lambda for each statement it starts. It must capture nothing to fit the
        // C function pointer, so the list is passed as the context pointer. sqlite3_sql gives the
        // text with its placeholders still in it, which is why the values are bound again below.
        sqlite3_trace_v2((*t).connection().handle(), SQLITE_TRACE_STMT, [](unsigned, void *to, void *stmt, void *) {
            static_cast<QStringList *>(to)->append(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(stmt))));
            return 0;
        }, &ran);
        const std::optional<qint64> inCategory = category ? std::optional<qint64>(category) : std::nullopt;
        if (read == "count")
            repo.getProductCount(inCategory, std::nullopt, kStore);
        else if (read == "page")
            await(repo.getProductsByCategory(category, 1, 60, std::nullopt, kStore));
        else
            await(repo.getAllProducts(kStore));
        // The trace is taken off before the plan is asked for and before the list dies; the
        // connection lives longer than the list and would otherwise write into it.
        sqlite3_trace_v2((*t).connection().handle(), 0, nullptr, nullptr);
        // Exactly one statement may read the products table. A second one would mean an extra
        // read, and the plan below would then describe only part of the work.
        const QStringList reads = ran.filter(QRegularExpression(QStringLiteral("FROM products WHERE")));
        QCOMPARE(reads.size(), 1);
        // The values follow the order of the placeholders: store, then category if there is one,
        // then limit and offset for a page. Page 1 of 60 gives a limit of 60 and an offset of 0. A
        // change in the order of the statement's parameters has to be followed here.
        std::vector<db::SqlValue> binds{kStore};
        if (category)
            binds.emplace_back(category);
        if (read == "page") {
            binds.emplace_back(qint64(60));
            binds.emplace_back(qint64(0));
        }
        QStringList plan;
        for (const db::ResultRow &r : (*t).connection().query(QStringLiteral("EXPLAIN QUERY PLAN ") + reads.first(), binds))
            plan << std::get<QString>(r.value(u"detail"));
        // The word boundary keeps a longer index name that merely starts the same from matching.
        // The pattern also matches a plan that says COVERING INDEX. The joined plan is shown when
        // the check fails.
        QVERIFY2(plan.join(u'|').contains(QRegularExpression(QStringLiteral("INDEX %1\\b").arg(index))), qPrintable(plan.join(u'|')));
    }

    // A page read gives each product the category of its own id: two stored, one not stored.
    void pageReadsEachProductsCategory()
    {
        TempDb t;
        LocalProductRepository repo(*t);
        // Products 401 and 404 share category 8, 402 has 7, and 403 names 9, which is not stored.
        // Handing out categories by position instead of by id would give at least one product the
        // wrong name.
        for (const auto &[id, category] : {std::pair{401, 8}, {402, 7}, {403, 9}, {404, 8}})
            repo.saveProduct(product(QStringLiteral(R"({"id": %1, "name": "P%1", "storeId": "s1", "productCategoryId": %2})")
                                         .arg(id)
                                         .arg(category)
                                         .toUtf8()
                                         .constData()));
        exec(*t, "INSERT INTO product_categories (server_id, name, store_id) VALUES (7, 'Drinks', 's1'), "
                 "(8, 'Snacks', 's1')");
        QStringList seen;
        // A dash marks a product without a category object, which keeps it apart from a category
        // whose name is empty. The list is sorted because only the pairing is tested here, not the
        // order of the page.
        for (const Product &p : await(repo.getProductsByServerIds({401, 402, 403, 404})))
            seen << QStringLiteral("%1:%2").arg(*p.id).arg(p.productCategory ? p.productCategory->name.value_or(QString())
                                                                             : QStringLiteral("-"));
        seen.sort();
        QCOMPARE(seen, (QStringList{"401:Snacks", "402:Drinks", "403:-", "404:Snacks"}));
    }

    // A single product's read says on the console what became of its category: none, loaded, not stored.
    void singleReadLogsItsCategory_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("line");
        QTest::newRow("none") << 0 << "ℹ️ [Category Load] Product 501 (P501) has no category (productCategoryId: 0)";
        QTest::newRow("loaded") << 7 << "✅ [Category Load] Loaded category 'Drinks' (ID: 7) for product 501";
        QTest::newRow("not stored") << 9 << "⚠️ [Category Load] Category with ID 9 not found in database for product 501 (P501)";
    }
    void singleReadLogsItsCategory()
    {
        QFETCH(int, category);
        QFETCH(QString, line);
        TempDb t;
        LocalProductRepository repo(*t);
        repo.saveProduct(product(QStringLiteral(R"({"id": 501, "name": "P501", "storeId": "s1", "productCategoryId": %1})")
                                     .arg(category)
                                     .toUtf8()
                                     .constData()));
        exec(*t, "INSERT INTO product_categories (server_id, name, store_id) VALUES (7, 'Drinks', 's1')");
        // A Qt message handler is a plain function, so the lambda cannot capture and needs a
        // static list. The list outlives each data row and must be emptied at the start of the
        // next.
        static QStringList printed;
        printed.clear();
        const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
            if (m.contains(QLatin1String("[Category Load]")))
                printed << m;
        });
        const auto one = await(repo.getProductByServerId(501));
        // The old handler is put back before the checks, so that a failing one is reported in the
        // usual way. Messages without the tag are dropped while the test's handler is in place.
        qInstallMessageHandler(before);
        QVERIFY(one);
        QCOMPARE(printed, QStringList{line});
    }

    // A page read of variants whose add-ons are only links (no stored list): each variant gets its own
    // links in link order, a link to a master row that is gone an "Unknown Addon"; the read keeps the
    // order the caller asked for.
    void pageReadsVariantAddonLinks()
    {
        TempDb t;
        LocalProductRepository repo(*t);
        repo.saveProduct(withVariantPrices(kFullProduct, kFullPrices));
        repo.saveProduct(product(R"({"id": 300, "name": "Coffee", "storeId": "s1", "haveVariant": true,
            "variants": [{"id": 301, "name": "Cup", "price": 10}, {"id": 302, "name": "Mug", "price": 12}]})"));
        AddonMasterDao masters(*t);
        masters.saveAddonFromApi(parse(R"({"id": 5, "name": "Sugar", "price": 2, "storeId": "s1"})"));
        masters.saveAddonFromApi(parse(R"({"id": 6, "name": "Honey", "price": 5, "storeId": "s1"})"));
        exec(*t, "UPDATE product_variants SET addons_json = NULL");
        exec(*t, "DELETE FROM product_addons WHERE variant_id IS NOT NULL");
        // Finds the local row id behind a server id, as links hold local ids for product and
        // variant. The table name is put into the text because SQL cannot bind a name; the id is
        // bound. The row must exist, since the result is not checked.
        const auto localOf = [&](const char *table, qint64 serverId) {
            return selectOne(*t, QStringLiteral("SELECT id FROM %1 WHERE server_id = ?").arg(QLatin1String(table)),
                             {serverId})->toInt(QStringLiteral("id"));
        };
        const auto link = [&](qint64 productId, qint64 variantId, qint64 addonId) {
            // The three ids are of two kinds: product and variant are local row ids, while
            // addon_id is the server id of the master add-on, here 5 or 6.
            exec(*t, "INSERT INTO product_addons (product_id, variant_id, addon_id) VALUES (?, ?, ?)",
                 {localOf("products", productId), localOf("product_variants", variantId), addonId});
        };
        // Honey, id 6, is linked before Sugar, id 5. The expected list starts with Honey, so a
        // read ordered by add-on id would fail.
        link(300, 302, 6);
        link(300, 302, 5);
        link(100, 202, 5);
        link(300, 301, 77); // no such master
        const QList<Product> page = await(repo.getProductsByServerIds({300, 100}));
        QCOMPARE(page.size(), 2);
        QHash<qint64, QStringList> names;
        // Names are gathered by variant id, so an add-on given to the wrong variant shows up.
        // Variant 201 has no link and must come out with an empty list.
        for (const Product &p : page)
            for (const Variants &v : p.variantsValue()) {
                QStringList list;
                for (const AddOn &a : v.addons.value_or(QList<AddOn>{}))
                    list << a.name.value_or(QString());
                names.insert(v.id.value_or(0), list);
            }
        QCOMPARE(names.value(302), (QStringList{QStringLiteral("Honey"), QStringLiteral("Sugar")}));
        QCOMPARE(names.value(202), QStringList{QStringLiteral("Sugar")});
        QCOMPARE(names.value(201), QStringList{});
        QCOMPARE(names.value(301), QStringList{QStringLiteral("Unknown Addon")});
    }

    // Saving the same product again keeps its local id, so images and links stay attached.
    void resaveKeepsLocalIds()
    {
        TempDb t;
        LocalProductRepository repo(*t);
        repo.saveProduct(withVariantPrices(kFullProduct, kFullPrices));
        // The local ids are what images and links point to. Were a row deleted and inserted again
        // on a later save, it could get a new id and its children would point nowhere.
        const qint64 localId = selectOne(*t, "SELECT id FROM products WHERE server_id = 100")->toInt("id");
        const qint64 variantId = selectOne(*t, "SELECT id FROM product_variants WHERE server_id = 202")->toInt("id");
        repo.saveProductsBatch({withVariantPrices(kFullProduct, kFullPrices)});
        // The third copy carries a name and nothing else. Missing lists mean "not said", so the
        // images, links and variants from the earlier saves must stay.
        repo.saveProductsBatch({product(R"({"id": 100, "name": "Tea 2", "storeId": "s1"})")});
        QCOMPARE(selectOne(*t, "SELECT id FROM products WHERE server_id = 100")->toInt("id"), localId);
        QCOMPARE(selectOne(*t, "SELECT id FROM product_variants WHERE server_id = 202")->toInt("id"), variantId);
        // A page without images or add-ons leaves them as they were, still on the same local id.
        QCOMPARE(count(*t, "SELECT COUNT(*) AS c FROM product_images WHERE product_id = ?", {localId}), 2);
        // The two links are Sugar on the product itself and Honey on variant 202; both name the
        // same product row.
        QCOMPARE(count(*t, "SELECT COUNT(*) AS c FROM product_addons WHERE product_id = ?", {localId}), 2);
        QCOMPARE(count(*t, "SELECT COUNT(*) AS c FROM products"), 1);
    }

    // A page written back from the server never overwrites an offline edit waiting to be pushed.
    void writeBackKeepsPendingEdit()
    {
        TempDb t;
        LocalProductRepository repo(*t);
        repo.saveProduct(product(R"({"id": 100, "name": "Local edit", "storeId": "s1"})"));
        // Marks the row as an edit still to be sent. The batch save used next is the way a page
        // from the server is written, and it must step over a pending row: the name and the mark
        // both stay.
        repo.updateProductSyncStatus(100);
        repo.saveProductsBatch({product(R"({"id": 100, "name": "Server copy", "storeId": "s1"})")});
        auto row = selectOne(*t, "SELECT name, sync_status FROM products WHERE server_id = 100");
        QCOMPARE(row->toText("name"), QStringLiteral("Local edit"));
        QCOMPARE(row->toText("sync_status"), QStringLiteral("pending"));
    }

    // A category embedded in a product fills no values it lacks into the stored full row.
    void embeddedCategoryKeepsFullRow()
    {
        TempDb t;
        LocalCategoryRepository categories(*t);
        categories.saveCategoriesBatch({ProductCategory::fromJson(parse(
            R"({"id": 7, "name": "Drinks", "storeId": "s1", "sortOrder": 3, "productCount": 12,
                "additionalPriceCategories": ["2"]})"))});
        const qint64 localId = selectOne(*t, "SELECT id FROM product_categories WHERE server_id = 7")->toInt("id");
        // The embedded category brings only an id and a new name. The name is taken over, while
        // store, sort order 3, product count 12 and the price categories come from the earlier
        // full record and must not be blanked.
        LocalProductRepository(*t).saveProductsBatch(
            {product(R"({"id": 100, "name": "Tea", "storeId": "s1", "productCategory": {"id": 7, "name": "Drinks!"}})")});
        auto row = selectOne(*t, "SELECT * FROM product_categories WHERE server_id = 7");
        QCOMPARE(row->toInt("id"), localId);
        QCOMPARE(row->toText("name"), QStringLiteral("Drinks!"));
        QCOMPARE(row->toText("store_id"), QStringLiteral("s1"));
        QCOMPARE(row->toInt("sort_order"), 3);
        QCOMPARE(row->toInt("product_count"), 12);
        QCOMPARE(row->toText("additional_price_categories"), QStringLiteral("[\"2\"]"));
    }

    void variantSoftDeletedThenRevived()
    {
        TempDb t;
        LocalProductRepository repo(*t);
        repo.saveProduct(withVariantPrices(kFullProduct, kFullPrices));
        // Saved again without the large variant: it stays, marked deleted, and is not for sale.
        repo.saveProduct(product(R"({"id": 100, "name": "Tea", "storeId": "s1",
            "variants": [{"id": 201, "name": "Small", "price": 15}]})"));
        // The variant is missing from a list that was sent, which counts as a removal. That
        // differs from a product sent with no variant list at all, which leaves its variants
        // alone.
        QVERIFY(!selectOne(*t, "SELECT deleted_at FROM product_variants WHERE server_id = 202")->isNull("deleted_at"));
        // The repository returns live variants only, so it gives one. The access object lists
        // both, including the row marked as deleted.
        QCOMPARE(await(repo.getProductByServerId(100))->variantsValue().size(), 1);
        QCOMPARE(VariantDao(*t).getVariantsByProductId(100).size(), 2);
        // Sent again: the same row is live again.
        const qint64 localId = selectOne(*t, "SELECT id FROM product_variants WHERE server_id = 202")->toInt("id");
        repo.saveProductsBatch({withVariantPrices(kFullProduct, kFullPrices)});
        auto row = selectOne(*t, "SELECT id, deleted_at FROM product_variants WHERE server_id = 202");
        QVERIFY(row->isNull("deleted_at"));
        QCOMPARE(row->toInt("id"), localId);
        QCOMPARE(await(repo.getProductByServerId(100))->variantsValue().size(), 2);
    }

    // Every variant's prices are replaced; a variant without an id is skipped alone; a bad price
    // text counts as no prices and never aborts the save.
    void variantPricesEveryVariant()
    {
        TempDb t;
        LocalProductRepository repo(*t);
        // Texts go by position: the 99 lands on the variant without an id and is dropped with it,
        // and the broken text lands on 203. Variant 204 comes after both and must still get its
        // 40, so neither case may end the loop early.
        repo.saveProduct(withVariantPrices(R"({"id": 100, "name": "Tea", "storeId": "s1", "additionalPrice": "{}",
            "variants": [{"id": 201, "name": "A"}, {"name": "no id"}, {"id": 203, "name": "C"}, {"id": 204, "name": "D"}]})",
                                           {R"({"3": 10, "4": 11})", R"({"3": 99})", "not json", R"({"3": 40})"}));
        PriceCategoryPricesDao prices(*t);
        QCOMPARE(prices.getVariantPriceForCategory(3, 201)->price, 10.0);
        QCOMPARE(prices.getVariantPriceForCategory(3, 204)->price, 40.0);
        // The broken text is not stored as it came but as an empty map, so later readers find
        // valid JSON.
        QCOMPARE(selectOne(*t, "SELECT additional_price FROM product_variants WHERE server_id = 203")->toText(
                     "additional_price"),
                 QStringLiteral("{}"));
        // Category 4 dropped from variant 201's map: its old row goes.
        repo.saveProduct(withVariantPrices(R"({"id": 100, "name": "Tea", "storeId": "s1",
            "variants": [{"id": 201, "name": "A"}]})",
                                           {R"({"3": 12})"}));
        QCOMPARE(prices.getVariantPriceForCategory(3, 201)->price, 12.0);
        QVERIFY(!prices.getVariantPriceForCategory(4, 201));
    }

    // Saving a product never resets the real stock of its add-ons from the embedded copies.
    void productSaveKeepsAddonStock()
    {
        TempDb t;
        AddonMasterDao masters(*t);
        // The master row is the one that holds the real stock: 7 on hand and 9 as the stock
        // quantity. The copy inside the product names only id, name and price.
        masters.saveAddonFromApi(parse(R"({"id": 5, "name": "Sugar", "price": 2, "storeId": "s1",
            "wantToManageStock": true, "stockQty": 9, "currentStockCount": 7, "minQty": 1})"));
        LocalProductRepository(*t).saveProduct(product(R"({"id": 100, "name": "Tea", "storeId": "s1",
            "addons": [{"id": 5, "name": "Sugar cube", "price": 3}]})"));
        auto a = masters.getAddonByServerId(5);
        // Name and price follow the embedded copy, 2 becoming 3. Stock, the managed flag and the
        // minimum quantity are not in that copy and must not fall back to defaults.
        QCOMPARE(a->name, QStringLiteral("Sugar cube"));
        QCOMPARE(a->price, 3.0);
        QCOMPARE(a->currentStockCount.value(), 7.0);
        QCOMPARE(a->stockQty.value(), 9.0);
        QVERIFY(a->wantToManageStock);
        QCOMPARE(a->minQty, 1);
    }

    void searchAndPagesLeaveDeletedOut()
    {
        TempDb t;
        LocalProductRepository repo(*t);
        repo.saveProductsBatch({product(R"({"id": 1, "name": "Xabcx", "storeId": "s1"})"),
                                product(R"({"id": 2, "name": "Plain", "barcode": "12ABC9", "storeId": "s1"})"),
                                product(R"({"id": 3, "name": "abc gone", "storeId": "s1"})"),
                                product(R"({"id": 4, "name": "abc hidden", "storeId": "s1", "hideFromMainMenu": true})")});
        repo.softDeleteProductByServerId(3);
        // The search finds product 1 by name, 2 by its barcode 12ABC9 and 4 by name although it is
        // hidden, in any case of letters. Product 3 is deleted and left out, so the answer is 3.
        // The listing leaves out the hidden one too and gives 2.
        QCOMPARE(await(repo.searchProducts(std::nullopt, QStringLiteral("ABC"), kStore)).size(), 3);
        QCOMPARE(await(repo.getProductsByCategory(0, 1, 60, std::nullopt, kStore)).size(), 2);
        QCOMPARE(repo.getProductCount(std::nullopt, std::nullopt, kStore), 2);
        QVERIFY(await(repo.getProductByServerId(3))); // look-ups still find it
    }

    void deleteRemovesChildrenOnly()
    {
        TempDb t;
        LocalProductRepository repo(*t);
        repo.saveProduct(withVariantPrices(kFullProduct, kFullPrices));
        // The second product has one image and one price of its own. After the delete of 100
        // exactly these must remain, so a delete that is not limited to the product's own rows
        // fails.
        repo.saveProduct(product(R"({"id": 101, "name": "Coffee", "storeId": "s1", "gallery": [{"imageUrl": "c"}],
            "additionalPrice": {"3": 1}})"));
        repo.deleteProductByServerId(100);
        QCOMPARE(count(*t, "SELECT COUNT(*) AS c FROM product_variants"), 0);
        QCOMPARE(count(*t, "SELECT COUNT(*) AS c FROM product_addons"), 0);
        QCOMPARE(count(*t, "SELECT COUNT(*) AS c FROM product_images"), 1);
        QCOMPARE(count(*t, "SELECT COUNT(*) AS c FROM price_category_prices"), 1);
        QCOMPARE(count(*t, "SELECT COUNT(*) AS c FROM products"), 1);
    }

    void addonStockMoves_data()
    {
        QTest::addColumn<QString>("stored"); // current_stock_count / stock_qty columns of the add-on
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("revert");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("action");
        // Stock 2 less 5 stops at 0 and does not go to -3. The move is still logged as a
        // deduction.
        QTest::newRow("deduct below zero") << "\"currentStockCount\": 2" << R"({"id": 5, "selectedQuantity": 5})"
                                           << false << 0.0 << "deduct";
        // With nothing on hand there is nothing to take off; the stock stays at 0 and the entry is
        // logged as "update", not as "deduct".
        QTest::newRow("nothing left") << "\"currentStockCount\": 0" << R"({"id": 5, "selectedQuantity": 1})" << false
                                      << 0.0 << "update";
        // A revert adds the quantity back: 3 + 2 = 5.
        QTest::newRow("revert") << "\"currentStockCount\": 3" << R"({"id": 5, "selectedQuantity": 2})" << true << 5.0
                                << "add";
        // No current count is stored, so the move starts from the stock quantity of 4. The entry
        // names no quantity either, which counts as 1, and the result is 3.
        QTest::newRow("stock quantity fallback, one by default") << "\"stockQty\": 4" << R"({"id": 5})" << false << 3.0
                                                                 << "deduct";
    }
    void addonStockMoves()
    {
        QFETCH(QString, stored);
        QFETCH(QString, entry);
        QFETCH(bool, revert);
        QFETCH(double, expected);
        QFETCH(QString, action);
        TempDb t;
        LocalProductRepository repo(*t);
        // The product is saved first, with a bare copy of add-on 5. The full add-on is saved after
        // it, with the stock columns of the data row pasted into its JSON, so that the test starts
        // from exactly those figures.
        repo.saveProduct(product(R"({"id": 100, "name": "Tea", "storeId": "s1", "addons": [{"id": 5}]})"));
        AddonMasterDao(*t).saveAddonFromApi(Json::parse(
            ("{\"id\": 5, \"name\": \"Sugar\", \"storeId\": \"s1\", \"wantToManageStock\": true, " + stored + "}")
                .toStdString()));
        QStringList logged;
        // The hook is static and refers to the local list, so it is cleared right after the call;
        // a later stock change would otherwise write into a list that no longer exists. Its text
        // starts with action, item id and type, which the last check reads.
        LocalProductRepository::hooks().logStockChange = [&](const QString &a, const QString &id, const QString &,
                                                             const QString &type, const QString &, double n, double p,
                                                             double c, const std::optional<QString> &) {
            logged << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(a, id, type).arg(n).arg(p).arg(c);
        };
        repo.updateAddonStockUnified({Json::parse(entry.toStdString())}, 100, QStringLiteral("o1"),
                                     QStringLiteral("create_order"), std::nullopt, revert);
        LocalProductRepository::hooks().logStockChange = nullptr;
        QCOMPARE(AddonMasterDao(*t).getAddonByServerId(5)->currentStockCount.value(), expected);
        QCOMPARE(logged.size(), 1);
        QVERIFY2(logged[0].startsWith(action + " 5 addon"), qPrintable(logged[0]));
    }

    void stockBatchIsAtomic()
    {
        TempDb t;
        LocalProductRepository repo(*t);
        repo.saveProduct(withVariantPrices(kFullProduct, kFullPrices));
        // The batch mixes a variant, a product and an entry that names neither. The last one has
        // no row to change and must not keep the other two from being stored, which gives 9 and 8.
        repo.updateStockBatch({{100, 201, 9.0}, {100, std::nullopt, 8.0}, {std::nullopt, std::nullopt, 1.0}});
        QCOMPARE(selectOne(*t, "SELECT current_stock_count AS c FROM product_variants WHERE server_id = 201")->toDouble("c"), 9.0);
        QCOMPARE(selectOne(*t, "SELECT current_stock_count AS c FROM products WHERE server_id = 100")->toDouble("c"), 8.0);
    }

    // Stock, favourite and out-of-stock writes name their product on the catalogue's change feed (a
    // variant's write names the variant's product); a write that changes no row names none.
    void stockAndMarkWritesAnnounced_data()
    {
        using Write = std::function<void(AppDatabase &)>;
        QTest::addColumn<Write>("write");
        QTest::addColumn<QList<qint64>>("announced");
        // Product 100 is expected for the variant writes as well, since listeners are told product
        // ids and never variant ids.
        const QList<qint64> tea{100}, none;
        QTest::newRow("favourite") << Write([](AppDatabase &db) { ProductDao(db).updateProductFavorite(100, true); }) << tea;
        QTest::newRow("out of stock") << Write([](AppDatabase &db) { ProductDao(db).updateProductStockStatus(100, true); }) << tea;
        QTest::newRow("product stock") << Write([](AppDatabase &db) { ProductDao(db).updateProductStock(100, 3); }) << tea;
        QTest::newRow("variant stock") << Write([](AppDatabase &db) { VariantDao(db).updateVariantStock(201, 3); }) << tea;
        QTest::newRow("variant count") << Write([](AppDatabase &db) { VariantDao(db).setVariantStockCount(201, 3); }) << tea;
        // Two writes touch the same product, one through its variant 201. The batch must announce
        // 100 once, not twice.
        QTest::newRow("batch once") << Write([](AppDatabase &db) {
            LocalProductRepository(db).updateStockBatch({{100, 201, 9.0}, {100, std::nullopt, 8.0}});
        }) << tea;
        QTest::newRow("unknown product") << Write([](AppDatabase &db) { ProductDao(db).updateProductFavorite(999, true); }) << none;
        QTest::newRow("unknown variant") << Write([](AppDatabase &db) { VariantDao(db).setVariantStockCount(999, 1); }) << none;
    }
    void stockAndMarkWritesAnnounced()
    {
        QFETCH(std::function<void(AppDatabase &)>, write);
        QFETCH(QList<qint64>, announced);
        TempDb t;
        LocalProductRepository(*t).saveProduct(withVariantPrices(kFullProduct, kFullPrices));
        QList<qint64> heard;
        // The slot adds ids to a local list, so it is disconnected as soon as the write is done.
        // The signal comes from an object shared by the whole program. The product is saved before
        // the connection is made, and that save is not heard.
        const QMetaObject::Connection c = connect(&CatalogueChanges::instance(), &CatalogueChanges::changed, this,
                                                  [&](const QList<qint64> &ids) { heard += ids; });
        write(*t);
        disconnect(c);
        QCOMPARE(heard, announced);
    }
};

// These tests run the full replace, syncProducts, over prepared store files. They check what it
// renews, what it must leave alone, and what remains when it fails or another write comes between
// its steps.
class ReplaceTest : public QObject
{
    Q_OBJECT
private slots:
    // The full replace renews the catalogue; the queue, orders, stock history, batches, the cart
    // settings and HSN codes survive.
    void catalogueOnlyReplace()
    {
        TempDb t;
        LocalProductRepository repo(*t);
        // The stored product has tags, and the incoming copy of product 1 has none. The later
        // check shows that the replace keeps them on the row, where a delete and a fresh insert
        // would lose them.
        repo.saveProduct(product(R"({"id": 1, "name": "Old", "storeId": "s1", "tags": "a, b"})"));
        PendingSyncOperationsDao(*t).enqueue(Columns().set("type", "update").set("entity_type", "product"));
        LocalOrderRepository(*t).saveOrder(mirror::OrderModel::fromJson(parse(R"({"id": 9, "orderProducts": [{"productId": 1}]})")));
        StockHistoryDao(*t).insertStockHistory(Columns()
                                                   .set("item_type", "product")
                                                   .set("item_id", "1")
                                                   .set("item_name", "Old")
                                                   .set("action_type", "deduct")
                                                   .set("quantity_changed", -1.0)
                                                   .set("previous_stock", 2.0)
                                                   .set("new_stock", 1.0)
                                                   .set("source", "create_order")
                                                   .set("timestamp", nowEpochSeconds()));
        CartSettingsDao(*t).ensureRow();
        HsnCodesDao(*t).saveFromApi({parse(R"({"hsnCode": "0401"})")});
        GstRatesDao(*t).saveFromApi({parse(R"({"id": 3, "gst_value": "12"})")});
        // The hook reports that the catalogue was renewed. It refers to a local flag and is
        // therefore cleared right after the replace.
        bool replaced = false;
        LocalProductRepository::hooks().catalogueReplaced = [&] { replaced = true; };

        QList<Product> incoming;
        for (int i = 1; i <= 600; ++i)
            incoming << product(QStringLiteral(R"({"id": %1, "name": "P%1", "storeId": "s1"})").arg(i).toUtf8().constData());
        await(repo.syncProducts(incoming, kStore));
        LocalProductRepository::hooks().catalogueReplaced = nullptr;

        QVERIFY(replaced);
        QCOMPARE(count(*t, "SELECT COUNT(*) AS c FROM products"), 600);
        QCOMPARE(count(*t, "SELECT COUNT(*) AS c FROM product_categories"), 0);
        QCOMPARE(await(repo.getProductByServerId(1))->tagsString.value(), QStringLiteral("a,b")); // local tags kept
        QCOMPARE(PendingSyncOperationsDao(*t).getPendingCount(), 1);
        QVERIFY(LocalOrderRepository(*t).getOrderByServerId(9));
        QCOMPARE(count(*t, "SELECT COUNT(*) AS c FROM stock_history"), 1);
        QVERIFY(CartSettingsDao(*t).getSettings());
        QCOMPARE(HsnCodesDao(*t).searchLocalCount(QString()), 1);
        QCOMPARE(GstRatesDao(*t).getAll().front().gstValue, 12.0);
    }

    // A sale written while a full pull read its pages outlives the replace, which writes those older pages
    // (the local stock was put back up, marked synced); a figure written before the pull began, or a
    // replace outside a pull, takes the pages' figures.
    void stockWrittenDuringThePullOutlivesTheReplace()
    {
        TempDb t;
        LocalProductRepository repo(*t);
        const auto catalogue = [](int bread, int jam, int tea) {
            return QList<Product>{
                product(QStringLiteral(R"({"id": 71, "name": "Bread", "storeId": "s1", "wantToManageStock": true, "currentStockCount": %1})")
                            .arg(bread).toUtf8().constData()),
                product(QStringLiteral(R"({"id": 72, "name": "Jam", "storeId": "s1", "haveVariant": true, "isProductWiseStock": false,
                    "variants": [{"id": 801, "name": "Small", "wantToManageStock": true, "currentStockCount": %1}]})")
                            .arg(jam).toUtf8().constData()),
                product(QStringLiteral(R"({"id": 73, "name": "Tea", "storeId": "s1", "wantToManageStock": true, "currentStockCount": %1})")
                            .arg(tea).toUtf8().constData())};
        };
        // A missing figure reads as -1, so it cannot pass for a stock of zero. The product itself
        // must exist.
        const auto stockOf = [&](qint64 id) { return await(repo.getProductByServerId(id))->currentStockCount.value_or(-1); };
        const auto variantStock = [&] { return VariantDao(*t).getVariantByServerId(801)->currentStockCount.value_or(-1); };
        await(repo.syncProducts(catalogue(82, 5, 40), kStore));
        repo.updateStockBatch({{73, std::nullopt, 39.0}}); // before the pull: its pages carry it
        // From here on local stock writes are noted until the next replace ends. The figure of 39
        // for product 73 was written just before and is therefore not noted, which is why the
        // page's 38 wins over it.
        localstock::open(); // the pull reads its pages ...
        repo.updateStockBatch({{71, std::nullopt, 81.0}, {72, 801, 4.0}}); // ... a sale meanwhile
        await(repo.syncProducts(catalogue(82, 5, 38), kStore)); // pages read before the sale
        // The pages say 82 and 5, but the sales brought the stock to 81 and 4 after the notes were
        // opened. Those two figures stay, for a product and for a variant, while product 73 takes
        // its page's figure.
        QCOMPARE(stockOf(71), 81.0);
        QCOMPARE(variantStock(), 4.0);
        QCOMPARE(stockOf(73), 38.0); // another counter's sale, on the server's page
        // The replace has ended the noting itself. If it stayed open, the 81 would also hold back
        // the later replace, which must bring 80 and 3.
        QVERIFY(!localstock::isOpen());
        await(repo.syncProducts(catalogue(80, 3, 38), kStore)); // a later replace: the server's figures
        QCOMPARE(stockOf(71), 80.0);
        QCOMPARE(variantStock(), 3.0);
    }

    // Each variant's stored values through the replace's writes (new rows, then stored rows written again):
    // its own unit detail's text among variants that share or differ in units, "{}" for no prices, NULL for
    // a value the record lacks.
    void replaceStoresEachVariantsValues()
    {
        TempDb t;
        LocalProductRepository repo(*t);
        const char *kg = R"({"id": "3", "unit_name": "KG", "unit": 1, "category": "weight"})";
        const char *gm = R"({"id": "4", "unit_name": "gm", "unit": 0.001, "base_unit_id": "3", "category": "weight"})";
        // Variants 11 and 13 share the KG unit, 12 has gm, and 14 has none. A unit text carried
        // over from the variant before would show up on 12 or 14.
        const QByteArray text =
            QStringLiteral(R"({"id": 1, "name": "Rice", "storeId": "s1", "haveVariant": true, "isProductWiseStock": false,
                "variants": [{"id": 11, "name": "Big", "price": 50, "wantToManageStock": true, "unitDetails": %1,
                              "additionalPrice": "{\"7\": 45}"},
                             {"id": 12, "name": "Small", "unitDetails": %2},
                             {"id": 13, "name": "Loose", "price": 2.5, "unitDetails": %1, "additionalPrice": "{}"},
                             {"id": 14, "name": "Plain", "mrp": 9}]})")
                .arg(QLatin1String(kg), QLatin1String(gm))
                .toUtf8();
        // The expected text is made by reading and writing the unit through its own model, so the
        // test compares content and does not depend on how the literal above is spaced.
        const auto unitText = [](const char *u) { return json::dumpText(UnitModel::fromJson(parse(u)).toJson()); };
        // The cells are server id, unit, price map, price, MRP and managed flag. Variant 11 has a
        // price of 50 and no MRP, and its MRP is stored as 50; variant 14 has an MRP of 9 and no
        // price, and its price stays NULL. The default goes one way only.
        const QStringList expected{
            "11|" + unitText(kg) + "|{\"7\":45}|50|50|1",
            "12|" + unitText(gm) + "|{}|NULL|NULL|0",
            "13|" + unitText(kg) + "|{}|2.5|2.5|0",
            "14|NULL|{}|NULL|9|0",
        };
        // The first pass inserts the rows and the second writes the same record over them. Both
        // must leave the same cells.
        for (int pass = 0; pass < 2; ++pass) {
            await(repo.syncProducts({product(text.constData())}, kStore));
            QStringList rows;
            for (const auto &r : select(*t, "SELECT server_id, unit_model_json, additional_price, price, mrp, "
                                            "want_to_manage_stock FROM product_variants ORDER BY server_id")) {
                QStringList cells;
                for (const char *c : {"server_id", "unit_model_json", "additional_price", "price", "mrp",
                                      "want_to_manage_stock"})
                    cells << (r.isNull(c) ? QStringLiteral("NULL") : r.value(c).toString());
                rows << cells.join(QLatin1Char('|'));
            }
            QCOMPARE(rows, expected);
        }
    }

    // A replace over a stored catalogue rewrites each written record's prices, variant links and the
    // removal marks of its variants, and only those: a pending variant keeps its row and prices, a
    // product listed without variants keeps its variants, a variant the server no longer lists is marked
    // removed, and records of other slices are untouched.
    void replaceRewritesChildRows()
    {
        TempDb t;
        LocalProductRepository repo(*t);
        // Joins each row's cells with bars. A NULL gives an empty cell, so "100||3|25" is a price
        // of product 100 itself, while "100|201|3|18" is one of its variant 201.
        const auto rows = [&](const char *sql) {
            QStringList out;
            for (const auto &r : select(*t, QString::fromLatin1(sql))) {
                QStringList row;
                for (int i = 0; i < r.raw.size(); ++i)
                    row << r.value(r.raw.name(i)).toString();
                out << row.join(QLatin1Char('|'));
            }
            return out;
        };
        QList<Product> first{withVariantPrices(kFullProduct, kFullPrices),
                             withVariantPrices(R"({"id": 101, "name": "Milk", "storeId": "s1", "haveVariant": true,
                                 "variants": [{"id": 301, "name": "1 L", "price": 60}]})", {R"({"3": 58})"}),
                             withVariantPrices(R"({"id": 102, "name": "Rice", "storeId": "s1", "haveVariant": true,
                                 "variants": [{"id": 401, "name": "1 kg"}, {"id": 402, "name": "5 kg"}]})", {R"({"3": 70})"}),
                             product(R"({"id": 103, "name": "Salt", "storeId": "s1", "additionalPrice": {"3": 9}})")};
        // Enough products that the records fall into several slices.
        for (int i = 1; i <= 400; ++i)
            first << product(QStringLiteral(R"({"id": %1, "name": "P%1", "storeId": "s1", "additionalPrice": {"3": %1}})")
                                 .arg(1000 + i).toUtf8().constData());
        await(repo.syncProducts(first, kStore));
        QCOMPARE(rows("SELECT product_server_id, variant_server_id, price_category_id, price FROM price_category_prices "
                      "WHERE product_server_id < 1000 ORDER BY product_server_id, variant_server_id"),
                 QStringList({"100||3|25", "100|201|3|18", "100|202|3|35", "101|301|3|58", "102|401|3|70", "103||3|9"}));
        QCOMPARE(count(*t, "SELECT COUNT(*) AS c FROM price_category_prices WHERE product_server_id > 1000"), 400);
        QCOMPARE(rows("SELECT v.server_id, a.addon_id FROM product_addons a JOIN product_variants v ON v.id = a.variant_id"),
                 QStringList({"202|6"}));
        // Makes variant 201 an edit that still has to be sent. Its name and its price of 18 must
        // outlive the next replace, which brings the name Small and a price of 1.
        exec(*t, "UPDATE product_variants SET sync_status = 'pending', name = 'Small (edited)' WHERE server_id = 201");

        QList<Product> second{withVariantPrices(R"({"id": 100, "name": "Tea", "storeId": "s1", "haveVariant": true,
                                  "additionalPrice": {"4": 12},
                                  "variants": [{"id": 201, "name": "Small"}, {"id": 202, "name": "Large"},
                                               {"id": 203, "name": "Jumbo"}]})",
                                                {R"({"3": 1})", R"({"3": 40})", R"({"4": 50})"}),
                              product(R"({"id": 101, "name": "Milk", "storeId": "s1", "haveVariant": true})"),
                              product(R"({"id": 102, "name": "Rice", "storeId": "s1", "haveVariant": true,
                                  "variants": [{"id": 401, "name": "1 kg"}]})"),
                              // A record silent on prices keeps the stored ones (they were cleared and not rewritten).
                              product(R"({"id": 103, "name": "Salt", "storeId": "s1"})")};
        for (int i = 1; i <= 400; ++i)
            second << product(QStringLiteral(R"({"id": %1, "name": "P%1", "storeId": "s1", "additionalPrice": {"3": %2}})")
                                  .arg(1000 + i).arg(i % 2 ? i : 2 * i).toUtf8().constData());
        await(repo.syncProducts(second, kStore));
        // Product 100 swaps its price for category 4. Pending 201 keeps 18, 202 takes 40, and 203
        // is new with 50. Product 101 came without variants, so 301 keeps 58. 401 and 103 came
        // without prices and keep 70 and 9.
        QCOMPARE(rows("SELECT product_server_id, variant_server_id, price_category_id, price FROM price_category_prices "
                      "WHERE product_server_id < 1000 ORDER BY product_server_id, variant_server_id, price_category_id"),
                 QStringList({"100||4|12", "100|201|3|18", "100|202|3|40", "100|203|4|50", "101|301|3|58",
                              "102|401|3|70", "103||3|9"}));
        QCOMPARE(count(*t, "SELECT COUNT(*) AS c FROM price_category_prices WHERE product_server_id > 1000 AND "
                           "price = CASE WHEN product_server_id % 2 = 1 THEN product_server_id - 1000 ELSE "
                           "2 * (product_server_id - 1000) END"), 400);
        // Only 402 is marked removed: its product listed variants and left it out. 301 is live,
        // because product 101 listed none at all.
        QCOMPARE(rows("SELECT server_id, name, deleted_at IS NOT NULL, sync_status FROM product_variants ORDER BY server_id"),
                 QStringList({"201|Small (edited)|0|pending", "202|Large|0|synced", "203|Jumbo|0|synced",
                              "301|1 L|0|synced", "401|1 kg|0|synced", "402|5 kg|1|synced"}));
        // The one link was Honey on variant 202. The second copy of that variant has no add-ons,
        // so the link is gone.
        QCOMPARE(count(*t, "SELECT COUNT(*) AS c FROM product_addons WHERE variant_id IS NOT NULL"), 0);
        QCOMPARE(count(*t, "SELECT COUNT(*) AS c FROM products"), 404);
    }

    // A replace into an empty store leaves the rows the same replace leaves over a stored catalogue: the
    // pulled list holds a product twice (in two slices, the second copy with fewer variants, other
    // prices and no images), and the stored one a product the server no longer has and older children.
    void replaceIntoEmptyStoreMatchesReplaceOverStored()
    {
        QList<Product> pulled{withVariantPrices(kFullProduct, kFullPrices),
                              withVariantPrices(R"({"id": 101, "name": "Milk", "storeId": "s1", "haveVariant": true,
                                  "gallery": [{"imageUrl": "m1"}], "additionalPrice": {"3": 7},
                                  "variants": [{"id": 301, "name": "1 L"}, {"id": 302, "name": "2 L"}]})",
                                                {R"({"3": 58})", R"({"3": 99})"})};
        for (int i = 1; i <= 400; ++i)
            pulled << product(QStringLiteral(R"({"id": %1, "name": "P%1", "storeId": "s1", "additionalPrice": {"3": %1}})")
                                  .arg(1000 + i).toUtf8().constData());
        // The second copy of product 101 comes after the 400 fillers, so it falls into a later
        // slice than the first one. It has to be treated as an update of a row this same replace
        // has just written, even in a store that began empty.
        pulled << withVariantPrices(R"({"id": 101, "name": "Milk again", "storeId": "s1", "haveVariant": true,
                                        "additionalPrice": {"4": 8}, "variants": [{"id": 301, "name": "1 L"}]})",
                                    {R"({"3": 60})"});
        const auto catalogue = [](AppDatabase &db) {
            QStringList out;
            // Rows are compared by server id wherever a table holds local ids, because two files
            // can number the same rows differently. Each statement fixes its order, and the "--"
            // after each list keeps a row missing from one table from lining up with the next.
            for (const char *sql :
                 {"SELECT server_id, name, tags_json, deleted_at IS NOT NULL FROM products ORDER BY server_id",
                  "SELECT server_id, product_id, name, deleted_at IS NOT NULL, additional_price FROM product_variants "
                  "ORDER BY server_id",
                  "SELECT product_server_id, variant_server_id, price_category_id, price FROM price_category_prices "
                  "ORDER BY 1, 2, 3",
                  "SELECT p.server_id, i.image_url, i.display_order FROM product_images i JOIN products p ON "
                  "p.id = i.product_id ORDER BY 1, 3",
                  "SELECT p.server_id, v.server_id, a.addon_id FROM product_addons a JOIN products p ON p.id = "
                  "a.product_id LEFT JOIN product_variants v ON v.id = a.variant_id ORDER BY 1, 2, 3"}) {
                for (const auto &r : select(db, QString::fromLatin1(sql))) {
                    QStringList row;
                    for (int i = 0; i < r.raw.size(); ++i)
                        row << r.value(r.raw.name(i)).toString();
                    out << row.join(QLatin1Char('|'));
                }
                out << QStringLiteral("--");
            }
            return out;
        };
        TempDb empty;
        await(LocalProductRepository(*empty).syncProducts(pulled, kStore));
        TempDb stored;
        LocalProductRepository repo(*stored);
        // The older milk has another name, image, price category and an add-on link; product 900
        // is not in the pulled list at all. A leftover of any of these would make the two stores
        // differ.
        repo.saveProduct(withVariantPrices(R"({"id": 101, "name": "Old milk", "storeId": "s1", "haveVariant": true,
                             "gallery": [{"imageUrl": "old"}], "additionalPrice": {"5": 1},
                             "variants": [{"id": 301, "name": "Old 1 L", "addons": [{"id": 6, "name": "Honey",
                             "storeId": "s1"}]}]})",
                                           {R"({"5": 2})"}));
        repo.saveProduct(withVariantPrices(R"({"id": 900, "name": "Gone", "storeId": "s1", "gallery": [{"imageUrl": "g"}],
                             "variants": [{"id": 901, "name": "Gone too"}]})",
                                           {R"({"3": 4})"}));
        await(repo.syncProducts(pulled, kStore));
        const QStringList fromEmpty = catalogue(*empty);
        QCOMPARE(fromEmpty, catalogue(*stored));
        // The first copy listed variant 302 and the second did not, so it is kept with its price
        // text and marked removed. The product's own price is that of the second copy, 8 for
        // category 4, and the first copy's 7 is gone.
        QVERIFY(fromEmpty.contains(QStringLiteral("302|101|2 L|1|{\"3\":99}")));
        QVERIFY(fromEmpty.contains(QStringLiteral("101||4|8")));
        QVERIFY(!fromEmpty.contains(QStringLiteral("101||3|7")));
    }

    // Offline-created rows, pending edits and queued deletes outlive a replace; the next temporary id
    // is below every id the tables and the queue name.
    void replaceKeepsOfflineWork()
    {
        TempDb t;
        LocalProductRepository repo(*t);
        PendingSyncOperationsDao queue(*t);
        repo.saveProduct(product(R"({"id": -1, "name": "Offline", "storeId": "s1",
            "variants": [{"id": -3, "name": "Cup"}]})"));
        // The queued payload names -7, an id that no table holds. It still counts as taken,
        // because the queued operation refers to it.
        queue.enqueue(Columns().set("type", "product_create").set("entity_type", "product").set("temp_server_id", -1)
                          .set("payload_json", R"({"id": -1, "variants": [{"id": -3}, {"id": -7}]})"));
        repo.saveProduct(product(R"({"id": 5, "name": "Local edit", "storeId": "s1"})"));
        repo.updateProductSyncStatus(5);
        queue.enqueue(Columns().set("type", "product_edit").set("entity_type", "product").set("local_entity_id", 5));
        // Product 7 is not in the store, only its delete waits in the queue. The server still
        // lists it, and the replace must not bring it back.
        queue.enqueue(Columns().set("type", "product_delete").set("entity_type", "product").set("local_entity_id", 7));
        repo.saveProduct(product(R"({"id": 9, "name": "Gone on the server", "storeId": "s1"})"));

        await(repo.syncProducts({product(R"({"id": 5, "name": "Server copy", "storeId": "s1"})"),
                                 product(R"({"id": 7, "name": "Deleted offline", "storeId": "s1"})"),
                                 product(R"({"id": 8, "name": "New", "storeId": "s1"})")},
                                kStore));
        // Product -1 stays although the server does not know it, and 5 keeps its local name.
        // Product 8 is new. Product 9 had nothing waiting and is missing from the pulled list, so
        // it goes.
        QCOMPARE(await(repo.getProductByServerId(-1))->variantsValue().size(), 1);
        QCOMPARE(await(repo.getProductByServerId(5))->name.value(), QStringLiteral("Local edit"));
        QVERIFY(!await(repo.getProductByServerId(7)));
        QVERIFY(await(repo.getProductByServerId(8)));
        QVERIFY(!await(repo.getProductByServerId(9)));
        QCOMPARE(queue.getPendingCount(), 3);
        // The lowest id in use is -7, from the queue, so the next one is -8. Counting the tables
        // alone would give -2 for products and -4 for variants, and could hand out an id the queue
        // already uses.
        QCOMPARE(ProductDao(*t).getNextTempServerId(), -8);
        QCOMPARE(VariantDao(*t).getNextTempServerId(), -8);
    }

    // The replace commits chunk by chunk: a write made between two chunks is its own and survives a
    // replace that fails at its end.
    void replaceHoldsNoTransactionAcrossTurns()
    {
        TempDb t;
        LocalProductRepository repo(*t);
        repo.saveProduct(product(R"({"id": 1, "name": "Old", "storeId": "s1"})"));
        // The trigger makes the removal of product 1 fail. The pulled list lacks that product, so
        // the replace tries to remove it once the new rows are in, and fails there.
        exec(*t, "CREATE TRIGGER keep_old BEFORE DELETE ON products WHEN old.server_id = 1 "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        QList<Product> incoming;
        // The ids run from 2 to three times the chunk size, one product short of three full
        // chunks. That leaves turns of the event loop between chunks for the timer to use.
        for (int i = 2; i <= 3 * LocalProductRepository::kReplaceChunk; ++i)
            incoming << product(QStringLiteral(R"({"id": %1, "name": "P%1", "storeId": "s1"})").arg(i).toUtf8().constData());
        bool sawOpenTransaction = false;
        int writes = 0;
        QTimer ticker;
        // A timer of 0 ms fires whenever the event loop gets a turn, which is between the chunks.
        // It notes whether a transaction is open at that moment and makes a write of its own on
        // the same connection.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            sawOpenTransaction |= t.db->connection().inTransaction();
            exec(*t, "UPDATE products SET current_stock_count = current_stock_count + 1 WHERE server_id = 1");
            ++writes;
        });
        ticker.start(0);
        QVERIFY_THROWS_EXCEPTION(std::exception, await(repo.syncProducts(incoming, kStore)));
        ticker.stop();
        // Without at least one tick the other checks would hold for no reason. With them, the
        // stock of product 1 must equal the number of ticks: a single write caught in a rollback
        // of the replace would leave the figure short.
        QVERIFY(writes > 0);
        QVERIFY(!sawOpenTransaction);
        QCOMPARE(selectOne(*t, "SELECT current_stock_count AS c FROM products WHERE server_id = 1")->toDouble("c"),
                 double(writes));
        QVERIFY(!t.db->connection().inTransaction());
    }

    // Local write and enqueue stay together or go together.
    void writeAndEnqueueIsOneTransaction()
    {
        TempDb t;
        PendingSyncOperationsDao queue(*t);
        // The local write is passed in as a function so that it runs inside the same transaction
        // as the queue entry. The first call shows both stored.
        queue.writeAndEnqueue([&] { exec(*t, "INSERT INTO units (server_id, unit_name) VALUES (-1, 'box')"); },
                              "unit_create", QStringLiteral("{}"), "unit_create", std::nullopt, -1);
        QCOMPARE(queue.getPendingCount(), 1);
        // From now on the queue refuses new rows, so the second call fails after its local write
        // has run. The count of 1 shows that the unit 'tin' was rolled back along with the entry.
        exec(*t, "CREATE TRIGGER no_queue BEFORE INSERT ON pending_sync_operations BEGIN SELECT RAISE(ABORT, 'full'); END");
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 queue.writeAndEnqueue([&] { exec(*t, "INSERT INTO units (server_id, unit_name) VALUES (-2, 'tin')"); },
                                                       "unit_create", QStringLiteral("{}"), "unit_create", std::nullopt, -2));
        QCOMPARE(count(*t, "SELECT COUNT(*) AS c FROM units"), 1);
        QCOMPARE(queue.getPendingCount(), 1);
    }

    void failedReplaceKeepsEverything()
    {
        TempDb t;
        LocalProductRepository repo(*t);
        repo.saveProduct(product(R"({"id": 1, "name": "Old", "storeId": "s1"})"));
        // The second product is empty and has no id, so the replace fails on it. The valid product
        // before it must not stay behind, and the old one must not be removed.
        QList<Product> incoming{product(R"({"id": 2, "name": "New", "storeId": "s1"})"), Product{}};
        QVERIFY_THROWS_EXCEPTION(std::exception, await(repo.syncProducts(incoming, kStore)));
        QVERIFY(await(repo.getProductByServerId(1)));
        QVERIFY(!await(repo.getProductByServerId(2)));
    }
};

// Each test takes one access object, or one local repository, and checks its rules directly on
// rows: ids, order, paging and state changes. As before, every test has a store file of its own.
class TableDaoTest : public QObject
{
    Q_OBJECT
private slots:
    // Many rows in statements as wide as the connection binds: every row stored once, in order, with its own
    // values, at and around a statement's edge (11 values a row).
    void historyRowsAcrossStatements_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("rows");
        QTest::newRow("one row") << 32766 << 1;
        QTest::newRow("all in one") << 32766 << 300;
        // The limit divided by 11 gives the rows a statement can take. 22 takes two, so 6 rows
        // need three statements. 32 takes two as well, with 10 places unused, so 7 rows need four
        // and the last holds one row. 11 takes one at a time. 300 rows need 3300 values and fit in
        // a single statement.
        QTest::newRow("exactly two a statement") << 22 << 6;
        QTest::newRow("two a statement, one left") << 32 << 7;
        QTest::newRow("one a statement") << 11 << 3;
    }
    void historyRowsAcrossStatements()
    {
        QFETCH(int, limit);
        QFETCH(int, rows);
        TempDb t;
        // Lowers the number of values this one connection may bind, so a handful of rows is enough
        // to cross a statement's edge. Other tests are not affected, since each has its own
        // connection.
        sqlite3_limit((*t).connection().handle(), SQLITE_LIMIT_VARIABLE_NUMBER, limit);
        std::vector<StockHistoryCompanion> written;
        QStringList expected;
        for (int i = 0; i < rows; ++i) {
            auto row = StockHistoryCompanion::insert("variant", QString::number(100 + i), QStringLiteral("Item %1").arg(i),
                                                     "deduct", -i, 10 + i, 10, "create_order",
                                                     QDateTime::fromSecsSinceEpoch(1700000000 + i));
            // Every second row has an order id and the others have none. A value shifted by one
            // row or column at the edge between statements would then change the text built from
            // the rows.
            row.orderId = i % 2 ? std::optional<QString>(QStringLiteral("O%1").arg(i)) : std::optional<QString>();
            row.note = std::optional<QString>();
            written.push_back(row);
            expected << QStringLiteral("%1|Item %2|%3|%4|%5").arg(100 + i).arg(i).arg(-i).arg(10 + i)
                            .arg(i % 2 ? QStringLiteral("O%1").arg(i) : QStringLiteral("-"));
        }
        // The message of the database error is reported, which says more than an exception that
        // ends the test.
        try {
            StockHistoryDao(*t).insertStockHistory(written);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        QStringList stored;
        for (const auto &r : select(*t, "SELECT * FROM stock_history ORDER BY id"))
            stored << QStringLiteral("%1|%2|%3|%4|%5")
                          .arg(r.toText("item_id"), r.toText("item_name"))
                          .arg(r.toDouble("quantity_changed"))
                          .arg(r.toDouble("previous_stock"))
                          .arg(r.isNull("order_id") ? QStringLiteral("-") : r.toText("order_id"));
        QCOMPARE(stored, expected);
    }

    // The next temporary id over the whole table of each kind.
    void tempIds_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<qint64>("expected");
        for (const char *table : {"products", "product_variants", "product_categories", "addons", "addon_categories",
                                  "units", "price_category_masters"}) {
            // The next id is one below the lowest id when that is negative, and -1 otherwise: no
            // rows and {5, 9} both give -1, while {-3, 4} gives -4.
            QTest::addRow("%s none", table) << table << QList<qint64>{} << qint64(-1);
            QTest::addRow("%s positive", table) << table << QList<qint64>{5, 9} << qint64(-1);
            QTest::addRow("%s negative", table) << table << QList<qint64>{-3, 4} << qint64(-4);
        }
    }
    void tempIds()
    {
        QFETCH(QString, table);
        QFETCH(QList<qint64>, ids);
        QFETCH(qint64, expected);
        TempDb t;
        for (qint64 id : ids) {
            // Rows of another store count too: server_id is unique over the whole table.
            Columns c;
            // Only the server id matters to the test. The other values are set because the tables
            // differ in the columns an insert has to fill, so each kind of table gets its own
            // small set.
            c.set("server_id", id);
            if (table == "products" || table == "product_categories" || table == "addon_categories" ||
                table == "price_category_masters" || table == "addons")
                c.set("name", "n").set("store_id", "other");
            if (table == "units")
                c.set("unit_name", "u");
            if (table == "product_variants")
                c.set("product_id", 1).set("name", "v");
            if (table == "addons")
                c.set("price", 1.0).set("is_include_tax", 0);
            insert(*t, table.toLatin1().constData(), c);
        }
        qint64 next = 0;
        if (table == "products")
            next = ProductDao(*t).getNextTempServerId(kStore);
        else if (table == "product_variants")
            next = VariantDao(*t).getNextTempServerId();
        else if (table == "product_categories")
            next = ProductCategoryDao(*t).getNextTempServerId(kStore);
        else if (table == "addons")
            next = AddonMasterDao(*t).getNextTempServerId();
        else if (table == "addon_categories")
            next = AddonCategoryDao(*t).getNextTempServerId(kStore);
        else if (table == "units")
            next = UnitsDao(*t).getNextTempServerId(kStore);
        else
            next = PriceCategoriesDao(*t).getNextTempServerId(kStore);
        QCOMPARE(next, expected);
    }

    void tempIdInsertIsAtomic()
    {
        TempDb t;
        ProductDao dao(*t);
        const qint64 a = dao.insertWithTempServerId(Columns().set("name", "a").set("store_id", "s1"));
        // The second row belongs to another store and still gets -2, so the two stores do not
        // share an id. Taking the next id and inserting the row is one call, which leaves the
        // caller no gap between the two.
        const qint64 b = dao.insertWithTempServerId(Columns().set("name", "b").set("store_id", "s2"));
        QCOMPARE(a, -1);
        QCOMPARE(b, -2);
        // The return value is the number of rows changed. Giving a row its server id also marks it
        // as synced, as the next check shows.
        QCOMPARE(dao.updateServerId(-2, 50), 1);
        QCOMPARE(dao.getProductByServerId(50)->syncStatus, QStringLiteral("synced"));
    }

    void categorySyncKeepsOfflineCreations()
    {
        TempDb t;
        LocalCategoryRepository repo(*t);
        repo.saveCategory(ProductCategory::fromJson(parse(R"({"id": -1, "name": "Offline", "storeId": "s1"})")));
        repo.saveCategory(ProductCategory::fromJson(parse(R"({"id": 4, "name": "Gone", "storeId": "s1"})")));
        // The sort orders would put B before A, while the expected list has A first, so the result
        // follows the names. Category 4 is not in the server's list and goes; -1 was made offline
        // and stays.
        repo.syncCategories({ProductCategory::fromJson(parse(R"({"id": 5, "name": "B", "storeId": "s1", "sortOrder": 1})")),
                             ProductCategory::fromJson(parse(R"({"id": 6, "name": "A", "storeId": "s1", "sortOrder": 2})"))},
                            kStore);
        QStringList names;
        for (const auto &c : repo.getCategoriesByAdditionalPriceMenu(QStringLiteral("0"), kStore))
            names << c.name.value_or(QString());
        QCOMPARE(names, (QStringList{"A", "B", "Offline"}));
    }

    void hsnPaging_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("expectedRows");
        QTest::addColumn<qint64>("expectedCount");
        QTest::newRow("blank is everything") << "   " << 1 << 20 << qint64(45);
        // Pages hold 20 rows, so page 3 starts at row 40 and has 45 - 40 = 5 rows. The count
        // ignores the paging and stays at 45.
        QTest::newRow("third page") << "" << 3 << 5 << qint64(45);
        QTest::newRow("code, trimmed") << " 0401 " << 1 << 2 << qint64(2);
        QTest::newRow("description, any case") << "MILK" << 1 << 2 << qint64(2);
        QTest::newRow("nothing") << "zzz" << 1 << 0 << qint64(0);
    }
    void hsnPaging()
    {
        QFETCH(QString, text);
        QFETCH(int, page);
        QFETCH(int, expectedRows);
        QFETCH(qint64, expectedCount);
        TempDb t;
        HsnCodesDao dao(*t);
        QList<Json> records;
        // Makes the 43 codes 9000 to 9042. None of them contains 0401, so the search for that code
        // finds just the two records added below.
        for (int i = 0; i < 43; ++i)
            records << parse(QStringLiteral(R"({"hsnCode": "9%1"})").arg(i, 3, 10, QLatin1Char('0')).toUtf8().constData());
        // One record uses camel case field names and the other underscores, and both must be
        // stored. The third has an empty code and is skipped, which leaves 43 + 2 = 45.
        records << parse(R"({"hsnCode": "0401", "hsnDescription": "Fresh Milk"})")
                << parse(R"({"hsn_code": "X0401Y", "hsn_description": "skimmed milk"})") << parse(R"({"hsnCode": ""})");
        dao.saveFromApi(records);
        QCOMPARE(dao.searchLocal(text, 20, (page - 1) * 20).size(), expectedRows);
        QCOMPARE(dao.searchLocalCount(text), expectedCount);
    }

    void cartSettingsRow()
    {
        TempDb t;
        CartSettingsDao dao(*t);
        QVERIFY(!dao.getSettings());
        dao.ensureRow();
        // The second call must find the row already there. The settings live in a single row with
        // id 1, which the later statements rely on.
        dao.ensureRow();
        QCOMPARE(count(*t, "SELECT COUNT(*) AS c FROM cart_settings_table"), 1);
        QCOMPARE(dao.getCustomerTypes(), CartSettingsDao::defaultCustomerTypes());
        // The arguments are positional, with seven booleans in a row, so their order has to match
        // the declaration exactly. The absent unit must be stored as NULL and not as an empty
        // text.
        dao.saveSettings({"items"}, {"PICKUP"}, std::nullopt, true, false, false, false, false, false, true, 5.0);
        auto row = selectOne(*t, "SELECT * FROM cart_settings_table WHERE id = 1");
        QCOMPARE(row->toInt("hide_add_ons"), 1);
        QCOMPARE(row->toInt("hide_tag"), 1);
        QCOMPARE(row->toDouble("default_tax_rate"), 5.0);
        QVERIFY(row->isNull("default_unit"));
        QCOMPARE(dao.getCustomerTypes(), QStringList{"PICKUP"});
        // Text that cannot be read gives an empty list, not the default customer types that a
        // fresh row has.
        exec(*t, "UPDATE cart_settings_table SET customer_types = 'not json' WHERE id = 1");
        QCOMPARE(dao.getCustomerTypes(), QStringList{});
    }

    // Saving into an empty table creates the row instead of silently changing nothing.
    void cartSettingsSaveWithoutRow()
    {
        TempDb t;
        CartSettingsDao dao(*t);
        dao.updateFromApiResponse({"summary"}, {"DINE_IN"});
        QCOMPARE(dao.getCustomerTypes(), QStringList{"DINE_IN"});
    }

    void queueStateTransitions()
    {
        TempDb t;
        PendingSyncOperationsDao q(*t);
        const qint64 a = q.enqueue(Columns().set("type", "create").set("entity_type", "product"));
        const qint64 b = q.enqueue(Columns().set("type", "update").set("entity_type", "category"));
        QCOMPARE(q.getPendingCount(), 2);
        // The return value is the number of rows changed, not the new count. It is 1 both times,
        // while the stored count rises to 2; after the row is deleted it is 0.
        QCOMPARE(q.incrementRetryCount(a), 1);
        QCOMPARE(q.incrementRetryCount(a), 1);
        QCOMPARE(q.getPendingOperations().front().retryCount, 2);
        // Giving the operation an error text moves it from the pending to the failed ones and
        // keeps the text as the reason.
        QCOMPARE(q.updateStatus(a, QStringLiteral("rejected")), 1);
        QCOMPARE(q.getPendingCount(), 1);
        QCOMPARE(q.getFailedCount(), 1);
        QCOMPARE(q.getFailedOperations().front().errorMessage.value(), QStringLiteral("rejected"));
        // Sets the retries back to 0, so the operation gets its full number of tries again. It
        // also returns to the front of the pending list, ahead of the one queued after it.
        QCOMPARE(q.resetToPending(a), 1);
        auto back = q.getPendingOperations();
        QCOMPARE(back.size(), 2);
        QCOMPARE(back.front().retryCount, 0);
        QCOMPARE(back.front().errorMessage.value(), QStringLiteral("rejected")); // the reason stays
        QCOMPARE(q.deleteById(b), 1);
        QCOMPARE(q.incrementRetryCount(b), 0);
        QCOMPARE(q.getPendingCount(), 1);
    }

    void liveStockHistory()
    {
        TempDb t;
        StockHistoryDao dao(*t);
        auto row = [](const QString &id, int n) {
            return Columns()
                .set("item_type", "product")
                .set("item_id", id)
                .set("item_name", "P")
                .set("action_type", "deduct")
                .set("quantity_changed", -1.0)
                .set("previous_stock", 1.0)
                .set("new_stock", 0.0)
                .set("source", "create_order")
                .set("timestamp", qint64(1700000000 + n));
        };
        QList<int> sizes;
        {
            // An empty list of ids can match nothing, so no live query is started and the callback
            // is never called, not even with an empty list.
            auto none = dao.watchHistoryByTypeAndItemIds("product", {}, [&](const auto &l) { sizes << int(l.size()); });
            QVERIFY(!none->isActive());
        }
        QVERIFY(sizes.isEmpty());
        auto live = dao.watchHistoryByTypeAndItemIds("product", {"1"}, [&](const auto &l) { sizes << int(l.size()); });
        dao.insertStockHistory(row("1", 1));
        dao.insertStockHistory(row("2", 2)); // another item: same size again
        // With the row from before, item 1 now has 601 entries, but the list delivered is capped
        // at 500.
        for (int i = 0; i < 600; ++i)
            dao.insertStockHistory(row("1", 10 + i));
        // The first size comes as soon as the watch starts, on an empty table. The second follows
        // the first insert. The third repeats 1 because a write for another item runs the query
        // again without changing its result.
        QCOMPARE(sizes.mid(0, 3), (QList<int>{0, 1, 1}));
        QCOMPARE(sizes.last(), 500);
        // The newest entry comes first: the last insert had n = 10 + 599 = 609.
        QCOMPARE(dao.historyByTypeAndItemIds("product", {"1"}).front().timestamp.toSecsSinceEpoch(), 1700000609);
        dao.clearAllHistory();
        QCOMPARE(sizes.last(), 0);
        // Dropping the handle ends the watch. The insert after it would deliver a size of 1 if the
        // callback were still called, so the last size staying 0 proves the end.
        live.reset();
        dao.insertStockHistory(row("1", 1));
        QCOMPARE(sizes.last(), 0);
    }

    void batchesByExpiry()
    {
        TempDb t;
        BatchDao dao(*t);
        auto batch = [&](qint64 id, std::optional<qint64> expiry, qint64 created, bool active = true) {
            Columns c;
            c.set("server_id", id)
                .set("batch_number", QStringLiteral("B%1").arg(id))
                .set("product_id", 1)
                .set("store_id", "s1")
                .set("is_active", active ? 1 : 0)
                .set("local_created_at", created);
            c.set("expiry_date", expiry);
            dao.insertBatch(c);
        };
        batch(1, 1741564800, 1); // 10 March
        batch(2, 1740873600, 2); // 2 March
        batch(3, std::nullopt, 3);
        batch(4, std::nullopt, 4);
        // The inactive batch has the earliest expiry of all, so it would come first if it were not
        // left out.
        batch(5, 1, 5, false);
        QList<qint64> order;
        for (const auto &b : dao.getBatchesByProduct(1))
            order << b.serverId;
        // Batches that expire come first, the soonest at the front: 2 March, then 10 March. Those
        // without an expiry follow, and among them the later created one leads, 4 before 3.
        QCOMPARE(order, (QList<qint64>{2, 1, 4, 3}));
    }
};

class OrderMirrorTest : public QObject
{
    Q_OBJECT
private slots:
    void resaveReplacesLines()
    {
        TempDb t;
        LocalOrderRepository repo(*t);
        // The first line checks what is worked out on saving: 12.5 × 3 = 37.5 as the line total,
        // "PERCENT" stored in small letters and "tea" with a capital. The other charges are
        // unreadable on purpose and must not stop the save.
        Json first = parse(R"({"id": 9, "storeId": "s1", "grandTotal": 50, "otherCharges": "not json",
            "orderProducts": [{"id": 1, "productId": 100, "name": "tea", "price": 12.5, "quantity": 3,
                               "discountType": "PERCENT"},
                              {"id": 2, "productId": 101, "quantity": 1}]})");
        const std::string serials = Json::array({"a"}).dump();
        // The serial numbers come as a text that holds a JSON list, not as a list. The text has to
        // reach the column unchanged and not be quoted a second time.
        first["orderProducts"][0]["serialNumbers"] = serials;
        repo.saveOrder(mirror::OrderModel::fromJson(first));
        QCOMPARE(selectOne(*t, "SELECT serial_numbers FROM order_items WHERE server_id = 1")->toText("serial_numbers"),
                 QString::fromStdString(serials));
        // Both values must survive the second save. The order row is updated in place, so its
        // local id and the time it was first stored locally stay the same.
        const auto firstRow = selectOne(*t, "SELECT id, local_created_at FROM orders WHERE server_id = 9");
        auto lines = selectOne(*t, "SELECT line_total, discount_type, product_name FROM order_items WHERE server_id = 1");
        QCOMPARE(lines->toDouble("line_total"), 37.5);
        QCOMPARE(lines->toText("discount_type"), QStringLiteral("percent"));
        QCOMPARE(lines->toText("product_name"), QStringLiteral("Tea"));

        repo.saveOrder(mirror::OrderModel::fromJson(parse(R"({"id": 9, "storeId": "s1", "status": "COMPLETED",
            "orderProducts": [{"id": 3, "productId": 100, "quantity": 2}]})")));
        QCOMPARE(count(*t, "SELECT COUNT(*) AS c FROM orders"), 1);
        const auto second = selectOne(*t, "SELECT id, local_created_at FROM orders WHERE server_id = 9");
        QCOMPARE(second->toInt("id"), firstRow->toInt("id"));
        QCOMPARE(second->toInt("local_created_at"), firstRow->toInt("local_created_at"));

        auto read = repo.getOrderByServerId(9);
        QVERIFY(read);
        QCOMPARE(read->status.value(), QStringLiteral("COMPLETED"));
        // The second save names one new line, and it takes the place of both old ones. Lines are
        // replaced as a whole and not merged by id, so nothing of the first save, such as its
        // serial numbers, may show.
        QCOMPARE(read->orderProducts.size(), 1);
        QCOMPARE(read->orderProducts[0].quantity, 2);
        QVERIFY(read->orderProducts[0].serialNumbers.isEmpty());
        QVERIFY(read->getExtraCharges().isEmpty());

        // Saved without lines: the stored lines stay.
        repo.saveOrder(mirror::OrderModel::fromJson(parse(R"({"id": 9, "storeId": "s1"})")));
        // A record without lines leaves the stored ones alone, but its other fields are still
        // written. With no status given, the order falls from COMPLETED to the default PENDING.
        QCOMPARE(repo.getOrderByServerId(9)->orderProducts.size(), 1);
        QCOMPARE(repo.getOrderByServerId(9)->status.value(), QStringLiteral("PENDING"));
    }
};

// The service's store folder and session.
struct ServiceFixture
{
    // All tests of the service use this one folder and session. They stay apart by using different
    // store ids, since each id has a file of its own; a new test should pick an id that is not yet
    // taken.
    QTemporaryDir dir;
    std::shared_ptr<SessionManager> session{new SessionManager};
};
ServiceFixture &fixture()
{
    // Made on first use and kept for the rest of the run. The database factory is a plain function
    // and cannot capture, so it reaches the folder through here.
    static ServiceFixture f;
    return f;
}
std::shared_ptr<AppDatabase> openInFixture(const QString &storeId) { return openIn(fixture().dir.path(), storeId); }

// The service is global state: one open database with the repositories on top of it. Tests that
// open a store close it again at the end, so the next one starts with none open.
class DatabaseServiceTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Test mode keeps Qt's standard paths away from the user's own files. The factory and the
        // session are set before any test opens a store, because opening needs the folder from the
        // one and the store id from the other.
        QStandardPaths::setTestModeEnabled(true);
        DatabaseService::setDatabaseFactory(&openInFixture);
        Registry::instance().putShared(fixture().session, true);
    }
    void cleanupTestCase() { DatabaseService::setDatabaseFactory(nullptr); }

    // A list page in the file is not a catalogue: the first pull is decided by a completed full pull.
    void firstPullDecidedByCompletedPull()
    {
        fixture().session->setSelectedStoreId(QStringLiteral("P"));
        await(DatabaseService::initialize());
        AppDatabase &db = DatabaseService::database();
        QList<Product> page;
        for (int i = 1; i <= 60; ++i)
            page << product(QStringLiteral(R"({"id": %1, "name": "P%1", "storeId": "P"})").arg(i).toUtf8().constData());
        // Sixty products are now in the file, as after browsing one page. The check that follows
        // must still say that no full pull has been completed, so the number of rows cannot be
        // what decides.
        catalog::localProductRepository().saveProductsBatch(page);
        auto &splash = SplashController::services();
        QVERIFY(splash.fullPullCompleted);
        QVERIFY(!await(splash.fullPullCompleted(QStringLiteral("P"))));
        // A pull that has started and not finished does not count either. Only the change of this
        // same row to "completed" turns the answer, and only for the store whose file is open.
        const qint64 run = SyncMetadataDao(db).insertSyncMetadata(
            Columns().set("sync_type", "full").set("last_sync_at", nowEpochSeconds()).set("sync_status", "in_progress"));
        QVERIFY(!await(splash.fullPullCompleted(QStringLiteral("P"))));
        SyncMetadataDao(db).updateSyncStatus(run, QStringLiteral("completed"));
        QVERIFY(await(splash.fullPullCompleted(QStringLiteral("P"))));
        QVERIFY(!await(splash.fullPullCompleted(QStringLiteral("other store"))));
        await(DatabaseService::close());
    }

    // A close during a replace stops it between chunks and waits for it: nothing runs on a freed file.
    void closeWaitsForRunningReplace()
    {
        fixture().session->setSelectedStoreId(QStringLiteral("R"));
        await(DatabaseService::initialize());
        AppDatabase &db = DatabaseService::database();
        QList<Product> incoming;
        // Ten chunks make the replace long enough to be still running when the close is asked for.
        for (int i = 1; i <= 10 * LocalProductRepository::kReplaceChunk; ++i)
            incoming << product(QStringLiteral(R"({"id": %1, "name": "P%1", "storeId": "R"})").arg(i).toUtf8().constData());
        bool ended = false, failed = false;
        // The coroutine uses the lambda's captures, so run and the local flags must live until the
        // task has ended. The exception is caught inside, so ended is set whichever way the
        // replace stops.
        auto run = [&]() -> QCoro::Task<> {
            try {
                co_await catalog::localProductRepository().syncProducts(incoming, QStringLiteral("R"));
            } catch (const std::exception &) {
                failed = true;
            }
            ended = true;
        };
        auto task = run();
        // The replace is under way as soon as the task is made, and it counts as one use of the
        // database. The close has to wait for that use to end.
        QVERIFY(db.uses() == 1);
        await(DatabaseService::close());
        // By the time close returns, the coroutine has run to its last line, and it got there
        // through an exception, because the replace was stopped part way. The reference db must
        // not be used after this point.
        QVERIFY(ended);
        QVERIFY(failed);
        QVERIFY(!DatabaseService::isDatabaseInitialized());
    }

    void storeSwitch()
    {
        fixture().session->setSelectedStoreId(QString());
        // With no store selected there is no file to open, and nothing may be left half opened.
        QVERIFY_THROWS_EXCEPTION(DatabaseServiceError, await(DatabaseService::initialize()));
        QVERIFY(!DatabaseService::isDatabaseInitialized());

        fixture().session->setSelectedStoreId(QStringLiteral("A"));
        await(DatabaseService::initialize());
        // These pointers are kept to compare addresses. A second initialize for the same store
        // must return the same objects, because callers may still hold them.
        AppDatabase *a = &DatabaseService::database();
        LocalProductRepository *repoA = &catalog::localProductRepository();
        await(DatabaseService::initialize()); // same store: nothing changes
        QCOMPARE(&DatabaseService::database(), a);
        QCOMPARE(&catalog::localProductRepository(), repoA);
        QCOMPARE(Registry::instance().find<AppDatabase>(), a);
        catalog::localProductRepository().saveProduct(product(R"({"id": 1, "name": "Of A", "storeId": "A"})"));

        fixture().session->setSelectedStoreId(QStringLiteral("B"));
        await(DatabaseService::initialize());
        QVERIFY(&DatabaseService::database() != a);
        // The registry must hand out the new database after the switch. The product saved in A is
        // then not found, which shows that the repository moved to the other file as well.
        QCOMPARE(Registry::instance().find<AppDatabase>(), &DatabaseService::database());
        QVERIFY(!await(catalog::localProductRepository().getProductByServerId(1)));
        QVERIFY(DatabaseService::addonSyncServiceOrNull() == nullptr);

        await(DatabaseService::close());
        // Closing twice is allowed; the second call finds nothing open and does not raise.
        await(DatabaseService::close());
        QVERIFY(!DatabaseService::isDatabaseInitialized());
        QVERIFY(!Registry::instance().isRegistered<AppDatabase>());
        // The catalogue's repositories went with the database.
        QVERIFY_THROWS_EXCEPTION(DatabaseServiceError, catalog::localProductRepository());
        QVERIFY_THROWS_EXCEPTION(DatabaseServiceError, catalog::localCategoryRepository());
        try {
            // Reaching the line after this call is itself the failure. The message is compared
            // too, as it names the service that is missing.
            DatabaseService::addonCategorySyncService();
            QFAIL("no error");
        } catch (const DatabaseServiceError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("AddonCategorySyncService not initialized."));
        }
        QVERIFY_THROWS_EXCEPTION(DatabaseServiceError, await(DatabaseService::initializeSyncService()));
    }

    // The cart settings holder, the HSN/GST look-up, the sign-in check and the order module reach the rows
    // of the open store file, and none of them while no store is open.
    void readersFollowTheOpenStore()
    {
        StoreOrderServices orders;
        // Run before the first open and again after the close, so the same five readers are
        // checked in both closed states. The stores give null, the yes-or-no questions give false,
        // and the order look-up raises.
        const auto closedEverywhere = [&] {
            QVERIFY(!CartSettingsSource::store());
            QVERIFY(!HsnGstLocalStore::current());
            QVERIFY(!AuthController::hooks().isDatabaseOpen());
            QVERIFY(!orders.databaseOpen());
            QVERIFY_THROWS_EXCEPTION(DatabaseServiceError, await(orders.localOrderByServerId(9)));
        };
        await(DatabaseService::close());
        closedEverywhere();

        fixture().session->setSelectedStoreId(QStringLiteral("C"));
        await(DatabaseService::initialize());
        QVERIFY(AuthController::hooks().isDatabaseOpen());
        QVERIFY(orders.databaseOpen());

        CartSettingsStore *cart = CartSettingsSource::store();
        QVERIFY(cart);
        QVERIFY(!await(cart->getSettings()));
        await(cart->ensureRow());
        // Sets three columns the server's answer does not carry. The update after it must leave
        // them alone and write only the settings it brings, which the read through the holder then
        // shows.
        exec(DatabaseService::database(),
             "UPDATE cart_settings_table SET hide_table = 1, default_tax_rate = 5, default_unit = ? WHERE id = 1",
             {QStringLiteral(R"({"id": 2})")});
        await(cart->updateFromApiResponse({QStringLiteral("items"), QStringLiteral("customer")},
                                          {QStringLiteral("RETAIL")}));
        const auto row = await(cart->getSettings());
        QVERIFY(row);
        QVERIFY(row->hideTable);
        QVERIFY(!row->hideTag);
        QCOMPARE(row->defaultTaxRate, 5.0);
        QCOMPARE(row->defaultUnit.value_or(QString()), QStringLiteral(R"({"id": 2})"));
        QCOMPARE(CartSettingsDao(DatabaseService::database()).getCustomerTypes(), QStringList{QStringLiteral("RETAIL")});
        // The row made by ensureRow was updated; the answer from the server did not add a second
        // one.
        QCOMPARE(count(DatabaseService::database(), "SELECT COUNT(*) AS c FROM cart_settings_table"), 1);

        auto hsn = HsnGstLocalStore::current();
        QVERIFY(hsn);
        await(hsn->saveHsnFromApi({parse(R"({"hsnCode": "0902", "hsnDescription": "Tea"})"),
                                   parse(R"({"hsnCode": "0901"})")}));
        QCOMPARE(await(hsn->searchLocalCount(QStringLiteral("TEA"))), 1);
        const QList<Json> found = await(hsn->searchLocal(QStringLiteral("tea"), 10, 0));
        QCOMPARE(found.size(), 1);
        // The record comes back with the same fields and nothing added. The second code has no
        // description and is only found by the empty search, which counts both.
        QCOMPARE(found[0], parse(R"({"hsnCode": "0902", "hsnDescription": "Tea"})"));
        QCOMPARE(await(hsn->searchLocalCount(QString())), 2);
        await(hsn->saveGstRatesFromApi({parse(R"({"id": 4, "gst_value": "12"})")}));
        const QList<LocalGstRate> rates = await(hsn->getAllGstRates());
        QCOMPARE(rates.size(), 1);
        QCOMPARE(rates[0].serverId, 4);
        QCOMPARE(rates[0].gstValue, 12.0);

        // No order is an empty result while the store is open, in contrast to the error raised
        // when it is closed.
        QVERIFY(!await(orders.localOrderByServerId(9)));
        DatabaseService::localOrderRepository().saveOrder(mirror::OrderModel::fromJson(parse(R"({
            "id": 9, "storeId": "C", "grandTotal": 42.5, "status": "COMPLETED", "customerName": "Asha",
            "orderProducts": [
              {"id": 1, "productId": 100, "variantId": 201, "productName": "tea", "quantity": 3, "price": 12.5,
               "batchId": 7, "serialNumbers": ["s-1", "s-2"]},
              {"id": 2, "productId": 101, "quantity": 1}]})")));
        // The order module has its own order type, so the stored order is converted on the way.
        // The checks on the first line cover variant, batch and serial numbers, which are easily
        // lost in such a conversion.
        const auto local = await(orders.localOrderByServerId(9));
        QVERIFY(local);
        QCOMPARE(local->id.value_or(0), 9);
        QCOMPARE(local->grandTotal.value_or(0), 42.5);
        QVERIFY(local->hasLines());
        QCOMPARE(local->orderProducts->size(), 2);
        const OrderProduct &line = local->orderProducts->at(0);
        QCOMPARE(line.productId.value_or(0), 100);
        QCOMPARE(line.variantId.value_or(0), 201);
        QCOMPARE(line.quantity.value_or(0), 3);
        QCOMPARE(line.batchId.value_or(0), 7);
        QCOMPARE(line.serialNumbers.value_or(QStringList()), (QStringList{QStringLiteral("s-1"), QStringLiteral("s-2")}));
        QCOMPARE(local->orderProducts->at(1).quantity.value_or(0), 1);

        await(DatabaseService::close());
        closedEverywhere();
    }
};

KIRAVO_TEST_MAIN(QCoreApplication, ProductStoreTest, ReplaceTest, TableDaoTest, OrderMirrorTest, DatabaseServiceTest)
#include "tst_dao.moc"
