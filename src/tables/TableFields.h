#pragma once
// A table record's fields as the cart and the board read them, the tables one bill covers, and the running
// total of a table's tickets (plain C++; a service of tables/, no QML).

#include "core/Json.h"
#include "orders/BulkTableResponse.h"
#include "orders/OrderModel.h"

#include <QList>
#include <QString>
#include <optional>

namespace tablefields {

// The tables a bill on `t` covers: `t` and, when it belongs to a merge group, the group's other tables as
// the board last loaded them (merged tables are served and billed as one).
QList<BulkTables> billedTablesOf(const BulkTables &t);

inline std::optional<qint64> tableId(const BulkTables &t)
{
    return t.id;
}

inline Json tableField(const BulkTables &t, const char *key)
{
    return t.raw.is_object() && t.raw.contains(key) ? t.raw[key] : Json(nullptr);
}

inline std::optional<OrderModel> lastOrderOf(const BulkTables &t)
{
    const Json o = tableField(t, "lastOrder");
    if (!o.is_object())
        return std::nullopt;
    return OrderModel::fromJson(o);
}

// The table's tickets as held now: a line deleted or changed since the table was read is gone from
// them (the record's text is what the server sent).
inline QList<KOT> pendingKotsOf(const BulkTables &t)
{
    return t.pendingKots;
}

// The running tickets of every table the bill covers.
inline QList<KOT> billedKotsOf(const BulkTables &t)
{
    QList<KOT> out;
    for (const BulkTables &member : billedTablesOf(t))
        out << pendingKotsOf(member);
    return out;
}

inline double numberOf(const Json &v)
{
    if (v.is_number())
        return v.get<double>();
    if (v.is_string()) {
        bool ok = false;
        const double d = json::qs(v.get<std::string>()).trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    return 0.0;
}

inline double textNumber(const std::optional<QString> &t)
{
    if (!t)
        return 0.0;
    bool ok = false;
    const double d = t->trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

// What a table's tile shows as its running total: the bill's item total when the bill waits for payment,
// else the sum of its running tickets' lines (a measured line at its rate by measure, plus its add-ons).
double runningTotal(const BulkTables &table);

} // namespace tablefields
