import QtQuick

// A popup made the first time it is opened: `sourceComponent` is the popup; the calls below make it,
// then pass on to it. A screen's dialogs would otherwise all be built as the screen opens. Declared on
// the screen itself: inside another popup the one made finds no window to open in. `prepare()` starts
// making it over the frames to come (a popup whose model should be there soon after the screen opens).
Loader {
    active: false
    // The popup, made now if not yet (one still being made over frames is finished at once).
    function popup() { asynchronous = false; active = true; return item }
    function prepare() { if (!active) { asynchronous = true; active = true } }
    function open() { popup().open() }
    function openFor(a, b) { popup().openFor(a, b) }
    function openWith(a, b) { popup().openWith(a, b) }
    function openList() { popup().openList() }
    function openLine(a) { popup().openLine(a) }
}
