/*
 * Loads the selected store's tables from the server and holds them for other code to show and
 * search. The reload and load methods go through getStoreTables, which raises the loading flag,
 * numbers the load and hands the request to handleTablesReply without waiting for it. When the
 * reply comes, the handler refills m_tables, from which the row model, tables() and the look-ups
 * read. Awaiting a reload therefore doesn't mean that the new list is in place; tablesChanged
 * tells that.
 */
#include "tables/TableService.h"

#include "core/Json.h"
#include "core/Registry.h"
#include "sync/SyncSupport.h"

#include <QDebug>

TableService::Hooks &TableService::hooks()
{
    static Hooks h;
    return h;
}

TableService::TableService(QObject *parent) : QObject(parent)
{
    // The model gets its rows from tables() with id as the key, so code that changes m_tables must
    // emit tablesChanged for the rows to follow.
    m_tableModel.follow(this, &TableService::tablesChanged, [this] { return tables(); }, QStringLiteral("id"));
}

TableService *TableService::instance()
{
    if (auto *s = Registry::instance().tryFind<TableService>())
        return s;
    return Registry::instance().put(std::make_unique<TableService>(), true);
}

QVariantList TableService::tables() const
{
    QVariantList out;
    for (const BulkTables &t : m_tables)
        out.append(json::toVariant(t.toJson()));
    return out;
}

QCoro::Task<> TableService::handleTablesReply(QCoro::Task<BulkTableResponse> request, bool fromTableScreen,
                                              bool allCategories, quint64 ticket)
{
    try {
        const BulkTableResponse r = co_await std::move(request);
        // A newer load is on its way: this answer is older than what it asked, and the newer one ends the loading.
        if (ticket != m_tablesRequest)
            co_return;
        if (r.status) {
            m_tables.clear();
            for (const BulkTables &t : r.data) {
                const QString &status = t.tableStatus;
                if (fromTableScreen || status != QLatin1String("unavailable"))
                    m_tables.append(t);
                if (!fromTableScreen && status == QLatin1String("new_order") && hooks().playSound)
                    hooks().playSound(QStringLiteral("sound/sound1.mp3"), 1.0);
            }
            Q_EMIT tablesChanged();
            // Only a load of all categories can turn table ordering off; one empty category says
            // nothing about the rest of the store.
            if (m_tables.isEmpty() && allCategories && hooks().setTableOrdering)
                hooks().setTableOrdering(false);
        } else {
            qWarning().noquote() << "❌ Store tables failed: " + r.message;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Store tables error: " + QString::fromUtf8(e.what());
        // An older load that throws is logged but must not lower the flag, which belongs to the
        // newest load.
        if (ticket != m_tablesRequest)
            co_return;
    }
    setIsTablesLoading(false);
}

QCoro::Task<> TableService::reloadStoreTables()
{
    const QVariant id = selectedTableCategoryId();
    const bool some = id.isValid() && !id.isNull() && !id.toString().isEmpty();
    // The argument built before the await: GCC 12 mishandles temporaries inside a co_await expression.
    const std::optional<QString> category = some ? std::optional<QString>(id.toString()) : std::nullopt;
    co_await getStoreTables(false, category);
}

QCoro::Task<> TableService::reloadAllTables()
{
    co_await getStoreTables(true);
}

QCoro::Task<> TableService::getStoreTables(bool fromTableScreen, std::optional<QString> tableCategoryId)
{
    qInfo().noquote() << "🍽️ Loading store tables";
    setIsTablesLoading(true);
    // With two loads numbered 4 and 5, reply 4 finds 5 in m_tablesRequest and is dropped even if
    // it arrives last, so the list and the flag follow load 5.
    const quint64 ticket = ++m_tablesRequest;
    kvsync::startDetached(handleTablesReply(m_repo.getStoreTables(tableCategoryId), fromTableScreen,
                                            !tableCategoryId.has_value(), ticket),
                          QStringLiteral("Store tables"));
    co_return;
}

std::optional<BulkTables> TableService::findTableById(std::optional<qint64> id) const
{
    if (!id)
        return std::nullopt;
    // Searches only the list last loaded, so a table of another category or one filtered out on
    // arrival is not found. The result is a copy.
    for (const BulkTables &t : m_tables)
        if (t.id && *t.id == *id)
            return t;
    return std::nullopt;
}

void TableService::loadTables(bool fromTableScreen, const QVariant &tableCategoryId)
{
    const std::optional<QString> category = tableCategoryId.isValid() && !tableCategoryId.isNull()
                                                ? std::optional<QString>(tableCategoryId.toString())
                                                : std::nullopt;
    kvsync::startDetached(getStoreTables(fromTableScreen, category), QStringLiteral("Store tables"));
}

QVariant TableService::findTable(const QVariant &id) const
{
    if (!id.isValid() || id.isNull())
        return {};
    auto t = findTableById(id.toLongLong());
    return t ? json::toVariant(t->toJson()) : QVariant();
}
