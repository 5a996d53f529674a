import QtQuick
import Kiravo

// The compact shell's sale page: the billing screen for a counter sale.
CartScreen {
    objectName: "cartScreenGridView"
    showBackButton: false
}
