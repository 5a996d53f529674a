/*
 * Loads the recorded stock movements of one add-on, product or set of variants and turns them into
 * texts and maps for QML. `start` checks the database and launches `resolveScope`, which picks the
 * item type and ids and opens a live query. The query hands its rows to `setRows`, and the
 * `rowsChanged` it emits makes the card model, totals and footer recompute from `m_rows`. The
 * filter narrows the cards and the footer count, while the totals cover all delivered rows.
 */
#include "products/OfflineStockHistory.h"

#include "core/Toast.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "db/daos/BatchDao.h"
#include "catalog/LocalProductRepository.h"
#include "sync/SyncSupport.h"
#include "ui/DateTimeUtils.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QPointer>
#include <cmath>

OfflineStockHistory::OfflineStockHistory(QObject *parent) : QObject(parent)
{
    // A new filter leaves `m_rows` as it is, so its signal is passed on as `rowsChanged` to
    // refresh the cards and footer.
    connect(this, &OfflineStockHistory::filterChanged, this, &OfflineStockHistory::rowsChanged);
    m_shown.follow(this, &OfflineStockHistory::rowsChanged, [this] { return shownRows(); }, QStringLiteral("id"));
}

// Defined here because the header only forward-declares `LiveQuery`, and `unique_ptr` needs the
// complete type to delete it.
OfflineStockHistory::~OfflineStockHistory() = default;

void OfflineStockHistory::start()
{
    setDatabaseOpen(DatabaseService::isDatabaseInitialized());
    if (!databaseOpen())
        return;
    kvsync::startDetached(resolveScope(), QStringLiteral("Offline stock history"));
}

QCoro::Task<> OfflineStockHistory::resolveScope()
{
    QPointer<OfflineStockHistory> self(this);
    QString title = QStringLiteral("Stock History"), type;
    QStringList ids;
    // An add-on id wins over a product id when both are set. With neither, type and ids stay empty
    // and no query is opened.
    if (addonId() > 0) {
        title = QStringLiteral("Add-on Stock History");
        type = QStringLiteral("addon");
        ids << QString::number(addonId());
    } else if (productId() > 0) {
        std::optional<Product> p;
        try {
            p = co_await catalog::localProductRepository().getProductByServerId(productId());
        } catch (const std::exception &e) {
            // A failed read leaves `p` empty, so the scope still resolves, with the default title
            // and no ids.
            qWarning().noquote() << "⚠️ Offline history: product not read: " + QString::fromUtf8(e.what());
        }
        // The object may have been destroyed while the product was being read, so no member may be
        // used before this check.
        if (!self)
            co_return;
        // Stock kept on the product gives one id, its own; otherwise the ids of its variants are
        // followed, leaving out variants without one.
        if (p && p->isProductWiseStockValue()) {
            title = QStringLiteral("Product Stock History");
            type = QStringLiteral("product");
            ids << QString::number(self->productId());
        } else if (p) {
            title = QStringLiteral("Variants Stock History");
            type = QStringLiteral("variant");
            for (const Variants &v : p->variantsValue())
                if (v.id)
                    ids << QString::number(*v.id);
        }
    }
    self->setTitle(title);
    self->setItemType(type);
    self->setItemIds(ids);
    self->setResolved(true);
    // `resolved` is already true here, so a scope with nothing to follow ends resolved but without
    // a query to deliver rows.
    if (type.isEmpty() || ids.isEmpty() || !DatabaseService::isDatabaseInitialized())
        co_return;
    // Assigning `m_query` drops the query of an earlier `start`. The callback holds a guarded
    // pointer, so rows arriving after destruction are ignored.
    self->m_query = StockHistoryDao(DatabaseService::database())
                        .watchHistoryByTypeAndItemIds(type, ids, [s = self](const QList<StockHistoryRow> &rows) {
                            if (s)
                                s->setRows(rows);
                        });
}

void OfflineStockHistory::setRows(const QList<StockHistoryRow> &rows)
{
    m_rows = rows;
    // Set for an empty list too, which tells "no entries" from "not loaded yet", and before the
    // signal so that listeners read the new value.
    setDelivered(true);
    Q_EMIT rowsChanged();
}

QList<StockHistoryRow> OfflineStockHistory::applyFilter(const QList<StockHistoryRow> &rows, const QString &filter)
{
    if (filter == QLatin1String("all"))
        return rows;
    // Only the row's action is lower-cased, so the filter must come in lower case: "add" finds
    // "ADD", but "ADD" finds nothing.
    QList<StockHistoryRow> out;
    for (const StockHistoryRow &r : rows)
        if (r.actionType.toLower() == filter)
            out << r;
    return out;
}

QString OfflineStockHistory::signedChange(double value)
{
    const QString text = QString::number(value, 'f', 2);
    // A negative number brings its own minus, so only the plus is added: 5 gives "+5.00", -2.5
    // gives "-2.50" and 0 gives "0.00".
    return value > 0 ? QLatin1Char('+') + text : text;
}

QVariantMap OfflineStockHistory::rowView(const StockHistoryRow &r)
{
    const QString action = r.actionType.toLower();
    const QString style = action == QLatin1String("add") || action == QLatin1String("deduct") ||
                                  action == QLatin1String("update")
                              ? action
                              : QStringLiteral("other");
    // Only an order id that reads as a whole number counts as openable: "1042" does, "A-17" or a
    // missing id does not.
    bool numeric = false;
    r.orderId.value_or(QString()).toLongLong(&numeric);
    return {{QStringLiteral("id"), r.id},
            {QStringLiteral("name"), r.itemName},
            {QStringLiteral("style"), style},
            {QStringLiteral("change"), signedChange(r.quantityChanged)},
            {QStringLiteral("previous"), QString::number(r.previousStock, 'f', 2)},
            {QStringLiteral("next"), QString::number(r.newStock, 'f', 2)},
            {QStringLiteral("source"), QString(r.source).replace(QLatin1Char('_'), QLatin1Char(' '))},
            {QStringLiteral("orderId"), r.orderId.value_or(QString())},
            {QStringLiteral("orderOpens"), numeric},
            {QStringLiteral("time"), DateTimeUtils::formatDateTimeToServer(r.timestamp.toString(Qt::ISODate))}};
}

QVariantList OfflineStockHistory::shownRows() const
{
    QVariantList out;
    for (const StockHistoryRow &r : applyFilter(m_rows, filter()))
        out << rowView(r);
    return out;
}

QString OfflineStockHistory::added() const
{
    double sum = 0;
    for (const StockHistoryRow &r : m_rows)
        if (r.actionType.toLower() == QLatin1String("add"))
            sum += r.quantityChanged;
    // The sum is rounded once at the end, halves away from zero: 1.2 and 1.3 give "+3", not "+2".
    return QLatin1Char('+') + QString::number(std::llround(sum));
}

QString OfflineStockHistory::deducted() const
{
    double sum = 0;
    // Absolute values are summed, so a deduction counts the same whichever sign it was stored
    // with: -4 and 3 give 7.
    for (const StockHistoryRow &r : m_rows)
        if (r.actionType.toLower() == QLatin1String("deduct"))
            sum += std::fabs(r.quantityChanged);
    return QStringLiteral("\u2212") + QString::number(std::llround(sum));
}

QString OfflineStockHistory::footer() const
{
    const qsizetype n = applyFilter(m_rows, filter()).size();
    return QStringLiteral("Offline mode · ") + QString::number(n) + QStringLiteral(" record") +
           (n == 1 ? QString() : QStringLiteral("s"));
}

bool OfflineStockHistory::mayClear() const
{
    return Utils::checkForPermission(QStringLiteral("product"), QStringLiteral("delete"));
}

bool OfflineStockHistory::clearAll()
{
    // Checked again here because QML can call this method without asking `mayClear` first.
    if (!mayClear()) {
        ToastBus::show(QStringLiteral("Permission Denied"));
        return false;
    }
    try {
        // `m_rows` is not touched here; it changes only when `setRows` is called.
        StockHistoryDao(DatabaseService::database()).clearAllHistory();
        return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Clearing the local stock history failed: " + QString::fromUtf8(e.what());
        return false;
    }
}
