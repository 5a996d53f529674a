#pragma once
// A record's fields listed once: each field's JSON key, its store column and its member, with the rule
// that reads it from JSON and the value it takes when absent. From one table:
//  - `readJson` fills a record from a JSON object, by key, through each field's rule;
//  - `readColumns` fills it from a result row, by column position (resolved once per query), straight
//    from the row's values into the members (no text or value object per column in between);
//  - `writeJson` writes the fields back as JSON members in table order (an absent value as null).
// A record keeps its odd fields (children, values built from several keys) in its own code beside the
// table.
//
// Row rules, per member type (NULL or an absent column gives the field's default):
//   text: a text value; integer: an integer; number: an integer or a real; flag: an integer (non-zero is
//   true); raw JSON: an integer, real or text as received. Any other stored kind raises `NotPlain`, so the
//   caller can read that record by another road.

#include "core/Json.h"

#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace fieldtable {

// A stored value's kind, as a row source reports it.
enum class Kind { Null, Integer, Real, Text, Blob };

// Raised by `readColumns` when a column holds a value of another kind than its field reads.
struct NotPlain
{
};

template <class R> struct TextField
{
    std::optional<QString> R::*member;
    std::optional<QString> (*json)(const Json &, const char *);
    std::optional<QString> absent = std::nullopt;
};
template <class R> struct IntField
{
    std::optional<qint64> R::*member;
    std::optional<qint64> (*json)(const Json &, const char *);
    std::optional<qint64> absent = std::nullopt;
};
template <class R> struct NumberField
{
    std::optional<double> R::*member;
    std::optional<double> (*json)(const Json &, const char *);
    std::optional<double> absent = std::nullopt;
};
// A flag always holds a value: its JSON rule gets the default.
template <class R> struct FlagField
{
    std::optional<bool> R::*member;
    bool (*json)(const Json &, const char *, bool);
    bool absent = false;
};
// A value kept as received (its rule gives null when absent).
template <class R> struct RawField
{
    Json R::*member;
    Json (*json)(const Json &, const char *);
};

template <class R> struct Field
{
    const char *key;
    const char *column; // nullptr: not a stored column
    std::variant<TextField<R>, IntField<R>, NumberField<R>, FlagField<R>, RawField<R>> rule;
};

template <class R> using Table = std::vector<Field<R>>;

// The column names of a table, in its order (nullptr for fields not stored), for a row source to
// resolve once into positions.
template <class R> std::vector<const char *> columnNames(const Table<R> &table)
{
    std::vector<const char *> names;
    names.reserve(table.size());
    for (const Field<R> &f : table)
        names.push_back(f.column ? f.column : "");
    return names;
}

template <class R> void readJson(const Table<R> &table, const Json &obj, R &record)
{
    for (const Field<R> &f : table) {
        std::visit(
            [&](const auto &rule) {
                using T = std::decay_t<decltype(rule)>;
                if constexpr (std::is_same_v<T, RawField<R>>) {
                    record.*rule.member = rule.json(obj, f.key);
                } else if constexpr (std::is_same_v<T, FlagField<R>>) {
                    record.*rule.member = rule.json(obj, f.key, rule.absent);
                } else {
                    auto value = rule.json(obj, f.key);
                    record.*rule.member = value ? std::move(value) : rule.absent;
                }
            },
            f.rule);
    }
}

// `Source` offers, for a column position: `Kind kind(int)`, `qint64 integer(int)`, `double real(int)`,
// `QString text(int)`. `positions` holds each field's column position (-1: not in the row).
template <class R, class Source>
void readColumns(const Table<R> &table, const std::vector<int> &positions, const Source &row, R &record)
{
    for (size_t i = 0; i < table.size(); ++i) {
        const int at = positions[i];
        const Kind kind = at < 0 ? Kind::Null : row.kind(at);
        std::visit(
            [&](const auto &rule) {
                using T = std::decay_t<decltype(rule)>;
                if constexpr (std::is_same_v<T, TextField<R>>) {
                    if (kind == Kind::Null)
                        record.*rule.member = rule.absent;
                    else if (kind == Kind::Text)
                        record.*rule.member = row.text(at);
                    else
                        throw NotPlain{};
                } else if constexpr (std::is_same_v<T, IntField<R>>) {
                    if (kind == Kind::Null)
                        record.*rule.member = rule.absent;
                    else if (kind == Kind::Integer)
                        record.*rule.member = row.integer(at);
                    else
                        throw NotPlain{};
                } else if constexpr (std::is_same_v<T, NumberField<R>>) {
                    if (kind == Kind::Null)
                        record.*rule.member = rule.absent;
                    else if (kind == Kind::Integer)
                        record.*rule.member = double(row.integer(at));
                    else if (kind == Kind::Real)
                        record.*rule.member = row.real(at);
                    else
                        throw NotPlain{};
                } else if constexpr (std::is_same_v<T, FlagField<R>>) {
                    if (kind == Kind::Null)
                        record.*rule.member = rule.absent;
                    else if (kind == Kind::Integer)
                        record.*rule.member = row.integer(at) != 0;
                    else
                        throw NotPlain{};
                } else {
                    switch (kind) {
                    case Kind::Null: record.*rule.member = nullptr; break;
                    case Kind::Integer: record.*rule.member = row.integer(at); break;
                    case Kind::Real: record.*rule.member = row.real(at); break;
                    case Kind::Text: record.*rule.member = row.text(at).toStdString(); break;
                    case Kind::Blob: throw NotPlain{};
                    }
                }
            },
            table[i].rule);
    }
}

template <class R> void writeJson(const Table<R> &table, const R &record, Json &out)
{
    for (const Field<R> &f : table) {
        std::visit(
            [&](const auto &rule) {
                using T = std::decay_t<decltype(rule)>;
                const auto &value = record.*rule.member;
                if constexpr (std::is_same_v<T, RawField<R>>)
                    out[f.key] = value;
                else if constexpr (std::is_same_v<T, TextField<R>>)
                    out[f.key] = value ? Json(value->toStdString()) : Json(nullptr);
                else
                    out[f.key] = value ? Json(*value) : Json(nullptr);
            },
            f.rule);
    }
}

} // namespace fieldtable
