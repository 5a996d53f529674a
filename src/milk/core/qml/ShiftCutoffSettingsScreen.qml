import QtQuick
import QtQuick.Controls
import Kiravo

// The store's two shift cut-off times; edited here, sent by the save button.
Page {
    id: page
    objectName: "shiftCutoffSettingsScreen"
    property var controller: MilkScreens.controller("initShiftCutoffBindings", "ShiftCutoffController")
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function code(c) { return MilkScreens.codeText(c, LocalString.revision) }

    header: TavoToolBar { title: page.t("msc_title"); toolbarHeight: 60; showBackButton: Navigator.depth > 1 && Navigator.currentRoute === "/milkDistribution/config/shift-cutoffs"
                          onBackRequested: Navigator.pop() }

    BusyIndicator { anchors.centerIn: parent; running: !!page.controller && page.controller.isLoading; visible: running }
    Text { textFormat: Text.PlainText; objectName: "cutoffDenied"; anchors.centerIn: parent; visible: !!page.controller && !page.controller.isLoading && !page.controller.canConfigure
           text: page.t("msc_denied"); color: "grey"; font.pixelSize: 16 }

    // A load that failed: its text and Retry, never the default times as if they were the store's.
    Column {
        objectName: "cutoffLoadFailed"
        anchors.centerIn: parent
        spacing: 10
        visible: !!page.controller && !page.controller.isLoading && page.controller.canConfigure && !page.controller.timesRead
        Text { textFormat: Text.PlainText; objectName: "cutoffLoadError"; anchors.horizontalCenter: parent.horizontalCenter; color: "#D32F2F"
               text: page.controller && page.controller.errorMessage !== "" ? page.controller.errorMessage : page.t("msc_load_failed") }
        CustomButtons { objectName: "cutoffRetry"; label: page.t("msc_retry"); buttonWidth: 160; anchors.horizontalCenter: parent.horizontalCenter
                        onTapped: page.controller.reload() }
    }

    Flickable {
        anchors.fill: parent
        visible: !!page.controller && !page.controller.isLoading && page.controller.canConfigure && page.controller.timesRead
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
                            Text { textFormat: Text.PlainText; text: page.t("msc_shift_cutoff_n").arg(page.code(modelData.shift)); font.bold: true; font.pixelSize: 15 }
                            Text { textFormat: Text.PlainText; text: page.t("msc_applies_n").arg(page.code(modelData.rule)); color: "grey"; font.pixelSize: 12 }
                            Text { textFormat: Text.PlainText; objectName: "cutoffText_" + modelData.shift; font.pixelSize: 12
                                   text: page.t("msc_current_n").arg(MilkScreens.clock(current, LocalString.revision)) }
                        }
                    }
                    Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter; text: "✎"; font.pixelSize: 20; color: "#0E7CF4" }
                }
            }
            Rectangle {
                width: parent.width; height: note.implicitHeight + 20; radius: 8; color: "#E3F2FD"
                Text { textFormat: Text.PlainText; id: note; anchors.fill: parent; anchors.margins: 10; wrapMode: Text.Wrap
                       text: page.t("msc_note") }
            }
            CustomButtons { objectName: "saveCutoffs"; label: "💾 " + page.t("msc_save"); buttonWidth: parent.width
                            enabled: !!page.controller && !page.controller.isLoading && page.controller.timesRead; onTapped: page.controller.save() }
        }
    }

    Dialog {
        id: picker
        objectName: "cutoffPicker"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: page.t("msc_picker_n").arg(page.code(shift))
        property string shift: "MORNING"
        property int h: 0
        property int m: 0
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAboutToShow: wheels.setTime(h, m)
        onAccepted: page.controller.setTimes(shift, wheels.hour, wheels.minute)
        TimePicker { id: wheels }
    }
}
