// The batch and serial choice at the sale, through the window against the stand-in's tracked products: at
// the counter a tap on the batch-tracked lotion opens the choice, the batch chosen and verified goes on the
// line (its number and expiry with the catalogue price); the serial-tracked product asks for its serial
// numbers; the dialog's close mark adds nothing; the order carries the batch and the serial, which the
// stand-in then no longer offers. In the appointment picker, "Edit Quantity / Price" → Update of either
// product runs the same choice for the typed quantity, a choice closed leaves the dialog and the cart, and
// the booking sent carries the choices.

#include "AppointmentWindow.h"
#include "Await.h"
#include "Render.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "cart/CartController.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }

// The stand-in's tracked products (backend/lib/features/catalog.js, stock.js).
constexpr qint64 kLotion = 352;                        // batches LOT-A24 (id 1) and LOT-B25 (id 2)
constexpr qint64 kFries = 358;                         // serial numbers GLF-1001 … GLF-1005
const QString kLotionName = QStringLiteral("Green Leaf Body Lotion");
const QString kFriesName = QStringLiteral("Green Leaf Fries");
} // namespace

class BatchWindowTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    WindowDriver drive{WindowDriver::Options{.wholeScene = true, .drawnOnly = true, .settleAfterClickMs = 150,
                                             .keyGapMs = 60, .popupsByName = true}};
    // Slower than a scanner types (the billing screen's wedge reads a quick run of keys as a scan).
    WindowDriver typist{WindowDriver::Options{.wholeScene = true, .keyGapMs = 140}};

    CartController *cart() const { return Registry::instance().tryFind<CartController>(); }
    // The cart's lines of one product.
    QList<Cart> linesOf(qint64 productId) const
    {
        QList<Cart> out;
        if (CartController *c = cart())
            for (const Cart &l : c->sale()->cartItems())
                if (l.product.id == productId)
                    out << l;
        return out;
    }
    void home()
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QTest::qWait(200);
        if (QQuickItem *sale = drive.find(QStringLiteral("salePage")))
            if (QQuickItem *back = visibleItem(sale, QStringLiteral("toolbarBack")))
                drive.click(back);
        (void)QTest::qWaitFor([&] { return !drive.find(QStringLiteral("salePage")); }, 5000);
    }
    QQuickItem *tileOf(const QString &name, const QString &search) { return gridTile(drive, typist, name, search); }
    // A tap on the tile's name (the billing screen's add flow; the picker's price opens its edit dialog).
    bool tapTile(const QString &name, const QString &search)
    {
        QQuickItem *tile = tileOf(name, search);
        const QList<QQuickItem *> label = tile ? textItems(tile, name) : QList<QQuickItem *>{};
        return !label.isEmpty() && drive.click(label.first());
    }
    // The choice dialog, shown and past its opening transition, with the title `title`.
    QQuickItem *choiceDialog(const QString &title)
    {
        QQuickItem *d = drive.waitFor(QStringLiteral("combinedBatchSerialDialog"), 15000);
        if (!d || !QTest::qWaitFor([&] { return textOf(d, QStringLiteral("dialogTitle")) == title; }, 5000))
            return nullptr;
        QTest::qWait(500);
        return d;
    }
    QString textOf(QQuickItem *from, const QString &name) const
    {
        QQuickItem *item = from ? visibleItem(from, name) : nullptr;
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    bool choiceClosed() { return QTest::qWaitFor([&] { return !drive.find(QStringLiteral("combinedBatchSerialDialog")); }, 10000); }
    // The selection step's Next, then every checklist item shown ticked, then "Verified ✓".
    bool verify(const QStringList &checks)
    {
        if (!drive.click(QStringLiteral("nextButton")) || !drive.waitFor(QStringLiteral("verificationStep"), 5000))
            return false;
        // A tick changes its own card: every card drawn before the first tick is still the one shown after.
        QList<QPointer<QQuickItem>> cards;
        for (const QString &key : checks)
            cards << drive.find(QStringLiteral("check_") + key);
        for (const QString &key : checks)
            if (!drive.click(QStringLiteral("check_") + key))
                return false;
        if (!drive.waitForText(QStringLiteral("✓ All items verified! Ready to add to cart."), false, 5000))
            return false;
        for (qsizetype i = 0; i < checks.size(); ++i)
            if (!cards.at(i) || cards.at(i) != drive.find(QStringLiteral("check_") + checks.at(i))) {
                qWarning("the checklist card %s was drawn again", qPrintable(checks.at(i)));
                return false;
            }
        return drive.click(QStringLiteral("verifiedButton")) && choiceClosed();
    }
    // The serial list's row of `serial`, tapped once the list has loaded.
    bool pickSerial(const QString &serial) { return drive.click(drive.waitFor(QStringLiteral("serialRow_") + serial, 10000)); }
    QQuickItem *buttonIn(const QString &dialog, const QString &label) { return dialogButton(drive.find(dialog), label); }
    Json serialOnServer(const QString &serial)
    {
        const Json all = backend.state()["serialNumbers"];
        for (const Json &s : all)
            if (text(s["serialNumber"]) == serial)
                return s;
        return nullptr;
    }
    Json batchOnServer(int id)
    {
        const Json all = backend.state()["batches"];
        for (const Json &b : all)
            if (b["id"].get<int>() == id)
                return b;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        // A service store: the side menu shows the appointments.
        QVERIFY(backend.control("POST", "/__control/store", Json{{"isServiceProvider", true}}).status == 200);
        startSignedIn(engine, window, drive, kAppointmentsSignIn);
        if (QTest::currentTestFailed())
            return;
        // The first catalogue pull runs behind the root page and replaces the grid when it ends: a tap on a
        // tile before that lands on a grid being rebuilt.
        QTRY_VERIFY_WITH_TIMEOUT(DatabaseService::isDatabaseInitialized()
                                     && SyncMetadataDao(DatabaseService::database()).hasCompletedFullPull(),
                                 120000);
    }

    void counterBatchAndSerial()
    {
        home();
        QVERIFY(drive.click(QStringLiteral("createSaleButton")));
        QVERIFY(drive.waitFor(QStringLiteral("cartScreen"), 15000));

        // The lotion: both batches offered, the earliest expiry marked AUTO; the cashier takes the later lot
        // and verifies it against the goods (batch number, expiry and condition).
        QVERIFY(tapTile(kLotionName, QStringLiteral("Body Lotion")));
        QQuickItem *dialog = choiceDialog(QStringLiteral("Select Batch"));
        QVERIFY(dialog);
        QQuickItem *first = drive.waitFor(QStringLiteral("batchCard_1"), 10000);
        QVERIFY(first && drive.find(QStringLiteral("batchCard_2")));
        QVERIFY(itemWithText(first, QStringLiteral("AUTO")));
        QVERIFY(!itemWithText(drive.find(QStringLiteral("batchCard_2")), QStringLiteral("AUTO")));
        // The choice moves the marks onto the chosen card: both cards stay the ones drawn.
        const QPointer<QQuickItem> firstCard = first, secondCard = drive.find(QStringLiteral("batchCard_2"));
        QVERIFY(drive.click(QStringLiteral("batchCard_2")));
        QTRY_COMPARE(textOf(dialog, QStringLiteral("selectionHint")), QStringLiteral("<none>"));
        QVERIFY(firstCard && firstCard == drive.find(QStringLiteral("batchCard_1")));
        QVERIFY(secondCard && secondCard == drive.find(QStringLiteral("batchCard_2")));
        QVERIFY(verify({"batch_number_matches", "expiry_date_matches", "product_condition_ok"}));
        QTRY_COMPARE_WITH_TIMEOUT(linesOf(kLotion).size(), qsizetype(1), 10000);
        Cart line = linesOf(kLotion).first();
        QCOMPARE(line.quantity, qint64(1));
        QCOMPARE(line.batchId, std::optional<qint64>(2));
        QCOMPARE(line.batchNumber.value_or(QString()), QStringLiteral("LOT-B25"));
        QCOMPARE(line.expiryDate.value_or(QDateTime()).date().toString(Qt::ISODate), text(batchOnServer(2)["expiryDate"]));
        QCOMPARE(line.itemPrice, 294.0);
        // The line's batch and expiry in the cart's item list.
        QVERIFY(drive.click(QStringLiteral("quick_items")));
        QVERIFY(drive.waitForText(QStringLiteral("Batch: LOT-B25"), false, 10000));
        QVERIFY(drive.waitForText(QStringLiteral("Exp: ") + line.expiryDate->toString(QStringLiteral("d/M/yyyy")), false, 3000));

        // The dialog's close mark adds nothing.
        QVERIFY(tapTile(kLotionName, QStringLiteral("Body Lotion")));
        QVERIFY(choiceDialog(QStringLiteral("Select Batch")));
        QVERIFY(drive.click(QStringLiteral("dialogClose")));
        QVERIFY(choiceClosed());
        QTest::qWait(500);
        QCOMPARE(linesOf(kLotion).size(), qsizetype(1));
        QCOMPARE(linesOf(kLotion).first().quantity, qint64(1));

        // The serial-tracked product asks for its serial numbers (no batch of its own): one for one piece.
        QVERIFY(tapTile(kFriesName, QStringLiteral("Fries")));
        dialog = choiceDialog(QStringLiteral("Select Serial Numbers"));
        QVERIFY(dialog);
        QVERIFY(pickSerial(QStringLiteral("GLF-1002")));
        QTRY_COMPARE(textOf(dialog, QStringLiteral("selectionHint")), QStringLiteral("<none>"));
        QVERIFY(verify({"serial_numbers_match", "product_condition_ok"}));
        QTRY_COMPARE_WITH_TIMEOUT(linesOf(kFries).size(), qsizetype(1), 10000);
        line = linesOf(kFries).first();
        QCOMPARE(line.quantity, qint64(1));
        QCOMPARE(line.serialNumbers.value_or(QStringList()), QStringList{QStringLiteral("GLF-1002")});
        QCOMPARE(line.itemPrice, 26.0);

        // The order carries both; the stand-in sells the serial and takes the piece off the lot.
        const size_t ordersBefore = backend.state()["orders"].size();
        QVERIFY(drive.click(QStringLiteral("payment_CASH")));
        QQuickItem *create = drive.waitFor(QStringLiteral("orderButton_3"));
        QVERIFY(create && QTest::qWaitFor([&] { return create->isEnabled(); }, 20000));
        QVERIFY(drive.click(create));
        QTRY_COMPARE_WITH_TIMEOUT(backend.state()["orders"].size(), ordersBefore + 1, 15000);
        const Json order = backend.state()["orders"].back();
        QMap<int, Json> byProduct;
        for (const Json &l : order["orderProducts"])
            byProduct.insert(l["productId"].get<int>(), l);
        QVERIFY2(byProduct.contains(int(kLotion)) && byProduct.contains(int(kFries)), qPrintable(json::dumpText(order)));
        QCOMPARE(byProduct[int(kLotion)]["batchId"].get<int>(), 2);
        QCOMPARE(text(byProduct[int(kLotion)]["batchNumber"]), QStringLiteral("LOT-B25"));
        QCOMPARE(text(byProduct[int(kFries)]["serialNumbers"][0]), QStringLiteral("GLF-1002"));
        QCOMPARE(text(serialOnServer(QStringLiteral("GLF-1002"))["status"]), QStringLiteral("SOLD"));
        QCOMPARE(batchOnServer(2)["availableQuantity"].get<double>(), 19.0);
        QVERIFY(drive.closeInvoice());
    }

    void pickerUpdateRunsTheChoice()
    {
        home();
        QVERIFY(drive.openMenu(QStringLiteral("Appointments")));
        QVERIFY(drive.waitFor(QStringLiteral("myAppointmentsScreen"), 30000));
        QVERIFY(drive.click(QStringLiteral("createAppointmentButton")));
        QVERIFY(drive.waitFor(QStringLiteral("appointmentSummary"), 15000));
        QTRY_VERIFY(cart() && cart()->sale()->cartItems().isEmpty());

        struct Case
        {
            QString name, search, title;
            qint64 id;
            std::function<bool()> choose;
            QStringList checks;
        };
        const QList<Case> cases{
            {kLotionName, QStringLiteral("Body Lotion"), QStringLiteral("Select Batch"), kLotion,
             [&] { return drive.click(drive.waitFor(QStringLiteral("batchCard_1"), 10000)); },
             {"batch_number_matches", "expiry_date_matches", "product_condition_ok"}},
            // GLF-1002 was sold at the counter: the list offers the others.
            {kFriesName, QStringLiteral("Fries"), QStringLiteral("Select Serial Numbers"), kFries,
             [&] {
                 return QTest::qWaitFor([&] { return drive.find(QStringLiteral("serialRow_GLF-1001")); }, 10000)
                        && !drive.find(QStringLiteral("serialRow_GLF-1002")) && [&] {
                               // A tap marks its own row: the next row is still the one drawn.
                               const QPointer<QQuickItem> next = drive.find(QStringLiteral("serialRow_GLF-1003"));
                               return pickSerial(QStringLiteral("GLF-1001")) && next
                                      && next == drive.find(QStringLiteral("serialRow_GLF-1003"));
                           }() && pickSerial(QStringLiteral("GLF-1003"));
             },
             {"serial_numbers_match", "product_condition_ok"}},
        };
        for (const Case &c : cases) {
            // Edit Quantity / Price from the tile's price: quantity 2, Update.
            QQuickItem *tile = tileOf(c.name, c.search);
            QVERIFY2(tile, qPrintable(c.name));
            QQuickItem *face = visibleItem(tile, QStringLiteral("cardFace"));
            QVERIFY(face && !face->property("priceRect").toRectF().isEmpty());
            QTest::mouseClick(drive.window(), Qt::LeftButton, {},
                              face->mapToScene(face->property("priceRect").toRectF().center()).toPoint());
            QVERIFY(drive.waitFor(QStringLiteral("apptPriceDialog"), 10000));
            QTest::qWait(500);
            QTRY_COMPARE(drive.textOf(QStringLiteral("apptPriceQty")), QStringLiteral("1"));
            QVERIFY(drive.click(QStringLiteral("apptPricePlus")));
            QTRY_COMPARE(drive.textOf(QStringLiteral("apptPriceQty")), QStringLiteral("2"));

            // The choice closed by its mark: the edit dialog stays, nothing is written.
            QVERIFY(drive.click(QStringLiteral("apptPriceUpdate")));
            QVERIFY(choiceDialog(c.title));
            QVERIFY(drive.click(QStringLiteral("dialogClose")));
            QVERIFY(choiceClosed());
            QVERIFY(drive.waitFor(QStringLiteral("apptPriceDialog"), 3000));
            QVERIFY(linesOf(c.id).isEmpty());

            // Again, chosen and verified: the line of two with the choice.
            QVERIFY(drive.click(QStringLiteral("apptPriceUpdate")));
            QQuickItem *dialog = choiceDialog(c.title);
            QVERIFY(dialog);
            QVERIFY(c.choose());
            QTRY_COMPARE(textOf(dialog, QStringLiteral("selectionHint")), QStringLiteral("<none>"));
            QVERIFY(verify(c.checks));
            QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("apptPriceDialog")), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(linesOf(c.id).size(), qsizetype(1), 10000);
            const Cart line = linesOf(c.id).first();
            QCOMPARE(line.quantity, qint64(2));
            if (c.id == kLotion) {
                QCOMPARE(line.batchNumber.value_or(QString()), QStringLiteral("LOT-A24"));
                QCOMPARE(line.batchId, std::optional<qint64>(1));
            } else {
                QCOMPARE(line.serialNumbers.value_or(QStringList()),
                         (QStringList{QStringLiteral("GLF-1001"), QStringLiteral("GLF-1003")}));
            }
        }
        // The booking sent carries each line's choice.
        QVERIFY(drive.typeInto(QStringLiteral("apptCustomerMobile"), QStringLiteral("9123456790"), false));
        QVERIFY(drive.typeInto(QStringLiteral("apptCustomerName"), QStringLiteral("Ritu Sen"), false));
        QVERIFY(drive.typeInto(QStringLiteral("apptBookingAmount"), QStringLiteral("50"), false));
        const size_t sentBefore = backend.requests(QStringLiteral("/api/appointment/book")).size();
        QVERIFY(drive.click(QStringLiteral("apptSaveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("appointmentSummary")), 15000);
        const Json sent = backend.requests(QStringLiteral("/api/appointment/book"));
        QCOMPARE(sent.size(), sentBefore + 1);
        const Json body = sent.back()["body"];
        const Json items = body["productItems"].is_string() ? json::parse(text(body["productItems"])) : body["productItems"];
        QMap<int, Json> byProduct;
        for (const Json &i : items)
            byProduct.insert(i["productId"].get<int>(), i);
        QVERIFY2(byProduct.size() == 2, qPrintable(json::dumpText(items)));
        QCOMPARE(byProduct[int(kLotion)]["batchId"].get<int>(), 1);
        QCOMPARE(text(byProduct[int(kLotion)]["batchNumber"]), QStringLiteral("LOT-A24"));
        QCOMPARE(byProduct[int(kFries)]["serialNumbers"].size(), size_t(2));
        QCOMPARE(byProduct[int(kFries)]["quantity"].get<double>(), 2.0);
    }

    // The picker's menu strip empties the cart to change menus, asking first only when a product line is
    // in it ("No" changes nothing); its cards take the picker's colours (a product marked out of stock has
    // a red strip, where the counter's is pink).
    void pickerMenuSwitchAndColours()
    {
        const auto chipColour = [&](int id) {
            QQuickItem *chip = drive.find(QStringLiteral("priceChip_%1").arg(id));
            return chip ? chip->property("color").value<QColor>().name() : QStringLiteral("<none>");
        };
        const QString amber = QStringLiteral("#ffb500");
        const auto stripOf = [&](const QString &name, const QString &search) {
            QQuickItem *tile = tileOf(name, search);
            // The strip is drawn on the card's face, in the colour it is given.
            QQuickItem *face = tile ? visibleItem(tile, QStringLiteral("cardFace")) : nullptr;
            return face ? face->property("strip").value<QColor>().name() : QStringLiteral("<none>");
        };
        home();
        QVERIFY(drive.click(QStringLiteral("createSaleButton")));
        QVERIFY(drive.waitFor(QStringLiteral("cartScreen"), 15000));
        QCOMPARE(stripOf(QStringLiteral("Kiravo Ball Pen"), QStringLiteral("Ball Pen")), QStringLiteral("#facbda"));
        home();

        QVERIFY(drive.openMenu(QStringLiteral("Appointments")));
        QVERIFY(drive.waitFor(QStringLiteral("myAppointmentsScreen"), 30000));
        QVERIFY(drive.click(QStringLiteral("createAppointmentButton")));
        QVERIFY(drive.waitFor(QStringLiteral("appointmentSummary"), 15000));
        QCOMPARE(stripOf(QStringLiteral("Kiravo Ball Pen"), QStringLiteral("Ball Pen")), QStringLiteral("#e53935"));
        QCOMPARE(stripOf(kLotionName, QStringLiteral("Body Lotion")), QStringLiteral("#43a047"));
        QVERIFY(drive.waitFor(QStringLiteral("priceChip_1"), 15000));
        QCOMPARE(chipColour(0), amber);

        // Only a variant line: the menu changes without a question, the line goes.
        QQuickItem *chai = tileOf(QStringLiteral("Masala Chai"), QStringLiteral("Masala"));
        QVERIFY(chai && drive.click(chai));
        QVERIFY(drive.waitFor(QStringLiteral("apptVariantDialog"), 5000));
        QTest::qWait(500);
        QVERIFY(drive.click(visibleItem(drive.find(QStringLiteral("apptVariantRow_0")), QStringLiteral("apptVariantPlus"))));
        QTRY_COMPARE_WITH_TIMEOUT(cart()->sale()->cartItems().size(), qsizetype(1), 10000);
        QVERIFY(drive.click(QStringLiteral("apptVariantClose")));
        QTRY_VERIFY(!drive.find(QStringLiteral("apptVariantDialog")));
        QVERIFY(drive.click(QStringLiteral("priceChip_1")));
        QTRY_COMPARE(chipColour(1), amber);
        QVERIFY(!drive.find(QStringLiteral("menuSwitchDialog")));
        QTRY_VERIFY(cart()->sale()->cartItems().isEmpty());
        QVERIFY(drive.click(QStringLiteral("priceChip_0")));
        QTRY_COMPARE(chipColour(0), amber);

        // A product line: asked first; "No" keeps the menu and the line, "Yes" empties the cart and switches.
        QQuickItem *peanuts = tileOf(QStringLiteral("Salted Peanuts 200 g"), QStringLiteral("Peanuts"));
        const QList<QQuickItem *> label = peanuts ? textItems(peanuts, QStringLiteral("Salted Peanuts 200 g")) : QList<QQuickItem *>{};
        QVERIFY(!label.isEmpty() && drive.click(label.first()));
        QTRY_COMPARE_WITH_TIMEOUT(cart()->sale()->cartItems().size(), qsizetype(1), 10000);
        for (const QString &answer : {QStringLiteral("No"), QStringLiteral("Yes")}) {
            QVERIFY(drive.click(QStringLiteral("priceChip_1")));
            QVERIFY(drive.waitFor(QStringLiteral("menuSwitchDialog"), 5000));
            QVERIFY(drive.waitForText(QStringLiteral("You have to clear your Cart for switching the Menu?")));
            QTest::qWait(500);
            QVERIFY(drive.click(buttonIn(QStringLiteral("menuSwitchDialog"), answer)));
            QTRY_VERIFY(!drive.find(QStringLiteral("menuSwitchDialog")));
            if (answer == QLatin1String("No")) {
                QCOMPARE(chipColour(0), amber);
                QCOMPARE(cart()->sale()->cartItems().size(), qsizetype(1));
            }
        }
        QTRY_COMPARE(chipColour(1), amber);
        QTRY_VERIFY(cart()->sale()->cartItems().isEmpty());
        QVERIFY(drive.click(QStringLiteral("priceChip_0")));
        QTRY_COMPARE(chipColour(0), amber);

        // The toolbar: the booking types and the delete button (clear of the picker's close mark), which
        // asks the delete question and empties the cart.
        QVERIFY(!drive.find(QStringLiteral("addProductButton")));
        peanuts = tileOf(QStringLiteral("Salted Peanuts 200 g"), QStringLiteral("Peanuts"));
        QVERIFY(peanuts && drive.click(textItems(peanuts, QStringLiteral("Salted Peanuts 200 g")).value(0)));
        QTRY_COMPARE_WITH_TIMEOUT(cart()->sale()->cartItems().size(), qsizetype(1), 10000);
        QQuickItem *bin = drive.find(QStringLiteral("clearCartButton"));
        QQuickItem *close = drive.find(QStringLiteral("appointmentPickerClose"));
        QVERIFY(bin && close);
        QVERIFY(!bin->mapRectToScene(bin->boundingRect()).intersects(close->mapRectToScene(close->boundingRect())));
        QVERIFY(drive.click(bin));
        QVERIFY(drive.waitFor(QStringLiteral("clearCartDialog"), 5000));
        QVERIFY(drive.waitForText(QStringLiteral("Are you sure you want to delete  ?")));
        QTest::qWait(500);
        QVERIFY(drive.click(buttonIn(QStringLiteral("clearCartDialog"), QStringLiteral("Yes"))));
        QTRY_VERIFY_WITH_TIMEOUT(cart()->sale()->cartItems().isEmpty(), 10000);
        QVERIFY(drive.click(QStringLiteral("appointmentPickerClose")));
        QTRY_VERIFY(!drive.find(QStringLiteral("appointmentSummary")));
    }

    void cleanup() { renderFailure(window, QStringLiteral("batchwindow")); }
    void cleanupTestCase() { engine.reset(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    BatchWindowTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_batchwindow.moc"
