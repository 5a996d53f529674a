// The counter's main road through the production wiring: the application starts against the stand-in
// backend, the owner signs in by typing, the store opens and its catalogue arrives; a sale with GST, a
// variant, an add-on, a weighed line, an extra charge, loyalty and a split payment is billed through the
// checkout panel, once even with a double tap and a reply lost after the server committed; stock moves
// once, the receipt and the kitchen ticket reach their loopback printers, the cart clears and the
// invoice is asked for; then a CREDIT sale for a named customer. Both print options that print.

#include "../cart/CartFixtures.h"
#include "../printing/LoopbackPrinter.h"
#include "Await.h"
#include "Screens.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "app/Application.h"
#include "cart/CartController.h"
#include "checkout/CheckoutPanel.h"
#include "core/Clock.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "db/DatabaseService.h"
#include "db/repositories/LocalProductRepository.h"
#include "inventory/InventoryController.h"
#include "invoices/InvoiceController.h"
#include "printing/PrinterController.h"
#include "printing/PrinterManagerController.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/NetworkErrors.h"

#include <QApplication>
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

PrinterModel printerAt(qint64 id, const QString &name, const QString &address, const QStringList &ops)
{
    PrinterModel p;
    p.id = id;
    p.name = name;
    p.address = address;
    p.type = QStringLiteral("USB");
    p.paperSize = QStringLiteral("80mm");
    p.assignedOperations = ops;
    p.status = true;
    return p;
}
} // namespace

class MainRoadTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    LoopbackPrinter billPrinter, kitchenPrinter;
    CartController *cart = nullptr;

    bool typeInto(const QString &field, const QString &value)
    {
        QQuickItem *item = nullptr;
        if (!QTest::qWaitFor([&] { return (item = visibleItem(window->contentItem(), field)) != nullptr; }, 20000))
            return false;
        QTest::qWait(300);
        QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
        for (QChar c : value)
            QTest::keyClick(window, c.toLatin1());
        QTest::keyClick(window, Qt::Key_Return);
        return true;
    }

    QList<Product> localProducts()
    {
        if (!DatabaseService::isDatabaseInitialized())
            return {};
        return run(DatabaseService::localProductRepository().getAllProducts(QString::fromLatin1(demo::kStoreId)));
    }

    void goOffline(bool off)
    {
        static const OfflineProbeSettings online = offlineProbeSettings();
        if (off) {
            ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("http://127.0.0.1:9"));
            OfflineProbeSettings dead;
            dead.endpoints = {QUrl(QStringLiteral("http://127.0.0.1:9/"))};
            dead.dnsHost = QStringLiteral("offline.invalid");
            dead.limitMs = 500;
            setOfflineProbeSettings(dead);
        } else {
            backend.pointClientHere();
            setOfflineProbeSettings(online);
        }
        resetOfflineCache();
    }

    double stockOf(qint64 pid)
    {
        return run(DatabaseService::localProductRepository().getStockFromDb(pid, std::nullopt)).value_or(-1);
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
        // 1. sign in; 2. the store opens; 3. its catalogue arrives.
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(demo::kOwnerMobile)));
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().currentRoute().contains(QStringLiteral("root"), Qt::CaseInsensitive), 30000);
        auto *inventory = Registry::instance().tryFind<InventoryController>();
        QVERIFY(inventory);
        // The next start of the app (the splash with a saved token and store) pulls the catalogue; the
        // sign-in's location report is let through first (a restart under it ends the page it runs on).
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(QStringLiteral("auth/updateUserPrivateData")).empty(), 30000);
        QTest::qWait(200);
        Navigator::instance().offAllNamed(QStringLiteral("/splashScreen"));
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().currentRoute().contains(QStringLiteral("root"), Qt::CaseInsensitive), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(DatabaseService::isDatabaseInitialized(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(localProducts().size() >= 6, 60000);
        cart = Registry::instance().tryFind<CartController>();
        QVERIFY(cart);
        auto *manager = Registry::instance().tryFind<PrinterManagerController>();
        QVERIFY(manager);
        manager->setSavedPrinterList({printerAt(1, QStringLiteral("Kitchen"), kitchenPrinter.address(), {"KOT"}),
                                      printerAt(2, QStringLiteral("Bill"), billPrinter.address(), {"ORDER"})});
        Registry::instance().tryFind<InvoiceController>()->setEnableLoyaltyDiscount(true);
        // The store's kitchen printer as the server knows it (the ticket is split by printer there).
        Json p = Json::object();
        p["storeId"] = demo::kStoreId;
        p["name"] = "Kitchen";
        p["address"] = json::ss(kitchenPrinter.address());
        p["type"] = "USB";
        p["paperSize"] = "80mm";
        p["assignedOperations"] = Json::array({"KOT"});
        QVERIFY(run(BaseService().postData(p, "printer/addPrinter", true)).statusCode == 200);
    }

    void sale_data()
    {
        QTest::addColumn<bool>("imageReceipt");
        QTest::newRow("text receipt") << false;
        QTest::newRow("image receipt") << true;
    }
    void sale()
    {
        QFETCH(bool, imageReceipt);
        const int printIndex = 1; // PRINT BOTH: the receipt and the kitchen ticket
        Registry::instance().tryFind<InvoiceController>()->setPrintInRegionalLanguage(imageReceipt);
        Registry::instance().tryFind<PrinterController>()->setSelectedPageSize(imageReceipt ? 1 : 0);
        billPrinter.jobs.clear();
        kitchenPrinter.jobs.clear();
        const QList<Product> products = localProducts();
        auto byId = [&](qint64 id) {
            for (const Product &p : products)
                if (p.id == id)
                    return p;
            return Product{};
        };
        const double peanutsBefore = stockOf(2);
        CheckoutPanel panel;
        panel.start();
        // 4. offline, search and the cart still work; 5. back online.
        goOffline(true);
        auto *inventory = Registry::instance().tryFind<InventoryController>();
        run(inventory->searchProductByName(QStringLiteral("Peanuts")));
        bool found = false;
        for (const Product &p : inventory->products())
            found = found || p.id == 2;
        QVERIFY(found);
        QVERIFY(run(cart->addItem(byId(6), std::nullopt, 1, {})));
        run(cart->calculateGrandTotal());
        QVERIFY(cart->grandTotal() > 0);
        run(cart->clearCart());
        goOffline(false);
        // 6. a GST line with an add-on, a variant, a weighed line.
        CartController::AddOptions withAddOn;
        withAddOn.selectedProductAddons = QList<AddOn>{cartfx::addOn(3, 10, 0)};
        QVERIFY(run(cart->addItem(byId(2), std::nullopt, 2, withAddOn)));
        Product chai = byId(1);
        QVERIFY(run(cart->addItem(chai, chai.variants && !chai.variants->isEmpty() ? std::optional<Variants>(chai.variants->first())
                                                                                 : std::nullopt,
                                  1, {})));
        Product rice = byId(4);
        rice.unitName = QStringLiteral("KG");
        QVERIFY(run(cart->addItem(rice, std::nullopt, 1, {})));
        QCOMPARE(cart->cartItems().size(), 3);
        // The extra charge through the charge dialog.
        panel.openChargeDialog();
        QTRY_VERIFY(!panel.chargeCards().isEmpty());
        panel.toggleChargeSelection(panel.chargeCards().first().toMap()["id"].toString());
        QVERIFY(panel.addSelectedCharges());
        // Loyalty for the typed customer, then the split.
        panel.editCustomerName(QStringLiteral("Asha Verma"));
        panel.editCustomerMobile(QStringLiteral("9876500011"));
        QTRY_VERIFY_WITH_TIMEOUT(cart->isLoyaltyDiscountApplied(), 10000);
        run(cart->calculateGrandTotal());
        QVERIFY(cart->discount() > 0);
        QVERIFY(cart->tax() > 0);
        panel.selectPaymentMethod(QStringLiteral("CASH + UPI"));
        run(cart->calculateGrandTotal());

        // 8. the first answer is lost after the server committed; a double tap sends nothing more.
        Json lost = Json::object();
        lost["path"] = "/api/order/createOrder/new";
        lost["commit"] = true;
        lost["drop"] = true;
        QVERIFY(backend.queue(lost));
        const size_t ordersBefore = backend.state()["orders"].size();
        const size_t sentBefore = backend.requests("order/createOrder/new").size();
        auto tapThrough = [&] {
            panel.tapOrderButton(printIndex);
            QTRY_VERIFY(panel.splitOpen());
            panel.editSplitCash(QStringLiteral("100"));
            QVERIFY(panel.submitSplit());
            QCOMPARE(panel.questionKind(), QStringLiteral("discount"));
            panel.answerQuestion(true);
            panel.tapOrderButton(printIndex); // the second tap of a double tap
        };
        QSignalSpy invoice(cart, &CartController::invoiceRequested);
        tapThrough();
        // A lost answer is asked again (by the client's retry or the cashier's next tap) with the same key.
        while (!QTest::qWaitFor([&] { return cart->cartItems().isEmpty(); }, 3000)) {
            QTRY_VERIFY_WITH_TIMEOUT(cart->isOrderButtonEnabled(), 60000);
            if (!cart->cartItems().isEmpty())
                tapThrough();
        }
        QCOMPARE(backend.state()["orders"].size(), ordersBefore + 1);
        const Json sent = backend.requests("order/createOrder/new");
        QVERIFY(sent.size() >= sentBefore + 2);
        for (size_t i = sentBefore; i < sent.size(); ++i)
            QCOMPARE(sent[i]["headers"]["idempotency-key"], sent[sentBefore]["headers"]["idempotency-key"]);
        // 7. the body is the cart's.
        const Json body = sent.back()["body"];
        QCOMPARE(body["items"].size(), size_t(3));
        QCOMPARE(text(body["customerName"]), QStringLiteral("Asha Verma"));
        QCOMPARE(text(body["paymentMethod"]), QStringLiteral("CASH + UPI"));
        QCOMPARE(body["paymentSplit"][0]["amount"].get<double>(), 100.0);
        QCOMPARE(cartmath::round2(body["paymentSplit"][0]["amount"].get<double>() + body["paymentSplit"][1]["amount"].get<double>()),
                 body["amountCollected"].get<double>());
        QVERIFY(body["discount"].get<double>() > 0);
        QVERIFY(body["otherCharges"].size() >= 1); // the picked charge (and the order type's automatic one)
        // 9. stock once; 10. printers; 11. the invoice.
        QTRY_COMPARE(stockOf(2), peanutsBefore - 2);
        QVERIFY(QTest::qWaitFor([&] { return !billPrinter.jobs.isEmpty(); }, 20000));
        QVERIFY(QTest::qWaitFor([&] { return !kitchenPrinter.jobs.isEmpty(); }, 20000));
        QCOMPARE(invoice.count(), 1);
        QCOMPARE(stockOf(2), peanutsBefore - 2);

        // CREDIT for a named customer.
        QVERIFY(run(cart->addItem(byId(5), std::nullopt, 1, {})));
        panel.editCustomerName(QStringLiteral("Ravi Kumar"));
        panel.selectPaymentMethod(QStringLiteral("CREDIT"));
        run(cart->calculateGrandTotal());
        panel.tapOrderButton(3);
        QTRY_VERIFY_WITH_TIMEOUT(!cart->confirmationQuestion().isEmpty() || cart->cartItems().isEmpty(), 10000);
        if (!cart->confirmationQuestion().isEmpty())
            cart->answerConfirmation(true);
        QTRY_VERIFY_WITH_TIMEOUT(cart->cartItems().isEmpty(), 30000);
        const Json credit = backend.requests("order/createOrder/new").back()["body"];
        QCOMPARE(text(credit["paymentMethod"]), QStringLiteral("CREDIT"));
        QCOMPARE(credit["amountCollected"].get<double>(), 0.0);
        QCOMPARE(text(credit["customerName"]), QStringLiteral("Ravi Kumar"));
        panel.selectPaymentMethod(QStringLiteral("CASH"));
    }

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
