// The checkout panel against the real cart and the stand-in backend: its sections from the cart settings,
// the order/KOT switch with the admin PIN, the split payment, the discount question, the loyalty lookup,
// the extra charges and their dialog, the summary's round-off, and the panel screen itself.

#include "addons/AddOnSelection.h"
#include "../cart/CartFixtures.h"
#include "Await.h"
#include "Render.h"
#include "Screens.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "app/Application.h"
#include "billing/BillingControllers.h"
#include "cart/CartController.h"
#include "cart/OrderSubmission.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"
#include "checkout/CustomerForm.h"
#include "orders/Kot.h"
#include "cart/Sale.h"
#include "core/KeyedRecordModel.h"
#include "checkout/CheckoutPanel.h"
#include "contacts/ContactsBook.h"
#include "contacts/CustomerController.h"
#include "core/BoxStore.h"
#include "core/Modules.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "db/AppDatabase.h"
#include "db/DatabaseService.h"
#include "db/daos/BatchDao.h"
#include "i18n/LocalString.h"
#include "catalog/CatalogListing.h"
#include "inventory/InventoryController.h"
#include "invoices/InvoiceController.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"
#include "orders/OrderModel.h"
#include "orders/OrderRepo.h"
#include "shell/AdminPinHelper.h"
#include "ui/NumberRules.h"
#include "ui/Theme.h"

#include <QRegularExpression>
#include <QApplication>
#include <QColor>
#include <QPointer>
#include <QFont>
#include <QQuickView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using kiravo::test::TestBackend;
using namespace cartfx;
namespace demo = kiravo::test::demo;

namespace {
// Waits for a coroutine and gives back its result, so a test can write an asynchronous call inside
// QVERIFY or an assignment. The plain overload below is preferred for tasks without a result.
template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task)); }
void run(QCoro::Task<> task) { kiravo::test::await(std::move(task)); }

// Lets a field be compared as text whether it came as a JSON string or as a number: a string loses
// its quotes, anything else is written out as JSON.
QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }

// The checkout's screens' own warnings (a binding loop, a TypeError, a ReferenceError): each fails the test
// it shows in, as the whole-app walk fails on any.
QStringList g_screenWarnings;
// The handler that was in force before the tests. keepScreenWarnings passes messages on to it, and
// cleanupTestCase puts it back.
QtMessageHandler g_previousHandler = nullptr;
// A screen's warning is recognised by the path of its QML file in the message. Such a warning is
// kept for cleanup() to judge; this and every other message is still passed on, so the log stays
// complete.
void keepScreenWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("/checkout/qml/")))
        g_screenWarnings << message;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// The section order that init() gives the cart settings before each test, and also the order
// expected when a layout is empty. A section added to or taken from the panel's default has to be
// changed here too.
const QStringList kDefaultLayout{"customer", "items",  "summary", "loyaltyDiscount", "amountCollect",
                                 "otherCharge", "staff", "remark", "orderStatus",   "dateTimeChange"};
} // namespace

// The cart, the controllers and the backend are set up once and live through all tests, so init()
// puts the shared state back before each one and cleanup() closes the database after it. A test
// either makes a CheckoutPanel and calls it directly, or shows the QML screen and reaches the
// panel through the root's "model" property. What init() does not reset, such as the round-off or
// the selected menu, a test has to put back itself.
class CheckoutTest : public QObject
{
    Q_OBJECT

    TestBackend backend;
    // The owner folder installed in initTestCase lies in here; Qt removes the directory when the
    // test object is destroyed.
    QTemporaryDir dir;
    std::shared_ptr<SessionManager> session{new SessionManager};
    // The controllers belong to the Registry; these pointers only borrow them and are set in
    // initTestCase.
    CartController *cart = nullptr;
    CartSettingController *settings = nullptr;
    InvoiceController *invoice = nullptr;
    // The PIN settings the panel is given. The provider set in initTestCase reads this member on
    // each call, so a test changes the PIN just by assigning to it.
    AdminPinSettings pin;

    // The requests the test backend has received on a path, oldest first, each with its body or
    // query. They add up within a test, so a second order is found at index 1.
    Json requests(const QString &path) { return backend.requests(path); }

    // A failed QVERIFY leaves only this helper, not its caller. As the failure is recorded during
    // init(), Qt Test then skips the test function.
    void signIn()
    {
        QVERIFY(session->saveToken(TestBackend::signInToken()));
        QVERIFY(session->setSelectedStoreId(demo::kStoreId));
    }

    // Runs the totals to their end, then lets the event loop turn for 150 ms so that work queued
    // by signals can finish. Most checks on totals come after this; those that must see the panel
    // react by itself leave it out and wait with QTRY.
    void settle() { run(cart->sale()->calculateGrandTotal()); QTest::qWait(150); }
    // Reads one field of the first cart line from the panel's line model, by key. It gives an
    // empty text when the property holds no such model, so a wrong object fails the comparison
    // instead of crashing.
    static QString panelLineText(QObject *model, const char *key)
    {
        auto *lines = qobject_cast<KeyedRecordModel *>(model->property("lineModel").value<QObject *>());
        return lines ? lines->get(0).value(QString::fromLatin1(key)).toString() : QString();
    }

    // The map a table tile hands the panel. The status decides whether leaving KOT mode asks for
    // the PIN; the list of pending tickets is added only on request, so the key is absent
    // otherwise, not empty.
    QVariantMap tableMap(const QString &status, bool pendingKots)
    {
        QVariantMap t{{"id", 1}, {"tableNo", 1}, {"tableName", "T1"}, {"tableStatus", status}};
        if (pendingKots)
            t["pendingKots"] = QVariantList{QVariantMap{{"id", 9}}};
        return t;
    }

private slots:
    void initTestCase()
    {
        // Goes in before anything else, so warnings from loading the QML module pass through it as
        // well.
        g_previousHandler = qInstallMessageHandler(keepScreenWarnings);
        kiravo::test::isolateHome();
        kiravo::registerQmlModule();
        // The backend must be running before the client is pointed at it.
        QVERIFY(backend.start());
        backend.pointClientHere();
        kiravo::test::installOwnerFolder(dir.path(), session);
        Product::setStoreGstEnabled(true);
        modules::cart::registerControllers();
        modules::billing::registerControllers();
        cart = Registry::instance().tryFind<CartController>();
        QVERIFY(cart);
        // An invoice controller that the modules already registered is used as it is, so that the
        // cart and the tests talk to the same one. Another is made only when none is found.
        invoice = Registry::instance().tryFind<InvoiceController>();
        if (!invoice)
            invoice = Registry::instance().put(std::make_unique<InvoiceController>(), true);
        settings = Registry::instance().put(std::make_unique<CartSettingController>(), true);
        if (!Registry::instance().tryFind<InventoryController>())
            Registry::instance().put(std::make_unique<InventoryController>(), true);
        // Hands out a copy of the member as it stands at the time of the call, not as it was when
        // the provider was set.
        AdminPinHelper::setSettingsProvider([this] { return pin; });
    }

    void init()
    {
        // Dropped first, so that a warning that came between two tests is not charged to the next
        // one.
        g_screenWarnings.clear();
        QVERIFY(backend.reset());
        signIn();
        // The database is opened after the backend is reset and the session signed in, and before
        // the cart is cleared. cleanup() closes it again, so each test opens its own.
        run(DatabaseService::initialize());
        // The cart outlives a test, and one that stopped at a failed check may have left lines in
        // it.
        run(cart->sale()->clearCart());
        cart->submission()->setIsOrderButtonEnabled(true);
        // From here on, the switches that tests turn: payment method, order or KOT mode, customer
        // type, layout, loyalty and PIN. A new test that changes another lasting setting should
        // either add it here or restore it with a scope guard.
        cart->payment()->setPaymentMethod(QStringLiteral("CASH"));
        cart->payment()->setIsAmountCollected(true);
        cart->sale()->setIsOrderMode(true);
        cart->table()->setIsCreatingKot(false);
        cart->payment()->setCustomerType(QStringLiteral("PICKUP"));
        settings->setLayoutOrder(kDefaultLayout);
        invoice->setEnableLoyaltyDiscount(false);
        pin = {};
        // Last, so the totals are worked out from the settings above and nothing is still queued
        // when the test begins.
        settle();
    }

    void cleanup()
    {
        // Closed before the warnings are judged: a failed QVERIFY2 returns at once and would leave
        // the database open for the next test.
        run(DatabaseService::close());
        QVERIFY2(g_screenWarnings.isEmpty(), qPrintable(g_screenWarnings.join(QLatin1Char('\n'))));
    }
    void cleanupTestCase() { qInstallMessageHandler(g_previousHandler); }

    void sections_data()
    {
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<bool>("orderMode");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("default, order") << kDefaultLayout << true << kDefaultLayout;
        // A kitchen ticket shows just its items and the summary, whatever the layout lists.
        QTest::newRow("default, KOT") << kDefaultLayout << false << QStringList{"items", "summary"};
        // Keys are matched exactly, so "bogus" and the capitalised "Items" fall out, while a key
        // listed twice is shown twice: six entries leave summary, staff, items, staff.
        QTest::newRow("reordered, unknown and twice")
            << QStringList{"summary", "bogus", "Items", "staff", "items", "staff"} << true
            << QStringList{"summary", "staff", "items", "staff"};
        // No layout stored or loaded yet: the default order (the panel is never empty).
        QTest::newRow("not loaded") << QStringList{} << true << kDefaultLayout;
    }
    // The section column follows the cart settings' order at once, and the mode.
    void sections()
    {
        QFETCH(QStringList, layout);
        QFETCH(bool, orderMode);
        QFETCH(QStringList, shown);
        CheckoutPanel panel;
        // The mode has to be set before start(), which takes it over into the cart.
        panel.setStartInOrderMode(orderMode);
        panel.start();
        QSignalSpy changed(&panel, &CheckoutPanel::sectionsChanged);
        settings->setLayoutOrder(layout);
        // init() has already set the default layout, so setting it again need not signal. A row
        // with another layout must signal at least once.
        QVERIFY(changed.count() >= 1 || layout == kDefaultLayout);
        QCOMPARE(panel.sections(), shown);
    }

    // The table's KOT action: to KOT mode after clearing the cart; back to order mode only with the
    // admin PIN on a pending table. The KOT flag follows every switch, so the bill carries its charges.
    void kotSwitchWithPin()
    {
        pin.enableAdminPin = true;
        pin.adminPin = QStringLiteral("4321");
        CheckoutPanel panel;
        // The "Pending" status is what makes the way back to order mode ask for the PIN further
        // down.
        panel.setTable(tableMap(QStringLiteral("Pending"), false));
        panel.start();
        QVERIFY(run(cart->sale()->addItem(product(2, 100, 0), std::nullopt, 1, {})));
        // With a line in the cart the switch asks before it clears. "No" leaves both the mode and
        // the line as they were; the second tap answers "yes".
        panel.tapQuickAction(QStringLiteral("kot"));
        QCOMPARE(panel.questionKind(), QStringLiteral("clearForKot"));
        panel.answerQuestion(false);
        QVERIFY(panel.orderMode());
        QCOMPARE(cart->sale()->cartItems().size(), 1);
        panel.tapQuickAction(QStringLiteral("kot"));
        panel.answerQuestion(true);
        QVERIFY(!panel.orderMode());
        QVERIFY(cart->table()->isCreatingKot());
        QVERIFY(cart->sale()->cartItems().isEmpty());
        QCOMPARE(panel.sections(), (QStringList{"items", "summary"}));

        // KOT mode: a fixed charge and a bill discount are left out of the ticket's totals.
        QVERIFY(run(cart->sale()->addItem(product(2, 100, 0), std::nullopt, 2, {})));
        cart->sale()->addExtraCharge(QStringLiteral("Packing"), false, QStringLiteral("fixed"), 20, 20, 0);
        // The totals run in KOT mode: 2 × 100 = 200, with the charge of 20 held on the sale but
        // not counted. The same charge comes into the total after the switch back.
        settle();
        QCOMPARE(cart->sale()->grandTotal(), 200.0);

        panel.tapQuickAction(QStringLiteral("kot"));
        QVERIFY(panel.pinOpen());
        // A wrong PIN changes nothing and can be followed by another try; the next call is
        // accepted on the same dialog.
        QVERIFY(!panel.submitPin(QStringLiteral("1111")));
        QVERIFY(!panel.orderMode());
        QVERIFY(panel.submitPin(QStringLiteral("4321")));
        QVERIFY(panel.orderMode());
        QVERIFY(!cart->table()->isCreatingKot());
        // Going back to order mode on a table makes the customer a dine-in one, which brings in
        // the service charge. The total becomes 200 + 20 + 10 + 1.80 = 231.80.
        QCOMPARE(cart->payment()->customerType(), QStringLiteral("DINE_IN"));
        // Order mode bills the fixed charge and the dine-in service charge (5 % of 200, 18 % tax on it).
        QTRY_COMPARE(cart->sale()->grandTotal(), 231.8);
        // One switch to KOT and one back. The declined question and the wrong PIN are not counted.
        QCOMPARE(panel.modeSwitches(), 2);

        // An available table never asks for the PIN.
        CheckoutPanel other;
        other.setTable(tableMap(QStringLiteral("available"), false));
        // A panel can also open in KOT mode; start() then sets the cart's KOT flag, as the check
        // after it shows.
        other.setStartInOrderMode(false);
        other.start();
        QVERIFY(cart->table()->isCreatingKot());
        other.tapQuickAction(QStringLiteral("kot"));
        QVERIFY(!other.pinOpen());
        QVERIFY(other.orderMode());
        QVERIFY(!cart->table()->isCreatingKot());
    }

    void split_data()
    {
        QTest::addColumn<QString>("cash");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("upi");
        // The bill in split() is 1000, so UPI is what the cash leaves: 1000 − 300 = 700. Both
        // ends, all cash and no cash, are accepted.
        QTest::newRow("part cash") << "300" << true << 700.0;
        QTest::newRow("all cash") << "1000" << true << 0.0;
        QTest::newRow("no cash") << "0" << true << 1000.0;
        QTest::newRow("more than the amount") << "1200" << false << 0.0;
        QTest::newRow("negative") << "-100" << false << 0.0;
        QTest::newRow("not a number") << "abc" << false << 0.0;
        // Read as 1000, 16 and no number before: each is no figure of cash.
        QTest::newRow("an exponent") << "1e3" << false << 0.0;
        QTest::newRow("hexadecimal") << "0x10" << false << 0.0;
        QTest::newRow("Infinity") << "Infinity" << false << 0.0;
        QTest::newRow("Devanagari digits") << "१२" << false << 0.0;
    }
    // 0 ≤ cash ≤ amount collected, and the two parts add up to it; a refused split creates nothing.
    void split()
    {
        QFETCH(QString, cash);
        QFETCH(bool, accepted);
        QFETCH(double, upi);
        CheckoutPanel panel;
        panel.start();
        QVERIFY(run(cart->sale()->addItem(product(2, 1000, 0), std::nullopt, 1, {})));
        settle();
        panel.selectPaymentMethod(QStringLiteral("CASH + UPI"));
        settle();
        // The collected amount follows the total by itself once the sale is settled. It is the
        // figure that the cash is split from.
        QCOMPARE(cart->payment()->amountCollectedController(), QStringLiteral("1000.00"));
        // Emptied so that the tap has to ask for a split, and so that a split found later can only
        // come from this dialog.
        cart->payment()->setPaymentSplit({});
        // With "CASH + UPI" and no split yet, the order button opens the dialog instead of sending
        // the order.
        panel.tapOrderButton(3);
        QVERIFY(panel.splitOpen());
        panel.editSplitCash(cash);
        QCOMPARE(panel.submitSplit(), accepted);
        if (!accepted) {
            QVERIFY(panel.splitOpen());
            QVERIFY(!panel.splitError().isEmpty());
            // A typed text that is no figure is refused in words that name the field.
            if (cash != QLatin1String("1200"))
                QVERIFY2(panel.splitError().contains(QLatin1String("Cash")), qPrintable(panel.splitError()));
            QVERIFY(cart->payment()->paymentSplit().isEmpty());
            panel.closeSplit();
            // Time for a wrongly sent order to reach the backend. Counting at once would pass even
            // if one were on its way.
            QTest::qWait(200);
            QCOMPARE(requests("order/createOrder/new").size(), size_t(0));
            return;
        }
        QCOMPARE(cart->payment()->paymentSplit().size(), 2);
        // A missing amount reads as -1, which no expected part is, so a part without an amount
        // cannot pass as 0. The cash part comes first, the UPI part second.
        QCOMPARE(cart->payment()->paymentSplit()[0].amount.value_or(-1) + cart->payment()->paymentSplit()[1].amount.value_or(-1), 1000.0);
        QCOMPARE(cart->payment()->paymentSplit()[1].amount.value_or(-1), upi);
        // An accepted split sends the order without another tap. Sending is asynchronous, so the
        // request is waited for.
        QTRY_COMPARE(requests("order/createOrder/new").size(), size_t(1));
        const Json body = requests("order/createOrder/new")[0]["body"];
        QCOMPARE(body["paymentSplit"].size(), size_t(2));
        QCOMPARE(body["paymentSplit"][1]["amount"].get<double>(), upi);
        // The cart is emptied as part of completing the order, a moment after the request was
        // seen.
        QTRY_VERIFY(cart->sale()->cartItems().isEmpty());
    }

    // The amount collected is a figure of 0 or more as typed: "1e3", "0x10", "Infinity", "-5" or Indian-script
    // digits are refused with the field's name, by the panel's button and by the order road itself, and no
    // order is sent; "1000.0" (the bill) is taken and billed.
    void amountCollectedIsAFigure_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        // Signs, exponents, words, a second point and digits of another script are tried here. The
        // last text is made of plain digits, so it is refused for its size, not for its
        // characters.
        for (const char *t : {"1e3", "0x10", "Infinity", "NaN", "-5", "१२", "12.345.6", "99999999999999999999"})
            QTest::newRow(t) << QString::fromUtf8(t) << false;
        QTest::newRow("the bill") << QStringLiteral("1000.0") << true;
    }
    void amountCollectedIsAFigure()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        CheckoutPanel panel;
        panel.start();
        QVERIFY(run(cart->sale()->addItem(product(2, 1000, 0), std::nullopt, 1, {})));
        settle();
        panel.editAmountCollected(typed);
        // The typed text stays in the field as it is, refused or not, so the cashier can mend it.
        QCOMPARE(cart->payment()->amountCollectedController(), typed);
        // The order road's own rule must agree with what the panel does with the same text.
        QCOMPARE(OrderSubmission::amountCollectedError(typed).isEmpty(), taken);
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        if (!taken) {
            // No text the rule refuses is read as what was collected.
            QCOMPARE(cart->payment()->amountCollected(), 0.0);
            panel.tapOrderButton(3);
            QVERIFY(!toasts.isEmpty());
            // The first argument of the toast signal is the text shown; last() picks the newest
            // toast.
            QVERIFY2(toasts.last().first().toString().contains(QLatin1String("Amount Collected")), qPrintable(toasts.last().first().toString()));
            // The order road asks as well, whichever button reached it.
            run(OrderSubmission::current()->createOrderButtonTap(true, 3));
            QVERIFY2(toasts.last().first().toString().contains(QLatin1String("Amount Collected")), qPrintable(toasts.last().first().toString()));
            QTest::qWait(200);
            QCOMPARE(requests("order/createOrder/new").size(), size_t(0));
            // A refused order keeps its lines, so the cashier does not have to enter the sale
            // again.
            QVERIFY(!cart->sale()->cartItems().isEmpty());
            return;
        }
        QCOMPARE(cart->payment()->amountCollected(), 1000.0);
        panel.tapOrderButton(3);
        QTRY_COMPARE(requests("order/createOrder/new").size(), size_t(1));
        QTRY_VERIFY(cart->sale()->cartItems().isEmpty());
    }

    // The number of guests is a whole number above 0; another is refused naming the field and the number kept.
    void guestsAreAWholeNumber()
    {
        CheckoutPanel panel;
        panel.start();
        // A value that no refused text could produce, so a changed guest count would show.
        cart->payment()->setPax(3);
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        for (const char *t : {"0", "-2", "2.5", "1e2", "0x10", "abc", "১২"}) {
            QVERIFY2(!panel.setGuests(QString::fromUtf8(t)), t);
            QVERIFY2(toasts.last().first().toString().contains(QLatin1String("Number of Guests")), t);
            QCOMPARE(cart->payment()->pax(), 3);
        }
        // Blanks around the number are dropped before the rule is asked, so " 12 " is taken as 12.
        QVERIFY(panel.setGuests(QStringLiteral(" 12 ")));
        QCOMPARE(cart->payment()->pax(), 12);
    }

    // A line's quantity typed between − and + is asked by the rule itself: a text that is no figure above 0 is refused
    // in words naming the field and the line keeps its quantity; a loose line's text may keep its unit.
    void typedQuantityIsAFigure_data()
    {
        QTest::addColumn<bool>("weighed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        for (const bool weighed : {false, true}) {
            // A weighed line's text is tried with its unit behind the figure, as the box shows it.
            // Each bad figure is therefore tested as "0x10" on a counted line and as "0x10 KG" on
            // a weighed one.
            const QString unit = weighed ? QStringLiteral(" KG") : QString();
            for (const char *t : {"-1", "0", "1e309", "NaN", "Infinity", "0x10", "12.345.6", "99999999999999999999", "१२",
                                  "১২", "   ", "1\n2"})
                QTest::addRow("%s %s", weighed ? "weighed" : "counted", t) << weighed << QString::fromUtf8(t) + unit << false;
            QTest::addRow("%s 2", weighed ? "weighed" : "counted") << weighed << QStringLiteral("2") + unit << true;
        }
        QTest::newRow("weighed 0.5 KG") << true << QStringLiteral("0.5 KG") << true;
    }
    void typedQuantityIsAFigure()
    {
        QFETCH(bool, weighed);
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        CheckoutPanel panel;
        panel.start();
        // Both kinds of line start at 1: a product that is counted, and a loose one weighed at
        // 1.0.
        QVERIFY(run(cart->sale()->addItem(weighed ? loose(4, 55, 5, 1.0) : product(2, 100, 0), std::nullopt, 1, {})));
        settle();
        // A counted line holds its amount in quantity, while a weighed one holds it in unitValue.
        // Reading the wrong one of the two would miss a change.
        const auto held = [&] {
            const Cart &line = cart->sale()->cartItems().first();
            return weighed ? line.unitValue : double(line.quantity);
        };
        QCOMPARE(held(), 1.0);
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QCOMPARE(panel.typeQuantity(0, typed), taken);
        settle();
        if (taken) {
            // quantityFigure takes the unit off the typed text and NumberRules reads the figure
            // left, so "0.5 KG" has to put 0.5 on the line.
            QTRY_COMPARE(held(), NumberRules::value(panel.quantityFigure(0, typed), QStringLiteral("quantity")));
            return;
        }
        QVERIFY(!toasts.isEmpty());
        QVERIFY2(toasts.last().first().toString().contains(QLatin1String("Qty")), qPrintable(toasts.last().first().toString()));
        QCOMPARE(held(), 1.0);
        // Typing "0" is a refusal too and does not take the line out of the cart.
        QCOMPARE(cart->sale()->lineCount(), 1);
    }

    // The field says the rule's words while the quantity is typed, naming it; the line's own text is no refusal.
    void typedQuantitySaysTheRule()
    {
        cart->payment()->setShowItems(true);
        // Runs however the test ends. init() does not reset this switch, so an early return from a
        // failed check would otherwise leave the items open for the next test.
        const auto hide = qScopeGuard([&] { cart->payment()->setShowItems(false); });
        QVERIFY(run(cart->sale()->addItem(loose(4, 55, 5, 1.5), std::nullopt, 1, {})));
        settle();
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/checkout/qml/CartSummaryScreen.qml")), {430, 760});
        QVERIFY(view);
        QQuickItem *box = nullptr;
        // The assignment sits inside the condition because QTRY evaluates it again on each try:
        // box ends up as the item that was finally found and visible.
        QTRY_VERIFY((box = kiravo::test::findItem(view->contentItem(), "lineQty_0")) && box->isVisible());
        QCOMPARE(box->property("numberError").toString(), QString());
        for (const char *t : {"1e309 KG", "abc", "0x10", "-1"}) {
            // Setting the text property stands for typing; the error is expected at once, before
            // the quantity is submitted.
            box->setProperty("text", QString::fromLatin1(t));
            QVERIFY2(box->property("numberError").toString().contains(QLatin1String("Qty")), t);
        }
        box->setProperty("text", QStringLiteral("2.25 KG"));
        QCOMPARE(box->property("numberError").toString(), QString());
    }

    void editOpensTheOrdersSplit_data()
    {
        // The parts expected are those of an order of 1000 paid as 300 cash and 700 UPI. A second
        // line of 500 raises the bill to 1500, but it changes the dialog's parts only when it is
        // added on the open screen.
        QTest::addColumn<int>("addLine"); // 0: none, 1: before the screen opens, 2: on the open screen
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("upi");
        QTest::newRow("unchanged") << 0 << "300" << "700.0";
        QTest::newRow("a line added before") << 1 << "300" << "700.0";
        QTest::newRow("a line added on the screen") << 2 << "1500.00" << "0.00";
    }
    // An order paid cash and UPI, opened for edit: while the amount collected is as the screen found it, the
    // split dialog opens on the order's own cash and UPI parts; once it changed on the screen, on the whole
    // amount in cash.
    void editOpensTheOrdersSplit()
    {
        QFETCH(int, addLine);
        QFETCH(QString, cash);
        QFETCH(QString, upi);
        {
            // The order is created through a panel of its own, which is gone at the end of the
            // block, so the later screen is alone with the cart.
            CheckoutPanel panel;
            panel.start();
            QVERIFY(run(cart->sale()->addItem(product(2, 1000, 0), std::nullopt, 1, {})));
            settle();
            panel.selectPaymentMethod(QStringLiteral("CASH + UPI"));
            settle();
            cart->payment()->setPaymentSplit({});
            panel.tapOrderButton(3);
            QVERIFY(panel.splitOpen());
            panel.editSplitCash(QStringLiteral("300"));
            QVERIFY(panel.submitSplit());
            QTRY_COMPARE(requests("order/createOrder/new").size(), size_t(1));
            QTRY_VERIFY(cart->sale()->cartItems().isEmpty());
        }
        qint64 id = 0;
        const Json state = backend.state();
        // The backend may hold other orders, so the one just created is taken as the one with the
        // highest id.
        for (const Json &o : state["orders"])
            id = std::max(id, o["id"].get<qint64>());
        // The order is read back through the repository, so the edit starts from what the server
        // answers and not from the objects of the first sale.
        const BaseResponse fetched = run(OrderRepo().getOrderById(id));
        QVERIFY(fetched.ok());
        QCOMPARE(fetched.data["paymentSplit"].size(), size_t(2));
        run(cart->sale()->setOrderEditData(OrderModel::fromJson(fetched.data)));
        QVERIFY(cart->sale()->isEditMode());
        // Leaves edit mode even when a check fails halfway; otherwise the next test's sale would
        // still count as an edit of this order.
        const auto leave = qScopeGuard([this] { cart->sale()->exitEditMode(); });
        // The amount collected is passed in, so the totals are worked out with the order's own
        // amount kept as the screen is about to find it.
        run(cart->sale()->calculateGrandTotal(cart->payment()->amountCollected()));
        const auto addLineNow = [&] {
            QVERIFY(run(cart->sale()->addItem(product(3, 500, 0), std::nullopt, 1, {})));
            settle();
        };
        if (addLine == 1)
            addLineNow();
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/checkout/qml/CartSummaryScreen.qml")),
                                             {430, 900});
        QVERIFY(view);
        QTRY_VERIFY(kiravo::test::findItem(view->rootObject(), "orderButton_3"));
        if (addLine == 2) {
            addLineNow();
            // Waits until the open screen's amount has moved from 1000 to 1500, since that change
            // is what makes the dialog drop the order's parts.
            QTRY_COMPARE(cart->payment()->amountCollectedController(), QStringLiteral("1500.00"));
        }
        QVERIFY(kiravo::test::click(*view, "orderButton_3"));
        QTRY_VERIFY(kiravo::test::findItem(view->contentItem(), "splitCashField"));
        // In the last row the new amount stands wholly in the cash field, "1500.00", and UPI is
        // "0.00".
        QTRY_COMPARE(kiravo::test::findItem(view->contentItem(), "splitCashField")->property("text").toString(), cash);
        QCOMPARE(kiravo::test::findItem(view->contentItem(), "splitUpiField")->property("text").toString(), upi);
        view.reset();
    }

    // "No" to the discount question drops a percentage discount whole: no later total brings it back,
    // and the order goes without it. "Yes" keeps it. The question speaks the session's language.
    void discountQuestion()
    {
        CheckoutPanel panel;
        panel.start();
        QVERIFY(run(cart->sale()->addItem(product(2, 100, 0), std::nullopt, 2, {})));
        // The four calls set what the discount field keeps: the type, the rate, the typed text and
        // the amount. 10 % of 200 is 20.
        cart->sale()->setDiscountType(QStringLiteral("percentage"));
        cart->sale()->setDiscountValue(10);
        cart->sale()->setDiscountController(QStringLiteral("10"));
        cart->sale()->updateDiscount(20);
        settle();
        QCOMPARE(cart->sale()->discount(), 20.0);
        panel.tapOrderButton(0);
        QCOMPARE(panel.questionKind(), QStringLiteral("discount"));
        QCOMPARE(panel.question(), QStringLiteral("Sure want to apply ₹ 20.00 Discount for the customer?"));
        // "No" removes the discount and goes on to send the order, so the request comes without a
        // second tap.
        panel.answerQuestion(false);
        QTRY_COMPARE(requests("order/createOrder/new").size(), size_t(1));
        QCOMPARE(requests("order/createOrder/new")[0]["body"]["discount"].get<double>(), 0.0);
        QTRY_VERIFY(cart->sale()->cartItems().isEmpty());
        QVERIFY(run(cart->sale()->addItem(product(2, 100, 0), std::nullopt, 2, {})));
        // Rebuilds the lines, which runs the totals again. A rate of 10 % left behind by the "No"
        // would now bring back a discount of 20 on the new 200.
        run(cart->sale()->setCartItems());
        settle();
        QCOMPARE(cart->sale()->discount(), 0.0);
        QCOMPARE(cart->sale()->grandTotal(), 200.0);

        // This time an amount without a new rate, so that "yes" has a plain 15 to keep.
        cart->sale()->updateDiscount(15);
        settle();
        // The question in the language in force (Hindi here).
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        panel.tapOrderButton(3);
        // The language goes back before the check on purpose: the question was worded when the
        // button was tapped and must not change afterwards.
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        QCOMPARE(panel.question(), QStringLiteral("क्या आप ग्राहक को ₹ 15.00 की छूट देना चाहते हैं?"));
        panel.answerQuestion(true);
        // Two, because the order sent after "No" is still in the backend's list.
        QTRY_COMPARE(requests("order/createOrder/new").size(), size_t(2));
        QCOMPARE(requests("order/createOrder/new")[1]["body"]["discount"].get<double>(), 15.0);
    }

    // A customer whose advance exceeds the sale: CREATE on the screen bills it (a negative grand total
    // with a negative previous due), nothing collected; the order the server holds says so.
    void advanceCoversTheSale()
    {
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QVERIFY(run(cart->sale()->addItem(product(2, 30, 0, "PCS", "salted peanuts"), std::nullopt, 1, {})));
        cart->customerForm()->setName(QStringLiteral("Meera Iyer"));
        cart->customerForm()->setMobile(QStringLiteral("9123456790"));
        // A negative due is money the customer has paid in advance. The bill becomes 30 − 58.80 =
        // −28.80.
        cart->payment()->setDueAmount(-58.8);
        // The 0 says that nothing is collected. The field's text is set to match, as the order
        // road reads the typed text.
        run(cart->sale()->calculateGrandTotal(0));
        cart->payment()->setAmountCollectedController(QStringLiteral("0"));
        QCOMPARE(cart->sale()->grandTotal(), -28.8);
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/checkout/qml/CartSummaryScreen.qml")),
                                             {430, 900});
        QVERIFY(view);
        QTRY_VERIFY(kiravo::test::findItem(view->rootObject(), "orderButton_3"));
        QVERIFY(kiravo::test::click(*view, "orderButton_3"));
        QTRY_COMPARE_WITH_TIMEOUT(requests("order/createOrder/new").size(), size_t(1), 20000);
        QTRY_VERIFY(cart->sale()->cartItems().isEmpty());
        // Gathers the toasts shown during the sale, to make sure the negative total did not bring
        // up the message for an invalid amount.
        QStringList said;
        for (const QList<QVariant> &t : toasts)
            said << t.value(0).toString();
        QVERIFY2(!said.contains(LocalString::instance().text(QStringLiteral("amt_invalid"))), qPrintable(said.join(" | ")));
        const Json sent = requests("order/createOrder/new")[0]["body"];
        QCOMPARE(sent["previousDue"].get<double>(), -58.8);
        Json stored;
        const Json allOrders = backend.state();
        // The order is looked up by the customer's mobile, since the backend's state may hold
        // other orders. If none matches, stored stays null and the check below names what is
        // wrong.
        for (const Json &o : allOrders["orders"])
            if (text(o["customerPhone"]) == QStringLiteral("9123456790"))
                stored = o;
        QVERIFY2(stored.is_object(), "the order is on the server");
        QCOMPARE(stored["previousDue"].get<double>(), -58.8);
        // Read leniently, so the amount may be stored as a number or as text.
        QCOMPARE(json::lenient::toDouble(stored, "amountCollected"), 0.0);
        QCOMPARE(stored["grandTotal"].get<double>(), 30.0); // the sale's own total; the advance pays it
        view.reset();
        // init() does not set the due or the customer's fields itself, so they are put back here
        // for the tests that follow.
        cart->payment()->setDueAmount(0);
        cart->customerForm()->setName(QString());
        cart->customerForm()->setMobile(QString());
    }

    // A tap on "G. Total" builds the cart's lines again from its products.
    void grandTotalTapRebuildsTheLines()
    {
        QVERIFY(run(cart->sale()->addItem(product(2, 100, 0), std::nullopt, 1, {})));
        settle();
        QCOMPARE(cart->sale()->grandTotal(), 100.0);
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/checkout/qml/CartSummaryScreen.qml")),
                                             {430, 760});
        QVERIFY(view);
        // Attached after the screen is shown, so that signals from adding the line or opening the
        // screen are not taken for the tap's.
        QSignalSpy rebuilt(cart->sale(), &Sale::linesChanged);
        QVERIFY(kiravo::test::click(*view, "grandTotalTap"));
        QTRY_VERIFY(rebuilt.count() > 0);
        QCOMPARE(cart->sale()->cartItems().size(), 1);
        // Rebuilding must replace the lines, not add to them: the quantity stays 1 and the total
        // 100.
        QCOMPARE(cart->sale()->cartItems().first().quantity, 1);
        QTRY_COMPARE(cart->sale()->grandTotal(), 100.0);
    }

    // A suggested customer who has ordered before carries the "REPEAT" chip with the time of the last
    // order; one who has not, none. The address field's map button says it is not there yet.
    void repeatChipOnSuggestions()
    {
        cart->payment()->setShowCustomerSection(true);
        const auto hide = qScopeGuard([&] { cart->payment()->setShowCustomerSection(false); });
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/checkout/qml/CartSummaryScreen.qml")),
                                             {430, 760});
        QVERIFY(view);
        // The panel that the screen made for itself. Calls go to it by name, as from QML, and so
        // work on the same object the screen is bound to.
        QObject *model = qvariant_cast<QObject *>(view->rootObject()->property("model"));
        const Json found = json::parse(QByteArray(R"({"status":true,"message":"ok","data":[
            {"id":7,"name":"Ravi Kumar","mobile":"9812345602","dueAmount":0,"isRepeated":true,"lastOrderTimeAgo":"2 days ago"},
            {"id":8,"name":"Ravi Shankar","mobile":"9812345699","dueAmount":0,"isRepeated":false}]})"));
        // The answer is queued before the name is typed, because typing starts the search that
        // takes it.
        QVERIFY(backend.queueAnswer(QStringLiteral("customer/searchCustomer"), 200, found));
        QVERIFY(QMetaObject::invokeMethod(model, "editCustomerName", Q_ARG(QString, "Ravi")));
        QQuickItem *content = view->contentItem();
        // Waits for the second card, so that both are there before their chips are compared.
        QTRY_VERIFY(kiravo::test::findItem(content, "customerSuggestion_1")
                    && kiravo::test::findItem(content, "customerSuggestion_1")->isVisible());
        QQuickItem *chip = kiravo::test::findItem(content, "repeatChip_0");
        QVERIFY(chip && chip->isVisible());
        QCOMPARE(kiravo::test::findItem(content, "repeatChipText_0")->property("text").toString(),
                 QStringLiteral("⟳ REPEAT (2 days ago)"));
        // The second card has a chip item as well, only hidden. findItem must find it, so the
        // check is on its visibility.
        QVERIFY(!kiravo::test::findItem(content, "repeatChip_1")->isVisible());

        QVERIFY(QMetaObject::invokeMethod(model, "editCustomerName", Q_ARG(QString, "")));
        model->setProperty("showMoreCustomerDetails", true);
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QQuickItem *address = nullptr;
        QTRY_VERIFY((address = kiravo::test::findItem(content, "customerAddressField")) && address->isVisible());
        // The address field can lie below the visible part of the panel, where a click would miss
        // it or land on the action bar.
        QMetaObject::invokeMethod(address, "ensureVisible");
        QQuickItem *map = kiravo::test::findItem(content, "addressMapButton");
        QQuickItem *bar = kiravo::test::findItem(content, "actionBar");
        QVERIFY(map && bar);
        // Scrolled above the action bar.
        QTRY_VERIFY(map->mapToScene({0, map->height()}).y() < bar->mapToScene({0, 0}).y()
                    && map->mapToScene({0, 0}).y() > 0);
        // (clicked again until the scroll has come to rest under the pointer)
        QTRY_VERIFY((kiravo::test::click(*view, "addressMapButton"), !toasts.isEmpty()));
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Coming Soon....."));
    }

    void suggestionDueAsMoney_data()
    {
        QTest::addColumn<double>("due");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("colour");
        // Green for an advance, red for a due, dark grey for nothing owed. The sign decides the
        // colour and the text keeps it.
        QTest::newRow("an advance") << -80.0 << QStringLiteral("₹-80.00") << "#2e7d32";
        QTest::newRow("a due") << 45.5 << QStringLiteral("₹45.50") << "#d32f2f";
        QTest::newRow("nothing owed") << 0.0 << QStringLiteral("₹0.00") << "#333333";
    }
    // A customer card's due chip: the rupee sign and the signed due, as the panel's "Previous Due" row shows
    // the due once picked (an advance keeps its minus sign after the rupee sign).
    void suggestionDueAsMoney()
    {
        QFETCH(double, due);
        QFETCH(QString, shown);
        QFETCH(QString, colour);
        cart->payment()->setShowCustomerSection(true);
        const auto hide = qScopeGuard([&] { cart->payment()->setShowCustomerSection(false); });
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/checkout/qml/CartSummaryScreen.qml")),
                                             {430, 760});
        QVERIFY(view);
        QObject *model = qvariant_cast<QObject *>(view->rootObject()->property("model"));
        Json found = json::parse(QByteArray(R"({"status":true,"message":"ok","data":[
            {"id":7,"name":"Anita Rao","mobile":"9123456782","isRepeated":false}]})"));
        // The due is written into the answer here because it differs from row to row.
        found["data"][0]["dueAmount"] = due;
        QVERIFY(backend.queueAnswer(QStringLiteral("customer/searchCustomer"), 200, found));
        QVERIFY(QMetaObject::invokeMethod(model, "editCustomerName", Q_ARG(QString, "Anita")));
        QQuickItem *content = view->contentItem();
        QTRY_VERIFY(kiravo::test::findItem(content, "customerSuggestionDue_0")
                    && kiravo::test::findItem(content, "customerSuggestionDue_0")->isVisible());
        QCOMPARE(kiravo::test::findItem(content, "customerSuggestionDue_0")->property("text").toString(), shown);
        QCOMPARE(kiravo::test::findItem(content, "customerSuggestionDue_0")->property("color").value<QColor>(), QColor(colour));
        // The panel's own money text must match the chip's, so both places show a due in the same
        // form.
        QCOMPARE(qobject_cast<CheckoutPanel *>(model)->money(due), shown);
        QVERIFY(QMetaObject::invokeMethod(model, "editCustomerName", Q_ARG(QString, "")));
    }

    // The previous due is the named customer's: a picked customer's mobile or name typed over to someone
    // else's takes the due off the bill (and the amount collected follows); the picked customer named again
    // brings it back.
    void dueFollowsTheNamedCustomer_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("another mobile typed") << "mobile" << "9123456799";
        QTest::newRow("another name typed") << "name" << "Anita Sharma";
    }
    void dueFollowsTheNamedCustomer()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        CustomerController *customers = Registry::instance().tryFind<CustomerController>();
        // The customers controller may already be registered; if not, the contacts book supplies
        // its own. The test needs it to see when the suggestions have arrived.
        if (!customers)
            customers = ContactsBook::instance().customers();
        QVERIFY(customers);
        CheckoutPanel panel;
        // Clearing the name and settling afterwards takes the picked customer's due out of the
        // shared cart, also after a failed check.
        const auto clear = qScopeGuard([&] { panel.editCustomerName(QString()); settle(); });
        QVERIFY(run(cart->sale()->addItem(product(2, 100, 0), std::nullopt, 1, {})));
        settle();
        const Json found = json::parse(QByteArray(R"({"status":true,"message":"ok","data":[
            {"id":7,"name":"Anita Rao","mobile":"9123456782","dueAmount":250,"isRepeated":false}]})"));
        QVERIFY(backend.queueAnswer(QStringLiteral("customer/searchCustomer"), 200, found));
        panel.editCustomerName(QStringLiteral("Anita"));
        QTRY_COMPARE(int(customers->suggestions().size()), 1);
        panel.pickSuggestion(0);
        settle();
        QCOMPARE(cart->payment()->dueAmount(), 250.0);
        // The due is added to the sale: 100 + 250 = 350.
        QCOMPARE(cart->sale()->grandTotal(), 350.0);
        // The same steps are run for either field, and settled each time, so that the totals
        // checked next already reflect the typing.
        const auto type = [&](const QString &text) {
            if (field == QLatin1String("mobile"))
                panel.editCustomerMobile(text);
            else
                panel.editCustomerName(text);
            settle();
        };
        type(typed);
        QCOMPARE(cart->payment()->dueAmount(), 0.0);
        QCOMPARE(cart->sale()->grandTotal(), 100.0);
        // The amount collected comes down with the total. If it stayed at 350, the order would
        // record money for a due that is not this customer's.
        QCOMPARE(cart->payment()->amountCollected(), 100.0);
        // Typing the picked customer's own mobile or name again is enough; no new pick from the
        // list is needed.
        type(field == QLatin1String("mobile") ? QStringLiteral("9123456782") : QStringLiteral("Anita Rao"));
        QCOMPARE(cart->payment()->dueAmount(), 250.0);
        QCOMPARE(cart->sale()->grandTotal(), 350.0);
    }

    // A weighed line's quantity box holds its whole measure in the app's own fonts: "0.75 KG" shows from its
    // "0." (the box cut it to "75 KG").
    void weighedQuantityShowsWhole_data()
    {
        QTest::addColumn<double>("weight");
        QTest::addColumn<QString>("shown");
        QTest::newRow("under a kilogram") << 0.75 << QStringLiteral("0.75 KG");
        QTest::newRow("two digits and two decimals") << 12.25 << QStringLiteral("12.25 KG");
    }
    void weighedQuantityShowsWhole()
    {
        QFETCH(double, weight);
        QFETCH(QString, shown);
        // The width of the text depends on the font, so the app's own fonts are loaded before the
        // screen is built and measured.
        Theme::loadFonts();
        cart->payment()->setShowItems(true);
        const auto hide = qScopeGuard([&] { cart->payment()->setShowItems(false); });
        Product rice = loose(4, 55, 5, weight);
        rice.name = QStringLiteral("Basmati Rice");
        QVERIFY(run(cart->sale()->addItem(rice, std::nullopt, 1, {})));
        settle();
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/checkout/qml/CartSummaryScreen.qml")),
                                             {430, 760});
        QVERIFY(view);
        QQuickItem *box = nullptr;
        QTRY_VERIFY((box = kiravo::test::findItem(view->contentItem(), "lineQty_0")) && box->isVisible());
        QCOMPARE(box->property("text").toString(), shown);
        // The width left for the text once both paddings are taken off. The box's bare width would
        // hide a cut under the padding.
        const auto room = [box] {
            return box->width() - box->property("leftPadding").toDouble() - box->property("rightPadding").toDouble();
        };
        // Tried repeatedly because the box may get its final width after it first shows. On
        // failure the message gives both widths in pixels.
        QTRY_VERIFY2(box->property("contentWidth").toDouble() <= room(),
                     qPrintable(QStringLiteral("text %1 px in %2 px").arg(box->property("contentWidth").toDouble()).arg(room())));
    }

    void serialDetailsFromTheStore()
    {
        SerialNumbersCompanion c;
        c.serverId = -41;
        c.serialNumber = QStringLiteral("SN-41");
        c.productId = 2;
        // Stored under the store that signIn() selects.
        c.storeId = QString::fromLatin1(demo::kStoreId);
        c.imei = QStringLiteral("356938035643809");
        const QDateTime made(QDate(2026, 1, 5), QTime(0, 0)), warrantyEnd(QDate(2027, 12, 31), QTime(0, 0));
        c.manufacturingDate = made;
        c.warrantyEndDate = warrantyEnd;
        // Written straight into the local database, so the panel can answer without a request to
        // the server.
        SerialNumberDao(DatabaseService::database()).insertSerialNumber(c);
        CheckoutPanel panel;
        // One serial that is stored and one that is not. The answer keeps both in the order asked,
        // and the unknown one says so instead of being dropped.
        const QVariantList shown = panel.serialDetails({QStringLiteral("SN-41"), QStringLiteral("SN-42")});
        QCOMPARE(shown.size(), 2);
        const QStringList lines = shown[0].toMap().value("lines").toStringList();
        // The details come in this order. The status was not set above, so AVAILABLE is what a new
        // record shows.
        QCOMPARE(lines, (QStringList{QStringLiteral("IMEI: 356938035643809"), "Mfg: " + checkout::formatDate(made),
                                     "Warranty end: " + checkout::formatDate(warrantyEnd), "Status: AVAILABLE"}));
        QCOMPARE(shown[1].toMap().value("lines").toStringList(), QStringList{"No local record"});
    }

    // With loyalty on, typing while the mobile is incomplete resets only a discount loyalty applied;
    // a full mobile looks the schemes up with the item total.
    void loyalty()
    {
        invoice->setEnableLoyaltyDiscount(true);
        CheckoutPanel panel;
        panel.start();
        QVERIFY(run(cart->sale()->addItem(product(2, 150, 0), std::nullopt, 2, {})));
        // A discount given by hand. With the mobile still at two digits, typing must not take it
        // for one that loyalty applied.
        cart->sale()->updateDiscount(25);
        settle();
        panel.editCustomerMobile(QStringLiteral("98"));
        panel.editCustomerName(QStringLiteral("Ravi"));
        settle();
        QCOMPARE(cart->sale()->discount(), 25.0);

        // Taken off, so that the 30 found later can only come from the scheme.
        cart->sale()->updateDiscount(0);
        settle();
        // Ten digits complete the mobile and start the lookup.
        panel.editCustomerMobile(QStringLiteral("9876500001"));
        QTRY_VERIFY(cart->payment()->isLoyaltyDiscountApplied());
        const Json lookup = requests("loyaltyDiscount/getDiscount").back();
        // The item total goes along as grandTotal: 2 × 150 = 300. The scheme's 10 % of it is 30,
        // below its limit of 100. text() reads the value whether it was recorded as a string or a
        // number.
        QCOMPARE(text(lookup["query"]["grandTotal"]).toDouble(), 300.0);
        QCOMPARE(cart->sale()->discount(), 30.0);
        QCOMPARE(panel.loyaltyAppliedText(), QStringLiteral("Welcome back Applied - ₹30.00 Off"));
        QCOMPARE(panel.nextTimeText(), QStringLiteral("Welcome back - 10.0%  Off upto ₹100.00"));
        // One digit short again. The discount goes this time, because it was loyalty's own, and
        // the next-time text goes with it.
        panel.editCustomerMobile(QStringLiteral("987650000"));
        QTRY_VERIFY(!cart->payment()->isLoyaltyDiscountApplied());
        QCOMPARE(cart->sale()->discount(), 0.0);
        QVERIFY(panel.nextTimeText().isEmpty());
    }

    // The charge dialog lists the store's enabled definitions, prefilled from the sale; deselecting takes
    // the charge off at once; adding skips charges already on the sale.
    void chargeDialog()
    {
        CheckoutPanel panel;
        panel.start();
        QVERIFY(run(cart->sale()->addItem(product(2, 250, 0), std::nullopt, 1, {})));
        settle();
        // The blanks and small letters are deliberate: the dialog must still recognise this as the
        // store's packing charge and show it as already selected.
        cart->sale()->addExtraCharge(QStringLiteral("  packing charge "), false, QStringLiteral("fixed"), 20, 20, 0);
        panel.openChargeDialog();
        QTRY_COMPARE(panel.chargeCards().size(), 2);
        QTRY_COMPARE(panel.selectedChargeCount(), 1);
        const QVariantMap packing = panel.chargeCards()[0].toMap();
        const QVariantMap service = panel.chargeCards()[1].toMap();
        QVERIFY(packing["inCart"].toBool() && packing["selected"].toBool());
        // A percentage charge shows what it would come to on this sale: 5 % of 250 = 12.50.
        QCOMPARE(service["estimated"].toString(), QStringLiteral("Estimated: ₹12.50"));
        QVERIFY(!panel.addSelectedCharges() || panel.selectedChargeCount() == 1);
        panel.toggleChargeSelection(service["id"].toString());
        QCOMPARE(panel.selectedChargeCount(), 2);
        // Both cards are selected now, but packing is on the sale already, so just the service
        // charge is added and the sale holds two.
        QVERIFY(panel.addSelectedCharges());
        QCOMPARE(cart->sale()->extraCharges().size(), 2);
        QCOMPARE(cart->sale()->extraCharges()[1].amount, 12.5);
        // A second toggle deselects, and the charge leaves the sale without waiting for the add
        // button.
        panel.toggleChargeSelection(packing["id"].toString());
        QCOMPARE(cart->sale()->extraCharges().size(), 1);
        settle();
        QCOMPARE(panel.appliedCharges().size(), 1);
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        // A percentage charge's amount follows from the sale, so typing one is answered with a
        // message.
        panel.editChargeAmount(QStringLiteral("Service Charge"), QStringLiteral("99"));
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Percent Type Charges Can not be Edited"));
    }

    // A fixed charge's typed amount is a figure of 0 or more: "1e2", "0x10" or "-5" is kept as its refusal, naming the
    // charge; the charge keeps its amount and the order button says the refusal, sending nothing; a figure mends it.
    void chargeAmountIsAFigure()
    {
        CheckoutPanel panel;
        panel.start();
        QVERIFY(run(cart->sale()->addItem(product(2, 250, 0), std::nullopt, 1, {})));
        cart->sale()->addExtraCharge(QStringLiteral("Packing"), false, QStringLiteral("fixed"), 20, 20, 0);
        settle();
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        for (const char *typed : {"1e2", "0x10", "-5", "Infinity", "१२"}) {
            panel.editChargeAmount(QStringLiteral("Packing"), QString::fromUtf8(typed));
            // The sale keeps its last good amount while the refused text stands in the field.
            QCOMPARE(cart->sale()->extraCharges()[0].amount, 20.0);
            QVERIFY2(panel.chargesError().startsWith(QLatin1String("Packing")), qPrintable(panel.chargesError()));
            // The order button repeats the refusal in a toast, so a cashier who overlooked the
            // field still learns which charge is wrong.
            panel.tapOrderButton(3);
            QVERIFY2(toasts.last().first().toString().startsWith(QLatin1String("Packing")), typed);
        }
        // One wait after the loop is enough, since an order sent by any of the five taps would
        // have arrived by then.
        QTest::qWait(200);
        QCOMPARE(requests("order/createOrder/new").size(), size_t(0));
        // A good figure clears the refusal and reaches the sale at once.
        panel.editChargeAmount(QStringLiteral("Packing"), QStringLiteral("35.5"));
        QCOMPARE(panel.chargesError(), QString());
        QCOMPARE(cart->sale()->extraCharges()[0].amount, 35.5);
        // A charge removed takes its refusal with it.
        panel.editChargeAmount(QStringLiteral("Packing"), QStringLiteral("abc"));
        panel.removeCharge(QStringLiteral("Packing"));
        QCOMPARE(panel.chargesError(), QString());
    }

    // The panel hears the sale itself: a charge added or removed on the sale (not through the engine)
    // shows in the applied charges and lights or dims the charges action.
    void followsTheSalesCharges()
    {
        CheckoutPanel panel;
        panel.start();
        // The charge is added through the current sale, not through the panel, so the panel can
        // know of it just from the sale's own signals.
        Sale *sale = Sale::current();
        QVERIFY(sale);
        // Looks up the charges action by its key, so the test does not depend on its place in the
        // row. Without such an action the answer is false.
        const auto chargesLit = [&panel] {
            for (const QVariant &a : panel.quickActions())
                if (a.toMap()["key"] == QStringLiteral("charges"))
                    return a.toMap()["highlighted"].toBool();
            return false;
        };
        QSignalSpy charges(&panel, &CheckoutPanel::chargesChanged), actions(&panel, &CheckoutPanel::quickActionsChanged);
        sale->addExtraCharge(QStringLiteral("Packing"), false, QStringLiteral("fixed"), 20, 20, 0);
        QVERIFY(!charges.isEmpty() && !actions.isEmpty());
        QCOMPARE(panel.appliedCharges().size(), 1);
        QVERIFY(chargesLit());
        // Emptied so that the signal seen next belongs to the removal.
        charges.clear();
        sale->removeExtraChargeByName(QStringLiteral("Packing"));
        QVERIFY(!charges.isEmpty());
        QVERIFY(panel.appliedCharges().isEmpty());
        QVERIFY(!chargesLit());
    }

    // The line list rebuilds only what changed: a line's new quantity its own row, a new line one row
    // inserted, a removed line its row removed, an opened detail box that row; the rows always equal a
    // list built afresh from the cart.
    void lineListRebuildsChangedLines()
    {
        CheckoutPanel panel;
        panel.start();
        // Five different products with prices from 10 to 50, one each, so that the row numbers
        // below are the product ids less one.
        for (int id = 1; id <= 5; ++id)
            QVERIFY(run(cart->sale()->addItem(product(id, 10 * id, 0), std::nullopt, 1, {})));
        KeyedRecordModel *lines = panel.lineModel();
        QCOMPARE(lines->rowCount(), 5);
        QSignalSpy changed(lines, &QAbstractItemModel::dataChanged), inserted(lines, &QAbstractItemModel::rowsInserted),
            removed(lines, &QAbstractItemModel::rowsRemoved), reset(lines, &QAbstractItemModel::modelReset);
        // Turns a spy's signals into row numbers. A changed row comes as a valid index in the
        // first argument; for an insertion or removal that argument is the list's invalid parent,
        // and the row is in the second.
        const auto rows = [](const QSignalSpy &spy) {
            QList<int> out;
            // dataChanged(index, index, roles); rowsInserted/rowsRemoved(parent, first, last)
            for (const auto &args : spy) {
                const QModelIndex at = args[0].value<QModelIndex>();
                out << (at.isValid() ? at.row() : args[1].toInt());
            }
            return out;
        };
        // A panel made now builds its list from the cart as it stands. A row that the kept list
        // failed to update would make the two differ.
        const auto sameAsFresh = [&] {
            CheckoutPanel fresh;
            return fresh.lines() == panel.lines();
        };
        // rowsBuilt() counts on through the model's life, so the differences tell how many rows a
        // step built.
        qint64 built = lines->rowsBuilt();
        // The same product again raises the line it already has: row 2 goes to quantity 2 and no
        // row is added.
        QVERIFY(run(cart->sale()->addItem(product(3, 30, 0), std::nullopt, 1, {})));
        QCOMPARE(lines->rowsBuilt() - built, 1);
        QCOMPARE(rows(changed), QList<int>{2});
        QCOMPARE(panel.lines()[2].toMap()["quantityText"].toString(), QStringLiteral("2"));
        QVERIFY(sameAsFresh());
        changed.clear();
        built = lines->rowsBuilt();
        QVERIFY(run(cart->sale()->addItem(product(6, 60, 0), std::nullopt, 1, {})));
        QCOMPARE(lines->rowsBuilt() - built, 1);
        QCOMPARE(rows(inserted), QList<int>{5});
        QVERIFY(changed.isEmpty());
        QVERIFY(sameAsFresh());
        built = lines->rowsBuilt();
        // The second line has a quantity of 1, so minus takes it out altogether. The six rows
        // become five, with none built again.
        panel.minus(1);
        QTRY_COMPARE(lines->rowCount(), 5);
        QCOMPARE(rows(removed), QList<int>{1});
        QCOMPARE(lines->rowsBuilt(), built);
        QVERIFY(sameAsFresh());
        panel.toggleDetails(0);
        // The spy was cleared after the first step, so this also shows that neither the insertion
        // nor the removal touched another row.
        QCOMPARE(rows(changed), QList<int>{0});
        QVERIFY(panel.lines()[0].toMap()["expanded"].toBool());
        // A reset would make the view build its delegates afresh, losing the focus and the text
        // being typed in a row.
        QVERIFY(reset.isEmpty());
        settle();
        QCOMPARE(cart->sale()->cartItems().size(), 5);
    }

    // A line's add-on picker works on copies; what it picks replaces the line's add-ons only when taken.
    void lineAddOns()
    {
        CheckoutPanel panel;
        panel.start();
        Product p = product(2, 100, 0);
        p.addons = QList<AddOn>{addOn(3, 10, 0)};
        QVERIFY(run(cart->sale()->addItem(p, std::nullopt, 1, {})));
        QVERIFY(panel.lines().first().toMap()["canAddAddons"].toBool());
        // The picker is called as from QML, with the add-on as a map and not as an AddOn.
        const QVariantMap offered = json::toVariant(addOn(3, 10, 0).toJson()).toMap();
        // First the picker is closed without taking, which must leave the line bare, then with
        // taking, which puts the one add-on on it.
        for (bool take : {false, true}) {
            QObject *picker = panel.addOnPickerFor(0, false);
            QVERIFY(picker);
            bool toggled = false;
            QVERIFY(QMetaObject::invokeMethod(picker, "toggle", Q_RETURN_ARG(bool, toggled), Q_ARG(QVariantMap, offered)));
            QVERIFY(toggled);
            panel.closeAddOnPicker(take);
            // The shared selection is emptied on closing either way, so the next picker does not
            // start with this one's choice.
            QVERIFY(AddOnSelection::find()->addOns().isEmpty());
            QTest::qWait(50);
            QCOMPARE(cart->sale()->cartItems().first().lineAddons().size(), take ? 1 : 0);
        }
        settle();
        // 100 for the product and 10 for the add-on that was taken.
        QCOMPARE(cart->sale()->itemTotal(), 110.0);
        // There is no sixth line, so no picker is given.
        QVERIFY(!panel.addOnPickerFor(5, true));
    }

    // The panel's rows change in place: a quick action tapped (its mark moves) keeps every action's chip, and
    // a charge's new amount keeps its row with the field being typed in.
    void panelRowsChangeInPlace()
    {
        cart->payment()->setShowItems(false);
        QVERIFY(run(cart->sale()->addItem(product(2, 90, 0, "PCS", "Filter Coffee"), std::nullopt, 1, {})));
        settle();
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/checkout/qml/CartSummaryScreen.qml")),
                                             {430, 760});
        QVERIFY(view);
        QQuickItem *content = view->contentItem();
        QTRY_VERIFY(kiravo::test::findItem(content, "quick_items") && kiravo::test::findItem(content, "quick_discount"));
        // A QPointer turns null when its item is destroyed. Comparing it with the item found after
        // the tap tells a recoloured chip from a newly built one.
        const QPointer<QQuickItem> items = kiravo::test::findItem(content, "quick_items");
        const QPointer<QQuickItem> discount = kiravo::test::findItem(content, "quick_discount");
        QCOMPARE(items->property("color").value<QColor>().name(), QStringLiteral("#ffffff"));
        QVERIFY(kiravo::test::click(*view, "quick_items"));
        QTRY_VERIFY(cart->payment()->showItems());
        // The light blue marks an action as on. The null test keeps a destroyed chip from crashing
        // the comparison.
        QTRY_COMPARE(items ? items->property("color").value<QColor>().name() : QString(), QStringLiteral("#e3f2fd"));
        QVERIFY2(kiravo::test::findItem(content, "quick_items") == items.data(), "the chip was built again");
        QVERIFY2(discount && kiravo::test::findItem(content, "quick_discount") == discount.data(),
                 "another chip was built again");
        run(cart->sale()->clearCart());
        cart->payment()->setShowItems(false);
    }

    // A counted line below its MRP shows the MRP struck through beside its price; an add-on shows its price
    // in the price category chosen on the billing screen.
    void lineShowsMrpAndCategoryPrices()
    {
        auto *inventory = Registry::instance().tryFind<InventoryController>();
        // The selected menu belongs to the shared inventory controller, and init() leaves it
        // alone.
        const auto back = qScopeGuard([&] { inventory->listing().setSelectedMenu(0); });
        inventory->listing().setSelectedMenu(2);
        cart->payment()->setShowItems(true);
        Product p = product(2, 90, 0, "PCS", "Filter Coffee");
        p.mrp = 100;
        AddOn extra = addOn(3, 10, 0);
        // The key is the menu's number: with menu 2 selected the add-on costs 15, otherwise its
        // base price of 10.
        extra.additionalPriceCategory = json::parse(QByteArray(R"({"2":15})"));
        CartAddOptions o;
        o.selectedProductAddons = QList<AddOn>{extra};
        QVERIFY(run(cart->sale()->addItem(p, std::nullopt, 1, o)));
        settle();
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/checkout/qml/CartSummaryScreen.qml")),
                                             {430, 760});
        QVERIFY(view);
        QObject *model = qvariant_cast<QObject *>(view->rootObject()->property("model"));
        QVERIFY(QMetaObject::invokeMethod(model, "toggleDetails", Q_ARG(int, 0)));
        QQuickItem *content = view->contentItem();
        QQuickItem *struck = nullptr;
        QTRY_VERIFY((struck = kiravo::test::findItem(content, "lineDetailStruck_0")) && struck->isVisible());
        QCOMPARE(struck->property("text").toString(), QStringLiteral("100.00"));
        QVERIFY(struck->property("font").value<QFont>().strikeOut());
        QCOMPARE(kiravo::test::findItem(content, "lineDetailValue_0")->property("text").toString(), QStringLiteral("90.00"));
        QVERIFY(panelLineText(model, "addonText").contains(QStringLiteral("(₹15.00) × 1")));
        // At its MRP nothing is struck.
        run(cart->sale()->clearCart());
        p.mrp = 90;
        QVERIFY(run(cart->sale()->addItem(p, std::nullopt, 1, {})));
        settle();
        // The new line starts with its details closed, although the one before it was open, so it
        // has to be toggled again.
        QVERIFY(QMetaObject::invokeMethod(model, "toggleDetails", Q_ARG(int, 0)));
        QTRY_VERIFY(kiravo::test::findItem(content, "lineDetailValue_0")
                    && kiravo::test::findItem(content, "lineDetailValue_0")->isVisible());
        QVERIFY(!kiravo::test::findItem(content, "lineDetailStruck_0")->isVisible());
    }

    // In Hindi: a weighed batch line's detail box (its price per unit) and batch box, and loyalty's applied and
    // next-time discounts.
    void lineAndLoyaltyTextsInHindi()
    {
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        invoice->setEnableLoyaltyDiscount(true);
        cart->payment()->setShowItems(true);
        // Puts the language back even when a check fails, since later tests compare English texts.
        const auto back = qScopeGuard([&] {
            LocalString::instance().setLocale(QStringLiteral("en_US"));
            invoice->setEnableLoyaltyDiscount(false);
        });
        CartAddOptions o;
        o.batchId = 7;
        o.batchNumber = QStringLiteral("LOT-A24");
        // The batch is made up for the test and not stored as stock, so the stock check is
        // switched off for this line.
        o.checkStock = false;
        QVERIFY(run(cart->sale()->addItem(loose(4, 250, 5, 0.5), std::nullopt, 1, o)));
        settle();
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/checkout/qml/CartSummaryScreen.qml")),
                                             {430, 900});
        QVERIFY(view);
        QObject *model = qvariant_cast<QObject *>(view->rootObject()->property("model"));
        QVERIFY(QMetaObject::invokeMethod(model, "toggleDetails", Q_ARG(int, 0)));
        QQuickItem *content = view->contentItem();
        // Finds an item but gives null while it is hidden, so QTRY_VERIFY waits until it really
        // shows.
        auto shown = [&](const char *name) {
            QQuickItem *i = kiravo::test::findItem(content, QString::fromLatin1(name));
            return i && i->isVisible() ? i : nullptr;
        };
        QTRY_VERIFY(shown("lineDetailLabel_0"));
        QCOMPARE(shown("lineDetailLabel_0")->property("text").toString(), QStringLiteral("कीमत"));
        const QString price = shown("lineDetailValue_0")->property("text").toString();
        QVERIFY2(price.endsWith(QStringLiteral(" प्रति KG")), qPrintable(price));
        QTRY_VERIFY(shown("batchSerialTitle"));
        QCOMPARE(shown("batchSerialTitle")->property("text").toString(), QStringLiteral("बैच और सीरियल"));
        QVERIFY(QMetaObject::invokeMethod(model, "editCustomerName", Q_ARG(QString, "Ravi")));
        QVERIFY(QMetaObject::invokeMethod(model, "editCustomerMobile", Q_ARG(QString, "9876500001")));
        // A longer limit, because the text comes after the lookup that typing the mobile starts.
        QTRY_VERIFY_WITH_TIMEOUT(shown("loyaltyNextTimeTitle"), 15000);
        QCOMPARE(shown("loyaltyNextTimeTitle")->property("text").toString(), QStringLiteral("अगली बार की छूट -"));
        // The scheme's name is the store's own; the words around it are Hindi (written once the scheme is read).
        const auto next = [&] {
            QQuickItem *t = shown("loyaltyNextTimeText");
            return t ? t->property("text").toString() : QString();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(next().startsWith(QStringLiteral("Welcome back - 10.0%  छूट, अधिकतम ₹100.00")), qPrintable(next()), 15000);
        QTRY_VERIFY(shown("loyaltyAppliedText"));
        const QString applied = shown("loyaltyAppliedText")->property("text").toString();
        // The amount is matched by its form, two decimals after the rupee sign, and not by its
        // value.
        static const QRegularExpression appliedForm(QStringLiteral("^Welcome back लागू - ₹\\d+\\.\\d\\d छूट$"));
        QVERIFY2(appliedForm.match(applied).hasMatch(), qPrintable(applied));
        view.reset();
        cart->customerForm()->setName(QString());
        cart->customerForm()->setMobile(QString());
    }

    // The order-status choices of the checkout read in the window's language, as the status card above them
    // does ("पूरा हुआ", not "COMPLETED").
    void statusChoicesInTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QString>("completed");
        QTest::newRow("English") << "en_US" << "PENDING" << "COMPLETED";
        QTest::newRow("Hindi") << "hi_IN" << "पेंडिंग" << "पूरा हुआ";
        QTest::newRow("Bengali") << "bn_IN" << "পেন্ডিং" << "সম্পূর্ণ";
    }
    void statusChoicesInTheLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, pending);
        QFETCH(QString, completed);
        LocalString::instance().setLocale(locale);
        const auto back = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        CheckoutPanel panel;
        // From the status code, which stays the same in each language, to the words shown for it.
        QMap<QString, QString> shown;
        for (const QVariant &o : panel.statusOptions())
            shown[o.toMap().value(QStringLiteral("label")).toString()] = o.toMap().value(QStringLiteral("text")).toString();
        // A map drops repeated keys, so six entries also mean six different codes.
        QCOMPARE(shown.size(), 6);
        QCOMPARE(shown.value(QStringLiteral("PENDING")), pending);
        QCOMPARE(shown.value(QStringLiteral("COMPLETED")), completed);
        // In another language no status may show its own code with blanks for the underscores,
        // which is what an untranslated one would look like.
        if (locale != QLatin1String("en_US"))
            for (auto it = shown.cbegin(); it != shown.cend(); ++it)
                QVERIFY2(it.value() != QString(it.key()).replace(QLatin1Char('_'), QLatin1Char(' ')), qPrintable(it.key()));
    }

    // Every payment chip shows whole in the panel's strip, in each language and at the counter's narrow width:
    // Bengali's names ran the last chip off the strip's end.
    void paymentChipsFitTheirStrip_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("Hindi") << "hi_IN";
        QTest::newRow("Bengali") << "bn_IN";
    }
    void paymentChipsFitTheirStrip()
    {
        QFETCH(QString, locale);
        LocalString::instance().setLocale(locale);
        const auto back = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/checkout/qml/CartSummaryScreen.qml")),
                                             {420, 900});
        QVERIFY(view);
        QQuickItem *content = view->contentItem();
        // The methods are read from the controller, so a method added later is measured as well.
        const QStringList methods = cart->payment()->property("paymentMethods").toStringList();
        QVERIFY(methods.size() >= 5);
        QQuickItem *last = nullptr;
        // The last chip is waited for, with a width above 0: before the layout has run, positions
        // would say nothing.
        QTRY_VERIFY((last = kiravo::test::findItem(content, QStringLiteral("payment_") + methods.last())) && last->width() > 0);
        QQuickItem *strip = last->parentItem()->parentItem(); // the chip's row, in the strip's content
        // Climbs until it meets the scrolling strip, so the test does not depend on how many items
        // lie between it and the chips.
        while (strip && !strip->inherits("QQuickFlickable"))
            strip = strip->parentItem();
        QVERIFY(strip);
        for (const QString &method : methods) {
            QQuickItem *chip = kiravo::test::findItem(content, QStringLiteral("payment_") + method);
            QVERIFY(chip);
            // The chip's rectangle in the strip's own coordinates, where 0 to the strip's width is
            // what can be seen. Half a pixel is allowed for rounding.
            const QRectF at = chip->mapRectToItem(strip, QRectF(0, 0, chip->width(), chip->height()));
            QVERIFY2(at.left() >= 0 && at.right() <= strip->width() + 0.5,
                     qPrintable(QStringLiteral("%1 at %2 to %3 of %4").arg(method).arg(at.left()).arg(at.right()).arg(strip->width())));
            // The label is the child that has a text property; the first child stands in until one
            // is found.
            QQuickItem *label = chip->childItems().isEmpty() ? nullptr : chip->childItems().constFirst();
            for (QQuickItem *c : chip->childItems())
                if (c->property("text").isValid())
                    label = c;
            QVERIFY(label);
            // A chip inside the strip could still have a text wider than itself, so that is asked
            // separately.
            QVERIFY2(label->width() <= chip->width(), qPrintable(method));
        }
    }

    void rules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // The row shows what rounding did to the bill: 601.12 billed as 601 took 0.12 off (the cart keeps
        // +0.12, the unrounded total less the rounded one); 99.50 billed as 100 added 0.50.
        QTest::newRow("rounded down") << "roundOff" << "0.12" << "-₹0.12";
        // The cart's figure has the opposite sign to the row's: −0.50 kept means that 0.50 was
        // added to the bill.
        QTest::newRow("rounded up") << "roundOff" << "-0.50" << "+₹0.50";
        QTest::newRow("round off none") << "roundOff" << "0" << "+₹0.00";
        QTest::newRow("unit none") << "unit" << "" << "1";
        QTest::newRow("unit whole") << "unit" << "3.0" << "3";
        QTest::newRow("unit half") << "unit" << "2.50" << "2.5";
        // A unit value shows at most two places and no zeros at the end, so 0.004 becomes "0".
        QTest::newRow("unit cut") << "unit" << "1.234" << "1.23";
        QTest::newRow("unit tiny") << "unit" << "0.004" << "0";
        // A part of a kilogram moves by one gram, 0.001, while a whole kilogram moves by a whole:
        // 1 goes down to 0. Grams move by 1.
        QTest::newRow("kg up") << "kg+" << "0.5" << "0.501";
        QTest::newRow("kg down") << "kg-" << "0.5" << "0.499";
        QTest::newRow("kg whole down") << "kg-" << "1" << "0";
        QTest::newRow("gram up") << "gm+" << "250" << "251";
        // The first letter of a word is raised and the rest lowered; the double blank between the
        // words is kept.
        QTest::newRow("words") << "words" << "masala  CHAI" << "Masala  Chai";
        QTest::newRow("date") << "date" << "2026-01-09" << "9/1/2026";
        // The bar parts the two customer fields, both empty here. With 50 collected of 100 the
        // name is required, because a due must have a customer to stand against.
        QTest::newRow("name short") << "name" << "|" << "Amount collected is less than grand total , Customer name is required ";
        QTest::newRow("name paid") << "namePaid" << "|" << "";
        // A full payment makes the mobile optional, but one that was typed must still have its ten
        // digits.
        QTest::newRow("mobile 9 digits") << "mobilePaid" << "|987654321" << "Invalid mobile number";
        QTest::newRow("mobile empty paid") << "mobilePaid" << "|" << "";
        QTest::newRow("mobile short") << "mobile" << "|" << "Amount collected is less than grand total, Customer Mobile is required";
    }
    void rules()
    {
        QFETCH(QString, rule);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QString got;
        const QStringList parts = input.split('|');
        // The rule's name picks the function. A "Paid" ending passes 100 collected of 100, and the
        // plain name 50 of 100.
        if (rule == "roundOff")
            got = checkout::roundOffText(input.toDouble());
        else if (rule == "unit")
            got = checkout::formatUnitValue(input.isEmpty() ? std::nullopt : std::optional<double>(input.toDouble()));
        else if (rule.startsWith("kg") || rule.startsWith("gm"))
            got = QString::number(checkout::looseNext(rule.startsWith("kg") ? "KG" : "gm", input.toDouble(), rule.endsWith('-')));
        else if (rule == "words")
            got = checkout::capitaliseWords(input);
        else if (rule == "date")
            got = checkout::formatDate(QDateTime(QDate::fromString(input, Qt::ISODate), QTime(10, 0)));
        else if (rule.startsWith("name"))
            got = CustomerForm::nameError(parts[0], parts.value(1), rule == "namePaid" ? 100 : 50, 100);
        else
            got = CustomerForm::mobileError(parts[0], parts.value(1), rule == "mobilePaid" ? 100 : 50, 100);
        QCOMPARE(got, expected);
    }

    // QML binds the customer fields to the registered form (the engine's): a write reads back and notifies
    // once; a customer cleared with the sale empties the form.
    void customerFormIsTheEnginesCustomer_data()
    {
        QTest::addColumn<QByteArray>("formName");
        for (const char *name : {"name", "mobile", "gstNumber", "addressLine1", "birthday"})
            QTest::newRow(name) << QByteArray(name);
    }
    void customerFormIsTheEnginesCustomer()
    {
        QFETCH(QByteArray, formName);
        CustomerForm *form = cart->customerForm();
        // The object QML finds under this name must be the cart's own form; a second one would
        // take the typing without the sale knowing.
        QCOMPARE(Registry::instance().get(QStringLiteral("CustomerForm")), form);
        // The field is found by name in the meta-object, the way a QML binding does it. A renamed
        // property fails here.
        const QMetaProperty field = form->metaObject()->property(form->metaObject()->indexOfProperty(formName));
        QVERIFY(field.hasNotifySignal());
        QSignalSpy spy(form, field.notifySignal());
        // The same two texts go into whichever field the row names, so the setters take them as
        // they are; checking is left to the rules at order time.
        QVERIFY(form->setProperty(formName, QStringLiteral("9876500001")));
        QCOMPARE(form->property(formName).toString(), QStringLiteral("9876500001"));
        QVERIFY(form->setProperty(formName, QStringLiteral("27ABCDE1234F1Z5")));
        QCOMPARE(spy.count(), 2);
        cart->sale()->clearCustomerData();
        QVERIFY(form->property(formName).toString().isEmpty());
        QVERIFY(form->isBlank());
        // Clearing notifies once more, making three signals in all, so bound fields on the screen
        // empty themselves.
        QCOMPARE(spy.count(), 3);
    }

    // The summary's round-off row shows what rounding added (99.50 billed as 100.00: +₹0.50), so the rows
    // above it and it add up to the grand total.
    void roundOffRow()
    {
        CheckoutPanel panel;
        panel.start();
        // 99.50 rounds up to 100, so the row must read +₹0.50.
        QVERIFY(run(cart->sale()->addItem(product(2, 99.5, 0), std::nullopt, 1, {})));
        panel.setRoundOff(true);
        settle();
        QCOMPARE(cart->sale()->grandTotal(), 100.0);
        QString shown;
        for (const QVariant &r : panel.summaryRows())
            if (r.toMap()["label"] == QStringLiteral("Round off"))
                shown = r.toMap()["value"].toString();
        QCOMPARE(shown, QStringLiteral("+₹0.50"));
        // init() does not switch rounding off, so it is done here.
        panel.setRoundOff(false);
        settle();
    }

    // Round off ticked straight after a bill discount (before its totals have run): the amount collected is the
    // discounted total rounded, not the total before the discount; an amount the cashier typed stays typed.
    void roundOffJustAfterADiscountCollectsTheTotal()
    {
        CheckoutPanel panel;
        panel.start();
        QVERIFY(run(cart->sale()->addItem(product(2, 120.3, 0), std::nullopt, 2, {})));
        settle();
        // 2 × 120.30, collected in full by itself.
        QCOMPARE(cart->payment()->amountCollected(), 240.6);
        cart->sale()->setDiscountType(QStringLiteral("amount"));
        cart->sale()->updateDiscount(20);
        // No settle() since the discount, so the totals still stand at 240.60. Rounding on must
        // work from 240.60 − 20 = 220.60 and give 221, not 241.
        panel.setRoundOff(true);
        // Nothing else recomputes the totals after it, as at the counter.
        QTRY_COMPARE(cart->sale()->grandTotal(), 221.0);
        // Longer than settle() waits, so a late run of the totals would have put another amount
        // back by now.
        QTest::qWait(300);
        QCOMPARE(cart->payment()->amountCollected(), 221.0);
        // From here on the amount is the cashier's. The total goes back to 220.60, but the 150
        // must not follow it.
        panel.editAmountCollected(QStringLiteral("150"));
        panel.setRoundOff(false);
        QTRY_COMPARE(cart->sale()->grandTotal(), 220.6);
        QTest::qWait(300);
        QCOMPARE(cart->sale()->grandTotal(), 220.6);
        QCOMPARE(cart->payment()->amountCollected(), 150.0);
        cart->sale()->updateDiscount(0);
        settle();
    }

    // The summary's pre-tax item total follows each change of the lines and the price category that prices
    // their add-ons, however often the screen reads it.
    void preTaxRowFollowsLinesAndMenu()
    {
        auto *inventory = Registry::instance().tryFind<InventoryController>();
        const auto back = qScopeGuard([&] {
            inventory->listing().setSelectedMenu(0);
            run(cart->sale()->clearCart());
        });
        CheckoutPanel panel;
        panel.start();
        // The pre-tax item total is the first of the summary's rows.
        const auto preTax = [&] { return panel.summaryRows().first().toMap()["value"].toString(); };
        Product p = product(2, 90, 0);
        AddOn extra = addOn(3, 10, 0);
        extra.additionalPriceCategory = json::parse(QByteArray(R"({"2":15})"));
        CartAddOptions o;
        o.selectedProductAddons = QList<AddOn>{extra};
        QVERIFY(run(cart->sale()->addItem(p, std::nullopt, 1, o)));
        settle();
        QCOMPARE(preTax(), QStringLiteral("₹100.00"));
        // Read a second time on purpose: asking again must not change the figure.
        QCOMPARE(preTax(), QStringLiteral("₹100.00"));
        QVERIFY(run(cart->sale()->addItem(p, std::nullopt, 1, o)));
        settle();
        QCOMPARE(preTax(), QStringLiteral("₹200.00"));
        inventory->listing().setSelectedMenu(2);
        // Read right after the menu change, with no settle(): two lots of 90 + 15 make 210. The
        // second read, after settling, must agree.
        QCOMPARE(preTax(), QStringLiteral("₹210.00"));
        settle();
        QCOMPARE(preTax(), QStringLiteral("₹210.00"));
        run(cart->sale()->clearCart());
        settle();
        QCOMPARE(preTax(), QStringLiteral("₹0.00"));
    }

    // The screen: sections in the layout's order; the customer focus loop ends when the field never
    // shows; Tab goes name → mobile → amount collected.
    // The kitchen ticket's remark field is made only for a ticket: none in an order's panel; switched to a
    // ticket it shows, and what is typed there is the ticket's remark.
    void kotRemarkOnlyForATicket()
    {
        cart->payment()->setShowItems(true);
        QVERIFY(run(cart->sale()->addItem(product(2, 120, 5, "PCS", "masala chai"), std::nullopt, 2, {})));
        settle();
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/checkout/qml/CartSummaryScreen.qml")),
                                             {430, 760});
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QTRY_VERIFY(kiravo::test::findItem(root, "orderButton_0"));
        QTRY_VERIFY(kiravo::test::findItem(root, "section_summary"));
        QVERIFY(!kiravo::test::findItem(root, "kotRemarkField"));
        // The switch is made on the sale and not by a tap, so the open screen has to follow the
        // cart's mode.
        cart->sale()->setIsOrderMode(false);
        QTRY_VERIFY(kiravo::test::findItem(root, "kotRemarkField") && kiravo::test::findItem(root, "kotRemarkField")->isVisible());
        QMetaObject::invokeMethod(kiravo::test::findItem(root, "kotRemarkField"), "focusField");
        QTRY_VERIFY(view->activeFocusItem() && view->activeFocusItem()->isVisible());
        // Real key presses, so the text takes the field's own way to the controller instead of
        // being set as a property.
        for (char c : QByteArray("no onion"))
            QTest::keyClick(view.get(), c);
        QTRY_COMPARE(cart->table()->kotRemarkController(), QStringLiteral("no onion"));
        cart->sale()->setIsOrderMode(true);
        QTRY_VERIFY(!kiravo::test::findItem(root, "kotRemarkField"));
        // Emptied so that a later ticket does not start with this remark.
        cart->table()->setKotRemarkController(QString());
    }

    // The customer's section is made when it is first opened, then kept: shut and opened again it is the same
    // section, with what was typed in it.
    void customerSectionMadeWhenOpened()
    {
        cart->payment()->setShowCustomerSection(false);
        settle();
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/checkout/qml/CartSummaryScreen.qml")),
                                             {430, 760});
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QTRY_VERIFY(kiravo::test::findItem(root, "orderButton_0"));
        QTRY_VERIFY(kiravo::test::findItem(root, "section_summary"));
        // The section's frame is there from the start; what is missing until it opens are the
        // fields inside.
        QVERIFY(kiravo::test::findItem(root, "section_customer"));
        for (const char *field : {"customerNameField", "customerMobileField", "customerGstField"})
            QVERIFY2(!kiravo::test::findItem(root, field), field);

        QMetaObject::invokeMethod(qvariant_cast<QObject *>(root->property("model")), "tapQuickAction",
                                  Q_ARG(QString, "customers"));
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = kiravo::test::findItem(root, "customerNameField")) && name->isVisible());
        // The focus lies on an item inside the field, so the field is looked for among its
        // ancestors.
        QTRY_VERIFY(view->activeFocusItem() && name->isAncestorOf(view->activeFocusItem()));
        for (char c : QByteArray("Asha"))
            QTest::keyClick(view.get(), c);
        QTRY_COMPARE(cart->customerForm()->name(), QStringLiteral("Asha"));

        cart->payment()->setShowCustomerSection(false);
        QTRY_VERIFY(!name->isVisible());
        // The hidden field must be the same object as before. A new one might show the same name,
        // but it would have lost its cursor and state.
        QCOMPARE(kiravo::test::findItem(root, "customerNameField"), name);
        cart->payment()->setShowCustomerSection(true);
        QTRY_VERIFY(name->isVisible());
        QCOMPARE(kiravo::test::findItem(root, "customerNameField"), name);
        QCOMPARE(name->property("text").toString(), QStringLiteral("Asha"));
        cart->payment()->setShowCustomerSection(false);
    }

    void screen()
    {
        cart->payment()->setShowItems(true);
        QVERIFY(run(cart->sale()->addItem(product(2, 120, 5, "PCS", "masala chai"), std::nullopt, 2, {})));
        cart->sale()->addExtraCharge(QStringLiteral("Packing Charge"), false, QStringLiteral("fixed"), 20, 20, 0);
        settle();
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/checkout/qml/CartSummaryScreen.qml")),
                                             {430, 760});
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        // The visible sections in the column's order, named by what follows "section_", whose
        // eight characters mid(8) cuts off. Hidden sections are left out, so the list can be
        // compared with a layout directly.
        auto order = [&] {
            QStringList names;
            QQuickItem *column = kiravo::test::findItem(root, "sectionColumn");
            for (QQuickItem *child : column->childItems())
                if (child->objectName().startsWith("section_") && child->isVisible())
                    names << child->objectName().mid(8);
            return names;
        };
        QTRY_COMPARE(order(), kDefaultLayout);
        kiravo::test::renderToPng(view.get(), "checkout-order");
        settings->setLayoutOrder({"summary", "items", "remark"});
        QTRY_COMPARE(order(), (QStringList{"summary", "items", "remark"}));

        // "Customers" while the layout has no customer section: the loop gives up.
        QMetaObject::invokeMethod(qvariant_cast<QObject *>(root->property("model")), "tapQuickAction",
                                  Q_ARG(QString, "customers"));
        // The loop that waits for the name field starts with the tap. As this layout has no such
        // field, it has to stop by itself at its limit of attempts.
        QVERIFY(root->property("focusLoopRunning").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!root->property("focusLoopRunning").toBool(), 5000);
        QCOMPARE(root->property("focusAttempts").toInt(), root->property("focusAttemptLimit").toInt());

        // With the section there, the name takes the focus and Tab walks the fields.
        settings->setLayoutOrder(kDefaultLayout);
        // Closed first, so that the tap has to open the section and wait for its field.
        cart->payment()->setShowCustomerSection(false);
        QMetaObject::invokeMethod(qvariant_cast<QObject *>(root->property("model")), "tapQuickAction",
                                  Q_ARG(QString, "customers"));
        // Walks up from the focused item, because the focus sits on an inner item of the field and
        // not on the field itself.
        auto focusedIn = [&](const char *name) {
            QQuickItem *field = kiravo::test::findItem(root, name);
            for (QQuickItem *f = view->activeFocusItem(); f; f = f->parentItem())
                if (f == field)
                    return true;
            return false;
        };
        QTRY_VERIFY(focusedIn("customerNameField"));
        // Stopping below the limit shows that the loop ended by finding the field and not by
        // giving up.
        QVERIFY(root->property("focusAttempts").toInt() < root->property("focusAttemptLimit").toInt());
        for (char c : QByteArray("Asha"))
            QTest::keyClick(view.get(), c);
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QTRY_VERIFY(focusedIn("customerMobileField"));
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QTRY_VERIFY(focusedIn("amountCollectedField"));
        QCOMPARE(cart->customerForm()->name(), QStringLiteral("Asha"));
        kiravo::test::renderToPng(view.get(), "checkout-customer");

        // The dialogs, for a look.
        QObject *model = qvariant_cast<QObject *>(root->property("model"));
        QMetaObject::invokeMethod(model, "tapQuickAction", Q_ARG(QString, "charges"));
        // Gives the dialog time to finish opening, so the picture does not catch it halfway.
        QTest::qWait(600);
        kiravo::test::renderToPng(view.get(), "checkout-charges-dialog");
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTest::qWait(200);
        QVERIFY(QMetaObject::invokeMethod(model, "selectPaymentMethod", Q_ARG(QString, "CASH + UPI")));
        settle();
        QVERIFY(QMetaObject::invokeMethod(model, "tapOrderButton", Q_ARG(int, 3)));
        QTRY_VERIFY(model->property("splitOpen").toBool());
        // More cash than was collected, so the picture shows the dialog with its refusal.
        QVERIFY(QMetaObject::invokeMethod(model, "editSplitCash", Q_ARG(QString, "5000")));
        QTest::qWait(300);
        kiravo::test::renderToPng(view.get(), "checkout-split-refused");
        QVERIFY(QMetaObject::invokeMethod(model, "closeSplit"));
        // Back to cash before Enter is pressed; with the split method chosen, the order would stop
        // to ask for its parts.
        QVERIFY(QMetaObject::invokeMethod(model, "selectPaymentMethod", Q_ARG(QString, "CASH")));
        settle();
        QMetaObject::invokeMethod(kiravo::test::findItem(root, "amountCollectedField"), "focusField");
        QTRY_VERIFY(focusedIn("amountCollectedField"));

        // Enter in the amount collected bills the sale.
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_COMPARE(requests("order/createOrder/new").size(), size_t(1));
        QTRY_VERIFY(cart->sale()->cartItems().isEmpty());

        // KOT mode for a table.
        cart->sale()->setIsOrderMode(false);
        QTRY_COMPARE(order(), (QStringList{"items", "summary"}));
        QVERIFY(kiravo::test::findItem(root, "kotRemarkField")->isVisible());
        kiravo::test::renderToPng(view.get(), "checkout-kot");
        cart->sale()->setIsOrderMode(true);
        cart->payment()->setShowCustomerSection(false);
    }
};

// The screens need a full application with windows and fonts, unlike tests that just call
// functions.
KIRAVO_TEST_MAIN(QApplication, CheckoutTest)
#include "tst_checkout.moc"
