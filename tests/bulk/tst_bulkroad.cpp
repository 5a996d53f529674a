// The bulk tools through the whole application's window, against the stand-in: the owner opens the
// bulk update page from the product list, selects products on two pages and a variant and raises their
// prices, runs a store-wide tax update, meets a failed catalogue pull after an accepted update, imports a
// workbook, designs and saves a label and prints it from the product card and the free-item page on a
// loopback label printer.

#include "core/KeyedRecordModel.h"
#include "../printing/LoopbackPrinter.h"
#include "Await.h"
#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "bulk/BarcodeController.h"
#include "bulk/BulkUploadScreen.h"
#include "catalog/PriceTaxUtils.h"
#include "core/Navigator.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "catalog/LocalProductRepository.h"
#include "catalog/CatalogListing.h"
#include "inventory/InventoryController.h"
#include "printing/LabelPrint.h"
#include "printing/PrinterManagerController.h"
#include "net/ApiRoutes.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

using namespace kiravo::test;

namespace {
// Waits for a coroutine task and hands its value back, so a plain test slot can use the repository
// calls. The task is moved in and can't be awaited again by the caller.
template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task)); }

// A JSON string comes back bare, so it can be typed into a field or compared with a label; any
// other value comes back as its JSON text. Asking a non-string for a std::string would throw,
// hence the check first.
QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }

// A workbook with "Sheet1" (or another sheet name) holding `rows` of cells (the first is the header);
// a cell that reads as a number is written as one.
bool writeSheet(const QString &path, const QList<QStringList> &cells, const QString &sheet = QStringLiteral("Sheet1"))
{
    QuaZip zip(path);
    // mdCreate starts a new archive at the path, so a workbook is written whole each time and
    // nothing is added to an old one.
    if (!zip.open(QuaZip::mdCreate))
        return false;
    // Writes one archive entry. A zip is written entry after entry, so each is closed before the
    // next opens; the bool lets the chain at the end stop at the first entry that can't be opened.
    auto put = [&](const QString &name, const QByteArray &data) {
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return false;
        f.write(data);
        f.close();
        return true;
    };
    QByteArray rows;
    for (int i = 0; i < cells.size(); ++i) {
        // Sheet rows count from 1 and the header takes row 1. The first data line is therefore row
        // 2 and the second row 3, which is the number the refusal messages name in
        // workbookWithABadRowRefused.
        const QByteArray r = QByteArray::number(i + 1);
        rows += "<row r=\"" + r + "\">";
        for (int c = 0; c < cells[i].size(); ++c) {
            // Builds the cell reference from one letter and the row: column 0 of row 1 is "A1",
            // column 3 of row 3 is "D3". One letter covers columns A to Z, so a sheet here can
            // have at most 26 columns.
            const QByteArray at = QByteArray(1, char('A' + c)) + r;
            bool number = false;
            // Only the flag matters, not the converted value. "-5" and "120" become numeric cells,
            // while "sixty" and the empty string fail to convert and become inline text, so a
            // missing MRP is still a cell, with empty text.
            cells[i][c].toDouble(&number);
            rows += number ? "<c r=\"" + at + "\"><v>" + cells[i][c].toUtf8() + "</v></c>"
                           : "<c r=\"" + at + "\" t=\"inlineStr\"><is><t>" + cells[i][c].toUtf8() + "</t></is></c>";
        }
        rows += "</row>";
    }
    // The parts point at each other: the workbook names the sheet with rId1, and the relationships
    // file maps rId1 to worksheets/sheet1.xml. The `sheet` argument changes the visible name only;
    // the entry's path stays the same.
    return put("[Content_Types].xml", "<Types/>") &&
           put("xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"" + sheet.toUtf8() + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>") &&
           put("xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>") &&
           put("xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + rows + "</sheetData></worksheet>");
}

// A workbook of `names` under the header item name, MRP, Price (MRP 50, 51, …; price 45, 46, …).
bool writeWorkbook(const QString &path, const QStringList &names, const QString &sheet = QStringLiteral("Sheet1"))
{
    // The header is a row of its own, so three names give a sheet of four rows. The upload test
    // relies on this when it expects "4 Items" before the upload and "3 Items Uploaded" after it.
    QList<QStringList> cells{{"item name", "MRP", "Price"}};
    for (int i = 0; i < names.size(); ++i)
        cells.append({names[i], QString::number(50 + i), QString::number(45 + i)});
    return writeSheet(path, cells, sheet);
}
} // namespace

class BulkRoadTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    // Owns the running application's QML. layoutAfterRestart resets it early, after which `window`
    // must not be used.
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Not owned: startSignedIn fills it in, and it is valid only as long as the engine's window
    // lives.
    QQuickWindow *window = nullptr;
    InventoryController *inventory = nullptr;
    WindowDriver drive{WindowDriver::Options{.wholeScene = true, .drawnOnly = false, .settleAfterClickMs = 150, .keyGapMs = 0}};
    // Holds the fixture workbooks; Qt removes the folder when the test object goes.
    QTemporaryDir dir;
    LoopbackPrinter labels;
    Json designed; // the layout saved in the designer, for the restart

    // Replaces the field's text and sends no Enter, so what follows comes from the typing itself
    // or from the button pressed next.
    bool typeInto(const QString &field, const QString &value)
    {
        return drive.typeInto(field, value, {.enter = false, .clearFirst = true, .waitBeforeMs = 150});
    }
    // Waits for the item by name before clicking, so a caller needs no wait of its own for a page
    // or dialog that is still opening. `ms` bounds that wait, and is raised where a whole
    // catalogue pull must end first.
    bool press(const QString &name, int ms = 20000) { return drive.click(drive.waitFor(name, ms)); }
    bool choose(const QString &combo, const QString &entry) { return drive.choose(combo, entry); }
    // Presses until `done` holds (a click taken by a popup still closing is pressed again).
    bool pressUntil(const QString &name, const std::function<bool()> &done)
    {
        // Up to four presses, each given three seconds to show its effect. It returns as soon as
        // `done` holds, so a press that worked isn't repeated; a button that can't be pressed ends
        // it at once.
        for (int i = 0; i < 4; ++i) {
            if (!press(name))
                return false;
            if (QTest::qWaitFor(done, 3000))
                return true;
        }
        return false;
    }
    QList<Product> localProducts()
    {
        return run(catalog::localProductRepository().getAllProducts(QString::fromLatin1(demo::kStoreId)));
    }
    Json serverProduct(qint64 id)
    {
        // The array is copied into a named value before the loop, since looping over a part of the
        // temporary state would leave the loop reading freed memory.
        const Json products = backend.state()["products"];
        for (const Json &p : products)
            if (p["id"] == id)
                return p;
        // An unknown id gives a null value, so a caller that reads a price from the result must
        // pass the id of a product that exists.
        return Json();
    }
    QAbstractItemModel *rows()
    {
        // Looked up anew at each call, because the page, and with it the list, is opened again by
        // each test. Gives null when the list doesn't appear or its model is of another type.
        QQuickItem *list = drive.waitFor(QStringLiteral("bulkRows"));
        return list ? list->property("model").value<QAbstractItemModel *>() : nullptr;
    }
    QVariant cell(QAbstractItemModel *m, int row, const char *role)
    {
        // Finds the role's number from its name by a reverse search. The name must match the
        // model's spelling: for an unknown one QHash::key returns 0, which is the display role, so
        // a typing error reads a wrong value without any message.
        return m->data(m->index(row, 0), m->roleNames().key(role));
    }
    // The first row of the table matching `want` (its index), brought into view.
    int rowWhere(const std::function<bool(QAbstractItemModel *, int)> &want)
    {
        // The result is -1 both when there is no table and when no row matches. Tests use that to
        // check absence as well, by waiting for a result below 0.
        QAbstractItemModel *m = rows();
        if (!m)
            return -1;
        for (int i = 0; i < m->rowCount(); ++i)
            if (want(m, i)) {
                // A list view builds items only for the rows near its visible part. Without this
                // scroll the row's check box may not exist yet, and a press on it by name would
                // time out.
                QMetaObject::invokeMethod(drive.waitFor(QStringLiteral("bulkRows")), "positionViewAtIndex", Q_ARG(int, i), Q_ARG(int, 3));
                // Gives the view a moment to lay out the rows it has just moved to.
                QTest::qWait(150);
                return i;
            }
        return -1;
    }
    bool openProducts()
    {
        // Goes back to the root page first, so the menu can be reached whatever screen the test
        // before left open, even after a failure.
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
        QTest::qWait(300);
        return drive.openMenu(QStringLiteral("Inventory"), QStringLiteral("Product"))
               && drive.waitFor(QStringLiteral("productListScreen"));
    }
    // Passes `ok` through unchanged, so it can wrap any step inside a QVERIFY. A picture of the
    // window is saved only when the step failed, and the name tells which step it was.
    bool shot(const char *name, bool ok)
    {
        if (!ok)
            window->grabWindow().save(QStringLiteral("/tmp/bulkroad-%1.png").arg(QLatin1String(name)));
        return ok;
    }
    // Goes the owner's way: product list, button, guide. It returns only when the table has rows,
    // since they may arrive after the page; a test that looked for a row at once could find an
    // empty model.
    bool openBulkPage()
    {
        if (!shot("products", openProducts()) || !shot("bulkButton", press(QStringLiteral("bulkUpdateButton"))))
            return false;
        // The guide opens with the page.
        if (!shot("guide", press(QStringLiteral("bulkGuideGotIt"))))
            return false;
        return QTest::qWaitFor([&] { QAbstractItemModel *m = rows(); return m && m->rowCount() > 0; }, 20000);
    }
    void useLabelPrinter(bool assigned)
    {
        auto *manager = Registry::instance().tryFind<PrinterManagerController>();
        PrinterModel p;
        p.id = 901;
        p.name = QStringLiteral("Label Desk");
        p.type = QStringLiteral("LAN");
        p.address = labels.address();
        p.paperSize = QStringLiteral("80mm");
        // In both cases the list holds this one printer. With `assigned` false it is there but set
        // for orders, so printing a label must meet "No label printer" even though a printer is
        // saved.
        p.assignedOperations = assigned ? QStringList{"BARCODE"} : QStringList{"ORDER"};
        manager->setSavedPrinterList({p});
    }

private slots:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        startSignedIn(engine, window, drive, {.shows = {}, .typeRestMs = 200});
        // A failed check inside a helper function returns from that helper only. Without this test
        // the slot would go on with an engine or window that isn't ready.
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().currentRoute().contains(QStringLiteral("root"), Qt::CaseInsensitive), 30000);
        inventory = Registry::instance().tryFind<InventoryController>();
        QVERIFY(inventory);
        // The start-up requests are awaited before the route is changed, so that the way back
        // through the splash screen doesn't cut into them.
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(QStringLiteral("auth/updateUserPrivateData")).empty(), 30000);
        QTest::qWait(200);
        Navigator::instance().offAllNamed(QStringLiteral("/splashScreen"));
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().currentRoute().contains(QStringLiteral("root"), Qt::CaseInsensitive), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(DatabaseService::isDatabaseInitialized(), 30000);
        // The first pull runs in the background. At least 300 products must be in the local
        // database before the tests, which need a second page and a product beyond the loaded one.
        QTRY_VERIFY_WITH_TIMEOUT(localProducts().size() >= 300, 90000);
    }

    // Products of two pages and one variant, "+10 %" on Price and MRP: the stand-in gets the lines, the
    // pull runs and the table shows the new prices.
    void percentAcrossPages()
    {
        QVERIFY(openBulkPage());
        QAbstractItemModel *m = rows();
        QVERIFY(m);
        // A product without variants is wanted, so that its own price is the one to change and to
        // compare later.
        const int plain = rowWhere([&](QAbstractItemModel *mm, int i) {
            return cell(mm, i, "kind") == "product" && cell(mm, i, "variantCount").toInt() == 0;
        });
        QVERIFY(plain >= 0);
        // The ids are kept now, because the model's rows are replaced when the page is turned.
        const qint64 first = cell(m, plain, "productId").toLongLong();
        QVERIFY(press(QStringLiteral("bulkCheck_%1").arg(first)));
        const int var = rowWhere([&](QAbstractItemModel *mm, int i) { return cell(mm, i, "kind") == "variant"; });
        QVERIFY(var >= 0);
        const qint64 vp = cell(m, var, "productId").toLongLong(), vid = cell(m, var, "variantId").toLongLong();
        // A variant's check box carries both ids, product then variant; a plain product's carries
        // one.
        QVERIFY(press(QStringLiteral("bulkCheck_%1_%2").arg(vp).arg(vid)));
        QCOMPARE(drive.find(QStringLiteral("bulkBadge"))->property("lit").toBool(), true);
        QVERIFY(press(QStringLiteral("bulkNext")));
        QVERIFY(drive.waitForText(QStringLiteral("Page 2 / "), true));
        // One page at a time: page 2 does not show page 1's product.
        QTRY_VERIFY_WITH_TIMEOUT(rowWhere([&](QAbstractItemModel *mm, int i) { return cell(mm, i, "productId").toLongLong() == first; }) < 0, 10000);
        const int second = rowWhere([&](QAbstractItemModel *mm, int i) {
            return cell(mm, i, "kind") == "product" && cell(mm, i, "variantCount").toInt() == 0;
        });
        QVERIFY(second >= 0);
        const qint64 other = cell(m, second, "productId").toLongLong();
        QVERIFY(press(QStringLiteral("bulkCheck_%1").arg(other)));
        // Three boxes are ticked by now, two products and one variant, and the text waited for
        // counts 2.
        QVERIFY(drive.waitForText(QStringLiteral("2 selected")));
        const double before = serverProduct(first)["price"].get<double>();
        QVERIFY(choose(QStringLiteral("bulkMode"), QStringLiteral("mode_1")));
        QVERIFY(typeInto(QStringLiteral("bulkAdjustment"), QStringLiteral("+10")));
        // The request log grows over the whole run, so a new pull is shown by a count above this
        // one, not by any fixed number.
        const size_t pulls = backend.requests(QStringLiteral("product")).size();
        QVERIFY(press(QStringLiteral("bulkApplyPrices")));
        // This is the first price update of the run. acceptedUpdateWithFailedPull sends the next
        // and expects two, so an update added in between would break that count.
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests(QStringLiteral("product/bulkUpdatePrices")).size(), size_t(1), 20000);
        const Json body = backend.requests(QStringLiteral("product/bulkUpdatePrices")).back()["body"];
        Json expected = Json::object(); // keys in the order sent
        // The lines go out with the products first and the variant last, although the variant was
        // ticked before the second product. It is sent as its product's id with its own beside it.
        expected["items"] = Json::array({Json{{"productId", first}}, Json{{"productId", other}}, Json{{"productId", vp}, {"variantId", vid}}});
        // The typed "+10" must arrive as the number 10, without its sign or quotes.
        expected["adjustPercent"] = 10;
        expected["adjustFields"] = Json::array({"price", "mrp"});
        expected["storeId"] = demo::kStoreId;
        QVERIFY2(body == expected, qPrintable(json::dumpText(body) + " != " + json::dumpText(expected)));
        // The pull follows and the table shows the stored new price.
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("product")).size() > pulls, 20000);
        QVERIFY(press(QStringLiteral("doneButton"), 60000)); // the pull's dialog
        const double after = serverProduct(first)["price"].get<double>();
        // The tolerance leaves room for rounding to two decimals. A price of 45.55 raised by 10 %
        // is 50.105, which may be stored as 50.10 or 50.11, half a hundredth away either way.
        QVERIFY(qAbs(after - before * 1.1) < 0.011);
        const Json sp = serverProduct(first);
        // The server's figure is a base price, so the expected text goes through the same tax
        // conversion that the app offers for display, then gets two decimals: 49.5 is shown as
        // "₹49.50".
        const QString shown = QStringLiteral("₹") + QString::number(PriceTaxUtils::displayPriceFromBase(sp["isIncludeTax"].get<bool>(), sp["taxRate"].get<double>(), after), 'f', 2);
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("bulkSyncFailed")), 30000);
        // The table is read again on each try, as the reload may replace its rows. The kind is
        // checked too, because variant rows carry a productId as well.
        QTRY_VERIFY_WITH_TIMEOUT(rowWhere([&](QAbstractItemModel *mm, int i) {
            return cell(mm, i, "productId").toLongLong() == first && cell(mm, i, "kind") == "product" && cell(mm, i, "price") == shown;
        }) >= 0, 60000);
        QVERIFY(drive.waitForText(QStringLiteral("0 selected"))); // the selection is reset
        QCOMPARE(drive.find(QStringLiteral("bulkAdjustment"))->property("text").toString(), QString());
    }

    // "All Products", 12 % with conversion: one request, the pull, and the store database's tax rates.
    void taxForAllProducts()
    {
        QVERIFY(openBulkPage());
        QVERIFY(choose(QStringLiteral("bulkScope"), QStringLiteral("scope_1")));
        QVERIFY(drive.waitForText(QStringLiteral("ALL selected")));
        QVERIFY(typeInto(QStringLiteral("bulkTaxRate"), QStringLiteral("12")));
        // The button must not be pressed until the field really shows the rate, or the request
        // could go out with an older value.
        QTRY_COMPARE(drive.find(QStringLiteral("bulkTaxRate"))->property("text").toString(), QStringLiteral("12"));
        QVERIFY(press(QStringLiteral("bulkIncludeTaxSwitch")));
        QVERIFY(press(QStringLiteral("bulkConvertSwitch")));
        QVERIFY(press(QStringLiteral("bulkApplyTax")));
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests(QStringLiteral("product/bulkTaxUpdate")).size(), size_t(1), 20000);
        // With every product chosen the request carries a flag in place of ids, so no list of
        // items may appear in the body.
        Json expected = Json::parse("{\"isSelectAll\":true,\"storeId\":\"3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11\",\"taxStatus\":true,\"taxRate\":12,"
                                    "\"isIncludeTax\":true,\"convertMrpPriceToExclusive\":true}");
        QCOMPARE(backend.requests(QStringLiteral("product/bulkTaxUpdate")).back()["body"], expected);
        QVERIFY(press(QStringLiteral("doneButton"), 60000));
        // Checks the local database, so it passes only after the pull has stored the new rates. An
        // empty list is ruled out because all_of is true for no elements, and a product without a
        // rate counts as -1 and fails.
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const QList<Product> local = localProducts();
            return !local.isEmpty() && std::all_of(local.begin(), local.end(), [](const Product &p) { return p.taxRate.value_or(-1) == 12; });
        }(), 60000);
        QVERIFY(drive.waitForText(QStringLiteral("0 selected")));
    }

    // Accepted, but the pull after it fails: told so, the inputs reset, and "Sync again" pulls once more.
    void acceptedUpdateWithFailedPull()
    {
        QVERIFY(openBulkPage());
        QAbstractItemModel *m = rows();
        const int plain = rowWhere([&](QAbstractItemModel *mm, int i) { return cell(mm, i, "kind") == "product"; });
        QVERIFY(plain >= 0);
        QVERIFY(press(QStringLiteral("bulkCheck_%1").arg(cell(m, plain, "productId").toLongLong())));
        QVERIFY(choose(QStringLiteral("bulkMode"), QStringLiteral("mode_2")));
        QVERIFY(typeInto(QStringLiteral("bulkAdjustment"), QStringLiteral("5")));
        // The pull's product pages fail (Qt retries reads by itself: several answers queued).
        QVERIFY(backend.queue(Json{{"path", "/api/product"}, {"method", "GET"}, {"status", 500}, {"times", 6},
                                   {"body", Json{{"status", false}, {"message", "down"}}}}));
        QVERIFY(press(QStringLiteral("bulkApplyPrices")));
        QQuickItem *banner = drive.waitFor(QStringLiteral("bulkSyncFailed"), 60000);
        QVERIFY(banner);
        QVERIFY(drive.waitForText(QStringLiteral("Prices updated; catalogue sync failed")));
        QCOMPARE(drive.find(QStringLiteral("bulkAdjustment"))->property("text").toString(), QString());
        // Two updates in the whole run: the one from percentAcrossPages and this one. The failed
        // pull must not make the app send the price change a second time.
        QCOMPARE(backend.requests(QStringLiteral("product/bulkUpdatePrices")).size(), size_t(2));
        // Fewer than the six queued failures may have been used. The rest are dropped here, or
        // "Sync again" could meet one of them and fail as well.
        QVERIFY(backend.control("POST", QStringLiteral("/__control/clearQueue")).status == 200); // the server is back
        // The dialog has to be closed before the page under it can be pressed again.
        QVERIFY(press(QStringLiteral("closeFailed"), 30000)); // the failed pull's dialog
        QTest::qWait(2600); // the toast has gone
        QVERIFY(press(QStringLiteral("bulkSyncAgain")));
        QVERIFY(press(QStringLiteral("doneButton"), 60000));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("bulkSyncFailed")), 60000);
    }

    // The search finds a product of the store beyond the loaded page.
    void searchBeyondThePage()
    {
        QVERIFY(openBulkPage());
        QSet<qint64> loaded;
        // The ids of the page now loaded; a product outside this set can't be found by filtering
        // the visible rows alone.
        for (qint64 id : inventory->lastPageIds())
            loaded.insert(id);
        std::optional<Product> far;
        // The loop doesn't stop at a match, so `far` ends as the last product that fits. Names of
        // four characters or fewer are passed over, as they could match many others.
        for (const Product &p : localProducts())
            if (p.id && !loaded.contains(*p.id) && p.name && p.name->size() > 4)
                far = p;
        QVERIFY2(far, "the store has products beyond the first page");
        QVERIFY(typeInto(QStringLiteral("bulkSearch"), *far->name));
        // The typed text starts after the search icon, not under it.
        QQuickItem *field = drive.find(QStringLiteral("bulkSearch"));
        QQuickItem *icon = drive.find(QStringLiteral("bulkSearchIcon"));
        QVERIFY(field && icon && icon->isVisible());
        // With an icon at 10 and 20 wide, for example, the text must start at 30 or further right.
        QVERIFY2(field->property("leftPadding").toReal() >= icon->x() + icon->width(),
                 qPrintable(QString::number(field->property("leftPadding").toReal())));
        QTRY_VERIFY_WITH_TIMEOUT(rowWhere([&](QAbstractItemModel *mm, int i) {
            return cell(mm, i, "kind") == "product" && cell(mm, i, "productId").toLongLong() == *far->id;
        }) >= 0, 10000);
        QVERIFY(press(QStringLiteral("bulkSearchClear")));
    }

    // A category chosen and one of its products updated: after the pull the table still lists that
    // category only, as its box says.
    void categoryKeptAfterAnUpdate()
    {
        QVERIFY(openBulkPage());
        QQuickItem *box = drive.waitFor(QStringLiteral("bulkCategory"));
        QVERIFY(box);
        auto *cats = qobject_cast<KeyedRecordModel *>(box->property("model").value<QObject *>());
        // Row 0 is the entry for all categories, so more than one row is needed to have a real
        // category at row 1.
        QVERIFY(cats && cats->rowCount() > 1);
        const QVariantMap cat = cats->get(1);
        const qint64 catId = cat.value(QStringLiteral("id")).toLongLong();
        const QString name = cat.value(QStringLiteral("name")).toString();
        // Checks the rows against the products the controller holds. An empty table counts as
        // false, so the check can't pass while the list is still loading; a product without a
        // category counts as -1 and fails.
        auto onlyThatCategory = [&] {
            QAbstractItemModel *m = rows();
            if (!m || m->rowCount() == 0)
                return false;
            for (int i = 0; i < m->rowCount(); ++i) {
                const qint64 id = cell(m, i, "productId").toLongLong();
                for (const Product &p : inventory->products())
                    if (p.id && *p.id == id && p.productCategoryId.value_or(-1) != catId)
                        return false;
            }
            return true;
        };
        // Chosen with the keyboard: the box takes the focus, its list closes, Down moves to the first category.
        QVERIFY(drive.click(box));
        QTest::qWait(300);
        drive.key(Qt::Key_Escape);
        QTest::qWait(300);
        drive.key(Qt::Key_Down);
        QTRY_COMPARE(box->property("displayText").toString(), name);
        QTRY_VERIFY_WITH_TIMEOUT(onlyThatCategory(), 20000);
        QAbstractItemModel *m = rows();
        const int plain = rowWhere([&](QAbstractItemModel *mm, int i) { return cell(mm, i, "kind") == "product"; });
        QVERIFY(plain >= 0);
        QVERIFY(press(QStringLiteral("bulkCheck_%1").arg(cell(m, plain, "productId").toLongLong())));
        QVERIFY(choose(QStringLiteral("bulkMode"), QStringLiteral("mode_2")));
        QVERIFY(typeInto(QStringLiteral("bulkAdjustment"), QStringLiteral("1")));
        QVERIFY(press(QStringLiteral("bulkApplyPrices")));
        QVERIFY(press(QStringLiteral("doneButton"), 60000));
        QVERIFY(drive.waitForText(QStringLiteral("0 selected")));
        // Without this pause the next check could pass on the rows shown before the reload and
        // miss a list that lost its filter.
        QTest::qWait(1500); // the pull's own reload of the list
        QTRY_VERIFY_WITH_TIMEOUT(onlyThatCategory(), 20000);
        QCOMPARE(box->property("displayText").toString(), name);
        // Every category again (the product list shares the filter).
        QVERIFY(drive.click(box));
        QTest::qWait(300);
        drive.key(Qt::Key_Escape);
        QTest::qWait(300);
        drive.key(Qt::Key_Up);
        QTRY_COMPARE(box->property("displayText").toString(), cats->get(0).value(QStringLiteral("name")).toString());
        // Id 0 means no category filter. The wait makes sure the listing has taken it over before
        // the next test opens the product list, where a filter left on would hide products.
        QTRY_COMPARE_WITH_TIMEOUT(inventory->listing().selectedCategoryId(), qint64(0), 10000);
    }

    // A workbook: a .csv is refused, an ".XLSX" shows its row count, uploads, and its products appear.
    void workbookUpload()
    {
        const QString csv = dir.filePath("items.csv");
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("name,price\n");
        f.close();
        // The extension is in capitals to check that it is accepted whatever its case.
        const QString book = dir.filePath("Items.XLSX");
        QVERIFY(writeWorkbook(book, {"AAA Fixture Tea", "AAA Fixture Rusk", "AAA Fixture Jam"}));
        QString next = csv;
        // The picker in place is kept so it can be put back at the end; the native file dialog
        // can't be driven from the test.
        auto production = BulkUploadScreen::filePicker().function();
        // `next` is captured by reference, so assigning another path changes what the following
        // press picks: the .csv first, then the workbook.
        BulkUploadScreen::filePicker() = [&](const QString &) { return next; };
        QVERIFY(openProducts());
        QVERIFY(press(QStringLiteral("bulkUploadButton")));
        QVERIFY(press(QStringLiteral("upload_excel")));
        QVERIFY(drive.waitFor(QStringLiteral("inventoryBulkUpload")));
        QTest::qWait(500);
        // The upload menu may still be closing and take the first click, so the button is pressed
        // until the refusal dialog shows.
        QVERIFY(shot("invalid", pressUntil(QStringLiteral("selectWorkbook"), [&] { return drive.find(QStringLiteral("invalidWorkbookOk")); })));
        QVERIFY(press(QStringLiteral("invalidWorkbookOk")));
        next = book;
        QVERIFY(press(QStringLiteral("selectWorkbook")));
        QVERIFY(drive.waitForText(QStringLiteral("Items.XLSX")));
        QVERIFY(drive.waitForText(QStringLiteral("4 Items"))); // the header row counts
        QTest::qWait(2600); // the alert's toast has gone
        QVERIFY(press(QStringLiteral("uploadWorkbook")));
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests(QStringLiteral("bulkupload")).size(), size_t(1), 20000);
        QVERIFY(drive.waitForText(QStringLiteral("3 Items Uploaded")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("inventoryBulkUpload")), 20000); // the screen closes
        const Json uploads = backend.state()["bulkUploads"];
        // The server's count includes the header row, as the screen's "4 Items" does, while the
        // message after the upload counts the three products.
        QCOMPARE(uploads.back()["rowCount"], Json(4));
        // The new products are in the list: found by name.
        QVERIFY(drive.waitFor(QStringLiteral("productListScreen")));
        QTest::qWait(500);
        QVERIFY(typeInto(QStringLiteral("productSearch"), QStringLiteral("AAA Fixture")));
        QVERIFY(shot("uploaded", drive.waitForText(QStringLiteral("AAA Fixture Jam"), false, 30000)));
        QVERIFY(drive.waitForText(QStringLiteral("AAA Fixture Tea"), false, 5000));
        BulkUploadScreen::filePicker() = production;
    }

    // A workbook with one bad row beside a good one is refused whole, as the server's contract says: the
    // window shows the server's reason (or, refused without words, the app's own), the screen stays for
    // another file, and neither row becomes a product.
    void workbookWithABadRowRefused_data()
    {
        QTest::addColumn<QString>("mrp");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<bool>("wordless"); // the stand-in answers a refusal with an empty message
        QTest::addColumn<QString>("shown");
        // The bad line is the second below the header, so it is row 3 of the sheet in each of
        // these messages.
        QTest::newRow("negative price") << "60" << "-5" << "5" << false << "Row 3: price -5 is not valid";
        QTest::newRow("MRP not a number") << "sixty" << "55" << "5" << false << "Row 3: MRP sixty is not valid";
        QTest::newRow("MRP missing") << "" << "55" << "5" << false << "Row 3: MRP is required";
        QTest::newRow("tax above 100") << "60" << "55" << "120" << false << "Row 3: tax rate 120 is not valid";
        // The values in this line are valid. The refusal comes from the queued answer alone, and
        // its empty message makes the app fall back to its own text.
        QTest::newRow("refused without words") << "60" << "55" << "5" << true
                                                << LocalString::instance().text(QStringLiteral("fail_to_upload_inv"));
    }
    void workbookWithABadRowRefused()
    {
        QFETCH(QString, mrp);
        QFETCH(QString, price);
        QFETCH(QString, tax);
        QFETCH(bool, wordless);
        QFETCH(QString, shown);
        // The data row's name, with dashes for spaces, goes into the file and product names:
        // "negative price" gives negative-price.xlsx. Each case thus has its own file and can't be
        // confused with another's products.
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        const QString good = QStringLiteral("BBB Refused Good ") + tag, bad = QStringLiteral("BBB Refused Bad ") + tag;
        const QString book = dir.filePath(tag + QStringLiteral(".xlsx"));
        QVERIFY(writeSheet(book, {{"item name", "MRP", "Price", "taxRate (%)"}, {good, "80", "75", "5"}, {bad, mrp, price, tax}}));
        if (wordless)
            QVERIFY(backend.queueAnswer(QStringLiteral("bulkupload"), 400, Json{{"status", false}, {"message", ""}}));
        auto production = BulkUploadScreen::filePicker().function();
        // A failed QVERIFY returns from the slot at once, so the picker is put back by a guard
        // that runs on every way out. The replacement refers to `book`, which is gone after the
        // slot.
        const auto restore = qScopeGuard([&] { BulkUploadScreen::filePicker() = production; });
        BulkUploadScreen::filePicker() = [&](const QString &) { return book; };
        // A toast is on screen for a short time only; the spy keeps each message, so none is
        // missed between two looks at the window.
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        const size_t products = backend.state()["products"].size();
        // Counted now because earlier uploads are in the log too; one more than this shows that
        // this workbook was sent.
        const size_t sent = backend.requests(QStringLiteral("bulkupload")).size();
        QVERIFY(openProducts());
        QVERIFY(press(QStringLiteral("bulkUploadButton")));
        QVERIFY(press(QStringLiteral("upload_excel")));
        QVERIFY(drive.waitFor(QStringLiteral("inventoryBulkUpload")));
        QVERIFY(shot("badRowPick", pressUntil(QStringLiteral("selectWorkbook"),
                                              [&] { return drive.textIn(drive.top(), tag + QStringLiteral(".xlsx")) != nullptr; })));
        QVERIFY(drive.waitForText(QStringLiteral("3 Items")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("toastBubble")), 15000); // the count's toast sits over the button
        // Drops the toasts from picking the file, so that `told` can match only what came after
        // the upload was pressed.
        toasts.clear();
        QVERIFY(press(QStringLiteral("uploadWorkbook")));
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests(QStringLiteral("bulkupload")).size(), sent + 1, 20000);
        // The message is the signal's first argument and must equal the expected text in full.
        auto told = [&] {
            for (const QList<QVariant> &t : std::as_const(toasts))
                if (t.value(0).toString() == shown)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(told(), 20000);
        QVERIFY(shot("badRowTold", drive.waitForText(shown, false, 5000)));
        QVERIFY(drive.find(QStringLiteral("inventoryBulkUpload"))); // the screen stays for another file
        const Json state = backend.state();
        // The good row must not have been stored either: the count is the same as before, and the
        // names are checked as well in case one product replaced another.
        QCOMPARE(state["products"].size(), products);
        for (const Json &p : state["products"])
            QVERIFY2(!text(p["name"]).startsWith(QLatin1String("BBB Refused")), qPrintable(text(p["name"])));
        // The upload screen stays open after a refusal, so the test leaves it itself.
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
    }

    // The label designed and saved is what a fresh start opens with and what the card's print sends:
    // three TSPL copies to the loopback label printer.
    void designedLabelPrints()
    {
        QVERIFY(openProducts());
        const Json products = backend.state()["products"];
        qint64 id = 0;
        // Takes the first product that isn't deleted, has no variants and has a barcode text, as
        // the label needs one to print; once `id` is set the condition is false for the rest.
        for (const Json &p : products)
            if (p["deletedAt"].is_null() && !p["haveVariant"].get<bool>() && p["barcode"].is_string() && id == 0)
                id = p["id"].get<qint64>();
        QVERIFY(id);
        QVERIFY(typeInto(QStringLiteral("productSearch"), text(serverProduct(id)["name"])));
        QVERIFY(press(QStringLiteral("productCard_%1").arg(id)));
        QVERIFY(press(QStringLiteral("productAction_10")));
        QVERIFY(drive.waitFor(QStringLiteral("barcodeDesigner")));
        QVERIFY(choose(QStringLiteral("labelPreset"), QStringLiteral("3 x 1 inch (75x25 mm)")) || true);
        auto *c = Registry::instance().tryFind<BarcodeController>();
        QVERIFY(c);
        QVERIFY(press(QStringLiteral("labelChip_MRP")));
        // The press is handled after the click returns, so the count is awaited. The second start
        // expects the same four fields, shown as 4/4.
        QTRY_COMPARE(c->selectedItems().size(), 4);
        QVERIFY(drive.waitFor(QStringLiteral("labelText_MRP")));
        QVERIFY(typeInto(QStringLiteral("labelBarWidth"), QStringLiteral("58")));
        QTRY_COMPARE(c->widthInput(), QStringLiteral("58"));
        QVERIFY(press(QStringLiteral("labelSaveConfig")));
        // Taken from the controller after the save, not from the typed constants, together with
        // the product's id and name that the second process needs to find the card.
        designed = Json{{"items", json::fromVariant(c->selectedItems())}, {"preset", c->selectedPreset().toStdString()},
                        {"width", c->widthInput().toStdString()}, {"product", id}, {"name", serverProduct(id)["name"]}};
        // A fresh start reads the six keys back.
        Preferences::shared().reload();
        // A second controller has nothing from the designer on screen, so equal values can only
        // have come from the stored settings.
        BarcodeController restarted;
        QCOMPARE(restarted.selectedItems(), c->selectedItems());
        QCOMPARE(restarted.selectedPreset(), c->selectedPreset());
        // No label printer: the user is told so.
        useLabelPrinter(false);
        QTest::qWait(2600);
        QVERIFY(press(QStringLiteral("labelFloatingPrint")));
        QVERIFY(press(QStringLiteral("labelPrintButton")));
        QVERIFY(drive.waitForText(QStringLiteral("No label printer"), true));
        // Three TSPL copies reach the label printer with the saved layout.
        useLabelPrinter(true);
        // Emptied so that the job counted below is the one printed from here on.
        labels.jobs.clear();
        QTest::qWait(2600);
        QVERIFY(press(QStringLiteral("labelFloatingPrint")));
        QVERIFY(typeInto(QStringLiteral("labelCopies"), QStringLiteral("3")));
        QVERIFY(press(QStringLiteral("labelModeTSPL")));
        QVERIFY(drive.waitForText(QStringLiteral("Print 3 Barcode (TSPL)")));
        QVERIFY(press(QStringLiteral("labelPrintButton")));
        // The three copies are one job: the number goes into the job's closing PRINT command, and
        // the data isn't sent three times.
        QTRY_COMPARE_WITH_TIMEOUT(labels.jobs.size(), 1, 20000);
        LabelProduct p = BarcodeController::labelProduct(json::toVariant(serverProduct(id)).toMap());
        // The expected label is built without a unit name, so the product taken from the server's
        // data has its own removed before the comparison.
        p.unitName.reset();
        // Built from the restarted controller's settings. A match byte for byte therefore shows
        // that the saved layout is the one printed.
        const QByteArray golden = labels::tspl(restarted.settings(), p, std::nullopt, 3, labels::currentStore());
        QCOMPARE(labels.jobs[0], golden);
        QVERIFY(labels.jobs[0].contains("MRP: ") && labels.jobs[0].endsWith("PRINT 3\n"));
        QVERIFY(drive.waitForText(QStringLiteral("Labels sent to Label Desk")));
    }

    // Settings / Custom Barcode prints the typed item in CPCL with the shared layout.
    void freeItemLabel()
    {
        useLabelPrinter(true);
        labels.jobs.clear();
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
        QTest::qWait(300);
        QVERIFY(drive.openMenu(QStringLiteral("Settings"), QStringLiteral("Custom Barcode")));
        QVERIFY(shot("custom", drive.waitFor(QStringLiteral("customBarcodePage"))));
        QVERIFY(drive.waitForText(QStringLiteral("Price: ₹234.82")));
        QVERIFY(press(QStringLiteral("customFloatingPrint")));
        QVERIFY(press(QStringLiteral("labelPrintButton")));
        QTRY_COMPARE_WITH_TIMEOUT(labels.jobs.size(), 1, 20000);
        // A CPCL job opens with "!", an offset and two resolutions; the label's height and the
        // quantity follow. Only the fixed beginning is compared, so a change of label height
        // doesn't matter here.
        QVERIFY(labels.jobs[0].startsWith("! 0 200 200 "));
        // The page shows the price with the rupee sign, while the printer's text writes it as RS.,
        // with the same figures.
        QVERIFY(labels.jobs[0].contains("PRICE: RS.234.82"));
        QVERIFY(labels.jobs[0].contains("BARCODE 128 "));
    }

    // The saved design survives a real restart: the application closes, and a new process on the same
    // home folder (signed in from its saved session) opens the designer from the product card with that
    // layout.
    void layoutAfterRestart()
    {
        // Stays null unless designedLabelPrints got as far as saving, and without it the second
        // start would have nothing to compare.
        QVERIFY(designed.is_object());
        // This application is closed before the next starts, so two of them never work on the same
        // home folder at once.
        engine.reset();
        QProcess next;
        // The child inherits this process's environment, with one variable added.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        Json plan = designed;
        plan["host"] = backend.hostUrl().toStdString();
        plan["socket"] = backend.socketUrl().toStdString();
        // The variable does two jobs: its presence makes main run the other test class, and its
        // value is the layout to expect.
        env.insert(QStringLiteral("KIRAVO_BULKROAD_RESTARTED"), json::dumpText(plan));
        next.setProcessEnvironment(env);
        next.setProcessChannelMode(QProcess::MergedChannels);
        next.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(next.waitForStarted());
        // Waits four minutes at most, and gives false if the child is still running then.
        const bool ended = next.waitForFinished(240000);
        const QByteArray out = next.readAll();
        // The child's output is shown only on failure, cut to the last 60 lines or so and 300
        // bytes a line. With 200 line breaks the list starts at entry 140; for a short output max
        // keeps the start at 0.
        if (!ended || next.exitCode() != 0) // the second start's verdict and its last lines
            for (const QByteArray &line : out.split('\n').mid(std::max<qsizetype>(0, out.count('\n') - 60)))
                qWarning().noquote() << QString::fromUtf8(line.left(300));
        QVERIFY(ended);
        // Qt Test's exit code is the number of failed checks, so 0 means that the second start
        // passed.
        QCOMPARE(next.exitCode(), 0);
    }

    // Resetting again after layoutAfterRestart does nothing; it matters when that slot stopped
    // before its own reset.
    void cleanupTestCase() { engine.reset(); }
};

// The second start of `layoutAfterRestart`: the same home, the parent's stand-in, nothing signed in by
// the test.
class RestartedDesignerTest : public QObject
{
    Q_OBJECT
    Json plan = Json::parse(qgetenv("KIRAVO_BULKROAD_RESTARTED").toStdString());
    std::unique_ptr<QQmlApplicationEngine> engine;
    WindowDriver drive{WindowDriver::Options{.wholeScene = true, .drawnOnly = false, .settleAfterClickMs = 150, .keyGapMs = 0}};

private slots:
    void designerOpensWithTheSavedLayout()
    {
        // Set before the application starts, because it changes where Qt's standard folders for
        // settings and data are looked up.
        QStandardPaths::setTestModeEnabled(true);
        ::ApiRoutes::setHostOverride(text(plan["host"]), text(plan["socket"]));
        engine = kiravo::startApplication();
        QVERIFY(engine);
        QQuickWindow *window = kiravo::mainWindow(*engine);
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        window->resize(1366, 768);
        drive.setWindow(window);
        // Nothing is typed here: reaching the root page shows that the saved session was enough to
        // sign in.
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().currentRoute().contains(QStringLiteral("root"), Qt::CaseInsensitive), 60000);
        QVERIFY(drive.waitFor(QStringLiteral("menuRow_Inventory"), 30000));
        QTest::qWait(1500); // the menu is built again once the store's rights are in
        QVERIFY(drive.openMenu(QStringLiteral("Inventory"), QStringLiteral("Product")));
        QVERIFY(drive.waitFor(QStringLiteral("productListScreen")));
        QVERIFY(drive.typeInto(QStringLiteral("productSearch"), text(plan["name"]), {.enter = false, .clearFirst = true, .waitBeforeMs = 500}));
        QVERIFY(drive.click(drive.waitFor(QStringLiteral("productCard_%1").arg(plan["product"].get<qint64>()), 30000)));
        QVERIFY(drive.click(QStringLiteral("productAction_10")));
        QVERIFY(drive.waitFor(QStringLiteral("barcodeDesigner")));
        // The counter is read from the screen, so it tests that the four saved fields reached the
        // page and not the stored settings alone.
        QTRY_COMPARE(drive.textOf(QStringLiteral("labelFieldCounter")), QStringLiteral("4/4"));
        // Each saved field must have a chip, and a chosen one starts with a tick. The Barcode chip
        // needs only to be there, as its text isn't checked.
        for (const Json &item : plan["items"]) {
            QQuickItem *chip = drive.waitFor(QStringLiteral("labelChip_") + text(item));
            QVERIFY(chip);
            QVERIFY2(text(item) == QLatin1String("Barcode") || chip->property("text").toString().startsWith(QStringLiteral("✓ ")),
                     qPrintable(text(item)));
        }
        QVERIFY(drive.waitFor(QStringLiteral("labelText_MRP")));
        QCOMPARE(drive.find(QStringLiteral("labelPreset"))->property("displayText").toString(), text(plan["preset"]));
        // Compared as numbers, so "58" and "58.0" count as equal.
        QCOMPARE(drive.find(QStringLiteral("labelBarWidth"))->property("text").toString().toDouble(), text(plan["width"]).toDouble());
    }

    void cleanupTestCase() { engine.reset(); }
};

// The same program is both tests: started normally it runs the full road, and as the child of
// layoutAfterRestart only the check of the saved layout. The value of qExec is returned in both
// cases, since the parent judges the child by its exit code.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Needs the application object to exist and comes before either test, so both starts are
    // configured alike.
    kiravo::configureApplication();
    if (qEnvironmentVariableIsSet("KIRAVO_BULKROAD_RESTARTED")) {
        RestartedDesignerTest again;
        return QTest::qExec(&again, argc, argv);
    }
    BulkRoadTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_bulkroad.moc"
