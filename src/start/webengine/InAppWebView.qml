import QtQuick
import QtWebEngine

// The page of the web-view screen and of the help-video player, shown by Qt WebEngine. Created only when
// such a screen first opens. Every navigation is offered to the controller before it happens: telephone
// and e-mail links go to the system and the page stays.
WebEngineView {
    id: view
    objectName: "webEngineView"
    property var controller: null

    settings.javascriptEnabled: true
    settings.localContentCanAccessRemoteUrls: false

    onControllerChanged: {
        if (controller)
            url = controller.url
    }
    onNavigationRequested: function(request) {
        if (view.controller && !view.controller.allowNavigation(request.url.toString()))
            request.reject()
    }
    onLoadingChanged: function(info) {
        if (!view.controller)
            return
        if (info.status === WebEngineView.LoadStartedStatus)
            view.controller.onLoadStart(info.url.toString())
        else if (info.status === WebEngineView.LoadFailedStatus)
            view.controller.onLoadError(info.url.toString(), info.errorCode, info.errorString)
    }
    onLoadProgressChanged: {
        if (controller)
            controller.onProgressChanged(loadProgress)
    }
    // A page's request for a new window (target="_blank") opens in this one.
    onNewWindowRequested: function(request) {
        view.url = request.requestedUrl
    }
}
