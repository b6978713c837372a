import QtQuick
import QtQuick.Shapes
import Quizmoor

// Shown until the run's questions are there: a white spinner and "正在准备题目…".
Column {
    id: loading
    spacing: 16

    Shape {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 28
        height: 28
        ShapePath {
            strokeColor: "#FFFFFF"
            strokeWidth: 2.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: 14
                centerY: 14
                radiusX: 12.75
                radiusY: 12.75
                startAngle: 0
                sweepAngle: 270
            }
        }
        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: loading.visible
        }
    }
    DsText {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "正在准备题目…"
        textStyle: "caption"
        color: Qt.rgba(1, 1, 1, 0.8)
    }
}
