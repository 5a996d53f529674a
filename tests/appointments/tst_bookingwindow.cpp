// The booking road through the whole window against the stand-in: Appointments, + Create Appointment, an
// item picked, the customer typed, Create Booking; the booking on the stand-in and in the Pending list;
// Accept, then Create Bill on its Scheduled card; the order on the stand-in, made from that booking.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "db/DatabaseService.h"
#include "db/repositories/LocalProductRepository.h"
#include "i18n/LocalString.h"
#include "net/BaseService.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QFontMetricsF>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }
} // namespace

class BookingWindowTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    WindowDriver drive{WindowDriver::Options{.wholeScene = true, .drawnOnly = true, .settleAfterClickMs = 150,
                                             .keyGapMs = 60, .popupsByName = true}};
    // Keys ended by Enter, slower than a scanner types (the billing screen's wedge reads a quick run as a scan).
    WindowDriver typist{WindowDriver::Options{.wholeScene = true, .keyGapMs = 140}};

    // Back to the shell with its side menu: pages pushed over it closed, the sale page closed by its back
    // mark.
    void home()
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QTest::qWait(200);
        if (QQuickItem *sale = drive.find(QStringLiteral("salePage")))
            if (QQuickItem *back = visibleItem(sale, QStringLiteral("toolbarBack")))
                drive.click(back);
        QTest::qWaitFor([&] { return !drive.find(QStringLiteral("salePage")); }, 5000);
    }
    // A side-menu page: the group's row (when its entries are folded) and the entry's row, by the menu's
    // own titles.
    bool openMenu(const QString &group, const QString &entry = {})
    {
        home();
        return drive.openMenu(group, entry);
    }
    // The shown card of the customer named `name`.
    QQuickItem *cardOf(const QString &name)
    {
        const QList<QQuickItem *> names = textItems(drive.top(), name);
        for (QQuickItem *n : names)
            for (QQuickItem *p = n; p; p = p->parentItem())
                if (p->objectName() == QLatin1String("appointmentCard"))
                    return p;
        return nullptr;
    }
    Json bookingById(const Json &id)
    {
        const Json bookings = backend.state()["appointments"];
        for (const Json &a : bookings)
            if (a["id"] == id)
                return a;
        return nullptr;
    }

    // The date tile's calendar: the month of `day` shown, then its cell.
    bool pickDay(const QDate &day)
    {
        if (!drive.click(QStringLiteral("apptDate")) || !drive.waitFor(QStringLiteral("apptDateDialog")))
            return false;
        QTest::qWait(500); // the dialog's opening transition
        const QString cell = QStringLiteral("calendarDay_") + day.toString(Qt::ISODate);
        for (int i = 0; i < 13 && !drive.find(cell); ++i)
            drive.click(QStringLiteral("calendarNext"));
        return drive.click(cell) && QTest::qWaitFor([&] { return !drive.find(QStringLiteral("apptDateDialog")); }, 5000);
    }
    // A time tile's dialog: the time typed into its field and taken with Enter.
    bool pickTime(const QString &tile, const QString &typed)
    {
        if (!drive.click(tile) || !drive.waitFor(QStringLiteral("apptTimeDialog")))
            return false;
        QQuickItem *field = drive.waitFor(QStringLiteral("apptTimeField"));
        if (!field || !QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 3000))
            return false;
        QTest::qWait(400);
        drive.key(Qt::Key_A, Qt::ControlModifier);
        typist.setWindow(window);
        typist.type(typed);
        typist.key(Qt::Key_Return);
        return QTest::qWaitFor([&] { return !drive.find(QStringLiteral("apptTimeDialog")); }, 5000);
    }
    QString shownText(const QString &name)
    {
        QQuickItem *item = drive.find(name);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }

    // The grid's tile of `name`, found by the search (a pulled catalogue lists other products first, and
    // the grid makes tiles beyond its view).
    QQuickItem *tileOf(const QString &name, const QString &search)
    {
        QQuickItem *grid = drive.waitFor(QStringLiteral("productGrid"));
        if (!grid)
            return nullptr;
        QList<QQuickItem *> tiles;
        auto shown = [&] {
            return grid->property("count").toInt() <= 10 && !(tiles = textItems(grid, name)).isEmpty();
        };
        // A catalogue pull finishing after the search lists its first page again: searched again then.
        typist.setWindow(window);
        bool found = false;
        for (int attempt = 0; attempt < 3 && !found; ++attempt) {
            if (!typist.typeInto(QStringLiteral("cartSearchField"), search, {.enter = false, .clearFirst = true}))
                return nullptr;
            found = QTest::qWaitFor(shown, 10000);
        }
        if (!found)
            return nullptr;
        for (QQuickItem *p = tiles.first(); p; p = p->parentItem())
            if (p->objectName().startsWith(QLatin1String("productCard_")))
                return p;
        return nullptr;
    }
    // The variant dialog's row showing `name`.
    QQuickItem *variantRow(const QString &name)
    {
        for (int i = 0; i < 8; ++i)
            if (QQuickItem *row = drive.find(QStringLiteral("apptVariantRow_%1").arg(i)))
                if (itemWithText(row, name))
                    return row;
        return nullptr;
    }
    QString textIn(QQuickItem *from, const QString &name)
    {
        QQuickItem *item = from ? visibleItem(from, name) : nullptr;
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }

    // Basmati Rice from the picker's grid, 1 kg in its weight dialog; the summary lists one line.
    bool addRice()
    {
        QQuickItem *grid = drive.waitFor(QStringLiteral("productGrid"));
        if (!grid)
            return false;
        QList<QQuickItem *> tiles;
        auto shown = [&] { return !(tiles = textItems(grid, QStringLiteral("Basmati Rice"))).isEmpty(); };
        // A pulled catalogue shows other products first: the search finds it.
        if (!QTest::qWaitFor(shown, 3000)) {
            typist.setWindow(window);
            if (!typist.typeInto(QStringLiteral("cartSearchField"), QStringLiteral("Basmati"), false))
                return false;
        }
        if (!QTest::qWaitFor(shown, 15000) || !drive.click(tiles.first()))
            return false;
        if (drive.waitFor(QStringLiteral("weightDialog"), 3000)) {
            if (!QTest::qWaitFor([&] { QQuickItem *f = drive.find(QStringLiteral("customWeightField")); return f && f->hasActiveFocus(); }, 5000))
                return false;
            drive.key(Qt::Key_A, Qt::ControlModifier);
            drive.type(QStringLiteral("1"));
            drive.key(Qt::Key_Return);
            if (!QTest::qWaitFor([&] { return !drive.find(QStringLiteral("weightDialog")); }, 5000))
                return false;
        }
        QQuickItem *summary = drive.waitFor(QStringLiteral("appointmentSummary"));
        return summary && QTest::qWaitFor([&] { return itemWithText(summary, QStringLiteral("1 Items")) != nullptr; }, 10000);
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
        drive.setWindow(window);
        window->showNormal();
        window->resize(QSize(1366, 768));
        QTRY_COMPARE(window->size(), QSize(1366, 768));
        QVERIFY(drive.typeInto(QStringLiteral("phoneField"), QString::fromLatin1(demo::kOwnerMobile)));
        QVERIFY(drive.typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        QVERIFY(drive.waitFor(QStringLiteral("createSaleButton"), 30000));
        QVERIFY(drive.waitFor(QStringLiteral("menuRow_Appointments"), 30000));
        QTest::qWait(1500); // the menu is built again once the store's rights are in
    }

    void bookThenBill()
    {
        const QString name = QStringLiteral("Meera D'Cruz"), mobile = QStringLiteral("9123456780");
        QVERIFY(openMenu(QStringLiteral("Appointments")));
        QVERIFY(drive.waitFor(QStringLiteral("myAppointmentsScreen"), 30000));
        QVERIFY(drive.click(QStringLiteral("createAppointmentButton")));
        QVERIFY(drive.waitFor(QStringLiteral("appointmentSummary"), 10000));

        // An item from the grid, weighed when it sells by weight.
        QVERIFY(addRice());
        // Round Off belongs to the bill, not to the booking.
        QVERIFY(!drive.find(QStringLiteral("apptRoundOff")));
        // The customer, the booking amount, tomorrow at 11:00 to 11:30.
        QVERIFY(drive.typeInto(QStringLiteral("apptCustomerMobile"), mobile, false));
        QVERIFY(drive.typeInto(QStringLiteral("apptCustomerName"), name, false));
        QVERIFY(drive.typeInto(QStringLiteral("apptBookingAmount"), QStringLiteral("50"), false));
        const QString day = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        QVERIFY(pickDay(QDate::currentDate().addDays(1)));
        QVERIFY(pickTime(QStringLiteral("apptStart"), QStringLiteral("11:00 AM")));
        QVERIFY(pickTime(QStringLiteral("apptEnd"), QStringLiteral("11:30")));
        QVERIFY(drive.waitForText(QStringLiteral("🕒 End: 11:30 AM")));
        const size_t bookingsBefore = backend.state()["appointments"].size();
        QVERIFY(drive.click(QStringLiteral("apptSaveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("appointmentSummary")), 15000);

        // On the stand-in, as typed; in the Pending list.
        QCOMPARE(backend.state()["appointments"].size(), bookingsBefore + 1);
        const Json booking = backend.state()["appointments"].back();
        QVERIFY2(booking.contains("walkin_customer"), qPrintable(json::dumpText(booking)));
        QCOMPARE(text(booking["walkin_customer"]["name"]), name);
        QCOMPARE(text(booking["walkin_customer"]["mobile"]), mobile);
        QCOMPARE(text(booking["appointmentDate"]).left(10), day);
        QVERIFY2(text(booking["appointmentStartTime"]).startsWith(QStringLiteral("11:00")), qPrintable(text(booking["appointmentStartTime"])));
        QCOMPARE(text(booking["status"]), QStringLiteral("pending"));
        QVERIFY(drive.click(QStringLiteral("appointmentTab_pending")));
        QQuickItem *card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(name)) != nullptr, 15000);

        // Accepted, it moves to Scheduled, whose card bills it.
        QVERIFY(drive.click(visibleItem(card, QStringLiteral("cardAccept"))));
        QTRY_VERIFY_WITH_TIMEOUT(text(bookingById(booking["id"])["status"]) != QStringLiteral("pending"), 15000);
        QVERIFY(drive.click(QStringLiteral("appointmentTab_scheduled")));
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(name)) != nullptr, 15000);
        const size_t ordersBefore = backend.state()["orders"].size();
        QVERIFY(drive.click(visibleItem(card, QStringLiteral("cardCreateBill"))));
        QVERIFY(drive.waitFor(QStringLiteral("appointmentSummary"), 15000));
        QQuickItem *save = drive.waitFor(QStringLiteral("apptSaveButton"));
        QVERIFY(save);
        QTRY_COMPARE_WITH_TIMEOUT(drive.find(QStringLiteral("apptCustomerName"))->property("text").toString(), name, 10000);
        QVERIFY(drive.find(QStringLiteral("apptRoundOff")));
        QVERIFY(drive.click(save));
        QTRY_COMPARE_WITH_TIMEOUT(backend.state()["orders"].size(), ordersBefore + 1, 15000);
        const Json order = backend.state()["orders"].back();
        QCOMPARE(text(order["appointmentId"]), text(booking["id"]));
        QCOMPARE(text(order["customerName"]), name);
        QCOMPARE(text(order["customerPhone"]), mobile);
        // The invoice shows over the window; closed, the picker has gone too.
        QVERIFY(drive.closeInvoice());
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("appointmentSummary")), 10000);
    }

    // The customer section: its checks under the fields as the user types, a suggestion found by the
    // typed name and taken with its previous due; the date dialog's range and the time dialog's refusal
    // of a time it cannot read (the tile keeps its time).
    void customerAndTimes()
    {
        QVERIFY(openMenu(QStringLiteral("Appointments")));
        QVERIFY(drive.waitFor(QStringLiteral("myAppointmentsScreen"), 30000));
        QVERIFY(drive.click(QStringLiteral("createAppointmentButton")));
        QVERIFY(drive.waitFor(QStringLiteral("appointmentSummary"), 10000));
        QVERIFY(addRice());
        const QString before = shownText(QStringLiteral("apptGrandTotal"));
        QVERIFY(drive.typeInto(QStringLiteral("apptCustomerName"), QStringLiteral("R"), false));
        QTRY_COMPARE(shownText(QStringLiteral("apptNameError")), QStringLiteral("Customer name must be at least 2 characters"));
        drive.type(QStringLiteral("ahul"));
        QTRY_COMPARE(shownText(QStringLiteral("apptNameError")), QStringLiteral("<none>"));
        QQuickItem *card = drive.waitFor(QStringLiteral("apptSuggestion_0"), 10000);
        QVERIFY(card);
        QVERIFY(!textItems(card, QStringLiteral("Rahul Gupta")).isEmpty());
        QVERIFY(!textItems(card, QStringLiteral("⚠ ₹250.00")).isEmpty());
        QVERIFY(drive.click(card));
        QTRY_COMPARE(shownText(QStringLiteral("apptCustomerMobile")), QStringLiteral("9123456781"));
        QCOMPARE(shownText(QStringLiteral("apptCustomerName")), QStringLiteral("Rahul Gupta"));
        QTRY_VERIFY(!drive.find(QStringLiteral("apptSuggestions")));
        // The previous due is in the total.
        QTRY_COMPARE(shownText(QStringLiteral("apptGrandTotal")),
                     QStringLiteral("₹%1").arg(before.mid(1).toDouble() + 250, 0, 'f', 2));

        QVERIFY(drive.typeInto(QStringLiteral("apptCustomerMobile"), QStringLiteral("01234"), {.enter = false, .clearFirst = true}));
        QTRY_COMPARE(shownText(QStringLiteral("apptMobileError")), QStringLiteral("Please enter a valid 10-digit mobile number"));
        drive.type(QStringLiteral("56789"));
        QTRY_COMPARE(shownText(QStringLiteral("apptMobileError")), QStringLiteral("Mobile number cannot start with 0"));

        // The calendar offers a year ahead and no more.
        QVERIFY(drive.click(QStringLiteral("apptDate")));
        QVERIFY(drive.waitFor(QStringLiteral("apptDateDialog")));
        QTest::qWait(500);
        for (int i = 0; i < 14; ++i)
            drive.click(QStringLiteral("calendarNext"));
        const QDate last = QDate::currentDate().addDays(365);
        QQuickItem *lastCell = drive.waitFor(QStringLiteral("calendarDay_") + last.toString(Qt::ISODate), 3000);
        QVERIFY(lastCell);
        QVERIFY(lastCell->property("enabled").toBool());
        if (QQuickItem *beyond = drive.find(QStringLiteral("calendarDay_") + last.addDays(1).toString(Qt::ISODate)))
            QVERIFY(!beyond->property("enabled").toBool());
        QVERIFY(drive.click(QStringLiteral("apptDateCancel")));
        QTRY_VERIFY(!drive.find(QStringLiteral("apptDateDialog")));

        // A time it cannot read is refused in the dialog; Escape leaves the tile as it was.
        const QString endBefore = shownText(QStringLiteral("apptEnd"));
        QVERIFY(drive.click(QStringLiteral("apptEnd")));
        QQuickItem *field = drive.waitFor(QStringLiteral("apptTimeField"));
        QVERIFY(field);
        QTRY_VERIFY(field->hasActiveFocus());
        QTest::qWait(400);
        drive.key(Qt::Key_A, Qt::ControlModifier);
        typist.setWindow(window);
        typist.type(QStringLiteral("ab:cd"));
        typist.key(Qt::Key_Return);
        QVERIFY(drive.waitFor(QStringLiteral("apptTimeError"), 3000));
        drive.key(Qt::Key_Escape);
        QTRY_VERIFY(!drive.find(QStringLiteral("apptTimeDialog")));
        QCOMPARE(shownText(QStringLiteral("apptEnd")), endBefore);
        QVERIFY(pickTime(QStringLiteral("apptEnd"), QStringLiteral("10:15 PM")));
        QTRY_VERIFY(shownText(QStringLiteral("apptEnd")).endsWith(QStringLiteral(": 10:15 PM")));

        QVERIFY(drive.click(QStringLiteral("appointmentPickerClose")));
        QTRY_VERIFY(!drive.find(QStringLiteral("appointmentSummary")));
    }

    // The customer's optional fields: hidden until the toggle beside the mobile opens them, the GST
    // number typed, the birthday taken from its calendar (no day after today), both in the booking sent.
    void gstAndBirthday()
    {
        QVERIFY(openMenu(QStringLiteral("Appointments")));
        QVERIFY(drive.waitFor(QStringLiteral("myAppointmentsScreen"), 30000));
        QVERIFY(drive.click(QStringLiteral("createAppointmentButton")));
        QVERIFY(drive.waitFor(QStringLiteral("appointmentSummary"), 10000));
        QVERIFY(addRice());
        QVERIFY(drive.typeInto(QStringLiteral("apptCustomerMobile"), QStringLiteral("9123456782"), false));
        QVERIFY(drive.typeInto(QStringLiteral("apptCustomerName"), QStringLiteral("Asha Rao"), false));
        QVERIFY(drive.typeInto(QStringLiteral("apptBookingAmount"), QStringLiteral("40"), false));

        QVERIFY(!drive.find(QStringLiteral("apptCustomerGst")));
        QVERIFY(drive.click(QStringLiteral("apptMoreCustomerFields")));
        QVERIFY(drive.waitFor(QStringLiteral("apptCustomerGst"), 3000));
        QTest::qWait(400); // the fields' opening animation
        const QString gst = QStringLiteral("27AAPFU0939F1ZV");
        QVERIFY(drive.typeInto(QStringLiteral("apptCustomerGst"), gst, false));

        // A tap on the birthday opens its calendar, which ends today; cancelled, it leaves the field empty.
        QVERIFY(drive.click(QStringLiteral("apptCustomerBirthday")));
        QVERIFY(drive.waitFor(QStringLiteral("apptBirthdayDialog")));
        QTest::qWait(500);
        const QDate today = QDate::currentDate();
        QQuickItem *todayCell = drive.waitFor(QStringLiteral("calendarDay_") + today.toString(Qt::ISODate), 3000);
        QVERIFY(todayCell);
        QVERIFY(todayCell->property("enabled").toBool());
        if (QQuickItem *tomorrow = drive.find(QStringLiteral("calendarDay_") + today.addDays(1).toString(Qt::ISODate)))
            QVERIFY(!tomorrow->property("enabled").toBool());
        QVERIFY(drive.click(QStringLiteral("apptBirthdayCancel")));
        QTRY_VERIFY(!drive.find(QStringLiteral("apptBirthdayDialog")));
        QCOMPARE(shownText(QStringLiteral("apptCustomerBirthday")), QString());

        const QDate birthday(today.addMonths(-1).year(), today.addMonths(-1).month(), 15);
        QVERIFY(drive.click(QStringLiteral("apptCustomerBirthday")));
        QVERIFY(drive.waitFor(QStringLiteral("apptBirthdayDialog")));
        QTest::qWait(500);
        QVERIFY(drive.click(QStringLiteral("calendarPrevious")));
        QVERIFY(drive.click(QStringLiteral("calendarDay_") + birthday.toString(Qt::ISODate)));
        QTRY_VERIFY(!drive.find(QStringLiteral("apptBirthdayDialog")));
        const QString shown = birthday.toString(QStringLiteral("dd-MM-yyyy"));
        QTRY_COMPARE(shownText(QStringLiteral("apptCustomerBirthday")), shown);

        const size_t sentBefore = backend.requests(QStringLiteral("/api/appointment/book")).size();
        QVERIFY(drive.click(QStringLiteral("apptSaveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("appointmentSummary")), 15000);
        const Json sent = backend.requests(QStringLiteral("/api/appointment/book"));
        QCOMPARE(sent.size(), sentBefore + 1);
        const Json body = sent.back()["body"];
        QCOMPARE(text(body["gstNumber"]), gst);
        QCOMPARE(text(body["birthday"]), shown);
        QCOMPARE(text(body["customerName"]), QStringLiteral("Asha Rao"));
    }

    // The picker's own item dialogs: a product's variants, last first, in a dialog a quarter of the window
    // high for two; "+" and "−" on a row; the row's edit button opens Edit Quantity / Price, whose "−"
    // stops at 1 and whose Update writes the variant's line with the typed quantity and price. Then the
    // customer typed in the Customers dialog, and the staff row once a member is chosen.
    void itemDialogsCustomerDialogAndStaff()
    {
        QVERIFY(openMenu(QStringLiteral("Appointments")));
        QVERIFY(drive.waitFor(QStringLiteral("myAppointmentsScreen"), 30000));
        QVERIFY(drive.click(QStringLiteral("createAppointmentButton")));
        QVERIFY(drive.waitFor(QStringLiteral("appointmentSummary"), 10000));

        QQuickItem *tile = tileOf(QStringLiteral("Masala Chai"), QStringLiteral("Masala"));
        QVERIFY(tile);
        QVERIFY(drive.click(tile));
        QQuickItem *dialog = drive.waitFor(QStringLiteral("apptVariantDialog"), 5000);
        QVERIFY(dialog);
        // (the driver finds a popup's content item; the popup is its parent)
        QTRY_COMPARE(qRound(dialog->parentItem()->height()), qRound(window->height() * 0.25));
        QTest::qWait(500); // the opening transition
        // Last variant first.
        QQuickItem *first = drive.find(QStringLiteral("apptVariantRow_0"));
        QVERIFY(first);
        QVERIFY(itemWithText(first, QStringLiteral("500 G")));
        // The rows are made again as the cart changes: looked up each time.
        const QString small = QStringLiteral("250 G"), large = QStringLiteral("500 G");
        QVERIFY(variantRow(small));
        QCOMPARE(textIn(variantRow(small), QStringLiteral("apptVariantStock")), QStringLiteral("40.0 in stock"));
        QVERIFY(drive.click(visibleItem(variantRow(small), QStringLiteral("apptVariantPlus"))));
        QTRY_COMPARE(textIn(variantRow(small), QStringLiteral("apptVariantQty")), QStringLiteral("1"));
        QVERIFY(drive.click(visibleItem(variantRow(small), QStringLiteral("apptVariantPlus"))));
        QTRY_COMPARE(textIn(variantRow(small), QStringLiteral("apptVariantQty")), QStringLiteral("2"));
        QVERIFY(drive.click(visibleItem(variantRow(small), QStringLiteral("apptVariantMinus"))));
        QTRY_COMPARE(textIn(variantRow(small), QStringLiteral("apptVariantQty")), QStringLiteral("1"));
        // The other variant's line is not touched by this row's steps.
        QCOMPARE(textIn(variantRow(large), QStringLiteral("apptVariantQty")), QStringLiteral("0"));

        // Edit Quantity / Price of the 500 g variant: no line yet, so quantity 1 and its price.
        QVERIFY(drive.click(visibleItem(variantRow(large), QStringLiteral("apptVariantEdit"))));
        QVERIFY(drive.waitFor(QStringLiteral("apptPriceDialog"), 10000));
        QTest::qWait(500);
        QTRY_COMPARE(shownText(QStringLiteral("apptPriceQty")), QStringLiteral("1"));
        QCOMPARE(shownText(QStringLiteral("apptPriceField")), QStringLiteral("230.0"));
        QQuickItem *choice = drive.find(QStringLiteral("apptPriceVariant"));
        QVERIFY(choice && choice->property("displayText").toString() == QStringLiteral("500 g"));
        QVERIFY(drive.click(QStringLiteral("apptPriceMinus")));
        QCOMPARE(shownText(QStringLiteral("apptPriceQty")), QStringLiteral("1"));
        QVERIFY(drive.click(QStringLiteral("apptPricePlus")));
        QVERIFY(drive.click(QStringLiteral("apptPricePlus")));
        QTRY_COMPARE(shownText(QStringLiteral("apptPriceQty")), QStringLiteral("3"));
        QVERIFY(drive.typeInto(QStringLiteral("apptPriceField"), QStringLiteral("200"), {.enter = false, .clearFirst = true}));
        QVERIFY(drive.click(QStringLiteral("apptPriceUpdate")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("apptPriceDialog")), 10000);
        QTRY_COMPARE(textIn(variantRow(large), QStringLiteral("apptVariantQty")), QStringLiteral("3"));
        // Opened again, it starts from the written line.
        QVERIFY(drive.click(visibleItem(variantRow(large), QStringLiteral("apptVariantEdit"))));
        QVERIFY(drive.waitFor(QStringLiteral("apptPriceDialog"), 10000));
        QTest::qWait(500);
        QTRY_COMPARE(shownText(QStringLiteral("apptPriceQty")), QStringLiteral("3"));
        QCOMPARE(shownText(QStringLiteral("apptPriceField")), QStringLiteral("200.0"));
        drive.key(Qt::Key_Escape);
        QTRY_VERIFY(!drive.find(QStringLiteral("apptPriceDialog")));
        // The 250 g variant's line came from "+": the dialog edits that line, it adds no second one.
        QVERIFY(drive.click(visibleItem(variantRow(small), QStringLiteral("apptVariantEdit"))));
        QVERIFY(drive.waitFor(QStringLiteral("apptPriceDialog"), 10000));
        QTest::qWait(500);
        QTRY_COMPARE(shownText(QStringLiteral("apptPriceQty")), QStringLiteral("1"));
        QVERIFY(drive.click(QStringLiteral("apptPricePlus")));
        QTRY_COMPARE(shownText(QStringLiteral("apptPriceQty")), QStringLiteral("2"));
        QVERIFY(drive.click(QStringLiteral("apptPriceUpdate")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("apptPriceDialog")), 10000);
        QTRY_COMPARE(textIn(variantRow(small), QStringLiteral("apptVariantQty")), QStringLiteral("2"));
        QVERIFY(drive.click(QStringLiteral("apptVariantClose")));
        QTRY_VERIFY(!drive.find(QStringLiteral("apptVariantDialog")));

        // The customer typed in the Customers dialog shows in the summary once SUBMIT closes it.
        QVERIFY(drive.click(QStringLiteral("apptAction_customers")));
        QVERIFY(drive.waitFor(QStringLiteral("apptCustomerDialog"), 5000));
        QTest::qWait(500);
        QVERIFY(drive.waitForText(QStringLiteral("🯅 Customer Details")));
        QVERIFY(drive.typeInto(QStringLiteral("apptDlgCustomerMobile"), QStringLiteral("9123456783"), false));
        QVERIFY(drive.typeInto(QStringLiteral("apptDlgCustomerName"), QStringLiteral("N"), false));
        QTRY_COMPARE(shownText(QStringLiteral("apptDlgNameError")), QStringLiteral("Customer name must be at least 2 characters"));
        drive.type(QStringLiteral("eha"));
        QVERIFY(drive.click(QStringLiteral("apptCustomerSubmit")));
        QTRY_VERIFY(!drive.find(QStringLiteral("apptCustomerDialog")));
        QTRY_COMPARE(shownText(QStringLiteral("apptCustomerName")), QStringLiteral("Neha"));
        QCOMPARE(shownText(QStringLiteral("apptCustomerMobile")), QStringLiteral("9123456783"));

        // No staff row until a member is chosen; then "Select Staff" shows the member, and ✕ takes it off.
        QVERIFY(!drive.find(QStringLiteral("apptStaff")));
        QVERIFY(drive.click(QStringLiteral("apptAction_staff")));
        QVERIFY(drive.waitFor(QStringLiteral("apptStaffDialog"), 5000));
        QTest::qWait(500);
        QVERIFY(drive.click(QStringLiteral("apptStaffRow")));
        QTRY_VERIFY(!drive.find(QStringLiteral("apptStaffDialog")));
        QTRY_COMPARE(shownText(QStringLiteral("apptStaff")), QStringLiteral("Ravi Kumar(9876543211)"));
        // The field opens the list again.
        QVERIFY(drive.click(QStringLiteral("apptStaff")));
        QVERIFY(drive.waitFor(QStringLiteral("apptStaffDialog"), 5000));
        QTest::qWait(500);
        drive.key(Qt::Key_Escape);
        QTRY_VERIFY(!drive.find(QStringLiteral("apptStaffDialog")));
        QVERIFY(drive.click(QStringLiteral("apptStaffRemove")));
        QTRY_VERIFY(!drive.find(QStringLiteral("apptStaff")));

        // The booking sent carries the lines as written and the customer typed in the dialog.
        QVERIFY(drive.typeInto(QStringLiteral("apptBookingAmount"), QStringLiteral("30"), false));
        const size_t sentBefore = backend.requests(QStringLiteral("/api/appointment/book")).size();
        QVERIFY(drive.click(QStringLiteral("apptSaveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("appointmentSummary")), 15000);
        const Json sent = backend.requests(QStringLiteral("/api/appointment/book"));
        QCOMPARE(sent.size(), sentBefore + 1);
        const Json body = sent.back()["body"];
        QCOMPARE(text(body["customerName"]), QStringLiteral("Neha"));
        const Json items = body["productItems"].is_string() ? json::parse(text(body["productItems"])) : body["productItems"];
        QMap<QString, Json> byVariant;
        for (const Json &i : items)
            byVariant.insert(text(i["variantId"]), i);
        QVERIFY2(byVariant.contains(QStringLiteral("101")) && byVariant.contains(QStringLiteral("102")), qPrintable(json::dumpText(items)));
        QCOMPARE(byVariant[QStringLiteral("101")]["quantity"].get<double>(), 2.0);
        QCOMPARE(items.size(), size_t(2));
        QCOMPARE(byVariant[QStringLiteral("102")]["quantity"].get<double>(), 3.0);
        qInfo().noquote() << json::dumpText(items);
    }

    void cleanup()
    {
        const QString dir = qEnvironmentVariable("KIRAVO_RENDER_DIR");
        if (QTest::currentTestFailed() && !dir.isEmpty() && QDir().mkpath(dir))
            window->grabWindow().save(dir + QStringLiteral("/bookingwindow-") + QString::fromLatin1(QTest::currentTestFunction())
                                      + QStringLiteral(".png"));
    }
    void cleanupTestCase() { engine.reset(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    BookingWindowTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_bookingwindow.moc"
