// A catalogue page read straight from its text gives the records, or the error, of the page read
// through its parsed tree: every member of every product compared over a table of pages.

#include "TestMain.h"
#include "catalog/PagedResponses.h"
#include "catalog/ProductPage.h"

#include <QCoreApplication>
#include <QTest>

// Each table row gives one page as text. The test reads it once with json::parse and
// ProductResponse::fromJson, the reference, and once with productpage::read. reading() turns
// either result into lines of text: those of members() for a page, or a single "refused" line for
// an exception, so that records and errors are compared the same way. The row also says whether
// the second reading must have done without the tree. Last, readDirect adds the same page to a
// list that already holds a product, and both the new records and the old product are checked.
class ProductPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the two slots by name: the one ending in _data fills the table, then the other
    // runs once for each row. Rename them together.
    void pageReadFromTextMatchesTreeReading_data();
    void pageReadFromTextMatchesTreeReading();
};

namespace {

// An optional or boxed member.
template <class O> Json shown(const O &v)
{
    using T = typename O::value_type;
    if (!v)
        return "<absent>";
    // The order of these branches matters. QString and QStringList also have size(), but their
    // items have no toJson(), so they must be matched before the list branch is tried. What falls
    // through to the end is given to Json as it is.
    if constexpr (std::is_same_v<T, QString>)
        return v->toStdString();
    else if constexpr (std::is_same_v<T, QStringList>)
        return v->join(QLatin1Char('|')).toStdString();
    else if constexpr (requires { v->toJson(); })
        return v->toJson();
    else if constexpr (requires { v->size(); }) {
        // Begun as an array so that a list that is present but empty comes out as an empty array,
        // not as "<absent>".
        Json list = Json::array();
        for (const auto &item : *v)
            list.push_back(item.toJson());
        return list;
    } else
        return *v;
}

// One line per member: "<where>.<member> = <value>".
QStringList members(const ProductResponse &r)
{
    QStringList lines;
    auto line = [&](const QString &where, const char *name, const Json &value) {
        // The form of arg() with several arguments fills all three places in one pass, so a "%1"
        // inside a product's text stays as it is and can't upset the line.
        lines << QStringLiteral("%1.%2 = %3").arg(where, QLatin1String(name), json::dumpText(value));
    };
    line("page", "status", shown(r.status));
    line("page", "message", shown(r.message));
    line("page", "cancelled", r.cancelled);
    line("page", "data", r.data.has_value());
    // Without data the result ends after these four lines; everything below dereferences r.data.
    if (!r.data)
        return lines;
    line("page", "totalItems", shown(r.data->totalItems));
    line("page", "totalPages", shown(r.data->totalPages));
    line("page", "currentPage", shown(r.data->currentPage));
    // The size has a line of its own, so that an empty list (0) differs from a missing one even
    // though neither adds any product lines.
    line("page", "list", r.data->data ? Json(r.data->data->size()) : Json("<absent>"));
    for (qsizetype i = 0; r.data->data && i < r.data->data->size(); ++i) {
        const Product &p = r.data->data->at(i);
        const QString at = QStringLiteral("product[%1]").arg(i);
        Json plain = Json::object();
        // Members in the field table are compared without being named here, so a field added to
        // the table is covered at once. The members outside it are listed by hand below, and a new
        // one of those is compared only once it has a line there.
        fieldtable::writeJson(Product::fields(), p, plain);
        for (const auto &f : Product::fields()) {
            // writeJson gives an absent value as null: tell them apart.
            Json value = plain[f.key];
            // The rule's own type is known only inside the visit. A RawField is left out of the
            // presence test and keeps the value writeJson gave it; any other rule points at a
            // member that can be tested, and an empty one replaces the null with "<absent>".
            std::visit(
                [&](const auto &rule) {
                    if constexpr (!std::is_same_v<std::decay_t<decltype(rule)>, fieldtable::RawField<Product>>)
                        if (!(p.*rule.member))
                            value = "<absent>";
                },
                f.rule);
            line(at, f.key, value);
        }
        line(at, "unitName", shown(p.unitName));
        line(at, "additionalPriceJson", shown(p.additionalPriceJson));
        line(at, "additionalPriceGiven", p.additionalPriceGiven);
        line(at, "productCategory", shown(p.productCategory));
        line(at, "unitModel", shown(p.unitModel));
        line(at, "gstModel", shown(p.gstModel));
        line(at, "searchProductVariant", shown(p.searchProductVariant));
        line(at, "addons", shown(p.addons));
        line(at, "variants", shown(p.variants));
        // What a variant's toJson leaves out.
        for (qsizetype v = 0; p.variants && v < p.variants->size(); ++v) {
            const Variants &var = p.variants->at(v);
            const QString vat = QStringLiteral("%1.variant[%2]").arg(at).arg(v);
            Json plain = Json::object();
            fieldtable::writeJson(Variants::fields(), var, plain);
            for (const auto &f : Variants::fields()) {
                Json value = plain[f.key];
                // The same test as for products but with no exception for raw fields, so this
                // compiles only while each kind of rule in the variants' table has a member that
                // can be tested for presence.
                std::visit([&](const auto &rule) { if (!(var.*rule.member)) value = "<absent>"; }, f.rule);
                line(vat, f.key, value);
            }
            line(vat, "status", shown(var.status));
            line(vat, "createdAt", shown(var.createdAt));
            line(vat, "updatedAt", shown(var.updatedAt));
            line(vat, "deletedAt", var.deletedAt);
            line(vat, "unitModel", shown(var.unitModel));
            line(vat, "addons", shown(var.addons));
            line(vat, "additionalPriceJson", shown(var.additionalPriceJson));
            line(vat, "additionalPriceGiven", var.additionalPriceGiven);
            line(vat, "wantToManageStock", shown(var.wantToManageStock));
            line(vat, "currentStockCount", shown(var.currentStockCount));
            line(vat, "remark", shown(var.remark));
            line(vat, "extraFields", var.extraFields.size());
        }
        line(at, "gallery", shown(p.gallery));
        line(at, "additionalImageUrls", shown(p.additionalImageUrls));
        line(at, "tagsString", shown(p.tagsString));
        line(at, "remark", shown(p.remark));
        line(at, "discountValue", shown(p.discountValue));
        line(at, "discountType", shown(p.discountType));
        line(at, "extraFields", p.extraFields.size());
    }
    return lines;
}

// The reader is passed as a callable so that it runs inside the try. A refusal becomes one line
// holding the kind of error and its message, so two readings that refuse a page for different
// reasons don't compare equal. The result is never empty: members() gives at least four lines and
// a refusal gives one.
template <class Read> QStringList reading(Read read)
{
    try {
        return members(read());
    } catch (const JsonTypeError &e) {
        return {QStringLiteral("refused (type): %1").arg(QString::fromUtf8(e.what()))};
    } catch (const std::exception &e) {
        return {QStringLiteral("refused: %1").arg(QString::fromUtf8(e.what()))};
    }
}

// Puts the products, already separated by commas, into the inner list: pageOf("{}") gives a page
// whose data holds the three totals and then "data": [{}]. The totals stay 1 however many products
// are passed. A comma follows rest, so it must not be empty, and both arguments end at their first
// zero byte.
QByteArray pageOf(const char *products, const char *rest = R"("totalItems": 1, "totalPages": 1, "currentPage": 1)")
{
    return QByteArray(R"({"status": true, "message": "ok", "data": {)") + rest + R"(, "data": [)" + products + "]}}";
}

} // namespace

// A row marked true must be read from its text alone. One marked false is either a shape left to
// the tree or a page that is refused; in both cases the result must still equal the reference.
void ProductPageTest::pageReadFromTextMatchesTreeReading_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("direct"); // read straight from the text, not through the tree

    QTest::newRow("a full product, nested variants and unit detail") << pageOf(R"({
        "id": 7, "name": "Tea", "price": "12", "mrp": 15, "unit": "1", "unitId": "3", "unitName": "PCS",
        "productCategoryId": "4", "wantToManageStock": 1, "currentStockCount": 5, "taxRate": 18,
        "additionalPrice": "{\"1\":11}", "tags": ["a", 2, null], "status": "ACTIVE", "barcode": "890",
        "unitDetail": {"id": 3, "unit_name": "PCS", "unit": 1},
        "variants": [{"id": 70, "productId": 7, "name": "Cup", "price": 10, "unitId": "3",
                      "wantToManageStock": true, "currentStockCount": "4"},
                     {"id": 71, "name": "Pot", "price": "20.5", "addons": [{"id": 1, "name": "Milk"}]}]})") << true;
    QTest::newRow("a variant's every member and unknown keys") << pageOf(R"({"id": 8, "variants": [
        {"id": 80, "name": "Jar \u00e9", "description": "1 kg", "productId": 8, "price": "30", "unit": 2.5,
         "barcode": "880", "unitId": "5", "mrp": 35, "purchasePrice": "25.5", "status": "ACTIVE",
         "addons": [{"id": 2, "name": "Lid", "price": 1}], "createdAt": "2026-01-01", "updatedAt": "2026-01-02",
         "deletedAt": "2026-01-03", "unitDetails": {"id": 5, "unit_name": "KG", "unit": "1000", "storeId": " s1 "},
         "unitDetail": {"id": 6}, "additionalPrice": "{\"2\":31}", "wantToManageStock": true,
         "currentStockCount": "7.5", "storeId": "s1", "colour": {"x": [1, null]}, "sortOrder": 3, "extra": "x"},
        {"id": 81, "unitDetail": {"id": 6, "unit_name": "G"}, "additionalPrice": {"2": 1}, "deletedAt": 5,
         "addons": [{"id": 3}, 4], "currentStockCount": "many", "price": "", "wantToManageStock": null},
        {"id": 82, "unitId": "9", "storeId": 4, "unit": "0.5", "createdAt": "c", "updatedAt": null,
         "addons": {"id": 1}, "additionalPrice": null, "mrp": null, "status": null},
        {"id": 83, "unitId": "", "unitDetails": null, "unitDetail": null, "addons": "none"},
        {"unitId": "9", "unitDetails": {}},
        {}], "searchProductVariant": {"id": 84, "name": "Jar"}}, {"variants": []}, {"variants": null},
        {"variants": [{"addons": [{"id": "x"}]}]})") << true;
    QTest::newRow("every member missing") << pageOf("{}, {\"id\": 2}") << true;
    // Goes with the row above: a null and a missing key are different input, and each must end as
    // it does through the tree. Only tagsString has a value here, beside a null tags.
    QTest::newRow("nulls everywhere") << pageOf(R"({"id": null, "name": null, "price": null, "mrp": null,
        "unit": null, "unitId": null, "unitName": null, "haveVariant": null, "isPerishable": null,
        "description": null, "deletedAt": null, "productCategory": null, "unitDetail": null, "gst": null,
        "searchProductVariant": null, "addons": null, "variants": null, "gallery": null, "tags": null,
        "tagsString": " x,y ", "additionalPrice": null, "taxStatus": null, "shelfLife": null,
        "batchTrackingEnabled": null, "warrantyType": null})") << true;
    // The way a number is written matters where the member is text: 12.0 and 1e2 are given for
    // description and productImage, and the characters in the page need not be what the tree would
    // write. The key price2 shows that keys are matched whole, not by how they begin.
    QTest::newRow("numbers as text, text as numbers") << pageOf(R"({"id": 5, "productCategoryId": " 7 ",
        "price": "12.50", "mrp": " 15 ", "unit": "0.25", "currentStockCount": "4.5", "taxRate": "abc",
        "lowStockAlertQty": 3, "purchasePrice": "", "shelfLife": "30", "warrantyPeriodMonths": 6.0,
        "isPerishable": "TRUE", "wantToManageStock": 1, "trackIMEI": "1", "trackMACAddress": 0,
        "requiresSerialNumber": 2, "allowBatchSelection": "yes", "batchTrackingEnabled": "true",
        "description": 12.0, "productImage": 1e2, "deletedAt": "2024-01-01", "tags": "  t1, t2  ",
        "price2": 1})") << true;
    // 9007199254740993 is 2^53 + 1, which a double can't hold: passing through one would give an
    // id ending in 992. 18446744073709551615 is the largest unsigned 64-bit value, and
    // 12345678901234567890 also lies beyond the signed range. 1.5e-320 is below the normal
    // doubles, and -0.0 has a sign to lose.
    QTest::newRow("big and odd numbers") << pageOf(R"({"id": 9007199254740993, "price": 1e300,
        "mrp": -0.0, "currentStockCount": 18446744073709551615, "taxRate": 1.5e-320,
        "productCategoryId": 12345678901234567890, "shelfLife": -3})") << true;
    QTest::newRow("the unit model made from the product's own keys") << pageOf(R"({"unitId": "3",
        "unitName": "KG", "storeId": "s1", "unit": "0.5", "createdAt": "2024", "updatedAt": "2025"},
        {"unitId": "3", "unitName": ""}, {"unitId": "4", "unitName": "GM", "unit": "x"})") << true;
    QTest::newRow("unit detail beside the product's unit name") << pageOf(R"({"unitName": "PCS",
        "unitDetail": {"id": "3", "unit_name": "Piece", "unit": "2"}}, {"unitName": "PCS",
        "unitDetail": {"id": 3}}, {"unitDetail": {"id": "u1", "unit_name": "KG", "storeId": "  s1 ", "unit": "x",
        "createdAt": null, "updatedAt": "2025", "category": 5, "base_unit_id": 2.50, "other": [1, {"a": 2}]}},
        {"unitDetail": {"storeId": "   ", "unit": 0.5, "category": "weight"}}, {"unitDetail": {}},
        {"unitDetail": {"unit": "\u0032", "unit_name": "\u0915G"}})") << true;
    QTest::newRow("unicode, escapes and raw UTF-8") << pageOf(R"({"name": "चाय \u00e9 ☕ \ud83c\udf75 \"q\" \\ \/ \n",
        "barcode": "\u0000x", "hsnCode": "ऀ", "storeId": "é"})") << true;
    // The name comes after the unknown values, so it is found only if each nested object or list
    // is skipped to its true end. The totals also lack totalPages and give currentPage as text.
    QTest::newRow("unknown keys of every kind") << pageOf(R"({"id": 1, "extra": {"a": [1, {"b": null}]},
        "list": [true, false], "n": null, "s": "\u20ac", "name": "After"})",
        R"("totalItems": 1, "other": {"x": 1}, "currentPage": "2")") << true;
    QTest::newRow("prices as an object, as bad text, as a number") << pageOf(R"({"additionalPrice": {"2": 12.50, "1": 11}},
        {"additionalPrice": "not json"}, {"additionalPrice": " null "}, {"additionalPrice": "{\"1\":"},
        {"additionalPrice": 5}, {"additionalPrice": ""})") << true;
    QTest::newRow("add-ons, gallery, category, gst, search variant") << pageOf(R"({"addons": [{"id": 4, "name": "Ice",
        "price": "2"}, 5, "x"], "gallery": [{"id": "g1", "imageUrl": "http://a/1.png"}, {"id": "g2", "imageUrl": ""}],
        "productCategory": {"id": 4, "name": "Drinks"}, "gst": {"id": "1", "gst_name": "GST 5", "gst_value": 5},
        "searchProductVariant": {"id": 71, "name": "Pot"}, "taxStatus": false}, {"addons": "[]"},
        {"addons": {}}, {"gallery": []})") << true;
    // A category's or tax rate's object whose text is the one read just before gives that record again.
    QTest::newRow("categories and tax rates repeated, changed and back") << pageOf(R"(
        {"id": 1, "productCategory": {"id": 4, "name": "Drinks", "additionalPriceCategories": ["2"]},
         "gst": {"id": "1", "gst_name": "GST 5", "gst_value": 5}},
        {"id": 2, "productCategory": {"id": 4, "name": "Drinks", "additionalPriceCategories": ["2"]},
         "gst": {"id": "1", "gst_name": "GST 5", "gst_value": 5}},
        {"id": 3, "productCategory": {"id": 5, "name": "Snacks"}, "gst": {"id": "1", "gst_name": "GST 5", "gst_value": 5}},
        {"id": 4, "productCategory": {"id": 4, "name": "Drinks", "additionalPriceCategories": ["2"]},
         "gst": {"id": "2", "gst_name": "GST 12", "gst_value": "12"}},
        {"id": 5, "productCategory": {"id": 4, "name": "Drinks" , "additionalPriceCategories": ["2"]}},
        {"id": 6, "productCategory": null, "gst": null},
        {"id": 7, "productCategory": {"id": 4, "name": "Drinks", "additionalPriceCategories": ["2"]}, "gst": {}},
        {"id": 8, "productCategory": {"name": "Drinks", "id": 4, "additionalPriceCategories": ["2"]},
         "gst": {"gst_value": 5, "id": "1", "gst_name": "GST 5"}},
        {"id": 9, "productCategory": {"id": 4, "id": 6, "name": "Drinks"}},
        {"id": 10, "productCategory": {"id": 4, "id": 6, "name": "Drinks"}, "gst": {"id": "1", "gst_value": "x"}},
        {"id": 11, "productCategory": {"id": 4, "name": "Dr\u0069nks"}, "gst": {"id": "1", "gst_value": "x"}})")
        << true;
    {
        // More categories than are kept, then the first, the last and the second again.
        QByteArray products;
        // Twenty different categories in turn, then 1, 20, 2 and 1 again, while i % 3 gives only
        // three tax rates, which keep coming back. The product's id is the length of the text so
        // far, which grows with each one: 0 for the first. %3 stands twice in the pattern, and one
        // arg() fills both.
        for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 1, 20, 2, 1})
            products += QStringLiteral(R"(%1{"id": %2, "productCategory": {"id": %3, "name": "C%3"}, "gst": {"id": "%4"}})")
                            .arg(products.isEmpty() ? "" : ",").arg(products.size()).arg(i).arg(i % 3).toUtf8();
        // pageOf copies the text into an array of its own, so products may go at the end of this
        // block.
        QTest::newRow("more categories than are kept, and back") << pageOf(products.constData()) << true;
    }
    // The third category begins with the same characters as the kept one, {"id": 4, and then goes
    // on. Taking it for the kept one by its beginning would hide the bad element in its list.
    QTest::newRow("a category refused after one kept") << pageOf(R"({"id": 1, "productCategory": {"id": 4}},
        {"id": 2, "productCategory": {"id": 4}}, {"id": 3, "productCategory": {"id": 4, "additionalPriceCategories": [1]}})")
        << false;
    QTest::newRow("a tax rate refused after one kept") << pageOf(R"({"id": 1, "gst": {"id": "1"}}, {"id": 2, "gst": {"id": "1"}},
        {"id": 3, "gst": {"id": 1}})") << false;
    // The second category is whole and equal to the kept one; it is the product's closing brace
    // that is missing. pageOf then adds "]" where a comma or brace belongs, so the text after a
    // kept record still has to be checked.
    QTest::newRow("a kept category's text cut short") << pageOf(R"({"id": 1, "productCategory": {"id": 4}},
        {"id": 2, "productCategory": {"id": 4})") << false;
    QTest::newRow("tags of every form") << pageOf(R"({"tags": ["x\u00e9", "", 1.50, true, {"a": [1]}, [2], "chā"]},
        {"tags": []}, {"tags": null, "tagsString": ["a", "b"]}, {"tags": "", "tagsString": "b"},
        {"tagsString": 5}, {"tags": {"a": 1}}, {"tags": [" spaced "]})") << true;
    QTest::newRow("flags of every form") << pageOf(R"({"haveVariant": true, "isFavorite": false,
        "isProductWiseStock": false, "canOverallDiscountApply": false, "hideFromMainMenu": true,
        "isIncludeTax": true, "isOutOfStock": true, "isStockDailyWise": true, "batchTrackingEnabled": true},
        {"batchTrackingEnabled": "TRUE", "wantToManageStock": "1", "isPerishable": 1.0})") << true;
    // The byte order mark stands in an ordinary literal because a raw one would not turn \xEF into
    // a byte. Here data comes before status, and message is given twice, yet the page must still
    // be read directly, unlike one with a repeated product key.
    QTest::newRow("page envelope forms")
        << QByteArray("\xEF\xBB\xBF" R"( {"data": {"currentPage": "3", "data": [{"id": 1}], "totalItems": null},
            "status": false, "message": null, "message": "again"} )") << true;
    QTest::newRow("an empty list") << pageOf("") << true;
    // This row and the next two remove the envelope level by level: a null list, null data, then
    // no keys at all.
    QTest::newRow("a page without its list")
        << QByteArray(R"({"status": true, "data": {"totalItems": 0, "data": null}})") << true;
    QTest::newRow("a page without its data") << QByteArray(R"({"status": true, "data": null})") << true;
    QTest::newRow("an empty envelope") << QByteArray("{}") << true;
    // Shapes read through the tree: the records must still be the tree's.
    QTest::newRow("a repeated key takes its last value") << pageOf(R"({"name": "A", "price": 1, "name": "B"})") << false;
    QTest::newRow("an escaped key") << pageOf(R"({"na\u006de": "A"})") << false;
    QTest::newRow("a repeated page key") << QByteArray(R"({"data": null, "data": {"data": [{"id": 1}]}})") << false;
    // Pages refused: the same error.
    QTest::newRow("malformed text") << QByteArray(R"({"status": true, "data": {"data": [{"id": 1},)") << false;
    QTest::newRow("text after the page") << QByteArray(R"({"status": true} x)") << false;
    QTest::newRow("not an object") << QByteArray("[1, 2]") << false;
    // An ordinary literal, so these are real bytes: C3 opens a two-byte sequence, and 28, a plain
    // "(", can't continue it.
    QTest::newRow("bad UTF-8 in a name") << pageOf("{\"name\": \"\xC3\x28\"}") << false;
    // The first product is good, so a direct reading may already have made it when it meets "abc".
    // The result must still be the error alone, with no product left behind.
    QTest::newRow("one product with a price that is no number") << pageOf(R"({"id": 1}, {"id": 2, "price": "abc"})") << false;
    QTest::newRow("one product with a numeric name") << pageOf(R"({"id": 1}, {"name": 5})") << false;
    QTest::newRow("one product with a fractional id") << pageOf(R"({"id": 1.5})") << false;
    QTest::newRow("a flag as text") << pageOf(R"({"haveVariant": "true"})") << false;
    QTest::newRow("variants not a list") << pageOf(R"({"variants": {"id": 1}})") << false;
    QTest::newRow("a variant not an object") << pageOf(R"({"variants": [1]})") << false;
    // The fault lies two lists deep, after a good variant. The message is compared as well, so
    // whatever it says about the fault must match the tree's.
    QTest::newRow("a variant's fault") << pageOf(R"({"id": 1, "variants": [{"id": 10}, {"id": 11, "name": 5}]})") << false;
    QTest::newRow("a variant's fractional id") << pageOf(R"({"variants": [{"id": 1.5}]})") << false;
    QTest::newRow("a variant's price that is no number") << pageOf(R"({"variants": [{"price": "abc"}]})") << false;
    QTest::newRow("a variant's stock flag as text") << pageOf(R"({"variants": [{"wantToManageStock": "true"}]})") << false;
    QTest::newRow("a variant's stock flag as a number") << pageOf(R"({"variants": [{"wantToManageStock": 1}]})") << false;
    QTest::newRow("a variant's status as a number") << pageOf(R"({"variants": [{"status": 1}]})") << false;
    QTest::newRow("a variant's date as a number") << pageOf(R"({"variants": [{"updatedAt": 1}]})") << false;
    QTest::newRow("a variant's unit details as text") << pageOf(R"({"variants": [{"unitDetails": "KG"}]})") << false;
    QTest::newRow("a variant's unit detail as a list") << pageOf(R"({"variants": [{"unitDetail": [1]}]})") << false;
    QTest::newRow("a variant's unit details' numeric name")
        << pageOf(R"({"variants": [{"unitDetails": {"unit_name": 5}}]})") << false;
    QTest::newRow("a variant's repeated key") << pageOf(R"({"variants": [{"id": 1, "name": "A", "id": 2}]})") << false;
    QTest::newRow("variants as text") << pageOf(R"({"variants": "none"})") << false;
    // The quote after A is missing, so the brackets pageOf adds become part of the name and the
    // text ends inside a string.
    QTest::newRow("a variant's text cut short") << pageOf(R"({"variants": [{"id": 1, "name": "A})") << false;
    QTest::newRow("unit detail not an object") << pageOf(R"({"unitDetail": "KG"})") << false;
    QTest::newRow("a unit detail's repeated key") << pageOf(R"({"unitDetail": {"id": 1, "id": 2}})") << false;
    QTest::newRow("a unit detail's numeric name") << pageOf(R"({"unitDetail": {"unit_name": 5}})") << false;
    QTest::newRow("a tax status as text") << pageOf(R"({"taxStatus": "yes"})") << false;
    QTest::newRow("a list element not an object") << pageOf(R"({"id": 1}, 2)") << false;
    QTest::newRow("a page's data as text") << QByteArray(R"({"status": true, "data": "none"})") << false;
    QTest::newRow("a page's list as an object") << QByteArray(R"({"status": true, "data": {"data": {}}})") << false;
    QTest::newRow("a status as text") << QByteArray(R"({"status": "true", "data": {"data": []}})") << false;
    // Text is refused for totalItems, while the row of unknown keys above has currentPage as "2"
    // and is read directly: the totals don't share one rule.
    QTest::newRow("a total as text") << pageOf(R"({"id": 1})", R"("totalItems": "1")") << false;
}
void ProductPageTest::pageReadFromTextMatchesTreeReading()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, direct);
    const QStringList reference = reading([&] { return ProductResponse::fromJson(json::parse(text)); });
    // Starts as the opposite of what is expected, so the check below passes only if read() sets
    // it. For a refused page that must happen before the exception leaves read().
    bool wasDirect = !direct;
    const QStringList read = reading([&] { return productpage::read(text, wasDirect); });
    // Compared line by line first, so that a failure shows the member and both values. The sizes
    // come after, to catch lines that only one side has.
    for (qsizetype i = 0; i < std::min(read.size(), reference.size()); ++i)
        QCOMPARE(read[i], reference[i]);
    QCOMPARE(read.size(), reference.size());
    QVERIFY2(wasDirect == direct, qPrintable(QStringLiteral("read %1 the tree; the tree's first line: %2")
                                                 .arg(wasDirect ? "without" : "through", reference.front())));

    // Made at the end of a list that already holds a product: the same records after it, the response's
    // own list left empty; a page read through its tree leaves the list as it was.
    QList<Product> into(1);
    // Marks the product already in the list, so that the end of the test can tell it was neither
    // replaced nor changed.
    into[0].id = -1;
    const QStringList intoList = reading([&] {
        // An empty result means the text was not one for direct reading; the tree then supplies
        // the records or the error, so the comparison below holds for every row.
        std::optional<ProductResponse> page = productpage::readDirect(text, 0, &into);
        if (!page)
            return ProductResponse::fromJson(json::parse(text));
        if (page->data && page->data->data) {
            // A logic_error thrown here is caught by reading() and becomes a "refused" line, so
            // the comparison with the reference fails and shows this message.
            if (!page->data->data->isEmpty())
                throw std::logic_error("the response kept products of its own");
            // Skips the marked product and puts the new ones where members() looks for them. For a
            // page of one product, into holds two and mid(1) gives the one.
            page->data->data = into.mid(1);
        } else if (into.size() != 1) {
            throw std::logic_error("products made for a page without its list");
        }
        return *page;
    });
    QCOMPARE(intoList, reference);
    QCOMPARE(into.first().id, std::optional<qint64>(-1));
    // A direct reading that gives up halfway must take back the products it has added. With {"id":
    // 1} followed by a bad price, the list must be down to the marked product again.
    if (!direct)
        QCOMPARE(into.size(), 1);
}

// The class with Q_OBJECT is declared in this .cpp, so its generated code has to be included here,
// after the class; Qt Test finds the slots through it.
KIRAVO_TEST_MAIN(QCoreApplication, ProductPageTest)
#include "tst_productpage.moc"
