import QtQuick

// A clear mark around the control that has the keyboard focus (check boxes and buttons whose own mark
// is faint): put inside the control, it follows its size.
Rectangle {
    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -3
    radius: 6
    color: "transparent"
    border.color: "#0E7CF4"
    border.width: 2
    visible: parent && parent.activeFocus && (parent.focusReason === Qt.TabFocusReason
                                               || parent.focusReason === Qt.BacktabFocusReason
                                               || parent.focusReason === Qt.OtherFocusReason)
    z: 10
}
