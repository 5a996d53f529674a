import QtQuick
import QtQuick.Controls
import Kiravo

// Opens the shared dialogs and sheets. Each show… function creates one dialog over the window,
// returns a Promise of the value it was closed with (undefined for a dismissal) and destroys the
// dialog after it closes. `opened(dialog)` / `closed(dialog, value)` let the owner track routes.
Item {
    id: root
    property var keyboard: null
    property Item host: Overlay.overlay ? Overlay.overlay : root
    // The desktop picture source the attachment chooser uses by default.
    readonly property alias imagePicker: imagePicker
    readonly property real winW: host ? host.width : 0
    readonly property real winH: host ? host.height : 0

    signal opened(var dialog)
    signal closed(var dialog, var value)

    // The dialog the last show call opened, for a page that closes its own dialog when it goes.
    property var lastOpened: null
    function _open(component, props) {
        const p = Object.assign({ destroyOnClose: true }, props)
        if (keyboard)
            p.keyboard = keyboard
        const dialog = component.createObject(host, p)
        lastOpened = dialog
        return new Promise((resolve) => {
            dialog.finished.connect((value) => {
                root.closed(dialog, value)
                resolve(value)
            })
            dialog.open()
            root.opened(dialog)
        })
    }
    function _pick(opts, keys) {
        const out = {}
        for (const k of keys)
            if (opts && opts[k] !== undefined)
                out[k] = opts[k]
        return out
    }

    function showWebDialog(content, opts) {
        const p = _pick(opts, ["title", "titleChild", "hideBack", "barrier"])
        if (opts && typeof opts.onClose === "function") p.closeHandler = opts.onClose
        if (opts && opts.width !== undefined) p.panelWidth = opts.width
        if (opts && opts.height !== undefined) p.panelHeight = opts.height
        p.content = content
        return _open(webDialog, p)
    }
    function showTavoDialog(content, opts) {
        const p = _pick(opts, ["barrier"])
        if (opts && opts.width !== undefined) p.panelWidth = opts.width
        p.content = content
        return _open(tavoDialog, p)
    }
    function showTavoTypedDialog(content, width) {
        return _open(tavoDialog, { content: content, panelWidth: width, typed: true })
    }
    function showDialogPage(content, opts) {
        const p = _pick(opts, ["isbarrier", "dimColor"])
        if (opts && opts.width !== undefined) p.panelWidth = opts.width
        if (opts && opts.height !== undefined) p.panelHeight = opts.height
        p.content = content
        return _open(dialogPage, p)
    }
    function showTavoStickyButtonDialogBox(buttonBar, body, opts) {
        const p = _pick(opts, ["barrier", "centerTitle", "title"])
        if (opts && opts.width !== undefined) p.maxWidth = opts.width
        if (opts && opts.height !== undefined) p.maxHeight = opts.height
        p.buttonBar = buttonBar
        p.content = body
        return _open(stickyDialog, p)
    }
    function showWebDialogAutoHeight(content, width) {
        return _open(autoHeightDialog, { content: content, panelWidth: width })
    }
    function showWebDialogAlign(content, height, width) {
        return _open(alignDialog, { content: content, panelWidth: width, panelHeight: height })
    }
    function showTavoBottomSheet(content) {
        return _open(bottomSheet, { content: content, scroll: true })
    }
    function showTavoBottomSheetWithOutScroll(content, opts) {
        const p = { content: content, scroll: false }
        if (opts && opts.height !== undefined) p.sheetMaxHeight = opts.height
        return _open(bottomSheet, p)
    }
    function showConfirmationDialog(onNo, onYes, opts) {
        const p = _pick(opts, ["child", "message"])
        p.onNo = onNo
        p.onYes = onYes
        return _open(confirmDialog, p)
    }
    function showConfirmationDialog2(message, onNo, onYes) {
        return _open(confirmDialog, { message: message, onNo: onNo, onYes: onYes, returnsBool: true })
    }
    function showAlertDialog(content, width) {
        return _open(alertDialog, { content: content, panelWidth: width })
    }
    // Camera, gallery or a document; the pictures come from the desktop's picker unless `opts.media` is given.
    function pickFileDialog(opts) {
        const p = _pick(opts, ["media", "nameFilters"])
        if (!p.media)
            p.media = imagePicker
        return _open(filePick, p)
    }
    // A server-given attachment: only an http or https address is shown or handed to the system.
    function openFileViewer(url) {
        const u = String(url)
        if (!urls.isWebAddress(u)) {
            Toasts.toastRequested("Could not open the file")
            return Promise.resolve(undefined)
        }
        const ext = urls.extension(u)
        if (urls.isImageExtension(ext))
            return _open(imageViewer, { source: u })
        if (!ExternalLauncher.openUrl(urls.correctFileUrl(u)))
            Toasts.toastRequested("Could not open PDF")
        return Promise.resolve(undefined)
    }

    Component { id: webDialog; WebDialog {} }
    Component { id: tavoDialog; TavoDialog {} }
    Component { id: dialogPage; DialogPage {} }
    Component { id: stickyDialog; StickyButtonDialog {} }
    Component { id: autoHeightDialog; WebDialogAutoHeight {} }
    Component { id: alignDialog; WebDialogAlign {} }
    Component { id: bottomSheet; TavoBottomSheet {} }
    Component { id: confirmDialog; ConfirmationDialog {} }
    Component { id: alertDialog; AlertDialog {} }
    Component { id: filePick; FilePickDialog {} }
    Component { id: imageViewer; ImageViewerDialog {} }
    FileUrls { id: urls }
    ImagePicker { id: imagePicker; host: root.host }
}
