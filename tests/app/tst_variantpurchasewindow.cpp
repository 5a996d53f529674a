// The owner's road from the quick variant editor to the purchases page through the assembled window:
// a product's variant editor opened from its card, a price changed and saved (or the editor left with
// its back arrow), the side menu collapsed before or after, then Purchase opened from the side menu. The
// purchases page must show and the window keep answering (a crash here once left a black window).

#include "Await.h"
#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "app/PageRoutes.h"
#include "core/Navigator.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "catalog/LocalProductRepository.h"
#include "sync/ProductSyncService.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace kiravo::test;
using Typing = WindowDriver::Typing;
namespace demo = kiravo::test::demo;

namespace {
// A stand-in product with two variants, and its first variant's MRP.
constexpr qint64 kProductId = 1;
const char *const kProductName = "Masala Chai";
constexpr double kFirstMrp = 130;
} // namespace

class VariantPurchaseWindowTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    WindowDriver ui{WindowDriver::Options{.wholeScene = false, .drawnOnly = true, .settleAfterClickMs = 150}};
    int rounds = 0;

    QObject *shellState() const
    {
        QQuickItem *shell = ui.find(QStringLiteral("webRootPage"));
        return shell ? qvariant_cast<QObject *>(shell->property("shellState")) : nullptr;
    }
    bool collapsed() const
    {
        QObject *s = shellState();
        return s && s->property("isCollapsed").toBool();
    }
    // The side menu collapsed or opened by its own controls: the arrow collapses, the avatar opens.
    bool setCollapsed(bool on)
    {
        if (collapsed() == on)
            return true;
        if (!pointAndClick(ui.waitFor(on ? QStringLiteral("collapseButton") : QStringLiteral("storeAvatar"))))
            return false;
        return QTest::qWaitFor([&] { return collapsed() == on; }, 5000);
    }
    // A person's mouse: it comes over the item (its hover shows, a collapsed menu's tooltip with it) and
    // presses there.
    bool pointAndClick(QQuickItem *item)
    {
        if (!item)
            return false;
        const QPoint at = item->mapToScene({item->width() / 2, item->height() / 2}).toPoint();
        QTest::mouseMove(window, at - QPoint(0, 6));
        QTest::mouseMove(window, at);
        QCoreApplication::processEvents();
        return ui.click(item);
    }
    // Purchase › Purchase from the side menu, by the mouse.
    bool openPurchase()
    {
        const QString sub = QStringLiteral("subRow_Purchase");
        if (!ui.find(sub) && !pointAndClick(ui.menuRow(QStringLiteral("menuRow_Purchase"))))
            return false;
        return pointAndClick(ui.waitFor(sub, 5000));
    }
    // The product's quick variant editor from its card in Inventory › Product: "edit" through the variant's
    // menu (the product's rows), "add" through the card's "Add Variant" entry (one empty row).
    // Empty when it opened, else the step that failed.
    QString openVariantEditor(const QString &opening)
    {
        if (!ui.openMenu(QStringLiteral("Inventory"), QStringLiteral("Product")) || !ui.waitFor(QStringLiteral("productListScreen")))
            return QStringLiteral("Inventory › Product");
        QQuickItem *search = ui.waitFor(QStringLiteral("productSearch"));
        if (!search)
            return QStringLiteral("the search field");
        search->setProperty("text", QString());
        if (!ui.typeInto(QStringLiteral("productSearch"), QString::fromLatin1(kProductName), false))
            return QStringLiteral("typing the search");
        const QString card = QStringLiteral("productCard_") + QString::number(kProductId);
        // The listing narrowed to the product (a card still sliding while the list settles takes no tap).
        const auto narrowed = [&] {
            QQuickItem *list = ui.find(QStringLiteral("productListView"));
            return list && list->property("count").toInt() == 1 && ui.find(card);
        };
        if (!QTest::qWaitFor(narrowed, 20000))
            return QStringLiteral("the product's card");
        if (opening == "add") {
            if (!ui.click(card) || !ui.click(QStringLiteral("productAction_0")))
                return QStringLiteral("the card's Add Variant");
        } else {
            if (!ui.click(QStringLiteral("variantsToggle")) || !ui.click(QStringLiteral("variantMenuButton")))
                return QStringLiteral("the variant's menu");
            // The menu's entry once the menu has opened (a MenuItem's text, not a label on the page).
            QQuickItem *edit = nullptr;
            QTest::qWaitFor([&] {
                edit = ui.waitForText(QStringLiteral("Edit"), false, 0);
                return edit && edit->inherits("QQuickMenuItem") && drawn(edit);
            }, 10000);
            if (!ui.click(edit))
                return QStringLiteral("the menu's Edit");
        }
        if (!ui.waitFor(QStringLiteral("variantEditor")) || !ui.waitFor(QStringLiteral("quickPrice_0")))
            return QStringLiteral("the editor's rows");
        return {};
    }
    // What a busy window does at any moment: the QML heap collected, deferred deletes carried out.
    void collect()
    {
        engine->collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Whether the stand-in's product holds a variant named `name`.
    bool serverHasVariant(const QString &name)
    {
        const Json products = backend.state()["products"]; // held: the loop reads into it
        for (const Json &p : products)
            if (p["id"] == kProductId)
                for (const Json &v : p["variants"])
                    if (v.value("name", std::string()) == name.toStdString())
                        return true;
        return false;
    }
    size_t variantEdits() { return backend.requests(QStringLiteral("/api/variant/101")).size(); }

private slots:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        startSignedIn(engine, window, ui, {.shows = {}});
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().currentRoute().contains(QStringLiteral("root"), Qt::CaseInsensitive), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(QStringLiteral("auth/updateUserPrivateData")).empty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(ui.find(QStringLiteral("menuRow_Purchase")), 30000);
        // The catalogue pull after sign-in has filled the store database (its end reloads the listing).
        QTRY_VERIFY_WITH_TIMEOUT(DatabaseService::isDatabaseInitialized(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(
            await(catalog::localProductRepository().getAllProducts(QString::fromLatin1(demo::kStoreId))).size() >= 300
                && !DatabaseService::productSyncService().isRunning(),
            90000);
    }

    void variantEditorThenPurchase_data()
    {
        QTest::addColumn<QString>("opening");     // "edit": the variant's menu; "add": the card's "Add Variant"
        QTest::addColumn<QString>("leave");       // "save": the editor's submit; "back": its back arrow
        QTest::addColumn<bool>("collapseBefore"); // the menu collapsed before the editor opens
        QTest::addColumn<bool>("collapseAfter");  // toggled after the editor has gone
        QTest::addColumn<bool>("atOnce");         // ... without waiting for the editor's page to leave
        QTest::newRow("edited, saved, collapsed after") << "edit" << "save" << false << true << false;
        QTest::newRow("edited, saved, collapsed at once") << "edit" << "save" << false << true << true;
        QTest::newRow("edited, saved, collapsed before") << "edit" << "save" << true << false << false;
        QTest::newRow("edited, saved, collapsed before, opened after") << "edit" << "save" << true << true << true;
        QTest::newRow("edited, left, collapsed after") << "edit" << "back" << false << true << true;
        QTest::newRow("edited, left, collapsed before") << "edit" << "back" << true << false << false;
        QTest::newRow("added, saved, collapsed after") << "add" << "save" << false << true << false;
        QTest::newRow("added, saved, collapsed at once") << "add" << "save" << false << true << true;
        QTest::newRow("added, saved, collapsed before") << "add" << "save" << true << false << true;
    }
    void variantEditorThenPurchase()
    {
        QFETCH(QString, opening);
        QFETCH(QString, leave);
        QFETCH(bool, collapseBefore);
        QFETCH(bool, collapseAfter);
        QFETCH(bool, atOnce);
        Navigator::instance().popUntil(PageRoutes::kRootWeb);
        QTRY_VERIFY(ui.find(QStringLiteral("webRootPage")));
        QVERIFY(setCollapsed(false));
        // The dashboard first: each road opens Purchase anew.
        QVERIFY(ui.openMenu(QStringLiteral("Dashboard")));
        QVERIFY(setCollapsed(collapseBefore));

        const QString failed = openVariantEditor(opening);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const size_t editsBefore = variantEdits();
        const int round = ++rounds;
        const QString added = QStringLiteral("Trial pack %1").arg(round);
        if (leave == "save") {
            const Typing replace{.enter = false, .clearFirst = true};
            if (opening == "add") {
                QVERIFY(!serverHasVariant(added));
                QVERIFY(ui.typeInto(QStringLiteral("quickName_0"), added, replace));
                QVERIFY(ui.typeInto(QStringLiteral("quickMrp_0"), QStringLiteral("60"), replace));
            }
            const double mrp = opening == "add" ? 60 : kFirstMrp;
            QVERIFY(ui.typeInto(QStringLiteral("quickPrice_0"), QString::number(mrp - 1 - round % 5), replace));
            QVERIFY(ui.click(QStringLiteral("quickSubmit")));
            if (opening == "edit")
                QTRY_VERIFY_WITH_TIMEOUT(variantEdits() > editsBefore, 20000);
        } else {
            QQuickItem *editor = ui.waitFor(QStringLiteral("variantEditor"));
            QVERIFY(ui.click(ui.findIn(editor, QStringLiteral("toolbarBack"))));
        }
        if (!atOnce) {
            QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("variantEditor")), 20000);
            collect();
        }
        QTRY_VERIFY_WITH_TIMEOUT(ui.find(QStringLiteral("webRootPage")), 20000);
        if (collapseAfter)
            QVERIFY(setCollapsed(!collapseBefore));
        collect();

        QVERIFY(openPurchase());
        QVERIFY(ui.waitFor(QStringLiteral("purchaseHomeScreen")));
        QVERIFY(ui.waitFor(QStringLiteral("createPurchaseButton")));
        collect();
        // The editor has gone (a save that went through closes it), nothing sent by leaving it.
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("variantEditor")), 20000);
        QCOMPARE(Navigator::instance().currentRoute(), PageRoutes::kRootWeb);
        if (leave == "back")
            QCOMPARE(variantEdits(), editsBefore);
        if (opening == "add")
            QTRY_VERIFY_WITH_TIMEOUT(serverHasVariant(added), 20000);
        // The window still answers: the menu collapses and opens again, the page stays.
        QVERIFY(setCollapsed(!collapsed()));
        QVERIFY(setCollapsed(!collapsed()));
        collect();
        QVERIFY(ui.waitFor(QStringLiteral("purchaseHomeScreen")));
    }

    void cleanupTestCase() { engine.reset(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    VariantPurchaseWindowTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_variantpurchasewindow.moc"
