import QtQuick
import QtQuick.Controls
import Kiravo

// The plain bar of the milk screens: the title, the back arrow when asked for and the screen's own
// actions, nothing else; 56 high.
TavoToolBar {
    property bool showBack: true
    toolbarHeight: 56
    showBackButton: showBack
    showNetworkSpeed: false
    centerTitle: false
    actionsOnly: true
    onBackRequested: Navigator.pop()
}
