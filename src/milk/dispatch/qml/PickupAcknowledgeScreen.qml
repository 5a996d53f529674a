import QtQuick
import QtQuick.Controls
import Kiravo

// The partner acknowledges what it collects at the gate: the dispatch by a typed id or a scanned QR code
// (a picture of it on the desktop), the temperature, a photo, the payment, crates and the received
// quantity of each item. The fields show what is sent: a newly loaded dispatch refills them.
Page {
    id: page
    objectName: "pickupAcknowledgeScreen"
    // The file picker and the viewer of attachments.
    UtilsWidget { id: dialogs }
    property var controller: MilkScreens.controller("initDispatchBindings", "PickupController")
    readonly property bool loaded: !!controller && controller.hasDispatch
    readonly property var d: loaded ? controller.dispatchForAcknowledgment : ({})
    readonly property var items: d.items || []
    readonly property bool gate: !!controller && controller.paymentMethod === "PAID_AT_GATE"
    readonly property bool submitting: !!controller && controller.isSubmitting
    property string capturedPhoto: ""
    function t(k) { return LocalString.tr(k, LocalString.revision) }
    function has(v) { return v !== undefined && v !== null && v !== "" }
    function qty(v) { return MilkScreens.realText(Number(v) || 0) }
    function toast(key) { Toasts.toastRequested(t(key)) }
    function loadDispatch(id) { if (id !== "" && controller) controller.loadDispatch(id) }
    // A scanner's answer: "-1" or nothing is a cancel; any other text is the dispatch id as it stands.
    function scanned(result) {
        const text = result === undefined || result === null ? "" : String(result)
        if (text === "" || text === "-1") return
        dispatchField.text = text
        loadDispatch(text)
    }
    function capturePhoto() { dialogs.pickFileDialog({}).then((path) => { if (path) photoPicked(path) }) }
    // A picture chosen as the evidence: shown at once, uploaded to the file service.
    function photoPicked(path) {
        capturedPhoto = String(path)
        controller.uploadPhoto(String(path))
    }
    function submit() {
        // The rule's words under each field: nothing typed is read as 0 without a word.
        let typedOk = [temperatureField, cratesGiven, cratesReturned].concat(gate ? [gateAmount] : []).map((f) => f.validate()).every((ok) => ok)
        for (let i = 0; i < receivedRepeater.count; ++i) {
            const row = receivedRepeater.itemAt(i)
            if (row && row.field.visible && !row.field.validate()) typedOk = false
        }
        if (!typedOk) return
        const tv = Number(temperatureField.text.trim())
        if (temperatureField.text.trim() === "" || isNaN(tv) || tv <= 0) { toast("mpk_enter_valid_temperature"); return }
        controller.temperature = tv
        if (controller.photoUrl === "") { toast("mpk_capture_photo_first"); return }
        if (gate) {
            const a = Number(gateAmount.text.trim())
            if (gateAmount.text.trim() === "" || isNaN(a) || a <= 0) { toast("mpk_enter_valid_payment_amount"); return }
            controller.gatePaymentAmount = a
            controller.gatePaymentReceipt = gateReceipt.text
        }
        const crates = (s) => { const n = parseInt(s.trim(), 10); return /^\d+$/.test(s.trim()) && n >= 1 ? n : 0 }
        controller.cratesGiven = crates(cratesGiven.text)
        controller.cratesReturned = crates(cratesReturned.text)
        confirm.open()
    }

    Connections {
        target: page.controller
        function onAcknowledged(ok) { if (ok) Navigator.pop() }
    }

    header: MilkAppBar { title: page.t("mpk_acknowledge_pickup") }

    BusyIndicator { objectName: "ackLoading"; anchors.centerIn: parent; running: !!page.controller && page.controller.isDispatchLoading; visible: running }

    Flickable {
        id: body
        anchors.fill: parent
        anchors.margins: 12
        visible: !(page.controller && page.controller.isDispatchLoading)
        contentHeight: column.height + 24
        clip: true
        Column {
            id: column
            width: body.width
            spacing: 12

            CustomContainer {
                width: parent.width
                radius: 10
                padding: 12
                Column {
                    width: column.width - 24
                    spacing: 8
                    Text { textFormat: Text.PlainText; text: page.t("mpk_scan_or_enter"); font.bold: true; font.pixelSize: 15 }
                    Row {
                        width: parent.width
                        spacing: 8
                        MyTextField { id: dispatchField; objectName: "ackDispatchId"; width: parent.width - scanButton.width - 8; name: page.t("mpk_dispatch_id"); autofocus: true
                                      textInputAction: "done"; onDone: (text) => page.loadDispatch(text) }
                        Button { id: scanButton; objectName: "ackScan"; text: "⌗ " + page.t("mpk_scan"); anchors.bottom: parent.bottom; onClicked: scanner.open() }
                    }
                    Button { objectName: "ackLoadDispatch"; text: page.t("mpk_load_dispatch"); flat: true; onClicked: page.loadDispatch(dispatchField.text) }
                }
            }

            Column {
                visible: !page.loaded
                width: parent.width
                topPadding: body.height / 4
                spacing: 8
                Text { textFormat: Text.PlainText; text: "⌗"; font.pixelSize: 64; color: "#BDBDBD"; anchors.horizontalCenter: parent.horizontalCenter }
                Text { textFormat: Text.PlainText; objectName: "ackEmpty"; text: page.t("mpk_ack_empty"); color: "grey"; width: parent.width
                       horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap }
            }

            CustomContainer {
                visible: page.loaded
                width: parent.width
                radius: 10
                padding: 12
                Column {
                    width: column.width - 24
                    spacing: 6
                    Text { textFormat: Text.PlainText; text: page.t("mpk_dispatch_details"); font.bold: true; font.pixelSize: 15 }
                    Repeater {
                        model: [[page.t("mpk_dispatch_id"), page.d.id || LocalString.tr("N/A", LocalString.revision)], [page.t("mpk_date"), page.d.date || LocalString.tr("N/A", LocalString.revision)],
                                [page.t("mpk_shift"), page.d.shift || LocalString.tr("N/A", LocalString.revision)], [page.t("mpk_route"), page.d.routeName || LocalString.tr("N/A", LocalString.revision)],
                                [page.t("mpk_total_quantity"), page.qty(page.d.totalQuantity) + " " + (page.items.length > 0 && page.items[0].unit ? MilkScreens.codeText(page.items[0].unit, LocalString.revision) : "L")]]
                        delegate: Item {
                            width: column.width - 24; height: 22
                            Text { textFormat: Text.PlainText; text: modelData[0]; color: "grey" }
                            Text { textFormat: Text.PlainText; objectName: "ackDetail_" + index; anchors.right: parent.right; text: modelData[1] }
                        }
                    }
                }
            }

            CustomContainer {
                visible: page.loaded
                width: parent.width
                radius: 10
                padding: 12
                Column {
                    width: column.width - 24
                    spacing: 8
                    Text { textFormat: Text.PlainText; text: page.t("mpk_temperature_verification") + " *"; font.bold: true; font.pixelSize: 15 }
                    MyTextField { id: temperatureField; objectName: "ackTemperature"; numberRule: "signedAmount"; validatesUntouched: false; width: parent.width; name: page.t("mpk_temperature_c"); keyboardType: "decimal"
                                  prefixIcon: Component { KIcon { objectName: "ackTemperatureIcon"; name: "thermometer"; color: "grey" } }
                                  suffixIcon: Component { Text { textFormat: Text.PlainText; objectName: "ackTemperatureSuffix"; text: "°C"; color: "grey" } }
                                  onEdited: (text) => { const v = Number(text.trim()); if (text.trim() !== "" && !isNaN(v)) page.controller.temperature = v } }
                    Rectangle {
                        width: parent.width; height: bannerText.height + 16; radius: 6
                        readonly property string tone: page.controller ? (page.controller.temperature, page.controller.getTemperatureColor()) : "#9E9E9E"
                        color: MilkScreens.faint(tone); border.color: tone
                        Text { textFormat: Text.PlainText; id: bannerText; objectName: "ackTemperatureBanner"; x: 8; y: 8; width: parent.width - 16; wrapMode: Text.Wrap; color: parent.tone
                               text: "ⓘ " + (page.controller && (page.controller.temperature, page.controller.getTemperatureStatus()) === "ACCEPTABLE"
                                             ? page.t("mpk_temperature_ok") : page.t("mpk_temperature_outside")) }
                    }
                }
            }

            CustomContainer {
                visible: page.loaded
                width: parent.width
                radius: 10
                padding: 12
                Column {
                    width: column.width - 24
                    spacing: 8
                    Text { textFormat: Text.PlainText; text: page.t("mpk_photo_evidence") + " *"; font.bold: true; font.pixelSize: 15 }
                    Rectangle {
                        width: parent.width; height: 160; radius: 8; color: "#EEEEEE"; clip: true
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: page.capturedPhoto === ""; text: "📷"; font.pixelSize: 48; color: "grey" }
                        Image { objectName: "ackPhotoPreview"; anchors.fill: parent; fillMode: Image.PreserveAspectCrop; visible: page.capturedPhoto !== ""
                                source: page.capturedPhoto === "" ? "" : (page.capturedPhoto.indexOf(":") > 1 ? page.capturedPhoto : "file://" + page.capturedPhoto) }
                    }
                    Button { objectName: "ackCapturePhoto"; enabled: !(page.controller && page.controller.isUploading)
                             text: page.controller && page.controller.isUploading ? page.t("mpk_uploading") : "📷 " + page.t("mpk_capture_photo")
                             onClicked: page.capturePhoto() }
                }
            }

            CustomContainer {
                visible: page.loaded
                width: parent.width
                radius: 10
                padding: 12
                Column {
                    width: column.width - 24
                    spacing: 8
                    Text { textFormat: Text.PlainText; text: page.t("mpk_payment_method") + " *"; font.bold: true; font.pixelSize: 15 }
                    Row {
                        spacing: 16
                        RadioButton { objectName: "ackCredit"; text: page.t("mpk_credit"); checked: !page.gate; onClicked: page.controller.paymentMethod = "CREDIT" }
                        RadioButton { objectName: "ackPaidAtGate"; text: page.t("mpk_paid_at_gate"); checked: page.gate; onClicked: page.controller.paymentMethod = "PAID_AT_GATE" }
                    }
                    Text { textFormat: Text.PlainText; objectName: "ackExpectedGate"; visible: page.gate && !!page.controller && page.controller.expectedGateAmount > 0
                           text: page.t("mpk_expected_at_gate") + " " + MilkScreens.money(page.controller ? page.controller.expectedGateAmount : 0) }
                    MyTextField { id: gateAmount; objectName: "ackGateAmount"; numberRule: !!page.controller && page.controller.paymentMethod === "PAID_AT_GATE" ? "amount" : ""; validatesUntouched: false; visible: page.gate; width: parent.width; name: page.t("mpk_payment_amount") + " *"; keyboardType: "decimal"
                                  prefixIcon: Component { Text { textFormat: Text.PlainText; text: "₹"; font.pixelSize: 15; color: "grey" } } }
                    MilkDropdown { visible: page.gate; width: parent.width; label: page.t("mpk_payment_method") + " *"; namePrefix: "ackGateMethod"
                                   codes: true; choices: ["CASH", "UPI", "CHEQUE"]; current: page.controller ? page.controller.gatePaymentMethod : "CASH"
                                   onChosen: (v) => page.controller.gatePaymentMethod = v }
                    MyTextField { id: gateReceipt; objectName: "ackGateReceipt"; visible: page.gate; width: parent.width; name: page.t("mpk_receipt_optional") }
                }
            }

            CustomContainer {
                visible: page.loaded
                width: parent.width
                radius: 10
                padding: 12
                Column {
                    width: column.width - 24
                    spacing: 8
                    Text { textFormat: Text.PlainText; text: page.t("mpk_crates_optional"); font.bold: true; font.pixelSize: 15 }
                    Row {
                        width: parent.width
                        spacing: 12
                        MyTextField { id: cratesGiven; objectName: "ackCratesGiven"; numberRule: "count"; numberOptional: true; width: (parent.width - 12) / 2; name: page.t("mpk_crates_given"); hintText: "0"; text: "0"; keyboardType: "number" }
                        MyTextField { id: cratesReturned; objectName: "ackCratesReturned"; numberRule: "count"; numberOptional: true; width: (parent.width - 12) / 2; name: page.t("mpk_crates_returned"); hintText: "0"; text: "0"; keyboardType: "number" }
                    }
                }
            }

            CustomContainer {
                visible: page.loaded
                width: parent.width
                radius: 10
                padding: 12
                Column {
                    width: column.width - 24
                    spacing: 10
                    Text { textFormat: Text.PlainText; text: page.t("mpk_items_quantities"); font.bold: true; font.pixelSize: 15 }
                    Repeater {
                        // Rebuilt with each loaded dispatch: every field starts at what the controller holds.
                        id: receivedRepeater
                        model: page.loaded ? page.items : []
                        delegate: Column {
                            property alias field: receivedField
                            width: column.width - 24
                            spacing: 4
                            readonly property string itemId: modelData.id !== undefined && modelData.id !== null ? String(modelData.id) : ""
                            Text { textFormat: Text.PlainText; text: (modelData.productName || LocalString.tr("N/A", LocalString.revision)) + " - " + (modelData.variantName || LocalString.tr("N/A", LocalString.revision)); font.weight: Font.Medium }
                            Row {
                                width: parent.width
                                spacing: 12
                                Text { textFormat: Text.PlainText; width: parent.width * 0.35; anchors.verticalCenter: parent.verticalCenter
                                       text: page.t("mpk_dispatched") + ": " + page.qty(modelData.quantity) + " " + MilkScreens.codeText(modelData.unit || "L", LocalString.revision) }
                                MyTextField {
                                    id: receivedField
                                    objectName: "ackReceived_" + parent.parent.itemId
                                    numberRule: "amountOrZero"; validatesUntouched: false
                                    visible: parent.parent.itemId !== ""
                                    width: parent.width * 0.65 - 12
                                    name: page.t("mpk_received_quantity")
                                    keyboardType: "decimal"
                                    Component.onCompleted: text = page.qty(page.controller.receivedQuantities[parent.parent.itemId] !== undefined
                                                                           ? page.controller.receivedQuantities[parent.parent.itemId] : modelData.quantity)
                                    onEdited: (value) => { const v = Number(value.trim()); page.controller.setQuantityReceived(parent.parent.itemId, value.trim() === "" || isNaN(v) ? 0 : v) }
                                }
                            }
                            Text { textFormat: Text.PlainText; visible: page.has(modelData.batchNumber); text: page.t("mpk_batch") + ": " + (modelData.batchNumber || ""); color: "grey"; font.pixelSize: 12 }
                        }
                    }
                    Rectangle {
                        objectName: "ackMismatch"
                        visible: !!page.controller && page.controller.quantityMismatch
                        width: parent.width; height: mismatchText.height + 16; radius: 6; color: "#FFF3E0"; border.color: "#FF9800"
                        Text { textFormat: Text.PlainText; id: mismatchText; x: 8; y: 8; width: parent.width - 16; wrapMode: Text.Wrap; color: "#E65100"; text: "⚠ " + page.t("mpk_quantity_mismatch") }
                    }
                }
            }

            CustomButtons {
                objectName: "confirmPickup"
                visible: page.loaded
                width: parent.width
                label: page.submitting ? "…" : page.t("mpk_confirm_pickup")
                color: "#0E7CF4"
                enabled: !page.submitting
                onTapped: if (!page.submitting) page.submit()
            }
        }
    }

    Dialog {
        id: confirm
        DialogKeys.onReturnPressed: confirm.accept()
        DialogKeys.onEscapePressed: confirm.reject()
        objectName: "confirmPickupDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: page.t("mpk_confirm_pickup")
        Text { textFormat: Text.PlainText; text: page.t("mpk_confirm_pickup_text"); wrapMode: Text.Wrap; width: 360 }
        footer: DialogButtonBox {
            Button { text: page.t("mpk_cancel"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "confirmPickupYes"; text: page.t("mpk_confirm"); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: page.controller.acknowledge()
    }

    // The scanner: the camera's frames where the system has a camera, else (and always as well) a picture
    // of the QR code; Cancel answers "-1". One code per scan.
    Dialog {
        id: scanner
        DialogKeys.onEscapePressed: { scanner.close(); page.scanned("-1") }
        objectName: "qrScannerDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: page.t("mpk_scan_qr")
        property bool useCamera: false
        onAboutToShow: useCamera = !!page.controller && page.controller.cameraPresent()
        onClosed: useCamera = false
        function qrPicked(path) {
            const code = page.controller ? page.controller.scanImage(String(path).indexOf(":") > 1 ? String(path) : "file://" + String(path)) : ""
            close()
            page.scanned(code === "" ? "-1" : code)
        }
        // A code read from the camera, as it stands.
        function qrRead(text) {
            close()
            page.scanned(text)
        }
        Column {
            width: 360
            spacing: 8
            Loader {
                id: cameraView
                objectName: "qrCameraLoader"
                width: parent.width
                height: active ? 270 : 0
                active: scanner.visible && scanner.useCamera
                source: active ? Qt.resolvedUrl("QrCameraView.qml") : ""
            }
            Connections {
                target: cameraView.item
                ignoreUnknownSignals: true
                function onDecoded(text) { scanner.qrRead(text) }
                function onFailed(error) { Toasts.toastRequested(page.t("mpk_error_scanning") + error) }
            }
            Text { textFormat: Text.PlainText; text: scanner.useCamera ? page.t("mpk_scan_camera_hint") : page.t("mpk_scan_hint"); wrapMode: Text.Wrap; width: parent.width; color: "#616161" }
            Button { objectName: "qrChoosePicture"; text: page.t("mpk_choose_qr_picture")
                     onClicked: dialogs.pickFileDialog({}).then((path) => { if (path) scanner.qrPicked(path) }) }
        }
        footer: DialogButtonBox {
            Button { objectName: "qrCancel"; text: page.t("mpk_cancel"); onClicked: { scanner.close(); page.scanned("-1") } }
        }
    }
}
