// Return in a dialog's last field runs its main action. Every dialog, popup and drawer declared in the app's QML
// that holds a text field has its row in kDialogs, so a new one without a row fails: the row says what its last
// field's Return presses (the AcceptRole button of its DialogButtonBox footer, or the button it names with
// DialogFocus.mainButton) or why it must not press anything. And the rule's own answers, on fixtures.

#include "TestMain.h"
#include "QmlSources.h"
#include "PopupFixture.h"
#include "app/Application.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <map>
#include <memory>

using namespace kiravo::test::qml;

namespace {

// What Return in the last field is expected to do. The rows of kDialogs state it by hand and
// kindIn reads it from the QML source, so the two can be compared. A new value needs a branch in
// kindIn and a case in kindName.
enum class Return {
    Accept, // the AcceptRole button of its DialogButtonBox footer
    Named,  // the button named by DialogFocus.mainButton (itself, an item of it or the app type it is built on)
    Own,    // its field's own Return does the dialog's work (submitsDialog: false)
    None,   // nothing to press: the row says why
};
// An aggregate, so a row can be written as {Return::Accept} alone and keep the default reason. The
// rows sit in a std::map built from an initializer list: a second row with the same key is dropped
// silently and the first one counts.
struct Row
{
    // Has to equal the kind found in the source, inherited kinds included; a difference fails the
    // test even when a reason is given.
    Return kind;
    // The scan reads the first character to tell an empty reason from a given one, so this must
    // never be null: leave it at "" when there is nothing to say.
    const char *why = ""; // for Own and None
};

// Reasons shared by rows.
const char *const kOwnAccepted = "its fields are plain TextFields whose own Return (onAccepted) already runs the main action";
// Rows with this reason are None and not Own: kindIn gives Own for a literal submitsDialog: false
// in the source, and an onSubmitted handler alone doesn't count.
const char *const kOwnSubmitted = "its last field's own Return (onSubmitted) already runs the main action";
const char *const kPicker = "a search over a list to pick from: no main button, a row is the choice";
const char *const kHost = "it hosts a whole screen (an editor) whose own buttons act";
const char *const kMultiLine = "its only field is multi-line (a reason): Return is a new line";
// Once such a dialog gets its DialogFocus.mainButton, kindIn answers Named and the row no longer
// matches, so the row has to change together with the QML.
const char *const kUnnamed = "main button not named yet: Return there still moves to the next item";

// "file dialog": the declaration's id, or its type and its place among the file's popups ("Dialog#2").
const std::map<QString, Row> kDialogs = {
    {QStringLiteral("addons/qml/AddOnCategoryScreen.qml dialog"), {Return::None, kOwnAccepted}},
    {QStringLiteral("addons/qml/AddOnFormDialog.qml dialog"), {Return::None, kOwnAccepted}},
    {QStringLiteral("app/qml/DeviceUnlockDialog.qml root"), {Return::None, kUnnamed}},
    {QStringLiteral("appointments/qml/AddressPickerWindows.qml dialog"), {Return::None, kPicker}},
    {QStringLiteral("appointments/qml/AppointmentPickerHost.qml picker"), {Return::None, kPicker}},
    {QStringLiteral("appointments/qml/AppointmentPriceDialog.qml dialog"), {Return::None, kUnnamed}},
    {QStringLiteral("appointments/qml/AppointmentSummaryScreen.qml customerDialog"), {Return::None, kUnnamed}},
    {QStringLiteral("appointments/qml/AppointmentSummaryScreen.qml instructionDialog"), {Return::None, kOwnAccepted}},
    {QStringLiteral("appointments/qml/AppointmentSummaryScreen.qml splitDialog"), {Return::None, kUnnamed}},
    {QStringLiteral("appointments/qml/AppointmentTimeDialog.qml dialog"), {Return::None, kOwnAccepted}},
    {QStringLiteral("billing/qml/OtherChargeFormDialog.qml dialog"), {Return::None, kUnnamed}},
    {QStringLiteral("billingscreen/qml/BillDiscountDialog.qml dialog"), {Return::None, kUnnamed}},
    {QStringLiteral("billingscreen/qml/CartProductEdit.qml dialog"), {Return::None, kUnnamed}},
    {QStringLiteral("billingscreen/qml/CartScreen.qml holdNameDialogBox"), {Return::Accept}},
    {QStringLiteral("billingscreen/qml/HeldCartsDialog.qml dialog"), {Return::None, "its field searches the held carts; each row has its own actions"}},
    {QStringLiteral("billingscreen/qml/HeldCartsDialog.qml rename"), {Return::None, kUnnamed}},
    {QStringLiteral("billingscreen/qml/UnitDialog.qml dialog"), {Return::None, kOwnAccepted}},
    {QStringLiteral("billingscreen/qml/WeightDialog.qml customPricePopup"), {Return::None, kOwnAccepted}},
    {QStringLiteral("billingscreen/qml/WeightDialog.qml customWeightPopup"), {Return::None, kOwnAccepted}},
    {QStringLiteral("billingscreen/qml/WeightDialog.qml dialog"), {Return::None, kOwnAccepted}},
    {QStringLiteral("checkout/qml/CartSummaryScreen.qml guestsDialogPopup"), {Return::None, kOwnAccepted}},
    {QStringLiteral("checkout/qml/CartSummaryScreen.qml instructionDialogPopup"), {Return::None, kOwnAccepted}},
    {QStringLiteral("checkout/qml/CartSummaryScreen.qml splitDialog"), {Return::None, kOwnSubmitted}},
    {QStringLiteral("checkout/qml/CartSummaryScreen.qml timeDialogPopup"), {Return::None, "its fields are spin boxes (hour, minute): Return is theirs"}},
    {QStringLiteral("discounts/qml/DiscountCataloguePicker.qml root"), {Return::None, kPicker}},
    {QStringLiteral("discounts/qml/DiscountCouponForm.qml root"), {Return::None, kUnnamed}},
    {QStringLiteral("expenses/qml/CategoryWiseExpenseList.qml addDialog"), {Return::None, kUnnamed}},
    {QStringLiteral("expenses/qml/CategoryWiseExpenseList.qml rename"), {Return::None, kUnnamed}},
    {QStringLiteral("expenses/qml/ExpenseFormDialog.qml dialog"), {Return::None, kUnnamed}},
    {QStringLiteral("expenses/qml/ExpenseFormDialog.qml newCategory"), {Return::None, kOwnSubmitted}},
    {QStringLiteral("expenses/qml/ExpenseSummaryCard.qml amountDialog"), {Return::None, kUnnamed}},
    {QStringLiteral("milk/analytics/qml/LeakageReportsScreen.qml nameDialog"), {Return::None, kUnnamed}},
    {QStringLiteral("milk/analytics/qml/ReportLeakageEventDialog.qml dialog"), {Return::None, kUnnamed}},
    {QStringLiteral("milk/demands/qml/DemandCreateScreen.qml sheet"), {Return::None, kUnnamed}},
    {QStringLiteral("milk/dispatch/qml/DispatchDetailScreen.qml completeDialog"), {Return::Named}},
    {QStringLiteral("milk/dispatch/qml/DispatchDetailScreen.qml counter"), {Return::Named}},
    {QStringLiteral("milk/dispatch/qml/DispatchDetailScreen.qml deliverDialog"), {Return::Named}},
    {QStringLiteral("milk/dispatch/qml/DispatchDetailScreen.qml deliverOne"), {Return::Named}},
    {QStringLiteral("milk/dispatch/qml/DispatchDetailScreen.qml failedDialog"), {Return::None, kMultiLine}},
    {QStringLiteral("milk/dispatch/qml/DispatchDetailScreen.qml startDialog"), {Return::Named}},
    {QStringLiteral("milk/dispatch/qml/PickupQueueScreen.qml payment"), {Return::Named}},
    {QStringLiteral("milk/grn/qml/GrnConfigScreen.qml options"), {Return::Named}},
    {QStringLiteral("milk/masters/qml/RouteStopsScreen.qml addDialog"), {Return::None, kUnnamed}},
    {QStringLiteral("milk/masters/qml/RouteStopsScreen.qml editDialog"), {Return::None, kUnnamed}},
    {QStringLiteral("milk/partners/qml/PartnerCreateScreen.qml picker"), {Return::None, kPicker}},
    {QStringLiteral("milk/stock/qml/CrateHubScreen.qml stockDialog"), {Return::Named}},
    {QStringLiteral("milk/stock/qml/ReturnDetailScreen.qml rejectDialog"), {Return::None, kMultiLine}},
    {QStringLiteral("milk/stock/qml/ReturnRequestScreen.qml itemDialog"), {Return::None, kUnnamed}},
    {QStringLiteral("milk/stock/qml/TransferCreateScreen.qml itemDialog"), {Return::None, kUnnamed}},
    {QStringLiteral("milk/stock/qml/TransferDetailScreen.qml confirm"), {Return::None, kMultiLine}},
    {QStringLiteral("printing/qml/PrinterTypeDialog.qml dialog"), {Return::None, kUnnamed}},
    {QStringLiteral("producteditor/qml/BarcodeLabelDialog.qml root"), {Return::None, kUnnamed}},
    {QStringLiteral("producteditor/qml/CategoryPickerDialog.qml quickAdd"), {Return::None, kUnnamed}},
    {QStringLiteral("producteditor/qml/CategoryPickerDialog.qml root"), {Return::None, kPicker}},
    {QStringLiteral("producteditor/qml/DeleteVariantDialog.qml root"), {Return::None, kOwnSubmitted}},
    {QStringLiteral("producteditor/qml/HsnSearchDialog.qml root"), {Return::None, kPicker}},
    {QStringLiteral("producteditor/qml/PriceCategoryScreen.qml dialog"), {Return::None, kOwnSubmitted}},
    {QStringLiteral("producteditor/qml/ProductEditorScreen.qml addCategoryDialog"), {Return::None, kOwnSubmitted}},
    {QStringLiteral("producteditor/qml/ProductEditorScreen.qml tagDialog"), {Return::None, kOwnSubmitted}},
    {QStringLiteral("producteditor/qml/UnitSelector.qml unitForm"), {Return::None, "its last field's own Return (onSubmitted) submits; drop-downs follow it"}},
    {QStringLiteral("promotions/qml/PromoColorDialog.qml root"), {Return::None, kUnnamed}},
    {QStringLiteral("promotions/qml/PromoNamesSheet.qml root"), {Return::None, kPicker}},
    {QStringLiteral("purchases/qml/ParsedBillEditorDialog.qml chargeDialog"), {Return::None, kUnnamed}},
    {QStringLiteral("purchases/qml/ParsedBillEditorDialog.qml mappingDialog"), {Return::None, kPicker}},
    {QStringLiteral("purchases/qml/ParsedBillEditorDialog.qml newProductDialog"), {Return::None, kHost}},
    {QStringLiteral("purchases/qml/ParsedBillEditorDialog.qml root"), {Return::None, "a whole bill editor of many lines: its save is no Return in one field"}},
    {QStringLiteral("purchases/qml/PurchaseCreateScreen.qml chargeDialog"), {Return::None, kUnnamed}},
    {QStringLiteral("purchases/qml/PurchaseCreateScreen.qml newProductDialog"), {Return::None, kHost}},
    {QStringLiteral("purchases/qml/PurchaseDiscountView.qml root"), {Return::None, kOwnSubmitted}},
    {QStringLiteral("purchases/qml/PurchaseHomeScreen.qml entryDialog"), {Return::None, kHost}},
    {QStringLiteral("purchases/qml/PurchaseLineDialog.qml root"), {Return::None, kUnnamed}},
    {QStringLiteral("reports/qml/DailyReportSettingsScreen.qml timeDialog"), {Return::Accept}},
    {QStringLiteral("reports/qml/SalesSummaryFiltersSheet.qml root"), {Return::None, kPicker}},
    {QStringLiteral("stock/qml/SerialSelectionWidget.qml manualDialog"), {Return::None, kUnnamed}},
    {QStringLiteral("sync/qml/SyncStatusContent.qml productEditorDialog"), {Return::None, kHost}},
};


// Judges by text alone: the first pattern found in the given QML decides, and nothing is loaded or
// run. A match anywhere in the text counts, so words in a comment would count too if the caller
// left them in.
Return kindIn(const QString &own)
{
    // Static, so each pattern is compiled once and then reused for every popup and for every type
    // that inherited() looks into.
    static const QRegularExpression named(QStringLiteral(R"(DialogFocus\.mainButton\s*:)"));
    // Two ways to an accepting button: an explicit AcceptRole, or standard buttons.
    // "standardButtons: Dialog.Cancel | Dialog.Ok" matches through its second flag, but [^\n]*
    // stops at the line end, so a flag list continued on the next line isn't seen.
    static const QRegularExpression accept(QStringLiteral(R"(DialogButtonBox\.AcceptRole|standardButtons\s*:[^\n]*Dialog\.(Ok|Save|Yes|Apply))"));
    static const QRegularExpression ownReturn(QStringLiteral(R"(submitsDialog\s*:\s*false)"));
    // Asked first because such a dialog usually still has a main button for the mouse. A source
    // with both submitsDialog: false and an AcceptRole button is Own, not Accept.
    if (own.contains(ownReturn))
        return Return::Own;
    // Before the AcceptRole pattern: a dialog that names its button and also has an AcceptRole one
    // counts as Named.
    if (own.contains(named))
        return Return::Named;
    // Reached only when neither the field nor the dialog has said anything more specific about
    // Return.
    if (own.contains(accept))
        return Return::Accept;
    // Means only that this text shows none of the patterns. The button may still come from the
    // type the popup is built on, which is why the scan asks again for None.
    return Return::None;
}

// The enumerator's own spelling, since it is pasted behind "Return::" in the suggested rows as
// well as shown in the messages.
const char *kindName(Return k)
{
    switch (k) {
    case Return::Accept: return "Accept";
    case Return::Named: return "Named";
    case Return::Own: return "Own";
    case Return::None: return "None";
    }
    // No case leads here; it gives the function a value on every path. The switch has no default,
    // so a compiler can warn about an enumerator that was forgotten.
    return "";
}

} // namespace

// Two halves: the first test reads the app's QML as text and holds it against kDialogs, the second
// opens small popups and types into them. The first can't tell whether Return really works, the
// second doesn't know which dialogs the app has.
class DialogFieldsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Compares both ways: each popup with a field needs a row of the right kind, and each row
    // needs a popup. Findings are collected in lists first, so that one run shows them all.
    void everyDialogWithAFieldHasItsRow()
    {
        const QmlSources src(QStringLiteral(KIRAVO_SOURCE_DIR "/src"));
        // A wrong source directory would give an empty scan; it fails here with a plain cause
        // instead of as a long list of stale rows.
        QVERIFY(src.files.size() > 100);
        QStringList missing, wrong;
        // The keys of the popups that hold a field, whether their row is right or not. The stale
        // check below needs it complete.
        QSet<QString> found;
        // The callback only collects. A QVERIFY in here would return from the lambda, not from the
        // test, and the scan would go on.
        src.forEachPopup([&](const QmlSources::File &f, const Declaration &d, const QString &where, const QString &own) {
            // A popup without a field needs no row, and as it isn't added to found, a row left
            // behind after its last field was removed turns up as stale.
            if (!src.holdsField(own))
                return;
            // Before the row is judged, so a dialog with a wrong row is reported as wrong and not
            // as stale too.
            found.insert(where);
            Return kind = kindIn(own);
            // Only None is asked again: what the popup's own text says wins over its type. A popup
            // that shows no pattern itself but is built on a type with an AcceptRole button ends
            // as Accept.
            if (kind == Return::None) // a type's root answers for every use of it
                kind = src.inherited(d.type, kindIn, Return::None);
            // The chain below gives at most one complaint per dialog: no row, then the wrong kind,
            // then a missing reason. A suggested row of kind None carries no reason, so pasted as
            // it is it fails the next run until one is written.
            const auto row = kDialogs.find(where);
            if (row == kDialogs.end())
                missing << QStringLiteral("    {QStringLiteral(\"%1\"), {Return::%2}},").arg(where, kindName(kind));
            else if (row->second.kind != kind)
                wrong << QStringLiteral("%1:%2 %3: its row says %4, its source %5").arg(f.path).arg(src.lineOf(f, d.start))
                             .arg(where, kindName(row->second.kind), kindName(kind));
            else if ((kind == Return::None || kind == Return::Own) && !*row->second.why)
                wrong << where + QStringLiteral(": say why Return presses nothing");
        });
        // The scan reaches the dialogs known to be there (a scanner that finds none passes nothing).
        for (const char *known : {"milk/dispatch/qml/DispatchDetailScreen.qml startDialog", "billingscreen/qml/WeightDialog.qml dialog"})
            QVERIFY2(found.contains(QLatin1String(known)), known);
        // The other direction: a dialog that was renamed, moved, deleted or lost its field leaves
        // its row here.
        QStringList stale;
        for (const auto &[where, row] : kDialogs)
            if (!found.contains(where))
                stale << where;
        // Sorted by file and name, the order kDialogs is kept in, so new rows are easy to put in
        // place.
        missing.sort();
        // noquote() matters: QDebug would otherwise put each string in quotes and escape the ones
        // inside it, and the line could no longer be pasted into kDialogs.
        for (const QString &m : std::as_const(missing)) // the whole list (a failure's message is cut short)
            qInfo().noquote() << m;
        // The first of the three that fails ends the test. A renamed dialog is both missing and
        // stale, but only its new key is reported until that has a row.
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 dialogs without a row:\n").arg(missing.size()) + missing.join(u'\n')));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("rows of no dialog:\n") + stale.join(u'\n')));
    }

    // Return typed in a dialog's field: rows of the popup's QML (its first field focused as it opens), keys typed,
    // what answered ("main", "cancel", "field", ... or "" for nothing), the field then holding the focus, and the
    // text a field then holds ("name=text", or "").
    void returnInADialogsField_data()
    {
        // Qt Test calls this function before the test of the same name and runs that once per row.
        // The columns are fetched there by these names and as QString, so names and types must
        // agree on both sides.
        QTest::addColumn<QString>("popup");
        QTest::addColumn<QString>("typed");  // characters; "\r" is Return, "\x1b" Escape
        // The handlers append to one string, so a doubled answer reads "mainmain" and a wrong
        // button after the right one "maincancel"; neither would pass as "main".
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("focused"); // objectName of the focused field, "" for none of the fixture's
        QTest::addColumn<QString>("holds");   // "objectName=text" then read from that field ("" to skip)
        // A footer with both roles and handlers on the dialog itself. It uses onAccepted and
        // onRejected, which Dialog has and a plain Popup has not, so the Popup rows bring their
        // own buttons. Cancel comes first: a rule that took the first button would answer
        // "cancel".
        const QString box = QStringLiteral(
            " footer: DialogButtonBox { Button { objectName: \"cancel\"; text: \"Cancel\"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }"
            " Button { id: start; objectName: \"start\"; text: \"Start\"; enabled: root.mainEnabled; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole } }"
            " onAccepted: root.answer += \"main\"; onRejected: root.answer += \"cancel\";");
        // Two fields in order, for the rows where it matters which of them is the last.
        const QString two = QStringLiteral(
            " Column { MyTextField { objectName: \"first\"; width: 200 } MyTextField { objectName: \"second\"; width: 200 } }");
        QTest::newRow("last field: the AcceptRole button")
            << "Dialog { DialogFocus.firstField: true; Column { MyTextField { objectName: \"odometer\"; width: 200; keyboardType: \"number\" } }" + box + " }"
            << "1000\r" << "main" << "" << "odometer=1000";
        // "7\r" leaves 7 in first and moves on; an answer of "main" here would mean an earlier
        // field had submitted the dialog half filled.
        QTest::newRow("an earlier field goes on to the next")
            << "Dialog { DialogFocus.firstField: true;" + two + box + " }" << "7\r" << "" << "second" << "first=7";
        // The second half of the row above: 8 goes to second because the first Return moved the
        // focus there, and only the second Return presses Start.
        QTest::newRow("then the last one presses the main button")
            << "Dialog { DialogFocus.firstField: true;" + two + box + " }" << "7\r8\r" << "main" << "" << "second=8";
        // Fields nobody can type in must not count. If one of them did, Return in first would move
        // on or do nothing, and the answer would stay empty.
        QTest::newRow("past a hidden and a disabled field it is the last")
            << "Dialog { DialogFocus.firstField: true; Column { MyTextField { objectName: \"first\"; width: 200 }"
               " MyTextField { width: 200; visible: false } TextField { width: 200; enabled: false } }" + box + " }"
            << "1\r" << "main" << "" << "";
        // Only Return is typed, so the field is empty and its validator has a message to give. The
        // objectName "refused" also switches on the errorText check at the end of the test.
        QTest::newRow("a disabled main button: nothing, and the field's message shows")
            << "Dialog { DialogFocus.firstField: true; Component.onCompleted: root.mainEnabled = false; Column {"
               " MyTextField { objectName: \"refused\"; width: 200; validator: (t) => t === \"\" ? \"Type the reading\" : \"\" } }" + box + " }"
            << "\r" << "" << "refused" << "";
        // No footer is written here: the dialog makes its buttons from the flags, so the rule has
        // to find Ok without a declared AcceptRole.
        QTest::newRow("standard buttons: Ok")
            << "Dialog { DialogFocus.firstField: true; standardButtons: Dialog.Ok | Dialog.Cancel;"
               " onAccepted: root.answer += \"main\"; Column { MyTextField { objectName: \"first\"; width: 200 } } }"
            << "5\r" << "main" << "" << "";
        // A Popup has no accepted signal, so the answer comes from the button's own click. Cancel
        // is the first button in the row, which shows that the name decides and not the place.
        QTest::newRow("a popup's named main button")
            << "Popup { DialogFocus.firstField: true; DialogFocus.mainButton: save; contentItem: Column {"
               " MyTextField { objectName: \"first\"; width: 200 } Row { Button { text: \"Cancel\"; onClicked: root.answer += \"cancel\" }"
               " Button { id: save; text: \"Save\"; onClicked: root.answer += \"main\" } } } }"
            << "5\r" << "main" << "" << "";
        // The name stands on the Column because an id inside a Component can't be seen from
        // outside it: the dialog itself couldn't refer to save. This row sets no firstField, so
        // the kit dialog has to focus the field by itself.
        QTest::newRow("a kit dialog's content names its button")
            << "TavoDialog { panelWidth: 300; content: Component { Column { width: 290; DialogFocus.mainButton: save;"
               " MyTextField { objectName: \"first\"; width: 280 }"
               " Button { id: save; text: \"Save\"; onClicked: root.answer += \"main\" } } } }"
            << "5\r" << "main" << "" << "";
        // Close would append "main" if it were clicked, so the empty answer shows that Return
        // doesn't press a button nobody named, even if it is the only one.
        QTest::newRow("no main button: on to the next item as before")
            << "Popup { DialogFocus.firstField: true; contentItem: Column { MyTextField { objectName: \"first\"; width: 200 }"
               " Button { text: \"Close\"; onClicked: root.answer += \"main\" } } }"
            << "5\r" << "" << "" << "";
        // The footer has an enabled Start, yet Return must stay in the text: a, Return, b reads
        // "a\nb" afterwards and nothing is pressed.
        QTest::newRow("a text area's Return is a new line")
            << "Dialog { DialogFocus.firstField: true; Column { MyTextField { objectName: \"note\"; width: 200; maxLines: 4 } }" + box + " }"
            << "a\rb" << "" << "note" << "note=a\nb";
        // The key handler returns false for S, which is then typed, and true for Return, which
        // ends there. The answer is "field" alone, though this is the last field and Start is
        // enabled.
        QTest::newRow("a suggestion list's Return takes the suggestion")
            << "Dialog { DialogFocus.firstField: true; Column { MyTextField { id: f; objectName: \"first\"; width: 200;"
               " keyHandler: (e) => { if (e.key !== Qt.Key_Return) return false; f.text = \"Suggested\"; root.answer += \"field\"; return true } } }" + box + " }"
            << "S\r" << "field" << "first" << "first=Suggested";
        // The field is read-only and a second one follows, so Return could also have gone on to
        // that. Focus staying in first shows that opening the picker took the key.
        QTest::newRow("a picker opened by Return opens")
            << "Dialog { DialogFocus.firstField: true; Column { MyTextField { objectName: \"first\"; width: 200; readOnly: true; opensOnEnter: true;"
               " id: picker; onTapped: root.answer += \"picker\" } MyTextField { objectName: \"second\"; width: 200 } }" + box
               + " onOpened: picker.focusField() }"
            << "\r" << "picker" << "first" << "";
        // Start is there and enabled, so without submitsDialog: false both would run, and "field"
        // and "main" would end up in the same answer.
        QTest::newRow("a field doing the dialog's work on its Return does it alone")
            << "Dialog { DialogFocus.firstField: true; Column { MyTextField { objectName: \"first\"; width: 200; submitsDialog: false;"
               " onSubmitted: root.answer += \"field\" } }" + box + " }"
            << "5\r" << "field" << "" << "";
        // Typed from the first field with text in it, so neither the field nor the Return rule may
        // swallow Escape.
        QTest::newRow("Escape stays the cancel")
            << "Dialog { DialogFocus.firstField: true;" + two + box + " }" << "5\x1b" << "cancel" << "" << "";
        // Both dialogs have an AcceptRole button; "main" would mean that the rule had gone to the
        // outer one. Only the inner dialog asks for its first field to be focused, so the test's
        // wait for a focused field also waits for it to open.
        QTest::newRow("a dialog inside: its own main button")
            << "Dialog { Column { Button { text: \"x\" } Dialog { id: inner; modal: true; DialogFocus.firstField: true;"
               " Column { MyTextField { objectName: \"first\"; width: 200 } }"
               " footer: DialogButtonBox { Button { text: \"In\"; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole } }"
               " onAccepted: root.answer += \"inner\" } }" + box + " onOpened: inner.open() }"
            << "5\r" << "inner" << "" << "";
    }
    void returnInADialogsField()
    {
        QFETCH(QString, popup);
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QFETCH(QString, focused);
        QFETCH(QString, holds);
        // Declared before the window so that it is destroyed after it: the QML objects must not
        // outlive their engine.
        QQmlEngine engine;
        QString error;
        // The third argument adds the property that the footer's Start button is bound to; one row
        // sets it to false as its dialog completes.
        const auto window = kiravo::test::popupFixture(engine, popup, QStringLiteral("  property bool mainEnabled: true\n"), true, error);
        QVERIFY2(window, qPrintable(error));
        auto *dialog = window->property("popup").value<QObject *>();
        QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
        // opened turns true only when the popup is fully open, after any enter transition; keys
        // sent earlier could miss it.
        QTRY_VERIFY(dialog->property("opened").toBool());
        // Keys go to whatever has the focus, so typing waits for a text item. Single-line fields
        // end in a QQuickTextInput and multi-line ones in a QQuickTextEdit; asking by class name
        // needs no private Qt headers.
        QTRY_VERIFY(window->activeFocusItem() && (window->activeFocusItem()->inherits("QQuickTextInput")
                                                  || window->activeFocusItem()->inherits("QQuickTextEdit")));
        // The field (by objectName) the focus is in, past a field's own inner items.
        const auto within = [](QQuickItem *item) {
            // Needs both an objectName and an errorText property, so the walk passes inner text
            // items and plain named containers. A focused button or a null item gives "".
            for (; item; item = item->parentItem())
                if (!item->objectName().isEmpty() && item->property("errorText").isValid())
                    return item->objectName();
            return QString();
        };
        // Sent to the window, not to a field, so each key follows the focus that the one before it
        // left: in "7\r8\r" the 8 lands in the second field. toLatin1() limits the typed column to
        // Latin-1 characters.
        for (const QChar c : typed) {
            if (c == u'\r')
                QTest::keyClick(window.get(), Qt::Key_Return);
            else if (c == u'\x1b')
                QTest::keyClick(window.get(), Qt::Key_Escape);
            else
                QTest::keyClick(window.get(), c.toLatin1());
        }
        // Retries until the answer arrives, but an expected "" matches at once. The wait and the
        // second comparison give a late or doubled answer time to show up.
        QTRY_COMPARE(window->property("answer").toString(), answer);
        QTest::qWait(50);
        QCOMPARE(window->property("answer").toString(), answer); // one answer
        // An empty column skips the check; rows whose dialog has been accepted or cancelled by now
        // use that.
        if (!focused.isEmpty())
            QCOMPARE(within(window->activeFocusItem()), focused);
        // Split at the first '=' only: "note=a\nb" gives the name note and the text "a\nb", and a
        // text may itself contain '='.
        if (!holds.isEmpty()) {
            const QString name = holds.section(u'=', 0, 0);
            // Looked up by name and not through the focus, so it also works once the dialog has
            // closed or the focus has moved on, as with "first=7".
            auto *field = window->findChild<QQuickItem *>(name);
            QVERIFY(field);
            QCOMPARE(field->property("text").toString(), holds.section(u'=', 1));
        }
        // A refused Return shows the field's message, as the disabled button's refusal would.
        if (focused == QLatin1String("refused"))
            QCOMPARE(window->findChild<QQuickItem *>(focused)->property("errorText").toString(), QStringLiteral("Type the reading"));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it; without
// that the Q_OBJECT members stay undefined at link time.
KIRAVO_TEST_MAIN(QGuiApplication, DialogFieldsTest)
#include "tst_dialogfields.moc"
