#pragma once
// Finding the purchase a create may have made when its reply was lost. The server knows no idempotency
// key, so before a purchase is sent again the purchase list (narrowed by its bill number when it has one)
// is read page by page to its end and the sent body is looked for in it.
//
// A stored purchase is the sent one when it is not deleted and has the same supplier, purchase day,
// amount ("totalItemsAmount") and amount paid (within 0.005), the same bill numbers (none and "" alike)
// and the same lines (product, variant, quantity; in any order).

#include "core/Json.h"

#include <QList>
#include <QString>
#include <optional>

namespace purchasereconcile {

enum class Match { Found, NotFound, Undecided };

struct Result
{
    Match match = Match::NotFound;
    Json record; // when Found, else the first candidate
    QList<Json> others; // the other candidates
    int candidates = 0;
};

bool samePurchase(const Json &sent, const Json &record);
// Two bodies of the create that make the same purchase (the same fields as above).
bool sameBody(const Json &a, const Json &b);

// One page of the list's "data": the matching records and whether it is the last page ("totalPages"
// reached; a flat list shorter than `pageSize`). Empty when the data has neither shape.
struct Page
{
    QList<Json> matches;
    bool last = false;
};
std::optional<Page> readPage(const Json &sent, const Json &data, int page, int pageSize);

// The keyword that narrows the list: the supplier's bill number, else the purchase's own; none without.
std::optional<QString> keywordOf(const Json &sent);

} // namespace purchasereconcile
