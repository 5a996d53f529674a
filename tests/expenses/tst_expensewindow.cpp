// The expenses page through the window against the stand-in: the owner signs in by typing, opens
// Expenses, reads today's group on the Expense tab and saves an expense, whose confirmation names its
// amount in rupees.

#include "Render.h"
#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "i18n/LocalString.h"

#include <QApplication>
#include <QColor>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QPointer>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <functional>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

class ExpenseWindowTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    WindowDriver drive{WindowDriver::Options{.wholeScene = true, .drawnOnly = true, .settleAfterClickMs = 150,
                                             .keyGapMs = 40, .popupsByName = true}};

    QString shownText(const QString &name)
    {
        QQuickItem *item = drive.find(name);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }

    // A popup of the window by its name: shown while it opens, is open or closes; open once it has opened.
    // The shell's pages are made without an object parent: a popup is looked for among the objects of every
    // item of the scene.
    bool popupState(const QString &name, const char *state) const
    {
        QList<QQuickItem *> todo{window->contentItem()};
        while (!todo.isEmpty()) {
            QQuickItem *item = todo.takeLast();
            for (QObject *o : item->children())
                if (o->objectName() == name && o->inherits("QQuickPopup") && o->property(state).toBool())
                    return true;
            todo << item->childItems();
        }
        return false;
    }
    bool popupShown(const QString &name) const { return popupState(name, "visible"); }
    bool popupOpen(const QString &name) const { return popupState(name, "opened"); }
    // The chip of the open category picker that shows `name`.
    QQuickItem *categoryChip(const QString &name) const
    {
        QList<QQuickItem *> todo{window->contentItem()};
        while (!todo.isEmpty()) {
            QQuickItem *item = todo.takeLast();
            if (item->objectName() == QLatin1String("categoryChip") && item->isVisible() && itemWithText(item, name))
                return item;
            todo << item->childItems();
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        startSignedIn(engine, window, drive, {.menuRow = QStringLiteral("menuRow_Expense")});
    }

    // The day's group is headed "Today" (the stand-in's seed has expenses of today), not its date.
    void todayHeader()
    {
        QVERIFY(drive.openMenu(QStringLiteral("Expense")));
        QVERIFY(drive.waitFor(QStringLiteral("expenseHomeScreen"), 30000));
        QQuickItem *tabs = drive.waitFor(QStringLiteral("expenseTabs"));
        QVERIFY(tabs);
        QVERIFY(drive.click(itemWithText(tabs, QStringLiteral("Expense"))));
        QQuickItem *list = drive.waitFor(QStringLiteral("expenseList"), 15000);
        QVERIFY(list);
        QTRY_VERIFY_WITH_TIMEOUT(itemWithText(list, QStringLiteral("Today")), 15000);
        QVERIFY(!itemWithText(list, QDate::currentDate().toString(Qt::ISODate)));
    }

    // The amount filter opens with its first field focused: the amount typed at once is the "more than" bound
    // (before: the keys went nowhere), in English and in Hindi. The bound is cleared again.
    void amountFilterTakesTheAmountAtOnce_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("fieldName");
        QTest::newRow("English") << "en_US" << "Expense More Than";
        QTest::newRow("Hindi") << "hi_IN" << "इससे अधिक खर्च";
    }
    void amountFilterTakesTheAmountAtOnce()
    {
        QFETCH(QString, locale);
        QFETCH(QString, fieldName);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        QVERIFY(drive.click(QStringLiteral("amountFilterButton")));
        QQuickItem *field = drive.waitFor(QStringLiteral("expenseMoreThanField"));
        QVERIFY(field);
        QTRY_COMPARE(field->property("name").toString(), fieldName);
        for (char key : QByteArray("500"))
            QTest::keyClick(window, key);
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("500"));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(window, Qt::Key_Backspace);
        QTRY_COMPARE(field->property("text").toString(), QString());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!drive.find(QStringLiteral("expenseMoreThanField")));
    }

    // The period button opens the shared period picker; a preset reloads the list for that period.
    void periodFromTheSharedPicker()
    {
        QVERIFY(drive.click(QStringLiteral("periodButton")));
        QVERIFY(drive.waitFor(QStringLiteral("expensePeriodSheet"), 10000));
        const size_t before = backend.requests(QStringLiteral("expense/getExpenseDateWise")).size();
        QQuickItem *lastWeek = drive.waitForText(QStringLiteral("Last 7 Days"), false, 10000);
        QVERIFY(lastWeek);
        QVERIFY(drive.click(lastWeek));
        QTRY_VERIFY(backend.requests(QStringLiteral("expense/getExpenseDateWise")).size() > before);
        const Json query = backend.requests(QStringLiteral("expense/getExpenseDateWise")).back()["query"];
        QCOMPARE(QString::fromStdString(query.value("period", std::string())), QStringLiteral("lastWeek"));
        QTRY_VERIFY(!drive.find(QStringLiteral("expensePeriodSheet")));
        QTRY_COMPARE(shownText(QStringLiteral("periodButtonLabel")), QStringLiteral("Last 7 Days"));
    }

    // A period tile pressed over an expense card presses only the tile: the card beneath opens no edit form
    // (twice: the second time over the cards the first choice left), the next press on the period button
    // opens the sheet again, and the list keeps its cards meanwhile.
    void periodTilePressesNothingBeneath()
    {
        // The edit form is an open popup found by its name.
        const auto formOpen = [&] { return drive.find(QStringLiteral("expenseFormDialog")) != nullptr; };
        QVERIFY(!formOpen());
        QQuickItem *list = drive.waitFor(QStringLiteral("expenseList"), 15000);
        QVERIFY(list);
        QObject *expense = list->property("expense").value<QObject *>();
        QVERIFY(expense);
        const auto cardUnder = [&](QPointF at) {
            if (!list->contains(list->mapFromScene(at)))
                return false;
            QList<QQuickItem *> todo{list};
            while (!todo.isEmpty()) {
                QQuickItem *item = todo.takeLast();
                if (!item->isVisible())
                    continue;
                if (item->objectName() == QLatin1String("expenseListItem") && item->contains(item->mapFromScene(at)))
                    return true;
                todo << item->childItems();
            }
            return false;
        };
        for (int round = 0; round < 2; ++round) {
            QTRY_VERIFY(!expense->property("isLoading").toBool());
            QTRY_VERIFY_WITH_TIMEOUT(visibleItem(list, QStringLiteral("expenseListItem")), 15000);
            // One press opens the sheet, also the first press after a period was picked on it.
            QVERIFY(drive.click(QStringLiteral("periodButton")));
            const QPointer<QQuickItem> sheet = drive.waitFor(QStringLiteral("expensePeriodSheet"), 10000);
            QVERIFY(sheet);
            // A period other than the chosen one and Custom whose tile lies over a card.
            QQuickItem *tile = nullptr;
            for (int index = 0; !tile && index < 12; ++index) {
                QQuickItem *t = drive.findIn(sheet, QStringLiteral("periodTile_%1").arg(index));
                QQuickItem *label = drive.findIn(sheet, QStringLiteral("periodLabel_%1").arg(index));
                if (t && label && label->property("text").toString() != QLatin1String("Custom") &&
                    t->property("color").value<QColor>() != QColor(QStringLiteral("#0E7CF4")) &&
                    cardUnder(t->mapToScene({t->width() / 2, t->height() / 2})))
                    tile = t;
            }
            QVERIFY2(tile, "no period tile lies over an expense card");
            const size_t before = backend.requests(QStringLiteral("expense/getExpenseDateWise")).size();
            QVERIFY(drive.click(tile));
            QTRY_VERIFY(backend.requests(QStringLiteral("expense/getExpenseDateWise")).size() > before);
            // The sheet and its dialog are gone, not only hidden.
            QTRY_VERIFY(!sheet);
            QVERIFY2(!formOpen(), qPrintable(QStringLiteral("round %1: the card beneath the tile opened").arg(round)));
        }
        QTRY_VERIFY(!expense->property("isLoading").toBool());
        QVERIFY(!formOpen());
    }

    // F5 (the desktop form of the pull) reloads page 1 of the list, the categories and the insights.
    void refreshReloadsTheTabs()
    {
        const size_t list = backend.requests(QStringLiteral("expense/getExpenseDateWise")).size();
        const size_t categories = backend.requests(QStringLiteral("expense/getExpenseCategoryWise")).size();
        const size_t insights = backend.requests(QStringLiteral("expense/insights")).size();
        QVERIFY(drive.waitFor(QStringLiteral("expenseList")));
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_F5);
        QTRY_VERIFY(backend.requests(QStringLiteral("expense/getExpenseDateWise")).size() > list);
        QTRY_VERIFY(backend.requests(QStringLiteral("expense/getExpenseCategoryWise")).size() > categories);
        QTRY_VERIFY(backend.requests(QStringLiteral("expense/insights")).size() > insights);
        const Json query = backend.requests(QStringLiteral("expense/getExpenseDateWise")).back()["query"];
        QCOMPARE(QString::fromStdString(query.value("page", std::string())), QStringLiteral("1"));
    }

    // In a Hindi session the sort dialog's title, orders and button are Hindi.
    void sortDialogSpeaksHindi()
    {
        LocalString &ls = LocalString::instance();
        ls.setLocale(QStringLiteral("hi_IN"));
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        QVERIFY(drive.click(QStringLiteral("sortButton")));
        QTRY_COMPARE(shownText(QStringLiteral("sortDialogTitle")), QStringLiteral("फ़िल्टर विकल्प"));
        QVERIFY(drive.waitForText(QStringLiteral("नाम - A से Z"), false, 5000));
        QVERIFY(drive.waitForText(QStringLiteral("फ़िल्टर लागू करें"), false, 5000));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!drive.find(QStringLiteral("sortDialogTitle")));
    }

    // "Apply Filter" asks for page 0 in the chosen order; the server answers its first page, which the list
    // shows (a refused or empty page 0 would leave the list empty).
    void sortAppliedAsksPageZero()
    {
        const QString path = QStringLiteral("expense/getExpenseDateWise");
        QVERIFY(drive.click(QStringLiteral("sortButton")));
        QQuickItem *option = drive.waitForText(QStringLiteral("High to Low Expense"), false, 5000);
        QVERIFY(option);
        QVERIFY(drive.click(option));
        const size_t before = backend.requests(path).size();
        QVERIFY(drive.click(QStringLiteral("applySortButton")));
        QTRY_VERIFY(backend.requests(path).size() > before);
        const Json query = backend.requests(path).back()["query"];
        QCOMPARE(QString::fromStdString(query.value("page", std::string())), QStringLiteral("0"));
        QCOMPARE(QString::fromStdString(query.value("sortingId", std::string())), QStringLiteral("4"));
        QTRY_VERIFY(!drive.find(QStringLiteral("sortDialogTitle")));
        QQuickItem *list = drive.waitFor(QStringLiteral("expenseList"), 15000);
        QVERIFY(list);
        QTRY_VERIFY_WITH_TIMEOUT(itemWithText(list, QStringLiteral("Today")), 15000);
    }

    // "Select Category" shows the store's categories as chips, each of them the store's own with its
    // delete cross; a tap fills the form's category.
    // In a Hindi session the category picker's leading "ALL" entry is Hindi (the store's categories are data).
    // The ALL chip is taken, which closes the picker and leaves the form open for the next case.
    void categoryAllInHindi()
    {
        LocalString &ls = LocalString::instance();
        ls.setLocale(QStringLiteral("hi_IN"));
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        QVERIFY(drive.click(QStringLiteral("addExpenseButton")));
        QVERIFY(drive.waitFor(QStringLiteral("expenseNameField"), 10000));
        QVERIFY(drive.click(QStringLiteral("categoryPickerButton")));
        QList<QQuickItem *> found;
        const auto chips = [&] {
            found.clear();
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (item->objectName() == QLatin1String("categoryChip") && item->isVisible())
                    found << item;
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(window->contentItem());
            return found.size();
        };
        QTRY_VERIFY(chips() == 4);
        QVERIFY(itemWithText(found.first(), ls.tr(QStringLiteral("all"))));
        for (QQuickItem *chip : std::as_const(found))
            QVERIFY(!itemWithText(chip, QStringLiteral("All")) && !itemWithText(chip, QStringLiteral("ALL")));
        QVERIFY(drive.click(found.first()));
        QTRY_VERIFY(chips() == 0);
    }

    void categoryPickedFromTheGrid()
    {
        if (!drive.find(QStringLiteral("expenseNameField")))
            QVERIFY(drive.click(QStringLiteral("addExpenseButton")));
        QVERIFY(drive.waitFor(QStringLiteral("expenseNameField"), 10000));
        QVERIFY(drive.click(QStringLiteral("categoryPickerButton")));
        // The chips of the open picker, in the window's overlay.
        const auto chips = [this] {
            QList<QQuickItem *> found;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (item->objectName() == QLatin1String("categoryChip") && item->isVisible())
                    found << item;
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(window->contentItem());
            return found;
        };
        QTRY_VERIFY(chips().size() == 4); // "ALL" and the store's three
        QQuickItem *electricity = nullptr;
        for (QQuickItem *chip : chips())
            if (itemWithText(chip, QStringLiteral("Electricity")))
                electricity = chip;
        QVERIFY(electricity);
        QVERIFY(drive.findIn(electricity->parentItem(), QStringLiteral("categoryChipDelete")));
        QVERIFY(drive.click(electricity));
        QTRY_VERIFY(chips().isEmpty());
        QTRY_COMPARE(shownText(QStringLiteral("expenseNameField")), QStringLiteral("Electricity"));
        // Back on the form the keys are in the amount, the next field: what is typed lands there.
        QQuickItem *amount = drive.find(QStringLiteral("amountField"));
        QVERIFY(amount);
        QTRY_VERIFY(amount->property("fieldFocused").toBool());
        drive.type(QStringLiteral("850"));
        QTRY_COMPARE(shownText(QStringLiteral("amountField")), QStringLiteral("850"));
    }

    // The form opens with no message under any field, also when it was closed with messages shown: leaving
    // the untouched amount for the category picker and coming back show none. Save shows the amount's message.
    void quietUntilTypedOrSaved()
    {
        const QString form = QStringLiteral("expenseFormDialog");
        if (popupShown(form)) {
            drive.key(Qt::Key_Escape);
            QTRY_VERIFY(!popupShown(form));
        }
        const QStringList fields{QStringLiteral("expenseNameField"), QStringLiteral("amountField"),
                                 QStringLiteral("dateField"), QStringLiteral("remarkField")};
        const auto errors = [&] {
            QStringList shown;
            for (const QString &name : fields)
                if (QQuickItem *f = drive.find(name); f && !f->property("errorText").toString().isEmpty())
                    shown << name;
            return shown;
        };
        for (int round = 0; round < 2; ++round) {
            QVERIFY(drive.click(QStringLiteral("addExpenseButton")));
            QTRY_VERIFY(popupOpen(form));
            QQuickItem *amount = drive.waitFor(QStringLiteral("amountField"), 10000);
            QVERIFY(amount);
            QTRY_VERIFY(amount->property("fieldFocused").toBool());
            QCOMPARE(errors(), QStringList{});
            // The picker takes the focus from the untouched amount.
            QVERIFY(drive.click(QStringLiteral("expenseNameTap")));
            QTRY_VERIFY(popupOpen(QStringLiteral("expenseCategoryPicker")));
            QTRY_VERIFY(!amount->property("fieldFocused").toBool());
            QCOMPARE(errors(), QStringList{});
            QQuickItem *rent = nullptr;
            QTRY_VERIFY((rent = categoryChip(QStringLiteral("Rent"))) != nullptr);
            QVERIFY(drive.click(rent));
            QTRY_VERIFY(!popupShown(QStringLiteral("expenseCategoryPicker")));
            QTRY_COMPARE(shownText(QStringLiteral("expenseNameField")), QStringLiteral("Rent"));
            QCOMPARE(errors(), QStringList{});
            if (round == 0) {
                // Closed with the amount's message shown: the next opening starts without it.
                QVERIFY(drive.click(QStringLiteral("submitExpense")));
                QTRY_VERIFY(errors().contains(QStringLiteral("amountField")));
            }
            drive.key(Qt::Key_Escape);
            QTRY_VERIFY(!popupShown(form));
        }
        QVERIFY(drive.click(QStringLiteral("addExpenseButton")));
        QTRY_VERIFY(popupOpen(form));
        QVERIFY(drive.click(QStringLiteral("submitExpense")));
        // The rule's words for no amount, naming the field.
        QTRY_VERIFY(drive.find(QStringLiteral("amountField"))->property("errorText").toString().startsWith(
            LocalString::instance().tr(QStringLiteral("amt")) + u':'));
    }

    // The category field takes no typing: keys typed into it change nothing, and a form saved with no category
    // chosen shows the empty-field message of the category ("exp_cat_ent") under the field and sends nothing.
    void categoryIsNeverTyped()
    {
        if (!drive.find(QStringLiteral("expenseNameField")))
            QVERIFY(drive.click(QStringLiteral("addExpenseButton")));
        QQuickItem *field = drive.waitFor(QStringLiteral("expenseNameField"), 10000);
        QVERIFY(field);
        // The form of an earlier case may hold a category: start from none.
        QQuickItem *home = drive.find(QStringLiteral("expenseHomeScreen"));
        QVERIFY(home);
        QObject *expense = qvariant_cast<QObject *>(home->property("expense"));
        QVERIFY(expense);
        expense->setProperty("expenseNameController", QString());
        expense->setProperty("selectedCategoryId", 0);
        const qsizetype before = backend.requests(QStringLiteral("expense")).size();
        QQuickItem *input = field->property("inputItem").value<QQuickItem *>();
        QVERIFY(input);
        input->forceActiveFocus();
        drive.type(QStringLiteral("Rent"));
        QCOMPARE(shownText(QStringLiteral("expenseNameField")), QString());
        QVERIFY(drive.typeInto(QStringLiteral("amountField"), QStringLiteral("1850"), false));
        QVERIFY(drive.click(QStringLiteral("submitExpense")));
        QTRY_COMPARE(field->property("errorText").toString(), LocalString::instance().tr(QStringLiteral("exp_cat_ent")));
        QCOMPARE(backend.requests(QStringLiteral("expense")).size(), before);
    }

    // A saved expense goes out with the chosen category's id and name; its confirmation gives its amount in
    // rupees.
    void savedInRupees()
    {
        if (!drive.find(QStringLiteral("expenseNameField")))
            QVERIFY(drive.click(QStringLiteral("addExpenseButton")));
        QVERIFY(drive.waitFor(QStringLiteral("expenseNameField"), 10000));
        QVERIFY(drive.click(QStringLiteral("expenseNameTap")));
        // The chips of the open picker, in the window's overlay.
        QQuickItem *rent = nullptr;
        const auto rentChip = [this] {
            QQuickItem *found = nullptr;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (item->objectName() == QLatin1String("categoryChip") && item->isVisible() &&
                    itemWithText(item, QStringLiteral("Rent")))
                    found = item;
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(window->contentItem());
            return found;
        };
        QTRY_VERIFY((rent = rentChip()) != nullptr);
        QVERIFY(drive.click(rent));
        QTRY_COMPARE(shownText(QStringLiteral("expenseNameField")), QStringLiteral("Rent"));
        QVERIFY(drive.typeInto(QStringLiteral("amountField"), QStringLiteral("1850"), {.enter = false, .clearFirst = true}));
        QVERIFY(drive.typeInto(QStringLiteral("dateField"), QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")),
                               {.enter = false, .clearFirst = true}));
        const qsizetype before = backend.requests(QStringLiteral("expense")).size();
        QVERIFY(drive.click(QStringLiteral("submitExpense")));
        QVERIFY(drive.waitForText(QStringLiteral("Expense Saved! 🎉"), false, 15000));
        QVERIFY(drive.waitForText(QStringLiteral(" of ₹1,850.00 has been successfully Created."), true, 5000));
        const Json sent = backend.requests(QStringLiteral("expense"));
        QCOMPARE(qsizetype(sent.size()), before + 1);
        const Json body = sent.back()["body"];
        QCOMPARE(body["expenseCategoryId"], Json(1));
        QCOMPARE(body["name"], Json("Rent"));
        QCOMPARE(body["amount"], Json(1850));
    }

    // Escape closes the saved-expense confirmation: the next press on Create Sale opens the sale page at once,
    // its back arrow returns to Expenses, and the next saved expense shows its confirmation again.
    void createSaleAfterEscape()
    {
        const QString success = QStringLiteral("expenseSuccessPopup");
        QQuickItem *shell = drive.find(QStringLiteral("webRootPage"));
        QVERIFY(shell);
        QObject *home = qvariant_cast<QObject *>(shell->property("home"));
        QVERIFY(home);
        const int expensePage = home->property("selectedBottomIndex").toInt();
        for (int round = 0; round < 2; ++round) {
            QTRY_VERIFY(popupOpen(success));
            drive.key(Qt::Key_Escape);
            QTRY_VERIFY(!popupShown(success));
            QVERIFY(drive.click(QStringLiteral("createSaleButton")));
            QQuickItem *sale = drive.find(QStringLiteral("salePage"));
            QVERIFY2(sale, "the press on Create Sale opened no sale page");
            QCOMPARE(home->property("selectedBottomIndex").toInt(), expensePage);
            QVERIFY(drive.click(drive.findIn(drive.find(QStringLiteral("saleBar")), QStringLiteral("toolbarBack"))));
            QTRY_VERIFY(!sale->isVisible());
            QCOMPARE(home->property("selectedBottomIndex").toInt(), expensePage);
            QVERIFY(drive.waitFor(QStringLiteral("expenseHomeScreen"), 10000));
            if (round == 1)
                break;
            // Another expense saved: its confirmation shows.
            QVERIFY(drive.click(QStringLiteral("addExpenseButton")));
            QTRY_VERIFY(popupOpen(QStringLiteral("expenseFormDialog")));
            QVERIFY(drive.click(QStringLiteral("expenseNameTap")));
            QQuickItem *rent = nullptr;
            QTRY_VERIFY((rent = categoryChip(QStringLiteral("Rent"))) != nullptr);
            QVERIFY(drive.click(rent));
            QTRY_VERIFY(!popupShown(QStringLiteral("expenseCategoryPicker")));
            QVERIFY(drive.typeInto(QStringLiteral("amountField"), QStringLiteral("75"), {.enter = false, .clearFirst = true}));
            QVERIFY(drive.typeInto(QStringLiteral("dateField"), QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")),
                                   {.enter = false, .clearFirst = true}));
            QVERIFY(drive.click(QStringLiteral("submitExpense")));
        }
    }

    // Escape closes the top-most of the form, its category picker and the new-category dialog, one at a time
    // (the new-category dialog goes back to the picker); with all closed the next press on Create Sale opens
    // the sale page.
    void escapeClosesTheTopMostFirst_data()
    {
        QTest::addColumn<bool>("addNew");
        QTest::newRow("picker") << false;
        QTest::newRow("new category") << true;
    }
    void escapeClosesTheTopMostFirst()
    {
        QFETCH(bool, addNew);
        const QString form = QStringLiteral("expenseFormDialog");
        const QString picker = QStringLiteral("expenseCategoryPicker");
        const QString newCategory = QStringLiteral("newCategoryDialog");
        QTRY_VERIFY(!popupShown(form) && !popupShown(QStringLiteral("expenseSuccessPopup")));
        QVERIFY(drive.click(QStringLiteral("addExpenseButton")));
        QTRY_VERIFY(popupOpen(form));
        QVERIFY(drive.click(QStringLiteral("expenseNameTap")));
        QTRY_VERIFY(popupOpen(picker));
        if (addNew) {
            QVERIFY(drive.click(QStringLiteral("categoryPickerAddNew")));
            QTRY_VERIFY(popupOpen(newCategory));
            // The keyboard is in the name as the dialog opens, and Enter adds the category.
            QQuickItem *name = drive.waitFor(QStringLiteral("newCategoryName"), 5000);
            QVERIFY(name);
            QTRY_VERIFY(window->activeFocusItem() && name->isAncestorOf(window->activeFocusItem()));
            const qsizetype added = backend.requests(QStringLiteral("expenseCategory")).size();
            drive.type(QStringLiteral("Water"));
            drive.key(Qt::Key_Return);
            QTRY_COMPARE(qsizetype(backend.requests(QStringLiteral("expenseCategory")).size()), added + 1);
            QCOMPARE(backend.requests(QStringLiteral("expenseCategory")).back()["body"]["name"], Json("Water"));
            QTRY_VERIFY(!popupShown(newCategory));
            QTRY_VERIFY(popupOpen(picker));
            QVERIFY(drive.click(QStringLiteral("categoryPickerAddNew")));
            QTRY_VERIFY(popupOpen(newCategory));
            drive.key(Qt::Key_Escape);
            QTRY_VERIFY(!popupShown(newCategory));
            QTRY_VERIFY(popupOpen(picker));
            QVERIFY2(popupOpen(form), "Escape on the new-category dialog closed the form");
        }
        drive.key(Qt::Key_Escape);
        QTRY_VERIFY(!popupShown(picker));
        QVERIFY2(popupOpen(form), "Escape on the picker closed the form too");
        drive.key(Qt::Key_Escape);
        QTRY_VERIFY(!popupShown(form));
        QVERIFY(drive.click(QStringLiteral("createSaleButton")));
        QQuickItem *sale = nullptr;
        QTRY_VERIFY((sale = drive.find(QStringLiteral("salePage"))) != nullptr);
        QVERIFY(drive.click(drive.findIn(drive.find(QStringLiteral("saleBar")), QStringLiteral("toolbarBack"))));
        QTRY_VERIFY(!sale->isVisible());
        QVERIFY(drive.waitFor(QStringLiteral("expenseHomeScreen"), 10000));
    }

    void cleanup() { renderFailure(window, QStringLiteral("expensewindow")); }
    void cleanupTestCase() { engine.reset(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    ExpenseWindowTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_expensewindow.moc"
