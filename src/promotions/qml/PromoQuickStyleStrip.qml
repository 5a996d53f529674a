import QtQuick
import QtQuick.Controls
import Kiravo

// The quick styles as a strip of chips: above it "Theme: " and the chosen style with its close mark (when
// one is chosen); "No themes loaded" while there are none.
Column {
    id: root
    // The styles shown: a model of records (a role `record` each).
    property var items: null
    property string selectedName: ""
    property bool clearable: true
    property real stripHeight: 48
    signal selected(var style)
    signal cleared()
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    spacing: 6

    Row {
        objectName: "quickStyleChosen"
        visible: root.selectedName.trim() !== ""
        spacing: 6
        Text { textFormat: Text.PlainText; text: root.t("promo_theme_label"); color: "#828282"; anchors.verticalCenter: parent.verticalCenter }
        Rectangle {
            height: 28; radius: 8
            width: Math.min(chosen.implicitWidth + 20 + (root.clearable ? 22 : 0), root.width - 80)
            color: Qt.rgba(14 / 255, 124 / 255, 244 / 255, 0.12)
            border.color: Qt.rgba(14 / 255, 124 / 255, 244 / 255, 0.35)
            Text { id: chosen; objectName: "quickStyleChosenName"; textFormat: Text.PlainText; x: 10; anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 20 - (root.clearable ? 22 : 0); elide: Text.ElideRight
                text: root.selectedName; color: "#0E7CF4"; font.bold: true }
            Item { objectName: "quickStyleClear"; visible: root.clearable; width: 22; height: 22
                anchors.right: parent.right; anchors.rightMargin: 4; anchors.verticalCenter: parent.verticalCenter
                KIcon { anchors.centerIn: parent; name: "close"; size: 14; color: "#0E7CF4" }
                MouseArea { anchors.fill: parent; onClicked: root.cleared() } }
        }
    }
    Item {
        width: root.width; height: root.stripHeight
        Text { objectName: "noQuickStyles"; textFormat: Text.PlainText; anchors.centerIn: parent; visible: !root.items || root.items.count === 0
            text: root.t("promo_no_themes"); color: "#828282" }
        Flickable {
            anchors.fill: parent
            visible: !!root.items && root.items.count > 0
            contentWidth: styleRow.width
            clip: true
            Row {
                id: styleRow
                spacing: 8
                anchors.verticalCenter: parent.verticalCenter
                Repeater {
                    model: root.items
                    PromoChip {
                        id: styleChip
                        required property var record
                        readonly property string title: record.title ? String(record.title) : ""
                        objectName: "quickStyle_" + title
                        label: title + (styleChip.record.subtitle ? " · " + styleChip.record.subtitle : "")
                        selected: root.selectedName.trim() !== ""
                                  && [title, styleChip.record.festivalName, styleChip.record.occasionName].indexOf(root.selectedName) >= 0
                        onTapped: root.selected(styleChip.record)
                    }
                }
            }
        }
    }
}
