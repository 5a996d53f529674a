import QtQuick
import QtQuick.Controls.Basic
import Kiravo

// One web page under the toolbar. Its WebViewController is registered by the route binding. With an
// in-app web backend the backend's view shows the page; otherwise the page opens in the system browser and
// this screen says so.
Rectangle {
    id: root
    objectName: "customWebView"
    color: "#FFFFFF"

    property var controller: Registry.get("WebViewController")

    // The translation of `key` in the chosen language; `fallback` when no table has it.
    function t(key, fallback) {
        const text = LocalString.tr(key, LocalString.revision)
        return text === key ? fallback : text
    }

    StartToolBar {
        id: toolbar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: root.controller ? root.controller.title : ""
        backObjectName: "webViewBack"
        backAction: function() {
            if (root.controller)
                root.controller.close()
            else
                Navigator.pop()
        }
    }

    // Run as root the in-app view has no Chromium sandbox: said on the screen, never silently.
    Rectangle {
        id: sandboxNotice
        objectName: "webViewSandboxNotice"
        visible: !!root.controller && root.controller.inApp && root.controller.withoutSandbox
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: visible ? noticeText.implicitHeight + 12 : 0
        color: "#FFF3CD"
        Text {
            id: noticeText
            objectName: "webViewSandboxNoticeText"
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            x: 12
            width: parent.width - 24
            wrapMode: Text.WordWrap
            color: "#664D03"
            text: LocalString.tr("webview_no_sandbox", LocalString.revision)
        }
    }

    Loader {
        id: inAppView
        objectName: "inAppWebView"
        anchors.top: sandboxNotice.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        active: !!root.controller && root.controller.inApp
        source: active ? root.controller.viewComponent : ""
        onLoaded: item.controller = root.controller
    }

    BrowserHandoffCard {
        objectName: "browserHandoffCard"
        visible: !!root.controller && !root.controller.inApp
        anchors.centerIn: parent
        anchors.verticalCenterOffset: toolbar.height / 2
        width: Math.min(parent.width - 40, 440)
        address: root.controller ? root.controller.url : ""
        opened: !!root.controller && root.controller.openedOutside
        errorText: root.controller ? root.controller.openError : ""
        onOpenRequested: root.controller.openOutside()
    }

    Component.onCompleted: {
        if (root.controller)
            root.controller.showPage()
    }
}
