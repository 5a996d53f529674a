// The cart's requests against the stand-in backend, through the production wiring: the order road with
// stock, printing and the local copy; refusals and double taps; KOTs of a table and its settlement; held
// carts per store. The stand-in records every body, and the tests read them back.

#include "../printing/LoopbackPrinter.h"
#include "Await.h"
#include "CartFixtures.h"
#include "OrderBodies.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "cart/CartController.h"
#include "cart/HoldCart.h"
#include "cart/OrderBodies.h"
#include "cart/OrderSubmission.h"
#include "cart/PerformanceLog.h"
#include "cart/SaleHolding.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"
#include "cart/TableSale.h"
#include "checkout/CheckoutPanel.h"
#include "tables/TableService.h"
#include "checkout/CustomerForm.h"
#include "net/BaseResponse.h"
#include "orders/BulkTableResponse.h"
#include "orders/Kot.h"
#include "cart/OrderReconcile.h"
#include <QLocale>
#include <QTimeZone>
#include "core/KeyedRecordModel.h"
#include "core/BoxStore.h"
#include "core/Clock.h"
#include "db/daos/SyncIdMappingDao.h"
#include "core/Modules.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "db/AppDatabase.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "i18n/LocalString.h"
#include "billing/BillingControllers.h"
#include "invoices/InvoiceController.h"
#include "billingscreen/LooseItemDialogs.h"
#include "catalog/CatalogUnits.h"
#include "billingscreen/CartDialogs.h"
#include "stock/BatchSelectionOrchestrator.h"
#include "stock/StockManager.h"
#include "db/daos/DaoSupport.h"
#include "db/daos/InDoubtDao.h"
#include "db/repositories/LocalOrderRepository.h"
#include "catalog/LocalProductRepository.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/ErrorLogger.h"
#include "net/SessionManager.h"
#include "orders/OrderController.h"
#include "orders/OrderModel.h"
#include "orders/OrderRepo.h"
#include "orders/OrderViewModels.h"
#include "printing/PaperSizePrintController.h"
#include "printing/PrinterController.h"
#include "printing/PrinterManagerController.h"
#include "store/StoreController.h"

#include <QApplication>
#include <QCoroSignal>
#include <QMetaProperty>
#include <QPointer>
#include <QJsonDocument>
#include <cmath>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using kiravo::test::TestBackend;
using namespace cartfx;
namespace demo = kiravo::test::demo;

namespace counterstate {
// What the counter's screens read of a sale after it is done (billed, cleared, parked, restored and billed,
// edited and updated): afresh, as a counter just made holds it; kept from one sale to the next; or the
// moment the next sale starts. Every property of the counter's services has its row: a property added
// without one fails `counterStateHasARowPerProperty`.
enum class After { Fresh, Kept, Now };
struct Row
{
    const char *service;
    const char *property;
    After after;
};
constexpr After F = After::Fresh, K = After::Kept, N = After::Now;
const Row kRows[] = {
    // the sale
    {"Sale", "cartViewMode", K}, {"Sale", "isOrderMode", K}, {"Sale", "specialInstructions", F},
    {"Sale", "itemTotal", F}, {"Sale", "discountType", F}, {"Sale", "discountValue", F},
    {"Sale", "discountController", F}, {"Sale", "cartTotal", F}, {"Sale", "productDiscount", F},
    {"Sale", "discount", F}, {"Sale", "tax", F}, {"Sale", "cgstAmount", F}, {"Sale", "sgstAmount", F},
    {"Sale", "grandTotal", F}, {"Sale", "netItemTotal", F}, {"Sale", "totalOtherCharges", F},
    {"Sale", "roundOffAmount", F}, {"Sale", "isRoundOffEnabled", F}, {"Sale", "isUpdatingQuantity", F},
    {"Sale", "hasCharges", F}, {"Sale", "isEditMode", F}, {"Sale", "lineCount", F},
    // its payment
    {"SalePayment", "customerType", K}, {"SalePayment", "customerTypes", K},
    {"SalePayment", "remarkController", F}, {"SalePayment", "amountCollectedController", F},
    {"SalePayment", "amountCollected", F}, {"SalePayment", "dueAmount", F},
    {"SalePayment", "isAmountCollected", F}, {"SalePayment", "paymentMethod", F},
    {"SalePayment", "paymentStatus", F}, {"SalePayment", "orderStatus", F}, {"SalePayment", "selectedDate", K},
    {"SalePayment", "orderDate", N}, {"SalePayment", "pickerDate", K}, {"SalePayment", "orderDateController", K},
    {"SalePayment", "orderTimeController", K}, {"SalePayment", "billNoPrefixController", K},
    {"SalePayment", "billSerialController", K}, {"SalePayment", "orderDatePicked", F},
    {"SalePayment", "assignedStaffId", F}, {"SalePayment", "assignedStaffName", F},
    {"SalePayment", "staffNameController", F}, {"SalePayment", "pax", F}, {"SalePayment", "paxController", F},
    {"SalePayment", "pendingPaymentOption", F}, {"SalePayment", "printBillOnPayment", K},
    {"SalePayment", "deleteTempTableOnPayment", K}, {"SalePayment", "showItems", K},
    {"SalePayment", "showCustomerSection", K}, {"SalePayment", "isLoyaltyDiscountApplied", F},
    {"SalePayment", "hasNextTimeDiscount", F}, {"SalePayment", "paymentMethods", F},
    // the table and its tickets (whether the panel makes tickets is its mode, kept)
    {"SaleTable", "tableOrderId", F}, {"SaleTable", "tableCharges", F}, {"SaleTable", "tableChargesTaxRate", F},
    {"SaleTable", "tableChargesTax", F}, {"SaleTable", "tableNoController", F},
    {"SaleTable", "kotRemarkController", F},
    {"SaleTable", "isCreatingKot", K},
    // the parked carts (their count is the store's, not the sale's)
    {"SaleHolding", "holdCartCount", K}, {"SaleHolding", "restoredHoldCartId", F},
    // the customer
    {"CustomerForm", "name", F}, {"CustomerForm", "mobile", F}, {"CustomerForm", "gstNumber", F},
    {"CustomerForm", "addressLine1", F}, {"CustomerForm", "birthday", F},
    // the order road (an earlier run's doubt is the store's)
    {"OrderSubmission", "isOrderButtonEnabled", F}, {"OrderSubmission", "confirmationQuestion", F},
    {"OrderSubmission", "invoiceOpen", F}, {"OrderSubmission", "orderInDoubt", F},
    {"OrderSubmission", "orderNotReached", F}, {"OrderSubmission", "storedDoubtNotice", K},
    {"OrderSubmission", "orderConfirming", F},
    // the checkout panel (its table, mode and sections are the screen's)
    {"CheckoutPanel", "table", K}, {"CheckoutPanel", "startInOrderMode", K}, {"CheckoutPanel", "orderMode", K},
    {"CheckoutPanel", "hasTable", K}, {"CheckoutPanel", "sections", K}, {"CheckoutPanel", "quickActions", F},
    {"CheckoutPanel", "summaryRows", F}, {"CheckoutPanel", "amountHint", F}, {"CheckoutPanel", "grandTotalText", F},
    {"CheckoutPanel", "collapsedBarText", F}, {"CheckoutPanel", "lineModel", F},
    {"CheckoutPanel", "appliedCharges", F}, {"CheckoutPanel", "chargeCards", F},
    {"CheckoutPanel", "selectedChargeCount", F}, {"CheckoutPanel", "loyaltyAppliedText", F},
    {"CheckoutPanel", "nextTimeText", F}, {"CheckoutPanel", "statusOptions", F},
    {"CheckoutPanel", "showStatusSection", K}, {"CheckoutPanel", "showDateTimeSection", K},
    {"CheckoutPanel", "nameError", F}, {"CheckoutPanel", "mobileError", F}, {"CheckoutPanel", "isMobileValid", F},
    {"CheckoutPanel", "showMoreCustomerDetails", F}, {"CheckoutPanel", "orderDateEdited", F},
    {"CheckoutPanel", "modeSwitches", K}, {"CheckoutPanel", "question", F}, {"CheckoutPanel", "questionKind", F},
    {"CheckoutPanel", "splitOpen", F}, {"CheckoutPanel", "splitCash", F}, {"CheckoutPanel", "splitUpi", F},
    {"CheckoutPanel", "splitError", F}, {"CheckoutPanel", "pinOpen", F}, {"CheckoutPanel", "busy", F},
};

const Row *rowOf(const QString &service, const QByteArray &property)
{
    for (const Row &r : kRows)
        if (service == QLatin1String(r.service) && property == r.property)
            return &r;
    return nullptr;
}

// A property as a screen reads it: a list model by its rows.
QVariant shown(const QObject *o, const QMetaProperty &p)
{
    const QVariant v = p.read(o);
    if (auto *rows = qobject_cast<KeyedRecordModel *>(v.value<QObject *>())) {
        QVariantList out;
        for (int i = 0; i < rows->rowCount(); ++i)
            out << rows->get(i);
        return out;
    }
    return v;
}

// Each property of `now` that differs from `fresh` and is not kept, as "Service.property: now vs fresh".
QStringList differences(const QString &service, const QObject &now, const QObject &fresh)
{
    QStringList out;
    const QMetaObject *m = now.metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < m->propertyCount(); ++i) {
        const QMetaProperty p = m->property(i);
        const Row *r = rowOf(service, p.name());
        if (!r) {
            out << service + QLatin1Char('.') + QLatin1String(p.name()) + QStringLiteral(": no row");
            continue;
        }
        const QVariant a = shown(&now, p), b = shown(&fresh, p);
        if (r->after == After::Now) {
            if (std::abs(a.toDateTime().secsTo(QDateTime::currentDateTime())) > 60)
                out << service + QLatin1Char('.') + QLatin1String(p.name()) + QStringLiteral(": ") + a.toString();
        } else if (r->after == After::Fresh && a != b) {
            out << service + QLatin1Char('.') + QLatin1String(p.name()) + QStringLiteral(": ") +
                       QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{a}).toJson(QJsonDocument::Compact)) +
                       QStringLiteral(" vs ") +
                       QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{b}).toJson(QJsonDocument::Compact));
        }
    }
    return out;
}
} // namespace counterstate

namespace {
template <class T> T run(QCoro::Task<T> task)
{
    return kiravo::test::await(std::move(task));
}

QString text(const Json &v)
{
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v);
}

PrinterModel savedPrinter(qint64 id, const QString &name, const QString &address, const QStringList &ops)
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

Product managed(Product p, double stock)
{
    p.wantToManageStock = true;
    p.currentStockCount = stock;
    return p;
}
} // namespace

class CartRoadTest : public QObject
{
    Q_OBJECT

    TestBackend backend;
    QTemporaryDir dir;
    std::shared_ptr<SessionManager> session{new SessionManager};
    CartController *cart = nullptr;
    PrinterController *printer = nullptr;
    PrinterManagerController *manager = nullptr;
    LoopbackPrinter billPrinter, kitchenPrinter;
    int storeNo = 0;

    Json requests(const QString &path) { return backend.requests(path); }
    // Waits until the reloads after an earlier order have ended (no new order-list read for 400 ms).
    void settleReloads()
    {
        for (size_t n = size_t(-1); n != requests("order/getOrderDateWise").size();) {
            n = requests("order/getOrderDateWise").size();
            QTest::qWait(400);
        }
    }

    LocalProductRepository &repo() { return catalog::localProductRepository(); }
    double stockOf(qint64 pid) { return run(repo().getStockFromDb(pid, std::nullopt)).value_or(-1); }
    int historyRows()
    {
        return int(dao::select(DatabaseService::database(), "SELECT * FROM stock_history").size());
    }

    // The tables as the server lists them now (the list is read in the background).
    void reloadTables()
    {
        run(TableService::instance()->getStoreTables(true));
        QVERIFY(QTest::qWaitFor([] { return !TableService::instance()->isTablesLoading(); }, 10000));
    }

    void signIn()
    {
        QVERIFY(session->saveToken(TestBackend::signInToken()));
        QVERIFY(session->setSelectedStoreId(demo::kStoreId));
    }

    // Lines of every kind: a plain product with an add-on, a variant, a weighed line.
    void fillCart()
    {
        CartAddOptions withAddOn;
        withAddOn.selectedProductAddons = QList<AddOn>{addOn(4, 10, 0)};
        QVERIFY(run(cart->sale()->addItem(managed(product(2, 40, 12, "PCS", "Salted Peanuts"), 60), std::nullopt, 2, withAddOn)));
        Product chai = product(1, 120, 5, "PCS", "Masala Chai");
        chai.haveVariant = true;
        chai.variants = QList<Variants>{variant(101, 1, 120, "250 g")};
        QVERIFY(run(cart->sale()->addItem(chai, chai.variants->first(), 1, {})));
        Product rice = loose(4, 55, 5, 0.5);
        rice.name = QStringLiteral("Basmati Rice");
        QVERIFY(run(cart->sale()->addItem(rice, std::nullopt, 1, {})));
    }

private slots:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        qSetMessagePattern(QStringLiteral("%{if-warning}%{message}%{endif}%{if-critical}%{message}%{endif}"));
        QVERIFY(backend.start());
        backend.pointClientHere();
        kiravo::test::installOwnerFolder(dir.path(), session);
        Product::setStoreGstEnabled(true);

        // The production registrations: the cart at its start-up slot, the printing controllers.
        PrinterManagerController::platform().startOnInit = false;
        modules::cart::registerControllers();
        cart = Registry::instance().tryFind<CartController>();
        QVERIFY(cart);
        printer = Registry::instance().put(std::make_unique<PrinterController>());
        manager = Registry::instance().tryFind<PrinterManagerController>();
        QVERIFY(manager);
        auto *dispatcher = Registry::instance().put(std::make_unique<PaperSizePrintController>());
        printer->setPrinterSizeController(dispatcher);
        {
            FakeClock clock;
            Clock::install(&clock);
            QTimer tick;
            QObject::connect(&tick, &QTimer::timeout, [&] { clock.advance(500); });
            tick.start(1);
            run(manager->initializeBluetooth());
            Clock::install(nullptr);
        }
        manager->setSavedPrinterList({savedPrinter(1, QStringLiteral("Kitchen"), kitchenPrinter.address(), {"KOT"}),
                                      savedPrinter(2, QStringLiteral("Bill"), billPrinter.address(), {"ORDER"})});
    }

    void init()
    {
        QVERIFY(backend.reset());
        signIn();
        QVERIFY(session->setSelectedStoreId(demo::kStoreId));
        // The kitchen printer of the stand-in's store (id 1, as saved on the device).
        Json p = Json::object();
        p["storeId"] = demo::kStoreId;
        p["name"] = "Kitchen";
        p["address"] = json::ss(kitchenPrinter.address());
        p["type"] = "USB";
        p["paperSize"] = "80mm";
        p["assignedOperations"] = Json::array({"KOT"});
        QVERIFY(run(BaseService().postData(p, "printer/addPrinter", true)).statusCode == 200);
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(dir.filePath(QStringLiteral("store_%1.db%2").arg(demo::kStoreId, suffix)));
        run(DatabaseService::initialize());
        billPrinter.jobs.clear();
        kitchenPrinter.jobs.clear();
        run(cart->sale()->clearCart());
        cart->submission()->setIsOrderButtonEnabled(true);
        cart->payment()->setCustomerType(QStringLiteral("DINE_IN"));
        cart->payment()->setPaymentMethod(QStringLiteral("CASH"));
        cart->payment()->setIsAmountCollected(true);
    }

    void cleanup() { run(DatabaseService::close()); }

    // A sale's stock moves after the server's answer is handled (queued, from the event loop's next turn, in
    // slices): none of it is written when the sale's success is told; a second sale tapped straight after
    // the first moves its own line once, and the first's move is neither lost nor made again.
    void secondSaleStraightAfterTheFirst()
    {
        const qint64 slice = StockManager::moveSliceMs();
        StockManager::moveSliceMs() = 0;
        const auto restore = qScopeGuard([slice] { StockManager::moveSliceMs() = slice; });
        repo().saveProduct(managed(product(2, 40, 12, "PCS", "Salted Peanuts"), 60));
        const int historyBefore = historyRows();
        QList<int> atSuccess;
        const auto told = connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [&] { atSuccess << historyRows(); });
        const auto disconnect = qScopeGuard([told] { QObject::disconnect(told); });
        const size_t createsBefore = requests("order/createOrder/new").size();
        for (int sale = 1; sale <= 2; ++sale) {
            QVERIFY(run(cart->sale()->addItem(managed(product(2, 40, 12, "PCS", "Salted Peanuts"), 60), std::nullopt,
                                              sale, {})));
            run(cart->sale()->calculateGrandTotal());
            run(cart->submission()->createOrderButtonTap(true, 3));
            QVERIFY(cart->sale()->cartItems().isEmpty());
        }
        QCOMPARE(atSuccess.value(0, -1), historyBefore);
        run(StockManager::afterOrdersDone());
        QCOMPARE(requests("order/createOrder/new").size(), createsBefore + 2);
        QCOMPARE(stockOf(2), 57.0);
        QCOMPARE(historyRows(), historyBefore + 2);
        settleReloads();
    }

    // The store's automatic charges are read again after each sale; a sale tapped while that read is still
    // out takes the charge it brings before it is judged, and goes out adding up: its lines, the charge, the
    // tax of both and the amount that followed the total (the charge landed between the bill's lines and its
    // totals: the tax counted it, the charges and the amount did not, and the server refused the sale).
    void saleTappedWhileTheChargesAreReadTakesThem()
    {
        // The read answers the stand-in's definitions (a 5 % service charge, 18 % tax, for dine-in); the
        // first is held before it hands them over (the ones after the sale are not).
        QTimer gate;
        gate.setSingleShot(true);
        const auto parked = std::make_shared<bool>(false);
        auto &read = CartController::hooks().storeCharges;
        const auto real = read;
        read = [real, parked, &gate, held = false](QString store) mutable -> QCoro::Task<Json> {
            if (std::exchange(held, true))
                return real(std::move(store));
            return [](auto real, QString store, std::shared_ptr<bool> parked, QPointer<QTimer> gate) -> QCoro::Task<Json> {
                Json definitions = co_await real(std::move(store));
                *parked = true;
                if (gate)
                    co_await qCoro(gate.get(), &QTimer::timeout);
                co_return definitions;
            }(real, std::move(store), parked, &gate);
        };
        const auto restore = qScopeGuard([&read, real] { read = real; });
        bool readEnded = false;
        QCoro::connect(cart->sale()->applyAutoChargesOnInit(), this, [&] { readEnded = true; });
        QTRY_VERIFY(*parked);
        QVERIFY(run(cart->sale()->addItem(product(2, 40, 12, "PCS", "Salted Peanuts"), std::nullopt, 2, {})));
        run(cart->sale()->calculateGrandTotal());
        QCOMPARE(cart->sale()->grandTotal(), 89.6);
        const size_t creates = requests("order/createOrder/new").size();
        bool done = false;
        QStringList told;
        const auto toasts = connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [&](const QString &t) { told << t; });
        const auto quiet = qScopeGuard([toasts] { QObject::disconnect(toasts); });
        QCoro::connect(cart->submission()->createOrderButtonTap(true, 3), this, [&] { done = true; });
        // The read's answer comes on the turn after the tap's first.
        gate.start(0);
        QTRY_VERIFY(done && readEnded);
        QVERIFY2(cart->sale()->cartItems().isEmpty(), qPrintable(told.join(QStringLiteral(" | "))));
        QCOMPARE(requests("order/createOrder/new").size(), creates + 1);
        const Json body = requests("order/createOrder/new").back()["body"];
        QCOMPARE(body["otherCharges"].size(), size_t(1));
        QCOMPARE(text(body["otherCharges"][0]["name"]), QStringLiteral("Service Charge"));
        // 2 × 40 + 12 %, the charge 5 % of 80 + 18 %
        QCOMPARE(body["grandTotal"].get<double>(), 94.32);
        QCOMPARE(body["amountCollected"].get<double>(), 94.32);
        settleReloads();
    }

    // The issue's whole road: priced as the table says, stock moves once, both printers print, the cart
    // clears, a table's tickets are created, updated and settled, held carts come back in their own store.
    void createdOrderFromEveryKindOfLine()
    {
        repo().saveProduct(managed(product(2, 40, 12, "PCS", "Salted Peanuts"), 60));
        fillCart();
        run(cart->sale()->calculateGrandTotal());
        // 2 × 40 + add-on 2 × 10, 12 % on 80 | 120, 5 % | 0.5 KG at 110 per KG (piece 55), 5 %
        QCOMPARE(cart->sale()->itemTotal(), 275.0);
        QCOMPARE(cart->sale()->tax(), 18.35);
        QCOMPARE(cart->sale()->grandTotal(), 293.35);
        QCOMPARE(cart->sale()->cgstAmount(), 9.17);
        QCOMPARE(cart->sale()->sgstAmount(), 9.18);
        const int historyBefore = historyRows();
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        run(cart->submission()->createOrderButtonTap(true, 1));

        const Json sent = requests("order/createOrder/new");
        QCOMPARE(sent.size(), size_t(1));
        const Json body = sent[0]["body"];
        QCOMPARE(body["items"].size(), size_t(3));
        // The stand-in hands bodies back through JavaScript numbers: values, not lexemes, are compared here.
        QCOMPARE(body["items"][0]["lineTotal"].get<double>(), 109.6);
        QCOMPARE(text(body["items"][1]["variantId"]), QStringLiteral("101"));
        QCOMPARE(text(body["items"][2]["quantity"]), QStringLiteral("1"));
        QCOMPARE(body["items"][2]["unit"].get<double>(), 0.5);
        QCOMPARE(body["items"][2]["price"].get<double>(), 110.0);
        QCOMPARE(body["amountCollected"].get<double>(), 293.35);
        QCOMPARE(body["cgstAmount"].get<double>(), 9.17);
        QCOMPARE(body["sgstAmount"].get<double>(), 9.18);
        // Stock moved once, for the managed product.
        QCOMPARE(stockOf(2), 58.0);
        QCOMPARE(historyRows(), historyBefore + 1);
        // Both printers got their job.
        QVERIFY(QTest::qWaitFor([&] { return !billPrinter.jobs.isEmpty() && !kitchenPrinter.jobs.isEmpty(); }, 15000));
        QVERIFY(billPrinter.jobs.first().toLower().contains("salted peanuts"));
        QVERIFY(kitchenPrinter.jobs.first().toLower().contains("salted peanuts"));
        // The cart cleared; the order is kept locally.
        QVERIFY(cart->sale()->cartItems().isEmpty());
        QCOMPARE(cart->sale()->grandTotal(), 0.0);
        QVERIFY(cart->submission()->isOrderButtonEnabled());
        QVERIFY(toasts.count() >= 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("Order created successfully"));
        QVERIFY(DatabaseService::localOrderRepository().getOrderByServerId(
            backend.state()["orders"].back()["id"].get<qint64>()));

        // A table's tickets: created, updated, settled.
        BulkTables table;
        table.id = 1;
        table.raw = json::parse(QByteArray(R"({"id":1,"tableNo":1,"tableName":"T1","tableType":"NORMAL"})"));
        cart->table()->setSelectedTable(table);
        QVERIFY(run(cart->sale()->addItem(product(5, 40, 28, "PCS", "Cola"), std::nullopt, 2, {})));
        const qint64 logged = QFileInfo(ErrorLogger::logFilePath()).size();
        const BaseResponse kot = run(cart->tableSale()->createKot());
        QVERIFY(kot.ok());
        QCOMPARE(kot.message.value_or(QString()), QStringLiteral("KOT Created Successfully")); // the text, not its key
        {
            // The error log notes the ticket's creation.
            QFile log(ErrorLogger::logFilePath());
            QVERIFY(log.open(QIODevice::ReadOnly) && log.seek(std::max<qint64>(0, logged)));
            const QString entries = QString::fromUtf8(log.readAll());
            QVERIFY2(entries.contains(QStringLiteral("Error Message: Create kot called and now created")), qPrintable(entries));
            QVERIFY(entries.contains(QStringLiteral("Context: KOT")));
        }
        const Json kotBody = requests("kot/create").back()["body"];
        QCOMPARE(text(kotBody["tableName"]), QStringLiteral("T1"));
        QCOMPARE(text(kotBody["kotItems"][0]["quantity"]), QStringLiteral("2"));
        QVERIFY(!cart->table()->isCreatingKot());
        run(cart->tableSale()->getKotList());
        KOT created;
        for (const KOT &k : cart->tableSale()->kotList())
            if (k.id == kot.data["id"].get<qint64>())
                created = k;
        QVERIFY(created.id);
        const BaseResponse updated = run(cart->tableSale()->updateKot(created, 0, QStringLiteral("chilled"), 3));
        QVERIFY(updated.ok());
        const Json upd = requests(QStringLiteral("kot/update/%1").arg(*created.id)).back()["body"];
        const Json items = json::parse(text(upd["kotItems"]));
        QCOMPARE(text(items[0]["quantity"]), QStringLiteral("3"));
        QCOMPARE(text(items[0]["remark"]), QStringLiteral("chilled"));
        run(cart->sale()->clearCart());
        QVERIFY(run(cart->tableSale()->markTablePaid(table, TableSettlement{})));
        const Json paid = requests("order/markTablePaid").back()["body"];
        QCOMPARE(text(paid["tableId"]), QStringLiteral("1"));
        bool settled = false;
        const Json state = backend.state();
        for (const Json &k : state["kots"])
            if (k["id"] == kot.data["id"])
                settled = text(k["kotStatus"]) == QStringLiteral("COMPLETED");
        QVERIFY2(settled, qPrintable(json::dumpText(backend.state()["kots"])));

        // Held carts restore in their own store.
        QVERIFY(run(cart->sale()->addItem(product(2, 40, 12, "PCS", "Salted Peanuts"), std::nullopt, 3, {})));
        CartUpdateOptions typed;
        typed.price = 35;
        QVERIFY(run(cart->sale()->updateQuantity(product(2, 40, 12, "PCS", "Salted Peanuts"), std::nullopt, 3, {}, std::nullopt,
                                         std::nullopt, typed)));
        run(cart->holding()->holdCurrentCart(QStringLiteral("Counter 2")));
        const QString heldId = cart->holding()->heldCarts().first().id;
        QVERIFY(session->setSelectedStoreId(QStringLiteral("another-store")));
        QCOMPARE(cart->holding()->getHoldCartCount(), 0);
        run(cart->holding()->restoreHeldCartById(heldId));
        QVERIFY(cart->sale()->cartItems().isEmpty());
        QVERIFY(session->setSelectedStoreId(demo::kStoreId));
        QCOMPARE(cart->holding()->getHoldCartCount(), 1);
        run(cart->holding()->restoreHeldCartById(heldId));
        QCOMPARE(cart->holding()->restoredHoldCartId(), heldId);
        QCOMPARE(cart->sale()->cartItems().size(), 1);
        QCOMPARE(cart->sale()->cartItems().first().quantity, 3);
        QCOMPARE(cart->sale()->cartItems().first().itemPrice, 35.0);
        QCOMPARE(cart->holding()->lastRestoreReport(), QString());
        // The restored cart's order deletes the held cart.
        cart->customerForm()->setName(QStringLiteral("Priya"));
        run(cart->sale()->calculateGrandTotal());
        run(cart->submission()->createOrderButtonTap(true, 3));
        QCOMPARE(cart->holding()->getHoldCartCount(), 0);
        QCOMPARE(cart->holding()->restoredHoldCartId(), QString());
    }

    // The road waits for the invoice a screen shows: the reloads start only once it is closed; the cart
    // is already empty and the actions enabled behind it. A new order takes the time of the tap, not
    // the time the date fields were filled; a picked date is kept.
    void invoiceHoldsTheReloadsAndTheTapSetsTheTime()
    {
        QVariantMap shown;
        const auto listener = connect(cart->submission(), &OrderSubmission::invoiceRequested, this,
                                      [&](InvoiceOrder *order, bool) { shown = order->whole(); });
        const auto release = qScopeGuard([&] {
            disconnect(listener);
            cart->submission()->closeInvoice();
        });
        cart->payment()->setOrderDateController(QStringLiteral("01-01-2020"));
        cart->payment()->setOrderTimeController(QStringLiteral("09:15 AM"));
        fillCart();
        run(cart->sale()->calculateGrandTotal());
        const size_t kotLists = requests("kot/getKotList/" + QString::fromLatin1(demo::kStoreId)).size();
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        bool done = false;
        QCoro::connect(cart->submission()->createOrderButtonTap(true, 3), this, [&] { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(cart->submission()->invoiceOpen(), 15000);
        QVERIFY(!shown.value("id").isNull());
        QVERIFY(cart->sale()->cartItems().isEmpty());
        QVERIFY(cart->submission()->isOrderButtonEnabled());
        QTest::qWait(300);
        QVERIFY(!done);
        QCOMPARE(requests("kot/getKotList/" + QString::fromLatin1(demo::kStoreId)).size(), kotLists);
        cart->submission()->closeInvoice();
        QTRY_VERIFY(done);
        QTRY_VERIFY(requests("kot/getKotList/" + QString::fromLatin1(demo::kStoreId)).size() > kotLists);
        const QDateTime sent = QDateTime::fromString(text(requests("order/createOrder/new").back()["body"]["forDate"]),
                                                     QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        QVERIFY2(sent >= before && sent <= QDateTime::currentDateTime(), qPrintable(sent.toString()));

        // A picked date and time are the order's.
        fillCart();
        run(cart->sale()->calculateGrandTotal());
        cart->payment()->setOrderDateController(QStringLiteral("2026-03-04"));
        cart->payment()->setOrderTimeController(QStringLiteral("07:30 PM"));
        cart->payment()->setOrderDatePicked(true);
        done = false;
        QCoro::connect(cart->submission()->createOrderButtonTap(true, 3), this, [&] { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(cart->submission()->invoiceOpen(), 15000);
        cart->submission()->closeInvoice();
        QTRY_VERIFY(done);
        QCOMPARE(text(requests("order/createOrder/new").back()["body"]["forDate"]), QStringLiteral("2026-03-04 19:30:00.000"));
        QVERIFY(!cart->payment()->orderDatePicked());
    }

    // Clearing the cart empties every customer field: a walk-in after a named customer carries no GSTIN,
    // address or remark; "Create Sale" starts from nothing.
    void clearingEmptiesTheParty()
    {
        fillCart();
        cart->customerForm()->setName(QStringLiteral("Rahul Gupta"));
        cart->customerForm()->setMobile(QStringLiteral("9123456781"));
        cart->customerForm()->setGstNumber(QStringLiteral("29PQRSX6789K1Z2"));
        cart->customerForm()->setAddressLine1(QStringLiteral("22 Brigade Road"));
        cart->customerForm()->setBirthday(QStringLiteral("01-02-1990"));
        cart->payment()->setRemarkController(QStringLiteral("call first"));
        run(cart->sale()->clearCart());
        for (const QString &left : {cart->customerForm()->name(), cart->customerForm()->mobile(),
                                    cart->customerForm()->gstNumber(), cart->customerForm()->addressLine1(),
                                    cart->customerForm()->birthday(), cart->payment()->remarkController()})
            QCOMPARE(left, QString());
        fillCart();
        cart->customerForm()->setGstNumber(QStringLiteral("29PQRSX6789K1Z2"));
        QVERIFY(QMetaObject::invokeMethod(cart->sale(), "startNewSale"));
        QVERIFY(cart->sale()->cartItems().isEmpty());
        QCOMPARE(cart->customerForm()->gstNumber(), QString());
    }

    // An order loaded for editing keeps what it was billed with: an unchanged edit sends its own date,
    // amount and rounding, split, staff, guests, table, status and party; a line whose add-ons change
    // keeps its order-product id.
    // The edit's developer log: an ambiguous line key names every order product it maps to and the one used,
    // a picked date is logged in its sent form (or named when it does not read), and the body goes out logged.
    void editWritesItsLogLines()
    {
        static QStringList captured;
        captured.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
            captured << m;
        });
        const auto restore = qScopeGuard([&] {
            qInstallMessageHandler(previous);
            run(cart->sale()->clearCart());
        });
        const Json order = json::parse(QByteArray(R"({
            "id":99101,"customerName":"Rahul Gupta","customerPhone":"9123456781","customerType":"DINE_IN",
            "paymentMethod":"CASH","status":"COMPLETED","amountCollected":500,"grandTotal":80,
            "forDate":"2026-12-16 09:41:27.512",
            "orderProducts":[{"id":9001,"orderId":99101,"productId":2,"productName":"Salted Peanuts 200 g",
                              "quantity":1,"unit":1,"unitName":"PCS","price":40,"pricePerUnit":40,"tax":0,
                              "taxRate":12,"discount":0,"discountType":"amount","addOnItems":[]},
                             {"id":9002,"orderId":99101,"productId":2,"productName":"Salted Peanuts 200 g",
                              "quantity":1,"unit":1,"unitName":"PCS","price":40,"pricePerUnit":40,"tax":0,
                              "taxRate":12,"discount":0,"discountType":"amount","addOnItems":[]}]})"));
        const auto lineOf = [](const QString &start) {
            for (const QString &m : captured)
                if (m.contains(start))
                    return m;
            return QString();
        };
        run(cart->sale()->setOrderEditData(OrderModel::fromJson(order)));
        QVERIFY(cart->sale()->isEditMode());
        cart->payment()->setOrderDatePicked(true);
        cart->payment()->setOrderDateController(QStringLiteral("2026-12-17"));
        cart->payment()->setOrderTimeController(QStringLiteral("10:15 AM"));
        run(cart->sale()->calculateGrandTotal(cart->payment()->amountCollected()));
        run(cart->submission()->createOrderButtonTap(true, 3));
        const QString ambiguous = lineOf(QStringLiteral("[EditOrder] Ambiguous key="));
        QVERIFY2(ambiguous.startsWith(QStringLiteral("⚠️ [EditOrder] Ambiguous key=")), qPrintable(captured.join('\n')));
        QVERIFY2(ambiguous.contains(QStringLiteral(" orderProductIds=[9001, 9002]. Using first=9001")), qPrintable(ambiguous));
        const QString date = lineOf(QStringLiteral("Formatted Date and Time: "));
        QVERIFY2(QRegularExpression(QStringLiteral("^Formatted Date and Time: 2026-12-17 10:15:00\\.000$")).match(date).hasMatch(),
                 qPrintable(captured.join('\n')));
        const QString body = lineOf(QStringLiteral("editOrder body: "));
        QVERIFY(body.startsWith(QStringLiteral("editOrder body: {")));
        QCOMPARE(json::parse(body.mid(16).toUtf8())["id"].get<qint64>(), 99101);

        // A date that does not read is named, and the order keeps its own.
        captured.clear();
        run(cart->sale()->setOrderEditData(OrderModel::fromJson(order)));
        cart->payment()->setOrderDatePicked(true);
        cart->payment()->setOrderDateController(QStringLiteral("not a date"));
        cart->payment()->setOrderTimeController(QString());
        run(cart->sale()->calculateGrandTotal(cart->payment()->amountCollected()));
        run(cart->submission()->createOrderButtonTap(true, 3));
        QVERIFY2(lineOf(QStringLiteral("❌ Could not parse date: ")).startsWith(QStringLiteral("❌ Could not parse date: not a date")),
                 qPrintable(captured.join('\n')));
        QCOMPARE(text(requests("order/editOrder").back()["body"]["forDate"]), QStringLiteral("2026-12-16 09:41:27.512"));
    }

    void unchangedEditSendsTheOrdersOwnValues()
    {
        const Json order = json::parse(QByteArray(R"({
            "id":101,"customerName":"Rahul Gupta","customerPhone":"9123456781","customerGSTIN":"29PQRSX6789K1Z2",
            "addressLine1":"22 Brigade Road","customerType":"DINE_IN","paymentMethod":"CASH + UPI",
            "paymentStatus":"PENDING","status":"PREPARING","amountCollected":258,"grandTotal":257.6,
            "roundOff":-0.4,"forDate":"2026-12-16 09:41:27.512","remarks":"less spicy","pax":3,
            "assignedStaffId":7,"assignedStaffName":"Meena","tableNo":4,"tableCharges":50,
            "tableData":{"id":4,"tableNo":4,"tableName":"T4","tableStatus":"occupied"},
            "tableChargesTaxRate":5,"tableChargesTax":2.5,"discount":0,"discountType":"amount",
            "paymentSplit":[{"paymentMethod":"CASH","amount":150,"remarks":""},
                            {"paymentMethod":"UPI","amount":108,"remarks":""}],
            "orderProducts":[{"id":9001,"orderId":101,"productId":2,"productName":"Salted Peanuts 200 g",
                              "quantity":3,"unit":1,"unitName":"PCS","price":40,"pricePerUnit":40,"tax":0,
                              "taxRate":12,"discount":0,"discountType":"amount","addOnItems":[]}]})"));
        run(cart->sale()->setOrderEditData(OrderModel::fromJson(order)));
        QVERIFY(cart->sale()->isEditMode());
        QVERIFY(cart->sale()->isRoundOffEnabled());
        QCOMPARE(cart->payment()->paymentStatus(), QStringLiteral("PENDING"));
        QCOMPARE(cart->payment()->amountCollectedController(), QStringLiteral("258"));
        run(cart->sale()->calculateGrandTotal(cart->payment()->amountCollected())); // the checkout panel opening the edit
        QVERIFY2(cart->sale()->grandTotal() <= 258, qPrintable(QString::number(cart->sale()->grandTotal())));
        run(cart->submission()->createOrderButtonTap(true, 3));
        const Json body = requests("order/editOrder").back()["body"];
        QCOMPARE(text(body["forDate"]), QStringLiteral("2026-12-16 09:41:27.512"));
        QCOMPARE(text(body["amountCollected"]), QStringLiteral("258"));
        QCOMPARE(body["paymentSplit"].size(), size_t(2));
        QCOMPARE(body["paymentSplit"][0]["amount"].get<double>(), 150.0);
        QCOMPARE(body["paymentSplit"][1]["amount"].get<double>(), 108.0);
        QCOMPARE(text(body["assignedStaffName"]), QStringLiteral("Meena"));
        QCOMPARE(text(body["assignedStaffId"]), QStringLiteral("7"));
        QCOMPARE(text(body["pax"]), QStringLiteral("3"));
        QCOMPARE(text(body["tableId"]), QStringLiteral("4"));
        QCOMPARE(body["tableChargesTax"].get<double>(), 2.5);
        QCOMPARE(text(body["status"]), QStringLiteral("PREPARING"));
        QCOMPARE(text(body["gstNumber"]), QStringLiteral("29PQRSX6789K1Z2"));
        QCOMPARE(text(body["addressLine1"]), QStringLiteral("22 Brigade Road"));
        QCOMPARE(text(body["remarks"]), QStringLiteral("less spicy"));
        QCOMPARE(text(body["items"][0]["orderProductId"]), QStringLiteral("9001"));
        QVERIFY(!cart->sale()->isEditMode());
        // The edited order is kept in the store database under its own id.
        const auto kept = DatabaseService::localOrderRepository().getOrderByServerId(101);
        QVERIFY(kept);

        // The line's add-ons change: it is still order product 9001.
        run(cart->sale()->setOrderEditData(OrderModel::fromJson(order)));
        run(cart->sale()->setLineAddOns(cart->sale()->cartItems().first(), QList<AddOn>{addOn(4, 10, 0)}));
        QCOMPARE(cart->sale()->cartItems().first().lineAddons().size(), 1);
        run(cart->sale()->calculateGrandTotal(258));
        run(cart->submission()->createOrderButtonTap(true, 3));
        const Json changed = requests("order/editOrder").back()["body"];
        QCOMPARE(changed["items"].size(), size_t(1));
        QCOMPARE(text(changed["items"][0]["orderProductId"]), QStringLiteral("9001"));
        QCOMPARE(changed["items"][0]["addons"].size(), size_t(1));
        // The server took it: its figures add up with the add-on.
        QVERIFY(!cart->sale()->isEditMode());
        QCOMPARE(backend.state()["orders"][0]["orderProducts"][0]["addOnItems"].size(), size_t(1));
    }

    // An order a staff member made, with no staff assigned: its edit assigns nobody, and the bill shown after
    // it names its lines although the server's reply carries the lines as sent (no names).
    void editKeepsStaffFieldAndLineNames()
    {
        const Json order = json::parse(QByteArray(R"({
            "id":102,"customerName":"Asha","customerPhone":"9123456782","customerType":"DINE_IN",
            "paymentMethod":"CASH","paymentStatus":"PAID","status":"COMPLETED","amountCollected":120,
            "grandTotal":120,"forDate":"2026-12-16 10:00:00.000","createdByName":"Meena","assignedStaffName":null,
            "assignedStaffId":null,"discount":0,"discountType":"amount",
            "orderProducts":[{"id":9101,"orderId":102,"productId":2,"productName":"Salted Peanuts 200 g",
                              "quantity":3,"unit":1,"unitName":"PCS","price":40,"pricePerUnit":40,"tax":0,
                              "taxRate":0,"discount":0,"discountType":"amount","addOnItems":[]}]})"));
        // With the store's name known, the order screens show the creator where no staff is assigned.
        OrderModel::setSelectedStoreNameProvider([] { return QStringLiteral("Kiravo Demo Mart"); });
        const auto restore = qScopeGuard([] {
            OrderModel::setSelectedStoreNameProvider([] {
                auto *store = Registry::instance().tryFind<StoreController>();
                return store ? store->selectedStoreName() : QString();
            });
        });
        QCOMPARE(OrderModel::fromJson(order).assignedStaffName(), QStringLiteral("Meena"));
        run(cart->sale()->setOrderEditData(OrderModel::fromJson(order)));
        QVERIFY(cart->sale()->isEditMode());
        QCOMPARE(cart->payment()->assignedStaffName(), QString());
        run(cart->sale()->calculateGrandTotal(cart->payment()->amountCollected()));
        // The reply's line as the edit body sent it: no name.
        Json reply = order;
        reply["orderProducts"][0].erase("productName");
        QVERIFY(backend.queueAnswer(QStringLiteral("order/editOrder"), 200,
                                    Json{{"status", true}, {"message", "Order edited successfully"}, {"data", reply}}));
        // The invoice view: what it is given, then closed.
        QVariantMap shown;
        const auto seen = connect(cart->submission(), &OrderSubmission::invoiceRequested, this, [&](InvoiceOrder *o, bool) {
            shown = o->whole();
            QTimer::singleShot(0, cart, [c = cart] { Q_EMIT c->submission()->invoiceClosed(); });
        });
        run(cart->submission()->createOrderButtonTap(true, 3));
        disconnect(seen);
        const Json body = requests("order/editOrder").back()["body"];
        QVERIFY2(body["assignedStaffName"].is_null(), qPrintable(json::dumpText(body["assignedStaffName"])));
        QVERIFY(body["assignedStaffId"].is_null());
        QVERIFY(!shown.isEmpty());
        const QString invoice = json::dumpText(json::fromVariant(shown));
        QVERIFY2(invoice.contains(QStringLiteral("Salted Peanuts 200 g")), qPrintable(invoice.left(600)));
    }

    // An edit whose reply names no order id: PRINT BILL prints the order the sale held (never order 0),
    // and the invoice and the store database take that id.
    void editReplyWithoutTheOrderIdPrintsTheHeldOrder()
    {
        Json sent = orderbodies::order({orderbodies::line(2, QStringLiteral("Salted Peanuts 200 g"), 2, 40, 12)});
        sent["customerName"] = "Asha";
        sent["customerPhone"] = "9123456782";
        const HttpResponse made = run(BaseService().postData(sent, "order/createOrder/new", true));
        QCOMPARE(made.statusCode, 200);
        const qint64 id = made.body()["data"]["orderId"].get<qint64>();
        const BaseResponse fetched = run(OrderRepo().getOrderById(id));
        QVERIFY(fetched.ok());
        run(cart->sale()->setOrderEditData(OrderModel::fromJson(fetched.data)));
        QVERIFY(cart->sale()->isEditMode());
        run(cart->sale()->calculateGrandTotal(cart->payment()->amountCollected()));
        Json reply = fetched.data;
        reply.erase("orderId");
        reply.erase("id");
        QVERIFY(backend.queueAnswer(QStringLiteral("order/editOrder"), 200,
                                    Json{{"status", true}, {"message", "Order edited successfully"}, {"data", reply}}));
        QVariantMap shown;
        const auto seen = connect(cart->submission(), &OrderSubmission::invoiceRequested, this, [&](InvoiceOrder *o, bool) {
            shown = o->whole();
            QTimer::singleShot(0, cart, [c = cart] { Q_EMIT c->submission()->invoiceClosed(); });
        });
        printer->setSelectedPageSize(0);
        run(cart->submission()->createOrderButtonTap(true, 0));
        disconnect(seen);
        QTRY_COMPARE_WITH_TIMEOUT(billPrinter.jobs.size(), 1, 20000);
        QVERIFY(requests(QStringLiteral("order/getOrderById/0")).empty());
        QVERIFY(!requests(QStringLiteral("order/getOrderById/%1").arg(id)).empty());
        QVERIFY2(billPrinter.jobs[0].contains("Salted Peanuts"), qPrintable(QString::number(billPrinter.jobs[0].size())));
        QVERIFY(billPrinter.jobs[0].contains(QByteArray("B-") + QByteArray::number(id)));
        QCOMPARE(shown.value(QStringLiteral("id")).toLongLong(), id);
        QVERIFY(DatabaseService::localOrderRepository().getOrderByServerId(id));
    }

    // An order with a line whose product was deleted since: the edit is refused, naming the line, before
    // the cart changes; nothing is sent and the bill on the server keeps both lines.
    void editOfAnOrderWithAGoneProductIsRefused()
    {
        Json sent = orderbodies::order({orderbodies::line(2, QStringLiteral("Salted Peanuts 200 g"), 2, 40, 12),
                                        orderbodies::line(5, QStringLiteral("Cola 750 ml"), 1, 40, 28)});
        sent["customerName"] = "Asha";
        sent["customerPhone"] = "9123456782";
        const HttpResponse made = run(BaseService().postData(sent, "order/createOrder/new", true));
        QVERIFY2(made.statusCode == 200, qPrintable(json::dumpText(made.body())));
        const qint64 id = made.body()["data"]["orderId"].get<qint64>();
        QCOMPARE(backend.control("DELETE", QStringLiteral("/api/product/5"), nullptr, TestBackend::signInToken()).status, 200);
        QVERIFY(run(cart->sale()->addItem(product(2, 40, 12, "PCS", "Salted Peanuts"), std::nullopt, 1, {})));
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QVERIFY(!run(OrderEditing::instance().loadNow(std::nullopt, id)));
        const QString refusal = LocalString::fill(LocalString::instance().text(QStringLiteral("edit_line_gone")),
                                                  QStringLiteral("Cola 750 ml"));
        QStringList said;
        for (const QList<QVariant> &t : toasts)
            said << t.value(0).toString();
        QVERIFY2(said.contains(refusal), qPrintable(said.join(" | ")));
        QVERIFY(!cart->sale()->isEditMode());
        QCOMPARE(cart->sale()->cartItems().size(), 1); // the sale in hand, as it was
        QVERIFY(requests("order/editOrder").empty());
        const Json allOrders = backend.state();
        for (const Json &o : allOrders["orders"])
            if (o["id"].get<qint64>() == id)
                QCOMPARE(o["orderProducts"].size(), size_t(2));
        run(cart->sale()->clearCart());
    }

    // An edit names no line (its body sends none): a weighed line keeps the name its bill gave it, weight and
    // all, on the server and on the bill shown after the edit, whatever the catalogue calls the product.
    void anEditedWeighedLineKeepsItsName()
    {
        Json bananas = orderbodies::line(8, QStringLiteral("Kiravo Banana 750 g"), 1, 306);
        bananas["unitName"] = "KG";
        bananas["unit"] = 0.75;
        bananas["unitId"] = "1";
        bananas["lineTotal"] = 229.5;
        const HttpResponse made = run(BaseService().postData(orderbodies::order({bananas}), "order/createOrder/new", true));
        QVERIFY2(made.statusCode == 200, qPrintable(json::dumpText(made.body())));
        const qint64 id = made.body()["data"]["orderId"].get<qint64>();
        QVERIFY(run(OrderEditing::instance().loadNow(std::nullopt, id)));
        QVERIFY(cart->sale()->isEditMode());
        run(cart->sale()->calculateGrandTotal(cart->payment()->amountCollected()));
        QVariantMap shown;
        const auto seen = connect(cart->submission(), &OrderSubmission::invoiceRequested, this, [&](InvoiceOrder *o, bool) {
            shown = o->whole();
            QTimer::singleShot(0, cart, [c = cart] { Q_EMIT c->submission()->invoiceClosed(); });
        });
        run(cart->submission()->createOrderButtonTap(true, 3));
        disconnect(seen);
        QVERIFY(!cart->sale()->isEditMode());
        QVERIFY(!requests("order/editOrder").empty());
        QVERIFY(!requests("order/editOrder").back()["body"]["items"][0].contains("name"));
        const Json after = run(BaseService().getData(QStringLiteral("order/getOrderById/%1").arg(id), true)).body()["data"];
        QCOMPARE(text(after["orderProducts"][0]["productName"]), QStringLiteral("Kiravo Banana 750 g"));
        const QString invoice = json::dumpText(json::fromVariant(shown));
        QVERIFY2(invoice.contains(QStringLiteral("Kiravo Banana 750 g")), qPrintable(invoice.left(600)));
    }

    // A bill whose order cannot be read back prints nothing and says so: a reset and a beep are no bill.
    void billThatCannotBeReadPrintsNothing()
    {
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        OrderModel gone;
        gone.id = 999999;
        printer->setSelectedPageSize(0);
        run(printer->printOrder(gone));
        const QString failed = QStringLiteral("Printing failed: ") + LocalString::instance().text(QStringLiteral("bill_not_read"));
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            for (const QList<QVariant> &t : toasts)
                if (t.value(0).toString() == failed)
                    return true;
            return false;
        }(), 20000);
        QVERIFY(billPrinter.jobs.isEmpty());
    }

    // Each press of an order action writes the system information to the performance log: the six
    // timing lines and the block of its own.
    void performanceLogHoldsTheSystemInfo()
    {
        QFile::remove(PerformanceLog::path());
        QVERIFY(run(cart->sale()->addItem(product(2, 40, 0, "PCS", "Salted Peanuts"), std::nullopt, 1, {})));
        run(cart->sale()->calculateGrandTotal());
        run(cart->submission()->createOrderButtonTap(true, 3));
        QFile log(PerformanceLog::path());
        // The log and its folder are the user's only.
        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QCOMPARE(log.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), owner);
        QCOMPARE(QFile::permissions(QFileInfo(log).absolutePath()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 owner | QFileDevice::ExeOwner);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        for (const char *line : {"=== ORDER PROCESS SYSTEM INFO ===", "Platform: ", "Platform Version: ", "Available Processors: ",
                                 "Qt Version: ", "📁 Performance logs saved to: ", "=== SYSTEM INFO ===", "Locale: ", "Path Separator: ",
                                 "createOrderButtonTap STARTED"})
            QVERIFY2(text.contains(QString::fromUtf8(line)), line);
        QVERIFY(text.indexOf(QStringLiteral("=== SYSTEM INFO ===")) < text.indexOf(QStringLiteral("createOrderButtonTap STARTED")));
        // One timing line per phase of the road, in its order, each in whole milliseconds.
        int at = text.indexOf(QStringLiteral("createOrderButtonTap STARTED"));
        for (const char *phase : {"Validation & Permission Logic: ", "_handleOrderSuccess STARTED", "UI Updates & Model Parsing: ",
                                  "Printing Started for Type: 3", "Printing Operation: ", "Parallel Operations Start: ",
                                  "Cart Clearing: ", "Dialog Display: ", "Refreshing App Data...", "App Data Refreshed Successfully - Time: ", "Data Refresh: ",
                                  "_handleOrderSuccess COMPLETED - Total: ", "_handleOrderSuccess: ",
                                  "createOrderButtonTap COMPLETED - Total: "}) {
            const int next = text.indexOf(QStringLiteral("⏰ [PERFORMANCE] ") + QString::fromUtf8(phase), at);
            QVERIFY2(next > at, phase);
            at = next;
        }
        QVERIFY(QRegularExpression(QStringLiteral("Validation & Permission Logic: \\d+ms\n")).match(text).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("API Call \\(Create\\): \\d+ms\n")).match(text).hasMatch());
    }

    // What a restore could not bring back is reported; a cart with nothing restored stays parked.
    void restoreReport()
    {
        QVERIFY(run(cart->sale()->addItem(product(2, 40, 12, "PCS", "Salted Peanuts"), std::nullopt, 1, {})));
        QVERIFY(run(cart->sale()->addItem(product(9999, 10, 0, "PCS", "Gone"), std::nullopt, 1, {})));
        run(cart->holding()->holdCurrentCart(std::nullopt));
        const QString partial = cart->holding()->heldCarts().last().id;
        run(cart->holding()->restoreHeldCartById(partial));
        QVERIFY2(cart->holding()->lastRestoreReport().startsWith(
                     QStringLiteral("Partial Restore\n1 item(s) restored, 1 item(s) skipped")),
                 qPrintable(cart->holding()->lastRestoreReport()));
        QVERIFY(cart->holding()->lastRestoreReport().contains(QStringLiteral("Product 'Gone' not found or deleted")));
        QCOMPARE(cart->holding()->restoredHoldCartId(), partial);
        QCOMPARE(cart->sale()->cartItems().size(), 1);
        run(cart->sale()->clearCart());
        QVERIFY(run(cart->sale()->addItem(product(9998, 10, 0, "PCS", "Lost"), std::nullopt, 1, {})));
        run(cart->holding()->holdCurrentCart(std::nullopt));
        const QString failed = cart->holding()->heldCarts().last().id;
        QVERIFY(failed != partial);
        run(cart->holding()->restoreHeldCartById(failed));
        QVERIFY(cart->holding()->lastRestoreReport().startsWith(
            QStringLiteral("Restore Failed\nFailed to restore cart. All items were skipped.")));
        QCOMPARE(cart->holding()->restoredHoldCartId(), QString());
        bool kept = false;
        for (const HoldCart &c : cart->holding()->heldCarts())
            kept = kept || c.id == failed;
        QVERIFY(kept);
        run(cart->holding()->deleteAllHeldCarts());
    }

    // The stand-in keeps what the app sends and answers with it and with the figures the server derives:
    // the order's own date and time, its creator, item and charge totals, rounded total, GSTIN, lines' MRP.
    void standInKeepsWhatItIsSent()
    {
        QVERIFY(run(cart->sale()->addItem(product(2, 40, 12, "PCS", "Salted Peanuts"), std::nullopt, 2, {})));
        QVERIFY(run(cart->sale()->addItem(product(4, 55, 0, "PCS", "Basmati Rice"), std::nullopt, 1, {})));
        cart->sale()->addExtraCharge(QStringLiteral("Packing"), true, QStringLiteral("fixed"), 20, 20, 18);
        cart->customerForm()->setName(QStringLiteral("Priya"));
        cart->customerForm()->setMobile(QStringLiteral("9876500001"));
        cart->customerForm()->setGstNumber(QStringLiteral("29ABCDE1234F1Z5"));
        cart->sale()->setIsRoundOffEnabled(true);
        run(cart->sale()->calculateGrandTotal());
        run(cart->submission()->createOrderButtonTap(true, 3));
        const Json sent = requests("order/createOrder/new").back()["body"];
        const qint64 id = backend.state()["orders"].back()["id"].get<qint64>();
        const HttpResponse r = run(BaseService().getData(QStringLiteral("order/getOrderById/%1").arg(id), true));
        const Json o = r.body()["data"];
        QVERIFY2(o.is_object(), qPrintable(json::dumpText(r.body())));
        // Kept as sent: the date with its time (not the day of the request).
        QVERIFY(text(sent["forDate"]).size() > 10);
        QCOMPARE(text(o["forDate"]), text(sent["forDate"]));
        QCOMPARE(o["grandTotal"].get<double>(), sent["grandTotal"].get<double>());
        QCOMPARE(text(o["orderProducts"][0]["lineTotal"]), text(sent["items"][0]["lineTotal"]));
        // Derived as the server does.
        QCOMPARE(text(o["createdByName"]), QStringLiteral("Asha Verma"));
        QCOMPARE(o["itemTotal"].get<double>(), 135.0);        // 2 × 40 + 55, before tax
        QCOMPARE(o["taxableItemTotal"].get<double>(), 80.0);
        QCOMPARE(o["nonTaxableItemTotal"].get<double>(), 55.0);
        // The rounded bill without the previous due is the order's "grandTotal".
        QCOMPARE(o["roundedGrandTotal"].get<double>(), sent["grandTotal"].get<double>());
        QVERIFY(sent["roundOff"].get<double>() != 0);
        QCOMPARE(text(o["customerGSTIN"]), QStringLiteral("29ABCDE1234F1Z5"));
        QCOMPARE(o["orderProducts"][0]["mrp"].get<double>(), 45.0);
        QCOMPARE(o["totalOtherCharges"].get<double>(), 20.0);
        QCOMPARE(o["totalOtherChargesTax"].get<double>(), 3.6);
        QCOMPARE(o["taxableOtherCharges"].get<double>(), 20.0);
        // The record a receipt is printed from carries them.
        const OrderModel model = OrderModel::fromJson(o);
        QCOMPARE(model.forDate.value_or(QString()), text(sent["forDate"]));
        QCOMPARE(model.createdByName.value_or(QString()), QStringLiteral("Asha Verma"));

        // An edit keeps the creator and the order's own date; its lines keep their ids.
        // The order's body in its edit form, with its first line only (2 × 40 + 12 % tax), no charge, no round-off:
        // the server refuses figures that do not add up.
        Json edit = sent;
        for (const char *key : {"tableNo", "paymentStatus"})
            edit.erase(key);
        edit["id"] = id;
        edit["orderId"] = id;
        edit["kotIds"] = Json::array();
        edit["otherCharges"] = Json::array();
        edit["tax"] = 9.6;
        edit["cgstAmount"] = 4.8;
        edit["sgstAmount"] = 4.8;
        edit["grandTotal"] = 89.6;
        edit["roundOff"] = 0;
        edit["roundOffEnabled"] = false;
        edit["amountCollected"] = "89.60";
        Json first = sent["items"][0];
        first.erase("name");
        first.erase("description");
        first["orderProductId"] = o["orderProducts"][0]["id"];
        edit["items"] = Json::array({first});
        const HttpResponse edited = run(BaseService().postData(edit, QStringLiteral("order/editOrder"), true));
        QVERIFY2(edited.statusCode == 200, qPrintable(json::dumpText(edited.body())));
        const Json after = run(BaseService().getData(QStringLiteral("order/getOrderById/%1").arg(id), true)).body()["data"];
        QCOMPARE(text(after["createdByName"]), QStringLiteral("Asha Verma"));
        QCOMPARE(text(after["forDate"]), text(sent["forDate"]));
        QCOMPARE(after["orderProducts"].size(), size_t(1));
        QCOMPARE(after["orderProducts"][0]["id"], o["orderProducts"][0]["id"]);
        QCOMPARE(after["itemTotal"].get<double>(), 80.0);
    }

    // What a bill leaves its customer owing, as the server books it: a credit sale owes the bill, a part
    // payment the rest; an earlier due collected with the bill is paid off, one not collected stays.
    void customerOwesWhatTheBillLeaves_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<double>("previousDue"); // the due the counter shows for the customer
        QTest::addColumn<QString>("method");
        QTest::addColumn<double>("collected");   // -1: what the counter proposes
        QTest::addColumn<double>("dueAfter");
        // The bill: 2 × 40 at 12 % = 89.60.
        QTest::newRow("credit sale, new customer") << "9876500031" << 0.0 << "CREDIT" << -1.0 << 89.6;
        QTest::newRow("part payment") << "9876500032" << 0.0 << "CASH" << 50.0 << 39.6;
        QTest::newRow("old due paid with the bill") << "9123456781" << 250.0 << "CASH" << -1.0 << 0.0;
        QTest::newRow("old due left standing") << "9123456781" << 250.0 << "UPI" << 89.6 << 250.0;
        QTest::newRow("credit on an old due") << "9123456781" << 250.0 << "CREDIT" << -1.0 << 339.6;
    }
    void customerOwesWhatTheBillLeaves()
    {
        QFETCH(QString, mobile);
        QFETCH(double, previousDue);
        QFETCH(QString, method);
        QFETCH(double, collected);
        QFETCH(double, dueAfter);
        QVERIFY(run(cart->sale()->addItem(product(2, 40, 12, "PCS", "Salted Peanuts"), std::nullopt, 2, {})));
        cart->customerForm()->setName(QStringLiteral("Counter Customer"));
        cart->customerForm()->setMobile(mobile);
        cart->payment()->setDueAmount(previousDue);
        cart->payment()->setPaymentMethod(method);
        cart->payment()->setIsAmountCollected(method != QLatin1String("CREDIT"));
        run(cart->sale()->calculateGrandTotal(collected < 0 ? std::nullopt : std::optional<double>(collected)));
        QCOMPARE(cart->sale()->grandTotal(), 89.6 + previousDue);
        // The cashier agrees to a bill that is not paid in full.
        QMetaObject::Connection answer = connect(cart->submission(), &OrderSubmission::confirmationQuestionChanged, cart, [this] {
            if (!cart->submission()->confirmationQuestion().isEmpty())
                QTimer::singleShot(0, cart, [this] { cart->submission()->answerConfirmation(true); });
        });
        const auto disconnect = qScopeGuard([&] { QObject::disconnect(answer); });
        run(cart->submission()->createOrderButtonTap(true, 3));
        QCOMPARE(requests("order/createOrder/new").size(), size_t(1));
        const Json order = backend.state()["orders"].back();
        QCOMPARE(order["grandTotal"].get<double>(), 89.6);
        QVERIFY(order["customerId"].is_number_integer());
        const HttpResponse c = run(BaseService().getData(QStringLiteral("customer/%1").arg(order["customerId"].get<qint64>()), true));
        QCOMPARE(text(c.body()["data"]["mobile"]), mobile);
        QCOMPARE(c.body()["data"]["dueAmount"].get<double>(), dueAfter);
        settleReloads();
    }

    // A cart held for Rahul while he owed ₹250; he pays it off with another bill; the held cart restored
    // asks for no ₹250 again: the due is what the server holds now.
    void heldCartTakesTheDueOfNow()
    {
        const auto rahul = [&] {
            return run(BaseService().getData(QStringLiteral("customer/2"), true)).body()["data"]["dueAmount"].get<double>();
        };
        QCOMPARE(rahul(), 250.0);
        QVERIFY(run(cart->sale()->addItem(product(5, 40, 28, "PCS", "Cola"), std::nullopt, 1, {})));
        cart->customerForm()->setName(QStringLiteral("Rahul Gupta"));
        cart->customerForm()->setMobile(QStringLiteral("9123456781"));
        cart->payment()->setDueAmount(250);
        run(cart->holding()->holdCurrentCart(QStringLiteral("Rahul")));
        const QString heldId = cart->holding()->heldCarts().first().id;
        QVERIFY(cart->sale()->cartItems().isEmpty());

        // The other bill collects the bill and the ₹250.
        QVERIFY(run(cart->sale()->addItem(product(2, 40, 12, "PCS", "Salted Peanuts"), std::nullopt, 2, {})));
        cart->customerForm()->setName(QStringLiteral("Rahul Gupta"));
        cart->customerForm()->setMobile(QStringLiteral("9123456781"));
        cart->payment()->setDueAmount(250);
        run(cart->sale()->calculateGrandTotal());
        QCOMPARE(cart->payment()->amountCollected(), 339.6);
        run(cart->submission()->createOrderButtonTap(true, 3));
        QCOMPARE(rahul(), 0.0);
        settleReloads();

        run(cart->holding()->restoreHeldCartById(heldId));
        QCOMPARE(cart->sale()->cartItems().size(), 1);
        QCOMPARE(cart->customerForm()->mobile(), QStringLiteral("9123456781"));
        QCOMPARE(cart->payment()->dueAmount(), 0.0);
        run(cart->sale()->calculateGrandTotal());
        QCOMPARE(cart->sale()->grandTotal(), 51.2);
        run(cart->sale()->clearCart());
        run(cart->holding()->deleteHeldCartById(heldId));
    }

    // The sale after a credit sale, or after a credit bill's edit, opens on cash, paid, and collects its total:
    // a walk-in goes at once (no amount to type, no question), and it is no one's due.
    void cashSaleAfterACredit_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("after a credit sale") << false;
        QTest::newRow("after editing a credit bill") << true;
    }
    void cashSaleAfterACredit()
    {
        QFETCH(bool, edit);
        CheckoutPanel panel;
        QVERIFY(run(cart->sale()->addItem(product(2, 40, 12, "PCS", "Salted Peanuts"), std::nullopt, 1, {})));
        cart->customerForm()->setName(QStringLiteral("Credit Customer"));
        cart->customerForm()->setMobile(QStringLiteral("9876500041"));
        panel.selectPaymentMethod(QStringLiteral("CREDIT"));
        run(cart->sale()->calculateGrandTotal());
        QCOMPARE(cart->payment()->amountCollected(), 0.0);
        QMetaObject::Connection answer = connect(cart->submission(), &OrderSubmission::confirmationQuestionChanged, cart, [this] {
            if (!cart->submission()->confirmationQuestion().isEmpty())
                QTimer::singleShot(0, cart, [this] { cart->submission()->answerConfirmation(true); });
        });
        auto unanswer = qScopeGuard([&] { QObject::disconnect(answer); });
        run(cart->submission()->createOrderButtonTap(true, 3));
        QCOMPARE(requests("order/createOrder/new").size(), size_t(1));
        QCOMPARE(text(backend.state()["orders"].back()["paymentMethod"]), QStringLiteral("CREDIT"));
        if (edit) {
            settleReloads();
            const Json stored = backend.state()["orders"].back();
            run(cart->sale()->setOrderEditData(OrderModel::fromJson(stored)));
            QVERIFY(cart->sale()->isEditMode());
            QCOMPARE(cart->payment()->paymentMethod(), QStringLiteral("CREDIT"));
            run(cart->sale()->calculateGrandTotal(cart->payment()->amountCollected()));
            run(cart->submission()->createOrderButtonTap(true, 3));
            QCOMPARE(requests("order/editOrder").size(), size_t(1));
            QVERIFY(!cart->sale()->isEditMode());
        }
        unanswer.dismiss();
        QObject::disconnect(answer);

        // The next sale: a walk-in, nothing typed.
        QVERIFY(cart->sale()->cartItems().isEmpty());
        QVERIFY(run(cart->sale()->addItem(product(5, 40, 28, "PCS", "Cola"), std::nullopt, 1, {})));
        run(cart->sale()->calculateGrandTotal());
        QCOMPARE(cart->payment()->paymentMethod(), QStringLiteral("CASH"));
        QCOMPARE(cart->payment()->paymentStatus(), QStringLiteral("PAID"));
        QCOMPARE(cart->payment()->amountCollected(), cart->sale()->grandTotal());
        QSignalSpy asked(cart->submission(), &OrderSubmission::confirmationQuestionChanged);
        run(cart->submission()->createOrderButtonTap(true, 3));
        QCOMPARE(asked.count(), 0);
        QCOMPARE(requests("order/createOrder/new").size(), size_t(2));
        const Json cash = backend.state()["orders"].back();
        QCOMPARE(text(cash["paymentMethod"]), QStringLiteral("CASH"));
        QCOMPARE(text(cash["paymentStatus"]), QStringLiteral("PAID"));
        QCOMPARE(json::lenient::toDouble(cash, "amountCollected"), cash["grandTotal"].get<double>());
        settleReloads();
    }

    // An order being edited is not parked: Hold says so, and the edit stays on the counter as it was (a
    // parked edit restored made a second bill beside the original).
    void holdIsRefusedWhileEditing()
    {
        const Json order = json::parse(QByteArray(R"({
            "id":99102,"customerName":"Rahul Gupta","customerPhone":"9123456781","customerType":"DINE_IN",
            "paymentMethod":"CASH","status":"COMPLETED","amountCollected":80,"grandTotal":80,
            "forDate":"2026-12-16 09:41:27.512",
            "orderProducts":[{"id":9011,"orderId":99102,"productId":2,"productName":"Salted Peanuts 200 g",
                              "quantity":2,"unit":1,"unitName":"PCS","price":40,"pricePerUnit":40,"tax":0,
                              "taxRate":12,"discount":0,"discountType":"amount","addOnItems":[]}]})"));
        const auto clear = qScopeGuard([&] { run(cart->sale()->clearCart()); });
        run(cart->sale()->setOrderEditData(OrderModel::fromJson(order)));
        QVERIFY(cart->sale()->isEditMode());
        const int held = cart->holding()->getHoldCartCount();
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        run(cart->holding()->holdCurrentCart(QStringLiteral("Rahul")));
        QCOMPARE(cart->holding()->getHoldCartCount(), held);
        QVERIFY(!toasts.isEmpty());
        QCOMPARE(toasts.last().first().toString(), LocalString::instance().text(QStringLiteral("hold_refused_editing")));
        QVERIFY(toasts.last().first().toString() != QStringLiteral("hold_refused_editing"));
        QVERIFY(cart->sale()->isEditMode());
        QCOMPARE(cart->sale()->cartItems().size(), 1);
        QCOMPARE(cart->customerForm()->name(), QStringLiteral("Rahul Gupta"));
    }

    // Everything a sale can hold, as the screens set it.
    void fillEverything(CheckoutPanel &panel, const QString &method)
    {
        fillCart();
        cart->customerForm()->setName(QStringLiteral("Rahul Gupta"));
        cart->customerForm()->setMobile(QStringLiteral("9123456781"));
        cart->customerForm()->setGstNumber(QStringLiteral("29PQRSX6789K1Z2"));
        cart->customerForm()->setAddressLine1(QStringLiteral("22 Brigade Road"));
        cart->customerForm()->setBirthday(QStringLiteral("01-02-1990"));
        cart->payment()->setDueAmount(250);
        panel.selectPaymentMethod(method);
        cart->sale()->setDiscountType(QStringLiteral("percentage"));
        cart->sale()->setDiscountController(QStringLiteral("10"));
        cart->sale()->setDiscountValue(10);
        cart->sale()->setIsRoundOffEnabled(true);
        cart->sale()->setSpecialInstructions(QStringLiteral("less spicy"));
        cart->sale()->addExtraCharge(QStringLiteral("Packing"), false, QStringLiteral("fixed"), 10, 10, 0);
        cart->payment()->setRemarkController(QStringLiteral("call first"));
        cart->payment()->setAssignedStaffId(3);
        cart->payment()->setAssignedStaffName(QStringLiteral("Vikram"));
        cart->payment()->setStaffNameController(QStringLiteral("Vikram"));
        cart->payment()->setPax(3);
        cart->payment()->setPaxController(QStringLiteral("3"));
        cart->payment()->setPendingPaymentOption(QStringLiteral("Udhaar"));
        cart->table()->setKotRemarkController(QStringLiteral("no onion"));
        panel.setShowMoreCustomerDetails(true);
        run(cart->sale()->calculateGrandTotal());
    }

    // After each road a sale ends by, every property the counter's screens read equals a counter just made,
    // apart from those its row keeps (the table above).
    void counterIsFreshAfterEachRoad_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("type");
        QTest::newRow("credit sale") << "credit" << "PICKUP";
        QTest::newRow("UPI sale") << "upi" << "PICKUP";
        QTest::newRow("cleared") << "clear" << "PICKUP";
        QTest::newRow("held") << "hold" << "PICKUP";
        QTest::newRow("restored and billed") << "restore" << "PICKUP";
        QTest::newRow("edited and updated") << "edit" << "PICKUP";
        // A type with an automatic charge (the store's service charge for dine-in): the next sale has it again.
        QTest::newRow("dine-in sale") << "upi" << "DINE_IN";
        QTest::newRow("dine-in cleared") << "clear" << "DINE_IN";
        QTest::newRow("dine-in held") << "hold" << "DINE_IN";
    }
    void counterIsFreshAfterEachRoad()
    {
        QFETCH(QString, road);
        QFETCH(QString, type);
        // The counter just made applies the automatic charges of the order type when its panel starts, and the
        // one the road ends with when its next sale starts.
        cart->payment()->setCustomerType(type);
        QMetaObject::Connection answer = connect(cart->submission(), &OrderSubmission::confirmationQuestionChanged, cart, [this] {
            if (!cart->submission()->confirmationQuestion().isEmpty())
                QTimer::singleShot(0, cart, [this] { cart->submission()->answerConfirmation(true); });
        });
        const auto unanswer = qScopeGuard([&] {
            QObject::disconnect(answer);
            run(cart->holding()->deleteAllHeldCarts());
        });
        auto panel = std::make_unique<CheckoutPanel>();
        panel->start();
        if (type == QLatin1String("DINE_IN")) // the charges the panel's start applies, in before the road
            QTRY_VERIFY_WITH_TIMEOUT(!cart->sale()->extraCharges().isEmpty(), 10000);
        const auto create = [&] {
            const size_t before = requests("order/createOrder/new").size() + requests("order/editOrder").size();
            run(cart->submission()->createOrderButtonTap(true, 3));
            QCOMPARE(requests("order/createOrder/new").size() + requests("order/editOrder").size(), before + 1);
            settleReloads();
        };
        if (road == QLatin1String("credit") || road == QLatin1String("upi")) {
            fillEverything(*panel, road == QLatin1String("credit") ? QStringLiteral("CREDIT") : QStringLiteral("UPI"));
            create();
        } else if (road == QLatin1String("clear")) {
            fillEverything(*panel, QStringLiteral("CREDIT"));
            run(cart->sale()->clearCart());
        } else if (road == QLatin1String("hold") || road == QLatin1String("restore")) {
            fillEverything(*panel, QStringLiteral("CREDIT"));
            run(cart->holding()->holdCurrentCart(QStringLiteral("Rahul")));
            QCOMPARE(cart->holding()->getHoldCartCount(), 1);
            if (road == QLatin1String("restore")) {
                run(cart->holding()->restoreHeldCartById(cart->holding()->heldCarts().first().id));
                QVERIFY(!cart->sale()->cartItems().isEmpty());
                run(cart->sale()->calculateGrandTotal());
                create();
            }
        } else {
            fillEverything(*panel, QStringLiteral("CREDIT"));
            create();
            run(cart->sale()->setOrderEditData(OrderModel::fromJson(backend.state()["orders"].back())));
            QVERIFY(cart->sale()->isEditMode());
            cart->sale()->setSpecialInstructions(QStringLiteral("extra hot"));
            cart->payment()->setRemarkController(QStringLiteral("edited"));
            panel->setShowMoreCustomerDetails(true);
            run(cart->sale()->calculateGrandTotal(cart->payment()->amountCollected()));
            create();
        }
        run(cart->sale()->calculateGrandTotal());
        const auto chargeNames = [](Sale *sale) {
            QStringList names;
            for (const ExtraCharge &c : sale->extraCharges())
                names << c.name;
            return names;
        };
        // The charges the next sale starts with, read before a panel starts on it again.
        if (type == QLatin1String("DINE_IN"))
            QTRY_VERIFY_WITH_TIMEOUT(!cart->sale()->extraCharges().isEmpty(), 10000);
        const QStringList roadCharges = chargeNames(cart->sale());

        // A counter just made: its engine, its panel on the same (now empty) sale.
        CartController fresh;
        run(fresh.sale()->calculateGrandTotal());
        CheckoutPanel freshPanel;
        freshPanel.start();
        if (type == QLatin1String("DINE_IN")) {
            // The automatic charges come with the store's definitions, read when each sale starts: the next sale
            // has them before any panel starts again (the panel here starts on the same sale, and a counter
            // just made applies them as its panel starts).
            run(fresh.sale()->applyAutoChargesOnInit());
            QVERIFY(!chargeNames(fresh.sale()).isEmpty());
            QCOMPARE(roadCharges, chargeNames(fresh.sale()));
            run(fresh.sale()->calculateGrandTotal());
        }
        run(cart->sale()->calculateGrandTotal());
        QStringList found;
        found << counterstate::differences(QStringLiteral("Sale"), *cart->sale(), *fresh.sale())
              << counterstate::differences(QStringLiteral("SalePayment"), *cart->payment(), *fresh.payment())
              << counterstate::differences(QStringLiteral("SaleTable"), *cart->table(), *fresh.table())
              << counterstate::differences(QStringLiteral("SaleHolding"), *cart->holding(), *fresh.holding())
              << counterstate::differences(QStringLiteral("CustomerForm"), *cart->customerForm(), *fresh.customerForm())
              << counterstate::differences(QStringLiteral("OrderSubmission"), *cart->submission(), *fresh.submission())
              << counterstate::differences(QStringLiteral("CheckoutPanel"), *panel, freshPanel);
        // What the sale holds beside its properties.
        if (!cart->sale()->cartItems().isEmpty() || chargeNames(cart->sale()) != chargeNames(fresh.sale()))
            found << QStringLiteral("lines or charges left");
        if (!cart->payment()->paymentSplit().isEmpty())
            found << QStringLiteral("payment split left");
        if (cart->payment()->appliedLoyaltyDiscount().id || cart->payment()->nextTimeLoyaltyDiscount().id)
            found << QStringLiteral("loyalty scheme left");
        if (cart->table()->selectedTable().id)
            found << QStringLiteral("table left");
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // A dine-in bill opened for an edit brings its own order type into the sale; once the edit is saved, the
    // next sale at the counter is a new one: sent under the counter's type, without the dine-in service charge
    // and with none of the edited bill's party, table or payment.
    void saleAfterAnEditedDineInBillIsTheCounters()
    {
        QMetaObject::Connection answer = connect(cart->submission(), &OrderSubmission::confirmationQuestionChanged, cart, [this] {
            if (!cart->submission()->confirmationQuestion().isEmpty())
                QTimer::singleShot(0, cart, [this] { cart->submission()->answerConfirmation(true); });
        });
        const auto unanswer = qScopeGuard([&] { QObject::disconnect(answer); });
        // The body the tap sent to `path`, null when it sent none.
        const auto tap = [&](const char *path) {
            const size_t before = requests(path).size();
            run(cart->submission()->createOrderButtonTap(true, 3));
            settleReloads();
            return requests(path).size() == before + 1 ? Json(requests(path).back()["body"]) : Json();
        };
        const auto sell = [&](double price) {
            QVERIFY(run(cart->sale()->addItem(product(1, price, 0), std::nullopt, 1, {})));
            run(cart->sale()->calculateGrandTotal());
            run(cart->sale()->applyAutoChargesOnInit());
            run(cart->sale()->calculateGrandTotal());
        };
        // The dine-in bill: a customer's, paid by UPI, with the 5 % service charge.
        sell(200);
        cart->customerForm()->setName(QStringLiteral("Rahul Gupta"));
        cart->customerForm()->setMobile(QStringLiteral("9123456781"));
        cart->payment()->setPaymentMethod(QStringLiteral("UPI"));
        const Json made = tap("order/createOrder/new");
        QVERIFY(!made.is_null());
        QCOMPARE(text(made["customerType"]), QStringLiteral("DINE_IN"));
        QCOMPARE(made["otherCharges"].size(), size_t(1));
        // The counter goes on as takeaway; the dine-in bill is edited from its invoice and saved.
        cart->sale()->startNewSale(QStringLiteral("PICKUP"));
        run(cart->sale()->setOrderEditData(OrderModel::fromJson(backend.state()["orders"].back())));
        QVERIFY(cart->sale()->isEditMode());
        QCOMPARE(cart->payment()->customerType(), QStringLiteral("DINE_IN"));
        QVERIFY(run(cart->sale()->addItem(product(1, 200, 0), std::nullopt, 1, {})));
        run(cart->sale()->calculateGrandTotal(cart->payment()->amountCollected()));
        const Json edited = tap("order/editOrder");
        QVERIFY(!edited.is_null());
        QCOMPARE(text(edited["customerType"]), QStringLiteral("DINE_IN"));
        QVERIFY(!cart->sale()->isEditMode());
        // The next sale at the counter.
        sell(1024);
        const Json next = tap("order/createOrder/new");
        QVERIFY(!next.is_null());
        QCOMPARE(text(next["customerType"]), QStringLiteral("PICKUP"));
        QCOMPARE(next["otherCharges"].size(), size_t(0));
        QCOMPARE(next["grandTotal"].get<double>(), 1024.0);
        QCOMPARE(text(next["paymentMethod"]), QStringLiteral("CASH"));
        QCOMPARE(text(next["customerPhone"]), QString());
        QVERIFY(next["tableId"].is_null());
    }

    // A bill made with "Paid" off, by each road that makes one. The received field still holds the total, but
    // nothing was taken: the body sends nothing collected and the bill pending, and the server keeps it owed in
    // full (its day figures count nothing collected). A table's bill is then settled at the board.
    void unpaidBillOwesItAll_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("counter") << "counter";
        QTest::newRow("table") << "table";
        QTest::newRow("tickets billed") << "kot";
        QTest::newRow("held and restored") << "restore";
        QTest::newRow("edit of a paid bill") << "edit";
    }
    void unpaidBillOwesItAll()
    {
        QFETCH(QString, road);
        const bool atTable = road == QLatin1String("table") || road == QLatin1String("kot");
        BulkTables table;
        table.id = 1;
        table.raw = json::parse(QByteArray(R"({"id":1,"tableNo":1,"tableName":"T1","tableType":"NORMAL"})"));
        const Product cola = product(5, 40, 28, "PCS", "Cola");
        const auto unholds = qScopeGuard([&] { run(cart->holding()->deleteAllHeldCarts()); });
        if (atTable)
            cart->table()->setSelectedTable(table);
        QVERIFY(run(cart->sale()->addItem(cola, std::nullopt, 2, {})));
        if (road == QLatin1String("kot")) {
            QVERIFY(run(cart->tableSale()->createKot()).ok());
            run(cart->sale()->clearCart());
            reloadTables();
            const auto withTicket = TableService::instance()->findTableById(1);
            QVERIFY(withTicket && !withTicket->pendingKots.isEmpty());
            cart->table()->setSelectedTable(*withTicket);
            run(cart->sale()->addPendingKotItemsToCart(*withTicket));
            QCOMPARE(cart->sale()->cartItems().size(), 1);
        } else if (road == QLatin1String("restore")) {
            run(cart->holding()->holdCurrentCart(QStringLiteral("Rahul")));
            run(cart->holding()->restoreHeldCartById(cart->holding()->heldCarts().first().id));
            QCOMPARE(cart->sale()->cartItems().size(), 1);
        }
        auto panel = std::make_unique<CheckoutPanel>();
        panel->start();
        run(cart->sale()->calculateGrandTotal());
        const char *path = "order/createOrder/new";
        const auto make = [&] {
            const size_t before = requests(path).size();
            run(cart->submission()->createOrderButtonTap(!atTable, 3));
            QCOMPARE(requests(path).size(), before + 1);
            settleReloads();
        };
        if (road == QLatin1String("edit")) {
            // Made paid, then opened again and marked unpaid.
            panel->setPaid(true);
            make();
            run(cart->sale()->setOrderEditData(OrderModel::fromJson(backend.state()["orders"].back())));
            QVERIFY(cart->sale()->isEditMode());
            QCOMPARE(cart->payment()->paymentStatus(), QStringLiteral("PAID"));
            panel->restart();
            run(cart->sale()->calculateGrandTotal(cart->payment()->amountCollected()));
            path = "order/editOrder";
        }
        panel->setPaid(false);
        const double total = cart->sale()->grandTotal();
        QVERIFY(total > 0);
        // The field still holds the total: what the cashier sees before CREATE.
        QCOMPARE(cart->payment()->amountCollectedController().toDouble(), total);
        make();
        const Json body = requests(path).back()["body"];
        const double sent = body["amountCollected"].is_string() ? text(body["amountCollected"]).toDouble()
                                                                : body["amountCollected"].get<double>();
        QCOMPARE(sent, 0.0);
        if (body.contains("paymentStatus"))
            QCOMPARE(text(body["paymentStatus"]), QStringLiteral("PENDING"));
        const Json kept = backend.state()["orders"].back();
        QCOMPARE(text(kept["paymentStatus"]), QStringLiteral("PENDING"));
        QCOMPARE(kept["amountCollected"].get<double>(), 0.0);
        // What the bill leaves owing: all of it.
        QCOMPARE(kept["grandTotal"].get<double>() - kept["amountCollected"].get<double>(), kept["grandTotal"].get<double>());
        if (!atTable)
            return;
        // Settled later at the board: now it is collected and paid.
        reloadTables();
        const auto waiting = TableService::instance()->findTableById(1);
        QVERIFY(waiting && waiting->lastOrder);
        TableSettlement settlement;
        settlement.amountCollected = kept["grandTotal"].get<double>();
        QVERIFY(run(cart->tableSale()->markTablePaid(*waiting, settlement)));
        const Json settled = backend.state()["orders"].back();
        QCOMPARE(text(settled["paymentStatus"]), QStringLiteral("PAID"));
        QCOMPARE(settled["amountCollected"].get<double>(), kept["grandTotal"].get<double>());
    }

    // Every property of the counter's services has its row in the table (a property a screen reads without
    // one would be carried from sale to sale unseen).
    void counterStateHasARowPerProperty()
    {
        const QList<QPair<QString, const QMetaObject *>> services{
            {QStringLiteral("Sale"), &Sale::staticMetaObject},
            {QStringLiteral("SalePayment"), &SalePayment::staticMetaObject},
            {QStringLiteral("SaleTable"), &SaleTable::staticMetaObject},
            {QStringLiteral("SaleHolding"), &SaleHolding::staticMetaObject},
            {QStringLiteral("CustomerForm"), &CustomerForm::staticMetaObject},
            {QStringLiteral("OrderSubmission"), &OrderSubmission::staticMetaObject},
            {QStringLiteral("CheckoutPanel"), &CheckoutPanel::staticMetaObject}};
        QStringList missing, stale;
        for (const auto &[name, meta] : services)
            for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
                if (!counterstate::rowOf(name, meta->property(i).name()))
                    missing << name + QLatin1Char('.') + QLatin1String(meta->property(i).name());
        for (const counterstate::Row &r : counterstate::kRows) {
            const QMetaObject *meta = nullptr;
            for (const auto &[name, m] : services)
                if (name == QLatin1String(r.service))
                    meta = m;
            if (!meta || meta->indexOfProperty(r.property) < 0)
                stale << QLatin1String(r.service) + QLatin1Char('.') + QLatin1String(r.property);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no row: ") + missing.join(QStringLiteral(", "))));
        QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("no such property: ") + stale.join(QStringLiteral(", "))));
        // What a payment and a table state keep is what the table keeps.
        for (const QByteArray &kept : SalePayment::keptAcrossSales())
            QVERIFY2(counterstate::rowOf(QStringLiteral("SalePayment"), kept)->after == counterstate::After::Kept, kept.constData());
        for (const QByteArray &kept : SaleTable::keptAcrossSales())
            QVERIFY2(counterstate::rowOf(QStringLiteral("SaleTable"), kept)->after == counterstate::After::Kept, kept.constData());
    }

    // A 2xx answer whose body says "status": false is no order: no stock moves, nothing prints.
    void refusedOrderMovesNothing()
    {
        repo().saveProduct(managed(product(2, 40, 12, "PCS", "Salted Peanuts"), 60));
        fillCart();
        run(cart->sale()->calculateGrandTotal());
        Json refusal = Json::object();
        refusal["status"] = false;
        refusal["message"] = "Billing is paused";
        QVERIFY(backend.queueAnswer("order/createOrder/new", 200, refusal));
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        run(cart->submission()->createOrderButtonTap(true, 1));
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Billing is paused"));
        QCOMPARE(stockOf(2), 60.0);
        QTest::qWait(300);
        QVERIFY(billPrinter.jobs.isEmpty() && kitchenPrinter.jobs.isEmpty());
        QCOMPARE(cart->sale()->cartItems().size(), 3);
        QVERIFY(cart->submission()->isOrderButtonEnabled());
    }

    // The store's charges are read again for every new sale: a charge changed on another device applies
    // with its new value, not the one held since the first sale.
    void automaticChargesTakeTheirChangedValue()
    {
        const QString store = QString::fromLatin1(demo::kStoreId);
        QVERIFY(run(cart->sale()->addItem(product(1, 200, 0), std::nullopt, 1, {})));
        run(cart->sale()->calculateGrandTotal());
        run(cart->sale()->applyAutoChargesOnInit());
        QCOMPARE(cart->sale()->extraCharges().size(), 1); // "Service Charge", 5 % for dine-in
        QCOMPARE(cart->sale()->extraCharges()[0].amount, 10.0);
        OtherChargesController elsewhere;
        run(elsewhere.fetchAllOtherCharges(store));
        OtherCharge service;
        for (const OtherCharge &c : elsewhere.charges())
            if (c.name == QStringLiteral("Service Charge"))
                service = c;
        service.value = 10;
        QVERIFY(run(elsewhere.updateOtherCharge(service, store)));
        run(cart->sale()->clearCart());
        cart->payment()->setCustomerType(QStringLiteral("DINE_IN"));
        QVERIFY(run(cart->sale()->addItem(product(1, 200, 0), std::nullopt, 1, {})));
        run(cart->sale()->calculateGrandTotal());
        run(cart->sale()->applyAutoChargesOnInit());
        QCOMPARE(cart->sale()->extraCharges().size(), 1);
        QCOMPARE(cart->sale()->extraCharges()[0].value, 10.0);
        QCOMPARE(cart->sale()->extraCharges()[0].amount, 20.0);
    }

    // An appointment bill: kept in the store database, printed when the booking form's Print box is ticked,
    // the lists read again; the texts when the server says nothing.
    void appointmentOrderIsKeptPrintedAndReloaded()
    {
        auto *invoice = Registry::instance().tryFind<InvoiceController>();
        if (!invoice)
            invoice = Registry::instance().put(std::make_unique<InvoiceController>());
        QTRY_VERIFY(invoice->isSettingLoaded()); // the store's own settings first, then the test's choice
        // The order lists this test reloads: registered for it alone (their reloads would run in later tests).
        const bool ownOrders = !Registry::instance().tryFind<OrderController>();
        if (ownOrders)
            Registry::instance().put(std::make_unique<OrderController>(), true);
        const auto dropOrders = qScopeGuard([&] {
            settleReloads();
            if (ownOrders)
                Registry::instance().remove<OrderController>(true);
        });
        const bool wasAuto = invoice->autoPrint();
        const auto restore = qScopeGuard([&] { invoice->setAutoPrint(wasAuto); });
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        const auto shown = [&] {
            QStringList out;
            for (const auto &t : toasts)
                out << t.first().toString();
            return out;
        };
        const auto fillBooking = [&] {
            QVERIFY(run(cart->sale()->addItem(product(1, 120, 0, "PCS", "Haircut"), std::nullopt, 1, {})));
            run(cart->sale()->calculateGrandTotal());
            cart->customerForm()->setName(QStringLiteral("Ravi Kumar"));
            cart->customerForm()->setMobile(QStringLiteral("9812345602"));
        };
        const QString listPath = QStringLiteral("order/getOrderDateWise");
        // The booking form's Print box decides (it starts as the store's automatic printing): ticked where the
        // store does not print automatically, the bill once printed nothing and said nothing.
        struct Case { bool autoPrint, box; };
        for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
            invoice->setAutoPrint(c.autoPrint);
            billPrinter.jobs.clear();
            const size_t lists = requests(listPath).size();
            fillBooking();
            run(cart->submission()->createAppointmentOrder(QStringLiteral("2"), QStringLiteral("120"), {}, c.box));
            const Json sent = requests("order/createOrderFromAppointment");
            QVERIFY(!sent.empty());
            QVERIFY(cart->sale()->cartItems().isEmpty());
            const Json made = backend.state()["orders"].back();
            QCOMPARE(text(made["appointmentId"]), QStringLiteral("2"));
            const qint64 id = made["id"].get<qint64>();
            QTRY_VERIFY(DatabaseService::localOrderRepository().getOrderByServerId(id));
            QTRY_VERIFY(requests(listPath).size() > lists);
            if (c.box) {
                QTRY_VERIFY_WITH_TIMEOUT(!billPrinter.jobs.isEmpty(), 15000);
                QVERIFY(billPrinter.jobs.first().toLower().contains("haircut"));
            } else {
                QTest::qWait(500);
                QVERIFY(billPrinter.jobs.isEmpty());
            }
            settleReloads();
        }
        // A 200 with "status": false may have been saved: it is looked up, and a look-up that finds nothing says so.
        const QString notMade = QStringLiteral("It is not on the server: nothing was saved. Save again to send it.");
        Json refusal = Json::object();
        refusal["status"] = false;
        QVERIFY(backend.queueAnswer("order/createOrderFromAppointment", 200, refusal));
        fillBooking();
        run(cart->submission()->createAppointmentOrder(QStringLiteral("2"), QStringLiteral("120")));
        QCOMPARE(shown().last(), notMade);
        QCOMPARE(cart->sale()->cartItems().size(), 1); // a refusal keeps the cart
        Json silent = Json::object();
        silent["status"] = true;
        silent["data"] = backend.state()["orders"].back();
        QVERIFY(backend.queueAnswer("order/createOrderFromAppointment", 200, silent));
        run(cart->submission()->createAppointmentOrder(QStringLiteral("2"), QStringLiteral("120")));
        QVERIFY(shown().contains(QStringLiteral("Order Created")));
        QVERIFY(cart->sale()->cartItems().isEmpty());
        // A reply that cannot be read: looked up the same way.
        QVERIFY(backend.queueRawAnswer("order/createOrderFromAppointment", 200, "[1]"));
        fillBooking();
        run(cart->submission()->createAppointmentOrder(QStringLiteral("2"), QStringLiteral("120")));
        QCOMPARE(shown().last(), notMade);
        QCOMPARE(cart->sale()->cartItems().size(), 1);
        settleReloads();
    }

    // A weighed product sold with serial numbers asks for them (the stand-in lists its batches): the line carries the chosen ones; a closed
    // choice writes nothing. Editing an order, what the order holds is available to the weighed line.
    void weighedTrackedProduct_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("serials chosen") << true;
        QTest::newRow("choice closed") << false;
    }
    void weighedTrackedProduct()
    {
        QFETCH(bool, chosen);
        Product tracked = cartfx::product(4, 200, 0, QStringLiteral("kg"), QStringLiteral("Basmati Rice"));
        UnitModel kg;
        kg.unit_name = QStringLiteral("kg");
        kg.unit = 1000;
        tracked.unitModel = kg;
        tracked.requiresSerialNumber = true;
        int asked = 0;
        BatchSelectionPresenter ui;
        ui.productFromDb = [tracked](qint64) -> QCoro::Task<std::optional<Product>> { co_return tracked; };
        ui.openCombinedDialog = [&](BatchSerialDialogRequest) -> QCoro::Task<std::optional<BatchSelectionResult>> {
            ++asked;
            if (!chosen)
                co_return std::nullopt;
            BatchSelectionResult r;
            r.serialNumbers = QStringList{QStringLiteral("SR-1")};
            co_return r;
        };
        ui.showErrorDialog = [](const BatchSerialException &e) { QFAIL(qPrintable(e.message())); };
        ui.showMessage = [](const QString &title, const QString &text) { QFAIL(qPrintable(title + ": " + text)); };
        BatchSelectionOrchestrator::setPresenter(ui);
        const auto restore = qScopeGuard([] { BatchSelectionOrchestrator::setPresenter({}); });
        WeightDialogModel d;
        d.setup(tracked, std::nullopt, tracked, {});
        d.addWeight(500, "500gm");
        run(d.update(false));
        QCOMPARE(asked, 1);
        if (!chosen) {
            QCOMPARE(cart->sale()->lineCount(), 0);
            return;
        }
        QTRY_COMPARE(cart->sale()->lineCount(), 1);
        const Cart &line = cart->sale()->cartItems().first();
        QCOMPARE(line.unitValue, 0.5);
        QCOMPARE(line.serialNumbers.value_or(QStringList{}), QStringList{QStringLiteral("SR-1")});
    }

    // A product in a built-in unit without a unit record (a new store's KG product before its units were
    // read): its line edits in the weight dialog, and a new weight takes its amount with it (the plain edit
    // changed the weight and kept the amount: "2 KG, 33.75 per KG").
    void weighedLineWithoutAUnitRecord()
    {
        const auto clear = qScopeGuard([&] { run(cart->sale()->clearCart()); });
        Product sugar = cartfx::product(41, 45, 0, QStringLiteral("KG"), QStringLiteral("Loose Sugar"));
        QVERIFY(!sugar.unitModel);
        const UnitList units = CatalogUnits::fallbackUnits();
        WeightDialogModel add;
        add.setup(sugar, std::nullopt, sugar, units);
        add.addWeight(1500);
        QVERIFY(run(add.update(false)));
        QTRY_COMPARE(cart->sale()->lineCount(), 1);
        QCOMPARE(cart->sale()->cartItems().first().totalAmount, 67.5);
        QCOMPARE(LineEditModel::looseDialogFor(0), QStringLiteral("weight"));
        // The edit as the line's weight dialog opens it.
        const Cart line = cart->sale()->cartItems().first();
        LooseEditArgs args;
        args.isEdit = true;
        args.line = line;
        args.cartUnitName = line.unitName.value_or(QStringLiteral("KG"));
        args.initialQuantityInUnit = cart->sale()->getDisplayQuantityInUnit(line);
        args.initialPricePerUnit = line.priceWithOutTax;
        args.initialTotalAmount = line.totalAmount;
        args.totalWeightGram = line.unitValue * 1000;
        WeightDialogModel edit;
        edit.setup(line.product, std::nullopt, sugar, units, args);
        edit.typeWeight(QStringLiteral("2"));
        QVERIFY(run(edit.update(false)));
        QTRY_COMPARE(cart->sale()->cartItems().first().unitValue, 2.0);
        QCOMPARE(cart->sale()->lineCount(), 1);
        QCOMPARE(cart->sale()->cartItems().first().totalAmount, 90.0);
    }

    // The server took the order and the local copy fails: the sale is reported as done, once.
    void localSaveFailureStillReportsSuccess()
    {
        fillCart();
        run(cart->sale()->calculateGrandTotal());
        run(DatabaseService::close());
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        run(cart->submission()->createOrderButtonTap(true, 3));
        QStringList shown;
        for (const auto &t : toasts)
            shown << t.first().toString();
        QVERIFY2(!shown.contains(QStringLiteral("Something went wrong!")), qPrintable(shown.join('|')));
        QVERIFY(shown.contains(QStringLiteral("Order created successfully")));
        QVERIFY(cart->sale()->cartItems().isEmpty());
        QVERIFY(cart->submission()->isOrderButtonEnabled());
        QCOMPARE(requests("order/createOrder/new").size(), size_t(1));
        run(DatabaseService::initialize());
    }

    // A second tap while the request is out sends nothing, for orders and for KOTs.
    void doubleTapsSendOnce()
    {
        fillCart();
        run(cart->sale()->calculateGrandTotal());
        Json slow = Json::object();
        slow["path"] = "/api/order/createOrder/new";
        slow["delayMs"] = 400;
        slow["status"] = 200;
        slow["body"] = json::parse(QByteArray(R"({"status":true,"message":"Order created successfully",
            "data":{"id":950,"orderProducts":[]}})"));
        QVERIFY(backend.queue(slow));
        auto first = cart->submission()->createOrderButtonTap(true, 3);
        QVERIFY(!cart->submission()->isOrderButtonEnabled());
        run(cart->submission()->createOrderButtonTap(true, 3));
        run(std::move(first));
        QCOMPARE(requests("order/createOrder/new").size(), size_t(1));

        fillCart();
        slow["path"] = "/api/kot/create";
        slow["body"] = json::parse(QByteArray(R"({"status":true,"message":"KOT created","data":{"id":777}})"));
        QVERIFY(backend.queue(slow));
        auto kot = cart->tableSale()->createKot();
        const BaseResponse second = run(cart->tableSale()->createKot());
        QVERIFY(!second.ok());
        QVERIFY(run(std::move(kot)).ok());
        QCOMPARE(requests("kot/create").size(), size_t(1));
    }

    // Lost replies against a server that ignores the idempotency key: each row scripts the create's
    // answers (and the look-up's), taps CREATE up to three times while the cart holds the sale, and
    // counts the orders the server holds and the creates it received. Every row ends as one order and an
    // empty cart; a stock count moves once.
    void lostReplyMakesOneOrder_data()
    {
        QTest::addColumn<QByteArray>("faults"); // queued answers, in order
        QTest::addColumn<int>("creates");       // create requests the server received
        QTest::addColumn<int>("taps");          // taps until the order is known
        QTest::addColumn<QString>("firstToast"); // the last toast of the first tap
        const QByteArray create = R"("path":"/api/order/createOrder/new")";
        const QByteArray list = R"("path":"/api/order/getOrderDateWise")";
        QTest::newRow("drop after commit: found at once")
            << "[{" + create + R"(,"drop":true,"commit":true}])" << 1 << 1 << "Order created successfully";
        QTest::newRow("drop after commit, look-up fails: found at the next tap")
            << "[{" + create + R"(,"drop":true,"commit":true},{)" + list + R"(,"drop":true,"times":10}])" << 1 << 2
            << "The order may already be on the server. It could not be checked yet: tap CREATE again when the "
               "connection is back; it is checked before it is sent again.";
        QTest::newRow("drop before commit: sent again at the next tap")
            << "[{" + create + R"(,"drop":true}])" << 2 << 2
            << "The order did not reach the server. Tap CREATE to send it again.";
        for (int status : {500, 502, 503})
            QTest::addRow("%d after commit", status)
                << "[{" + create + R"(,"status":)" + QByteArray::number(status) + R"(,"commit":true,"body":{"status":false,"message":"Bad gateway"}}])"
                << 1 << 1 << "Order created successfully";
        QTest::newRow("503 before commit: sent again")
            << "[{" + create + R"(,"status":503,"body":{"status":false,"message":"Unavailable"}}])" << 2 << 2
            << "The order did not reach the server. Tap CREATE to send it again.";
        QTest::newRow("unreadable 2xx after commit: the listed order")
            << "[{" + create + R"(,"status":200,"commit":true,"body":{"status":true,"message":"ok","data":{"id":"abc"}}}])"
            << 1 << 1 << "Order created successfully";
        // A 2xx that says "status": false without an order, after the server saved it: in doubt, not refused.
        QTest::newRow("200 with status false after commit: the listed order")
            << "[{" + create + R"(,"status":200,"commit":true,"body":{"status":false,"message":"Something went wrong"}}])"
            << 1 << 1 << "Order created successfully";
        // 2xx replies that are no JSON after the server saved the order.
        const QByteArray unreadable[][2] = {{"a proxy page", "<html><body>OK</body></html>"},
                                            {"an empty reply after a delay", ""},
                                            {"truncated JSON", "{\\\"status\\\":true,\\\"data\\\":{\\\"id\\\":"}};
        for (const auto &row : unreadable)
            QTest::addRow("%s (2xx after commit): the listed order", row[0].constData())
                << "[{" + create + ",\"status\":200,\"commit\":true,\"delayMs\":300,\"bodyText\":\"" + row[1] + "\"}]"
                << 1 << 1 << "Order created successfully";
    }
    void lostReplyMakesOneOrder()
    {
        QFETCH(QByteArray, faults);
        QFETCH(int, creates);
        QFETCH(int, taps);
        QFETCH(QString, firstToast);
        repo().saveProduct(managed(product(2, 40, 12, "PCS", "Salted Peanuts"), 60));
        fillCart();
        run(cart->sale()->calculateGrandTotal());
        settleReloads();
        const size_t ordersBefore = backend.state()["orders"].size();
        for (const Json &f : json::parse(faults))
            QVERIFY(backend.queue(f));
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        int tapped = 0;
        while (tapped < 3 && !cart->sale()->cartItems().isEmpty()) {
            run(cart->submission()->createOrderButtonTap(true, 3));
            ++tapped;
            QVERIFY(cart->submission()->isOrderButtonEnabled());
            // The connection is back for the next tap (faults not met yet are dropped).
            if (tapped == 1)
                QVERIFY(backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);
            if (tapped == 1) {
                QStringList shown;
                for (const auto &t : toasts)
                    shown << t.first().toString();
                QVERIFY2(!shown.isEmpty() && shown.last() == firstToast, qPrintable(shown.join(QStringLiteral(" | "))));
                QCOMPARE(cart->submission()->orderInDoubt(), taps > 1);
            }
            // Until the order is known the sale stays in the cart and no stock moves.
            if (!cart->sale()->cartItems().isEmpty())
                QCOMPARE(stockOf(2), 60.0);
        }
        QCOMPARE(tapped, taps);
        QVERIFY(cart->sale()->cartItems().isEmpty());
        QVERIFY(!cart->submission()->orderInDoubt() && !cart->submission()->orderConfirming());
        QCOMPARE(int(requests("order/createOrder/new").size()), creates);
        const Json orders = backend.state()["orders"];
        QCOMPARE(orders.size(), ordersBefore + 1);
        QCOMPARE(stockOf(2), 58.0);
        QVERIFY(DatabaseService::localOrderRepository().getOrderByServerId(orders.back()["id"].get<qint64>()));
        // The look-up read one page of the sale's own day.
        for (const Json &r : requests("order/getOrderDateWise")) {
            QCOMPARE(text(r["query"]["startDate"]), text(orders.back()["forDate"]).left(10));
            QCOMPARE(text(r["query"]["endDate"]), text(orders.back()["forDate"]).left(10));
        }
        // An empty cart's tap sends nothing more.
        run(cart->submission()->createOrderButtonTap(true, 3));
        QCOMPARE(int(requests("order/createOrder/new").size()), creates);
    }

    // A connection refused (nothing listens where the server was) never reached the server: the sale is not in
    // doubt, the cart stays, the store file keeps no doubt, and the tap after the link is back sends it with no
    // look-up. A drop after connecting is still a doubt (lostReplyMakesOneOrder).
    void refusedConnectionIsNotADoubt()
    {
        fillCart();
        run(cart->sale()->calculateGrandTotal());
        settleReloads();
        const size_t ordersBefore = backend.state()["orders"].size();
        const size_t lookUps = requests("order/getOrderDateWise").size();
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closedPort = probe.serverPort();
        }
        ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort));
        auto back = qScopeGuard([&] { backend.pointClientHere(); });
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        run(cart->submission()->createOrderButtonTap(true, 3));
        QVERIFY(!toasts.isEmpty());
        QCOMPARE(toasts.last().first().toString(), LocalString::instance().text(QStringLiteral("order_not_sent_unreachable")));
        QVERIFY(!cart->submission()->orderInDoubt());
        QVERIFY(!cart->submission()->orderNotReached());
        QVERIFY(!cart->sale()->cartItems().isEmpty());
        QVERIFY(InDoubtDao(DatabaseService::database()).ofKind(QStringLiteral("order")).empty());
        backend.pointClientHere();
        QCOMPARE(requests("order/getOrderDateWise").size(), lookUps); // nothing to look up
        const size_t creates = requests("order/createOrder/new").size();
        run(cart->submission()->createOrderButtonTap(true, 3));
        QVERIFY(cart->sale()->cartItems().isEmpty());
        QCOMPARE(requests("order/createOrder/new").size(), creates + 1);
        QCOMPARE(backend.state()["orders"].size(), ordersBefore + 1);
    }

    // Two equal sales one after the other stay two orders when the second one's reply is lost, before or
    // after the server saved it; a cart changed after a lost reply is told about the saved order.
    void equalSalesStayTwo_data()
    {
        QTest::addColumn<bool>("committed");
        QTest::newRow("second lost after commit") << true;
        QTest::newRow("second lost before commit") << false;
    }
    void equalSalesStayTwo()
    {
        QFETCH(bool, committed);
        // A first order brings the charges a sale after an order starts with; the next two are alike.
        fillCart();
        run(cart->sale()->calculateGrandTotal());
        run(cart->submission()->createOrderButtonTap(true, 3));
        QTest::qWait(500);
        const size_t ordersBefore = backend.state()["orders"].size();
        fillCart();
        run(cart->sale()->calculateGrandTotal());
        run(cart->submission()->createOrderButtonTap(true, 3));
        QVERIFY(cart->sale()->cartItems().isEmpty());
        QTest::qWait(1100); // the reloads have ended; the next sale's tap falls in another second
        fillCart();
        run(cart->sale()->calculateGrandTotal());
        Json fault = Json::object();
        fault["path"] = "/api/order/createOrder/new";
        fault["drop"] = true;
        fault["commit"] = committed;
        QVERIFY(backend.queue(fault));
        for (int i = 0; i < 2 && !cart->sale()->cartItems().isEmpty(); ++i)
            run(cart->submission()->createOrderButtonTap(true, 3));
        QVERIFY(cart->sale()->cartItems().isEmpty());
        const Json orders = backend.state()["orders"];
        QCOMPARE(orders.size(), ordersBefore + 2);
        QVERIFY2(orders[orders.size() - 1]["grandTotal"] == orders[orders.size() - 2]["grandTotal"],
                 qPrintable(json::dumpText(orders[orders.size() - 1]["grandTotal"]) + " / "
                            + json::dumpText(orders[orders.size() - 2]["grandTotal"])));
        QVERIFY(text(orders[orders.size() - 1]["forDate"]) != text(orders[orders.size() - 2]["forDate"]));

        // Lost after commit, the look-up cannot read, and the cashier changes the cart: the next tap finds
        // the saved order, says so, and sends nothing.
        fillCart();
        run(cart->sale()->calculateGrandTotal());
        fault["commit"] = true;
        QVERIFY(backend.queue(fault));
        settleReloads();
        Json listDown = Json::object();
        listDown["path"] = "/api/order/getOrderDateWise";
        listDown["drop"] = true;
        listDown["times"] = 10; // the network layer tries a read again by itself
        QVERIFY(backend.queue(listDown));
        run(cart->submission()->createOrderButtonTap(true, 3));
        QVERIFY(cart->submission()->orderInDoubt());
        QVERIFY(backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);
        QVERIFY(run(cart->sale()->addItem(product(5, 40, 28, "PCS", "Cola"), std::nullopt, 1, {})));
        run(cart->sale()->calculateGrandTotal());
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        const size_t creates = requests("order/createOrder/new").size();
        run(cart->submission()->createOrderButtonTap(true, 3));
        QCOMPARE(requests("order/createOrder/new").size(), creates);
        const QString bill = text(backend.state()["orders"].back()["billNo"]);
        QCOMPARE(toasts.last().first().toString(),
                 QStringLiteral("The earlier order is on the server (bill %1). The cart was changed since: check it "
                                "before you create the order again.").arg(bill));
        QVERIFY(!cart->submission()->orderInDoubt());
        QCOMPARE(cart->sale()->cartItems().size(), 4);
    }

    // A product made offline is sold under its temporary id: the sale names the server's record once the push
    // has learnt it, and is kept (nothing sent) while the server has none yet.
    void saleOfAProductMadeOffline()
    {
        settleReloads();
        SyncIdMappingDao(DatabaseService::database()).record(QStringLiteral("product"), -7, 2);
        QVERIFY(run(cart->sale()->addItem(product(-7, 40, 12, "PCS", "Salted Peanuts"), std::nullopt, 1, {})));
        QVERIFY(run(cart->sale()->addItem(product(-8, 30, 0, "PCS", "Chikki"), std::nullopt, 1, {})));
        run(cart->sale()->calculateGrandTotal());
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        const size_t creates = requests("order/createOrder/new").size();
        run(cart->submission()->createOrderButtonTap(true, 3));
        QCOMPARE(requests("order/createOrder/new").size(), creates);
        QCOMPARE(toasts.value(toasts.size() - 1).value(0).toString(),
                 LocalString::instance().text(QStringLiteral("order_product_not_synced")).arg(QStringLiteral("Chikki")));
        QCOMPARE(cart->sale()->cartItems().size(), 2);
        // The push learns the second one's id too: the sale goes, naming the server's products.
        SyncIdMappingDao(DatabaseService::database()).record(QStringLiteral("product"), -8, 3);
        run(cart->submission()->createOrderButtonTap(true, 3));
        QCOMPARE(requests("order/createOrder/new").size(), creates + 1);
        QVERIFY(cart->sale()->cartItems().isEmpty());
        QSet<qint64> sold;
        const Json sent = requests("order/createOrder/new").back()["body"]; // kept: no range over a temporary's member
        for (const Json &l : sent["items"])
            sold.insert(json::lenient::toInt(l, "productId"));
        QCOMPARE(sold, (QSet<qint64>{2, 3}));
    }

    // A sale in doubt is looked up over its whole day: with more sales of its type from another counter
    // than one page holds, it is found (not sent again); a page that cannot be read leaves it unchecked.
    void lookUpCoversTheDay()
    {
        fillCart();
        run(cart->sale()->calculateGrandTotal());
        settleReloads();
        const size_t ordersBefore = backend.state()["orders"].size();
        QVERIFY(backend.queue(json::parse(QByteArray(R"({"path":"/api/order/createOrder/new","drop":true,"commit":true})"))));
        QVERIFY(backend.queue(json::parse(QByteArray(R"({"path":"/api/order/getOrderDateWise","drop":true,"times":10})"))));
        run(cart->submission()->createOrderButtonTap(true, 3));
        QVERIFY(cart->submission()->orderInDoubt());
        QVERIFY(backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);
        // A page and one more of sales of the same type from another counter, newer than the one in doubt.
        const QString counter = TestBackend::signInToken();
        Json other = requests("order/createOrder/new").back()["body"];
        other["forDate"] = text(other["forDate"]).left(10).toStdString() + " 00:00:00.000";
        const int others = orderreconcile::kLookUpFirstPage + 1;
        for (int i = 0; i < others; ++i)
            QCOMPARE(backend.control("POST", QStringLiteral("/api/order/createOrder/new"), other, counter).status, 200);
        // The second page cannot be read: not checked, nothing sent.
        QVERIFY(backend.queue(json::parse(QByteArray(R"({"path":"/api/order/getOrderDateWise","drop":true,"times":10,"query":{"page":"2"}})"))));
        const size_t creates = requests("order/createOrder/new").size();
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        run(cart->submission()->createOrderButtonTap(true, 3));
        QCOMPARE(requests("order/createOrder/new").size(), creates);
        QVERIFY(cart->submission()->orderInDoubt());
        QVERIFY(!cart->sale()->cartItems().isEmpty());
        QCOMPARE(toasts.last().first().toString(), LocalString::instance().text(QStringLiteral("order_unconfirmed")));
        QVERIFY(backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);
        // Every page read: found on the second page, not sent again.
        run(cart->submission()->createOrderButtonTap(true, 3));
        QCOMPARE(requests("order/createOrder/new").size(), creates);
        QVERIFY(cart->sale()->cartItems().isEmpty());
        QVERIFY(!cart->submission()->orderInDoubt());
        QCOMPARE(backend.state()["orders"].size(), ordersBefore + 1 + size_t(others));
        bool second = false;
        for (const Json &r : requests("order/getOrderDateWise"))
            second = second || text(r["query"]["page"]) == QLatin1String("2");
        QVERIFY(second);
    }

    // A day of 5,000 orders older than the send: the look-up of a lost reply reads the list newest first and
    // asks for about the bills of the server's clock slack before the send only (at a bill every ten seconds
    // one small read; at a bill a second a few, each reaching as far again), never the day; it still finds
    // the sale the server saved and still says "not on the server" when it did not save it. The send's
    // start is kept with the doubt in the store file (the next run's look-up is bounded the same way).
    void lookUpReadsOnlyTheOrdersSinceTheSend_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("apart"); // seconds between the day's bills
        QTest::newRow("the server saved it, a bill a second") << true << 1;
        QTest::newRow("the server did not, a bill a second") << false << 1;
        QTest::newRow("the server saved it, a bill every ten seconds") << true << 10;
        QTest::newRow("the server did not, a bill every ten seconds") << false << 10;
    }
    void lookUpReadsOnlyTheOrdersSinceTheSend()
    {
        QFETCH(bool, saved);
        QFETCH(int, apart);
        // The bulk orders copy the stand-in's first store bill, a pick-up: the sale is one too.
        cart->payment()->setCustomerType(QStringLiteral("PICKUP"));
        fillCart();
        run(cart->sale()->calculateGrandTotal());
        settleReloads();
        Json bulk = Json::object();
        bulk["count"] = 5000;
        bulk["apartSeconds"] = apart;
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/bulkOrders"), bulk).status, 200);
        const size_t ordersBefore = backend.state()["orders"].size();
        Json lost = Json::object();
        lost["path"] = "/api/order/createOrder/new";
        lost["drop"] = true;
        lost["commit"] = saved;
        QVERIFY(backend.queue(lost));
        // The look-up's reads so far, and the bills they asked for.
        auto lookUps = [&] {
            QList<int> sizes;
            for (const Json &r : requests("order/getOrderDateWise"))
                if (text(r["query"]["customerType"]) == QLatin1String("PICKUP"))
                    sizes << text(r["query"]["pageSize"]).toInt();
            return sizes;
        };
        // The day's bills made within the slack before `sent`: the stand-in's clock is this one, which its
        // answers' dates say, so the slack is the clock step allowed.
        auto billsOfTheSlack = [&](const QDateTime &sent) {
            int n = 0;
            const Json orders = backend.state()["orders"];
            for (const Json &o : orders)
                if (o.value("customerType", std::string()) == "PICKUP"
                    && QDateTime::fromString(text(o["createdAt"]), Qt::ISODateWithMs).secsTo(sent)
                           <= orderreconcile::kClockStepSecs + 2)
                    ++n;
            return n;
        };
        auto checkAsked = [&](const QList<int> &sizes, const QDateTime &sent) {
            int asked = 0;
            for (int size : sizes)
                asked += size;
            const int slack = billsOfTheSlack(sent);
            // At most twice the bills of the slack; a quiet slack, one small read.
            QVERIFY2(!sizes.isEmpty() && asked <= std::max(2 * slack, 100),
                     qPrintable(QStringLiteral("%1 bills asked for in %2 reads, %3 in the slack")
                                    .arg(asked)
                                    .arg(sizes.size())
                                    .arg(slack)));
        };
        const qsizetype before = lookUps().size();
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        const QDateTime firstSend = QDateTime::currentDateTimeUtc();
        run(cart->submission()->createOrderButtonTap(true, 3));
        checkAsked(lookUps().mid(before), firstSend);
        if (QTest::currentTestFailed())
            return;
        QStringList shown;
        for (const auto &t : toasts)
            shown << t.first().toString();
        QCOMPARE(backend.state()["orders"].size(), ordersBefore + (saved ? 1 : 0));
        if (saved) {
            QVERIFY2(shown.contains(QStringLiteral("Order created successfully")),
                     qPrintable(shown.join(QStringLiteral(" | "))));
            QVERIFY(cart->sale()->cartItems().isEmpty());
            QVERIFY(!cart->submission()->orderInDoubt());
            QCOMPARE(int(requests("order/createOrder/new").size()), 1);
        } else {
            QVERIFY2(!shown.isEmpty() && shown.last() == QStringLiteral("The order did not reach the server. Tap CREATE to send it again."),
                     qPrintable(shown.join(QStringLiteral(" | "))));
            QVERIFY(!cart->sale()->cartItems().isEmpty());
            // The doubt in the store file carries the send's start (the next run's look-up is bounded by it).
            const auto rows = InDoubtDao(DatabaseService::database()).ofKind(QStringLiteral("order"));
            QCOMPARE(int(rows.size()), 1);
            QVERIFY(rows.front().createdAt.isValid());
            QVERIFY(std::abs(rows.front().createdAt.secsTo(QDateTime::currentDateTimeUtc())) < 120);
            // The next tap looks it up again (bounded the same way) and sends it: one order.
            const qsizetype second = lookUps().size();
            run(cart->submission()->createOrderButtonTap(true, 3));
            QVERIFY(cart->sale()->cartItems().isEmpty());
            QVERIFY(!cart->submission()->orderInDoubt());
            QCOMPARE(backend.state()["orders"].size(), ordersBefore + 1);
            QCOMPARE(int(requests("order/createOrder/new").size()), 2);
            checkAsked(lookUps().mid(second), rows.front().createdAt);
        }
    }

    // A sale out when the app ends is kept in the store file before it is sent; the next start looks it up:
    // found, the order is kept locally and named and nothing is sent again; absent, its cart comes back with
    // a notice and is sent by the next tap.
    void saleOutWhenTheAppEndsIsLookedUpAtStart_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("twice"); // another counter made an equal sale at the same second
        QTest::newRow("the server saved it") << true << false;
        QTest::newRow("the server did not") << false << false;
        QTest::newRow("two alike on the server") << true << true;
    }
    void saleOutWhenTheAppEndsIsLookedUpAtStart()
    {
        QFETCH(bool, saved);
        QFETCH(bool, twice);
        settleReloads();
        const size_t ordersBefore = backend.state()["orders"].size();
        repo().saveProduct(managed(product(2, 40, 12, "PCS", "Salted Peanuts"), 60));
        // The run that ends: its own cart engine, a create out (the reply comes late, then never).
        auto *first = new CartController;
        CartController *shared = std::exchange(cart, first);
        first->payment()->setCustomerType(QStringLiteral("DINE_IN"));
        first->payment()->setPaymentMethod(QStringLiteral("CASH"));
        first->payment()->setIsAmountCollected(true);
        fillCart();
        run(first->sale()->calculateGrandTotal());
        cart = shared;
        Json slow = Json::object();
        slow["path"] = "/api/order/createOrder/new";
        slow["commit"] = saved;
        slow["delayMs"] = 3000;
        slow["drop"] = true;
        QVERIFY(backend.queue(slow));
        const size_t creates = requests("order/createOrder/new").size();
        QCoro::connect(first->submission()->createOrder(), first, [](auto &&) {});
        QTRY_COMPARE(requests("order/createOrder/new").size(), creates + 1);
        QCOMPARE(backend.state()["orders"].size(), ordersBefore + (saved ? 1 : 0));
        QCOMPARE(int(InDoubtDao(DatabaseService::database()).ofKind(QStringLiteral("order")).size()), 1);
        delete first; // the app ends with the create out
        if (twice) {
            QCOMPARE(backend.control("POST", QStringLiteral("/api/order/createOrder/new"), requests("order/createOrder/new").back()["body"],
                                     TestBackend::signInToken()).status, 200);
        }

        // The next start: the store file opens again and the cart engine takes its start-up slot.
        run(DatabaseService::close());
        run(DatabaseService::initialize());
        QVERIFY(cart->sale()->cartItems().isEmpty());
        if (twice) {
            // Which of the two is this sale is the cashier's to tell: said so, the cart back, and CREATE asks.
            modules::cart::registerControllers();
            QTRY_COMPARE(cart->submission()->storedDoubtNotice(), LocalString::instance().text(QStringLiteral("order_doubt_undecided")));
            QTRY_COMPARE(cart->sale()->cartItems().size(), 3);
            QVERIFY(cart->submission()->orderInDoubt());
            cart->submission()->dismissStoredDoubtNotice();
            run(cart->sale()->calculateGrandTotal());
            settleReloads();
            QMetaObject::Connection answer = connect(cart->submission(), &OrderSubmission::confirmationQuestionChanged, cart, [this] {
                if (!cart->submission()->confirmationQuestion().isEmpty())
                    QTimer::singleShot(0, cart, [this] { cart->submission()->answerConfirmation(false); });
            });
            run(cart->submission()->createOrderButtonTap(true, 3));
            disconnect(answer);
            QCOMPARE(requests("order/createOrder/new").size(), creates + 2); // the sale and the other counter's
            QCOMPARE(backend.state()["orders"].size(), ordersBefore + 2);
            return;
        }
        const QString notice = saved ? LocalString::instance().text(QStringLiteral("order_doubt_found"))
                                           .arg(text(backend.state()["orders"].back()["billNo"]))
                                     : LocalString::instance().text(QStringLiteral("order_doubt_absent"));
        modules::cart::registerControllers();
        QTRY_COMPARE(cart->submission()->storedDoubtNotice(), notice);
        QVERIFY(!cart->submission()->orderConfirming());
        QVERIFY(InDoubtDao(DatabaseService::database()).ofKind(QStringLiteral("order")).empty());
        QVERIFY(!cart->submission()->orderInDoubt());
        if (saved) {
            const Json order = backend.state()["orders"].back();
            QVERIFY(DatabaseService::localOrderRepository().getOrderByServerId(order["id"].get<qint64>()));
            QVERIFY(cart->sale()->cartItems().isEmpty());
            // The sale found moved the stock it sold, once.
            QCOMPARE(stockOf(2), 58.0);
        } else {
            QTRY_COMPARE(cart->sale()->cartItems().size(), 3);
            // "Create Sale" keeps the sale brought back (its notice says to press CREATE).
            QVERIFY(cart->submission()->keepsRestoredCart());
            cart->submission()->dismissStoredDoubtNotice();
            QVERIFY(cart->submission()->keepsRestoredCart());
            run(cart->sale()->calculateGrandTotal());
            settleReloads();
            run(cart->submission()->createOrderButtonTap(true, 3));
            QVERIFY(cart->sale()->cartItems().isEmpty());
            QVERIFY(!cart->submission()->keepsRestoredCart());
        }
        QCOMPARE(backend.state()["orders"].size(), ordersBefore + 1);
        QCOMPARE(requests("order/createOrder/new").size(), creates + (saved ? 1 : 2));
    }

    // A ticket out when the app ends is looked up at the next start: the cashier is told whether the kitchen
    // has it, and the store file forgets it.
    void ticketOutWhenTheAppEndsIsLookedUpAtStart_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("the server saved it") << true;
        QTest::newRow("the server did not") << false;
    }
    void ticketOutWhenTheAppEndsIsLookedUpAtStart()
    {
        QFETCH(bool, saved);
        auto *first = new CartController;
        BulkTables table;
        table.id = 1;
        table.raw = json::parse(QByteArray(R"({"id":1,"tableNo":1,"tableName":"T1","tableType":"NORMAL"})"));
        first->table()->setSelectedTable(table);
        QVERIFY(run(first->sale()->addItem(product(5, 40, 28, "PCS", "Cola"), std::nullopt, 2, {})));
        Json slow = Json::object();
        slow["path"] = "/api/kot/create";
        slow["commit"] = saved;
        slow["delayMs"] = 3000;
        slow["drop"] = true;
        QVERIFY(backend.queue(slow));
        const size_t sent = requests("kot/create").size();
        QCoro::connect(first->tableSale()->createKot(), first, [](auto &&) {});
        QTRY_COMPARE(requests("kot/create").size(), sent + 1);
        QCOMPARE(int(InDoubtDao(DatabaseService::database()).ofKind(QStringLiteral("kot")).size()), 1);
        delete first; // the app ends with the ticket out

        run(DatabaseService::close());
        run(DatabaseService::initialize());
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        modules::cart::registerControllers();
        const QString told = LocalString::instance().text(saved ? QStringLiteral("kot_doubt_found")
                                                                : QStringLiteral("kot_doubt_absent")).arg(QStringLiteral("T1"));
        QTRY_VERIFY([&] {
            for (const auto &t : toasts)
                if (t.first().toString() == told)
                    return true;
            return false;
        }());
        // Kept for the first screen as well (the toast may come before any screen).
        QCOMPARE(cart->submission()->storedDoubtNotice(), told);
        QVERIFY(InDoubtDao(DatabaseService::database()).ofKind(QStringLiteral("kot")).empty());
        QCOMPARE(requests("kot/create").size(), sent + 1);
    }

    // A ticket whose reply is lost (before or after the server saved it, unreadable, or with the list down
    // until the next tap) makes one ticket: it is looked up (by table, lines and time) before it is sent
    // again, and a ticket found counts as created (its id given for the kitchen print).
    void lostKotReplyMakesOneTicket_data()
    {
        QTest::addColumn<QByteArray>("faults");
        QTest::addColumn<int>("creates"); // ticket requests the server received
        QTest::addColumn<int>("taps");    // taps until the ticket is known
        QTest::addColumn<QString>("firstToast");
        const QByteArray create = R"("path":"/api/kot/create")";
        const QByteArray list = "\"path\":\"/api/kot/getKotList/" + QByteArray(demo::kStoreId) + "\"";
        QTest::newRow("drop after commit: found at once")
            << "[{" + create + R"(,"drop":true,"commit":true}])" << 1 << 1 << "kot_created";
        QTest::newRow("unreadable 2xx after commit: found at once")
            << "[{" + create + R"(,"status":200,"commit":true,"bodyText":"<html><body>OK</body></html>"}])" << 1 << 1
            << "kot_created";
        QTest::newRow("502 after commit: found at once")
            << "[{" + create + R"(,"status":502,"commit":true,"body":{"status":false,"message":"Bad gateway"}}])" << 1
            << 1 << "kot_created";
        QTest::newRow("200 with status false after commit: found at once")
            << "[{" + create + R"(,"status":200,"commit":true,"body":{"status":false,"message":"Something went wrong"}}])"
            << 1 << 1 << "kot_created";
        QTest::newRow("drop after commit, list down: found at the next tap")
            << "[{" + create + R"(,"drop":true,"commit":true},{)" + list + R"(,"drop":true,"times":10}])" << 1 << 2
            << "kot_unconfirmed";
        QTest::newRow("drop before commit: sent again at the next tap")
            << "[{" + create + R"(,"drop":true}])" << 2 << 2 << "kot_not_reached";
    }
    void lostKotReplyMakesOneTicket()
    {
        QFETCH(QByteArray, faults);
        QFETCH(int, creates);
        QFETCH(int, taps);
        QFETCH(QString, firstToast);
        BulkTables table;
        table.id = 1;
        table.raw = json::parse(QByteArray(R"({"id":1,"tableNo":1,"tableName":"T1","tableType":"NORMAL"})"));
        cart->table()->setSelectedTable(table);
        // An equal ticket for the table already in the kitchen stays apart from this one.
        QVERIFY(run(cart->sale()->addItem(product(5, 40, 28, "PCS", "Cola"), std::nullopt, 2, {})));
        QVERIFY(run(cart->tableSale()->createKot()).ok());
        run(cart->tableSale()->getKotList());
        run(cart->sale()->clearCart());
        cart->table()->setSelectedTable(table);
        QVERIFY(run(cart->sale()->addItem(product(5, 40, 28, "PCS", "Cola"), std::nullopt, 2, {})));
        const size_t ticketsBefore = backend.state()["kots"].size();
        const size_t sentBefore = requests("kot/create").size();
        for (const Json &f : json::parse(faults))
            QVERIFY(backend.queue(f));
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        BaseResponse r;
        int tapped = 0;
        while (tapped < 3 && !r.ok()) {
            r = run(cart->tableSale()->createKot());
            ++tapped;
            if (tapped == 1) {
                QCOMPARE(toasts.last().first().toString(), LocalString::instance().text(firstToast));
                QCOMPARE(cart->tableSale()->kotInDoubt(), firstToast == QLatin1String("kot_unconfirmed"));
                QVERIFY(backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);
            }
        }
        QCOMPARE(tapped, taps);
        QVERIFY(r.ok());
        QVERIFY(!cart->tableSale()->kotInDoubt());
        QCOMPARE(int(requests("kot/create").size() - sentBefore), creates);
        const Json tickets = backend.state()["kots"];
        QCOMPARE(tickets.size(), ticketsBefore + 1);
        QCOMPARE(r.data["id"].get<qint64>(), tickets.back()["id"].get<qint64>());
        QVERIFY(InDoubtDao(DatabaseService::database()).ofKind(QStringLiteral("kot")).empty());
        cart->table()->setSelectedTable(BulkTables{});
    }

    // An edit whose reply is lost is read back: saved, it counts as saved (not "Connection error"); not
    // saved, the cashier is told it did not reach the server and the edit stays open. A refusal is no
    // doubt: its own message, nothing read back.
    void lostEditReplyIsReadBack_data()
    {
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("lost after commit") << QByteArray(R"({"drop":true,"commit":true})") << "saved";
        QTest::newRow("502 after commit")
            << QByteArray(R"({"status":502,"commit":true,"body":{"status":false,"message":"Bad gateway"}})") << "saved";
        QTest::newRow("lost before commit") << QByteArray(R"({"drop":true})") << "not reached";
        QTest::newRow("refused") << QByteArray(R"({"status":200,"body":{"status":false,"message":"Order is locked"}})")
                                 << "refused";
    }
    void lostEditReplyIsReadBack()
    {
        QFETCH(QByteArray, fault);
        QFETCH(QString, outcome);
        fillCart();
        run(cart->sale()->calculateGrandTotal());
        run(cart->submission()->createOrderButtonTap(true, 3));
        settleReloads();
        const Json saved = backend.state()["orders"].back();
        const BaseResponse stored = run(OrderRepo().getOrderById(saved["id"].get<qint64>()));
        QVERIFY(stored.ok());
        run(cart->sale()->setOrderEditData(OrderModel::fromJson(stored.data)));
        QVERIFY(cart->sale()->isEditMode());
        QVERIFY(run(cart->sale()->addItem(product(5, 40, 28, "PCS", "Cola"), std::nullopt, 1, {})));
        run(cart->sale()->calculateGrandTotal(cart->sale()->grandTotal()));
        Json queued = json::parse(fault);
        queued["path"] = "/api/order/editOrder";
        QVERIFY(backend.queue(queued));
        const size_t readsBefore = requests(QStringLiteral("order/getOrderById/%1").arg(saved["id"].get<qint64>())).size();
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        run(cart->submission()->createOrderButtonTap(true, 3));
        const Json after = backend.state()["orders"].back();
        QVERIFY(after["id"] == saved["id"]);
        const size_t reads = requests(QStringLiteral("order/getOrderById/%1").arg(saved["id"].get<qint64>())).size();
        if (outcome == QLatin1String("saved")) {
            QVERIFY(!cart->sale()->isEditMode());
            QVERIFY(cart->sale()->cartItems().isEmpty());
            for (const auto &t : toasts)
                QVERIFY2(!t.first().toString().contains(QLatin1String("onnection")), qPrintable(t.first().toString()));
            QCOMPARE(requests("order/editOrder").size(), size_t(1));
            return;
        }
        QVERIFY(cart->sale()->isEditMode());
        QVERIFY(after["grandTotal"] == saved["grandTotal"]);
        if (outcome == QLatin1String("refused")) {
            QCOMPARE(toasts.last().first().toString(), QStringLiteral("Order is locked"));
            QCOMPARE(reads, readsBefore);
        } else {
            QCOMPARE(toasts.last().first().toString(), LocalString::instance().text(QStringLiteral("edit_not_reached")));
            QVERIFY(reads > readsBefore);
        }
        run(cart->submission()->createOrderButtonTap(true, 3));
        QVERIFY(!cart->sale()->isEditMode());
        QCOMPARE(requests("order/editOrder").size(), size_t(2));
    }

    // The rule that finds the sent order among the day's records, as a table of candidates.
    void matchingRules_data()
    {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<int>("match"); // orderreconcile::Match
        const QByteArray same =
            R"({"id":9,"forDate":"2026-12-17 18:05:07.123","grandTotal":293.35,"customerType":"DINE_IN","customerPhone":"9123456781","customerName":"Rahul","orderProducts":[{"productId":2,"variantId":null,"quantity":2},{"productId":1,"variantId":101,"quantity":"1"}]})";
        auto with = [&](const char *from, const char *to) {
            QByteArray r = same;
            r.replace(from, to);
            return "[" + r + "]";
        };
        const int found = int(orderreconcile::Match::Found), none = int(orderreconcile::Match::NotFound),
                  undecided = int(orderreconcile::Match::Undecided);
        QTest::newRow("the same order") << "[" + same + "]" << found;
        QTest::newRow("under its day") << R"({"data":{"2026-12-17":[)" + same + "]}}" << found;
        QTest::newRow("lines in another order") << with(R"([{"productId":2,"variantId":null,"quantity":2},{"productId":1,"variantId":101,"quantity":"1"}])",
                                                        R"([{"productId":1,"variantId":101,"quantity":1},{"productId":2,"quantity":2}])") << found;
        QTest::newRow("a list without lines") << with(R"(,"orderProducts":[{"productId":2,"variantId":null,"quantity":2},{"productId":1,"variantId":101,"quantity":"1"}])", "") << found;
        QTest::newRow("the moment with its zone") << with("2026-12-17 18:05:07.123", "ZONED") << found;
        QTest::newRow("no fraction, same second") << with("18:05:07.123", "18:05:07") << found;
        QTest::newRow("one millisecond apart") << with("07.123", "07.124") << none;
        QTest::newRow("a minute apart") << with("18:05:07", "18:06:07") << none;
        QTest::newRow("no fraction, next second") << with("18:05:07.123", "18:05:08") << none;
        QTest::newRow("a cent more") << with("293.35", "293.36") << none;
        QTest::newRow("total as text") << with("293.35", "\"293.35\"") << found;
        QTest::newRow("another phone") << with("9123456781", "9123456782") << none;
        QTest::newRow("another name") << with("Rahul", "Priya") << none;
        QTest::newRow("another type") << with("DINE_IN", "PICKUP") << none;
        QTest::newRow("another quantity") << with(R"("quantity":2})", R"("quantity":3})") << none;
        QTest::newRow("a line less") << with(R"(,{"productId":1,"variantId":101,"quantity":"1"})", "") << none;
        QTest::newRow("deleted") << with(R"("id":9,)", R"("id":9,"deletedAt":"2026-12-17T18:06:00Z",)") << none;
        QTest::newRow("no date") << with(R"("forDate":"2026-12-17 18:05:07.123",)", "") << none;
        QTest::newRow("two alike") << "[" + same + "," + same + "]" << undecided;
        QTest::newRow("nothing listed") << QByteArray("[]") << none;
        QTest::newRow("not a list") << QByteArray(R"("down")") << none;
    }
    void matchingRules()
    {
        QFETCH(QByteArray, records);
        QFETCH(int, match);
        const Json sent = json::parse(QByteArray(
            R"({"forDate":"2026-12-17 18:05:07.123","grandTotal":293.35,"customerType":"DINE_IN","customerPhone":" 9123456781","customerName":"Rahul","items":[{"productId":2,"variantId":null,"quantity":2},{"productId":1,"variantId":101,"quantity":1}]})"));
        const QString zoned = QDateTime(QDate(2026, 12, 17), QTime(18, 5, 7, 123)).toUTC().toString(Qt::ISODateWithMs);
        records.replace("ZONED", zoned.toUtf8());
        const orderreconcile::Result r = orderreconcile::find(sent, json::parse(records));
        QCOMPARE(int(r.match), match);
        if (r.match == orderreconcile::Match::Found)
            QCOMPARE(r.order["id"].get<int>(), 9);
        // Read from a list page's text, each record cut to what the rule reads: the same records match, each
        // whole.
        if (!records.startsWith('['))
            return;
        const auto page = orderreconcile::readPageText(
            sent, R"({"status":true,"data":{"data":{"2026-12-17":)" + records + R"(},"totalPages":1}})", 1, 50);
        QVERIFY(page && page->last);
        QCOMPARE(int(page->matches.size()), r.candidates);
        if (r.match == orderreconcile::Match::Found)
            QCOMPARE(page->matches.front(), r.order);
    }

    // A list page read from its text gives what the whole answer's reading gives (the matches, whole; the
    // page's end; its oldest order), whatever the page holds around the fields the rule reads.
    void pageTextReadsAsTheWholeAnswer_data()
    {
        QTest::addColumn<QByteArray>("answer");
        const QByteArray lines = R"("orderProducts":[{"id":5,"name":"Tea \u0022Masala\u0022","productId":2,"variantId":null,"quantity":2,"addOns":[{"id":1,"price":5}],"batch":{"no":"B1"}},{"productId":1,"variantId":101,"quantity":"1","serialNumbers":["S1","S2"]}])";
        const QByteArray same = R"({"id":9,"billNo":"B-9","forDate":"2026-12-17 18:05:07.123","grandTotal":293.35,"customerType":"DINE_IN","customerPhone":"9123456781","customerName":"Rahul","paymentSplit":{"cash":293.35},"createdAt":"2026-12-17T12:35:08.000Z",)" + lines + "}";
        QByteArray other = same;
        other.replace(R"("id":9,)", R"("id":8,)").replace("293.35,", "120,").replace("12:35:08", "12:30:00");
        auto page = [](const QByteArray &records, const char *figures = R"(,"currentPage":1,"totalPages":3)") {
            return R"({"status":true,"message":"ok","data":{"billingOrders":413.35,"data":{"2026-12-17":)" + records
                   + "}" + figures + "}}";
        };
        QTest::newRow("a match among others") << page("[" + same + "," + other + "]");
        QTest::newRow("no match") << page("[" + other + "]");
        QTest::newRow("the last page") << page("[" + same + "]", R"(,"currentPage":3,"totalPages":3)");
        QTest::newRow("no paging figures") << page("[" + other + "]", "");
        QTest::newRow("two alike") << page("[" + same + "," + same + "]");
        QTest::newRow("the list right under data") << QByteArray(R"({"status":true,"data":[)" + same + "]}");
        QTest::newRow("the days right under data") << QByteArray(R"({"status":true,"data":{"2026-12-17":[)" + same + "]}}");
        QTest::newRow("a key twice, the last value kept")
            << page("[" + QByteArray(same).replace(R"("grandTotal":293.35)", R"("grandTotal":1,"grandTotal":293.35)") + "]");
        QTest::newRow("a key written with escapes")
            << page("[" + QByteArray(same).replace(R"("grandTotal")", R"("grandTotal")") + "]");
        QTest::newRow("a line that is no object") << page("[" + QByteArray(same).replace(lines, R"("orderProducts":[7])") + "]");
        QTest::newRow("lines as text") << page("[" + QByteArray(same).replace(lines, R"("orderProducts":"[]")") + "]");
        QTest::newRow("deleted") << page("[" + QByteArray(same).replace(R"("id":9,)", R"("id":9,"deletedAt":"2026-12-17T12:40:00Z",)") + "]");
        QTest::newRow("an order without its time") << page("[" + QByteArray(same).replace(R"("createdAt":"2026-12-17T12:35:08.000Z",)", "") + "," + other + "]");
        QTest::newRow("a record that is no object") << page("[7," + same + "]");
        QTest::newRow("a day that is no list") << page(R"("none")");
        QTest::newRow("nested deeper than the reader goes")
            << page("[" + QByteArray(same).replace(R"("billNo":"B-9")", R"("billNo":)" + QByteArray(250, '[') + QByteArray(250, ']')) + "]");
        QTest::newRow("a refusal") << QByteArray(R"({"status":false,"message":"no","data":{"data":{}}})");
        QTest::newRow("a page of the web") << QByteArray("<html><body>Bad gateway</body></html>");
        QTest::newRow("cut short") << page("[" + same + "," + other + "]").chopped(9);
        QTest::newRow("empty") << QByteArray();
    }
    void pageTextReadsAsTheWholeAnswer()
    {
        QFETCH(QByteArray, answer);
        const Json sent = json::parse(QByteArray(
            R"({"forDate":"2026-12-17 18:05:07.123","grandTotal":293.35,"customerType":"DINE_IN","customerPhone":"9123456781","customerName":"Rahul","items":[{"productId":2,"variantId":null,"quantity":2},{"productId":1,"variantId":101,"quantity":1}]})"));
        Json whole = json::parse(answer);
        if (whole.is_discarded())
            whole = decodeResponseText(QString::fromUtf8(answer)).value_or(Json(QString::fromUtf8(answer).toStdString()));
        const auto expected = orderreconcile::readPage(sent, whole, 1, 50);
        const auto read = orderreconcile::readPageText(sent, answer, 1, 50);
        QCOMPARE(read.has_value(), expected.has_value());
        if (!read)
            return;
        QCOMPARE(read->matches, expected->matches);
        QCOMPARE(read->last, expected->last);
        QCOMPARE(read->oldest, expected->oldest);
    }

    // The look-up ends at a page older than the send only when the page says so: every order dated and the
    // page newest first, its oldest made longer than the server's clock slack before the send.
    void pageOlderThanTheSend_data()
    {
        QTest::addColumn<QByteArray>("made"); // the page's createdAt, in order ("" for none)
        QTest::addColumn<bool>("ends");
        QTest::newRow("newest first, the oldest an hour before") << QByteArray("2027-01-01T10:00:00.000Z,2027-01-01T09:00:00.000Z") << true;
        QTest::newRow("the oldest within the slack") << QByteArray("2027-01-01T10:00:00.000Z,2027-01-01T09:56:00.000Z") << false;
        QTest::newRow("after the send") << QByteArray("2027-01-01T10:30:00.000Z,2027-01-01T10:10:00.000Z") << false;
        QTest::newRow("not newest first") << QByteArray("2027-01-01T09:00:00.000Z,2027-01-01T10:00:00.000Z") << false;
        QTest::newRow("an order without its time") << QByteArray("2027-01-01T10:00:00.000Z,,2027-01-01T09:00:00.000Z") << false;
    }
    void pageOlderThanTheSend()
    {
        QFETCH(QByteArray, made);
        QFETCH(bool, ends);
        Json list = Json::array();
        for (const QByteArray &at : made.split(','))
            list.push_back(at.isEmpty() ? Json{{"id", 1}} : Json{{"id", 1}, {"createdAt", at.toStdString()}});
        Json answer = Json::object();
        answer["status"] = true;
        answer["data"] = Json{{"data", Json{{"2027-01-01", list}}}, {"currentPage", 1}, {"totalPages", 9}};
        const auto page = orderreconcile::readPage(Json{{"forDate", "2027-01-01 10:00:00"}}, answer, 1, 100);
        QVERIFY(page && !page->last);
        const QDateTime sentAt = QDateTime(QDate(2027, 1, 1), QTime(10, 0), Qt::UTC);
        QCOMPARE(orderreconcile::olderThanSend(*page, sentAt), ends);
        QVERIFY(!orderreconcile::olderThanSend(*page, QDateTime())); // a send of unknown time: every page read
    }

    // The server's clock read from its answer's date bounds how far before the send the look-up reads: as
    // far as the server is behind at most, and a clock step more; without a date, the rule's five minutes.
    void slackFromTheServersClock_data()
    {
        QTest::addColumn<QString>("date"); // the "Date" header; "<N>" for this clock's answer moment + N s
        QTest::addColumn<qint64>("slack");
        const qint64 step = orderreconcile::kClockStepSecs, rule = orderreconcile::kServerClockSlackSecs;
        // (the answer came 0.7 s into its second: the server's clock may have read up to that much more)
        QTest::newRow("the same clock") << "<0>" << 1 + step;
        QTest::newRow("two minutes behind") << "<-120>" << 121 + step;
        QTest::newRow("ten minutes behind") << "<-600>" << 601 + step;
        QTest::newRow("a minute ahead") << "<60>" << -59 + step;
        QTest::newRow("two minutes ahead") << "<120>" << -119 + step;
        QTest::newRow("no date") << "" << rule;
        QTest::newRow("another form") << "2027-01-02T10:00:00Z" << rule;
        QTest::newRow("another zone") << "Sat, 02 Jan 2027 10:00:00 +0530" << rule;
        QTest::newRow("a day that does not exist") << "Wed, 31 Feb 2027 10:00:00 GMT" << rule;
    }
    void slackFromTheServersClock()
    {
        QFETCH(QString, date);
        QFETCH(qint64, slack);
        const QDateTime answered(QDate(2027, 1, 2), QTime(10, 0, 0, 700), QTimeZone::utc());
        if (date.startsWith(QLatin1Char('<')))
            date = QLocale::c().toString(answered.addSecs(date.mid(1).chopped(1).toInt()),
                                         QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
        const qint64 got = orderreconcile::slackFrom(date.toLatin1(), answered);
        QCOMPARE(got, slack);
        // A page whose orders are all eight minutes older than a send ends the look-up only when the slack is
        // shorter (with the server ten minutes behind, the sale may be on the next page).
        Json answer = Json::object();
        answer["status"] = true;
        const QDateTime sentAt = answered.addSecs(-5);
        const Json record{{"id", 1}, {"createdAt", sentAt.addSecs(-480).toString(Qt::ISODateWithMs).toStdString()}};
        answer["data"] = Json{{"data", Json{{"2027-01-02", Json::array({record})}}}, {"currentPage", 1}, {"totalPages", 9}};
        const auto page = orderreconcile::readPage(Json{{"forDate", "2027-01-02 10:00:00"}}, answer, 1, 100);
        QVERIFY(page);
        QCOMPARE(orderreconcile::olderThanSend(*page, sentAt, got), got < 480);
    }

    // A record's moment in every shape a list gives it: the usual ones read by hand, the rest by the formats,
    // each the same moment; a date or time that does not exist is none.
    void momentsOfEveryShape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("moment"); // invalid: none
        const QDateTime local(QDate(2027, 1, 1), QTime(10, 0, 7, 123));
        const QDateTime whole(QDate(2027, 1, 1), QTime(10, 0, 7));
        const QDateTime utc(QDate(2027, 1, 1), QTime(10, 0, 7, 123), Qt::UTC);
        QTest::newRow("space, fraction") << "2027-01-01 10:00:07.123" << local;
        QTest::newRow("space") << "2027-01-01 10:00:07" << whole;
        QTest::newRow("T, fraction") << "2027-01-01T10:00:07.123" << local;
        QTest::newRow("T") << "2027-01-01T10:00:07" << whole;
        QTest::newRow("Z, fraction") << "2027-01-01T10:00:07.123Z" << utc.toLocalTime();
        QTest::newRow("Z") << "2027-01-01T10:00:07Z" << utc.addMSecs(-123).toLocalTime();
        QTest::newRow("an offset") << "2027-01-01T15:30:07.123+05:30" << utc.toLocalTime();
        QTest::newRow("spaces around") << "  2027-01-01 10:00:07.123 " << local;
        QTest::newRow("a day that is not") << "2027-02-30 10:00:07" << QDateTime();
        QTest::newRow("an hour that is not") << "2027-01-01 24:00:07" << QDateTime();
        QTest::newRow("another mark") << "2027-01-01x10:00:07" << QDateTime();
        QTest::newRow("a letter for a digit") << "2027-01-0a 10:00:07.123" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void momentsOfEveryShape()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, moment);
        const QDateTime read = orderreconcile::momentOf(text);
        QCOMPARE(read.isValid(), moment.isValid());
        if (moment.isValid()) {
            QCOMPARE(read, moment);
            QCOMPARE(read.timeSpec(), Qt::LocalTime);
        }
    }

    // Refusals come back as refusals; the ticket is edited as a copy.
    void refusalsKeepState()
    {
        BulkTables table;
        table.id = 2;
        table.raw = json::parse(QByteArray(R"({"id":2,"tableNo":2,"tableType":"temp"})"));
        Json refusal = Json::object();
        refusal["status"] = false;
        refusal["message"] = "Table is busy";
        QVERIFY(backend.queueAnswer("order/markTablePaid", 200, refusal));
        QVERIFY(!run(cart->tableSale()->markTablePaid(table, TableSettlement{})));
        QVERIFY(backend.queueAnswer("order/markTablePaid", 500, refusal));
        QVERIFY(!run(cart->tableSale()->markTablePaid(table, TableSettlement{})));

        Json kotJson = json::parse(QByteArray(R"({"id":501,"kotNo":"K-1","tableNo":4,"remarks":""})"));
        kotJson["kotItems"] = json::ss(json::dumpText(json::parse(
            QByteArray(R"([{"name":"Coffee","quantity":"1","productId":"99","price":"250","totalAmount":"250"}])"))));
        KOT k = KOT::fromJson(kotJson);
        QVERIFY(backend.queueAnswer("kot/update/501", 200, refusal));
        const KOT before = k;
        QVERIFY(!run(cart->tableSale()->updateKot(k, 0, QStringLiteral("no sugar"), 2)).ok());
        QCOMPARE(k.kotItems->first().quantity, before.kotItems->first().quantity);
        QCOMPARE(k.kotItems->first().remark, before.kotItems->first().remark);
        QVERIFY(!run(cart->tableSale()->updateKot(k, 5, std::nullopt)).ok()); // index outside the ticket sends nothing
        QCOMPARE(requests("kot/update/501").size(), size_t(1));
    }
};

KIRAVO_TEST_MAIN(QApplication, CartRoadTest)
#include "tst_cartroad.moc"
