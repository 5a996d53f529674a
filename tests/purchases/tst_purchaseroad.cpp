// Purchases through the whole application's window, against the stand-in backend: the owner signs in by
// typing, opens Purchase from the side menu and enters a purchase as a shop owner would (a serial line, a
// batch line, a charge, a 10 % discount and a bill; Save pressed twice), finds it listed, edits it and the
// seeded purchase (the stored date and batch stay), and shares its invoice PDF. What counts is what the
// stand-in holds after and the file written.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "catalog/LocalProductRepository.h"
#include "catalog/LocalRepositories.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "core/StoreFlags.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/BaseService.h"
#include "ui/ExternalLauncher.h"
#include "ui/Utils.h"
#include "ui/DateTimeUtils.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPointer>
#include <QMetaMethod>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
constexpr qint64 kSerialProduct = 358; // serial-tracked in the demo catalogue
constexpr qint64 kBatchProduct = 357;  // batch-tracked

QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }

double variantStockOf(TestBackend &backend, qint64 product, qint64 variant)
{
    const Json state = backend.state();
    for (const Json &p : state["products"])
        if (p["id"] == product)
            for (const Json &v : p["variants"])
                if (v["id"] == variant)
                    return v["currentStockCount"].get<double>();
    return -1;
}

// A variant's stock set on the stand-in and in the store file the counter and the purchase search read.
void setVariantStock(TestBackend &backend, qint64 product, qint64 variant, double stock)
{
    const Json state = backend.state();
    for (const Json &p : state["products"])
        if (p["id"] == product) {
            Json variants = p["variants"];
            for (Json &v : variants)
                if (v["id"] == variant)
                    v["currentStockCount"] = stock;
            Json record = Json::object();
            record["collection"] = "products";
            record["id"] = product;
            record["fields"] = Json::object({{"variants", variants}});
            QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"), record).status, 200);
        }
    catalog::localProductRepository().updateVariantStock(variant, stock);
}
} // namespace

class PurchaseRoadTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    QTemporaryDir files;
    QList<QUrl> opened;
    QStringList toasts;

    // The window as a person uses it: clicks wait until the item stays put, keys come with a gap.
    WindowDriver ui{{.settleAfterClickMs = 150, .keyGapMs = 15}};

    QQuickItem *waitFor(const QString &name, int ms = 15000) { return ui.waitFor(name, ms); }
    bool clickItem(QQuickItem *item) { return ui.click(item); }
    bool click(const QString &name) { return ui.click(name, 15000); }
    // Clicks into a field, empties it and types as a person does.
    bool typeInto(const QString &field, const QString &value, bool enter = false)
    {
        const bool typed = ui.typeInto(field, value, WindowDriver::Typing{.enter = enter, .clearFirst = true});
        QTest::qWait(100);
        return typed;
    }
    QString textOf(const QString &name) { return ui.textOf(name, 15000); }
    // Scrolls the item's scrolling areas towards it; true once it lies inside them (a form's layout may
    // still be growing on a loaded machine after the first scroll).
    bool inView(const QString &name)
    {
        QQuickItem *item = ui.find(name);
        if (!item)
            return false;
        bool shown = true;
        for (QQuickItem *area = item->parentItem(); area; area = area->parentItem()) {
            if (!area->inherits("QQuickFlickable"))
                continue;
            const qreal mid = item->mapToItem(area, QPointF(0, item->height() / 2)).y();
            if (mid >= 0 && mid <= area->height())
                continue;
            const qreal maxY = std::max(0.0, area->property("contentHeight").toReal() - area->height());
            area->setProperty("contentY", std::clamp(area->property("contentY").toReal() + mid - area->height() / 2, 0.0, maxY));
            shown = false;
        }
        return shown;
    }
    // A purchase card's menu, scrolled into the list's view first (earlier purchases push it down).
    // The list may be taller than the window: the button is brought near the window's top, so its menu opens
    // inside the window.
    bool clickCardMenu(const QString &id)
    {
        const QString name = QStringLiteral("purchaseMenu_") + id;
        // The list may be rebuilt under the tap (a page of purchases arriving late on a loaded machine puts the
        // card back at its first place): the card is placed and tapped again until its menu shows its entries.
        for (int attempt = 0; attempt < 4; ++attempt) {
            // The window keeps the size the road was written for (a dialog's window may have been put in front).
            if (window->size() != QSize(1366, 768)) {
                window->showNormal();
                window->resize(1366, 768);
                if (!QTest::qWaitFor([&] { return window->size() == QSize(1366, 768); }, 5000))
                    return false;
            }
            if (!waitFor(name) || !QTest::qWaitFor([&] { return inView(name); }, 10000))
                return false;
            QQuickItem *list = ui.find(QStringLiteral("purchaseList"));
            const bool placed = QTest::qWaitFor([&] {
                QQuickItem *button = ui.find(name);
                if (!button || !list)
                    return false;
                const qreal y = button->mapToScene(QPointF(0, 0)).y();
                if (y >= 0 && y + 200 <= window->height())
                    return true;
                const qreal maxY = std::max(0.0, list->property("contentHeight").toReal() - list->height());
                list->setProperty("contentY", std::clamp(list->property("contentY").toReal() + y - 120, 0.0, maxY));
                return false;
            }, 10000);
            (void)placed; // near the end of the list it may not rise so far: the tap is tried where it stands
            if (!click(name))
                return false;
            if (QTest::qWaitFor([&] { return ui.find(QStringLiteral("purchaseSeeBill")) != nullptr; }, 4000))
                return true;
        }
        return false;
    }
    QQuickItem *visibleText(const QString &text) { return itemWithText(window->contentItem(), text); }
    // Every item of that name shown anywhere in the scene (the popups' overlay too).
    QList<QQuickItem *> shownNamed(const QString &name)
    {
        QList<QQuickItem *> out;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible() || item->opacity() <= 0)
                return;
            if (item->objectName() == name)
                out << item;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(window->contentItem()->parentItem() ? window->contentItem()->parentItem() : window->contentItem());
        return out;
    }

    Json serverPurchases()
    {
        Json out = Json::array();
        const Json state = backend.state(); // a loop over a member of the temporary would outlive it
        for (const Json &p : state["purchases"])
            if (p["deletedAt"].is_null())
                out.push_back(p);
        return out;
    }
    double stockOf(qint64 id)
    {
        const Json state = backend.state();
        for (const Json &p : state["products"])
            if (p["id"] == id)
                return p["currentStockCount"].get<double>();
        return -1;
    }
    size_t sent(const QString &method, const QString &path)
    {
        size_t n = 0;
        for (const Json &r : backend.requests(path))
            n += text(r["method"]) == method ? 1 : 0;
        return n;
    }
    // The supplier's due as the stand-in books it: the sum of its ledger entries.
    double supplierDue(const QString &id)
    {
        double due = 0;
        const Json state = backend.state();
        for (const Json &d : state["supplierDues"])
            if (text(d["supplierId"]) == id && d["deletedAt"].is_null())
                due += d["amount"].get<double>();
        return std::round(due * 100) / 100;
    }
    Json lastBody(const QString &method, const QString &path)
    {
        Json body;
        for (const Json &r : backend.requests(path))
            if (text(r["method"]) == method)
                body = r["body"];
        return body;
    }
    bool openPurchases()
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
        QTest::qWait(200);
        if (!ui.find(QStringLiteral("subRow_Purchase")) && !click(QStringLiteral("menuRow_Purchase")))
            return false;
        // The list keeps to its period (today at first): the seeded purchase of 2024 shows under "Overall".
        return click(QStringLiteral("subRow_Purchase")) && waitFor(QStringLiteral("purchaseHomeScreen")) &&
               click(QStringLiteral("purchasePeriodButton")) && click(QStringLiteral("purchasePeriod_overall"));
    }
    // One line through the product search and the line dialog.
    bool addLine(const QString &search, qint64 productId, const QString &qty, const QString &price,
                 const std::function<void()> &more = {})
    {
        if (!typeInto(QStringLiteral("purchaseProductSearch"), search))
            return false;
        if (!click(QStringLiteral("purchaseProductResult_") + QString::number(productId)))
            return false;
        if (!typeInto(QStringLiteral("lineQuantity"), qty) || !typeInto(QStringLiteral("linePrice"), price))
            return false;
        if (more)
            more();
        return click(QStringLiteral("lineConfirm"));
    }

private slots:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(files.isValid());
        QVERIFY(backend.start());
        backend.pointClientHere();
        ExternalLauncher::setHandler([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        // What the window toasts goes into the log (a failed step then says why).
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) {
            toasts << t;
            qInfo().noquote() << "toast:" << t;
        });
        engine = kiravo::startApplication();
        QVERIFY(engine);
        window = kiravo::mainWindow(*engine);
        ui.setWindow(window);
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        window->showNormal();
        window->resize(1366, 768);
        QTRY_COMPARE(window->size(), QSize(1366, 768));
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(demo::kOwnerMobile), true));
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp(), true));
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().currentRoute().contains(QStringLiteral("root"), Qt::CaseInsensitive), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(QStringLiteral("auth/updateUserPrivateData")).empty(), 30000);
        QVERIFY(waitFor(QStringLiteral("menuRow_Purchase"), 30000));
        QTest::qWait(1000);
    }

    // A serial line, a batch line, a charge, 10 % off and a bill; Save pressed twice saves one purchase,
    // moves each line's stock once and books the supplier's due.
    void enterPurchase()
    {
        QVERIFY(openPurchases());
        const size_t before = serverPurchases().size();
        const double serialStock = stockOf(kSerialProduct), batchStock = stockOf(kBatchProduct);
        QVERIFY(click(QStringLiteral("createPurchaseButton")));
        QVERIFY(waitFor(QStringLiteral("purchaseCreateScreen")));
        QVERIFY(typeInto(QStringLiteral("supplierSearch"), QStringLiteral("Fresh")));
        QVERIFY(click(QStringLiteral("suggestionCard")));
        QVERIFY(waitFor(QStringLiteral("chosenSupplierCard")));
        QVERIFY(typeInto(QStringLiteral("invoiceNumberField"), QStringLiteral("FF/2001")));

        // A fraction is refused and the dialog stays open with what was typed.
        QVERIFY(typeInto(QStringLiteral("purchaseProductSearch"), QStringLiteral("Green Leaf Fries")));
        QVERIFY(click(QStringLiteral("purchaseProductResult_") + QString::number(kSerialProduct)));
        QVERIFY(typeInto(QStringLiteral("lineQuantity"), QStringLiteral("2.5")));
        QVERIFY(typeInto(QStringLiteral("linePrice"), QStringLiteral("100")));
        QVERIFY(click(QStringLiteral("lineConfirm")));
        QVERIFY(waitFor(QStringLiteral("lineConfirm"), 1000));
        QVERIFY(!waitFor(QStringLiteral("purchaseLine_0"), 500));
        // The serial line: two units, two serial numbers.
        QVERIFY(typeInto(QStringLiteral("lineQuantity"), QStringLiteral("2")));
        QVERIFY(typeInto(QStringLiteral("serialField_0"), QStringLiteral("SN-1")));
        QVERIFY(click(QStringLiteral("lineConfirm")));
        QVERIFY(waitFor(QStringLiteral("purchaseLine_0")));
        // The batch line.
        QVERIFY(addLine(QStringLiteral("Green Leaf Capsicum"), kBatchProduct, QStringLiteral("3"), QStringLiteral("50"), [&] {
            QVERIFY(typeInto(QStringLiteral("lineBatch"), QStringLiteral("B-77")));
            QVERIFY(typeInto(QStringLiteral("lineExpiry"), QStringLiteral("2027-12-31")));
            QVERIFY(typeInto(QStringLiteral("lineManufacturing"), QStringLiteral("2026-12-01")));
        }));
        QVERIFY(waitFor(QStringLiteral("purchaseLine_1")));
        // Each line's price as money, two decimals ("₹50.0" once).
        QCOMPARE(textOf(QStringLiteral("purchaseLinePrice_0")), QStringLiteral("₹100.00"));
        QCOMPARE(textOf(QStringLiteral("purchaseLinePrice_1")), QStringLiteral("₹50.00"));
        // Freight 40.
        QVERIFY(click(QStringLiteral("addOtherCharge")));
        QVERIFY(typeInto(QStringLiteral("chargeNameField"), QStringLiteral("Freight")));
        QVERIFY(typeInto(QStringLiteral("chargeAmountField"), QStringLiteral("40")));
        QVERIFY(click(QStringLiteral("chargeAdd")));
        QVERIFY(waitFor(QStringLiteral("removeCharge_0")));
        // 10 %: of the item total without tax; above the item total is refused.
        QVERIFY(click(QStringLiteral("discountRow")));
        QVERIFY(click(QStringLiteral("discountType_percentage")));
        QVERIFY(typeInto(QStringLiteral("discountValueField"), QStringLiteral("150")));
        QVERIFY(click(QStringLiteral("discountSubmit")));
        QVERIFY(waitFor(QStringLiteral("discountSubmit"), 1000));
        QVERIFY(typeInto(QStringLiteral("discountValueField"), QStringLiteral("10")));
        QVERIFY(click(QStringLiteral("discountSubmit")));
        QTRY_COMPARE(textOf(QStringLiteral("discountAmount")), QStringLiteral("₹35.00"));
        QVERIFY(typeInto(QStringLiteral("amountPaidField"), QStringLiteral("100")));

        // The bill, chosen in the file picker.
        const QString bill = files.filePath(QStringLiteral("bill.png"));
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::white);
        QVERIFY(img.save(bill));
        QVERIFY(click(QStringLiteral("billBar")));
        QQuickItem *pick = waitFor(QStringLiteral("pickFile"));
        QVERIFY(pick);
        // The picker that holds the button (a popup: its items' owners are reached through their parents).
        QObject *dialog = nullptr;
        for (QObject *o = pick; o && !dialog; o = o->parent() ? o->parent() : qobject_cast<QQuickItem *>(o) ? qobject_cast<QQuickItem *>(o)->parentItem() : nullptr)
            if (o->metaObject()->indexOfMethod("fileChosen(QVariant)") >= 0)
                dialog = o;
        QVERIFY(dialog);
        QMetaObject::invokeMethod(dialog, "fileChosen", Q_ARG(QVariant, QUrl::fromLocalFile(bill).toString()));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("billBarText")), QStringLiteral("See Bill"), 10000);

        // Save pressed twice (once the upload's toast, which sits over the button, has gone).
        QTest::qWait(3000);
        QQuickItem *save = waitFor(QStringLiteral("savePurchase"));
        QVERIFY(save);
        const QPoint at = save->mapToScene({save->width() / 2, save->height() / 2}).toPoint();
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        QTest::mouseClick(window, Qt::LeftButton, {}, at, 30);
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("Sync Required")), 15000);
        QTest::qWait(1000);
        QCOMPARE(sent(QStringLiteral("POST"), QStringLiteral("purchase")), size_t(1));
        const Json all = serverPurchases();
        QCOMPARE(all.size(), before + 1);
        const Json p = all[all.size() - 1];
        QCOMPARE(text(p["supplierId"]), QStringLiteral("sup-1"));
        QCOMPARE(p["items"].size(), size_t(2));
        QCOMPARE(text(p["items"][0]["serialNumbers"][0]), QStringLiteral("SN-1"));
        QCOMPARE(p["items"][0]["quantity"].get<int>(), 2);
        QCOMPARE(text(p["items"][1]["batchNumber"]), QStringLiteral("B-77"));
        QCOMPARE(text(p["items"][1]["expiryDate"]), QStringLiteral("2027-12-31"));
        QCOMPARE(text(p["otherCharges"][0]["name"]), QStringLiteral("Freight"));
        QCOMPARE(text(p["discountType"]), QStringLiteral("percentage"));
        QCOMPARE(p["discount"].get<double>(), 35.0);
        QVERIFY(text(p["attachment"]).endsWith(QLatin1String("bill.png")));
        QCOMPARE(stockOf(kSerialProduct), serialStock + 2);
        QCOMPARE(stockOf(kBatchProduct), batchStock + 3);
        QVERIFY(click(QStringLiteral("laterButton")));
    }

    // Listed under its date; an edit keeps the stored date and the batch; the invoice PDF is written.
    void listEditShare()
    {
        QVERIFY(openPurchases());
        const Json all = serverPurchases();
        const Json mine = all[all.size() - 1];
        const QString id = QString::number(mine["id"].get<qint64>());
        QVERIFY(waitFor(QStringLiteral("purchaseCard_") + id));
        QCOMPARE(textOf(QStringLiteral("purchaseAmount_") + id),
                 QStringLiteral("₹") + QString::number(mine["amount"].get<double>(), 'f', 2));

        // The seeded purchase of 1 April 2024 keeps its date.
        QVERIFY(clickCardMenu(QStringLiteral("41")));
        QVERIFY(click(QStringLiteral("purchaseEdit")));
        QVERIFY(waitFor(QStringLiteral("purchaseCreateScreen")));
        QTRY_COMPARE(textOf(QStringLiteral("purchaseDateField")), QStringLiteral("01 Apr 2024"));
        QVERIFY(click(QStringLiteral("savePurchase")));
        QTRY_VERIFY_WITH_TIMEOUT(sent(QStringLiteral("PUT"), QStringLiteral("purchase/edit")) == 1, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("Sync Required")), 15000);
        QVERIFY(click(QStringLiteral("laterButton")));
        Json put = backend.requests(QStringLiteral("purchase/edit"))[0]["body"];
        QCOMPARE(text(put["purchaseDate"]), QStringLiteral("2024-04-01"));
        QCOMPARE(text(put["purchaseId"]), QStringLiteral("41"));

        // The new one keeps its batch and serials through an edit.
        QVERIFY(clickCardMenu(id));
        QVERIFY(click(QStringLiteral("purchaseEdit")));
        QVERIFY(waitFor(QStringLiteral("purchaseLine_1")));
        QTest::qWait(3000); // the last toast sits over the button
        QVERIFY(click(QStringLiteral("savePurchase")));
        QTRY_VERIFY_WITH_TIMEOUT(sent(QStringLiteral("PUT"), QStringLiteral("purchase/edit")) == 2, 15000);
        put = backend.requests(QStringLiteral("purchase/edit"))[1]["body"];
        QCOMPARE(text(put["products"][1]["batchNumber"]), QStringLiteral("B-77"));
        QCOMPARE(text(put["products"][0]["serialNumbers"][0]), QStringLiteral("SN-1"));
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("Sync Required")), 15000);
        QVERIFY(click(QStringLiteral("laterButton")));

        // Share from the card's popup.
        QVERIFY(click(QStringLiteral("purchaseCard_") + id));
        QVERIFY(click(QStringLiteral("purchaseShare")));
        QTRY_VERIFY(!opened.isEmpty());
        const QString pdf = opened.last().toLocalFile();
        QVERIFY2(QFileInfo(pdf).fileName().startsWith(QLatin1String("purchase_invoice_")), qPrintable(pdf));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(4) == "%PDF");
    }

    // One bill, one amount: 24 × ₹119 at 5 % with 10 % off is a bill of ₹2,713.20; paid ₹1,000, the supplier
    // is owed ₹1,713.20. The save sends the total the form shows, the stand-in books and lists it, and an
    // edit that changes nothing sends the same amount (the line's missing variant still null, the item total
    // and tax as numbers) and leaves the due where it was.
    void oneAmountPerPurchase()
    {
        QVERIFY(openPurchases());
        const double dueBefore = supplierDue(QStringLiteral("sup-1"));
        QVERIFY(click(QStringLiteral("createPurchaseButton")));
        QVERIFY(waitFor(QStringLiteral("purchaseCreateScreen")));
        QVERIFY(typeInto(QStringLiteral("supplierSearch"), QStringLiteral("Fresh")));
        QVERIFY(click(QStringLiteral("suggestionCard")));
        QVERIFY(waitFor(QStringLiteral("chosenSupplierCard")));
        QVERIFY(typeInto(QStringLiteral("invoiceNumberField"), QStringLiteral("FF/2713")));
        QVERIFY(addLine(QStringLiteral("Basmati Rice"), 4, QStringLiteral("24"), QStringLiteral("119"),
                        [&] { QVERIFY(typeInto(QStringLiteral("lineTax"), QStringLiteral("5"))); }));
        QVERIFY(waitFor(QStringLiteral("purchaseLine_0")));
        QVERIFY(click(QStringLiteral("discountRow")));
        QVERIFY(click(QStringLiteral("discountType_percentage")));
        QVERIFY(typeInto(QStringLiteral("discountValueField"), QStringLiteral("10")));
        QVERIFY(click(QStringLiteral("discountSubmit")));
        QTRY_COMPARE(textOf(QStringLiteral("discountAmount")), QStringLiteral("₹285.60"));
        QTRY_COMPARE(textOf(QStringLiteral("grandTotal")), QStringLiteral("₹ 2713.20"));
        QVERIFY(typeInto(QStringLiteral("amountPaidField"), QStringLiteral("1000")));
        const size_t posts = sent(QStringLiteral("POST"), QStringLiteral("purchase"));
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("toastBubble")), 15000); // a toast sits over the button
        QVERIFY(click(QStringLiteral("savePurchase")));
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("Sync Required")), 15000);
        QVERIFY(click(QStringLiteral("laterButton")));
        QCOMPARE(sent(QStringLiteral("POST"), QStringLiteral("purchase")), posts + 1);
        const Json created = lastBody(QStringLiteral("POST"), QStringLiteral("purchase"));
        QCOMPARE(created["totalItemsAmount"].get<double>(), 2713.2);
        QCOMPARE(created["itemsAmount"].get<double>(), 2713.2);
        QCOMPARE(created["itemTotal"].get<double>(), 2856.0);
        QCOMPARE(created["totalTax"].get<double>(), 142.8);
        QVERIFY(created["products"][0]["variantId"].is_null());
        const Json p = serverPurchases().back();
        QCOMPARE(p["amount"].get<double>(), 2713.2);
        QCOMPARE(supplierDue(QStringLiteral("sup-1")), std::round((dueBefore + 1713.2) * 100) / 100);
        const QString id = QString::number(p["id"].get<qint64>());
        QTRY_VERIFY_WITH_TIMEOUT(waitFor(QStringLiteral("purchaseAmount_") + id, 500), 15000);
        QTRY_COMPARE(textOf(QStringLiteral("purchaseAmount_") + id), QStringLiteral("₹2713.20"));

        // Shared from its card, the invoice prints that amount as its grand total (the sub total is ₹2856.00).
        const qsizetype shared = opened.size();
        QVERIFY(click(QStringLiteral("purchaseCard_") + id));
        QVERIFY(click(QStringLiteral("purchaseShare")));
        QTRY_VERIFY(opened.size() > shared);
        {
            QPdfDocument doc;
            QCOMPARE(doc.load(opened.last().toLocalFile()), QPdfDocument::Error::None);
            const QString all = doc.getAllText(0).text();
            QVERIFY2(all.contains(QLatin1String("GRAND TOTAL:")) && all.contains(QStringLiteral("₹2713.20")), qPrintable(all));
        }
        QTRY_VERIFY(!ui.find(QStringLiteral("purchaseShare"))); // the share closes the popup

        // Edited and saved unchanged: the same amount, the due stays.
        const size_t puts = sent(QStringLiteral("PUT"), QStringLiteral("purchase/edit"));
        QVERIFY(clickCardMenu(id));
        QVERIFY(click(QStringLiteral("purchaseEdit")));
        QVERIFY(waitFor(QStringLiteral("purchaseLine_0")));
        QTRY_COMPARE(textOf(QStringLiteral("grandTotal")), QStringLiteral("₹ 2713.20"));
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("toastBubble")), 15000);
        QVERIFY(click(QStringLiteral("savePurchase")));
        QTRY_VERIFY_WITH_TIMEOUT(sent(QStringLiteral("PUT"), QStringLiteral("purchase/edit")) == puts + 1, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("Sync Required")), 15000);
        QVERIFY(click(QStringLiteral("laterButton")));
        const Json edited = lastBody(QStringLiteral("PUT"), QStringLiteral("purchase/edit"));
        QVERIFY2(edited["products"][0]["variantId"].is_null(), qPrintable(json::dumpText(edited["products"])));
        QCOMPARE(edited["totalItemsAmount"].get<double>(), 2713.2);
        QVERIFY2(edited["itemTotal"].is_number() && edited["totalTax"].is_number(), qPrintable(json::dumpText(edited)));
        QCOMPARE(edited["itemTotal"].get<double>(), 2856.0);
        QCOMPARE(edited["totalTax"].get<double>(), 142.8);
        const Json after = [&] { for (const Json &x : serverPurchases()) if (x["id"] == p["id"]) return x; return Json(); }();
        QCOMPARE(after["amount"].get<double>(), 2713.2);
        QCOMPARE(supplierDue(QStringLiteral("sup-1")), std::round((dueBefore + 1713.2) * 100) / 100);
        QTRY_COMPARE(textOf(QStringLiteral("purchaseAmount_") + id), QStringLiteral("₹2713.20"));

        // Edited with ₹500 more paid: the due follows, the amount stays.
        QVERIFY(clickCardMenu(id));
        QVERIFY(click(QStringLiteral("purchaseEdit")));
        QVERIFY(waitFor(QStringLiteral("purchaseLine_0")));
        QTRY_COMPARE(textOf(QStringLiteral("grandTotal")), QStringLiteral("₹ 2713.20"));
        QVERIFY(typeInto(QStringLiteral("amountPaidField"), QStringLiteral("1500")));
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("toastBubble")), 15000);
        QVERIFY(click(QStringLiteral("savePurchase")));
        QTRY_VERIFY_WITH_TIMEOUT(sent(QStringLiteral("PUT"), QStringLiteral("purchase/edit")) == puts + 2, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("Sync Required")), 15000);
        QVERIFY(click(QStringLiteral("laterButton")));
        QCOMPARE(supplierDue(QStringLiteral("sup-1")), std::round((dueBefore + 1213.2) * 100) / 100);
    }

    // A stock-managed variant run out (0 of Masala Chai 250 g) is what a purchase restocks: its tile says
    // "Out of Stock" and still adds it; the saved purchase moves its stock up.
    void outOfStockVariantPurchased()
    {
        setVariantStock(backend, 1, 101, 0);
        QVERIFY(openPurchases());
        QVERIFY(click(QStringLiteral("createPurchaseButton")));
        QVERIFY(waitFor(QStringLiteral("purchaseCreateScreen")));
        QVERIFY(typeInto(QStringLiteral("supplierSearch"), QStringLiteral("Fresh")));
        QVERIFY(click(QStringLiteral("suggestionCard")));
        QVERIFY(waitFor(QStringLiteral("chosenSupplierCard")));
        QVERIFY(typeInto(QStringLiteral("purchaseProductSearch"), QStringLiteral("Masala Chai")));
        QVERIFY(click(QStringLiteral("purchaseProductResult_1")));
        QTRY_COMPARE(textOf(QStringLiteral("variantStock_101")), LocalString::instance().text(QStringLiteral("out_of_stock")));
        QVERIFY(click(QStringLiteral("variantAdd_101")));
        QVERIFY(typeInto(QStringLiteral("lineQuantity"), QStringLiteral("12")));
        QVERIFY(typeInto(QStringLiteral("linePrice"), QStringLiteral("90")));
        QVERIFY(click(QStringLiteral("lineConfirm")));
        QVERIFY(waitFor(QStringLiteral("purchaseLine_0")));
        QVERIFY(click(QStringLiteral("lineDialogClose")));
        QTRY_VERIFY(!ui.find(QStringLiteral("lineConfirm")));
        QVERIFY(typeInto(QStringLiteral("amountPaidField"), QStringLiteral("0")));
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("toastBubble")), 15000);
        QVERIFY(click(QStringLiteral("savePurchase")));
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("Sync Required")), 15000);
        QVERIFY(click(QStringLiteral("laterButton")));
        const Json line = serverPurchases().back()["items"][0];
        QCOMPARE(line["variantId"].get<qint64>(), qint64(101));
        QCOMPARE(variantStockOf(backend, 1, 101), 12.0);
    }

    // "Add Product" beside the entry's search: the product editor opens over the entry, the product it saves
    // is found by the search and bought as a line.
    void addProductFromEntry()
    {
        QVERIFY(openPurchases());
        QVERIFY(click(QStringLiteral("createPurchaseButton")));
        QVERIFY(waitFor(QStringLiteral("purchaseCreateScreen")));
        QVERIFY(click(QStringLiteral("purchaseAddProduct")));
        QVERIFY(waitFor(QStringLiteral("productEditorScreen")));
        QTest::qWait(1000); // the editor's look-ups have answered
        QVERIFY(typeInto(QStringLiteral("productName"), QStringLiteral("Jaggery Cubes")));
        QVERIFY(click(QStringLiteral("productCategory")));
        QVERIFY(click(QStringLiteral("category_4")));
        QVERIFY(typeInto(QStringLiteral("productPrice"), QStringLiteral("80")));
        QVERIFY(click(QStringLiteral("submitProduct")));
        qint64 made = 0;
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const Json st = backend.state();
            for (const Json &p : st["products"])
                if (text(p["name"]) == QLatin1String("Jaggery Cubes"))
                    made = p["id"].get<qint64>();
            return made != 0;
        }(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("productEditorScreen")), 10000);
        QVERIFY(ui.find(QStringLiteral("purchaseCreateScreen")));
        QVERIFY(addLine(QStringLiteral("Jaggery"), made, QStringLiteral("4"), QStringLiteral("60")));
        QVERIFY(waitFor(QStringLiteral("purchaseLine_0")));
        QVERIFY(click(QStringLiteral("purchaseEntryClose")));
        QTRY_VERIFY(!ui.find(QStringLiteral("purchaseCreateScreen")));
    }

    // A purchase whose reply cannot be read after the server saved it is in doubt: the next Save looks it up
    // (first when the list cannot be read: "could not check", nothing sent; then found) and never saves it
    // a second time; the stock moves once.
    void unreadableReplySavesOnce()
    {
        QVERIFY(openPurchases());
        const size_t before = serverPurchases().size();
        const size_t posts = sent(QStringLiteral("POST"), QStringLiteral("purchase"));
        const double stock = stockOf(kBatchProduct);
        QVERIFY(click(QStringLiteral("createPurchaseButton")));
        QVERIFY(waitFor(QStringLiteral("purchaseCreateScreen")));
        QVERIFY(typeInto(QStringLiteral("supplierSearch"), QStringLiteral("Fresh")));
        QVERIFY(click(QStringLiteral("suggestionCard")));
        QVERIFY(waitFor(QStringLiteral("chosenSupplierCard")));
        QVERIFY(typeInto(QStringLiteral("invoiceNumberField"), QStringLiteral("FF/3001")));
        QVERIFY(addLine(QStringLiteral("Green Leaf Capsicum"), kBatchProduct, QStringLiteral("10"), QStringLiteral("20"), [&] {
            QVERIFY(typeInto(QStringLiteral("lineBatch"), QStringLiteral("B-78")));
        }));
        QVERIFY(waitFor(QStringLiteral("purchaseLine_0")));
        QVERIFY(typeInto(QStringLiteral("amountPaidField"), QStringLiteral("200")));
        Json unreadable = Json::object();
        unreadable["path"] = "/api/purchase";
        unreadable["method"] = "POST";
        unreadable["status"] = 200;
        unreadable["commit"] = true;
        unreadable["bodyText"] = "<html><body>OK</body></html>";
        QVERIFY(backend.queue(unreadable));
        Json listDown = Json::object();
        listDown["path"] = "/api/purchase";
        listDown["method"] = "GET";
        listDown["drop"] = true;
        listDown["times"] = 10;
        QVERIFY(backend.queue(listDown));
        toasts.clear();
        QTest::qWait(3000); // the last toast sits over the button
        QVERIFY(click(QStringLiteral("savePurchase")));
        const QString unchecked = LocalString::instance().text(QStringLiteral("purchase_unconfirmed"));
        QTRY_VERIFY_WITH_TIMEOUT(toasts.contains(unchecked), 20000);
        QCOMPARE(serverPurchases().size(), before + 1);
        QVERIFY(waitFor(QStringLiteral("purchaseCreateScreen")));
        // The entry says the purchase may be on the server.
        QCOMPARE(textOf(QStringLiteral("purchaseInDoubtNotice")), unchecked);
        QVERIFY(ui.find(QStringLiteral("purchaseInDoubtNotice"))->isVisible());
        QVERIFY(backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);

        QTest::qWait(3000);
        QVERIFY(click(QStringLiteral("savePurchase")));
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("Sync Required")), 15000);
        QCOMPARE(sent(QStringLiteral("POST"), QStringLiteral("purchase")), posts + 1);
        QCOMPARE(serverPurchases().size(), before + 1);
        QCOMPARE(stockOf(kBatchProduct), stock + 10);
        const Json p = serverPurchases().back();
        QVERIFY(toasts.contains(LocalString::instance().text(QStringLiteral("purchase_found")).arg(p["id"].get<qint64>())));
        QVERIFY(click(QStringLiteral("laterButton")));
    }

    // No message shows over the window (the save button lies under them).
    bool toastsGone()
    {
        QQuickItem *stack = ui.find(QStringLiteral("toastStack"));
        if (!stack)
            return true;
        for (QQuickItem *c : stack->childItems())
            if (c->objectName() == QLatin1String("toastBubble") && c->isVisible())
                return false;
        return true;
    }
    bool saveOnceClear()
    {
        return QTest::qWaitFor([&] { return toastsGone(); }, 20000) && click(QStringLiteral("savePurchase"));
    }
    // A new entry from Fresh without a bill number: `qty` capsicums (batch B-90) at ₹20.
    bool enterDelivery(const QString &qty)
    {
        if (!click(QStringLiteral("createPurchaseButton")) || !waitFor(QStringLiteral("purchaseCreateScreen")))
            return false;
        if (!typeInto(QStringLiteral("supplierSearch"), QStringLiteral("Fresh")) || !click(QStringLiteral("suggestionCard"))
            || !waitFor(QStringLiteral("chosenSupplierCard")))
            return false;
        bool batch = false;
        const bool line = addLine(QStringLiteral("Green Leaf Capsicum"), kBatchProduct, qty, QStringLiteral("20"), [&] {
            batch = typeInto(QStringLiteral("lineBatch"), QStringLiteral("B-90"));
        });
        return line && batch && waitFor(QStringLiteral("purchaseLine_0"))
               && typeInto(QStringLiteral("amountPaidField"), QStringLiteral("10"));
    }
    // Closed as it closes after a save: "Sync Required" answered later.
    bool savedAndClosed()
    {
        const bool asked = QTest::qWaitFor([&] { return visibleText(QStringLiteral("Sync Required")) != nullptr; }, 20000);
        return asked && click(QStringLiteral("laterButton"));
    }

    // A second delivery equal to the first (same supplier, day, lines, no bill number) whose POST never reaches
    // the server is not taken for the first: the window says it did not reach the server and the next Save
    // sends it. A purchase left in doubt never swallows the next, different one: the new entry is sent.
    void equalDeliveriesAndADoubtAreEachSaved()
    {
        QVERIFY(openPurchases());
        const size_t before = serverPurchases().size();
        const size_t posts = sent(QStringLiteral("POST"), QStringLiteral("purchase"));
        auto tr = [](const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); };
        QVERIFY(enterDelivery(QStringLiteral("3")));
        QVERIFY(saveOnceClear());
        QVERIFY(savedAndClosed());
        QCOMPARE(serverPurchases().size(), before + 1);

        // The same delivery again, its POST lost before the server.
        QVERIFY(enterDelivery(QStringLiteral("3")));
        QVERIFY(backend.queue(Json{{"path", "/api/purchase"}, {"method", "POST"}, {"drop", true}}));
        toasts.clear();
        QVERIFY(saveOnceClear());
        QTRY_VERIFY_WITH_TIMEOUT(toasts.contains(tr("purchase_not_reached")), 20000);
        QVERIFY2(!toasts.join(QLatin1Char('\n')).contains(QStringLiteral("on the server (purchase")), qPrintable(toasts.join(" | ")));
        QCOMPARE(serverPurchases().size(), before + 1);
        QVERIFY(waitFor(QStringLiteral("purchaseCreateScreen")));
        QVERIFY(saveOnceClear());
        QVERIFY(savedAndClosed());
        QCOMPARE(serverPurchases().size(), before + 2);
        QCOMPARE(sent(QStringLiteral("POST"), QStringLiteral("purchase")), posts + 3);

        // A third, different delivery left in doubt (saved, its reply lost, the list unread) ...
        QVERIFY(enterDelivery(QStringLiteral("7")));
        QVERIFY(backend.queue(Json{{"path", "/api/purchase"}, {"method", "POST"}, {"drop", true}, {"commit", true}}));
        QVERIFY(backend.queue(Json{{"path", "/api/purchase"}, {"method", "GET"}, {"pass", true}}));
        QVERIFY(backend.queue(Json{{"path", "/api/purchase"}, {"method", "GET"}, {"drop", true}, {"times", 10}}));
        toasts.clear();
        QVERIFY(saveOnceClear());
        QTRY_VERIFY_WITH_TIMEOUT(toasts.contains(tr("purchase_unconfirmed")), 20000);
        QCOMPARE(serverPurchases().size(), before + 3);
        QVERIFY(backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);
        QVERIFY(click(QStringLiteral("purchaseEntryClose")));
        QTRY_VERIFY(!ui.find(QStringLiteral("purchaseCreateScreen")));
        // ... then another delivery: the form's notice speaks of the earlier purchase, not of this one; it is
        // sent, and the one in doubt is reported found.
        QVERIFY(enterDelivery(QStringLiteral("9")));
        QCOMPARE(textOf(QStringLiteral("purchaseInDoubtNotice")), tr("purchase_earlier_unconfirmed"));
        toasts.clear();
        QVERIFY(saveOnceClear());
        QVERIFY(savedAndClosed());
        QCOMPARE(serverPurchases().size(), before + 4);
        QCOMPARE(sent(QStringLiteral("POST"), QStringLiteral("purchase")), posts + 5);
        QVERIFY(toasts.contains(tr("purchase_earlier_found").arg(serverPurchases()[before + 2]["id"].get<qint64>())));
    }

    // A percentage purchase stored without "discountValue" (its "discount" is the amount): the edit shows the
    // amount, not that many per cent of the item total, and sends the amount back.
    void percentageWithoutItsValue()
    {
        Json record = Json::object();
        record["collection"] = "purchases";
        record["id"] = 41;
        record["fields"] = Json::object({{"discountType", "percentage"}, {"discount", 50}, {"discountValue", nullptr}});
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"), record).status, 200);
        QVERIFY(openPurchases());
        QVERIFY(clickCardMenu(QStringLiteral("41")));
        QVERIFY(click(QStringLiteral("purchaseEdit")));
        QVERIFY(waitFor(QStringLiteral("purchaseCreateScreen")));
        QTRY_COMPARE(textOf(QStringLiteral("purchaseDateField")), QStringLiteral("01 Apr 2024"));
        QTRY_COMPARE(textOf(QStringLiteral("discountAmount")), QStringLiteral("₹50.00"));
        const size_t puts = sent(QStringLiteral("PUT"), QStringLiteral("purchase/edit"));
        QTest::qWait(3000); // the last toast sits over the button
        QVERIFY(click(QStringLiteral("savePurchase")));
        QTRY_VERIFY_WITH_TIMEOUT(sent(QStringLiteral("PUT"), QStringLiteral("purchase/edit")) == puts + 1, 15000);
        const Json put = backend.requests(QStringLiteral("purchase/edit"))[puts]["body"];
        QCOMPARE(put["discount"].get<double>(), 50.0);
        QCOMPARE(text(put["discountType"]), QStringLiteral("percentage"));
        QVERIFY2(std::abs(put["discountValue"].get<double>() - 50.0 / 19) < 0.01, qPrintable(text(put["discountValue"])));
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("Sync Required")), 15000);
        QVERIFY(click(QStringLiteral("laterButton")));
    }

    // The store's GST switch off: a product's rate is not put on its purchase line, and the purchase carries
    // no tax (with the switch on, the same line takes the product's 28 %).
    void gstOffStoreLinesCarryNoTax()
    {
        QVERIFY(openPurchases());
        QVERIFY(click(QStringLiteral("createPurchaseButton")));
        QVERIFY(waitFor(QStringLiteral("purchaseCreateScreen")));
        QVERIFY(typeInto(QStringLiteral("purchaseProductSearch"), QStringLiteral("Cola 750")));
        QVERIFY(click(QStringLiteral("purchaseProductResult_5")));
        QTRY_COMPARE(textOf(QStringLiteral("lineTax")), QStringLiteral("28.0"));
        QVERIFY(click(QStringLiteral("lineDialogClose")));
        QTRY_VERIFY(!ui.find(QStringLiteral("lineConfirm")));
        storeflags::isGstEnabled() = false; // as the store's load sets it for a store with GST off
        const auto restore = qScopeGuard([] { storeflags::isGstEnabled() = true; });
        QVERIFY(addLine(QStringLiteral("Cola 750"), 5, QStringLiteral("10"), QStringLiteral("40"), [&] {
            QTRY_COMPARE(textOf(QStringLiteral("lineTax")), QStringLiteral("0.0"));
        }));
        QVERIFY(waitFor(QStringLiteral("purchaseLine_0")));
        QTRY_COMPARE(textOf(QStringLiteral("totalTaxField")), QStringLiteral("0.00"));
        QVERIFY(click(QStringLiteral("purchaseEntryClose")));
        QTRY_VERIFY(!ui.find(QStringLiteral("purchaseCreateScreen")));
    }

    // A delete refused with a message that is no text: "Error deleting purchase: " and the error's
    // description is told, the loading overlay goes (it
    // stayed up for good) and so does the question; the purchase stays.
    void unreadableDeleteRefusal()
    {
        QVERIFY(openPurchases());
        Json refused = Json::object();
        refused["path"] = "/api/purchase/41";
        refused["method"] = "DELETE";
        refused["status"] = 400;
        refused["body"] = Json::object({{"status", false}, {"message", Json::object({{"code", 7}})}});
        QVERIFY(backend.queue(refused));
        QVERIFY(clickCardMenu(QStringLiteral("41")));
        QVERIFY(click(QStringLiteral("purchaseDelete")));
        QTest::qWait(3000); // the last toast sits over the dialog's buttons
        toasts.clear();
        QVERIFY(click(QStringLiteral("confirmYes")));
        // Its description follows the words of the failure.
        QTRY_VERIFY_WITH_TIMEOUT(toasts.contains(LocalString::instance().text(QStringLiteral("purchase_delete_error"))
                                                 + QStringLiteral("error message is not text")), 15000);
        QTRY_VERIFY(!Utils::instance().loadingVisible());
        QTRY_VERIFY(!ui.find(QStringLiteral("confirmYes"))); // the question went with the answer
        bool kept = false;
        for (const Json &p : serverPurchases())
            kept = kept || p["id"] == 41;
        QVERIFY(kept);
        QVERIFY(backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);
    }

    // The period's amount with its thousands separated, the count beside it; a purchase without a bill
    // offers "No Bill"; the list pulled down past its top reads its first page again.
    void listSummaryBillMenuAndPull()
    {
        QVERIFY(openPurchases());
        double total = 0;
        Json bare;
        for (const Json &p : serverPurchases()) {
            total += p["amount"].get<double>();
            if (p["attachment"].is_null())
                bare = p;
        }
        QVERIFY2(total >= 1000, "the amount needs a separator");
        QTRY_COMPARE(textOf(QStringLiteral("purchaseSummary_0")),
                     QStringLiteral("₹") + QLocale(QLocale::English, QLocale::UnitedStates).toString(total, 'f', 2));
        QCOMPARE(textOf(QStringLiteral("purchaseSummary_1")), QString::number(serverPurchases().size()));
        QVERIFY(!bare.is_null());
        const QString id = QString::number(bare["id"].get<qint64>());
        QVERIFY(clickCardMenu(id));
        QTRY_COMPARE(textOf(QStringLiteral("purchaseSeeBill")), QStringLiteral("No Bill"));
        toasts.clear();
        QVERIFY(click(QStringLiteral("purchaseSeeBill")));
        QTRY_VERIFY(toasts.contains(QStringLiteral("No attached bill available")));

        QQuickItem *list = waitFor(QStringLiteral("purchaseList"));
        QVERIFY(list);
        const size_t reads = backend.requests(QStringLiteral("purchase")).size();
        const QPoint from = list->mapToScene({list->width() / 2, 40}).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int dy = 10; dy <= 200; dy += 10)
            QTest::mouseMove(window, from + QPoint(0, dy), 10);
        QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(0, 200), 10);
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("purchase")).size() > reads, 10000);
        const Json last = backend.requests(QStringLiteral("purchase")).back();
        QCOMPARE(text(last["method"]), QStringLiteral("GET"));
        QCOMPARE(text(last["query"]["page"]), QStringLiteral("1"));
    }

    // A stored note holding a script tag: the save runs the fields' checks, the note shows its message, the
    // save answers "Please fix the errors highlighted in red" and nothing is sent.
    void scriptNoteIsNotSent()
    {
        Json record = Json::object();
        record["collection"] = "purchases";
        record["id"] = 41;
        record["fields"] = Json::object({{"remark", "<script>alert(1)</script>"}});
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"), record).status, 200);
        QVERIFY(openPurchases());
        QVERIFY(clickCardMenu(QStringLiteral("41")));
        QVERIFY(click(QStringLiteral("purchaseEdit")));
        QVERIFY(waitFor(QStringLiteral("purchaseLine_0")));
        QTRY_COMPARE(textOf(QStringLiteral("purchaseNotesField")).left(7), QStringLiteral("<script"));
        const size_t puts = sent(QStringLiteral("PUT"), QStringLiteral("purchase/edit"));
        QTest::qWait(3000); // the last toast sits over the button
        toasts.clear();
        QVERIFY(click(QStringLiteral("savePurchase")));
        QTRY_VERIFY(toasts.contains(QStringLiteral("Please fix the errors highlighted in red")));
        QVERIFY(visibleText(QStringLiteral("Scripting tags are not allowed")));
        QTest::qWait(500);
        QCOMPARE(sent(QStringLiteral("PUT"), QStringLiteral("purchase/edit")), puts);
        record["fields"] = Json::object({{"remark", "Purchase due"}});
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"), record).status, 200);
        QVERIFY(click(QStringLiteral("purchaseEntryClose")));
        QTRY_VERIFY(!ui.find(QStringLiteral("purchaseCreateScreen")));
    }

    // The time field opens the time wheels at its time and takes the chosen one as "HH:mm"; the product
    // search's red clear mark empties the search; a form closed mid-search opens again without it.
    void timePickerAndSearchClear()
    {
        QVERIFY(openPurchases());
        QVERIFY(click(QStringLiteral("createPurchaseButton")));
        QVERIFY(waitFor(QStringLiteral("purchaseCreateScreen")));
        QVERIFY(click(QStringLiteral("purchaseTimeField")));
        QQuickItem *wheels = waitFor(QStringLiteral("timePicker"));
        QVERIFY(wheels);
        const QString shown = textOf(QStringLiteral("purchaseTimeField"));
        QCOMPARE(wheels->property("timeText").toString(), shown);
        QMetaObject::invokeMethod(wheels, "setTime", Q_ARG(QVariant, 9), Q_ARG(QVariant, 5));
        QVERIFY(click(QStringLiteral("purchaseTimeOk")));
        QTRY_COMPARE(textOf(QStringLiteral("purchaseTimeField")), QStringLiteral("09:05"));

        QVERIFY(typeInto(QStringLiteral("purchaseProductSearch"), QStringLiteral("Cola 750")));
        // Each result is the catalogue's product card: its stock line and favourite star with it.
        QQuickItem *result = waitFor(QStringLiteral("purchaseProductResult_5"));
        QVERIFY(result);
        QVERIFY(visibleItem(result, QStringLiteral("productCard_5")));
        QVERIFY(visibleItem(result, QStringLiteral("productStock")));
        QVERIFY(visibleItem(result, QStringLiteral("favoriteStar")));
        QVERIFY(click(QStringLiteral("purchaseSearchClear")));
        QTRY_COMPARE(textOf(QStringLiteral("purchaseProductSearch")), QString());
        QTRY_VERIFY(!ui.find(QStringLiteral("purchaseProductResult_5")));
        QVERIFY(!ui.find(QStringLiteral("purchaseSearchClear")));

        // The back key leaves the filled form open.
        QVERIFY(typeInto(QStringLiteral("invoiceNumberField"), QStringLiteral("FF/5001")));
        QTest::keyClick(window, Qt::Key_Escape);
        QTest::qWait(500);
        QVERIFY(ui.find(QStringLiteral("purchaseCreateScreen")));
        QCOMPARE(textOf(QStringLiteral("invoiceNumberField")), QStringLiteral("FF/5001"));
        QVERIFY(typeInto(QStringLiteral("purchaseProductSearch"), QStringLiteral("Cola 750")));
        QVERIFY(waitFor(QStringLiteral("purchaseSearchClear")));
        QVERIFY(click(QStringLiteral("purchaseEntryClose")));
        QTRY_VERIFY(!ui.find(QStringLiteral("purchaseCreateScreen")));
        QVERIFY(click(QStringLiteral("createPurchaseButton")));
        QVERIFY(waitFor(QStringLiteral("purchaseCreateScreen")));
        QTest::qWait(500);
        QVERIFY(!ui.find(QStringLiteral("purchaseSearchClear")));
        QVERIFY(click(QStringLiteral("purchaseEntryClose")));
        QTRY_VERIFY(!ui.find(QStringLiteral("purchaseCreateScreen")));
    }

    // A line of a product that keeps no batch or serial raises no warning on an edit; a line of a
    // batch-tracked product stored without its batch does.
    void batchWarningOnlyForTrackedLines_data()
    {
        QTest::addColumn<qint64>("productId");
        QTest::addColumn<bool>("warned");
        QTest::newRow("ordinary product") << qint64(4) << false;
        QTest::newRow("batch-tracked without a batch") << kBatchProduct << true;
    }
    void batchWarningOnlyForTrackedLines()
    {
        QFETCH(qint64, productId);
        QFETCH(bool, warned);
        Json line = Json::object({{"productName", "Line"}, {"productId", productId}, {"variantId", nullptr}, {"quantity", 20},
                                  {"taxRate", "5.0"}, {"mrp", 95}, {"purchasePrice", 95}, {"totalPrice", 1995}});
        Json record = Json::object();
        record["collection"] = "purchases";
        record["id"] = 41;
        record["fields"] = Json::object({{"items", Json::array({line})}});
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"), record).status, 200);
        QVERIFY(openPurchases());
        QVERIFY(clickCardMenu(QStringLiteral("41")));
        QVERIFY(click(QStringLiteral("purchaseEdit")));
        QVERIFY(waitFor(QStringLiteral("purchaseLine_0")));
        const auto close = qScopeGuard([&] {
            ui.click(ui.find(QStringLiteral("purchaseEntryClose")));
            QTRY_VERIFY(!ui.find(QStringLiteral("purchaseCreateScreen")));
        });
        const auto shown = [&] {
            QQuickItem *w = visibleText(QStringLiteral("Some lines were stored without batch or serial details; check them before saving."));
            return w && w->isVisible();
        };
        if (warned) {
            QTRY_VERIFY(shown());
        } else {
            QTest::qWait(1000); // the products are looked up after the form is filled
            QVERIFY(!shown());
        }
    }

    // A line sends its product's HSN code and MRP, whatever price it was bought at.
    void lineCarriesTheCatalogueMrpAndHsn()
    {
        QVERIFY(openPurchases());
        QVERIFY(click(QStringLiteral("createPurchaseButton")));
        QVERIFY(waitFor(QStringLiteral("purchaseCreateScreen")));
        QVERIFY(typeInto(QStringLiteral("supplierSearch"), QStringLiteral("Fresh")));
        QVERIFY(click(QStringLiteral("suggestionCard")));
        QVERIFY(waitFor(QStringLiteral("chosenSupplierCard")));
        QVERIFY(typeInto(QStringLiteral("invoiceNumberField"), QStringLiteral("FF/4001")));
        QVERIFY(addLine(QStringLiteral("Cola 750"), 5, QStringLiteral("12"), QStringLiteral("30")));
        QVERIFY(waitFor(QStringLiteral("purchaseLine_0")));
        QVERIFY(typeInto(QStringLiteral("amountPaidField"), QStringLiteral("0")));
        const size_t posts = sent(QStringLiteral("POST"), QStringLiteral("purchase"));
        QTest::qWait(3000); // the last toast sits over the button
        QVERIFY(click(QStringLiteral("savePurchase")));
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("Sync Required")), 15000);
        QCOMPARE(sent(QStringLiteral("POST"), QStringLiteral("purchase")), posts + 1);
        Json body;
        for (const Json &r : backend.requests(QStringLiteral("purchase")))
            if (text(r["method"]) == QLatin1String("POST"))
                body = r["body"];
        QCOMPARE(text(body["products"][0]["hsn_sac"]), QStringLiteral("2202"));
        QCOMPARE(body["products"][0]["mrp"].get<double>(), 40.0);
        QCOMPARE(body["products"][0]["purchasePrice"].get<double>(), 30.0);
        QVERIFY(click(QStringLiteral("laterButton")));
    }

    // A line edited changes its own row and a line removed takes only its own: the other lines keep their
    // items (a list made again on every change drew every line anew).
    void linesChangeInPlace()
    {
        QVERIFY(openPurchases());
        QVERIFY(click(QStringLiteral("createPurchaseButton")));
        QVERIFY(waitFor(QStringLiteral("purchaseCreateScreen")));
        QVERIFY(addLine(QStringLiteral("Basmati Rice"), 4, QStringLiteral("2"), QStringLiteral("100")));
        QVERIFY(waitFor(QStringLiteral("purchaseLine_0")));
        QVERIFY(addLine(QStringLiteral("Cola 750"), 5, QStringLiteral("3"), QStringLiteral("30")));
        const QPointer<QQuickItem> first = waitFor(QStringLiteral("purchaseLine_0"));
        const QPointer<QQuickItem> second = waitFor(QStringLiteral("purchaseLine_1"));
        QVERIFY(first && second);
        QVERIFY(click(QStringLiteral("purchaseLineEdit_1")));
        QVERIFY(typeInto(QStringLiteral("linePrice"), QStringLiteral("35")));
        QVERIFY(click(QStringLiteral("lineConfirm")));
        QTRY_COMPARE(textOf(QStringLiteral("purchaseLinePrice_1")), QStringLiteral("₹35.00"));
        QVERIFY(first && second);
        QCOMPARE(ui.find(QStringLiteral("purchaseLine_0")), first.data());
        QCOMPARE(ui.find(QStringLiteral("purchaseLine_1")), second.data());
        QVERIFY(click(QStringLiteral("purchaseLineDelete_0")));
        QTRY_VERIFY(!ui.find(QStringLiteral("purchaseLine_1")));
        QTRY_VERIFY(!first);
        QVERIFY(second);
        QCOMPARE(ui.find(QStringLiteral("purchaseLine_0")), second.data());
        QCOMPARE(textOf(QStringLiteral("purchaseLinePrice_0")), QStringLiteral("₹35.00"));
        QVERIFY(click(QStringLiteral("purchaseLineDelete_0")));
        QTRY_VERIFY(!ui.find(QStringLiteral("purchaseLine_0")));
        QVERIFY(click(QStringLiteral("purchaseEntryClose")));
        QTRY_VERIFY(!ui.find(QStringLiteral("purchaseCreateScreen")));
    }

    // A PDF bill opens in the file preview from the entry's bill bar and from the card's "See Bill".
    void pdfBillOpensInThePreview()
    {
        QVERIFY(openPurchases());
        QVERIFY(clickCardMenu(QStringLiteral("41")));
        QVERIFY(click(QStringLiteral("purchaseEdit")));
        QVERIFY(waitFor(QStringLiteral("purchaseLine_0")));
        const QString bill = files.filePath(QStringLiteral("bill-41.pdf"));
        {
            QPdfWriter writer(bill);
            QPainter painter(&writer);
            painter.drawText(200, 200, QStringLiteral("Fresh Farms Traders PO-41"));
        }
        if (ui.find(QStringLiteral("deleteBill")) && ui.find(QStringLiteral("deleteBill"))->isVisible())
            QVERIFY(click(QStringLiteral("deleteBill")));
        // The bar asks for a file only once the stored purchase (and its bill) is in the form and no toast
        // or scroll is moving the form under the pointer.
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("billBarText")), QStringLiteral("Attach Bills"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("toastBubble")), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(inView(QStringLiteral("billBar")), 10000);
        QVERIFY(click(QStringLiteral("billBar")));
        QQuickItem *pick = waitFor(QStringLiteral("pickFile"));
        QVERIFY(pick);
        QObject *dialog = nullptr;
        for (QObject *o = pick; o && !dialog; o = o->parent() ? o->parent() : qobject_cast<QQuickItem *>(o) ? qobject_cast<QQuickItem *>(o)->parentItem() : nullptr)
            if (o->metaObject()->indexOfMethod("fileChosen(QVariant)") >= 0)
                dialog = o;
        QVERIFY(dialog);
        // The picker offers what a bill may be, no spreadsheet.
        const QStringList kinds = dialog->property("nameFilters").toStringList();
        QCOMPARE(kinds, QStringList{QStringLiteral("Bills (*.pdf *.jpg *.jpeg *.png)")});
        QMetaObject::invokeMethod(dialog, "fileChosen", Q_ARG(QVariant, QUrl::fromLocalFile(bill).toString()));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("billBarText")), QStringLiteral("Open PDF"), 10000);
        const int launched = opened.size();
        QVERIFY(click(QStringLiteral("billBar")));
        QTRY_VERIFY_WITH_TIMEOUT(waitFor(QStringLiteral("filePreviewPages"), 500) && waitFor(QStringLiteral("filePreviewPages"))->isVisible(), 15000);
        QCOMPARE(opened.size(), launched); // shown in the app, not handed to the system
        QVERIFY(click(QStringLiteral("filePreviewClose")));
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("toastBubble")), 15000); // the upload's toast sits over the button
        QVERIFY(click(QStringLiteral("savePurchase")));
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("Sync Required")), 15000);
        QVERIFY(click(QStringLiteral("laterButton")));

        QVERIFY(clickCardMenu(QStringLiteral("41")));
        QVERIFY(click(QStringLiteral("purchaseSeeBill")));
        QTRY_VERIFY_WITH_TIMEOUT(waitFor(QStringLiteral("filePreviewPages"), 500) && waitFor(QStringLiteral("filePreviewPages"))->isVisible(), 15000);
        QQuickItem *error = ui.find(QStringLiteral("filePreviewPdfError"));
        QVERIFY(!error || !error->isVisible());
        QVERIFY(!visibleText(QStringLiteral("Failed to load image")));
        QVERIFY(click(QStringLiteral("filePreviewClose")));
    }

    // A supplier's due entry of a purchase: its "Purchase ID" opens that purchase for editing over the
    // supplier's screen (not the due editor under it); closed, the supplier's screen is still there.
    void supplierPurchaseLink()
    {
        Json mine;
        for (const Json &p : serverPurchases())
            if (text(p["purchaseInvoiceNumber"]) == QLatin1String("FF/2001") || text(p["originalInvoiceNumber"]) == QLatin1String("FF/2001"))
                mine = p;
        QVERIFY2(!mine.is_null(), "the purchase entered above");
        const QString id = QString::number(mine["id"].get<qint64>());
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
        QVERIFY(click(QStringLiteral("menuRow_Contacts")));
        QVERIFY(click(QStringLiteral("suppliersTab")));
        QQuickItem *row = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            for (int i = 0; i < 10 && !row; ++i)
                if (QQuickItem *r = ui.find(QStringLiteral("supplierRow_") + QString::number(i));
                    r && textsOf(r).split(QLatin1Char('|')).contains(QStringLiteral("Fresh Farms Traders")))
                    row = r;
            return row != nullptr;
        }(), 15000);
        QVERIFY(clickItem(row));
        QQuickItem *history = waitFor(QStringLiteral("supplierHistoryTab"));
        QVERIFY(history);
        // The entries are grouped by their due date, the purchase's date.
        const QString day = text(mine["purchaseDate"]).left(10);
        QTRY_VERIFY_WITH_TIMEOUT(ui.textIn(history, day), 15000);
        QVERIFY(clickItem(ui.textIn(history, day)));
        // The tap stays with the dialog: the supplier's table under it does not open another supplier.
        QTest::qWait(500);
        QVERIFY(ui.textIn(history, day));
        QQuickItem *link = nullptr;
        QTest::qWaitFor([&] { return (link = ui.textIn(history, QStringLiteral("Purchase ID: ") + id)) != nullptr; }, 15000);
        QVERIFY2(link, qPrintable(id + QLatin1Char(' ') + textsOf(history)));
        toasts.clear();
        QVERIFY(clickItem(link));
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("Edit Purchase")), 15000);
        QTRY_COMPARE(textOf(QStringLiteral("invoiceNumberField")), QStringLiteral("FF/2001"));
        QCOMPARE(textOf(QStringLiteral("purchaseDateField")),
                 DateTimeUtils::shownText(text(mine["purchaseDate"]).left(10), QStringLiteral("dd MMM yyyy")));
        QVERIFY(!ui.find(QStringLiteral("dueUpdateSupplier")));
        QVERIFY2(!toasts.contains(QStringLiteral("Purchase Due cannot be edited")), qPrintable(toasts.join(", ")));
        // The entry lies over the supplier's screen: closing it shows that screen again.
        QQuickItem *entry = waitFor(QStringLiteral("purchaseCreateScreen"));
        QQuickItem *supplier = waitFor(QStringLiteral("supplierHistoryTab"));
        QVERIFY(entry && supplier);
        QVERIFY(entry->window() == window);
        QVERIFY(click(QStringLiteral("purchaseEntryClose")));
        QTRY_VERIFY(!ui.find(QStringLiteral("purchaseCreateScreen")));
        QVERIFY(waitFor(QStringLiteral("supplierHistoryTab")));
        QVERIFY(ui.textIn(history, QStringLiteral("Purchase ID: ") + id));
    }

    // A purchase by keys: the supplier's suggestions are walked with Down and Up and Return takes the one
    // highlighted (the keys then go on to the product search, whose Return opens the found product's line);
    // the "Sync Required" prompt after the save takes
    // Return for "Sync Now" (its progress then Escape to end it) and Escape for "Later".
    void purchaseByKeys_data()
    {
        QTest::addColumn<QList<int>>("moves"); // Qt::Key_Down / Qt::Key_Up pressed before Return
        QTest::addColumn<int>("chosenCard");
        QTest::addColumn<bool>("syncNow");
        QTest::newRow("Return takes the first; Escape is Later") << QList<int>{} << 0 << false;
        QTest::newRow("Down, Return takes the second") << QList<int>{Qt::Key_Down} << 1 << false;
        // Return is Sync Now, also after an earlier purchase's prompt was answered Later by a click.
        QTest::newRow("Return is Sync Now") << QList<int>{Qt::Key_Down} << 1 << true;
        QTest::newRow("Down past the last stays there, Up goes back")
            << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 0 << false;
    }
    void purchaseByKeys()
    {
        QFETCH(QList<int>, moves);
        QFETCH(int, chosenCard);
        QFETCH(bool, syncNow);
        // A supplier's screen an earlier road left open over the page is closed first.
        bool opened = false;
        for (int i = 0; i < 3 && !opened; ++i) {
            QTest::keyClick(window, Qt::Key_Escape);
            opened = openPurchases();
        }
        QVERIFY(opened);
        const size_t before = serverPurchases().size();
        QVERIFY(click(QStringLiteral("createPurchaseButton")));
        QVERIFY(waitFor(QStringLiteral("purchaseCreateScreen")));
        // Both demo suppliers' numbers start so.
        QVERIFY(typeInto(QStringLiteral("supplierSearch"), QStringLiteral("9988776")));
        QTRY_VERIFY_WITH_TIMEOUT(shownNamed(QStringLiteral("suggestionCard")).size() >= 2, 15000);
        QList<QQuickItem *> cards = shownNamed(QStringLiteral("suggestionCard"));
        std::sort(cards.begin(), cards.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->property("index").toInt() < b->property("index").toInt();
        });
        const QString wanted = cards.value(chosenCard)->property("supplier").toMap().value(QStringLiteral("id")).toString();
        QVERIFY(!wanted.isEmpty());
        for (int k : moves)
            ui.key(Qt::Key(k));
        ui.key(Qt::Key_Return);
        QVERIFY(waitFor(QStringLiteral("chosenSupplierCard")));
        auto *purchase = Registry::instance().get(QStringLiteral("PurchaseController"));
        QVERIFY(purchase);
        QCOMPARE(purchase->property("selectedSupplierId").toString(), wanted);
        QQuickItem *productSearch = waitFor(QStringLiteral("purchaseProductSearch"));
        QVERIFY(productSearch);
        QTRY_VERIFY(window->activeFocusItem() && productSearch->isAncestorOf(window->activeFocusItem()));

        // The product too: its result found, Return opens its line.
        ui.type(QStringLiteral("Green Leaf Capsicum"));
        QVERIFY(waitFor(QStringLiteral("purchaseProductResult_") + QString::number(kBatchProduct)));
        ui.key(Qt::Key_Return);
        QVERIFY(typeInto(QStringLiteral("lineQuantity"), QStringLiteral("2")));
        QVERIFY(typeInto(QStringLiteral("linePrice"), QStringLiteral("40")));
        QVERIFY(typeInto(QStringLiteral("lineBatch"), QStringLiteral("K-1")));
        QVERIFY(click(QStringLiteral("lineConfirm")));
        QVERIFY(waitFor(QStringLiteral("purchaseLine_0")));
        if (ui.find(QStringLiteral("lineConfirm"))) {
            QVERIFY(click(QStringLiteral("lineDialogClose")));
            QTRY_VERIFY(!ui.find(QStringLiteral("lineConfirm")));
        }
        QVERIFY(typeInto(QStringLiteral("amountPaidField"), QStringLiteral("0")));
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("toastBubble")), 15000);
        QVERIFY(click(QStringLiteral("savePurchase")));
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("Sync Required")), 15000);
        QCOMPARE(serverPurchases().size(), before + 1);
        QCOMPARE(text(serverPurchases().back()["supplierId"]), wanted);
        QCOMPARE(text(serverPurchases().back()["items"][0]["productId"]), QString::number(kBatchProduct));
        QTRY_VERIFY(window->activeFocusItem() && !productSearch->isAncestorOf(window->activeFocusItem()));
        if (!syncNow) {
            ui.key(Qt::Key_Escape);
            QTRY_VERIFY(!visibleText(QStringLiteral("Sync Required")));
            QVERIFY(shownNamed(QStringLiteral("doneButton")).isEmpty() && shownNamed(QStringLiteral("cancelSync")).isEmpty());
            return;
        }
        ui.key(Qt::Key_Return);
        // The pull runs behind its progress: Escape ends it (Cancel while it runs, else Done or Close); the prompt
        // under it has the keys again, and Escape is its Later (Done has closed it already).
        const auto progressShown = [&] {
            return !shownNamed(QStringLiteral("cancelSync")).isEmpty() || !shownNamed(QStringLiteral("doneButton")).isEmpty()
                || !shownNamed(QStringLiteral("closeFailed")).isEmpty();
        };
        QTRY_VERIFY_WITH_TIMEOUT(progressShown(), 15000);
        ui.key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!progressShown(), 15000);
        if (visibleText(QStringLiteral("Sync Required")))
            ui.key(Qt::Key_Escape);
        QTRY_VERIFY(!visibleText(QStringLiteral("Sync Required")));
    }

    // A product of variants picked by keys: its list opens with the first "+ Add" focused, Tab moves to the next,
    // Return adds that variant and its line form takes the keys (Tab to its filled-in price replaces it); Escape
    // closes the list.
    void variantChosenByKeys_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::newRow("Return adds the first") << 0;
        QTest::newRow("Tab, Return adds the second") << 1;
        QTest::newRow("Escape closes the list") << -1;
    }
    void variantChosenByKeys()
    {
        QFETCH(int, tabs);
        QVERIFY(openPurchases());
        QVERIFY(click(QStringLiteral("createPurchaseButton")));
        QVERIFY(waitFor(QStringLiteral("purchaseCreateScreen")));
        QVERIFY(typeInto(QStringLiteral("purchaseProductSearch"), QStringLiteral("Masala Chai"), false));
        QVERIFY(waitFor(QStringLiteral("purchaseProductResult_1")));
        ui.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(shownNamed(QStringLiteral("variantAdd_101")).size() == 1, 15000);
        QList<QQuickItem *> adds;
        QTRY_VERIFY([&] {
            adds.clear();
            for (QQuickItem *b : shownNamed(QStringLiteral("variantAdd_101")) + shownNamed(QStringLiteral("variantAdd_102"))
                                     + shownNamed(QStringLiteral("variantAdd_103")))
                adds << b;
            return adds.size() >= 2 && window->activeFocusItem() != nullptr && adds.contains(window->activeFocusItem());
        }());
        std::sort(adds.begin(), adds.end(), [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        QCOMPARE(window->activeFocusItem(), adds.first());
        if (tabs < 0) {
            ui.key(Qt::Key_Escape);
            QTRY_VERIFY(shownNamed(adds.first()->objectName()).isEmpty());
            QVERIFY(!ui.find(QStringLiteral("purchaseLine_0")));
            QVERIFY(click(QStringLiteral("purchaseEntryClose")));
            QTRY_VERIFY(!ui.find(QStringLiteral("purchaseCreateScreen")));
            return;
        }
        for (int i = 0; i < tabs; ++i)
            ui.key(Qt::Key_Tab);
        QTRY_COMPARE(window->activeFocusItem(), adds.value(tabs));
        const qint64 variant = adds.value(tabs)->objectName().section(u'_', 1).toLongLong();
        ui.key(Qt::Key_Return);
        QQuickItem *quantity = waitFor(QStringLiteral("lineQuantity"));
        QVERIFY(quantity);
        QTRY_VERIFY(window->activeFocusItem() && quantity->isAncestorOf(window->activeFocusItem()));
        ui.type(QStringLiteral("4"));
        // Tab to the price the variant filled in: what is typed takes its place.
        QVERIFY(!textOf(QStringLiteral("linePrice")).isEmpty());
        ui.key(Qt::Key_Tab);
        ui.type(QStringLiteral("90"));
        QTRY_COMPARE(textOf(QStringLiteral("linePrice")), QStringLiteral("90"));
        QVERIFY(click(QStringLiteral("lineConfirm")));
        QQuickItem *line = waitFor(QStringLiteral("purchaseLine_0"));
        QVERIFY(line);
        QCOMPARE(line->property("record").toMap().value(QStringLiteral("variantId")).toLongLong(), variant);
        QCOMPARE(line->property("record").toMap().value(QStringLiteral("purchasePrice")).toDouble(), 90.0);
        if (ui.find(QStringLiteral("lineDialogClose")))
            QVERIFY(click(QStringLiteral("lineDialogClose")));
        QVERIFY(click(QStringLiteral("purchaseEntryClose")));
        QTRY_VERIFY(!ui.find(QStringLiteral("purchaseCreateScreen")));
    }

    // Saved with the amount paid left empty: refused, and the keys are put in that field (its message under it),
    // so the amount is typed at once; nothing is sent until it is.
    void emptyAmountPaidTakesTheKeys()
    {
        QVERIFY(openPurchases());
        QVERIFY(click(QStringLiteral("createPurchaseButton")));
        QVERIFY(waitFor(QStringLiteral("purchaseCreateScreen")));
        QVERIFY(typeInto(QStringLiteral("supplierSearch"), QStringLiteral("Fresh")));
        QVERIFY(click(QStringLiteral("suggestionCard")));
        QVERIFY(waitFor(QStringLiteral("chosenSupplierCard")));
        QVERIFY(addLine(QStringLiteral("Basmati Rice"), 4, QStringLiteral("2"), QStringLiteral("100")));
        QVERIFY(waitFor(QStringLiteral("purchaseLine_0")));
        if (ui.find(QStringLiteral("lineConfirm"))) {
            QVERIFY(click(QStringLiteral("lineDialogClose")));
            QTRY_VERIFY(!ui.find(QStringLiteral("lineConfirm")));
        }
        QQuickItem *amountPaid = waitFor(QStringLiteral("amountPaidField"));
        QVERIFY(amountPaid);
        QCOMPARE(textOf(QStringLiteral("amountPaidField")), QString());
        const size_t posts = sent(QStringLiteral("POST"), QStringLiteral("purchase"));
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("toastBubble")), 15000); // a toast sits over the button
        toasts.clear();
        QVERIFY(click(QStringLiteral("savePurchase")));
        QTRY_VERIFY(toasts.contains(QStringLiteral("Please enter Amount Paid")));
        QTRY_VERIFY(window->activeFocusItem() && amountPaid->isAncestorOf(window->activeFocusItem()));
        QVERIFY(visibleText(QStringLiteral("Amount Paid is required")));
        ui.type(QStringLiteral("150"));
        QTRY_COMPARE(textOf(QStringLiteral("amountPaidField")), QStringLiteral("150"));
        QCOMPARE(sent(QStringLiteral("POST"), QStringLiteral("purchase")), posts);
        QVERIFY(click(QStringLiteral("purchaseEntryClose")));
        QTRY_VERIFY(!ui.find(QStringLiteral("purchaseCreateScreen")));
    }

    // A purchase saved and its sync prompt answered, then another language picked on the Language page: the
    // window builds its pages again in that language and goes on (the second row brings English back).
    void languageSwitchAfterASavedPurchase_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("menuText");
        QTest::newRow("Later clicked, then Hindi") << false << QStringLiteral("hi_IN") << QStringLiteral("खरीद");
        QTest::newRow("Escape, then English") << true << QStringLiteral("en_US") << QStringLiteral("Purchase");
    }
    void languageSwitchAfterASavedPurchase()
    {
        QFETCH(bool, escape);
        QFETCH(QString, locale);
        QFETCH(QString, menuText);
        bool opened = false;
        for (int i = 0; i < 3 && !opened; ++i) {
            QTest::keyClick(window, Qt::Key_Escape);
            opened = openPurchases();
        }
        QVERIFY(opened);
        const size_t before = serverPurchases().size();
        QVERIFY(click(QStringLiteral("createPurchaseButton")));
        QVERIFY(waitFor(QStringLiteral("purchaseCreateScreen")));
        QVERIFY(typeInto(QStringLiteral("supplierSearch"), QStringLiteral("Fresh")));
        QVERIFY(click(QStringLiteral("suggestionCard")));
        QVERIFY(waitFor(QStringLiteral("chosenSupplierCard")));
        QVERIFY(addLine(QStringLiteral("Basmati Rice"), 4, QStringLiteral("2"), QStringLiteral("100")));
        QVERIFY(waitFor(QStringLiteral("purchaseLine_0")));
        if (ui.find(QStringLiteral("lineConfirm"))) {
            QVERIFY(click(QStringLiteral("lineDialogClose")));
            QTRY_VERIFY(!ui.find(QStringLiteral("lineConfirm")));
        }
        QVERIFY(typeInto(QStringLiteral("amountPaidField"), QStringLiteral("0")));
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("toastBubble")), 15000);
        QVERIFY(click(QStringLiteral("savePurchase")));
        QTRY_VERIFY_WITH_TIMEOUT(!shownNamed(QStringLiteral("laterButton")).isEmpty(), 15000);
        QCOMPARE(serverPurchases().size(), before + 1);
        if (escape)
            ui.key(Qt::Key_Escape);
        else
            QVERIFY(ui.click(shownNamed(QStringLiteral("laterButton")).value(0)));
        QTRY_VERIFY(shownNamed(QStringLiteral("laterButton")).isEmpty());

        QVERIFY(ui.chooseLanguage(locale));
        QCOMPARE(LocalString::instance().locale(), locale);
        // The rebuilt window answers: its menu reads the new language and opens the purchases again.
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            QQuickItem *row = ui.find(QStringLiteral("menuRow_Purchase"));
            return row && ui.textIn(row, menuText);
        }(), 15000);
        QVERIFY(openPurchases());
    }

    // A staff member who may only view purchases: the supplier screen's "Purchase ID" answers "Permission
    // Denied" and opens no entry; nothing is sent.
    void viewOnlyStaffCannotEditFromTheSupplier()
    {
        const Json all{{"add", true}, {"edit", true}, {"delete", true}, {"view", true}};
        const Json rights{{"supplier", all}, {"contacts", all},
                          {"purchase", Json{{"add", false}, {"edit", false}, {"delete", false}, {"view", true}}}};
        QVERIFY(await(BaseService().putData(Json{{"name", "Ravi Kumar"}, {"mobile", demo::kStaffMobile}, {"type", "STAFF"},
                                                 {"ownerId", demo::kOwnerId}, {"storeId", demo::kStoreId},
                                                 {"isEnablePrintNotification", false},
                                                 {"assignedPermissions", json::ss(json::dumpText(rights))}},
                                            QStringLiteral("staff/7")))
                    .statusCode == 200);
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
        // A tap outside a dialog still open (the supplier's entries) first closes that dialog.
        for (int i = 0; i < 3 && !waitFor(QStringLiteral("confirmYes"), 1000); ++i)
            QVERIFY(ui.click(ui.menuRow(QStringLiteral("menuRow_Logout"))));
        QVERIFY(click(QStringLiteral("confirmYes")));
        QVERIFY(waitFor(QStringLiteral("phoneField"), 20000));
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(demo::kStaffMobile), true));
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp(), true));
        QVERIFY(waitFor(QStringLiteral("menuRow_Contacts"), 30000));
        QTest::qWait(1500); // the menu is built again once the rights are in

        Json mine;
        for (const Json &p : serverPurchases())
            if (text(p["originalInvoiceNumber"]) == QLatin1String("FF/2001") || text(p["purchaseInvoiceNumber"]) == QLatin1String("FF/2001"))
                mine = p;
        QVERIFY(!mine.is_null());
        const QString id = QString::number(mine["id"].get<qint64>());
        QVERIFY(ui.click(ui.menuRow(QStringLiteral("menuRow_Contacts"))));
        QVERIFY(click(QStringLiteral("suppliersTab")));
        QQuickItem *row = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            for (int i = 0; i < 10 && !row; ++i)
                if (QQuickItem *r = ui.find(QStringLiteral("supplierRow_") + QString::number(i));
                    r && textsOf(r).split(QLatin1Char('|')).contains(QStringLiteral("Fresh Farms Traders")))
                    row = r;
            return row != nullptr;
        }(), 15000);
        QVERIFY(clickItem(row));
        QQuickItem *history = waitFor(QStringLiteral("supplierHistoryTab"));
        QVERIFY(history);
        const QString day = text(mine["purchaseDate"]).left(10);
        QTRY_VERIFY_WITH_TIMEOUT(ui.textIn(history, day), 15000);
        QVERIFY(clickItem(ui.textIn(history, day)));
        QQuickItem *link = nullptr;
        QTest::qWaitFor([&] { return (link = ui.textIn(history, QStringLiteral("Purchase ID: ") + id)) != nullptr; }, 15000);
        QVERIFY(link);
        toasts.clear();
        const size_t reads = backend.requests(QStringLiteral("purchase/") + id).size();
        QVERIFY(clickItem(link));
        QTRY_VERIFY_WITH_TIMEOUT(toasts.contains(QStringLiteral("Permission Denied")), 10000);
        QTest::qWait(1000);
        QVERIFY(!ui.find(QStringLiteral("purchaseCreateScreen")));
        QCOMPARE(backend.requests(QStringLiteral("purchase/") + id).size(), reads);

        // The purchase list offers him no create, and a card's menu neither Edit nor Delete (the supplier's
        // entries, still open over the page, are closed first).
        bool opened = false;
        for (int i = 0; i < 3 && !opened; ++i) {
            QTest::keyClick(window, Qt::Key_Escape);
            opened = openPurchases();
        }
        QVERIFY(opened);
        QVERIFY(!ui.find(QStringLiteral("createPurchaseButton")));
        QVERIFY(clickCardMenu(id));
        QVERIFY(!ui.find(QStringLiteral("purchaseEdit")));
        QVERIFY(!ui.find(QStringLiteral("purchaseDelete")));
        QTest::keyClick(window, Qt::Key_Escape);
    }

    void cleanupTestCase()
    {
        ExternalLauncher::setHandler(nullptr);
        engine.reset();
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    PurchaseRoadTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_purchaseroad.moc"
