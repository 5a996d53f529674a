// A restaurant table through the window, as a cashier runs it: the owner signs in by typing, switches
// table ordering on in Store Table, opens Create Sale's table board, taps a free table, adds piece
// products by clicking their cards, sends the KOT, opens the running table's KOTs, makes the bill and
// settles it from the board. What the board shows after each step and what the stand-in holds are read
// back: the table waits for payment after its bill, its KOTs are billed once, a paid bill asks nothing
// more, settling frees it. Then the payment dialog of a bill with a previous due, the order screens'
// figures, and a KOT raise refused for its add-on's stock.

#include "../printing/LoopbackPrinter.h"
#include "Await.h"
#include "OrderBodies.h"
#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "cart/CartController.h"
#include "cart/OrderBodies.h"
#include "cart/SaleTable.h"
#include "checkout/CustomerForm.h"
#include "orders/Kot.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "catalog/LocalProductRepository.h"
#include "i18n/LocalString.h"
#include "invoices/InvoiceController.h"
#include "net/SessionManager.h"
#include "store/CurrentStore.h"
#include "store/StoreController.h"
#include "tables/TableBoard.h"
#include "tables/TableCategories.h"
#include "tables/TableForms.h"
#include "tables/TablesModule.h"
#include "tables/TableService.h"
#include "ui/ExternalLauncher.h"
#include "ui/Utils.h"
#include "net/BaseService.h"

#include <QApplication>
#include <algorithm>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task)); }

QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }
} // namespace

class TableRoadTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    QStringList toasts;
    LoopbackPrinter billPrinter;
    LoopbackPrinter kitchenPrinter;

    // Popups live in the overlay, beside the content item: the whole scene is searched.
    WindowDriver drive{{.wholeScene = true, .drawnOnly = true, .settleAfterClickMs = 150}};

    // A check box ticked by clicks, as a cashier ticks it.
    bool tick(const QString &name)
    {
        QQuickItem *box = drive.waitFor(name);
        for (int i = 0; box && i < 3 && !box->property("checked").toBool(); ++i) {
            drive.click(box);
            QTest::qWait(300);
        }
        return box && box->property("checked").toBool();
    }
    // A tap on a table tile, until what it opens shows (the board may still be settling in).
    QQuickItem *tapTile(const QString &table, const QString &opens)
    {
        QQuickItem *hit = nullptr;
        for (int i = 0; i < 3 && !hit; ++i) {
            if (!drive.click(QStringLiteral("tableTile_") + table))
                return nullptr;
            hit = drive.waitFor(opens, 4000);
        }
        return hit;
    }
    // A field clicked once it has rested a moment, then typed into.
    bool typeInto(const QString &field, const QString &value, bool enter = true)
    {
        return drive.typeInto(field, value, {.enter = enter, .waitBeforeMs = 300});
    }
    // The cart's lines, opened when the summary shows them folded.
    QQuickItem *line(const QString &name)
    {
        QQuickItem *hit = nullptr;
        QTest::qWaitFor([&] {
            if (QQuickItem *bar = drive.find(QStringLiteral("collapsedItemsBar")); bar && drawn(bar) && bar->height() > 0)
                drive.click(bar);
            return (hit = drive.find(name)) != nullptr;
        }, 45000); // returns once the line shows: long only on a slow (sanitized, loaded) machine
        return hit;
    }
    size_t sentTo(const QString &prefix)
    {
        size_t n = 0;
        for (const Json &r : backend.requests())
            n += text(r["path"]).startsWith(QStringLiteral("/api/") + prefix);
        return n;
    }
    QString tileTexts(const QString &table) { return textsOf(drive.find(QStringLiteral("tableTile_") + table)); }
    // The text of the item `name` on a table's tile.
    QString shownIn(const QString &table, const QString &name)
    {
        QQuickItem *tile = drive.find(QStringLiteral("tableTile_") + table);
        QQuickItem *item = tile ? drive.findIn(tile, name) : nullptr;
        return item ? item->property("text").toString() : QString();
    }
    // The product card showing `name` on the billing page.
    QQuickItem *productCard(const QString &name)
    {
        QQuickItem *grid = drive.waitFor(QStringLiteral("productGrid"));
        // Typed into the search, as a cashier finds a product among hundreds.
        if (QQuickItem *search = drive.waitFor(QStringLiteral("cartSearchField"), 5000)) {
            drive.click(search);
            drive.key(Qt::Key_A, Qt::ControlModifier);
            drive.type(name.section(QLatin1Char(' '), 0, 1));
            QTest::qWait(600);
        }
        // Found once the search's results rest: a card found among a shorter word's results moves (or goes)
        // when the whole word's arrive, and a tap at its old place reaches no card. Only a card showing a row
        // counts: the grid keeps the cards of earlier results for reuse ("productCard_-1", not drawn, their old
        // texts and places kept), and a tap at such a card's place reaches whatever is drawn there.
        QQuickItem *card = nullptr;
        QRectF lastRect;
        int lastCount = -1;
        QTest::qWaitFor([&] {
            QQuickItem *found = nullptr;
            for (QQuickItem *label : textItems(grid, name)) // the card title-cases it
                if ((found = rowCard(label, QStringLiteral("productCard_"))))
                    break;
            const QRectF rect = found ? found->mapRectToScene(found->boundingRect()) : QRectF();
            const int count = grid->property("count").toInt();
            const bool rests = found && found == card && rect == lastRect && count == lastCount;
            card = found;
            lastRect = rect;
            lastCount = count;
            if (!rests)
                QTest::qWait(150);
            return rests;
        }, 20000);
        if (!card)
            qWarning().noquote() << "product grid shows:" << textsOf(grid).left(600);
        return card;
    }
    Json table(qint64 id)
    {
        const Json state = backend.state(); // kept: the loop reads into it
        for (const Json &t : state["tables"])
            if (t["id"] == Json(id))
                return t;
        return Json::object();
    }
    Json kotsOf(qint64 tableNo)
    {
        Json out = Json::array();
        const Json state = backend.state(); // kept: the loop reads into it
        for (const Json &k : state["kots"])
            if (k.value("tableName", Json("")) == Json(std::to_string(tableNo)) || k.value("tableNo", Json()) == Json(tableNo))
                out.push_back(k);
        return out;
    }
    QList<Json> ordersOn(qint64 tableId)
    {
        QList<Json> out;
        const Json state = backend.state(); // kept: the loop reads into it
        for (const Json &o : state["orders"])
            if (o.value("tableId", Json()) == Json(tableId))
                out << o;
        return out;
    }
    void closeBillingIfOpen()
    {
        if (QQuickItem *back = drive.find(QStringLiteral("billingBack")); back && drawn(back))
            drive.click(back);
    }
    // Back from Create Sale to the shell's pages.
    void leaveSalePage()
    {
        closeBillingIfOpen();
        QQuickItem *sale = drive.find(QStringLiteral("salePage"));
        if (sale && drawn(sale))
            QVERIFY(drive.click(visibleItem(sale, QStringLiteral("toolbarBack"))));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("salePage")), 5000);
    }
    // The item's middle in the window, its scrolling area moved so that it shows.
    QPoint middleShown(QQuickItem *item)
    {
        for (QQuickItem *area = item->parentItem(); area; area = area->parentItem()) {
            if (!area->inherits("QQuickFlickable"))
                continue;
            const qreal maxY = std::max(0.0, area->property("contentHeight").toReal() - area->height());
            const qreal y = area->property("contentY").toReal() + item->mapToItem(area, QPointF(0, item->height() / 2)).y() - area->height() / 2;
            area->setProperty("contentY", std::clamp(y, 0.0, maxY));
        }
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    // The board, from wherever the window is: a table's dialog left open is closed by a tap beside it, and
    // Create Sale's page, once open, covers the shell's button (the board it shows is used).
    void openBoard()
    {
        closeBillingIfOpen();
        if (QQuickItem *panel = drive.find(QStringLiteral("kotPanel")); panel && drawn(panel)) {
            QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(4, window->height() - 4));
            QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("kotPanel")), 5000);
        }
        QQuickItem *sale = drive.find(QStringLiteral("salePage"));
        if (!sale || !drawn(sale))
            QVERIFY(drive.click(QStringLiteral("createSaleButton")));
        QVERIFY(drive.waitFor(QStringLiteral("cartTableScreen")));
        QTest::qWait(800);
    }

    // A free table the stand-in holds, shown on the board.
    void addTable(qint64 no)
    {
        Json t{{"storeId", demo::kStoreId}, {"tableNo", no}, {"tableCharges", 0}, {"tableType", "NORMAL"},
               {"tableChargesType", "FIXED"}, {"tableChargesTaxRate", "0"}, {"tableCapacity", 4},
               {"tableName", nullptr}, {"tableCategoryId", "1"}};
        QCOMPARE(run(BaseService().postData(t, "tables/create", true)).statusCode, 200);
    }
    // The table's billing page with one cola in its cart, from the board.
    void colaOnTable(qint64 no, bool running = false)
    {
        const QString tile = QString::number(no);
        openBoard();
        QVERIFY(drive.click(QStringLiteral("tableRefresh")));
        QVERIFY(drive.waitFor(QStringLiteral("tableTile_") + tile));
        if (running) {
            QTRY_VERIFY_WITH_TIMEOUT(tileTexts(tile).contains(QStringLiteral("OCCUPIED")), 20000);
            QVERIFY(tapTile(tile, QStringLiteral("kotPanel")));
            QVERIFY(drive.click(QStringLiteral("createKotButton")));
            QVERIFY(drive.waitFor(QStringLiteral("tableBillingHost")));
        } else {
            QVERIFY(tapTile(tile, QStringLiteral("tableBillingHost")));
        }
        QQuickItem *cola = productCard(QStringLiteral("Cola 750 ml"));
        QVERIFY(cola);
        QVERIFY(drive.click(cola));
        QVERIFY(line(QStringLiteral("lineName_0")));
    }
    // CREATE KOT tapped; back once the screen has taken the answer up (the button is free again).
    void tapCreateKot()
    {
        QVERIFY(drive.click(QStringLiteral("orderButton_0")));
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QQuickItem *button = drive.find(QStringLiteral("orderButton_0"));
                return !button || (button->isEnabled() && !Utils::instance().loadingVisible());
            }(),
            30000);
    }
    bool told(const QString &key) { return toasts.contains(LocalString::instance().text(key)); }
    // The cart's first line still on the billing page, showing the cola.
    bool colaStillShown()
    {
        QQuickItem *host = drive.find(QStringLiteral("tableBillingHost"));
        QQuickItem *name = drive.find(QStringLiteral("lineName_0"));
        return host && drawn(host) && name && textsOf(name).contains(QStringLiteral("cola"), Qt::CaseInsensitive);
    }

private slots:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) { toasts << t; });
        // A counter's screen (1366 × 768): the board, the products and the cart side by side.
        startSignedIn(engine, window, drive, {.shows = {}, .typeRestMs = 300});
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().currentRoute().contains(QStringLiteral("root"), Qt::CaseInsensitive), 30000);
        // The store's units arrive with the catalogue: after them a piece stays a piece.
        QTRY_VERIFY_WITH_TIMEOUT(DatabaseService::isDatabaseInitialized(), 30000);
        // The catalogue pulled after the sign-in redraws the grid when it ends: cards found before it are
        // gone under the clicks (a slow build ends the pull mid-test).
        QTRY_VERIFY_WITH_TIMEOUT(SyncMetadataDao(DatabaseService::database()).hasCompletedFullPull(), 60000);
        // The store's bill printer, as the server knows it.
        Json printer = Json::object();
        printer["storeId"] = demo::kStoreId;
        printer["name"] = "Bill";
        printer["address"] = json::ss(billPrinter.address());
        printer["type"] = "USB";
        printer["paperSize"] = "80mm";
        printer["assignedOperations"] = Json::array({"ORDER"});
        QCOMPARE(run(BaseService().postData(printer, "printer/addPrinter", true)).statusCode, 200);
        // Table ordering on, as the owner switches it in Store Table: said once, and no toast without text.
        QVERIFY(drive.tapMenuUntil(QStringLiteral("menuRow_Store Table"), QStringLiteral("tableOrderingSwitch")));
        // A switch the server refuses goes back to the server's value (the switch, the store's flag, the
        // saved preference) with the refusal's words.
        QVERIFY(CurrentStore::find() && CurrentStore::find()->record().storeId);
        const QString settings = QStringLiteral("storeSetting/update/%1").arg(*CurrentStore::find()->record().storeId);
        const QString locked = QStringLiteral("Table ordering cannot be changed now");
        QVERIFY(backend.queueAnswer(settings, 400, Json{{"status", false}, {"message", json::ss(locked)}}));
        QQuickItem *tableSwitch = drive.find(QStringLiteral("tableOrderingSwitch"));
        QVERIFY(tableSwitch && !tableSwitch->property("checked").toBool());
        QVERIFY(drive.click(tableSwitch));
        QTRY_VERIFY2_WITH_TIMEOUT(toasts.contains(locked), qPrintable(toasts.join(QStringLiteral(" | "))), 10000);
        QTRY_VERIFY(!tableSwitch->property("checked").toBool());
        QVERIFY(!CurrentStore::find()->enableTableOrdering());
        QCOMPARE(SessionManager().getEnableTableOrdering().value_or(false), false);
        if (auto *invoices = Registry::instance().tryFind<InvoiceController>())
            QVERIFY(!invoices->enableTableOrdering());
        toasts.clear();
        QVERIFY(drive.click(QStringLiteral("tableOrderingSwitch")));
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests().empty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(told(QStringLiteral("table_setting_updated")), 10000);
        QTest::qWait(1000); // what else the switch says
        QVERIFY2(std::none_of(toasts.begin(), toasts.end(), [](const QString &t) { return t.trimmed().isEmpty(); }),
                 qPrintable(QStringLiteral("toasts: \"") + toasts.join(QStringLiteral("\", \"")) + QLatin1Char('"')));
    }

    // The board's order time of a table whose order is dated by its day alone (the demo's table 4, its bill
    // "2026-12-30" made at 11:30) is the time it was placed, as the order list and the bill say: never 12:00 AM.
    void dayOnlyOrderShowsItsTimeOnTheBoard()
    {
        Json held;
        const auto state = backend.control("GET", "/__control/state");
        for (const Json &o : state.body["orders"])
            if (o.value("tableNo", Json(0)) == Json(4) && o.value("status", std::string()) == "PENDING")
                held = o;
        QVERIFY(held.is_object());
        const QString forDate = QString::fromStdString(held.value("forDate", std::string()));
        const QString created = QString::fromStdString(held.value("createdAt", std::string()));
        QCOMPARE(forDate.size(), 10);
        const QTime placed = QDateTime::fromString(created, Qt::ISODateWithMs).time();
        QVERIFY(placed.isValid() && placed != QTime(0, 0));
        const QString expected = QLocale(QLocale::English).toString(placed, QStringLiteral("h:mm AP"));
        openBoard();
        QVERIFY(drive.click(QStringLiteral("tableRefresh")));
        QVERIFY(drive.waitFor(QStringLiteral("tableTile_4")));
        QTRY_VERIFY2_WITH_TIMEOUT(tileTexts(QStringLiteral("4")).contains(expected), qPrintable(tileTexts(QStringLiteral("4"))), 10000);
        QVERIFY2(!tileTexts(QStringLiteral("4")).contains(QStringLiteral("12:00 AM")), qPrintable(tileTexts(QStringLiteral("4"))));
    }

    // KOT → more → KOT → bill → settle, read on the board and in the stand-in.
    void tableRoad()
    {
        openBoard();
        QVERIFY(drive.waitFor(QStringLiteral("tableTile_1")));
        QVERIFY(tileTexts(QStringLiteral("1")).contains(QStringLiteral("AVAILABLE")));
        QVERIFY(tapTile(QStringLiteral("1"), QStringLiteral("tableBillingHost")));
        // Two peanut packs and a cola, each a click on its card: a piece product adds one piece.
        QQuickItem *peanuts = productCard(QStringLiteral("Salted Peanuts 200 g"));
        QVERIFY(peanuts);
        QVERIFY(drive.click(peanuts));
        QVERIFY(drive.click(peanuts));
        QVERIFY2(!drive.find(QStringLiteral("weightDialog")) && !drive.find(QStringLiteral("unitDialog")), "a piece product opened a loose-item dialog");
        QVERIFY(line(QStringLiteral("lineQty_0")));
        QTRY_COMPARE_WITH_TIMEOUT(textsOf(drive.find(QStringLiteral("lineQty_0"))), QStringLiteral("2"), 10000);
        QQuickItem *cola = productCard(QStringLiteral("Cola 750 ml"));
        QVERIFY(cola);
        QVERIFY(drive.click(cola));
        QVERIFY(line(QStringLiteral("lineName_1")));
        const size_t kotsBefore = backend.requests("kot/create").size();
        QVERIFY(drive.click(QStringLiteral("orderButton_0"))); // CREATE KOT
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests("kot/create").size(), kotsBefore + 1, 20000);
        closeBillingIfOpen();

        // The board: occupied, its running total with tax and quantity (2 × 44.80 + 51.20).
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(QStringLiteral("1")).contains(QStringLiteral("OCCUPIED")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(QStringLiteral("1")).contains(QStringLiteral("140.80")), 10000);
        // The tile's time spent counts on by itself, with no reload of the tables.
        {
            QQuickItem *spent = drive.findIn(drive.find(QStringLiteral("tableTile_1")), QStringLiteral("tileTimeSpent"));
            QVERIFY(spent);
            const QString first = spent->property("text").toString();
            QVERIFY2(!first.isEmpty(), "no time spent on an occupied table");
            const size_t reloads = backend.requests("/api/tables/getAll/").size();
            QTRY_VERIFY_WITH_TIMEOUT(spent->property("text").toString() != first, 5000);
            QCOMPARE(backend.requests("/api/tables/getAll/").size(), reloads);
        }
        // The keyboard stays on the board: Tab reaches a table tile before anything the board covers.
        {
            QQuickItem *board = drive.find(QStringLiteral("cartTableScreen"));
            QVERIFY(board);
            bool reachedTile = false;
            QStringList behind;
            for (int i = 0; i < 12 && !reachedTile; ++i) {
                drive.key(Qt::Key_Tab);
                QQuickItem *f = nullptr;
                QTRY_VERIFY((f = drive.window()->activeFocusItem()) != nullptr);
                bool onBoard = false, onTile = false;
                for (QQuickItem *p = f; p; p = p->parentItem()) {
                    onBoard = onBoard || p == board;
                    onTile = onTile || p->objectName().startsWith(QStringLiteral("tableTile_"));
                }
                if (!onBoard)
                    behind << (f->objectName().isEmpty() ? QString::fromLatin1(f->metaObject()->className()) : f->objectName());
                reachedTile = onTile;
            }
            QVERIFY2(behind.isEmpty() && reachedTile, qPrintable(QStringLiteral("Tab stops off the board: ") + behind.join(", ")));
        }

        // More: the running table gets a second KOT from its KOT view.
        QVERIFY(tapTile(QStringLiteral("1"), QStringLiteral("kotPanel")));
        QVERIFY(drive.click(QStringLiteral("createKotButton")));
        QVERIFY(drive.waitFor(QStringLiteral("tableBillingHost")));
        QVERIFY(drive.click(productCard(QStringLiteral("Salted Peanuts 200 g"))));
        QVERIFY(line(QStringLiteral("lineName_0")));
        QVERIFY(drive.click(QStringLiteral("orderButton_0")));
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests("kot/create").size(), kotsBefore + 2, 20000);
        closeBillingIfOpen();
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(QStringLiteral("1")).contains(QStringLiteral("185.60")), 20000);

        // The bill from the KOT view, rounded, for a customer who owes ₹250 from before, left unpaid ("Paid" is
        // off on a table's bill) and paid in full at the board.
        QVERIFY(tapTile(QStringLiteral("1"), QStringLiteral("kotPanel")));
        QCOMPARE(textsOf(drive.find(QStringLiteral("kotTotal"))), QStringLiteral("₹ 185.60"));
        QVERIFY(drive.click(QStringLiteral("createBillButton")));
        QVERIFY(drive.waitFor(QStringLiteral("tableBillingHost")));
        QVERIFY(line(QStringLiteral("lineName_1")));
        QVERIFY(!drive.find(QStringLiteral("lineName_2"))); // peanuts × 3 and cola: each KOT line once
        QVERIFY(tick(QStringLiteral("roundOffBox")));
        if (!drive.waitFor(QStringLiteral("customerMobileField"), 2000))
            QVERIFY(drive.click(QStringLiteral("quick_customers")));
        // Part of the number, then the customer picked from the suggestions.
        QVERIFY(typeInto(QStringLiteral("customerMobileField"), QStringLiteral("912345678"), false));
        QVERIFY(drive.waitForText(QStringLiteral("Rahul Gupta")));
        QTest::qWait(1200); // the suggestions settle before the tap
        QQuickItem *rahul = drive.waitForText(QStringLiteral("Rahul Gupta"));
        QVERIFY(rahul);
        QVERIFY(drive.click(rahul));
        QTRY_VERIFY_WITH_TIMEOUT(textsOf(drive.find(QStringLiteral("customerNameField"))).contains(QStringLiteral("Rahul Gupta")), 5000);
        // 185.60 of food, the store's ₹8 charge with its 18% tax: 195.04, rounded to 195, and the due of 250.
        QTRY_VERIFY_WITH_TIMEOUT(textsOf(drive.find(QStringLiteral("grandTotalChip"))).contains(QStringLiteral("445")), 10000);
        const size_t ordersBefore = backend.requests("order/createOrder/new").size();
        QVERIFY(drive.click(QStringLiteral("orderButton_3"))); // CREATE
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests("order/createOrder/new").size(), ordersBefore + 1, 20000);
        const Json bill = backend.requests("order/createOrder/new").back()["body"];
        QCOMPARE(bill["grandTotal"].get<double>(), 195.0);     // the bill, rounded
        QCOMPARE(bill["previousDue"].get<double>(), 250.0);    // the due beside it
        QCOMPARE(bill["amountCollected"].get<double>(), 0.0);    // nothing taken yet: the table waits
        QCOMPARE(text(bill["paymentStatus"]), QStringLiteral("PENDING"));
        QTest::qWait(1500);
        // The invoice view over the board, closed by its close mark; then the cashier is back at the board.
        QVERIFY(drive.closeInvoice());
        for (int i = 0; i < 3 && !drive.find(QStringLiteral("cartTableScreen")); ++i) {
            drive.key(Qt::Key_Escape);
            QTest::qWait(300);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("saleInvoice")), 5000);
        closeBillingIfOpen();
        if (!drive.find(QStringLiteral("tableTile_1")))
            openBoard();

        // After the bill the table waits for its settlement; its KOTs are billed with the order.
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(QStringLiteral("1")).contains(QStringLiteral("PENDING")), 20000);
        QVERIFY2(tileTexts(QStringLiteral("1")).contains(QStringLiteral("₹195.00")), qPrintable(tileTexts(QStringLiteral("1"))));
        const QList<Json> billed = ordersOn(1);
        QCOMPARE(billed.size(), 1);
        for (const Json &k : kotsOf(1)) {
            QCOMPARE(text(k["kotStatus"]), QStringLiteral("COMPLETED"));
            QCOMPARE(k["orderId"], billed.first()["id"]);
        }
        // A tap opens the payment completion at what the bill still owes: nothing was taken with it, so the whole
        // of the bill and the due, nothing short.
        QVERIFY(tapTile(QStringLiteral("1"), QStringLiteral("pendingPaymentDialog")));
        QTRY_VERIFY(textsOf(drive.find(QStringLiteral("amountCollectedField"))).startsWith(QStringLiteral("445.0|")));
        QVERIFY(!drive.find(QStringLiteral("paymentHint")));
        // The cashier types what was handed over, by keys into the field the dialog focused: short first (the hint
        // asks for the rest), then the whole of it (the hint goes).
        QQuickItem *amount = visibleItem(drive.find(QStringLiteral("pendingPaymentDialog")), QStringLiteral("amountCollectedField"));
        QVERIFY(amount);
        QTRY_VERIFY(amount->property("fieldFocused").toBool());
        drive.type(QStringLiteral("400")); // the amount it opened at gives way to the keys, never keeps them after it
        QTRY_COMPARE(amount->property("text").toString(), QStringLiteral("400"));
        QTRY_COMPARE(textsOf(drive.find(QStringLiteral("paymentHintAmount"))), QStringLiteral("₹ 45.00"));
        QVERIFY(drive.find(QStringLiteral("shortfall_Udhaar")));
        drive.key(Qt::Key_A, Qt::ControlModifier);
        drive.type(QStringLiteral("445"));
        // Its payment chips read the language in force.
        {
            LocalString::instance().setLocale(QStringLiteral("hi_IN"));
            const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
            for (auto [method, shown] : {std::pair{"CASH", "नकद"}, {"CASH + UPI", "नकद + UPI"}, {"CREDIT", "उधार"}}) {
                QQuickItem *chip = drive.find(QStringLiteral("paymentMethod_") + QLatin1String(method));
                QVERIFY2(chip, method);
                QTRY_COMPARE(textsOf(chip).trimmed(), QString::fromUtf8(shown));
            }
        }
        QTRY_VERIFY(!drive.find(QStringLiteral("paymentHint")));
        QVERIFY(!drive.find(QStringLiteral("shortfall_Udhaar")));
        QVERIFY(drive.click(QStringLiteral("printBillCheck")));
        QVERIFY(drive.click(QStringLiteral("markAsPaidButton")));
        QQuickItem *yes = drive.waitFor(QStringLiteral("confirmYes"));
        QVERIFY(yes);
        QVERIFY(drive.click(yes));
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests("order/markTablePaid").empty(), 20000);
        const Json settle = backend.requests("order/markTablePaid").back()["body"];
        QCOMPARE(settle["grandTotal"].get<double>(), 195.0);
        QCOMPARE(settle["amountCollected"].get<double>(), 445.0);
        // Settled: free again, reloaded for the category the board shows, its KOTs done, one order.
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(QStringLiteral("1")).contains(QStringLiteral("AVAILABLE")), 20000);
        QCOMPARE(ordersOn(1).size(), 1);
        QVERIFY(ordersOn(1).first().value("tableSettled", false));
        for (const Json &k : kotsOf(1))
            QVERIFY(k.value("settled", false));
    }

    // A bill made on table 3 with ₹100 of its ₹300 taken in cash, settled at the board by UPI with its bill
    // printed: the dialog asks for the rest, the settlement says the whole was taken, each part under the method
    // it was taken with (the day's Z-report keeps the ₹100 in cash), and the paper shows what was paid and no due.
    void settledBillPrintsNoDue()
    {
        Json body = orderbodies::order({orderbodies::line(2, QStringLiteral("Thali"), 1, 300)});
        body["customerType"] = "DINE_IN";
        body["customerName"] = "Ravi Kumar";
        body["customerPhone"] = "9876500022";
        body["tableId"] = 3;
        body["tableNo"] = 3;
        orderbodies::collect(body, 100);
        QCOMPARE(run(BaseService().postData(body, "order/createOrder/new", true)).statusCode, 200);
        QCOMPARE(text(backend.state()["orders"].back()["paymentMethod"]), QStringLiteral("CASH"));
        // The day's takings by method, as the server's Z-report counts them.
        const QString day = text(backend.state()["orders"].back()["forDate"]).left(10);
        const auto takings = [&] {
            const HttpResponse r = run(BaseService().getData(QStringLiteral("sales/generateZReportJson"), true,
                                                             {{"storeId", demo::kStoreId}, {"startDate", day}, {"endDate", day}}));
            const Json modes = r.json["data"]["paymentMode"];
            return std::pair{modes.value("CASH", 0.0), modes.value("UPI", 0.0)};
        };
        const auto [cashBefore, upiBefore] = takings();
        openBoard();
        QVERIFY(drive.click(QStringLiteral("tableRefresh")));
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(QStringLiteral("Window")).contains(QStringLiteral("PENDING")), 20000);
        QVERIFY(tapTile(QStringLiteral("Window"), QStringLiteral("pendingPaymentDialog")));
        QQuickItem *amount = visibleItem(drive.find(QStringLiteral("pendingPaymentDialog")), QStringLiteral("amountCollectedField"));
        QVERIFY(amount);
        QTRY_COMPARE(amount->property("text").toString(), QStringLiteral("200.0"));
        QVERIFY(!drive.find(QStringLiteral("paymentHint")));
        // Typed by a click into the field: less, then the rest.
        QVERIFY(drive.click(amount));
        drive.key(Qt::Key_A, Qt::ControlModifier);
        drive.type(QStringLiteral("150"));
        QTRY_COMPARE(textsOf(drive.find(QStringLiteral("paymentHintAmount"))), QStringLiteral("₹ 50.00"));
        drive.key(Qt::Key_A, Qt::ControlModifier);
        drive.type(QStringLiteral("200"));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("paymentHint")), 5000);
        QQuickItem *print = drive.find(QStringLiteral("printBillCheck"));
        QVERIFY(print);
        if (!print->property("checked").toBool())
            QVERIFY(drive.click(print));
        QVERIFY(drive.click(QStringLiteral("paymentMethod_UPI")));
        QTRY_COMPARE(TableBoard::instance()->paymentMethod(), QStringLiteral("UPI"));
        billPrinter.jobs.clear();
        QVERIFY(drive.click(QStringLiteral("markAsPaidButton")));
        QQuickItem *yes = drive.waitFor(QStringLiteral("confirmYes"));
        QVERIFY(yes);
        QVERIFY(drive.click(yes));
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(QStringLiteral("Window")).contains(QStringLiteral("AVAILABLE")), 20000);
        const Json settle = backend.requests("order/markTablePaid").back()["body"];
        QCOMPARE(settle["amountCollected"].get<double>(), 300.0);
        QCOMPARE(settle["discount"].get<double>(), 0.0);
        QStringList parts;
        for (const Json &p : settle["paymentSplit"])
            parts << text(p["paymentMethod"]) + ' ' + QString::number(p["amount"].get<double>());
        QCOMPARE(parts.join('|'), QStringLiteral("UPI 200|CASH 100"));
        // The ₹100 was in the drawer's cash already; the settlement brought in ₹200 by UPI.
        const auto [cashAfter, upiAfter] = takings();
        QCOMPARE(cashAfter - cashBefore, 0.0);
        QCOMPARE(upiAfter - upiBefore, 200.0);
        QVERIFY(QTest::qWaitFor([&] { return !billPrinter.jobs.isEmpty(); }, 20000));
        const QByteArray paper = billPrinter.jobs.join();
        QVERIFY2(!paper.contains("Due Amount"), paper.constData());
        QVERIFY(paper.contains("Amount Paid"));
    }

    // A guest's order from the table's QR waits on its tile as a new order, worded; tapped and accepted, the
    // order keeps its own payment (nothing collected yet, or paid online by UPI) and the table waits for its
    // settlement.
    void guestOrderAcceptedFromTheBoard_data()
    {
        QTest::addColumn<bool>("paidOnline");
        QTest::newRow("nothing collected yet") << false;
        QTest::newRow("paid online by UPI") << true;
    }
    void guestOrderAcceptedFromTheBoard()
    {
        QFETCH(bool, paidOnline);
        Json body = orderbodies::order({orderbodies::line(5, QStringLiteral("Cola 750 ml"), 1, 40)});
        body["customerType"] = "DINE_IN";
        body["customerName"] = "Online Guest";
        body["tableId"] = 6;
        body["tableNo"] = 6;
        body["status"] = "PENDING";
        const double paid = paidOnline ? body["grandTotal"].get<double>() : 0.0;
        orderbodies::collect(body, paid);
        if (paidOnline)
            body["paymentMethod"] = "UPI";
        const HttpResponse made = run(BaseService().postData(body, "order/createOrder/new", true));
        QCOMPARE(made.statusCode, 200);
        const qint64 id = made.body()["data"]["id"].get<qint64>();
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"),
                                 Json{{"collection", "tables"}, {"id", 6}, {"fields", {{"tableStatus", "new_order"}}}}).status, 200);
        openBoard();
        QVERIFY(drive.click(QStringLiteral("tableRefresh")));
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(QStringLiteral("6")).contains(QStringLiteral("NEW ORDER")), 20000);
        QVERIFY(!tileTexts(QStringLiteral("6")).contains(QStringLiteral("NEW_ORDER")));
        QVERIFY(tapTile(QStringLiteral("6"), QStringLiteral("confirmYes")));
        QVERIFY(drive.click(QStringLiteral("confirmYes")));
        const QString path = QStringLiteral("order/changeOrderStatus/%1").arg(id);
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(path).empty(), 20000);
        // The accept changes the status only; the order keeps the payment it came with.
        QCOMPARE(json::dumpText(backend.requests(path).back()["body"]), QStringLiteral(R"({"status":"ACCEPTED"})"));
        const Json state = backend.state(); // kept: a range over a temporary's member dangles
        for (const Json &o : state["orders"])
            if (o["id"].get<qint64>() == id) {
                QCOMPARE(text(o["status"]), QStringLiteral("ACCEPTED"));
                QCOMPARE(o["amountCollected"].get<double>(), paid);
                QCOMPARE(text(o["paymentMethod"]), paidOnline ? QStringLiteral("UPI") : QStringLiteral("CASH"));
            }
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(QStringLiteral("6")).contains(QStringLiteral("PENDING")), 20000);
        QCOMPARE(run(BaseService().deleteData(QStringLiteral("order/deleteOrder/%1").arg(id))).statusCode, 200);
        QVERIFY(drive.click(QStringLiteral("tableRefresh")));
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(QStringLiteral("6")).contains(QStringLiteral("AVAILABLE")), 20000);
    }

    // A KOT line raised on the KOT panel takes its add-on's stock too: Gift Wrap keeps 10, the line
    // uses 4 a piece, so a third piece is refused and nothing is sent.
    void kotRaiseChecksAddOnStock()
    {
        // Made by the cart with the add-on in its order form, then updated with the add-on record itself,
        // which carries its stock.
        Json line = orderbodies::kotLine(2, QStringLiteral("Salted Peanuts 200 g"), 2, 44.8);
        line["pricePerUnit"] = 40;
        line["addOns"] = Json::array({Json{{"addonId", 2}, {"name", "Gift Wrap"}, {"price", 20}, {"quantity", 4}}});
        const HttpResponse made = run(BaseService().postData(orderbodies::kot(2, {line}), "kot/create", true));
        QCOMPARE(made.statusCode, 200);
        Json item = Json::object();
        item["name"] = "Salted Peanuts 200 g";
        item["quantity"] = "2";
        item["productId"] = "2";
        item["variantId"] = nullptr;
        item["pricePerUnit"] = "40";
        item["price"] = "44.8";
        item["remark"] = "";
        item["addOns"] = Json::array({Json{{"id", 2}, {"name", "Gift Wrap"}, {"price", 20}, {"selectedQuantity", 4},
                                           {"wantToManageStock", true}, {"currentStockCount", 10}}});
        item["unit"] = 1;
        item["unitName"] = "PCS";
        item["totalAmount"] = "89.6";
        Json update = Json::object();
        update["storeId"] = demo::kStoreId;
        update["kotNo"] = made.body()["data"]["kotNo"];
        update["tableNo"] = 2;
        update["remarks"] = "";
        update["kotItems"] = json::dumpText(Json::array({item})).toStdString();
        const qint64 kotId = made.body()["data"]["id"].get<qint64>();
        QCOMPARE(run(BaseService().putData(update, QStringLiteral("kot/update/%1").arg(kotId))).statusCode, 200);
        openBoard();
        QVERIFY(drive.click(QStringLiteral("tableRefresh")));
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(QStringLiteral("2")).contains(QStringLiteral("OCCUPIED")), 20000);
        QVERIFY(tapTile(QStringLiteral("2"), QStringLiteral("kotPanel")));
        const size_t updates = sentTo(QStringLiteral("kot/update"));
        toasts.clear();
        QVERIFY(drive.click(QStringLiteral("stepPlus")));
        QTRY_VERIFY_WITH_TIMEOUT(toasts.join(QLatin1Char('\n')).contains(QStringLiteral("Gift Wrap")), 10000);
        QVERIFY(toasts.join(QLatin1Char('\n')).contains(QStringLiteral("stock not available")));
        QTest::qWait(500);
        QCOMPARE(sentTo(QStringLiteral("kot/update")), updates);
        QTRY_COMPARE_WITH_TIMEOUT(textsOf(drive.find(QStringLiteral("stepQuantity"))), QStringLiteral("2"), 5000);
        drive.key(Qt::Key_Escape);
    }

    // CREATE & PRINT KOT whose reply is lost after the server saved the ticket: the ticket is looked up,
    // found, reported as created and printed once in the kitchen; nothing is sent a second time.
    void lostKotReplyPrintsOnce()
    {
        Json printer = Json::object();
        printer["storeId"] = demo::kStoreId;
        printer["name"] = "Kitchen";
        printer["address"] = json::ss(kitchenPrinter.address());
        printer["type"] = "USB";
        printer["paperSize"] = "80mm";
        printer["assignedOperations"] = Json::array({"KOT"});
        QCOMPARE(run(BaseService().postData(printer, "printer/addPrinter", true)).statusCode, 200);
        Json t{{"storeId", demo::kStoreId}, {"tableNo", 31}, {"tableCharges", 0}, {"tableType", "NORMAL"},
               {"tableChargesType", "FIXED"}, {"tableChargesTaxRate", "0"}, {"tableCapacity", 4},
               {"tableName", nullptr}, {"tableCategoryId", "1"}};
        QCOMPARE(run(BaseService().postData(t, "tables/create", true)).statusCode, 200);
        openBoard();
        QVERIFY(drive.click(QStringLiteral("tableRefresh")));
        QVERIFY(drive.waitFor(QStringLiteral("tableTile_31")));
        QVERIFY(tapTile(QStringLiteral("31"), QStringLiteral("tableBillingHost")));
        QQuickItem *cola = productCard(QStringLiteral("Cola 750 ml"));
        QVERIFY(cola);
        QVERIFY(drive.click(cola));
        QVERIFY(line(QStringLiteral("lineName_0")));
        Json lost = Json::object();
        lost["path"] = "/api/kot/create";
        lost["drop"] = true;
        lost["commit"] = true;
        QVERIFY(backend.queue(lost));
        kitchenPrinter.jobs.clear();
        toasts.clear();
        const size_t sent = backend.requests("kot/create").size();
        QVERIFY(drive.click(QStringLiteral("orderButton_1"))); // CREATE & PRINT KOT
        QTRY_VERIFY_WITH_TIMEOUT(!kitchenPrinter.jobs.isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(toasts.contains(QStringLiteral("KOT Created Successfully")), 10000);
        QVERIFY2(!toasts.join(QLatin1Char('\n')).contains(QStringLiteral("Failed to create KOT")), qPrintable(toasts.join(" | ")));
        QCOMPARE(backend.requests("kot/create").size(), sent + 1);
        QCOMPARE(kotsOf(31).size(), size_t(1));
        QCOMPARE(int(kitchenPrinter.jobs.size()), 1);
        QVERIFY(kitchenPrinter.jobs.first().toLower().contains("cola"));
        closeBillingIfOpen();
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(QStringLiteral("31")).contains(QStringLiteral("OCCUPIED")), 20000);
    }

    // A ticket that is not made (refused, lost before the server, a server that is down) keeps the
    // table's lines on the screen; the next tap sends them and makes one ticket.
    void failedKotKeepsLines_data()
    {
        QTest::addColumn<qint64>("table");
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<QString>("toldText");
        QTest::newRow("400 refusal")
            << qint64(81) << QByteArray(R"({"path":"/api/kot/create","status":400,"body":{"status":false,"message":"Table is closed"}})")
            << QStringLiteral("Table is closed");
        QTest::newRow("drop before the server")
            << qint64(82) << QByteArray(R"({"path":"/api/kot/create","drop":true})")
            << LocalString::instance().text(QStringLiteral("kot_not_reached"));
        QTest::newRow("503")
            << qint64(83) << QByteArray(R"({"path":"/api/kot/create","status":503,"body":{"status":false,"message":"Unavailable"}})")
            << LocalString::instance().text(QStringLiteral("kot_not_reached"));
    }
    void failedKotKeepsLines()
    {
        QFETCH(qint64, table);
        QFETCH(QByteArray, fault);
        QFETCH(QString, toldText);
        addTable(table);
        colaOnTable(table);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(backend.queue(json::parse(fault)));
        toasts.clear();
        const size_t sent = backend.requests("kot/create").size();
        tapCreateKot();
        QTRY_VERIFY_WITH_TIMEOUT(toasts.contains(toldText), 20000);
        QVERIFY2(!told(QStringLiteral("kot_created")), qPrintable(toasts.join(" | ")));
        QCOMPARE(kotsOf(table).size(), size_t(0));
        QVERIFY2(colaStillShown(), "the failed ticket's lines are gone");
        // The next tap sends the lines kept.
        toasts.clear();
        tapCreateKot();
        QTRY_VERIFY_WITH_TIMEOUT(told(QStringLiteral("kot_created")), 20000);
        QCOMPARE(backend.requests("kot/create").size(), sent + 2);
        QCOMPARE(kotsOf(table).size(), size_t(1));
        closeBillingIfOpen();
    }

    // A ticket in doubt on one table (its reply lost after the server saved it, the list unread) leaves
    // the next table alone: its ticket is sent, with no word about the other table's. Back at the first
    // table, the same ticket is found in the kitchen and not sent again.
    void kotDoubtStaysOnItsTable()
    {
        addTable(84);
        addTable(85);
        colaOnTable(84);
        if (QTest::currentTestFailed())
            return;
        const QByteArray list = "/api/kot/getKotList/" + QByteArray(demo::kStoreId);
        QVERIFY(backend.queue(json::parse(QByteArray(R"({"path":"/api/kot/create","drop":true,"commit":true})"))));
        // The list read before the send answers; the look-up after it does not.
        QVERIFY(backend.queue(Json{{"path", list.toStdString()}, {"query", {{"page", 1}}}, {"pass", true}}));
        QVERIFY(backend.queue(Json{{"path", list.toStdString()}, {"query", {{"page", 1}}}, {"drop", true}, {"times", 20}}));
        toasts.clear();
        const size_t sent = backend.requests("kot/create").size();
        tapCreateKot();
        QTRY_VERIFY_WITH_TIMEOUT(told(QStringLiteral("kot_unconfirmed")), 20000);
        QVERIFY(colaStillShown());
        QVERIFY(backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);
        QCOMPARE(kotsOf(84).size(), size_t(1));

        closeBillingIfOpen();
        colaOnTable(85);
        if (QTest::currentTestFailed())
            return;
        toasts.clear();
        tapCreateKot();
        QTRY_VERIFY_WITH_TIMEOUT(told(QStringLiteral("kot_created")), 20000);
        for (const char *other : {"kot_found_changed", "kot_confirming", "kot_unconfirmed", "kot_undecided"})
            QVERIFY2(!told(QString::fromLatin1(other)), qPrintable(toasts.join(" | ")));
        QCOMPARE(kotsOf(85).size(), size_t(1));
        QCOMPARE(backend.requests("kot/create").size(), sent + 2);

        closeBillingIfOpen();
        colaOnTable(84, true);
        if (QTest::currentTestFailed())
            return;
        toasts.clear();
        tapCreateKot();
        QTRY_VERIFY_WITH_TIMEOUT(told(QStringLiteral("kot_created")), 20000);
        QCOMPARE(backend.requests("kot/create").size(), sent + 2);
        QCOMPARE(kotsOf(84).size(), size_t(1));
        closeBillingIfOpen();
    }

    // An equal ticket for the table made before the send (by another device) is never taken for the one
    // whose POST never reached the server: that one is reported as not sent, its lines kept, and sent.
    void kotMadeBeforeTheSendIsNotTheLostOne()
    {
        addTable(86);
        colaOnTable(86);
        if (QTest::currentTestFailed())
            return;
        toasts.clear();
        tapCreateKot();
        QTRY_VERIFY_WITH_TIMEOUT(told(QStringLiteral("kot_created")), 20000);
        Json first = backend.requests("kot/create").back()["body"];
        QVERIFY(first.is_object());
        closeBillingIfOpen();
        colaOnTable(86, true);
        if (QTest::currentTestFailed())
            return;
        // Another device sends the same ticket for the table meanwhile.
        first["kotNo"] = "424242";
        QCOMPARE(run(BaseService().postData(first, "kot/create", true)).statusCode, 200);
        QCOMPARE(kotsOf(86).size(), size_t(2));
        QVERIFY(backend.queue(json::parse(QByteArray(R"({"path":"/api/kot/create","drop":true})"))));
        toasts.clear();
        tapCreateKot();
        QTRY_VERIFY_WITH_TIMEOUT(told(QStringLiteral("kot_not_reached")), 20000);
        QVERIFY2(!told(QStringLiteral("kot_created")), qPrintable(toasts.join(" | ")));
        QCOMPARE(kotsOf(86).size(), size_t(2));
        QVERIFY(colaStillShown());
        toasts.clear();
        tapCreateKot();
        QTRY_VERIFY_WITH_TIMEOUT(told(QStringLiteral("kot_created")), 20000);
        QCOMPARE(kotsOf(86).size(), size_t(3));
        closeBillingIfOpen();
    }

    // A table's charge is billed as its record says: a fixed ₹50 taxed at its 5 %, and ₹100 an hour for
    // every hour begun since the table's first running KOT, taxed at 12 %.
    void tableChargeBilledAtItsRate()
    {
        const auto addTable = [&](qint64 no, const char *type, double charge, const char *rate) {
            Json t{{"storeId", demo::kStoreId}, {"tableNo", no}, {"tableCharges", charge}, {"tableType", "NORMAL"},
                   {"tableChargesType", type}, {"tableChargesTaxRate", rate}, {"tableCapacity", 4},
                   {"tableName", nullptr}, {"tableCategoryId", "1"}};
            const HttpResponse r = run(BaseService().postData(t, "tables/create", true));
            return r.body()["data"]["id"].get<qint64>();
        };
        const qint64 fixed = addTable(21, "FIXED", 50, "5");
        const qint64 hourly = addTable(22, "HOURLY", 100, "12");
        // A cola on each; table 22's KOT was sent 2 h 20 min ago: three hours begun.
        QCOMPARE(run(BaseService().postData(orderbodies::kot(21, {orderbodies::kotLine(5, QStringLiteral("Cola 750 ml"), 1, 51.2)}),
                                            "kot/create", true)).statusCode, 200);
        const HttpResponse kot = run(BaseService().postData(
            orderbodies::kot(22, {orderbodies::kotLine(5, QStringLiteral("Cola 750 ml"), 1, 51.2)}), "kot/create", true));
        const QString started = QDateTime::currentDateTimeUtc().addSecs(-(2 * 3600 + 20 * 60)).toString(Qt::ISODateWithMs);
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"),
                                 Json{{"collection", "kots"}, {"id", kot.body()["data"]["id"]},
                                      {"fields", {{"createdAt", started.toStdString()}}}}).status, 200);

        struct Case
        {
            qint64 id;
            QString tile;
            double charge, rate, chargeTax;
        };
        for (const Case &c : {Case{fixed, QStringLiteral("21"), 50, 5, 2.5}, Case{hourly, QStringLiteral("22"), 300, 12, 36}}) {
            openBoard();
            QVERIFY(drive.click(QStringLiteral("tableRefresh")));
            QVERIFY(drive.waitFor(QStringLiteral("tableTile_") + c.tile));
            // The bill from the table's KOT view.
            QVERIFY(tapTile(c.tile, QStringLiteral("kotPanel")));
            QVERIFY(drive.click(QStringLiteral("createBillButton")));
            QVERIFY(drive.waitFor(QStringLiteral("tableBillingHost")));
            QVERIFY(line(QStringLiteral("lineName_0")));
            // The cart takes the table's charge and its tax into its totals.
            CartController *cart = Registry::instance().tryFind<CartController>();
            QVERIFY(cart);
            QTRY_COMPARE_WITH_TIMEOUT(cart->table()->tableChargesTax(), c.chargeTax, 10000);
            QCOMPARE(cart->table()->tableCharges(), c.charge);
            const size_t before = backend.requests("order/createOrder/new").size();
            QVERIFY(drive.click(QStringLiteral("orderButton_3"))); // CREATE
            QTRY_COMPARE_WITH_TIMEOUT(backend.requests("order/createOrder/new").size(), before + 1, 20000);
            const Json bill = backend.requests("order/createOrder/new").back()["body"];
            QCOMPARE(bill["tableCharges"].get<double>(), c.charge);
            QCOMPARE(bill["tableChargesTaxRate"].get<double>(), c.rate);
            QCOMPARE(bill["tableChargesTax"].get<double>(), c.chargeTax);
            // The server took the bill: its figures add up with the charge.
            QTRY_COMPARE_WITH_TIMEOUT(ordersOn(c.id).size(), 1, 10000);
            QCOMPARE(ordersOn(c.id).first()["tableChargesTax"].get<double>(), c.chargeTax);
            QVERIFY(drive.closeInvoice());
            for (int i = 0; i < 3 && !drive.find(QStringLiteral("cartTableScreen")); ++i) {
                drive.key(Qt::Key_Escape);
                QTest::qWait(300);
            }
            closeBillingIfOpen();
        }

        // The next sale, at the counter: no table, so no table's charge, whatever page the last table left.
        openBoard();
        const size_t asked = sentTo(QStringLiteral("tables/calculateTableCharges"));
        QVERIFY(drive.click(QStringLiteral("pickUpTile")));
        QVERIFY(drive.waitFor(QStringLiteral("tableBillingHost")));
        QVERIFY(drive.click(productCard(QStringLiteral("Salted Peanuts 200 g"))));
        QVERIFY(line(QStringLiteral("lineName_0")));
        QTRY_VERIFY2_WITH_TIMEOUT(textsOf(drive.find(QStringLiteral("grandTotalChip"))).contains(QStringLiteral("44.80")),
                                  qPrintable(textsOf(drive.find(QStringLiteral("grandTotalChip")))), 10000);
        QCOMPARE(sentTo(QStringLiteral("tables/calculateTableCharges")), asked);
        QCOMPARE(SaleTable::current()->tableCharges(), 0.0);
        closeBillingIfOpen();
    }

    // A customer suggestion chosen by keyboard: Down from the mobile field into the cards, Enter picks.
    void suggestionPickedByKeyboard()
    {
        openBoard();
        QVERIFY(drive.click(QStringLiteral("pickUpTile")));
        QVERIFY(drive.waitFor(QStringLiteral("tableBillingHost")));
        QVERIFY(drive.click(productCard(QStringLiteral("Salted Peanuts 200 g"))));
        QVERIFY(line(QStringLiteral("lineName_0")));
        if (!drive.waitFor(QStringLiteral("customerMobileField"), 2000))
            QVERIFY(drive.click(QStringLiteral("quick_customers")));
        QVERIFY(typeInto(QStringLiteral("customerMobileField"), QStringLiteral("912345678"), false));
        QVERIFY(drive.waitFor(QStringLiteral("customerSuggestion_0")));
        QVERIFY(drive.waitForText(QStringLiteral("Rahul Gupta")));
        QTest::qWait(1200); // the answers to each typed digit settle (each rebuilds the cards)
        drive.key(Qt::Key_Down);
        QQuickItem *card = drive.waitFor(QStringLiteral("customerSuggestion_0"));
        QTRY_VERIFY_WITH_TIMEOUT(card && card->hasActiveFocus(), 5000);
        // The first card's customer, whoever the search put first.
        const QString first = textsOf(card);
        drive.key(Qt::Key_Return);
        CartController *picked = Registry::instance().tryFind<CartController>();
        QVERIFY(picked);
        QTRY_VERIFY2_WITH_TIMEOUT(!picked->customerForm()->name().isEmpty() && first.contains(picked->customerForm()->name())
                                      && first.contains(picked->customerForm()->mobile()),
                                  qPrintable(first + " / " + picked->customerForm()->name()), 5000);
        CartController *cart = Registry::instance().tryFind<CartController>();
        QVERIFY(cart);
        QCOMPARE(cart->customerForm()->mobile().size(), 10);
        run(cart->sale()->clearCart());
        closeBillingIfOpen();
    }

    // Two tables merged under table 41 (43): the bill made on it carries the KOTs and the table charge of
    // both, and its settlement frees both tables; a merged table the server refuses to free is named in the
    // settlement's toast.
    void mergedGroupBilledAsOne_data()
    {
        QTest::addColumn<qint64>("mainNo");
        QTest::addColumn<bool>("memberRefused");
        QTest::newRow("merged table freed") << qint64(41) << false;
        QTest::newRow("merged table refused") << qint64(43) << true;
    }
    void mergedGroupBilledAsOne()
    {
        QFETCH(qint64, mainNo);
        QFETCH(bool, memberRefused);
        const qint64 memberNo = mainNo + 1;
        const QString mainTile = QString::number(mainNo), memberTile = QString::number(memberNo);
        const auto addTable = [&](qint64 no, double charge, const char *rate) {
            Json t{{"storeId", demo::kStoreId}, {"tableNo", no}, {"tableCharges", charge}, {"tableType", "NORMAL"},
                   {"tableChargesType", "FIXED"}, {"tableChargesTaxRate", rate}, {"tableCapacity", 4},
                   {"tableName", nullptr}, {"tableCategoryId", "1"}};
            return run(BaseService().postData(t, "tables/create", true)).body()["data"]["id"].get<qint64>();
        };
        const qint64 main = addTable(mainNo, 0, "0");
        const qint64 merged = addTable(memberNo, 50, "5");
        const HttpResponse k1 = run(BaseService().postData(
            orderbodies::kot(mainNo, {orderbodies::kotLine(5, QStringLiteral("Cola 750 ml"), 1, 51.2)}), "kot/create", true));
        const HttpResponse k2 = run(BaseService().postData(
            orderbodies::kot(memberNo, {orderbodies::kotLine(4, QStringLiteral("Salted Peanuts 200 g"), 2, 44.8)}), "kot/create", true));
        QCOMPARE(k1.statusCode, 200);
        QCOMPARE(k2.statusCode, 200);
        Json merge{{"storeId", demo::kStoreId}, {"mainTableId", main}, {"tableIds", Json::array({main, merged})}};
        QCOMPARE(run(BaseService().postData(merge, "tables/merge", true)).statusCode, 200);

        openBoard();
        QVERIFY(drive.click(QStringLiteral("tableRefresh")));
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(memberTile).contains(QStringLiteral("OCCUPIED")), 20000);
        QVERIFY(tapTile(mainTile, QStringLiteral("kotPanel")));
        QVERIFY(drive.click(QStringLiteral("createBillButton")));
        QVERIFY(drive.waitFor(QStringLiteral("tableBillingHost")));
        // The merged table's peanuts beside the main table's cola, and the merged table's charge.
        QVERIFY(line(QStringLiteral("lineName_1")));
        CartController *cart = Registry::instance().tryFind<CartController>();
        QVERIFY(cart);
        QTRY_COMPARE_WITH_TIMEOUT(cart->table()->tableCharges(), 50.0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(cart->table()->tableChargesTax(), 2.5, 10000);
        const size_t before = backend.requests("order/createOrder/new").size();
        QVERIFY(drive.click(QStringLiteral("orderButton_3"))); // CREATE
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests("order/createOrder/new").size(), before + 1, 20000);
        const Json bill = backend.requests("order/createOrder/new").back()["body"];
        const QStringList kotIds = text(bill["kotIds"]).split(QLatin1Char('$'));
        QVERIFY2(kotIds.contains(QString::number(k1.body()["data"]["id"].get<qint64>()))
                     && kotIds.contains(QString::number(k2.body()["data"]["id"].get<qint64>())),
                 qPrintable(text(bill["kotIds"])));
        QCOMPARE(bill["tableCharges"].get<double>(), 50.0);
        QCOMPARE(bill["items"].size(), size_t(2));
        QVERIFY(drive.closeInvoice());
        for (int i = 0; i < 3 && !drive.find(QStringLiteral("cartTableScreen")); ++i) {
            drive.key(Qt::Key_Escape);
            QTest::qWait(300);
        }
        closeBillingIfOpen();
        if (!drive.find(QStringLiteral("tableTile_") + mainTile))
            openBoard();
        // Billed as one: the merged table shows the group's bill, no longer its billed KOT as running, and
        // a tap on it opens the group's payment (never a second bill). Settled so, both tables are free.
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(mainTile).contains(QStringLiteral("PENDING")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(memberTile).contains(QStringLiteral("PENDING")), 20000);
        const QString billNo = text(backend.state()["orders"].back()["billNo"]);
        QVERIFY2(!tileTexts(memberTile).contains(QStringLiteral("OCCUPIED"))
                     && tileTexts(memberTile).contains(billNo),
                 qPrintable(tileTexts(memberTile)));
        QVERIFY(tapTile(memberTile, QStringLiteral("pendingPaymentDialog")));
        QVERIFY(!drive.find(QStringLiteral("kotPanel")));
        // The bill was made with "Paid" off: it took nothing, and the dialog opens at the whole of it, in the field
        // the dialog focused; the cashier takes it and presses Enter.
        QCOMPARE(text(bill["paymentStatus"]), QStringLiteral("PENDING"));
        QCOMPARE(bill["amountCollected"].get<double>(), 0.0);
        const double owed = bill["grandTotal"].get<double>();
        QQuickItem *amount = visibleItem(drive.find(QStringLiteral("pendingPaymentDialog")), QStringLiteral("amountCollectedField"));
        QVERIFY(amount);
        QTRY_COMPARE(amount->property("text").toString().toDouble(), owed);
        QVERIFY(!drive.find(QStringLiteral("paymentHint")));
        QTRY_VERIFY(amount->property("fieldFocused").toBool());
        drive.key(Qt::Key_Return);
        QQuickItem *yes = drive.waitFor(QStringLiteral("confirmYes"));
        QVERIFY(yes);
        if (memberRefused) {
            // The main table's settlement goes through; the merged table's is refused.
            QVERIFY(backend.queue(Json{{"path", "/api/order/markTablePaid"}, {"pass", true}}));
            QVERIFY(backend.queueAnswer("order/markTablePaid", 200, Json{{"status", false}, {"message", "Table is busy"}}));
        }
        toasts.clear();
        QVERIFY(drive.click(yes));
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(mainTile).contains(QStringLiteral("AVAILABLE")), 20000);
        // One settlement of the group's bill, all of it collected, nothing let off.
        const Json settlements = backend.requests("order/markTablePaid");
        const auto group = std::count_if(settlements.begin(), settlements.end(),
                                         [&](const Json &r) { return r["body"]["orderId"] == backend.state()["orders"].back()["id"]; });
        QCOMPARE(group, 1);
        for (const Json &r : settlements)
            if (r["body"]["orderId"] == backend.state()["orders"].back()["id"]) {
                QCOMPARE(r["body"]["amountCollected"].get<double>(), owed);
                QCOMPARE(r["body"]["discount"].get<double>(), 0.0);
            }
        const QString notFreed = LocalString::instance().text(QStringLiteral("merged_table_not_freed")) + QLatin1Char(' ') + memberTile;
        if (memberRefused) {
            // Said on screen, under the settlement's own words.
            QQuickItem *said = drive.waitForText(notFreed, true, 20000);
            QVERIFY2(said, qPrintable(toasts.join(QStringLiteral(" | "))));
            QCOMPARE(said->objectName(), QStringLiteral("toastText"));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(tileTexts(memberTile).contains(QStringLiteral("AVAILABLE")), 20000);
            for (const Json &k : kotsOf(memberNo))
                QVERIFY(k.value("settled", false));
            QVERIFY2(std::none_of(toasts.begin(), toasts.end(), [&](const QString &t) { return t.contains(notFreed); }),
                     qPrintable(toasts.join(QStringLiteral(" | "))));
        }
        // Unmerged again for the tests after this one.
        Json unmerge{{"storeId", demo::kStoreId}, {"mainTableId", main}};
        QCOMPARE(run(BaseService().postData(unmerge, "tables/unmerge", true)).statusCode, 200);
    }

    // In a Hindi session the merge bar and a merge refusal are in Hindi (a table of a merged group tapped
    // in merge mode).
    void mergeRefusalInTheSessionLanguage()
    {
        const QString locale = LocalString::instance().locale();
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        const auto language = qScopeGuard([locale] { LocalString::instance().setLocale(locale); });
        const auto addTable = [&](qint64 no) {
            Json t{{"storeId", demo::kStoreId}, {"tableNo", no}, {"tableCharges", 0}, {"tableType", "NORMAL"},
                   {"tableChargesType", "FIXED"}, {"tableChargesTaxRate", "0"}, {"tableCapacity", 4},
                   {"tableName", nullptr}, {"tableCategoryId", "1"}};
            return run(BaseService().postData(t, "tables/create", true)).body()["data"]["id"].get<qint64>();
        };
        const qint64 main = addTable(51);
        const qint64 other = addTable(52);
        Json merge{{"storeId", demo::kStoreId}, {"mainTableId", main}, {"tableIds", Json::array({main, other})}};
        QCOMPARE(run(BaseService().postData(merge, "tables/merge", true)).statusCode, 200);
        const auto unmerge = qScopeGuard([&] {
            Json body{{"storeId", demo::kStoreId}, {"mainTableId", main}};
            run(BaseService().postData(body, "tables/unmerge", true));
        });

        openBoard();
        QVERIFY(drive.click(QStringLiteral("tableRefresh")));
        QVERIFY(drive.waitFor(QStringLiteral("tableTile_52")));
        QVERIFY(drive.click(QStringLiteral("mergeButton")));
        QQuickItem *submit = drive.waitFor(QStringLiteral("mergeSubmit"));
        QVERIFY(submit);
        QCOMPARE(submit->property("text").toString(), QStringLiteral("✓ ") + LocalString::instance().text("merge_btn"));
        QCOMPARE(LocalString::instance().text("merge_btn"), QStringLiteral("मिलाएँ"));
        toasts.clear();
        QVERIFY(drive.click(QStringLiteral("tableTile_52")));
        QTRY_VERIFY_WITH_TIMEOUT(toasts.contains(QStringLiteral("टेबल पहले से किसी जोड़े गए समूह में है")), 10000);
        QVERIFY2(!toasts.join(QLatin1Char('\n')).contains(QStringLiteral("merge group")), qPrintable(toasts.join(" | ")));
        QVERIFY(!drive.find(QStringLiteral("mergeChip_52")));
        QVERIFY(drive.click(QStringLiteral("mergeCancel")));
        QTRY_VERIFY(!drive.find(QStringLiteral("mergeSubmit")));
    }

    // A line deleted from a running table's KOTs leaves the panel's total at what is left.
    void kotPanelTotalFollowsDeletion()
    {
        Json t{{"storeId", demo::kStoreId}, {"tableNo", 33}, {"tableCharges", 0}, {"tableType", "NORMAL"},
               {"tableChargesType", "FIXED"}, {"tableChargesTaxRate", "0"}, {"tableCapacity", 4},
               {"tableName", nullptr}, {"tableCategoryId", "1"}};
        QCOMPARE(run(BaseService().postData(t, "tables/create", true)).statusCode, 200);
        QCOMPARE(run(BaseService().postData(orderbodies::kot(33, {orderbodies::kotLine(5, QStringLiteral("Cola 750 ml"), 1, 51.2),
                                                                   orderbodies::kotLine(4, QStringLiteral("Salted Peanuts 200 g"), 2, 44.8)}),
                                            "kot/create", true)).statusCode, 200);
        openBoard();
        QVERIFY(drive.click(QStringLiteral("tableRefresh")));
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(QStringLiteral("33")).contains(QStringLiteral("OCCUPIED")), 20000);
        QVERIFY(tapTile(QStringLiteral("33"), QStringLiteral("kotPanel")));
        QTRY_COMPARE_WITH_TIMEOUT(textsOf(drive.find(QStringLiteral("kotTotal"))), QStringLiteral("₹ 140.80"), 10000);
        // ₹140.80 is the lines' totals with their tax: the label does not call it a figure without tax.
        QCOMPARE(textsOf(drive.find(QStringLiteral("kotTotalLabel"))), LocalString::instance().text("tot_amt"));
        QVERIFY(drive.click(QStringLiteral("deleteKotLine_0_1")));
        QQuickItem *yes = drive.waitFor(QStringLiteral("confirmYes"));
        QVERIFY(yes);
        QVERIFY(drive.click(yes));
        QTRY_COMPARE_WITH_TIMEOUT(textsOf(drive.find(QStringLiteral("kotTotal"))), QStringLiteral("₹ 51.20"), 20000);
    }

    // A counter sale of ₹44.80 rounded to ₹45: the order list and the details go by the ₹45 the bill
    // shows. Assign Table offers free tables only; a merged bill shows its tables.
    void orderScreensShowThePayableFigure()
    {
        // A merged bill of tables 5 and 6 made on table 5.
        Json group{{"storeId", kiravo::test::demo::kStoreId}, {"mainTableId", 5}, {"tableIds", Json::array({5, 6})}};
        QCOMPARE(run(BaseService().postData(group, "tables/merge", true)).statusCode, 200);
        Json merged = orderbodies::order({orderbodies::line(2, QStringLiteral("Thali"), 1, 120)});
        merged["tableId"] = 5;
        merged["tableNo"] = 5;
        const Json mergedOrder = run(BaseService().postData(merged, "order/createOrder/new", true)).body()["data"];

        openBoard();
        QVERIFY(drive.click(QStringLiteral("pickUpTile")));
        QVERIFY(drive.waitFor(QStringLiteral("tableBillingHost")));
        QVERIFY(drive.click(productCard(QStringLiteral("Salted Peanuts 200 g"))));
        QVERIFY(line(QStringLiteral("lineName_0")));
        QVERIFY(tick(QStringLiteral("roundOffBox")));
        QTRY_VERIFY_WITH_TIMEOUT(textsOf(drive.find(QStringLiteral("grandTotalChip"))).contains(QStringLiteral("45.00")), 10000);
        // Not paid yet.
        if (QQuickItem *paid = drive.waitFor(QStringLiteral("paidBox")); paid && paid->property("checked").toBool())
            QVERIFY(drive.click(paid));
        const size_t before = backend.requests("order/createOrder/new").size();
        QVERIFY(drive.click(QStringLiteral("orderButton_3")));
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests("order/createOrder/new").size(), before + 1, 20000);
        QTest::qWait(1500);
        QVERIFY(drive.closeInvoice());
        for (int i = 0; i < 3 && drive.find(QStringLiteral("tableBillingHost")); ++i) {
            drive.key(Qt::Key_Escape);
            QTest::qWait(300);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("saleInvoice")), 5000);
        closeBillingIfOpen();
        Json last;
        const Json state = backend.state(); // kept: the loop reads into it
        for (const Json &o : state["orders"])
            last = o;
        const QString billNo = text(last["billNo"]);
        leaveSalePage();
        QVERIFY(drive.tapMenuUntil(QStringLiteral("menuRow_Orders"), QStringLiteral("orderBottomPage")));
        QQuickItem *bill = drive.waitForText(billNo);
        QVERIFY2(bill, qPrintable(billNo));
        // The list places its cards over the frames after its first: the bill's card is pressed once its place
        // has stayed the same for 300 ms.
        {
            QPointer<QQuickItem> seen(bill);
            QPointF last = bill->mapToScene({0, 0});
            int still = 0;
            QTest::qWaitFor([&] {
                if (!seen && !(seen = drive.waitForText(billNo)))
                    return false;
                const QPointF now = seen->mapToScene({0, 0});
                still = now == last ? still + 1 : 0;
                last = now;
                return still >= 30;
            }, 15000);
            bill = seen ? seen.data() : drive.waitForText(billNo);
            QVERIFY2(bill, qPrintable(billNo));
        }
        QQuickItem *row = bill;
        while (row && row->objectName() != QLatin1String("orderRow") && row->objectName() != QLatin1String("orderItemCard"))
            row = row->parentItem();
        QVERIFY(row);
        QVERIFY2(textsOf(row).contains(QStringLiteral("₹ 45.0")), qPrintable(textsOf(row))); // a card: one decimal
        QVERIFY(drive.click(row));
        QQuickItem *total = drive.waitFor(QStringLiteral("orderGrandTotal"));
        QVERIFY(total);
        QCOMPARE(textsOf(total), QStringLiteral("₹45.00"));

        // Assign Table: the shared picker, free tables only.
        if (QQuickItem *assign = drive.waitFor(QStringLiteral("assignTableButton"), 5000)) {
            QVERIFY(drive.click(assign));
            QQuickItem *picker = drive.waitFor(QStringLiteral("tablePicker"));
            QVERIFY(picker);
            QVERIFY(itemWithText(picker, QStringLiteral("(Only Available tables are Listed)"), true));
            QVERIFY(visibleItem(picker, QStringLiteral("pickTable_1")));
            QVERIFY(!visibleItem(picker, QStringLiteral("pickTable_4"))); // its bill waits for payment
            QVERIFY(!visibleItem(picker, QStringLiteral("pickTable_7"))); // reserved
            drive.key(Qt::Key_Escape);
            QTest::qWait(300);
        } else {
            QFAIL("no Assign Table on a fresh pick-up order");
        }

        // The merged bill's details name the other tables.
        drive.key(Qt::Key_Escape);
        QTest::qWait(500);
        QQuickItem *mergedBill = drive.waitForText(text(mergedOrder["billNo"]));
        QVERIFY(mergedBill);
        QVERIFY(drive.click(mergedBill));
        QQuickItem *block = drive.waitFor(QStringLiteral("mergedTablesBlock"));
        QVERIFY(block);
        QVERIFY(textsOf(block).contains(QStringLiteral("Merged Tables:")));
        QVERIFY(textsOf(block).contains(QStringLiteral("Merged Bill")));
        QCOMPARE(textsOf(visibleItem(block, QStringLiteral("mergedTableNames"))), QStringLiteral("6"));
        // Print opens the bill's invoice over the details; Esc closes it, as its close mark does.
        QVERIFY(drive.click(QStringLiteral("printButton")));
        QVERIFY(drive.waitFor(QStringLiteral("detailsInvoice")));
        QTest::qWait(400); // the dialog's opening transition
        drive.key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("detailsInvoice")), 10000);
        QVERIFY(drive.find(QStringLiteral("mergedTablesBlock")));

        // Table 1's ₹195 bill for a customer who owed ₹250: the list row and the details show the bill's
        // own ₹195 (the day's sum counts it so), and its type without the underscore.
        const QList<Json> tableOne = ordersOn(1);
        QVERIFY(!tableOne.isEmpty());
        drive.key(Qt::Key_Escape);
        QTest::qWait(500);
        QQuickItem *dueBill = drive.waitForText(text(tableOne.first()["billNo"]));
        QVERIFY(dueBill);
        QQuickItem *dueRow = dueBill;
        while (dueRow && dueRow->objectName() != QLatin1String("orderRow") && dueRow->objectName() != QLatin1String("orderItemCard"))
            dueRow = dueRow->parentItem();
        QVERIFY(dueRow);
        // (A card writes the amount with one decimal, a compact row with two.)
        QVERIFY2(textsOf(dueRow).contains(QStringLiteral("₹ 195.0")) && !textsOf(dueRow).contains(QStringLiteral("445")),
                 qPrintable(textsOf(dueRow)));
        // Its details, when the list lets the row be reached (it may lie below the fold of a long day).
        if (drive.click(dueRow)) {
            QQuickItem *dueTotal = drive.waitFor(QStringLiteral("orderGrandTotal"));
            QVERIFY(dueTotal);
            QTRY_COMPARE_WITH_TIMEOUT(textsOf(dueTotal), QStringLiteral("₹195.00"), 10000);
            drive.key(Qt::Key_Escape);
        }
    }

    // The table's billing page fits a counter's screen in each of its states: its order buttons (CREATE KOT,
    // the bill's four) lie wholly inside the window with one line, with three, with KOTs sent, after a send
    // that never reached the server, and on the bill with a customer picked.
    // (After the order screens' test: the bills it makes would stand in the lists that test reads.)
    void orderButtonsInsideTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qint64>("tableNo");
        QTest::newRow("1366 x 768") << QSize(1366, 768) << qint64(91);
        QTest::newRow("1280 x 720") << QSize(1280, 720) << qint64(92);
    }
    void orderButtonsInsideTheWindow()
    {
        QFETCH(QSize, size);
        QFETCH(qint64, tableNo);
        const QSize before = window->size();
        const auto restore = qScopeGuard([&] { window->resize(before); });
        window->resize(size);
        QTRY_COMPARE(window->size(), size);
        const QString tile = QString::number(tableNo);
        // Every order button the page shows, whole inside the window.
        const auto buttonsInside = [&](const char *state, int count) {
            QQuickItem *host = drive.waitFor(QStringLiteral("tableBillingHost"));
            QVERIFY2(host, state);
            const QRectF shown(QPointF(0, 0), QSizeF(window->size()));
            for (int i = 0; i < count; ++i) {
                const QString name = QStringLiteral("orderButton_") + QString::number(i);
                QQuickItem *button = nullptr;
                QTRY_VERIFY2((button = drive.findIn(host, name)) != nullptr, qPrintable(QStringLiteral("%1: no %2").arg(QLatin1String(state), name)));
                QRectF r;
                // At rest: the panel's layout settles over a few frames.
                QTRY_VERIFY2_WITH_TIMEOUT(
                    [&] {
                        const QRectF now = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
                        const bool still = now == r;
                        r = now;
                        QTest::qWait(50);
                        return still && shown.contains(r);
                    }(),
                    qPrintable(QStringLiteral("%1 at %2 x %3: %4 at (%5, %6)-(%7, %8)")
                                   .arg(QLatin1String(state)).arg(size.width()).arg(size.height()).arg(name)
                                   .arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom())),
                    5000);
            }
        };

        addTable(tableNo);
        colaOnTable(tableNo);
        if (QTest::currentTestFailed())
            return;
        buttonsInside("one line", 2);
        int lines = 1;
        for (const char *name : {"Salted Peanuts 200 g", "Herbal Shampoo 180 ml"}) {
            QVERIFY(drive.click(productCard(QString::fromLatin1(name))));
            QVERIFY2(line(QStringLiteral("lineName_") + QString::number(lines++)), name);
        }
        buttonsInside("three lines", 2);
        toasts.clear();
        tapCreateKot();
        QTRY_VERIFY_WITH_TIMEOUT(told(QStringLiteral("kot_created")), 20000);
        closeBillingIfOpen();

        // The running table's page, its KOT sent: once as opened, once after a send that never arrived.
        colaOnTable(tableNo, true);
        if (QTest::currentTestFailed())
            return;
        buttonsInside("KOTs sent", 2);
        QVERIFY(backend.queue(json::parse(QByteArray(R"({"path":"/api/kot/create","drop":true})"))));
        toasts.clear();
        tapCreateKot();
        QTRY_VERIFY_WITH_TIMEOUT(told(QStringLiteral("kot_not_reached")), 20000);
        buttonsInside("KOT not reached", 2);
        QVERIFY(backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);
        toasts.clear();
        tapCreateKot();
        QTRY_VERIFY_WITH_TIMEOUT(told(QStringLiteral("kot_created")), 20000);
        closeBillingIfOpen();

        // The bill from the KOT view, its customer picked from the suggestions.
        openBoard();
        QVERIFY(tapTile(tile, QStringLiteral("kotPanel")));
        QVERIFY(drive.click(QStringLiteral("createBillButton")));
        QVERIFY(drive.waitFor(QStringLiteral("tableBillingHost")));
        QVERIFY(line(QStringLiteral("lineName_0")));
        buttonsInside("the bill", 4);
        if (!drive.waitFor(QStringLiteral("customerMobileField"), 2000))
            QVERIFY(drive.click(QStringLiteral("quick_customers")));
        QVERIFY(typeInto(QStringLiteral("customerMobileField"), QStringLiteral("912345678"), false));
        buttonsInside("the bill, its customer suggested", 4);
        QTest::qWait(1200); // the suggestions settle before the tap
        QQuickItem *rahul = drive.waitForText(QStringLiteral("Rahul Gupta"));
        QVERIFY(rahul);
        QVERIFY(drive.click(rahul));
        QTRY_VERIFY_WITH_TIMEOUT(textsOf(drive.find(QStringLiteral("customerNameField"))).contains(QStringLiteral("Rahul Gupta")), 5000);
        buttonsInside("the bill with a customer", 4);
        // CREATE whose reply is lost and whose look-up cannot be read: the bar says the order is in doubt.
        QVERIFY(backend.queue(json::parse(QByteArray(R"({"path":"/api/order/createOrder/new","drop":true,"commit":true})"))));
        QVERIFY(backend.queue(json::parse(QByteArray(R"({"path":"/api/order/getOrderDateWise","drop":true,"times":10})"))));
        QVERIFY(drive.click(QStringLiteral("orderButton_3")));
        QTRY_VERIFY_WITH_TIMEOUT(drive.find(QStringLiteral("orderInDoubtNotice")), 30000);
        buttonsInside("the bill in doubt", 4);
        QVERIFY(backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);
        // Looked up again: found, the bill ends as that order.
        QVERIFY(drive.click(QStringLiteral("orderButton_3")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("orderInDoubtNotice")), 30000);
        QVERIFY(drive.closeInvoice());
        closeBillingIfOpen();
    }

    // A table's tile is the same item through the board's reloads, a changed record drawn on it in place,
    // so a tap pressed before a reload (as after a KOT) and released after it still opens the table; the
    // merge bar keeps a selected table's chip while more are selected.
    void tileKeptAcrossReload()
    {
        const auto addTable = [&](qint64 no) {
            Json t{{"storeId", demo::kStoreId}, {"tableNo", no}, {"tableCharges", 0}, {"tableType", "NORMAL"},
                   {"tableChargesType", "FIXED"}, {"tableChargesTaxRate", "0"}, {"tableCapacity", 4},
                   {"tableName", nullptr}, {"tableCategoryId", "1"}};
            return run(BaseService().postData(t, "tables/create", true)).body()["data"]["id"].get<qint64>();
        };
        const qint64 id = addTable(61);
        addTable(62);
        const auto edit = [&](Json change) {
            change["storeId"] = demo::kStoreId;
            return run(BaseService().putData(change, QStringLiteral("tables/edit/%1").arg(id))).statusCode;
        };
        openBoard();
        QVERIFY(drive.click(QStringLiteral("tableRefresh")));
        QPointer<QQuickItem> tile = drive.waitFor(QStringLiteral("tableTile_62")) ? drive.find(QStringLiteral("tableTile_61")) : nullptr;
        QVERIFY(tile);

        // Each reload changes what the tile shows; the last one lands while the tile is held down.
        struct Step
        {
            int capacity;
            bool heldDown;
        };
        const Step steps[] = {{6, false}, {8, true}};
        for (const Step &step : steps) {
            const QPoint at = middleShown(tile);
            if (step.heldDown)
                QTest::mousePress(window, Qt::LeftButton, {}, at);
            QCOMPARE(edit({{"tableCapacity", step.capacity}}), 200);
            TableBoard::instance()->reload();
            QTRY_COMPARE_WITH_TIMEOUT(shownIn(QStringLiteral("61"), QStringLiteral("tileCapacity")), QString::number(step.capacity), 20000);
            QVERIFY2(tile && drive.find(QStringLiteral("tableTile_61")) == tile.data(), "the tile was rebuilt");
            if (step.heldDown) {
                QTest::mouseRelease(window, Qt::LeftButton, {}, at);
                QVERIFY2(drive.waitFor(QStringLiteral("tableBillingHost"), 10000), "the tap held through the reload was lost");
            }
        }
        closeBillingIfOpen();
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("tableBillingHost")), 10000);

        // Merge mode: the first table's chip stays the same item when a second table is selected.
        QVERIFY(drive.click(QStringLiteral("mergeButton")));
        QVERIFY(drive.waitFor(QStringLiteral("mergeSubmit")));
        QVERIFY(drive.click(tile));
        QPointer<QQuickItem> chip = drive.waitFor(QStringLiteral("mergeChip_61"));
        QVERIFY(chip);
        QVERIFY(drive.click(QStringLiteral("tableTile_62")));
        QVERIFY(drive.waitFor(QStringLiteral("mergeChip_62")));
        QVERIFY(chip && drive.find(QStringLiteral("mergeChip_61")) == chip.data());
        QVERIFY(drive.click(QStringLiteral("mergeCancel")));
        QTRY_VERIFY(!drive.find(QStringLiteral("mergeSubmit")));
    }

    void unavailableTableOnReload_data()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<bool>("shown");
        QTest::newRow("the board's refresh") << 0 << false;
        QTest::newRow("the reload of every table after a table write") << 1 << true;
        QTest::newRow("the board's reload of every table") << 2 << true;
    }
    // Table 8 is out of service: an ordinary reload leaves it off the board; a reload of every table (after a
    // table write, an unmerge or a temporary table) holds it, on the board too, until the next ordinary one.
    void unavailableTableOnReload()
    {
        QFETCH(int, route);
        QFETCH(bool, shown);
        openBoard();
        QVERIFY(drive.click(QStringLiteral("tableRefresh")));
        QVERIFY(drive.waitFor(QStringLiteral("tableTile_7")));
        TableService *service = TableService::instance();
        const auto loadBy = [&](int how) {
            QSignalSpy loaded(service, &TableService::tablesChanged);
            if (how == 0)
                TableBoard::instance()->reload();
            else if (how == 1)
                run(service->reloadAllTables());
            else
                TableBoard::instance()->reloadAll();
            QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0 && !service->isTablesLoading(), 20000);
        };
        const auto listed = [&] {
            bool found = false;
            for (const BulkTables &t : service->tableRecords())
                found = found || t.tableNo.value_or(0) == 8;
            return found;
        };
        loadBy(route);
        QVERIFY(drive.waitFor(QStringLiteral("tableTile_7")));
        QCOMPARE(listed(), shown);
        if (shown)
            QVERIFY(drive.waitFor(QStringLiteral("tableTile_8")));
        else
            QVERIFY(!drive.find(QStringLiteral("tableTile_8")));
        loadBy(0);
        QVERIFY(!listed());
        QTRY_VERIFY(!drive.find(QStringLiteral("tableTile_8")));
        QVERIFY(drive.find(QStringLiteral("tableTile_7")));
    }

    // A table's QR card on Store Table: the store's logo, name and address on the card's background;
    // Share writes the card under the table's file name and, when the system share fails, copies the
    // text and shows where the file is ("QR Code Ready"); a share that goes out says so; Download
    // writes into the Downloads folder and names the table.
    void tableQrCard()
    {
        const QString locale = LocalString::instance().locale();
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        const auto language = qScopeGuard([locale] { LocalString::instance().setLocale(locale); });
        leaveSalePage();
        QVERIFY(drive.tapMenuUntil(QStringLiteral("menuRow_Store Table"), QStringLiteral("tableOrderingSwitch")));
        QVERIFY(drive.click(QStringLiteral("tableQrShare")));
        QVERIFY(drive.waitFor(QStringLiteral("tableQrCardArea")));
        QQuickItem *background = drive.find(QStringLiteral("tableQrBackground"));
        QVERIFY(background);
        QTRY_COMPARE(background->property("status").toInt(), 1); // Image.Ready
        auto *store = Registry::instance().find<StoreController>();
        QVERIFY(store);
        const QVariantMap record = store->selectedStore();
        QVERIFY(!record.value("address").toString().isEmpty());
        QCOMPARE(drive.textOf(QStringLiteral("tableQrAddress")), record.value("address").toString());
        QCOMPARE(drive.textOf(QStringLiteral("tableQrStoreName")), store->selectedStoreName());
        QVERIFY(drive.find(QStringLiteral("tableQrLogo")));
        const QString table = drive.textOf(QStringLiteral("tableQrTitle"));
        QVERIFY(!table.isEmpty());

        QTemporaryDir profile;
        qputenv("USERPROFILE", profile.path().toUtf8());
        const auto previous = TableForms::shareFacility();
        QStringList shared;
        bool shareWorks = false;
        TableForms::shareFacility() = [&](const QString &path, const QString &text, const QString &subject) {
            shared << path + QLatin1Char('|') + text + QLatin1Char('|') + subject;
            return shareWorks;
        };
        QList<QUrl> opened;
        ExternalLauncher::setHandler([&](const QUrl &url) {
            opened << url;
            return true;
        });
        const auto restore = qScopeGuard([&] {
            TableForms::shareFacility() = previous;
            ExternalLauncher::setHandler(nullptr);
            qunsetenv("USERPROFILE");
        });
        QVERIFY(drive.click(QStringLiteral("qrShare")));
        QVERIFY(drive.waitFor(QStringLiteral("tableQrReadyDialog")));
        for (const char *line : {"QR Code Ready", "Text copied to clipboard!", "QR Code saved at:"})
            QVERIFY2(drive.waitForText(QString::fromUtf8(line)), line);
        QCOMPARE(drive.find(QStringLiteral("tableQrOpenLocation"))->property("label").toString(), QStringLiteral("Open File Location"));
        const QString path = drive.textOf(QStringLiteral("tableQrReadyPath"));
        QVERIFY2(path.endsWith(QStringLiteral("_") + table + QStringLiteral("_qr_code.png")), qPrintable(path));
        QVERIFY(QFileInfo(path).size() > 0);
        QCOMPARE(shared.size(), 1);
        QVERIFY2(shared[0].contains(QStringLiteral("?tableNo=")) && shared[0].contains(QStringLiteral("Scan QR Code for ")), qPrintable(shared[0]));
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("?tableNo=")));
        QVERIFY(drive.click(QStringLiteral("tableQrReadyOk")));
        QTRY_VERIFY(!drive.find(QStringLiteral("tableQrReadyDialog")));
        shareWorks = true;
        QVERIFY(drive.click(QStringLiteral("qrShare")));
        QTRY_VERIFY2(toasts.contains(QStringLiteral("QR Shared successfully")),
                     qPrintable(toasts.join(" | ") + QStringLiteral(" shares: %1").arg(shared.size())));
        QVERIFY(drive.click(QStringLiteral("qrDownload")));
        QTRY_VERIFY(toasts.contains(table + QStringLiteral(" QR Code saved to Downloads folder")));
        const QString downloaded = QDir(profile.path()).filePath(QStringLiteral("Downloads/") + QFileInfo(path).fileName());
        QVERIFY(QFileInfo(downloaded).size() > 0);
        QVERIFY(opened.contains(QUrl::fromLocalFile(downloaded))); // and opened
        drive.key(Qt::Key_Escape);
    }

    // The table screen's cards and category chips are rows kept by id: a reload that changes a table keeps
    // its card, and a new category keeps the chips already shown.
    void manageScreenKeepsItsCardsAcrossReloads()
    {
        Json t{{"storeId", demo::kStoreId}, {"tableNo", 71}, {"tableCharges", 0}, {"tableType", "NORMAL"},
               {"tableChargesType", "FIXED"}, {"tableChargesTaxRate", "0"}, {"tableCapacity", 4},
               {"tableName", nullptr}, {"tableCategoryId", "1"}};
        const qint64 id = run(BaseService().postData(t, "tables/create", true)).body()["data"]["id"].get<qint64>();
        leaveSalePage();
        QVERIFY(drive.tapMenuUntil(QStringLiteral("menuRow_Store Table"), QStringLiteral("tableOrderingSwitch")));
        QVERIFY(drive.click(QStringLiteral("tablesRefresh")));
        run(TableService::instance()->reloadAllTables());
        QPointer<QQuickItem> card = drive.waitFor(QStringLiteral("manageTable_71"));
        QVERIFY(card);
        const auto capacityShown = [&] {
            QQuickItem *c = drive.find(QStringLiteral("manageTable_71"));
            QQuickItem *text = c ? drive.findIn(c, QStringLiteral("manageTableCapacity")) : nullptr;
            return text ? text->property("text").toString() : QString();
        };
        QCOMPARE(run(BaseService().putData(Json{{"storeId", demo::kStoreId}, {"tableCapacity", 9}},
                                           QStringLiteral("tables/edit/%1").arg(id)))
                     .statusCode,
                 200);
        run(TableService::instance()->reloadAllTables());
        QTRY_COMPARE_WITH_TIMEOUT(capacityShown(), QStringLiteral("▭ 9"), 20000);
        QVERIFY2(card && drive.find(QStringLiteral("manageTable_71")) == card.data(), "the card was rebuilt");

        TableCategoryController *categories = TableRoutes::categories();
        run(categories->loadTableCategories());
        QVERIFY(!categories->tableCategories().isEmpty());
        const QString first = QStringLiteral("manageCategoryChip_") + categories->tableCategories().first().name;
        QPointer<QQuickItem> chip = drive.waitFor(first);
        QVERIFY(chip);
        categories->setNameController(QStringLiteral("Rooftop"));
        QVERIFY(run(categories->createTableCategory()));
        run(categories->loadTableCategories());
        QVERIFY(drive.waitFor(QStringLiteral("manageCategoryChip_Rooftop")));
        QVERIFY2(chip && drive.find(first) == chip.data(), "the chip was rebuilt");
        const auto added = std::find_if(categories->tableCategories().begin(), categories->tableCategories().end(),
                                        [](const TableCategory &c) { return c.name == QLatin1String("Rooftop"); });
        QVERIFY(added != categories->tableCategories().end() && added->id);
        QVERIFY(run(categories->deleteTableCategory(*added->id)));
        QCOMPARE(run(BaseService().deleteData(QStringLiteral("tables/delete/%1").arg(id), Json{{"storeId", demo::kStoreId}})).statusCode, 200);
        run(categories->loadTableCategories());
        run(TableService::instance()->reloadAllTables());
        QTRY_VERIFY(!drive.find(QStringLiteral("manageTable_71")));
    }

    // A failed step leaves a picture of the window beside the test's output.
    void cleanup()
    {
        if (QTest::currentTestFailed() && window)
            window->grabWindow().save(QDir::temp().filePath(QStringLiteral("tst_tableroad-%1.png").arg(QString::fromLatin1(QTest::currentTestFunction()))));
    }

    void cleanupTestCase() { engine.reset(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    TableRoadTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_tableroad.moc"
