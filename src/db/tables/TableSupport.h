#pragma once
// What every table of the store database shares: column descriptions, the five value kinds, row
// types and companions generated from one column list per table, the row reader, the integrity
// check, column maps, JSON and text forms, equality and hash, and the table descriptor.
//
// A table is declared once as a column list macro:
//     #define KV_FOO_COLUMNS(X) X(id, "id", Integer, false, nullptr, kPrimaryKey) X(...)
// with, per column: field name, SQL name, kind, nullable, SQL default text (or nullptr) and
// constraint text (or nullptr; boolean columns get their CHECK automatically).

#include "core/Json.h"
#include "db/Sqlite.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <algorithm>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

namespace db {

enum class Kind { Integer, Real, Text, Boolean, DateTime };

template <Kind K> struct KindType;
template <> struct KindType<Kind::Integer>
{
    using type = qint64;
};
template <> struct KindType<Kind::Real>
{
    using type = double;
};
template <> struct KindType<Kind::Text>
{
    using type = QString;
};
template <> struct KindType<Kind::Boolean>
{
    using type = bool;
};
template <> struct KindType<Kind::DateTime>
{
    using type = QDateTime;
};
template <Kind K> using KindT = typename KindType<K>::type;
template <Kind K, bool Nullable> using FieldT = std::conditional_t<Nullable, std::optional<KindT<K>>, KindT<K>>;

inline constexpr const char *kPrimaryKey = "PRIMARY KEY AUTOINCREMENT";
inline constexpr const char *kUnique = "UNIQUE";
// The current time in whole seconds, the default of date-time columns.
inline constexpr const char *kNowDefault = "(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))";

struct ColumnDef
{
    const char *name;  // SQL name, snake case
    const char *field; // row field, camel case
    Kind kind;
    bool nullable;
    const char *defaultSql; // as written into the schema, or nullptr
    const char *constraint; // PRIMARY KEY AUTOINCREMENT, UNIQUE, or nullptr

    bool autoIncrement() const { return constraint && std::strcmp(constraint, kPrimaryKey) == 0; }
    bool requiredOnInsert() const { return !nullable && !defaultSql && !autoIncrement(); }
    // "name" TYPE NULL|NOT NULL [DEFAULT x] [constraint] [CHECK]
    QString schemaText() const;
};

// A value written as SQL (the custom expression companion): text with its own bound values.
struct SqlExpr
{
    QString sql;
    std::vector<SqlValue> binds;
    bool operator==(const SqlExpr &) const = default;
};

struct ColumnEntry
{
    int column; // index into the table's column list
    SqlValue value;
    std::optional<SqlExpr> expr;
    bool operator==(const ColumnEntry &o) const;
};
// Column name -> value, in column order.
using ColumnMap = std::vector<ColumnEntry>;

// Field name -> failure message, in the order found.
using IntegrityReport = std::vector<std::pair<QString, QString>>;

struct TableInfo
{
    const char *name;
    const char *rowType;
    const char *companionType;
    std::vector<ColumnDef> columns;
    std::vector<QString> extraConstraints;
    // Date-time columns accept millisecond values (above 10^11) from files that stored them so.
    bool toleratesMilliseconds = false;
    // A table's own check beyond null-ness (orders refuse a missing server id).
    void (*extraCheck)(const TableInfo &, const ColumnMap &, IntegrityReport &) = nullptr;
    // Maps a constraint failure of an insert to the user's message (serial numbers).
    void (*mapConstraint)(const TableInfo &, const ColumnMap &, const DatabaseError &) = nullptr;

    int indexOf(QStringView column) const;
    // CREATE TABLE IF NOT EXISTS "name" (...);
    QString schemaText(const QString &aliasName = {}) const;
};

inline constexpr const char *kNotNullableMessage =
    "This column is not nullable and doesn't have a default value. Null fields thus can't be inserted.";
inline constexpr const char *kRequiredMessage = "This value was required, but isn't present";

// --- value conversions ----------------------------------------------------------------------

// Shortest decimal text that reads back the same double, a whole number keeping ".0".
QString realText(double v);
// Local date and time as YYYY-MM-DD HH:MM:SS.mmm (a trailing Z for UTC).
QString dateTimeText(const QDateTime &v);

inline SqlValue toSql(qint64 v)
{
    return v;
}
inline SqlValue toSql(double v)
{
    return v;
}
inline SqlValue toSql(const QString &v)
{
    return v;
}
inline SqlValue toSql(bool v)
{
    return qint64(v ? 1 : 0);
}
inline SqlValue toSql(const QDateTime &v)
{
    return qint64(v.toSecsSinceEpoch());
}
template <class T> SqlValue toSql(const std::optional<T> &v)
{
    return v ? toSql(*v) : SqlValue{};
}

// Reading a stored value by kind; raises DatabaseError when it cannot be converted.
qint64 readInteger(const SqlValue &v, const ColumnDef &c);
double readReal(const SqlValue &v, const ColumnDef &c);
QString readText(const SqlValue &v);
bool readBoolean(const SqlValue &v, const ColumnDef &c);
QDateTime readDateTime(const SqlValue &v, const ColumnDef &c, bool toleratesMilliseconds);

template <class T> T readAs(const SqlValue &v, const ColumnDef &c, bool ms)
{
    if constexpr (std::is_same_v<T, qint64>)
        return readInteger(v, c);
    else if constexpr (std::is_same_v<T, double>)
        return readReal(v, c);
    else if constexpr (std::is_same_v<T, QString>)
        return readText(v);
    else if constexpr (std::is_same_v<T, bool>)
        return readBoolean(v, c);
    else
        return readDateTime(v, c, ms);
}

[[noreturn]] void raiseNullRead(const TableInfo &t, const ColumnDef &c);

template <class T> void readField(T &dst, const SqlValue *v, const TableInfo &t, const ColumnDef &c)
{
    if (!v || isNull(*v))
        raiseNullRead(t, c);
    dst = readAs<T>(*v, c, t.toleratesMilliseconds);
}
template <class T> void readField(std::optional<T> &dst, const SqlValue *v, const TableInfo &t, const ColumnDef &c)
{
    if (!v || isNull(*v))
        dst.reset();
    else
        dst = readAs<T>(*v, c, t.toleratesMilliseconds);
}

inline Json jsonOf(qint64 v)
{
    return Json(v);
}
inline Json jsonOf(double v)
{
    return Json(v);
}
inline Json jsonOf(const QString &v)
{
    return Json(v.toStdString());
}
inline Json jsonOf(bool v)
{
    return Json(v);
}
inline Json jsonOf(const QDateTime &v)
{
    return Json(qint64(v.toMSecsSinceEpoch()));
}
template <class T> Json jsonOf(const std::optional<T> &v)
{
    return v ? jsonOf(*v) : Json(nullptr);
}

inline QString textOf(qint64 v)
{
    return QString::number(v);
}
inline QString textOf(double v)
{
    return realText(v);
}
inline QString textOf(const QString &v)
{
    return v;
}
inline QString textOf(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}
inline QString textOf(const QDateTime &v)
{
    return dateTimeText(v);
}
template <class T> QString textOf(const std::optional<T> &v)
{
    return v ? textOf(*v) : QStringLiteral("null");
}

inline bool sameField(const QDateTime &a, const QDateTime &b)
{
    return a == b && a.timeSpec() == b.timeSpec();
}
template <class T> bool sameField(const T &a, const T &b)
{
    return a == b;
}
template <class T> bool sameField(const std::optional<T> &a, const std::optional<T> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || sameField(*a, *b);
}

inline size_t hashOf(const QDateTime &v)
{
    return qHash(v.toMSecsSinceEpoch());
}
inline size_t hashOf(double v)
{
    return qHash(v);
}
template <class T> size_t hashOf(const T &v)
{
    return qHash(v);
}
template <class T> size_t hashOf(const std::optional<T> &v)
{
    return v ? hashOf(*v) : size_t(0x9e3779b9);
}

inline size_t mixHash(size_t seed, size_t h)
{
    return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// --- companion slots --------------------------------------------------------------------------

// Absent, or present with a value that may be null.
template <class T> class Slot
{
public:
    Slot() = default;
    Slot(std::nullopt_t) : m_present(true) {}
    Slot(const std::optional<T> &v) : m_present(true), m_value(v) {}
    template <class U>
    requires(std::is_constructible_v<T, U> && !std::is_same_v<std::decay_t<U>, Slot> &&
             !std::is_same_v<std::decay_t<U>, std::nullopt_t> && !std::is_same_v<std::decay_t<U>, std::optional<T>>)
        Slot(U &&v)
        : m_present(true), m_value(T(std::forward<U>(v)))
    {
    }
    static Slot absent() { return Slot(); }

    bool present() const { return m_present; }
    bool isNull() const { return m_present && !m_value; }
    const std::optional<T> &value() const { return m_value; }
    bool operator==(const Slot &o) const
    {
        return m_present == o.m_present && (!m_present || sameField(m_value, o.m_value));
    }

private:
    bool m_present = false;
    std::optional<T> m_value;
};

template <class T> QString slotText(const Slot<T> &s)
{
    if (!s.present())
        return QStringLiteral("Value.absent()");
    return QStringLiteral("Value(") + textOf(s.value()) + QLatin1Char(')');
}

// --- generic row and companion operations --------------------------------------------------

template <class Row> ColumnMap rowColumns(const Row &row)
{
    ColumnMap map;
    map.reserve(Row::info().columns.size());
    row.visit([&](int i, const auto &field) {
        if constexpr (requires { field.has_value(); }) {
            if (!field.has_value())
                return;
        }
        map.push_back(ColumnEntry{i, toSql(field), std::nullopt});
    });
    return map;
}

template <class Row> Json rowJson(const Row &row)
{
    Json out = Json::object();
    const auto &cols = Row::info().columns;
    row.visit([&](int i, const auto &field) { out[cols[i].field] = jsonOf(field); });
    return out;
}

template <class Row> QString rowText(const Row &row)
{
    const auto &cols = Row::info().columns;
    QString out = QString::fromLatin1(Row::info().rowType) + QLatin1Char('(');
    row.visit([&](int i, const auto &field) {
        if (i > 0)
            out += QStringLiteral(", ");
        out += QLatin1String(cols[i].field) + QStringLiteral(": ") + textOf(field);
    });
    return out + QLatin1Char(')');
}

template <class Row> size_t rowHash(const Row &row)
{
    size_t h = 0;
    row.visit([&](int, const auto &field) { h = mixHash(h, hashOf(field)); });
    return h;
}

template <class Row> Row readRow(const ResultRow &result, const QString &prefix = {})
{
    const TableInfo &t = Row::info();
    Row row;
    row.visitMut([&](int i, auto &field) {
        const ColumnDef &c = t.columns[i];
        const SqlValue *v = prefix.isEmpty() ? result.find(QLatin1String(c.name), i)
                                             : result.find(prefix + QLatin1Char('.') + QLatin1String(c.name));
        readField(field, v, t, c);
    });
    return row;
}

// Reads the current row of a statement over the table's own columns (SELECT * or a subset).
template <class Row> Row readRow(Statement &st)
{
    const TableInfo &t = Row::info();
    static const std::vector<const char *> names = [&t] {
        std::vector<const char *> out;
        for (const ColumnDef &c : t.columns)
            out.push_back(c.name);
        return out;
    }();
    const std::vector<int> &pos = st.positions(&t, names);
    Row row;
    row.visitMut([&](int i, auto &field) {
        const int p = pos[i];
        if (p < 0) {
            readField(field, nullptr, t, t.columns[i]);
            return;
        }
        const SqlValue v = st.value(p);
        readField(field, &v, t, t.columns[i]);
    });
    return row;
}

template <class Companion> ColumnMap companionColumns(const Companion &c)
{
    ColumnMap map;
    map.reserve(Companion::info().columns.size());
    c.visit([&](int i, const auto &slot) {
        if (slot.present())
            map.push_back(ColumnEntry{i, toSql(slot.value()), std::nullopt});
    });
    for (const auto &[column, expr] : c.expressions()) {
        auto it = std::find_if(map.begin(), map.end(), [&](const ColumnEntry &e) { return e.column >= column; });
        if (it != map.end() && it->column == column)
            it->expr = expr;
        else
            map.insert(it, ColumnEntry{column, SqlValue{}, expr});
    }
    return map;
}

template <class Companion> QString companionText(const Companion &c)
{
    const auto &cols = Companion::info().columns;
    QString out = QString::fromLatin1(Companion::info().companionType) + QLatin1Char('(');
    c.visit([&](int i, const auto &slot) {
        if (i > 0)
            out += QStringLiteral(", ");
        out += QLatin1String(cols[i].field) + QStringLiteral(": ") + slotText(slot);
    });
    return out + QLatin1Char(')');
}

size_t columnMapHash(const ColumnMap &map);

// The integrity check of a column map; `inserting` tests required columns for absence.
IntegrityReport checkIntegrity(const TableInfo &t, const ColumnMap &map, bool inserting);
// Raises InvalidDataError with the report's message when it holds a failure.
void raiseIfInvalid(const IntegrityReport &report, const QString &valueText);

// --- table descriptor -------------------------------------------------------------------------

template <class RowT, class CompanionT> class Table
{
public:
    using Row = RowT;
    using Companion = CompanionT;

    Table() = default;
    explicit Table(QString alias) : m_alias(std::move(alias)) {}

    static const TableInfo &info() { return Row::info(); }
    QString entityName() const { return QString::fromLatin1(info().name); }
    QString tableName() const { return entityName(); }
    QString aliasName() const { return m_alias ? *m_alias : entityName(); }
    const std::optional<QString> &alias() const { return m_alias; }
    const std::vector<ColumnDef> &columns() const { return info().columns; }
    QStringList primaryKey() const { return {QStringLiteral("id")}; }
    QStringList uniqueKeys() const { return {}; }
    const std::vector<QString> &customConstraints() const { return info().extraConstraints; }
    QString schemaText() const { return info().schemaText(aliasName()); }

    Row map(const ResultRow &row, const QString &tablePrefix = {}) const { return readRow<Row>(row, tablePrefix); }
    IntegrityReport validateIntegrity(const Companion &c, bool inserting = false) const
    {
        return checkIntegrity(info(), c.toColumns(), inserting);
    }
    IntegrityReport validateIntegrity(const Row &r, bool inserting = false) const
    {
        return checkIntegrity(info(), r.toColumns(), inserting);
    }
    Table createAlias(const QString &alias) const { return Table(alias); }

    bool operator==(const Table &o) const { return aliasName() == o.aliasName(); }
    size_t hash() const { return mixHash(qHash(aliasName()), qHash(entityName())); }

private:
    std::optional<QString> m_alias;
};

} // namespace db

// --- generating macros ------------------------------------------------------------------------

#define KV_DB_ROW_FIELD(f, s, k, n, d, c) ::db::FieldT<::db::Kind::k, n> f{};
#define KV_DB_SLOT_FIELD(f, s, k, n, d, c) ::db::Slot<::db::KindT<::db::Kind::k>> f{};
#define KV_DB_VISIT(f, s, k, n, d, c) fn(i++, f);
#define KV_DB_OVERLAY(f, s, k, n, d, c)                                                                                \
    if (changes.f.present())                                                                                           \
        out.f = changes.f;
#define KV_DB_EQ(f, s, k, n, d, c)                                                                                     \
    if (!::db::sameField(f, o.f))                                                                                      \
        return false;
#define KV_DB_COLDEF(f, s, k, n, d, c) ::db::ColumnDef{s, #f, ::db::Kind::k, n, d, c},

// Declares the row type and the companion of one table; define `RowType::info()` in a .cpp with
// KV_DB_TABLE_INFO.
#define KV_DB_TABLE(RowType, CompanionType, COLUMNS, ...)                                                              \
    struct RowType                                                                                                     \
    {                                                                                                                  \
        COLUMNS(KV_DB_ROW_FIELD)                                                                                       \
        static const ::db::TableInfo &info();                                                                          \
        template <class Fn> void visit(Fn &&fn) const                                                                  \
        {                                                                                                              \
            int i = 0;                                                                                                 \
            COLUMNS(KV_DB_VISIT)                                                                                       \
        }                                                                                                              \
        template <class Fn> void visitMut(Fn &&fn)                                                                     \
        {                                                                                                              \
            int i = 0;                                                                                                 \
            COLUMNS(KV_DB_VISIT)                                                                                       \
        }                                                                                                              \
        ::db::ColumnMap toColumns() const { return ::db::rowColumns(*this); }                                          \
        Json toJson() const { return ::db::rowJson(*this); }                                                           \
        QString toString() const { return ::db::rowText(*this); }                                                      \
        bool operator==(const RowType &o) const                                                                        \
        {                                                                                                              \
            if (this == &o)                                                                                            \
                return true;                                                                                           \
            COLUMNS(KV_DB_EQ)                                                                                          \
            return true;                                                                                               \
        }                                                                                                              \
        size_t hash() const { return ::db::rowHash(*this); }                                                           \
        static RowType fromRow(const ::db::ResultRow &r, const QString &prefix = {})                                   \
        {                                                                                                              \
            return ::db::readRow<RowType>(r, prefix);                                                                  \
        }                                                                                                              \
    };                                                                                                                 \
    struct CompanionType                                                                                               \
    {                                                                                                                  \
        COLUMNS(KV_DB_SLOT_FIELD)                                                                                      \
        /* SQL expressions by column index (the custom expression companion) */                                        \
        std::vector<std::pair<int, ::db::SqlExpr>> exprs;                                                              \
        static const ::db::TableInfo &info() { return RowType::info(); }                                               \
        template <class Fn> void visit(Fn &&fn) const                                                                  \
        {                                                                                                              \
            int i = 0;                                                                                                 \
            COLUMNS(KV_DB_VISIT)                                                                                       \
        }                                                                                                              \
        const std::vector<std::pair<int, ::db::SqlExpr>> &expressions() const { return exprs; }                        \
        ::db::ColumnMap toColumns() const { return ::db::companionColumns(*this); }                                    \
        QString toString() const { return ::db::companionText(*this); }                                                \
        bool operator==(const CompanionType &o) const { return toColumns() == o.toColumns(); }                         \
        size_t hash() const { return ::db::columnMapHash(toColumns()); }                                               \
        /* Every slot present in `changes` replaces this one's. */                                                     \
        CompanionType copyWith(const CompanionType &changes) const                                                     \
        {                                                                                                              \
            CompanionType out = *this;                                                                                 \
            COLUMNS(KV_DB_OVERLAY)                                                                                     \
            return out;                                                                                                \
        }                                                                                                              \
        __VA_ARGS__                                                                                                    \
    };

#define KV_DB_TABLE_INFO(RowType, sqlName, companionName, COLUMNS, ...)                                                \
    const ::db::TableInfo &RowType::info()                                                                             \
    {                                                                                                                  \
        static const ::db::TableInfo t = [] {                                                                          \
            ::db::TableInfo info{sqlName, #RowType, companionName, {COLUMNS(KV_DB_COLDEF)}, {}};                       \
            __VA_ARGS__;                                                                                               \
            return info;                                                                                               \
        }();                                                                                                           \
        return t;                                                                                                      \
    }
