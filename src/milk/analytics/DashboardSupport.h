#pragma once
// The helpers the milk dashboard files share: the language tables' texts, detached tasks, the registered
// repository and access controller, and the lenient readers of the report records. Internal to
// src/milk/Dashboards.cpp and the dashboard controllers' files.

#include "core/Detached.h"
#include "core/Json.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "milk/analytics/DashboardModel.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/UserAccess.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDebug>
#include <QPointer>
#include <memory>
#include <optional>

namespace milk::dash::support {

inline QString local(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

inline std::shared_ptr<MilkDistributionRepo> sharedRepo()
{
    return MilkDistributionRepo::registered();
}

inline UserAccessController *accessController()
{
    Registry &r = Registry::instance();
    return r.isRegistered<UserAccessController>() ? r.find<UserAccessController>() : nullptr;
}

inline QVariantMap mapOf(const Json &j) { return json::toVariant(j).toMap(); }
inline QVariantList listOf(const Json &j) { return json::toVariant(j).toList(); }

inline std::string ss(const QString &s) { return s.toStdString(); }

// "Unexpected response format: " and the payload's kind.
inline QString kindOf(const Json &v)
{
    if (v.is_string())
        return QStringLiteral("text");
    if (v.is_number())
        return QStringLiteral("number");
    if (v.is_boolean())
        return QStringLiteral("boolean");
    if (v.is_array())
        return v.empty() ? QStringLiteral("empty list") : QStringLiteral("list");
    return QString::fromLatin1(json::typeName(v));
}

// The lenient readers of the report records.
inline double decimal(const Json &m, const char *key)
{
    const auto it = m.find(key);
    if (it == m.end() || it->is_null())
        return 0;
    return milk::dash::realOf(*it).value_or(0.0);
}
inline qint64 whole(const Json &m, const char *key)
{
    const auto it = m.find(key);
    if (it == m.end() || it->is_null())
        return 0;
    if (it->is_number_integer())
        return it->get<qint64>();
    bool ok = false;
    const qint64 n = milk::dash::textForm(*it).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}
inline std::string text(const Json &m, const char *key, const char *fallback)
{
    const auto it = m.find(key);
    if (it == m.end() || it->is_null())
        return fallback;
    return ss(milk::dash::textForm(*it));
}
inline Json objectOf(const Json &m, const char *key)
{
    const auto it = m.find(key);
    return it != m.end() && it->is_object() ? *it : Json::object();
}
template <class F> inline Json listRead(const Json &m, const char *key, F item)
{
    Json out = Json::array();
    const auto it = m.find(key);
    if (it == m.end() || !it->is_array())
        return out;
    for (const Json &e : *it)
        if (e.is_object())
            out.push_back(item(e));
    return out;
}

// One numbered report load of the controller `self` (its `latest` ticket, its error text): the answer read
// by `read`, or none when the controller went or a later load superseded this one, or the load failed: a
// refused answer shows its message (else the text of `failedKey`), one that cannot be read "Error: …", both
// toasted. The caller ends the loading flag when its ticket is still the latest.
template <class C, class Read>
QCoro::Task<std::optional<Json>> reportAnswer(QPointer<C> self, const quint64 &latest, quint64 ticket,
                                              std::shared_ptr<MilkDistributionRepo> repo, QString operation,
                                              Json args, const char *failedKey, Read read)
{
    QString failure;
    try {
        const BaseResponse answer = co_await repo->call(operation, std::move(args));
        if (!self || ticket != latest)
            co_return std::nullopt;
        if (answer.ok() && !answer.data.is_null())
            co_return read(answer.data);
        const QString m = answer.message.value_or(QString());
        failure = m.isEmpty() ? local(failedKey) : m;
    } catch (const std::exception &e) {
        failure = local("md_msg_error_n").arg(QString::fromUtf8(e.what()));
    }
    if (!self || ticket != latest)
        co_return std::nullopt;
    self->setErrorMessage(failure);
    ToastBus::show(failure);
    co_return std::nullopt;
}

// One numbered load of a report over the selected store and the controller's range (the factory and partner
// performance reports): `operation` with "storeId", "startDate", "endDate" and then `extra`'s keys; no store is
// "md_msg_store_missing". A kept answer goes to `keep`; what throws before it is shown and toasted ("Error: …")
// whatever the ticket, and the loading flag ends while this load is the latest.
template <class C, class Read, class Keep>
QCoro::Task<> rangedReport(C *controller, quint64 &latest, std::shared_ptr<MilkDistributionRepo> repo,
                           const char *operation, Json extra, const char *failedKey, Read read, Keep keep)
{
    QPointer<C> self(controller);
    const quint64 ticket = ++latest;
    controller->setIsLoading(true);
    controller->setErrorMessage(QString());
    try {
        const QString store = milk::selectedStoreId();
        if (store.isEmpty()) {
            controller->setErrorMessage(local("md_msg_store_missing"));
        } else {
            Json args = Json::object();
            args["storeId"] = ss(store);
            args["startDate"] = ss(controller->startDate());
            args["endDate"] = ss(controller->endDate());
            for (auto &[key, value] : extra.items())
                args[key] = std::move(value);
            QString name = QString::fromLatin1(operation);
            auto kept = co_await reportAnswer(self, latest, ticket, repo, std::move(name),
                                              std::move(args), failedKey, read);
            if (kept)
                keep(std::move(*kept));
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        controller->setErrorMessage(local("md_msg_error_n").arg(QString::fromUtf8(e.what())));
        ToastBus::show(controller->errorMessage());
    }
    if (self && ticket == latest)
        controller->setIsLoading(false);
}

} // namespace milk::dash::support
