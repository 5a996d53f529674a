/*
 * Decides whether the milk module is on for the current store and what the current user may do in
 * it. A check asks the server for the module flag, falls back to the flag saved for that store
 * when this fails, and then fetches the access record. Flag and record belong to one session,
 * named by store and user: starting a check or fetch under another session clears both, and an
 * answer that comes back after a switch is dropped. Changes go through setEnabled and setAccess,
 * which signal only real differences.
 */
#include "milk/core/UserAccess.h"

#include "core/Detached.h"
#include "core/Preferences.h"
#include "milk/core/MilkDistributionRepo.h"
#include "net/SessionManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>

namespace {
// Absent and null both read as no value; a value of another type throws, which makes fromJson fail
// as a whole.
std::optional<QString> text(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw JsonTypeError(std::string("\"") + key + "\" is not a text");
    return json::qs(it->get<std::string>());
}
} // namespace

// Builds the record in a local, so a bad field throws before the caller has anything to store. A
// partnerId of 7 is accepted, while 7.0 or "7" throws.
UserAccess UserAccess::fromJson(const Json &json)
{
    json::requireObject(json, "user access");
    UserAccess a;
    a.userType = text(json, "userType");
    a.accessLevel = text(json, "accessLevel");
    a.partnerName = text(json, "partnerName");
    if (const auto it = json.find("partnerId"); it != json.end() && !it->is_null()) {
        if (!it->is_number_integer() && !it->is_number_unsigned())
            throw JsonTypeError("\"partnerId\" is not an integer");
        a.partnerId = it->get<qint64>();
    }
    if (const auto it = json.find("driverId"); it != json.end() && !it->is_null()) {
        if (!it->is_number_integer() && !it->is_number_unsigned())
            throw JsonTypeError("\"driverId\" is not an integer");
        a.driverId = it->get<qint64>();
    }
    if (const auto it = json.find("permissions"); it != json.end() && !it->is_null()) {
        if (!it->is_object())
            throw JsonTypeError("\"permissions\" is not a map");
        QVariantMap map;
        for (const auto &[key, value] : it->items()) {
            // One permission that is not a boolean rejects the whole record, rather than being
            // skipped.
            if (!value.is_boolean())
                throw JsonTypeError("permission \"" + key + "\" is not a boolean");
            map.insert(json::qs(key), value.get<bool>());
        }
        a.permissions = map;
    }
    return a;
}

// An absent field is written as null, not left out, so the keys are the same for each record;
// fromJson reads null back as absent.
Json UserAccess::toJson() const
{
    Json j = Json::object();
    j["userType"] = userType ? Json(json::ss(*userType)) : Json();
    j["accessLevel"] = accessLevel ? Json(json::ss(*accessLevel)) : Json();
    j["permissions"] = permissions ? json::fromVariant(*permissions) : Json();
    j["partnerId"] = partnerId ? Json(*partnerId) : Json();
    j["partnerName"] = partnerName ? Json(json::ss(*partnerName)) : Json();
    j["driverId"] = driverId ? Json(*driverId) : Json();
    return j;
}

QVariantMap UserAccess::toVariant() const { return json::toVariant(toJson()).toMap(); }

// No permissions, an unknown key and a value that is not a boolean all answer false. The type test
// matters because toBool would also turn texts and numbers into true.
bool UserAccess::flag(const char *key) const
{
    if (!permissions)
        return false;
    const auto it = permissions->constFind(QLatin1String(key));
    return it != permissions->constEnd() && it->typeId() == QMetaType::Bool && it->toBool();
}

// Exactly as stored: "factory_owner" is no factory owner, " AGENT" no agent.
QString UserAccess::level() const { return accessLevel.value_or(QString()); }

// setAccess relies on this to decide whether to signal. A field added to the record has to be
// compared here too, or a change in it alone would be ignored.
bool UserAccess::operator==(const UserAccess &o) const
{
    return userType == o.userType && accessLevel == o.accessLevel && permissions == o.permissions
           && partnerId == o.partnerId && partnerName == o.partnerName && driverId == o.driverId;
}

namespace milk {
QString selectedStoreId() { return SessionManager().getSelectedStoreId().value_or(QString()); }

// Store S1 with a user whose id reads 5 and mobile reads M gives "S1:5/M/"; with neither it gives
// "S1:". The key is never empty, as the colon is always there.
QString sessionKey()
{
    QString user;
    try {
        const Json data = SessionManager().getUserData();
        for (const char *key : {"id", "mobile"})
            if (data.is_object() && data.contains(key) && !data[key].is_null())
                user += json::textForm(data[key]) + QLatin1Char('/');
    } catch (const std::exception &) {
        // Unreadable user data: the store alone keys the session.
    }
    return selectedStoreId() + QLatin1Char(':') + user;
}
} // namespace milk

// ---- the controller -------------------------------------------------------------------------------

UserAccessController::UserAccessController() : UserAccessController(std::make_shared<MilkDistributionRepo>()) {}

UserAccessController::UserAccessController(std::shared_ptr<MilkDistributionRepo> repo) : m_repo(std::move(repo)) {}

UserAccessController::~UserAccessController() = default;

void UserAccessController::onInit() { checkMilkDistributionEnabled(); }

void UserAccessController::checkMilkDistributionEnabled() { detached::start(checkMilkDistributionEnabledTask()); }

namespace {
std::function<bool(const QString &)> &bindingRunner()
{
    // A local static is built on first use, so the runner can be set at any point of start-up.
    // Until it is set, initBindings does nothing.
    static std::function<bool(const QString &)> runner;
    return runner;
}
} // namespace

void UserAccessController::setBindingRunner(std::function<bool(const QString &)> runner)
{
    bindingRunner() = std::move(runner);
}

void UserAccessController::initBindings(const QString &name)
{
    if (const auto &run = bindingRunner())
        run(name);
}

// Keyed by store, so that one store's saved flag is never used for another:
// "MILK_DISTRIBUTION_ENABLED:S1" for store S1.
QString UserAccessController::enabledKey(const QString &storeId) { return kEnabledKey + QLatin1Char(':') + storeId; }

void UserAccessController::setEnabled(bool on)
{
    if (m_enabled == on)
        return;
    m_enabled = on;
    Q_EMIT moduleEnabledChanged();
}

void UserAccessController::setAccess(const UserAccess &access)
{
    if (m_access == access)
        return;
    m_access = access;
    Q_EMIT accessChanged();
}

// The last flag the server gave for the selected store. No store, no saved value or an unreadable
// one counts as off.
bool UserAccessController::savedFlag() const
{
    const QString store = milk::selectedStoreId();
    if (store.isEmpty())
        return false;
    try {
        return Preferences::shared().getBool(enabledKey(store)).value_or(false);
    } catch (const std::exception &) {
        return false;
    }
}

// A check for another store or user starts from nothing: the previous session's answers never carry over.
void UserAccessController::forgetOtherSession()
{
    const QString session = milk::sessionKey();
    if (session == m_session)
        return;
    // Stored before the two setters signal, so a slot that starts a new check from there finds the
    // session already current and does not clear again.
    m_session = session;
    setEnabled(false);
    setAccess(UserAccess());
}

// Counts overlapping work, since a check runs a fetch inside itself: 1 for the check, 2 during the
// fetch, then 1, then 0. isLoading stays true until the last one ends, so each loads(1) needs
// exactly one loads(-1) on every path where the object lives.
void UserAccessController::loads(int delta)
{
    m_loads += delta;
    setIsLoading(m_loads > 0);
}

QCoro::Task<> UserAccessController::checkMilkDistributionEnabledTask()
{
    QPointer<UserAccessController> self(this);
    forgetOtherSession();
    // A copy, because m_session can change during the wait; stale compares the two.
    const QString session = m_session;
    loads(1);
    setErrorMessage(QString());
    const QString store = milk::selectedStoreId();
    auto fallback = [this] {
        setEnabled(savedFlag());
    };
    // C++ does not allow co_await inside a catch block, so the error text is carried out and
    // handled below, where the access record can still be fetched.
    std::optional<QString> thrown;
    try {
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("checkMilkDistributionEnabled"));
        if (!self)
            co_return;
        // Dropped before the flag is set or saved, so an old answer cannot switch the module for
        // the new session. The count is still brought down.
        if (stale(session)) {
            loads(-1);
            co_return;
        }
        if (answer.ok() && !answer.data.is_null()) {
            // A missing "enabled", or one that is not a boolean, counts as off.
            const bool on = answer.data.is_object() && answer.data.contains("enabled")
                                    && answer.data["enabled"].is_boolean()
                                ? answer.data["enabled"].get<bool>()
                                : false;
            setEnabled(on);
            qInfo().noquote() << "✅ Milk Distribution Enabled Status: " + QString::fromLatin1(on ? "true" : "false");
            // Saved under the store read before the wait, the one the question was asked for.
            if (!store.isEmpty())
                Preferences::shared().setBool(enabledKey(store), on);
            if (!on)
                qInfo().noquote() << "⚠️ Milk distribution not enabled, attempting to fetch user access for auto-enable";
            co_await fetchUserAccess();
        } else {
            setErrorMessage(answer.message.value_or(QStringLiteral("Failed to check milk distribution status")));
            qInfo().noquote() << "❌ Failed to check milk distribution status: " + errorMessage();
            fallback();
            co_await fetchUserAccess();
        }
    } catch (const std::exception &e) {
        thrown = QString::fromUtf8(e.what());
    }
    if (thrown) {
        if (!self)
            co_return;
        if (stale(session)) {
            loads(-1);
            co_return;
        }
        setErrorMessage(QStringLiteral("Error: ") + *thrown);
        qInfo().noquote() << "❌ Error checking milk distribution enabled: " + *thrown;
        fallback();
        co_await fetchUserAccess();
    }
    if (self)
        loads(-1);
}

QCoro::Task<> UserAccessController::fetchUserAccess()
{
    QPointer<UserAccessController> self(this);
    forgetOtherSession();
    const QString session = m_session;
    loads(1);
    setErrorMessage(QString());
    try {
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getUserAccess"));
        if (!self)
            co_return;
        if (stale(session)) {
            qInfo().noquote() << "User access of an earlier store or user dropped";
            loads(-1);
            co_return;
        }
        if (answer.ok() && !answer.data.is_null()) {
            // fromJson may throw; setAccess is then not reached and the record already held stays.
            // A refused answer leaves it alone too.
            const UserAccess access = UserAccess::fromJson(answer.data);
            setAccess(access);
            qInfo().noquote() << "✅ User Access Loaded:" << access.accessLevel.value_or(QString())
                              << "partner" << (access.partnerId ? QString::number(*access.partnerId) : QString());
            if (!m_enabled)
                qInfo().noquote() << "❌ MILK DISTRIBUTION NOT ENABLED - Menu will be hidden";
            if (access.level() == QLatin1String("FACTORY_OWNER") && !access.flag("canManagePartners"))
                qInfo().noquote() << "❌ FACTORY OWNER MISSING canManagePartners PERMISSION";
        } else {
            setErrorMessage(answer.message.value_or(QStringLiteral("Failed to fetch user access")));
            qInfo().noquote() << "❌ Failed to fetch user access: " + errorMessage();
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // A failure from an earlier session is not shown. Unlike the stale answer above, it does
        // not return, so the loads(-1) at the end covers it.
        if (!stale(session)) {
            setErrorMessage(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
            qInfo().noquote() << "❌ Error fetching user access: " + QString::fromUtf8(e.what());
        }
    }
    if (self)
        loads(-1);
}
