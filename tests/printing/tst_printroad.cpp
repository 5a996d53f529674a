// The printing road of a shop, through the production wiring: the owner signs in by typing, adds a LAN
// printer (a loopback printer) by address and port on the printer screen, and bills a sale with a
// weighed line, an extra charge and round-off; the bill the printer receives carries, row by row, what
// the checkout showed. The same sale with regional-language printing arrives as one image although the
// server marks the printer as not connected. With the kitchen printer dead, a live print event's bill
// comes out at once. A toast raised while a dialog is open is drawn above it.

#include "LoopbackPrinter.h"
#include "Await.h"
#include "OrderBodies.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "cart/CartController.h"
#include "cart/OrderBodies.h"
#include "cart/OrderSubmission.h"
#include "checkout/CustomerForm.h"
#include "orders/Kot.h"
#include "checkout/CheckoutPanel.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "catalog/LocalProductRepository.h"
#include "catalog/CatalogWrites.h"
#include "i18n/LocalString.h"
#include "invoices/InvoiceController.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"
#include "printing/PaperSizePrintController.h"
#include "printing/PrinterController.h"
#include "printing/PrinterManagerController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task)); }

// The printed text of a receipt: one entry per printed line, its cells (text between column moves).
QList<QStringList> printedRows(const QByteArray &b)
{
    QList<QStringList> rows;
    QStringList cells;
    QByteArray cell;
    auto endCell = [&] {
        const QString t = QString::fromLatin1(cell).trimmed();
        if (!t.isEmpty())
            cells << t;
        cell.clear();
    };
    for (qsizetype i = 0; i < b.size();) {
        const uchar c = uchar(b[i]);
        const uchar k = i + 1 < b.size() ? uchar(b[i + 1]) : 0;
        if (c == 0x1b) {
            if (k == '$')
                endCell();
            i += k == '@' ? 2 : k == '$' || k == 'B' ? 4 : 3;
        } else if (c == 0x1d) {
            if (k == 'v' && i + 8 <= b.size())
                i += 8 + qsizetype(uchar(b[i + 4]) | uchar(b[i + 5]) << 8) * (uchar(b[i + 6]) | uchar(b[i + 7]) << 8);
            else if (k == '(' && i + 5 <= b.size())
                i += 5 + (uchar(b[i + 3]) | uchar(b[i + 4]) << 8);
            else
                i += 3;
        } else if (c == '\n') {
            endCell();
            if (!cells.isEmpty())
                rows << cells;
            cells.clear();
            ++i;
        } else {
            cell += char(c);
            ++i;
        }
    }
    return rows;
}

// The first printed row whose first cell starts with `label`.
QStringList rowOf(const QList<QStringList> &rows, const QString &label)
{
    for (const QStringList &r : rows)
        if (!r.isEmpty() && r.first().startsWith(label))
            return r;
    return {};
}

// An amount as the checkout shows it ("₹1,234.50", "-₹0.50", "+₹0.30") as the bill prints it.
QString printedForm(QString shown)
{
    shown.remove(QChar(0x20B9)).remove(QLatin1Char(',')).remove(QLatin1Char('+')).remove(QLatin1Char(' '));
    return shown;
}

// A network printer that never answers: its listen queue is full, so every connect waits for its time-out.
class DeadPrinter
{
public:
    DeadPrinter()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_listener, 0);
        socklen_t n = sizeof a;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&a), &n);
        port = ntohs(a.sin_port);
        for (int i = 0; i < 3; ++i) {
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            ::fcntl(s, F_SETFL, O_NONBLOCK);
            ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
            m_fillers << s;
        }
    }
    ~DeadPrinter()
    {
        for (int s : m_fillers)
            ::close(s);
        ::close(m_listener);
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port); }
    quint16 port = 0;

private:
    int m_listener = -1;
    QList<int> m_fillers;
};
} // namespace

class PrintRoadTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    LoopbackPrinter desk;
    CartController *cart = nullptr;
    PrinterManagerController *manager = nullptr;
    PaperSizePrintController *dispatcher = nullptr;

    WindowDriver drive;

    // A field emptied first, then typed into.
    bool typeInto(const QString &field, const QString &value, bool enter = true)
    {
        return drive.typeInto(field, value, {.enter = enter, .clearFirst = true});
    }
    QList<Product> localProducts()
    {
        if (!DatabaseService::isDatabaseInitialized())
            return {};
        return run(catalog::localProductRepository().getAllProducts(QString::fromLatin1(demo::kStoreId)));
    }
    Product product(qint64 id)
    {
        for (const Product &p : localProducts())
            if (p.id == id)
                return p;
        return {};
    }

    // Rings up the sale: 1.25 kg of rice as the weight dialog writes it, three colas, the first offered
    // charge, round-off on; returns the checkout's rows as shown.
    QVariantList ringUp(CheckoutPanel &panel)
    {
        run(cart->sale()->clearCart());
        panel.setOrderMode(true); // the charges and discount show in the order mode
        Product rice = product(4);
        CartUpdateOptions weighed;
        weighed.price = 137.5; // the amount of the whole weighed piece
        weighed.mrp = rice.mrp;
        run(cart->sale()->updateQuantity(rice, std::nullopt, 1, QString(), 1.25, QStringLiteral("KG"), weighed));
        run(cart->sale()->addItem(product(5), std::nullopt, 3, {}));
        panel.openChargeDialog();
        if (!QTest::qWaitFor([&] { return !panel.chargeCards().isEmpty(); }, 10000))
            return {};
        panel.toggleChargeSelection(panel.chargeCards().first().toMap()["id"].toString());
        panel.addSelectedCharges();
        panel.selectPaymentMethod(QStringLiteral("CASH"));
        panel.setRoundOff(true);
        run(cart->sale()->calculateGrandTotal());
        return panel.summaryRows();
    }
    // PRINT BILL, answering any question the checkout asks with yes; true once the order is made.
    // CREATE by one of the order buttons: 0 PRINT BILL, 1 PRINT BOTH, 2 PRINT KOT, 3 CREATE.
    bool createAndPrint(CheckoutPanel &panel, int button = 0)
    {
        panel.tapOrderButton(button);
        const bool made = QTest::qWaitFor([&] {
            if (!panel.questionKind().isEmpty())
                panel.answerQuestion(true);
            if (!cart->submission()->confirmationQuestion().isEmpty())
                cart->submission()->answerConfirmation(true);
            return cart->sale()->cartItems().isEmpty();
        }, 30000);
        if (!made)
            return false;
        // The order's invoice opens over every screen; its close button closes it.
        if (!QTest::qWaitFor([&] { return cart->submission()->invoiceOpen(); }, 3000))
            return true;
        if (!drive.closeInvoice())
            return false;
        return QTest::qWaitFor([&] { return !cart->submission()->invoiceOpen(); }, 10000);
    }
    // A sale of `products` (one piece each) made on the counter by CREATE, no print, its invoice left open
    // over the counter; the order's id, 0 when it was not made.
    qint64 saleWithItsInvoice(WindowDriver &top, const QList<qint64> &products, const QString &mobile)
    {
        run(cart->sale()->clearCart());
        Navigator::instance().offAllNamed(QStringLiteral("/splashScreen"));
        if (!QTest::qWaitFor([] { return Navigator::instance().currentRoute().contains(QStringLiteral("root"), Qt::CaseInsensitive); }, 30000))
            return 0;
        if (!top.click(QStringLiteral("createSaleButton")) || !top.waitFor(QStringLiteral("cartScreen")))
            return 0;
        for (qint64 id : products)
            if (!run(cart->sale()->addItem(product(id), std::nullopt, 1, {})))
                return 0;
        if (!QTest::qWaitFor([&] { return cart->sale()->cartItems().size() == products.size(); }, 10000))
            return 0;
        cart->customerForm()->setName(QStringLiteral("Invoice Action"));
        cart->customerForm()->setMobile(mobile);
        if (!top.click(QStringLiteral("payment_CASH")))
            return 0;
        const size_t creates = backend.requests(QStringLiteral("order/createOrder/new")).size();
        QQuickItem *create = top.waitFor(QStringLiteral("orderButton_3"));
        if (!create || !QTest::qWaitFor([&] { return create->isEnabled(); }, 20000) || !top.click(create))
            return 0;
        if (!QTest::qWaitFor([&] { return backend.requests(QStringLiteral("order/createOrder/new")).size() == creates + 1; }, 30000))
            return 0;
        if (!top.waitFor(QStringLiteral("saleInvoice"), 30000))
            return 0;
        QTest::qWait(400); // the dialog's opening transition
        return backend.state()["orders"].back()["id"].get<qint64>();
    }
    // The invoice's own action (`editControl`, `printButton`), once it shows.
    QQuickItem *invoiceAction(WindowDriver &top, const QString &name)
    {
        QQuickItem *invoice = top.waitFor(QStringLiteral("saleInvoice"));
        QQuickItem *action = nullptr;
        QTest::qWaitFor([&] { return invoice && (action = visibleItem(invoice, name)) != nullptr; }, 10000);
        return action;
    }
    // Every invoice left open is closed.
    void closeInvoices(WindowDriver &top)
    {
        for (int i = 0; i < 3 && top.find(QStringLiteral("saleInvoice")); ++i)
            top.closeInvoice();
    }

    // The found device's card that shows `address` (the scan may list other printers on the machine beside it).
    QQuickItem *foundCardOf(const QString &address)
    {
        QQuickItem *list = drive.find(QStringLiteral("foundDeviceList"));
        if (!list)
            return nullptr;
        QQuickItem *card = nullptr;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            for (QQuickItem *child : item->childItems()) {
                if (child->objectName() == QLatin1String("foundAddress") && child->property("text").toString() == address) {
                    for (QQuickItem *up = child->parentItem(); up && up != list; up = up->parentItem())
                        if (up->property("record").isValid())
                            card = up;
                }
                if (!card)
                    walk(child);
            }
        };
        walk(list);
        return card;
    }

    static QString shown(const QVariantList &rows, const QString &label)
    {
        for (const QVariant &r : rows)
            if (r.toMap()["label"].toString().startsWith(label))
                return printedForm(r.toMap()["value"].toString());
        return {};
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
        drive.setWindow(window);
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(demo::kOwnerMobile)));
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().currentRoute().contains(QStringLiteral("root"), Qt::CaseInsensitive), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(QStringLiteral("auth/updateUserPrivateData")).empty(), 30000);
        QTest::qWait(200);
        Navigator::instance().offAllNamed(QStringLiteral("/splashScreen"));
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().currentRoute().contains(QStringLiteral("root"), Qt::CaseInsensitive), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(DatabaseService::isDatabaseInitialized(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(localProducts().size() >= 6, 60000);
        cart = Registry::instance().tryFind<CartController>();
        manager = Registry::instance().tryFind<PrinterManagerController>();
        dispatcher = Registry::instance().tryFind<PaperSizePrintController>();
        QVERIFY(cart && manager && dispatcher);
    }

    void ownerAddsALanPrinter()
    {
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/printer_settings")));
        // The page goes also when a check fails: the next cases start on the counter.
        const auto leave = qScopeGuard([] { Navigator::instance().pop(); });
        QQuickItem *tabs = drive.waitFor(QStringLiteral("printerTabs"));
        QVERIFY(tabs);
        // The page's title bar.
        QQuickItem *bar = drive.waitFor(QStringLiteral("printerTitleBar"));
        QVERIFY(bar);
        QVERIFY(drive.findIn(bar, QStringLiteral("toolbarTitleText")));
        QCOMPARE(drive.findIn(bar, QStringLiteral("toolbarTitleText"))->property("text").toString(), QStringLiteral("Printer Settings"));
        QVERIFY(QTest::qWaitFor([&] {
            drive.click(QStringLiteral("scanTab"));
            return tabs->property("currentIndex").toInt() == 1;
        }, 10000));
        QQuickItem *tab = drive.waitFor(QStringLiteral("scanTab"));
        QCOMPARE(tab->property("text").toString(), QStringLiteral("Scan && Discover")); // shown as "Scan & Discover"
        QVERIFY(typeInto(QStringLiteral("networkAddressField"), QStringLiteral("127.0.0.1"), false));
        QVERIFY(typeInto(QStringLiteral("networkPortField"), QString::number(desk.server.serverPort()), false));
        QVERIFY(drive.click(QStringLiteral("addNetworkPrinterButton")));
        QVERIFY(drive.waitFor(QStringLiteral("nickNameField"))); // the add-printer dialog
        QTest::qWait(400); // the dialog's opening transition
        // The bill printer: ORDER only, 80 mm.
        for (const QString &op : manager->operationNames()) {
            const bool want = op == QLatin1String("ORDER");
            QVERIFY(QTest::qWaitFor([&] {
                QQuickItem *box = drive.waitFor(QStringLiteral("op_") + op, 2000);
                if (box && box->property("checked").toBool() != want)
                    drive.click(QStringLiteral("op_") + op);
                return box && box->property("checked").toBool() == want;
            }, 5000));
        }
        QVERIFY(drive.click(QStringLiteral("paper80")));
        QVERIFY(typeInto(QStringLiteral("nickNameField"), QStringLiteral("Counter Bill"), false));
        // A toast raised while the dialog is open is drawn above it.
        ToastBus::show(QStringLiteral("Checking the printer"));
        QQuickItem *bubble = drive.waitFor(QStringLiteral("toastBubble"), 3000);
        QVERIFY(bubble);
        QTest::qWait(300);
        const QImage shot = window->grabWindow();
        const QPointF c = bubble->mapToScene({bubble->width() / 2, 4});
        const QColor at = shot.pixelColor(int(c.x() * shot.width() / window->width()), int(c.y() * shot.height() / window->height()));
        QVERIFY2(qAbs(at.red() - 0x21) < 12 && qAbs(at.blue() - 0x29) < 12, qPrintable(at.name()));
        QVERIFY(drive.click(QStringLiteral("saveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(manager->savedPrinterList().size() == 1, 10000);
        const PrinterModel saved = manager->savedPrinterList()[0];
        QCOMPARE(saved.address.value_or(QString()), desk.address());
        QCOMPARE(saved.assignedOperations.value_or(QStringList{}), QStringList{"ORDER"});
        const Json onServer = backend.state()["printers"];
        QCOMPARE(onServer.size(), size_t(1));
        QCOMPARE(json::qs(onServer[0]["address"].get<std::string>()), desk.address());
        // Saved as a network printer with its port, not as a USB one without.
        QCOMPARE(onServer[0]["type"], Json("NETWORK"));
        QCOMPARE(onServer[0]["port"], Json(std::to_string(desk.server.serverPort())));
        // The found printer now goes by the name it was saved under, marked saved: its own card, found by its
        // address, whatever other printers the scan lists.
        QQuickItem *card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = foundCardOf(desk.address())) != nullptr, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(visibleItem(card, QStringLiteral("savedBadge")), 10000);
        QQuickItem *found = drive.findIn(card, QStringLiteral("foundName"));
        QVERIFY(found);
        QTRY_COMPARE(found->property("text").toString(), QStringLiteral("Counter Bill"));
    }

    void billMatchesTheCheckout()
    {
        QVERIFY(!manager->savedPrinterList().isEmpty());
        Registry::instance().tryFind<InvoiceController>()->setPrintInRegionalLanguage(false);
        Registry::instance().tryFind<PrinterController>()->setSelectedPageSize(1);
        desk.jobs.clear();
        CheckoutPanel panel;
        panel.start();
        const QVariantList rows = ringUp(panel);
        QVERIFY(!rows.isEmpty());
        const QVariantList lines = panel.lines();
        const QVariantList charges = panel.appliedCharges();
        QCOMPARE(lines.size(), 2);
        QVERIFY(createAndPrint(panel));
        QVERIFY(QTest::qWaitFor([&] { return desk.jobs.size() == 1; }, 20000));
        const QList<QStringList> printed = printedRows(desk.jobs[0]);
        // Each line: its name once, the quantity shown, the shown price, and quantity × price.
        const QStringList rice = rowOf(printed, QStringLiteral("Basmati Rice"));
        QVERIFY2(rice.size() >= 4, qPrintable(rice.join(" | ")));
        QCOMPARE(rice[0].count(QStringLiteral("kg"), Qt::CaseInsensitive), 1); // the measure once
        QCOMPARE(rice[1], QStringLiteral("1.25"));
        QCOMPARE(rice[2], QStringLiteral("110.00"));
        QCOMPARE(rice[3], QStringLiteral("137.50"));
        bool looseShown = false;
        for (const QVariant &l : lines)
            looseShown |= l.toMap()["quantityText"].toString() == QStringLiteral("1.25 KG");
        QVERIFY(looseShown);
        const QStringList cola = rowOf(printed, QStringLiteral("Cola 750 ml"));
        QVERIFY2(cola.size() >= 4, qPrintable(cola.join(" | ")));
        QCOMPARE(cola[1], QStringLiteral("3"));
        QCOMPARE(cola[3], QStringLiteral("120.00"));
        // The totals, as the checkout showed them.
        QCOMPARE(rowOf(printed, QStringLiteral("Item Total:")).value(1), shown(rows, QStringLiteral("Item Total")));
        QCOMPARE(rowOf(printed, QStringLiteral("Other Charges:")).value(1), shown(rows, QStringLiteral("Other Charges")));
        QVERIFY(!charges.isEmpty());
        for (const QVariant &c : charges) {
            const QString name = c.toMap()["name"].toString();
            QCOMPARE(rowOf(printed, name).value(1), c.toMap()["amountText"].toString());
        }
        QCOMPARE(rowOf(printed, QStringLiteral("Total Tax:")).value(1), shown(rows, QStringLiteral("Total Tax")));
        QVERIFY(shown(rows, QStringLiteral("Total Tax")) != QStringLiteral("0.00"));
        // The checkout shows no taxable split, and its charge is taxed: no "Non-Taxable" row on paper.
        QVERIFY(rowOf(printed, QStringLiteral("Non-Taxable:")).isEmpty());
        const QString roundOff = shown(rows, QStringLiteral("Round off"));
        QVERIFY(!roundOff.isEmpty());
        if (roundOff != QStringLiteral("0.00"))
            QCOMPARE(rowOf(printed, QStringLiteral("Round Off:")).value(1), roundOff);
        QCOMPARE(rowOf(printed, QStringLiteral("GRAND TOTAL:")).value(1), shown(rows, QStringLiteral("Grand Total")));
        // The store never saved its QR switch, and the Invoice Settings show it on: the first session's
        // bill carries the QR (a native QR code under its caption) without a SUBMIT there first.
        QVERIFY(backend.requests(QStringLiteral("storeSetting/update")).empty());
        QVERIFY(Registry::instance().tryFind<InvoiceController>()->showInvoiceQr());
        QVERIFY(!rowOf(printed, QStringLiteral("Scan QR for more details")).isEmpty());
        QVERIFY(desk.jobs[0].contains(QByteArray("\x1d(k", 3)));
    }

    // An edited bill prints: a sale made in the window, ✎ EDIT on its invoice, a line added, PRINT BILL.
    // The printer receives the edited bill as text (both lines, its bill number, a cut), the invoice
    // shows that bill, and nothing of the start road (splash, sign-in, a second home) mounts inside it.
    void editedBillPrints()
    {
        QVERIFY(!manager->savedPrinterList().isEmpty());
        Registry::instance().tryFind<InvoiceController>()->setPrintInRegionalLanguage(false);
        Registry::instance().tryFind<PrinterController>()->setSelectedPageSize(1);
        WindowDriver top({.wholeScene = true, .lastFirst = true, .sizedOnly = true});
        top.setWindow(window);
        run(cart->sale()->clearCart());
        Navigator::instance().offAllNamed(QStringLiteral("/splashScreen"));
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().currentRoute().contains(QStringLiteral("root"), Qt::CaseInsensitive), 30000);
        QVERIFY(top.click(QStringLiteral("createSaleButton")));
        QVERIFY(top.waitFor(QStringLiteral("cartScreen")));
        // Cola, paid in cash by a named customer, created without a print.
        QVERIFY(run(cart->sale()->addItem(product(5), std::nullopt, 1, {})));
        QTRY_COMPARE_WITH_TIMEOUT(cart->sale()->cartItems().size(), 1, 10000);
        cart->customerForm()->setName(QStringLiteral("Edit Print"));
        cart->customerForm()->setMobile(QStringLiteral("9123400011"));
        QVERIFY(top.click(QStringLiteral("payment_CASH")));
        const size_t creates = backend.requests(QStringLiteral("order/createOrder/new")).size();
        QQuickItem *create = top.waitFor(QStringLiteral("orderButton_3"));
        QVERIFY(create && QTest::qWaitFor([&] { return create->isEnabled(); }, 20000));
        QVERIFY(top.click(create));
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests(QStringLiteral("order/createOrder/new")).size(), creates + 1, 30000);
        const qint64 id = backend.state()["orders"].back()["id"].get<qint64>();
        QQuickItem *invoice = top.waitFor(QStringLiteral("saleInvoice"), 30000);
        QVERIFY(invoice);
        QQuickItem *edit = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (edit = visibleItem(invoice, QStringLiteral("editControl"))) != nullptr; }, 10000));
        QTest::qWait(400); // the dialog's opening transition
        QVERIFY(top.click(edit));
        // The edit's billing page, with the order's line; a second line added.
        QTRY_VERIFY_WITH_TIMEOUT(cart->sale()->isEditMode() && cart->sale()->cartItems().size() == 1, 20000);
        QVERIFY(run(cart->sale()->addItem(product(2), std::nullopt, 2, {})));
        QTRY_COMPARE_WITH_TIMEOUT(cart->sale()->cartItems().size(), 2, 10000);
        desk.jobs.clear();
        const size_t edits = backend.requests(QStringLiteral("order/editOrder")).size();
        // PRINT BILL of the edit's own billing screen: the sale's lies beneath it, still shown, and until the
        // edit's checkout panel is made its buttons are the only ones (a press there lands on the edit's page).
        QQuickItem *print = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            QQuickItem *screen = top.find(QStringLiteral("cartScreen"));
            print = screen ? top.findIn(screen, QStringLiteral("orderButton_0")) : nullptr;
            return print && print->isEnabled();
        }, 20000));
        QVERIFY(top.click(print));
        // The amount collected stays the first bill's: the rest is the customer's due.
        QVERIFY(QTest::qWaitFor([&] {
            if (QQuickItem *yes = top.find(QStringLiteral("confirmYes")))
                top.click(yes);
            if (QQuickItem *yes = top.find(QStringLiteral("questionYes")))
                top.click(yes);
            return backend.requests(QStringLiteral("order/editOrder")).size() == edits + 1;
        }, 30000));
        QVERIFY(QTest::qWaitFor([&] { return desk.jobs.size() == 1; }, 20000));
        const QList<QStringList> printed = printedRows(desk.jobs[0]);
        QVERIFY2(printed.size() > 10, qPrintable(QString::number(desk.jobs[0].size())));
        QVERIFY(!rowOf(printed, QStringLiteral("Cola 750 ml")).isEmpty());
        QCOMPARE(rowOf(printed, QStringLiteral("Salted Peanuts")).value(1), QStringLiteral("2"));
        bool billNo = false;
        for (const QStringList &r : printed)
            billNo |= r.join(QLatin1Char(' ')).contains(QStringLiteral("B-%1").arg(id));
        QVERIFY(billNo);
        QVERIFY(desk.jobs[0].contains(QByteArray("\x1d\x56", 2))); // the cut
        QVERIFY(backend.requests(QStringLiteral("order/getOrderById/0")).empty());
        // The edited bill's invoice: the bill itself (its bill number, the added line), nothing of the start
        // road inside it or anywhere in the window.
        QTRY_VERIFY_WITH_TIMEOUT(cart->submission()->invoiceOpen(), 20000);
        QQuickItem *edited = top.waitFor(QStringLiteral("saleInvoice"));
        QVERIFY(edited);
        QTRY_VERIFY_WITH_TIMEOUT(itemWithText(edited, QStringLiteral("B-%1").arg(id), true), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(itemWithText(edited, QStringLiteral("Salted Peanuts"), true), 20000);
        for (const char *start : {"splashScreen", "phoneScreen", "otpScreen", "phoneField", "otpField"})
            QVERIFY2(!top.find(QString::fromLatin1(start)), start);
        for (const char *start : {"homeBody", "createSaleButton", "cartScreen"})
            QVERIFY2(!visibleItem(edited, QString::fromLatin1(start)), start);
        QVERIFY(top.closeInvoice());
        QTRY_VERIFY_WITH_TIMEOUT(!cart->submission()->invoiceOpen(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!cart->sale()->isEditMode(), 10000);
        for (int i = 0; i < 3 && top.find(QStringLiteral("saleInvoice")); ++i)
            QVERIFY(top.closeInvoice());
    }

    // Print on the invoice of a bill the server cannot give back (it answers "not found"): "Printing failed: …"
    // shows, naming why, and the bill printer gets no job (a reset and a beep are no bill).
    void invoicePrintOfAnUnreadableBill()
    {
        QVERIFY(!manager->savedPrinterList().isEmpty());
        Registry::instance().tryFind<InvoiceController>()->setPrintInRegionalLanguage(false);
        Registry::instance().tryFind<PrinterController>()->setSelectedPageSize(1);
        WindowDriver top({.wholeScene = true, .lastFirst = true, .sizedOnly = true});
        top.setWindow(window);
        const auto closed = qScopeGuard([&] { closeInvoices(top); });
        const qint64 id = saleWithItsInvoice(top, {5}, QStringLiteral("9123400012"));
        QVERIFY(id > 0);
        QQuickItem *print = invoiceAction(top, QStringLiteral("printButton"));
        QVERIFY(print);
        desk.jobs.clear();
        QVERIFY(backend.queue(Json{{"path", json::ss(QStringLiteral("/api/order/getOrderById/%1").arg(id))},
                                   {"status", 404},
                                   {"body", {{"status", false}, {"message", "Order not found"}}},
                                   {"times", 5}}));
        const size_t reads = backend.requests(QStringLiteral("order/getOrderById/%1").arg(id)).size();
        QVERIFY(top.click(print));
        const QString failed = LocalString::instance().text(QStringLiteral("Printing failed: ")) +
                               LocalString::instance().text(QStringLiteral("bill_not_read"));
        QVERIFY2(top.waitForText(failed, false, 30000), qPrintable(failed));
        QVERIFY(backend.requests(QStringLiteral("order/getOrderById/%1").arg(id)).size() > reads);
        QVERIFY2(desk.jobs.isEmpty(), desk.jobs.value(0).toHex().left(80).constData());
    }

    void regionalBillPrintsItsImage()
    {
        // A kitchen printer beside the bill printer: KOT only. The image bill goes to the bill printer
        // alone, the pickup ticket's image to the kitchen alone, as their text roads do.
        LoopbackPrinter kitchen;
        Json k = Json::object();
        k["storeId"] = demo::kStoreId;
        k["name"] = "Kitchen image";
        k["address"] = json::ss(kitchen.address());
        k["type"] = "USB";
        k["paperSize"] = "80mm";
        k["assignedOperations"] = Json::array({"KOT"});
        const HttpResponse added = run(BaseService().postData(k, "printer/addPrinter", true));
        QCOMPARE(added.statusCode, 200);
        const qint64 kitchenId = added.body()["data"]["id"].get<qint64>();
        // The server's record says "not connected" (the stand-in's status is false): the printer answers.
        run(manager->loadSavedPrinters(true));
        QCOMPARE(manager->savedPrinterList().size(), 2);
        Registry::instance().tryFind<InvoiceController>()->setPrintInRegionalLanguage(true);
        Registry::instance().tryFind<PrinterController>()->setSelectedPageSize(1);
        desk.jobs.clear();
        CheckoutPanel panel;
        panel.start();
        QVERIFY(!ringUp(panel).isEmpty());
        QVERIFY(createAndPrint(panel));
        QVERIFY(QTest::qWaitFor([&] { return desk.jobs.size() == 1; }, 20000));
        QVERIFY(desk.jobs[0].startsWith(QByteArray("\x1b@", 2)));
        QVERIFY(desk.jobs[0].contains(QByteArray("\x1dv0\x00\x40\x00", 6))); // one raster 512 dots wide
        QVERIFY(!desk.jobs[0].contains("GRAND TOTAL:"));
        // The pickup ticket of the order just made, as the order details' KOT print sends it.
        const Json order = backend.state()["orders"].back();
        Registry::instance().tryFind<PrinterController>()->printPickupDeliveryKot(json::toVariant(order));
        QVERIFY(QTest::qWaitFor([&] { return !kitchen.jobs.isEmpty(); }, 20000));
        QVERIFY(kitchen.jobs[0].contains(QByteArray("\x1dv0\x00\x40\x00", 6)));
        // The bill was sent before the ticket was painted: had the kitchen got it, it would be its first job.
        QVERIFY2(kitchen.jobs[0] != desk.jobs[0], "the kitchen printer got the bill image");
        QCOMPARE(desk.jobs.size(), 1);
        // PRINT BOTH sends the bill the road PRINT BILL takes: the image, never the text bill. Its kitchen
        // ticket, of an order made without tickets, carries the bill's number after "KOT No:".
        const auto numbered = [](const QByteArray &ticket, const QByteArray &billNo) {
            const qsizetype label = ticket.indexOf("KOT No:");
            const qsizetype number = label < 0 ? -1 : ticket.indexOf(billNo, label);
            return label >= 0 && number > label && number < label + 80;
        };
        desk.jobs.clear();
        const qsizetype ticketsBefore = kitchen.jobs.size();
        QVERIFY(!ringUp(panel).isEmpty());
        QVERIFY(createAndPrint(panel, 1));
        QVERIFY(QTest::qWaitFor([&] { return !desk.jobs.isEmpty(); }, 20000));
        QVERIFY(desk.jobs[0].contains(QByteArray("\x1dv0\x00\x40\x00", 6)));
        QVERIFY(!desk.jobs[0].contains("GRAND TOTAL:"));
        const Json both = backend.state()["orders"].back();
        QVERIFY(QTest::qWaitFor([&] { return kitchen.jobs.size() > ticketsBefore; }, 20000));
        QVERIFY2(numbered(kitchen.jobs.last(), QByteArray::fromStdString(both["billNo"].get<std::string>())),
                 kitchen.jobs.last().left(300).constData());
        Registry::instance().tryFind<InvoiceController>()->setPrintInRegionalLanguage(false);
        // On the text road the pickup ticket carries it too.
        const qsizetype ticketsThen = kitchen.jobs.size();
        Registry::instance().tryFind<PrinterController>()->printPickupDeliveryKot(json::toVariant(both));
        QVERIFY(QTest::qWaitFor([&] { return kitchen.jobs.size() > ticketsThen; }, 20000));
        QVERIFY2(numbered(kitchen.jobs.last(), QByteArray::fromStdString(both["billNo"].get<std::string>())),
                 kitchen.jobs.last().left(300).constData());
        QCOMPARE(run(BaseService().deleteData(QStringLiteral("printer/deletePrinter/%1").arg(kitchenId))).statusCode, 200);
        run(manager->loadSavedPrinters(true));
        QCOMPARE(manager->savedPrinterList().size(), 1);
    }

    // A bill printer saved on another device: its record keeps the port beside a bare address, and its paper
    // is changed there to 58 mm after this counter read the list. The bill reaches it on that port, as the
    // 58 mm bill: the job reads the list again before it builds (it printed the 80 mm bill whenever nothing
    // else happened to read the list first).
    void printerSavedElsewherePrintsOnItsPortAndPaper()
    {
        LoopbackPrinter narrow;
        Json p = Json::object();
        p["storeId"] = demo::kStoreId;
        p["name"] = "Counter Two";
        p["address"] = "127.0.0.1";
        p["port"] = std::to_string(narrow.server.serverPort());
        p["type"] = "NETWORK";
        p["paperSize"] = "80mm";
        p["assignedOperations"] = Json::array({"ORDER"});
        const HttpResponse added = run(BaseService().postData(p, "printer/addPrinter", true));
        QCOMPARE(added.statusCode, 200);
        const qint64 narrowId = added.body()["data"]["id"].get<qint64>();
        const auto removed = qScopeGuard([&] {
            run(BaseService().deleteData(QStringLiteral("printer/deletePrinter/%1").arg(narrowId)));
            run(manager->loadSavedPrinters(true));
        });
        run(manager->loadSavedPrinters(true));
        p["paperSize"] = "58mm";
        QCOMPARE(run(BaseService().putData(p, QStringLiteral("printer/editPrinter/%1").arg(narrowId))).statusCode, 200);
        Registry::instance().tryFind<InvoiceController>()->setPrintInRegionalLanguage(false);
        desk.jobs.clear();
        CheckoutPanel panel;
        panel.start();
        QVERIFY(!ringUp(panel).isEmpty());
        QVERIFY(createAndPrint(panel));
        QVERIFY(QTest::qWaitFor([&] { return desk.jobs.size() == 1 && narrow.jobs.size() == 1; }, 20000));
        QVERIFY(narrow.jobs[0].contains("GRAND TOTAL:"));
        // The 58 mm bill: its rows end within 384 dots, where the 80 mm bill's run to 576.
        const auto widest = [](const QByteArray &job) {
            int most = 0;
            for (qsizetype at = job.indexOf("\x1b$"); at >= 0 && at + 3 < job.size(); at = job.indexOf("\x1b$", at + 2))
                most = std::max(most, int(quint8(job[at + 2])) | int(quint8(job[at + 3])) << 8);
            return most;
        };
        QVERIFY2(widest(narrow.jobs[0]) < 384, qPrintable(QString::number(widest(narrow.jobs[0]))));
        QVERIFY2(widest(desk.jobs[0]) >= 384, qPrintable(QString::number(widest(desk.jobs[0]))));
    }

    // Two kitchen printers, each set to its product categories: a ticket of both kinds of dish prints in two,
    // each printer getting only its own lines.
    void eachKitchenPrinterGetsItsOwnLines()
    {
        LoopbackPrinter bar, kitchen;
        const auto add = [&](const char *name, const LoopbackPrinter &at, int category) -> qint64 {
            Json k = Json::object();
            k["storeId"] = demo::kStoreId;
            k["name"] = name;
            k["address"] = json::ss(at.address());
            k["type"] = "USB";
            k["paperSize"] = "80mm";
            k["assignedOperations"] = Json::array({"KOT"});
            k["categories"] = Json::array({std::to_string(category)});
            const HttpResponse added = run(BaseService().postData(k, "printer/addPrinter", true));
            return added.statusCode == 200 ? added.body()["data"]["id"].get<qint64>() : 0;
        };
        const qint64 barId = add("Bar", bar, 1);    // Beverages: Masala Chai
        const qint64 grillId = add("Grill", kitchen, 2); // Snacks: Salted Peanuts
        QVERIFY(barId && grillId);
        run(manager->loadSavedPrinters(true));
        QCOMPARE(manager->savedPrinterList().size(), 3);
        const Json kot = orderbodies::kot(3, {orderbodies::kotLine(1, QStringLiteral("Masala Chai"), 2, 20),
                                              orderbodies::kotLine(2, QStringLiteral("Salted Peanuts 200 g"), 1, 40)});
        const HttpResponse made = run(BaseService().postData(kot, "kot/create", true));
        QCOMPARE(made.statusCode, 200);
        desk.jobs.clear();
        run(Registry::instance().tryFind<PrinterController>()->startPrintKOTbyId(made.body()["data"]["id"].get<qint64>()));
        QVERIFY(QTest::qWaitFor([&] { return bar.jobs.size() == 1 && kitchen.jobs.size() == 1; }, 20000));
        QVERIFY(bar.jobs[0].contains("Masala Chai") && !bar.jobs[0].contains("Salted Peanuts"));
        QVERIFY(kitchen.jobs[0].contains("Salted Peanuts") && !kitchen.jobs[0].contains("Masala Chai"));
        QVERIFY(desk.jobs.isEmpty()); // the bill printer takes no ticket
        for (qint64 id : {barId, grillId})
            QCOMPARE(run(BaseService().deleteData(QStringLiteral("printer/deletePrinter/%1").arg(id))).statusCode, 200);
        run(manager->loadSavedPrinters(true));
        QCOMPARE(manager->savedPrinterList().size(), 1);
    }

    void deadKitchenNeverHoldsTheBill()
    {
        DeadPrinter kitchen;
        Json p = Json::object();
        p["storeId"] = demo::kStoreId;
        p["name"] = "Kitchen";
        p["address"] = json::ss(kitchen.address());
        p["type"] = "USB";
        p["paperSize"] = "80mm";
        p["assignedOperations"] = Json::array({"KOT"});
        QVERIFY(run(BaseService().postData(p, "printer/addPrinter", true)).statusCode == 200);
        run(manager->loadSavedPrinters(true));
        QCOMPARE(manager->savedPrinterList().size(), 2);
        const Json kot = orderbodies::kot(1, {orderbodies::kotLine(1, QStringLiteral("Masala Chai"), 2, 120)});
        const HttpResponse made = run(BaseService().postData(kot, "kot/create", true));
        QCOMPARE(made.statusCode, 200);
        const qint64 kotId = made.body()["data"]["id"].get<qint64>();
        const Json orders = backend.state()["orders"];
        const qint64 orderId = orders.back()["id"].get<qint64>();
        while (!dispatcher->failures().isEmpty())
            dispatcher->dismissFailed(0);
        desk.jobs.clear();
        Json n = Json::object();
        n["id"] = "print-1";
        n["title"] = "New order";
        n["body"] = "Print";
        n["type"] = "KOT";
        n["kotId"] = json::ss(QString::number(kotId));
        n["orderId"] = json::ss(QString::number(orderId));
        n["printKot"] = true;
        n["printOrder"] = true;
        const QString channel = SessionManager().getDeviceToken().value_or(QString());
        QVERIFY(!channel.isEmpty());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(backend.emitEvent(channel, Json{{"socketNotification", n}}) >= 1);
        // The bill is out while the kitchen printer still keeps its ticket waiting.
        QVERIFY(QTest::qWaitFor([&] { return desk.jobs.size() == 1; }, 20000));
        QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(desk.jobs[0].contains("GRAND TOTAL:"));
        QVERIFY(dispatcher->failures().isEmpty());
        // The kitchen ticket fails on its own and is kept for Retry.
        QTRY_VERIFY_WITH_TIMEOUT(!dispatcher->failures().isEmpty(), 30000);
        QCOMPARE(dispatcher->failedPrintsView()[0].toMap()["printer"].toString(), QStringLiteral("Kitchen"));
    }

    void discoveryFindsTheLoopbackPrinter()
    {
        // The local build's discovery reaches the raw printer port on loopback.
        LoopbackPrinter raw(9100);
        if (!raw.server.isListening())
            QSKIP("port 9100 is taken on this machine");
        QVERIFY(Navigator::instance().toNamed(QStringLiteral("/printer_settings")));
        QQuickItem *tabs = drive.waitFor(QStringLiteral("printerTabs"));
        QVERIFY(tabs);
        QVERIFY(QTest::qWaitFor([&] {
            drive.click(QStringLiteral("scanTab"));
            return tabs->property("currentIndex").toInt() == 1;
        }, 10000));
        QVERIFY(drive.click(QStringLiteral("scanNearbyButton")));
        // The found card of 127.0.0.1, and its "Save".
        QQuickItem *save = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            QQuickItem *card = foundCardOf(QStringLiteral("127.0.0.1"));
            save = card ? visibleItem(card, QStringLiteral("saveFoundButton")) : nullptr;
            return save != nullptr;
        }, 20000));
        QVERIFY(drive.click(save));
        QVERIFY(drive.waitFor(QStringLiteral("nickNameField")));
        QTest::qWait(400); // the dialog's opening transition
        QVERIFY(drive.click(QStringLiteral("saveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(manager->savedPrinterList().cbegin(), manager->savedPrinterList().cend(),
                                             [](const PrinterModel &m) { return m.address.value_or(QString()) == QStringLiteral("127.0.0.1"); }),
                                 10000);
        Navigator::instance().pop();
    }

    // EDIT on the invoice of a bill one of whose products was deleted since (on the product screen): the
    // message names the line, no edit opens and nothing is sent. Last: the product stays deleted.
    void editOfABillWithADeletedProduct()
    {
        WindowDriver top({.wholeScene = true, .lastFirst = true, .sizedOnly = true});
        top.setWindow(window);
        const auto closed = qScopeGuard([&] { closeInvoices(top); });
        const qint64 id = saleWithItsInvoice(top, {2, 5}, QStringLiteral("9123400013"));
        QVERIFY(id > 0);
        QVERIFY(run(CatalogWrites::find()->deleteProduct(5)).ok);
        QQuickItem *edit = invoiceAction(top, QStringLiteral("editControl"));
        QVERIFY(edit);
        const size_t edits = backend.requests(QStringLiteral("order/editOrder")).size();
        QVERIFY(top.click(edit));
        const QString refusal = LocalString::fill(LocalString::instance().text(QStringLiteral("edit_line_gone")),
                                                  QStringLiteral("Cola 750 ml"));
        QVERIFY2(top.waitForText(refusal, false, 30000), qPrintable(refusal));
        QVERIFY(!cart->sale()->isEditMode());
        QVERIFY(top.find(QStringLiteral("saleInvoice"))); // the invoice stays, no edit's billing page over it
        QCOMPARE(backend.requests(QStringLiteral("order/editOrder")).size(), edits);
        const Json allOrders = backend.state();
        for (const Json &o : allOrders["orders"])
            if (o["id"].get<qint64>() == id)
                QCOMPARE(o["orderProducts"].size(), size_t(2));
    }

    void cleanupTestCase() { engine.reset(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    PrintRoadTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_printroad.moc"
