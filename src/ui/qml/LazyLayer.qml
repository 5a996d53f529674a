import QtQuick

// A layer of the window that most runs never show (the on-screen keyboard, the update dialogs, a
// banner): its content is built the first time it is wanted and kept from then on, so it costs
// nothing before that and keeps its state (a dragged keyboard's place) after.
Loader {
    property bool wanted: false
    active: false
    onWantedChanged: if (wanted) active = true
    Component.onCompleted: if (wanted) active = true
}
