// A milk create sent exactly once: kept in the store file's creates_in_doubt from the send until its reply
// or a look-up in the list it joins decides it; a doubt left earlier is looked up before anything is sent.
#include "milk/MilkMasterController.h"

#include "db/DatabaseService.h"
#include "db/daos/InDoubtDao.h"
#include "i18n/LocalString.h"
#include "milk/MilkDistributionRepo.h"
#include "milk/UserAccess.h"

#include <QDebug>
#include <QHash>
#include <QSet>
#include <cmath>

namespace {

QString onceText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

// The doubts of this process by store and kind (the store file's row, or the only copy while no store file
// is open): another store's doubt is never looked up, nor its row cleared, in this one.
QHash<QString, InDoubtCreate> &onceDoubtsOfAll()
{
    static QHash<QString, InDoubtCreate> doubts;
    return doubts;
}
// The store selected at the moment of the call is part of the key: kind "crate" in store S1 is
// kept under "S1|crate".
QString onceSlot(const QString &kind) { return milk::selectedStoreId() + QLatin1Char('|') + kind; }

// The copy in memory is asked first; the store file matters after a restart, when the map is
// empty. The first row read is put in the map, so onceForget later has its id to delete.
std::optional<InDoubtCreate> onceHeld(const QString &kind)
{
    if (const auto it = onceDoubtsOfAll().constFind(onceSlot(kind)); it != onceDoubtsOfAll().constEnd())
        return *it;
    try {
        if (DatabaseService::isDatabaseInitialized())
            for (const InDoubtCreate &row : InDoubtDao(DatabaseService::database()).ofKind(kind)) {
                onceDoubtsOfAll().insert(onceSlot(kind), row);
                return row;
            }
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ The" << kind << "in doubt could not be read from the store file:" << e.what();
    }
    return std::nullopt;
}

// Drops the copy in memory first, then the row. An entry without an id never reached the store
// file, or was never there, so nothing is left to delete. If the delete fails, the row stays and
// onceHeld can read it again.
void onceForget(const QString &kind)
{
    const InDoubtCreate d = onceDoubtsOfAll().take(onceSlot(kind));
    if (!d.id)
        return;
    try {
        InDoubtDao(DatabaseService::database()).remove(d.id);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ The" << kind << "doubt could not be cleared:" << e.what();
    }
}

// Forgets any older doubt first, so a store and kind have one at most. The copy in memory is made
// even when the file cannot be written, which still covers a repeat within this process.
void onceKeep(const QString &kind, const Json &sent, const Json &extra)
{
    onceForget(kind);
    InDoubtCreate d;
    d.kind = kind;
    d.body = sent;
    d.extra = extra;
    try {
        if (DatabaseService::isDatabaseInitialized())
            d.id = InDoubtDao(DatabaseService::database()).put(kind, sent, extra);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ The" << kind << "being sent could not be kept in the store file:" << e.what();
    }
    onceDoubtsOfAll().insert(onceSlot(kind), d);
}

// Anything but an array of strings is passed over, so a damaged entry gives fewer known keys
// rather than an exception.
QSet<QString> onceKnown(const Json &extra)
{
    QSet<QString> out;
    if (extra.is_object() && extra.contains("knownKeys") && extra["knownKeys"].is_array())
        for (const Json &k : extra["knownKeys"])
            if (k.is_string())
                out.insert(QString::fromStdString(k.get<std::string>()));
    return out;
}

// The records of one answer of the look-up's list, none when they cannot be read.
std::optional<std::vector<Json>> onceRows(const MilkMasterController::OnceLookUp &lookUp, const Json &data)
{
    // None and an empty list differ: none means the answer cannot be judged, an empty list proves
    // that the record is not there.
    if (data.is_null())
        return std::nullopt;
    if (lookUp.rowsOf)
        return lookUp.rowsOf(data);
    // Without a rows key the data itself must be the array; with one, the array is taken from that
    // member of the object.
    const Json *rows = &data;
    const std::string rowsKey = lookUp.rowsKey;
    if (!rowsKey.empty())
        rows = data.is_object() && data.contains(rowsKey) ? &data.at(rowsKey) : nullptr;
    if (!rows || !rows->is_array())
        return std::nullopt;
    return std::vector<Json>(rows->begin(), rows->end());
}

// The list's records (every page of a paged list), none when a page could not be read.
QCoro::Task<std::optional<std::vector<Json>>> onceList(std::shared_ptr<MilkDistributionRepo> repo,
                                                       MilkMasterController::OnceLookUp lookUp, Json query)
{
    constexpr int kMostPages = 25;
    std::vector<Json> out;
    // Paging is asked for by the presence of "page" in the query; its value is overwritten,
    // starting at 1.
    const bool paged = query.is_object() && query.contains("page");
    try {
        for (int page = 1; page <= kMostPages; ++page) {
            if (paged)
                query["page"] = page;
            const BaseResponse a = co_await repo->call(lookUp.listOp, query);
            if (!a.ok())
                co_return std::nullopt;
            const auto rows = onceRows(lookUp, a.data);
            if (!rows)
                co_return std::nullopt;
            out.insert(out.end(), rows->begin(), rows->end());
            // With totalPages 3, pages 1 and 2 go on and page 3 returns all rows. An unpaged
            // query, or an answer without a whole number there, ends after the first read.
            const Json *pages = a.data.is_object() && a.data.contains("totalPages") ? &a.data.at("totalPages") : nullptr;
            if (!paged || !pages || !pages->is_number_integer() || pages->get<qint64>() <= page)
                co_return out;
        }
    } catch (const std::exception &e) {
        qInfo().noquote() << "Look-up of" << lookUp.listOp << "not read:" << e.what();
        co_return std::nullopt;
    }
    // A list of 26 pages ends here after 25 reads: a partial list could not prove that a record is
    // missing, so it counts as unread.
    qInfo().noquote() << "Look-up of" << lookUp.listOp << "has more than" << kMostPages << "pages";
    co_return std::nullopt;
}

} // namespace

bool MilkMasterController::sameField(const Json &a, const Json &b, const char *key)
{
    const auto x = json::lenient::toOptDouble(a, key), y = json::lenient::toOptDouble(b, key);
    if (x && y)
        return std::abs(*x - *y) < 1e-9;
    return json::lenient::toString(a, key).trimmed() == json::lenient::toString(b, key).trimmed();
}

// Builds the usual look-up, for records identified by "id". The field names are kept as bare
// pointers, so they must outlive the look-up, as string literals do.
MilkMasterController::OnceLookUp MilkMasterController::lookUpBy(const char *kind, QString listOp, const char *rowsKey,
                                                                std::vector<const char *> fields)
{
    OnceLookUp lookUp;
    lookUp.kind = kind;
    lookUp.listOp = std::move(listOp);
    lookUp.rowsKey = rowsKey;
    lookUp.key = [](const Json &r) { return r.is_object() ? json::textForm(r.value("id", Json())) : QString(); };
    // A field that is absent or null in the sent body is not compared, since the server may fill
    // it in itself; the fewer fields sent, the looser the match.
    lookUp.same = [fields = std::move(fields)](const Json &sent, const Json &r) {
        if (!r.is_object())
            return false;
        for (const char *k : fields)
            if (sent.contains(k) && !sent[k].is_null() && !sameField(sent, r, k))
                return false;
        return true;
    };
    // Success alone is not enough: without an id in the reply, sendOnce goes to the list to
    // decide.
    lookUp.made = [](const BaseResponse &r) { return r.ok() && r.data.is_object() && !r.data.value("id", Json()).is_null(); };
    return lookUp;
}

// Only a record found from an earlier doubt gets its own text; one found right after its own send
// reads like a normal save.
QString MilkMasterController::OnceResult::savedText(const QString &made) const
{
    return earlier ? onceText("mst_create_found") : made;
}

// Settles an older doubt, notes the records already listed, keeps the new doubt, sends, and then
// decides by the reply or by the list. The doubt is forgotten only once decided; an unreadable
// list leaves it for the next call.
QCoro::Task<MilkMasterController::OnceResult> MilkMasterController::sendOnce(OnceLookUp lookUp, QString op, Json args, Json sent,
                                                                              Json listArgs)
{
    QPointer<MilkMasterController> self(this);
    const QString kind = QString::fromLatin1(lookUp.kind);
    // The coroutine holds its own share of the repository, as the controller may be destroyed
    // during a wait; for the same reason self is tested after each one before a member is touched.
    auto repo = m_repo;
    auto foundIn = [&lookUp](const std::vector<Json> &rows, const Json &body, const QSet<QString> &known) {
        for (const Json &r : rows)
            if (!known.contains(lookUp.key(r)) && lookUp.same(body, r))
                return true;
        return false;
    };
    // Tells the user that the outcome is unknown and leaves the doubt in place, so the next create
    // of this kind begins with its look-up.
    auto unchecked = [this](OnceResult r) {
        setErrorMessage(onceText("mst_create_unchecked"));
        toast(errorMessage());
        return r;
    };

    const std::optional<InDoubtCreate> doubt = onceHeld(kind);
    if (doubt) {
        // The look-up repeats the list query stored with the doubt, not the present one, which may
        // cover another range or filter.
        const Json heldArgs = doubt->extra.is_object() ? doubt->extra.value("listArgs", Json::object()) : Json::object();
        const auto rows = co_await onceList(repo, lookUp, heldArgs);
        if (!self)
            co_return OnceResult{};
        if (!rows)
            co_return unchecked(OnceResult{});
        const bool found = foundIn(*rows, doubt->body, onceKnown(doubt->extra));
        // The list was read in full, so the doubt is decided either way: found means saved, not
        // found means it never was.
        onceForget(kind);
        if (found) {
            qInfo().noquote() << "The" << kind << "whose reply was lost is on the server";
            // The same body again is the user repeating a save that had worked, so nothing is
            // sent. A different body, say quantity 12 after 10, is a new record and goes on to the
            // send.
            if (doubt->body == sent) {
                OnceResult out{Once::Found, {}};
                out.earlier = true;
                co_return out;
            }
        }
    }
    // The records the server holds before the send are never taken for this one.
    const auto before = co_await onceList(repo, lookUp, listArgs);
    if (!self)
        co_return OnceResult{};
    Json known = Json::array();
    QSet<QString> knownSet;
    if (before)
        for (const Json &r : *before) {
            const QString k = lookUp.key(r);
            knownSet.insert(k);
            known.push_back(k.toStdString());
        }
    // Kept before the send, so that a process ending in the middle still leaves the body, the
    // known keys and the query needed to look it up later.
    onceKeep(kind, sent, Json{{"knownKeys", known}, {"listArgs", listArgs}});
    OnceResult out;
    bool unsure = false;
    try {
        out.answer = co_await repo->call(op, args);
    } catch (const std::exception &e) {
        // A throw does not show that the request failed to arrive, so it is treated like a missing
        // answer and left to the list.
        qWarning().noquote() << "The" << kind << "reply could not be read:" << e.what();
        unsure = true;
    }
    if (!self)
        co_return OnceResult{};
    if (!unsure && lookUp.made(out.answer)) {
        onceForget(kind);
        out.outcome = Once::Made;
        co_return out;
    }
    const auto status = out.answer.httpStatus;
    // A 4xx such as 422 is a definite no and needs no look-up; a 503 or a 200 without an id falls
    // through to the list.
    if (!unsure && !out.answer.ok() && status && *status >= 400 && *status < 500) {
        onceForget(kind);
        out.outcome = Once::Refused;
        co_return out;
    }
    // No answer, a 5xx or a 2xx without a readable record: the server may hold it.
    const auto rows = co_await onceList(repo, lookUp, listArgs);
    if (!self)
        co_return OnceResult{};
    if (!rows)
        co_return unchecked(out);
    const bool found = foundIn(*rows, sent, knownSet);
    onceForget(kind);
    if (found) {
        out.outcome = Once::Found;
        co_return out;
    }
    out.outcome = Once::NotMade;
    // Nothing on the server: neither a drop before the send nor a 2xx that said no saved it.
    setErrorMessage(onceText("mst_create_not_made"));
    toast(errorMessage());
    co_return out;
}

// Turns the outcome into a reply for the caller: the server's own when made, a built one without
// data when found, none otherwise. A caller must therefore not count on a record in the reply.
QCoro::Task<std::optional<BaseResponse>> MilkMasterController::sendCreate(OnceLookUp lookUp, QString op, Json args, Json sent,
                                                                          Json listArgs, Texts texts)
{
    QPointer<MilkMasterController> self(this);
    busy(+1);
    setErrorMessage(QString());
    const OnceResult once = co_await sendOnce(std::move(lookUp), std::move(op), std::move(args), std::move(sent), std::move(listArgs));
    if (!self)
        co_return std::nullopt;
    busy(-1);
    if (once.outcome == Once::Made)
        co_return once.answer;
    if (once.outcome == Once::Found) {
        // Found by the look-up: no record was read, the text tells which save it was.
        BaseResponse found;
        found.status = true;
        found.message = once.savedText(QString::fromUtf8(texts.success ? texts.success : ""));
        co_return found;
    }
    if (once.outcome == Once::Refused) {
        // The server's reason comes before the caller's failure text, with a general text as the
        // last resort.
        const QString failure = once.answer.message.value_or(QString::fromUtf8(texts.failure ? texts.failure : "Request failed"));
        setErrorMessage(failure);
        toast(failure);
    }
    // Not made or unchecked: told by sendOnce.
    co_return std::nullopt;
}

// The whole write behind a permission check: create, success toast, reload. True means the record
// is on the server, whether the reply or the look-up showed it; the reload has no influence on it.
QCoro::Task<bool> MilkMasterController::writeOnce(OnceLookUp lookUp, QString op, Json args, Json sent, Json listArgs, Texts texts,
                                                  bool right, std::function<QCoro::Task<>()> reload)
{
    if (!permitted(right, texts.refusal))
        co_return false;
    QPointer<MilkMasterController> self(this);
    // A second count beside the one in sendCreate, which ends when that returns; this one keeps
    // the controller busy until the reload is over.
    busy(+1);
    const auto answer = co_await sendCreate(std::move(lookUp), std::move(op), std::move(args), std::move(sent), std::move(listArgs), texts);
    if (!self)
        co_return false;
    if (answer) {
        toast(answer->message.value_or(QString::fromUtf8(texts.success)));
        if (reload)
            co_await reload();
    }
    // Tested again because the reload is one more wait in which the controller can go away.
    if (self)
        busy(-1);
    co_return answer.has_value();
}
