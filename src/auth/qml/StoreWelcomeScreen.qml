import QtQuick
import Kiravo

// "/storeWelcomeScreen": the new store is ready; both ways out restart at the splash with it.
Rectangle {
    id: root
    objectName: "storeWelcomeScreen"
    color: "white"
    property var auth: Registry.get("AuthController")
    property var store: Registry.get("StoreController")
    // The tutorial video and the still image its host shows for it.
    readonly property string videoLink: WebPages.howToVideoUrl
    property string thumbnail: ""

    UtilsWidget { id: dialogs }

    Component.onCompleted: {
        if (store)
            store.refreshStores()
        thumbnail = auth ? auth.videoThumbnail(videoLink) : ""
    }

    function playTutorial() {
        dialogs.showTavoBottomSheetWithOutScroll(player, { height: root.height })
    }
    Component {
        id: player
        KiravoPlayer {
            implicitHeight: root.height - 80
            videoUrl: root.videoLink
            title: LocalString.tr("how_to_add_prod", LocalString.revision)
        }
    }
    // Back leads to the root page, never to the sign-up form.
    Keys.onEscapePressed: {
        if (root.dialog && root.dialog.closeWith)
            root.dialog.closeWith(false)
        Navigator.offAll(Theme.widthRatio * 375 < 600 ? "/rootScreen" : "/rootWebScreen")
    }

    // Shown in a dialog page on a wide window (the sign-up gives it its frame): closed before the restart.
    property var dialog: null
    function finish() {
        if (root.dialog && root.dialog.closeWith)
            root.dialog.closeWith(true)
        root.auth.switchToStore(root.store ? root.store.selectedStoreId : "")
    }
    // The product editor for a new product in a dialog 44 % wide and 95 % high; however it closes, the
    // switch to the new store follows.
    function addFirstProduct() {
        const w = root.Window.width > 0 ? root.Window.width : root.width
        const h = root.Window.height > 0 ? root.Window.height : root.height
        dialogs.showWebDialog(firstProduct, { width: w * 0.44, height: h * 0.95 }).then(function() { root.finish() })
    }
    Component {
        id: firstProduct
        Item {
            property var dialog: null
            ProductEditorScreen {
                anchors.fill: parent
                embedded: true
                onFinished: (saved) => { if (parent.dialog) parent.dialog.closeWith(saved) }
            }
        }
    }

    TavoToolBar {
        id: bar
        width: parent.width
        title: LocalString.tr("welcome", LocalString.revision)
        showBackButton: false
    }
    Flickable {
        objectName: "welcomeScroller"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        // The scrolled content stays under the header, never over it.
        clip: true
        contentHeight: column.height + 40
        Column {
            id: column
            width: Math.min(parent.width - 40, 520)
            anchors.horizontalCenter: parent.horizontalCenter
            y: 20
            spacing: 16
            // Confetti once, with the check mark drawn over it.
            Item {
                objectName: "celebration"
                width: parent.width; height: 100
                Confetti { anchors.fill: parent }
                CheckMark { anchors.centerIn: parent; width: 72; height: 72 }
            }
            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: LocalString.tr("congo", LocalString.revision)
                font.family: Theme.fontFamily; font.pixelSize: 22; font.bold: true
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.WordWrap
                text: LocalString.tr("store_created", LocalString.revision) + " " + LocalString.tr("create_prod", LocalString.revision)
                font.family: Theme.fontFamily; font.pixelSize: 14; color: "#495057"
            }
            CustomButtons {
                objectName: "addFirstProduct"
                buttonWidth: parent.width
                label: LocalString.tr("add_prod", LocalString.revision)
                onTapped: root.addFirstProduct()
            }
            CustomButtons {
                objectName: "addLater"
                buttonWidth: parent.width
                color: "#ADB5BD"
                label: LocalString.tr("add_later", LocalString.revision)
                onTapped: root.finish()
            }
            // The tutorial video's card: its still image, then the caption.
            Rectangle {
                objectName: "tutorialCard"
                width: parent.width; height: width * 9 / 16 + 40
                radius: 12; color: "white"; border.color: "#E9ECEF"
                clip: true
                Rectangle {
                    id: still
                    width: parent.width; height: parent.width * 9 / 16
                    radius: 12; color: "#212529"
                    Image {
                        objectName: "tutorialThumbnail"
                        anchors.fill: parent
                        source: root.thumbnail
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                    }
                    Rectangle {
                        anchors.centerIn: parent; width: 56; height: 56; radius: 28; color: "#CCDC3545"
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "\u25B6"; color: "white"; font.pixelSize: 22 }
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.top: still.bottom; anchors.topMargin: 10
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: LocalString.tr("how_to_add_prod", LocalString.revision)
                    font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true
                }
                TapHandler { onTapped: root.playTutorial() }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.StyledText
                text: LocalString.tr("for_tuts", LocalString.revision) + "<a href=\"help\">" + LocalString.tr("help_center", LocalString.revision) + "</a>"
                onLinkActivated: Navigator.toNamed("/helpSupport")
            }
        }
    }

    // Coloured pieces fall once from the top.
    component Confetti: Item {
        id: confetti
        clip: true
        readonly property var colours: ["#0E7CF4", "#DC3545", "#FFC107", "#198754", "#6F42C1", "#FD7E14"]
        Repeater {
            model: 28
            Rectangle {
                required property int index
                readonly property real startX: (index * 37 % 100) / 100 * confetti.width
                width: 6 + index % 3 * 2; height: 10 - index % 3 * 2
                radius: index % 4 === 0 ? width / 2 : 1
                color: confetti.colours[index % confetti.colours.length]
                x: startX
                // 0 at the top, 1 below the bottom edge; the fall follows the area's final height.
                property real fall: 0
                y: -height + fall * (confetti.height + 2 * height)
                rotation: index * 29
                SequentialAnimation on fall {
                    running: true
                    loops: 1
                    PauseAnimation { duration: index % 7 * 60 }
                    NumberAnimation { from: 0; to: 1; duration: 1200 + index % 5 * 150; easing.type: Easing.InQuad }
                }
                NumberAnimation on rotation { from: index * 29; to: index * 29 + 360; duration: 1600; loops: 1 }
            }
        }
    }

    // A green ring, then the tick drawn across it, once.
    component CheckMark: Item {
        id: mark
        property real progress: 0
        NumberAnimation on progress { from: 0; to: 1; duration: 700; easing.type: Easing.OutCubic; loops: 1 }
        Rectangle {
            anchors.fill: parent; radius: width / 2
            color: "#198754"
            scale: Math.min(1, mark.progress * 2)
        }
        Canvas {
            anchors.fill: parent
            property real p: Math.max(0, mark.progress * 2 - 1)
            onPChanged: requestPaint()
            onPaint: {
                const c = getContext("2d")
                c.reset()
                if (p <= 0)
                    return
                const w = width, h = height
                const pts = [[w * 0.28, h * 0.52], [w * 0.44, h * 0.68], [w * 0.74, h * 0.36]]
                const first = Math.hypot(pts[1][0] - pts[0][0], pts[1][1] - pts[0][1])
                const second = Math.hypot(pts[2][0] - pts[1][0], pts[2][1] - pts[1][1])
                let left = p * (first + second)
                c.strokeStyle = "white"; c.lineWidth = w * 0.09; c.lineCap = "round"; c.lineJoin = "round"
                c.beginPath()
                c.moveTo(pts[0][0], pts[0][1])
                const a = Math.min(1, left / first)
                c.lineTo(pts[0][0] + (pts[1][0] - pts[0][0]) * a, pts[0][1] + (pts[1][1] - pts[0][1]) * a)
                left -= first
                if (left > 0) {
                    const b = Math.min(1, left / second)
                    c.lineTo(pts[1][0] + (pts[2][0] - pts[1][0]) * b, pts[1][1] + (pts[2][1] - pts[1][1]) * b)
                }
                c.stroke()
            }
        }
    }
}
