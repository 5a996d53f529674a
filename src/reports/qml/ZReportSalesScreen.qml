import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The Z-report of the sales controller's period: summary, GST rates, order types, payment modes, products
// and other details; print on the report printers, PDF download, period choice, help and the serial reset.
Rectangle {
    id: root
    objectName: "zReportSalesScreen"
    function tr(key) { return LocalString.tr(key, LocalString.revision) }
    color: "#F4F7FB"
    readonly property var sales: Registry.get("SalesController")
    readonly property var view: sales ? sales.zReportView : ({})
    readonly property bool loading: sales ? sales.isZReportLoading : false

    Component.onCompleted: if (sales) sales.getZReport()
    ZReportExporter { id: exporter; onPopupRequested: generatedPopup.open(); onPopupClosed: generatedPopup.close() }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 65
            color: "white"
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12; anchors.rightMargin: 12
                ToolButton { text: "←"; visible: Navigator.depth > 1; onClicked: Navigator.pop() }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text { textFormat: Text.PlainText; text: root.tr("Z-Sales Report"); font.bold: true; font.pixelSize: 18 }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "zReportPeriod"
                        text: "📅 " + (root.sales ? root.tr("date_to_date").arg(DateTimeUtils.formatDDMMYY(root.sales.startDate)).arg(DateTimeUtils.formatDDMMYY(root.sales.endDate)) : "")
                        color: "#0E7CF4"; font.pixelSize: 12
                        MouseArea { anchors.fill: parent; onClicked: periodDialog.open() }
                    }
                }
                RoundButton { objectName: "serialReset"; text: "⟲"; onClicked: root.startReset() }
                RoundButton { text: "?"; onClicked: Navigator.toNamed("/helpSupport", "Z-Sales Report") }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: root.loading; visible: root.loading }
            Text {
                textFormat: Text.PlainText
                objectName: "zReportEmpty"
                anchors.centerIn: parent
                visible: !root.loading && root.view.empty === true
                text: root.tr("No report data available for the selected period.")
                color: "#6B7280"
            }
            ListView {
                id: body
                anchors.fill: parent
                anchors.margins: 12
                visible: !root.loading && root.view.empty === false
                spacing: 12
                clip: true
                onDragEnded: if (contentY < -60 && root.sales) root.sales.getZReport()
                model: ObjectModel {
                    Card {
                        width: body.width
                        title: root.tr("Sales Summary")
                        Repeater {
                            model: root.view.summary || []
                            delegate: Loader {
                                required property var modelData
                                width: parent.width
                                sourceComponent: modelData.kind === "row" ? dataRow : modelData.kind === "divider" ? divider : gap
                                property var rowData: modelData
                            }
                        }
                    }
                    Card {
                        objectName: "gstCard"
                        width: body.width
                        visible: root.view.hasGst === true
                        height: visible ? implicitHeight : 0
                        title: "% " + root.tr("GST Rate Summary")
                        GstRow { cells: ["Rate", "Taxable", "CGST", "SGST", "IGST", "Total Tax"].map(root.tr); bold: true }
                        Repeater { model: root.view.gstRows || []; delegate: GstRow { required property var modelData; cells: modelData } }
                        Text { textFormat: Text.PlainText; objectName: "noGstRows"; visible: (root.view.gstRows || []).length === 0; text: root.tr("No GST data available"); color: "#6B7280" }
                        Rectangle { width: parent.width; height: 1; color: "#E5E7EB" }
                        GstRow { cells: (root.view.gstTotal || []).map((c, i) => i === 0 ? root.tr(c) : c); bold: true }
                    }
                    BreakdownCard { width: body.width; title: "🛍 " + root.tr("Order Types"); entries: root.view.orderTypes || [] }
                    BreakdownCard { width: body.width; title: "💳 " + root.tr("Payment Modes"); entries: root.view.paymentModes || [] }
                    Card {
                        id: productsCard
                        width: body.width
                        title: "📦 " + root.tr("Product Sales")
                        subtitle: root.view.productsSubtitle ? root.tr("n_items_sold").arg((root.view.products || []).length) : ""
                        property bool expanded: false
                        onHeaderTapped: expanded = !expanded
                        ProductRow { visible: productsCard.expanded; cells: ["Item", "Qty", "Total"].map(root.tr); bold: true }
                        Repeater {
                            model: productsCard.expanded ? (root.view.products || []) : []
                            delegate: ProductRow { required property var modelData; cells: [modelData.name, modelData.qty, modelData.total] }
                        }
                    }
                    Card {
                        width: body.width
                        title: "ⓘ " + root.tr("Other Details")
                        Repeater {
                            model: root.view.otherDetails || []
                            delegate: Loader {
                                required property var modelData
                                width: parent.width
                                sourceComponent: dataRow
                                property var rowData: ({ label: modelData.label, value: modelData.value, bold: false, large: false, tip: "" })
                            }
                        }
                    }
                    Item { width: 1; height: 200 }
                }
            }
            Column {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 16
                spacing: 10
                Button { objectName: "zReportPrint"; text: "🖨 " + root.tr("Print"); highlighted: true; onClicked: if (root.sales) root.sales.printZReport() }
                Button { objectName: "zReportDownload"; text: "⬇ " + root.tr("Download"); highlighted: true; onClicked: exporter.download() }
            }
        }
    }

    component Card: Rectangle {
        id: card
        property string title
        property string subtitle
        default property alias rows: content.data
        signal headerTapped()
        radius: 10
        color: "white"
        border.color: "#E3ECF7"
        implicitHeight: content.implicitHeight + head.implicitHeight + 28
        Column {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 6
            Column {
                id: head
                width: parent.width
                Text { textFormat: Text.PlainText; text: card.title; font.bold: true; font.pixelSize: 15; color: "#0E3A70" }
                Text { textFormat: Text.PlainText; visible: card.subtitle !== ""; text: card.subtitle; color: "#6B7280"; font.pixelSize: 12 }
                TapHandler { onTapped: card.headerTapped() }
            }
            Column { id: content; width: parent.width; spacing: 4 }
        }
    }

    component BreakdownCard: Card {
        id: breakdown
        property var entries: []
        Rectangle { width: parent.width; height: 1; color: "#E5E7EB" }
        Text { textFormat: Text.PlainText; visible: breakdown.entries.length === 0; text: root.tr("No data available"); color: "#6B7280" }
        Repeater {
            model: breakdown.entries
            delegate: Loader {
                required property var modelData
                width: parent.width
                sourceComponent: dataRow
                // The server's code ("CASH:") under its shown name.
                readonly property string code: String(modelData.label || "").replace(/:$/, "")
                property var rowData: ({ label: LocalString.codeText(code, code, LocalString.revision) + ":", value: modelData.value,
                                         bold: false, large: false, tip: "" })
            }
        }
    }

    component GstRow: Row {
        id: gstLine
        property var cells: []
        property bool bold: false
        readonly property var weights: [2, 3, 2, 2, 2, 2]
        width: parent ? parent.width : 0
        Repeater {
            model: gstLine.cells
            delegate: Text {
                textFormat: Text.PlainText
                required property var modelData
                required property int index
                width: gstLine.width * gstLine.weights[index] / 13
                text: modelData
                font.bold: gstLine.bold
                font.pixelSize: 13
                horizontalAlignment: index === 5 ? Text.AlignRight : Text.AlignLeft
            }
        }
    }

    component ProductRow: Row {
        id: productLine
        property var cells: []
        property bool bold: false
        readonly property var weights: [6, 2, 3]
        width: parent ? parent.width : 0
        Repeater {
            model: productLine.cells
            delegate: Text {
                textFormat: Text.PlainText
                required property var modelData
                required property int index
                width: productLine.width * productLine.weights[index] / 11
                text: modelData
                font.bold: productLine.bold
                font.pixelSize: 13
                elide: Text.ElideRight
                horizontalAlignment: index === 1 ? Text.AlignHCenter : index === 2 ? Text.AlignRight : Text.AlignLeft
            }
        }
    }

    Component {
        id: dataRow
        RowLayout {
            readonly property var r: parent ? parent.rowData : ({})
            Text { textFormat: Text.PlainText; text: root.tr(String(r.label || "")); font.pixelSize: r.large ? 18 : 14; font.bold: r.bold }
            Text {
                textFormat: Text.PlainText
                visible: r.tip !== undefined && r.tip !== ""
                text: "ⓘ"; color: "#0E7CF4"
                MouseArea { anchors.fill: parent; onClicked: { tipDialog.title = root.tr(String(r.label || "")); tipDialog.text = r.tip; tipDialog.open() } }
            }
            Item { Layout.fillWidth: true }
            Text { textFormat: Text.PlainText; text: r.value === "N/A" ? root.tr("N/A") : r.value; font.pixelSize: r.large ? 18 : 14; font.bold: r.bold }
        }
    }
    Component { id: divider; Rectangle { height: 1; color: "#E5E7EB" } }
    Component { id: gap; Item { height: 6 } }

    Dialog {
        id: tipDialog
        property string text
        anchors.centerIn: Overlay.overlay
        modal: true
        standardButtons: Dialog.Close
        Label { textFormat: Text.PlainText; text: tipDialog.text; wrapMode: Text.Wrap; width: 320 }
    }

    DateRangeDialog {
        id: periodDialog
        initialStart: root.sales ? root.sales.startDate : new Date()
        initialEnd: root.sales ? root.sales.endDate : new Date()
        firstDate: new Date(2015, 0, 1)
        onAccepted: (s, e) => { root.sales.setStartDate(s); root.sales.setEndDate(e); root.sales.getZReport() }
    }

    Popup {
        id: generatedPopup
        DialogKeys.onReturnPressed: generatedPopup.close()
        DialogKeys.onEscapePressed: generatedPopup.close()
        objectName: "zReportGenerated"
        anchors.centerIn: Overlay.overlay
        modal: true
        padding: 16
        background: Rectangle { radius: 12; color: "white" }
        contentItem: ColumnLayout {
            spacing: 8
            Text { textFormat: Text.PlainText; text: root.tr("Z-Report Generated"); font.bold: true; font.pixelSize: 18 }
            Repeater { model: exporter.popupLines; delegate: Text { textFormat: Text.PlainText; required property string modelData; text: modelData } }
            RowLayout {
                Button { text: root.tr("Share PDF"); onClicked: exporter.sharePdf() }
                Button { text: root.tr("Print"); onClicked: exporter.printPdf() }
                Button { text: root.tr("Close"); onClicked: generatedPopup.close() }
            }
        }
    }

    AdminPinPrompt { id: pinPrompt }
    function startReset() {
        if (AdminPinHelper.shouldRequireAdminPinForAction())
            pinPrompt.showAdminPinValidationDialog(LocalString.tr("enter_pin_lbl", LocalString.revision)).then(ok => { if (ok === true) resetConfirm.open() })
        else
            resetConfirm.open()
    }
    Dialog {
        id: resetConfirm
        DialogKeys.onReturnPressed: resetYesButton.clicked()
        DialogKeys.onEscapePressed: resetConfirm.close()
        objectName: "resetConfirmation"
        anchors.centerIn: Overlay.overlay
        modal: true
        title: LocalString.tr("confirmation", LocalString.revision)
        Label { textFormat: Text.PlainText; text: root.tr("Are you sure you want to reset the bill & kot serial") }
        footer: DialogButtonBox {
            Button { text: LocalString.tr("no", LocalString.revision); onClicked: resetConfirm.close() }
            Button {
                id: resetYesButton
                objectName: "resetYes"
                text: LocalString.tr("yes", LocalString.revision)
                onClicked: {
                    resetConfirm.close()
                    const settings = Registry.get("InvoiceController")
                    if (settings)
                        settings.startResetBillAndKotSerial()
                    else
                        Utils.showToast("Something Went Wrong")
                }
            }
        }
    }
}
