import QtQuick
import QtQuick.Controls
import Kiravo

// One staff member: initial badge, name and number, status chip, optional sales figures and the
// trailing menu (or a radio button when picking).
Rectangle {
    id: row
    property var member: ({})
    property bool showFigures: true
    property bool picker: false
    property bool picked: false
    property var menuEntries: []     // [{label, key}]
    signal menuChosen(string key)
    signal tapped()

    height: 76
    radius: 10
    color: "white"
    border.color: "#E9ECEF"

    readonly property string memberName: member.name === undefined || member.name === null ? "" : String(member.name)
    readonly property string status: member.status ? String(member.status) : ""
    readonly property bool active: status.toUpperCase() === "ACTIVE"
    // The status chip's key ("ACTIVE" in English)
    readonly property string statusKey: "mcode_" + (status || "INACTIVE").toUpperCase()

    TapHandler { onTapped: row.tapped() }

    Rectangle {
        id: badge
        x: 12; anchors.verticalCenter: parent.verticalCenter
        width: 50; height: 50; radius: 25
        gradient: Gradient {
            GradientStop { position: 0; color: "#3D8BFD" }
            GradientStop { position: 1; color: "#0A58CA" }
        }
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: row.member.name === undefined || row.member.name === null ? "U"
                  : (row.memberName.length ? row.memberName.charAt(0).toUpperCase() : "S")
            color: "white"; font.family: Theme.fontFamily; font.pixelSize: 20; font.bold: true
        }
    }
    Column {
        anchors.left: badge.right; anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width * 0.3
        spacing: 4
        Text {
            textFormat: Text.PlainText
            width: parent.width; elide: Text.ElideRight
            text: (row.memberName || LocalString.tr("auth_unknown_staff", LocalString.revision)).toUpperCase()
            font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: Theme.darkText
        }
        Text {
            textFormat: Text.PlainText
            text: "\u260E " + (row.member.mobile ? row.member.mobile : "-")
            font.family: Theme.fontFamily; font.pixelSize: 12; color: "#6C757D"
        }
    }
    Rectangle {
        objectName: "statusChip"
        x: parent.width * 0.45
        anchors.verticalCenter: parent.verticalCenter
        width: chip.implicitWidth + 16; height: 24; radius: 12
        color: row.active ? "#D1E7DD" : "#F8D7DA"
        Text {
            textFormat: Text.PlainText
            id: chip
            anchors.centerIn: parent
            text: LocalString.tr(row.statusKey, LocalString.revision)
            color: row.active ? "#146C43" : "#B02A37"
            font.family: Theme.fontFamily; font.pixelSize: 11; font.bold: true
        }
    }
    Row {
        visible: row.showFigures
        x: parent.width * 0.6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 18
        Column {
            Text { textFormat: Text.PlainText; text: LocalString.tr("tot_sales", LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 11; color: "#6C757D" }
            Text {
                textFormat: Text.PlainText
                text: row.member.totalAmount === undefined || row.member.totalAmount === null ? "\u20B90"
                      : "\u20B9" + Utils.twoDecimals(Number(row.member.totalAmount))
                font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: Theme.darkText
            }
        }
        Column {
            Text { textFormat: Text.PlainText; text: LocalString.tr("orders", LocalString.revision); font.family: Theme.fontFamily; font.pixelSize: 11; color: "#6C757D" }
            Text {
                textFormat: Text.PlainText
                text: row.member.totalOrders === undefined || row.member.totalOrders === null ? "0"
                      : Utils.shortestNumber(Number(row.member.totalOrders))
                font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: Theme.darkText
            }
        }
    }
    RadioButton {
        visible: row.picker
        anchors.right: parent.right; anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        checked: row.picked
        onToggled: row.tapped()
    }
    Text {
        textFormat: Text.PlainText
        objectName: "memberMenu"
        visible: !row.picker && row.menuEntries.length > 0
        anchors.right: parent.right; anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        text: "\u22EE"; font.pixelSize: 22; color: "#495057"
        TapHandler { onTapped: menu.popup() }
        Menu { id: menu }
        Instantiator {
            model: row.menuEntries
            delegate: MenuItem {
                required property var modelData
                text: LocalString.tr(modelData.label, LocalString.revision)
                onTriggered: row.menuChosen(modelData.key)
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
