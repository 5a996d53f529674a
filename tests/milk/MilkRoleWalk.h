// The milk roles' walk through the window: each role the stand-in seeds signs in (every seeded access level
// has its row), and every entry of its milk menu opens its screen. tst_milkroleroads (the owner and the admin)
// and tst_milkroletaps (the others) tap every kind of button and card each screen offers (found by one rule,
// `tappable`, one per kind), and on each screen or popup a tap opens, every kind again (a screen reached twice
// by a role: only the kinds not tapped there yet): none may end on "Permission Denied", an error shown in red,
// a QML error or an empty screen. tst_milkroleshindi and tst_milkrolesbengali walk the roles in Hindi and
// Bengali, where every screen of the menu and, on the lists of the masters, partners, demands, subscriptions,
// batches, returns, transfers and dispatches, the add button's form and the first card's detail show no English but the
// stand-in's own records (and no code the tables write in the language's words shown raw) and no text drawn cut.
#pragma once

#include "EnglishWords.h"
#include "MilkRoad.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TextClip.h"
#include "WindowDriver.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "i18n/LocalString.h"
#include "milk/core/UserAccess.h"
#include "shell/MenuOptions.h"
#include "shell/MilkAccessSource.h"
#include "shell/MilkMenu.h"

#include <QColor>
#include <QDate>
#include <QElapsedTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include "core/Toast.h"
#include <QQuickItem>
#include <QScopeGuard>
#include <QtQuickTest/quicktest.h>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string_view>

namespace kiravo::test {

namespace rolewalk {

// A list screen, its add button, the prefix of its cards, and what each opens.
struct ListRoad
{
    const char *screen, *add, *form, *card, *detail;
};
// The menu entry of each list above, in its order.
const char *const kEntries[][2] = {
    {"Setup & configuration", "Territories"}, {"Setup & configuration", "Routes"}, {"Setup & configuration", "Vehicles"},
    {"Setup & configuration", "Drivers"},     {"Setup & configuration", "Partners"}, {"Daily operations", "Demands"},
    {"Setup & configuration", "Subscriptions"}, {"Daily operations", "Batches"}, {"Daily operations", "Returns"},
    {"Daily operations", "Transfers"}, {"Daily operations", "Dispatches"},
};
const ListRoad kRoads[] = {
    {"territoryTreeScreen", "addTerritoryButton", "territoryFormScreen", nullptr, nullptr},
    {"routesListScreen", "addRouteButton", "routeFormScreen", "route_", "routeStopsScreen"},
    {"vehiclesListScreen", "addVehicleButton", "vehicleFormScreen", "vehicle_", "vehicleFormScreen"},
    {"driversListScreen", "addDriverButton", "driverFormScreen", "driver_", "driverFormScreen"},
    {"partnersListScreen", "addPartnerButton", "partnerCreateScreen", "partner_", "partnerDetailScreen"},
    {"demandsListScreen", "addDemandButton", "demandCreateScreen", "demand_", "demandDetailScreen"},
    {"subscriptionsListScreen", "addSubscriptionButton", "subscriptionCreateScreen", "subscription_", "subscriptionDetailScreen"},
    {"batchesListScreen", "addBatchButton", "batchFormScreen", "batch_", "batchDetailScreen"},
    {"returnsListScreen", "addReturnButton", "returnRequestScreen", "return_", "returnDetailScreen"},
    {"transfersListScreen", "addTransferButton", "transferCreateScreen", "transfer_", "transferDetailScreen"},
    {"dispatchesListScreen", "addDispatchButton", "dispatchCreateScreen", "dispatch_", "dispatchDetailScreen"},
};

// kLanguageNames' words, which a dairy screen writes in Latin letters too.
inline const QSet<QString> kMilkLanguageNames = [] {
    QSet<QString> out;
    for (auto it = kLanguageNames.begin(); it != kLanguageNames.end(); ++it)
        out.insert(it.key());
    return out;
}();

// The sentences the stand-in words the dashboards' alerts and activities with (its alerts' titles, messages
// and actions, its activities' descriptions), cut at their placeholders as quotedTexts cuts them.
inline QStringList dashboardSentences()
{
    QFile file(QStringLiteral(KIRAVO_SOURCE_DIR "/backend/lib/features/milk-analytics.js"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString source = QString::fromUtf8(file.readAll());
    const qsizetype from = source.indexOf(QStringLiteral("const timeline = ("));
    const qsizetype to = source.indexOf(QStringLiteral("const ownerDashboard = ("), from);
    if (from < 0 || to < 0)
        return {};
    const QString part = source.mid(from, to - from);
    static const QRegularExpression field(QStringLiteral("\\b(title|message|actionRequired|description):\\s*(`[^`\\n]*`|'[^'\\n]*')"));
    static const QRegularExpression placeholder(QStringLiteral("\\$\\{[^}]*\\}"));
    QStringList out;
    for (auto it = field.globalMatch(part); it.hasNext();) {
        const QString literal = it.next().captured(2);
        for (const QString &piece : literal.mid(1, literal.size() - 2).split(placeholder, Qt::SkipEmptyParts))
            if (const QString t = piece.trimmed(); t.size() >= 2)
                out << t;
    }
    return out;
}

inline QString lowerFirst(const QString &s) { return s.isEmpty() ? s : s.left(1).toLower() + s.mid(1); }

// The first drawn item whose objectName is `prefix` and more.
inline QQuickItem *firstNamed(QQuickItem *from, const QString &prefix)
{
    if (!from || !from->isVisible())
        return nullptr;
    const QString name = from->objectName();
    if (name.size() > prefix.size() && name.startsWith(prefix) && drawn(from))
        return from;
    for (QQuickItem *c : from->childItems())
        if (QQuickItem *hit = firstNamed(c, prefix))
            return hit;
    return nullptr;
}

// What a person can tap: a drawn, enabled button (a tab, not another checkable one) or an item with a
// `tapped()` signal (cards and the app's own buttons), never a text field.
inline bool tappable(QQuickItem *i)
{
    if (!i->isEnabled() || i->width() < 2 || i->height() < 2 || !drawn(i))
        return false;
    if (i->inherits("QQuickAbstractButton"))
        return !i->property("checkable").toBool() || i->inherits("QQuickTabButton");
    return i->metaObject()->indexOfSignal("tapped()") >= 0 && i->metaObject()->indexOfProperty("keyboardType") < 0;
}
// One tap per kind: the name without its segments holding a digit (a record's id: one card of a list, one
// menu of a card); an unnamed item by its type and text.
inline QString tapKey(QQuickItem *i)
{
    const QString name = i->objectName();
    if (!name.isEmpty()) {
        QStringList kept;
        for (const QString &part : name.split(QLatin1Char('_')))
            if (!std::any_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); }))
                kept << part;
        return kept.join(QLatin1Char('_')) + (kept.size() < name.count(QLatin1Char('_')) + 1 ? QStringLiteral("_#") : QString());
    }
    QString text = i->property("text").toString();
    if (text.isEmpty())
        text = i->property("label").toString();
    return QString::fromLatin1(i->metaObject()->className()).section(QStringLiteral("_QML"), 0, 0) + QLatin1Char(':') + text;
}
// The refresh and the way back are walked elsewhere.
inline bool walkedElsewhere(QQuickItem *i)
{
    const QString name = i->objectName();
    return name == QLatin1String("milkRefresh") || name.startsWith(QLatin1String("toolbarBack")) || name == QLatin1String("backButton");
}
inline void tappables(QQuickItem *from, QList<QQuickItem *> &out, int depth = 0)
{
    if (!from || !from->isVisible() || from->opacity() <= 0.01 || depth > 80)
        return;
    if (tappable(from)) {
        if (!walkedElsewhere(from))
            out << from;
        if (from->inherits("QQuickAbstractButton"))
            return; // a card's own buttons (its ⋮ menu) are searched
    }
    for (QQuickItem *c : from->childItems())
        tappables(c, out, depth + 1);
}
// The first tappable of `key` under `from`.
inline QQuickItem *tappableOf(QQuickItem *from, const QString &key)
{
    QList<QQuickItem *> all;
    tappables(from, all);
    for (QQuickItem *i : all)
        if (tapKey(i) == key)
            return i;
    return nullptr;
}
// The popups open now (menus, dialogs, drop-downs).
inline QList<QQuickItem *> openPopups(QQuickWindow *window)
{
    QList<QQuickItem *> out;
    for (QObject *o : window->findChildren<QObject *>())
        if (o->inherits("QQuickPopup") && o->property("opened").toBool())
            if (auto *item = qobject_cast<QQuickItem *>(o->property("popupItem").value<QObject *>()))
                out << item;
    return out;
}
// A drawn error view (an item named …Error or …ErrorText with a text), or a red text refusing.
inline QString errorShown(QQuickItem *from, int depth = 0)
{
    if (!from || !from->isVisible() || from->opacity() <= 0.01 || depth > 80)
        return {};
    const QString name = from->objectName();
    const QString text = from->property("text").toString().trimmed();
    if (!text.isEmpty() && drawn(from) && from->width() > 0 && from->height() > 0) {
        if (name.endsWith(QLatin1String("Error")) || name.endsWith(QLatin1String("ErrorText")))
            return text;
        const QColor c = from->property("color").value<QColor>();
        static const QRegularExpression refusal(QStringLiteral("permission|not found for current user|^error|failed"),
                                                QRegularExpression::CaseInsensitiveOption);
        if (from->inherits("QQuickText") && c.isValid() && c.redF() > 0.75 && c.greenF() < 0.4 && c.blueF() < 0.4
            && refusal.match(text).hasMatch())
            return text;
    }
    for (QQuickItem *c : from->childItems())
        if (const QString e = errorShown(c, depth + 1); !e.isEmpty())
            return e;
    return {};
}
// Something shown below the screen's top band: a text, an image or a control.
inline bool hasContent(QQuickItem *screen, QQuickItem *from, int depth = 0)
{
    if (!from || !from->isVisible() || from->opacity() <= 0.01 || depth > 80)
        return false;
    const QByteArray cls = from->metaObject()->className();
    if ((cls.contains("Text") || cls.contains("Image") || cls.contains("Button") || cls.contains("Chart") || cls.contains("Canvas"))
        && from->width() > 1 && from->height() > 1 && (!cls.contains("Text") || !from->property("text").toString().trimmed().isEmpty())
        && from->mapToItem(screen, QPointF(0, from->height())).y() > 70)
        return true;
    for (QQuickItem *c : from->childItems())
        if (hasContent(screen, c, depth + 1))
            return true;
    return false;
}

// QML errors met while the walk runs (type and reference errors, failed assignments).
inline QStringList &qmlErrors()
{
    static QStringList seen;
    return seen;
}
inline QtMessageHandler &previousHandler()
{
    static QtMessageHandler previous = nullptr;
    return previous;
}
inline void qmlErrorHandler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    // ... and a toast of the app's own that is no text of the language tables (it shows in English everywhere).
    static const QRegularExpression error(
        QStringLiteral("\\.qml:\\d+.*(Error|Cannot |is not a function|Unable to assign|is not defined|Toast text is no key)"));
    if (type != QtDebugMsg && type != QtInfoMsg && error.match(msg).hasMatch())
        qmlErrors() << msg;
    if (previousHandler())
        previousHandler()(type, ctx, msg);
}

} // namespace rolewalk
using namespace rolewalk;

class MilkRoleWalk : protected MilkRoad
{
protected:
    explicit MilkRoleWalk(QString snapPrefix) : MilkRoad(std::move(snapPrefix)) {}

    // One seeded user of each milk access level: the walks' rows.
    struct Role
    {
        const char *tag, *mobile, *level;
    };
    static constexpr Role kRoles[] = {
        {"factory owner", demo::kOwnerMobile, "FACTORY_OWNER"}, {"admin", "9876543213", "ADMIN"},
        {"distributor", "9876543211", "DISTRIBUTOR"},           {"booth", "9876543214", "BOOTH"},
        {"corporate", "9876543215", "CORPORATE"},               {"retailer", "9876543216", "RETAILER"},
        {"agent", "9876543217", "AGENT"},                       {"driver", "9876543218", "DRIVER"},
    };
    // The seeded milk roles, one data row each, in `locale` ("mobile", "locale").
    // `side`: "factory" (owner and admin), "partners" (the others), empty: every role.
    static void roleRows(const char *locale, std::string_view side = {})
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("locale");
        for (const Role &role : kRoles) {
            const bool factory = role.level == std::string_view("FACTORY_OWNER") || role.level == std::string_view("ADMIN");
            if (side.empty() || (side == "factory") == factory)
                QTest::newRow(role.tag) << QString::fromLatin1(role.mobile) << QString::fromLatin1(locale);
        }
    }
    // Every access level the stand-in seeds has its row, and each row's user holds the level it stands for.
    void everyLevelHasItsRow()
    {
        QSet<QString> seeded{QStringLiteral("FACTORY_OWNER")}; // the store's owner
        const Json state = backend.state();
        for (const Json &member : state["staff"]) {
            if (!member.contains("milkAccessLevel") || !member["milkAccessLevel"].is_string())
                continue;
            const QString level = json::qs(member["milkAccessLevel"].get<std::string>());
            seeded << level;
            for (const Role &role : kRoles)
                if (member.value("mobile", std::string()) == role.mobile)
                    QVERIFY2(level == QLatin1String(role.level), role.tag);
        }
        QVERIFY2(seeded.size() > 1, "no milk user seeded");
        for (const QString &level : std::as_const(seeded))
            QVERIFY2(std::any_of(std::begin(kRoles), std::end(kRoles), [&](const Role &r) { return level == QLatin1String(r.level); }),
                     qPrintable(QStringLiteral("no role row walks the access level ") + level));
    }
    // A milk menu entry, by its group, with retries (the menu rebuilds while the access loads).
    bool openMilk(const QString &group, const QString &entry, const QString &screen)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
            QTest::qWait(200);
            if (driver.find(QStringLiteral("nestedRow_") + entry)
                || driver.tapMenuUntil(QStringLiteral("menuRow_Milk Distribution"), QStringLiteral("subRow_") + group))
                if (driver.find(QStringLiteral("nestedRow_") + entry)
                    || driver.tapMenuUntil(QStringLiteral("subRow_") + group, QStringLiteral("nestedRow_") + entry))
                    if (driver.tapMenuUntil(QStringLiteral("nestedRow_") + entry, screen))
                        return true;
        }
        return false;
    }
    // The language from Settings › Language; a role whose menu has no settings gets it as the device's
    // language in force (a choice made earlier on this device).
    bool language(const QString &locale)
    {
        if (!driver.chooseLanguage(locale)) {
            QSignalSpy rebuilt(&LocalString::instance(), &LocalString::rebuildRequested);
            LocalString::instance().updateLocale(locale);
            // the window rebuilds its pages in the new language
            (void)QTest::qWaitFor([&] { return !rebuilt.isEmpty() && !stackBusy(root()); }, 10000);
        }
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        return LocalString::instance().locale() == locale;
    }
    bool denied() const
    {
        QQuickItem *d = driver.find(QStringLiteral("permissionDeniedScreen"));
        return Navigator::instance().currentRoute() == Navigator::kPermissionDenied || (d && drawn(d));
    }
    // Presses `button` and expects `screen` on top of the stack, then goes back to the list.
    void opens(const QString &button, const QString &screen, const QString &list, QStringList &faults)
    {
        const int depth = Navigator::instance().depth();
        if (!click(driver.find(button))) {
            faults << button + ": not pressed";
            return;
        }
        if (!QTest::qWaitFor([&] { return Navigator::instance().depth() > depth; }, 10000)) {
            faults << button + ": nothing opened";
            return;
        }
        if (denied())
            faults << button + ": Permission Denied";
        else if (!waitFor(screen, 10000))
            faults << button + ": " + screen + " not shown";
        else if (m_screenCheck)
            m_screenCheck(screen);
        snap(QStringLiteral("%1-%2").arg(m_role, screen));
        toastGone();
        while (Navigator::instance().depth() > depth)
            Navigator::instance().pop();
        if (!waitFor(list, 10000))
            faults << button + ": the list is gone";
    }

    // The screen on top of the page stack (a menu's screen sits inside the root page).
    QQuickItem *topScreen() const
    {
        QQuickItem *stack = driver.find(QStringLiteral("pageStack"));
        return stack ? qvariant_cast<QQuickItem *>(stack->property("currentItem")) : nullptr;
    }
    // Until `done`, or until the app has nothing under way: no request of its open at the stand-in and none
    // new over three looks. False when it ended quiet (or at `ms`) without `done`.
    bool untilQuiet(const std::function<bool()> &done, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        int seen = -1;
        for (int calm = 0; clock.elapsed() < ms;) {
            if (done())
                return true;
            const TestBackend::Traffic now = backend.traffic();
            if (done())
                return true;
            calm = now.open == 0 && now.received == seen ? calm + 1 : 0;
            if (calm >= 3)
                return false;
            seen = now.received;
            QTest::qWait(40);
        }
        return done();
    }
    // Until nothing under `screen` says it is loading.
    void settle(QQuickItem *screen) const
    {
        QPointer<QQuickItem> at(screen);
        std::function<bool(QQuickItem *)> loading = [&](QQuickItem *i) {
            if (!i || !i->isVisible())
                return false;
            // (the dashboards draw a skeleton of their cards while their figures load)
            if ((i->objectName().endsWith(QLatin1String("Loading")) || i->objectName() == QLatin1String("dashboardLoadingSkeleton")) && drawn(i)
                && (!i->inherits("QQuickBusyIndicator") || i->property("running").toBool()))
                return true;
            const QList<QQuickItem *> children = i->childItems();
            return std::any_of(children.begin(), children.end(), loading);
        };
        (void)QTest::qWaitFor([&] { return !at || (!stackBusy(root()) && !loading(at)); }, 10000);
        // The rows that came with the end of the load laid out, as the next frame draws them.
        (void)QQuickTest::qWaitForPolish(window, 5000);
    }
    // Closes what a tap left open: a popup (its Cancel or Close, else Escape) and a confirmation drawn on
    // the screen (its Cancel); then back to `depth`.
    void dismiss(int depth, const QSet<QString> &before = {})
    {
        static const QRegularExpression cancel(QStringLiteral("cancel|close|dismiss"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression cancelText(QStringLiteral("^(cancel|close|no|✕|×|✖)$"), QRegularExpression::CaseInsensitiveOption);
        auto cancelIn = [&](QQuickItem *from) -> QQuickItem * {
            QList<QQuickItem *> all;
            tappables(from, all);
            for (QQuickItem *i : all)
                if (!before.contains(tapKey(i)) && cancel.match(i->objectName()).hasMatch() || cancelText.match(i->property("text").toString().trimmed()).hasMatch()
                    || cancelText.match(i->property("label").toString().trimmed()).hasMatch())
                    return i;
            return nullptr;
        };
        for (int i = 0; i < 4; ++i) {
            const QList<QQuickItem *> popups = openPopups(window);
            if (popups.isEmpty())
                break;
            if (QQuickItem *c = cancelIn(popups.last()))
                driver.click(c);
            else
                driver.key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return openPopups(window).size() < popups.size(); }, 2000);
        }
        while (Navigator::instance().depth() > depth)
            Navigator::instance().pop();
        (void)QTest::qWaitFor([&] { return !stackBusy(root()); }, 5000);
        if (QQuickItem *screen = topScreen())
            if (QQuickItem *c = cancelIn(screen))
                driver.click(c);
    }
    // Presses `item` (of kind `key`, on `where`) as a person would and reads what it opened: a screen
    // pushed is no "Permission Denied", shows something and no error, and at `level` 1 its own buttons and
    // cards are tapped in turn; a popup's entries are tapped in turn at level 1; what is left open is closed.
    void tapOne(QQuickItem *item, const QString &key, const QString &where, int level, QStringList &faults)
    {
        const int depth = Navigator::instance().depth();
        const int popups = int(openPopups(window).size());
        const qsizetype qmlBefore = qmlErrors().size();
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        const QString what = where + QStringLiteral(" › ") + key;
        QSet<QString> before; // what the screen offered before: a confirmation's Cancel is new
        if (QQuickItem *screen = topScreen()) {
            QList<QQuickItem *> all;
            tappables(screen, all);
            for (QQuickItem *i : all)
                before.insert(tapKey(i));
        }
        fprintf(stderr, "ROLE WALK tap: %s\n", qPrintable(what)); // beside QtTest's log, which stops at its limit
        const bool tab = item->inherits("QQuickTabButton");
        if (!click(item)) {
            faults << what + ": not pressed";
            return;
        }
        // A tab shows its page where it is; anything else opens a screen or a popup at once or once the
        // answers to what it asked are in.
        if (!tab)
            (void)untilQuiet([&] { return Navigator::instance().depth() != depth || openPopups(window).size() > popups; }, 1500);
        ++m_taps;
        if (Navigator::instance().depth() > depth) {
            QQuickItem *screen = nullptr;
            (void)QTest::qWaitFor([&] { return !stackBusy(root()) && (screen = topScreen()); }, 10000);
            settle(screen);
            const QString name = screen ? screen->objectName() : QString();
            if (denied())
                faults << what + ": Permission Denied";
            else if (!screen || !QTest::qWaitFor([&] { return hasContent(screen, screen); }, 10000))
                faults << what + ": an empty screen " + name;
            else if (const QString e = errorShown(screen); !e.isEmpty())
                faults << what + ": " + name + " shows \"" + e + "\"";
            else {
                if (m_screenCheck)
                    m_screenCheck(name);
                if (level == 1 && !name.isEmpty())
                    tapAll(screen, name, what, 2, faults);
            }
        } else if (int(openPopups(window).size()) > popups && level == 1) {
            QQuickItem *popup = openPopups(window).last();
            QList<QQuickItem *> entries;
            tappables(popup, entries);
            QStringList keys;
            for (QQuickItem *e : entries)
                if (!keys.contains(tapKey(e)))
                    keys << tapKey(e);
            for (const QString &entry : std::as_const(keys)) {
                if (openPopups(window).size() <= popups) {
                    dismiss(depth, before);
                    QQuickItem *again = tappableOf(m_walkRoot, key);
                    if (!again || !click(again) || !QTest::qWaitFor([&] { return openPopups(window).size() > popups; }, 3000)) {
                        faults << what + ": the popup did not open again";
                        break;
                    }
                }
                if (QQuickItem *e = tappableOf(openPopups(window).last(), entry))
                    tapOne(e, entry, what, 2, faults);
            }
        } else if (QQuickItem *screen = topScreen(); screen && tab) {
            // A tab shows its rows, never an error (a form's checks after an empty Save are its answer).
            settle(screen);
            if (const QString e = errorShown(screen); !e.isEmpty())
                faults << what + ": shows \"" + e + "\"";
        }
        for (const QList<QVariant> &t : std::as_const(toasts))
            if (t.value(0).toString().contains(QLatin1String("ermission")) || t.value(0).toString().contains(QLatin1String("not found for current user")))
                faults << what + ": " + t.value(0).toString();
        for (qsizetype i = qmlBefore; i < qmlErrors().size(); ++i)
            faults << what + ": " + qmlErrors().at(i);
        dismiss(depth, before);
    }
    // Every kind of tap `screen` offers, taken in the screen's order as each tap leaves it (a tab shows
    // its own buttons), each once.
    void tapAll(QQuickItem *screen, const QString &name, const QString &where, int level, QStringList &faults)
    {
        // A screen a tap opens taps each kind once per role, however often it is reached; a menu's screen
        // is walked once.
        QSet<QString> own;
        QSet<QString> &done = level == 1 ? own : m_tapped[name];
        QPointer<QQuickItem> at(screen);
        QPointer<QQuickItem> outer(m_walkRoot);
        if (level == 1)
            m_walkRoot = screen;
        for (int n = 0; at && n < 60; ++n) {
            settle(at);
            QList<QQuickItem *> now;
            tappables(at, now);
            QQuickItem *next = nullptr;
            QString key;
            for (QQuickItem *i : now)
                if (!done.contains(key = tapKey(i))) {
                    next = i;
                    break;
                }
            if (!next)
                break;
            done.insert(key);
            tapOne(next, key, where, level, faults);
            if (level == 1 && !at)
                faults << where + QStringLiteral(" › ") + key + QStringLiteral(": ") + name + QStringLiteral(" is gone");
        }
        if (level == 1)
            m_walkRoot = outer;
    }

    // The stand-in started, the window up, and a record in every list the roles walk.
    void startWithRecords()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        everyLevelHasItsRow();
        if (QTest::currentTestFailed())
            return;
        startWindow(engine, window, driver);
        if (QTest::currentTestFailed())
            return;
        // A route with demands, a territory, subscriptions and transfers, so every list has a card to open.
        const Json signedIn = api("POST", QStringLiteral("auth/validateOtp"),
                                  Json{{"mobile", demo::kOwnerMobile}, {"otp", json::ss(TestBackend::devOtp())},
                                       {"deviceToken", "Windows_test"}},
                                  {});
        const QString owner = json::qs(signedIn["data"]["token"].get<std::string>());
        QVERIFY(backend.control("POST", QStringLiteral("/__control/seedTrips")).body.value("status", false));
        QVERIFY(api("POST", QStringLiteral("distribution/territories"), Json{{"name", "North"}, {"type", "REGION"}}, owner)
                    .value("status", false));
        const Json sub = api("POST", QStringLiteral("distribution/subscriptions"),
                             Json{{"customerId", 1}, {"customerType", "PARTNER"}, {"productId", 3}, {"quantity", 2},
                                  {"frequency", "DAILY"}, {"startDate", json::ss(QDate::currentDate().toString(Qt::ISODate))},
                                  {"endDate", nullptr}, {"preferredDeliveryTime", "07:00"}},
                             owner);
        QVERIFY2(sub.value("status", false), sub.dump().c_str());
        // A subscription that ends, with a demand it generated: its dates and its history's.
        const Json ends = api("POST", QStringLiteral("distribution/subscriptions"),
                              Json{{"customerId", 2}, {"customerType", "PARTNER"}, {"productId", 3}, {"quantity", 3},
                                   {"frequency", "DAILY"}, {"startDate", json::ss(QDate::currentDate().toString(Qt::ISODate))},
                                   {"endDate", json::ss(QDate::currentDate().addDays(30).toString(Qt::ISODate))}, {"preferredDeliveryTime", "06:30"}},
                              owner);
        QVERIFY2(ends.value("status", false), ends.dump().c_str());
        const TestBackend::Reply generated = backend.control("POST", QStringLiteral("/__control/generateSubscriptionDemand"),
                                                             Json{{"subscriptionId", ends["data"]["id"]}});
        QCOMPARE(generated.status, 200);
        // Approved, as the route's other demands are.
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"),
                                 Json{{"collection", "milkDemands"}, {"id", generated.body["data"]["id"]}, {"fields", {{"status", "APPROVED"}}}}).status, 200);
        // Today's run on the route, closed with its cash short.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"),
                                 Json{{"collection", "milkDemands"}, {"id", "D9001"}, {"fields", {{"date", json::ss(today)}}}}).status, 200);
        const Json run = api("POST", QStringLiteral("distribution/dispatches"),
                             Json{{"routeId", "R90"}, {"date", json::ss(today)}, {"shift", "MORNING"}, {"vehicleId", 1}, {"driverId", 1},
                                  {"deliveryMode", "FACTORY_DELIVERY"},
                                  {"items", Json::array({Json{{"partnerId", 2}, {"productId", 3}, {"variantId", 302}, {"quantity", 40},
                                                              {"crateQuantity", 0}, {"unit", "L"}}})}},
                             owner);
        QVERIFY2(run.value("status", false), run.dump().c_str());
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"),
                                 Json{{"collection", "milkDispatches"}, {"id", run["data"]["id"]}, {"fields", {{"status", "CASH_DISCREPANCY"}}}}).status, 200);
        // Transfers of the distributor's at the factory's price, one in each state: asked, approved, made.
        const Json partnerIn = api("POST", QStringLiteral("auth/validateOtp"),
                                   Json{{"mobile", "9876543211"}, {"otp", json::ss(TestBackend::devOtp())}, {"deviceToken", "Windows_test"}}, {});
        const QString distributor = json::qs(partnerIn["data"]["token"].get<std::string>());
        // A transfer moves stock its sender holds: the distributor's partner takes in a GRN first.
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/seedGrn"), Json{{"partnerId", 1}, {"received", true}}).status, 200);
        for (int steps = 0; steps < 3; ++steps) {
            const Json made = api("POST", QStringLiteral("distribution/transfers"),
                                  Json{{"storeId", demo::kStoreId}, {"recipientPartnerId", 2}, {"pricingMode", "FACTORY_PRICE"},
                                       {"items", Json::array({Json{{"productId", 3}, {"variantId", 302}, {"quantity", 2 + steps}, {"unit", "LITER"}}})}},
                                  distributor);
            QVERIFY2(made.value("status", false), made.dump().c_str());
            const QString id = json::textForm(made["data"]["id"]);
            for (const char *step : {"approve", "transfer"}) {
                if (steps < (step == std::string_view("approve") ? 1 : 2))
                    break;
                const Json moved = api("PUT", QStringLiteral("distribution/transfers/%1/%2").arg(id, QString::fromLatin1(step)),
                                       Json{{"storeId", demo::kStoreId}}, distributor);
                QVERIFY2(moved.value("status", false), moved.dump().c_str());
            }
        }
    }

    // Signs in as `mobile`, in `locale`, walks every entry of the role's milk menu (the add buttons and first
    // cards of the lists, the leakage report's analyses), and signs out.
    void walkRole(const QString &mobile, const QString &locale)
    {
        m_role = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        signIn(mobile.toLatin1().constData());
        const bool translated = locale != QLatin1String("en_US");
        // The device keeps its language across sign-ins: chosen once, by the first role walked in it.
        if (LocalString::instance().locale() != locale)
            QVERIFY(language(locale));
        QStringList server;
        if (translated) {
            for (const char *file : {"milk-core.js", "milk-trips.js", "milk-demand.js", "milk-stock.js", "milk-analytics.js", "milk-leakage.js", "milk-pricing.js", "catalog.js"})
                server += quotedTexts(QStringLiteral(KIRAVO_SOURCE_DIR "/backend/lib/features/") + QString::fromLatin1(file));
            server << QStringLiteral("Toned Milk") << QStringLiteral("North");
            // The dashboards' alerts and activities are the server's sentences, not its records: each must
            // show in the language's words.
            const QStringList sentences = dashboardSentences();
            QVERIFY2(sentences.size() > 5, "the stand-in's dashboard sentences are no longer where the walk reads them");
            for (const QString &sentence : sentences)
                server.removeAll(sentence);
        }
        QStringList englishSeen;
        QStringList cutSeen;
        QStringList dictionarySeen;
        // The partners' names: a picker or card that elides one ("Sharma Dairy Distributors (প…") leaves the
        // reader unsure which partner it is, so no screen draws one cut short or cut at its side (a line a
        // marquee sweeps whole into view is not cut).
        QStringList partnerNames;
        const Json state = backend.state(); // held: a range over a member of a temporary outlives it
        if (state.contains("milkPartners"))
            for (const Json &p : state["milkPartners"])
                if (p.contains("name") && p["name"].is_string())
                    partnerNames << json::qs(p["name"].get<std::string>());
        auto partnersWhole = [&](const QString &screen, QQuickItem *shownScreen) {
            if (shownScreen)
                for (const QString &crowded : crowdedTexts(shownScreen))
                    if (!crowded.contains(QLatin1String(" is drawn over "))
                        && std::any_of(partnerNames.cbegin(), partnerNames.cend(),
                                       [&](const QString &name) { return crowded.section(QLatin1Char('"'), 1, 1).contains(name); }))
                        cutSeen << m_role + QLatin1Char('/') + screen + QStringLiteral(": ") + crowded;
        };
        // Every screen the walk opens (menu entries, forms, details, the screens a tap opens) draws each
        // partner's name whole, in every language; in Hindi and Bengali it shows no English but the stand-in's
        // own records, and no text of it is drawn cut.
        auto noEnglish = [&](const QString &screen) {
            QQuickItem *shownScreen = waitFor(screen);
            settle(shownScreen); // its rows in, where the screen's own texts sit beside them
            partnersWhole(screen, shownScreen);
            if (!translated)
                return;
            englishSeen << englishWordsOnScreen(window, shownScreen, m_role + QLatin1Char('/') + screen, locale, server);
            // A word an English dictionary knows, an identifier, an ISO date.
            for (const QString &f : dictionaryWordsOnScreen(window, shownScreen, m_role + QLatin1Char('/') + screen, server,
                                                            kMilkLanguageNames))
                if (!dictionarySeen.contains(f))
                    dictionarySeen << f;
            for (const QString &raw : codesShownRaw(shownScreen, locale))
                englishSeen << m_role + QLatin1Char('/') + screen + QStringLiteral(": ") + raw;
            if (shownScreen) {
                for (const CutText &cut : cutTexts(shownScreen))
                    cutSeen << m_role + QLatin1Char('/') + screen + QStringLiteral(": ") + describe(cut);
            }
        };
        m_screenCheck = noEnglish;
        const auto unhook = qScopeGuard([&] { m_screenCheck = nullptr; });
        MilkAccessSource *source = MilkAccessSource::current();
        QVERIFY(source);
        const MilkMenuAccess access = source->snapshot();
        const std::optional<MenuOptions> menu = MilkMenu::build(access);
        QVERIFY(menu && menu->subMenu);
        QStringList faults;
        QSet<QString> walked;
        qmlErrors().clear();
        previousHandler() = qInstallMessageHandler(qmlErrorHandler);
        const auto handler = qScopeGuard([] { qInstallMessageHandler(previousHandler()); });
        m_taps = 0;
        m_tapped.clear();
        for (const MenuOptions &group : *menu->subMenu) {
            for (const MenuOptions &entry : group.subMenu.value_or(std::vector<MenuOptions>{})) {
                const MilkMenu::PageState state = MilkMenu::pageState(entry.milkItem, access);
                if (state.kind != MilkMenu::PageState::Screen) {
                    faults << entry.title + ": the menu offers a page it denies";
                    continue;
                }
                const QString screen = lowerFirst(state.screen);
                if (walked.contains(screen))
                    continue;
                walked.insert(screen);
                if (!openMilk(group.title, entry.title, screen)) {
                    faults << entry.title + ": " + screen + " not shown";
                    continue;
                }
                if (denied())
                    faults << entry.title + ": Permission Denied";
                else
                    noEnglish(screen);
                if (m_tapEverything) {
                    QQuickItem *shownScreen = waitFor(screen);
                    settle(shownScreen);
                    if (!QTest::qWaitFor([&] { return hasContent(shownScreen, shownScreen); }, 10000))
                        faults << entry.title + ": an empty screen";
                    else if (const QString e = errorShown(shownScreen); !e.isEmpty())
                        faults << entry.title + ": shows \"" + e + "\"";
                    tapAll(shownScreen, screen, m_role + QLatin1Char('/') + entry.title, 1, faults);
                    continue;
                }
                // The leakage report's analyses, from its ⋮ menu.
                if (screen == QLatin1String("leakageReportScreen")) {
                    for (const char *to : {"dashboard", "events", "trends", "predictive", "root-cause", "reports"}) {
                        const QString entryName = QStringLiteral("leakageOpen_") + QString::fromLatin1(to);
                        if (!click(waitFor(QStringLiteral("leakageAnalysesMenu"))) || !waitFor(entryName, 5000)) {
                            faults << entryName + QStringLiteral(": the menu did not open");
                            continue;
                        }
                        opens(entryName, QStringLiteral("leakage") + QString::fromLatin1(to == std::string_view("root-cause") ? "RootCause"
                                                                           : to == std::string_view("dashboard")  ? "AnalyticsDashboard"
                                                                           : to == std::string_view("events")     ? "Events"
                                                                           : to == std::string_view("trends")     ? "Trends"
                                                                           : to == std::string_view("predictive") ? "Predictive"
                                                                                                                  : "Reports")
                                             + QStringLiteral("Screen"),
                              screen, faults);
                    }
                }
                for (const ListRoad &road : kRoads) {
                    if (screen != QLatin1String(road.screen))
                        continue;
                    if (QQuickItem *add = driver.find(QString::fromLatin1(road.add)); add && drawn(add))
                        opens(QString::fromLatin1(road.add), QString::fromLatin1(road.form), screen, faults);
                    if (!road.card)
                        continue;
                    QQuickItem *card = nullptr;
                    (void)QTest::qWaitFor([&] { return (card = firstNamed(driver.top(), QString::fromLatin1(road.card))); }, 8000);
                    if (card)
                        opens(card->objectName(), QString::fromLatin1(road.detail), screen, faults);
                }
            }
        }
        if (m_tapEverything)
            fprintf(stderr, "ROLE WALK: %s tapped %d buttons and cards\n", qPrintable(m_role), m_taps);
        for (const QString &e : std::as_const(qmlErrors()))
            if (!faults.join(QLatin1Char('\n')).contains(e))
                faults << e;
        for (const QString &f : std::as_const(faults))
            fprintf(stderr, "ROLE WALK fault: %s\n", qPrintable(f));
        QVERIFY2(faults.isEmpty(), qPrintable(m_role + QStringLiteral(": %1 faults (listed above)").arg(faults.size())));
        cutSeen.removeDuplicates();
        for (const QString &f : std::as_const(dictionarySeen)) // all of them, whichever check fails first
            fprintf(stderr, "MILK WALK dictionary: %s\n", qPrintable(f));
        if (mobile == QString::fromLatin1(demo::kOwnerMobile))
            QTRY_VERIFY_WITH_TIMEOUT(DatabaseService::isDatabaseInitialized()
                                         && SyncMetadataDao(DatabaseService::database()).hasCompletedFullPull(), 60000);
        toastGone();
        signOut(); // before the texts' verdicts, so the next role starts signed out whatever they say
        QVERIFY2(englishSeen.isEmpty(), qPrintable(englishSeen.join(QLatin1Char('\n'))));
        QVERIFY2(dictionarySeen.isEmpty(), qPrintable(QStringLiteral("read as English:\n") + dictionarySeen.join(QLatin1Char('\n'))));
        QVERIFY2(cutSeen.isEmpty(), qPrintable(cutSeen.join(QLatin1Char('\n'))));
    }

    QString m_role;
    std::function<void(const QString &)> m_screenCheck; // run on each form or detail opened
    bool m_tapEverything = false; // the walk taps every kind of button and card, not only the add and first card
    QPointer<QQuickItem> m_walkRoot; // the menu screen being tapped
    QHash<QString, QSet<QString>> m_tapped; // the role's kinds tapped on each screen a tap opened
    int m_taps = 0;
};

} // namespace kiravo::test
