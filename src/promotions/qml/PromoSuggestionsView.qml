import QtQuick
import QtQuick.Controls
import Kiravo

// The Suggestions tab: the day's poster ideas as cards; "Use in Create" copies one into the form.
Column {
    id: root
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "promoSuggestionsView"
    property var builder
    spacing: 14
    topPadding: 8

    Column {
        visible: root.builder.isLoadingDailySuggestions
        width: parent.width
        topPadding: 32
        spacing: 16
        BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; width: 40; height: 40; running: parent.visible }
        Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: root.t("promo_loading_suggestions"); color: "#828282"; font.pixelSize: 14 }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "dailySuggestionsDate"
        visible: !root.builder.isLoadingDailySuggestions && root.builder.dailySuggestions.count > 0 && root.builder.dailySuggestionsDate !== ""
        text: "📅 " + LocalString.trFill("promo_suggestions_for", root.builder.dailySuggestionsDate, LocalString.revision)
        color: "#828282"; font.pixelSize: 13; font.weight: Font.DemiBold
    }
    Repeater {
        model: root.builder.dailySuggestions
        Rectangle {
            id: ideaCard
            required property var record
            readonly property string theme: ideaCard.record.theme ? String(ideaCard.record.theme) : ""
            // The cards stay while the ideas load again; only the changed ones are drawn anew.
            visible: !root.builder.isLoadingDailySuggestions
            objectName: "dailySuggestion_" + theme
            width: root.width
            height: card.height + 32
            radius: 16
            border.color: "#33000000"
            color: "white"
            MouseArea { anchors.fill: parent; onClicked: root.builder.applyDailySuggestion(ideaCard.record) }
            Column {
                id: card
                x: 16; y: 16
                width: parent.width - 32
                spacing: 8
                Row {
                    spacing: 10
                    width: parent.width
                    Rectangle {
                        visible: !!ideaCard.record.contentType
                        width: badge.implicitWidth + 12; height: badge.implicitHeight + 6; radius: 8
                        color: "#1F0E7CF4"
                        Text { id: badge; textFormat: Text.PlainText; anchors.centerIn: parent; text: ideaCard.record.contentType ? String(ideaCard.record.contentType) : ""; color: "#0E7CF4"; font.pixelSize: 11; font.bold: true }
                    }
                    Text { textFormat: Text.PlainText; text: parent.parent.parent.theme; font.pixelSize: 16; font.bold: true; color: "#212529"; elide: Text.ElideRight }
                }
                Text { textFormat: Text.PlainText; visible: !!ideaCard.record.reason; width: parent.width; text: ideaCard.record.reason ? String(ideaCard.record.reason) : ""; color: "#828282"; font.pixelSize: 13; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight }
                Text { textFormat: Text.PlainText; visible: !!ideaCard.record.suggestedHeadline; width: parent.width; text: ideaCard.record.suggestedHeadline ? String(ideaCard.record.suggestedHeadline) : ""; font.italic: true; font.pixelSize: 13; color: "#D9212529"; elide: Text.ElideRight }
                Button {
                    objectName: "useInCreate"
                    width: parent.width; height: 44
                    text: "⊕ " + root.t("promo_use_in_create")
                    onClicked: root.builder.applyDailySuggestion(ideaCard.record)
                }
            }
        }
    }
    Column {
        visible: !root.builder.isLoadingDailySuggestions && root.builder.dailySuggestions.count === 0
        width: parent.width
        topPadding: 32
        spacing: 8
        Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: "✦"; font.pixelSize: 48; color: "#BDBDBD" }
        Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: root.t("promo_no_suggestions"); font.pixelSize: 16; font.weight: Font.DemiBold }
        Text { textFormat: Text.PlainText; width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; text: root.t("promo_try_tomorrow"); color: "#828282"; font.pixelSize: 14 }
    }
}
