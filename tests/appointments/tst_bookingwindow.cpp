// The booking road through the whole window against the stand-in: Appointments, + Create Appointment, an
// item picked, the customer typed, Create Booking; the booking on the stand-in and in the Pending list;
// Accept, then Create Bill on its Scheduled card; the order on the stand-in, made from that booking.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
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
template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task)); }


bool shownOnScreen(QQuickItem *item)
{
    for (QQuickItem *i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() <= 0)
            return false;
    return item && item->width() > 0 && item->height() > 0;
}

QQuickItem *visibleItem(QQuickItem *from, const QString &name)
{
    if (!from || !from->isVisible())
        return nullptr;
    if (from->objectName() == name)
        return from;
    const QList<QQuickItem *> kids = from->childItems();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (QQuickItem *hit = visibleItem(*it, name))
            return hit;
    return nullptr;
}

QQuickItem *visibleText(QQuickItem *from, const QString &wanted)
{
    if (!from || !from->isVisible())
        return nullptr;
    if (from->property("text").toString() == wanted && from->width() > 0)
        return from;
    const QList<QQuickItem *> kids = from->childItems();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (QQuickItem *hit = visibleText(*it, wanted))
            return hit;
    return nullptr;
}

// Every shown text item (Text, Label) under `from` whose text is `wanted`, in any letter case (cards
// write names in title case).
void shownTexts(QQuickItem *from, const QString &wanted, QList<QQuickItem *> &out)
{
    if (!from || !from->isVisible())
        return;
    if (from->inherits("QQuickText") && from->property("text").toString().compare(wanted, Qt::CaseInsensitive) == 0)
        out << from;
    for (QQuickItem *c : from->childItems())
        shownTexts(c, wanted, out);
}

QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }
} // namespace

class BookingWindowTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;

    QQuickItem *root() const { return window->contentItem(); }
    QQuickItem *shown(const QString &name)
    {
        if (QQuickItem *item = visibleItem(root(), name))
            return item;
        for (QObject *o : window->findChildren<QObject *>(name))
            if (o->inherits("QQuickPopup") && o->property("opened").toBool())
                return qobject_cast<QQuickItem *>(o->property("contentItem").value<QObject *>());
        return nullptr;
    }
    QQuickItem *waitFor(const QString &name, int ms = 20000)
    {
        QQuickItem *item = nullptr;
        QTest::qWaitFor([&] { return (item = shown(name)) != nullptr && shownOnScreen(item); }, ms);
        return item;
    }
    QQuickItem *waitForText(const QString &wanted, int ms = 20000)
    {
        QQuickItem *item = nullptr;
        QTest::qWaitFor([&] { return (item = visibleText(root(), wanted)) != nullptr; }, ms);
        return item;
    }
    // Scrolls the flickables holding `item` so that it is in view, as a user scrolls to it.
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
    bool click(QQuickItem *item)
    {
        if (!item)
            return false;
        bringIntoView(item);
        QPointer<QQuickItem> held(item); // a list rebuilt meanwhile deletes its rows
        for (int i = 0; i < 30; ++i) { // a page still sliding in moves the item: wait until it rests
            const QPointF at = item->mapToScene({0, 0});
            QTest::qWait(50);
            if (!held)
                return false;
            if (item->mapToScene({0, 0}) == at)
                break;
        }
        QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
        QTest::qWait(150);
        return true;
    }
    bool clickName(const QString &name) { return click(waitFor(name)); }
    void type(const QString &keys, int gapMs = 60)
    {
        for (QChar c : keys) {
            QTest::qWait(gapMs);
            QTest::keyClick(window, c.toLatin1());
        }
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = {})
    {
        QTest::qWait(30);
        QTest::keyClick(window, k, m);
    }
    bool typeInto(const QString &field, const QString &value, bool enter = true)
    {
        QQuickItem *item = waitFor(field);
        if (!item)
            return false;
        click(item);
        type(value);
        if (enter)
            key(Qt::Key_Return);
        return true;
    }
    // A side-menu page: the group's row (when its entries are folded) and the entry's row, by the
    // menu's own titles.
    // Back to the shell with its side menu: pages pushed over it closed, the sale page closed by its back
    // mark.
    void home()
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QTest::qWait(200);
        if (QQuickItem *sale = shown(QStringLiteral("salePage")))
            if (QQuickItem *back = visibleItem(sale, QStringLiteral("toolbarBack")))
                click(back);
        QTest::qWaitFor([&] { return !shown(QStringLiteral("salePage")); }, 5000);
    }
    bool openMenu(const QString &group, const QString &entry = {})
    {
        home();
        if (entry.isEmpty())
            return clickName(QStringLiteral("menuRow_") + group);
        if (!visibleItem(root(), QStringLiteral("subRow_") + entry) && !clickName(QStringLiteral("menuRow_") + group))
            return false;
        return clickName(QStringLiteral("subRow_") + entry);
    }
    // The cart's lines as the checkout panel lists them.
    QQuickItem *panel() { return shown(QStringLiteral("cartSummaryPanel")); }
    int lineCount()
    {
        QQuickItem *list = panel() ? visibleItem(panel(), QStringLiteral("cartLineList")) : nullptr;
        return list ? list->property("count").toInt() : 0;
    }
    bool openBillingScreen()
    {
        home();
        if (!clickName(QStringLiteral("createSaleButton")))
            return false;
        return waitFor(QStringLiteral("cartScreen"), 30000) != nullptr;
    }
    bool clearCart()
    {
        if (QQuickItem *bar = shown(QStringLiteral("collapsedItemsBar")))
            click(bar);
        if (lineCount() == 0)
            return true;
        if (!clickName(QStringLiteral("clearCartButton")) || !waitFor(QStringLiteral("clearCartDialog")))
            return false;
        key(Qt::Key_Return);
        return QTest::qWaitFor([&] { return lineCount() == 0; }, 10000);
    }
    // Types into the billing screen's search until exactly one product shows, then adds it with Enter.
    bool searchAndAdd(const QString &typed)
    {
        QQuickItem *search = waitFor(QStringLiteral("cartSearchField"));
        QQuickItem *grid = shown(QStringLiteral("productGrid"));
        if (!search || !grid)
            return false;
        bool found = false;
        for (int attempt = 0; attempt < 3 && !found; ++attempt) {
            click(search);
            key(Qt::Key_A, Qt::ControlModifier);
            key(Qt::Key_Backspace);
            type(typed, 130);
            found = QTest::qWaitFor([&] {
                return grid->property("count").toInt() == 1 && search->property("text").toString() == typed;
            }, 10000);
        }
        if (!found)
            return false;
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        return true;
    }

    // Lower-case words of what the store itself holds (products, categories, tables, units, staff, the
    // store): names a Hindi screen shows as they are.
    // The shown card of the customer named `name`.
    QQuickItem *cardOf(const QString &name)
    {
        QList<QQuickItem *> names;
        shownTexts(root(), name, names);
        for (QQuickItem *n : names)
            for (QQuickItem *p = n; p; p = p->parentItem())
                if (p->objectName() == QLatin1String("appointmentCard"))
                    return p;
        return nullptr;
    }
    Json bookingById(const Json &id)
    {
        for (const Json &a : backend.state()["appointments"])
            if (a["id"] == id)
                return a;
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
        engine = kiravo::startApplication();
        QVERIFY(engine);
        window = kiravo::mainWindow(*engine);
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        window->showNormal();
        window->resize(QSize(1366, 768));
        QTRY_COMPARE(window->size(), QSize(1366, 768));
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(demo::kOwnerMobile)));
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        QVERIFY(waitFor(QStringLiteral("createSaleButton"), 30000));
        QVERIFY(waitFor(QStringLiteral("menuRow_Appointments"), 30000));
        QTest::qWait(1500); // the menu is built again once the store's rights are in
    }

    void bookThenBill()
    {
        const QString name = QStringLiteral("Meera D'Cruz"), mobile = QStringLiteral("9123456780");
        QVERIFY(openMenu(QStringLiteral("Appointments")));
        QVERIFY(waitFor(QStringLiteral("myAppointmentsScreen"), 30000));
        QVERIFY(clickName(QStringLiteral("createAppointmentButton")));
        QVERIFY(waitFor(QStringLiteral("appointmentSummary"), 10000));

        // An item from the grid, weighed when it sells by weight.
        QQuickItem *grid = waitFor(QStringLiteral("productGrid"));
        QVERIFY(grid);
        QList<QQuickItem *> tiles;
        QTRY_VERIFY_WITH_TIMEOUT((tiles.clear(), shownTexts(grid, QStringLiteral("Basmati Rice"), tiles), !tiles.isEmpty()), 15000);
        QVERIFY(click(tiles.first()));
        if (waitFor(QStringLiteral("weightDialog"), 3000)) {
            QTRY_VERIFY(shown(QStringLiteral("customWeightField"))->hasActiveFocus());
            key(Qt::Key_A, Qt::ControlModifier);
            type(QStringLiteral("1"));
            key(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("weightDialog")), 5000);
        }
        QQuickItem *summary = waitFor(QStringLiteral("appointmentSummary"));
        QVERIFY(summary);
        QTRY_VERIFY_WITH_TIMEOUT(visibleText(summary, QStringLiteral("1 Items")), 10000);

        // The customer, the booking amount, tomorrow at 11:00 to 11:30.
        QVERIFY(typeInto(QStringLiteral("apptCustomerMobile"), mobile, false));
        QVERIFY(typeInto(QStringLiteral("apptCustomerName"), name, false));
        QVERIFY(typeInto(QStringLiteral("apptBookingAmount"), QStringLiteral("50"), false));
        const QString day = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        for (const auto &[field, value] : {std::pair{"apptDate", day}, std::pair{"apptStart", QStringLiteral("11:00")},
                                           std::pair{"apptEnd", QStringLiteral("11:30")}}) {
            QVERIFY(clickName(QString::fromLatin1(field)));
            key(Qt::Key_A, Qt::ControlModifier);
            type(value);
            key(Qt::Key_Tab);
        }
        const size_t bookingsBefore = backend.state()["appointments"].size();
        QVERIFY(clickName(QStringLiteral("apptSaveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("appointmentSummary")), 15000);

        // On the stand-in, as typed; in the Pending list.
        QCOMPARE(backend.state()["appointments"].size(), bookingsBefore + 1);
        const Json booking = backend.state()["appointments"].back();
        QVERIFY2(booking.contains("walkin_customer"), qPrintable(json::dumpText(booking)));
        QCOMPARE(text(booking["walkin_customer"]["name"]), name);
        QCOMPARE(text(booking["walkin_customer"]["mobile"]), mobile);
        QCOMPARE(text(booking["appointmentDate"]).left(10), day);
        QVERIFY2(text(booking["appointmentStartTime"]).startsWith(QStringLiteral("11:00")), qPrintable(text(booking["appointmentStartTime"])));
        QCOMPARE(text(booking["status"]), QStringLiteral("pending"));
        QVERIFY(clickName(QStringLiteral("appointmentTab_pending")));
        QQuickItem *card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(name)) != nullptr, 15000);

        // Accepted, it moves to Scheduled, whose card bills it.
        QVERIFY(click(visibleItem(card, QStringLiteral("cardAccept"))));
        QTRY_VERIFY_WITH_TIMEOUT(text(bookingById(booking["id"])["status"]) != QStringLiteral("pending"), 15000);
        QVERIFY(clickName(QStringLiteral("appointmentTab_scheduled")));
        QTRY_VERIFY_WITH_TIMEOUT((card = cardOf(name)) != nullptr, 15000);
        const size_t ordersBefore = backend.state()["orders"].size();
        QVERIFY(click(visibleItem(card, QStringLiteral("cardCreateBill"))));
        QVERIFY(waitFor(QStringLiteral("appointmentSummary"), 15000));
        QQuickItem *save = waitFor(QStringLiteral("apptSaveButton"));
        QVERIFY(save);
        QTRY_COMPARE_WITH_TIMEOUT(shown(QStringLiteral("apptCustomerName"))->property("text").toString(), name, 10000);
        QVERIFY(click(save));
        QTRY_COMPARE_WITH_TIMEOUT(backend.state()["orders"].size(), ordersBefore + 1, 15000);
        const Json order = backend.state()["orders"].back();
        QCOMPARE(text(order["appointmentId"]), text(booking["id"]));
        QCOMPARE(text(order["customerName"]), name);
        QCOMPARE(text(order["customerPhone"]), mobile);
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
