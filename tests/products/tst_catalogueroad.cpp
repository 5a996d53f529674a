// The catalogue screens through the whole application's window, against the stand-in backend: the owner
// signs in by typing, opens Inventory / Product from the side menu, and works the listing as a shop owner
// would (category chips, select-all, the bulk stock and bulk delete dialogs, the card's menu, the product
// editor and the quick variant editor). What counts is what the stand-in and the store database hold after.

#include "products/ProductSelection.h"
#include "addons/AddOnSelection.h"
#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "catalog/LocalRepositories.h"
#include "catalog/CatalogCategories.h"
#include "catalog/CatalogUnits.h"
#include "catalog/CatalogListing.h"
#include "i18n/LocalString.h"
#include "db/DatabaseService.h"
#include "net/BaseService.h"
#include <QtQuickTest/quicktest.h>
#include "db/AppDatabase.h"
#include "db/daos/DaoSupport.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/VariantDao.h"
#include "sync/ProductSyncRunner.h"
#include "sync/ProductSyncService.h"
#include "catalog/LocalProductRepository.h"
#include "inventory/InventoryController.h"
#include "producteditor/ProductFormState.h"
#include "addons/AddOnsController.h"
#include "core/Toast.h"
#include <QScopeGuard>
#include <QSignalSpy>

#include <QApplication>
#include <QColor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task)); }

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

// A visible item whose "text" property is `text` (menu entries, buttons).
QQuickItem *visibleText(QQuickItem *from, const QString &text)
{
    if (!from || !from->isVisible())
        return nullptr;
    if (from->property("text").toString() == text && from->width() > 0)
        return from;
    for (QQuickItem *c : from->childItems())
        if (QQuickItem *hit = visibleText(c, text))
            return hit;
    return nullptr;
}

QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }

// The stand-in's products (a copy: a loop over a member of the temporary state would outlive it).
Json serverProducts(TestBackend &backend)
{
    return backend.state()["products"];
}

// The stand-in's record of product `id` without what a save always moves.
Json serverProduct(TestBackend &backend, qint64 id)
{
    for (Json p : serverProducts(backend))
        if (p["id"] == id) {
            p.erase("updatedAt");
            for (Json &v : p["variants"])
                v.erase("updatedAt");
            return p;
        }
    return Json();
}

bool sameJson(const Json &actual, const Json &expected)
{
    if (json::dumpText(actual) == json::dumpText(expected))
        return true;
    if (!actual.is_object() || !expected.is_object()) {
        if (actual.is_array() && expected.is_array() && actual.size() == expected.size()) {
            bool same = true;
            for (size_t i = 0; i < actual.size(); ++i)
                same = sameJson(actual[i], expected[i]) && same;
            return same;
        }
        qWarning().noquote() << "differs (before, after):" << json::dumpText(expected) << json::dumpText(actual);
        return false;
    }
    Json diff = Json::object();
    for (auto it = expected.begin(); it != expected.end(); ++it)
        if (!actual.contains(it.key()) || actual[it.key()] != it.value())
            diff[it.key()] = Json::array({it.value(), actual.value(it.key(), Json())});
    for (auto it = actual.begin(); it != actual.end(); ++it)
        if (!expected.contains(it.key()))
            diff[it.key()] = Json::array({Json(), it.value()});
    qWarning().noquote() << "differs (before, after):" << json::dumpText(diff);
    return false;
}
} // namespace

class CatalogueRoadTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    InventoryController *inventory = nullptr;

    QQuickItem *waitFor(const QString &name, int ms = 20000)
    {
        QQuickItem *item = nullptr;
        QTest::qWaitFor([&] { return (item = visibleItem(window->contentItem(), name)) != nullptr; }, ms);
        return item;
    }
    // Scrolls the flickables holding `item` so that it is in view (as a user scrolls to a button).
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
    bool clickItem(QQuickItem *item)
    {
        if (!item)
            return false;
        bringIntoView(item);
        // A page still sliding in (its transition) moves the item under the pointer: wait until it rests.
        for (int i = 0; i < 30; ++i) {
            const QPointF at = item->mapToScene({0, 0});
            QTest::qWait(60);
            if (item->mapToScene({0, 0}) == at)
                break;
        }
        QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
        QTest::qWait(150);
        return true;
    }
    bool click(const QString &name) { return clickItem(waitFor(name)); }
    bool clickText(const QString &text)
    {
        QQuickItem *item = nullptr;
        QTest::qWaitFor([&] { return (item = visibleText(window->contentItem(), text)) != nullptr; }, 10000);
        return clickItem(item);
    }
    bool typeInto(const QString &field, const QString &value, bool enter = true)
    {
        QQuickItem *item = waitFor(field);
        if (!item)
            return false;
        QTest::qWait(200);
        clickItem(item);
        for (QChar c : value)
            QTest::keyClick(window, c.toLatin1());
        if (enter)
            QTest::keyClick(window, Qt::Key_Return);
        return true;
    }

    // Inventory / Product from the side menu, the search emptied and the "All" chip chosen.
    bool openProducts()
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
        QTest::qWait(200);
        if (!visibleItem(window->contentItem(), QStringLiteral("subRow_Product")) && !click(QStringLiteral("menuRow_Inventory")))
            return false;
        if (!click(QStringLiteral("subRow_Product")) || !waitFor(QStringLiteral("productListScreen")))
            return false;
        if (QQuickItem *search = waitFor(QStringLiteral("productSearch")))
            search->setProperty("text", QString());
        return click(QStringLiteral("categoryChip_0"));
    }
    bool showOnly(const QString &name)
    {
        if (QQuickItem *search = waitFor(QStringLiteral("productSearch")))
            search->setProperty("text", QString());
        if (!typeInto(QStringLiteral("productSearch"), name, false))
            return false;
        return QTest::qWaitFor([&] { return inventory->products().size() == 1; }, 20000);
    }
    // The stock figure the card of product `id` shows (empty while no such card is shown).
    QString cardStock(qint64 id)
    {
        QQuickItem *card = visibleItem(window->contentItem(), QStringLiteral("productCard_") + QString::number(id));
        QQuickItem *figure = card ? visibleItem(card, QStringLiteral("productStock")) : nullptr;
        return figure ? figure->property("text").toString() : QString();
    }
    // The stand-in's stock of product `id` as its card writes it: the sum of the variants keeping their own.
    QString heldVariantStock(qint64 id)
    {
        double sum = 0;
        const Json variants = serverProduct(backend, id)["variants"];
        for (const Json &v : variants)
            if (v["wantToManageStock"] == true && v["currentStockCount"].is_number())
                sum += v["currentStockCount"].get<double>();
        return QString::number(sum, 'f', 2);
    }
    // The list's refresh button, and the reload it starts ended.
    bool refreshList()
    {
        QSignalSpy reloaded(CatalogListing::find(), &CatalogListing::productListChanged);
        return click(QStringLiteral("refreshProducts")) && (reloaded.count() > 0 || reloaded.wait(20000));
    }
    // The card's menu entry `code` (1 edit) of the only product shown.
    bool cardAction(qint64 id, int code)
    {
        if (!click(QStringLiteral("productCard_") + QString::number(id)))
            return false;
        return click(QStringLiteral("productAction_") + QString::number(code));
    }

    QList<qint64> categoryIds(qint64 category)
    {
        QList<qint64> ids;
        for (const Json &p : serverProducts(backend))
            if (p["productCategoryId"] == category && p["deletedAt"].is_null())
                ids.append(p["id"].get<qint64>());
        return ids;
    }
    // Pages the catalogue pull asked for (the pull asks 100 products a page, the lists 60).
    size_t pullPages()
    {
        size_t n = 0;
        for (const Json &r : backend.requests(QStringLiteral("product")))
            n += r["query"].value("pageSize", std::string()) == "100" && r["query"].value("isForce", std::string()) == "true";
        return n;
    }
    int liveCount()
    {
        int n = 0;
        for (const Json &p : serverProducts(backend))
            n += p["deletedAt"].is_null() ? 1 : 0;
        return n;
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
        window->resize(1366, 768);
        QTest::qWait(200);
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(demo::kOwnerMobile)));
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().currentRoute().contains(QStringLiteral("root"), Qt::CaseInsensitive), 30000);
        inventory = Registry::instance().tryFind<InventoryController>();
        QVERIFY(inventory);
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(QStringLiteral("auth/updateUserPrivateData")).empty(), 30000);
        QTest::qWait(200);
        // The next start (the splash with the saved sign-in) pulls the catalogue into the store database.
        Navigator::instance().offAllNamed(QStringLiteral("/splashScreen"));
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().currentRoute().contains(QStringLiteral("root"), Qt::CaseInsensitive), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(DatabaseService::isDatabaseInitialized(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(
            run(catalog::localProductRepository().getAllProducts(QString::fromLatin1(demo::kStoreId))).size() >= 300,
            90000);
    }

    // Select-all in a filtered category reaches that category only, after a confirmation with the count;
    // the bulk stock dialog's two modes set and move the stock of those products only.
    void filteredSelectAll_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<qint64>("category");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("value");
        QTest::newRow("stock moved by 5") << "stock" << qint64(3) << "Update By" << "5";
        QTest::newRow("stock set to 7") << "stock" << qint64(3) << "Change Value" << "7";
        QTest::newRow("delete") << "delete" << qint64(3) << "" << "";
    }
    void filteredSelectAll()
    {
        QFETCH(QString, action);
        QFETCH(qint64, category);
        QFETCH(QString, mode);
        QFETCH(QString, value);
        QVERIFY(openProducts());
        const QList<qint64> ids = categoryIds(category);
        QVERIFY2(ids.size() > 2, qPrintable(QStringLiteral("%1 of %2 products").arg(ids.size()).arg(backend.state()["products"].size())));
        QTRY_VERIFY_WITH_TIMEOUT(!inventory->products().isEmpty(), 20000);
        QTest::qWait(1500); // the opening listing's pages have all arrived
        QVERIFY(click(QStringLiteral("categoryChip_") + QString::number(category)));
        QTRY_COMPARE_WITH_TIMEOUT(inventory->products().size(), ids.size(), 20000);
        QVERIFY(click(QStringLiteral("selectAllToggle")));
        QTRY_COMPARE(inventory->selection().ids().size(), ids.size());
        const QString count = QStringLiteral("Selected: %1 Items").arg(ids.size());
        QSet<qint64> liveBefore;
        QHash<qint64, double> stockBefore;
        for (const Json &p : serverProducts(backend)) {
            stockBefore.insert(p["id"].get<qint64>(), p["currentStockCount"].get<double>());
            if (p["deletedAt"].is_null())
                liveBefore.insert(p["id"].get<qint64>());
        }
        const QString path = action == "delete" ? QStringLiteral("product/bulkDeleteProduct")
                                                : QStringLiteral("product/bulkUpdateOrResetStock");
        const size_t sentBefore = backend.requests(path).size();
        const size_t pullsBefore = pullPages();

        if (action == "delete") {
            QVERIFY(click(QStringLiteral("bulkDeleteSelected")));
            QQuickItem *message = waitFor(QStringLiteral("confirmationMessage"));
            QVERIFY(message);
            QVERIFY2(message->property("text").toString().contains(count), qPrintable(message->property("text").toString()));
            QVERIFY(click(QStringLiteral("confirmYes")));
        } else {
            QVERIFY(click(QStringLiteral("bulkUpdateStock")));
            QQuickItem *shown = waitFor(QStringLiteral("bulkStockCount"));
            QVERIFY(shown);
            QCOMPARE(shown->property("text").toString(), count);
            QVERIFY(clickText(mode));
            QVERIFY(typeInto(QStringLiteral("bulkStockValue"), value, false));
            QVERIFY(click(QStringLiteral("bulkStockUpdate")));
        }
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(path).size() == sentBefore + 1, 20000);
        const Json body = backend.requests(path).back()["body"];
        QVERIFY(body.value(action == "delete" ? "isDeleteAll" : "isSelectAll", Json(false)) == Json(false));
        QCOMPARE(body["productIds"].size(), size_t(ids.size()));
        // "Update By" moves the stock ("change"), "Change Value" sets it ("reset").
        if (action != "delete")
            QCOMPARE(text(body["type"]), mode == "Update By" ? QStringLiteral("change") : QStringLiteral("reset"));
        QTRY_VERIFY_WITH_TIMEOUT(!inventory->selection().hasSelection(), 20000);
        // The list's forced reload pulls the whole catalogue into the store database behind it.
        QTRY_VERIFY_WITH_TIMEOUT(pullPages() > pullsBefore, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!DatabaseService::productSyncService().isRunning(), 60000);

        const Json after = serverProducts(backend);
        for (const Json &p : after) {
            const qint64 id = p["id"].get<qint64>();
            const bool chosen = ids.contains(id);
            if (action == "delete") {
                QCOMPARE(p["deletedAt"].is_null(), liveBefore.contains(id) && !chosen);
                continue;
            }
            const double expected = !chosen ? stockBefore.value(id)
                                    : mode == "Update By" ? stockBefore.value(id) + value.toDouble()
                                                          : value.toDouble();
            QCOMPARE(p["currentStockCount"].get<double>(), expected);
        }
        if (action == "delete") {
            QCOMPARE(liveCount(), int(liveBefore.size()) - int(ids.size()));
            QVERIFY(categoryIds(category).isEmpty());
            const QList<Product> local = run(catalog::localProductRepository().getAllProducts(QString::fromLatin1(demo::kStoreId)));
            int ofCategory = 0;
            for (const Product &p : local)
                ofCategory += p.productCategoryId == category ? 1 : 0;
            QCOMPARE(ofCategory, 0);
            QVERIFY(local.size() >= liveCount() - 5);
        }
    }

    // A bulk stock change made on a searched list: the list's forced reload reads the server (the change is
    // the server's alone), so the card shows the stand-in's new figure.
    void searchedBulkStockShowsTheServersFigure()
    {
        const qint64 id = 7;
        const Json before = serverProduct(backend, id);
        QVERIFY2(before["variants"].empty() && before["wantToManageStock"] == true, qPrintable(json::dumpText(before)));
        const double stock = before["currentStockCount"].get<double>();
        QVERIFY(openProducts());
        QVERIFY(showOnly(text(before["name"])));
        QTRY_COMPARE_WITH_TIMEOUT(cardStock(id), QString::number(stock, 'f', 2), 20000);
        QVERIFY(click(QStringLiteral("selectAllToggle")));
        QTRY_COMPARE(inventory->selection().ids().size(), 1);
        QVERIFY(click(QStringLiteral("bulkUpdateStock")));
        QVERIFY(waitFor(QStringLiteral("bulkStockCount")));
        QVERIFY(clickText(QStringLiteral("Update By")));
        QVERIFY(typeInto(QStringLiteral("bulkStockValue"), QStringLiteral("5"), false));
        QVERIFY(click(QStringLiteral("bulkStockUpdate")));
        QTRY_COMPARE_WITH_TIMEOUT(serverProduct(backend, id)["currentStockCount"].get<double>(), stock + 5, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!inventory->selection().hasSelection(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(cardStock(id), QString::number(stock + 5, 'f', 2), 20000);
    }

    // The quick variant editor submitted unchanged changes no stock and keeps what it does not show; a
    // removed row's variant is deleted.
    void quickVariantEditor_data()
    {
        QTest::addColumn<bool>("removeSecond");
        QTest::newRow("unchanged") << false;
        QTest::newRow("removed stored row") << true;
    }
    void quickVariantEditor()
    {
        QFETCH(bool, removeSecond);
        const qint64 id = removeSecond ? 10 : 1; // Masala Chai; a generated product with variants
        const Json before = serverProduct(backend, id);
        QVERIFY(before.is_object() && before["variants"].size() >= 2);
        QVERIFY(openProducts());
        QVERIFY(showOnly(QString::fromStdString(before["name"].get<std::string>())));
        QVERIFY(click(QStringLiteral("variantsToggle")));
        QVERIFY(click(QStringLiteral("variantMenuButton")));
        QVERIFY(clickText(QStringLiteral("Edit")));
        QVERIFY(waitFor(QStringLiteral("variantEditor")));
        QQuickItem *firstName = waitFor(QStringLiteral("quickName_0"));
        QVERIFY(firstName);
        // The editor's own texts: its title, heading, row header and field labels, and the tax line only for
        // prices that include a tax.
        for (const QString &shown : {QStringLiteral("Edit Variant"), QStringLiteral("ADD NEW VARIANT"), QStringLiteral("Variant 1"),
                                     QStringLiteral("+ ADD VARIANT")})
            QVERIFY2(QTest::qWaitFor([&] { return visibleText(window->contentItem(), shown) != nullptr; }, 10000), qPrintable(shown));
        const QStringList labels = {QStringLiteral("quickName_0|Name"), QStringLiteral("quickMrp_0|MRP"),
                                    QStringLiteral("quickPurchase_0|Purchase Price"), QStringLiteral("quickPrice_0|Discounted Price")};
        for (const QString &pair : labels)
            QCOMPARE(waitFor(pair.section('|', 0, 0))->property("name").toString(), pair.section('|', 1));
        const double rate = before.contains("taxRate") && before["taxRate"].is_number() ? before["taxRate"].get<double>() : 0;
        const bool taxIncluded = before.value("isIncludeTax", Json(false)) == Json(true) && rate > 0;
        QCOMPARE(visibleItem(window->contentItem(), QStringLiteral("taxInfo")) != nullptr, taxIncluded);
        if (taxIncluded)
            QCOMPARE(visibleItem(window->contentItem(), QStringLiteral("taxInfo"))->property("text").toString(),
                     QStringLiteral("Variant prices include %1% tax").arg(std::lround(rate)));
        // The rows are this product's own variants (in the store database's order).
        auto storedNamed = [&](const QString &name) {
            for (size_t i = 0; i < before["variants"].size(); ++i)
                if (text(before["variants"][i]["name"]) == name)
                    return int(i);
            return -1;
        };
        QTRY_VERIFY(storedNamed(firstName->property("text").toString()) >= 0);
        QQuickItem *secondName = waitFor(QStringLiteral("quickName_1"));
        QVERIFY(secondName);
        const int second = storedNamed(secondName->property("text").toString());
        QVERIFY(second >= 0);
        const Json removed = before["variants"][size_t(second)];
        QTest::qWait(1200); // the first field, focused on opening, has brought itself into view
        if (removeSecond)
            QVERIFY(click(QStringLiteral("quickRemove_1")));
        if (removeSecond)
            QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("quickName_1")));
        const size_t sentBefore = backend.requests(QStringLiteral("/api/variant/") + QString::number(removed["id"].get<qint64>())).size();
        QVERIFY(click(QStringLiteral("quickSubmit")));
        QTRY_VERIFY_WITH_TIMEOUT(!visibleItem(window->contentItem(), QStringLiteral("variantEditor")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            backend.requests(QStringLiteral("/api/variant/") + QString::number(removed["id"].get<qint64>())).size() > sentBefore,
            20000);
        QTest::qWait(300);
        Json expected = before;
        if (removeSecond)
            expected["variants"].erase(size_t(second));
        Json after = serverProduct(backend, id);
        QVERIFY(sameJson(after["variants"], expected["variants"]));
        for (const Json &v : expected["variants"]) {
            const auto local = VariantDao(DatabaseService::database()).getVariantByServerId(v["id"].get<qint64>());
            QVERIFY(local);
            QCOMPARE(local->currentStockCount.value_or(-1), v["currentStockCount"].get<double>());
        }
        if (removeSecond)
            QVERIFY(!VariantDao(DatabaseService::database()).getVariantByServerId(removed["id"].get<qint64>()));
    }

    // A product opened from its card shows its own values, and saving it unchanged leaves the stand-in's
    // record as it was (tax and its id, HSN, barcode, unit, price-category prices, add-ons, tax-inclusive
    // prices). It runs after the quick variant editor: the editor opened next is this product's.
    void editorSavesUnchanged_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("28 % GST with barcode and HSN") << qint64(5) << "Cola 750 ml";
        QTest::newRow("price includes tax") << qint64(6) << "Herbal Shampoo 180 ml";
        QTest::newRow("price-category prices") << qint64(11) << "";
        QTest::newRow("variants, price includes tax") << qint64(1) << "Masala Chai";
    }
    void editorSavesUnchanged()
    {
        QFETCH(qint64, id);
        QFETCH(QString, name);
        const Json before = serverProduct(backend, id);
        QVERIFY(before.is_object());
        if (name.isEmpty())
            name = QString::fromStdString(before["name"].get<std::string>());
        QVERIFY(openProducts());
        QVERIFY(showOnly(name));
        QVERIFY(cardAction(id, 1));
        QVERIFY(waitFor(QStringLiteral("productEditorScreen")));
        QQuickItem *field = waitFor(QStringLiteral("productName"));
        QVERIFY(field);
        QTRY_COMPARE(field->property("text").toString(), name);
        if (before["variants"].empty()) {
            QQuickItem *mrp = waitFor(QStringLiteral("productMrp"));
            QVERIFY(mrp);
            // Shown as the customer sees it: with the tax when the price includes it.
            const double rate = before["taxRate"].get<double>();
            const double shown = before["isIncludeTax"].get<bool>() ? before["mrp"].get<double>() * (100 + rate) / 100
                                                                    : before["mrp"].get<double>();
            QCOMPARE(mrp->property("text").toString().toDouble(), std::round(shown * 100) / 100);
        }
        QQuickItem *hsn = waitFor(QStringLiteral("hsnCode"));
        QVERIFY(hsn);
        QCOMPARE(hsn->property("text").toString(), QString::fromStdString(before["hsnCode"].get<std::string>()));
        const size_t sentBefore = backend.requests(QStringLiteral("/api/product/") + QString::number(id)).size();
        QTest::qWait(1500); // the editor's look-ups (HSN, units, price categories) have answered
        QVERIFY(click(QStringLiteral("submitProduct")));
        if (!QTest::qWaitFor([&] { return backend.requests(QStringLiteral("/api/product/") + QString::number(id)).size() > sentBefore; }, 20000))
            window->grabWindow().save(QStringLiteral("/tmp/catalogue-editor-fail.png"));
        QVERIFY(backend.requests(QStringLiteral("/api/product/") + QString::number(id)).size() > sentBefore);
        QTRY_VERIFY_WITH_TIMEOUT(!visibleItem(window->contentItem(), QStringLiteral("productEditorScreen")), 20000);
        QVERIFY(sameJson(serverProduct(backend, id), before));
    }

    // Removing a stored variant that is not the last in the editor: each remaining variant keeps its own
    // stock and unit (they were taken by row position before).
    void editorRemovingAVariantKeepsTheOthers()
    {
        const qint64 id = 15;
        const Json before = serverProduct(backend, id);
        QCOMPARE(before["variants"].size(), size_t(3));
        QVERIFY(openProducts());
        QVERIFY(showOnly(QString::fromStdString(before["name"].get<std::string>())));
        QVERIFY(cardAction(id, 1));
        QVERIFY(waitFor(QStringLiteral("variantRow_2")));
        // The editor has settled: its first field, focused on opening, has brought itself into view.
        QTest::qWait(1200);
        QQuickItem *firstName = waitFor(QStringLiteral("variantName_0"));
        QVERIFY(firstName);
        const QString removedName = firstName->property("text").toString();
        QVERIFY(click(QStringLiteral("removeVariant_0")));
        QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("variantRow_2")));
        const size_t sentBefore = backend.requests(QStringLiteral("/api/product/15")).size();
        QVERIFY(click(QStringLiteral("submitProduct")));
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("/api/product/15")).size() > sentBefore, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!visibleItem(window->contentItem(), QStringLiteral("productEditorScreen")), 20000);
        const Json after = serverProduct(backend, id);
        QCOMPARE(after["variants"].size(), size_t(2));
        // The stand-in holds the two others, each with its own stock and unit.
        for (const Json &was : before["variants"]) {
            const Json *now = nullptr;
            for (const Json &v : after["variants"])
                if (v["id"] == was["id"])
                    now = &v;
            if (text(was["name"]) == removedName) {
                QVERIFY(!now);
                continue;
            }
            QVERIFY2(now, qPrintable(text(was["name"])));
            QCOMPARE((*now)["currentStockCount"], was["currentStockCount"]);
            QCOMPARE((*now)["unitId"], was["unitId"]);
        }
    }

    // Adding a variant keeps the rows already shown: each row's item stays the same.
    void editorAddingAVariantKeepsTheRows()
    {
        const int rows = int(serverProduct(backend, 15)["variants"].size());
        QVERIFY(rows >= 2);
        QVERIFY(editFromCard(15));
        QVERIFY(waitFor(QStringLiteral("variantRow_%1").arg(rows - 1)));
        QPointer<QQuickItem> first = waitFor(QStringLiteral("variantRow_0"));
        QPointer<QQuickItem> second = waitFor(QStringLiteral("variantRow_1"));
        QVERIFY(first && second);
        // The editor's own "Add variant" button (its press, as a tap on it lands on what overlaps it here).
        QQuickItem *add = waitFor(QStringLiteral("addVariantInline"));
        QVERIFY(add && QMetaObject::invokeMethod(add, "clicked"));
        QVERIFY(waitFor(QStringLiteral("variantRow_%1").arg(rows)));
        QVERIFY2(first && visibleItem(window->contentItem(), QStringLiteral("variantRow_0")) == first.data(), "the first row was rebuilt");
        QVERIFY2(second && visibleItem(window->contentItem(), QStringLiteral("variantRow_1")) == second.data(), "the second row was rebuilt");
        QQuickItem *editor = visibleItem(window->contentItem(), QStringLiteral("productEditorScreen"));
        QVERIFY(editor && QMetaObject::invokeMethod(editor, "leave"));
        QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("productEditorScreen")));
    }

    // A variant's stock typed in the editor while another counter sells that variant: the edit sends the
    // typed change, not a figure reckoned from the stock the editor opened with, so the sale stays sold. The
    // product list shows the stand-in's figure after the save, and after a later sale there once synced.
    void editorVariantStockKeepsAnotherCountersSale()
    {
        const qint64 id = 15;
        Json before = serverProduct(backend, id);
        QVERIFY(before.is_object() && !before["variants"].empty());
        QVERIFY(openProducts());
        QVERIFY(showOnly(text(before["name"])));
        QVERIFY(cardAction(id, 1));
        QQuickItem *firstName = waitFor(QStringLiteral("variantName_0"));
        QVERIFY(firstName);
        QTest::qWait(1200); // the editor has settled: its look-ups have answered, its first field is in view
        const QString rowName = firstName->property("text").toString();
        qint64 variant = 0;
        double stock = 0;
        for (const Json &v : before["variants"])
            if (text(v["name"]) == rowName) {
                variant = v["id"].get<qint64>();
                stock = v["currentStockCount"].is_number() ? v["currentStockCount"].get<double>() : 0;
            }
        QVERIFY2(variant, qPrintable(rowName));
        if (QQuickItem *dontManage = visibleItem(window->contentItem(), QStringLiteral("variantDontManage_0"));
            dontManage && dontManage->property("value").toBool())
            QVERIFY(click(QStringLiteral("variantDontManage_0_switch")));
        QVERIFY(waitFor(QStringLiteral("variantStock_0")));
        // Another counter sells one of this variant meanwhile.
        const QString counter = TestBackend::signInToken();
        QVERIFY(!counter.isEmpty());
        Json sale = {{"storeId", demo::kStoreId}};
        sale["stockDataMap"][QStringLiteral("%1-%2").arg(id).arg(variant).toStdString()] = Json{{"stockCount", -1}};
        QCOMPARE(backend.control("POST", QStringLiteral("/api/stock/update-bulk"), sale, counter).status, 200);
        // Here: three in.
        QVERIFY(click(QStringLiteral("variantStock_0_in")));
        if (QQuickItem *main = visibleItem(window->contentItem(), QStringLiteral("variantStock_0_main")))
            QVERIFY(clickItem(main));
        QVERIFY(typeInto(QStringLiteral("variantStock_0"), QStringLiteral("3"), false));
        const QString put = QStringLiteral("/api/product/") + QString::number(id);
        const size_t puts = backend.requests(put).size();
        QVERIFY(click(QStringLiteral("submitProduct")));
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(put).size() == puts + 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!visibleItem(window->contentItem(), QStringLiteral("productEditorScreen")), 20000);
        const Json sent = backend.requests(put).back()["body"]["variants"];
        for (const Json &v : sent)
            QVERIFY2(!v.contains("currentStockCount") || v["id"] != variant, qPrintable(json::dumpText(v)));
        auto heldNow = [&] {
            const Json now = serverProduct(backend, id)["variants"];
            for (const Json &v : now)
                if (v["id"] == variant)
                    return v["currentStockCount"].get<double>();
            return -1.0;
        };
        // Opened with `stock`, one sold elsewhere, three in.
        QTRY_COMPARE_WITH_TIMEOUT(heldNow(), stock - 1 + 3, 20000);
        // The list shows what the stand-in holds, at once and after a refresh.
        QTRY_COMPARE_WITH_TIMEOUT(cardStock(id), heldVariantStock(id), 20000);
        QVERIFY(refreshList());
        QTRY_COMPARE_WITH_TIMEOUT(cardStock(id), heldVariantStock(id), 20000);
        // Another counter sells two more; the inventory sync brings it to the list (a refresh alone reads the
        // store database).
        const QString shown = cardStock(id);
        sale["stockDataMap"][QStringLiteral("%1-%2").arg(id).arg(variant).toStdString()] = Json{{"stockCount", -2}};
        QCOMPARE(backend.control("POST", QStringLiteral("/api/stock/update-bulk"), sale, counter).status, 200);
        QCOMPARE(heldNow(), stock - 1 + 3 - 2);
        QVERIFY(heldVariantStock(id) != shown);
        QVERIFY(click(QStringLiteral("productSyncButton")));
        QQuickItem *title = waitFor(QStringLiteral("progressTitle"));
        QVERIFY(title);
        QTRY_COMPARE_WITH_TIMEOUT(title->property("text").toString(), QString("Sync Completed!"), 60000);
        QVERIFY(click(QStringLiteral("doneButton")));
        QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("progressTitle")));
        // The sync shows the whole list again.
        QVERIFY(showOnly(text(before["name"])));
        QTRY_COMPARE_WITH_TIMEOUT(cardStock(id), heldVariantStock(id), 20000);
        QVERIFY(refreshList());
        QTRY_COMPARE_WITH_TIMEOUT(cardStock(id), heldVariantStock(id), 20000);
    }

    // A changed GST rate, chosen in the rate picker, goes out with the id of that rate (order lines carry the
    // product's tax id).
    void editorTaxChangeCarriesItsId()
    {
        const Json before = serverProduct(backend, 2);
        QCOMPARE(text(before["taxRateId"]), QString("3")); // 12 %
        QVERIFY(openProducts());
        QVERIFY(showOnly(QString::fromStdString(before["name"].get<std::string>())));
        QVERIFY(cardAction(2, 1));
        QQuickItem *gst = waitFor(QStringLiteral("gstRate"));
        QVERIFY(gst);
        QTRY_COMPARE(gst->property("text").toString(), QString("12"));
        QTest::qWait(1000); // the editor's look-ups have answered
        QVERIFY(click(QStringLiteral("gstPickerOpen")));
        QVERIFY(waitFor(QStringLiteral("gstGrid")));
        QVERIFY(clickText(QStringLiteral("18.0%")));
        QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("gstGrid")));
        QTRY_COMPARE(gst->property("text").toString(), QString("18"));
        const size_t sentBefore = backend.requests(QStringLiteral("/api/product/2")).size();
        QVERIFY(click(QStringLiteral("submitProduct")));
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("/api/product/2")).size() > sentBefore, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!visibleItem(window->contentItem(), QStringLiteral("productEditorScreen")), 20000);
        const Json after = serverProduct(backend, 2);
        QCOMPARE(after["taxRate"].get<double>(), 18.0);
        QCOMPARE(text(after["taxRateId"]), QString("4"));
        // Everything else is as it was.
        Json expected = before, actual = after;
        for (const char *moved : {"taxRate", "taxRateId"}) {
            expected.erase(moved);
            actual.erase(moved);
        }
        QVERIFY(sameJson(actual, expected));
    }

    // The whole catalogue is pulled again behind the product list once the last completed pull is 24 hours
    // old (not before), and a forced load of the list pulls it at once.
    void staleCatalogueIsPulled_data()
    {
        QTest::addColumn<int>("hoursAgo");
        QTest::addColumn<bool>("pulled");
        QTest::newRow("23 hours: not yet") << 23 << false;
        QTest::newRow("24 hours: pulled") << 24 << true;
    }
    void staleCatalogueIsPulled()
    {
        QFETCH(int, hoursAgo);
        QFETCH(bool, pulled);
        QVERIFY(openProducts());
        QTest::qWait(2500); // pulls started by earlier cases have ended
        AppDatabase &db = DatabaseService::database();
        const qint64 at = QDateTime::currentDateTime().addSecs(-qint64(hoursAgo) * 3600 - 60).toSecsSinceEpoch();
        db.customStatement(QStringLiteral("UPDATE sync_metadata SET last_sync_at = ? WHERE sync_status = 'completed'"),
                           {db::SqlValue(at)});
        const size_t pagesBefore = pullPages();
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
        QTest::qWait(300);
        QVERIFY(openProducts());
        if (pulled) {
            QTRY_VERIFY_WITH_TIMEOUT(pullPages() > pagesBefore, 20000);
            QTRY_VERIFY_WITH_TIMEOUT(!SyncMetadataDao(db).isSyncNeeded(), 60000);
        } else {
            QTest::qWait(3000);
            QCOMPARE(pullPages(), pagesBefore);
        }
    }

    // An inventory pull without a sync button of its own (the runner) shows its progress in the window's
    // dialog, and Done closes it.
    void runnerShowsItsProgressInTheWindow()
    {
        QVERIFY(openProducts());
        const size_t pagesBefore = pullPages();
        const BaseResponse r = run(ProductSyncRunner::runSyncWithDialog());
        QVERIFY2(r.status.value_or(false), qPrintable(r.message.value_or(QString())));
        QCOMPARE(r.message.value_or(QString()), QString("Inventory synced successfully"));
        QVERIFY(pullPages() > pagesBefore);
        QQuickItem *title = waitFor(QStringLiteral("progressTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QString("Sync Completed!"));
        QVERIFY(click(QStringLiteral("doneButton")));
        QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("runnerSyncDialog")));
    }

    // What the store file holds of the catalogue and the offline queue, as one text to compare.
    static QString storeSnapshot()
    {
        AppDatabase &db = DatabaseService::database();
        QStringList out;
        for (const char *sql : {"SELECT server_id, name, price, current_stock_count, sync_status FROM products ORDER BY server_id",
                                "SELECT server_id, product_id, name, price FROM product_variants ORDER BY server_id",
                                "SELECT server_id, name FROM product_categories ORDER BY server_id",
                                "SELECT id, type, status FROM pending_sync_operations ORDER BY id"})
            for (const auto &r : dao::select(db, QString::fromLatin1(sql))) {
                QStringList row;
                for (int i = 0; i < r.raw.size(); ++i)
                    row << r.raw.name(i) + QLatin1Char('=') + r.value(r.raw.name(i)).toString();
                out << row.join(QLatin1Char(','));
            }
        return out.join(QLatin1Char('\n'));
    }

    // The catalogue server takes 30 s over the pull's first page: the window goes on answering (its
    // event loop is never held), and Cancel in the progress dialog ends the pull at once, with the store
    // file's catalogue and queue as they were and no further page asked for. The next pull runs whole.
    void delayedPullIsCancelled()
    {
        QVERIFY(openProducts());
        QTest::qWait(2500); // pulls started by earlier cases have ended
        QVERIFY(!DatabaseService::productSyncService().isRunning());
        const QString before = storeSnapshot();
        QVERIFY(before.count(QLatin1Char('\n')) > 300);
        const size_t pagesBefore = pullPages();
        // An empty catalogue after the delay: a pull that did not stop would empty the store file.
        const Json empty = {{"status", true}, {"message", "ok"},
                            {"data", {{"data", Json::array()}, {"totalItems", 0}, {"totalPages", 1}, {"currentPage", 1}}}};
        QVERIFY(backend.queue({{"path", json::ss(TestBackend::absolutePath(QStringLiteral("product")))},
                               {"method", "GET"},
                               {"query", {{"pageSize", "100"}, {"page", "1"}, {"isForce", "true"}}},
                               {"status", 200},
                               {"body", empty},
                               {"delayMs", 30000}}));
        QVERIFY(click(QStringLiteral("productSyncButton")));
        QVERIFY(waitFor(QStringLiteral("cancelSync")));
        QTRY_VERIFY_WITH_TIMEOUT(pullPages() > pagesBefore, 20000);

        // The request waits on the server: timers keep firing on time and the spinner keeps drawing.
        // Shared: a frame signalled from the render thread reaches this thread queued, maybe after the wait.
        const auto frames = std::make_shared<int>(0);
        const auto counting = connect(window, &QQuickWindow::frameSwapped, this, [frames] { ++*frames; });
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0, longest = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        ticker.start(10);
        (void)QTest::qWaitFor([&] { return clock.elapsed() > 2000; }, 3000);
        ticker.stop();
        disconnect(counting);
        QVERIFY2(longest < 500, qPrintable(QStringLiteral("the event loop stood still for %1 ms").arg(longest)));
        QVERIFY(*frames > 0);

        QElapsedTimer cancelled;
        cancelled.start();
        QVERIFY(click(QStringLiteral("cancelSync")));
        QTRY_VERIFY_WITH_TIMEOUT(!visibleItem(window->contentItem(), QStringLiteral("progressTitle")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!DatabaseService::productSyncService().isRunning(), 5000);
        QVERIFY2(cancelled.elapsed() < 10000, "the pull waited for the server's answer");
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(window->contentItem(), QStringLiteral("Sync cancelled")), 5000);
        QVERIFY(!visibleItem(window->contentItem(), QStringLiteral("syncFailedMessage")));
        QTest::qWait(1500);
        QCOMPARE(pullPages(), pagesBefore + 1);
        QCOMPARE(storeSnapshot(), before);
        const auto row = dao::selectOne(DatabaseService::database(),
                                        QStringLiteral("SELECT sync_status, error_message FROM sync_metadata ORDER BY id DESC LIMIT 1"));
        QVERIFY(row);
        QCOMPARE(row->toText(QStringLiteral("sync_status")), QString("failed"));
        QCOMPARE(row->toText(QStringLiteral("error_message")), QString("Sync cancelled"));

        // The window takes clicks, and the next pull runs to its end.
        QVERIFY(click(QStringLiteral("categoryChip_0")));
        QVERIFY(click(QStringLiteral("productSyncButton")));
        QQuickItem *title = waitFor(QStringLiteral("progressTitle"));
        QVERIFY(title);
        QTRY_COMPARE_WITH_TIMEOUT(title->property("text").toString(), QString("Sync Completed!"), 60000);
        QVERIFY(click(QStringLiteral("doneButton")));
        QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("progressTitle")));
        QVERIFY(!SyncMetadataDao(DatabaseService::database()).isSyncNeeded());
    }

    // Amounts beyond what a shop can mean, and a discounted price above the MRP, are refused under their
    // field while typing and on save: nothing reaches the server.
    void editorRefusesAmountsOutOfBounds_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("underTheField"); // shown under the typed field as well as in the summary
        const QString tooLarge = QStringLiteral("Amount can be at most ₹1,00,00,000");
        QTest::newRow("MRP of a hundred million") << "productMrp" << "100000000" << tooLarge << true;
        QTest::newRow("MRP below the price") << "productMrp" << "1"
                                             << "Discounted price should be less than or equal to MRP" << false;
        QTest::newRow("price of a hundred million") << "productPrice" << "100000000" << tooLarge << true;
        QTest::newRow("purchase price of a hundred million") << "productPurchasePrice" << "100000000" << tooLarge << true;
    }
    void editorRefusesAmountsOutOfBounds()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(bool, underTheField);
        const qint64 id = 5;
        const Json before = serverProduct(backend, id);
        QVERIFY(openProducts());
        QVERIFY(showOnly(QStringLiteral("Cola 750 ml")));
        QVERIFY(cardAction(id, 1));
        QQuickItem *name = waitFor(QStringLiteral("productName"));
        QVERIFY(name);
        QTRY_COMPARE(name->property("text").toString(), QStringLiteral("Cola 750 ml"));
        QTest::qWait(1000); // the editor's look-ups have answered
        QQuickItem *edited = waitFor(field);
        QVERIFY(edited && clickItem(edited));
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Backspace);
        for (QChar c : typed)
            QTest::keyClick(window, c.toLatin1());
        QTRY_COMPARE(edited->property("text").toString(), typed);
        QTest::keyClick(window, Qt::Key_Tab); // leaving the field checks it
        if (underTheField)
            QTRY_COMPARE(edited->property("errorText").toString(), message);
        const size_t sentBefore = backend.requests(QStringLiteral("/api/product/") + QString::number(id)).size();
        QVERIFY(click(QStringLiteral("submitProduct")));
        QQuickItem *summary = waitFor(QStringLiteral("formErrorSummary"));
        QVERIFY(summary);
        QTRY_VERIFY2(summary->property("text").toString().split(QLatin1Char('\n')).contains(message),
                     qPrintable(summary->property("text").toString()));
        QTRY_VERIFY(visibleText(window->contentItem(), QStringLiteral("Please fill all the fields")));
        QTest::qWait(500);
        QCOMPARE(backend.requests(QStringLiteral("/api/product/") + QString::number(id)).size(), sentBefore);
        QVERIFY(visibleItem(window->contentItem(), QStringLiteral("productEditorScreen")));
        QVERIFY(sameJson(serverProduct(backend, id), before));
    }

    // "Update" pressed while the quantity field has focus updates that product once; the press does not
    // fall through the closing dialog onto the card beneath it (it opened that card's menu).
    void cardStockUpdateOpensNoOtherMenu()
    {
        QVERIFY(openProducts());
        QTRY_VERIFY_WITH_TIMEOUT(inventory->products().size() > 5, 20000);
        const qint64 id = *inventory->products().at(0).id;
        const QString path = QStringLiteral("/api/stock");
        const size_t before = backend.requests(path).size();
        QVERIFY(cardAction(id, 4));
        QVERIFY(typeInto(QStringLiteral("stockQuantityField"), QStringLiteral("5"), false));
        QQuickItem *update = waitFor(QStringLiteral("stockUpdateButton"));
        QVERIFY(update);
        const QPoint at = update->mapToScene({update->width() / 2, update->height() / 2}).toPoint();
        // The press alone (the field losing focus) neither saves nor closes: the press would land beneath.
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QVERIFY(visibleItem(window->contentItem(), QStringLiteral("productStockDialog")));
        QCOMPARE(backend.requests(path).size(), before);
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(path).size() > before, 20000);
        QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("productStockDialog")));
        QVERIFY(!visibleItem(window->contentItem(), QStringLiteral("productActionDialog")));
        const Json sent = backend.requests(path).back()["body"];
        QCOMPARE(sent["productId"].get<qint64>(), id);
        QCOMPARE(sent["stockCount"].get<double>(), 5.0);
        QCOMPARE(backend.requests(path).size(), before + 1);
    }

    // "Mark Out Of Stock" turns the card pink and offers "Mark In Stock", which undoes it.
    void markOutOfStockAndBack()
    {
        const qint64 id = 5;
        const QString name = text(serverProduct(backend, id)["name"]);
        QVERIFY(openProducts());
        QVERIFY(showOnly(name));
        QQuickItem *card = waitFor(QStringLiteral("productCard_") + QString::number(id));
        QVERIFY(card);
        QTRY_COMPARE(card->property("color").value<QColor>(), QColor(QStringLiteral("#FFFFFF")));
        const QString path = QStringLiteral("/api/product/changeOutOfStock/") + QString::number(id);
        for (const bool out : {true, false}) {
            const size_t before = backend.requests(path).size();
            // The last press's action list has closed (a closing popup takes the next press), and the listing's
            // reload behind the change has landed and been laid out (a card pressed while it is made again opens
            // nothing).
            QTRY_VERIFY_WITH_TIMEOUT(!visibleItem(window->contentItem(), QStringLiteral("productActionDialog")), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(BaseService::requestsOnTheWay() == 0, 20000);
            QVERIFY(QQuickTest::qWaitForPolish(window, 5000));
            // A pull behind the list may still make the card again under the press (its action list goes with
            // it): the press is made again on the card made anew, at most three times.
            QQuickItem *entry = nullptr;
            for (int attempt = 0; attempt < 3 && !entry; ++attempt) {
                QPointer<QQuickItem> pressed = waitFor(QStringLiteral("productCard_") + QString::number(id));
                QVERIFY(clickItem(pressed));
                QTest::qWaitFor([&] { return (entry = visibleItem(window->contentItem(), QStringLiteral("productAction_5"))) || !pressed; },
                                20000);
                if (!entry)
                    QVERIFY2(!pressed, "the card's action list did not open");
            }
            QVERIFY(entry);
            QCOMPARE(entry->property("text").toString(), out ? QStringLiteral("Mark Out Of Stock") : QStringLiteral("Mark In Stock"));
            QVERIFY(clickItem(entry));
            QTRY_VERIFY_WITH_TIMEOUT(backend.requests(path).size() == before + 1, 20000);
            QCOMPARE(backend.requests(path).back()["body"]["isOutOfStock"].get<bool>(), out);
            QTRY_COMPARE_WITH_TIMEOUT(serverProduct(backend, id)["isOutOfStock"].get<bool>(), out, 20000);
            // The listing reloads behind the change: the card is found again each time.
            const QColor shown(out ? QStringLiteral("#FACBDA") : QStringLiteral("#FFFFFF"));
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    QQuickItem *now = visibleItem(window->contentItem(), QStringLiteral("productCard_") + QString::number(id));
                    return now && now->property("color").value<QColor>() == shown;
                }(),
                20000);
        }
    }

    // Opens product `id` in the editor from its card and waits for its name.
    // The list an earlier road reloaded may be rebuilt under the tap on a loaded machine: the road is taken
    // again from the menu (at most three times) until the editor shows the product.
    bool editFromCard(qint64 id)
    {
        const QString name = text(serverProduct(backend, id)["name"]);
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!openProducts() || !showOnly(name) || !cardAction(id, 1))
                continue;
            QQuickItem *field = waitFor(QStringLiteral("productName"));
            if (field && QTest::qWaitFor([&] { return field->property("text").toString() == name; }, 20000))
                return true;
        }
        return false;
    }
    static QString currentStock(QQuickItem *block) { return block ? block->property("text").toString() : QString(); }

    // An edit's typed stock goes as a stock change with the new batch (the server keeps its history and
    // the batch); the product save keeps the stock the product holds, which the editor shows.
    void editorStockGoesAsAStockChangeWithItsBatch()
    {
        const qint64 id = 5;
        const double stock = serverProduct(backend, id)["currentStockCount"].get<double>();
        QVERIFY(editFromCard(id));
        QTRY_VERIFY_WITH_TIMEOUT(currentStock(waitFor(QStringLiteral("currentStockText")))
                                     .contains(QStringLiteral("<b>%1</b>").arg(qint64(stock))), 20000);
        QTest::qWait(1000); // the editor's look-ups have answered
        QVERIFY(typeInto(QStringLiteral("productStock"), QStringLiteral("5"), false));
        const size_t batchReads = backend.requests(QStringLiteral("batch/byProduct")).size();
        QVERIFY(click(QStringLiteral("batchTrackingSwitch")));
        // Switched on in an edit, the panel lists the product's batches (through the registered controller).
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("batch/byProduct")).size() > batchReads, 20000);
        QVERIFY(click(QStringLiteral("newBatchChip")));
        QVERIFY(typeInto(QStringLiteral("batchNumber"), QStringLiteral("B77"), false));
        const QString put = QStringLiteral("/api/product/") + QString::number(id);
        const size_t puts = backend.requests(put).size(), stocks = backend.requests(QStringLiteral("/api/stock")).size();
        QVERIFY(click(QStringLiteral("submitProduct")));
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("/api/stock")).size() == stocks + 1, 20000);
        QCOMPARE(backend.requests(put).size(), puts + 1);
        // The edit leaves the count to the server: only the change moves it.
        QVERIFY(!backend.requests(put).back()["body"].contains("currentStockCount"));
        const Json change = backend.requests(QStringLiteral("/api/stock")).back()["body"];
        QCOMPARE(change["productId"].get<qint64>(), id);
        QCOMPARE(change["stockCount"].get<double>(), 5.0);
        QCOMPARE(text(change["type"]), QStringLiteral("ADD"));
        QCOMPARE(text(change["batchData"]["batchNumber"]), QStringLiteral("B77"));
        QTRY_COMPARE_WITH_TIMEOUT(serverProduct(backend, id)["currentStockCount"].get<double>(), stock + 5, 20000);
        bool batch = false;
        const Json batches = backend.state()["batches"];
        for (const Json &b : batches)
            batch = batch || (b["productId"] == id && text(b["batchNumber"]) == "B77" && b["availableQuantity"] == 5);
        QVERIFY(batch);
        QTRY_VERIFY_WITH_TIMEOUT(!visibleItem(window->contentItem(), QStringLiteral("productEditorScreen")), 20000);
    }

    // The editor's current stock is the store database's figure at opening, not the figure the listing's
    // card was drawn with (a sale since then lowered it).
    void editorStockIsReadFromTheStoreDatabase()
    {
        const qint64 id = 5;
        const QString name = text(serverProduct(backend, id)["name"]);
        QVERIFY(openProducts() && showOnly(name));
        const auto stored = run(catalog::localProductRepository().getProductByServerId(id));
        QVERIFY(stored && stored->currentStockCount);
        const double before = *stored->currentStockCount;
        auto setStock = [&](double figure) {
            StockUpdate u;
            u.productId = id;
            u.newStock = figure;
            catalog::localProductRepository().updateStockBatch({u});
        };
        const auto restore = qScopeGuard([&] {
            setStock(before);
            Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
        });
        setStock(before - 13);
        QVERIFY(cardAction(id, 1));
        QQuickItem *field = waitFor(QStringLiteral("productName"));
        QVERIFY(field && QTest::qWaitFor([&] { return field->property("text").toString() == name; }, 20000));
        QTRY_VERIFY_WITH_TIMEOUT(currentStock(waitFor(QStringLiteral("currentStockText")))
                                     .contains(QStringLiteral("<b>%1</b>").arg(qint64(before - 13))), 20000);
    }

    // A scanner's Enter in the barcode field moves on to the next field and saves nothing.
    void editorEnterMovesOnAndSavesNothing()
    {
        const qint64 id = 6;
        QVERIFY(editFromCard(id));
        QTest::qWait(1000); // the editor's look-ups have answered
        QQuickItem *barcode = waitFor(QStringLiteral("productBarcode"));
        QVERIFY(barcode && clickItem(barcode));
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        for (QChar c : QStringLiteral("8901234567890"))
            QTest::keyClick(window, c.toLatin1());
        const size_t puts = backend.requests(QStringLiteral("/api/product/") + QString::number(id)).size();
        QTest::keyClick(window, Qt::Key_Return);
        QQuickItem *focused = window->activeFocusItem();
        QVERIFY(focused && !barcode->isAncestorOf(focused));
        QQuickItem *submit = waitFor(QStringLiteral("submitProduct"));
        QVERIFY(submit && submit->isEnabled()); // no save started
        QVERIFY(visibleItem(window->contentItem(), QStringLiteral("productEditorScreen")));
        QCOMPARE(backend.requests(QStringLiteral("/api/product/") + QString::number(id)).size(), puts);
        QVERIFY(click(QStringLiteral("submitProduct")));
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("/api/product/") + QString::number(id)).size() == puts + 1, 20000);
        QCOMPARE(text(backend.requests(QStringLiteral("/api/product/") + QString::number(id)).back()["body"]["barcode"]),
                 QStringLiteral("8901234567890"));
    }

    // Every key typed in a mapped add-on's price stays in the field.
    void addOnPriceKeepsEveryKey()
    {
        const Json addOns = backend.state()["addons"];
        QVERIFY(addOns.is_array() && !addOns.empty());
        const qint64 addOn = addOns[0]["id"].get<qint64>();
        QVERIFY(editFromCard(5));
        QTest::qWait(1000); // the editor's look-ups have answered
        QVERIFY(click(QStringLiteral("addAddOns_-1")));
        QVERIFY(click(QStringLiteral("pickerCard_") + QString::number(addOn)));
        QVERIFY(click(QStringLiteral("pickerClose")));
        QQuickItem *price = waitFor(QStringLiteral("addOnPrice_-1_0"));
        QVERIFY(price && clickItem(price));
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Backspace);
        for (QChar c : QStringLiteral("25.5"))
            QTest::keyClick(window, c.toLatin1());
        price = waitFor(QStringLiteral("addOnPrice_-1_0"));
        QVERIFY(price);
        QCOMPARE(price->property("text").toString(), QStringLiteral("25.5"));
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
    }

    // A new product's name is not refused before anything was typed or a save tried; the category's
    // message goes as soon as a category is chosen.
    void editorMessagesFollowTheForm()
    {
        QVERIFY(openProducts());
        QVERIFY(click(QStringLiteral("addProductButton")));
        QQuickItem *name = waitFor(QStringLiteral("productName"));
        QVERIFY(name);
        QTest::qWait(1000); // the editor's look-ups have answered
        QVERIFY(click(QStringLiteral("productDescriptionField"))); // leaves the empty name field
        QCOMPARE(name->property("errorText").toString(), QString());
        QVERIFY(click(QStringLiteral("submitProduct")));
        QQuickItem *category = waitFor(QStringLiteral("productCategory"));
        QVERIFY(category);
        QTRY_VERIFY(visibleText(window->contentItem(), QStringLiteral("Category is required")));
        QVERIFY(clickItem(category));
        QVERIFY(click(QStringLiteral("category_1")));
        QTRY_VERIFY(!visibleText(window->contentItem(), QStringLiteral("Category is required")));
        QCOMPARE(category->property("errorText").toString(), QString());
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
    }

    // A new product whose reply is lost after the server saved it, its look-up unread too: the form stays
    // with what was typed and says it could not be checked (never "added"); SAVE again looks it up first
    // and finds it: the server holds one product, and the window says the earlier one is saved.
    void lostProductReplyMakesOneProduct()
    {
        const QString name = QStringLiteral("Once Kulfi");
        auto held = [&] {
            int n = 0;
            for (const Json &p : serverProducts(backend))
                n += p.value("name", std::string()) == name.toStdString() && p.value("deletedAt", Json()).is_null();
            return n;
        };
        auto posts = [&] {
            int n = 0;
            for (const Json &r : backend.requests(QStringLiteral("/api/product")))
                n += r.value("method", std::string()) == "POST";
            return n;
        };
        QStringList toasts;
        const QMetaObject::Connection c = connect(&ToastBus::instance(), &ToastBus::toastRequested, this,
                                                  [&toasts](const QString &t) { toasts << t; });
        auto guard = qScopeGuard([&] { disconnect(c); Navigator::instance().popUntil(QStringLiteral("/rootWeb")); });
        QVERIFY(openProducts());
        QVERIFY(click(QStringLiteral("addProductButton")));
        QVERIFY(typeInto(QStringLiteral("productName"), name, false));
        QVERIFY(click(QStringLiteral("productCategory")));
        QVERIFY(click(QStringLiteral("category_1")));
        QVERIFY(typeInto(QStringLiteral("productMrp"), QStringLiteral("60"), false));
        QVERIFY(typeInto(QStringLiteral("productPrice"), QStringLiteral("50"), false));
        const Json look = {{"path", "/api/product"}, {"method", "GET"}, {"query", {{"keyword", name.toStdString()}}}};
        Json pass = look, lost = look;
        pass["pass"] = true;
        lost["drop"] = true;
        lost["times"] = 10; // a read tried again is dropped too
        QVERIFY(backend.queue(pass));
        QVERIFY(backend.queue(Json{{"path", "/api/product"}, {"method", "POST"}, {"drop", true}, {"commit", true}}));
        QVERIFY(backend.queue(lost));
        const int sentBefore = posts();
        QVERIFY(click(QStringLiteral("submitProduct")));
        const QString unchecked = LocalString::instance().text(QStringLiteral("create_unchecked"));
        QTRY_VERIFY2_WITH_TIMEOUT(toasts.contains(unchecked), qPrintable(toasts.join(QStringLiteral(" | "))), 20000);
        QVERIFY(!toasts.contains(LocalString::instance().text(QStringLiteral("prod_added"))));
        QCOMPARE(held(), 1);
        QQuickItem *field = waitFor(QStringLiteral("productName"));
        QVERIFY(field);
        QCOMPARE(field->property("text").toString(), name); // the form stays as typed

        QVERIFY(backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);
        toasts.clear();
        QVERIFY(click(QStringLiteral("submitProduct")));
        QTRY_VERIFY_WITH_TIMEOUT(toasts.contains(LocalString::instance().text(QStringLiteral("create_found_earlier"))), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!visibleItem(window->contentItem(), QStringLiteral("productEditorScreen")), 20000);
        QCOMPARE(posts() - sentBefore, 1);
        QCOMPARE(held(), 1);
    }

    // A newly signed-up store has no units of its own: the unit picker offers the built-in ones (no id).
    // A product made with "KG" picked there goes out with the unit's name and factor, and the stand-in
    // keeps it in that unit.
    void newStoresProductKeepsItsBuiltInUnit()
    {
        const QString name = QStringLiteral("Loose Masoor");
        const QString store = QString::fromLatin1(demo::kStoreId);
        // The store's units: none on the server (a new store), none in the store database.
        QVERIFY(backend.queue({{"path", "/api/unit/store"}, {"method", "GET"}, {"status", 200}, {"times", 20},
                               {"body", {{"status", true}, {"message", "Units fetched"}, {"data", Json::array()}}}}));
        DatabaseService::database().customStatement(QStringLiteral("DELETE FROM units WHERE store_id = ? OR store_id IS NULL"),
                                                    {db::SqlValue(store)});
        CatalogUnits *units = CatalogUnits::find();
        QVERIFY(units);
        run(units->load(QString(), false, {}, {})); // the built-in units, as a new store starts with
        auto guard = qScopeGuard([&] {
            backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object());
            Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
            run(units->reload(true));
        });
        QVERIFY(openProducts());
        QVERIFY(click(QStringLiteral("addProductButton")));
        QVERIFY(typeInto(QStringLiteral("productName"), name, false));
        QVERIFY(click(QStringLiteral("productCategory")));
        QVERIFY(click(QStringLiteral("category_1")));
        QVERIFY(typeInto(QStringLiteral("productMrp"), QStringLiteral("120"), false));
        QVERIFY(typeInto(QStringLiteral("productPrice"), QStringLiteral("110"), false));
        QVERIFY(click(QStringLiteral("selectUnit")));
        QVERIFY(waitFor(QStringLiteral("unitGrid")));
        // The built-in units only: "KG" is one, and no tile is a unit of the store's.
        QTRY_VERIFY(visibleText(window->contentItem(), QStringLiteral("KG")));
        QVERIFY(clickText(QStringLiteral("KG")));
        QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("unitGrid")));
        QTRY_COMPARE(waitFor(QStringLiteral("unitName"))->property("text").toString(), QStringLiteral("KG"));
        auto posts = [&] {
            Json out = Json::array();
            for (const Json &r : backend.requests(QStringLiteral("/api/product")))
                if (r.value("method", std::string()) == "POST")
                    out.push_back(r["body"]);
            return out;
        };
        const size_t sentBefore = posts().size();
        QVERIFY(click(QStringLiteral("submitProduct")));
        QTRY_VERIFY_WITH_TIMEOUT(posts().size() == sentBefore + 1, 20000);
        const Json body = posts().back();
        for (const char *key : {"unitName", "unit", "unitId"})
            QVERIFY2(body.contains(key), qPrintable(QStringLiteral("no %1 in %2").arg(key, json::dumpText(body))));
        QCOMPARE(text(body["unitName"]), QStringLiteral("KG"));
        QCOMPARE(body["unit"].get<double>(), 1.0);
        QVERIFY(body["unitId"].is_null());
        QTRY_VERIFY_WITH_TIMEOUT(!visibleItem(window->contentItem(), QStringLiteral("productEditorScreen")), 20000);
        bool kept = false;
        for (const Json &p : serverProducts(backend))
            kept = kept || (text(p["name"]) == name && p.contains("unitName") && text(p["unitName"]) == "KG");
        QVERIFY(kept);
    }

    // A price that with its tax comes above the MRP is warned of under the price, while the form is typed
    // (labels print the MRP then): 149 + 5 % = 156.45 over an MRP of 154; a price of 140 (147 with tax)
    // takes the warning away.
    // The required category opens by keyboard (Enter on its field, which a tap opens too); Escape closes the
    // picker, then, from a field of the editor, the editor itself.
    // Searching the editor's category picker keeps the rows that still match: the item shown stays.
    void categorySearchKeepsTheMatchingRows()
    {
        QVERIFY(openProducts());
        QVERIFY(click(QStringLiteral("addProductButton")));
        QVERIFY(waitFor(QStringLiteral("productEditorScreen")));
        QQuickItem *category = nullptr;
        QTRY_VERIFY((category = visibleItem(visibleItem(window->contentItem(), QStringLiteral("productEditorScreen")),
                                            QStringLiteral("productCategory"))) != nullptr);
        QVERIFY(QMetaObject::invokeMethod(category, "focusField"));
        QTRY_VERIFY(window->activeFocusItem() && category->isAncestorOf(window->activeFocusItem()));
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(inventory && inventory->categories().size() >= 2);
        const ProductCategory &kept = inventory->categories().first();
        QVERIFY(kept.id && kept.name);
        const QString keptName = QStringLiteral("category_") + QString::number(*kept.id);
        const QString otherName = QStringLiteral("category_") + QString::number(*inventory->categories().last().id);
        QPointer<QQuickItem> row = waitFor(keptName);
        QVERIFY(row && waitFor(otherName));
        for (const QChar ch : *kept.name)
            QTest::keyClick(window, ch.toLatin1());
        QTRY_VERIFY(!visibleItem(window->contentItem(), otherName));
        QVERIFY2(row && visibleItem(window->contentItem(), keptName) == row.data(), "the matching row was rebuilt");
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!visibleItem(window->contentItem(), keptName));
        QQuickItem *editor = visibleItem(window->contentItem(), QStringLiteral("productEditorScreen"));
        QVERIFY(editor && QMetaObject::invokeMethod(editor, "leave"));
        QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("productEditorScreen")));
    }

    void categoryOpensByKeyboardAndEscapeClosesTheEditor()
    {
        QVERIFY(openProducts());
        QVERIFY(click(QStringLiteral("addProductButton")));
        QVERIFY(waitFor(QStringLiteral("productEditorScreen")));
        QQuickItem *category = nullptr;
        QTRY_VERIFY((category = visibleItem(visibleItem(window->contentItem(), QStringLiteral("productEditorScreen")),
                                            QStringLiteral("productCategory"))) != nullptr);
        auto picker = [this]() -> QObject * {
            const QList<QObject *> found = window->findChildren<QObject *>(QStringLiteral("categoryPicker"));
            for (QObject *o : found)
                if (o->property("opened").toBool())
                    return o;
            return nullptr;
        };
        QVERIFY(QMetaObject::invokeMethod(category, "focusField"));
        QTRY_VERIFY(window->activeFocusItem() && category->isAncestorOf(window->activeFocusItem()));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(picker());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!picker());
        QQuickItem *editor = visibleItem(window->contentItem(), QStringLiteral("productEditorScreen"));
        QVERIFY(editor);
        QQuickItem *name = visibleItem(editor, QStringLiteral("productName"));
        QVERIFY(name);
        QVERIFY(QMetaObject::invokeMethod(name, "focusField"));
        QTRY_VERIFY(window->activeFocusItem() && name->isAncestorOf(window->activeFocusItem()));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("productEditorScreen")));
        QVERIFY(visibleItem(window->contentItem(), QStringLiteral("productListScreen")));
    }

    void editorWarnsOfAPriceAboveTheMrp()
    {
        QVERIFY(openProducts());
        QVERIFY(click(QStringLiteral("addProductButton")));
        QVERIFY(waitFor(QStringLiteral("productName")));
        QQuickItem *includeTax = waitFor(QStringLiteral("includeTax"));
        QVERIFY(includeTax);
        if (includeTax->property("value").toBool())
            QVERIFY(clickItem(includeTax));
        QTRY_VERIFY(!includeTax->property("value").toBool());
        auto retype = [&](const QString &field, const QString &value) {
            QQuickItem *item = waitFor(field);
            if (!clickItem(item))
                return false;
            QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
            for (QChar c : value)
                QTest::keyClick(window, c.toLatin1());
            return true;
        };
        // The store's default rate shows first; 5 % is then picked from the rates.
        QQuickItem *gst = waitFor(QStringLiteral("gstRate"));
        QVERIFY(gst);
        QTRY_VERIFY(!gst->property("text").toString().isEmpty());
        // (the picker opens once the editor's look-ups have answered)
        QTRY_VERIFY_WITH_TIMEOUT(click(QStringLiteral("gstPickerOpen")) && waitFor(QStringLiteral("gstGrid"), 1000), 20000);
        QVERIFY(clickText(QStringLiteral("5.0%")));
        QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("gstGrid")));
        QTRY_COMPARE(gst->property("text").toString(), QStringLiteral("5"));
        QVERIFY(retype(QStringLiteral("productMrp"), QStringLiteral("154")));
        QVERIFY(retype(QStringLiteral("productPrice"), QStringLiteral("149")));
        const QString warning = QStringLiteral("⚠ ")
                                + LocalString::instance().tr(QStringLiteral("price_tax_above_mrp")).arg(QStringLiteral("156.45"), QStringLiteral("154.00"));
        QQuickItem *shown = waitFor(QStringLiteral("priceAboveMrpWarning"), 10000);
        const QString typed = waitFor(QStringLiteral("gstRate"))->property("text").toString() + QStringLiteral(" | ")
                              + waitFor(QStringLiteral("productMrp"))->property("text").toString() + QStringLiteral(" | ")
                              + waitFor(QStringLiteral("productPrice"))->property("text").toString();
        QVERIFY2(shown, qPrintable(typed));
        QTRY_COMPARE(shown->property("text").toString(), warning);
        QVERIFY(retype(QStringLiteral("productPrice"), QStringLiteral("140")));
        QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("priceAboveMrpWarning")));
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
    }

    // "View all" lists every mapped add-on with its price; a variant's entry takes the price it carries on
    // that variant, which the list then shows.
    void selectedAddOnsList()
    {
        const Json addOns = backend.state()["addons"];
        QVERIFY(addOns.size() >= 1);
        const qint64 addOn = addOns[0]["id"].get<qint64>();
        const QString name = text(addOns[0]["name"]);
        QVERIFY(editFromCard(1)); // Masala Chai, with variants
        QTest::qWait(1000); // the editor's look-ups have answered
        QVERIFY(click(QStringLiteral("addAddOns_0")));
        QVERIFY(click(QStringLiteral("pickerCard_") + QString::number(addOn)));
        QVERIFY(click(QStringLiteral("pickerClose")));
        QQuickItem *card = waitFor(QStringLiteral("addOnCard_0"));
        QVERIFY(card);
        QVERIFY(QMetaObject::invokeMethod(card, "openSelectedList"));
        QQuickItem *entry = waitFor(QStringLiteral("selectedAddOn_0"));
        QVERIFY(entry);
        QCOMPARE(visibleItem(entry, QStringLiteral("selectedAddOnName"))->property("text").toString(), name);
        QQuickItem *field = visibleItem(entry, QStringLiteral("selectedAddOnVariantPrice"));
        QVERIFY(field && clickItem(field));
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Backspace);
        for (QChar c : QStringLiteral("40"))
            QTest::keyClick(window, c.toLatin1());
        QTRY_COMPARE(visibleItem(waitFor(QStringLiteral("selectedAddOn_0")), QStringLiteral("selectedAddOnPrice"))->property("text").toString(),
                     QStringLiteral("Price: ₹40.0"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("40"));
        QVERIFY(click(QStringLiteral("dialogClose")));
        QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("selectedAddOnsList")));
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
    }

    // "Add AddOns" in the editor opens the add-on picker with its rules: an add-on of an inactive category
    // is refused with its reason and not mapped; one that may be chosen is mapped with its minimum
    // quantity, and "Done" closes the picker.
    void editorAddOnPickerKeepsItsRules()
    {
        auto *addOns = Registry::instance().tryFind<AddOnsController>();
        QVERIFY(addOns);
        run(addOns->editAddOnCategory(QStringLiteral("2"), QStringLiteral("Packing"), 2, false)); // Gift Wrap's
        run(addOns->fetchAllAddOnCategories(true));
        QVERIFY(editFromCard(5));
        QTest::qWait(1000); // the editor's look-ups have answered
        const QVariantList before = AddOnSelection::find()->addOns();
        QVERIFY(click(QStringLiteral("addAddOns_-1")));
        QVERIFY(waitFor(QStringLiteral("addOnsPicker")));
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QVERIFY(click(QStringLiteral("pickerCard_2")));
        QTRY_VERIFY(!toasts.isEmpty());
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Category is inactive, cannot select this add-on"));
        const auto mapped = [&](qint64 id) -> QVariantMap {
            for (const QVariant &a : AddOnSelection::find()->addOns())
                if (a.toMap().value("id").toLongLong() == id)
                    return a.toMap();
            return {};
        };
        QVERIFY(mapped(2).isEmpty());
        QVERIFY(mapped(3).isEmpty());
        QVERIFY(click(QStringLiteral("pickerCard_3")));
        QTRY_VERIFY(!mapped(3).isEmpty());
        QCOMPARE(mapped(3).value("selectedQuantity").toInt(), 1);
        QVERIFY(click(QStringLiteral("pickerClose")));
        QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("addOnsPicker")));
        QCOMPARE(AddOnSelection::find()->addOns().size(), before.size() + 1);
        run(addOns->editAddOnCategory(QStringLiteral("2"), QStringLiteral("Packing"), 2, true));
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
    }

    // A picture generated with AI is offered for cropping: the main image holds the generated picture
    // until the crop is confirmed, then the crop, which is kept beside the application's data (a product
    // queued offline uploads it later), not in the temporary folder.
    void aiImageIsOfferedForCropping()
    {
        QVERIFY(openProducts());
        QVERIFY(click(QStringLiteral("addProductButton")));
        QVERIFY(waitFor(QStringLiteral("productName")));
        QTest::qWait(1000); // the editor's look-ups have answered
        QVERIFY(typeInto(QStringLiteral("productName"), QStringLiteral("Masala Tea"), false));
        QVERIFY(click(QStringLiteral("productCategory")));
        QVERIFY(click(QStringLiteral("category_1")));
        const size_t asked = backend.state()["aiImages"].size();
        QVERIFY(click(QStringLiteral("mainImageTile")));
        QVERIFY(click(QStringLiteral("pickAi")));
        QQuickItem *confirm = waitFor(QStringLiteral("cropConfirm"));
        QVERIFY(confirm);
        QCOMPARE(backend.state()["aiImages"].size(), asked + 1);
        const QString generated = inventory->productForm().productImageFile();
        QVERIFY(!generated.isEmpty());
        QVERIFY(clickItem(confirm));
        QTRY_VERIFY(inventory->productForm().productImageFile() != generated && !inventory->productForm().productImageFile().isEmpty());
        const QString cropped = inventory->productForm().productImageFile();
        QVERIFY2(cropped.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)), qPrintable(cropped));
        QVERIFY(QFileInfo(cropped).isFile());
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
    }

    // Two stock changes of one day sit under one "Today" header in the product's stock history.
    void stockHistoryGroupsByDay()
    {
        const qint64 id = 5;
        QVERIFY(openProducts());
        QVERIFY(showOnly(text(serverProduct(backend, id)["name"])));
        for (const char *quantity : {"2", "3"}) {
            const size_t before = backend.requests(QStringLiteral("/api/stock")).size();
            QVERIFY(cardAction(id, 4));
            QVERIFY(typeInto(QStringLiteral("stockQuantityField"), QString::fromLatin1(quantity)));
            QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("/api/stock")).size() == before + 1, 20000);
            QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("productStockDialog")));
        }
        QVERIFY(cardAction(id, 7));
        const std::function<int(QQuickItem *)> rows = [&](QQuickItem *from) {
            int n = from && from->isVisible() && from->objectName() == QLatin1String("stockHistoryRow") ? 1 : 0;
            if (from && from->isVisible())
                for (QQuickItem *c : from->childItems())
                    n += rows(c);
            return n;
        };
        QTRY_VERIFY_WITH_TIMEOUT(rows(window->contentItem()) >= 2, 20000);
        const std::function<int(QQuickItem *)> todays = [&](QQuickItem *from) {
            if (!from || !from->isVisible())
                return 0;
            int n = from->property("text").toString() == QLatin1String("Today") ? 1 : 0;
            for (QQuickItem *c : from->childItems())
                n += todays(c);
            return n;
        };
        QCOMPARE(todays(window->contentItem()), 1);
        QVERIFY(click(QStringLiteral("dialogClose")));
    }

    // The price categories screen shows its own list (catalog/CatalogPriceCategories): a category added in
    // its dialog appears as a card, and one deleted leaves the grid.
    void priceCategoryScreenShowsItsList()
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
        QTRY_VERIFY(Navigator::instance().currentRoute().contains(QStringLiteral("root"), Qt::CaseInsensitive));
        if (!visibleItem(window->contentItem(), QStringLiteral("subRow_Price Category")))
            QVERIFY(click(QStringLiteral("menuRow_Inventory")));
        QVERIFY(click(QStringLiteral("subRow_Price Category")));
        QVERIFY(waitFor(QStringLiteral("priceCategoryScreen")));
        QVERIFY(click(QStringLiteral("addPriceCategory")));
        QVERIFY(typeInto(QStringLiteral("priceCategoryName"), QStringLiteral("Road Festival"), false));
        QVERIFY(click(QStringLiteral("savePriceCategory")));
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(QStringLiteral("additionalPriceCategory/add")).empty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(window->contentItem(), QStringLiteral("Road Festival")), 20000);
        int card = -1;
        for (int i = 0; card < 0 && i < 50; ++i)
            if (QQuickItem *c = visibleItem(window->contentItem(), QStringLiteral("priceCategoryCard_") + QString::number(i)))
                if (visibleText(c, QStringLiteral("Road Festival")))
                    card = i;
        QVERIFY(card >= 0);
        QVERIFY(click(QStringLiteral("deletePriceCategory_") + QString::number(card)));
        QVERIFY(click(QStringLiteral("confirmDeletePriceCategory")));
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(QStringLiteral("additionalPriceCategory/delete")).empty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!visibleText(window->contentItem(), QStringLiteral("Road Festival")), 20000);

        // In Hindi the screen, its form and the form's refusal are Hindi (they were English in every language).
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        QTRY_VERIFY(visibleText(window->contentItem(), QStringLiteral("+ श्रेणी जोड़ें")));
        QVERIFY(!visibleText(window->contentItem(), QStringLiteral("+ Add Category")));
        QVERIFY(click(QStringLiteral("addPriceCategory")));
        QTRY_VERIFY(visibleText(window->contentItem(), QStringLiteral("+ दाम श्रेणी जोड़ें")));
        QVERIFY(click(QStringLiteral("savePriceCategory"))); // no name
        QQuickItem *error = waitFor(QStringLiteral("priceCategoryNameError"));
        QVERIFY(error);
        QTRY_COMPARE(error->property("text").toString(), QStringLiteral("कृपया कैटेगरी का नाम डालें"));
        QTest::keyClick(window, Qt::Key_Escape);
        LocalString::instance().setLocale(QStringLiteral("en_US"));
    }

    // Switching a price category off and on again changes its card in place: the card stays the same item.
    void priceCategoryCardKeptWhenSwitched()
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
        QTRY_VERIFY(Navigator::instance().currentRoute().contains(QStringLiteral("root"), Qt::CaseInsensitive));
        if (!visibleItem(window->contentItem(), QStringLiteral("subRow_Price Category")))
            QVERIFY(click(QStringLiteral("menuRow_Inventory")));
        QVERIFY(click(QStringLiteral("subRow_Price Category")));
        QVERIFY(waitFor(QStringLiteral("priceCategoryScreen")));
        QPointer<QQuickItem> card = waitFor(QStringLiteral("priceCategoryCard_0"));
        QQuickItem *active = waitFor(QStringLiteral("priceCategoryActive_0"));
        QVERIFY(card && active);
        const bool was = active->property("checked").toBool();
        for (const bool now : {!was, was}) {
            QVERIFY(click(QStringLiteral("priceCategoryActive_0")));
            // The service's list holds the change (the screen has read it again).
            QTRY_VERIFY_WITH_TIMEOUT(!CatalogPriceCategories::find()->priceCategories().isEmpty() &&
                                         CatalogPriceCategories::find()->priceCategories().first().isActive() == now,
                                     20000);
            QVERIFY2(card && visibleItem(window->contentItem(), QStringLiteral("priceCategoryCard_0")) == card.data(),
                     "the card was rebuilt");
        }
    }

    void cleanupTestCase() { engine.reset(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    CatalogueRoadTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_catalogueroad.moc"
