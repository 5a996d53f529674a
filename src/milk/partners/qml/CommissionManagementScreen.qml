import QtQuick
import QtQuick.Controls
import Kiravo

// The commission calculation of every partner for a date range; the server does the work and the outcome
// shows in a toast. No request loads a commission record, so loading one is shown as not available.
Page {
    id: page
    objectName: "commissionManagementScreen"
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    property var controller: MilkScreens.controller("initChainBindings", "ChainController")
    readonly property var c: controller
    readonly property var record: c ? c.commissionStructure : undefined

    header: MilkAppBar {
        title: page.t("chn_commissions_title")
        RoundButton { objectName: "commissionCalculate"; text: "∑"; onClicked: confirm.open() }
        RoundButton { objectName: "commissionRefresh"; text: "⟳"; enabled: false
                      ToolTip.visible: hovered; ToolTip.text: page.t("chn_not_available") }
        Item { width: 12; height: 1 }
    }

    Column {
        id: top
        x: 12; y: 12; width: Math.min(parent.width - 24, 900); spacing: 10
        CustomContainer {
            width: parent.width; height: card.height + 24; radius: 10; elevation: 1
            Column {
                id: card; x: 12; y: 12; width: parent.width - 24; spacing: 10
                MilkDateRange {
                    id: range
                    namePrefix: "commissionRange"
                    startDate: { const d = new Date(); return new Date(d.getFullYear(), d.getMonth(), 1) }
                    endDate: new Date()
                }
                Button { objectName: "commissionLoad"; width: parent.width; text: page.t("chn_load_commissions"); enabled: false }
                Text { textFormat: Text.PlainText; text: page.t("chn_not_available"); color: "grey"; font.pixelSize: 12 }
            }
        }
    }
    Item {
        anchors.fill: parent; anchors.topMargin: top.y + top.height + 12
        readonly property string state_: MilkScreens.reportBodyState(page.c ? page.c.isLoadingCommissions : false,
                                                                     page.c ? page.c.commissionError : "",
                                                                     page.record !== undefined && page.record !== null)
        BusyIndicator { objectName: "commissionLoading"; anchors.centerIn: parent; running: parent.state_ === "loading"; visible: running }
        Column {
            anchors.centerIn: parent; spacing: 8
            visible: parent.state_ === "error"
            Text { textFormat: Text.PlainText; objectName: "commissionError"; text: page.c ? page.c.commissionError : ""; color: "#F44336"
                   anchors.horizontalCenter: parent.horizontalCenter }
            Button { objectName: "commissionRetry"; text: page.t("retry"); enabled: false; anchors.horizontalCenter: parent.horizontalCenter }
            Text { textFormat: Text.PlainText; text: page.t("chn_not_available"); color: "grey"; font.pixelSize: 12
                   anchors.horizontalCenter: parent.horizontalCenter }
        }
        Text { textFormat: Text.PlainText; objectName: "commissionEmpty"; anchors.centerIn: parent; visible: parent.state_ === "empty"
               text: page.t("chn_select_partner"); color: "grey" }
    }

    Dialog {
        id: confirm
        DialogKeys.onReturnPressed: { confirm.close(); if (page.c) page.c.calculateCommissions(range.iso(range.startDate), range.iso(range.endDate)) }
        DialogKeys.onEscapePressed: confirm.close()
        objectName: "commissionConfirm"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: page.t("chn_calculate_commissions")
        Column {
            spacing: 8
            Text { textFormat: Text.PlainText; text: page.t("chn_calculate_text"); wrapMode: Text.Wrap; width: 360 }
            Text { textFormat: Text.PlainText; text: page.t("chn_proceed") }
        }
        footer: Row {
            spacing: 8; padding: 12; layoutDirection: Qt.RightToLeft
            Button { objectName: "commissionConfirmCalculate"; text: page.t("chn_calculate")
                     onClicked: { confirm.close(); if (page.c) page.c.calculateCommissions(range.iso(range.startDate), range.iso(range.endDate)) } }
            Button { objectName: "commissionConfirmCancel"; text: page.t("cancel"); onClicked: confirm.close() }
        }
    }
}
