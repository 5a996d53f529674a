#pragma once
// The typed statements over table descriptors: inserts (with their modes and upserts), updates,
// deletes and selects. Every write runs the integrity check first; a failing check raises
// InvalidDataError and no SQL runs. Conditions are fixed SQL text with bound values.

#include "db/Sqlite.h"
#include "db/tables/TableSupport.h"

#include <functional>

namespace db {

enum class InsertMode { Insert, Replace, InsertOrReplace, InsertOrIgnore };

// ON CONFLICT (target) DO UPDATE SET <update>; an empty target means the primary key ("id").
// `aliasName` null: the table's own name.
struct UpsertClause
{
    QStringList target;
    ColumnMap update;
    std::function<QString()> updateText; // text form of the update value set, for messages
};

qint64 insertColumns(Database &db, const TableInfo &t, const QString &aliasName, const ColumnMap &map,
                     const std::function<QString()> &valueText, InsertMode mode = InsertMode::Insert,
                     const UpsertClause *upsert = nullptr);
int updateColumns(Database &db, const TableInfo &t, const ColumnMap &map, const std::function<QString()> &valueText,
                  const QString &where, const std::vector<SqlValue> &whereBinds);
int deleteRows(Database &db, const TableInfo &t, const QString &where, const std::vector<SqlValue> &binds);

// SELECT * FROM "table" <tail>; tail holds WHERE / ORDER BY / LIMIT with ? placeholders.
template <class Row>
std::vector<Row> selectRows(Database &db, const QString &tail = {}, const std::vector<SqlValue> &binds = {})
{
    const QString sql =
        QStringLiteral("SELECT * FROM \"") + QLatin1String(Row::info().name) + QStringLiteral("\" ") + tail;
    Statement &st = db.cached(sql);
    st.bindAll(binds);
    std::vector<Row> rows;
    while (st.step())
        rows.push_back(readRow<Row>(st));
    return rows;
}

template <class Row>
std::optional<Row> selectOne(Database &db, const QString &tail = {}, const std::vector<SqlValue> &binds = {})
{
    auto rows = selectRows<Row>(db, tail, binds);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

template <class Tbl, class Values>
qint64 insert(Database &db, const Tbl &table, const Values &values, InsertMode mode = InsertMode::Insert)
{
    return insertColumns(
        db, Tbl::info(), table.alias() ? *table.alias() : QString(), values.toColumns(),
        [&] { return values.toString(); }, mode);
}

// Insert with ON CONFLICT(target) DO UPDATE SET the columns of `update` (the inserted companion
// itself when none is given).
template <class Tbl>
qint64 upsert(Database &db, const Tbl &table, const typename Tbl::Companion &values, const QStringList &target = {},
              const std::optional<typename Tbl::Companion> &update = std::nullopt)
{
    const auto &u = update ? *update : values;
    UpsertClause clause{target, u.toColumns(), [&] { return u.toString(); }};
    if (!update)
        clause.updateText = nullptr; // the very value set being inserted: checked once
    return insertColumns(
        db, Tbl::info(), table.aliasName(), values.toColumns(), [&] { return values.toString(); }, InsertMode::Insert,
        &clause);
}

// Several inserts in one transaction (nested in the caller's when there is one).
template <class Tbl>
void insertAll(Database &db, const Tbl &table, const std::vector<typename Tbl::Companion> &rows,
               InsertMode mode = InsertMode::Insert)
{
    Transaction tx(db);
    for (const auto &row : rows)
        insert(db, table, row, mode);
    tx.commit();
}

template <class Tbl>
int update(Database &db, const Tbl &, const typename Tbl::Companion &values, const QString &where,
           const std::vector<SqlValue> &whereBinds)
{
    return updateColumns(
        db, Tbl::info(), values.toColumns(), [&] { return values.toString(); }, where, whereBinds);
}

template <class Tbl>
int remove(Database &db, const Tbl &, const QString &where = {}, const std::vector<SqlValue> &binds = {})
{
    return deleteRows(db, Tbl::info(), where, binds);
}

} // namespace db
