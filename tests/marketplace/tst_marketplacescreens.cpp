// The marketplace, help, booking, document, rating and business card screens built against the stand-in
// backend: each loads, the order card shows the controls of its status, the FAQ list opens one answer.

#include "Await.h"
#include "EnglishWords.h"
#include "Render.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "help/HelpSupportController.h"
#include "i18n/LocalString.h"
#include "marketplace/BusinessCardController.h"
#include "marketplace/DocumentController.h"
#include "marketplace/VendaloController.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "store/StoreController.h"
#include "store/StoreModels.h"
#include "ui/Theme.h"
#include "Screens.h"

#include <QPointer>
#include <QScopeGuard>
#include <QApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using kiravo::test::TestBackend;
using kiravo::test::await;
namespace demo = kiravo::test::demo;

namespace {
// Gives back a window that is already on screen, or null when the QML fails to load or the window
// isn't exposed in time, so a caller checks the result before using rootObject(). The caller owns
// the view; the window closes when the pointer goes out of scope.
std::unique_ptr<QQuickView> show(const QString &url, const QVariantMap &props = {}, QSize size = {1280, 900})
{
    // One engine serves all the views. It is made on the first call, when the application object
    // already exists, and is never deleted, so it outlives each view that uses it.
    static QQmlEngine *engine = [] {
        auto *e = new QQmlEngine;
        e->addImportPath(QStringLiteral("qrc:/"));
        return e;
    }();
    // The engine is shared, so without this a view could get components cached by an earlier test
    // instead of loading them afresh.
    engine->clearComponentCache();
    auto view = std::make_unique<QQuickView>(engine, nullptr);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(size);
    // The theme is a singleton and keeps the size of the previous view. It gets the new size
    // before setSource, so that bindings evaluated while the root object is created already see
    // it.
    Theme::instance().setWindowSize(size);
    // Initial properties are applied while the root object is being created, so they have to be
    // set before setSource.
    view->setInitialProperties(props);
    view->setSource(QUrl(url));
    if (view->status() == QQuickView::Error) {
        qWarning() << view->errors();
        return nullptr;
    }
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

using kiravo::test::findItem;

// False both for an item that doesn't exist and for one that is hidden, itself or through a
// parent. It looks once and doesn't wait; callers wrap it in QTRY_VERIFY where the item may come
// later.
bool shown(QQuickItem *root, const QString &name)
{
    QQuickItem *item = findItem(root, name);
    return item && item->isVisible();
}
} // namespace

// Qt Test runs the slots in the order they are declared, on one object, so the tests share the
// backend, the signed-in session and the controllers. A test that changes shared state, such as
// the locale or the FAQs, has to put it back where later tests rely on it.
class MarketplaceScreensTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    // Neither pointer owns its controller: the registry was given ownership, so both are usable
    // only until cleanupTestCase resets it.
    VendaloController *vendalo = nullptr;
    HelpSupportController *help = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        // A failed check in initTestCase keeps the test functions from running at all, so none of
        // them starts without a backend.
        QVERIFY(backend.start());
        backend.pointClientHere();
        Navigator::instance().setRoutes({{"/home", {}, {}, {}}, {"/permissionDenied", {}, {}, {}}});
        Navigator::instance().offAll("/home");
        kiravo::registerQmlModule();

        // Signs in with a real request to the backend. The token and the store id are saved before
        // the controllers below are created, because those load data for the session.
        Json body = Json::object();
        body["mobile"] = demo::kOwnerMobile;
        body["otp"] = json::ss(TestBackend::devOtp());
        body["deviceToken"] = "Windows_test";
        HttpResponse reply = await(BaseService().postData(body, "auth/validateOtp", false));
        const Json data = reply.body()["data"];
        SessionManager s;
        s.saveToken(json::qs(data["token"].get<std::string>()));
        s.setSelectedStoreId(demo::kStoreId);
        auto *store = Registry::instance().put(std::make_unique<StoreController>(), true);
        Store selected;
        selected.id = QString(demo::kStoreId);
        selected.name = QString("Kiravo Demo Mart");
        store->setSelectedStoreRecord(selected);
        vendalo = Registry::instance().put(std::make_unique<VendaloController>(), true);
        help = Registry::instance().put(std::make_unique<HelpSupportController>(), true);
        Registry::instance().put(std::make_unique<DocumentController>());
        Registry::instance().put(std::make_unique<BusinessCardController>());
        Registry::instance().put(std::make_unique<GalleryController>());
        // Both values arrive after the controllers are created. With three FAQs the rows are
        // faqRow_0 to faqRow_2, which is why later tests wait for faqRow_2 as the sign that the
        // list is complete.
        QTRY_VERIFY(vendalo->isVendaloEnable());
        QTRY_COMPARE(help->textFaqs().size(), size_t(3));
    }
    void cleanupTestCase() { Registry::instance().reset(); }

    void screensLoad_data()
    {
        QTest::addColumn<QString>("url");
        // The name of an item that must become visible for the screen to count as loaded.
        QTest::addColumn<QString>("marker");
        QTest::newRow("orders") << "qrc:/Kiravo/marketplace/qml/VendaloScreen.qml" << "vendaloTabs";
        QTest::newRow("connect form") << "qrc:/Kiravo/marketplace/qml/DetailsWidget.qml" << "vendaloIdField";
        // The marketplace's mark heads the form (its picture was missing, so nothing showed).
        QTest::newRow("connect form mark") << "qrc:/Kiravo/marketplace/qml/DetailsWidget.qml" << "marketplaceLogo";
        QTest::newRow("documents") << "qrc:/Kiravo/marketplace/qml/DocumentRegistration.qml" << "getExpertNow";
        QTest::newRow("ratings") << "qrc:/Kiravo/marketplace/qml/CollectRatingUrl.qml" << "ratingUrlField";
        QTest::newRow("business card") << "qrc:/Kiravo/marketplace/qml/BusinessCardHomeScreen.qml" << "changeQrRow";
        QTest::newRow("help") << "qrc:/Kiravo/help/qml/HelpSupportHomeScreen.qml" << "faqRow_2";
        QTest::newRow("booking") << "qrc:/Kiravo/help/qml/BookingScreen.qml" << "bookingPincode";
    }
    void screensLoad()
    {
        QFETCH(QString, url);
        QFETCH(QString, marker);
        auto view = show(url);
        QVERIFY(view);
        QTRY_VERIFY(shown(view->rootObject(), marker));
        // The row's tag becomes part of the picture's name, as in "marketplace_connect form mark",
        // so two rows with the same tag would share one name.
        kiravo::test::renderToPng(view.get(), QStringLiteral("marketplace_") + QTest::currentDataTag());
    }

    void orderCardControls_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("fromNotification");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QStringList>("hidden");
        // The status comes in lower case here and in upper case in the next row, and both must
        // offer accept and reject. What differs is fromNotification, which takes away kotIcon and
        // deleteOrder.
        QTest::newRow("placed") << "placed" << false << QStringList{"acceptButton", "rejectButton", "kotIcon", "deleteOrder"}
                                << QStringList{"readyButton", "printIcon"};
        QTest::newRow("placed in live dialog") << "PLACED" << true << QStringList{"acceptButton", "rejectButton"}
                                               << QStringList{"kotIcon", "deleteOrder", "printIcon"};
        QTest::newRow("accepted") << "ACCEPTED" << false << QStringList{"readyButton", "printIcon"}
                                  << QStringList{"acceptButton", "kotIcon"};
        QTest::newRow("cancelled") << "CANCELLED" << false << QStringList{"deleteOrder"}
                                   << QStringList{"acceptButton", "readyButton", "printIcon", "kotIcon"};
    }
    void orderCardControls()
    {
        QFETCH(QString, status);
        QFETCH(bool, fromNotification);
        QFETCH(QStringList, visible);
        QFETCH(QStringList, hidden);
        QVariantMap item{{"id", 101}, {"orderId", 5001}, {"status", status}, {"customerName", "Ravi"},
                         {"createdAt", "2026-01-05T10:30:00.000Z"}, {"orderValue", 220.0},
                         {"orderProducts", QVariantList{QVariantMap{{"name", "Dosa"}, {"quantity", 2}}}}};
        auto view = show("qrc:/Kiravo/marketplace/qml/VendaloCard.qml", {{"item", item}, {"isFromNotification", fromNotification}},
                         {360, 400});
        QVERIFY(view);
        // Checked without waiting: the controls follow from the properties given at creation, so
        // they must be right as soon as show() returns. Each row names at least one visible
        // control, so an empty card can't pass on its hidden list alone.
        for (const QString &name : visible)
            QVERIFY2(shown(view->rootObject(), name), qPrintable(name));
        for (const QString &name : hidden)
            QVERIFY2(!shown(view->rootObject(), name), qPrintable(name));
    }

    // The marketplace's questions and choices in the session's language: an order card's confirmations and
    // the document form's business type (sent in English, shown under its name in the tables).
    void marketplaceWordsInTheSessionLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("status"); // an order card's status, or empty for a screen
        // The item to click before the texts are read, or empty when the expected text must be
        // there without a click.
        QTest::addColumn<QString>("tap");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("notShown");
        const QString card = QStringLiteral("qrc:/Kiravo/marketplace/qml/VendaloCard.qml");
        QTest::newRow("Hindi mark ready") << "hi_IN" << card << "ACCEPTED" << "readyButton" << "तैयार के रूप में चिह्नित करें ?"
                                          << "Mark As Ready ?";
        QTest::newRow("Bengali reject") << "bn_IN" << card << "placed" << "rejectButton" << "আপনি কি সত্যিই বাতিল করতে চান"
                                        << "Sure, Want to Reject";
        QTest::newRow("Hindi disconnect") << "hi_IN" << "qrc:/Kiravo/store/qml/CatalogWebView.qml" << "" << "vendaloConnected"
                                          << "क्या आप सच में डिस्कनेक्ट करना चाहते हैं ?" << "Sure you want to Disconnect ?";
        QTest::newRow("Hindi business type") << "hi_IN" << "qrc:/Kiravo/marketplace/qml/DocumentRegistration.qml" << ""
                                             << "" << "प्रोप्राइटरशिप" << "Proprietorship";
    }
    void marketplaceWordsInTheSessionLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, url);
        QFETCH(QString, status);
        QFETCH(QString, tap);
        QFETCH(QString, expected);
        QFETCH(QString, notShown);
        // Set before the view is created, so the screen is built in this language from the start.
        LocalString::instance().setLocale(locale);
        // The locale is global to the process. The guard puts English back even when a check below
        // returns early, so the next row or test isn't affected.
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        QVariantMap props;
        if (!status.isEmpty())
            props = {{"item", QVariantMap{{"id", 101}, {"orderId", 5001}, {"status", status}, {"customerName", "Ravi"},
                                          {"createdAt", "2026-01-05T10:30:00.000Z"}, {"orderValue", 220.0},
                                          {"orderProducts", QVariantList{QVariantMap{{"name", "Dosa"}, {"quantity", 2}}}}}}};
        auto view = status.isEmpty() ? show(url) : show(url, props, {420, 500});
        QVERIFY(view);
        // A click needs window coordinates, so the button's centre is mapped to the scene: a
        // button 80 wide and 30 high is pressed at (40, 15) from its own corner.
        if (!tap.isEmpty()) {
            QTRY_VERIFY(shown(view->rootObject(), tap));
            QQuickItem *button = findItem(view->rootObject(), tap);
            QTest::mouseClick(view.get(), Qt::LeftButton, {},
                              button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        }
        // Every text drawn in the window, popups and a combo box's shown choice included.
        auto texts = [&] {
            QStringList out;
            // The search starts at the window's content item, since a popup isn't inside the root
            // object. inherits() also accepts derived types, so labels and text fields count too.
            for (QQuickItem *item : view->contentItem()->findChildren<QQuickItem *>())
                if ((item->inherits("QQuickText") || item->inherits("QQuickTextInput")) && item->isVisible())
                    out << item->property("text").toString();
            return out;
        };
        // The list must hold the expected text as a whole entry; a longer text that merely
        // includes it doesn't match. The texts are collected again on each try, so a dialog that
        // opens late is still found.
        QTRY_VERIFY2(texts().contains(expected), qPrintable(texts().join(QStringLiteral(" | "))));
        // Checked only after the translated text has appeared; before that, an undrawn dialog
        // would pass as well.
        QVERIFY(!texts().contains(notShown));
    }

    // Help & Support in Hindi: its own words in Hindi (the FAQs and videos are the server's texts).
    void helpInHindi()
    {
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        auto view = show("qrc:/Kiravo/help/qml/HelpSupportHomeScreen.qml", {}, {1200, 900});
        QVERIFY(view);
        // Both waits come before the search for English words, which would otherwise run over a
        // half-filled screen and find too little.
        QTRY_VERIFY(shown(view->rootObject(), "faqRow_2"));
        QTRY_VERIFY(shown(view->rootObject(), "emailUs"));
        QStringList server;
        // The quoted texts in these backend sources are what the server may send in English, so
        // they are excused below. They are read from the source tree, which must be present when
        // the test runs.
        for (const char *file : {"help.js", "store.js"})
            server += kiravo::test::quotedTexts(QStringLiteral(KIRAVO_SOURCE_DIR "/backend/lib/features/") + QString::fromLatin1(file));
        const QStringList found = kiravo::test::englishWordsBeyond(view->rootObject(), QStringLiteral("hi_IN"), server);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral(" | "))));
    }

    void faqOpensOneAnswer()
    {
        auto view = show("qrc:/Kiravo/help/qml/FaqQuestionSection.qml", {}, {800, 700});
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QTRY_VERIFY(findItem(root, "faqRow_2"));
        // The first question starts open. expandedIndex holds one row number, or -1 for none, so
        // two answers can't be open together.
        QCOMPARE(root->property("expandedIndex").toInt(), 0);
        auto tapRow = [&](const char *name) {
            QQuickItem *row = findItem(root, name);
            QVERIFY(row);
            // A point near the top corner rather than the centre, which would move down when an
            // open answer makes the row taller.
            const QPointF p = row->mapToScene(QPointF(20, 20));
            QTest::mouseClick(view.get(), Qt::LeftButton, {}, p.toPoint());
        };
        // Tapping the open row closes it, 0 to -1; tapping a closed one then opens it, -1 to 2.
        tapRow("faqRow_0");
        QCOMPARE(root->property("expandedIndex").toInt(), -1);
        tapRow("faqRow_2");
        QCOMPARE(root->property("expandedIndex").toInt(), 2);
    }

    // The new orders read again (as after an accept or a live event) keep the cards of the orders that stay.
    void vendaloOrdersReadAgainKeepTheirCards()
    {
        auto view = show("qrc:/Kiravo/marketplace/qml/VendaloScreen.qml");
        QVERIFY(view);
        QTRY_VERIFY(shown(view->rootObject(), "vendaloCard"));
        // The first load must be over, or it could overlap the second read below and change the
        // count in between.
        QTRY_VERIFY(!vendalo->isNewLoading());
        // QPointer turns null when the item is deleted. A plain pointer could equal a new card
        // that happened to get the same address.
        const QPointer<QQuickItem> card = findItem(view->rootObject(), "vendaloCard");
        const size_t orders = vendalo->newOrders().size();
        // With no orders, the comparison after the second read would hold without proving
        // anything.
        QVERIFY(orders > 0);
        kiravo::test::await(vendalo->getNewVendaloBooking());
        QCOMPARE(vendalo->newOrders().size(), orders);
        QVERIFY2(card && card == findItem(view->rootObject(), "vendaloCard"), "the orders read again made the cards again");
        QVERIFY(shown(view->rootObject(), "vendaloCard"));
    }

    // Accept on a new order, then Submit in the preparation-time dialog: the accept is sent, once however
    // often Submit is pressed while the first waits for its answer, and the dialog closes when it is done.
    void acceptFromTheNewTabSendsOnce()
    {
        QStringList qmlErrors;
        // A message handler is a plain function pointer, so its lambda can't capture; it reaches
        // the list and the previous handler through these statics.
        static QStringList *sink = nullptr;
        static QtMessageHandler forward = nullptr;
        sink = &qmlErrors;
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &c, const QString &m) {
            // Collects just the warnings that name a QML source file. Each message is still passed
            // on, once forward is set.
            if (type == QtWarningMsg && sink && m.contains(QLatin1String(".qml:")))
                *sink << m;
            if (forward)
                forward(type, c, m);
        });
        forward = previous;
        // Declared after qmlErrors and before the view, so on leaving, the window goes first, then
        // the handler is restored, and only then is the list destroyed that sink points to.
        const auto restore = qScopeGuard([previous] {
            qInstallMessageHandler(previous);
            sink = nullptr;
        });
        auto view = show("qrc:/Kiravo/marketplace/qml/VendaloScreen.qml");
        QVERIFY(view);
        QTRY_VERIFY(shown(view->rootObject(), "vendaloCard"));
        QTRY_VERIFY(!vendalo->isNewLoading());
        const QString path = QStringLiteral("external/changeOrderStatus");
        // Requests are counted from here, so ones recorded earlier don't matter.
        const size_t before = backend.requests(path).size();
        // The server takes its time: the first press's answer waits.
        QVERIFY(backend.queue(Json{{"path", "/api/external/changeOrderStatus"}, {"pass", true}, {"delayMs", 800}}));
        QVERIFY(kiravo::test::click(*view, QStringLiteral("acceptButton")));
        QVERIFY(kiravo::test::click(*view, QStringLiteral("prepSubmit")));
        // Waits until the first request has reached the backend, so the second press falls within
        // the 800 ms its answer is held back.
        QTRY_COMPARE(backend.requests(path).size(), before + 1);
        // The dialog may already have closed, so the second press is made only if the button is
        // still visible.
        if (QQuickItem *again = findItem(view->contentItem(), QStringLiteral("prepSubmit")); again && again->isVisible())
            QVERIFY(kiravo::test::click(*view, QStringLiteral("prepSubmit")));
        // Waits for the button to be gone, not merely hidden. The longer limit leaves room for the
        // delayed answer.
        QTRY_VERIFY_WITH_TIMEOUT(!findItem(view->contentItem(), QStringLiteral("prepSubmit")), 10000);
        QTRY_VERIFY(!vendalo->isNewLoading());
        // Counted again once everything has settled: a second accept would make it before + 2.
        QCOMPARE(backend.requests(path).size(), before + 1);
        QCOMPARE(backend.requests(path).back()["body"]["status"], Json("ACCEPTED"));
        QVERIFY2(qmlErrors.isEmpty(), qPrintable(qmlErrors.join('\n')));
    }

    // A refresh of the help data keeps the question rows that stay, with the answer a person opened.
    void faqRefreshKeepsTheOpenAnswer()
    {
        auto view = show("qrc:/Kiravo/help/qml/FaqQuestionSection.qml", {}, {800, 700});
        QVERIFY(view);
        QQuickItem *root = view->rootObject();
        QTRY_VERIFY(shown(root, "faqRow_2"));
        // A load still under way could overwrite the list applied below and drop the added
        // question.
        QTRY_VERIFY(!help->isLoading());
        root->setProperty("expandedIndex", 2);
        const QPointer<QQuickItem> row = findItem(root, "faqRow_2");
        // The help data read again with one question more.
        Json text = Json::array();
        // The present questions go back in unchanged and in the same order, with the new one last,
        // so it becomes faqRow_3 and the open row keeps index 2.
        for (const Faq &f : help->textFaqs())
            text.push_back(f.toJson());
        text.push_back(Json{{"id", 999}, {"title", "A question added"}, {"description", "Its answer"}});
        help->applyHelpData(Json{{"textFaq", text}});
        QCOMPARE(help->textFaqs().size(), size_t(4));
        QTRY_VERIFY(shown(root, "faqRow_3"));
        QVERIFY2(row && row == findItem(root, "faqRow_2"), "the row was made again");
        QVERIFY(shown(root, "faqRow_2"));
        QCOMPARE(root->property("expandedIndex").toInt(), 2);
        // The stand-in's help data again for what follows.
        help->getHelpAndSupport();
        // The list holds four questions until the server's answer arrives, so this can't pass too
        // early.
        QTRY_COMPARE(help->textFaqs().size(), size_t(3));
    }
};

KIRAVO_TEST_MAIN(QApplication, MarketplaceScreensTest)
#include "tst_marketplacescreens.moc"
