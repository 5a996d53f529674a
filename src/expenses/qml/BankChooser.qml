import QtQuick
import QtQuick.Controls
import Kiravo

// The bank chooser box and its selection sheet, shared by the two bank pages.
Item {
    id: root
    property var bank: null
    width: parent ? parent.width : 300
    height: 52

    Rectangle {
        objectName: "bankChooser"
        anchors.fill: parent
        radius: 8
        border.color: "#BDBDBD"
        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 12; spacing: 10
            Image { visible: root.bank && root.bank.hasSelectedBank && root.bank.selectedBankLogo !== ""
                source: root.bank ? root.bank.selectedBankLogo : ""; width: 28; height: 28; fillMode: Image.PreserveAspectFit }
            Text { textFormat: Text.PlainText; text: root.bank && root.bank.hasSelectedBank ? root.bank.selectedBankName : LocalString.tr("expenses_select_bank", LocalString.revision); font.pixelSize: 15 }
        }
        Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter; text: "▾" }
        MouseArea { anchors.fill: parent; onClicked: sheet.open() }
    }

    Popup {
        id: sheet
        objectName: "bankSheet"
        parent: Overlay.overlay
        modal: true
        width: parent ? parent.width : 400
        height: Math.min(list.contentHeight + 60, (parent ? parent.height : 600) * 0.8)
        y: parent ? parent.height - height : 0
        contentItem: Item {
            BusyIndicator { anchors.centerIn: parent; running: !root.bank || root.bank.banks.count === 0; visible: running }
            ListView {
                id: list
                anchors.fill: parent
                clip: true
                model: root.bank ? root.bank.banks : null
                delegate: ItemDelegate {
                    id: bankRow
                    required property var record
                    required property int index
                    width: ListView.view.width
                    contentItem: Row {
                        spacing: 12
                        MyCachedNetworkImage { width: 40; height: 40; imageUrl: bankRow.record.logoUrl }
                        Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: bankRow.record.bankName; font.pixelSize: 15 }
                    }
                    onClicked: { root.bank.selectBank(bankRow.index); sheet.close() }
                }
            }
        }
    }
}
