// Seeded sequences of a shop's day driven through the counter's services against the stand-in, every figure
// checked after each action against the money model (MoneyModel.h): the checkout's figures, the order the
// server keeps, the customers' dues, the stock on the till and on the server, the printed bill read back from
// its bytes, and at the end the Z-report (as the app holds it and as it prints) and the Dashboard's cards. Each
// sequence has one table's day among its actions: tickets to two tables, their merge, the group's bill, and its
// settlement at the board with a write-off.
//
// The suite runs the fixed rows (each sequence found once stays as a row) and a few seeds; the long run is
// scripts/money-sequences (KIRAVO_MONEY_SEQUENCES=<n> runs n seeds and prints the figures). A failing
// sequence prints its seed and its actions.

#include "../printing/LoopbackPrinter.h"
#include "Await.h"
#include "MoneyHarness.h"
#include "MoneyModel.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "billing/BillingControllers.h"
#include "billingscreen/CartDialogs.h"
#include "billingscreen/LooseItemDialogs.h"
#include "catalog/CatalogUnits.h"
#include "cart/CartController.h"
#include "cart/OrderSubmission.h"
#include "cart/Sale.h"
#include "cart/SaleHolding.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"
#include "cart/TableSale.h"
#include "catalog/LocalProductRepository.h"
#include "catalog/LocalRepositories.h"
#include "catalog/Product.h"
#include "checkout/CheckoutPanel.h"
#include "checkout/CustomerForm.h"
#include "contacts/CustomerController.h"
#include "core/Clock.h"
#include "core/Modules.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "expenses/ExpenseRepository.h"
#include "purchases/PurchaseModels.h"
#include "purchases/PurchaseRepo.h"
#include "inventory/InventoryController.h"
#include "invoices/InvoiceController.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"
#include "orders/OrderController.h"
#include "orders/OrderModel.h"
#include "orders/OrderRepo.h"
#include "orders/OrderScreens.h"
#include "orders/OrderViewModels.h"
#include "printing/PaperSizePrintController.h"
#include "printing/PrinterController.h"
#include "printing/PrinterManagerController.h"
#include "reports/SalesController.h"
#include "tables/TableBoard.h"
#include "tables/TableService.h"
#include "tables/TableWrites.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <random>

using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;
using namespace moneyharness; // num, str and at; mm, the money model

namespace {
template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task)); }
void run(QCoro::Task<> task) { kiravo::test::await(std::move(task)); }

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

// The catalogue the sequences sell from: counted products without tax in their price, some with variants
// that hold their own stock.
struct CatalogueEntry
{
    qint64 productId;
    std::optional<qint64> variantId;
};
const CatalogueEntry kCatalogue[] = {{2, {}},   {5, {}},   {7, {}},    {8, {}},    {13, {}},   {14, {}},
                                     {16, {}},  {17, {}},  {3, 301},   {3, 302},   {10, 1001}, {10, 1002}};

struct Customer
{
    QString name, phone;
};

// The product sold by weight (per KG) on the weight dialog.
constexpr qint64 kWeighed = 8;
// The add-ons a line may carry: not counted in stock (Extra Cheese, Extra Sauce).
const qint64 kAddOns[] = {1, 3};
} // namespace

class MoneySequencesTest : public QObject
{
    Q_OBJECT

    TestBackend backend;
    QTemporaryDir dir;
    std::shared_ptr<SessionManager> session{new SessionManager};
    CartController *cart = nullptr;
    CustomerController *customers = nullptr;
    OrderController *orders = nullptr;
    SalesController *sales = nullptr;
    PrinterController *printer = nullptr;
    PrinterManagerController *manager = nullptr;
    LoopbackPrinter billPrinter, reportPrinter;
    std::unique_ptr<CheckoutPanel> counter;

    // One sequence's state.
    mm::Shop shop;
    QMap<qint64, Product> products; // by product id, as the server lists them
    QMap<qint64, AddOn> addOns;     // by add-on id, as the server lists them
    QList<Customer> known;          // the customers the sequence has met (the stand-in's and its own)
    moneyharness::Findings found;   // what was done and what differed from the model
    QStringList &actions = found.actions;
    QStringList &differences = found.differences;
    QStringList &knownSeen = found.knownSeen;
    Json zBefore, cardBefore;
    std::optional<double> saleBefore, countBefore; // the Dashboard's figures of the sequence's day at its start
    QMap<QString, double> supplierDueBefore;
    QMap<QString, double> tillBehind; // bought since the till's last catalogue pull, by stock key
    std::vector<mm::Charge> dineInCharges; // the store's charges a dine-in bill takes by itself
    int newCustomers = 0;
    bool holdNext = false; // the next sale is held and restored before its customer comes
    quint32 seedNow = 0;
    // A new customer's mobile number: the seed's and the customer's, ten digits.
    QString phoneOf(int n) const { return QStringLiteral("9%1%2").arg(seedNow % 100000, 5, 10, QLatin1Char('0')).arg(n, 4, 10, QLatin1Char('0')); }

    Json requests(const QString &path) { return backend.requests(path); }
    Json get(const QString &path)
    {
        const HttpResponse r = run(BaseService().getData(path, true));
        return r.body()["data"];
    }
    // The sequence's day (the day it started on): every read of the day's figures asks this day.
    QDate day;
    QString dayText() const { return day.toString(QStringLiteral("yyyy-MM-dd")); }
    // The slowest average of an action of the sequences so far (how long the next one may take).
    qint64 slowestActionMs = 0;

    mm::Item itemOf(const CatalogueEntry &e) const
    {
        const Product &p = products[e.productId];
        mm::Item i;
        i.productId = e.productId;
        i.variantId = e.variantId;
        i.name = p.name.value_or(QString()).toStdString();
        i.price = p.price.value_or(0);
        if (e.variantId && p.variants)
            for (const Variants &v : *p.variants)
                if (v.id == *e.variantId)
                    i.price = v.price.value_or(0);
        i.taxRate = p.taxRate.value_or(0);
        i.discountable = p.canOverallDiscountApply.value_or(true);
        i.managed = p.wantToManageStock.value_or(false);
        i.ownStock = e.variantId && !p.isProductWiseStockValue();
        return i;
    }
    // The card's options for a line: its add-ons, each at its quantity per unit of the line.
    CartAddOptions addOptions(const mm::LineIn &l) const
    {
        CartAddOptions o;
        if (l.addOns.empty())
            return o;
        QList<AddOn> list;
        for (size_t i = 0; i < l.addOns.size(); ++i)
            list << addOns.value(l.addOnIds[i]).copyWithQuantity(l.addOns[i].quantity);
        if (l.item.variantId)
            o.selectedVariantAddons = list;
        else
            o.selectedProductAddons = list;
        return o;
    }
    std::optional<Variants> variantOf(const CatalogueEntry &e) const
    {
        const Product &p = products[e.productId];
        if (e.variantId && p.variants)
            for (const Variants &v : *p.variants)
                if (v.id == *e.variantId)
                    return v;
        return std::nullopt;
    }

    // The till's stock figure of an item (the server's: moneyharness::stockIn, on one reading of its records).
    double tillStock(const mm::Item &i)
    {
        return run(catalog::localProductRepository().getStockFromDb(
                       i.productId, i.ownStock ? i.variantId : std::nullopt))
            .value_or(-1);
    }
    // The stand-in's records the checks read: the bills, the customers and their dues, the suppliers' dues and
    // the catalogue's products (the rest of the catalogue is left out: reading it made half a sequence's time).
    Json records()
    {
        static const QList<qint64> ids = [] {
            QList<qint64> l;
            for (const CatalogueEntry &e : kCatalogue)
                if (!l.contains(e.productId))
                    l << e.productId;
            return l;
        }();
        return backend.state({QStringLiteral("orders"), QStringLiteral("customers"), QStringLiteral("customerDues"),
                              QStringLiteral("supplierDues"), QStringLiteral("products")},
                             ids);
    }
    double serverDue(const QString &phone) { return moneyharness::dueIn(records(), phone); }

    // Every change so far taken in: the bill's figures calculated, then nothing the counter put off still
    // waiting (the totals' pause, the customer search's pause) and no request unanswered: none the till has
    // sent (one may be on its way in the network thread yet) and none the stand-in holds.
    void settle()
    {
        run(cart->sale()->calculateGrandTotal());
        quiet();
    }
    bool counterIsQuiet()
    {
        // The stand-in is asked first: its answer comes through an event loop of its own, in which a reply to the
        // till may land and set a change going, which the till's own checks below then see.
        if (backend.traffic().open != 0)
            return false;
        for (const Timer *t : cart->sale()->findChildren<Timer *>())
            if (t->isSingleShot() && t->isActive())
                return false;
        if (counter)
            for (const QTimer *t : counter->findChildren<QTimer *>())
                if (t->isSingleShot() && t->isActive())
                    return false;
        return BaseService::requestsOnTheWay() == 0;
    }
    void quiet()
    {
        // Quiet twice running, with the events between: a reply that came in has been taken in, and what it set
        // off is seen.
        int quietFor = 0;
        if (!QTest::qWaitFor([&] { return (quietFor = counterIsQuiet() ? quietFor + 1 : 0) >= 2; }, 10000))
            found.note(QStringLiteral("the counter did not settle"));
    }

    // ---- the actions -------------------------------------------------------------------------------

    // A bill made at the counter as a cashier makes it: cards tapped, a line's discount in the line dialog, the
    // bill discount in its dialog, round off, a method chip, a customer typed or picked, CREATE with print.
    bool sell(std::mt19937 &rng)
    {
        auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
        mm::BillIn in;
        const int lineCount = 1 + pick(3);
        QStringList said;
        for (int l = 0; l < lineCount; ++l) {
            const CatalogueEntry &e = kCatalogue[pick(int(std::size(kCatalogue)))];
            bool again = false;
            for (const mm::LineIn &x : in.lines)
                again = again || (x.item.productId == e.productId && x.item.variantId == e.variantId);
            if (again)
                continue;
            mm::LineIn line;
            line.item = itemOf(e);
            line.quantity = 1 + pick(3);
            if (pick(6) == 0 && !addOns.isEmpty()) {
                const AddOn &a = addOns[kAddOns[pick(int(std::size(kAddOns)))]];
                if (a.id) {
                    line.addOns.push_back({a.price.value_or(0), a.taxRate.value_or(0), 1 + pick(2)});
                    line.addOnIds.push_back(*a.id);
                }
            }
            if (pick(4) == 0) {
                line.percentage = pick(2) == 0;
                line.discount = line.percentage ? 5.0 * (1 + pick(4)) : double(1 + pick(int(std::max(1.0, line.item.price / 4))));
            }
            in.lines.push_back(line);
            said << QStringLiteral("%1×%2%3%4").arg(line.quantity).arg(QString::fromStdString(line.item.name))
                        .arg(line.discount > 0 ? QStringLiteral(" less %1%2").arg(line.discount).arg(line.percentage ? "%" : "")
                                                : QString())
                        .arg(line.addOns.empty() ? QString()
                                                 : QStringLiteral(" with %1 add-on %2").arg(line.addOns[0].quantity).arg(line.addOnIds[0]));
        }
        // A weighed line (the banana is sold by the KG) after the counted ones, on the weight dialog.
        if (!in.lines.empty() && pick(5) == 0
            && std::none_of(in.lines.cbegin(), in.lines.cend(), [](const mm::LineIn &x) { return x.item.productId == kWeighed; })) {
            mm::LineIn line;
            line.item = itemOf({kWeighed, {}});
            line.weight = 0.25 * (1 + pick(8));
            in.lines.push_back(line);
            said << QStringLiteral("%1 KG %2 weighed").arg(line.weight).arg(QString::fromStdString(line.item.name));
        }
        if (pick(4) == 0) {
            in.billPercentage = pick(2) == 0;
            in.billDiscount = in.billPercentage ? 2.5 * (1 + pick(4)) : double(5 * (1 + pick(4)));
            said << QStringLiteral("bill less %1%2").arg(in.billDiscount).arg(in.billPercentage ? "%" : "");
        }
        in.roundOff = pick(2) == 0;
        if (in.roundOff)
            said << QStringLiteral("round off");
        const char *methods[] = {"CASH", "CASH", "UPI", "CARD", "CREDIT", "CASH + UPI"};
        in.method = methods[pick(int(std::size(methods)))];
        // The customer: none, a new one, or one met before (who may owe or hold an advance).
        const int who = pick(3);
        Customer customer;
        if (who == 1 || (in.method == "CREDIT" && who == 0)) {
            ++newCustomers;
            customer = {QStringLiteral("Model Customer %1").arg(newCustomers), phoneOf(newCustomers)};
        } else if (who == 2 && !known.isEmpty()) {
            customer = known[pick(int(known.size()))];
        } else if (in.method == "CREDIT") {
            if (known.isEmpty()) {
                ++newCustomers;
                customer = {QStringLiteral("Model Customer %1").arg(newCustomers), phoneOf(newCustomers)};
            } else {
                customer = known.first();
            }
        }
        const bool picked = !customer.phone.isEmpty() && who == 2;
        in.customerPhone = customer.phone.toStdString();
        in.customerName = customer.name.toStdString();
        in.previousDue = picked ? shop.dueOf(in.customerPhone) : 0;
        // A part payment, typed, for a customer.
        const mm::BillOut preview = mm::bill(in);
        if (!customer.phone.isEmpty() && in.method != "CREDIT" && in.method != "CASH + UPI" && preview.payable > 10 && pick(4) == 0)
            in.typed = double(int(preview.payable / 2));
        if (in.method == "CASH + UPI" && preview.payable <= 0)
            in.method = "CASH"; // an advance covers the bill: nothing to split
        if (in.method == "CASH + UPI")
            in.split = {{"CASH", double(int(preview.payable / 3))}, {"UPI", mm::paise(preview.payable - int(preview.payable / 3))}};
        said << QString::fromStdString(in.method)
             << (customer.phone.isEmpty() ? QStringLiteral("walk-in")
                                          : (picked ? QStringLiteral("known ") : QStringLiteral("new ")) + customer.phone);
        if (in.typed)
            said << QStringLiteral("collected %1").arg(*in.typed);
        holdNext = pick(5) == 0;
        if (holdNext)
            said << QStringLiteral("held and restored");
        actions << QStringLiteral("sale: ") + said.join(QStringLiteral(", "));
        if (ring(in, customer, picked, true))
            return true;
        // What a refused sale left on the counter is cleared, as the cashier starts the next one afresh.
        if (cart->submission()->invoiceOpen())
            cart->submission()->closeInvoice();
        run(cart->sale()->clearCart());
        return false;
    }

    // The bill rung up at the counter. `tapChip`: the method's chip is tapped even when it is lit already.
    // `editing`: the bill being edited (the cart holds it, its lines already in), `was` what it was.
    // `linesIn`: the cart holds the bill's lines already (a table's tickets loaded into it).
    bool ring(const mm::BillIn &in, const Customer &customer, bool picked, bool tapChip,
              std::optional<qint64> editing = std::nullopt, const mm::BillIn &was = {}, bool linesIn = false)
    {
        // The counter: the checkout panel stays on screen from one sale to the next, as it does at a till.
        if (!counter) {
            counter = std::make_unique<CheckoutPanel>();
            counter->start();
        }
        CheckoutPanel &panel = *counter;
        if (!editing) {
            for (const mm::LineIn &l : linesIn ? std::vector<mm::LineIn>{} : in.lines) {
                const CatalogueEntry e{l.item.productId, l.item.variantId};
                if (l.weight > 0) {
                    WeightDialogModel weigh;
                    const Product &p = products[e.productId];
                    weigh.setup(p, std::nullopt, p, CatalogUnits::fallbackUnits());
                    weigh.addWeight(l.weight * 1000);
                    if (!run(weigh.update(false))) {
                        found.note(QStringLiteral("the weight dialog refused %1 KG").arg(l.weight));
                        return false;
                    }
                    settle();
                    continue;
                }
                if (!run(cart->sale()->addItem(products[e.productId], variantOf(e), l.quantity, addOptions(l)))) {
                    found.note(QStringLiteral("the card was refused: %1").arg(QString::fromStdString(l.item.name)));
                    return false;
                }
            }
            settle();
            for (int i = 0; i < int(in.lines.size()); ++i) {
                const mm::LineIn &l = in.lines[size_t(i)];
                if (l.discount <= 0)
                    continue;
                // The line dialog of the line showing that item.
                int at = -1;
                const auto lines = cart->sale()->cartItems();
                for (int k = 0; k < lines.size(); ++k)
                    if (lines[k].product.id == l.item.productId
                        && (!l.item.variantId || (lines[k].variant && lines[k].variant->id == *l.item.variantId)))
                        at = k;
                LineEditModel dialog;
                if (at < 0 || !dialog.open(at)) {
                    found.note(QStringLiteral("no line to edit for %1").arg(QString::fromStdString(l.item.name)));
                    return false;
                }
                dialog.setType(l.percentage ? QStringLiteral("percentage") : QStringLiteral("amount"));
                dialog.typeDiscount(QString::number(l.discount));
                if (!run(dialog.apply())) {
                    found.note(QStringLiteral("the line dialog refused its discount"));
                    return false;
                }
                settle();
            }
            if (in.billDiscount > 0) {
                BillDiscountModel dialog;
                dialog.start();
                dialog.setType(in.billPercentage ? QStringLiteral("percentage") : QStringLiteral("amount"));
                dialog.type(QString::number(in.billDiscount));
                dialog.submit();
                settle();
            }
            if (in.roundOff)
                panel.setRoundOff(true);
            settle();
            if (holdNext) {
                // Held and brought back before the customer comes: the held cart comes back as it went.
                holdNext = false;
                run(cart->holding()->holdCurrentCart(QStringLiteral("Counter %1").arg(actions.size())));
                if (!cart->sale()->cartItems().isEmpty() || cart->holding()->heldCarts().isEmpty()) {
                    found.note(QStringLiteral("the cart was not held"));
                    return false;
                }
                run(cart->holding()->restoreHeldCartById(cart->holding()->heldCarts().last().id));
                settle();
                if (in.roundOff && !cart->sale()->isRoundOffEnabled()) {
                    // Noted, and turned on again as the cashier who sees it would.
                    found.note(QStringLiteral("held cart's round off lost"));
                    panel.setRoundOff(true);
                    settle();
                }
            }
            if (!customer.phone.isEmpty()) {
                if (picked) {
                    panel.editCustomerMobile(customer.phone);
                    int index = -1;
                    QTest::qWaitFor([&] {
                        const auto &list = customers->suggestions();
                        for (size_t k = 0; k < list.size(); ++k)
                            if (list[k].mobile.value_or(QString()) == customer.phone)
                                index = int(k);
                        return index >= 0;
                    }, 10000);
                    if (index < 0) {
                        found.note(QStringLiteral("no suggestion for %1").arg(customer.phone));
                        return false;
                    }
                    panel.pickSuggestion(index);
                } else {
                    panel.editCustomerName(customer.name);
                    panel.editCustomerMobile(customer.phone);
                }
                settle();
            }
        }
        // The method's chip (a cashier who finds it lit may leave it).
        if (tapChip || cart->payment()->paymentMethod() != QString::fromStdString(in.method)) {
            panel.selectPaymentMethod(QString::fromStdString(in.method));
            settle();
        }
        if (in.typed) {
            panel.editAmountCollected(QString::number(*in.typed, 'f', in.roundOff ? 0 : 2));
            quiet(); // the typed amount is kept: no recalculation without it from here
        }

        // The stand-in's count of bills is read before the checkout's figures: its read runs an event loop, in
        // which a change still coming (a charge applied after its await) would land between the figures read
        // and CREATE (seed 8721 read a table's bill without its dine-in charge, and CREATE sent it with it).
        const size_t made = requests(editing ? "order/editOrder" : "order/createOrder/new").size();
        quiet();
        // The checkout's figures before CREATE.
        const mm::BillOut want = mm::bill(in);
        found.differ(QStringLiteral("screen grand total"), cart->sale()->grandTotal(), want.payable);
        found.differ(QStringLiteral("screen tax"), cart->sale()->tax(), want.tax);
        found.differ(QStringLiteral("screen bill discount"), cart->sale()->discount(), want.discount);
        found.differ(QStringLiteral("screen round off"), cart->sale()->roundOffAmount(), want.roundOff);
        // The received field follows the total whether or not the bill is marked paid.
        mm::BillIn shown = in;
        shown.paid = true;
        found.differ(QStringLiteral("screen amount collected"), cart->payment()->amountCollected(), mm::bill(shown).collected);

        const int jobs = int(billPrinter.jobs.size());
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        panel.tapOrderButton(0);
        if (in.method == "CASH + UPI") {
            QTest::qWaitFor([&] { return panel.splitOpen(); }, 5000);
            panel.editSplitCash(QString::number(in.split[0].amount, 'f', 2));
            if (!panel.submitSplit()) {
                found.note(QStringLiteral("the split was refused: %1").arg(panel.splitError()));
                panel.closeSplit();
                return false;
            }
        }
        // The questions the road may ask: the discount, the Udhaar.
        const char *road = editing ? "order/editOrder" : "order/createOrder/new";
        QTest::qWaitFor([&] {
            if (panel.questionKind() == QLatin1String("discount"))
                panel.answerQuestion(true);
            if (!cart->submission()->confirmationQuestion().isEmpty())
                cart->submission()->answerConfirmation(true);
            if (cart->submission()->invoiceOpen())
                cart->submission()->closeInvoice();
            // (The stand-in's record of requests is read last: the counter's own state is cheaper to ask.)
            return cart->sale()->cartItems().isEmpty() && cart->submission()->isOrderButtonEnabled()
                   && requests(road).size() > made;
        }, 20000);
        if (requests(road).size() == made || !cart->sale()->cartItems().isEmpty()) {
            QStringList said;
            for (const QList<QVariant> &t : toasts)
                said << t.value(0).toString();
            found.note(QStringLiteral("no order was %1 (toasts: %2)").arg(editing ? "edited" : "made", said.join(QStringLiteral(" | "))));
            run(cart->sale()->clearCart());
            return false;
        }
        const Json state = records();
        qint64 id = *editing;
        if (!editing) {
            id = state["orders"].back()["id"].get<qint64>();
            shop.sell(id, in);
        } else {
            shop.edit(id, in);
        }
        if (!customer.phone.isEmpty() && std::none_of(known.cbegin(), known.cend(), [&](const Customer &c) { return c.phone == customer.phone; }))
            known << customer;
        checkBill(id, state);

        // The printed bill.
        QTest::qWaitFor([&] { return int(billPrinter.jobs.size()) > jobs; }, 15000);
        if (int(billPrinter.jobs.size()) <= jobs)
            found.note(QStringLiteral("no bill printed"));
        else
            found.checkPaper(billPrinter.jobs.last(), shop.bills.at(id));
        checkLedger(in, state);
        if (editing)
            checkLedger(was, state);
        return true;
    }

    // The order the server keeps for a bill of the model's.
    void checkBill(qint64 id) { checkBill(id, records()); }
    void checkBill(qint64 id, const Json &state) { found.checkOrder(moneyharness::orderIn(state, id), shop.bills.at(id)); }

    // A bill of the day opened from Orders for an edit: one more unit of its first line, the method's chip
    // tapped again (the amount collected follows the new total), UPDATE with print.
    bool editBill(std::mt19937 &rng)
    {
        QList<qint64> ids;
        for (const auto &[id, k] : shop.bills)
            if (!k.deleted && k.in.method != "CASH + UPI" && k.waivedOff == 0)
                ids << id;
        if (ids.isEmpty())
            return false;
        return editById(ids[int(std::uniform_int_distribution<int>(0, int(ids.size()) - 1)(rng))]);
    }
    bool editById(qint64 id)
    {
        const mm::Kept k = shop.bills.at(id);
        mm::BillIn in = k.in;
        in.lines[0].quantity += 1;
        in.typed.reset();
        actions << QStringLiteral("edit bill %1: one more %2").arg(id).arg(QString::fromStdString(in.lines[0].item.name));
        const BaseResponse fetched = run(OrderRepo().getOrderById(id));
        if (!fetched.ok()) {
            found.note(QStringLiteral("the bill could not be fetched"));
            return false;
        }
        run(cart->sale()->setOrderEditData(OrderModel::fromJson(fetched.data)));
        if (!cart->sale()->isEditMode()) {
            found.note(QStringLiteral("the bill did not open for an edit"));
            return false;
        }
        settle();
        if (in.roundOff && !cart->sale()->isRoundOffEnabled()) {
            // Noted, and turned on again as the cashier who sees it would.
            found.note(QStringLiteral("edit's round off lost"));
            cart->sale()->setIsRoundOffEnabled(true);
            settle();
        }
        const CatalogueEntry e{in.lines[0].item.productId, in.lines[0].item.variantId};
        if (!run(cart->sale()->addItem(products[e.productId], variantOf(e), 1, addOptions(in.lines[0])))) {
            found.note(QStringLiteral("the card was refused in the edit"));
            run(cart->sale()->clearCart());
            return false;
        }
        settle();
        Customer c{QString::fromStdString(in.customerName), QString::fromStdString(in.customerPhone)};
        if (ring(in, c, false, true, id, k.in))
            return true;
        run(cart->sale()->clearCart());
        return true;
    }

    // A bill's payment changed from Orders: another method, and all of it collected, or half for a customer.
    bool updatePayment(std::mt19937 &rng)
    {
        QList<qint64> ids;
        for (const auto &[id, k] : shop.bills)
            if (!k.deleted && k.in.method != "CASH + UPI")
                ids << id;
        if (ids.isEmpty())
            return false;
        const qint64 id = ids[int(std::uniform_int_distribution<int>(0, int(ids.size()) - 1)(rng))];
        const mm::Kept k = shop.bills.at(id);
        const char *methods[] = {"CASH", "UPI", "CARD"};
        const std::string method = methods[std::uniform_int_distribution<int>(0, 2)(rng)];
        const bool half = !k.in.customerPhone.empty() && std::uniform_int_distribution<int>(0, 2)(rng) == 0;
        const double owed = mm::paise(k.out.billTotal - k.waivedOff);
        const double collected = half ? double(int(owed / 2)) : owed;
        actions << QStringLiteral("payment update of bill %1: %2 %3").arg(id).arg(QString::fromStdString(method)).arg(collected);
        if (!payFromTheDialog(id, method, collected))
            return false;
        shop.payment(id, method, collected);
        checkBill(id);
        checkLedger(k.in);
        return true;
    }

    // A table's day: tickets (KOTs) to two free tables, the two merged, the group billed as one from the main
    // table, then settled at the board with less collected than its bill and the rest written off.
    bool tableDay(std::mt19937 &rng)
    {
        auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
        TableService *tables = TableService::instance();
        TableWrites *writes = TableWrites::instance();
        TableBoard *board = TableBoard::instance();
        const auto reload = [&] {
            run(tables->getStoreTables(true));
            QTest::qWaitFor([&] { return !tables->isTablesLoading(); }, 10000);
        };
        reload();
        // Free tables without a table charge of their own (the model bills none).
        QList<BulkTables> free;
        for (const QVariant &v : tables->tables())
            if (const auto t = TableBoard::tableFrom(v); t && t->id && t->status() == QLatin1String("available") && !t->mergeGroup
                                                        && !t->lastOrder && t->pendingKots.isEmpty() && t->tableCharges == 0 && !t->isTemp())
                free << *t;
        if (free.size() < 2)
            return false;
        std::shuffle(free.begin(), free.end(), rng);
        const BulkTables first = free[0], second = free[1];
        // Counted products without variants, add-ons or discounts, a line a product on the bill.
        const qint64 menu[] = {2, 5, 7, 13, 16};
        std::map<qint64, int> quantities;
        std::vector<qint64> order;
        QStringList said;
        actions << QStringLiteral("table day: ");
        const qsizetype at = actions.size() - 1;
        // The action's text follows what was done so far (a difference names it).
        const auto tell = [&] { actions[at] = QStringLiteral("table day: ") + said.join(QStringLiteral("; ")); };
        const auto done = qScopeGuard([&] {
            tell();
            cart->sale()->setIsOrderMode(true);
            cart->payment()->setCustomerType(QStringLiteral("PICKUP"));
            cart->table()->setSelectedTable(BulkTables{});
        });
        const auto kot = [&](const BulkTables &t) {
            run(cart->sale()->clearCart());
            cart->payment()->setCustomerType(QStringLiteral("DINE_IN"));
            cart->table()->setSelectedTable(t);
            cart->sale()->setIsOrderMode(false);
            QStringList lines;
            for (int n = 1 + pick(2); n > 0; --n) {
                const qint64 id = menu[pick(int(std::size(menu)))];
                const int q = 1 + pick(2);
                if (!run(cart->sale()->addItem(products[id], std::nullopt, q, {}))) {
                    found.note(QStringLiteral("the card was refused on table %1").arg(t.tableText()));
                    return false;
                }
                if (!quantities.count(id))
                    order.push_back(id);
                quantities[id] += q;
                lines << QStringLiteral("%1×%2").arg(q).arg(products[id].name.value_or(QString()));
            }
            settle();
            const size_t sent = requests("kot/create").size();
            const BaseResponse r = run(cart->tableSale()->createKot());
            said << QStringLiteral("KOT to table %1: %2").arg(t.tableText(), lines.join(QStringLiteral(", ")));
            tell();
            if (!r.ok() || requests("kot/create").size() == sent) {
                found.note(QStringLiteral("the KOT to table %1 was refused: %2").arg(t.tableText(), r.message.value_or(QString())));
                return false;
            }
            return true;
        };
        if (!kot(first) || (pick(2) == 0 && !kot(first)) || !kot(second))
            return true;
        // The two merged, the first tapped the main table.
        reload();
        writes->startMergeSelection();
        for (const BulkTables &t : {first, second})
            if (const auto now = tables->findTableById(t.id))
                board->tapTable(json::toVariant(now->toJson()));
        said << QStringLiteral("tables %1 and %2 merged").arg(first.tableText(), second.tableText());
        if (!run(writes->mergeSelectedTables())) {
            found.note(QStringLiteral("the merge was refused"));
            writes->cancelMergeSelection();
            return true;
        }
        reload();
        // The group's bill from the main table: every ticket's lines, a line a product.
        const auto main = tables->findTableById(first.id);
        if (!main || !main->mergeGroup) {
            found.note(QStringLiteral("table %1 is in no merge group").arg(first.tableText()));
            return true;
        }
        run(board->navigateToCartTask(*main));
        settle();
        mm::BillIn in;
        in.method = "CASH";
        in.charges = dineInCharges;
        for (qint64 id : order) {
            mm::LineIn l;
            l.item = itemOf({id, {}});
            l.quantity = quantities[id];
            in.lines.push_back(l);
        }
        found.differ(QStringLiteral("table bill lines"), double(cart->sale()->cartItems().size()), double(in.lines.size()));
        in.roundOff = pick(2) == 0;
        if (!counter) {
            counter = std::make_unique<CheckoutPanel>();
            counter->start();
        }
        if (in.roundOff) {
            counter->setRoundOff(true);
            settle();
        }
        // The "Paid" box: a table's bill is often made unpaid and settled at the board later.
        in.paid = pick(2) == 0;
        counter->setPaid(in.paid);
        settle();
        said << QStringLiteral("billed from table %1%2%3").arg(first.tableText(), in.roundOff ? QStringLiteral(", round off") : QString(),
                                                             in.paid ? QString() : QStringLiteral(", Paid off"));
        cart->sale()->setIsOrderMode(true);
        tell();
        const size_t bills = requests("order/createOrder/new").size();
        if (!ring(in, {}, false, true, std::nullopt, {}, true) || requests("order/createOrder/new").size() == bills)
            return true;
        const qint64 id = records()["orders"].back()["id"].get<qint64>();
        // Settled at the board: less than the bill collected, the rest written off (to the paisa).
        reload();
        const auto waiting = tables->findTableById(first.id);
        if (!waiting || !waiting->lastOrder) {
            found.note(QStringLiteral("table %1 shows no bill to settle").arg(first.tableText()));
            return true;
        }
        // Until it is settled the day counts the bill as owed, all of it when it was made with "Paid" off.
        checkZReport(QStringLiteral("Z-report with table %1 waiting").arg(first.tableText()));
        board->setShortfallOption({});
        board->preparePendingPayment(*waiting);
        const double due = shop.bills.at(id).out.payable;
        found.differ(QStringLiteral("board amount due"), board->amountDue(), due);
        // The dialog opens at what the bill still owes: what it did not take when it was made.
        const double taken = shop.bills.at(id).out.collected;
        const double owed = mm::paise(std::max(0.0, due - taken));
        found.differ(QStringLiteral("board opens at what is owed"), board->amountCollected(), owed);
        // Less than that taken now, the rest written off (to the paisa); a bill owing nothing is settled as it is.
        const double drawn = mm::paise(1 + pick(20) + 0.01 * pick(100));
        const double off = owed >= 1 ? std::min(drawn, owed) : 0.0;
        const double now = mm::paise(owed - off);
        const double collected = mm::paise(taken + now);
        said << QStringLiteral("settled with %1 collected now, %2 written off").arg(now, 0, 'f', 2).arg(off, 0, 'f', 2);
        tell();
        board->setAmountCollectedText(QString::number(now, 'f', 2));
        // Every other bill's rest is taken by UPI: what the bill took in cash when it was made stays cash, and
        // a bill taking nothing now stays under the method it was taken with.
        const std::string method = id % 2 ? "UPI" : "CASH";
        board->setPaymentMethod(QString::fromStdString(method));
        std::vector<mm::Split> parts;
        if (now > 0)
            parts.push_back({method, now});
        if (taken > 0 && method != "CASH")
            parts.push_back({"CASH", taken});
        else if (taken > 0 && !parts.empty())
            parts[0].amount = mm::paise(parts[0].amount + taken);
        else if (taken > 0)
            parts.push_back({"CASH", taken});
        const std::string keptMethod = parts.size() == 1 ? parts[0].method : method;
        if (parts.size() < 2)
            parts.clear();
        if (method != "CASH")
            said << QStringLiteral("the rest by %1").arg(QString::fromStdString(method));
        if (off > 0)
            board->setShortfallOption(QStringLiteral("Discount"));
        const QString asked = board->markAsPaid();
        if (asked != (off > 0 ? QLatin1String("confirm") : QLatin1String("confirmClear"))) {
            found.note(QStringLiteral("Mark as Paid answered \"%1\"").arg(asked));
            return true;
        }
        found.differ(QStringLiteral("settlement collected"), board->settlement().amountCollected, collected);
        found.differ(QStringLiteral("settlement write-off"), board->settlement().writeOff, off);
        // The settled bill printed at the board.
        board->setPrintBill(true);
        const int jobs = int(billPrinter.jobs.size());
        const bool settledOk = run(board->settleTask());
        board->setPrintBill(false);
        if (!settledOk) {
            found.note(QStringLiteral("the settlement was refused"));
            return true;
        }
        shop.settle(id, keptMethod, collected, off, parts);
        checkBill(id);
        checkLedger(in);
        QTest::qWaitFor([&] { return int(billPrinter.jobs.size()) > jobs; }, 15000);
        if (int(billPrinter.jobs.size()) <= jobs)
            found.note(QStringLiteral("no settled bill printed"));
        else
            found.checkPaper(billPrinter.jobs.last(), shop.bills.at(id));
        // And printed again from the bill the server keeps, as Orders reprints it.
        run(printer->printOrder(OrderModel::fromJson(get(QStringLiteral("order/getOrderById/%1").arg(id)))));
        QTest::qWaitFor([&] { return int(billPrinter.jobs.size()) > jobs + 1; }, 15000);
        if (int(billPrinter.jobs.size()) <= jobs + 1)
            found.note(QStringLiteral("no settled bill reprinted"));
        else
            found.checkPaper(billPrinter.jobs.last(), shop.bills.at(id));
        // Settled: the day counts what was taken, nothing of the bill owed.
        checkZReport(QStringLiteral("Z-report with table %1 settled").arg(first.tableText()));
        reload();
        for (const BulkTables &t : {first, second}) {
            const auto after = tables->findTableById(t.id);
            found.differ(QStringLiteral("table %1 after its settlement").arg(t.tableText()), after ? after->status() : QStringLiteral("gone"),
                         QStringLiteral("available"));
        }
        // Unmerged for the rest of the day.
        if (const auto again = tables->findTableById(first.id); again && again->mergeGroup)
            run(writes->unmergeTableGroup(*again));
        return true;
    }

    // The payment dialog of the order's details, as the screen opens it (its total the figure the screen gives
    // it for the order the server lists) and as the cashier fills it.
    bool payFromTheDialog(qint64 id, const std::string &method, double collected)
    {
        const Json order = get(QStringLiteral("order/getOrderById/%1").arg(id));
        PaymentUpdateForm form;
        form.open(OrderScreens::priceFigures(json::toVariant(order).toMap()).value(QStringLiteral("owed")).toDouble());
        form.setPaymentMethod(QString::fromStdString(method));
        form.setAmountText(QString::number(collected, 'f', 2));
        if (!run(form.submitNow(id, QStringLiteral("COMPLETED")))) {
            found.note(QStringLiteral("the payment update was refused"));
            return false;
        }
        return true;
    }

    // A customer met before pays part of the due at the Contacts screen.
    bool collectDue(std::mt19937 &rng)
    {
        QList<Customer> owing;
        for (const Customer &c : known)
            if (shop.dueOf(c.phone.toStdString()) > 1)
                owing << c;
        if (owing.isEmpty())
            return false;
        const Customer c = owing[int(std::uniform_int_distribution<int>(0, int(owing.size()) - 1)(rng))];
        const double due = shop.dueOf(c.phone.toStdString());
        return payDue(c, std::max(1.0, double(int(due / 2))));
    }
    // A customer pays `amount` at the Contacts screen (beyond the due: an advance).
    bool payDue(const Customer &c, double amount)
    {
        actions << QStringLiteral("due collected: %1 from %2").arg(amount).arg(c.phone);
        qint64 id = -1;
        const Json state = records();
        for (const Json &x : state["customers"])
            if (str(x["mobile"]) == c.phone)
                id = x["id"].get<qint64>();
        customers->setDueDateController(day.toString(QStringLiteral("dd-MM-yyyy")));
        customers->setDueNoteController(QStringLiteral("paid at the counter"));
        const size_t sent = requests("customer/updateCustomerDue").size();
        run(customers->sendNewDue(id, CustomerController::signedDueAmount(QString::number(amount), true)));
        if (requests("customer/updateCustomerDue").size() == sent) {
            found.note(QStringLiteral("the due entry was not sent"));
            return false;
        }
        if (qEnvironmentVariableIsSet("KIRAVO_MONEY_TRACE"))
            std::fprintf(stderr, "due entry: %s\n", qPrintable(json::dumpText(requests("customer/updateCustomerDue").back())));
        shop.collectDue(c.phone.toStdString(), amount);
        found.differ(QStringLiteral("server due of %1").arg(c.phone), serverDue(c.phone), shop.dueOf(c.phone.toStdString()));
        return true;
    }

    // An expense of the day paid out (the Expenses screen's save, through its repository): whole rupees, as the
    // server keeps an expense; the Dashboard's expense and profit follow.
    bool spend(std::mt19937 &rng)
    {
        const double amount = double(10 * (1 + std::uniform_int_distribution<int>(0, 49)(rng)));
        const qint64 category = 1 + std::uniform_int_distribution<int>(0, 2)(rng);
        actions << QStringLiteral("expense: %1 under category %2").arg(amount).arg(category);
        const BaseResponse r = run(ExpenseRepository().addExpense(category, QString::number(amount), QStringLiteral("counter"),
                                                                QStringLiteral("Model expense"), QDateTime::currentDateTime(),
                                                                QString::fromLatin1(demo::kStoreId)));
        if (!r.ok()) {
            found.note(QStringLiteral("the expense was refused: %1").arg(r.message.value_or(QString())));
            return false;
        }
        shop.spend(amount);
        return true;
    }

    // The stock the till should show: the model's, less what was bought since its last catalogue pull.
    double tillShould(const mm::Item &i) const
    {
        return mm::paise(shop.stockOf(i) - tillBehind.value(QString::fromStdString(mm::stockKey(i))));
    }

    // A supplier's due on the server: the sum of its ledger in the store.
    double serverSupplierDue(const QString &supplier)
    {
        const Json state = records();
        double due = 0;
        for (const Json &d : at(state, "supplierDues"))
            if (str(at(d, "supplierId")) == supplier && str(at(d, "storeId")) == QLatin1String(demo::kStoreId)
                && at(d, "deletedAt").is_null())
                due += num(at(d, "amount"));
        return mm::paise(due);
    }

    // A purchase from a supplier, as the purchase form sends it: one or two counted lines at a purchase price
    // below the selling price, part paid; then the till pulls the catalogue, as the saved purchase asks.
    bool buy(std::mt19937 &rng)
    {
        auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
        const QString supplier = pick(2) == 0 ? QStringLiteral("sup-1") : QStringLiteral("sup-2");
        std::vector<mm::Shop::PurchaseLine> lines;
        QStringList said;
        for (int n = 1 + pick(2); n > 0; --n) {
            const CatalogueEntry &e = kCatalogue[pick(int(std::size(kCatalogue)))];
            if (std::any_of(lines.cbegin(), lines.cend(), [&](const auto &l) { return l.item.productId == e.productId; }))
                continue;
            mm::Shop::PurchaseLine l;
            l.item = itemOf(e);
            l.quantity = 1 + pick(10);
            l.price = mm::paise(l.item.price * 0.7);
            l.taxRate = l.item.taxRate;
            lines.push_back(l);
            said << QStringLiteral("%1×%2 at %3").arg(l.quantity).arg(QString::fromStdString(l.item.name)).arg(l.price);
        }
        if (lines.empty())
            return false;
        double total = 0;
        for (const auto &l : lines)
            total += mm::Shop::purchaseLineTotal(l);
        const double paid = pick(2) == 0 ? mm::paise(total) : double(int(total / 2));
        actions << QStringLiteral("purchase from %1: %2, paid %3").arg(supplier, said.join(QStringLiteral(", "))).arg(paid);
        purchase::request::PurchasePayload b;
        b.supplierId = supplier;
        b.storeId = QString::fromLatin1(demo::kStoreId);
        b.purchaseDate = dayText();
        b.paymentMode = QStringLiteral("CASH");
        b.amountPaid = paid;
        double tax = 0;
        for (const auto &l : lines) {
            purchase::request::PurchaseProduct p;
            p.productId = l.item.productId;
            p.variantId = l.item.variantId;
            p.productName = QString::fromStdString(l.item.name);
            p.quantity = l.quantity;
            p.purchasePrice = l.price;
            p.taxRate = QString::number(l.taxRate, 'f', 1);
            p.totalPrice = mm::Shop::purchaseLineTotal(l);
            tax += *p.totalPrice - l.price * l.quantity;
            b.products << p;
        }
        b.itemsAmount = mm::paise(total);
        b.totalTaxAmount = mm::paise(tax);
        b.totalItems = int(b.products.size());
        const BaseResponse r = run(PurchaseRepo().createPurchase(b.toJson()));
        if (!r.ok()) {
            found.note(QStringLiteral("the purchase was refused: %1").arg(r.message.value_or(QString())));
            return false;
        }
        const double amount = shop.purchase(supplier.toStdString(), lines, 0, paid);
        found.differ(QStringLiteral("server purchase amount"), num(at(r.data, "amount")), amount);
        found.differ(QStringLiteral("server supplier due of %1").arg(supplier), serverSupplierDue(supplier) - supplierDueBefore[supplier],
               shop.supplierDues[supplier.toStdString()]);
        // The stock came in on the server; the till sees it at its next catalogue pull (the saved purchase asks
        // for one), which this day does not make: the till's figure stays behind by what was bought.
        const Json state = records();
        for (const auto &l : lines) {
            if (l.item.managed)
                tillBehind[QString::fromStdString(mm::stockKey(l.item))] += l.quantity;
            const QString name = QString::fromStdString(l.item.name);
            found.differ(QStringLiteral("server stock of %1").arg(name), moneyharness::stockIn(state, l.item), shop.stockOf(l.item));
            found.differ(QStringLiteral("till stock of %1").arg(name), tillStock(l.item), tillShould(l.item));
        }
        return true;
    }

    // A bill of the day deleted from Orders: its stock comes back on the till and on the server.
    bool deleteBill(std::mt19937 &rng)
    {
        QList<qint64> ids;
        for (const auto &[id, k] : shop.bills)
            if (!k.deleted)
                ids << id;
        if (ids.isEmpty())
            return false;
        const qint64 id = ids[int(std::uniform_int_distribution<int>(0, int(ids.size()) - 1)(rng))];
        actions << QStringLiteral("delete bill %1").arg(id);
        const mm::BillIn was = shop.bills.at(id).in;
        run(orders->deleteOrder(id));
        shop.remove(id);
        checkLedger(was);
        return true;
    }

    // The stock of the bill's items on the till and on the server, and its customer's due.
    void checkLedger(const mm::BillIn &in) { checkLedger(in, records()); }
    void checkLedger(const mm::BillIn &in, const Json &state)
    {
        for (const mm::LineIn &l : in.lines) {
            if (!l.item.managed)
                continue;
            const QString name = QString::fromStdString(l.item.name);
            found.differ(QStringLiteral("server stock of %1").arg(name), moneyharness::stockIn(state, l.item), shop.stockOf(l.item));
            found.differ(QStringLiteral("till stock of %1").arg(name), tillStock(l.item), tillShould(l.item));
        }
        if (!in.customerPhone.empty()) {
            const QString phone = QString::fromStdString(in.customerPhone);
            found.differ(QStringLiteral("server due of %1").arg(phone), moneyharness::dueIn(state, phone), shop.dueOf(in.customerPhone));
        }
    }

    // The day's Z-report so far as the app loads it (the Sales screen's figures), against the shop's.
    Json checkZReport(const QString &action)
    {
        actions << action;
        const mm::ZReport z = shop.zReport();
        sales->setStartEndDate(day.startOfDay(), day.startOfDay());
        QSignalSpy loaded(sales, &SalesController::zReportDataChanged);
        sales->getZReport();
        QTest::qWaitFor([&] { return !loaded.isEmpty() && !sales->isZReportLoading(); }, 10000);
        const Json after = json::fromVariant(sales->zReportData());
        found.checkZReport(zBefore, after, z);
        return after;
    }

    // The day's end: the Z-report as the app holds it and as it prints, the Dashboard's summary card.
    void endOfDay()
    {
        if (QDate::currentDate() != day)
            found.note(QStringLiteral("the sequence ran past the end of its day %1").arg(dayText()));
        const Json after = checkZReport(QStringLiteral("Z-report"));
        // The Z-report on paper.
        const int jobs = int(reportPrinter.jobs.size());
        sales->printZReport();
        QTest::qWaitFor([&] { return int(reportPrinter.jobs.size()) > jobs; }, 15000);
        if (int(reportPrinter.jobs.size()) <= jobs) {
            found.note(QStringLiteral("no Z-report printed"));
        } else {
            const QStringList paper = moneyharness::printedTexts(reportPrinter.jobs.last());
            const auto figure = [&](const char *label, double want) {
                const auto v = moneyharness::printedFigure(paper, QString::fromLatin1(label));
                if (!v)
                    found.note(QStringLiteral("Z paper %1 missing").arg(QString::fromLatin1(label)));
                else
                    found.differ(QStringLiteral("Z paper %1").arg(QString::fromLatin1(label).chopped(1)), *v, want);
            };
            figure("Grand Total:", num(at(at(after, "billingSuccess"), "grandTotal")));
            figure("Amount Collected:", num(at(at(after, "billingSuccess"), "amountCollected")));
            // The day's write-offs, taken off the grand total like a discount, so the paper adds up.
            if (const double waived = num(at(at(after, "billingSuccess"), "waivedOff")); waived > 0)
                figure("Waived Off:", -waived);
        }
        // The Dashboard's summary card.
        const Json home = get(QStringLiteral("sales/getHomeData?storeId=%1").arg(demo::kStoreId));
        const mm::Dashboard d = shop.dashboard();
        const QDate now = QDate::currentDate();
        const auto sale = moneyharness::homeFigure(home, "Sale", day, now), count = moneyharness::homeFigure(home, "SaleCount", day, now);
        if (sale && count && saleBefore && countBefore) {
            found.differ(QStringLiteral("Dashboard today's sale"), mm::paise(*sale - *saleBefore), d.todaySale);
            found.differ(QStringLiteral("Dashboard today's orders"), *count - *countBefore, d.todaySaleCount);
        }
        // The Dashboard's expense and profit card.
        const Json card = get(QStringLiteral("sales/getSalesData?storeId=%1&type=TODAY&startDate=%2&endDate=%2").arg(demo::kStoreId, dayText()));
        found.differ(QStringLiteral("Dashboard today's expense"), mm::paise(num(at(card, "todayExpense")) - num(at(cardBefore, "todayExpense"))),
               d.todayExpense);
        found.differ(QStringLiteral("Dashboard today's purchase"), mm::paise(num(at(card, "todayPurchase")) - num(at(cardBefore, "todayPurchase"))),
               d.todayPurchase);
        found.differ(QStringLiteral("Dashboard today's profit"), mm::paise(num(at(card, "todayProfit")) - num(at(cardBefore, "todayProfit"))),
               d.todayProfit);
    }

    // One sequence: `count` actions of the seed's choosing, then the day's end.
    void sequence(quint32 seed, int count)
    {
        // Held to one day: a sequence that could run past midnight starts after it.
        if (const qint64 wait = moneyharness::waitBeforeTheDay(QDateTime::currentDateTime(),
                                                               moneyharness::longestSequence(count, slowestActionMs))) {
            const QDateTime from = QDateTime::currentDateTime().addMSecs(wait);
            std::printf("waiting %lld s for the next day to start seed %u\n", wait / 1000, seed);
            std::fflush(stdout);
            (void)QTest::qWaitFor([&] { return QDateTime::currentDateTime() >= from; }, int(wait + 60000));
        }
        prepare(seed);
        std::mt19937 rng(seed);
        QElapsedTimer clock;
        clock.start();
        // One table's day at a place of its own: the seed's other actions are drawn as before.
        std::mt19937 tableRng(seed ^ 0x7ab1eu);
        const int tableAt = std::uniform_int_distribution<int>(0, std::max(0, count - 1))(tableRng);
        for (int n = 0; n < count; ++n) {
            if (n == tableAt && !tableDay(tableRng))
                actions << QStringLiteral("(no free tables for a table's day)");
            const int kind = std::uniform_int_distribution<int>(0, 13)(rng);
            bool done = false;
            if (kind == 8)
                done = collectDue(rng);
            else if (kind == 9)
                done = deleteBill(rng);
            else if (kind == 10 || kind == 11)
                done = editBill(rng);
            else if (kind == 12)
                done = updatePayment(rng);
            else if (kind == 13)
                done = std::uniform_int_distribution<int>(0, 1)(rng) == 0 ? spend(rng) : buy(rng);
            if (!done)
                sell(rng);
            if (qEnvironmentVariableIsSet("KIRAVO_MONEY_TRACE"))
                std::fprintf(stderr, "%6lld ms  %s\n", qint64(clock.elapsed()), qPrintable(actions.value(actions.size() - 1)));
        }
        endOfDay();
        slowestActionMs = std::max(slowestActionMs, qint64(clock.elapsed()) / std::max(1, count));
    }

    // A new day: the stand-in, the till's store file and the counter afresh, the model fed the shop's start.
    void prepare(quint32 seed, const QDate &on = {})
    {
        day = on.isValid() ? on : QDate::currentDate();
        QVERIFY(backend.reset());
        QVERIFY(session->saveToken(TestBackend::signInToken()));
        QVERIFY(session->setSelectedStoreId(demo::kStoreId));
        run(DatabaseService::close());
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(dir.filePath(QStringLiteral("store_%1.db%2").arg(demo::kStoreId, suffix)));
        run(DatabaseService::initialize());
        counter.reset();
        run(cart->sale()->clearCart());
        cart->submission()->setIsOrderButtonEnabled(true);
        cart->payment()->setCustomerType(QStringLiteral("PICKUP"));
        cart->payment()->setPaymentMethod(QStringLiteral("CASH"));
        cart->payment()->setIsAmountCollected(true);
        cart->sale()->setIsOrderMode(true);
        billPrinter.jobs.clear();
        reportPrinter.jobs.clear();
        shop = {};
        products.clear();
        known.clear();
        found.clear();
        newCustomers = 0;
        seedNow = seed;

        // The shop as the day starts: the catalogue, its stock on the till and the customers' dues.
        const Json state = backend.state();
        QList<Product> listed;
        for (const Json &p : state["products"]) {
            const qint64 id = p["id"].get<qint64>();
            if (std::none_of(std::begin(kCatalogue), std::end(kCatalogue), [&](const CatalogueEntry &e) { return e.productId == id; }))
                continue;
            Product product = Product::fromJson(p);
            products[id] = product;
            listed << product;
        }
        catalog::localProductRepository().saveProductsBatch(listed, QString::fromLatin1(demo::kStoreId));
        // The store's units, as the counter holds them from its start (the weighed lines' stock reads them).
        if (auto *inventory = Registry::instance().tryFind<InventoryController>())
            run(inventory->getUnitList(true));
        dineInCharges.clear();
        for (const Json &c : at(state, "storeOtherCharges"))
            if (at(c, "enabled") == Json(true) && at(c, "autoApply") == Json(true) && str(at(c, "storeId")) == QLatin1String(demo::kStoreId)
                && (at(c, "applyAccordingToCustomerType") != Json(true)
                    || std::any_of(at(c, "customerTypes").begin(), at(c, "customerTypes").end(), [](const Json &t) { return str(t) == QLatin1String("DINE_IN"); })))
                dineInCharges.push_back({num(at(c, "value")), str(at(c, "type")) == QLatin1String("percentage"),
                                         at(c, "isTaxable") == Json(true) ? num(at(c, "taxRate")) : 0.0});
        addOns.clear();
        for (const Json &a : at(state, "addons"))
            if (std::find(std::begin(kAddOns), std::end(kAddOns), a["id"].get<qint64>()) != std::end(kAddOns))
                addOns[a["id"].get<qint64>()] = AddOn::fromJson(a);
        for (const CatalogueEntry &e : kCatalogue) {
            const mm::Item i = itemOf(e);
            shop.stock[mm::stockKey(i)] = moneyharness::stockIn(state, i);
        }
        for (const Json &c : state["customers"])
            if (!str(c["mobile"]).isEmpty() && c["deletedAt"].is_null() && str(c["storeId"]) == QLatin1String(demo::kStoreId)) {
                known << Customer{str(c["name"]), str(c["mobile"])};
                shop.dues[str(c["mobile"]).toStdString()] = moneyharness::dueIn(state, str(c["mobile"]));
            }
        zBefore = get(QStringLiteral("sales/generateZReportJson?storeId=%1&startDate=%2&endDate=%2").arg(demo::kStoreId, dayText()));
        const Json home = get(QStringLiteral("sales/getHomeData?storeId=%1").arg(demo::kStoreId));
        saleBefore = moneyharness::homeFigure(home, "Sale", day, QDate::currentDate());
        countBefore = moneyharness::homeFigure(home, "SaleCount", day, QDate::currentDate());
        cardBefore = get(QStringLiteral("sales/getSalesData?storeId=%1&type=TODAY&startDate=%2&endDate=%2").arg(demo::kStoreId, dayText()));
        supplierDueBefore.clear();
        tillBehind.clear();
        for (const QString &supplier : {QStringLiteral("sup-1"), QStringLiteral("sup-2")})
            supplierDueBefore[supplier] = serverSupplierDue(supplier);
    }

    // A scripted bill of one line for the fixed rows.
    mm::BillIn oneLine(const CatalogueEntry &e, int quantity, const std::string &method, bool roundOff = false)
    {
        mm::BillIn in;
        mm::LineIn l;
        l.item = itemOf(e);
        l.quantity = quantity;
        in.lines.push_back(l);
        in.method = method;
        in.roundOff = roundOff;
        return in;
    }

    QString report(quint32 seed) const { return found.report(seed); }

private slots:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        qSetMessagePattern(QStringLiteral("%{if-warning}%{message}%{endif}%{if-critical}%{message}%{endif}"));
        QVERIFY(backend.start());
        backend.pointClientHere();
        kiravo::test::installOwnerFolder(dir.path(), session);
        Product::setStoreGstEnabled(true);
        PrinterManagerController::platform().startOnInit = false;
        modules::cart::registerControllers();
        modules::billing::registerControllers();
        cart = Registry::instance().tryFind<CartController>();
        QVERIFY(cart);
        if (!Registry::instance().tryFind<InvoiceController>())
            Registry::instance().put(std::make_unique<InvoiceController>(), true);
        Registry::instance().tryFind<InvoiceController>()->setEnableLoyaltyDiscount(false);
        if (!Registry::instance().tryFind<CartSettingController>())
            Registry::instance().put(std::make_unique<CartSettingController>(), true);
        if (!Registry::instance().tryFind<InventoryController>())
            Registry::instance().put(std::make_unique<InventoryController>(), true);
        customers = Registry::instance().put(std::make_unique<CustomerController>(), true);
        orders = Registry::instance().tryFind<OrderController>();
        if (!orders)
            orders = Registry::instance().put(std::make_unique<OrderController>(), true);
        sales = Registry::instance().put(std::make_unique<SalesController>(), true);
        printer = Registry::instance().put(std::make_unique<PrinterController>());
        manager = Registry::instance().tryFind<PrinterManagerController>();
        QVERIFY(manager);
        auto *paper = Registry::instance().put(std::make_unique<PaperSizePrintController>());
        printer->setPrinterSizeController(paper);
        {
            // The printers' start-up wait, on a clock that runs fast.
            FakeClock clock;
            Clock::install(&clock);
            QTimer tick;
            QObject::connect(&tick, &QTimer::timeout, [&] { clock.advance(500); });
            tick.start(1);
            run(manager->initializeBluetooth());
            Clock::install(nullptr);
        }
        manager->setSavedPrinterList({savedPrinter(2, QStringLiteral("Bill"), billPrinter.address(), {"ORDER"}),
                                      savedPrinter(3, QStringLiteral("Reports"), reportPrinter.address(), {"REPORT"})});
    }

    void cleanupTestCase()
    {
        counter.reset();
        run(DatabaseService::close());
    }

    // The fixed rows: each a sequence once found, kept; then the seeds of the short run.
    void sequences_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("actions");
        QTest::newRow("seed 1") << 1u << 8;
        // Found by the long run: a sale of 80.00, rounded, to a customer with an advance of 80.00 prints no grand total.
        QTest::newRow("seed 4411") << 4411u << 4;
        // Found by the long run: a paid table bill edited from Orders left the next counter sale dine-in, with the
        // store's dine-in service charge.
        QTest::newRow("seed 1037") << 1037u << 7;
    }
    void sequences()
    {
        QFETCH(quint32, seed);
        QFETCH(int, actions);
        sequence(seed, actions);
        if (!knownSeen.isEmpty())
            qInfo().noquote() << "known faults seen:\n  " << knownSeen.join(QStringLiteral("\n  "));
        if (!differences.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(report(seed)));
        QVERIFY2(differences.isEmpty(), qPrintable(differences.value(0)));
    }

    // A sequence is held to one day: one that could run past midnight waits for the next day (seeds 5654, 6052
    // and 6419 of the long run started late in the day and read their Z-report and Dashboard on the next).
    void sequenceStartsWithinOneDay_data()
    {
        QTest::addColumn<QTime>("at");
        QTest::addColumn<qint64>("longestMs");
        QTest::addColumn<qint64>("waitMs");
        QTest::newRow("midday") << QTime(12, 0) << qint64(600000) << qint64(0);
        QTest::newRow("ends a second before midnight") << QTime(23, 49, 59) << qint64(600000) << qint64(0);
        QTest::newRow("ends at midnight") << QTime(23, 50) << qint64(600000) << qint64(600000 + 2000);
        QTest::newRow("a minute before midnight") << QTime(23, 59) << qint64(600000) << qint64(60000 + 2000);
        QTest::newRow("just after midnight") << QTime(0, 0, 1) << qint64(600000) << qint64(0);
        QTest::newRow("a long sequence in the evening") << QTime(21, 0) << moneyharness::longestSequence(50, 120000)
                                                        << qint64(3 * 3600000 + 2000);
    }
    void sequenceStartsWithinOneDay()
    {
        QFETCH(QTime, at);
        QFETCH(qint64, longestMs);
        QFETCH(qint64, waitMs);
        for (const QDate d : {QDate(2026, 12, 31), QDate(2027, 3, 14)}) {
            const QDateTime now(d, at);
            const qint64 wait = moneyharness::waitBeforeTheDay(now, longestMs);
            QCOMPARE(wait, waitMs);
            if (wait > 0)
                QCOMPARE(now.addMSecs(wait).date(), d.addDays(1));
            else
                QCOMPARE(now.addMSecs(longestMs - 1).date(), d);
        }
    }

    // The day's figures are read for the sequence's day, whatever the clock says by its end: the Z-report
    // (as the app asks it and as the harness reads it), the expense and profit card, the Dashboard's day (as
    // yesterday once the day is over); and a sequence that ran past its day says so.
    void dayFiguresAreReadForTheSequencesDay()
    {
        const QDate yesterday = QDate::currentDate().addDays(-1);
        prepare(18, yesterday);
        backend.control("POST", QStringLiteral("/__control/clearRequests"), Json::object());
        endOfDay();
        QCOMPARE(differences.size(), 1);
        QVERIFY2(differences[0].contains(QLatin1String("ran past the end of its day")), qPrintable(differences[0]));
        const QString want = yesterday.toString(QStringLiteral("yyyy-MM-dd"));
        for (const char *path : {"sales/generateZReportJson", "sales/getSalesData"}) {
            const Json asked = requests(QString::fromLatin1(path));
            QVERIFY2(!asked.empty(), path);
            for (const Json &r : asked) {
                QCOMPARE(str(at(at(r, "query"), "startDate")), want);
                QCOMPARE(str(at(at(r, "query"), "endDate")), want);
            }
        }
        const QDate today = QDate::currentDate();
        const Json home{{"todaySale", 5.0}, {"yesterdaySale", 7.0}};
        QCOMPARE(moneyharness::homeFigure(home, "Sale", today, today), std::optional<double>(5.0));
        QCOMPARE(moneyharness::homeFigure(home, "Sale", today.addDays(-1), today), std::optional<double>(7.0));
        QCOMPARE(moneyharness::homeFigure(home, "Sale", today.addDays(-2), today), std::nullopt);
    }

    // A credit sale, then a walk-in sale on Cash and Paid as the counter leaves it (the chip already lit): the
    // second sale collects its total.
    void creditThenCashCollectsTheTotal()
    {
        prepare(7);
        const Customer rahul{QStringLiteral("Rahul Gupta"), QStringLiteral("9123456781")};
        mm::BillIn credit = oneLine({2, {}}, 2, "CREDIT");
        credit.customerPhone = rahul.phone.toStdString();
        credit.customerName = rahul.name.toStdString();
        credit.previousDue = shop.dueOf(credit.customerPhone);
        actions << QStringLiteral("sale: 2×Salted Peanuts, CREDIT, known %1").arg(rahul.phone);
        QVERIFY(ring(credit, rahul, true, true));
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
        actions << QStringLiteral("sale: 1×Cola, CASH as lit, walk-in");
        ring(oneLine({5, {}}, 1, "CASH"), {}, false, false);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
    }

    // A charge that lands a moment before CREATE, its total not worked in yet (a table's dine-in charge applied
    // after its await; seed 8721 of the long run sent the bill with the charge, collected the total shown
    // without it and left it PENDING): the bill takes the charge in and collects its whole total.
    void chargeLandingJustBeforeCreate()
    {
        prepare(19);
        if (!counter) {
            counter = std::make_unique<CheckoutPanel>();
            counter->start();
        }
        mm::BillIn in = oneLine({5, {}}, 2, "CASH");
        in.charges = {{5, true, 18}};
        QVERIFY(run(cart->sale()->addItem(products[5], std::nullopt, 2, {})));
        settle();
        QCOMPARE(cart->payment()->amountCollected(), cart->sale()->grandTotal());
        cart->sale()->addExtraCharge(QStringLiteral("Service Charge"), true, QStringLiteral("percentage"), 0, 5, 18);
        const size_t made = requests("order/createOrder/new").size();
        counter->tapOrderButton(0);
        QVERIFY(QTest::qWaitFor([&] { return requests("order/createOrder/new").size() > made; }, 20000));
        const Json body = requests("order/createOrder/new").back()["body"];
        const mm::BillOut want = mm::bill(in);
        QVERIFY(want.payable > mm::bill(oneLine({5, {}}, 2, "CASH")).payable);
        QCOMPARE(num(at(body, "grandTotal")), want.payable);
        QCOMPARE(num(at(body, "amountCollected")), want.payable);
        QCOMPARE(str(at(body, "paymentStatus")), QStringLiteral("PAID"));
        QVERIFY(QTest::qWaitFor([&] { return cart->sale()->cartItems().isEmpty(); }, 10000));
        if (cart->submission()->invoiceOpen())
            cart->submission()->closeInvoice();
    }

    // A bill rounded down: the paper's Round Off carries its minus, so that the paper adds up to its grand total.
    void roundedDownBillPrintsItsMinus()
    {
        prepare(8);
        actions << QStringLiteral("sale: 1×Cola (51.20), round off, CASH, walk-in");
        QVERIFY(ring(oneLine({5, {}}, 1, "CASH", true), {}, false, true));
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
        QVERIFY2(knownSeen.isEmpty(), qPrintable(knownSeen.join('\n')));
    }

    // A sale held with round off on and brought back: it comes back rounded, as it went.
    void heldCartKeepsItsRoundOff()
    {
        prepare(10);
        holdNext = true;
        actions << QStringLiteral("sale: 1×Cola (51.20), round off, CASH, walk-in, held and restored");
        QVERIFY(ring(oneLine({5, {}}, 1, "CASH", true), {}, false, true));
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
        QStringList lost;
        for (const QString &k : knownSeen)
            if (k.contains(QLatin1String("held cart's round off lost")))
                lost << k;
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join('\n')));
    }

    // A percentage discount at a half paisa is the half, away from zero: 7.5 % off 581.40 is 43.605, 43.61 to the
    // paisa, a grand total of 537.79; 7.5 % off 353.00 is 26.475, 26.48 (found by the long run, seed 1000).
    void percentageDiscountToThePaisa_data()
    {
        QTest::addColumn<int>("colas");
        QTest::addColumn<int>("bananas");
        QTest::addColumn<double>("bananaOff");
        QTest::addColumn<bool>("bananaPercent");
        QTest::addColumn<double>("discount");
        QTest::newRow("7.5 % of 581.40") << 0 << 2 << 5.0 << true << 43.61;
        QTest::newRow("7.5 % of 353.00") << 3 << 1 << 73.0 << false << 26.48;
    }
    void percentageDiscountToThePaisa()
    {
        QFETCH(int, colas);
        QFETCH(int, bananas);
        QFETCH(double, bananaOff);
        QFETCH(bool, bananaPercent);
        QFETCH(double, discount);
        prepare(9);
        mm::BillIn in = oneLine({8, {}}, bananas, "CASH");
        in.lines[0].discount = bananaOff;
        in.lines[0].percentage = bananaPercent;
        if (colas > 0)
            in.lines.insert(in.lines.begin(), oneLine({5, {}}, colas, "CASH").lines[0]);
        in.billDiscount = 7.5;
        in.billPercentage = true;
        actions << QStringLiteral("sale: %1×Cola, %2×Kiravo Banana less %3%4, bill less 7.5%, CASH, walk-in")
                       .arg(colas).arg(bananas).arg(bananaOff).arg(bananaPercent ? "%" : "");
        QVERIFY(ring(in, {}, false, true));
        QCOMPARE(mm::bill(in).discount, discount);
        if (colas == 0)
            QCOMPARE(mm::bill(in).payable, 537.79);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
        QVERIFY2(knownSeen.isEmpty(), qPrintable(knownSeen.join('\n')));
    }

    // A table's bill settled with a write-off, then paid again from Orders in full of what it owes (found by the
    // long run, seed 1613): the bill is paid, as the write-off let the rest off (it read PENDING, the dialog
    // asking for the bill's whole total).
    void settledTableBillPaidAgain()
    {
        prepare(17);
        std::mt19937 rng(17);
        QVERIFY(tableDay(rng));
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
        const qint64 id = shop.bills.rbegin()->first;
        const mm::Kept k = shop.bills.at(id);
        QVERIFY(k.waivedOff > 0);
        const double owed = mm::paise(k.out.billTotal - k.waivedOff);
        actions << QStringLiteral("payment update of bill %1: UPI %2").arg(id).arg(owed);
        QVERIFY(payFromTheDialog(id, "UPI", owed));
        shop.payment(id, "UPI", owed);
        checkBill(id);
        checkLedger(k.in);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
    }

    // A bill made with round off and opened from Orders for an edit comes back rounded, also when its total
    // was whole already (5 × 44.80 is 224.00: nothing was taken off).
    void editedRoundedBillStaysRounded_data()
    {
        QTest::addColumn<qint64>("product");
        QTest::addColumn<int>("quantity");
        QTest::newRow("rounded down") << qint64(5) << 1; // 51.20 is 51
        QTest::newRow("whole already") << qint64(2) << 5; // 224.00
    }
    void editedRoundedBillStaysRounded()
    {
        QFETCH(qint64, product);
        QFETCH(int, quantity);
        prepare(11);
        actions << QStringLiteral("sale: %1×product %2, round off, CASH, walk-in").arg(quantity).arg(product);
        QVERIFY(ring(oneLine({product, {}}, quantity, "CASH", true), {}, false, true));
        const qint64 id = shop.bills.begin()->first;
        QVERIFY(editById(id));
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
    }

    // A customer holding an advance (a due paid beyond what was owed): a bill the advance pays in part is paid,
    // and edited stays paid; a bill the advance covers whole may be edited too (its grand total below 0 is
    // what the advance leaves over, not a bill below 0).
    void editWithAnAdvance_data()
    {
        QTest::addColumn<double>("paid");
        QTest::newRow("the advance pays a part") << 300.0; // 250 owed: 50 ahead
        QTest::newRow("the advance covers the bill") << 450.0; // 200 ahead
    }
    void editWithAnAdvance()
    {
        QFETCH(double, paid);
        prepare(12);
        const Customer rahul{QStringLiteral("Rahul Gupta"), QStringLiteral("9123456781")};
        QVERIFY(payDue(rahul, paid));
        mm::BillIn in = oneLine({5, {}}, 1, "CASH");
        in.customerPhone = rahul.phone.toStdString();
        in.customerName = rahul.name.toStdString();
        in.previousDue = shop.dueOf(in.customerPhone);
        QVERIFY(in.previousDue < 0);
        actions << QStringLiteral("sale: 1×Cola, CASH, known %1 holding %2").arg(rahul.phone).arg(-in.previousDue);
        QVERIFY(ring(in, rahul, true, true));
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
        QVERIFY(editById(shop.bills.begin()->first));
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
    }

    // A line with add-ons (two Extra Cheese on each Cola, taxed at their own rate) under a bill discount, then
    // edited from Orders with one more of it.
    void addOnLineAndItsEdit()
    {
        prepare(14);
        mm::BillIn in = oneLine({5, {}}, 2, "CASH");
        const AddOn &cheese = addOns[1];
        in.lines[0].addOns.push_back({cheese.price.value_or(0), cheese.taxRate.value_or(0), 2});
        in.lines[0].addOnIds.push_back(1);
        in.lines.push_back(oneLine({2, {}}, 1, "CASH").lines[0]);
        in.billDiscount = 10;
        in.billPercentage = true;
        actions << QStringLiteral("sale: 2×Cola with 2 Extra Cheese, 1×Salted Peanuts, bill less 10%, CASH, walk-in");
        QVERIFY(ring(in, {}, false, true));
        QVERIFY(mm::bill(in).lines[0].addOnValue > 0);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
        QVERIFY(editById(shop.bills.begin()->first));
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
    }

    // A weighed line (0.75 KG of bananas on the weight dialog) beside a counted one, then the bill edited.
    void weighedLineAndItsEdit()
    {
        prepare(15);
        mm::BillIn in = oneLine({5, {}}, 1, "CASH");
        mm::LineIn w;
        w.item = itemOf({kWeighed, {}});
        w.weight = 0.75;
        in.lines.push_back(w);
        actions << QStringLiteral("sale: 1×Cola, 0.75 KG Kiravo Banana weighed, CASH, walk-in");
        QVERIFY(ring(in, {}, false, true));
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
        QVERIFY(editById(shop.bills.begin()->first));
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
    }

    // Cards of products kept by the KG and by the litre, sold counted (found by the long run, seed 1000): the
    // till takes the count, as the server does.
    void countedLinesOfMeasuredProducts()
    {
        prepare(16);
        mm::BillIn in = oneLine({8, {}}, 2, "CASH");
        in.lines.push_back(oneLine({14, {}}, 3, "CASH").lines[0]);
        actions << QStringLiteral("sale: 2×Kiravo Banana, 3×Kiravo Paneer, CASH, walk-in");
        QVERIFY(ring(in, {}, false, true));
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
    }

    // An expense paid out, a purchase part paid and a sale of what came in: the stock, the supplier's due and
    // the Dashboard's expense, purchase and profit card move by them.
    void expenseAndPurchaseMoveTheCard()
    {
        prepare(13);
        std::mt19937 rng(13);
        QVERIFY(spend(rng));
        int tries = 0;
        while (!buy(rng) && ++tries < 5) {
        }
        QVERIFY2(tries < 5, qPrintable(report(13)));
        actions << QStringLiteral("sale: 1×Cola, CASH, walk-in");
        QVERIFY(ring(oneLine({5, {}}, 1, "CASH"), {}, false, true));
        endOfDay();
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
    }

    // The long run: KIRAVO_MONEY_SEQUENCES=<n> sequences of 20 to 50 actions, with the figures.
    void longRun()
    {
        const int n = qEnvironmentVariableIntValue("KIRAVO_MONEY_SEQUENCES");
        if (n <= 0)
            QSKIP("the long run is scripts/money-sequences");
        const quint32 first = quint32(qEnvironmentVariableIntValue("KIRAVO_MONEY_FIRST_SEED"));
        moneyharness::Tally tally;
        for (int i = 0; i < n; ++i) {
            const quint32 seed = first + quint32(i) + 1000;
            const int fixed = qEnvironmentVariableIntValue("KIRAVO_MONEY_ACTIONS");
            const int count = fixed > 0 ? fixed : 20 + int(seed % 31);
            sequence(seed, count);
            tally.add(found, report(seed));
            std::printf("sequence %d/%d seed %u: %d actions, %d differences\n", i + 1, n, seed, int(actions.size()),
                        int(differences.size()));
            std::fflush(stdout);
        }
        tally.print("MONEY SEQUENCES");
        QCOMPARE(tally.failed, 0);
    }
};

KIRAVO_TEST_MAIN(QApplication, MoneySequencesTest)
#include "tst_moneysequences.moc"
