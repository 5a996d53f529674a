#pragma once
// Typed access to the session keys of the preferences store, and sign-out.
// Every SessionManager reaches the one process-wide Preferences store.

#include "core/Seam.h"
#include "core/Json.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class Preferences;

namespace prefkey {
inline const QString token = QStringLiteral("TOKEN");
inline const QString refreshToken = QStringLiteral("REFRESH_TOKEN");
inline const QString deviceToken = QStringLiteral("DEVICE_TOKEN");
inline const QString deviceId = QStringLiteral("DEVICE_ID");
inline const QString selectedStoreId = QStringLiteral("SELECTED_STORE_ID");
inline const QString userData = QStringLiteral("USER_DATA");
inline const QString paymentText = QStringLiteral("Payment_Text");
inline const QString showItems = QStringLiteral("showItemsKey");
inline const QString enableTableOrdering = QStringLiteral("ENABLE_TABLE_ORDERING");
inline const QString gstValueList = QStringLiteral("GST_VALUE_LIST");
inline const QString otherChargesList = QStringLiteral("OTHER_CHARGES_LIST");
inline const QString isRegistered = QStringLiteral("IS_REGISTERED");
inline const QString haveAnyStore = QStringLiteral("haveAnyStore");
inline const QString ownerId = QStringLiteral("OWNER_ID");
inline const QString userId = QStringLiteral("USER_ID");
inline const QString mobileNumber = QStringLiteral("MOBILE_NUMBER");
inline const QString hsnList = QStringLiteral("HSN_LIST");
inline const QString invoiceSetting = QStringLiteral("invoiceSetting");
inline const QString selectedColorCode = QStringLiteral("selectedColorCode");
inline const QString isFirstTime = QStringLiteral("IS_FIRST_TIME");
inline const QString isFirstTimeSaleView = QStringLiteral("IS_FIRST_TIME_SALE_VIEW");
inline const QString userType = QStringLiteral("USER_TYPE");
} // namespace prefkey

// Wire values the backend relies on.
namespace wire {
inline const QString platformName = QStringLiteral("Windows");      // "os", "x-device-type"
inline const QString appSource = QStringLiteral("pos_windows");     // "x-app-source"
inline const QString deviceTokenPrefix = QStringLiteral("Windows_"); // device token = prefix + device id
} // namespace wire

class SessionManager
{
public:
    // Sign-out steps owned by other subsystems; each is optional and may fail without stopping sign-out.
    struct SignOutSteps
    {
        // Empties the sign-in fields (number, code) before anything waits: the phone screen opens empty.
        Seam<void()> clearSignInFields{"SignOut.clearSignInFields"};
        // Disconnects and force-removes the live-event controller; false when none was registered.
        Seam<QCoro::Task<bool>()> teardownLiveChannel{"SignOut.teardownLiveChannel"};
        // Tells the server (while the tokens are still saved).
        Seam<QCoro::Task<BaseResponse>()> serverLogout{"SignOut.serverLogout"};
        Seam<QCoro::Task<>()> closeDatabase{"SignOut.closeDatabase"};
        Seam<void()> clearPermissions{"SignOut.clearPermissions"};
        // Forgets the signed-out user's store selection and menu.
        Seam<void()> clearUserState{"SignOut.clearUserState"};
    };
    static SignOutSteps &signOutSteps();

    // Keys that sign-out removes, in order, and the flags it sets to true.
    static const QStringList &signOutRemovedKeys();
    static const QStringList &signOutFlags();

    SessionManager() = default;

    std::optional<QString> getToken();
    bool saveToken(const QString &token);
    std::optional<QString> getRefreshToken();
    bool saveRefreshToken(const QString &token);
    std::optional<QString> getDeviceToken();
    bool saveDeviceToken(const QString &token);
    std::optional<QString> getDeviceId();
    bool setDeviceId(const QString &id);
    std::optional<QString> getSelectedStoreId();
    bool setSelectedStoreId(const QString &id);

    // The login answer's data object. Tokens are never stored here: they live only in the encrypted
    // keys, and getUserData puts the access token back under "token".
    Json getUserData();
    bool saveUserData(const Json &loginData);

    std::optional<QString> getPaymentText();
    // Starts the write only when this session object has already read something.
    void setPaymentText(const QString &text);
    bool getShowItemsState();
    bool saveShowItemsState(bool show);
    std::optional<bool> getEnableTableOrdering();
    bool saveEnableTableOrdering(bool enabled);
    // JSON arrays kept as text; an empty array when absent. A corrupt text raises JsonTypeError.
    Json getGSTList();
    Json getOtherChargesJson();
    bool saveIsRegistered();
    bool saveHaveAnyStore();

    // Signs out: sign-in fields, live channel, server, local keys, store database, user type, rights, store and
    // menu. Returns the server's status. When a new sign-in begins while the server call is pending, the new
    // session is left untouched.
    QCoro::Task<bool> logout();
    // Whether a sign-out is in its local steps (past the server's answer: keys, the store file that may wait
    // for catalogue work, rights, menu), and a wait until none is: a new sign-in writes its session after them.
    static bool signingOut();
    static QCoro::Task<> untilSignedOut();
    // Whether the session of `token` is being signed out: from the sign-out's first step until it ends. An
    // unauthorised answer to one of its requests (the sign-out's own call to the server among them) is then
    // the sign-out's business: it ends no session and shows no "Session expired".
    static bool signingOutOf(const QString &token);

    // A validated sign-in starts a new session before it writes its keys; a sign-out that began
    // under an older session then leaves the local state alone.
    static void beginSession();
    static quint64 sessionEpoch();

    // Runs `then` once a session holds a token (and, with `needsStore`, a selected store): at once when it
    // does, else when the preferences first hold them; never after `context` is gone. Loads that cannot
    // work before the sign-in wait here instead of being refused.
    static void whenSignedIn(QObject *context, bool needsStore, std::function<void()> then);

private:
    Preferences &prefs();
    Json readJsonList(const QString &key);

    Preferences *m_prefs = nullptr;
};
