import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The receipt, KOT and invoice settings form: every control edits the holder in place (printing sees the
// change at once); "Submit" saves them all with the picked images and reloads.
Rectangle {
    id: root
    objectName: "editInvoiceSettings"
    property var dialog: null
    property var holder: Registry.get("InvoiceController")
    property var storeController: Registry.get("StoreController")
    property string bankDetailsText: holder ? holder.bankDetails : ""
    property string termsText: holder ? holder.storeTermsAndCondition : ""
    color: "white"

    function t(key) { return LocalString.tr(key, LocalString.revision) }
    // An order type ("DINE_IN") in the language in force: its own key, else "ct_" and the key, else the
    // code with blanks.
    function orderTypeLabel(code, revision) {
        for (const key of [code.toLowerCase(), "ct_" + code.toLowerCase()]) {
            const shown = LocalString.tr(key, revision)
            if (shown !== key)
                return shown.toUpperCase()
        }
        return code.replace(/_/g, " ")
    }

    // ---- pictures ------------------------------------------------------------------------------
    function pickInto(key, fromCamera) {
        const picker = dialogs.imagePicker
        const allowed = fromCamera ? picker.requestCameraPermission() : picker.requestStoragePermission()
        Promise.resolve(allowed).then((ok) => {
            if (!ok) {
                Utils.showToast(t(fromCamera ? "perm_denied" : "perm_den"))
                return
            }
            Promise.resolve(fromCamera ? picker.takePicture() : picker.pickImage()).then((path) => {
                if (!path) {
                    Utils.showToast(t("no_img_sel"))
                    return
                }
                holder.setPickedImage(key, path)
                Promise.resolve(picker.cropImage(path, "LOGO")).then((cropped) => {
                    if (cropped)
                        holder.setPickedImage(key, cropped)
                    if (key === "paymentQrImage")
                        holder.pickQRImageFile(path, cropped ? cropped : path)
                })
            })
        })
    }
    function pickQRImage() { pickInto("paymentQrImage", false) }
    function chooseSource(key, galleryOnly) {
        chooserKey = key
        chooserGalleryOnly = galleryOnly
        dialogs.showTavoDialog(sourceChooser, {})
    }
    property string chooserKey: ""
    property bool chooserGalleryOnly: false

    property bool submitting: false
    function submit() {
        submitting = true
        holder.startSaveInvoiceSetting()
    }
    Connections {
        target: root.holder
        function onInvoiceSettingSaved(ok) {
            if (!root.submitting)
                return
            root.submitting = false
            if (root.dialog)
                root.dialog.closeWith(undefined)
            root.holder.defaultInvoiceFormatChanged()
        }
    }

    UtilsWidget { id: dialogs }
    AdminPinPrompt { id: pinPrompt }

    Component {
        id: sourceChooser
        Row {
            id: chooser
            objectName: "imageSourceChooser"
            property var dialog: null
            spacing: 16
            padding: 16
            Repeater {
                model: root.chooserGalleryOnly ? [["photo", "gall", false]] : [["camera_alt", "cam", true], ["photo", "gall", false]]
                delegate: Rectangle {
                    required property var modelData
                    objectName: "source_" + modelData[1]
                    width: 96; height: 96; radius: 10
                    border.color: "grey"
                    Column {
                        anchors.centerIn: parent
                        spacing: 6
                        KIcon { anchors.horizontalCenter: parent.horizontalCenter; name: modelData[0]; size: 30 }
                        Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: root.t(modelData[1]) }
                    }
                    TapHandler {
                        onTapped: {
                            const key = root.chooserKey
                            const camera = modelData[2]
                            if (chooser.dialog)
                                chooser.dialog.closeWith(undefined)
                            root.pickInto(key, camera)
                        }
                    }
                }
            }
        }
    }

    // ---- rows ---------------------------------------------------------------------------------
    component SwitchTile: RowLayout {
        property string label
        property string field
        width: parent ? parent.width : 300
        Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: label; wrapMode: Text.Wrap; font.pixelSize: 14 }
        Switch {
            objectName: "switch_" + parent.field
            checked: root.holder ? root.holder[parent.field] : false
            onToggled: root.holder[parent.field] = checked
        }
    }
    component TwoLineSwitch: RowLayout {
        property string title
        property string subtitle
        property string field
        property var beforeToggle: null   // function(newValue) -> Promise of bool
        width: parent ? parent.width : 300
        Column {
            Layout.fillWidth: true
            Text { textFormat: Text.PlainText; width: parent.width; text: title; font.bold: true; font.pixelSize: 14; wrapMode: Text.Wrap }
            Text { textFormat: Text.PlainText; width: parent.width; text: subtitle; color: "grey"; font.pixelSize: 12; wrapMode: Text.Wrap }
        }
        Switch {
            id: sw
            objectName: "switch_" + parent.field
            readonly property bool stored: root.holder ? root.holder[parent.field] : false
            checked: stored
            onToggled: {
                const tile = parent
                const wanted = checked
                checked = Qt.binding(() => stored)
                if (typeof tile.beforeToggle !== "function") {
                    root.holder[tile.field] = wanted
                    return
                }
                Promise.resolve(tile.beforeToggle(wanted)).then((ok) => {
                    if (ok === true && root.holder)
                        root.holder[tile.field] = wanted
                })
            }
        }
    }
    component SliderRow: Column {
        property string title
        property string field
        property int from
        property int to
        property int divisions
        width: parent ? parent.width : 300
        Component.onCompleted: {
            if (root.holder[field] > to)
                root.holder[field] = to
        }
        Text { textFormat: Text.PlainText; text: title; font.bold: true; font.pixelSize: 14 }
        RowLayout {
            width: parent.width
            Slider {
                objectName: "slider_" + parent.parent.field
                Layout.fillWidth: true
                from: parent.parent.from
                to: parent.parent.to
                stepSize: (parent.parent.to - parent.parent.from) / parent.parent.divisions
                snapMode: Slider.SnapAlways
                value: root.holder ? root.holder[parent.parent.field] : 0
                onMoved: root.holder[parent.parent.field] = Math.trunc(value)
            }
            Text { textFormat: Text.PlainText; text: root.holder ? String(root.holder[parent.parent.field]) : "" }
        }
    }
    component Section: Column {
        property string title
        property bool expanded: false
        default property alias body: inner.data
        width: parent ? parent.width : 300
        Rectangle {
            width: parent.width; height: 44; color: "#F8F9FA"; radius: 6
            Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; x: 12; text: parent.parent.title; font.bold: true; font.pixelSize: 15 }
            KIcon { anchors.verticalCenter: parent.verticalCenter; anchors.right: parent.right; anchors.rightMargin: 12; name: parent.parent.expanded ? "expand_less" : "expand_more" }
            TapHandler { onTapped: parent.parent.expanded = !parent.parent.expanded }
        }
        Column {
            id: inner
            visible: parent.expanded
            width: parent.width - 16
            x: 8
            spacing: 10
            topPadding: 8
            bottomPadding: 8
        }
    }
    component ImageRow: RowLayout {
        property string title
        property string subtitle
        property string file
        property string link
        property string caption
        signal rowTapped()
        signal deleteRequested()
        width: parent ? parent.width : 300
        spacing: 12
        InvoiceImageSlot {
            file: parent.file; link: parent.link; caption: parent.caption
            onTapped: parent.rowTapped()
            onDeleteRequested: parent.deleteRequested()
        }
        Column {
            Layout.fillWidth: true
            Text { textFormat: Text.PlainText; width: parent.width; text: title; font.bold: true; wrapMode: Text.Wrap }
            Text { textFormat: Text.PlainText; width: parent.width; text: subtitle; color: "grey"; font.pixelSize: 12; wrapMode: Text.Wrap }
            TapHandler { onTapped: parent.parent.rowTapped() }
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.bottomMargin: bottomBar.height
        contentHeight: page.implicitHeight + 100
        clip: true
        Column {
            id: page
            x: 12
            width: flick.width - 24
            spacing: 8
            TipsBox { width: parent.width; text: root.t("only_black_white") }

            // 1. Invoice customisation and logo
            Section {
                objectName: "sectionCustomization"
                title: LocalString.tr("inv_custom_logo", LocalString.revision)
                TwoLineSwitch { title: root.t("inv_logo"); subtitle: root.t("ena_disa"); field: "showLogoUrl" }
                ImageRow {
                    title: LocalString.tr("inv_logo_image", LocalString.revision); subtitle: LocalString.tr("store_logo_if_no_inv_img", LocalString.revision)
                    file: root.holder.invoiceLogoFile; link: root.holder.printStoreLogoUrl; caption: root.t("inv_logo")
                    onDeleteRequested: root.holder.clearImage("printStoreLogoUrl")
                    onRowTapped: root.chooseSource("printStoreLogoUrl", false)
                }
                ImageRow {
                    objectName: "signatureRow"
                    title: LocalString.tr("sig_img", LocalString.revision); subtitle: LocalString.tr("upload_sig_img", LocalString.revision)
                    file: root.holder.signatureImageFile; link: root.holder.signatureImage; caption: LocalString.tr("sig_img", LocalString.revision)
                    onDeleteRequested: root.holder.clearImage("signatureImage")
                    onRowTapped: root.chooseSource("signatureImage", false)
                }
                TwoLineSwitch { title: root.t("qr"); subtitle: root.t("ena_disa"); field: "showInvoiceQr" }
                RowLayout {
                    width: parent.width
                    spacing: 12
                    Item {
                        objectName: "paymentQrSlot"
                        width: 100; height: 100
                        readonly property string mode: root.holder.paymentQrImageFile !== "" ? "file"
                                                     : root.holder.paymentQrImageLink !== "" ? "link"
                                                     : root.holder.paymentQrText !== "" ? "text" : "empty"
                        InvoiceImageSlot {
                            visible: parent.mode !== "text"
                            file: root.holder.paymentQrImageFile
                            link: root.holder.paymentQrImageLink
                            caption: root.t("qr_img")
                            onTapped: parent.mode === "link" ? root.chooseSource("paymentQrImage", true) : root.pickQRImage()
                            onDeleteRequested: root.holder.clearImage("paymentQrImage")
                        }
                        Rectangle {
                            visible: parent.mode === "text"
                            anchors.centerIn: parent
                            width: 80; height: 80; radius: 10; clip: true
                            QrCodeItem {
                                objectName: "upiQr"
                                anchors.fill: parent
                                text: Utils.createUpiUrl(root.holder.paymentQrText, "500")
                            }
                        }
                        Rectangle {
                            visible: parent.mode === "text"
                            x: parent.width - 20; y: -4
                            width: 24; height: 24; radius: 12; color: "#9E9E9E"
                            KIcon { anchors.centerIn: parent; name: "delete"; size: 14; color: "white" }
                            TapHandler { onTapped: { root.holder.setPickedImage("paymentQrImage", ""); root.holder.paymentQrText = "" } }
                        }
                    }
                    Column {
                        Layout.fillWidth: true
                        Text { textFormat: Text.PlainText; width: parent.width; text: root.t("change_qr"); font.bold: true; wrapMode: Text.Wrap }
                        Text { textFormat: Text.PlainText; width: parent.width; text: root.t("def_qr_used"); color: "grey"; font.pixelSize: 12; wrapMode: Text.Wrap }
                        TapHandler { onTapped: root.pickQRImage() }
                    }
                }
                MyTextField {
                    width: parent.width; name: LocalString.tr("alt_mobile_number", LocalString.revision); keyboardType: "number"; maxLength: 10
                    text: root.holder.alternateMobileController
                    onTextChanged: root.holder.alternateMobileController = text
                }
                MyTextField {
                    objectName: "upiField"
                    width: parent.width; name: root.t("upi_or_vpa_add"); isRequired: true; maxLength: 50
                    text: root.holder.paymentQrTextController
                    onTextChanged: { root.holder.paymentQrTextController = text; root.holder.paymentQrText = text }
                }
                CheckBox {
                    objectName: "alternateQrCheck"
                    text: LocalString.tr("enable_alt_qr_text", LocalString.revision)
                    checked: root.holder.enableAlternateQrString
                    onToggled: root.holder.enableAlternateQrString = checked
                }
                MyTextField {
                    objectName: "alternateQrField"
                    visible: root.holder.enableAlternateQrString
                    width: parent.width; name: root.t("alt_qr_text"); isRequired: true; maxLength: 100
                    text: root.holder.alternateQrStringController
                    onTextChanged: { root.holder.alternateQrStringController = text; root.holder.alternateQrString = text }
                }
            }

            // 2. Store customisation
            Section {
                title: LocalString.tr("store_custom_settings", LocalString.revision)
                SwitchTile { label: root.t("hide_mobile_num"); field: "hideMobileNumber" }
                SwitchTile { label: LocalString.tr("hide_gst_number", LocalString.revision); field: "hideGstNumber" }
                SwitchTile { label: LocalString.tr("hide_fssai_number", LocalString.revision); field: "hideFSSAINumber" }
            }

            // 3. Printer
            Section {
                objectName: "sectionPrinter"
                title: LocalString.tr("printer_setting_lbl", LocalString.revision)
                TwoLineSwitch { title: root.t("auto_print_lbl"); subtitle: root.t("ena_disa"); field: "autoPrint" }
                TwoLineSwitch { title: root.t("print_only_bill"); subtitle: root.t("print_order_kot_if_off"); field: "onlyBill" }
                TwoLineSwitch { title: root.t("print_only_kot"); subtitle: root.t("print_for_kitchen"); field: "onlyKot" }
                Loader {
                    width: parent.width
                    active: parent.visible
                    sourceComponent: Column {
                        width: parent ? parent.width : 300
                        spacing: 6
                        RowLayout {
                            width: parent.width
                            Item { Layout.fillWidth: true; height: 1 }
                            ToolButton {
                                objectName: "testHeaderSize"
                                icon.name: "print"
                                text: LocalString.tr("print", LocalString.revision)
                                onClicked: {
                                    const p = Registry.get("PrinterController")
                                    if (p && typeof p.testHeightTicket === "function")
                                        p.testHeightTicket(root.holder.billHeaderFontSize)
                                }
                            }
                        }
                        SliderRow { title: LocalString.tr("bill_header_font_size", LocalString.revision); field: "billHeaderFontSize"; from: 1; to: 8; divisions: 8 }
                        SliderRow { title: LocalString.tr("bill_normal_font_size", LocalString.revision); field: "billNormalFontSize"; from: 8; to: 25; divisions: 17 }
                        SliderRow { title: LocalString.tr("qr_code_size", LocalString.revision); field: "qrSize"; from: 1; to: 8; divisions: 8 }
                        SwitchTile { label: root.t("enable_item_name_wrap"); field: "enableWordWrap" }
                        SliderRow { title: LocalString.tr("bill_height_adjust", LocalString.revision); field: "billHeight"; from: 0; to: 400; divisions: 10 }
                    }
                }
            }

            // 4. Bill
            Section {
                objectName: "sectionBill"
                title: LocalString.tr("bill_settings_lbl", LocalString.revision)
                TwoLineSwitch { title: root.t("show_bill_number"); subtitle: root.t("ena_disa"); field: "enableBillNo" }
                TwoLineSwitch {
                    objectName: "resetBillTile"
                    title: LocalString.tr("reset_bill_everyday", LocalString.revision); subtitle: root.t("ena_disa"); field: "enableBillReset"
                    beforeToggle: function(wanted) {
                        if (!AdminPinHelper.shouldRequireAdminPinForAction())
                            return true
                        return pinPrompt.showAdminPinValidationDialog(LocalString.tr("enter_pin_lbl", LocalString.revision))
                    }
                }
                Column {
                    visible: root.holder.enableBillNo
                    width: parent.width
                    spacing: 8
                    MyTextField { width: parent.width; name: LocalString.tr("bill_no_label", LocalString.revision); maxLength: 10; text: root.holder.billNoLabelController; onTextChanged: root.holder.billNoLabelController = text }
                    MyTextField { objectName: "billNoPrefixField"; width: parent.width; name: LocalString.tr("bill_no_prefix", LocalString.revision); maxLength: 10; text: root.holder.billNoPrefixController; onTextChanged: root.holder.billNoPrefixController = text }
                    MyTextField {
                        objectName: "billSerialField"
                        width: parent.width; name: LocalString.tr("bill_no_serial", LocalString.revision); keyboardType: "number"
                        numberRule: "wholeQuantity"; numberOptional: true
                        readOnly: !root.holder.enableCustomBillNoPrefix
                        text: root.holder.storeBillSerialController
                        onTextChanged: root.holder.storeBillSerialController = text
                    }
                }
                TwoLineSwitch { title: root.t("show_kot_number"); subtitle: root.t("ena_disa"); field: "enableKotNo" }
                Column {
                    visible: root.holder.enableKotNo
                    width: parent.width
                    spacing: 8
                    MyTextField { width: parent.width; name: LocalString.tr("kot_no_label", LocalString.revision); maxLength: 10; text: root.holder.kotNoLabelController; onTextChanged: root.holder.kotNoLabelController = text }
                    MyTextField { width: parent.width; name: LocalString.tr("kot_no_prefix", LocalString.revision); maxLength: 10; text: root.holder.kotNoPrefixController; onTextChanged: root.holder.kotNoPrefixController = text }
                    MyTextField {
                        objectName: "kotSerialField"
                        width: parent.width; name: LocalString.tr("kot_no_serial", LocalString.revision); keyboardType: "number"
                        numberRule: "wholeQuantity"; numberOptional: true
                        readOnly: !root.holder.enableCustomBillNoPrefix
                        text: root.holder.kotNoSerialController
                        onTextChanged: root.holder.kotNoSerialController = text
                    }
                }
                TwoLineSwitch { title: LocalString.tr("reset_kot_everyday", LocalString.revision); subtitle: root.t("ena_disa"); field: "enableKotReset" }
                Item {
                    visible: root.holder.enableKotReset
                    width: parent.width
                    height: resetField.implicitHeight
                    MyTextField { id: resetField; width: parent.width; name: LocalString.tr("reset_time_lbl", LocalString.revision); readOnly: true; text: root.holder.kotResetTimeController }
                    TapHandler { onTapped: timeDialog.openAt(new Date()) }
                }
                Section {
                    title: LocalString.tr("thermal_field_sequence", LocalString.revision)
                    Text { textFormat: Text.PlainText; text: LocalString.tr("reorder_invoice_fields", LocalString.revision); font.bold: true }
                    Column {
                        id: sequence
                        objectName: "fieldSequence"
                        width: parent.width
                        readonly property real rowHeight: 40
                        Repeater {
                            model: root.holder.thermalItemFieldSequence
                            delegate: Rectangle {
                                id: rowItem
                                required property string modelData
                                required property int index
                                width: sequence.width; height: sequence.rowHeight
                                color: drag.active ? "#E3F2FD" : "white"
                                border.color: "#EEEEEE"
                                Row {
                                    anchors.verticalCenter: parent.verticalCenter
                                    x: 8; spacing: 8
                                    KIcon { name: "drag_handle"; size: 18 }
                                    Text { textFormat: Text.PlainText; text: rowItem.modelData }
                                }
                                DragHandler {
                                    id: drag
                                    yAxis.enabled: true
                                    xAxis.enabled: false
                                    onActiveChanged: {
                                        if (active)
                                            return
                                        const dropped = Math.max(0, Math.round((rowItem.y + sequence.rowHeight / 2) / sequence.rowHeight))
                                        const target = dropped > rowItem.index ? dropped : Math.min(dropped, rowItem.index)
                                        root.holder.thermalItemFieldSequence =
                                            InvoiceDocuments.reorder(root.holder.thermalItemFieldSequence, rowItem.index, target)
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // 5. Price summary
            Section {
                title: LocalString.tr("price_summary_settings", LocalString.revision)
                SwitchTile { label: root.t("hide_sgst_cgst_num"); field: "hideCgstSgst" }
                SwitchTile { label: root.t("hide_rupees_sym"); field: "hideRupeeSymbol" }
                SwitchTile { label: LocalString.tr("hide_amount_paid", LocalString.revision); field: "hideAmountPaid" }
                SwitchTile { label: LocalString.tr("hide_amount_returned", LocalString.revision); field: "hideAmountReturned" }
                SwitchTile { label: LocalString.tr("show_bill_status", LocalString.revision); field: "showBillStatus" }
                SwitchTile { label: LocalString.tr("show_payment_method", LocalString.revision); field: "showPaymentMethod" }
                SwitchTile { label: LocalString.tr("show_payment_status", LocalString.revision); field: "showPaymentStatus" }
            }

            // 6. A4
            Section {
                title: LocalString.tr("a4_bill_setting", LocalString.revision)
                TwoLineSwitch { title: root.t("a4_logo_lbl"); subtitle: root.t("ena_disa"); field: "enableA4Logo" }
                ImageRow {
                    objectName: "a4LogoRow"
                    title: LocalString.tr("a4_logo_image", LocalString.revision); subtitle: LocalString.tr("store_logo_on_a4", LocalString.revision)
                    file: root.holder.a4LogoFile; link: root.holder.a4Logo; caption: root.t("inv_logo")
                    onDeleteRequested: root.holder.clearImage("a4logo")
                    onRowTapped: root.chooseSource("a4logo", false)
                }
                MyTextField {
                    width: parent.width; name: root.t("bank_details"); minLines: 2; maxLines: 5; maxLength: 500
                    text: root.bankDetailsText
                    onTextChanged: { root.bankDetailsText = text; root.holder.bankDetails = text }
                }
                MyTextField {
                    width: parent.width; name: root.t("terms"); minLines: 2; maxLines: 5; maxLength: 500
                    text: root.termsText
                    onTextChanged: { root.termsText = text; root.holder.storeTermsAndCondition = text }
                }
            }

            // 7. Notes
            Section {
                title: LocalString.tr("header_footer_notes", LocalString.revision)
                MyTextField {
                    objectName: "footerField"
                    width: parent.width; name: LocalString.tr("footer_notes_lbl", LocalString.revision); isRequired: true; maxLength: 100
                    text: root.holder.footerTextController
                    onTextChanged: { root.holder.footerTextController = text; root.holder.footerText = text }
                }
                SwitchTile { label: LocalString.tr("enable_note_below_name", LocalString.revision); field: "headerNotesBelowAddressEnable" }
                MyTextField { width: parent.width; name: LocalString.tr("note_below_name", LocalString.revision); maxLength: 100; text: root.holder.headerNotesBelowAddressController; onTextChanged: root.holder.headerNotesBelowAddressController = text }
                SwitchTile { label: LocalString.tr("note_below_addr_bold", LocalString.revision); field: "headerNoteBold" }
                SwitchTile { label: LocalString.tr("enable_note_below_footer", LocalString.revision); field: "belowFooterNotesEnable" }
                MyTextField { width: parent.width; name: LocalString.tr("note_below_footer", LocalString.revision); maxLength: 100; text: root.holder.belowFooterNotesController; onTextChanged: root.holder.belowFooterNotesController = text }
                SwitchTile { label: LocalString.tr("note_below_footer_bold", LocalString.revision); field: "belowFooterNotesBold" }
            }

            // 8. Additional
            Section {
                objectName: "sectionAdditional"
                title: LocalString.tr("additional_settings", LocalString.revision)
                SwitchTile { label: root.t("print_regional_lang"); field: "printInRegionalLanguage" }
                Text { textFormat: Text.PlainText; text: LocalString.tr("default_order_type", LocalString.revision); font.bold: true }
                ListView {
                    objectName: "orderTypeChips"
                    width: parent.width
                    height: 40
                    orientation: ListView.Horizontal
                    spacing: 8
                    clip: true
                    model: root.holder.orderTypes
                    delegate: Rectangle {
                        required property string modelData
                        readonly property bool chosen: root.holder.defaultOrderType === modelData
                        width: Math.max(70, chipText.implicitWidth + 20); height: 40; radius: 8
                        color: chosen ? "#E3F2FD" : "white"
                        border.color: chosen ? "#0E7CF4" : "#EEEEEE"
                        Text { textFormat: Text.PlainText; id: chipText; anchors.centerIn: parent; text: root.orderTypeLabel(modelData, LocalString.revision) }
                        TapHandler { onTapped: root.holder.defaultOrderType = modelData }
                    }
                }
                SwitchTile { label: LocalString.tr("hide_order_type", LocalString.revision); field: "hideOrderType" }
            }

            // 9. Footer line
            Section {
                title: LocalString.tr("powered_by_lbl", LocalString.revision)
                SwitchTile { label: LocalString.tr("show_powered_by", LocalString.revision); field: "enablePoweredByKiravo" }
            }
        }
    }

    Rectangle {
        id: bottomBar
        anchors.bottom: parent.bottom
        width: parent.width
        height: submitButton.height + 40
        color: "white"
        CustomButtons {
            id: submitButton
            objectName: "submitInvoiceSettings"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 10
            label: root.t("submit")
            color: "#0E7CF4"
            onTapped: root.submit()
        }
    }

    Popup {
        id: timeDialog
        DialogKeys.onReturnPressed: { root.holder.kotResetTimeController = picker.timeText; timeDialog.close() }
        DialogKeys.onEscapePressed: timeDialog.close()
        objectName: "resetTimeDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        function openAt(now) {
            picker.hour = now.getHours()
            picker.minute = now.getMinutes()
            open()
        }
        Column {
            spacing: 10
            TimePicker { id: picker }
            Row {
                spacing: 10
                Button { text: LocalString.tr("cancel", LocalString.revision); onClicked: timeDialog.close() }
                Button {
                    objectName: "resetTimeOk"
                    text: LocalString.tr("ok_lbl", LocalString.revision)
                    onClicked: {
                        root.holder.kotResetTimeController = picker.timeText
                        timeDialog.close()
                    }
                }
            }
        }
    }
}
