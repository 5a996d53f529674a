/*
 * Remembers, in one process-wide journal, the latest stock noted per server id while it is open.
 * Both open and close empty it, so values must be read before close.
 */
#include "db/LocalStockJournal.h"

#include <QHash>

namespace {
struct Journal
{
    bool open = false;
    QHash<qint64, double> products, variants;
};
Journal &journal()
{
    static Journal j;
    return j;
}
} // namespace

namespace localstock {
// Also restarts an open journal, dropping its values.
void open()
{
    Journal &j = journal();
    j.products.clear();
    j.variants.clear();
    j.open = true;
}
void close()
{
    Journal &j = journal();
    j.products.clear();
    j.variants.clear();
    j.open = false;
}
bool isOpen() { return journal().open; }
// Ignored while closed. A later note replaces the earlier: 5, then 4, leaves 4.
void noteProduct(qint64 serverId, double stock)
{
    if (journal().open)
        journal().products.insert(serverId, stock);
}
void noteVariant(qint64 serverId, double stock)
{
    if (journal().open)
        journal().variants.insert(serverId, stock);
}
// Null means nothing was noted, unlike a noted stock of 0.
std::optional<double> product(qint64 serverId)
{
    const auto &p = journal().products;
    const auto it = p.constFind(serverId);
    return it == p.constEnd() ? std::nullopt : std::optional<double>(*it);
}
std::optional<double> variant(qint64 serverId)
{
    const auto &v = journal().variants;
    const auto it = v.constFind(serverId);
    return it == v.constEnd() ? std::nullopt : std::optional<double>(*it);
}
bool empty() { return journal().products.isEmpty() && journal().variants.isEmpty(); }
} // namespace localstock
