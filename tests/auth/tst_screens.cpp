// The sign-in and staff screens: every screen loads, the phone and password screens follow their
// controller, and the phone, password, store selection and staff screens are rendered to PNG.

#include "Await.h"
#include "app/Application.h"
#include "Render.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "WindowDriver.h"
#include "auth/AuthController.h"
#include "auth/AuthRepo.h"
#include "auth/AuthRoutes.h"
#include "auth/UserController.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/SessionManager.h"
#include "store/StoreController.h"
#include "ui/Theme.h"
#include "Screens.h"

#include <QDir>
#include <QScopeGuard>
#include <QImage>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QPointer>
#include <QSignalSpy>
#include <functional>

using kiravo::test::await;
using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

namespace {

// Used directly only by adminPinRules, which builds a small component of its own; the other tests
// go through show().
QQmlEngine *engine() { return kiravo::test::screenEngine(); }

// The caller owns the view, so a screen lives as long as the local variable that holds it.
// Assigning a second show() to the same variable builds the new view first and then destroys the
// old one.
std::unique_ptr<QQuickView> show(const QString &file, QSize size = {1280, 800})
{
    // The file name is relative to the module's resource folder: "OtpScreen.qml" becomes
    // "qrc:/Kiravo/auth/qml/OtpScreen.qml".
    return kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/auth/qml/") + file), size);
}

using kiravo::test::click;
using kiravo::test::findItem;

// Scrolls the item's scrolling ancestor to its end (or back to its top).
void scrollToEnd(QQuickItem *item, bool end = true)
{
    // The walk starts at the item itself, so a list can be passed as well as something inside one,
    // and it stops at the nearest flickable. inherits() also matches ListView, which derives from
    // QQuickFlickable. With a null item, or no flickable above it, nothing happens.
    for (QQuickItem *p = item; p; p = p->parentItem())
        if (p->inherits("QQuickFlickable")) {
            // The last position is the content's height less the visible height: 1500 of content
            // in an 800 high view ends at 700. Content shorter than the view would give a negative
            // number, so it is held at 0. Setting contentY jumps there without a flick.
            const double last = std::max(0.0, p->property("contentHeight").toDouble() - p->height());
            p->setProperty("contentY", end ? last : 0.0);
            return;
        }
}

// QVERIFY2 returns only from this helper. A failed rendering marks the test as failed, but the
// calling test goes on to its next line.
void render(QQuickView &view, const QString &name)
{
    // Runs the event loop for a moment so that pending bindings, layout and frames are handled
    // before the picture is taken.
    QTest::qWait(80);
    QVERIFY2(!kiravo::test::renderToPng(&view, name).isEmpty(), qPrintable(name));
}

} // namespace

// The slots run in the order they are declared, against one backend, one Registry and the same
// singletons. What a test leaves in the auth or store controller, the locale or the current route
// is still there for the next, so each test sets the state it depends on before it shows a screen,
// and those that change the language put it back.
class AuthScreensTest : public QObject
{
    Q_OBJECT
    TestBackend m_backend;
    // Not owned here: the Registry takes the controller and put() hands back this plain pointer.
    // It is null until initTestCase has run.
    AuthController *m_auth = nullptr;
    // Texts of the toasts in the order they were raised. Tests clear it just before the action
    // they check, then read value(0), which is an empty string when no toast has come, so a
    // missing toast fails the comparison instead of reading out of range.
    QStringList m_toasts;

private Q_SLOTS:
    // Runs once before the other slots. If a check in here fails, Qt Test runs none of the tests.
    void initTestCase()
    {
        // Done before the first use of the singletons set up below.
        kiravo::test::isolateHome();
        kiravo::registerQmlModule();
        // Most checks compare against English texts written out in the tests, so the session
        // starts in English.
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        // The backend has to be running before the client is pointed at it.
        QVERIFY(m_backend.start());
        m_backend.pointClientHere();
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) { m_toasts << t; });
        std::vector<RouteEntry> routes = AuthRoutes::routes();
        // The routes keep their names but lose their screens. Navigation can then be checked
        // through currentRoute() alone, while the tests load the screens they want with show().
        for (RouteEntry &r : routes)
            r.screen = QUrl();
        // Names added to those from AuthRoutes, also without a screen. The welcome test, for one,
        // ends at "/splashScreen".
        for (const char *name : {"/splashScreen", "/rootScreen", "/rootWebScreen", "/permissionDenied"})
            routes.push_back({QString::fromLatin1(name), {}, {}, {}});
        // The table has to be in place before the first navigation by name on the next line.
        Navigator::instance().setRoutes(std::move(routes));
        Navigator::instance().offAllNamed("/phoneScreen");
        Registry::instance().put(std::make_unique<StoreController>(), true);
        m_auth = Registry::instance().put(std::make_unique<AuthController>(), true);
    }

    // The rows are made from the folder at run time, so a new .qml file there is tested without a
    // change here. The names come from the source tree while show() loads from the resources, so a
    // file has to be in both.
    void everyScreenLoads_data()
    {
        QTest::addColumn<QString>("file");
        const QStringList files = QDir(QStringLiteral(KIRAVO_SOURCE_DIR "/src/auth/qml")).entryList({"*.qml"});
        // An empty list would mean a wrong path, and no screen would be tested at all.
        QVERIFY(!files.isEmpty());
        for (const QString &f : files)
            QTest::newRow(qPrintable(f)) << f;
    }
    void everyScreenLoads()
    {
        QFETCH(QString, file);
        // Put anew for each row and before the screen is loaded, so no row sees the staff state of
        // the row before.
        Registry::instance().put(std::make_unique<UserController>(), true);
        QVERIFY2(show(file) != nullptr, qPrintable(file));
    }

    void phoneScreen()
    {
        // Five digits, too short for a mobile number. The number is set on the controller instead
        // of being typed, and the screen is loaded afterwards.
        m_auth->setPhoneController("98765");
        auto view = show("PhoneScreen.qml");
        QVERIFY(view);
        m_toasts.clear();
        QVERIFY(click(*view, "sendOtpButton"));
        QTRY_COMPARE(m_toasts.value(0), QStringLiteral("Please enter valid mobile number"));
        // Checked after the toast has been seen, when the press has been handled: the short number
        // was turned down in the app and no request reached the backend.
        QVERIFY(m_backend.requests("auth/sendOtp").empty());
        m_auth->setPhoneController(demo::kOwnerMobile);
        view = show("PhoneScreen.qml");
        render(*view, "auth-phone");
        QVERIFY(click(*view, "sendOtpButton"));
        // The route changes only after the backend has answered the request, hence the waiting
        // comparison.
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/otpScreen"));
    }

    // In a Hindi session the sign-in screens carry no English: the credit, the password's hint and the
    // countdown's unit come from the tables.
    void signInScreensInHindi()
    {
        LocalString &ls = LocalString::instance();
        ls.setLocale(QStringLiteral("hi_IN"));
        // The guard also runs when a failing QVERIFY leaves the test early. Without it the tests
        // after this one would compare English texts with a Hindi screen.
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        m_auth->setPhoneController("+919876543210");
        auto phone = show("PhoneScreen.qml");
        QVERIFY(phone);
        // Both directions are needed: the translated credit is there, and the English one is not
        // shown beside it.
        QVERIFY(kiravo::test::itemWithText(phone->contentItem(), ls.tr(QStringLiteral("powered_by"))));
        QVERIFY(!kiravo::test::itemWithText(phone->contentItem(), QStringLiteral("Powered by")));
        auto otp = show("OtpScreen.qml");
        QVERIFY(otp);
        QCOMPARE(findItem(otp->contentItem(), "otpField")->property("hintText").toString(), ls.tr(QStringLiteral("otp_hint_6")));
        // If the table had no Hindi hint and tr() gave the English one, the comparison above would
        // still hold, as both sides use the same key. This line makes that case fail.
        QVERIFY(ls.tr(QStringLiteral("otp_hint_6")) != QStringLiteral("Enter 6-Digit OTP"));
        // Read once, without waiting, because the countdown has to be caught at its starting value
        // of 60.
        QCOMPARE(findItem(otp->contentItem(), "countdownText")->property("text").toString(),
                 QStringLiteral("60 ") + ls.tr(QStringLiteral("sec_unit")));
        render(*otp, "auth-otp-hindi");
    }

    void otpScreen()
    {
        // Given with the country code; the explanation checked below shows the ten digits without
        // it, "(9876543210)".
        m_auth->setPhoneController("+919876543210");
        auto view = show("OtpScreen.qml");
        QVERIFY(view);
        QQuickItem *explanation = findItem(view->contentItem(), "otpExplanation");
        QVERIFY(explanation->property("text").toString().contains("(9876543210)"));
        QCOMPARE(findItem(view->contentItem(), "countdownText")->property("text").toString(), QStringLiteral("60 sec"));
        m_toasts.clear();
        // One digit short of six. The toast and the field carry different wordings of the error,
        // and both are checked below.
        m_auth->setOtpController("12345");
        QVERIFY(click(*view, "submitOtpButton"));
        QTRY_COMPARE(m_toasts.value(0), QStringLiteral("Please enter 6-Digit OTP"));
        QCOMPARE(findItem(view->contentItem(), "otpField")->property("errorText").toString(),
                 QStringLiteral("Enter valid 6 Digit OTP"));
        render(*view, "auth-otp");
    }

    void storeSelection()
    {
        // A real sign-in against the test backend. Its answer is handed to saveSession, so the
        // session is in place before the screen asks for the stores.
        const BaseResponse login = await(AuthRepo().validateOtp("Windows_t", demo::kOwnerMobile, TestBackend::devOtp()));
        m_auth->saveSession(login.data);
        // Two stores, the second one with staffData, so the user is staff there. Two is also the
        // number that fills the limit: further down the line reads "Store limit 2/2" and the entry
        // for adding a store is hidden.
        const Json two = Json::parse(R"([{"id":"s-1","name":"GREEN valley mart","address":"12 MG Road, Pune","categoryId":1},
            {"id":"s-2","name":"city bakery","address":"Camp, Pune","categoryId":2,"staffData":{"id":7,"type":"MANAGER"}}])");
        // Queued before the screen is shown, because the screen reads the stores as it loads.
        QVERIFY(m_backend.queueAnswer("auth/getRelatedStores", 200, Json{{"status", true}, {"data", two}}));
        auto view = show("RelatedStoresScreen.qml");
        QVERIFY(view);
        // The records reach the controller first and the cards are made from them afterwards, so
        // each is waited for on its own.
        QTRY_COMPARE(m_auth->relatedStoreRecords().size(), size_t(2));
        QTRY_VERIFY(findItem(view->contentItem(), "storeCard1") != nullptr);
        m_toasts.clear();
        QVERIFY(click(*view, "continueButton")); // nothing chosen yet
        QTRY_COMPARE(m_toasts.value(0), QStringLiteral("Please select a store to continue"));
        QVERIFY(click(*view, "storeCard1"));
        // Cards are numbered from 0, so storeCard1 is the second store, "s-2".
        QTRY_COMPARE(m_auth->selectedStoreId(), QStringLiteral("s-2"));
        QCOMPARE(findItem(view->contentItem(), "storeLimitLine")->property("text").toString(),
                 QStringLiteral("Store limit 2/2"));
        QVERIFY(!findItem(view->contentItem(), "addStoreEntry")->isVisible());
        render(*view, "auth-store-selection");
        // Read again, the same stores keep their cards (and the choice made on them).
        const QPointer<QQuickItem> card = findItem(view->contentItem(), "storeCard1");
        // The second read gets the same two stores, so a card that is made again cannot be
        // explained by changed data.
        QVERIFY(m_backend.queueAnswer("auth/getRelatedStores", 200, Json{{"status", true}, {"data", two}}));
        // The spy is attached before the read starts so the signal cannot be missed.
        QSignalSpy read(m_auth, &AuthController::relatedStoresChanged);
        m_auth->getRelatedStores();
        // The loading flag alone could still be false from before the read, so a change signal is
        // required as well.
        QTRY_VERIFY(read.count() >= 1 && !m_auth->isRelatedStoresLoading());
        // The QPointer turns null when its card is destroyed, which a plain pointer would not
        // show. The comparison then catches a different item standing under the same name.
        QVERIFY2(card && card == findItem(view->contentItem(), "storeCard1"), "the stores read again made the card again");
        QCOMPARE(m_auth->selectedStoreId(), QStringLiteral("s-2"));
    }

    // Each row is one press of the PIN widget's button: the mode, what is typed, and what must
    // follow. The stored PIN is "4321" at the start of a row, so a refused entry has to leave
    // "4321" in storedAfter.
    void adminPinRules_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("entries"); // current, pin, confirm
        QTest::addColumn<QString>("fieldError");  // objectName=message of the failing field, or empty
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("storedAfter");
        // A wrong length is reported on the field and raises no toast, while a wrong PIN of the
        // right length, in the next row, does the opposite.
        QTest::newRow("validate, three characters") << "validate" << QStringList{"", "123", ""}
                                                    << "pinField=PIN must be 4 digits" << "" << "4321";
        QTest::newRow("validate, wrong PIN") << "validate" << QStringList{"", "1234", ""} << "" << "Incorrect PIN" << "4321";
        QTest::newRow("validate, right PIN") << "validate" << QStringList{"", "4321", ""} << "" << "" << "4321";
        QTest::newRow("set, confirmation differs") << "set" << QStringList{"", "1111", "1112"}
                                                   << "confirmPinField=PINs do not match" << "" << "4321";
        // Only the length is checked, not that the characters are digits: "abcd" has four
        // characters, is accepted and becomes the stored PIN.
        QTest::newRow("set, letters pass the length rule") << "set" << QStringList{"", "abcd", "abcd"} << ""
                                                           << "PIN Set Successfully" << "abcd";
        // The new PIN and its confirmation agree, so the current PIN alone decides: "0000" is not
        // the stored "4321" and nothing is changed.
        QTest::newRow("reset, wrong current PIN") << "reset" << QStringList{"0000", "1111", "1111"}
                                                  << "currentPinField=Incorrect current PIN" << "" << "4321";
        QTest::newRow("reset") << "reset" << QStringList{"4321", "9999", "9999"} << "" << "PIN Reset Successfully" << "9999";
    }
    void adminPinRules()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, entries);
        QFETCH(QString, fieldError);
        QFETCH(QString, toast);
        QFETCH(QString, storedAfter);
        // The widget is tested without a screen. A small QtObject takes the place of the settings,
        // with the properties the widget reads and writes and a saveInvoiceSetting() that only
        // counts its calls. It is built again for each row, so each starts with PIN "4321" and no
        // saves.
        QQmlComponent component(engine());
        component.setData(QByteArrayLiteral("import QtQuick\nimport Kiravo\nItem {\n"
                                            "  width: 400; height: 400\n"
                                            "  property alias widget: w\n"
                                            "  QtObject { id: s; property string adminPinController: \"4321\"; property bool enableAdminPin: false;"
                                            " property bool isPinVerified: false; property int saves: 0;"
                                            " function saveInvoiceSetting() { saves++ } }\n"
                                            "  PinEntryWidget { id: w; width: 320; settings: s }\n}\n"),
                          QUrl(QStringLiteral("qrc:/pin-test.qml")));
        // Declared after the component and so destroyed before it. create() gives null on a QML
        // error, and the next line then reports the error text.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *widget = root->property("widget").value<QQuickItem *>();
        widget->setProperty("mode", mode);
        // In the order of the entries column: current, pin, confirm. The three texts are set in
        // each mode, so the three fields have to exist even where the mode does not use them.
        const char *names[] = {"currentPinField", "pinField", "confirmPinField"};
        for (int i = 0; i < 3; ++i)
            findItem(widget, QString::fromLatin1(names[i]))->setProperty("text", entries[i]);
        m_toasts.clear();
        // The item is in no window, so the press is invoked by name instead of clicked. The call
        // runs at once in this thread, which is why the results below are read without waiting.
        QMetaObject::invokeMethod(widget, "pressed");
        QObject *settings = widget->property("settings").value<QObject *>();
        // "pinField=PIN must be 4 digits" splits into the field's objectName and the errorText it
        // has to show.
        if (!fieldError.isEmpty()) {
            const QStringList parts = fieldError.split('=');
            QCOMPARE(findItem(widget, parts[0])->property("errorText").toString(), parts[1]);
        }
        // Compared in the rows with an empty toast too: with no toast raised, value(0) is empty
        // and equals the empty column.
        QCOMPARE(m_toasts.value(0), toast);
        QCOMPARE(settings->property("adminPinController").toString(), storedAfter);
        // True only for the row "validate, right PIN"; setting or resetting a PIN does not count
        // as verifying it.
        QCOMPARE(settings->property("isPinVerified").toBool(), mode == "validate" && entries[1] == "4321");
        // Setting a PIN turns the PIN on. A reset leaves the switch alone, so it is still false
        // after the "reset" row.
        QCOMPARE(settings->property("enableAdminPin").toBool(), mode == "set" && fieldError.isEmpty());
        // An accepted set or reset saves exactly once. Validating changes nothing that needs
        // saving, and a refused entry must not save either.
        QCOMPARE(settings->property("saves").toInt(), (mode != "validate" && fieldError.isEmpty()) ? 1 : 0);
    }

    // The switch and the pictures live in the store controller; removing a picture brings back its tile.
    void signupForm()
    {
        // The controller registered in initTestCase, shared with the other tests, so the switch is
        // put to a known state before the screen is shown.
        auto *store = Registry::instance().tryFind<StoreController>();
        store->setIsServiceProvider(false);
        // Has to outlive the view, which loads its pictures from here; the folder and its file are
        // deleted at the end of the test.
        QTemporaryDir dir;
        QImage picture(40, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString file = dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(picture.save(file));
        // One file serves as both pictures. They are set on the controller before the form is
        // loaded, so it has to show pictures already chosen.
        store->setLogoFile(file);
        store->setBannerFile(file);
        auto view = show("StoreSignupStep1.qml", {1100, 800});
        QVERIFY(view);
        // The switch lies further down than the window shows, so the form is scrolled before the
        // click, and the short wait lets the new position take effect.
        scrollToEnd(findItem(view->contentItem(), "serviceProviderSwitch"));
        QTest::qWait(50);
        QVERIFY(click(*view, "serviceProviderSwitch"));
        QTRY_VERIFY(store->isServiceProvider());
        scrollToEnd(findItem(view->contentItem(), "signupPictures"), false);
        QTest::qWait(50);
        // With a picture set, the image takes the place of the upload tile; the checks after the
        // removal expect the reverse.
        QVERIFY(findItem(view->contentItem(), "logoImage")->isVisible());
        QVERIFY(findItem(view->contentItem(), "bannerImage")->isVisible());
        QVERIFY(!findItem(view->contentItem(), "bannerUpload")->isVisible());
        render(*view, "auth-signup-pictures");
        QVERIFY(click(*view, "removeLogo"));
        QVERIFY(click(*view, "removeBanner"));
        // The controller is read directly after the clicks, while the screen's own change is
        // waited for.
        QVERIFY(store->logoFile().isEmpty() && store->bannerFile().isEmpty());
        QTRY_VERIFY(findItem(view->contentItem(), "bannerUpload")->isVisible());
        QVERIFY(!findItem(view->contentItem(), "logoImage")->isVisible());
        render(*view, "auth-signup");
        // Tests that the switch also goes off again, and leaves the shared controller as it was at
        // the start.
        scrollToEnd(findItem(view->contentItem(), "serviceProviderSwitch"));
        QTest::qWait(50);
        QVERIFY(click(*view, "serviceProviderSwitch"));
        QTRY_VERIFY(!store->isServiceProvider());

        // The category picker: the parent strip and the grid.
        QMetaObject::invokeMethod(view->rootObject(), "pickCategory");
        QTRY_VERIFY(findItem(view->contentItem(), "categoryPicker"));
        // The picker opens before its categories have arrived, so the picture waits for the
        // loading to end.
        QTRY_VERIFY(!store->isCategoryLoading());
        render(*view, "auth-signup-categories");
    }

    // The server's business categories in the sign-up picker: a category the app knows by name in the
    // session's language, one it does not know as the server wrote it; the chosen one in the form the same.
    void signupCategoriesInTheSessionLanguage_data()
    {
        // The grid is compared as a whole list, so each row has to keep the order of the names the
        // test sends. "Sweet Shop" is the category the app does not know and stays the same in all
        // three rows.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("categories"); // the grid, in the server's order
        QTest::addColumn<QString>("parent");         // the chip of "Food & Beverage"
        QTest::newRow("English") << "en_US"
            << QStringList{"Kirana Store", "Electronics", "Supermarket", "Restaurant", "Cafe", "Sweet Shop"} << "Food & Beverage";
        QTest::newRow("Hindi") << "hi_IN"
            << QStringList{"किराना स्टोर", "इलेक्ट्रॉनिक्स", "सुपरमार्केट", "रेस्टोरेंट", "कैफ़े", "Sweet Shop"} << "खाना और पेय";
        QTest::newRow("Bengali") << "bn_IN"
            << QStringList{"মুদির দোকান", "ইলেকট্রনিক্স", "সুপারমার্কেট", "রেস্তোরাঁ", "ক্যাফে", "Sweet Shop"} << "খাবার ও পানীয়";
    }
    void signupCategoriesInTheSessionLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, categories);
        QFETCH(QString, parent);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        auto *store = Registry::instance().tryFind<StoreController>();
        // Runs on an early return as well. The category chosen at the end is undone here because
        // the store controller is shared.
        const auto restore = qScopeGuard([&] {
            ls.setLocale(LocalString::kFallbackLocale);
            store->setSelectedCategoryId(0);
        });
        const BaseResponse login = await(AuthRepo().validateOtp("Windows_t", demo::kOwnerMobile, TestBackend::devOtp()));
        // The token from the sign-in is saved before the screen makes its requests.
        SessionManager().saveToken(json::lenient::toString(login.data, "token"));
        Json list = Json::array();
        const char *names[] = {"Kirana Store", "Electronics", "Supermarket", "Restaurant", "Cafe", "Sweet Shop"};
        // Ids run from 1 to 6 in the order of the names, so id 1 is "Kirana Store", the first of
        // the expected list.
        for (int i = 0; i < 6; ++i)
            list.push_back(Json{{"id", i + 1}, {"name", names[i]}, {"image", nullptr}});
        // One page with all six categories, queued for the GET request before the screen that asks
        // for it is shown.
        QVERIFY(m_backend.queueAnswer("storeCategory", 200,
                                      Json{{"status", true}, {"message", "Categories fetched"},
                                           {"data", Json{{"totalItems", 6}, {"data", list}, {"totalPages", 1}, {"currentPage", 1}}}},
                                      0, QStringLiteral("GET")));
        auto view = show("StoreSignupStep1.qml", {1100, 800});
        QVERIFY(view);
        QMetaObject::invokeMethod(view->rootObject(), "pickCategory");
        // Collects the texts of all items with the given objectName, depth first in child order,
        // so the result can be compared with the server's order. The inner walk is a std::function
        // because it has to call itself.
        const auto shown = [&](const char *name) {
            QStringList out;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (item->objectName() == QLatin1String(name))
                    out << item->property("text").toString();
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(view->contentItem());
            return out;
        };
        // The macro evaluates the whole condition again on each try, so the items are collected
        // afresh until the categories have arrived and been drawn.
        QTRY_VERIFY2(shown("storeCategoryName") == categories, qPrintable(shown("storeCategoryName").join(", ")));
        // Only one chip of the parent strip is looked for, since the strip may hold others.
        QTRY_VERIFY2(shown("parentCategoryName").contains(parent), qPrintable(shown("parentCategoryName").join(", ")));
        // Chosen through the controller instead of by a click. Id 1 has to appear in the form's
        // field under the same translated name as in the grid.
        store->setSelectedCategoryId(1);
        QTRY_COMPARE(findItem(view->contentItem(), "storeCategoryField")->property("text").toString(), categories.first());
    }

    void welcomeScreen()
    {
        AuthController::setVideoThumbnailHost({}); // no outside image here
        auto view = show("StoreWelcomeScreen.qml", {1100, 900});
        QVERIFY(view);
        QVERIFY(findItem(view->contentItem(), "tutorialCard")->isVisible());
        // Half a second in, the confetti is still falling; the first picture is meant to catch it.
        QTest::qWait(500);
        render(*view, "auth-welcome-confetti");
        QTest::qWait(1400); // the confetti and the check mark play once
        render(*view, "auth-welcome");
    }

    // "Add your first product" opens the product editor in a dialog over the welcome screen; closing it
    // without saving still restarts at the splash screen with the new store.
    void welcomeEditorClosedRestartsAtTheSplash()
    {
        AuthController::setVideoThumbnailHost({});
        // A known starting route. Without it a route left by an earlier test could hide the change
        // to "/splashScreen" that is waited for below.
        Navigator::instance().offAllNamed("/phoneScreen");
        auto view = show("StoreWelcomeScreen.qml", {1280, 900});
        QVERIFY(view);
        // Declared after the view and so destroyed before it, as it is given the view by plain
        // pointer.
        kiravo::test::WindowDriver drive;
        drive.setWindow(view.get());
        QVERIFY(drive.click(QStringLiteral("addFirstProduct")));
        QQuickItem *editor = drive.waitFor(QStringLiteral("productEditorScreen"));
        QVERIFY(editor);
        // The editor has to be a narrow, tall panel: in this 1280 by 900 window less than 640 wide
        // and more than 720 high.
        QVERIFY(editor->width() < view->width() * 0.5 && editor->height() > view->height() * 0.8);
        // The editor is a dialog over the screen, so opening it must not change the route.
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/phoneScreen"));
        QVERIFY(drive.click(QStringLiteral("dialogClose")));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/splashScreen"));
        QTRY_VERIFY(!drive.find(QStringLiteral("productEditorScreen")));
    }

    void staffScreens()
    {
        const BaseResponse login = await(AuthRepo().validateOtp("Windows_t", demo::kOwnerMobile, TestBackend::devOtp()));
        SessionManager().saveToken(json::lenient::toString(login.data, "token"));
        // storeContext() holds the function that tells the user controller which store and owner
        // to work for. It is set before the controller is made and the screen loaded, so their
        // first request already has both ids.
        UserController::storeContext() = [] {
            StaffStoreContext c;
            c.storeId = QString::fromLatin1(demo::kStoreId);
            c.ownerId = demo::kOwnerId;
            return c;
        };
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        // A new controller starts with no staff, so the member found below comes from this
        // screen's own read.
        auto *users = Registry::instance().put(std::make_unique<UserController>(), true);
        auto view = show("ManageStaffs.qml");
        QVERIFY(view);
        // member() is empty until the list has been read from the backend.
        QTRY_VERIFY(users->member("STAFF", demo::kStaffId).has_value());
        QTRY_VERIFY(findItem(view->contentItem(), "staffList")->isVisible());
        render(*view, "auth-manage-staffs");

        // Fills the form from the member just read, which is why it comes after that wait and
        // before the editor is loaded.
        users->fillForm("STAFF", demo::kStaffId);
        auto editor = show("StaffEditorScreen.qml", {900, 800});
        QVERIFY(editor);
        render(*editor, "auth-staff-editor");

        auto dashboard = show("StaffListBottom.qml");
        QVERIFY(dashboard);
        QTRY_VERIFY(findItem(dashboard->contentItem(), "staffDashboardList")->isVisible());
        render(*dashboard, "auth-staff-dashboard");
        // The context is taken away again so it does not carry over into other tests.
        UserController::storeContext() = nullptr;
    }

    // The staff list's order sorts and a member's status heading in the session's language.
    void staffSortAndStatusInTheSessionLanguage_data()
    {
        // The first entry of orderSorts belongs to sortOption3 and the second to sortOption4.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("orderSorts"); // ascending, descending
        QTest::addColumn<QString>("statusHeading");
        QTest::newRow("English") << "en_US" << QStringList{"Low to High Order", "High to Low Order"} << "STAFF STATUS:";
        QTest::newRow("Hindi") << "hi_IN" << QStringList{"कम से ज़्यादा ऑर्डर", "ज़्यादा से कम ऑर्डर"} << "स्टाफ़ की स्थिति:";
        QTest::newRow("Bengali") << "bn_IN" << QStringList{"অর্ডার কম থেকে বেশি", "অর্ডার বেশি থেকে কম"} << "কর্মীর অবস্থা:";
    }
    void staffSortAndStatusInTheSessionLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, orderSorts);
        QFETCH(QString, statusHeading);
        LocalString &ls = LocalString::instance();
        const QString before = ls.locale();
        ls.setLocale(locale);
        // Puts back both the language and the store context, also when a check fails midway.
        const auto restore = qScopeGuard([&] {
            ls.setLocale(before);
            UserController::storeContext() = nullptr;
        });
        const BaseResponse login = await(AuthRepo().validateOtp("Windows_t", demo::kOwnerMobile, TestBackend::devOtp()));
        SessionManager().saveToken(json::lenient::toString(login.data, "token"));
        UserController::storeContext() = [] {
            StaffStoreContext c;
            c.storeId = QString::fromLatin1(demo::kStoreId);
            c.ownerId = demo::kOwnerId;
            return c;
        };
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        auto *users = Registry::instance().put(std::make_unique<UserController>(), true);
        auto view = show("ManageStaffs.qml");
        QVERIFY(view);
        QTRY_VERIFY(users->member("STAFF", demo::kStaffId).has_value());
        QVERIFY(click(*view, QStringLiteral("sortButton")));
        QQuickItem *ascending = nullptr;
        QQuickItem *descending = nullptr;
        // The items are looked up inside the condition, so each try searches again while the menu
        // is opening. Both pointers are set once it holds.
        QTRY_VERIFY((ascending = findItem(view->contentItem(), "sortOption3")) &&
                    (descending = findItem(view->contentItem(), "sortOption4")) && ascending->isVisible());
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        QCOMPARE((QStringList{ascending->property("text").toString(), descending->property("text").toString()}), orderSorts);

        auto history = show("StaffHistory.qml");
        QVERIFY(history);
        // The member is given after the screen has loaded, so the history has to follow these
        // properties. On failure the message lists the texts that were on the screen.
        history->rootObject()->setProperty("staffType", QStringLiteral("STAFF"));
        history->rootObject()->setProperty("staffId", int(demo::kStaffId));
        QTRY_VERIFY2(kiravo::test::itemWithText(history->contentItem(), statusHeading),
                     qPrintable(kiravo::test::textsOf(history->contentItem())));
    }

    // The staff list read again (a search cleared, a period chosen again) keeps the rows that stay: the list
    // keeps its place instead of being made again from its top.
    void staffReloadKeepsTheRows()
    {
        const BaseResponse login = await(AuthRepo().validateOtp("Windows_t", demo::kOwnerMobile, TestBackend::devOtp()));
        SessionManager().saveToken(json::lenient::toString(login.data, "token"));
        UserController::storeContext() = [] {
            StaffStoreContext c;
            c.storeId = QString::fromLatin1(demo::kStoreId);
            c.ownerId = demo::kOwnerId;
            return c;
        };
        const auto restore = qScopeGuard([] { UserController::storeContext() = nullptr; });
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        auto *users = Registry::instance().put(std::make_unique<UserController>(), true);
        auto view = show("ManageStaffs.qml");
        QVERIFY(view);
        QTRY_VERIFY(users->member("STAFF", demo::kStaffId).has_value());
        // The first read must be over before the spy is attached, or its own change could be taken
        // for the reload.
        QTRY_VERIFY(!users->isLoading());
        QTRY_VERIFY(findItem(view->contentItem(), "staffGroup_STAFF"));
        const QPointer<QQuickItem> group = findItem(view->contentItem(), "staffGroup_STAFF");
        // Attached before the reload; a change signal together with the end of loading shows that
        // the second read has really come in.
        QSignalSpy read(users, &UserController::staffByTypeChanged);
        users->reloadFromFirstPage(QString());
        QTRY_VERIFY(read.count() >= 1 && !users->isLoading());
        QVERIFY(users->member("STAFF", demo::kStaffId).has_value());
        // A group destroyed by the reload leaves the QPointer null, and a group made in its place
        // is a different item; both fail here.
        QVERIFY2(group && group == findItem(view->contentItem(), "staffGroup_STAFF"), "the reload made the group again");
        QVERIFY(group->isVisible());
    }

    // A failed read of the staff list keeps the rows shown and says so: a next page scrolled to, and a
    // search typed; the next scroll asks for the failed page again and adds it.
    void staffFailedReadKeepsTheRows()
    {
        const BaseResponse login = await(AuthRepo().validateOtp("Windows_t", demo::kOwnerMobile, TestBackend::devOtp()));
        SessionManager().saveToken(json::lenient::toString(login.data, "token"));
        UserController::storeContext() = [] {
            StaffStoreContext c;
            c.storeId = QString::fromLatin1(demo::kStoreId);
            c.ownerId = demo::kOwnerId;
            return c;
        };
        const auto restore = qScopeGuard([] { UserController::storeContext() = nullptr; });
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        // One staff member as the server sends it. Only the id and the name vary, so the tests can
        // tell the rows apart by id.
        const auto member = [](int id, const QString &name) {
            return Json{{"id", id}, {"name", name.toStdString()}, {"mobile", "9000000001"}, {"type", "STAFF"},
                        {"totalOrders", 1}, {"totalAmount", "10"}, {"status", "ACTIVE"}};
        };
        // Says there are two pages in all, so after page 1 the list knows there is more to ask
        // for.
        const auto page = [](Json members, int number) {
            return Json{{"status", true}, {"message", "ok"},
                        {"data", {{"currentPage", number}, {"totalPages", 2}, {"data", std::move(members)}}}};
        };
        // The page numbers of the staff requests recorded by the backend, oldest first. Earlier
        // requests are among them, which is why the checks below count from a mark.
        const auto pagesAsked = [this] {
            QStringList out;
            for (const Json &r : m_backend.requests(QStringLiteral("staff/getAllStaffData")))
                out << json::lenient::toString(r["query"], "page");
            return out;
        };
        // Fourteen members with ids 101 to 114, enough to make the list taller than its view.
        Json first = Json::array();
        for (int i = 1; i <= 14; ++i)
            first.push_back(member(100 + i, QStringLiteral("Member %1").arg(i)));
        QVERIFY(m_backend.queueAnswer("staff/getAllStaffData", 200, page(first, 1)));
        auto *users = Registry::instance().put(std::make_unique<UserController>(), true);
        auto view = show("ManageStaffs.qml");
        QVERIFY(view);
        QTRY_VERIFY(users->member("STAFF", 114).has_value());
        QTRY_VERIFY(!users->isLoading());
        QQuickItem *list = findItem(view->contentItem(), "staffList");
        // A list that fits its view would have no end to scroll to, and page 2 would not be asked
        // for.
        QTRY_VERIFY(list && list->isVisible() && list->property("contentHeight").toDouble() > list->height());
        // The mark: requests up to here belong to the first page or to earlier tests, and
        // mid(asked) leaves only the later ones.
        const int asked = int(pagesAsked().size());
        // Scrolled to the list's end (or back to its top); true once `done` holds.
        const auto scroll = [&](bool end, const std::function<bool()> &done) {
            scrollToEnd(list, end);
            return QTest::qWaitFor(done, 20000);
        };
        m_toasts.clear();

        // Page 2 fails: the rows stay, the toast says so.
        QVERIFY(m_backend.queueAnswer("staff/getAllStaffData", 500, Json{{"status", false}, {"message", "down"}}));
        QVERIFY(scroll(true, [&] { return int(pagesAsked().size()) > asked; }));
        // Compared as a whole list, so the failure has to be reported once and no more.
        QTRY_COMPARE(m_toasts, QStringList{QStringLiteral("Error loading staff data")});
        QTRY_VERIFY(!users->isLoadingMore() && !users->isLoading());
        // A single "2": the failed page is not asked for again by itself while the list rests at
        // its end.
        QCOMPARE(pagesAsked().mid(asked), QStringList{QStringLiteral("2")});
        QVERIFY(list->isVisible());
        QCOMPARE(users->staffByType().front().second.size(), size_t(14));
        QVERIFY(findItem(view->contentItem(), "staffGroup_STAFF"));

        // Scrolled up and down again, page 2 is asked again and its member joins the list.
        QVERIFY(m_backend.queueAnswer("staff/getAllStaffData", 200,
                                      page(Json::array({member(201, QStringLiteral("Late Member"))}), 2)));
        // Back to the top first, because setting the end position again while already there would
        // move nothing and ask for nothing.
        QVERIFY(scroll(false, [&] { return list->property("atYBeginning").toBool(); }));
        QVERIFY(scroll(true, [&] { return int(pagesAsked().size()) > asked + 1; }));
        QCOMPARE(pagesAsked().mid(asked), (QStringList{QStringLiteral("2"), QStringLiteral("2")}));
        QTRY_VERIFY(users->member("STAFF", 201).has_value());
        // The 14 members of page 1 and the one of page 2; the failed try in between has added no
        // row twice.
        QCOMPARE(users->staffByType().front().second.size(), size_t(15));

        // A search whose read fails keeps the rows too.
        QVERIFY(m_backend.queueAnswer("staff/getAllStaffData", 500, Json{{"status", false}, {"message", "down"}}));
        kiravo::test::WindowDriver drive;
        drive.setWindow(view.get());
        QVERIFY(drive.typeInto(QStringLiteral("staffSearchField"), QStringLiteral("L"), false));
        // Counted from the clearing before page 2 failed: one toast for that page, one for this
        // search.
        QTRY_COMPARE(m_toasts.size(), 2);
        QCOMPARE(m_toasts.last(), QStringLiteral("Error loading staff data"));
        QTRY_VERIFY(!users->isLoading());
        QVERIFY(list->isVisible());
        // Still all 15, though "L" has been typed: a failed search neither empties nor narrows the
        // list.
        QCOMPARE(users->staffByType().front().second.size(), size_t(15));
        QVERIFY(findItem(view->contentItem(), "staffGroup_STAFF"));
    }
};

// Supplies main() with a QGuiApplication, which the views need. The .moc include after it is
// required because a Q_OBJECT class is defined in this .cpp and not in a header.
KIRAVO_TEST_MAIN(QGuiApplication, AuthScreensTest)
#include "tst_screens.moc"
