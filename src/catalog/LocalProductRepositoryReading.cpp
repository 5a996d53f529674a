// The catalogue's reading side: product records from their rows, children and categories, a page of rows
// read (the direct reader and the JSON forms are LocalProductRowReaders.h; the whole-list read
// LocalProductRepositoryListReading.cpp; the screens' reads LocalProductRepositoryQueries.cpp).
#include "catalog/LocalProductRepository.h"
#include "catalog/LocalProductRowReaders.h"

using namespace dao;
using namespace localproducts::rows;
using localproducts::idArray;

namespace {

// Stands in for an add-on that is linked but has no master row and is not in the loaded list
// either. It keeps the linked id, so the variant still shows that something is attached.
Json unknownAddon(qint64 id)
{
    AddOn a;
    a.id = id;
    a.name = QStringLiteral("Unknown Addon");
    a.selectedQuantity = 1;
    return a.toJson();
}

} // namespace

// ---- reading ------------------------------------------------------------------------------------

bool &LocalProductRepository::readsThroughJson()
{
    // One flag for the whole process, handed out by reference so that a caller switches it by
    // assignment. While it is on, readProducts goes through convertRows and pageRecords skips the
    // direct reader.
    static bool on = false;
    return on;
}

// Puts the row's own columns under the names Product::fromJson reads. Unit detail, variants,
// gallery, add-ons and category are not here; pageRecords adds them afterwards.
Json LocalProductRepository::productJsonFromRow(const ResultRow &r)
{
    Fields j;
    // The record's id is the server id; the row's local id does not get into the JSON.
    j.put("id", r.toInt(QStringLiteral("server_id")));
    j.put("name", jv(r, "name"));
    j.put("description", jv(r, "description"));
    j.put("productImage", jv(r, "product_image"));
    j.put("status", jv(r, "status"));
    j.put("productCategoryId", jv(r, "product_category_id"));
    j.put("price", jv(r, "price"));
    j.put("mrp", jv(r, "mrp"));
    j.put("purchasePrice", jv(r, "purchase_price"));
    j.put("unit", jv(r, "unit"));
    j.put("haveVariant", jbool(r, "have_variant"));
    j.put("storeId", jv(r, "store_id"));
    j.put("createdAt", jv(r, "created_at"));
    j.put("updatedAt", jv(r, "updated_at"));
    j.put("deletedAt", jv(r, "deleted_at"));
    j.put("barcode", jv(r, "barcode"));
    j.put("hsnCode", jv(r, "hsn_code"));
    j.put("taxRate", jv(r, "tax_rate"));
    j.put("taxRateId", jv(r, "tax_rate_id"));
    j.put("unitId", jv(r, "unit_id"));
    j.put("unitName", jv(r, "unit_name"));
    j.put("wantToManageStock", jbool(r, "want_to_manage_stock"));
    j.put("isProductWiseStock", jbool(r, "is_product_wise_stock"));
    j.put("isOutOfStock", jbool(r, "is_out_of_stock"));
    j.put("isFavorite", jbool(r, "is_favorite"));
    j.put("currentStockCount", jv(r, "current_stock_count"));
    j.put("additionalPrice", jv(r, "additional_price"));
    j.put("canOverallDiscountApply", jbool(r, "can_overall_discount_apply"));
    j.put("hideFromMainMenu", jbool(r, "hide_from_main_menu"));
    j.put("isIncludeTax", jbool(r, "is_include_tax"));
    j.put("tagsString", json::ss(r.toText(QStringLiteral("tags_json"))));
    j.put("isPerishable", jbool(r, "is_perishable"));
    j.put("shelfLife", jv(r, "shelf_life"));
    j.put("lowStockAlertQty", jv(r, "low_stock_alert_qty"));
    j.put("requiresSerialNumber", jbool(r, "requires_serial_number"));
    j.put("allowBatchSelection", jbool(r, "allow_batch_selection"));
    j.put("batchTrackingEnabled", jbool(r, "batch_tracking_enabled"));
    j.put("warrantyPeriodMonths", jv(r, "warranty_period_months"));
    j.put("warrantyType", jv(r, "warranty_type"));
    j.put("trackIMEI", jbool(r, "track_imei"));
    j.put("trackMACAddress", jbool(r, "track_mac_address"));
    j.put("serialNumberFormat", jv(r, "serial_number_format"));
    return j.take();
}

namespace {

// Fills the placeholders of add-ons whose master row is missing: from the loaded add-on list, else
// an "Unknown Addon".
QCoro::Task<> resolveMissing(Json &product)
{
    // Pointers into the product's own variants array. They hold because nothing is added to or
    // taken from that array until the last one has been used; only the members of each variant
    // change.
    QList<Json *> pending;
    if (product.contains("variants"))
        for (Json &var : product["variants"])
            if (var.contains("_missing"))
                pending.append(&var);
    if (pending.isEmpty())
        co_return;
    QList<Json> all;
    // The add-on list is asked for only when something is missing, and once per product. With no
    // hook, or a hook that throws, the list stays empty and each missing id becomes an "Unknown
    // Addon".
    if (LocalProductRepository::hooks().allAddOns) {
        try {
            all = co_await LocalProductRepository::hooks().allAddOns();
        } catch (const std::exception &) {
        }
    }
    for (Json *var : pending) {
        for (const Json &idJson : (*var)["_missing"]) {
            const qint64 id = idJson.get<qint64>();
            Json found;
            // The entry's shape and the type of its id are tested before the id is read, so an odd
            // entry is passed over instead of throwing.
            for (const Json &a : all)
                if (a.is_object() && a.contains("id") && a["id"].is_number_integer() && a["id"].get<qint64>() == id) {
                    // Passing through AddOn gives the entry the same form as the one unknownAddon
                    // makes.
                    found = AddOn::fromJson(a).toJson();
                    break;
                }
            (*var)["addons"].push_back(found.is_null() ? unknownAddon(id) : found);
        }
        // A working key, used only between pageRecords and here; it goes before the product is
        // parsed.
        var->erase("_missing");
    }
}

} // namespace

// Gives one record per row, in the order of the rows. A record holds either a finished product or,
// when the direct reader could not be used, the JSON that convertRows still has to complete and
// parse.
std::vector<LocalProductRepository::PageRecord> LocalProductRepository::pageRecords(std::span<const ResultRow> rows)
{
    std::vector<PageRecord> out;
    if (rows.empty())
        return out;
    // One read of the file for the whole page, not a lock taken and let go per statement.
    db::Transaction reading(m_db.connection());
    // Two kinds of id are needed: variants name their product by its server id, images and add-on
    // links by its local id. For a row with id 7 and server_id 90, the variants have product_id 90
    // and the images product_id 7. Swapping the lists would attach children to the wrong products.
    QList<qint64> serverIds, localIds;
    for (const auto &r : rows) {
        serverIds.append(r.toInt(QStringLiteral("server_id")));
        localIds.append(r.toInt(QStringLiteral("id")));
    }
    // Children of the whole page, one statement each; soft-deleted variants are not for sale.
    QHash<qint64, std::vector<ResultRow>> variants, images;
    {
        // Sorted over the whole page; since rows are appended as they come, each product's own
        // list is in name order too.
        for (auto &r : select(m_db, "SELECT * FROM product_variants WHERE deleted_at IS NULL AND product_id IN "
                                    "(SELECT value FROM json_each(?)) ORDER BY name ASC",
                              {idArray(serverIds)}))
            variants[r.toInt(QStringLiteral("product_id"))].push_back(std::move(r));
        for (auto &r : select(m_db, "SELECT * FROM product_images WHERE product_id IN (SELECT value FROM json_each(?)) "
                                    "ORDER BY display_order ASC",
                              {idArray(localIds)}))
            images[r.toInt(QStringLiteral("product_id"))].push_back(std::move(r));
    }
    // Product-level add-ons of the whole page, in link order.
    QHash<qint64, Json> productAddons;
    {
        // Links with a variant_id belong to a single variant and are left out here; those come
        // from ctx.readVariantLinks. The alias gives the link's product a name of its own beside
        // the columns of a.*.
        for (const auto &r : select(m_db, "SELECT pa.product_id AS link_product_id, a.* FROM addons a INNER JOIN "
                                          "product_addons pa ON pa.addon_id = a.server_id WHERE pa.variant_id IS NULL "
                                          "AND pa.product_id IN (SELECT value FROM json_each(?)) ORDER BY pa.id",
                                    {idArray(localIds)})) {
            Json &list = productAddons[r.toInt(QStringLiteral("link_product_id"))];
            if (list.is_null())
                list = Json::array();
            list.push_back(addonJsonFromRow(r));
        }
    }
    // Each distinct category once.
    QList<qint64> categoryIds;
    // Null and non-positive ids name no category and are skipped, as in logCategory.
    for (const auto &r : rows) {
        const auto c = r.optInt(QStringLiteral("product_category_id"));
        if (c && *c > 0 && !categoryIds.contains(*c))
            categoryIds.append(*c);
    }
    const QHash<qint64, Json> categories = categoriesOf(m_db, categoryIds, rows.size());

    ReadContext ctx(m_db);
    {
        // The links of all the page's variants are read in one go, and before the first row is
        // converted: both the direct reader and ctx.variantJson work from them.
        QList<qint64> variantIds;
        for (const auto &list : std::as_const(variants))
            for (const ResultRow &vr : list)
                variantIds.append(vr.toInt(QStringLiteral("id")));
        if (!variantIds.isEmpty())
            ctx.readVariantLinks(variantIds);
    }
    DirectReader direct(ctx, categories);
    const bool throughJson = readsThroughJson();
    out.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const ResultRow &r = rows[i];
        const auto vit = variants.constFind(serverIds[qsizetype(i)]);
        const auto iit = images.constFind(localIds[qsizetype(i)]);
        const auto ait = productAddons.find(localIds[qsizetype(i)]);
        if (!throughJson) {
            // Any exception sends just this row to the JSON form, so one row the direct reader
            // cannot take does not fail the page. The half-made record is dropped with the try
            // block.
            try {
                PageRecord rec;
                rec.product = direct.product(r, vit != variants.constEnd() ? &*vit : nullptr,
                                             iit != images.constEnd() ? &*iit : nullptr,
                                             ait != productAddons.end() ? &*ait : nullptr);
                // Let go only once the product is made: had the direct reader thrown, the JSON
                // form below would still find the add-ons here.
                if (ait != productAddons.end())
                    productAddons.erase(ait);
                out.push_back(std::move(rec));
                continue;
            } catch (...) {
                // read through the JSON form below
            }
        }
        Json j = productJsonFromRow(r);
        if (auto unit = ctx.unitDetail(r))
            j["unitDetail"] = *unit;
        if (vit != variants.constEnd() && !vit->empty()) {
            Json list = Json::array();
            for (const ResultRow &vr : *vit) {
                QList<qint64> missing;
                Json vj = ctx.variantJson(vr, missing);
                // Add-ons without a master row are only noted here, because looking them up has to
                // await a hook and this function is no coroutine. Links to absent add-ons 4 and 9
                // leave "_missing": [4, 9], which resolveMissing fills in later.
                if (!missing.isEmpty()) {
                    Json ids = Json::array();
                    for (qint64 id : missing)
                        ids.push_back(id);
                    vj["_missing"] = ids;
                }
                list.push_back(std::move(vj));
            }
            j["variants"] = std::move(list);
        }
        // A product without images gets no "gallery" key at all, and likewise no "variants" or
        // "addons" key when it has none.
        if (iit != images.constEnd() && !iit->empty()) {
            Json gallery = Json::array();
            for (const ResultRow &ir : *iit) {
                AdditionalProductImage img;
                img.imageUrl = ir.optText(QStringLiteral("image_url"));
                gallery.push_back(img.toJson());
            }
            j["gallery"] = std::move(gallery);
        }
        if (ait != productAddons.end() && !ait->empty())
            j["addons"] = std::move(*ait);
        // A category id that was not found leaves the product with its productCategoryId but no
        // productCategory.
        const auto c = r.optInt(QStringLiteral("product_category_id"));
        if (c && categories.contains(*c))
            j["productCategory"] = categories.value(*c);
        // product stays empty, which is how convertRows knows that the JSON has to be parsed.
        PageRecord rec;
        rec.json = std::move(j);
        out.push_back(std::move(rec));
    }
    // The read ends here, before convertRows awaits anything, so no transaction stays open while
    // the coroutine is suspended.
    reading.commit();
    return out;
}

// Turns rows into products slice by slice, keeping their order and giving one product per row.
QCoro::Task<QList<Product>> LocalProductRepository::convertRows(const std::vector<ResultRow> &rows)
{
    // The children are read with the page's ids as bound values: a large store goes in slices, within
    // the connection's limit of bound values per statement (32,766: a store of 50,000 products).
    const int limit = sqlite3_limit(m_db.connection().handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    // A limit of 32,766 gives slices of 5000, a limit of 100 slices of 92. The lower bound of 1
    // matters: with 0 the loop below would not move on.
    const size_t kSlice = size_t(std::clamp(limit - 8, 1, 5000));
    QList<Product> out;
    out.reserve(qsizetype(rows.size()));
    // 12,000 rows go as 0-4999, 5000-9999 and 10000-11999. For no rows the body runs once with an
    // empty span, and pageRecords returns at once.
    for (size_t from = 0; from < std::max<size_t>(rows.size(), 1); from += kSlice) {
        // A slice of the rows in place (a copy of 20,000 rows was 60,000 allocations).
        std::vector<PageRecord> records =
            pageRecords(std::span<const ResultRow>(rows).subspan(from, std::min(rows.size(), from + kSlice) - from));
        for (PageRecord &rec : records) {
            if (rec.product) {
                out.append(std::move(*rec.product));
                continue;
            }
            // Has to come before the parse, since it turns the noted ids into add-ons the product
            // can read.
            co_await resolveMissing(rec.json);
            out.append(Product::fromJson(rec.json));
        }
    }
    co_return out;
}
