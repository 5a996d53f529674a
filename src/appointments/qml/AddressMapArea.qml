import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The map area both pickers share: the map, the search field with its suggestions and the
// my-location button, on the address picker controller.
Item {
    id: area
    property var picker: AppointmentScreens.addressPicker()
    property real pinHeight: 45
    property real locationBottom: 90
    property alias mapView: mapView

    TileMapView {
        id: mapView
        anchors.fill: parent
        pinHeight: area.pinHeight
        onCameraMoved: (lat, lon, gesture) => area.picker.onPositionChanged(lat, lon, gesture)
        onReady: area.picker.onMapReady()
        Component.onCompleted: map.moveTo(area.picker.selectedLatitude, area.picker.selectedLongitude, 16)
    }
    Connections {
        target: area.picker
        function onMoveMapRequested(lat, lon, zoom) { mapView.map.moveTo(lat, lon, zoom) }
    }
    Column {
        anchors.top: parent.top; anchors.topMargin: 10
        anchors.left: parent.left; anchors.right: parent.right
        anchors.leftMargin: 15; anchors.rightMargin: 15
        spacing: 2
        TextField {
            id: search
            objectName: "mapSearchField"
            width: parent.width
            placeholderText: LocalString.tr("appt_search_address", LocalString.revision)
            text: area.picker.searchController
            onTextEdited: area.picker.onSearchChanged(text)
            rightPadding: 36
            ToolButton {
                anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                objectName: "mapSearchClear"
                text: search.text !== "" ? "✕" : "🔍"
                onClicked: if (search.text !== "") area.picker.clearSearch()
            }
        }
        ListView {
            objectName: "mapSuggestions"
            width: parent.width
            height: Math.min(200, contentHeight)
            visible: area.picker.showSuggestions && area.picker.suggestions.count > 0
            clip: true
            model: visible ? area.picker.suggestions : null
            delegate: ItemDelegate {
                id: place
                required property var record
                required property int index
                objectName: "mapSuggestion"
                width: ListView.view.width
                background: Rectangle { color: "white"; border.color: "#E9ECEF" }
                contentItem: Text { textFormat: Text.PlainText; text: "⌖ " + (place.record.display_name || ""); maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight }
                onClicked: { search.focus = false; area.picker.selectSuggestion(place.index) }
            }
        }
    }
    RoundButton {
        objectName: "mapMyLocation"
        anchors.right: parent.right; anchors.rightMargin: 20
        anchors.bottom: parent.bottom; anchors.bottomMargin: area.locationBottom
        text: "◎"; palette.buttonText: "#0E7CF4"
        ToolTip.text: LocalString.tr("appt_my_location", LocalString.revision); ToolTip.visible: hovered
        onClicked: area.picker.getCurrentLocation()
    }
}
