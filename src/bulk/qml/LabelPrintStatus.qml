import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The last label print's outcome: which printer failed or that none is assigned, with Retry.
Rectangle {
    id: bar
    objectName: "labelPrintStatus"
    property var controller
    visible: !!controller && controller.printMessage !== ""
    implicitHeight: row.implicitHeight + 12
    radius: 8
    color: controller && controller.printFailed ? "#FDECEA" : "#E8F5E9"
    border.color: controller && controller.printFailed ? "#E57373" : "#81C784"
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 6
        Text {
            textFormat: Text.PlainText
            objectName: "labelPrintMessage"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: bar.controller ? bar.controller.printMessage : ""
        }
        Button {
            objectName: "labelRetryPrint"
            visible: bar.controller && bar.controller.printFailed
            enabled: bar.controller && !bar.controller.printing
            text: LocalString.tr("retry", LocalString.revision)
            onClicked: bar.controller.retryPrint()
        }
    }
}
