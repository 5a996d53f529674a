import QtQuick
import QtQuick.Controls
import Kiravo

// Records one leakage event: kind, severity, how much, its value, optional links and notes. Submit checks
// the description and the quantity, then hands the fields to the controller, which builds the body,
// posts it and reloads the list; the dialog closes only when the server accepted the event.
Popup {
    id: dialog
    objectName: "reportLeakageEventDialog"
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    property var controller: null
    readonly property bool busy: controller ? controller.isLoadingEvents : false
    property string eventType: "TRANSIT_LOSS"
    property string severity: "MEDIUM"
    property string unit: "LITERS"
    property string failed: ""
    parent: Overlay.overlay
    modal: true
    width: Math.min(parent ? parent.width - 40 : 560, 560)
    height: Math.min(parent ? parent.height - 40 : 700, 720)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    background: Rectangle { color: "white"; radius: 12 }

    onOpened: {
        eventType = "TRANSIT_LOSS"; severity = "MEDIUM"; unit = "LITERS"; failed = ""; links.open = false
        for (const f of [description, quantity, value, productId, batchId, partnerId, routeId, driverId, dispatchId, deliveryId,
                         rootCause, corrective, notes])
            f.text = ""
        quantity.text = "1"
        description.forceActiveFocus()
    }
    Connections {
        target: dialog.controller
        ignoreUnknownSignals: true
        function onEventChecked(field) { dialog.failed = field }
        function onEventReported(accepted) { if (accepted && dialog.opened) dialog.close() }
    }
    function submit() {
        if (!controller || busy)
            return
        controller.createLeakageEvent({ eventType: eventType, severity: severity, description: description.text,
                                        quantity: quantity.text, unit: unit, value: value.text, productId: productId.text,
                                        batchId: batchId.text, partnerId: partnerId.text, routeId: routeId.text,
                                        driverId: driverId.text, dispatchId: dispatchId.text, deliveryId: deliveryId.text,
                                        rootCause: rootCause.text, correctiveAction: corrective.text, investigationNotes: notes.text })
    }

    Column {
        anchors.fill: parent; spacing: 8
        Text { textFormat: Text.PlainText; text: dialog.t("lkg_report_event"); font.pixelSize: 18; font.bold: true }
        Flickable {
            width: parent.width; height: parent.height - 90
            contentHeight: form.height; clip: true
            Column {
                id: form; width: parent.width - 8; spacing: 8
                MilkDropdown { width: form.width; label: dialog.t("lkg_event_type_req"); namePrefix: "leakageEventType"
                               codes: true; choices: ["PRODUCTION_LOSS", "TRANSIT_LOSS", "DELIVERY_SHORTAGE", "QUALITY_ISSUE", "RETURN_LOSS"]
                               current: dialog.eventType; onChosen: (v) => { if (v) dialog.eventType = v } }
                MilkDropdown { width: form.width; label: dialog.t("lkg_severity_req"); namePrefix: "leakageSeverity"
                               codes: true; choices: ["LOW", "MEDIUM", "HIGH", "CRITICAL"]; current: dialog.severity
                               onChosen: (v) => { if (v) dialog.severity = v } }
                Column {
                    width: form.width; spacing: 2
                    // The label stays above the field whatever it holds.
                    Text { textFormat: Text.PlainText; objectName: "leakageDescriptionLabel"; text: dialog.t("lkg_description_details"); font.pixelSize: 11; color: "#616161" }
                    TextField { id: description; objectName: "leakageDescription"; width: form.width; placeholderText: dialog.t("lkg_description_details") }
                }
                Text { textFormat: Text.PlainText; objectName: "leakageDescriptionError"; visible: dialog.failed === "description"
                       text: dialog.t("lkg_description_required"); color: "#F44336"; font.pixelSize: 12 }
                Row {
                    spacing: 8
                    Column {
                        width: (form.width - 8) / 2
                        Column {
                            width: parent.width; spacing: 2
                            // The label stays above the field whatever it holds.
                            Text { textFormat: Text.PlainText; objectName: "leakageQuantityLabel"; text: dialog.t("lkg_quantity_req"); font.pixelSize: 11; color: "#616161" }
                            TextField { id: quantity; objectName: "leakageQuantity"; width: parent.width; placeholderText: dialog.t("lkg_quantity_req")
                                        readonly property string numberError: (LocalString.revision, NumberRules.error(text, dialog.t("lkg_quantity_req"), "quantity"))
                                        inputMethodHints: Qt.ImhFormattedNumbersOnly }
                        }
                        Text { textFormat: Text.PlainText; objectName: "leakageQuantityError"; visible: dialog.failed === "quantity"
                               text: quantity.numberError !== "" ? quantity.numberError : dialog.t("lkg_invalid_quantity"); color: "#F44336"; font.pixelSize: 12 }
                    }
                    MilkDropdown { width: (form.width - 8) / 2; label: dialog.t("lkg_unit"); namePrefix: "leakageUnit"; codes: true; choices: ["LITERS", "KG", "PACKETS"]
                                   current: dialog.unit; onChosen: (v) => { if (v) dialog.unit = v } }
                }
                Column {
                    width: form.width; spacing: 2
                    // The label stays above the field whatever it holds.
                    Text { textFormat: Text.PlainText; objectName: "leakageValueLabel"; text: dialog.t("lkg_value_optional"); font.pixelSize: 11; color: "#616161" }
                    TextField { id: value; objectName: "leakageValue"; width: form.width; placeholderText: dialog.t("lkg_value_optional")
                                readonly property string numberError: text.trim() === "" ? "" : (LocalString.revision, NumberRules.error(text, dialog.t("lkg_value_optional"), "amountOrZero"))
                                inputMethodHints: Qt.ImhFormattedNumbersOnly }
                    Text { textFormat: Text.PlainText; objectName: "leakageValueError"; visible: dialog.failed === "value"; width: form.width; wrapMode: Text.Wrap
                           text: value.numberError; color: "#F44336"; font.pixelSize: 12 }
                }
                Button { id: links; objectName: "leakageLinks"; property bool open: false; flat: true
                         text: (open ? "▾ " : "▸ ") + dialog.t("lkg_optional_links"); onClicked: open = !open }
                Column {
                    visible: links.open; spacing: 8; width: form.width
                    Column {
                        width: form.width; spacing: 2
                        // The label stays above the field whatever it holds.
                        Text { textFormat: Text.PlainText; objectName: "leakageProductIdLabel"; text: dialog.t("lkg_field_product_id"); font.pixelSize: 11; color: "#616161" }
                        TextField { id: productId; objectName: "leakageProductId"; width: form.width; placeholderText: dialog.t("lkg_field_product_id") }
                    }
                    Column {
                        width: form.width; spacing: 2
                        // The label stays above the field whatever it holds.
                        Text { textFormat: Text.PlainText; objectName: "leakageBatchIdLabel"; text: dialog.t("lkg_field_batch_id"); font.pixelSize: 11; color: "#616161" }
                        TextField { id: batchId; objectName: "leakageBatchId"; width: form.width; placeholderText: dialog.t("lkg_field_batch_id") }
                    }
                    Column {
                        width: form.width; spacing: 2
                        // The label stays above the field whatever it holds.
                        Text { textFormat: Text.PlainText; objectName: "leakagePartnerIdLabel"; text: dialog.t("lkg_field_partner_id"); font.pixelSize: 11; color: "#616161" }
                        TextField { id: partnerId; objectName: "leakagePartnerId"; width: form.width; placeholderText: dialog.t("lkg_field_partner_id") }
                    }
                    Column {
                        width: form.width; spacing: 2
                        // The label stays above the field whatever it holds.
                        Text { textFormat: Text.PlainText; objectName: "leakageRouteIdLabel"; text: dialog.t("lkg_field_route_id"); font.pixelSize: 11; color: "#616161" }
                        TextField { id: routeId; objectName: "leakageRouteId"; width: form.width; placeholderText: dialog.t("lkg_field_route_id") }
                    }
                    Column {
                        width: form.width; spacing: 2
                        // The label stays above the field whatever it holds.
                        Text { textFormat: Text.PlainText; objectName: "leakageDriverIdLabel"; text: dialog.t("lkg_field_driver_id"); font.pixelSize: 11; color: "#616161" }
                        TextField { id: driverId; objectName: "leakageDriverId"; width: form.width; placeholderText: dialog.t("lkg_field_driver_id") }
                    }
                    Column {
                        width: form.width; spacing: 2
                        // The label stays above the field whatever it holds.
                        Text { textFormat: Text.PlainText; objectName: "leakageDispatchIdLabel"; text: dialog.t("lkg_field_dispatch_id"); font.pixelSize: 11; color: "#616161" }
                        TextField { id: dispatchId; objectName: "leakageDispatchId"; width: form.width; placeholderText: dialog.t("lkg_field_dispatch_id") }
                    }
                    Column {
                        width: form.width; spacing: 2
                        // The label stays above the field whatever it holds.
                        Text { textFormat: Text.PlainText; objectName: "leakageDeliveryIdLabel"; text: dialog.t("lkg_field_delivery_id"); font.pixelSize: 11; color: "#616161" }
                        TextField { id: deliveryId; objectName: "leakageDeliveryId"; width: form.width; placeholderText: dialog.t("lkg_field_delivery_id") }
                    }
                }
                Column {
                    width: form.width; spacing: 2
                    // The label stays above the field whatever it holds.
                    Text { textFormat: Text.PlainText; objectName: "leakageRootCauseLabel"; text: dialog.t("lkg_root_cause_optional"); font.pixelSize: 11; color: "#616161" }
                    TextField { id: rootCause; objectName: "leakageRootCause"; width: form.width; placeholderText: dialog.t("lkg_root_cause_optional") }
                }
                Column {
                    width: form.width; spacing: 2
                    // The label stays above the field whatever it holds.
                    Text { textFormat: Text.PlainText; objectName: "leakageCorrectiveLabel"; text: dialog.t("lkg_corrective_optional"); font.pixelSize: 11; color: "#616161" }
                    TextField { id: corrective; objectName: "leakageCorrective"; width: form.width; placeholderText: dialog.t("lkg_corrective_optional") }
                }
                Column {
                    width: form.width; spacing: 2
                    // The label stays above the field whatever it holds.
                    Text { textFormat: Text.PlainText; objectName: "leakageNotesLabel"; text: dialog.t("lkg_notes_optional"); font.pixelSize: 11; color: "#616161" }
                    TextArea { id: notes; objectName: "leakageNotes"; width: form.width; height: 60; placeholderText: dialog.t("lkg_notes_optional")
                               wrapMode: TextEdit.Wrap; background: Rectangle { border.color: "#BDBDBD"; radius: 4 } }
                }
            }
        }
        Row {
            anchors.right: parent.right; spacing: 8
            Button { objectName: "leakageEventCancel"; text: dialog.t("cancel"); onClicked: dialog.close() }
            Button {
                objectName: "leakageEventSubmit"
                enabled: !dialog.busy
                text: dialog.busy ? "" : dialog.t("submit")
                onClicked: dialog.submit()
                BusyIndicator { anchors.centerIn: parent; width: 18; height: 18; running: dialog.busy; visible: running }
            }
        }
    }
}
