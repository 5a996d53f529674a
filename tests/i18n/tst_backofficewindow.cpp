// The back-office screens in Hindi through the whole application's window, against the stand-in: the owner
// signs in by typing, chooses Hindi on the Language page, and opens each screen as a user does (the side
// menu, the tabs, the create buttons). Each screen shows its Hindi texts and none of its English ones:
// the Discount Center's offers, coupons and simulator tabs and its offer and coupon forms, the purchase
// list, the purchase form, its chosen supplier's card, the purchase discount's refusals and "Sync Required"
// after the save, the saved purchase's card and its time; the product form,
// a product's stock and label dialogs, Reports and its Z-report; and, as guards, the appointments, poster and
// expense pages. Besides the texts
// named per screen, no word of the English table shows that no Hindi text has (the store's names aside).

#include "EnglishWords.h"
#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "Waits.h"
#include "WindowDriver.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <functional>
#include <QTest>

using namespace kiravo::test;

class BackOfficeWindowTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    WindowDriver drive{WindowDriver::Options{.wholeScene = true, .drawnOnly = true, .settleAfterClickMs = 150,
                                             .keyGapMs = 40, .popupsByName = true}};

    // The texts shown on the screen `screen` and in every open popup.
    QStringList shownTexts(const QString &screen) const
    {
        QStringList out;
        if (QQuickItem *page = drive.find(screen))
            visibleTexts(page, out);
        // Open popups draw in the window's overlay.
        for (QQuickItem *top : {window->contentItem(), window->contentItem()->parentItem()})
            if (top)
                for (QQuickItem *child : top->childItems())
                    if (child->inherits("QQuickOverlay"))
                        visibleTexts(child, out);
        return out;
    }

    // Lower-case words the store itself holds (its offers', products', suppliers', bookings' and themes' names) and of the
    // simulator's JSON payload, and the server's poster presets: shown as they are in every language.
    QSet<QString> names()
    {
        static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
        static const QSet<QString> kNameLike{"name", "code", "title", "subtitle", "tagline", "referenceId", "bookedbyName",
                                             "staffName", "firstName", "lastName", "customerName", "supplierName"};
        QSet<QString> out;
        auto add = [&](const QString &t) {
            for (auto m = word.globalMatch(t); m.hasNext();)
                out.insert(m.next().captured().toLower());
        };
        std::function<void(const Json &, int)> walk = [&](const Json &v, int depth) {
            if (depth > 6)
                return;
            if (v.is_object()) {
                for (auto it = v.begin(); it != v.end(); ++it)
                    if (kNameLike.contains(QString::fromStdString(it.key())) && it.value().is_string())
                        add(QString::fromStdString(it.value().get<std::string>()));
                    else
                        walk(it.value(), depth + 1);
            } else if (v.is_array()) {
                for (const Json &e : v)
                    walk(e, depth + 1);
            }
        };
        walk(backend.state(), 0);
        // the stand-in's own poster presets (the server's words)
        for (const QString &t : quotedTexts(QStringLiteral(KIRAVO_SOURCE_DIR "/backend/lib/features/promo.js")))
            add(t);
        if (QQuickItem *payload = drive.find(QStringLiteral("simulatorPayload")))
            add(payload->property("text").toString());
        return out;
    }

    // Opens the screen of a row the way a user does; false when a step's item never shows.
    bool open(const QString &step)
    {
        // A dialog the row before left open (the stock or label dialog) closed by its close mark.
        static const QStringList kAfterADialog{QStringLiteral("stockDialog"), QStringLiteral("labelDialog"), QStringLiteral("offers")};
        QQuickItem *close = kAfterADialog.contains(step) ? drive.find(QStringLiteral("dialogClose")) : nullptr;
        if (close) {
            drive.click(close);
            QTest::qWaitFor([&] { return !drive.find(QStringLiteral("dialogClose")); }, 5000);
        }
        if (step == QLatin1String("offers"))
            return (Navigator::instance().popUntil(QStringLiteral("/rootWebScreen")), true) && drive.openMenu(QStringLiteral("Settings"), QStringLiteral("Discount Center"))
                   && drive.waitFor(QStringLiteral("createOfferButton"), 20000);
        if (step == QLatin1String("offerForm"))
            return drive.click(QStringLiteral("createOfferButton")) && drive.waitFor(QStringLiteral("offerCancelButton"));
        if (step == QLatin1String("coupons"))
            return drive.click(QStringLiteral("offerCancelButton"))
                   && QTest::qWaitFor([&] { return !drive.find(QStringLiteral("offerCancelButton")); }, 10000)
                   && drive.click(QStringLiteral("discountTab_Coupons")) && drive.waitFor(QStringLiteral("createCouponButton"));
        if (step == QLatin1String("couponForm"))
            return drive.click(QStringLiteral("createCouponButton")) && drive.waitFor(QStringLiteral("couponCancel"));
        if (step == QLatin1String("simulator"))
            return drive.click(QStringLiteral("couponCancel"))
                   && QTest::qWaitFor([&] { return !drive.find(QStringLiteral("couponCancel")); }, 10000)
                   && drive.click(QStringLiteral("discountTab_Simulator")) && drive.waitFor(QStringLiteral("runSimulation"));
        if (step == QLatin1String("purchases"))
            return drive.openMenu(QStringLiteral("Purchase"), QStringLiteral("Purchase"))
                   && drive.waitFor(QStringLiteral("createPurchaseButton"), 20000);
        if (step == QLatin1String("purchaseForm"))
            return drive.click(QStringLiteral("createPurchaseButton")) && drive.waitFor(QStringLiteral("purchaseCreateScreen"));
        if (step == QLatin1String("purchaseSupplier"))
            return drive.typeInto(QStringLiteral("supplierSearch"), QStringLiteral("Fresh"), false)
                   && drive.click(QStringLiteral("suggestionCard")) && drive.waitFor(QStringLiteral("chosenSupplierCard"));
        if (step.startsWith(QLatin1String("discount:"))) {
            // the discount dialog opened from the totals (once), the value typed and submitted
            if (!drive.find(QStringLiteral("discountValueField")) && !drive.click(QStringLiteral("discountRow")))
                return false;
            return drive.typeInto(QStringLiteral("discountValueField"), step.section(u':', 1), {.enter = false, .clearFirst = true})
                   && drive.click(QStringLiteral("discountSubmit"));
        }
        if (step == QLatin1String("purchaseSaved")) {
            // the discount dialog left open by the rows before closed without a discount
            if (drive.find(QStringLiteral("discountValueField"))) {
                drive.key(Qt::Key_Escape);
                if (!QTest::qWaitFor([&] { return !drive.find(QStringLiteral("discountValueField")); }, 5000))
                    return false;
            }
            // a line of 2 × ₹100, nothing paid, saved: the list asks for a sync
            const WindowDriver::Typing plain{.enter = false, .clearFirst = true};
            return drive.typeInto(QStringLiteral("purchaseProductSearch"), QStringLiteral("Basmati"), plain)
                   && drive.click(QStringLiteral("purchaseProductResult_4"))
                   && drive.typeInto(QStringLiteral("lineQuantity"), QStringLiteral("2"), plain)
                   && drive.typeInto(QStringLiteral("linePrice"), QStringLiteral("100"), plain)
                   && drive.click(QStringLiteral("lineConfirm")) && drive.waitFor(QStringLiteral("purchaseLine_0"))
                   && drive.typeInto(QStringLiteral("amountPaidField"), QStringLiteral("0"), plain)
                   && QTest::qWaitFor([&] { return !drive.find(QStringLiteral("toastBubble")); }, 15000)
                   && drive.click(QStringLiteral("savePurchase")) && drive.waitFor(QStringLiteral("laterButton"), 20000);
        }
        if (step == QLatin1String("purchaseCard")) {
            // "Later" pressed: the list shows the saved purchase's card, its creation time under its name
            if (drive.find(QStringLiteral("laterButton"))
                && (!drive.click(QStringLiteral("laterButton"))
                    || !QTest::qWaitFor([&] { return !drive.find(QStringLiteral("laterButton")); }, 10000)))
                return false;
            return QTest::qWaitFor([&] {
                const QStringList texts = shownTexts(QStringLiteral("purchaseHomeScreen"));
                return std::any_of(texts.begin(), texts.end(), [](const QString &t) { return t.startsWith(QStringLiteral("बिल: ")); });
            }, 20000);
        }
        if (step == QLatin1String("appointments") && drive.find(QStringLiteral("laterButton"))
            && (!drive.click(QStringLiteral("laterButton"))
                || !QTest::qWaitFor([&] { return !drive.find(QStringLiteral("laterButton")); }, 10000)))
            return false;
        if (step == QLatin1String("appointments") || step == QLatin1String("promotions") || step == QLatin1String("expenses")) {
            // the purchase form (a dialog over the menu) closed first
            if (drive.find(QStringLiteral("purchaseEntryClose"))
                && (!drive.click(QStringLiteral("purchaseEntryClose"))
                    || !QTest::qWaitFor([&] { return !drive.find(QStringLiteral("purchaseEntryClose")); }, 10000)))
                return false;
        }
        if (step == QLatin1String("appointments"))
            return drive.openMenu(QStringLiteral("Appointments")) && drive.waitFor(QStringLiteral("myAppointmentsScreen"), 20000);
        // The catalogue ("Services" in a service store, else Inventory / Product; a page of its own when the store
        // hides add-ons and price categories): the product form, then a product card's stock and label dialogs.
        auto openProducts = [&] {
            Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
            return (drive.openMenu(QStringLiteral("Services"), QStringLiteral("Services"))
                    || drive.openMenu(QStringLiteral("Inventory"), QStringLiteral("Product")) || drive.find(QStringLiteral("productListScreen"))
                    || drive.openMenu(QStringLiteral("Services")) || drive.openMenu(QStringLiteral("Inventory")))
                   && drive.waitFor(QStringLiteral("productListScreen"), 20000);
        };
        if (step == QLatin1String("productForm"))
            return openProducts() && drive.click(QStringLiteral("addProductButton"))
                   && drive.waitFor(QStringLiteral("productName"), 20000);
        if (step == QLatin1String("stockDialog") || step == QLatin1String("labelDialog")
            || step == QLatin1String("variantStockDialog")) {
            // The catalogue's pull after sign-in rebuilds the list when it ends (late on a loaded machine): the
            // card is tapped after it.
            if (!openProducts()
                || !QTest::qWaitFor([&] { return !drive.find(QStringLiteral("pullProgressPill")); }, kiravo::test::scaledWait(60000)))
                return false;
            // The dialog an earlier step left open goes first: the search is typed on the list.
            if (QQuickItem *close = drive.find(QStringLiteral("dialogClose"))) {
                drive.click(close);
                QTest::qWaitFor([&] { return !drive.find(QStringLiteral("dialogClose")); }, 10000);
            }
            // A product with variants and stock per variant (the stand-in's tea) or a plain one (its cola).
            const bool variants = step == QLatin1String("variantStockDialog");
            if (!drive.typeInto(QStringLiteral("productSearch"), variants ? QStringLiteral("Masala Chai") : QStringLiteral("Cola"),
                                {.enter = false, .clearFirst = true}))
                return false;
            const bool stock = step != QLatin1String("labelDialog");
            // Each key empties the list and searches again; the searches' answers land one after another,
            // and a card pressed before the last one lands is taken away under the press. The card is
            // pressed once the list shows the typed search's one product and reads nothing more.
            const QString card = variants ? QStringLiteral("productCard_1") : QStringLiteral("productCard_5");
            const QString typed = variants ? QStringLiteral("Masala Chai") : QStringLiteral("Cola");
            QObject *listing = Registry::instance().get(QStringLiteral("CatalogListing"));
            const auto settled = [&] {
                QQuickItem *list = drive.find(QStringLiteral("productListView"));
                return listing && list && list->property("count").toInt() == 1 && drive.find(card)
                       && listing->property("searchQuery").toString() == typed && !listing->property("isLoading").toBool()
                       && !listing->property("isLoadingMore").toBool();
            };
            if (!QTest::qWaitFor(settled, kiravo::test::scaledWait(20000)))
                return false;
            const QString shown = variants ? QStringLiteral("variantStockUpdateButton")
                                  : stock  ? QStringLiteral("stockInButton")
                                           : QStringLiteral("printLabelButton");
            return drive.click(drive.find(card))
                   && drive.click(drive.waitFor(stock ? QStringLiteral("productAction_4") : QStringLiteral("productAction_6")))
                   && drive.waitFor(shown, 10000);
        }
        if (step == QLatin1String("reports")) {
            Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
            return drive.openMenu(QStringLiteral("Reports")) && drive.waitFor(QStringLiteral("reportHomeScreen"), 20000);
        }
        if (step == QLatin1String("zReport"))
            return drive.click(QStringLiteral("zReportPrintButton")) && drive.waitFor(QStringLiteral("zReportSalesScreen"), 20000);
        if (step == QLatin1String("promotions"))
            return drive.openMenu(QStringLiteral("Business Promotions")) && drive.waitFor(QStringLiteral("promoHomeScreen"), 20000);
        if (step == QLatin1String("expenses"))
            return drive.openMenu(QStringLiteral("Expense")) && drive.waitFor(QStringLiteral("expenseHomeScreen"), 20000);
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        // A service store: the side menu offers Appointments.
        QCOMPARE(backend.control("POST", "/__control/store", Json{{"isServiceProvider", true}}).status, 200);
        startSignedIn(engine, window, drive);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(drive.chooseLanguage(QStringLiteral("hi_IN")));
    }

    void hindiScreens_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("hindi");
        QTest::addColumn<QStringList>("english");
        const QString discounts = QStringLiteral("discountCenterScreen");
        QTest::newRow("product form") << "productForm" << QStringLiteral("productEditorScreen")
                                      << QStringList{"विवरण", "ऑर्डर बनाते समय छूट लागू करें?", "स्टॉक का प्रबंधन नहीं करना चाहते?",
                                                     "क्या मूल्य में कर शामिल है?", "बारकोड", "GST कर दर", "HSN कोड", "टैग", "+ नया जोड़ें"}
                                      << QStringList{"Description", "Apply Discount While Creating Order?", "Hide From Main Menu ?",
                                                     "Don't want to manage stock?", "Price includes Tax?", "Barcode", "GST Tax Rate",
                                                     "HSN Code", "Tags", "+ Add New", "Perishable (Milk)"};
        // The title of a variant product's stock dialog.
        QTest::newRow("variant stock dialog") << "variantStockDialog" << QStringLiteral("variantStockDialog")
                                              << QStringList{"स्टॉक अपडेट करें"} << QStringList{"Update Stock"};
        QTest::newRow("stock dialog") << "stockDialog" << QStringLiteral("productStockDialog")
                                      << QStringList{"स्टॉक में", "स्टॉक जावक", "स्टॉक जोड़ें / स्टॉक घटाएँ"}
                                      << QStringList{"In Stock", "Out Stock", "Add STOCK / Remove STOCK", "Don't want to manage stock?"};
        QTest::newRow("label dialog") << "labelDialog" << QStringLiteral("labelPrintDialog")
                                      << QStringList{"प्रतियों की संख्या", "मोड: ", "1 बारकोड प्रिंट करें (CPCL)"}
                                      << QStringList{"No. of Copies", "Mode", "PRINT 1 BARCODE (CPCL)"};
        QTest::newRow("offers list") << "offers" << discounts
                                     << QStringList{"छूट केंद्र", "ऑफ़र बनाएं", "ऑफ़र का नाम", "कार्रवाइयाँ", "ऑफ़र", "कूपन", "बिल", "प्रतिशत 10"}
                                     << QStringList{"Discount Center", "Create Offer", "Offer Name", "Actions",
                                                    "Manage offers, coupons and simulation", "Coupons", "Simulator"};
        QTest::newRow("offer form") << "offerForm" << discounts
                                    << QStringList{"ऑफ़र का नाम *", "सीमाएँ और वैधता", "शर्तें", "नियम", "अपने आप लागू", "रद्द करें"}
                                    << QStringList{"Offer Name *", "Limits & Validity", "Conditions", "Rules",
                                                   "Auto Apply", "Cancel", "Discount on specific cart items"};
        QTest::newRow("coupons list") << "coupons" << discounts
                                      << QStringList{"कूपन बनाएं", "कोड से कूपन खोजें…", "समाप्ति"}
                                      << QStringList{"Create Coupon", "Search coupons by code…", "Expiry", "No coupons yet"};
        QTest::newRow("coupon form") << "couponForm" << discounts
                                     << QStringList{"कूपन कोड *", "कूपन कोड को किसी ऑफ़र से जोड़ें", "समाप्ति तिथि (वैकल्पिक)"}
                                     << QStringList{"Coupon Code *", "Link a coupon code to an offer", "Expiry Date (optional)"};
        QTest::newRow("simulator") << "simulator" << discounts
                                   << QStringList{"छूट सिम्युलेटर", "सिमुलेशन चलाएं", "सिमुलेशन परिणाम"}
                                   << QStringList{"Discount Simulator", "Run Simulation", "Simulation Result",
                                                  "Result will appear here after running simulation."};
        QTest::newRow("purchase list") << "purchases" << QStringLiteral("purchaseHomeScreen")
                                       << QStringList{"+ खरीद बनाएं", "कुल राशि", "कुल खरीद", "खरीद खोजें..."}
                                       << QStringList{"+ Create Purchase", "Total Amount", "Total Purchase", "Search purchases..."};
        QTest::newRow("purchase form") << "purchaseForm" << QStringLiteral("purchaseCreateScreen")
                                       << QStringList{"खरीद बनाएं", "तिथि", "बिल नंबर", "अन्य शुल्क", "कुल योग:", "खरीद सहेजें"}
                                       << QStringList{"Create Purchase", "Invoice Number", "Other Charges", "Grand Total:",
                                                      "Add Other Charge", "Attach Bills", "SAVE PURCHASE"};
        // The chosen supplier's card: what the store owes it.
        QTest::newRow("purchase supplier") << "purchaseSupplier" << QStringLiteral("purchaseCreateScreen")
                                           << QStringList{"देना है", "फ़ोन: 9988776655"} << QStringList{"To Paid", "To Collect", "Phone: "};
        // The purchase discount's three refusals (nothing typed, not a number, more than the item total of
        // a purchase without lines), each under its field in the dialog.
        const QStringList discountEnglish{"Please enter discount", "Please enter valid discount",
                                          "Discount must be between 0 and the item total"};
        QTest::newRow("purchase discount empty") << "discount:" << QStringLiteral("purchaseCreateScreen")
                                                 << QStringList{"कृपया छूट डालें"} << discountEnglish;
        QTest::newRow("purchase discount not a number") << "discount:abc" << QStringLiteral("purchaseCreateScreen")
                                                        << QStringList{"कृपया सही छूट डालें"} << discountEnglish;
        QTest::newRow("purchase discount above the total") << "discount:5" << QStringLiteral("purchaseCreateScreen")
                                                           << QStringList{"छूट 0 और आइटम कुल के बीच होनी चाहिए"} << discountEnglish;
        // Saved: "Sync Required" over the list.
        QTest::newRow("purchase saved") << "purchaseSaved" << QStringLiteral("purchaseHomeScreen")
                                        << QStringList{"सिंक ज़रूरी है", "बाद में", "अभी सिंक करें"}
                                        << QStringList{"Sync Required", "Later", "Sync Now", "You need to sync"};
        // Its card's time reads its AM/PM in Hindi too.
        QTest::newRow("purchase card") << "purchaseCard" << QStringLiteral("purchaseHomeScreen")
                                       << QStringList{} << QStringList{" AM", " PM"};
        QTest::newRow("appointments") << "appointments" << QStringLiteral("myAppointmentsScreen") << QStringList{} << QStringList{};
        QTest::newRow("promotions") << "promotions" << QStringLiteral("promoHomeScreen") << QStringList{} << QStringList{};
        QTest::newRow("expenses") << "expenses" << QStringLiteral("expenseHomeScreen") << QStringList{} << QStringList{};
        QTest::newRow("reports") << "reports" << QStringLiteral("reportHomeScreen")
                                 << QStringList{"रिपोर्ट स्क्रीन", "रिपोर्ट सेटिंग", "बिक्री रिपोर्ट", "GST रिपोर्ट", "डाउनलोड करें", "लाभ"}
                                 << QStringList{"Report Screen", "Report Setting", "SALES REPORT", "GST REPORT", "Download",
                                                "Profit", "As on"};
        QTest::newRow("z-report") << "zReport" << QStringLiteral("zReportSalesScreen")
                                  << QStringList{"Z-बिक्री रिपोर्ट", "बिक्री सारांश", "बिलों की संख्या:", "कुल योग:"}
                                  << QStringList{"Z-Sales Report", "Sales Summary", "Bill Count:", "Grand Total:", "Order Types",
                                                 "Payment Modes", "Product Sales", "Other Details", "Print", "Download"};
    }
    void hindiScreens()
    {
        QFETCH(QString, step);
        QFETCH(QString, screen);
        QFETCH(QStringList, hindi);
        QFETCH(QStringList, english);
        QVERIFY2(open(step), qPrintable(step));
        QStringList texts;
        for (const QString &h : hindi) {
            const bool shown = QTest::qWaitFor([&] { texts = shownTexts(screen); return texts.contains(h); }, 10000);
            QVERIFY2(shown, qPrintable(h + QStringLiteral(" not shown; shown: ") + texts.join(QStringLiteral(" | "))));
        }
        texts = shownTexts(screen);
        QStringList left;
        for (const QString &e : english)
            for (const QString &t : std::as_const(texts))
                if (t.contains(e))
                    left << e;
        left.removeDuplicates();
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("English shown: ") + left.join(QStringLiteral(", "))));
        // No other word of the English table either, the store's own names (and the simulator's JSON) aside.
        QStringList words;
        if (QQuickItem *page = drive.find(screen))
            words += englishWordsShown(page, QStringLiteral("hi_IN"), names());
        for (QQuickItem *top : {window->contentItem(), window->contentItem()->parentItem()})
            if (top)
                for (QQuickItem *child : top->childItems())
                    if (child->inherits("QQuickOverlay"))
                        words += englishWordsShown(child, QStringLiteral("hi_IN"), names());
        QVERIFY2(words.isEmpty(), qPrintable(QStringLiteral("English words shown: ") + words.join(QStringLiteral(" | "))));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BackOfficeWindowTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_backofficewindow.moc"
