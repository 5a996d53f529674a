/*
 * Reads and changes stock, favourite and out-of-stock flags, and deletes products in the local
 * store database, addressing rows by server id. Some child tables link by the local row id
 * instead, so several methods first look up the products row to translate the id. Batch stock
 * updates and the full delete run in a transaction and announce the touched product ids through
 * CatalogueChanges after the commit. Add-on stock goes entry by entry through AddonMasterDao and
 * is reported to an optional hook shared by the whole process. The print methods at the end only
 * log what is stored.
 */
#include "catalog/LocalProductRepository.h"
#include "db/LocalStockJournal.h"

#include "db/AppDatabase.h"
#include "db/CatalogueChanges.h"
#include "db/daos/AddonMasterDao.h"
#include "db/daos/PriceCategoryPricesDao.h"
#include "db/daos/ProductCategoryDao.h"
#include "db/daos/ProductDao.h"
#include "db/daos/VariantDao.h"
#include "catalog/LocalCategoryRepository.h"

#include <sqlite3.h>
#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QFuture>
#include <QPromise>
#include <QThread>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

using namespace dao;

LocalProductRepository::Hooks &LocalProductRepository::hooks()
{
    // One instance for the process, built on first call. The reference is mutable, so a subsystem
    // installs its hook by assigning to a member, and every repository object sees it.
    static Hooks h;
    return h;
}

// ---- stock, status, deletion --------------------------------------------------------------------

QCoro::Task<std::optional<double>> LocalProductRepository::getStockFromDb(qint64 productId,
                                                                          std::optional<qint64> variantId)
{
    // Builds the whole product with its variants just to read one number; storedStock reaches the
    // figure with one or two small selects.
    auto product = co_await getProductByServerId(productId);
    if (!product)
        co_return std::nullopt;
    // The variant's own count is used only when the product does not count stock as a whole.
    // Otherwise the variant id is ignored and the product's count is returned.
    if (!product->isProductWiseStockValue() && variantId) {
        for (const Variants &v : product->variantsValue())
            if (v.id == variantId)
                co_return v.currentStockCountValue();
        // An unknown variant gives no value rather than 0, so a caller can tell "not found" from
        // "sold out".
        co_return std::nullopt;
    }
    co_return product->currentStockCountValue();
}

std::optional<double> LocalProductRepository::storedStock(qint64 productId, std::optional<qint64> variantId)
{
    const auto product = selectOne(m_db, "SELECT current_stock_count, is_product_wise_stock FROM products WHERE server_id = ?",
                                   {productId});
    if (!product)
        return std::nullopt;
    // A null flag counts as product-wise stock, so the variant is then not consulted.
    if (variantId && !product->toBool(QStringLiteral("is_product_wise_stock"), true)) {
        // The variant is found by its server id alone; productId only decides which of the two
        // counts applies. Soft-deleted variants are treated as missing.
        const auto variant = selectOne(m_db,
                                       "SELECT current_stock_count FROM product_variants WHERE server_id = ? "
                                       "AND deleted_at IS NULL",
                                       {*variantId});
        if (!variant)
            return std::nullopt;
        // A row that exists with a null count reads as 0, while a missing row gives nullopt.
        return variant->optDouble(QStringLiteral("current_stock_count")).value_or(0.0);
    }
    return product->optDouble(QStringLiteral("current_stock_count")).value_or(0.0);
}

void LocalProductRepository::updateStockBatch(const QList<StockUpdate> &updates)
{
    // All updates of the batch become visible together at the commit.
    Tx tx(m_db);
    Prepared variant(m_db, "UPDATE product_variants SET current_stock_count = ? WHERE server_id = ?");
    Prepared product(m_db, "UPDATE products SET current_stock_count = ? WHERE server_id = ?");
    // Changes are announced per product, so a variant's stock write has to be traced back to its
    // owner. product_variants.product_id holds the product's server id, not its local row id.
    Prepared owner(m_db, "SELECT product_id FROM product_variants WHERE server_id = ? AND product_id IS NOT NULL");
    QList<qint64> written;
    // Collects each product once: updates to three variants of product 5 announce 5 a single time.
    const auto note = [&](qint64 id) {
        if (!written.contains(id))
            written << id;
    };
    for (const StockUpdate &u : updates) {
        // A variant id takes precedence: an update with product 5 and variant 9 writes only
        // variant 9's row and leaves product 5's own count alone. An update with neither id does
        // nothing.
        if (u.variantId) {
            if (variant.run({u.newStock, *u.variantId}) > 0) {
                // Noted only when a row was really updated. The journal is what lets a catalogue
                // pull running at the same time keep stock written on this device.
                localstock::noteVariant(*u.variantId, u.newStock);
                for (const ResultRow &r : owner.query({*u.variantId}))
                    note(r.toInt(QStringLiteral("product_id")));
            }
        } else if (u.productId && product.run({u.newStock, *u.productId}) > 0) {
            localstock::noteProduct(*u.productId, u.newStock);
            note(*u.productId);
        }
    }
    tx.commit();
    // Sent after the commit, so listeners that read again find the new stock.
    CatalogueChanges::productsChanged(written);
}

void LocalProductRepository::updateAddonStockUnified(const QList<Json> &entries, qint64 productId,
                                                     const std::optional<QString> &orderId, const QString &source,
                                                     std::optional<qint64> variantId, bool isRevert)
{
    std::vector<ResultRow> linked;
    // Without a variant, only add-ons linked directly to the product count.
    // product_addons.product_id holds the local row id, hence the lookup by server id first.
    if (!variantId) {
        auto product = selectOne(m_db, "SELECT id FROM products WHERE server_id = ?", {productId});
        if (!product)
            return;
        linked = select(m_db,
                        "SELECT a.* FROM addons a INNER JOIN product_addons pa ON pa.addon_id = a.server_id "
                        "WHERE pa.product_id = ? AND pa.variant_id IS NULL",
                        {product->value(QStringLiteral("id"))});
        // No linked add-ons means no entry could match, so the call ends early.
        if (linked.empty())
            return;
    } else if (!selectOne(m_db, "SELECT id FROM product_variants WHERE server_id = ?", {*variantId})) {
        // With a variant, only its existence is checked; the entries' add-ons are then taken from
        // the master table by id, whether or not they are linked to that variant.
        return;
    }
    AddonMasterDao masters(m_db);
    for (const Json &entry : entries) {
        const Json *idJson = entry.is_object() && entry.contains("id") ? &entry["id"] : nullptr;
        std::optional<ResultRow> addon;
        if (!variantId) {
            // The two modes treat a bad id differently: here the entry is skipped, while with a
            // variant it throws and ends the call.
            if (!idJson || !idJson->is_number_integer())
                continue;
            for (const ResultRow &r : linked)
                if (r.toInt(QStringLiteral("server_id")) == idJson->get<qint64>()) {
                    addon = r;
                    break;
                }
        } else {
            if (!idJson || !idJson->is_number_integer())
                throw std::invalid_argument("add-on stock entry without an integer id");
            addon = selectOne(m_db, "SELECT * FROM addons WHERE server_id = ?", {idJson->get<qint64>()});
        }
        // Add-ons that are unknown or do not manage stock are left untouched and not logged.
        if (!addon || !addon->toBool(QStringLiteral("want_to_manage_stock")))
            continue;
        qint64 quantity = 1;
        if (entry.contains("selectedQuantity") && !entry["selectedQuantity"].is_null()) {
            if (!entry["selectedQuantity"].is_number_integer())
                throw std::invalid_argument("add-on stock entry with a quantity that is not a whole number");
            quantity = entry["selectedQuantity"].get<qint64>();
        }
        // The current count wins; when it is null the stock_qty column stands in, and when both
        // are null the start is 0.
        const double previous = addon->optDouble(QStringLiteral("current_stock_count"))
                                    .value_or(addon->optDouble(QStringLiteral("stock_qty")).value_or(0.0));
        // With 5 in stock and a quantity of 2, an order leaves 3 and a revert gives 7. The result
        // never drops below 0.
        double next = isRevert ? previous + double(quantity) : previous - double(quantity);
        if (next < 0)
            next = 0;
        const qint64 serverId = addon->toInt(QStringLiteral("server_id"));
        masters.updateAddonStock(serverId, next);
        // Measured after the clamp, so the log shows what really moved: 1 in stock minus 3 gives
        // next 0 and change -1, not -3. With 0 in stock the change is 0 and the action is
        // "update".
        const double change = next - previous;
        const QString action = change > 0 ? QStringLiteral("add") : change < 0 ? QStringLiteral("deduct") : QStringLiteral("update");
        if (hooks().logStockChange) {
            // The stock is already written at this point, so a standard exception from the logger
            // is swallowed and the remaining entries still go through.
            try {
                hooks().logStockChange(action, QString::number(serverId), addon->toText(QStringLiteral("name")),
                                       QStringLiteral("addon"), source, next, previous, change, orderId);
            } catch (const std::exception &) {
            }
        }
    }
}

void LocalProductRepository::updateVariantStock(qint64 variantId, double stock)
{
    VariantDao(m_db).updateVariantStock(variantId, stock);
}

void LocalProductRepository::updateProductStockStatus(qint64 productId, bool isOutOfStock)
{
    ProductDao(m_db).updateProductStockStatus(productId, isOutOfStock);
}

void LocalProductRepository::updateProductFavorite(qint64 productId, bool isFavorite)
{
    ProductDao(m_db).updateProductFavorite(productId, isFavorite);
}

void LocalProductRepository::softDeleteProductByServerId(qint64 productId)
{
    // ProductDao::deleteProduct is given the local row id, so the server id is translated first.
    // The change is announced even when no row was found.
    auto row = selectOne(m_db, "SELECT id FROM products WHERE server_id = ?", {productId});
    if (row)
        ProductDao(m_db).deleteProduct(row->toInt(QStringLiteral("id")));
    CatalogueChanges::productsChanged({productId});
}

void LocalProductRepository::deleteProductByServerId(qint64 productId)
{
    Tx tx(m_db);
    auto row = selectOne(m_db, "SELECT id FROM products WHERE server_id = ?", {productId});
    // An unknown product ends here with nothing deleted and nothing announced.
    if (!row)
        return;
    const qint64 localId = row->toInt(QStringLiteral("id"));
    // Read before any delete, because the add-on links need the variants' local ids and the prices
    // need their server ids, and both are gone once the variant rows are removed.
    const auto variants = select(m_db, "SELECT id, server_id FROM product_variants WHERE product_id = ?", {productId});
    for (const auto &v : variants)
        exec(m_db, "DELETE FROM product_addons WHERE variant_id = ?", {v.value(QStringLiteral("id"))});
    // The child tables use different keys: add-on links and images hold the product's local id,
    // while prices and variants hold its server id. Swapping them could delete another product's
    // rows.
    exec(m_db, "DELETE FROM product_addons WHERE product_id = ?", {localId});
    // A variant without a server id has no value to match prices by, so it is passed over.
    for (const auto &v : variants)
        if (!v.isNull(QStringLiteral("server_id")))
            exec(m_db, "DELETE FROM price_category_prices WHERE variant_server_id = ?", {v.value(QStringLiteral("server_id"))});
    // Removes only the product's own prices; those of its variants went in the loop above.
    exec(m_db, "DELETE FROM price_category_prices WHERE product_server_id = ? AND variant_server_id IS NULL", {productId});
    exec(m_db, "DELETE FROM product_images WHERE product_id = ?", {localId});
    exec(m_db, "DELETE FROM product_variants WHERE product_id = ?", {productId});
    exec(m_db, "DELETE FROM products WHERE server_id = ?", {productId});
    tx.commit();
    CatalogueChanges::productsChanged({productId});
}

void LocalProductRepository::printAddOns(qint64 productId, std::optional<qint64> variantId)
{
    qInfo().noquote() << QStringLiteral("🔍 [ADDON DEBUG] Input → productServerId=%1, variantServerId=%2")
                             .arg(productId)
                             .arg(variantId ? QString::number(*variantId) : QStringLiteral("null"));
    auto row = selectOne(m_db, "SELECT id, have_variant FROM products WHERE server_id = ?", {productId});
    if (!row) {
        qInfo().noquote() << "❌ Product not found in local DB";
        return;
    }
    const qint64 localId = row->toInt(QStringLiteral("id"));
    const bool haveVariant = row->toBool(QStringLiteral("have_variant"));
    qInfo().noquote() << QStringLiteral("✅ DB Product → localId=%1, haveVariant=%2").arg(localId).arg(haveVariant ? "true" : "false");
    // Shows the current count, or stock_qty when that is null, the same order of preference as the
    // add-on stock update.
    auto line = [](const ResultRow &a) {
        const auto stock = a.optDouble(QStringLiteral("current_stock_count"));
        return QStringLiteral("• ID=%1 | Name=%2 | Price=%3 | Stock=%4")
            .arg(a.toInt(QStringLiteral("server_id")))
            .arg(a.toText(QStringLiteral("name")))
            .arg(a.toDouble(QStringLiteral("price")))
            .arg(stock ? *stock : a.toDouble(QStringLiteral("stock_qty")));
    };
    // A product without variants lists its direct links, and a variant id passed in has no effect
    // on the result.
    if (!haveVariant) {
        for (const auto &a : select(m_db,
                                    "SELECT a.* FROM addons a INNER JOIN product_addons pa ON pa.addon_id = a.server_id "
                                    "WHERE pa.product_id = ? AND pa.variant_id IS NULL",
                                    {localId}))
            qInfo().noquote() << line(a) + QStringLiteral(" | ManageStock=%1").arg(a.toBool(QStringLiteral("want_to_manage_stock")) ? "true" : "false");
        return;
    }
    // Both forms bind a server id, the variant's or the product's, and reach the links through the
    // variant's local id. DISTINCT lists an add-on once even when several variants share it.
    const char *sql = variantId ? "SELECT DISTINCT a.* FROM addons a INNER JOIN product_addons pa ON pa.addon_id = a.server_id "
                                  "INNER JOIN product_variants v ON v.id = pa.variant_id WHERE v.server_id = ?"
                                : "SELECT DISTINCT a.* FROM addons a INNER JOIN product_addons pa ON pa.addon_id = a.server_id "
                                  "INNER JOIN product_variants v ON v.id = pa.variant_id WHERE v.product_id = ?";
    const auto rows = select(m_db, sql, {variantId ? *variantId : productId});
    for (const auto &a : rows)
        qInfo().noquote() << line(a);
    if (!variantId)
        qInfo().noquote() << QStringLiteral("Total: %1").arg(rows.size());
}

void LocalProductRepository::printStoredRow(qint64 productId)
{
    // Logs the row in its JSON form, and logs nothing when the product is not stored.
    if (auto row = selectOne(m_db, "SELECT * FROM products WHERE server_id = ?", {productId}))
        qInfo().noquote() << "Db prouct " + json::dumpText(productJsonFromRow(*row));
}

QCoro::Task<std::optional<Product>> LocalProductRepository::getProductPrintByServerId(qint64 productId)
{
    // The stored row is logged before the product is built, so it appears in the log even if the
    // build then fails.
    printStoredRow(productId);
    co_return co_await getProductByServerId(productId);
}
