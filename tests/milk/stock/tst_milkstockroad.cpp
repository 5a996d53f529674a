// Milk stock after delivery through the window only: the application starts as main() starts it, against
// the stand-in backend; people sign in by typing, then click and type on items found by objectName or
// visible text, and the stand-in's records say what reached the server. The owner records a batch of
// Toned Milk; the partner (a distributor) requests an EXPIRY return naming it, with a photo; the owner
// takes it through approval, transit, arrival, a 6 + 4 of 10 quality check and closing, and sees the
// ledger impact; the partner transfers 20 L at a custom price past the credit warning, and it is
// approved and executed; the owner records 20 crates issued to the partner and 5 returned, sees 15
// pending in the hub, the ledger and the aging report (never another partner's figures meanwhile);
// the 6 h and 1 h near-expiry views and the wastage view show the seeded batches.
#include "Await.h"
#include "Await.h"
#include "SignIn.h"
#include "TestBackend.h"
#include "Render.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "TestMain.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "milk/core/UserAccess.h"
#include "net/BaseService.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "ui/DateTimeUtils.h"

#include <QPointer>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QWheelEvent>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }

bool shownOnScreen(QQuickItem *item)
{
    for (QQuickItem *i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() <= 0)
            return false;
    return item && item->width() > 0 && item->height() > 0;
}

// Depth first, visible branches only, the top-most first.
QQuickItem *topmostItem(QQuickItem *from, const QString &name)
{
    if (!from || !from->isVisible())
        return nullptr;
    if (from->objectName() == name)
        return from;
    const QList<QQuickItem *> kids = from->childItems();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (QQuickItem *hit = topmostItem(*it, name))
            return hit;
    return nullptr;
}

QQuickItem *visibleText(QQuickItem *from, const QString &wanted)
{
    if (!from || !from->isVisible())
        return nullptr;
    const QVariant t = from->property("text");
    if (t.isValid() && t.toString() == wanted && from->width() > 0 && !from->inherits("QQuickTextInput"))
        return from;
    const QList<QQuickItem *> kids = from->childItems();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (QQuickItem *hit = visibleText(*it, wanted))
            return hit;
    return nullptr;
}

// The records of one kind the stand-in holds.
Json records(TestBackend &b, const char *kind)
{
    const Json s = b.state();
    return s.contains(kind) ? s[kind] : Json::array();
}
} // namespace

class MilkStockRoadTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    WindowDriver menu; // the side menu's rows
    QTemporaryDir files;
    QString newBatchId;
    QString returnId;
    QString evidenceUrl; // the return's evidence photo, as its upload gave it

    QQuickItem *root() const { return window->contentItem(); }
    // Open popups first (they draw above the page), then the page.
    QList<QQuickItem *> layers() const
    {
        QList<QQuickItem *> out;
        for (QQuickItem *layer : root()->childItems())
            if (layer->inherits("QQuickOverlay"))
                for (QQuickItem *p : layer->childItems())
                    if (p->isVisible())
                        out.prepend(p);
        out << root();
        return out;
    }
    // An item by objectName, or an open popup's content (a popup is no item: its name is on the popup).
    QQuickItem *shown(const QString &name) const
    {
        for (QQuickItem *layer : layers())
            if (QQuickItem *hit = topmostItem(layer, name))
                return hit;
        for (QObject *o : window->findChildren<QObject *>(name))
            if (o->inherits("QQuickPopup") && o->property("opened").toBool())
                return qobject_cast<QQuickItem *>(o->property("contentItem").value<QObject *>());
        return nullptr;
    }
    QQuickItem *shownText(const QString &wanted) const
    {
        for (QQuickItem *layer : layers())
            if (QQuickItem *hit = visibleText(layer, wanted))
                return hit;
        return nullptr;
    }
    // The text a wheel draws in its middle row.
    static QString centredText(QQuickItem *wheel)
    {
        QList<QQuickItem *> stack{wheel};
        while (!stack.isEmpty()) {
            QQuickItem *item = stack.takeLast();
            if (item != wheel && item->isVisible() && item->opacity() > 0 && item->property("text").isValid()) {
                const qreal mid = item->mapToItem(wheel, QPointF(0, item->height() / 2)).y();
                if (qAbs(mid - wheel->height() / 2) < 2)
                    return item->property("text").toString();
            }
            stack << item->childItems();
        }
        return {};
    }
    QQuickItem *waitFor(const QString &name, int ms = 15000)
    {
        QQuickItem *item = nullptr;
        QTest::qWaitFor([&] { return (item = shown(name)) != nullptr && shownOnScreen(item); }, ms);
        return item;
    }
    QQuickItem *waitForText(const QString &wanted, int ms = 15000)
    {
        QQuickItem *item = nullptr;
        QTest::qWaitFor([&] { return (item = shownText(wanted)) != nullptr && shownOnScreen(item); }, ms);
        return item;
    }
    void wheel(QQuickItem *area, int step)
    {
        const QPointF at = area->mapToScene(QPointF(area->width() / 2, area->height() / 2));
        QWheelEvent e(at, window->mapToGlobal(at), QPoint(), QPoint(0, step), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &e);
        QTest::qWait(60);
    }
    // Wheels every scrolling ancestor until the item's middle is inside it.
    void scrollIntoView(QQuickItem *item)
    {
        for (QQuickItem *area = item->parentItem(); area; area = area->parentItem()) {
            if (!area->inherits("QQuickFlickable"))
                continue;
            for (int i = 0; i < 40; ++i) {
                const qreal y = item->mapToItem(area, QPointF(0, item->height() / 2)).y();
                if (y >= 4 && y <= area->height() - 4)
                    break;
                wheel(area, y < 4 ? 120 : -120);
            }
        }
    }
    bool click(QQuickItem *target)
    {
        // The menu is rebuilt when late data arrive: an item may go while its place is awaited.
        QPointer<QQuickItem> item(target);
        if (!item)
            return false;
        // A screen that just opened fades or slides in (the page stack takes no input meanwhile) and is laid
        // out: wait until the stack is idle and the item stays put.
        QTest::qWaitFor([&] { return !stackBusy(root()); }, 5000);
        if (!item)
            return false;
        QPointF at = item->mapToScene({0, 0});
        for (int i = 0; i < 30; ++i) {
            QTest::qWait(100);
            if (!item)
                return false;
            const QPointF now = item->mapToScene({0, 0});
            if (now == at)
                break;
            at = now;
        }
        scrollIntoView(item);
        if (!item)
            return false;
        QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
        QTest::qWait(80);
        return true;
    }
    bool clickName(const QString &name) { return click(waitFor(name)); }
    bool clickText(const QString &wanted) { return click(waitForText(wanted)); }
    void type(const QString &keys)
    {
        for (QChar c : keys) {
            QTest::qWait(40);
            QTest::keyClick(window, c.toLatin1());
        }
    }
    bool typeInto(const QString &field, const QString &value)
    {
        QQuickItem *item = waitFor(field);
        if (!item)
            return false;
        click(item);
        type(value);
        return true;
    }
    // Picks a choice of a drop-down by its text: the list is opened with a click and walked down with the
    // arrow key until the choice is drawn, then the choice is clicked.
    bool choose(const QString &box, const QString &choice, int steps = 80)
    {
        if (!clickName(box))
            return false;
        QTest::qWait(300);
        for (int i = 0; i < steps; ++i) {
            if (QQuickItem *item = shownText(choice); item && shownOnScreen(item) && insideItsList(item))
                return click(item);
            QTest::keyClick(window, Qt::Key_Down);
            QTest::qWait(80);
        }
        snap(QStringLiteral("choose-failed"));
        return false;
    }
    // Whether the item's middle is inside the scrolling list that holds it (a list draws only that part).
    static bool insideItsList(QQuickItem *item)
    {
        for (QQuickItem *area = item->parentItem(); area; area = area->parentItem())
            if (area->inherits("QQuickFlickable")) {
                const qreal y = item->mapToItem(area, QPointF(0, item->height() / 2)).y();
                return y >= 0 && y <= area->height();
            }
        return true;
    }
    static bool stackBusy(QQuickItem *from)
    {
        if (!from)
            return false;
        if (from->inherits("QQuickStackView") && from->property("busy").toBool())
            return true;
        for (QQuickItem *c : from->childItems())
            if (stackBusy(c))
                return true;
        return false;
    }
    // The side menu's milk entry, its group and the entry of that group.
    bool openMilkEntry(const QString &group, const QString &entry)
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QTest::qWait(200);
        return menu.openMenu(QStringLiteral("Milk Distribution"), group, entry);
    }
    void signIn(const char *mobile)
    {
        // At the start the window shows either the sign-in screen or a session already signed in.
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("phoneField")) || shown(QStringLiteral("webRootPage")), 30000);
        if (!shown(QStringLiteral("phoneField")))
            signOut();
        // Keys typed while the sign-in screen still settles can be lost: typed again until the field holds them.
        for (int attempt = 0; attempt < 3; ++attempt) {
            QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(mobile)));
            if (QTest::qWaitFor([&] { return shown(QStringLiteral("phoneField"))
                                             && shown(QStringLiteral("phoneField"))->property("text").toString() == QString::fromLatin1(mobile); }, 500))
                break;
        }
        QCOMPARE(shown(QStringLiteral("phoneField"))->property("text").toString(), QString::fromLatin1(mobile));
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(waitFor(QStringLiteral("webRootPage"), 30000));
    }
    void signOut()
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        // The menu is rebuilt when late data arrive, which can take a tap with it: tapped until asked.
        for (int attempt = 0; attempt < 3 && !waitFor(QStringLiteral("confirmYes"), attempt ? 3000 : 1); ++attempt)
            click(menu.menuRow(QStringLiteral("menuRow_Logout")));
        QVERIFY(clickName(QStringLiteral("confirmYes")));
        QVERIFY(waitFor(QStringLiteral("phoneField"), 20000));
    }
    // KIRAVO_MILKROAD_RENDER=1 writes a picture of the window at each named step.
    void snap(const QString &name)
    {
        if (qEnvironmentVariableIsSet("KIRAVO_MILKSTOCK_RENDER"))
            renderToPng(window, QStringLiteral("milkstock-") + name);
    }
    UserAccessController *access() const { return Registry::instance().tryFind<UserAccessController>(); }
    void waitForAccess()
    {
        QTest::qWait(50);
        QTRY_VERIFY_WITH_TIMEOUT(access() && !access()->isLoading(), 15000);
    }
    // A route the user cannot reach from the menu, asked for by name: where the window ends up.
    QString opened(const QString &route)
    {
        Navigator::instance().toNamed(route, QVariant());
        QTest::qWait(400);
        QString at = Navigator::instance().currentRoute();
        if (at == QLatin1String("/permissionDenied") && !waitFor(QStringLiteral("permissionDeniedScreen"), 5000))
            at += QStringLiteral(" (its screen not shown)");
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QTest::qWait(200);
        return at;
    }
    // Replaces a field's text: a click into it, everything selected, the new text.
    bool retype(const QString &field, const QString &value)
    {
        QQuickItem *item = waitFor(field);
        if (!item)
            return false;
        click(item);
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Backspace);
        type(value);
        return true;
    }
    QString shownText(const char *name) const
    {
        QQuickItem *item = shown(QString::fromLatin1(name));
        return item ? item->property("text").toString() : QString();
    }
    // The file picker the screen opened, given a picture as if the person chose it.
    // The desktop picker cannot be driven here: the screen is handed the picture it would return.
    bool pickPicture(const QString &path)
    {
        QQuickItem *screen = waitFor(QStringLiteral("returnRequestScreen"));
        return screen && QMetaObject::invokeMethod(screen, "photoPicked", Q_ARG(QVariant, QVariant(path)));
    }
    // The fixture the partner screens of another issue set up: Toned Milk assigned to the partner,
    // and partner 2's credit limit lowered.
    void ownerFixture()
    {
        const auto assigned = kiravo::test::await(BaseService().putData(
            Json{{"assignedProducts", Json::array({Json{{"productId", 3}}})}}, QStringLiteral("distribution/partners/1/assigned-products")));
        QCOMPARE(assigned.statusCode, 200);
        const auto limit = kiravo::test::await(BaseService().putData(
            Json{{"name", "Partner 02 Distributors"}, {"phone", "9810000002"}, {"email", nullptr}, {"address", "Sector 2"},
                 {"gstNumber", nullptr}, {"partnerType", "DISTRIBUTOR"}, {"status", "ACTIVE"}, {"creditLimit", 500},
                 {"crateLimit", 100}, {"code", "P002"}},
            QStringLiteral("distribution/partners/2")));
        QCOMPARE(limit.statusCode, 200);
    }
    Json lastBody(const QString &path, const char *method)
    {
        Json out;
        for (const Json &r : backend.requests(path))
            if (text(r["method"]) == QLatin1String(method))
                out = r["body"];
        return out;
    }
    int count(const QString &path, const char *method)
    {
        int n = 0;
        for (const Json &r : backend.requests(path))
            n += text(r["method"]) == QLatin1String(method);
        return n;
    }
    Json returnRecord() { return records(backend, "milkReturns").empty() ? Json() : records(backend, "milkReturns")[0]; }
    QString returnStatus() { return text(returnRecord()["status"]); }

private Q_SLOTS:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(files.isValid());
        QVERIFY(backend.start());
        backend.pointClientHere();
        startWindow(engine, window, menu);
    }
    // A failed step leaves its screen and dialogs behind: a picture of them, then the window back at its root.
    // The factory's transfer from one partner to another (picked by their shown texts, in the language shown):
    // the partner chosen to send is not offered to receive, and both picks and the product reach the request.
    // A transfer moves stock its sender holds: the partner takes in a GRN of 40 L of Toned Milk first.
    void stockPartner(int partnerId)
    {
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/seedGrn"), Json{{"partnerId", partnerId}, {"received", true}}).status, 200);
    }
    void factoryTransfers(int senderId, const QString &sender, int recipientId, const QString &recipient)
    {
        stockPartner(senderId);
        QVERIFY(openMilkEntry(QStringLiteral("Daily operations"), QStringLiteral("Transfers")));
        QVERIFY(clickName(QStringLiteral("addTransferButton")));
        QVERIFY(waitFor(QStringLiteral("transferCreateScreen")));
        QVERIFY(choose(QStringLiteral("transferSender"), sender));
        QTRY_COMPARE_WITH_TIMEOUT(waitFor(QStringLiteral("transferSender"))->property("displayText").toString(), sender, 5000);
        QVERIFY(clickName(QStringLiteral("transferRecipient")));
        QVERIFY(waitFor(QStringLiteral("transferRecipientOption_%1").arg(senderId == 1 ? 2 : 1)));
        QQuickItem *same = shown(QStringLiteral("transferRecipientOption_%1").arg(senderId));
        QVERIFY2(!same || !shownOnScreen(same), "the sender is offered as the recipient");
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("transferRecipientOption_%1").arg(senderId == 1 ? 2 : 1)), 5000);
        QVERIFY(choose(QStringLiteral("transferRecipient"), recipient));
        QVERIFY(clickName(QStringLiteral("pricingMode_CUSTOM")));
        QVERIFY(typeInto(QStringLiteral("priceJustification"), QStringLiteral("Stock moved")));
        QVERIFY(clickName(QStringLiteral("addTransferItem")));
        QVERIFY(waitFor(QStringLiteral("addTransferItemDialog")));
        QVERIFY(typeInto(QStringLiteral("transferItemProductSearch"), QStringLiteral("Toned")));
        QVERIFY(choose(QStringLiteral("transferItemProduct"), QStringLiteral("Toned Milk")));
        QVERIFY(typeInto(QStringLiteral("transferItemQuantity"), QStringLiteral("2")));
        QVERIFY(typeInto(QStringLiteral("transferItemPrice"), QStringLiteral("30")));
        QVERIFY(clickName(QStringLiteral("confirmTransferItem")));
        QVERIFY(waitFor(QStringLiteral("transferLine_0")));
        const size_t before = records(backend, "milkTransfers").size();
        QVERIFY(clickName(QStringLiteral("createTransfer")));
        QTRY_VERIFY_WITH_TIMEOUT(records(backend, "milkTransfers").size() == before + 1 || shown(QStringLiteral("proceedCredit")), 10000);
        if (records(backend, "milkTransfers").size() == before)
            QVERIFY(clickName(QStringLiteral("proceedCredit")));
        QTRY_COMPARE_WITH_TIMEOUT(records(backend, "milkTransfers").size(), before + 1, 10000);
        const Json sent = lastBody(QStringLiteral("distribution/transfers"), "POST");
        QCOMPARE(sent["senderPartnerId"], Json(senderId));
        QCOMPARE(sent["recipientPartnerId"], Json(recipientId));
        QCOMPARE(sent["items"][0]["productId"], Json(3)); // Toned Milk
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("transferCreateScreen")), 10000);
    }

    void cleanup()
    {
        if (!QTest::currentTestFailed())
            return;
        renderToPng(window, QStringLiteral("milkstock-failed-") + QString::fromLatin1(QTest::currentTestFunction()));
        // A popup closed may take others with it: each is looked at only while it lives.
        QList<QPointer<QObject>> all;
        for (QObject *o : window->findChildren<QObject *>())
            all << o;
        for (const QPointer<QObject> &o : all)
            if (o && o->inherits("QQuickPopup") && o->property("opened").toBool())
                QMetaObject::invokeMethod(o, "close");
        QTest::qWait(300);
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QTest::qWait(300);
    }

    void ownerRecordsABatchOfTonedMilk()
    {
        signIn(demo::kOwnerMobile);
        waitForAccess();
        QTRY_VERIFY_WITH_TIMEOUT(menu.menuRow(QStringLiteral("menuRow_Milk Distribution")), 20000);
        ownerFixture();
        QVERIFY(openMilkEntry(QStringLiteral("Daily operations"), QStringLiteral("Batches")));
        QVERIFY(waitFor(QStringLiteral("batchesListScreen")));
        QVERIFY(waitFor(QStringLiteral("batch_1")));
        QVERIFY(clickName(QStringLiteral("addBatchButton")));
        QVERIFY(waitFor(QStringLiteral("batchFormScreen")));
        QVERIFY(typeInto(QStringLiteral("batchProductSearch"), QStringLiteral("Toned")));
        QVERIFY(choose(QStringLiteral("batchProduct"), QStringLiteral("Toned Milk")));
        QVERIFY(choose(QStringLiteral("batchVariant"), QStringLiteral("500 ml")));
        QVERIFY(clickName(QStringLiteral("batch_production")));
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QVERIFY(clickName(QStringLiteral("calendarDay_") + today));
        QVERIFY(typeInto(QStringLiteral("batchInitial"), QStringLiteral("100")));
        QVERIFY(typeInto(QStringLiteral("batchAvailable"), QStringLiteral("100")));
        QVERIFY(typeInto(QStringLiteral("batchNumber"), QStringLiteral(" TM-NEW ")));
        snap(QStringLiteral("batch-form"));
        QVERIFY(clickName(QStringLiteral("saveBatch")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("batchFormScreen")), 10000);
        const Json b = records(backend, "milkBatches").back();
        QCOMPARE(text(b["batchNumber"]), QStringLiteral("TM-NEW"));
        QCOMPARE(b["productId"], Json(3));
        QCOMPARE(b["variantId"], Json(301));
        QCOMPARE(text(b["productionDate"]), today);
        // The expiry follows the production date by three days.
        QCOMPARE(text(b["expiryDate"]), QDate::currentDate().addDays(3).toString(Qt::ISODate));
        newBatchId = text(b["id"]);
        QVERIFY(waitFor(QStringLiteral("batch_") + newBatchId));
        // The card names the variant with its product.
        QCOMPARE(shownText(qPrintable(QStringLiteral("batchVariant_") + newBatchId)), QStringLiteral("Variant: 500 ml"));
        signOut();
    }

    void partnerRequestsAnExpiryReturnWithAPhoto()
    {
        signIn(demo::kStaffMobile);
        waitForAccess();
        QTRY_VERIFY_WITH_TIMEOUT(menu.menuRow(QStringLiteral("menuRow_Milk Distribution")), 20000);
        QVERIFY(openMilkEntry(QStringLiteral("Daily operations"), QStringLiteral("Returns")));
        QVERIFY(waitFor(QStringLiteral("returnsListScreen")));
        QVERIFY(waitForText(QStringLiteral("No returns found")));
        QVERIFY(clickName(QStringLiteral("addReturnButton")));
        QVERIFY(waitFor(QStringLiteral("returnRequestScreen")));
        // A DAMAGE line first: without a photo nothing is sent.
        QVERIFY(clickName(QStringLiteral("addReturnItem")));
        QVERIFY(waitFor(QStringLiteral("addReturnItemDialog")));
        QVERIFY(choose(QStringLiteral("returnItemProduct"), QStringLiteral("Toned Milk")));
        QVERIFY(choose(QStringLiteral("returnItemVariant"), QStringLiteral("500 ml")));
        QVERIFY(choose(QStringLiteral("returnItemBatch"), QStringLiteral("TM-NEW (100 L)")));
        QVERIFY(choose(QStringLiteral("returnItemCondition"), QStringLiteral("EXPIRED")));
        QVERIFY(typeInto(QStringLiteral("returnItemQuantity"), QStringLiteral("10")));
        QVERIFY(clickName(QStringLiteral("confirmReturnItem")));
        QVERIFY(waitFor(QStringLiteral("returnLine_0")));
        QVERIFY(clickName(QStringLiteral("submitReturn")));
        QVERIFY(waitForText(QStringLiteral("Please add at least 1 evidence photo"), 5000));
        QCOMPARE(count(QStringLiteral("distribution/returns/request"), "POST"), 0);
        // Then EXPIRY, with a photo uploaded to the file service.
        QVERIFY(choose(QStringLiteral("returnReason"), QStringLiteral("EXPIRY")));
        const QString photo = files.filePath(QStringLiteral("sour.png"));
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::yellow);
        QVERIFY(img.save(photo));
        QVERIFY(pickPicture(photo));
        QVERIFY(waitForText(QStringLiteral("Photo uploaded successfully"), 10000));
        QVERIFY(waitFor(QStringLiteral("returnPhoto_0")));
        // The preferred pickup is a day from the calendar and a time of that day, shown as a local time and sent
        // as the instant it names (before: a free text "ISO or text").
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QVERIFY(clickName(QStringLiteral("pickupPreferredAt")));
        QVERIFY(clickName(QStringLiteral("calendarDay_") + today));
        QVERIFY(waitFor(QStringLiteral("pickupTimeDialog")));
        QVERIFY(clickText(QStringLiteral("OK")));
        const QDateTime preferred(QDate::fromString(today, Qt::ISODate), QTime(10, 0));
        QTRY_COMPARE_WITH_TIMEOUT(waitFor(QStringLiteral("pickupPreferredAt"))->property("text").toString(),
                                  QLocale(QStringLiteral("en_US")).toString(preferred, QStringLiteral("dd MMM yyyy, HH:mm")), 5000);
        snap(QStringLiteral("return-request"));
        QVERIFY(clickName(QStringLiteral("submitReturn")));
        QTRY_VERIFY_WITH_TIMEOUT(!records(backend, "milkReturns").empty(), 10000);
        QCOMPARE(text(lastBody(QStringLiteral("distribution/returns/request"), "POST")["pickupPreferredAt"]),
                 preferred.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("returnRequestScreen")), 10000);
        const Json body = lastBody(QStringLiteral("distribution/returns/request"), "POST");
        QStringList order;
        for (auto it = body.begin(); it != body.end(); ++it)
            order << QString::fromStdString(it.key());
        QCOMPARE(order.first(), QStringLiteral("storeId"));
        QCOMPARE(order.last(), QStringLiteral("partnerId"));
        QCOMPARE(body["partnerId"], Json(1));
        const Json r = returnRecord();
        returnId = text(r["id"]);
        QCOMPARE(text(r["reason"]), QStringLiteral("EXPIRY"));
        QCOMPARE(text(r["items"][0]["batchId"]), newBatchId);
        QCOMPARE(text(r["items"][0]["condition"]), QStringLiteral("EXPIRED"));
        QCOMPARE(r["items"][0]["variantId"], Json(301));
        QCOMPARE(r["evidencePhotos"].size(), size_t(1));
        // The stand-in serves the address it gave.
        const QString url = text(r["evidencePhotos"][0]);
        QVERIFY2(url.endsWith(QLatin1String("sour.png")), qPrintable(url));
        QNetworkAccessManager nam;
        std::unique_ptr<QNetworkReply> got(nam.get(QNetworkRequest(QUrl(url))));
        QTRY_VERIFY_WITH_TIMEOUT(got->isFinished(), 10000);
        QCOMPARE(got->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        // The request carried the address the upload gave, and it serves the picked picture's bytes.
        QCOMPARE(body["evidencePhotos"], r["evidencePhotos"]);
        QFile picked(photo);
        QVERIFY(picked.open(QIODevice::ReadOnly));
        QCOMPARE(got->readAll(), picked.readAll());
        evidenceUrl = url;
        QVERIFY(waitFor(QStringLiteral("return_") + returnId));
        // The partner's crates: its own face, nothing held yet.
        QVERIFY(openMilkEntry(QStringLiteral("Returns & stock"), QStringLiteral("Crates")));
        QVERIFY(waitForText(QStringLiteral("My Crates")));
        QTRY_COMPARE_WITH_TIMEOUT(shownText("myPendingCrates"), QStringLiteral("0"), 10000);
        // The hub's dashboard action opens the partner's crate dashboard with the same holding.
        QVERIFY(clickName(QStringLiteral("openCrateDashboard")));
        QVERIFY(waitFor(QStringLiteral("crateDashboardScreen")));
        QTRY_COMPARE_WITH_TIMEOUT(shownText("dashboardPending"), QStringLiteral("0"), 10000);
        QVERIFY(Navigator::instance().pop());
        QVERIFY(waitFor(QStringLiteral("crateHubScreen")));
        signOut();
    }

    void ownerTakesTheReturnThroughQualityCheck()
    {
        signIn(demo::kOwnerMobile);
        waitForAccess();
        QTRY_VERIFY_WITH_TIMEOUT(menu.menuRow(QStringLiteral("menuRow_Milk Distribution")), 20000);
        QVERIFY(openMilkEntry(QStringLiteral("Daily operations"), QStringLiteral("Returns")));
        QVERIFY(waitForText(QStringLiteral("Returns (Factory Queue)")));
        QVERIFY(clickName(QStringLiteral("return_") + returnId));
        QVERIFY(waitFor(QStringLiteral("returnDetailScreen")));
        QTRY_COMPARE_WITH_TIMEOUT(shownText("evidenceUrl_0"), evidenceUrl, 10000);
        // The line names its variant.
        QCOMPARE(shownText("returnVariant_0"), QStringLiteral("500 ml"));
        QVERIFY(clickName(QStringLiteral("approveReturn")));
        QTRY_COMPARE_WITH_TIMEOUT(returnStatus(), QStringLiteral("FACTORY_APPROVAL"), 10000);
        QVERIFY(clickName(QStringLiteral("markInTransit")));
        QTRY_COMPARE_WITH_TIMEOUT(returnStatus(), QStringLiteral("IN_TRANSIT"), 10000);
        QVERIFY(clickName(QStringLiteral("markArrived")));
        QTRY_COMPARE_WITH_TIMEOUT(returnStatus(), QStringLiteral("ARRIVED"), 10000);
        QVERIFY(clickName(QStringLiteral("startQc")));
        QVERIFY(waitFor(QStringLiteral("returnQcScreen")));
        // A word is invalid and nothing is sent; so is more than was requested.
        QVERIFY(retype(QStringLiteral("qcAccepted_0"), QStringLiteral("abc")));
        QVERIFY(waitFor(QStringLiteral("qcAcceptedError_0")));
        QVERIFY(clickName(QStringLiteral("submitQc")));
        QVERIFY(retype(QStringLiteral("qcAccepted_0"), QStringLiteral("-1")));
        QVERIFY(waitFor(QStringLiteral("qcAcceptedError_0")));
        QVERIFY(clickName(QStringLiteral("submitQc")));
        QVERIFY(retype(QStringLiteral("qcAccepted_0"), QStringLiteral("6")));
        QVERIFY(retype(QStringLiteral("qcRejected_0"), QStringLiteral("5")));
        QVERIFY(clickName(QStringLiteral("submitQc")));
        QVERIFY(waitForText(QStringLiteral("Item 1: accepted + rejected cannot exceed requested"), 5000));
        QTest::qWait(300);
        QCOMPARE(count(QStringLiteral("distribution/returns/") + returnId + QStringLiteral("/qc"), "POST"), 0);
        QVERIFY(retype(QStringLiteral("qcRejected_0"), QStringLiteral("4")));
        snap(QStringLiteral("qc"));
        QVERIFY(clickName(QStringLiteral("submitQc")));
        QTRY_COMPARE_WITH_TIMEOUT(returnStatus(), QStringLiteral("LEDGER_ADJUST"), 10000);
        const Json qc = lastBody(QStringLiteral("distribution/returns/") + returnId + QStringLiteral("/qc"), "POST");
        QCOMPARE(qc["items"][0]["quantityAccepted"].get<double>(), 6.0);
        QCOMPARE(qc["items"][0]["quantityRejected"].get<double>(), 4.0);
        QCOMPARE(text(qc["qc"]["result"]), QStringLiteral("PASS"));
        // Back on the detail: the server's split and the ledger impact.
        QVERIFY(waitFor(QStringLiteral("returnDetailScreen")));
        QVERIFY(waitFor(QStringLiteral("ledgerImpact")));
        QTRY_VERIFY_WITH_TIMEOUT(shownText("ledgerCredit").startsWith(QStringLiteral("Credit: ₹")), 5000);
        QCOMPARE(shownText("returnAccepted_0"), QStringLiteral("Acc: 6.0"));
        QCOMPARE(shownText("returnRejected_0"), QStringLiteral("Rej: 4.0"));
        QCOMPARE(shownText("ledgerDebit"), QStringLiteral("Debit: ₹0.00"));
        QVERIFY(clickName(QStringLiteral("closeReturn")));
        QTRY_COMPARE_WITH_TIMEOUT(returnStatus(), QStringLiteral("CLOSED"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(shownText("returnDetailStatus"), QStringLiteral("Status: CLOSED"), 10000);
        snap(QStringLiteral("return-closed"));
        signOut();
    }

    void partnerTransfersPastTheCreditWarning()
    {
        stockPartner(1);
        signIn(demo::kStaffMobile);
        waitForAccess();
        QTRY_VERIFY_WITH_TIMEOUT(menu.menuRow(QStringLiteral("menuRow_Milk Distribution")), 20000);
        QVERIFY(openMilkEntry(QStringLiteral("Daily operations"), QStringLiteral("Transfers")));
        QVERIFY(waitFor(QStringLiteral("transfersListScreen")));
        QVERIFY(waitFor(QStringLiteral("transferTab_SENT")));
        QVERIFY(clickName(QStringLiteral("addTransferButton")));
        QVERIFY(waitFor(QStringLiteral("transferCreateScreen")));
        QVERIFY(choose(QStringLiteral("transferRecipient"), QStringLiteral("Partner 02 Distributors (DISTRIBUTOR)")));
        QVERIFY(clickName(QStringLiteral("pricingMode_CUSTOM")));
        QVERIFY(typeInto(QStringLiteral("priceJustification"), QStringLiteral("Festival rate")));
        QVERIFY(clickName(QStringLiteral("addTransferItem")));
        QVERIFY(waitFor(QStringLiteral("addTransferItemDialog")));
        QVERIFY(typeInto(QStringLiteral("transferItemProductSearch"), QStringLiteral("Toned")));
        QVERIFY(choose(QStringLiteral("transferItemProduct"), QStringLiteral("Toned Milk")));
        QVERIFY(typeInto(QStringLiteral("transferItemQuantity"), QStringLiteral("20")));
        QVERIFY(typeInto(QStringLiteral("transferItemPrice"), QStringLiteral("30")));
        QVERIFY(clickName(QStringLiteral("confirmTransferItem")));
        QVERIFY(waitFor(QStringLiteral("transferLine_0")));
        // 600 against 500 available: the block says so and the send asks first.
        QTRY_COMPARE_WITH_TIMEOUT(shown(QStringLiteral("creditChip")) ? shown(QStringLiteral("creditChip"))->property("text").toString() : QString(),
                                  QStringLiteral("EXCEEDED"), 10000);
        snap(QStringLiteral("transfer-form"));
        QVERIFY(clickName(QStringLiteral("createTransfer")));
        QVERIFY(waitFor(QStringLiteral("creditExceededDialog")));
        QCOMPARE(count(QStringLiteral("distribution/transfers"), "POST"), 0);
        QVERIFY(clickName(QStringLiteral("proceedCredit")));
        QTRY_COMPARE_WITH_TIMEOUT(records(backend, "milkTransfers").size(), size_t(1), 10000);
        const Json t = records(backend, "milkTransfers")[0];
        QCOMPARE(t["senderPartnerId"], Json(1));
        QCOMPARE(t["recipientPartnerId"], Json(2));
        QCOMPARE(text(t["pricingMode"]), QStringLiteral("CUSTOM"));
        QCOMPARE(t["items"][0]["quantity"].get<double>(), 20.0);
        QCOMPARE(t["items"][0]["unitPrice"].get<double>(), 30.0);
        const Json sent = lastBody(QStringLiteral("distribution/transfers"), "POST");
        QVERIFY(!sent.contains("senderPartnerId")); // a partner sends as itself
        QCOMPARE(text(sent["metadata"]["priceJustification"]), QStringLiteral("Festival rate"));
        const QString id = text(t["id"]);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("transferCreateScreen")), 10000);
        // The list of both sides asks for the partner's own transfers, sent and received, never the whole store's.
        QVERIFY(waitFor(QStringLiteral("transfer_") + id));
        QSet<QString> sides;
        for (const Json &r : backend.requests(QStringLiteral("distribution/transfers"))) {
            if (text(r["method"]) != QLatin1String("GET") || text(r["path"]) != QLatin1String("/api/distribution/transfers"))
                continue;
            const Json &q = r["query"];
            QVERIFY2(text(q.value("senderPartnerId", Json())) == QLatin1String("1") || text(q.value("recipientPartnerId", Json())) == QLatin1String("1"),
                     q.dump().c_str());
            sides.insert(q.contains("senderPartnerId") ? QStringLiteral("sent") : QStringLiteral("received"));
        }
        QCOMPARE(sides, (QSet<QString>{QStringLiteral("sent"), QStringLiteral("received")}));
        QVERIFY(clickName(QStringLiteral("transfer_") + id));
        QVERIFY(waitFor(QStringLiteral("transferDetailScreen")));
        QVERIFY(clickName(QStringLiteral("approveTransfer")));
        QVERIFY(clickName(QStringLiteral("confirmTransferAction")));
        QTRY_COMPARE_WITH_TIMEOUT(text(records(backend, "milkTransfers")[0]["status"]), QStringLiteral("APPROVED_BY_SENDER"), 10000);
        QVERIFY(clickName(QStringLiteral("executeTransfer")));
        QVERIFY(clickName(QStringLiteral("confirmTransferAction")));
        QTRY_COMPARE_WITH_TIMEOUT(text(records(backend, "milkTransfers")[0]["status"]), QStringLiteral("TRANSFERRED"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(shownText("transferInfo_Status"), QStringLiteral("TRANSFERRED"), 10000);
        QVERIFY(!shown(QStringLiteral("executeTransfer")));
        signOut();
    }

    // At factory price the 1 l pack goes at its own ₹54, not the product's ₹28; the batches the request
    // answered are offered; the credit block shows what the credit endpoint sends (partner 2's balance).
    void partnerTransfersAVariantAtFactoryPrice()
    {
        stockPartner(1);
        signIn(demo::kStaffMobile);
        waitForAccess();
        QTRY_VERIFY_WITH_TIMEOUT(menu.menuRow(QStringLiteral("menuRow_Milk Distribution")), 20000);
        QVERIFY(openMilkEntry(QStringLiteral("Daily operations"), QStringLiteral("Transfers")));
        // The three tabs share the row side by side and take a tap.
        QQuickItem *received = waitFor(QStringLiteral("transferTab_RECEIVED"));
        QVERIFY(received);
        QTRY_VERIFY_WITH_TIMEOUT(received->width() > 100, 5000);
        QVERIFY(received->mapToScene({0, 0}).x() > waitFor(QStringLiteral("transferTab_SENT"))->mapToScene({0, 0}).x() + 100);
        QVERIFY(!received->property("on").toBool());
        QVERIFY(clickName(QStringLiteral("transferTab_RECEIVED")));
        QTRY_VERIFY_WITH_TIMEOUT(received->property("on").toBool(), 10000);
        QVERIFY(clickName(QStringLiteral("transferTab_ALL")));
        QVERIFY(clickName(QStringLiteral("addTransferButton")));
        QVERIFY(waitFor(QStringLiteral("transferCreateScreen")));
        QVERIFY(choose(QStringLiteral("transferRecipient"), QStringLiteral("Partner 02 Distributors (DISTRIBUTOR)")));
        double balance = -1;
        double limit = -1;
        for (const Json &p : records(backend, "milkPartners"))
            if (p["id"] == Json(2)) {
                balance = p["currentBalance"].get<double>();
                limit = p["creditLimit"].get<double>();
            }
        QVERIFY(balance > 0);
        QTRY_COMPARE_WITH_TIMEOUT(shownText("creditUsed"), QStringLiteral("Credit Used: ₹") + QString::number(balance, 'f', 2), 10000);
        // The available credit follows the used figure at once, before any pricing mode is chosen.
        QTRY_COMPARE_WITH_TIMEOUT(shownText("creditAvailable"), QStringLiteral("Credit Available: ₹") + QString::number(limit - balance, 'f', 2), 5000);
        QVERIFY(clickName(QStringLiteral("pricingMode_FACTORY_PRICE")));
        QVERIFY(clickName(QStringLiteral("addTransferItem")));
        QVERIFY(waitFor(QStringLiteral("addTransferItemDialog")));
        QVERIFY(typeInto(QStringLiteral("transferItemProductSearch"), QStringLiteral("Toned")));
        QVERIFY(choose(QStringLiteral("transferItemProduct"), QStringLiteral("Toned Milk")));
        // The product's available batches, oldest first and chosen.
        QQuickItem *batchLine = waitFor(QStringLiteral("transferBatch_") + QString::fromStdString(records(backend, "milkBatches")[0]["id"].dump()).remove('"'), 10000);
        QVERIFY(batchLine);
        // Each batch line stays within the dialog: as wide as its column at most, its text wrapped inside it.
        for (QQuickItem *line : batchLine->parentItem()->childItems()) {
            if (!line->objectName().startsWith(QStringLiteral("transferBatch_")) || !line->isVisible())
                continue;
            QVERIFY2(line->width() <= line->parentItem()->width() + 0.5,
                     qPrintable(QStringLiteral("%1 is %2 wide in %3").arg(line->objectName()).arg(line->width()).arg(line->parentItem()->width())));
            QQuickItem *label = line->findChild<QQuickItem *>(QStringLiteral("transferBatchText"));
            QVERIFY(label);
            QVERIFY2(label->property("contentWidth").toReal() + label->property("leftPadding").toReal() <= line->width() + 0.5,
                     qPrintable(line->property("text").toString()));
        }
        QVERIFY(choose(QStringLiteral("transferItemVariant"), QStringLiteral("1 l")));
        QVERIFY(typeInto(QStringLiteral("transferItemQuantity"), QStringLiteral("5")));
        QVERIFY(clickName(QStringLiteral("confirmTransferItem")));
        QTRY_VERIFY_WITH_TIMEOUT(shownText("transferLinePrice_0").contains(QStringLiteral("54.00")), 10000);
        QCOMPARE(shownText("transferFormTotal"), QStringLiteral("₹270.00"));
        snap(QStringLiteral("transfer-variant"));
        const size_t before = records(backend, "milkTransfers").size();
        QVERIFY(clickName(QStringLiteral("createTransfer")));
        // After the earlier transfer partner 2 may stand over its limit: the send then asks first.
        QTRY_VERIFY_WITH_TIMEOUT(records(backend, "milkTransfers").size() == before + 1 || shown(QStringLiteral("proceedCredit")), 10000);
        if (records(backend, "milkTransfers").size() == before)
            QVERIFY(clickName(QStringLiteral("proceedCredit")));
        QTRY_COMPARE_WITH_TIMEOUT(records(backend, "milkTransfers").size(), before + 1, 10000);
        const Json t = records(backend, "milkTransfers")[before];
        QCOMPARE(t["items"][0]["unitPrice"].get<double>(), 54.0);
        QCOMPARE(t["totalAmount"].get<double>(), 270.0);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("transferCreateScreen")), 10000);
        signOut();
    }

    void ownerRecordsCratesAndSeesTheLedger()
    {
        signIn(demo::kOwnerMobile);
        waitForAccess();
        QTRY_VERIFY_WITH_TIMEOUT(menu.menuRow(QStringLiteral("menuRow_Milk Distribution")), 20000);
        QVERIFY(openMilkEntry(QStringLiteral("Returns & stock"), QStringLiteral("Crates")));
        QVERIFY(waitForText(QStringLiteral("Crate Management")));
        QTRY_COMPARE_WITH_TIMEOUT(shownText("crateAtFactory"), QStringLiteral("500"), 10000);
        const QDate today = QDate::currentDate();
        const QString returnDay = (today.day() > 1 ? today.addDays(-1) : today).toString(Qt::ISODate);
        for (const auto &[type, qty] : {std::pair{"ISSUE", "20"}, std::pair{"RETURN", "5"}}) {
            QVERIFY(clickName(QStringLiteral("crateRecordAction")));
            QVERIFY(waitFor(QStringLiteral("crateTransactionFormScreen")));
            QVERIFY(choose(QStringLiteral("cratePartnerChoice"), QStringLiteral("Sharma Dairy Distributors (DISTRIBUTOR)")));
            QVERIFY(choose(QStringLiteral("crateType"), QString::fromLatin1(type)));
            QVERIFY(typeInto(QStringLiteral("crateQuantity"), QString::fromLatin1(qty)));
            if (QLatin1String(type) == QLatin1String("RETURN")) {
                // The return happened on an earlier day of this month: the date is picked, not typed.
                QVERIFY(clickName(QStringLiteral("crateDate")));
                QVERIFY(clickName(QStringLiteral("calendarDay_") + returnDay));
                QTRY_COMPARE_WITH_TIMEOUT(shownText("crateDate"), DateTimeUtils::shownText(returnDay, QStringLiteral("dd MMM yyyy")), 5000);
            }
            QVERIFY(clickName(QStringLiteral("recordCrateTransaction")));
            QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("crateTransactionFormScreen")), 10000);
        }
        const Json body = lastBody(QStringLiteral("distribution/crates/transactions"), "POST");
        QCOMPARE(QString::fromStdString(body.value("transactionDate", std::string())), returnDay);
        QStringList order;
        for (auto it = body.begin(); it != body.end(); ++it)
            order << QString::fromStdString(it.key());
        QCOMPARE(order, QStringList({"partnerId", "transactionType", "quantity", "reason", "referenceId", "batchId", "transactionDate"}));
        // Partner 2's ledger first, then partner 1's: partner 1's screens never show partner 2's figures.
        QVERIFY(choose(QStringLiteral("cratePartner"), QStringLiteral("Partner 02 Distributors (DISTRIBUTOR)")));
        QTRY_COMPARE_WITH_TIMEOUT(shownText("hubPending"), QStringLiteral("20"), 10000);
        // Partner 1's ledger answers late.
        const Json late{{"status", true}, {"message", "Success"},
                        {"data", {{"partnerId", 1}, {"partnerName", "Sharma Dairy Distributors"}, {"issued", 20}, {"returned", 5},
                                  {"damaged", 0}, {"pending", 15}, {"outstandingDeposit", 750}, {"transactions", Json::array()}}}};
        QVERIFY(backend.queueAnswer(QStringLiteral("distribution/crates/ledger/1"), 200, late, 1200, QStringLiteral("GET")));
        QVERIFY(choose(QStringLiteral("cratePartner"), QStringLiteral("Sharma Dairy Distributors (DISTRIBUTOR)")));
        QElapsedTimer clock;
        clock.start();
        while (shownText("hubPending") != QLatin1String("15") && clock.elapsed() < 10000) {
            QVERIFY2(shownText("hubPending") != QLatin1String("20"), "partner 2's figures under partner 1");
            QTest::qWait(50);
        }
        QCOMPARE(shownText("hubPending"), QStringLiteral("15"));
        QCOMPARE(shownText("hubIssued"), QStringLiteral("20"));
        QCOMPARE(shownText("hubReturned"), QStringLiteral("5"));
        QVERIFY(clickName(QStringLiteral("hubFullLedger")));
        QVERIFY(waitFor(QStringLiteral("crateLedgerScreen")));
        QTRY_COMPARE_WITH_TIMEOUT(shownText("ledgerPending"), QStringLiteral("15"), 10000);
        QVERIFY(waitFor(QStringLiteral("crateMove_1")));
        snap(QStringLiteral("crate-ledger"));
        Navigator::instance().pop();
        QVERIFY(clickName(QStringLiteral("crateOverview"))); // back to the overview, where the report is offered
        QVERIFY(clickName(QStringLiteral("crateAgingAction")));
        QVERIFY(waitFor(QStringLiteral("crateAgingReportScreen")));
        QTRY_COMPARE_WITH_TIMEOUT(shownText("agingPending_1"), QStringLiteral("Pending: 15 crates"), 10000);
        QVERIFY(waitFor(QStringLiteral("agingPartner_2")));
        snap(QStringLiteral("crate-aging"));
    }

    void nearExpiryAndWastageShowTheSeededBatches()
    {
        QVERIFY(openMilkEntry(QStringLiteral("Returns & stock"), QStringLiteral("Expiry Alerts")));
        QVERIFY(waitFor(QStringLiteral("nearExpiryScreen")));
        QVERIFY(waitFor(QStringLiteral("nearExpiry_TM-0002")));
        QVERIFY(waitFor(QStringLiteral("nearExpiry_TM-0003")));
        QVERIFY(shownText("nearExpiryHours_TM-0002").endsWith(QLatin1String("h left")));
        QVERIFY(clickName(QStringLiteral("expiryWindow_1h")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("nearExpiry_TM-0002")), 10000);
        QVERIFY(waitFor(QStringLiteral("nearExpiry_TM-0003")));
        const Json asked = backend.requests(QStringLiteral("distribution/expiry/near-expiry"));
        QCOMPARE(text(asked[asked.size() - 1]["query"]["hours"]), QStringLiteral("1"));
        snap(QStringLiteral("near-expiry"));
        QVERIFY(openMilkEntry(QStringLiteral("Returns & stock"), QStringLiteral("Wastage")));
        QVERIFY(waitFor(QStringLiteral("wastageScreen")));
        QVERIFY(waitFor(QStringLiteral("wastage_TM-0000")));
        QTRY_VERIFY_WITH_TIMEOUT(shownText("wastageTotal").endsWith(QLatin1String("35.0 L written off")), 5000);
        snap(QStringLiteral("wastage"));
    }

    // The same screens after the owner picks Hindi in the settings: their titles, figures' labels and
    // empty states come from the language tables.
    // The milk admin's hub reads the policy first and only then the aging report and the stock: a slow
    // policy answer holds them back.
    void theCrateHubReadsThePolicyFirst()
    {
        signIn("9876543213");
        waitForAccess();
        QTRY_VERIFY_WITH_TIMEOUT(menu.menuRow(QStringLiteral("menuRow_Milk Distribution")), 20000);
        QVERIFY(backend.queue(Json{{"path", "/api/distribution/crates/policy"}, {"method", "GET"}, {"delayMs", 1500}, {"pass", true}}));
        const int policiesBefore = count(QStringLiteral("distribution/crates/policy"), "GET");
        const int agingBefore = count(QStringLiteral("distribution/crates/aging"), "GET");
        const int stockBefore = count(QStringLiteral("distribution/crates/inventory"), "GET");
        QVERIFY(openMilkEntry(QStringLiteral("Returns & stock"), QStringLiteral("Crates")));
        QVERIFY(waitForText(QStringLiteral("Crate Management")));
        QTRY_VERIFY_WITH_TIMEOUT(count(QStringLiteral("distribution/crates/aging"), "GET") > agingBefore, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(count(QStringLiteral("distribution/crates/inventory"), "GET") > stockBefore, 10000);
        const auto at = [this](const char *path, const char *method) {
            QDateTime last;
            for (const Json &r : backend.requests(QString::fromLatin1(path)))
                if (text(r["method"]) == QLatin1String(method))
                    last = QDateTime::fromString(text(r["receivedAt"]), Qt::ISODateWithMs);
            return last;
        };
        QCOMPARE(count(QStringLiteral("distribution/crates/policy"), "GET"), policiesBefore + 1);
        const QDateTime policy = at("distribution/crates/policy", "GET");
        // The policy was answered 1.5 s after it arrived: the aging report and the stock were asked after that.
        QVERIFY2(policy.msecsTo(at("distribution/crates/aging", "GET")) >= 1400, "the aging report did not wait for the policy");
        QVERIFY2(policy.msecsTo(at("distribution/crates/inventory", "GET")) >= 1400, "the stock did not wait for the policy");
        QVERIFY(waitForText(QStringLiteral("Overdue Partners"), 10000));
        signOut();
    }

    // A booth whose assignment names one variant of Toned Milk is offered that variant alone; its
    // evidence photo comes through the picker "Add Photo" opens and is uploaded.
    void aBoothReturnsOnlyItsAssignedVariantWithAPickedPhoto()
    {
        // Partner 11 (the booth user's) is assigned the 1 l pack only, by the owner.
        if (!access() || !access()->isFactoryOwner() || !shown(QStringLiteral("webRootPage"))) {
            signIn(demo::kOwnerMobile);
            waitForAccess();
        }
        // The dialog offers the assigned products of the store's local catalogue: pulled first.
        QTRY_VERIFY_WITH_TIMEOUT(DatabaseService::isDatabaseInitialized()
                                     && SyncMetadataDao(DatabaseService::database()).hasCompletedFullPull(), 60000);
        const auto assigned = kiravo::test::await(BaseService().putData(
            Json{{"assignedProducts", Json::array({Json{{"productId", 3}, {"variantId", 302}}})}},
            QStringLiteral("distribution/partners/11/assigned-products")));
        QCOMPARE(assigned.statusCode, 200);
        signIn("9876543214");
        waitForAccess();
        QTRY_VERIFY_WITH_TIMEOUT(menu.menuRow(QStringLiteral("menuRow_Milk Distribution")), 20000);
        QVERIFY(openMilkEntry(QStringLiteral("Daily operations"), QStringLiteral("Returns")));
        QVERIFY(waitFor(QStringLiteral("returnsListScreen")));
        QVERIFY(clickName(QStringLiteral("addReturnButton")));
        QVERIFY(waitFor(QStringLiteral("returnRequestScreen")));
        QVERIFY(clickName(QStringLiteral("addReturnItem")));
        QVERIFY(waitFor(QStringLiteral("addReturnItemDialog")));
        QVERIFY(choose(QStringLiteral("returnItemProduct"), QStringLiteral("Toned Milk")));
        const auto variantChoices = [this]() -> QStringList {
            QQuickItem *box = shown(QStringLiteral("returnItemVariant"));
            for (QQuickItem *i = box; i; i = i->parentItem())
                if (i->property("choices").isValid())
                    return i->isVisible() ? i->property("choices").toStringList() : QStringList();
            return {};
        };
        QTRY_COMPARE_WITH_TIMEOUT(variantChoices(), QStringList{QStringLiteral("1 l")}, 10000);
        QVERIFY(choose(QStringLiteral("returnItemVariant"), QStringLiteral("1 l")));
        QVERIFY(typeInto(QStringLiteral("returnItemQuantity"), QStringLiteral("2")));
        QVERIFY(clickName(QStringLiteral("confirmReturnItem")));
        QVERIFY(waitFor(QStringLiteral("returnLine_0")));

        // "Add Photo" opens the picker; the file it hands back (as the desktop's file dialog would) is uploaded.
        const QString photo = files.filePath(QStringLiteral("torn-pack.png"));
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(photo));
        QVERIFY(clickName(QStringLiteral("addReturnPhoto")));
        QVERIFY(waitFor(QStringLiteral("pickFile"), 5000));
        QObject *picker = nullptr;
        for (QObject *o : window->findChildren<QObject *>())
            if (o->metaObject()->indexOfMethod("fileChosen(QVariant)") >= 0 && o->property("opened").toBool())
                picker = o;
        QVERIFY(picker);
        QVERIFY(QMetaObject::invokeMethod(picker, "fileChosen", Q_ARG(QVariant, QVariant(QUrl::fromLocalFile(photo).toString()))));
        QVERIFY(waitForText(QStringLiteral("Photo uploaded successfully"), 10000));
        QVERIFY(waitFor(QStringLiteral("returnPhoto_0")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("pickFile")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("addReturnPhoto")), 10000);
        Navigator::instance().pop();
        signOut();
    }

    // An aging report refused for want of a policy offers "Configure Crate Policy"; once the policy screen
    // closes, the hub reads the policy and the aging report again (and shows the report).
    void theCrateHubReadsThePolicyAgainAfterItIsConfigured()
    {
        signIn(demo::kOwnerMobile);
        waitForAccess();
        QTRY_VERIFY_WITH_TIMEOUT(menu.menuRow(QStringLiteral("menuRow_Milk Distribution")), 20000);
        // The owner stays signed in for the Hindi walk that follows.
        QVERIFY(backend.queueAnswer(QStringLiteral("distribution/crates/aging"), 400,
                                    Json{{"status", false}, {"message", "Crate Policy Not Configured for this store"}}, 0, QStringLiteral("GET")));
        QVERIFY(openMilkEntry(QStringLiteral("Returns & stock"), QStringLiteral("Crates")));
        QVERIFY(waitFor(QStringLiteral("configureCratePolicy"), 15000));
        QVERIFY(waitForText(QStringLiteral("Set deposit amount, aging days, and auto-charge rules.")));
        QVERIFY(!shown(QStringLiteral("crateAgingAction")) || !shownText(QStringLiteral("Overdue Partners")));
        const int policies = count(QStringLiteral("distribution/crates/policy"), "GET");
        const int aging = count(QStringLiteral("distribution/crates/aging"), "GET");
        QVERIFY(clickName(QStringLiteral("configureCratePolicy")));
        QVERIFY(waitFor(QStringLiteral("cratePolicyScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(count(QStringLiteral("distribution/crates/policy"), "GET") > policies, 10000);
        const int policiesOnScreen = count(QStringLiteral("distribution/crates/policy"), "GET");
        QCOMPARE(count(QStringLiteral("distribution/crates/aging"), "GET"), aging);
        Navigator::instance().pop();
        QTRY_VERIFY_WITH_TIMEOUT(count(QStringLiteral("distribution/crates/aging"), "GET") > aging, 10000);
        QVERIFY(count(QStringLiteral("distribution/crates/policy"), "GET") > policiesOnScreen);
        QVERIFY(waitForText(QStringLiteral("Overdue Partners"), 10000));
        QVERIFY(!shown(QStringLiteral("configureCratePolicy")));
    }

    void ownerTransfersBetweenTwoPartners()
    {
        factoryTransfers(3, QStringLiteral("Partner 03 Distributors (DISTRIBUTOR)"), 1,
                         QStringLiteral("Sharma Dairy Distributors (DISTRIBUTOR)"));
    }

    // A transfer moves only the stock its sender holds (partner 6 holds none): where the form has read the
    // sender's stock it says so in the item dialog and adds nothing; where that read failed, the server's refusal
    // is shown and the form stays with what was entered. Nothing is written either way.
    void aTransferBeyondTheSendersStockIsRefused()
    {
        const size_t before = records(backend, "milkTransfers").size();
        for (const bool stockRead : {true, false}) {
            Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
            if (!stockRead)
                QVERIFY(backend.queueAnswer(QStringLiteral("distribution/reports/partner"), 500,
                                            Json{{"status", false}, {"message", "Report unavailable"}}, 0, QStringLiteral("GET")));
            QVERIFY(openMilkEntry(QStringLiteral("Daily operations"), QStringLiteral("Transfers")));
            QVERIFY(clickName(QStringLiteral("addTransferButton")));
            QVERIFY(waitFor(QStringLiteral("transferCreateScreen")));
            QVERIFY(choose(QStringLiteral("transferSender"), QStringLiteral("Partner 06 Distributors (DISTRIBUTOR)")));
            QVERIFY(choose(QStringLiteral("transferRecipient"), QStringLiteral("Partner 02 Distributors (DISTRIBUTOR)")));
            QVERIFY(clickName(QStringLiteral("confirmFreeTransfer")));
            QVERIFY(typeInto(QStringLiteral("freeTransferReason"), QStringLiteral("Spare")));
            // The stock is asked for the sender picked.
            QTRY_VERIFY_WITH_TIMEOUT([&] {
                for (const Json &r : backend.requests(QStringLiteral("distribution/reports/partner")))
                    if (text(r["query"].value("partnerId", Json())) == QLatin1String("6"))
                        return true;
                return false;
            }(), 10000);
            QVERIFY(clickName(QStringLiteral("addTransferItem")));
            QVERIFY(waitFor(QStringLiteral("addTransferItemDialog")));
            QVERIFY(typeInto(QStringLiteral("transferItemProductSearch"), QStringLiteral("Toned")));
            QVERIFY(choose(QStringLiteral("transferItemProduct"), QStringLiteral("Toned Milk")));
            QVERIFY(typeInto(QStringLiteral("transferItemQuantity"), QStringLiteral("1")));
            if (stockRead) {
                QTRY_COMPARE_WITH_TIMEOUT(shownText("transferItemStock"), QStringLiteral("In stock with the sender: 0.00 L"), 10000);
                QVERIFY(clickName(QStringLiteral("confirmTransferItem")));
                QTRY_COMPARE_WITH_TIMEOUT(shownText("transferItemStockRefusal"), QStringLiteral("Not enough stock of Toned Milk: 0.00 L held, 1.00 L to transfer"), 10000);
                QVERIFY(shown(QStringLiteral("addTransferItemDialog")));
                QVERIFY(!shown(QStringLiteral("transferLine_0")));
                QTest::keyClick(window, Qt::Key_Escape);
                QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("addTransferItemDialog")), 5000);
                snap(QStringLiteral("transfer-beyond-stock"));
            } else {
                QVERIFY(!shown(QStringLiteral("transferItemStock")));
                QVERIFY(clickName(QStringLiteral("confirmTransferItem")));
                QVERIFY(waitFor(QStringLiteral("transferLine_0")));
                const int posts = count(QStringLiteral("distribution/transfers"), "POST");
                QVERIFY(clickName(QStringLiteral("createTransfer")));
                QVERIFY(waitForText(QStringLiteral("Not enough stock of Toned Milk: 0 L held, 1 L to transfer"), 10000));
                QCOMPARE(count(QStringLiteral("distribution/transfers"), "POST"), posts + 1);
                QVERIFY(shown(QStringLiteral("transferCreateScreen")));
                QVERIFY(shown(QStringLiteral("transferLine_0")));
            }
            QCOMPARE(records(backend, "milkTransfers").size(), before);
        }
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    }

    void screensFollowTheChosenLanguage()
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QTest::qWait(200);
        QVERIFY(menu.tapMenuUntil(QStringLiteral("menuRow_Settings"), QStringLiteral("subRow_Language")));
        QVERIFY(click(menu.menuRow(QStringLiteral("subRow_Language"))));
        QVERIFY(clickName(QStringLiteral("languageTile_hi_IN")));
        QTRY_COMPARE_WITH_TIMEOUT(LocalString::instance().locale(), QStringLiteral("hi_IN"), 10000);
        QTest::qWait(1500); // the window rebuilds its pages in the new language
        QVERIFY(openMilkEntry(QStringLiteral("Returns & stock"), QStringLiteral("Crates")));
        QVERIFY(waitForText(QStringLiteral("क्रेट प्रबंधन")));
        QVERIFY(waitForText(QStringLiteral("फ़ैक्टरी में")));
        QVERIFY(!shownText(QStringLiteral("Crate Management")));
        snap(QStringLiteral("hindi-crates"));
        QVERIFY(openMilkEntry(QStringLiteral("Returns & stock"), QStringLiteral("Wastage")));
        QVERIFY(waitForText(QStringLiteral("बर्बादी")));
        QVERIFY(openMilkEntry(QStringLiteral("Returns & stock"), QStringLiteral("Returns")));
        QVERIFY(waitForText(QStringLiteral("वापसी (फ़ैक्टरी कतार)")));
        // The queue opens on its "REQUESTED" tab, asked afresh: the return closed above is not in it.
        QVERIFY(waitForText(QStringLiteral("कोई वापसी नहीं मिली")));
        QVERIFY(!shown(QStringLiteral("return_RET-0001")));
        const Json asked = backend.requests(QStringLiteral("distribution/returns"));
        QVERIFY(!asked.empty());
        QCOMPARE(text(asked[asked.size() - 1]["query"]["status"]), QStringLiteral("REQUESTED"));
        QVERIFY(!text(asked[asked.size() - 1]["query"]["storeId"]).isEmpty());
        snap(QStringLiteral("hindi-returns"));
        // The closed return read in Hindi: its reason in the language's word and its last change as a time of day,
        // never the server's code or stamp.
        QVERIFY(clickName(QStringLiteral("returnTab_CLOSED")));
        QVERIFY(clickName(QStringLiteral("return_RET-0001")));
        QVERIFY(waitFor(QStringLiteral("returnDetailScreen")));
        QTRY_COMPARE_WITH_TIMEOUT(shownText("returnReason"), QStringLiteral("कारण: समाप्ति"), 10000);
        QVERIFY(waitFor(QStringLiteral("returnUpdatedAt")));
        const QString updated = shownText("returnUpdatedAt");
        QVERIFY2(updated.startsWith(QStringLiteral("अपडेट का समय: ")), qPrintable(updated));
        QVERIFY2(!updated.contains(QRegularExpression(QStringLiteral("\\d{4}-\\d{2}-\\d{2}|T\\d{2}:|Z$"))), qPrintable(updated));
        QTRY_COMPARE_WITH_TIMEOUT(shownText("ledgerAction"), QStringLiteral("कार्रवाई: क्रेडिट नोट"), 10000);
        Navigator::instance().pop();
        // The transfer form's partner pickers in Hindi: the partner's type in the language's word.
        factoryTransfers(4, QStringLiteral("Partner 04 Distributors (वितरक)"), 5,
                         QStringLiteral("Partner 05 Distributors (वितरक)"));
    }
};

KIRAVO_TEST_MAIN(QApplication, MilkStockRoadTest)
#include "tst_milkstockroad.moc"
