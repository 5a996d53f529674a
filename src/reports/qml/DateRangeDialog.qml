import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// A range chosen on a month calendar with two picks. The title tells the next step; "OK" answers the last
// complete range (the initial one when `startsSelected`, none before a first complete range otherwise).
Popup {
    id: root
    DialogKeys.onReturnPressed: if (rangeOkButton.enabled) rangeOkButton.clicked()
    DialogKeys.onEscapePressed: root.close()
    objectName: "dateRangeDialog"
    property date initialStart: new Date()
    property date initialEnd: new Date()
    property date firstDate: new Date(2015, 0, 1)
    property date lastDate: new Date()
    property bool startsSelected: true
    // The title's key: the period to pick, then its end, then OK
    property string titleKey: "rng_select_period"
    readonly property string titleText: LocalString.tr(titleKey, LocalString.revision)
    property var rangeStart: null
    property var rangeEnd: null
    property var pendingStart: null
    signal accepted(date start, date end)

    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    padding: 16
    width: 460

    onAboutToShow: {
        titleKey = "rng_select_period"
        pendingStart = null
        rangeStart = startsSelected ? initialStart : null
        rangeEnd = startsSelected ? initialEnd : null
        calendar.selectedDate = initialStart
    }

    function pick(d) {
        if (pendingStart === null) {
            pendingStart = d
            titleKey = "rng_select_end"
            return
        }
        const a = pendingStart <= d ? pendingStart : d
        const b = pendingStart <= d ? d : pendingStart
        pendingStart = null
        rangeStart = a
        rangeEnd = b
        titleKey = "rng_press_ok"
    }

    background: Rectangle { radius: 12; color: "white" }
    contentItem: ColumnLayout {
        spacing: 10
        Text { textFormat: Text.PlainText; objectName: "rangeTitle"; text: root.titleText; font.pixelSize: 20; font.bold: true }
        CalendarPicker {
            id: calendar
            Layout.preferredWidth: 420
            firstDate: root.firstDate
            lastDate: root.lastDate
            onPicked: (d) => root.pick(d)
        }
        Text {
            textFormat: Text.PlainText
            visible: root.rangeStart !== null
            text: root.rangeStart ? Qt.formatDate(root.rangeStart, "dd-MM-yyyy") + (" " + LocalString.tr("lkg_to", LocalString.revision) + " ") + Qt.formatDate(root.rangeEnd, "dd-MM-yyyy") : ""
            color: "#0E7CF4"
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button { objectName: "rangeCancel"; text: LocalString.tr("canc", LocalString.revision); flat: true; onClicked: root.close() }
            Button {
                id: rangeOkButton
                objectName: "rangeOk"
                text: LocalString.tr("OK", LocalString.revision)
                enabled: root.rangeStart !== null || !root.startsSelected
                onClicked: {
                    root.close()
                    if (root.rangeStart !== null)
                        root.accepted(root.rangeStart, root.rangeEnd)
                }
            }
        }
    }
}
