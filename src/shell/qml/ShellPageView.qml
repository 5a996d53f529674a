import QtQuick
import QtQuick.Controls
import Kiravo

// The page of one menu entry: the named screen, the permission-denied screen, a milk item's page
// (checked each time the milk access changes), or the "coming soon" placeholder of a screen not built yet.
Item {
    id: root
    objectName: "shellPageView"
    property var entry: null
    property var home: null
    readonly property string pageName: entry && entry.page ? entry.page : ""
    readonly property var milkState: pageName === "MilkItemPage" && home
        ? home.milkPageState(entry.milkItem, home.milkAccessRevision) : null
    readonly property string shownName: {
        if (milkState)
            return milkState.state === "denied" ? "PermissionDeniedScreen"
                 : milkState.state === "loading" ? "" : milkState.screen
        return pageName
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: root.milkState !== null && root.milkState.state === "loading"
        visible: running
    }

    // A page with a bar of its own under a host without one: `closable` tells the page (when it has the
    // property), its closeRequested comes out here.
    property bool closable: false
    signal closeRequested()
    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onCloseRequested() { root.closeRequested() }
    }

    // The screen goes first, while the page around it is whole: a page with a bar, destroyed with the rest of
    // the tree, lays itself out again over children already gone (a crash in Qt's layouts).
    Component.onDestruction: loader.active = false

    Loader {
        id: loader
        anchors.fill: parent
        onLoaded: if (item && item.closable !== undefined) item.closable = Qt.binding(() => root.closable)
        active: root.shownName !== "" && root.shownName !== "EmptyBox"
        readonly property url screenUrl: ShellPages.url(root.shownName)
        sourceComponent: root.shownName === "PermissionDeniedScreen" ? denied
                       : screenUrl.toString() === "" ? placeholder : null
        source: root.shownName !== "PermissionDeniedScreen" && screenUrl.toString() !== "" ? screenUrl : ""
    }

    // Whether the named screen is made (a host that keeps it shows it again with reopen()).
    readonly property bool holdsScreen: loader.status === Loader.Ready && !!loader.item
    // The kept screen shown again: its own reopen() when it has one; false when it has none.
    function reopen() {
        if (!holdsScreen || typeof loader.item.reopen !== "function")
            return false
        loader.item.reopen()
        return true
    }

    Component { id: denied; PermissionDeniedScreen { showAppBar: true } }
    Component { id: placeholder; PlaceholderPage { title: root.entry ? root.entry.title : ""; notice: true } }
}
