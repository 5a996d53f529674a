// The counter's screens in the whole application's window, against the stand-in backend: the owner signs in
// by typing and works through the window only. A product whose name is markup shows that markup as
// text on its card and in the cart; Invoice Settings saves a changed field with SUBMIT; and, after
// Hindi is chosen on the desktop Language page, the table board, the dashboard, the settings pages, the
// weight and unit dialogs, the printer screen, invoice settings and the bulk tools (bulk update, spreadsheet
// upload, label designer, Custom Barcode) show no English word of the English table (names from the store aside);
// a table sale's chip, the product list's last-sync age after a sync and a product's tax line read in Hindi.

#include "Await.h"
#include "EnglishWords.h"
#include "Render.h"
#include "Screens.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "catalog/LocalProductRepository.h"
#include "i18n/LocalString.h"
#include "net/BaseService.h"
#include "core/Registry.h"
#include "sync/SyncStatusController.h"

#include <QApplication>
#include <QColor>
#include <functional>
#include <QDir>
#include <QFontMetricsF>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QScopeGuard>
#include <QImage>
#include <QUrl>
#include <QTemporaryDir>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task)); }

const QString kMarkupName = QStringLiteral("<b>X</b><img src=http://127.0.0.1:1/x>");

bool shownOnScreen(QQuickItem *item)
{
    for (QQuickItem *i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() <= 0)
            return false;
    return item && item->width() > 0 && item->height() > 0;
}

QQuickItem *visibleItem(QQuickItem *from, const QString &name)
{
    if (!from || !from->isVisible())
        return nullptr;
    if (from->objectName() == name)
        return from;
    const QList<QQuickItem *> kids = from->childItems();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (QQuickItem *hit = visibleItem(*it, name))
            return hit;
    return nullptr;
}

QQuickItem *visibleText(QQuickItem *from, const QString &wanted)
{
    if (!from || !from->isVisible())
        return nullptr;
    if (from->property("text").toString() == wanted && from->width() > 0)
        return from;
    const QList<QQuickItem *> kids = from->childItems();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (QQuickItem *hit = visibleText(*it, wanted))
            return hit;
    return nullptr;
}

// Every shown text item (Text, Label) under `from` whose text is `wanted`, and every drawn face listing it
// among its texts, in any letter case (cards write names in title case).
void shownTexts(QQuickItem *from, const QString &wanted, QList<QQuickItem *> &out)
{
    if (!from || !from->isVisible())
        return;
    if ((from->inherits("QQuickText") && from->property("text").toString().compare(wanted, Qt::CaseInsensitive) == 0)
        || from->property("texts").toStringList().contains(wanted, Qt::CaseInsensitive))
        out << from;
    for (QQuickItem *c : from->childItems())
        shownTexts(c, wanted, out);
}

QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }
} // namespace

class CounterWindowTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;

    QQuickItem *root() const { return window->contentItem(); }
    QQuickItem *shown(const QString &name)
    {
        if (QQuickItem *item = visibleItem(root(), name))
            return item;
        for (QObject *o : window->findChildren<QObject *>(name))
            if (o->inherits("QQuickPopup") && o->property("opened").toBool())
                return qobject_cast<QQuickItem *>(o->property("contentItem").value<QObject *>());
        return nullptr;
    }
    QQuickItem *waitFor(const QString &name, int ms = 20000)
    {
        QQuickItem *item = nullptr;
        // A shown item scrolled out of its list (a menu group above an open one) is scrolled to.
        QTest::qWaitFor([&] {
            if ((item = shown(name)) == nullptr)
                return false;
            if (!shownOnScreen(item))
                bringIntoView(item);
            return shownOnScreen(item);
        }, ms);
        return item;
    }
    QQuickItem *waitForText(const QString &wanted, int ms = 20000)
    {
        QQuickItem *item = nullptr;
        QTest::qWaitFor([&] { return (item = visibleText(root(), wanted)) != nullptr; }, ms);
        return item;
    }
    // Scrolls the flickables holding `item` so that it is in view, as a user scrolls to it.
    static void bringIntoView(QQuickItem *item)
    {
        for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
            if (!p->inherits("QQuickFlickable"))
                continue;
            QQuickItem *content = p->property("contentItem").value<QQuickItem *>();
            if (!content)
                continue;
            const QPointF at = item->mapToItem(content, QPointF(0, 0));
            const double view = p->height();
            const double y = p->property("contentY").toDouble();
            if (at.y() < y || at.y() + item->height() > y + view) {
                const double maxY = std::max(0.0, p->property("contentHeight").toDouble() - view);
                p->setProperty("contentY", std::clamp(at.y() + item->height() / 2 - view / 2, 0.0, maxY));
                QTest::qWait(100);
            }
        }
    }
    bool click(QQuickItem *item)
    {
        if (!item)
            return false;
        bringIntoView(item);
        for (int i = 0; i < 30; ++i) { // a page still sliding in moves the item: wait until it rests
            const QPointF at = item->mapToScene({0, 0});
            QTest::qWait(50);
            if (item->mapToScene({0, 0}) == at)
                break;
        }
        QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
        QTest::qWait(150);
        return true;
    }
    bool clickName(const QString &name) { return click(waitFor(name)); }
    void type(const QString &keys, int gapMs = 60)
    {
        for (QChar c : keys) {
            QTest::qWait(gapMs);
            QTest::keyClick(window, c.toLatin1());
        }
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = {})
    {
        QTest::qWait(30);
        QTest::keyClick(window, k, m);
    }
    bool typeInto(const QString &field, const QString &value, bool enter = true)
    {
        QQuickItem *item = waitFor(field);
        if (!item)
            return false;
        click(item);
        type(value);
        if (enter)
            key(Qt::Key_Return);
        return true;
    }
    // A side-menu page: the group's row (when its entries are folded) and the entry's row, by the
    // menu's own titles.
    // Back to the shell with its side menu: pages pushed over it closed, the sale page closed by its back
    // mark.
    void home()
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QTest::qWait(200);
        // The page stack takes no taps while a page slides out.
        if (QQuickItem *stack = visibleItem(root(), QStringLiteral("pageStack")))
            QTest::qWaitFor([&] { return !stack->property("busy").toBool(); }, 5000);
        if (QQuickItem *sale = shown(QStringLiteral("salePage")))
            if (QQuickItem *back = visibleItem(sale, QStringLiteral("toolbarBack")))
                click(back);
        QTest::qWaitFor([&] { return !shown(QStringLiteral("salePage")); }, 5000);
    }
    // The side menu's row `name`; the menu's list makes only rows near its view, so it is scrolled
    // a page at a time from the top, as a user scrolls to a group.
    QQuickItem *menuRow(const QString &name)
    {
        QQuickItem *list = visibleItem(root(), QStringLiteral("menuList"));
        if (QQuickItem *row = visibleItem(root(), name); row || !list)
            return row;
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        for (int page = 0; page < 20; ++page) {
            QTest::qWait(100);
            if (QQuickItem *row = visibleItem(root(), name))
                return row;
            if (list->property("atYEnd").toBool())
                break;
            list->setProperty("contentY", list->property("contentY").toDouble() + list->height() / 2);
        }
        return nullptr;
    }
    bool openMenu(const QString &group, const QString &entry = {})
    {
        home();
        menuRow(QStringLiteral("menuRow_") + group);
        if (entry.isEmpty())
            return clickName(QStringLiteral("menuRow_") + group);
        if (!visibleItem(root(), QStringLiteral("subRow_") + entry) && !clickName(QStringLiteral("menuRow_") + group))
            return false;
        return clickName(QStringLiteral("subRow_") + entry);
    }
    // The cart's lines as the checkout panel lists them.
    QQuickItem *panel() { return shown(QStringLiteral("cartSummaryPanel")); }
    int lineCount()
    {
        QQuickItem *list = panel() ? visibleItem(panel(), QStringLiteral("cartLineList")) : nullptr;
        return list ? list->property("count").toInt() : 0;
    }
    // The checkout panel is made over the frames after the billing screen's first: until its folded bar or
    // its lines show, the screen has no lines to read or unfold.
    bool panelMade()
    {
        return QTest::qWaitFor([&] {
            QQuickItem *p = panel();
            return p && (visibleItem(p, QStringLiteral("collapsedItemsBar")) || visibleItem(p, QStringLiteral("cartLineList")));
        }, 20000);
    }
    bool openBillingScreen()
    {
        home();
        if (!clickName(QStringLiteral("createSaleButton")))
            return false;
        return waitFor(QStringLiteral("cartScreen"), 30000) != nullptr && panelMade();
    }
    bool clearCart()
    {
        if (!panelMade())
            return false;
        if (QQuickItem *bar = shown(QStringLiteral("collapsedItemsBar")))
            click(bar);
        if (lineCount() == 0)
            return true;
        if (!clickName(QStringLiteral("clearCartButton")) || !waitFor(QStringLiteral("clearCartDialog")))
            return false;
        key(Qt::Key_Return);
        return QTest::qWaitFor([&] { return lineCount() == 0; }, 10000);
    }
    // Types into the billing screen's search until exactly one product shows, then adds it with Enter.
    bool searchAndAdd(const QString &typed)
    {
        QQuickItem *search = waitFor(QStringLiteral("cartSearchField"));
        QQuickItem *grid = shown(QStringLiteral("productGrid"));
        if (!search || !grid)
            return false;
        bool found = false;
        for (int attempt = 0; attempt < 3 && !found; ++attempt) {
            click(search);
            key(Qt::Key_A, Qt::ControlModifier);
            key(Qt::Key_Backspace);
            type(typed, 130);
            found = QTest::qWaitFor([&] {
                return grid->property("count").toInt() == 1 && search->property("text").toString() == typed;
            }, 10000);
        }
        if (!found)
            return false;
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        return true;
    }

    // Lower-case words of what the store itself holds (products, categories, tables, units, staff, the
    // store): names a Hindi screen shows as they are.
    QSet<QString> storeWords()
    {
        static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
        QSet<QString> out;
        const Json s = backend.state();
        std::function<void(const Json &, int)> walk = [&](const Json &v, int depth) {
            if (depth > 6)
                return;
            if (v.is_object()) {
                for (auto it = v.begin(); it != v.end(); ++it) {
                    const std::string &k = it.key();
                    const bool nameLike = k == "name" || k == "tableName" || k == "unit_name" || k == "unitName"
                                          || k == "categoryName" || k == "storeName" || k == "firstName"
                                          || k == "lastName" || k == "title" || k == "address" || k == "city"
                                          || k.ends_with("Label") || k.ends_with("Prefix") || k == "footerText"
                                          || k == "referenceId" || k == "bookedbyName" || k == "staffName";
                    if (nameLike && it.value().is_string())
                        for (auto m = word.globalMatch(text(it.value())); m.hasNext();)
                            out.insert(m.next().captured().toLower());
                    else
                        walk(it.value(), depth + 1);
                }
            } else if (v.is_array()) {
                for (const Json &e : v)
                    walk(e, depth + 1);
            }
        };
        walk(s, 0);
        return out;
    }
    // The English words shown on the window (the page and any open popup), rendered for a look.
    QStringList englishShown(const QString &png, const QSet<QString> &more = {})
    {
        QTest::qWait(400);
        // The store's names, and "Qty", which the Hindi table keeps as it is; `more` adds names read later.
        static const QSet<QString> store = storeWords() + QSet<QString>{QStringLiteral("qty")};
        const QSet<QString> names = store + more;
        QStringList found = englishWordsShown(root(), QStringLiteral("hi_IN"), names);
        // Open popups draw in the window's overlay: their own items are looked at too.
        for (QObject *o : window->findChildren<QObject *>())
            if (o->inherits("QQuickPopup") && o->property("opened").toBool())
                if (auto *content = qobject_cast<QQuickItem *>(o->property("contentItem").value<QObject *>()))
                    found += englishWordsShown(content->parentItem() ? content->parentItem() : content,
                                               QStringLiteral("hi_IN"), names);
        // The sample receipt beside invoice settings and the label preview show the paper, which prints in English unless
        // the store turns on printing in its own language, and a map picker shows the geocoder's own
        // address: their texts are left out.
        static const QSet<QString> kLeftOut{QStringLiteral("thermalReceipt"), QStringLiteral("addressPickerAddress"),
                                            QStringLiteral("deliveryPickerAddress"), QStringLiteral("mapSuggestions"), QStringLiteral("labelBox")};
        QStringList receipt;
        std::function<void(QQuickItem *)> receipts = [&](QQuickItem *i) {
            if (kLeftOut.contains(i->objectName()))
                kiravo::test::visibleTexts(i, receipt);
            else
                for (QQuickItem *c : i->childItems())
                    receipts(c);
        };
        receipts(root());
        // The poster builder's styles, prompts and day's ideas, and the expense insights' category and expense
        // names, are the server's texts, in the language it writes.
        std::function<void(QQuickItem *)> serverTexts = [&](QQuickItem *i) {
            for (const char *prefix : {"quickStyle_", "promptSuggestion_", "dailySuggestion_", "promoPrompt", "insightName"})
                if (i->objectName().startsWith(QLatin1String(prefix)))
                    return kiravo::test::visibleTexts(i, receipt);
            for (QQuickItem *c : i->childItems())
                serverTexts(c);
        };
        serverTexts(window->contentItem());
        found.removeIf([&](const QString &f) { return receipt.contains(f.left(f.lastIndexOf(QStringLiteral(": ")))); });
        found.removeDuplicates();
        renderToPng(window, png);
        return found;
    }

private slots:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        // A service store: the side menu shows the appointments.
        QVERIFY(backend.control("POST", "/__control/store", Json{{"isServiceProvider", true}}).status == 200);
        engine = kiravo::startApplication();
        QVERIFY(engine);
        window = kiravo::mainWindow(*engine);
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        window->showNormal();
        window->resize(QSize(1366, 768));
        QTRY_COMPARE(window->size(), QSize(1366, 768));
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(demo::kOwnerMobile)));
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        QVERIFY(waitFor(QStringLiteral("createSaleButton"), 90000));
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(QStringLiteral("auth/updateUserPrivateData")).empty(), 30000);
        // A product named with markup, as another device of the store (or anyone with the store's
        // catalogue) could save it.
        Json p = Json::object();
        p["storeId"] = demo::kStoreId;
        p["name"] = json::ss(kMarkupName);
        p["price"] = 25;
        p["mrp"] = 30;
        p["wantToManageStock"] = false;
        QVERIFY(run(BaseService().postData(p, "product", true)).statusCode == 200);
        // The next start (the splash with the saved sign-in) pulls the catalogue with it.
        QTest::qWait(200);
        Navigator::instance().offAllNamed(QStringLiteral("/splashScreen"));
        QVERIFY(waitFor(QStringLiteral("createSaleButton"), 90000));
        QTRY_VERIFY_WITH_TIMEOUT(DatabaseService::isDatabaseInitialized(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(run(catalog::localProductRepository().getAllProducts(
                                         QString::fromLatin1(demo::kStoreId))).size() >= 7,
                                 60000);
    }

    // The markup of a name is text: on the product's card and on its cart line the whole name shows,
    // as plain text (rich text would show a bold "X" and ask for the image).
    void markupInANameShowsAsText()
    {
        QVERIFY(openBillingScreen());
        QVERIFY(clearCart());
        QQuickItem *search = waitFor(QStringLiteral("cartSearchField"));
        QQuickItem *grid = waitFor(QStringLiteral("productGrid"));
        QVERIFY(search && grid);
        bool one = false;
        for (int attempt = 0; attempt < 3 && !one; ++attempt) {
            click(search);
            key(Qt::Key_A, Qt::ControlModifier);
            key(Qt::Key_Backspace);
            type(QStringLiteral("img src"), 130);
            one = QTest::qWaitFor([&] { return grid->property("count").toInt() == 1; }, 10000);
        }
        QVERIFY(one);
        QList<QQuickItem *> onCard;
        QTRY_VERIFY((onCard.clear(), shownTexts(grid, kMarkupName, onCard), !onCard.isEmpty()));
        // The cart's lines listed (a new session keeps them folded), then the card taken by the keys, or
        // pressed when a loaded machine let the keys go by.
        if (QQuickItem *bar = shown(QStringLiteral("collapsedItemsBar"))) {
            click(bar);
            QTRY_VERIFY(!shown(QStringLiteral("collapsedItemsBar")));
            click(search);
        }
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        if (!QTest::qWaitFor([&] { return lineCount() == 1; }, 10000))
            QVERIFY(clickName(QStringLiteral("productCard_0")));
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 1, 20000);
        QList<QQuickItem *> inCart;
        QTRY_VERIFY((inCart.clear(), shownTexts(panel(), kMarkupName, inCart), !inCart.isEmpty()));
        for (QQuickItem *t : onCard + inCart) {
            if (!t->inherits("QQuickText"))
                continue; // a drawn face paints the whole name it lists as plain text
            QCOMPARE(t->property("textFormat").toInt(), 0); // Text.PlainText
            // The whole name is laid out: far wider than the one bold letter rich text would show.
            const QFontMetricsF metrics(t->property("font").value<QFont>());
            QVERIFY2(t->property("implicitWidth").toDouble() > metrics.horizontalAdvance(QStringLiteral("XX")) * 8,
                     qPrintable(QString::number(t->property("implicitWidth").toDouble())));
        }
        QVERIFY(clearCart());
    }

    size_t updates()
    {
        size_t n = 0;
        for (const Json &r : backend.requests())
            n += text(r["path"]).startsWith(QStringLiteral("/api/storeSetting/update/")) ? 1 : 0;
        return n;
    }

    // Settings → Invoice Settings: a changed bill-number prefix, SUBMIT, the toast, and the stand-in's
    // record holds the new prefix; a second SUBMIT works as the first.
    void invoiceSettingsSubmit()
    {
        for (const QString &prefix : {QStringLiteral("KV"), QStringLiteral("KW")}) {
            QVERIFY(openMenu(QStringLiteral("Settings"), QStringLiteral("Invoice Settings")));
            QVERIFY(waitFor(QStringLiteral("editInvoiceSettings"), 30000));
            QQuickItem *field = nullptr;
            if (!QTest::qWaitFor([&] { return (field = shown(QStringLiteral("billNoPrefixField"))) != nullptr; }, 3000))
                QVERIFY(clickName(QStringLiteral("sectionBill"))); // the section opens on a tap
            QTRY_VERIFY_WITH_TIMEOUT((field = shown(QStringLiteral("billNoPrefixField"))) != nullptr, 20000);
            QVERIFY(click(field));
            key(Qt::Key_A, Qt::ControlModifier);
            key(Qt::Key_Backspace);
            type(prefix);
            QTRY_COMPARE(field->property("text").toString(), prefix);
            const size_t before = updates();
            QVERIFY(clickName(QStringLiteral("submitInvoiceSettings")));
            QVERIFY2(waitForText(QStringLiteral("Invoice setting saved successfully")), "no toast of the save");
            QCOMPARE(updates(), before + 1);
            QCOMPARE(field->property("text").toString(), prefix);
            QCOMPARE(text(backend.state()["storeSettings"][demo::kStoreId]["billNoPrefix"]), prefix);
            QVERIFY(!visibleText(root(), QStringLiteral("Something Went Wrong")));
        }
    }

    // Hindi: the default order type's chips are the language's words (DINE_IN was shown as the code), and
    // SUBMIT says so in Hindi.
    void invoiceSettingsInHindi()
    {
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        const auto backToEnglish = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        QVERIFY(openMenu(QStringLiteral("Settings"), QStringLiteral("Invoice Settings")));
        QVERIFY(waitFor(QStringLiteral("editInvoiceSettings"), 30000));
        QQuickItem *section = waitFor(QStringLiteral("sectionAdditional"));
        QVERIFY(section);
        QQuickItem *chips = nullptr;
        if (!QTest::qWaitFor([&] { return (chips = shown(QStringLiteral("orderTypeChips"))) != nullptr; }, 2000)) {
            bringIntoView(section);
            QTest::mouseClick(window, Qt::LeftButton, {}, section->mapToScene({section->width() / 2, 20}).toPoint());
        }
        QVERIFY((chips = waitFor(QStringLiteral("orderTypeChips"))) != nullptr);
        QStringList labels;
        std::function<void(QQuickItem *)> collect = [&](QQuickItem *i) {
            if (i->inherits("QQuickText"))
                labels << i->property("text").toString();
            for (QQuickItem *c : i->childItems())
                collect(c);
        };
        QTRY_VERIFY((labels.clear(), collect(chips), labels.contains(QStringLiteral("डाइन इन"))));
        QVERIFY2(labels.contains(QStringLiteral("पिकअप")), qPrintable(labels.join(" | ")));
        for (const QString &l : labels)
            QVERIFY2(!l.contains(QLatin1Char('_')), qPrintable(l));
        // The receipt preview's price summary: its heading and its toggle.
        QQuickItem *summary = waitFor(QStringLiteral("gstPriceSummary"));
        QVERIFY(summary);
        QQuickItem *toggle = kiravo::test::findItem(summary, QStringLiteral("detailsToggle"));
        QVERIFY(toggle);
        QCOMPARE(toggle->property("text").toString(), QStringLiteral("विवरण दिखाएँ"));
        labels.clear();
        collect(summary);
        QVERIFY2(labels.contains(QStringLiteral("मूल्य सारांश")), qPrintable(labels.join(" | ")));
        // The receipt preview's GST line words its label in the language in force.
        QQuickItem *gst = waitFor(QStringLiteral("gstLine"));
        QVERIFY(gst);
        QVERIFY2(gst->property("text").toString().startsWith(QStringLiteral("जीएसटीआईएन - ")),
                 qPrintable(gst->property("text").toString()));
        QVERIFY(clickName(QStringLiteral("submitInvoiceSettings")));
        QVERIFY2(waitForText(QStringLiteral("इनवॉइस सेटिंग सहेजी गई")), "no Hindi toast of the save");
        home();
    }

    // The product list's pull age, read in English, is worded in Hindi as soon as Hindi is chosen.
    void pullAgeFollowsTheLanguage()
    {
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        const auto backToEnglish = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        QVERIFY((openMenu(QStringLiteral("Services"), QStringLiteral("Services"))
                 || openMenu(QStringLiteral("Inventory"), QStringLiteral("Product")))
                && waitFor(QStringLiteral("productListScreen"), 30000));
        auto *status = Registry::instance().tryFind<SyncStatusController>();
        QVERIFY(status);
        auto age = [&] { return status->syncStatus().value(QStringLiteral("lastSyncFormatted")).toString(); };
        auto drawnAge = [&] {
            QQuickItem *item = waitFor(QStringLiteral("syncAge"));
            return item ? item->property("text").toString() : QString();
        };
        // The sync button's tooltip: "Last sync: " and the same age.
        auto tooltip = [&] {
            QQuickItem *button = shown(QStringLiteral("productSyncButton"));
            QObject *state = button ? button->property("state_").value<QObject *>() : nullptr;
            return state ? state->property("tooltip").toString() : QString();
        };
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        QTRY_VERIFY_WITH_TIMEOUT(age().contains(latin), 20000);
        QTRY_COMPARE(drawnAge(), age());
        QTRY_VERIFY(tooltip().startsWith(QStringLiteral("Last sync: ")));
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        QVERIFY2(!age().contains(latin), qPrintable(age()));
        QVERIFY2(tooltip().startsWith(QStringLiteral("पिछला सिंक: ")) && !tooltip().contains(latin),
                 qPrintable(tooltip()));
        QTRY_VERIFY2(!drawnAge().contains(latin), qPrintable(drawnAge()));
        home();
    }

    // The popup named `name` while it is open: its own item (the dialog with its title and buttons).
    QQuickItem *openPopup(const QString &name)
    {
        for (QObject *o : window->findChildren<QObject *>(name))
            if (o->inherits("QQuickPopup") && o->property("opened").toBool())
                if (auto *content = qobject_cast<QQuickItem *>(o->property("contentItem").value<QObject *>()))
                    return content->parentItem() ? content->parentItem() : content;
        return nullptr;
    }
    // In the open question `dialog`, No stands left of Yes.
    bool noLeftOfYes(QQuickItem *dialog, const QString &png, QStringList &faults)
    {
        QQuickItem *yes = dialog ? visibleText(dialog, QStringLiteral("हाँ")) : nullptr;
        QQuickItem *no = dialog ? visibleText(dialog, QStringLiteral("नहीं")) : nullptr;
        if (!yes || !no) {
            faults << png + QStringLiteral(": no Hindi Yes and No");
            return false;
        }
        const double yesX = yes->mapToScene({0, 0}).x(), noX = no->mapToScene({0, 0}).x();
        if (noX >= yesX)
            faults << png + QStringLiteral(": Yes at %1 left of No at %2").arg(yesX).arg(noX);
        return noX < yesX;
    }

    // In Hindi, the counter's own dialogs: a line's instruction and add-on marks, the guests dialog, the
    // other-charges dialog and its section, the one bill-discount dialog (from the छूट tab as from
    // Ctrl+D, its %/₹ picked by keys), a product's variants, the split dialog (Enter on its UPI part
    // submits) and the questions (No left of Yes) show no English word.
    void hindiCounterDialogs()
    {
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        const auto backToEnglish = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        QVERIFY(waitFor(QStringLiteral("createSaleButton"), 90000));
        QStringList english;
        auto check = [&](const QString &png) {
            for (const QString &f : englishShown(png)) {
                english << png + QStringLiteral(": ") + f;
                qWarning().noquote() << "english on" << png << "->" << f;
            }
        };
        QVERIFY(openBillingScreen());
        QVERIFY(clearCart());

        // A product with variants: its dialog.
        QVERIFY(searchAndAdd(QStringLiteral("Masala Chai")));
        if (!waitFor(QStringLiteral("variantList"), 5000))
            QVERIFY(clickName(QStringLiteral("productCard_0")));
        QVERIFY(waitFor(QStringLiteral("variantList"), 10000));
        check(QStringLiteral("hindi-variants"));
        QVERIFY(clickName(QStringLiteral("variantDialogClose")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("variantList")), 5000);
        QVERIFY(clearCart());

        // A plain line: its instruction and add-on marks.
        QVERIFY(searchAndAdd(QStringLiteral("Peanuts")));
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(), 1, 10000);
        if (QQuickItem *bar = shown(QStringLiteral("collapsedItemsBar")))
            click(bar);
        QVERIFY(waitForText(QStringLiteral("कोई विशेष निर्देश नहीं")));
        check(QStringLiteral("hindi-checkout-line"));

        // The guests dialog.
        QVERIFY(clickName(QStringLiteral("guestsChip")));
        QVERIFY(waitFor(QStringLiteral("guestsField")));
        check(QStringLiteral("hindi-guests"));
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("guestsField")), 5000);

        // The other-charges dialog, and the charge it adds under its section's heading.
        QVERIFY(clickName(QStringLiteral("quick_charges")));
        QVERIFY(waitFor(QStringLiteral("otherChargesSelectionDialog")));
        QVERIFY(waitFor(QStringLiteral("chargeCard_Packing Charge")));
        check(QStringLiteral("hindi-other-charges-dialog"));
        QVERIFY(clickName(QStringLiteral("chargeCard_Packing Charge")));
        QVERIFY(clickName(QStringLiteral("addSelectedCharges")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("otherChargesSelectionDialog")), 5000);
        QVERIFY(waitFor(QStringLiteral("chargeAmount_Packing Charge")));
        check(QStringLiteral("hindi-other-charges"));

        // The छूट tab opens the bill discount that Ctrl+D opens; "%" in its field and Space on ₹ pick the type.
        QVERIFY(clickName(QStringLiteral("quick_discount")));
        QQuickItem *field = waitFor(QStringLiteral("billDiscountField"));
        QVERIFY(field && shown(QStringLiteral("cartDiscountView")));
        QTRY_VERIFY(field->hasActiveFocus());
        check(QStringLiteral("hindi-bill-discount"));
        const QColor chosen(QStringLiteral("#E3F2FD"));
        auto typeChosen = [&](const char *type) {
            QQuickItem *chip = shown(QStringLiteral("billDiscountType_") + QLatin1String(type));
            return chip && chip->property("color").value<QColor>() == chosen;
        };
        key(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("10"));
        QTest::keyClick(window, '%');
        QTRY_VERIFY(typeChosen("percentage") && !typeChosen("amount"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("10")); // the "%" picked, not typed
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        QTRY_VERIFY(shown(QStringLiteral("billDiscountType_amount"))->hasActiveFocus());
        key(Qt::Key_Space);
        QTRY_VERIFY(typeChosen("amount") && !typeChosen("percentage"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("cartDiscountView")), 5000);
        key(Qt::Key_D, Qt::ControlModifier);
        QVERIFY(waitFor(QStringLiteral("billDiscountField")) && shown(QStringLiteral("cartDiscountView")));
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("cartDiscountView")), 5000);

        // The action buttons in the session's language, each name whole (four in a row cut "PRINT BI…"),
        // in English as in Hindi.
        for (const char *locale : {"en_US", "hi_IN"}) {
            LocalString::instance().setLocale(QString::fromLatin1(locale));
            int i = 0;
            for (const char *name : {"print_bill", "print_both", "print_kot", "create"}) {
                QQuickItem *button = shown(QStringLiteral("orderButton_%1").arg(i++));
                QVERIFY(button);
                QTRY_COMPARE(button->property("text").toString(), LocalString::instance().text(name).toUpper());
                QVERIFY2(button->implicitWidth() <= button->width() + 0.5,
                         qPrintable(QStringLiteral("%1 %2: %3 > %4").arg(QLatin1String(locale), QLatin1String(name))
                                        .arg(button->implicitWidth()).arg(button->width())));
            }
        }

        // The clear-cart question: No left of Yes.
        QVERIFY(clickName(QStringLiteral("clearCartButton")));
        QTRY_VERIFY(openPopup(QStringLiteral("clearCartDialog")));
        noLeftOfYes(openPopup(QStringLiteral("clearCartDialog")), QStringLiteral("hindi-clear-cart"), english);
        check(QStringLiteral("hindi-clear-cart"));
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!openPopup(QStringLiteral("clearCartDialog")), 5000);
        QCOMPARE(lineCount(), 1);

        // Split: the dialog in Hindi; Tab to the UPI part and Enter submits; the discount question, No
        // left of Yes, then the sale.
        const size_t before = backend.requests(QStringLiteral("order/createOrder/new")).size();
        QVERIFY(clickName(QStringLiteral("payment_CASH + UPI")));
        QVERIFY(clickName(QStringLiteral("orderButton_0")));
        QVERIFY(waitFor(QStringLiteral("splitDialog")));
        QTRY_VERIFY(shown(QStringLiteral("splitCashField")));
        check(QStringLiteral("hindi-split"));
        // Cash above the amount is refused, saying so in Hindi.
        key(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("99999"));
        key(Qt::Key_Tab);
        key(Qt::Key_Return);
        QTRY_VERIFY(shown(QStringLiteral("splitError")));
        QCOMPARE(waitFor(QStringLiteral("splitError"))->property("text").toString(),
                 LocalString::instance().text(QStringLiteral("split_cash_above")));
        QVERIFY(shown(QStringLiteral("splitDialog")));
        check(QStringLiteral("hindi-split-refused"));
        QVERIFY(clickName(QStringLiteral("splitCashField")));
        key(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("5"));
        key(Qt::Key_Tab);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("splitDialog")), 5000);
        // The bill discount asks first.
        QVERIFY(waitFor(QStringLiteral("questionYes"), 10000));
        noLeftOfYes(openPopup(QStringLiteral("checkoutQuestion")), QStringLiteral("hindi-question"), english);
        check(QStringLiteral("hindi-question"));
        QVERIFY(clickName(QStringLiteral("questionYes")));
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests(QStringLiteral("order/createOrder/new")).size(), before + 1, 30000);
        const Json sent = backend.requests(QStringLiteral("order/createOrder/new")).back()["body"];
        QCOMPARE(text(sent["paymentMethod"]), QStringLiteral("CASH + UPI"));
        QCOMPARE(sent["paymentSplit"][0]["amount"].get<double>(), 5.0);
        // The invoice over the billing screen, closed by Esc.
        QVERIFY(waitFor(QStringLiteral("saleInvoice"), 30000));
        QVERIFY(waitFor(QStringLiteral("invoiceSettings")));
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("saleInvoice")), 10000);
        home();

        english.removeDuplicates();
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
    }

    // Texts the window composes from the Hindi table, read where they are drawn: a table sale's chip on its
    // billing screen, the product list's last-sync age right after a sync, and the tax line of a product with
    // variants.
    void hindiComposedTexts()
    {
        QVERIFY(waitFor(QStringLiteral("createSaleButton"), 90000));
        QVERIFY(openMenu(QStringLiteral("Settings"), QStringLiteral("Language")));
        QVERIFY(clickName(QStringLiteral("languageTile_hi_IN")));
        QTRY_COMPARE_WITH_TIMEOUT(LocalString::instance().locale(), QStringLiteral("hi_IN"), 10000);
        const auto backToEnglish = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        QVERIFY(waitFor(QStringLiteral("createSaleButton"), 90000));
        auto drawnText = [&](QQuickItem *within, const QString &name) {
            QQuickItem *item = within ? visibleItem(within, name) : nullptr;
            return item ? item->property("text").toString() : QString();
        };

        // The catalogue: the tax line of "Masala Chai" (5 % included, sold in packs).
        auto openProducts = [&] {
            return (openMenu(QStringLiteral("Services"), QStringLiteral("Services"))
                    || openMenu(QStringLiteral("Inventory"), QStringLiteral("Product")))
                   && waitFor(QStringLiteral("productListScreen"), 30000);
        };
        QVERIFY(openProducts());
        QVERIFY(clickName(QStringLiteral("productSearch")));
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
        type(QStringLiteral("Masala"));
        QQuickItem *chai = waitFor(QStringLiteral("productCard_1"), 30000);
        QVERIFY(chai);
        QTRY_COMPARE_WITH_TIMEOUT(drawnText(chai, QStringLiteral("productVariantTax")),
                                  QStringLiteral("टैक्स: (5.0% सहित)"), 10000);

        // The inventory sync, then the list's sync badge.
        QVERIFY(clickName(QStringLiteral("productSyncButton")));
        QQuickItem *title = waitFor(QStringLiteral("progressTitle"));
        QVERIFY(title);
        QTRY_COMPARE_WITH_TIMEOUT(title->property("text").toString(), QStringLiteral("सिंक पूरा हुआ!"), 60000);
        // Read as soon as the run ends: the age reads "just now" for its first minute only.
        QTRY_COMPARE_WITH_TIMEOUT(drawnText(shown(QStringLiteral("productListScreen")), QStringLiteral("syncAge")),
                                  QStringLiteral("अभी-अभी"), 10000);
        QVERIFY(clickName(QStringLiteral("doneButton")));
        QTRY_VERIFY(!shown(QStringLiteral("progressTitle")));

        // Table 2 tapped on the table board: its billing screen's chip.
        QVERIFY(openMenu(QStringLiteral("Store Table")));
        QQuickItem *toggle = waitFor(QStringLiteral("tableOrderingSwitch"));
        QVERIFY(toggle);
        const bool ordering = toggle->property("checked").toBool();
        if (!ordering)
            QVERIFY(click(toggle));
        QTRY_VERIFY_WITH_TIMEOUT(toggle->property("checked").toBool(), 10000);
        // Table ordering is left as it was found: later pages open Create Sale on the billing screen.
        const auto restore = qScopeGuard([&] {
            if (ordering || !openMenu(QStringLiteral("Store Table")))
                return;
            if (QQuickItem *t = waitFor(QStringLiteral("tableOrderingSwitch")); t && t->property("checked").toBool()) {
                click(t);
                QTest::qWaitFor([&] { return !t->property("checked").toBool(); }, 10000);
            }
            home();
        });
        home();
        QVERIFY(clickName(QStringLiteral("createSaleButton")));
        QVERIFY(waitFor(QStringLiteral("cartTableScreen")));
        QQuickItem *host = nullptr;
        for (int i = 0; i < 3 && !host; ++i) {
            QVERIFY(clickName(QStringLiteral("tableTile_2")));
            host = waitFor(QStringLiteral("tableBillingHost"), 4000);
        }
        QVERIFY(host);
        QTRY_COMPARE_WITH_TIMEOUT(drawnText(host, QStringLiteral("tableChipLabel")), QStringLiteral("टेबल: 2"), 20000);
        home();
    }

    // Hindi, chosen on the desktop's Language page; then each screen shows no English word.
    void hindiScreens()
    {
        QVERIFY(openMenu(QStringLiteral("Settings"), QStringLiteral("Language")));
        QVERIFY(clickName(QStringLiteral("languageTile_hi_IN")));
        QTRY_COMPARE_WITH_TIMEOUT(LocalString::instance().locale(), QStringLiteral("hi_IN"), 10000);
        QTest::qWait(1500); // the window rebuilds its pages in the new language
        QVERIFY(waitFor(QStringLiteral("createSaleButton"), 90000));
        QStringList english;
        QSet<QString> readNames; // the names on the bills the stand-in has read
        auto check = [&](const QString &png) {
            for (const QString &f : englishShown(png, readNames)) {
                english << png + QStringLiteral(": ") + f;
                qWarning().noquote() << "english on" << png << "->" << f;
            }
        };
        // The dashboard.
        QVERIFY(openMenu(QStringLiteral("Dashboard")));
        QTest::qWait(1500);
        check(QStringLiteral("hindi-dashboard"));

        // The expenses page on its Insights tab.
        QVERIFY(openMenu(QStringLiteral("Expense")));
        QVERIFY(waitFor(QStringLiteral("expenseInsights"), 30000));
        QTest::qWait(1500);
        check(QStringLiteral("hindi-expense-insights"));

        // The settings pages: invoice settings with every section open, the printer screen, the cart settings.
        QVERIFY(openMenu(QStringLiteral("Settings"), QStringLiteral("Invoice Settings")));
        QVERIFY(waitFor(QStringLiteral("editInvoiceSettings"), 30000));
        check(QStringLiteral("hindi-invoice-settings"));
        for (const char *section : {"sectionCustomization", "sectionPrinter", "sectionBill"})
            if (QQuickItem *s = shown(QString::fromLatin1(section))) {
                auto tapHeader = [&] {
                    bringIntoView(s);
                    QTest::mouseClick(window, Qt::LeftButton, {}, s->mapToScene({s->width() / 2, 20}).toPoint());
                    QTest::qWait(300);
                };
                tapHeader();
                check(QStringLiteral("hindi-invoice-") + QString::fromLatin1(section));
                tapHeader();
            }
        QVERIFY(openMenu(QStringLiteral("Settings"), QStringLiteral("Printer Settings")));
        QTest::qWait(1000);
        check(QStringLiteral("hindi-printer-screen"));
        QVERIFY(openMenu(QStringLiteral("Settings"), QStringLiteral("Additional Settings")));
        QTest::qWait(1000);
        check(QStringLiteral("hindi-cart-settings"));

        // The weight dialog of a product sold by weight.
        QVERIFY(openBillingScreen());
        QVERIFY(clearCart());
        if (searchAndAdd(QStringLiteral("Basmati"))) {
            if (!waitFor(QStringLiteral("weightDialog"), 3000) && lineCount() == 1)
                clickName(QStringLiteral("editLine_0"));
            if (waitFor(QStringLiteral("weightDialog"), 5000))
                check(QStringLiteral("hindi-weight-dialog"));
            else
                english << QStringLiteral("the weight dialog did not open");
            key(Qt::Key_Escape);
            QTest::qWait(300);
        }
        QVERIFY(clearCart());

        // The table board: table ordering on (the store's tables screen), then Create Sale.
        QVERIFY(openMenu(QStringLiteral("Store Table")));
        QQuickItem *toggle = waitFor(QStringLiteral("tableOrderingSwitch"));
        QVERIFY(toggle);
        check(QStringLiteral("hindi-store-tables"));
        if (!toggle->property("checked").toBool())
            QVERIFY(click(toggle));
        QTRY_VERIFY_WITH_TIMEOUT(toggle->property("checked").toBool(), 10000);
        home();
        QVERIFY(clickName(QStringLiteral("createSaleButton")));
        QVERIFY(waitFor(QStringLiteral("cartTableScreen")));
        QTest::qWait(1500);
        check(QStringLiteral("hindi-table-board"));
        home();

        // Settings → Custom Barcode with its print dialog.
        QVERIFY(openMenu(QStringLiteral("Settings"), QStringLiteral("Custom Barcode")));
        QVERIFY(waitFor(QStringLiteral("customBarcodePage")));
        QTest::qWait(800);
        check(QStringLiteral("hindi-custom-barcode"));
        QVERIFY(clickName(QStringLiteral("customFloatingPrint")));
        if (waitFor(QStringLiteral("labelPrintButton"), 5000))
            check(QStringLiteral("hindi-custom-print"));
        else
            english << QStringLiteral("the free-item print dialog did not open");
        clickName(QStringLiteral("dialogClose"));
        QTest::qWaitFor([&] { return !shown(QStringLiteral("labelPrintButton")); }, 5000);

        // The bulk tools: the bulk update page with its two guides, the spreadsheet upload, and a product's
        // label designer with its print dialog.
        auto openProducts = [&] {
            // This session's store is a service store: its catalogue entry reads "Services".
            return (openMenu(QStringLiteral("Services"), QStringLiteral("Services"))
                    || openMenu(QStringLiteral("Inventory"), QStringLiteral("Product")))
                   && waitFor(QStringLiteral("productListScreen"), 30000);
        };
        auto closeGuide = [&](const QString &png) {
            if (!waitFor(QStringLiteral("bulkGuideGotIt"), 10000)) {
                english << png + QStringLiteral(": the guide did not open");
                return;
            }
            check(png);
            clickName(QStringLiteral("bulkGuideGotIt"));
            QTest::qWaitFor([&] { return !shown(QStringLiteral("bulkGuideGotIt")); }, 5000);
        };
        QVERIFY(openProducts());
        QVERIFY(clickName(QStringLiteral("bulkUpdateButton")));
        closeGuide(QStringLiteral("hindi-bulk-guide"));
        QVERIFY(waitFor(QStringLiteral("bulkUpdatePage")));
        QTest::qWait(1500);
        check(QStringLiteral("hindi-bulk-update"));
        QVERIFY(clickName(QStringLiteral("bulkTaxLearnMore")));
        closeGuide(QStringLiteral("hindi-bulk-tax-guide"));
        // A refused apply: its message shows on the page and in a toast.
        QVERIFY(clickName(QStringLiteral("bulkApplyTax")));
        check(QStringLiteral("hindi-bulk-refused"));

        QVERIFY(openProducts());
        QVERIFY(clickName(QStringLiteral("bulkUploadButton")));
        QVERIFY(clickName(QStringLiteral("upload_excel")));
        QVERIFY(waitFor(QStringLiteral("inventoryBulkUpload")));
        check(QStringLiteral("hindi-bulk-upload"));

        QVERIFY(openProducts());
        qint64 labelled = 0;
        QString labelledName;
        const Json products = backend.state()["products"];
        for (const Json &p : products)
            if (labelled == 0 && p["deletedAt"].is_null() && p["barcode"].is_string() && !p["haveVariant"].get<bool>()) {
                labelled = p["id"].get<qint64>();
                labelledName = text(p["name"]);
            }
        QVERIFY(labelled);
        QVERIFY(clickName(QStringLiteral("productSearch")));
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
        type(labelledName);
        QVERIFY(clickName(QStringLiteral("productCard_%1").arg(labelled)));
        QVERIFY(clickName(QStringLiteral("productAction_10")));
        QVERIFY(waitFor(QStringLiteral("barcodeDesigner")));
        QTest::qWait(800);
        check(QStringLiteral("hindi-label-designer"));
        QVERIFY(clickName(QStringLiteral("labelFloatingPrint")));
        if (waitFor(QStringLiteral("labelPrintButton"), 5000))
            check(QStringLiteral("hindi-label-print"));
        else
            english << QStringLiteral("the label print dialog did not open");
        clickName(QStringLiteral("dialogClose"));
        QTest::qWaitFor([&] { return !shown(QStringLiteral("labelPrintButton")); }, 5000);

        // The appointments page, its picker with the booking summary, a home visit's address fields and
        // the address map it opens.
        QVERIFY(openMenu(QStringLiteral("Appointments")));
        QVERIFY(waitFor(QStringLiteral("myAppointmentsScreen"), 30000));
        QTest::qWait(1500);
        check(QStringLiteral("hindi-appointments"));
        QVERIFY(clickName(QStringLiteral("createAppointmentButton")));
        QVERIFY(waitFor(QStringLiteral("appointmentSummary"), 10000));
        QTest::qWait(1000);
        check(QStringLiteral("hindi-appointment-picker"));
        QVERIFY(clickName(QStringLiteral("bookingType_HOME_VISIT")));
        QVERIFY(waitFor(QStringLiteral("apptMapButton"), 5000));
        check(QStringLiteral("hindi-appointment-home-visit"));
        QVERIFY(clickName(QStringLiteral("apptMapButton")));
        QVERIFY(waitFor(QStringLiteral("mapSearchField"), 5000));
        QTest::qWait(1500); // the address of the centre pin is looked up
        check(QStringLiteral("hindi-appointment-address-map"));
        QVERIFY(clickName(QStringLiteral("addressPickerClose")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("mapSearchField")), 5000);
        QVERIFY(clickName(QStringLiteral("appointmentPickerClose")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("appointmentSummary")), 5000);
        // The poster builder: the create form with its advanced part open, the colour dialog, the product
        // sheet and the suggestions tab.
        QVERIFY(openMenu(QStringLiteral("Business Promotions")));
        QVERIFY(waitFor(QStringLiteral("promoHomeScreen"), 30000));
        QTest::qWait(1500);
        check(QStringLiteral("hindi-promotions"));
        QVERIFY(clickName(QStringLiteral("promoAdvancedToggle")));
        QTest::qWait(1500);
        check(QStringLiteral("hindi-promotions-advanced"));
        for (const auto &[opener, inside] : {std::pair{"themeColor_Custom", "promoColorCode"},
                                             std::pair{"promoProductsChip", "promoNamesSearch"}}) {
            if (QQuickItem *o = waitFor(QString::fromLatin1(opener)))
                bringIntoView(o);
            QVERIFY(clickName(QString::fromLatin1(opener)));
            QVERIFY(waitFor(QString::fromLatin1(inside)));
            check(QStringLiteral("hindi-promotions-") + QString::fromLatin1(opener));
            key(Qt::Key_Escape);
            QTest::qWait(400);
        }
        QVERIFY(clickName(QStringLiteral("promoTab_Suggestions")));
        QTest::qWait(1500);
        check(QStringLiteral("hindi-promotions-suggestions"));
        // Purchase bill reading: the list, the upload dialog with a picked photo, the viewer and the
        // review editor of the bill the stand-in reads, and its product mapping dialog.
        QVERIFY(openMenu(QStringLiteral("Purchase"), QStringLiteral("AI")));
        QVERIFY(waitFor(QStringLiteral("purchaseAIScreen")));
        QTest::qWait(1000);
        check(QStringLiteral("hindi-bills-empty"));
        QVERIFY(clickName(QStringLiteral("uploadPurchaseButton")));
        QQuickItem *images = waitFor(QStringLiteral("selectImages"));
        QVERIFY(images);
        QObject *upload = images;
        while (upload && upload->metaObject()->indexOfMethod("filesChosen(QVariant)") < 0)
            upload = upload->parent() ? upload->parent() : qobject_cast<QQuickItem *>(upload)->parentItem();
        QVERIFY(upload);
        QTemporaryDir files;
        QImage img(60, 80, QImage::Format_RGB32);
        img.fill(Qt::white);
        const QString photo = files.filePath(QStringLiteral("3001.png"));
        QVERIFY(img.save(photo));
        QMetaObject::invokeMethod(upload, "filesChosen", Q_ARG(QVariant, QVariant(QVariantList{QUrl::fromLocalFile(photo).toString()})));
        QVERIFY(clickName(QStringLiteral("cropConfirm"))); // a picture is taken as its square crop
        QVERIFY(waitFor(QStringLiteral("billThumb_0")));
        check(QStringLiteral("hindi-bills-upload"));
        QVERIFY(clickName(QStringLiteral("uploadBillsButton")));
        // The read bill's card shows its total.
        std::function<QQuickItem *(QQuickItem *)> total = [&](QQuickItem *i) -> QQuickItem * {
            if (!i->isVisible())
                return nullptr;
            if (i->objectName().startsWith(QLatin1String("billTotal_")))
                return i;
            for (QQuickItem *c : i->childItems())
                if (QQuickItem *found = total(c))
                    return found;
            return nullptr;
        };
        QQuickItem *billTotal = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((billTotal = total(root())) != nullptr, 30000);
        const QString billId = billTotal->objectName().mid(10);
        readNames = storeWords();
        QTest::qWait(2600); // the upload's toasts sit over the list
        check(QStringLiteral("hindi-bills-list"));
        QVERIFY(clickName(QStringLiteral("parsedBillCard_") + billId));
        QVERIFY(waitFor(QStringLiteral("viewerItem_3")));
        check(QStringLiteral("hindi-bill-viewer"));
        QVERIFY(clickName(QStringLiteral("editAndApprove")));
        QVERIFY(waitFor(QStringLiteral("saveAndApprove")));
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("mappingChip_0")), 15000);
        QTest::qWait(1000);
        check(QStringLiteral("hindi-bill-editor"));
        QVERIFY(clickName(QStringLiteral("mapLine_2")));
        QVERIFY(waitFor(QStringLiteral("mappingSearch")));
        QTest::qWait(1500);
        check(QStringLiteral("hindi-bill-mapping"));
        key(Qt::Key_Escape);
        QTest::qWait(300);
        if (QQuickItem *cancel = shown(QStringLiteral("editorCancel")))
            click(cancel);
        if (QQuickItem *close = shown(QStringLiteral("viewerClose")))
            click(close);
        home();

        english.removeDuplicates();
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
    }

    void cleanup() { renderFailure(window, QStringLiteral("counterwindow")); }
    void cleanupTestCase() { engine.reset(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    CounterWindowTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_counterwindow.moc"
