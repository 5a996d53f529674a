// Texts drawn whole at the application's font: a drop-down's chosen entry, a field's typed text and its
// placeholder, a spin box's figure and a button's label, in Hindi, Bengali and accented English, keep every
// glyph inside what their items may draw in (the drop-down's text field had clipped the marks above a
// Hindi line).

#include "TextClip.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include "TestMain.h"

using namespace kiravo::test;

class TextWholeTest : public QObject
{
    Q_OBJECT
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickWindow> sweeps;

    WindowDriver driver{WindowDriver::Options{.wholeScene = true}};

    QQuickItem *item(const char *name) const { return driver.find(QLatin1String(name)); }
    QString cuts() const
    {
        QStringList out;
        for (const CutText &cut : cutTexts(window->contentItem()))
            out << describe(cut);
        return out.join(QStringLiteral("; "));
    }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::registerQmlModule();
        QApplication::setFont(QFont(Theme::loadFonts()));
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent c(&engine);
        c.setData(R"(
            import QtQuick
            import QtQuick.Controls
            import Kiravo
            Window {
                width: 640; height: 480; visible: true; color: "white"
                property string shown: ""
                Column {
                    x: 10; y: 10; width: 500; spacing: 8
                    KComboBox { objectName: "choice"; width: parent.width; model: [shown, "x"]; currentIndex: -1
                                displayText: currentIndex < 0 ? "-" : currentText }
                    KComboBox { objectName: "late"; width: parent.width; model: ["x"]; displayText: shown }
                    TextField { objectName: "typed"; width: parent.width }
                    TextField { objectName: "hinted"; width: parent.width; placeholderText: shown }
                    SpinBox { objectName: "spin"; editable: true; from: 0; to: 100; textFromValue: () => shown }
                    Button { objectName: "button"; text: shown }
                    TextArea { objectName: "area"; width: parent.width; text: shown }
                }
            }
        )",
                  QUrl(QStringLiteral("inline.qml")));
        window.reset(qobject_cast<QQuickWindow *>(c.create()));
        QVERIFY2(window, qPrintable(c.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        driver.setWindow(window.get());
    }

    void drawnWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Hindi all") << QStringLiteral("सभी");
        QTest::newRow("Hindi factory delivery") << QStringLiteral("फ़ैक्टरी डिलीवरी");
        QTest::newRow("Hindi choose") << QStringLiteral("चुनें");
        QTest::newRow("Bengali choose") << QStringLiteral("বাছুন");
        QTest::newRow("Bengali deliver all") << QStringLiteral("সব ডেলিভার করুন");
        QTest::newRow("accented English") << QStringLiteral("Ångström Éclair gjpqy");
    }
    // The text is shown after the first frame, chosen in the drop-down (opened by a press, chosen by keys)
    // and typed into the field.
    void drawnWhole()
    {
        QFETCH(QString, text);
        window->setProperty("shown", text);
        QQuickItem *choice = item("choice");
        QVERIFY(choice);
        choice->setProperty("currentIndex", -1);
        QVERIFY(driver.click(QStringLiteral("choice")));
        QObject *popup = choice->property("popup").value<QObject *>();
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("opened").toBool());
        driver.key(Qt::Key_Down);
        driver.key(Qt::Key_Return);
        QTRY_VERIFY(!popup->property("visible").toBool());
        QTRY_COMPARE(choice->property("displayText").toString(), text);
        QQuickItem *typed = item("typed");
        QVERIFY(typed);
        typed->setProperty("text", QString());
        typed->forceActiveFocus();
        QTRY_VERIFY(typed->hasActiveFocus());
        // A key per character, as a Hindi or Bengali keyboard sends them (QTest's typing takes ASCII only).
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, window.get(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTRY_COMPARE(typed->property("text").toString(), text);
        typed->setFocus(false);
        QTRY_VERIFY2(cuts().isEmpty(), qPrintable(cuts()));
    }

    // A line wider than its box: a marquee that sweeps it to its end and back shows it whole in turn; one whose
    // own box is cut by what holds it, or a plain clip, cuts it at its side (the partner dashboard's value
    // "Sharma Dairy Distributors" scrolls in its tile).
    void aSweptLineIsWhole_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("cut");
        QTest::newRow("marquee sweeps it whole") << QStringLiteral("swept") << false;
        QTest::newRow("marquee that fits it") << QStringLiteral("fits") << false;
        QTest::newRow("marquee cut by its holder") << QStringLiteral("sweptCut") << true;
        QTest::newRow("plain clip") << QStringLiteral("clipped") << true;
    }
    void aSweptLineIsWhole()
    {
        QFETCH(QString, holder);
        QFETCH(bool, cut);
        if (!sweeps) {
            QQmlComponent c(&engine);
            c.setData(R"(
                import QtQuick
                import Kiravo
                Window {
                    width: 640; height: 300; visible: true; color: "white"
                    Column {
                        x: 10; y: 10; spacing: 8
                        MarqueeWidget { objectName: "swept"; lead: 0; width: 120
                            Text { text: "Sharma Dairy Distributors and Cold Storage"; font.pixelSize: 22 } }
                        MarqueeWidget { objectName: "fits"; lead: 0; width: 400
                            Text { text: "Sharma"; font.pixelSize: 22 } }
                        Item { objectName: "sweptCut"; width: 60; height: 30; clip: true
                            MarqueeWidget { lead: 0; width: 120
                                Text { text: "Sharma Dairy Distributors and Cold Storage"; font.pixelSize: 22 } } }
                        Item { objectName: "clipped"; width: 120; height: 30; clip: true
                            Text { text: "Sharma Dairy Distributors and Cold Storage"; font.pixelSize: 22 } }
                    }
                }
            )",
                      QUrl(QStringLiteral("sweeps.qml")));
            sweeps.reset(qobject_cast<QQuickWindow *>(c.create()));
            QVERIFY2(sweeps, qPrintable(c.errorString()));
            QVERIFY(QTest::qWaitForWindowExposed(sweeps.get()));
        }
        QQuickItem *item = sweeps->findChild<QQuickItem *>(holder);
        QVERIFY(item);
        const auto look = [&] {
            const QStringList found = crowdedTexts(item);
            QVERIFY2(found.isEmpty() != cut, qPrintable(found.join(QStringLiteral("; "))));
            if (cut)
                QVERIFY2(found.value(0).contains(QLatin1String("cut at its side")), qPrintable(found.value(0)));
        };
        look();
        // And again part-way through the sweep, where the line's start is out of view.
        QQuickItem *marquee = holder == QLatin1String("swept") ? item : item->findChild<QQuickItem *>();
        if (marquee && marquee->property("sweeping").toBool()) {
            QTRY_VERIFY_WITH_TIMEOUT(marquee->property("offset").toReal() > 20, 10000);
            look();
        }
    }

    // Every screen's drop-down is the kit's, which is high enough for its text.
    void everyDropDownIsTheKits()
    {
        const QRegularExpression bare(QStringLiteral("(^|[^A-Za-z.])ComboBox\\s*\\{"), QRegularExpression::MultilineOption);
        QStringList found;
        QDirIterator it(QStringLiteral(KIRAVO_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String("/KComboBox.qml")))
                continue;
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            if (bare.match(QString::fromUtf8(f.readAll())).hasMatch())
                found << QDir(QStringLiteral(KIRAVO_SOURCE_DIR)).relativeFilePath(path);
        }
        QVERIFY2(found.isEmpty(), qPrintable("a plain ComboBox in: " + found.join(", ")));
    }
};

KIRAVO_TEST_MAIN(QApplication, TextWholeTest)

#include "tst_textwhole.moc"
