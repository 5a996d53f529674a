/*
 * Keeps a flat list of prebuilt value maps in step with the cart's lines and tells attached views
 * which rows were removed, inserted or changed. A sync compares line keys, revisions and open
 * flags with the stored rows and calls the caller's builder for the rows that need it. Reads are
 * then served from the stored maps without touching the cart.
 */
#include "checkout/CheckoutLineModel.h"

#include "cart/Cart.h"

namespace {
constexpr int kValuesRole = Qt::UserRole + 1;
}

CheckoutLineModel::CheckoutLineModel(QObject *parent) : QAbstractListModel(parent) {}

int CheckoutLineModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent would be one of the list's own rows, and those have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CheckoutLineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || size_t(index.row()) >= m_rows.size() || role != kValuesRole)
        return {};
    return m_rows[size_t(index.row())].values;
}

QHash<int, QByteArray> CheckoutLineModel::roleNames() const
{
    return {{kValuesRole, QByteArrayLiteral("line")}};
}

CheckoutLineModel::Row CheckoutLineModel::make(const Cart &line, bool expanded, int row, const Builder &build)
{
    ++m_built;
    return Row{line.lineKey, line.revision, expanded, build(line, row)};
}

void CheckoutLineModel::sync(const QList<Cart> &lines, const QList<bool> &expanded, const Builder &build)
{
    const auto open = [&](qsizetype i) { return i < expanded.size() && expanded[i]; };
    const qsizetype oldCount = qsizetype(m_rows.size()), newCount = lines.size();
    // The rows that keep their line: a common head and a common tail (by line key); what lies between
    // them was removed or added.
    qsizetype head = 0;
    while (head < oldCount && head < newCount && m_rows[size_t(head)].key == lines[head].lineKey)
        ++head;
    // The tail may use only what the head left over, so repeated keys are not matched twice: old A
    // A against new A gives head 1, tail 0, and row 1 is removed. Old A B C D against new A X D
    // gives head 1, tail 1: rows 1 to 2 go and X enters at row 1.
    qsizetype tail = 0;
    while (tail < oldCount - head && tail < newCount - head &&
           m_rows[size_t(oldCount - 1 - tail)].key == lines[newCount - 1 - tail].lineKey)
        ++tail;
    if (oldCount - tail > head) {
        beginRemoveRows({}, int(head), int(oldCount - tail - 1));
        m_rows.erase(m_rows.begin() + head, m_rows.begin() + (oldCount - tail));
        endRemoveRows();
    }
    if (newCount - tail > head) {
        beginInsertRows({}, int(head), int(newCount - tail - 1));
        std::vector<Row> added;
        added.reserve(size_t(newCount - tail - head));
        for (qsizetype i = head; i < newCount - tail; ++i)
            added.push_back(make(lines[i], open(i), int(i), build));
        m_rows.insert(m_rows.begin() + head, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
        endInsertRows();
    }
    // Kept rows: rebuilt only when their line changed (a line of revision 0 was never stamped: always).
    for (qsizetype i = 0; i < newCount; ++i) {
        // The rows between head and tail were just built, so the walk jumps over them to the tail.
        if (i == head)
            i = newCount - tail;
        if (i >= newCount)
            break;
        Row &r = m_rows[size_t(i)];
        const Cart &line = lines[i];
        if (line.revision != 0 && r.revision == line.revision && r.expanded == open(i))
            continue;
        r = make(line, open(i), int(i), build);
        const QModelIndex at = index(int(i));
        Q_EMIT dataChanged(at, at, {kValuesRole});
    }
    if (oldCount != newCount)
        Q_EMIT countChanged();
}

QVariantList CheckoutLineModel::maps() const
{
    QVariantList out;
    out.reserve(qsizetype(m_rows.size()));
    for (const Row &r : m_rows)
        out << r.values;
    return out;
}
