// A milk create sent exactly once: kept in the store file's creates_in_doubt from the send until its reply
// or a look-up in the list it joins decides it; a doubt left earlier is looked up before anything is sent.
#include "milk/core/MilkMasterController.h"

#include "db/CreateOnce.h"
#include "i18n/LocalString.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/UserAccess.h"

#include <QDebug>
#include <cmath>

namespace {

QString onceText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

// The records of one answer of the look-up's list, none when they cannot be read.
std::optional<std::vector<Json>> onceRows(const MilkMasterController::OnceLookUp &lookUp, const Json &data)
{
    // No value means the list could not be read, which is different from an empty vector, a list
    // read and found to have no records.
    if (data.is_null())
        return std::nullopt;
    // A reader supplied by the look-up takes precedence, and rowsKey is then ignored.
    if (lookUp.rowsOf)
        return lookUp.rowsOf(data);
    // With an empty rowsKey the answer itself must be the array; otherwise the array is taken from
    // that member.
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
    // Bounds the loop whatever totalPages says. A list of 25 pages is still read whole; with 26
    // the loop runs out and the result is no list.
    constexpr int kMostPages = 25;
    std::vector<Json> out;
    // Only a query that already carries "page" is paged; its value is overwritten, starting from
    // 1. Other lists take a single call.
    const bool paged = query.is_object() && query.contains("page");
    try {
        for (int page = 1; page <= kMostPages; ++page) {
            if (paged)
                query["page"] = page;
            const BaseResponse a = co_await repo->call(lookUp.listOp, query);
            // One failed page discards those already read, since a partial list could make an
            // existing record look absent.
            if (!a.ok())
                co_return std::nullopt;
            const auto rows = onceRows(lookUp, a.data);
            if (!rows)
                co_return std::nullopt;
            out.insert(out.end(), rows->begin(), rows->end());
            // With totalPages 3 the pages 1, 2 and 3 are read and the third returns. A missing or
            // non-integer totalPages ends the reading after the current page.
            const Json *pages = a.data.is_object() && a.data.contains("totalPages") ? &a.data.at("totalPages") : nullptr;
            if (!paged || !pages || !pages->is_number_integer() || pages->get<qint64>() <= page)
                co_return out;
        }
    } catch (const std::exception &e) {
        qInfo().noquote() << "Look-up of" << lookUp.listOp << "not read:" << e.what();
        co_return std::nullopt;
    }
    qInfo().noquote() << "Look-up of" << lookUp.listOp << "has more than" << kMostPages << "pages";
    co_return std::nullopt;
}

} // namespace

bool MilkMasterController::sameField(const Json &a, const Json &b, const char *key)
{
    // Two numbers match within 1e-9, so 0.1 + 0.2 equals 0.3 despite rounding. If either side is
    // no number, the trimmed texts must be equal.
    const auto x = json::lenient::toOptDouble(a, key), y = json::lenient::toOptDouble(b, key);
    if (x && y)
        return std::abs(*x - *y) < 1e-9;
    return json::lenient::toString(a, key).trimmed() == json::lenient::toString(b, key).trimmed();
}

MilkMasterController::OnceLookUp MilkMasterController::lookUpBy(const char *kind, QString listOp, const char *rowsKey,
                                                                std::vector<const char *> fields)
{
    OnceLookUp lookUp;
    lookUp.kind = kind;
    lookUp.listOp = std::move(listOp);
    lookUp.rowsKey = rowsKey;
    lookUp.key = [](const Json &r) { return r.is_object() ? json::textForm(r.value("id", Json())) : QString(); };
    // The captured vector holds bare pointers, so the field names must outlive the look-up, as
    // string literals do.
    lookUp.same = [fields = std::move(fields)](const Json &sent, const Json &r) {
        if (!r.is_object())
            return false;
        // Fields absent from the create or sent as null are not compared. contains() comes first
        // because operator[] on a const object must not be given an absent key.
        for (const char *k : fields)
            if (sent.contains(k) && !sent[k].is_null() && !sameField(sent, r, k))
                return false;
        return true;
    };
    // An accepted reply alone is not enough: it must also carry a record with an id.
    lookUp.made = [](const BaseResponse &r) { return r.ok() && r.data.is_object() && !r.data.value("id", Json()).is_null(); };
    return lookUp;
}

QString MilkMasterController::OnceResult::savedText(const QString &made) const
{
    // An earlier save found by the look-up gets its own text, so the user is not told that the
    // present one was made.
    return earlier ? onceText("mst_create_found") : made;
}

QCoro::Task<MilkMasterController::OnceResult> MilkMasterController::sendOnce(OnceLookUp lookUp, QString op, Json args, Json sent,
                                                                              Json listArgs)
{
    // Parameters are taken by value because this coroutine outlives the caller's arguments while
    // it waits; self then tells whether the controller still exists.
    QPointer<MilkMasterController> self(this);
    auto repo = m_repo;
    createonce::Road road;
    road.store = milk::selectedStoreId();
    road.kind = QString::fromLatin1(lookUp.kind);
    // The list query is kept with the create, and the look-up below reads it from there and not
    // from this call's listArgs.
    road.kept = Json{{"listArgs", listArgs}};
    road.list = [repo, lookUp](Json, Json kept) {
        // onceList copies its arguments into its own frame, so the task may outlast this lambda's
        // parameters.
        return onceList(repo, lookUp, kept.is_object() ? kept.value("listArgs", Json::object()) : Json::object());
    };
    road.key = lookUp.key;
    road.same = lookUp.same;
    road.made = lookUp.made;
    // A list unread before the send leaves nothing out; the create is sent all the same.
    road.sendUnlisted = true;
    // Held in this frame for the whole wait, so the captured op and args stay alive while a call
    // is running.
    const std::function<QCoro::Task<BaseResponse>()> post = [repo, op, args] { return repo->call(op, args); };
    const createonce::Result once = co_await createonce::sendBy(std::move(road), std::move(sent), post);
    // An empty result is enough here, as sendCreate checks for the lost controller itself before
    // reading it.
    if (!self)
        co_return OnceResult{};
    OnceResult out;
    out.answer = once.answer;
    out.earlier = once.earlier;
    switch (once.outcome) {
    case createonce::Outcome::Made:
        out.outcome = Once::Made;
        break;
    case createonce::Outcome::Found:
        out.outcome = Once::Found;
        break;
    case createonce::Outcome::Refused:
        out.outcome = Once::Refused;
        break;
    case createonce::Outcome::NotMade:
        out.outcome = Once::NotMade;
        // Nothing on the server: neither a drop before the send nor a 2xx that said no saved it.
        setErrorMessage(onceText("mst_create_not_made"));
        toast(errorMessage());
        break;
    // Both leave the fate of a create open, so they share one outcome and one text. The error text
    // is set first because the toast reads it back.
    case createonce::Outcome::Unchecked:
    case createonce::Outcome::NotSent:
        out.outcome = Once::Unchecked;
        setErrorMessage(onceText("mst_create_unchecked"));
        toast(errorMessage());
        break;
    }
    co_return out;
}

QCoro::Task<std::optional<BaseResponse>> MilkMasterController::sendCreate(OnceLookUp lookUp, QString op, Json args, Json sent,
                                                                          Json listArgs, Texts texts)
{
    QPointer<MilkMasterController> self(this);
    // Paired with busy(-1) after the wait; when the controller is gone the count went with it, so
    // that return skips the pair.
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
        // Marked as a success so that callers treat it like a made create, but they must not
        // expect a record in its data.
        found.status = true;
        found.message = once.savedText(QString::fromUtf8(texts.success ? texts.success : ""));
        co_return found;
    }
    if (once.outcome == Once::Refused) {
        // The server's message comes first, then the caller's failure text, then the fixed English
        // one.
        const QString failure = once.answer.message.value_or(QString::fromUtf8(texts.failure ? texts.failure : "Request failed"));
        setErrorMessage(failure);
        toast(failure);
    }
    // Not made or unchecked: told by sendOnce.
    co_return std::nullopt;
}

QCoro::Task<bool> MilkMasterController::writeOnce(OnceLookUp lookUp, QString op, Json args, Json sent, Json listArgs, Texts texts,
                                                  bool right, std::function<QCoro::Task<>()> reload)
{
    // The captures are moved out when it runs, so one copy can send only once. It is no coroutine
    // itself: sendCreate takes the values over, and nothing refers back to the lambda during the
    // wait.
    const auto sending = [this, lookUp = std::move(lookUp), op = std::move(op), args = std::move(args),
                          sent = std::move(sent), listArgs = std::move(listArgs), texts]() mutable {
        return sendCreate(std::move(lookUp), std::move(op), std::move(args), std::move(sent), std::move(listArgs),
                          texts);
    };
    // The right is not tested here but handed to writeWith together with the sending step and the
    // reload.
    co_return co_await writeWith(texts, right, sending, std::move(reload));
}
