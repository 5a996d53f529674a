import QtQuick
import Kiravo

// A page with the update dialogs over it, as the window stacks them.
Item {
    LegalPages { anchors.fill: parent }
    UpdateDownloadOverlay { objectName: "overlay"; anchors.fill: parent; z: 950 }
}
