// The order screens: the price summary every screen shares, the status action matrix, what acceptance
// prints, the one rule for picking orders to delete, the payment form; then, on the application's
// wiring against the stand-in, one sold order read alike by the checkout, the details, the receipt and
// the invoice, an online order accepted and declined from its live event, the period sheet's query, the
// bill search and the paging guard.

#include "../cart/CartFixtures.h"
#include "Await.h"
#include "EnglishWords.h"
#include "Screens.h"
#include "WindowDriver.h"
#include "TestBackend.h"
#include "TextClip.h"
#include "ui/Utils.h"
#include "core/TavoConfig.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "app/Application.h"
#include "cart/CartController.h"
#include "cart/OrderSubmission.h"
#include "cart/SalePayment.h"
#include "orders/Kot.h"
#include "core/BoxStore.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "invoices/InvoiceController.h"
#include "invoices/InvoiceDocuments.h"
#include "invoices/InvoicePdf.h"
#include "core/Toast.h"
#include "live/LiveEventBridge.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"
#include "net/SocketController.h"
#include "orders/OrderController.h"
#include "orders/OrderPriceSummary.h"
#include "orders/OrderScreens.h"
#include "orders/OrderViewModels.h"
#include "printing/PrinterController.h"
#include "printing/PrinterManagerController.h"
#include "store/StoreController.h"

#include <QAccessible>
#include <QApplication>
#include <QColor>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlIncubationController>
#include <QtQuickTest/quicktest.h>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>

using kiravo::test::await;
using kiravo::test::findItem;
using kiravo::test::itemWithText;
using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

namespace {
OrderModel order(const char *text)
{
    return OrderModel::fromJson(json::parse(QByteArray(text)));
}
// The value of the summary row with this label; empty when the row is not there.
QString rowValue(const QVariantList &lines, const QString &label)
{
    for (const QVariant &l : lines) {
        const QVariantMap m = l.toMap();
        if (m.value("kind") == QLatin1String("row") && m.value("label") == label)
            return m.value("value").toString();
    }
    return {};
}
QString invoiceValue(const QList<SummaryLine> &lines, const QString &label)
{
    for (const SummaryLine &l : lines)
        if (l.kind == SummaryLine::Row && l.label == label)
            return l.value;
    return {};
}
} // namespace

// ---- rules, without a server ---------------------------------------------------------------------------

class OrderRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void priceSummary_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<double>("itemsDiscount");
        QTest::addColumn<double>("otherDiscount");
        QTest::addColumn<double>("nonTaxable");
        QTest::addColumn<double>("grandTotal");
        QTest::addColumn<double>("payable");
        QTest::addColumn<double>("remainingDue");
        QTest::addColumn<double>("returnAmount");
        QTest::addColumn<QString>("status"); // the "Status" row, empty when absent

        QTest::newRow("no discount") << QByteArray(R"({"itemTotal":450,"tax":0,"grandTotal":450,"amountCollected":450})")
                                     << 0.0 << 0.0 << 0.0 << 450.0 << 450.0 << 0.0 << 0.0 << "PAID";
        // One base for the split: the items before the bill discount and the charges.
        QTest::newRow("discount split") << QByteArray(R"({"itemTotal":900,"itemTotalBeforeBillDiscount":900,"discount":100,
            "nonTaxableItemTotal":0,"totalOtherCharges":100,"grandTotal":900,"amountCollected":900})")
                                        << 90.0 << 10.0 << 0.0 << 900.0 << 900.0 << 0.0 << 0.0 << "PAID";
        QTest::newRow("discount base before bill discount") << QByteArray(R"({"itemTotal":1000,"itemTotalBeforeBillDiscount":1200,
            "discount":120,"nonTaxableItemTotal":5,"totalOtherCharges":0,"grandTotal":1080,"amountCollected":1080})")
                                        << 120.0 << 0.0 << 5.0 << 1080.0 << 1080.0 << 0.0 << 0.0 << "PAID";
        // The non-taxable part is what the taxable part leaves of the items.
        QTest::newRow("non-taxable fallback") << QByteArray(R"({"itemTotal":1000,"taxableItemTotal":600,"tax":30,
            "cgstAmount":15,"sgstAmount":15,"grandTotal":1030,"amountCollected":1030})")
                                        << 0.0 << 0.0 << 400.0 << 1030.0 << 1030.0 << 0.0 << 0.0 << "PAID";
        // Round-off as the order body carries it: the rounded total, and 100.40 rounded to 100 carries +0.40.
        QTest::newRow("round-off down") << QByteArray(R"({"itemTotal":100.4,"grandTotal":100,"roundOff":0.4,"amountCollected":100})")
                                        << 0.0 << 0.0 << 0.0 << 100.0 << 100.0 << 0.0 << 0.0 << "PAID";
        QTest::newRow("round-off up, part paid") << QByteArray(R"({"itemTotal":100.6,"grandTotal":101,"roundOff":-0.4,"amountCollected":60})")
                                        << 0.0 << 0.0 << 0.0 << 101.0 << 101.0 << 41.0 << 0.0 << "";
        QTest::newRow("rounded total given") << QByteArray(R"({"itemTotal":992.5,"grandTotal":992.5,"roundedGrandTotal":993,
            "roundOff":-0.5,"amountCollected":993})")
                                        << 0.0 << 0.0 << 0.0 << 993.0 << 993.0 << 0.0 << 0.0 << "PAID";
        // A due under 1 is still a due.
        QTest::newRow("due under one") << QByteArray(R"({"itemTotal":100,"grandTotal":100,"amountCollected":99.4})")
                                       << 0.0 << 0.0 << 0.0 << 100.0 << 100.0 << 0.6 << 0.0 << "";
        // The previous due is outside the order's total and inside what is payable.
        QTest::newRow("previous due paid") << QByteArray(R"({"itemTotal":450,"grandTotal":450,"previousDue":50,"amountCollected":500})")
                                           << 0.0 << 0.0 << 0.0 << 450.0 << 500.0 << 0.0 << 0.0 << "FULLY PAID";
        // An advance larger than the bill: what is left stays the customer's advance, nothing is returned.
        QTest::newRow("advance covers the bill") << QByteArray(R"({"itemTotal":28,"grandTotal":28,"previousDue":-80,"amountCollected":0})")
                                                 << 0.0 << 0.0 << 0.0 << 28.0 << -52.0 << 0.0 << 0.0 << "";
        QTest::newRow("paid above") << QByteArray(R"({"itemTotal":450,"grandTotal":450,"amountCollected":500})")
                                    << 0.0 << 0.0 << 0.0 << 450.0 << 450.0 << 0.0 << 50.0 << "PAID";
        QTest::newRow("charges and table") << QByteArray(R"({"itemTotal":200,"itemTotalBeforeBillDiscount":200,"discount":30,
            "nonTaxableItemTotal":0,"totalOtherCharges":100,"tableCharges":50,"tableChargesTax":9,"tableChargesTaxRate":18,
            "tax":9,"cgstAmount":4.5,"sgstAmount":4.5,"grandTotal":329,"amountCollected":300})")
                                           << 20.0 << 10.0 << 0.0 << 329.0 << 329.0 << 29.0 << 0.0 << "";
        // A booking's bill: the advance paid before it and the balance collected at it leave nothing due.
        QTest::newRow("booking's advance") << QByteArray(R"({"itemTotal":1000,"grandTotal":1000,"advancePaid":300,"amountCollected":700})")
                                           << 0.0 << 0.0 << 0.0 << 1000.0 << 1000.0 << 0.0 << 0.0 << "PAID";
        // A table settled with a write-off: what was written off is not due.
        QTest::newRow("settlement's write-off") << QByteArray(R"({"itemTotal":85.6,"grandTotal":85.6,"waivedOff":85.6,"amountCollected":0})")
                                                << 0.0 << 0.0 << 0.0 << 85.6 << 85.6 << 0.0 << 0.0 << "PAID";
    }
    void priceSummary()
    {
        QFETCH(QByteArray, record);
        const OrderModel o = order(record.constData());
        const OrderPriceSummary s = OrderPriceSummary::of(o);
        QTEST(s.itemsDiscount, "itemsDiscount");
        QTEST(s.otherDiscount, "otherDiscount");
        QTEST(s.nonTaxableItems, "nonTaxable");
        QTEST(s.grandTotal, "grandTotal");
        QTEST(s.payable, "payable");
        QTEST(s.remainingDue, "remainingDue");
        QTEST(s.returnAmount, "returnAmount");
        QCOMPARE(s.remainingDue, std::max(0.0, std::round(o.dueAmount() * 100) / 100));

        // The details' rows and the invoice's summary show the same amounts.
        auto fmt = [](double v) { return OrderScreens::formatCurrency(v); };
        const QVariantList rows = s.detailLines(o, fmt);
        QTEST(rowValue(rows, "Status"), "status");
        QCOMPARE(rowValue(rows, "Grand Total"), fmt(s.grandTotal));
        QCOMPARE(rowValue(rows, "Total Payable"), fmt(s.payable));
        QCOMPARE(rowValue(rows, "Remaining Due"), s.remainingDue > 0 ? fmt(s.remainingDue) : QString());
        SummarySettings settings;
        settings.showBillStatus = true;
        const QList<SummaryLine> invoice = InvoiceDocuments::summaryLines(o, settings, true);
        QCOMPARE(invoiceValue(invoice, "Grand Total"), InvoiceDocuments::formatAmount(s.grandTotal, false));
        // The Round Off both show is what rounding added: the total before it and the Round Off make the grand total
        // (100.40 rounded to 100 shows -0.40, as the paper prints it).
        if (s.roundOff != 0) {
            const auto figure = [](QString t) {
                t.remove(QStringLiteral("₹")).remove(QLatin1Char(',')).remove(QLatin1Char('+')).remove(QLatin1Char(' '));
                return t.toDouble();
            };
            QCOMPARE(std::round((s.beforeRoundOff + figure(rowValue(rows, "Round Off"))) * 100) / 100, s.grandTotal);
            QCOMPARE(std::round((s.beforeRoundOff + figure(invoiceValue(invoice, "Round Off"))) * 100) / 100, s.grandTotal);
        }
        QCOMPARE(invoiceValue(invoice, "Remaining Due"),
                 s.remainingDue > 0 ? InvoiceDocuments::formatAmount(s.remainingDue, false) : QString());
        QCOMPARE(invoiceValue(invoice, "Status"), rowValue(rows, "Status"));
        QCOMPARE(invoiceValue(invoice, "Return Amount"),
                 s.returnAmount > 0 ? InvoiceDocuments::formatAmount(s.returnAmount, false) : QString());
        // The previous due (or the advance) the paper prints is on the screen too, with what is payable.
        const bool earlier = std::abs(s.previousDue) >= 0.005;
        QCOMPARE(invoiceValue(invoice, "Previous Due"), earlier ? InvoiceDocuments::formatAmount(s.previousDue, false) : QString());
        QCOMPARE(invoiceValue(invoice, "Total Payable"), earlier ? InvoiceDocuments::formatAmount(s.payable, false) : QString());
        QCOMPARE(rowValue(rows, "Previous Due"), earlier ? fmt(s.previousDue) : QString());
        QCOMPARE(PrinterController::printedGrandTotal(o), s.payable);
    }

    // A record back from the screens carries every number as a double: it still reads whole.
    void recordFromScript()
    {
        const QVariantMap fromScript{{"id", 102.0}, {"status", "COMPLETED"}, {"tableNo", 4.0}, {"grandTotal", 329.7},
                                     {"orderProducts", QVariantList{QVariantMap{{"id", 1.0}, {"quantity", 2.0}, {"price", 10.0}}}}};
        const QVariantMap view = OrderScreens::viewOf(fromScript).value("view").toMap();
        QCOMPARE(view.value("status").toString(), QStringLiteral("COMPLETED"));
        QCOMPARE(view.value("tableName").toString(), QStringLiteral("4"));
        QCOMPARE(view.value("itemCount").toInt(), 1);
        QCOMPARE(OrderScreens::orderOf(fromScript).id, std::optional<qint64>(102));

        // The lists hand the screens records that read back with their status, history and totals.
        const OrderModel read = order(R"({"id":7,"status":"DELIVERED","paymentStatus":"PAID","editedByName":"Ravi",
            "orderStatusHistory":[{"status":"PENDING","createdAt":"2026-01-01T10:00:00Z"},{"status":"DELIVERED"}],
            "itemTotal":100,"otherCharges":[{"name":"Packing","amount":20}],"grandTotal":120,"amountCollected":120})");
        const OrderModel back = OrderScreens::orderOf(OrderScreens::mapOf(read));
        QCOMPARE(back.orderStatus(), QStringLiteral("DELIVERED"));
        QCOMPARE(back.paymentStatus(), QStringLiteral("PAID"));
        QCOMPARE(back.editedByName.value_or(QString()), QStringLiteral("Ravi"));
        QCOMPARE(back.orderStatusHistory.value_or(QList<OrderStatusHistory>{}).size(), 2);
        QCOMPARE(back.totalOtherCharges(), 20.0);
        QCOMPARE(OrderPriceSummary::of(back).netTotal, OrderPriceSummary::of(read).netTotal);
        QCOMPARE(OrderPriceSummary::of(back).payable, OrderPriceSummary::of(read).payable);
    }

    void statusActions_data()
    {
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("tableNo");
        QTest::addColumn<QString>("action");
        QTest::newRow("web pending") << "WEB" << "PENDING" << qint64(0) << "acceptDecline";
        QTest::newRow("web pending as the shop writes it") << "WEB" << "Pending" << qint64(0) << "acceptDecline";
        QTest::newRow("web no status") << "WEB" << "" << qint64(0) << "acceptDecline";
        QTest::newRow("web accepted") << "WEB" << "ACCEPTED" << qint64(0) << "lightChip";
        QTest::newRow("web completed") << "WEB" << "COMPLETED" << qint64(0) << "lightChip";
        QTest::newRow("web on a table") << "WEB" << "PREPARING" << qint64(3) << "lightChip";
        QTest::newRow("bill pending") << "ORDER" << "PENDING" << qint64(0) << "fullChip";
        QTest::newRow("bill preparing") << "" << "PREPARING" << qint64(0) << "fullChip";
        QTest::newRow("bill cancelled") << "ORDER" << "CANCELLED" << qint64(0) << "fullChip";
        QTest::newRow("bill completed") << "ORDER" << "COMPLETED" << qint64(0) << "none";
        QTest::newRow("bill delivered") << "ORDER" << "DELIVERED" << qint64(0) << "none";
        QTest::newRow("bill on a table") << "ORDER" << "PENDING" << qint64(4) << "none";
    }
    void statusActions()
    {
        QFETCH(QString, orderType);
        QFETCH(QString, status);
        QFETCH(qint64, tableNo);
        QTEST(OrderScreens::statusAction(orderType, status, tableNo), "action");
    }

    void acceptPrint_data()
    {
        QTest::addColumn<QString>("customerType");
        QTest::addColumn<bool>("printOrder");
        QTest::addColumn<bool>("printKot");
        QTest::addColumn<QString>("printed");
        QTest::newRow("pickup, order") << "ONLINE_PICKUP" << true << false << "receipt";
        QTest::newRow("pickup, both") << "ONLINE_PICKUP" << true << true << "receipt";
        QTest::newRow("pickup, KOT only") << "ONLINE_PICKUP" << false << true << "none";
        QTest::newRow("delivery, both") << "ONLINE_DELIVERY" << true << true << "receiptAndKot";
        QTest::newRow("dine-in, KOT") << "ONLINE_DINE_IN" << false << true << "kot";
        QTest::newRow("delivery, order") << "ONLINE_DELIVERY" << true << false << "receipt";
        QTest::newRow("delivery, none") << "ONLINE_DELIVERY" << false << false << "none";
        QTest::newRow("counter bill") << "DINE_IN" << true << true << "none";
    }
    void acceptPrint()
    {
        QFETCH(QString, customerType);
        QFETCH(bool, printOrder);
        QFETCH(bool, printKot);
        QTEST(OrderScreens::acceptPrint(customerType, printOrder, printKot), "printed");
    }

    // One rule for tap, long press and select-all: finished orders only; the edit action skips a
    // dine-in order still running on its table.
    void selectionAndEditRules()
    {
        for (const char *s : {"COMPLETED", "DELIVERED", "CANCELLED"})
            QVERIFY(OrderScreens::canSelectForDeletion(QString::fromLatin1(s)));
        for (const char *s : {"ACCEPTED", "PREPARING", "OUT_FOR_DELIVERY", "PENDING", "REJECTED", ""})
            QVERIFY(!OrderScreens::canSelectForDeletion(QString::fromLatin1(s)));
        QVERIFY(!OrderScreens::canEdit("PENDING", "DINE_IN"));
        QVERIFY(OrderScreens::canEdit("COMPLETED", "DINE_IN"));
        QVERIFY(OrderScreens::canEdit("PENDING", "PICKUP"));
        const QDateTime now = QDateTime::fromString("2026-01-10T12:00:00Z", Qt::ISODate);
        QVERIFY(OrderScreens::canAssignTable("PICKUP", "2026-01-10T06:01:00Z", now));
        QVERIFY(!OrderScreens::canAssignTable("PICKUP", "2026-01-10T06:00:00Z", now));
        QVERIFY(!OrderScreens::canAssignTable("DINE_IN", "2026-01-10T11:00:00Z", now));
    }

    void paymentForm_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("cash"); // empty: the cash part follows the amount
        QTest::addColumn<QString>("problem");
        QTest::newRow("whole") << "CASH" << "500" << "" << "";
        QTest::newRow("part") << "CASH" << "300" << "" << "";
        QTest::newRow("empty") << "CASH" << "" << "" << "amt_coll_req";
        QTest::newRow("not a number") << "UPI" << "abc" << "" << "amt_coll_req";
        QTest::newRow("above the total") << "CASH" << "600" << "" << "amt_coll_greater";
        QTest::newRow("split adds up") << "CASH + UPI" << "100" << "60" << "";
        QTest::newRow("split cash above the amount")
            << "CASH + UPI" << "100" << "120" << "split_must_add_up";
        QTest::newRow("split negative cash")
            << "CASH + UPI" << "100" << "-10" << "split_must_add_up";
    }
    void paymentForm()
    {
        QFETCH(QString, method);
        QFETCH(QString, amount);
        QFETCH(QString, cash);
        PaymentUpdateForm form;
        form.open(500);
        form.setPaymentMethod(method);
        form.setAmountText(amount);
        if (!cash.isEmpty())
            form.setCashText(cash);
        QTEST(form.problem(), "problem");
        if (method == QLatin1String("CASH + UPI") && cash == QLatin1String("60"))
            QCOMPARE(form.upiText(), QStringLiteral("40.00"));
        // The next opening starts afresh, whatever the last one held.
        form.open(200);
        QCOMPARE(form.amountText(), QString());
        QCOMPARE(form.paymentMethod(), QStringLiteral("CASH"));
        QCOMPARE(form.grandTotal(), 200.0);
    }

    // The typed amount (above 0) and a split's cash (0 or more) are figures as typed: "1e2", "0x10", "inf" or
    // Indian-script digits are refused naming the field, before anything is sent, and never read as a figure.
    void paymentFormTakesFiguresOnly_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("named"); // "" when taken
        for (const char *t : {"1e2", "0x10", "inf", "Infinity", "१००", "12.345.6", "0", "-5"})
            QTest::addRow("amount %s", t) << "CASH" << QString::fromUtf8(t) << "" << "Amount Collected";
        for (const char *t : {"1e1", "0x10", "-10", "১০"})
            QTest::addRow("cash %s", t) << "CASH + UPI" << "100" << QString::fromUtf8(t) << "Cash";
        QTest::newRow("amount 100") << "CASH" << "100" << "" << "";
        QTest::newRow("split 100 = 60 + 40") << "CASH + UPI" << "100" << "60" << "";
    }
    void paymentFormTakesFiguresOnly()
    {
        QFETCH(QString, method);
        QFETCH(QString, amount);
        QFETCH(QString, cash);
        QFETCH(QString, named);
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        PaymentUpdateForm form;
        form.open(500);
        form.setPaymentMethod(method);
        form.setAmountText(amount);
        if (!cash.isEmpty())
            form.setCashText(cash);
        const QString said = form.figuresError();
        QCOMPARE(said.isEmpty(), named.isEmpty());
        QVERIFY2(named.isEmpty() || said.startsWith(named), qPrintable(said));
        if (!named.isEmpty() && named == QLatin1String("Amount Collected"))
            QCOMPARE(form.amount(), 0.0);
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        if (!named.isEmpty()) {
            QVERIFY(!await(form.submitNow(102, QStringLiteral("COMPLETED"))));
            QCOMPARE(toasts.last().first().toString(), said);
        }
    }
};

// ---- the screens on the application's wiring, against the stand-in -------------------------------------

class OrderScreensTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    QTemporaryDir dir;
    OrderController *orders = nullptr;
    static constexpr const char *kDeviceToken = "Windows_orders-1";

    void signIn(const char *mobile = demo::kOwnerMobile)
    {
        const auto reply = backend.control("POST", "/api/auth/validateOtp",
                                           Json{{"mobile", mobile},
                                                {"otp", json::ss(TestBackend::devOtp())},
                                                {"deviceToken", kDeviceToken}});
        QCOMPARE(reply.status, 200);
        const Json &data = reply.body["data"];
        SessionManager s;
        s.saveUserData(data);
        QVERIFY(s.saveToken(json::lenient::toString(data, "token")));
        s.saveRefreshToken(json::lenient::toString(data, "refreshToken"));
        s.saveDeviceToken(QString::fromLatin1(kDeviceToken));
        s.setSelectedStoreId(QString::fromLatin1(demo::kStoreId));
        Preferences::shared().setString("MOBILE_NUMBER", QString::fromLatin1(mobile));
        auto *store = Registry::instance().find<StoreController>();
        await(store->initializeStores());
    }
    Json serverOrder(qint64 id)
    {
        const auto reply = backend.control("GET", "/__control/state");
        for (const Json &o : reply.body["orders"])
            if (o.value("id", Json(0)).get<qint64>() == id)
                return o;
        return Json();
    }
    // A scene written in QML (`file` its name under qrc:/Kiravo/), shown in a view of its own; `beforeShow`
    // sees its root before the first frame. Null, with the reason logged, when it is not made or not shown.
    std::unique_ptr<QQuickView> showScene(QSize size, const QByteArray &qml, const char *file,
                                          const std::function<void(QQuickItem *)> &beforeShow = {},
                                          QQuickView::ResizeMode resize = QQuickView::SizeViewToRootObject)
    {
        QQmlEngine *engine = kiravo::test::screenEngine();
        auto view = std::make_unique<QQuickView>(engine, nullptr);
        view->setResizeMode(resize);
        view->resize(size);
        QQmlComponent component(engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/Kiravo/") + QLatin1String(file)));
        if (component.status() != QQmlComponent::Ready) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        auto *root = qobject_cast<QQuickItem *>(component.create());
        if (!root)
            return nullptr;
        if (beforeShow)
            beforeShow(root);
        view->setContent(QUrl(), &component, root);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view;
    }
    std::unique_ptr<QQuickView> showDetails(qint64 id)
    {
        return showScene({1280, 800},
                         QByteArray("import QtQuick\nimport Kiravo\nOrderDetailsScreen { asDialog: true; orderId: ")
                             + QByteArray::number(id) + "\n property int closes: 0\n onCloseRequested: closes++ }",
                         "orders/qml/OrdersTest.qml", {}, QQuickView::SizeRootObjectToView);
    }
    QQuickItem *waitItem(QQuickView &view, const QString &name)
    {
        QQuickItem *found = nullptr;
        QTest::qWaitFor([&] {
            found = findItem(view.contentItem(), name);
            return found && found->isVisible();
        }, 8000);
        return found && found->isVisible() ? found : nullptr;
    }
    // True once the page has made what it makes over the frames after its first (asynchronous loaders, each
    // moving what lies below it and growing the page) and has laid it out.
    bool pageMade(QQuickView &view)
    {
        QQmlIncubationController *making = view.engine()->incubationController();
        return QTest::qWaitFor([&] { return !making || making->incubatingObjectCount() == 0; }, kiravo::test::scaledWait(20000))
               && QQuickTest::qWaitForPolish(&view, kiravo::test::scaledWait(5000));
    }
    // A press where the user sees the item: once the page is made and the item rests.
    bool clickShown(QQuickView &view, QQuickItem *item)
    {
        if (!pageMade(view))
            return false;
        kiravo::test::WindowDriver drive;
        drive.setWindow(&view);
        return drive.click(item);
    }
    bool press(QQuickView &view, const QString &name)
    {
        QQuickItem *item = waitItem(view, name);
        if (!item)
            return false;
        if (item->metaObject()->indexOfSignal("clicked()") >= 0)
            return QMetaObject::invokeMethod(item, "clicked");
        QTest::mouseClick(&view, Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
        return true;
    }

private slots:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        qSetMessagePattern(QStringLiteral("%{if-warning}%{message}%{endif}%{if-critical}%{message}%{endif}"));
        QVERIFY(backend.start());
        backend.pointClientHere();
        Preferences::resetShared(dir.filePath("prefs.json"));
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        PrinterManagerController::platform().startOnInit = false;
        BoxStore::instance().closeAll();
        BoxStore::instance().setFolder(dir.filePath(QStringLiteral("boxes")));
        kiravo::initializeServices();
        kiravo::registerQmlModule();
        kiravo::installNotificationServices(kiravo::test::screenEngine());
        Product::setStoreGstEnabled(true);
        signIn();
        orders = Registry::instance().find<OrderController>();
        QVERIFY(orders);
    }
    void init()
    {
        QVERIFY(backend.reset());
        signIn();
    }

    // One sale with a bill discount, a taxable charge, a previous due and round-off: the checkout's
    // totals, then the order as the server keeps it, read by the details, the receipt and the invoice.
    void checkoutDetailsReceiptAndInvoiceAgree()
    {
        CartController cart;
        CartAddOptions o;
        o.checkStock = false;
        QVERIFY(await(cart.sale()->addItem(cartfx::product(1, 149.90, 5), std::nullopt, 2, o)));
        QVERIFY(await(cart.sale()->addItem(cartfx::product(2, 60, 12), std::nullopt, 1, o)));
        cart.sale()->setDiscountType(QStringLiteral("percentage"));
        cart.sale()->setDiscountValue(10);
        cart.sale()->addExtraCharge(QStringLiteral("Packing"), true, QStringLiteral("fixed"), 20, 20, 18);
        cart.payment()->setDueAmount(35.5);
        cart.sale()->setIsRoundOffEnabled(true);
        cart.payment()->setIsAmountCollected(true);
        cart.payment()->setPaymentMethod(QStringLiteral("CASH"));
        await(cart.sale()->calculateGrandTotal(300));
        QVERIFY(cart.sale()->roundOffAmount() != 0);

        const HttpResponse created = await(BaseService().postData(cart.submission()->buildOrderBody(), "order/createOrder/new", true));
        QCOMPARE(created.statusCode, 200);
        const qint64 id = created.body()["data"]["id"].get<qint64>();
        const std::optional<OrderModel> stored = await(orders->getOrderData(id));
        QVERIFY(stored);

        const OrderPriceSummary s = OrderPriceSummary::of(*stored);
        QCOMPARE(s.payable, cart.sale()->grandTotal());
        QCOMPARE(s.remainingDue, cart.sale()->pendingAmount());
        QCOMPARE(s.roundOff, cart.sale()->roundOffAmount());
        QCOMPARE(s.totalTax, cart.sale()->tax());
        QCOMPARE(s.previousDue, 35.5);
        QCOMPARE(PrinterController::printedGrandTotal(*stored), cart.sale()->grandTotal());
        const QVariantList details = OrderScreens::priceSummaryLines(json::toVariant(stored->toJson()).toMap());
        QCOMPARE(rowValue(details, "Total Payable"), OrderScreens::formatCurrency(cart.sale()->grandTotal()));
        QCOMPARE(rowValue(details, "Remaining Due"), OrderScreens::formatCurrency(cart.sale()->pendingAmount()));
        const QList<SummaryLine> invoice = InvoiceDocuments::summaryLines(*stored, SummarySettings{}, false);
        QCOMPARE(invoiceValue(invoice, "Total Payable"), InvoiceDocuments::formatAmount(cart.sale()->grandTotal(), false));
        QCOMPARE(invoiceValue(invoice, "Remaining Due"), InvoiceDocuments::formatAmount(cart.sale()->pendingAmount(), false));
        QCOMPARE(invoiceValue(invoice, "Grand Total"), rowValue(details, "Grand Total"));
    }

    // The live event of a new web-shop order opens the details; "Accept" with the receipt tile on tells
    // the server and closes the screen. A refused acceptance prints nothing and keeps the screen.
    void onlineOrderAcceptedFromLiveEvent()
    {
        auto *live = Registry::instance().find<SocketController>();
        QVERIFY(live);
        live->connectAndListen(nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(live->status(), SocketController::SocketStatus::Connected, 10000);
        QSignalSpy asked(&LiveEventBridge::instance(), &LiveEventBridge::orderDetailsRequested);
        if (Navigator::instance().depth() == 0)
            Navigator::instance().toNamed(QStringLiteral("/permissionDenied"), {}, false);
        const Json event{{"socketNotification",
                          {{"id", "N-106"}, {"customerType", "ONLINE_ORDER"}, {"orderId", "106"}, {"title", "New order"}}}};
        QCOMPARE(backend.emitEvent(kDeviceToken, event), 1);
        QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, 10000);
        const qint64 id = asked.first().first().toLongLong();
        QCOMPARE(id, qint64(106));

        auto view = showDetails(id);
        QVERIFY(view);
        QQuickItem *screen = view->rootObject();

        // Refused: nothing printed, the screen stays, the order is still pending.
        QVERIFY(backend.queueAnswer("order/changeOrderStatus/106", 200, Json{{"status", false}, {"message", "Store closed"}}));
        QVERIFY(press(*view, "acceptButton"));
        QVERIFY(press(*view, "confirmYes"));
        QTRY_COMPARE(backend.requests("order/changeOrderStatus/106").size(), size_t(1));
        QTest::qWait(300);
        QCOMPARE(screen->property("closes").toInt(), 0);
        QCOMPARE(json::lenient::toString(serverOrder(106), "status"), QStringLiteral("Pending"));
        QVERIFY(waitItem(*view, "acceptButton"));

        // Accepted with the receipt tile on.
        QVERIFY(press(*view, "acceptButton"));
        QQuickItem *tile = waitItem(*view, "printTile_ORDER");
        QVERIFY(tile);
        auto *details = screen->findChild<OrderDetailsModel *>();
        QVERIFY(details);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, tile->mapToScene({tile->width() / 2, tile->height() / 2}).toPoint());
        QTRY_VERIFY(details->isPrintOrder());
        QVERIFY(press(*view, "confirmYes"));
        QTRY_COMPARE(screen->property("closes").toInt(), 1);
        QCOMPARE(json::lenient::toString(serverOrder(106), "status"), QStringLiteral("ACCEPTED"));
        const Json sent = backend.requests("order/changeOrderStatus/106").back()["body"];
        QCOMPARE(sent["status"], Json("ACCEPTED"));
        QCOMPARE(details->lastPrint(), QStringLiteral("receipt"));
        QVERIFY(!details->isPrintOrder()); // the next acceptance starts with the tiles off
    }

    // The accept question's print tiles speak the session's language: a Hindi screen shows no "ORDER".
    void acceptPrintTilesInTheSessionLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("kot");
        QTest::addColumn<QString>("order");
        QTest::newRow("English") << "en_US" << "🧾 KOT" << "🖨 ORDER";
        QTest::newRow("Hindi") << "hi_IN" << "🧾 KOT" << "🖨 ऑर्डर";
        QTest::newRow("Bengali") << "bn_IN" << "🧾 KOT" << "🖨 অর্ডার";
    }
    void acceptPrintTilesInTheSessionLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, kot);
        QFETCH(QString, order);
        LocalString::instance().setLocale(locale);
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        auto view = showDetails(106);
        QVERIFY(view);
        QVERIFY(waitItem(*view, "acceptButton"));
        QVERIFY(press(*view, "acceptButton"));
        QQuickItem *kotText = waitItem(*view, "printTileText_KOT");
        QQuickItem *orderText = waitItem(*view, "printTileText_ORDER");
        QVERIFY(kotText && orderText);
        QCOMPARE(kotText->property("text").toString(), kot);
        QCOMPARE(orderText->property("text").toString(), order);
        QVERIFY(press(*view, "confirmNo"));
        QCOMPARE(json::lenient::toString(serverOrder(106), "status"), QStringLiteral("Pending"));
    }

    void onlineOrderDeclined()
    {
        auto view = showDetails(106);
        QVERIFY(view);
        QVERIFY(press(*view, "declineButton"));
        QVERIFY(press(*view, "confirmYes"));
        QTRY_COMPARE(json::lenient::toString(serverOrder(106), "status"), QStringLiteral("REJECTED"));
        // Declined: the light chip replaces the buttons.
        QTRY_VERIFY(waitItem(*view, "statusChip"));
        QVERIFY(!findItem(view->contentItem(), "acceptButton")->isVisible());
    }

    // A long day of bills: the order list makes the rows in view only, and scrolling to the end brings
    // the last bill's row (the list built every row at once: 5,000 bills took 19 s to open).
    void longOrderListMakesOnlyTheRowsInView()
    {
        QCOMPARE(backend.control("POST", "/__control/bulkOrders", Json{{"count", 300}}).status, 200);
        orders->setPageSize(400);
        orders->setCurrentPage(1);
        orders->reloadOrders();
        QTRY_VERIFY_WITH_TIMEOUT(!orders->isLoading() && orders->orderRows()->rowCount() >= 300, 15000);
        const int total = orders->orderRows()->rowCount();
        const QString lastBill =
            orders->orderRows()->data(orders->orderRows()->index(total - 1), OrderRows::OrderRole).toMap().value("billNo").toString();
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/orders/qml/OrderList.qml")), {1000, 760});
        QVERIFY(view);
        QVERIFY(waitItem(*view, "orderRow"));
        const auto rowsMade = [&] {
            int n = 0;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
                if (i->objectName() == QLatin1String("orderRow"))
                    ++n;
                for (QQuickItem *c : i->childItems())
                    walk(c);
            };
            walk(view->contentItem());
            return n;
        };
        QVERIFY2(rowsMade() < 60, qPrintable(QString::number(rowsMade())));
        QQuickItem *page = findItem(view->contentItem(), "orderListPage");
        QVERIFY(page);
        QVERIFY(QMetaObject::invokeMethod(page, "positionViewAtEnd"));
        QTRY_VERIFY(itemWithText(view->contentItem(), lastBill));
        QVERIFY2(rowsMade() < 60, qPrintable(QString::number(rowsMade())));
        // A reused row shows its own bill's date line ("03 Jan 2026 09:05 AM"), kept with its values.
        QQuickItem *row = itemWithText(view->contentItem(), lastBill);
        while (row && row->objectName() != QLatin1String("orderRow"))
            row = row->parentItem();
        QVERIFY(row);
        const QRegularExpression dateLine(QStringLiteral("^\\d\\d [A-Z][a-z]{2} \\d{4} \\d\\d:\\d\\d [AP]M$"));
        QString shown;
        std::function<void(QQuickItem *)> texts = [&](QQuickItem *i) {
            for (const QString &t : kiravo::test::ownTexts(i))
                if (dateLine.match(t).hasMatch())
                    shown = t;
            for (QQuickItem *c : i->childItems())
                texts(c);
        };
        texts(row);
        const QVariantMap last = orders->orderRows()->data(orders->orderRows()->index(total - 1), OrderRows::OrderRole).toMap();
        const QDateTime created = QDateTime::fromString(last.value("createdAt").toString(), Qt::ISODateWithMs).toLocalTime();
        QVERIFY2(shown.endsWith(QLocale(QLocale::English).toString(created, QStringLiteral("hh:mm AP"))), qPrintable(shown));
        orders->setPageSize(10);
    }

    // A list's row is one picture of its values, reused for other bills as the list scrolls: each shown value
    // changed redraws it, to what a row made for those values draws (a picture kept from the last bill would
    // show it under the new one's menu and tap).
    void rowPictureFollowsItsValues_data()
    {
        QTest::addColumn<bool>("figures"); // the row's figures' picture, not its details'
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("bill number") << false << "billNo" << QVariant(QStringLiteral("B-2077"));
        QTest::newRow("type chip shown") << false << "orderType" << QVariant(QStringLiteral("DINE IN"));
        QTest::newRow("date line") << false << "dateLine" << QVariant(QStringLiteral("04 Jan 2026 11:40 AM"));
        QTest::newRow("table") << false << "place" << QVariant(QStringLiteral("Table 7"));
        QTest::newRow("place gone") << false << "place" << QVariant(QString());
        QTest::newRow("status") << false << "status" << QVariant(QStringLiteral("CANCELLED"));
        QTest::newRow("status colour") << false << "statusColor" << QVariant(QColor(QStringLiteral("#E53935")));
        QTest::newRow("total") << true << "total" << QVariant(QStringLiteral("₹ 1250.00"));
        QTest::newRow("item count") << true << "items" << QVariant(QStringLiteral("12 items"));
        QTest::newRow("staff") << true << "staff" << QVariant(QStringLiteral("Ravi Kumar"));
        QTest::newRow("room for the menu") << true << "rightInset" << QVariant(120.0);
    }
    void rowPictureFollowsItsValues()
    {
        QFETCH(bool, figures);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        const auto view = showScene({900, 160},
                                    "import QtQuick\nimport Kiravo\nColumn { width: 900\n"
                                    "  component Face: OrderRowFace { width: 440; height: 78; billNo: \"B-101\"; dateLine: \"03 Jan 2026 09:05 AM\"\n"
                                    "    place: \"Pickup\"; status: \"COMPLETED\"; statusColor: \"#43A047\"; total: \"₹ 45.00\"; items: \"2 items\"; rightInset: 60 }\n"
                                    "  Face { objectName: \"reused\" }\n  Face { objectName: \"fresh\" } }",
                                    "orders/qml/RowPictureTest.qml");
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QQuickItem *reused = findItem(root, "reused"), *fresh = findItem(root, "fresh");
        QVERIFY(reused && fresh);
        QVERIFY(reused->setProperty("figures", figures) && fresh->setProperty("figures", figures));
        const auto alike = [&] {
            const QImage all = view->grabWindow();
            const qreal dpr = all.devicePixelRatio();
            const auto of = [&](QQuickItem *i) {
                const QRectF r = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
                return all.copy(QRect((r.topLeft() * dpr).toPoint(), (r.size() * dpr).toSize())).convertToFormat(QImage::Format_RGB32);
            };
            const QImage a = of(reused), b = of(fresh);
            return !a.isNull() && a == b;
        };
        QTRY_VERIFY(alike());
        // The row made for the new values draws something else than the old picture ...
        QVERIFY(fresh->setProperty(qPrintable(property), value));
        QTRY_VERIFY(!alike());
        QVERIFY(reused->property("texts").toStringList() != fresh->property("texts").toStringList() || property == QLatin1String("statusColor")
                || property == QLatin1String("rightInset"));
        // ... and the reused row, given them, draws the same.
        QVERIFY(reused->setProperty(qPrintable(property), value));
        QTRY_VERIFY(alike());
        QCOMPARE(reused->property("texts").toStringList(), fresh->property("texts").toStringList());
    }

    // A row's text longer than its room is drawn shortened with "…" within its picture, never past its edge
    // (the staff name, right-aligned, ran off the figures' left; the type chip off the details' right), and
    // the row names what it shortened, so a language's walk sees a fixed word cut as it sees a cut label.
    void rowTextsKeepToTheirRoom_data()
    {
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<QString>("staff");
        QTest::newRow("en") << QStringLiteral("HOME DELIVERY WITH SPECIAL PACKING AND EXTRA CUTLERY FOR THE WHOLE PARTY")
                            << QStringLiteral("Venkata Subrahmanya Lakshminarasimha Ramachandran");
        QTest::newRow("hi") << QStringLiteral("विशेष पैकिंग, अतिरिक्त कटलरी और ठंडे पेय के साथ पूरे परिवार और मेहमानों के लिए घर पर तुरंत डिलीवरी")
                            << QStringLiteral("लक्ष्मीनारायण सत्यनारायण रामचंद्रन वेंकटसुब्रमण्यम श्रीनिवासाचार्युलु");
        QTest::newRow("bn") << QStringLiteral("বিশেষ প্যাকিং, অতিরিক্ত কাঁটাচামচ ও ঠান্ডা পানীয় সহ পুরো পরিবার ও অতিথিদের জন্য বাড়িতে দ্রুত ডেলিভারি")
                            << QStringLiteral("লক্ষ্মীনারায়ণ সত্যনারায়ণ রামচন্দ্রন বেঙ্কটসুব্রহ্মণ্যম");
    }
    void rowTextsKeepToTheirRoom()
    {
        QFETCH(QString, orderType);
        QFETCH(QString, staff);
        const auto view = showScene({680, 78},
                                    "import QtQuick\nimport Kiravo\nRow { width: 680; height: 78\n"
                                    "  property alias details: d; property alias figures: f\n"
                                    "  OrderRowFace { id: d; width: 440; height: 78; billNo: \"B-101\"; dateLine: \"03 Jan 2026 09:05 AM\"\n"
                                    "    place: \"Pickup\"; status: \"COMPLETED\"; statusColor: \"#43A047\" }\n"
                                    "  OrderRowFace { id: f; figures: true; width: 240; height: 78; rightInset: 50; total: \"₹ 45.00\"; items: \"2 items\" } }",
                                    "orders/qml/RowRoomTest.qml");
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        auto *details = root->property("details").value<QQuickItem *>(), *figures = root->property("figures").value<QQuickItem *>();
        QVERIFY(details && figures);
        QTRY_COMPARE(details->property("texts").toStringList().size(), 4);
        QVERIFY(kiravo::test::crowdedTexts(root).isEmpty());
        QVERIFY(details->setProperty("orderType", orderType) && figures->setProperty("staff", staff));
        // Each text is still read whole; only the two long ones are shortened.
        QTRY_COMPARE(figures->property("texts").toStringList(), QStringList({"₹ 45.00", "2 items", staff}));
        QTRY_COMPARE(details->property("texts").toStringList(),
                     QStringList({"B-101", orderType, "03 Jan 2026 09:05 AM", "Pickup", "COMPLETED"}));
        QCOMPARE(details->property("cutTexts").toStringList(), QStringList{orderType});
        QCOMPARE(figures->property("cutTexts").toStringList(), QStringList{staff});
        const QStringList crowded = kiravo::test::crowdedTexts(root);
        QCOMPARE(crowded.size(), 2);
        QVERIFY2(crowded.join(u'|').contains(orderType) && crowded.join(u'|').contains(staff), qPrintable(crowded.join(u'|')));
        // Nothing is drawn at the pictures' facing edges: the details' right, the figures' left.
        const auto edgeWhite = [&](QQuickItem *face, bool right) {
            const QImage all = view->grabWindow().convertToFormat(QImage::Format_RGB32);
            const qreal dpr = all.devicePixelRatio();
            const QRectF r = face->mapRectToScene(QRectF(0, 0, face->width(), face->height()));
            const int x = int((right ? r.right() - 2 : r.left() + 1) * dpr);
            for (int y = int(r.top() * dpr); y < int(r.bottom() * dpr); ++y)
                if (all.pixel(x, y) != qRgb(255, 255, 255))
                    return false;
            return true;
        };
        QTRY_VERIFY(edgeWhite(details, true));
        QTRY_VERIFY(edgeWhite(figures, false));
    }

    // A bill row's status chip is filled with its status's colour, as the row always drew it: blue while the
    // order is under way, green once it is done, red otherwise (and for a row with no status).
    void rowStatusChipColour_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("fill");
        const QColor blue(0x0E, 0x7C, 0xF4), green(0x43, 0xA0, 0x47), red(0xF4, 0x43, 0x36);
        for (const char *s : {"CONFIRMED", "ACCEPTED", "PREPARING", "READY", "OUT_FOR_DELIVERY"})
            QTest::newRow(s) << QString::fromLatin1(s) << blue;
        for (const char *s : {"DELIVERED", "COMPLETED", "ONLINE", "PAID"})
            QTest::newRow(s) << QString::fromLatin1(s) << green;
        for (const char *s : {"PENDING", "REJECTED", "CANCELLED", ""})
            QTest::newRow(*s ? s : "none") << QString::fromLatin1(s) << red;
    }
    void rowStatusChipColour()
    {
        QFETCH(QString, status);
        QFETCH(QColor, fill);
        const auto view = showScene({700, 78},
                                    QStringLiteral("import QtQuick\nimport Kiravo\nOrderRow { width: 700\n"
                                                   "  order: ({ id: 7, billNo: \"B-207\", orderType: \"ORDER\", status: \"%1\", grandTotal: 45 }) }")
                                        .arg(status)
                                        .toUtf8(),
                                    "orders/qml/RowChipTest.qml");
        QVERIFY(view);
        QQuickItem *details = findItem(view->rootObject(), "orderRowDetails");
        QVERIFY(details);
        // Pixels of the fill right of the mark, in the details' column (the chip's inside).
        const auto filled = [&] {
            const QImage all = view->grabWindow().convertToFormat(QImage::Format_RGB32);
            const qreal dpr = all.devicePixelRatio();
            const QRectF r = details->mapRectToScene(QRectF(66, 0, details->width() - 66, details->height()));
            int n = 0;
            for (int y = int(r.top() * dpr); y < int(r.bottom() * dpr); ++y)
                for (int x = int(r.left() * dpr); x < int(r.right() * dpr); ++x)
                    n += all.pixel(x, y) == fill.rgb();
            return n;
        };
        QTRY_VERIFY2(filled() > 100, qPrintable(QString::number(filled())));
    }

    // A list's row reads its order from the list's model by its index: given another index (reused as the
    // list scrolls), its model's rows changed under the same index (the list loaded again, another filter),
    // or another language, it shows that order, never the one it showed before.
    void listRowFollowsItsModelRow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("bill");  // the bill number shown after the change
        QTest::addColumn<QString>("items"); // the figures' item count after it
        QTest::newRow("another index") << "row" << "B-2" << "3 Items";
        QTest::newRow("list loaded again") << "reload" << "B-3" << "1 Items";
        QTest::newRow("another language") << "hi_IN" << "B-1" << "2 आइटम";
    }
    void listRowFollowsItsModelRow()
    {
        QFETCH(QString, change);
        QFETCH(QString, bill);
        QFETCH(QString, items);
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        const auto bills = [](std::initializer_list<const char *> texts) {
            QList<OrderModel> out;
            for (const char *t : texts)
                out << order(t);
            return QList<QPair<QString, QList<OrderModel>>>{{QStringLiteral("2026-01-03"), out}};
        };
        const char *a = R"({"id": 1, "billNo": "B-1", "status": "COMPLETED", "grandTotal": 45, "createdAt": "2026-01-03T09:05:00.000Z",
                           "orderProducts": [{"productId": 1}, {"productId": 2}]})";
        const char *b = R"({"id": 2, "billNo": "B-2", "status": "CANCELLED", "grandTotal": 80, "createdAt": "2026-01-03T10:15:00.000Z",
                           "orderProducts": [{"productId": 1}, {"productId": 2}, {"productId": 3}]})";
        const char *c = R"({"id": 3, "billNo": "B-3", "status": "COMPLETED", "grandTotal": 12, "createdAt": "2026-01-03T11:20:00.000Z",
                           "orderProducts": [{"productId": 4}]})";
        OrderRows model;
        model.sync(bills({a, b}));
        const auto view = showScene({700, 78},
                                    "import QtQuick\nimport Kiravo\nRow { width: 700; height: 78\n"
                                    "  property alias details: d; property alias figures: f\n"
                                    "  OrderRowFace { id: d; width: 440; height: 78 }\n"
                                    "  OrderRowFace { id: f; figures: true; width: 240; height: 78; rightInset: 50 } }",
                                    "orders/qml/RowModelTest.qml");
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        auto *details = root->property("details").value<QQuickItem *>(), *figures = root->property("figures").value<QQuickItem *>();
        QVERIFY(details && figures);
        for (QQuickItem *face : {details, figures})
            QVERIFY(face->setProperty("rows", QVariant::fromValue<QObject *>(&model)) && face->setProperty("row", 0));
        QTRY_COMPARE(details->property("texts").toStringList().value(0), QStringLiteral("B-1"));
        QTRY_COMPARE(figures->property("texts").toStringList(), QStringList({"₹ 45.00", "2 Items"}));
        if (change == QLatin1String("row")) {
            for (QQuickItem *face : {details, figures})
                QVERIFY(face->setProperty("row", 1));
        } else if (change == QLatin1String("reload")) {
            model.sync(bills({c, b}));
        } else {
            LocalString::instance().setLocale(change);
        }
        QTRY_COMPARE(details->property("texts").toStringList().value(0), bill);
        QTRY_COMPARE(figures->property("texts").toStringList().value(1), items);
        QVERIFY(details->property("spoken").toString().startsWith(bill + QStringLiteral(", ")));
    }

    // A bill row announces what it shows to assistive tools: each of its texts is in the accessible name of
    // one of its parts, as each of its labels was.
    void rowAnnouncesItsTexts()
    {
        const auto view = showScene({700, 78},
                                    "import QtQuick\nimport Kiravo\nOrderRow { width: 700\n"
                                    "  view: ({ raw: { id: 7, billNo: \"B-207\", orderType: \"DINE_IN\" }, listDateText: \"03 Jan 2026 09:05 AM\",\n"
                                    "           tableName: \"5\", status: \"COMPLETED\", listStatusColor: \"#43A047\", grandTotal: 45,\n"
                                    "           itemCount: 2, assignedStaffName: \"Ravi Kumar\" }) }",
                                    "orders/qml/RowVoiceTest.qml");
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        const auto announced = [&] {
            QStringList names;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
                if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(i))
                    names << a->text(QAccessible::Name);
                for (QQuickItem *c : i->childItems())
                    walk(c);
            };
            walk(root);
            return names.join(QStringLiteral(" | "));
        };
        for (const QString &text : {QStringLiteral("B-207"), QStringLiteral("03 Jan 2026 09:05 AM"), QStringLiteral("5"),
                                    QStringLiteral("₹ 45.00"), QStringLiteral("2 "), QStringLiteral("Ravi Kumar")})
            QTRY_VERIFY2(announced().contains(text), qPrintable(text + QStringLiteral(" not in: ") + announced()));
    }

    // A bill row offers its edit/delete menu to a user who holds the orders' right; one who does not sees the
    // refusal's tag in its place, and the row's figures end before whichever of them is shown.
    void rowMenuOnlyWithTheOrdersRight_data()
    {
        QTest::addColumn<bool>("holds");
        QTest::newRow("holds the right") << true;
        QTest::newRow("refused") << false;
    }
    void rowMenuOnlyWithTheOrdersRight()
    {
        QFETCH(bool, holds);
        const auto owner = qScopeGuard([] {
            TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
            Utils::setAssignedPermissions(Json::object());
        });
        TavoConfig::instance().setUserType(QStringLiteral("STAFF"));
        Utils::setAssignedPermissions(Json{{"order", {{"view", holds}}}});
        QCOMPARE(Utils::checkForPermission("order", "view"), holds);
        const auto view = showScene({700, 78},
                                    "import QtQuick\nimport Kiravo\nOrderRow { width: 700\n"
                                    "  view: ({ raw: { id: 7, billNo: \"B-207\" }, listDateText: \"03 Jan 2026 09:05 AM\", status: \"COMPLETED\",\n"
                                    "           listStatusColor: \"#43A047\", grandTotal: 45, itemCount: 2, assignedStaffName: \"Ravi Kumar\" }) }",
                                    "orders/qml/RowRightTest.qml");
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QQuickItem *menu = findItem(root, "orderRowMenu"), *figures = findItem(root, "orderRowFigures");
        QVERIFY(menu && figures);
        QCOMPARE(menu->isVisible(), holds);
        QCOMPARE(menu->activeFocusOnTab(), holds);
        QQuickItem *tag = nullptr;
        QTRY_VERIFY(holds || ((tag = findItem(root, "noPermissionTag")) && tag->isVisible()));
        QQuickItem *shown = holds ? menu : tag;
        // The figures' right edge (less their inset) is left of what is shown at the row's end.
        const qreal figuresEnd = figures->mapToItem(root, QPointF(figures->width() - figures->property("rightInset").toReal(), 0)).x();
        QVERIFY2(figuresEnd <= shown->mapToItem(root, QPointF(0, 0)).x(),
                 qPrintable(QStringLiteral("%1 > %2").arg(figuresEnd).arg(shown->mapToItem(root, QPointF(0, 0)).x())));
        QTRY_COMPARE(figures->property("texts").toStringList(), QStringList({"₹ 45.00", "2 Items", "Ravi Kumar"}));
        // The menu's mark is drawn in its button's square (by the figures' picture beneath it), and only there
        // is a menu: a refused user's row shows the tag instead.
        QCOMPARE(figures->property("menuMark").toBool(), holds);
        if (holds) {
            const auto inked = [&] {
                const QImage all = view->grabWindow().convertToFormat(QImage::Format_RGB32);
                const qreal dpr = all.devicePixelRatio();
                const QRectF r = menu->mapRectToScene(QRectF(0, 0, menu->width(), menu->height()));
                int n = 0;
                for (int y = int(r.top() * dpr); y < int(r.bottom() * dpr); ++y)
                    for (int x = int(r.left() * dpr); x < int(r.right() * dpr); ++x)
                        n += qGray(all.pixel(x, y)) < 128;
                return n;
            };
            QTRY_VERIFY2(inked() > 4, qPrintable(QString::number(inked())));
        }
    }

    // A bill row's edit/delete menu opens from its mark by a tap, and by the keyboard alone: Tab brings the focus
    // to the mark, Space opens the menu, the arrows and Enter choose Delete; its first question shows.
    void rowMenuByTapAndByKeys_data()
    {
        QTest::addColumn<int>("openKey"); // 0: a tap on the mark
        QTest::newRow("tap") << 0;
        QTest::newRow("Tab, Space") << int(Qt::Key_Space);
    }
    void rowMenuByTapAndByKeys()
    {
        QFETCH(int, openKey);
        Registry::instance().find<InvoiceController>()->setEnableAdminPin(false);
        orders->setCurrentPage(1);
        orders->reloadOrders();
        QTRY_VERIFY_WITH_TIMEOUT(!orders->isLoading() && orders->orderRows()->rowCount() > 0, 15000);
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/orders/qml/OrderList.qml")), {1000, 760});
        QVERIFY(view);
        QQuickItem *mark = waitItem(*view, "orderRowMenu");
        QVERIFY(mark && pageMade(*view));
        const auto focused = [&] { return view->activeFocusItem() ? view->activeFocusItem()->objectName() : QString(); };
        const QString route = Navigator::instance().currentRoute();
        if (openKey == 0) {
            QVERIFY(clickShown(*view, mark));
        } else {
            view->requestActivate();
            QVERIFY(QTest::qWaitForWindowActive(view.get()));
            for (int i = 0; i < 40 && focused() != QLatin1String("orderRowMenu"); ++i)
                QTest::keyClick(view.get(), Qt::Key_Tab);
            QCOMPARE(focused(), QStringLiteral("orderRowMenu"));
            QTest::keyClick(view.get(), Qt::Key(openKey));
        }
        QQuickItem *edit = nullptr, *del = nullptr;
        QTRY_VERIFY((edit = findItem(view->contentItem(), "orderEditItem")) && edit->isVisible());
        QTRY_VERIFY((del = findItem(view->contentItem(), "orderDeleteItem")) && del->isVisible());
        // Only the menu: the row's own tap beneath the mark did not open the order's details too.
        QCOMPARE(Navigator::instance().currentRoute(), route);
        if (openKey == 0) {
            QVERIFY(clickShown(*view, del));
        } else {
            for (int i = 0; i < 4 && focused() != QLatin1String("orderDeleteItem"); ++i)
                QTest::keyClick(view.get(), Qt::Key_Down);
            QCOMPARE(focused(), QStringLiteral("orderDeleteItem"));
            QTest::keyClick(view.get(), Qt::Key_Return);
        }
        QVERIFY(waitItem(*view, "confirmationMessage"));
    }

    // A period or method with no bills shows the empty list's block under the header (made only when it shows).
    void emptyListSaysSo()
    {
        const auto all = qScopeGuard([this] {
            orders->setSelectedPaymentMethodIndex(0);
            orders->reloadOrders();
        });
        orders->setSelectedPaymentMethodIndex(int(OrderController::paymentMethods().indexOf(QStringLiteral("Other"))));
        orders->setCurrentPage(1);
        orders->reloadOrders();
        QTRY_VERIFY_WITH_TIMEOUT(!orders->isLoading(), 15000);
        QCOMPARE(orders->orderRows()->rowCount(), 0);
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/orders/qml/OrderList.qml")), {1000, 760});
        QVERIFY(view);
        QQuickItem *empty = waitItem(*view, "emptyMessage");
        QVERIFY(empty);
        QTRY_VERIFY(empty->isVisible() && empty->height() > 0);
        QCOMPARE(empty->property("text").toString(), LocalString::instance().tr(QStringLiteral("no_data_found")));
        QVERIFY(!findItem(view->contentItem(), "orderRow"));
    }

    // A tap on a bill row, away from its menu's mark, opens that order.
    void rowTapOpensItsOrder()
    {
        orders->setCurrentPage(1);
        orders->reloadOrders();
        QTRY_VERIFY_WITH_TIMEOUT(!orders->isLoading() && orders->orderRows()->rowCount() > 0, 15000);
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/orders/qml/OrderList.qml")), {1000, 760});
        QVERIFY(view);
        QQuickItem *details = waitItem(*view, "orderRowDetails");
        QVERIFY(details && pageMade(*view));
        const int depth = Navigator::instance().depth();
        const auto back = qScopeGuard([depth] {
            while (Navigator::instance().depth() > depth && Navigator::instance().pop()) {}
        });
        QVERIFY(clickShown(*view, details));
        QTRY_COMPARE(Navigator::instance().currentRoute(), QStringLiteral("/orderDetails"));
    }

    // The period sheet and the chips decide the list request's query.
    void filterSheetQuery()
    {
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/orders/qml/OrderList.qml")));
        QVERIFY(view);
        QVERIFY(press(*view, "orderChip_1")); // "Cash"
        QTRY_VERIFY(!backend.requests("order/getOrderDateWise").empty());
        QQuickItem *header = waitItem(*view, "periodHeader");
        QVERIFY(header);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, header->mapToScene({10, 10}).toPoint());
        QVERIFY(press(*view, "period_2")); // Yesterday
        const size_t before = backend.requests("order/getOrderDateWise").size();
        QVERIFY(press(*view, "periodSubmit"));
        QTRY_VERIFY(backend.requests("order/getOrderDateWise").size() > before);
        const Json q = backend.requests("order/getOrderDateWise").back()["query"];
        const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(json::lenient::toString(q, "startDate"), yesterday);
        QCOMPARE(json::lenient::toString(q, "endDate"), yesterday);
        QCOMPARE(json::lenient::toString(q, "paymentMethod"), QStringLiteral("Cash"));
        QCOMPARE(json::lenient::toString(q, "includeOnline"), QStringLiteral("false"));
        QCOMPARE(json::lenient::toString(q, "page"), QStringLiteral("1"));
        QVERIFY(!q.contains("status"));
        const Json totals = backend.requests("order/getOrdersDateWiseBillingAndOnlineTotal").back()["query"];
        QCOMPARE(json::lenient::toString(totals, "startDate"), yesterday);
        QCOMPARE(orders->selectedOrderReportPeriodLabel(), QStringLiteral("Yesterday"));
        orders->setSelectedPaymentMethodIndex(0);
        orders->setSelectedOrderReportPeriod(0);
        await(orders->getSelectedPeriodDataOrder());
    }

    // The list's tab row is drawn at rest: its highlight has the current tab's width in the first frame
    // (grown at the style's pace it kept the window drawing for a second and a half).
    void tabRowDrawnAtRest()
    {
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/orders/qml/OrderList.qml")));
        QVERIFY(view);
        QQuickItem *tabs = waitItem(*view, "orderTabs");
        QVERIFY(tabs);
        QSignalSpy drawn(view.get(), &QQuickWindow::frameSwapped);
        view->update();
        QTRY_VERIFY(drawn.count() > 0);
        QCOMPARE(kiravo::test::tabRowMarkError(tabs), QString());
    }

    // "Custom" shows two empty date fields; touching the end date without picking one asks for it.
    void customEndDateAsked()
    {
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/orders/qml/OrderList.qml")));
        QVERIFY(view);
        QQuickItem *header = waitItem(*view, "periodHeader");
        QVERIFY(header);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, header->mapToScene({10, 10}).toPoint());
        QVERIFY(press(*view, "period_7")); // Custom
        QQuickItem *end = waitItem(*view, "customEndDate");
        QVERIFY(end);
        QCOMPARE(end->property("text").toString(), QString());
        QQuickItem *error = findItem(view->contentItem(), QStringLiteral("customEndDateError"));
        QVERIFY(error);
        QVERIFY(!error->isVisible());
        QVERIFY(press(*view, "customEndDate"));
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->property("text").toString(), QStringLiteral("Please enter end date"));
    }

    // A staff member without the sales summary right still chooses the orders' period.
    void staffChoosesTheOrdersPeriod()
    {
        signIn(demo::kStaffMobile);
        TavoConfig::instance().setUserType(QStringLiteral("STAFF"));
        Utils::setAssignedPermissions(Utils::staffPermission());
        QVERIFY(Utils::checkForPermission("order", "view") && !Utils::checkForPermission("salesSummary", "view"));
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/orders/qml/OrderBottomPage.qml")));
        QVERIFY(view);
        QQuickItem *chooser = waitItem(*view, "ordersPeriodOnly");
        QVERIFY(chooser);
        QQuickItem *row = findItem(chooser, QStringLiteral("periodRow"));
        QVERIFY(row);
        QVERIFY(clickShown(*view, row));
        QVERIFY(press(*view, "period_2")); // Yesterday
        const size_t before = backend.requests("order/getOrderDateWise").size();
        QVERIFY(press(*view, "periodSubmit"));
        QTRY_VERIFY(backend.requests("order/getOrderDateWise").size() > before);
        const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(json::lenient::toString(backend.requests("order/getOrderDateWise").back()["query"], "startDate"), yesterday);
        view.reset();
        orders->setSelectedOrderReportPeriod(0);
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        Utils::setAssignedPermissions(Json::object());
    }

    // The orders home makes what is not shown when it is wanted: the online tab's chips and list when that
    // tab is first chosen, the period-only chooser never for a user who sees the sales summary.
    void homeMakesItsPartsWhenWanted()
    {
        orders->setTabIndex(0);
        orders->setSelectedPaymentMethodIndex(0);
        orders->setSelectedOrderTypeIndex(0);
        orders->setOrderStartDate(QDate::currentDate().addDays(-15).toString(QStringLiteral("yyyy-MM-dd")));
        orders->setOrderEndDate(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/orders/qml/OrderBottomPage.qml")));
        QVERIFY(view);
        QVERIFY(waitItem(*view, "orderItemCard"));
        QVERIFY(!findItem(view->contentItem(), "ordersPeriodOnly"));
        auto &fresh = view;
        QVERIFY(waitItem(*fresh, "homeOnlineTab"));
        QVERIFY(!findItem(fresh->contentItem(), "onlineTypeChip_0"));
        QVERIFY(!findItem(fresh->contentItem(), "onlineOrderGroups"));
        QVERIFY(press(*fresh, "homeOnlineTab"));
        QVERIFY(waitItem(*fresh, "onlineTypeChip_0"));
        QVERIFY(waitItem(*fresh, "onlineStatusChip_0"));
        QVERIFY(waitItem(*fresh, "onlineOrderGroups"));
        QVERIFY(!findItem(fresh->contentItem(), "storeBillGroups")->isVisible());
        // Back on the store bills, then online again: the online part is the one made before.
        QQuickItem *chip = findItem(fresh->contentItem(), "onlineTypeChip_0");
        QVERIFY(press(*fresh, "homeStoreBillsTab"));
        QTRY_VERIFY(!chip->isVisible());
        QVERIFY(waitItem(*fresh, "storeBillGroups"));
        QVERIFY(press(*fresh, "homeOnlineTab"));
        QTRY_VERIFY(chip->isVisible());
        fresh.reset();
        orders->setTabIndex(0);
    }

    // The orders home opens in steps: the page itself first, its parts (the bar, the summary, the chips, the
    // tabs, the day list) over the frames after it. The list still shows the first page, takes the next one at its end,
    // follows a payment chip, and a card's menu still opens.
    void homeOpensInStepsAndStillLists()
    {
        QCOMPARE(backend.control("POST", "/__control/bulkOrders", Json{{"count", 30}}).status, 200);
        orders->setTabIndex(0);
        orders->setSelectedPaymentMethodIndex(0);
        orders->setSelectedOrderTypeIndex(0);
        orders->setPageSize(10);
        QQmlEngine *engine = kiravo::test::screenEngine();
        engine->clearComponentCache();
        QQuickView view(engine, nullptr);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1280, 800);
        view.setSource(QUrl(QStringLiteral("qrc:/Kiravo/orders/qml/OrderBottomPage.qml")));
        QVERIFY(view.rootObject());
        for (const char *part : {"ordersRefreshButton", "salesSummaryHeader", "paymentChip_1", "homeStoreBillsTab", "selectAllToggle", "storeBillGroups"})
            QVERIFY2(!findItem(view.contentItem(), part), part);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        for (const char *part : {"ordersRefreshButton", "salesSummaryHeader", "paymentChip_1", "homeStoreBillsTab", "selectAllToggle", "storeBillGroups"})
            QVERIFY2(waitItem(view, part), part);
        const auto cards = [&] {
            int n = 0;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
                n += i->objectName() == QLatin1String("orderItemCard") && i->isVisible();
                for (QQuickItem *c : i->childItems())
                    walk(c);
            };
            walk(view.contentItem());
            return n;
        };
        const auto listed = [&] {
            int n = 0;
            for (const auto &g : orders->orderData())
                n += int(g.second.size());
            return n;
        };
        QTRY_COMPARE(cards(), 10);
        QVERIFY(orders->totalPages() > 1);
        // Scrolled to its end, the list asks for the next page and shows it under the first.
        auto *flick = findItem(view.contentItem(), "ordersHomePage");
        QVERIFY(flick);
        const size_t asked = backend.requests("order/getOrderDateWise").size();
        // (its end once the page is made: a part made later grows it, and the end it was scrolled to is no end)
        QVERIFY(pageMade(view));
        flick->setProperty("contentY", flick->property("contentHeight").toReal() - flick->height());
        QTRY_COMPARE(cards(), 20);
        QCOMPARE(backend.requests("order/getOrderDateWise").size(), asked + 1);
        QCOMPARE(json::lenient::toString(backend.requests("order/getOrderDateWise").back()["query"], "page"), QStringLiteral("2"));
        // A payment chip asks for its method's orders, and the list shows its answer.
        flick->setProperty("contentY", 0);
        QVERIFY(press(view, "paymentChip_1"));
        QTRY_VERIFY(backend.requests("order/getOrderDateWise").size() > asked + 1);
        const QString method = orders->paymentMethods().value(1);
        QCOMPARE(json::lenient::toString(backend.requests("order/getOrderDateWise").back()["query"], "paymentMethod"), method);
        QTRY_VERIFY(!orders->isLoading() && listed() > 0 && cards() == listed());
        // A card's menu still opens with its edit.
        QQuickItem *button = waitItem(view, "orderMenuButton");
        QVERIFY(button);
        QVERIFY(clickShown(view, button));
        QQuickItem *edit = nullptr;
        QTRY_VERIFY((edit = itemWithText(view.contentItem(), QStringLiteral("Edit"))) && edit->isVisible());
        orders->setSelectedPaymentMethodIndex(0);
    }

    // An order card's menu is made at its first opening (a card is made with every page of the list), and
    // it still offers the edit and the deletion of a finished order.
    void cardMenuMadeAtItsFirstOpening()
    {
        QQuickItem *card = nullptr;
        const auto shown = showScene({900, 400},
                                     "import QtQuick\nimport Kiravo\nItem { width: 900; height: 400; OrderActions { id: a }\n"
                                     " OrderItemCard { objectName: \"card\"; width: 900; actions: a } }",
                                     "orders/qml/CardMenuTest.qml",
                                     [&](QQuickItem *root) {
                                         if ((card = findItem(root, QStringLiteral("card"))))
                                             card->setProperty("order", json::toVariant(serverOrder(101))); // a finished pickup
                                     },
                                     QQuickView::SizeRootObjectToView);
        QVERIFY(shown && card);
        QQuickView &view = *shown;
        const auto menus = [&] {
            int n = 0;
            for (QObject *o : card->findChildren<QObject *>())
                n += o->inherits("QQuickMenu");
            return n;
        };
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = findItem(card, "orderMenuButton")) && button->isVisible() && button->width() > 0);
        QCOMPARE(menus(), 0);
        QTest::mouseClick(&view, Qt::LeftButton, {}, button->mapToScene({button->width() / 2, button->height() / 2}).toPoint());
        QTRY_COMPARE(menus(), 1);
        QQuickItem *edit = nullptr, *del = nullptr;
        QTRY_VERIFY((edit = itemWithText(view.contentItem(), QStringLiteral("Edit"))) && edit->isVisible());
        QTRY_VERIFY((del = itemWithText(view.contentItem(), QStringLiteral("Delete"))) && del->isVisible());
        // Laid out inside the opened menu from the start (no item spills below it).
        QQuickItem *popup = del;
        while (popup && !popup->inherits("QQuickPopupItem"))
            popup = popup->parentItem();
        QVERIFY(popup);
        QVERIFY(popup->mapRectToScene(popup->boundingRect()).contains(del->mapRectToScene(del->boundingRect())));
        kiravo::test::WindowDriver drive;
        drive.setWindow(&view);
        QVERIFY(drive.click(del));
        // The deletion's first question: the admin PIN where the store asks for it, else the confirmation.
        QTRY_VERIFY([&] {
            for (const char *name : {"confirmationMessage", "adminPinEntry"})
                if (QQuickItem *i = findItem(view.contentItem(), name); i && i->isVisible())
                    return true;
            return false;
        }());
    }

    // Typing "B-10" then "B-105" quickly sends one search, for the last text.
    void billSearchAfterPause()
    {
        BillSearchModel search;
        search.search(QStringLiteral("B-10"));
        search.search(QStringLiteral("B-105"));
        QVERIFY(search.isSearching());
        QTRY_VERIFY(!search.isSearching());
        const Json sent = backend.requests("order/searchOrderbyBillNumber");
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(json::lenient::toString(sent[0]["query"], "billNumber"), QStringLiteral("B-105"));
        QCOMPARE(search.searchResults().size(), 1);
        const QVariantMap bill = search.searchResults().first().toMap();
        QCOMPARE(bill.value("billNo").toString(), QStringLiteral("B-105"));
        // The dialog lists the results from the model kept by the bill's id.
        auto *rows = search.property("searchResults").value<KeyedRecordModel *>();
        QVERIFY(rows);
        QCOMPARE(rows->rowCount(), 1);
        QCOMPARE(rows->get(0), bill);
        QSignalSpy ready(&search, &BillSearchModel::orderReady);
        search.select(bill);
        QTRY_COMPARE(ready.count(), 1);
        QCOMPARE(ready.first().at(1).toLongLong(), qint64(105));
        // Cleared at once: no request, no results.
        search.search(QStringLiteral("B"));
        search.search(QString());
        QVERIFY(!search.isSearching());
        QCOMPARE(rows->rowCount(), 0);
        QTest::qWait(700);
        QCOMPARE(backend.requests("order/searchOrderbyBillNumber").size(), size_t(1));
    }

    // Two scrolls to the end while page 2 loads ask for it once, and its orders are listed once.
    void furtherPageOnce()
    {
        orders->reloadOrders();
        QTRY_VERIFY(!orders->isLoading());
        Json page2 = Json::object();
        page2["status"] = true;
        page2["data"] = Json{{"data", {{"2020-01-02", Json::array({Json{{"id", 9001}, {"billNo", "P2"}, {"grandTotal", 5}}})}}},
                             {"currentPage", 2}, {"totalPages", 3}};
        const size_t before = backend.requests("order/getOrderDateWise").size();
        orders->setCurrentPage(1);
        // The first page says three pages exist.
        Json page1 = Json::object();
        page1["status"] = true;
        page1["data"] = Json{{"data", {{"2020-01-01", Json::array()}}}, {"currentPage", 1}, {"totalPages", 3}};
        QVERIFY(backend.queueAnswer("order/getOrderDateWise", 200, page1));
        orders->reloadOrders();
        QTRY_VERIFY(orders->totalPages() == 3 && !orders->isLoading());
        QVERIFY(backend.queueAnswer("order/getOrderDateWise", 200, page2, 300));
        orders->loadMoreData();
        orders->loadMoreData();
        QTRY_VERIFY(!orders->isLoadingMore());
        QTest::qWait(400);
        QCOMPARE(backend.requests("order/getOrderDateWise").size(), before + 2);
        int listed = 0;
        for (const auto &g : orders->orderData())
            for (const OrderModel &o : g.second)
                listed += o.id == 9001 ? 1 : 0;
        QCOMPARE(listed, 1);
        QCOMPARE(orders->currentPage(), 2);
    }

    // A cancellation carries its reason and the comment typed in the reason sheet; a later direct
    // change keeps the comment and sends no reason.
    void statusChangeWithReason()
    {
        OrderDetailsModel details;
        details.setOrderId(103);
        await(details.load(std::nullopt));
        QVERIFY(details.hasOrder());
        details.setStatusComments(QStringLiteral("Customer called"));
        QVERIFY(await(details.changeStatusNow(QStringLiteral("CANCELLED"), QStringLiteral("Customer requested cancellation."))));
        Json body = backend.requests("order/changeOrderStatus/103").back()["body"];
        QCOMPARE(body["status"], Json("CANCELLED"));
        QCOMPARE(body["reason"], Json("Customer requested cancellation."));
        QCOMPARE(body["comments"], Json("Customer called"));
        QVERIFY(await(details.changeStatusNow(QStringLiteral("PREPARING"), QString())));
        body = backend.requests("order/changeOrderStatus/103").back()["body"];
        QCOMPARE(body["reason"], Json(nullptr));
        QCOMPARE(body["comments"], Json("Customer called"));
        QTRY_COMPARE(details.selectedStatus(), QStringLiteral("PREPARING"));
    }

    // Editing hands the server's copy of the order to the cart; an order that was finished asks for the
    // admin PIN when the store has it on. Leaving the order screens abandons an unfinished edit.
    void editLoadsTheCart()
    {
        auto *cart = Registry::instance().find<CartController>();
        auto *settings = Registry::instance().find<InvoiceController>();
        QVERIFY(cart && settings);
        QSignalSpy loaded(&OrderEditing::instance(), &OrderEditing::loaded);
        settings->setEnableAdminPin(false);
        QVERIFY(await(OrderEditing::instance().loadNow(std::nullopt, 101)));
        QVERIFY(cart->sale()->isEditMode());
        QCOMPARE(cart->sale()->cartItems().size(), 1);
        QCOMPARE(loaded.last().at(1).toBool(), false);
        settings->setEnableAdminPin(true);
        QVERIFY(await(OrderEditing::instance().loadNow(std::nullopt, 101)));
        QCOMPARE(loaded.last().at(1).toBool(), true); // COMPLETED
        QVERIFY(OrderScreens::deletionNeedsPin());
        settings->setEnableAdminPin(false);
        QVERIFY(!OrderScreens::deletionNeedsPin());
        OrderEditing::instance().abandonUnfinished();
        QTRY_VERIFY(!cart->sale()->isEditMode());
        QCOMPARE(cart->sale()->cartItems().size(), 0);
        // The PIN is asked before the cart takes the order: a refused PIN leaves the cart empty.
        settings->setEnableAdminPin(true);
        QSignalSpy fetched(&OrderEditing::instance(), &OrderEditing::fetched);
        QVERIFY(await(OrderEditing::instance().fetchNow(std::nullopt, 101)));
        QCOMPARE(fetched.last().at(1).toBool(), true);
        QVERIFY(!cart->sale()->isEditMode());
        QCOMPARE(cart->sale()->cartItems().size(), 0);
        OrderEditing::instance().drop();
        QVERIFY(!await(OrderEditing::instance().beginNow()));
        QVERIFY(!cart->sale()->isEditMode());
        QCOMPARE(cart->sale()->cartItems().size(), 0);
        settings->setEnableAdminPin(false);
        // Nothing to edit: the cart stays as it is.
        QSignalSpy failed(&OrderEditing::instance(), &OrderEditing::failed);
        QVERIFY(!await(OrderEditing::instance().loadNow(std::nullopt, 999999)));
        QCOMPARE(failed.count(), 1);
        QVERIFY(!cart->sale()->isEditMode());
    }

    // One check for every deletion: with the admin PIN on, one order, the list's and the bulk deletion
    // all ask for the PIN before the confirmation; with it off, the confirmation comes at once.
    void deletionsAskThePinAlike_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("pin");
        QTest::newRow("one order, PIN on") << "deleteOrder(101)" << true;
        QTest::newRow("bulk, PIN on") << "deleteTicked(false)" << true;
        QTest::newRow("online bulk, PIN on") << "deleteTicked(true)" << true;
        QTest::newRow("one order, PIN off") << "deleteOrder(101)" << false;
        QTest::newRow("bulk, PIN off") << "deleteTicked(false)" << false;
    }
    void deletionsAskThePinAlike()
    {
        QFETCH(QString, call);
        QFETCH(bool, pin);
        auto *settings = Registry::instance().find<InvoiceController>();
        settings->setEnableAdminPin(pin);
        const auto shown = showScene({1000, 700},
                                     "import QtQuick\nimport Kiravo\nItem { OrderActions { id: a; objectName: \"actions\" }\n"
                                     " function go() { a." + call.toUtf8() + " } }",
                                     "orders/qml/DeleteTest.qml");
        QVERIFY(shown);
        QQuickView &view = *shown;
        QVERIFY(QMetaObject::invokeMethod(view.rootObject(), "go"));
        const QString first = pin ? QStringLiteral("adminPinEntry") : QStringLiteral("confirmationMessage");
        const QString not_ = pin ? QStringLiteral("confirmationMessage") : QStringLiteral("adminPinEntry");
        QTRY_VERIFY(findItem(view.contentItem(), first) && findItem(view.contentItem(), first)->isVisible());
        QQuickItem *other = findItem(view.contentItem(), not_);
        QVERIFY(!other || !other->isVisible());
        settings->setEnableAdminPin(false);
    }

    // The order actions' questions, and the details' WhatsApp button, in the session's language.
    void orderTextsInTheSessionLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("shown");
        QTest::newRow("English one order") << "en_US" << "deleteOrder(101)" << "confirmationMessage"
                                           << "Are you sure you want to delete this order?";
        QTest::newRow("Hindi one order") << "hi_IN" << "deleteOrder(101)" << "confirmationMessage"
                                         << "क्या आप वाकई यह ऑर्डर हटाना चाहते हैं?";
        QTest::newRow("English ticked orders") << "en_US" << "deleteTicked(false)" << "confirmationMessage"
                                               << "Do you want to delete 0 orders from the order list ? ";
        QTest::newRow("Hindi ticked orders") << "hi_IN" << "deleteTicked(false)" << "confirmationMessage"
                                             << "क्या आप ऑर्डर सूची से 0 ऑर्डर हटाना चाहते हैं? ";
        QTest::newRow("Bengali ticked orders") << "bn_IN" << "deleteTicked(false)" << "confirmationMessage"
                                               << "আপনি কি অর্ডার তালিকা থেকে 0 টি অর্ডার মুছতে চান? ";
        QTest::newRow("English WhatsApp") << "en_US" << "" << "whatsAppButton" << "WhatsApp";
        QTest::newRow("Hindi WhatsApp") << "hi_IN" << "" << "whatsAppButton" << "व्हाट्सऐप";
        // the status dialog's title: one sentence with the order's status in it, worded as each language reads
        QTest::newRow("English status title") << "en_US" << "openStatusDialog()" << "statusDialogTitle"
                                              << "Change Order Status COMPLETED To";
        QTest::newRow("Hindi status title") << "hi_IN" << "openStatusDialog()" << "statusDialogTitle"
                                            << "ऑर्डर की स्थिति बदलें (अभी: पूरा हुआ)";
        QTest::newRow("Bengali status title") << "bn_IN" << "openStatusDialog()" << "statusDialogTitle"
                                              << "অর্ডারের অবস্থা বদলান (এখন: সম্পূর্ণ)";
    }
    void orderTextsInTheSessionLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, call);
        QFETCH(QString, item);
        QFETCH(QString, shown);
        LocalString::instance().setLocale(locale);
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        Registry::instance().find<InvoiceController>()->setEnableAdminPin(false);
        std::unique_ptr<QQuickView> view;
        if (call.isEmpty()) {
            view = showDetails(101); // Rahul Gupta's order carries his phone
        } else if (call == QLatin1String("openStatusDialog()")) {
            view = showDetails(101); // a completed order
            QVERIFY(view && waitItem(*view, QStringLiteral("whatsAppButton")));
            QVERIFY(QMetaObject::invokeMethod(view->rootObject(), "openStatusDialog"));
        } else {
            view = showScene({1000, 700},
                             "import QtQuick\nimport Kiravo\nItem { OrderActions { id: a }\n function go() { a." + call.toUtf8() + " } }",
                             "orders/qml/DeleteTextTest.qml");
            QVERIFY(view);
            QVERIFY(QMetaObject::invokeMethod(view->rootObject(), "go"));
        }
        QVERIFY(view);
        QQuickItem *shownItem = waitItem(*view, item);
        QVERIFY(shownItem);
        QCOMPARE(shownItem->property("text").toString(), shown);
    }

    // A deleted order's KOTs leave the counter's running list: the cart reloads it from the server (a
    // list that kept the deleted table's tickets would bill them again).
    void deletionReloadsTheRunningKots()
    {
        auto *cart = Registry::instance().find<CartController>();
        QVERIFY(cart);
        const QString kots = "kot/getKotList/" + SessionManager().getSelectedStoreId().value_or(QString());
        const size_t before = backend.requests(kots).size();
        await(orders->deleteOrder(101));
        QTRY_VERIFY(backend.requests(kots).size() > before);
    }

    // "Print A4" asks the invoice service for the order's own invoice; an order without an
    // invoice id asks for nothing and says so; a document that cannot be had says so too.
    void printA4AsksForTheOrdersInvoice()
    {
        // The prints started here end after this function returns when a check fails: what they call must
        // not be this function's locals (a failed check left them pointing at a gone list, and the whole run
        // ended later in std::bad_alloc or a crash).
        auto printed = std::make_shared<QStringList>();
        auto toasts = std::make_shared<QStringList>();
        InvoicePrintService::setPrintStep([printed](const QString &, const QString &name) {
            *printed << name;
            return true;
        });
        auto toastWatch = connect(&ToastBus::instance(), &ToastBus::toastRequested, this,
                                  [toasts](const QString &t) { *toasts << t; });
        const auto done = qScopeGuard([toastWatch] {
            // Each download started here has finished before the next test runs.
            (void)QTest::qWaitFor([] { return !InvoicePrintService::instance().downloading(); }, 20000);
            disconnect(toastWatch);
            InvoicePrintService::setPrintStep({});
        });
        const std::string invoiceId = serverOrder(101).value("invoiceId", std::string());
        QVERIFY(!invoiceId.empty());
        {
            auto view = showDetails(101);
            QVERIFY(view);
            QVERIFY(waitItem(*view, "printA4Button"));
            // The details are read before A4 is pressed: the invoice panel prints the order as read.
            QTRY_VERIFY_WITH_TIMEOUT(view->rootObject()->property("order").toMap().value("invoiceId").toString()
                                         == QString::fromStdString(invoiceId), 10000);
            QVERIFY(press(*view, "printA4Button"));
            QTRY_VERIFY_WITH_TIMEOUT(!backend.requests("/api/export-pdf").empty(), 10000);
            QCOMPARE(backend.requests("/api/export-pdf").back()["query"]["invoiceId"], Json(invoiceId));
        }
        // An order the server gave no invoice id: the invoice panel's A4 print says so and asks for nothing.
        {
            const auto view = showScene({1000, 700},
                                        "import QtQuick\nimport Kiravo\nInvoiceBottomPart { currentPage: 1; orderModel: ({ id: 101, billNo: \"B-101\" }) }",
                                        "invoices/qml/A4Test.qml");
            QVERIFY(view);
            QVERIFY(QMetaObject::invokeMethod(view->rootObject(), "printInvoice"));
            QTRY_VERIFY(toasts->contains(QStringLiteral("This order has no invoice to print yet")));
            QTest::qWait(300);
            // The panel's preview asks for the store's sample; the print would ask for the order's own id.
            for (const Json &asked : backend.requests("/api/export-pdf")) {
                const std::string id = asked["query"].value("invoiceId", std::string());
                QVERIFY2(id == invoiceId || id.rfind("sample-", 0) == 0, id.c_str());
            }
        } // the view deletes its root item
        // A document the service cannot make: a message, nothing printed.
        toasts->clear();
        InvoicePrintService::instance().startDownloadAndPrint(InvoiceDocuments::a4PrintInvoiceUrl("FFFFFF", "", "classic"),
                                                              "B-101");
        QTRY_VERIFY(std::any_of(toasts->cbegin(), toasts->cend(),
                                [](const QString &t) { return t.startsWith("Could not get the invoice"); }));
    }

    // Print reads the store's print settings again under the loading overlay and prints by what it read
    // (here the bill alone, changed on another device), then opens the order's invoice.
    void detailsPrintReadsTheSettingsFirst()
    {
        auto *settings = Registry::instance().find<InvoiceController>();
        auto *printer = Registry::instance().find<PrinterController>();
        QVERIFY(settings && printer);
        printer->setSelectedPageSize(1);
        settings->setOnlyBill(false);
        settings->setOnlyKot(false);
        const HttpResponse now = await(BaseService().getData(QStringLiteral("storeSetting"), true,
                                                             {{QStringLiteral("storeId"), QString::fromLatin1(demo::kStoreId)}}));
        QCOMPARE(now.statusCode, 200);
        Json changed = now.body();
        changed["data"]["onlyBill"] = true;
        changed["data"]["onlyKot"] = false;
        QVERIFY(backend.queueAnswer(QStringLiteral("/api/storeSetting"), 200, changed, 1500, QStringLiteral("GET")));
        auto view = showDetails(101);
        QVERIFY(view);
        QVERIFY(waitItem(*view, "printButton"));
        auto *details = view->rootObject()->findChild<OrderDetailsModel *>();
        QVERIFY(details);
        const size_t asked = backend.requests("/api/storeSetting").size();
        QVERIFY(press(*view, "printButton"));
        QTRY_VERIFY(backend.requests("/api/storeSetting").size() > asked);
        QVERIFY(Utils::instance().loadingVisible());
        QCOMPARE(details->lastPrint(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(waitItem(*view, "detailsInvoice"), 10000);
        QCOMPARE(details->lastPrint(), QStringLiteral("receipt"));
        QVERIFY(settings->onlyBill());
        QTRY_VERIFY(!Utils::instance().loadingVisible());
        settings->setOnlyBill(false);
    }

    // Pulled down, the details read the order again from the server, where one line's quantity has changed: that
    // line shows its new quantity and the other line's row stays as it is.
    void refreshedDetailsKeepTheirLines()
    {
        auto view = showDetails(102);
        QVERIFY(view);
        auto *details = view->rootObject()->findChild<OrderDetailsModel *>();
        QVERIFY(details);
        QTRY_COMPARE(details->lines()->rowCount(), 2);
        const QString changedName = details->lines()->get(0).value(QStringLiteral("name")).toString();
        const QString keptName = details->lines()->get(1).value(QStringLiteral("name")).toString();
        QVERIFY(!changedName.isEmpty() && !keptName.isEmpty() && changedName != keptName);
        const QPointer<QQuickItem> kept = waitItem(*view, QStringLiteral("orderLine_") + keptName);
        QVERIFY(kept);
        QQuickItem *changedLine = waitItem(*view, QStringLiteral("orderLine_") + changedName);
        QVERIFY(changedLine);
        kiravo::test::WindowDriver drive;
        drive.setWindow(view.get());
        QVERIFY(!drive.textIn(changedLine, QStringLiteral("7 × "), true));

        const HttpResponse now = await(BaseService().getData(QStringLiteral("order/getOrderById/102"), true));
        QCOMPARE(now.statusCode, 200);
        Json changed = now.body();
        QVERIFY(changed["data"]["orderProducts"].size() == 2);
        changed["data"]["orderProducts"][0]["quantity"] = 7;
        QVERIFY(backend.queueAnswer(QStringLiteral("/api/order/getOrderById/102"), 200, changed, 0, QStringLiteral("GET")));
        QSignalSpy read(details, &OrderDetailsModel::orderChanged);
        QQuickItem *body = waitItem(*view, QStringLiteral("orderDetailsBody"));
        QVERIFY(body);
        const QPoint top = body->mapToScene({body->width() / 2, 40}).toPoint();
        QTest::mousePress(view.get(), Qt::LeftButton, {}, top);
        for (int step = 1; step <= 12; ++step) {
            QTest::mouseMove(view.get(), top + QPoint(0, step * 20));
            QTest::qWait(10);
        }
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, top + QPoint(0, 240));
        QTRY_VERIFY(read.count() > 0);
        QTRY_VERIFY(drive.textIn(waitItem(*view, QStringLiteral("orderLine_") + changedName), QStringLiteral("7 × "), true));
        QVERIFY2(kept, "the unchanged line's row was built again");
        QCOMPARE(waitItem(*view, QStringLiteral("orderLine_") + keptName), kept.data());
    }

    // Hindi: the details (badge, bill details, price summary, lines, status chip) and an order card show
    // no English word; the card's amount has one decimal (₹ 250.0); an order made in the app (an empty
    // payment split) shows its payment method.
    // The details in the order's dialog (45 % of a 1366-wide window) show their title whole, in each language.
    void detailsTitleWhole_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("Hindi") << "hi_IN";
        QTest::newRow("Bengali") << "bn_IN";
    }
    void detailsTitleWhole()
    {
        QFETCH(QString, locale);
        LocalString::instance().setLocale(locale);
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        auto view = showDetails(101);
        QVERIFY(view);
        view->resize(615, 730);
        QVERIFY(waitItem(*view, "billDetailsCard"));
        QQuickItem *title = waitItem(*view, "toolbarTitleText");
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), LocalString::instance().text(QStringLiteral("ord_deets")));
        QTRY_VERIFY2(!title->property("truncated").toBool() && title->width() > 0,
                     qPrintable(QStringLiteral("title %1 px wide").arg(title->width())));
    }

    void ordersInHindi()
    {
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        const Json stored = serverOrder(101);
        QVERIFY(stored.is_object());
        QSet<QString> names; // the server's own texts: names of people, products and the store
        static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
        std::function<void(const Json &)> collect = [&](const Json &j) {
            if (j.is_string())
                for (auto it = word.globalMatch(QString::fromStdString(j.get<std::string>())); it.hasNext();)
                    names << it.next().captured().toLower();
            else if (j.is_array() || j.is_object())
                for (const Json &c : j)
                    collect(c);
        };
        for (const char *k : {"customerName", "createdByName", "editedByName", "billNo", "remarks"})
            if (stored.contains(k))
                collect(stored[k]);
        if (stored.contains("orderProducts"))
            for (const Json &l : stored["orderProducts"])
                for (const char *k : {"productName", "name", "variantName", "unitName", "remark", "hsn"})
                    if (l.contains(k))
                        collect(l[k]);
        {
            auto view = showDetails(101);
            QVERIFY(view);
            QVERIFY(waitItem(*view, "billDetailsCard"));
            QVERIFY(waitItem(*view, "orderPriceSummary"));
            QTest::qWait(300);
            const QStringList shown = kiravo::test::englishWordsShown(view->contentItem(), QStringLiteral("hi_IN"), names);
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QStringLiteral(" | "))));
        }
        QVariantMap o = json::toVariant(stored).toMap();
        o.insert(QStringLiteral("customerType"), QStringLiteral("DINE_IN"));
        o.insert(QStringLiteral("status"), QStringLiteral("COMPLETED"));
        o.remove(QStringLiteral("tableNo"));
        o.remove(QStringLiteral("tableData"));
        // Made in the app: a payment method and an empty split.
        o.insert(QStringLiteral("paymentMethod"), QStringLiteral("CASH"));
        o.insert(QStringLiteral("paymentSplit"), QVariantList{});
        const auto view = showScene({700, 200}, "import QtQuick\nimport Kiravo\nOrderItemCard { width: 700; property var o: null }",
                                    "orders/qml/CardTest.qml", [&](QQuickItem *card) { card->setProperty("order", o); });
        QVERIFY(view);
        QQuickItem *card = view->rootObject();
        const QStringList shown = kiravo::test::englishWordsShown(card, QStringLiteral("hi_IN"), names);
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QStringLiteral(" | "))));
        QQuickItem *payment = findItem(card, QStringLiteral("orderCardPayment"));
        QVERIFY(payment);
        QCOMPARE(payment->property("text").toString(), LocalString::instance().text(QStringLiteral("cash")));
        QQuickItem *amount = findItem(card, QStringLiteral("orderCardAmount"));
        QVERIFY(amount);
        // Two decimals, as the cards and the day header: ₹201.25 is never "₹ 201.3".
        static const QRegularExpression twoDecimals(QStringLiteral("^₹ \\d+\\.\\d\\d$"));
        QVERIFY2(twoDecimals.match(amount->property("text").toString()).hasMatch(), qPrintable(amount->property("text").toString()));
    }

    // An online order dated by its day alone ("2026-12-30") shows its time of placing in the details, as its
    // list row and its bill do: never midnight.
    void detailsTimeOfADayOnlyOrder()
    {
        const Json stored = serverOrder(106);
        QVERIFY(stored.is_object());
        const QString forDate = QString::fromStdString(stored.value("forDate", std::string()));
        const QString created = QString::fromStdString(stored.value("createdAt", std::string()));
        QCOMPARE(forDate.size(), 10);
        QVERIFY(!created.isEmpty());
        const QString expected = OrderScreens::dateText(forDate) + QLatin1Char(' ') + OrderScreens::timeText(created);
        QVERIFY(expected != OrderScreens::dateTimeText(forDate));
        auto view = showDetails(106);
        QVERIFY(view);
        QQuickItem *header = waitItem(*view, "detailsDateTime");
        QVERIFY(header);
        QTRY_COMPARE(header->property("text").toString(), expected);
        // The bill details' date row says the same.
        QTRY_VERIFY([&] {
            QStringList texts;
            kiravo::test::visibleTexts(view->contentItem(), texts);
            return texts.count(expected) >= 2;
        }());
    }

    // An online order's card names its type in the session's language: a Hindi list shows no "WEB".
    void webOrderTypeInTheSessionLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shown");
        QTest::newRow("English") << "en_US" << "WEB";
        QTest::newRow("Hindi") << "hi_IN" << "वेब";
        QTest::newRow("Bengali") << "bn_IN" << "ওয়েব";
    }
    void webOrderTypeInTheSessionLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, shown);
        LocalString::instance().setLocale(locale);
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        const QVariantMap o = json::toVariant(serverOrder(106)).toMap();
        QCOMPARE(o.value(QStringLiteral("orderType")).toString(), QStringLiteral("WEB"));
        const auto view = showScene({700, 200}, "import QtQuick\nimport Kiravo\nOrderItemCard { width: 700 }",
                                    "orders/qml/WebCardTest.qml", [&](QQuickItem *card) { card->setProperty("order", o); });
        QVERIFY(view);
        QQuickItem *card = view->rootObject();
        QQuickItem *type = nullptr;
        QTRY_VERIFY((type = findItem(card, QStringLiteral("orderCardType"))) && type->isVisible());
        QCOMPARE(type->property("text").toString(), shown);
    }

    // An order card names its creator once: the staff it is assigned to only when that is someone else.
    void creatorShownOnce_data()
    {
        QTest::addColumn<QString>("assigned");
        QTest::addColumn<int>("creatorShown");
        QTest::addColumn<int>("assignedShown");
        QTest::newRow("none assigned") << "" << 1 << 0;
        QTest::newRow("assigned to the creator") << "Ravi Kumar" << 1 << 1;
        QTest::newRow("assigned to another") << "Meena Devi" << 1 << 1;
    }
    void creatorShownOnce()
    {
        QFETCH(QString, assigned);
        QFETCH(int, creatorShown);
        QFETCH(int, assignedShown);
        QVariantMap o = json::toVariant(serverOrder(101)).toMap();
        o.insert(QStringLiteral("customerType"), QStringLiteral("DINE_IN"));
        o.insert(QStringLiteral("createdByName"), QStringLiteral("Ravi Kumar"));
        o.insert(QStringLiteral("assignedStaffName"), assigned.isEmpty() ? QVariant() : QVariant(assigned));
        o.remove(QStringLiteral("editedByName"));
        const auto view = showScene({700, 200}, "import QtQuick\nimport Kiravo\nOrderItemCard { width: 700 }",
                                    "orders/qml/CreatorCardTest.qml", [&](QQuickItem *card) { card->setProperty("order", o); });
        QVERIFY(view);
        QQuickItem *card = view->rootObject();
        QTRY_COMPARE(int(kiravo::test::textItems(card, QStringLiteral("👤 Ravi Kumar"), Qt::CaseSensitive).size()), creatorShown);
        if (assigned != QStringLiteral("Ravi Kumar"))
            QCOMPARE(int(kiravo::test::textItems(card, QStringLiteral("👤 ") + assigned, Qt::CaseSensitive).size()),
                     assigned.isEmpty() ? 0 : assignedShown);
    }

    // The filter chips of both order screens in a Hindi session: the language table's texts, not codes.
    void filterChipsInHindi_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("key");
        QTest::newRow("list: all") << "OrderList.qml" << "orderChip_0" << "all";
        QTest::newRow("list: cash") << "OrderList.qml" << "orderChip_1" << "cash";
        QTest::newRow("list: cash + upi") << "OrderList.qml" << "orderChip_4" << "pai_cash_upi";
        QTest::newRow("home: credit") << "OrderBottomPage.qml" << "paymentChip_5" << "credit";
        QTest::newRow("home: other") << "OrderBottomPage.qml" << "paymentChip_6" << "ct_others";
        QTest::newRow("home: pickup") << "OrderBottomPage.qml" << "orderTypeChip_1" << "appt_type_PICKUP";
        QTest::newRow("home: dine in") << "OrderBottomPage.qml" << "orderTypeChip_2" << "dine_in";
        QTest::newRow("home: wholesale") << "OrderBottomPage.qml" << "orderTypeChip_10" << "ct_wholesale";
        QTest::newRow("home: online pickup") << "OrderBottomPage.qml" << "onlineTypeChip_1" << "code_online_pickup";
        QTest::newRow("home: out for delivery") << "OrderBottomPage.qml" << "onlineStatusChip_7" << "code_out_for_delivery";
    }
    void filterChipsInHindi()
    {
        QFETCH(QString, screen);
        QFETCH(QString, chip);
        QFETCH(QString, key);
        LocalString &ls = LocalString::instance();
        ls.setLocale(QStringLiteral("hi_IN"));
        const auto english = qScopeGuard([&] { ls.setLocale(QStringLiteral("en_US")); });
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/orders/qml/") + screen));
        QVERIFY(view);
        // The online tab's chips are made when the tab is chosen.
        if (chip.startsWith(QLatin1String("online")))
            QVERIFY(press(*view, "homeOnlineTab"));
        QQuickItem *item = nullptr;
        QTRY_VERIFY((item = findItem(view->contentItem(), chip)));
        const QString want = ls.text(key);
        QVERIFY(!want.isEmpty());
        QCOMPARE(item->property("label").toString(), want);
        // The language changes under the open screen: the chip follows.
        ls.setLocale(QStringLiteral("en_US"));
        QTRY_VERIFY(item->property("label").toString() != want);
    }

    // The payment dialog sends the status with the payment; a refused update keeps it open.
    void paymentUpdateSent()
    {
        PaymentUpdateForm form;
        form.open(250);
        form.setPaymentMethod(QStringLiteral("CASH + UPI"));
        form.setAmountText(QStringLiteral("250"));
        form.setCashText(QStringLiteral("100"));
        QVERIFY(await(form.submitNow(101, QStringLiteral("COMPLETED"))));
        const Json body = backend.requests("order/changeOrderStatus/101").back()["body"];
        QCOMPARE(body["status"], Json("COMPLETED"));
        QCOMPARE(body["paymentStatus"], Json("PAID"));
        QCOMPARE(body["amountCollected"], Json("250.0"));
        QCOMPARE(body["paymentMethod"], Json("CASH + UPI"));
        QCOMPARE(body["paymentSplit"].size(), size_t(2));
        QCOMPARE(body["paymentSplit"][0]["amount"].get<double>(), 100.0);
        QCOMPARE(body["paymentSplit"][1]["amount"].get<double>(), 150.0);
        // Parts that do not add up are never sent.
        form.setCashText(QStringLiteral("300"));
        QVERIFY(!await(form.submitNow(101, QStringLiteral("COMPLETED"))));
        QCOMPARE(backend.requests("order/changeOrderStatus/101").size(), size_t(1));
    }
};

KIRAVO_TEST_MAIN(QApplication, OrderRulesTest, OrderScreensTest)
#include "tst_orderscreens.moc"
