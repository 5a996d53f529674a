import QtQuick

// A loading placeholder: its children are drawn as grey blocks (MilkShimmerBlock) over which a light
// band sweeps from left to right, all blocks in step.
Item {
    id: shimmer
    objectName: "milkShimmer"
    property color base: "#E0E0E0"
    property color highlight: "#F5F5F5"
    // 0 → 1 across the shimmer's width, repeating.
    property real phase: 0
    default property alias blocks: holder.data
    Item { id: holder; anchors.fill: parent }
    NumberAnimation on phase { from: 0; to: 1; duration: 1400; loops: Animation.Infinite; running: shimmer.visible }
}
