import QtQuick
import Kiravo

// Filled chip naming an appointment type (its table text, else "_" shown as spaces) on the type's colour.
Rectangle {
    id: root
    property string type: ""
    readonly property string key: "ct_" + type.toLowerCase()
    readonly property string worded: LocalString.tr(key, LocalString.revision)
    readonly property string label: worded !== key ? worded : type.split("_").join(" ")
    readonly property color typeColor: ({
        IN_STORE: "#4CAF50", ONLINE_IN_STORE: "#2196F3", HOME_VISIT: "#FF9800",
        ONLINE_HOME_VISIT: "#9C27B0", ONLINE_CONSULTATION: "#009688", CONSULTATION: "#F44336"
    })[type] || "#9E9E9E"
    radius: 20
    color: typeColor
    implicitWidth: text.implicitWidth + 2 * (Theme.widthRatio || 1) + 8
    implicitHeight: text.implicitHeight + 2 * 2 * (Theme.heightRatio || 1)
    Text {
        textFormat: Text.PlainText
        id: text
        objectName: "appointmentLabel"
        anchors.centerIn: parent
        text: root.label
        color: "white"
        font.bold: true
        font.pixelSize: Math.max(9, 2.5 * (Theme.widthRatio || 1))
    }
}
