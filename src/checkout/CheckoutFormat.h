/*
 * Formats money with two decimals, reads typed numbers, builds summary rows and looks up
 * registered objects and the selected store for the checkout sources.
 */
#pragma once
// The number and text helpers the checkout panel's files share.

#include "core/Registry.h"
#include "net/SessionManager.h"

#include <QString>
#include <QVariantMap>
#include <cmath>

namespace checkoutfmt {

inline QString two(double v) { return QString::number(v, 'f', 2); }
inline QString rupees(double v) { return QStringLiteral("₹") + two(v); }

// Gives 0 both for a typed zero and for unreadable text; ok tells them apart. Qt also parses "inf"
// and "nan", which the finite test turns into failures.
inline double readNumber(const QString &text, bool *ok = nullptr)
{
    bool good = false;
    const double v = text.trimmed().toDouble(&good);
    if (ok)
        *ok = good && std::isfinite(v);
    return good && std::isfinite(v) ? v : 0.0;
}

inline QVariantMap row(const QString &kind, const QString &label, const QString &value, const QString &color = {},
                       bool bold = false)
{
    return {{QStringLiteral("kind"), kind},
            {QStringLiteral("label"), label},
            {QStringLiteral("value"), value},
            {QStringLiteral("color"), color},
            {QStringLiteral("bold"), bold}};
}

template <class T> T *find() { return Registry::instance().tryFind<T>(); }

inline QString storeIdText() { return SessionManager().getSelectedStoreId().value_or(QString()); }

} // namespace checkoutfmt
