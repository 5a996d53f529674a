// The notification screens over the real controllers: the stored list (order, day labels, delete with
// confirmation, empty state) and the settings (what each card shows, the save button while saving).
// Each screen is rendered to PNG for a look.

#include "app/Composition.h"
#include "Render.h"
#include "app/Application.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "notify/NotificationController.h"
#include "net/ErrorLogger.h"
#include "notify/NotificationSettingsController.h"
#include "ui/Utils.h"
#include "ui/Theme.h"
#include "Screens.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
// A separate QObject, since co_await on a signal needs a QObject to send it. A test emits opened()
// through the repo to let a suspended save go on.
class Gate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// Answers the settings load at once; a save waits for the gate.
class GatedRepo : public NotificationRepo
{
public:
    // The signal is not remembered: opened() emitted while no save is suspended wakes nothing, so
    // a test must first see that the save has started.
    Gate gate;
    // Copied into the reply of each load, so it has to be filled before the controller and the
    // screen are created.
    Json serverData;
    int saves = 0;

    // A coroutine that never suspends: QCoro tasks start eagerly, so the reply is ready by the
    // time the caller gets the task.
    QCoro::Task<BaseResponse> getNotificationSettings(QString, QString) override
    {
        BaseResponse r;
        r.status = true;
        r.data = serverData;
        co_return r;
    }
    QCoro::Task<BaseResponse> saveNotificationSettings(Json, QString, qint64) override
    {
        // Counted before the suspension, so a second save would show up here even while the first
        // still waits.
        ++saves;
        co_await qCoro(&gate, &Gate::opened);
        BaseResponse r;
        r.status = true;
        co_return r;
    }
};

using kiravo::test::findItem;

// Collects visible matches depth first, parents before children, so the results follow the order
// of childItems(); the tests rely on index 0 being the top row. A null start gives an empty list.
QList<QQuickItem *> findAll(QQuickItem *from, const QString &name)
{
    QList<QQuickItem *> out;
    if (!from)
        return out;
    if (from->objectName() == name && from->isVisible())
        out << from;
    for (QQuickItem *child : from->childItems())
        out << findAll(child, name);
    return out;
}

// Looks under the screen's root first, then under the whole window, because Qt Quick Controls
// popups are parented to the window's overlay and not to the screen.
QQuickItem *find(QQuickView &view, const QString &name)
{
    if (QQuickItem *hit = findItem(view.rootObject(), name))
        return hit;
    return findItem(view.contentItem(), name);
}

// Sends a real mouse press and release to the item's centre: a 100x40 item at (200, 300) is
// clicked at (250, 320). Returns false without clicking when the item is missing, hidden or
// disabled, so callers wrap it in QVERIFY. The centre must lie inside the window.
bool click(QQuickView &view, QQuickItem *item)
{
    if (!item || !item->isVisible() || !item->isEnabled())
        return false;
    const QPoint center = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(&view, Qt::LeftButton, {}, center);
    return true;
}

// A missing item counts as not visible, so a negated check passes both for an item that was never
// created and for one that is hidden.
bool visibleItem(QQuickView &view, const QString &name)
{
    QQuickItem *item = find(view, name);
    return item && item->isVisible();
}

// Loads a screen in its own window and returns it once exposed, or null if the QML fails to load
// or the window never appears. The controllers the screen uses must already be in the registry.
std::unique_ptr<QQuickView> show(const QString &screen, QSize size = {1000, 760})
{
    // Built on the first call and shared by all views, so the QML module is registered once. It is
    // never deleted and therefore outlives every view that uses it.
    static QQmlEngine *engine = [] {
        kiravo::registerQmlModule();
        auto *e = new QQmlEngine;
        e->addImportPath(QStringLiteral("qrc:/"));
        return e;
    }();
    engine->clearComponentCache();
    auto view = std::make_unique<QQuickView>(engine, nullptr);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(size);
    // Set before the source is loaded, so bindings that read the theme see this window's size from
    // their first evaluation.
    Theme::instance().setWindowSize(size);
    view->setSource(QUrl(QStringLiteral("qrc:/Kiravo/notify/qml/") + screen));
    // A qrc address loads synchronously, so the status is already final here.
    if (view->status() == QQuickView::Error) {
        qWarning() << view->errors();
        return nullptr;
    }
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

// QVERIFY2 returns only from this helper: a failed picture marks the test as failed, but the
// calling test carries on with its next line.
void render(QQuickView &view, const QString &name)
{
    // Runs the event loop briefly so that pending bindings and frames settle before the picture is
    // taken.
    QTest::qWait(60);
    QVERIFY2(!kiravo::test::renderToPng(&view, name).isEmpty(), qPrintable(name));
}

// Decimal text, put into the JSON without quotes so that it is parsed as a number.
QString epochMs(const QDateTime &t) { return QString::number(t.toMSecsSinceEpoch()); }
} // namespace

class NotificationHomeScreenTest : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // Owned here while the controller gets only a raw pointer, so it must live as long as the
    // controller in the registry.
    std::unique_ptr<Preferences> prefs;
    // Gives each install() its own file, home-1.json, then home-2.json, so no list carries over
    // from an earlier test or data row.
    int count = 0;

    // Prepares storage first and then the controller. The returned pointer belongs to the registry
    // and is good only until the next reset.
    NotificationController *install(const QString &stored)
    {
        // Has to come before prefs is replaced, because a controller still registered would point
        // to the old Preferences.
        Registry::instance().reset();
        prefs = std::make_unique<Preferences>(dir.filePath(QStringLiteral("home-%1.json").arg(++count)));
        // Tests for null and not for empty: a null string leaves the key unset, while any other
        // text, even a damaged one, is stored as it is.
        if (!stored.isNull())
            prefs->setString(NotificationController::kListKey, stored);
        return Registry::instance().put(std::make_unique<NotificationController>(prefs.get()));
    }

private Q_SLOTS:
    void initTestCase() { ErrorLogger::setDesktopFolderForTesting(dir.path()); }
    // Runs after every test and data row, also after a failure. The view is local to the test
    // function, so it is gone before the registry is reset.
    void cleanup() { Registry::instance().reset(); }

    void showsNewestFirstAndDeletesAfterConfirmation()
    {
        const QDateTime now = QDateTime::currentDateTime();
        // Stored oldest first as a, b, c: a has no time, b gets yesterday's and c today's.
        // addDays(-1) moves exactly one calendar day, so b is "Yesterday" at any hour.
        const QString stored = QStringLiteral(
            R"([{"title":"Stock low","body":"Sugar 1 kg","id":"a"},)"
            R"({"title":"Order #12","body":"Paid by UPI","id":"b","time":%1},)"
            R"({"title":"New order","body":"Table 4: 3 items","id":"c","time":%2}])")
                                   .arg(epochMs(now.addDays(-1)), epochMs(now));
        NotificationController *controller = install(stored);
        auto view = show(QStringLiteral("NotificationHomeScreen.qml"));
        QVERIFY(view);

        // Shown newest first with the day labels; the record without a time has an empty label.
        const auto titles = findAll(view->rootObject(), QStringLiteral("notificationTitle"));
        const auto times = findAll(view->rootObject(), QStringLiteral("notificationTime"));
        QCOMPARE(titles.size(), 3);
        QCOMPARE(titles[0]->property("text").toString(), QStringLiteral("New order"));
        QCOMPARE(titles[2]->property("text").toString(), QStringLiteral("Stock low"));
        QCOMPARE(times[0]->property("text").toString(), QStringLiteral("Today"));
        QCOMPARE(times[1]->property("text").toString(), QStringLiteral("Yesterday"));
        // findAll skips hidden items, so the label must stay visible even with no text for this
        // index to exist.
        QCOMPARE(times[2]->property("text").toString(), QString());
        // Dividers stand only between rows: three rows, two dividers.
        QCOMPARE(findAll(view->rootObject(), QStringLiteral("notificationDivider")).size(), 2);
        render(*view, QStringLiteral("notify-list"));

        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        auto deleteButtons = findAll(view->rootObject(), QStringLiteral("notificationDelete"));
        // "No" keeps the entry.
        QVERIFY(click(*view, deleteButtons[0]));
        QTRY_VERIFY(visibleItem(*view, QStringLiteral("confirmNo")));
        render(*view, QStringLiteral("notify-list-confirm"));
        QVERIFY(click(*view, find(*view, QStringLiteral("confirmNo"))));
        // Waiting for the dialog to close matters for the next round too, where a dialog still
        // open would satisfy the wait for "Yes" too early.
        QTRY_VERIFY(!visibleItem(*view, QStringLiteral("confirmNo")));
        QCOMPARE(controller->count(), 3);
        QVERIFY(toasts.isEmpty());

        // "Yes" deletes the newest entry; the rest stays stored oldest first.
        deleteButtons = findAll(view->rootObject(), QStringLiteral("notificationDelete"));
        // The top row is the last stored one: display index 0 is c, at stored index 2.
        QVERIFY(click(*view, deleteButtons[0]));
        QTRY_VERIFY(visibleItem(*view, QStringLiteral("confirmYes")));
        QVERIFY(click(*view, find(*view, QStringLiteral("confirmYes"))));
        QTRY_VERIFY(!visibleItem(*view, QStringLiteral("confirmYes")));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.at(0).at(0).toString(), QStringLiteral("Notification Deleted"));
        // Read back from the preferences and not from the controller, which proves that the
        // deletion was stored.
        const Json left = json::parse(*prefs->getString(NotificationController::kListKey));
        QCOMPARE(int(left.size()), 2);
        QCOMPARE(json::textForm(left[0]["id"]), QStringLiteral("a"));
        QCOMPARE(json::textForm(left[1]["id"]), QStringLiteral("b"));
        QTRY_COMPARE(findAll(view->rootObject(), QStringLiteral("notificationTitle")).size(), 2);
    }

    void emptyOrDamagedListShowsTheEmptyState_data()
    {
        QTest::addColumn<QString>("stored");
        // The null string makes install() leave the key out altogether, unlike the empty array
        // below.
        QTest::newRow("nothing stored") << QString();
        QTest::newRow("empty array") << QStringLiteral("[]");
        QTest::newRow("not an array of objects") << QStringLiteral("[1,2]");
        QTest::newRow("not JSON") << QStringLiteral("{oops");
    }
    void emptyOrDamagedListShowsTheEmptyState()
    {
        QFETCH(QString, stored);
        install(stored);
        auto view = show(QStringLiteral("NotificationHomeScreen.qml"));
        QVERIFY(view);
        QVERIFY(visibleItem(*view, QStringLiteral("notificationEmpty")));
        QVERIFY(findAll(view->rootObject(), QStringLiteral("notificationTitle")).isEmpty());
        // One picture is enough, since all four rows must show the same state.
        if (QTest::currentDataTag() == QLatin1String("nothing stored"))
            render(*view, QStringLiteral("notify-list-empty"));
    }

    void dataOnlyRecordStillReadsAsNotification()
    {
        // The record has neither title nor body, so the title shown has to come from a fallback.
        install(QStringLiteral(R"([{"id":"7","orderId":"55"}])"));
        auto view = show(QStringLiteral("NotificationHomeScreen.qml"));
        QVERIFY(view);
        const auto titles = findAll(view->rootObject(), QStringLiteral("notificationTitle"));
        QCOMPARE(titles.size(), 1);
        QCOMPARE(titles[0]->property("text").toString(), QStringLiteral("Notification"));
    }
};

class NotificationSettingsScreenTest : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<Preferences> prefs;

private Q_SLOTS:
    void cleanup() { Registry::instance().reset(); }

    void cardsFollowTheSettingsAndSaveRunsOnce()
    {
        // Before prefs is replaced, for the same reason as in the list tests: the registered
        // controller holds a raw pointer to it.
        Registry::instance().reset();
        prefs = std::make_unique<Preferences>(dir.filePath(QStringLiteral("settings.json")));
        // Shared, so the test can still read the save count and open the gate while the controller
        // holds the repo.
        auto repo = std::make_shared<GatedRepo>();
        // Two categories are off and one is on. order_add has no KOT print field, which must read
        // as off further down.
        repo->serverData = json::parse(QStringLiteral(
            R"([{"category":"promo","enabled":false},{"category":"kot_add","enabled":false},)"
            R"({"category":"order_add","enabled":true,"sound":"sound3","printOrder":true}])"));
        auto *controller = Registry::instance().put(std::make_unique<NotificationSettingsController>(
            repo, [] { return json::parse(QStringLiteral(R"({"id":7,"type":"Owner"})")); }, prefs.get()));
        // Tall enough that every card is on screen.
        auto view = show(QStringLiteral("NotificationScreen.qml"), {1000, 2000});
        QVERIFY(view);
        QTRY_VERIFY(!controller->isLoading());
        QTRY_VERIFY(visibleItem(*view, QStringLiteral("saveSettings")));

        // A disabled category shows only its name and switch.
        QVERIFY(!visibleItem(*view, QStringLiteral("soundSelector_promo")));
        QVERIFY(!visibleItem(*view, QStringLiteral("printOptions_kot_add")));
        // An enabled one shows its sound (in capitals) and the print switches it offers.
        QVERIFY(visibleItem(*view, QStringLiteral("soundSelector_order_add")));
        QCOMPARE(find(*view, QStringLiteral("soundBox_order_add"))->property("displayText").toString(),
                 QStringLiteral("SOUND3"));
        QVERIFY(visibleItem(*view, QStringLiteral("printKotSwitch_order_add")));
        QVERIFY(visibleItem(*view, QStringLiteral("printOrderSwitch_order_add")));
        QCOMPARE(find(*view, QStringLiteral("printOrderSwitch_order_add"))->property("checked").toBool(), true);
        QCOMPARE(find(*view, QStringLiteral("printKotSwitch_order_add"))->property("checked").toBool(), false);
        render(*view, QStringLiteral("notify-settings"));

        // Switching a category on shows its selector at once: one print switch for KOTs, none for promotions.
        QVERIFY(click(*view, find(*view, QStringLiteral("enabledSwitch_kot_add"))));
        QVERIFY(click(*view, find(*view, QStringLiteral("enabledSwitch_promo"))));
        QTRY_VERIFY(visibleItem(*view, QStringLiteral("soundSelector_kot_add")));
        QVERIFY(visibleItem(*view, QStringLiteral("printKotSwitch_kot_add")));
        QVERIFY(!visibleItem(*view, QStringLiteral("printOrderSwitch_kot_add")));
        QVERIFY(visibleItem(*view, QStringLiteral("soundSelector_promo")));
        QVERIFY(!visibleItem(*view, QStringLiteral("printOptions_promo")));
        // The click must have changed the controller's settings as well as the card.
        QVERIFY(Utils::parseBool(controller->notificationSettings()["kot_add"]["enabled"]));

        // While a save runs the button cannot start another.
        QQuickItem *save = find(*view, QStringLiteral("saveSettings"));
        QVERIFY(click(*view, save));
        QTRY_VERIFY(controller->isSaving());
        QVERIFY(!save->isEnabled());
        // Sent directly because click() refuses a disabled item and would send nothing, which
        // would prove nothing about a second save.
        QTest::mouseClick(view.get(), Qt::LeftButton, {},
                          save->mapToScene(QPointF(save->width() / 2, save->height() / 2)).toPoint());
        QCOMPARE(repo->saves, 1);
        render(*view, QStringLiteral("notify-settings-saving"));
        // Resumes the suspended save, which then reports success. Until here the saving state
        // lasts as long as the checks need.
        Q_EMIT repo->gate.opened();
        QTRY_VERIFY(!controller->isSaving());
        QVERIFY(save->isEnabled());
    }

    // The print switches' rows are named in the session's language.
    void printRowsSpeakTheSessionsLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("kot");
        QTest::addColumn<QString>("order");
        QTest::newRow("English") << "en_US" << "Auto-Print KOT" << "Auto-Print Order";
        QTest::newRow("Hindi") << "hi_IN" << "KOT अपने आप प्रिंट करें" << "ऑर्डर अपने आप प्रिंट करें";
        QTest::newRow("Bengali") << "bn_IN" << "KOT স্বয়ংক্রিয় প্রিন্ট" << "অর্ডার স্বয়ংক্রিয় প্রিন্ট";
    }
    void printRowsSpeakTheSessionsLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, kot);
        QFETCH(QString, order);
        LocalString &ls = LocalString::instance();
        const QString before = ls.locale();
        ls.setLocale(locale);
        // Restores the language on every way out, including the early return of a failed QVERIFY.
        // The view is declared later and so is destroyed first, while the test language is still
        // set.
        const auto restore = qScopeGuard([&ls, before] { ls.setLocale(before); });
        Registry::instance().reset();
        prefs = std::make_unique<Preferences>(dir.filePath(QStringLiteral("settings.json")));
        auto repo = std::make_shared<GatedRepo>();
        // The category has to be enabled, as a disabled card hides its print rows.
        repo->serverData = json::parse(QStringLiteral(R"([{"category":"order_add","enabled":true,"sound":"sound3"}])"));
        auto *controller = Registry::instance().put(std::make_unique<NotificationSettingsController>(
            repo, [] { return json::parse(QStringLiteral(R"({"id":7,"type":"Owner"})")); }, prefs.get()));
        auto view = show(QStringLiteral("NotificationScreen.qml"), {1000, 2000});
        QVERIFY(view);
        QTRY_VERIFY(!controller->isLoading());
        QTRY_VERIFY(visibleItem(*view, QStringLiteral("printKotLabel_order_add")));
        QCOMPARE(find(*view, QStringLiteral("printKotLabel_order_add"))->property("text").toString(), kot);
        QVERIFY(visibleItem(*view, QStringLiteral("printOrderLabel_order_add")));
        QCOMPARE(find(*view, QStringLiteral("printOrderLabel_order_add"))->property("text").toString(), order);
    }
};

// Runs both test classes in one application, the second even if the first fails. The failure
// counts are combined with OR, so the exit code is zero only when both pass.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    kiravo::composeApplication();
    int status = 0;
    {
        // The inner scope destroys the test object, with its temporary folder and preferences,
        // before the next class starts.
        NotificationHomeScreenTest home;
        status |= QTest::qExec(&home, argc, argv);
    }
    {
        NotificationSettingsScreenTest settings;
        status |= QTest::qExec(&settings, argc, argv);
    }
    return status;
}
#include "tst_notifyscreens.moc"
