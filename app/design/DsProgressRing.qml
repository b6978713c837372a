import QtQuick
import QtQuick.Shapes
import Quizmoor

// DsProgressRing: a determinate circular progress ring, drawn clockwise from the top with
// rounded ends. It does not animate by itself: animate `value` to move it.
//   value: fraction, clamped to 0..1     size: outer diameter (default 48)
//   stroke: line width (default 4)       color: arc (brand)      trackColor: ring (Ds.fill)
Item {
    id: root
    property real value: 0
    property real size: 48
    property real stroke: 4
    property color color: Ds.brand
    property color trackColor: Ds.fill
    readonly property real fraction: Math.max(0, Math.min(1, isNaN(value) ? 0 : value))

    implicitWidth: size
    implicitHeight: size

    Shape {
        anchors.fill: parent
        antialiasing: true
        ShapePath {
            fillColor: "transparent"
            strokeColor: root.trackColor
            strokeWidth: root.stroke
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: (Math.min(root.width, root.height) - root.stroke) / 2
                radiusY: radiusX
                startAngle: 0
                sweepAngle: 360
            }
        }
        ShapePath {
            fillColor: "transparent"
            strokeColor: root.fraction > 0 ? root.color : "transparent"
            strokeWidth: root.stroke
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: (Math.min(root.width, root.height) - root.stroke) / 2
                radiusY: radiusX
                startAngle: -90
                sweepAngle: 360 * root.fraction
            }
        }
    }
}
