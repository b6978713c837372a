import QtQuick
import Quizmoor
import QtQuick.Shapes

// ShimmerStripe: the light band that sweeps over a shimmering DsButton, clipped to the
// button's rounded corners. Fills its parent; ignores input.
//   radius: the button's corner radius
//   running: false freezes the stripe at `progress` (previews)
// Every 2600 ms the band crosses in 1170 ms (ease-in-out) and then rests off the right
// edge, where nothing is drawn. The crossing moves in steps of a fortieth of the way, at
// most 30 a second, on a plain timer: while the band rests no frame is rendered at all.
Shape {
    id: root
    property real radius: 10
    // Sweep progress p: the band's left edge is at (width + 140) * p - 70. Set by hand
    // for a frozen stripe (running false).
    property real progress: 1
    property bool running: true

    readonly property real shown: running ? sweep.value : progress
    readonly property real r: Math.min(radius, width / 2, height / 2)
    readonly property real centerX: (width + 140) * shown - 70 + 28
    readonly property real centerY: height / 2
    // The 56-wide band is turned by 0.4 rad: its gradient runs along (cos 0.4, sin 0.4).
    readonly property real halfX: 28 * Math.cos(0.4)
    readonly property real halfY: 28 * Math.sin(0.4)

    visible: shown > 0 && shown < 1
    antialiasing: true

    ShapePath {
        strokeWidth: -1
        strokeColor: "transparent"
        fillGradient: LinearGradient {
            x1: root.centerX - root.halfX
            y1: root.centerY - root.halfY
            x2: root.centerX + root.halfX
            y2: root.centerY + root.halfY
            GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0) }
            GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.28) }
            GradientStop { position: 1; color: Qt.rgba(1, 1, 1, 0) }
        }
        startX: root.r
        startY: 0
        PathLine { x: root.width - root.r; y: 0 }
        PathArc { x: root.width; y: root.r; radiusX: root.r; radiusY: root.r }
        PathLine { x: root.width; y: root.height - root.r }
        PathArc { x: root.width - root.r; y: root.height; radiusX: root.r; radiusY: root.r }
        PathLine { x: root.r; y: root.height }
        PathArc { x: 0; y: root.height - root.r; radiusX: root.r; radiusY: root.r }
        PathLine { x: 0; y: root.r }
        PathArc { x: root.r; y: 0; radiusX: root.r; radiusY: root.r }
    }

    SlowDrift {
        id: sweep
        from: 0
        to: 1
        durationMs: 1170
        restMs: 2600 - 1170
        pingPong: false
        curve: SlowDrift.EaseInOut
        quantum: 1 / 40
        running: root.running && root.parent !== null && root.parent.visible
    }
}
