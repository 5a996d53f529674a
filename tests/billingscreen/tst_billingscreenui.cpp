// The billing screen in a window over a store database: the grid and the search from the index, a scan
// (fast keys and Enter) adding a product whatever has the focus and leaving no digits behind, a sale
// made by keyboard only up to the checkout panel, holding with the duplicate check; and PNGs of the
// grid at two sizes in English and Hindi.

#include "../cart/CartFixtures.h"
#include "Await.h"
#include "CounterScreen.h"
#include "EnglishWords.h"
#include "Render.h"
#include "Screens.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "billingscreen/BillingRules.h"
#include "billingscreen/CartScreenModel.h"
#include "cart/CartController.h"
#include "cart/HoldCart.h"
#include "cart/OrderSubmission.h"
#include "cart/SaleHolding.h"
#include "cart/SalePayment.h"
#include "checkout/CustomerForm.h"
#include "cart/HeldCarts.h"
#include "contacts/CustomerController.h"
#include "catalog/AddOn.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "catalog/CatalogCategories.h"
#include "catalog/CatalogWrites.h"
#include "catalog/LocalCategoryRepository.h"
#include "catalog/LocalRepositories.h"
#include "db/AppDatabase.h"
#include "db/daos/UnitsDao.h"
#include "db/DatabaseService.h"
#include "db/daos/ProductDao.h"
#include "catalog/LocalProductRepository.h"
#include "i18n/LocalString.h"
#include "inventory/InventoryController.h"
#include "net/SessionManager.h"
#include "ui/Utils.h"

#include <QColor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QQuickItem>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWheelEvent>
#include <functional>

using kiravo::test::findItem;

namespace {
const QString kStore = QStringLiteral("billing-ui-store");

QList<Product> catalogue()
{
    QList<Product> out;
    const char *names[] = {"Brown Bread", "Basmati Rice", "Masala Tea", "Amul Butter", "Toor Dal", "Sugar"};
    for (int i = 0; i < 6; ++i) {
        Product p = cartfx::product(101 + i, 20.0 + 10 * i, 0, QStringLiteral("PCS"), QString::fromLatin1(names[i]));
        p.storeId = kStore;
        p.barcode = QStringLiteral("89000000%1").arg(101 + i);
        p.wantToManageStock = true;
        p.currentStockCount = 20;
        p.lowStockAlertQty = 5;
        p.productCategoryId = 0;
        out << p;
    }
    return out;
}

// A loose product of the store in kilograms: weighed (it carries the kilogram's unit record, and opens the
// weight dialog) or, without the record, sold by unit (the unit dialog).
Product looseProduct(qint64 id, double price, const QString &name, bool weighed = true)
{
    Product p = cartfx::product(id, price, 0, QStringLiteral("KG"), name);
    p.storeId = kStore;
    if (weighed) {
        UnitModel kg;
        kg.id = QStringLiteral("1");
        kg.unit_name = QStringLiteral("KG");
        kg.unit = 1;
        p.unitModel = kg;
    }
    return p;
}

template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task)); }
} // namespace

class BillingScreenUiTest : public QObject
{
    Q_OBJECT
    QTemporaryDir files;
    std::unique_ptr<QQuickView> view;
    CartController *cart = nullptr;
    std::shared_ptr<SessionManager> session{new SessionManager};

    QQuickItem *item(const QString &name) { return findItem(view->contentItem(), name); }
    // The Customers tile, pressed until the customer section is open and its name field shows (a press in the
    // frame the panel is laid out in can miss the tile; a section still being made asynchronously is in the
    // tree before its bindings, so the field alone can read visible while the section is shut).
    bool openCustomers()
    {
        const auto open = [this] {
            QQuickItem *f = item(QStringLiteral("customerNameField"));
            return cart->payment()->showCustomerSection() && f && f->isVisible();
        };
        for (int press = 0; press < 3; ++press) {
            if (open())
                return true;
            if (!cart->payment()->showCustomerSection() && !kiravo::test::click(*view, "quick_customers"))
                return false;
            if (QTest::qWaitFor(open, kiravo::test::scaledWait(3000)))
                return true;
        }
        return false;
    }
    // The window at this width until the guard goes (then the counter's 1366 px again).
    [[nodiscard]] auto atWidth(int width)
    {
        view->resize(width, 768);
        Theme::instance().setWindowSize(QSizeF(width, 768));
        return qScopeGuard([this] {
            view->resize(1366, 768);
            Theme::instance().setWindowSize({1366, 768});
        });
    }
    qint64 quantityOf(qint64 productId)
    {
        qint64 q = 0;
        for (const Cart &l : cart->sale()->cartItems())
            if (l.product.id == productId)
                q += l.quantity;
        return q;
    }
    // The first text shown inside `from` (a chip's label).
    static QString textIn(QQuickItem *from)
    {
        for (QQuickItem *child : from->childItems()) {
            if (const QVariant t = child->property("text"); t.isValid())
                return t.toString();
            if (const QString inner = textIn(child); !inner.isEmpty())
                return inner;
        }
        return {};
    }
    // A person's typing: keys further apart than a scanner's.
    void typeSlow(const QString &keys)
    {
        for (QChar c : keys) {
            QTest::qWait(130);
            QTest::keyClick(view.get(), c.toLatin1(), {}, 130); // the event's time moves on too
        }
    }
    // The window system's input clock now, which QTest stamps its keys with: the stamp of a Shift press
    // (it types nothing).
    ulong inputClockNow()
    {
        struct Stamp : QObject
        {
            ulong at = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::KeyPress)
                    at = static_cast<QKeyEvent *>(e)->timestamp();
                return false;
            }
        } stamp;
        view->installEventFilter(&stamp);
        QTest::keyClick(view.get(), Qt::Key_Shift);
        view->removeEventFilter(&stamp);
        return stamp.at;
    }
    // A scanner's run: a pause after whatever came before, then keys stamped 1 ms apart and Enter. The
    // device stamps its keys as it sends them, however long the app takes over each one; QTest stamps a key
    // when it is sent, after the last one was handled, so on a loaded machine its keys drift apart.
    void typeFast(const QString &keys)
    {
        QTest::qWait(150);
        ulong at = inputClockNow();
        const auto send = [&](int key, const QString &text) {
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent e(type, key, Qt::NoModifier, text);
                e.setTimestamp(++at);
                QCoreApplication::sendEvent(view.get(), &e);
            }
            QCoreApplication::processEvents();
        };
        for (QChar c : keys)
            send(c.isDigit() ? Qt::Key_0 + c.digitValue() : int(c.toUpper().unicode()), QString(c));
        send(Qt::Key_Return, QStringLiteral("\r"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        kiravo::registerQmlModule();
        Theme::loadFonts();
        Preferences::resetShared(files.filePath(QStringLiteral("prefs.json")));
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        session->setSelectedStoreId(kStore);
        Registry::instance().putShared(session, true);
        run(DatabaseService::initialize());
        catalog::localProductRepository().saveProductsBatch(catalogue(), kStore);
    }
    void init()
    {
        view = kiravo::test::openOfflineCounter(session, cart);
        QVERIFY(view);
        QTRY_VERIFY(item("productGrid") && item("productGrid")->property("count").toInt() == 6);
        QTRY_COMPARE(CartScreenModel::index().size(), 6);
        QTRY_VERIFY(item("cartSearchField")->hasActiveFocus());
        // The checkout panel is made over the frames after the product side's, and laid out in the frame
        // after it is made: until that frame its buttons sit at the panel's corner, where a press misses.
        QTRY_VERIFY(item("cartSummaryPanel") && item("cartSummaryPanel")->isVisible());
        QSignalSpy drawn(view.get(), &QQuickWindow::frameSwapped);
        view->update();
        QTRY_VERIFY(drawn.count() > 0);
    }
    void cleanup()
    {
        // Let the cart's pending totals run before the controller goes (its tasks resume on it).
        QTest::qWait(250);
        view.reset();
        Registry::instance().reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cleanupTestCase() { run(DatabaseService::close()); }

    // Search runs on the index at each keystroke; the clear button brings the listing back.
    void search()
    {
        QQuickItem *field = item("cartSearchField");
        typeSlow(QStringLiteral("rice"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        QCOMPARE(field->property("text").toString(), QStringLiteral("rice"));
        QVERIFY(kiravo::test::click(*view, "clearSearchButton"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 6);
    }

    // A key typed in the screen's first frame, before its cards and its checkout panel are made, stays in
    // the focused search field and is searched: the grid keeps what it finds ("u": Amul Butter and Sugar),
    // not the catalogue's first page read after that frame.
    void keyTypedInTheFirstFrame()
    {
        view.reset();
        struct Key { bool typed = false; QString focused; QMetaObject::Connection once; };
        const auto key = std::make_shared<Key>();
        view = kiravo::test::openOfflineCounter(session, cart, [key](QQuickView &v) {
            key->once = QObject::connect(&v, &QQuickWindow::afterAnimating, &v, [key, w = &v] {
                QObject::disconnect(key->once);
                key->typed = true;
                if (QQuickItem *f = w->activeFocusItem())
                    key->focused = f->objectName();
                QTest::keyClick(w, 'u');
            }, Qt::DirectConnection);
        });
        QVERIFY(view);
        QTRY_VERIFY(key->typed);
        QCOMPARE(key->focused, QStringLiteral("cartSearchField"));
        QTRY_VERIFY(item("cartSummaryPanel") && item("cartSummaryPanel")->isVisible());
        QTRY_VERIFY(view->rootObject()->property("cardsShown").toBool());
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 2);
        QCOMPARE(item("cartSearchField")->property("text").toString(), QStringLiteral("u"));
        QTRY_COMPARE(CartScreenModel::index().size(), 6);
        QCOMPARE(item("productGrid")->property("count").toInt(), 2);
        QVERIFY(kiravo::test::click(*view, "clearSearchButton"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 6);
    }

    // A search typed while the store's index is still being read (the first opening of a large catalogue,
    // seconds at 200,000 products) lists the store file's match at once, not after the server search's pause
    // as a miss of the index would, and the index's once it is in place.
    void searchWhileTheIndexIsRead()
    {
        view.reset();
        QSemaphore reached, hold;
        CartScreenModel::hooks().indexRead = [&] {
            reached.release();
            hold.acquire();
        };
        const auto released = qScopeGuard([&] {
            hold.release();
            (void)QTest::qWaitFor([] { return CartScreenModel::index().size() > 0; }, 10000);
            CartScreenModel::hooks().indexRead = std::function<void()>();
        });
        view = kiravo::test::openOfflineCounter(session, cart);
        QVERIFY(view);
        QTRY_VERIFY(reached.available() > 0);
        QTRY_VERIFY(item("productGrid") && item("productGrid")->property("count").toInt() == 6);
        auto *model = view->rootObject()->findChild<CartScreenModel *>();
        QVERIFY(model);
        QSignalSpy server(model, &CartScreenModel::serverSearchStarted);
        model->setSearch(QStringLiteral("rice"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        QCOMPARE(server.size(), 0);
        QCOMPARE(CartScreenModel::index().size(), 0);
        const QString found = model->productName(0);
        QVERIFY2(found.contains(QStringLiteral("Rice"), Qt::CaseInsensitive), qPrintable(found));
        hold.release();
        QTRY_COMPARE(CartScreenModel::index().size(), 6);
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        QCOMPARE(model->productName(0), found);
    }

    // Each keystroke searches the index; only a miss asks the server, once the typing pauses.
    void serverFallbackDebounced()
    {
        auto *model = view->rootObject()->findChild<CartScreenModel *>();
        QVERIFY(model);
        QSignalSpy server(model, &CartScreenModel::serverSearchStarted);
        for (const char *q : {"ri", "ric", "rice"})
            model->setSearch(QString::fromLatin1(q));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        for (const char *q : {"q", "qz", "qzx"})
            model->setSearch(QString::fromLatin1(q));
        QTRY_COMPARE(server.size(), 1);
        QCOMPARE(server.first().first().toString(), QStringLiteral("qzx"));
        QTest::qWait(model->serverSearchDelayMs + 100);
        QCOMPARE(server.size(), 1);
    }

    // A scan adds the product, with the focus in the search field or elsewhere, and leaves no digits.
    void scan_data()
    {
        QTest::addColumn<bool>("focusInSearch");
        QTest::addColumn<QString>("searchedFirst");
        QTest::addColumn<int>("stallMs"); // the app busy this long over the scan's eighth key (a loaded machine)
        QTest::newRow("search field focused") << true << "" << 0;
        QTest::newRow("grid focused") << false << "" << 0;
        QTest::newRow("after a typed search") << true << "rice" << 0;
        QTest::newRow("the app stalls during the scan") << true << "" << 250;
    }
    void scan()
    {
        QFETCH(bool, focusInSearch);
        QFETCH(QString, searchedFirst);
        QFETCH(int, stallMs);
        // The keys the device sent meanwhile keep their own times; only their handling comes late.
        struct Stall : QObject
        {
            int ms = 0;
            int keys = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::KeyPress && ms > 0 && !static_cast<QKeyEvent *>(e)->text().isEmpty() && ++keys == 8)
                    QThread::msleep(ulong(ms));
                return false;
            }
        } stall;
        stall.ms = stallMs;
        view->installEventFilter(&stall);
        const auto unstall = qScopeGuard([&] { view->removeEventFilter(&stall); });
        if (!searchedFirst.isEmpty()) {
            typeSlow(searchedFirst);
            QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        }
        if (!focusInSearch) {
            QTest::keyClick(view.get(), Qt::Key_Down);
            QTRY_VERIFY(item("productGrid")->hasActiveFocus());
        }
        typeFast(QStringLiteral("89000000103"));
        QTRY_COMPARE(quantityOf(103), 1);
        QCOMPARE(item("cartSearchField")->property("text").toString(), QString());
        QCOMPARE(cart->sale()->lineCount(), 1);
        // The search is empty, so the grid is the whole listing, not the scanned product alone.
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 6);
    }

    // After a scan the grid is the listing of the empty search again: never blank on the way (as a
    // fresh read of it left it), and as written when a product changed while the scanner typed.
    void scanBringsListingBack_data()
    {
        QTest::addColumn<bool>("renamedMeanwhile");
        QTest::newRow("listing unchanged") << false;
        QTest::newRow("a product renamed during the scan") << true;
    }
    void scanBringsListingBack()
    {
        QFETCH(bool, renamedMeanwhile);
        auto *model = view->rootObject()->findChild<CartScreenModel *>();
        QVERIFY(model);
        ProductGridModel *grid = model->grid();
        auto nameAt = [&](int row) { return grid->data(grid->index(row), ProductGridModel::NameRole).toString(); };
        QStringList before;
        for (int i = 0; i < grid->rowCount(); ++i)
            before << nameAt(i);
        QCOMPARE(before.size(), 6);
        int smallest = 6;
        connect(grid, &ProductGridModel::countChanged, this, [&] { smallest = std::min(smallest, grid->rowCount()); });
        QList<Product> products = catalogue();
        auto restore = qScopeGuard([&] { catalog::localProductRepository().saveProductsBatch(catalogue(), kStore); });
        QTest::qWait(150);
        QTest::keyClick(view.get(), '8');
        QTRY_COMPARE(model->searchText(), QStringLiteral("8"));
        if (renamedMeanwhile) {
            products[5].name = QStringLiteral("Sugar Cubes");
            catalog::localProductRepository().saveProductsBatch({products[5]}, kStore);
            QCoreApplication::processEvents(); // the write's announcement
        }
        for (QChar c : QStringLiteral("9000000104"))
            QTest::keyClick(view.get(), c.toLatin1());
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_COMPARE(quantityOf(104), 1);
        QTRY_COMPARE(grid->rowCount(), 6);
        QTRY_COMPARE(nameAt(before.indexOf(QStringLiteral("Sugar"))),
                     renamedMeanwhile ? QStringLiteral("Sugar Cubes") : QStringLiteral("Sugar"));
        QVERIFY2(smallest > 0, "the grid stood empty during the scan");
        disconnect(grid, nullptr, this, nullptr);
        run(cart->sale()->clearCart());
    }

    // A scan into the focused search field runs no search for its digits after the first (each one read
    // records while the scanner kept typing); fast typing that is no scan still finds its product.
    void scanDigitsSearchNothing()
    {
        auto *model = view->rootObject()->findChild<CartScreenModel *>();
        QVERIFY(model);
        QTRY_VERIFY(item("cartSearchField")->hasActiveFocus());
        const int before = model->searchesRun();
        typeFast(QStringLiteral("89000000105"));
        QTRY_COMPARE(quantityOf(105), 1);
        // The first two digits (no run yet) and the emptied field as the scan ends; not the other nine.
        QVERIFY2(model->searchesRun() - before <= 3, qPrintable(QString::number(model->searchesRun() - before)));
        run(cart->sale()->clearCart());
        for (char c : QByteArray("rice"))
            QTest::keyClick(view.get(), c);
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        QTRY_COMPARE(model->searchText(), QStringLiteral("rice"));
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 6);
    }

    // A name typed at once after a scan keeps its hits: the listing the scan brings back comes after the
    // scan's line and gives way to a search begun before it.
    void typingRightAfterScan()
    {
        typeFast(QStringLiteral("89000000105"));
        for (char c : QByteArray("rice"))
            QTest::keyClick(view.get(), c);
        QTRY_COMPARE(quantityOf(105), 1);
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        QTest::qWait(200); // well past the listing's frame
        QCOMPARE(item("cartSearchField")->property("text").toString(), QStringLiteral("rice"));
        QCOMPARE(item("productGrid")->property("count").toInt(), 1);
        run(cart->sale()->clearCart());
    }

    // Search, arrows, Enter, + and -, the bill discount by keyboard, then the checkout panel has the sale.
    void keyboardSale()
    {
        // One Enter in the search adds the highlighted product; the focus stays there, the text selected,
        // so the next name typed replaces it.
        typeSlow(QStringLiteral("bread"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_COMPARE(quantityOf(101), 1);
        QVERIFY(item("cartSearchField")->hasActiveFocus());
        typeSlow(QStringLiteral("tea"));
        QTRY_COMPARE(item("cartSearchField")->property("text").toString(), QStringLiteral("tea"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 6);
        // The grid: arrows, + and -, and Enter adds and returns to the search.
        typeSlow(QStringLiteral("bread"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        QTest::keyClick(view.get(), Qt::Key_Down);
        QTRY_VERIFY(item("productGrid")->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_Plus, Qt::ShiftModifier);
        QTRY_COMPARE(quantityOf(101), 2);
        QTest::keyClick(view.get(), Qt::Key_Minus);
        QTRY_COMPARE(quantityOf(101), 1);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_COMPARE(quantityOf(101), 2);
        QTRY_VERIFY(item("cartSearchField")->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_Down);
        QTRY_VERIFY(item("productGrid")->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_Minus);
        QTRY_COMPARE(quantityOf(101), 1);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_VERIFY(item("cartSearchField")->hasActiveFocus());
        QTRY_VERIFY(cart->sale()->itemTotal() > 0);
        QTest::keyClick(view.get(), Qt::Key_D, Qt::ControlModifier);
        QTRY_VERIFY(item("billDiscountField") && item("billDiscountField")->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
        typeSlow(QStringLiteral("10"));
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_COMPARE(cart->sale()->discount(), 10.0);
        // The last line edited by keyboard: quantity 3.
        QTest::keyClick(view.get(), Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(item("lineQuantityField") && item("lineQuantityField")->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
        typeSlow(QStringLiteral("3"));
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_COMPARE(quantityOf(101), 3);
        QVERIFY(item("cartSummaryPanel") && item("cartSummaryPanel")->isVisible());
    }

    void billDiscountErrorAfterTyping_data()
    {
        QTest::addColumn<QString>("keys"); // "\b" is Backspace
        QTest::addColumn<QString>("error"); // the refusal shown, or none
        QTest::newRow("nothing typed") << "" << "";
        QTest::newRow("a figure") << "5" << "";
        QTest::newRow("typed, then erased: no discount") << "5\b" << "";
        QTest::newRow("not a number") << "1.2." << "Discount: not a number; type digits, with one decimal point";
        QTest::newRow("below 0") << "-5" << "Discount cannot be below 0";
        QTest::newRow("an exponent") << "1e5" << "Discount: not a number; type digits, with one decimal point";
    }
    // The bill discount opens without an error; the field's check shows once it is typed in, naming the field.
    // Submit keeps a refused discount's dialog open and the bill without it; the next opening starts clean.
    void billDiscountErrorAfterTyping()
    {
        QFETCH(QString, keys);
        QFETCH(QString, error);
        cart->sale()->setDiscountController(QString());
        const auto shown = [this] {
            QQuickItem *e = item("billDiscountError");
            return e && e->isVisible() ? e->property("text").toString() : QString();
        };
        const auto open = [this] { return item("billDiscountField") && item("billDiscountField")->isVisible(); };
        QTest::keyClick(view.get(), Qt::Key_D, Qt::ControlModifier);
        QTRY_VERIFY(open() && item("billDiscountField")->hasActiveFocus());
        QCOMPARE(shown(), QString());
        for (const QChar c : keys) {
            if (c == QLatin1Char('\b'))
                QTest::keyClick(view.get(), Qt::Key_Backspace);
            else
                typeSlow(QString(c));
        }
        QTRY_COMPARE(shown(), error);
        QTest::keyClick(view.get(), Qt::Key_Return);
        if (!error.isEmpty()) {
            QTRY_COMPARE(shown(), error);
            QVERIFY(open());
            QCOMPARE(cart->sale()->discount(), 0.0);
            QTest::keyClick(view.get(), Qt::Key_Escape);
        }
        QTRY_VERIFY(!open());
        if (!error.isEmpty() || keys.isEmpty())
            QTRY_COMPARE(cart->sale()->discount(), 0.0);
        QTest::keyClick(view.get(), Qt::Key_D, Qt::ControlModifier);
        QTRY_VERIFY(open() && item("billDiscountField")->hasActiveFocus());
        QCOMPARE(shown(), QString());
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!open());
        cart->sale()->setDiscountController(QString());
        cart->sale()->updateDiscount(0);
    }

    // The checkout panel, made after the screen's first frame, fills its column: its action bar ends inside
    // the window.
    void panelFillsItsColumn()
    {
        QQuickItem *panel = item("cartSummaryPanel");
        QQuickItem *bar = item("actionBar");
        QVERIFY(panel && bar && panel->parentItem());
        QTRY_COMPARE(panel->height(), panel->parentItem()->height());
        QCOMPARE(panel->width(), panel->parentItem()->width());
        QTRY_VERIFY(bar->mapToScene(QPointF(0, bar->height())).y() <= view->height() + 0.5);
    }

    // Ctrl+C reaches the categories from the search field; arrows and Enter pick one, and the focus goes
    // back to the search.
    void categoriesByKeyboard()
    {
        QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
        QTRY_VERIFY(item("categoryList")->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY(item("cartSearchField")->hasActiveFocus());
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 6);
    }

    // The bars show what the catalogue holds once its lists are read again: after "ALL" the categories
    // with products, after "MAIN MENU" the active price categories.
    void barsFollowTheCatalogue_data()
    {
        QTest::addColumn<QByteArray>("categories");
        QTest::addColumn<QByteArray>("priceCategories");
        QTest::addColumn<QStringList>("shown"); // objectName=text
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<qint64>("productIn"); // the category a product of the store's list is put in (0: none)
        QTest::newRow("a category with products")
            << QByteArray(R"([{"id":31,"name":"Bakery","productCount":2}])") << QByteArray("[]")
            << QStringList{"category_0=ALL", "category_31=BAKERY"} << QStringList{"priceCategoryBar"} << qint64(0);
        QTest::newRow("a category without products")
            << QByteArray(R"([{"id":31,"name":"Bakery","productCount":2},{"id":32,"name":"Empty","productCount":0}])")
            << QByteArray("[]") << QStringList{"category_31=BAKERY"} << QStringList{"category_32"} << qint64(0);
        // A new store's first session: the category came with a count of 0, its product was made since.
        QTest::newRow("a category counted empty whose product is in the store")
            << QByteArray(R"([{"id":33,"name":"Snacks","productCount":0},{"id":32,"name":"Empty","productCount":0}])")
            << QByteArray("[]") << QStringList{"category_0=ALL", "category_33=SNACKS"} << QStringList{"category_32"} << qint64(33);
        QTest::newRow("an active and an inactive price category") << QByteArray("[]")
            << QByteArray(R"([{"id":7,"name":"Wholesale","status":"ACTIVE"},{"id":8,"name":"Festive","status":"INACTIVE"}])")
            << QStringList{"priceChip_0=MAIN MENU", "priceChip_7=WHOLESALE"} << QStringList{"priceChip_8"} << qint64(0);
    }
    void barsFollowTheCatalogue()
    {
        QFETCH(QByteArray, categories);
        QFETCH(QByteArray, priceCategories);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        QFETCH(qint64, productIn);
        AppDatabase &db = DatabaseService::database();
        auto restore = qScopeGuard([&] {
            db.connection().execute(QStringLiteral("DELETE FROM product_categories"));
            db.connection().execute(QStringLiteral("DELETE FROM price_category_masters"));
            db.connection().execute(QStringLiteral("UPDATE products SET product_category_id = 0 WHERE server_id = 101"));
        });
        if (productIn != 0)
            db.connection().execute(QStringLiteral("UPDATE products SET product_category_id = %1 WHERE server_id = 101").arg(productIn));
        QList<ProductCategory> records;
        for (const Json &j : json::parse(categories)) {
            ProductCategory c = ProductCategory::fromJson(j);
            c.storeId = kStore;
            records << c;
        }
        catalog::localCategoryRepository().saveCategoriesBatch(records);
        const Json prices = json::parse(priceCategories);
        PriceCategoriesDao(db).saveFromApi(QList<Json>(prices.begin(), prices.end()), kStore);
        run(CatalogCategories::find()->load());
        run(CatalogPriceCategories::find()->load());
        for (const QString &entry : shown) {
            const QString name = entry.section(QLatin1Char('='), 0, 0);
            QTRY_VERIFY2(item(name) && item(name)->isVisible(), qPrintable(name));
            QCOMPARE(textIn(item(name)), entry.section(QLatin1Char('='), 1));
        }
        for (const QString &name : absent)
            QVERIFY2(!item(name) || !item(name)->isVisible(), qPrintable(name));
    }

    // Offline, a product made from the counter's "+ Add Product" (its category counted empty on the server):
    // as the editor closes, the listing is read again with the server out of reach. ALL shows the store
    // file's page with the new product (not the list from before the editor, nor "No data found" when it is
    // the store's first product), and its category has its chip.
    void productMadeOfflineShowsUnderAll_data()
    {
        QTest::addColumn<bool>("firstProduct");
        QTest::newRow("beside the stored products") << false;
        QTest::newRow("the store's first product") << true;
    }
    void productMadeOfflineShowsUnderAll()
    {
        QFETCH(bool, firstProduct);
        AppDatabase &db = DatabaseService::database();
        auto *inv = Registry::instance().find<InventoryController>();
        QVERIFY(inv);
        Navigator &nav = Navigator::instance();
        qint64 made = 0;
        const auto restore = qScopeGuard([&] {
            nav.setRoutes({});
            if (made)
                catalog::localProductRepository().deleteProductByServerId(made);
            db.connection().execute(QStringLiteral("DELETE FROM pending_sync_operations"));
            db.connection().execute(QStringLiteral("DELETE FROM product_categories"));
            catalog::localProductRepository().saveProductsBatch(catalogue(), kStore);
        });
        ProductCategory snacks = ProductCategory::fromJson(json::parse(QByteArray(R"({"id":33,"name":"Snacks","productCount":0})")));
        snacks.storeId = kStore;
        catalog::localCategoryRepository().saveCategoriesBatch({snacks});
        run(CatalogCategories::find()->load());
        QVERIFY(!item(QStringLiteral("category_33")) || !item(QStringLiteral("category_33"))->isVisible());
        if (firstProduct) {
            for (const Product &p : catalogue())
                catalog::localProductRepository().deleteProductByServerId(*p.id);
            QVERIFY(kiravo::test::click(*view, "category_0"));
            QTRY_VERIFY(item("noProducts") && item("noProducts")->isVisible());
        }
        const int before = item("productGrid")->property("count").toInt();
        nav.setRoutes({{QStringLiteral("/sale"), QUrl(), {}, {}}, {QStringLiteral("/addProduct"), QUrl(), {}, {}},
                       {QStringLiteral("/permissionDenied"), QUrl(), {}, {}}}); // the first routes set stay
        QVERIFY(nav.offAll(QStringLiteral("/sale")));
        QVERIFY(kiravo::test::click(*view, "addProductButton"));
        QTRY_COMPARE(nav.currentRoute(), QStringLiteral("/addProduct"));
        // The editor's save, offline: a temporary id, queued for the push.
        Json body = Json::object();
        body["name"] = "Roasted Chana";
        body["price"] = 35;
        body["mrp"] = 35;
        body["storeId"] = json::ss(kStore);
        body["productCategoryId"] = 33;
        body["isProductWiseStock"] = true;
        body["wantToManageStock"] = false;
        body["variants"] = Json::array();
        body["haveVariant"] = false;
        const CatalogWriteResult saved = run(inv->addProduct(body));
        QVERIFY(saved.ok);
        made = saved.id.value_or(0);
        QVERIFY(made < 0);
        QVERIFY(nav.pop());
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), before + 1);
        ProductGridModel *grid = view->rootObject()->findChild<CartScreenModel *>()->grid();
        QStringList names;
        for (int i = 0; i < grid->rowCount(); ++i)
            names << grid->data(grid->index(i), ProductGridModel::NameRole).toString();
        QVERIFY2(names.contains(QStringLiteral("Roasted Chana")), qPrintable(names.join(QStringLiteral(", "))));
        QTRY_VERIFY2(!item("noProducts")->isVisible(), qPrintable(QString::number(item("productGrid")->property("count").toInt())));
        QCOMPARE(item("productGrid")->property("count").toInt(), before + 1);
        QCOMPARE(item(QStringLiteral("category_0"))->property("color").value<QColor>(), QColor(QStringLiteral("#0E7CF4"))); // ALL still chosen
        QTRY_VERIFY(item(QStringLiteral("category_33")) && item(QStringLiteral("category_33"))->isVisible());
    }

    // Signed in to another store, the counter shows that store's price categories only: the first store's
    // "WHOLESALE" chip goes (a tap on it emptied the grid), and the first store's come back with it.
    void priceChipsAreTheStoresOwn()
    {
        AppDatabase &db = DatabaseService::database();
        CatalogPriceCategories *prices = CatalogPriceCategories::find();
        const QString other = QStringLiteral("billing-ui-other-store");
        const auto signInTo = [&](const QString &store) {
            session->setSelectedStoreId(store);
            run(prices->load());
        };
        auto restore = qScopeGuard([&] {
            signInTo(other);
            db.connection().execute(QStringLiteral("DELETE FROM price_category_masters"));
            signInTo(kStore);
        });
        const Json rows = json::parse(QByteArray(R"([{"id":7,"name":"Wholesale","status":"ACTIVE"}])"));
        PriceCategoriesDao(db).saveFromApi(QList<Json>(rows.begin(), rows.end()), kStore);
        signInTo(other);
        signInTo(kStore);
        QCOMPARE(prices->priceCategories().size(), 1);
        QTRY_VERIFY(item("priceChip_7") && item("priceChip_7")->isVisible());
        signInTo(other);
        QVERIFY(prices->priceCategories().isEmpty());
        QTRY_VERIFY(!item("priceChip_7") || !item("priceChip_7")->isVisible());
        signInTo(kStore);
        QCOMPARE(prices->priceCategories().size(), 1);
        QTRY_VERIFY(item("priceChip_7") && item("priceChip_7")->isVisible());
    }

    // Choosing a category marks it in place: the column keeps its delegates and its scroll (a list rebuilt for
    // every choice made every delegate again and jumped back to the top).
    void categoryChoiceKeepsTheColumn()
    {
        AppDatabase &db = DatabaseService::database();
        auto *model = view->rootObject()->findChild<CartScreenModel *>();
        QVERIFY(model);
        auto restore = qScopeGuard([&] {
            model->selectCategory(0);
            db.connection().execute(QStringLiteral("DELETE FROM product_categories"));
            run(CatalogCategories::find()->load());
        });
        QList<ProductCategory> records;
        for (int i = 0; i < 40; ++i) {
            ProductCategory c = ProductCategory::fromJson(
                Json{{"id", 300 + i}, {"name", "Shelf " + std::to_string(i)}, {"productCount", 2}});
            c.storeId = kStore;
            records << c;
        }
        catalog::localCategoryRepository().saveCategoriesBatch(records);
        run(CatalogCategories::find()->load());
        QQuickItem *column = item("categoryList");
        QVERIFY(column);
        QTRY_COMPARE(column->property("count").toInt(), 41);
        QVERIFY(QMetaObject::invokeMethod(column, "positionViewAtEnd"));
        KeyedRecordModel *rows = model->categoryModel();
        const int last = rows->rowCount() - 1;
        const QString lastName = QStringLiteral("category_") + rows->get(last).value("id").toString();
        const QString beforeName = QStringLiteral("category_") + rows->get(last - 1).value("id").toString();
        QTRY_VERIFY(item(lastName) && column->property("contentY").toDouble() > 0);
        const QPointer<QQuickItem> chosen = item(lastName);
        const QPointer<QQuickItem> neighbour = item(beforeName);
        QVERIFY(neighbour);
        const double contentY = column->property("contentY").toDouble();
        model->selectCategory(rows->get(last).value("id"));
        QTRY_VERIFY(rows->get(last).value("selected").toBool());
        QVERIFY(!rows->get(0).value("selected").toBool());
        QTRY_VERIFY(item(lastName) && item(lastName)->property("color").value<QColor>() == QColor("#0E7CF4"));
        QVERIFY2(chosen && item(lastName) == chosen.data(), "the chosen category's delegate was made again");
        QVERIFY2(neighbour && item(beforeName) == neighbour.data(), "a kept category's delegate was made again");
        QCOMPARE(column->property("contentY").toDouble(), contentY);
    }

    // A card takes the in-cart colour with the product's first line and loses it with the cart emptied.
    void cardColourFollowsTheSale()
    {
        auto *model = view->rootObject()->findChild<CartScreenModel *>();
        QVERIFY(model);
        const qint64 id = model->grid()->data(model->grid()->index(1), ProductGridModel::ProductIdRole).toLongLong();
        QVERIFY(kiravo::test::click(*view, "productCard_1"));
        QTRY_COMPARE(quantityOf(id), 1);
        QTRY_COMPARE(item("productCard_1")->property("color").value<QColor>(), QColor(billingrules::kLightGreen));
        QCOMPARE(item("productCard_0")->property("color").value<QColor>(), QColor(billingrules::kWhite));
        run(cart->sale()->clearCart());
        QTRY_COMPARE(item("productCard_1")->property("color").value<QColor>(), QColor(billingrules::kWhite));
    }

    // A scan while a checkout field that saves on every keystroke has the focus: the product is added,
    // the field and the sale keep what was typed before.
    void scanIntoSavingField()
    {
        QVERIFY(openCustomers());
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = item("customerNameField")) && name->isVisible());
        QTRY_VERIFY(name->property("fieldFocused").toBool());
        typeSlow(QStringLiteral("Asha"));
        QTRY_COMPARE(cart->customerForm()->name(), QStringLiteral("Asha"));
        // The names the customer search is started for: never the scan's digits.
        auto *customers = Registry::instance().tryFind<CustomerController>();
        QVERIFY(customers);
        QStringList searched;
        const QMetaObject::Connection heard = connect(customers, &CustomerController::customerSuggestionsChanged, this,
                                                      [&] { searched << cart->customerForm()->name(); });
        const auto unhear = qScopeGuard([heard] { disconnect(heard); });
        typeFast(QStringLiteral("89000000102"));
        QTRY_COMPARE(quantityOf(102), 1);
        QCOMPARE(name->property("text").toString(), QStringLiteral("Asha"));
        QCOMPARE(cart->customerForm()->name(), QStringLiteral("Asha"));
        static const QRegularExpression digit(QStringLiteral("[0-9]"));
        QVERIFY2(!searched.join(QLatin1Char('|')).contains(digit), qPrintable(searched.join(QLatin1Char('|'))));
        cart->payment()->setShowCustomerSection(false);
        run(cart->sale()->clearCart());
    }

    // A scan while the customer's name has the focus, the mobile complete (its edits keep the amount
    // collected): the added line's total is what is collected, not the total before it.
    void scanWithCustomerCollectsNewTotal()
    {
        typeFast(QStringLiteral("89000000101"));
        QTRY_COMPARE(quantityOf(101), 1);
        QTRY_COMPARE(cart->payment()->amountCollected(), cart->sale()->grandTotal());
        const double before = cart->sale()->grandTotal();
        QVERIFY(before > 0);
        QVERIFY(openCustomers());
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = item("customerNameField")) && name->isVisible());
        QTRY_VERIFY(name->property("fieldFocused").toBool());
        typeSlow(QStringLiteral("Asha"));
        QTRY_COMPARE(cart->customerForm()->name(), QStringLiteral("Asha"));
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QTRY_VERIFY(item("customerMobileField")->property("fieldFocused").toBool());
        typeSlow(QStringLiteral("9876500001"));
        QTRY_COMPARE(cart->customerForm()->mobile(), QStringLiteral("9876500001"));
        QTest::keyClick(view.get(), Qt::Key_Backtab);
        QTRY_VERIFY(name->property("fieldFocused").toBool());
        typeFast(QStringLiteral("89000000102"));
        QTRY_COMPARE(quantityOf(102), 1);
        QTRY_VERIFY(cart->sale()->grandTotal() > before);
        QTRY_COMPARE(cart->payment()->amountCollected(), cart->sale()->grandTotal());
        QCOMPARE(cart->customerForm()->name(), QStringLiteral("Asha"));
        cart->payment()->setShowCustomerSection(false);
        run(cart->sale()->clearCart());
    }

    // A scanned code that no product has: the cashier is told, and the grid shows the whole listing again
    // (never "No data found" under an empty search field with the products on disk).
    void unknownScanKeepsTheGrid()
    {
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 6);
        QStringList toasts;
        const auto seen = connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [&](const QString &t) { toasts << t; });
        const auto unsee = qScopeGuard([seen] { disconnect(seen); });
        typeFast(QStringLiteral("8900000099999"));
        QTRY_VERIFY(toasts.contains(QStringLiteral("No product found for 8900000099999")));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 6);
        QCOMPARE(item("cartSearchField")->property("text").toString(), QString());
        QVERIFY(cart->sale()->cartItems().isEmpty());
    }

    // On credit with no customer, the name field says a name is required; the error goes with its cause (a
    // customer named, the sale emptied), and the next sale never opens under it.
    void customerErrorGoesWithItsCause_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("customer named") << true;
        QTest::newRow("sale emptied") << false;
    }
    void customerErrorGoesWithItsCause()
    {
        QFETCH(bool, named);
        typeFast(QStringLiteral("89000000101"));
        QTRY_COMPARE(quantityOf(101), 1);
        QVERIFY(kiravo::test::click(*view, "payment_CREDIT"));
        QTRY_VERIFY(cart->payment()->amountCollected() < cart->sale()->grandTotal());
        QVERIFY(openCustomers());
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = item("customerNameField")) && name->isVisible());
        QTRY_VERIFY(name->property("fieldFocused").toBool());
        const auto after = qScopeGuard([this] {
            cart->customerForm()->clear();
            cart->payment()->setShowCustomerSection(false);
            run(cart->sale()->clearCart());
            kiravo::test::click(*view, "payment_CASH");
        });
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY(!name->property("errorText").toString().isEmpty());
        if (named)
            cart->customerForm()->setName(QStringLiteral("Rahul Gupta"));
        else
            run(cart->sale()->clearCart());
        QTRY_COMPARE(name->property("errorText").toString(), QString());
    }

    // A page pushed over the billing screen (the product editor) has the keyboard to itself: a scan
    // there adds nothing to the hidden cart; back on the billing screen the scanner works again.
    void scannerOnlyOnTop()
    {
        // The screen opened on a page of its own, then the product editor pushed over it.
        Navigator &nav = Navigator::instance();
        nav.setRoutes({{QStringLiteral("/sale"), QUrl(), {}, {}}, {QStringLiteral("/addProduct"), QUrl(), {}, {}},
                       {QStringLiteral("/permissionDenied"), QUrl(), {}, {}}}); // the first routes set stay
        QVERIFY(nav.offAll(QStringLiteral("/sale")));
        view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/billingscreen/qml/CartScreen.qml")), {1366, 768});
        QVERIFY(view);
        QTRY_VERIFY(item("cartSearchField") && item("cartSearchField")->hasActiveFocus());
        QVERIFY(nav.toNamed(QStringLiteral("/addProduct")));
        // The covering page holds the keyboard focus, as the product editor does.
        auto *cover = new QQuickItem(view->contentItem());
        cover->setFocus(true);
        cover->forceActiveFocus();
        QTRY_VERIFY(cover->hasActiveFocus());
        typeFast(QStringLiteral("89000000104"));
        QTest::qWait(300);
        QCOMPARE(quantityOf(104), 0);
        QVERIFY(nav.pop());
        delete cover;
        nav.setRoutes({});
        typeFast(QStringLiteral("89000000104"));
        QTRY_COMPARE(quantityOf(104), 1);
        run(cart->sale()->clearCart());
    }

    // The billing page inside a dialog over the counter, as an order's edit shows it: a scan with the dialog's
    // search field or its grid focused adds the product once (the counter under the dialog adds nothing)
    // and leaves no digits in either search field.
    void scanInACounterInsideADialog_data()
    {
        QTest::addColumn<bool>("focusInSearch");
        QTest::newRow("dialog's search field") << true;
        QTest::newRow("dialog's grid") << false;
    }
    void scanInACounterInsideADialog()
    {
        QFETCH(bool, focusInSearch);
        run(cart->sale()->clearCart());
        QQmlComponent page(view->engine());
        page.setData(R"(import QtQuick
import QtQuick.Controls
Popup {
    width: 1300; height: 740; modal: true
    Loader { anchors.fill: parent; source: "qrc:/Kiravo/billingscreen/qml/WebCartPage.qml" }
})", QUrl());
        QObject *dialog = page.create(view->engine()->rootContext());
        QVERIFY2(dialog, qPrintable(page.errorString()));
        const auto gone = qScopeGuard([dialog] { delete dialog; });
        dialog->setProperty("parent", QVariant::fromValue<QObject *>(view->rootObject()));
        QMetaObject::invokeMethod(dialog, "open");
        auto *inside = dialog->property("contentItem").value<QQuickItem *>();
        QVERIFY(inside);
        QQuickItem *search = nullptr;
        QTRY_VERIFY((search = findItem(inside, QStringLiteral("cartSearchField"))) && search->isVisible());
        QTRY_VERIFY(findItem(inside, QStringLiteral("productGrid"))->property("count").toInt() > 0);
        search->forceActiveFocus();
        QTRY_VERIFY(search->hasActiveFocus());
        if (!focusInSearch) {
            QTest::keyClick(view.get(), Qt::Key_Down);
            QTRY_VERIFY(findItem(inside, QStringLiteral("productGrid"))->hasActiveFocus());
        }
        typeFast(QStringLiteral("89000000103"));
        QTRY_COMPARE(quantityOf(103), 1);
        QTest::qWait(300); // a second counter's line would come in the same turns
        QCOMPARE(quantityOf(103), 1);
        QCOMPARE(search->property("text").toString(), QString());
        QCOMPARE(item("cartSearchField")->property("text").toString(), QString());
        run(cart->sale()->clearCart());
    }

    // A code the search index does not hold goes to the listing's search of the store file: one match is
    // added, as the variant the code names; a product with variants whose own code was scanned is only
    // listed.
    void scanOutsideIndex_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<qint64>("productId");
        QTest::addColumn<qint64>("variantId"); // -1: nothing added, 0: no variant
        QTest::newRow("product without variants") << "8900000141" << qint64(141) << qint64(0);
        QTest::newRow("a variant's code") << "8900000422" << qint64(140) << qint64(42);
        QTest::newRow("the own code of a product with variants") << "8900000140" << qint64(140) << qint64(-1);
    }
    void scanOutsideIndex()
    {
        QFETCH(QString, code);
        QFETCH(qint64, productId);
        QFETCH(qint64, variantId);
        LocalProductRepository &repo = catalog::localProductRepository();
        Product paneer = cartfx::product(141, 120, 0, QStringLiteral("PCS"), QStringLiteral("Paneer Tikka"));
        paneer.barcode = QStringLiteral("8900000141");
        Product coffee = cartfx::product(140, 0, 0, QStringLiteral("PCS"), QStringLiteral("Cold Coffee"));
        coffee.barcode = QStringLiteral("8900000140");
        coffee.haveVariant = true;
        Variants small = cartfx::variant(41, 140, 60, QStringLiteral("Small"));
        small.barcode = QStringLiteral("8900000411");
        Variants large = cartfx::variant(42, 140, 90, QStringLiteral("Large"));
        large.barcode = QStringLiteral("8900000422");
        coffee.variants = QList<Variants>{small, large};
        for (Product *p : {&paneer, &coffee}) {
            p->storeId = kStore;
            repo.saveProduct(*p);
        }
        const auto restore = qScopeGuard([&] {
            run(cart->sale()->clearCart());
            repo.deleteProductByServerId(140);
            repo.deleteProductByServerId(141);
        });
        QTRY_VERIFY(CartScreenModel::index().findBarcode(QStringLiteral("8900000422")));
        QTRY_VERIFY(CartScreenModel::index().findBarcode(QStringLiteral("8900000141")));
        CartScreenModel::index().remove(140);
        CartScreenModel::index().remove(141);
        QVERIFY(!CartScreenModel::index().findBarcode(code));

        typeFast(code);
        auto *inv = Registry::instance().find<InventoryController>();
        if (variantId < 0) {
            // Only listed: the grid holds the product for its variant choice.
            QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
            QTRY_COMPARE(inv->products().first().id.value_or(0), productId);
            QTest::qWait(300);
            QCOMPARE(cart->sale()->lineCount(), 0);
        } else {
            QTRY_COMPARE(quantityOf(productId), 1);
            const Cart line = cart->sale()->cartItems().first();
            QCOMPARE(line.variant ? line.variant->id.value_or(0) : 0, variantId);
            // Added: the empty search shows the whole listing again (the six and the two stored here).
            QTRY_COMPARE(item("productGrid")->property("count").toInt(), 8);
        }
    }

    // Enter on a product sold by unit opens the unit dialog with the keyboard in its quantity field, and
    // Enter there adds the line; the focus then goes back to the search.
    void looseByKeyboard()
    {
        const Product tea = looseProduct(132, 400, QStringLiteral("Loose Darjeeling"), false);
        catalog::localProductRepository().saveProduct(tea);
        typeSlow(QStringLiteral("darjeeling"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY(item("unitQuantityField") && item("unitQuantityField")->hasActiveFocus());
        QTest::qWait(300);
        QVERIFY(item("unitQuantityField")->hasActiveFocus());
        QCOMPARE(item("cartSearchField")->property("text").toString(), QStringLiteral("darjeeling"));
        QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
        typeSlow(QStringLiteral("2"));
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY(!item("unitQuantityField") || !item("unitQuantityField")->isVisible());
        QTRY_COMPARE(quantityOf(132), 1);
        QTRY_COMPARE(cart->sale()->itemTotal(), 800.0);
        QTRY_VERIFY(item("cartSearchField")->hasActiveFocus());
        catalog::localProductRepository().softDeleteProductByServerId(132);
        run(cart->sale()->clearCart());
        QVERIFY(kiravo::test::click(*view, "clearSearchButton"));
    }

    // Ctrl+E on a line sold by weight opens the screen's weight dialog (the line editor is made without
    // dialogs of its own); Esc shuts it and the keyboard is back in the search.
    void weighedLineByKeyboard()
    {
        Product rice = cartfx::product(134, 200, 0, QStringLiteral("kg"), QStringLiteral("Loose Rice"));
        UnitModel kg;
        kg.unit_name = QStringLiteral("kg");
        kg.unit = 1000;
        rice.unitModel = kg;
        rice.storeId = kStore;
        catalog::localProductRepository().saveProduct(rice);
        QVERIFY(run(cart->sale()->addItem(rice, std::nullopt, 1)));
        const auto restore = qScopeGuard([&] {
            run(cart->sale()->clearCart());
            catalog::localProductRepository().deleteProductByServerId(134);
        });
        QObject *editor = nullptr;
        QTRY_VERIFY(editor = view->rootObject()->findChild<QObject *>(QStringLiteral("cartProductEdit")));
        QCOMPARE(editor->findChildren<QObject *>(QStringLiteral("weightDialog")).size(), 0);
        QCOMPARE(editor->findChildren<QObject *>(QStringLiteral("unitDialog")).size(), 0);
        item("cartSearchField")->forceActiveFocus();
        QTest::keyClick(view.get(), Qt::Key_E, Qt::ControlModifier);
        QObject *weight = nullptr;
        QTRY_VERIFY((weight = view->rootObject()->findChild<QObject *>(QStringLiteral("weightDialog")))
                    && weight->property("opened").toBool());
        QVERIFY(!editor->property("opened").toBool());
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!weight->property("visible").toBool());
        QTRY_VERIFY(item("cartSearchField")->hasActiveFocus());
        QCOMPARE(quantityOf(134), 1);
    }

    // When the invoice of a sale closes, the keyboard is back in the search: the next name typed finds.
    void searchFocusedAfterInvoice()
    {
        QVERIFY(openCustomers());
        QTRY_VERIFY(item("customerNameField") && item("customerNameField")->property("fieldFocused").toBool());
        cart->submission()->setInvoiceOpen(true); // the invoice over the screen, then closed by the cashier
        cart->submission()->setInvoiceOpen(false);
        QTRY_VERIFY(item("cartSearchField")->hasActiveFocus());
        typeSlow(QStringLiteral("tea"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        cart->payment()->setShowCustomerSection(false);
        QVERIFY(kiravo::test::click(*view, "clearSearchButton"));
    }

    // Paid, Round Off and the order buttons show a clear ring while the keyboard is on them.
    void focusRingsOnCheckoutControls()
    {
        QVERIFY(run(cart->sale()->addItem(catalogue().at(0), std::nullopt, 1)));
        for (const char *name : {"paidBox", "roundOffBox", "orderButton_0"}) {
            QQuickItem *control = nullptr;
            QTRY_VERIFY2((control = item(QString::fromLatin1(name))) && control->isVisible(), name);
            QQuickItem *ring = kiravo::test::findItem(control, QStringLiteral("focusRing"));
            QVERIFY2(ring, name);
            QVERIFY(!ring->isVisible());
            control->forceActiveFocus(Qt::TabFocusReason);
            QTRY_VERIFY2(ring->isVisible(), name);
        }
        QTest::keyClick(view.get(), Qt::Key_Escape);
        run(cart->sale()->clearCart());
    }

    // Where a shown text lies in the scene: a text item's painted run (its alignment decides where), a
    // control's whole box.
    static QRectF paintedRect(QQuickItem *i)
    {
        QRectF r(0, 0, i->width(), i->height());
        const QVariant content = i->property("contentWidth");
        if (content.isValid() && i->property("horizontalAlignment").isValid()) {
            const double w = content.toDouble();
            const int align = i->property("horizontalAlignment").toInt();
            const double x = align & Qt::AlignRight ? i->width() - w : align & Qt::AlignHCenter ? (i->width() - w) / 2 : 0;
            r = QRectF(x, 0, w, i->height());
        }
        return i->mapRectToScene(r);
    }
    // Whole: a control at least as wide as its content asks, a text not cut (but those of `mayBeCut`); no
    // two overlapping.
    static QString wholeAndApart(const QList<QQuickItem *> &items, const QList<QQuickItem *> &mayBeCut = {})
    {
        QStringList faults;
        for (QQuickItem *i : items) {
            const QString name = i->objectName();
            if (mayBeCut.contains(i))
                continue;
            if (i->property("truncated").toBool() || i->property("contentWidth").toDouble() > i->width() + 0.5)
                faults << name + QStringLiteral(" cut: ") + i->property("text").toString();
            else if (i->inherits("QQuickAbstractButton") && i->width() + 0.5 < i->implicitWidth())
                faults << name + QStringLiteral(" narrower than its text");
        }
        for (int a = 0; a < items.size(); ++a)
            for (int b = a + 1; b < items.size(); ++b)
                if (paintedRect(items[a]).adjusted(0.5, 0.5, -0.5, -0.5).intersects(paintedRect(items[b])))
                    faults << items[a]->objectName() + QStringLiteral(" over ") + items[b]->objectName();
        return faults.join(QStringLiteral("; "));
    }

    // The checkout's total row at the counter's widths: Guests, Paid, Round Off, "G. Total" and its figure
    // whole and apart with a short total and with five- and six-figure ones, in each language (a 560 wide
    // window in Bengali gives the grand total a row of its own); the bar keeps its height while the total
    // changes (a bar a row taller made a press on a charge field miss it).
    void totalRowWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("figure");
        for (const int width : {1024, 1366}) {
            // 20.00 for the first line, then nine at the price.
            QTest::addRow("%d px, five figures", width) << width << "en_US" << 9999.0 << QStringLiteral("90011.00");
            QTest::addRow("%d px, six figures", width) << width << "en_US" << 99999.0 << QStringLiteral("900011.00");
        }
        for (const char *locale : {"en_US", "hi_IN", "bn_IN"})
            QTest::addRow("560 px, %s, five figures", locale) << 560 << locale << 9999.0 << QStringLiteral("90011.00");
        QTest::addRow("560 px, bn_IN, six figures") << 560 << "bn_IN" << 99999.0 << QStringLiteral("900011.00");
    }
    void totalRowWhole()
    {
        QFETCH(int, width);
        QFETCH(QString, locale);
        QFETCH(double, price);
        QFETCH(QString, figure);
        LocalString::instance().setLocale(locale);
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        const auto back = atWidth(width);
        QVERIFY(run(cart->sale()->addItem(catalogue().at(0), std::nullopt, 1)));
        QQuickItem *bar = item("actionBar");
        QQuickItem *total = item("grandTotalChip");
        QVERIFY(bar && total);
        QTRY_VERIFY(total->isVisible() && total->property("text").toString().contains(QStringLiteral("20.00")));
        const QList<QQuickItem *> row{item("guestsChip"), item("paidBox"), item("roundOffBox"), item("grandTotalLabel"), total};
        QVERIFY(!row.contains(nullptr));
        QTRY_COMPARE(qRound(view->contentItem()->width()), width);
        QTest::qWait(100); // the layout settles
        QString faults = wholeAndApart(row);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        // The bar's height once it is whole: its payment chips and order buttons made and laid out (on a loaded
        // machine the first frames show the bar without them).
        QQuickItem *buttons = item("orderButtons");
        QVERIFY(buttons && !bar->childItems().isEmpty());
        QQuickItem *column = bar->childItems().first();
        const auto chipShown = [&] {
            QQuickItem *chip = item("payment_" + cart->payment()->paymentMethods().value(0));
            return chip && chip->isVisible() && chip->height() > 0;
        };
        // The sale's four order buttons stand two a row.
        const auto buttonsShown = [&] {
            QQuickItem *last = item("orderButton_3");
            return buttons->isVisible() && last && last->isVisible() && last->y() > 0;
        };
        QTRY_VERIFY(chipShown() && buttonsShown() && qFuzzyCompare(bar->height(), column->implicitHeight() + 12));
        const double height = bar->height();
        Product dear = cartfx::product(190, price, 0, QStringLiteral("PCS"), QStringLiteral("Gold Coin"));
        dear.storeId = kStore;
        QVERIFY(run(cart->sale()->addItem(dear, std::nullopt, 9)));
        QTRY_VERIFY(total->property("text").toString().contains(figure));
        QTest::qWait(100);
        faults = wholeAndApart(row);
        QVERIFY2(faults.isEmpty(), qPrintable(faults + QStringLiteral(" (figure %1 px wide, %2 px room)")
                                                          .arg(total->property("contentWidth").toDouble()).arg(total->width())));
        QTRY_COMPARE(bar->height(), height); // at rest: a row shown for a moment while the totals run may come and go
        run(cart->sale()->clearCart());
    }

    // A 300-line cart: the collapsed bar's label and its figures ("300 Items / ₹ …") both whole, apart, in each
    // language (in a 560 wide window the Bengali label stands above the figures).
    void longCartTotalsWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("locale");
        QTest::newRow("1024 px") << 1024 << "en_US";
        QTest::newRow("1366 px") << 1366 << "en_US";
        QTest::newRow("560 px, Hindi") << 560 << "hi_IN";
        QTest::newRow("560 px, Bengali") << 560 << "bn_IN";
    }
    void longCartTotalsWhole()
    {
        QFETCH(int, width);
        QFETCH(QString, locale);
        LocalString::instance().setLocale(locale);
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        const auto back = atWidth(width);
        for (int i = 0; i < 300; ++i) {
            Product p = cartfx::product(2000 + i, 1234.5, 0, QStringLiteral("PCS"), QStringLiteral("Line %1").arg(i));
            p.storeId = kStore;
            QVERIFY(run(cart->sale()->addItem(p, std::nullopt, 3)));
        }
        cart->payment()->setShowItems(false);
        QQuickItem *figures = nullptr;
        QTRY_VERIFY((figures = item("collapsedItemsText")) && figures->isVisible()
                    && figures->property("text").toString().startsWith(QStringLiteral("300 ")));
        QTRY_VERIFY(figures->property("text").toString().contains(QStringLiteral("1111050.00")));
        QQuickItem *label = item("collapsedItemsLabel");
        QVERIFY(label);
        QTRY_COMPARE(qRound(view->contentItem()->width()), width);
        QTest::qWait(100);
        const QString faults = wholeAndApart({label, figures});
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        run(cart->sale()->clearCart());
    }

    // The checkout in a 560 wide window, in each language and in the application's own font: every figure of the
    // price summary whole and apart from its label (a Bengali label wraps beside it), Guests, Paid, Round Off and
    // the grand total whole, apart and inside the panel (Bengali's "পরিশোধিত" ran past its edge), and the order
    // buttons' names whole (on two lines, never "KOT প্রি…").
    void narrowCheckoutWhole_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("Hindi") << "hi_IN";
        QTest::newRow("Bengali") << "bn_IN";
    }
    void narrowCheckoutWhole()
    {
        QFETCH(QString, locale);
        const QFont font = QGuiApplication::font();
        QGuiApplication::setFont(QFont(Theme::loadFonts())); // as the application starts
        LocalString::instance().setLocale(locale);
        const auto english = qScopeGuard([font] {
            LocalString::instance().setLocale(QStringLiteral("en_US"));
            QGuiApplication::setFont(font);
        });
        const auto back = atWidth(560);
        QVERIFY(run(cart->sale()->addItem(catalogue().at(0), std::nullopt, 1)));
        QTRY_COMPARE(qRound(view->contentItem()->width()), 560);
        const auto named = [&](const QString &prefix) {
            QList<QQuickItem *> out;
            const std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
                if (i->objectName().startsWith(prefix) && i->isVisible())
                    out << i;
                for (QQuickItem *c : i->childItems())
                    walk(c);
            };
            walk(view->contentItem());
            return out;
        };
        QTRY_VERIFY(named(QStringLiteral("summaryValue_")).size() >= 3 && named(QStringLiteral("orderButton_")).size() == 4);
        QQuickItem *panel = item(QStringLiteral("cartSummaryPanel"));
        QVERIFY(panel);
        QTest::qWait(100); // the layout settles
        QStringList faults;
        const QList<QQuickItem *> labels = named(QStringLiteral("summaryLabel_")), values = named(QStringLiteral("summaryValue_"));
        for (QQuickItem *label : labels)
            for (QQuickItem *value : values)
                if (value->objectName().mid(13) == label->objectName().mid(13))
                    if (const QString f = wholeAndApart({label, value}); !f.isEmpty())
                        faults << f;
        // Each order button's name: the text it draws.
        const std::function<QQuickItem *(QQuickItem *)> drawnText = [&](QQuickItem *i) -> QQuickItem * {
            if (i->inherits("QQuickText"))
                return i;
            for (QQuickItem *c : i->childItems())
                if (QQuickItem *t = drawnText(c))
                    return t;
            return nullptr;
        };
        for (QQuickItem *button : named(QStringLiteral("orderButton_"))) {
            QQuickItem *name = drawnText(button);
            if (!name)
                faults << button->objectName() + QStringLiteral(" shows no name");
            else if (name->property("truncated").toBool() || name->property("contentHeight").toReal() > button->height() + 0.5)
                faults << button->objectName() + QStringLiteral(" cuts its name: ") + name->property("text").toString();
        }
        const QList<QQuickItem *> row{item("guestsChip"), item("paidBox"), item("roundOffBox"), item("grandTotalLabel"),
                                      item("grandTotalChip")};
        QVERIFY(!row.contains(nullptr));
        if (const QString f = wholeAndApart(row); !f.isEmpty())
            faults << f;
        const QRectF inside = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height())).adjusted(-0.5, -0.5, 0.5, 0.5);
        for (QQuickItem *i : row)
            if (!inside.contains(paintedRect(i)))
                faults << i->objectName() + QStringLiteral(" runs past the panel");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(" | "))));
        run(cart->sale()->clearCart());
    }

    // A cart's name typed fast into the hold dialog is a name, not a scan: Enter holds it under that name.
    void fastNameInDialogIsNoScan()
    {
        QVERIFY(run(cart->sale()->addItem(catalogue().at(2), std::nullopt, 1)));
        QVERIFY(QMetaObject::invokeMethod(view->rootObject(), "holdTap"));
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = item("holdNameField")) && name->hasActiveFocus());
        typeFast(QStringLiteral("Ramesh7"));
        QTRY_COMPARE(cart->holding()->holdCartCount(), 1);
        auto *model = view->rootObject()->findChild<CartScreenModel *>();
        QVERIFY(model);
        const QVariantList rows = model->heldCartRows(QString(), QStringLiteral("date"), false);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().toMap().value("title").toString(), QStringLiteral("Ramesh7"));
        run(cart->holding()->deleteAllHeldCarts());
        run(cart->sale()->clearCart());
    }

    // A held cart restored over a sale in progress asks first: No keeps the sale, Yes brings the held one.
    void restoreAsksFirst()
    {
        QVERIFY(run(cart->sale()->addItem(catalogue().at(0), std::nullopt, 1)));
        run(cart->holding()->holdCurrentCart(std::nullopt));
        QTRY_COMPARE(cart->holding()->holdCartCount(), 1);
        QTRY_COMPARE(cart->sale()->lineCount(), 0);
        QVERIFY(run(cart->sale()->addItem(catalogue().at(3), std::nullopt, 2)));
        QTest::keyClick(view.get(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(item("heldCartList") && item("heldCartList")->isVisible());
        QTest::keyClick(view.get(), Qt::Key_Down);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QObject *ask = view->rootObject()->findChild<QObject *>(QStringLiteral("heldConfirm"));
        QVERIFY(ask);
        QTRY_VERIFY(ask->property("opened").toBool());
        QMetaObject::invokeMethod(ask, "reject");
        QTRY_VERIFY(!ask->property("visible").toBool());
        QCOMPARE(quantityOf(104), 2); // the sale in progress stays
        QCOMPARE(quantityOf(101), 0);
        QMetaObject::invokeMethod(ask, "open");
        QTRY_VERIFY(ask->property("opened").toBool());
        QMetaObject::invokeMethod(ask, "accept");
        QTRY_COMPARE(quantityOf(101), 1);
        QCOMPARE(quantityOf(104), 0);
        run(cart->holding()->deleteAllHeldCarts());
        run(cart->sale()->clearCart());
    }

    // Every yes-or-no question of the billing screen has No on the left and Yes on the right, and Enter
    // answers Yes: clearing the cart, and restoring a held cart over the sale in progress.
    void questionsInOneOrderAnsweredByEnter()
    {
        const auto answerOf = [&](const char *name) -> QQuickItem * {
            QObject *popup = view->rootObject()->findChild<QObject *>(QString::fromLatin1(name));
            if (!popup || !popup->property("opened").toBool())
                return nullptr;
            return qvariant_cast<QQuickItem *>(popup->property("contentItem"))->parentItem();
        };
        struct Question {
            const char *name;
            std::function<void()> ask;
            std::function<bool()> answeredYes;
        };
        const Question questions[] = {
            {"clearCartDialog",
             [&] {
                 QVERIFY(run(cart->sale()->addItem(catalogue().at(1), std::nullopt, 1)));
                 QVERIFY(kiravo::test::click(*view, "clearCartButton"));
             },
             [&] { return cart->sale()->lineCount() == 0; }},
            {"heldConfirm",
             [&] {
                 QVERIFY(run(cart->sale()->addItem(catalogue().at(0), std::nullopt, 1)));
                 run(cart->holding()->holdCurrentCart(std::nullopt));
                 QTRY_COMPARE(cart->sale()->lineCount(), 0);
                 QVERIFY(run(cart->sale()->addItem(catalogue().at(3), std::nullopt, 2)));
                 QTest::keyClick(view.get(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
                 QTRY_VERIFY(item("heldCartList") && item("heldCartList")->isVisible());
                 QTest::keyClick(view.get(), Qt::Key_Down);
                 QTest::keyClick(view.get(), Qt::Key_Return);
             },
             [&] { return quantityOf(101) == 1 && quantityOf(104) == 0; }},
        };
        for (const Question &q : questions) {
            q.ask();
            QQuickItem *dialog = nullptr;
            QTRY_VERIFY2((dialog = answerOf(q.name)) != nullptr, q.name);
            QQuickItem *yes = nullptr, *no = nullptr;
            std::function<void(QQuickItem *)> buttons = [&](QQuickItem *i) {
                if (i->inherits("QQuickAbstractButton") && i->isVisible()) {
                    const QString t = i->property("text").toString();
                    if (t == QStringLiteral("Yes"))
                        yes = i;
                    else if (t == QStringLiteral("No"))
                        no = i;
                }
                for (QQuickItem *c : i->childItems())
                    buttons(c);
            };
            QTRY_VERIFY2((buttons(dialog), yes && no && yes->width() > 0), q.name);
            QTRY_VERIFY2(no->mapToScene({0, 0}).x() < yes->mapToScene({0, 0}).x(), qPrintable(QStringLiteral("%1: No at %2, Yes at %3").arg(QLatin1String(q.name)).arg(no->mapToScene({0, 0}).x()).arg(yes->mapToScene({0, 0}).x())));
            QTRY_VERIFY2(yes->hasActiveFocus(), q.name);
            QTest::keyClick(view.get(), Qt::Key_Return);
            QTRY_VERIFY2(q.answeredYes(), q.name);
            QTRY_VERIFY2(!answerOf(q.name), q.name);
        }
        run(cart->holding()->deleteAllHeldCarts());
        run(cart->sale()->clearCart());
    }

    // Hindi: the clear-cart question answers in Hindi, holding says so in Hindi, and the Udhaar question
    // is Hindi under its Hindi title.
    void hindiMoneyTexts()
    {
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        QStringList toasts;
        const auto seen = connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [&](const QString &t) { toasts << t; });
        const auto unseen = qScopeGuard([seen] { QObject::disconnect(seen); });
        QVERIFY(run(cart->sale()->addItem(catalogue().at(1), std::nullopt, 1)));
        QVERIFY(kiravo::test::click(*view, "clearCartButton"));
        QObject *popup = view->rootObject()->findChild<QObject *>(QStringLiteral("clearCartDialog"));
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("opened").toBool());
        QQuickItem *dialog = qvariant_cast<QQuickItem *>(popup->property("contentItem"))->parentItem();
        QVERIFY(dialog);
        const QStringList englishShown = kiravo::test::englishWordsShown(dialog, QStringLiteral("hi_IN"));
        QVERIFY2(englishShown.isEmpty(), qPrintable(englishShown.join(" | ")));
        QStringList shownHere;
        std::function<void(QQuickItem *)> collect = [&](QQuickItem *i) {
            if (i->isVisible() && i->property("text").isValid())
                shownHere << i->property("text").toString();
            for (QQuickItem *c : i->childItems())
                collect(c);
        };
        collect(dialog);
        QVERIFY2(shownHere.contains(QStringLiteral("हाँ")) && shownHere.contains(QStringLiteral("नहीं")), qPrintable(shownHere.join(" | ")));
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!popup->property("visible").toBool());
        run(cart->holding()->holdCurrentCart(std::nullopt));
        QTRY_VERIFY2(toasts.contains(QStringLiteral("कार्ट होल्ड हो गया")), qPrintable(toasts.join(" | ")));
        run(cart->holding()->deleteAllHeldCarts());
        // A held cart whose product has gone: the restore report is Hindi, its title, counts and issues.
        QVERIFY(run(cart->sale()->addItem(catalogue().at(1), std::nullopt, 1)));
        QVERIFY(run(cart->sale()->addItem(cartfx::product(9999, 10, 0, QStringLiteral("PCS"), QStringLiteral("मसाला")), std::nullopt, 1)));
        run(cart->holding()->holdCurrentCart(std::nullopt));
        QTRY_COMPARE(cart->sale()->lineCount(), 0);
        run(cart->holding()->restoreHeldCartById(cart->holding()->heldCarts().last().id));
        QObject *report = view->rootObject()->findChild<QObject *>(QStringLiteral("restoreReportDialog"));
        QVERIFY(report);
        QTRY_VERIFY(report->property("opened").toBool());
        QCOMPARE(report->property("title").toString(), QStringLiteral("आंशिक रूप से वापस लाया गया"));
        QQuickItem *reportItem = qvariant_cast<QQuickItem *>(report->property("contentItem"))->parentItem();
        QVERIFY(reportItem);
        const QStringList englishInReport = kiravo::test::englishWordsShown(reportItem, QStringLiteral("hi_IN"));
        QVERIFY2(englishInReport.isEmpty(), qPrintable(englishInReport.join(" | ")));
        QVERIFY2(cart->holding()->lastRestoreReport().contains(QStringLiteral("प्रोडक्ट 'मसाला' नहीं मिला या हटा दिया गया")),
                 qPrintable(cart->holding()->lastRestoreReport()));
        QMetaObject::invokeMethod(report, "accept");
        QTRY_VERIFY(!report->property("visible").toBool());
        run(cart->holding()->deleteAllHeldCarts());
        run(cart->sale()->clearCart());
        // Nothing collected on a named sale: the question in Hindi.
        QVERIFY(run(cart->sale()->addItem(catalogue().at(1), std::nullopt, 1)));
        run(cart->sale()->calculateGrandTotal(0));
        cart->customerForm()->setName(QStringLiteral("Asha"));
        auto asked = cart->submission()->checkForAmountCollected();
        QTRY_VERIFY(!cart->submission()->confirmationQuestion().isEmpty());
        QVERIFY2(cart->submission()->confirmationQuestion().contains(QStringLiteral("उधार")), qPrintable(cart->submission()->confirmationQuestion()));
        cart->submission()->answerConfirmation(false);
        QVERIFY(!run(std::move(asked)));
        // The order press answered "no": the refusal is Hindi too.
        auto pressed = cart->submission()->createOrderButtonTap(true, 3);
        QTRY_VERIFY(!cart->submission()->confirmationQuestion().isEmpty());
        cart->submission()->answerConfirmation(false);
        run(std::move(pressed));
        QTRY_VERIFY2(toasts.contains(QStringLiteral("ली गई राशि सही नहीं है")), qPrintable(toasts.join(" | ")));
        cart->customerForm()->setName(QString());
        run(cart->sale()->clearCart());
        // Udhaar with no customer, pressed from the window: the refusal is Hindi.
        QVERIFY(run(cart->sale()->addItem(catalogue().at(1), std::nullopt, 1)));
        QVERIFY(kiravo::test::click(*view, "payment_CREDIT"));
        QTRY_COMPARE(cart->payment()->amountCollected(), 0.0);
        toasts.clear();
        QVERIFY(kiravo::test::click(*view, "orderButton_0"));
        QTRY_VERIFY2(toasts.contains(QStringLiteral("प्राप्त राशि ग्रैंड टोटल से कम है, ग्राहक का नाम ज़रूरी है ")),
                     qPrintable(toasts.join(" | ")));
        QVERIFY(kiravo::test::click(*view, "payment_CASH"));
        run(cart->sale()->clearCart());
    }

    // A customer's advance larger than the sale: nothing is collected and nothing is to be returned (what
    // is left of the advance stays with the customer).
    void advanceCoversTheSale()
    {
        typeFast(QStringLiteral("89000000102")); // ₹30
        QTRY_COMPARE(quantityOf(102), 1);
        cart->payment()->setDueAmount(-58.8);
        run(cart->sale()->calculateGrandTotal());
        QCOMPARE(cart->sale()->grandTotal(), -28.8);
        QCOMPARE(cart->payment()->amountCollected(), 0.0);
        QQuickItem *hint = item("amountHint");
        QVERIFY(hint);
        QTRY_VERIFY2(!hint->isVisible(), qPrintable(hint->property("text").toString()));
        cart->payment()->setDueAmount(0);
        run(cart->sale()->clearCart());
    }

    // A product's name is shown on its tile as stored: "Parle-G Biscuit 100 g", never "Parle-g Biscuit 100 G".
    void namesShownAsStored()
    {
        Product biscuit = cartfx::product(134, 10, 0, QStringLiteral("PCS"), QStringLiteral("Parle-G Biscuit 100 g"));
        biscuit.storeId = kStore;
        catalog::localProductRepository().saveProduct(biscuit);
        const auto gone = qScopeGuard([] { catalog::localProductRepository().softDeleteProductByServerId(134); });
        auto *model = view->rootObject()->findChild<CartScreenModel *>();
        QVERIFY(model);
        typeSlow(QStringLiteral("parle"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        QTRY_VERIFY(kiravo::test::itemWithText(view->contentItem(), QStringLiteral("Parle-G Biscuit 100 g")));
        QVERIFY(!kiravo::test::itemWithText(view->contentItem(), QStringLiteral("Parle-g Biscuit 100 G")));
        QCOMPARE(model->productName(0), QStringLiteral("Parle-G Biscuit 100 g"));
        QVERIFY(kiravo::test::click(*view, "clearSearchButton"));
        // And on its line in the checkout panel.
        QVERIFY(run(cart->sale()->addItem(biscuit, std::nullopt, 1)));
        cart->payment()->setShowItems(true);
        const auto cleared = qScopeGuard([&] {
            cart->payment()->setShowItems(false);
            run(cart->sale()->clearCart());
        });
        QTRY_VERIFY(item("lineName_0") && item("lineName_0")->isVisible());
        QCOMPARE(item("lineName_0")->property("text").toString(), QStringLiteral("Parle-G Biscuit 100 g"));
    }

    // A weight typed into the weight dialog replaces the "0.00" it opens with: 1.25 kg is 1.25 kg.
    void weightTypedReplaces()
    {
        const Product rice = looseProduct(133, 112, QStringLiteral("Loose Kolam Rice"));
        catalog::localProductRepository().saveProduct(rice);
        typeSlow(QStringLiteral("kolam"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QQuickItem *weight = nullptr;
        QTRY_VERIFY((weight = item("customWeightField")) && weight->hasActiveFocus());
        QCOMPARE(weight->property("text").toString(), QStringLiteral("0.00"));
        typeSlow(QStringLiteral("1.25"));
        QCOMPARE(weight->property("text").toString(), QStringLiteral("1.25"));
        // Tab past the unit to the amount: its text is taken whole by the next keys too.
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QQuickItem *amount = item("totalAmountField");
        QTRY_VERIFY(amount->hasActiveFocus());
        QCOMPARE(amount->property("text").toString(), QStringLiteral("140.00"));
        QCOMPARE(amount->property("selectedText").toString(), QStringLiteral("140.00"));
        // An amount typed stays as typed while the weight follows it (it was rewritten to two decimals under the
        // cursor: "120" became "1.00").
        typeSlow(QStringLiteral("120"));
        QCOMPARE(amount->property("text").toString(), QStringLiteral("120"));
        QCOMPARE(weight->property("text").toString(), QStringLiteral("1.07"));
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY(!item("customWeightField") || !item("customWeightField")->isVisible());
        QTRY_COMPARE(cart->sale()->itemTotal(), 120.0);
        catalog::localProductRepository().softDeleteProductByServerId(133);
        run(cart->sale()->clearCart());
        QVERIFY(kiravo::test::click(*view, "clearSearchButton"));
    }

    // Return in a loose item's dialog is one Update: a refused value is said once (a text field passes Return on
    // to the dialog after its own "accepted", and each of them submitted: the toast came twice).
    void looseDialogReturnAnswersOnce_data()
    {
        QTest::addColumn<bool>("weighed");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("field");
        QTest::newRow("weight dialog") << true << "gobindobhog" << "customWeightField";
        QTest::newRow("unit dialog") << false << "kangra" << "unitQuantityField";
    }
    void looseDialogReturnAnswersOnce()
    {
        QFETCH(bool, weighed);
        QFETCH(QString, search);
        QFETCH(QString, field);
        const Product loose = looseProduct(
            135, 120, weighed ? QStringLiteral("Loose Gobindobhog Rice") : QStringLiteral("Loose Kangra Tea"), weighed);
        catalog::localProductRepository().saveProduct(loose);
        QStringList toasts;
        const auto seen = connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [&](const QString &t) { toasts << t; });
        const auto gone = qScopeGuard([&] {
            QObject::disconnect(seen);
            catalog::localProductRepository().softDeleteProductByServerId(135);
            run(cart->sale()->clearCart());
        });
        typeSlow(search);
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QQuickItem *typed = nullptr;
        QTRY_VERIFY((typed = item(field)) && typed->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
        typeSlow(QStringLiteral("0"));
        QTRY_COMPARE(typed->property("text").toString(), QStringLiteral("0"));
        toasts.clear();
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY(!toasts.isEmpty());
        QVERIFY2(toasts.size() == 1, qPrintable(toasts.join(QStringLiteral(" | "))));
        // The dialog stays for a value it can take.
        QVERIFY(typed->isVisible());
        QCOMPARE(cart->sale()->lineCount(), 0);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!typed->isVisible());
        QVERIFY(kiravo::test::click(*view, "clearSearchButton"));
    }

    // Hindi: the held-carts list with a parked cart's chips and badge, and its preview; laid out without a
    // binding loop.
    void hindiHeldCarts()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("HeldCartsDialog\\.qml.*[Bb]inding loop")));
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        QSet<QString> names{QStringLiteral("asha")};
        for (const Product &p : catalogue())
            for (const QString &w : p.name->toLower().split(QLatin1Char(' ')))
                names.insert(w);
        auto popupItem = [&](const char *name) -> QQuickItem * {
            QObject *popup = view->rootObject()->findChild<QObject *>(QString::fromLatin1(name));
            if (!popup || !popup->property("opened").toBool())
                return nullptr;
            return qvariant_cast<QQuickItem *>(popup->property("contentItem"))->parentItem();
        };
        QVERIFY(run(cart->sale()->addItem(catalogue().at(1), std::nullopt, 2)));
        cart->customerForm()->setName(QStringLiteral("Asha"));
        cart->payment()->setPaymentMethod(QStringLiteral("CASH"));
        run(cart->holding()->holdCurrentCart(std::nullopt));
        QTRY_COMPARE(cart->holding()->holdCartCount(), 1);
        QTest::keyClick(view.get(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
        QQuickItem *list = nullptr;
        QTRY_VERIFY((list = popupItem("heldCartsDialog")) != nullptr);
        QTRY_VERIFY(item("heldCard_0") && item("heldCard_0")->isVisible());
        QStringList shown = kiravo::test::englishWordsShown(list, QStringLiteral("hi_IN"), names);
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(" | ")));
        QVERIFY(kiravo::test::click(*view, QStringLiteral("previewHeld")));
        QQuickItem *preview = nullptr;
        QTRY_VERIFY((preview = popupItem("heldCartPreview")) != nullptr);
        shown = kiravo::test::englishWordsShown(preview, QStringLiteral("hi_IN"), names);
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(" | ")));
        for (const char *name : {"heldCartPreview", "heldCartsDialog"}) {
            QMetaObject::invokeMethod(view->rootObject()->findChild<QObject *>(QString::fromLatin1(name)), "close");
            QTRY_VERIFY(!popupItem(name));
        }
        run(cart->holding()->deleteAllHeldCarts());
        cart->customerForm()->setName(QString());
        run(cart->sale()->clearCart());
    }

    // The held carts' list used as a cashier does, at the counter's and a narrow width: several carts
    // (one of many lines, one with a long name), selection on and off, a search that finds none and
    // one that finds some, each sort, the preview and the rename box. No binding loop of the dialog.
    void heldCartsWithoutBindingLoops_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("1366 px") << 1366;
        QTest::newRow("800 px") << 800;
    }
    void heldCartsWithoutBindingLoops()
    {
        QFETCH(int, width);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("HeldCartsDialog\\.qml.*[Bb]inding loop")));
        const auto back = atWidth(width);
        auto popup = [&](const char *name) { return view->rootObject()->findChild<QObject *>(QString::fromLatin1(name)); };
        const QStringList names{QStringLiteral("Asha"), QStringLiteral("Ravi Shankar Prasad Srivastava of Sector 21 Market"),
                                QStringLiteral("Meena")};
        for (int c = 0; c < names.size(); ++c) {
            for (int i = 0; i <= (c == 0 ? 5 : c); ++i)
                QVERIFY(run(cart->sale()->addItem(catalogue().at(i), std::nullopt, 1 + c)));
            cart->customerForm()->setName(names[c]);
            cart->payment()->setPaymentMethod(c == 1 ? QStringLiteral("CREDIT") : QStringLiteral("CASH"));
            run(cart->holding()->holdCurrentCart(std::nullopt));
            QTRY_COMPARE(cart->holding()->holdCartCount(), c + 1);
            cart->customerForm()->setName(QString());
            run(cart->sale()->clearCart());
        }
        const auto cleanupCarts = qScopeGuard([&] { run(cart->holding()->deleteAllHeldCarts()); });
        QTest::keyClick(view.get(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = popup("heldCartsDialog")) && dialog->property("opened").toBool());
        QTRY_VERIFY(item("heldCard_2") && item("heldCard_2")->isVisible());
        dialog->setProperty("selectionMode", true);
        QVERIFY(QMetaObject::invokeMethod(dialog, "toggle", Q_ARG(QVariant, dialog->property("rows").toList().value(0).toMap().value("id")),
                                          Q_ARG(QVariant, true)));
        QTest::qWait(50);
        dialog->setProperty("selectionMode", false);
        QQuickItem *search = item("heldSearchField");
        QVERIFY(search);
        for (const QString &typed : {QStringLiteral("zzz"), QStringLiteral("a"), QString()}) {
            search->setProperty("text", typed);
            dialog->setProperty("search", typed);
            QVERIFY(QMetaObject::invokeMethod(dialog, "refresh"));
            QTest::qWait(50);
        }
        for (const char *key : {"name", "total", "date", "date"}) {
            QVERIFY(kiravo::test::click(*view, QStringLiteral("heldSort_") + QString::fromLatin1(key)));
            QTest::qWait(50);
        }
        QTRY_VERIFY(item("previewHeld"));
        QVERIFY(kiravo::test::click(*view, QStringLiteral("previewHeld")));
        QTRY_VERIFY(popup("heldCartPreview")->property("opened").toBool());
        QMetaObject::invokeMethod(popup("heldCartPreview"), "close");
        QTRY_VERIFY(!popup("heldCartPreview")->property("opened").toBool());
        QMetaObject::invokeMethod(dialog, "close");
        QTRY_VERIFY(!dialog->property("opened").toBool());
    }

    // A staff member who may not add products: Update in the weight dialog is refused on the
    // permission-denied page, which shows (the dialog closes rather than stay over it); nothing is added.
    void staffWeightUpdateRefusedInSight()
    {
        const Product rice = looseProduct(134, 112, QStringLiteral("Loose Sona Rice"));
        catalog::localProductRepository().saveProduct(rice);
        TavoConfig::instance().setUserType(QStringLiteral("STAFF"));
        Utils::setAssignedPermissions(Utils::staffPermission());
        QStringList toasts;
        const auto seen = connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [&](const QString &t) { toasts << t; });
        const auto owner = qScopeGuard([this, seen] {
            QObject::disconnect(seen);
            TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
            Utils::clearAssignedPermissions();
            catalog::localProductRepository().softDeleteProductByServerId(134);
            kiravo::test::click(*view, "clearSearchButton");
        });
        QVERIFY(!Utils::checkForPermission(QStringLiteral("product"), QStringLiteral("add")));
        Navigator &nav = Navigator::instance();
        nav.setRoutes({{QStringLiteral("/sale"), QUrl(), {}, {}}, {QStringLiteral("/addProduct"), QUrl(), {}, {}},
                       {QStringLiteral("/permissionDenied"), QUrl(), {}, {}}}); // the first routes set stay
        QVERIFY(nav.offAll(QStringLiteral("/sale")));
        typeSlow(QStringLiteral("sona"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QQuickItem *weight = nullptr;
        QTRY_VERIFY((weight = item("customWeightField")) && weight->hasActiveFocus());
        typeSlow(QStringLiteral("1"));
        QTRY_COMPARE(weight->property("text").toString(), QStringLiteral("1"));
        QTest::keyClick(view.get(), Qt::Key_Return); // Enter is Update
        QTRY_VERIFY2(nav.currentRoute() == QStringLiteral("/permissionDenied"), qPrintable(nav.currentRoute() + " " + toasts.join(" | ")));
        QTRY_VERIFY(!item("customWeightField") || !item("customWeightField")->isVisible());
        QCOMPARE(cart->sale()->lineCount(), 0);
        QVERIFY(nav.pop());
        QTRY_COMPARE(nav.currentRoute(), QStringLiteral("/sale"));
    }

    // The custom values of the weight dialog: each tab's custom button opens its popup, whose value is
    // added to what is there and then labels the button; the banner shows and hides the custom section.
    void weightCustomValues()
    {
        const Product rice = looseProduct(134, 112, QStringLiteral("Loose Sona Rice"));
        catalog::localProductRepository().saveProduct(rice);
        const auto gone = qScopeGuard([&] {
            catalog::localProductRepository().softDeleteProductByServerId(134);
            run(cart->sale()->clearCart());
        });
        typeSlow(QStringLiteral("sona"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY(item("customWeightField") && item("customWeightField")->hasActiveFocus());
        const auto shownText = [&](const char *name) {
            QQuickItem *i = item(QString::fromLatin1(name));
            return i && i->isVisible() ? i->property("text").toString() : QString();
        };
        QCOMPARE(shownText("addWeightHeading"), QStringLiteral("Add Weight"));
        QCOMPARE(item("customWeightButton")->property("label").toString(), QStringLiteral("CUSTOM"));
        QVERIFY(item("weightCustomTip")->isVisible());
        QCOMPARE(item("weightCustomTip")->property("text").toString(),
                 QStringLiteral("Enter a custom weight or price to calculate the other."));

        // Scrolled to the end of the tab, where the custom button is.
        const auto scrollToEnd = [&](const char *name) {
            QQuickItem *flick = item(QString::fromLatin1(name));
            QVERIFY(flick);
            QTRY_VERIFY(flick->property("contentHeight").toDouble() > 0);
            flick->setProperty("contentY", std::max(0.0, flick->property("contentHeight").toDouble() - flick->height()));
        };
        const auto inWindow = [&](const char *name) {
            QQuickItem *b = item(QString::fromLatin1(name));
            return b && b->isVisible() && b->mapToScene({0, b->height()}).y() <= view->height();
        };
        scrollToEnd("weightTabFlick");
        QTRY_VERIFY(inWindow("customWeightButton"));
        QVERIFY(kiravo::test::click(*view, "customWeightButton"));
        QTRY_VERIFY(item("customWeightInput") && item("customWeightInput")->hasActiveFocus());
        QCOMPARE(item("customWeightInput")->property("text").toString(), QStringLiteral("0.0"));
        typeSlow(QStringLiteral("2.5"));
        QVERIFY(kiravo::test::click(*view, "customWeightAdd"));
        QTRY_VERIFY(!item("customWeightInput") || !item("customWeightInput")->isVisible());
        QCOMPARE(item("customWeightButton")->property("label").toString(), QStringLiteral("2.5 KG"));
        QCOMPARE(shownText("totalAmountField"), QStringLiteral("280.00"));

        QVERIFY(kiravo::test::click(*view, "byAmountTab"));
        QTRY_COMPARE(shownText("addAmountHeading"), QStringLiteral("Add Amount"));
        scrollToEnd("amountTabFlick");
        QTRY_VERIFY(inWindow("customAmountButton"));
        QVERIFY(kiravo::test::click(*view, "customAmountButton"));
        QTRY_VERIFY(item("customPriceField") && item("customPriceField")->hasActiveFocus());
        typeSlow(QStringLiteral("30"));
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY(!item("customPriceField") || !item("customPriceField")->isVisible());
        QCOMPARE(item("customAmountButton")->property("label").toString(), QStringLiteral("₹30.00"));
        QCOMPARE(shownText("totalAmountField"), QStringLiteral("310.00")); // added, not set
        QCOMPARE(shownText("customWeightField"), QStringLiteral("2.77"));

        // The banner hides the custom section and its tip, and shows them again.
        QVERIFY(kiravo::test::click(*view, "weightBanner"));
        QTRY_VERIFY(!item("weightCustomSection")->isVisible());
        QVERIFY(!item("weightCustomTip")->isVisible());
        QVERIFY(kiravo::test::click(*view, "weightBanner"));
        QTRY_VERIFY(item("weightCustomSection")->isVisible());
        QVERIFY(kiravo::test::click(*view, "weightUpdateButton"));
        QTRY_VERIFY(!item("customWeightField") || !item("customWeightField")->isVisible());
        QTRY_COMPARE(cart->sale()->itemTotal(), 310.0);
        QVERIFY(kiravo::test::click(*view, "clearSearchButton"));
    }

    // A variant row's pencil: a variant that keeps stock and has none is refused, another opens the unit
    // dialog for a new line of that variant.
    void variantRowPencil()
    {
        Product coffee = cartfx::product(140, 60, 0, QStringLiteral("PCS"), QStringLiteral("Cold Coffee"));
        coffee.storeId = kStore;
        coffee.haveVariant = true;
        coffee.isProductWiseStock = false;
        Variants small = cartfx::variant(1401, 140, 50, QStringLiteral("Small"));
        small.wantToManageStock = true;
        small.currentStockCount = 0;
        Variants large = cartfx::variant(1402, 140, 80, QStringLiteral("Large"));
        large.wantToManageStock = false;
        coffee.variants = QList<Variants>{small, large};
        catalog::localProductRepository().saveProduct(coffee);
        const auto gone = qScopeGuard([&] {
            QTest::keyClick(view.get(), Qt::Key_Escape);
            catalog::localProductRepository().softDeleteProductByServerId(140);
            run(cart->sale()->clearCart());
        });
        typeSlow(QStringLiteral("cold"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY(item("variantPencil_1") && item("variantPencil_1")->isVisible());
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QVERIFY(kiravo::test::click(*view, "variantPencil_0"));
        QTRY_VERIFY(!toasts.isEmpty());
        QCOMPARE(toasts.last().first().toString(), LocalString::instance().text(QStringLiteral("out_of_stock")));
        QVERIFY(kiravo::test::click(*view, "variantPencil_1"));
        QTRY_VERIFY(item("unitQuantityField") && item("unitQuantityField")->isVisible());
        QCOMPARE(cart->sale()->lineCount(), 0);
    }

    // The added-items dialog of a variant with add-ons: under "Selected Add-ons", each add-on's name, its
    // quantity from 1 up and its price for this variant (the variant's own price of the add-on first).
    void addedItemsShowTheirAddOns_data()
    {
        QTest::addColumn<QVariant>("variantPrice"); // the add-on's price on the variant, or none
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the variant's price") << QVariant(15.0) << qint64(2) << "Extra Shot X 2  ₹15.00";
        QTest::newRow("the add-on's own price") << QVariant() << qint64(1) << "Extra Shot X 1  ₹10.00";
    }
    void addedItemsShowTheirAddOns()
    {
        QFETCH(QVariant, variantPrice);
        QFETCH(qint64, quantity);
        QFETCH(QString, shown);
        AddOn shot;
        shot.id = 7;
        shot.name = QStringLiteral("Extra Shot");
        shot.price = 10;
        Product coffee = cartfx::product(150, 60, 0, QStringLiteral("PCS"), QStringLiteral("Cold Coffee"));
        coffee.storeId = kStore;
        coffee.haveVariant = true;
        Variants large = cartfx::variant(1502, 150, 80, QStringLiteral("Large"));
        large.wantToManageStock = false;
        AddOn onLarge = shot;
        if (variantPrice.isValid())
            onLarge.variantPrice = variantPrice.toDouble();
        large.addons = QList<AddOn>{onLarge};
        coffee.variants = QList<Variants>{large};
        catalog::localProductRepository().saveProduct(coffee);
        const auto gone = qScopeGuard([&] {
            QTest::keyClick(view.get(), Qt::Key_Escape);
            QTest::keyClick(view.get(), Qt::Key_Escape);
            catalog::localProductRepository().softDeleteProductByServerId(150);
            run(cart->sale()->clearCart());
        });
        AddOn chosen = shot;
        chosen.selectedQuantity = quantity;
        if (variantPrice.isValid())
            chosen.variantPrice = variantPrice.toDouble();
        CartAddOptions options;
        options.selectedVariantAddons = QList<AddOn>{chosen};
        QVERIFY(run(cart->sale()->addItem(coffee, large, 1, options)));
        QTRY_COMPARE(quantityOf(150), 1);
        typeSlow(QStringLiteral("cold"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY(item("variantAddedLines") && item("variantAddedLines")->isVisible());
        QVERIFY(kiravo::test::click(*view, "variantAddedLines"));
        QQuickItem *heading = nullptr;
        QTRY_VERIFY((heading = item("addedAddonsHeading")) && heading->isVisible());
        QCOMPARE(heading->property("text").toString(), LocalString::instance().text(QStringLiteral("selected_addons")));
        QCOMPARE(LocalString::instance().text(QStringLiteral("selected_addons")), QStringLiteral("Selected Add-ons"));
        QQuickItem *row = item("addedAddon_0");
        QVERIFY(row && row->isVisible());
        QCOMPARE(row->property("text").toString(), shown);
    }

    // The line dialog names each field above it (also once it holds a figure) and says under it what is
    // wrong with it while it is typed in.
    void lineFieldMessages_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("invalid");
        QTest::addColumn<QString>("label");
        // The quantity is on the shared rule: its words name it.
        QTest::newRow("quantity") << "lineQuantity" << "Qty: enter a number" << "x"
                                  << "Qty: not a number; type digits, with one decimal point" << "qty";
        QTest::newRow("price") << "linePrice" << "Enter Price" << "1.2.3" << "Please enter valid price" << "price";
        QTest::newRow("discount") << "lineDiscount" << "Please enter discount" << "x" << "Please enter valid discount" << "discount";
        QTest::newRow("tax") << "lineTax" << "Please enter valid tax rate" << "x" << "Please enter valid tax rate" << "Tax Rate %";
    }
    void lineFieldMessages()
    {
        QFETCH(QString, field);
        QFETCH(QString, message);
        QFETCH(QString, typed);
        QFETCH(QString, invalid);
        QFETCH(QString, label);
        QVERIFY(run(cart->sale()->addItem(catalogue().at(1), std::nullopt, 1)));
        const auto closeAndClear = qScopeGuard([&] {
            QTest::keyClick(view.get(), Qt::Key_Escape);
            run(cart->sale()->clearCart());
        });
        QTest::keyClick(view.get(), Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(item("lineQuantityField") && item("lineQuantityField")->hasActiveFocus());
        QQuickItem *note = item(field + "Message");
        QVERIFY(note);
        QVERIFY(!note->isVisible()); // the line's own values are accepted
        QQuickItem *f = item(field + "Field");
        QQuickItem *name = item(field + "Label");
        QVERIFY(f);
        QVERIFY(name && name->isVisible());
        QCOMPARE(name->property("text").toString(), LocalString::instance().text(label) + QStringLiteral(" *"));
        f->forceActiveFocus();
        QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view.get(), Qt::Key_Backspace);
        QTRY_VERIFY(note->isVisible());
        QCOMPARE(note->property("text").toString(), message);
        typeSlow(typed);
        QTRY_COMPARE(note->property("text").toString(), invalid);
        QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
        typeSlow(QStringLiteral("2"));
        QTRY_VERIFY(!note->isVisible());
    }

    // The index follows the local catalogue: a new product is found at once, a deleted one no more, by
    // name or code; "%" and "_" are no wildcards.
    void searchFollowsCatalogue()
    {
        Product fresh = cartfx::product(131, 55, 0, QStringLiteral("PCS"), QStringLiteral("Kesar Lassi"));
        fresh.storeId = kStore;
        fresh.barcode = QStringLiteral("8900000131");
        catalog::localProductRepository().saveProduct(fresh);
        typeSlow(QStringLiteral("lassi"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        // A write to a product shown while its search is typed: the next keystroke shows the new record.
        auto *model = view->rootObject()->findChild<CartScreenModel *>();
        QVERIFY(model->grid()->card(0)["priceText"].toString().contains(QStringLiteral("55")));
        fresh.price = 65;
        fresh.mrp = 65;
        catalog::localProductRepository().saveProduct(fresh);
        typeSlow(QStringLiteral(" "));
        QTRY_VERIFY(model->grid()->card(0)["priceText"].toString().contains(QStringLiteral("65")));
        QVERIFY(kiravo::test::click(*view, "clearSearchButton"));
        catalog::localProductRepository().softDeleteProductByServerId(131);
        QTRY_VERIFY(!CartScreenModel::index().findBarcode(QStringLiteral("8900000131")));
        typeSlow(QStringLiteral("lassi"));
        QTest::qWait(500);
        QCOMPARE(item("productGrid")->property("count").toInt(), 0);
        QVERIFY(kiravo::test::click(*view, "clearSearchButton"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 6);
        for (const char *wild : {"%", "_"}) {
            typeSlow(QString::fromLatin1(wild));
            QTest::qWait(500);
            QCOMPARE(item("productGrid")->property("count").toInt(), 0);
            QVERIFY(kiravo::test::click(*view, "clearSearchButton"));
            QTRY_COMPARE(item("productGrid")->property("count").toInt(), 6);
        }
        catalog::localProductRepository().deleteProductByServerId(131);
    }

    // A stock or favourite write that reaches only the store file (a sale's stock, a count, the queue's
    // favourite after the server took it) reaches the records held for the listing and the search: the
    // card shows it at the next keystroke. The star on the card writes the mark and keeps it.
    void heldRecordsFollowWrites_data()
    {
        using Write = std::function<void()>;
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("star");
        LocalProductRepository &repo = catalog::localProductRepository();
        QTest::newRow("sale's stock") << Write([&repo] { repo.updateStockBatch({{105, std::nullopt, 17.0}}); })
                                      << QStringLiteral("17.0") << QStringLiteral("☆");
        QTest::newRow("counted stock") << Write([] { ProductDao(DatabaseService::database()).updateProductStock(105, 12); })
                                       << QStringLiteral("12.0") << QStringLiteral("☆");
        QTest::newRow("queued favourite") << Write([&repo] { repo.updateProductFavorite(105, true); })
                                          << QStringLiteral("20.0") << QStringLiteral("★");
    }
    void heldRecordsFollowWrites()
    {
        QFETCH(std::function<void()>, write);
        QFETCH(QString, stock);
        QFETCH(QString, star);
        auto *inventory = Registry::instance().find<InventoryController>();
        const auto restore = qScopeGuard([] {
            catalog::localProductRepository().updateStockBatch({{105, std::nullopt, 20.0}});
            catalog::localProductRepository().updateProductFavorite(105, false);
        });
        auto shown = [&](const char *name) {
            QQuickItem *card = item(QStringLiteral("productCard_0"));
            // The stock is drawn on the card's face: its badge's text, when the badge is drawn.
            if (QByteArrayView(name) == "stockBadge") {
                QQuickItem *face = card ? findItem(card, QStringLiteral("cardFace")) : nullptr;
                return face && face->property("showBadge").toBool() ? face->property("stockText").toString() : QString();
            }
            QQuickItem *part = card ? findItem(card, QString::fromLatin1(name)) : nullptr;
            if (part && part->property("text").isValid())
                return part->property("text").toString();
            const QList<QQuickItem *> children = part ? part->childItems() : QList<QQuickItem *>{};
            return children.isEmpty() ? QString() : children.first()->property("text").toString();
        };
        typeSlow(QStringLiteral("dal"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        QTRY_COMPARE(shown("stockBadge"), QStringLiteral("20.0"));
        QCOMPARE(shown("cardStar"), QStringLiteral("☆"));
        write();
        // The held record is read again once the write's transaction ended.
        QTRY_COMPARE(inventory->allProductMap().value(QStringLiteral("105")).isFavorite.value_or(false),
                     star == QStringLiteral("★"));
        QTRY_COMPARE(inventory->allProductMap().value(QStringLiteral("105")).currentStockCountValue(), stock.toDouble());
        typeSlow(QStringLiteral(" "));
        QTRY_COMPARE(shown("stockBadge"), stock);
        QCOMPARE(shown("cardStar"), star);
        if (star == QStringLiteral("★"))
            return;
        // The star by hand: shown at once, and still after the next keystroke reads the held record.
        QVERIFY(kiravo::test::click(*view, "cardStar"));
        QTRY_COMPARE(shown("cardStar"), QStringLiteral("★"));
        QTRY_VERIFY(dao::selectOne(DatabaseService::database(), "SELECT is_favorite FROM products WHERE server_id = 105")
                        ->toBool(QStringLiteral("is_favorite")));
        QTest::qWait(130);
        QTest::keyClick(view.get(), Qt::Key_Backspace, {}, 130);
        QTRY_COMPARE(item("cartSearchField")->property("text").toString(), QStringLiteral("dal"));
        QTRY_COMPARE(shown("cardStar"), QStringLiteral("★"));
        QCOMPARE(shown("stockBadge"), stock);
    }

    // A card answers a press where it lands: the star marks the favourite, the pencil opens the unit choice,
    // the price and the rest of the card add the product; held, the card opens the unit choice and the star
    // still marks the favourite. Nothing else happens with either.
    void cardPartsAnswerWhereTheyArePressed_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("held");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("unitChoice");
        QTest::addColumn<QString>("star");
        QTest::newRow("card") << QString() << false << 1 << false << QStringLiteral("☆");
        QTest::newRow("price") << QStringLiteral("priceRect") << false << 1 << false << QStringLiteral("☆");
        QTest::newRow("pencil") << QStringLiteral("pencilRect") << false << 0 << true << QStringLiteral("☆");
        QTest::newRow("star") << QStringLiteral("cardStar") << false << 0 << false << QStringLiteral("★");
        QTest::newRow("card held") << QString() << true << 0 << true << QStringLiteral("☆");
        QTest::newRow("star held") << QStringLiteral("cardStar") << true << 0 << false << QStringLiteral("★");
    }
    void cardPartsAnswerWhereTheyArePressed()
    {
        QFETCH(QString, part);
        QFETCH(bool, held);
        QFETCH(int, lines);
        QFETCH(bool, unitChoice);
        QFETCH(QString, star);
        auto *model = item("cartScreen")->findChild<CartScreenModel *>();
        QVERIFY(model);
        QSignalSpy unit(model, &CartScreenModel::unitDialogRequested);
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = item("productCard_0")) && findItem(card, QStringLiteral("cardStar")));
        qint64 id = 0;
        for (const Product &p : catalogue())
            if (p.name == card->property("name").toString())
                id = p.id.value_or(0);
        QVERIFY(id > 0);
        const auto restore = qScopeGuard([id] { catalog::localProductRepository().updateProductFavorite(id, false); });
        QQuickItem *starMark = findItem(card, QStringLiteral("cardStar"));
        QCOMPARE(starMark->property("text").toString(), QStringLiteral("☆"));
        // The star's middle, the middle of the price or the pencil drawn on the card's face, or the card's
        // bottom edge, where no part is drawn.
        QPoint at = card->mapToScene({card->width() / 2, card->height() - 4}).toPoint();
        if (part == QStringLiteral("cardStar")) {
            QVERIFY(starMark->isVisible());
            at = starMark->mapToScene({starMark->width() / 2, starMark->height() / 2}).toPoint();
        } else if (!part.isEmpty()) {
            QQuickItem *face = findItem(card, QStringLiteral("cardFace"));
            QVERIFY(face);
            const QRectF drawn = face->property(part.toLatin1().constData()).toRectF();
            QVERIFY2(!drawn.isEmpty(), qPrintable(part));
            at = face->mapToScene(drawn.center()).toPoint();
        }
        const auto answered = [&] {
            return quantityOf(id) == lines && (unit.size() > 0) == unitChoice && starMark->property("text").toString() == star &&
                   (lines > 0 || unitChoice || star != QStringLiteral("☆"));
        };
        if (held) {
            QTest::mousePress(view.get(), Qt::LeftButton, {}, at);
            QTRY_VERIFY(answered());
            QTest::mouseRelease(view.get(), Qt::LeftButton, {}, at);
        } else {
            QTest::mouseClick(view.get(), Qt::LeftButton, {}, at);
            QTRY_VERIFY(answered());
        }
        // Nothing more comes of it (a second answer, a line or the dialog besides).
        QTRY_VERIFY(!model->isLoading());
        QCoreApplication::processEvents();
        QVERIFY(answered());
        QCOMPARE(unit.size(), unitChoice ? 1 : 0);
    }

    // A card shows the marks of its own product only (the star is the favourite's), also when the grid reuses
    // it: the first card goes from a product without marks to Toor Dal and back as the search changes.
    void cardMarksAreTheProductsOwn_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("batch");
        QTest::addColumn<bool>("serial");
        QTest::addColumn<QString>("marks");
        QTest::newRow("none") << QStringLiteral("PCS") << false << false << QString();
        QTest::newRow("weighed") << QStringLiteral("KG") << false << false << QStringLiteral("⚖");
        QTest::newRow("batch") << QStringLiteral("PCS") << true << false << QStringLiteral("📦");
        QTest::newRow("serial") << QStringLiteral("PCS") << false << true << QStringLiteral("▥");
        QTest::newRow("weighed, batch") << QStringLiteral("KG") << true << false << QStringLiteral("⚖📦");
        QTest::newRow("serial over batch") << QStringLiteral("PCS") << true << true << QStringLiteral("▥");
    }
    void cardMarksAreTheProductsOwn()
    {
        QFETCH(QString, unit);
        QFETCH(bool, batch);
        QFETCH(bool, serial);
        QFETCH(QString, marks);
        const auto restore = qScopeGuard([] { catalog::localProductRepository().saveProductsBatch(catalogue(), kStore); });
        Product dal = catalogue()[4];
        dal.unitName = unit;
        dal.allowBatchSelection = batch;
        dal.requiresSerialNumber = serial;
        catalog::localProductRepository().saveProductsBatch({dal}, kStore);
        auto *inventory = Registry::instance().find<InventoryController>();
        QTRY_COMPARE(inventory->allProductMap().value(QStringLiteral("105")).unitName.value_or(QString()), unit);
        // The marks the first card shows, in their order (whatever items draw them).
        const auto shown = [&] {
            QQuickItem *card = item(QStringLiteral("productCard_0"));
            QString out;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
                const QString text = i->property("text").toString();
                if (i->isVisible() && (text == QStringLiteral("⚖") || text == QStringLiteral("📦") || text == QStringLiteral("▥")))
                    out += text;
                for (QQuickItem *c : i->childItems())
                    walk(c);
            };
            if (card)
                walk(card);
            return out;
        };
        const auto firstName = [&] {
            QQuickItem *card = item(QStringLiteral("productCard_0"));
            return card ? card->property("name").toString() : QString();
        };
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 6);
        QTRY_VERIFY(item("productCard_0") && findItem(item("productCard_0"), QStringLiteral("cardStar")));
        const QString plain = firstName();
        QVERIFY(plain != QStringLiteral("Toor Dal"));
        QCOMPARE(shown(), QString());
        typeSlow(QStringLiteral("dal"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        QTRY_COMPARE(firstName(), QStringLiteral("Toor Dal"));
        QTRY_COMPARE(shown(), marks);
        QVERIFY(kiravo::test::click(*view, "clearSearchButton"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 6);
        QTRY_COMPARE(firstName(), plain);
        QTRY_COMPARE(shown(), QString());
    }

    // A card's face is drawn for the product it shows, also when the grid reuses the card for another one:
    // its texts and its picture follow the search and come back with it; a name too long for its lines is
    // drawn shortened and named whole in `cutTexts` (which the walks' cut check reads).
    void cardFaceDrawsItsOwnProduct()
    {
        const auto restore = qScopeGuard([] { catalog::localProductRepository().saveProductsBatch(catalogue(), kStore); });
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 6);
        // The first card and its face as the grid has them now (a search may put another pooled card there).
        const auto card = [&] { return item(QStringLiteral("productCard_0")); };
        const auto face = [&] { QQuickItem *c = card(); return c ? findItem(c, QStringLiteral("cardFace")) : nullptr; };
        const auto faceSays = [&](const char *what) { QQuickItem *f = face(); return f ? f->property(what) : QVariant(); };
        // What the card is given to show, in reading order.
        const auto given = [&] {
            QQuickItem *c = card();
            if (!c)
                return QStringList();
            QStringList out{c->property("name").toString(),
                            c->property(c->property("hasVariant").toBool() ? "variantsText" : "priceText").toString()};
            if (c->property("showBadge").toBool())
                out << c->property("stockText").toString();
            out.removeAll(QString());
            return out;
        };
        // The face's inside as drawn (its edge is the card's border, which marks the current card).
        const auto picture = [&] {
            QQuickItem *f = face();
            if (!f)
                return QImage();
            return view->grabWindow().copy(f->mapRectToScene(QRectF(4, 4, f->width() - 8, f->height() - 8)).toRect());
        };
        QTRY_VERIFY(face());
        QTRY_COMPARE(faceSays("texts").toStringList(), given());
        const QStringList plainTexts = given();
        QVERIFY(!faceSays("priceRect").toRectF().isEmpty() || card()->property("hasVariant").toBool());
        const QImage plain = picture();
        QVERIFY(!plain.isNull());
        typeSlow(QStringLiteral("dal"));
        QTRY_COMPARE(item("productGrid")->property("count").toInt(), 1);
        QTRY_COMPARE(card()->property("name").toString(), QStringLiteral("Toor Dal"));
        QTRY_COMPARE(faceSays("texts").toStringList(), given());
        QVERIFY(faceSays("texts").toStringList() != plainTexts);
        QTRY_VERIFY(picture() != plain);
        QVERIFY(kiravo::test::click(*view, "clearSearchButton"));
        QTRY_COMPARE(faceSays("texts").toStringList(), plainTexts);
        QTRY_COMPARE(picture(), plain);
        QCOMPARE(faceSays("cutTexts").toStringList(), QStringList());

        // Toor Dal named at length: two lines of it, the second shortened.
        Product dal = catalogue()[4];
        const QString longName = QStringLiteral("Toor Dal Premium Unpolished Organic Farm Fresh Pulses From Vidarbha Ten Kilo Sack");
        dal.name = longName;
        catalog::localProductRepository().saveProductsBatch({dal}, kStore);
        auto *inventory = Registry::instance().find<InventoryController>();
        QTRY_COMPARE(inventory->allProductMap().value(QStringLiteral("105")).name.value_or(QString()), longName);
        typeSlow(QStringLiteral("toor"));
        QTRY_COMPARE(card()->property("name").toString(), longName);
        QTRY_COMPARE(faceSays("cutTexts").toStringList(), QStringList{longName});
        QCOMPARE(faceSays("texts").toStringList().value(0), longName);
    }

    // A line's price and discount are read-only to a staff member without the product edit right (the
    // owner types them); the quantity stays editable.
    void staffLinePriceIsReadOnly()
    {
        for (const bool staff : {true, false}) {
            if (staff) {
                TavoConfig::instance().setUserType(QStringLiteral("STAFF"));
                Utils::setAssignedPermissions(Utils::staffPermission());
            }
            const auto owner = qScopeGuard([] {
                TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
                Utils::clearAssignedPermissions();
            });
            QCOMPARE(Utils::checkForPermission(QStringLiteral("product"), QStringLiteral("edit")), !staff);
            QVERIFY(run(cart->sale()->addItem(catalogue().at(1), std::nullopt, 1)));
            QTest::keyClick(view.get(), Qt::Key_E, Qt::ControlModifier);
            QTRY_VERIFY(item("lineQuantityField") && item("lineQuantityField")->hasActiveFocus());
            for (const char *field : {"linePriceField", "lineDiscountField"})
                QVERIFY2(item(QString::fromLatin1(field))->property("readOnly").toBool() == staff, field);
            QVERIFY(!item("lineQuantityField")->property("readOnly").toBool());
            QTest::keyClick(view.get(), Qt::Key_Escape);
            QTRY_VERIFY(!item("lineQuantityField") || !item("lineQuantityField")->isVisible());
            run(cart->sale()->clearCart());
        }
    }

    // The line dialog's own fields: a name typed and Tab to its value keeps the value box (the one that has the
    // focus), and both reach the line; a second field leaves the first one's boxes as they are.
    void lineFieldsKeepTheirBoxes()
    {
        QVERIFY(run(cart->sale()->addItem(catalogue().at(1), std::nullopt, 1)));
        QTest::keyClick(view.get(), Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(item("lineQuantityField") && item("lineQuantityField")->hasActiveFocus());
        const auto tap = [&](QQuickItem *i) {
            QTest::mouseClick(view.get(), Qt::LeftButton, {}, i->mapToScene({i->width() / 2, i->height() / 2}).toPoint());
        };
        const auto typeText = [&](const QString &text) {
            for (const QChar c : text)
                QTest::keyClick(view.get(), c.toLatin1());
        };
        tap(item("addFieldButton"));
        QTRY_VERIFY(item("lineFieldName_0") && item("lineFieldName_0")->isVisible());
        tap(item("lineFieldName_0"));
        QTRY_VERIFY(item("lineFieldName_0")->hasActiveFocus());
        typeText(QStringLiteral("Colour"));
        const QPointer<QQuickItem> value = item("lineFieldValue_0");
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QTRY_VERIFY(value && value->hasActiveFocus());
        typeText(QStringLiteral("Red"));
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QTRY_VERIFY(!value || !value->hasActiveFocus());
        tap(item("addFieldButton"));
        QTRY_VERIFY(item("lineFieldName_1"));
        QVERIFY2(value && item("lineFieldValue_0") == value.data(), "the first field's boxes were built again");
        QCOMPARE(value->property("text").toString(), QStringLiteral("Red"));
        const QList<Json> fields = cart->sale()->cartItems().first().product.extraFields;
        QVERIFY(!fields.isEmpty());
        QCOMPARE(fields.first()["name"], Json("Colour"));
        QCOMPARE(fields.first()["value"], Json("Red"));
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!item("lineQuantityField") || !item("lineQuantityField")->isVisible());
        run(cart->sale()->clearCart());
    }

    // Hindi: the line dialog's custom-field tip, its button and the remark's placeholder (they were English).
    void lineDialogInHindi()
    {
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        QVERIFY(run(cart->sale()->addItem(catalogue().at(1), std::nullopt, 1)));
        QTest::keyClick(view.get(), Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(item("lineQuantityField") && item("lineQuantityField")->hasActiveFocus());
        const auto textOf = [&](const char *name, const char *property) {
            QQuickItem *i = item(QString::fromLatin1(name));
            return i ? i->property(property).toString() : QStringLiteral("(no %1)").arg(QString::fromLatin1(name));
        };
        QCOMPARE(textOf("lineFieldsTip", "text"), QStringLiteral("💡 बिल पर प्रोडक्ट के नाम के नीचे कस्टम फ़ील्ड"));
        QCOMPARE(textOf("addFieldButton", "text"), QStringLiteral("फ़ील्ड जोड़ें"));
        QCOMPARE(textOf("lineRemarkField", "placeholderText"), QStringLiteral("टिप्पणी"));
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!item("lineQuantityField") || !item("lineQuantityField")->isVisible());
        run(cart->sale()->clearCart());
    }

    // A fraction typed on a whole-count line is not cut without a word: the summary shows the quantity the
    // line is saved with, a note under the quantity says so, and Enter saves that quantity.
    void lineFractionOnWholeCountLine()
    {
        QVERIFY(run(cart->sale()->addItem(catalogue().at(1), std::nullopt, 1)));
        QTest::keyClick(view.get(), Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(item("lineQuantityField") && item("lineQuantityField")->hasActiveFocus());
        QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
        typeSlow(QStringLiteral("2.5"));
        QTRY_COMPARE(item("lineQuantityField")->property("text").toString(), QStringLiteral("2.5"));
        QQuickItem *note = item("lineWholeQuantityNote");
        QVERIFY(note);
        QTRY_COMPARE(note->property("text").toString(), QStringLiteral("Counted in whole units, saved as: 2"));
        QVERIFY(note->isVisible());
        QCOMPARE(item("lineItemValue")->property("text").toString(), QStringLiteral("Item Value : 30.00 X 2 = 60.00"));
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY(!item("lineQuantityField") || !item("lineQuantityField")->isVisible());
        QTRY_COMPARE(quantityOf(102), 2);
        run(cart->sale()->clearCart());
    }

    // Amounts, quantities and rates beyond what a shop can mean are refused in the line dialog.
    void lineBounds_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("quantity 1e100") << "lineQuantityField" << "1e100";
        QTest::newRow("price 1e100") << "linePriceField" << "1e100";
        QTest::newRow("price inf") << "linePriceField" << "inf";
        QTest::newRow("price nan") << "linePriceField" << "nan";
        QTest::newRow("tax 250") << "lineTaxField" << "250";
    }
    void lineBounds()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QVERIFY(run(cart->sale()->addItem(catalogue().at(1), std::nullopt, 1)));
        const double before = cart->sale()->grandTotal();
        QTRY_VERIFY(before > 0);
        QTest::keyClick(view.get(), Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(item("lineQuantityField") && item("lineQuantityField")->hasActiveFocus());
        QQuickItem *f = item(field);
        QVERIFY(f);
        f->forceActiveFocus();
        QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
        typeSlow(value);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTest::qWait(300);
        QVERIFY(item("lineQuantityField")->isVisible()); // refused: the dialog stays
        QCOMPARE(quantityOf(102), 1);
        QCOMPARE(cart->sale()->grandTotal(), before);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        run(cart->sale()->clearCart());
    }

    // A line's quantity is typed between − and +: Enter applies it (a rise checks the stock as + does),
    // Escape restores it; a value the line cannot take is refused with a message and the line stays.
    void typedLineQuantity_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<QString>("message");
        QTest::newRow("rise") << "7" << int(Qt::Key_Return) << qint64(7) << "";
        QTest::newRow("fall") << "1" << int(Qt::Key_Enter) << qint64(1) << "";
        QTest::newRow("escape") << "9" << int(Qt::Key_Escape) << qint64(3) << "";
        QTest::newRow("empty") << "" << int(Qt::Key_Return) << qint64(3) << "Qty: enter a number";
        QTest::newRow("letters") << "x" << int(Qt::Key_Return) << qint64(3) << "Qty: not a number";
        QTest::newRow("zero") << "0" << int(Qt::Key_Return) << qint64(3) << "Qty must be above 0";
        QTest::newRow("fraction") << "2.5" << int(Qt::Key_Return) << qint64(3) << "This item is counted in whole units";
        QTest::newRow("huge") << "9999999" << int(Qt::Key_Return) << qint64(3) << "Quantity can be at most 10,00,000";
        QTest::newRow("beyond stock") << "25" << int(Qt::Key_Return) << qint64(3) << "Stock not available for Basmati Rice";
    }
    void typedLineQuantity()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(qint64, quantity);
        QFETCH(QString, message);
        QStringList toasts;
        const auto seen = connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [&](const QString &t) { toasts << t; });
        const auto clear = qScopeGuard([&] {
            disconnect(seen);
            run(cart->sale()->clearCart());
        });
        QVERIFY(run(cart->sale()->addItem(catalogue().at(1), std::nullopt, 3)));
        // The lines are shown, as a tap on the collapsed bar shows them (tapped again while the panel is still
        // laying out its sections under it).
        QVERIFY(QTest::qWaitFor([&] {
            if (cart->payment()->showItems())
                return true;
            if (QQuickItem *bar = item("collapsedItemsBar"); bar && bar->isVisible())
                QTest::mouseClick(view.get(), Qt::LeftButton, {}, bar->mapToScene({bar->width() / 2, bar->height() / 2}).toPoint());
            return cart->payment()->showItems();
        }, kiravo::test::scaledWait(10000)));
        const auto collapse = qScopeGuard([&] { cart->payment()->setShowItems(false); });
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = item("lineQty_0")) && field->isVisible() && field->width() > 0);
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("3"));
        // Pressed again while the panel, made after the product side, still lays out under it.
        QVERIFY(QTest::qWaitFor([&] {
            if (field->hasActiveFocus())
                return true;
            QTest::mouseClick(view.get(), Qt::LeftButton, {}, field->mapToScene({field->width() / 2, field->height() / 2}).toPoint());
            return field->hasActiveFocus();
        }, kiravo::test::scaledWait(10000)));
        QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view.get(), Qt::Key_Backspace);
        typeSlow(typed);
        QTRY_COMPARE(field->property("text").toString(), typed);
        QTest::keyClick(view.get(), Qt::Key(key));
        if (!message.isEmpty())
            QTRY_VERIFY2(std::any_of(toasts.cbegin(), toasts.cend(), [&](const QString &t) { return t.startsWith(message); }),
                         qPrintable(toasts.join(" | ")));
        QTRY_COMPARE(quantityOf(102), quantity);
        QTRY_COMPARE(item("lineQty_0")->property("text").toString(), QString::number(quantity));
        QCOMPARE(cart->sale()->lineCount(), 1);
    }

    // At 1366 × 768 the wheel scrolls the checkout panel until Select Staff, Remarks and the order
    // status show above the action bar.
    void checkoutReachable()
    {
        for (int i = 0; i < 5; ++i)
            QVERIFY(run(cart->sale()->addItem(catalogue().at(i), std::nullopt, 1)));
        QQuickItem *scroll = item("checkoutScroll");
        QQuickItem *bar = item("actionBar");
        QVERIFY(scroll && bar);
        QTRY_VERIFY(scroll->property("contentHeight").toDouble() > scroll->height());
        const QPointF at = scroll->mapToScene({scroll->width() / 2, scroll->height() / 2});
        for (int i = 0; i < 40; ++i) {
            QWheelEvent wheel(at, view->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view.get(), &wheel);
            QTest::qWait(10);
        }
        QTRY_VERIFY(scroll->property("contentY").toDouble() > 0);
        const double barTop = bar->mapToScene({0, 0}).y();
        for (const char *name : {"staffField", "remarkField", "orderStatusCard"}) {
            QQuickItem *f = item(QString::fromLatin1(name));
            if (!f || !f->isVisible())
                continue; // a section the settings leave out
            const double bottom = f->mapToScene({0, f->height()}).y();
            QVERIFY2(bottom <= barTop + 0.5, name);
            QVERIFY2(f->mapToScene({0, 0}).y() >= scroll->mapToScene({0, 0}).y() - 0.5, name);
        }
        QVERIFY(item("staffField") && item("staffField")->isVisible());
        run(cart->sale()->clearCart());
    }

    // In Hindi the billing screen and its checkout panel show no English word of the English table
    // (product names aside); Devanagari typed into the customer name is kept whole.
    void hindi()
    {
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        QVERIFY(run(cart->sale()->addItem(catalogue().at(0), std::nullopt, 2)));
        QVERIFY(openCustomers());
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = item("customerNameField")) && name->property("fieldFocused").toBool());
        const QString typed = QStringLiteral("राम शर्मा");
        for (QChar c : typed) {
            QTest::qWait(130);
            QTest::sendKeyEvent(QTest::Press, view.get(), Qt::Key_unknown, QString(c), {});
            QTest::sendKeyEvent(QTest::Release, view.get(), Qt::Key_unknown, QString(c), {});
        }
        QTRY_COMPARE(cart->customerForm()->name(), typed);
        QCOMPARE(name->property("text").toString(), typed);
        QTest::qWait(300);
        QSet<QString> names;
        for (const Product &p : catalogue())
            for (const QString &w : p.name->toLower().split(QLatin1Char(' ')))
                names.insert(w);
        const QStringList english = kiravo::test::englishWordsShown(view->contentItem(), QStringLiteral("hi_IN"), names);
        kiravo::test::renderToPng(view.get(), QStringLiteral("billing_hindi_check"));
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        cart->payment()->setShowCustomerSection(false);
        run(cart->sale()->clearCart());
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
    }

    // A tap parks the cart under the typed customer name; the same cart again asks first.
    void holdTwice()
    {
        auto *model = view->rootObject()->findChild<CartScreenModel *>();
        QVERIFY(model);
        QVERIFY(run(cart->sale()->addItem(catalogue().at(2), std::nullopt, 2)));
        cart->customerForm()->setName(QStringLiteral("  Asha "));
        QCOMPARE(model->holdTapped(), QStringLiteral("held"));
        QTRY_COMPARE(cart->sale()->lineCount(), 0);
        QTRY_COMPARE(cart->holding()->holdCartCount(), 1);
        QVERIFY(run(cart->sale()->addItem(catalogue().at(2), std::nullopt, 2)));
        QVERIFY(model->isCartAlreadyHeld());
        QCOMPARE(model->holdTapped(), QStringLiteral("duplicate"));
        const QVariantList rows = model->heldCartRows(QString(), QStringLiteral("date"), false);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().toMap().value("title").toString(), QStringLiteral("Asha"));
        run(cart->holding()->deleteAllHeldCarts());
    }

    // The toolbar follows the sale's owners while it shows: an edit opened, a customer type picked, a cart
    // parked elsewhere (each changed on its owner, not through the screen).
    void toolbarFollowsTheSale_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("name");     // the item that shows it
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QString>("shown");
        QTest::newRow("edit opened") << "edit" << "cartTitle" << QByteArray("text") << "Edit Order";
        QTest::newRow("customer type") << "type" << "customerType_DELIVERY" << QByteArray("color") << "#43a047";
        QTest::newRow("parked elsewhere") << "parked" << "holdCount" << QByteArray("text") << "1 Hold Cart";
    }
    void toolbarFollowsTheSale()
    {
        QFETCH(QString, change);
        QFETCH(QString, name);
        QFETCH(QByteArray, property);
        QFETCH(QString, shown);
        const auto reset = qScopeGuard([this] {
            cart->sale()->setIsEditMode(false);
            cart->payment()->setCustomerType(QStringLiteral("DINE_IN"));
            run(cart->holding()->deleteAllHeldCarts());
        });
        QTRY_VERIFY(item(name));
        const auto text = [&] {
            const QVariant v = item(name) ? item(name)->property(property) : QVariant();
            return v.metaType() == QMetaType::fromType<QColor>() ? v.value<QColor>().name() : v.toString();
        };
        QVERIFY(text() != shown);
        // The item that shows the change is the same one before and after (a chip's row is changed in place).
        const QPointer<QQuickItem> before = item(name);
        if (change == QLatin1String("edit")) {
            cart->sale()->setIsEditMode(true);
        } else if (change == QLatin1String("type")) {
            cart->payment()->setCustomerType(QStringLiteral("DELIVERY"));
        } else {
            HoldCart parked;
            parked.id = QStringLiteral("1700000000000");
            parked.createdAt = QDateTime::currentDateTime();
            parked.storeId = kStore;
            QVERIFY(HeldCarts::add(parked));
            cart->holding()->getHoldCartCount();
        }
        QTRY_COMPARE(text(), shown);
        QVERIFY2(before && item(name) == before.data(), "the item was built again");
    }

    // A restore from the held-carts list that skips lines says so: "Partial Restore" with the counts and
    // the issue, "Restore Failed" with the note that the cart stays parked; OK closes it.
    void restoreReports_data()
    {
        QTest::addColumn<bool>("keepOne");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("issue");
        QTest::newRow("partial") << true << "1 item(s) restored, 1 item(s) skipped" << "Product 'Gone' not found or deleted";
        QTest::newRow("failed") << false << "Failed to restore cart. All items were skipped."
                                << "Product 'Gone' not found or deleted";
    }
    void restoreReports()
    {
        QFETCH(bool, keepOne);
        QFETCH(QString, summary);
        QFETCH(QString, issue);
        if (keepOne)
            QVERIFY(run(cart->sale()->addItem(catalogue().at(0), std::nullopt, 1)));
        QVERIFY(run(cart->sale()->addItem(cartfx::product(9999, 10, 0, QStringLiteral("PCS"), QStringLiteral("Gone")), std::nullopt, 1)));
        run(cart->holding()->holdCurrentCart(std::nullopt));
        QTRY_COMPARE(cart->holding()->holdCartCount(), 1);
        // Ctrl+Shift+H lists the parked carts; Down into the list, Enter restores.
        QTest::keyClick(view.get(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(item("heldCartList") && item("heldCartList")->isVisible());
        QTest::keyClick(view.get(), Qt::Key_Down);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(item("restoreReportSummary") && item("restoreReportSummary")->isVisible(), 10000);
        QPointer<QQuickItem> shown = item("restoreReportSummary");
        QCOMPARE(shown->property("text").toString(), summary);
        QStringList texts;
        std::function<void(QQuickItem *)> collect = [&](QQuickItem *i) {
            if (i->isVisible() && i->property("text").isValid())
                texts << i->property("text").toString();
            for (QQuickItem *c : i->childItems())
                collect(c);
        };
        collect(view->contentItem());
        QVERIFY2(texts.contains(issue), qPrintable(texts.join(" | ")));
        QCOMPARE(texts.contains(QStringLiteral("The cart will remain in hold list. You can try again later.")), !keepOne);
        QVERIFY(kiravo::test::click(*view, QStringLiteral("restoreReportOk")));
        QTRY_VERIFY(!shown || !shown->isVisible());
        QCOMPARE(cart->holding()->holdCartCount(), 1); // a restore never deletes the parked cart
        run(cart->holding()->deleteAllHeldCarts());
        run(cart->sale()->clearCart());
    }

    // The lines of one variant, listed by unit and size, and deleted by key.
    void variantLines()
    {
        auto *model = view->rootObject()->findChild<CartScreenModel *>();
        auto *inv = Registry::instance().find<InventoryController>();
        Product tea = cartfx::product(201, 0, 0, QStringLiteral("KG"), QStringLiteral("Loose Tea"));
        tea.haveVariant = true;
        Variants leaf = cartfx::variant(21, 201, 400, QStringLiteral("Leaf"));
        tea.variants = QList<Variants>{leaf};
        inv->setProducts({tea});
        run(cart->sale()->updateQuantity2(tea, leaf, 1, 400.0, 200.0, QString(), {}, 0.5, std::nullopt, QStringLiteral("kg")));
        run(cart->sale()->updateQuantity2(tea, leaf, 2, 400.0, 400.0, QString(), {}, 1.0, std::nullopt, QStringLiteral("kg")));
        const QVariantList entries = model->variantLineEntries(0, 21);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].toMap().value("title").toString(), QStringLiteral("0.5 kg"));
        QCOMPARE(entries[1].toMap().value("title").toString(), QStringLiteral("Standard (1 kg)"));
        QSignalSpy totals(cart->sale(), &Sale::totalsCalculated);
        model->removeLine(entries[0].toMap().value("key").toString());
        QTRY_COMPARE(model->variantLineEntries(0, 21).size(), 1);
        QTRY_VERIFY(totals.size() > 0); // the removal has run to its end
        run(cart->sale()->clearCart());
    }

    void render_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("1366x768 en") << QSize(1366, 768) << "en_US";
        QTest::newRow("800x600 en") << QSize(800, 600) << "en_US";
        QTest::newRow("1366x768 hi") << QSize(1366, 768) << "hi_IN";
        QTest::newRow("800x600 hi") << QSize(800, 600) << "hi_IN";
        QTest::newRow("480x800 compact en") << QSize(480, 800) << "en_US";
    }
    void render()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        LocalString::instance().setLocale(language);
        QVERIFY(run(cart->sale()->addItem(catalogue().at(0), std::nullopt, 2)));
        view->resize(size);
        Theme::instance().setWindowSize(size);
        QTest::qWait(200);
        QVERIFY(!kiravo::test::renderToPng(view.get(), QStringLiteral("billing_%1x%2_%3").arg(size.width()).arg(size.height()).arg(language)).isEmpty());
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        run(cart->sale()->clearCart());
    }
};

KIRAVO_TEST_MAIN(QGuiApplication, BillingScreenUiTest)
#include "tst_billingscreenui.moc"
