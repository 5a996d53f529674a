#pragma once
// The helpers every milk master controller's file shares (the territories, routes, vehicles, drivers and
// partners files): messages in the language in force, detached coroutines, record field copies, form
// numbers and one list load through the repository.

#include "core/Detached.h"
#include "core/Json.h"
#include "milk/core/MilkJson.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/MilkMasterController.h"
#include "core/PagedListModel.h"
#include "net/BaseResponse.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace milk::masters {

using milk::detachBool;

// The masters' own messages in the language in force (a server's message passes as it is).
QString masterText(const QString &english);

inline QString textOf(const Json &j, const char *key)
{
    if (!j.is_object())
        return {};
    const auto it = j.find(key);
    return it == j.end() || it->is_null() ? QString() : json::textForm(*it);
}

// "ALL" and absent travel as nothing.
inline Json filter(const QString &value) { return value.isEmpty() || value == QLatin1String("ALL") ? Json() : Json(json::ss(value)); }

// A text field of a record: text or null, anything else is an error.
inline void copyText(const Json &from, Json &to, const char *key)
{
    const auto it = from.find(key);
    if (it == from.end() || it->is_null()) {
        to[key] = nullptr;
        return;
    }
    if (!it->is_string())
        throw JsonTypeError(std::string("\"") + key + "\" is not a text");
    to[key] = *it;
}

inline void copyInt(const Json &from, Json &to, const char *key)
{
    const auto it = from.find(key);
    if (it == from.end() || it->is_null()) {
        to[key] = nullptr;
        return;
    }
    if (!it->is_number_integer() && !it->is_number_unsigned())
        throw JsonTypeError(std::string("\"") + key + "\" is not an integer");
    to[key] = *it;
}

// A decimal number, a number or a text holding one; anything else is an error.
inline void copyDecimal(const Json &from, Json &to, const char *key, bool strict = true)
{
    const auto it = from.find(key);
    if (it == from.end() || it->is_null()) {
        to[key] = nullptr;
        return;
    }
    if (it->is_number()) {
        to[key] = it->get<double>();
        return;
    }
    bool ok = false;
    const double d = json::textForm(*it).trimmed().toDouble(&ok);
    if (!ok && strict)
        throw JsonTypeError(std::string("\"") + key + "\" is not a number");
    to[key] = ok ? Json(d) : Json();
}

// Form values from QML: whole doubles back to integers.
inline Json fromForm(const QVariantMap &form) { return json::fromVariant(form); }

inline std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}
inline std::optional<qint64> integer(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// One list answer's rows ("data" entry or the list itself).
inline ListPage listPage(const BaseResponse &answer, const char *fallback)
{
    return milk::pageOf(answer, QString::fromUtf8(fallback));
}

// One list load through the repository (a free coroutine: its frame holds all it needs).
enum class Shape { List, Array, Paged, Stops };
QCoro::Task<ListPage> fetchPage(std::shared_ptr<MilkDistributionRepo> repo, QString operation, Json args,
                                  QString fallback, Shape shape, int page);

} // namespace milk::masters
