#pragma once
// Ids as a JSON array, bound as one value for "IN (SELECT value FROM json_each(?))": one statement text
// for any number of ids, prepared once. Shared by the saving and reading halves of the catalogue.

#include <QList>
#include <QString>

namespace localproducts {

inline QString idArray(const QList<qint64> &ids)
{
    QString out;
    out.reserve(ids.size() * 8 + 2);
    out += QLatin1Char('[');
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i)
            out += QLatin1Char(',');
        out += QString::number(ids[i]);
    }
    out += QLatin1Char(']');
    return out;
}

} // namespace localproducts
