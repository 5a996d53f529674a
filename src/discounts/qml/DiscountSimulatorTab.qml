import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The simulator: a cart payload typed as JSON, "Run Simulation", and the server's answer as JSON.
Item {
    id: tab
    objectName: "simulatorTab"
    property var c: null

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 14
        spacing: 12
        Row {
            spacing: 10
            Rectangle { width: 36; height: 36; radius: 8; color: "#EAF3FE"; Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "⚗"; font.pixelSize: 18; color: "#0E7CF4" } }
            Column {
                Text { textFormat: Text.PlainText; text: LocalString.tr("Discount Simulator", LocalString.revision); font.bold: true; font.pixelSize: 15 }
                Text { textFormat: Text.PlainText; text: LocalString.tr("Test how offers apply to a cart payload", LocalString.revision); font.pixelSize: 12; color: "#828282" }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 14
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                Text { textFormat: Text.PlainText; text: LocalString.tr("Cart Payload (JSON)", LocalString.revision); font.bold: true; font.pixelSize: 13 }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    border.color: "#D1D5DB"; radius: 8
                    ScrollView {
                        anchors.fill: parent
                        anchors.margins: 4
                        TextArea {
                            objectName: "simulatorPayload"
                            font.family: "monospace"
                            text: tab.c ? tab.c.simulatorController : ""
                            onTextChanged: if (tab.c && text !== tab.c.simulatorController) tab.c.simulatorController = text
                            background: null
                        }
                    }
                }
                DiscountActionButton { objectName: "runSimulation"; text: LocalString.tr("Run Simulation", LocalString.revision); iconName: "play"
                                       loading: tab.c ? tab.c.simulating : false; onClicked: tab.c.runSimulation() }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                Text { textFormat: Text.PlainText; text: LocalString.tr("Simulation Result", LocalString.revision); font.bold: true; font.pixelSize: 13 }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    border.color: "#D1D5DB"; radius: 8
                    color: "#FAFAFA"
                    ScrollView {
                        anchors.fill: parent
                        anchors.margins: 4
                        TextArea {
                            objectName: "simulationResult"
                            readOnly: true
                            selectByMouse: true
                            font.family: "monospace"
                            wrapMode: TextEdit.Wrap
                            color: tab.c && tab.c.simulationResult !== "" ? "#212529" : "#828282"
                            text: tab.c && tab.c.simulationResult !== "" ? tab.c.simulationResult : LocalString.tr("Result will appear here after running simulation.", LocalString.revision)
                            background: null
                        }
                    }
                }
            }
        }
    }
}
