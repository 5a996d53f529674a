// The booking road through the whole window against the stand-in: Appointments, + Create Appointment, an
// item picked, the customer typed, Create Booking; the booking on the stand-in and in the Pending list;
// Accept, then Create Bill on its Scheduled card; the order on the stand-in, made from that booking.

#include "../printing/LoopbackPrinter.h"
#include "AppointmentWindow.h"
#include "Await.h"
#include "Render.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "appointments/AddressPickerController.h"
#include "appointments/AppointmentController.h"
#include "appointments/AppointmentScreens.h"
#include "appointments/AttachmentController.h"
#include "cart/CartController.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "catalog/LocalProductRepository.h"
#include "i18n/LocalString.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"
#include "printing/PrinterManagerController.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QFontMetricsF>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <functional>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }
} // namespace

class BookingWindowTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    LoopbackPrinter printer;
    QTemporaryDir files;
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
    // An item of the scene by name, drawn or not (popups included).
    static QQuickItem *inScene(QQuickItem *from, const QString &name)
    {
        if (from->objectName() == name)
            return from;
        for (QQuickItem *c : from->childItems())
            if (QQuickItem *hit = inScene(c, name))
                return hit;
        return nullptr;
    }
    // The value (the last text) of a totals row.
    QString rowValue(const QString &name)
    {
        QQuickItem *row = drive.find(name);
        if (!row)
            return QStringLiteral("<none>");
        QString value;
        for (QQuickItem *c : row->childItems())
            if (c->isVisible() && c->inherits("QQuickText"))
                value = c->property("text").toString();
        return value;
    }

    QQuickItem *tileOf(const QString &name, const QString &search) { return gridTile(drive, typist, name, search); }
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
        if (!QTest::qWaitFor(shown, 15000) || !tapCardName(drive, tiles.first()))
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


    // A product of the store made on the stand-in before the app pulls the catalogue (the owner's own
    // request, as the product form sends it).
    bool addStoreProduct(const Json &fields)
    {
        QNetworkAccessManager net;
        QNetworkRequest request(QUrl(backend.apiUrl(QStringLiteral("product"))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setRawHeader("Authorization", "Bearer " + TestBackend::signInToken().toUtf8());
        Json body = fields;
        body["storeId"] = demo::kStoreId;
        QNetworkReply *reply = net.post(request, json::dump(body));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        return status == 200;
    }
    // A tile of the grid found by its search and tapped; the summary then lists `lines` lines.
    bool addFromGrid(const QString &name, const QString &search, int lines)
    {
        // On its name: a tap on the price opens Edit Quantity / Price.
        QQuickItem *tile = tileOf(name, search);
        const QList<QQuickItem *> label = tile ? textItems(tile, name) : QList<QQuickItem *>{};
        if (label.isEmpty() || !tapCardName(drive, label.first()))
            return false;
        QQuickItem *summary = drive.waitFor(QStringLiteral("appointmentSummary"));
        return summary && QTest::qWaitFor([&] { return itemWithText(summary, QStringLiteral("%1 Items").arg(lines)) != nullptr; }, 10000);
    }
    // A press, a few moves and a release on an item: a drag of the map by (dx, dy).
    void dragBy(QQuickItem *item, int dx, int dy)
    {
        const QPoint from = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 8; ++i) {
            QTest::mouseMove(window, from + QPoint(dx * i / 8, dy * i / 8));
            QTest::qWait(30);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(dx, dy));
    }
    // A standard button of a dialog by its text.
    QQuickItem *buttonIn(const QString &dialog, const QString &label)
    {
        QQuickItem *d = drive.find(dialog);
        if (!d)
            return nullptr;
        for (QQuickItem *p = d; p; p = p->parentItem())
            if (p->inherits("QQuickPopupItem"))
                d = p;
        for (QQuickItem *t : textItems(d->window() ? d->window()->contentItem() : d, label))
            for (QQuickItem *b = t; b; b = b->parentItem())
                if (b->inherits("QQuickAbstractButton") && drawn(b))
                    return b;
        return nullptr;
    }

    // "Create Appointment" or a card's action pressed: a sale left at the counter is parked first.
    void parkIfAsked()
    {
        if (!drive.waitFor(QStringLiteral("parkSaleDialog"), 2000))
            return;
        QTest::qWait(400);
        drive.click(buttonIn(QStringLiteral("parkSaleDialog"), QStringLiteral("Yes")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("parkSaleDialog")), 5000);
    }
    // Two taps on an item, the second before anything could answer the first.
    void tapTwice(QQuickItem *item)
    {
        const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        QTest::qWait(150);
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
    }
    QString savedStoreAddress()
    {
        const Json stores = backend.state()["stores"];
        for (const Json &st : stores)
            if (text(st["id"]) == QString::fromLatin1(demo::kStoreId) || text(st["storeId"]) == QString::fromLatin1(demo::kStoreId))
                return text(st["mapAddress"]);
        return QString();
    }

    // The summary scrolled so that `name` stands clear of its bottom bar (as a user scrolls to it).
    void scrollSummaryTo(const QString &name)
    {
        QQuickItem *item = drive.find(name);
        for (QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
            if (p->inherits("QQuickFlickable")) {
                auto *content = p->property("contentItem").value<QQuickItem *>();
                const QPointF at = item->mapToItem(content, QPointF(0, 0));
                p->setProperty("contentY", std::max(0.0, at.y() - p->height() / 3));
                break;
            }
        QTest::qWait(300);
    }

    // A new booking opened from the appointments page: the summary shows, with a product line and the
    // customer typed.
    void openNewBooking(const QString &name, const QString &mobile)
    {
        if (QQuickItem *close = drive.find(QStringLiteral("appointmentPickerClose")))
            drive.click(close);
        QVERIFY(openMenu(QStringLiteral("Appointments")));
        QVERIFY(drive.waitFor(QStringLiteral("myAppointmentsScreen"), 30000));
        QVERIFY(drive.click(QStringLiteral("createAppointmentButton")));
        parkIfAsked();
        QVERIFY(drive.waitFor(QStringLiteral("appointmentSummary"), 10000));
        QVERIFY(addRice());
        QVERIFY(drive.typeInto(QStringLiteral("apptCustomerMobile"), mobile, false));
        QVERIFY(drive.typeInto(QStringLiteral("apptCustomerName"), name, false));
    }

private slots:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        // A service store: the side menu shows the appointments.
        QVERIFY(backend.control("POST", "/__control/store", Json{{"isServiceProvider", true}}).status == 200);
        // Two services the store sells by the visit.
        for (const auto &[name, price] : {std::pair{"Hair Spa Service", 450}, std::pair{"Head Massage Service", 250}})
            QVERIFY(addStoreProduct(Json{{"name", name}, {"price", price}, {"mrp", price}, {"unitId", "3"}, {"unit", 1},
                                         {"wantToManageStock", false}, {"currentStockCount", 100}, {"productCategoryId", 5}}));
        // A service with add-ons of its own.
        QVERIFY(addStoreProduct(Json{{"name", "Beard Trim Service"}, {"price", 150}, {"mrp", 150}, {"unitId", "3"}, {"unit", 1},
                                     {"wantToManageStock", false}, {"currentStockCount", 100}, {"productCategoryId", 5},
                                     {"addons", Json::array({Json{{"id", 1}, {"name", "Extra Cheese"}}, Json{{"id", 3}, {"name", "Extra Sauce"}},
                                                             Json{{"id", 2}, {"name", "Gift Wrap"}}})}}));
        // The attachment a user picks: a photo of the customer's reference style.
        QVERIFY(files.isValid());
        const QString photo = files.filePath(QStringLiteral("reference-style.png"));
        QImage(40, 30, QImage::Format_RGB32).save(photo);
        AttachmentController::setFilePicker([photo] { return QStringList{photo}; });
        startSignedIn(engine, window, drive, kAppointmentsSignIn);
        if (QTest::currentTestFailed())
            return;
        // The store's receipt printer on loopback: bills and booking confirmations.
        Json p = Json::object();
        p["storeId"] = demo::kStoreId;
        p["name"] = "Front desk";
        p["address"] = json::ss(printer.address());
        p["type"] = "USB";
        p["paperSize"] = "80mm";
        p["assignedOperations"] = Json::array({"ORDER", "APPOINTMENT"});
        QVERIFY(await(BaseService().postData(p, "printer/addPrinter", true)).statusCode == 200);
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
        // The booking's ₹50 comes off as a deduction with two decimals ("-₹50" as typed once); the
        // compact view's total says what Grand Total says (it showed the item total before tax).
        QTRY_COMPARE(rowValue(QStringLiteral("apptTotals_booking")), QStringLiteral("- ₹50.00"));
        QTRY_VERIFY(!shownText(QStringLiteral("apptBalance")).startsWith(QStringLiteral("₹0.00")));
        const QString balance = shownText(QStringLiteral("apptBalance"));
        // The Items action shows the compact view (the choice is kept between screens: put back after).
        auto *payment = Registry::instance().find<CartController>()->payment();
        const bool listed = payment->showItems();
        if (listed) {
            QVERIFY(drive.click(QStringLiteral("apptAction_items")));
            QTRY_VERIFY(!payment->showItems());
        }
        // (At the top of the summary, scrolled out of view: looked up without being drawn.)
        QQuickItem *compact = nullptr;
        QTRY_VERIFY((compact = inScene(window->contentItem(), QStringLiteral("apptCompactTotal"))) && compact->isVisible());
        QTRY_COMPARE(compact->property("text").toString(), QStringLiteral("Total Amount: ") + balance);
        if (listed) {
            QVERIFY(drive.click(QStringLiteral("apptAction_items")));
            QTRY_VERIFY(payment->showItems());
        }
        QVERIFY(drive.click(save));
        QTRY_COMPARE_WITH_TIMEOUT(backend.state()["orders"].size(), ordersBefore + 1, 15000);
        const Json order = backend.state()["orders"].back();
        QCOMPARE(text(order["appointmentId"]), text(booking["id"]));
        QCOMPARE(text(order["customerName"]), name);
        QCOMPARE(text(order["customerPhone"]), mobile);
        // Behind the invoice the emptied bill owes nothing: the booking's ₹50 paid is not left as "₹-50.00".
        QVERIFY(drive.waitFor(QStringLiteral("saleInvoice"), 30000));
        std::function<QQuickItem *(QQuickItem *, const QString &)> under = [&](QQuickItem *from, const QString &name) -> QQuickItem * {
            if (from->objectName() == name)
                return from;
            for (QQuickItem *c : from->childItems())
                if (QQuickItem *hit = under(c, name))
                    return hit;
            return nullptr;
        };
        for (const QString shown : {QStringLiteral("apptBalance"), QStringLiteral("apptGrandTotal")}) {
            if (QQuickItem *figure = under(window->contentItem(), shown))
                QTRY_VERIFY2(!figure->property("text").toString().contains(QLatin1Char('-')),
                             qPrintable(shown + QStringLiteral(": ") + figure->property("text").toString()));
        }
        // The invoice shows over the window; closed, the picker has gone too.
        QVERIFY(drive.closeInvoice());
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("appointmentSummary")), 10000);

        // The bill collected what the booking's 50 left: the customer owes nothing for it (the stand-in once
        // booked the booking amount as a due).
        const Json collected = backend.requests(QStringLiteral("order/createOrderFromAppointment")).back()["body"]["amountCollected"];
        QVERIFY2(qAbs(order["grandTotal"].get<double>() - 50 - text(collected).toDouble()) < 0.005, qPrintable(text(collected)));
        const Json state = backend.state();
        for (const Json &due : state["customerDues"])
            QVERIFY2(due["orderId"] != order["id"], qPrintable(json::dumpText(due)));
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
        QVERIFY(!drive.find(QStringLiteral("apptMobileInvalidFrame")));
        QCOMPARE(shownText(QStringLiteral("apptCustomerName")), QStringLiteral("Rahul Gupta"));
        QTRY_VERIFY(!drive.find(QStringLiteral("apptSuggestions")));
        // The previous due is in the total.
        QTRY_COMPARE(shownText(QStringLiteral("apptGrandTotal")),
                     QStringLiteral("₹%1").arg(before.mid(1).toDouble() + 250, 0, 'f', 2));

        // Emptying the mobile empties the name and the previous due with it.
        QVERIFY(drive.click(QStringLiteral("apptCustomerMobile")));
        drive.key(Qt::Key_A, Qt::ControlModifier);
        drive.key(Qt::Key_Backspace);
        QTRY_COMPARE(shownText(QStringLiteral("apptCustomerName")), QString());
        QTRY_COMPARE(shownText(QStringLiteral("apptGrandTotal")), before);
        QVERIFY(drive.typeInto(QStringLiteral("apptCustomerMobile"), QStringLiteral("01234"), {.enter = false, .clearFirst = true}));
        QTRY_COMPARE(shownText(QStringLiteral("apptMobileError")), QStringLiteral("Please enter a valid 10-digit mobile number"));
        drive.type(QStringLiteral("56789"));
        QTRY_COMPARE(shownText(QStringLiteral("apptMobileError")), QStringLiteral("Mobile number cannot start with 0"));
        QVERIFY(drive.find(QStringLiteral("apptMobileInvalidFrame"))); // the field framed in red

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
        // A refusal in a 2xx reply: its message shows and the form stays as typed; the next save goes through.
        QVERIFY(backend.queueAnswer(QStringLiteral("appointment/book"), 200,
                                    Json{{"status", false}, {"message", "No slot left that day"}}));
        QVERIFY(drive.click(QStringLiteral("apptSaveButton")));
        QVERIFY(drive.waitForText(QStringLiteral("No slot left that day"), false, 10000));
        QTest::qWait(500);
        QVERIFY(drive.find(QStringLiteral("appointmentSummary")));
        QCOMPARE(shownText(QStringLiteral("apptCustomerName")), QStringLiteral("Asha Rao"));
        QCOMPARE(shownText(QStringLiteral("apptCustomerGst")), gst);
        QVERIFY(drive.click(QStringLiteral("apptSaveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("appointmentSummary")), 15000);
        const Json sent = backend.requests(QStringLiteral("/api/appointment/book"));
        QCOMPARE(sent.size(), sentBefore + 2);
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
        QVERIFY(drive.click(drive.waitForText(QStringLiteral("Ravi Kumar  9876543211"))));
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


    // The whole road as a new user takes it: a counter sale parked by "Create Appointment"; a home visit
    // booked with two services and a product, the customer, the address picked on the map, a staff
    // member, an attachment and a Cash + UPI split, its confirmation printed; accepted, moved to a new
    // time, billed with "Create Bill"; the parked sale restored; a live appointment event opening its
    // card; the store's delivery location picked on the same map.
    void doneWhenRoad()
    {
        const QString name = QStringLiteral("Kavya D'Souza"), mobile = QStringLiteral("9123456785");

        // 1. A sale in progress at the counter.
        home();
        QVERIFY(drive.click(QStringLiteral("createSaleButton")));
        QVERIFY(drive.waitFor(QStringLiteral("cartScreen"), 15000));
        // The catalogue pull listing its first page again can remake the tile under the tap: found again then.
        bool tapped = false;
        for (int attempt = 0; attempt < 3 && !tapped; ++attempt) {
            QQuickItem *peanuts = tileOf(QStringLiteral("Salted Peanuts 200 g"), QStringLiteral("Peanuts"));
            tapped = peanuts && drive.click(peanuts);
        }
        QVERIFY(tapped);
        QTRY_COMPARE_WITH_TIMEOUT(shownText(QStringLiteral("collapsedItemsText")), QStringLiteral("1 Items / ₹40.00"), 10000);
        const int heldBefore = drive.find(QStringLiteral("holdCount"))->property("text").toString().section(u' ', 0, 0).toInt();
        home();

        // "Create Appointment" asks first; "Yes" parks the sale and says so.
        QVERIFY(openMenu(QStringLiteral("Appointments")));
        QVERIFY(drive.waitFor(QStringLiteral("myAppointmentsScreen"), 30000));
        QVERIFY(drive.click(QStringLiteral("createAppointmentButton")));
        QVERIFY(drive.waitFor(QStringLiteral("parkSaleDialog"), 10000));
        QVERIFY(drive.waitForText(QStringLiteral("A sale is in progress. Park it as a held cart and go on?")));
        QTest::qWait(400);
        QVERIFY(drive.click(buttonIn(QStringLiteral("parkSaleDialog"), QStringLiteral("Yes"))));
        QVERIFY(drive.waitForText(QStringLiteral("The sale in progress is parked in the held carts"), false, 10000));
        QVERIFY(drive.waitFor(QStringLiteral("appointmentSummary"), 15000));
        QVERIFY(drive.waitForText(QStringLiteral("Add Item to Cart"), false, 10000));
        // The picker lists the whole catalogue under its empty field, not the counter's last search.
        {
            QQuickItem *grid = drive.waitFor(QStringLiteral("productGrid"));
            QVERIFY(grid);
            QCOMPARE(drive.find(QStringLiteral("cartSearchField"))->property("text").toString(), QString());
            QTRY_VERIFY_WITH_TIMEOUT(grid->property("count").toInt() > 10, 10000);
            QTest::qWait(500);
            QVERIFY(grid->property("count").toInt() > 10);
        }

        // 2. Two services and a product.
        QVERIFY(addFromGrid(QStringLiteral("Hair Spa Service"), QStringLiteral("Hair Spa"), 1));
        QVERIFY(addFromGrid(QStringLiteral("Head Massage Service"), QStringLiteral("Head Massage"), 2));
        QVERIFY(addFromGrid(QStringLiteral("Herbal Shampoo 180 ml"), QStringLiteral("Herbal"), 3));
        // The lines shown ("Items"); a special instruction on the first, shown under it.
        if (!drive.find(QStringLiteral("apptLine_0")))
            QVERIFY(drive.click(QStringLiteral("apptAction_items")));
        QQuickItem *firstLine = drive.waitFor(QStringLiteral("apptLine_0"), 5000);
        QVERIFY(firstLine);
        QVERIFY(drive.click(visibleItem(firstLine, QStringLiteral("apptLineInstruction"))));
        QQuickItem *instruction = drive.waitFor(QStringLiteral("apptInstructionField"), 5000);
        QVERIFY(instruction);
        QTRY_VERIFY(instruction->hasActiveFocus());
        // Typed slower than a scanner (a quick run ended by Enter is read as a scan).
        typist.setWindow(window);
        typist.type(QStringLiteral("Use mild oil"));
        typist.key(Qt::Key_Return);
        QTRY_VERIFY(!drive.find(QStringLiteral("apptInstructionDialog")));
        QTRY_COMPARE(textIn(drive.find(QStringLiteral("apptLine_0")), QStringLiteral("apptLineRemark")), QStringLiteral("Use mild oil"));
        // The picker scrolls under the wheel, its grid and its summary (a modal popup had swallowed every
        // wheel turn under the toast layer).
        auto wheelOver = [&](QQuickItem *item, int delta = -120) {
            const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            for (int i = 0; i < 3; ++i) {
                QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(window, &wheel);
                QTest::qWait(50);
            }
        };
        {
            QQuickItem *scroll = drive.find(QStringLiteral("apptSummaryScroll"));
            QVERIFY(scroll);
            QObject *flick = scroll->property("contentItem").value<QObject *>();
            QVERIFY(flick);
            QVERIFY(flick->property("contentHeight").toDouble() > scroll->height() + 100);
            wheelOver(scroll);
            QTRY_VERIFY(flick->property("contentY").toDouble() > 0);
            QVERIFY(typist.typeInto(QStringLiteral("cartSearchField"), QString(), {.enter = false, .clearFirst = true}));
            QQuickItem *grid = drive.find(QStringLiteral("productGrid"));
            QTRY_VERIFY_WITH_TIMEOUT(grid->property("contentHeight").toDouble() > grid->height() + 100, 10000);
            wheelOver(grid);
            QTRY_VERIFY(grid->property("contentY").toDouble() > 0);
        }
        // The customer, the booking amount, tomorrow at 10:00 to 11:00, a remark.
        QVERIFY(drive.typeInto(QStringLiteral("apptCustomerMobile"), mobile, false));
        QVERIFY(drive.typeInto(QStringLiteral("apptCustomerName"), name, false));
        QVERIFY(drive.typeInto(QStringLiteral("apptBookingAmount"), QStringLiteral("200"), false));
        QVERIFY(pickDay(QDate::currentDate().addDays(1)));
        QVERIFY(pickTime(QStringLiteral("apptStart"), QStringLiteral("10:00 AM")));
        QVERIFY(pickTime(QStringLiteral("apptEnd"), QStringLiteral("11:00 AM")));
        QVERIFY(drive.typeInto(QStringLiteral("apptRemark"), QStringLiteral("<b>Gate 2</b>; ring twice"), false));

        // A home visit: the address part, its location mark, and the map picker on the stand-in's tiles.
        QVERIFY(!drive.find(QStringLiteral("apptAddressLine1")));
        QVERIFY(drive.click(QStringLiteral("bookingType_HOME_VISIT")));
        QVERIFY(drive.waitFor(QStringLiteral("apptAddressLine1"), 5000));
        QVERIFY(drive.click(QStringLiteral("apptMapButton")));
        QVERIFY(drive.waitFor(QStringLiteral("addressPickerWindows"), 5000));
        QQuickItem *mapArea = drive.waitFor(QStringLiteral("mapDragArea"), 5000);
        QVERIFY(mapArea);
        // The tiles come from the stand-in; the position from its IP service (no device position here).
        QTRY_VERIFY_WITH_TIMEOUT(drive.find(QStringLiteral("mapTile")), 15000);
        QVERIFY(drive.find(QStringLiteral("mapAttribution")));
        QCOMPARE(shownText(QStringLiteral("mapAttribution")), QStringLiteral("© OpenStreetMap contributors"));
        QTRY_VERIFY_WITH_TIMEOUT(shownText(QStringLiteral("addressPickerAddress")).contains(QStringLiteral(" near ")), 20000);
        const QString firstAddress = shownText(QStringLiteral("addressPickerAddress"));
        QTest::qWait(600);
        dragBy(mapArea, -120, 60);
        QTRY_VERIFY_WITH_TIMEOUT(shownText(QStringLiteral("addressPickerAddress")) != firstAddress
                                     && shownText(QStringLiteral("addressPickerAddress")).contains(QStringLiteral(" near ")),
                                 15000);
        // The zoom button zooms in about the pin; the address stays that of the centre.
        const int zoomBefore = drive.find(QStringLiteral("tileMapView"))->property("map").value<QObject *>()->property("zoom").toInt();
        QVERIFY(drive.click(QStringLiteral("mapZoomIn")));
        QTRY_VERIFY(drive.find(QStringLiteral("tileMapView"))->property("map").value<QObject *>()->property("zoom").toInt() > zoomBefore);
        // A wheel turn over the map zooms it too, inside its popup over the picker.
        {
            QObject *map = drive.find(QStringLiteral("tileMapView"))->property("map").value<QObject *>();
            const int z0 = map->property("zoom").toInt();
            wheelOver(mapArea, -120);
            QTRY_VERIFY(map->property("zoom").toInt() < z0);
        }
        QTest::qWait(1500);
        QVERIFY(drive.find(QStringLiteral("addressPickerWindows")));
        QTRY_VERIFY_WITH_TIMEOUT(shownText(QStringLiteral("addressPickerAddress")).contains(QStringLiteral(" near ")), 15000);
        const QString picked = shownText(QStringLiteral("addressPickerAddress"));
        QVERIFY(drive.click(QStringLiteral("addressPickerDone")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("addressPickerWindows")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(shownText(QStringLiteral("apptAddressLine1")), picked, 10000);
        QVERIFY(drive.typeInto(QStringLiteral("apptAddressLine2"), QStringLiteral("Flat 4B"), false));

        // A staff member and an attachment.
        QVERIFY(drive.click(QStringLiteral("apptAction_staff")));
        QVERIFY(drive.waitFor(QStringLiteral("apptStaffDialog"), 5000));
        QTest::qWait(500);
        QVERIFY(drive.click(drive.waitForText(QStringLiteral("Ravi Kumar  9876543211"))));
        QTRY_COMPARE(shownText(QStringLiteral("apptStaff")), QStringLiteral("Ravi Kumar(9876543211)"));
        QVERIFY(drive.click(QStringLiteral("addAttachmentButton")));
        QTRY_COMPARE(shownText(QStringLiteral("attachmentName")), QStringLiteral("reference-style.png"));

        // Cash + UPI: the split dialog takes the cash part; the rest is UPI. The confirmation is printed.
        QVERIFY(drive.click(QStringLiteral("apptPay_CASH + UPI")));
        QQuickItem *print = drive.find(QStringLiteral("apptPrintCheck"));
        QVERIFY(print);
        if (!print->property("checked").toBool())
            QVERIFY(drive.click(print));
        QTRY_VERIFY(print->property("checked").toBool());
        printer.jobs.clear();
        const size_t sentBefore = backend.requests(QStringLiteral("/api/appointment/book")).size();
        QVERIFY(drive.click(QStringLiteral("apptSaveButton")));
        QVERIFY(drive.waitFor(QStringLiteral("apptSplitDialog"), 5000));
        QTest::qWait(500);
        QCOMPARE(backend.requests(QStringLiteral("/api/appointment/book")).size(), sentBefore); // nothing before SUBMIT
        QVERIFY(drive.typeInto(QStringLiteral("apptSplitCash"), QStringLiteral("120"), {.enter = false, .clearFirst = true}));
        QTRY_COMPARE(shownText(QStringLiteral("apptSplitUpi")), QStringLiteral("80.00"));
        QVERIFY(drive.click(QStringLiteral("apptSplitSubmit")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("appointmentSummary")), 15000);
        const Json sent = backend.requests(QStringLiteral("/api/appointment/book"));
        QCOMPARE(sent.size(), sentBefore + 1);
        const Json body = sent.back()["body"];
        QCOMPARE(text(body["appointmentType"]), QStringLiteral("HOME_VISIT"));
        QCOMPARE(text(body["addressLine1"]), picked);
        QCOMPARE(text(body["addressLine2"]), QStringLiteral("Flat 4B"));
        QVERIFY(body["latitude"].is_number() && body["longitude"].is_number());
        QCOMPARE(text(body["assignedStaffName"]), QStringLiteral("Ravi Kumar"));
        QCOMPARE(body["attachmentUrls"].size(), size_t(1));
        QCOMPARE(text(body["paymentMode"]), QStringLiteral("CASH + UPI"));
        const Json split = body["paymentSplit"];
        QCOMPARE(split.size(), size_t(2));
        QCOMPARE(text(split[0]["paymentMethod"]), QStringLiteral("CASH"));
        QCOMPARE(split[0]["amount"].get<double>(), 120.0);
        QCOMPARE(text(split[1]["paymentMethod"]), QStringLiteral("UPI"));
        QCOMPARE(split[1]["amount"].get<double>(), 80.0);
        const Json items = body["productItems"].is_string() ? json::parse(text(body["productItems"])) : body["productItems"];
        QStringList names;
        for (const Json &i : items)
            names << text(i["name"]);
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("Hair Spa Service"), QStringLiteral("Head Massage Service"),
                                     QStringLiteral("Herbal Shampoo 180 ml")}));
        QStringList remarks;
        for (const Json &i : items)
            if (i["remark"].is_string())
                remarks << text(i["remark"]);
        QCOMPARE(remarks, QStringList{QStringLiteral("Use mild oil")});
        const Json booking = backend.state()["appointments"].back();
        QCOMPARE(text(booking["walkin_customer"]["name"]), name);
        // The confirmation on the loopback printer.
        QTRY_VERIFY_WITH_TIMEOUT(!printer.jobs.isEmpty(), 15000);
        QVERIFY2(printer.jobs.last().contains(name.toUtf8()) || printer.jobs.last().contains("Kavya"),
                 printer.jobs.last().left(400).constData());

        // In Pending, the remark as plain text.
        QVERIFY(drive.click(QStringLiteral("appointmentTab_pending")));
        QQuickItem *card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(name)) != nullptr, 15000);
        QQuickItem *remark = visibleItem(card, QStringLiteral("cardRemark"));
        QVERIFY(remark);
        QCOMPARE(remark->property("text").toString(), QStringLiteral("<b>Gate 2</b>; ring twice"));
        QCOMPARE(remark->property("textFormat").toInt(), int(Qt::PlainText));

        // 3. Accepted: in Scheduled.
        QVERIFY(drive.click(visibleItem(card, QStringLiteral("cardAccept"))));
        QTRY_VERIFY_WITH_TIMEOUT(text(bookingById(booking["id"])["status"]) == QStringLiteral("scheduled"), 15000);
        QVERIFY(drive.click(QStringLiteral("appointmentTab_scheduled")));
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(name)) != nullptr, 15000);
        // Edited to a new time.
        QVERIFY(drive.click(visibleItem(card, QStringLiteral("cardEdit"))));
        QVERIFY(drive.waitFor(QStringLiteral("appointmentSummary"), 15000));
        QTRY_COMPARE_WITH_TIMEOUT(shownText(QStringLiteral("apptCustomerName")), name, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(itemWithText(drive.find(QStringLiteral("appointmentSummary")), QStringLiteral("3 Items")), 10000);
        QVERIFY(pickTime(QStringLiteral("apptStart"), QStringLiteral("04:30 PM")));
        QVERIFY(pickTime(QStringLiteral("apptEnd"), QStringLiteral("05:30 PM")));
        QVERIFY(drive.click(QStringLiteral("apptPay_CASH")));
        printer.jobs.clear();
        QVERIFY(drive.click(QStringLiteral("apptSaveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("appointmentSummary")), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(text(bookingById(booking["id"])["appointmentStartTime"]).startsWith(QStringLiteral("16:30")), 15000);
        // The edit's confirmation is printed, its details asked by the booking's reference.
        QTRY_VERIFY_WITH_TIMEOUT(!printer.jobs.isEmpty(), 15000);
        QCOMPARE(text(backend.requests(QStringLiteral("appointment/getAppointmentDetails")).back()["query"]["referenceId"]),
                 text(booking["referenceId"]));
        QVERIFY(text(bookingById(booking["id"])["appointmentEndTime"]).startsWith(QStringLiteral("17:30")));

        // Billed with "Create Bill": the order from this booking, the invoice, the lists read again.
        QVERIFY(drive.click(QStringLiteral("appointmentTab_scheduled")));
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(name)) != nullptr && visibleItem(card, QStringLiteral("cardCreateBill")), 15000);
        const size_t ordersBefore = backend.state()["orders"].size();
        QVERIFY(drive.click(visibleItem(card, QStringLiteral("cardCreateBill"))));
        QVERIFY(drive.waitFor(QStringLiteral("appointmentSummary"), 15000));
        QTRY_COMPARE_WITH_TIMEOUT(shownText(QStringLiteral("apptCustomerName")), name, 10000);
        // The bill takes a discount and an extra charge (a booking has neither).
        QVERIFY(drive.find(QStringLiteral("apptAction_discount")) && drive.find(QStringLiteral("apptAction_charges")));
        QVERIFY(drive.click(QStringLiteral("apptAction_discount")));
        QQuickItem *discountField = drive.waitFor(QStringLiteral("billDiscountField"), 5000);
        QVERIFY(discountField);
        QTRY_VERIFY(discountField->hasActiveFocus());
        drive.key(Qt::Key_A, Qt::ControlModifier);
        typist.type(QStringLiteral("10"));
        typist.key(Qt::Key_Return);
        QTRY_VERIFY(!drive.find(QStringLiteral("cartDiscountView")));
        QTRY_VERIFY_WITH_TIMEOUT(drive.find(QStringLiteral("apptTotals_discount")), 10000);
        QTRY_VERIFY(drive.find(QStringLiteral("apptAction_discount"))->property("highlighted").toBool());
        QVERIFY(drive.click(QStringLiteral("apptAction_charges")));
        QVERIFY(drive.waitFor(QStringLiteral("otherChargesSelectionDialog"), 5000));
        QVERIFY(drive.click(QStringLiteral("chargeCard_Packing Charge")));
        QVERIFY(drive.click(QStringLiteral("addSelectedCharges")));
        QTRY_VERIFY(!drive.find(QStringLiteral("otherChargesSelectionDialog")));
        QTRY_VERIFY_WITH_TIMEOUT(drive.find(QStringLiteral("apptChargeRow_Packing Charge")), 10000);
        QVERIFY(drive.find(QStringLiteral("apptTotals_charges")));
        const size_t listReads = backend.requests(QStringLiteral("appointment/getAll")).size();
        QVERIFY(drive.click(QStringLiteral("apptSaveButton")));
        QTRY_COMPARE_WITH_TIMEOUT(backend.state()["orders"].size(), ordersBefore + 1, 15000);
        const Json order = backend.state()["orders"].back();
        QCOMPARE(text(order["appointmentId"]), text(booking["id"]));
        QCOMPARE(text(order["customerName"]), name);
        const Json billSent = backend.requests(QStringLiteral("order/createOrderFromAppointment")).back()["body"];
        QVERIFY2(billSent["discount"].is_number() && billSent["discount"].get<double>() > 0, qPrintable(json::dumpText(billSent["discount"])));
        QVERIFY2(json::dumpText(billSent["otherCharges"]).contains(QStringLiteral("Packing Charge")), qPrintable(json::dumpText(billSent["otherCharges"])));
        QVERIFY(drive.waitFor(QStringLiteral("dialogClose"), 15000));
        QVERIFY(drive.closeInvoice());
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("appointmentSummary")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("appointment/getAll")).size() > listReads + 1, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(name) == nullptr, 15000); // no longer scheduled

        // 4. The parked sale restores at the counter.
        home();
        QVERIFY(drive.click(QStringLiteral("createSaleButton")));
        QVERIFY(drive.waitFor(QStringLiteral("cartScreen"), 15000));
        QTRY_COMPARE_WITH_TIMEOUT(drive.find(QStringLiteral("holdCount"))->property("text").toString().section(u' ', 0, 0).toInt(),
                                  heldBefore + 1, 10000);
        QQuickItem *hold = drive.find(QStringLiteral("holdButton"));
        const QPoint at = hold->mapToScene(QPointF(hold->width() / 2, hold->height() / 2)).toPoint();
        QTest::mouseDClick(window, Qt::LeftButton, {}, at);
        QVERIFY(drive.waitFor(QStringLiteral("heldCartsDialog"), 5000));
        QTest::qWait(500);
        QQuickItem *heldCard = drive.waitFor(QStringLiteral("heldCard_0"), 5000);
        QVERIFY(heldCard);
        QVERIFY(drive.click(visibleItem(heldCard, QStringLiteral("restoreHeld"))));
        // (the lines as the "Items" switch last left them: listed, or counted)
        QTRY_VERIFY_WITH_TIMEOUT(shownText(QStringLiteral("collapsedItemsText")) == QStringLiteral("1 Items / ₹40.00")
                                     || shownText(QStringLiteral("lineName_0")).startsWith(QStringLiteral("Salted Peanuts")),
                                 10000);
        home();

        // 5. An appointment event on the live channel opens its card.
        QVERIFY(openMenu(QStringLiteral("Appointments")));
        QVERIFY(drive.waitFor(QStringLiteral("myAppointmentsScreen"), 30000));
        const std::optional<QString> token = SessionManager().getDeviceToken();
        QVERIFY(token && !token->isEmpty());
        const Json event{{"socketNotification",
                          {{"id", "N-appt-1"}, {"type", "APPOINTMENT"}, {"orderId", booking["referenceId"]},
                           {"title", "New booking"}, {"body", "A booking was made online"}}}};
        QTRY_VERIFY_WITH_TIMEOUT(backend.emitEvent(*token, event) >= 1, 10000);
        QQuickItem *liveCard = drive.waitFor(QStringLiteral("liveAppointmentCard"), 15000);
        QVERIFY(liveCard);
        QTRY_VERIFY_WITH_TIMEOUT(itemWithText(liveCard, name), 10000);
        drive.key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("liveAppointmentCard")), 10000);

        // 6. The store's delivery location on the same map.
        QVERIFY(openMenu(QStringLiteral("Store Website")));
        QVERIFY(drive.click(QStringLiteral("editStoreLocation")));
        QVERIFY(drive.waitFor(QStringLiteral("deliveryAddressPickerWindows"), 10000));
        QQuickItem *deliveryMap = drive.waitFor(QStringLiteral("mapDragArea"), 5000);
        QVERIFY(deliveryMap);
        // The store's saved address shows without a look-up; a drag replaces it.
        QTRY_COMPARE_WITH_TIMEOUT(shownText(QStringLiteral("deliveryPickerAddress")), QStringLiteral("MG Road, Bengaluru"), 20000);
        const QString before = shownText(QStringLiteral("deliveryPickerAddress"));
        QTest::qWait(600);
        dragBy(deliveryMap, 90, -70);
        QTRY_VERIFY_WITH_TIMEOUT(shownText(QStringLiteral("deliveryPickerAddress")) != before
                                     && shownText(QStringLiteral("deliveryPickerAddress")).contains(QStringLiteral(" near ")),
                                 15000);
        // A wheel turn zooms this map too.
        {
            QObject *map = deliveryMap->parentItem() ? deliveryMap->parentItem()->property("map").value<QObject *>() : nullptr;
            QVERIFY(map);
            const int z0 = map->property("zoom").toInt();
            wheelOver(deliveryMap, 120);
            QTRY_VERIFY(map->property("zoom").toInt() > z0);
        }
        const QString storeAddress = shownText(QStringLiteral("deliveryPickerAddress"));
        QVERIFY(drive.click(QStringLiteral("confirmAddressButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("deliveryAddressPickerWindows")), 10000);
        auto savedAddress = [&] {
            const Json stores = backend.state()["stores"];
            for (const Json &st : stores)
                if (text(st["id"]) == QString::fromLatin1(demo::kStoreId) || text(st["storeId"]) == QString::fromLatin1(demo::kStoreId))
                    return text(st["mapAddress"]);
            return QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(savedAddress(), storeAddress, 15000);
    }

    // A second tap on save while the booking is on its way sends nothing more. On the bill, an amount
    // collected the cashier typed stands while the totals are worked out again (another payment method,
    // the round-off), until credit takes it to 0 and cash gives the balance back; its check shows under it;
    // a second tap on "Create Bill" makes no second order.
    void secondTapAndTypedAmount()
    {
        QVERIFY(openMenu(QStringLiteral("Appointments")));
        QVERIFY(drive.waitFor(QStringLiteral("myAppointmentsScreen"), 30000));
        QVERIFY(drive.click(QStringLiteral("createAppointmentButton")));
        parkIfAsked();
        QVERIFY(drive.waitFor(QStringLiteral("appointmentSummary"), 10000));
        QVERIFY(addRice());
        QVERIFY(drive.typeInto(QStringLiteral("apptCustomerMobile"), QStringLiteral("9123456783"), false));
        QVERIFY(drive.typeInto(QStringLiteral("apptCustomerName"), QStringLiteral("Kiran Mehta"), false));
        QVERIFY(drive.typeInto(QStringLiteral("apptBookingAmount"), QStringLiteral("20"), false));
        // A booking is priced as a ticket while its panel is open, and the counter's next sale is not.
        auto *cart = Registry::instance().tryFind<CartController>();
        QVERIFY(cart && cart->table()->isCreatingKot());
        // The server takes its time over the booking.
        QVERIFY(backend.queue(Json{{"path", "/api/appointment/book"}, {"commit", true}, {"delayMs", 1500},
                                   {"body", {{"status", true}, {"message", "Appointment booked"}, {"data", Json::object()}}}}));
        const QString booked = QStringLiteral("/api/appointment/book");
        const size_t sentBefore = backend.requests(booked).size();
        tapTwice(drive.find(QStringLiteral("apptSaveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("appointmentSummary")), 15000);
        QCOMPARE(backend.requests(booked).size(), sentBefore + 1);
        QTRY_VERIFY(!cart->table()->isCreatingKot());

        // The bill of the stand-in's scheduled booking.
        QVERIFY(drive.click(QStringLiteral("appointmentTab_scheduled")));
        QQuickItem *card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(QStringLiteral("Ravi Kumar"))) != nullptr && visibleItem(card, QStringLiteral("cardCreateBill")), 15000);
        QVERIFY(drive.click(visibleItem(card, QStringLiteral("cardCreateBill"))));
        parkIfAsked();
        QVERIFY(drive.waitFor(QStringLiteral("appointmentSummary"), 15000));
        QTRY_COMPARE_WITH_TIMEOUT(shownText(QStringLiteral("apptCustomerName")), QStringLiteral("Ravi Kumar"), 10000);
        const QString collected = QStringLiteral("apptAmountCollected");
        QTRY_VERIFY_WITH_TIMEOUT(shownText(QStringLiteral("apptBalance")) != QStringLiteral("₹0.00"), 10000);
        const QString balance = shownText(QStringLiteral("apptBalance")).mid(1);
        QTRY_COMPARE(shownText(collected), balance);
        QVERIFY(!drive.find(QStringLiteral("apptBalanceHint")));

        QVERIFY(drive.typeInto(collected, QStringLiteral("500"), {.enter = false, .clearFirst = true}));
        QVERIFY(drive.click(QStringLiteral("apptPay_UPI")));
        QVERIFY(drive.click(QStringLiteral("apptRoundOff")));
        QTest::qWait(400); // the totals' debounce
        QTRY_VERIFY(drive.find(QStringLiteral("apptRoundOff"))->property("checked").toBool());
        QCOMPARE(shownText(collected), QStringLiteral("500"));
        QQuickItem *hint = drive.waitFor(QStringLiteral("apptBalanceHint"), 3000);
        QVERIFY(hint && itemWithText(hint, QStringLiteral("🛈 Need to return ")));
        QVERIFY(drive.click(QStringLiteral("apptRoundOff")));
        QTRY_VERIFY(!drive.find(QStringLiteral("apptRoundOff"))->property("checked").toBool());
        QVERIFY(drive.click(QStringLiteral("apptPay_CREDIT")));
        QTRY_COMPARE(shownText(collected), QStringLiteral("0"));
        QTRY_VERIFY(itemWithText(drive.find(QStringLiteral("apptBalanceHint")), QStringLiteral("🛈 Need to collect ")));
        QVERIFY(drive.click(QStringLiteral("apptPay_CASH")));
        QTRY_COMPARE(shownText(collected), balance);

        // The field's own check, as the cashier types.
        QVERIFY(drive.typeInto(collected, QStringLiteral("abc"), {.enter = false, .clearFirst = true}));
        QTRY_COMPARE(shownText(QStringLiteral("apptAmountCollectedError")),
                     QStringLiteral("Amount Collected: not a number; type digits, with one decimal point"));
        QVERIFY(drive.typeInto(collected, QStringLiteral("-5"), {.enter = false, .clearFirst = true}));
        QTRY_COMPARE(shownText(QStringLiteral("apptAmountCollectedError")), QStringLiteral("Amount Collected cannot be below 0"));
        // Read as 100 before: shown as typed, refused as typed.
        QVERIFY(drive.typeInto(collected, QStringLiteral("1e2"), {.enter = false, .clearFirst = true}));
        QCOMPARE(shownText(collected), QStringLiteral("1e2"));
        QTRY_COMPARE(shownText(QStringLiteral("apptAmountCollectedError")),
                     QStringLiteral("Amount Collected: not a number; type digits, with one decimal point"));
        QVERIFY(drive.typeInto(collected, QStringLiteral("120"), {.enter = false, .clearFirst = true}));
        QTRY_COMPARE(shownText(QStringLiteral("apptAmountCollectedError")), QStringLiteral("<none>"));

        const QString bill = QStringLiteral("order/createOrderFromAppointment");
        const size_t billsBefore = backend.requests(bill).size();
        tapTwice(drive.find(QStringLiteral("apptSaveButton")));
        QVERIFY(drive.waitFor(QStringLiteral("dialogClose"), 15000));
        QCOMPARE(backend.requests(bill).size(), billsBefore + 1);
        QCOMPARE(text(backend.requests(bill).back()["body"]["amountCollected"]), QStringLiteral("120"));
        QVERIFY(drive.closeInvoice());
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("appointmentSummary")), 10000);
        QCOMPARE(backend.requests(bill).size(), billsBefore + 1);
    }

    // "Print" ticked while no printer of the store is assigned APPOINTMENT (the front desk prints bills
    // only): the booking is made, nothing is printed, and the user is told why.
    void printWithoutABookingPrinterSaysSo()
    {
        const Json printers = backend.state()["printers"];
        QVERIFY(!printers.empty());
        Json desk = printers.back();
        const QString path = QStringLiteral("printer/editPrinter/%1").arg(desk["id"].get<qint64>());
        auto assign = [&](const Json &operations) {
            Json p = Json::object();
            for (const char *k : {"name", "nickName", "address", "type", "paperSize", "productId", "vendorId", "port",
                                  "storeId", "ownerId", "staffId", "categories"})
                if (desk.contains(k) && !desk[k].is_null())
                    p[k] = desk[k];
            p["assignedOperations"] = operations;
            if (await(BaseService().putData(p, path)).statusCode != 200)
                return false;
            auto *manager = Registry::instance().tryFind<PrinterManagerController>();
            if (!manager)
                return false;
            await(manager->loadSavedPrinters(true));
            return true;
        };
        QVERIFY(assign(Json::array({"ORDER"})));
        const auto restore = qScopeGuard([&] { assign(Json::array({"ORDER", "APPOINTMENT"})); });
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        openNewBooking(QStringLiteral("Lata Pillai"), QStringLiteral("9123456785"));
        if (QTest::currentTestFailed())
            return;
        QQuickItem *print = drive.find(QStringLiteral("apptPrintCheck"));
        QVERIFY(print);
        // The tick stays for the next booking: the tests after this one find it as it was.
        const bool ticked = print->property("checked").toBool();
        const auto untick = qScopeGuard([ticked] { appointments::controller()->setPrintBookingConfirmation(ticked); });
        if (!ticked)
            QVERIFY(drive.click(print));
        QTRY_VERIFY(print->property("checked").toBool());
        printer.jobs.clear();
        const size_t booked = backend.state()["appointments"].size();
        QVERIFY(drive.click(QStringLiteral("apptSaveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("appointmentSummary")), 15000);
        QCOMPARE(backend.state()["appointments"].size(), booked + 1);
        const QString noPrinter = LocalString::instance().tr(QStringLiteral("appt_no_printer"));
        auto told = [&] {
            for (const QList<QVariant> &t : toasts)
                if (t.value(0).toString() == noPrinter)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(told(), 15000);
        // Shown once the toasts before it have had their turn (a loaded machine draws them late).
        QVERIFY(drive.waitForText(noPrinter, false, 15000));
        QVERIFY(printer.jobs.isEmpty());
    }

    // Cash + UPI on a booking of 500: a cash part above the amount makes the UPI part negative, and SUBMIT
    // refuses it with its reason under the fields and in a toast, sending nothing; a cash part the amount
    // holds is taken, its two parts adding up to the amount.
    void splitRefusesANegativePart()
    {
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        openNewBooking(QStringLiteral("Anil Shetty"), QStringLiteral("9123456784"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(drive.typeInto(QStringLiteral("apptBookingAmount"), QStringLiteral("500"), false));
        // The method chosen stays for the next booking: the tests after this one find it as it was.
        auto *cart = Registry::instance().tryFind<CartController>();
        QVERIFY(cart);
        const auto method = qScopeGuard([cart, was = cart->payment()->paymentMethod()] { cart->payment()->setPaymentMethod(was); });
        QVERIFY(drive.click(QStringLiteral("apptPay_CASH + UPI")));
        const QString booked = QStringLiteral("/api/appointment/book");
        const size_t sentBefore = backend.requests(booked).size();
        QVERIFY(drive.click(QStringLiteral("apptSaveButton")));
        QVERIFY(drive.waitFor(QStringLiteral("apptSplitDialog"), 5000));
        QVERIFY(drive.typeInto(QStringLiteral("apptSplitCash"), QStringLiteral("600"), {.enter = false, .clearFirst = true}));
        QTRY_COMPARE(shownText(QStringLiteral("apptSplitUpi")), QStringLiteral("-100.00"));
        const QString negative = LocalString::instance().tr(QStringLiteral("appt_split_negative"));
        QTRY_COMPARE(shownText(QStringLiteral("apptSplitError")), negative);
        QVERIFY(drive.click(QStringLiteral("apptSplitSubmit")));
        QTRY_VERIFY(toasts.count() > 0 && toasts.last().value(0).toString() == negative);
        QVERIFY(drive.find(QStringLiteral("apptSplitDialog")));
        QCOMPARE(backend.requests(booked).size(), sentBefore);
        // A cash part the amount holds: no refusal, and the booking goes with 300 + 200.
        QVERIFY(drive.typeInto(QStringLiteral("apptSplitCash"), QStringLiteral("300"), {.enter = false, .clearFirst = true}));
        QTRY_COMPARE(shownText(QStringLiteral("apptSplitUpi")), QStringLiteral("200.00"));
        QTRY_VERIFY(!drive.find(QStringLiteral("apptSplitError")));
        QVERIFY(drive.click(QStringLiteral("apptSplitSubmit")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("appointmentSummary")), 15000);
        QCOMPARE(backend.requests(booked).size(), sentBefore + 1);
        const Json split = backend.requests(booked).back()["body"]["paymentSplit"];
        QCOMPARE(split.size(), size_t(2));
        QCOMPARE(split[0]["amount"].get<double>(), 300.0);
        QCOMPARE(split[1]["amount"].get<double>(), 200.0);
        // The parts must add up to the amount too, whatever the fields hold.
        QCOMPARE(AppointmentController::splitRefusal(QStringLiteral("300"), QStringLiteral("100"), QStringLiteral("500")),
                 LocalString::instance().tr(QStringLiteral("appt_split_total")));
        QCOMPARE(AppointmentController::splitRefusal(QStringLiteral("300"), QStringLiteral("200.004"), QStringLiteral("500")), QString());
        // A cash part that is no figure is said, naming the field (it did nothing and said nothing).
        QCOMPARE(AppointmentController::splitRefusal(QStringLiteral("abc"), QStringLiteral("500"), QStringLiteral("500")),
                 QStringLiteral("Cash: not a number; type digits, with one decimal point"));
    }

    // The address map: the late answer of an earlier drag never replaces the address of a later one, and
    // a position the geocoder has no address for leaves the booking's typed address as it was.
    void mapKeepsTheNewestAddress()
    {
        QVERIFY(openMenu(QStringLiteral("Appointments")));
        QVERIFY(drive.waitFor(QStringLiteral("myAppointmentsScreen"), 30000));
        QVERIFY(drive.click(QStringLiteral("createAppointmentButton")));
        parkIfAsked();
        QVERIFY(drive.waitFor(QStringLiteral("appointmentSummary"), 10000));
        QVERIFY(drive.click(QStringLiteral("bookingType_HOME_VISIT")));
        QVERIFY(drive.typeInto(QStringLiteral("apptAddressLine1"), QStringLiteral("12 Park Street"), false));
        QVERIFY(drive.click(QStringLiteral("apptMapButton")));
        QVERIFY(drive.waitFor(QStringLiteral("addressPickerWindows"), 5000));
        QQuickItem *mapArea = drive.waitFor(QStringLiteral("mapDragArea"), 5000);
        QVERIFY(mapArea);
        QObject *picker = appointments::addressPicker();
        const QString shown = QStringLiteral("addressPickerAddress");
        QTRY_VERIFY_WITH_TIMEOUT(shownText(shown).contains(QStringLiteral(" near ")) && !picker->property("isLoading").toBool(), 20000);
        const QString first = shownText(shown);

        const QString reverse = QStringLiteral("/geo/nominatim/reverse");
        QVERIFY(backend.queueAnswer(reverse, 200, Json{{"display_name", "OLD PLACE"}}, 2500));
        const size_t reads = backend.requests(reverse).size();
        dragBy(mapArea, -100, 40);
        QTRY_COMPARE_WITH_TIMEOUT(backend.requests(reverse).size(), reads + 1, 5000);
        dragBy(mapArea, 80, 60);
        QTRY_VERIFY_WITH_TIMEOUT(shownText(shown) != first && shownText(shown).contains(QStringLiteral(" near ")), 5000);
        const QString newest = shownText(shown);
        // Both look-ups answered (the late one last): the newest address stays.
        QTRY_VERIFY_WITH_TIMEOUT(!picker->property("isLoading").toBool(), 10000);
        QCOMPARE(shownText(shown), newest);

        QVERIFY(backend.queueAnswer(reverse, 200, Json{{"error", "Unable to geocode"}}));
        QVERIFY(drive.click(QStringLiteral("addressPickerDone")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("addressPickerWindows")), 10000);
        QCOMPARE(shownText(QStringLiteral("apptAddressLine1")), QStringLiteral("12 Park Street"));
        QVERIFY(drive.click(QStringLiteral("appointmentPickerClose")));
        QTRY_VERIFY(!drive.find(QStringLiteral("appointmentSummary")));
    }

    // "Confirm Address" pressed while the dragged position's address is still being looked up waits for
    // it: the store keeps that address with that position, never the one shown before the drag.
    void deliveryConfirmWaitsForItsAddress()
    {
        if (QQuickItem *close = drive.find(QStringLiteral("appointmentPickerClose")))
            drive.click(close);
        QVERIFY(openMenu(QStringLiteral("Store Website")));
        QVERIFY(drive.click(QStringLiteral("editStoreLocation")));
        QVERIFY(drive.waitFor(QStringLiteral("deliveryAddressPickerWindows"), 10000));
        QQuickItem *map = drive.waitFor(QStringLiteral("mapDragArea"), 5000);
        QVERIFY(map);
        QTRY_VERIFY_WITH_TIMEOUT(drive.find(QStringLiteral("deliveryPickerAddress")) && !shownText(QStringLiteral("deliveryPickerAddress")).isEmpty(), 20000);
        QTest::qWait(600);
        const QString before = shownText(QStringLiteral("deliveryPickerAddress"));
        QVERIFY(backend.queueAnswer(QStringLiteral("/geo/nominatim/reverse"), 200,
                                    Json{{"display_name", "Abids Road, Hyderabad"}, {"address", {{"city", "Hyderabad"}}}}, 1500));
        dragBy(map, -60, 40);
        QVERIFY(drive.click(QStringLiteral("confirmAddressButton")));
        QVERIFY(drive.waitForText(QStringLiteral("Fetching address..."), false, 5000));
        QVERIFY(drive.find(QStringLiteral("deliveryAddressPickerWindows")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("deliveryAddressPickerWindows")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(savedStoreAddress(), QStringLiteral("Abids Road, Hyderabad"), 15000);
        QVERIFY(before != QStringLiteral("Abids Road, Hyderabad"));
    }

    // A booked line's add-ons: the chip under a line without any opens the add-on picker; the chosen ones
    // show on the line, and its edit button opens the picker on them again.
    void lineAddOns()
    {
        if (QQuickItem *close = drive.find(QStringLiteral("appointmentPickerClose")))
            drive.click(close);
        QVERIFY(openMenu(QStringLiteral("Appointments")));
        QVERIFY(drive.waitFor(QStringLiteral("myAppointmentsScreen"), 30000));
        QVERIFY(drive.click(QStringLiteral("createAppointmentButton")));
        parkIfAsked();
        QVERIFY(drive.waitFor(QStringLiteral("appointmentSummary"), 10000));
        QQuickItem *tile = tileOf(QStringLiteral("Beard Trim Service"), QStringLiteral("Beard"));
        QVERIFY(tile);
        QVERIFY(drive.click(textItems(tile, QStringLiteral("Beard Trim Service")).first()));
        // The grid's own add-on choice, when it asks, taken without any.
        if (drive.waitFor(QStringLiteral("addOnsPicker"), 3000)) {
            QTest::qWait(400);
            QVERIFY(drive.click(QStringLiteral("pickerClose")));
            QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("addOnsPicker")), 5000);
        }
        if (!drive.find(QStringLiteral("apptItemsHeader")))
            QVERIFY(drive.click(QStringLiteral("apptAction_items")));
        QQuickItem *line = drive.waitFor(QStringLiteral("apptLine_0"), 10000);
        QVERIFY(line);
        QQuickItem *chip = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((chip = visibleItem(drive.find(QStringLiteral("apptLine_0")), QStringLiteral("apptLineAddAddOns"))) != nullptr, 5000);
        QVERIFY(drive.click(chip));
        QVERIFY(drive.waitFor(QStringLiteral("apptAddOnDialog"), 5000));
        QTest::qWait(400);
        QVERIFY(drive.click(drive.waitFor(QStringLiteral("pickerCard_1"), 5000)));
        QVERIFY(drive.click(QStringLiteral("pickerClose")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("apptAddOnDialog")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(itemWithText(drive.find(QStringLiteral("apptLine_0")), QStringLiteral("Add-Ons: Extra Cheese (₹30.00) × 1")), 10000);
        QVERIFY(!visibleItem(drive.find(QStringLiteral("apptLine_0")), QStringLiteral("apptLineAddAddOns")));
        // The line's details: the catalogue price; the information button opens and closes them.
        QVERIFY(drive.click(visibleItem(drive.find(QStringLiteral("apptLine_0")), QStringLiteral("apptLineInfo"))));
        QTRY_VERIFY(itemWithText(drive.find(QStringLiteral("apptLine_0")), QStringLiteral("150.00")));
        QVERIFY(itemWithText(drive.find(QStringLiteral("apptLine_0")), QStringLiteral("Price")));
        QVERIFY(drive.click(visibleItem(drive.find(QStringLiteral("apptLine_0")), QStringLiteral("apptLineInfo"))));
        QTRY_VERIFY(!itemWithText(drive.find(QStringLiteral("apptLine_0")), QStringLiteral("150.00")));
        // Edited: the picker opens on the chosen one; a second one joins it.
        QVERIFY(drive.click(visibleItem(drive.find(QStringLiteral("apptLine_0")), QStringLiteral("apptLineEditAddOns"))));
        QVERIFY(drive.waitFor(QStringLiteral("apptAddOnDialog"), 5000));
        QTest::qWait(400);
        QVERIFY(drive.click(drive.waitFor(QStringLiteral("pickerCard_3"), 5000)));
        QVERIFY(drive.click(QStringLiteral("pickerClose")));
        QTRY_VERIFY_WITH_TIMEOUT(itemWithText(drive.find(QStringLiteral("apptLine_0")),
                                              QStringLiteral("Add-Ons: Extra Cheese (₹30.00) × 1, Extra Sauce (₹10.00) × 1")), 10000);
        QVERIFY(!visibleItem(drive.find(QStringLiteral("apptLine_0")), QStringLiteral("apptAddonMore_0")));
        // A third: two stay on the line, ", " and "+1 more", whose tap shows the third where it was tapped.
        QVERIFY(drive.click(visibleItem(drive.find(QStringLiteral("apptLine_0")), QStringLiteral("apptLineEditAddOns"))));
        QVERIFY(drive.waitFor(QStringLiteral("apptAddOnDialog"), 5000));
        QTest::qWait(400);
        QVERIFY(drive.click(drive.waitFor(QStringLiteral("pickerCard_2"), 5000)));
        QVERIFY(drive.click(QStringLiteral("pickerClose")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("apptAddOnDialog")), 5000);
        QQuickItem *more = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((more = visibleItem(drive.find(QStringLiteral("apptLine_0")), QStringLiteral("apptAddonMore_0"))) != nullptr, 10000);
        QVERIFY(itemWithText(more, QStringLiteral("+1 more")));
        QVERIFY(itemWithText(drive.find(QStringLiteral("apptLine_0")),
                             QStringLiteral("Add-Ons: Extra Cheese (₹30.00) × 1, Extra Sauce (₹10.00) × 1, ")));
        QVERIFY(!itemWithText(drive.find(QStringLiteral("apptLine_0")), QStringLiteral("Gift Wrap"), true));
        QVERIFY(drive.click(more));
        QTRY_COMPARE_WITH_TIMEOUT(drive.textOf(QStringLiteral("apptAddonRestText"), 5000), QStringLiteral("Gift Wrap (₹20.00) × 1"), 5000);
        QObject *rest = window->findChild<QObject *>(QStringLiteral("apptAddonRestPopup"));
        QVERIFY(rest);
        QMetaObject::invokeMethod(rest, "close");
        QVERIFY(drive.click(QStringLiteral("appointmentPickerClose")));
        QTRY_VERIFY(!drive.find(QStringLiteral("appointmentSummary")));
    }

    // Two home visits in a row: the second carries none of the first one's address, and the figures of
    // the page follow each booking.
    void twoHomeVisitsInARow()
    {
        const QString booked = QStringLiteral("/api/appointment/book");
        openNewBooking(QStringLiteral("Nisha Pillai"), QStringLiteral("9123456786"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(drive.click(QStringLiteral("bookingType_HOME_VISIT")));
        QVERIFY(drive.typeInto(QStringLiteral("apptAddressLine1"), QStringLiteral("7 Lake View Road"), false));
        QVERIFY(drive.typeInto(QStringLiteral("apptAddressLine2"), QStringLiteral("Block C"), false));
        QVERIFY(drive.typeInto(QStringLiteral("apptBookingAmount"), QStringLiteral("30"), false));
        const size_t figures = backend.requests(QStringLiteral("appointment/dashboard/analytics")).size();
        const size_t sent = backend.requests(booked).size();
        QVERIFY(drive.click(QStringLiteral("apptSaveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("appointmentSummary")), 15000);
        QCOMPARE(backend.requests(booked).size(), sent + 1);
        QCOMPARE(text(backend.requests(booked).back()["body"]["addressLine1"]), QStringLiteral("7 Lake View Road"));

        openNewBooking(QStringLiteral("Omar Sheikh"), QStringLiteral("9123456787"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(drive.click(QStringLiteral("bookingType_HOME_VISIT")));
        QVERIFY(drive.waitFor(QStringLiteral("apptAddressLine1"), 5000));
        QCOMPARE(shownText(QStringLiteral("apptAddressLine1")), QString());
        QVERIFY(drive.click(QStringLiteral("apptSaveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("appointmentSummary")), 15000);
        QCOMPARE(backend.requests(booked).size(), sent + 2);
        const Json second = backend.requests(booked).back()["body"];
        QCOMPARE(text(second["customerName"]), QStringLiteral("Omar Sheikh"));
        QCOMPARE(text(second["addressLine1"]), QString());
        QCOMPARE(text(second["addressLine2"]), QString());
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("appointment/dashboard/analytics")).size() > figures + 1, 10000);
    }

    // A 2xx to the booking that is no JSON: a clear message, the form as typed, and Save given back.
    void unreadableReplyGivesSaveBack()
    {
        openNewBooking(QStringLiteral("Leela Menon"), QStringLiteral("9123456788"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(backend.queueRawAnswer(QStringLiteral("appointment/book"), 200, "<html>OK</html>"));
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QVERIFY(drive.click(QStringLiteral("apptSaveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!toasts.isEmpty(), 15000);
        // The bookings are looked up at once: this one is not there, so the window says nothing was saved.
        QCOMPARE(toasts.last().first().toString(), LocalString::instance().text(QStringLiteral("create_not_made")));
        QTRY_VERIFY(drive.find(QStringLiteral("apptSaveButton"))->isEnabled());
        QVERIFY(drive.find(QStringLiteral("appointmentSummary")));
        QCOMPARE(shownText(QStringLiteral("apptCustomerName")), QStringLiteral("Leela Menon"));
        // Tapped again, the booking goes through.
        const size_t sent = backend.requests(QStringLiteral("/api/appointment/book")).size();
        QVERIFY(drive.click(QStringLiteral("apptSaveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("appointmentSummary")), 15000);
        QCOMPARE(backend.requests(QStringLiteral("/api/appointment/book")).size(), sent + 1);
    }

    // A booking's bill whose reply is lost after the server made the order: the bill is looked up among the
    // day's appointment orders, the invoice of the found order shows, and the stand-in holds exactly one
    // order for the booking, from one POST (the other faults: db/tst_createtable).
    void lostBillReplyMakesOneOrder()
    {
        const QString name = QStringLiteral("Asha Pillai"), mobile = QStringLiteral("9123456791");
        const QByteArray fault = R"({"path":"/api/order/createOrderFromAppointment","drop":true,"commit":true})";
        openNewBooking(name, mobile);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(drive.click(QStringLiteral("apptSaveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("appointmentSummary")), 15000);
        Json booking;
        const Json bookings = backend.state()["appointments"];
        for (Json a : bookings)
            if (text(a["walkin_customer"]["name"]) == name)
                booking = a;
        QVERIFY2(booking.is_object(), qPrintable(name));
        // Confirmed by the desk (a new booking waits as pending), then billed from the scheduled list.
        QCOMPARE(backend.control("PUT", QStringLiteral("/api/appointment/changeStatus/") + text(booking["id"]),
                                 Json{{"status", "scheduled"}}, TestBackend::signInToken()).status, 200);
        QVERIFY(drive.click(QStringLiteral("appointmentTab_scheduled")));
        QQuickItem *card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(name)) != nullptr && visibleItem(card, QStringLiteral("cardCreateBill")), 15000);
        QVERIFY(drive.click(visibleItem(card, QStringLiteral("cardCreateBill"))));
        parkIfAsked();
        QVERIFY(drive.waitFor(QStringLiteral("appointmentSummary"), 15000));
        QTRY_COMPARE_WITH_TIMEOUT(shownText(QStringLiteral("apptCustomerName")), name, 10000);
        auto ordersOf = [&] {
            int n = 0;
            const Json orders = backend.state()["orders"];
            for (Json o : orders)
                n += text(o["appointmentId"]) == text(booking["id"]);
            return n;
        };
        const QString bill = QStringLiteral("/api/order/createOrderFromAppointment");
        const size_t billsBefore = backend.requests(bill).size();
        QVERIFY(backend.queue(json::parse(fault)));
        QVERIFY(drive.click(QStringLiteral("apptSaveButton")));
        // Found on the server: its invoice, as for a reply that came.
        QVERIFY(drive.waitFor(QStringLiteral("dialogClose"), 20000));
        QCOMPARE(backend.requests(bill).size(), billsBefore + 1);
        QCOMPARE(ordersOf(), 1);
        QVERIFY(drive.closeInvoice());
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("appointmentSummary")), 10000);
        QCOMPARE(backend.requests(bill).size(), billsBefore + 1);
        QCOMPARE(ordersOf(), 1);
    }

    // "View File": a picked picture shows in the application's own preview; a stored address of another
    // scheme than http or https is refused, never handed to the system.
    void viewFileStaysInTheApp()
    {
        static QStringList opened;
        AttachmentController::setOpener([](const QString &value, bool) { opened << value; });
        openNewBooking(QStringLiteral("Zoya Ali"), QStringLiteral("9123456789"));
        if (QTest::currentTestFailed())
            return;
        AttachmentController *attachments = appointments::attachmentController();
        QVERIFY(attachments);
        scrollSummaryTo(QStringLiteral("addAttachmentButton"));
        QVERIFY(drive.click(QStringLiteral("addAttachmentButton")));
        QTRY_COMPARE(attachments->count(), 1);
        scrollSummaryTo(QStringLiteral("attachmentView_0"));
        QVERIFY(drive.click(QStringLiteral("attachmentView_0")));
        QVERIFY(drive.waitFor(QStringLiteral("filePreviewClose"), 5000));
        QQuickItem *image = nullptr;
        QTRY_VERIFY((image = drive.find(QStringLiteral("filePreviewImage"))) != nullptr);
        QCOMPARE(image->property("source").toUrl(), QUrl::fromLocalFile(files.filePath(QStringLiteral("reference-style.png"))));
        QTest::qWait(300);
        QVERIFY(drive.click(QStringLiteral("filePreviewClose")));
        QTRY_VERIFY(!drive.find(QStringLiteral("filePreviewClose")));

        attachments->setInitialUrls({QStringLiteral("file:///etc/passwd.pdf"), QStringLiteral("javascript:alert(1)//x.png")});
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        for (int row : {1, 2}) {
            scrollSummaryTo(QStringLiteral("attachmentView_%1").arg(row));
            QVERIFY(drive.click(QString(QStringLiteral("attachmentView_%1")).arg(row)));
            QTRY_COMPARE(toasts.size(), row);
            QCOMPARE(toasts.last().first().toString(), QStringLiteral("This file cannot be opened: only http and https addresses are allowed"));
            QVERIFY(!drive.find(QStringLiteral("filePreviewClose")));
        }
        QVERIFY(opened.isEmpty());
        QVERIFY(drive.click(QStringLiteral("appointmentPickerClose")));
        QTRY_VERIFY(!drive.find(QStringLiteral("appointmentSummary")));
    }

    // The bill's bottom bar shows the grand total of its totals (the booking amount paid taken off).
    void billFooterShowsTheGrandTotal()
    {
        if (QQuickItem *close = drive.find(QStringLiteral("appointmentPickerClose")))
            drive.click(close);
        QVERIFY(openMenu(QStringLiteral("Appointments")));
        QVERIFY(drive.waitFor(QStringLiteral("myAppointmentsScreen"), 30000));
        // The home visit booked with ₹30 paid, accepted and billed.
        const QString name = QStringLiteral("Nisha Pillai");
        QVERIFY(drive.click(QStringLiteral("appointmentTab_pending")));
        QQuickItem *card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(name)) != nullptr, 15000);
        QVERIFY(drive.click(visibleItem(card, QStringLiteral("cardAccept"))));
        QVERIFY(drive.click(QStringLiteral("appointmentTab_scheduled")));
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(name)) != nullptr && visibleItem(card, QStringLiteral("cardCreateBill")), 15000);
        QVERIFY(drive.click(visibleItem(card, QStringLiteral("cardCreateBill"))));
        parkIfAsked();
        QVERIFY(drive.waitFor(QStringLiteral("appointmentSummary"), 15000));
        QTRY_COMPARE_WITH_TIMEOUT(shownText(QStringLiteral("apptCustomerName")), name, 10000);
        auto *cart = Registry::instance().tryFind<CartController>();
        QVERIFY(cart);
        QTRY_VERIFY_WITH_TIMEOUT(cart->sale()->grandTotal() > 30, 10000);
        const QString grand = QStringLiteral("₹%1").arg(cart->sale()->grandTotal() - 30, 0, 'f', 2);
        QTRY_COMPARE(shownText(QStringLiteral("apptBalance")), grand);
        QTRY_COMPARE(shownText(QStringLiteral("apptGrandTotal")), grand);
        QVERIFY(drive.click(QStringLiteral("appointmentPickerClose")));
        QTRY_VERIFY(!drive.find(QStringLiteral("appointmentSummary")));
    }

    void cleanup() { renderFailure(window, QStringLiteral("bookingwindow")); }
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
