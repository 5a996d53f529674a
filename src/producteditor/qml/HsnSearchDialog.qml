import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// HSN codes searched in the store database first (the server when it has none), 400 ms after the last
// key, paged at the end of the list. A tap chooses the code.
Popup {
    id: root
    objectName: "hsnDialog"
    property var hsn: Registry.get("HSNController")
    property string lastQuery: ""
    property int expanded: -1
    signal chosen(string code)
    parent: Overlay.overlay; modal: true; anchors.centerIn: parent
    width: (parent ? parent.width : 1000) * 0.5; height: (parent ? parent.height : 700) * 0.65
    background: Rectangle { radius: 12; color: "white" }
    onOpened: search.focusField()

    function capitalised(t) { const s = String(t || "").toLowerCase(); return s.length ? s[0].toUpperCase() + s.slice(1) : "" }

    Timer {
        id: debounce; interval: 400
        onTriggered: if (search.text !== root.lastQuery) { root.lastQuery = search.text; if (root.hsn) root.hsn.getAllHSN(search.text) }
    }
    contentItem: ColumnLayout {
        MyTextField {
            id: search; objectName: "hsnSearch"
            Layout.fillWidth: true; hintText: LocalString.tr("search_by_name_hsn", LocalString.revision)
            onEdited: debounce.restart()
            suffixIcon: Component {
                Text {
                    textFormat: Text.PlainText
                    visible: search.text !== ""; text: "\u2715"; color: "red"
                    MouseArea { anchors.fill: parent; anchors.margins: -6
                                onClicked: { search.text = ""; root.lastQuery = ""; if (root.hsn) root.hsn.getAllHSN("") } }
                }
            }
        }
        Item {
            Layout.fillWidth: true; Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: root.hsn ? root.hsn.isLoading : false; visible: running }
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: root.hsn && !root.hsn.isLoading && root.hsn.hsnList.count === 0; text: LocalString.tr("producteditor_no_hsn_found", LocalString.revision) }
            ListView {
                id: list
                objectName: "hsnList"
                anchors.fill: parent; clip: true; spacing: 6
                model: root.hsn ? root.hsn.hsnList : null
                onAtYEndChanged: if (atYEnd && count > 0 && root.hsn) root.hsn.loadNextPage(root.lastQuery)
                delegate: Rectangle {
                    id: code
                    required property var record
                    required property int index
                    objectName: "hsn_" + code.index
                    width: list.width; radius: 8; border.color: "#E0E0E0"
                    height: col.implicitHeight + 12
                    MouseArea { anchors.fill: parent; onClicked: { root.chosen(String(code.record.hsnCode || "")); root.close() } }
                    ColumnLayout {
                        id: col; x: 8; y: 6; width: parent.width - 16
                        RowLayout {
                            Layout.fillWidth: true
                            Rectangle { color: "#E3F2FD"; radius: 4; implicitWidth: codeText.implicitWidth + 10; implicitHeight: codeText.implicitHeight + 4
                                        Text { textFormat: Text.PlainText; id: codeText; anchors.centerIn: parent; text: code.record.hsnCode || ""; font.bold: true } }
                            Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: root.capitalised(code.record.hsnDescription); elide: Text.ElideRight; maximumLineCount: 2; wrapMode: Text.Wrap }
                            Text {
                                textFormat: Text.PlainText
                                text: root.expanded === code.index ? "\u25B4" : "\u24D8"
                                MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: root.expanded = root.expanded === code.index ? -1 : code.index }
                            }
                        }
                        Text { textFormat: Text.PlainText; visible: root.expanded === code.index; Layout.fillWidth: true; wrapMode: Text.Wrap
                               text: code.record.hsnDescription ? String(code.record.hsnDescription) : LocalString.tr("pcs_no_description", LocalString.revision) }
                    }
                }
            }
        }
        BusyIndicator { Layout.alignment: Qt.AlignHCenter; Layout.preferredHeight: 70; visible: root.hsn ? root.hsn.isLoadingMore : false; running: visible }
    }
}
