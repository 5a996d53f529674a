import QtQuick
import QtQuick.Controls
import Kiravo

// The factory's receipt settings, saved together (the default mode of new GRNs, auto-force, the dispute
// window, the OTP and invoice switches), and the POS stock sync: its switch, a backfill and a
// reconciliation with their results. The form is filled once per opening, when the settings load.
Page {
    id: page
    objectName: "grnConfigScreen"
    property var controller: MilkScreens.controller("initGrnConfigBindings", "GrnConfigController")
    readonly property bool loading: !!controller && controller.isLoading
    readonly property bool syncRunning: !!controller && controller.isPosSyncRunning
    property var defaultMode: null
    property var autoForceEnabled: null
    property var requireOtp: null
    property var invoiceAutoGenerate: null
    property bool filled: false
    function t(k) { return LocalString.tr(k, LocalString.revision) }
    function fill() {
        const c = controller ? controller.config : ({})
        const has = (k) => c[k] !== undefined && c[k] !== null
        defaultMode = has("defaultMode") ? c.defaultMode : null
        autoForceEnabled = has("autoForceEnabled") ? c.autoForceEnabled : null
        requireOtp = has("requireOtp") ? c.requireOtp : null
        invoiceAutoGenerate = has("invoiceAutoGenerate") ? c.invoiceAutoGenerate : null
        forceHours.text = has("autoForceHours") ? String(c.autoForceHours) : "4"
        windowHours.text = has("disputeWindowHours") ? String(c.disputeWindowHours) : "4"
        filled = true
    }
    // A whole number, or null.
    function whole(text) { return /^\s*\d+\s*$/.test(text) ? parseInt(text, 10) : null }
    // Only the settings the form holds a value for: one never read or left blank is not sent.
    function save() {
        // A value typed that is no whole number of hours is said under its field, never left out without a word.
        if (![windowHours].concat(autoForceEnabled === true ? [forceHours] : []).map((f) => f.validate()).every((ok) => ok)) return
        const all = { defaultMode: defaultMode, autoForceEnabled: autoForceEnabled, autoForceHours: whole(forceHours.text),
                      disputeWindowHours: whole(windowHours.text), requireOtp: requireOtp, invoiceAutoGenerate: invoiceAutoGenerate }
        const changes = {}
        for (const k in all) if (all[k] !== null && all[k] !== undefined) changes[k] = all[k]
        controller.update(changes)
    }

    Component.onCompleted: if (controller) { controller.reload(); controller.reloadPosSync() }
    Connections {
        target: page.controller
        // The first load of this opening fills the form; later reloads (after a save) do not.
        function onIsLoadingChanged() { if (!page.controller.isLoading && !page.filled) page.fill() }
        function onSaveFinished(ok) { if (ok && Navigator.currentRoute === "/milkDistribution/grns/config") Navigator.pop() }
        function onPosSyncResult(title, text) { result.title = title; resultText.text = text; result.open() }
    }

    header: MilkAppBar { title: page.t("mt_grn_configuration"); showBack: Navigator.currentRoute === "/milkDistribution/grns/config" }

    BusyIndicator { anchors.centerIn: parent; running: page.loading; visible: running }

    Flickable {
        anchors.fill: parent
        anchors.margins: 12
        contentHeight: form.height + 24
        clip: true
        visible: !page.loading
        Column {
            id: form
            width: Math.min(parent.width, 640)
            spacing: 12
            CustomContainer {
                width: parent.width; radius: 10; elevation: 1; padding: 12
                Column {
                    width: form.width - 24
                    Text { textFormat: Text.PlainText; text: page.t("mt_default_mode_title"); font.bold: true; font.pixelSize: 16 }
                    RadioButton { objectName: "grnModeSTRICT"; text: page.t("mt_mode_strict"); checked: page.defaultMode === "STRICT"; onClicked: page.defaultMode = "STRICT" }
                    RadioButton { objectName: "grnModeAUTO"; text: page.t("mt_mode_auto"); checked: page.defaultMode === "AUTO"; onClicked: page.defaultMode = "AUTO" }
                }
            }
            CustomContainer {
                width: parent.width; radius: 10; elevation: 1; padding: 12
                Column {
                    width: form.width - 24
                    spacing: 6
                    Text { textFormat: Text.PlainText; text: page.t("mt_auto_force_settings"); font.bold: true; font.pixelSize: 16 }
                    Switch { objectName: "grnAutoForce"; text: page.t("mt_enable_auto_force"); checked: page.autoForceEnabled === true; onToggled: page.autoForceEnabled = checked }
                    MyTextField { id: forceHours; objectName: "grnAutoForceHours"; numberRule: "wholeQuantity"; numberOptional: true; visible: page.autoForceEnabled === true; width: parent.width
                                  name: page.t("mt_auto_force_hours_label"); hintText: page.t("mt_auto_force_hours_hint"); keyboardType: "number" }
                }
            }
            CustomContainer {
                width: parent.width; radius: 10; elevation: 1; padding: 12
                Column {
                    width: form.width - 24
                    spacing: 6
                    Text { textFormat: Text.PlainText; text: page.t("mt_dispute_window_title"); font.bold: true; font.pixelSize: 16 }
                    MyTextField { id: windowHours; objectName: "grnDisputeHours"; numberRule: "wholeQuantity"; numberOptional: true; width: parent.width; name: page.t("mt_dispute_window_hours_label")
                                  hintText: page.t("mt_dispute_window_hours_hint"); keyboardType: "number" }
                }
            }
            CustomContainer {
                width: parent.width; radius: 10; elevation: 1; padding: 12
                Column {
                    width: form.width - 24
                    Text { textFormat: Text.PlainText; text: page.t("mt_otp_settings"); font.bold: true; font.pixelSize: 16 }
                    Switch { objectName: "grnRequireOtp"; text: page.t("mt_require_otp"); checked: page.requireOtp === true; onToggled: page.requireOtp = checked }
                }
            }
            CustomContainer {
                width: parent.width; radius: 10; elevation: 1; padding: 12
                Column {
                    width: form.width - 24
                    Text { textFormat: Text.PlainText; text: page.t("mt_invoice_settings"); font.bold: true; font.pixelSize: 16 }
                    Switch { objectName: "grnInvoiceAuto"; text: page.t("mt_auto_generate_invoice"); checked: page.invoiceAutoGenerate === true; onToggled: page.invoiceAutoGenerate = checked }
                }
            }
            CustomContainer {
                width: parent.width; radius: 10; elevation: 1; padding: 12
                Column {
                    width: form.width - 24
                    spacing: 6
                    Text { textFormat: Text.PlainText; text: page.t("mt_pos_sync"); font.bold: true; font.pixelSize: 16 }
                    Text { textFormat: Text.PlainText; text: page.t("mt_pos_sync_note"); color: "grey"; font.pixelSize: 12; wrapMode: Text.Wrap; width: parent.width }
                    Switch {
                        id: posSwitch
                        objectName: "grnPosSync"
                        text: page.t("mt_pos_sync_switch")
                        enabled: !page.loading
                        checked: !!page.controller && page.controller.posSyncEnabled
                        onToggled: {
                            const wanted = checked
                            checked = Qt.binding(() => !!page.controller && page.controller.posSyncEnabled)
                            if (wanted) page.controller.setPosSyncEnabled(true)
                            else disable.open()
                        }
                    }
                    Row {
                        width: parent.width
                        spacing: 8
                        Button { objectName: "grnBackfill"; width: (parent.width - 8) / 2; enabled: !page.syncRunning
                                 text: (page.syncRunning ? "⏳ " : "⟳ ") + page.t("mt_backfill_pos"); onClicked: page.controller.runBackfill() }
                        Button { objectName: "grnReconcile"; width: (parent.width - 8) / 2; enabled: !page.syncRunning; flat: true
                                 text: (page.syncRunning ? "⏳ " : "⇄ ") + page.t("mt_run_reconciliation"); onClicked: { tolerance.text = "0.01"; adjustments.checked = true; options.open() } }
                    }
                }
            }
            CustomButtons {
                objectName: "saveGrnConfig"
                width: parent.width
                height: 48
                label: "💾 " + page.t("mt_save_configuration")
                onTapped: if (!page.loading) page.save()
            }
        }
    }

    Dialog {
        id: disable
        DialogKeys.onReturnPressed: disable.accept()
        DialogKeys.onEscapePressed: disable.reject()
        objectName: "disablePosSyncDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: page.t("mt_disable_pos_sync")
        Text { textFormat: Text.PlainText; text: page.t("mt_disable_pos_sync_text"); width: 380; wrapMode: Text.Wrap }
        footer: DialogButtonBox {
            Button { objectName: "cancelDisablePos"; text: page.t("mt_cancel"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "confirmDisablePos"; text: page.t("mt_disable"); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: page.controller.setPosSyncEnabled(false)
    }
    Dialog {
        id: options
        objectName: "reconcileOptionsDialog"
        DialogFocus.firstField: true
        DialogFocus.mainButton: runReconcileButton
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: page.t("mt_reconcile_options")
        Column {
            width: 380
            spacing: 8
            Text { textFormat: Text.PlainText; text: page.t("mt_reconcile_note"); color: "grey"; font.pixelSize: 12; wrapMode: Text.Wrap; width: parent.width }
            MyTextField { id: tolerance; objectName: "reconcileTolerance"; numberRule: "amountOrZero"; validatesUntouched: false; width: parent.width; name: page.t("mt_tolerance"); hintText: "0.01"; keyboardType: "decimal"; text: "0.01" }
            Text { textFormat: Text.PlainText; text: page.t("mt_tolerance_note"); color: "grey"; font.pixelSize: 11 }
            CheckBox { id: adjustments; objectName: "reconcileAdjustments"; checked: true; text: page.t("mt_create_adjustments") }
            Text { textFormat: Text.PlainText; leftPadding: 40; text: page.t("mt_create_adjustments_note"); color: "grey"; font.pixelSize: 11 }
        }
        footer: DialogButtonBox {
            Button { text: page.t("mt_cancel"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { id: runReconcileButton; objectName: "runReconcile"; text: page.t("mt_run"); onClicked: if (tolerance.validate()) options.accept() }
        }
        onAccepted: page.controller.runReconcile(adjustments.checked, Number(tolerance.text.trim()))
    }
    Dialog {
        id: result
        DialogKeys.onReturnPressed: result.accept()
        DialogKeys.onEscapePressed: result.accept()
        objectName: "posSyncResultDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        ScrollView {
            implicitWidth: 420
            implicitHeight: Math.min(resultText.implicitHeight, 320)
            Text { id: resultText; objectName: "posSyncResultText"; textFormat: Text.PlainText; width: 400; wrapMode: Text.Wrap }
        }
        footer: DialogButtonBox {
            Button { objectName: "posSyncResultOk"; text: page.t("mt_ok"); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
    }
}
