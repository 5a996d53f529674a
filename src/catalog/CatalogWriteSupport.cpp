/*
 * Carries a catalogue write over from the online road to the offline one and records what has to
 * wait. `throwIfUnanswered` and `sendOnce` turn a request that got no answer into a connection
 * `HttpError`, which callers can handle like any lost connection. `enqueueIn` adds a queue row of
 * its own, whereas `mergeIntoCreation` alters a creation still waiting and returns false when the
 * change needs its own row.
 */
#include "catalog/CatalogWriteSupport.h"

#include "db/AppDatabase.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "i18n/LocalString.h"
#include "net/HttpTypes.h"

namespace catalogwrite {

QString localText(const char *key)
{
    return LocalString::instance().tr(QString::fromLatin1(key));
}

void throwIfUnanswered(const BaseResponse &r)
{
    // Status 0 is the mark of no answer. A refusal such as 500, or a response without a status,
    // returns normally and stays with the caller.
    if (r.ok() || !r.httpStatus || *r.httpStatus != 0)
        return;
    RequestFailure failure;
    failure.kind = RequestFailure::Kind::Connection;
    failure.description = r.message.value_or(QString());
    throw HttpError(failure);
}

QCoro::Task<createonce::Result> sendOnce(const char *op, Json body, std::function<QCoro::Task<BaseResponse>()> post)
{
    createonce::Result once = co_await createonce::send(op, std::move(body), std::move(post));
    // Only this outcome may be queued. The others go back as they are, since queueing a creation
    // that may have reached the server could make the record twice.
    if (once.outcome == createonce::Outcome::NotSent) {
        RequestFailure failure;
        failure.kind = RequestFailure::Kind::Connection;
        failure.description = QStringLiteral("The server did not answer");
        throw HttpError(failure);
    }
    co_return once;
}

QString offlineText(const char *what) { return QString::fromLatin1(what) + QStringLiteral(" saved offline. Will sync when online."); }

void enqueueIn(AppDatabase &db, const QString &entityType, const Json &payload, const QString &type,
               std::optional<qint64> localEntityId, std::optional<qint64> tempServerId)
{
    dao::Columns cols;
    cols.set("type", type)
        .set("entity_type", entityType)
        .set("local_entity_id", localEntityId)
        .set("temp_server_id", tempServerId)
        .set("payload_json", json::dumpText(payload));
    PendingSyncOperationsDao(db).enqueue(cols);
}

bool mergeIntoCreation(AppDatabase &db, const QString &createType, qint64 tempId, const Json &changes)
{
    // Temporary ids are negative, so 0 and above cannot have a creation waiting under them.
    if (tempId >= 0)
        return false;
    PendingSyncOperationsDao queue(db);
    const auto op = queue.findCreation(createType, tempId);
    if (!op || PendingSyncOperationsDao::wasSent(*op))
        return false; // a sent creation may be made already: the change goes as its own operation
    Json payload = op->payloadJson ? json::parse(*op->payloadJson) : Json::object();
    if (!payload.is_object())
        payload = Json::object();
    // The newer value wins: {"name": "A"} merged with {"name": "B", "id": -5} becomes {"name":
    // "B"}. The id is skipped so the creation's own payload keeps what it had.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        if (it.key() != "id")
            payload[it.key()] = it.value();
    queue.updatePayload(op->id, json::dumpText(payload));
    return true;
}

} // namespace catalogwrite
