// The whole-app walk: the application `main()` starts (same composition root, same start-up, same
// window) against the stand-in backend, driven the way a person drives it. It signs in by typing, opens
// every side-menu entry, sub-entry and header action, and every registered route, in the desktop shell
// (1366 x 768) and the compact one (560 x 900), as the owner and as a staff member. It fails on a QML
// warning or error, a navigation to a name no route has, a page with nothing on it, a toast or dialog
// request nothing shows, and any assembly error (a taken name, a seam nothing filled).

#include "Render.h"
#include "Screens.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "app/Application.h"
#include "app/Composition.h"
#include "app/PageRoutes.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "net/SessionManager.h"
#include "shell/ShellActions.h"
#include "store/StoreController.h"

#include <QApplication>
#include <algorithm>
#include <QMetaMethod>
#include <QQmlApplicationEngine>
#include <QFontMetrics>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace kiravo::test;

namespace {

// Pages and seams of subsystems still to be built. Each later feature takes its names out; the list only
// shrinks.
const QSet<QString> kUnbuiltPages{
    QStringLiteral("BatchesListScreen"),                                                            // milk batches
    QStringLiteral("PurchaseHomeScreen"), QStringLiteral("PurchaseAIScreen"),                       // purchases, bill reading
    QStringLiteral("CustomBarcodePage"),                                                            // barcode labels
    QStringLiteral("MyAppointmentsScreen"),                                                         // appointments
    QStringLiteral("DiscountCenterManagementScreen"),                                               // discount center
    QStringLiteral("PromoHomeScreen"),                                                              // promotions
    QStringLiteral("MilkItemPage"),                                                                 // milk distribution
};
const QSet<QString> kUnbuiltSeams{
    QStringLiteral("HomeController.milkProvider"), QStringLiteral("HomeController.milkFactory"), // milk distribution
};

// Requests shown by screens of unbuilt subsystems.
const QSet<QString> kUnbuiltRequests{};

const QRegularExpression kFault(QStringLiteral(
    "TypeError|ReferenceError|is not a function|Cannot read property|Binding loop|• Exception: |"
    "No route named|Navigation failed|Cannot open: |Error transferring|Unable to assign|is not a type|"
    "is not defined|Cannot assign|Type .* unavailable|failed to load component|Component is not ready"));

QStringList &faults()
{
    static QStringList list;
    return list;
}
QString &context()
{
    static QString where;
    return where;
}

QtMessageHandler g_previous = nullptr;
void watch(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) && kFault.match(msg).hasMatch())
        faults().append(context() + ": " + msg);
    if (g_previous)
        g_previous(type, ctx, msg);
}

// Items a person can see (text, images, controls) under `page`: how many, and how far down the page the
// lowest one reaches. A page with none is blank; one whose content stops in its top band (a toolbar over
// an empty body) shows nothing either.
struct Content
{
    int items = 0;
    double bottom = 0;
    bool placeholder = false;
};
void visibleContent(QQuickItem *page, QQuickItem *item, Content &c, int depth = 0)
{
    if (!item || !item->isVisible() || item->opacity() <= 0.01 || depth > 60)
        return;
    if (item->objectName() == QLatin1String("placeholderPage"))
        c.placeholder = true;
    // A denied right is shown by its tag: the page says why it is empty.
    if (item->objectName() == QLatin1String("noPermissionTag")) {
        c.items += 1;
        c.bottom = std::max(c.bottom, page->height());
        return;
    }
    if (item->width() > 1 && item->height() > 1) {
        const QByteArray cls = item->metaObject()->className();
        if (cls.contains("Text") || cls.contains("Image") || cls.contains("Button") || cls.contains("Chart")
            || cls.contains("Canvas") || cls.contains("Shape") || cls.contains("Spinner") || cls.contains("Indicator")) {
            c.items += 1;
            c.bottom = std::max(c.bottom, item->mapToItem(page, QPointF(0, item->height())).y());
        }
    }
    for (QQuickItem *child : item->childItems())
        visibleContent(page, child, c, depth + 1);
}

QQuickItem *findVisible(QQuickItem *from, const QString &name)
{
    if (!from || !from->isVisible())
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *hit = findVisible(child, name))
            return hit;
    return nullptr;
}

// Whether anything listens to a signal (QObject keeps the question protected).
struct SignalPeek : QObject
{
    using QObject::isSignalConnected;
};

// Request signals (toasts, dialogs) of every built controller must reach something that shows them.
QStringList unheardRequests()
{
    bool (QObject::*connected)(const QMetaMethod &) const = &SignalPeek::isSignalConnected;
    // Requests to show something; a screen's own close requests have no listener while it is closed.
    static const QRegularExpression request(
        QStringLiteral("^(show|open|toast)|(Toast|Dialog|Sheet|ShowRequested|OpenRequested)$|^toast$|(sheet|dialog|toast)Requested$"));
    QStringList out;
    for (QObject *o : Registry::instance().builtObjects()) {
        const QMetaObject *mo = o->metaObject();
        for (int i = QObject::staticMetaObject.methodCount(); i < mo->methodCount(); ++i) {
            const QMetaMethod m = mo->method(i);
            if (m.methodType() != QMetaMethod::Signal)
                continue;
            const QString name = QString::fromLatin1(m.name());
            if (name.endsWith(QLatin1String("Changed")) || name.contains(QLatin1String("Close"))
                || !request.match(name).hasMatch())
                continue;
            if (!(o->*connected)(m) && !kUnbuiltRequests.contains(QString::fromLatin1(mo->className()) + "::" + name))
                out.append(QString::fromLatin1(mo->className()) + "::" + name);
        }
    }
    out.sort();
    return out;
}

} // namespace

class WalkTest : public QObject
{
    Q_OBJECT
    TestBackend m_backend;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;

    QQuickItem *root() const { return m_window ? m_window->contentItem() : nullptr; }

    void settle(int ms = 350) { QTest::qWait(ms); }

    void resize(QSize size)
    {
        m_window->showNormal();
        m_window->resize(size);
        QTRY_COMPARE(m_window->size(), size);
    }

    // Types into the item that has the keyboard focus, the way a person types.
    bool typeInto(const QString &field, const QString &text)
    {
        QQuickItem *item = findVisible(root(), field);
        if (!item)
            return false;
        auto focused = [&] {
            for (QQuickItem *f = m_window->activeFocusItem(); f; f = f->parentItem())
                if (f == item)
                    return true;
            return false;
        };
        if (!QTest::qWaitFor(focused, 3000)) {
            faults().append(context() + ": \"" + field + "\" does not have the focus when its screen opens");
            QTest::mouseClick(m_window, Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
        }
        // A field must open empty (a previous user's number left in it would sign in the wrong person).
        const QString before = item->property("text").toString();
        if (!before.isEmpty())
            faults().append(context() + ": \"" + field + "\" opens holding \"" + before + "\"");
        for (QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
        QTest::keyClick(m_window, Qt::Key_Return);
        return true;
    }

    void checkPage(const QString &what, QQuickItem *given = nullptr)
    {
        QQuickItem *stack = findItem(root(), QStringLiteral("pageStack"));
        QVERIFY(stack);
        // A slow machine may still be building the page: give it a few seconds to show something.
        auto shows = [&] {
            QQuickItem *top = given ? given : qvariant_cast<QQuickItem *>(stack->property("currentItem"));
            Content c;
            if (top)
                visibleContent(top, top, c);
            return top && !c.placeholder && c.items > 0 && c.bottom >= 0.25 * top->height();
        };
        if (!QTest::qWaitFor(shows, 3000))
            faults().append(what + ": the page shows nothing");
        QSet<char32_t> reported;
        checkGlyphs(what, given ? given : qvariant_cast<QQuickItem *>(stack->property("currentItem")), reported);
    }

    // Every character a shown text holds has a glyph in its font or a fallback: no missing-glyph box.
    void checkGlyphs(const QString &what, QQuickItem *item, QSet<char32_t> &reported)
    {
        if (!item || !item->isVisible())
            return;
        if (item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) {
            const QString text = item->property("text").toString();
            const QFontMetrics metrics(item->property("font").value<QFont>());
            for (const char32_t cp : text.toUcs4()) {
                const auto category = QChar::category(cp);
                if (QChar::isSpace(cp) || category == QChar::Other_Control || category == QChar::Other_Format ||
                    category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing || reported.contains(cp))
                    continue;
                if (!metrics.inFontUcs4(cp)) {
                    reported.insert(cp);
                    faults().append(what + QStringLiteral(": no glyph for U+%1 in \"%2\"")
                                               .arg(quint32(cp), 4, 16, QLatin1Char('0'))
                                               .arg(text.left(60)));
                }
            }
        }
        for (QQuickItem *child : item->childItems())
            checkGlyphs(what, child, reported);
    }

    void signIn(const QString &mobile)
    {
        context() = QStringLiteral("sign-in ") + mobile;
        QTRY_VERIFY_WITH_TIMEOUT(findVisible(root(), QStringLiteral("phoneField")), 15000);
        settle();
        QVERIFY(typeInto(QStringLiteral("phoneField"), mobile));
        QTRY_VERIFY_WITH_TIMEOUT(findVisible(root(), QStringLiteral("otpField")), 10000);
        settle();
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        QTRY_VERIFY_WITH_TIMEOUT(Navigator::instance().currentRoute() == PageRoutes::kRootWeb
                                     || Navigator::instance().currentRoute() == PageRoutes::kRoot,
                                 20000);
        settle(1500);
        auto *store = Registry::instance().tryFind<StoreController>();
        const QString signedIn = store ? store->loginRecord().mobile.value_or(QString()) : QString();
        if (signedIn != mobile)
            faults().append(context() + ": signed in as \"" + signedIn + "\"");
    }

    void signOut()
    {
        context() = QStringLiteral("sign-out");
        QMetaObject::invokeMethod(&ShellActions::instance(), "signOut");
        QTRY_VERIFY_WITH_TIMEOUT(findVisible(root(), QStringLiteral("phoneField")), 20000);
    }

    QObject *home() const { return Registry::instance().get(QStringLiteral("HomeController")); }

    void walkDesktopMenu(const QString &who)
    {
        QCOMPARE(Navigator::instance().currentRoute(), PageRoutes::kRootWeb);
        QQuickItem *shell = findVisible(root(), QStringLiteral("webRootPage"));
        QVERIFY(shell);
        QObject *state = qvariant_cast<QObject *>(shell->property("shellState"));
        QVERIFY(state);
        const QVariantList menu = home()->property("menuOptions").toList();
        QVERIFY(!menu.isEmpty());
        for (int i = 0; i < menu.size(); ++i) {
            const QVariantMap entry = menu[i].toMap();
            const QString title = entry.value("title").toString();
            if (title == QLatin1String("Logout") || entry.value("page").toString() == QLatin1String("logout"))
                continue;
            const QVariantList subs = entry.value("subMenu").toList();
            if (subs.isEmpty()) {
                openEntry(state, who, title, entry, [&] {
                    QString result;
                    QMetaObject::invokeMethod(state, "handleMenuTap", Q_RETURN_ARG(QString, result), Q_ARG(int, i));
                });
                continue;
            }
            for (int j = 0; j < subs.size(); ++j) {
                const QVariantMap sub = subs[j].toMap();
                const QVariantList nested = sub.value("subMenu").toList();
                if (nested.isEmpty()) {
                    openEntry(state, who, title + " / " + sub.value("title").toString(), sub, [&] {
                        QString ignored;
                        QMetaObject::invokeMethod(state, "handleMenuTap", Q_RETURN_ARG(QString, ignored), Q_ARG(int, i));
                        QMetaObject::invokeMethod(state, "handleSubMenuTap", Q_ARG(int, i), Q_ARG(int, j));
                    });
                    continue;
                }
                for (int k = 0; k < nested.size(); ++k) {
                    const QVariantMap leaf = nested[k].toMap();
                    openEntry(state, who,
                              title + " / " + sub.value("title").toString() + " / " + leaf.value("title").toString(),
                              leaf, [&] {
                                  QString ignored;
                                  QMetaObject::invokeMethod(state, "handleMenuTap", Q_RETURN_ARG(QString, ignored),
                                                            Q_ARG(int, i));
                                  QMetaObject::invokeMethod(state, "handleNestedSubMenuTap", Q_ARG(int, i),
                                                            Q_ARG(int, j), Q_ARG(int, k));
                              });
                }
            }
        }
    }

    template <class Tap>
    void openEntry(QObject *, const QString &who, const QString &title, const QVariantMap &entry, Tap tap)
    {
        const QString page = entry.value("page").toString();
        context() = who + " menu \"" + title + "\" (" + page + ")";
        tap();
        settle(500);
        // Back on the shell: a menu entry that opened a route is walked with the routes.
        if (Navigator::instance().currentRoute() != PageRoutes::kRootWeb) {
            Navigator::instance().popUntil(PageRoutes::kRootWeb);
            settle();
            return;
        }
        if (kUnbuiltPages.contains(page))
            return;
        // A slow machine may still show the previous entry's page for a moment.
        QQuickItem *placeholder = findVisible(root(), QStringLiteral("placeholderPage"));
        for (int waited = 0; placeholder && waited < 3000; waited += 100) {
            settle(100);
            placeholder = findVisible(root(), QStringLiteral("placeholderPage"));
        }
        if (placeholder)
            faults().append(context() + ": shows the placeholder of an unbuilt page");
        else
            checkPage(context(), findVisible(root(), QStringLiteral("shellPageView")));
        // Header actions of the entry.
        for (const QVariant &action : entry.value("headerActions").toList()) {
            const QString name = action.toString();
            if (QQuickItem *button = findVisible(root(), QStringLiteral("refresh_") + name)) {
                context() = who + " header action " + name + " of \"" + title + "\"";
                QMetaObject::invokeMethod(button, "clicked");
                settle(500);
            }
        }
        if (qEnvironmentVariableIsSet("KIRAVO_WALK_RENDER"))
            renderToPng(m_window, QStringLiteral("walk-%1-%2").arg(who, page));
    }

    void walkCompactTabs(const QString &who)
    {
        QCOMPARE(Navigator::instance().currentRoute(), PageRoutes::kRoot);
        QQuickItem *shell = findVisible(root(), QStringLiteral("rootPage"));
        QVERIFY(shell);
        for (const char *tap : {"tapHome", "tapInventory", "tapSales", "tapProfile"}) {
            context() = who + " compact tab " + tap;
            QMetaObject::invokeMethod(shell, tap);
            settle(500);
            if (Navigator::instance().currentRoute() != PageRoutes::kRoot) {
                checkPage(context());
                Navigator::instance().popUntil(PageRoutes::kRoot);
                settle();
            }
        }
        QMetaObject::invokeMethod(shell, "tapHome");
        settle();
    }

    // Every registered route opened on top of the shell with an argument from the demo data.
    void walkRoutes(const QString &who, const QString &shellRoute)
    {
        static const QSet<QString> skip{
            PageRoutes::kSplash, PageRoutes::kRoot, PageRoutes::kRootWeb,
            // Sign-in steps: walked by signing in.
            QStringLiteral("/phoneScreen"), QStringLiteral("/otpScreen"),
        };
        const QHash<QString, QVariant> arguments = routeArguments();
        for (const RouteEntry &r : PageRoutes::getPageRoutes()) {
            if (skip.contains(r.name))
                continue;
            context() = who + " route " + r.name;
            const bool opened = Navigator::instance().toNamed(r.name, arguments.value(r.name));
            settle(450);
            if (!opened) {
                faults().append(context() + ": did not open");
                continue;
            }
            if (Navigator::instance().currentRoute() == r.name && !kUnbuiltPages.contains(r.name))
                checkPage(context());
            if (qEnvironmentVariableIsSet("KIRAVO_WALK_RENDER"))
                renderToPng(m_window, QStringLiteral("walk-%1-route-%2").arg(who, QString(r.name).remove('/')));
            Navigator::instance().popUntil(shellRoute);
            settle(150);
            if (Navigator::instance().currentRoute() != shellRoute) {
                faults().append(context() + ": could not return to the shell");
                Navigator::instance().offAll(shellRoute);
                settle();
            }
        }
    }

    static QHash<QString, QVariant> routeArguments()
    {
        return {
            {QStringLiteral("/editStore"), QVariant()},
            {QStringLiteral("/orderDetails"), QVariantMap{{QStringLiteral("orderId"), 101}}},
        };
    }

    void pass(const QString &who, const QString &mobile, QSize size)
    {
        resize(size);
        signIn(mobile);
        const bool desktop = size.width() >= 600;
        const QString shellRoute = desktop ? PageRoutes::kRootWeb : PageRoutes::kRoot;
        QCOMPARE(Navigator::instance().currentRoute(), shellRoute);
        checkPage(who + " shell");
        if (desktop)
            walkDesktopMenu(who);
        else
            walkCompactTabs(who);
        walkRoutes(who, shellRoute);
        context() = who;
        const QStringList unheard = unheardRequests();
        for (const QString &signal : unheard)
            faults().append(who + ": nothing shows " + signal);
        signOut();
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(m_backend.start());
        m_backend.pointClientHere();
        g_previous = qInstallMessageHandler(watch);
        context() = QStringLiteral("start-up");
        m_engine = kiravo::startApplication();
        QVERIFY(m_engine);
        m_window = kiravo::mainWindow(*m_engine);
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        for (const QString &error : kiravo::compositionErrors()) {
            bool unbuilt = false;
            for (const QString &seam : kUnbuiltSeams)
                unbuilt = unbuilt || error.contains('"' + seam + '"');
            if (!unbuilt)
                faults().append(QStringLiteral("assembly: ") + error);
        }
    }

    void desktopOwner() { pass(QStringLiteral("owner-desktop"), demo::kOwnerMobile, {1366, 768}); }
    void desktopStaff() { pass(QStringLiteral("staff-desktop"), demo::kStaffMobile, {1366, 768}); }
    void compactOwner() { pass(QStringLiteral("owner-compact"), demo::kOwnerMobile, {560, 900}); }
    void compactStaff() { pass(QStringLiteral("staff-compact"), demo::kStaffMobile, {560, 900}); }

    void noFaults()
    {
        faults().removeDuplicates();
        for (const QString &f : faults())
            fprintf(stderr, "WALK FAULT: %s\n", qPrintable(f));
        QVERIFY2(faults().isEmpty(), qPrintable(QString::number(faults().size()) + " faults (WALK FAULT lines above)"));
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(g_previous);
        m_engine.reset();
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    WalkTest walk;
    return QTest::qExec(&walk, argc, argv);
}

#include "tst_walk.moc"
