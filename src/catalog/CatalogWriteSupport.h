#pragma once
// Helpers the offline-first catalogue writes share (catalog/CatalogWrites, the master lists and the
// product writes): texts, the queue entries of a change saved offline, the raising of an unanswered flag.

#include "core/Json.h"
#include "net/BaseResponse.h"
#include "db/CreateOnce.h"

#include <QString>
#include <optional>

class AppDatabase;

namespace catalogwrite {

QString localText(const char *key);
// "<what> saved offline. Will sync when online."
QString offlineText(const char *what);
// A flag the server never answered (no way to it) is kept offline like any other change: raised as the
// network error it was, for runWrite's offline road.
void throwIfUnanswered(const BaseResponse &r);
// Queues one operation on the given database; throws when the row cannot be written.
void enqueueIn(AppDatabase &db, const QString &entityType, const Json &payload, const QString &type,
               std::optional<qint64> localEntityId, std::optional<qint64> tempServerId);
// A record not yet created on the server: its queued creation takes the changed fields. False when no
// such creation is queued.
bool mergeIntoCreation(AppDatabase &db, const QString &createType, qint64 tempId, const Json &changes);
// An online create of the create table sent exactly once (createonce::send). When the server could not
// be asked before the send (nothing sent, nothing in doubt), raised as a network error for the offline road.
QCoro::Task<createonce::Result> sendOnce(const char *op, Json body, std::function<QCoro::Task<BaseResponse>()> post);

} // namespace catalogwrite
