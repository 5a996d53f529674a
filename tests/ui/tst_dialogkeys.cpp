// Dialogs without fields answer the keys: Return is the main action, Escape the cancel. Every dialog, popup and
// drawer declared in the app's QML that holds buttons and no text field has its row in kDialogs, so a new one
// without a row fails; a row says whether it answers (`DialogKeys` or its own Return and Escape handling, itself
// or through the app type it is built on), answers Escape only (Return has no main action there: the row says why)
// or is still open. And the mechanism's own answers.

#include "TestMain.h"
#include "QmlSources.h"
#include "PopupFixture.h"
#include "app/Application.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>

using namespace kiravo::test::qml;

namespace {

enum class Keys { Answers, EscapeOnly, Open };

// "file dialog": the declaration's id, or its type and its place among the file's popups ("Dialog#2").
// EscapeOnly: Return presses the focused button and nothing else (its comment says why); a frame's Escape dismisses
// it only where a click outside would. Open: it takes neither Return nor Escape (its comment says why).
const std::map<QString, Keys> kDialogs = {
    {QStringLiteral("addons/qml/AddOnCategoryScreen.qml confirm"), Keys::Answers},
    {QStringLiteral("addons/qml/AllAddOnScreen.qml affectedDialog"), Keys::Answers},
    {QStringLiteral("app/qml/SessionExpiredDialog.qml dialog"), Keys::Answers}, // Escape is refused: only "Login" leaves it
    {QStringLiteral("appointments/qml/AppointmentCard.qml attachmentsDialog"), Keys::EscapeOnly}, // a list of files to open, none the main one
    {QStringLiteral("appointments/qml/AppointmentCard.qml addressDialog"), Keys::Answers},
    {QStringLiteral("appointments/qml/AppointmentSummaryScreen.qml dateDialog"), Keys::EscapeOnly}, // a calendar: a day is picked, Return presses the focused one
    {QStringLiteral("appointments/qml/AppointmentSummaryScreen.qml birthdayDialog"), Keys::EscapeOnly}, // a calendar: a day is picked, Return presses the focused one
    {QStringLiteral("appointments/qml/AppointmentSummaryScreen.qml deleteDialog"), Keys::Answers},
    {QStringLiteral("appointments/qml/AppointmentVariantDialog.qml dialog"), Keys::Answers},
    {QStringLiteral("appointments/qml/AppointmentVariantDialog.qml added"), Keys::EscapeOnly}, // a list of lines, each with its own delete
    {QStringLiteral("billing/qml/CartSettingScreen.qml resetDialog"), Keys::Answers},
    {QStringLiteral("billing/qml/CartSettingScreen.qml restartDialog"), Keys::Answers},
    {QStringLiteral("billingscreen/qml/CartScreen.qml mergedDialogBox"), Keys::Answers},
    {QStringLiteral("billingscreen/qml/CartScreen.qml alreadyHeldDialogBox"), Keys::Answers},
    {QStringLiteral("billingscreen/qml/CartScreen.qml restoreReportBox"), Keys::Answers},
    {QStringLiteral("billingscreen/qml/HeldCartsDialog.qml preview"), Keys::Answers},
    {QStringLiteral("billingscreen/qml/VariantDialog.qml dialog"), Keys::Answers},
    {QStringLiteral("billingscreen/qml/VariantDialog.qml added"), Keys::EscapeOnly}, // a list of lines, each with its own delete
    {QStringLiteral("checkout/qml/CartSummaryScreen.qml questionDialog"), Keys::Answers},
    {QStringLiteral("checkout/qml/CartSummaryScreen.qml deleteDialogPopup"), Keys::Answers},
    {QStringLiteral("checkout/qml/CartSummaryScreen.qml serialDialogPopup"), Keys::Answers},
    {QStringLiteral("checkout/qml/OtherChargesSelectionDialog.qml chargesDialog"), Keys::Answers},
    {QStringLiteral("discounts/qml/DiscountConfirm.qml root"), Keys::Answers},
    {QStringLiteral("discounts/qml/DiscountOffersTab.qml offerDialog"), Keys::EscapeOnly}, // a form (the offer's fields load into it): Return stays the fields'
    {QStringLiteral("discounts/qml/DiscountPickerDialog.qml root"), Keys::Answers},
    {QStringLiteral("expenses/qml/CategoryWiseExpenseList.qml remove"), Keys::Answers},
    {QStringLiteral("expenses/qml/ExpenseCategoryPicker.qml picker"), Keys::EscapeOnly}, // a pick among categories, none the main one
    {QStringLiteral("expenses/qml/ExpenseCategoryPicker.qml confirm"), Keys::Answers},
    {QStringLiteral("expenses/qml/ExpenseHomeScreen.qml successPopup"), Keys::Answers},
    {QStringLiteral("expenses/qml/ExpenseInsightsScreen.qml detail"), Keys::Answers},
    {QStringLiteral("expenses/qml/ExpenseListItem.qml confirm"), Keys::Answers},
    {QStringLiteral("expenses/qml/ExpenseSearchBar.qml sortDialog"), Keys::Answers},
    {QStringLiteral("invoices/qml/EditInvoiceSettings.qml timeDialog"), Keys::Answers},
    {QStringLiteral("milk/analytics/qml/DashboardFilterSheet.qml sheet"), Keys::Answers},
    {QStringLiteral("milk/dispatch/qml/CashCollectionScreen.qml mismatch"), Keys::Answers},
    {QStringLiteral("milk/dispatch/qml/DispatchDetailScreen.qml confirm"), Keys::Answers},
    {QStringLiteral("milk/dispatch/qml/DispatchDetailScreen.qml otpDialog"), Keys::Answers},
    {QStringLiteral("milk/dispatch/qml/PickupAcknowledgeScreen.qml confirm"), Keys::Answers},
    {QStringLiteral("milk/dispatch/qml/PickupAcknowledgeScreen.qml scanner"), Keys::EscapeOnly}, // a scan: the camera or a picture gives the code, nothing to confirm
    {QStringLiteral("milk/dispatch/qml/PickupQueueScreen.qml details"), Keys::Answers},
    {QStringLiteral("milk/dispatch/qml/PickupQueueScreen.qml verify"), Keys::Answers},
    {QStringLiteral("milk/grn/qml/GrnConfigScreen.qml disable"), Keys::Answers},
    {QStringLiteral("milk/grn/qml/GrnConfigScreen.qml result"), Keys::Answers},
    {QStringLiteral("milk/grn/qml/GrnDetailScreen.qml forceDialog"), Keys::Answers},
    {QStringLiteral("milk/grn/qml/GrnsListScreen.qml forceDialog"), Keys::Answers},
    {QStringLiteral("milk/masters/qml/RoutesListScreen.qml filterDialog"), Keys::Answers},
    {QStringLiteral("milk/partners/qml/ChainPerformanceScreen.qml rangeDialog"), Keys::Answers},
    {QStringLiteral("milk/partners/qml/CommissionManagementScreen.qml confirm"), Keys::Answers},
    {QStringLiteral("milk/partners/qml/PartnersListScreen.qml filterDialog"), Keys::Answers},
    {QStringLiteral("milk/stock/qml/BatchDetailScreen.qml confirm"), Keys::Answers},
    {QStringLiteral("milk/stock/qml/CratePolicyScreen.qml confirm"), Keys::Answers},
    {QStringLiteral("milk/stock/qml/TransferCreateScreen.qml creditDialog"), Keys::Answers}, // Return is its Cancel: a limit is passed by its button only
    {QStringLiteral("milk/stock/qml/TransfersListScreen.qml filterDialog"), Keys::Answers},
    {QStringLiteral("printing/qml/PrinterScreen.qml confirm"), Keys::Answers},
    {QStringLiteral("producteditor/qml/GstPickerDialog.qml root"), Keys::EscapeOnly}, // a pick among rates, none the main one
    {QStringLiteral("producteditor/qml/ImagePickDialog.qml root"), Keys::EscapeOnly}, // a pick among picture sources, none the main one
    {QStringLiteral("producteditor/qml/PriceCategoryScreen.qml confirm"), Keys::Answers},
    {QStringLiteral("producteditor/qml/UnitSelector.qml unitDialog"), Keys::EscapeOnly}, // a pick among units, none the main one
    {QStringLiteral("producteditor/qml/UnitSelector.qml confirmDelete"), Keys::Answers},
    {QStringLiteral("promotions/qml/PromoPosterPicker.qml root"), Keys::Open}, // not dismissable: closed by its × only; a pick among posters, none the main one
    {QStringLiteral("purchases/qml/FilePreviewDialog.qml root"), Keys::Answers},
    {QStringLiteral("purchases/qml/ParsedBillEditorDialog.qml timePopup"), Keys::Answers},
    {QStringLiteral("purchases/qml/ParsedBillViewerDialog.qml root"), Keys::Answers},
    {QStringLiteral("purchases/qml/PurchaseCreateScreen.qml timePopup"), Keys::Answers},
    {QStringLiteral("purchases/qml/PurchaseHomeScreen.qml successPopup"), Keys::Answers},
    {QStringLiteral("purchases/qml/UploadBillDialog.qml root"), Keys::Answers},
    {QStringLiteral("reports/qml/DateRangeDialog.qml root"), Keys::Answers},
    {QStringLiteral("reports/qml/PeriodPickerDialog.qml root"), Keys::EscapeOnly}, // a pick among periods, none the main one
    {QStringLiteral("reports/qml/ReportHomeScreen.qml noticeBox"), Keys::Answers},
    {QStringLiteral("reports/qml/ZReportSalesScreen.qml generatedPopup"), Keys::Answers},
    {QStringLiteral("reports/qml/ZReportSalesScreen.qml resetConfirm"), Keys::Answers},
    {QStringLiteral("shell/qml/StoredDoubtNotice.qml dialog"), Keys::Answers},
    {QStringLiteral("shell/qml/UpdateDialog.qml root"), Keys::Answers},
    {QStringLiteral("start/qml/UpdateDownloadOverlay.qml progressDialog"), Keys::EscapeOnly}, // a download's progress: nothing to confirm
    {QStringLiteral("start/qml/UpdateDownloadOverlay.qml confirmDialog"), Keys::Answers}, // Escape does nothing: the install is the only way on
    {QStringLiteral("store/qml/BulkDeleteDialog.qml dlg"), Keys::EscapeOnly}, // a bulk delete is run by its button only, never by Return
    {QStringLiteral("sync/qml/ProductSyncButton.qml failure"), Keys::Answers},
    {QStringLiteral("sync/qml/SyncProgressDialog.qml root"), Keys::Answers},
    {QStringLiteral("sync/qml/SyncRequiredDialog.qml root"), Keys::Answers},
    {QStringLiteral("sync/qml/SyncStatusContent.qml confirm"), Keys::Answers},
    {QStringLiteral("sync/qml/SyncStatusSheet.qml root"), Keys::Answers},
    {QStringLiteral("ui/qml/ConfirmationDialog.qml root"), Keys::Answers},
    {QStringLiteral("ui/qml/FilePickDialog.qml root"), Keys::EscapeOnly}, // a pick among file sources, none the main one
    {QStringLiteral("ui/qml/ImageViewerDialog.qml root"), Keys::Answers},
    {QStringLiteral("ui/qml/LoadingOverlay.qml root"), Keys::Answers}, // both held, neither acts: the work under way ends it
    {QStringLiteral("ui/qml/PeriodPickerSheet.qml datePopup"), Keys::EscapeOnly}, // a calendar: a day is picked, Return presses the focused one
    {QStringLiteral("ui/qml/StickyButtonDialog.qml root"), Keys::EscapeOnly}, // a frame: Return stays its content's (a use names its own main action)
    {QStringLiteral("ui/qml/TavoBottomSheet.qml root"), Keys::EscapeOnly}, // a frame: Return stays its content's (a use names its own main action)
    {QStringLiteral("ui/qml/TavoDialog.qml root"), Keys::EscapeOnly}, // a frame: Return stays its content's (a use names its own main action)
    {QStringLiteral("ui/qml/WebDialog.qml root"), Keys::Open}, // never closed by Escape (only its close control or its content closes it); Return stays its content's
    {QStringLiteral("ui/qml/WebDialogAlign.qml root"), Keys::EscapeOnly}, // a frame: Return stays its content's (a use names its own main action)
    {QStringLiteral("ui/qml/WebDialogAutoHeight.qml root"), Keys::EscapeOnly}, // a frame: Return stays its content's (a use names its own main action)
};


bool holdsButton(const QString &own)
{
    static const QRegularExpression button(QStringLiteral(R"((?<![\w.])(\w*Button|MouseArea|TapHandler)\s*\{)"));
    return own.contains(button);
}

Keys keysOf(const QString &own)
{
    static const QRegularExpression dialogReturn(QStringLiteral(R"(DialogKeys\.onReturnPressed)"));
    static const QRegularExpression dialogEscape(QStringLiteral(R"(DialogKeys\.onEscapePressed)"));
    static const QRegularExpression ownKeys(QStringLiteral(R"((?<![\w.])Keys\.onEscapePressed)"));
    static const QRegularExpression ownReturn(QStringLiteral(R"((?<![\w.])Keys\.onReturnPressed)"));
    if ((own.contains(dialogReturn) && own.contains(dialogEscape)) || (own.contains(ownKeys) && own.contains(ownReturn)))
        return Keys::Answers;
    return own.contains(dialogEscape) ? Keys::EscapeOnly : Keys::Open;
}

const char *nameOf(Keys k)
{
    return k == Keys::Answers ? "Answers" : k == Keys::EscapeOnly ? "EscapeOnly" : "Open";
}

} // namespace

class DialogKeysTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyDialogWithoutFieldsHasItsRow()
    {
        const QmlSources src(QStringLiteral(KIRAVO_SOURCE_DIR "/src"));
        QVERIFY(src.files.size() > 100);
        QStringList missing, wrong;
        QSet<QString> found;
        src.forEachPopup([&](const QmlSources::File &f, const Declaration &d, const QString &where, const QString &own) {
            if (src.holdsField(own) || !holdsButton(own))
                return;
            found.insert(where);
            Keys keys = keysOf(own);
            if (keys == Keys::Open) // a type's root answers for every use of it
                keys = src.inherited(d.type, keysOf, Keys::Open);
            const auto row = kDialogs.find(where);
            if (row == kDialogs.end())
                missing << QStringLiteral("    {QStringLiteral(\"%1\"), Keys::%2},").arg(where, nameOf(keys));
            else if (row->second != keys)
                wrong << QStringLiteral("%1:%2 %3 answers as %4, its row says %5 (DialogKeys.onReturnPressed / onEscapePressed)")
                             .arg(f.path).arg(src.lineOf(f, d.start)).arg(where, nameOf(keys), nameOf(row->second));
        });
        // The scan reaches the dialogs known to be there (a scanner that finds none passes nothing).
        for (const char *known : {"sync/qml/SyncRequiredDialog.qml root", "sync/qml/SyncProgressDialog.qml root",
                                  "ui/qml/ConfirmationDialog.qml root"})
            QVERIFY2(found.contains(QLatin1String(known)), known);
        QStringList stale;
        for (const auto &[where, keys] : kDialogs)
            if (!found.contains(where))
                stale << where;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("dialogs without a row:\n") + missing.join(u'\n')));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("rows of no dialog:\n") + stale.join(u'\n')));
    }

    // What a key reaches in a dialog opened over a focused field; rows: the popup's QML, the keys, what answers.
    void theKeysADialogAnswers_data()
    {
        QTest::addColumn<QString>("popup");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("answer"); // "main", "other", "cancel", "field", "" (nothing)
        const QString buttons = QStringLiteral(
            " contentItem: Column { Button { id: other; objectName: \"other\"; text: \"Later\"; onClicked: root.answer = \"other\" }"
            " Button { text: \"Sync\"; onClicked: root.answer = \"main\" } } }");
        const QString keys = QStringLiteral(" DialogKeys.onReturnPressed: root.answer = \"main\"; DialogKeys.onEscapePressed: root.answer = \"cancel\";");
        QTest::newRow("Return is the main action") << "Popup {" + keys + buttons << QList<int>{Qt::Key_Return} << "main";
        QTest::newRow("Enter too") << "Popup {" + keys + buttons << QList<int>{Qt::Key_Enter} << "main";
        QTest::newRow("Escape is the cancel") << "Popup { closePolicy: Popup.NoAutoClose;" + keys + buttons << QList<int>{Qt::Key_Escape} << "cancel";
        QTest::newRow("Return on a focused button presses that one")
            << "Popup {" + keys + " onOpened: other.forceActiveFocus();" + buttons << QList<int>{Qt::Key_Return} << "other";
        QTest::newRow("a button focused at the last opening does not take this one's Return")
            << "Popup { property int openings: 0; onOpened: { if (++openings === 1) { other.forceActiveFocus(); close() } }"
               " onClosed: if (openings === 1) open();" + keys + buttons << QList<int>{Qt::Key_Return} << "main";
        QTest::newRow("Tab to a button, Return presses it")
            << "Popup {" + keys + buttons << QList<int>{Qt::Key_Tab, Qt::Key_Return} << "other";
        QTest::newRow("a field's Return stays the field's")
            << "Popup {" + keys + " contentItem: Column { TextField { objectName: \"f\"; width: 200; focus: true; onAccepted: root.answer = \"field\" }"
               " Button { text: \"Sync\"; onClicked: root.answer = \"main\" } } }" << QList<int>{Qt::Key_Return} << "field";
        QTest::newRow("a dialog inside answers, not the one under it")
            << "Popup {" + keys + " contentItem: Column { Button { text: \"x\" } Popup { id: inner; modal: true;"
               " DialogKeys.onReturnPressed: root.answer = \"other\"; DialogKeys.onEscapePressed: root.answer = \"cancel\";"
               " contentItem: Button { text: \"in\" } } } onOpened: inner.open() }" << QList<int>{Qt::Key_Return} << "other";
        QTest::newRow("a dialog closed over another gives it the keys back")
            << "Popup { closePolicy: Popup.NoAutoClose; DialogKeys.onReturnPressed: inner.open(); DialogKeys.onEscapePressed: root.answer = \"cancel\";"
               " contentItem: Column { Button { text: \"x\" } Popup { id: inner; modal: true; closePolicy: Popup.NoAutoClose;"
               " DialogKeys.onReturnPressed: root.answer = \"other\"; DialogKeys.onEscapePressed: inner.close();"
               " contentItem: Button { text: \"in\" } } } }" << QList<int>{Qt::Key_Return, Qt::Key_Escape, Qt::Key_Escape} << "cancel";
        // The app's own dialogs, as their uses open them.
        QTest::newRow("a picker's Return is its OK")
            << "DiscountPickerDialog { onPicked: root.answer = \"main\" }" << QList<int>{Qt::Key_Return} << "main";
        QTest::newRow("a picker's Escape closes it unpicked")
            << "DiscountPickerDialog { onPicked: root.answer = \"main\"; onClosed: if (root.answer === \"\") root.answer = \"cancel\" }"
            << QList<int>{Qt::Key_Escape} << "cancel";
        const QString frame = QStringLiteral(
            "TavoDialog { content: Component { Text { text: \"Saved\" } } onFinished: (v) => root.answer = v === undefined ? \"cancel\" : \"other\" }");
        QTest::newRow("a frame's Escape dismisses it where a click outside would")
            << frame.chopped(1) + "; barrier: true }" << QList<int>{Qt::Key_Escape} << "cancel";
        QTest::newRow("a frame not to be dismissed keeps Escape") << frame << QList<int>{Qt::Key_Escape} << "";
        QTest::newRow("a frame's Return reaches neither it nor the page") << frame << QList<int>{Qt::Key_Return} << "";
        QTest::newRow("switched off, the page under the dialog keeps the keys")
            << "Popup { DialogKeys.enabled: false;" + keys + buttons << QList<int>{Qt::Key_Return} << "outside";
    }
    void theKeysADialogAnswers()
    {
        QFETCH(QString, popup);
        QFETCH(QList<int>, keys);
        QFETCH(QString, answer);
        QQmlEngine engine;
        QString error;
        const auto window = kiravo::test::popupFixture(
            engine, popup,
            QStringLiteral("  TextField { objectName: \"outside\"; width: 200; focus: true; onAccepted: root.answer = \"outside\" }\n"),
            true, error);
        QVERIFY2(window, qPrintable(error));
        auto *outside = window->findChild<QQuickItem *>(QStringLiteral("outside"));
        QTRY_VERIFY(outside->hasActiveFocus());
        auto *dialog = window->property("popup").value<QObject *>();
        QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        if (answer != QLatin1String("outside"))
            QTRY_VERIFY(!outside->hasActiveFocus());
        for (int k : keys)
            QTest::keyClick(window.get(), Qt::Key(k));
        QTRY_COMPARE(window->property("answer").toString(), answer);
        QTest::qWait(50);
        QCOMPARE(window->property("answer").toString(), answer); // one answer, and the field under it none
    }
};

KIRAVO_TEST_MAIN(QGuiApplication, DialogKeysTest)
#include "tst_dialogkeys.moc"
