/*
 * Runs phone sign-in with a one-time code, then the choice, switching and deletion of the stores
 * linked to the number. The public slots start QCoro tasks and return at once; each task turns
 * network exceptions into a refused answer or a log line and ends in a toast, a route change or a
 * list update. A validated answer is saved as the session first, then the login data, menu and
 * store list are set up, and the number of stores found decides between opening the database
 * directly and showing the store picker. A chosen store's id is saved before the splash route
 * opens. Services are looked up in the hooks first and then in the splash services, and missing
 * ones are mostly skipped.
 */
#include "auth/AuthController.h"
#include "core/Toast.h"

#include "net/DeviceIdentity.h"
#include "core/RootPage.h"
#include "core/StartupSeams.h"
#include "core/BoxStore.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Responsive.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "i18n/LocalString.h"
#include "net/OutsideHosts.h"
#include "net/ErrorLogger.h"
#include "net/SessionExpiry.h"
#include "net/SessionManager.h"
#include "start/YoutubePlayerController.h"
#include "store/CurrentStore.h"
#include "store/CurrentStore.h"
#include "store/StoreHooks.h"
#include "store/StoreWrites.h"
#include "store/StoreHooks.h"
#include "ui/Theme.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

QString localText(const char *key) { return LocalString::instance().tr(QString::fromLatin1(key)); }

QString what(const std::exception &e) { return QString::fromUtf8(e.what()); }

// False for both an empty id and "0", the value the constructor gives m_selectedStore to mean that
// nothing is chosen yet.
bool hasId(const Store &store)
{
    const QString id = store.idText();
    return !id.isEmpty() && id != QLatin1String("0");
}

// Loading overlay for the length of a scope.
struct LoadingScope
{
    LoadingScope() { Utils::showLoading(); }
    ~LoadingScope() { close(); }
    // May be called more than once: the flag lets only the first call hide the overlay, so an
    // early close() before a toast or a route change is not repeated by the destructor. An early
    // co_return or an exception still hides it through the destructor.
    void close()
    {
        if (open)
            Utils::hideLoading();
        open = false;
    }
    bool open = true;
};

} // namespace

// The boxes emptied at each store switch by clearKnownCacheBoxes(). A box added here is wiped at
// the next switch, so it may hold only data that can be rebuilt.
const QStringList &AuthController::knownCacheBoxes()
{
    static const QStringList boxes{QStringLiteral("productCache"), QStringLiteral("categoryCache"),
                                   QStringLiteral("priceCategoryCache"), QStringLiteral("invoiceSetting")};
    return boxes;
}

// One set shared by all controllers in the process. A member may be unset, so callers test it
// before the call.
AuthController::Hooks &AuthController::hooks()
{
    static Hooks h;
    return h;
}

AuthController::AuthController(QObject *parent) : AuthController(nullptr, parent) {}

// The model is given the change signal, a reader of the list and "id" as the record key. Code that
// alters m_relatedStores must therefore go through setRelatedStores(), which emits that signal.
AuthController::AuthController(Preferences *prefs, QObject *parent) : QObject(parent), m_prefs(prefs)
{
    m_selectedStore.id = QStringLiteral("0");
    m_relatedStoreModel.follow(this, &AuthController::relatedStoresChanged, [this] { return relatedStoresList(); },
                               QStringLiteral("id"));
}

Preferences &AuthController::prefs() { return m_prefs ? *m_prefs : Preferences::shared(); }

// Takes the first source available: the hook, then the splash service, then the theme's ratio
// multiplied back by the design width.
double AuthController::windowWidth() const
{
    if (hooks().windowWidth)
        return hooks().windowWidth();
    if (startup::splashServices().windowWidth)
        return startup::splashServices().windowWidth();
    return Theme::instance().widthRatio() * Theme::kDesignWidth;
}

// ---- the number ----------------------------------------------------------------------------------

QString AuthController::getFormattedNumber(const QString &text)
{
    // The tests run one after another on what the previous one left, so several can apply:
    // "+9109876543210" loses "+91", then the "0", and gives "9876543210". Only one leading zero
    // goes.
    QString number = text;
    if (number.startsWith(QLatin1String("+91")))
        number.remove(0, 3);
    if (number.startsWith(QLatin1String("+191")))
        number.remove(0, 4);
    if (number.startsWith(u'0'))
        number.remove(0, 1);
    // Reached by numbers with another country prefix: the plus and the two characters after it are
    // dropped, so "+449876543210" becomes "9876543210".
    if (number.startsWith(u'+'))
        number.remove(0, 3);
    return number;
}

QString AuthController::preparedNumber(const QString &text)
{
    // Blanks go before the prefix tests, which compare adjacent characters: "+ 91 98765 43210"
    // matches "+91" only once it reads "+919876543210". The expression is static so that it is
    // compiled once.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return getFormattedNumber(text.trimmed().remove(blanks));
}

// ---- sending -------------------------------------------------------------------------------------

void AuthController::refreshDeviceIdentity() { device::initPlatformState(); }

// A QCoro task begins running when it is called, so these three return at its first suspension.
// The empty continuation means that no one uses the result; the tasks report through toasts,
// routes and signals.
void AuthController::sendOtp() { QCoro::connect(sendOtpTask(), this, [] {}); }
void AuthController::resendOtp() { QCoro::connect(resendOtpTask(), this, [] {}); }
void AuthController::validateOtp() { QCoro::connect(validateOtpTask(), this, [] {}); }

QCoro::Task<> AuthController::sendOtpTask()
{
    setOtp({});
    LoadingScope loading;
    // An exception is folded into an answer with a false status, so a refusal by the server and a
    // failed request share the one branch below.
    BaseResponse answer;
    try {
        answer = co_await m_authRepo.sendOTP(preparedNumber(phoneController()));
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Sending the OTP failed:" << what(e);
        answer.status = false;
        answer.message = localText("some_wrong");
    }
    // Closed by hand so that the overlay is gone before the OTP page or the toast appears;
    // otherwise it would stay until the coroutine ends.
    loading.close();
    if (answer.ok()) {
        setOtp({});
        setOtpController({});
        Navigator::instance().toNamed(kOtpRoute);
    } else {
        ToastBus::showAsSent(answer.message.value_or(QString()));
    }
}

// Unlike sendOtpTask() this shows no overlay, stays on the page and clears the typed code only on
// success, so a failed resend leaves the user's input as it was.
QCoro::Task<> AuthController::resendOtpTask()
{
    BaseResponse answer;
    try {
        answer = co_await m_authRepo.sendOTP(preparedNumber(phoneController()));
    } catch (const std::exception &e) {
        answer.status = false;
        answer.message = localText("some_wrong");
    }
    if (answer.ok()) {
        setOtp({});
        Utils::showToast(localText("otp_sent"));
    } else {
        ToastBus::showAsSent(answer.message.value_or(QString()));
    }
}

// ---- validation ----------------------------------------------------------------------------------

void AuthController::saveSession(const Json &data)
{
    Preferences &p = prefs();
    SessionManager session;
    // A sign-out still waiting for the server leaves what follows alone.
    SessionManager::beginSession();
    p.setBool(QStringLiteral("IS_REGISTERED"), json::lenient::toBool(data, "isRegistered", false));
    p.setBool(QStringLiteral("haveAnyStore"), json::lenient::toBool(data, "haveAnyStore", false));
    p.setString(QStringLiteral("MOBILE_NUMBER"), json::lenient::toString(data, "mobile"));
    session.saveToken(json::lenient::toString(data, "token"));
    session.saveUserData(data); // the tokens are kept out of it
    session.saveRefreshToken(json::lenient::toString(data, "refreshToken"));
    const QString type = json::lenient::toString(data, "type");
    p.setString(QStringLiteral("USER_TYPE"), type);
    // For staff the account's own id is not used: type "STAFF" with id 7 and staffData {id 12,
    // ownerId 3} stores OWNER_ID 3 and USER_ID 12. For another type with id 7 both become 7.
    const bool staff = type == QLatin1String("STAFF") || type == QLatin1String("MANAGER");
    const Json staffData = data.is_object() && data.contains("staffData") ? data["staffData"] : Json();
    const qint64 ownerId = staff ? json::lenient::toInt(staffData, "ownerId") : json::lenient::toInt(data, "id");
    const qint64 userId = staff ? json::lenient::toInt(staffData, "id") : json::lenient::toInt(data, "id");
    p.setInt(QStringLiteral("OWNER_ID"), ownerId);
    p.setInt(QStringLiteral("USER_ID"), userId);
}

QCoro::Task<> AuthController::validateOtpTask()
{
    // Counted on the raw text, before blanks and prefix are stripped. This return is silent, and
    // neither of the two early returns emits loginFinished.
    if (phoneController().size() < 10)
        co_return;
    if (otp().size() < 6) {
        Utils::showToast(localText("ent_otp"));
        co_return;
    }
    LoadingScope loading;
    const QString number = preparedNumber(phoneController());
    const QString deviceToken = SessionManager().getDeviceToken().value_or(QString());
    BaseResponse answer;
    try {
        answer = co_await m_authRepo.validateOtp(deviceToken, number, otp());
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ OTP validation answer unreadable:" << what(e);
        answer.status = false;
        answer.message = localText("some_wrong");
    }
    loading.close();
    // The object test also guards what follows, which looks up members by name in the data.
    if (!answer.ok() || !answer.data.is_object()) {
        ToastBus::showAsSent(answer.message.value_or(QString()) + QStringLiteral("! ") + localText("pl_try_again"));
        Q_EMIT loginFinished(QStringLiteral("refused"));
        co_return;
    }
    // A session needs its tokens as the server's texts: a token that is no text (or empty) or a refresh
    // token that is there but no text is an unreadable reply, and nothing of it is saved.
    const Json &sent = answer.data;
    // The order of the tests matters: reading a missing key from a const Json object is undefined,
    // so contains() must come before the index, and is_string() before get(), which throws on
    // another type. A token of blanks alone counts as empty.
    const bool tokenReadable = sent.contains("token") && sent["token"].is_string() &&
                               !QString::fromStdString(sent["token"].get<std::string>()).trimmed().isEmpty();
    // An absent refresh token is accepted, but one sent as null is present without being a string
    // and refuses the reply.
    const bool refreshReadable = !sent.contains("refreshToken") || sent["refreshToken"].is_string();
    if (!tokenReadable || !refreshReadable) {
        qWarning().noquote() << "❌ OTP validation answer without a readable session token; nothing saved";
        Utils::showToast(localText("some_wrong") + QStringLiteral("! ") + localText("pl_try_again"));
        Q_EMIT loginFinished(QStringLiteral("refused"));
        co_return;
    }
    // The last user's sign-out may still be running (closing the store file, telling the server): this
    // session begins once it has ended, so none of its steps reaches the new user.
    if (SessionManager::signingOut()) {
        qInfo().noquote() << "⏳ Waiting for the last sign-out to end";
        co_await SessionManager::untilSignedOut();
    }
    // A copy, because the number may be added to it. The copy, not the answer, is what
    // saveSession() stores and what the later steps read.
    Json data = answer.data;
    // A reply without its number keeps the one that was validated.
    if (!data.contains("mobile") || !data["mobile"].is_string())
        data["mobile"] = json::ss(number);
    saveSession(data);
    // If parsing fails, login keeps its default values and sign-in goes on: the session has
    // already been saved from the raw data.
    LoginData login;
    try {
        login = LoginData::fromJson(data);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Login data not readable:" << what(e);
    }
    CurrentStore *current = CurrentStore::find();
    if (current)
        current->setLogin(login);
    // The new user's type, rights and menu hold from here on, whether or not the store list arrives.
    TavoConfig::instance().setUserType(CurrentStore::userTypeOf(login));
    // Without staff data or assigned permissions an empty object is passed, so the call is made
    // for every sign-in and not just for staff.
    Utils::setAssignedPermissions(login.staffData && login.staffData->assignedPermissions
                                      ? *login.staffData->assignedPermissions
                                      : Json::object());
    // The marketplace row waits for the chosen store to say it is linked (a store not yet known offers none).
    // (The flags are read before the co_await: GCC 12 mishandles temporaries inside a co_await's operands.)
    const bool serviceProvider = current && current->isServiceProvider();
    const bool marketplace = current && !current->record().idText().isEmpty() && current->vendaloEnabled();
    if (storeHooks().setMenuOptions)
        co_await storeHooks().setMenuOptions(serviceProvider, marketplace);

    // The stores linked to the number.
    const QString mobile = prefs().getString(QStringLiteral("MOBILE_NUMBER")).value_or(QString());
    // The list is emptied before the request so that stores listed for an earlier sign-in are not
    // on show meanwhile. Noting the number lets getRelatedStoresTask() keep the list on screen
    // when it reloads for the same one.
    setRelatedStores({});
    m_relatedStoresMobile = mobile;
    BaseResponse stores;
    try {
        stores = co_await m_authRepo.getRelatedStore(mobile);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Store list unreadable:" << what(e);
        stores.status = false;
    }
    SessionExpiry::setTokenExpiredHandled(false);
    const QString message = answer.message.value_or(QString());
    const bool haveAnyStore = json::lenient::toBool(data, "haveAnyStore", false);

    // The account has stores but none could be listed: the splash loads them, or signs in again.
    if (!stores.ok() && haveAnyStore) {
        qWarning().noquote() << "⚠️ Store lookup failed after login:" << stores.message.value_or(QString());
        ToastBus::showAsSent(message); // the reply's own message
        Navigator::instance().offAll(kSplashRoute);
        Q_EMIT loginFinished(kSplashRoute);
        co_return;
    }

    // Reading is all or nothing: one unreadable store empties the list. With haveAnyStore set the
    // splash then takes over; without it the flow goes on as for an account with no stores.
    std::vector<Store> found;
    try {
        if (stores.ok() && stores.data.is_array())
            for (const Json &item : stores.data)
                found.push_back(Store::fromJson(item));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ A listed store is unreadable:" << what(e);
        found.clear();
        if (haveAnyStore) {
            Navigator::instance().offAll(kSplashRoute);
            Q_EMIT loginFinished(kSplashRoute);
            co_return;
        }
    }

    // With at most one store there is nothing to pick. The store's id must be saved before
    // initializeDatabaseAfterLogin(), which gives up on a fresh opening when no id is stored.
    if (found.size() <= 1) {
        if (found.size() == 1) {
            setSelectedStore(found.front());
            SessionManager().setSelectedStoreId(found.front().idText());
        }
        co_await initializeDatabaseAfterLogin();
        navigateToHomeScreen(data, message);
        // Read after the navigation, so the signal carries the route that navigateToHomeScreen()
        // ended on.
        Q_EMIT loginFinished(Navigator::instance().currentRoute());
        co_return;
    }
    setRelatedStores(std::move(found));
    // A window of class "mobile" gets the store picker as a page, a wider one as a dialog. The
    // database is not opened here; continueWithSelectedStoreTask() later leads to the splash.
    const bool asPage = responsive::windowClass(windowWidth()) == QLatin1String("mobile");
    Navigator::instance().toNamed(kRelatedStoresRoute, QVariantMap{{QStringLiteral("asDialog"), !asPage}});
    Q_EMIT loginFinished(kRelatedStoresRoute);
}

namespace {
// The shell's menu, store name and rights come from the store list: load it behind the root page.
QCoro::Task<> loadStoresForShell()
{
    try {
        if (StoreWrites *store = StoreWrites::find())
            co_await store->reloadStores();
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Store list after sign-in failed:" << QString::fromUtf8(e.what());
    }
}
} // namespace

// An account with stores gets the root page, whether or not it is registered. Without stores both
// cases lead to sign-up, through toNamed for an unregistered account and through offAll for a
// registered one.
void AuthController::navigateToHomeScreen(const Json &data, const QString &message)
{
    const bool registered = json::lenient::toBool(data, "isRegistered", false);
    const bool haveAnyStore = json::lenient::toBool(data, "haveAnyStore", false);
    if (haveAnyStore) {
        // A root page that fails to open is only logged; the store list is still loaded and the
        // reply's message still shown.
        try {
            rootpage::open(windowWidth());
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ The root page could not be opened:" << what(e);
        }
        loadStoresForShell();
        ToastBus::showAsSent(message); // the reply's own message
    } else if (!registered) {
        ToastBus::showAsSent(message); // the reply's own message
        Navigator::instance().toNamed(kSignupRoute);
    } else {
        ToastBus::showAsSent(message); // the reply's own message
        Navigator::instance().offAll(kSignupRoute);
    }
}

// Brings up the store database and its services in a fixed order: open, sync, cart settings, cart
// controller. For each service the hook wins over the splash service. Failures while opening are
// logged and kept here, so validateOtpTask() still navigates afterwards.
QCoro::Task<> AuthController::initializeDatabaseAfterLogin()
{
    const Hooks &h = hooks();
    const SplashServices &s = startup::splashServices();
    // An unset isDatabaseOpen hook counts as not open and leads to the full opening below.
    if (h.isDatabaseOpen && h.isDatabaseOpen()) {
        qInfo().noquote() << "ℹ️ Database already initialized";
        // Start-up opened it, but a session that ended before the splash's steps left the sync services
        // unmade (nothing pushed, no catalogue pull): they start here, once (a no-op when they run).
        try {
            // Held by const auto as a copy, so the function being awaited stays alive even if the
            // hooks are replaced during the wait.
            if (const auto sync = h.initializeSyncService ? h.initializeSyncService : s.initializeSyncService)
                co_await sync();
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Failed to start the sync services after login: " + what(e);
        }
        // The cart settings' controller too (Additional Settings waits for it), as after a fresh opening.
        if (const auto reg = h.registerCartSettingController ? h.registerCartSettingController : s.registerCartSettingController)
            reg();
        co_return;
    }
    try {
        qInfo().noquote() << "🔄 Initializing database after login...";
        const auto open = h.openDatabase ? h.openDatabase : s.openDatabase;
        // The throws in this block are jumps to the catch at its end, so a missing service or
        // store id is logged in the same way as a failed opening.
        if (!open)
            throw std::runtime_error("store database service not available");
        if (SessionManager().getSelectedStoreId().value_or(QString()).isEmpty())
            throw std::runtime_error("StoreId not found. Cannot initialize database.");
        co_await open();
        qInfo().noquote() << "✅ Database initialized after login";
        // A failure here ends the whole block: cart settings are not loaded and the controller is
        // not registered. When the database was already open, by contrast, a sync failure is
        // caught on its own and registration still runs.
        if (const auto sync = h.initializeSyncService ? h.initializeSyncService : s.initializeSyncService)
            co_await sync();
        qInfo().noquote() << "✅ Sync services initialized after login";
        if (const auto cart = h.loadCartSettings ? h.loadCartSettings : s.loadCartSettings) {
            // Caught separately so that unreadable cart settings do not keep the controller from
            // being registered below.
            try {
                co_await cart();
                qInfo().noquote() << "✅ Cart settings loaded into HomeController after login";
            } catch (const std::exception &e) {
                qWarning().noquote() << "⚠️ Failed to load cart settings after login: " + what(e);
            }
        }
        if (const auto reg = h.registerCartSettingController ? h.registerCartSettingController
                                                             : s.registerCartSettingController)
            reg();
    } catch (const std::exception &e) {
        ErrorLogger::logError(QStringLiteral("Post-login database initialization error: ") + what(e), {},
                              QStringLiteral("Post-Login Database Initialization"));
        qWarning().noquote() << "❌ Failed to initialize database after login: " + what(e);
    }
}

// ---- store list and switch -----------------------------------------------------------------------

void AuthController::getRelatedStores() { QCoro::connect(getRelatedStoresTask(), this, [] {}); }

QCoro::Task<> AuthController::getRelatedStoresTask()
{
    // Each reload takes the next number, and an answer counts only while its number is the latest.
    // If reload 1 is still waiting when reload 2 starts, answer 1 finds 2 in the member and leaves
    // without touching the list or the loading flag.
    const quint64 sequence = ++m_storeListSequence;
    setIsRelatedStoresLoading(true);
    const QString mobile = prefs().getString(QStringLiteral("MOBILE_NUMBER")).value_or(QString());
    // The same number's stores stay shown while they are read again (their cards keep their place);
    // another number's go at once.
    if (mobile != m_relatedStoresMobile)
        setRelatedStores({});
    m_relatedStoresMobile = mobile;
    // The sequence was raised before this return, so an answer still on its way for an earlier
    // number is dropped as well.
    if (mobile.trimmed().isEmpty()) {
        setIsRelatedStoresLoading(false);
        co_return;
    }
    BaseResponse answer;
    std::vector<Store> found;
    try {
        answer = co_await m_authRepo.getRelatedStore(mobile);
        if (answer.ok() && answer.data.is_array())
            for (const Json &item : answer.data)
                found.push_back(Store::fromJson(item));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Store list unreadable:" << what(e);
        found.clear();
    }
    if (sequence != m_storeListSequence)
        co_return; // a newer reload owns the list
    setIsRelatedStoresLoading(false);
    // Also reached after a refusal or an unreadable answer, with nothing found: the stores kept on
    // show during the reload are then removed.
    setRelatedStores(std::move(found));
}

QCoro::Task<> AuthController::clearKnownCacheBoxes()
{
    for (const QString &name : knownCacheBoxes())
        BoxStore::instance().open(name).clear();
    co_return;
}

// The id is taken by value because the coroutine outlives the call: a reference could dangle after
// the first suspension. The new id is saved before the cart settings hook runs and before the
// splash route opens, so both find the new store selected.
QCoro::Task<> AuthController::navigateAfterSelectingStoreSplash(QString storeId)
{
    co_await clearKnownCacheBoxes();
    SessionManager().setSelectedStoreId(storeId);
    if (hooks().refreshCartSettingsFromStoreSwitch) {
        // A failed refresh is only logged; the splash still opens for the new store.
        try {
            co_await hooks().refreshCartSettingsFromStoreSwitch();
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Cart settings not refreshed after the store switch:" << what(e);
        }
    }
    Navigator::instance().offAll(kSplashRoute);
}

void AuthController::switchToStore(const QString &storeId)
{
    QCoro::connect(navigateAfterSelectingStoreSplash(storeId), this, [] {});
}

// The signal comes after the assignment, so listeners that call relatedStoresList() read the new
// stores.
void AuthController::setRelatedStores(std::vector<Store> stores)
{
    m_relatedStores = std::move(stores);
    Q_EMIT relatedStoresChanged();
}

void AuthController::setSelectedStore(Store store)
{
    m_selectedStore = std::move(store);
    Q_EMIT selectedStoreChanged();
}

void AuthController::selectStore(int index)
{
    // Indexes outside the list are ignored and the selection stays: with three stores only 0 to 2
    // are taken.
    if (index < 0 || index >= int(m_relatedStores.size()))
        return;
    setSelectedStore(m_relatedStores[size_t(index)]);
}

// storeLimit() is worked out from the current store at each call and has no setter to announce a
// change, so the signal is sent here, even when there is no current store.
void AuthController::selectStoreInUse()
{
    if (auto *store = CurrentStore::find())
        setSelectedStore(store->record());
    Q_EMIT storeLimitChanged();
}

void AuthController::continueWithSelectedStore() { QCoro::connect(continueWithSelectedStoreTask(), this, [] {}); }

QCoro::Task<> AuthController::continueWithSelectedStoreTask()
{
    if (!hasId(m_selectedStore)) {
        Utils::showToast(localText("sel_sto_to_cont"));
        co_return;
    }
    // A copy, since m_selectedStore can change while the request is awaited; the default store and
    // the id passed on must be the same one.
    const Store chosen = m_selectedStore;
    {
        // The inner block ends the overlay before the route changes. A failed default-store
        // request does not stop the switch, which needs only the id.
        LoadingScope loading;
        try {
            if (StoreWrites *store = StoreWrites::find())
                co_await store->setDefaultStore(chosen);
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Default store request failed:" << what(e);
        }
    }
    if (hooks().setSelectedBottomIndex)
        hooks().setSelectedBottomIndex(0);
    QString storeId = chosen.idText();
    co_await navigateAfterSelectingStoreSplash(std::move(storeId));
}

void AuthController::deleteRelatedStore(const QString &storeId)
{
    QCoro::connect(deleteRelatedStoreTask(storeId), this, [] {});
}

// The list is read again in every case, after a blank id, a failed deletion or a missing
// StoreWrites too, so it shows what the server holds.
QCoro::Task<> AuthController::deleteRelatedStoreTask(QString storeId)
{
    if (storeId.trimmed().isEmpty()) {
        Utils::showToast(QStringLiteral("This store cannot be deleted"));
    } else if (StoreWrites *store = StoreWrites::find()) {
        try {
            co_await store->deleteStoreByRelated(storeId);
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Store deletion failed:" << what(e);
            Utils::showToast(localText("some_wrong"));
        }
    }
    co_await getRelatedStoresTask();
}

namespace {
// Set up once, at first use: the environment variable wins when it is set, even to an empty text,
// which makes videoThumbnail() return nothing. The reference lets setVideoThumbnailHost() replace
// the value for the whole process.
QString &thumbnailHost()
{
    static QString host = qEnvironmentVariableIsSet("KIRAVO_VIDEO_THUMBNAIL_HOST")
        ? qEnvironmentVariable("KIRAVO_VIDEO_THUMBNAIL_HOST")
        : outside_hosts::videoThumbnailHost();
    return host;
}
} // namespace

void AuthController::setVideoThumbnailHost(const QString &host) { thumbnailHost() = host; }

QString AuthController::videoThumbnail(const QString &videoLink)
{
    const QString id = YoutubePlayerController::videoIdFromUrl(videoLink);
    // A copy, so cutting the slash below leaves the shared host as it was.
    QString host = thumbnailHost();
    if (id.isEmpty() || host.isEmpty())
        return {};
    if (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    // arg() binds to the literal before the join, so a percent sign in the host is not taken for a
    // placeholder. Id "abc" gives the host followed by "/vi/abc/hqdefault.jpg".
    return host + QStringLiteral("/vi/%1/hqdefault.jpg").arg(id);
}

void AuthController::signOutAndOpenPhone() { QCoro::connect(signOutAndOpenPhoneTask(), this, [] {}); }

QCoro::Task<> AuthController::signOutAndOpenPhoneTask()
{
    {
        // Scoped so that the overlay is hidden before the phone page opens, which happens even
        // when the sign-out throws.
        LoadingScope loading;
        SessionManager session;
        try {
            co_await session.logout();
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Sign-out failed:" << what(e);
        }
    }
    Navigator::instance().toNamed(kPhoneRoute);
}

QString AuthController::storeRole(const QVariantMap &store)
{
    const QVariant staff = store.value(QStringLiteral("staffData"));
    // Missing, null, empty or non-map staff data all mean the user owns the store. Otherwise the
    // type is returned as sent, for example "MANAGER", or an empty text when it is absent.
    if (!staff.isValid() || staff.isNull() || staff.toMap().isEmpty())
        return QStringLiteral("OWNER");
    return staff.toMap().value(QStringLiteral("type")).toString();
}

QString AuthController::titleCase(const QString &text)
{
    // Splitting keeps the empty parts between doubled spaces, so joining restores the spacing:
    // "MAIN  road" becomes "Main  Road". Only spaces separate words, so "new-delhi" becomes
    // "New-delhi".
    QStringList words = text.split(u' ');
    for (QString &word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(u' ');
}

// Keeps the order of m_relatedStores, so a row's position here is the index selectStore() expects.
QVariantList AuthController::relatedStoresList() const
{
    QVariantList list;
    for (const Store &s : m_relatedStores)
        list.append(json::toVariant(s.toJson()));
    return list;
}

QVariantMap AuthController::selectedStoreMap() const { return json::toVariant(m_selectedStore.toJson()).toMap(); }

// Falls back to 2 when there is no current store, no user on it, or a limit that is not a number,
// such as the text "5".
int AuthController::storeLimit() const
{
    auto *store = CurrentStore::find();
    if (!store || !store->record().user)
        return 2;
    const Json &limit = store->record().user->storeLimit;
    // Tested before is_number(), which is true for integers too. Only fractional values reach the
    // second test, and they are cut towards zero: 5.9 gives 5.
    if (limit.is_number_integer())
        return int(limit.get<qint64>());
    if (limit.is_number())
        return int(limit.get<double>());
    return 2;
}
