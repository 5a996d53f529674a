// The invoice settings holder (mapping a settings map, the save form), the invoice documents (service
// addresses, receipt table, price summary), and the holder against the stand-in backend (load, save with
// images, templates, table ordering, QR pictures, admin PIN seam).

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "invoices/InvoiceController.h"
#include "invoices/InvoiceDocuments.h"
#include "invoices/InvoicePdf.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "shell/AdminPinHelper.h"
#include "store/StoreController.h"
#include "ui/Utils.h"

#include <QRegularExpression>
#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using kiravo::test::TestBackend;
using kiravo::test::await;
namespace demo = kiravo::test::demo;

namespace {
// Takes the raw string literals below as bytes and parses them, so a settings map can be written
// exactly as JSON text.
Json parsed(const char *text) { return json::parse(QByteArray(text)); }

// Waits until the mapping has finished; the checks after it would otherwise run against a holder
// that is only partly updated.
void applyMap(InvoiceController &c, const Json &map) { await(c.updateStoreSettingsFromDataAsync(map)); }
} // namespace

// ---- mapping and the save form --------------------------------------------------------------------------

class InvoiceSettingsMapTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test of this class. The home folder is isolated before the shared
    // preferences are reset, and the locale is pinned so that text checks don't depend on the
    // machine.
    void initTestCase()
    {
        kiravo::test::isolateHome();
        Preferences::resetShared();
        LocalString::instance().setLocale("en_US");
    }

    // Switch keys absent from a map: the print-mode and status flags turn off, the rest stay; autoPrint
    // and the beep count fall back; sizes stay.
    void absentKeys()
    {
        // Each setter gives its field a value unlike the expected fallback, so a reset can be told
        // from a field left alone: autoPrint goes false and must come back true, while
        // hideGstNumber goes true and must still be true.
        InvoiceController c;
        c.setOnlyKot(true);
        c.setShowBillStatus(true);
        c.setAutoPrint(false);
        c.setHideGstNumber(true);
        c.setBillHeight(120);
        applyMap(c, Json::object());
        QVERIFY(!c.onlyKot());
        QVERIFY(!c.showBillStatus());
        QVERIFY(c.autoPrint());
        QVERIFY(c.hideGstNumber());
        // None of these four was set above, so true is the value the holder starts with, carried
        // through an empty map.
        QVERIFY(c.showInvoiceQr() && c.enableA4Logo() && c.enableBillNo() && c.enableKotNo());
        // The number and the text shown in its input field are separate properties. Both must fall
        // back together, or the form would show something other than the setting in use.
        QCOMPARE(c.printerBeepNumber(), 3);
        QCOMPARE(c.printerBeepNumberController(), QString("3"));
        QCOMPARE(c.billHeight(), 120);
        QCOMPARE(c.billHeaderFontSize(), 33);
        QCOMPARE(c.qrSize(), 5);
        QCOMPARE(c.billNormalFontSize(), 25);
        QCOMPARE(c.thermalItemFieldSequence(), InvoiceController::defaultFieldSequence());
        QCOMPARE(c.kotResetTimeController(), QString("00:00"));
    }

    // Covers the value kinds a map may hold: a real boolean, the text "true" for hideOrderType, a
    // number, a null and a key the holder does not know. The unknown key must not disturb the
    // others.
    void presentKeys()
    {
        InvoiceController c;
        applyMap(c, parsed(R"({"footerText":"Visit again","onlyBill":true,"hideOrderType":"true","billHeight":200,
            "printerBeepNumber":2,"storeBillSerial":41,"billNoPrefix":"INV-","billNoLabel":"Invoice",
            "kotNoLabel":"Ticket","kotNoPrefix":"K","kotNoSerial":7,"kotResetTime":"05:30","adminPin":"1234",
            "enableAdminPin":true,"signatureImage":null,"a4logo":"up/a4.png","paymentQrImage":"up/qr.png",
            "alternateMobile":"9000000000","enableTableOrdering":true,"someOtherKey":5})"));
        QCOMPARE(c.footerText(), QString("Visit again"));
        QCOMPARE(c.footerTextController(), QString("Visit again"));
        QVERIFY(c.onlyBill() && c.hideOrderType() && c.enableAdminPin() && c.enableTableOrdering());
        QCOMPARE(c.billHeight(), 200);
        QCOMPARE(c.printerBeepNumberController(), QString("2"));
        QCOMPARE(c.storeBillSerialController(), QString("41"));
        QCOMPARE(c.billNoPrefixController(), QString("INV-"));
        QCOMPARE(c.billNoLabelController(), QString("Invoice"));
        QCOMPARE(c.kotNoLabel(), QString("Ticket"));
        QCOMPARE(c.kotNoPrefixController(), QString("K"));
        QCOMPARE(c.kotNoSerialController(), QString("7"));
        QCOMPARE(c.kotResetTimeController(), QString("05:30"));
        QCOMPARE(c.adminPinController(), QString("1234"));
        // A JSON null has to end as empty text, not as the word "null" or an exception. QString()
        // equals any empty string here, so the check doesn't tell a null string from an empty one.
        QCOMPARE(c.signatureImage(), QString());
        QCOMPARE(c.a4Logo(), QString("up/a4.png"));
        QCOMPARE(c.paymentQrImageLink(), QString("up/qr.png"));
        QCOMPARE(c.alternateMobileController(), QString("9000000000"));
        // A load never touches the table-ordering preference.
        QVERIFY(!SessionManager().getEnableTableOrdering().has_value());
    }

    // The value column is the JSON of the one key under test; an empty byte array means that the
    // key is left out of the map.
    void fieldSequence_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QStringList>("expected");
        const QStringList def = InvoiceController::defaultFieldSequence();
        QTest::newRow("absent") << QByteArray() << def;
        QTest::newRow("list") << QByteArray("[\"Qty\",\"Items\"]") << QStringList{"Qty", "Items"};
        // The list may also arrive as a JSON string that itself contains JSON. This is the form
        // buildSaveForm writes, so a saved sequence can be read back.
        QTest::newRow("json text of a list") << QByteArray("\"[\\\"Qty\\\",\\\"Items\\\"]\"") << QStringList{"Qty", "Items"};
        // The inner text parses, but it is an object and not a list, so the default order is used.
        QTest::newRow("json text of an object") << QByteArray("\"{\\\"a\\\":1}\"") << def;
        // The outer JSON is a valid string, but its content "[Qty" doesn't parse. That must end in
        // the default order and not in an exception.
        QTest::newRow("invalid json") << QByteArray("\"[Qty\"") << def;
        // List entries that are not text are turned into text: 1 gives "1" and 2.5 gives "2.5".
        QTest::newRow("numbers") << QByteArray("[1,2.5]") << QStringList{"1", "2.5"};
        QTest::newRow("other value") << QByteArray("12") << def;
    }
    void fieldSequence()
    {
        QFETCH(QByteArray, value);
        QFETCH(QStringList, expected);
        InvoiceController c;
        // The marker "X" is in no expected list. In the rows that expect the default it proves
        // that the load replaced the old sequence and did not simply leave it.
        c.setThermalItemFieldSequence({"X"});
        Json map = Json::object();
        // Only a row with a value adds the key, so the "absent" row applies an empty map.
        if (!value.isEmpty())
            map["thermalItemFieldSequence"] = json::parse(value);
        applyMap(c, map);
        QCOMPARE(c.thermalItemFieldSequence(), expected);
    }

    // The alternate text counts only when the same map also switches it on. The first map carries
    // the text alone and the holder stays empty; the second carries both keys and the text reaches
    // the input field.
    void alternateQrNeedsItsSwitch()
    {
        InvoiceController c;
        applyMap(c, parsed(R"({"alternateQrString":"hello"})"));
        QCOMPARE(c.alternateQrString(), QString());
        applyMap(c, parsed(R"({"enableAlternateQrString":true,"alternateQrString":"hello"})"));
        QCOMPARE(c.alternateQrStringController(), QString("hello"));
        QVERIFY(c.enableAlternateQrString());
    }

    // A non-empty payment text is also written to the session. An empty one clears the holder but
    // leaves the session's copy, so the two may differ after a load.
    void paymentQrText()
    {
        InvoiceController c;
        // Drops any payment text stored earlier, so the value read at the end can only come from
        // the maps applied here.
        Preferences::shared().remove("Payment_Text");
        // putIfAbsent keeps a SessionManager that is already registered, so this may be an
        // existing instance and not the one just made.
        auto *session = ServiceLocator::instance().putIfAbsent(std::make_shared<SessionManager>());
        (void)session->getPaymentText();
        applyMap(c, parsed(R"({"paymentQrText":"shop@upi"})"));
        QCOMPARE(c.paymentQrTextController(), QString("shop@upi"));
        applyMap(c, parsed(R"({"paymentQrText":""})"));
        QCOMPARE(c.paymentQrText(), QString());
        // Read through a new SessionManager, so the value comes from storage and not from a member
        // of the registered one.
        QCOMPARE(SessionManager().getPaymentText().value_or(""), QString("shop@upi"));
    }

    // A picked QR picture is dropped by a load; the other picked images stay.
    void pickedImagesAcrossLoad()
    {
        // The paths need not exist, because the holder is only asked to remember them. The picture
        // picked under the key printStoreLogoUrl is read back through invoiceLogoFile.
        InvoiceController c;
        c.setPickedImage("paymentQrImage", "/tmp/qr.png");
        c.setPickedImage("signatureImage", "/tmp/sig.png");
        c.setPickedImage("printStoreLogoUrl", "/tmp/logo.png");
        applyMap(c, Json::object());
        QCOMPARE(c.paymentQrImageFile(), QString());
        QCOMPARE(c.signatureImageFile(), QString("/tmp/sig.png"));
        QCOMPARE(c.invoiceLogoFile(), QString("/tmp/logo.png"));
        // Clearing drops both sides of an image, the picked local file and the stored link.
        c.clearImage("printStoreLogoUrl");
        QCOMPARE(c.invoiceLogoFile(), QString());
        QCOMPARE(c.printStoreLogoUrl(), QString());
    }

    // The save form has two parts: fields holds the text values and files the picked images as
    // pairs of key and path. An image key belongs to one part or the other, depending on whether a
    // file was picked.
    void saveForm()
    {
        InvoiceController c;
        // Text that is no number becomes 0 in the built form, as does an empty field. Refusing a
        // bad serial is the work of saveInvoiceSetting, which runs its check before anything is
        // sent.
        c.setKotNoSerialController("abc");
        c.setStoreBillSerialController("");
        c.setThermalItemFieldSequence({"Qty", "Items"});
        c.setPickedImage("signatureImage", "/tmp/sig.png");
        c.setAdminPinController("4321");
        const auto form = c.buildSaveForm();
        const Json &f = form.fields;
        QCOMPARE(f["kotNoSerial"], Json(0));
        QCOMPARE(f["storeBillSerial"], Json(0));
        // The sequence is sent as one string of compact JSON, not as a JSON list, because a form
        // field can only carry text.
        QCOMPARE(f["thermalItemFieldSequence"], Json(R"(["Qty","Items"])"));
        QCOMPARE(f["autoPrint"], Json(true));
        QCOMPARE(f["adminPin"], Json("4321"));
        // The picked image travels as a file, so the same key must not appear again among the text
        // fields.
        QVERIFY(!f.contains("signatureImage"));
        // Images with neither a picked file nor a stored link are still sent, as empty text.
        for (const char *key : {"paymentQrImage", "printStoreLogoUrl", "a4logo"})
            QCOMPARE(f[key], Json(""));
        QCOMPARE(form.files.size(), 1);
        QCOMPARE(form.files.front().first, QString("signatureImage"));
        // Building the form also changes the holder: the picked local path takes the place of the
        // image link until a reload brings the server's path.
        QCOMPARE(c.signatureImage(), QString("/tmp/sig.png"));
        // 61 text parts with one image picked: 61 + 3 empty image parts.
        QCOMPARE(int(f.size()), 64);
        // This holds only while Json keeps keys in the order they were added. A type that sorts
        // its keys would put "a4logo" first.
        QCOMPARE(f.begin().key(), std::string("storeId"));
    }
};

// ---- documents -----------------------------------------------------------------------------------------

class InvoiceDocumentsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The override is static and so outlives this class; the backend tests set their own address
    // in their initTestCase. The base ends in a slash and the expected addresses still have just
    // one before "api".
    void initTestCase() { InvoiceDocuments::setServiceBaseOverride("http://inv.test/"); }

    // Each row gives the five arguments of finalInvoiceUrl and the whole address they must
    // produce, so the order of the query parameters is fixed as well.
    void previewUrl_data()
    {
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("invoiceId");
        QTest::addColumn<QString>("storeId");
        QTest::addColumn<QString>("expected");
        const QString tail = "&toolbar=false&enableButton=false";
        QTest::newRow("order") << "0E7CF4" << "a3" << "classic" << "INV9" << "s1"
                               << "http://inv.test/api/export-pdf?invoiceId=INV9&slug=classic&format=a3&color=0E7CF4" + tail;
        // An invoice id with the text "null" counts as no id, and the address asks for the store's
        // sample, "sample-" plus the store id. Empty colour, paper and slug take the defaults
        // FFFFFF, a4 and quick-retail-sales-invoice.
        QTest::newRow("null invoice id") << "" << "" << "" << "null" << "s1"
                                         << "http://inv.test/api/export-pdf?invoiceId=sample-s1&slug=quick-retail-sales-invoice&format=a4&color=FFFFFF" + tail;
        // Without a store there is no address at all, even though a usable invoice id is given.
        QTest::newRow("no store") << "FFFFFF" << "a4" << "classic" << "INV9" << "" << QString();
        // The slug is percent-encoded. A raw "&" would end the slug parameter early and start a
        // new one. A space becomes %20 here, unlike the "+" of the print address.
        QTest::newRow("slug encoded") << "FFFFFF" << "a4" << "GST/tax Invoice (A&B)" << "" << "s1"
                                      << "http://inv.test/api/export-pdf?invoiceId=sample-s1&slug=GST%2Ftax%20Invoice%20%28A%26B%29&format=a4&color=FFFFFF" + tail;
    }
    void previewUrl()
    {
        QFETCH(QString, color);
        QFETCH(QString, paper);
        QFETCH(QString, slug);
        QFETCH(QString, invoiceId);
        QFETCH(QString, storeId);
        QFETCH(QString, expected);
        QCOMPARE(InvoiceDocuments::finalInvoiceUrl(color, paper, slug, invoiceId, storeId), expected);
    }

    // The print address is the printing's invoice link: the store's template read from the settings
    // holder at this moment, "a4" and "FFFFFF" whatever colour was chosen, a space written "+".
    void printAddress()
    {
        // The registry takes ownership and hands back a plain pointer, valid until the guard below
        // removes the holder. a4PrintInvoiceUrl takes the template from this registered holder, so
        // "modern green" wins over the "classic" passed in.
        auto *holder = Registry::instance().put(std::make_unique<InvoiceController>());
        holder->setDefaultInvoiceFormat("modern green");
        // A failing QCOMPARE returns from the function at once; the guard still removes the
        // holder, so later tests don't find its template.
        const auto drop = qScopeGuard([] { Registry::instance().remove<InvoiceController>(true); });
        QCOMPARE(InvoiceDocuments::a4PrintInvoiceUrl("0E7CF4", "INV 9", "classic"),
                 QString("http://inv.test/api/export-pdf?invoiceId=INV+9&slug=modern+green&format=a4&color=FFFFFF"
                         "&toolbar=false&enableButton=false"));
        // The first two arguments are joined with nothing between them: "Invoice_", "B-12",
        // "INV9", "_", 5 and ".pdf" give Invoice_B-12INV9_5.pdf.
        QCOMPARE(InvoiceDocuments::printDocumentName("B-12", "INV9", 5), QString("Invoice_B-12INV9_5.pdf"));
        // The fraction is rounded to the nearest whole percent, not cut off: 0.506 is 50.6 and
        // shows 51, while 0.504 is 50.4 and shows 50. At 1.0 the percentage gives way to a
        // sentence.
        QCOMPARE(InvoiceDocuments::progressText(0.506), QString("51% Complete"));
        QCOMPARE(InvoiceDocuments::progressText(0.504), QString("50% Complete"));
        QCOMPARE(InvoiceDocuments::progressText(1.0), QString("Download Complete! Preparing Print..."));
    }

    // The position is what selects a colour, so the order of this list matters. Positions 5 and 6
    // give the same code, which means a code cannot be turned back into a position. Index 10 is
    // past the end and gives empty text.
    void colors()
    {
        const QStringList expected{"0E7CF4", "FFFFFF", "000000", "04419E", "4CAF50",
                                   "EC7138", "EC7138", "9C27B0", "F44336", "FF9800"};
        QStringList got;
        for (int i = 0; i < 10; ++i)
            got << invoicecolors::codeAt(i);
        QCOMPARE(got, expected);
        QCOMPARE(invoicecolors::codeAt(10), QString());
    }

    // A line break may be a real control character or the typed characters backslash and n; both
    // split the text.
    void textLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // Empty text gives no lines, not one empty line.
        QTest::newRow("empty") << "" << QStringList{};
        // In C++ source "\\n" is two characters, a backslash and an n, so this row holds no real
        // line break.
        QTest::newRow("escaped") << "A\\nB" << QStringList{"A", "B"};
        QTest::newRow("escaped crlf") << "A\\r\\nB" << QStringList{"A", "B"};
        // A CR followed by LF is one break and a lone CR is one too. Splitting on both characters
        // separately would add an empty line between A and B.
        QTest::newRow("real crlf and cr") << "A\r\nB\rC" << QStringList{"A", "B", "C"};
        // A blank line in the middle is kept, since it is spacing the user asked for.
        QTest::newRow("blank line") << "A\n\nB" << QStringList{"A", "", "B"};
    }
    void textLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(InvoiceDocuments::textLines(text), lines);
    }

    // The default order is Items, Qty, Price, Amount, and the rows move one entry of it.
    void reorder_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expected");
        // The target is a gap counted before the moved entry is taken out, so 4 is the gap below
        // the last of four rows. Once Qty has left position 1 it goes in at index 3, the end.
        QTest::newRow("below the last row") << 1 << 4 << QStringList{"Items", "Price", "Amount", "Qty"};
        QTest::newRow("to the top") << 3 << 0 << QStringList{"Amount", "Items", "Qty", "Price"};
        // There is no row 5, so the list comes back unchanged.
        QTest::newRow("out of range") << 5 << 0 << InvoiceController::defaultFieldSequence();
    }
    void reorder()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, expected);
        QCOMPARE(InvoiceDocuments::reorder(InvoiceController::defaultFieldSequence(), from, to), expected);
    }

    // Checks the table cell by cell. Columns follow the sequence passed in, so index 0 is Qty, 1
    // is Items, 2 is HSN, 3 is Price and 4 is Amount, in the header as in the rows.
    void itemTable()
    {
        Json order = parsed(R"({"id":1,"orderProducts":[
            {"productName":"tea","price":150,"quantity":2,"discount":10,"discountType":"percentage","taxRate":0,
             "batchNumber":"B1","serialNumbers":["S1","S2"],"remark":"hot"},
            {"productName":"sugar","price":50,"quantity":1,"discount":80,"discountType":"amount"}]})");
        // With both switches on, the Items column is titled "Services" and the amounts carry no
        // rupee sign.
        const QVariantMap t =
            InvoiceDocuments::itemTable(OrderModel::fromJson(order), {"Qty", "Items", "HSN", "Price", "Amount"}, true, true);
        const QVariantList cols = t["columns"].toList();
        QCOMPARE(cols.size(), 5);
        QCOMPARE(cols[1].toMap()["title"].toString(), QString("Services"));
        QCOMPARE(cols[2].toMap()["width"].toDouble(), 0.20);
        const QVariantList rows = t["rows"].toList();
        const QVariantList first = rows[0].toList();
        QCOMPARE(first[0].toMap()["text"].toString(), QString("2"));
        QCOMPARE(first[1].toMap()["serials"].toString(), QString("Serials (2): S1, S2"));
        QCOMPARE(first[1].toMap()["batch"].toString(), QString("B1"));
        // The product has no HSN value, so the cell is present but empty. Leaving it out would
        // shift the later cells under the wrong headings.
        QCOMPARE(first[2].toMap()["text"].toString(), QString());
        // The Price column shows the price of one piece after its discount: 150 less 10% is
        // 135.00. The quantity of 2 doesn't enter here.
        QCOMPARE(first[3].toMap()["text"].toString(), QString("135.00"));
        QVERIFY(!first[4].toMap()["text"].toString().contains(QStringLiteral("₹")));
        // A discount of 80 on a price of 50 would give -30; the price stops at 0.00.
        QCOMPARE(rows[1].toList()[3].toMap()["text"].toString(), QString("0.00"));
    }

    // The preview's sample lines are in the session's language.
    void sampleLinesInTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("Hindi") << "hi_IN";
        QTest::newRow("Bengali") << "bn_IN";
    }
    void sampleLinesInTheLanguage()
    {
        QFETCH(QString, locale);
        // Puts English back even when a check fails and leaves the function early. Later tests
        // compare English texts and would fail in another language.
        const auto english = qScopeGuard([] { LocalString::instance().setLocale("en_US"); });
        LocalString::instance().setLocale(locale);
        // A line whose text has no place for its number is shown as it is (no "argument missing").
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QString::arg")));
        const Json sample = InvoiceDocuments::sampleOrderJson();
        QCOMPARE(sample["orderProducts"].size(), size_t(5));
        for (const Json &p : sample["orderProducts"]) {
            const QString name = QString::fromStdString(p["productName"].get<std::string>());
            const QString description = QString::fromStdString(p["description"].get<std::string>());
            // The number in a product's name is its id and has to stand last, in the plain digits
            // of QString::number, in every language tested.
            QVERIFY2(name.endsWith(QString::number(p["id"].get<int>())), qPrintable(name));
            const bool english = locale == QLatin1String("en_US");
            // Two or more Latin letters in a row mark a text as English. The English row must have
            // such a run and the other languages must not, while a single letter is tolerated. An
            // empty text passes in any language.
            for (const QString &text : {name, description})
                QVERIFY2(english == text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))) || text.isEmpty(),
                         qPrintable(locale + ": " + text));
        }
        // The sample customer and address too.
        for (const char *field : {"customerName", "addressLine1"}) {
            const QString text = QString::fromStdString(sample[field].get<std::string>());
            QVERIFY2((locale == QLatin1String("en_US")) == text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))),
                     qPrintable(locale + ": " + text));
        }
    }

    // Runs the sample order through the same path as a real one, from JSON to OrderModel to
    // summary lines, with default settings and not expanded.
    void sampleSummary()
    {
        const OrderModel sample = OrderModel::fromJson(InvoiceDocuments::sampleOrderJson());
        QCOMPARE(sample.orderProducts->size(), 5);
        const auto lines = InvoiceDocuments::summaryLines(sample, {}, false);
        auto valueOf = [&](const QString &label) {
            for (const SummaryLine &l : lines)
                if (l.label == label)
                    return l.value;
            return QString("<none>");
        };
        // The default settings keep the rupee sign, which the summary test below switches off. A
        // deduction has its minus before the sign.
        QCOMPARE(valueOf("Grand Total"), QStringLiteral("₹1173.00"));
        QCOMPARE(valueOf("Discount"), QStringLiteral("-₹35.00"));
    }

    // Orders of the summary's edge cases, the lines they must show and must not show.
    void summary_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // The discount of 110 is shared in proportion to items and charges, 1000 and 100 of 1100.
        // Items take 110 × 1000 / 1100 = 100 and keep 900; charges take 10 and keep 90. Together
        // that is the net 990.
        QTest::newRow("discount shares") << QByteArray(R"({"itemTotal":1000,"totalOtherCharges":100,"nonTaxableItemTotal":0,
            "discount":110,"grandTotal":990,"amountCollected":990})")
            << true << QStringList{"Other Charges=90.00", "Net Amount=990.00", "  • Items Net=900.00",
                                   "  • Other Charges Net=90.00", "  • Items Discount=-100.00",
                                   "  2. After Discount=990.00"}
            << QStringList{"Remaining Due"};
        // When the order carries a total from before the bill discount, the item line shows that
        // 1200 and not the itemTotal of 1000. There are no other charges, so the items bear the
        // whole discount of 100.
        QTest::newRow("before-discount total") << QByteArray(R"({"itemTotal":1000,"itemTotalBeforeBillDiscount":1200,
            "discount":100,"grandTotal":1100,"amountCollected":1100})")
            << true << QStringList{"Item Total (Excluding Tax)=1200.00", "  • Items Discount=-100.00"} << QStringList{};
        // 100.40 rounded to 100: rounding took 0.40 off, and the summary says so with its minus.
        QTest::newRow("no discount flow") << QByteArray(R"({"itemTotal":100.4,"grandTotal":100,"amountCollected":100,"roundOff":0.4})")
            << true << QStringList{"  2. Add Tax=0.00", "  3. Round Off=-0.40", "Round Off=-0.40"}
            << QStringList{"Discount", "💰 Discount Distribution:", "Round Off=+0.40"};
        // 268.80 rounded to 269: rounding added 0.20.
        QTest::newRow("rounded up") << QByteArray(R"({"itemTotal":240,"tax":28.8,"grandTotal":269,"amountCollected":269,"roundOff":-0.2})")
            << true << QStringList{"  3. Round Off=0.20", "Round Off=+0.20"} << QStringList{"Round Off=-0.20"};
        // A rounded total of 0 counts as not given, so the plain grand total is used and printed
        // with two decimals.
        QTest::newRow("grand total fallback") << QByteArray(R"({"roundedGrandTotal":0,"grandTotal":99.6,"amountCollected":99.6})")
            << false << QStringList{"Grand Total=99.60"} << QStringList{};
        // The order's total is the bill without the previous due, which travels in "previousDue".
        QTest::newRow("previous due paid") << QByteArray(R"({"grandTotal":500,"previousDue":100,"amountCollected":700})")
            << false << QStringList{"Grand Total=500.00", "Previous Due=100.00", "Total Payable=600.00",
                                   "Return Amount=100.00", "Status=FULLY PAID"}
            << QStringList{"Remaining Due"};
        // A missing amountCollected counts as nothing paid, so the whole 100 is due. The status
        // line is left out while anything is owed, even though its switch is on.
        QTest::newRow("nothing paid") << QByteArray(R"({"grandTotal":100})")
            << false << QStringList{"Remaining Due=100.00"} << QStringList{"Status"};
        // A due under a rupee is a due all the same.
        QTest::newRow("under a rupee") << QByteArray(R"({"grandTotal":100,"amountCollected":99.4})")
            << false << QStringList{"Remaining Due=0.60"} << QStringList{"Status"};
        // The split list takes precedence over the text "CASH + UPI", and its whole amounts are
        // written without decimals.
        QTest::newRow("split payment") << QByteArray(R"({"grandTotal":100,"amountCollected":100,"paymentMethod":"CASH + UPI",
            "paymentSplit":[{"paymentMethod":"CASH","amount":40},{"paymentMethod":"UPI","amount":60}]})")
            << false << QStringList{"Payment Method=CASH (40), UPI (60)"} << QStringList{};
        // Both tax amounts are 0 although the order has tax, so the lines are worked out from the
        // products' rates: 18% splits into halves of 9.0%, and each half of 100 is 9.00.
        QTest::newRow("rate form") << QByteArray(R"({"grandTotal":118,"amountCollected":118,"tax":18,"cgstAmount":0,
            "sgstAmount":0,"orderProducts":[{"productName":"a","price":100,"quantity":1,"taxRate":18}]})")
            << true << QStringList{"CGST @ 9.0%=9.00", "SGST @ 9.0%=9.00"} << QStringList{"  Items Tax:"};
        // The add-on costs 50 × 2 = 100, and 5% of that is 5, shown as halves of 2.50. The
        // product's quantity of 3 must not multiply it, which would give 7.50. "Addon Tax:" is a
        // heading with an empty value, hence the bare "=" after it.
        QTest::newRow("addon tax") << QByteArray(R"({"grandTotal":10,"amountCollected":10,"tax":5,"cgstAmount":2.5,"sgstAmount":2.5,
            "orderProducts":[{"productName":"a","price":0,"quantity":3,"addOnItems":[{"id":1,"name":"x","price":50,
            "selectedQuantity":2,"taxRate":5,"isIncludeTax":false}]}]})")
            << true << QStringList{"  Addon Tax:=", "    • CGST=2.50"} << QStringList{};
    }
    void summary()
    {
        QFETCH(QByteArray, order);
        QFETCH(bool, expanded);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // The same settings serve every row. Hiding the rupee sign keeps the expected values
        // plain, and with the status switch on, a missing status line is down to the order and not
        // to the setting.
        SummarySettings s;
        s.hideRupeeSymbol = true;
        s.showBillStatus = true;
        s.showPaymentMethod = true;
        const auto lines = InvoiceDocuments::summaryLines(OrderModel::fromJson(json::parse(order)), s, expanded);
        QStringList shown, labels;
        for (const SummaryLine &l : lines) {
            shown << l.label + "=" + l.value;
            labels << l.label;
        }
        // The failure text lists all the lines that were produced, so a wrong value can be read
        // off directly.
        for (const QString &p : present)
            QVERIFY2(shown.contains(p), qPrintable(p + " not in " + shown.join(" | ")));
        for (const QString &a : absent)
            QVERIFY2(!labels.contains(a), qPrintable(a));
    }
};

// ---- against the stand-in backend ------------------------------------------------------------------------

class InvoiceBackendTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    // Holds the preference files and the pictures the tests make; QTemporaryDir deletes the folder
    // when this object is destroyed.
    QTemporaryDir dir;
    // Collects the toasts in the order they were requested. It is emptied before each test, so
    // last() belongs to the running one.
    QStringList toasts;
    // Owned by the registry, not by this class. The registry reset in init ends the previous
    // object, so the pointer is good only after init has set it again.
    StoreController *store = nullptr;

    // Signs in over the real login call and stores the result the way later requests need it: both
    // tokens in their own places, and the rest as the user data.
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
        // The stored user data is a copy without the two tokens, so they are not kept there a
        // second time.
        Json user = data;
        user.erase("token");
        user.erase("refreshToken");
        s.saveUserData(user);
        Preferences::shared().setString("MOBILE_NUMBER", demo::kOwnerMobile);
    }

    // Body of the latest request to the path, or a null Json when there was none, since back()
    // must not be called on an empty list.
    Json lastBody(const QString &path)
    {
        const Json all = backend.requests(path);
        return all.empty() ? Json() : all.back()["body"];
    }

private Q_SLOTS:
    // Starts the backend first, because the client and the two address overrides are then pointed
    // at it. A failed start leaves the function before any of them is set.
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        InvoiceController::setImageHostOverride(backend.hostUrl());
        InvoiceDocuments::setServiceBaseOverride(backend.hostUrl());
        // Connected once for the whole class; connecting in init would record a toast once more
        // with every test. Passing this as context ends the connection with the object.
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) { toasts << t; });
        LocalString::instance().setLocale("en_US");
    }

    // Runs before every test function and also before each data row. Backend, preferences, toasts,
    // registry and permissions are put back to their starting state before signing in, because
    // signing in already uses the backend and the preferences.
    void init()
    {
        QVERIFY(backend.reset());
        // The preferences file is named after the test function, so functions don't share stored
        // values. The rows of one data-driven function do get the same file name.
        Preferences::resetShared(dir.filePath(QStringLiteral("prefs-%1.json").arg(QTest::currentTestFunction())));
        toasts.clear();
        Registry::instance().reset();
        TavoConfig::instance().resetForTesting();
        Utils::clearAssignedPermissions();
        signIn();
        store = Registry::instance().put(std::make_unique<StoreController>(), true);
        await(store->initializeStores());
        // The store controller fetches the settings on its own; let that request arrive before answers
        // are queued for the holder's.
        QTRY_VERIFY(!backend.requests("storeSetting").empty());
    }

    // Ends the registered controllers while the application object and the backend still exist,
    // not later during static destruction.
    void cleanupTestCase() { Registry::instance().reset(); }

    // A load fills the holder and also writes the settings to the preferences under
    // "invoiceSetting", with the PIN left out of that copy.
    void loadCachesWithoutPin()
    {
        InvoiceController c;
        await(c.getInvoiceSetting());
        QCOMPARE(backend.requests("storeSetting").back()["query"]["storeId"], Json(demo::kStoreId));
        QCOMPARE(c.billNoPrefixController(), QString("B-"));
        QCOMPARE(c.footerText(), QString("Thank you, visit again!"));
        // An absent key would have made autoPrint true, so false shows that the server's value was
        // really taken.
        QVERIFY(!c.autoPrint());
        const Json cached = json::parse(Preferences::shared().getString("invoiceSetting").value_or(""));
        QVERIFY(cached.contains("billNoPrefix"));
        QVERIFY(!cached.contains("adminPin"));
    }

    // A load can fail in two ways: the server refuses, and its own words are shown, or it answers
    // without data, and a general text in the current language is shown. In both cases the
    // holder's values must survive.
    void loadFailureKeepsValues_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("locale");
        QTest::newRow("refused") << 500 << QByteArray(R"({"status":false,"message":"down"})") << "down" << "en_US";
        QTest::newRow("no data") << 200 << QByteArray(R"({"status":true,"data":null})") << "Faild to Load" << "en_US";
        QTest::newRow("no data, Hindi") << 200 << QByteArray(R"({"status":true,"data":null})") << "लोड नहीं हो सका" << "hi_IN";
    }
    void loadFailureKeepsValues()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        QFETCH(QString, locale);
        LocalString::instance().setLocale(locale);
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        // The queued answer goes to the next request for this path. The store controller's own
        // request has already arrived during init, so it is the holder's load that receives it.
        QVERIFY(backend.queueAnswer("storeSetting", status, json::parse(body)));
        InvoiceController c;
        c.setFooterText("mine");
        await(c.getInvoiceSetting());
        QCOMPARE(c.footerText(), QString("mine"));
        QCOMPARE(toasts.last(), toast);
    }

    void saveSendsFormAndReloads()
    {
        InvoiceController c;
        // A save is refused until a load has succeeded, so the settings are fetched first.
        await(c.getInvoiceSetting());
        const QString sig = dir.filePath("sig.png");
        {
            // The inner block closes the file, which writes out its buffered bytes before the
            // upload reads it.
            QFile f(sig);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("png-bytes");
        }
        c.setPickedImage("signatureImage", sig);
        c.setFooterTextController("x");
        c.setFooterText("Come back soon");
        // A serial that is no whole number was sent as 0, restarting the numbering: refused, naming the field.
        c.setKotNoSerialController("12a");
        // The bad serial stops the save before any request leaves, which the empty request list
        // confirms. Correcting the field is enough for the next attempt.
        QVERIFY(!await(c.saveInvoiceSetting()));
        QVERIFY2(toasts.last().startsWith(QLatin1String("KOT No. Serial")), qPrintable(toasts.last()));
        QVERIFY(backend.requests("storeSetting/update/1001").empty());
        c.setKotNoSerialController("12");
        QVERIFY(await(c.saveInvoiceSetting()));
        QCOMPARE(toasts.last(), QString("Invoice setting saved successfully"));
        const Json all = backend.requests("storeSetting/update/1001");
        QCOMPARE(int(all.size()), 1);
        const Json body = all.back()["body"];
        QCOMPARE(body["footerText"], Json("Come back soon"));
        // The form arrives as text parts, so the number 12 is received as "12" and the switch as
        // "true". An uploaded picture arrives as an object with its file name.
        QCOMPARE(body["kotNoSerial"], Json("12"));
        QCOMPARE(body["showInvoiceQr"], Json("true"));
        QCOMPARE(body["a4logo"], Json(""));
        QVERIFY(body["signatureImage"].is_object());
        QCOMPARE(body["signatureImage"]["filename"], Json("sig.png"));
        // The reload puts the server's path in place of the local one.
        QTRY_COMPARE(c.signatureImage(), QString("uploads/settings/%1/sig.png").arg(demo::kStoreId));
        // The busy counter must return to 0 after both the refused and the successful save, or the
        // loading display would stay on.
        QCOMPARE(Utils::instance().loadingCount(), 0);
    }

    // A stored image left alone stays through later saves; one the editor's delete button removed is gone from
    // the server and from the settings (a removal once sent what a kept image sent, and the image came back).
    void removedImageIsRemovedAndKeptOneStays()
    {
        InvoiceController c;
        await(c.getInvoiceSetting());
        const QString sig = dir.filePath("sig.png"), logo = dir.filePath("logo.png");
        for (const QString &path : {sig, logo}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("png-bytes");
        }
        c.setPickedImage("signatureImage", sig);
        c.setPickedImage("printStoreLogoUrl", logo);
        QVERIFY(await(c.saveInvoiceSetting()));
        const QString storedSig = QStringLiteral("uploads/settings/%1/sig.png").arg(demo::kStoreId);
        const QString storedLogo = QStringLiteral("uploads/settings/%1/logo.png").arg(demo::kStoreId);
        // Waits for the reload that follows the save. Clearing the logo earlier would be undone
        // when that reload brings the stored paths.
        QTRY_COMPARE(c.printStoreLogoUrl(), storedLogo);
        QTRY_COMPARE(c.signatureImage(), storedSig);
        // The logo's delete button; the signature left alone (its picked file is dropped, the stored one shown).
        c.clearImage("printStoreLogoUrl");
        // An empty pick drops only the local file and keeps the stored link, whereas clearImage
        // drops both. The next save therefore sends the link for the signature and empty text for
        // the logo.
        c.setPickedImage("signatureImage", QString());
        QVERIFY(await(c.saveInvoiceSetting()));
        const Json body = backend.requests("storeSetting/update/1001").back()["body"];
        QCOMPARE(body["printStoreLogoUrl"], Json(""));
        QCOMPARE(body["signatureImage"], Json(storedSig.toStdString()));
        // Looks at what the server holds, not just at what was sent: empty text removes an image
        // and its own path keeps it.
        const Json stored = backend.state()["storeSettings"][demo::kStoreId];
        QCOMPARE(stored["printStoreLogoUrl"], Json(""));
        QCOMPARE(stored["signatureImage"], Json(storedSig.toStdString()));
        await(c.getInvoiceSetting());
        QCOMPARE(c.printStoreLogoUrl(), QString());
        QCOMPARE(c.signatureImage(), storedSig);
    }

    // Three sources for the message, in order: the server's words, then a text with the status
    // code when the request itself failed, then a general text for a 200 answer that reports
    // status false.
    void saveRefused_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::newRow("with message") << 400 << QByteArray(R"({"status":false,"message":"Bad PIN"})") << "Bad PIN";
        QTest::newRow("server status text") << 500 << QByteArray(R"({"status":false})") << "Request failed with status code 500";
        QTest::newRow("refusal without message") << 200 << QByteArray(R"({"status":false})") << "Something Went Wrong";
    }
    void saveRefused()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        // Queued for the update path only, so the load before the save still gets its normal
        // answer.
        QVERIFY(backend.queueAnswer("storeSetting/update/1001", status, json::parse(body)));
        InvoiceController c;
        await(c.getInvoiceSetting());
        c.setFooterText("kept");
        // A refused save must not reload. The count of load requests stays the same, and so the
        // unsaved footer is not overwritten.
        const int loads = int(backend.requests("storeSetting").size());
        QVERIFY(!await(c.saveInvoiceSetting()));
        QCOMPARE(toasts.last(), toast);
        QCOMPARE(c.footerText(), QString("kept"));
        QCOMPARE(Utils::instance().loadingCount(), 0);
        QCOMPARE(int(backend.requests("storeSetting").size()), loads);
    }

    // Before the settings came from the server the form holds defaults (empty PIN, serials from 1):
    // a save is refused and sends nothing, also after a failed load.
    void saveBeforeLoadIsRefused()
    {
        InvoiceController c;
        QVERIFY(!c.isSettingLoaded());
        // Queued before the save because the refused save itself starts a load, and that load has
        // to be the one that fails.
        QVERIFY(backend.queueAnswer("storeSetting", 500, Json{{"status", false}, {"message", "down"}}));
        QVERIFY(!await(c.saveInvoiceSetting()));
        QCOMPARE(toasts.last(), InvoiceController::kNotLoadedYet);
        QVERIFY(backend.requests("storeSetting/update/1001").empty());
        QTRY_COMPARE(toasts.value(toasts.size() - 1), QString("down")); // the refusal asked for a reload, which failed
        QVERIFY(!c.isSettingLoaded());
        QVERIFY(!await(c.saveInvoiceSetting()));
        QVERIFY(backend.requests("storeSetting/update/1001").empty());
        // An explicit load that succeeds is what opens the way for saving.
        await(c.getInvoiceSetting());
        QVERIFY(c.isSettingLoaded());
        QVERIFY(await(c.saveInvoiceSetting()));
        const Json body = backend.requests("storeSetting/update/1001").back()["body"];
        // The prefix sent is the server's "B-", which shows that the form was built from loaded
        // values.
        QCOMPARE(body["billNoPrefix"], Json("B-"));
    }

    // Fetching the template list never replaces the store's default, also when the reload after it fails.
    void templateFetchKeepsTheDefault()
    {
        InvoiceController c;
        await(c.getInvoiceSetting());
        QCOMPARE(c.defaultInvoiceFormat(), QString("classic"));
        // Meant for the reload that getAllInvoiceFormatsAsync makes after fetching the list. The
        // list itself comes from another path and arrives as usual.
        QVERIFY(backend.queueAnswer("storeSetting", 500, Json{{"status", false}, {"message", "down"}}));
        await(c.getAllInvoiceFormatsAsync());
        QCOMPARE(int(c.invoiceFormatRecords().size()), 4);
        QCOMPARE(c.defaultInvoiceFormat(), QString("classic"));
        QCOMPARE(c.selectedInvoiceFormatRecord().slugText(), QString("classic"));
    }

    void templatesSelectStoredDefault()
    {
        InvoiceController c;
        await(c.getAllInvoiceFormatsAsync());
        QCOMPARE(int(c.invoiceFormatRecords().size()), 4);
        QCOMPARE(backend.requests("getAllInvoiceFormats").back()["query"]["storeId"], Json("1001"));
        // The reload after the list put the stored default ("classic") back and selected it.
        QCOMPARE(c.defaultInvoiceFormat(), QString("classic"));
        QCOMPARE(c.selectedInvoiceFormatRecord().slugText(), QString("classic"));
        // A stored default that matches no template is kept as it is, but the selection falls back
        // to quick-retail-sales-invoice. The default and the selected record may therefore differ.
        applyMap(c, parsed(R"({"defaultInvoiceFormat":"nowhere"})"));
        QCOMPARE(c.defaultInvoiceFormat(), QString("nowhere"));
        QCOMPARE(c.selectedInvoiceFormatRecord().slugText(), QString("quick-retail-sales-invoice"));
        QVERIFY(!c.chooseInvoiceFormat(3)); // status false
        // A successful choice also becomes the default, replacing "nowhere" with the slug of the
        // record at index 2.
        QVERIFY(c.chooseInvoiceFormat(2));
        QCOMPARE(c.defaultInvoiceFormat(), QString("classic"));

        // An empty list keeps the selection and the default and reloads nothing.
        const int loads = int(backend.requests("storeSetting").size());
        QVERIFY(backend.queueAnswer("getAllInvoiceFormats", 200, Json::array()));
        // The optional argument is passed on as the orderId of the request.
        await(c.getAllInvoiceFormatsAsync(QString("55")));
        QCOMPARE(backend.requests("getAllInvoiceFormats").back()["query"]["orderId"], Json("55"));
        QVERIFY(c.invoiceFormatRecords().empty());
        QCOMPARE(c.defaultInvoiceFormat(), QString("classic"));
        QCOMPARE(int(backend.requests("storeSetting").size()), loads);
    }

    void tableOrdering()
    {
        InvoiceController c;
        // This variant returns without waiting. The switch and the saved preference change at
        // once, before the server has answered, which is why the toast is waited for below.
        c.updateEnableTableOrdering(true);
        QVERIFY(c.enableTableOrdering());
        QCOMPARE(SessionManager().getEnableTableOrdering().value_or(false), true);
        QTRY_COMPARE(toasts.value(toasts.size() - 1), QString("Table Setting Updated Successfully"));
        const Json body = lastBody("storeSetting/update/1001");
        QCOMPARE(body["enableTableOrdering"], Json("true"));
        // The request carries the switch and one other part, not the whole save form, so the
        // remaining settings are not sent along.
        QCOMPARE(int(body.size()), 2);
        QCOMPARE(toasts.last(), QString("Table Setting Updated Successfully"));

        // A refusal puts the server's value back (the switch and the saved preference), with its words.
        QVERIFY(backend.queueAnswer("storeSetting/update/1001", 500, Json{{"status", false}, {"message", "nope"}}));
        // Switching off is refused, so the flag and the preference must both return to true.
        await(c.updateEnableTableOrderingAsync(false));
        QVERIFY(c.enableTableOrdering());
        QCOMPARE(SessionManager().getEnableTableOrdering().value_or(false), true);
        QCOMPARE(toasts.last(), QString("nope"));
        // A refusal without a message still says something: a toast is never empty.
        const qsizetype said = toasts.size();
        QVERIFY(backend.queueAnswer("storeSetting/update/1001", 200, Json{{"status", false}}));
        await(c.updateEnableTableOrderingAsync(true));
        QCOMPARE(toasts.size(), said + 1);
        QCOMPARE(toasts.last(), QString("Something Went Wrong"));
    }

    // A picked picture is read for its payment id. A recognised code fills the setting and the
    // input field; an unrecognised one empties the setting, leaves the field's text and tells the
    // user.
    void qrPictureGivesUpiId()
    {
        InvoiceController c;
        const QString pick = dir.filePath("qr.png");
        QFile f(pick);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        // The file object lives until the end of the function, so it is closed by hand to write
        // out its content before the picture is read.
        f.close();
        await(c.applyPickedQrImage(pick, QString()));
        QCOMPARE(c.paymentQrText(), QString("demo@upi"));
        QCOMPARE(c.paymentQrTextController(), QString("demo@upi"));
        QCOMPARE(c.paymentQrImageFile(), pick);

        const QString noQr = dir.filePath("noqr.png");
        QFile g(noQr);
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write("x");
        g.close();
        await(c.applyPickedQrImage(noQr, QString()));
        QCOMPARE(c.paymentQrText(), QString());
        QCOMPARE(c.paymentQrTextController(), QString("demo@upi"));
        QCOMPARE(toasts.last(), QString("QR code not recognized"));
    }

    // The registered holder loads itself, follows the store controller's settings and serves the PIN seam.
    void registeredHolder()
    {
        auto *c = Registry::instance().put(std::make_unique<InvoiceController>(), true);
        // Lets the holder finish its own first load. Otherwise that load could still arrive after
        // the settings pushed below and replace them.
        QTRY_VERIFY(!c->invoiceFormatRecords().empty());
        QTRY_COMPARE(c->defaultInvoiceFormat(), QString("classic"));
        QVERIFY(!AdminPinHelper::shouldRequireAdminPinForAction());
        Json settings = parsed(R"({"enableAdminPin":true,"adminPin":"2468"})");
        // The holder is not called directly: the store controller passes its settings on, and the
        // holder has them as soon as the call returns.
        store->updateStoreSettingsFromData(settings);
        QVERIFY(c->enableAdminPin());
        QVERIFY(AdminPinHelper::shouldRequireAdminPinForAction());
        QVERIFY(!AdminPinHelper::validatePin("1111"));
        QVERIFY(AdminPinHelper::validatePin("2468"));
        // A correct PIN is remembered in the holder as verified.
        QVERIFY(c->isPinVerified());
    }

    // The preview downloads the address it is given; a document that does not open sets the holder's
    // error, a good one clears it.
    void previewLoadsAndReportsErrors()
    {
        // The preview is given a plain pointer to the holder. The holder is declared first, so it
        // is destroyed last and the pointer stays valid for the preview's whole life.
        InvoiceController holder;
        InvoicePdfPreview preview;
        preview.setHolder(&holder);
        preview.setUrl(InvoiceDocuments::finalInvoiceUrl("0E7CF4", "a5", "classic", "broken", demo::kStoreId));
        // The error is tested for null, not for empty text: a null string means that no error is
        // set.
        QTRY_VERIFY(!holder.pdfError().isNull());
        QVERIFY(preview.localFile().isEmpty());
        preview.setUrl(InvoiceDocuments::finalInvoiceUrl("0E7CF4", "a5", "classic", "", demo::kStoreId));
        QTRY_VERIFY(holder.pdfError().isNull());
        QVERIFY(preview.localFile().isLocalFile());
        QCOMPARE(backend.requests("/api/export-pdf").back()["query"]["invoiceId"], Json(std::string("sample-") + demo::kStoreId));
    }

    void downloadAndPrint()
    {
        QString printedName;
        QStringList paths;
        // Replaces the printing itself with a check that the downloaded document opens. checkPdf
        // returns nullopt when it finds nothing wrong, and the step's result becomes the result of
        // the print.
        InvoicePrintService::setPrintStep([&](const QString &path, const QString &name) {
            printedName = name;
            paths << path;
            return invoicepdf::checkPdf(path) == std::nullopt;
        });
        // The address takes the store's template from the registered holder, as in the app.
        InvoiceController *holder = Registry::instance().tryFind<InvoiceController>();
        if (!holder)
            holder = Registry::instance().put(std::make_unique<InvoiceController>());
        holder->setDefaultInvoiceFormat("classic");
        const QString url = InvoiceDocuments::a4PrintInvoiceUrl("FFFFFF", "INV9", "classic");
        QVERIFY(await(InvoicePrintService::instance().downloadAndPrint(url, "B-12INV9")));
        // The same address and name a second time; reusing one path could overwrite a file that
        // the first print is still reading.
        QVERIFY(await(InvoicePrintService::instance().downloadAndPrint(url, "B-12INV9")));
        // Each download has its own file in the user's own folder, not in the shared temporary one.
        QCOMPARE(paths.size(), 2);
        QVERIFY(paths[0] != paths[1]);
        for (const QString &p : paths) {
            QCOMPARE(QFileInfo(p).absolutePath(), QDir(invoicepdf::privateFolder()).absolutePath());
            QVERIFY(QFileInfo(p).absolutePath() != QDir(QDir::tempPath()).absolutePath());
        }
        // Masks the folder's permissions down to reading by group and others; an empty result
        // means that neither is allowed.
        QCOMPARE(QFileInfo(invoicepdf::privateFolder()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        QVERIFY(printedName.startsWith("Invoice_B-12INV9_"));
        // The progress stays at 1.0 after a finished print, while the downloading flag is cleared.
        QCOMPARE(InvoicePrintService::instance().progress(), 1.0);
        QVERIFY(!InvoicePrintService::instance().downloading());
        QVERIFY(!await(InvoicePrintService::instance().downloadAndPrint(
            InvoiceDocuments::a4PrintInvoiceUrl("FFFFFF", "broken", "classic"), "x")));
        InvoicePrintService::setPrintStep({});
    }

    // Printed invoices do not pile up in the private folder: a print keeps the newest few of its kind (the
    // one printing among them) and leaves other files alone.
    void printedFilesKeepTheNewestFew()
    {
        QDir folder(invoicepdf::privateFolder());
        // Clears prints left by other tests in the same folder, since the count at the end must
        // cover only those made here.
        for (const QFileInfo &f : folder.entryInfoList({QStringLiteral("invoice_print_*.pdf")}, QDir::Files))
            QFile::remove(f.absoluteFilePath());
        // Two days back, so the print made later is certainly the newest by its modification time.
        const QDateTime base = QDateTime::currentDateTime().addDays(-2);
        QStringList old;
        // Makes five files more than are kept, one minute apart, so a higher index means a newer
        // file.
        for (int i = 0; i < invoicepdf::kKeptFiles + 5; ++i) {
            const QString path = invoicepdf::newPrivateFile(QStringLiteral("invoice_print_"));
            QVERIFY(!path.isEmpty());
            QFile f(path);
            // setFileTime works only on an open file, and the time is set without writing
            // anything.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(base.addSecs(i * 60), QFileDevice::FileModificationTime));
            old << path;
        }
        // Older than all the prints but with another prefix. A cleanup that went by age alone
        // would delete it first.
        const QString other = folder.filePath(QStringLiteral("invoice_preview_keep.pdf"));
        {
            QFile f(other);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.setFileTime(base.addDays(-30), QFileDevice::FileModificationTime));
        }
        QString printed;
        InvoicePrintService::setPrintStep([&](const QString &path, const QString &) {
            printed = path;
            return QFile::exists(path);
        });
        // The print step refers to the local variable printed, so it must be taken out again even
        // when a check fails and leaves the function early.
        const auto restore = qScopeGuard([] { InvoicePrintService::setPrintStep({}); });
        InvoiceController *holder = Registry::instance().tryFind<InvoiceController>();
        if (!holder)
            holder = Registry::instance().put(std::make_unique<InvoiceController>());
        holder->setDefaultInvoiceFormat("classic");
        QVERIFY(await(InvoicePrintService::instance().downloadAndPrint(
            InvoiceDocuments::a4PrintInvoiceUrl("FFFFFF", "INV9", "classic"), "B-12INV9")));
        QVERIFY(QFile::exists(printed));
        QStringList left;
        for (const QFileInfo &f : folder.entryInfoList({QStringLiteral("invoice_print_*.pdf")}, QDir::Files))
            left << f.absoluteFilePath();
        // The new print takes one of the kept places, so one old file fewer stays. With kKeptFiles
        // + 5 old files the first to survive has index (kKeptFiles + 5) - (kKeptFiles - 1) = 6,
        // and 0 to 5 are gone.
        QCOMPARE(left.size(), invoicepdf::kKeptFiles);
        QVERIFY(left.contains(printed));
        for (int i = 0; i < old.size(); ++i) // the oldest go first
            QCOMPARE(left.contains(old[i]), i >= old.size() - (invoicepdf::kKeptFiles - 1));
        QVERIFY(QFile::exists(other));
    }
};

// Names the three test classes to run under a QCoreApplication. They are declared in a .cpp with
// Q_OBJECT, which is why the generated .moc is included after them.
KIRAVO_TEST_MAIN(QCoreApplication, InvoiceSettingsMapTest, InvoiceDocumentsTest, InvoiceBackendTest)

#include "tst_invoices.moc"
