import QtQuick
import QtQuick.Controls
import Kiravo

// The store's two shift cut-off times; edited here, sent by the save button.
Page {
    id: page
    objectName: "shiftCutoffSettingsScreen"
    property var controller: MilkScreens.controller("initShiftCutoffBindings", "ShiftCutoffController")

    header: TavoToolBar { title: "Shift Cutoff Settings"; toolbarHeight: 60; showBackButton: Navigator.depth > 1 && Navigator.currentRoute === "/milkDistribution/config/shift-cutoffs"
                          onBackRequested: Navigator.pop() }

    BusyIndicator { anchors.centerIn: parent; running: !!page.controller && page.controller.isLoading; visible: running }
    Text { textFormat: Text.PlainText; objectName: "cutoffDenied"; anchors.centerIn: parent; visible: !!page.controller && !page.controller.isLoading && !page.controller.canConfigure
           text: "Permission denied"; color: "grey"; font.pixelSize: 16 }

    Flickable {
        anchors.fill: parent
        visible: !!page.controller && !page.controller.isLoading && page.controller.canConfigure
        contentHeight: body.height + 40
        clip: true
        Column {
            id: body
            width: Math.min(page.width - 40, 640)
            x: (page.width - width) / 2; y: 20
            spacing: 14
            Repeater {
                model: [
                    { shift: "MORNING", icon: "☀", rule: "SAME_DAY" },
                    { shift: "EVENING", icon: "☾", rule: "NEXT_DAY" }
                ]
                delegate: CustomContainer {
                    readonly property bool morning: modelData.shift === "MORNING"
                    readonly property string current: page.controller ? (morning ? page.controller.morningText : page.controller.eveningText) : ""
                    objectName: "cutoff_" + modelData.shift
                    width: body.width
                    height: 80
                    radius: 12
                    elevation: 1
                    onTapped: { picker.shift = modelData.shift; const t = current.split(":"); picker.h = Number(t[0]); picker.m = Number(t[1]); picker.open() }
                    Row {
                        x: 16; anchors.verticalCenter: parent.verticalCenter
                        spacing: 14
                        Text { textFormat: Text.PlainText; text: modelData.icon; font.pixelSize: 28; color: "#FB8C00"; anchors.verticalCenter: parent.verticalCenter }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            Text { textFormat: Text.PlainText; text: modelData.shift + " Shift Cutoff"; font.bold: true; font.pixelSize: 15 }
                            Text { textFormat: Text.PlainText; text: "Cutoff applies for " + modelData.rule + " demands"; color: "grey"; font.pixelSize: 12 }
                            Text { textFormat: Text.PlainText; objectName: "cutoffText_" + modelData.shift; font.pixelSize: 12
                                   text: "Current: " + Qt.formatTime(new Date(2000, 0, 1, Number(current.split(":")[0]), Number(current.split(":")[1])), Qt.locale().timeFormat(Locale.ShortFormat)) }
                        }
                    }
                    Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter; text: "✎"; font.pixelSize: 20; color: "#0E7CF4" }
                }
            }
            Rectangle {
                width: parent.width; height: note.implicitHeight + 20; radius: 8; color: "#E3F2FD"
                Text { textFormat: Text.PlainText; id: note; anchors.fill: parent; anchors.margins: 10; wrapMode: Text.Wrap
                       text: "These timings are stored per Store in milk distribution config and will be used when submitting demands." }
            }
            CustomButtons { objectName: "saveCutoffs"; label: "💾 Save Cutoff Timings"; buttonWidth: parent.width
                            enabled: !!page.controller && !page.controller.isLoading; onTapped: page.controller.save() }
        }
    }

    Dialog {
        id: picker
        objectName: "cutoffPicker"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: shift + " cutoff"
        property string shift: "MORNING"
        property int h: 0
        property int m: 0
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAboutToShow: wheels.setTime(h, m)
        onAccepted: page.controller.setTimes(shift, wheels.hour, wheels.minute)
        TimePicker { id: wheels }
    }
}
