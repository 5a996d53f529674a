import QtQuick
import QtQuick.Controls
import Kiravo

// The help and support screen; `referencePage` asks the server for that page's help content.
Page {
    id: screen
    objectName: "helpSupportHomeScreen"
    // The topic comes as the route's argument: a text, or a map with "referencePage".
    property string referencePage: typeof Navigator.arguments === "string" ? Navigator.arguments
        : Navigator.arguments && Navigator.arguments.referencePage ? Navigator.arguments.referencePage : ""
    readonly property var help: Registry.get("HelpSupportController")
    Component.onCompleted: if (help) help.getHelpAndSupport(referencePage)

    header: TavoToolBar { title: LocalString.tr("help_support", LocalString.revision); showNetworkSpeed: false; hasNetworkController: false }

    Flickable {
        anchors.fill: parent
        contentHeight: body.height + 10
        clip: true
        Column {
            id: body
            x: 5; y: 5
            width: screen.width - 10
            spacing: 8
            Component.onCompleted: if (screen.help) screen.help.getHelpAndSupport(screen.referencePage)
            FaqVideoSection { width: parent.width }
            FaqQuestionSection { width: parent.width; referencePage: screen.referencePage }
            OtherHelpSection { width: parent.width }
            Item { width: 1; height: 10 }
        }
    }
}
