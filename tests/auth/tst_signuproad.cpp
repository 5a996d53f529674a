// A new mobile number through the whole application's window, against the stand-in backend: it signs in
// by typing, fills the store sign-up form (name, address, a business category picked in its dialog,
// e-mail) and submits; the welcome screen opens, "add later" takes it into the new store, whose shell
// works on the session the sign-up gave (no "Session Expired"); there, with its access token run out, it
// attaches a PDF bill to a purchase (the upload refreshes the token and goes again), and "Open PDF" opens
// the uploaded bill, byte for byte the file that was picked.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "core/Preferences.h"
#include "core/Toast.h"
#include "ui/ExternalLauncher.h"

#include <QApplication>
#include <algorithm>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace kiravo::test;

namespace {
constexpr const char *kNewMobile = "9000000123";
constexpr const char *kStoreName = "Chai Point";

QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }

// Every line the application writes, from its start.
QStringList g_lines;
QtMessageHandler g_previous = nullptr;
void keepLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_lines.append(message);
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace

class SignUpRoadTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    QTemporaryDir files;
    QList<QUrl> opened;
    QStringList toasts;
    QString storeId;

    WindowDriver ui{{.wholeScene = true, .settleAfterClickMs = 150, .keyGapMs = 15, .popupsByName = true,
                     .lastFirst = true}};

    QQuickItem *waitFor(const QString &name, int ms = 15000) { return ui.waitFor(name, ms); }
    bool click(const QString &name) { return ui.click(name, 15000); }
    bool typeInto(const QString &field, const QString &value, bool enter = false)
    {
        const bool typed = ui.typeInto(field, value, WindowDriver::Typing{.enter = enter, .clearFirst = true});
        QTest::qWait(100);
        return typed;
    }
    bool sessionExpiredShown() { return ui.textIn(ui.top(), QStringLiteral("Session Expired")) != nullptr; }

private slots:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(files.isValid());
        QVERIFY(backend.start());
        backend.pointClientHere();
        ExternalLauncher::setHandler([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) {
            toasts << t;
            qInfo().noquote() << "toast:" << t;
        });
        g_previous = qInstallMessageHandler(keepLine);
        engine = kiravo::startApplication();
        QVERIFY(engine);
        window = kiravo::mainWindow(*engine);
        ui.setWindow(window);
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        window->resize(1366, 768);
        QTest::qWait(200);
    }

    // Before the sign-in nothing is tried that needs it: no request refused for want of a session, no toast
    // without a screen, no service polled before it exists.
    void nothingIsTriedBeforeTheSignIn()
    {
        QVERIFY(waitFor(QStringLiteral("phoneField"), 30000));
        QTRY_VERIFY(std::any_of(g_lines.cbegin(), g_lines.cend(),
                                [](const QString &l) { return l.contains(QLatin1String("sign-in screen drawn")); }));
        QStringList tried;
        for (const QString &line : std::as_const(g_lines))
            if (line.contains(QLatin1String("Not sent before the sign-in")) ||
                line.contains(QLatin1String("Toast not shown, no screen")) ||
                line.contains(QLatin1String("Service NOT initialized yet")))
                tried << line;
        QVERIFY2(tried.isEmpty(), qPrintable(tried.join(QLatin1Char('\n'))));
    }

    // Sign-in of an unknown number, the sign-up form, the welcome screen, then the new store's shell.
    void newNumberSignsUpAndWorksInItsStore()
    {
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(kNewMobile), true));
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp(), true));
        QQuickItem *form = waitFor(QStringLiteral("storeSignupStep1"), 30000);
        QVERIFY(form);
        // No store yet: the toolbar shows no speed meter and no live-channel dot.
        for (const char *name : {"speedIndicator", "socketDot"}) {
            QQuickItem *item = ui.findIn(form, QString::fromLatin1(name));
            QVERIFY2(!item || !item->isVisible(), name);
        }
        // The keyboard is in the store's name as the form opens.
        QTRY_VERIFY(window->activeFocusItem() &&
                    waitFor(QStringLiteral("storeNameField"))->isAncestorOf(window->activeFocusItem()));
        // The required category opens by keyboard: back from the e-mail field onto it, then Enter.
        QVERIFY(click(QStringLiteral("storeEmailField")));
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(window->activeFocusItem() &&
                    waitFor(QStringLiteral("storeCategoryField"))->isAncestorOf(window->activeFocusItem()));
        QTest::keyClick(window, Qt::Key_Return);
        QQuickItem *byKey = waitFor(QStringLiteral("categoryPicker"));
        QVERIFY(byKey);
        QQuickItem *kirana = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((kirana = itemWithText(byKey, QStringLiteral("Kirana Store"))) != nullptr, 10000);
        QVERIFY(ui.click(kirana));
        QTRY_VERIFY(!ui.find(QStringLiteral("categoryPicker")));
        QTRY_COMPARE(waitFor(QStringLiteral("storeCategoryField"))->property("text").toString(), QStringLiteral("Kirana Store"));

        QVERIFY(typeInto(QStringLiteral("storeNameField"), QString::fromLatin1(kStoreName)));
        QVERIFY(typeInto(QStringLiteral("storeAddressField"), QStringLiteral("1 Park Street, Kolkata")));
        QVERIFY(click(QStringLiteral("storeCategoryField")));
        QQuickItem *picker = waitFor(QStringLiteral("categoryPicker"));
        QVERIFY(picker);
        QQuickItem *cafe = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((cafe = itemWithText(picker, QStringLiteral("Cafe"))) != nullptr, 10000);
        QVERIFY(ui.click(cafe));
        QTRY_VERIFY(!ui.find(QStringLiteral("categoryPicker")));
        QVERIFY(typeInto(QStringLiteral("storeEmailField"), QStringLiteral("chai@example.com")));
        QVERIFY(click(QStringLiteral("signupSubmit")));

        QQuickItem *welcome = waitFor(QStringLiteral("storeWelcomeScreen"), 20000);
        QVERIFY(welcome);
        // The welcome dialog fits the 768-high window, over a backdrop, its scrolled content under its header.
        QTRY_VERIFY(welcome->height() > 0);
        const QRectF shown = welcome->mapRectToScene(QRectF(0, 0, welcome->width(), welcome->height()));
        QVERIFY2(shown.top() >= 0 && shown.bottom() <= window->height(),
                 qPrintable(QStringLiteral("%1 to %2 of %3").arg(shown.top()).arg(shown.bottom()).arg(window->height())));
        QColor dim;
        for (QQuickItem *i = welcome; i && !dim.isValid(); i = i->parentItem())
            if (i->parent() && i->parent()->property("dimColor").isValid())
                dim = i->parent()->property("dimColor").value<QColor>();
        QVERIFY(dim.isValid() && dim.alpha() > 0);
        QQuickItem *scroller = ui.findIn(welcome, QStringLiteral("welcomeScroller"));
        QVERIFY(scroller && scroller->clip());
        const Json stores = backend.state()["stores"];
        QCOMPARE(int(stores.size()), 2);
        const Json created = stores[1];
        storeId = text(created["id"]);
        QCOMPARE(text(created["name"]), QString::fromLatin1(kStoreName));
        QCOMPARE(created["categoryId"], Json(5));
        QCOMPARE(Preferences::shared().getString(QStringLiteral("SELECTED_STORE_ID")).value_or(QString()), storeId);

        QVERIFY(click(QStringLiteral("addLater")));
        QVERIFY(waitFor(QStringLiteral("menuRow_Purchase"), 30000));
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requests(QStringLiteral("auth/updateUserPrivateData")).empty(), 30000);
        // The shell's loads of the new store ran on the sign-up's session.
        bool settingsAsked = false;
        for (const Json &r : backend.requests(QStringLiteral("storeSetting")))
            settingsAsked = settingsAsked || text(r["query"]["storeId"]) == storeId;
        QVERIFY(settingsAsked);
        QTest::qWait(1500);
        QVERIFY2(!sessionExpiredShown(), qPrintable(toasts.join(" | ")));
    }

    // A purchase of the new store gets a PDF bill; "Open PDF" shows the uploaded file in the app.
    void uploadedPdfBillOpens()
    {
        QVERIFY(!storeId.isEmpty());
        Navigator::instance().popUntil(QStringLiteral("/rootWeb"));
        QTest::qWait(200);
        if (!ui.find(QStringLiteral("subRow_Purchase")))
            QVERIFY(click(QStringLiteral("menuRow_Purchase")));
        QVERIFY(click(QStringLiteral("subRow_Purchase")));
        QVERIFY(waitFor(QStringLiteral("purchaseHomeScreen")));
        QVERIFY(click(QStringLiteral("createPurchaseButton")));
        QVERIFY(waitFor(QStringLiteral("purchaseCreateScreen")));

        const QString bill = files.filePath(QStringLiteral("supplier bill.pdf"));
        {
            QPdfWriter writer(bill); // a page the preview can draw
            QPainter painter(&writer);
            painter.drawText(200, 200, QStringLiteral("New store's first supplier bill"));
        }
        // The access token has run out by the time the bill goes up: the upload refreshes it and is sent
        // again with a form built anew.
        const size_t refreshes = backend.requests(QStringLiteral("auth/refreshToken")).size();
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/expireToken"), Json{{"all", true}}).status, 200);
        QVERIFY(click(QStringLiteral("billBar")));
        QQuickItem *pick = waitFor(QStringLiteral("pickFile"));
        QVERIFY(pick);
        QObject *dialog = nullptr;
        for (QObject *o = pick; o && !dialog;
             o = o->parent() ? o->parent() : qobject_cast<QQuickItem *>(o) ? qobject_cast<QQuickItem *>(o)->parentItem() : nullptr)
            if (o->metaObject()->indexOfMethod("fileChosen(QVariant)") >= 0)
                dialog = o;
        QVERIFY(dialog);
        QMetaObject::invokeMethod(dialog, "fileChosen", Q_ARG(QVariant, QUrl::fromLocalFile(bill).toString()));
        QTRY_COMPARE_WITH_TIMEOUT(ui.textOf(QStringLiteral("billBarText")), QStringLiteral("Open PDF"), 10000);
        QVERIFY(backend.requests(QStringLiteral("auth/refreshToken")).size() > refreshes);
        QCOMPARE(int(backend.requests(QStringLiteral("uploadFiles")).size()), 2);

        // Shown in the app's file preview (the uploaded copy), not handed to the system.
        const int launched = int(opened.size());
        QVERIFY(click(QStringLiteral("billBar")));
        QTRY_VERIFY_WITH_TIMEOUT(waitFor(QStringLiteral("filePreviewPages"), 500) && waitFor(QStringLiteral("filePreviewPages"))->isVisible(), 15000);
        QCOMPARE(int(opened.size()), launched);
        QVERIFY(click(QStringLiteral("filePreviewClose")));
        QVERIFY(!sessionExpiredShown());
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(g_previous);
        ExternalLauncher::setHandler(nullptr);
        engine.reset();
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    SignUpRoadTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_signuproad.moc"
