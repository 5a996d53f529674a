#pragma once
// Ids as a JSON array, bound as one value for "IN (SELECT value FROM json_each(?))": one statement text
// for any number of ids, prepared once. Shared by the saving and reading halves of the catalogue.

#include <QByteArray>
#include <QList>
#include <QString>
#include <charconv>

namespace localproducts {

inline QString idArray(const QList<qint64> &ids)
{
    // The digits written in place, not a text made per id.
    QByteArray text;
    text.reserve(ids.size() * 21 + 2);
    text.append('[');
    char digits[24];
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i)
            text.append(',');
        const auto end = std::to_chars(digits, digits + sizeof digits, ids[i]).ptr;
        text.append(digits, end - digits);
    }
    text.append(']');
    return QString::fromLatin1(text);
}

} // namespace localproducts
