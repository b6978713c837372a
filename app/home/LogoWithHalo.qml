import QtQuick
import Quizmoor

// The logo in a white disc over a halo: a brand-blue ring of the disc's size that grows to
// 1.4 times it while fading out, every 2400 ms. The box leaves room for the grown ring.
Item {
    id: root
    property real diameter: 84
    property real inset: 12
    property bool animating: true

    implicitWidth: diameter * 120 / 84
    implicitHeight: implicitWidth

    Rectangle {
        id: ring
        anchors.centerIn: parent
        width: root.diameter
        height: root.diameter
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: Qt.rgba(Ds.brand.r, Ds.brand.g, Ds.brand.b, 0.8)
        opacity: 0.55

        ParallelAnimation {
            running: true
            paused: !root.animating || !root.visible
            loops: Animation.Infinite
            NumberAnimation { target: ring; property: "scale"; from: 1.0; to: 1.4; duration: 2400; easing.type: Easing.BezierSpline; easing.bezierCurve: Ds.easeOut }
            NumberAnimation { target: ring; property: "opacity"; from: 0.55; to: 0; duration: 2400; easing.type: Easing.BezierSpline; easing.bezierCurve: Ds.easeOut }
        }
    }

    DsElevation {
        anchors.fill: disc
        radius: disc.radius
        shadows: [{ "color": "#1F101828", "dx": 0, "dy": 6, "blur": 18 }]
    }
    Rectangle {
        id: disc
        anchors.centerIn: parent
        width: root.diameter
        height: root.diameter
        radius: width / 2
        color: "#FFFFFF"
        border.width: 1
        border.color: Ds.border

        Image {
            anchors.fill: parent
            anchors.margins: root.inset
            source: Assets.url("assets/images/logo.png")
            sourceSize: Qt.size(width * 2, height * 2)
            fillMode: Image.PreserveAspectFit
            smooth: true
            mipmap: true
        }
    }
}
