import QtQuick
import QtQuick.Controls
import Kiravo

// The body of a milk list: a progress indicator while the first answer is awaited, the error with
// Retry, the empty text with its action, or the rows (more pages load when the end is reached).
// The view shows the item model itself: a delegate declares `required property var record` (the row's
// record; it follows the row's changes). A screen that lays the rows out otherwise gives `rows`, an array.
Item {
    id: body
    property var model: null              // a PagedListModel
    property var rows: null
    property string emptyText: LocalString.tr("mk_nothing_found", LocalString.revision)
    property string emptyAction: ""
    property Component delegate: null
    property real spacing: 10
    readonly property string state_: model ? model.bodyState : "loading"
    signal emptyActionTapped()
    // A pull past the top; the list's own reload unless the screen handles it.
    signal refreshRequested()
    onRefreshRequested: if (model) model.reload()

    BusyIndicator {
        objectName: "milkListLoading"
        anchors.centerIn: parent
        running: body.state_ === "loading"
        visible: running
    }

    Column {
        anchors.centerIn: parent
        spacing: 12
        visible: body.state_ === "error"
        Text { textFormat: Text.PlainText; objectName: "milkListError"; text: body.model ? body.model.error : ""; color: "#E53935"; font.pixelSize: 14
               anchors.horizontalCenter: parent.horizontalCenter; width: Math.min(implicitWidth, body.width - 40); wrapMode: Text.Wrap }
        CustomButtons { objectName: "milkListRetry"; label: LocalString.tr("mk_retry", LocalString.revision); buttonWidth: 140
                        anchors.horizontalCenter: parent.horizontalCenter; onTapped: body.model.reload() }
    }

    Column {
        anchors.centerIn: parent
        spacing: 12
        visible: body.state_ === "empty"
        Text { textFormat: Text.PlainText; objectName: "milkListEmpty"; text: body.emptyText; color: "grey"; font.pixelSize: 15
               anchors.horizontalCenter: parent.horizontalCenter }
        CustomButtons { visible: body.emptyAction !== ""; objectName: "milkListEmptyAction"; label: body.emptyAction
                        buttonWidth: Math.max(180, body.emptyAction.length * 9 + 40); anchors.horizontalCenter: parent.horizontalCenter; onTapped: body.emptyActionTapped() }
    }

    ListView {
        id: list
        objectName: "milkList"
        anchors.fill: parent
        anchors.margins: 12
        visible: body.state_ === "content"
        clip: true
        spacing: body.spacing
        model: body.rows !== null ? body.rows : body.model
        delegate: body.delegate
        onAtYEndChanged: if (atYEnd && body.model && body.model.hasMore) body.model.fetchMore()
        // Pulled down past its top: refreshed.
        onDragEnded: if (contentY < originY - 80 && body.model) body.refreshRequested()
    }
}
