import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Fusion.impl as Fusion
import Kiravo

// The busy indicator of every screen (it takes the place of the style's one in files that import Kiravo
// after QtQuick.Controls): the style's look, drawn and turning only while it runs and is shown. The
// style's own indicator fades out with an animator that never ends when the indicator is hidden in the
// same moment (`visible: running`), and turns on at opacity 0 when it stays shown: either keeps the
// window drawing frames without end.
T.BusyIndicator {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: 6

    // Turned by the shared `SpinnerClock` (one frame for every spinner shown, 15 a second).
    readonly property bool turning: control.running && control.visible
    property bool _holding: false
    function _hold(on) {
        if (on === _holding)
            return
        _holding = on
        if (on)
            SpinnerClock.hold()
        else
            SpinnerClock.release()
    }
    onTurningChanged: _hold(turning)
    Component.onCompleted: _hold(turning)
    Component.onDestruction: _hold(false)

    contentItem: Fusion.BusyIndicatorImpl {
        implicitWidth: 28
        implicitHeight: 28
        color: control.palette.text
        running: control.running
        visible: control.running
        rotation: control._holding ? SpinnerClock.angle : 0
    }
}
