/*
 * Finds out whether a record that was sent for creation already stands among the records the
 * server lists. PageReader collects the list from one or more answers, checking that the pages fit
 * together, and find then compares the sent fields with each record. The comparison yields found,
 * not found or undecided. A reading that fails drops its records and keeps a reason, so a partial
 * list is not taken for a complete one.
 */
#include "sync/CreateReconcile.h"

#include <cmath>

namespace createreconcile {
namespace {

// Missing and null both become empty text, and non-text values become their JSON form, so the
// number 12 and the text "12" compare equal.
QString textOf(const Json &obj, const char *key)
{
    if (!obj.is_object())
        return {};
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>()).trimmed();
    return QString::fromStdString(it->dump());
}

bool deleted(const Json &record)
{
    const auto it = record.find("deletedAt");
    return it != record.end() && !it->is_null();
}

const char *nameKey(Kind kind)
{
    switch (kind) {
    case Kind::Unit:
        return "unit_name";
    case Kind::Batch:
        return "batchNumber";
    case Kind::Serial:
        return "serialNumber";
    default:
        return "name";
    }
}

// A batch is the one sent when its number (the server names one left out), variant, quantity, dates and
// price agree.
bool sameBatch(const Json &sent, const Json &record)
{
    // A sent batch without a number is judged by the other fields alone; a sent number must match
    // exactly.
    const QString number = textOf(sent, "batchNumber");
    if (!number.isEmpty() && textOf(record, "batchNumber") != number)
        return false;
    if (textOf(sent, "variantId") != textOf(record, "variantId"))
        return false;
    // The first ten characters are the day, so "2024-05-01" matches "2024-05-01T00:00:00.000Z".
    for (const char *day : {"expiryDate", "manufacturingDate"})
        if (textOf(sent, day).left(10) != textOf(record, day).left(10))
            return false;
    // A figure that was not sent as a number is not compared. One that was must be a number in the
    // record too, within 0.0005: 2.5 matches 2.5004 but not 2.501.
    for (const char *figure : {"initialQuantity", "purchasePrice"}) {
        const auto a = sent.find(figure), b = record.find(figure);
        const bool sentOne = a != sent.end() && a->is_number();
        if (!sentOne)
            continue;
        if (b == record.end() || !b->is_number() || std::abs(a->get<double>() - b->get<double>()) >= 0.0005)
            return false;
    }
    return true;
}

// An expense is the one sent when name, note, category, amount (the server keeps whole rupees) and the
// moment it was added on (to the second, "T" or " " between day and time) agree.
bool sameExpense(const Json &sent, const Json &record)
{
    if (textOf(record, "name") != textOf(sent, "name") || textOf(record, "note") != textOf(sent, "note"))
        return false;
    // Reads numbers and numeric texts alike, so "12.50" gives 12.5; anything else gives none.
    auto number = [](const Json &obj, const char *key) -> std::optional<double> {
        const auto it = obj.find(key);
        if (it == obj.end() || it->is_null())
            return std::nullopt;
        if (it->is_number())
            return it->get<double>();
        bool ok = false;
        const double d = QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump()).trimmed().toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    };
    const auto ca = number(sent, "expenseCategoryId"), cb = number(record, "expenseCategoryId");
    // No category is sent as 0 and kept as none.
    if (ca.value_or(0) != cb.value_or(0))
        return false;
    const auto a = number(sent, "amount"), b = number(record, "amount");
    // Either the exact or the rounded amount may match: 99.6 sent agrees with 99.6 or 100 in the
    // record, but not with 99. An amount missing on either side is no match.
    if (!a || !b || !(std::abs(*a - *b) < 0.005 || std::abs(std::round(*a) - *b) < 0.005))
        return false;
    // Nineteen characters reach to the seconds: "2024-05-01T10:20:30.000Z" becomes "2024-05-01
    // 10:20:30". Time zones are not converted.
    auto moment = [](QString t) { return t.replace(QLatin1Char('T'), QLatin1Char(' ')).left(19); };
    return moment(textOf(sent, "expenseAddedOn")) == moment(textOf(record, "expenseAddedOn"));
}

// The day-grouped records of an expense page ({"<day>": [...], ...}) as one list; null when it is none.
std::optional<Json> expensesOfPage(const Json &data)
{
    if (!data.is_object() || !data.contains("data") || !data["data"].is_object())
        return std::nullopt;
    Json flat = Json::array();
    // One day that is not a list rejects the whole page, since its records would otherwise go
    // missing unnoticed. An object without days gives an empty list, which differs from null.
    for (const auto &[day, list] : data["data"].items()) {
        if (!list.is_array())
            return std::nullopt;
        for (const Json &r : list)
            flat.push_back(r);
    }
    return flat;
}

// The list a look-up answer's "data" holds, or null.
const Json *listOf(Kind kind, const Json &data)
{
    if (kind == Kind::Expense)
        return data.is_object() && data.contains("data") && data["data"].is_object() ? &data["data"] : nullptr;
    if (kind == Kind::Variant)
        return data.is_object() && data.contains("variants") && data["variants"].is_array() ? &data["variants"] : nullptr;
    // Accepts a bare array, {"data": [...]} and {"data": {"data": [...]}}. The result points into
    // the given JSON, which must outlive it.
    const Json *list = &data;
    if (data.is_object() && data.contains("data"))
        list = &data["data"];
    if (list->is_object() && list->contains("data")) // a page inside the envelope's data
        list = &(*list)["data"];
    return list->is_array() ? list : nullptr;
}

// A count given as text or as 3.0 is treated as absent.
std::optional<qint64> intOf(const Json &obj, const char *key)
{
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<qint64>();
}

} // namespace

QList<Json> recordsOf(Kind kind, const Json &data)
{
    QList<Json> out;
    if (kind == Kind::Expense) {
        if (const auto flat = expensesOfPage(data))
            for (const Json &r : *flat)
                if (r.is_object())
                    out << r;
        return out;
    }
    if (const Json *list = listOf(kind, data))
        for (const Json &r : *list)
            if (r.is_object())
                out << r;
    return out;
}

// Tells an empty list (true) from an answer without a list (false); recordsOf returns nothing for
// both.
bool holdsRecordList(Kind kind, const Json &data)
{
    if (kind == Kind::Expense)
        return expensesOfPage(data).has_value();
    return listOf(kind, data) != nullptr;
}

Paging pagingOf(Kind kind)
{
    // Counted lists announce their number of pages, uncounted ones end with an empty page, and the
    // rest arrive in one answer.
    switch (kind) {
    case Kind::Category:
    case Kind::Product:
    case Kind::Expense:
        return Paging::Counted;
    case Kind::Unit:
        return Paging::Uncounted;
    default:
        return Paging::Whole;
    }
}

PageReader::PageReader(Kind kind, int maxPages) : m_kind(kind), m_maxPages(maxPages) {}

PageReader::Step PageReader::fail(const QString &why)
{
    m_problem = why;
    m_records.clear();
    return Step::Failed;
}

// Feed the pages in order from 1: page 1 sets the totals that later pages are compared with. Next
// asks for the following page; Done and Failed end the reading.
PageReader::Step PageReader::take(int page, const Json &answer)
{
    const QString at = QStringLiteral("page %1").arg(page);
    // A missing "status" is accepted; an explicit false is a refusal.
    if (!answer.is_object() || !answer.contains("data") || (answer.contains("status") && answer["status"] == false))
        return fail(at + QStringLiteral(" could not be read"));
    const Json &data = answer["data"];
    // Must stay alive as long as the list pointer below, which for expenses points into it.
    const std::optional<Json> grouped = m_kind == Kind::Expense ? expensesOfPage(data) : std::nullopt;
    const Json *list = m_kind == Kind::Expense ? (grouped ? &*grouped : nullptr) : listOf(m_kind, data);
    if (!list)
        return fail(at + QStringLiteral(" holds no list"));
    const QList<Json> rows = recordsOf(m_kind, data);
    switch (pagingOf(m_kind)) {
    case Paging::Whole:
        m_records = rows;
        return Step::Done;
    case Paging::Counted: {
        const Json *paged = data.is_object() && data.contains("data") ? &data : nullptr;
        const auto total = paged ? intOf(*paged, "totalPages") : std::nullopt;
        if (!total || *total < 1)
            return fail(at + QStringLiteral(" gives no page count"));
        // The page number is checked when the answer gives one. A server answering with another
        // page would leave a gap in the records.
        if (const auto current = intOf(*paged, "currentPage"); current && *current != page)
            return fail(at + QStringLiteral(" answers as page %1").arg(*current));
        const auto items = intOf(*paged, "totalItems");
        if (page == 1) {
            m_totalPages = total;
            m_totalItems = items;
        } else if (*total != *m_totalPages) {
            return fail(QStringLiteral("the page count changed from %1 to %2 at %3").arg(*m_totalPages).arg(*total).arg(at));
        } else if (items != m_totalItems) {
            return fail(QStringLiteral("the record count changed at %1").arg(at));
        }
        // An empty page is valid when it is the sole one, meaning there are no records; among
        // several it means some are missing.
        if (list->empty() && *total > 1)
            return fail(at + QStringLiteral(" of %1 is empty").arg(*total));
        m_records += rows;
        // Counts raw entries, including any that recordsOf leaves out as non-objects, because the
        // total below is compared with entries.
        m_read += qint64(list->size());
        // With a limit of 50, a list of 50 pages completes, while one of 60 fails at page 50
        // instead of ending short.
        if (page < *m_totalPages)
            return page >= m_maxPages ? fail(QStringLiteral("more than %1 pages").arg(m_maxPages)) : Step::Next;
        if (m_totalItems && *m_totalItems != m_read)
            return fail(QStringLiteral("%1 records read of the %2 the pages count").arg(m_read).arg(*m_totalItems));
        return Step::Done;
    }
    case Paging::Uncounted:
        if (list->empty())
            return Step::Done;
        // A server that ignores the page number would send the same rows without end; a repeated
        // id stops that. Rows without an id are kept but cannot be checked.
        for (const Json &r : rows) {
            const auto id = r.find("id");
            if (id == r.end() || id->is_null())
                continue;
            const QString key = QString::fromStdString(id->dump());
            if (m_seen.contains(key))
                return fail(at + QStringLiteral(" repeats a record of an earlier page"));
            m_seen.insert(key);
        }
        m_records += rows;
        // Only an empty page proves the end, so a filled page at the limit fails even if it
        // happened to be the last.
        return page >= m_maxPages ? fail(QStringLiteral("more than %1 pages").arg(m_maxPages)) : Step::Next;
    }
    return fail(at + QStringLiteral(" could not be read"));
}

Result find(Kind kind, const Json &sent, const QList<Json> &records,
            const std::function<bool(const Json &id)> &knownElsewhere)
{
    Result r;
    const QString name = textOf(sent, nameKey(kind));
    const QString barcode = kind == Kind::Product || kind == Kind::Variant ? textOf(sent, "barcode") : QString();
    // Without a name nothing can be compared and the result stays as constructed. Batches go on,
    // because the server may have named them.
    if (name.isEmpty() && kind != Kind::Batch)
        return r;
    for (const Json &record : records) {
        if (deleted(record))
            continue;
        if (kind == Kind::Expense) {
            if (!sameExpense(sent, record))
                continue;
        } else if (kind == Kind::Batch ? !sameBatch(sent, record) : textOf(record, nameKey(kind)) != name) {
            continue;
        }
        // Compared just when a barcode was sent, so a same-named product with another barcode is
        // not taken for it.
        if (!barcode.isEmpty() && textOf(record, "barcode") != barcode)
            continue;
        const auto id = record.find("id");
        // A record needs an id to be claimed, and one that knownElsewhere recognises is passed
        // over, so it does not count as a candidate.
        if (id == record.end() || id->is_null() || (knownElsewhere && knownElsewhere(*id)))
            continue;
        // Counting goes on after the first hit, as a second one changes the verdict.
        if (++r.candidates == 1)
            r.record = record;
    }
    // No candidate is NotFound, one is Found, and two or more are Undecided, since nothing tells
    // which of them was created by the request.
    r.match = r.candidates == 1 ? Match::Found : r.candidates == 0 ? Match::NotFound : Match::Undecided;
    // Clears the first candidate kept above, so an undecided result carries no record that could
    // be adopted by mistake.
    if (r.match != Match::Found)
        r.record = nullptr;
    return r;
}

QString undecidedText()
{
    return QStringLiteral("In doubt: may already be on the server: check and confirm");
}

QString couldNotCheckText(const QString &why)
{
    return QStringLiteral("Could not check whether the server already holds it (%1): tried again later").arg(why);
}

} // namespace createreconcile
