// Seeded sequences of a shop's day driven through the window only (keys and clicks on the running
// application, against the stand-in), every figure checked after each action against the money model
// (MoneyModel.h): the checkout's figures as the window shows them, the order the stand-in keeps, the
// customers' dues, the stock on the server and on the till, and the printed bill read back from the loopback
// printer's bytes. In English, Hindi and Bengali: the figures read the same, the labels they are read by are
// the language's own.
//
// The suite runs one short sequence per language (`sequences`); `longRun` (scripts/money-window-sequences) runs
// KIRAVO_MONEY_WINDOW_SEQUENCES sequences, each with sales by cash, UPI, card, split and credit, walk-in,
// new and picked customers, a line and a bill discount, round off, hold and restore, an edit from Orders, a
// payment update and a delete, and prints the figures. A failing sequence prints its seed and its actions.

#include "../printing/LoopbackPrinter.h"
#include "Await.h"
#include "MoneyHarness.h"
#include "MoneyModel.h"
#include "Render.h"
#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "Waits.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "cart/Sale.h"
#include "catalog/LocalProductRepository.h"
#include "catalog/LocalRepositories.h"
#include "core/Navigator.h"
#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "i18n/LocalString.h"
#include "net/BaseService.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <random>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;
using namespace moneyharness; // num, str and at; mm, the money model

namespace {
template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task)); }

// The QML errors the screens raised (a sequence fails on one), and the handler they pass on to.
QStringList g_qmlErrors;
QtMessageHandler g_previousHandler = nullptr;
void keepQmlErrors(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("qrc:/Kiravo/"))
        && (message.contains(QLatin1String("TypeError")) || message.contains(QLatin1String("ReferenceError"))))
        g_qmlErrors << message;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// The figure a shown money text holds ("₹1,234.50", "- ₹10.00", "+₹0.40"), signed; none without digits.
std::optional<double> figureOf(QString t)
{
    t.remove(QLatin1Char(',')).remove(QLatin1Char(' ')).remove(QStringLiteral("₹"));
    static const QRegularExpression number(QStringLiteral("([+-]?)(\\d+(?:\\.\\d+)?)"));
    const auto m = number.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const double v = m.captured(2).toDouble();
    return m.captured(1) == QLatin1String("-") ? -v : v;
}

// The products sold by scanning their barcodes: counted by the piece, priced before tax, no variants.
struct Scanned
{
    qint64 productId;
    const char *barcode;
};
const Scanned kShelf[] = {{2, "8901000002018"}, {5, "8901000005019"}, {7, "890200000007"}, {13, "890200000013"},
                          {14, "890200000014"}, {16, "890200000016"}, {19, "890200000019"}};

enum class Kind { Sale, Edit, PaymentUpdate, Delete, EditClosedUnsaved };
struct SalePlan
{
    std::string method = "CASH";
    int customer = 0; // 0 walk-in, 1 new, 2 picked (one met before)
    bool lineDiscount = false, billDiscount = false, roundOff = false, hold = false, pending = false;
};
struct Step
{
    Kind kind = Kind::Sale;
    SalePlan sale;
};
struct Customer
{
    QString name, phone;
};
} // namespace

Q_DECLARE_METATYPE(Step)

class MoneyWindowTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    LoopbackPrinter billPrinter;
    // Popups live in the overlay: the whole scene is searched, the top-most first (an edit's billing page
    // lies over the screen it was opened from).
    WindowDriver drive{{.wholeScene = true, .drawnOnly = true, .settleAfterClickMs = 150, .popupsByName = true, .lastFirst = true}};
    QStringList toasts;

    // One sequence's state.
    mm::Shop shop;
    std::map<qint64, double> tillStart; // the till's stock of each product at the sequence's start, less the model's
    QList<Customer> known;
    QSet<qint64> pendingOrders; // bills left with the order status PENDING (a payment update's road)
    moneyharness::Findings found; // what was done and what differed from the model
    QStringList &actions = found.actions;
    QStringList &differences = found.differences;
    QStringList &knownSeen = found.knownSeen;
    quint32 seedNow = 0;
    int newCustomers = 0;
    static inline int customersEver = 0;
    Json zBefore;

    QString t(const char *key) const { return LocalString::instance().text(QString::fromLatin1(key)); }

    // ---- the window ---------------------------------------------------------------------------------

    // Every drawn item under `from` whose objectName starts with `prefix`, in the scene's order.
    void collect(QQuickItem *from, const QString &prefix, QList<QQuickItem *> &out)
    {
        if (!from || !from->isVisible())
            return;
        if (from->objectName().startsWith(prefix) && drawn(from))
            out << from;
        for (QQuickItem *c : from->childItems())
            collect(c, prefix, out);
    }
    // The top-most drawn item named `prefix`… (the last in the scene's order).
    QQuickItem *topMost(const QString &prefix)
    {
        QList<QQuickItem *> all;
        collect(drive.top(), prefix, all);
        return all.isEmpty() ? nullptr : all.last();
    }
    bool shows(const QString &name) { return drive.find(name) != nullptr; }
    // A figure of the checkout's price summary, found by its label in the window's language.
    std::optional<double> summaryFigure(const char *key)
    {
        QQuickItem *value = topMost(QStringLiteral("summaryValue_") + t(key));
        return value ? figureOf(value->property("text").toString()) : std::nullopt;
    }
    QQuickItem *counterLines() { return topMost(QStringLiteral("cartLineList")); }
    int lineCount()
    {
        QQuickItem *list = counterLines();
        return list ? list->property("count").toInt() : 0;
    }
    // The cart's lines shown (the summary may show them folded).
    void showLines()
    {
        QTest::qWaitFor([&] { return topMost(QStringLiteral("collapsedItemsBar")) || counterLines(); }, scaledWait(20000));
        if (QQuickItem *bar = topMost(QStringLiteral("collapsedItemsBar")); bar && bar->height() > 0)
            drive.click(bar);
    }
    // The summary's quantity of the line of a product, read from its quantity text.
    double shownQuantity(int line)
    {
        QQuickItem *q = topMost(QStringLiteral("lineQty_%1").arg(line));
        return q ? figureOf(q->property("text").toString()).value_or(0) : 0;
    }
    double totalQuantity()
    {
        double n = 0;
        for (int i = 0; i < lineCount(); ++i)
            n += shownQuantity(i);
        return n;
    }
    // A barcode scanned: keys 20 ms apart and Enter, the focus out of any field first.
    bool scan(const char *barcode)
    {
        const double before = totalQuantity();
        for (int attempt = 0; attempt < 3; ++attempt) {
            drive.key(Qt::Key_Escape);
            for (const char *c = barcode; *c; ++c)
                QTest::keyClick(window, *c, {}, 20);
            QTest::keyClick(window, Qt::Key_Return, {}, 20);
            if (QTest::qWaitFor([&] {
                    // The summary may fold its lines once they are in.
                    if (QQuickItem *bar = topMost(QStringLiteral("collapsedItemsBar")); bar && bar->height() > 0 && !counterLines())
                        drive.click(bar);
                    return totalQuantity() > before + 0.5;
                }, scaledWait(8000)))
                return true;
            qWarning().noquote() << "scan of" << barcode << "not seen; toasts:" << toasts.join(QStringLiteral(" | "))
                                 << "lines:" << lineCount();
        }
        return false;
    }
    bool tick(const QString &name, bool on)
    {
        QQuickItem *box = drive.waitFor(name);
        for (int i = 0; box && i < 3 && box->property("checked").toBool() != on; ++i) {
            drive.click(box);
            QTest::qWait(300);
        }
        return box && box->property("checked").toBool() == on;
    }
    bool typeField(const QString &field, const QString &value, bool enter = false)
    {
        return drive.typeInto(field, value, {.enter = enter, .clearFirst = true, .waitBeforeMs = 200});
    }
    // The counter, from wherever the window is.
    bool openCounter()
    {
        if (shows(QStringLiteral("saleInvoice")))
            (void)drive.closeInvoice();
        if (QQuickItem *details = drive.find(QStringLiteral("orderDetailsScreen"))) {
            if (QQuickItem *close = drive.findIn(details, QStringLiteral("detailsClose")))
                drive.click(close);
            QTest::qWaitFor([&] { return !shows(QStringLiteral("orderDetailsScreen")); }, scaledWait(5000));
        }
        if (!shows(QStringLiteral("cartScreen"))) {
            if (!drive.click(QStringLiteral("createSaleButton")) || !drive.waitFor(QStringLiteral("cartScreen")))
                return false;
        }
        showLines();
        return QTest::qWaitFor([&] { return counterLines() != nullptr; }, scaledWait(20000));
    }
    // The invoice closed and the sale's page left, back to the screen beneath.
    void leaveSalePage()
    {
        if (shows(QStringLiteral("saleInvoice")))
            (void)drive.closeInvoice();
        if (QQuickItem *sale = drive.find(QStringLiteral("salePage"))) {
            if (QQuickItem *back = drive.findIn(sale, QStringLiteral("toolbarBack")))
                drive.click(back);
            QTest::qWaitFor([&] { return !shows(QStringLiteral("salePage")); }, scaledWait(10000));
        }
    }
    // The Orders screen, reloaded.
    bool openOrders()
    {
        leaveSalePage();
        if (!shows(QStringLiteral("orderBottomPage")) && !drive.tapMenuUntil(QStringLiteral("menuRow_Orders"), QStringLiteral("orderBottomPage")))
            return false;
        QQuickItem *refresh = drive.waitFor(QStringLiteral("ordersRefreshButton"));
        return refresh && drive.click(refresh);
    }
    QString billNoOf(qint64 id)
    {
        const Json state = backend.state();
        for (const Json &o : state["orders"])
            if (o["id"].get<qint64>() == id)
                return str(o["billNo"]);
        return {};
    }
    // The order's card on the Orders screen: the drawn text of its bill number, once it stands still.
    QQuickItem *orderCard(qint64 id)
    {
        const QString billNo = billNoOf(id);
        QQuickItem *label = nullptr;
        QPointF last;
        int still = 0;
        QTest::qWaitFor([&] {
            QQuickItem *found = nullptr;
            for (QQuickItem *l : textItems(drive.top(), billNo, Qt::CaseSensitive))
                if (drawn(l))
                    found = l;
            const QPointF p = found ? found->mapToScene({0, 0}) : QPointF();
            still = found && found == label && p == last ? still + 1 : 0;
            label = found;
            last = p;
            return still >= 5;
        }, scaledWait(20000));
        return label;
    }
    // The order's details, from its card.
    bool openDetails(qint64 id)
    {
        const QString billNo = billNoOf(id);
        return QTest::qWaitFor([&] {
            if (QQuickItem *details = drive.find(QStringLiteral("orderDetailsScreen"))) {
                QQuickItem *title = drive.findIn(details, QStringLiteral("orderTitle"));
                if (title && title->property("text").toString().endsWith(billNo))
                    return true;
                if (QQuickItem *close = drive.findIn(details, QStringLiteral("detailsClose")))
                    drive.click(close);
                QTest::qWaitFor([&] { return !shows(QStringLiteral("orderDetailsScreen")); }, 5000);
                return false;
            }
            drive.click(orderCard(id));
            QTest::qWaitFor([&] { return shows(QStringLiteral("orderDetailsScreen")); }, 5000);
            return false;
        }, scaledWait(60000));
    }

    // ---- the stand-in and the till ------------------------------------------------------------------

    Json order(qint64 id)
    {
        const Json state = backend.state();
        for (const Json &o : state["orders"])
            if (o["id"].get<qint64>() == id)
                return o;
        return {};
    }
    double serverStock(qint64 productId)
    {
        mm::Item i;
        i.productId = productId;
        return moneyharness::stockIn(backend.state(), i);
    }
    double tillStock(qint64 productId)
    {
        return run(catalog::localProductRepository().getStockFromDb(productId, std::nullopt)).value_or(-1);
    }
    double serverDue(const QString &phone) { return moneyharness::dueIn(backend.state(), phone); }
    mm::Item itemOf(qint64 productId)
    {
        mm::Item i;
        i.productId = productId;
        const Json state = backend.state();
        for (const Json &p : state["products"])
            if (p["id"].get<qint64>() == productId) {
                i.name = str(p["name"]).toStdString();
                i.price = num(p["price"]);
                i.taxRate = num(p["taxRate"]);
                i.discountable = !p.contains("canOverallDiscountApply") || p["canOverallDiscountApply"] != Json(false);
                i.managed = p["wantToManageStock"] == Json(true);
            }
        return i;
    }
    const char *barcodeOf(qint64 productId)
    {
        for (const Scanned &s : kShelf)
            if (s.productId == productId)
                return s.barcode;
        return "";
    }

    // The stock of the bill's items on the server and on the till, and its customer's due.
    void checkLedger(const mm::BillIn &in)
    {
        for (const mm::LineIn &l : in.lines) {
            if (!l.item.managed)
                continue;
            const QString name = QString::fromStdString(l.item.name);
            found.differ(QStringLiteral("server stock of %1").arg(name), serverStock(l.item.productId), shop.stockOf(l.item));
            // The till's figure moves by the sale once its queued move has run.
            const double want = shop.stockOf(l.item) + tillStart[l.item.productId];
            QTest::qWaitFor([&] { return mm::same(tillStock(l.item.productId), want); }, scaledWait(5000));
            found.differ(QStringLiteral("till stock of %1").arg(name), tillStock(l.item.productId), want);
        }
        if (!in.customerPhone.empty()) {
            const QString phone = QString::fromStdString(in.customerPhone);
            found.differ(QStringLiteral("server due of %1").arg(phone), serverDue(phone), shop.dueOf(in.customerPhone));
        }
    }
    void checkOrder(qint64 id) { found.checkOrder(order(id), shop.bills.at(id)); }
    // The bill printed last: its grand total, tax and round off.
    void checkPaper(qint64 id, int jobsBefore)
    {
        QTest::qWaitFor([&] { return int(billPrinter.jobs.size()) > jobsBefore; }, scaledWait(15000));
        if (int(billPrinter.jobs.size()) <= jobsBefore)
            found.note(QStringLiteral("no bill printed"));
        else
            found.checkPaper(billPrinter.jobs.last(), shop.bills.at(id));
    }

    // ---- the actions ----------------------------------------------------------------------------------

    // The bill's lines scanned in, a line's discount in its dialog, the bill discount by Ctrl+D, round off.
    bool ringLines(mm::BillIn &in, std::mt19937 &rng, const SalePlan &plan, QStringList &said)
    {
        auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
        const int lines = 1 + pick(2);
        // Products with stock for the sale and an edit after it (a long run sells the shelf empty).
        QList<int> shelf;
        for (int i = 0; i < int(std::size(kShelf)); ++i)
            if (serverStock(kShelf[i].productId) >= 8)
                shelf << i;
        std::shuffle(shelf.begin(), shelf.end(), rng);
        if (shelf.size() < 2) {
            found.note(QStringLiteral("the shelf is sold out"));
            return false;
        }
        for (int l = 0; l < lines; ++l) {
            mm::LineIn line;
            line.item = itemOf(kShelf[shelf[l]].productId);
            line.quantity = 1 + pick(2);
            in.lines.push_back(line);
        }
        if (plan.lineDiscount) {
            mm::LineIn &l = in.lines[0];
            l.percentage = pick(2) == 0;
            l.discount = l.percentage ? 5.0 * (1 + pick(3)) : double(1 + pick(int(std::max(1.0, l.item.price / 4))));
        }
        if (plan.billDiscount) {
            in.billPercentage = pick(2) == 0;
            in.billDiscount = in.billPercentage ? 2.5 * (1 + pick(4)) : double(5 * (1 + pick(3)));
        }
        in.roundOff = plan.roundOff;
        for (const mm::LineIn &l : in.lines)
            said << QStringLiteral("%1×%2%3").arg(l.quantity).arg(QString::fromStdString(l.item.name))
                        .arg(l.discount > 0 ? QStringLiteral(" less %1%2").arg(l.discount).arg(l.percentage ? "%" : "") : QString());
        if (in.billDiscount > 0)
            said << QStringLiteral("bill less %1%2").arg(in.billDiscount).arg(in.billPercentage ? "%" : "");
        if (in.roundOff)
            said << QStringLiteral("round off");
        actions << QStringLiteral("sale: ") + said.join(QStringLiteral(", "));

        for (const mm::LineIn &l : in.lines)
            for (int q = 0; q < l.quantity; ++q)
                if (!scan(barcodeOf(l.item.productId))) {
                    found.note(QStringLiteral("the scan of %1 added nothing").arg(QString::fromStdString(l.item.name)));
                    return false;
                }
        if (plan.lineDiscount) {
            const mm::LineIn &l = in.lines[0];
            // The line that shows the product (a scanned line may be listed first or last).
            int row = -1;
            for (int i = 0; i < lineCount() && row < 0; ++i)
                if (QQuickItem *name = topMost(QStringLiteral("lineName_%1").arg(i));
                    name && name->property("text").toString().compare(QString::fromStdString(l.item.name), Qt::CaseInsensitive) == 0)
                    row = i;
            if (row < 0 || !drive.click(topMost(QStringLiteral("editLine_%1").arg(row))) || !drive.waitFor(QStringLiteral("cartProductEdit"))) {
                found.note(QStringLiteral("the line dialog did not open"));
                return false;
            }
            drive.click(QString::fromLatin1(l.percentage ? "lineDiscountType_percentage" : "lineDiscountType_amount"));
            if (!typeField(QStringLiteral("lineDiscountField"), QString::number(l.discount))) {
                found.note(QStringLiteral("the line dialog took no discount"));
                return false;
            }
            drive.click(QStringLiteral("lineSubmit"));
            if (!QTest::qWaitFor([&] { return !shows(QStringLiteral("cartProductEdit")); }, scaledWait(10000))) {
                found.note(QStringLiteral("the line dialog refused its discount: %1").arg(textsOf(drive.find(QStringLiteral("cartProductEdit")))));
                return false;
            }
        }
        if (in.billDiscount > 0) {
            drive.key(Qt::Key_Escape);
            drive.key(Qt::Key_D, Qt::ControlModifier);
            if (!drive.waitFor(QStringLiteral("billDiscountField"))) {
                found.note(QStringLiteral("the bill discount dialog did not open"));
                return false;
            }
            drive.click(QString::fromLatin1(in.billPercentage ? "billDiscountType_percentage" : "billDiscountType_amount"));
            if (!typeField(QStringLiteral("billDiscountField"), QString::number(in.billDiscount), true)
                || !QTest::qWaitFor([&] { return !shows(QStringLiteral("cartDiscountView")); }, scaledWait(10000))) {
                found.note(QStringLiteral("the bill discount was refused"));
                return false;
            }
        }
        if (in.roundOff && !tick(QStringLiteral("roundOffBox"), true)) {
            found.note(QStringLiteral("round off could not be ticked"));
            return false;
        }
        return true;
    }

    // Held under a name and restored from the held carts' list, before the customer comes.
    bool holdAndRestore(const mm::BillIn &in)
    {
        const QString name = QStringLiteral("Hold %1-%2").arg(seedNow).arg(actions.size());
        QQuickItem *hold = drive.waitFor(QStringLiteral("holdButton"));
        if (!drive.click(hold) || !drive.waitFor(QStringLiteral("holdNameField"))) {
            found.note(QStringLiteral("the hold name dialog did not open"));
            return false;
        }
        if (!typeField(QStringLiteral("holdNameField"), name, true)
            || !QTest::qWaitFor([&] { return lineCount() == 0; }, scaledWait(10000))) {
            found.note(QStringLiteral("the cart was not held"));
            return false;
        }
        // A double tap opens the list.
        hold = drive.waitFor(QStringLiteral("holdButton"));
        const QPoint middle = hold->mapToScene({hold->width() / 2, hold->height() / 2}).toPoint();
        QQuickItem *card = nullptr;
        for (int attempt = 0; attempt < 3 && !card; ++attempt) {
            QTest::mouseDClick(window, Qt::LeftButton, {}, middle);
            QTest::qWaitFor([&] {
                QList<QQuickItem *> cards;
                collect(drive.top(), QStringLiteral("heldCard_"), cards);
                for (QQuickItem *c : cards)
                    if (textsOf(c).contains(name))
                        card = c;
                return card != nullptr;
            }, scaledWait(5000));
        }
        QQuickItem *restore = card ? drive.findIn(card, QStringLiteral("restoreHeld")) : nullptr;
        if (!restore || !drive.click(restore)
            || !QTest::qWaitFor([&] { return lineCount() == int(in.lines.size()); }, scaledWait(10000))) {
            found.note(QStringLiteral("the held cart was not restored"));
            return false;
        }
        showLines();
        if (in.roundOff) {
            QQuickItem *box = drive.waitFor(QStringLiteral("roundOffBox"));
            if (box && !box->property("checked").toBool()) {
                found.note(QStringLiteral("held cart's round off lost"));
                tick(QStringLiteral("roundOffBox"), true);
            }
        }
        return true;
    }

    bool pickCustomer(const Customer &c, bool picked)
    {
        if (!shows(QStringLiteral("customerNameField")))
            drive.click(QStringLiteral("quick_customers"));
        if (picked) {
            if (!typeField(QStringLiteral("customerMobileField"), c.phone))
                return false;
            QQuickItem *suggestion = nullptr;
            QTest::qWaitFor([&] {
                QList<QQuickItem *> rows;
                collect(drive.top(), QStringLiteral("customerSuggestion_"), rows);
                suggestion = nullptr;
                for (QQuickItem *r : rows)
                    if (!r->objectName().startsWith(QLatin1String("customerSuggestionDue")) && textsOf(r).contains(c.name))
                        suggestion = r;
                return suggestion != nullptr;
            }, scaledWait(15000));
            if (!suggestion || !drive.click(suggestion))
                return false;
            return QTest::qWaitFor([&] { return drive.textOf(QStringLiteral("customerNameField"), 1000) == c.name; }, scaledWait(10000));
        }
        return typeField(QStringLiteral("customerNameField"), c.name) && typeField(QStringLiteral("customerMobileField"), c.phone);
    }

    // The bill's figures on screen against the model's, then the order button and its questions; the
    // stand-in's order, dues, stock and the paper after it.
    bool placeOrder(const mm::BillIn &in, std::optional<qint64> editing)
    {
        const mm::BillOut want = mm::bill(in);
        if (in.billPercentage || std::any_of(in.lines.cbegin(), in.lines.cend(), [](const mm::LineIn &l) { return l.percentage && l.discount > 0; }))
            ++found.percentBills;
        // The screen settles on its figures (the totals run after each change).
        QTest::qWaitFor([&] { return mm::same(summaryFigure("grand_total").value_or(-1), want.payable); }, scaledWait(5000));
        found.differ(QStringLiteral("screen grand total"), summaryFigure("grand_total").value_or(-1), want.payable);
        found.differ(QStringLiteral("screen tax"), summaryFigure("total_tax").value_or(0), want.tax);
        {
            QQuickItem *discount = topMost(QStringLiteral("summaryValue_") + t("total_disc"));
            found.differ(QStringLiteral("screen bill discount"), discount ? std::abs(figureOf(discount->property("text").toString()).value_or(-1)) : -1,
                   want.discount);
        }
        if (in.roundOff)
            found.differ(QStringLiteral("screen round off"), summaryFigure("round_off_row").value_or(0), want.printedRoundOff);
        if (in.method != "CASH + UPI")
            found.differ(QStringLiteral("screen amount collected"), figureOf(drive.textOf(QStringLiteral("amountCollectedField"), 3000)).value_or(0),
                   want.collected);

        const char *road = editing ? "order/editOrder" : "order/createOrder/new";
        const size_t sent = backend.requests(QString::fromLatin1(road)).size();
        const int jobs = int(billPrinter.jobs.size());
        toasts.clear();
        QQuickItem *button = topMost(QStringLiteral("orderButton_0"));
        if (!button || !QTest::qWaitFor([&] { return button->isEnabled(); }, scaledWait(10000)) || !drive.click(button)) {
            found.note(QStringLiteral("no order button"));
            return false;
        }
        bool split = false;
        const bool done = QTest::qWaitFor([&] {
            if (in.method == "CASH + UPI" && !split && drive.find(QStringLiteral("splitCashField"))) {
                split = typeField(QStringLiteral("splitCashField"), QString::number(in.split[0].amount, 'f', 2));
                drive.click(QStringLiteral("splitSubmit"));
            }
            if (QQuickItem *yes = drive.find(QStringLiteral("questionYes")))
                drive.click(yes);
            if (drive.find(QStringLiteral("udhaarDialog")))
                drive.click(QStringLiteral("confirmYes"));
            return backend.requests(QString::fromLatin1(road)).size() > sent && shows(QStringLiteral("saleInvoice"));
        }, scaledWait(30000));
        if (!done) {
            found.note(QStringLiteral("no order was %1 (toasts: %2)").arg(editing ? "edited" : "made", toasts.join(QStringLiteral(" | "))));
            return false;
        }
        qint64 id = editing.value_or(0);
        if (!editing) {
            id = backend.state()["orders"].back()["id"].get<qint64>();
            shop.sell(id, in);
        } else {
            shop.edit(id, in);
        }
        checkOrder(id);
        checkPaper(id, jobs);
        if (std::exchange(editUnsavedNext, false))
            closeAnEditUnsaved();
        (void)drive.closeInvoice();
        return true;
    }

    bool sell(std::mt19937 &rng, SalePlan plan)
    {
        auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
        mm::BillIn in;
        QStringList said;
        if (plan.method == "CREDIT" && plan.customer == 0)
            plan.customer = 1;
        if (plan.customer == 2 && known.isEmpty())
            plan.customer = 1;
        Customer customer;
        if (plan.customer == 1) {
            ++newCustomers;
            ++customersEver;
            // A name no earlier customer's begins like, so that its typing raises no suggestion.
            const int n = customersEver;
            const QString code = QString(QChar(u'A' + n % 26)) + QChar(u'a' + (n / 26) % 26) + QChar(u'a' + int(seedNow % 26));
            customer = {code + QStringLiteral(" Shopper"),
                        QStringLiteral("97%1%2").arg(seedNow % 10000, 4, 10, QLatin1Char('0')).arg(customersEver % 10000, 4, 10, QLatin1Char('0'))};
        } else if (plan.customer == 2) {
            customer = known[pick(int(known.size()))];
        }
        in.customerPhone = customer.phone.toStdString();
        in.customerName = customer.name.toStdString();
        in.method = plan.method;
        if (!openCounter()) {
            found.note(QStringLiteral("the counter did not open"));
            return false;
        }
        // A cart an earlier failed step left is emptied first.
        if (lineCount() > 0 && drive.click(QStringLiteral("clearCartButton")) && drive.waitFor(QStringLiteral("clearCartDialog"))) {
            drive.key(Qt::Key_Return);
            QTest::qWaitFor([&] { return lineCount() == 0; }, scaledWait(10000));
        }
        const qsizetype before = actions.size();
        const bool ok = [&] {
            if (!ringLines(in, rng, plan, said))
                return false;
            in.previousDue = plan.customer == 2 ? shop.dueOf(in.customerPhone) : 0;
            if (plan.hold)
                said << QStringLiteral("held and restored");
            said << QString::fromStdString(in.method)
                 << (customer.phone.isEmpty() ? QStringLiteral("walk-in")
                                              : (plan.customer == 2 ? QStringLiteral("picked ") : QStringLiteral("new ")) + customer.phone);
            if (plan.pending)
                said << QStringLiteral("status PENDING");
            const mm::BillOut preview = mm::bill(in);
            if (in.method == "CASH + UPI" && preview.payable <= 0)
                in.method = "CASH";
            if (in.method == "CASH + UPI")
                in.split = {{"CASH", double(int(preview.payable / 3))}, {"UPI", mm::paise(preview.payable - int(preview.payable / 3))}};
            actions.last() = QStringLiteral("sale: ") + said.join(QStringLiteral(", "));
            if (plan.hold && !holdAndRestore(in))
                return false;
            if (!customer.phone.isEmpty() && !pickCustomer(customer, plan.customer == 2)) {
                found.note(QStringLiteral("the customer %1 could not be %2").arg(customer.phone, plan.customer == 2 ? "picked" : "typed"));
                return false;
            }
            if (!drive.click(QStringLiteral("payment_") + QString::fromStdString(in.method))) {
                found.note(QStringLiteral("no chip of %1").arg(QString::fromStdString(in.method)));
                return false;
            }
            if (plan.pending && !setPending())
                return false;
            QTest::qWait(300); // the totals run after the chip
            return placeOrder(in, std::nullopt);
        }();
        if (!ok) {
            if (actions.size() == before)
                actions << QStringLiteral("sale: ") + said.join(QStringLiteral(", "));
            // What the failed sale left (a dialog, its lines) goes, as the cashier starts afresh.
            drive.key(Qt::Key_Escape);
            drive.key(Qt::Key_Escape);
            return false;
        }
        const qint64 id = backend.state()["orders"].back()["id"].get<qint64>();
        if (plan.pending)
            pendingOrders << id;
        if (!customer.phone.isEmpty() && std::none_of(known.cbegin(), known.cend(), [&](const Customer &c) { return c.phone == customer.phone; }))
            known << customer;
        checkLedger(in);
        return true;
    }
    // The order's status PENDING from the checkout's status card (the bill is paid for later, from Orders).
    bool setPending()
    {
        if (!drive.click(QStringLiteral("orderStatusCard")) || !drive.waitFor(QStringLiteral("orderStatusDialog"))) {
            found.note(QStringLiteral("the status dialog did not open"));
            return false;
        }
        QQuickItem *dialog = drive.find(QStringLiteral("orderStatusDialog"));
        // The choice as the language words it.
        QQuickItem *option = dialog ? drive.textIn(dialog, t("pending")) : nullptr;
        if (!option) {
            found.note(QStringLiteral("the status dialog offers no \"%1\": %2").arg(t("pending"), textsOf(dialog)));
            return false;
        }
        // Pressed once it rests (the dialog is placed after it opens), again when the press was lost.
        for (int attempt = 0; attempt < 3; ++attempt) {
            QTest::qWait(400);
            if (QQuickItem *again = drive.textIn(dialog, t("pending")))
                drive.click(again);
            if (QTest::qWaitFor([&] { return !shows(QStringLiteral("orderStatusDialog")); }, scaledWait(3000)))
                return true;
        }
        found.note(QStringLiteral("PENDING could not be chosen"));
        return false;
    }

    // A bill of the day opened from Orders for an edit: one more unit of its first line scanned, the method's
    // chip tapped again (the amount collected follows the new total), PRINT BILL.
    bool editBill(std::mt19937 &rng)
    {
        QList<qint64> ids;
        for (const auto &[id, k] : shop.bills)
            if (!k.deleted && k.in.method != "CASH + UPI" && !k.in.roundOff && k.waivedOff == 0 && !pendingOrders.contains(id))
                ids << id;
        ids = newest(ids);
        if (ids.isEmpty())
            return false;
        const qint64 id = ids[int(std::uniform_int_distribution<int>(0, int(ids.size()) - 1)(rng))];
        const mm::Kept was = shop.bills.at(id);
        mm::BillIn in = was.in;
        in.lines[0].quantity += 1;
        in.typed.reset();
        actions << QStringLiteral("edit from Orders of %1: one more %2").arg(billNoOf(id), QString::fromStdString(in.lines[0].item.name));
        if (!openOrders() || !openDetails(id)) {
            found.note(QStringLiteral("the order's details did not open"));
            return true;
        }
        if (!drive.click(QStringLiteral("editOrderButton")) || !drive.waitFor(QStringLiteral("webCartPage"))) {
            found.note(QStringLiteral("the edit did not open"));
            return true;
        }
        showLines();
        if (!QTest::qWaitFor([&] { return lineCount() == int(was.in.lines.size()); }, scaledWait(20000))) {
            found.note(QStringLiteral("the edit opened with %1 lines").arg(lineCount()));
            return true;
        }
        if (!scan(barcodeOf(in.lines[0].item.productId))) {
            found.note(QStringLiteral("the scan added nothing in the edit"));
            return true;
        }
        drive.click(QStringLiteral("payment_") + QString::fromStdString(in.method));
        QTest::qWait(300);
        if (placeOrder(in, id)) {
            checkLedger(in);
            if (was.in.customerPhone != in.customerPhone)
                checkLedger(was.in);
        }
        QTest::qWaitFor([&] { return !shows(QStringLiteral("webCartPage")); }, scaledWait(10000));
        return true;
    }

    // The next sale's invoice, still shown: its EDIT, then the edit closed by its corner without an update. The
    // counter beneath takes the sale after as a new one (checked as any other).
    bool editUnsavedNext = false;
    void closeAnEditUnsaved()
    {
        actions << QStringLiteral("the invoice's edit opened and closed unsaved");
        if (!drive.click(QStringLiteral("invoiceEditButton")) || !drive.waitFor(QStringLiteral("webCartPage"))) {
            found.note(QStringLiteral("the invoice's edit did not open"));
            return;
        }
        if (!QTest::qWaitFor([&] { return Sale::isEditing(); }, scaledWait(20000))) {
            found.note(QStringLiteral("the invoice's edit did not take the order"));
            return;
        }
        if (!drive.click(QStringLiteral("editCloseButton"))
            || !QTest::qWaitFor([&] { return !shows(QStringLiteral("editCloseButton")); }, scaledWait(10000))) {
            found.note(QStringLiteral("the edit did not close"));
            return;
        }
        if (!QTest::qWaitFor([&] { return !Sale::isEditing(); }, scaledWait(10000)))
            found.note(QStringLiteral("the counter kept the order it did not update"), QStringLiteral("an edit closed unsaved"));
    }

    // A pending bill paid from Orders: its status chip, COMPLETED, the amount and the method typed and chosen.
    bool updatePayment(std::mt19937 &rng)
    {
        QList<qint64> ids;
        for (qint64 id : pendingOrders)
            if (!shop.bills.at(id).deleted)
                ids << id;
        if (ids.isEmpty())
            return false;
        ids = newest(ids);
        const qint64 id = ids[int(std::uniform_int_distribution<int>(0, int(ids.size()) - 1)(rng))];
        const char *methods[] = {"CASH", "UPI", "CARD"};
        const std::string method = methods[std::uniform_int_distribution<int>(0, 2)(rng)];
        const mm::Kept k = shop.bills.at(id);
        const double collected = mm::paise(k.out.billTotal - k.waivedOff);
        actions << QStringLiteral("payment update from Orders of %1: %2 %3").arg(billNoOf(id), QString::fromStdString(method)).arg(collected);
        pendingOrders.remove(id);
        if (!openOrders() || !openDetails(id)) {
            found.note(QStringLiteral("the order's details did not open"));
            return true;
        }
        if (!drive.click(QStringLiteral("statusChip")) || !drive.waitFor(QStringLiteral("changeStatusDialog"))) {
            found.note(QStringLiteral("the status dialog did not open"));
            return true;
        }
        QTest::qWait(500); // the dialog is placed after it opens
        // The choices as the language words them.
        if (QQuickItem *completed = drive.find(QStringLiteral("statusOption_COMPLETED")); !completed || !textsOf(completed).contains(t("completed")))
            found.note(QStringLiteral("the status choice reads \"%1\", not \"%2\"").arg(completed ? textsOf(completed) : QString(), t("completed")));
        drive.click(QStringLiteral("statusOption_COMPLETED"));
        drive.click(QStringLiteral("statusSubmit"));
        if (!drive.waitFor(QStringLiteral("paymentUpdateDialog"))) {
            found.note(QStringLiteral("the payment dialog did not open"));
            return true;
        }
        if (!typeField(QStringLiteral("amountCollectedField"), QString::number(collected, 'f', 2))) {
            found.note(QStringLiteral("the amount could not be typed"));
            return true;
        }
        // The method: the box's entries by the keyboard, as Tab from the amount reaches it.
        QQuickItem *box = drive.waitFor(QStringLiteral("paymentMethodBox"));
        const QStringList entries = box ? box->property("model").toStringList() : QStringList();
        const int wanted = int(entries.indexOf(QString::fromStdString(method)));
        if (wanted < 0) {
            found.note(QStringLiteral("the payment dialog offers no %1 (%2)").arg(QString::fromStdString(method), entries.join(',')));
            return true;
        }
        drive.key(Qt::Key_Tab);
        for (int guard = 0; guard < 10 && box->property("currentIndex").toInt() != wanted; ++guard)
            drive.key(box->property("currentIndex").toInt() < wanted ? Qt::Key_Down : Qt::Key_Up);
        // The method as the language words it.
        const QString word = t(QString::fromStdString(method).toLower().toLatin1().constData());
        if (box->property("displayText").toString().compare(word, Qt::CaseInsensitive) != 0)
            found.note(QStringLiteral("the payment dialog's method reads \"%1\", not \"%2\"").arg(box->property("displayText").toString(), word));
        const QString path = QStringLiteral("order/changeOrderStatus/%1").arg(id);
        const size_t sent = backend.requests(path).size();
        drive.click(QStringLiteral("updateOrderButton"));
        if (!QTest::qWaitFor([&] { return backend.requests(path).size() > sent && !shows(QStringLiteral("paymentUpdateDialog")); },
                             scaledWait(15000))) {
            found.note(QStringLiteral("the payment update was not sent (toasts: %1)").arg(toasts.join(QStringLiteral(" | "))));
            return true;
        }
        shop.payment(id, method, collected);
        checkOrder(id);
        checkLedger(k.in);
        QTest::qWaitFor([&] { return !shows(QStringLiteral("changeStatusDialog")); }, scaledWait(5000));
        return true;
    }

    // The newest of the bills (their cards show at the top of the Orders screen).
    static QList<qint64> newest(QList<qint64> ids, int n = 4)
    {
        std::sort(ids.begin(), ids.end());
        return ids.mid(std::max<qsizetype>(0, ids.size() - n));
    }

    // A bill deleted from its card's menu on the Orders screen, confirmed.
    bool deleteBill(std::mt19937 &rng)
    {
        QList<qint64> ids;
        for (const auto &[id, k] : shop.bills)
            if (!k.deleted && !pendingOrders.contains(id))
                ids << id;
        ids = newest(ids);
        if (ids.isEmpty())
            return false;
        const qint64 id = ids[int(std::uniform_int_distribution<int>(0, int(ids.size()) - 1)(rng))];
        const mm::BillIn was = shop.bills.at(id).in;
        actions << QStringLiteral("delete from Orders of %1").arg(billNoOf(id));
        if (!openOrders()) {
            found.note(QStringLiteral("the orders did not open"));
            return true;
        }
        // The card's menu button beside its bill number.
        QQuickItem *menu = nullptr;
        QTest::qWaitFor([&] {
            QQuickItem *label = orderCard(id);
            for (QQuickItem *up = label; up && !menu; up = up->parentItem())
                if (up->objectName() == QLatin1String("orderItemCard") || up->objectName() == QLatin1String("orderRow")) {
                    menu = drive.findIn(up, QStringLiteral("orderMenuButton"));
                    if (!menu)
                        menu = drive.findIn(up, QStringLiteral("orderRowMenu"));
                }
            return menu != nullptr;
        }, scaledWait(20000));
        if (!menu || !drive.click(menu)) {
            found.note(QStringLiteral("the order's menu did not show"));
            return true;
        }
        QQuickItem *del = nullptr;
        QTest::qWaitFor([&] { return (del = drive.textIn(drive.top(), t("del"))) != nullptr; }, scaledWait(5000));
        if (!del || !drive.click(del) || !drive.waitFor(QStringLiteral("confirmYes"))) {
            found.note(QStringLiteral("the delete was not offered"));
            return true;
        }
        const QString path = QStringLiteral("order/deleteOrder/%1").arg(id);
        drive.click(QStringLiteral("confirmYes"));
        if (!QTest::qWaitFor([&] { return !backend.requests(path).empty(); }, scaledWait(15000))) {
            found.note(QStringLiteral("the delete was not sent"));
            return true;
        }
        QTest::qWaitFor([&] { return !order(id)["deletedAt"].is_null() || order(id).is_null(); }, scaledWait(5000));
        shop.remove(id);
        checkLedger(was);
        return true;
    }

    // ---- a sequence ------------------------------------------------------------------------------------

    Json get(const QString &path)
    {
        const HttpResponse r = run(BaseService().getData(path, true));
        return r.body()["data"];
    }
    // The sequence's day (the day it started on): its Z-report is read for this day.
    QDate day;
    qint64 slowestActionMs = 0; // the slowest average of an action of the sequences so far
    Json zReport()
    {
        return get(QStringLiteral("sales/generateZReportJson?storeId=%1&startDate=%2&endDate=%2")
                       .arg(demo::kStoreId, day.toString(QStringLiteral("yyyy-MM-dd"))));
    }

    // A new sequence on the same day and the same stand-in: the model starts from what the shop holds now.
    void prepare(quint32 seed)
    {
        day = QDate::currentDate();
        shop = {};
        tillStart.clear();
        known.clear();
        pendingOrders.clear();
        found.clear();
        newCustomers = 0;
        seedNow = seed;
        for (const Scanned &s : kShelf) {
            const mm::Item i = itemOf(s.productId);
            shop.stock[mm::stockKey(i)] = serverStock(s.productId);
            tillStart[s.productId] = tillStock(s.productId) - serverStock(s.productId);
        }
        // The demo's customer with a mobile, to be picked.
        const Json state = backend.state();
        for (const Json &c : state["customers"])
            if (str(c["mobile"]) == QLatin1String("9123456781")) {
                known << Customer{str(c["name"]), str(c["mobile"])};
                shop.dues["9123456781"] = serverDue(QStringLiteral("9123456781"));
            }
        zBefore = zReport();
    }

    // The day's figures the stand-in's Z-report moved by, against the model's.
    void endOfSequence()
    {
        actions << QStringLiteral("Z-report");
        if (QDate::currentDate() != day)
            found.note(QStringLiteral("the sequence ran past the end of its day %1").arg(day.toString(Qt::ISODate)));
        const Json after = zReport();
        const mm::ZReport z = shop.zReport();
        found.checkZReport(zBefore, after, z);
    }

    // The steps of a whole sequence: each kind of sale once, a few more at random, an edit, a payment update
    // and a delete among them, in the seed's order.
    static QList<Step> wholeSequence(std::mt19937 &rng)
    {
        auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
        QList<Step> sales;
        const char *methods[] = {"CASH", "UPI", "CARD", "CASH + UPI", "CREDIT"};
        for (const char *m : methods) {
            Step s;
            s.sale.method = m;
            s.sale.customer = pick(3);
            s.sale.roundOff = pick(3) == 0;
            sales << s;
        }
        for (int extra = pick(3); extra > 0; --extra) {
            Step s;
            s.sale.method = methods[pick(5)];
            s.sale.customer = pick(3);
            s.sale.roundOff = pick(2) == 0;
            sales << s;
        }
        std::shuffle(sales.begin(), sales.end(), rng);
        // A walk-in, a picked customer, a line and a bill discount, round off, a hold, a pending bill.
        sales[0].sale.customer = 0;
        if (sales[0].sale.method == "CREDIT")
            sales[0].sale.method = "CASH";
        sales[1].sale.customer = 2;
        sales[pick(int(sales.size()))].sale.lineDiscount = true;
        sales[pick(int(sales.size()))].sale.billDiscount = true;
        sales[pick(int(sales.size()))].sale.roundOff = true;
        sales[pick(int(sales.size()))].sale.hold = true;
        sales[1 + pick(int(sales.size()) - 1)].sale.pending = true;
        QList<Step> out = sales;
        // The edit and the delete after the sales they need, the payment update at the end (its pending bill
        // may be the last sale).
        for (Kind k : {Kind::Edit, Kind::Delete}) {
            Step s;
            s.kind = k;
            out.insert(3 + pick(int(out.size()) - 2), s);
        }
        Step unsaved; // on the first sale's invoice
        unsaved.kind = Kind::EditClosedUnsaved;
        out.insert(0, unsaved);
        Step pay;
        pay.kind = Kind::PaymentUpdate;
        out << pay;
        return out;
    }

    void runSteps(const QList<Step> &steps, quint32 seed)
    {
        g_qmlErrors.clear();
        // Held to one day: a sequence that could run past midnight starts after it.
        if (const qint64 wait = moneyharness::waitBeforeTheDay(QDateTime::currentDateTime(),
                                                               moneyharness::longestSequence(int(steps.size()), slowestActionMs))) {
            const QDateTime from = QDateTime::currentDateTime().addMSecs(wait);
            std::printf("waiting %lld s for the next day to start seed %u\n", wait / 1000, seed);
            std::fflush(stdout);
            (void)QTest::qWaitFor([&] { return QDateTime::currentDateTime() >= from; }, int(wait + 60000));
        }
        QElapsedTimer clock;
        clock.start();
        prepare(seed);
        std::mt19937 rng(seed);
        for (const Step &s : steps) {
            bool done = false;
            if (s.kind == Kind::Edit)
                done = editBill(rng);
            else if (s.kind == Kind::PaymentUpdate)
                done = updatePayment(rng);
            else if (s.kind == Kind::Delete)
                done = deleteBill(rng);
            else if (s.kind == Kind::EditClosedUnsaved)
                done = editUnsavedNext = true;
            if (!done && s.kind != Kind::Sale)
                actions << QStringLiteral("(no bill for %1)").arg(int(s.kind));
            if (s.kind == Kind::Sale)
                sell(rng, s.sale);
            if (qEnvironmentVariableIsSet("KIRAVO_MONEY_TRACE"))
                std::fprintf(stderr, "  %s\n", qPrintable(actions.value(actions.size() - 1)));
            for (const QString &e : std::exchange(g_qmlErrors, {}))
                found.note(QStringLiteral("QML error: ") + e, QStringLiteral("QML error"));
        }
        endOfSequence();
        slowestActionMs = std::max(slowestActionMs, qint64(clock.elapsed()) / std::max<qsizetype>(1, steps.size()));
    }
    QString report(quint32 seed, const QString &locale) const { return found.report(seed, locale); }
    bool language(const QString &locale)
    {
        if (LocalString::instance().locale() == locale)
            return true;
        drive.key(Qt::Key_Escape);
        leaveSalePage();
        return drive.chooseLanguage(locale);
    }

private slots:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &m) { toasts << m; });
        g_previousHandler = qInstallMessageHandler(keepQmlErrors);
        startSignedIn(engine, window, drive, {.shows = {}, .typeRestMs = 300});
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(DatabaseService::isDatabaseInitialized(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(SyncMetadataDao(DatabaseService::database()).hasCompletedFullPull(), 60000);
        Json printer = Json::object();
        printer["storeId"] = demo::kStoreId;
        printer["name"] = "Bill";
        printer["address"] = json::ss(billPrinter.address());
        printer["type"] = "USB";
        printer["paperSize"] = "80mm";
        printer["assignedOperations"] = Json::array({"ORDER"});
        QCOMPARE(run(BaseService().postData(printer, "printer/addPrinter", true)).statusCode, 200);
    }

    // One short sequence per language, each with other kinds of action: in English a credit sale, then a
    // walk-in's cash sale with a line discount and round off, then an edit from Orders; in Hindi a UPI sale to a
    // picked customer with a bill discount left PENDING, a card sale held and restored, the pending bill paid
    // from Orders (the status choices in Hindi); in Bengali a split sale to a new customer, then its delete.
    void sequences_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<QList<Step>>("steps");
        const auto sale = [](const char *method, int customer, std::function<void(SalePlan &)> more = {}) {
            Step s;
            s.sale.method = method;
            s.sale.customer = customer;
            if (more)
                more(s.sale);
            return s;
        };
        const auto step = [](Kind k) {
            Step s;
            s.kind = k;
            return s;
        };
        QTest::newRow("English") << QStringLiteral("en_US") << 11u
                                 << QList<Step>{step(Kind::EditClosedUnsaved), sale("CREDIT", 1),
                                                sale("CASH", 0, [](SalePlan &s) { s.lineDiscount = s.roundOff = true; }),
                                                step(Kind::Edit)};
        QTest::newRow("Hindi") << QStringLiteral("hi_IN") << 12u
                               << QList<Step>{sale("UPI", 2, [](SalePlan &s) { s.billDiscount = s.pending = true; }),
                                              sale("CARD", 0, [](SalePlan &s) { s.hold = true; }), step(Kind::PaymentUpdate)};
        QTest::newRow("Bengali") << QStringLiteral("bn_IN") << 13u
                                 << QList<Step>{sale("CASH + UPI", 1), step(Kind::Delete)};
    }
    void sequences()
    {
        QFETCH(QString, locale);
        QFETCH(quint32, seed);
        QFETCH(QList<Step>, steps);
        QVERIFY(language(locale));
        runSteps(steps, seed);
        if (!knownSeen.isEmpty())
            qInfo().noquote() << "known faults seen:\n  " << knownSeen.join(QStringLiteral("\n  "));
        if (!differences.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(report(seed, locale)));
        QVERIFY2(differences.isEmpty(), qPrintable(differences.value(0)));
    }

    // The long run: KIRAVO_MONEY_WINDOW_SEQUENCES whole sequences, the languages in turn, with the figures.
    void longRun()
    {
        const int n = qEnvironmentVariableIntValue("KIRAVO_MONEY_WINDOW_SEQUENCES");
        if (n <= 0)
            QSKIP("the long run is scripts/money-window-sequences");
        const quint32 first = quint32(qEnvironmentVariableIntValue("KIRAVO_MONEY_FIRST_SEED"));
        const QStringList locales{QStringLiteral("en_US"), QStringLiteral("hi_IN"), QStringLiteral("bn_IN")};
        moneyharness::Tally tally;
        for (int i = 0; i < n; ++i) {
            const quint32 seed = first + quint32(i) + 2000;
            const QString locale = locales[i % locales.size()];
            QVERIFY(language(locale));
            std::mt19937 plan(seed ^ 0x5eedu);
            runSteps(wholeSequence(plan), seed);
            tally.add(found, report(seed, locale));
            std::printf("sequence %d/%d seed %u %s: %d actions, %d differences, %d known\n", i + 1, n, seed, qPrintable(locale),
                        int(actions.size()), int(differences.size()), int(knownSeen.size()));
            std::fflush(stdout);
        }
        tally.print("MONEY WINDOW SEQUENCES");
        QCOMPARE(tally.failed, 0);
    }

    void cleanup() { renderFailure(window, QStringLiteral("moneywindow")); }
    void cleanupTestCase() { engine.reset(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    MoneyWindowTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_moneywindow.moc"
