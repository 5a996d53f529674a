import QtQuick
import QtQuick.Controls
import Kiravo

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: "Kiravo"
    width: 1280
    height: 800
    visible: false
    color: "#FFFFFF"

    // Layer stack: pages, then the overlays every page shares.
    StackView {
        id: pages
        objectName: "pageStack"
        anchors.fill: parent

        // A new page slides in from the left in 300 ms over the page it covers, which stays in place;
        // a closed page slides back out to the left.
        pushEnter: Transition { XAnimator { from: -pages.width; to: 0; duration: 300; easing.type: Easing.OutCubic } }
        pushExit: Transition { PauseAnimation { duration: 300 } }
        popEnter: Transition {}
        popExit: Transition { XAnimator { from: 0; to: -pages.width; duration: 300; easing.type: Easing.InCubic } }
        replaceEnter: Transition { XAnimator { from: -pages.width; to: 0; duration: 300; easing.type: Easing.OutCubic } }
        replaceExit: Transition { PauseAnimation { duration: 300 } }

        function build(screen) {
            const url = screen.toString()
            return url === "" ? placeholder : url
        }
    }

    // The root shell's type (the one this window's width opens), then the billing screen's, Orders', Reports'
    // and the order list's (the sales summary's and the compact shell's way to the day's bills),
    // are loaded on the engine's loader thread soon after the start (during the splash's wait): the root page
    // opened as the wait ends, and each page's first opening, then only make their objects, instead of holding
    // the window while the page stack loads them.
    property var preloadedPages: []
    Timer {
        interval: 800
        running: true
        onTriggered: window.preloadedPages = [Navigator.screenOf(window.width >= 600 ? "/rootWebScreen" : "/rootScreen")]
                         .concat(["CartScreen", "OrderBottomPage", "ReportHomeScreen", "OrderList"].map(name => ShellPages.url(name)))
                         .filter(url => url.toString() !== "").map(url => Qt.createComponent(url, Component.Asynchronous))
    }

    // A screen that has no component yet, or fails to build, shows as nothing.
    Component {
        id: placeholder
        Item { width: 0; height: 0 }
    }

    Connections {
        target: Navigator
        function onPageRequested(routeId, name, screen, clearFirst, replaceTop) {
            const page = pages.build(screen)
            if (clearFirst)
                pages.clear(StackView.Immediate)
            if (replaceTop)
                pages.replace(page, {}, StackView.Immediate)
            else
                pages.push(page, {}, pages.depth === 0 ? StackView.Immediate : StackView.PushTransition)
        }
        function onPopRequested(count) {
            for (let i = 0; i < count && pages.depth > 1; ++i)
                pages.pop()
        }
    }

    // The on-screen keyboard's state; text fields and dialogs find it through the window.
    property var keyboardController: KeyboardController {
        store: KeyValueStore {}
    }

    // The shared dialog opener; each open dialog owns the controllers created while it is shown.
    readonly property alias utilsWidget: utilsWidget
    UtilsWidget {
        id: utilsWidget
        objectName: "utilsWidget"
        keyboard: window.keyboardController
        property var routes: new Map()
        onOpened: dialog => routes.set(dialog, Navigator.openDialogRoute("dialog"))
        onClosed: (dialog, value) => {
            if (routes.has(dialog)) {
                Navigator.closeDialogRoute(routes.get(dialog))
                routes.delete(dialog)
            }
        }
    }

    // The sale-time batch and serial choice (the counter's and the booking's adds and edits) asks through it.
    BatchSelectionDialogLauncher { objectName: "batchSelectionLauncher"; utils: utilsWidget }

    // The rarely shown layers are built when first wanted.
    LazyLayer {
        anchors.fill: parent
        z: 800
        wanted: !!window.keyboardController && window.keyboardController.isVisible && !!window.keyboardController.target
        sourceComponent: DraggableResizableKeyboard { objectName: "onScreenKeyboard"; controller: window.keyboardController }
    }

    LazyLayer {
        anchors.fill: parent
        z: 950
        readonly property var update: UpdateInstaller.controller
        wanted: !!update && (update.progressDialogOpen || update.confirmationOpen)
        sourceComponent: UpdateDownloadOverlay {}
    }

    LazyLayer {
        anchors.fill: parent
        z: 850
        readonly property var banner: Registry.get("NetworkBannerController")
        wanted: !!banner && banner.isBannerVisible
        sourceComponent: SlowNetworkBanner { objectName: "slowNetworkBanner" }
    }

    // A catalogue pull running behind the pages, and the server out of reach for the offline queue.
    LazyLayer {
        anchors.fill: parent
        z: 845
        readonly property var sync: Registry.get("SyncStatusController")
        wanted: !!sync && (sync.pullRunning || !sync.isOnline)
        sourceComponent: SyncLinkStrip { objectName: "syncLinkStrip" }
    }

    // The connectivity monitor's no-internet dialog; only the dialog it opened is ever closed.
    Popup {
        id: noInternetPopup
        objectName: "noInternetPopup"
        property int dialogId: -1
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: window.width * 0.4
        modal: true
        closePolicy: Popup.NoAutoClose
        padding: 0
        background: Rectangle { radius: 16; color: "#FFFFFF" }
        // Opened for the store load (forStore): the no-internet controller runs its retry and restart.
        property bool forStore: false
        onClosed: {
            if (forStore && window.noInternetController)
                window.noInternetController.dismiss()
            forStore = false
        }
        contentItem: NoInternetCard {
            id: noInternetCard
            retrying: !noInternetPopup.forStore ? false
                      : window.noInternetController ? window.noInternetController.isRetrying
                      : storeController ? storeController.isInitializing : false
            errorText: noInternetPopup.forStore && storeController ? storeController.initializationError : ""
            onRetryRequested: {
                if (noInternetPopup.forStore && window.noInternetController) {
                    window.noInternetController.retry()
                    return
                }
                if (noInternetPopup.forStore && storeController) {
                    storeController.retry()
                    return
                }
                const network = Registry.get("NetworkController")
                if (network)
                    network.recheckConnection()
            }
            onRestartRequested: {
                if (window.noInternetController)
                    window.noInternetController.restart()
            }
        }
    }

    readonly property var storeController: Registry.get("StoreController")
    readonly property var noInternetController: Registry.get("NoInternetController")
    Connections {
        target: window.storeController
        ignoreUnknownSignals: true
        // Only when the no-internet controller is missing does the store controller ask itself.
        function onNoInternetDialogRequested() {
            noInternetPopup.forStore = true
            noInternetPopup.open()
        }
        function onRetryFinished(ok) {
            if (ok && noInternetPopup.forStore && !window.noInternetController)
                noInternetPopup.close()
        }
    }
    Connections {
        target: window.noInternetController
        ignoreUnknownSignals: true
        function onDialogRequested() {
            noInternetPopup.forStore = true
            noInternetPopup.open()
        }
        // Closes the dialog the card sits in, whichever opened it.
        function onCloseRequested() {
            noInternetPopup.forStore = false
            if (noInternetPopup.dialogId !== -1) {
                const network = Registry.get("NetworkController")
                if (network)
                    network.noInternetDialogClosed(noInternetPopup.dialogId)
                noInternetPopup.dialogId = -1
            }
            noInternetPopup.close()
        }
    }

    Connections {
        target: Registry.get("NetworkController")
        ignoreUnknownSignals: true
        function onNoInternetDialogRequested(dialogId) {
            noInternetPopup.dialogId = dialogId
            noInternetPopup.open()
        }
        function onNoInternetDialogCloseRequested(dialogId) {
            if (noInternetPopup.dialogId === dialogId) {
                noInternetPopup.close()
                noInternetPopup.dialogId = -1
            }
        }
        function onSnackbarRequested(title, message) {
            toasts.show(LocalString.tr(title, LocalString.revision) + "\n" + LocalString.tr(message, LocalString.revision))
        }
    }

    // The floating card of the report downloads.
    LazyLayer {
        id: downloadLayer
        z: 870
        anchors.top: parent.top
        anchors.right: parent.right
        readonly property var downloads: Registry.get("DownloadController")
        wanted: !!downloads && downloads.isCardVisible
        sourceComponent: FloatingDownloadDialog { objectName: "downloadCard"; controller: downloadLayer.downloads }
    }

    LoadingOverlay {}

    // The sale road's Udhaar question and invoice.
    SaleDialogs { objectName: "saleDialogs" }

    // The progress of an inventory pull started without a sync button of its own.
    // Made on the first request: a closed modal dialog kept in the window took the next clicks after a menu.
    Loader {
        id: runnerSyncDialog
        active: false
        sourceComponent: SyncProgressDialog { objectName: "runnerSyncDialog" }
    }
    Connections {
        target: Registry.get("SyncRunnerDialog")
        function onOpenProgressRequested(progress, withDoneAction) {
            runnerSyncDialog.active = true
            runnerSyncDialog.item.progress = progress
            runnerSyncDialog.item.open()
        }
        function onCloseProgressRequested() { if (runnerSyncDialog.item) runnerSyncDialog.item.close() }
    }

    // Toasts and dialogs of the live events.
    LiveEventLayer {
        anchors.fill: parent
        z: 880
    }

    // In the popup layer, above every dialog: a message raised inside a dialog is seen.
    // No height of its own (the bubbles hang below its top edge): a full-window item over the popups
    // was the first target of every wheel turn, which a modal popup then swallowed, so no list inside a
    // modal dialog scrolled by the wheel.
    ToastOverlay {
        id: toasts
        objectName: "toastOverlay"
        parent: Overlay.overlay
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 0
        z: 100000
    }

    // The screen lock's password prompt.
    DeviceUnlockDialog {}

    SessionExpiredDialog {
        objectName: "sessionExpiredDialog"
        z: 1000
    }
}
