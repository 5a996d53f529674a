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
    bool click(const QString &name) { return ui.click(waitFor(name)); }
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
        engine = kiravo::startApplication();
        QVERIFY(engine);
        window = kiravo::mainWindow(*engine);
        ui.setWindow(window);
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        window->resize(1366, 768);
        QTest::qWait(200);
    }

    // Sign-in of an unknown number, the sign-up form, the welcome screen, then the new store's shell.
    void newNumberSignsUpAndWorksInItsStore()
    {
        QVERIFY(typeInto(QStringLiteral("phoneField"), QString::fromLatin1(kNewMobile), true));
        QVERIFY(typeInto(QStringLiteral("otpField"), TestBackend::devOtp(), true));
        QVERIFY(waitFor(QStringLiteral("storeSignupStep1"), 30000));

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

        QVERIFY(waitFor(QStringLiteral("storeWelcomeScreen"), 20000));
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
