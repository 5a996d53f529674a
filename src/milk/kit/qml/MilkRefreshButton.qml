import QtQuick
import QtQuick.Controls
import Kiravo

// The refresh of a milk list in its bar: a tap, or F5 while its screen is shown, asks for `refresh`.
ToolButton {
    id: button
    objectName: "milkRefresh"
    property bool busy: false
    signal refresh()
    text: "⟳"
    font.pixelSize: 18
    enabled: !busy
    ToolTip.visible: hovered
    ToolTip.text: LocalString.tr("mk_refresh", LocalString.revision)
    onClicked: button.refresh()
    Shortcut {
        sequences: ["F5"]
        enabled: button.visible && button.enabled
        onActivated: button.refresh()
    }
}
