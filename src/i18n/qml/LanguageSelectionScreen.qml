import QtQuick
import Kiravo

// The language screen ("/languageSelection"): one tile per offered language; a tap selects it and the
// screen stays open. The tick follows the selection at once; a tile's border is fixed when it is built.
Rectangle {
    id: root
    objectName: "languageSelectionScreen"
    color: "#FFFFFF"

    property var controller: Registry.get("LanguageSelectionController")

    readonly property color accent: Theme.primary
    readonly property color darkText: Theme.darkText
    readonly property string fontFamily: Theme.fontFamily

    // Filled check circle when checked, an empty circle otherwise.
    component TickMark: Canvas {
        property bool checked: false
        property color color: root.accent
        implicitWidth: 24
        implicitHeight: 24
        onCheckedChanged: requestPaint()
        onColorChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const r = Math.min(width, height) / 2
            const cx = width / 2
            const cy = height / 2
            ctx.beginPath()
            if (checked) {
                ctx.arc(cx, cy, r, 0, Math.PI * 2)
                ctx.fillStyle = color
                ctx.fill()
                ctx.beginPath()
                ctx.moveTo(cx - r * 0.45, cy + r * 0.02)
                ctx.lineTo(cx - r * 0.12, cy + r * 0.35)
                ctx.lineTo(cx + r * 0.48, cy - r * 0.3)
                ctx.strokeStyle = "#FFFFFF"
                ctx.lineWidth = Math.max(2, r * 0.2)
                ctx.lineCap = "round"
                ctx.lineJoin = "round"
                ctx.stroke()
            } else {
                ctx.lineWidth = Math.max(1.5, r * 0.16)
                ctx.arc(cx, cy, r - ctx.lineWidth / 2, 0, Math.PI * 2)
                ctx.strokeStyle = color
                ctx.stroke()
            }
        }
    }

    // Large bold text painted with a left-to-right blue gradient.
    component GradientLetter: Canvas {
        property string text
        property int pixelSize: 36
        implicitWidth: 48
        implicitHeight: 48
        onTextChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.font = "bold " + pixelSize + "px \"" + root.fontFamily + "\""
            const w = ctx.measureText(text).width
            const g = ctx.createLinearGradient(width / 2 - w / 2, 0, width / 2 + w / 2, 0)
            g.addColorStop(0, "#085DB6")
            g.addColorStop(1, "#5AA9FF")
            ctx.fillStyle = g
            ctx.textAlign = "center"
            ctx.textBaseline = "middle"
            ctx.fillText(text, width / 2, height / 2)
        }
    }

    Item {
        id: toolbar
        objectName: "languageToolbar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 60

        MouseArea {
            id: back
            objectName: "backButton"
            // As a page of its own it goes back to the page below; inside the desktop settings, to the first page.
            anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
            width: 56
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                if (Navigator.currentRoute === "/languageSelection") {
                    Navigator.pop()
                    return
                }
                const home = Registry.get("HomeController")
                if (home)
                    home.selectedBottomIndex = 0
            }

            Canvas {
                anchors.centerIn: parent
                width: 24
                height: 24
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.strokeStyle = root.darkText
                    ctx.lineWidth = 2
                    ctx.lineCap = "round"
                    ctx.lineJoin = "round"
                    ctx.beginPath()
                    ctx.moveTo(20, 12)
                    ctx.lineTo(4, 12)
                    ctx.moveTo(11, 5)
                    ctx.lineTo(4, 12)
                    ctx.lineTo(11, 19)
                    ctx.stroke()
                }
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "languageTitle"
            anchors { left: back.right; right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
            text: LocalString.tr("ch_lang", LocalString.revision)
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            font.family: root.fontFamily
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: root.darkText
        }

        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 1
            color: "#E9ECEF"
        }
    }

    Flickable {
        anchors { left: parent.left; right: parent.right; top: toolbar.bottom; bottom: parent.bottom }
        contentHeight: tiles.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: tiles
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 10

            Repeater {
                model: root.controller ? root.controller.languages : []

                delegate: Rectangle {
                    id: tile
                    required property var modelData
                    readonly property string locale: modelData.locale
                    readonly property bool selected: root.controller ? root.controller.selectedLocale === locale
                                                                     : false

                    objectName: "languageTile_" + locale
                    width: tiles.width
                    height: 76
                    radius: 5
                    color: tapArea.pressed ? "#F1F6FE" : "#FFFFFF"
                    border.width: 1.5
                    // Decided when the tile is built; a rebuild after a selection refreshes it.
                    border.color: "#E5E7EB"
                    Component.onCompleted: {
                        if (root.controller && root.controller.isSelected(locale))
                            border.color = root.accent
                    }

                    TickMark {
                        id: tick
                        objectName: "languageTick_" + tile.locale
                        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                        checked: tile.selected
                    }

                    Column {
                        anchors {
                            left: tick.right; leftMargin: 16
                            right: letter.left; rightMargin: 12
                            verticalCenter: parent.verticalCenter
                        }
                        spacing: 5

                        Text {
                            textFormat: Text.PlainText
                            objectName: "languageName_" + tile.locale
                            width: parent.width
                            text: tile.modelData.name
                            elide: Text.ElideRight
                            font.family: root.fontFamily
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                            color: root.darkText
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "languageNativeName_" + tile.locale
                            width: parent.width
                            text: tile.modelData.nativeName
                            elide: Text.ElideRight
                            font.family: root.fontFamily
                            font.pixelSize: 13
                            color: "#6C757D"
                        }
                    }

                    GradientLetter {
                        id: letter
                        objectName: "languageLetter_" + tile.locale
                        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                        text: tile.modelData.nativeName.charAt(0).toUpperCase()
                    }

                    MouseArea {
                        id: tapArea
                        objectName: "languageTap_" + tile.locale
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.controller.selectLanguage(tile.locale)
                    }
                }
            }
        }
    }
}
