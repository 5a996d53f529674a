import QtQuick

// State of the on-screen keyboard: target field, layout, panel position and size (kept in `store`).
// `store` is any object with value(key) -> number or undefined, and setValue(key, number).
// The target is a field with keyboardInsert(text) and keyboardBackspace() (MyTextField), which
// apply the field's own input filter and maximum length.
QtObject {
    id: root

    property var store: null
    property real x: 0
    property real y: 0
    property real width: 500
    property real height: 300
    property bool isVisible: false
    property var target: null
    property string layoutType: "alphaEmail"   // "alphaEmail" | "numeric"
    property bool isTouchScreen: false
    readonly property bool positionStored: _dxStored

    readonly property real minWidth: 300
    readonly property real minHeight: 200
    readonly property real barHeight: 30

    property bool _dxStored: false

    signal keyPressed(string key)

    function _read(key) {
        if (!store)
            return undefined
        const v = store.value(key)
        return (v === undefined || v === null || v === "" || isNaN(Number(v))) ? undefined : Number(v)
    }

    function load() {
        const dx = _read("keyboard_dx"), dy = _read("keyboard_dy")
        _dxStored = dx !== undefined
        if (dx !== undefined && dy !== undefined) {
            x = dx
            y = dy
        }
        const w = _read("keyboard_width"), h = _read("keyboard_height")
        width = w !== undefined ? w : 500
        height = h !== undefined ? h : 300
    }

    function save() {
        if (!store)
            return
        store.setValue("keyboard_dx", x)
        store.setValue("keyboard_dy", y)
        store.setValue("keyboard_width", width)
        store.setValue("keyboard_height", height)
        _dxStored = true
    }

    function showKeyboard(field, layout) {
        isVisible = true
        target = field
        layoutType = layout === "numeric" ? "numeric" : "alphaEmail"
    }

    function hideKeyboard() {
        isVisible = false
        target = null
    }

    function isTouchScreenDevice(touch) {
        isTouchScreen = !!touch
        return isTouchScreen
    }

    function isKeyboardTap(px, py) {
        if (!isVisible)
            return false
        return px >= x && px < x + width && py >= y && py < y + height
    }

    function setInitialPosition(W, H) {
        if (_dxStored)
            return
        x = (W - width) / 2
        y = H - height - 20
    }

    function _clamp(v, lo, hi) { return Math.min(Math.max(v, lo), hi) }

    function updatePosition(dx, dy, W, H) {
        x = _clamp(x + dx, 0, W - width)
        y = _clamp(y + dy, 0, H - height)
    }

    // corner: "topLeft" | "topRight" | "bottomLeft" | "bottomRight"
    function updateSize(dx, dy, corner, W, H) {
        const sx = corner === "topLeft" || corner === "bottomLeft" ? -1 : 1
        const sy = corner === "topLeft" || corner === "topRight" ? -1 : 1
        let w = width, h = height, nx = x, ny = y
        if (sx > 0) w += dx; else { nx += dx; w -= dx }
        if (sy > 0) h += dy; else { ny += dy; h -= dy }
        if (w < minWidth) { if (sx < 0) nx += w - minWidth; w = minWidth }
        if (h < minHeight) { if (sy < 0) ny += h - minHeight; h = minHeight }
        if (nx < 0) { w += nx; nx = 0 }
        if (ny < 0) { h += ny; ny = 0 }
        if (nx + w > W) w = W - nx
        if (ny + h > H) h = H - ny
        x = nx
        y = ny
        width = _clamp(w, minWidth, W)
        height = _clamp(h, minHeight, H)
    }

    // A key of the panel: "backspace", "shift", or a text to insert ("\n" for return).
    function pressKey(key) {
        if (!target)
            return
        if (key === "backspace")
            target.keyboardBackspace()
        else if (key !== "shift")
            target.keyboardInsert(key)
        keyPressed(key)
    }

    // A press anywhere in the window (window coordinates): outside the panel and the target field it
    // ends the field's editing and hides the keyboard.
    function handleWindowPress(px, py) {
        if (!isVisible || isKeyboardTap(px, py) || !target)
            return false
        const field = target
        if (field.mapFromItem) {
            const p = field.mapFromItem(null, px, py)
            if (p.x >= 0 && p.y >= 0 && p.x < field.width && p.y < field.height)
                return false
        }
        hideKeyboard()
        if (typeof field.finishEditing === "function")
            field.finishEditing()
        return true
    }

    onStoreChanged: load()
    Component.onCompleted: load()
}
