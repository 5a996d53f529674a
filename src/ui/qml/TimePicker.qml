import QtQuick
import QtQuick.Controls
import Kiravo

// Hour (0–23) and minute (0–59) wheels; `hour` and `minute` follow the wheels and move them when set.
Item {
    id: root
    objectName: "timePicker"

    property int hour: 0
    property int minute: 0
    property int minuteStep: 1
    readonly property string timeText: (hour < 10 ? "0" : "") + hour + ":" + (minute < 10 ? "0" : "") + minute

    signal timeEdited(int hour, int minute)

    implicitWidth: 200
    implicitHeight: 180

    function setTime(h, m) {
        hour = Math.max(0, Math.min(23, h))
        minute = Math.max(0, Math.min(59, m))
    }

    component Wheel: Tumbler {
        id: wheel
        property int step: 1
        width: 70
        height: root.height
        visibleItemCount: 5
        wrap: true
        delegate: Component {
            Text {
                textFormat: Text.PlainText
                required property int modelData
                required property int index
                text: (modelData * wheel.step < 10 ? "0" : "") + modelData * wheel.step
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.family: Theme.fontFamily
                font.pixelSize: 18
                font.bold: index === wheel.currentIndex
                color: index === wheel.currentIndex ? "#0E7CF4" : "#828282"
                opacity: 1.0 - Math.abs(Tumbler.displacement) / (wheel.visibleItemCount / 2)
            }
        }
        Rectangle {
            anchors.centerIn: parent
            width: parent.width; height: parent.height / parent.visibleItemCount
            color: "transparent"; radius: 6
            border.color: "#340E7CF4"; border.width: 1
        }
    }

    property bool _ready: false
    // A time set from outside puts the wheels there at once: a wheel given a new index while hidden (a picker
    // in a closed popup) would otherwise spin there from 00 only once shown.
    function _place() {
        const i = Math.floor(minute / minuteStep)
        if (hours.currentIndex !== hour) hours.currentIndex = hour
        if (minutes.currentIndex !== i) minutes.currentIndex = i
        if (_ready && visible) { // the wheels' views exist once the picker is complete
            hours.positionViewAtIndex(hour, Tumbler.Center)
            minutes.positionViewAtIndex(i, Tumbler.Center)
        }
    }
    onHourChanged: if (hours.currentIndex !== hour) _place()
    onMinuteChanged: if (minutes.currentIndex !== Math.floor(minute / minuteStep)) _place()
    onVisibleChanged: if (visible) _place()
    Component.onCompleted: {
        _place()
        _ready = true
    }

    Row {
        anchors.centerIn: parent
        spacing: 8
        Wheel {
            id: hours
            objectName: "timeHours"
            model: 24
            onCurrentIndexChanged: if (root._ready) root._set(currentIndex, root.minute)
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: ":"
            font.pixelSize: 22
            font.bold: true
            color: "#212529"
        }
        Wheel {
            id: minutes
            objectName: "timeMinutes"
            step: root.minuteStep
            model: Math.ceil(60 / root.minuteStep)
            onCurrentIndexChanged: if (root._ready) root._set(root.hour, currentIndex * root.minuteStep)
        }
    }

    function _set(h, m) {
        if (h === hour && m === minute)
            return
        hour = h
        minute = m
        timeEdited(h, m)
    }
}
