// The store records' readers, the selection and settings rules of the store controller, and the store
// controller and repositories against the stand-in backend (load, select, rights, settings, editing,
// switch, deletion, AI images).

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/StoreFlags.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "inventory/InventoryController.h"
#include "producteditor/ProductFormState.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/NetworkController.h"
#include "net/SessionManager.h"
#include "store/AiController.h"
#include "store/DeliveryController.h"
#include "store/SettingRepo.h"
#include "store/StoreController.h"
#include "store/StoreModels.h"
#include "store/StoreRepo.h"
#include "ui/Utils.h"

#include <QCoreApplication>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using kiravo::test::TestBackend;
using kiravo::test::await;
namespace demo = kiravo::test::demo;

// Exercises the store layer in three steps: JSON records read and written on their own, selection
// and settings rules called with plain values, and whole flows of a registered StoreController
// over HTTP against a local test backend. The backend tests share one backend, one folder of
// temporary files and one list of toasts, and init() puts the backend, the preferences and the
// route back before each run. A flow normally signs in first and then creates the controller,
// because the new controller takes the user type from the saved login. Slots ending in _data list
// rows, and the slot of the same name without that ending runs once per row.
Q_DECLARE_METATYPE(Json)

namespace {
// A record that reads without error. The reader tests change one key of it at a time, so an
// exception can be put down to that key. The password inside "user" is there for writeAndReadBack,
// which checks that it is not written out again.
Json storeJson()
{
    return json::parse(QByteArrayLiteral(R"({"id":"s1","name":"Tea Corner","categoryId":12,"ownerId":4,
        "storeId":77,"isEmailVerified":false,"user":{"id":4,"name":"Owner","password":"x"},
        "staffData":null,"enableGST":true})"));
}
} // namespace

// ---- readers -----------------------------------------------------------------------------------

class StoreReaderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The value column holds raw JSON text, so 12 and "12" in quotes are different rows. A
    // category id may be an integer or text that reads as one. 12.0 is refused although its value
    // is whole, and null and a missing key are refused as well. The empty byte array stands for
    // the missing key, since empty text is not JSON.
    void categoryId_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << QByteArray("12") << true << qint64(12);
        QTest::newRow("numeric text") << QByteArray("\"12\"") << true << qint64(12);
        QTest::newRow("fraction") << QByteArray("12.0") << false << qint64(0);
        QTest::newRow("word") << QByteArray("\"abc\"") << false << qint64(0);
        QTest::newRow("null") << QByteArray("null") << false << qint64(0);
        QTest::newRow("missing") << QByteArray() << false << qint64(0);
    }
    // A bad category id raises JsonFormatError, while the other keys raise JsonTypeError in
    // strictKeys. A caller that catches one of them does not thereby catch the other kind of bad
    // record.
    void categoryId()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, reads);
        QFETCH(qint64, expected);
        Json j = storeJson();
        j.erase("categoryId");
        // The key was erased above and comes back just for rows with a value, so the "missing" row
        // tests an absent key and not a null one.
        if (!value.isEmpty())
            j["categoryId"] = json::parse(value);
        if (reads) {
            QCOMPARE(Store::fromJson(j).categoryId.value(), expected);
        } else {
            QVERIFY_THROWS_EXCEPTION(JsonFormatError, Store::fromJson(j));
        }
    }

    // Each row gives one key a value of a neighbouring type, and none is converted: 1 is not a
    // flag, "true" in quotes is not a flag, and "4" is not an owner id, although the category id
    // does accept numeric text. In the last row staffData is an object as required and the fault
    // lies one level down, in its id, so nested records are read just as strictly.
    void strictKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("numeric id") << "id" << QByteArray("5");
        QTest::newRow("flag as 1") << "isEmailVerified" << QByteArray("1");
        QTest::newRow("flag as text") << "enableGST" << QByteArray("\"true\"");
        QTest::newRow("owner id as text") << "ownerId" << QByteArray("\"4\"");
        QTest::newRow("user not an object") << "user" << QByteArray("[1]");
        QTest::newRow("staff id as text") << "staffData" << QByteArray(R"({"id":"7"})");
    }
    void strictKeys()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        Json j = storeJson();
        j[key.toStdString()] = json::parse(value);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, Store::fromJson(j));
    }

    // Writing a store is deliberately not the mirror of reading it: the user's password and the
    // staff member's assigned permissions are taken in but left out of the output. What is written
    // must still be a valid store record.
    void writeAndReadBack()
    {
        Json j = storeJson();
        // The permissions arrive as a string that itself holds JSON, hence the two levels of
        // escaping: after the outer parse the value is the text {"order":{"view":true}}, which the
        // reader has to turn into the permissions checked below.
        j["staffData"] = json::parse(QByteArray(
            "{\"id\":7,\"type\":\"STAFF\",\"assignedPermissions\":\"{\\\"order\\\":{\\\"view\\\":true}}\"}"));
        const Store s = Store::fromJson(j);
        QVERIFY(s.staffData->assignedPermissions.has_value());
        const Json out = s.toJson();
        QVERIFY(!out["user"].contains("password"));
        QVERIFY(!out["staffData"].contains("assignedPermissions"));
        const Store again = Store::fromJson(out);
        // Compares the two written forms and not the two records. The first writing drops the
        // password and the permissions, and a second pass must lose nothing more.
        QCOMPARE(again.toJson(), out);
        QCOMPARE(again.categoryId.value(), 12);
        QVERIFY(!again.staffData->assignedPermissions.has_value());

        // Empty store: every key but "user", all null.
        const Json empty = Store().toJson();
        QVERIFY(!empty.contains("user"));
        QVERIFY(empty.contains("staffData") && empty["staffData"].is_null());
        // Walks the keys the writer gave instead of a fixed list, so a field added later that
        // writes 0 or an empty string for an unset value fails here, with its key as the message.
        for (auto it = empty.begin(); it != empty.end(); ++it)
            QVERIFY2(it.value().is_null(), it.key().c_str());
    }

    // Unlike the store's own flags, a service type's isActive accepts several spellings of true:
    // the text TRUE, the text 1 and the integer 1. Anything else in these rows reads as false
    // without an exception, including 1.0, which JSON parsing keeps apart from the integer 1.
    void serviceTypeLenient_data()
    {
        QTest::addColumn<QByteArray>("active");
        QTest::addColumn<bool>("expected");
        QTest::newRow("TRUE") << QByteArray("\"TRUE\"") << true;
        QTest::newRow("1 text") << QByteArray("\"1\"") << true;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("yes") << QByteArray("\"yes\"") << false;
        QTest::newRow("2") << QByteArray("2") << false;
        QTest::newRow("1.0") << QByteArray("1.0") << false;
        QTest::newRow("missing") << QByteArray() << false;
    }
    // Reads an object holding at most isActive, so this also shows that a service type without an
    // id, name or fields can be read.
    void serviceTypeLenient()
    {
        QFETCH(QByteArray, active);
        QFETCH(bool, expected);
        Json j = Json::object();
        if (!active.isEmpty())
            j["isActive"] = json::parse(active);
        QCOMPARE(ServiceType::fromJson(j).isActive, expected);
    }

    // parseToInt does not throw on these inputs: text is read as a number, 7.9 is cut to 7 and not
    // rounded to 8, and a word or null gives 0. A result of 0 therefore may mean that there was no
    // usable id.
    void serviceTypeIdsFieldsAndEquality()
    {
        QCOMPARE(ServiceType::parseToInt(Json("7")), 7);
        QCOMPARE(ServiceType::parseToInt(Json("abc")), 0);
        QCOMPARE(ServiceType::parseToInt(Json(7.9)), 7);
        QCOMPARE(ServiceType::parseToInt(Json()), 0);
        // The middle entry of "fields" is a number and is skipped, while the objects around it are
        // kept in order. That is why two fields remain and index 1 is the one with key "b". A null
        // hint does not cost a field its place.
        const Json j = json::parse(QByteArrayLiteral(
            R"({"id":3,"name":"Pickup","fields":[{"key":"a"},5,{"key":"b","hint":null}],"description":"d"})"));
        const ServiceType a = ServiceType::fromJson(j);
        QCOMPARE(a.fields->size(), size_t(2));
        QCOMPARE(a.fields->at(1).key, QString("b"));
        // The description is read, and its type is checked further down, but it is not part of
        // what a service type writes.
        QVERIFY(!a.toJson().contains("description"));
        const ServiceType b = ServiceType::fromJson(j);
        // Two reads of the same reply compare unequal, so == cannot be used to find out whether a
        // reload brought anything new.
        QVERIFY(!(a == b)); // separate field lists
        QVERIFY(a == a);
        // A wrong type in the description refuses the whole service type, in contrast to the wrong
        // entry in "fields" above, which is passed over.
        Json bad = j;
        bad["description"] = 5;
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, ServiceType::fromJson(bad));
    }

    // A page without a list and a page with an empty list stay distinguishable: "data":{} leaves
    // the inner list unset, and "data":{"data":[]} gives a list of no records. Code that uses the
    // list has to check that it is there before asking for its size.
    void categoryPagesAndCreateReply()
    {
        const auto missing = StoreCategoryResponse::fromJson(json::parse(QByteArrayLiteral(R"({"status":true,"data":{}})")));
        QVERIFY(missing.data && !missing.data->data);
        const auto empty =
            StoreCategoryResponse::fromJson(json::parse(QByteArrayLiteral(R"({"status":true,"data":{"data":[]}})")));
        QVERIFY(empty.data->data && empty.data->data->empty());
        // One category with its id as text makes the reply as a whole throw. The row is not
        // dropped.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, StoreCategoryResponse::fromJson(json::parse(
                                                    QByteArrayLiteral(R"({"data":{"data":[{"id":"1"}]}})"))));
        const auto created = CreateStoreResponse::fromJson(json::parse(QByteArrayLiteral(R"({"status":true,"message":"ok"})")));
        const Json out = created.toJson();
        // Just the two keys that came in, status and message, go out again. An unset part of this
        // reply is omitted, where Store writes null for most of its unset keys.
        QCOMPARE(out.size(), size_t(2));
    }
};

// ---- selection and settings rules --------------------------------------------------------------

class StoreRulesTest : public QObject
{
    Q_OBJECT
    static std::vector<Store> stores(int n)
    {
        // Ids follow the position, s0 up to s(n-1), so the expected index can be read off the
        // saved id: of three stores, "s2" is index 2. A saved "s9" matches nothing in a list that
        // holds s0 alone.
        std::vector<Store> out;
        for (int i = 0; i < n; ++i) {
            Store s;
            s.id = QStringLiteral("s%1").arg(i);
            out.push_back(s);
        }
        return out;
    }
private Q_SLOTS:
    // The saved id decides when the list contains it. Otherwise the first store is taken, also
    // when the id belongs to a store that is no longer listed. An empty list gives -1, so the
    // result must be checked before it is used as an index.
    void choice_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("expected");
        QTest::newRow("no saved id") << 3 << "" << 0;
        QTest::newRow("saved id matches") << 3 << "s2" << 2;
        QTest::newRow("saved id unknown") << 3 << "zz" << 0;
        QTest::newRow("single store, other id") << 1 << "s9" << 0;
        QTest::newRow("empty list") << 0 << "s1" << -1;
    }
    void choice()
    {
        QFETCH(int, count);
        QFETCH(QString, saved);
        QFETCH(int, expected);
        QCOMPARE(StoreController::chooseStoreIndex(stores(count), saved), expected);
    }

    // The fallback is the user type saved earlier. A type in the login goes before it, and so does
    // the staff flag: isStaff true gives STAFF even over a saved OWNER, so a staff member does not
    // inherit an owner's type left on the device. With nothing saved, isStaff false gives OWNER.
    // With neither type nor flag the saved type stays, even when it is empty.
    void userType_data()
    {
        QTest::addColumn<QByteArray>("login");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("expected");
        QTest::newRow("staff login") << QByteArray(R"({"type":"STAFF","id":7,"isStaff":true})") << "OWNER" << "STAFF";
        QTest::newRow("manager login") << QByteArray(R"({"type":"MANAGER"})") << "" << "MANAGER";
        QTest::newRow("staff flag without type") << QByteArray(R"({"isStaff":true})") << "OWNER" << "STAFF";
        QTest::newRow("owner without type") << QByteArray(R"({"id":1,"isStaff":false})") << "" << "OWNER";
        QTest::newRow("saved user type kept") << QByteArray(R"({"id":1})") << "MANAGER" << "MANAGER";
        QTest::newRow("nothing saved") << QByteArray("{}") << "" << "";
    }
    void userType()
    {
        QFETCH(QByteArray, login);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        QCOMPARE(StoreController::userTypeOf(LoginData::fromJson(json::parse(login)), fallback), expected);
    }

    // Amounts come as numbers or as text and leave as text with two decimals, so 12.5 becomes
    // "12.50". A word or null gives an empty string and not "0.00", which keeps an unreadable
    // amount apart from a charge of nothing.
    void amounts_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("40 text") << QByteArray("\"40\"") << "40.00";
        QTest::newRow("40") << QByteArray("40") << "40.00";
        QTest::newRow("12.5") << QByteArray("12.5") << "12.50";
        QTest::newRow("word") << QByteArray("\"abc\"") << "";
        QTest::newRow("null") << QByteArray("null") << "";
    }
    void amounts()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        QCOMPARE(StoreController::twoDecimalAmount(json::parse(value)), expected);
    }

    // The "gst" record, when there is one, supplies name and rate, even against a different "tax":
    // tax 5 with a 12% record gives "GST 12%" and 12. Without the record both are made from "tax",
    // so 18 gives the name "GST 18%" and the value 18, and a missing tax gives "GST 0%". Ids and
    // rates may be numbers or text, and the id always comes out as text.
    void gst_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("id");
        QTest::newRow("no taxId") << QByteArray(R"({"tax":18})") << "GST 18%" << 18.0 << "";
        QTest::newRow("no tax") << QByteArray(R"({})") << "GST 0%" << 0.0 << "";
        QTest::newRow("taxId, no gst") << QByteArray(R"({"tax":"5","taxId":"2"})") << "GST 5%" << 5.0 << "2";
        QTest::newRow("gst record") << QByteArray(R"({"tax":5,"taxId":"4","gst":{"id":"4","gst_name":"GST 12%","gst_value":12}})")
                                    << "GST 12%" << 12.0 << "4";
        QTest::newRow("gst record, numeric id") << QByteArray(R"({"taxId":4,"gst":{"id":4,"gst_name":"GST 12%","gst_value":"12"}})")
                                                << "GST 12%" << 12.0 << "4";
    }
    void gst()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, name);
        QFETCH(double, value);
        QFETCH(QString, id);
        const GSTValueModel m = StoreController::gstValueFrom(json::parse(settings));
        // value_or makes an unset field and an empty or zero one pass alike, so an empty id column
        // covers a model without an id as well.
        QCOMPARE(m.gst_name.value_or(QString()), name);
        QCOMPARE(m.gst_value.value_or(0), value);
        QCOMPARE(m.id.value_or(QString()), id);
    }

    void emailCheck_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("sent");
        QTest::newRow("plain") << "a@b.in" << "" << "a@b.in";
        QTest::newRow("inner space") << "ab @shop.in" << "" << "ab@shop.in";
        QTest::newRow("empty") << "" << "email_req" << "";
        QTest::newRow("no domain") << "ab@" << "email__not_valid" << "ab@";
    }
    void emailCheck()
    {
        QFETCH(QString, email);
        QFETCH(QString, error);
        QFETCH(QString, sent);
        QCOMPARE(StoreController::emailError(email), error);
        QCOMPARE(StoreController::normalisedEmail(email), sent);
    }

    // Checks the allowances without a request by writing the counters straight into the
    // preferences. Each question is asked again after a counter has changed, on the same
    // AiController, so the counters have to be read at the time of asking.
    void aiLimitsAndUniqueFiles()
    {
        QTemporaryDir tmp;
        // A file in a new folder, so no counter has been set yet. The shared preferences and the
        // output folder belong to the process and not to this test; StoreBackendTest sets its own
        // before it uses them.
        Preferences::resetShared(tmp.filePath("prefs.json"));
        AiController::setOutputFolder(tmp.filePath("docs"));
        AiController ai;
        // Two images saved within the same second get names of their own.
        const QString a = AiController::saveGeneratedImageToFile(QByteArray("x"), "store_banner");
        const QString b = AiController::saveGeneratedImageToFile(QByteArray("y"), "store_banner");
        QVERIFY(a != b && QFile::exists(a) && QFile::exists(b));
        QVERIFY(ai.canGenerateBanner());
        Preferences::shared().setInt(AiController::kBannerCount, 3);
        QVERIFY(!ai.canGenerateBanner());
        // The banner's three are used up here, yet a logo may still be made, because each kind has
        // a counter of its own.
        QVERIFY(ai.canGenerateLogo());
        // A product's main picture and its additional ones share one counter, keyed by product
        // name and category, but stop at different counts. At 3 the main picture is refused and
        // additional ones go on; aiTextsInTheSessionLanguage has them refused at 15.
        Preferences::shared().setInt(AiController::productCounterKey("Tea", "Drinks"), 3);
        QVERIFY(!ai.canGenerateImage("Tea", "Drinks"));
        QVERIFY(ai.canGenerateAdditionalImage("Tea", "Drinks"));
    }

    // The picture is found by its MIME type and not by its position: the first form has a text
    // part before it, the second a text/plain data part. Both key styles are accepted, inline_data
    // with mime_type and inlineData with mimeType.
    void aiImageExtraction()
    {
        const QByteArray png = QByteArrayLiteral("PNGDATA");
        const QString b64 = QString::fromLatin1(png.toBase64());
        for (const char *form : {R"({"candidates":[{"content":{"parts":[{"text":"hi"},{"inline_data":{"mime_type":"image/png","data":"%1"}}]}}]})",
                                 R"({"candidates":[{"content":{"parts":[{"inlineData":{"mimeType":"text/plain","data":"eA=="}},{"inlineData":{"mimeType":"image/png","data":"%1"}}]}}]})"}) {
            const auto image = AiController::extractImageFromResponse(json::parse(QString::fromLatin1(form).arg(b64)));
            QVERIFY(image.has_value());
            QCOMPARE(*image, png);
        }
        // A reply without candidates, or with content of the wrong type, yields no picture instead
        // of an exception, so the caller has one case to handle for an answer it cannot use.
        QVERIFY(!AiController::extractImageFromResponse(json::parse(QByteArrayLiteral(R"({"candidates":[]})"))));
        QVERIFY(!AiController::extractImageFromResponse(json::parse(QByteArrayLiteral(R"({"candidates":[{"content":5}]})"))));
    }
};

// ---- against the stand-in backend --------------------------------------------------------------

class StoreBackendTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    // Holds the preferences files and the generated pictures of this class. As a member it lasts
    // as long as the test object, and the folder is removed with it.
    QTemporaryDir dir;
    // Toast texts in the order they were shown, filled by the connection made in initTestCase.
    // init() empties it, and tests that compare the whole list clear it again after their setup,
    // since loading may have shown something.
    QStringList toasts;
    // Not owned here: the registry holds the controller. The pointer is invalid once the registry
    // is reset or the controller removed, until freshController sets it again.
    StoreController *store = nullptr;

    // Signs in through the backend and saves the session as sign-in does.
    void signIn(const char *mobile)
    {
        Json body = Json::object();
        body["mobile"] = mobile;
        // The backend's fixed one-time password for tests, so signing in needs no message to be
        // read.
        body["otp"] = json::ss(TestBackend::devOtp());
        body["deviceToken"] = "";
        HttpResponse reply = await(BaseService().postData(body, "auth/validateOtp", false));
        const Json data = reply.body()["data"];
        // What the login saves (the owner id is sent again by the store sign-up).
        const Json staff = data.contains("staffData") ? data["staffData"] : Json();
        // For a staff member the ids come from staffData: its own id becomes USER_ID and its
        // ownerId becomes OWNER_ID. An owner has no such object, and the one account id serves as
        // both.
        const Json &ids = staff.is_object() ? staff : data;
        Preferences::shared().setInt("OWNER_ID", (staff.is_object() ? ids["ownerId"] : ids["id"]).get<qint64>());
        Preferences::shared().setInt("USER_ID", ids["id"].get<qint64>());
        SessionManager s;
        s.saveToken(json::qs(data["token"].get<std::string>()));
        s.saveRefreshToken(json::qs(data["refreshToken"].get<std::string>()));
        // The tokens have just been saved on their own, so they are taken out of the copy kept as
        // user data and are not stored twice.
        Json user = data;
        user.erase("token");
        user.erase("refreshToken");
        s.saveUserData(user);
        Preferences::shared().setString("MOBILE_NUMBER", mobile);
    }

    // Gives a test a new controller with nothing carried over: the registry is emptied, then the
    // process-wide configuration and rights are cleared, and the new controller is created last,
    // so that what it sets on creation is not wiped. Where the login matters, call signIn first:
    // ownerLoadSelectsAndApplies and staffLoginNeverOwner expect the right user type directly
    // after this call, before any store is loaded.
    void freshController()
    {
        Registry::instance().reset();
        TavoConfig::instance().resetForTesting();
        Utils::clearAssignedPermissions();
        store = Registry::instance().put(std::make_unique<StoreController>(), true);
    }

    // The body of the latest request to a path, or null when none has arrived. The null lets a
    // test poll with QTRY_COMPARE for a request that is sent in the background, as
    // websitePaymentAndViewType does.
    Json lastBody(const QString &path)
    {
        const Json all = backend.requests(path);
        return all.empty() ? Json() : all.back()["body"];
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes first, so that nothing below touches the user's own files or settings.
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        // The routes carry a name and nothing else, which is enough here: the tests ask where the
        // navigator stands and no page is drawn.
        Navigator::instance().setRoutes({{"/splashScreen", {}, {}, {}}, {"/phoneScreen", {}, {}, {}},
                                         {"/home", {}, {}, {}}});
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) { toasts << t; });
        AiController::setOutputFolder(dir.filePath("docs"));
        // Many checks compare English texts. A test that changes the language puts this one back
        // through a scope guard, which also runs when a failed check returns early.
        LocalString::instance().setLocale("en_US");
    }

    // Qt Test calls this before each test function and again before each row of one with data, so
    // a row does not see stores edited by the row before it.
    void init()
    {
        QVERIFY(backend.reset());
        // The file is named after the test function, so rows of the same function use the same
        // path.
        Preferences::resetShared(dir.filePath(QStringLiteral("prefs-%1.json").arg(QTest::currentTestFunction())));
        toasts.clear();
        // A known starting route, which lets a test show that a failed load navigated away, or
        // that it did not.
        Navigator::instance().offAll("/home");
    }

    // Destroys the last controller while the backend, a member of this object, still exists.
    void cleanupTestCase() { Registry::instance().reset(); }

    void ownerLoadSelectsAndApplies()
    {
        signIn(demo::kOwnerMobile);
        freshController();
        QCOMPARE(TavoConfig::instance().userType(), QString("OWNER"));
        await(store->initializeStores());
        QCOMPARE(store->selectedStoreId(), QString(demo::kStoreId));
        // The chosen id is in the session as well as in the controller, and it is the saved id
        // that chooseStoreIndex looks for at the next load.
        QCOMPARE(SessionManager().getSelectedStoreId().value_or(""), QString(demo::kStoreId));
        QCOMPARE(TavoConfig::instance().userType(), QString("OWNER"));
        QVERIFY(storeflags::isGstEnabled());
        QVERIFY(store->isStoreActive());
        QCOMPARE(store->addressLat(), QString("12.9756"));
        // The settings fetch was started; run it again awaited and check what it applied.
        QVERIFY(await(store->fetchStoreSettings(demo::kStoreId)));
        QCOMPARE(store->selfDeliveryCharge(), QString("40.00"));
        QCOMPARE(store->freeDeliveryAbove(), QString("500.00"));
        QCOMPARE(store->gstValueModel().gst_name.value_or(QString()), QString("GST 18%"));
        const Json query = backend.requests("storeSetting").back()["query"];
        QCOMPARE(query["storeId"], Json(demo::kStoreId));
        // An owner's settings request carries no staff id, or an empty one. A staff login sends
        // its own, as staffLoginNeverOwner checks.
        QVERIFY(!query.contains("staffId") || query["staffId"] == Json(""));
        // The settings are also kept in the preferences as JSON text.
        const Json cached = json::parse(Preferences::shared().getString("invoiceSetting").value_or(""));
        QVERIFY(cached.is_object() && cached.contains("billNoPrefix"));
        // The admin PIN must not be in that copy, since anything able to read the preferences
        // could read it there.
        QVERIFY(!cached.contains("adminPin"));
        // A load that succeeds does not navigate. The user stays on the page that asked for it.
        QCOMPARE(Navigator::instance().currentRoute(), QString("/home"));
    }

    void staffLoginNeverOwner()
    {
        // The type is checked before and after the load, because loading a store applies the
        // store's data and could replace what the login said.
        signIn(demo::kStaffMobile);
        freshController();
        QCOMPARE(TavoConfig::instance().userType(), QString("STAFF"));
        await(store->initializeStores());
        QCOMPARE(TavoConfig::instance().userType(), QString("STAFF"));
        // The default rights of a new staff member: orders are viewed and added, not edited.
        QVERIFY(Utils::checkForPermission("order", "add"));
        QVERIFY(!Utils::checkForPermission("order", "edit"));
        QVERIFY(!Utils::checkForPermission("setting", "view"));
        QVERIFY(await(store->fetchStoreSettings(demo::kStoreId)));
        const Json query = backend.requests("storeSetting").back()["query"];
        // The staff member's id as text, although the login holds it as a number.
        QCOMPARE(query["staffId"], Json("7"));

        // The store copy without staff data: the rights still come from the staff login.
        Json answer = Json::object();
        answer["status"] = true;
        answer["message"] = "ok";
        Json list = Json::array();
        // Starts from the backend's own record, so that the missing staff data is the one
        // difference from the list loaded before.
        Json stripped = backend.state()["stores"][0];
        stripped["staffData"] = nullptr;
        list.push_back(stripped);
        answer["data"] = list;
        // A queued answer replaces the next reply on its path and is used up by it. The request
        // after that gets the backend's usual answer again.
        QVERIFY(backend.queueAnswer("auth/getRelatedStores", 200, answer));
        await(store->initializeStores());
        QCOMPARE(TavoConfig::instance().userType(), QString("STAFF"));
        QVERIFY(Utils::checkForPermission("order", "view"));
        QVERIFY(!Utils::checkForPermission("setting", "view"));
    }

    // A failed store list stays where it is and reports, unless the server is out of reach (no answer or
    // a 5xx) and the last list read is kept: that list opens the store, and the next read is the server's.
    void transportFailureStaysAndReports_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("listKept");
        QTest::addColumn<bool>("opensStored");
        QTest::newRow("503, no list kept") << 503 << false << false;
        QTest::newRow("503, the last list kept") << 503 << true << true;
        // A 400 comes from a server that was reached and said no, so the kept list is not used
        // although there is one.
        QTest::newRow("400, the last list kept") << 400 << true << false;
    }
    void transportFailureStaysAndReports()
    {
        QFETCH(int, status);
        QFETCH(bool, listKept);
        QFETCH(bool, opensStored);
        signIn(demo::kOwnerMobile);
        freshController();
        // This load succeeds and is what leaves a list behind. The row without a kept list drops
        // it again below, so that both cases start from the same signed-in state.
        await(store->initializeStores());
        if (!listKept)
            StoreRepo::forgetStoredStores();
        QVERIFY(backend.queueAnswer("auth/getRelatedStores", status, Json{{"status", false}, {"message", "down"}}));
        if (opensStored) {
            await(store->initializeStores());
            QVERIFY(store->storesFromStoredList());
            QVERIFY(!store->hasInitializationError());
            QCOMPARE(SessionManager().getSelectedStoreId().value_or(QString()), QString::fromLatin1(demo::kStoreId));
        } else {
            QVERIFY_THROWS_EXCEPTION(StoreInitializationException, await(store->initializeStores()));
            QVERIFY(store->hasInitializationError());
        }
        QCOMPARE(Navigator::instance().currentRoute(), QString("/home"));
        // The queued failure is spent, so the retry reads the backend's real list. It has to clear
        // the error as well as the mark that the stores came from the kept list.
        QVERIFY(await(store->retryInitialization()));
        QVERIFY(!store->hasInitializationError());
        QVERIFY(!store->storesFromStoredList());
    }

    // A good reply with no stores in it is not a connection problem: the load throws as other
    // failures do, but it also moves to the phone screen, where transportFailureStaysAndReports
    // expects the route to stay.
    void emptyListGoesToPhoneScreen()
    {
        signIn(demo::kOwnerMobile);
        freshController();
        QVERIFY(backend.queueAnswer("auth/getRelatedStores", 200, Json{{"status", true}, {"message", "ok"}, {"data", Json::array()}}));
        try {
            await(store->initializeStores());
            // Reached just when nothing was thrown. The exception is caught by hand and not with
            // the Qt macro, because its message is checked as well.
            QFAIL("no exception");
        } catch (const StoreInitializationException &e) {
            QCOMPARE(QString(e.what()), StoreController::kLoadFailed);
        }
        QCOMPARE(Navigator::instance().currentRoute(), QString("/phoneScreen"));
    }

    // "true" arrives as text where a boolean is expected. It must count as true and must not stop
    // the settings applied with it: tax 5 still becomes "GST 5%". What the session keeps is a real
    // boolean.
    void nonBooleanTableOrderingStillApplies()
    {
        signIn(demo::kOwnerMobile);
        freshController();
        Json settings = json::parse(QByteArrayLiteral(R"({"enableTableOrdering":"true","tax":5,"selfDeliveryCharge":"40"})"));
        store->updateStoreSettingsFromData(settings);
        QVERIFY(store->enableTableOrdering());
        QCOMPARE(store->gstValueModel().gst_name.value_or(QString()), QString("GST 5%"));
        QCOMPARE(SessionManager().getEnableTableOrdering().value_or(false), true);
    }

    // The callback is for retrying a failed start, so it runs when a connection comes back while
    // an initialisation error stands. The count traces this: wifi without an error leaves 0,
    // "none" after a failed load leaves 0, ethernet makes 1, the same notice again stays at 1, and
    // wifi after stopping stays at 1.
    void connectivityListener()
    {
        signIn(demo::kOwnerMobile);
        freshController();
        ManualConnectivitySource source;
        // The hook gives out the address of a local object, so the listener has to be stopped and
        // the hook cleared while that object is alive.
        StoreController::hooks().connectivity = [&source] { return &source; };
        int calls = 0;
        store->startConnectivityListener([&calls] { ++calls; });
        source.setConnectionKinds({"wifi"});
        QCOMPARE(calls, 0); // no initialisation error
        // No list has been read in this test, so the 500 ends in an error and not in a kept list,
        // and the listener then has something to retry.
        QVERIFY(backend.queueAnswer("auth/getRelatedStores", 500, Json{{"message", "x"}}));
        QVERIFY_THROWS_EXCEPTION(StoreInitializationException, await(store->initializeStores()));
        source.setConnectionKinds({"none"});
        QCOMPARE(calls, 0);
        source.setConnectionKinds({"ethernet"});
        QCOMPARE(calls, 1);
        source.setConnectionKinds({"ethernet"}); // the same notification again
        QCOMPARE(calls, 1);
        store->stopConnectivityListener();
        source.setConnectionKinds({"wifi"});
        QCOMPARE(calls, 1);
        StoreController::hooks().connectivity = nullptr;
    }

    // Other features read the selected store through CurrentStore: the registered controller's, with the
    // same record, settings and flags; a controller the registry drops registers nothing; sign-out and
    // removal of the controller reach it.
    void currentStoreFollowsTheRegisteredController()
    {
        Registry::instance().reset();
        QVERIFY(!CurrentStore::find());
        signIn(demo::kOwnerMobile);
        freshController();
        CurrentStore *current = CurrentStore::find();
        QVERIFY(current);
        // The service is the controller's own object and not a copy. It therefore appears and
        // disappears with the controller, and a pointer to it must not be kept past the
        // controller's removal.
        QVERIFY(current == &store->current());
        // A second controller the registry drops leaves the registered one in place.
        Registry::instance().put(std::make_unique<StoreController>(), true);
        QVERIFY(CurrentStore::find() == current);

        QSignalSpy changed(current, &CurrentStore::changed);
        QSignalSpy applied(current, &CurrentStore::settingsApplied);
        QSignalSpy forwarded(store, &StoreController::storeSettingsApplied);
        await(store->initializeStores());
        // At least one and not an exact number, since a load may announce more than one change on
        // its way to the final selection.
        QVERIFY(changed.count() >= 1);
        QVERIFY(!current->id().isEmpty());
        QCOMPARE(current->id(), store->selectedStoreId());
        QCOMPARE(current->name(), store->selectedStoreName());
        QCOMPARE(current->map(), store->selectedStore());
        QCOMPARE(current->enableGST(), store->enableGST());
        QCOMPARE(current->isServiceProvider(), store->isServiceProvider());
        QVERIFY(await(store->fetchStoreSettings(store->selectedStoreId())));
        QVERIFY(applied.count() >= 1);
        // The controller passes on each settings announcement of the service once, so a screen may
        // listen to either of them without missing or doubling one.
        QCOMPARE(applied.count(), forwarded.count());
        QCOMPARE(current->enableTableOrdering(), store->enableTableOrdering());
        QCOMPARE(current->settingsRevision(), store->settingsRevision());

        // The controller's switches reach the service.
        store->setEnableTableOrdering(!store->enableTableOrdering());
        QCOMPARE(current->enableTableOrdering(), store->enableTableOrdering());
        // Table ordering is the service's: a write there (the table screens, the header) is the controller's
        // value, announced once to the screens bound to it.
        QSignalSpy tableOrdering(store, &StoreController::enableTableOrderingChanged);
        const bool turned = !current->enableTableOrdering();
        current->setEnableTableOrdering(turned);
        // Writing the same value again must not emit, or bound screens would refresh for nothing.
        // The count of 1 below covers both writes.
        current->setEnableTableOrdering(turned);
        QCOMPARE(store->enableTableOrdering(), turned);
        QCOMPARE(store->property("enableTableOrdering").toBool(), turned);
        QCOMPARE(tableOrdering.count(), 1);
        store->setEnableGST(!store->enableGST());
        QCOMPARE(current->enableGST(), store->enableGST());
        store->setStoreUrl(QStringLiteral("https://shop.example.com"));
        QCOMPARE(current->storeUrl(), QString("https://shop.example.com"));

        // Signing out empties the record and turns the flags off but leaves the service
        // registered. find() gives null just after the controller itself is removed.
        store->clearSession();
        QVERIFY(current->id().isEmpty());
        QVERIFY(!current->enableGST());
        QVERIFY(!current->enableTableOrdering());
        QVERIFY(!current->settingFlag(QStringLiteral("enableTableOrdering"), false));

        QVERIFY(Registry::instance().remove<StoreController>(true));
        QVERIFY(!CurrentStore::find());
    }

    // The business categories are a store service: the registered controller's list, loaded under the parent
    // the editor chose, loaded once for callers that only need a list, kept whole on a refusal.
    // A refusal without a message says so in the session's language.
    void aiRefusalWithoutAMessage()
    {
        signIn(demo::kOwnerMobile);
        QTemporaryDir tmp;
        AiController::setOutputFolder(tmp.filePath("docs"));
        // No banner counted yet, so the attempt gets past the limit and reaches the queued
        // refusal.
        Preferences::shared().setInt(AiController::kBannerCount, 0);
        LocalString &ls = LocalString::instance();
        ls.setLocale(QStringLiteral("hi_IN"));
        // Runs on the early return of a failed check too, so one failure here does not leave later
        // tests comparing English texts in Hindi.
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        QVERIFY(backend.queueAnswer("ai/generate-image", 200, Json{{"status", false}}));
        AiController ai;
        await(ai.generateBannerImage(QStringLiteral("Shop"), QStringLiteral("Cafe")));
        QCOMPARE(ai.statusMessage(), QStringLiteral("अज्ञात त्रुटि"));
    }

    void businessCategoriesService()
    {
        Registry::instance().reset();
        QVERIFY(!StoreCategories::find());
        signIn(demo::kOwnerMobile);
        freshController();
        StoreCategories *categories = StoreCategories::find();
        QVERIFY(categories);
        QVERIFY(categories == &store->categories());
        await(store->initializeStores());
        // initializeStores starts this load without waiting for it, so the list is ready some time
        // after the call returns.
        QTRY_VERIFY(!categories->isLoading()); // the load the controller started
        QCOMPARE(categories->records().size(), size_t(5));
        QCOMPARE(categories->nameOfCurrentStore(), QString("Supermarket"));
        QCOMPARE(categories->nameOf(4), QString("Restaurant"));
        // An id that is not in the list gives an empty name, not an error.
        QCOMPARE(categories->nameOf(99), QString());

        // Counts requests before and after, since ensureLoaded shows its effect by what it does
        // not send: with records present it returns without asking the server.
        const int loads = int(backend.requests("storeCategory").size());
        await(categories->ensureLoaded());
        QCOMPARE(int(backend.requests("storeCategory").size()), loads);

        // Watches from before the parent is chosen, so the single signal counted below shows that
        // choosing and loading together announce the list once.
        QSignalSpy listed(store, &StoreController::storeCategoriesChanged);
        store->setSelectedParentCategoryId(QStringLiteral("p2"));
        await(store->getCategories());
        QCOMPARE(backend.requests("storeCategory").back()["query"]["parentId"], Json("p2"));
        QCOMPARE(store->storeCategoryRecords().size(), size_t(2));
        QCOMPARE(listed.count(), 1);
        QCOMPARE(store->storeCategoryName(), QString()); // the store's category is not under p2

        // On a refusal the two categories already listed stay, both loading flags go off, and the
        // user sees the application's own text and not the server's "no".
        QVERIFY(backend.queueAnswer("storeCategory", 200, Json{{"status", false}, {"message", "no"}}));
        toasts.clear();
        await(categories->load());
        QCOMPARE(categories->records().size(), size_t(2));
        QVERIFY(!categories->isLoading());
        QVERIFY(!store->isCategoryLoading());
        QCOMPARE(toasts, QStringList{LocalString::instance().tr(QStringLiteral("err"))});

        QVERIFY(Registry::instance().remove<StoreController>(true));
        QVERIFY(!StoreCategories::find());
    }

    // The store's operations other features call are a store service: the registered controller's; the store
    // list reloads through it; a KOT moves between the selected store's tables with the server's word shown.
    void storeWritesService()
    {
        Registry::instance().reset();
        QVERIFY(!StoreWrites::find());
        signIn(demo::kOwnerMobile);
        freshController();
        StoreWrites *writes = StoreWrites::find();
        QVERIFY(writes);
        // As with the current store, this is the controller's own object, so removing the
        // controller at the end takes it away.
        QVERIFY(writes == &store->writes());

        // One signal for one reload: the screens listing stores rebuild once.
        QSignalSpy listed(store, &StoreController::storesChanged);
        QVERIFY(await(writes->reloadStores()));
        QCOMPARE(listed.count(), 1);
        QCOMPARE(store->selectedStoreId(), QString(demo::kStoreId));

        toasts.clear();
        // The table to move to comes first and the one being left second. Moving from table 1 to
        // table 2 sends tableId "1" as text and newTableNo 2 as a number. The next call has the
        // same order, from 2 to 7, and the backend refuses it.
        QVERIFY(await(writes->moveTable(2, QStringLiteral("2"), 1, QStringLiteral("1"))));
        const Json body = lastBody("kot/moveTable");
        QCOMPARE(body["storeId"], Json(demo::kStoreId));
        QCOMPARE(body["tableId"], Json("1"));
        QCOMPARE(body["newTableNo"], Json(2));
        QCOMPARE(toasts, QStringList{QStringLiteral("Table moved successfully")});
        QVERIFY(!await(writes->moveTable(7, QStringLiteral("7"), 2, QStringLiteral("2"))));
        QCOMPARE(toasts.last(), QString("THE NEW TABLE IS NOT AVAILABLE"));

        QVERIFY(Registry::instance().remove<StoreController>(true));
        QVERIFY(!StoreWrites::find());
    }

    void switchSelectsFirstThenSavesTokens()
    {
        signIn(demo::kOwnerMobile);
        freshController();
        await(store->initializeStores());
        // A copy of the store that is already selected, under another name. The id stays valid for
        // the server, and the name shows whether the record passed in was taken.
        Store other = store->storeRecords().front();
        other.name = QStringLiteral("Chosen");
        QSignalSpy selected(store, &StoreController::selectedStoreChanged);
        // The task is held and not awaited yet. It runs at once up to its first wait, which is why
        // the new selection can be seen on the next line before any reply.
        auto task = store->setDefaultStore(other);
        QCOMPARE(store->selectedStoreName(), QString("Chosen")); // before the server answered
        QVERIFY(selected.count() >= 1);
        QVERIFY(await(std::move(task)));
        QCOMPARE(lastBody("auth/set-default-store")["storeId"], Json(demo::kStoreId));
        QVERIFY(SessionManager().getToken().has_value());

        // With an empty refresh token the switch cannot be completed: the call reports failure and
        // the user is told that the session has timed out.
        SessionManager().saveRefreshToken("");
        QVERIFY(!await(store->setDefaultStore(other)));
        QCOMPARE(toasts.last(), StoreRepo::kSessionTimeOut);
    }

    void editStoreSavesOrKeepsEditorOpen()
    {
        signIn(demo::kOwnerMobile);
        freshController();
        await(store->initializeStores());
        // Fills the editor from the selected store, so the fields not changed below are sent with
        // their present values. The category goes along that way, as the text "3".
        store->setData();
        store->setStoreNameController("Kiravo Mart 2");
        store->setStoreEmailController("shop @example.com");
        QVERIFY(await(store->editStore()));
        const Json sent = lastBody("/api/store/" + QString(demo::kStoreId));
        QCOMPARE(sent["email"], Json("shop@example.com"));
        QCOMPARE(sent["categoryId"], Json("3"));
        QCOMPARE(store->selectedStoreName(), QString("Kiravo Mart 2"));
        QVERIFY(toasts.contains(LocalString::instance().text(QStringLiteral("sto_upd"))));

        QVERIFY(backend.queueAnswer("/api/store/" + QString(demo::kStoreId), 400,
                                    Json{{"status", false}, {"message", "GST number is not valid"}}));
        // The name stays in the editor's field after the refusal, but the selected store keeps the
        // last name the server accepted.
        store->setStoreNameController("Refused");
        QVERIFY(!await(store->editStore()));
        QCOMPARE(toasts.last(), QString("GST number is not valid"));
        QCOMPARE(store->selectedStoreName(), QString("Kiravo Mart 2"));

        // An empty name is stopped before anything is sent, which the unchanged number of requests
        // shows.
        store->setStoreNameController("");
        const int before = int(backend.requests("/api/store/" + QString(demo::kStoreId)).size());
        QVERIFY(!await(store->editStore()));
        QCOMPARE(int(backend.requests("/api/store/" + QString(demo::kStoreId)).size()), before);
    }

    // Signs in but loads no stores, so there is no selected id to build the path from. The
    // repository has to answer with a failure itself, and the last check makes sure the missing id
    // was not written into the path as the word null.
    void editWithoutStoreIsRefused()
    {
        signIn(demo::kOwnerMobile);
        const CreateStoreResponse r = await(StoreRepo().editOwnerAndStore(Json::object(), {}));
        QVERIFY(!r.ok());
        QCOMPARE(backend.requests("/api/store/null").size(), size_t(0));
    }

    void repositoryRequests()
    {
        signIn(demo::kOwnerMobile);
        freshController();
        await(store->initializeStores());
        StoreRepo repo;
        // Opening hours: only the given time is sent; an explicit refusal is a failure.
        BaseResponse r = await(repo.updateOpenCloseTime("", "09:30", demo::kStoreId));
        QVERIFY(r.ok());
        Json body = lastBody("store/updateStoreTiming");
        // Two keys, the store id and the opening time. The empty closing time is left out, so the
        // server is not told to clear it.
        QCOMPARE(body.size(), size_t(2));
        QCOMPARE(body["openTime"], Json("09:30"));
        QVERIFY(backend.queueAnswer("store/updateStoreTiming", 200, Json{{"status", false}, {"message", "closed"}}));
        QVERIFY(!await(repo.updateOpenCloseTime("21:00", "", demo::kStoreId)).ok());

        r = await(repo.updateStoreStatus("Inactive", demo::kStoreId));
        QVERIFY(r.ok() && r.data == Json(true));
        // Asks the backend for its stored state, since a good reply alone would not prove that the
        // status was saved.
        QCOMPARE(backend.state()["stores"][0]["status"], Json("Inactive"));

        // Settings-family calls: a body saying "status": false is a failure.
        const Json contact{{"firstName", "Asha"}, {"lastName", ""}, {"email", "asha@example.com"},
                           {"mobileNumber", "9876543210"}, {"message", "hi"}, {"sourceType", "Mobile App"},
                           {"latitude", "560001"}, {"longitude", ""}, {"mapAddress", "MG Road"},
                           {"appointmentDateTime", "2026-01-05T10:30:00"}};
        QVERIFY(backend.queueAnswer("faq/contact-us", 200, Json{{"status", false}, {"message", "no"}}));
        QVERIFY(!await(SettingRepo().requestContactUs(contact)).ok());
        // The same request again succeeds, because the queued refusal was used up by the call
        // before.
        QVERIFY(await(SettingRepo().requestContactUs(contact)).ok());
        QVERIFY(await(SettingRepo().getHelpAndSupport()).ok());
        // Without a page there is no query at all, not an empty referencePage.
        QVERIFY(backend.requests("faq/getHelpAndSupport").back()["query"].empty());
        QVERIFY(await(SettingRepo().getHelpAndSupport(QString("billing"))).ok());
        QCOMPARE(backend.requests("faq/getHelpAndSupport").back()["query"]["referencePage"], Json("billing"));
        // The store id has to be text. A number is a mistake of the caller and comes as an
        // exception, not as a failed response.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(SettingRepo().updateStoreSetting(Json{{"storeId", 12}})));
        const int settingsCalls = int(backend.requests("storeSetting").size());
        // The text "null" as saved id counts as no store. With an empty argument there is then no
        // id to ask for, so the repository answers with its own message and sends nothing. The
        // real id is put back afterwards for the steps below.
        Preferences::shared().setString("SELECTED_STORE_ID", "null");
        QCOMPARE(await(SettingRepo().getStoreSetting("")).message.value_or(""), SettingRepo::kInvalidStoreId);
        QCOMPARE(int(backend.requests("storeSetting").size()), settingsCalls);
        Preferences::shared().setString("SELECTED_STORE_ID", demo::kStoreId);

        // Service types, categories, bulk deletion.
        await(store->getShopSettings());
        QCOMPARE(store->serviceTypeRecords().size(), size_t(3));
        // The argument is the service type's id and not its position: id 3 is the record at index
        // 2.
        await(store->updateShopSetting(3));
        QVERIFY(toasts.last().endsWith(" for Dine In"));
        QVERIFY(store->serviceTypeRecords()[2].isActive);
        await(store->getCategories());
        QCOMPARE(store->storeCategoryRecords().size(), size_t(5));
        // The name is looked up from the selected store's category id, so it can be checked once
        // the list has been loaded.
        QCOMPARE(store->storeCategoryName(), QString("Supermarket"));
        QVERIFY(await(store->bulkSoftDeleteStoreData(demo::kStoreId, "2025-01-01", "2025-12-31",
                                                     {"ORDERS", "EXPENSES"}, true)));
        body = lastBody("store/data/bulk-soft-delete");
        QCOMPARE(body["types"], json::parse(QByteArrayLiteral(R"(["ORDERS","EXPENSES"])")));
        QCOMPARE(body["resetKotAndBillSerial"], Json(true));
        // With no kind of data chosen the deletion is refused with a prompt, instead of being
        // taken to mean everything.
        QVERIFY(!await(store->bulkSoftDeleteStoreData(demo::kStoreId, "2025-01-01", "2025-12-31", {}, false)));
        QCOMPARE(toasts.last(), QString("Select the data to delete"));

        // Sign-out body.
        QVERIFY(await(repo.authLogout()).ok());
        body = lastBody("auth/logout");
        QCOMPARE(body["userId"], Json(1));
        QCOMPARE(body["type"], Json("OWNER"));
        QCOMPARE(body["isEnable"], Json(true));
    }

    // A refusal of the server reaches the user whether it comes as an HTTP error or as a 200 whose body says
    // "status": false: the store's status switch goes back, the deletion reports the server's message.
    void refusalsReachTheUserEitherWay_data()
    {
        QTest::addColumn<QString>("refusals");
        QTest::newRow("as HTTP errors") << "http";
        QTest::newRow("as status false") << "status";
    }

    void refusalsReachTheUserEitherWay()
    {
        QFETCH(QString, refusals);
        // Switches how the backend words its refusals, an HTTP error or a 200 with "status":
        // false, so the steps below run unchanged for both rows.
        QCOMPARE(backend.control("POST", "/__control/settings", Json{{"refusals", json::ss(refusals)}}).status, 200);
        auto restore = qScopeGuard([this] { backend.control("POST", "/__control/settings", Json{{"refusals", "http"}}); });
        signIn(demo::kOwnerMobile);
        freshController();
        await(store->initializeStores());
        QVERIFY(store->isStoreActive());
        // An id that matches no store of the backend, which makes both calls below end in "Store
        // not found".
        const QString notMine = QStringLiteral("0b1e6f0e-2c7d-4f43-9a55-6d3c1e2f4a70");
        toasts.clear();
        store->updateStoreStatus(false, notMine);
        // The status change is not awaited, so its end is polled. Both conditions are needed,
        // since the toast and the end of the update need not come at the same moment.
        QTRY_VERIFY(!toasts.isEmpty() && !store->isStatusUpdating());
        QCOMPARE(toasts.last(), QString("Store not found"));
        QVERIFY(store->isStoreActive());
        const BaseResponse deleted = await(StoreRepo().deleteStoreData(notMine));
        QVERIFY(!deleted.ok());
        QCOMPARE(deleted.message.value_or(QString()), QString("Store not found"));
        // The refused deletion and status change left the owner's real store as it was.
        QCOMPARE(backend.state()["stores"][0]["status"], Json("Active"));
    }

    // A store id is one path segment whatever it holds: "/" or "?" cannot reach another route or query.
    void storeIdsTravelAsOneSegment()
    {
        signIn(demo::kOwnerMobile);
        const QString odd = QStringLiteral("a/../b?storeId=c");
        // The count taken here proves that the last entry read below is this call's request and
        // not an earlier one.
        const Json before = backend.requests();
        await(StoreRepo().deleteStoreData(odd));
        const Json after = backend.requests();
        QVERIFY(after.size() > before.size());
        const QString path = QString::fromStdString(after.back()["path"].get<std::string>());
        // Each separator is percent-encoded: "/" becomes %2F, "?" becomes %3F and "=" becomes %3D.
        // The two dots stay, but between encoded slashes they are part of a name and do not climb
        // a directory.
        QVERIFY2(path.endsWith(QStringLiteral("/a%2F..%2Fb%3FstoreId%3Dc")), qPrintable(path));
    }

    void registrationNeedsCategory()
    {
        signIn(demo::kOwnerMobile);
        freshController();
        await(store->initializeStores());
        // 0 stands for no category chosen. Registration stops there with a prompt, and the same
        // call goes through once a category is set.
        store->setSelectedCategoryId(0);
        QVERIFY(!await(store->startRegistration()));
        QCOMPARE(toasts.last(), LocalString::instance().text(QStringLiteral("select_cat")));
        store->setSelectedCategoryId(2);
        store->setNameController("New Shop");
        QVERIFY(await(store->startRegistration()));
        const Json body = lastBody("store/createStoreAndOwner");
        QCOMPARE(body["ownerName"], Json("New Shop"));
        // Without a chosen position the latitude goes out as the text 0.0, which hasLocation
        // treats as no location.
        QCOMPARE(body["addressLat"], Json("0.0"));
        // The new store becomes the selected one without a separate switch, and its id is saved so
        // that the next load opens it.
        QCOMPARE(store->selectedStoreName(), QString("New Shop"));
        QCOMPARE(SessionManager().getSelectedStoreId().value_or(""), store->selectedStoreId());
    }

    // Every kind of generation against the stand-in backend: the body sent, the saved file, the crop
    // step for store pictures, the counter; then a refused request that leaves no file and no count.
    void aiGeneration_data()
    {
        // An empty cropTarget marks the kinds that have no crop step. The product kinds count
        // under a key made from the same name and category that the generate lambda passes, so the
        // two must be changed together.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("cropTarget");
        QTest::newRow("banner") << "banner" << "store_banner" << AiController::kBannerCount << "banner";
        QTest::newRow("logo") << "logo" << "store_logo" << AiController::kLogoCount << "logo";
        QTest::newRow("product") << "product" << "product_image" << AiController::productCounterKey("Tea", "Drinks")
                                 << "";
        QTest::newRow("additional") << "additional" << "product_thumbnail"
                                    << AiController::productCounterKey("Chai", "Hot") << "";
    }
    void aiGeneration()
    {
        QFETCH(QString, kind);
        QFETCH(QString, type);
        QFETCH(QString, counter);
        QFETCH(QString, cropTarget);
        signIn(demo::kOwnerMobile);
        freshController();
        AiController *ai = store->aiController();
        QVERIFY(ai);
        QSignalSpy crops(store, &StoreController::cropRequested);
        // Brings the four calls to one form. Banner and logo leave their file in the store
        // controller, where it is read after the call; the product kinds return the path
        // themselves.
        auto generate = [&]() -> std::optional<QString> {
            if (kind == "banner") {
                await(ai->generateBannerImage("Tea Corner", "Cafe"));
                return store->bannerFile();
            }
            if (kind == "logo") {
                await(ai->generateLogoImage("Tea Corner", "Cafe"));
                return store->logoFile();
            }
            if (kind == "product")
                return await(ai->generateProductImage("Tea", "Drinks", "Cafe"));
            return await(ai->generateProductAdditionalImage("Chai", "Hot", "Cafe", 1));
        };
        const std::optional<QString> path = generate();
        QVERIFY(path && QFile::exists(*path));
        QCOMPARE(Preferences::shared().getInt(counter).value_or(0), qint64(1));
        QCOMPARE(ai->statusMessage(), QString("Image generated successfully!"));
        QVERIFY(!ai->isGenerating());
        const Json body = lastBody("ai/generate-image");
        QCOMPARE(body["type"], Json(json::ss(type)));
        QCOMPARE(body["generationConfig"]["responseModalities"], Json::array({"TEXT", "IMAGE"}));
        QCOMPARE(body["generationConfig"]["maxOutputTokens"], Json(100));
        // Collected in order, so the comparison below covers the order too. storeName comes before
        // storeCategory, which is the order of insertion and not of the alphabet.
        std::vector<std::string> keys;
        for (auto it = body["payload"].begin(); it != body["payload"].end(); ++it)
            keys.push_back(it.key());
        if (kind == "banner" || kind == "logo")
            QCOMPARE(keys, (std::vector<std::string>{"storeName", "storeCategory"}));
        else
            QCOMPARE(keys[0], std::string("productName"));
        if (kind == "additional")
            QCOMPARE(body["payload"]["index"], Json(1));
        QCOMPARE(crops.size(), cropTarget.isEmpty() ? 0 : 1);
        if (!cropTarget.isEmpty()) {
            // The crop request carries the kind, the picture's path and a title, for example
            // "banner", the saved file and "BANNER". The path lets applyCroppedPicture tell later
            // whether the picture is still the same.
            QCOMPARE(crops[0][0].toString(), cropTarget);
            QCOMPARE(crops[0][1].toString(), *path);
            QCOMPARE(crops[0][2].toString(), cropTarget.toUpper());
        }

        const int files = int(QDir(dir.filePath("docs")).entryList(QDir::Files).size());
        QVERIFY(backend.queueAnswer("ai/generate-image", 500, Json{{"status", false}, {"message", "Quota reached"}}));
        // A failed product attempt returns nothing. For banner and logo the lambda returns the
        // controller's current file, which says nothing about this attempt, so the result is not
        // checked.
        if (kind == "product" || kind == "additional")
            QVERIFY(!generate());
        else
            generate();
        QCOMPARE(ai->statusMessage(), QString("Quota reached"));
        QCOMPARE(toasts.last(), QString("Quota reached"));
        // Still 1 after the refusal: a failed attempt does not use up the allowance.
        QCOMPARE(Preferences::shared().getInt(counter).value_or(0), qint64(1));
        QCOMPARE(int(QDir(dir.filePath("docs")).entryList(QDir::Files).size()), files);
        QVERIFY(!ai->isGenerating());
    }

    // The image generator's words in the session's language: the prompt before any attempt, the progress while
    // the image is made, the success, an image-less answer, a reply without a message, and the refusal once
    // the kind's three images are made.
    void aiTextsInTheSessionLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("said"); // prompt, progress, done, no image, unknown error, refusal
        QTest::newRow("Hindi banner") << "hi_IN" << "banner" << AiController::kBannerCount << 3
            << QStringList{"प्रॉम्प्ट लिखें और इमेज बनाएं!", "बैनर बन रहा है...", "इमेज सफलतापूर्वक बन गई!", "कोई इमेज नहीं मिली।",
                           "अज्ञात त्रुटि", "एक स्टोर के लिए आप केवल 3 बैनर बना सकते हैं।"};
        QTest::newRow("Bengali logo") << "bn_IN" << "logo" << AiController::kLogoCount << 3
            << QStringList{"প্রম্পট লিখুন আর ছবি তৈরি করুন!", "লোগো তৈরি হচ্ছে...", "ছবি সফলভাবে তৈরি হয়েছে!", "কোনো ছবি পাওয়া যায়নি।",
                           "অজানা ত্রুটি", "একটি স্টোরের জন্য আপনি মাত্র 3টি লোগো তৈরি করতে পারেন।"};
        QTest::newRow("Hindi product") << "hi_IN" << "product" << AiController::productCounterKey("Tea", "Drinks") << 3
            << QStringList{"प्रॉम्प्ट लिखें और इमेज बनाएं!", "प्रोडक्ट इमेज बन रही है...", "इमेज सफलतापूर्वक बन गई!", "कोई इमेज नहीं मिली।",
                           "अज्ञात त्रुटि", "एक प्रोडक्ट के लिए आप केवल 3 इमेज बना सकते हैं।"};
        // The progress text names 3 although the call below passes index 1, so the shown number is
        // two above the index.
        QTest::newRow("Bengali additional") << "bn_IN" << "additional" << AiController::productCounterKey("Chai", "Hot") << 15
            << QStringList{"প্রম্পট লিখুন আর ছবি তৈরি করুন!", "পণ্যের অতিরিক্ত ছবি তৈরি হচ্ছে... 3", "ছবি সফলভাবে তৈরি হয়েছে!",
                           "কোনো ছবি পাওয়া যায়নি।", "অজানা ত্রুটি", "একটি পণ্যের জন্য আপনি মাত্র 3টি ছবি তৈরি করতে পারেন।"};
    }
    void aiTextsInTheSessionLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, kind);
        QFETCH(QString, counter);
        QFETCH(int, limit);
        QFETCH(QStringList, said);
        LocalString &ls = LocalString::instance();
        // Set before the controller exists, because the opening prompt is checked as soon as it
        // has been created.
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        signIn(demo::kOwnerMobile);
        freshController();
        AiController *ai = store->aiController();
        QVERIFY(ai);
        QCOMPARE(ai->statusMessage(), said[0]);
        QStringList statuses;
        // Records each change through the signal. The progress text has been replaced by the time
        // the call returns, so reading the status afterwards would miss it.
        connect(ai, &AiController::statusMessageChanged, this, [&] { statuses << ai->statusMessage(); });
        auto generate = [&] {
            if (kind == "banner")
                await(ai->generateBannerImage("Tea Corner", "Cafe"));
            else if (kind == "logo")
                await(ai->generateLogoImage("Tea Corner", "Cafe"));
            else if (kind == "product")
                await(ai->generateProductImage("Tea", "Drinks", "Cafe"));
            else
                await(ai->generateProductAdditionalImage("Chai", "Hot", "Cafe", 1));
        };
        generate();
        // Exactly two changes for a successful run, progress and then success, with nothing in
        // between.
        QCOMPARE(statuses, (QStringList{said[1], said[2]}));
        // A success in form but with no candidates, so there is no picture to save. It gets a text
        // of its own, different from the one for a refusal without a message.
        QVERIFY(backend.queueAnswer("ai/generate-image", 200, Json{{"status", true}, {"data", Json{{"candidates", Json::array()}}}}));
        generate();
        QCOMPARE(ai->statusMessage(), said[3]);
        QCOMPARE(toasts.last(), said[3]);
        QVERIFY(backend.queueAnswer("ai/generate-image", 200, Json{{"status", false}}));
        generate();
        QCOMPARE(ai->statusMessage(), said[4]);
        QCOMPARE(toasts.last(), said[4]);
        // Sets the counter to the kind's limit directly, which spares making that many pictures.
        // The next attempt is refused with the limit's text.
        Preferences::shared().setInt(counter, limit);
        generate();
        QCOMPARE(ai->statusMessage(), said[5]);
        QCOMPARE(toasts.last(), said[5]);
    }

    // The store list's failures as the no-internet card shows them, and a refused category list's toast, in
    // the session's language.
    void storeFailuresInTheSessionLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("emptyList");
        QTest::addColumn<QString>("unreachable");
        QTest::addColumn<QString>("noCategories");
        QTest::newRow("Hindi") << "hi_IN" << "स्टोर का डेटा लोड नहीं हो सका" << "स्टोर लोड करने के लिए सर्वर से संपर्क नहीं हो सका"
                               << "कैटेगरी नहीं मिल सकी";
        QTest::newRow("Bengali") << "bn_IN" << "স্টোরের ডেটা লোড করা যায়নি" << "স্টোর লোড করতে সার্ভারে পৌঁছানো যায়নি"
                                 << "ক্যাটাগরি পাওয়া যায়নি";
        QTest::newRow("English") << "en_US" << "Failed to load store data" << "Could not reach the server to load the stores"
                                 << "Failed To get Category";
    }
    void storeFailuresInTheSessionLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, emptyList);
        QFETCH(QString, unreachable);
        QFETCH(QString, noCategories);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        signIn(demo::kOwnerMobile);
        freshController();
        // The two failures follow one another on the same controller, so the second check also
        // shows that the error text is replaced and does not stay from the first.
        QVERIFY(backend.queueAnswer("auth/getRelatedStores", 200, Json{{"status", true}, {"message", "ok"}, {"data", Json::array()}}));
        QVERIFY_THROWS_EXCEPTION(StoreInitializationException, await(store->initializeStores()));
        QCOMPARE(store->initializationError(), emptyList);
        // Makes sure there is no kept list to fall back on. With one, the 503 would open the store
        // and give no error text.
        StoreRepo::forgetStoredStores();
        QVERIFY(backend.queueAnswer("auth/getRelatedStores", 503, Json{{"status", false}, {"message", "down"}}));
        QVERIFY_THROWS_EXCEPTION(StoreInitializationException, await(store->initializeStores()));
        QCOMPARE(store->initializationError(), unreachable);
        QVERIFY(backend.queueAnswer("storeCategory/parentCategory", 200, Json{{"status", false}}));
        toasts.clear();
        // Not awaited, so the toast is polled. The whole list is then compared, which means the
        // refusal is told once.
        store->loadParentCategories();
        QTRY_VERIFY(!toasts.isEmpty());
        QCOMPARE(toasts, QStringList{noCategories});
    }

    // The catalogue's AI product picture names the selected store's business category from the server's list;
    // with the store's category not in the list (another parent chosen) nothing is asked.
    void productPictureNamesTheStoresCategory()
    {
        signIn(demo::kOwnerMobile);
        freshController();
        await(store->initializeStores());
        // Created directly and not registered. It is not handed the store controller either, so
        // the category has to reach it through the registered store services.
        InventoryController inventory;
        inventory.productForm().setProductNameController(QStringLiteral("Tea"));
        inventory.productForm().setCategoryNameController(QStringLiteral("Drinks"));
        const std::optional<QString> path = await(inventory.productForm().generateProductImageWithAi(false));
        QVERIFY(path && QFile::exists(*path));
        QCOMPARE(lastBody("ai/generate-image")["payload"]["storeCategory"], Json("Supermarket"));

        // The store's category is not under this parent, as businessCategoriesService shows.
        // Without a category name the attempt ends in a toast, and the request count taken next
        // proves that nothing was sent.
        store->setSelectedParentCategoryId(QStringLiteral("p2"));
        const size_t asked = backend.requests("ai/generate-image").size();
        QVERIFY(!await(inventory.productForm().generateProductImageWithAi(true)));
        QCOMPARE(toasts.last(), QString("Store category not found"));
        QCOMPARE(backend.requests("ai/generate-image").size(), asked);
    }

    // One generation at a time; the controller going away mid-request ends the attempt quietly.
    void aiGenerationOneAtATime()
    {
        signIn(demo::kOwnerMobile);
        freshController();
        QPointer<AiController> ai = store->aiController();
        QVERIFY(backend.queueAnswer("ai/generate-image", 500, Json{{"status", false}, {"message", "slow"}}, 400));
        // Started but not awaited, so it is still waiting for its reply when the second attempt
        // comes. The generating flag is already set at this point, and that is what blocks the
        // other.
        auto first = ai->generateLogoImage("Tea Corner", "Cafe");
        QVERIFY(ai->isGenerating());
        // A banner is refused while a logo is being made: the limit of one applies across kinds.
        await(ai->generateBannerImage("Tea Corner", "Cafe"));
        QCOMPARE(toasts.last(), QString("An image is already being generated. Please wait."));
        await(std::move(first));
        QVERIFY(!ai->isGenerating());
        QCOMPARE(Preferences::shared().getInt(AiController::kLogoCount).value_or(0), qint64(0));

        // Deleted while its request is on the way: the answer arrives to nobody.
        QVERIFY(backend.queueAnswer("ai/generate-image", 500, Json{{"status", false}, {"message", "late"}}, 300));
        auto orphan = ai->generateLogoImage("Tea Corner", "Cafe");
        // Destroys the store controller and with it the image controller, while the request is
        // open. The QPointer turns null when that has happened, and it is polled because the
        // deletion may take a turn of the event loop.
        Registry::instance().reset();
        QTRY_VERIFY(ai.isNull());
        // The task is still awaited, to show that it finishes without its controller.
        await(std::move(orphan));
        // The refusal's message is still shown as a toast, although no controller is left to hold
        // a status.
        QCOMPARE(toasts.last(), QString("late"));
        store = nullptr;
    }

    // The crop step: a picked picture is shown at once and replaced by its cropped copy unless the
    // crop was cancelled or the picture changed meanwhile.
    void cropStep()
    {
        freshController();
        QSignalSpy crops(store, &StoreController::cropRequested);
        // A picked file arrives as a URL and is kept as a local path. The plain path given for the
        // banner below is accepted as well.
        store->setPickedLogo("file:///tmp/a.png");
        QCOMPARE(store->logoFile(), QString("/tmp/a.png"));
        QCOMPARE(crops.size(), 1);
        QCOMPARE(crops[0][2].toString(), QString("LOGO"));
        // An empty result means the crop was cancelled, and the picked picture stays.
        store->applyCroppedPicture("logo", "/tmp/a.png", "");
        QCOMPARE(store->logoFile(), QString("/tmp/a.png"));
        // The second argument names the picture that was cropped. It is still the current logo, so
        // the copy takes its place.
        store->applyCroppedPicture("logo", "/tmp/a.png", "file:///tmp/a_cropped.png");
        QCOMPARE(store->logoFile(), QString("/tmp/a_cropped.png"));
        store->setPickedBanner("/tmp/b.png");
        QCOMPARE(crops.last()[2].toString(), QString("BANNER"));
        // The banner is removed before its crop comes back. The crop then names a picture that is
        // no longer current, and it must not bring the banner back.
        store->removeStoreBanner();
        store->applyCroppedPicture("banner", "/tmp/b.png", "/tmp/b_cropped.png");
        QVERIFY(store->bannerFile().isEmpty());
        store->setPickedBanner("");
        QCOMPARE(toasts.last(), LocalString::instance().text(QStringLiteral("no_img_sel")));
        // Two requests in all, one for the logo and one for the banner. The empty pick gave a
        // toast and no crop.
        QCOMPARE(crops.size(), 2);
    }

    // Three outcomes: a valid address is taken over, a store without one clears the link, and a
    // malformed one, with a space in the host and a broken escape, leaves the earlier link alone.
    void storeLinkStep_data()
    {
        QTest::addColumn<QString>("website");
        QTest::addColumn<QString>("expected");
        QTest::newRow("address") << "https://example.com/tea-corner" << "https://example.com/tea-corner";
        QTest::newRow("none") << "" << "";
        QTest::newRow("not an address") << "http://exa mple.com/%zz" << "kept";
    }
    void storeLinkStep()
    {
        QFETCH(QString, website);
        QFETCH(QString, expected);
        freshController();
        // A marker that no row supplies as a website, so a link left alone can be told from one
        // that was cleared.
        store->setStoreUrl("kept");
        Store s = Store::fromJson(storeJson());
        s.websiteUrl = website.isEmpty() ? std::nullopt : std::optional<QString>(website);
        store->setSelectedStoreRecord(s);
        store->refreshStoreUrl();
        QCOMPARE(store->storeUrl(), expected);
    }

    // Both coordinates must be there and not empty. A latitude of 0.0 counts as unset, in line
    // with the 0.0 that registration sends when no position was chosen.
    void storeLocation_data()
    {
        QTest::addColumn<QVariant>("lat");
        QTest::addColumn<QVariant>("lng");
        QTest::addColumn<bool>("has");
        QTest::newRow("both") << QVariant("12.97") << QVariant("77.59") << true;
        QTest::newRow("zero latitude") << QVariant("0.0") << QVariant("77.59") << false;
        QTest::newRow("empty longitude") << QVariant("12.97") << QVariant("") << false;
        QTest::newRow("missing") << QVariant() << QVariant("77.59") << false;
    }
    void storeLocation()
    {
        QFETCH(QVariant, lat);
        QFETCH(QVariant, lng);
        QFETCH(bool, has);
        // An invalid QVariant becomes an unset optional and an empty string stays a set but empty
        // one, so the "missing" and "empty longitude" rows test different inputs.
        auto opt = [](const QVariant &v) { return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt; };
        QCOMPARE(StoreController::hasLocation(opt(lat), opt(lng)), has);
    }

    // The map picker's answer: a position is taken with its address; no answer or a broken one changes nothing.
    void pickedLocation()
    {
        freshController();
        // A known value that is neither the default nor one of the picked ones, so the check after
        // the refused answers proves that it was not touched.
        store->setAddressLat("1");
        QVERIFY(!store->applyPickedLocation(QVariant()));
        // A latitude of 95 is out of range, since latitudes end at 90, and the answer is refused.
        QVERIFY(!store->applyPickedLocation(QVariantMap{{"address", "x"}, {"latlng", QVariantMap{{"latitude", 95}, {"longitude", 1}}}}));
        QCOMPARE(store->addressLat(), QString("1"));
        QVERIFY(store->applyPickedLocation(QVariantMap{{"address", "MG Road"},
                                                       {"latlng", QVariantMap{{"latitude", 12.9716}, {"longitude", 77.5946}}}}));
        QCOMPARE(store->mapAddress(), QString("MG Road"));
        // The position comes as numbers and is kept as text, without added or lost digits.
        QCOMPARE(store->addressLat(), QString("12.9716"));
        QCOMPARE(store->addressLng(), QString("77.5946"));
    }

    // Online payment needs a bank account; the view type and the flags go to the store settings.
    void websitePaymentAndViewType()
    {
        signIn(demo::kOwnerMobile);
        freshController();
        await(store->initializeStores());
        QVERIFY(await(store->fetchStoreSettings(demo::kStoreId)));
        QVariantList banks;
        // The hook reads the local list by reference at each call, so the test can add a bank
        // between two attempts. It is cleared at the end because that list goes away with the
        // function.
        StoreController::hooks().loadOwnerBanks = [&]() -> QCoro::Task<QVariantList> { co_return banks; };
        QVERIFY(!await(store->changeOnlinePayment(true)));
        QCOMPARE(toasts.last(), QString("Kindly Add Bank First"));
        QVERIFY(!store->storeSettingFlag("enableOnlinePayment", false));
        banks = {QVariantMap{{"id", 3}, {"bankName", "SBI"}}};
        QVERIFY(await(store->changeOnlinePayment(true)));
        QVERIFY(store->storeSettingFlag("enableOnlinePayment", false));
        QCOMPARE(store->ownerBankCount(), 1);
        const QString update = QString("storeSetting/update/") + demo::kStoreId;
        // The flag changes at once in the controller and is sent in the background, hence the
        // polling. It travels as the text "true".
        QTRY_COMPARE(lastBody(update)["enableOnlinePayment"], Json("true"));

        store->chooseOnlineItemViewType("grid");
        QCOMPARE(store->onlineStoreViewType(), QString("grid"));
        QTRY_COMPARE(lastBody(update)["onlineStoreViewType"], Json("grid"));
        QCOMPARE(lastBody(update)["storeId"], Json(demo::kStoreId));
        // "table" is not one of the view types taken here, so the call is ignored and "grid"
        // stays.
        store->chooseOnlineItemViewType("table");
        QCOMPARE(store->onlineStoreViewType(), QString("grid"));
        // A choice the server refuses goes back to the one before, with the refusal's words (it stayed, unsaid).
        for (const int status : {400, 503}) {
            QVERIFY(backend.queueAnswer(update, status, Json{{"status", false}, {"message", "Website settings are locked"}}));
            store->chooseOnlineItemViewType("list");
            // The choice shows before the server has answered, and the refusal then takes it back
            // to "grid". Checking both moments keeps the immediate change and the return apart.
            QCOMPARE(store->onlineStoreViewType(), QString("list"));
            QTRY_COMPARE(store->onlineStoreViewType(), QString("grid"));
            QCOMPARE(toasts.last(), QString("Website settings are locked"));
        }
        StoreController::hooks().loadOwnerBanks = {};
    }

    void deliveryChargesLoadAndSave()
    {
        signIn(demo::kOwnerMobile);
        freshController();
        await(store->initializeStores());
        // A controller of its own, outside the registry, so this tests its requests without any
        // page or route.
        DeliveryController delivery;
        QVERIFY(await(delivery.fetchStoreSettings(demo::kStoreId)));
        QCOMPARE(delivery.selfDeliveryCharge(), QString("40.00"));
        QVERIFY(delivery.isDeliveryEnable());
        delivery.setSelfDeliveryCharge("12.5");
        // An emptied field goes through fieldValue and reaches the server as "0", not as an empty
        // text.
        delivery.setFreeDeliveryAbove(DeliveryController::fieldValue(""));
        await(delivery.updateDeliverySettings(demo::kStoreId));
        const Json body = lastBody("storeSetting/updateDeliveryCharge");
        // Sent as it was typed. The two decimals are added when the value is read back, as the
        // "12.50" below shows.
        QCOMPARE(body["selfDeliveryCharge"], Json("12.5"));
        QCOMPARE(body["freeDeliveryAbove"], Json("0"));
        QCOMPARE(toasts.last(), QString("Delivery Settings Updated Successfully"));
        QVERIFY(await(delivery.fetchStoreSettings(demo::kStoreId)));
        QCOMPARE(delivery.selfDeliveryCharge(), QString("12.50"));
        // Text that is not an amount ends in the failure toast.
        delivery.setSelfDeliveryCharge("abc");
        await(delivery.updateDeliverySettings(demo::kStoreId));
        QCOMPARE(toasts.last(), QString("Failed to Update Delivery Settings"));
        const int sent = int(backend.requests("storeSetting/updateDeliveryCharge").size());
        // Without a store id nothing is sent, so the number of requests stays the same.
        await(delivery.updateDeliverySettings(""));
        QCOMPARE(int(backend.requests("storeSetting/updateDeliveryCharge").size()), sent);
    }
};

// A QCoreApplication is enough for these classes: they work with records, controllers and requests
// and open no window.
KIRAVO_TEST_MAIN(QCoreApplication, StoreReaderTest, StoreRulesTest, StoreBackendTest)
#include "tst_store.moc"
