import QtQuick
import Kiravo

// The floating on-screen keyboard panel. Fill the window's overlay layer with it and give it the
// KeyboardController; the bar drags it, the four corner dots resize it, the red button hides it.
Item {
    id: root
    property var controller: null
    readonly property bool shown: !!controller && controller.isVisible && !!controller.target
    property bool shifted: false

    visible: shown
    onShownChanged: if (shown) Qt.callLater(place)
    onWidthChanged: if (shown) place()
    Component.onCompleted: if (shown) Qt.callLater(place)

    function place() {
        if (controller && width > 0 && height > 0)
            controller.setInitialPosition(width, height)
    }

    readonly property var numericRows: [["1", "2", "3"], ["4", "5", "6"], ["7", "8", "9"], [".", "0", "backspace"]]
    readonly property var alphaRows: [
        ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0"],
        ["q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "backspace"],
        ["a", "s", "d", "f", "g", "h", "j", "k", "l", ";", "'", "\n"],
        ["shift", "z", "x", "c", "v", "b", "n", "m", ",", ".", "/", "shift"],
        ["lang", "@", " ", "-", "&", "_"]
    ]

    function press(key) {
        if (!controller)
            return
        if (key === "shift") {
            shifted = !shifted
        } else if (key === "lang") {
            return
        }
        const k = (shifted && key.length === 1) ? key.toUpperCase() : key
        controller.pressKey(k)
    }

    // Presses outside the panel and the field end editing; they still reach the items underneath.
    TapHandler {
        enabled: root.shown
        gesturePolicy: TapHandler.DragThreshold
        onPressedChanged: if (pressed && root.controller) root.controller.handleWindowPress(point.scenePosition.x, point.scenePosition.y)
    }

    Rectangle {
        id: panel
        objectName: "keyboardPanel"
        visible: root.controller && (root.controller.x !== 0 || root.controller.y !== 0 || root.controller.positionStored)
        x: root.controller ? root.controller.x : 0
        y: root.controller ? root.controller.y : 0
        width: root.controller ? root.controller.width : 0
        height: root.controller ? root.controller.height : 0
        radius: 12
        color: "#2E2E2E"

        // Swallow presses so nothing under the panel reacts.
        MouseArea { anchors.fill: parent }

        Rectangle {
            id: bar
            objectName: "keyboardBar"
            width: parent.width
            height: 30
            radius: 12
            color: "#424242"
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 12; color: parent.color }
            Rectangle { anchors.centerIn: parent; width: 40; height: 5; radius: 10; color: "#757575" }

            MouseArea {
                id: dragArea
                anchors.fill: parent
                property point last
                onPressed: (m) => last = mapToItem(root, m.x, m.y)
                onPositionChanged: (m) => {
                    const p = mapToItem(root, m.x, m.y)
                    root.controller.updatePosition(p.x - last.x, p.y - last.y, root.width, root.height)
                    last = p
                }
                onReleased: root.controller.save()
            }

            Rectangle {
                objectName: "keyboardClose"
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 20; height: 20; radius: 10
                color: "red"
                KIcon { anchors.centerIn: parent; size: 14; name: "close"; color: "white" }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.controller.hideKeyboard()
                }
            }
        }

        Item {
            id: keyArea
            objectName: "keyArea"
            y: 30
            width: parent.width
            height: parent.height - 30

            // Keys are placed by computed geometry, so a resize lays them out at once.
            Item {
                id: rows
                anchors.fill: parent
                anchors.margins: 6
                readonly property var layout: root.controller && root.controller.layoutType === "numeric" ? root.numericRows : root.alphaRows
                readonly property real rowHeight: (height - (layout.length - 1) * 4) / layout.length
                Repeater {
                    model: rows.layout
                    Item {
                        id: keyRow
                        required property var modelData
                        required property int index
                        readonly property var starts: {
                            const out = []
                            let units = 0
                            for (const k of modelData) { out.push(units); units += (k === " " ? 6 : 1) }
                            out.push(units)
                            return out
                        }
                        readonly property real unit: (rows.width - (modelData.length - 1) * 4) / starts[starts.length - 1]
                        y: index * (rows.rowHeight + 4)
                        width: rows.width
                        height: rows.rowHeight
                        Repeater {
                            model: keyRow.modelData
                            Rectangle {
                                id: keyCap
                                required property string modelData
                                required property int index
                                x: keyRow.starts[index] * keyRow.unit + index * 4
                                objectName: "key_" + (modelData === " " ? "space" : modelData === "\n" ? "enter" : modelData)
                                width: keyRow.unit * (modelData === " " ? 6 : 1)
                                height: keyRow.height
                                radius: 6
                                color: keyMouse.pressed ? "#616161" : (modelData === "shift" && root.shifted) ? "#0E7CF4" : "#3D3D3D"
                                readonly property string glyph: modelData === "lang" ? "EN" : modelData.length !== 1 || modelData === "\n" || modelData === " " ? "" : root.shifted ? modelData.toUpperCase() : modelData
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.centerIn: parent
                                    text: keyCap.glyph
                                    color: "white"
                                    font.pixelSize: Math.min(20, keyCap.height * 0.5)
                                }
                                KIcon {
                                    anchors.centerIn: parent
                                    visible: ["backspace", "shift", "\n"].indexOf(keyCap.modelData) >= 0
                                    size: Math.min(22, keyCap.height * 0.6)
                                    color: "white"
                                    name: keyCap.modelData === "backspace" ? "backspace" : keyCap.modelData === "shift" ? "shift" : "enter"
                                }
                                MouseArea {
                                    id: keyMouse
                                    anchors.fill: parent
                                    onClicked: root.press(keyCap.modelData)
                                    onPressAndHold: if (keyCap.modelData === "backspace") repeat.start()
                                    onReleased: repeat.stop()
                                    onCanceled: repeat.stop()
                                }
                                Timer {
                                    id: repeat
                                    interval: 250
                                    repeat: true
                                    triggeredOnStart: true
                                    onTriggered: root.press("backspace")
                                }
                            }
                        }
                    }
                }
            }

            Repeater {
                model: ["topLeft", "topRight", "bottomLeft", "bottomRight"]
                Item {
                    required property string modelData
                    objectName: "resize_" + modelData
                    width: 20; height: 20
                    x: modelData.endsWith("Left") ? 0 : keyArea.width - 20
                    y: modelData.startsWith("top") ? 0 : keyArea.height - 20
                    Rectangle { anchors.centerIn: parent; width: 10; height: 10; radius: 5; color: "white"; opacity: 0.5 }
                    MouseArea {
                        anchors.fill: parent
                        property point last
                        onPressed: (m) => last = mapToItem(root, m.x, m.y)
                        onPositionChanged: (m) => {
                            const p = mapToItem(root, m.x, m.y)
                            root.controller.updateSize(p.x - last.x, p.y - last.y, parent.modelData, root.width, root.height)
                            last = p
                        }
                        onReleased: root.controller.save()
                    }
                }
            }
        }
    }
}
