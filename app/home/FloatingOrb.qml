import QtQuick
import Quizmoor

// One glow disc drifting back and forth between two offsets from its anchor, with an
// ease-in-out motion, legMs per direction.
GlowDisc {
    id: root
    property real diameter: 400
    property real anchorX: 0
    property real anchorY: 0
    property real startX: 0
    property real startY: 0
    property real endX: 0
    property real endY: 0
    property int legMs: 12000
    property bool animating: true

    // Progress along the diagonal, in steps of one pixel along its longer side.
    readonly property real span: Math.max(1, Math.abs(endX - startX), Math.abs(endY - startY))

    width: diameter
    height: diameter
    strength: 0.16
    x: Math.round(anchorX + startX + (endX - startX) * drift.value)
    y: Math.round(anchorY + startY + (endY - startY) * drift.value)

    SlowDrift {
        id: drift
        from: 0
        to: 1
        durationMs: root.legMs
        quantum: 1 / root.span
        running: root.animating
    }
}
