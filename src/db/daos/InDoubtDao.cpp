#include "db/daos/InDoubtDao.h"

#include <QDebug>

using namespace dao;

InDoubtDao::InDoubtDao(AppDatabase &db) : m_db(db) {}

const char *InDoubtDao::schemaSql()
{
    return "CREATE TABLE IF NOT EXISTS creates_in_doubt (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, kind TEXT "
           "NOT NULL, body TEXT NOT NULL, extra TEXT, created_at INTEGER NOT NULL DEFAULT (strftime('%s', 'now')))";
}

qint64 InDoubtDao::put(const QString &kind, const Json &body, const Json &extra)
{
    exec(m_db, "INSERT INTO creates_in_doubt (kind, body, extra) VALUES (?, ?, ?)",
         {kind, QString::fromStdString(body.dump()),
          extra.is_null() ? QVariant() : QVariant(QString::fromStdString(extra.dump()))});
    return lastInsertId(m_db);
}

void InDoubtDao::remove(qint64 id)
{
    exec(m_db, "DELETE FROM creates_in_doubt WHERE id = ?", {id});
}

std::vector<InDoubtCreate> InDoubtDao::ofKind(const QString &kind)
{
    std::vector<InDoubtCreate> out;
    for (const ResultRow &r : select(m_db, "SELECT * FROM creates_in_doubt WHERE kind = ? ORDER BY id", {kind})) {
        InDoubtCreate c;
        c.id = r.toInt(QStringLiteral("id"));
        c.kind = r.toText(QStringLiteral("kind"));
        c.createdAt = QDateTime::fromSecsSinceEpoch(r.toInt(QStringLiteral("created_at")));
        c.body = Json::parse(r.toText(QStringLiteral("body")).toStdString(), nullptr, false);
        const auto extra = r.optText(QStringLiteral("extra"));
        c.extra = extra ? Json::parse(extra->toStdString(), nullptr, false) : Json(nullptr);
        if (!c.body.is_object() || c.extra.is_discarded()) {
            qWarning().noquote() << QStringLiteral("⚠️ Creation in doubt #%1 cannot be read: kept").arg(c.id);
            continue;
        }
        out.push_back(std::move(c));
    }
    return out;
}
