import QtQuick
import Kiravo

// The no-internet card the splash screen shows in a dialog (40% of the window wide) while the store list
// cannot be loaded. Presentation only: the host runs the retry and restart and sets `retrying` and
// `errorText` (the store controller's initialisation error).
//     NoInternetCard { retrying: ...; errorText: ...; onRetryRequested: ...; onRestartRequested: ... }
Rectangle {
    id: root

    property bool retrying: false
    property string errorText: ""
    // The product logo; the name is shown in its place while there is none.
    property url logoSource: ""

    signal retryRequested()
    signal restartRequested()

    readonly property color primary: Theme.primary
    readonly property color red: "#F44336"
    readonly property color orange: "#FF9800"
    readonly property string fontFamily: Theme.fontFamily

    component WifiOffIcon: Canvas {
        property color color: "#FFFFFF"
        onColorChanged: requestPaint()
        onAvailableChanged: requestPaint()
        onVisibleChanged: if (visible) requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const s = Math.min(width, height)
            const cx = width / 2
            const cy = height / 2 + s * 0.3
            ctx.strokeStyle = color
            ctx.fillStyle = color
            ctx.lineCap = "round"
            ctx.lineWidth = Math.max(1.5, s * 0.1)
            for (const r of [0.66, 0.44]) {
                ctx.beginPath()
                ctx.arc(cx, cy, s * r, Math.PI * 1.25, Math.PI * 1.75)
                ctx.stroke()
            }
            ctx.beginPath()
            ctx.arc(cx, cy - s * 0.02, s * 0.09, 0, Math.PI * 2)
            ctx.fill()
            // The slash, with a clear gap on each side.
            ctx.beginPath()
            ctx.moveTo(width / 2 - s * 0.4, height / 2 - s * 0.42)
            ctx.lineTo(width / 2 + s * 0.4, height / 2 + s * 0.42)
            ctx.globalCompositeOperation = "destination-out"
            ctx.lineWidth = Math.max(4, s * 0.26)
            ctx.stroke()
            ctx.globalCompositeOperation = "source-over"
            ctx.lineWidth = Math.max(1.5, s * 0.1)
            ctx.stroke()
        }
    }

    // A three-quarter ring that turns.
    component Spinner: Canvas {
        property color color: root.primary
        property real lineWidth: 3
        onColorChanged: requestPaint()
        onAvailableChanged: requestPaint()
        onVisibleChanged: if (visible) requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = color
            ctx.lineWidth = lineWidth
            ctx.lineCap = "round"
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, Math.min(width, height) / 2 - lineWidth, 0, Math.PI * 1.5)
            ctx.stroke()
        }
        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: visible
        }
    }

    component ActionButton: Rectangle {
        id: button
        property string label
        property string glyph
        signal clicked()
        height: 50
        radius: 12
        color: tap.pressed ? Qt.darker(root.primary, 1.15) : root.primary
        Row {
            anchors.centerIn: parent
            spacing: 8
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: button.glyph
                color: "#FFFFFF"
                font.pixelSize: 20
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: button.label
                color: "#FFFFFF"
                font.family: root.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
        }
        MouseArea {
            id: tap
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: button.clicked()
        }
    }

    color: "#FFFFFF"
    radius: 16
    implicitWidth: 480
    implicitHeight: column.implicitHeight + 2 * flick.anchors.margins

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.margins: 28
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: flick.width

            Item {
                width: parent.width
                height: 50
                Image {
                    visible: root.logoSource.toString() !== ""
                    anchors.centerIn: parent
                    width: Math.min(parent.width, root.Window.window ? root.Window.window.width / 2 : parent.width)
                    height: 50
                    source: root.logoSource
                    fillMode: Image.PreserveAspectFit
                }
                Text {
                    textFormat: Text.PlainText
                    visible: root.logoSource.toString() === ""
                    anchors.centerIn: parent
                    text: "Kiravo"
                    color: root.primary
                    font.family: root.fontFamily
                    font.pixelSize: 32
                    font.bold: true
                }
            }

            Item { width: 1; height: 28 }

            Rectangle {
                objectName: "pulseCircle"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 110
                height: 110
                radius: width / 2
                color: Qt.rgba(root.red.r, root.red.g, root.red.b, 0.1)
                WifiOffIcon {
                    anchors.centerIn: parent
                    width: 60
                    height: 60
                    color: root.red
                }
                SequentialAnimation on scale {
                    loops: Animation.Infinite
                    running: root.visible
                    NumberAnimation {
                        from: 1.0; to: 1.1; duration: 2000
                        easing.type: Easing.BezierSpline; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
                    }
                    NumberAnimation {
                        from: 1.1; to: 1.0; duration: 2000
                        easing.type: Easing.BezierSpline; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
                    }
                }
            }

            Item { width: 1; height: 28 }

            Text {
                textFormat: Text.PlainText
                objectName: "noInternetTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: LocalString.tr("No internet", LocalString.revision)
                color: Theme.darkText
                font.family: root.fontFamily
                font.pixelSize: 24
                font.bold: true
            }

            Item { width: 1; height: 10 }

            Text {
                textFormat: Text.PlainText
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: LocalString.tr("net_waiting_for_connection_to_restore", LocalString.revision)
                color: "#9E9E9E"
                font.family: root.fontFamily
                font.pixelSize: 14
            }

            Item { width: 1; height: 28 }

            // Retrying: spinner and "Connecting...".
            Column {
                objectName: "connectingState"
                visible: root.retrying
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                Spinner {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 36
                    height: 36
                    lineWidth: 3.5
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: LocalString.tr("net_connecting", LocalString.revision)
                    color: root.primary
                    font.family: root.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
            }

            // Waiting: the auto-detect pill and the two buttons.
            Column {
                objectName: "waitingState"
                visible: !root.retrying
                width: parent.width
                spacing: 24

                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: pillRow.implicitWidth + 32
                    height: 34
                    radius: height / 2
                    color: Qt.rgba(root.orange.r, root.orange.g, root.orange.b, 0.1)
                    Row {
                        id: pillRow
                        anchors.centerIn: parent
                        spacing: 10
                        Spinner {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 14
                            height: 14
                            lineWidth: 2
                            color: root.orange
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: LocalString.tr("net_auto_detecting_connection", LocalString.revision)
                            color: "#EF6C00"
                            font.family: root.fontFamily
                            font.pixelSize: 12
                            font.weight: Font.Medium
                        }
                    }
                }

                Row {
                    width: parent.width
                    spacing: 20
                    ActionButton {
                        objectName: "retryButton"
                        width: (parent.width - parent.spacing) / 2
                        label: LocalString.tr("retry", LocalString.revision)
                        glyph: "\u21BB"
                        onClicked: root.retryRequested()
                    }
                    ActionButton {
                        objectName: "restartButton"
                        width: (parent.width - parent.spacing) / 2
                        label: LocalString.tr("net_restart_application", LocalString.revision)
                        glyph: "\u21BA"
                        onClicked: root.restartRequested()
                    }
                }
            }

            // The store controller's error, hidden while retrying.
            Item {
                width: parent.width
                height: errorBox.visible ? 24 : 0
            }
            Rectangle {
                id: errorBox
                objectName: "errorBox"
                visible: root.errorText !== "" && !root.retrying
                width: parent.width
                height: visible ? errorRow.implicitHeight + 24 : 0
                radius: 8
                color: Qt.rgba(root.red.r, root.red.g, root.red.b, 0.1)
                border.color: Qt.rgba(root.red.r, root.red.g, root.red.b, 0.5)
                border.width: 1
                Row {
                    id: errorRow
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 24
                    spacing: 10
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        radius: 10
                        color: "transparent"
                        border.color: root.red
                        border.width: 2
                        Text {
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: "!"
                            color: root.red
                            font.pixelSize: 13
                            font.bold: true
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "errorText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 30
                        text: root.errorText
                        color: "#C62828"
                        font.family: root.fontFamily
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
