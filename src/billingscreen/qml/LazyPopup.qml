import QtQuick

// A popup made the first time it is opened: `sourceComponent` is the popup; the calls below make it,
// then pass on to it. A screen's dialogs would otherwise all be built as the screen opens. Declared on
// the screen itself: inside another popup the one made finds no window to open in.
Loader {
    active: false
    // The popup, made now if not yet.
    function popup() { active = true; return item }
    function open() { popup().open() }
    function openFor(a, b) { popup().openFor(a, b) }
    function openWith(a, b) { popup().openWith(a, b) }
    function openList() { popup().openList() }
    function openLine(a) { popup().openLine(a) }
}
