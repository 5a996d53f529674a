// The demo staff member, signed in with the default rights of a new staff member, meets every money action
// and owner's operation those rights do not grant on its own screen: the screen refuses it (the
// permission-denied page or the toast) and nothing reaches the server. The same operation sent straight
// to the stand-in with the staff member's session is refused there too (403), so a client that forgot a
// check would still not get it done. The owner's session gets past the rights.

#include "Await.h"
#include "Screens.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "app/Application.h"
#include "auth/AuthRepo.h"
#include "core/BoxStore.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "discounts/DiscountCenterController.h"
#include "expenses/ExpenseController.h"
#include "orders/OrderController.h"
#include "products/ProductActions.h"
#include "purchases/PurchaseController.h"
#include "i18n/LocalString.h"
#include "net/SessionManager.h"
#include "printing/PrinterManagerController.h"
#include "store/StoreController.h"
#include "ui/Utils.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>

using kiravo::test::await;
using kiravo::test::findItem;
using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

class StaffRightsWindowTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    QTemporaryDir dir;
    QString staffToken;

    QString signIn(const char *mobile)
    {
        const auto reply = backend.control("POST", "/api/auth/validateOtp",
                                           Json{{"mobile", mobile}, {"otp", json::ss(TestBackend::devOtp())},
                                                {"deviceToken", "Windows_rights-1"}});
        if (reply.status != 200)
            return {};
        return json::lenient::toString(reply.body["data"], "token");
    }

    // The client's own session as the staff member, the store list loaded (it installs the rights).
    bool openAsStaff()
    {
        const auto reply = backend.control("POST", "/api/auth/validateOtp",
                                           Json{{"mobile", demo::kStaffMobile},
                                                {"otp", json::ss(TestBackend::devOtp())},
                                                {"deviceToken", "Windows_rights-1"}});
        if (reply.status != 200)
            return false;
        const Json &data = reply.body["data"];
        SessionManager s;
        s.saveUserData(data);
        staffToken = json::lenient::toString(data, "token");
        s.saveToken(staffToken);
        s.saveRefreshToken(json::lenient::toString(data, "refreshToken"));
        s.saveDeviceToken(QStringLiteral("Windows_rights-1"));
        s.setSelectedStoreId(QString::fromLatin1(demo::kStoreId));
        Preferences::shared().setString("MOBILE_NUMBER", QString::fromLatin1(demo::kStaffMobile));
        auto *store = Registry::instance().find<StoreController>();
        await(store->initializeStores());
        return TavoConfig::instance().userType() == QLatin1String("STAFF");
    }

    // The screen, made in a window with a `go()` that takes the action as a tap would.
    std::unique_ptr<QQuickView> showScreen(const QByteArray &screen, const QByteArray &action, QQuickItem **root,
                                           const QByteArray &fill = "anchors.fill: parent")
    {
        QQmlEngine *engine = kiravo::test::screenEngine();
        engine->clearComponentCache();
        auto view = std::make_unique<QQuickView>(engine, nullptr);
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(1280, 800);
        QQmlComponent component(engine);
        // A row of a list is found as a user finds it, by its name on the screen.
        component.setData("import QtQuick\nimport Kiravo\nItem { " + screen + " { id: s; " + fill + " }\n"
                              " function findRow(item, name) { if (item.objectName === name) return item;"
                              " for (let i = 0; i < item.children.length; ++i) { const r = findRow(item.children[i], name);"
                              " if (r) return r } return null }\n"
                              " function go() { " + action + " } }",
                          QUrl(QStringLiteral("qrc:/Kiravo/app/qml/StaffRightsTest.qml")));
        if (component.status() != QQmlComponent::Ready) {
            qWarning() << component.errors();
            return nullptr;
        }
        *root = qobject_cast<QQuickItem *>(component.create());
        if (!*root)
            return nullptr;
        view->setContent(QUrl(), &component, *root);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view;
    }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        // Warnings only: a failure's output must hold its cause, not hundreds of blank info lines.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
        QVERIFY(backend.start());
        backend.pointClientHere();
        Preferences::resetShared(dir.filePath("prefs.json"));
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        PrinterManagerController::platform().startOnInit = false;
        BoxStore::instance().closeAll();
        BoxStore::instance().setFolder(dir.filePath(QStringLiteral("boxes")));
        kiravo::initializeServices();
        kiravo::registerQmlModule();
        Navigator::instance().setRoutes({{"/home", {}, {}, {}}, {"/permissionDenied", {}, {}, {}}});
    }
    void init()
    {
        QVERIFY(backend.reset());
        QVERIFY(openAsStaff());
        Navigator::instance().offAll(QStringLiteral("/home"));
    }

    void refusedOnScreenAndByTheServer_data()
    {
        QTest::addColumn<QByteArray>("screen");
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<QString>("toast");     // empty: the permission-denied page
        QTest::addColumn<QByteArray>("method"); // the operation sent straight to the stand-in
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("refusal");

        QTest::newRow("delete an order") << QByteArray("OrderActions") << QByteArray("s.deleteOrder(101)") << QString()
                                         << QByteArray("DELETE") << "/api/order/deleteOrder/101" << "ORDER (delete)";
        QTest::newRow("edit an order") << QByteArray("OrderActions") << QByteArray("s.editOrder({ id: 101 })") << QString()
                                       << QByteArray("POST") << "/api/order/editOrder" << "ORDER (edit)";
        QTest::newRow("edit an expense") << QByteArray("ExpenseListItem") << QByteArray("s.item = { id: 1, amount: 100 }; s.edit()")
                                         << QString() << QByteArray("PUT") << "/api/expense/1" << "EXPENSE (edit)";
        QTest::newRow("delete an expense") << QByteArray("ExpenseListItem") << QByteArray("s.item = { id: 1, amount: 100 }; s.remove()")
                                           << QString() << QByteArray("DELETE") << "/api/expense/1" << "EXPENSE (delete)";
        QTest::newRow("create a purchase") << QByteArray("PurchaseHomeScreen") << QByteArray("s.openCreate()") << QString()
                                           << QByteArray("POST") << "/api/purchase" << "PURCHASE (add)";
        QTest::newRow("delete a purchase") << QByteArray("PurchaseHomeScreen") << QByteArray("s.deleteAsked({ id: 1 })")
                                           << QStringLiteral("Permission Denied") << QByteArray("DELETE") << "/api/purchase/1"
                                           << "PURCHASE (delete)";
        // The owner's alone.
        QTest::newRow("add a staff member") << QByteArray("ManageStaffs") << QByteArray("s.addStaff()") << QString()
                                            << QByteArray("POST") << "/api/staff" << "owner";
        QTest::newRow("edit a staff member's rights")
            << QByteArray("ManageStaffs") << QByteArray("s.onMemberMenu(\"STAFF\", { id: 7 }, \"edit\")") << QString()
            << QByteArray("PUT") << "/api/staff/7" << "owner";
        QTest::newRow("delete a staff member")
            << QByteArray("ManageStaffs") << QByteArray("s.onMemberMenu(\"STAFF\", { id: 7 }, \"delete\")") << QString()
            << QByteArray("DELETE") << "/api/staff/7" << "owner";
        QTest::newRow("delete the store") << QByteArray("SettingScreen")
                                          << QByteArray("findRow(s, \"rowDeleteAccount\").tapped()") << QString()
                                          << QByteArray("DELETE") << "/api/store/demo-store-1" << "owner";
        // The owner's alone on the server: the permission page before the PIN or the dialog.
        QTest::newRow("bulk delete of store data") << QByteArray("EditStore") << QByteArray("s.openBulkDelete()")
                                                   << QString() << QByteArray("POST")
                                                   << "/api/store/data/bulk-soft-delete" << "owner";
    }
    void refusedOnScreenAndByTheServer()
    {
        QFETCH(QByteArray, screen);
        QFETCH(QByteArray, action);
        QFETCH(QString, toast);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, refusal);

        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QQuickItem *root = nullptr;
        auto view = showScreen(screen, action, &root);
        QVERIFY(view && root);
        const size_t before = backend.requests(path).size();
        QVERIFY(QMetaObject::invokeMethod(root, "go"));
        if (toast.isEmpty()) {
            QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/permissionDenied"));
        } else {
            QTRY_VERIFY(toasts.count() > 0);
            QCOMPARE(toasts.last().at(0).toString(), toast);
        }
        // No dialog asks to go on and nothing is sent.
        QTest::qWait(50);
        QVERIFY(!findItem(view->contentItem(), QStringLiteral("confirmationMessage"))
                || !findItem(view->contentItem(), QStringLiteral("confirmationMessage"))->isVisible());
        QCOMPARE(backend.requests(path).size(), before);

        // Reached another way, the stand-in refuses the staff member and lets the owner past the rights.
        const Json body = method == "DELETE" ? Json() : Json{{"storeId", demo::kStoreId}};
        const auto refused = backend.control(method, path, body, staffToken);
        QCOMPARE(refused.status, 403);
        QCOMPARE(refused.body["status"], Json(false));
        QVERIFY2(json::lenient::toString(refused.body, "message").contains(refusal),
                 qPrintable(json::lenient::toString(refused.body, "message")));
        const QString owner = signIn(demo::kOwnerMobile);
        QVERIFY(!owner.isEmpty());
        backend.expectViolations(true); // the bare body may fall short of the operation's contract
        QVERIFY(backend.control(method, path, body, owner).status != 403);
        backend.expectViolations(false);
        backend.takeViolations();
    }

    // The services ask the right themselves, so no other road than the screen's button (a shortcut key, a
    // dialog, a live event) gets the operation sent: the permission page opens and nothing is sent.
    void servicesAskTheRightThemselves_data()
    {
        QTest::addColumn<int>("road");
        QTest::addColumn<QString>("path");
        QTest::newRow("delete an order") << 0 << "order/deleteOrder/101";
        QTest::newRow("delete ticked orders") << 1 << "order/deleteBulkOrders";
        QTest::newRow("create an offer") << 2 << "discount-offers";
        QTest::newRow("delete an offer") << 3 << "discount-offers/1";
        QTest::newRow("delete a purchase") << 4 << "purchase/1";
        QTest::newRow("bulk delete of products") << 5 << "product/bulkDeleteProduct";
        QTest::newRow("save a printer") << 6 << "printer/addPrinter";
    }
    void servicesAskTheRightThemselves()
    {
        QFETCH(int, road);
        QFETCH(QString, path);
        OrderController orders;
        DiscountCenterController offers;
        PurchaseController purchases;
        ProductActions products;
        PrinterManagerController printers;
        switch (road) {
        case 0: orders.requestDeleteOrder(101); break;
        case 1: orders.requestDeleteSelectedOrders(); break;
        case 2:
            offers.setNameController(QStringLiteral("Diwali"));
            offers.setValueController(QStringLiteral("10"));
            offers.saveOffer();
            break;
        case 3: offers.removeOffer(QVariantMap{{"id", 1}}); break;
        case 4: purchases.deletePurchase(1); break;
        case 5: products.bulkDelete(); break;
        case 6: printers.saveDialog(-1, 0, QStringLiteral("Counter"), 1, {}, {}); break;
        }
        QTRY_COMPARE(Navigator::instance().currentRoute(), Navigator::kPermissionDenied);
        QTest::qWait(50);
        QVERIFY(backend.requests(path).empty());
    }

    // A blocked staff member is turned away at sign-in with the server's reason, on the sign-in road the
    // client takes, and a session opened before the block goes no further.
    void blockedStaffMemberTurnedAway()
    {
        const QString owner = signIn(demo::kOwnerMobile);
        QCOMPARE(backend.control("DELETE", "/api/staff/blockStaff/7", Json(), owner).status, 200);
        const BaseResponse again =
            await(AuthRepo().validateOtp("Windows_rights-1", demo::kStaffMobile, TestBackend::devOtp()));
        QVERIFY(!again.ok());
        QVERIFY2(again.message.value_or(QString()).contains("blocked"), qPrintable(again.message.value_or(QString())));
        const auto open = backend.control("GET", "/api/customer?storeId=demo-store-1&page=1", Json(), staffToken);
        QCOMPARE(open.status, 403);
    }

    // Without a chosen store the expense form sends nothing: the user reads why and the form stays open.
    // (Last: the store seam of the expenses stays empty.)
    void withoutAStoreAnExpenseIsNotSent()
    {
        ExpenseController::setStoreProvider([] { return QVariantMap(); });
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QQuickItem *root = nullptr;
        // A category chosen from the list (its id with its name), an amount: the form itself lets it go.
        auto view = showScreen("ExpenseFormDialog", "s.expense.expenseNameController = \"Rent\";"
                                                    " s.expense.selectedCategoryId = 1;"
                                                    " s.expense.amountController = \"500\"; s.open()",
                               &root, "expense: ExpenseScreens.expenseController()");
        QVERIFY(view && root);
        const size_t before = backend.requests("expense").size();
        QVERIFY(QMetaObject::invokeMethod(root, "go"));
        QQuickItem *submit = nullptr;
        QTRY_VERIFY((submit = findItem(view->contentItem(), QStringLiteral("submitExpense"))) && submit->isVisible());
        QVERIFY(QMetaObject::invokeMethod(submit, "tapped"));
        QTRY_VERIFY(toasts.count() > 0);
        QCOMPARE(toasts.last().at(0).toString(), QStringLiteral("Please select a store to continue"));
        QVERIFY(findItem(view->contentItem(), QStringLiteral("expenseFormDialog")) || root->findChild<QObject *>("expenseFormDialog"));
        QVERIFY(root->findChild<QObject *>("expenseFormDialog")->property("opened").toBool());
        QCOMPARE(backend.requests("expense").size(), before);
    }
};

KIRAVO_TEST_MAIN(QApplication, StaffRightsWindowTest)
#include "tst_staffrightswindow.moc"
