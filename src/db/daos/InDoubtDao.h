#pragma once
// Creations the server may have saved although their reply was lost (a drop, a time-out, a 5xx, a 2xx
// that could not be read). A row lives from the lost reply until a complete look-up decides it, across
// restarts of the app: the next attempt and the next start look it up before anything is sent again.

#include "core/Json.h"
#include "db/daos/DaoSupport.h"

#include <QDateTime>
#include <QString>
#include <vector>

struct InDoubtCreate
{
    qint64 id = 0;
    QString kind; // "order", "purchase", "kot"
    Json body;    // the body that was sent
    Json extra;   // what the screen needs to take the work up again (the cart of a sale)
    QDateTime createdAt;
};

class InDoubtDao
{
public:
    explicit InDoubtDao(AppDatabase &db);

    // The table's text (made by the file's creation and by the upgrade to version 30).
    static const char *schemaSql();

    qint64 put(const QString &kind, const Json &body, const Json &extra = nullptr);
    void remove(qint64 id);
    // Oldest first; a row whose texts cannot be read is kept and skipped (logged).
    std::vector<InDoubtCreate> ofKind(const QString &kind);

private:
    AppDatabase &m_db;
};
