import QtQuick
import QtQuick.Controls.Basic
import Kiravo

// "Legal Info": opens the terms of service and the privacy policy in the web view.
Rectangle {
    id: root
    objectName: "legalPages"
    color: "#FFFFFF"

    // The translation of `key` in the chosen language; `fallback` when no table has it.
    function t(key, fallback) {
        const text = LocalString.tr(key, LocalString.revision)
        return text === key ? fallback : text
    }

    component LegalRow: ItemDelegate {
        id: row
        property string label
        width: parent.width
        height: 58
        leftPadding: 20
        rightPadding: 16
        background: Rectangle { color: row.pressed ? "#EEF4FE" : row.hovered ? "#F7F9FC" : "#FFFFFF" }
        contentItem: Item {
            Text {
                textFormat: Text.PlainText
                anchors.left: parent.left
                anchors.right: arrow.left
                anchors.verticalCenter: parent.verticalCenter
                text: row.label
                elide: Text.ElideRight
                color: Theme.darkText
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.bold: true
            }
            StartIcon {
                id: arrow
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                name: "forward"
                color: "#6C757D"
            }
        }
    }

    component Divider: Rectangle {
        width: parent.width
        height: 1
        color: "#E9ECEF"
    }

    StartToolBar {
        id: toolbar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: root.t("leg_info", "Legal Info")
    }

    Column {
        anchors.top: toolbar.bottom
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.right: parent.right

        LegalRow {
            objectName: "termsRow"
            label: root.t("terms_of_service", "Terms of Service")
            onClicked: WebPages.openWebView(WebPages.termsUrl, label)
        }
        Divider {}
        LegalRow {
            objectName: "privacyRow"
            label: root.t("priv_pol", "Privacy Policy")
            onClicked: WebPages.openWebView(WebPages.privacyUrl, label)
        }
        Divider {}
    }

    Text {
        textFormat: Text.PlainText
        objectName: "versionText"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        text: root.t("version", "Version 2.0.7")
        color: "#9E9E9E"
        font.family: Theme.fontFamily
        font.pixelSize: 12
    }
}
