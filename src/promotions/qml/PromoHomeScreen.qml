import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The promotion poster builder: the preview of the current poster with its status, the Create form and the
// day's Suggestions, the generate bar, and saving and sharing. At 800 wide and more the preview stands in a
// left panel with its actions; narrower, it heads the form and the actions dock at the bottom. The state is
// the screen's PromoBuilder; the current poster and the promotional texts are the permanent PromoController's.
Rectangle {
    id: screen
    objectName: "promoHomeScreen"
    color: "white"
    function t(key) { return LocalString.tr(key, LocalString.revision) }

    PromoBuilder {
        id: b
        objectName: "promoBuilder"
        onAssetPickerRequested: (keys) => posterPicker.show(keys)
    }
    readonly property var promo: b.promo
    readonly property bool wide: (Window.window ? Window.window.width : width) >= 800
    readonly property string hintText: b.errorMessage.trim() !== "" ? b.errorMessage : t("promo_helper_quick")
    readonly property string previewSource: promo && promo.isNetworkImage && promo.posterUrl.trim() !== "" ? promo.posterUrl
                                          : promo && promo.pickedImage.trim() !== "" ? "file://" + promo.pickedImage : ""

    // The side menu keeps every page it lists: the builder opens when its page shows and closes when it
    // is hidden or goes.
    property bool opened: false
    function follow() {
        if (visible && !opened) { opened = true; b.start() }
        else if (!visible && opened) { opened = false; b.dispose() }
    }
    onVisibleChanged: follow()
    Component.onCompleted: follow()
    Component.onDestruction: if (opened) b.dispose()

    // The preview shown now (the left panel's, or the form's on the narrow layout), rendered to a PNG file.
    function capture(then) {
        const item = screen.wide ? widePreview.capturable : narrowPreview.capturable
        const path = b.newCaptureFile()
        const ok = item && path !== "" && item.grabToImage(function(result) { then(result.saveToFile(path) ? path : "") })
        if (!ok) then("")
    }
    function save() { capture(function(path) { b.savePoster(path) }) }
    function share(whatsApp) { capture(function(path) { b.sharePoster(path, whatsApp) }) }

    TavoToolBar {
        id: toolbar
        width: parent.width
        title: screen.t("bizz_pro")
        toolbarHeight: 60
        showBackButton: false
        showNetworkSpeed: false
        centerTitle: false
        PromoStatusPill { text: b.statusText; busy: b.isGenerating; failed: b.status === "failed"; ready: b.status === "ready" }
    }

    // ---- wide layout ----
    Item {
        anchors { top: toolbar.bottom; bottom: parent.bottom; left: parent.left; right: parent.right; margins: 16 }
        visible: screen.wide
        Flickable {
            id: leftPanel
            width: 400; height: parent.height
            contentHeight: widePreview.height
            clip: true
            PromoPreviewCard {
                id: widePreview
                width: parent.width
                builder: b; promo: screen.promo; source: screen.previewSource; subtitle: screen.hintText
                showActions: true
                onShareClicked: screen.share(false)
                onWhatsAppClicked: screen.share(true)
                onDownloadClicked: screen.save()
            }
        }
        Item {
            id: rightPanel
            anchors { left: leftPanel.right; leftMargin: 16; right: parent.right; top: parent.top; bottom: parent.bottom }
            PromoTabs { id: wideTabs; width: parent.width; builder: b }
            Flickable {
                id: wideScroll
                objectName: "promoWideScroll"
                anchors { top: wideTabs.bottom; topMargin: 8; bottom: wideBottom.top; left: parent.left; right: parent.right }
                contentHeight: wideContent.height + 20
                clip: true
                ScrollBar.vertical: ScrollBar {}
                Column {
                    id: wideContent
                    width: wideScroll.width - 12
                    PromoCreateForm { visible: !b.showSuggestionsTab; width: parent.width; builder: b; promo: screen.promo }
                    PromoSuggestionsView { visible: b.showSuggestionsTab; width: parent.width; builder: b }
                }
            }
            Column {
                id: wideBottom
                anchors.bottom: parent.bottom
                width: parent.width
                spacing: 14
                Rectangle { width: parent.width; height: 1; color: "#E0E0E0" }
                PromoPrivacyNote { width: parent.width }
                PromoGenerateBar { width: parent.width; builder: b }
            }
        }
    }

    // ---- narrow layout ----
    Item {
        anchors { top: toolbar.bottom; bottom: parent.bottom; left: parent.left; right: parent.right; margins: 12 }
        visible: !screen.wide
        PromoTabs { id: narrowTabs; width: parent.width; builder: b }
        Flickable {
            id: narrowScroll
            objectName: "promoNarrowScroll"
            anchors { top: narrowTabs.bottom; topMargin: 8; bottom: narrowBar.top; left: parent.left; right: parent.right }
            contentHeight: narrowContent.height + 220
            clip: true
            Column {
                id: narrowContent
                width: narrowScroll.width
                spacing: 12
                PromoPreviewCard {
                    id: narrowPreview
                    visible: !b.showSuggestionsTab
                    width: parent.width
                    builder: b; promo: screen.promo; source: screen.previewSource; subtitle: screen.hintText
                }
                PromoCreateForm { visible: !b.showSuggestionsTab; width: parent.width; builder: b; promo: screen.promo }
                PromoPrivacyNote { visible: !b.showSuggestionsTab; width: parent.width }
                PromoSuggestionsView { visible: b.showSuggestionsTab; width: parent.width; builder: b }
            }
        }
        Column {
            id: narrowBar
            anchors.bottom: parent.bottom
            width: parent.width
            spacing: 8
            PromoGenerateBar { width: parent.width; builder: b }
            PromoActionBar {
                width: parent.width
                enabled: b.hasSelectedPoster
                onShareClicked: screen.share(false)
                onWhatsAppClicked: screen.share(true)
                onDownloadClicked: screen.save()
            }
        }
    }

    // Saving or sharing in progress.
    Rectangle {
        anchors.fill: parent
        visible: b.isSaving
        color: "#40000000"
        MouseArea { anchors.fill: parent }
        BusyIndicator { anchors.centerIn: parent; running: parent.visible }
    }

    PromoPosterPicker { id: posterPicker; builder: b }
}
