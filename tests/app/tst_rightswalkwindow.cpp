// The rights walk: a staff member who may view the tables, the orders, the discount center, the purchases, the
// printers, the catalogue, the contacts and suppliers, the store's details, website and reports and (once the store is
// made a service store) the bookings but not change them, and may not see the online orders, signed in once in the application's window, presses every button that would
// send one of those writes. Each button is either not offered (absent, hidden or disabled) or opens the permission page,
// and the stand-in receives none of the writes. The walk is held to the rights table: a button's write has its row
// there and the row asks for the walk's right, and every right of the table has its walk rows or says why not.

#include "Render.h"
#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "WindowDriver.h"
#include "WindowWalk.h"
#include "core/Navigator.h"
#include "i18n/LocalString.h"
#include "core/Registry.h"
#include "store/StoreController.h"
#include "ui/Utils.h"
#include "ui/WriteRights.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QDate>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <functional>

using kiravo::test::TestBackend;
using kiravo::test::WindowDriver;
namespace demo = kiravo::test::demo;

namespace {

// One button of the walk: the right it needs (missing for the walker), where it is (a menu entry; an item that shows
// once its screen is loaded; the presses that reach the button, each of which must show: an objectName,
// "text:<words>" for an item found by its text, "type:<field>=<text>" for a value typed in; an item that shows once they are done) and the write it would
// send, as the rights table names it.
struct Press
{
    const char *right;
    const char *menu; // "Group/Entry" or "Entry"
    const char *ready;
    QStringList steps;
    const char *shown; // "" when the steps' end needs nothing more
    const char *button;
    const char *write;
};

// clang-format off
const QList<Press> kPresses = {
    // Tables (the screen keeps the tab it was left on)
    {"tables.add", "Store Table", "tablesTab", {"tablesTab"}, "manageTable_1", "tablesFab", "POST /api/tables/create"},
    {"tables.add", "Store Table", "tablesTab", {"tablesTab"}, "manageTable_1", "toolbarAddTables", "POST /api/tables/createByCount/:storeId"},
    {"tables.edit", "Store Table", "tablesTab", {"tablesTab", "manageTable_1"}, "", "tableEditItem", "PUT /api/tables/edit/:id"},
    {"tables.edit", "Store Table", "tablesTab", {"tablesTab"}, "manageTable_1", "tableAvailability", "PUT /api/tables/edit/:id"},
    {"tables.delete", "Store Table", "tablesTab", {"tablesTab", "manageTable_1"}, "", "tableDeleteItem", "DELETE /api/tables/delete/:id"},
    {"tables.add", "Store Table", "tablesTab", {"categoriesTab"}, "categoryItem_Main Hall", "tablesFab", "POST /api/tableCategory"},
    {"tables.edit", "Store Table", "tablesTab", {"categoriesTab"}, "categoryItem_Main Hall", "editCategory", "PUT /api/tableCategory/:id"},
    {"tables.delete", "Store Table", "tablesTab", {"categoriesTab"}, "categoryItem_Main Hall", "deleteCategory", "DELETE /api/tableCategory/:id"},
    // Orders
    {"order.edit", "Orders", "text:B-101", {"text:B-101"}, "orderTitle", "editOrderButton", "POST /api/order/editOrder"},
    // Offers (the screen keeps the tab it was left on)
    {"Discount_Setting.add", "Settings/Discount Center", "discountTab_Offers", {"discountTab_Offers"}, "offerRow_Festive 10% off", "createOfferButton", "POST /api/discount-offers"},
    {"Discount_Setting.edit", "Settings/Discount Center", "discountTab_Offers", {"discountTab_Offers", "offerRow_Festive 10% off"}, "offerCancelButton", "offerSaveButton", "PUT /api/discount-offers/:id"},
    {"Discount_Setting.edit", "Settings/Discount Center", "discountTab_Offers", {"discountTab_Offers"}, "offerRow_Festive 10% off", "offerSwitch", "PATCH /api/discount-offers/:id/:action"},
    {"Discount_Setting.delete", "Settings/Discount Center", "discountTab_Offers", {"discountTab_Offers"}, "offerRow_Festive 10% off", "offerDelete", "DELETE /api/discount-offers/:id"},
    {"Discount_Setting.add", "Settings/Discount Center", "discountTab_Offers", {"discountTab_Coupons"}, "couponsList", "createCouponButton", "POST /api/discount-offers/:id/coupons"},
    {"Discount_Setting.delete", "Settings/Discount Center", "discountTab_Offers", {"discountTab_Coupons"}, "couponsList", "couponDelete", "DELETE /api/discount-coupons/:id"},
    // Purchases
    {"purchase.add", "Purchase/Purchase", "purchaseCard_41", {}, "", "createPurchaseButton", "POST /api/purchase"},
    {"purchase.edit", "Purchase/Purchase", "purchaseCard_41", {"purchaseMenu_41"}, "purchaseSeeBill", "purchaseEdit", "PUT /api/purchase/edit"},
    {"purchase.delete", "Purchase/Purchase", "purchaseCard_41", {"purchaseMenu_41"}, "purchaseSeeBill", "purchaseDelete", "DELETE /api/purchase/:id"},
    // Printers: a network printer typed in, or a saved one's menu (the screen keeps the tab it was left on)
    {"printerSetting.add", "Settings/Printer Settings", "savedTab",
     {"scanTab"}, "scanNearbyButton", "addNetworkPrinterButton", "POST /api/printer/addPrinter"},
    {"printerSetting.edit", "Settings/Printer Settings", "savedTab", {"savedTab", "savedMenuButton"}, "connectItem", "editSavedItem", "PUT /api/printer/editPrinter/:id"},
    {"printerSetting.delete", "Settings/Printer Settings", "savedTab", {"savedTab", "savedMenuButton"}, "connectItem", "deleteSavedItem", "DELETE /api/printer/deletePrinter/:id"},
    // Orders: a row's menu, then the ticked list (last: the list stays ticked)
    {"order.delete", "Orders", "text:B-101", {"orderMenuButton"}, "orderEditItem", "orderDeleteItem", "DELETE /api/order/deleteOrder/:id"},
    {"order.delete", "Orders", "text:B-101", {"selectAllToggle"}, "bulkDeleteButton", "bulkDeleteButton", "POST /api/order/deleteBulkOrders"},
    // Online orders: their tab, without the right that changes them
    {"onlineorder.view", "Orders", "text:B-101", {"homeOnlineTab"}, "", "acceptButton", "POST /api/external/changeOrderStatus"},
    // Customers
    {"contacts.add", "Contacts", "customersTab", {"customersTab"}, "customerRowMenu", "addContactButton", "POST /api/customer"},
    {"contacts.edit", "Contacts", "customersTab", {"customersTab", "customerRowMenu"}, "customerEditItem", "customerEditItem", "PUT /api/customer/:id"},
    {"contacts.edit", "Contacts", "customersTab", {"customersTab", "customerRowMenu"}, "customerDueItem", "customerDueItem", "POST /api/customer/updateCustomerDue"},
    {"contacts.delete", "Contacts", "customersTab", {"customersTab", "customerRowMenu"}, "customerDeleteItem", "customerDeleteItem", "DELETE /api/customer/:id"},
    // Suppliers
    {"supplier.add", "Contacts", "customersTab", {"suppliersTab"}, "supplierRowMenu", "addSupplierButton", "POST /api/suppliers/addSupplier"},
    {"supplier.edit", "Contacts", "customersTab", {"suppliersTab", "supplierRowMenu"}, "supplierEditItem", "supplierEditItem", "PUT /api/suppliers/editSupplier"},
    {"supplier.edit", "Contacts", "customersTab", {"suppliersTab", "supplierRowMenu"}, "supplierDueItem", "supplierDueItem", "POST /api/suppliers/createSupplierDue"},
    {"supplier.delete", "Contacts", "customersTab", {"suppliersTab", "supplierRowMenu"}, "supplierDeleteItem", "supplierDeleteItem", "DELETE /api/suppliers/deleteSupplier"},
    // The catalogue: the list's buttons, a product's own actions, then the ticked list (last: it stays ticked)
    {"product.add", "Inventory/Product", "productsTab", {"productsTab"}, "text:Amrit Milk Bread", "addProductButton", "POST /api/product"},
    {"product.add", "Inventory/Product", "productsTab", {"productsTab"}, "text:Amrit Milk Bread", "bulkUploadButton", "POST /api/bulkupload"},
    {"product.edit", "Inventory/Product", "productsTab", {"productsTab"}, "text:Amrit Milk Bread", "bulkUpdateButton", "POST /api/stock/update-bulk"},
    {"product.edit", "Inventory/Product", "productsTab", {"productsTab"}, "text:Amrit Milk Bread", "favoriteStar", "PUT /api/product/changeFav/:id"},
    {"product.edit", "Inventory/Product", "productsTab", {"productsTab", "text:Amrit Milk Bread"}, "productAction_1", "productAction_1", "PUT /api/product/:id"},
    {"product.edit", "Inventory/Product", "productsTab", {"productsTab", "text:Amrit Milk Bread"}, "productAction_4", "productAction_4", "POST /api/stock"},
    {"product.edit", "Inventory/Product", "productsTab", {"productsTab", "text:Amrit Milk Bread"}, "productAction_5", "productAction_5", "POST /api/product/changeOutOfStock/:id"},
    {"product.delete", "Inventory/Product", "productsTab", {"productsTab", "text:Amrit Milk Bread"}, "productAction_2", "productAction_2", "DELETE /api/product/:id"},
    {"category.add", "Inventory/Product", "productsTab", {"categoriesTab"}, "categoryRows", "addCategoryButton", "POST /api/productCategory"},
    {"category.edit", "Inventory/Product", "productsTab", {"categoriesTab", "categoryMenu"}, "categoryEditItem", "categoryEditItem", "PUT /api/productCategory/:id"},
    {"category.delete", "Inventory/Product", "productsTab", {"categoriesTab", "categoryMenu"}, "categoryDeleteItem", "categoryDeleteItem", "DELETE /api/productCategory/:id"},
    {"product.edit", "Inventory/Product", "productsTab", {"productsTab", "selectAllToggle"}, "bulkDeleteSelected", "bulkUpdateStock", "POST /api/product/bulkUpdateOrResetStock"},
    {"product.delete", "Inventory/Product", "productsTab", {"productsTab", "selectAllToggle"}, "bulkDeleteSelected", "bulkDeleteSelected", "POST /api/product/bulkDeleteProduct"},
    // The store's details and its website
    {"store.edit", "Settings/Store Settings", "storeNameField", {}, "", "saveButton", "POST /api/store/:id"},
    {"store.edit", "Store Website", "storeStatusSwitch", {}, "", "storeStatusSwitch", "POST /api/store/updateStoreStatus"},
    {"store.edit", "Store Website", "storeStatusSwitch", {}, "serviceSwitch_1", "serviceSwitch_1", "PATCH /api/store/shop-settings/:id/toggle"},
    {"website.edit", "Store Website", "storeStatusSwitch", {}, "bankLink", "bankLink", "POST /api/banks/addBank"},
    {"website.edit", "Store Website", "storeStatusSwitch", {}, "editDeliveryCharges", "editDeliveryCharges", "POST /api/storeSetting/updateDeliveryCharge"},
    {"website.edit", "Store Website", "storeStatusSwitch", {}, "deliverySwitch", "deliverySwitch", "POST /api/storeSetting/updateDeliveryCharge"},
    {"website.edit", "Store Website", "storeStatusSwitch", {}, "onlinePaymentTileCheck", "onlinePaymentTileCheck", "POST /api/storeSetting/update/:storeId"},
    // The tables' ordering switch is a store setting
    {"table.edit", "Store Table", "tablesTab", {"tablesTab"}, "manageTable_1", "tableOrderingSwitch", "POST /api/storeSetting/update/:storeId"},
    // Expenses and their categories
    {"expense.add", "Expense", "expenseTabs", {"expenseTab_expense"}, "expenseMenuButton", "addExpenseButton", "POST /api/expense"},
    {"expense.edit", "Expense", "expenseTabs", {"expenseTab_expense", "expenseMenuButton"}, "expenseEditItem", "expenseEditItem", "PUT /api/expense/:id"},
    {"expense.delete", "Expense", "expenseTabs", {"expenseTab_expense", "expenseMenuButton"}, "expenseDeleteItem", "expenseDeleteItem", "DELETE /api/expense/:id"},
    {"expense.add", "Expense", "expenseTabs", {"expenseTab_category"}, "categoryMenuButton", "addCategoryButton", "POST /api/expenseCategory"},
    {"expense.edit", "Expense", "expenseTabs", {"expenseTab_category", "categoryMenuButton"}, "expenseCategoryEditItem", "expenseCategoryEditItem", "PUT /api/expenseCategory/:id"},
    {"expense.delete", "Expense", "expenseTabs", {"expenseTab_category", "categoryMenuButton"}, "expenseCategoryDeleteItem", "expenseCategoryDeleteItem", "DELETE /api/expenseCategory/:id"},
    // The daily report's settings
    {"report.edit", "Reports", "reportSettingTab", {"reportSettingTab"}, "saveDailyReport", "saveDailyReport", "POST /api/sales/upsertDailyReportSettings"},
    // A running table's kitchen ticket on Create Sale's board (last: the sale's page stays open)
    {"kot.delete", "Orders", "createSaleButton", {"createSaleButton", "tableTile_4"}, "kotPanel", "deleteKotLine_0_0", "DELETE /api/kot/deleteItemFromKot/:id"},
};
// clang-format on

// The ticket's changes, pressed on the one panel the board keeps open (after the walk above: Create Sale's page
// covers the menu).
// clang-format off
const QList<Press> kTicketPresses = {
    {"kot.edit", "Orders", "createSaleButton", {"createSaleButton", "tableTile_4"}, "kotPanel", "editKotLine_0_0", "PUT /api/kot/update/:id"},
    {"kot.edit", "Orders", "createSaleButton", {"createSaleButton", "tableTile_4"}, "kotPanel", "stepPlus", "PUT /api/kot/update/:id"},
    {"kot.edit", "Orders", "createSaleButton", {"createSaleButton", "tableTile_4"}, "kotPanel", "changeTableButton", "POST /api/kot/moveTable"},
};
// clang-format on

// The bookings' buttons, in a service store: a booking of each status the stand-in seeds, on its tab.
// clang-format off
const QList<Press> kBookingPresses = {
    {"appointment.add", "Appointments", "appointmentTab_pending", {"appointmentTab_pending"}, "cardAccept", "createAppointmentButton", "POST /api/appointment/book"},
    {"appointment.edit", "Appointments", "appointmentTab_pending", {"appointmentTab_pending"}, "cardAccept", "cardAccept", "PUT /api/appointment/changeStatus/:id"},
    {"appointment.edit", "Appointments", "appointmentTab_pending", {"appointmentTab_pending"}, "cardAccept", "cardCancel", "PUT /api/appointment/changeStatus/:id"},
    {"appointment.edit", "Appointments", "appointmentTab_pending", {"appointmentTab_scheduled"}, "cardEdit", "cardEdit", "PUT /api/appointment/edit/:id"},
    {"appointment.edit", "Appointments", "appointmentTab_pending", {"appointmentTab_missed"}, "cardReschedule", "cardReschedule", "PUT /api/appointment/edit/:id"},
    {"appointment.delete", "Appointments", "appointmentTab_pending", {"appointmentTab_completed"}, "cardDelete", "cardDelete", "DELETE /api/appointment/delete/:id"},
    {"appointment.delete", "Appointments", "appointmentTab_pending", {"appointmentTab_canceled"}, "cardDelete", "cardDelete", "DELETE /api/appointment/delete/:id"},
};
// clang-format on

// The rights of the table the walk does not press yet, each with why. Every other write right of the table has
// its presses above; the list only shrinks.
const QHash<QString, const char *> kNotWalked = {
    {"order.add", "the sale itself: the walker's own (a ticket and a sale are every staff member's); refused by the service in ui/tst_writerights"},
    {"kot.add", "the kitchen ticket: the walker's own; refused by the service in ui/tst_writerights"},
    {"sale.add", "the sale itself: the walker's own; refused by the service in ui/tst_writerights"},
    {"deliverybill.add", "the sale itself: the walker's own; refused by the service in ui/tst_writerights"},
    {"pickupbill.add", "the sale itself: the walker's own; refused by the service in ui/tst_writerights"},
    {"invoice.edit", "the invoice settings: without their edit right the menu leaves them out (shell/tst_shell) and their page shows the permission page in their place"},
    {"invoiceSetting.edit", "the invoice settings: as invoice.edit"},
    {"promotion.view", "the promotions' writes ask only to see them: without it the menu leaves them out (shell/tst_shell)"},
};
// clang-format on

// The write rights of the table: every module/action pair a row asks for, with any body.
QSet<QString> tableRights()
{
    QSet<QString> out;
    for (const writerights::Row &row : writerights::rows())
        for (const auto &body : {Json::object(), Json{{"customerType", "DELIVERY"}}, Json{{"customerType", "PICKUP"}},
                                 Json{{"discount", 5}}})
            for (const auto &[module, action] : writerights::pairsOf(row, &body))
                out.insert(module + u'.' + action);
    return out;
}

const writerights::Row *tableRow(const QString &write)
{
    for (const writerights::Row &row : writerights::rows())
        if (write == QLatin1String(row.route))
            return &row;
    return nullptr;
}

} // namespace

class RightsWalkWindowTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    WindowDriver drive{{.wholeScene = true, .drawnOnly = true, .settleAfterClickMs = 150, .lastFirst = true}};

    // A button whose right is missing: not offered (absent, hidden, disabled or without a size), or pressed and the
    // permission page shows; a press that shows no permission page is a finding.
    QString pressWithoutTheRight(const QString &what, const char *name, QStringList &bad)
    {
        QQuickItem *button = drive.find(QString::fromLatin1(name));
        if (!button || !button->isVisible() || !button->isEnabled() || button->width() <= 0 || button->height() <= 0)
            return QStringLiteral("not offered");
        if (!drive.click(button)) {
            bad << what + QStringLiteral(": could not be pressed");
            return QStringLiteral("not pressed");
        }
        if (!QTest::qWaitFor([] { return Navigator::instance().currentRoute() == Navigator::kPermissionDenied; }, 8000)) {
            bad << what + QStringLiteral(": pressed, and no permission page");
            return QStringLiteral("pressed");
        }
        return QStringLiteral("permission page");
    }
    int writesTo(const QString &write) { return kiravo::test::walk::requestsTo(backend, write); }

    void closePopups()
    {
        kiravo::test::walk::closePopups(drive, *engine, {"offerCancelButton", "couponCancel", "discountConfirmCancel",
                                                         "dialogClose", "detailsClose"});
    }

    bool openMenu(const QString &menu)
    {
        // Whatever a press left open (a menu, a dialog) is closed first.
        closePopups();
        return kiravo::test::walk::openMenu(drive, menu);
    }

    // The item a step names, once it shows; null when it does not.
    QQuickItem *stepItem(const QString &step) { return kiravo::test::walk::stepItem(drive, step); }

    // Each button of `presses` without its right: not offered, or the permission page; the write never reaches the
    // stand-in, then or later.
    void pressEach(const QList<Press> &presses)
    {
        QStringList bad, seen;
        QHash<QString, int> atStart;
        for (const Press &p : presses)
            atStart[QString::fromLatin1(p.write)] = writesTo(QString::fromLatin1(p.write));
        for (const Press &p : presses) {
            const QString write = QString::fromLatin1(p.write);
            const QString what = QString::fromLatin1(p.right) + QStringLiteral(" › ") +
                                 (p.steps + QStringList{QString::fromLatin1(p.button)}).join(QStringLiteral(" › "));
            QVERIFY2(openMenu(QString::fromLatin1(p.menu)), qPrintable(what + QStringLiteral(": menu not opened")));
            QVERIFY2(stepItem(QString::fromLatin1(p.ready)), qPrintable(what + QStringLiteral(": the screen did not load")));
            const int before = writesTo(write);
            // The presses that reach the button are everyone's: each shows.
            for (const QString &step : p.steps) {
                if (step.startsWith(QLatin1String("type:")))
                    QVERIFY2(drive.typeInto(step.mid(5).section(u'=', 0, 0), step.section(u'=', 1), false), qPrintable(what + QStringLiteral(": ") + step));
                else
                    QVERIFY2(drive.click(stepItem(step)), qPrintable(what + QStringLiteral(": ") + step + QStringLiteral(" not found")));
            }
            if (*p.shown)
                QVERIFY2(stepItem(QString::fromLatin1(p.shown)), qPrintable(what + QStringLiteral(": ") + p.shown + QStringLiteral(" did not show")));
            // The screen is loaded: the button is there now, or not at all.
            const QString outcome = pressWithoutTheRight(what, p.button, bad);
            if (writesTo(write) != before)
                bad << what + QStringLiteral(": sent ") + write;
            seen << what + QStringLiteral(": ") + outcome;
        }
        qInfo().noquote() << seen.join(u'\n');
        // Nothing of any of them arrived later either.
        closePopups();
        for (const Press &p : presses)
            if (writesTo(QString::fromLatin1(p.write)) != atStart.value(QString::fromLatin1(p.write)))
                bad << QString::fromLatin1(p.write) + QStringLiteral(" reached the stand-in");
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
    }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        // A saved printer for the walker to find, made by the owner.
        const QString owner = TestBackend::signInToken();
        const auto made = backend.control(
            "POST", QStringLiteral("/api/printer/addPrinter"),
            Json{{"name", "Counter"}, {"nickName", "Counter"}, {"address", "192.168.1.40"}, {"type", "NETWORK"},
                 {"paperSize", "80mm"}, {"productId", ""}, {"vendorId", ""}, {"port", "9100"},
                 {"storeId", demo::kStoreId}, {"ownerId", 1}, {"staffId", nullptr}, {"assignedOperations", Json::array()}},
            owner);
        QCOMPARE(made.status, 200);
        // Table ordering on, as the owner switches it, so Create Sale opens the table board.
        QCOMPARE(backend.control("POST", QStringLiteral("/api/storeSetting/update/") + QLatin1String(demo::kStoreId),
                                 Json{{"storeId", demo::kStoreId}, {"enableTableOrdering", "true"}}, owner).status,
                 200);
        // Table 4's ticket still running, its bill not yet made: the board opens the ticket's panel.
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"),
                                 Json{{"collection", "orders"}, {"id", 102}, {"fields", {{"tableSettled", true}}}})
                     .status,
                 200);
        // The demo purchase made today, so the purchase list shows it.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"),
                                 Json{{"collection", "purchases"}, {"id", 41},
                                      {"fields", {{"purchaseDate", json::ss(today)}, {"createdAt", json::ss(today + QStringLiteral("T10:00:00.000Z"))}}}})
                     .status,
                 200);
        // The staff member may view what the walk opens and change none of it.
        Json rights = Utils::staffPermission();
        auto viewOnly = [] { return Json{{"view", true}, {"edit", false}, {"delete", false}, {"add", false}}; };
        for (const char *module : {"tables", "Discount_Setting", "purchase", "printerSetting", "product", "category", "contacts",
                                   "supplier", "setting", "store", "website", "report", "invoice", "invoiceSetting", "expense",
                                   "appointment"})
            rights[module] = viewOnly();
        // The online orders' changes are the right to see them: without it, neither.
        rights["onlineorder"] = Json{{"view", false}, {"edit", false}, {"delete", false}, {"add", false}};
        rights["order"] = Json{{"view", true}, {"edit", false}, {"delete", false}, {"add", true}};
        const auto set = backend.control("POST", QStringLiteral("/__control/record"),
                                         Json{{"collection", "staff"}, {"id", 7}, {"fields", {{"assignedPermissions", rights}}}});
        QCOMPARE(set.status, 200);
        kiravo::test::startSignedIn(engine, window, drive,
                                    {.mobile = QString::fromLatin1(demo::kStaffMobile), .menuRow = QStringLiteral("menuRow_Orders")});
    }

    // Every press of the walk names a write of the table that asks for the press's right, and every write right of
    // the table has presses or a reason it has none.
    void theWalkFollowsTheRightsTable()
    {
        QStringList bad;
        QSet<QString> walked;
        for (const Press &p : kPresses + kTicketPresses + kBookingPresses) {
            const writerights::Row *row = tableRow(QString::fromLatin1(p.write));
            if (!row) {
                bad << QString::fromLatin1(p.write) + QStringLiteral(": a button whose write has no row");
                continue;
            }
            bool asks = false;
            for (const auto &[module, action] : writerights::pairsOf(*row))
                asks = asks || module + u'.' + action == QLatin1String(p.right);
            if (!asks)
                bad << QString::fromLatin1(p.write) + QStringLiteral(" does not ask for ") + QLatin1String(p.right);
            walked.insert(QString::fromLatin1(p.right));
        }
        for (const QString &right : tableRights())
            if (!walked.contains(right) && !kNotWalked.contains(right))
                bad << right + QStringLiteral(": a right with writes and no walk row");
        for (auto it = kNotWalked.cbegin(); it != kNotWalked.cend(); ++it)
            if (walked.contains(it.key()) || !tableRights().contains(it.key()))
                bad << it.key() + QStringLiteral(": listed as not walked, but walked or no right of the table");
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
    }

    // Store Table's two tabs: the tab marked is the tab shown, through every way between them (a press on the
    // other tab, on the shown one, the keys, leaving for another page and coming back).
    void storeTableMarksTheTabItShows()
    {
        QVERIFY(openMenu(QStringLiteral("Store Table")));
        QVERIFY(stepItem(QStringLiteral("tablesTab")));
        // How much of a tab's foot is drawn in the accent, of its width.
        auto marked = [&](const QImage &image, QQuickItem *tab) {
            const QRectF r = tab->mapRectToScene(QRectF(0, 0, tab->width(), tab->height()));
            const qreal dpr = image.devicePixelRatio();
            int hits = 0, all = 0;
            for (int y = int((r.bottom() - 3) * dpr); y < int(r.bottom() * dpr); ++y)
                for (int x = int(r.left() * dpr); x < int(r.right() * dpr); ++x, ++all)
                    hits += QColor(image.pixel(x, y)) == QColor(QStringLiteral("#0E7CF4")) ? 1 : 0;
            return all ? double(hits) / all : 0.0;
        };
        // Which tab the screen shows: a table's tile, or a category's row.
        auto shows = [&]() -> QString {
            if (drive.find(QStringLiteral("manageTable_1")))
                return QStringLiteral("tablesTab");
            if (drive.find(QStringLiteral("categoryItem_Main Hall")))
                return QStringLiteral("categoriesTab");
            return {};
        };
        struct Step { const char *what; std::function<void()> act; const char *shown; };
        const QList<Step> steps = {
            {"the categories tab pressed", [&] { drive.click(drive.find(QStringLiteral("categoriesTab"))); }, "categoriesTab"},
            {"the shown tab pressed again", [&] { drive.click(drive.find(QStringLiteral("categoriesTab"))); }, "categoriesTab"},
            {"away and back", [&] { openMenu(QStringLiteral("Orders")); openMenu(QStringLiteral("Store Table")); }, "categoriesTab"},
            {"the tables tab pressed", [&] { drive.click(drive.find(QStringLiteral("tablesTab"))); }, "tablesTab"},
            {"the right key on the tab", [&] { drive.key(Qt::Key_Right); }, "categoriesTab"},
            {"the left key on the tab", [&] { drive.key(Qt::Key_Left); }, "tablesTab"},
        };
        QStringList bad;
        for (const Step &step : steps) {
            step.act();
            const QString shown = QString::fromLatin1(step.shown);
            const QString other = shown == QLatin1String("tablesTab") ? QStringLiteral("categoriesTab") : QStringLiteral("tablesTab");
            if (!QTest::qWaitFor([&] { return shows() == shown; }, 10000)) {
                bad << QLatin1String(step.what) + QStringLiteral(": shows ") + shows() + QStringLiteral(", not ") + shown;
                continue;
            }
            QQuickItem *on = drive.find(shown), *off = drive.find(other);
            QVERIFY(on && off);
            double onMark = 0, offMark = 1;
            QTest::qWaitFor([&] {
                const QImage image = kiravo::test::drawnAfresh(window);
                onMark = marked(image, on);
                offMark = marked(image, off);
                return onMark > 0.9 && offMark < 0.1;
            }, 5000);
            if (onMark <= 0.9 || offMark >= 0.1)
                bad << QLatin1String(step.what) + QStringLiteral(": shows ") + shown + QStringLiteral(", marked ") +
                           QString::number(onMark) + QStringLiteral(" and ") + other + QStringLiteral(" ") + QString::number(offMark);
        }
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
    }

    // Each button without its right: not offered, or the permission page; the write never reaches the stand-in.
    void eachButtonWithoutItsRight() { pressEach(kPresses); }

    // The ticket's own buttons on a running table's panel, for a member who may view tickets and make them but
    // not change them: not offered, or the permission page; nothing is sent.
    void eachTicketButtonWithoutItsRight()
    {
        QStringList bad;
        for (const Press &p : kTicketPresses) {
            const QString write = QString::fromLatin1(p.write);
            const QString what = QString::fromLatin1(p.right) + QStringLiteral(" › ") + QLatin1String(p.button);
            closePopups();
            if (Navigator::instance().currentRoute() == Navigator::kPermissionDenied)
                Navigator::instance().pop();
            // The board, then the table's panel.
            if (QQuickItem *open = drive.find(QStringLiteral("createSaleButton")))
                QVERIFY2(drive.click(open), qPrintable(what));
            QVERIFY2(drive.click(stepItem(QStringLiteral("tableTile_4"))), qPrintable(what + QStringLiteral(": no table 4")));
            QVERIFY2(stepItem(QString::fromLatin1(p.shown)), qPrintable(what + QStringLiteral(": no ticket panel")));
            const int before = writesTo(write);
            const QString outcome = pressWithoutTheRight(what, p.button, bad);
            if (writesTo(write) != before)
                bad << what + QStringLiteral(": sent ") + write;
            qInfo().noquote() << what + QStringLiteral(": ") + outcome;
        }
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
    }

    // The bookings, last: the owner makes the store a service store while the staff member is signed in, and the
    // store list read again brings the Appointments entry into the menu. Its buttons, without their rights: not
    // offered, or the permission page; nothing is sent.
    void eachBookingButtonWithoutItsRight()
    {
        // The sale's page the ticket case left open is closed by its back arrow.
        closePopups();
        if (Navigator::instance().currentRoute() == Navigator::kPermissionDenied)
            Navigator::instance().pop();
        if (QQuickItem *back = drive.find(QStringLiteral("toolbarBack")); back && back->isVisible())
            QVERIFY(drive.click(back));
        QVERIFY(QTest::qWaitFor([&] {
            QQuickItem *sale = drive.find(QStringLiteral("salePage"));
            return !sale || !sale->isVisible();
        }, 10000));
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/store"), Json{{"isServiceProvider", true}}).status, 200);
        StoreController *store = Registry::instance().tryFind<StoreController>();
        QVERIFY(store);
        store->refreshStores();
        QVERIFY2(QTest::qWaitFor([&] { return drive.menuRow(QStringLiteral("menuRow_Appointments")) != nullptr; }, 20000),
                 "a store made a service store: no Appointments entry in the menu");
        pressEach(kBookingPresses);
    }

    void cleanup() { kiravo::test::renderFailure(window, QStringLiteral("rightswalk")); }
    void cleanupTestCase()
    {
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        engine.reset();
    }
};

KIRAVO_TEST_MAIN(QApplication, RightsWalkWindowTest)
#include "tst_rightswalkwindow.moc"
