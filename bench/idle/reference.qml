import QtQuick
import QtQuick.Shapes

// The naive reference scene of the idle benchmark: a full-window picture scaling between
// 1.0 and 1.08 over 22 s and two drifting radial-gradient discs, written the ordinary
// way (Qt Quick animations, nothing quantised, the picture decoded at its own size).
Item {
    id: root
    property url picture

    Rectangle { anchors.fill: parent; color: "#0B0E13" }

    Image {
        anchors.fill: parent
        source: root.picture
        fillMode: Image.PreserveAspectCrop
        smooth: true
        SequentialAnimation on scale {
            loops: Animation.Infinite
            NumberAnimation { from: 1.0; to: 1.08; duration: 22000; easing.type: Easing.InOutQuad }
            NumberAnimation { from: 1.08; to: 1.0; duration: 22000; easing.type: Easing.InOutQuad }
        }
    }

    component Disc: Shape {
        id: disc
        property color tint
        width: 420
        height: 420
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: 210; centerY: 210; centerRadius: 210
                focalX: 210; focalY: 210
                GradientStop { position: 0; color: Qt.rgba(disc.tint.r, disc.tint.g, disc.tint.b, 0.16) }
                GradientStop { position: 1; color: "transparent" }
            }
            PathAngleArc { centerX: 210; centerY: 210; radiusX: 210; radiusY: 210; startAngle: 0; sweepAngle: 360 }
        }
    }

    Disc {
        tint: "#3B72FF"
        SequentialAnimation on x {
            loops: Animation.Infinite
            NumberAnimation { from: -140; to: -88; duration: 12000; easing.type: Easing.InOutQuad }
            NumberAnimation { from: -88; to: -140; duration: 12000; easing.type: Easing.InOutQuad }
        }
        SequentialAnimation on y {
            loops: Animation.Infinite
            NumberAnimation { from: -104; to: -148; duration: 12000; easing.type: Easing.InOutQuad }
            NumberAnimation { from: -148; to: -104; duration: 12000; easing.type: Easing.InOutQuad }
        }
    }
    Disc {
        tint: "#FF8A4C"
        SequentialAnimation on x {
            loops: Animation.Infinite
            NumberAnimation { from: root.width - 230; to: root.width - 290; duration: 15000; easing.type: Easing.InOutQuad }
            NumberAnimation { from: root.width - 290; to: root.width - 230; duration: 15000; easing.type: Easing.InOutQuad }
        }
        SequentialAnimation on y {
            loops: Animation.Infinite
            NumberAnimation { from: root.height - 272; to: root.height - 232; duration: 15000; easing.type: Easing.InOutQuad }
            NumberAnimation { from: root.height - 232; to: root.height - 272; duration: 15000; easing.type: Easing.InOutQuad }
        }
    }
}
