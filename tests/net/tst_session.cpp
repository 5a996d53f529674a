/*
 * Checks what SessionManager saves, reads back and clears in the shared Preferences, using one
 * file per test function. Tests write keys, run the session code and then look at the same store
 * in memory or on disk; calling resetShared with the same path plays the part of a new process.
 * Sign-out goes through the replaceable steps in SessionManager::signOutSteps(), which belong to
 * the whole class, so init empties them together with the preferences. Sign-out and its network
 * steps are coroutines, which runSync waits for.
 */
#include "Await.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Preferences.h"
#include "net/SessionManager.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Lets a plain test function wait for a coroutine's result. A task cannot be copied, so it is
// moved on into await.
template <class T> T runSync(QCoro::Task<T> task)
{
    return kiravo::test::await(std::move(task));
}

// Every key sign-out touches, with its value before and whether it survives.
struct KeyCase
{
    const char *key;
    bool survives;
};
// What belongs to the device or its display survives, such as its token, the language and the
// lock, while what belongs to the user or the store goes. A new key that does not hold plain text
// needs a branch in seed as well.
const KeyCase kKeys[] = {
    {"TOKEN", false},           {"REFRESH_TOKEN", false},    {"DEVICE_TOKEN", true},      {"DEVICE_ID", true},
    {"SELECTED_STORE_ID", false}, {"USER_DATA", false},       {"Payment_Text", false},     {"showItemsKey", true},
    {"ENABLE_TABLE_ORDERING", true}, {"GST_VALUE_LIST", false}, {"OTHER_CHARGES_LIST", false},
    {"IS_REGISTERED", false},   {"haveAnyStore", false},     {"OWNER_ID", false},         {"USER_ID", false},
    {"MOBILE_NUMBER", false},   {"HSN_LIST", false},         {"invoiceSetting", false},   {"selectedColorCode", false},
    {"selectedLanguage", true}, {"ENABLE_LOCK", true},
};
} // namespace

class SessionTest : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // Gives each key a value of the type it is read with, since reading another type raises
    // PreferenceTypeError. The JSON keys get an empty list or object that parses. The others get
    // "value-" plus the key, so TOKEN holds "value-TOKEN", which the sign-out test looks for in
    // the server call.
    void seed(Preferences &p)
    {
        for (const KeyCase &k : kKeys) {
            const QString key = QString::fromLatin1(k.key);
            if (key == "showItemsKey" || key == "ENABLE_TABLE_ORDERING" || key == "IS_REGISTERED" ||
                key == "haveAnyStore" || key == "ENABLE_LOCK")
                p.setBool(key, true);
            else if (key == "OWNER_ID" || key == "USER_ID")
                p.setInt(key, 11);
            else if (key == "GST_VALUE_LIST" || key == "OTHER_CHARGES_LIST")
                p.setString(key, "[]");
            else if (key == "USER_DATA")
                p.setString(key, "{}");
            else
                p.setString(key, "value-" + key);
        }
    }

private Q_SLOTS:
    void init()
    {
        Preferences::resetShared(dir.filePath(QString("prefs-%1.json").arg(QTest::currentTestFunction())));
        // The steps capture local variables of the test that set them, so they must not outlive
        // it.
        SessionManager::signOutSteps() = {};
    }

    void signOutKeyTable()
    {
        Preferences &p = Preferences::shared();
        seed(p);
        // Collects the steps in the order they run; the test expects the live channel, the server,
        // the database and then the permissions.
        QStringList calls;
        auto &steps = SessionManager::signOutSteps();
        steps.teardownLiveChannel = [&]() -> QCoro::Task<bool> {
            calls << "socket";
            co_return true;
        };
        steps.serverLogout = [&]() -> QCoro::Task<BaseResponse> {
            // The server call runs while the tokens are still saved.
            calls << "server:" + Preferences::shared().getString("TOKEN").value_or("") + "," +
                         Preferences::shared().getString("REFRESH_TOKEN").value_or("");
            BaseResponse r;
            r.status = true;
            co_return r;
        };
        steps.closeDatabase = [&]() -> QCoro::Task<> {
            calls << "db";
            co_return;
        };
        steps.clearPermissions = [&] { calls << "rights"; };

        SessionManager fresh; // never used before
        QVERIFY(runSync(fresh.logout()));
        QCOMPARE(calls, (QStringList{"socket", "server:value-TOKEN,value-REFRESH_TOKEN", "db", "rights"}));
        // Compares in both directions: a cleared key that is still there fails, and so does a
        // surviving key that is gone.
        for (const KeyCase &k : kKeys)
            QVERIFY2(p.contains(k.key) == k.survives, k.key);
        // seed does not write these two flags, so sign-out itself must have set them.
        QCOMPARE(p.getBool("IS_FIRST_TIME"), std::optional<bool>(true));
        QCOMPARE(p.getBool("IS_FIRST_TIME_SALE_VIEW"), std::optional<bool>(true));
        QVERIFY(!fresh.getSelectedStoreId().has_value());
        // The file on disk agrees with the in-memory view.
        p.reload();
        QVERIFY(!p.contains("TOKEN"));
        QVERIFY(p.contains("DEVICE_TOKEN"));
    }

    void signOutClearsLocallyWhenEverythingFails()
    {
        Preferences &p = Preferences::shared();
        seed(p);
        bool dbClosed = false;
        auto &steps = SessionManager::signOutSteps();
        // The co_return after the throw makes the lambda a coroutine, so the exception comes out
        // when the task is awaited. Without it the lambda would be a plain function that throws as
        // soon as it is called.
        steps.teardownLiveChannel = []() -> QCoro::Task<bool> {
            throw std::runtime_error("SocketController lookup failed");
            co_return false;
        };
        steps.serverLogout = []() -> QCoro::Task<BaseResponse> {
            throw std::runtime_error("connection refused");
            co_return BaseResponse{};
        };
        steps.closeDatabase = [&]() -> QCoro::Task<> {
            dbClosed = true;
            co_return;
        };
        // The result is false because the server did not confirm, yet the database is closed and
        // the local keys are cleared. clearPermissions is not set in this test, so a missing step
        // has to be accepted too.
        QVERIFY(!runSync(SessionManager().logout()));
        QVERIFY(dbClosed);
        QVERIFY(!p.contains("TOKEN"));
        QVERIFY(!p.contains("REFRESH_TOKEN"));
        QVERIFY(!p.contains("SELECTED_STORE_ID"));
    }

    void signOutWithoutServerStatusReturnsFalse()
    {
        // The call succeeds but its default answer carries no status, which counts as not signed
        // out on the server.
        SessionManager::signOutSteps().serverLogout = []() -> QCoro::Task<BaseResponse> { co_return BaseResponse{}; };
        QVERIFY(!runSync(SessionManager().logout()));
    }

    void tokensNeverInClearOnDisk()
    {
        SessionManager s;
        const QString access = "eyJhbGciOiJIUzI1NiJ9.access-7f3a";
        const QString refresh = "refresh-91bc-secret";
        QVERIFY(s.saveToken(access));
        QVERIFY(s.saveRefreshToken(refresh));
        // The login record carries its own copies of both tokens, so it has to be stripped of them
        // before it is written.
        QVERIFY(s.saveUserData(Json::parse(
            R"({"mobile":"9876543210","id":3,"type":"OWNER","token":")" + access.toStdString() +
            R"(","refreshToken":")" + refresh.toStdString() + R"("})")));

        QFile f(Preferences::shared().filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray onDisk = f.readAll();
        QVERIFY(!onDisk.contains("access-7f3a"));
        QVERIFY(!onDisk.contains("refresh-91bc"));
        // The mobile number is readable, which shows that the record did reach the file and that
        // the two checks before it did not pass on an empty one.
        QVERIFY(onDisk.contains("9876543210"));
        QCOMPARE(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions{});

        // A new process view reads them back; the login record gets its token from the encrypted key.
        Preferences::resetShared(Preferences::shared().filePath());
        SessionManager again;
        QCOMPARE(again.getToken().value_or(""), access);
        QCOMPARE(again.getRefreshToken().value_or(""), refresh);
        const Json user = again.getUserData();
        QCOMPARE(json::qs(user.value("token", "")), access);
        // Only the access token is put back into the record; the refresh token is available
        // through its own getter alone.
        QVERIFY(!user.contains("refreshToken"));
        QCOMPARE(json::qs(user.value("mobile", "")), QStringLiteral("9876543210"));
    }

    void tamperedCredentialIsDropped()
    {
        SessionManager s;
        s.saveToken("abc");
        const QString path = Preferences::shared().filePath();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        Json stored = json::parse(f.readAll());
        std::string sealed = stored["TOKEN"].get<std::string>();
        // The swap changes the character in any case: 'A' becomes 'B', and everything else becomes
        // 'A'.
        sealed[10] = sealed[10] == 'A' ? 'B' : 'A'; // inside the nonce
        stored["TOKEN"] = sealed;
        // Emptied first, or a shorter text would leave the end of the old one behind.
        f.resize(0);
        f.write(json::dump(stored));
        // Closing flushes the text to disk before the preferences read the file again.
        f.close();
        Preferences::resetShared(path);
        // A credential that no longer decrypts reads as absent and raises nothing, so the user is
        // simply signed out.
        QVERIFY(!SessionManager().getToken().has_value());
    }

    void freshInstallationDefaults()
    {
        SessionManager s;
        // One setting falls back to false, while table ordering has no value until it is set, so
        // its callers have to tell unset from off.
        QCOMPARE(s.getShowItemsState(), false);
        QVERIFY(!s.getEnableTableOrdering().has_value());
        QVERIFY(s.getUserData().is_object());
        QVERIFY(s.getUserData().empty());
        QVERIFY(s.getGSTList().empty());
        QVERIFY(s.getOtherChargesJson().empty());
        QVERIFY(s.setSelectedStoreId("12"));
        QCOMPARE(s.getSelectedStoreId().value_or(""), QStringLiteral("12"));
    }

    void paymentTextNeedsLoadedHandle()
    {
        SessionManager unused;
        unused.setPaymentText("upi://pay?pa=x");
        QVERIFY(!Preferences::shared().contains("Payment_Text"));
        SessionManager used;
        // Called for its side effect: the first read loads the handle, and without one
        // setPaymentText writes nothing, as the first half shows.
        used.getToken();
        used.setPaymentText("upi://pay?pa=x");
        QCOMPARE(used.getPaymentText().value_or(""), QStringLiteral("upi://pay?pa=x"));
    }

    void corruptValuesRaise_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("user data not json") << "USER_DATA" << "{oops";
        QTest::newRow("gst not array") << "GST_VALUE_LIST" << R"({"a":1})";
        QTest::newRow("charges element not object") << "OTHER_CHARGES_LIST" << "[1]";
    }
    void corruptValuesRaise()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        Preferences::shared().setString(key, text);
        SessionManager s;
        // The three getters share a block, so each row passes through whichever of them meets its
        // corrupt value; the ones before it must get by without raising.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, {
            s.getUserData();
            s.getGSTList();
            s.getOtherChargesJson();
        });
    }

    void wrongTypeUnderKeyRaises()
    {
        Preferences::shared().setInt("SELECTED_STORE_ID", 5);
        QVERIFY_THROWS_EXCEPTION(PreferenceTypeError, SessionManager().getSelectedStoreId());
    }
};

// The home is isolated before the test class is created, so no preferences of the real user are
// read or written.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kiravo::test::isolateHome();
    return kiravo::test::runAll<SessionTest>(argc, argv);
}
#include "tst_session.moc"
