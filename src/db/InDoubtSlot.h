#pragma once
// One screen's creation in doubt, kept in the store file from the lost reply until a look-up decides it,
// with the ids of the records the server held before the send (never taken for the lost one).

#include "db/daos/InDoubtDao.h"

#include <QSet>
#include <optional>

namespace indoubt {

// The ids kept beside a doubt ("knownIds"), and the other way round.
QSet<qint64> knownIds(const Json &extra);
Json knownIdsExtra(const QSet<qint64> &known);

// Keeps `body` in doubt under `kind` (in memory when the store file is closed or refuses it); `what` names
// the record in the log ("payment", "expense").
InDoubtCreate keep(const QString &kind, const Json &body, const QSet<qint64> &known, const char *what);
// Forgets the doubt, in memory and in the store file.
void forget(std::optional<InDoubtCreate> &doubt, const char *what);

} // namespace indoubt
