/*
 * Turns day-grouped orders into flat list rows and makes what each row shows only when it is first
 * asked for. sync fills the rows; a read through data builds the order's map, then the view from
 * that map, and textsAt builds the display texts from the view. Each result stays in its row, so
 * repeated reads cost little, and a model reset discards them all. The texts also depend on the
 * language revision and the online flag, so they alone are remade when either changes.
 */
#include "orders/OrderRows.h"

#include "orders/OrderScreens.h"

#include "i18n/LocalString.h"

#include <cmath>

OrderRows::OrderRows(QObject *parent) : QAbstractListModel(parent) {}

int OrderRows::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent must report zero rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant OrderRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || size_t(index.row()) >= m_rows.size())
        return {};
    const Row &r = m_rows[size_t(index.row())];
    if (role == DateRole)
        return r.date;
    if (role != OrderRole && role != ViewRole)
        return {};
    // The caches are mutable so that this const read can fill them; the view below is built from
    // this map, so the map must come first.
    if (!r.shown)
        r.shown = OrderScreens::mapOf(r.order);
    if (role == OrderRole)
        return *r.shown;
    // Made here once a row, not by each row the list builds or reuses (a record's round trip through
    // the script engine).
    if (!r.view)
        r.view = OrderScreens::viewOf(*r.shown).value(QStringLiteral("view"));
    return *r.view;
}

// Out of range, index() gives an invalid index, data returns an empty variant and the map comes
// out empty.
QVariantMap OrderRows::orderAt(int row) const { return data(index(row), OrderRole).toMap(); }

OrderRowTexts OrderRows::textsAt(int row, bool online) const
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return {};
    const Row &r = m_rows[size_t(row)];
    const int revision = LocalString::instance().revision();
    // One set of texts is held per row, so asking for the same row with the other online flag
    // replaces it.
    if (!r.texts || r.textsRevision != revision || r.textsOnline != online) {
        r.texts = textsOf(data(index(row), ViewRole).toMap(), online);
        r.textsRevision = revision;
        r.textsOnline = online;
    }
    return *r.texts;
}

namespace {
// A missing key and a null value both become an empty string, which the isEmpty tests in textsOf
// rely on.
QString plain(const QVariant &v) { return v.isNull() || !v.isValid() ? QString() : v.toString(); }
} // namespace

OrderRowTexts OrderRows::textsOf(const QVariantMap &v, bool online)
{
    const LocalString &words = LocalString::instance();
    const auto code = [&](const QVariant &c, const QString &english) { return words.codeText(plain(c), english); };
    const QVariantMap raw = v.value(QStringLiteral("raw")).toMap();
    OrderRowTexts out;
    const QString billNo = plain(raw.value(QStringLiteral("billNo")));
    // An online order keeps its number even when empty; another order without one falls back to
    // its id, so id 42 gives the translated label followed by " #42".
    out.bill = online || !billNo.isEmpty()
                   ? billNo
                   : words.tr(QStringLiteral("oc_order_id")) + QStringLiteral(" #") + plain(raw.value(QStringLiteral("id")));
    const QString orderType = plain(raw.value(QStringLiteral("orderType")));
    if (!online && !orderType.isEmpty() && orderType != QLatin1String("ORDER"))
        out.type = code(orderType, orderType);
    out.date = plain(v.value(online ? QStringLiteral("listOnlineDateText") : QStringLiteral("listDateText")));
    if (!online) {
        const QString table = plain(v.value(QStringLiteral("tableName")));
        // Table "0" counts as no table, so the customer type is shown instead.
        out.place = !table.isEmpty() && table != QLatin1String("0")
                        ? words.tr(QStringLiteral("od_table_no")) + QLatin1Char(' ') + table
                        : code(raw.value(QStringLiteral("customerType")), plain(v.value(QStringLiteral("customerTypeText"))));
        out.staff = plain(v.value(QStringLiteral("assignedStaffName")));
    }
    const QVariant status = v.value(QStringLiteral("status"));
    out.status = code(status, plain(status));
    bool number = false;
    double grand = v.value(QStringLiteral("grandTotal")).toDouble(&number);
    if (!number || !std::isfinite(grand) || grand == 0)
        grand = 0; // no total, or minus nothing, shows as 0.00
    out.total = QStringLiteral("₹ ") + QString::number(grand, 'f', 2);
    out.items = plain(v.value(QStringLiteral("itemCount"))) + QLatin1Char(' ') + words.tr(QStringLiteral("items"));
    out.statusColor = QColor(plain(v.value(QStringLiteral("listStatusColor"))));
    return out;
}

QHash<int, QByteArray> OrderRows::roleNames() const
{
    return {{OrderRole, QByteArrayLiteral("order")}, {DateRole, QByteArrayLiteral("date")}, {ViewRole, QByteArrayLiteral("view")}};
}

// Decides whether sync may keep a row with its cached values: a difference in a field not compared
// here does not by itself refresh the row.
bool OrderRows::same(const Row &r, const QString &date, const OrderModel &o)
{
    return r.date == date && r.order.id == o.id && r.order.updatedAt == o.updatedAt &&
           r.order.orderStatus() == o.orderStatus() && r.order.paymentStatus() == o.paymentStatus() &&
           r.order.grandTotal == o.grandTotal && r.order.paymentMethod == o.paymentMethod;
}

void OrderRows::sync(const QList<QPair<QString, QList<OrderModel>>> &groups)
{
    qsizetype total = 0;
    for (const auto &g : groups)
        total += g.second.size();
    // The rows kept: the new list's first rows when they are the old rows, unchanged.
    size_t kept = 0;
    // Fewer orders than rows cannot contain all the old rows, so that case goes straight to a
    // reset.
    bool prefix = size_t(total) >= m_rows.size();
    for (const auto &g : groups) {
        if (!prefix || kept == m_rows.size())
            break;
        for (const OrderModel &o : g.second) {
            if (kept == m_rows.size())
                break;
            if (!same(m_rows[kept], g.first, o)) {
                prefix = false;
                break;
            }
            ++kept;
        }
    }
    const int before = int(m_rows.size());
    if (!prefix) {
        beginResetModel();
        m_rows.clear();
        m_rows.reserve(size_t(total));
        for (const auto &g : groups)
            for (const OrderModel &o : g.second)
                m_rows.push_back(Row{g.first, o, std::nullopt, std::nullopt});
        endResetModel();
    } else if (size_t(total) > m_rows.size()) {
        // The last index is inclusive: with 20 rows kept and 30 orders given, rows 20 to 29 are
        // announced, and the loop skips the first 20 orders.
        beginInsertRows({}, before, int(total) - 1);
        size_t at = 0;
        for (const auto &g : groups)
            for (const OrderModel &o : g.second)
                if (at++ >= kept)
                    m_rows.push_back(Row{g.first, o, std::nullopt, std::nullopt});
        endInsertRows();
    }
    // A reset that ends with the same number of rows does not signal a count change.
    if (int(m_rows.size()) != before)
        Q_EMIT countChanged();
}
