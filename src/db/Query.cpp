/*
 * Builds the SQL for inserts, updates and deletes from table descriptors and column maps, then
 * runs it on cached statements. Inserts and updates pass the integrity check before any SQL is
 * built. Values are collected as pointers in the order their placeholders appear in the text and
 * bound afterwards, so text and binds must always grow together.
 */
#include "db/Query.h"

#include <cstring>

namespace db {

namespace {

const char *modeText(InsertMode mode)
{
    switch (mode) {
    case InsertMode::Replace:
        return "REPLACE";
    case InsertMode::InsertOrReplace:
        return "INSERT OR REPLACE";
    case InsertMode::InsertOrIgnore:
        return "INSERT OR IGNORE";
    default:
        return "INSERT";
    }
}

QString quoted(const char *name)
{
    return QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"');
}

bool hasExpressions(const ColumnMap &map)
{
    return std::any_of(map.begin(), map.end(), [](const ColumnEntry &e) { return e.expr.has_value(); });
}

// Writes a column's value: a placeholder, or the expression with its own placeholders.
void appendValue(QString &sql, std::vector<const SqlValue *> &binds, const ColumnEntry &e)
{
    // An expression may bring no, one or several placeholders, so the number of binds can differ
    // from the number of columns.
    if (e.expr) {
        sql += e.expr->sql;
        for (const SqlValue &v : e.expr->binds)
            binds.push_back(&v);
    } else {
        sql += QLatin1Char('?');
        binds.push_back(&e.value);
    }
}

// Placeholders count from 1. The pointers lead into the caller's maps, which must outlive this
// call.
void bindPointers(Statement &st, const std::vector<const SqlValue *> &binds, int first = 1)
{
    for (size_t i = 0; i < binds.size(); ++i)
        st.bind(first + int(i), *binds[i]);
}

} // namespace

qint64 insertColumns(Database &db, const TableInfo &t, const QString &aliasName, const ColumnMap &map,
                     const std::function<QString()> &valueText, InsertMode mode, const UpsertClause *upsert)
{
    // valueText is called only when the report has findings, so a valid row never pays for its
    // text form.
    if (const auto report = checkIntegrity(t, map, true); !report.empty())
        raiseIfInvalid(report, valueText ? valueText() : QString());
    // Without updateText the update set is the inserted one, which has just been checked.
    if (upsert && upsert->updateText) {
        if (const auto report = checkIntegrity(t, upsert->update, false); !report.empty())
            raiseIfInvalid(report, upsert->updateText());
    }

    // Only such inserts fit the short key below: an expression, an upsert or another alias changes
    // the SQL without changing the key.
    const bool plain = !upsert && !hasExpressions(map) && (aliasName.isNull() || aliasName == QLatin1String(t.name));
    std::vector<const SqlValue *> binds;
    binds.reserve(map.size());

    auto buildSql = [&] {
        // Starts afresh, so that the pointers match exactly the text being built.
        binds.clear();
        QString sql = QLatin1String(modeText(mode)) + QStringLiteral(" INTO \"") +
                      (aliasName.isNull() ? QString::fromLatin1(t.name) : aliasName) + QLatin1Char('"');
        if (map.empty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            sql += QStringLiteral(" (");
            for (size_t i = 0; i < map.size(); ++i) {
                if (i > 0)
                    sql += QStringLiteral(", ");
                sql += quoted(t.columns[map[i].column].name);
            }
            sql += QStringLiteral(") VALUES (");
            for (size_t i = 0; i < map.size(); ++i) {
                if (i > 0)
                    sql += QStringLiteral(", ");
                appendValue(sql, binds, map[i]);
            }
            sql += QLatin1Char(')');
        }
        // The update values follow the inserted ones in the text, and so in binds.
        if (upsert) {
            sql += QStringLiteral(" ON CONFLICT(");
            const QStringList target = upsert->target.isEmpty() ? QStringList{QStringLiteral("id")} : upsert->target;
            for (int i = 0; i < target.size(); ++i)
                sql += (i ? QStringLiteral(", \"") : QStringLiteral("\"")) + target[i] + QLatin1Char('"');
            sql += QStringLiteral(") DO UPDATE SET ");
            for (size_t i = 0; i < upsert->update.size(); ++i) {
                if (i > 0)
                    sql += QStringLiteral(", ");
                sql += quoted(t.columns[upsert->update[i].column].name) + QStringLiteral(" = ");
                appendValue(sql, binds, upsert->update[i]);
            }
        }
        return sql;
    };

    Statement *st = nullptr;
    if (plain) {
        // Kept by table, mode and the set of columns present; the SQL text is built once per key.
        quint64 mask = 0;
        // One bit per column: columns 0, 2 and 3 give 1 + 4 + 8 = 13. Column indexes must stay
        // below 64. The mask does not record order, so maps with the same columns must list them
        // in the same order, or values would reach the wrong placeholders.
        for (const ColumnEntry &e : map)
            mask |= quint64(1) << e.column;
        st = db.findInsert(&t, int(mode), mask);
        if (!st)
            st = &db.keepInsert(&t, int(mode), mask, buildSql());
        for (size_t i = 0; i < map.size(); ++i)
            st->bind(int(i) + 1, map[i].value);
    } else {
        const QString sql = buildSql();
        st = &db.cached(sql);
        bindPointers(*st, binds);
    }
    try {
        st->run();
    } catch (const DatabaseError &error) {
        // The table's hook may throw an error of its own for a broken constraint; if it returns,
        // the original error goes on.
        if (t.mapConstraint)
            t.mapConstraint(t, map, error);
        throw;
    }
    return db.lastInsertId();
}

int updateColumns(Database &db, const TableInfo &t, const ColumnMap &map, const std::function<QString()> &valueText,
                  const QString &where, const std::vector<SqlValue> &whereBinds)
{
    if (const auto report = checkIntegrity(t, map, false); !report.empty())
        raiseIfInvalid(report, valueText ? valueText() : QString());
    // An UPDATE with nothing to set is not valid SQL, so no statement runs and no row counts as
    // changed.
    if (map.empty())
        return 0;
    std::vector<const SqlValue *> binds;
    QString sql = QStringLiteral("UPDATE \"") + QLatin1String(t.name) + QStringLiteral("\" SET ");
    for (size_t i = 0; i < map.size(); ++i) {
        if (i > 0)
            sql += QStringLiteral(", ");
        sql += quoted(t.columns[map[i].column].name) + QStringLiteral(" = ");
        appendValue(sql, binds, map[i]);
    }
    // An empty condition updates the whole table.
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    Statement &st = db.cached(sql);
    bindPointers(st, binds);
    // The condition's values come after all SET binds. With stock = stock - ? and name = ?, there
    // are two, so the condition starts at 3.
    st.bindAll(whereBinds, int(binds.size()) + 1);
    try {
        st.run();
    } catch (const DatabaseError &error) {
        if (t.mapConstraint)
            t.mapConstraint(t, map, error);
        throw;
    }
    return db.changes();
}

// An empty condition deletes every row. Database errors pass on unchanged here, without the
// table's constraint hook.
int deleteRows(Database &db, const TableInfo &t, const QString &where, const std::vector<SqlValue> &binds)
{
    QString sql = QStringLiteral("DELETE FROM \"") + QLatin1String(t.name) + QLatin1Char('"');
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    Statement &st = db.cached(sql);
    st.bindAll(binds);
    st.run();
    return db.changes();
}

} // namespace db
