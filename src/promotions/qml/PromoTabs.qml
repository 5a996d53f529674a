import QtQuick
import QtQuick.Controls
import Kiravo

// Create / Suggestions. Every tap on Suggestions loads the day's ideas again.
Rectangle {
    id: root
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    property var builder
    height: 44
    radius: 10
    color: "#0F0E7CF4"
    border.color: "#330E7CF4"
    Row {
        anchors.fill: parent
        anchors.margins: 3
        Repeater {
            model: ["Create", "Suggestions"]
            Rectangle {
                objectName: "promoTab_" + modelData
                readonly property bool selected: (index === 1) === root.builder.showSuggestionsTab
                width: (root.width - 6) / 2
                height: parent.height
                radius: 8
                color: selected ? "white" : "transparent"
                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    width: parent.width - 12
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: index === 0 ? "▦  " + root.t("promo_tab_create") : "✦  " + root.t("promo_tab_suggestions")
                    font.bold: true; font.pixelSize: 12
                    color: parent.selected ? "#0E7CF4" : "#828282"
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        root.builder.showSuggestionsTab = index === 1
                        if (index === 1) root.builder.loadDailySuggestions()
                    }
                }
            }
        }
    }
}
