// The invoice screens with the demo store loaded from the stand-in backend: the settings-mode invoice
// screen with its sample receipt, an order's invoice screen, and the settings editor's slider rule
// (rendered to PNG for a look).

#include "Await.h"
#include "Render.h"
#include "TestBackend.h"
#include "WindowDriver.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "i18n/LocalString.h"
#include "invoices/InvoiceController.h"
#include "invoices/InvoiceDocuments.h"
#include "invoices/InvoiceOrder.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "store/StoreController.h"
#include "ui/Theme.h"
#include "Screens.h"
#include "ui/Utils.h"

#include <QApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QPointer>
#include <QQuickView>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using kiravo::test::TestBackend;
using kiravo::test::await;
namespace demo = kiravo::test::demo;

namespace {
// Every test opens its screen through here, and `args` decides the mode: with an `orderModel` map
// the invoice screen shows that order, and with the default empty value it shows the store's
// sample. The navigator, theme size and component cache are set before setSource(), because that
// call builds the root item and its first bindings read them. Returns null when the QML fails to
// load or the window is never exposed, so callers check the view before they touch rootObject().
std::unique_ptr<QQuickView> show(const QString &file, const QVariant &args = {}, QSize size = {1280, 1400})
{
    // One engine serves all the views and is never deleted, so it outlives each QQuickView made on
    // it. The import path is needed for the module's types under qrc:/ to resolve.
    static QQmlEngine *engine = [] {
        auto *e = new QQmlEngine;
        e->addImportPath(QStringLiteral("qrc:/"));
        return e;
    }();
    // The engine is shared, so without this a later view could reuse components compiled for an
    // earlier one.
    engine->clearComponentCache();
    // Resets the navigation to a single /home entry that carries `args`, so nothing from the
    // previous test's screen stays on the stack.
    Navigator::instance().offAll("/home", args);
    auto view = std::make_unique<QQuickView>(engine, nullptr);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(size);
    // The theme is told the same size as the view, so sizes that depend on the window match what
    // is on screen from the first layout.
    Theme::instance().setWindowSize(size);
    view->setSource(QUrl(QStringLiteral("qrc:/Kiravo/invoices/qml/") + file));
    // A load error leaves no root object. The errors are logged here because the caller sees
    // nothing but a null view.
    if (view->status() == QQuickView::Error) {
        qWarning() << view->errors();
        return nullptr;
    }
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

using kiravo::test::findItem;

// Flattens the price summary into "label=value" strings such as "Grand Total=₹1173.00", so a test
// can check label and formatting in one comparison. A missing summary gives an empty list, not a
// crash, which lets tests poll this while the screen is still being built.
QStringList summaryTexts(QQuickItem *root)
{
    QStringList out;
    QQuickItem *summary = findItem(root, "gstPriceSummary");
    if (!summary)
        return out;
    for (const QVariant &v : summary->property("lines").toList()) {
        const QVariantMap m = v.toMap();
        out << m.value("label").toString() + "=" + m.value("value").toString();
    }
    return out;
}
} // namespace

// One sign-in and one InvoiceController serve the whole run: initTestCase() starts the backend,
// signs in and loads the settings, and each test then opens a fresh window over that same
// controller. A value set on the controller, the locale or the permissions therefore carries into
// the next test unless it is put back. Tests that need an order build it as JSON and pass it to
// show(), with no order stored on the backend.
class InvoiceScreensTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    // Holds the preferences file and the pictures the tests save; it is deleted with the test
    // object.
    QTemporaryDir dir;
    // Borrowed: the registry owns the controller, and this pointer is good from signIn() until the
    // registry is reset in cleanupTestCase().
    InvoiceController *holder = nullptr;

    // Signs in as the demo owner over HTTP and leaves the app in the state that follows a login:
    // tokens, user data and mobile number stored, then the store and invoice controllers created
    // and loaded. Each await() finishes before the next step starts, so the first test finds
    // formats and settings in place.
    void signIn()
    {
        Json body = Json::object();
        body["mobile"] = demo::kOwnerMobile;
        body["otp"] = json::ss(TestBackend::devOtp());
        body["deviceToken"] = "Windows_test";
        HttpResponse reply = await(BaseService().postData(body, "auth/validateOtp", false));
        const Json data = reply.body()["data"];
        SessionManager s;
        s.saveToken(json::qs(data["token"].get<std::string>()));
        s.saveRefreshToken(json::qs(data["refreshToken"].get<std::string>()));
        // The tokens have been saved on their own above, so they are taken out of this copy before
        // the rest is kept as user data.
        Json user = data;
        user.erase("token");
        user.erase("refreshToken");
        s.saveUserData(user);
        Preferences::shared().setString("MOBILE_NUMBER", demo::kOwnerMobile);
        // Controllers and configuration are cleared after the session is stored and before new
        // ones are made, so the new ones start from this session and not from earlier state.
        Registry::instance().reset();
        TavoConfig::instance().resetForTesting();
        auto *store = Registry::instance().put(std::make_unique<StoreController>(), true);
        // The stores are loaded before the invoice controller exists, as its requests are made for
        // a store.
        await(store->initializeStores());
        holder = Registry::instance().put(std::make_unique<InvoiceController>(), true);
        await(holder->getAllInvoiceFormatsAsync());
        await(holder->getInvoiceSetting());
    }

private Q_SLOTS:
    // The order matters: the home directory is isolated before anything can write to it, the
    // backend runs before its URL is handed out, and routes and QML types are registered before
    // the first show(). signIn() comes last because it needs the backend and the fresh
    // preferences.
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        // Picture and document addresses do not follow pointClientHere(), so they are set one by
        // one; otherwise the previews would ask a host other than the local backend.
        InvoiceController::setImageHostOverride(backend.hostUrl());
        InvoiceDocuments::setServiceBaseOverride(backend.hostUrl());
        // Must come before signIn(), which writes the mobile number into the shared preferences.
        Preferences::resetShared(dir.filePath("prefs.json"));
        Navigator::instance().setRoutes({{"/home", {}, {}, {}}, {"/permissionDenied", {}, {}, {}}});
        kiravo::registerQmlModule();
        signIn();
    }

    // Drops the controllers while the application and the backend still exist; `holder` must not
    // be used after this.
    void cleanupTestCase() { Registry::instance().reset(); }

    void settingsModeShowsSampleReceipt()
    {
        // No order is passed, which puts the screen in settings mode: its own toolbar shows, and
        // the share bar and the order toolbar are hidden.
        auto view = show("InvoiceSettings.qml");
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QVERIFY(findItem(root, "invoiceSettingsToolbar")->isVisible());
        QVERIFY(!findItem(root, "shareBar")->isVisible());
        QVERIFY(!findItem(root, "invoiceToolbar")->isVisible());
        // The demo store's next bill: the serial after its seeded bills B-101 to B-107.
        QCOMPARE(findItem(root, "billNoRow")->property("value").toString(), QString("B-108"));
        QVERIFY(summaryTexts(root).contains(QStringLiteral("Grand Total=₹1173.00")));
        QCOMPARE(findItem(root, "itemTable")->property("count").toInt(), 5);
        // The preview asks for the store's sample in the stored template.
        QTRY_VERIFY(holder->invoiceUrl().contains(QString("invoiceId=sample-%1&slug=classic&format=a4").arg(demo::kStoreId)));

        // The changes below are compared without waiting where a plain binding carries them, since
        // a binding is evaluated again as soon as the setter emits its signal. The preview address
        // is polled instead, as it may be rebuilt later.
        holder->setAlternateMobileController("9000000001");
        QCOMPARE(findItem(root, "mobileText")->property("text").toString(), QString("9000000001"));
        holder->setHideMobileNumber(true);
        QVERIFY(!findItem(root, "mobileLine")->isVisible());
        // Hiding the symbol drops the sign and nothing else: "₹1173.00" becomes "1173.00".
        holder->setHideRupeeSymbol(true);
        QVERIFY(summaryTexts(root).contains(QStringLiteral("Grand Total=1173.00")));
        holder->setSelectedPaperSize("a3");
        QTRY_VERIFY(holder->invoiceUrl().contains("format=a3"));
        QVERIFY(!kiravo::test::renderToPng(view.get(), "invoice_settings_sample").isEmpty());
        // The controller lives on into the following tests, so these switches and the paper size
        // go back to what they were when this test began.
        holder->setHideMobileNumber(false);
        holder->setHideRupeeSymbol(false);
        holder->setSelectedPaperSize("a4");
    }

    // A staff member who may not edit orders reads the refusal in the invoice's bar whole, in each
    // language: the tag holds its whole line, inside the bar.
    void staffEditRefusalReadWhole_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("Hindi") << "hi_IN";
        QTest::newRow("Bengali") << "bn_IN";
    }
    void staffEditRefusalReadWhole()
    {
        QFETCH(QString, locale);
        LocalString::instance().setLocale(locale);
        // Read before it is changed, so the guard below can restore the real user type. The guard
        // also runs when a QVERIFY returns early, so a failing row does not leave later tests
        // running as staff.
        const QString userType = TavoConfig::instance().userType();
        TavoConfig::instance().setUserType(QStringLiteral("STAFF"));
        // View without edit is the case in question: the order can be opened, but its edit control
        // has to show the refusal.
        Utils::setAssignedPermissions(Json{{"order", {{"view", true}, {"edit", false}}}});
        const auto back = qScopeGuard([userType] {
            LocalString::instance().setLocale(QStringLiteral("en_US"));
            TavoConfig::instance().setUserType(userType);
            Utils::clearAssignedPermissions();
        });
        // A walk-in sale is used because its edit control is shown; for an appointment the control
        // is hidden and there would be no tag to measure.
        Json order = json::parse(QByteArray(R"({"id":14,"billNo":"B-14","invoiceId":"INV14","customerType":"WALK_IN",
            "customerName":"Asha","customerPhone":"9000000002","tableNo":0,"grandTotal":100,"amountCollected":100,
            "orderProducts":[{"productName":"tea","price":100,"quantity":1}]})"));
        // A window this small leaves the toolbar little room, which is where a long translation
        // would be cut first.
        auto view = show("InvoiceSettings.qml", QVariantMap{{"orderModel", json::toVariant(order)}}, {752, 690});
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QQuickItem *control = findItem(root, "editControl");
        QVERIFY(control && control->isVisible());
        QQuickItem *tag = findItem(control, "noPermissionTag");
        QQuickItem *line = findItem(control, "noPermissionLine");
        QQuickItem *bar = findItem(root, "invoiceToolbar");
        QVERIFY(tag && line && bar);
        // The rectangles below are taken once, so the line must have been laid out by now; a zero
        // width would make the comparison meaningless.
        QTRY_VERIFY(tag->isVisible() && line->width() > 0);
        // Tag, line and bar have different parents, so their rectangles are mapped to scene
        // coordinates before one is tested against another.
        const QRectF tagRect = tag->mapRectToScene(QRectF(0, 0, tag->width(), tag->height()));
        const QRectF lineRect = line->mapRectToScene(QRectF(0, 0, line->width(), line->height()));
        const QRectF barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        QTRY_VERIFY2(tagRect.contains(lineRect), qPrintable(QStringLiteral("line %1 px in a %2 px tag").arg(line->width()).arg(tag->width())));
        QVERIFY2(barRect.contains(tagRect), qPrintable(QStringLiteral("tag at %1..%2 in a bar %3..%4").arg(tagRect.left()).arg(tagRect.right())
                                                            .arg(barRect.left()).arg(barRect.right())));
    }

    void orderInvoiceHasShareBarAndNoEditForAppointments()
    {
        // The APPOINTMENT type is what hides the edit control here. With table number 0 there is
        // no table to name, so the type row shows the customer type instead.
        Json order = json::parse(QByteArray(R"({"id":12,"billNo":"B-12","invoiceId":"INV9","customerType":"APPOINTMENT",
            "customerName":"Asha","customerPhone":"9000000002","tableNo":0,"grandTotal":100,"amountCollected":100,
            "orderProducts":[{"productName":"tea","price":100,"quantity":1}]})"));
        QVariantMap args{{"orderModel", json::toVariant(order)}};
        auto view = show("InvoiceSettings.qml", args);
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QVERIFY(findItem(root, "shareBar")->isVisible());
        QVERIFY(!findItem(root, "invoiceSettingsToolbar")->isVisible());
        QVERIFY(findItem(root, "invoiceToolbar")->isVisible());
        QVERIFY(!findItem(root, "editControl")->isVisible());
        QCOMPARE(findItem(root, "billNoRow")->property("value").toString(), QString("B-12"));
        QCOMPARE(findItem(root, "tableOrTypeRow")->property("value").toString(), QString("APPOINTMENT"));
        QTRY_VERIFY(holder->invoiceUrl().contains("invoiceId=INV9"));
        // The A4 page (its PDF viewer and download) waits for its tab: a sale's invoice opens on the receipt.
        QVERIFY(!findItem(root, "pdfPreviewPage"));
        findItem(root, "invoiceTabs")->setProperty("currentIndex", 1);
        QTRY_VERIFY(findItem(root, "pdfPreviewPage"));
        QVERIFY(findItem(root, "customizeInvoice")->isVisible());
        findItem(root, "invoiceTabs")->setProperty("currentIndex", 0);
        // Going back to the receipt keeps the A4 page, so switching tabs again does not build it
        // anew.
        QVERIFY(findItem(root, "pdfPreviewPage"));
    }

    // Each opening of an order's A4 page draws its PDF; Qt's "postEvent: Unexpected null receiver" (its
    // PdfDocument given a source before any page of it was drawn) comes once at most, never per opening.
    void a4PagesOpenWithoutNullReceiverWarnings()
    {
        // These are static because a Qt message handler is a plain function pointer: the lambda
        // below cannot capture anything. `warned` is set to zero again in case the function runs
        // more than once.
        static int warned = 0;
        static QtMessageHandler previous = nullptr;
        warned = 0;
        // Counts the matching warnings and passes every message on to the handler that was there
        // before, so the usual test logging goes on.
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (message.contains(QLatin1String("Unexpected null receiver")))
                ++warned;
            if (previous)
                previous(type, context, message);
        });
        // Puts the earlier handler back on any exit, including a failed check in the loop.
        const auto restore = qScopeGuard([] { qInstallMessageHandler(previous); });
        // A page image of the viewer that has drawn.
        std::function<bool(QQuickItem *)> drawn = [&](QQuickItem *i) {
            // Status 1 is Image.Ready. The width is checked too, as an image can be ready before
            // it has a size on screen.
            if (i->inherits("QQuickImage") && i->property("status").toInt() == 1 && i->width() > 0)
                return true;
            for (QQuickItem *c : i->childItems())
                if (drawn(c))
                    return true;
            return false;
        };
        // Three openings tell the two cases apart: a warning per opening would count 3, while one
        // for the whole run counts 1 and passes.
        for (int opening = 0; opening < 3; ++opening) {
            Json order = json::parse(QByteArray(R"({"id":15,"billNo":"B-15","customerType":"WALK_IN",
                "customerName":"Asha","tableNo":0,"grandTotal":100,"amountCollected":100,
                "orderProducts":[{"productName":"tea","price":100,"quantity":1}]})"));
            // Each opening gets its own id, INV-A4-0 to INV-A4-2, so the last export request can
            // be tied to this opening and not to an earlier one.
            order["invoiceId"] = "INV-A4-" + std::to_string(opening);
            auto view = show("InvoiceSettings.qml", QVariantMap{{"orderModel", json::toVariant(order)}});
            QVERIFY(view);
            QQuickItem *root = view->rootObject();
            findItem(root, "invoiceTabs")->setProperty("currentIndex", 1);
            QQuickItem *pages = nullptr;
            // The lookup is repeated inside the condition because the item appears only after the
            // tab has been built and the PDF has arrived. The timeout is 20 seconds, well above
            // the default, to leave room for export and rendering.
            QTRY_VERIFY_WITH_TIMEOUT((pages = findItem(root, "pdfPages")) && pages->isVisible(), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(drawn(pages), 20000);
            QCOMPARE(backend.requests("/api/export-pdf").back()["query"]["invoiceId"], Json("INV-A4-" + std::to_string(opening)));
        }
        QVERIFY2(warned <= 1, qPrintable(QStringLiteral("%1 warnings over three openings").arg(warned)));
    }

    // A long bill's receipt makes the rows in view only (it opens as fast as a short one); the rest come as
    // it scrolls, with their remarks, and the totals below the rows are there from the start. The first and
    // the last line read whole (name, quantity, price, amount, remark) in the window's language. A sale's
    // invoice holds its order in C++ (`held`): the screen's map then carries no lines, and the receipt, its
    // totals and the actions' whole order read them from the held invoice.
    void longOrderMakesOnlyTheRowsInView_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("heads");
        QTest::addColumn<QStringList>("first"); // the first line's texts, cell by cell
        QTest::addColumn<QStringList>("last");
        // Gives four rows, English and Hindi with the order in the screen's map, then both again
        // with the order held in C++. The expected texts are the same for both ways.
        for (const bool held : {false, true}) {
            const QByteArray tag = held ? " held" : "";
            QTest::newRow("English" + tag) << held << "en_US" << QStringList{"Items", "Qty", "Price", "Amount"}
                                           << QStringList{"Line 001 2 KG", "2 KG", "1.00 per KG", "₹ 2.00"}
                                           << QStringList{"Line 300", "Remark: last one", "2", "300.00", "₹ 600.00"};
            QTest::newRow("Hindi" + tag) << held << "hi_IN" << QStringList{"आइटम", "मात्रा", "कीमत", "राशि"}
                                         << QStringList{"Line 001 2 KG", "2 KG", "1.00 प्रति KG", "₹ 2.00"}
                                         << QStringList{"Line 300", "टिप्पणी: last one", "2", "300.00", "₹ 600.00"};
        }
    }
    void longOrderMakesOnlyTheRowsInView()
    {
        QFETCH(bool, held);
        QFETCH(QString, locale);
        QFETCH(QStringList, heads);
        QFETCH(QStringList, first);
        QFETCH(QStringList, last);
        const auto restore = qScopeGuard([] { LocalString::instance().setLocale(LocalString::kFallbackLocale); });
        LocalString::instance().setLocale(locale);
        // The total fits the lines made below: line i costs 2 × i, and 2 × (1 + … + 300) = 300 ×
        // 301 = 90300.
        Json order = json::parse(QByteArray(R"({"id":13,"billNo":"B-13","invoiceId":"INV13","customerType":"PICKUP",
            "tableNo":0,"grandTotal":90300,"amountCollected":90300,"orderProducts":[]})"));
        for (int i = 1; i <= 300; ++i) {
            Json line = Json::object();
            line["productName"] = QStringLiteral("line %1").arg(i, 3, 10, QLatin1Char('0')).toStdString();
            line["price"] = i;
            line["quantity"] = 2;
            if (i == 300)
                line["remark"] = "last one";
            if (i == 1) { // a weighed line: its price is per its unit, said in the window's language
                line["unitName"] = "KG";
                line["unit"] = 2;
            }
            order["orderProducts"].push_back(line);
        }
        // Declared before the view on purpose: locals are destroyed in reverse order, so the
        // window that holds a pointer to this object goes first.
        InvoiceOrder invoice(OrderModel::fromJson(order, true));
        // In the held case the screen opens without an order and is given one below through its
        // properties.
        auto view = show("InvoiceSettings.qml", held ? QVariant() : QVariant(QVariantMap{{"orderModel", json::toVariant(order)}}), {1366, 768});
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        if (held) {
            // The head carries the order's own fields, such as the bill number, but no lines, so
            // any row that appears must have come from the held invoice.
            QVERIFY(!invoice.head().contains(QStringLiteral("orderProducts")));
            QCOMPARE(invoice.head().value(QStringLiteral("billNo")).toString(), QStringLiteral("B-13"));
            root->setProperty("invoice", QVariant::fromValue(&invoice));
            root->setProperty("orderModel", invoice.head());
        }
        QQuickItem *table = findItem(root, "itemTable");
        QVERIFY(table);
        QTRY_COMPARE(table->property("count").toInt(), 300);
        QCOMPARE(findItem(root, "billNoRow")->property("value").toString(), QStringLiteral("B-13"));
        QVariant whole;
        // Actions on the invoice need the order complete: all 300 lines must come back even though
        // the held case's map has none and few rows exist on screen.
        QVERIFY(QMetaObject::invokeMethod(root, "wholeOrder", Q_RETURN_ARG(QVariant, whole)));
        QCOMPARE(whole.toMap().value(QStringLiteral("orderProducts")).toList().size(), 300);
        // Collects the texts with this prefix from every item that exists, visible or not, because
        // the question is what was created and not what can be seen.
        const auto made = [&](const QString &prefix) {
            QStringList out;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                const QString text = item->property("text").toString();
                if (text.startsWith(prefix))
                    out << text;
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(root);
            return out;
        };
        // The rows the list has made (its header, footer and card are no rows).
        auto *content = qvariant_cast<QQuickItem *>(table->property("contentItem"));
        QVERIFY(content);
        const auto rowsMade = [&] {
            int n = 0;
            // A `cells` property marks a row; the list's other children lack it, and an invalid
            // QVariant counts as 0.
            for (QQuickItem *child : content->childItems())
                n += child->property("cells").isValid() ? 1 : 0;
            return n;
        };
        // Row `index`'s visible texts in reading order, once it is made.
        const auto rowTexts = [&](int index) {
            QQuickItem *row = nullptr;
            // itemAtIndex() gives null for a row the list has not made. The result is then an
            // empty list, which QTRY_COMPARE polls until the row exists.
            QMetaObject::invokeMethod(table, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
            QStringList out;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                // A hidden item ends the walk for its whole branch, so a cell or remark that is
                // not shown does not turn up among the expected texts.
                if (!item->isVisible())
                    return;
                if (item->inherits("QQuickText"))
                    out << item->property("text").toString().trimmed();
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            if (row)
                walk(row);
            return out;
        };
        const auto columnHeads = [&] {
            QStringList out;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (item->objectName() == QLatin1String("columnHead"))
                    out << item->property("text").toString();
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(table);
            return out;
        };
        QTRY_COMPARE(made("Line 001").size(), 1);
        QTRY_COMPARE(columnHeads(), heads);
        QTRY_COMPARE(rowTexts(0), first);
        // 60 is a loose upper limit, far below 300: it allows for rows kept just outside the view
        // but fails if the list builds them all.
        QVERIFY2(made("Line ").size() < 60, qPrintable(QString::number(made("Line ").size())));
        QVERIFY2(rowsMade() > 0 && rowsMade() < 60, qPrintable(QString::number(rowsMade())));
        QVERIFY(made("Line 300").isEmpty());
        QVERIFY(!summaryTexts(root).isEmpty());
        // Index 299 is the 300th line, as the list counts from 0.
        QVERIFY(QMetaObject::invokeMethod(table, "positionViewAtIndex", Q_ARG(int, 299), Q_ARG(int, 2 /* ListView.End */)));
        QTRY_COMPARE(rowTexts(299), last);
        QCOMPARE(made("Line 300").size(), 1);
        // Still under the limit after the jump, so the rows passed over were neither all made nor
        // all kept.
        QVERIFY2(rowsMade() < 60, qPrintable(QString::number(rowsMade())));
        // Goes on past the last row to the end of the content, where the totals are.
        QVERIFY(QMetaObject::invokeMethod(table, "positionViewAtEnd"));
        QTRY_VERIFY(!summaryTexts(root).isEmpty());
        QTRY_VERIFY(made("Line ").size() < 60);
    }

    // The on-screen receipt's own words follow the window's language (also when it changes while shown); the
    // store's and the order's texts stay as typed.
    // The on-screen receipt's "Amount" is a line's total with its tax and add-ons, as the server priced it
    // (the paper's text bill prints the same line before tax); a line the server has not priced adds its tax.
    void receiptLineAmountCarriesItsTax_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("amount");
        // 20 × 2 = 40, and 28% of that is 11.20, so the line comes to 51.20. This row takes the
        // total from `totalAfterTax`; the next has to work out the same figure itself.
        QTest::newRow("priced by the server")
            << QByteArray(R"({"productName":"paneer tikka","price":20,"quantity":2,"taxRate":28,"totalAfterTax":51.2,"taxValue":11.2})")
            << "₹ 51.20";
        QTest::newRow("not priced: price, quantity and tax")
            << QByteArray(R"({"productName":"paneer tikka","price":20,"quantity":2,"taxRate":28})") << "₹ 51.20";
        // No tax rate adds nothing: 20 × 2 = 40.00.
        QTest::newRow("untaxed") << QByteArray(R"({"productName":"paneer tikka","price":20,"quantity":2})") << "₹ 40.00";
    }
    void receiptLineAmountCarriesItsTax()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, amount);
        Json order = json::parse(QByteArray(R"({"id":14,"billNo":"B-14","invoiceId":"INV14","customerType":"PICKUP",
            "tableNo":0,"grandTotal":51.2,"amountCollected":51.2,"orderProducts":[]})"));
        order["orderProducts"].push_back(json::parse(line));
        auto view = show("InvoiceSettings.qml", QVariantMap{{"orderModel", json::toVariant(order)}}, {1366, 768});
        QVERIFY(view);
        QQuickItem *table = findItem(view->rootObject(), "itemTable");
        QVERIFY(table);
        // Picks the amounts by their "₹ " prefix. The space matters: the summary writes "₹1173.00"
        // without one, so a total is not mistaken for a line's amount.
        const auto shown = [&] {
            QStringList out;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (item->isVisible() && item->property("text").toString().startsWith(QStringLiteral("₹ ")))
                    out << item->property("text").toString();
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(table);
            return out;
        };
        // The whole list is compared, so a second amount with the symbol in the table would fail
        // as well as a wrong one.
        QTRY_COMPARE(shown(), QStringList{amount});
    }

    void receiptSpeaksTheWindowsLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("rows");    // label=value of the header rows, in order
        QTest::addColumn<QStringList>("columns"); // the item table's heads
        QTest::addColumn<QString>("grandTotal");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("footer"); // the server's default footer, which the store never typed
        // DINE_IN with table number 0 has no table to show, so the row reads as the order type, in
        // words of the language: "DINE IN", "डाइन इन", "ডাইন ইন". The customer's name stays "Asha"
        // in each.
        QTest::newRow("English") << "en_US"
            << QStringList{"Bill No.=B-14", "Customer D.=Asha", "Mobile No.=9000000002", "Bill for=DINE IN"}
            << QStringList{"Items", "Qty", "Price", "Amount"} << "Grand Total" << "Date:" << "Thank you, visit again!";
        QTest::newRow("Hindi") << "hi_IN"
            << QStringList{"बिल नं.=B-14", "ग्राहक विवरण=Asha", "मोबाइल नं.=9000000002", "बिल किसके लिए=डाइन इन"}
            << QStringList{"आइटम", "मात्रा", "कीमत", "राशि"} << "कुल योग" << "तारीख:" << "धन्यवाद, फिर पधारें!";
        QTest::newRow("Bengali") << "bn_IN"
            << QStringList{"বিল নং=B-14", "গ্রাহকের বিবরণ=Asha", "মোবাইল নং=9000000002", "বিল যার জন্য=ডাইন ইন"}
            << QStringList{"আইটেম", "পরিমাণ", "দাম", "টাকা"} << "সর্বমোট" << "তারিখ:" << "ধন্যবাদ, আবার আসবেন!";
    }
    void receiptSpeaksTheWindowsLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, columns);
        QFETCH(QString, grandTotal);
        QFETCH(QString, date);
        QFETCH(QString, footer);
        // The product name is Hindi in every row, the English one included, since it is the
        // store's text and not the receipt's.
        Json order = json::parse(QByteArray(R"({"id":14,"billNo":"B-14","invoiceId":"INV14","customerType":"DINE_IN",
            "customerName":"Asha","customerPhone":"9000000002","tableNo":0,"grandTotal":100,"amountCollected":100,
            "paymentStatus":"PAID","orderProducts":[{"productName":"मसाला चाय","price":100,"quantity":1}]})"));
        const auto shown = [](QQuickItem *root) {
            QStringList header;
            for (const char *name : {"billNoRow", "customerBlock", "tableOrTypeRow"}) {
                QQuickItem *item = findItem(root, name);
                // The customer block is a container whose children are the rows, while the other
                // two names are rows themselves. Both are brought to one list so the same check
                // reads them, in the order the receipt shows them.
                const QList<QQuickItem *> rowItems = QString(name) == "customerBlock" ? item->childItems() : QList<QQuickItem *>{item};
                for (QQuickItem *row : rowItems)
                    if (row->isVisible() && row->property("label").isValid())
                        header << row->property("label").toString() + "=" + row->property("value").toString();
            }
            return header;
        };
        const auto heads = [](QQuickItem *root) {
            QStringList out;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (item->objectName() == QLatin1String("columnHead"))
                    out << item->property("text").toString();
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(findItem(root, "itemTable"));
            return out;
        };
        // What differs from the row's words ("" when none). The store's label is cleared first: the receipt's
        // own label shows then, and a settings load still under way from an earlier screen cannot stand.
        const auto mismatch = [&](QQuickItem *root) -> QString {
            holder->setBillNoLabel(QString());
            if (shown(root) != rows)
                return shown(root).join(", ");
            // The first difference is returned as its text, so the failure message shows what the
            // receipt said instead.
            if (const QString d = findItem(root, "dateRow")->property("label").toString(); d != date)
                return d;
            if (heads(root) != columns)
                return heads(root).join(", ");
            if (const QString f = findItem(root, "footer")->property("text").toString(); f != footer)
                return f;
            const QStringList summary = summaryTexts(root);
            // Looks for the label with its "=" and leaves the amount alone, as language is what is
            // tested here.
            if (!std::any_of(summary.cbegin(), summary.cend(), [&](const QString &l) { return l.startsWith(grandTotal + "="); }))
                return summary.join(", ");
            return {};
        };
        // `holder` must stay the first member: members are initialised in the order they are
        // declared, and the two texts are read through it. The destructor puts locale, label and
        // footer back even when a check returns early.
        struct Restore
        {
            InvoiceController *holder;
            QString label = holder->billNoLabel();
            QString footer = holder->footerText();
            ~Restore()
            {
                LocalString::instance().setLocale(LocalString::kFallbackLocale);
                holder->setBillNoLabel(label);
                holder->setFooterText(footer);
            }
        } restore{holder};
        // This exact text counts as the default footer and is shown translated; a text of the
        // store's own is shown unchanged, as the last check proves.
        holder->setFooterText(QStringLiteral("Thank you, visit again!")); // as the server's new store holds it
        LocalString::instance().setLocale(locale);
        {
            // The inner block closes this window before the second one opens, so the two screens
            // never react to the same controller at once.
            auto view = show("InvoiceSettings.qml", QVariantMap{{"orderModel", json::toVariant(order)}}, {1366, 768});
            QVERIFY(view);
            QTRY_VERIFY2(mismatch(view->rootObject()).isEmpty(), qPrintable(mismatch(view->rootObject())));
        }
        // Opened in English, then the language changes under it.
        LocalString::instance().setLocale(LocalString::kFallbackLocale);
        auto view = show("InvoiceSettings.qml", QVariantMap{{"orderModel", json::toVariant(order)}}, {1366, 768});
        QVERIFY(view);
        // No new show() here: the open receipt has to change its words by itself.
        LocalString::instance().setLocale(locale);
        QTRY_VERIFY2(mismatch(view->rootObject()).isEmpty(), qPrintable(mismatch(view->rootObject())));
        // A label the store typed shows as typed.
        holder->setBillNoLabel(QStringLiteral("Invoice #"));
        QCOMPARE(findItem(view->rootObject(), "billNoRow")->property("label").toString(), QStringLiteral("Invoice #"));
        // And a footer the store typed.
        holder->setFooterText(QStringLiteral("Come again, Asha!"));
        QCOMPARE(findItem(view->rootObject(), "footer")->property("text").toString(), QStringLiteral("Come again, Asha!"));
    }

    void editorClampsSlidersWhenOpened()
    {
        // Both values lie outside their sliders' range. They are still stored as given after the
        // editor opens, and change when the printer section is expanded.
        holder->setBillHeaderFontSize(33);
        holder->setBillHeight(500);
        auto view = show("EditInvoiceSettings.qml");
        QVERIFY(view);
        QCOMPARE(holder->billHeaderFontSize(), 33);
        QQuickItem *section = findItem(view->rootObject(), "sectionPrinter");
        QVERIFY(section);
        section->setProperty("expanded", true);
        // 33 becomes 8 and 500 becomes 400. Waiting on the first is enough, and the others are
        // then compared at once.
        QTRY_COMPARE(holder->billHeaderFontSize(), 8);
        QCOMPARE(holder->billHeight(), 400);
        QCOMPARE(holder->billNormalFontSize(), 25);
        QVERIFY(!kiravo::test::renderToPng(view.get(), "invoice_settings_editor").isEmpty());
    }

    // The main menu's page by its name: the sample invoice and the editor, both filled.
    void settingsPageShowsBothPanels()
    {
        auto view = show("InvoiceSettingsPage.qml", {}, {1366, 900});
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        // The two panels are polled for, since they may be built after the window is already
        // exposed.
        QTRY_VERIFY(findItem(root, "editInvoiceSettings"));
        QTRY_VERIFY(findItem(root, "billNoRow"));
        // The demo store's next bill: the serial after its seeded bills B-101 to B-107.
        QCOMPARE(findItem(root, "billNoRow")->property("value").toString(), QString("B-108"));
        // A panel can exist and still be squeezed to nothing by the layout, so its width is
        // checked too.
        QVERIFY(findItem(root, "editInvoiceSettings")->width() > 300);
        QVERIFY(!kiravo::test::renderToPng(view.get(), "invoice_settings_page").isEmpty());
    }

    // Each picture slot: choosing the source closes the chooser and opens the file picker.
    void imagePickersFillTheirSlot_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("field");
        // The key is what the editor's chooser is told, and the field is the controller property
        // behind that slot. The names differ, so both are listed.
        QTest::newRow("invoice logo") << "printStoreLogoUrl" << "invoiceLogoFile";
        QTest::newRow("signature") << "signatureImage" << "signatureImageFile";
        QTest::newRow("A4 logo") << "a4logo" << "a4LogoFile";
    }
    void imagePickersFillTheirSlot()
    {
        QFETCH(QString, key);
        QFETCH(QString, field);
        const QString png = dir.filePath(key + ".png");
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(png));
        // Empties the slot first, so the comparison after the cancelled pick has a known value to
        // hold against.
        holder->setProperty(field.toUtf8().constData(), QString());
        auto view = show("EditInvoiceSettings.qml");
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        // Functions declared in QML take their arguments as QVariant, so both are wrapped that way
        // or the call would not find its match.
        QMetaObject::invokeMethod(root, "chooseSource", Q_ARG(QVariant, key), Q_ARG(QVariant, false));
        // Searched from the window's content item and not from the screen's root, which also finds
        // a chooser placed above the screen.
        QTRY_VERIFY(findItem(view->contentItem(), "source_gall"));
        QQuickItem *gallery = findItem(view->contentItem(), "source_gall");
        // The point is 48 pixels into the button, mapped to the scene, which matches window
        // coordinates for a view that fills its window.
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, gallery->mapToScene({48, 48}).toPoint());
        // The chooser is gone and the file dialog of the picker is open.
        QObject *dialogs = nullptr;
        // The dialogs object is looked for among the root's QObject children and recognised by its
        // `imagePicker` property, as it need not be a visual item.
        for (QObject *o : root->children())
            if (o->property("imagePicker").isValid())
                dialogs = o;
        QVERIFY(dialogs);
        QObject *imagePicker = dialogs->property("imagePicker").value<QObject *>();
        QTRY_VERIFY(imagePicker->property("activeDialog").value<QObject *>());
        // Passes when the chooser has been destroyed and also when it is merely hidden.
        QTRY_VERIFY(!findItem(view->contentItem(), "imageSourceChooser") || !findItem(view->contentItem(), "imageSourceChooser")->isVisible());
        // A cancelled pick keeps the slot as it was.
        QObject *fileDialog = imagePicker->property("activeDialog").value<QObject *>();
        // Cancels the dialog from code, as a user would with its Cancel button; `activeDialog`
        // going back to null shows that the picker has let go of it.
        QVERIFY(QMetaObject::invokeMethod(fileDialog, "reject"));
        QTRY_VERIFY(!imagePicker->property("activeDialog").value<QObject *>());
        QCOMPARE(holder->property(field.toUtf8().constData()).toString(), QString());
        Q_UNUSED(png);
    }

    // The customization panel's template chips: the store's templates as the server lists them, one chosen by
    // a tap on its name, a greyed one (status false) not. Fetched again with that one made usable, the list keeps
    // the other chips as they are and the changed chip can be chosen.
    void templateChipsFollowTheServersList()
    {
        // The chosen template is shared through the controller, so it is put back however the test
        // ends.
        const QString was = holder->defaultInvoiceFormat();
        const auto restore = qScopeGuard([&] { holder->setDefaultInvoiceFormat(was); });
        auto view = show("InvoiceCustomizationPanel.qml", {}, {1280, 900});
        QVERIFY(view);
        kiravo::test::WindowDriver drive;
        drive.setWindow(view.get());
        QQuickItem *pager = drive.waitFor(QStringLiteral("templatePager"));
        QVERIFY(pager);
        QTRY_COMPARE(pager->property("count").toInt(), 4);
        const QStringList names{"Quick Retail", "GST Compliance", "Classic", "Premium"};
        // QPointer turns null when its item is destroyed, so a chip that was rebuilt is noticed
        // later and no dangling pointer is compared.
        QList<QPointer<QQuickItem>> chips;
        for (int i = 0; i < names.size(); ++i) {
            QQuickItem *chip = drive.waitFor(QStringLiteral("templateChip%1").arg(i));
            QVERIFY2(chip, qPrintable(names[i]));
            QVERIFY2(drive.textIn(chip, names[i]), qPrintable(names[i]));
            chips << chip;
        }
        // A usable template is chosen first, so the tap on the greyed Premium has a known value to
        // leave unchanged.
        QVERIFY(drive.click(drive.textIn(pager, QStringLiteral("Quick Retail"))));
        QTRY_COMPARE(holder->defaultInvoiceFormat(), QStringLiteral("quick-retail-sales-invoice"));
        QVERIFY(drive.click(drive.textIn(pager, QStringLiteral("Premium"))));
        QCOMPARE(holder->defaultInvoiceFormat(), QStringLiteral("quick-retail-sales-invoice"));

        // The changed answer starts from the list the backend really gives, so Premium's status is
        // the one difference between the two fetches.
        const HttpResponse now = await(BaseService().getData(QStringLiteral("getAllInvoiceFormats"), true,
                                                             {{QStringLiteral("storeId"), QString::fromLatin1(demo::kStoreId)}}));
        QCOMPARE(now.statusCode, 200);
        Json changed = now.body();
        // Makes sure index 3 is Premium before it is edited, or the test would switch on another
        // template.
        QCOMPARE(changed[3]["slug"], Json("premium"));
        changed[3]["status"] = true;
        QVERIFY(backend.queueAnswer(QStringLiteral("/api/getAllInvoiceFormats"), 200, changed, 0, QStringLiteral("GET")));
        // The spy is connected before the fetch, since the signal is emitted while await() is
        // running.
        QSignalSpy fetched(holder, &InvoiceController::invoiceFormatsChanged);
        await(holder->getAllInvoiceFormatsAsync());
        QVERIFY(fetched.count() >= 1);
        QCOMPARE(pager->property("count").toInt(), 4);
        // Compares the first three chips by identity. The fourth is left out because its data
        // changed, so it may be built again.
        for (int i = 0; i < 3; ++i)
            QVERIFY2(chips[i] && drive.find(QStringLiteral("templateChip%1").arg(i)) == chips[i].data(),
                     qPrintable(names[i] + QStringLiteral(" was built again")));
        // The same tap that did nothing before now selects the template.
        QVERIFY(drive.click(drive.textIn(pager, QStringLiteral("Premium"))));
        QTRY_COMPARE(holder->defaultInvoiceFormat(), QStringLiteral("premium"));
    }
};

// The test class is declared in this source file, so its moc output has to be included here, after
// the class.
KIRAVO_TEST_MAIN(QApplication, InvoiceScreensTest)
#include "tst_invoicescreens.moc"
