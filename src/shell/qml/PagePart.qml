import QtQuick
import Kiravo

// One named part of a page the menu puts together; a part not built yet leaves an empty box.
Loader {
    id: root
    property string name: ""
    readonly property url partUrl: ShellPages.url(name)
    source: partUrl.toString() !== "" ? partUrl : ""
    sourceComponent: partUrl.toString() === "" ? empty : null
    Component { id: empty; PlaceholderPage { title: root.name } }
}
