/*
 * Sends a create and, when its reply is lost or unreadable, looks the record up in the server's
 * list instead of posting again. sendBy runs the sequence: settle an older doubt, note the keys
 * the server already holds, keep the new doubt, post, then judge the answer. send builds its
 * callbacks from the create's table row, and sendAsReply turns the result back into an ordinary
 * reply or exception. The doubts, one per store and kind, live in a process-wide map that is
 * backed by the store file while one is open, so held, keep and forget must stay in step.
 */
#include "db/CreateOnce.h"

#include "core/NumberText.h"
#include "db/CreateTable.h"
#include "db/DatabaseService.h"
#include "db/daos/InDoubtDao.h"
#include "i18n/LocalString.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"

#include <QDebug>
#include <QHash>
#include <QUrl>
#include <cmath>
#include <stdexcept>

namespace createonce {

namespace {

QString text(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

const createtable::Row &rowOf(std::string_view op)
{
    // A create without a usable row is a programming error, so it throws here, which in send is
    // before anything has gone out.
    const createtable::Row *row = createtable::find(op);
    if (!row || row->state != createtable::State::LookedUp || !row->listRoute || !row->kind)
        throw std::logic_error("createonce: the create has no look-up row");
    return *row;
}

// The store the create names (its body's storeId or store_id), else the selected one.
QString storeOf(const Json &body);

// A field's value ("a.b" reads b inside a), none when absent.
const Json *fieldOf(const Json &obj, const QString &name)
{
    const Json *at = &obj;
    for (const QString &part : name.split(QLatin1Char('.'))) {
        if (!at->is_object())
            return nullptr;
        const auto it = at->find(part.toStdString());
        if (it == at->end())
            return nullptr;
        at = &*it;
    }
    return at;
}

// A field's value as text ("" for none): numbers and texts alike, trimmed.
QString fieldText(const Json &obj, const QString &name)
{
    // Numbers become their JSON text, so an id sent as 12 and one listed as "12" compare equal. 10
    // and 10.0 still differ as text, which is why same() compares numbers separately.
    const Json *at = fieldOf(obj, name);
    if (!at || at->is_null())
        return {};
    if (at->is_string())
        return QString::fromStdString(at->get<std::string>()).trimmed();
    return QString::fromStdString(at->dump()).trimmed();
}

// This process's doubts by store and kind (the store file's row, or the only copy while no store file is
// open): another store's doubt is never looked up in this one.
QHash<QString, InDoubtCreate> &doubts()
{
    static QHash<QString, InDoubtCreate> all;
    return all;
}
// Store "5" and kind "order" share the slot "5|order", so a slot holds one doubt at most.
QString slotOf(const QString &store, const QString &kind) { return store + QLatin1Char('|') + kind; }

QString storeOf(const Json &body)
{
    for (const char *key : {"storeId", "store_id"})
        if (const QString id = fieldText(body, QString::fromLatin1(key)); !id.isEmpty())
            return id;
    return SessionManager().getSelectedStoreId().value_or(QString());
}

// Memory is asked first, then the store file. A row read from the file is copied into memory with
// its id, which forget needs to delete it later.
std::optional<InDoubtCreate> held(const QString &store, const QString &kind)
{
    if (const auto it = doubts().constFind(slotOf(store, kind)); it != doubts().constEnd())
        return *it;
    try {
        if (DatabaseService::isDatabaseInitialized())
            for (const InDoubtCreate &row : InDoubtDao(DatabaseService::database()).ofKind(kind)) {
                // The file is searched by kind alone, so the store written into extra by sendBy
                // decides whether the row belongs here.
                if (!row.extra.is_object() || QString::fromStdString(row.extra.value("store", std::string())) != store)
                    continue;
                doubts().insert(slotOf(store, kind), row);
                return row;
            }
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ The" << kind << "in doubt could not be read from the store file:" << e.what();
    }
    return std::nullopt;
}

void forget(const QString &store, const QString &kind)
{
    // take() gives a default entry when the slot is empty. Without an id the doubt was never
    // written to the file, so there is no row to remove. A row that is in the file but not yet in
    // memory is not seen here, so held must run first.
    const InDoubtCreate d = doubts().take(slotOf(store, kind));
    if (!d.id)
        return;
    try {
        InDoubtDao(DatabaseService::database()).remove(d.id);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ The" << kind << "doubt could not be cleared:" << e.what();
    }
}

// Replaces whatever doubt the slot had. When the file is closed or the write fails, the doubt has
// no id and lives in memory for this process alone.
void keep(const QString &store, const QString &kind, const Json &body, const Json &extra)
{
    forget(store, kind);
    InDoubtCreate d;
    d.kind = kind;
    d.body = body;
    d.extra = extra;
    try {
        if (DatabaseService::isDatabaseInitialized())
            d.id = InDoubtDao(DatabaseService::database()).put(kind, body, extra);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ The" << kind << "being sent could not be kept in the store file:" << e.what();
    }
    doubts().insert(slotOf(store, kind), d);
}

// Reads back the keys sendBy stored under "knownKeys". Anything that is not a list of texts adds
// nothing to the set.
QSet<QString> knownOf(const Json &extra)
{
    QSet<QString> out;
    if (extra.is_object() && extra.contains("knownKeys") && extra["knownKeys"].is_array())
        for (const Json &k : extra["knownKeys"])
            if (k.is_string())
                out.insert(QString::fromStdString(k.get<std::string>()));
    return out;
}

// Every record of the list (every page of a paged one), none when any page could not be read.
QCoro::Task<std::optional<std::vector<Json>>> readList(ListCall call, const char *rowsKey)
{
    std::vector<Json> out;
    int pageSize = 0; // a bare paged list's page size (its query's pageSize)
    for (const auto &[k, v] : call.query)
        if (k == QLatin1String("pageSize"))
            pageSize = v.toInt();
    // The count starts at one page and grows only as replies show there are more, so a list
    // without a "page" field in its query is read once.
    for (int page = 1, pages = 1; page <= pages && page <= 500; ++page) {
        QVariantMap query;
        bool paged = false;
        for (const auto &[k, v] : call.query) {
            paged = paged || k == QLatin1String("page");
            // The page number in the call's query is replaced by the loop's own, and the other
            // fields go out unchanged on each page.
            query.insert(k, k == QLatin1String("page") ? QString::number(page) : v);
        }
        BaseService service;
        Json data;
        try {
            // A list read by POST carries the same fields in its body, all as text.
            Json fields = Json::object();
            for (auto it = query.cbegin(); it != query.cend(); ++it)
                fields[it.key().toStdString()] = it.value().toString().toStdString();
            HttpResponse reply;
            if (call.post)
                reply = co_await service.postData(fields, call.route, true);
            else
                reply = co_await service.getData(call.route, true, query);
            const BaseResponse r = BaseResponse::fromJson(reply.body());
            if (!r.ok())
                co_return std::nullopt;
            data = r.data;
        } catch (const std::exception &e) {
            qInfo().noquote() << "Look-up of" << call.route << "not read:" << e.what();
            co_return std::nullopt;
        }
        auto rows = recordsOf(data, rowsKey);
        if (!rows)
            co_return std::nullopt;
        out.insert(out.end(), rows->begin(), rows->end());
        if (paged && data.is_object() && data.contains("totalPages") && data["totalPages"].is_number_integer())
            pages = data["totalPages"].get<int>();
        else if (paged && data.is_array() && pageSize > 0 && int(rows->size()) >= pageSize)
            pages = page + 1; // a bare page: the next one until a page is not full
    }
    if (pageSize > 0) {
        // A bare list that moved between its pages repeats a record: not a list that can be trusted.
        QSet<QString> seen;
        for (const Json &r : out) {
            const QString k = QString::fromStdString(r.dump());
            if (seen.contains(k))
                co_return std::nullopt;
            seen.insert(k);
        }
    }
    co_return out;
}

// The reply's data holds the record under the row's replyKey, or is the record itself (it names its id).
bool carriesRecord(const createtable::Row &row, const BaseResponse &r)
{
    if (!r.ok() || !r.data.is_object())
        return false;
    // An ok reply is not enough, since the record has to be there to be handed on. Without a
    // replyKey the idKey is simply tried twice.
    for (const char *key : {row.replyKey ? row.replyKey : row.idKey, row.idKey})
        if (r.data.contains(key) && !r.data[key].is_null())
            return true;
    return false;
}

} // namespace

ListCall listCallOf(std::string_view op, const Json &body, const QString &storeId)
{
    const createtable::Row &row = rowOf(op);
    ListCall call;
    call.post = row.listByPost;
    call.route = QString::fromLatin1(row.listRoute);
    // Fills each {field} of the route from the body: "/tables/{table.id}/orders" with table.id 7
    // becomes "/tables/7/orders". Percent-encoding keeps a value such as "A/1" one path segment,
    // "A%2F1".
    for (qsizetype at = call.route.indexOf(QLatin1Char('{')); at >= 0; at = call.route.indexOf(QLatin1Char('{'), at + 1)) {
        const qsizetype end = call.route.indexOf(QLatin1Char('}'), at);
        if (end < 0)
            break;
        call.route.replace(at, end - at + 1, QString::fromUtf8(QUrl::toPercentEncoding(fieldText(body, call.route.mid(at + 1, end - at - 1)))));
    }
    const QString q = QString::fromLatin1(row.listQuery ? row.listQuery : "");
    // "open=1&storeId={store}" with store 5 gives the pairs open=1 and storeId=5. An item without
    // "=" becomes a key with an empty value.
    for (const QString &item : q.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString key = item.left(eq);
        QString value = eq < 0 ? QString() : item.mid(eq + 1);
        // {store} is tested before the general form, which would otherwise look for a body field
        // named "store".
        if (value == QLatin1String("{store}"))
            value = storeId;
        else if (value.startsWith(QLatin1Char('{')) && value.endsWith(QLatin1Char('}')))
            value = fieldText(body, value.mid(1, value.size() - 2));
        call.query.emplace_back(key, value);
    }
    return call;
}

// No value means the reply did not have the expected shape, while an empty list is a real answer:
// the server holds none. Callers depend on the difference. The key "." takes the data itself as
// the one record, and no key takes the data as the list.
std::optional<std::vector<Json>> recordsOf(const Json &data, const char *rowsKey)
{
    if (rowsKey && std::string_view(rowsKey) == ".")
        return data.is_object() ? std::optional<std::vector<Json>>(std::vector<Json>{data}) : std::nullopt;
    const std::string_view key = rowsKey ? rowsKey : "";
    // With "days.*", {"days": {"mon": [a], "tue": [b, c]}} gives a, b and c. One group that is not
    // a list fails the whole reading.
    if (key.size() > 2 && key.substr(key.size() - 2) == ".*") {
        // Lists grouped under an object's keys (a day's orders under the day): every group's records.
        const std::string group(key.substr(0, key.size() - 2));
        if (!data.is_object() || !data.contains(group) || !data.at(group).is_object())
            return std::nullopt;
        std::vector<Json> out;
        for (const Json &list : data.at(group)) {
            if (!list.is_array())
                return std::nullopt;
            out.insert(out.end(), list.begin(), list.end());
        }
        return out;
    }
    const Json *rows = &data;
    if (rowsKey && *rowsKey)
        rows = data.is_object() && data.contains(rowsKey) ? &data.at(rowsKey) : nullptr;
    if (!rows || !rows->is_array())
        return std::nullopt;
    return std::vector<Json>(rows->begin(), rows->end());
}

bool same(std::string_view op, const Json &body, const Json &record)
{
    const createtable::Row &row = rowOf(op);
    // A deleted record cannot stand for the create, even when its fields agree.
    if (!record.is_object() || (record.contains("deletedAt") && !record["deletedAt"].is_null()))
        return false;
    // Each entry is "name" for both sides, "sent=kept" when the record names the field
    // differently, or "sent^=kept" when the kept text only has to begin with the sent one. With
    // "code^=number", a sent "A" matches a kept "A-17".
    for (const QString &pair : QString::fromLatin1(row.sameFields).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const bool begins = eq > 0 && pair.at(eq - 1) == QLatin1Char('^');
        const QString sent = (eq < 0 ? pair : pair.left(begins ? eq - 1 : eq)).trimmed();
        const QString kept = (eq < 0 ? pair : pair.mid(eq + 1)).trimmed();
        const Json *a = fieldOf(body, sent), *b = fieldOf(record, kept);
        if (!a || a->is_null())
            continue; // left to the server (a table's next number)
        if (begins) { // the server numbers the record after the text sent (a serial number's prefix)
            if (!fieldText(record, kept).startsWith(fieldText(body, sent), Qt::CaseInsensitive))
                return false;
            continue;
        }
        // One side must be a real JSON number. Two texts such as "007" and "7" stay texts and
        // differ, as codes should.
        if (const std::optional<double> x = json::numberOf(a), y = json::numberOf(b); x && y && (a->is_number() || b->is_number())) {
            // 10, 10.0 and "10.00" are one amount
            if (std::abs(*x - *y) > 1e-9)
                return false;
            continue;
        }
        // A field missing from the record reads as empty text, so it matches an empty value sent
        // and nothing else.
        if (fieldText(body, sent).compare(fieldText(record, kept), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

QString keyOf(std::string_view op, const Json &record) { return fieldText(record, QString::fromLatin1(rowOf(op).idKey)); }

// The road supplies what differs between creates: how to list, key, compare and recognise a
// record. Road and body are taken by value because they are still needed after each suspension.
QCoro::Task<Result> sendBy(Road road, Json body, std::function<QCoro::Task<BaseResponse>()> post)
{
    auto foundIn = [&road](const std::vector<Json> &rows, const Json &sent, const QSet<QString> &known) -> std::optional<Json> {
        // Takes the first record that matches and whose key was not there before the send.
        for (const Json &r : rows)
            if (!known.contains(road.key(r)) && road.same(sent, r))
                return r;
        return std::nullopt;
    };
    bool earlierNotMade = false;
    // An older doubt of the same store and kind is settled before anything new is sent, because
    // keep would overwrite it.
    if (const std::optional<InDoubtCreate> doubt = held(road.store, road.kind)) {
        const auto rows = co_await road.list(doubt->body, doubt->extra);
        // The older create still cannot be checked, so its doubt stays and nothing is posted.
        if (!rows)
            co_return Result{};
        const std::optional<Json> found = foundIn(*rows, doubt->body, knownOf(doubt->extra));
        // Once the list has been read the doubt is settled either way: the record is there or it
        // was not made.
        forget(road.store, road.kind);
        earlierNotMade = !found;
        if (found)
            qInfo().noquote() << "The" << road.kind << "whose reply was lost is on the server";
        // When the record found also answers the present request, it is returned and post is not
        // called. A different request goes on to its own send.
        if (found && (road.again ? road.again(doubt->body, body, *found) : doubt->body == body)) {
            Result out{Outcome::Found};
            out.record = *found;
            out.earlier = true;
            co_return out;
        }
    }
    // The records the server holds before the send are never taken for this one.
    const auto before = co_await road.list(body, road.kept);
    if (!before && !road.sendUnlisted)
        co_return Result{Outcome::NotSent, {}, Json(), false, earlierNotMade}; // a send that could not be checked after is not made
    Json known = Json::array();
    QSet<QString> knownSet;
    for (const Json &r : before.value_or(std::vector<Json>{})) {
        knownSet.insert(road.key(r));
        known.push_back(road.key(r).toStdString());
    }
    Json extra = road.kept.is_object() ? road.kept : Json::object();
    extra["knownKeys"] = known;
    extra["store"] = road.store.toStdString();
    // Kept before the post, so that if the process ends while waiting, a doubt written to the
    // store file is found by the next send of this kind.
    keep(road.store, road.kind, body, extra);
    Result out;
    bool unsure = false;
    bool neverSent = false;
    try {
        out.answer = co_await post();
        neverSent = !out.answer.ok() && out.answer.neverSent;
    } catch (const HttpError &e) {
        // An HttpError that knows the request never left is a plain failure. Any other leaves open
        // whether the server acted on it.
        neverSent = e.failure().neverSent;
        unsure = !neverSent;
        qWarning().noquote() << "The" << road.kind << (neverSent ? "was not sent:" : "reply could not be read:") << e.what();
    } catch (const std::exception &e) {
        qWarning().noquote() << "The" << road.kind << "reply could not be read:" << e.what();
        unsure = true;
    }
    if (neverSent) {
        // No connection was made: the server holds nothing of it, so nothing is in doubt.
        forget(road.store, road.kind);
        out.outcome = Outcome::NotSent;
        out.earlierNotMade = earlierNotMade;
        co_return out;
    }
    // An ok reply that road.made does not accept falls through to the look-up below, since the
    // record may exist all the same.
    if (!unsure && road.made(out.answer)) {
        forget(road.store, road.kind);
        out.outcome = Outcome::Made;
        out.record = out.answer.data;
        out.earlierNotMade = earlierNotMade;
        co_return out;
    }
    const auto status = out.answer.httpStatus;
    // A 4xx is the server's decision not to create, so 422 ends here as Refused while 503 goes on
    // to the look-up.
    if (!unsure && !out.answer.ok() && status && *status >= 400 && *status < 500) {
        forget(road.store, road.kind);
        out.outcome = Outcome::Refused;
        out.earlierNotMade = earlierNotMade;
        co_return out;
    }
    // No answer, a 5xx or a 2xx without a readable record: the server may hold it.
    const auto rows = co_await road.list(body, road.kept);
    // The doubt is deliberately left in place here, so the next send of this kind for this store
    // begins by checking it.
    if (!rows) {
        out.outcome = Outcome::Unchecked;
        out.earlierNotMade = earlierNotMade;
        co_return out;
    }
    // Cleared only now that the list has been read. Before that, the doubt was the one trace of a
    // create that may have succeeded.
    forget(road.store, road.kind);
    if (const std::optional<Json> found = foundIn(*rows, body, knownSet)) {
        out.outcome = Outcome::Found;
        out.record = *found;
        out.earlierNotMade = earlierNotMade;
        co_return out;
    }
    out.outcome = Outcome::NotMade;
    out.earlierNotMade = earlierNotMade;
    co_return out;
}

QCoro::Task<Result> send(const char *opText, Json body, std::function<QCoro::Task<BaseResponse>()> post)
{
    // Copied so that the callbacks own their text and do not depend on the caller's pointer across
    // suspensions.
    const std::string op(opText);
    const createtable::Row &row = rowOf(op);
    Road road;
    road.store = storeOf(body);
    road.kind = QString::fromLatin1(row.kind);
    // The list is built from the body passed in, not from the current one, because sendBy also
    // uses it to look up an older doubt's body.
    road.list = [op, store = road.store, rowsKey = row.rowsKey](Json sent, Json) {
        return readList(listCallOf(op, sent, store), rowsKey);
    };
    road.key = [op](const Json &r) { return keyOf(op, r); };
    road.same = [op](const Json &sent, const Json &r) { return same(op, sent, r); };
    road.made = [&row](const BaseResponse &r) { return carriesRecord(row, r); };
    // Compares the new body with the record found rather than with the old body, so a retry that
    // differs only in fields outside sameFields still counts as the same create.
    road.again = [op](const Json &, const Json &sent, const Json &found) { return same(op, sent, found); };
    co_return co_await sendBy(std::move(road), std::move(body), std::move(post));
}

namespace {
QString ownText(std::string_view op, const Result &r, const char *madeKey);
}

QString windowText(std::string_view op, const Result &r, const char *madeKey)
{
    // The note about an earlier create that was not made goes in front, as it concerns another
    // request than the outcome that follows.
    const QString own = ownText(op, r, madeKey);
    return r.earlierNotMade ? text("create_earlier_not_made") + QLatin1Char(' ') + own : own;
}

namespace {
QString ownText(std::string_view op, const Result &r, const char *madeKey)
{
    switch (r.outcome) {
    case Outcome::Made:
        return text(madeKey);
    case Outcome::Found:
        return text(r.earlier ? "create_found_earlier" : "create_found");
    case Outcome::Refused: {
        const QString m = r.answer.message.value_or(QString());
        return m.isEmpty() ? text("some_wrong") : m;
    }
    case Outcome::NotMade: {
        // Nothing on the server: the refusal's own words when the reply gave some.
        const QString m = r.answer.message.value_or(QString()).trimmed();
        return m.isEmpty() ? text("create_not_made") : m;
    }
    case Outcome::NotSent:
        return text("create_not_sent");
    case Outcome::Unchecked:
        break;
    }
    // Reached for Unchecked. find is used instead of rowOf, so a create without a row gets the
    // general text rather than an exception.
    const createtable::Row *row = createtable::find(op);
    return text(row && row->windowSays ? row->windowSays : "create_unchecked");
}
} // namespace

// For callers that only know replies and HttpError: each outcome is mapped back to one of the two.
QCoro::Task<BaseResponse> sendAsReply(const char *opText, Json body, std::function<QCoro::Task<BaseResponse>()> post)
{
    const std::string op(opText);
    const Result once = co_await send(op.c_str(), std::move(body), std::move(post));
    // Raised as a connection failure, so the caller's usual handling of an unreachable server
    // applies.
    if (once.outcome == Outcome::NotSent) {
        RequestFailure failure;
        failure.kind = RequestFailure::Kind::Connection;
        failure.description = QStringLiteral("The server did not answer");
        throw HttpError(failure);
    }
    // The server's own reply is passed on, with its message extended when an earlier create turned
    // out not to be made.
    if (once.outcome == Outcome::Made || once.outcome == Outcome::Refused) {
        BaseResponse answer = once.answer;
        if (once.earlierNotMade)
            answer.message = text("create_earlier_not_made") + QLatin1Char(' ') + answer.message.value_or(QString());
        co_return answer;
    }
    BaseResponse r;
    r.status = once.saved();
    // The remaining outcomes have no reply that can be used as it stands, so one is built from the
    // look-up. The empty key is not read, because Made has already returned above.
    r.message = windowText(op, once, "");
    r.data = once.saved() ? once.record : Json();
    co_return r;
}

// Clears the memory copies only. Doubts in the store file remain, and held reads them again when
// next asked.
void forgetMemory() { doubts().clear(); }

} // namespace createonce
