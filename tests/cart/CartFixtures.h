/*
 * Builds the catalog records that tests feed to the cart engine, and compares two JSON bodies by
 * reporting their first difference as text. loose() goes through product() and then replaces the
 * measure, so both share one set of defaults. jsonDiff() walks the two trees together and recurses
 * with a growing path, so a mismatch reads like "$.items[0].tax: ..."; an empty string means the
 * bodies match. Nothing here keeps state, so the functions can be called in any order.
 */
#pragma once
// Products, add-ons and a type-strict JSON comparison for the cart tests.

#include "catalog/AddOn.h"
#include "catalog/Product.h"
#include "core/Json.h"

#include <QString>
#include <QStringList>

namespace cartfx {

inline Product product(qint64 id, double price, double rate, const QString &unit = QStringLiteral("PCS"),
                       const QString &name = {})
{
    Product p;
    p.id = id;
    p.name = name.isEmpty() ? QStringLiteral("Item %1").arg(id) : name;
    p.price = price;
    p.mrp = price;
    p.taxRate = rate;
    p.unitName = unit;
    p.unit = 1.0;
    // A rate of 5 gives "gst-5", not "gst-5.0"; the expected order bodies hold this text as
    // "taxId".
    p.taxRateId = QStringLiteral("gst-%1").arg(rate);
    p.hsnCode = QStringLiteral("0902");
    return p;
}

inline Product loose(qint64 id, double piecePrice, double rate, double weight, const QString &unit = QStringLiteral("KG"))
{
    Product p = product(id, piecePrice, rate, unit);
    // The price is that of the whole weight: 60 for 0.5 KG is billed as 120 per KG.
    p.unit = weight;
    return p;
}

inline AddOn addOn(qint64 id, double price, double rate, qint64 qty = 1)
{
    AddOn a;
    a.id = id;
    a.name = QStringLiteral("Addon %1").arg(id);
    a.price = price;
    a.taxRate = rate;
    a.selectedQuantity = qty;
    return a;
}

inline Variants variant(qint64 id, qint64 productId, double price, const QString &name)
{
    Variants v;
    v.id = id;
    v.productId = productId;
    v.price = price;
    v.mrp = price;
    v.name = name;
    v.unit = 1.0;
    return v;
}

// Same keys in the same order, same values of the same JSON types (an integer is not a fraction).
inline QString jsonDiff(const Json &a, const Json &b, const QString &path = QStringLiteral("$"))
{
    // type_name() says "number" for both kinds, so 1 against 1.0 would otherwise go unnoticed.
    auto kind = [](const Json &v) {
        if (v.is_number_integer())
            return QStringLiteral("integer");
        if (v.is_number_float())
            return QStringLiteral("fraction");
        return QString::fromLatin1(v.type_name());
    };
    if (kind(a) != kind(b))
        return path + QStringLiteral(": ") + kind(a) + QStringLiteral(" ") + json::dumpText(a) + QStringLiteral(" vs ") +
               kind(b) + QStringLiteral(" ") + json::dumpText(b);
    if (a.is_object()) {
        QStringList ka, kb;
        for (auto it = a.begin(); it != a.end(); ++it)
            ka << json::qs(it.key());
        for (auto it = b.begin(); it != b.end(); ++it)
            kb << json::qs(it.key());
        // The key lists must match before the loop below, because b[key] on a const object has no
        // defined result for a key b lacks.
        if (ka != kb)
            return path + QStringLiteral(": keys ") + ka.join(',') + QStringLiteral(" vs ") + kb.join(',');
        for (auto it = a.begin(); it != a.end(); ++it) {
            const QString d = jsonDiff(it.value(), b[it.key()], path + QLatin1Char('.') + json::qs(it.key()));
            if (!d.isEmpty())
                return d;
        }
        return {};
    }
    if (a.is_array()) {
        if (a.size() != b.size())
            return path + QStringLiteral(": sizes %1 vs %2").arg(a.size()).arg(b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            const QString d = jsonDiff(a[i], b[i], path + QStringLiteral("[%1]").arg(i));
            if (!d.isEmpty())
                return d;
        }
        return {};
    }
    // The tolerance lets 0.1 + 0.2 match 0.3.
    if (a.is_number_float())
        return std::abs(a.get<double>() - b.get<double>()) < 1e-9 ? QString()
                                                                   : path + QStringLiteral(": ") + json::dumpText(a) +
                                                                         QStringLiteral(" vs ") + json::dumpText(b);
    return a == b ? QString() : path + QStringLiteral(": ") + json::dumpText(a) + QStringLiteral(" vs ") + json::dumpText(b);
}

} // namespace cartfx
