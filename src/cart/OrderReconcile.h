#pragma once
// Finding the order a create may have made when its reply was lost (the connection dropped or timed out,
// a 5xx, a 2xx that could not be read). The server knows no idempotency key, so before a create is sent
// again the day's order list is read once and the sent body is looked for in it.
//
// The rule: an order of the list is the sent one when all of these hold
//   - "forDate" is the same moment to the millisecond (the tap's time, which the client sends with its
//     milliseconds); when the record's text carries no fraction, to the second;
//   - "grandTotal" within 0.005;
//   - the same "customerType", "customerPhone" and "customerName" (trimmed);
//   - the same lines: as many, with the same product, variant and quantity each (in any order);
//   - not deleted.
// Two genuine sales differ at least in their tap time, so they stay two orders; a match of more than one
// record cannot be decided and is left to the cashier.

#include "core/Json.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

namespace orderreconcile {

enum class Match { Found, NotFound, Undecided };

struct Result
{
    Match match = Match::NotFound;
    Json order; // the record when Found
    int candidates = 0;
};

// The moment of a "forDate" text: "yyyy-MM-dd HH:mm:ss.zzz", ISO with or without a zone; invalid otherwise.
QDateTime momentOf(const QString &text);
// True when `record` is the order `sent` made (the rule above).
bool sameOrder(const Json &sent, const Json &record);
// Looks for `sent` among the records of a list answer: an array, or an object of day -> [records] (the
// answer's "data", possibly nested once more under "data").
Result find(const Json &sent, const Json &listData);
// The query of the one read: the sale's day, its customer type, billing orders, newest first.
QVariantMap listQuery(const Json &sent, const QString &storeId);

} // namespace orderreconcile
