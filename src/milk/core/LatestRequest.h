#pragma once
// The groups of requests of the leakage and chain controllers: each group has its own loading flag and error
// text; its flag stays up while any of its requests runs, and only the answer to its latest request is kept.

#include "core/Json.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "milk/core/MilkDistributionRepo.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <memory>

namespace milk {

// The server's words for a refusal, else the language tables' text of `fallbackKey`.
inline QString refusalText(const BaseResponse &answer, const char *fallbackKey)
{
    return answer.message && !answer.message->isEmpty() ? *answer.message
                                                        : LocalString::instance().text(QString::fromLatin1(fallbackKey));
}

// One request of `owner`'s `group` (its `latest` request's number and how many are `running`): `operation` with `args`. A refusal (or, with `needsData`, an answer without
// data) shows the server's words or `fallbackKey`'s text, and what throws "Error: …" (`lkg_msg_error_n`), both as
// the group's error and a toast, when this is still the group's latest request. An answer taken goes to
// `store(data, latest)` (what it throws is such an error too). Whether the answer was taken; false once `owner`
// went, whose group is then left alone.
template <class Owner, class Group, class Store>
QCoro::Task<bool> latestRequest(Owner *owner, Group &group, void (Owner::*setLoading)(const bool &),
                                void (Owner::*setError)(const QString &), std::shared_ptr<MilkDistributionRepo> repo,
                                const char *operation, Json args, bool needsData, const char *fallbackKey, Store store)
{
    QPointer<Owner> self(owner);
    const int token = ++group.latest;
    ++group.running;
    (owner->*setLoading)(true);
    (owner->*setError)(QString());
    const auto shown = [&](const QString &text) {
        if (token != group.latest)
            return;
        (owner->*setError)(text);
        ToastBus::show(text);
    };
    bool succeeded = false;
    try {
        QString name = QString::fromLatin1(operation);
        const BaseResponse answer = co_await repo->call(std::move(name), args);
        if (!self)
            co_return false;
        if (!answer.ok() || (needsData && answer.data.is_null())) {
            shown(refusalText(answer, fallbackKey));
        } else {
            store(answer.data, token == group.latest);
            succeeded = true;
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return false;
        shown(LocalString::instance().text(QStringLiteral("lkg_msg_error_n")).arg(QString::fromUtf8(e.what())));
    }
    if (--group.running == 0)
        (owner->*setLoading)(false);
    co_return succeeded;
}

} // namespace milk
