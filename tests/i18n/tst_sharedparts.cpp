// Parts many screens share, in Hindi and Bengali: the toolbar's speed label and the tooltips of its speed meter
// and live-channel dot, the update offer's version boxes, a staff row's menu, the staff form's title, the
// floating download card in each of its states, a batch's expiry badge and the bulk delete's kinds. Each part
// is shown in its own window; the pointer rests on it or taps it as a user does, and the words read are the
// drawn ones.
#include "Screens.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "app/Application.h"
#include "i18n/LocalString.h"
#include "ui/Theme.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QtTest>

using namespace kiravo::test;

namespace {

// Compiles a piece of QML from memory and shows it in a window of its own. Null means that it did
// not compile, that its root is no item, or that the window was not exposed in time; compile
// errors are logged, so a failing row tells why. Callers must check the result before using it.
std::unique_ptr<QQuickView> showQml(const QByteArray &source)
{
    QQmlEngine *engine = screenEngine();
    auto view = std::make_unique<QQuickView>(engine, nullptr);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(1000, 700);
    QQmlComponent component(engine);
    // The source has no file, so it is given an address in the module's QML folder; relative names
    // inside it are resolved against that address.
    component.setData(source, QUrl(QStringLiteral("qrc:/Kiravo/ui/qml/SharedPartsTest.qml")));
    if (component.status() != QQmlComponent::Ready) {
        qWarning() << component.errors();
        return nullptr;
    }
    auto *item = qobject_cast<QQuickItem *>(component.create());
    if (!item)
        return nullptr;
    view->setContent(QUrl(), &component, item);
    view->show();
    // Waits until the window is really on screen, since the pointer events and drawn texts that
    // follow need an exposed window.
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

// The texts drawn in the window (popups and tooltips included: they live in the window's overlay).
void drawnTexts(QQuickItem *item, QStringList &out)
{
    // An item that is hidden or fully transparent ends the walk for its whole branch, so texts of
    // closed popups or faded parts are not counted as drawn.
    if (!item || !item->isVisible() || item->opacity() <= 0)
        return;
    // The type is tested by name through the meta-object, which needs no private Qt header and
    // also accepts types derived from it, such as the Label of the controls.
    if (item->inherits("QQuickText")) {
        const QString t = item->property("text").toString();
        if (!t.isEmpty())
            out << t;
    }
    // Follows the visual children and not the QObject children: a popup's content is found where
    // it is drawn, whichever object declared it.
    for (QQuickItem *child : item->childItems())
        drawnTexts(child, out);
}
QStringList drawnTexts(QQuickView &view)
{
    QStringList out;
    QQuickItem *content = view.contentItem();
    // Starts one level above the content item where there is such a level, so that anything drawn
    // beside the content is read as well.
    drawnTexts(content->parentItem() ? content->parentItem() : content, out);
    return out;
}

} // namespace

class SharedPartsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The home is isolated before the module is registered and the fonts are loaded, so that
        // both already run against the test's own home.
        isolateHome();
        kiravo::registerQmlModule();
        Theme::loadFonts();
    }

    void shownInTheChosenLanguage_data()
    {
        // A row names the language, the QML of one part, at most one way to touch it (hover or
        // tap, the other left empty) and the texts that must and must not be drawn. The notShown
        // texts are mainly the English ones, so a part that shows both languages fails too.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("part");
        QTest::addColumn<QString>("hover");  // objectName the pointer rests on
        QTest::addColumn<QString>("tap");    // objectName tapped, or a popup's to open
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("notShown");

        // Left open on purpose: each row appends its own properties and the closing brace. Both
        // controllers are null, so the state shown comes from those properties alone.
        const QByteArray bar = "TavoToolBar { width: 1000; title: \"Orders\"; networkController: null; socketController: null; ";
        QTest::newRow("speed being measured") << "hi_IN" << bar + "isMeasuringSpeed: true }" << "speedIndicator" << ""
            << QStringList{"माप रहे हैं...", "नेटवर्क स्पीड माप रहे हैं... फिर से कोशिश करने के लिए टैप करें"}
            << QStringList{"Measuring...", "Measuring network speed... Tap to retry"};
        QTest::newRow("speed not measured") << "hi_IN" << bar + "}" << "speedIndicator" << ""
            << QStringList{"नेटवर्क स्पीड अभी मापी नहीं गई। मापने के लिए टैप करें"}
            << QStringList{"Network speed not measured yet. Tap to measure"};
        // Two places are read at once: "20 KB/s" is the label on the bar, the long sentence is the
        // tooltip opened by the pointer.
        QTest::newRow("slow speed") << "bn_IN" << bar + "networkSpeed: 20; isSlowInternet: true }" << "speedIndicator" << ""
            << QStringList{"20 KB/s", "ধীর ইন্টারনেট সংযোগ পাওয়া গেছে। আবার মাপতে ট্যাপ করুন"}
            << QStringList{"Slow internet connection detected. Tap to re-measure"};
        QTest::newRow("speed measured") << "hi_IN" << bar + "networkSpeed: 40 }" << "speedIndicator" << ""
            << QStringList{"नेटवर्क स्पीड: 40 KB/s. फिर से मापने के लिए टैप करें"}
            << QStringList{"Network Speed: 40 KB/s. Tap to re-measure"};
        QTest::newRow("live channel connected") << "hi_IN" << bar + "socketStatus: \"connected\" }" << "socketDot" << ""
            << QStringList{"सॉकेट कनेक्टेड"} << QStringList{"Socket Connected"};
        QTest::newRow("live channel connecting") << "bn_IN" << bar + "socketStatus: \"connecting\" }" << "socketDot" << ""
            << QStringList{"সংযোগ হচ্ছে..."} << QStringList{"Connecting..."};
        QTest::newRow("live channel lost") << "hi_IN" << bar + "socketStatus: \"disconnected\" }" << "socketDot" << ""
            << QStringList{"सॉकेट डिस्कनेक्ट हो गया। फिर से कोशिश करने के लिए टैप करें।"}
            << QStringList{"Socket Disconnected. Tap to retry."};
        QTest::newRow("live channel failed") << "bn_IN" << bar + "socketStatus: \"failed\" }" << "socketDot" << ""
            << QStringList{"সংযোগ ব্যর্থ। আবার চেষ্টা করতে ট্যাপ করুন।"} << QStringList{"Connection Failed. Tap to retry."};

        QTest::newRow("update offer") << "hi_IN"
            << QByteArray("UpdateDialog { announcement: ({ latestVersion: \"2.1.0\", runningVersion: \"2.0.7\","
                          " windowsForceUpdate: false, releaseMessage: \"\", releaseItems: [] }) }")
            << "" << "updateDialog" << QStringList{"इंस्टॉल किया हुआ", "नवीनतम", "v2.1.0"} << QStringList{"INSTALLED", "LATEST"};

        // The menu's labels are handed over in English and must come out translated, while the
        // keys are what the entries are told apart by.
        QTest::newRow("staff row menu") << "hi_IN"
            << QByteArray("StaffMemberRow { width: 600; member: ({ name: \"Asha\", status: \"ACTIVE\" });"
                          " menuEntries: [{ label: \"Edit Staff\", key: \"edit\" }, { label: \"View History\", key: \"history\" },"
                          " { label: \"Delete\", key: \"delete\" }] }")
            << "" << "memberMenu" << QStringList{"स्टाफ़ संपादित करें", "इतिहास देखें", "हटाएं"}
            << QStringList{"Edit Staff", "View History", "Delete"};
        QTest::newRow("staff list menu") << "bn_IN"
            << QByteArray("StaffMemberRow { width: 600; member: ({ name: \"Asha\", status: \"ACTIVE\" });"
                          " menuEntries: [{ label: \"Edit\", key: \"edit\" }, { label: \"Delete\", key: \"delete\" }] }")
            << "" << "memberMenu" << QStringList{"মুছুন"} << QStringList{"Edit", "Delete"};
        // A plain object takes the controller's place, so each state can be shown without a
        // download. The text ends inside that object; a row adds the state and the progress and
        // closes it with "}) }". A progress of 0.42, for example, must be drawn as 42%.
        const QByteArray card = "FloatingDownloadDialog { width: 300; height: 400; controller: ({ isCardVisible: true, "
                                "savedFolderText: \"Desktop\", savedFilePath: \"\", ";
        QTest::newRow("download fetching") << "hi_IN" << card + "downloadState: DownloadController.Fetching, downloadProgress: 0 }) }"
            << "" << "" << QStringList{"फ़ाइल ला रहे हैं..."} << QStringList{"Fetching file..."};
        QTest::newRow("download running") << "hi_IN" << card + "downloadState: DownloadController.Downloading, downloadProgress: 0.42 }) }"
            << "" << "" << QStringList{"डाउनलोड हो रहा है... 42%"} << QStringList{"Downloading... 42%"};
        // Only the words are translated: the folder behind the arrow comes from savedFolderText
        // and stays "Desktop".
        QTest::newRow("download complete") << "bn_IN" << card + "downloadState: DownloadController.Complete, downloadProgress: 1 }) }"
            << "" << "" << QStringList{"ডাউনলোড সম্পূর্ণ", "ডেস্কটপে সংরক্ষিত → Desktop"}
            << QStringList{"Download Completed", "Saved to Desktop → Desktop"};
        QTest::newRow("download failed") << "hi_IN" << card + "downloadState: DownloadController.Error, downloadProgress: 0 }) }"
            << "" << "" << QStringList{"डाउनलोड विफल", "कृपया बाद में फिर से कोशिश करें"}
            << QStringList{"Download Failed", "Please try again later"};

        // The date is reckoned from the present moment, 400 days of 86400000 ms ahead, so the
        // batch stays fresh whenever the test runs; the next row goes one day back.
        QTest::newRow("batch fresh") << "hi_IN" << QByteArray("ExpiryStatusIndicator { expiryDate: new Date(Date.now() + 400 * 86400000) }")
            << "" << "" << QStringList{"ताज़ा"} << QStringList{"Fresh"};
        QTest::newRow("batch expired") << "bn_IN" << QByteArray("ExpiryStatusIndicator { expiryDate: new Date(Date.now() - 86400000) }")
            << "" << "" << QStringList{"মেয়াদোত্তীর্ণ"} << QStringList{"Expired"};

        QTest::newRow("bulk delete kinds") << "hi_IN" << QByteArray("BulkDeleteDialog {}")
            << "" << "bulkDeleteDialog" << QStringList{"Vendalo ऑर्डर"} << QStringList{"Vendalo orders", "Orders", "Expenses", "Purchases"};

        // The toast stays for 600000 ms, ten minutes, so it cannot vanish while the texts are
        // still being looked for.
        QTest::newRow("bluetooth start failed toast") << "hi_IN"
            << QByteArray("ToastOverlay { width: 700; height: 300; shownMs: 600000;"
                          " Component.onCompleted: show(\"Bluetooth initialization failed. Please enable Bluetooth.\") }")
            << "" << "" << QStringList{"ब्लूटूथ शुरू नहीं हो सका। कृपया ब्लूटूथ चालू करें।"}
            << QStringList{"Bluetooth initialization failed. Please enable Bluetooth."};
        QTest::newRow("marketplace connect form") << "hi_IN" << QByteArray("DetailsWidget {}")
            << "" << "" << QStringList{"Vendalo आईडी"} << QStringList{"Vendalo ID"};

        QTest::newRow("staff form editing") << "hi_IN"
            << QByteArray("StaffForm { width: 900; height: 650; users: null; editorMode: false; edit: true }")
            << "" << "" << QStringList{"स्टाफ़ संपादित करें"} << QStringList{"Edit Staff"};
        QTest::newRow("staff editor adding") << "bn_IN" << QByteArray("StaffForm { width: 900; height: 650; users: null }")
            << "" << "" << QStringList{"স্টাফ যোগ করুন"} << QStringList{"Add Staff"};

        // The sales filters' payment and order-type chips; the codes stay what is stored.
        QTest::newRow("sales filter chips") << "hi_IN" << QByteArray("SalesSummaryFiltersSheet { objectName: \"filters\" }")
            << "" << "filters" << QStringList{"नकद", "कार्ड", "नकद + UPI", "उधार", "डाइन इन"}
            << QStringList{"CASH", "CARD", "CASH + UPI", "CREDIT", "DINE IN"};

        // The batch and serial forms' required numbers: the name once, then the red mark.
        QTest::newRow("add batch form") << "hi_IN" << QByteArray("AddBatchDialog { width: 500 }")
            << "" << "" << QStringList{"बैच नंबर", " *", "बैच नंबर डालें"} << QStringList{"बैच नंबर *", "बैच नंबर * डालें", "Batch Number"};
        // The mark is a text of its own, " *". The rows refuse it inside the name and inside the
        // prompt, where a translation holding the mark would put it a second time.
        QTest::newRow("add serial form") << "bn_IN" << QByteArray("AddSerialDialog { width: 500 }")
            << "" << "" << QStringList{"সিরিয়াল নম্বর", " *", "সিরিয়াল নম্বর লিখুন"}
            << QStringList{"সিরিয়াল নম্বর *", "সিরিয়াল নম্বর * লিখুন", "Serial Number"};

        // A failed batch or serial step: the title of its code and its message.
        const QByteArray failed = "BatchSerialErrorDialog { objectName: \"failed\"; ";
        // The title is chosen by the code and the message is looked up by its English text, so
        // both must change language together.
        QTest::newRow("batch step offline") << "hi_IN"
            << failed + "code: \"NETWORK_ERROR\"; message: \"No internet connection. Please check your network and try again.\" }"
            << "" << "failed"
            << QStringList{"कनेक्शन त्रुटि", "इंटरनेट कनेक्शन नहीं है। कृपया अपना नेटवर्क जाँचें और फिर से कोशिश करें।"}
            << QStringList{"Connection Error", "No internet connection. Please check your network and try again."};
        QTest::newRow("batch step short") << "bn_IN"
            << failed + "code: \"INSUFFICIENT_QUANTITY\"; message: \"Not enough items available in the selected batch.\" }"
            << "" << "failed" << QStringList{"পরিমাণ যথেষ্ট নয়", "বাছাই করা ব্যাচে যথেষ্ট আইটেম নেই।"}
            << QStringList{"Insufficient Quantity", "Not enough items available in the selected batch."};
        // A message the tables do not know is shown as it came; only the title above it is
        // translated.
        QTest::newRow("batch step server text") << "hi_IN"
            << failed + "code: \"API_ERROR\"; message: \"Exception: Store ID not found\" }"
            << "" << "failed" << QStringList{"त्रुटि", "Exception: Store ID not found"} << QStringList{"Error"};
    }
    void shownInTheChosenLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, part);
        QFETCH(QString, hover);
        QFETCH(QString, tap);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, notShown);

        // The language belongs to one object shared by the whole process. It is set before the
        // part is built, and the guard puts the old one back even when a check leaves the function
        // early, so no row inherits the language of another.
        LocalString &ls = LocalString::instance();
        const QString before = ls.locale();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&] { ls.setLocale(before); });

        auto view = showQml("import QtQuick\nimport QtQuick.Controls\nimport Kiravo\nItem {\n  " + part + "\n}\n");
        QVERIFY(view);
        if (!hover.isEmpty()) {
            QQuickItem *item = nullptr;
            // Polled, since the item may appear only after the window does. The condition also
            // stores the item found, which the pointer move below relies on.
            QTRY_VERIFY((item = findItem(view->contentItem(), hover)) && item->isVisible());
            // from outside the part, so that the pointer enters it
            QTest::mouseMove(view.get(), {view->width() - 2, view->height() - 2});
            // The pointer goes to the middle of the item, converted from the item's own
            // coordinates to the window's.
            QTest::mouseMove(view.get(), item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
        }
        // A popup is no item that could be clicked, so it is found in the object tree and opened
        // through its open method. A name that belongs to something else is tapped like a button.
        if (QObject *popup = view->rootObject()->findChild<QObject *>(tap); popup && popup->inherits("QQuickPopup"))
            QVERIFY(QMetaObject::invokeMethod(popup, "open"));
        else if (!tap.isEmpty())
            QVERIFY(click(*view, tap));
        // Tooltips and popups arrive with a delay, hence the retry. A text counts only when a
        // whole drawn text equals it, so "Edit" is not matched by "Edit Staff".
        for (const QString &text : shown)
            QTRY_VERIFY2(drawnTexts(*view).contains(text), qPrintable(text + " | " + drawnTexts(*view).join(" | ")));
        // Checked last and without a retry: the expected texts are already drawn by now, whereas
        // before that an absent text would prove nothing.
        for (const QString &text : notShown)
            QVERIFY2(!drawnTexts(*view).contains(text), qPrintable(text));
    }
};

// Windows and fonts need a QGuiApplication; a core application would not do here.
KIRAVO_TEST_MAIN(QGuiApplication, SharedPartsTest)
#include "tst_sharedparts.moc"
