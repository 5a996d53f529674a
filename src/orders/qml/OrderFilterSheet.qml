import QtQuick
import QtQuick.Controls
import Kiravo

// The report period of the order lists: one of the fixed periods or a custom start and end date.
// Submit hands the choice to the order controller, which derives the dates.
Item {
    id: root
    objectName: "orderFilterSheet"
    property var dialog: null
    readonly property var orders: Registry.get("OrderController")
    property int selectedPeriodIndex: orders ? orders.selectedOrderReportPeriod : 0
    property string periodLabel: orders ? orders.selectedOrderReportPeriodLabel : ""
    readonly property int customIndex: orders ? orders.reportPeriods.length - 1 : 7
    function tr(k) { return LocalString.tr(k, LocalString.revision) }
    implicitHeight: (Overlay.overlay ? Overlay.overlay.height : 700) * 0.8
    width: Overlay.overlay ? Overlay.overlay.width : 800

    function submit() {
        orders.selectedOrderReportPeriod = selectedPeriodIndex
        orders.requestPeriodDataOrder()
        if (dialog) dialog.closeWith(true)
    }
    function pick(which) {
        pickingStart = which === "start"
        if (!pickingStart) endTouched = true
        picker.selectedDate = new Date((pickingStart ? orders.orderStartDate : orders.orderEndDate) + "T00:00:00")
        pickerPopup.open()
    }
    property bool pickingStart: true
    property bool endTouched: false
    function ymd(d) {
        const p = (n) => String(n).padStart(2, "0")
        return d.getFullYear() + "-" + p(d.getMonth() + 1) + "-" + p(d.getDate())
    }

    Column {
        width: parent.width
        spacing: 8
        Rectangle { width: parent.width; height: 1; color: "#E0E0E0" }
        ListView {
            objectName: "periodList"
            width: parent.width
            height: Math.min(contentHeight, root.implicitHeight * 0.7)
            clip: true
            model: root.orders ? root.orders.reportPeriods : []
            delegate: RadioButton {
                required property string modelData
                required property int index
                objectName: "period_" + index
                width: ListView.view.width
                text: modelData
                checked: root.selectedPeriodIndex === index
                onClicked: { root.selectedPeriodIndex = index; root.periodLabel = modelData }
            }
        }
        Row {
            visible: root.selectedPeriodIndex === root.customIndex
            spacing: 16
            x: 16
            Column {
                Text { textFormat: Text.PlainText; text: root.tr("start_date"); font.bold: true }
                Button { objectName: "customStartDate"; text: root.orders ? root.orders.customStartText : ""; onClicked: root.pick("start") }
            }
            Column {
                Text { textFormat: Text.PlainText; text: root.tr("end_date"); font.bold: true }
                Button { objectName: "customEndDate"; text: root.orders ? root.orders.customEndText : ""; onClicked: root.pick("end") }
                Text { textFormat: Text.PlainText; objectName: "customEndDateError"; color: "#D32F2F"; font.pixelSize: 11
                       visible: root.endTouched && root.orders && root.orders.customEndText === ""; text: root.tr("ent_end_date") }
            }
        }
        Item { width: 1; height: 40 }
        OrderButton {
            objectName: "periodSubmit"
            x: 16
            width: parent.width - 32
            height: 44
            text: root.tr("submit")
            focus: true
            onClicked: root.submit()
            Keys.onReturnPressed: root.submit()
        }
    }

    Popup {
        id: pickerPopup
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        CalendarPicker {
            id: picker
            firstDate: new Date(2000, 0, 1)
            lastDate: new Date(2100, 0, 1)
            onPicked: (d) => {
                // A picked date takes effect at once.
                if (root.pickingStart) { root.orders.orderStartDate = root.ymd(d); root.orders.startDate = root.ymd(d); root.orders.customStartText = root.ymd(d) }
                else { root.orders.orderEndDate = root.ymd(d); root.orders.endDate = root.ymd(d); root.orders.customEndText = root.ymd(d) }
                pickerPopup.close()
            }
        }
    }
}
