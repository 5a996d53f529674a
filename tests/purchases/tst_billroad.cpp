// Supplier bill reading through the whole application's window, against the stand-in backend: the owner
// opens Purchase > AI, uploads two bill photos, sees the live parse events mark them completed, reviews one
// (the supplier linked at 0.85 and above, lines mapped automatically, from a candidate and by hand with an AI
// suggestion, a fractional quantity corrected), approves it (pressed twice: one purchase) and finds the
// purchase in the list and on the stand-in with its stock moved once per line.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "catalog/CatalogListing.h"
#include "catalog/LocalProductRepository.h"
#include "catalog/LocalRepositories.h"
#include "core/KeyedRecordModel.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/BaseService.h"
#include "ui/Utils.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QScopeGuard>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
constexpr qint64 kRice = 4;      // "Basmati Rice" of the demo catalogue
constexpr qint64 kCapsicum = 357; // "Green Leaf Capsicum", batch-tracked
constexpr qint64 kSerialProduct = 358; // "Green Leaf Fries", serial- and batch-tracked

QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }

double variantStockOf(const Json &state, qint64 product, qint64 variant)
{
    for (const Json &p : state["products"])
        if (p["id"] == product)
            for (const Json &v : p["variants"])
                if (v["id"] == variant)
                    return v["currentStockCount"].get<double>();
    return -1;
}
} // namespace

class BillRoadTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    QTemporaryDir files;
    QList<QUrl> opened;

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
    QQuickItem *visibleText(const QString &text) { return itemWithText(window->contentItem(), text); }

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
    bool openPurchases()
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
        QTest::qWait(200);
        if (!ui.find(QStringLiteral("subRow_Purchase")) && !click(QStringLiteral("menuRow_Purchase")))
            return false;
        return click(QStringLiteral("subRow_Purchase")) && waitFor(QStringLiteral("purchaseHomeScreen"));
    }
    Json serverBills()
    {
        const Json state = backend.state();
        return state["parsedBills"];
    }
    bool openBills()
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
        QTest::qWait(200);
        if (!ui.find(QStringLiteral("subRow_AI")) && !click(QStringLiteral("menuRow_Purchase")))
            return false;
        return click(QStringLiteral("subRow_AI")) && waitFor(QStringLiteral("purchaseAIScreen"));
    }
    // The popup (or item) holding `item` that has the QML method `signature`.
    static QObject *holderWith(QQuickItem *item, const char *signature)
    {
        for (QObject *o = item; o; o = o->parent() ? o->parent() : qobject_cast<QQuickItem *>(o) ? qobject_cast<QQuickItem *>(o)->parentItem() : nullptr)
            if (o->metaObject()->indexOfMethod(signature) >= 0)
                return o;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(files.isValid());
        QVERIFY(backend.start());
        backend.pointClientHere();
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [](const QString &t) { qInfo().noquote() << "toast:" << t; });
        engine = kiravo::startApplication();
        QVERIFY(engine);
        window = kiravo::mainWindow(*engine);
        ui.setWindow(window);
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        window->resize(1366, 768);
        QTest::qWait(200);
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(demo::kOwnerMobile), true));
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp(), true));
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().currentRoute().contains(QStringLiteral("root"), Qt::CaseInsensitive), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(QStringLiteral("auth/updateUserPrivateData")).empty(), 30000);
        QVERIFY(waitFor(QStringLiteral("menuRow_Purchase"), 30000));
        QTest::qWait(1000);
    }

    // Two photos picked and uploaded as files[0] and files[1]; the live events mark both completed.
    void uploadTwoBills()
    {
        QVERIFY(openBills());
        QVERIFY(waitFor(QStringLiteral("noParsedBills")));
        QVERIFY(click(QStringLiteral("uploadPurchaseButton")));
        QQuickItem *images = waitFor(QStringLiteral("selectImages"));
        QVERIFY(images);
        QObject *dialog = holderWith(images, "filesChosen(QVariant)");
        QVERIFY(dialog);
        // Three photos: each is cropped in turn to a square PNG; the second crop is cancelled and skipped.
        QVariantList urls;
        for (const char *name : {"bill-1.jpg", "bill-2.jpg", "bill-3.jpg"}) {
            QImage img(60, 80, QImage::Format_RGB32);
            img.fill(Qt::white);
            QVERIFY(img.save(files.filePath(QString::fromLatin1(name))));
            urls << QUrl::fromLocalFile(files.filePath(QString::fromLatin1(name))).toString();
        }
        QMetaObject::invokeMethod(dialog, "filesChosen", Q_ARG(QVariant, QVariant(urls)));
        for (const char *answer : {"cropConfirm", "cropCancel", "cropConfirm"}) {
            const QPointer<QQuickItem> crop = waitFor(QStringLiteral("imageCropView"));
            QVERIFY(crop);
            QTRY_VERIFY(crop->property("cropRect").toRectF().width() > 0); // the picture is shown
            QVERIFY(click(QString::fromLatin1(answer)));
            QTRY_VERIFY(!crop || !crop->isVisible());
        }
        QTRY_COMPARE(textOf(QStringLiteral("selectedFilesHeading")), QStringLiteral("Selected Files (2)"));
        QVERIFY(waitFor(QStringLiteral("billThumb_1")));
        QCOMPARE(textOf(QStringLiteral("uploadBillsButton")), QStringLiteral("Upload 2 File(s)"));
        QStringList picked;
        const auto *shown = dialog->property("files").value<KeyedRecordModel *>();
        QVERIFY(shown);
        for (int i = 0; i < shown->rowCount(); ++i)
            picked << shown->get(i).value(QStringLiteral("file")).toString();
        QCOMPARE(picked.size(), 2);
        for (const QString &f : std::as_const(picked)) {
            QVERIFY2(f.endsWith(QLatin1String(".png")), qPrintable(f));
            const QImage cropped(f);
            QVERIFY(!cropped.isNull());
            QCOMPARE(cropped.width(), cropped.height());
        }
        QVERIFY(click(QStringLiteral("uploadBillsButton")));
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("purchase/upload-purchase-ai")).size() == 1, 10000);
        const Json sent = backend.requests(QStringLiteral("purchase/upload-purchase-ai"))[0]["body"];
        QCOMPARE(text(sent["files[0]"]["filename"]), QFileInfo(picked[0]).fileName());
        QCOMPARE(text(sent["files[1]"]["filename"]), QFileInfo(picked[1]).fileName());
        QCOMPARE(text(sent["storeId"]), QString::fromLatin1(demo::kStoreId));
        // The dialog closes after the upload; the live events reload the list until both read completed.
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("uploadBillsButton")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(serverBills().size() == 2 && text(serverBills()[0]["status"]) == QLatin1String("COMPLETED")
                                     && text(serverBills()[1]["status"]) == QLatin1String("COMPLETED"), 15000);
        for (const Json &b : serverBills()) {
            const QString id = QString::number(b["id"].get<qint64>());
            QTRY_VERIFY_WITH_TIMEOUT(waitFor(QStringLiteral("billTotal_") + id, 500), 15000);
            QCOMPARE(textOf(QStringLiteral("billTotal_") + id),
                     QStringLiteral("₹") + QString::number(b["parsedData"]["totals"]["total_amount"].get<double>(), 'f', 2));
        }
    }

    // The editor links the supplier at 0.85 and above and maps lines automatically, from a candidate and by
    // hand (feedback sent); a fractional quantity blocks approval until corrected; approval creates one
    // purchase even when pressed twice, the bill reads approved and "Sync Required" appears.
    void reviewAndApprove()
    {
        const Json bills = serverBills();
        const Json bill = bills[bills.size() - 1];
        const QString id = QString::number(bill["id"].get<qint64>());
        QTest::qWait(2600); // the upload's toasts sit over the list
        QVERIFY(click(QStringLiteral("parsedBillCard_") + id));
        QTRY_COMPARE(textOf(QStringLiteral("viewerFileName")), text(bill["fileName"]));
        QVERIFY(waitFor(QStringLiteral("viewerItem_3")));
        QVERIFY(click(QStringLiteral("editAndApprove")));
        QVERIFY(waitFor(QStringLiteral("saveAndApprove")));
        QTRY_COMPARE(textOf(QStringLiteral("billDateField")), QStringLiteral("2026-12-15"));
        QCOMPARE(textOf(QStringLiteral("billInvoiceNumber")), QStringLiteral("FF-3001"));
        // Fresh Farms Traders by its GST number: linked by itself, then the lines are looked up.
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("Linked Supplier")), 15000);
        QCOMPARE(textOf(QStringLiteral("sellerName")), QStringLiteral("Fresh Farms Traders"));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("mappingChip_0")), QStringLiteral("Auto-linked 100%"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("mappingChip_3")), QStringLiteral("Auto-linked 100%"), 15000);
        // "Peanuts Salted" reaches 0.5 only: it is offered under the line and taken from there.
        QVERIFY(!waitFor(QStringLiteral("mappingChip_1"), 300));
        QTest::qWait(2600);
        QVERIFY(click(QStringLiteral("useCandidate_1_0")));
        QTRY_COMPARE(textOf(QStringLiteral("mappingChip_1")), QStringLiteral("Manually mapped"));
        QCOMPARE(textOf(QStringLiteral("lineName_1")), QStringLiteral("Salted Peanuts 200 g"));
        // Then remapped to a new catalogue product made from the line: the editor opens filled from the bill.
        QVERIFY(click(QStringLiteral("mapLine_1")));
        QVERIFY(click(QStringLiteral("mappingNewProduct")));
        QTRY_COMPARE(textOf(QStringLiteral("productName")), QStringLiteral("Peanuts Salted"));
        QTest::qWait(1000); // the editor's look-ups have answered
        QVERIFY(click(QStringLiteral("productCategory")));
        QVERIFY(click(QStringLiteral("category_4")));
        QVERIFY(typeInto(QStringLiteral("productName"), QStringLiteral("Peanuts Salted Premium")));
        QVERIFY(click(QStringLiteral("submitProduct")));
        qint64 newProduct = 0;
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const Json st = backend.state();
            for (const Json &p : st["products"])
                if (text(p["name"]) == QLatin1String("Peanuts Salted Premium"))
                    newProduct = p["id"].get<qint64>();
            return newProduct != 0;
        }(), 20000);
        // Saved under an edited name, the line still maps to the product the save made.
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("lineName_1")), QStringLiteral("Peanuts Salted Premium"), 15000);
        QVERIFY(!ui.find(QStringLiteral("productEditorScreen")));
        // "Cola Bottle Crate" by hand: the AI suggestion accepted, which the server hears of.
        QVERIFY(click(QStringLiteral("mapLine_2")));
        QVERIFY(click(QStringLiteral("acceptSuggestion_0")));
        QTRY_COMPARE(textOf(QStringLiteral("mappingChip_2")), QStringLiteral("Manually mapped"));
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("purchase/mapping-feedback")).size() == 1, 10000);
        const Json feedback = backend.requests(QStringLiteral("purchase/mapping-feedback"))[0]["body"];
        QCOMPARE(text(feedback["feedbackType"]), QStringLiteral("accepted"));
        QCOMPARE(text(feedback["billItemName"]), QStringLiteral("Cola Bottle Crate"));
        QCOMPARE(text(feedback["supplierId"]), QStringLiteral("sup-1"));

        // 2.5 capsicums cannot be bought: nothing is sent until the line says a whole number.
        QTest::qWait(2600);
        QVERIFY(click(QStringLiteral("saveAndApprove")));
        QTRY_VERIFY(textOf(QStringLiteral("submitError")).contains(QLatin1String("Line 4")));
        QCOMPARE(textOf(QStringLiteral("mappingChip_1")), QStringLiteral("Manually mapped"));
        QCOMPARE(backend.requests(QStringLiteral("purchase/parsed-bills/") + id + QStringLiteral("/approve")).size(), size_t(0));
        QVERIFY(click(QStringLiteral("editLine_3")));
        QVERIFY(typeInto(QStringLiteral("lineQuantity"), QStringLiteral("3")));
        QVERIFY(click(QStringLiteral("lineConfirm")));
        QTRY_VERIFY(!waitFor(QStringLiteral("fractionNote_3"), 200));
        QCOMPARE(textOf(QStringLiteral("lineTotal_3")), QStringLiteral("₹157.50"));

        // Masala Chai 250 g has run out: its tile says so and its Add still puts it on the bill.
        {
            const Json st = backend.state();
            for (const Json &prod : st["products"])
                if (prod["id"] == 1) {
                    Json variants = prod["variants"];
                    for (Json &v : variants)
                        if (v["id"] == 101)
                            v["currentStockCount"] = 0;
                    Json record = Json::object();
                    record["collection"] = "products";
                    record["id"] = 1;
                    record["fields"] = Json::object({{"variants", variants}});
                    QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"), record).status, 200);
                }
            catalog::localProductRepository().updateVariantStock(101, 0);
        }
        QVERIFY(typeInto(QStringLiteral("billProductSearch"), QStringLiteral("Masala Chai")));
        QVERIFY(click(QStringLiteral("billProductResult_1")));
        QTRY_COMPARE(textOf(QStringLiteral("variantStock_101")), LocalString::instance().text(QStringLiteral("out_of_stock")));
        QVERIFY(click(QStringLiteral("variantAdd_101")));
        QVERIFY(typeInto(QStringLiteral("lineQuantity"), QStringLiteral("6")));
        QVERIFY(typeInto(QStringLiteral("linePrice"), QStringLiteral("90")));
        QVERIFY(click(QStringLiteral("lineConfirm")));
        QVERIFY(waitFor(QStringLiteral("lineName_4")));
        QVERIFY(click(QStringLiteral("lineDialogClose")));
        QTRY_VERIFY(!ui.find(QStringLiteral("lineConfirm")));
        const QString shownTotal = textOf(QStringLiteral("billGrandTotal"));

        const double riceStock = [&] { const Json s = backend.state(); for (const Json &p : s["products"]) if (p["id"] == kRice) return p["currentStockCount"].get<double>(); return -1.0; }();
        const size_t purchasesBefore = [&] { const Json s = backend.state(); return s["purchases"].size(); }();
        QTest::qWait(2600);
        QQuickItem *approve = waitFor(QStringLiteral("saveAndApprove"));
        QVERIFY(approve);
        const QPoint at = approve->mapToScene({approve->width() / 2, approve->height() / 2}).toPoint();
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        QTest::mouseClick(window, Qt::LeftButton, {}, at, 30);
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("Sync Required")), 15000);
        QVERIFY(!ui.find(QStringLiteral("saveAndApprove")));
        QVERIFY(!ui.find(QStringLiteral("viewerClose")));
        QTest::qWait(1000);
        QCOMPARE(backend.requests(QStringLiteral("purchase/parsed-bills/") + id + QStringLiteral("/approve")).size(), size_t(1));
        const Json put = backend.requests(QStringLiteral("purchase/parsed-bills/") + id)[0]["body"];
        QCOMPARE(text(put["parsedData"]["items"][1]["productId"]), QString::number(newProduct));
        const Json state = backend.state();
        QCOMPARE(state["purchases"].size(), purchasesBefore + 1);
        const Json p = state["purchases"][state["purchases"].size() - 1];
        QCOMPARE(text(p["supplierId"]), QStringLiteral("sup-1"));
        QCOMPARE(p["items"].size(), size_t(5));
        QCOMPARE(p["items"][3]["quantity"].get<int>(), 3);
        QCOMPARE(p["items"][4]["variantId"].get<qint64>(), qint64(101));
        QCOMPARE(variantStockOf(state, 1, 101), 6.0);
        // One amount: the purchase is booked at the grand total the editor showed, and so was it sent.
        const Json approval = backend.requests(QStringLiteral("purchase/parsed-bills/") + id + QStringLiteral("/approve"))[0]["body"];
        QVERIFY2(shownTotal.endsWith(QString::number(approval["totalItemsAmount"].get<double>(), 'f', 2)),
                 qPrintable(shownTotal + QLatin1Char(' ') + json::dumpText(approval["totalItemsAmount"])));
        QCOMPARE(p["amount"].get<double>(), approval["totalItemsAmount"].get<double>());
        QVERIFY(approval["itemTotal"].is_number() && approval["totalTax"].is_number());
        QCOMPARE(text(p["purchaseDate"]), QStringLiteral("2026-12-15"));
        for (const Json &prod : state["products"])
            if (prod["id"] == kRice)
                QCOMPARE(prod["currentStockCount"].get<double>(), riceStock + 10);
        Json approvedBill;
        for (const Json &b : state["parsedBills"])
            if (QString::number(b["id"].get<qint64>()) == id)
                approvedBill = b;
        QCOMPARE(text(approvedBill["status"]), QStringLiteral("APPROVED"));
        QCOMPARE(approvedBill["purchaseId"], p["id"]);
        QVERIFY(click(QStringLiteral("laterButton")));
        // An approved bill offers no delete; the purchase is listed.
        QTRY_VERIFY(waitFor(QStringLiteral("parsedBillCard_") + id, 500) && !waitFor(QStringLiteral("billDelete_") + id, 200));
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
        QVERIFY(click(QStringLiteral("subRow_Purchase")));
        // Dated by the bill, the purchase is under the period that holds that day.
        QVERIFY(click(QStringLiteral("purchasePeriodButton")) && click(QStringLiteral("purchasePeriod_overall")));
        QVERIFY(waitFor(QStringLiteral("purchaseCard_") + QString::number(p["id"].get<qint64>())));
    }

    // The bill's edits refused by the server: the editor says the server's words and nothing is approved
    // (the purchase would be made from edits the bill does not hold).
    void refusedEditsStopTheApproval()
    {
        QString id;
        for (const Json &b : serverBills())
            if (text(b["status"]) == QLatin1String("COMPLETED"))
                id = QString::number(b["id"].get<qint64>());
        QVERIFY2(!id.isEmpty(), "a bill read and not approved");
        QVERIFY(openBills());
        QTRY_VERIFY_WITH_TIMEOUT(waitFor(QStringLiteral("parsedBillCard_") + id, 500), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("toastBubble")), 15000);
        QVERIFY(click(QStringLiteral("parsedBillCard_") + id));
        QVERIFY(click(QStringLiteral("editAndApprove")));
        QVERIFY(waitFor(QStringLiteral("saveAndApprove")));
        const auto close = qScopeGuard([&] {
            for (const char *name : {"lineDialogClose", "editorClose", "viewerClose"})
                if (QQuickItem *b = ui.find(QString::fromLatin1(name)))
                    ui.click(b);
        });
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("Linked Supplier")), 15000);
        QVERIFY(waitFor(QStringLiteral("fractionNote_3")));
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("toastBubble")), 15000); // the link's toast sits over the lines
        QVERIFY(click(QStringLiteral("editLine_3")));
        QVERIFY(typeInto(QStringLiteral("lineQuantity"), QStringLiteral("3")));
        QVERIFY(click(QStringLiteral("lineConfirm")));
        QTRY_VERIFY(!waitFor(QStringLiteral("fractionNote_3"), 200));
        Json refused = Json::object();
        refused["path"] = ("/api/purchase/parsed-bills/" + id).toStdString();
        refused["method"] = "PUT";
        refused["status"] = 409;
        refused["body"] = Json::object({{"status", false}, {"message", "The bill is being read again"}, {"data", nullptr}});
        QVERIFY(backend.queue(refused));
        const size_t purchases = serverPurchases().size();
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("toastBubble")), 15000); // a toast sits over the footer
        QVERIFY(click(QStringLiteral("saveAndApprove")));
        QTRY_VERIFY_WITH_TIMEOUT(textOf(QStringLiteral("submitError")).endsWith(QLatin1String(" The bill is being read again")), 15000);
        QTRY_VERIFY(!Utils::instance().loadingVisible());
        QCOMPARE(backend.requests(QStringLiteral("purchase/parsed-bills/") + id + QStringLiteral("/approve")).size(), size_t(0));
        QCOMPARE(serverPurchases().size(), purchases);
        QVERIFY(waitFor(QStringLiteral("saveAndApprove")));
        QVERIFY(backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);
    }

    // A PDF bill previews from its address on the stand-in's file host (the PDF viewer reads local files only,
    // so the address is fetched into a local copy first).
    void pdfBillPreviewsFromItsAddress()
    {
        QVERIFY(openBills());
        QVERIFY(click(QStringLiteral("uploadPurchaseButton")));
        QObject *dialog = holderWith(waitFor(QStringLiteral("selectPdfs")), "filesChosen(QVariant)");
        QVERIFY(dialog);
        const QString pdf = files.filePath(QStringLiteral("bill-3.pdf"));
        {
            QPdfWriter writer(pdf);
            QPainter painter(&writer);
            painter.drawText(200, 200, QStringLiteral("Fresh Farms Traders FF-3002"));
        }
        QMetaObject::invokeMethod(dialog, "filesChosen", Q_ARG(QVariant, QVariant(QVariantList{QUrl::fromLocalFile(pdf).toString()})));
        QVERIFY(waitFor(QStringLiteral("billThumb_0")));
        QVERIFY(click(QStringLiteral("uploadBillsButton")));
        QString id;
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            for (const Json &b : serverBills())
                if (text(b["fileName"]) == QLatin1String("bill-3.pdf") && text(b["status"]) == QLatin1String("COMPLETED"))
                    id = QString::number(b["id"].get<qint64>());
            return !id.isEmpty();
        }(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(waitFor(QStringLiteral("parsedBillCard_") + id, 500), 15000);
        QTest::qWait(2600); // the upload's toasts sit over the list
        QVERIFY(click(QStringLiteral("parsedBillCard_") + id));
        QTRY_COMPARE(textOf(QStringLiteral("viewerFileName")), QStringLiteral("bill-3.pdf"));
        QVERIFY(click(QStringLiteral("previewBillFile")));
        QVERIFY(waitFor(QStringLiteral("filePreviewPages")));
        QTRY_VERIFY_WITH_TIMEOUT(waitFor(QStringLiteral("filePreviewPages"))->isVisible(), 15000);
        QQuickItem *error = ui.find(QStringLiteral("filePreviewPdfError"));
        QVERIFY(!error || !error->isVisible());
        const Json bill = [&] { for (const Json &b : serverBills()) if (QString::number(b["id"].get<qint64>()) == id) return b; return Json(); }();
        QVERIFY(!backend.requests(QStringLiteral("/") + text(bill["filePath"])).empty());
        QVERIFY(click(QStringLiteral("filePreviewClose")));
        QVERIFY(click(QStringLiteral("viewerClose")));
    }

    // The bill list pulled down past its top reads the bills again from the first page.
    void billListPulledDown()
    {
        QVERIFY(openBills());
        QQuickItem *list = waitFor(QStringLiteral("parsedBillList"));
        QVERIFY(list);
        QTest::qWait(2600); // the toasts sit over the list
        const size_t reads = backend.requests(QStringLiteral("purchase/parsed-bills")).size();
        const QPoint from = list->mapToScene({list->width() / 2, 40}).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int dy = 10; dy <= 200; dy += 10)
            QTest::mouseMove(window, from + QPoint(0, dy), 10);
        QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(0, 200), 10);
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("purchase/parsed-bills")).size() > reads, 10000);
        QCOMPARE(text(backend.requests(QStringLiteral("purchase/parsed-bills")).back()["query"]["page"]), QStringLiteral("1"));
    }

    // The mapping dialog's search reads the store's catalogue page by page: the first page on typing, the
    // next when the list is scrolled to its end, appended to what it shows. It pages a listing of its own:
    // the shared listing (the product list's and the counter's) keeps its search and page.
    void mappingSearchPages()
    {
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/bulkProducts"),
                                 json::parse(QByteArray(R"({"count":130,"variants":0})"))).status, 200);
        QString id;
        for (const Json &b : serverBills())
            if (text(b["status"]) == QLatin1String("COMPLETED"))
                id = QString::number(b["id"].get<qint64>());
        QVERIFY(!id.isEmpty());
        QVERIFY(openBills());
        QTRY_VERIFY_WITH_TIMEOUT(waitFor(QStringLiteral("parsedBillCard_") + id, 500), 15000);
        QTest::qWait(2600); // the toasts sit over the list
        QVERIFY(click(QStringLiteral("parsedBillCard_") + id));
        QVERIFY(click(QStringLiteral("editAndApprove")));
        QVERIFY(waitFor(QStringLiteral("saveAndApprove")));
        const auto close = qScopeGuard([&] {
            for (const char *name : {"mappingClose", "editorClose", "viewerClose"})
                if (QQuickItem *b = ui.find(QString::fromLatin1(name)))
                    ui.click(b);
        });
        QVERIFY(waitFor(QStringLiteral("mapLine_1"), 20000));
        QTest::qWait(2600); // the editor's toasts sit over the lines
        QVERIFY(click(QStringLiteral("mapLine_1")));
        const auto searched = [&](const char *page) {
            size_t n = 0;
            for (const Json &r : backend.requests())
                if (r["query"].is_object() && r["query"].value("keyword", std::string()) == "Bulk product"
                    && r["query"].value("page", std::string()) == page)
                    ++n;
            return n;
        };
        CatalogListing *shared = CatalogListing::find();
        QVERIFY(shared);
        const QString sharedSearch = shared->searchQuery();
        const int sharedPage = shared->currentPage();
        QVERIFY(typeInto(QStringLiteral("mappingSearch"), QStringLiteral("Bulk product")));
        QQuickItem *list = waitFor(QStringLiteral("mappingResults"));
        QVERIFY(list);
        QTRY_VERIFY_WITH_TIMEOUT(list->property("count").toInt() == 60, 15000);
        QVERIFY(searched("1") >= 1);
        QCOMPARE(searched("2"), size_t(0));
        QTRY_VERIFY(list->property("contentHeight").toReal() > list->height());
        list->setProperty("contentY", list->property("contentHeight").toReal() - list->height());
        QTRY_VERIFY_WITH_TIMEOUT(list->property("count").toInt() == 120, 15000);
        QCOMPARE(searched("2"), size_t(1));
        QCOMPARE(shared->searchQuery(), sharedSearch);
        QCOMPARE(shared->currentPage(), sharedPage);
    }

    // The review's time opens the time wheels at its time and takes the chosen one as "HH:mm"; the product
    // search lists the catalogue's product cards, and a tap on one opens its line dialog.
    void timeWheelsAndProductCards()
    {
        QString id;
        for (const Json &b : serverBills())
            if (text(b["status"]) == QLatin1String("COMPLETED"))
                id = QString::number(b["id"].get<qint64>());
        QVERIFY(!id.isEmpty());
        QVERIFY(openBills());
        QTRY_VERIFY_WITH_TIMEOUT(waitFor(QStringLiteral("parsedBillCard_") + id, 500), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("toastBubble")), 15000);
        QVERIFY(click(QStringLiteral("parsedBillCard_") + id));
        QVERIFY(click(QStringLiteral("editAndApprove")));
        QVERIFY(waitFor(QStringLiteral("saveAndApprove")));
        const auto close = qScopeGuard([&] {
            for (const char *name : {"lineDialogClose", "billTimeCancel", "editorClose", "viewerClose"})
                if (QQuickItem *b = ui.find(QString::fromLatin1(name)))
                    ui.click(b);
        });
        QVERIFY(click(QStringLiteral("billTimeField")));
        QQuickItem *wheels = waitFor(QStringLiteral("timePicker"));
        QVERIFY(wheels);
        QCOMPARE(wheels->property("timeText").toString(), textOf(QStringLiteral("billTimeField")));
        QMetaObject::invokeMethod(wheels, "setTime", Q_ARG(QVariant, 9), Q_ARG(QVariant, 5));
        QVERIFY(click(QStringLiteral("billTimeOk")));
        QTRY_COMPARE(textOf(QStringLiteral("billTimeField")), QStringLiteral("09:05"));

        QVERIFY(typeInto(QStringLiteral("billProductSearch"), QStringLiteral("Cola 750")));
        QQuickItem *result = waitFor(QStringLiteral("billProductResult_5"));
        QVERIFY(result);
        QTRY_COMPARE(waitFor(QStringLiteral("billProductResults"))->property("count").toInt(), 1); // the search's, not the catalogue
        QVERIFY(visibleItem(result, QStringLiteral("productCard_5")));
        QVERIFY(visibleItem(result, QStringLiteral("productStock")));
        QVERIFY(click(QStringLiteral("billProductResult_5")));
        QVERIFY(waitFor(QStringLiteral("lineQuantity")));
    }

    // Catalogue products added in the bill editor carry what their tracking asks for: the serial-tracked
    // product one serial field per unit typed (3 typed, 3 fields) and its batch, the batch-tracked vegetable
    // its batch and dates and none of the serial line's numbers (that line opened and closed unchanged in
    // between); the purchase the stand-in holds has each on its line.
    void catalogueLinesCarryBatchAndSerials()
    {
        QString id;
        for (const Json &b : serverBills())
            if (text(b["status"]) == QLatin1String("COMPLETED"))
                id = QString::number(b["id"].get<qint64>());
        QVERIFY2(!id.isEmpty(), "a bill read and not approved");
        QVERIFY(openBills());
        QTRY_VERIFY_WITH_TIMEOUT(waitFor(QStringLiteral("parsedBillCard_") + id, 500), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("toastBubble")), 15000);
        QVERIFY(click(QStringLiteral("parsedBillCard_") + id));
        QVERIFY(click(QStringLiteral("editAndApprove")));
        QVERIFY(waitFor(QStringLiteral("saveAndApprove")));
        const auto close = qScopeGuard([&] {
            for (const char *name : {"laterButton", "lineDialogClose", "editorClose", "viewerClose"})
                if (QQuickItem *b = ui.find(QString::fromLatin1(name)))
                    ui.click(b);
        });
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("Linked Supplier")), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("toastBubble")), 15000); // the link's toast sits over the lines
        // The bill's own lines go: the purchase is the two catalogue lines alone.
        int lines = 0;
        while (ui.find(QStringLiteral("billLine_") + QString::number(lines)))
            ++lines;
        for (int last = lines - 1; last >= 0; --last) {
            QVERIFY(click(QStringLiteral("deleteLine_0")));
            QTRY_VERIFY(!ui.find(QStringLiteral("billLine_") + QString::number(last)));
        }

        QVERIFY(typeInto(QStringLiteral("billProductSearch"), QStringLiteral("Green Leaf Fries")));
        QVERIFY(click(QStringLiteral("billProductResult_") + QString::number(kSerialProduct)));
        QVERIFY(typeInto(QStringLiteral("lineQuantity"), QStringLiteral("3")));
        QVERIFY(typeInto(QStringLiteral("linePrice"), QStringLiteral("100")));
        // Three typed: three fields, each marked, and the panel says three are wanted.
        QVERIFY(waitFor(QStringLiteral("serialField_2"), 5000));
        QVERIFY(!waitFor(QStringLiteral("serialField_3"), 200));
        QCOMPARE(textOf(QStringLiteral("serialsMissing")), QStringLiteral("\u26A0\uFE0F 3 more serial number(s) required"));
        for (int i = 0; i < 3; ++i)
            QVERIFY(typeInto(QStringLiteral("serialField_") + QString::number(i), QStringLiteral("FR-%1").arg(i + 1)));
        QTRY_VERIFY(!ui.find(QStringLiteral("serialsMissing")));
        QVERIFY(typeInto(QStringLiteral("lineBatch"), QStringLiteral("FR-B1")));
        QVERIFY(click(QStringLiteral("lineConfirm")));
        QTRY_VERIFY(waitFor(QStringLiteral("lineName_0"), 500) && !ui.find(QStringLiteral("lineConfirm")));
        // The serial line opened for a change and closed unchanged: its batch and numbers stay its own.
        QVERIFY(click(QStringLiteral("editLine_0")));
        QTRY_COMPARE(textOf(QStringLiteral("lineQuantity")), QStringLiteral("3"));
        QVERIFY(click(QStringLiteral("lineDialogClose")));
        QTRY_VERIFY(!ui.find(QStringLiteral("lineConfirm")));
        QVERIFY(typeInto(QStringLiteral("billProductSearch"), QStringLiteral("Green Leaf Capsicum")));
        QVERIFY(click(QStringLiteral("billProductResult_") + QString::number(kCapsicum)));
        QVERIFY(typeInto(QStringLiteral("lineQuantity"), QStringLiteral("4")));
        QVERIFY(typeInto(QStringLiteral("linePrice"), QStringLiteral("25")));
        QVERIFY(typeInto(QStringLiteral("lineBatch"), QStringLiteral("GL-12")));
        QVERIFY(typeInto(QStringLiteral("lineExpiry"), QStringLiteral("2027-06-30")));
        QVERIFY(typeInto(QStringLiteral("lineManufacturing"), QStringLiteral("2026-12-20")));
        QVERIFY(click(QStringLiteral("lineConfirm")));
        QTRY_COMPARE(textOf(QStringLiteral("lineName_1")), QStringLiteral("Green Leaf Capsicum"));

        QVERIFY(typeInto(QStringLiteral("billAmountPaid"), QStringLiteral("100")));

        const size_t before = serverPurchases().size();
        QTRY_VERIFY_WITH_TIMEOUT(!ui.find(QStringLiteral("toastBubble")), 15000); // a toast sits over the footer
        QVERIFY(click(QStringLiteral("saveAndApprove")));
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("Sync Required")), 15000);
        const Json all = serverPurchases();
        QCOMPARE(all.size(), before + 1);
        const Json items = all[all.size() - 1]["items"];
        QCOMPARE(items.size(), size_t(2));
        QCOMPARE(items[0]["productId"].get<qint64>(), kSerialProduct);
        QCOMPARE(items[0]["quantity"].get<int>(), 3);
        QCOMPARE(text(items[0]["batchNumber"]), QStringLiteral("FR-B1"));
        QCOMPARE(text(items[0]["serialNumbers"]), QStringLiteral(R"(["FR-1","FR-2","FR-3"])"));
        QCOMPARE(items[1]["productId"].get<qint64>(), kCapsicum);
        QCOMPARE(items[1]["quantity"].get<int>(), 4);
        QCOMPARE(text(items[1]["batchNumber"]), QStringLiteral("GL-12"));
        QCOMPARE(text(items[1]["expiryDate"]), QStringLiteral("2027-06-30"));
        QCOMPARE(text(items[1]["manufacturingDate"]), QStringLiteral("2026-12-20"));
        QVERIFY2(!items[1].contains("serialNumbers"), qPrintable(json::dumpText(items[1])));
        QVERIFY(click(QStringLiteral("laterButton")));
    }

    // A staff member who may only view purchases: "Save & Approve Purchase" says "Permission Denied" and
    // sends nothing; no purchase is made.
    void viewOnlyStaffCannotApprove()
    {
        const Json rights{{"purchase", Json{{"add", false}, {"edit", false}, {"delete", false}, {"view", true}}}};
        QVERIFY(await(BaseService().putData(Json{{"name", "Ravi Kumar"}, {"mobile", demo::kStaffMobile}, {"type", "STAFF"},
                                                 {"ownerId", demo::kOwnerId}, {"storeId", demo::kStoreId},
                                                 {"isEnablePrintNotification", false},
                                                 {"assignedPermissions", json::ss(json::dumpText(rights))}},
                                            QStringLiteral("staff/7")))
                    .statusCode == 200);
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
        QVERIFY(ui.click(ui.menuRow(QStringLiteral("menuRow_Logout"))));
        QVERIFY(click(QStringLiteral("confirmYes")));
        QVERIFY(waitFor(QStringLiteral("phoneField"), 20000));
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(demo::kStaffMobile), true));
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp(), true));
        QVERIFY(waitFor(QStringLiteral("menuRow_Purchase"), 30000));
        QTest::qWait(1500); // the menu is built again once the rights are in
        QString id;
        for (const Json &b : serverBills())
            if (text(b["status"]) == QLatin1String("COMPLETED"))
                id = QString::number(b["id"].get<qint64>());
        QVERIFY2(!id.isEmpty(), "a bill read and not approved");
        QVERIFY(openBills());
        QTRY_VERIFY_WITH_TIMEOUT(waitFor(QStringLiteral("parsedBillCard_") + id, 500), 15000);
        QVERIFY(click(QStringLiteral("parsedBillCard_") + id));
        QVERIFY(click(QStringLiteral("editAndApprove")));
        QVERIFY(waitFor(QStringLiteral("saveAndApprove")));
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(QStringLiteral("Linked Supplier")), 15000);
        const size_t purchases = serverPurchases().size();
        QTest::qWait(2600); // the toasts sit over the footer
        QVERIFY(click(QStringLiteral("saveAndApprove")));
        QTRY_VERIFY(textOf(QStringLiteral("submitError")).endsWith(QLatin1String(" Permission Denied")));
        QTest::qWait(1000);
        QCOMPARE(backend.requests(QStringLiteral("purchase/parsed-bills/") + id + QStringLiteral("/approve")).size(), size_t(0));
        QCOMPARE(serverPurchases().size(), purchases);
    }

    void cleanupTestCase() { engine.reset(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    BillRoadTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_billroad.moc"
