import QtQuick
import Quizmoor

// Two large soft glows drifting along diagonals: a blue one near the top left corner and
// an orange one near the bottom right, both partly outside the window. They move in whole
// pixels, a few steps a second, and each step repaints only the disc's own area.
Item {
    id: root
    property bool animating: true
    readonly property real factor: Math.max(0.45, Math.min(1.0, width / 1100))

    enabled: false // ignores the pointer

    FloatingOrb {
        id: blue
        color: "#3B72FF"
        diameter: 420 * root.factor
        anchorX: -0.28 * diameter
        anchorY: -0.30 * diameter
        startX: -26; startY: 22
        endX: 26; endY: -22
        legMs: 12000
        animating: root.animating && root.visible
    }
    FloatingOrb {
        id: orange
        color: "#FF8A4C"
        diameter: 360 * root.factor
        anchorX: root.width - 0.72 * diameter
        anchorY: root.height - 0.70 * diameter
        startX: 30; startY: -20
        endX: -30; endY: 20
        legMs: 15000
        animating: root.animating && root.visible
    }
}
