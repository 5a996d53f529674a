#pragma once
// The helpers the demand and subscription files share (Demands.cpp, DemandController.cpp, DemandActions.cpp,
// DemandCatalogue.cpp, Subscriptions.cpp); for src/milk/demands/ only.

#include "core/Json.h"
#include "i18n/LocalString.h"
#include "milk/core/MilkJson.h"

#include <cmath>
#include <optional>

namespace milk::demand::support {

inline QString local(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }
inline QByteArray localBytes(const char *key) { return local(key).toUtf8(); }

// A number, or a text holding one; anything else is none.
inline std::optional<double> decimalOf(const Json *v)
{
    if (!v)
        return std::nullopt;
    if (v->is_number())
        return v->get<double>();
    if (v->is_boolean() || v->is_object() || v->is_array())
        return std::nullopt;
    bool ok = false;
    const double d = json::textForm(*v).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}
inline double num(const Json &j, const char *key) { return decimalOf(milk::lenient::field(j, key)).value_or(0.0); }

// "ALL" and empty travel as nothing.
inline bool given(const QString &v) { return !v.isEmpty() && v != QLatin1String("ALL"); }

// The lenient readers every demand file reads unqualified (`using namespace milk::demand::support`).
using milk::lenient::field;
using milk::lenient::integer;
using milk::lenient::text;
using milk::lenient::textOf;

} // namespace milk::demand::support
