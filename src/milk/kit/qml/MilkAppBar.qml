import QtQuick
import QtQuick.Controls
import Kiravo

// The plain bar of the milk screens: the title, the back arrow when asked for and the screen's own
// actions, nothing else; 56 high. A title over a subtitle is set smaller so both lines fit the bar.
TavoToolBar {
    property bool showBack: true
    // A white title and arrow on the brand blue; the action buttons keep their own round faces.
    property bool branded: false
    barColor: branded ? "#0E7CF4" : "white"
    foreground: branded ? "white" : "#212529"
    toolbarHeight: 56
    titlePixelSize: (Window.width > 0 && Window.width < 600) ? Math.min(15, Theme.sp(15)) : subtitle !== "" ? 18 : 22
    showBackButton: showBack
    showNetworkSpeed: false
    centerTitle: false
    actionsOnly: true
    onBackRequested: Navigator.pop()
}
