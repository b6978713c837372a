import QtQuick
import Quizmoor

// The logo in a white disc over a halo: a brand-blue ring of the disc's size that grows to
// 1.4 times it while fading out, every 2400 ms. The box leaves room for the grown ring.
// The ring steps in whole pixels at up to 30 frames a second: a smooth pulse that repaints
// only its own small box.
Item {
    id: root
    property real diameter: 84
    property real inset: 12
    property bool animating: true

    implicitWidth: diameter * 120 / 84
    implicitHeight: implicitWidth

    SlowDrift {
        id: pulse
        from: 0
        to: 1
        durationMs: 2400
        pingPong: false
        curve: SlowDrift.EaseOut
        // A pixel of the ring's radius per step: the ring is 2 wide and fading, and finer
        // steps only doubled the repaints of an idle screen.
        quantum: 1 / (0.2 * root.diameter)
        running: root.animating && root.visible
    }

    Rectangle {
        id: ring
        anchors.centerIn: parent
        width: root.diameter
        height: root.diameter
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: Qt.rgba(Ds.brand.r, Ds.brand.g, Ds.brand.b, 0.8)
        scale: 1 + 0.4 * pulse.value
        opacity: 0.55 * (1 - pulse.value)
        visible: root.animating
    }

    DsElevation {
        anchors.fill: disc
        radius: disc.radius
        shadows: [{ "color": "#1F101828", "dx": 0, "dy": 6, "blur": 18 }]
        opaqueBox: true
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
            sourceSize.width: width * 2
            sourceSize.height: height * 2
            fillMode: Image.PreserveAspectFit
            smooth: true
            mipmap: true
            // Read on a worker thread: the card is still invisible in the first frame.
            asynchronous: true
        }
    }
}
