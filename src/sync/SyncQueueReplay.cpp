/*
 * Turns one stored offline change into the matching REST call and brings the local tables in line
 * with the answer. replay() walks a chain of type tests and hands product creation and editing to
 * two longer coroutines below it. Creating a catalogue record follows one pattern: look it up if
 * it was sent before, otherwise send it under an idempotency key, judge the reply, then spread the
 * server's id over the local rows and the queued payloads. Temporary ids are negative, and later
 * operations of the run resolve them through the shared id maps, so a parent has to be replayed
 * before what names it. An operation ends as Done, as Left when it can't be carried out with what
 * it names, or with an exception for a doubtful or failed answer.
 */
#include "sync/SyncQueueService.h"
// The replay of one queued operation against the server, by its type (the queue and its run are in
// SyncQueueService.cpp).

#include "catalog/PriceCategory.h"
#include "catalog/ProductCategory.h"
#include "catalog/Variants.h"
#include "core/Clock.h"
#include "db/AppDatabase.h"
#include "db/daos/AddonMasterDao.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/ProductCategoryDao.h"
#include "db/daos/ProductDao.h"
#include "db/daos/SyncIdMappingDao.h"
#include "db/daos/UnitsDao.h"
#include "db/daos/VariantDao.h"
#include "catalog/LocalProductRepository.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/NetworkErrors.h"
#include "sync/PullServices.h"
#include "sync/SyncAddOnsApi.h"

#include <QDebug>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include "sync/SyncQueueDetail.h"

using namespace syncqueue::detail;

// The tests run from specific to general and their order matters: "price_category_add" must come
// before the "price_category_" prefix, and "addon_category_" before "addon_", which it also
// matches. The operation, payload, store id and maps are held by reference across every
// suspension, so the caller has to keep them alive until the task has finished. The maps are both
// read and filled here.
QCoro::Task<SyncQueueService::Outcome> SyncQueueService::replay(const PendingSyncOperation &op, const Json &p,
                                                                const QString &storeId, SyncIdMaps &maps)
{
    const QString &type = op.type;
    InventoryRepo &repo = *m_repo;
    // The negative id the local row goes by until the server has given it one; it is the key under
    // which a creation enters the id maps.
    const auto temp = op.tempServerId;

    // Product categories.
    if (type == QLatin1String("product_category_create")) {
        // The store comes from the run, not from the payload.
        ProductCategory category; // no id: the temporary one never leaves
        category.name = textField(p, "name");
        category.storeId = storeId;
        BaseResponse r;
        // What a look-up compares with the server's records; a category is recognised by its name
        // alone.
        Json sent = Json::object();
        sent["name"] = json::ss(category.name.value_or(QString()));
        std::optional<Json> made;
        if (PendingSyncOperationsDao::wasSent(op))
            made = co_await findCreated(op, createreconcile::Kind::Category, sent, storeId);
        // A record found by the look-up is dressed up as a successful reply, so that everything
        // below runs the same way for a found category and a new one.
        if (made) {
            r.status = true;
            r.data = *made;
        } else {
            // The key has to be a named object: it must live until the awaited request is over,
            // and it is withdrawn at the end of this block, before any other call is made.
            const RequestKey key(requestKey(op, p), ApiRoutes::productCategory);
            r = co_await repo.addProductCategory(category);
        }
        accept(op, r);
        if (r.data.is_null())
            co_return Outcome::Left;
        const ProductCategory created = ProductCategory::fromJson(r.data);
        // Without both ids there is nothing to tie the server's category to the local row, so this
        // ends in an error and not in Done.
        if (!created.id || !temp)
            throw std::runtime_error("product_category_create: the server id or the temporary id is missing");
        // Later operations of the same run find the new id here: with -3 mapped to 41, a queued
        // product that names category -3 goes out with 41.
        maps.category[*temp] = *created.id;
        // The category's row, the products filed under it and the queued payloads change together.
        // If one write fails, none may stay behind, or some records would name -3 and others 41
        // for the same category.
        m_db.transaction([&] {
            ProductCategoryDao(m_db).updateServerId(*temp, *created.id);
            ProductDao(m_db).updateProductCategoryId(*temp, *created.id);
            persistLearntId(m_db, IdKind::Category, *temp, *created.id);
        });
        co_return Outcome::Done;
    }
    if (type == QLatin1String("product_category_edit")) {
        const Json *raw = field(p, "id");
        const auto id = raw ? resolveId(*raw, maps.category) : std::nullopt;
        const auto name = textField(p, "name");
        // An edit without a usable id or without a name sends nothing.
        if (!id || !name)
            co_return Outcome::Left;
        const BaseResponse r = co_await repo.editCategory(*id, *name);
        accept(op, r);
        co_return Outcome::Done;
    }
    if (type == QLatin1String("product_category_delete")) {
        const Json *raw = field(p, "id");
        const auto id = raw ? resolveId(*raw, maps.category) : std::nullopt;
        if (!id)
            co_return Outcome::Left;
        // Still negative after the maps were asked, so only the local row has to go and no request
        // is made.
        if (*id < 0) { // never reached the server
            ProductCategoryDao(m_db).deleteCategoryByServerId(*id);
            co_return Outcome::Done;
        }
        const BaseResponse r = co_await repo.deleteCategory(*id);
        // A category the server no longer has is what the delete wanted, so that reply skips
        // accept(). This lets a delete be repeated after its first reply was lost.
        if (!alreadyGone(r))
            accept(op, r);
        co_return Outcome::Done;
    }

    // Price categories.
    if (type == QLatin1String("price_category_add")) {
        BaseResponse r;
        std::optional<Json> made;
        // Only an operation that went out before is looked up; a first send goes straight to the
        // request.
        if (PendingSyncOperationsDao::wasSent(op)) {
            Json sent = Json::object();
            sent["name"] = json::ss(textField(p, "name").value_or(QString()));
            made = co_await findCreated(op, createreconcile::Kind::PriceCategory, sent, storeId);
        }
        if (made) {
            r.status = true;
            r.data = *made;
        } else {
            const RequestKey key(requestKey(op, p), ApiRoutes::addPriceCategory);
            // The arguments built before the await: GCC 12 mishandles temporaries inside a co_await expression.
            QString description = textField(p, "discription").value_or(QString());
            QString name = textField(p, "name").value_or(QString());
            r = co_await repo.addPriceCategory(std::move(description), std::move(name));
        }
        accept(op, r);
        if (r.data.is_null() || !temp)
            co_return Outcome::Left;
        // The id is read as a number or as numeric text, so 17 and "17" both give 17.
        const auto id = intField(r.data, "id");
        if (!id)
            throw PassingFailure("price_category_add: the reply carries no id"); // in doubt: looked up next time
        // From here on three places know the id: the map serves this run, the local row the
        // screens' data, and the queued payloads together with the recorded mapping serve later
        // runs.
        maps.priceCategory[*temp] = *id;
        PriceCategoriesDao(m_db).updateServerId(*temp, *id);
        persistLearntId(m_db, IdKind::PriceCategory, *temp, *id);
        co_return Outcome::Done;
    }
    // Additions were dealt with above, so what arrives here names an existing price category and
    // needs an id before its exact type matters.
    if (type.startsWith(QLatin1String("price_category_"))) {
        const Json *raw = field(p, "id");
        const auto id = raw ? resolveId(*raw, maps.priceCategory) : std::nullopt;
        if (!id)
            co_return Outcome::Left;
        // The shortcut is for deletes only; the other types go on to their requests with the id as
        // resolved.
        if (*id < 0 && type == QLatin1String("price_category_delete")) { // never reached the server
            PriceCategoriesDao(m_db).deleteByServerId(*id);
            co_return Outcome::Done;
        }
        BaseResponse r;
        if (type == QLatin1String("price_category_edit")) {
            PriceCategory pc;
            pc.id = *id;
            pc.name = textField(p, "name");
            pc.discription = textField(p, "discription");
            pc.status = textField(p, "status");
            pc.storeId = storeId;
            r = co_await repo.editPriceCategory(pc);
        } else if (type == QLatin1String("price_category_delete")) {
            r = co_await repo.deletePriceCategory(*id);
            // Returns before accept(), because a price category that is already missing needs no
            // further judging.
            if (alreadyGone(r))
                co_return Outcome::Done;
        } else if (type == QLatin1String("price_category_enable_disable")) {
            // A payload without a status counts as ACTIVE. The comparison is exact, so any other
            // text, "active" included, switches the category off.
            const QString status = textField(p, "status").value_or(QStringLiteral("ACTIVE"));
            QString categoryId = QString::number(*id);
            const bool active = status == QLatin1String("ACTIVE");
            r = co_await repo.enableDisablePriceCategory(std::move(categoryId), active);
        } else {
            co_return Outcome::Left;
        }
        accept(op, r); // no answer: the change waits as it was
        co_return Outcome::Done;
    }

    // Add-on categories.
    if (type.startsWith(QLatin1String("addon_category_"))) {
        // No add-on repository is at hand, so nothing can be sent and the operation is left for a
        // run that has one.
        if (!m_addOns)
            co_return Outcome::Left;
        // These are read for each add-on category type, and a delete simply ignores them. The
        // readers are strict: a displayOrder of "3" as text gives 0, and isActive is on only for a
        // JSON true, not for 1 or "true".
        const QString name = textField(p, "name").value_or(QString());
        const Json *order = field(p, "displayOrder");
        const qint64 displayOrder = order && order->is_number_integer() ? order->get<qint64>() : 0;
        const bool active = isTrue(p, "isActive");
        if (type == QLatin1String("addon_category_create")) {
            BaseResponse r;
            std::optional<Json> made;
            if (PendingSyncOperationsDao::wasSent(op)) {
                Json sent = Json::object();
                sent["name"] = json::ss(name);
                made = co_await findCreated(op, createreconcile::Kind::AddonCategory, sent, storeId);
            }
            // From here a category found on the server and one just created are handled alike.
            if (made) {
                r.status = true;
                r.data = *made;
            } else {
                const RequestKey key(requestKey(op, p), QString());
                r = co_await m_addOns->addAddOnCategory(name, storeId, displayOrder, active);
            }
            accept(op, r);
            if (r.data.is_null())
                co_return Outcome::Left;
            const auto id = intField(r.data, "id");
            if (!id)
                throw PassingFailure("addon_category_create: the reply carries no id"); // in doubt: looked up next time
            // A creation queued without a temporary id is still Done: the server has the record,
            // and there is no local row or queued reference to move over to its id.
            if (temp) {
                maps.addonCategory[*temp] = *id;
                AddonCategoryDao(m_db).updateServerId(*temp, *id);
                persistLearntId(m_db, IdKind::AddonCategory, *temp, *id);
            }
            co_return Outcome::Done;
        }
        if (type == QLatin1String("addon_category_edit")) {
            const Json *raw = field(p, "id");
            const auto id = raw ? resolveId(*raw, maps.addonCategory) : std::nullopt;
            if (!id)
                co_return Outcome::Left;
            QString categoryId = QString::number(*id);
            const BaseResponse r = co_await m_addOns->editAddOnCategory(std::move(categoryId), name, displayOrder, active);
            accept(op, r);
        co_return Outcome::Done;
        }
        if (type == QLatin1String("addon_category_delete")) {
            // A delete trusts the operation's own entity id first and the payload's "id" second.
            // Both follow a learnt id, since rewriteReferences() changes the two together.
            const Json rawValue = op.localEntityId ? Json(*op.localEntityId) : (field(p, "id") ? p["id"] : Json());
            // Falls back to the plain integer when the map gives nothing, so a positive server id
            // passes through unchanged.
            const auto id = resolveOrInt(rawValue, maps.addonCategory);
            if (!id)
                co_return Outcome::Left;
            if (*id < 1)
                co_return Outcome::Done;
            QString categoryId = QString::number(*id);
            const BaseResponse r = co_await m_addOns->deleteAddOnCategory(std::move(categoryId));
            if (!alreadyGone(r))
                accept(op, r);
            // The local row goes only after the server's reply has been dealt with, so a delete
            // that fails on the way keeps its row.
            AddonCategoryDao(m_db).deleteByServerId(*id);
            co_return Outcome::Done;
        }
        co_return Outcome::Left;
    }

    // Units.
    if (type == QLatin1String("unit_create")) {
        const QString name = textField(p, "unit_name").value_or(QString());
        const QString unit = textField(p, "unit").value_or(QStringLiteral("1"));
        // The store named in the payload wins; the run's store only fills the gap.
        const QString store = textField(p, "storeId").value_or(storeId);
        const QString category = textField(p, "category").value_or(QString());
        const QString baseUnit = textField(p, "base_unit_id").value_or(QString());
        // A unit can't be created or looked up without a name, so this stops before either is
        // tried.
        if (name.isEmpty())
            co_return Outcome::Left;
        BaseResponse r;
        // The look-up goes by "unit_name", the field name of a unit, where the categories use
        // "name".
        Json sent = Json::object();
        sent["unit_name"] = json::ss(name);
        std::optional<Json> made;
        if (PendingSyncOperationsDao::wasSent(op))
            made = co_await findCreated(op, createreconcile::Kind::Unit, sent, storeId);
        if (made) {
            r.status = true;
            r.data = *made;
        } else {
            const RequestKey key(requestKey(op, p), ApiRoutes::unit);
            r = co_await repo.addUnit(name, unit, store, baseUnit, category);
        }
        accept(op, r);
        if (r.data.is_null() || !temp)
            co_return Outcome::Left;
        // The reply may carry the id under either of two names; "id" is preferred and "serverId"
        // is read only when it is absent or null.
        const Json *returned = field(r.data, "id");
        if (!returned)
            returned = field(r.data, "serverId");
        // Brings text and number ids to one form, so that 17 becomes "17" and a UUID keeps its
        // text. No id at all gives an empty text, which then parses as no UUID.
        const QString text = returned ? (returned->is_string() ? json::qs(returned->get<std::string>())
                                                               : json::dumpText(*returned))
                                      : QString();
        // A 2xx without a readable id made the unit, most likely: the row stays in doubt and the next
        // try looks it up (done here, its dependants would wait for ever on an id never learnt).
        const bool uuid = !QUuid::fromString(text).isNull();
        // Two kinds of id are usable: a UUID, or something that reads as an integer. So 17 and
        // "17" pass, while "abc" or a missing id raises the passing failure.
        if (!uuid && !asInt(returned))
            throw PassingFailure("unit_create: the reply carries no id");
        // The id maps hold integers and have no room for a UUID. The text is therefore written
        // straight into the unit's row and into the queued products and variants that name the
        // temporary id, in one transaction.
        if (uuid) {
            m_db.transaction([&] {
                UnitsDao(m_db).updateUnitUuid(*temp, text);
                persistLearntUnitUuid(m_db, *temp, text);
            });
        } else if (auto id = asInt(returned)) {
            // An integer id takes the usual way: the map for this run, then the row and the queued
            // payloads in one transaction.
            maps.unit[*temp] = *id;
            m_db.transaction([&] {
                UnitsDao(m_db).updateServerId(*temp, *id);
                persistLearntId(m_db, IdKind::Unit, *temp, *id);
            });
        }
        co_return Outcome::Done;
    }

    // Add-ons.
    if (type.startsWith(QLatin1String("addon_"))) {
        // The category types have all returned by now, so only the add-ons themselves reach this
        // test.
        if (!m_addOns)
            co_return Outcome::Left;
        if (type == QLatin1String("addon_create")) {
            // The changes go into a copy. The stored payload stays as it was, and the request key
            // further down is still worked out from it.
            Json body = p;
            mapKey(body, "addOnCategoryId", maps.addonCategory);
            // The client key is the queue's own mark and no field of an add-on.
            body.erase("_clientKey");
            BaseResponse r;
            std::optional<Json> made;
            if (PendingSyncOperationsDao::wasSent(op))
                made = co_await findCreated(op, createreconcile::Kind::Addon, body, storeId);
            if (made) {
                r.status = true;
                r.data = *made;
            } else {
                const RequestKey key(requestKey(op, p), QString());
                r = co_await m_addOns->addAddonsWithPayload(body);
            }
            accept(op, r);
            if (r.data.is_null())
                co_return Outcome::Left;
            // The new id is accepted under "id" or, failing that, under "addonId".
            auto id = intField(r.data, "id");
            if (!id)
                id = intField(r.data, "addonId");
            if (!id)
                throw PassingFailure("addon_create: the reply carries no id"); // in doubt: looked up next time
            if (temp) {
                // Besides the add-on's own row, the links from products to add-ons carry the
                // temporary id, so they have to move to the server's id as well.
                maps.addon[*temp] = *id;
                AddonMasterDao(m_db).updateServerId(*temp, *id);
                AddonDao(m_db).updateAddonIdInProductAddons(*temp, *id);
                persistLearntId(m_db, IdKind::Addon, *temp, *id);
            }
            co_return Outcome::Done;
        }
        if (type == QLatin1String("addon_edit")) {
            // An edit reads the payload's "id" first and the entity id second, the reverse of the
            // delete below.
            const Json rawValue = field(p, "id") ? p["id"] : (op.localEntityId ? Json(*op.localEntityId) : Json());
            const auto id = resolveId(rawValue, maps.addon);
            if (!id)
                co_return Outcome::Left;
            Json body = p;
            // The id travels as the call's own argument and is taken out of the body, while a
            // category that was temporary when the edit was queued gets its server id.
            body.erase("id");
            mapKey(body, "addOnCategoryId", maps.addonCategory);
            const BaseResponse r = co_await m_addOns->editAddonsWithPayload(*id, body);
            accept(op, r);
        co_return Outcome::Done;
        }
        if (type == QLatin1String("addon_delete")) {
            const Json rawValue = op.localEntityId ? Json(*op.localEntityId) : (field(p, "id") ? p["id"] : Json());
            const auto id = resolveOrInt(rawValue, maps.addon);
            if (id && *id < 0) { // never reached the server
                AddonMasterDao(m_db).deleteByServerId(*id);
                co_return Outcome::Done;
            }
            // Negative ids were settled above, so what stops here is a missing id or 0, neither of
            // which names an add-on on the server.
            if (!id || *id < 1)
                co_return Outcome::Left;
            QString addOnId = QString::number(*id);
            const BaseResponse r = co_await m_addOns->deleteAddOn(std::move(addOnId));
            if (!alreadyGone(r))
                accept(op, r);
            AddonMasterDao(m_db).deleteByServerId(*id);
            co_return Outcome::Done;
        }
        co_return Outcome::Left;
    }

    // Products.
    if (type == QLatin1String("product_create"))
        co_return co_await replayProductCreate(op, p, storeId, maps);
    if (type == QLatin1String("product_edit"))
        co_return co_await replayProductEdit(op, p, storeId, maps);
    if (type == QLatin1String("product_delete")) {
        // Takes the entity id, or the payload's "id" without one, and passes it through the map.
        // With -7 mapped to 120 the server is asked to delete 120; without an entry -7 stays -7
        // and only the local product is removed.
        const auto id = resolveOr(op.localEntityId ? op.localEntityId : intField(p, "id"), maps.product);
        if (id && *id < 0) { // never reached the server
            m_products.deleteProductByServerId(*id);
            co_return Outcome::Done;
        }
        if (!id || *id == 0)
            co_return Outcome::Left;
        const BaseResponse r = co_await repo.deleteProductById(*id);
        if (!alreadyGone(r))
            accept(op, r);
        m_products.deleteProductByServerId(*id);
        co_return Outcome::Done;
    }
    // Both types switch one flag on one product and differ in the payload field, the request and
    // the local column, so they share the id handling.
    if (type == QLatin1String("product_change_fav") || type == QLatin1String("product_change_out_of_stock")) {
        const bool fav = type == QLatin1String("product_change_fav");
        const Json rawValue = op.localEntityId ? Json(*op.localEntityId)
                                               : (field(p, "productId") ? p["productId"] : Json());
        const auto id = resolveOrInt(rawValue, maps.product);
        const bool flag = isTrue(p, fav ? "isFavorite" : "isOutOfStock");
        // The flag can only be set on a product the server knows. A product whose creation hasn't
        // gone through yet still has a negative id here, and the change is left for later.
        if (!id || *id < 1)
            co_return Outcome::Left;
        BaseResponse r;
        // The two calls take their arguments in opposite order: id then flag for the favourite,
        // flag then id for the stock status.
        if (fav)
            r = co_await repo.changeFavoriteById(*id, flag);
        else
            r = co_await repo.updateStockStatus(flag, *id);
        accept(op, r);
        // The local product follows once the reply has passed accept(), so a change that failed
        // there isn't recorded as made.
        if (fav)
            m_products.updateProductFavorite(*id, flag);
        else
            m_products.updateProductStockStatus(*id, flag);
        co_return Outcome::Done;
    }

    // Variants.
    if (type == QLatin1String("variant_create")) {
        Json body = p;
        // Keeps the product id as it was queued. The body gets the resolved one below, and the
        // difference between the two is needed after the creation.
        const Json rawValue = field(body, "productId") ? body["productId"] : Json();
        const auto resolved = resolveId(rawValue, maps.product);
        if (resolved)
            body["productId"] = *resolved;
        mapUnit(body, maps.unit);
        normalizeAndResolveAddons(body, maps.addon);
        // The queue's marks must be gone before the body is compared with the server's records or
        // sent.
        body.erase("_clientKey");
        body.erase("_sendAgain");
        // A temporary id means nothing to the server and is dropped; a positive one stays in the
        // body.
        if (auto own = intField(body, "id"); own && *own < 0)
            body.erase("id");
        BaseResponse r;
        // Read after the product was resolved, so that the look-up searches among the variants of
        // the server's product.
        const auto product = asInt(field(body, "productId"));
        std::optional<Json> made;
        if (PendingSyncOperationsDao::wasSent(op))
            made = co_await findCreated(op, createreconcile::Kind::Variant, body, storeId, product);
        if (made) {
            r.status = true;
            r.data = *made;
        } else {
            const RequestKey key(requestKey(op, p), ApiRoutes::variant);
            r = co_await repo.addVariantWithPayload(body);
        }
        accept(op, r);
        if (r.data.is_null())
            co_return Outcome::Left;
        const auto v = intField(r.data, "id");
        if (!v)
            throw PassingFailure("variant_create: the reply carries no id"); // in doubt: looked up next time
        // The creation counts as Done even without a temporary id; there is then no local row to
        // rename.
        if (temp) {
            maps.variant[*temp] = *v;
            m_db.transaction([&] {
                VariantDao(m_db).updateServerId(*temp, *v);
                persistLearntId(m_db, IdKind::Variant, *temp, *v);
                // When the variant was queued under a temporary product, its local rows still
                // point there. Queued with -8 and resolved to 55, they move from -8 to 55; queued
                // with 55 already, the two are equal and nothing is written.
                const auto rawInt = asInt(&rawValue);
                if (rawInt && resolved && *rawInt != *resolved)
                    VariantDao(m_db).updateVariantProductId(*rawInt, *resolved);
            });
        }
        co_return Outcome::Done;
    }
    if (type == QLatin1String("variant_edit")) {
        const Json rawValue = field(p, "id") ? p["id"] : (op.localEntityId ? Json(*op.localEntityId) : Json());
        const auto id = resolveId(rawValue, maps.variant);
        // There is no fallback to the raw id here: an edit the map can't resolve is left without a
        // request.
        if (!id)
            co_return Outcome::Left;
        Json body = p;
        // The id is given beside the body, and the unit and add-ons may still name temporary ids
        // that were learnt since the edit was queued.
        body.erase("id");
        mapUnit(body, maps.unit);
        normalizeAndResolveAddons(body, maps.addon);
        const BaseResponse r = co_await repo.editVariantWithPayload(*id, body);
        accept(op, r);
        co_return Outcome::Done;
    }
    if (type == QLatin1String("variant_delete")) {
        const Json rawValue = field(p, "id") ? p["id"] : (op.localEntityId ? Json(*op.localEntityId) : Json());
        const auto raw = asInt(&rawValue);
        if (!raw)
            co_return Outcome::Left;
        // The map's id if there is one, otherwise the queued id unchanged.
        const qint64 id = maps.variant.value(*raw, *raw);
        // A variant that is still negative is unknown to the server, so the request is skipped and
        // only the local row below is deleted. For the request itself the id is the only field
        // filled in.
        if (id >= 0) {
            Variants v;
            v.id = id;
            const BaseResponse r = co_await repo.deleteVariant(v);
            if (!alreadyGone(r))
                accept(op, r);
        }
        VariantDao(m_db).deleteVariantByServerId(id);
        co_return Outcome::Done;
    }

    // A batch or serial number made while the server was unreachable: sent now, and the server's id
    // recorded on its local row.
    if (type == QLatin1String("batch_create") || type == QLatin1String("serial_create")) {
        const bool batch = type == QLatin1String("batch_create");
        Json body = p;
        // The key of the local batch or serial row. It is remembered for the update after the
        // reply and taken out of the body, as it has no meaning outside this database.
        const auto localId = intField(p, "localId");
        body.erase("localId");
        // The queue's own marks of a creation sent before are not the server's fields.
        for (const char *mark : {"_clientKey", "_sendAgain", "_tried"})
            body.erase(mark);
        mapKey(body, "productId", maps.product);
        // The run's map may be empty because the product was created in an earlier run. The
        // recorded mapping is asked then: for product -12 it returns the server's id that
        // persistLearntId() stored.
        if (const auto pid = intField(body, "productId"); pid && *pid < 0) {
            const auto known = SyncIdMappingDao(m_db).serverIdFor(QStringLiteral("product"), *pid);
            if (!known)
                co_return Outcome::Left; // its product is not created yet
            body["productId"] = *known;
        }
        const QString path = batch ? ApiRoutes::createBatch : ApiRoutes::createManualSerialNumber;
        BaseResponse r;
        // Sent before and its reply lost: the server's list says whether it holds the record.
        std::optional<Json> made;
        // Computed before the await: GCC 12 mishandles ?: inside a co_await expression.
        const auto kind = batch ? createreconcile::Kind::Batch : createreconcile::Kind::Serial;
        // Read again after the mapping, so the look-up gets the server's product id and not the
        // temporary one.
        const auto productId = intField(body, "productId");
        if (PendingSyncOperationsDao::wasSent(op))
            made = co_await findCreated(op, kind, body, storeId, productId);
        if (made) {
            r.status = true;
            r.data = *made;
        } else {
            const RequestKey key(requestKey(op, p), path);
            // This request goes through BaseService directly, so its errors are sorted here. A
            // network failure is passed on to the run, while any other HTTP error becomes a
            // response with its status code, which accept() can judge like the replies of the
            // other types.
            try {
                const Json reply = (co_await BaseService().postData(body, path, true)).body();
                r = BaseResponse::fromJson(reply);
            } catch (const HttpError &e) {
                if (isNetworkError(e.failure()))
                    throw;
                r = BaseResponse::fromRequestError(e.failure());
                r.httpStatus = e.failure().statusCode;
            }
        }
        accept(op, r);
        const auto serverId = r.data.is_object() ? intField(r.data, "id") : std::nullopt;
        // The row is marked synced only if no row of that table has this server id yet, so two
        // local rows never end up claiming one record. Without a local id or a readable server id
        // this step is skipped and the operation still counts as Done.
        if (localId && serverId)
            dao::exec(m_db,
                      QStringLiteral("UPDATE %1 SET server_id = ?, sync_status = 'synced' WHERE id = ? AND NOT EXISTS "
                                     "(SELECT 1 FROM %1 WHERE server_id = ?)")
                          .arg(batch ? QStringLiteral("batches") : QStringLiteral("serial_numbers")),
                      {*serverId, *localId, *serverId});
        co_return Outcome::Done;
    }

    // An expense added while the server could not be reached. The expenses of its day listed before its first
    // send are kept with it ("_known"), so that a look-up after a lost reply never takes an equal one made
    // before for it; sent once it is known not to be on the server.
    if (type == QLatin1String("expense_create")) {
        Json body = p;
        for (const char *mark : {"_clientKey", "_sendAgain", "_tried", "_known"})
            body.erase(mark);
        std::optional<Json> made;
        // There are three cases. A sent expense is looked up, a first attempt lists the day's
        // expenses and stores their ids, and an attempt that already has the list but was never
        // sent goes straight on to the request.
        if (PendingSyncOperationsDao::wasSent(op)) {
            made = co_await findCreated(op, createreconcile::Kind::Expense, body, storeId);
        } else if (!field(p, "_known")) {
            const QList<Json> before = co_await readWholeList(op, createreconcile::Kind::Expense, body, storeId);
            // An empty list is stored too: field() finds an empty array, so a day without expenses
            // isn't listed a second time.
            Json ids = Json::array();
            for (const Json &e : before)
                if (const auto id = intField(e, "id"))
                    ids.push_back(*id);
            // Written to the stored row before the request goes out. Saved any later, a lost reply
            // could leave the next look-up without the list it has to leave out.
            patchPayload(op.id, [&](Json &stored) { stored["_known"] = ids; });
        }
        // An expense counts as recorded only with an integer "id" in the reply; an id given as
        // text doesn't count.
        auto recorded = [](const Json &data) {
            return data.is_object() && data.contains("id") && data["id"].is_number_integer();
        };
        if (made)
            co_return Outcome::Done;
        BaseResponse r;
        {
            // The extra block ends the key's life right after the request, before the reply is
            // sorted out.
            const RequestKey key(requestKey(op, p), ApiRoutes::expense);
            try {
                const Json reply = (co_await BaseService().postData(body, ApiRoutes::expense, true)).body();
                r = BaseResponse::fromJson(reply);
            } catch (const HttpError &e) {
                // Only a failure without any response waits here. A network error that did bring a
                // response falls through and is judged by its status below.
                if (isNetworkError(e.failure()) && (e.failure().neverSent || !e.failure().hasResponse)) {
                    // No answer: it waits for the link, its retries not counted; a send that may have arrived
                    // is looked up first next time.
                    PendingSyncOperationsDao(m_db).noteWaiting(op.id, QStringLiteral("No answer from the server"));
                    throw KeptWaiting();
                }
                r = BaseResponse::fromRequestError(e.failure());
                if (e.failure().hasResponse)
                    r.httpStatus = e.failure().statusCode;
            }
        }
        // A success status alone isn't enough; the reply also has to show the saved expense.
        if (r.ok() && recorded(r.data))
            co_return Outcome::Done;
        // An answer without a status code is taken as 200, which keeps it out of the refusals and
        // among the doubtful cases. So 422 is treated as a refusal, while 401, 403, 500 and an
        // unreadable 200 end in the passing failure.
        const int code = r.httpStatus.value_or(200);
        if (code >= 400 && code < 500 && code != 401 && code != 403)
            checkResponseOrThrow(op, r); // refused: nothing was saved
        // A 5xx, a 401/403 or an answer without a readable expense: the server may hold it; looked up next time.
        throw PassingFailure(QStringLiteral("expense_create: the reply holds no expense (%1): looked up before it is sent again")
                                 .arg(r.message.value_or(QStringLiteral("unreadable")))
                                 .toStdString());
    }

    // Stock added to variants ("<product id>-<variant id>" -> entry); temporary ids go out as the
    // server's ids, and a record not created yet leaves the operation for a later run.
    if (type == QLatin1String("stock_bulk_update")) {
        const Json *entries = field(p, "stockDataMap");
        // Without a map of entries there is no stock to send.
        if (!entries || !entries->is_object())
            co_return Outcome::Left;
        // Server ids pass unchanged. A temporary one is looked for in this run's map and then in
        // the mapping kept in the database; no result means that its record hasn't been created
        // yet.
        auto resolved = [&](qint64 id, const SyncIdMap &map, const char *kind) -> std::optional<qint64> {
            if (id >= 0)
                return id;
            if (auto it = map.find(id); it != map.end())
                return *it;
            return SyncIdMappingDao(m_db).serverIdFor(QString::fromLatin1(kind), id);
        };
        Json body = p;
        // The ids are part of the keys, so they can't be changed in place and a new object is
        // filled instead.
        Json mapped = Json::object();
        QSet<qint64> products;
        for (auto it = entries->begin(); it != entries->end(); ++it) {
            const QString key = json::qs(it.key());
            // Keys are "<pid>-<vid>"; a negative id adds a leading "-" to its part.
            const int split = key.indexOf(QLatin1Char('-'), 1);
            bool okP = false, okV = false;
            // The search for the separator began at the second character, so a leading minus isn't
            // mistaken for it. "12-34" splits into 12 and 34, and "-5--9" splits at its third
            // character into -5 and -9.
            const qint64 pid = split > 0 ? key.left(split).toLongLong(&okP) : 0;
            const qint64 vid = split > 0 ? key.mid(split + 1).toLongLong(&okV) : 0;
            // A key that isn't two integers is passed over, and the other entries still go out.
            if (!okP || !okV)
                continue;
            const auto p2 = resolved(pid, maps.product, "product");
            const auto v2 = resolved(vid, maps.variant, "variant");
            // One unknown record holds back the whole operation. Nothing has been sent at this
            // point, so a later run can send all entries together without counting any of them
            // twice.
            if (!p2 || !v2)
                co_return Outcome::Left;
            // With -5 known as 40 and -9 as 77, the entry "-5--9" goes out as "40-77" with its
            // value untouched.
            mapped[(QString::number(*p2) + QLatin1Char('-') + QString::number(*v2)).toStdString()] = it.value();
            products.insert(*p2);
        }
        body["stockDataMap"] = std::move(mapped);
        const RequestKey key(requestKey(op, p), ApiRoutes::updateStockBulk);
        const BaseResponse r = co_await repo.updateBulkStockValue(body);
        accept(op, r);
        // The set names each product once, however many of its variants got stock. std::as_const
        // keeps the loop from detaching the Qt container.
        for (qint64 pid : std::as_const(products))
            ProductDao(m_db).updateSyncStatus(pid, QStringLiteral("synced"));
        co_return Outcome::Done;
    }

    // A type that no branch knows is left without a request.
    co_return Outcome::Left;
}

// Sends the queued edit with every temporary reference replaced by the server's id, then takes
// over what the server says about pictures. The product itself must already have a positive id, or
// the edit is left until its creation has gone through.
QCoro::Task<SyncQueueService::Outcome> SyncQueueService::replayProductEdit(const PendingSyncOperation &op,
                                                                           const Json &p, QString storeId,
                                                                           SyncIdMaps &maps)
{
    const auto raw = op.localEntityId ? op.localEntityId : intField(p, "id");
    const auto id = resolveOr(raw, maps.product);
    if (!id || *id <= 0)
        co_return Outcome::Left;
    Json body = p;
    body.erase("_clientKey");
    // An "id" in the body has to agree with the product being addressed, but none is added where
    // the edit had none.
    if (body.contains("id"))
        body["id"] = *id;
    // An edit names the product's store; one queued without it goes with the run's.
    const Json *store = field(body, "storeId");
    // Only a non-empty text counts as a named store; an absent, null, empty or numeric one gives
    // way to the run's store, provided that isn't empty.
    const bool named = store && store->is_string() && !store->get<std::string>().empty();
    if (!named && !storeId.isEmpty())
        body["storeId"] = json::ss(storeId);
    mapKey(body, "productCategoryId", maps.category);
    mapUnit(body, maps.unit);
    if (body.contains("addons") && body["addons"].is_array())
        body["addons"] = productAddons(body["addons"], maps.addon);
    if (body.contains("variants") && body["variants"].is_array()) {
        // Variants carry references of their own, to the product, the unit and the add-ons, and
        // each is resolved as it is for the product. Entries that aren't objects are sent as they
        // stand.
        for (Json &v : body["variants"]) {
            if (!v.is_object())
                continue;
            mapKey(v, "productId", maps.product);
            mapUnit(v, maps.unit);
            if (v.contains("addons") && v["addons"].is_array())
                v["addons"] = editedVariantAddons(v["addons"], maps.addon);
        }
    }
    const BaseResponse r = co_await m_repo->editProductWithPayload(*id, body);
    accept(op, r);
    // Reached after accept(), so the product is marked synced for an edit the server has answered.
    ProductDao(m_db).updateSyncStatus(*id, QStringLiteral("synced"), Clock::get().now());
    // The reply's body is optional. A missing or empty image leaves the stored one alone, and so
    // does a missing or null gallery, whereas an empty gallery list is passed on and replaces the
    // local one.
    if (r.data.is_object()) {
        if (auto image = textField(r.data, "productImage"); image && !image->isEmpty())
            ProductDao(m_db).updateProductImage(*id, *image);
        if (const Json *gallery = field(r.data, "gallery"))
            replaceGallery(*id, *gallery);
    }
    co_return Outcome::Done;
}

// Three versions of the payload are in play. The parameter stays as it was loaded and tells which
// steps an earlier run tried, the working copy follows this run's progress, and patchPayload() and
// markTried() write to the stored row for the next run. Asking the loaded payload matters: a step
// marked in this run must not look like one sent before.
QCoro::Task<SyncQueueService::Outcome> SyncQueueService::replayProductCreate(const PendingSyncOperation &op,
                                                                             const Json &p, QString storeId,
                                                                             SyncIdMaps &maps)
{
    // Each step's server id is written into the queued payload as soon as it is known (the product's
    // "id", each variant's "id", "_stockSent" once its stock went out), so a retry after a partial
    // success or a lost reply resumes where it stopped. A step sent before ("_clientKey" for the product,
    // "_tried" for a variant or a stock entry) is looked up on the server before it is sent again; the
    // client keys still let a server that knows them answer a repeat with the first record.
    Json state = p;
    // One client key covers the whole creation; the variant and stock steps add their own endings
    // to it.
    const QString key = ensureClientKey(op, state);
    const auto temp = op.tempServerId;
    if (!temp)
        throw std::runtime_error("product_create: the temporary id is missing");
    std::optional<qint64> id;
    // A positive id in the payload means that an earlier run created the product, so the creation
    // is skipped and the work resumes with the variants and the stock.
    if (const auto known = intField(state, "id"); known && *known > 0)
        id = known;
    // Otherwise the product may have been learnt earlier in this run, under its temporary id.
    if (!id)
        if (auto learnt = maps.product.find(*temp); learnt != maps.product.end())
            id = *learnt;

    // Reads a count given as a number or as text: 2.5 and "2.5" both give 2.5, while "abc", null
    // or a missing field gives none.
    auto quantityOf = [](const Json &obj) -> std::optional<double> {
        const Json *q = field(obj, "currentStockCount");
        if (!q)
            return std::nullopt;
        if (q->is_number())
            return q->get<double>();
        bool ok = false;
        const double d = (q->is_string() ? json::qs(q->get<std::string>()) : json::dumpText(*q)).toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    };
    // The opening stock goes out once, as the stock entry that follows each creation (so the server
    // records it); the creation itself carries none, or the replay would count it twice.
    auto stockFollows = [&](const Json &obj) {
        // Stock follows only if it is managed and the count isn't zero. A negative count also
        // qualifies.
        const auto q = quantityOf(obj);
        return isTrue(obj, "wantToManageStock") && q && *q != 0;
    };
    const bool productHasVariants =
        state.contains("variants") && state["variants"].is_array() && !state["variants"].empty();

    if (!id) {
        Json body = state;
        // The variants are created one at a time further down, each under its own key, so the
        // product goes out without them and without the queue's marks.
        body.erase("variants");
        body.erase("_stockSent");
        body.erase("_clientKey");
        body.erase("_tried");
        body.erase("_sendAgain");
        mapKey(body, "productCategoryId", maps.category);
        mapUnit(body, maps.unit);
        if (body.contains("addons") && body["addons"].is_array())
            body["addons"] = productAddons(body["addons"], maps.addon);
        // A product without variants and with a count of 12 is created with 0, and the stock entry
        // at the end brings the 12. With variants no entry follows for the product itself, so its
        // count isn't touched.
        if (!productHasVariants && stockFollows(state))
            body["currentStockCount"] = 0;
        BaseResponse r;
        std::optional<Json> made;
        if (PendingSyncOperationsDao::wasSent(op))
            made = co_await findCreated(op, createreconcile::Kind::Product, body, storeId);
        if (made) {
            r.status = true;
            r.data = *made;
        } else {
            const RequestKey requestKey(key, ApiRoutes::createProduct);
            r = co_await m_repo->addProductWithPayload(body);
        }
        accept(op, r);
        // A reply without a product leaves it open whether one was made, so this is a passing
        // failure and not the end of the operation.
        if (r.data.is_null())
            throw PassingFailure("product_create: the reply carries no product");
        id = intField(r.data, "id");
        if (!id)
            throw PassingFailure("product_create: the reply carries no id");
        // The stored "id" and the local rows must change together. With the id saved the next run
        // skips the creation, and so it would never catch up on rows that were missed here.
        m_db.transaction([&] {
            patchPayload(op.id, [&](Json &stored) { stored["id"] = *id; });
            ProductDao(m_db).updateServerId(*temp, *id);
            VariantDao(m_db).updateVariantProductId(*temp, *id);
            persistLearntId(m_db, IdKind::Product, *temp, *id);
            // The reply's image is taken over only for a payload that carried "_productImagePath".
            if (p.contains("_productImagePath"))
                if (auto image = textField(r.data, "productImage"); image && !image->isEmpty())
                    ProductDao(m_db).updateProductImage(*id, *image);
        });
        if (const Json *gallery = field(r.data, "gallery"))
            replaceGallery(*id, *gallery);
        state["id"] = *id;
    }
    // Set on the resumed path too, where no creation ran, so that later operations naming the
    // temporary id resolve in this run.
    maps.product[*temp] = *id;


    if (state.contains("variants") && state["variants"].is_array()) {
        Json &list = state["variants"];
        for (size_t i = 0; i < list.size(); ++i) {
            // A reference into the working list: the ids and stock marks set on it below are seen
            // by the rest of this pass.
            Json &g = list[i];
            if (!g.is_object() || g.empty())
                continue;
            const auto gid = intField(g, "id");
            // A variant's steps are keyed by its temporary id, kept as "_tempId" once the server's id
            // replaced it (its place in the list moves when a screen drops an unsent variant); by its
            // place only when it never had one.
            const std::optional<qint64> tempId = gid && *gid < 0 ? gid : intField(g, "_tempId");
            // Variant -15 gets the step name "15". After its id became 300 the name still comes
            // from "_tempId" and stays "15", so earlier marks are found again. A variant at index
            // 2 that never had a temporary id is called "@2".
            const QString step = tempId ? QString::number(-*tempId) : QStringLiteral("@") + QString::number(i);
            // A positive id means this variant was created in an earlier run, and only its stock
            // may be outstanding.
            std::optional<qint64> v = gid && *gid > 0 ? gid : std::nullopt;
            if (!v && gid)
                if (auto learnt = maps.variant.find(*gid); learnt != maps.variant.end())
                    v = *learnt;
            if (!v) {
                // The copy is what gets sent; the list entry keeps its marks, its temporary id and
                // its real stock count for the steps that follow.
                Json copy = g;
                copy["productId"] = *id;
                copy.erase("_stockSent");
                copy.erase("_tempId");
                mapUnit(copy, maps.unit);
                normalizeAndResolveAddons(copy, maps.addon);
                if (copy.contains("id") && copy["id"].is_number_integer() && copy["id"].get<qint64>() < 0)
                    copy.erase("id");
                // Same rule as for the product: the creation says 0 and the separate stock entry
                // brings the count.
                if (stockFollows(g))
                    copy["currentStockCount"] = 0;
                BaseResponse vr;
                const QString variantStep = QStringLiteral("v") + step;
                std::optional<Json> made;
                // Asked of the payload as loaded, so only an attempt of an earlier run leads to
                // the look-up.
                if (tried(p, variantStep)) {
                    bool gone = false;
                    try {
                        made = co_await findCreated(op, createreconcile::Kind::Variant, copy, storeId, id);
                    } catch (const ProductGone &) {
                        gone = true;
                    }
                    // No further variant or stock entry can be attached to a missing product, so
                    // the operation ends as Done instead of being tried again.
                    if (gone) {
                        qInfo().noquote() << QStringLiteral("[Sync] %1 #%2: product %3 is gone from the server; its "
                                                            "remaining steps are moot")
                                                 .arg(op.type)
                                                 .arg(op.id)
                                                 .arg(*id);
                        co_return Outcome::Done;
                    }
                }
                if (made) {
                    vr.status = true;
                    vr.data = *made;
                } else {
                    // Marked before the request goes out. If the reply is lost, the next run finds
                    // the mark and looks the variant up; marked afterwards, it would send it
                    // blindly a second time.
                    markTried(op.id, variantStep);
                    // Each step has its own key: for step 15 the variant uses the client key with
                    // ":v15" and its stock entry the one with ":s15", so neither is taken for a
                    // repeat of the other.
                    const RequestKey requestKey(key + QStringLiteral(":v") + step, ApiRoutes::variant);
                    vr = co_await m_repo->addVariantWithPayload(copy);
                }
                accept(op, vr);
                v = vr.data.is_null() ? std::nullopt : intField(vr.data, "id");
                if (!v)
                    throw PassingFailure("product_create: a variant reply carries no id");
                // The stored id, the local variant row and the other queued operations naming the
                // variant change as one, for the same reason as with the product.
                m_db.transaction([&] {
                    patchPayload(op.id, [&](Json &stored) {
                        if (stored.contains("variants") && stored["variants"].is_array() && i < stored["variants"].size()) {
                            stored["variants"][i]["id"] = *v;
                            // The temporary id is kept beside the new one, because the step name
                            // of a later retry is worked out from it.
                            if (tempId)
                                stored["variants"][i]["_tempId"] = *tempId;
                        }
                    });
                    if (gid) {
                        VariantDao(m_db).updateServerId(*gid, *v);
                        persistLearntId(m_db, IdKind::Variant, *gid, *v);
                    }
                });
                if (gid)
                    maps.variant[*gid] = *v;
                g["id"] = *v;
            }
            // Runs for new and resumed variants alike; "_stockSent" is what stops a second entry.
            // A count of zero sends nothing and sets no mark.
            if (isTrue(g, "wantToManageStock") && !isTrue(g, "_stockSent"))
                if (auto q = quantityOf(g); q && *q != 0) {
                    const QString stockStep = QStringLiteral("s") + step;
                    bool sent = false;
                    // An entry tried earlier may have arrived, and sending it again would add the
                    // quantity twice, so the server is asked first.
                    if (tried(p, stockStep))
                        sent = co_await stockEntryExists(*id, *v);
                    if (!sent) {
                        markTried(op.id, stockStep);
                        const RequestKey requestKey(key + QStringLiteral(":s") + step, ApiRoutes::stock);
                        const BaseResponse sr = co_await m_repo->updateStockValue(*id, Clock::get().now(), *q, *v);
                        if (!alreadyGone(sr)) // a variant deleted since: its stock is moot
                            accept(op, sr);
                    }
                    // Set both for an entry just sent and for one found on the server, in the
                    // working copy and then in the stored payload.
                    g["_stockSent"] = true;
                    patchPayload(op.id, [&](Json &stored) {
                        if (stored.contains("variants") && stored["variants"].is_array() && i < stored["variants"].size())
                            stored["variants"][i]["_stockSent"] = true;
                    });
                }
        }
    }
    // Where there are variants, each has brought its own stock, and an entry for the product would
    // count it again.
    const bool hasVariants = state.contains("variants") && state["variants"].is_array() && !state["variants"].empty();
    if (!hasVariants && isTrue(state, "wantToManageStock") && !isTrue(state, "_stockSent"))
        if (auto q = quantityOf(state); q && *q != 0) {
            bool sent = false;
            // The product's own stock step is plain "s", without a variant's ending, and the
            // look-up is made without a variant id.
            if (tried(p, QStringLiteral("s")))
                sent = co_await stockEntryExists(*id, std::nullopt);
            if (!sent) {
                markTried(op.id, QStringLiteral("s"));
                const RequestKey requestKey(key + QStringLiteral(":s"), ApiRoutes::stock);
                const BaseResponse sr = co_await m_repo->updateStockValue(*id, Clock::get().now(), *q);
                accept(op, sr);
            }
            state["_stockSent"] = true;
            // Stored before the last step, so a failure there doesn't send the stock again on the
            // next run.
            patchPayload(op.id, [&](Json &stored) { stored["_stockSent"] = true; });
        }
    // This step keeps no mark. It sets the status to true outright, so repeating it on a retry
    // leaves the same result.
    if (isTrue(state, "isOutOfStock")) {
        const BaseResponse fr = co_await m_repo->updateStockStatus(true, *id);
        accept(op, fr);
    }
    co_return Outcome::Done;
}
