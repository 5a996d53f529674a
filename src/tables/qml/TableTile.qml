import QtQuick
import QtQuick.Controls
import Kiravo

// One table of the board: status colour, header, merge marks, icon row, facts and status line.
Rectangle {
    id: tile
    property var tile: ({})
    property var board: null
    property real scale9: 9
    signal tapped()
    signal detailsRequested()
    signal menuBookRequested()
    signal printRequested()
    signal splitRequested()

    objectName: "tableTile_" + (tile.tile.text || "")
    radius: 8
    color: tile.tile.blinks && board && board.blinkColour !== "" ? board.blinkColour : (tile.tile.colour || "white")
    border.color: tile.tile.borderColour || "#34000000"
    border.width: tile.tile.borderWidth || 1
    clip: true

    // A status from the board ("AVAILABLE") in the language in force.
    function statusText(status, revision) {
        const key = "tbl_st_" + String(status).toLowerCase()
        const shown = LocalString.tr(key, revision)
        return shown === key ? status : shown
    }

    // Keyboard: Tab or the arrows move between tiles (Up and Down by a row of the grid), Enter or Space
    // opens the table.
    activeFocusOnTab: true
    function moveFocus(forward, steps) {
        let next = tile
        for (let i = 0; i < steps; ++i)
            next = next.nextItemInFocusChain(forward)
        if (next && next !== tile)
            next.forceActiveFocus(Qt.TabFocusReason)
    }
    readonly property int rowLength: parent && parent.columns !== undefined ? Math.max(1, parent.columns) : 1
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) tile.tapped()
        else if (event.key === Qt.Key_Right) moveFocus(true, 1)
        else if (event.key === Qt.Key_Left) moveFocus(false, 1)
        else if (event.key === Qt.Key_Down) moveFocus(true, rowLength)
        else if (event.key === Qt.Key_Up) moveFocus(false, rowLength)
        else return
        event.accepted = true
    }
    Rectangle {
        objectName: "tileFocusRing"
        anchors.fill: parent; z: 5
        visible: tile.activeFocus
        color: "transparent"; radius: tile.radius
        border.color: "#0E7CF4"; border.width: 3
    }

    MouseArea { anchors.fill: parent; onClicked: tile.tapped() }

    Flickable {
        anchors.fill: parent
        anchors.margins: 6
        contentHeight: content.height
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        Column {
            id: content
            width: parent.width
            spacing: 4
            // Header: name or number, capacity, information icon.
            Row {
                width: parent.width
                spacing: 4
                Item {
                    width: parent.width - 40 - (capacityRow.visible ? capacityRow.width : 0)
                    height: 26
                    Rectangle {
                        visible: tile.tile.hasName === true
                        width: Math.min(parent.width, nameText.implicitWidth + 12); height: 22; radius: 4
                        color: "white"; border.color: "#34000000"
                        clip: true
                        Text { textFormat: Text.PlainText; id: nameText; anchors.centerIn: parent; text: tile.tile.name || ""; font.bold: true; font.pixelSize: 11
                            elide: Text.ElideRight; width: Math.min(implicitWidth, parent.parent.width - 12) }
                    }
                    Rectangle {
                        visible: tile.tile.hasName !== true
                        width: 26; height: 26; radius: 13; color: "#0E7CF4"
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: tile.tile.number || "!"; color: "white"; font.bold: true; font.pixelSize: 11 }
                    }
                }
                Row {
                    id: capacityRow
                    visible: (tile.tile.capacity || 0) > 0
                    spacing: 2
                    Text { textFormat: Text.PlainText; text: "🪑"; font.pixelSize: 10; color: "#616161" }
                    Text { textFormat: Text.PlainText; objectName: "tileCapacity"; text: String(tile.tile.capacity || 0); font.pixelSize: 11; color: "#616161" }
                }
                Rectangle {
                    objectName: "tableInfo"
                    width: 22; height: 22; radius: 11; color: "transparent"; border.color: "#0E7CF4"
                    Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "i"; color: "#0E7CF4"; font.bold: true; font.pixelSize: 12 }
                    MouseArea { anchors.fill: parent; onClicked: tile.detailsRequested() }
                }
            }
            // Merge badges.
            Flow {
                visible: tile.tile.mergeRole !== ""
                width: parent.width
                spacing: 4
                Rectangle {
                    width: roleText.implicitWidth + 10; height: 18; radius: 9
                    color: tile.tile.mergeRole === "main" ? "#E3F2FD" : "#F1F6FB"
                    border.color: tile.tile.mergeRole === "main" ? "#0E7CF4" : "#B5CEE9"
                    Text { textFormat: Text.PlainText; id: roleText; anchors.centerIn: parent; font.pixelSize: 10
                        text: tile.tile.mergeRole === "main" ? "★ " + LocalString.tr("main_tag", LocalString.revision) : LocalString.tr("merged_lbl", LocalString.revision) }
                }
                Rectangle {
                    visible: (tile.tile.mergeBadge || "") !== ""
                    width: badgeText.implicitWidth + 10; height: 18; radius: 9; color: "#EEEEEE"
                    Text { textFormat: Text.PlainText; id: badgeText; anchors.centerIn: parent; font.pixelSize: 10; text: tile.tile.mergeBadge || "" }
                }
            }
            Rectangle {
                visible: tile.tile.selected === true
                width: parent.width; height: 18; radius: 4; color: "#0E7CF4"
                Row { anchors.centerIn: parent; spacing: 4
                    KIcon { name: "check"; size: 12; color: "white" }
                    Text { textFormat: Text.PlainText; text: LocalString.tr("selected_lbl", LocalString.revision); color: "white"; font.pixelSize: 10; font.bold: true } }
            }
            // Icon row.
            Row {
                id: icons
                width: parent.width
                readonly property int count: (tile.tile.showMenuBook ? 1 : 0) + (tile.tile.showPrint ? 1 : 0) + (tile.tile.showSplit ? 1 : 0)
                visible: count > 0
                Item {
                    visible: tile.tile.showMenuBook === true
                    width: icons.width / Math.max(1, icons.count); height: 22
                    Rectangle { objectName: "tileMenuBook"; anchors.centerIn: parent; width: 34; height: 18; radius: 4; color: "#0E7CF4"
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: LocalString.tr("kot", LocalString.revision); color: "white"; font.pixelSize: 10; font.bold: true } }
                    MouseArea { anchors.fill: parent; onClicked: tile.menuBookRequested() }
                }
                Item {
                    visible: tile.tile.showPrint === true
                    width: icons.width / Math.max(1, icons.count); height: 22
                    Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "🖨"; color: "#D32F2F"; font.pixelSize: 15 }
                    MouseArea { anchors.fill: parent; onClicked: tile.printRequested() }
                }
                Item {
                    visible: tile.tile.showSplit === true
                    width: icons.width / Math.max(1, icons.count); height: 22
                    Text { textFormat: Text.PlainText; objectName: "tileSplit"; anchors.centerIn: parent; text: "⑂"; color: "#64B5F6"; font.pixelSize: 16; font.bold: true }
                    MouseArea { anchors.fill: parent; onClicked: tile.splitRequested() }
                }
            }
            // Facts.
            Flow {
                width: parent.width
                spacing: 10
                visible: (tile.tile.facts || []).length > 0
                Repeater {
                    model: tile.tile.facts || []
                    delegate: Text {
                        textFormat: Text.PlainText
                        required property var modelData
                        width: Math.min(implicitWidth, tile.width - 12)
                        objectName: modelData.since ? "tileTimeSpent" : ""
                        text: modelData.since && tile.board ? tile.board.timeSpentSince(modelData.since, tile.board.clockTick) : modelData.text
                        color: modelData.colour
                        font.pixelSize: tile.scale9
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                }
            }
            Row {
                visible: tile.tile.showRunningTotal === true
                spacing: 2
                Text { textFormat: Text.PlainText; text: "₹"; font.pixelSize: 11; font.bold: true }
                Text { textFormat: Text.PlainText; objectName: "tileRunningTotal"; text: tile.tile.runningTotal || LocalString.tr("NA", LocalString.revision); font.pixelSize: 11; font.bold: true }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 4
                Rectangle { width: 6; height: 6; radius: 3; anchors.verticalCenter: parent.verticalCenter; color: tile.tile.statusColour || "#0E7CF4" }
                Text { textFormat: Text.PlainText; objectName: "tileStatus"; text: tile.statusText(tile.tile.statusLabel || "", LocalString.revision); color: tile.tile.statusColour || "#0E7CF4"
                    font.pixelSize: 10; font.weight: Font.Black }
            }
        }
    }
}
