#pragma once
// The lenient readers of the milk records: a key that is missing or null reads as nothing, a value of
// the wrong type ends the reading (JsonTypeError), and a detached task runs to its end on its own.

#include "core/Detached.h"
#include "core/Json.h"

#include <QCoreApplication>
#include <QString>
#include <QCoroTask>
#include <functional>

namespace milk::lenient {

// The value under `key`, or null when `j` is no object or the key is missing or null.
inline const Json *field(const Json &j, const char *key)
{
    if (!j.is_object())
        return nullptr;
    const auto it = j.find(key);
    return it == j.end() || it->is_null() ? nullptr : &*it;
}

// A text, or null; any other type is refused.
inline Json text(const Json &j, const char *key)
{
    const Json *v = field(j, key);
    if (!v)
        return nullptr;
    if (!v->is_string())
        throw JsonTypeError(std::string("\"") + key + "\" is not a text");
    return *v;
}

// An integer, or null; any other type (3.0 too) is refused.
inline Json integer(const Json &j, const char *key)
{
    const Json *v = field(j, key);
    if (!v)
        return nullptr;
    if (!v->is_number_integer() && !v->is_number_unsigned())
        throw JsonTypeError(std::string("\"") + key + "\" is not an integer");
    return *v;
}

// The text form of any value ("" when there is none).
inline QString textOf(const Json &j, const char *key)
{
    const Json *v = field(j, key);
    return v ? json::textForm(*v) : QString();
}

// The text form of any value as a JSON text, or null when there is none.
inline Json textJson(const Json &j, const char *key)
{
    const Json *v = field(j, key);
    return v ? Json(json::ss(json::textForm(*v))) : Json();
}

// A number, or the text of one (trimmed); a text that reads as none ends the reading when `strict`, else
// gives null; a missing key gives null.
inline Json number(const Json &j, const char *key, bool strict)
{
    const Json *v = field(j, key);
    if (!v)
        return nullptr;
    if (v->is_number())
        return v->get<double>();
    bool ok = false;
    const double d = json::textForm(*v).trimmed().toDouble(&ok);
    if (!ok && strict)
        throw JsonTypeError(std::string("\"") + key + "\" is not a number");
    return ok ? Json(d) : Json();
}

// A name from the embedded object under `objectKey` when it is one (its `key`), else the flat key `flat`.
inline Json nameOf(const Json &j, const char *objectKey, const char *key, const char *flat)
{
    const Json *o = field(j, objectKey);
    return o && o->is_object() ? text(*o, key) : text(j, flat);
}

} // namespace milk::lenient

namespace milk {
// Runs the task to its end with nothing waiting for it; `then`, when given, gets what it answered.
inline void detachBool(QCoro::Task<bool> task, std::function<void(bool)> then = {})
{
    QCoro::connect(std::move(task), QCoreApplication::instance(), [then](bool ok) {
        if (then)
            then(ok);
    });
}
} // namespace milk
