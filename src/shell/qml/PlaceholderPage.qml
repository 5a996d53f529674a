import QtQuick
import Kiravo

// The page of a screen that is not part of the application yet.
Rectangle {
    objectName: "placeholderPage"
    property string title: ""
    color: "#F5F7FA"
}
