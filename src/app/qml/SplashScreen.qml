import QtQuick
import QtQuick.Controls
import Kiravo

// The branded start screen; its controller decides where to go after two seconds.
Item {
    id: root
    objectName: "splashScreen"

    SplashController {
        id: controller
        objectName: "splashController"
        Component.onCompleted: start()
    }

    // #0E7CF4 with a radial gradient to #04419E centred at (-0.2, -0.5), radius of the shorter side.
    Canvas {
        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            const cx = width * (1 - 0.2) / 2
            const cy = height * (1 - 0.5) / 2
            const fx = width / 2
            const r = Math.min(width, height)
            const g = ctx.createRadialGradient(fx, cy, 0, cx, cy, r)
            g.addColorStop(0, "#0E7CF4")
            g.addColorStop(1, "#04419E")
            ctx.fillStyle = "#0E7CF4"
            ctx.fillRect(0, 0, width, height)
            ctx.fillStyle = g
            ctx.fillRect(0, 0, width, height)
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 0
        Text {
            textFormat: Text.PlainText
            objectName: "splashLogo"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 250
            horizontalAlignment: Text.AlignHCenter
            text: "Kiravo"
            color: "#FFFFFF"
            font.family: Theme.fontFamily
            font.pixelSize: 56
            font.weight: Font.Bold
        }
        // The screen lock refused: nothing opens until the account password is given.
        Item { width: 1; height: 40; visible: controller.locked }
        Button {
            objectName: "splashUnlockButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: controller.locked
            text: LocalString.tr("Unlock", LocalString.revision)
            onClicked: controller.retryUnlock()
        }
        Item { width: 1; height: 40; visible: controller.loading }
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 24; height: 24
            running: controller.loading
            visible: controller.loading
            palette.dark: "#FFFFFF"
        }
        Item { width: 1; height: 12; visible: controller.loading }
        Text {
            textFormat: Text.PlainText
            objectName: "splashLoadingText"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: controller.loading
            text: LocalString.tr("Loading products...", LocalString.revision)
            color: "#FFFFFF"
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.Medium
        }
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        spacing: 0

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 30
            Repeater {
                model: [
                    { image: "secure", title: "perm_secure", sub: "Cloud Storage" },
                    { image: "easy", title: "perm_easy", sub: "For Businesses" }
                ]
                Row {
                    spacing: 8
                    Image {
                        objectName: "splashBadge_" + modelData.image
                        width: 40; height: 40
                        sourceSize: Qt.size(40, 40)
                        source: "qrc:/resources/images/" + modelData.image + ".svg"
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        Text { textFormat: Text.PlainText; objectName: "splashBadgeTitle_" + modelData.image; text: LocalString.tr(modelData.title, LocalString.revision); color: "#FFFFFF"; font.family: Theme.fontFamily; font.pixelSize: 14; font.weight: Font.Medium }
                        Text { textFormat: Text.PlainText; objectName: "splashBadgeSub_" + modelData.image; text: LocalString.tr(modelData.sub, LocalString.revision); color: "#FFFFFF"; font.family: Theme.fontFamily; font.pixelSize: 10; font.weight: Font.Medium }
                    }
                }
            }
        }
        Item { width: 1; height: 50 }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            Text { textFormat: Text.PlainText; text: LocalString.tr("perm_made_with", LocalString.revision); color: "#FFFFFF"; font.family: Theme.fontFamily; font.pixelSize: 14; font.weight: Font.Medium }
            Item { width: 5; height: 1 }
            Text { textFormat: Text.PlainText; text: "♥"; color: "#FFFFFF"; font.pixelSize: 15 }
            Item { width: 5; height: 1 }
            Text { textFormat: Text.PlainText; text: LocalString.tr("splash_in_india", LocalString.revision); color: "#FFFFFF"; font.family: Theme.fontFamily; font.pixelSize: 14; font.weight: Font.Bold }
        }
        Item { width: 1; height: 5 }
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: LocalString.tr("splash_for_atmanirbhar", LocalString.revision)
            color: "#FFFFFF"
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Bold
            horizontalAlignment: Text.AlignRight
        }
        // The two national emblems, spread evenly.
        Row {
            id: emblems
            width: parent.width
            readonly property real gap: (width - 60 - 80) / 3
            leftPadding: gap
            spacing: gap
            Image {
                objectName: "splashEmblem_make_in_india"
                anchors.verticalCenter: parent.verticalCenter
                width: 60; height: 60
                sourceSize: Qt.size(60, 60)
                source: "qrc:/resources/images/make_in_india.svg"
            }
            Image {
                objectName: "splashEmblem_start_up_india"
                width: 80; height: 80
                sourceSize: Qt.size(80, 80)
                source: "qrc:/resources/images/start_up_india.svg"
            }
        }
    }
}
