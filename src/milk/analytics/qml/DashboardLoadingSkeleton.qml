import QtQuick
import Kiravo

// The shimmering placeholder of a dashboard's first load: six tiles, three a row, and two blocks.
MilkShimmer {
    id: sk
    objectName: "dashboardLoadingSkeleton"
    readonly property real gap: 12
    readonly property real tileW: (width - 2 * gap) / 3
    readonly property real tileH: tileW / 1.5
    implicitHeight: 2 * tileH + gap + 24 + 300 + 16 + 400
    Repeater {
        model: 6
        delegate: MilkShimmerBlock {
            required property int index
            shimmer: sk
            x: (index % 3) * (sk.tileW + sk.gap); y: Math.floor(index / 3) * (sk.tileH + sk.gap)
            width: sk.tileW; height: sk.tileH
        }
    }
    MilkShimmerBlock { shimmer: sk; y: 2 * sk.tileH + sk.gap + 24; width: sk.width; height: 300 }
    MilkShimmerBlock { shimmer: sk; y: 2 * sk.tileH + sk.gap + 24 + 300 + 16; width: sk.width; height: 400 }
}
