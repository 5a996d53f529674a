// The table sale's operations: tickets (create, update, delete, the ticket in doubt), the open tickets, the
// table's charge and its settlement.
#include "cart/TableSale.h"

#include "cart/CartRequests.h"
#include "cart/CartStockState.h"
#include "cart/OrderBodies.h"
#include "cart/Sale.h"
#include "cart/SaleLoader.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"
#include "catalog/CatalogListing.h"
#include "core/Clock.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "db/InDoubtSlot.h"
#include "db/daos/InDoubtDao.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/ErrorLogger.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "notify/NotifySetup.h"
#include "orders/OrderJson.h"
#include "stock/StockManager.h"
#include "store/StoreRepo.h"
#include "tables/KotActions.h"
#include "tables/KotBodies.h"
#include "tables/TableFields.h"
#include "tables/TableRepo.h"
#include "tables/TableService.h"
#include "ui/NumberRules.h"
#include "ui/Utils.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QRandomGenerator>

#include <algorithm>

using namespace cartmath;
using namespace cartrequests;

namespace {

// Empty when no store is selected.
QString storeId() { return SessionManager().getSelectedStoreId().value_or(QString()); }

// The sale's totals worked out again (nothing once the engine is gone).
QCoro::Task<> grandTotal(Sale *sale)
{
    if (SaleActions *actions = sale->actions())
        co_await actions->calculateGrandTotal();
}

QCoro::Task<> deleteTableThenReload(BulkTables table, QPointer<TableService> tables)
{
    // The reload runs after the delete has been answered, since a list read earlier could still
    // hold the table. A refused delete is only logged, and the reload follows either way. The list
    // is held by QPointer because this runs detached and the list may be destroyed during the
    // wait.
    const BaseResponse r = co_await TableRepo().deleteTable(table);
    if (!r.ok())
        qWarning().noquote() << "⚠️ Temporary table not deleted:" << cartresp::messageOf(r);
    if (tables)
        co_await tables->reloadStoreTables();
}

// The store's table list, when it is registered.
TableService *storeTables() { return Registry::instance().tryFind<TableService>(); }

} // namespace

TableSale::TableSale(std::shared_ptr<Sale> sale, std::shared_ptr<SalePayment> payment,
                     std::shared_ptr<SaleTable> table, QObject *parent)
    : QObject(parent), m_sale(std::move(sale)), m_payment(std::move(payment)), m_table(std::move(table))
{
    // The open tickets and their loading flag live in KotActions; this object passes its change
    // signals on, so a reader of kotList() or isKotListLoading() here is told when to read again.
    KotActions *kots = KotActions::instance();
    connect(kots, &KotActions::kotListChanged, this, &TableSale::kotListChanged);
    connect(kots, &KotActions::isKotListLoadingChanged, this, &TableSale::isKotListLoadingChanged);
}

TableSale *TableSale::current() { return Registry::instance().tryFind<TableSale>(); }

// ---- KOTs ----------------------------------------------------------------------------------------------

QCoro::Task<BaseResponse> TableSale::createKot()
{
    // A second tap while a ticket is being sent sends nothing.
    if (m_kotInFlight)
        co_return cartresp::failure(QStringLiteral("KOT already being created"));
    // Set before the first await, because a second call can enter while this one is suspended. It
    // is cleared near the end together with isCreatingKot, as long as this object still exists.
    m_kotInFlight = true;
    m_table->setIsCreatingKot(true);
    // Worked out with the ticket flag on, for which saletotals::compute leaves out discounts and
    // other charges, before the body is built from the sale.
    co_await grandTotal(m_sale.get());
    // The object may be destroyed while the calls below are awaited, so self is tested after them
    // before a member is touched again.
    QPointer<TableSale> self(this);
    BaseResponse out;
    // C++ does not allow co_await in a catch block, and the clean-up at the end awaits the totals.
    // The exception is therefore kept here and thrown again once the flags are reset.
    std::exception_ptr error;
    auto refuse = [&](const QString &text) {
        ToastBus::show(text);
        out = cartresp::failure(text);
    };
    try {
        ErrorLogger::logError(QStringLiteral("Create kot called"), {}, QStringLiteral("KOT"));
        const Json number = tableField(m_table->selectedTable(), "tableNo");
        if (number.is_number_integer())
            m_table->setTableNoController(QString::number(number.get<qint64>()));
        // bounded gives 0 to 999998. The number is drawn anew for each call, so it is taken out of
        // the copy that is hashed below; with it, an unchanged ticket would hardly ever match the
        // fingerprint of its own doubt.
        Json body = buildKotBody(QRandomGenerator::global()->bounded(999999));
        const QString table = kotTableKey(body);
        // The ticket without its random number identifies it.
        Json same = body;
        same.erase("kotNo");
        const QByteArray fingerprint = QCryptographicHash::hash(QByteArray::fromStdString(same.dump()), QCryptographicHash::Sha256);
        bool send = true;
        // Only this table's ticket in doubt is looked up first: another table's stays as it is.
        if (m_kotDoubts.contains(table)) {
            // A copy, because endKotDoubt removes the stored entry and the fingerprint is still
            // compared after that.
            const KotDoubt doubt = m_kotDoubts.value(table);
            const auto found = co_await lookUpSentKot(doubt.body, doubt.sentAt, doubt.known);
            if (!self)
                co_return cartresp::failure(QString());
            // From here only a finished look-up that finds no ticket turns sending back on. An
            // unread list keeps the doubt and sends nothing, so the next call looks again; an
            // undecided one ends the doubt, so the next call sends.
            send = false;
            if (!found) {
                refuse(localText("kot_unconfirmed"));
            } else if (found->match == orderreconcile::Match::Found) {
                endKotDoubt(table);
                // The server has the earlier ticket, but the sale has changed since, so the user
                // is told instead of the new content passing as sent. The doubt is over either
                // way, and the next call sends the ticket as it then stands.
                if (fingerprint != doubt.fingerprint)
                    refuse(localText("kot_found_changed"));
                else
                    out = co_await kotCreated(found->order);
            } else if (found->match == orderreconcile::Match::Undecided) {
                endKotDoubt(table);
                refuse(localText("kot_undecided"));
            } else {
                endKotDoubt(table);
                send = true;
            }
        }
        if (send) {
            // The tickets the server holds before the send (made before a restart, by another device) are
            // never taken for this one; the open tickets this run knows when the server's list is unread.
            auto before = co_await kotIdsOnServer();
            if (!self)
                co_return cartresp::failure(QString());
            if (!before) {
                before.emplace();
                for (const KOT &k : kotList())
                    if (k.id)
                        before->insert(*k.id);
            }
            KotDoubt doubt;
            doubt.body = body;
            doubt.fingerprint = fingerprint;
            doubt.sentAt = Clock::get().now();
            doubt.known = *before;
            // Kept before the request leaves, with the ids known beforehand, so a lost reply or an
            // exception other than HttpError finds the doubt already in place. The stored entry
            // gets its row number inside keepKotDoubt; the local copy does not learn it, so
            // endKotDoubt works from the table's key.
            keepKotDoubt(table, doubt);
            std::optional<Json> reply;
            bool definite = false;
            try {
                const HttpResponse r = co_await BaseService().postData(body, ApiRoutes::createKot, true);
                reply = r.body();
            } catch (const HttpError &e) {
                // A 4xx is a refusal; no answer (a drop, a time-out) and a 5xx leave the ticket in doubt.
                definite = e.failure().hasResponse && e.failure().statusCode < 500;
                // The refusal is put in the shape of a server reply, so that the code after the
                // try reads its message the same way as one from a 2xx body.
                if (definite)
                    reply = Json::object({{"status", false}, {"message", json::ss(requestErrorMessage(e.failure()))}});
            }
            if (!self)
                co_return cartresp::failure(QString());
            const bool readable = reply && reply->is_object();
            // A missing status counts as accepted, but the data must be an object with an integer
            // id. A reply with a true status and nothing else is not a made ticket and goes on to
            // the look-up.
            const bool made = readable && reply->value("status", Json(true)) != Json(false) && reply->contains("data")
                              && (*reply)["data"].is_object() && (*reply)["data"].contains("id")
                              && (*reply)["data"]["id"].is_number_integer();
            // The server's own text, when the reply carries one.
            const QString said = readable && reply->contains("message") && (*reply)["message"].is_string()
                                     ? json::qs((*reply)["message"].get<std::string>())
                                     : QString();
            if (made) {
                endKotDoubt(table);
                out = co_await kotCreated((*reply)["data"]);
            } else if (definite) {
                endKotDoubt(table);
                refuse(said.isEmpty() ? localText("kot_not_created") : said);
            } else {
                // No answer, a 5xx, or a 2xx without a readable ticket (a "status": false among them): the
                // kitchen may have it.
                qWarning().noquote() << "[KOT] The ticket's reply was lost: looking it up on the server";
                // The look-up leaves out the ids gathered before the send, so one matching new
                // ticket is taken as this one, two or more are undecided, and an unread list keeps
                // the doubt for the next call.
                const auto found = co_await lookUpSentKot(body, doubt.sentAt, doubt.known);
                if (!self)
                    co_return cartresp::failure(QString());
                if (found && found->match == orderreconcile::Match::Found) {
                    endKotDoubt(table);
                    out = co_await kotCreated(found->order);
                } else if (!found) {
                    refuse(localText("kot_unconfirmed"));
                } else if (found->match == orderreconcile::Match::Undecided) {
                    endKotDoubt(table);
                    refuse(localText("kot_undecided"));
                } else {
                    endKotDoubt(table);
                    // The list has shown no such ticket, so a body with a false status can now be
                    // taken as a refusal and its own text shown.
                    const bool refusedInBody = readable && reply->value("status", Json(true)) == Json(false);
                    refuse(refusedInBody && !said.isEmpty() ? said : localText("kot_not_reached"));
                }
            }
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return out;
    m_kotInFlight = false;
    m_table->setIsCreatingKot(false);
    // Worked out again with the flag off, so the discounts and other charges left out for the
    // ticket come back.
    co_await grandTotal(m_sale.get());
    if (error)
        std::rethrow_exception(error);
    co_return out;
}

QString TableSale::kotTableKey(const Json &body)
{
    // A table numbered 5 gives "#5", and one without a number but named 5 gives "@5", so the two
    // do not share a doubt.
    const Json *no = body.is_object() ? orderjson::find(body, "tableNo") : nullptr;
    if (no && no->is_number())
        return QStringLiteral("#") + QString::number(json::lenient::toInt(body, "tableNo"));
    return QStringLiteral("@") + orderjson::safeString(body, "tableName");
}

QSet<qint64> TableSale::kotDoubtRows() const
{
    // Row 0 stands for a doubt held in memory only, when the store file was not open or the write
    // failed.
    QSet<qint64> rows;
    for (const KotDoubt &d : m_kotDoubts)
        if (d.row)
            rows.insert(d.row);
    return rows;
}

QCoro::Task<BaseResponse> TableSale::kotCreated(Json kot)
{
    playAudioSafely(QStringLiteral("sound/printer_sound.wav"), 100);
    ErrorLogger::logError(QStringLiteral("Create kot called and now created"), {}, QStringLiteral("KOT"));
    // The refreshes are started and not awaited, so the result does not wait for them; the cart's
    // items are set again and awaited before the success is shown.
    startDetached(getKotList(), this);
    // The table board shows the new ticket's table as taken.
    if (auto *tables = storeTables())
        startDetached(tables->reloadStoreTables(), this);
    if (auto *listing = CatalogListing::find())
        startDetached(listing->getProductList(false, 1), this);
    if (SaleActions *actions = m_sale->actions())
        co_await actions->setCartItems(m_sale->cartProducts());
    ToastBus::show(localText("kot_created"));
    co_return cartresp::success(localText("kot_created"), std::move(kot));
}

void TableSale::keepKotDoubt(const QString &table, KotDoubt doubt)
{
    // Ends an earlier doubt of this table first, along with its stored row; the insert below would
    // replace the entry and lose the row's number.
    endKotDoubt(table);
    // A store file that is closed or fails does not stop the ticket: the doubt then lives in
    // m_kotDoubts alone, for this run.
    try {
        if (DatabaseService::isDatabaseInitialized()) {
            doubt.row = InDoubtDao(DatabaseService::database()).put(QStringLiteral("kot"), doubt.body,
                                                                    indoubt::knownIdsExtra(doubt.known));
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ [KOT] The ticket being sent could not be kept in the store file:" << e.what();
    }
    m_kotDoubts.insert(table, std::move(doubt));
    setKotInDoubt(true);
}

void TableSale::endKotDoubt(const QString &table)
{
    // Read before the entry is removed, since the row number goes with it.
    const qint64 row = m_kotDoubts.value(table).row;
    m_kotDoubts.remove(table);
    // Another table's doubt keeps the flag on.
    setKotInDoubt(!m_kotDoubts.isEmpty());
    if (!row)
        return;
    try {
        InDoubtDao(DatabaseService::database()).remove(row);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ [KOT] The ticket's doubt could not be cleared:" << e.what();
    }
}

// Reads back the ids that keepKotDoubt stored through knownIdsExtra.
QSet<qint64> TableSale::knownKotIds(const Json &extra) { return indoubt::knownIds(extra); }

// An empty optional means the list could not be read; an empty set means the server listed no
// ticket. createKot falls back to the local list only for the first.
QCoro::Task<std::optional<QSet<qint64>>> TableSale::kotIdsOnServer()
{
    const auto list = co_await readKotList();
    if (!list)
        co_return std::nullopt;
    QSet<qint64> ids;
    for (const Json &k : *list)
        ids.insert(json::lenient::toInt(k, "id"));
    co_return ids;
}

// Reads the ticket list page by page and gives back the whole list or nothing: in a partial list a
// ticket that was made could look absent, and createKot would then send it a second time. A failed
// page, an exception, a destroyed object and a list beyond 50 pages of 100 all give an empty
// optional.
QCoro::Task<std::optional<std::vector<Json>>> TableSale::readKotList()
{
    QPointer<TableSale> self(this);
    constexpr int kMaxPages = 50, kPageSize = 100;
    std::vector<Json> all;
    // A ticket can move to a later page while the pages are being read, so an id already taken is
    // skipped; counted twice, it would turn a found ticket into an undecided one.
    QSet<qint64> seen;
    try {
        for (int page = 1; page <= kMaxPages; ++page) {
            QVariantMap q;
            q.insert(QStringLiteral("pageSize"), kPageSize);
            q.insert(QStringLiteral("page"), page);
            const QString path = ApiRoutes::getKotList + ApiRoutes::encodeId(storeId());
            const HttpResponse reply = co_await BaseService().getData(
                path, true, q);
            if (!self)
                co_return std::nullopt;
            const Json answer = reply.body();
            const Json *data = answer.is_object() && answer.value("status", true) != false && answer.contains("data")
                                   ? &answer["data"]
                                   : nullptr;
            const Json *list = data && data->is_object() && data->contains("data") ? &(*data)["data"] : nullptr;
            if (!list || !list->is_array()) {
                qWarning().noquote() << QStringLiteral("[KOT] The ticket list could not be read (page %1)").arg(page);
                co_return std::nullopt;
            }
            for (const Json &k : *list) {
                const qint64 id = json::lenient::toInt(k, "id");
                if (seen.contains(id))
                    continue;
                seen.insert(id);
                all.push_back(k);
            }
            // Without an integer totalPages a short page ends the reading: 250 tickets come as
            // 100, 100 and 50 and stop at page 3, while 200 need a third, empty page.
            const Json *total = orderjson::find(*data, "totalPages");
            const bool last = total && total->is_number_integer() ? page >= total->get<qint64>()
                                                                   : int(list->size()) < kPageSize;
            if (last)
                co_return all;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "[KOT] The ticket list could not be read: " << e.what();
        co_return std::nullopt;
    }
    qWarning().noquote() << "[KOT] The ticket list is longer than the look-up reads: not checked";
    co_return std::nullopt;
}

// Compares the server's tickets with the one that was sent. The arguments are taken by value,
// since the coroutine still reads them after the list has been awaited and the caller's own may be
// gone by then.
QCoro::Task<std::optional<orderreconcile::Result>> TableSale::lookUpSentKot(Json body, QDateTime sentAt,
                                                                                QSet<qint64> known)
{
    QPointer<TableSale> self(this);
    ToastBus::show(localText("kot_confirming"));
    const auto list = co_await readKotList();
    if (!self || !list)
        co_return std::nullopt;
    orderreconcile::Result all;
    for (const Json &k : *list) {
        // A ticket known before the send cannot be this one, even if its content is the same.
        if (known.contains(json::lenient::toInt(k, "id")) || !orderreconcile::sameKot(body, k, sentAt))
            continue;
        // The first match is kept and the rest only counted; with two or more it is dropped again
        // below, so a caller cannot take one of several for its own.
        if (++all.candidates == 1)
            all.order = k;
    }
    all.match = all.candidates == 1   ? orderreconcile::Match::Found
                : all.candidates == 0 ? orderreconcile::Match::NotFound
                                      : orderreconcile::Match::Undecided;
    if (all.match != orderreconcile::Match::Found)
        all.order = nullptr;
    qDebug().noquote() << QStringLiteral("[KOT] Look-up of the ticket in doubt: %1 candidate(s)").arg(all.candidates);
    co_return all;
}

// Changes one line of a ticket: an entered quantity of 0 removes the line, a larger one than
// before is checked against stock first, and none at all leaves the count alone. A failed check
// returns before anything is sent.
QCoro::Task<BaseResponse> TableSale::updateKot(KOT kotIn, int index, std::optional<QString> remark,
                                                    std::optional<qint64> enteredQuantity, bool refreshTableList)
{
    // The ticket is edited as a copy; the caller's ticket changes only when the server took the change.
    KOT kot = kotIn;
    QList<KotItem> items = kot.kotItems.value_or(QList<KotItem>{});
    if (items.isEmpty() || index < 0 || index >= items.size())
        co_return cartresp::failure(QStringLiteral("Invalid item selection"));
    auto priceOf = [](const KotItem &i) { return textNumber(i.price); };
    if (enteredQuantity && *enteredQuantity == 0) {
        items.removeAt(index);
    } else if (enteredQuantity && *enteredQuantity > 0) {
        KotItem &item = items[index];
        bool ok = false;
        // toLongLong gives 0 for text that is not a number, so a positive entered quantity then
        // counts as an increase and is checked.
        const qint64 oldQty = item.quantity.toLongLong(&ok);
        const qint64 newQty = *enteredQuantity;
        // Taking less needs no stock check; the amount is worked out further down.
        if (newQty < oldQty) {
            item.quantity = QString::number(newQty);
        } else if (newQty > oldQty) {
            bool okId = false;
            const qint64 pid = item.productId.toLongLong(&okId);
            std::optional<Product> product;
            if (okId)
                product = co_await SaleLoader::productById(pid);
            if (product) {
                std::optional<Variants> variant;
                if (item.variantId) {
                    const qint64 vid = item.variantId->toLongLong(&ok);
                    for (const Variants &v : product->variantsValue())
                        if (ok && v.id && *v.id == vid)
                            variant = v;
                }
                if (!StockManager::validateStockForEdit(*product, item.unitName, item.unit.value_or(1.0),
                                                        variant ? &*variant : nullptr, double(newQty), double(oldQty))) {
                    QString text = QStringLiteral("Stock not available for ") +
                                   product->name.value_or(QStringLiteral("Product"));
                    if (variant)
                        text += QStringLiteral(" - ") + variant->name.value_or(QStringLiteral("Variant"));
                    text = LocalString::instance().text(text);
                    ToastBus::show(text);
                    co_return cartresp::failure(text);
                }
            }
            // The item's add-ons that keep stock, with the stock the catalogue holds now.
            QList<AddOn> addOns = item.addOns;
            if (product) {
                const QList<AddOn> current = product->addons.value_or(QList<AddOn>{});
                // Only the stock figures are taken from the catalogue; the add-on's selected
                // quantity stays the ticket's.
                for (AddOn &a : addOns)
                    for (const AddOn &c : current)
                        if (a.id && c.id == a.id) {
                            a.currentStockCount = c.currentStockCount;
                            a.wantToManageStock = c.wantToManageStock;
                        }
            }
            if (std::any_of(addOns.cbegin(), addOns.cend(), [](const AddOn &a) { return a.wantToManageStock; })) {
                // What the cart and the table's KOTs use, less this item's own use.
                AddonUsage usage = StockManager::calculateExistingAddonUsage(stockCheckCartOf(*m_sale));
                AddonUsage others;
                // The usage already counts this item, so its old share is taken off before the new
                // quantity is checked: with 10 used in all, and 2 old items using 3 each, the
                // others use 4. The floor at 0 covers a usage lower than the item's own share.
                for (qint64 id : usage.ids()) {
                    double own = 0;
                    for (const AddOn &a : addOns)
                        if (a.id == id && a.wantToManageStock)
                            own += double(oldQty) * double(a.selectedQuantity);
                    others.add(id, std::max(0.0, usage.value(id) - own));
                }
                const AddonVerdict verdict = StockManager::validateAddons(
                    addOns, others.ids().isEmpty() ? std::nullopt : std::optional<AddonUsage>(others), item.name,
                    double(newQty));
                if (!verdict.passed) {
                    const QString text = verdict.message.value_or(LocalString::instance().text(QStringLiteral("Addon Stock not available")));
                    ToastBus::show(text);
                    co_return cartresp::failure(text);
                }
            }
            item.quantity = QString::number(newQty);
            item.price = numText(priceOf(item));
            item.totalAmount = numText(priceOf(item) * double(newQty));
        }
    }
    if (index < items.size()) {
        KotItem &item = items[index];
        if (remark && *remark != item.remark)
            item.remark = *remark;
        // Without an entered quantity the line keeps its own.
        const qint64 finalQty = enteredQuantity.value_or(0);
        // This covers a decrease as well, which set only the count above: 3 at 40 gives 120.
        if (finalQty > 0) {
            item.quantity = QString::number(finalQty);
            item.price = numText(priceOf(item));
            item.totalAmount = numText(priceOf(item) * double(finalQty));
        }
    }
    kot.kotItems = items;
    // The arguments built before the await: GCC 12 mishandles temporaries inside a co_await expression.
    Json body = buildKotUpdateBody(kot, storeId());
    const QString path = ApiRoutes::appendId(ApiRoutes::updateKot, QString::number(kot.id.value_or(0)));
    const BaseResponse r = co_await cartSend(BaseService().putData(std::move(body), path));
    if (cartresp::accepted(r)) {
        if (refreshTableList)
            if (auto *tables = storeTables())
                startDetached(tables->reloadStoreTables(), this);
        if (auto *listing = CatalogListing::find())
            startDetached(listing->getProductList(true, 1), this);
        // The list of open tickets follows the accepted change.
        KotActions::instance()->replaceKot(kot);
        const QString text = LocalString::instance().text(QStringLiteral("KOT Updated Successfully"));
        ToastBus::show(text);
        co_return cartresp::success(text, r.data);
    }
    ToastBus::show(cartresp::messageOf(r).isEmpty() ? LocalString::instance().text(QStringLiteral("KOT UpdateFailed")) : cartresp::messageOf(r));
    co_return cartresp::failure(cartresp::messageOf(r).isEmpty() ? LocalString::instance().text(QStringLiteral("KOT Update Failed"))
                                                       : cartresp::messageOf(r));
}

QCoro::Task<BaseResponse> TableSale::deleteKotById(qint64 kotId, std::optional<qint64> variantId,
                                                        qint64 productId, qint64 quantity)
{
    QPointer<TableSale> self(this);
    BaseResponse r = co_await KotActions::instance()->deleteKotItems(kotId, variantId, productId, quantity);
    // The server's answer goes back to the caller even when this object is gone; only the
    // follow-up needs it.
    if (self && r.ok()) {
        if (auto *listing = CatalogListing::find())
            startDetached(listing->getProductList(false, 1), this);
        m_table->clearSelectedKots();
    }
    co_return r;
}

const QList<KOT> &TableSale::kotList() const { return KotActions::instance()->kotList(); }
bool TableSale::isKotListLoading() const { return KotActions::instance()->isKotListLoading(); }

QCoro::Task<> TableSale::getKotList() { co_await KotActions::instance()->loadKotList(); }

Json TableSale::buildKotBody(qint64 kotNo) const
{
    SaleActions *actions = m_sale->actions();
    return actions ? orderbodies::kot(actions->bodySale(), kotNo) : Json::object();
}

Json TableSale::buildKotUpdateBody(const KOT &kot, const QString &storeId) { return KotBodies::update(kot, storeId); }

double TableSale::calculateTotalKot(const BulkTables &table) { return tablefields::runningTotal(table); }

// ---- tables --------------------------------------------------------------------------------------------

QCoro::Task<bool> TableSale::markTablePaid(BulkTables table, TableSettlement settlement)
{
    // No figure the shared rule refuses is sent, whatever screen made the settlement.
    const numberrules::Rule rule = numberrules::named(QStringLiteral("amountOrZero"));
    // The first refusal wins, in the order amount collected, split parts, write-off, and returns
    // before the loading sign is shown or a request is sent. A refused split part is named by its
    // payment method.
    QString refused = numberrules::refusal(settlement.amountCollected, localText("amt_coll"), rule);
    for (const SplitPaymentMethod &part : settlement.split)
        if (refused.isEmpty())
            refused = numberrules::refusal(part.amount.value_or(0), part.paymentMethod.value_or(QString()), rule);
    if (refused.isEmpty())
        refused = numberrules::refusal(settlement.writeOff, localText("discount"), rule);
    if (!refused.isEmpty()) {
        ToastBus::show(refused);
        co_return false;
    }
    Utils::showLoading();
    // The body is the caller's settlement alone: nothing is read from the sale the counter holds.
    const Json body = orderbodies::settlement(table, storeId(), settlement);
    const BaseResponse r = co_await cartSend(BaseService().postData(body, ApiRoutes::markTablePaid, true));
    const bool ok = cartresp::accepted(r);
    QString text;
    if (ok) {
        // The other tables of a merged group are freed with it: their tickets were on this bill, whose
        // payment the first settlement carried.
        const QList<BulkTables> members = billedTablesOf(table);
        QStringList notFreed;
        // Starts at 1, because the request above has settled the first table. The others are freed
        // one after another; a refusal is noted and the loop goes on, since the payment has
        // already been accepted and the result stays true.
        for (qsizetype i = 1; i < members.size(); ++i) {
            const Json b = orderbodies::freeMergedTable(members[i], storeId(), settlement.paymentMethod);
            BaseService service;
            auto request = service.postData(b, ApiRoutes::markTablePaid, true);
            const BaseResponse freed = co_await cartSend(std::move(request));
            if (!cartresp::accepted(freed)) {
                qWarning().noquote() << "❌ Merged table not freed:" << members[i].tableText() << cartresp::messageOf(freed);
                notFreed << members[i].tableText();
            }
        }
        // Only an accepted settlement empties the cart; a refused one leaves the sale as it was.
        startDetached(m_sale->clearCart(), this);
        startDetached(getKotList(), this);
        if (auto *tables = storeTables()) {
            const Json type = tableField(table, "tableType");
            const bool temp = type.is_string() && json::qs(type.get<std::string>()).toUpper() == QLatin1String("TEMP");
            // Delete and reload go in one detached task so that they keep their order; any other
            // table needs the reload alone.
            if (settlement.deleteTempTable && temp) {
                startDetached(deleteTableThenReload(table, tables), this);
            } else {
                startDetached(tables->reloadStoreTables(), this);
            }
        }
        // The server's message, in the language's words where the tables hold it.
        text = cartresp::messageOf(r).isEmpty() ? localText("table_marked_paid") : LocalString::instance().sentText(cartresp::messageOf(r));
        // A member the server kept occupied is said, not left under the success.
        if (!notFreed.isEmpty())
            text += QLatin1Char('\n') + localText("merged_table_not_freed") + QLatin1Char(' ') +
                    notFreed.join(QStringLiteral(", "));
    } else {
        text = cartresp::messageOf(r).isEmpty() ? localText("table_marked_paid_failed")
                                                : LocalString::instance().sentText(cartresp::messageOf(r));
    }
    ToastBus::show(text);
    Utils::hideLoading();
    // The caller learns whether the table was settled.
    co_return ok;
}

// A checkbox without a value counts as off.
void TableSale::toggleCheckbox(std::optional<bool> value) { m_payment->setPrintBillOnPayment(value.value_or(false)); }

void TableSale::toggleDelCheckbox(std::optional<bool> value)
{
    m_payment->setDeleteTempTableOnPayment(value.value_or(false));
}

QCoro::Task<bool> TableSale::switchOrderToTableDineIn(bool needToMakeTablePending, qint64 orderId, qint64 tableId,
                                                           qint64 tableNo)
{
    Utils::showLoading();
    Json b = Json::object();
    b["orderId"] = orderId;
    b["tableId"] = tableId;
    b["tableNo"] = tableNo;
    b["needToMakeTablePending"] = needToMakeTablePending;
    const BaseResponse r = co_await cartSend(BaseService().postData(b, ApiRoutes::switchOrderToTableDineIn, true));
    if (cartresp::accepted(r)) {
        ToastBus::show(cartresp::messageOf(r).isEmpty() ? QStringLiteral("Order switched to table dine-in successfully") : cartresp::messageOf(r));
        // The table list is read again only after an accepted switch; a refusal just shows its
        // message.
        if (auto *tables = storeTables())
            startDetached(tables->reloadStoreTables(), this);
    } else {
        ToastBus::show(cartresp::messageOf(r).isEmpty() ? QStringLiteral("Failed to switch order to table dine-in") : cartresp::messageOf(r));
    }
    Utils::hideLoading();
    co_return cartresp::accepted(r);
}

// Adds up the charge of each billed table, stores the sum with one rate and its tax in the table
// state, then has the totals worked out again. The state is written after the last answer, so a
// refused call, which throws, or a change of table midway leaves the earlier figures untouched.
QCoro::Task<double> TableSale::tablecharges(QString tableId, QString storeId, qint64 tableNo)
{
    // A table's charge belongs to the sale on that table: a page of another table (one still open behind the
    // board, or one whose answer comes after the sale moved on) does not charge this sale.
    const auto onThisTable = [this, tableId] {
        return m_table->selectedTable().id && QString::number(*m_table->selectedTable().id) == tableId;
    };
    if (!onThisTable())
        co_return 0.0;
    QPointer<TableSale> self(this);
    // A merged group pays the charge of each of its tables, each at its own rate.
    const QList<BulkTables> members = billedTablesOf(m_table->selectedTable());
    double charge = 0, chargeTax = 0, ownRate = 0;
    for (const BulkTables &member : members) {
        // Named first: a temporary inside the awaited call's arguments is destroyed twice by GCC 12.
        const bool selected = member.id == m_table->selectedTable().id;
        // The caller's number and id are used for the selected table, the member's own for the
        // others.
        const qint64 memberNo = selected ? tableNo : member.tableNo.value_or(0);
        const QString memberId = selected ? tableId : QString::number(member.id.value_or(0));
        StoreRepo repo;
        const TableChargesResponse r = co_await repo.calculateTableCharges(storeId, memberNo, memberId);
        // Tested after each answer, because the sale can move to another table while one is
        // awaited.
        if (!self || !onThisTable())
            co_return 0.0;
        if (!r.status)
            throw std::runtime_error(r.message.toStdString());
        double one = textNumber(r.data.tableCharges);
        const double oneRate = textNumber(r.data.tableChargesTaxRate.value_or(QStringLiteral("0.0")));
        // When the server gives no charge, the one held by the table itself is used, at the
        // server's rate; a negative one counts as 0.
        if (one <= 0) {
            const double own = numberOf(tableField(member, "tableCharges"));
            one = own > 0 ? own : 0;
        }
        charge += one;
        chargeTax += round2(one * oneRate / 100.0);
        ownRate = oneRate;
    }
    // One table: its own rate; a group: the rate that gives the sum of the tables' taxes.
    const double rate = members.size() == 1 || charge <= 0 ? ownRate : chargeTax * 100.0 / charge;
    m_table->setTableCharges(charge);
    // saletotals::compute works the tax out from one charge and one rate, so a group needs a
    // single rate. 100 at 5% and 200 at 18% give taxes of 5 and 36: 41 on 300 is about 13.67%, and
    // 300 at the unrounded rate gives 41 again. A charge of 0 keeps the last rate read and avoids
    // the division.
    m_table->setTableChargesTaxRate(rate);
    m_table->setTableChargesTax(round2(charge * rate / 100.0));
    co_await grandTotal(m_sale.get());
    co_return charge;
}
