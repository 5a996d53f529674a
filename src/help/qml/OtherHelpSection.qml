import QtQuick
import QtQuick.Controls
import Kiravo

// Contact tiles: WhatsApp chat and e-mail to the support team.
Rectangle {
    id: section
    objectName: "otherHelpSection"
    readonly property var help: Registry.get("HelpSupportController")
    implicitHeight: content.height + 16
    color: "white"
    border.color: "#E0E0E0"
    radius: 8
    Column {
        id: content
        x: 8; y: 8
        width: parent.width - 16
        spacing: 4
        Text { textFormat: Text.PlainText; text: LocalString.tr("hs_not_found_q", LocalString.revision); font.bold: true; font.pixelSize: 20; width: parent.width; wrapMode: Text.WordWrap }
        Rectangle { width: parent.width; height: 1; color: "#EEEEEE" }
        ItemDelegate { objectName: "chatWhatsApp"; width: parent.width; text: LocalString.tr("hs_chat_whatsapp", LocalString.revision); icon.name: "whatsapp"
                       onClicked: if (section.help) section.help.openWhatsApp() }
        Rectangle { width: parent.width; height: 1; color: "#EEEEEE" }
        ItemDelegate { objectName: "emailUs"; width: parent.width; text: LocalString.tr("hs_email_us", LocalString.revision); icon.name: "mail"
                       onClicked: if (section.help) section.help.openEmail() }
    }
}
