// The milk masters through the window only: the application starts as main() starts it, against the
// stand-in backend; people sign in by typing; then clicks and keys on items found by objectName or
// visible text, and the stand-in's records say what reached the server. The owner finds the milk menu,
// builds REGION > ZONE > AREA > CITY, a city route with three stops (one an agent past the partner
// list's first page) and drags the last stop first; adds a vehicle (a second tap on a busy save sends
// nothing) and a driver who is then free for tomorrow's morning shift; sets the morning cut-off to
// 04:45 beside the store's other settings; sees a live "demand_created" in the notifications and marks
// it read. The partner (a distributor) sees none of it and is refused on the factory's routes; an
// agent is refused everywhere.

#include "Await.h"
#include "SignIn.h"
#include "TestBackend.h"
#include "Render.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "milk/core/MilkNotifications.h"
#include "milk/core/UserAccess.h"
#include "net/BaseService.h"

#include <QApplication>
#include <QPointer>
#include <QDate>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QWheelEvent>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
// Strings come back as they are and other values as their JSON text, so an id held as the number 7
// and one held as the string "7" compare equal after passing through here.
QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }

// Visible and not fully transparent, together with all its parents, and of some size. It does not
// tell whether the item is scrolled out of a list; insideItsList() and scrollIntoView() deal with
// that.
bool shownOnScreen(QQuickItem *item)
{
    // The parents are walked because opacity() is the item's own value: a row at opacity 1 inside
    // a page faded to 0 is not drawn.
    for (QQuickItem *i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() <= 0)
            return false;
    // A null item skips the loop and ends here as false, so callers may pass on a failed lookup.
    return item && item->width() > 0 && item->height() > 0;
}

// Depth first, visible branches only, the top-most first.
QQuickItem *topmostItem(QQuickItem *from, const QString &name)
{
    // A hidden item ends its whole branch, since its children are not drawn either.
    if (!from || !from->isVisible())
        return nullptr;
    // The item itself is tested before its children, so an outer item wins over a nested one of
    // the same name.
    if (from->objectName() == name)
        return from;
    const QList<QQuickItem *> kids = from->childItems();
    // Among siblings of equal z the later one is drawn over the earlier. Going backwards finds the
    // one a click would hit.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (QQuickItem *hit = topmostItem(*it, name))
            return hit;
    // Null when neither the item nor a visible descendant has the name.
    return nullptr;
}

// The same walk as topmostItem(), matching the whole "text" property instead of the object name:
// "Partner 02" does not match "Partner 02 Distributors".
QQuickItem *visibleText(QQuickItem *from, const QString &wanted)
{
    if (!from || !from->isVisible())
        return nullptr;
    // An item without a "text" property gives an invalid QVariant here and is passed over, while
    // its children are still searched.
    const QVariant t = from->property("text");
    // Text inputs are left out, so a value typed into a field is not taken for a label or a list
    // row that reads the same.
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
    // The state is asked for again on each call, so a polling lambda that calls records() sees
    // what has changed since its last turn.
    const Json s = b.state();
    // A kind with no entry in the state counts as an empty array, so size() and empty() work
    // before the first record is made.
    return s.contains(kind) ? s[kind] : Json::array();
}
} // namespace

// One long scenario cut into slots. Qt Test runs them in the order they are declared, and they
// share one backend, one window and one signed-in user without a reset in between. A later slot
// counts on the territories, route and stops made earlier, and sometimes on the screen the
// previous slot left open, so moving a slot or running it alone changes what it finds.
class MilkRoadTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    // Released in cleanupTestCase(), while the backend and the QApplication still exist.
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Not owned here. It is set by startWindow() in initTestCase(), and nearly all the helpers
    // below use it without a null check.
    QQuickWindow *window = nullptr;
    WindowDriver menu; // the side menu's rows
    // The server's id of the route "Model Town Morning". It is empty until
    // ownerBuildsACityRouteWithThreeStops() saves the route; later slots build item names and
    // request paths from it.
    QString routeId;

    // The top of the item tree. Qt Quick Controls hangs its popup overlay here too, beside the
    // pages.
    QQuickItem *root() const { return window->contentItem(); }
    // Open popups first (they draw above the page), then the page.
    QList<QQuickItem *> layers() const
    {
        // Popups are prepended as they are met, so the last one comes first: with popups A and B
        // open the list is B, A, root.
        QList<QQuickItem *> out;
        for (QQuickItem *layer : root()->childItems())
            if (layer->inherits("QQuickOverlay"))
                for (QQuickItem *p : layer->childItems())
                    if (p->isVisible())
                        out.prepend(p);
        // The root goes last, so a name or text found both in a popup and on the page below it
        // resolves to the popup's item.
        out << root();
        return out;
    }
    // An item by objectName, or an open popup's content (a popup is no item: its name is on the popup).
    QQuickItem *shown(const QString &name) const
    {
        // Layers are tried from the top down, and the first hit is returned.
        for (QQuickItem *layer : layers())
            if (QQuickItem *hit = topmostItem(layer, name))
                return hit;
        // A popup is a QObject outside the item tree, so it is looked up among the window's object
        // children. "opened" is true only once the opening transition has ended and before the
        // closing one starts, so waiting for a dialog by its name also waits for its entry
        // animation.
        for (QObject *o : window->findChildren<QObject *>(name))
            if (o->inherits("QQuickPopup") && o->property("opened").toBool())
                return qobject_cast<QQuickItem *>(o->property("contentItem").value<QObject *>());
        return nullptr;
    }
    // As shown(), but by the exact visible text and without the second look at popup objects.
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
        // Searches with a stack of its own rather than by recursion. The result is empty when no
        // visible text sits in the middle.
        QList<QQuickItem *> stack{wheel};
        while (!stack.isEmpty()) {
            QQuickItem *item = stack.takeLast();
            // The wheel itself is skipped: a "text" property of its own would say nothing about
            // which row is drawn in the middle.
            if (item != wheel && item->isVisible() && item->opacity() > 0 && item->property("text").isValid()) {
                // The row's middle in the wheel's coordinates. In a wheel 200 high, a row 40 high
                // starting at 80 has its middle at 100 and matches; the next row, at 140, is 40
                // away and does not. The margin of 2 allows for fractions of a pixel.
                const qreal mid = item->mapToItem(wheel, QPointF(0, item->height() / 2)).y();
                if (qAbs(mid - wheel->height() / 2) < 2)
                    return item->property("text").toString();
            }
            stack << item->childItems();
        }
        return {};
    }
    // Polls until the named item is drawn. The lookup is repeated on each turn because views
    // rebuild their rows while they load. The result is null when nothing had the name at the last
    // look, so callers check it.
    QQuickItem *waitFor(const QString &name, int ms = 15000)
    {
        QQuickItem *item = nullptr;
        QTest::qWaitFor([&] { return (item = shown(name)) != nullptr && shownOnScreen(item); }, ms);
        return item;
    }
    QQuickItem *waitForText(const QString &wanted, int ms = 15000)
    {
        QQuickItem *item = nullptr;
        // Looked up anew on each turn, as in waitFor().
        QTest::qWaitFor([&] { return (item = shownText(wanted)) != nullptr && shownOnScreen(item); }, ms);
        return item;
    }
    // One turn of the mouse wheel over the middle of an area. A step of 120 is one notch of a
    // common mouse; a negative step moves towards the end of the content.
    void wheel(QQuickItem *area, int step)
    {
        const QPointF at = area->mapToScene(QPointF(area->width() / 2, area->height() / 2));
        // The pixel delta is left empty and only the angle is given, as an ordinary mouse wheel
        // reports it.
        QWheelEvent e(at, window->mapToGlobal(at), QPoint(), QPoint(0, step), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &e);
        // Runs the event loop, so the view has moved before the caller measures again.
        QTest::qWait(60);
    }
    // Wheels every scrolling ancestor until the item's middle is inside it.
    void scrollIntoView(QPointer<QQuickItem> item)
    {
        // Goes outwards from the nearest parent, so the inner list is brought right first and then
        // the page that scrolls around it. The QPointer is tested on each turn because wheeling
        // runs the event loop, which may destroy a list row.
        for (QQuickItem *area = item ? item->parentItem() : nullptr; item && area; area = area->parentItem()) {
            // List views and other scrolling views derive from the flickable, so this one test
            // covers them.
            if (!area->inherits("QQuickFlickable"))
                continue;
            // At most 40 notches for one area, so an item that cannot be brought inside does not
            // hold the test for ever.
            for (int i = 0; i < 40 && item; ++i) {
                const qreal y = item->mapToItem(area, QPointF(0, item->height() / 2)).y();
                // The 4 pixels keep the click off the very edge. In an area 300 high, a middle at
                // 340 is beyond 296 and wheels down; one at -10 is under 4 and wheels up.
                if (y >= 4 && y <= area->height() - 4)
                    break;
                wheel(area, y < 4 ? 120 : -120);
            }
        }
    }
    // Clicks the middle of an item as a person would: after it has stopped moving and been
    // scrolled into view. False means the item was null or went away first, and the caller has to
    // look it up again.
    bool click(QQuickItem *target)
    {
        // The waits below run the event loop, and the item may be destroyed in any of them. The
        // QPointer then turns null, which is why it is tested again after each wait.
        QPointer<QQuickItem> item(target);
        if (!item)
            return false;
        // A screen that just opened fades or slides in (the page stack takes no input meanwhile) and is laid
        // out: wait until the stack is idle and the item stays put. An item that goes meanwhile (a menu
        // rebuilt under the pointer) is not clicked.
        QTest::qWaitFor([&] { return !stackBusy(root()); }, 5000);
        if (!item)
            return false;
        // The corner is read every 100 ms until two readings agree, 30 times at most. A page
        // sliding in at x = 400, 120, 0, 0 is taken as still on the third reading after the first.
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
        // Only once the item is still: scrolling is worked out from its position, which a running
        // transition would keep changing.
        scrollIntoView(item);
        if (!item)
            return false;
        // The position is worked out afresh, since scrolling has moved the item. Scene coordinates
        // are the window's own, which is what mouseClick() takes.
        QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
        // Gives the click's handlers time to run before the caller looks at the result.
        QTest::qWait(80);
        return true;
    }
    bool clickName(const QString &name)
    {
        // Each attempt looks the name up again, because click() fails when the item it was given
        // is rebuilt meanwhile. A name that never appears costs all three waits.
        for (int attempt = 0; attempt < 3; ++attempt)
            if (click(waitFor(name)))
                return true;
        return false;
    }
    bool clickText(const QString &wanted) { return click(waitForText(wanted)); }
    // Sends one key at a time to whatever has the focus, so the field must have been clicked
    // before.
    void type(const QString &keys)
    {
        for (QChar c : keys) {
            QTest::qWait(40);
            // toLatin1() limits this to Latin-1 characters; others would arrive as a null
            // character.
            QTest::keyClick(window, c.toLatin1());
        }
    }
    // The field is not cleared first: the value is added to what it already holds. True says the
    // field was found; what was entered is shown by the records checked later.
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
        // False at once when the box cannot be clicked, so no arrow keys go to another control.
        if (!clickName(box))
            return false;
        // Time for the list to open before its rows are looked for.
        QTest::qWait(300);
        for (int i = 0; i < steps; ++i) {
            // Being visible is not enough: a list also creates rows somewhat beyond its edge, and
            // a click on one of those would miss. Looking before each key press means a choice
            // already in view needs no key at all.
            if (QQuickItem *item = shownText(choice); item && shownOnScreen(item) && insideItsList(item))
                return click(item);
            // Moving the highlight down scrolls the list, which is also how choices beyond a
            // partner list's first page come into reach.
            QTest::keyClick(window, Qt::Key_Down);
            QTest::qWait(80);
        }
        snap(QStringLiteral("choose-failed"));
        return false;
    }
    // Whether the item's middle is inside the scrolling list that holds it (a list draws only that part).
    static bool insideItsList(QQuickItem *item)
    {
        // Only the nearest scrolling parent counts. An item in no scrolling area is taken as
        // inside.
        for (QQuickItem *area = item->parentItem(); area; area = area->parentItem())
            if (area->inherits("QQuickFlickable")) {
                // In a list 240 high, a row 40 high starting at 230 has its middle at 250 and is
                // outside, although its top edge still shows.
                const qreal y = item->mapToItem(area, QPointF(0, item->height() / 2)).y();
                return y >= 0 && y <= area->height();
            }
        return true;
    }
    // True while a stack view at or below this item runs a push or pop transition. The whole tree
    // is searched because a page inside one stack may hold another.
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
        // Goes back to the page that carries the side menu first, so the slots may call this from
        // whatever screen they are on.
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QTest::qWait(200);
        return menu.openMenu(QStringLiteral("Milk Distribution"), group, entry);
    }
    // Needs the phone field's page to be open. A failed QVERIFY in this or another helper returns
    // from the helper alone: the slot is marked as failed, but the calling code goes on with its
    // next statement.
    void signIn(const char *mobile)
    {
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(mobile)));
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        QTest::keyClick(window, Qt::Key_Return);
        // The home page proves the sign-in. It does not prove that the milk access has been read;
        // waitForAccess() is for that.
        QVERIFY(waitFor(QStringLiteral("webRootPage"), 30000));
    }
    void signOut()
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        // The second half runs only when the first click failed, and it looks the row up again,
        // since a rebuilt menu has new row items.
        QVERIFY(click(menu.menuRow(QStringLiteral("menuRow_Logout"))) || click(menu.menuRow(QStringLiteral("menuRow_Logout"))));
        QVERIFY(clickName(QStringLiteral("confirmYes")));
        QVERIFY(waitFor(QStringLiteral("phoneField"), 20000));
    }
    // KIRAVO_MILKROAD_RENDER=1 writes a picture of the window at each named step.
    void snap(const QString &name)
    {
        // Without the variable this does nothing, so the calls may stay in the slots.
        if (qEnvironmentVariableIsSet("KIRAVO_MILKROAD_RENDER"))
            renderToPng(window, QStringLiteral("milkroad-") + name);
    }
    // Looked up on each call rather than kept, so a controller replaced at a later sign-in is not
    // read through an old pointer.
    UserAccessController *access() const { return Registry::instance().tryFind<UserAccessController>(); }
    void waitForAccess()
    {
        // Without this pause isLoading() could still be false because the read has not begun, and
        // the wait below would end too early.
        QTest::qWait(50);
        QTRY_VERIFY_WITH_TIMEOUT(access() && !access()->isLoading(), 15000);
    }
    // A route the user cannot reach from the menu, asked for by name: where the window ends up.
    QString opened(const QString &route)
    {
        // Goes through the navigator directly, past the menu, which would not offer these pages to
        // such a user.
        Navigator::instance().toNamed(route, QVariant());
        QTest::qWait(400);
        QString at = Navigator::instance().currentRoute();
        // A refusal counts only when its screen is really drawn. Otherwise the added words make
        // the caller's comparison fail and tell why in its output.
        if (at == QLatin1String("/permissionDenied") && !waitFor(QStringLiteral("permissionDeniedScreen"), 5000))
            at += QStringLiteral(" (its screen not shown)");
        // Back to the home page, so that each route in a caller's loop is asked for from the same
        // place.
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QTest::qWait(200);
        return at;
    }
    // Expects the territory tree to be open and ends there again. The parent is given as the
    // drop-down draws it, for example "Delhi Zone (ZONE)"; an empty one leaves the drop-down
    // alone.
    void addTerritory(const QString &type, const QString &name, const QString &parent)
    {
        QVERIFY(waitFor(QStringLiteral("territoryTreeScreen")));
        snap(QStringLiteral("tree-before-") + type);
        // An empty tree has an add button of its own; once a territory exists the ordinary one is
        // used.
        QVERIFY(clickName(shown(QStringLiteral("addTerritoryEmpty")) ? QStringLiteral("addTerritoryEmpty")
                                                                      : QStringLiteral("addTerritoryButton")));
        QVERIFY(waitFor(QStringLiteral("territoryFormScreen")));
        QVERIFY(waitFor(QStringLiteral("territoryName")));
        // Each type picked in turn, then the one wanted (a type with parents to offer and one without, the
        // hint over the chips gone): the chips and the fields under them stay where they were pressed.
        const QList<qreal> before = formPlaces();
        // For AREA the chips are pressed in the order ZONE, REGION, CITY, AREA. The wanted type
        // comes last, so it is the one left selected for saving.
        for (const QString &picked : {QStringLiteral("ZONE"), QStringLiteral("REGION"), QStringLiteral("CITY"), type}) {
            QVERIFY(clickName(QStringLiteral("territoryType_") + picked));
            QTRY_VERIFY_WITH_TIMEOUT(waitFor(QStringLiteral("territoryType_") + picked)->property("on").toBool(), 5000);
            // Laid out and drawn with the new type before the places are read.
            QSignalSpy drawnAgain(window, &QQuickWindow::frameSwapped);
            // An idle window swaps no frames. Asking for one makes sure there is a signal to wait
            // for.
            window->update();
            QVERIFY(drawnAgain.wait(5000));
            QCOMPARE(formPlaces(), before);
        }
        if (!parent.isEmpty())
            QVERIFY(choose(QStringLiteral("parentTerritory"), parent));
        QVERIFY(typeInto(QStringLiteral("territoryName"), name));
        snap(QStringLiteral("territory-") + type);
        QVERIFY(clickName(QStringLiteral("saveTerritory")));
        // Waits for the record on the server before looking at the form, so a save that was never
        // stored fails here and not at the closing form.
        QVERIFY(!territoryId(name).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("territoryFormScreen")), 10000);
    }
    // How far down the form the type chips and the fields under them are drawn (a chip picked is drawn bold,
    // a little wider: the row beside it may shift sideways by a fraction of a pixel).
    QList<qreal> formPlaces()
    {
        // The places are listed in a fixed order, so two calls can be compared as whole lists.
        QList<qreal> out;
        for (const char *name : {"territoryType_REGION", "territoryType_CITY", "territoryName", "territoryCode",
                                 "territoryStatus_ACTIVE"}) {
            QQuickItem *item = waitFor(QString::fromLatin1(name));
            // An item that is not found is entered as -1, which keeps the list at five entries and
            // makes it differ from one where the item was drawn.
            out << (item ? item->mapToScene(QPointF(0, 0)).y() : -1.0);
        }
        return out;
    }
    // Polls the server's records for up to 10 seconds. An empty result means no territory of that
    // name turned up; with two of the same name the later record's id is returned.
    QString territoryId(const QString &name)
    {
        QString id;
        QTest::qWaitFor([&] {
            for (const Json &t : records(backend, "milkTerritories"))
                if (text(t["name"]) == name)
                    id = text(t["id"]);
            return !id.isEmpty();
        }, 10000);
        return id;
    }
    // Expects the route's stops screen to be open and leaves it open, so calls can follow one
    // another. The stops get their sequence in the order of these calls.
    void addStop(const QString &partner)
    {
        QVERIFY(clickName(shown(QStringLiteral("addStopEmpty")) ? QStringLiteral("addStopEmpty")
                                                               : QStringLiteral("addStopButton")));
        QVERIFY(waitFor(QStringLiteral("addStopDialog")));
        QVERIFY2(choose(QStringLiteral("stopPartner"), partner), qPrintable(partner));
        // Counted just before confirming, so the check below sees the effect of this one click.
        const size_t before = records(backend, "milkRouteStops").size();
        snap(QStringLiteral("stop-") + partner);
        QVERIFY(clickName(QStringLiteral("confirmAddStop")));
        // First the record on the server, then the closed dialog: the two together show that the
        // save went through and that the window took notice of the answer.
        QTRY_COMPARE_WITH_TIMEOUT(records(backend, "milkRouteStops").size(), before + 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("addStopDialog")), 10000);
    }
    // "partner name" by sequence, as the server holds the route's stops.
    QStringList serverOrder()
    {
        // Sorted as numbers and not as text, so a sequence of 10 would come after 9 and not after
        // 1.
        std::vector<std::pair<int, QString>> rows;
        const Json partners = records(backend, "milkPartners");
        for (const Json &s : records(backend, "milkRouteStops")) {
            // Compared as text, because routeId is kept as a string whatever form the server uses.
            if (text(s["routeId"]) != routeId)
                continue;
            // Stays empty when no partner has the stop's id; the entry then shows as a bare number
            // and a space.
            QString name;
            for (const Json &p : partners)
                if (p["id"] == s["partnerId"])
                    name = text(p["name"]);
            // The sequence may be held as a number or as a string: 2 and "2" both become 2.
            rows.emplace_back(s["sequence"].is_number() ? s["sequence"].get<int>() : text(s["sequence"]).toInt(), name);
        }
        std::sort(rows.begin(), rows.end());
        QStringList out;
        // A stop with sequence 1 gives "1 Sharma Dairy Distributors", so one comparison checks
        // both the numbers and the names.
        for (const auto &[seq, name] : rows)
            out << QString::number(seq) + ' ' + name;
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        startWindow(engine, window, menu);
    }

    // The owner signed in here stays signed in for the slots that follow, until
    // demandEventShowsForThisStoreAndUser() signs him out.
    void ownerFindsTheMilkMenu()
    {
        signIn(demo::kOwnerMobile);
        waitForAccess();
        QVERIFY(waitFor(QStringLiteral("menuList"), 20000));
        QTRY_VERIFY_WITH_TIMEOUT(menu.menuRow(QStringLiteral("menuRow_Milk Distribution")), 20000);
        QVERIFY(menu.tapMenuUntil(QStringLiteral("menuRow_Milk Distribution"), QStringLiteral("subRow_Setup & configuration")));
        snap(QStringLiteral("menu"));
        QVERIFY(waitFor(QStringLiteral("subRow_Daily operations")));
        // Opening the menu lands on its first entry, Demands.
        QQuickItem *page = waitFor(QStringLiteral("shellPageView"));
        QVERIFY(page);
        QTRY_COMPARE_WITH_TIMEOUT(page->property("shownName").toString(), QStringLiteral("DemandsListScreen"), 5000);
        QVERIFY(waitFor(QStringLiteral("demandsListScreen"), 5000));
        QVERIFY(!shown(QStringLiteral("placeholderNotice")));
    }

    // No territory yet: the route form says a route needs one and opens where territories are made, rather
    // than a territory list that drops down empty.
    void aRouteFormWithoutTerritoriesSaysSo()
    {
        // Holds only while this slot runs before ownerBuildsTheTerritoryTree(), as no slot removes
        // territories again.
        QVERIFY(records(backend, "milkTerritories").empty());
        QVERIFY(openMilkEntry(QStringLiteral("Setup & configuration"), QStringLiteral("Routes")));
        QVERIFY(clickName(QStringLiteral("addRouteEmpty")));
        QVERIFY(waitFor(QStringLiteral("routeFormScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(shownOnScreen(shown(QStringLiteral("routeNoTerritory"))), 10000);
        QCOMPARE(waitFor(QStringLiteral("routeNoTerritoryText"))->property("text").toString(),
                 QStringLiteral("No territory exists yet, and a route belongs to one. Territories are made under "
                                "Territories in the milk menu."));
        snap(QStringLiteral("route-no-territory"));
        QVERIFY(clickName(QStringLiteral("routeOpenTerritories")));
        QVERIFY(waitFor(QStringLiteral("territoryTreeScreen")));
        // The screen is checked by what is drawn and the route by the navigator, so the link must
        // lead to the same page the menu uses.
        QCOMPARE(Navigator::instance().currentRoute(), QStringLiteral("/milkDistribution/territories/tree"));
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    }

    void ownerBuildsTheTerritoryTree()
    {
        QVERIFY(openMilkEntry(QStringLiteral("Setup & configuration"), QStringLiteral("Territories")));
        // From the top down: each territory is offered as a parent only after it has been saved.
        // The first has none.
        addTerritory(QStringLiteral("REGION"), QStringLiteral("North Region"), {});
        addTerritory(QStringLiteral("ZONE"), QStringLiteral("Delhi Zone"), QStringLiteral("North Region (REGION)"));
        addTerritory(QStringLiteral("AREA"), QStringLiteral("West Area"), QStringLiteral("Delhi Zone (ZONE)"));
        addTerritory(QStringLiteral("CITY"), QStringLiteral("Model Town"), QStringLiteral("West Area (AREA)"));
        QHash<QString, Json> byName;
        for (const Json &t : records(backend, "milkTerritories"))
            byName.insert(text(t["name"]), t);
        // Keyed by name, so four entries mean four different names reached the server.
        QCOMPARE(byName.size(), 4);
        // Json() is null: a region hangs under nothing.
        QCOMPARE(byName["North Region"]["parentId"], Json());
        QCOMPARE(text(byName["Delhi Zone"]["parentId"]), text(byName["North Region"]["id"]));
        QCOMPARE(text(byName["West Area"]["parentId"]), text(byName["Delhi Zone"]["id"]));
        QCOMPARE(text(byName["Model Town"]["parentId"]), text(byName["West Area"]["id"]));
        QCOMPARE(text(byName["Model Town"]["type"]), QStringLiteral("CITY"));
    }

    void ownerBuildsACityRouteWithThreeStops()
    {
        QVERIFY(openMilkEntry(QStringLiteral("Setup & configuration"), QStringLiteral("Routes")));
        QVERIFY(clickName(QStringLiteral("addRouteEmpty")));
        QVERIFY(waitFor(QStringLiteral("routeFormScreen")));
        QVERIFY(typeInto(QStringLiteral("routeName"), QStringLiteral("Model Town Morning")));
        QVERIFY(choose(QStringLiteral("routeTerritory"), QStringLiteral("Model Town (CITY)")));
        // No day ticked: the form says so and sends nothing.
        QVERIFY(clickName(QStringLiteral("saveRoute")));
        // The message is waited for before the records are counted, so the form has already dealt
        // with the click when the list is found empty.
        QVERIFY(waitForText(QStringLiteral("Please select at least one operating day"), 5000));
        QVERIFY(records(backend, "milkRoutes").empty());
        QVERIFY(clickName(QStringLiteral("routeDay_MONDAY")));
        QVERIFY(clickName(QStringLiteral("routeDay_THURSDAY")));
        QVERIFY(clickName(QStringLiteral("saveRoute")));
        // Exactly one route, although Save was pressed twice: the refused press left nothing
        // behind.
        QTRY_COMPARE_WITH_TIMEOUT(records(backend, "milkRoutes").size(), size_t(1), 10000);
        const Json route = records(backend, "milkRoutes")[0];
        routeId = text(route["id"]);
        QCOMPARE(text(route["territoryId"]), territoryId(QStringLiteral("Model Town")));
        // No shift is picked in this slot, so this is the value the form starts with.
        QCOMPARE(text(route["shift"]), QStringLiteral("MORNING"));

        // Opens the stops of the saved route. The slot ends on this screen, and the next one goes
        // on from there.
        QVERIFY(clickName(QStringLiteral("route_") + routeId));
        QVERIFY(waitFor(QStringLiteral("routeStopsScreen")));
        addStop(QStringLiteral("Sharma Dairy Distributors"));
        addStop(QStringLiteral("Partner 02 Distributors"));
        addStop(QStringLiteral("Partner 25 Agent")); // on the partner list's second page
        QCOMPARE(serverOrder(), (QStringList{"1 Sharma Dairy Distributors", "2 Partner 02 Distributors",
                                             "3 Partner 25 Agent"}));
    }

    void draggingTheLastStopFirstRenumbersOnTheServer()
    {
        QString lastStop;
        // Partner 25 is the stop added last, "Partner 25 Agent". The handle is named after the
        // stop's id, not the partner's.
        for (const Json &s : records(backend, "milkRouteStops"))
            if (text(s["routeId"]) == routeId && s["partnerId"] == Json(25))
                lastStop = text(s["id"]);
        QQuickItem *handle = waitFor(QStringLiteral("stopHandle_") + lastStop);
        QVERIFY(handle);
        QPoint at = handle->mapToScene({handle->width() / 2, handle->height() / 2}).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        // Twenty moves of 8 pixels, 160 in all. Small steps with a pause between them let the drag
        // begin and let the card pass the others one by one, as under a hand; a single jump would
        // not show that.
        for (int i = 0; i < 20; ++i) {
            at.ry() -= 8;
            QTest::mouseMove(window, at, 15);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        // The whole order is compared: besides the dragged stop becoming 1, the other two have to
        // move from 1 and 2 to 2 and 3.
        QTRY_COMPARE_WITH_TIMEOUT(serverOrder(), (QStringList{"1 Partner 25 Agent", "2 Sharma Dairy Distributors",
                                                              "3 Partner 02 Distributors"}),
                                  15000);
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    }

    // A second tap on Add while the stop is being saved adds nothing more.
    void aDoubleTapOnAddAddsOneStop()
    {
        QVERIFY(openMilkEntry(QStringLiteral("Setup & configuration"), QStringLiteral("Routes")));
        QVERIFY(clickName(QStringLiteral("route_") + routeId));
        QVERIFY(waitFor(QStringLiteral("routeStopsScreen")));
        QVERIFY(clickName(QStringLiteral("addStopButton")));
        QVERIFY(waitFor(QStringLiteral("addStopDialog")));
        QVERIFY(choose(QStringLiteral("stopPartner"), QStringLiteral("Partner 03 Distributors")));
        const size_t before = records(backend, "milkRouteStops").size();
        QVERIFY(backend.queue(Json{{"path", "/api/distribution/routes/" + routeId.toStdString() + "/stops"}, {"method", "POST"},
                                   {"commit", true}, {"delayMs", 1500},
                                   {"body", {{"status", true}, {"message", "Route stop created successfully"}, {"data", Json::object()}}}}));
        QQuickItem *add = waitFor(QStringLiteral("confirmAddStop"));
        QVERIFY(menu.click(add));
        QVERIFY(menu.click(add));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("addStopDialog")), 10000);
        // Time for a second request, had one been sent, to reach the server before the count.
        QTest::qWait(500);
        QCOMPARE(records(backend, "milkRouteStops").size(), before + 1);
        int posts = 0;
        // The same path also serves the reading of the stops, so only the POST requests are
        // counted.
        for (const Json &r : backend.requests(QStringLiteral("distribution/routes/") + routeId + QStringLiteral("/stops")))
            posts += r["method"] == "POST";
        QCOMPARE(posts, 4); // three before, this one once
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    }

    // The stop's partner picker scrolls with the mouse wheel: a partner past the first page is reached and chosen
    // by mouse alone, and the list keeps its place while the later pages arrive (before: the wheel moved only
    // the highlight, and each page that arrived put the popup back at its top).
    void theStopPartnerPickerScrollsWithTheWheel()
    {
        QVERIFY(openMilkEntry(QStringLiteral("Setup & configuration"), QStringLiteral("Routes")));
        QVERIFY(clickName(QStringLiteral("route_") + routeId));
        QVERIFY(waitFor(QStringLiteral("routeStopsScreen")));
        QVERIFY(clickName(QStringLiteral("addStopButton")));
        QVERIFY(waitFor(QStringLiteral("addStopDialog")));
        QVERIFY(clickName(QStringLiteral("stopPartner")));
        QQuickItem *list = nullptr;
        // The list is waited for until it is drawn and over 100 pixels high. Before it is laid
        // out, its middle would be no place to aim the wheel at.
        QTRY_VERIFY_WITH_TIMEOUT((list = shown(QStringLiteral("stopPartnerList"))) && drawn(list) && list->height() > 100, 10000);
        const QString far = QStringLiteral("Partner 24 Agent");
        // Looked up on each call, since the row does not exist until the list has scrolled near it
        // and its page has arrived.
        const auto reached = [&]() -> QQuickItem * {
            QQuickItem *item = shownText(far);
            return item && shownOnScreen(item) && insideItsList(item) ? item : nullptr;
        };
        // The furthest position seen so far, against which each turn of the wheel is measured.
        qreal last = 0;
        int steps = 0;
        // 120 notches at most, so a list that stops short ends in the message below and not in an
        // endless loop.
        while (!reached() && steps++ < 120) {
            const QPointF at = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
            // One notch downwards over the middle of the list, sent to the window the list is
            // drawn in.
            QWheelEvent wheel(at, list->window()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(list->window(), &wheel);
            // The list moves down (or holds at its end until the next page arrives), never back up.
            QVERIFY2(QTest::qWaitFor([&] { return list->property("contentY").toReal() > last + 1 || list->property("atYEnd").toBool(); }, 5000),
                     qPrintable(QStringLiteral("the wheel did not move the list at %1 (%2 of %3 high, %4 rows)")
                                   .arg(list->property("contentY").toReal())
                                   .arg(list->height())
                                   .arg(list->property("contentHeight").toReal())
                                   .arg(list->property("count").toInt())));
            // One pixel of slack for rounding: after 240, a position of 239 passes, while a list
            // thrown back to 0 fails.
            QVERIFY2(list->property("contentY").toReal() >= last - 1,
                     qPrintable(QStringLiteral("the list jumped from %1 to %2").arg(last).arg(list->property("contentY").toReal())));
            last = list->property("contentY").toReal();
        }
        QQuickItem *item = reached();
        QVERIFY2(item, "the wheel never reached the partner");
        QVERIFY(click(item));
        // Compared with what the closed box displays, so the click must really have chosen the row
        // and not merely have closed the list.
        QTRY_COMPARE_WITH_TIMEOUT(waitFor(QStringLiteral("stopPartner"))->property("displayText").toString(), far, 10000);
        snap(QStringLiteral("stop-partner-wheel"));
        // Leaves the dialog without adding, so this slot changes none of the route's stops.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("addStopDialog")), 10000);
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    }

    // A double tap on the deletion's Yes deletes the stop once (the second tap is ignored while the first is out).
    void aDoubleTapOnYesDeletesOneStop()
    {
        QVERIFY(openMilkEntry(QStringLiteral("Setup & configuration"), QStringLiteral("Routes")));
        QVERIFY(clickName(QStringLiteral("route_") + routeId));
        QVERIFY(waitFor(QStringLiteral("routeStopsScreen")));
        QString stopId;
        // Without a break the last match stays: the stop deleted is the last one the server lists
        // for this route.
        for (const Json &st : records(backend, "milkRouteStops"))
            if (json::textForm(st["routeId"]) == routeId)
                stopId = json::textForm(st["id"]);
        QVERIFY(!stopId.isEmpty());
        const size_t before = records(backend, "milkRouteStops").size();
        QVERIFY(clickName(QStringLiteral("stopMenu_") + stopId));
        QVERIFY(clickName(QStringLiteral("stopDelete_") + stopId));
        const QString path = QStringLiteral("/api/distribution/routes/%1/stops/%2").arg(routeId, stopId);
        // Deleted at once, answered 1.5 seconds later: during that time the confirmation is
        // waiting and a second tap is possible.
        QVERIFY(backend.queue(Json{{"path", json::ss(path)}, {"method", "DELETE"}, {"commit", true}, {"delayMs", 1500},
                                   {"body", {{"status", true}, {"message", "Route stop deleted successfully"}, {"data", nullptr}}}}));
        // Empties the request log, so the count at the end starts from this point.
        backend.control("POST", "/__control/clearRequests");
        // A QPointer, because the first tap may close the dialog and destroy the button.
        QPointer<QQuickItem> yes = waitFor(QStringLiteral("confirmYes"));
        QVERIFY(yes);
        QVERIFY(menu.click(yes));
        // The second tap is made only while the button is still there to be pressed.
        if (yes && drawn(yes))
            menu.click(yes);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("confirmYes")) || !drawn(shown(QStringLiteral("confirmYes"))), 10000);
        QTest::qWait(500);
        QCOMPARE(records(backend, "milkRouteStops").size(), before - 1);
        int deletes = 0;
        // mid(5) cuts off the leading "/api/", five characters, and leaves "distribution/routes/"
        // with the rest of the path.
        for (const Json &r : backend.requests(path.mid(5)))
            deletes += r["method"] == "DELETE";
        QCOMPARE(deletes, 1);
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    }

    // An edited stop's card shows its new figures at once: the stops are read again in place, the card kept.
    void anEditedStopShowsItsNewFigures()
    {
        QVERIFY(openMilkEntry(QStringLiteral("Setup & configuration"), QStringLiteral("Routes")));
        QVERIFY(clickName(QStringLiteral("route_") + routeId));
        QVERIFY(waitFor(QStringLiteral("routeStopsScreen")));
        QString stopId;
        // The isEmpty() test keeps the first match, unlike the deletion above, which keeps the
        // last.
        for (const Json &st : records(backend, "milkRouteStops"))
            if (json::textForm(st["routeId"]) == routeId && stopId.isEmpty())
                stopId = json::textForm(st["id"]);
        QVERIFY(!stopId.isEmpty());
        // If the list were rebuilt, this card would be destroyed and the pointer would turn null,
        // so the comparison at the end would fail even with the right figures shown.
        QPointer<QQuickItem> card = waitFor(QStringLiteral("stop_") + stopId);
        QVERIFY(card);
        QVERIFY(clickName(QStringLiteral("stopMenu_") + stopId));
        QVERIFY(clickName(QStringLiteral("stopEdit_") + stopId));
        QVERIFY(waitFor(QStringLiteral("editStopDialog")));
        QVERIFY(typeInto(QStringLiteral("editStopDistance"), QStringLiteral("4.5")));
        QVERIFY(typeInto(QStringLiteral("editStopMinutes"), QStringLiteral("12")));
        QVERIFY(clickName(QStringLiteral("confirmEditStop")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("editStopDialog")), 10000);
        QQuickItem *figures = waitFor(QStringLiteral("stopFigures_") + stopId);
        QVERIFY(figures);
        QTRY_COMPARE_WITH_TIMEOUT(figures->property("text").toString(), QStringLiteral("📍 4.5 km   ⏱ 12 min"), 10000);
        // Compares the items themselves: the card found now must be the very one that was there
        // before the edit.
        QCOMPARE(waitFor(QStringLiteral("stop_") + stopId), card.data());
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
    }

    void ownerAddsAVehicleAndADriver()
    {
        QVERIFY(openMilkEntry(QStringLiteral("Setup & configuration"), QStringLiteral("Vehicles")));
        QVERIFY(clickName(QStringLiteral("addVehicleButton")));
        QVERIFY(waitFor(QStringLiteral("vehicleFormScreen")));
        QVERIFY(typeInto(QStringLiteral("vehicleNumber"), QStringLiteral("DL09MK4321")));
        QVERIFY(typeInto(QStringLiteral("vehicleCapacity"), QStringLiteral("750")));
        // The server takes the vehicle at once and answers late: a second tap meanwhile sends nothing.
        QVERIFY(backend.queue(Json{{"path", "/api/distribution/vehicles"}, {"method", "POST"}, {"status", 200},
                                   {"delayMs", 1500}, {"commit", true},
                                   {"body", {{"status", true}, {"message", "Vehicle created successfully"},
                                             {"data", Json::object()}}}}));
        const size_t before = records(backend, "milkVehicles").size();
        QQuickItem *save = waitFor(QStringLiteral("saveVehicle"));
        QVERIFY(click(save));
        // With an interval of 400 ms the second press comes roughly 680 ms after the first: 80
        // after the click, 500 here and at least 100 while click() checks that the button is
        // still. That is well inside the 1.5 seconds of the held answer.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100); // a tap, not a double click
        QVERIFY(click(save));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("vehicleFormScreen")), 10000);
        int posts = 0;
        for (const Json &r : backend.requests(QStringLiteral("distribution/vehicles")))
            posts += text(r["method"]) == QLatin1String("POST");
        // One request and, below, one record: the first shows that the window held back the second
        // tap, the second that the server stored the vehicle once.
        QCOMPARE(posts, 1);
        QCOMPARE(records(backend, "milkVehicles").size(), before + 1);
        QCOMPARE(text(records(backend, "milkVehicles").back()["vehicleNumber"]), QStringLiteral("DL09MK4321"));

        QVERIFY(openMilkEntry(QStringLiteral("Setup & configuration"), QStringLiteral("Drivers")));
        QVERIFY(clickName(QStringLiteral("addDriverButton")));
        QVERIFY(waitFor(QStringLiteral("driverFormScreen")));
        QVERIFY(typeInto(QStringLiteral("driverName"), QStringLiteral("Vikram Yadav")));
        QVERIFY(typeInto(QStringLiteral("driverPhone"), QStringLiteral("9811000044")));
        QVERIFY(clickName(QStringLiteral("saveDriver")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("driverFormScreen")), 10000);
        QVERIFY(waitForText(QStringLiteral("Vikram Yadav")));
        const Json driver = records(backend, "milkDrivers").back();
        QCOMPARE(text(driver["name"]), QStringLiteral("Vikram Yadav"));
        // Tomorrow's morning: the drivers the server offers dispatch planning include the new one.
        const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        // Asked through the client directly, as the signed-in owner, and not through a screen.
        const auto reply = kiravo::test::await(BaseService().getData(
            QStringLiteral("distribution/drivers/available"), true,
            QVariantMap{{QStringLiteral("date"), tomorrow}, {QStringLiteral("shift"), QStringLiteral("MORNING")}}));
        QCOMPARE(reply.statusCode, 200);
        bool free = false;
        // The answer may list other drivers too; it is enough that the new one's id is among them.
        for (const Json &d : reply.json["data"])
            free = free || d["id"] == driver["id"];
        // On failure the server's whole answer is printed, so one can see who was offered instead.
        QVERIFY2(free, qPrintable(json::dumpText(reply.json)));
    }

    void morningCutoffKeepsTheSyncFlag()
    {
        QVERIFY(openMilkEntry(QStringLiteral("Setup & configuration"), QStringLiteral("Shift Cutoffs")));
        QVERIFY(clickName(QStringLiteral("cutoff_MORNING")));
        snap(QStringLiteral("cutoff"));
        QVERIFY(waitForText(QStringLiteral("MORNING cutoff")));
        // The wheels take typed digits: hours then minutes.
        QVERIFY(setTime(4, 45));
        QVERIFY(clickText(QStringLiteral("OK")));
        // "4:45" is contained in "04:45" as well as in "4:45 AM", so the check does not depend on
        // how the screen writes the hour.
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("cutoffText_MORNING"))
                                     && shown(QStringLiteral("cutoffText_MORNING"))->property("text").toString().contains("4:45"),
                                 5000);
        QVERIFY(clickName(QStringLiteral("saveCutoffs")));
        // The screen reads its settings from the same path, so a request alone proves nothing: the
        // latest one has to be the PUT.
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(QStringLiteral("distribution/config")).empty()
                                     && text(backend.requests(QStringLiteral("distribution/config")).back()["method"]) == "PUT",
                                 10000);
        Json config;
        for (const Json &c : records(backend, "milkConfigs"))
            if (text(c["storeId"]) == QLatin1String(demo::kStoreId))
                config = c;
        const Json meta = config["metadata"];
        // The flag sits in the same metadata object as the cut-offs, so a save that sent the
        // cut-offs alone could lose it.
        QCOMPARE(meta["posInventorySyncEnabled"], Json(true));
        QCOMPARE(text(meta["shiftCutoffs"]["MORNING"]["cutoffTime"]), QStringLiteral("04:45"));
    }

    // The POS stock sync switched off in GRN Config after the cut-offs were read stays off when they are saved.
    void aCutoffSaveKeepsASyncTurnedOffMeanwhile()
    {
        // Reads the flag from the server each time. A store without a config gives null, which
        // equals neither true nor false and fails either comparison.
        auto syncFlag = [&] {
            for (const Json &c : records(backend, "milkConfigs"))
                if (text(c["storeId"]) == QLatin1String(demo::kStoreId))
                    return c["metadata"]["posInventorySyncEnabled"];
            return Json();
        };
        // Opened first on purpose: the cut-offs are read while the flag is still true, which gives
        // the later save an old value it could write back.
        QVERIFY(openMilkEntry(QStringLiteral("Setup & configuration"), QStringLiteral("Shift Cutoffs")));
        QVERIFY(waitFor(QStringLiteral("saveCutoffs")));
        QCOMPARE(syncFlag(), Json(true));
        QVERIFY(openMilkEntry(QStringLiteral("Setup & configuration"), QStringLiteral("GRN Config")));
        QVERIFY(waitFor(QStringLiteral("grnConfigScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("grnPosSync")) && shown(QStringLiteral("grnPosSync"))->property("checked").toBool(), 10000);
        QVERIFY(clickName(QStringLiteral("grnPosSync")));
        QVERIFY(clickName(QStringLiteral("confirmDisablePos")));
        QTRY_COMPARE_WITH_TIMEOUT(syncFlag(), Json(false), 10000);
        QVERIFY(openMilkEntry(QStringLiteral("Setup & configuration"), QStringLiteral("Shift Cutoffs")));
        // Counts requests of all methods so far. The latest may already be the PUT from GRN
        // Config, so the wait below also asks for the count to have grown.
        const size_t puts = backend.requests(QStringLiteral("distribution/config")).size();
        QVERIFY(clickName(QStringLiteral("saveCutoffs")));
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("distribution/config")).size() > puts
                                     && text(backend.requests(QStringLiteral("distribution/config")).back()["method"]) == "PUT",
                                 10000);
        QCOMPARE(syncFlag(), Json(false));
    }

    // Each picker opens at the shift's saved cut-off, not at 00:00.
    void cutoffPickerOpensAtTheSavedTime()
    {
        Json config;
        for (const Json &c : records(backend, "milkConfigs"))
            if (text(c["storeId"]) == QLatin1String(demo::kStoreId))
                config = c;
        // Goes on from the screen the previous slot left open.
        QVERIFY(waitFor(QStringLiteral("shiftCutoffSettingsScreen")));
        for (const QString shift : {QStringLiteral("MORNING"), QStringLiteral("EVENING")}) {
            // "04:45" splits into "04" and "45". The drawn text is compared in this form; for the
            // wheel's index it becomes 4 and 45.
            const QStringList saved = text(config["metadata"]["shiftCutoffs"][shift.toStdString()]["cutoffTime"]).split(':');
            QCOMPARE(saved.size(), 2);
            QVERIFY(clickName(QStringLiteral("cutoff_") + shift));
            QVERIFY(waitForText(shift + QStringLiteral(" cutoff")));
            QQuickItem *hours = waitFor(QStringLiteral("timeHours"));
            QQuickItem *minutes = waitFor(QStringLiteral("timeMinutes"));
            QVERIFY(hours && minutes);
            snap(QStringLiteral("cutoff-reopened-") + shift);
            // What the wheels draw in their middle row as soon as the picker is open.
            QCOMPARE(centredText(hours), saved[0]);
            QCOMPARE(centredText(minutes), saved[1]);
            // The index is checked beside the drawn text, because a wheel can hold the right index
            // while it still draws another row in the middle.
            QCOMPARE(hours->property("currentIndex").toInt(), saved[0].toInt());
            QCOMPARE(minutes->property("currentIndex").toInt(), saved[1].toInt());
            // Cancel keeps the saved time, and the picker must be gone before the next shift opens
            // the same wheels.
            QVERIFY(clickText(QStringLiteral("Cancel")));
            QTRY_VERIFY_WITH_TIMEOUT(!shown(QStringLiteral("timeHours")), 5000);
        }
    }

    void demandEventShowsForThisStoreAndUser()
    {
        QVERIFY(openMilkEntry(QStringLiteral("Daily operations"), QStringLiteral("Notifications")));
        QVERIFY(waitFor(QStringLiteral("milkNotificationsScreen")));
        QVERIFY(waitFor(QStringLiteral("noMilkNotifications")));
        // The return value is the number of connections the event reached: the window's one.
        const int reached = backend.emitEvent(QStringLiteral("store_notification"),
                                              Json{{"event", "demand_created"}, {"demandId", 77},
                                                   {"message", "Sharma Dairy asked for 40 L"}});
        QCOMPARE(reached, 1);
        QVERIFY(waitForText(QStringLiteral("New Demand Created"), 10000));
        // The event opens its screen a second later; back on the notifications.
        QTest::qWait(1500);
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        auto *notes = Registry::instance().tryFind<MilkNotificationController>();
        QVERIFY(notes);
        // Opening the event's screen must not have marked the notification as read: it still
        // counts as one.
        QTRY_COMPARE_WITH_TIMEOUT(notes->unreadCount(), 1, 5000);
        QVERIFY(openMilkEntry(QStringLiteral("Daily operations"), QStringLiteral("Notifications")));
        QVERIFY(waitForText(QStringLiteral("Sharma Dairy asked for 40 L")));
        // The menu under the app bar's "⋮" holds "Mark All Read".
        QQuickItem *markAll = nullptr;
        // The menu button is pressed up to three times, as a click may come while the page is
        // still settling and leave no menu open.
        for (int attempt = 0; attempt < 3 && !markAll; ++attempt) {
            QVERIFY(clickName(QStringLiteral("milkNotificationsMenu")));
            markAll = waitFor(QStringLiteral("markAllRead"), 3000);
        }
        snap(QStringLiteral("notifications-menu"));
        QVERIFY(click(markAll));
        QTRY_COMPARE_WITH_TIMEOUT(notes->unreadCount(), 0, 5000);
        // The mark has to vanish from the row as well as from the count. The first entry's id
        // names its dot.
        QTRY_VERIFY_WITH_TIMEOUT(
            !shown(QStringLiteral("unreadDot_") + notes->notificationsModel().value(0).toMap().value("id").toString()),
            5000);
        signOut();
    }

    void distributorIsRefusedOnFactoryRoutes()
    {
        // Normally the previous slot has signed out. If it stopped half way, its user is still
        // signed in and is signed out here, so one failure does not carry over.
        if (!shown(QStringLiteral("phoneField")))
            signOut();
        signIn(demo::kStaffMobile);
        waitForAccess();
        QCOMPARE(access()->property("userAccess").toMap().value("accessLevel").toString(), QStringLiteral("DISTRIBUTOR"));
        QTRY_VERIFY_WITH_TIMEOUT(menu.menuRow(QStringLiteral("menuRow_Milk Distribution")), 20000);
        // The owner's notification is not this store user's.
        QVERIFY(openMilkEntry(QStringLiteral("Daily operations"), QStringLiteral("Notifications")));
        QVERIFY(waitFor(QStringLiteral("noMilkNotifications")));
        QVERIFY(!shownText(QStringLiteral("Sharma Dairy asked for 40 L")));
        for (const char *route : {"/milkDistribution/territories/tree", "/milkDistribution/routes/list",
                                  "/milkDistribution/vehicles/create", "/milkDistribution/drivers/list",
                                  "/milkDistribution/config/shift-cutoffs"})
            QCOMPARE(opened(QString::fromLatin1(route)), QStringLiteral("/permissionDenied"));
        // A page he may use opens in the same way, so the refusals above come from the routes and
        // not from how they are asked for.
        QCOMPARE(opened(QStringLiteral("/milkDistribution/notifications")), QStringLiteral("/milkDistribution/notifications"));
        signOut();
    }

    void agentIsRefusedTheFactorysPages()
    {
        if (!shown(QStringLiteral("phoneField")))
            signOut();
        // Every access read of this sign-in answers AGENT.
        QVERIFY(backend.queue(Json{{"path", "/api/distribution/getUserAccess"}, {"status", 200}, {"times", 10},
                                   {"body", {{"status", true}, {"message", "Success"},
                                             {"data", {{"userType", "STAFF"}, {"accessLevel", "AGENT"}, {"partnerId", 25},
                                                       {"partnerName", "Partner 25 Agent"},
                                                       {"permissions", {{"canCreateDemands", true}}}}}}}}));
        signIn(demo::kStaffMobile);
        waitForAccess();
        // Waits for the value itself, in case the controller still holds the earlier answer for a
        // moment.
        QTRY_COMPARE_WITH_TIMEOUT(access()->property("userAccess").toMap().value("accessLevel").toString(),
                                  QStringLiteral("AGENT"), 10000);
        // The notifications his menu offers open; the factory's pages turn him away.
        QCOMPARE(opened(QStringLiteral("/milkDistribution/notifications")), QStringLiteral("/milkDistribution/notifications"));
        for (const char *route : {"/milkDistribution/territories/tree", "/milkDistribution/routes/stops",
                                  "/milkDistribution/drivers/create"})
            QCOMPARE(opened(QString::fromLatin1(route)), QStringLiteral("/permissionDenied"));
    }

    void cleanupTestCase() { engine.reset(); }

private:
    // Outside the slots section: a helper for the cut-off slots and not a test.
    bool setTime(int hour, int minute);
};

// Turns the picker's wheels with the arrow keys, as a person at a keyboard does.
bool MilkRoadTest::setTime(int hour, int minute)
{
    // Hours first, then minutes; the first wheel that cannot be set ends the call with false.
    for (const auto &[name, target] : {std::pair{QStringLiteral("timeHours"), hour}, std::pair{QStringLiteral("timeMinutes"), minute}}) {
        QQuickItem *wheelItem = waitFor(name);
        if (!wheelItem || !click(wheelItem))
            return false;
        // The arrow keys go to the item with the focus, which the click alone may not have given
        // to the wheel itself.
        wheelItem->forceActiveFocus(Qt::MouseFocusReason);
        // The index equals the hour or minute, so 0 to 45 takes 45 presses. No two minutes are
        // more than 59 apart, so 60 turns are enough without going round the end.
        for (int i = 0; i < 60 && wheelItem->property("currentIndex").toInt() != target; ++i) {
            // The direction is chosen anew at each step, so a wheel that overshoots is turned
            // back.
            QTest::keyClick(window, wheelItem->property("currentIndex").toInt() > target ? Qt::Key_Up : Qt::Key_Down);
            QTest::qWait(30);
        }
        // Tells a wheel that arrived from one that merely used up its turns.
        if (wheelItem->property("currentIndex").toInt() != target)
            return false;
    }
    return true;
}

// The application object comes first, as the window and its items need it, and the test object
// after it, so that it is destroyed first. The exit code is the number of failed tests, 0 when all
// passed.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    MilkRoadTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_milkroad.moc"
