import QtQuick

// One block of a MilkShimmer: the base colour with the shimmer's band passing over it.
Rectangle {
    id: block
    property Item shimmer: null
    radius: 8
    color: shimmer ? shimmer.base : "#E0E0E0"
    clip: true
    readonly property real bandX: shimmer ? shimmer.phase * (shimmer.width + 160) - 160 - mapToItem(shimmer, 0, 0).x : -160
    Rectangle {
        x: block.bandX; y: 0; width: 160; height: block.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.5; color: block.shimmer ? block.shimmer.highlight : "#F5F5F5" }
            GradientStop { position: 1; color: "transparent" }
        }
    }
}
