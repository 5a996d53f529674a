import QtQuick

Rectangle {
    objectName: "splashScreen"
    color: "#FFFFFF"
}
