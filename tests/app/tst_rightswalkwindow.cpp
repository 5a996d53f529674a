// The rights walk: a staff member who may view the tables, the orders, the discount center, the purchases and the
// printers but not change them, signed in once in the application's window, presses every button that would send
// one of those writes. Each button is either not offered (absent, hidden or disabled) or opens the permission page,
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
#include "ui/Utils.h"
#include "ui/WriteRights.h"

#include <QApplication>
#include <QDate>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>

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
};
// clang-format on

// The rights of the table the walk does not press yet, each with why. Every other write right of the table has
// its presses above; the list only shrinks.
const QHash<QString, const char *> kNotWalked = {
    {"product.add", "the catalogue's writes: walked by the catalogue's own window tests"},
    {"product.edit", "the catalogue's writes: walked by the catalogue's own window tests"},
    {"product.delete", "the catalogue's writes: walked by the catalogue's own window tests"},
    {"category.add", "the catalogue's writes: not walked yet"},
    {"category.edit", "the catalogue's writes: not walked yet"},
    {"category.delete", "the catalogue's writes: not walked yet"},
    {"appointment.add", "the bookings: a service store's, not walked yet"},
    {"appointment.edit", "the bookings: a service store's, not walked yet"},
    {"appointment.delete", "the bookings: a service store's, not walked yet"},
    {"contacts.add", "the contacts: not walked yet"},
    {"contacts.edit", "the contacts: not walked yet"},
    {"contacts.delete", "the contacts: not walked yet"},
    {"supplier.add", "the suppliers: not walked yet"},
    {"supplier.edit", "the suppliers: not walked yet"},
    {"supplier.delete", "the suppliers: not walked yet"},
    {"expense.add", "the expenses: refused on screen in app/tst_staffrightswindow"},
    {"expense.edit", "the expenses: refused on screen in app/tst_staffrightswindow"},
    {"expense.delete", "the expenses: refused on screen in app/tst_staffrightswindow"},
    {"order.delete", "an order's delete: refused by the service in app/tst_staffrightswindow; the list's ticking not walked yet"},
    {"order.add", "the sale itself: every staff member's"},
    {"kot.add", "the kitchen ticket: every staff member's"},
    {"kot.edit", "the kitchen ticket's edit: not walked yet"},
    {"kot.delete", "the kitchen ticket's line delete: not walked yet"},
    {"sale.add", "the sale itself: every staff member's"},
    {"deliverybill.add", "the sale itself: every staff member's"},
    {"pickupbill.add", "the sale itself: every staff member's"},
    {"onlineorder.view", "the marketplace's orders: not walked yet"},
    {"website.edit", "the store's website and banks: not walked yet"},
    {"store.edit", "the store's details: not walked yet"},
    {"invoice.edit", "the invoice settings: not walked yet"},
    {"invoiceSetting.edit", "the invoice settings: not walked yet"},
    {"table.edit", "another spelling of the tables' right"},
    {"report.edit", "the daily report settings: not walked yet"},
    {"promotion.view", "no write of its own"},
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
        for (const char *module : {"tables", "Discount_Setting", "purchase", "printerSetting"})
            rights[module] = viewOnly();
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
        for (const Press &p : kPresses) {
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

    // Each button without its right: not offered, or the permission page; the write never reaches the stand-in.
    void eachButtonWithoutItsRight()
    {
        QStringList bad, seen;
        QHash<QString, int> atStart;
        for (const Press &p : kPresses)
            atStart[QString::fromLatin1(p.write)] = writesTo(QString::fromLatin1(p.write));
        for (const Press &p : kPresses) {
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
            QQuickItem *button = drive.find(QString::fromLatin1(p.button));
            QString outcome = QStringLiteral("not offered");
            if (button && button->isVisible() && button->isEnabled() && button->width() > 0 && button->height() > 0) {
                QVERIFY(drive.click(button));
                if (!QTest::qWaitFor([] { return Navigator::instance().currentRoute() == Navigator::kPermissionDenied; }, 8000))
                    bad << what + QStringLiteral(": pressed, and no permission page");
                else
                    outcome = QStringLiteral("permission page");
            }
            if (writesTo(write) != before)
                bad << what + QStringLiteral(": sent ") + write;
            seen << what + QStringLiteral(": ") + outcome;
        }
        qInfo().noquote() << seen.join(u'\n');
        // Nothing of any of them arrived later either.
        closePopups();
        for (const Press &p : kPresses)
            if (writesTo(QString::fromLatin1(p.write)) != atStart.value(QString::fromLatin1(p.write)))
                bad << QString::fromLatin1(p.write) + QStringLiteral(" reached the stand-in");
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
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
