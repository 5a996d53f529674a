// The product and variant writes (offline-first), the queued payloads read back, and the bulk requests.
#include "catalog/CatalogWrites.h"
#include "catalog/CatalogWriteSupport.h"

#include "catalog/InventoryRepo.h"
#include "catalog/Variants.h"
#include "core/Toast.h"
#include "db/AppDatabase.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/ProductDao.h"
#include "db/daos/SyncIdMappingDao.h"
#include "db/daos/VariantDao.h"
#include "catalog/LocalProductRepository.h"
#include "net/HttpTypes.h"
#include "net/NetworkErrors.h"

#include <QDebug>

namespace {
void toast(const QString &message)
{
    // Answers and lookups can leave a message empty; without this test the user would get a blank
    // toast.
    if (!message.isEmpty())
        ToastBus::show(message);
}
} // namespace

// ---- products and variants ------------------------------------------------------------------------

QCoro::Task<CatalogWriteResult> CatalogWrites::addProduct(Json body, QString imagePath)
{
    // Checked before `run` is reached, so a refusal makes no request, writes no row and queues
    // nothing. A name of spaces only counts as empty. Since `run` shows the toasts for the writes
    // it handles, this early exit has to show its own.
    if (!body.is_object() || json::lenient::toString(body, "name").trimmed().isEmpty()) {
        CatalogWriteResult refused;
        refused.message = QStringLiteral("Please enter a product name");
        ToastBus::showAsSent(refused.message); // the server's message
        co_return refused;
    }
    // Read once and kept in the coroutine's frame: the body's default store and the temporary id
    // lookup in the offline step then use the same store.
    const QString store = storeId();
    if (!body.contains("storeId") || body["storeId"].is_null())
        body["storeId"] = json::ss(store);
    Write w;
    // The steps capture `body`, `imagePath` and `store` by reference. They live in this
    // coroutine's frame, so `run` has to be awaited here; handing its task back unawaited would
    // leave the references dangling.
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        // A copy takes the image path, so `body` stays free of that key. The offline step may
        // still run after a failed attempt, and it builds the local product from `body`.
        Json payload = body;
        if (!imagePath.isEmpty())
            payload["_productImagePath"] = json::ss(imagePath);
        // A new product goes exactly once: a lost reply is looked up before anything is sent again.
        auto repo = m_repo;
        // Named: GCC 12 destroys a closure temporary passed to a coroutine inside co_await twice.
        std::function<QCoro::Task<BaseResponse>()> post = [repo, payload]() { return repo->addProductWithPayload(payload); };
        // The closure sends `payload` with the image path, while `sendOnce` itself is given the
        // plain `body`.
        const createonce::Result once = co_await catalogwrite::sendOnce(
            "addProduct", body, std::move(post));
        result.message = createonce::windowText("addProduct", once, "prod_added");
        // `ok` stays false here, and the message set just above tells the user what happened.
        if (!once.saved())
            co_return;
        result.ok = true;
        const Json &r = once.record;
        {
            const Product created = Product::fromJson(r);
            result.id = created.id;
            // The local row is keyed by the server's id, so a record without one is not stored.
            // The creation still counts as a success.
            if (DatabaseService::isDatabaseInitialized() && created.id)
                catalog::localProductRepository().saveProduct(created);
        }
        // Each hook may be empty, and calling an empty std::function throws, hence the test before
        // the call.
        if (hooks.productCreated)
            hooks.productCreated();
    };
    // The exception's text may be a JSON answer with a message inside; that message is shown if it
    // can be read, else the fixed text.
    w.onlineErrorText = [](const std::exception &e) {
        return parseMessageFromJsonString(QString::fromUtf8(e.what())).value_or(QStringLiteral("Failed to add product"));
    };
    // Works on `body` itself, not on a copy: the ids given here must be the same in the local rows
    // and in the queued payload, or the push could not match the two.
    w.offline = [&](AppDatabase &db, CatalogWriteResult &result) {
        // Below every temporary id already given, so a screen still showing a pushed one never meets it.
        SyncIdMappingDao mappings(db);
        const qint64 temp =
            mappings.freshTempId(QStringLiteral("product"), ProductDao(db).getNextTempServerId(store));
        body["id"] = temp;
        // One fresh id is fetched for the whole list and counted down by hand, because no variant
        // row is saved until the product is. With -5 as the fresh id, three variants without ids
        // get -5, -6 and -7.
        if (body.contains("variants") && body["variants"].is_array()) {
            qint64 nextVariant = mappings.freshTempId(QStringLiteral("variant"), VariantDao(db).getNextTempServerId());
            for (Json &v : body["variants"]) {
                if (!v.is_object())
                    continue;
                // A missing, non-integer or zero id is replaced. A variant that already has a
                // non-zero integer id keeps it and uses up no number.
                if (!v.contains("id") || !v["id"].is_number_integer() || v["id"].get<qint64>() == 0)
                    v["id"] = nextVariant--;
                // Overwrites whatever product id the variant came with, so it points at the
                // temporary product.
                v["productId"] = temp;
            }
        }
        // The row is saved first, because the status update on the next line finds it by its
        // temporary id.
        catalog::localProductRepository().saveProduct(Product::fromJson(body));
        ProductDao(db).updateSyncStatus(temp, QStringLiteral("pending"));
        Json payload = body;
        if (!imagePath.isEmpty())
            payload["_productImagePath"] = json::ss(imagePath);
        // A creation has no server id yet, so that argument is empty and the temporary id goes
        // last. The edits and deletes below do the reverse and pass their id in the earlier
        // argument, even when it is negative.
        catalogwrite::enqueueIn(db, QStringLiteral("product"), payload, QStringLiteral("product_create"), std::nullopt, temp);
        result.id = temp;
    };
    w.offlineMessage = QStringLiteral("Product saved offline. Will sync when online.");
    w.offlineFailure = QStringLiteral("Failed to add product");
    // The creation hook is called here as well as in the online step, so the owner hears of the
    // new product on either path. The listing is reloaded only on this one.
    w.afterOffline = [this]() -> QCoro::Task<> {
        if (hooks.productCreated)
            hooks.productCreated();
        co_await reloadListing();
    };
    co_return co_await run(std::move(w));
}

// An edit sends the same `body` online or into the queue. Offline, the local row is built from a
// separate copy, which is filled up with stored stock counts that the queued payload must not
// carry.
QCoro::Task<CatalogWriteResult> CatalogWrites::editProduct(qint64 productId, Json body, QString imagePath)
{
    if (!body.is_object() || json::lenient::toString(body, "name").trimmed().isEmpty()) {
        CatalogWriteResult refused;
        // The refusal returns the id as the caller passed it, since it has not been resolved yet.
        refused.id = productId;
        refused.message = QStringLiteral("Please enter a product name");
        ToastBus::showAsSent(refused.message); // the server's message
        co_return refused;
    }
    // Done before anything else uses the id. If the screen still shows -3 and the push has created
    // the record as 812, the request, the local row and the queue entry all use 812. An id that is
    // still temporary makes `run` take the offline path.
    productId = resolveTemporaryId(IdKind::Product, productId);
    body["id"] = productId;
    // An edit always names the product's store, as a creation does.
    if (!body.contains("storeId") || body["storeId"].is_null())
        body["storeId"] = json::ss(storeId());
    // Variants can have been pushed since the screen was filled too, so negative ids are resolved
    // one by one. Positive or missing ids stay as they are, and `productId` is rewritten only
    // where the variant already has one.
    if (body.contains("variants") && body["variants"].is_array())
        for (Json &v : body["variants"])
            if (v.is_object()) {
                if (auto vid = json::lenient::toOptInt(v, "id"); vid && *vid < 0)
                    v["id"] = resolveTemporaryId(IdKind::Variant, *vid);
                if (v.contains("productId"))
                    v["productId"] = productId;
            }
    // Unlike in a creation, the path goes into `body` itself, so the request and the queued edit
    // both carry it. The offline step takes it out again for the local row.
    if (!imagePath.isEmpty())
        body["_productImagePath"] = json::ss(imagePath);
    Write w;
    w.id = productId;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->editProductWithPayload(productId, body);
        // A refusal returns normally instead of throwing, so it ends as a failure with the
        // server's text, and the local row keeps its old values.
        if (!r.ok()) {
            result.message = r.message.value_or(catalogwrite::localText("failed"));
            co_return;
        }
        result.ok = true;
        result.message = catalogwrite::localText("prod_edited");
        // The server's version of the product is stored, not the one sent. If the answer has no
        // product in it, the edit still succeeds and the local row is left alone.
        if (r.data.is_object() && DatabaseService::isDatabaseInitialized())
            catalog::localProductRepository().saveProduct(Product::fromJson(r.data));
    };
    w.onlineError = catalogwrite::localText("error_editing_product");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        // The counts filled in below go into this copy only. With 12 in stock and an edit without
        // a count, the local row keeps 12 while the queued `body` still has no count, so the push
        // does not send an old 12 as a new value. A stored row with no count gives 0.
        Json local = body;
        local.erase("_productImagePath");
        // An edit sent without its count (its stock moves by a change) keeps the stored one here.
        if (!local.contains("currentStockCount"))
            if (const auto row = ProductDao(db).getProductByServerId(productId))
                local["currentStockCount"] = row->currentStockCount.value_or(0);
        // A variant sent without its count (its stock moves by a change) keeps the stored one here.
        if (local.contains("variants") && local["variants"].is_array())
            for (Json &v : local["variants"])
                if (v.is_object() && !v.contains("currentStockCount"))
                    if (auto vid = json::lenient::toOptInt(v, "id"))
                        if (const auto row = VariantDao(db).getVariantByServerId(*vid))
                            v["currentStockCount"] = row->currentStockCount.value_or(0);
        catalog::localProductRepository().saveProduct(Product::fromJson(local));
        // The status is set whether the edit is merged into a waiting creation or gets its own
        // queue entry, as in both cases the server has yet to receive it.
        ProductDao(db).updateSyncStatus(productId, QStringLiteral("pending"));
        // Still waiting to be created: the queued creation is brought up to date instead.
        if (!catalogwrite::mergeIntoCreation(db, QStringLiteral("product_create"), productId, body))
            catalogwrite::enqueueIn(db, QStringLiteral("product"), body, QStringLiteral("product_edit"), productId, std::nullopt);
    };
    w.offlineMessage = QStringLiteral("Product saved offline. Will sync when online.");
    w.offlineFailure = catalogwrite::localText("error_editing_product");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await reloadListing(); };
    // Kept in a variable so that the resolved id can be added whatever the outcome; a caller that
    // passed a temporary id learns the current one even from a failure.
    CatalogWriteResult result = co_await run(std::move(w));
    result.id = productId;
    co_return result;
}

// Online, the server confirms before the local row goes. Offline, the row goes at once, and what
// is queued depends on whether the server can know the product.
QCoro::Task<CatalogWriteResult> CatalogWrites::deleteProduct(qint64 productId)
{
    productId = resolveTemporaryId(IdKind::Product, productId);
    // Shared by both paths. Captures the id by value, after it has been resolved.
    auto dropFromListing = [this, productId] {
        if (hooks.productRemoved)
            hooks.productRemoved(productId);
    };
    Write w;
    w.id = productId;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->deleteProductById(productId);
        result.ok = r.ok();
        result.message = r.ok() ? catalogwrite::localText("prod_del") : catalogwrite::localText("fail_to_del_prod");
        // On a refusal the product stays in the store database and in the listing.
        if (!r.ok())
            co_return;
        if (DatabaseService::isDatabaseInitialized())
            catalog::localProductRepository().deleteProductByServerId(productId);
        dropFromListing();
    };
    w.onlineError = catalogwrite::localText("fail_to_del_prod");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        // The variant ids are looked up by product in the local table, so they are collected
        // before the product is deleted below.
        QList<qint64> variantIds;
        for (const ProductVariantRow &v : VariantDao(db).getVariantsByProductId(productId))
            variantIds << v.serverId;
        // Queued work on the product's variants has no purpose once the product goes, so it is
        // removed before the product's own entries are dealt with.
        PendingSyncOperationsDao(db).dropVariantWorkOf(productId, variantIds);
        catalog::localProductRepository().deleteProductByServerId(productId);
        // A product made and deleted offline, say -4, needs no request at all: its queue entries
        // are removed and nothing new is queued. Product 57 skips the lookup, because its id is
        // not negative, and gets a `product_delete`. So does a temporary one whose entries could
        // not be withdrawn.
        if (productId < 0 && PendingSyncOperationsDao(db).deleteForTemporary(QStringLiteral("product_"),
                                                                            QStringLiteral("product_create"), productId))
            return;
        Json payload = Json::object();
        payload["id"] = productId;
        catalogwrite::enqueueIn(db, QStringLiteral("product"), payload, QStringLiteral("product_delete"), productId, std::nullopt);
    };
    w.offlineMessage = QStringLiteral("Product deleted offline. Will sync when online.");
    w.offlineFailure = catalogwrite::localText("fail_to_del_prod");
    w.afterOffline = [&]() -> QCoro::Task<> {
        dropFromListing();
        // The co_return makes this lambda a coroutine, which its declared task type needs.
        co_return;
    };
    CatalogWriteResult result = co_await run(std::move(w));
    result.id = productId;
    co_return result;
}

QCoro::Task<CatalogWriteResult> CatalogWrites::changeFavorite(bool isFavorite, Product product)
{
    // A product without an id cannot be addressed, so the result is a plain failure with no
    // message and no toast.
    if (!product.id)
        co_return CatalogWriteResult{};
    // Two ids are kept apart: the screens may still list the product under -3 while the server and
    // the database know it as 812. The flag hook therefore gets `shown`, and requests, rows and
    // queue entries get `id`.
    const qint64 shown = *product.id;
    const qint64 id = resolveTemporaryId(IdKind::Product, shown);
    Write w;
    w.id = id;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->changeFavoriteById(id, isFavorite);
        // Has to come before `ok()` is read: an exception lets `run` turn to the offline path,
        // while a failed answer that returns normally is treated as a refusal and puts the star
        // back.
        catalogwrite::throwIfUnanswered(r);
        result.ok = r.ok();
        // A success without a text from the server leaves the message empty; only a failure gets
        // the fallback word.
        result.message = r.message.value_or(r.ok() ? QString() : QStringLiteral("Failed"));
        if (!r.ok()) {
            productFlag(shown, true, !isFavorite); // refused: the star shows what the server holds
            co_return;
        }
        if (DatabaseService::isDatabaseInitialized())
            catalog::localProductRepository().updateProductFavorite(id, isFavorite);
        productFlag(shown, true, isFavorite);
    };
    w.onlineError = QStringLiteral("Failed");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        ProductDao(db).updateProductFavorite(id, isFavorite);
        Json payload = Json::object();
        // The flag entries name the product under `productId`, while `product_edit` and
        // `product_delete` carry it as `id`. Keep the two forms apart when changing payloads.
        payload["productId"] = id;
        payload["isFavorite"] = isFavorite;
        // A product still to be created gets the flag after its creation (the push resolves its id).
        catalogwrite::enqueueIn(db, QStringLiteral("product"), payload, QStringLiteral("product_change_fav"), id, std::nullopt);
    };
    w.offlineMessage = isFavorite ? QStringLiteral("Added to favorites") : QStringLiteral("Removed from favorites");
    w.offlineFailure = QStringLiteral("Failed to update favorite");
    w.afterOffline = [&]() -> QCoro::Task<> {
        productFlag(shown, true, isFavorite);
        co_return;
    };
    CatalogWriteResult result = co_await run(std::move(w));
    result.id = id;
    co_return result;
}

// Follows the favourite change, with one difference: after a success online the listing is
// reloaded as well, while offline only the mark on the shown product changes.
QCoro::Task<CatalogWriteResult> CatalogWrites::updateStockStatus(bool isOutOfStock, qint64 productId)
{
    const qint64 shown = productId;
    productId = resolveTemporaryId(IdKind::Product, productId);
    Write w;
    w.id = productId;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->updateStockStatus(isOutOfStock, productId);
        // As with the favourite, this must precede the test of `ok()`, so that a lost connection
        // can end in the queue and not as a refusal.
        catalogwrite::throwIfUnanswered(r);
        result.ok = r.ok();
        result.message = r.ok() ? catalogwrite::localText("st_stat_updt") : catalogwrite::localText("fail_to_updt_st_stat");
        if (!r.ok())
            co_return;
        if (DatabaseService::isDatabaseInitialized())
            catalog::localProductRepository().updateProductStockStatus(productId, isOutOfStock);
        // The `false` selects the out-of-stock mark; `true` would set the favourite one.
        productFlag(shown, false, isOutOfStock);
        co_await reloadListing();
    };
    w.onlineError = catalogwrite::localText("fail_to_updt_st_stat");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        ProductDao(db).updateProductStockStatus(productId, isOutOfStock);
        Json payload = Json::object();
        payload["productId"] = productId;
        payload["isOutOfStock"] = isOutOfStock;
        // A product still to be created gets the flag after its creation (the push resolves its id).
        catalogwrite::enqueueIn(db, QStringLiteral("product"), payload, QStringLiteral("product_change_out_of_stock"), productId,
                  std::nullopt);
    };
    w.offlineMessage = catalogwrite::localText("st_stat_updt");
    w.offlineFailure = catalogwrite::localText("fail_to_updt_st_stat");
    w.afterOffline = [&]() -> QCoro::Task<> {
        productFlag(shown, false, isOutOfStock);
        co_return;
    };
    CatalogWriteResult result = co_await run(std::move(w));
    result.id = productId;
    co_return result;
}

// The variant's product decides the path here, since the variant has no id of its own yet.
QCoro::Task<CatalogWriteResult> CatalogWrites::addVariant(Json body)
{
    std::optional<qint64> productId = body.is_object() ? json::lenient::toOptInt(body, "productId") : std::nullopt;
    // Without a product id there is neither a request to make nor a row to attach the variant to.
    // The message is only returned; no toast is shown at this point.
    if (!productId) {
        CatalogWriteResult none;
        none.message = QStringLiteral("Product not found");
        co_return none;
    }
    productId = resolveTemporaryId(IdKind::Product, *productId);
    body["productId"] = *productId;
    Write w;
    // This is the product's id, not the variant's. A variant of a product that is still temporary
    // must go offline even with a connection, because the server does not know that product yet.
    w.id = productId;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        // A new variant goes exactly once: a lost reply is looked up in its product before anything is sent again.
        auto repo = m_repo;
        // The closure gets its own copies of the payload and the repository pointer, so it does
        // not depend on `body` or on a later `setRepo`.
        const Json payload = body;
        // Named: GCC 12 destroys a closure temporary passed to a coroutine inside co_await twice.
        std::function<QCoro::Task<BaseResponse>()> post = [repo, payload]() { return repo->addVariantWithPayload(payload); };
        const createonce::Result once = co_await catalogwrite::sendOnce("addVariant", body, std::move(post));
        // Success and text are worked out separately: `ok` follows `saved()`, while the text
        // depends on the outcome. A refusal shows the server's reason if there is one, and
        // outcomes other than made or refused take their text from `windowText`.
        result.ok = once.saved();
        result.message = once.outcome == createonce::Outcome::Made ? catalogwrite::localText("var_added")
                         : once.outcome == createonce::Outcome::Refused
                             ? once.answer.message.value_or(catalogwrite::localText("failed_to_add_var"))
                             : createonce::windowText("addVariant", once, "");
        // Saved but without a readable record is still a success; the result then has no id and no
        // local row is written.
        if (!once.saved() || !once.record.is_object())
            co_return;
        const Variants v = Variants::fromJson(once.record);
        result.id = v.id;
        if (DatabaseService::isDatabaseInitialized() && v.id)
            catalog::localProductRepository().saveVariant(v, *productId);
    };
    w.onlineError = catalogwrite::localText("failed_to_add_var");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &result) {
        const qint64 temp =
            SyncIdMappingDao(db).freshTempId(QStringLiteral("variant"), VariantDao(db).getNextTempServerId());
        // Set before both the save and the queue entry, so the row and the payload carry the same
        // temporary id.
        body["id"] = temp;
        catalog::localProductRepository().saveVariant(Variants::fromJson(body), *productId);
        catalogwrite::enqueueIn(db, QStringLiteral("variant"), body, QStringLiteral("variant_create"), std::nullopt, temp);
        result.id = temp;
    };
    w.offlineMessage = catalogwrite::offlineText("Variant");
    w.offlineFailure = catalogwrite::localText("failed_to_add_var");
    co_return co_await run(std::move(w));
}

// The product id is optional. Without it the edit is still sent or queued, but no local row is
// written, because saving a variant needs its product.
QCoro::Task<CatalogWriteResult> CatalogWrites::editVariant(qint64 variantId, Json body)
{
    variantId = resolveTemporaryId(IdKind::Variant, variantId);
    std::optional<qint64> productId = body.is_object() ? json::lenient::toOptInt(body, "productId") : std::nullopt;
    if (productId) {
        productId = resolveTemporaryId(IdKind::Product, *productId);
        body["productId"] = *productId;
    }
    body["id"] = variantId;
    Write w;
    w.id = variantId;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->editVariantWithPayload(variantId, body);
        result.ok = r.ok();
        result.message = r.ok() ? catalogwrite::localText("var_edited") : r.message.value_or(catalogwrite::localText("failed_to_edit_var"));
        // All four conditions are needed: a success, a record to store, the product to store it
        // under, and an open database.
        if (r.ok() && r.data.is_object() && productId && DatabaseService::isDatabaseInitialized())
            catalog::localProductRepository().saveVariant(Variants::fromJson(r.data), *productId);
    };
    w.onlineError = catalogwrite::localText("failed_to_edit_var");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        if (productId) {
            Variants local = Variants::fromJson(body);
            // A body without a stock figure leaves the stock as the device holds it.
            if (!body.contains("currentStockCount"))
                if (const auto row = VariantDao(db).getVariantByServerId(variantId))
                    local.currentStockCount = row->currentStockCount;
            // Only `local` received the stored stock; `body`, which is queued below, still has no
            // count.
            catalog::localProductRepository().saveVariant(local, *productId);
        }
        // Three places are tried in order: the variant's own waiting creation, its product's
        // waiting creation, and last an edit entry of its own. The first that fits ends the step,
        // so one edit is not queued twice.
        if (catalogwrite::mergeIntoCreation(db, QStringLiteral("variant_create"), variantId, body))
            return;
        // A variant written with its product's creation: the creation carries the new values.
        if (variantId < 0) {
            // Variants added along with a new product have no `variant_create` entry; they exist
            // only inside the `product_create` payload. If that creation was already sent,
            // changing it would come too late, so the edit is queued separately.
            PendingSyncOperationsDao queue(db);
            if (const auto holder = queue.findProductCreationHoldingVariant(variantId);
                holder && !PendingSyncOperationsDao::wasSent(*holder)) {
                Json payload = holder->payloadJson ? json::parse(*holder->payloadJson) : Json::object();
                for (Json &v : payload["variants"])
                    if (v.is_object() && json::lenient::toOptInt(v, "id") == variantId) {
                        // The new values are laid over the stored ones: {"name": "S", "price": 10}
                        // updated with {"price": 12} keeps the name and takes the price. The
                        // `productId` already in the creation is put back first, so the edit
                        // cannot point the variant at another product.
                        Json merged = body;
                        merged["productId"] = v.value("productId", Json());
                        v.update(merged);
                    }
                // Rewrites the existing entry under its own queue id, so the product's creation
                // carries the edit and no further entry is needed.
                queue.updatePayload(holder->id, json::dumpText(payload));
                return;
            }
        }
        catalogwrite::enqueueIn(db, QStringLiteral("variant"), body, QStringLiteral("variant_edit"), variantId, std::nullopt);
    };
    w.offlineMessage = QStringLiteral("Variant updated offline. Will sync when online.");
    w.offlineFailure = catalogwrite::localText("failed_to_edit_var");
    CatalogWriteResult result = co_await run(std::move(w));
    result.id = variantId;
    co_return result;
}

// A variant the server knows is marked deleted and a delete is queued. A temporary one is first
// sought in the waiting creations, so that it can be withdrawn before it is ever sent.
QCoro::Task<CatalogWriteResult> CatalogWrites::deleteVariant(qint64 variantId)
{
    variantId = resolveTemporaryId(IdKind::Variant, variantId);
    Write w;
    w.id = variantId;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        // The repository call takes a whole variant; only the id is filled in.
        Variants v;
        v.id = variantId;
        const BaseResponse r = co_await m_repo->deleteVariant(v);
        result.ok = r.ok();
        result.message = r.ok() ? catalogwrite::localText("var_del") : r.message.value_or(catalogwrite::localText("fail_to_del_var"));
        if (r.ok() && DatabaseService::isDatabaseInitialized())
            VariantDao(DatabaseService::database()).deleteVariantByServerId(variantId);
    };
    w.onlineError = catalogwrite::localText("fail_to_del_var");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        VariantDao variants(db);
        if (variantId >= 0) {
            // A soft delete, in contrast to the temporary variants below, whose row is removed
            // outright.
            variants.softDeleteVariantByServerId(variantId);
            Json payload = Json::object();
            payload["id"] = variantId;
            catalogwrite::enqueueIn(db, QStringLiteral("variant"), payload, QStringLiteral("variant_delete"), variantId, std::nullopt);
            return;
        }
        PendingSyncOperationsDao queue(db);
        // The variant may have its own creation entry or be part of its product's, so both are
        // looked at. `sent` becomes true if the first could not be withdrawn or if the second has
        // already gone out.
        bool sent = !queue.deleteForTemporary(QStringLiteral("variant_"), QStringLiteral("variant_create"), variantId);
        const auto holder = queue.findProductCreationHoldingVariant(variantId);
        sent = sent || (holder && PendingSyncOperationsDao::wasSent(*holder));
        if (sent) {
            // Its creation may have reached the server: the delete follows it under the temporary id.
            Json payload = Json::object();
            payload["id"] = variantId;
            catalogwrite::enqueueIn(db, QStringLiteral("variant"), payload, QStringLiteral("variant_delete"), variantId, std::nullopt);
        } else if (holder) {
            // The product's creation is still waiting, so the variant is cut out of its payload:
            // from -5 and -6, deleting -5 leaves only -6, and the product is later created without
            // it. Entries that are not objects are kept untouched.
            Json payload = holder->payloadJson ? json::parse(*holder->payloadJson) : Json::object();
            Json kept = Json::array();
            for (const Json &v : payload["variants"])
                if (!v.is_object() || json::lenient::toOptInt(v, "id") != variantId)
                    kept.push_back(v);
            payload["variants"] = std::move(kept);
            queue.updatePayload(holder->id, json::dumpText(payload));
        }
        // Reached for temporary ids only. The local row goes whether a delete was queued, the
        // creation was rewritten, or nothing was left in the queue.
        variants.deleteVariantByServerId(variantId);
    };
    w.offlineMessage = QStringLiteral("Variant deleted offline. Will sync when online.");
    w.offlineFailure = catalogwrite::localText("fail_to_del_var");
    CatalogWriteResult result = co_await run(std::move(w));
    result.id = variantId;
    co_return result;
}

// Works on a copy, so the queued payload itself is not changed. Anything but an object is read as
// an empty product.
Product CatalogWrites::productFromSyncPayload(const Json &payload)
{
    Json p = payload.is_object() ? payload : Json::object();
    p.erase("_productImagePath");
    // The order matters: the first key holding an array fills the gallery, and the second then
    // finds one present and is only erased. A gallery already in the payload wins over both.
    const char *imageKeys[] = {"additionalImages[]", "additionalImages"};
    for (const char *key : imageKeys) {
        if (!p.contains(key))
            continue;
        if (p[key].is_array() && !p.contains("gallery")) {
            // Each image string becomes an object: ["a.jpg"] turns into [{"imageUrl": "a.jpg"}].
            // Elements that are not strings are skipped.
            Json gallery = Json::array();
            for (const Json &e : p[key])
                if (e.is_string()) {
                    Json g = Json::object();
                    g["imageUrl"] = e;
                    gallery.push_back(std::move(g));
                }
            p["gallery"] = std::move(gallery);
        }
        p.erase(key);
    }
    // An empty list is removed, so the product is read as if the key had not been sent.
    if (p.contains("addons") && p["addons"].is_array() && p["addons"].empty())
        p.erase("addons");
    // Only the first add-on is examined. If it is an object the whole list is replaced by an empty
    // one; a list of plain values such as [3, 7] stays as it is.
    if (p.contains("variants") && p["variants"].is_array())
        for (Json &v : p["variants"])
            if (v.is_object() && v.contains("addons") && v["addons"].is_array() && !v["addons"].empty() &&
                v["addons"].front().is_object())
                v["addons"] = Json::array();
    return Product::fromJson(p);
}

// ---- bulk requests over a selection (online only) -------------------------------------------------

QCoro::Task<bool> CatalogWrites::bulkDelete(QList<qint64> ids, bool wholeStore)
{
    BaseResponse r;
    try {
        r = co_await m_repo->bulkDeleteProduct(ids, wholeStore);
    } catch (const std::exception &e) {
        // Marked as failed by hand, so that an exception and a refusal leave through the same exit
        // below. The exception's text goes to the log only.
        r.status = false;
        qWarning().noquote() << "❌ bulkDeleteProduct: " + QString::fromUtf8(e.what());
    }
    if (!r.ok()) {
        toast(catalogwrite::localText("fail_to_del_prod"));
        co_return false;
    }
    // Local rows are removed only after the server has agreed, so a failed request leaves the
    // store database as it was.
    if (DatabaseService::isDatabaseInitialized())
        for (qint64 id : std::as_const(ids))
            catalog::localProductRepository().deleteProductByServerId(id);
    toast(catalogwrite::localText("prod_del"));
    co_return true;
}

QCoro::Task<bool> CatalogWrites::bulkStock(QList<qint64> ids, bool wholeStore, double value, QString type, bool manage)
{
    // Two kinds of failure are told apart: a refusal shows the server's own message where there is
    // one, while an exception is logged and shows a fixed text. No local row is changed here in
    // either case, nor on success.
    try {
        // The caller's "change" or "reset", as the server takes it.
        const BaseResponse r = co_await m_repo->bulkUpdateOrResetStock(wholeStore, ids, value, type, manage);
        if (!r.ok()) {
            ToastBus::showAsSent(r.message.value_or(catalogwrite::localText("stock_upd_failed")));
            co_return false;
        }
        toast(catalogwrite::localText("stock_upd_success"));
        co_return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ updateBulkStock: " + QString::fromUtf8(e.what());
        toast(catalogwrite::localText("stock_upd_error"));
        co_return false;
    }
}

QCoro::Task<bool> CatalogWrites::changeProductOrder(qint64 productId, qint64 position)
{
    BaseResponse r;
    try {
        r = co_await m_repo->changeProductSortOrder(productId, position);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ changeProductOrder: " + QString::fromUtf8(e.what());
    }
    // The toast and the returned value both come from `r.ok()`, so what the user reads and what
    // the caller gets agree.
    toast(r.ok() ? catalogwrite::localText("prod_ord_changd") : catalogwrite::localText("fail_to_change_prod_ord"));
    co_return r.ok();
}
