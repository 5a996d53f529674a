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

namespace {

QString onceText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

// The doubts of this process by store and kind (the store file's row, or the only copy while no store file
// is open): another store's doubt is never looked up, nor its row cleared, in this one.
QHash<QString, InDoubtCreate> &onceDoubtsOfAll()
{
    static QHash<QString, InDoubtCreate> doubts;
    return doubts;
}
QString onceSlot(const QString &kind) { return milk::selectedStoreId() + QLatin1Char('|') + kind; }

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

QSet<QString> onceKnown(const Json &extra)
{
    QSet<QString> out;
    if (extra.is_object() && extra.contains("knownKeys") && extra["knownKeys"].is_array())
        for (const Json &k : extra["knownKeys"])
            if (k.is_string())
                out.insert(QString::fromStdString(k.get<std::string>()));
    return out;
}

// The list's records, none when it could not be read.
QCoro::Task<std::optional<std::vector<Json>>> onceList(std::shared_ptr<MilkDistributionRepo> repo, QString listOp,
                                                       std::string rowsKey, Json query)
{
    std::optional<std::vector<Json>> out;
    try {
        const BaseResponse a = co_await repo->call(listOp, query);
        if (a.ok() && !a.data.is_null()) {
            const Json *rows = &a.data;
            if (!rowsKey.empty())
                rows = a.data.is_object() && a.data.contains(rowsKey) ? &a.data.at(rowsKey) : nullptr;
            if (rows && rows->is_array())
                out = std::vector<Json>(rows->begin(), rows->end());
        }
    } catch (const std::exception &e) {
        qInfo().noquote() << "Look-up of" << listOp << "not read:" << e.what();
    }
    co_return out;
}

} // namespace

QString MilkMasterController::OnceResult::savedText(const QString &made) const
{
    return earlier ? onceText("mst_create_found") : made;
}

QCoro::Task<MilkMasterController::OnceResult> MilkMasterController::sendOnce(OnceLookUp lookUp, QString op, Json args, Json sent,
                                                                              Json listArgs)
{
    QPointer<MilkMasterController> self(this);
    const QString kind = QString::fromLatin1(lookUp.kind);
    auto repo = m_repo;
    auto foundIn = [&lookUp](const std::vector<Json> &rows, const Json &body, const QSet<QString> &known) {
        for (const Json &r : rows)
            if (!known.contains(lookUp.key(r)) && lookUp.same(body, r))
                return true;
        return false;
    };
    auto unchecked = [this](OnceResult r) {
        setErrorMessage(onceText("mst_create_unchecked"));
        toast(errorMessage());
        return r;
    };

    const std::optional<InDoubtCreate> doubt = onceHeld(kind);
    if (doubt) {
        const Json heldArgs = doubt->extra.is_object() ? doubt->extra.value("listArgs", Json::object()) : Json::object();
        const auto rows = co_await onceList(repo, lookUp.listOp, lookUp.rowsKey, heldArgs);
        if (!self)
            co_return OnceResult{};
        if (!rows)
            co_return unchecked(OnceResult{});
        const bool found = foundIn(*rows, doubt->body, onceKnown(doubt->extra));
        onceForget(kind);
        if (found) {
            qInfo().noquote() << "The" << kind << "whose reply was lost is on the server";
            if (doubt->body == sent) {
                OnceResult out{Once::Found, {}};
                out.earlier = true;
                co_return out;
            }
        }
    }
    // The records the server holds before the send are never taken for this one.
    const auto before = co_await onceList(repo, lookUp.listOp, lookUp.rowsKey, listArgs);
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
    onceKeep(kind, sent, Json{{"knownKeys", known}, {"listArgs", listArgs}});
    OnceResult out;
    bool unsure = false;
    try {
        out.answer = co_await repo->call(op, args);
    } catch (const std::exception &e) {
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
    if (!unsure && !out.answer.ok() && status && *status >= 400 && *status < 500) {
        onceForget(kind);
        out.outcome = Once::Refused;
        co_return out;
    }
    // No answer, a 5xx or a 2xx without a readable record: the server may hold it.
    const auto rows = co_await onceList(repo, lookUp.listOp, lookUp.rowsKey, listArgs);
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
