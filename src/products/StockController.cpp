/*
 * Pages through the stock history and turns the collected entries into day groups with ready-made
 * texts and colours. fetch() converts its plain arguments and starts fetchStockHistory(), which
 * asks for the current page, appends its rows and emits stockHistoryChanged(); the day rows are
 * then built by groupedStockByDate(). The page number, the has-more flag and the loading flags
 * decide whether a fetch runs at all. Call reset() before fetching another item, period or date
 * range, or the new page is added to the old rows.
 */
#include "products/StockController.h"

#include "catalog/InventoryRepo.h"
#include "core/Clock.h"
#include "core/Registry.h"
#include "sync/SyncSupport.h"
#include "ui/DateTimeUtils.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>

StockController::StockController(QObject *parent) : QObject(parent)
{
    // The day rows are derived from m_rows on this signal and matched by their "key", the day.
    // Code that changes m_rows therefore has to emit stockHistoryChanged().
    m_dayRows.follow(this, &StockController::stockHistoryChanged, [this] { return groupedStockByDate(); },
                     QStringLiteral("key"));
}

StockController *StockController::ensureRegistered()
{
    auto &registry = Registry::instance();
    StockController *c = registry.tryFind<StockController>();
    if (!c)
        c = registry.put(std::make_unique<StockController>(), true);
    return c;
}

// Puts paging back to its start so that the next fetch asks for page 1. The product and add-on ids
// stay as they are; clearItem() drops those.
void StockController::reset()
{
    m_rows.clear();
    setCurrentPage(1);
    setHasMore(true);
    // A request still in flight belongs to the listing just emptied: its reply is ignored.
    ++m_generation;
    // A reply from an older generation returns before it touches these flags, so they are cleared
    // here. Left set, they would make fetchStockHistory() refuse each later call.
    setIsLoading(false);
    setIsLoadingMore(false);
    Q_EMIT stockHistoryChanged();
}

// Needed when moving to a listing without an item: a fetch with no id keeps the id set earlier, so
// 0 has to be set explicitly.
void StockController::clearItem()
{
    setProductId(0);
    setAddonId(0);
}

void StockController::fetch(const QString &period, qint64 productId, qint64 addonId, const QString &startDate,
                            const QString &endDate)
{
    // Callers pass 0 for no item and an empty text for no date; both become nullopt, which means
    // "not given" further on.
    auto opt = [](qint64 v) { return v > 0 ? std::optional<qint64>(v) : std::nullopt; };
    auto text = [](const QString &t) { return t.isEmpty() ? std::nullopt : std::optional<QString>(t); };
    kvsync::startDetached(fetchStockHistory(period, opt(productId), opt(addonId), text(startDate), text(endDate)),
                          QStringLiteral("Stock history"));
}

QCoro::Task<> StockController::fetchStockHistory(QString period, std::optional<qint64> productId,
                                                 std::optional<qint64> addonId, std::optional<QString> startDate,
                                                 std::optional<QString> endDate)
{
    QPointer<StockController> self(this);
    if (productId)
        setProductId(*productId);
    if (addonId)
        setAddonId(*addonId);
    setSelectedPeriod(period);
    // One request at a time, and none after the last page. The ids and the period above are stored
    // even when the call stops here.
    if (isLoading() || isLoadingMore() || !hasMore())
        co_return;
    // Remembers which listing this request belongs to. If it starts at generation 3 and reset()
    // raises the counter to 4 while it waits, the reply no longer matches and is dropped.
    const int generation = m_generation;
    const int page = currentPage();
    if (page == 1)
        setIsLoading(true);
    else
        setIsLoadingMore(true);
    StockHistoryQuery query;
    auto given = [](qint64 v) { return v >= 1 ? std::optional<qint64>(v) : std::nullopt; };
    // Reads the stored id through `this->`, since the parameter of the same name hides it. A later
    // page fetched without an id thus still filters by the item set before.
    query.productId = given(this->productId());
    query.variantId = given(variantId());
    query.addonId = given(this->addonId());
    query.period = period;
    query.startDate = startDate;
    query.endDate = endDate;
    query.page = page;
    QList<StockHistoryItem> rows;
    bool readable = true;
    try {
        const BaseResponse reply = co_await InventoryRepo().getStockHistory(query);
        // The rows sit in a "data" list inside the reply's data object. If that is absent or null,
        // the page counts as empty; any other type is an error.
        const Json list = reply.data.is_object() ? reply.data.value("data", Json()) : Json();
        if (!list.is_null() && !list.is_array())
            throw std::runtime_error("the page is not a list");
        if (list.is_array())
            for (const Json &row : list) {
                // One bad row rejects the whole page: the rows read before it stay in the local
                // list and are never appended.
                if (!row.is_object())
                    throw std::runtime_error("a row is not an object");
                rows.append(StockHistoryItem::fromJson(row));
            }
    } catch (const std::exception &e) {
        readable = false;
        qWarning().noquote() << "❌ Stock history reply not readable: " + QString::fromUtf8(e.what());
    }
    if (!self || generation != self->m_generation)
        co_return; // reset() since: the listing this reply was for is gone
    // An empty or unreadable page ends the paging; further fetches do nothing until reset() sets
    // has-more again.
    if (!readable || rows.isEmpty()) {
        self->setHasMore(false);
    } else {
        self->m_rows.append(rows);
        self->setCurrentPage(page + 1);
        Q_EMIT self->stockHistoryChanged();
    }
    // Cleared after the signal above, so a fetch made directly from a handler of that signal still
    // finds the listing loading and returns.
    self->setIsLoading(false);
    self->setIsLoadingMore(false);
}

QString StockController::formatDateHeader(const QString &key) const
{
    QDateTime when = QDateTime::fromString(key, Qt::ISODate);
    if (!when.isValid())
        when = QDateTime(QDate::fromString(key, Qt::ISODate), QTime(0, 0));
    // A key that is no date, such as the "-" of entries without a stamp, is shown unchanged.
    if (!when.isValid())
        return key;
    // Whole days since the key's midnight. At 15:00 today's key is 54000 seconds old, and 54000 /
    // 86400 gives 0; yesterday's is 140400 seconds old, which gives 1.
    const qint64 days = when.secsTo(Clock::get().now()) / 86400;
    if (days == 0)
        return QStringLiteral("Today");
    if (days == 1)
        return QStringLiteral("Yesterday");
    static const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QString::number(when.date().day()) + QLatin1Char(' ') + QLatin1String(months[when.date().month() - 1]) +
           QLatin1Char(' ') + QString::number(when.date().year());
}

// Gives the label, the change text and the colour of an entry. Signs are part of the fixed texts
// and the quantity is appended as it is, so callers pass the amount without a sign.
QVariantMap StockController::describe(const QString &type, double quantity)
{
    const QString t = type.toUpper();
    const QString q = Utils::shortestNumber(quantity);
    auto out = [](const QString &readable, const QString &change, const char *color) {
        return QVariantMap{{QStringLiteral("readable"), readable},
                           {QStringLiteral("change"), change},
                           {QStringLiteral("color"), QString::fromLatin1(color)}};
    };
    if (t.isEmpty())
        return out(QStringLiteral("Unknown"), QStringLiteral("Change: ") + q, "#9E9E9E");
    // Purchases are matched by substring and come before the table, because rowView() adds the
    // word to the type. ADD and REMOVE are tested before EDIT, so a type holding both EDIT and ADD
    // reads as added.
    if (t.contains(QLatin1String("PURCHASE"))) {
        if (t.contains(QLatin1String("ADD")))
            return out(type, QStringLiteral("Purchase Added: +") + q, "#43A047");
        if (t.contains(QLatin1String("REMOVE")))
            return out(type, QStringLiteral("Purchase Removed: -") + q, "#E53935");
        if (t.contains(QLatin1String("CANCEL")) || t.contains(QLatin1String("REJECT")))
            return out(type, QStringLiteral("Purchase Cancelled: +") + q, "#FB8C00");
        if (t.contains(QLatin1String("EDIT")))
            return out(type, QStringLiteral("Purchase Edited"), "#8E24AA");
        return out(type, QStringLiteral("Purchase Updated: ") + q, "#546E7A");
    }
    struct Row
    {
        const char *type, *readable, *change, *color;
        // False for entries whose text stands alone, such as an edit or a reset; the quantity is
        // then left out.
        bool withQuantity;
    };
    static const Row rows[] = {
        {"ORDER", "Order Placed", "Ordered: -", "#1E88E5", true},
        {"ORDER_WEB", "Web Order", "Ordered: -", "#1E88E5", true},
        {"ADD", "Stock Added", "Stock Added: +", "#43A047", true},
        {"REMOVE", "Stock Removed", "Stock Removed: -", "#E53935", true},
        {"EDITED", "Stock Edited", "Stock Edited", "#8E24AA", false},
        {"CANCELLED", "Order Cancelled", "Order Cancelled: +", "#FB8C00", true},
        {"REJECTED", "Order Rejected", "Order Rejected: +", "#F4511E", true},
        {"RESET", "Stock Reset", "Stock Reset", "#00897B", false},
        {"ORDER_EDITED_ADD", "Edited Order (Add)", "Edited Order (Add): +", "#8E24AA", true},
        {"ORDER_EDITED_REMOVE", "Edited Order (Remove)", "Edited Order (Remove): -", "#8E24AA", true},
        {"ADDON_ORDER", "Addon (Order)", "Addon ordered: -", "#1E88E5", true},
        {"ADDON_ORDER_EDITED_ADD", "Addon Edited (Add)", "Addon edited (add): +", "#8E24AA", true},
        {"ADDON_ORDER_EDITED_REMOVE", "Addon Edited (Remove)", "Addon edited (remove): -", "#8E24AA", true},
    };
    // Compares the whole type, since several types contain others: "ORDER_EDITED_ADD" holds both
    // ORDER and ADD. "order_web" with quantity 2 gives "Web Order" and "Ordered: -2".
    for (const Row &r : rows)
        if (t == QLatin1String(r.type))
            return out(QString::fromLatin1(r.readable), QString::fromLatin1(r.change) + (r.withQuantity ? q : QString()),
                       r.color);
    // A type not in the table is shown under its own name, in the letter case it came in.
    return out(type, QStringLiteral("Change: ") + q, "#9E9E9E");
}

QVariantMap StockController::rowView(const StockHistoryItem &row)
{
    // The suffix steers describe() into its purchase branch: type "ADD" with a purchase id becomes
    // "ADD PURCHASE" and reads "Purchase Added: +". Even an empty type then counts as a purchase
    // and not as unknown.
    const QString type = row.purchaseId ? row.type + QStringLiteral(" PURCHASE") : row.type;
    QVariantMap v = describe(type, row.stockCount);
    QString name = row.product.name;
    if (row.variant && !row.variant->name.isEmpty())
        name += QStringLiteral(" - ") + row.variant->name;
    v.insert(QStringLiteral("name"), name);
    // The same stock level in two forms: 7.5 is "7.50" here, with two fixed decimals, and in its
    // shortest form below.
    v.insert(QStringLiteral("stockWide"), QString::number(row.currentStockCount, 'f', 2));
    v.insert(QStringLiteral("stockNarrow"), Utils::shortestNumber(row.currentStockCount));
    const QString stamp = row.stockAddedOn.value_or(Clock::get().now().toString(Qt::ISODate));
    v.insert(QStringLiteral("date"), DateTimeUtils::formatDateTimeToServer(stamp));
    v.insert(QStringLiteral("orderId"), row.orderId ? QVariant::fromValue(*row.orderId) : QVariant());
    return v;
}

// The day an entry belongs to ("yyyy-MM-dd"): the server writes "yyyy-MM-dd HH:mm:ss" or an ISO stamp
// ("...T...Z", a UTC time counted in the local day), and the day groups the entries.
static QString dayKey(const QString &stamp)
{
    const QString t = stamp.trimmed();
    if (t.contains(QLatin1Char('T'))) {
        // The local date can differ from the written one: 22:30 UTC falls on the next day in a
        // zone three hours ahead.
        const QDateTime at = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (at.isValid())
            return at.toLocalTime().date().toString(Qt::ISODate);
        // If the stamp cannot be parsed, the text before the "T" serves as the day, so the entry
        // still gets a group.
        return t.section(QLatin1Char('T'), 0, 0);
    }
    return t.section(QLatin1Char(' '), 0, 0);
}

// Regroups all rows loaded so far, so a day split over two pages ends up as one group.
QVariantList StockController::groupedStockByDate() const
{
    QList<StockHistoryItem> sorted = m_rows;
    // Sorts a copy, newest stamp first, by comparing the text. The sort is stable, so entries with
    // equal stamps keep the order they arrived in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const StockHistoryItem &a, const StockHistoryItem &b) {
        return a.stockAddedOn.value_or(QString()) > b.stockAddedOn.value_or(QString());
    });
    // A QHash has no order of its own, so this list records each day once and fixes the order of
    // the groups.
    QStringList keys;
    QHash<QString, QVariantList> groups;
    for (const StockHistoryItem &r : sorted) {
        const QString key = r.stockAddedOn ? dayKey(*r.stockAddedOn) : QStringLiteral("-");
        if (!groups.contains(key))
            keys << key;
        groups[key].append(rowView(r));
    }
    // ISO days sort as text in calendar order, newest first here. "-" comes before the digits in
    // character order, so the entries without a stamp land at the end.
    std::sort(keys.begin(), keys.end(), std::greater<QString>());
    QVariantList out;
    for (const QString &k : keys)
        out << QVariantMap{{QStringLiteral("key"), k},
                           {QStringLiteral("header"), formatDateHeader(k)},
                           {QStringLiteral("rows"), groups.value(k)}};
    return out;
}
