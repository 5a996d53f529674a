// The stock engine's movements: the figures an order, its edit or its deletion moves, in memory and in the
// store file, with their history rows (the checks and units are StockManager.cpp).
#include "stock/StockManager.h"

#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "db/daos/AddonMasterDao.h"
#include "db/daos/DaoSupport.h"
#include "stock/StockCatalogue.h"
#include "stock/StockHistoryLogger.h"
#include "stock/StockManagerDetail.h"

#include "sync/SyncSupport.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <qcoro/qcorotimer.h>
#include <chrono>
#include <cmath>
#include <deque>

using namespace stock;

using namespace stock::detail;

namespace {

// Keys in first-met order with their running totals.
template <class V> class Ordered
{
public:
    // Registers the key in the order list the first time it is asked for, with a default value
    // (0.0 for a double), so "totals[key] += x" needs no set-up. Use the returned reference before
    // adding another key, because the hash may move its values when it grows.
    V &operator[](const QString &key)
    {
        if (!m_values.contains(key))
            m_keys.append(key);
        return m_values[key];
    }
    // Reading a missing key gives the default value and does not register it. The edit code relies
    // on this: a line present on one side of the edit alone counts as 0 on the other.
    V value(const QString &key) const { return m_values.value(key); }
    bool contains(const QString &key) const { return m_values.contains(key); }
    const QStringList &keys() const { return m_keys; }

private:
    // Holds each key once, in step with the keys of m_values; the hash alone would give no stable
    // order for the writes and history rows.
    QStringList m_keys;
    QHash<QString, V> m_values;
};

// Scans the catalogue in memory from the start and returns a copy, so the result stays valid if
// the list changes while a coroutine is suspended. None without a catalogue, without an id, or
// when no product matches.
std::optional<Product> productFromList(StockCatalogue *catalogue, std::optional<qint64> id)
{
    if (!catalogue || !id)
        return std::nullopt;
    for (const Product &p : catalogue->productList())
        if (p.id == id)
            return p;
    return std::nullopt;
}

// Looks in memory first and reads the store through the repository only for a product the
// catalogue does not hold. A missing id ends with none and no read.
QCoro::Task<std::optional<Product>> findProduct(StockCatalogue *catalogue, LocalProductRepository &repo,
                                                std::optional<qint64> id)
{
    if (auto p = productFromList(catalogue, id))
        co_return p;
    if (!id)
        co_return std::nullopt;
    co_return co_await repo.getProductByServerId(*id);
}

// The line's variant decides which of its two lists counts; the other one is ignored even if
// filled. The pointer leads into the line itself, so it must not outlive it, and it is null when
// the chosen list is absent.
const QList<AddOn> *lineAddons(const StockCartLine &line)
{
    const auto &list = line.variant ? line.variantAddons : line.addons;
    return list ? &*list : nullptr;
}

// Wraps one add-on and its total count in the list form updateAddonStockUnified takes. The count
// is already multiplied by the line's quantity, for example 2 per item on a line of 3 gives 6.
QList<Json> addonEntry(qint64 id, qint64 count)
{
    Json entry = Json::object();
    entry["id"] = id;
    entry["selectedQuantity"] = count;
    return QList<Json>() << entry;
}

// newStock is the resulting figure, not the difference. Without a variant id the update is for the
// product's own figure.
StockUpdate stockUpdate(qint64 productId, std::optional<qint64> variantId, double newStock)
{
    StockUpdate u;
    u.productId = productId;
    u.variantId = variantId;
    u.newStock = newStock;
    return u;
}

// The history row of one product or variant figure: a variant row when the product counts per variant.
StockChange moveRow(const QString &action, const Product &product, qint64 productId, std::optional<qint64> targetVariant,
                    const Variants *named, const QString &source, double next, double current,
                    const std::optional<QString> &orderId)
{
    // The change is taken from the two figures rather than from the quantity sold, so it shows
    // what really moved: with 3 in stock and 5 sold, next is 0, current is 3 and the row says -3.
    return StockChange{action,
                       QString::number(targetVariant ? *targetVariant : productId),
                       StockManager::historyItemName(product, named),
                       targetVariant ? QString::fromLatin1(kItemVariant) : QString::fromLatin1(kItemProduct),
                       source,
                       next,
                       current,
                       next - current,
                       orderId};
}

// Logs a single figure at once, for the deletion and edit movements; a new order's movement
// collects its rows and logs them per slice instead.
void logMove(const QString &action, const Product &product, qint64 productId, std::optional<qint64> targetVariant,
             const Variants *named, const QString &source, double next, double current,
             const std::optional<QString> &orderId)
{
    logStockChanges({moveRow(action, product, productId, targetVariant, named, source, next, current, orderId)});
}

// Orders whose stock is still to move, in the order they were made, and whether their runner is on.
struct AfterOrder
{
    StockCartLines lines;
    Json reply;
};
struct AfterOrders
{
    std::deque<AfterOrder> pending;
    // True from the moment a runner is started until it has found the queue empty. It keeps a
    // second runner from starting, and afterOrdersDone waits on it.
    bool running = false;
};
// One queue for the whole process, created at first use and shared by the callers that add orders,
// the runner and those waiting for the end. It has no lock, so its users must all be on the event
// loop's thread.
AfterOrders &afterOrders()
{
    static AfterOrders queue;
    return queue;
}

QCoro::Task<> runAfterOrders()
{
    AfterOrders &queue = afterOrders();
    // Suspends before touching the queue, so queueAfterOrder returns to its caller before any
    // stock is read or written.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    while (!queue.pending.empty()) {
        // The order is taken out of the queue before the first wait, since further orders may be
        // appended while its moves are suspended. The loop picks those up in turn.
        AfterOrder next = std::move(queue.pending.front());
        queue.pending.pop_front();
        // Awaited one after the other: an order's product figures are finished before its add-ons
        // start, and both before the next order reads its figures.
        co_await StockManager::updateStockAfterOrder(next.lines, next.reply);
        co_await StockManager::updateAddonStockAfterOrder(next.lines, next.reply);
    }
    // Nothing suspends between finding the queue empty and clearing the flag, so no order can be
    // queued in between and left without a runner.
    queue.running = false;
}

// Lets the event loop run (a frame, input) once a slice has held it long enough.
QCoro::Task<> breatheIfLong(QElapsedTimer &slice)
{
    // With a limit of 0 the elapsed time is never below it, so every call suspends. Otherwise a
    // call within the limit costs just a clock read and the caller carries on in the same turn.
    if (slice.elapsed() < StockManager::moveSliceMs())
        co_return;
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // Restarted after the pause, so time spent in other event handlers is not charged to the next
    // slice.
    slice.restart();
}

} // namespace

// ---- movements --------------------------------------------------------------------------------

qint64 &StockManager::moveSliceMs()
{
    // Returned by reference so that a caller can change the limit; a new value takes effect at the
    // next check, even for an order already moving.
    static qint64 ms = 8;
    return ms;
}

void StockManager::queueAfterOrder(StockCartLines lines, Json replyData)
{
    // The order is appended before the flag is tested, so a runner already at work finds it in its
    // loop. Only when none is on does this call start one, and the flag is set before the start so
    // that a further call cannot start another.
    AfterOrders &queue = afterOrders();
    queue.pending.push_back({std::move(lines), std::move(replyData)});
    if (queue.running)
        return;
    queue.running = true;
    kvsync::startDetached(runAfterOrders(), QStringLiteral("Stock after the order"));
}

QCoro::Task<> StockManager::afterOrdersDone()
{
    // Polls the flag every 2 ms. Orders queued during the wait are waited for too, because the
    // same runner takes them before it clears the flag.
    while (afterOrders().running)
        co_await QCoro::sleepFor(std::chrono::milliseconds(2));
}

QCoro::Task<UnitList> StockManager::movementUnits(StockCatalogue *catalogue)
{
    // Uses the units already in memory and loads them only when that list is empty or there is no
    // catalogue, so that the conversions have the store's units early after a start.
    UnitList units = catalogue ? catalogue->unitList() : UnitList();
    if (units.isEmpty())
        units = co_await getUnitListForStockValidationAsync();
    co_return units;
}

// Brings the stock map and the product list in memory to the figures given. It writes nothing to
// the store and tells no screen; callers write the store first and signal productListChanged
// afterwards.
void StockManager::applyStockUpdatesToMemory(StockCatalogue *catalogue, const QList<StockUpdate> &updates)
{
    if (!catalogue || updates.isEmpty())
        return;
    // One pass over the catalogue with the updates by id (a 300-line order over 20,000 products).
    QHash<qint64, double> byProduct, byVariant;
    QList<std::pair<QString, double>> entries;
    for (const StockUpdate &u : updates) {
        // The stock map's keys are "12" for product 12 and "12-5" for its variant 5.
        QString key = QString::number(u.productId.value_or(0));
        if (u.variantId)
            key += QLatin1Char('-') + QString::number(*u.variantId);
        entries.append({key, u.newStock});
        if (u.variantId) {
            // If an id comes twice, its first figure is the one the product list gets, while the
            // entries for the stock map keep both in order.
            if (!byVariant.contains(*u.variantId))
                byVariant.insert(*u.variantId, u.newStock);
        }
        else if (u.productId && !byProduct.contains(*u.productId))
            byProduct.insert(*u.productId, u.newStock);
    }
    catalogue->setStockMapEntries(entries);
    for (Product &p : catalogue->productList()) {
        if (p.id) {
            const auto it = byProduct.constFind(*p.id);
            if (it != byProduct.constEnd()) {
                p.currentStockCount = *it;
                // Written as "not above zero", so a figure of exactly 0 marks the product as out
                // of stock.
                p.isOutOfStock = !(*it > 0);
                // A product counted as a whole has one shared figure, so each of its variants must
                // show it as well; otherwise a look at a variant would still give the old stock.
                if (p.isProductWiseStockValue() && p.variants)
                    for (Variants &v : *p.variants)
                        v.currentStockCount = *it;
            }
        }
        if (!p.variants || byVariant.isEmpty())
            continue;
        for (Variants &v : *p.variants)
            if (v.id) {
                // Variants are matched by their own id without the product's, which requires
                // variant ids to be unique across products.
                const auto it = byVariant.constFind(*v.id);
                if (it != byVariant.constEnd())
                    v.currentStockCount = *it;
            }
    }
}

QCoro::Task<> StockManager::syncAddOnsListFromDb(QSet<qint64> addonIds)
{
    if (addonIds.isEmpty())
        co_return;
    // The add-on figures are already in the store when this runs, so a failed refresh of the copy
    // in memory is swallowed and does not stop the caller's remaining steps.
    try {
        if (auto *catalogue = StockCatalogue::current())
            co_await catalogue->refreshAddonsStockFromDb(addonIds);
    } catch (...) {
    }
}

// Copies the add-ons' stored stock into each product and variant that offers them, since every one
// of them holds its own copy of the add-on. It must run after the writes, as it reads the figures
// back from the store.
QCoro::Task<> StockManager::propagateAddonMasterStockToProductList(StockCatalogue *catalogue, QSet<qint64> addonIds)
{
    if (!DatabaseService::isDatabaseInitialized() || addonIds.isEmpty() || !catalogue)
        co_return;
    try {
        QHash<qint64, double> stock;
        AddonMasterDao dao(DatabaseService::database());
        // Takes the current count, else the stock quantity, else 0. An id without a row is left
        // out, so its copies in memory keep the figure they have rather than dropping to 0.
        for (qint64 id : addonIds)
            if (auto row = dao.getAddonByServerId(id))
                stock.insert(id, row->currentStockCount.value_or(row->stockQty.value_or(0.0)));
        if (stock.isEmpty())
            co_return;
        // Both stock fields get the same figure, so a reader of either one sees the new stock.
        auto apply = [&stock](std::optional<QList<AddOn>> &list) {
            if (!list)
                return;
            for (AddOn &a : *list)
                if (a.id && stock.contains(*a.id)) {
                    a.currentStockCount = stock.value(*a.id);
                    a.stockQty = stock.value(*a.id);
                }
        };
        for (Product &p : catalogue->productList()) {
            apply(p.addons);
            if (p.variants)
                for (Variants &v : *p.variants)
                    apply(v.addons);
        }
    } catch (...) {
    }
}

// Works in three stages: sum what the lines sold per stock key, write the new figures slice by
// slice, then update memory and signal the screens. Summing first means that each key is read and
// written once however many lines share it.
QCoro::Task<> StockManager::updateStockAfterOrder(StockCartLines lines, Json replyData)
{
    try {
        const UnitList units = co_await movementUnits(StockCatalogue::current());
        QElapsedTimer slice;
        slice.start();
        Ordered<double> totals;
        int counted = 0;
        for (const auto &line : lines) {
            // The clock is looked at every 32 lines, which bounds the work between two checks
            // without reading the time on each line.
            if (++counted % 32 == 0)
                co_await breatheIfLong(slice);
            if (!line)
                continue;
            const Variants *v = line->variant ? &*line->variant : nullptr;
            if (!isStockManaged(line->product, v))
                continue;
            const QString stockUnit = lineStockUnit(line->product, v, units, line->unitName);
            // Adds up in the stock's own unit, so lines sold in different units can share a total.
            // Lines worth 2 and 3 stock units under one key make a single move of 5.
            totals[stockKey(line->product, v)] += UnitHelper::getStockValueForOrderProduct(
                line->unitName, stockUnit, line->quantity, line->unitValue.value_or(1.0), units);
        }
        const auto orderId = parseOrderIdFromResponse(replyData);
        LocalProductRepository &repo = catalog::localProductRepository();
        // The product ids behind the totals. Several variants of one product give one id, so the
        // look-ups below handle each product once.
        QSet<qint64> wanted;
        for (const QString &key : totals.keys())
            if (const auto ids = parseStockKey(key))
                wanted.insert(ids->first);
        // The lines' products the catalogue in memory lacks, from the store file in one read (a read per
        // line built each product alone).
        QHash<qint64, Product> stored;
        {
            QSet<qint64> inMemory;
            if (StockCatalogue *catalogue = StockCatalogue::current())
                for (const Product &p : catalogue->productList())
                    if (p.id && wanted.contains(*p.id))
                        inMemory.insert(*p.id);
            QList<qint64> missing;
            for (const QString &key : totals.keys())
                if (const auto ids = parseStockKey(key); ids && !inMemory.contains(ids->first) && !missing.contains(ids->first))
                    missing << ids->first;
            if (!missing.isEmpty())
                for (const Product &p : co_await repo.getProductsByServerIds(missing))
                    if (p.id && !stored.contains(*p.id))
                        stored.insert(*p.id, p);
        }
        // The lines' products as the catalogue holds them now, else as stored (copies: the list may change
        // between the slices below).
        QHash<qint64, Product> products;
        // The catalogue is asked for again because the store read above may have suspended, and
        // the list may have changed or been replaced since. A product held in memory is preferred;
        // the stored copies then fill the gaps.
        if (StockCatalogue *catalogue = StockCatalogue::current())
            for (const Product &p : catalogue->productList())
                if (p.id && wanted.contains(*p.id) && !products.contains(*p.id))
                    products.insert(*p.id, p);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            if (!products.contains(it.key()))
                products.insert(it.key(), it.value());
        // A slice's figures: each read from the store file and written back with its history row in one
        // transaction, so a write between two slices (an edit, a pull's chunk) never rides on this one.
        QList<StockUpdate> moved, updates;
        std::vector<StockChange> rows;
        // Taken once, so all the history rows of this order carry the same time even when they are
        // written in different slices.
        const QDateTime at = QDateTime::currentDateTime();
        // Writes what has gathered since the last call and empties both lists. Rows and updates
        // must be filled together, one of each per figure, or the history would not match the
        // stock written.
        const auto write = [&] {
            if (updates.isEmpty())
                return;
            std::optional<dao::Tx> tx;
            if (DatabaseService::isDatabaseInitialized())
                tx.emplace(DatabaseService::database());
            logStockChanges(rows, at);
            repo.updateStockBatch(updates);
            if (tx)
                tx->commit();
            // Kept across the slices, because the figures in memory are updated in one pass after
            // the last write.
            moved += updates;
            updates.clear();
            rows.clear();
        };
        for (const QString &key : totals.keys()) {
            const double total = totals.value(key);
            // Skips a key whose lines added up to nothing, so no history row appears for a move of
            // 0.
            if (!(total > 0))
                continue;
            const auto ids = parseStockKey(key);
            if (!ids)
                continue;
            const auto [pid, vid] = *ids;
            // A product found neither in memory nor in the store is reported and skipped; the
            // other lines' stock still moves.
            const auto found = products.constFind(pid);
            if (found == products.constEnd()) {
                qWarning().noquote() << "⚠️ updateStockAfterOrder: skip productId=" + QString::number(pid) +
                                            " (product not found)";
                continue;
            }
            const Product &product = *found;
            std::optional<double> current;
            try {
                // Read here rather than taken from the product copies, which may be stale after a
                // pause. No suspension lies between this read and the write of the same slice, so
                // other event loop code cannot change the figure in between.
                current = repo.storedStock(pid, vid);
            } catch (...) {
                current.reset();
            }
            if (!current) {
                // Without a stored figure the copy's own one is used: the product's when it is
                // counted as a whole, else the variant's, or the product's again if the variant is
                // not found.
                if (product.isProductWiseStockValue()) {
                    current = product.currentStockCountValue();
                } else {
                    const Variants *v = variantById(product, vid);
                    current = v ? v->currentStockCountValue() : product.currentStockCountValue();
                }
            }
            // Stock never goes below 0 here: 10 less 4 leaves 6, and 3 less 5 leaves 0.
            const double next = std::max(0.0, *current - total);
            // For a product counted as a whole the write goes to the product's figure, even if the
            // key names a variant.
            const std::optional<qint64> target = product.isProductWiseStockValue() ? std::nullopt : vid;
            updates.append(stockUpdate(pid, target, next));
            rows.push_back(moveRow(QStringLiteral("deduct"), product, pid, target,
                                   target ? variantById(product, target) : nullptr, QStringLiteral("create_order"),
                                   next, *current, orderId));
            // The gathered figures are written before the pause, never after it. Pausing with
            // unwritten figures would let another write slip in and then be overwritten by the
            // older reading.
            if (slice.elapsed() >= moveSliceMs()) {
                write();
                co_await breatheIfLong(slice);
            }
        }
        // Writes the last, partly filled slice; does nothing if the loop has just written.
        write();
        // The figures in memory, then the screens told, each in a slice of its own.
        co_await breatheIfLong(slice);
        // Fetched after the pause, since a catalogue pointer taken earlier might no longer be the
        // current one.
        StockCatalogue *catalogue = StockCatalogue::current();
        applyStockUpdatesToMemory(catalogue, moved);
        if (catalogue && !moved.isEmpty()) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            // Asked for once more after this pause, for the same reason, and the signal is dropped
            // if no catalogue is left.
            if (StockCatalogue *now = StockCatalogue::current())
                now->productListChanged();
        } else if (catalogue) {
            catalogue->productListChanged();
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ updateStockAfterOrder error: " + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> StockManager::updateAddonStockAfterOrder(StockCartLines lines, Json replyData)
{
    try {
        StockCatalogue *catalogue = StockCatalogue::current();
        LocalProductRepository &repo = catalog::localProductRepository();
        const auto orderId = parseOrderIdFromResponse(replyData);
        // Ids of the managed add-ons chosen at least once. They decide which copies in memory are
        // refreshed once the writes are done.
        QSet<qint64> changed;
        bool wrote = false;
        for (const auto &line : lines) {
            if (!line)
                continue;
            if (const QList<AddOn> *list = lineAddons(*line))
                for (const AddOn &a : *list)
                    if (a.id && a.wantToManageStock && a.selectedQuantity >= 1)
                        changed.insert(*a.id);
        }
        for (const auto &line : lines) {
            if (!line || !line->product.id)
                continue;
            const QList<AddOn> *list = lineAddons(*line);
            if (!list)
                continue;
            for (const AddOn &a : *list) {
                if (!a.id || !a.wantToManageStock)
                    continue;
                const std::optional<qint64> vid = line->variant ? line->variant->id : std::nullopt;
                // The count is per item times the line's quantity: an add-on taken twice on a line
                // of 3 moves 6. The product and variant ids name the line it was sold with.
                repo.updateAddonStockUnified((addonEntry(*a.id, a.selectedQuantity * line->quantity)),
                                             *line->product.id, orderId, QStringLiteral("create_order"), vid);
                wrote = true;
            }
        }
        // Both refreshes come after all the writes: first the catalogue's add-on list, then the
        // copies inside products and variants.
        co_await syncAddOnsListFromDb(changed);
        co_await propagateAddonMasterStockToProductList(catalogue, changed);
        // An order without managed add-ons changed no product: the screens' 20,000 rows are not re-read.
        if (catalogue && (wrote || !changed.isEmpty()))
            catalogue->productListChanged();
    } catch (...) {
    }
}

// Gives a deleted order's quantities back. As for a sale, the lines are summed per stock key
// first; the products' figures are then written in one batch, and the add-ons follow line by line.
QCoro::Task<> StockManager::restoreStockForOrderProducts(QList<OrderProduct> lines)
{
    if (lines.isEmpty())
        co_return;
    try {
        StockCatalogue *catalogue = StockCatalogue::current();
        LocalProductRepository &repo = catalog::localProductRepository();
        const UnitList units = co_await movementUnits(catalogue);
        // Built once for the many look-ups by id below, each of which would otherwise scan the
        // whole product list.
        QHash<qint64, Product> index;
        if (catalogue)
            for (const Product &p : catalogue->productList())
                if (p.id)
                    index.insert(*p.id, p);
        // The index first, then the store. The lambda captures by reference and is a coroutine, so
        // each call has to be awaited while this function's frame is alive, as both calls below
        // do.
        auto productOf = [&](std::optional<qint64> id) -> QCoro::Task<std::optional<Product>> {
            if (id && index.contains(*id))
                co_return index.value(*id);
            if (!id)
                co_return std::nullopt;
            co_return co_await repo.getProductByServerId(*id);
        };
        Ordered<double> totals;
        for (const OrderProduct &line : lines) {
            const auto product = co_await productOf(line.productId);
            if (!product)
                continue;
            // Null when the line has no variant or the product no longer has it; the quantity then
            // goes back under the product's key.
            const Variants *v = variantById(*product, line.variantId);
            if (!isStockManaged(*product, v))
                continue;
            totals[stockKey(*product, v)] +=
                UnitHelper::getStockValueForOrderProduct(line.unitName, lineStockUnit(*product, v, units, line.unitName),
                                                         line.quantity, line.unit.value_or(1.0), units);
        }
        QList<StockUpdate> updates;
        for (const QString &key : totals.keys()) {
            const double total = totals.value(key);
            if (!(total > 0))
                continue;
            const auto ids = parseStockKey(key);
            if (!ids)
                continue;
            const auto [pid, vid] = *ids;
            const auto product = co_await productOf(pid);
            if (!product)
                continue;
            const Variants *v = variantById(*product, vid);
            // The stored figure is preferred, and the copy in memory stands in when there is none.
            // A stock of 4 with 3 given back becomes 7.
            std::optional<double> current = co_await repo.getStockFromDb(pid, vid);
            if (!current)
                current = v ? v->currentStockCountValue() : product->currentStockCountValue();
            const double next = std::max(0.0, *current + total);
            // A variant is named only if it was found and the product counts per variant;
            // otherwise the product's own figure is written.
            const std::optional<qint64> target =
                v && !product->isProductWiseStockValue() ? v->id : std::optional<qint64>();
            logMove(QStringLiteral("add"), *product, pid, target, v, QStringLiteral("delete_order"), next, *current,
                    std::nullopt);
            updates.append(stockUpdate(pid, target, next));
        }
        if (!updates.isEmpty())
            repo.updateStockBatch(updates);
        // After the batch write, so that memory does not run ahead of the store if the write
        // throws.
        applyStockUpdatesToMemory(catalogue, updates);
        for (const OrderProduct &line : lines)
            co_await restoreAddonStockForProduct(line);
        if (catalogue)
            catalogue->productListChanged();
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ restoreStockForOrderProducts error: " + QString::fromUtf8(e.what());
    }
}

// Gives back the add-ons of one deleted line, then refreshes their copies in memory. It catches
// its own standard exceptions, so a failure on one line leaves the caller free to go on with the
// next.
QCoro::Task<> StockManager::restoreAddonStockForProduct(OrderProduct line)
{
    if (!line.addOnItems || line.addOnItems->isEmpty())
        co_return;
    try {
        StockCatalogue *catalogue = StockCatalogue::current();
        LocalProductRepository &repo = catalog::localProductRepository();
        // The product from the store database when the loaded page does not hold it; the add-ons' stock
        // comes back either way.
        const auto product = co_await findProduct(catalogue, repo, line.productId);
        if (!line.productId)
            co_return;
        const Variants *v = product ? variantById(*product, line.variantId) : nullptr;
        // Falls back to the line's own variant id when the product or the variant cannot be found,
        // so the movement still names the variant that was sold.
        const std::optional<qint64> variantId = v ? v->id : line.variantId;
        const double count = double(line.quantity.value_or(0));
        const std::optional<QString> orderId =
            line.orderId ? std::optional<QString>(QString::number(*line.orderId)) : std::nullopt;
        QSet<qint64> recorded;
        for (const AddOn &a : *line.addOnItems) {
            if (!a.id)
                continue;
            // Per item times the line's quantity, as when it was sold: 2 on a line of 3 gives back
            // 6. A line without a quantity counts as 0.
            const qint64 back = qint64(std::trunc(double(a.selectedQuantity) * count));
            // The last argument, true, makes this a return to stock; the sale's call leaves it
            // out.
            repo.updateAddonStockUnified((addonEntry(*a.id, back)), *line.productId, orderId,
                                         QStringLiteral("delete_order"), variantId, true);
            recorded.insert(*a.id);
        }
        if (!recorded.isEmpty()) {
            co_await syncAddOnsListFromDb(recorded);
            co_await propagateAddonMasterStockToProductList(catalogue, recorded);
            if (catalogue)
                catalogue->productListChanged();
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ restoreAddonStock error: " + QString::fromUtf8(e.what());
    }
}

// Moves only the difference between the order before and after the edit. Both sides are summed per
// stock key in the stock's unit, so splitting a line or changing its order moves nothing. It needs
// the earlier lines; without them it stops, add-ons included.
QCoro::Task<> StockManager::updateStockAfterOrderEdit(StockCartLines lines, std::optional<OrderModel> previous,
                                                      qint64 orderId)
{
    qDebug().noquote() << "🔄 [StockEdit] Starting stock update for order edit";
    if (orderId == 0) {
        qWarning().noquote() << "⚠️ [StockEdit] No order ID found, skipping";
        co_return;
    }
    if (!previous || !previous->hasLines()) {
        qWarning().noquote() << "⚠️ [StockEdit] No original order products, skipping";
        co_return;
    }
    try {
        StockCatalogue *catalogue = StockCatalogue::current();
        LocalProductRepository &repo = catalog::localProductRepository();
        // A negative order id still moves stock, but its history rows carry no order id.
        const std::optional<QString> orderIdText =
            orderId > 0 ? std::optional<QString>(QString::number(orderId)) : std::nullopt;
        const UnitList units = co_await movementUnits(catalogue);

        Ordered<double> before;
        for (const OrderProduct &line : *previous->orderProducts) {
            const auto product = co_await findProduct(catalogue, repo, line.productId);
            if (!product)
                continue;
            const Variants *v = variantById(*product, line.variantId);
            before[stockKey(*product, v)] += UnitHelper::getStockValueForOrderProduct(
                line.unitName, lineStockUnit(*product, v, units, line.unitName), line.quantity, line.unit, units);
        }
        Ordered<double> after;
        for (const auto &line : lines) {
            if (!line)
                continue;
            const Variants *v = line->variant ? &*line->variant : nullptr;
            after[stockKey(line->product, v)] += UnitHelper::getStockValueForOrderProduct(
                line->unitName, lineStockUnit(line->product, v, units, line->unitName), line->quantity,
                line->unitValue.value_or(1.0), units);
        }
        // Keys of both sides, the earlier order's first. Removed lines appear in the first part
        // and newly added ones in the second, so neither is missed.
        QStringList keys = before.keys();
        for (const QString &k : after.keys())
            if (!keys.contains(k))
                keys.append(k);

        QList<StockUpdate> updates;
        for (const QString &key : keys) {
            // Positive when more is sold than before. From 2 to 5 gives 3, so a stock of 10
            // becomes 7; from 5 to 3 gives -2, so 10 becomes 12. A removed line counts as 0 after
            // the edit and comes back whole.
            const double diff = after.value(key) - before.value(key);
            if (diff == 0)
                continue;
            const auto ids = parseStockKey(key);
            if (!ids)
                continue;
            const auto [pid, vid] = *ids;
            const auto product = co_await findProduct(catalogue, repo, pid);
            if (!product)
                continue;
            const Variants *v = variantById(*product, vid);
            if (!isStockManaged(*product, v))
                continue;
            std::optional<double> current;
            // Tells a read that threw from one that found no figure, because the fallback differs:
            // after a failed read, a product counted as a whole uses its own figure even when the
            // line names a variant.
            bool readFailed = false;
            try {
                current = co_await repo.getStockFromDb(pid, vid);
            } catch (...) {
                readFailed = true;
            }
            if (!current) {
                if (readFailed && product->isProductWiseStockValue())
                    current = product->currentStockCountValue();
                else
                    current = v ? v->currentStockCountValue() : product->currentStockCountValue();
            }
            const double next = std::max(0.0, *current - diff);
            const std::optional<qint64> target =
                v && !product->isProductWiseStockValue() ? v->id : std::optional<qint64>();
            updates.append(stockUpdate(pid, target, next));
            // The action follows the sign of the real change, after the limit at 0, so the word in
            // the row agrees with the figures beside it.
            logMove(actionBySign(next - *current), *product, pid, target, v, QStringLiteral("edit_order"), next,
                    *current, orderIdText);
        }
        if (!updates.isEmpty()) {
            repo.updateStockBatch(updates);
            qDebug().noquote() << "✅ [StockEdit] DB transaction committed";
        }
        applyStockUpdatesToMemory(catalogue, updates);
        // The add-ons of the edit are moved from here, so a caller of this function has no need to
        // start them separately. The screens are signalled again afterwards, when both kinds of
        // figures are in place.
        co_await updateAddonStockAfterOrderEdit(lines, previous, orderId);
        if (catalogue)
            catalogue->productListChanged();
        qDebug().noquote() << "✅ [StockEdit] Stock update completed";
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ [StockEdit] Error updating stock after order edit: " +
                                    QString::fromUtf8(e.what());
        qWarning().noquote() << "⚠️ StackTrace: " + QString::fromUtf8(typeid(e).name());
    }
}

// Compares add-on totals per product and variant before and after the edit, and moves only the
// differences. Unlike the products' movement it keeps no stock figure of its own; it hands each
// count and its direction to the repository.
QCoro::Task<> StockManager::updateAddonStockAfterOrderEdit(StockCartLines lines, std::optional<OrderModel> previous,
                                                           qint64 orderId)
{
    if (orderId == 0 || !previous || !previous->orderProducts)
        co_return;
    try {
        StockCatalogue *catalogue = StockCatalogue::current();
        LocalProductRepository &repo = catalog::localProductRepository();
        const std::optional<QString> orderIdText =
            orderId >= 1 ? std::optional<QString>(QString::number(orderId)) : std::nullopt;
        // Makes "12" for product 12 alone and "12_5" with variant 5. The loop below splits at the
        // underscore to get the ids back, so the two must change together.
        auto lineKey = [](qint64 pid, std::optional<qint64> vid) {
            return vid ? QString::number(pid) + QLatin1Char('_') + QString::number(*vid) : QString::number(pid);
        };
        using Counts = QList<QPair<qint64, double>>;
        // Sums repeated add-ons under one id and keeps first-met order. A plain list is searched,
        // as one line's add-ons are few.
        auto addTo = [](Counts &counts, qint64 id, double q) {
            for (auto &[k, v] : counts)
                if (k == id) {
                    v += q;
                    return;
                }
            counts.append({id, q});
        };
        auto countOf = [](const Counts &counts, qint64 id) {
            for (const auto &[k, v] : counts)
                if (k == id)
                    return v;
            return 0.0;
        };
        Ordered<Counts> before;
        for (const OrderProduct &line : *previous->orderProducts) {
            if (!line.productId)
                continue;
            // Creates the entry even for a line without add-ons. The reference stays usable
            // because no other key is added to the map while this line is being counted.
            Counts &c = before[lineKey(*line.productId, line.variantId)];
            for (const AddOn &a : line.addOnItems.value_or(QList<AddOn>()))
                if (a.id)
                    addTo(c, *a.id, double(a.selectedQuantity) * double(line.quantity.value_or(0)));
        }
        Ordered<Counts> after;
        for (const auto &line : lines) {
            if (!line || !line->product.id)
                continue;
            // Lines of the same product and variant share one entry, so moving an add-on from one
            // such line to another makes no difference in the totals.
            Counts &c = after[lineKey(*line->product.id, line->variant ? line->variant->id : std::nullopt)];
            if (const QList<AddOn> *list = lineAddons(*line))
                for (const AddOn &a : *list)
                    if (a.id && a.wantToManageStock)
                        addTo(c, *a.id, double(a.selectedQuantity) * double(line->quantity));
        }
        QStringList keys = before.keys();
        for (const QString &k : after.keys())
            if (!keys.contains(k))
                keys.append(k);
        QSet<qint64> recorded;
        for (const QString &key : keys) {
            const Counts prev = before.value(key);
            const Counts next = after.value(key);
            // Each add-on id of either side once, so one that was dropped and one that was newly
            // chosen are both compared.
            QList<qint64> ids;
            for (const auto &[id, q] : prev)
                ids.append(id);
            for (const auto &[id, q] : next)
                if (!ids.contains(id))
                    ids.append(id);
            const QStringList parts = key.split(QLatin1Char('_'));
            bool ok = false;
            const qint64 pid = parts.value(0).toLongLong(&ok);
            if (!ok)
                continue;
            std::optional<qint64> vid;
            if (parts.size() > 1) {
                const qint64 v = parts.at(1).toLongLong(&ok);
                if (ok)
                    vid = v;
            }
            for (qint64 id : ids) {
                // Going from 1 on a line of 2 to 1 on a line of 5 gives 5 - 2 = 3 more taken.
                // Going from 4 to 1 gives -3, which is 3 to return.
                const double diff = countOf(next, id) - countOf(prev, id);
                if (diff == 0)
                    continue;
                recorded.insert(id);
                // The count passed is without sign, rounded to a whole number; the direction is in
                // the last argument, true when fewer are used than before and stock comes back.
                repo.updateAddonStockUnified((addonEntry(id, qint64(std::llround(std::fabs(diff))))), pid, orderIdText,
                                             QStringLiteral("edit_order"), vid, diff < 0);
            }
        }
        // Runs once for all changed ids after the last write, instead of once per line, because
        // the second step walks the whole product list.
        co_await syncAddOnsListFromDb(recorded);
        co_await propagateAddonMasterStockToProductList(catalogue, recorded);
        if (catalogue)
            catalogue->productListChanged();
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ updateAddonStockAfterOrderEdit error: " + QString::fromUtf8(e.what());
    }
}
