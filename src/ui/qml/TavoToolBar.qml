import QtQuick
import QtQuick.Controls
import Kiravo

// Top bar of the screens: back arrow or leading item, title (with prefix and subtitle), the screen's
// actions (children), then the network-speed indicator, the live-channel dot and the help button.
// Live values come from `networkController` / `socketController` (the registered ones unless given),
// else from the plain properties below; the taps emit signals and call the controllers when present.
ToolBar {
    id: root

    property string title: ""
    property string subtitle: ""
    property Component subtitleWidget: null
    property Component titlePrefix: null
    property Component leading: null
    property real toolbarHeight: 60
    property bool showBackButton: true
    property bool showNetworkSpeed: true
    // The speed meter and the live channel's dot; off where no store exists yet to reach.
    property bool showLinkStatus: true
    property bool centerTitle: false
    property bool actionsOnly: false
    property color barColor: "white"
    property color foreground: "#212529"
    property real titlePixelSize: (Window.width > 0 && Window.width < 600) ? Math.min(15, Theme.sp(15)) : 22
    default property alias actions: actionSlot.data

    // The application's controllers unless a screen gives its own.
    property var networkController: Registry.get("NetworkController") // networkSpeed, isSlowInternet, isMeasuringSpeed, checkNetworkSpeedNow()
    // statusText, manualRetry(); the live channel's controller is made anew after a user switch: followed
    property var socketController: Registry.permanentRevision >= 0 ? Registry.get("SocketController") : null
    property real networkSpeed: networkController ? networkController.networkSpeed : 0   // KB/s
    property bool isSlowInternet: networkController ? networkController.isSlowInternet : false
    property bool isMeasuringSpeed: networkController ? networkController.isMeasuringSpeed : false
    property bool hasNetworkController: true
    property string socketStatus: socketController && socketController.statusText !== undefined
                                  ? String(socketController.statusText) : "disconnected"
    property bool hasSocketController: true

    readonly property string speedText: networkSpeed > 0 ? speedLabel(networkSpeed)
        : isMeasuringSpeed ? LocalString.tr("Measuring...", LocalString.revision) : "--"
    readonly property color speedColor: networkSpeed > 0 ? speedColorFor(networkSpeed) : isMeasuringSpeed ? "#0E7CF4" : "grey"
    readonly property string speedTooltip: networkSpeed > 0
        ? (isSlowInternet ? LocalString.tr("Slow internet connection detected. Tap to re-measure", LocalString.revision)
                          : LocalString.trFill("Network Speed: %s. Tap to re-measure", speedLabel(networkSpeed), LocalString.revision))
        : LocalString.tr(isMeasuringSpeed ? "Measuring network speed... Tap to retry" : "Network speed not measured yet. Tap to measure",
                         LocalString.revision)
    readonly property color socketColor: !hasSocketController ? "red"
        : socketStatus === "connected" ? "#2E7D32" : socketStatus === "connecting" ? "orange" : "red"
    readonly property string socketTooltip: !hasSocketController ? ""
        : LocalString.tr(({ connecting: "net_connecting", connected: "Socket Connected", disconnected: "Socket Disconnected. Tap to retry.",
                            failed: "Connection Failed. Tap to retry." })[socketStatus] || "", LocalString.revision)

    // The back arrow leaves the page itself; false: only backRequested (the page decides, as an editor
    // shown inside a dialog does).
    property bool popsOnBack: true
    signal backRequested()
    signal speedCheckRequested()
    signal socketRetryRequested()
    signal helpRequested(string topic)

    function speedLabel(kbps) {
        return kbps >= 1024 ? (kbps / 1024).toFixed(1) + " MB/s" : Math.round(kbps) + " KB/s"
    }
    function speedColorFor(kbps) {
        return kbps >= 30 ? "#2E7D32" : kbps >= 10 ? "orange" : "red"
    }
    function helpTopic(text) {
        const words = String(text).split(" ")
        if (words[0].length > 3)
            return words[0]
        if (words.length >= 2)
            return words[1]
        return String(text)
    }
    function tapSpeed() {
        if (isMeasuringSpeed)
            return
        _measure()
        Toasts.toastRequested("Checking network speed...")
    }
    function tapSocket() {
        if (!hasSocketController)
            return
        Toasts.toastRequested("Retrying to Connect with Socket")
        socketRetryRequested()
        if (socketController && typeof socketController.manualRetry === "function")
            socketController.manualRetry()
    }
    function tapHelp() {
        const topic = helpTopic(title)
        helpRequested(topic)
        Navigator.toNamed("/helpSupport", { referencePage: topic })
    }
    function goBack() {
        backRequested()
        if (popsOnBack)
            Navigator.pop()
    }
    function _measure() {
        speedCheckRequested()
        if (networkController && typeof networkController.checkNetworkSpeedNow === "function")
            networkController.checkNetworkSpeedNow()
    }

    Component.onCompleted: if (showNetworkSpeed && !isMeasuringSpeed) Qt.callLater(_measure)

    implicitHeight: toolbarHeight
    background: Rectangle {
        color: root.barColor
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#1F000000" }
    }

    Item {
        anchors.fill: parent

        Item {
            id: leadingBox
            objectName: "toolbarLeading"
            width: root.showBackButton ? 48 : leadingLoader.item ? leadingLoader.item.width + 16 : 12
            height: parent.height
            AbstractButton {
                objectName: "toolbarBack"
                visible: root.showBackButton
                anchors.centerIn: parent
                width: 40; height: 40
                focusPolicy: Qt.NoFocus
                onClicked: root.goBack()
                contentItem: Item { KIcon { anchors.centerIn: parent; name: "back"; size: 20; color: root.foreground } }
                background: Rectangle { radius: 20; color: parent.pressed ? "#EEEEEE" : "transparent" }
            }
            Loader {
                id: leadingLoader
                active: !root.showBackButton && root.leading !== null
                sourceComponent: root.leading
                anchors.centerIn: parent
            }
        }

        Row {
            id: titleRow
            objectName: "toolbarTitle"
            spacing: 8
            anchors.verticalCenter: parent.verticalCenter
            x: root.centerTitle ? (parent.width - width) / 2 : leadingBox.width
            Loader { id: prefixLoader; sourceComponent: root.titlePrefix; active: root.titlePrefix !== null; anchors.verticalCenter: parent.verticalCenter }
            Column {
                id: titleColumn
                anchors.verticalCenter: parent.verticalCenter
                readonly property real available: actionsRow.x - leadingBox.width - 8 - (prefixLoader.item ? prefixLoader.item.width + 8 : 0)
                width: Math.max(0, Math.min(Math.max(titleText.implicitWidth, subtitleText.implicitWidth), available))
                Text {
                    textFormat: Text.PlainText
                    id: titleText
                    objectName: "toolbarTitleText"
                    width: parent.width
                    text: root.title
                    font.family: Theme.fontFamily
                    font.bold: true
                    font.pixelSize: root.titlePixelSize
                    color: root.foreground
                    elide: Text.ElideRight
                    horizontalAlignment: root.centerTitle ? Text.AlignHCenter : Text.AlignLeft
                }
                Text {
                    textFormat: Text.PlainText
                    id: subtitleText
                    width: parent.width
                    visible: root.subtitle !== ""
                    text: root.subtitle
                    font.family: Theme.fontFamily
                    font.pixelSize: Math.min(10, Theme.sp(10))
                    color: "#828282"
                    elide: Text.ElideRight
                }
                Loader { active: root.subtitle === "" && root.subtitleWidget !== null; sourceComponent: root.subtitleWidget }
            }
        }

        Row {
            id: actionsRow
            objectName: "toolbarActions"
            anchors.right: parent.right
            anchors.rightMargin: root.actionsOnly ? 0 : 15
            anchors.verticalCenter: parent.verticalCenter
            spacing: 20

            Row {
                id: speedIndicator
                objectName: "speedIndicator"
                visible: root.showNetworkSpeed && root.showLinkStatus && !root.actionsOnly && root.hasNetworkController
                spacing: 6
                anchors.verticalCenter: parent.verticalCenter
                Spinner {
                    visible: root.networkSpeed <= 0 && root.isMeasuringSpeed
                    width: 16; height: 16
                    strokeWidth: 2
                    anchors.verticalCenter: parent.verticalCenter
                }
                KIcon {
                    visible: !(root.networkSpeed <= 0 && root.isMeasuringSpeed)
                    name: "speed"; size: 20; color: root.speedColor
                    anchors.verticalCenter: parent.verticalCenter
                }
                // As wide as the widest figure: a new figure is drawn in one frame, without the toolbar's rows
                // laid out again (a second frame).
                TextMetrics { id: widestSpeed; font: speedFigure.font; text: root.speedLabel(888.8 * 1024) }
                Text {
                    id: speedFigure
                    width: Math.max(implicitWidth, widestSpeed.advanceWidth)
                    textFormat: Text.PlainText
                    objectName: "speedLabel"
                    text: root.speedText
                    color: root.speedColor
                    font.family: Theme.fontFamily
                    font.weight: Font.DemiBold
                    font.pixelSize: 15
                    anchors.verticalCenter: parent.verticalCenter
                }
                ToolTip.visible: speedHover.hovered
                ToolTip.text: root.speedTooltip
                HoverHandler { id: speedHover }
                TapHandler { onTapped: root.tapSpeed() }
            }

            Row {
                id: actionSlot
                objectName: "toolbarActionSlot"
                spacing: 8
                anchors.verticalCenter: parent.verticalCenter
            }

            Rectangle {
                id: socketDot
                objectName: "socketDot"
                visible: !root.actionsOnly && root.showLinkStatus
                width: 14; height: 14; radius: 7
                color: root.socketColor
                border.color: "white"
                border.width: 2
                anchors.verticalCenter: parent.verticalCenter
                ToolTip.visible: dotHover.hovered && root.socketTooltip !== ""
                ToolTip.text: root.socketTooltip
                HoverHandler { id: dotHover }
                TapHandler { margin: 8; onTapped: root.tapSocket() }
            }

            AbstractButton {
                objectName: "helpButton"
                visible: !root.actionsOnly
                width: 40; height: 40
                focusPolicy: Qt.NoFocus
                anchors.verticalCenter: parent.verticalCenter
                onClicked: root.tapHelp()
                background: Rectangle { radius: 20; color: "#EEEEEE" }
                contentItem: Item { KIcon { anchors.centerIn: parent; name: "help"; size: 22; color: "#0E7CF4" } }
            }
        }
    }
}
