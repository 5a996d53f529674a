// Keyboard-first dialogs: every dialog, popup and drawer declared in the app's QML that holds a text field
// opens with a field focused, through `DialogFocus.firstField` (or a kit dialog built on it, or its own
// opening naming the field); and that mechanism's choice of field.

#include "TestMain.h"
#include "QmlSources.h"
#include "PopupFixture.h"
#include "app/Application.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <memory>

using namespace kiravo::test::qml;

// Checks keyboard focus in dialogs twice, once by reading QML source and once by running popups.
// The scan walks the declarations under src, keeps the popups that hold a field, and fails with a
// list of those that give focus to none. The data-driven test builds a window whose outside field
// has focus, opens one popup over it, types two digits, then compares the focused item and the
// text received. The halves share no state: the scan opens no window, and each data row gets its
// own engine and window.
class DialogFocusTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Offenders are gathered first and asserted once at the end, so one run lists them all instead
    // of stopping at the first.
    void everyDialogWithAFieldFocusesOne()
    {
        const QmlSources src(QStringLiteral(KIRAVO_SOURCE_DIR "/src"));
        // With too few files read, the test stops here, so a wrong source root is not mistaken for
        // a missing dialog.
        QVERIFY(src.files.size() > 100);
        QStringList found;
        QStringList missing;
        for (const auto &f : src.files) {
            for (const Declaration &d : f.declarations) {
                if (!src.isPopup(d.type))
                    continue;
                const QString own = src.ownText(f, d);
                if (!src.holdsField(own))
                    continue;
                // Path comes first and is followed by a colon, giving text such as "a/qml/B.qml:12
                // Popup"; the prefix check on known dialogs depends on that order.
                const QString where = QStringLiteral("%1:%2 %3").arg(f.path).arg(src.lineOf(f, d.start)).arg(d.type);
                found << where;
                // Any one of the three is enough. The check on the type lets a declaration pass
                // when the type it is built on carries the mechanism, even if its own text never
                // mentions it.
                if (!QmlSources::usesMechanism(own) && !src.hasMechanism(d.type) && !QmlSources::focusesOnOpening(own))
                    missing << where;
            }
        }
        // The enumeration reaches the dialogs known to hold fields (a scanner that finds none passes nothing).
        for (const char *known : {"milk/dispatch/qml/DispatchDetailScreen.qml:", "billingscreen/qml/WeightDialog.qml:",
                                  "expenses/qml/ExpenseFormDialog.qml:", "milk/masters/qml/RouteStopsScreen.qml:"}) {
            QVERIFY2(std::any_of(found.cbegin(), found.cend(), [&](const QString &w) { return w.startsWith(QLatin1String(known)); }),
                     known);
        }
        QVERIFY2(found.size() > 40, qPrintable(QString::number(found.size())));
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("%1 of %2 dialogs holding a field focus none when they open "
                                           "(add DialogFocus.firstField: true):\n")
                                .arg(missing.size())
                                .arg(found.size())
                            + missing.join(u'\n')));
    }

    // What a dialog opened over a focused field gives the keys to: rows of a popup's QML and the objectName
    // the typed keys reach ("" : the field behind keeps none of them).
    void theFirstFieldATypistCanUse_data()
    {
        QTest::addColumn<QString>("popup");
        QTest::addColumn<QString>("typedInto");
        // Three unusable fields come before the expected one and a usable one follows, so picking
        // the first, the last or any field at all would fail.
        QTest::newRow("past a read-only, a hidden and a disabled field")
            << "Popup { DialogFocus.firstField: true; contentItem: Column {"
               " MyTextField { objectName: \"locked\"; width: 200; readOnly: true; text: \"\" }"
               " TextField { objectName: \"hidden\"; width: 200; visible: false }"
               " TextField { objectName: \"off\"; width: 200; enabled: false }"
               " TextField { objectName: \"typed\"; width: 200 }"
               " TextField { objectName: \"second\"; width: 200 } } }"
            << "typed";
        // Order alone would pick "first"; the row requires the explicit focus call in onOpened to
        // win.
        QTest::newRow("the dialog's own choice stays")
            << "Popup { DialogFocus.firstField: true; onOpened: second.forceActiveFocus(); contentItem: Column {"
               " TextField { objectName: \"first\"; width: 200 }"
               " TextField { id: second; objectName: \"second\"; width: 200 } } }"
            << "second";
        QTest::newRow("a Dialog's field under its title")
            << "Dialog { title: \"T\"; DialogFocus.firstField: true; standardButtons: Dialog.Ok; Column {"
               " Text { text: \"Odometer\" } MyTextField { objectName: \"typed\"; width: 200; keyboardType: \"number\" } } }"
            << "typed";
        QTest::newRow("a drawer's field")
            << "Drawer { DialogFocus.firstField: true; width: 300; height: 300; contentItem: Column {"
               " TextArea { objectName: \"typed\"; width: 200; height: 80 } } }"
            << "typed";
        // The field sits inside a Component, so it exists only once that content is instantiated,
        // and the row itself sets no DialogFocus.firstField.
        QTest::newRow("a kit dialog's loaded content")
            << "TavoDialog { panelWidth: 300; content: Component { Column { width: 290;"
               " Text { text: \"Name\" } MyTextField { objectName: \"typed\"; width: 280 } } } }"
            << "typed";
        QTest::newRow("a confirmation keeps its Yes button")
            << "ConfirmationDialog { message: \"Sure?\" }" << "";
        QTest::newRow("a popup without the mechanism leaves the keys behind it")
            << "Popup { contentItem: Column { TextField { objectName: \"typed\"; width: 200 } } }" << "outside";
    }
    void theFirstFieldATypistCanUse()
    {
        QFETCH(QString, popup);
        QFETCH(QString, typedInto);
        QQmlEngine engine;
        QString error;
        // Declared after the engine, so the window is destroyed before the engine its QML runs in.
        const auto window = kiravo::test::popupFixture(
            engine, popup, QStringLiteral("  TextField { objectName: \"outside\"; width: 200; focus: true }\n"), false, error);
        QVERIFY2(window, qPrintable(error));
        auto *outside = window->findChild<QQuickItem *>(QStringLiteral("outside"));
        // Focus must really start on the outside field, otherwise the rows would not show that
        // opening the popup moved it. The wait covers window activation, which is asynchronous.
        QTRY_VERIFY(outside->hasActiveFocus());
        auto *dialog = window->property("popup").value<QObject *>();
        QVERIFY(dialog);
        QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
        // A popup reports opened only after its enter transition, so no key is sent while it is
        // still opening.
        QTRY_VERIFY(dialog->property("opened").toBool());
        // Digits suit every row, including the field whose keyboardType is "number".
        for (char key : {'4', '2'})
            QTest::keyClick(window.get(), key);
        // The fixture's field (or button) holding the focus, past a kit field's own inner items.
        const auto within = [](QQuickItem *item) {
            static const QSet<QString> named{"locked", "hidden", "off", "typed", "first", "second", "outside", "confirmYes"};
            for (; item; item = item->parentItem())
                if (named.contains(item->objectName()))
                    return item->objectName();
            // No focused item, or one with no listed ancestor, gives an empty name. That fails
            // either comparison below, because an empty typedInto is checked against "confirmYes".
            return QString();
        };
        const QString reached = within(window->activeFocusItem());
        if (typedInto.isEmpty()) {
            QCOMPARE(reached, QStringLiteral("confirmYes"));
            QCOMPARE(outside->property("text").toString(), QString());
            return;
        }
        QCOMPARE(reached, typedInto);
        auto *field = typedInto == QLatin1String("outside") ? outside : window->findChild<QQuickItem *>(typedInto);
        QVERIFY(field);
        // The exact text proves that both keys arrived, in order, in this one field; focus moving
        // between them would leave only "4" or "2" here.
        QCOMPARE(field->property("text").toString(), QStringLiteral("42"));
    }
};

KIRAVO_TEST_MAIN(QGuiApplication, DialogFocusTest)
#include "tst_dialogfocus.moc"
