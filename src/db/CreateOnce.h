#pragma once
// A create of the create table sent exactly once: from the send until its reply (or a look-up) decides it,
// it is kept in the store file's creates_in_doubt under its row's kind, with the keys of the records the
// row's list held before the send (never taken for it). A doubt left earlier, by this run or another, is
// looked up in that list before anything is sent again. The row says how (db/CreateTable.h: listRoute,
// listQuery, rowsKey, sameFields).

#include "core/Json.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace createonce {

// made: the reply carries the record; found: a look-up after a lost reply (or of a doubt left earlier of
// the same record) found it; refused: a 4xx; not made: a complete look-up found nothing, nothing was
// saved; unchecked: the look-up could not be read, the create stays in doubt and nothing is sent; not sent:
// the list could not be read before the send (nothing in doubt, nothing sent).
enum class Outcome { Made, Found, Refused, NotMade, Unchecked, NotSent };

struct Result
{
    Outcome outcome = Outcome::Unchecked;
    BaseResponse answer; // the create's reply, when one came
    Json record;         // the record made or found (null when none)
    bool earlier = false; // found the doubt of an earlier tap: nothing was sent this time
    // A doubt left earlier (the user was told it may be saved) was looked up and is not on the server; this
    // create went on. The window says so beside this one's outcome.
    bool earlierNotMade = false;
    bool saved() const { return outcome == Outcome::Made || outcome == Outcome::Found; }
};

// The list a row's look-up reads: the row's listQuery with "{store}" as the selected store and "{field}"
// as the body's field, as query items.
struct ListCall
{
    QString route;
    std::vector<std::pair<QString, QString>> query;
    bool post = false; // read by a POST whose body holds the query's fields
};
ListCall listCallOf(std::string_view op, const Json &body, const QString &storeId);
// The records of a list answer's data under `rowsKey` ("" for data itself); none when it holds no list.
std::optional<std::vector<Json>> recordsOf(const Json &data, const char *rowsKey);
// The record is the one `body` made: every pair of the row's sameFields ("sent" or "sent=record",
// comma-separated) equal as trimmed text.
bool same(std::string_view op, const Json &body, const Json &record);
// A record's identity in the row's list (its idKey).
QString keyOf(std::string_view op, const Json &record);

// One road's look-up, for the engine both roads share (`sendBy`): the shop's rows (`send`) and the dairy's
// (milk/MilkCreateOnce).
struct Road
{
    QString store; // the store the doubt belongs to: another store's is never looked up in it
    QString kind;  // its kind in creates_in_doubt
    Json kept = Json::object(); // kept with the doubt beside its known keys and store (the list's own arguments)
    // The records of the list a body's record joins (every page), given what was kept with it; none when
    // the list could not be read.
    std::function<QCoro::Task<std::optional<std::vector<Json>>>(Json body, Json kept)> list;
    std::function<QString(const Json &record)> key;                  // a record's identity in the list
    std::function<bool(const Json &body, const Json &record)> same;  // the record is the one `body` made
    std::function<bool(const BaseResponse &reply)> made;             // the reply carries the record
    // The record found of a doubt left earlier is the one `body` would make (none: the bodies are equal).
    std::function<bool(const Json &held, const Json &body, const Json &found)> again;
    // Sent even when the list could not be read before the send (no record is left out then); else not sent.
    bool sendUnlisted = false;
};

// Sends `post()` exactly once by `road`: a doubt of the same kind left in this store is looked up first; the
// records listed before the send are never taken for this one; a reply without its record (none, a 5xx, a 2xx
// without it) is looked up before the outcome is told.
QCoro::Task<Result> sendBy(Road road, Json body, std::function<QCoro::Task<BaseResponse>()> post);

// Sends `post()` for the row `op` exactly once (the body `body`, which the look-up compares). A doubt of
// the same row left in this store is looked up first.
// `op` is a plain pointer (a string literal), not a view: GCC 12 cannot keep an array temporary of a coroutine's call.
QCoro::Task<Result> send(const char *op, Json body, std::function<QCoro::Task<BaseResponse>()> post);

// `send` for a caller that reads a reply: the reply when made or refused; found: a success carrying the
// found record and the found text; not made or unchecked: a failure with its text (no HTTP status). Raises
// a network error when the server could not be asked before the send, for an offline road.
QCoro::Task<BaseResponse> sendAsReply(const char *op, Json body, std::function<QCoro::Task<BaseResponse>()> post);

// The window's text after `send`: `madeKey` when made, the row's found text when found, the row's
// windowSays while it cannot be checked, the not-made text, or the refusal's message.
QString windowText(std::string_view op, const Result &r, const char *madeKey);

// Forgets every doubt this process holds in memory (tests that restart the app in one process).
void forgetMemory();

} // namespace createonce
