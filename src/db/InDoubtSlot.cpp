/*
 * Turns id sets into JSON and back, and keeps or clears a doubtful creation through InDoubtDao.
 * Failures of the store file are logged, not thrown, so the copy in memory still works.
 */
#include "db/InDoubtSlot.h"

#include "db/DatabaseService.h"

#include <QDebug>

namespace indoubt {

// Tolerant reading: a missing or wrongly shaped list gives an empty set, and [5, 5, "x"] gives
// {5}.
QSet<qint64> knownIds(const Json &extra)
{
    QSet<qint64> known;
    if (extra.is_object() && extra.contains("knownIds") && extra["knownIds"].is_array())
        for (const Json &id : extra["knownIds"])
            if (id.is_number_integer())
                known.insert(id.get<qint64>());
    return known;
}

Json knownIdsExtra(const QSet<qint64> &known)
{
    Json ids = Json::array();
    for (qint64 id : known)
        ids.push_back(id);
    return Json::object({{"knownIds", ids}});
}

InDoubtCreate keep(const QString &kind, const Json &body, const QSet<qint64> &known, const char *what)
{
    InDoubtCreate d;
    d.kind = kind;
    d.body = body;
    d.extra = knownIdsExtra(known);
    try {
        // If the database is closed or put throws, id keeps its initial value and the creation
        // lives in memory only.
        if (DatabaseService::isDatabaseInitialized())
            d.id = InDoubtDao(DatabaseService::database()).put(d.kind, d.body, d.extra);
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("⚠️ The %1 being sent could not be kept in the store file:").arg(QLatin1String(what))
                             << e.what();
    }
    return d;
}

void forget(std::optional<InDoubtCreate> &doubt, const char *what)
{
    // Read before the reset destroys it. Row 0 means nothing was stored.
    const qint64 row = doubt ? doubt->id : 0;
    doubt.reset();
    if (!row)
        return;
    try {
        InDoubtDao(DatabaseService::database()).remove(row);
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("⚠️ The %1's doubt could not be cleared:").arg(QLatin1String(what)) << e.what();
    }
}

} // namespace indoubt
