#include "products/ProductListModel.h"

#include "catalog/CatalogListing.h"
#include "stock/LowStock.h"

namespace {

qint64 idOf(const QVariant &row) { return row.toMap().value(QStringLiteral("id")).toLongLong(); }

// Whether `small` appears in `large` in the same order.
bool isSubsequence(const QList<qint64> &small, const QList<qint64> &large)
{
    qsizetype i = 0;
    for (qint64 id : large)
        if (i < small.size() && small[i] == id)
            ++i;
    return i == small.size();
}

} // namespace

ProductListModel::ProductListModel(QObject *parent) : QAbstractListModel(parent)
{
    follow(CatalogListing::find());
    // The low-stock list is the registered service's.
    m_lowStock = LowStock::find();
    if (m_lowStock) {
        connect(m_lowStock, &LowStock::changed, this, [this] {
            if (m_source == QLatin1String("lowStock"))
                reload();
        });
    }
    reload();
}

void ProductListModel::follow(CatalogListing *listing)
{
    if (m_listing)
        disconnect(m_listing, nullptr, this, nullptr);
    m_listing = listing;
    if (m_listing)
        connect(m_listing, &CatalogListing::productListChanged, this, [this] {
            if (m_source.isEmpty())
                reload();
        });
    reload();
}

void ProductListModel::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    reload();
}

void ProductListModel::reload()
{
    if (m_source == QLatin1String("lowStock")) {
        if (m_lowStock)
            apply(m_lowStock->products());
    } else if (m_listing) {
        apply(m_listing->productList());
    }
}

int ProductListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant ProductListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == ProductRole)
        return m_rows.at(index.row());
    if (role == ProductIdRole)
        return m_ids.at(index.row());
    return {};
}

QHash<int, QByteArray> ProductListModel::roleNames() const
{
    return {{ProductRole, "product"}, {ProductIdRole, "productId"}};
}

void ProductListModel::apply(const QVariantList &rows)
{
    QList<qint64> ids;
    ids.reserve(rows.size());
    for (const QVariant &r : rows)
        ids << idOf(r);
    const int before = count();
    if (ids == m_ids) {
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i] != m_rows[i]) {
                m_rows[i] = rows[i];
                Q_EMIT dataChanged(index(i), index(i), {ProductRole});
            }
    } else if (!m_ids.isEmpty() && isSubsequence(m_ids, ids)) {
        // New rows among the old ones (a later page merged into the sorted listing).
        int j = 0;
        for (int i = 0; i < ids.size(); ++i) {
            if (j < m_ids.size() && m_ids[j] == ids[i]) {
                if (m_rows[j] != rows[i]) {
                    m_rows[j] = rows[i];
                    Q_EMIT dataChanged(index(j), index(j), {ProductRole});
                }
                ++j;
                continue;
            }
            beginInsertRows({}, j, j);
            m_rows.insert(j, rows[i]);
            m_ids.insert(j, ids[i]);
            endInsertRows();
            ++j;
        }
    } else if (!ids.isEmpty() && isSubsequence(ids, m_ids)) {
        // Rows gone (a delete).
        int i = 0, j = 0;
        while (j < m_ids.size()) {
            if (i < ids.size() && m_ids[j] == ids[i]) {
                if (m_rows[j] != rows[i]) {
                    m_rows[j] = rows[i];
                    Q_EMIT dataChanged(index(j), index(j), {ProductRole});
                }
                ++i, ++j;
                continue;
            }
            beginRemoveRows({}, j, j);
            m_rows.removeAt(j);
            m_ids.removeAt(j);
            endRemoveRows();
        }
    } else {
        beginResetModel();
        m_rows = rows;
        m_ids = ids;
        endResetModel();
    }
    if (count() != before)
        Q_EMIT countChanged();
}
