import QtQuick
import QtQuick.Controls
import Kiravo

// Finds the store's bills by bill number as the user types and opens the chosen one in the details.
Item {
    id: root
    objectName: "billSearchDialog"
    property var dialog: null
    property string hint: "Search by bill no."
    // The opener's search (it outlives the dialog, which closes before the chosen bill is fetched).
    property var search: null
    Component.onCompleted: { if (search) search.search(""); field.forceActiveFocus() }

    Column {
        x: 12; y: 4
        width: parent.width - 24
        height: parent.height - 8
        spacing: 8
        Text { text: LocalString.tr("orders_search_bills", LocalString.revision) + " <font color='red'>*</font>"; textFormat: Text.StyledText; font.bold: true }
        TextField {
            id: field
            objectName: "billSearchField"
            width: parent.width
            placeholderText: root.hint
            maximumLength: 100
            leftPadding: 30
            onTextChanged: if (root.search) root.search.search(text)
            Text { textFormat: Text.PlainText; x: 8; anchors.verticalCenter: parent.verticalCenter; text: "🔍"; color: "#0E7CF4" }
        }
        Item {
            width: parent.width
            height: parent.height - field.height - 40
            BusyIndicator { anchors.centerIn: parent; visible: (root.search && root.search.isSearching); running: visible }
            Column {
                anchors.centerIn: parent
                visible: !(root.search && root.search.isSearching) && (field.text === "" || (root.search ? root.search.searchResults.count : 0) === 0)
                Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: field.text === "" ? "🔍" : "⊘"; font.pixelSize: 48; color: "grey" }
                Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; color: "grey"
                       text: field.text === "" ? LocalString.tr("orders_start_typing_to_search_bills", LocalString.revision) : LocalString.tr("orders_no_bills_found", LocalString.revision) }
            }
            ListView {
                anchors.fill: parent
                visible: !(root.search && root.search.isSearching) && field.text !== "" && (root.search ? root.search.searchResults.count : 0) > 0
                clip: true
                spacing: 6
                model: root.search ? root.search.searchResults : null
                footer: Item { width: 1; height: 300 }
                delegate: Rectangle {
                    id: result
                    required property var record
                    objectName: "billResult"
                    width: ListView.view.width
                    height: 60
                    radius: 8
                    border.color: "#22000000"
                    Column {
                        x: 10; anchors.verticalCenter: parent.verticalCenter
                        Text { textFormat: Text.PlainText; text: result.record.billNo; font.bold: true }
                        Text { textFormat: Text.PlainText; text: (LocalString.tr("orders_grand_total", LocalString.revision) + ": ") + result.record.grandTotalText; color: "#6C757D" }
                    }
                    Column {
                        anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter
                        Text { textFormat: Text.PlainText; anchors.right: parent.right; text: (LocalString.tr("orders_total_items", LocalString.revision) + ": ") + result.record.itemCount }
                        Text { textFormat: Text.PlainText; anchors.right: parent.right; text: result.record.stampLabel + " " + result.record.stamp; font.pixelSize: 11 }
                    }
                    MouseArea {
    anchors.fill: parent
                        onClicked: {
                            const bill = result.record
                            if (root.dialog) root.dialog.dismiss()
                            root.search.select(bill)
                        }
                    }
                }
            }
        }
    }
}
