#pragma once
// Finding the record a queued creation may have made when its reply was lost. The server knows no
// idempotency key, so a creation (or a step of one) that was sent before is never sent again blind: one
// read of what the contract lists looks for it first.
//
// The rule, per kind (`sent` is the body the creation sends):
//   category  "name" equal (trimmed)                            page 1 of productCategory (500)
//   unit      "unit_name" equal (trimmed)                       unit/store of the store
//   product   "name" equal (trimmed), "barcode" equal when sent product?keyword=<name> (page 1, 100)
//   variant   "name" equal (trimmed), "barcode" equal when sent the product's record (getProductById)
// and for every kind: not deleted, and (but for units, whose built-in rows share the server's ids) its
// server id held by no other record of the store file (a record pulled before is not the one this
// creation made). One candidate is the record; none means the
// creation never reached the server; more cannot be decided and are left to the cashier.
// An opening stock entry is found when the new record's stock history holds any entry.

#include "core/Json.h"

#include <QList>
#include <QString>
#include <functional>

namespace createreconcile {

enum class Kind { Category, Unit, Product, Variant };
enum class Match { Found, NotFound, Undecided };

struct Result
{
    Match match = Match::NotFound;
    Json record; // when Found
    int candidates = 0;
};

// The records of a list answer's "data": an array, a page {"data": [...]}, or a record with "variants"
// (Kind::Variant).
QList<Json> recordsOf(Kind kind, const Json &data);
// The look-up answer's data holds the list `recordsOf` reads (a product for a variant): an answer
// without it cannot tell that the record is not there.
bool holdsRecordList(Kind kind, const Json &data);
// `knownElsewhere(id)`: the server id belongs to another record of the store file.
Result find(Kind kind, const Json &sent, const QList<Json> &records,
            const std::function<bool(const Json &id)> &knownElsewhere);

// The text of the status a creation that cannot be decided is left with.
QString undecidedText();

} // namespace createreconcile
