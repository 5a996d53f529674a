// The counter's main road through the window only: the application starts as main() starts it, against
// the stand-in backend; the owner signs in by typing; then keys and clicks on items found by objectName
// or visible text. Create Sale; a product found by typing; a scanned barcode; a weighed line; a bill
// discount; a customer by mobile; a split payment; PRINT BILL; the invoice closes back to the billing
// screen. A walk-in next (nothing of the last party carried over), today's sales on the dashboard, the
// orders home and the Z-report moved by a sale's bill, a CREDIT sale answered in the Udhaar
// dialog (left pending), another left chosen, an unchanged edit of the first order from its details, a
// sale whose reply is lost after the server saved it (one order, found before anything is sent again), a
// table from KOT to settlement. What
// is checked is what the window shows, what the stand-in received and what the loopback printers got.

#include "../printing/LoopbackPrinter.h"
#include "Await.h"
#include "OrderBodies.h"
#include "Render.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "catalog/LocalProductRepository.h"
#include "net/BaseService.h"
#include "reports/SalesFormat.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlIncubationController>
#include <QtQuickTest/quicktest.h>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <tuple>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task)); }

QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }

double number(const Json &v) { return v.is_number() ? v.get<double>() : text(v).toDouble(); }

bool shownOnScreen(QQuickItem *item)
{
    for (QQuickItem *i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() <= 0)
            return false;
    return item && item->width() > 0 && item->height() > 0;
}

// Depth first, visible branches only.
QQuickItem *visibleItem(QQuickItem *from, const QString &name)
{
    if (!from || !from->isVisible())
        return nullptr;
    if (from->objectName() == name)
        return from;
    const QList<QQuickItem *> kids = from->childItems();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) // the top-most first
        if (QQuickItem *hit = visibleItem(*it, name))
            return hit;
    return nullptr;
}

QQuickItem *visibleText(QQuickItem *from, const QString &wanted, bool exact)
{
    if (!from || !from->isVisible())
        return nullptr;
    const QVariant t = from->property("text");
    if (t.isValid() && (exact ? t.toString() == wanted : t.toString().contains(wanted)) && from->width() > 0)
        return from;
    const QList<QQuickItem *> kids = from->childItems();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (QQuickItem *hit = visibleText(*it, wanted, exact))
            return hit;
    return nullptr;
}

QDateTime forDateOf(const Json &body)
{
    return QDateTime::fromString(text(body["forDate"]), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}
} // namespace

class MainRoadTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    LoopbackPrinter billPrinter, kitchenPrinter;
    Json firstOrder; // the body the first sale sent, and its id
    qint64 firstOrderId = 0;

    QQuickItem *root() const { return window->contentItem(); }
    // An item by objectName, or an open popup's content (a popup is no item: its name is on the popup).
    QQuickItem *shown(const QString &name)
    {
        if (QQuickItem *item = visibleItem(root(), name))
            return item;
        for (QObject *o : window->findChildren<QObject *>(name))
            if (o->inherits("QQuickPopup") && o->property("opened").toBool())
                return qobject_cast<QQuickItem *>(o->property("contentItem").value<QObject *>());
        return nullptr;
    }

    // Waits for a visible item by objectName.
    QQuickItem *waitFor(const QString &name, int ms = 20000)
    {
        QQuickItem *item = nullptr;
        QTest::qWaitFor([&] { return (item = shown(name)) != nullptr && shownOnScreen(item); }, ms);
        return item;
    }
    QQuickItem *waitForText(const QString &wanted, bool exact = true, QQuickItem *under = nullptr, int ms = 20000)
    {
        QQuickItem *item = nullptr;
        QTest::qWaitFor([&] { return (item = visibleText(under ? under : root(), wanted, exact)) != nullptr; }, ms);
        return item;
    }
    // Scrolls the item's scrolling area with the mouse wheel until the item's middle is inside it.
    void scrollIntoView(QQuickItem *item)
    {
        for (QQuickItem *area = item->parentItem(); area; area = area->parentItem()) {
            if (!area->inherits("QQuickFlickable"))
                continue;
            // Wheel until the item is inside, or the area stops moving (its end).
            qreal lastContent = -1;
            for (int i = 0, still = 0; i < 400 && still < 8; ++i) {
                const qreal content = area->property("contentY").toReal() + area->property("contentX").toReal();
                still = qFuzzyCompare(content + 1, lastContent + 1) ? still + 1 : 0;
                lastContent = content;
                const QPointF mid = item->mapToItem(area, QPointF(item->width() / 2, item->height() / 2));
                // Whole and clear of the edges, where bars and shadows may lie over it.
                const qreal my = std::min(area->height() / 2, item->height() / 2 + 40);
                const qreal mx = std::min(area->width() / 2, item->width() / 2 + 4);
                const bool outY = mid.y() < my || mid.y() > area->height() - my;
                const bool outX = mid.x() < mx || mid.x() > area->width() - mx;
                if (!outY && !outX)
                    break;
                // The axis the item is out on; an area wider than its view may still scroll vertically.
                const bool horizontal = !outY;
                const qreal pos = horizontal ? mid.x() : mid.y();
                const int step = pos < (horizontal ? mx : my) ? 120 : -120;
                const QPointF at = area->mapToScene(QPointF(area->width() / 2, area->height() / 2));
                QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), horizontal ? QPoint(step, 0) : QPoint(0, step),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(window, &wheel);
                QTest::qWait(60);
            }
            // A wheel taken by an item inside the area (a row of chips) leaves it where it was: move the
            // area itself, as its scroll bar would.
            const QPointF mid = item->mapToItem(area, QPointF(item->width() / 2, item->height() / 2));
            if (mid.y() < 0 || mid.y() > area->height()) {
                const qreal maxY = std::max(0.0, area->property("contentHeight").toReal() - area->height());
                const qreal y = area->property("contentY").toReal() + mid.y() - area->height() / 2;
                area->setProperty("contentY", std::clamp(y, 0.0, maxY));
                QTest::qWait(100);
            }
        }
    }
    // Until the window has made what its pages make over the frames after their first (asynchronous loaders) and
    // has laid it out: a place read before is not where the item ends up (a press meant for the orders page's
    // refresh, in its bar still being made, opened the help page under it).
    void waitUntilMade()
    {
        QQmlIncubationController *making = engine ? engine->incubationController() : nullptr;
        (void)QTest::qWaitFor([&] { return !making || making->incubatingObjectCount() == 0; }, 20000);
        (void)QQuickTest::qWaitForPolish(window, 5000);
    }
    bool click(QQuickItem *item)
    {
        if (!item)
            return false;
        waitUntilMade();
        scrollIntoView(item);
        // A press on a list still moving after the wheel stops the list and reaches no row.
        for (QQuickItem *a = item->parentItem(); a; a = a->parentItem())
            if (a->inherits("QQuickFlickable"))
                QTest::qWaitFor([a] { return !a->property("moving").toBool(); }, 3000);
        QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
        return true;
    }
    bool clickName(const QString &name) { return click(waitFor(name)); }
    // The item once its place in the window has stayed the same for 300 ms (a dialog still being placed).
    QQuickItem *settled(QQuickItem *item)
    {
        if (!item)
            return nullptr;
        QPointF last = item->mapToScene({0, 0});
        int still = 0;
        const bool still300 = QTest::qWaitFor([&] { // checked about every 10 ms
            const QPointF now = item->mapToScene({0, 0});
            still = now == last ? still + 1 : 0;
            last = now;
            return still >= 30;
        }, 5000);
        return still300 ? item : nullptr;
    }
    bool clickText(const QString &wanted, QQuickItem *under = nullptr) { return click(waitForText(wanted, true, under)); }
    // The order's details from its card on the orders list. The cards are placed after the list's first
    // frame, so a press may land on a neighbour while they move: another order's details go back, and the
    // card is pressed again once it stands still.
    bool openDetails(qint64 id)
    {
        const QString title = QStringLiteral("Bill No. B-%1").arg(id);
        return QTest::qWaitFor([&] {
            QQuickItem *details = shown(QStringLiteral("orderDetailsScreen"));
            if (details && QTest::qWaitFor([&] { return textOf(QStringLiteral("orderTitle")) == title; }, 3000))
                return true;
            if (details) {
                click(visibleItem(details, QStringLiteral("toolbarBack")));
                (void)QTest::qWaitFor([&] { return !shown(QStringLiteral("orderDetailsScreen")); }, 5000);
                return false;
            }
            click(settled(waitForText(QStringLiteral("B-%1").arg(id), true, nullptr, 5000)));
            return false;
        }, 90000);
    }
    // A person's typing: keys further apart than a scanner's. A key click on a window ignores its delay
    // (it is sent at once), so the gap is waited here.
    void type(const QString &keys, int gapMs = 60)
    {
        for (QChar c : keys) {
            QTest::qWait(gapMs);
            QTest::keyClick(window, c.toLatin1());
        }
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = {})
    {
        QTest::qWait(30);
        QTest::keyClick(window, k, m);
    }
    bool typeInto(const QString &field, const QString &value, bool enter = true)
    {
        QQuickItem *item = waitFor(field);
        if (!item)
            return false;
        click(item);
        type(value);
        if (enter)
            key(Qt::Key_Return);
        return true;
    }
    QString textOf(const QString &name)
    {
        QQuickItem *item = shown(name);
        return item ? item->property("text").toString() : QString();
    }
    // The billing screen the cashier sees: the top-most one (an edit's page lies over the sale's, which stays
    // visible beneath it), and an item of it. Its checkout panel is made over the frames after its first: until
    // then the panel, its lines and its order buttons are the covered screen's, and a press on them lands on
    // the top screen's empty place.
    QQuickItem *counter() { return shown(QStringLiteral("cartScreen")); }
    QQuickItem *onCounter(const QString &name)
    {
        QQuickItem *screen = counter();
        return screen ? visibleItem(screen, name) : nullptr;
    }
    QQuickItem *panel() { return onCounter(QStringLiteral("cartSummaryPanel")); }
    int lineCount()
    {
        QQuickItem *list = panel() ? visibleItem(panel(), QStringLiteral("cartLineList")) : nullptr;
        return list ? list->property("count").toInt() : 0;
    }
    // The cart's lines as the checkout panel lists them.
    void showLines()
    {
        // The checkout panel is made over the frames after the product side's: its lines or its bar first.
        QTest::qWaitFor([&] { return onCounter(QStringLiteral("collapsedItemsBar")) || onCounter(QStringLiteral("cartLineList")); }, 20000);
        if (QQuickItem *bar = onCounter(QStringLiteral("collapsedItemsBar")))
            click(bar);
    }
    // A cart left by an earlier step emptied through its Clear button, so each step starts afresh.
    bool clearCart()
    {
        showLines();
        if (lineCount() == 0)
            return true;
        if (!clickName(QStringLiteral("clearCartButton")) || !waitFor(QStringLiteral("clearCartDialog")))
            return false;
        key(Qt::Key_Return);
        return QTest::qWaitFor([&] { return lineCount() == 0; }, 10000);
    }
    bool searchAndAdd(const QString &typed)
    {
        QQuickItem *search = waitFor(QStringLiteral("cartSearchField"));
        if (!search)
            return false;
        QQuickItem *grid = shown(QStringLiteral("productGrid"));
        bool found = false;
        // Typing into a screen that is still settling can be lost; it is typed again then.
        for (int attempt = 0; attempt < 3 && !found; ++attempt) {
            click(search);
            key(Qt::Key_A, Qt::ControlModifier);
            key(Qt::Key_Backspace);
            type(typed, 130);
            found = QTest::qWaitFor([&] {
                return grid && grid->property("count").toInt() == 1 && search->property("text").toString() == typed;
            }, 10000);
        }
        if (!found)
            return false;
        const int before = lineCount();
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        // An Enter lost to a screen still settling: the found card is tapped instead.
        if (!QTest::qWaitFor([&] { return lineCount() != before || shown(QStringLiteral("weightDialog")); }, 3000))
            clickName(QStringLiteral("productCard_0"));
        return true;
    }
    Json lastBody(const QString &path)
    {
        const Json sent = backend.requests(path);
        return sent.empty() ? Json() : sent.back()["body"];
    }
    size_t sentCount(const QString &path) { return backend.requests(path).size(); }
    // Clicks the close button of the dialog that holds the invoice view.
    bool closeInvoice()
    {
        QQuickItem *invoice = waitFor(QStringLiteral("saleInvoice"), 30000);
        if (!invoice || !waitFor(QStringLiteral("invoiceSettings")))
            return false;
        for (QQuickItem *up = invoice; up; up = up->parentItem())
            if (QQuickItem *close = visibleItem(up, QStringLiteral("dialogClose")))
                return click(close);
        return false;
    }
    // An order button of the checkout panel: 0 PRINT BILL, 1 PRINT BOTH, 2 PRINT KOT, 3 CREATE.
    bool tapOrder(int index)
    {
        QQuickItem *b = nullptr;
        QTest::qWaitFor([&] { return (b = onCounter(QStringLiteral("orderButton_%1").arg(index))) != nullptr && shownOnScreen(b); }, 20000);
        if (!b || !QTest::qWaitFor([&] { return b->isEnabled(); }, 20000))
            return false;
        return click(b);
    }
    static double round2(double v) { return std::round(v * 100) / 100; }
    // Today's sales of the demo store as the stand-in holds them: its live orders of today, cancelled and
    // rejected ones left out.
    double todaysSales()
    {
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        double sum = 0;
        const Json state = backend.state();
        for (const Json &o : state["orders"]) {
            const QString status = text(o.value("status", Json())).toLower();
            if (!o.value("deletedAt", Json()).is_null() || status == QLatin1String("cancelled") || status == QLatin1String("rejected")
                || text(o.value("storeId", Json())) != QLatin1String(demo::kStoreId))
                continue;
            QString day = text(o.value("forDate", Json())).left(10);
            if (!QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).isValid())
                day = QDateTime::fromString(text(o.value("createdAt", Json())), Qt::ISODate).toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
            if (day == today)
                sum += number(o.value("grandTotal", Json()));
        }
        return round2(sum);
    }
    // The first amount ("₹12.50", "12.50") shown beside a label: under the label's parent.
    QString amountBeside(QQuickItem *under, const QString &label)
    {
        QQuickItem *l = visibleText(under, label, true);
        if (!l || !l->parentItem())
            return {};
        static const QRegularExpression amount(QStringLiteral("^-?₹?\\s?-?\\d+\\.\\d{2}$"));
        std::function<QString(QQuickItem *)> walk = [&](QQuickItem *i) -> QString {
            const QString t = i->property("text").toString();
            if (i != l && i->isVisible() && amount.match(t).hasMatch())
                return t;
            for (QQuickItem *kid : i->childItems())
                if (const QString hit = walk(kid); !hit.isEmpty())
                    return hit;
            return {};
        };
        return walk(l->parentItem());
    }
    // Today's sales on the dashboard (home card and period card), on the orders home and in the Z-report.
    void checkTodaysFigures(double expected)
    {
        const QString rupees = QStringLiteral("₹") + QString::number(expected, 'f', 2);
        if (QQuickItem *sale = shown(QStringLiteral("salePage"))) {
            QVERIFY(click(visibleItem(sale, QStringLiteral("toolbarBack"))));
            QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("salePage")), 10000);
        }
        QVERIFY(clickName(QStringLiteral("menuRow_Dashboard")));
        QQuickItem *dashboard = waitFor(QStringLiteral("dashboardScreen"));
        QVERIFY(dashboard);
        // Opened again, before any press: the sales overview asks for its summary and shows today's sales.
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("overviewTotal")), SalesFormat::rupeesWhole(expected), 20000);
        QVERIFY(click(visibleItem(dashboard, QStringLiteral("refreshButton"))));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("todaySale")), rupees, 20000);
        QQuickItem *period = waitFor(QStringLiteral("periodOverviewCard"));
        QVERIFY(period);
        QTRY_COMPARE_WITH_TIMEOUT(amountBeside(period, QStringLiteral("Sales")), rupees, 20000);
        // The sales overview of today, in whole rupees.
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("overviewTotal")), SalesFormat::rupeesWhole(expected), 20000);

        QVERIFY(clickName(QStringLiteral("menuRow_Orders")));
        QQuickItem *orders = waitFor(QStringLiteral("orderBottomPage"));
        QVERIFY(orders);
        // The page's bar is made over the frames after the page's first.
        QQuickItem *refresh = nullptr;
        QTRY_VERIFY((refresh = visibleItem(orders, QStringLiteral("ordersRefreshButton"))));
        QVERIFY(click(refresh));
        QTRY_COMPARE_WITH_TIMEOUT(amountBeside(waitFor(QStringLiteral("salesSummaryHeader")), QStringLiteral("Today Sales")),
                                  rupees, 20000);

        QVERIFY(clickName(QStringLiteral("menuRow_Reports")));
        QVERIFY(waitFor(QStringLiteral("reportHomeScreen")));
        QVERIFY(clickName(QStringLiteral("zReportPrintButton")));
        QQuickItem *z = waitFor(QStringLiteral("zReportSalesScreen"));
        QVERIFY(z);
        QTRY_COMPARE_WITH_TIMEOUT(amountBeside(z, QStringLiteral("Grand Total:")), QString::number(expected, 'f', 2), 20000);
        // Closed by a click beside it.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(8, window->height() - 8));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("zReportSalesScreen")), 10000);
    }
    bool toastShown(const QString &message)
    {
        return QTest::qWaitFor([&] { return visibleText(root(), message, true) != nullptr; }, 10000);
    }

private slots:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        engine = kiravo::startApplication();
        QVERIFY(engine);
        window = kiravo::mainWindow(*engine);
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        window->showNormal();
        window->resize(QSize(1366, 768));
        QTRY_COMPARE(window->size(), QSize(1366, 768));
        // Sign in by typing; the store opens and its catalogue arrives.
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(demo::kOwnerMobile)));
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        QVERIFY(waitFor(QStringLiteral("createSaleButton"), 90000));
        // Nothing that needs the session went out before it: every request up to the sign-in's OTP check
        // was sent without a token.
        {
            QStringList early;
            bool signedIn = false;
            for (const Json &r : backend.requests()) {
                const QString path = text(r["path"]);
                signedIn = signedIn || path.contains(QStringLiteral("auth/validateOtp"));
                if (!signedIn && r["headers"].contains("authorization"))
                    early << path;
            }
            QVERIFY2(signedIn, "no OTP check seen");
            QVERIFY2(early.isEmpty(), qPrintable(QString::number(early.size()) + ": " + early.join(QStringLiteral(", "))));
        }
        // Screens built before the sign-in has chosen its store wait for it instead of failing.
        QVERIFY(!QTest::qWaitFor(
            [&] { return visibleText(root(), QStringLiteral("Failed to load orders"), true) != nullptr; }, 3000));
        // The next start of the app (the splash with a saved token and store) pulls the catalogue; the
        // sign-in's location report is let through first (a restart under it ends the page it runs on).
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(QStringLiteral("auth/updateUserPrivateData")).empty(), 30000);
        QTest::qWait(200);
        Navigator::instance().offAllNamed(QStringLiteral("/splashScreen"));
        QVERIFY(waitFor(QStringLiteral("createSaleButton"), 90000));
        QTRY_VERIFY_WITH_TIMEOUT(DatabaseService::isDatabaseInitialized(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(run(catalog::localProductRepository().getAllProducts(
                                         QString::fromLatin1(demo::kStoreId))).size() >= 6,
                                 60000);
        // The store's printers as the stand-in holds them (the billing screen loads them): the bill and
        // the kitchen printer on loopback.
        for (const auto &[name, address, op] : {std::tuple{"Bill", billPrinter.address(), "ORDER"},
                                                std::tuple{"Kitchen", kitchenPrinter.address(), "KOT"}}) {
            Json p = Json::object();
            p["storeId"] = demo::kStoreId;
            p["name"] = name;
            p["address"] = json::ss(address);
            p["type"] = "USB";
            p["paperSize"] = "80mm";
            p["assignedOperations"] = Json::array({op});
            QVERIFY(run(BaseService().postData(p, "printer/addPrinter", true)).statusCode == 200);
        }
    }

    // Typed, scanned and weighed lines, a bill discount, a customer by mobile, a split; PRINT BILL; the
    // invoice, then the billing screen again with an empty cart.
    void counterSale()
    {
        QVERIFY(clickName(QStringLiteral("createSaleButton")));
        QVERIFY(waitFor(QStringLiteral("cartScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("cartSearchField"))->hasActiveFocus(), 10000);
        QVERIFY(waitFor(QStringLiteral("productGrid")));
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("productGrid"))->property("count").toInt() >= 6, 20000);
        showLines();

        // Found by typing.
        QVERIFY(searchAndAdd(QStringLiteral("Peanuts")));
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 1, 10000);
        QVERIFY(waitForText(QStringLiteral("Salted Peanuts"), false, panel()));
        // Scanned: keys 20 ms apart and Enter, wherever the focus is.
        key(Qt::Key_Escape);
        for (QChar c : QStringLiteral("8901000005019"))
            QTest::keyClick(window, c.toLatin1(), {}, 20);
        QTest::keyClick(window, Qt::Key_Return, {}, 20);
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 2, 10000);
        QVERIFY(waitForText(QStringLiteral("Cola"), false, panel()));
        // Weighed: half a kilogram typed into the weight dialog.
        QVERIFY(searchAndAdd(QStringLiteral("Basmati")));
        if (!waitFor(QStringLiteral("weightDialog"), 3000)) {
            // Added at one kilogram: the line's editor weighs it.
            QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 3, 10000);
            QVERIFY(clickName(QStringLiteral("editLine_2")));
        }
        QVERIFY(waitFor(QStringLiteral("weightDialog")));
        QTRY_VERIFY(shown(QStringLiteral("customWeightField"))->hasActiveFocus());
        key(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("0.5"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 3, 10000);

        // A bill discount of 10 by keyboard.
        key(Qt::Key_D, Qt::ControlModifier);
        QTRY_VERIFY(shown(QStringLiteral("billDiscountField")) && shown(QStringLiteral("billDiscountField"))->hasActiveFocus());
        key(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("10"));
        key(Qt::Key_Return);
        QTRY_VERIFY(!shown(QStringLiteral("cartDiscountView")));

        // A fixed charge from the charges dialog; its amount typed key by key keeps the focus.
        QVERIFY(clickName(QStringLiteral("quick_charges")));
        QVERIFY(waitFor(QStringLiteral("otherChargesSelectionDialog")));
        QVERIFY(clickName(QStringLiteral("chargeCard_Packing Charge")));
        QVERIFY(clickName(QStringLiteral("addSelectedCharges")));
        QTRY_VERIFY(!shown(QStringLiteral("otherChargesSelectionDialog")));
        QQuickItem *charge = waitFor(QStringLiteral("chargeAmount_Packing Charge"));
        QVERIFY(charge);
        QTRY_COMPARE(charge->property("text").toString(), QStringLiteral("20.00"));
        // The charge's row lies below the checkout's fold (the payment chips take two rows where their names are
        // whole): the checkout is scrolled to it, and it is pressed once its place has stayed the same for 300 ms.
        if (QQuickItem *scroll = shown(QStringLiteral("checkoutScroll"))) {
            const qreal mid = charge->mapToItem(scroll, QPointF(0, charge->height() / 2)).y();
            const qreal maxY = std::max(0.0, scroll->property("contentHeight").toReal() - scroll->height());
            scroll->setProperty("contentY", std::clamp(scroll->property("contentY").toReal() + mid - scroll->height() / 2, 0.0, maxY));
        }
        {
            QPointF last = charge->mapToScene({0, 0});
            int still = 0;
            QVERIFY(QTest::qWaitFor([&] {
                const QPointF now = charge->mapToScene({0, 0});
                still = now == last ? still + 1 : 0;
                last = now;
                return still >= 30;
            }, 15000));
        }
        click(charge);
        key(Qt::Key_A, Qt::ControlModifier);
        for (QChar c : QStringLiteral("25")) {
            QTest::keyClick(window, c.toLatin1(), {}, 200);
            QTest::qWait(250); // the totals run between the keys
            charge = shown(QStringLiteral("chargeAmount_Packing Charge"));
            QVERIFY(charge && charge->hasActiveFocus());
        }
        QCOMPARE(charge->property("text").toString(), QStringLiteral("25"));

        // The customer by mobile: the suggestion of the known number fills name, GST and address.
        QVERIFY(clickName(QStringLiteral("quick_customers")));
        QVERIFY(typeInto(QStringLiteral("customerMobileField"), QStringLiteral("9123456781"), false));
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("customerSuggestion_0")) && !shown(QStringLiteral("customerSuggestion_1"))
                                     && visibleText(shown(QStringLiteral("customerSuggestion_0")), QStringLiteral("Rahul Gupta"), false),
                                 10000);
        QTest::qWait(1500); // the searches of the shorter prefixes have answered
        QVERIFY(visibleText(shown(QStringLiteral("customerSuggestion_0")), QStringLiteral("Rahul Gupta"), false));
        QVERIFY(clickName(QStringLiteral("customerSuggestion_0")));
        QTRY_COMPARE(textOf(QStringLiteral("customerNameField")), QStringLiteral("Rahul Gupta"));
        QVERIFY(clickName(QStringLiteral("moreCustomerDetails")));
        QTRY_COMPARE(textOf(QStringLiteral("customerGstField")), QStringLiteral("29PQRSX6789K1Z2"));

        // Split: 100 in cash, the rest by UPI; the discount is confirmed.
        QVERIFY(clickName(QStringLiteral("payment_CASH + UPI")));
        const size_t ordersBefore = sentCount(QStringLiteral("order/createOrder/new"));
        const QString todaySales = QStringLiteral("sales/calculateProductWiseQuantitySoldToday");
        const size_t customerLists = sentCount(QStringLiteral("customer")), todayLists = sentCount(todaySales);
        const QDateTime tapped = QDateTime::currentDateTime().addSecs(-1);
        QVERIFY(tapOrder(0));
        QVERIFY(waitFor(QStringLiteral("splitDialog")));
        QTRY_VERIFY(shown(QStringLiteral("splitCashField")));
        key(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("100"));
        QVERIFY(clickName(QStringLiteral("splitSubmit")));
        QVERIFY(waitFor(QStringLiteral("checkoutQuestion")));
        QVERIFY(clickName(QStringLiteral("questionYes")));

        // The invoice view over the billing screen, its bar the bill number and its actions only: no
        // speed figure, status dot or help button of the screens' bars.
        QQuickItem *invoiceView = waitFor(QStringLiteral("saleInvoice"), 30000);
        QVERIFY(invoiceView);
        // (its page is made over frames, its items in the tree before their bindings: the order's bar shows,
        // and the settings' own bar has gone, once the page is whole)
        QVERIFY(QTest::qWaitFor([&] {
            return visibleItem(invoiceView, QStringLiteral("printButton")) && visibleItem(invoiceView, QStringLiteral("invoiceToolbar"))
                && !visibleItem(invoiceView, QStringLiteral("invoiceSettingsToolbar"));
        }, 10000));
        for (const char *overlay : {"speedIndicator", "socketDot", "helpButton"})
            QVERIFY2(!visibleItem(invoiceView, QString::fromLatin1(overlay)), overlay);
        // Behind it the billing screen keeps its grid as it was: five columns across at 1366 px, not one.
        QQuickItem *grid = visibleItem(root(), QStringLiteral("productGrid"));
        QVERIFY(grid);
        QTest::qWait(500); // what the emptied cart redraws
        QVERIFY2(grid->property("columns").toInt() == 5 && grid->width() > 400
                     && grid->property("cellWidth").toDouble() * 5 <= grid->width() + 1,
                 qPrintable(QStringLiteral("%1 columns of %2 px in %3 px").arg(grid->property("columns").toInt())
                                .arg(grid->property("cellWidth").toDouble()).arg(grid->width())));
        QCOMPARE(sentCount(QStringLiteral("order/createOrder/new")), ordersBefore + 1);
        firstOrder = lastBody(QStringLiteral("order/createOrder/new"));
        firstOrderId = backend.state()["orders"].back()["id"].get<qint64>();
        QCOMPARE(firstOrder["items"].size(), size_t(3));
        QCOMPARE(text(firstOrder["customerName"]), QStringLiteral("Rahul Gupta"));
        QCOMPARE(text(firstOrder["gstNumber"]), QStringLiteral("29PQRSX6789K1Z2"));
        QCOMPARE(text(firstOrder["paymentMethod"]), QStringLiteral("CASH + UPI"));
        QCOMPARE(number(firstOrder["paymentSplit"][0]["amount"]), 100.0);
        QCOMPARE(number(firstOrder["discount"]), 10.0);
        bool packing = false;
        for (const Json &c : firstOrder["otherCharges"])
            packing = packing || (text(c["name"]) == QStringLiteral("Packing Charge") && number(c["baseAmount"]) == 25.0);
        QVERIFY2(packing, qPrintable(json::dumpText(firstOrder["otherCharges"])));
        const QDateTime at = forDateOf(firstOrder);
        QVERIFY2(at >= tapped && at <= QDateTime::currentDateTime(), qPrintable(at.toString(Qt::ISODateWithMs)));
        QVERIFY(QTest::qWaitFor([&] { return !billPrinter.jobs.isEmpty(); }, 20000));
        QVERIFY(billPrinter.jobs.last().toLower().contains("salted peanuts"));
        QCOMPARE(sentCount(todaySales), todayLists); // the reloads wait for the invoice

        // Closed by Esc, as by its close mark: the billing screen again, the cart empty, its actions enabled.
        QVERIFY(waitFor(QStringLiteral("invoiceSettings")));
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("saleInvoice")), 10000);
        QVERIFY(shown(QStringLiteral("cartScreen")));
        QTRY_COMPARE(lineCount(), 0);
        QVERIFY(shown(QStringLiteral("orderButton_0"))->isEnabled());
        // The reloads after it: the customer list (the sale had a customer) and today's sales (the
        // dashboard's Sales tile).
        QTRY_VERIFY_WITH_TIMEOUT(sentCount(QStringLiteral("customer")) > customerLists, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(sentCount(todaySales) > todayLists, 10000);
    }

    // A walk-in after the named customer: nothing of the last party goes on the bill or stays on screen.
    void walkInAfterANamedCustomer()
    {
        QVERIFY(shown(QStringLiteral("cartScreen")));
        QVERIFY(clearCart());
        QCOMPARE(textOf(QStringLiteral("customerNameField")), QString());
        QCOMPARE(textOf(QStringLiteral("customerGstField")), QString());
        QCOMPARE(textOf(QStringLiteral("customerAddressField")), QString());
        QVERIFY(searchAndAdd(QStringLiteral("Peanuts")));
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 1, 10000);
        QVERIFY(clickName(QStringLiteral("payment_CASH")));
        QVERIFY(typeInto(QStringLiteral("remarkField"), QStringLiteral("no bag"), false));
        const size_t before = sentCount(QStringLiteral("order/createOrder/new"));
        QVERIFY(tapOrder(0));
        QVERIFY(closeInvoice());
        QCOMPARE(sentCount(QStringLiteral("order/createOrder/new")), before + 1);
        const Json body = lastBody(QStringLiteral("order/createOrder/new"));
        QCOMPARE(text(body["remarks"]), QStringLiteral("no bag"));
        QTRY_COMPARE(textOf(QStringLiteral("remarkField")), QString()); // not left on screen for the next sale
        QCOMPARE(text(body["customerName"]), QString());
        QCOMPARE(text(body["customerPhone"]), QString());
        QCOMPARE(text(body["gstNumber"]), QString());
        QCOMPARE(text(body["addressLine1"]), QString());
        QCOMPARE(number(body["previousDue"]), 0.0);
        QTRY_COMPARE(lineCount(), 0);
    }

    // Create Sale left mid-sale (lines, a bill discount, a named customer, UPI, a remark, a search typed) and
    // pressed again: the billing page shown is the one kept, nothing of the sale left shows on it, and the next
    // bill carries none of it.
    void keptBillingPageStartsAfresh()
    {
        if (!shown(QStringLiteral("cartScreen"))) {
            QVERIFY(clickName(QStringLiteral("createSaleButton")));
            QVERIFY(waitFor(QStringLiteral("cartScreen")));
        }
        const QPointer<QQuickItem> before = counter();
        QVERIFY(before);
        QVERIFY(clearCart());
        QVERIFY(searchAndAdd(QStringLiteral("Peanuts")));
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 1, 10000);
        key(Qt::Key_D, Qt::ControlModifier);
        QTRY_VERIFY(shown(QStringLiteral("billDiscountField")) && shown(QStringLiteral("billDiscountField"))->hasActiveFocus());
        key(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("10"));
        key(Qt::Key_Return);
        QTRY_VERIFY(!shown(QStringLiteral("cartDiscountView")));
        if (!shown(QStringLiteral("customerNameField")))
            QVERIFY(clickName(QStringLiteral("quick_customers")));
        QVERIFY(typeInto(QStringLiteral("customerNameField"), QStringLiteral("Priya Sharma"), false));
        QVERIFY(clickName(QStringLiteral("payment_UPI")));
        QVERIFY(typeInto(QStringLiteral("remarkField"), QStringLiteral("ring twice"), false));
        QQuickItem *search = shown(QStringLiteral("cartSearchField"));
        QQuickItem *grid = shown(QStringLiteral("productGrid"));
        QVERIFY(search && grid);
        QVERIFY(click(search));
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
        type(QStringLiteral("Cola"), 130);
        QTRY_COMPARE_WITH_TIMEOUT(grid->property("count").toInt(), 1, 10000);
        QCOMPARE(search->property("text").toString(), QStringLiteral("Cola"));
        QVERIFY(click(visibleItem(shown(QStringLiteral("salePage")), QStringLiteral("toolbarBack"))));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("salePage")), 10000);

        QVERIFY(clickName(QStringLiteral("createSaleButton")));
        QTRY_VERIFY_WITH_TIMEOUT(counter(), 10000);
        QVERIFY2(counter() == before.data(), "the billing page was made anew");
        QTRY_VERIFY_WITH_TIMEOUT(search->hasActiveFocus(), 10000);
        QCOMPARE(search->property("text").toString(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(grid->property("count").toInt() >= 6, 10000); // the catalogue, not "Cola"
        showLines();
        QTRY_COMPARE(lineCount(), 0);
        QCOMPARE(textOf(QStringLiteral("customerNameField")), QString());
        QCOMPARE(textOf(QStringLiteral("remarkField")), QString());
        QTRY_VERIFY(shown(QStringLiteral("payment_CASH")) && shown(QStringLiteral("payment_CASH"))->property("chosen").toBool());
        QVERIFY(!shown(QStringLiteral("payment_UPI"))->property("chosen").toBool());

        QVERIFY(searchAndAdd(QStringLiteral("Peanuts")));
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 1, 10000);
        const size_t sent = sentCount(QStringLiteral("order/createOrder/new"));
        QVERIFY(tapOrder(0));
        QVERIFY(closeInvoice());
        QCOMPARE(sentCount(QStringLiteral("order/createOrder/new")), sent + 1);
        const Json body = lastBody(QStringLiteral("order/createOrder/new"));
        QCOMPARE(body["items"].size(), size_t(1));
        QCOMPARE(number(body["discount"]), 0.0);
        QCOMPARE(text(body["customerName"]), QString());
        QCOMPARE(text(body["remarks"]), QString());
        QCOMPARE(text(body["paymentMethod"]), QStringLiteral("CASH"));
        QTRY_COMPARE(lineCount(), 0);

        // Left on the whole catalogue (its search emptied): shown again on the same listing, nothing to type over.
        if (QQuickItem *clear = shown(QStringLiteral("clearSearchButton")))
            QVERIFY(click(clear));
        QTRY_VERIFY_WITH_TIMEOUT(search->property("text").toString().isEmpty() && grid->property("count").toInt() >= 6, 10000);
        QVERIFY(click(visibleItem(shown(QStringLiteral("salePage")), QStringLiteral("toolbarBack"))));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("salePage")), 10000);
        QVERIFY(clickName(QStringLiteral("createSaleButton")));
        QTRY_VERIFY_WITH_TIMEOUT(counter() == before.data() && search->hasActiveFocus(), 10000);
        QVERIFY(grid->property("count").toInt() >= 6);
        QCOMPARE(search->property("text").toString(), QString());
        QVERIFY(searchAndAdd(QStringLiteral("Peanuts")));
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 1, 10000);
    }

    // Today's sales as the dashboard's home card, period card and sales overview, the orders home and the
    // Z-report show them agree with the stand-in's own orders, and a sale moves each by its bill.
    void aSaleMovesTodaysFigures()
    {
        const double before = todaysSales();
        checkTodaysFigures(before);
        // The sale: a walk-in paying cash.
        QVERIFY(clickName(QStringLiteral("createSaleButton")));
        QVERIFY(waitFor(QStringLiteral("cartScreen")));
        QVERIFY(clearCart());
        QVERIFY(searchAndAdd(QStringLiteral("Peanuts")));
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 1, 10000);
        QVERIFY(clickName(QStringLiteral("payment_CASH")));
        const size_t sent = sentCount(QStringLiteral("order/createOrder/new"));
        QVERIFY(tapOrder(0));
        QVERIFY(closeInvoice());
        QCOMPARE(sentCount(QStringLiteral("order/createOrder/new")), sent + 1);
        const double bill = number(lastBody(QStringLiteral("order/createOrder/new"))["grandTotal"]);
        QVERIFY(bill > 0);
        QCOMPARE(todaysSales(), round2(before + bill));
        checkTodaysFigures(round2(before + bill));
        // Back at the counter for the next case.
        QVERIFY(clickName(QStringLiteral("createSaleButton")));
        QVERIFY(waitFor(QStringLiteral("cartScreen")));
    }

    // CREDIT for a named customer: the Udhaar question is shown; No keeps the cart and the actions, Yes
    // places the order with nothing collected.
    void creditSaleAnsweredInTheUdhaarDialog()
    {
        QVERIFY(clearCart());
        QVERIFY(searchAndAdd(QStringLiteral("Cola")));
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 1, 10000);
        if (!shown(QStringLiteral("customerNameField")))
            QVERIFY(clickName(QStringLiteral("quick_customers")));
        QVERIFY(typeInto(QStringLiteral("customerNameField"), QStringLiteral("Priya Sharma"), false));
        QVERIFY(clickName(QStringLiteral("payment_CREDIT")));
        // Nothing is collected on credit: the sale is not marked paid, and cannot be.
        QQuickItem *paid = waitFor(QStringLiteral("paidBox"));
        QVERIFY(paid);
        QTRY_VERIFY(!paid->property("checked").toBool());
        click(paid);
        QTest::qWait(100);
        QVERIFY(!paid->property("checked").toBool());
        const size_t before = sentCount(QStringLiteral("order/createOrder/new"));
        QVERIFY(tapOrder(3));
        QQuickItem *question = waitFor(QStringLiteral("udhaarDialog"));
        QVERIFY(question);
        QVERIFY(waitForText(QStringLiteral("Confirmation"), true, question));
        QVERIFY(waitForText(QStringLiteral("Amount collected is 0. Do you want to place the order with Udhaar?"), true, question));
        QVERIFY(clickName(QStringLiteral("confirmNo")));
        QVERIFY(toastShown(QStringLiteral("Amount Collected is invalid")));
        QTRY_VERIFY(shown(QStringLiteral("orderButton_3")) && shown(QStringLiteral("orderButton_3"))->isEnabled());
        QCOMPARE(lineCount(), 1);
        QCOMPARE(sentCount(QStringLiteral("order/createOrder/new")), before);

        QVERIFY(tapOrder(3));
        QVERIFY(waitFor(QStringLiteral("udhaarDialog")));
        QVERIFY(clickName(QStringLiteral("confirmYes")));
        QVERIFY(closeInvoice());
        QCOMPARE(sentCount(QStringLiteral("order/createOrder/new")), before + 1);
        const Json body = lastBody(QStringLiteral("order/createOrder/new"));
        QCOMPARE(text(body["paymentMethod"]), QStringLiteral("CREDIT"));
        QCOMPARE(number(body["amountCollected"]), 0.0);
        QCOMPARE(text(body["paymentStatus"]), QStringLiteral("PENDING"));
        QCOMPARE(text(backend.state()["orders"].back()["paymentStatus"]), QStringLiteral("PENDING"));
        QCOMPARE(text(body["customerName"]), QStringLiteral("Priya Sharma"));
        QCOMPARE(text(body["customerPhone"]), QString());
        // Named without a mobile, the bill still goes on Priya's due: the customer of that name.
        const Json state = backend.state();
        const Json &sold = state["orders"].back();
        QCOMPARE(sold["customerId"].get<qint64>(), qint64(1));
        double owed = 0;
        for (const Json &d : state["customerDues"])
            if (d["customerId"] == 1 && d["orderId"] == sold["id"])
                owed += number(d["amount"]);
        QCOMPARE(owed, number(sold["grandTotal"]));
        QTRY_COMPARE(lineCount(), 0);
        // The cleared cart offers no suggestion of the last party.
        QTRY_VERIFY(!shown(QStringLiteral("customerSuggestion_0")));
        QVERIFY(clickName(QStringLiteral("payment_CASH")));
        QTRY_VERIFY(shown(QStringLiteral("paidBox"))->property("checked").toBool());

        // A cart left behind: "Create Sale" starts from an empty one.
        QVERIFY(searchAndAdd(QStringLiteral("Cola")));
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 1, 10000);
        QVERIFY(typeInto(QStringLiteral("customerNameField"), QStringLiteral("Left Behind"), false));
        QVERIFY(click(visibleItem(shown(QStringLiteral("salePage")), QStringLiteral("toolbarBack"))));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("salePage")), 10000);
        QVERIFY(clickName(QStringLiteral("createSaleButton")));
        QVERIFY(waitFor(QStringLiteral("cartScreen")));
        showLines();
        QTRY_COMPARE(lineCount(), 0);
        QCOMPARE(textOf(QStringLiteral("customerNameField")), QString());
    }

    // A credit sale, after which the next opens on cash, and whose party's name leaves its suggestions behind: the
    // next case edits a paid order after it.
    void creditSaleLeftChosen()
    {
        QVERIFY(clearCart());
        QVERIFY(searchAndAdd(QStringLiteral("Cola")));
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 1, 10000);
        if (!shown(QStringLiteral("customerNameField")))
            QVERIFY(clickName(QStringLiteral("quick_customers")));
        QVERIFY(typeInto(QStringLiteral("customerNameField"), QStringLiteral("Priya S"), false));
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("customerSuggestion_0")), 10000);
        QVERIFY(clickName(QStringLiteral("payment_CREDIT")));
        QVERIFY(tapOrder(3));
        QVERIFY(waitFor(QStringLiteral("udhaarDialog")));
        QVERIFY(clickName(QStringLiteral("confirmYes")));
        QVERIFY(closeInvoice());
        QTRY_COMPARE(lineCount(), 0);
        QTRY_VERIFY(!shown(QStringLiteral("customerSuggestion_0")));
        // The next sale opens on cash and paid: a walk-in sale never goes on credit by mistake.
        QTRY_VERIFY(shown(QStringLiteral("paidBox")) && shown(QStringLiteral("paidBox"))->property("checked").toBool());
        QVERIFY(shown(QStringLiteral("payment_CASH"))->property("chosen").toBool());
    }

    // The first order, edited from its details and saved unchanged: the edit sends the order's own date,
    // amount, split, discount and party, and every line keeps its order product; the invoice closes back
    // to the orders.
    void unchangedEditFromTheDetails()
    {
        QVERIFY(firstOrderId > 0);
        // The server holds the party's GSTIN as "customerGSTIN".
        const QString gstin = QStringLiteral("29PQRSX6789K1Z2");
        const auto storedOrder = [&] {
            const Json state = backend.state();
            for (const Json &o : state["orders"])
                if (o["id"].get<qint64>() == firstOrderId)
                    return o;
            return Json();
        };
        QCOMPARE(text(storedOrder()["customerGSTIN"]), gstin);
        // Out of the sale page to the orders.
        QVERIFY(click(visibleItem(shown(QStringLiteral("salePage")), QStringLiteral("toolbarBack"))));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("salePage")), 10000);
        QVERIFY(clickName(QStringLiteral("menuRow_Orders")));
        QVERIFY(waitFor(QStringLiteral("orderBottomPage")));
        QVERIFY(openDetails(firstOrderId));
        QVERIFY(clickName(QStringLiteral("editOrderButton")));
        QQuickItem *billing = waitFor(QStringLiteral("webCartPage"));
        QVERIFY(billing);
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 3, 20000);
        // The order's own amount collected (its bill and the previous due it paid), whatever method the
        // last sale left chosen; nothing to collect; no suggestion of the last sale's party.
        const double collected = number(storedOrder()["amountCollected"]);
        QVERIFY(number(storedOrder()["previousDue"]) > 0);
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("amountCollectedField")).toDouble(), collected, 10000);
        QVERIFY2(!textOf(QStringLiteral("amountHint")).contains(QStringLiteral("collect")), qPrintable(textOf(QStringLiteral("amountHint"))));
        QVERIFY(!shown(QStringLiteral("customerSuggestion_0")));
        const size_t before = sentCount(QStringLiteral("order/editOrder"));
        QVERIFY(tapOrder(3));
        // The split opens with the order's own parts; the discount is the order's.
        QVERIFY(waitFor(QStringLiteral("splitDialog")));
        QTRY_COMPARE(textOf(QStringLiteral("splitCashField")), QStringLiteral("100"));
        QVERIFY(clickName(QStringLiteral("splitSubmit")));
        QVERIFY(waitFor(QStringLiteral("checkoutQuestion")));
        QVERIFY(clickName(QStringLiteral("questionYes")));
        QVERIFY(closeInvoice());
        QVERIFY(!shown(QStringLiteral("udhaarDialog")));
        QCOMPARE(sentCount(QStringLiteral("order/editOrder")), before + 1);
        const Json edit = lastBody(QStringLiteral("order/editOrder"));
        const Json stored = storedOrder();
        const QString storedDate = text(stored["forDate"]);
        QVERIFY2(text(edit["forDate"]).startsWith(storedDate.left(10)), qPrintable(text(edit["forDate"])));
        QCOMPARE(number(edit["amountCollected"]), number(firstOrder["amountCollected"]));
        QCOMPARE(number(edit["amountCollected"]), collected);
        QCOMPARE(number(edit["previousDue"]), number(firstOrder["previousDue"]));
        QCOMPARE(edit["paymentSplit"].size(), size_t(2));
        QCOMPARE(number(edit["paymentSplit"][0]["amount"]), 100.0);
        QCOMPARE(number(edit["discount"]), number(firstOrder["discount"]));
        QCOMPARE(text(edit["gstNumber"]), gstin); // the party the server holds for the order, kept
        QCOMPARE(text(stored["customerGSTIN"]), gstin);
        QCOMPARE(text(stored["customerName"]), QStringLiteral("Rahul Gupta"));
        QCOMPARE(edit["items"].size(), size_t(3));
        for (const Json &line : edit["items"])
            QVERIFY2(line.contains("orderProductId"), qPrintable(json::dumpText(line)));
        // Back twice: the invoice, then the billing page; the order screens are there again.
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("webCartPage")), 10000);
        QVERIFY(waitFor(QStringLiteral("orderBottomPage")));
    }

    // A pending order from another counter, ₹100.60 as the server keeps it and ₹101 as printed: its
    // details show the payable figure, and the payment update through the change-status dialog takes
    // ₹101 as paid in full.
    void paymentUpdateTakesThePrintedTotal()
    {
        // ₹100.60 rounded up to ₹101 at the other counter.
        Json order = orderbodies::order({orderbodies::line(2, QStringLiteral("Salted Peanuts 200 g"), 2, 44.91, 12)});
        order["status"] = "PENDING";
        order["customerName"] = "Kavya Rao";
        order["customerPhone"] = "9123456782";
        order["grandTotal"] = 101;
        order["roundOff"] = -0.4;
        orderbodies::collect(order, 0);
        QCOMPARE(run(BaseService().postData(order, "order/createOrder/new", true)).statusCode, 200);
        const qint64 id = backend.state()["orders"].back()["id"].get<qint64>();

        // The orders screen, reloaded by its refresh button; the order's details.
        if (!shown(QStringLiteral("orderBottomPage")))
            QVERIFY(clickName(QStringLiteral("menuRow_Orders")));
        QVERIFY(waitFor(QStringLiteral("orderBottomPage")));
        QVERIFY(clickName(QStringLiteral("ordersRefreshButton")));
        QVERIFY(openDetails(id));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("orderGrandTotal")).remove(QLatin1Char(' ')),
                                  QStringLiteral("₹101.00"), 10000);
        QVERIFY(clickName(QStringLiteral("statusChip")));
        QVERIFY(waitFor(QStringLiteral("changeStatusDialog")));
        // The dialog is placed after it opens: its rows are clicked once they stand still.
        QVERIFY(click(settled(waitFor(QStringLiteral("statusOption_COMPLETED")))));
        QTRY_VERIFY(visibleText(shown(QStringLiteral("statusOption_COMPLETED")), QStringLiteral("COMPLETED"), true)
                        ->property("font").value<QFont>().bold());
        QVERIFY(clickName(QStringLiteral("statusSubmit")));
        QVERIFY(waitFor(QStringLiteral("paymentUpdateDialog")));
        QTRY_VERIFY(shown(QStringLiteral("amountCollectedField"))->hasActiveFocus());
        type(QStringLiteral("101"));
        QTRY_VERIFY(!shown(QStringLiteral("paymentDifference"))); // nothing left to collect or return
        const size_t before = sentCount(QStringLiteral("order/changeOrderStatus/%1").arg(id));
        QVERIFY(clickName(QStringLiteral("updateOrderButton")));
        QTRY_COMPARE_WITH_TIMEOUT(sentCount(QStringLiteral("order/changeOrderStatus/%1").arg(id)), before + 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("paymentUpdateDialog")) && !shown(QStringLiteral("changeStatusDialog")), 10000);
        const Json sent = lastBody(QStringLiteral("order/changeOrderStatus/%1").arg(id));
        QCOMPARE(text(sent["paymentStatus"]), QStringLiteral("PAID"));
        QCOMPARE(number(sent["amountCollected"]), 101.0);
        Json stored;
        const Json state = backend.state();
        for (const Json &o : state["orders"])
            if (o["id"].get<qint64>() == id)
                stored = o;
        QCOMPARE(text(stored["status"]), QStringLiteral("COMPLETED"));
        QCOMPARE(text(stored["paymentStatus"]), QStringLiteral("PAID"));
        QCOMPARE(number(stored["amountCollected"]), 101.0);
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("paymentStatusText")), QStringLiteral("PAID"), 10000);
        // The details closed by their close mark: the orders again.
        QVERIFY(click(visibleItem(shown(QStringLiteral("orderDetailsScreen")), QStringLiteral("detailsClose"))));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("orderDetailsScreen")), 10000);
    }

    // A server that ignores the idempotency key saves the sale and the reply is lost. The counter says the
    // order is being confirmed and keeps the cart while the look-up cannot read; the next CREATE finds the
    // saved order and shows its invoice: one order on the server, one create sent. With the look-up
    // reading at once, the first tap ends on the invoice.
    void lostReplyAfterCommitEndsAsOneOrder()
    {
        // From the orders an earlier case left open: a new sale.
        if (!shown(QStringLiteral("cartScreen"))) {
            QVERIFY(clickName(QStringLiteral("createSaleButton")));
            QVERIFY(waitFor(QStringLiteral("cartScreen")));
            showLines();
        }
        QVERIFY(clearCart());
        QVERIFY(searchAndAdd(QStringLiteral("Peanuts")));
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 1, 10000);
        QVERIFY(clickName(QStringLiteral("payment_CASH")));
        const QString createPath = QStringLiteral("order/createOrder/new");
        const size_t creates = sentCount(createPath), orders = backend.state()["orders"].size();
        Json lost = Json::object();
        lost["path"] = "/api/order/createOrder/new";
        lost["drop"] = true;
        lost["commit"] = true;
        QVERIFY(backend.queue(lost));
        Json listDown = Json::object();
        listDown["path"] = "/api/order/getOrderDateWise";
        listDown["drop"] = true;
        listDown["times"] = 10; // the network layer tries a read again by itself
        QVERIFY(backend.queue(listDown));
        QVERIFY(tapOrder(3));
        QQuickItem *notice = waitFor(QStringLiteral("orderInDoubtNotice"));
        QVERIFY(notice);
        QTRY_VERIFY_WITH_TIMEOUT(notice->property("text").toString().startsWith(
                                     QStringLiteral("The order may already be on the server.")), 10000);
        QVERIFY(toastShown(QStringLiteral("The order may already be on the server. It could not be checked yet: tap "
                                          "CREATE again when the connection is back; it is checked before it is sent again.")));
        QVERIFY(!shown(QStringLiteral("saleInvoice")));
        QCOMPARE(lineCount(), 1);
        QCOMPARE(sentCount(createPath), creates + 1);
        QCOMPARE(backend.state()["orders"].size(), orders + 1);
        if (const QString dir = qEnvironmentVariable("KIRAVO_RENDER_DIR"); !dir.isEmpty() && QDir().mkpath(dir))
            window->grabWindow().save(dir + QStringLiteral("/mainroad-lost-reply-in-doubt.png"));

        // The second CREATE, the connection back: looked up, found, the invoice of the saved order;
        // nothing sent again.
        QVERIFY(backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);
        QVERIFY(tapOrder(3));
        QVERIFY(waitFor(QStringLiteral("saleInvoice"), 30000));
        QVERIFY(closeInvoice());
        QTRY_COMPARE(lineCount(), 0);
        QVERIFY(!shown(QStringLiteral("orderInDoubtNotice")));
        QCOMPARE(sentCount(createPath), creates + 1);
        QCOMPARE(backend.state()["orders"].size(), orders + 1);

        // Lost again, the look-up reading at once: the first tap ends on the invoice.
        QVERIFY(searchAndAdd(QStringLiteral("Peanuts")));
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 1, 10000);
        QVERIFY(backend.queue(lost));
        QVERIFY(tapOrder(3));
        QVERIFY(closeInvoice());
        QTRY_COMPARE(lineCount(), 0);
        QCOMPARE(sentCount(createPath), creates + 2);
        QCOMPARE(backend.state()["orders"].size(), orders + 2);

        // Dropped before the server saved it, the look-up reading every page: the banner says the order did
        // not reach the server (not that it could not be checked); the next CREATE sends it once.
        QVERIFY(searchAndAdd(QStringLiteral("Peanuts")));
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 1, 10000);
        Json never = lost;
        never.erase("commit");
        QVERIFY(backend.queue(never));
        QVERIFY(tapOrder(3));
        notice = waitFor(QStringLiteral("orderInDoubtNotice"));
        QVERIFY(notice);
        QTRY_COMPARE_WITH_TIMEOUT(notice->property("text").toString(),
                                  QStringLiteral("The order did not reach the server. Tap CREATE to send it again."), 10000);
        QCOMPARE(lineCount(), 1);
        QCOMPARE(backend.state()["orders"].size(), orders + 2);
        QVERIFY(tapOrder(3));
        QVERIFY(closeInvoice());
        QTRY_COMPARE(lineCount(), 0);
        QVERIFY(!shown(QStringLiteral("orderInDoubtNotice")));
        QCOMPARE(sentCount(createPath), creates + 4);
        QCOMPARE(backend.state()["orders"].size(), orders + 3);
    }

    // A table: a KOT, more items and a second KOT, the bill with its invoice back to the board, then the
    // settlement.
    void tableFromKotToSettlement()
    {
        // From the shell's pages: a sale page an earlier case left open is closed first.
        if (shown(QStringLiteral("saleInvoice")))
            QVERIFY(closeInvoice());
        if (QQuickItem *sale = shown(QStringLiteral("salePage"))) {
            QVERIFY(click(visibleItem(sale, QStringLiteral("toolbarBack"))));
            QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("salePage")), 10000);
        }
        // Table ordering on, from the store's tables screen; Create Sale then opens the table board.
        QVERIFY(clickName(QStringLiteral("menuRow_Store Table")));
        QQuickItem *toggle = waitFor(QStringLiteral("tableOrderingSwitch"));
        QVERIFY(toggle);
        if (!toggle->property("checked").toBool())
            QVERIFY(click(toggle));
        QTRY_VERIFY_WITH_TIMEOUT(toggle->property("checked").toBool(), 10000);
        QVERIFY(clickName(QStringLiteral("createSaleButton")));
        QVERIFY(waitFor(QStringLiteral("cartTableScreen")));
        // A reserved table only says so, in words.
        QVERIFY(clickName(QStringLiteral("tableTile_7")));
        QVERIFY(toastShown(QStringLiteral("Table is reserved")));
        QVERIFY(!shown(QStringLiteral("tableBillingHost")));
        QVERIFY(clickName(QStringLiteral("tableTile_1")));
        QVERIFY(waitFor(QStringLiteral("tableBillingHost")));
        QVERIFY(waitFor(QStringLiteral("cartScreen")));
        showLines();
        QVERIFY(searchAndAdd(QStringLiteral("Cola")));
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 1, 10000);
        const size_t kots = sentCount(QStringLiteral("kot/create"));
        QVERIFY(tapOrder(0)); // CREATE KOT
        QTRY_COMPARE_WITH_TIMEOUT(sentCount(QStringLiteral("kot/create")), kots + 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("tableBillingHost")), 20000);
        // The board shows the table taken (the tables are reloaded after the KOT).
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(shown(QStringLiteral("tableTile_1")), QStringLiteral("OCCUPIED"), false), 20000);

        // More items: the KOT view's "Create KOT" opens the billing page in KOT mode again.
        const auto runningTotal = [&] {
            QQuickItem *tile = shown(QStringLiteral("tableTile_1"));
            QQuickItem *total = tile ? visibleItem(tile, QStringLiteral("tileRunningTotal")) : nullptr;
            return total ? total->property("text").toString() : QString();
        };
        const QString firstTotal = runningTotal();
        QVERIFY(!firstTotal.isEmpty());
        QVERIFY(clickName(QStringLiteral("tableTile_1")));
        QVERIFY(waitFor(QStringLiteral("kotPanel")));
        QVERIFY(clickName(QStringLiteral("createKotButton")));
        QVERIFY(waitFor(QStringLiteral("tableBillingHost")));
        QVERIFY(waitFor(QStringLiteral("cartScreen")));
        QVERIFY(searchAndAdd(QStringLiteral("Peanuts")));
        QTRY_VERIFY_WITH_TIMEOUT(lineCount() >= 1, 10000);
        const QString tables = QStringLiteral("tables/getAll/%1").arg(QString::fromLatin1(demo::kStoreId));
        const size_t loads = sentCount(tables);
        QVERIFY(tapOrder(0));
        QTRY_COMPARE_WITH_TIMEOUT(sentCount(QStringLiteral("kot/create")), kots + 2, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("tableBillingHost")), 20000);
        // The board reloads after the ticket: the tile shows both tickets' total.
        QTRY_VERIFY_WITH_TIMEOUT(sentCount(tables) > loads, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!runningTotal().isEmpty() && runningTotal() != firstTotal, 20000);

        // The bill: both tickets' lines, PRINT BILL, the invoice, back to the board.
        QVERIFY(clickName(QStringLiteral("tableTile_1")));
        QVERIFY(waitFor(QStringLiteral("kotPanel")));
        QVERIFY(clickName(QStringLiteral("createBillButton")));
        QVERIFY(waitFor(QStringLiteral("tableBillingHost")));
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 2, 20000);
        const size_t orders = sentCount(QStringLiteral("order/createOrder/new"));
        QVERIFY(clickName(QStringLiteral("payment_CASH")));
        QVERIFY(tapOrder(0));
        // Paid in full: no Udhaar question; the invoice over the board, closed by its close mark.
        QVERIFY(closeInvoice());
        QVERIFY(!shown(QStringLiteral("udhaarDialog")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("saleInvoice")), 10000);
        QCOMPARE(sentCount(QStringLiteral("order/createOrder/new")), orders + 1);
        const Json bill = lastBody(QStringLiteral("order/createOrder/new"));
        QCOMPARE(text(bill["tableId"]), QStringLiteral("1"));
        QVERIFY2(text(bill["kotIds"]).contains(QLatin1Char('$')), qPrintable(text(bill["kotIds"])));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("tableBillingHost")), 20000);
        QVERIFY(waitFor(QStringLiteral("cartTableScreen")));

        // Settled: the pending payment is marked paid and the table is free again.
        QVERIFY(clickName(QStringLiteral("tableTile_1")));
        QVERIFY(waitFor(QStringLiteral("pendingPaymentDialog")));
        QVERIFY(clickName(QStringLiteral("markAsPaidButton")));
        QVERIFY(clickName(QStringLiteral("confirmYes")));
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(QStringLiteral("order/markTablePaid")).empty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(shown(QStringLiteral("tableTile_1")), QStringLiteral("AVAILABLE"), false), 20000);
    }

    // An edit started from the sale's own invoice: when the edit's invoice closes the counter is back, with
    // no invoice left over it (the sale's first invoice stayed open, showing the bill as it was).
    void editFromTheSalesInvoice()
    {
        // How many items of a name are on screen (an invoice over another, a billing page over the counter).
        const auto shownCount = [&](const QString &name) {
            int n = 0;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
                if (!i->isVisible())
                    return;
                if (i->objectName() == name)
                    ++n;
                for (QQuickItem *c : i->childItems())
                    walk(c);
            };
            walk(root());
            return n;
        };
        // After the table road: table ordering off again, so Create Sale opens the counter.
        if (shown(QStringLiteral("saleInvoice")))
            QVERIFY(closeInvoice());
        if (QQuickItem *sale = shown(QStringLiteral("salePage"))) {
            QVERIFY(click(visibleItem(sale, QStringLiteral("toolbarBack"))));
            QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("salePage")), 10000);
        }
        QVERIFY(clickName(QStringLiteral("menuRow_Store Table")));
        QQuickItem *toggle = waitFor(QStringLiteral("tableOrderingSwitch"));
        QVERIFY(toggle);
        if (toggle->property("checked").toBool())
            QVERIFY(click(toggle));
        QTRY_VERIFY_WITH_TIMEOUT(!toggle->property("checked").toBool(), 10000);
        QVERIFY(clickName(QStringLiteral("createSaleButton")));
        QVERIFY(waitFor(QStringLiteral("cartScreen")));
        showLines();
        QVERIFY(clearCart());
        QVERIFY(searchAndAdd(QStringLiteral("Peanuts")));
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 1, 10000);
        QVERIFY(clickName(QStringLiteral("payment_CASH")));
        const int pages = shownCount(QStringLiteral("webCartPage"));
        QVERIFY(tapOrder(3));
        QQuickItem *invoice = waitFor(QStringLiteral("saleInvoice"), 30000);
        QVERIFY(invoice);
        QQuickItem *edit = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (edit = visibleItem(invoice, QStringLiteral("invoiceEditButton"))) != nullptr; }, 10000));
        // The invoice is made over the frames after its dialog's, which slides in: its button is pressed once made
        // and at rest (the box around it shows before the button is in it).
        waitUntilMade();
        const size_t edits = sentCount(QStringLiteral("order/editOrder"));
        QVERIFY(click(settled(edit)));
        QTRY_COMPARE_WITH_TIMEOUT(shownCount(QStringLiteral("webCartPage")), pages + 1, 20000); // the edit's billing page
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 1, 20000);
        QVERIFY(tapOrder(3));
        QTRY_COMPARE_WITH_TIMEOUT(sentCount(QStringLiteral("order/editOrder")), edits + 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(shownCount(QStringLiteral("saleInvoice")), 2, 20000); // the edit's, over the sale's
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(shownCount(QStringLiteral("saleInvoice")), 0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(shownCount(QStringLiteral("webCartPage")), pages, 10000);
        QVERIFY(shown(QStringLiteral("cartScreen")));
    }

    // A failed step leaves a picture of the window in the render folder.
    void cleanup() { renderFailure(window, QStringLiteral("mainroad")); }

    void cleanupTestCase() { engine.reset(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    MainRoadTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_mainroad.moc"
