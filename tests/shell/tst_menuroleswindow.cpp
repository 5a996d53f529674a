// Each role signs in through the window and taps every row the desktop side menu offers it, from the menu's own
// model: the owner, the staff member with the rights a new one starts with (in English and in Hindi), with none,
// with every right, the dairy's admin, its partner roles and its driver (staff members of the shop with the starting
// rights; each of the dairy's also in Bengali, as the owner is). One table below
// names every row and the right its screen needs: a row the model offers without an entry fails. A row whose
// right the role holds opens its screen, which does its work: no permission-denied page, no refusal box over the
// page, no "Permission Denied" toast, and nothing it reads is refused by the stand-in (every read it sent is
// answered without a 403 for the role's own session). A row whose right fails is not offered: its screen could
// only refuse (a navigation that reaches it another way still meets the permission-denied page).

#include "../milk/MilkRoad.h"
#include "EnglishWords.h"
#include "Screens.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/SessionExpiry.h"
#include "net/SessionManager.h"
#include "notify/NotificationSettingsController.h"
#include "shell/HomeController.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <functional>
#include <string_view>
#include <utility>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {

// Whether the role holds `action` of `module`.
using Holds = std::function<bool(const QString &module, const QString &action)>;
using Needs = bool (*)(const Holds &);

struct MenuRow
{
    const char *group; // "" for a top-level row
    const char *title;
    Needs needs;       // null: no right asked
    const char *kind;  // "page", "group", "milk" (walked by the milk role walks), "logout" (asks to sign out)
};

bool any(const Holds &h, std::initializer_list<std::pair<const char *, const char *>> rights)
{
    for (const auto &[m, a] : rights)
        if (h(QString::fromLatin1(m), QString::fromLatin1(a)))
            return true;
    return false;
}
bool settings(const Holds &h) { return any(h, {{"setting", "view"}, {"setting", "edit"}}); }
bool products(const Holds &h) { return any(h, {{"product", "view"}, {"category", "view"}}); }

// Every row of the side menu and the right its screen needs.
const MenuRow kRows[] = {
    {"", "Dashboard", [](const Holds &h) { return any(h, {{"salesSummary", "view"}}); }, "page"},
    {"", "Inventory", products, "group"},
    {"Inventory", "Product", products, "page"},
    {"Inventory", "Services", products, "page"},
    {"Inventory", "ADD-Ons", products, "page"},
    {"Inventory", "Price Category", [](const Holds &h) { return any(h, {{"product", "view"}}); }, "page"},
    {"", "Services", products, "group"},
    {"", "Orders", [](const Holds &h) { return any(h, {{"order", "view"}, {"onlineorder", "view"}, {"salesSummary", "view"}}); }, "page"},
    {"", "Purchase", nullptr, "group"},
    {"Purchase", "Purchase", [](const Holds &h) { return any(h, {{"purchase", "view"}}); }, "page"},
    {"Purchase", "AI", [](const Holds &h) { return any(h, {{"purchase", "view"}}); }, "page"},
    {"", "Appointments", [](const Holds &h) { return any(h, {{"appointment", "view"}}); }, "page"},
    {"", "Vendalo", nullptr, "page"},
    {"", "Milk Distribution", nullptr, "milk"},
    {"", "Expense", [](const Holds &h) { return any(h, {{"expense", "view"}}); }, "page"},
    {"", "Contacts", [](const Holds &h) { return any(h, {{"contacts", "view"}, {"supplier", "view"}}); }, "page"},
    {"", "Reports", [](const Holds &h) { return any(h, {{"report", "view"}}); }, "page"},
    {"", "Manage Staff", [](const Holds &h) { return any(h, {{"staff", "view"}}); }, "page"},
    {"", "Settings", nullptr, "group"},
    {"Settings", "Store Settings", settings, "page"},
    {"Settings", "Invoice Settings", [](const Holds &h) { return any(h, {{"invoice", "view"}}) && any(h, {{"invoice", "edit"}}); }, "page"},
    {"Settings", "Printer Settings", [](const Holds &h) { return any(h, {{"printerSetting", "view"}}); }, "page"},
    {"Settings", "Discount Center", [](const Holds &h) { return any(h, {{"Discount_Setting", "view"}}); }, "page"},
    {"Settings", "Charges Settings", settings, "page"},
    {"Settings", "Additional Settings", settings, "page"},
    {"Settings", "Notification Setting", [](const Holds &h) { return any(h, {{"notification", "view"}}); }, "page"},
    {"Settings", "Custom Barcode", [](const Holds &h) { return any(h, {{"product", "view"}}) && settings(h); }, "page"},
    {"Settings", "Language", nullptr, "page"},
    {"", "Store Website", [](const Holds &h) { return any(h, {{"website", "view"}}); }, "page"},
    {"", "Store Table", [](const Holds &h) { return any(h, {{"tables", "view"}}); }, "page"},
    {"", "Business Promotions", [](const Holds &h) { return any(h, {{"promotion", "view"}}); }, "page"},
    {"", "Business Card", [](const Holds &h) { return any(h, {{"businessCard", "view"}}); }, "page"},
    {"", "Help & Support", [](const Holds &h) { return any(h, {{"support", "view"}}); }, "page"},
    {"", "Logout", nullptr, "logout"},
};

const MenuRow *rowOf(const QString &group, const QString &title)
{
    for (const MenuRow &r : kRows)
        if (group == QLatin1String(r.group) && title == QLatin1String(r.title))
            return &r;
    return nullptr;
}

// The rights map of the staff form: every module of the starting map (and the discount center's) with each
// action set to `on`.
Json everyRight(const Json &starting, bool on)
{
    Json out = Json::object();
    for (auto it = starting.begin(); it != starting.end(); ++it)
        out[it.key()] = Json{{"view", on}, {"edit", on}, {"delete", on}, {"add", on}};
    out["Discount_Setting"] = Json{{"view", on}, {"edit", on}, {"delete", on}, {"add", on}};
    return out;
}

} // namespace

class MenuRolesWindowTest : public QObject, protected MilkRoad
{
    Q_OBJECT

public:
    MenuRolesWindowTest() : MilkRoad(QStringLiteral("menuroles-")) {}

private:
    Json staffRecord(qint64 id)
    {
        const Json state = backend.state(); // kept: the loop reads into it
        for (const Json &m : state["staff"])
            if (m.value("id", Json(0)) == Json(id))
                return m;
        return Json::object();
    }
    // The staff member's rights, saved as the owner's staff form saves them.
    void saveRights(qint64 id, const Json &rights)
    {
        const Json signedIn = api("POST", QStringLiteral("auth/validateOtp"),
                                  Json{{"mobile", demo::kOwnerMobile}, {"otp", json::ss(TestBackend::devOtp())},
                                       {"deviceToken", "Windows_menuroles"}},
                                  {});
        const QString owner = json::qs(signedIn["data"]["token"].get<std::string>());
        const Json member = staffRecord(id);
        const Json saved = api("PUT", QStringLiteral("staff/%1").arg(id),
                               Json{{"name", member["name"]}, {"mobile", member["mobile"]}, {"ownerId", demo::kOwnerId},
                                    {"storeId", demo::kStoreId}, {"type", "STAFF"}, {"assignedPermissions", rights.dump()},
                                    {"isEnablePrintNotification", false}},
                               owner);
        QVERIFY2(saved.value("status", false), saved.dump().c_str());
    }

    Json m_rights;
    // The stand-in as seeded, the staff member's rights set as `rights` says; what the role then holds.
    Holds prepare(qint64 staffId, const QString &rights)
    {
        m_rights = Json::object();
        if (!backend.reset()) {
            QTest::qFail("the stand-in did not reset", __FILE__, __LINE__);
            return {};
        }
        if (staffId) {
            const Json held = staffRecord(staffId)["assignedPermissions"];
            const Json starting = held.is_string() ? json::parse(QByteArray::fromStdString(held.get<std::string>())) : held;
            if (!starting.is_object() || starting.empty()) {
                QTest::qFail(held.dump().c_str(), __FILE__, __LINE__);
                return {};
            }
            m_rights = rights == QLatin1String("starting") ? starting : everyRight(starting, rights == QLatin1String("every"));
            if (rights != QLatin1String("starting"))
                saveRights(staffId, m_rights);
        }
        return [this, staffId](const QString &module, const QString &action) {
            if (!staffId)
                return true;
            for (const QString &key : {module, module + QLatin1Char('s'), module.endsWith(QLatin1Char('s')) ? module.chopped(1) : module})
                if (m_rights.contains(key.toStdString()) && m_rights[key.toStdString()].value(action.toStdString(), false))
                    return true;
            return false;
        };
    }
    void inLanguage(const QString &locale)
    {
        if (LocalString::instance().locale() != locale) {
            LocalString::instance().updateLocale(locale);
            QTRY_COMPARE_WITH_TIMEOUT(LocalString::instance().locale(), locale, 10000);
        }
    }

    // The page the shell shows now: the shown slot's page view.
    QQuickItem *shownPageView() const
    {
        QQuickItem *area = driver.find(QStringLiteral("pageArea"));
        if (!area)
            return nullptr;
        for (QQuickItem *slot : area->childItems())
            if (slot->isVisible())
                for (QQuickItem *c : slot->childItems())
                    if (c->objectName() == QLatin1String("shellPageView") && c->isVisible())
                        return c;
        return nullptr;
    }
    static QQuickItem *loaded(QQuickItem *pageView)
    {
        for (QQuickItem *c : pageView ? pageView->childItems() : QList<QQuickItem *>())
            if (c->inherits("QQuickLoader"))
                return c->property("item").value<QQuickItem *>();
        return nullptr;
    }
    // A drawn item under `from` covering at least half of `page` that `is` picks out.
    static QQuickItem *covering(QQuickItem *from, QQuickItem *page, const std::function<bool(QQuickItem *)> &is)
    {
        if (!from || !from->isVisible())
            return nullptr;
        if (is(from) && drawn(from) && from->width() * from->height() * 2 >= page->width() * page->height())
            return from;
        for (QQuickItem *c : from->childItems())
            if (QQuickItem *hit = covering(c, page, is))
                return hit;
        return nullptr;
    }
    static bool named(QQuickItem *i, const char *name) { return i->objectName() == QLatin1String(name); }
    // A permission-aware part refusing its content.
    static bool refusing(QQuickItem *i)
    {
        return i->property("permission").isValid() && i->property("allowed").isValid() && !i->property("allowed").toBool();
    }

    // Until the stand-in has answered everything and nothing new came over a few turns (a page that keeps
    // reading is let go after a while: what it sent by then is checked).
    void quiet()
    {
        int last = -1, still = 0;
        if (!QTest::qWaitFor([&] {
                const TestBackend::Traffic t = backend.traffic();
                still = t.open == 0 && t.received == last ? still + 1 : 0;
                last = t.received;
                QTest::qWait(100);
                return still >= 4;
            }, 15000)) {
            const Json sent = backend.requests();
            QStringList paths;
            for (size_t i = sent.size() > 12 ? sent.size() - 12 : 0; i < sent.size(); ++i)
                paths << json::qs(sent[i].value("path", std::string()));
            qWarning().noquote() << "still reading:" << paths.join(QStringLiteral(", "));
        }
    }

    // What stands over the window, said once a session (the first row that gave way).
    bool m_toldOver = false;
    QString overWindow()
    {
        if (std::exchange(m_toldOver, true))
            return {};
        return QStringLiteral(" [") + driver.overWindow() + QLatin1Char(']');
    }

    // Taps the row and checks what it opens against the role's rights.
    int m_opened = 0;
    void tapRow(const QVariantMap &entry, const QString &group, const Holds &holds, QStringList &faults)
    {
        const QString title = entry.value(QStringLiteral("title")).toString();
        const QString where = group.isEmpty() ? title : group + QStringLiteral(" › ") + title;
        const MenuRow *row = rowOf(group, title);
        if (!row) {
            faults << where + QStringLiteral(": a row the table does not name");
            return;
        }
        const QString kind = QString::fromLatin1(row->kind);
        if (kind == QLatin1String("milk") || kind == QLatin1String("logout"))
            return;
        if (entry.value(QStringLiteral("hasSubMenu")).toBool()) {
            for (const QVariant &sub : entry.value(QStringLiteral("subMenu")).toList())
                tapRow(sub.toMap(), title, holds, faults);
            return;
        }
        // A group without entries is a page itself (the inventory with add-ons and price categories hidden).
        if (kind == QLatin1String("group") && !row->needs) {
            faults << where + QStringLiteral(": a group without entries");
            return;
        }
        const bool allowed = !row->needs || row->needs(holds);
        if (!allowed) {
            faults << where + QStringLiteral(": offered without its right (its screen can only refuse)");
            return;
        }
        if (entry.value(QStringLiteral("denied")).toBool())
            faults << where + QStringLiteral(": the menu refuses a right the role holds");
        const QString page = entry.value(QStringLiteral("page")).toString();
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        const int sentBefore = int(backend.requests().size());
        toastGone();
        const bool tapped = group.isEmpty() ? driver.openMenu(title) : driver.openMenu(group, title);
        if (!tapped) {
            faults << where + QStringLiteral(": the row could not be tapped") + overWindow();
            return;
        }
        QQuickItem *view = nullptr, *screen = nullptr;
        if (!QTest::qWaitFor([&] {
                view = shownPageView();
                return view && view->property("pageName").toString() == page && (screen = loaded(view)) != nullptr;
            }, 20000)) {
            faults << where + QStringLiteral(": no page opened") + overWindow();
            return;
        }
        quiet();
        const bool deniedPage = named(screen, "permissionDeniedScreen")
                                || covering(screen, screen, [](QQuickItem *i) { return named(i, "permissionDeniedScreen"); });
        ++m_opened;
        if (deniedPage)
            faults << where + QStringLiteral(": opens only the permission-denied page");
        worksAsShown(where, screen, toasts, sentBefore, faults);
        // In Hindi or Bengali the page shows no English but the stand-in's own records, as they are or in capitals,
        // and the sounds' names (the language tiles name each language in English too, as they should).
        const QString locale = LocalString::instance().locale();
        if (locale != QLatin1String("en_US") && title != QLatin1String("Language")) {
            static const QStringList server = [] {
                QStringList out;
                for (const char *dir : {KIRAVO_SOURCE_DIR "/backend/lib/", KIRAVO_SOURCE_DIR "/backend/lib/features/"})
                    for (const QString &file : QDir(QString::fromLatin1(dir)).entryList({QStringLiteral("*.js")}))
                        out += quotedTexts(QString::fromLatin1(dir) + file);
                out += NotificationSettingsController::availableSounds();
                for (qsizetype i = 0, n = out.size(); i < n; ++i)
                    out << out.at(i).toUpper();
                return out;
            }();
            faults += englishWordsOnScreen(window, screen, where, locale, server);
        }
    }

    // What a screen shown after a tap says and reads: no refusal box over it, no refusal toast, no read the
    // stand-in refuses.
    void worksAsShown(const QString &where, QQuickItem *screen, const QSignalSpy &toasts, int sentBefore, QStringList &faults)
    {
        if (covering(screen, screen, refusing))
            faults << where + QStringLiteral(": the page is one refusal box");
        const QString denied = LocalString::instance().text(QStringLiteral("permission_denied"));
        for (const QList<QVariant> &t : toasts) {
            const QString said = t.value(0).toString();
            if (said.contains(QStringLiteral("Permission Denied"), Qt::CaseInsensitive) || said == denied
                || said.contains(QStringLiteral("Only the store owner")))
                faults << where + QStringLiteral(": toast \"") + said + QLatin1Char('"');
        }
        // Each read the page sent, sent again with the same session: the stand-in lets it through.
        const Json sent = backend.requests();
        for (int i = sentBefore; i < int(sent.size()); ++i) {
            const Json &r = sent[size_t(i)];
            const QString path = json::qs(r.value("path", std::string()));
            if (r.value("method", std::string()) != "GET" || !path.startsWith(QStringLiteral("/api/")))
                continue;
            QUrlQuery query;
            if (r.contains("query") && r["query"].is_object())
                for (auto it = r["query"].begin(); it != r["query"].end(); ++it)
                    query.addQueryItem(json::qs(it.key()), it->is_string() ? json::qs(it->get<std::string>()) : json::qs(it->dump()));
            QString bearer = json::qs(r["headers"].value("authorization", std::string()));
            bearer.remove(QStringLiteral("Bearer "));
            const QString again = query.isEmpty() ? path : path + QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
            const TestBackend::Reply reply = backend.control("GET", again, nullptr, bearer);
            if (reply.status == 403)
                faults << where + QStringLiteral(": the stand-in refuses its read ") + path + QStringLiteral(" (")
                              + json::qs(reply.body.value("message", std::string())) + QLatin1Char(')');
        }
    }

    // "Create Sale" (and Ctrl+N) is offered exactly to a role that may make a sale or a ticket; offered, it
    // opens the billing page, closed again with its back arrow.
    void createSaleAsOffered(const Holds &holds, QStringList &faults)
    {
        const bool may = any(holds, {{"order", "add"}, {"pickupbill", "add"}, {"deliverybill", "add"}, {"kot", "add"}});
        QQuickItem *button = findItem(window->contentItem(), QStringLiteral("createSaleButton"));
        QQuickItem *sale = findItem(window->contentItem(), QStringLiteral("salePage"));
        if (!button || !sale) {
            faults << QStringLiteral("no Create Sale button or sale page in the shell");
            return;
        }
        if (button->isVisible() != may) {
            faults << (may ? QStringLiteral("Create Sale is not offered to a role that may sell")
                           : QStringLiteral("Create Sale is offered to a role that may make no sale (its screen can only refuse)"));
            return;
        }
        if (!may) {
            QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier); // the shortcut opens the page at once
            if (sale->isVisible())
                faults << QStringLiteral("Ctrl+N opens the billing page for a role that may make no sale");
            return;
        }
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        if (!driver.click(button) || !QTest::qWaitFor([sale] { return sale->isVisible(); }, 10000)) {
            faults << QStringLiteral("Create Sale: no sale page") + overWindow();
            return;
        }
        quiet();
        worksAsShown(QStringLiteral("Create Sale"), sale, toasts, int(backend.requests().size()), faults);
        QQuickItem *back = driver.findIn(sale, QStringLiteral("toolbarBack"));
        if (!back || !driver.click(back) || !QTest::qWaitFor([sale] { return !sale->isVisible(); }, 10000))
            faults << QStringLiteral("Create Sale: the page does not close");
    }

    // Who signs in, with which rights, in which language.
    static void roles()
    {
        QTest::addColumn<QByteArray>("mobile");
        QTest::addColumn<qint64>("staffId"); // 0: the owner
        QTest::addColumn<QString>("rights"); // "starting", "none", "every"
        QTest::addColumn<QString>("locale");
        // First: his walk is short, so he signs out while the catalogue still loads, and the next sign-in
        // comes while that sign-out closes the store file.
        QTest::newRow("staff, no rights") << QByteArray(demo::kStaffMobile) << qint64(7) << "none" << "en_US";
        QTest::newRow("owner") << QByteArray(demo::kOwnerMobile) << qint64(0) << "" << "en_US";
        QTest::newRow("staff, starting rights") << QByteArray(demo::kStaffMobile) << qint64(7) << "starting" << "en_US";
        QTest::newRow("staff, starting rights, Hindi") << QByteArray(demo::kStaffMobile) << qint64(7) << "starting" << "hi_IN";
        QTest::newRow("staff, every right") << QByteArray(demo::kStaffMobile) << qint64(7) << "every" << "en_US";
        QTest::newRow("dairy admin, starting rights") << QByteArray("9876543213") << qint64(9) << "starting" << "en_US";
        // The dairy's partner roles and its driver: staff members of the shop with the rights they start with.
        struct Dairy
        {
            const char *tag, *mobile;
            qint64 staffId;
        };
        for (const Dairy &d : {Dairy{"booth", "9876543214", 10}, Dairy{"corporate", "9876543215", 11}, Dairy{"retailer", "9876543216", 12},
                               Dairy{"agent", "9876543217", 13}, Dairy{"driver", "9876543218", 14}})
            for (const char *locale : {"en_US", "bn_IN"})
                QTest::newRow(qPrintable(QString::fromLatin1(d.tag) + (locale == std::string_view("bn_IN") ? ", Bengali" : "")))
                    << QByteArray(d.mobile) << d.staffId << "starting" << locale;
        QTest::newRow("owner, Bengali") << QByteArray(demo::kOwnerMobile) << qint64(0) << "" << "bn_IN";
    }
private Q_SLOTS:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        startWindow(engine, window, driver);
    }

    // Each role from the sign-in page, whatever the role before left.
    void init() { toSignInPage(); }

    void offeredRowsOpenWorkingScreens_data() { roles(); }
    void offeredRowsOpenWorkingScreens()
    {
        QFETCH(QByteArray, mobile);
        QFETCH(qint64, staffId);
        QFETCH(QString, rights);
        QFETCH(QString, locale);
        const Holds holds = prepare(staffId, rights);
        if (QTest::currentTestFailed())
            return;
        inLanguage(locale);
        const auto english = qScopeGuard([] { LocalString::instance().updateLocale(QStringLiteral("en_US")); });
        signIn(mobile.constData());
        if (QTest::currentTestFailed())
            return;
        const auto out = qScopeGuard([this] { toastGone(); signOut(); });
        auto *home = Registry::instance().tryFind<HomeController>();
        QVERIFY(home);
        QStringList faults;
        // The session opens on a screen of the role's own, never an empty page.
        QQuickItem *start = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((start = loaded(shownPageView())) != nullptr, 20000);
        if (named(start, "permissionDeniedScreen"))
            faults << QStringLiteral("the start page is the permission-denied page");
        m_toldOver = false;
        createSaleAsOffered(holds, faults);
        m_opened = 0;
        const QVariantList menu = home->menuOptions();
        QVERIFY(!menu.isEmpty());
        for (const QVariant &entry : menu) {
            tapRow(entry.toMap(), QString(), holds, faults);
            if (QTest::currentTestFailed())
                return;
        }
        snap(QString::fromLatin1(QTest::currentDataTag()));
        qInfo("%d rows opened their screens", m_opened);
        // The owner and a staff member with every right are offered the whole menu; anyone at least the language.
        QVERIFY(m_opened >= (rights.isEmpty() || rights == QLatin1String("every") ? 25 : 1));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // The server may answer the sign-out's own call that the session is gone already (the store reset, the
    // session ended elsewhere, just before that call reached it): the sign-out is then done all the same. No
    // "Session expired" dialog stands over the sign-in page, and none over the next session, whose window
    // takes its presses.
    void signOutOfAGoneSessionLeavesTheNextOneFree_data()
    {
        QTest::addColumn<bool>("canRefresh");
        QTest::newRow("gone") << false;
        QTest::newRow("expired, its refresh refused") << true;
    }
    void signOutOfAGoneSessionLeavesTheNextOneFree()
    {
        QFETCH(bool, canRefresh);
        QVERIFY(backend.reset());
        signIn(demo::kOwnerMobile);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(backend.queueAnswer(QStringLiteral("auth/logout"), 401,
                                    Json{{"status", false}, {"message", "Unauthorized"}, {"canRefresh", canRefresh}}));
        if (canRefresh)
            QVERIFY(backend.queueAnswer(QStringLiteral("auth/refreshToken"), 401,
                                        Json{{"status", false}, {"message", "Invalid refresh token"}, {"canRefresh", false}}));
        signOut();
        if (QTest::currentTestFailed())
            return;
        // The sign-out's call answered and the answer read: the session's keys are gone.
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(QStringLiteral("auth/logout")).empty() && backend.traffic().open == 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(SessionManager().getRefreshToken().value_or(QString()).isEmpty(), 10000);
        QVERIFY2(!SessionExpiry::instance().dialogOpen(), qPrintable(driver.overWindow()));
        signIn(demo::kOwnerMobile);
        if (QTest::currentTestFailed())
            return;
        const auto out = qScopeGuard([this] { signOut(); });
        QVERIFY2(!SessionExpiry::instance().dialogOpen(), qPrintable(driver.overWindow()));
        QStringList faults;
        m_toldOver = false;
        createSaleAsOffered([](const QString &, const QString &) { return true; }, faults);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void cleanupTestCase() { engine.reset(); }
};

QTEST_MAIN(MenuRolesWindowTest)
#include "tst_menuroleswindow.moc"
