import QtQuick
import QtQuick.Controls.Basic
import Kiravo

// Says that a page was opened outside the application, with a button to open it again.
//     BrowserHandoffCard { address: url; opened: true; onOpenRequested: ... }
Rectangle {
    id: card
    property string address
    property bool opened: false
    property string errorText
    property string openedTitle: t("opened_in_browser", "Opened in your browser")
    property string openedText: t("opened_in_browser_text", "This page is shown in your web browser.")
    property string buttonText: opened ? t("open_again", "Open Again") : t("open_in_browser", "Open in Browser")

    signal openRequested()

    // The translation of `key` in the chosen language; `fallback` when no table has it.
    function t(key, fallback) {
        const text = LocalString.tr(key, LocalString.revision)
        return text === key ? fallback : text
    }

    implicitHeight: content.implicitHeight + 56
    radius: 16
    color: "#FFFFFF"
    border.color: "#E3E8EF"

    Column {
        id: content
        anchors.centerIn: parent
        width: parent.width - 56
        spacing: 14

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 72
            radius: 36
            color: card.errorText === "" ? "#E8F2FE" : "#FDECEA"
            StartIcon {
                anchors.centerIn: parent
                width: 40
                height: 40
                name: "globe"
                color: card.errorText === "" ? Theme.primary : "#D93025"
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "handoffTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: card.errorText === "" ? card.openedTitle : LocalString.tr(card.errorText, LocalString.revision)
            color: Theme.darkText
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.bold: true
        }
        Text {
            textFormat: Text.PlainText
            visible: card.errorText === ""
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: card.openedText
            color: "#6C757D"
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        Text {
            textFormat: Text.PlainText
            objectName: "handoffAddress"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideMiddle
            text: card.address
            color: Theme.primary
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
        Button {
            id: again
            objectName: "openInBrowserButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: card.address !== ""
            height: 44
            leftPadding: 24
            rightPadding: 24
            onClicked: card.openRequested()
            background: Rectangle {
                radius: 10
                color: again.pressed ? Qt.darker(Theme.primary, 1.15) : Theme.primary
            }
            contentItem: Text {
                textFormat: Text.PlainText
                text: card.buttonText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: "#FFFFFF"
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.bold: true
            }
        }
    }
}
