/*
 * Reads and writes the session's preference keys and runs the sign-out across the subsystems that
 * registered steps. Instances hold just a lazily set store pointer; the session epoch, the count
 * of local sign-outs and the list of leaving tokens are shared by the process. logout() compares
 * epochs after its server call to see whether a new session has taken over, and only then clears
 * local state. A sign-in cooperates by awaiting untilSignedOut() and calling beginSession() before
 * it writes its keys.
 */
#include "net/SessionManager.h"

#include "net/ErrorLogger.h"

#include "core/Preferences.h"
#include "core/TavoConfig.h"

#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QDebug>
#include <QScopeGuard>
#include <chrono>

SessionManager::SignOutSteps &SessionManager::signOutSteps()
{
    // One set of steps serves the whole process, so a step registered once applies to sign-outs
    // started from any SessionManager.
    static SignOutSteps steps;
    return steps;
}

// logout() splits this list by position, so adding or removing a key among the first four also
// means changing the index it tests. Keys not listed, such as the device id and device token,
// survive a sign-out.
const QStringList &SessionManager::signOutRemovedKeys()
{
    // The first four go before the first-time flags are set, the rest after.
    static const QStringList keys{
        prefkey::token,          prefkey::refreshToken,     prefkey::ownerId,      prefkey::isRegistered,
        prefkey::mobileNumber,   prefkey::haveAnyStore,     prefkey::userId,       prefkey::selectedStoreId,
        prefkey::userData,       prefkey::paymentText,      prefkey::otherChargesList, prefkey::gstValueList,
        prefkey::hsnList,        prefkey::invoiceSetting,   prefkey::selectedColorCode,
        prefkey::userType,
    };
    return keys;
}

const QStringList &SessionManager::signOutFlags()
{
    static const QStringList flags{prefkey::isFirstTime, prefkey::isFirstTimeSaleView};
    return flags;
}

Preferences &SessionManager::prefs()
{
    // The pointer stays null until the first call, and setPaymentText() depends on that.
    if (!m_prefs)
        m_prefs = &Preferences::shared();
    return *m_prefs;
}

std::optional<QString> SessionManager::getToken() { return prefs().getString(prefkey::token); }
bool SessionManager::saveToken(const QString &token) { return prefs().setString(prefkey::token, token); }
std::optional<QString> SessionManager::getRefreshToken() { return prefs().getString(prefkey::refreshToken); }
bool SessionManager::saveRefreshToken(const QString &token) { return prefs().setString(prefkey::refreshToken, token); }
std::optional<QString> SessionManager::getDeviceToken() { return prefs().getString(prefkey::deviceToken); }
bool SessionManager::saveDeviceToken(const QString &token) { return prefs().setString(prefkey::deviceToken, token); }
std::optional<QString> SessionManager::getDeviceId() { return prefs().getString(prefkey::deviceId); }
bool SessionManager::setDeviceId(const QString &id) { return prefs().setString(prefkey::deviceId, id); }
// The error log names the store the session holds: it learns it whenever the store is read or chosen.
std::optional<QString> SessionManager::getSelectedStoreId()
{
    std::optional<QString> id = prefs().getString(prefkey::selectedStoreId);
    // An absent id reaches the error log as an empty string, the same value sign-out sets.
    ErrorLogger::setStoreId(id.value_or(QString()));
    return id;
}
bool SessionManager::setSelectedStoreId(const QString &id)
{
    ErrorLogger::setStoreId(id);
    return prefs().setString(prefkey::selectedStoreId, id);
}

namespace {
// Credential fields of the login answer that must not be kept outside the encrypted keys.
const char *const kTokenFields[] = {"token", "refreshToken", "accessToken"};
} // namespace

Json SessionManager::getUserData()
{
    // With nothing saved the text is "{}", so the result is an empty object, plus "token" when one
    // is stored.
    const QString text = prefs().getString(prefkey::userData).value_or(QStringLiteral("{}"));
    Json data = json::parse(text);
    if (data.is_discarded())
        throw JsonTypeError("USER_DATA is not valid JSON");
    json::requireObject(data, "USER_DATA");
    if (auto token = getToken())
        data["token"] = json::ss(*token);
    return data;
}

bool SessionManager::saveUserData(const Json &loginData)
{
    // The fields are erased from a copy, so the caller's login data keeps its tokens for
    // saveToken() and saveRefreshToken().
    Json stored = loginData;
    if (stored.is_object())
        for (const char *field : kTokenFields)
            stored.erase(field);
    return prefs().setString(prefkey::userData, json::dumpText(stored));
}

std::optional<QString> SessionManager::getPaymentText() { return prefs().getString(prefkey::paymentText); }

void SessionManager::setPaymentText(const QString &text)
{
    // prefs() sets m_prefs, so an earlier save through this object counts as well as a read. The
    // show-items methods use the shared store directly and do not count.
    if (m_prefs)
        m_prefs->setString(prefkey::paymentText, text);
}

bool SessionManager::getShowItemsState()
{
    return Preferences::shared().getBool(prefkey::showItems).value_or(false);
}

bool SessionManager::saveShowItemsState(bool show) { return Preferences::shared().setBool(prefkey::showItems, show); }

std::optional<bool> SessionManager::getEnableTableOrdering() { return prefs().getBool(prefkey::enableTableOrdering); }

bool SessionManager::saveEnableTableOrdering(bool enabled)
{
    return prefs().setBool(prefkey::enableTableOrdering, enabled);
}

// A missing key gives []. A text of [{"a":1}] is returned as it is, {} is refused because it is no
// array, and in [1] the element fails the object check.
Json SessionManager::readJsonList(const QString &key)
{
    const auto text = prefs().getString(key);
    if (!text)
        return Json::array();
    Json list = json::parse(*text);
    if (list.is_discarded())
        throw JsonTypeError(key.toStdString() + " is not valid JSON");
    if (!list.is_array())
        throw JsonTypeError(key.toStdString() + " is not a JSON array");
    for (const auto &item : list)
        json::requireObject(item, key.toStdString().c_str());
    return list;
}

Json SessionManager::getGSTList() { return readJsonList(prefkey::gstValueList); }

// The text fetched here serves only the log lines; the result comes from readJsonList(), which
// reads the key again.
Json SessionManager::getOtherChargesJson()
{
    const auto text = prefs().getString(prefkey::otherChargesList);
    qInfo().noquote() << "jsonString" << text.value_or(QString());
    if (!text)
        qInfo().noquote() << "otherCharges";
    return readJsonList(prefkey::otherChargesList);
}

bool SessionManager::saveIsRegistered() { return prefs().setBool(prefkey::isRegistered, true); }
bool SessionManager::saveHaveAnyStore() { return prefs().setBool(prefkey::haveAnyStore, true); }

namespace {
// Compared only for equality: logout() remembers the value at its start and looks for a change.
quint64 g_sessionEpoch = 0;
// A count rather than a flag, because sign-outs can overlap and signingOut() must stay true until
// the last one ends.
int g_signingOut = 0;
QStringList g_leaving; // the tokens of the sessions being signed out
} // namespace

bool SessionManager::signingOut() { return g_signingOut > 0; }

// The empty check matters because a sign-out without a saved token puts an empty string in the
// list, and a request without a token must not match it.
bool SessionManager::signingOutOf(const QString &token) { return !token.isEmpty() && g_leaving.contains(token); }

QCoro::Task<> SessionManager::untilSignedOut()
{
    // Bounded: the store file's close gives up on catalogue work after its own limit.
    const QDeadlineTimer limit(std::chrono::minutes(3));
    // Polls every 20 ms. Returning does not prove that the sign-out ended, as the limit may have
    // run out first; signingOut() tells which.
    while (g_signingOut > 0 && !limit.hasExpired())
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
}

void SessionManager::beginSession() { ++g_sessionEpoch; }

void SessionManager::whenSignedIn(QObject *context, bool needsStore, std::function<void()> then)
{
    Preferences &p = Preferences::shared();
    // Reads the store afresh on each call. With a token and the store id "null", it is false when
    // needsStore is set and true otherwise; the text "null" counts as no store.
    auto ready = [&p, needsStore] {
        const bool token = !p.getString(prefkey::token).value_or(QString()).isEmpty();
        const QString store = p.getString(prefkey::selectedStoreId).value_or(QString());
        return token && (!needsStore || (!store.isEmpty() && store != QLatin1String("null")));
    };
    if (ready()) {
        then();
        return;
    }
    // The handle is shared because the lambda has to capture it before connect() has returned its
    // value.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&p, &Preferences::valueChanged, context,
                                   [connection, ready, then = std::move(then)](const QString &key) {
                                       // Both keys are watched because they may be saved in either
                                       // order: a token alone leaves a needsStore wait pending,
                                       // and the store id saved later completes it.
                                       if (key != prefkey::token && key != prefkey::selectedStoreId)
                                           return;
                                       if (!ready())
                                           return;
                                       // Disconnecting before the call keeps `then` to a single
                                       // run, even if it writes one of the watched keys itself.
                                       QObject::disconnect(*connection);
                                       then();
                                   });
}
quint64 SessionManager::sessionEpoch() { return g_sessionEpoch; }

QCoro::Task<bool> SessionManager::logout()
{
    SignOutSteps &steps = signOutSteps();
    // Taken before the first await, so a session begun during the live channel teardown is noticed
    // too, not just one begun during the server call.
    const quint64 epoch = g_sessionEpoch;
    const QString leaving = getToken().value_or(QString());
    g_leaving << leaving;
    // Runs on every way out, the early return for a new session included. removeOne drops a single
    // entry, so if two sign-outs of one token overlap, the token stays listed until both have
    // ended.
    const auto left = qScopeGuard([leaving] { g_leaving.removeOne(leaving); });
    if (steps.clearSignInFields) {
        try {
            steps.clearSignInFields();
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Clearing the sign-in fields failed:" << e.what();
        }
    }

    // 1. Live channel.
    bool hadLiveChannel = false;
    if (steps.teardownLiveChannel) {
        try {
            hadLiveChannel = co_await steps.teardownLiveChannel();
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Live channel teardown failed:" << e.what();
        }
    }
    if (!hadLiveChannel)
        qInfo().noquote() << "ℹ️ SocketController not registered. Skipping cleanup.";

    // 2. Server sign-out while the tokens are still saved. Its failure never keeps the session.
    std::optional<bool> serverStatus;
    if (steps.serverLogout) {
        try {
            const BaseResponse answer = co_await steps.serverLogout();
            // Stays unset when the step is missing or throws, and logout() then returns false.
            // Local clearing goes ahead whatever the answer was.
            serverStatus = answer.status;
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Server sign-out failed:" << e.what();
        }
    }

    // A sign-in finished while the server was answering: everything local now belongs to it.
    if (epoch != g_sessionEpoch) {
        qInfo().noquote() << "ℹ️ A new session began during sign-out; it is kept.";
        co_return serverStatus.value_or(false);
    }

    // From here the sign-out is local and a new sign-in waits for it (`untilSignedOut`).
    ++g_signingOut;
    // The guard lowers the count even if a later step throws something the handlers do not catch;
    // otherwise untilSignedOut() would wait out its full limit.
    const auto ended = qScopeGuard([] { --g_signingOut; });

    // 3-4. Local session keys (the refresh token goes too).
    Preferences &p = prefs();
    const QStringList &removed = signOutRemovedKeys();
    for (qsizetype i = 0; i < removed.size(); ++i) {
        // Index 4 is the mobile number: the token, refresh token, owner id and registration keys
        // are gone by then, the flags become true, and the remaining keys follow. There is no
        // suspension between the epoch check and the end of this loop, so no other coroutine on
        // this thread sees a half-cleared session.
        if (i == 4)
            for (const QString &key : signOutFlags())
                p.setBool(key, true);
        p.remove(removed[i]);
    }
    ErrorLogger::setStoreId(QString());

    // 5. Store database.
    if (steps.closeDatabase) {
        try {
            // The only suspension in the local part. A sign-in arriving here has to wait, or the
            // clearing below would wipe its user type, rights and store selection.
            co_await steps.closeDatabase();
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Closing the store database failed:" << e.what();
        }
    }

    // 6. User type, rights map, store selection and menu: nothing of this user reaches the next one.
    TavoConfig::instance().setUserType(QString());
    if (steps.clearPermissions) {
        try {
            steps.clearPermissions();
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Clearing rights failed:" << e.what();
        }
    }
    if (steps.clearUserState) {
        try {
            steps.clearUserState();
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Clearing the user's store and menu failed:" << e.what();
        }
    }
    co_return serverStatus.value_or(false);
}
