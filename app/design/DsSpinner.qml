import QtQuick
import QtQuick.Shapes
import Quizmoor

// DsSpinner: an indeterminate circular progress indicator (an arc that turns and breathes).
// Animates only while visible.
//   size: diameter (default 28)    stroke: line width (default 2.5)
//   color: arc (brand)              trackColor: ring behind it (Ds.fill; "transparent" for none)
Item {
    id: root
    property real size: 28
    property real stroke: 2.5
    property color color: Ds.brand
    property color trackColor: Ds.fill
    property real sweep

    implicitWidth: size
    implicitHeight: size

    Shape {
        id: shape
        anchors.fill: parent
        antialiasing: true
        ShapePath {
            fillColor: "transparent"
            strokeColor: root.trackColor
            strokeWidth: root.stroke
            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: (Math.min(root.width, root.height) - root.stroke) / 2
                radiusY: radiusX
                sweepAngle: 360
            }
        }
        ShapePath {
            fillColor: "transparent"
            strokeColor: root.color
            strokeWidth: root.stroke
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: (Math.min(root.width, root.height) - root.stroke) / 2
                radiusY: radiusX
                startAngle: -90
                sweepAngle: root.sweep
            }
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1400
            loops: Animation.Infinite
            running: root.visible
        }
    }
    SequentialAnimation on sweep {
        running: root.visible
        loops: Animation.Infinite
        NumberAnimation { from: 40; to: 270; duration: 700; easing.type: Easing.BezierSpline; easing.bezierCurve: Ds.easeInOut }
        NumberAnimation { from: 270; to: 40; duration: 700; easing.type: Easing.BezierSpline; easing.bezierCurve: Ds.easeInOut }
    }
}
