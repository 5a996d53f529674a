#pragma once
// The reading rules of the milk report records: each copies one key of `in` into `out` when it has a
// value (a key without one stays out) and raises JsonTypeError for a value of the wrong kind.

#include "core/Json.h"
#include "milk/core/MilkJson.h"

#include <cmath>

namespace milk::rules {

// The value under `key`, or null when there is none.
inline const Json *valueOf(const Json &in, const char *key) { return milk::lenient::field(in, key); }

[[noreturn]] inline void wrongKind(const char *key, const char *wanted, const Json &v)
{
    throw JsonTypeError(std::string("\"") + key + "\" is not " + wanted + " (" + v.type_name() + ")");
}

// A decimal from a number, or from a text that holds one.
inline std::optional<double> number(const Json &v)
{
    if (v.is_number())
        return v.get<double>();
    if (v.is_string()) {
        bool ok = false;
        const double d = json::qs(v.get<std::string>()).trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

inline void text(Json &out, const Json &in, const char *key)
{
    if (const Json *v = valueOf(in, key)) {
        if (!v->is_string())
            wrongKind(key, "a text", *v);
        out[key] = *v;
    }
}

inline void integer(Json &out, const Json &in, const char *key)
{
    if (const Json *v = valueOf(in, key)) {
        if (!v->is_number_integer())
            wrongKind(key, "a whole number", *v);
        out[key] = *v;
    }
}

// A number, or a text holding one; anything else fails.
inline void real(Json &out, const Json &in, const char *key)
{
    if (const Json *v = valueOf(in, key)) {
        const auto d = number(*v);
        if (!d)
            wrongKind(key, "a number", *v);
        out[key] = *d;
    }
}

// 0 for anything that is no number.
inline void lenientReal(Json &out, const Json &in, const char *key)
{
    const Json *v = valueOf(in, key);
    out[key] = v ? number(*v).value_or(0.0) : 0.0;
}

inline void flag(Json &out, const Json &in, const char *key)
{
    if (const Json *v = valueOf(in, key)) {
        if (!v->is_boolean())
            wrongKind(key, "true or false", *v);
        out[key] = *v;
    }
}

// An object is copied; anything else gives none.
inline void objectCopy(Json &out, const Json &in, const char *key)
{
    if (const Json *v = valueOf(in, key); v && v->is_object())
        out[key] = *v;
}

inline void texts(Json &out, const Json &in, const char *key)
{
    if (const Json *v = valueOf(in, key)) {
        if (!v->is_array())
            wrongKind(key, "a list", *v);
        for (const Json &e : *v)
            if (!e.is_string())
                wrongKind(key, "a list of texts", e);
        out[key] = *v;
    }
}

// A list of records, each read by `read`; a value that is not a list, or an element that is not an
// object, fails.
template <class F> void records(Json &out, const Json &in, const char *key, F read)
{
    if (const Json *v = valueOf(in, key)) {
        if (!v->is_array())
            wrongKind(key, "a list", *v);
        Json list = Json::array();
        for (const Json &e : *v) {
            if (!e.is_object())
                wrongKind(key, "a list of objects", e);
            list.push_back(read(e));
        }
        out[key] = std::move(list);
    }
}

// A map in the server's order as a list of {"key": name, <valueKey>: value}; each value read by `read`.
template <class F> void entries(Json &out, const Json &in, const char *key, F read)
{
    if (const Json *v = valueOf(in, key)) {
        if (!v->is_object())
            wrongKind(key, "a map", *v);
        Json list = Json::array();
        for (auto it = v->begin(); it != v->end(); ++it) {
            Json entry = read(it.value(), it.key().c_str());
            entry["key"] = it.key();
            list.push_back(std::move(entry));
        }
        out[key] = std::move(list);
    }
}

// A map of decimals as entries {"key", "value"}.
inline void realEntries(Json &out, const Json &in, const char *key)
{
    entries(out, in, key, [key](const Json &v, const char *) {
        Json e = Json::object();
        if (!v.is_null()) {
            const auto d = number(v);
            if (!d)
                wrongKind(key, "a map of numbers", v);
            e["value"] = *d;
        }
        return e;
    });
}

} // namespace milk::rules
