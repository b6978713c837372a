import QtQuick
import Quizmoor
import QtQuick.Shapes

// ShimmerStripe: the light band that sweeps over a shimmering DsButton, clipped to the
// button's rounded corners. Fills its parent; ignores input.
//   radius: the button's corner radius
//   running: false freezes the stripe at `progress` (previews)
// Every 2600 ms the band crosses in 1170 ms (ease-in-out) and then rests off the right
// edge, where nothing is drawn or animated.
Shape {
    id: root
    property real radius: 10
    // Sweep progress p: the band's left edge is at (width + 140) * p - 70.
    property real progress: 1
    property bool running: true

    readonly property real r: Math.min(radius, width / 2, height / 2)
    readonly property real centerX: (width + 140) * progress - 70 + 28
    readonly property real centerY: height / 2
    // The 56-wide band is turned by 0.4 rad: its gradient runs along (cos 0.4, sin 0.4).
    readonly property real halfX: 28 * Math.cos(0.4)
    readonly property real halfY: 28 * Math.sin(0.4)

    visible: progress > 0 && progress < 1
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

    Timer {
        interval: 2600
        repeat: true
        triggeredOnStart: true
        running: root.running && root.parent !== null && root.parent.visible
        onTriggered: sweep.restart()
    }
    NumberAnimation {
        id: sweep
        target: root
        property: "progress"
        from: 0
        to: 1
        duration: 1170
        easing.type: Easing.BezierSpline
        easing.bezierCurve: Ds.easeInOut
    }
}
