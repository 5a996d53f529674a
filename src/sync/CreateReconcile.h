#pragma once
// Finding the record a queued creation may have made when its reply was lost. The server knows no
// idempotency key, so a creation (or a step of one) that was sent before is never sent again blind: the
// whole list the server holds is read first, every page of it.
//
// The rule, per kind (`sent` is the body the creation sends):
//   category        "name" equal (trimmed)                     productCategory, pages counted by "totalPages"
//   unit            "unit_name" equal (trimmed)                unit/store, bare pages: read until one is empty
//   product         "name" equal (trimmed), "barcode" equal    product?keyword=<name>, pages counted
//                   when sent
//   variant         as product                                 the product's record (getProductById)
//   price category  "name" equal (trimmed)                     additionalPriceCategory/getall (one list)
//   add-on category "name" equal (trimmed)                     addonCategory/getAddonCategories (one list)
//   add-on          "name" equal (trimmed)                     addons/getAddons (one list)
//   expense         name, note, category, amount (the server   expense/getExpenseDateWise of its day, pages
//                   keeps whole rupees), moment to the second  counted, grouped by day
// and for every kind: not deleted, and (but for units, whose built-in rows share the server's ids, and
// price and add-on categories, which the push's master-data pull stores before the queue runs) its
// server id held by no other record of the store file (a record pulled before is not the one this
// creation made). One candidate is the record; none means the
// creation never reached the server; more cannot be decided and are left to the cashier.
// A look-up that cannot read the whole list (a later page fails, the pages disagree on their count or
// their records, a list is missing) could not check: the creation stays in doubt and is tried again,
// never taken as absent. An opening stock entry is found when the new record's stock history holds any
// entry.

#include "core/Json.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace createreconcile {

enum class Kind { Category, Unit, Product, Variant, PriceCategory, AddonCategory, Addon, Batch, Serial, Expense };
enum class Match { Found, NotFound, Undecided };

// How a kind's list comes: whole in one answer, in pages that give their count ("totalPages",
// "currentPage", "totalItems"), or in bare pages that give none (the last one is empty).
enum class Paging { Whole, Counted, Uncounted };
Paging pagingOf(Kind kind);

struct Result
{
    Match match = Match::NotFound;
    Json record; // when Found
    int candidates = 0;
};

// The records of a list answer's "data": an array, a page {"data": [...]}, a record with "variants"
// (Kind::Variant), or a page whose "data" groups the records by day (Kind::Expense).
QList<Json> recordsOf(Kind kind, const Json &data);
// The look-up answer's data holds the list `recordsOf` reads (a product for a variant): an answer
// without it cannot tell that the record is not there.
bool holdsRecordList(Kind kind, const Json &data);
// `knownElsewhere(id)`: the server id belongs to another record of the store file.
Result find(Kind kind, const Json &sent, const QList<Json> &records,
            const std::function<bool(const Json &id)> &knownElsewhere);

// The pages of one look-up, read in turn from page 1: `take` reads the answer (the whole reply) to
// page `page` and says whether to ask the next one, whether the list is complete (`records`), or why
// it cannot be read whole (`problem`).
class PageReader
{
public:
    enum class Step { Next, Done, Failed };
    explicit PageReader(Kind kind, int maxPages = 2000);
    Step take(int page, const Json &answer);
    const QList<Json> &records() const { return m_records; }
    const QString &problem() const { return m_problem; }

private:
    Step fail(const QString &why);
    Kind m_kind;
    int m_maxPages;
    std::optional<qint64> m_totalPages, m_totalItems;
    qint64 m_read = 0; // entries of the counted pages read so far
    QList<Json> m_records;
    QSet<QString> m_seen; // ids of an uncounted list's records read so far
    QString m_problem;
};

// The text of the status a creation that cannot be decided is left with.
QString undecidedText();
// The text of a creation whose look-up could not read the whole list (`why`): it stays in doubt.
QString couldNotCheckText(const QString &why);

} // namespace createreconcile
