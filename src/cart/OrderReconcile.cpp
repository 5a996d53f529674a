/*
 * Compares a sent order, edit or kitchen ticket with records read back from the server, and works
 * out how far a list of orders must be read to settle the question. Both sides go through the same
 * helpers, which turn texts, figures, moments and lines into values that compare equal however
 * each side wrote them. A page's text goes through SlimPage to readPage, which tests each record
 * with sameOrder and notes the oldest creation time. nextRead then gives the page to ask for next,
 * while slackFrom and olderThanSend tell whether a later page could still hold the order. The
 * functions keep no state between calls, so the caller carries the count of bills covered and the
 * matches found.
 */
#include "cart/OrderReconcile.h"

#include "core/JsonReader.h"
#include "net/BaseResponse.h"
#include "orders/OrderJson.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace orderreconcile {
namespace {

// A missing key, a null and a value that is no text all give an empty string, so a customer name
// left out on one side equals an empty one on the other.
QString textOf(const Json &obj, const char *key)
{
    const Json *v = orderjson::find(obj, key);
    return v && v->is_string() ? QString::fromStdString(v->get<std::string>()).trimmed() : QString();
}

// Takes a figure as a JSON number or as text, since the two sides may write it differently. None
// means absent or unreadable, which callers must keep apart from 0.
std::optional<double> numberOf(const Json &obj, const char *key)
{
    const Json *v = orderjson::find(obj, key);
    if (!v)
        return std::nullopt;
    if (v->is_number())
        return v->get<double>();
    if (v->is_string())
        return orderjson::parseDouble(QString::fromStdString(v->get<std::string>()));
    return std::nullopt;
}

// (product, variant, quantity in thousandths) of each line, sorted.
using Line = std::tuple<qint64, qint64, qint64>;
// None means there is no list at all; an empty list means no lines, or a line that is no object.
// Callers rely on the difference: sameOrder passes over a record without a list but compares an
// empty one.
std::optional<QList<Line>> linesOf(const Json &order)
{
    const Json *list = orderjson::find(order, "orderProducts");
    if (!list)
        list = orderjson::find(order, "items");
    if (!list || !list->is_array())
        return std::nullopt;
    QList<Line> out;
    for (const Json &l : *list) {
        if (!l.is_object())
            return QList<Line>{}; // an unreadable line matches nothing
        const auto product = numberOf(l, "productId");
        const auto variant = numberOf(l, "variantId");
        const auto quantity = numberOf(l, "quantity");
        // Thousandths make quantities whole numbers that compare exactly. Rounding matters: 1.005
        // * 1000 comes out just under 1005 as a double, and a plain cast would give 1004. A
        // missing figure becomes -1 (a quantity -1000), so it equals only another missing one or a
        // real -1.
        out << Line{qint64(product.value_or(-1)), qint64(variant.value_or(-1)),
                    qint64(std::llround(quantity.value_or(-1) * 1000))};
    }
    // Sorting makes the comparison blind to the order of lines but not to their number: two lines
    // of quantity 1 differ from one line of quantity 2.
    std::sort(out.begin(), out.end());
    return out;
}

bool hasFraction(const QString &text)
{
    // "…:ss.zzz" or "…:ss,zzz" after the time.
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    return colon > 0 && (text.indexOf(QLatin1Char('.'), colon) > 0 || text.indexOf(QLatin1Char(','), colon) > 0);
}

} // namespace

// "yyyy-MM-dd HH:mm:ss" ("T" between them), with ".zzz" after or not, then "Z" or nothing: read by hand (a
// look-up reads every record's moments, and the format parser costs tens of microseconds a try); another
// shape is none (the formats below read it).
std::optional<QDateTime> usualMoment(const QString &text)
{
    const qsizetype n = text.size();
    const bool utc = n > 0 && text.back() == QLatin1Char('Z');
    const qsizetype body = utc ? n - 1 : n;
    // 19 characters are the date and time to the second, 23 the same with ".zzz"; the "Z" is not
    // counted.
    if (body != 19 && body != 23)
        return std::nullopt;
    // The digits are packed without their marks: year at 0, month at 4, day at 6, hour at 8,
    // minute at 10, second at 12, milliseconds at 14, 17 in all. The offsets passed to number()
    // below depend on this packing.
    int digits[17] = {};
    int at = 0;
    for (qsizetype i = 0; i < body; ++i) {
        const QChar ch = text.at(i);
        const bool digit = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
        const bool mark = i == 4 || i == 7 || i == 10 || i == 13 || i == 16 || i == 19;
        if (mark) {
            const char want = i == 4 || i == 7 ? '-' : i == 13 || i == 16 ? ':' : i == 19 ? '.' : ' ';
            if (i == 10 ? (ch != QLatin1Char(' ') && ch != QLatin1Char('T')) : ch != QLatin1Char(want))
                return std::nullopt;
        } else if (!digit) {
            return std::nullopt;
        } else {
            digits[at++] = ch.unicode() - '0';
        }
    }
    auto number = [&](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i)
            v = v * 10 + digits[i];
        return v;
    };
    // ("Z" after a time without its fraction, or after a space, reads as the formats read it: below)
    if (utc && (body != 23 || text.at(10) != QLatin1Char('T')))
        return std::nullopt;
    const QDate date(number(0, 4), number(4, 2), number(6, 2));
    const QTime time(number(8, 2), number(10, 2), number(12, 2), body == 23 ? number(14, 3) : 0);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Moments leave here in local time, as those without a zone do, so that listQuery can take the
    // day from them.
    if (utc)
        return QDateTime(date, time, Qt::UTC).toLocalTime();
    const QDateTime local(date, time);
    if (!local.isValid() || local.date() != date || local.time() != time)
        return std::nullopt; // a time the local clock skips
    return local;
}

// The cheap hand reading goes first and the slower parsers take what it declines. A text without a
// zone is read as local time; an empty or unreadable one gives an invalid moment, which sameOrder
// refuses to match.
QDateTime momentOf(const QString &raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return {};
    if (const auto usual = usualMoment(text))
        return *usual;
    // The C locale keeps the reading independent of the language the system is set to.
    const QLocale c = QLocale::c();
    for (const char *f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                          "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime d = c.toDateTime(text, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    // With a zone ("Z", "+05:30"): the same moment in local time.
    const QDateTime d = QDateTime::fromString(text, Qt::ISODateWithMs);
    return d.isValid() ? d.toLocalTime() : QDateTime();
}

bool sameOrder(const Json &sent, const Json &record)
{
    if (!record.is_object())
        return false;
    // A "deletedAt" that is present but null still counts as a live order.
    if (const Json *gone = orderjson::find(record, "deletedAt"); gone && !gone->is_null())
        return false;
    // The total first: it tells most records apart without reading a moment.
    const auto sentTotal = numberOf(sent, "grandTotal"), recordTotal = numberOf(record, "grandTotal");
    // Totals are doubles, so they are compared within half a hundredth: 200.00 matches 199.999 but
    // not 199.99. A total missing on either side is no match, never a zero.
    if (!sentTotal || !recordTotal || std::abs(*sentTotal - *recordTotal) >= 0.005)
        return false;
    const QString sentDate = textOf(sent, "forDate"), recordDate = textOf(record, "forDate");
    const QDateTime a = momentOf(sentDate), b = momentOf(recordDate);
    if (!a.isValid() || !b.isValid())
        return false;
    // Sent 12:00:05.123 matches a record's "12:00:05", which lost its fraction, but not
    // "12:00:05.124". The choice hangs on the record's text, because the parsed moment no longer
    // tells ".000" from no fraction.
    if (hasFraction(recordDate) ? a != b : a.toSecsSinceEpoch() != b.toSecsSinceEpoch())
        return false;
    for (const char *key : {"customerType", "customerPhone", "customerName"})
        if (textOf(sent, key) != textOf(record, key))
            return false;
    // The lines, when the list carries them.
    const auto sentLines = linesOf(sent), recordLines = linesOf(record);
    // Optionals are compared here, so a record that carries lines never matches a sent body
    // without a list.
    if (recordLines && sentLines != recordLines)
        return false;
    return true;
}

Result find(const Json &sent, const Json &listData)
{
    Result r;
    auto look = [&](const Json &list) {
        if (!list.is_array())
            return;
        for (const Json &record : list)
            if (sameOrder(sent, record)) {
                // The first match is kept and the counting goes on, since a second one turns the
                // result into Undecided.
                if (++r.candidates == 1)
                    r.order = record;
            }
    };
    const Json *data = &listData;
    // Unwraps one more "data" only when it holds an object or a list; otherwise the outer object
    // is itself read as day to records.
    if (data->is_object())
        if (const Json *inner = orderjson::find(*data, "data"); inner && (inner->is_object() || inner->is_array()))
            data = inner;
    if (data->is_array())
        look(*data);
    else if (data->is_object())
        for (const auto &[day, list] : data->items())
            look(list);
    r.match = r.candidates == 1 ? Match::Found : r.candidates == 0 ? Match::NotFound : Match::Undecided;
    // The record is dropped unless it is the single match, so an undecided result cannot hand its
    // first candidate on as the order.
    if (r.match != Match::Found)
        r.order = nullptr;
    return r;
}

QVariantMap listQuery(const Json &sent, const QString &storeId)
{
    const QDateTime moment = momentOf(textOf(sent, "forDate"));
    // The day comes from the local moment: 20:00 "Z" on the 5th is the 6th on a clock at +05:30.
    // If "forDate" cannot be read, its first ten characters stand in for the day.
    const QString day = moment.isValid() ? moment.date().toString(Qt::ISODate) : textOf(sent, "forDate").left(10);
    QVariantMap q;
    q.insert(QStringLiteral("storeId"), storeId);
    q.insert(QStringLiteral("page"), 1);
    q.insert(QStringLiteral("pageSize"), kLookUpFirstPage);
    q.insert(QStringLiteral("startDate"), day);
    q.insert(QStringLiteral("endDate"), day);
    q.insert(QStringLiteral("includeOnline"), false);
    const QString type = textOf(sent, "customerType");
    // With no customer type the key is left out, so the query carries no empty filter.
    if (!type.isEmpty())
        q.insert(QStringLiteral("customerType"), type);
    return q;
}

// Neither "forDate" nor "deletedAt" is looked at, so this does not identify an order: the caller
// must pass the record of the order that was edited.
bool sameEdit(const Json &sent, const Json &record)
{
    if (!record.is_object())
        return false;
    const auto sentTotal = numberOf(sent, "grandTotal"), recordTotal = numberOf(record, "grandTotal");
    if (!sentTotal || !recordTotal || std::abs(*sentTotal - *recordTotal) >= 0.005)
        return false;
    for (const char *key : {"customerType", "customerPhone", "customerName", "remarks"})
        if (textOf(sent, key) != textOf(record, key))
            return false;
    const auto sentLines = linesOf(sent), recordLines = linesOf(record);
    // Both lists must be there: two absent ones would compare equal and confirm an edit whose
    // lines were never seen.
    return sentLines && recordLines && sentLines == recordLines;
}

bool sameKot(const Json &sent, const Json &record, const QDateTime &sentAt)
{
    if (!record.is_object())
        return false;
    if (const Json *gone = orderjson::find(record, "deletedAt"); gone && !gone->is_null())
        return false;
    const auto sentNo = numberOf(sent, "tableNo"), recordNo = numberOf(record, "tableNo");
    // Once the sent ticket has a table number, the record must have the same one and names are
    // ignored; names are compared only when the sent ticket has no number.
    if (sentNo ? (!recordNo || qint64(*sentNo) != qint64(*recordNo)) : textOf(sent, "tableName") != textOf(record, "tableName"))
        return false;
    if (textOf(sent, "remarks") != textOf(record, "remarks"))
        return false;
    auto items = [](const Json &kot) {
        Json list = kot.is_object() && kot.contains("kotItems") ? kot["kotItems"] : Json(nullptr);
        if (list.is_string())
            list = Json::parse(list.get<std::string>(), nullptr, false);
        // linesOf looks for its list under a key of an object, so the ticket's items are wrapped
        // as "items" to share the same comparison. Missing items stay null there and give no
        // lines, hence no match.
        Json wrapped = Json::object();
        wrapped["items"] = list;
        return linesOf(wrapped);
    };
    const auto sentLines = items(sent), recordLines = items(record);
    if (!sentLines || !recordLines || *sentLines != *recordLines)
        return false;
    const QDateTime made = momentOf(textOf(record, "createdAt"));
    // The difference is taken either way round, as the server's clock may be ahead or behind; a
    // moment unknown on either side is no match.
    return made.isValid() && sentAt.isValid() && std::abs(made.secsTo(sentAt)) <= 600;
}

std::optional<Page> readPage(const Json &sent, const Json &answer, int page, int pageSize)
{
    // Only an explicit false "status" is a refusal; an answer without that key is still read.
    if (!answer.is_object() || (answer.contains("status") && answer["status"] == false) || !answer.contains("data"))
        return std::nullopt;
    const Json &data = answer["data"];
    const Json *days = &data;
    if (data.is_object())
        if (const Json *inner = orderjson::find(data, "data"); inner && (inner->is_object() || inner->is_array()))
            days = inner;
    if (!days->is_object() && !days->is_array())
        return std::nullopt;
    Page out;
    int records = 0;
    bool dated = true; // every record's "createdAt" read, newest first
    QDateTime previous;
    auto look = [&](const Json &list) {
        if (!list.is_array())
            return false;
        for (const Json &record : list) {
            // Counted before any test, so entries that are no readable record still count towards
            // a full page.
            ++records;
            if (sameOrder(sent, record))
                out.matches << record;
            const QDateTime made = record.is_object() ? momentOf(textOf(record, "createdAt")) : QDateTime();
            // One unreadable or out-of-order "createdAt" spoils the whole page's dating; equal
            // times are allowed. The check runs across days too, so the days must also come newest
            // first.
            if (!made.isValid() || (previous.isValid() && made > previous))
                dated = false;
            if (made.isValid() && (!out.oldest.isValid() || made < out.oldest))
                out.oldest = made;
            previous = made;
        }
        return true;
    };
    if (days->is_array()) {
        look(*days);
    } else {
        for (const auto &[day, list] : days->items())
            if (!look(list))
                return std::nullopt; // a day that is no list: the page cannot be read
    }
    const Json *total = data.is_object() ? orderjson::find(data, "totalPages") : nullptr;
    // The paging figure sits on the outer "data", beside the list. Page 3 of 3 is the last;
    // without the figure, 100 records for a page size of 100 count as not last, and one more read
    // finds the end.
    if (total && total->is_number_integer())
        out.last = page >= total->get<qint64>();
    else
        out.last = records < pageSize;
    // Clearing the moment makes olderThanSend answer false, so the look-up reads on rather than
    // stopping on a date it cannot trust.
    if (!dated)
        out.oldest = QDateTime();
    return out;
}

namespace {

// The answer with each record cut to what readPage reads of it: the envelope's values, the page's figures
// and every list under "data" (or under "data"'s "data") as records. Raises the reader's errors.
class SlimPage
{
public:
    explicit SlimPage(const QByteArray &text) : r(text.constBegin(), text.constEnd()) {}

    Json answer()
    {
        r.skipBom();
        Json out = Json::object();
        if (r.peek() != '{') {
            r.readValue(out, 0);
            r.finish();
            return out;
        }
        if (!r.opensEmpty('{', '}'))
            do {
                std::string key;
                r.readString(key);
                r.expect(':');
                Json v;
                if (key == "data")
                    data(v, 1, true);
                else
                    r.readValue(v, 1);
                out[key] = std::move(v);
            } while (r.next('}'));
        r.finish();
        return out;
    }

private:
    json::detail::Reader r;

    // These methods descend by themselves, so they count depth against the reader's own limit; the
    // throw makes readPageText fall back to the whole reading.
    static void depthCheck(int depth)
    {
        if (depth >= json::detail::Reader::kMaxDepth)
            throw json::detail::Reader::TooDeep{};
    }

    // "data" and its "data": an object whose lists are records (an inner "data" object read the same way
    // once more), or a list of records.
    void data(Json &out, int depth, bool outer)
    {
        depthCheck(depth);
        const char c = r.peek();
        if (c == '[')
            return records(out, depth);
        if (c != '{')
            return r.readValue(out, depth);
        out = Json::object();
        if (r.opensEmpty('{', '}'))
            return;
        do {
            std::string key;
            r.readString(key);
            r.expect(':');
            Json v;
            // Only the outer call follows a nested "data", matching the single unwrapping in
            // readPage. Values that are no list, such as "totalPages", are kept as they stand.
            if (outer && key == "data")
                data(v, depth + 1, false);
            else if (r.peek() == '[')
                records(v, depth + 1);
            else
                r.readValue(v, depth + 1);
            out[key] = std::move(v);
        } while (r.next('}'));
    }

    void records(Json &out, int depth)
    {
        depthCheck(depth);
        out = Json::array();
        if (r.opensEmpty('[', ']'))
            return;
        do {
            Json record;
            // Entries that are no object are kept, so readPage counts and dates the page as it
            // would from the full answer.
            if (r.peek() == '{')
                this->record(record, depth + 1);
            else
                r.readValue(record, depth + 1);
            out.push_back(std::move(record));
        } while (r.next(']'));
    }

    // Must cover every record key that sameOrder and readPage read, besides the lines. A key newly
    // compared there but not added here would look absent, and a true match would be missed before
    // the whole reading is tried.
    static bool kept(const std::string &key)
    {
        static const char *const keys[] = {"id", "grandTotal", "forDate", "createdAt", "customerType",
                                           "customerPhone", "customerName", "deletedAt"};
        return std::any_of(std::begin(keys), std::end(keys), [&](const char *k) { return key == k; });
    }

    void record(Json &out, int depth)
    {
        depthCheck(depth);
        out = Json::object();
        if (r.opensEmpty('{', '}'))
            return;
        do {
            std::string key;
            r.readString(key);
            r.expect(':');
            if (key == "orderProducts" || key == "items") {
                Json v;
                if (r.peek() == '[')
                    lines(v, depth + 1);
                else
                    r.readValue(v, depth + 1);
                out[key] = std::move(v);
            } else if (kept(key)) {
                Json v;
                r.readValue(v, depth + 1);
                out[key] = std::move(v);
            } else {
                // (a key read before keeps its place and last value, as the whole reading keeps it)
                r.skipValue(depth + 1);
            }
        } while (r.next('}'));
    }

    void lines(Json &out, int depth)
    {
        depthCheck(depth);
        out = Json::array();
        if (r.opensEmpty('[', ']'))
            return;
        do {
            Json line;
            if (r.peek() == '{') {
                line = Json::object();
                if (!r.opensEmpty('{', '}'))
                    do {
                        std::string key;
                        r.readString(key);
                        r.expect(':');
                        // The three keys linesOf reads; this list must grow along with it.
                        if (key == "productId" || key == "variantId" || key == "quantity") {
                            Json v;
                            r.readValue(v, depth + 2);
                            line[key] = std::move(v);
                        } else {
                            r.skipValue(depth + 2);
                        }
                    } while (r.next('}'));
            } else {
                // A line that is no object is kept too, so that linesOf still sees it and refuses
                // the match.
                r.readValue(line, depth + 1);
            }
            out.push_back(std::move(line));
        } while (r.next(']'));
    }
};

} // namespace

std::optional<Page> readPageText(const Json &sent, const QByteArray &text, int page, int pageSize)
{
    std::optional<Json> slim;
    try {
        slim = SlimPage(text).answer();
    } catch (...) {
        // Read whole below (text that is no JSON object, nesting past the reader's depth).
    }
    if (slim) {
        std::optional<Page> read = readPage(sent, *slim, page, pageSize);
        // Without a match the slim reading is enough, and that is the usual page. A match is read
        // again in full because its slim record lacks most of the order's keys.
        if (!read || read->matches.isEmpty())
            return read;
    }
    Json whole = json::parse(text);
    if (whole.is_discarded()) {
        std::optional<Json> decoded = decodeResponseText(QString::fromUtf8(text));
        if (!decoded)
            return std::nullopt;
        whole = std::move(*decoded);
    }
    return readPage(sent, whole, page, pageSize);
}

Read nextRead(qint64 covered)
{
    if (covered <= 0)
        return {};
    // Taking the size equal to what is covered makes the pages line up without gap or overlap.
    // Covered 0 gives page 1 of 100, 100 gives page 2 of 100, 200 page 2 of 200, 800 page 2 of
    // 800, and 1600, at the cap, page 3 of 800. A count that is no multiple of the size would read
    // some bills twice.
    const int size = int(std::min<qint64>(covered, kLookUpLargestPage));
    return {int(covered / size) + 1, size};
}

qint64 slackFrom(const QByteArray &dateHeader, const QDateTime &answeredAt)
{
    // "Sun, 06 Nov 1994 08:49:37 GMT", the one form a server sends.
    static const QRegularExpression form(
        QStringLiteral(R"(^[A-Z][a-z]{2}, (\d{2}) ([A-Z][a-z]{2}) (\d{4}) (\d{2}):(\d{2}):(\d{2}) GMT$)"));
    static const QStringList months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(dateHeader).trimmed());
    // An unknown month name gives index -1 and so month 0, as does a text that does not fit; the
    // date is then invalid and the default slack is returned.
    const int month = m.hasMatch() ? int(months.indexOf(m.captured(2))) + 1 : 0;
    const QDateTime server(QDate(m.captured(3).toInt(), month, m.captured(1).toInt()),
                           QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()),
                           QTimeZone::utc());
    if (!m.hasMatch() || !server.isValid() || !answeredAt.isValid())
        return kServerClockSlackSecs;
    // The server read its clock at or before the answer came and wrote it without its fraction: this clock
    // minus that is the most the server's is behind.
    const qint64 behindMs = server.msecsTo(answeredAt);
    // Rounds towards the larger slack on both sides. An answer stamped 10:00:00 that came at
    // 10:00:02.300 gives 3 + 60 = 63 seconds; a server 4.5 seconds ahead gives -4 + 60 = 56. One
    // more than a minute ahead gives a negative slack, as its orders carry times later than this
    // clock's.
    return (behindMs > 0 ? (behindMs + 999) / 1000 : behindMs / 1000) + kClockStepSecs;
}

bool olderThanSend(const Page &page, const QDateTime &sentAt, qint64 slackSecs)
{
    // Strictly more than the slack: with 300, a page whose oldest order is 300 seconds before the
    // send is not yet the end, and one at 301 is. An unknown moment on either side keeps the
    // look-up reading.
    return sentAt.isValid() && page.oldest.isValid() && page.oldest.secsTo(sentAt) > slackSecs;
}

} // namespace orderreconcile
