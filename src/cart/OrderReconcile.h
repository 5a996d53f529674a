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
#include <QList>
#include <optional>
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
// The query of the read: the sale's day, its customer type, billing orders, newest first (the first read;
// the caller sets "page" and "pageSize" of the next ones).
QVariantMap listQuery(const Json &sent, const QString &storeId);

// One page of the list answer: the records that match `sent`, and whether it is the window's last page
// ("totalPages" reached; without paging figures, a page shorter than `pageSize`).
struct Page
{
    QList<Json> matches;
    bool last = false;
    // The oldest "createdAt" of the page's records; invalid when a record carries none that can be read, or
    // the page is not newest first (then nothing can be said of the pages after it).
    QDateTime oldest;
};
// Empty when the answer is a refusal or carries no readable list.
std::optional<Page> readPage(const Json &sent, const Json &answer, int page, int pageSize);
// The same page read from the answer's text: of each record only what the rule and the page's end read is
// made (its id, moments, total, customer and each line's product, variant and quantity), the rest passed
// over; a page that holds a match is read whole, so a match is its whole record. Text that is no JSON is
// read as any answer's body.
std::optional<Page> readPageText(const Json &sent, const QByteArray &text, int page, int pageSize);

// How far the server's clock may run behind this one when its answer does not say: a page whose oldest order
// was made longer than the slack before the send started ends the look-up (the list is newest first: every
// later page is older still).
inline constexpr qint64 kServerClockSlackSecs = 300;
// With the server's clock read from its answer (its "Date" header), the slack is how far behind it is at
// most, and this much more for a clock set or drifting between the send and the look-up.
inline constexpr qint64 kClockStepSecs = 60;
// The slack an answer gives: its "Date" (the server's clock when it answered, to the second) against this
// clock when the answer came (`answeredAt`, UTC), plus kClockStepSecs; kServerClockSlackSecs without a date
// that can be read.
qint64 slackFrom(const QByteArray &dateHeader, const QDateTime &answeredAt);
// The bills the look-up's first read asks for: what a busy counter makes in the slack (one every six seconds).
inline constexpr int kLookUpFirstPage = 100;
// The most one read asks for.
inline constexpr int kLookUpLargestPage = 800;
// The look-up's next read once the reads before it have covered the newest `covered` bills: the bills after
// them, as many as all of those (up to kLookUpLargestPage), so a window of n bills takes about
// log2(n / kLookUpFirstPage) reads and a quiet one a single small read. `covered` is 0 or a sum of the reads
// this gives.
struct Read
{
    int page = 1;
    int pageSize = kLookUpFirstPage;
};
Read nextRead(qint64 covered);
// The pages after `page` cannot hold an order made by a send started at `sentAt` (the server's clock
// allowed its slack); false when `sentAt` is unknown (a doubt kept before the start was kept with it).
bool olderThanSend(const Page &page, const QDateTime &sentAt, qint64 slackSecs = kServerClockSlackSecs);

// True when the stored order `record` holds the edit `sent`: the same grand total (within 0.005), customer
// type, phone and name, remarks and lines (product, variant, quantity). An edit whose reply was lost is
// read back and compared with this.
bool sameEdit(const Json &sent, const Json &record);

// A kitchen ticket of the list is the sent one when it is not deleted, on the same table (its number, else
// its name), with the same remarks and lines (product, variant, quantity; "kotItems" as an array or as its
// JSON text) and made within ten minutes of `sentAt` (the tap's clock; the server's may differ a little).
// Two equal tickets for one table are told apart by the ids the cashier's list already held.
bool sameKot(const Json &sent, const Json &record, const QDateTime &sentAt);

} // namespace orderreconcile
