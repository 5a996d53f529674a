import QtQuick
import QtQuick.Controls
import Kiravo

// The body of a milk report or dashboard, in this order: loading with nothing to show, a spinner; an
// error with nothing to show, the error text and "Retry"; nothing to show, the empty text; otherwise the
// content (the shell's children), which stays on screen during a reload and after a failed one.
Item {
    id: body
    property bool loading: false
    property string error: ""
    property bool hasData: false
    property string emptyText: "No data"
    default property alias content: contentArea.data
    readonly property string state_: MilkScreens.reportBodyState(loading, error, hasData)
    signal retry()

    BusyIndicator {
        objectName: "reportLoading"
        anchors.centerIn: parent
        running: body.state_ === "loading"
        visible: running
    }
    Column {
        anchors.centerIn: parent
        spacing: 12
        visible: body.state_ === "error"
        width: Math.min(body.width - 40, 420)
        Text { textFormat: Text.PlainText; objectName: "reportError"; text: body.error; color: "#F44336"; font.pixelSize: 14; width: parent.width
               horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap }
        CustomButtons { objectName: "reportRetry"; label: LocalString.tr("mk_retry", LocalString.revision); buttonWidth: 140; anchors.horizontalCenter: parent.horizontalCenter
                        onTapped: body.retry() }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "reportEmpty"
        anchors.centerIn: parent
        visible: body.state_ === "empty"
        text: body.emptyText
        color: "#9E9E9E"
        font.pixelSize: 15
    }
    Item {
        id: contentArea
        objectName: "reportContent"
        anchors.fill: parent
        visible: body.state_ === "content"
    }
}
