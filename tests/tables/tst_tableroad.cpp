// A restaurant table through the window, as a cashier runs it: the owner signs in by typing, switches
// table ordering on in Store Table, opens Create Sale's table board, taps a free table, adds piece
// products by clicking their cards, sends the KOT, opens the running table's KOTs, makes the bill and
// settles it from the board. What the board shows after each step and what the stand-in holds are read
// back: the table waits for payment after its bill, its KOTs are billed once, a paid bill asks nothing
// more, settling frees it. Then the payment dialog of a bill with a previous due, the order screens'
// figures, and a KOT raise refused for its add-on's stock.

#include "../printing/LoopbackPrinter.h"
#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "db/repositories/LocalProductRepository.h"
#include "net/BaseService.h"

#include <QApplication>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task)); }

QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }

bool shown(QQuickItem *item)
{
    for (QQuickItem *i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() == 0)
            return false;
    return item != nullptr;
}

QQuickItem *visibleItem(QQuickItem *from, const QString &name)
{
    if (!from || !from->isVisible())
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *c : from->childItems())
        if (QQuickItem *hit = visibleItem(c, name))
            return hit;
    return nullptr;
}

// A visible item whose "text" is `wanted` (the whole text, or a part of it).
QQuickItem *itemWithText(QQuickItem *from, const QString &wanted, bool part = false, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    if (!from || !from->isVisible())
        return nullptr;
    const QVariant t = from->property("text");
    if (t.isValid() && (part ? t.toString().contains(wanted, cs) : t.toString().compare(wanted, cs) == 0))
        return from;
    for (QQuickItem *c : from->childItems())
        if (QQuickItem *hit = itemWithText(c, wanted, part, cs))
            return hit;
    return nullptr;
}

// Every visible text under an item, joined with "|".
QString textsOf(QQuickItem *from)
{
    if (!from || !from->isVisible())
        return {};
    QStringList out;
    const QVariant t = from->property("text");
    if (t.isValid() && t.typeId() == QMetaType::QString && !t.toString().isEmpty())
        out << t.toString();
    for (QQuickItem *c : from->childItems())
        if (const QString s = textsOf(c); !s.isEmpty())
            out << s;
    return out.join(QLatin1Char('|'));
}
} // namespace

class TableRoadTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    QStringList toasts;
    LoopbackPrinter billPrinter;

    QQuickItem *root() const { return window->contentItem(); }
    // Popups live in the overlay, which is a child of the content item's window.
    QQuickItem *top() const { return window->contentItem()->parentItem() ? window->contentItem()->parentItem() : root(); }
    QQuickItem *find(const QString &name) const { return visibleItem(top(), name); }
    // A check box ticked by clicks, as a cashier ticks it.
    bool tick(const QString &name)
    {
        QQuickItem *box = waitFor(name);
        for (int i = 0; box && i < 3 && !box->property("checked").toBool(); ++i) {
            click(box);
            QTest::qWait(300);
        }
        return box && box->property("checked").toBool();
    }
    QQuickItem *waitFor(const QString &name, int ms = 20000)
    {
        QQuickItem *item = nullptr;
        QTest::qWaitFor([&] { return (item = find(name)) != nullptr && shown(item); }, ms);
        return item;
    }
    QQuickItem *waitForText(const QString &wanted, bool part = false, int ms = 20000)
    {
        QQuickItem *item = nullptr;
        QTest::qWaitFor([&] { return (item = itemWithText(top(), wanted, part)) != nullptr; }, ms);
        return item;
    }
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
        QTest::qWait(150);
    }
    bool clickName(const QString &name)
    {
        QQuickItem *item = waitFor(name);
        if (!item)
            return false;
        click(item);
        return true;
    }
    // A tap on a table tile, until what it opens shows (the board may still be settling in).
    QQuickItem *tapTile(const QString &table, const QString &opens)
    {
        QQuickItem *hit = nullptr;
        for (int i = 0; i < 3 && !hit; ++i) {
            if (!clickName(QStringLiteral("tableTile_") + table))
                return nullptr;
            hit = waitFor(opens, 4000);
        }
        return hit;
    }
    bool typeInto(const QString &field, const QString &value, bool enter = true)
    {
        QQuickItem *item = waitFor(field);
        if (!item)
            return false;
        QTest::qWait(300);
        click(item);
        for (QChar c : value)
            QTest::keyClick(window, c.toLatin1());
        if (enter)
            QTest::keyClick(window, Qt::Key_Return);
        return true;
    }
    // The cart's lines, opened when the summary shows them folded.
    QQuickItem *line(const QString &name)
    {
        QQuickItem *hit = nullptr;
        QTest::qWaitFor([&] {
            if (QQuickItem *bar = find(QStringLiteral("collapsedItemsBar")); bar && shown(bar) && bar->height() > 0)
                click(bar);
            return (hit = find(name)) != nullptr;
        }, 15000);
        return hit;
    }
    size_t sentTo(const QString &prefix)
    {
        size_t n = 0;
        for (const Json &r : backend.requests())
            n += text(r["path"]).startsWith(QStringLiteral("/api/") + prefix);
        return n;
    }
    QString tileTexts(const QString &table) { return textsOf(find(QStringLiteral("tableTile_") + table)); }
    // The product card showing `name` on the billing page.
    QQuickItem *productCard(const QString &name)
    {
        QQuickItem *grid = waitFor(QStringLiteral("productGrid"));
        // Typed into the search, as a cashier finds a product among hundreds.
        if (QQuickItem *search = waitFor(QStringLiteral("cartSearchField"), 5000)) {
            click(search);
            QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
            for (QChar c : name.section(QLatin1Char(' '), 0, 1))
                QTest::keyClick(window, c.toLatin1());
            QTest::qWait(600);
        }
        QQuickItem *card = nullptr;
        QTest::qWaitFor([&] {
            QQuickItem *label = itemWithText(grid, name, false, Qt::CaseInsensitive); // the card title-cases it
            for (QQuickItem *i = label; i; i = i->parentItem())
                if (i->objectName().startsWith(QLatin1String("productCard_")))
                    return (card = i) != nullptr;
            return false;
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
    // The invoice shown after an order, closed by its close mark.
    bool closeInvoice()
    {
        QQuickItem *invoice = waitFor(QStringLiteral("saleInvoice"));
        if (!invoice)
            return false;
        for (QQuickItem *up = invoice; up; up = up->parentItem())
            if (QQuickItem *close = visibleItem(up, QStringLiteral("dialogClose"))) {
                click(close);
                return QTest::qWaitFor([&] { return !find(QStringLiteral("saleInvoice")); }, 5000);
            }
        return false;
    }
    void closeBillingIfOpen()
    {
        if (QQuickItem *back = find(QStringLiteral("billingBack")); back && shown(back))
            click(back);
    }
    // Back from Create Sale to the shell's pages.
    void leaveSalePage()
    {
        closeBillingIfOpen();
        QQuickItem *sale = find(QStringLiteral("salePage"));
        if (sale && shown(sale))
            click(visibleItem(sale, QStringLiteral("toolbarBack")));
        QTRY_VERIFY_WITH_TIMEOUT(!find(QStringLiteral("salePage")), 5000);
    }
    // The board, from wherever the window is.
    void openBoard()
    {
        closeBillingIfOpen();
        QVERIFY(clickName(QStringLiteral("createSaleButton")));
        QVERIFY(waitFor(QStringLiteral("cartTableScreen")));
        QTest::qWait(800);
    }

private slots:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) { toasts << t; });
        engine = kiravo::startApplication();
        QVERIFY(engine);
        window = kiravo::mainWindow(*engine);
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        // A counter's screen: the board, the products and the cart side by side.
        window->showNormal();
        window->resize(QSize(1366, 768));
        QTRY_COMPARE(window->size(), QSize(1366, 768));
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(demo::kOwnerMobile)));
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().currentRoute().contains(QStringLiteral("root"), Qt::CaseInsensitive), 30000);
        // The store's units arrive with the catalogue: after them a piece stays a piece.
        QTRY_VERIFY_WITH_TIMEOUT(DatabaseService::isDatabaseInitialized(), 30000);
        // The store's bill printer, as the server knows it.
        Json printer = Json::object();
        printer["storeId"] = demo::kStoreId;
        printer["name"] = "Bill";
        printer["address"] = json::ss(billPrinter.address());
        printer["type"] = "USB";
        printer["paperSize"] = "80mm";
        printer["assignedOperations"] = Json::array({"ORDER"});
        QCOMPARE(run(BaseService().postData(printer, "printer/addPrinter", true)).statusCode, 200);
        // Table ordering on, as the owner switches it in Store Table.
        QVERIFY(clickName(QStringLiteral("menuRow_Store Table")));
        QVERIFY(clickName(QStringLiteral("tableOrderingSwitch")));
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests().empty(), 10000);
    }

    // KOT → more → KOT → bill → settle, read on the board and in the stand-in.
    void tableRoad()
    {
        openBoard();
        QVERIFY(waitFor(QStringLiteral("tableTile_1")));
        QVERIFY(tileTexts(QStringLiteral("1")).contains(QStringLiteral("AVAILABLE")));
        QVERIFY(tapTile(QStringLiteral("1"), QStringLiteral("tableBillingHost")));
        // Two peanut packs and a cola, each a click on its card: a piece product adds one piece.
        QQuickItem *peanuts = productCard(QStringLiteral("Salted Peanuts 200 g"));
        QVERIFY(peanuts);
        click(peanuts);
        click(peanuts);
        QVERIFY2(!find(QStringLiteral("weightDialog")) && !find(QStringLiteral("unitDialog")), "a piece product opened a loose-item dialog");
        QVERIFY(line(QStringLiteral("lineQty_0")));
        QTRY_COMPARE_WITH_TIMEOUT(textsOf(find(QStringLiteral("lineQty_0"))), QStringLiteral("2"), 10000);
        QQuickItem *cola = productCard(QStringLiteral("Cola 750 ml"));
        QVERIFY(cola);
        click(cola);
        QVERIFY(line(QStringLiteral("lineName_1")));
        const size_t kotsBefore = backend.requests("kot/create").size();
        QVERIFY(clickName(QStringLiteral("orderButton_0"))); // CREATE KOT
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests("kot/create").size(), kotsBefore + 1, 20000);
        closeBillingIfOpen();

        // The board: occupied, its running total with tax and quantity (2 × 44.80 + 51.20).
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(QStringLiteral("1")).contains(QStringLiteral("OCCUPIED")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(QStringLiteral("1")).contains(QStringLiteral("140.80")), 10000);

        // More: the running table gets a second KOT from its KOT view.
        QVERIFY(tapTile(QStringLiteral("1"), QStringLiteral("kotPanel")));
        QVERIFY(clickName(QStringLiteral("createKotButton")));
        QVERIFY(waitFor(QStringLiteral("tableBillingHost")));
        click(productCard(QStringLiteral("Salted Peanuts 200 g")));
        QVERIFY(line(QStringLiteral("lineName_0")));
        QVERIFY(clickName(QStringLiteral("orderButton_0")));
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests("kot/create").size(), kotsBefore + 2, 20000);
        closeBillingIfOpen();
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(QStringLiteral("1")).contains(QStringLiteral("185.60")), 20000);

        // The bill from the KOT view, rounded, for a customer who owes ₹250 from before, paid in full.
        QVERIFY(tapTile(QStringLiteral("1"), QStringLiteral("kotPanel")));
        QCOMPARE(textsOf(find(QStringLiteral("kotTotal"))), QStringLiteral("₹ 185.60"));
        QVERIFY(clickName(QStringLiteral("createBillButton")));
        QVERIFY(waitFor(QStringLiteral("tableBillingHost")));
        QVERIFY(line(QStringLiteral("lineName_1")));
        QVERIFY(!find(QStringLiteral("lineName_2"))); // peanuts × 3 and cola: each KOT line once
        QVERIFY(tick(QStringLiteral("roundOffBox")));
        if (!waitFor(QStringLiteral("customerMobileField"), 2000))
            QVERIFY(clickName(QStringLiteral("quick_customers")));
        // Part of the number, then the customer picked from the suggestions.
        QVERIFY(typeInto(QStringLiteral("customerMobileField"), QStringLiteral("912345678"), false));
        QVERIFY(waitForText(QStringLiteral("Rahul Gupta")));
        QTest::qWait(1200); // the suggestions settle before the tap
        QQuickItem *rahul = waitForText(QStringLiteral("Rahul Gupta"));
        QVERIFY(rahul);
        click(rahul);
        QTRY_VERIFY_WITH_TIMEOUT(textsOf(find(QStringLiteral("customerNameField"))).contains(QStringLiteral("Rahul Gupta")), 5000);
        // 185.60 of food, the store's ₹8 charge with its 18% tax: 195.04, rounded to 195, and the due of 250.
        QTRY_VERIFY_WITH_TIMEOUT(textsOf(find(QStringLiteral("grandTotalChip"))).contains(QStringLiteral("445")), 10000);
        const size_t ordersBefore = backend.requests("order/createOrder/new").size();
        QVERIFY(clickName(QStringLiteral("orderButton_3"))); // CREATE
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests("order/createOrder/new").size(), ordersBefore + 1, 20000);
        const Json bill = backend.requests("order/createOrder/new").back()["body"];
        QCOMPARE(bill["grandTotal"].get<double>(), 195.0);     // the bill, rounded
        QCOMPARE(bill["previousDue"].get<double>(), 250.0);    // the due beside it
        QCOMPARE(bill["amountCollected"].get<double>(), 445.0);
        QTest::qWait(1500);
        // The invoice view over the board, closed by its close mark; then the cashier is back at the board.
        QVERIFY(closeInvoice());
        for (int i = 0; i < 3 && !find(QStringLiteral("cartTableScreen")); ++i) {
            QTest::keyClick(window, Qt::Key_Escape);
            QTest::qWait(300);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!find(QStringLiteral("saleInvoice")), 5000);
        closeBillingIfOpen();
        if (!find(QStringLiteral("tableTile_1")))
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
        // A tap opens the payment completion: bill and due paid, nothing to collect, no Udhaar or Discount.
        QVERIFY(tapTile(QStringLiteral("1"), QStringLiteral("pendingPaymentDialog")));
        QVERIFY(!find(QStringLiteral("paymentHint")));
        QVERIFY(!find(QStringLiteral("shortfall_Udhaar")));
        QVERIFY(clickName(QStringLiteral("printBillCheck")));
        QVERIFY(clickName(QStringLiteral("markAsPaidButton")));
        QQuickItem *yes = waitFor(QStringLiteral("confirmYes"));
        QVERIFY(yes);
        click(yes);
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

    // A bill made on table 3 with nothing collected yet, settled at the board with its bill printed: the
    // paper shows what was paid and no due.
    void settledBillPrintsNoDue()
    {
        Json body = Json::object();
        body["storeId"] = demo::kStoreId;
        body["customerType"] = "DINE_IN";
        body["customerName"] = "Ravi Kumar";
        body["customerPhone"] = "9876500022";
        body["tableId"] = 3;
        body["tableNo"] = 3;
        body["paymentMethod"] = "CASH";
        body["paymentStatus"] = "PENDING";
        body["status"] = "COMPLETED";
        body["amountCollected"] = 0;
        body["previousDue"] = 0;
        body["grandTotal"] = 300;
        body["roundedGrandTotal"] = 300;
        body["roundOff"] = 0;
        body["itemTotal"] = 300;
        body["items"] = Json::array({Json{{"name", "Thali"}, {"productId", 2}, {"quantity", 1}, {"price", 300}}});
        QCOMPARE(run(BaseService().postData(body, "order/createOrder/new", true)).statusCode, 200);
        openBoard();
        QVERIFY(clickName(QStringLiteral("tableRefresh")));
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(QStringLiteral("Window")).contains(QStringLiteral("PENDING")), 20000);
        QVERIFY(tapTile(QStringLiteral("Window"), QStringLiteral("pendingPaymentDialog")));
        QVERIFY(waitFor(QStringLiteral("paymentHint")));
        QCOMPARE(textsOf(find(QStringLiteral("paymentHintAmount"))), QStringLiteral("₹ 300.00"));
        QQuickItem *amount = visibleItem(find(QStringLiteral("pendingPaymentDialog")), QStringLiteral("amountCollectedField"));
        QVERIFY(amount);
        click(amount);
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        for (QChar c : QStringLiteral("300"))
            QTest::keyClick(window, c.toLatin1());
        QTRY_VERIFY_WITH_TIMEOUT(!find(QStringLiteral("paymentHint")), 5000);
        QQuickItem *print = find(QStringLiteral("printBillCheck"));
        QVERIFY(print);
        if (!print->property("checked").toBool())
            click(print);
        billPrinter.jobs.clear();
        QVERIFY(clickName(QStringLiteral("markAsPaidButton")));
        QQuickItem *yes = waitFor(QStringLiteral("confirmYes"));
        QVERIFY(yes);
        click(yes);
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(QStringLiteral("Window")).contains(QStringLiteral("AVAILABLE")), 20000);
        QVERIFY(QTest::qWaitFor([&] { return !billPrinter.jobs.isEmpty(); }, 20000));
        const QByteArray paper = billPrinter.jobs.join();
        QVERIFY2(!paper.contains("Due Amount"), paper.constData());
        QVERIFY(paper.contains("Amount Paid"));
    }

    // A KOT line raised on the KOT panel takes its add-on's stock too: Gift Wrap keeps 10, the line
    // uses 4 a piece, so a third piece is refused and nothing is sent.
    void kotRaiseChecksAddOnStock()
    {
        Json item = Json::object();
        item["name"] = "Salted Peanuts 200 g";
        item["quantity"] = "2";
        item["productId"] = "2";
        item["variantId"] = nullptr;
        item["price"] = "44.8";
        item["pricePerUnit"] = 40;
        item["totalAmount"] = "89.6";
        item["unit"] = 1;
        item["unitName"] = "PCS";
        item["remark"] = "";
        item["addOns"] = Json::array({Json{{"id", 2}, {"name", "Gift Wrap"}, {"price", 20}, {"selectedQuantity", 4},
                                           {"wantToManageStock", true}, {"currentStockCount", 10}}});
        Json kot = Json::object();
        kot["storeId"] = demo::kStoreId;
        kot["tableNo"] = 2;
        kot["tableName"] = "2";
        kot["createdByName"] = "Asha";
        kot["kotItems"] = Json::array({item});
        QCOMPARE(run(BaseService().postData(kot, "kot/create", true)).statusCode, 200);
        openBoard();
        QVERIFY(clickName(QStringLiteral("tableRefresh")));
        QTRY_VERIFY_WITH_TIMEOUT(tileTexts(QStringLiteral("2")).contains(QStringLiteral("OCCUPIED")), 20000);
        QVERIFY(tapTile(QStringLiteral("2"), QStringLiteral("kotPanel")));
        const size_t updates = sentTo(QStringLiteral("kot/update"));
        toasts.clear();
        QVERIFY(clickName(QStringLiteral("stepPlus")));
        QTRY_VERIFY_WITH_TIMEOUT(toasts.join(QLatin1Char('\n')).contains(QStringLiteral("Gift Wrap")), 10000);
        QVERIFY(toasts.join(QLatin1Char('\n')).contains(QStringLiteral("stock not available")));
        QTest::qWait(500);
        QCOMPARE(sentTo(QStringLiteral("kot/update")), updates);
        QTRY_COMPARE_WITH_TIMEOUT(textsOf(find(QStringLiteral("stepQuantity"))), QStringLiteral("2"), 5000);
        QTest::keyClick(window, Qt::Key_Escape);
    }

    // A counter sale of ₹44.80 rounded to ₹45: the order list and the details go by the ₹45 the bill
    // shows. Assign Table offers free tables only; a merged bill shows its tables.
    void orderScreensShowThePayableFigure()
    {
        // A merged bill of tables 4, 5 and 6 made on table 4.
        Json merged = Json::object();
        merged["storeId"] = demo::kStoreId;
        merged["customerType"] = "PICKUP";
        merged["tableNo"] = 4;
        merged["grandTotal"] = 120;
        merged["amountCollected"] = 120;
        merged["mergedTableContext"] = Json{{"mainTableId", 4}, {"mergedTableIds", Json::array({4, 5, 6})}};
        merged["items"] = Json::array({Json{{"name", "Thali"}, {"productId", 2}, {"quantity", 1}, {"price", 120}}});
        const Json mergedOrder = run(BaseService().postData(merged, "order/createOrder/new", true)).body()["data"];

        openBoard();
        QVERIFY(clickName(QStringLiteral("pickUpTile")));
        QVERIFY(waitFor(QStringLiteral("tableBillingHost")));
        click(productCard(QStringLiteral("Salted Peanuts 200 g")));
        QVERIFY(line(QStringLiteral("lineName_0")));
        QVERIFY(tick(QStringLiteral("roundOffBox")));
        QTRY_VERIFY_WITH_TIMEOUT(textsOf(find(QStringLiteral("grandTotalChip"))).contains(QStringLiteral("45.00")), 10000);
        // Not paid yet.
        if (QQuickItem *paid = waitFor(QStringLiteral("paidBox")); paid && paid->property("checked").toBool())
            click(paid);
        const size_t before = backend.requests("order/createOrder/new").size();
        QVERIFY(clickName(QStringLiteral("orderButton_3")));
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests("order/createOrder/new").size(), before + 1, 20000);
        QTest::qWait(1500);
        QVERIFY(closeInvoice());
        for (int i = 0; i < 3 && find(QStringLiteral("tableBillingHost")); ++i) {
            QTest::keyClick(window, Qt::Key_Escape);
            QTest::qWait(300);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!find(QStringLiteral("saleInvoice")), 5000);
        closeBillingIfOpen();
        Json last;
        const Json state = backend.state(); // kept: the loop reads into it
        for (const Json &o : state["orders"])
            last = o;
        const QString billNo = text(last["billNo"]);
        leaveSalePage();
        QVERIFY(clickName(QStringLiteral("menuRow_Orders")));
        QQuickItem *bill = waitForText(billNo);
        QVERIFY2(bill, qPrintable(billNo));
        QQuickItem *row = bill;
        while (row && row->objectName() != QLatin1String("orderRow") && row->objectName() != QLatin1String("orderItemCard"))
            row = row->parentItem();
        QVERIFY(row);
        QVERIFY2(textsOf(row).contains(QStringLiteral("₹ 45.00")), qPrintable(textsOf(row)));
        click(row);
        QQuickItem *total = waitFor(QStringLiteral("orderGrandTotal"));
        QVERIFY(total);
        QCOMPARE(textsOf(total), QStringLiteral("₹45.00"));

        // Assign Table: the shared picker, free tables only.
        if (QQuickItem *assign = waitFor(QStringLiteral("assignTableButton"), 5000)) {
            click(assign);
            QQuickItem *picker = waitFor(QStringLiteral("tablePicker"));
            QVERIFY(picker);
            QVERIFY(itemWithText(picker, QStringLiteral("(Only Available tables are Listed)"), true));
            QVERIFY(visibleItem(picker, QStringLiteral("pickTable_1")));
            QVERIFY(!visibleItem(picker, QStringLiteral("pickTable_4"))); // its bill waits for payment
            QVERIFY(!visibleItem(picker, QStringLiteral("pickTable_7"))); // reserved
            QTest::keyClick(window, Qt::Key_Escape);
            QTest::qWait(300);
        } else {
            QFAIL("no Assign Table on a fresh pick-up order");
        }

        // The merged bill's details name the other tables.
        QTest::keyClick(window, Qt::Key_Escape);
        QTest::qWait(500);
        QQuickItem *mergedBill = waitForText(text(mergedOrder["billNo"]));
        QVERIFY(mergedBill);
        click(mergedBill);
        QQuickItem *block = waitFor(QStringLiteral("mergedTablesBlock"));
        QVERIFY(block);
        QVERIFY(textsOf(block).contains(QStringLiteral("Merged Tables:")));
        QVERIFY(textsOf(block).contains(QStringLiteral("Merged Bill")));
        QCOMPARE(textsOf(visibleItem(block, QStringLiteral("mergedTableNames"))), QStringLiteral("5, 6"));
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
