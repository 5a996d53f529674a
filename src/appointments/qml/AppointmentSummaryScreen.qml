import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The right-hand panel of the appointment picker: what is booked or billed (the cart's lines and
// totals), the customer, date and times, booking amount or amount collected, remark, service address,
// staff, attachments, the payment method with its split, and the one save action of the mode.
Rectangle {
    id: panel
    objectName: "appointmentSummary"
    property string mode: "create"          // "create", "edit" or "bill"
    property string appointmentId: ""
    readonly property bool billing: mode === "bill"
    readonly property var sale: Registry.get("Sale")
    readonly property var payment: Registry.get("SalePayment")
    readonly property var saleTable: Registry.get("SaleTable")
    readonly property var customer: Registry.get("CustomerForm")
    readonly property var form: AppointmentScreens.appointmentController()
    readonly property var files: AppointmentScreens.attachmentController()
    property bool showAttachments: true
    property bool collectedTyped: false
    property bool showMoreCustomerFields: false
    // The bill's line edit (the billing screen's line dialog).
    signal editLineRequested(int index)
    color: "white"
    radius: 10

    // The checkout panel's engine for the lines, the totals rows and the staff choice.
    CheckoutPanel {
        id: lines
        onChargesDialogRequested: chargesDialog.open()
    }

    // The booking form's balance follows the grand total (the amount collected until the cashier types).
    Connections {
        target: panel.sale
        function onGrandTotalChanged() { panel.form.followGrandTotal(panel.sale.grandTotal) }
        function onLinesChanged() { panel.form.followGrandTotal(panel.sale.grandTotal) }
    }
    Connections {
        target: panel.form
        function onBookingAmountChanged() { panel.form.followGrandTotal(panel.sale.grandTotal) }
    }
    Component.onCompleted: {
        form.summaryOpened(mode)
        // The printing settings as the server has them now: the confirmation and the bill print with them.
        const printer = Registry.get("PrinterController")
        if (printer && typeof printer.getStoreSetting === "function") printer.getStoreSetting(true)
        form.followGrandTotal(sale ? sale.grandTotal : 0)
        Qt.callLater(() => customerSection.focusName())
    }
    Component.onDestruction: form.summaryClosed()
    // "View File" of a PDF or image: the application's own preview.
    Connections {
        target: panel.files
        function onPreviewRequested(fileModel, address) { attachmentPreview.show(fileModel, address) }
    }
    FilePreviewDialog { id: attachmentPreview; objectName: "apptFilePreview" }

    // A payment method's name in the language in force ("CASH + UPI" part by part), as the checkout shows it.
    function methodLabel(m) {
        return String(m).split(" + ").map(part => {
            const key = part.toLowerCase()
            const shown = LocalString.tr(key, LocalString.revision)
            return shown === key ? part : shown
        }).join(" + ")
    }

    readonly property bool hasDiscount: !!sale && sale.discount > 0
    readonly property bool hasCharges: lines.appliedCharges.count > 0

    // The action bar's buttons and the totals' edit buttons.
    function quickAction(key) {
        if (key === "items") payment.showItems = !payment.showItems
        else if (key === "customers") customerDialog.open()
        else if (key === "staff") staffDialog.openFor()
        else if (key === "discount" && billing) discountDialog.open()
        else if (key === "charges" && billing) lines.tapQuickAction("charges")
    }

    function save() {
        if (form.isSaving)
            return
        if (payment.paymentMethod.toUpperCase() === "CASH + UPI") {
            splitDialog.open()
            return
        }
        form.save(mode, appointmentId)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6

        // ---- action bar ------------------------------------------------------------------------
        // Discount and Charges belong to the bill; a booking is priced without them.
        Row {
            Layout.fillWidth: true
            spacing: 4
            Repeater {
                model: panel.billing
                       ? [ { key: "items", label: "items" }, { key: "discount", label: "discount" }, { key: "charges", label: "charges" },
                           { key: "customers", label: "customers" }, { key: "staff", label: "staff" } ]
                       : [ { key: "items", label: "items" }, { key: "customers", label: "customers" }, { key: "staff", label: "staff" } ]
                Button {
                    required property var modelData
                    objectName: "apptAction_" + modelData.key
                    text: LocalString.tr(modelData.label, LocalString.revision)
                    highlighted: modelData.key === "items" ? panel.payment.showItems
                                 : modelData.key === "staff" ? panel.payment.assignedStaffName !== ""
                                 : modelData.key === "discount" ? panel.hasDiscount
                                 : modelData.key === "charges" ? panel.hasCharges
                                 : true
                    onClicked: panel.quickAction(modelData.key)
                }
            }
        }

        ScrollView {
            id: scroller
            objectName: "apptSummaryScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: availableWidth
            contentHeight: summaryBody.implicitHeight
            ColumnLayout {
                id: summaryBody
                width: scroller.availableWidth
                spacing: 8

                // items: a header over the lines, or the note of an empty cart
                RowLayout {
                    objectName: "apptItemsHeader"
                    visible: panel.payment.showItems
                    Layout.fillWidth: true
                    Text { textFormat: Text.PlainText; text: LocalString.tr("itm_name", LocalString.revision); font.bold: true; font.pixelSize: 12; Layout.fillWidth: true }
                    Text { textFormat: Text.PlainText; text: LocalString.tr("qty", LocalString.revision); font.bold: true; font.pixelSize: 12
                           Layout.preferredWidth: Math.max(60, (panel.Window.width || 1000) * 0.1); horizontalAlignment: Text.AlignHCenter }
                    Text { textFormat: Text.PlainText; text: LocalString.tr("amt", LocalString.revision); font.bold: true; font.pixelSize: 12
                           Layout.preferredWidth: 70; horizontalAlignment: Text.AlignRight }
                }
                Text { textFormat: Text.PlainText; visible: lines.lineModel.count === 0; text: LocalString.tr("appt_add_item_cart", LocalString.revision); color: "#6C757D"; Layout.alignment: Qt.AlignHCenter }
                Rectangle {
                    visible: !panel.payment.showItems && lines.lineModel.count > 0
                    Layout.fillWidth: true; height: 40; radius: 8; color: "#F1F3F5"
                    Text { textFormat: Text.PlainText; x: 8; anchors.verticalCenter: parent.verticalCenter; text: "🛍 " + LocalString.tr("items", LocalString.revision) + ": " + lines.lineModel.count }
                    Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter
                           objectName: "apptCompactTotal"
                           // The bill's own total, as its Grand Total row says it (tax included, the booking's payment off).
                           text: LocalString.tr("appt_total_amount", LocalString.revision) + ": " + Utils.formatCurrency(panel.form.balanceAmount) }
                }
                // One entry per line: quantity steps, amount, special instruction, details, add-ons,
                // delete (asked first) and, on the bill, the line's edit dialog.
                Repeater {
                    model: panel.payment.showItems ? lines.lineModel : null
                    ColumnLayout {
                        id: lineEntry
                        required property var record
                        required property int index
                        objectName: "apptLine_" + index
                        Layout.fillWidth: true
                        spacing: 0
                        RowLayout {
                            Layout.fillWidth: true
                            Text { textFormat: Text.PlainText; objectName: "apptLineName"; Layout.fillWidth: true; elide: Text.ElideRight; text: lineEntry.record.name
                                   MouseArea { anchors.fill: parent; onClicked: lines.toggleDetails(lineEntry.index) } }
                            ToolButton { text: "−"; palette.buttonText: "#E53935"; onClicked: lineEntry.record.loose ? lines.step(lineEntry.index, true) : lines.minus(lineEntry.index) }
                            Text { textFormat: Text.PlainText; objectName: "apptLineQty"; text: lineEntry.record.quantityText }
                            ToolButton { text: "+"; palette.buttonText: "#43A047"; onClicked: lineEntry.record.loose ? lines.step(lineEntry.index, false) : lines.plus(lineEntry.index) }
                            Text { textFormat: Text.PlainText; text: lineEntry.record.total; Layout.preferredWidth: 70; horizontalAlignment: Text.AlignRight }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            Text { textFormat: Text.PlainText; text: LocalString.tr("special_instruction", LocalString.revision); font.pixelSize: 11; color: "#6C757D" }
                            ToolButton { objectName: "apptLineInstruction"; text: lineEntry.record.remark === "" ? "+" : "✎"
                                         onClicked: instructionDialog.openFor(lineEntry.index, lineEntry.record.remark) }
                            Item { Layout.fillWidth: true }
                            ToolButton { objectName: "apptLineInfo"; text: "ⓘ"; onClicked: lines.toggleDetails(lineEntry.index) }
                            ToolButton { objectName: "apptLineDelete"; text: "🗑"; palette.buttonText: "#E53935"; onClicked: deleteDialog.openFor(lineEntry.index) }
                            ToolButton { objectName: "apptLineEdit"; visible: panel.billing; text: "✎"; onClicked: panel.editLineRequested(lineEntry.index) }
                        }
                        Text { textFormat: Text.PlainText; objectName: "apptLineRemark"; visible: lineEntry.record.remark !== ""; Layout.fillWidth: true
                               text: lineEntry.record.remark; color: "#E53935"; elide: Text.ElideRight; font.pixelSize: 11 }
                        // Add-ons: the chosen ones with their edit button, else a chip to choose some.
                        Text {
                            textFormat: Text.PlainText
                            objectName: "apptLineAddAddOns"
                            visible: lineEntry.record.canAddAddons
                            text: "⊕ " + LocalString.tr("appt_addons", LocalString.revision); color: "#1565C0"; font.pixelSize: 11
                            MouseArea { anchors.fill: parent; onClicked: addOnDialog.openFor(lineEntry.index, false) }
                        }
                        RowLayout {
                            visible: lineEntry.record.addonText !== ""
                            Layout.fillWidth: true
                            ToolButton { objectName: "apptLineEditAddOns"; text: "✎"; onClicked: addOnDialog.openFor(lineEntry.index, true) }
                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true; wrapMode: Text.Wrap; font.pixelSize: 11
                                text: LocalString.tr("appt_addons", LocalString.revision) + ": " + lineEntry.record.addonText
                                      + (lineEntry.record.addonMore !== "" ? ", " : "")
                            }
                            // "+n more": a tap shows the other add-ons at once (the tip stays 5 s) and in a
                            // popup where it was tapped.
                            Rectangle {
                                objectName: "apptAddonMore_" + lineEntry.index
                                visible: lineEntry.record.addonMore !== ""
                                implicitWidth: moreText.implicitWidth + 12; implicitHeight: moreText.implicitHeight + 6; radius: 10
                                color: "#E3F2FD"
                                Text { id: moreText; textFormat: Text.PlainText; anchors.centerIn: parent; font.pixelSize: 11; color: "#1565C0"
                                    text: lineEntry.record.addonMore }
                                ToolTip { id: moreTip; objectName: "apptAddonMoreTip"; text: lineEntry.record.addonRest; timeout: 5000; delay: 0 }
                                TapHandler {
                                    onTapped: (point) => {
                                        moreTip.open()
                                        const at = parent.mapToItem(null, point.position.x, point.position.y)
                                        addonRestPopup.showAt(at.x, at.y, lineEntry.record.addonRest)
                                    }
                                }
                            }
                        }
                        // The details: price, tax and, on the bill, the line's discount.
                        Rectangle {
                            visible: lineEntry.record.expanded
                            Layout.fillWidth: true
                            implicitHeight: detailColumn.implicitHeight + 8
                            radius: 6; color: "#F1F3F5"
                            Column {
                                id: detailColumn
                                x: 6; y: 4; width: parent.width - 12
                                Repeater {
                                    model: { lineEntry.record; return panel.form.lineDetailsAt(lineEntry.index, panel.billing) }
                                    RowLayout {
                                        required property var modelData
                                        width: detailColumn.width
                                        Text { textFormat: Text.PlainText; text: LocalString.tr(parent.modelData.label, LocalString.revision); color: "#6C757D"; font.pixelSize: 11; Layout.fillWidth: true }
                                        Text { textFormat: Text.PlainText; text: parent.modelData.value; color: "#6C757D"; font.pixelSize: 11 }
                                    }
                                }
                            }
                        }
                        Rectangle { Layout.fillWidth: true; height: 1; color: "#212529"; opacity: 0.3 }
                    }
                }
                // totals
                Repeater {
                    model: { lines.grandTotalText; panel.form.bookingAmount; panel.saleTable.isCreatingKot; return panel.form.totalsRows(panel.billing) }
                    RowLayout {
                        required property var modelData
                        readonly property string kind: modelData.kind
                        objectName: kind === "charge" ? "apptChargeRow_" + modelData.name : kind === "row" ? "" : "apptTotals_" + kind
                        Layout.fillWidth: true
                        Rectangle { visible: parent.kind === "divider"; Layout.fillWidth: true; height: 1; color: "#DEE2E6" }
                        RoundButton {
                            objectName: "apptChargeRemove_" + (modelData.name || "")
                            visible: parent.kind === "charge"
                            implicitWidth: 22; implicitHeight: 22; padding: 0; text: "×"
                            palette.button: "#E53935"; palette.buttonText: "white"
                            onClicked: lines.removeCharge(modelData.name)
                        }
                        Text {
                            textFormat: Text.PlainText; visible: parent.kind !== "divider"
                            text: modelData.label || ""; Layout.fillWidth: parent.kind !== "discount" && parent.kind !== "charges"
                            font.pixelSize: 12; font.bold: modelData.bold === true
                        }
                        RoundButton {
                            objectName: "apptEdit_" + parent.kind
                            visible: parent.kind === "discount" || parent.kind === "charges"
                            implicitWidth: 22; implicitHeight: 22; padding: 0; text: "✎"
                            onClicked: panel.quickAction(parent.kind)
                        }
                        Item { visible: parent.kind === "discount" || parent.kind === "charges"; Layout.fillWidth: true }
                        Text {
                            textFormat: Text.PlainText; visible: parent.kind !== "divider"
                            text: modelData.value || ""; font.pixelSize: 12; font.bold: modelData.bold === true
                            color: modelData.color ? modelData.color : "#212529"
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Text { textFormat: Text.PlainText; text: LocalString.tr("grand_total", LocalString.revision); font.bold: true; font.pixelSize: 15; color: "#43A047"; Layout.fillWidth: true }
                    Text { textFormat: Text.PlainText; objectName: "apptBalance"; text: Utils.formatCurrency(panel.form.balanceAmount); font.bold: true; font.pixelSize: 15; color: "#43A047" }
                }

                // customer
                AppointmentCustomerSection {
                    id: customerSection
                    Layout.fillWidth: true
                    engine: lines
                    showMore: panel.showMoreCustomerFields
                    onShowMoreChanged: panel.showMoreCustomerFields = showMore
                    onBirthdayRequested: birthdayDialog.open()
                }
                // booking card
                TextField {
                    objectName: panel.billing ? "apptAmountCollected" : "apptBookingAmount"
                    Layout.fillWidth: true
                    placeholderText: panel.billing ? LocalString.tr("amt_coll", LocalString.revision) + " *" : LocalString.tr("appt_booking_amount", LocalString.revision) + " *"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    // Every key is taken, so the field shows what was typed; the shared rule refuses it, naming the field.
                    readonly property string shownName: panel.billing ? LocalString.tr("amt_coll", LocalString.revision) : LocalString.tr("appt_booking_amount", LocalString.revision)
                    readonly property string numberError: (LocalString.revision, text.trim() === "" ? ""
                        : panel.billing ? NumberRules.error(text, shownName, "amountOrZero") : NumberRules.error(text, shownName, "amount"))
                    property bool checked: false
                    readonly property string errorText: checked ? numberError : ""
                    function validate() { checked = true; return numberError === "" }
                    text: panel.billing ? panel.form.amountCollectedController : panel.form.bookingAmountController
                    onTextEdited: {
                        if (panel.billing) {
                            panel.collectedTyped = true
                            panel.form.typeAmountCollected(text)
                        } else {
                            panel.form.bookingAmountController = text
                            panel.form.bookingAmount = text
                        }
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "apptBookingAmountError"
                    visible: !panel.billing && text !== "" && panel.form.bookingAmountController !== ""
                    text: panel.form.bookingAmountError(panel.form.bookingAmountController)
                    color: "#E53935"; font.pixelSize: 11
                }
                // The bill's amount collected: its check shows once the cashier has typed into it.
                Text {
                    textFormat: Text.PlainText
                    objectName: "apptAmountCollectedError"
                    visible: panel.billing && panel.collectedTyped && text !== ""
                    text: { LocalString.revision; return panel.form.amountCollectedError(panel.form.amountCollectedController) }
                    color: "#E53935"; font.pixelSize: 11
                }
                // Date and times: tiles that open a calendar and a 12-hour time dialog.
                RowLayout {
                    Layout.fillWidth: true
                    Button {
                        objectName: "apptDate"; Layout.fillWidth: true
                        text: "🗓 " + LocalString.tr("appt_date", LocalString.revision) + ": " + (panel.form ? panel.form.dateText : "")
                        onClicked: dateDialog.open()
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Button {
                        objectName: "apptStart"; Layout.fillWidth: true
                        text: "🕒 " + LocalString.tr("appt_start", LocalString.revision) + ": " + (panel.form ? panel.form.twelveHour(panel.form.startTimeText) : "")
                        onClicked: timeDialog.openFor("start")
                    }
                    Button {
                        objectName: "apptEnd"; Layout.fillWidth: true
                        text: "🕒 " + LocalString.tr("appt_end", LocalString.revision) + ": " + (panel.form ? panel.form.twelveHour(panel.form.endTimeText) : "")
                        onClicked: timeDialog.openFor("end")
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "apptTimesShown"
                    text: panel.form.twelveHour(panel.form.startTimeText) + " – " + panel.form.twelveHour(panel.form.endTimeText)
                    color: "#6C757D"; font.pixelSize: 11
                }
                Rectangle {
                    readonly property real d: panel.form.amountCollected - panel.form.balanceAmount
                    objectName: "apptBalanceHint"
                    visible: Math.abs(d) > 0.01
                    Layout.fillWidth: true; height: 30; radius: 6; color: "#F1F3F5"
                    Text { textFormat: Text.PlainText; x: 8; anchors.verticalCenter: parent.verticalCenter
                           text: "🛈 " + LocalString.tr(parent.d >= 0 ? "need_to_ret" : "need_to_coll", LocalString.revision) }
                    Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter
                           text: "₹ " + Math.abs(parent.d).toFixed(2) }
                }
                TextArea {
                    objectName: "apptRemark"
                    Layout.fillWidth: true
                    placeholderText: LocalString.tr("appt_enter_remark", LocalString.revision)
                    text: panel.form.descriptionController
                    onTextChanged: if (text !== panel.form.descriptionController) panel.form.descriptionController = text
                    textFormat: TextEdit.PlainText
                }

                // loyalty: in the booking modes only once a save has been answered (the sale is a KOT until then)
                Column {
                    Layout.fillWidth: true
                    spacing: 4
                    visible: panel.saleTable ? !panel.saleTable.isCreatingKot : false
                    Rectangle {
                        objectName: "apptLoyaltyApplied"
                        visible: lines.loyaltyAppliedText !== ""
                        width: parent.width; height: visible ? 34 : 0; radius: 8; border.color: "#2E7D32"
                        Label { textFormat: Text.PlainText; anchors.centerIn: parent; text: lines.loyaltyAppliedText; color: "#2E7D32"; font.bold: true }
                    }
                    Rectangle {
                        objectName: "apptLoyaltyNextTime"
                        visible: lines.nextTimeText !== ""
                        width: parent.width; height: visible ? 46 : 0; radius: 8; border.color: "#FFA000"
                        Column {
                            anchors.centerIn: parent
                            Label { textFormat: Text.PlainText; text: LocalString.tr("appt_next_discount", LocalString.revision); color: "#FFA000" }
                            Label { textFormat: Text.PlainText; text: lines.nextTimeText }
                        }
                    }
                }

                // address and staff
                ColumnLayout {
                    Layout.fillWidth: true
                    visible: panel.form.selectedAppointmentType === "HOME_VISIT" || panel.form.selectedAppointmentType === "DELIVERY"
                    TextField {
                        objectName: "apptAddressLine2"; Layout.fillWidth: true
                        placeholderText: LocalString.tr("appt_landmark", LocalString.revision)
                        text: panel.form.addressLine2Controller
                        onTextEdited: { panel.form.addressLine2Controller = text; panel.form.addressLine2 = text }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        TextField {
                            objectName: "apptAddressLine1"; Layout.fillWidth: true
                            placeholderText: LocalString.tr("appt_address", LocalString.revision) + " *"
                            text: panel.form.addressLine1Controller
                            onTextEdited: { panel.form.addressLine1Controller = text; panel.form.addressLine1 = text }
                        }
                        // The location mark: a tap opens the map picker.
                        LocationPulse { objectName: "apptMapButton"; Layout.preferredWidth: 60; Layout.preferredHeight: 60; onClicked: addressPicker.openPicker() }
                    }
                    Text { textFormat: Text.PlainText; visible: panel.form.addressLine1Controller !== "" && text !== ""; text: panel.form.addressError(panel.form.addressLine1Controller); color: "#E53935"; font.pixelSize: 11 }
                }
                // The staff row, once a member is chosen: the field and its drop-down open the staff list.
                ColumnLayout {
                    Layout.fillWidth: true
                    visible: panel.payment ? panel.payment.assignedStaffName !== "" : false
                    spacing: 2
                    Label { textFormat: Text.PlainText; text: LocalString.tr("appt_select_staff", LocalString.revision); color: "#6C757D"; font.pixelSize: 11 }
                    RowLayout {
                        Layout.fillWidth: true
                        TextField {
                            objectName: "apptStaff"
                            Layout.fillWidth: true
                            readOnly: true
                            placeholderText: LocalString.tr("appt_select_staff", LocalString.revision)
                            text: panel.payment ? panel.payment.staffNameController : ""
                            Keys.onReturnPressed: staffDialog.openFor()
                            Keys.onSpacePressed: staffDialog.openFor()
                            MouseArea { anchors.fill: parent; onClicked: staffDialog.openFor() }
                        }
                        ToolButton { objectName: "apptStaffDropDown"; text: "▾"; onClicked: staffDialog.openFor() }
                        ToolButton { objectName: "apptStaffRemove"; text: "✕"; palette.buttonText: "#E53935"; onClicked: lines.removeStaff() }
                    }
                }

                // attachments
                RowLayout {
                    Layout.fillWidth: true
                    Button { objectName: "addAttachmentButton"; text: "🖇 " + LocalString.tr("appt_add_attachment", LocalString.revision); onClicked: panel.files.pickFiles() }
                    ToolButton { text: panel.showAttachments ? "▲" : "▼"; onClicked: panel.showAttachments = !panel.showAttachments }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    visible: panel.showAttachments
                    Text { textFormat: Text.PlainText; visible: panel.files.count === 0; text: "🗎 " + LocalString.tr("appt_no_attachments", LocalString.revision); color: "#6C757D" }
                    RowLayout {
                        visible: panel.files.count > 0
                        Text { textFormat: Text.PlainText; objectName: "attachmentHeader"; text: "🖇 " + panel.files.headerText; Layout.fillWidth: true }
                        Button { text: LocalString.tr("appt_clear_all", LocalString.revision); flat: true; onClicked: panel.files.clearAll() }
                    }
                    Repeater {
                        model: panel.files.allAttachments
                        RowLayout {
                            id: attachment
                            required property var record
                            required property int index
                            Layout.fillWidth: true
                            Rectangle { width: 28; height: 28; radius: 4; color: Qt.rgba(Qt.color(attachment.record.color).r, Qt.color(attachment.record.color).g, Qt.color(attachment.record.color).b, 0.1)
                                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: ({ pdf: "PDF", doc: "DOC", image: "🖼", sheet: "XLS", zip: "ZIP", text: "TXT" })[attachment.record.kind] || "🗎"; font.bold: true; font.pixelSize: 9; color: attachment.record.color } }
                            Column {
                                Layout.fillWidth: true
                                Text { textFormat: Text.PlainText; objectName: "attachmentName"; width: parent.width; elide: Text.ElideRight; text: attachment.record.name }
                                Text { textFormat: Text.PlainText; text: attachment.record.detail; color: "#6C757D"; font.pixelSize: 11 }
                            }
                            ToolButton { objectName: "attachmentView_" + attachment.index; text: "👁"; ToolTip.text: LocalString.tr("appt_view_file", LocalString.revision); ToolTip.visible: hovered; onClicked: panel.files.openAttachment(attachment.index) }
                            ToolButton { objectName: "attachmentRemove_" + attachment.index; text: "🗑"; ToolTip.text: LocalString.tr("appt_remove", LocalString.revision); ToolTip.visible: hovered; onClicked: panel.files.removeAttachment(attachment.index) }
                        }
                    }
                }
                Item { Layout.preferredHeight: 40 }
            }
        }

        // ---- bottom bar ------------------------------------------------------------------------
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 110
            radius: 8
            gradient: Gradient { GradientStop { position: 0; color: "#0E7CF4" } GradientStop { position: 1; color: "#0A5CB8" } }
            ColumnLayout {
                anchors.fill: parent; anchors.margins: 6
                ListView {
                    id: methods
                    Layout.fillWidth: true
                    Layout.preferredHeight: 30
                    orientation: ListView.Horizontal
                    spacing: 4
                    clip: true
                    model: panel.payment.paymentMethods
                    delegate: Rectangle {
                        required property string modelData
                        readonly property bool chosen: panel.payment.paymentMethod === modelData
                        objectName: "apptPay_" + modelData
                        width: payText.implicitWidth + 16; height: 28; radius: 6
                        color: "white"; border.color: chosen ? "#0E7CF4" : "#DEE2E6"; border.width: chosen ? 2 : 1
                        Text { textFormat: Text.PlainText; id: payText; anchors.centerIn: parent; text: panel.methodLabel(modelData) + (parent.chosen ? " ✓" : ""); color: parent.chosen ? "#2E7D32" : "#212529"; font.pixelSize: 11 }
                        MouseArea { anchors.fill: parent; onClicked: panel.form.choosePayment(modelData) }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Column {
                        Text { textFormat: Text.PlainText; text: lines.lineModel.count + " " + LocalString.tr("items", LocalString.revision); color: "white"; font.pixelSize: 11 }
                        Text { textFormat: Text.PlainText; objectName: "apptGrandTotal"; text: Utils.formatCurrency(panel.form.balanceAmount); color: "white"; font.bold: true; font.pixelSize: 16 }
                    }
                    Item { Layout.fillWidth: true }
                    // The bill only: the checkout's round-off of the grand total.
                    CheckBox {
                        objectName: "apptRoundOff"
                        visible: panel.billing
                        checked: panel.sale ? panel.sale.isRoundOffEnabled : false
                        onToggled: lines.setRoundOff(checked)
                    }
                    Text {
                        textFormat: Text.PlainText; visible: panel.billing; color: "white"
                        text: LocalString.tr("round_off", LocalString.revision)
                    }
                    CheckBox {
                        objectName: "apptPrintCheck"
                        checked: panel.form.printBookingConfirmation
                        onToggled: panel.form.printBookingConfirmation = checked
                    }
                    Text {
                        textFormat: Text.PlainText; text: LocalString.tr("print", LocalString.revision); color: "white"
                        TapHandler { onTapped: panel.form.printBookingConfirmation = !panel.form.printBookingConfirmation }
                    }
                    Button {
                        objectName: "apptSaveButton"
                        Layout.preferredHeight: 50
                        enabled: !panel.form.isSaving
                        text: LocalString.tr(panel.billing ? "appt_create_bill" : panel.mode === "edit" ? "appt_edit_booking" : "appt_create_booking", LocalString.revision)
                        palette.button: "white"; palette.buttonText: "#0E7CF4"
                        onClicked: panel.save()
                    }
                }
            }
        }
    }

    // Cash + UPI: the cash part typed, the UPI part what is left of the source amount.
    Dialog {
        id: splitDialog
        objectName: "apptSplitDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.max(320, (panel.Window.width || 1000) * 0.3)
        modal: true
        title: LocalString.tr("cash", LocalString.revision) + " + " + LocalString.tr("upi", LocalString.revision)
        readonly property string source: panel.billing ? panel.form.amountCollectedController : panel.form.bookingAmountController
        onOpened: { cashField.text = source; upiField.text = panel.form.splitUpi(source, cashField.text); cashField.forceActiveFocus() }
        ColumnLayout {
            anchors.fill: parent
            Label { textFormat: Text.PlainText; text: LocalString.tr("cash", LocalString.revision) }
            TextField { id: cashField; objectName: "apptSplitCash"; Layout.fillWidth: true; inputMethodHints: Qt.ImhFormattedNumbersOnly
                        // Every key is taken, so the field shows what was typed; the shared rule refuses it, naming the field.
                        readonly property string shownName: LocalString.tr("cash", LocalString.revision)
                        readonly property string numberError: (LocalString.revision, NumberRules.error(text, shownName, "amountOrZero"))
                        readonly property string errorText: numberError
                        function validate() { return numberError === "" }
                        onTextEdited: upiField.text = panel.form.splitUpi(splitDialog.source, text) }
            Label { textFormat: Text.PlainText; text: LocalString.tr("upi", LocalString.revision) }
            TextField { id: upiField; objectName: "apptSplitUpi"; Layout.fillWidth: true; readOnly: true; text: "0" }
            Label {
                objectName: "apptSplitError"
                Layout.fillWidth: true
                readonly property string refusal: panel.form.splitRefusal(cashField.text, upiField.text, splitDialog.source)
                visible: refusal !== ""
                textFormat: Text.PlainText; wrapMode: Text.Wrap; color: "#D32F2F"
                text: LocalString.tr(refusal, LocalString.revision)
            }
            Button {
                objectName: "apptSplitSubmit"
                Layout.fillWidth: true; text: LocalString.tr("submit", LocalString.revision); highlighted: true
                onClicked: {
                    if (!panel.form.submitSplit(cashField.text, upiField.text, splitDialog.source))
                        return
                    splitDialog.close()
                    panel.form.save(panel.mode, panel.appointmentId)
                }
            }
        }
    }

    // The customer section as a dialog (the "Customers" button); its fields write through at once.
    Popup {
        id: customerDialog
        objectName: "apptCustomerDialog"
        DialogFocus.firstField: true
        parent: Overlay.overlay
        readonly property real windowWidth: parent ? parent.width : 1000
        readonly property real windowHeight: parent ? parent.height : 700
        width: Math.max(360, windowWidth * 0.3)
        height: Math.max(380, windowHeight * 0.5)
        x: (windowWidth - width) / 2
        y: (windowHeight - height) / 2
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        padding: 12
        onOpened: dialogSection.focusName()
        contentItem: ColumnLayout {
            spacing: 6
            Label { textFormat: Text.PlainText; objectName: "apptCustomerDialogTitle"; text: "🯅 " + LocalString.tr("appt_customer_details", LocalString.revision); font.bold: true; font.pixelSize: 16 }
            Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
            ScrollView {
                id: dialogScroller
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: customerDialog.availableWidth
                clip: true
                contentWidth: availableWidth
                AppointmentCustomerSection {
                    id: dialogSection
                    width: dialogScroller.availableWidth
                    prefix: "apptDlg"
                    isDialog: true
                    engine: lines
                    showMore: panel.showMoreCustomerFields
                    onShowMoreChanged: panel.showMoreCustomerFields = showMore
                    onBirthdayRequested: birthdayDialog.open()
                }
            }
            Button {
                objectName: "apptCustomerSubmit"
                Layout.fillWidth: true
                highlighted: true
                text: LocalString.tr("submit", LocalString.revision).toUpperCase()
                onClicked: customerDialog.close()
            }
        }
    }

    Dialog {
        id: staffDialog
        objectName: "apptStaffDialog"
        anchors.centerIn: Overlay.overlay
        width: 360; height: Math.max(300, (panel.Window.height || 800) * 0.75)
        modal: true
        title: LocalString.tr("appt_select_staff", LocalString.revision)
        readonly property var users: Registry.get("UserController")
        function openFor() { if (users) users.reloadFromFirstPage(""); open() }
        ListView {
            anchors.fill: parent; clip: true
            model: staffDialog.users ? staffDialog.users.staffGroups : null
            delegate: Column {
                id: staffGroup
                required property var record
                width: ListView.view.width
                Label { textFormat: Text.PlainText; text: staffGroup.record.type; font.bold: true; color: "grey" }
                Repeater {
                    model: staffGroup.record.members
                    delegate: ItemDelegate {
                        objectName: "apptStaffRow"
                        width: parent.width
                        text: (modelData.name || "") + "  " + (modelData.mobile || "")
                        onClicked: { lines.pickStaff(modelData.id, modelData.name || "", modelData.mobile || ""); staffDialog.close() }
                    }
                }
            }
        }
    }

    // The booking's day: ten years back to one year ahead.
    Dialog {
        id: dateDialog
        DialogKeys.onEscapePressed: dateDialog.close()
        objectName: "apptDateDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: LocalString.tr("appt_date", LocalString.revision)
        readonly property date today: new Date()
        CalendarPicker {
            id: calendar
            firstDate: new Date(dateDialog.today.getFullYear(), dateDialog.today.getMonth(), dateDialog.today.getDate() - 3650)
            lastDate: new Date(dateDialog.today.getFullYear(), dateDialog.today.getMonth(), dateDialog.today.getDate() + 365)
            onPicked: (d) => { panel.form.dateText = calendar.isoText(d); dateDialog.close() }
        }
        onAboutToShow: {
            const d = panel.form ? new Date(panel.form.dateText + "T00:00:00") : new Date()
            calendar.selectedDate = isNaN(d.getTime()) ? new Date() : d
            calendar.showMonth(calendar.selectedDate.getFullYear(), calendar.selectedDate.getMonth())
        }
        footer: DialogButtonBox {
            Button { objectName: "apptDateCancel"; text: LocalString.tr("cancel", LocalString.revision); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
        }
    }

    // The customer's birthday: any day from 1900 to today, written as "dd-MM-yyyy".
    Dialog {
        id: birthdayDialog
        DialogKeys.onEscapePressed: birthdayDialog.close()
        objectName: "apptBirthdayDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: LocalString.tr("birthday", LocalString.revision)
        CalendarPicker {
            id: birthdayCalendar
            firstDate: new Date(1900, 0, 1)
            onPicked: (d) => {
                if (panel.customer)
                    panel.customer.birthday = Qt.formatDate(d, "dd-MM-yyyy")
                birthdayDialog.close()
            }
        }
        onAboutToShow: {
            const today = new Date()
            birthdayCalendar.lastDate = today
            birthdayCalendar.selectedDate = today
            birthdayCalendar.showMonth(today.getFullYear(), today.getMonth())
        }
        footer: DialogButtonBox {
            Button { objectName: "apptBirthdayCancel"; text: LocalString.tr("cancel", LocalString.revision); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
        }
    }

    AppointmentTimeDialog {
        id: timeDialog
        property string which: "start"
        function openFor(w) {
            which = w
            openAt(panel.form ? (w === "start" ? panel.form.startTimeText : panel.form.endTimeText) : "")
        }
        onChosen: (hhmm) => {
            if (which === "start")
                panel.form.startTimeText = hhmm
            else
                panel.form.endTimeText = hhmm
        }
    }

    AddressPickerWindows { id: addressPicker }
    Dialog {
        id: instructionDialog
        objectName: "apptInstructionDialog"
        DialogFocus.firstField: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.max(320, (panel.Window.width || 1000) * 0.25)
        modal: true
        title: LocalString.tr("special_instruction", LocalString.revision)
        property int lineIndex: -1
        function openFor(i, text) { lineIndex = i; instructionField.text = text; open(); instructionField.forceActiveFocus() }
        function submit() { lines.setInstruction(lineIndex, instructionField.text); close() }
        TextField { id: instructionField; objectName: "apptInstructionField"; width: parent.width
                    placeholderText: LocalString.tr("special_instruction", LocalString.revision) + " *"; onAccepted: instructionDialog.submit() }
        footer: DialogButtonBox { Button { objectName: "apptInstructionSubmit"; text: LocalString.tr("submit", LocalString.revision).toUpperCase(); highlighted: true; onClicked: instructionDialog.submit() } }
    }
    Dialog {
        id: deleteDialog
        DialogKeys.onReturnPressed: { lines.deleteLine(deleteDialog.lineIndex); deleteDialog.close() }
        DialogKeys.onEscapePressed: deleteDialog.close()
        objectName: "apptDeleteLineDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: LocalString.tr("confirmation", LocalString.revision)
        property int lineIndex: -1
        function openFor(i) { lineIndex = i; open() }
        Label { textFormat: Text.PlainText; text: LocalString.tr("del_conf", LocalString.revision) }
        footer: DialogButtonBox {
            Button { objectName: "apptDeleteNo"; text: LocalString.tr("no", LocalString.revision); onClicked: deleteDialog.close() }
            Button { objectName: "apptDeleteYes"; text: LocalString.tr("yes", LocalString.revision); onClicked: { lines.deleteLine(deleteDialog.lineIndex); deleteDialog.close() } }
        }
    }
    // A line's add-on picker (the checkout's): the line's add-ons replaced only when the picker is taken.
    Dialog {
        id: addOnDialog
        objectName: "apptAddOnDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.max(360, (panel.Window.width || 1000) * 0.4); height: Math.max(400, (panel.Window.height || 800) * 0.6)
        modal: true
        padding: 0
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        property bool taken: false
        function openFor(i, editing) {
            const picker = lines.addOnPickerFor(i, editing)
            if (!picker) return
            taken = false
            addOnLoader.picker = picker
            addOnLoader.active = true
            open()
        }
        onClosed: { lines.closeAddOnPicker(taken); addOnLoader.active = false }
        Loader {
            id: addOnLoader
            property var picker: null
            anchors.fill: parent
            active: false
            sourceComponent: AddOnsScreen {
                picker: addOnLoader.picker
                onAccepted: { addOnDialog.taken = true; addOnDialog.close() }
                onDone: addOnDialog.close()
            }
        }
    }
    // The bill's discount and extra charges, the checkout's own dialogs.
    BillDiscountDialog { id: discountDialog }
    OtherChargesSelectionDialog { id: chargesDialog; vm: lines }
    // The add-ons beyond the first two of a line, where their chip was tapped.
    Popup {
        id: addonRestPopup
        objectName: "apptAddonRestPopup"
        parent: Overlay.overlay
        property string body: ""
        function showAt(x, y, text) { body = text; this.x = x; this.y = y; open() }
        padding: 8
        contentItem: Text { textFormat: Text.PlainText; objectName: "apptAddonRestText"; text: addonRestPopup.body; font.pixelSize: 12 }
    }
}
